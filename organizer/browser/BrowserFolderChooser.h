// organizer/browser/BrowserFolderChooser.h - the folder chooser through which the browser adds a
// family and splits shader lists: the platform's, or a stand-in that tests lend. Main thread.
#pragma once

class TString;

/// Runs the folder chooser; true with `folder` set to the chosen folder's full path, false (and
/// `folder` untouched) when none was chosen.
bool ChooseBrowserFolder(TString& folder);

using BrowserFolderChooser = bool (*)(TString& folder);
/// Replaces the chooser `ChooseBrowserFolder` runs (null: the platform's `NewFolderChooser`);
/// answers the previous one.
BrowserFolderChooser SetBrowserFolderChooser(BrowserFolderChooser chooser);

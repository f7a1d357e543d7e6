// controls/StandardControls.h - the registration of the standard control classes: every class
// of this library is entered in the class registry (by name) in StandardControls.cpp, so that
// linking the registration links every class a 'View' stream may name; `RegisterStandardControls`
// maps their stream keys.
#pragma once

/// Maps the 'View' stream keys of the standard controls to their classes: 'cntl', 'sbar',
/// 'ssbr', 'dlog', 'butn', 'stat', 'edit', 'nmbr', 'chkb', 'radb', 'clus', 'popp', 'icon',
/// 'sicn', 'pict', 'sldr', 'SDDG' (the native dialog view), and those of the tables
/// (`RegisterTableViewClasses`). Also installs the application's Tab
/// behaviour (`KApplicationTabBehavior`), which the framework's initialisation attaches, and
/// the tool bars' and the clipboard's services to the application (`SetToolbarServices`,
/// `InstallClipboardServices`). Called
/// once at start-up, before the application starts up; calling it again changes nothing.
void RegisterStandardControls();

/// Maps the stream keys of the tables: 'grid' (`KTableView`), 'txtg' (`KTextTableView`) and
/// 'lstg' (`KTextListView`). Calling it again changes nothing.
void RegisterTableViewClasses();

// organizer/browser/BrowserInfoDialog.h - the information dialog of a library file (window
// 18011, the browser's command 18503): its name and comment, which the user may change, its type
// and its folder. Main thread.
#pragma once

#include <cstdint>

class TBrowserPage;
class TLibraryItem;

/// The information dialog's window and views.
constexpr int16_t kLibraryItemInfoDialog = 18011;
constexpr uint32_t kInfoNameField = 'NAME';
constexpr uint32_t kInfoTypeText = 'TYPE';
constexpr uint32_t kInfoPathCaption = 'PTHC';
constexpr uint32_t kInfoPathText = 'PATH';
constexpr uint32_t kInfoCommentField = 'COMT';

/// Poses dialog 18011 for `item`, a file of `page`: 'NAME' shows its display name, 'TYPE' its
/// type name, 'PATH' its folder and 'COMT' its comment (or the default comment). On 'ok  ':
/// a name that differs from the one shown renames the file (`TLibraryItem::Rename`); a comment
/// that differs (case-sensitively) from the one shown is written into the file's header block
/// alone (`RewriteLibraryComment`), then becomes the item's (an empty one: the default text).
/// The dialog is closed in every case; a failure is raised again after it closed (the file and
/// the item's comment then stay as they were).
void ShowLibraryItemInfo(TBrowserPage& page, TLibraryItem& item);

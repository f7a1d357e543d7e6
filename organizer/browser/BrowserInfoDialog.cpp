// organizer/browser/BrowserInfoDialog.cpp - the information dialog of a library file.
#include "organizer/browser/BrowserInfoDialog.h"

#include "app/TLibraryDocument.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KModalDialog.h"
#include "organizer/browser/TLibraryItem.h"

namespace {

constexpr int16_t kMissingView = -5;

// Looks a view up by id and class, and reports a missing one through Failure before the pointer is
// turned into a reference.
template <class View>
View& Require(KModalDialog& dialog, OSType id) {
    auto* view = dialog.Find<View>(id);
    if (!view) Failure(kMissingView, 0);
    return *view;
}

} // namespace

void ShowLibraryItemInfo(TBrowserPage&, TLibraryItem& item) {
    KModalDialog dialog(kLibraryItemInfoDialog);
    KEditText& nameField = Require<KEditText>(dialog, kInfoNameField);
    KEditText& commentField = Require<KEditText>(dialog, kInfoCommentField);
    // shownName and shownComment keep what was displayed, because the comparisons after the dialog
    // need it; `text` is only scratch for the type and the folder.
    TString255 shownName, shownComment, text;
    item.GetDisplayName(shownName);
    nameField.SetText(shownName, false);
    item.GetTypeName(text);
    Require<KStaticText>(dialog, kInfoTypeText).SetText(text, false);
    item.GetFile().GetFolder(text);
    Require<KStaticText>(dialog, kInfoPathText).SetText(text, false);
    item.GetComment(shownComment);
    commentField.SetText(shownComment, false);
    dialog.GetWindow().SetTarget(&nameField);

    const bool accepted = dialog.Pose() == kOKItem;
    // Both fields are read before Close and not touched after it. They are read on cancel too, but
    // the texts are then dropped.
    TString255 typedName, typedComment;
    nameField.GetText(typedName);
    commentField.GetText(typedComment);
    dialog.Close();
    if (!accepted) return;
    // The name shown is the display name: only a change renames, so that an unchanged name
    // written all in capitals keeps its file's name.
    if (!typedName.Equals(shownName)) item.Rename(typedName);
    // The file is written before the item changes, so a failure in RewriteLibraryComment leaves
    // the item's comment as it was. An unchanged comment causes no write at all.
    if (!typedComment.Equals(shownComment)) {
        RewriteLibraryComment(item.GetFile(), typedComment);
        item.SetComment(typedComment);
    }
}

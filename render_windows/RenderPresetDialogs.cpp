// render_windows/RenderPresetDialogs.cpp - the presets' dialogs and their list.
#include "render_windows/RenderPresetDialogs.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"
#include "rendering/TRenderSettingsLibrary.h"
#include "scene/TTimeManager.h"
#include "scene/TTimeSettings.h"

#include <algorithm>
#include <functional>

namespace {

// Runs the modal dialogs that save, load and delete render settings presets, and supplies the list
// two of them show. Saving, loading and deleting share one pattern: a window is made, one callback
// sets up its controls, and a second reads them back once an item has dismissed it. The list keeps
// no preset data of its own; its row numbers, counted from 1, are handed straight to the bound
// library, so list and library must agree on the order. Saving and deleting both end by rebuilding
// the library's menu.
TRegisteredClass<KRSettingsListView> gRSettingsListViewClass("KRSettingsListView");

/// Makes window `id`, lets `prepare` set it up, poses it modally and closes it on every way out;
/// answers the item that dismissed it. A failure in `prepare` closes the window and passes on.
OSType PoseDialog(int16_t id, const std::function<void(KWindow&)>& prepare,
                  const std::function<void(KWindow&, OSType)>& finish) {
    KWindow* window = GetViewServer().MakeWindow(id, nullptr);
    if (!window) Failure(-5, 0);
    TFailureFrame frame;
    try {
        prepare(*window);
        // The frame covers `prepare` only, since `PoseModally` closes the window itself when it
        // fails.
        frame.Remove();
    } catch (const TFailure& failure) { // the window goes before the caller hears of it
        window->Close();
        Failure(failure.Number(), failure.Message());
    }
    const OSType item = window->PoseModally(); // closes the window on failure
    TFailureFrame after;
    try {
        // Runs for whatever item dismissed the dialog, cancelling included, so a callback has to
        // test for `kOKItem` itself. The window is still open here because the callbacks read its
        // controls.
        finish(*window, item);
        after.Remove();
    } catch (const TFailure& failure) {
        window->Close();
        Failure(failure.Number(), failure.Message());
    }
    window->Close();
    return item;
}

// Raises -5 both when the view is missing and when it has another type, as the cast gives null in
// either case. Optional controls are looked up with a plain `dynamic_cast` instead.
template <class T>
T* FindRequiredAs(KWindow& window, OSType id) {
    auto* view = dynamic_cast<T*>(window.FindSubView(id));
    if (!view) Failure(-5, 0);
    return view;
}

/// The state of the check box `id`; `absent` when the window has none.
bool BoxState(KWindow& window, OSType id, bool absent) {
    auto* box = dynamic_cast<KCheckBox*>(window.FindSubView(id));
    return box ? box->IsChecked() : absent;
}

/// Window 19300 titled and worded with items of 'STR#' 5120, listing `library`; answers the
/// selected row when it was confirmed with one selected, else 0. The kept comments are dropped.
int16_t ChoosePreset(TRenderSettingsLibrary& library, int16_t titleItem, int16_t textItem,
                     const std::function<void(int16_t row)>& chosen) {
    int16_t row = 0;
    // A destructor does the dropping so that it also happens when a failure leaves `PoseDialog` as
    // an exception.
    struct TDropComments {
        TRenderSettingsLibrary& library;
        ~TDropComments() { library.DropComments(); }
    } drop{library};
    PoseDialog(
        kChoosePresetView,
        [&](KWindow& window) {
            TString255 text;
            GetIndexedString(text, kRenderSettingsTextsList, titleItem);
            window.SetTitle(text);
            GetIndexedString(text, kRenderSettingsTextsList, textItem);
            FindRequiredAs<KStaticText>(window, 'toto')->SetText(text, false);
            auto* list = FindRequiredAs<KRSettingsListView>(window, 'LIST');
            // The comment view may be absent; the list then leaves comments out.
            list->Bind(&library, dynamic_cast<KStaticText*>(window.FindSubView('comt')));
            list->Fill();
        },
        [&](KWindow& window, OSType item) {
            if (item != kOKItem) return;
            row = FindRequiredAs<KRSettingsListView>(window, 'LIST')->GetFirstSelectedRow();
            // Called before the window closes, so a failure while loading or deleting still passes
            // through the closing code of `PoseDialog`.
            if (row != 0) chosen(row);
        });
    return row;
}

} // namespace

// The list ------------------------------------------------------------------------------------------

void KRSettingsListView::Bind(TRenderSettingsLibrary* library, KStaticText* commentView) {
    fLibrary = library;
    fCommentView = commentView;
}

// Needs `Bind` first: without a library the list ends up empty.
void KRSettingsListView::Fill() {
    DeselectAll(true);
    if (GetRowCount() > 0) RemoveRows(1, GetRowCount());
    // Rows are numbered with 16 bits, so the count is capped before the cast: 40000 entries give
    // 32767 rows, where a bare cast would turn negative and add none.
    const int32_t count = fLibrary ? std::min<int32_t>(fLibrary->GetCount(), INT16_MAX) : 0;
    if (count > 0) AppendListRows(int16_t(count));
}

void KRSettingsListView::GetRowText(int16_t row, TString& text) {
    if (fLibrary) fLibrary->GetName(row, text);
}

void KRSettingsListView::SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) {
    // The base class goes first so that `GetFirstSelectedRow` below sees the new selection.
    KTextListView::SetSelection(cells, extend, redraw, select);
    if (!fCommentView) return;
    TString255 comment;
    const int16_t row = GetFirstSelectedRow();
    if (fLibrary && row != 0) fLibrary->GetComment(row, comment);
    // With no row selected the text is still empty, which clears the comment of the row selected
    // before. With several rows selected, the first one's comment shows.
    fCommentView->SetText(comment, true);
}

// The dialogs -----------------------------------------------------------------------------------------

bool SaveRenderSettingsPreset(TRenderSettings& settings) {
    TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance();
    if (!library) return false;
    bool confirmed = false;
    PoseDialog(
        kSavePresetView,
        [&](KWindow& window) {
            FindRequiredAs<KEditText>(window, 'NAME')->SetText(settings.GetName(), false);
            FindRequiredAs<KEditText>(window, 'comt')->SetText(settings.GetComment(), false);
            if (auto* box = dynamic_cast<KCheckBox*>(window.FindSubView('pipo')))
                box->SetDimmed(!IsAnimationAvailable(), false, false);
        },
        [&](KWindow& window, OSType item) {
            // Any other item leaves the record untouched and `confirmed` false, so nothing is
            // written.
            if (item != kOKItem) return;
            confirmed = true;
            TString255 text;
            FindRequiredAs<KEditText>(window, 'NAME')->GetText(text);
            settings.SetName(text);
            FindRequiredAs<KEditText>(window, 'comt')->GetText(text);
            settings.SetComment(text);
            if (TTimeSettings* time = settings.GetTimeSettings())
                time->SetWritesRange(BoxState(window, 'pipo', true));
            // A window without the box counts as ticked, so the camera is saved; 'pipo' above
            // follows the same rule.
            settings.SetSaveCamera(BoxState(window, 'came', true));
        });
    if (!confirmed) return false;
    // An entry of that very name is overwritten; otherwise a new file is found.
    TString255 path;
    // On a match `path` comes back as the existing entry's file, so no second entry is added for
    // the same name.
    if (!library->FindByName(settings.GetName(), path)) {
        if (!MakePresetFileName(settings.GetName(), path)) {
            TString255 message;
            GetIndexedString(message, kRenderSettingsTextsList, kPresetNotSavedItem);
            AlertMessage(message);
            return false;
        }
        library->AddEntry(settings.GetName(), path);
    }
    TRenderSettingsLibrary::WritePreset(settings, path);
    // Needed after an overwrite too, as both paths come through here.
    library->BuildMenu();
    return true;
}

bool LoadRenderSettingsPreset(TRenderSettings& settings) {
    TRenderSettingsLibrary* library = TRenderSettingsLibrary::GetInstance();
    if (!library) return false;
    bool loaded = false;
    // The answer is what `LoadPreset` reports, not just that the dialog was confirmed: cancelling,
    // confirming with no row selected and an unsuccessful load all give false.
    ChoosePreset(*library, kLoadPresetTitleItem, kLoadPresetTextItem,
                 [&](int16_t row) { loaded = TRenderSettingsLibrary::LoadPreset(row, settings); });
    return loaded;
}

bool RunDeletePresetDialog(TRenderSettingsLibrary& library) {
    bool deleted = false;
    ChoosePreset(library, kDeletePresetTitleItem, kDeletePresetTextItem, [&](int16_t row) {
        // The list on screen is not filled again, as its window closes right after this callback.
        // The menu is rebuilt after the deletion so that it reflects the remaining presets.
        library.DeletePreset(row);
        library.BuildMenu();
        deleted = true;
    });
    return deleted;
}

void RegisterRenderPresetClasses() {
    // The class registers itself with this file's static object; calling this links it.
    (void)gRSettingsListViewClass.GetPosition();
    // The library gets the delete dialog as a function pointer, so it can be given the dialog
    // without calling this code by name.
    TRenderSettingsLibrary::SetDeletePresetDialog(&RunDeletePresetDialog);
}

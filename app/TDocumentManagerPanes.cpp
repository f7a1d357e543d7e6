// app/TDocumentManagerPanes.cpp - the document manager's part of the preferences dialog: the
// list of panes, building a pane when it is chosen, and taking the values back at the end.
#include "app/PreferencesDialog.h"
#include "app/ShellRegistrations.h"
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "components/ModuleBase.h"
#include "controls/BusyCursor.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/SmallControls.h"
#include "controls/TFixedNumberText.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/TTessikApplication.h"
#include "scene/SceneWizardResult.h"

#include <memory>

namespace {

// Gives null both when the pane has no subview with this id and when that subview is of another
// class, because dynamic_cast passes a null through. Callers test the result, so a pane lacking a
// control is filled and read without it.
template <class View>
View* FindControl(KView& pane, OSType id) {
    return dynamic_cast<View*>(pane.FindSubView(id));
}

// Used only while a pane is being filled. An id the pane lacks is passed over, so one fill routine
// can serve panes that leave some boxes out.
void ShowCheck(KView& pane, OSType id, bool on) {
    if (auto* box = FindControl<KCheckBox>(pane, id)) box->SetChecked(on, false);
}

/// Calls `take` with the box's state when the box exists.
template <class Take>
void ReadCheck(KView& pane, OSType id, Take take) {
    // When the box is missing, `take` is not called at all, so the setting keeps its present value
    // and is not switched off.
    if (auto* box = FindControl<KCheckBox>(pane, id)) take(box->IsChecked());
}

// Looks for a plain KView and not a check box, so controls of other classes can be dimmed the same
// way.
void Dim(KView& pane, OSType id) {
    if (KView* view = pane.FindSubView(id)) view->SetDimmed(true, false, true);
}

/// The popup shows the item whose text is `name` (nothing when none is).
void SelectItemNamed(KPopupView& popup, const TString& name) {
    TString255 text;
    // Items count from 1 up to and including CountItems(). The first match ends the search, so of
    // two items with the same text the upper one is chosen.
    for (int16_t item = 1; item <= popup.CountItems(); ++item) {
        popup.GetItemText(item, text);
        if (text.Equals(name)) return popup.SetCurrentItem(item, true);
    }
}

// The answer comes from the UI defaults at run time. It decides which boxes of the general pane
// are live: the kSysMBox and kFirstClickBox pair with the Mac look, the tool tips box without it.
bool IsMacLook() {
    return GetUIDefaults().platformCode == kMacPlatformCode;
}

/// The general pane's controls from the values (the pane was just made).
void FillGeneralPane(KView& pane, TDocumentManager& manager) {
    // Without a scene application these three boxes stay as the view resource made them, and
    // ReadGeneralPane skips them under the same test.
    if (TSceneApplication* application = GetSceneApplication()) {
        ShowCheck(pane, kNewSceneAtStartBox, application->GetOpenNewSceneAtStart());
        ShowCheck(pane, kNewSceneDialogBox, application->GetShowNewSceneDialog());
        ShowCheck(pane, kSrmlBox, application->GetSrmlFlag());
    }
    ShowCheck(pane, kFirstClickBox, GetUIDefaults().clickPreference != 0);
    ShowCheck(pane, kSysMBox, gSysMPreference != 0);
    ShowCheck(pane, kZoomRectsBox, manager.GetZoomFlag() != 0);
    ShowCheck(pane, kAfcaBox, manager.GetAfcaFlag() != 0);
    ShowCheck(pane, kBusyCursorBox, GetAnimatedCursor());
    if (auto* depth = FindControl<KEditNumber>(pane, kUndoDepthField)) depth->SetNumber(GetUndoDepth(), false);
    if (auto* units = FindControl<KPopupView>(pane, kUnit2DPopup)) units->SetCurrentItem(GetDefaultUnit2D(), false);
    if (auto* units = FindControl<KPopupView>(pane, kUnit3DPopup)) units->SetCurrentItem(GetDefaultUnit3D(), false);
    ShowCheck(pane, kLightConesBox, manager.GetShLCFlag() != 0);
    KApplication* application = GetApplication();
    // With the Mac look the box is shown unchecked whatever the application's state.
    // ReadGeneralPane does not consult it in that case and turns tool tips on, so the unchecked
    // box never switches them off.
    ShowCheck(pane, kToolTipsBox, !IsMacLook() && application && application->AreToolTipsOn());

    // What this program cannot offer is shown, dimmed, with its value kept.
    if (pane.FindSubView(kNewSceneDialogBox) && pane.FindSubView(kSrmlBox) && !HasSceneWizard()) {
        Dim(pane, kNewSceneDialogBox);
        Dim(pane, kSrmlBox);
    }
    // Dimming leaves the check mark alone, and ReadCheck looks only at the mark. A dimmed kSysMBox
    // filled as checked is therefore read back as 1, and confirming the dialog does not alter a
    // setting the user could not reach.
    if (!IsMacLook()) {
        Dim(pane, kSysMBox);
        Dim(pane, kFirstClickBox);
    } else {
        Dim(pane, kToolTipsBox);
    }
}

/// The values of the general pane's controls, in the order the program takes them.
void ReadGeneralPane(KView& pane, TDocumentManager& manager) {
    if (TSceneApplication* application = GetSceneApplication()) {
        ReadCheck(pane, kNewSceneAtStartBox, [&](bool on) { application->SetOpenNewSceneAtStart(on); });
        ReadCheck(pane, kNewSceneDialogBox, [&](bool on) { application->SetShowNewSceneDialog(on); });
        ReadCheck(pane, kSrmlBox, [&](bool on) { application->SetSrmlFlag(on); });
    }
    ReadCheck(pane, kZoomRectsBox, [&](bool on) { manager.SetZoomFlag(on ? 1 : 0); });
    ReadCheck(pane, kAfcaBox, [&](bool on) { manager.SetAfcaFlag(on ? 1 : 0); });
    ReadCheck(pane, kLightConesBox, [&](bool on) { manager.SetShLCFlag(on ? 1 : 0); });
    ReadCheck(pane, kBusyCursorBox, [](bool on) { SetAnimatedCursor(on); });
    if (auto* depth = FindControl<KEditNumber>(pane, kUndoDepthField)) SetUndoDepth(depth->GetNumber());
    // The popup's item number is itself the stored unit: choosing the third item stores 3, and
    // FillGeneralPane selects item 3 again next time. Reordering the unit menu would change the
    // meaning of values already saved.
    if (auto* units = FindControl<KPopupView>(pane, kUnit2DPopup)) SetDefaultUnit2D(int16_t(units->GetCurrentItem()));
    if (auto* units = FindControl<KPopupView>(pane, kUnit3DPopup)) SetDefaultUnit3D(int16_t(units->GetCurrentItem()));
    // Every unit field, and the palette's transform page, shows the new units.
    ResetAllUnitFields();
    // Has to come after both unit setters above, since it shows the units they have just stored.
    // The palette may not exist, and then there is nothing to refresh.
    if (KWindow* palette = manager.GetPropertiesPalette()) ShowTransformPageUnits(*palette);
    ReadCheck(pane, kFirstClickBox, [](bool on) { GetUIDefaults().clickPreference = on ? 1 : 0; });
    ReadCheck(pane, kSysMBox, [](bool on) { gSysMPreference = on ? 1 : 0; });
    if (KApplication* application = GetApplication()) {
        if (IsMacLook())
            application->SetToolTipsOn(true);
        else
            ReadCheck(pane, kToolTipsBox, [&](bool on) { application->SetToolTipsOn(on); });
    }
}

/// Deletes a pane, which may still sit in the dialog's client view.
void DeletePane(KView*& pane) {
    // The caller's pointer is cleared before the delete, so code that runs during destruction
    // finds no pane in the manager. A null pane is fine, as deleting null does nothing, and
    // callers need not check whether the pane was ever opened.
    KView* view = pane;
    pane = nullptr;
    delete view; // leaves its superview as it goes
}

} // namespace

// The texts put in here double as lookup keys: BuildPreferencesDialog finds the pane by comparing
// the chosen name with these same names and titles. The old items go first, so filling the popup
// again does not double them.
void TDocumentManager::FillPaneList(KPopupView& popup) {
    popup.RemoveAllItems(false);
    popup.AppendItem(fGeneralPaneName, false);
    popup.AppendItem(fImagePaneName, false);
    // Runs from the last family to the first, so with three families the popup lists 3, 2, 1 below
    // the two fixed panes. An empty list adds nothing.
    for (int32_t index = fModuleFamilies.Count(); index >= 1; --index) {
        auto* family = static_cast<TModuleInfo*>(fModuleFamilies.At(index));
        // Both conditions count: a family may have preferences that are saved without offering a
        // pane to edit them.
        if (family->HasPreferences() && family->HasPreferencesPane()) popup.AppendItem(family->GetName(), false);
    }
    for (int32_t index = fPreferenceEntries.Count(); index >= 1; --index) {
        auto* entry = static_cast<TPreferenceEntry*>(fPreferenceEntries.At(index));
        // A view id of 0 marks an entry without a pane; its preferences are still written, but it
        // gets no popup item.
        if (entry->HasPreferences() && entry->GetViewId() != 0) popup.AppendItem(entry->GetTitle(), false);
    }
}

// Makes the pane called `name` and puts it in clientView. The general and image names are tested
// first, so a family or entry with one of those names would not be reached. With a null clientView
// these two panes are made and kept but not shown.
void TDocumentManager::BuildPreferencesDialog(KView* clientView, const TString& name) {
    if (name.Equals(fGeneralPaneName)) {
        // The pane is made and filled once, then kept until ApplyPreferencesDialog deletes it.
        // Coming back to it adds the same view again, so edits made before switching panes are not
        // overwritten by the stored values.
        if (!fGeneralPane) {
            // The unit popups of the pane fill these menus again.
            DeleteMenuItems(kUnitMenuId, 1);
            DeleteMenuItems(k3DUnitMenuId, 1);
            fGeneralPane = GetViewServer().MakeViewTree(nullptr, nullptr, kGeneralPrefsPaneView, Point32{}, true);
            FillGeneralPane(*fGeneralPane, *this);
        }
        if (clientView) clientView->AddSubView(fGeneralPane);
    } else if (name.Equals(fImagePaneName)) {
        if (!fImagePane) {
            // The image pane is defined inside a window, which is made only to take the pane out
            // of it. The unique_ptr disposes of that window also when FailIfNull fails because the
            // pane is not there.
            std::unique_ptr<KWindow> source(GetViewServer().MakeWindow(kImagePrefsPaneSource, nullptr));
            KView* pane = FailIfNull(source->FindSubView(kImagePrefsPaneId));
            // The pane must leave its superview before source.reset() below, or it would be
            // deleted together with the window and fImagePane would point at a dead view.
            if (KView* super = pane->GetSuperView()) super->RemoveSubView(pane);
            fImagePane = pane;
            source.reset();
            if (auto* images = dynamic_cast<TTessikApplication*>(GetApplication())) images->SetupPrefsDialog(*fImagePane);
        }
        if (clientView) clientView->AddSubView(fImagePane);
    } else {
        for (int32_t index = 1; index <= fModuleFamilies.Count(); ++index) {
            auto* family = static_cast<TModuleInfo*>(fModuleFamilies.At(index));
            // The search does not stop at a match, and the entries are searched afterwards too, so
            // everything bearing this name is asked to build its pane.
            if (family->GetName().Equals(name)) family->BuildPrefsPane(clientView, GetPrefsPaneExchange());
        }
        for (int32_t index = 1; index <= fPreferenceEntries.Count(); ++index) {
            auto* entry = static_cast<TPreferenceEntry*>(fPreferenceEntries.At(index));
            if (entry->GetTitle().Equals(name)) entry->BuildPane(clientView, GetPrefsPaneExchange());
        }
    }
    if (!clientView) return;
    clientView->InvalidateAll();
    KWindow* window = clientView->GetWindow();
    // Brings the popup in line with the pane shown, which matters when the pane was chosen by name
    // and not through the popup. A client view outside a window has no popup to adjust.
    if (auto* popup = window ? dynamic_cast<KPopupView*>(window->FindSubView(kPanePopupId)) : nullptr)
        SelectItemNamed(*popup, name);
}

void TDocumentManager::ApplyPreferencesDialog(bool confirmed) {
    TFailureFrame frame;
    try {
        // Each family and entry is told, whether or not its pane was opened, and also on cancel,
        // when `confirmed` is false. This comes before the manager's own panes are read, so a
        // failure here leaves the general and image settings as they were.
        for (int32_t index = 1; index <= fModuleFamilies.Count(); ++index)
            static_cast<TModuleInfo*>(fModuleFamilies.At(index))->ClosePrefsPane(confirmed);
        for (int32_t index = 1; index <= fPreferenceEntries.Count(); ++index)
            static_cast<TPreferenceEntry*>(fPreferenceEntries.At(index))->ClosePane(confirmed);
        // A general pane that was never opened is null, and its settings then stay untouched.
        if (confirmed && fGeneralPane) ReadGeneralPane(*fGeneralPane, *this);
        if (confirmed && fImagePane)
            if (auto* images = dynamic_cast<TTessikApplication*>(GetApplication()))
                images->ApplyPrefsDialog(*fImagePane);
        frame.Remove();
    } catch (const TFailure& failure) { // the two panes go all the same
        // Both panes go before the failure is passed on, so the next dialog starts with null
        // pointers and builds its panes from the stored values.
        DeletePane(fGeneralPane);
        DeletePane(fImagePane);
        Failure(failure.Number(), failure.Message());
    }
    DeletePane(fGeneralPane);
    DeletePane(fImagePane);
    if (!confirmed) return;
    // Open modules hear of the change only after a confirmed dialog, once all values are stored
    // and the panes are gone, so whatever they look up in response is already the new setting.
    for (int32_t index = 1; index <= fOpenModules.Count(); ++index)
        static_cast<ModuleBase*>(fOpenModules.At(index))->HandleMessage(kPreferencesChangedMessage, 0);
}

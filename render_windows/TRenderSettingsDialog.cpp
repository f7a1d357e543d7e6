// render_windows/TRenderSettingsDialog.cpp - the render settings dialog.
#include "render_windows/TRenderSettingsDialog.h"

#include "controls/KButton.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "render_windows/OutputFormatPane.h"
#include "render_windows/RenderPresetDialogs.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"

#include <memory>
#include <vector>

namespace {

// Builds and runs the modal dialog that edits one set of render settings. `DoPostCreate` makes the
// two pane trees and places them beside the standard buttons; `Pose` then links the panes, loads
// them from the caller's settings, runs the dialog and saves back only on OK. `LinkPanes` has to
// come before any load or save, since both go through the table `fPanes` it fills. The preset
// buttons pass a temporary record through the same panes, so a loaded preset reaches the caller
// only by OK.
TRegisteredClass<TRenderSettingsDialog> gRenderSettingsDialogClass("TRenderSettingsDialog");

/// The button placement that puts the panes side by side.
constexpr int16_t kPanesSideBySide = 2;

/// View tree `id` of the application's resources (the current chain without an application),
/// made into `superview` (may be null) at the origin; -5 when missing.
KView* MakeTree(KContentHandler* document, KView* superview, int16_t id) {
    KApplication* application = GetApplication();
    KResourceFile* file = application ? application->GetResourceChain() : nullptr;
    KView* tree = file ? GetViewServer().MakeViewTreeFromFile(file, document, superview, id, {})
                       : GetViewServer().MakeViewTree(document, superview, id, {}, true);
    if (!tree) Failure(-5, 0);
    return tree;
}

/// Appends the panes of `view`'s tree, depth first.
void CollectPanes(KView& view, std::vector<TRenderSettingsPane*>& panes) {
    // Subviews count from 1. The search stops at a pane, so a pane nested inside another is not
    // collected.
    for (int32_t i = 1; i <= view.CountSubViews(); ++i) {
        KView* sub = view.GetSubView(i);
        if (auto* pane = dynamic_cast<TRenderSettingsPane*>(sub))
            panes.push_back(pane);
        else if (sub)
            CollectPanes(*sub, panes);
    }
}

} // namespace

void TRenderSettingsDialog::DoPostCreate(KContentHandler* document) {
    KStdDialog::DoPostCreate(document);
    // The standard buttons are measured apart.
    {
        // Made without a superview, so the `unique_ptr` is the tree's only owner and deletes it at
        // the end of the block; only the size is kept.
        const auto id = static_cast<int16_t>(GetUIDefaults().metric0 + GetReferenceValue());
        std::unique_ptr<KView> buttons(MakeTree(document, nullptr, id));
        fButtons = buttons->GetSize();
    }
    KView* trees[] = {MakeTree(document, this, kFirstPaneTree), MakeTree(document, this, kSecondPaneTree)};
    // Side by side from the left edge, centred in the height the buttons leave; or one below the
    // other from the buttons' height, centred in the width they leave.
    const Point32 size = GetSize();
    const bool sideBySide = GetUIDefaults().style == kPanesSideBySide;
    // `Point32` is vertical first. The offset is the running position: `h` grows when side by
    // side, `v` when stacked, starting below the buttons.
    fOffset = sideBySide ? Point32{0, 0} : Point32{fButtons.v, 0};
    for (KView* tree : trees) {
        const Point32 treeSize = tree->GetSize();
        if (sideBySide) {
            // With a height of 400, a tree of 300 and buttons of 40, the top is (400 - 340) >> 1 =
            // 30.
            tree->SetLocation({(size.v - (treeSize.v + fButtons.v)) >> 1, fOffset.h}, false);
            fOffset.h += treeSize.h;
        } else {
            // With a width of 500, a tree of 300 and buttons of 80, the left edge is (500 - 380)
            // >> 1 = 60.
            tree->SetLocation({fOffset.v, (size.h - (treeSize.h + fButtons.h)) >> 1}, false);
            fOffset.v += treeSize.v;
        }
    }
    fSaveButton = FindSubView('SAVE');
    fLoadButton = FindSubView('LOAD');
    if (!fSaveButton || !fLoadButton) Failure(-5, 0);
}

void TRenderSettingsDialog::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The null test keeps an event without a source from matching a button not yet found.
    if (eventNumber == kPushButtonMessage && source && source == fSaveButton) {
        TRenderSettings settings;
        SavePanes(settings);
        // The title changes only when the save reports success; the panes already show these
        // values.
        if (SaveRenderSettingsPreset(settings)) SetPresetTitle(settings.GetName());
    } else if (eventNumber == kPushButtonMessage && source && source == fLoadButton) {
        TRenderSettings settings;
        if (LoadRenderSettingsPreset(settings)) {
            SetPresetTitle(settings.GetName());
            LoadPanes(settings);
        }
    }
    // The base gets every event, the two preset clicks included.
    KStdDialog::DoEvent(eventNumber, source, data);
}

void TRenderSettingsDialog::SetPresetTitle(const TString& name) {
    TString255 title, tail;
    GetIndexedString(title, kRenderSettingsTextsList, kDialogTitleItem);
    if (name.GetByteLength() > 0)
        tail.Assign(name);
    else
        GetIndexedString(tail, kRenderSettingsTextsList, kUntitledPresetItem);
    title.Append(tail);
    SetTitle(title);
}

void TRenderSettingsDialog::LoadPanes(TRenderSettings& settings) {
    for (TRenderSettingsPane* pane : fPanes)
        if (pane) pane->LoadFromSettings(settings);
}

void TRenderSettingsDialog::SavePanes(TRenderSettings& settings) {
    SavePaneTable(fPanes, settings);
}

void TRenderSettingsDialog::LinkPanes(TRenderSession* session, TScene* scene) {
    // Emptied first, so linking again leaves no pointer to an earlier pane.
    fPanes = {};
    std::vector<TRenderSettingsPane*> panes;
    CollectPanes(*this, panes);
    for (TRenderSettingsPane* pane : panes) {
        // An index outside the table is dropped; of two panes with the same index, the later one
        // found stays.
        const int16_t index = pane->GetPaneIndex();
        if (index >= 0 && index < kRenderSettingsPaneCount) fPanes[size_t(index)] = pane;
    }
    if (auto* paper = dynamic_cast<TPaperView*>(fPanes[kImageSizePaneIndex])) {
        TRenderTimeEstimator estimator;
        // The closure holds the bare session pointer, so the session must outlive the dialog's use
        // of it. Without a session the estimator stays empty.
        if (session)
            estimator = [session](TRenderSettings& settings) {
                return session->EstimateRenderTime(settings);
            };
        paper->SetLinks(&fPanes, std::move(estimator));
    }
    // Both panes get the address of one member, so they share a single output type. A missing pane
    // casts to null and is skipped.
    if (auto* format = dynamic_cast<TGBufferView*>(fPanes[kOutputFormatPaneIndex]))
        format->SetOutputTypeCell(&fOutputType);
    if (auto* output = dynamic_cast<TOutputFileView*>(fPanes[kOutputFilePaneIndex]))
        output->SetOutputTypeCell(&fOutputType);
    if (auto* camera = dynamic_cast<TCameraView*>(fPanes[kCameraPaneIndex])) camera->SetScene(scene);
}

OSType TRenderSettingsDialog::Pose(TRenderSettings& settings, TRenderSession* session, TScene* scene) {
    KWindow* window = GetViewServer().MakeWindow(kRenderSettingsDialogView, nullptr);
    if (!window) Failure(-5, 0);
    auto* dialog = dynamic_cast<TRenderSettingsDialog*>(window);
    if (!dialog) {
        window->Close();
        Failure(-5, 0);
    }
    TFailureFrame frame;
    try {
        dialog->LinkPanes(session, scene);
        dialog->LoadPanes(settings);
        frame.Remove();
    } catch (const TFailure& failure) { // the window goes before the caller hears of it
        window->Close();
        Failure(failure.Number(), failure.Message());
    }
    // Kept outside both `try` blocks: a handler around it would close the window a second time.
    const OSType item = window->PoseModally(); // closes the window on failure
    TFailureFrame after;
    try {
        // Any other item leaves `settings` untouched; a failure midway can leave some panes'
        // values already written.
        if (item == kOKItem) dialog->SavePanes(settings);
        after.Remove();
    } catch (const TFailure& failure) {
        window->Close();
        Failure(failure.Number(), failure.Message());
    }
    // Closed only after saving, because the values are read from the window's panes.
    window->Close();
    return item;
}

// The static object does the registering; a call from elsewhere makes the linker keep it.
void RegisterRenderSettingsDialogClass() {
    (void)gRenderSettingsDialogClass.GetPosition();
}

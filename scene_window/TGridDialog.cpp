// scene_window/TGridDialog.cpp - the working-box grid dialog.
#include "scene_window/TGridDialog.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/Failure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

namespace {

/// The dialog window, closed when the scope ends unless the modal run closed it already.
class TGridWindow {
public:
    TGridWindow() : fWindow(FailIfNull(GetViewServer().MakeWindow(kGridDialogWindow, nullptr))) {
        fLeft = fWindow;
        fWindow->AddWeakReference(&fLeft);
    }
    ~TGridWindow() {
        if (!fLeft) return;
        fWindow->RemoveWeakReference(&fLeft);
        const bool freed = fWindow->IsFreedOnClose();
        fWindow->Close();
        if (!freed) delete fWindow;
    }
    TGridWindow(const TGridWindow&) = delete;
    TGridWindow& operator=(const TGridWindow&) = delete;

    template <class View>
    View* Find(OSType id) const {
        return fLeft ? dynamic_cast<View*>(fWindow->FindSubView(id)) : nullptr;
    }
    OSType Pose() { return fWindow->PoseModally(); }

private:
    KWindow* fWindow;
    KView* fLeft = nullptr;
};

} // namespace

bool AskGridValues(TGridValues& values) {
    TGridWindow window;
    if (auto* spacing = window.Find<TFixedNumberText>(kGridSpacingItem))
        spacing->SetValue(values.spacing, false);
    if (auto* lines = window.Find<KEditNumber>(kGridLinesItem)) lines->SetNumber(values.linesPerStep, false);
    if (auto* show = window.Find<KCheckBox>(kGridShowItem)) show->SetChecked(values.showGrid, false);
    if (auto* snap = window.Find<KCheckBox>(kGridSnapItem)) snap->SetChecked(values.snap, false);
    if (window.Pose() != kOKItem) return false;
    if (auto* spacing = window.Find<TFixedNumberText>(kGridSpacingItem)) values.spacing = spacing->GetValue();
    if (auto* lines = window.Find<KEditNumber>(kGridLinesItem)) values.linesPerStep = lines->GetNumber();
    if (auto* show = window.Find<KCheckBox>(kGridShowItem)) values.showGrid = show->IsChecked();
    if (auto* snap = window.Find<KCheckBox>(kGridSnapItem)) values.snap = snap->IsChecked();
    return true;
}

// scene_window/TGridDialog.cpp - the working-box grid dialog.
#include "scene_window/TGridDialog.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/Failure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KModalDialog.h"
#include "framework/KViewServer.h"

// Carries the grid values into a modal dialog and back: each control is looked up by its item
// code, filled before the window is posed and read again after OK. An item that is not found is
// skipped in both directions, so its value passes through unchanged.
bool AskGridValues(TGridValues& values) {
    KModalDialog window(kGridDialogWindow);
    if (auto* spacing = window.Find<TFixedNumberText>(kGridSpacingItem))
        spacing->SetValue(values.spacing, false);
    if (auto* lines = window.Find<KEditNumber>(kGridLinesItem)) lines->SetNumber(values.linesPerStep, false);
    if (auto* show = window.Find<KCheckBox>(kGridShowItem)) show->SetChecked(values.showGrid, false);
    if (auto* snap = window.Find<KCheckBox>(kGridSnapItem)) snap->SetChecked(values.snap, false);
    // No field of `values` is written before this test, so leaving the dialog any other way needs
    // no restoring.
    if (window.Pose() != kOKItem) return false;
    if (auto* spacing = window.Find<TFixedNumberText>(kGridSpacingItem)) values.spacing = spacing->GetValue();
    if (auto* lines = window.Find<KEditNumber>(kGridLinesItem)) values.linesPerStep = lines->GetNumber();
    if (auto* show = window.Find<KCheckBox>(kGridShowItem)) values.showGrid = show->IsChecked();
    if (auto* snap = window.Find<KCheckBox>(kGridSnapItem)) values.snap = snap->IsChecked();
    return true;
}

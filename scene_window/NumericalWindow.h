// scene_window/NumericalWindow.h - the numerical window: the floating palette ('NuWi') in which
// the user types exact values for the current selection, through the view its module gives it.
// Main thread only.
#pragma once

#include "controls/TWindowMenu.h"

#include <cstdint>

class ModuleBase;

/// The notice about one node whose other nodes the numerical window ignores.
constexpr int32_t kNumericalNodeNotice = int32_t(0x80000010);
/// The notice the numerical window broadcasts with its shown flag when two nodes are selected.
constexpr int32_t kNumericalShownNotice = 56;
/// The events of the shown views: refresh from the selection and apply the typed values.
constexpr int32_t kNumericalRefreshEvent = 4002;
constexpr int32_t kNumericalApplyEvent = 4003;
/// The placeholder's template, shown when there is nothing to edit.
constexpr int16_t kNumericalPlaceholderView = 9379;

/// The floating window of exact values: 'TopV' is the editing view the current selection's module
/// gives ('NumV'), 'APLG' a group whose 'TopP' is a second such view ('NumP'), 'APLY' the Apply
/// button and 'AUTO' the Auto check box.
class NumericalWindow : public ToggleFloatWindow {
public:
    NumericalWindow() = default;
    /// The document manager forgets the window; the swapped views belong to their modules and the
    /// placeholder to the program: they leave the window before it goes.
    ~NumericalWindow() override;

    /// While the current selection's module answers 'busy', exactly the commands it is not busy
    /// for; else the window's answer.
    bool AllowsCommand(int32_t command) override;
    /// Brought up to date first when shown; with two nodes selected, notice 56 with `shown`.
    void SetShown(bool shown, bool redraw) override;
    /// Enter and Return flash an enabled Apply and apply; Escape drops the typed values. Keys are
    /// always taken.
    bool DoKeyEvent(KEvent& event) override;
    /// Apply (3 from 'APLY') and Auto (4 from 'AUTO'): Auto on dims Apply and applies, Auto off
    /// enables Apply and stops; an apply sends 4003 to 'TopV' and 'TopP'.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// Swaps in the views the current selection's module gives (the placeholder when none) and
    /// refreshes them (4002). A `kNumericalNodeNotice` about a node other than the selection's
    /// first is ignored.
    void Update(int32_t notice, intptr_t data);
    /// True when `view` is the application's target or holds it.
    static bool ContainsTarget(KView* view);
    /// The shared placeholder (null until first needed).
    static KView* GetPlaceholder();

private:
    void ShowPlaceholder();
    void UpdateGroup(ModuleBase& module);
};

/// The entry that links the class into the program: "NumericalWindow" is registered already,
/// so the registry refuses it. Also installs the document manager's hook that updates the window.
int32_t RegisterNumericalWindowClass();

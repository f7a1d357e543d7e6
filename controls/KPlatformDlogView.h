// controls/KPlatformDlogView.h - the control that shows a component's native dialog inside a view
// tree: the view hosts a dialog panel (framework/KDialogPanel.h) made by the platform from a
// dialog template, so that the dialog's controls take part in the window's drawing, clicks, keys,
// edit commands, activation and dimming.
//
// The panel lives in the view's window only while the view calls it: every call attaches the
// panel to the view's window peer, runs, and detaches it again. Apart from drawing and mouse downs,
// which arrive with the view focused already, the view focuses itself first and skips the call
// when it cannot. Without a panel every forwarding does nothing (drawing only erases). Points and
// rectangles go to the panel in port coordinates. Main thread only.
#pragma once

#include "controls/KControl.h"
#include "framework/KDialogPanel.h"

#include <cstdint>
#include <memory>

/// The stream key of `KPlatformDlogView`.
constexpr OSType kPlatformDlogViewTypeKey = 'SDDG';

/// The view of a native dialog. Registered as "KPlatformDlogView", stream key 'SDDG'.
class KPlatformDlogView : public KControl {
public:
    /// No panel; accepts the keyboard target and asks for idle time at every pass, so that the
    /// panel's caret blinks (a view description sets its own idle frequency).
    KPlatformDlogView();
    /// Deletes the panel, then the view.
    ~KPlatformDlogView() override;

    /// Deletes the current panel, makes one from dialog template `templateId` of the current
    /// instance (the platform's `NewDialogPanel`, clipped) and gives the view the panel's size,
    /// with redraw (the size is asked before the panel is placed, since placing sizes the dialog
    /// to the view). Callers enter the component's resources first, so that its template is
    /// found. A failure (-5 for a missing template) leaves the view without a panel.
    void LoadPanel(int16_t templateId);
    /// `KView::InitView` without document, both axes taking the stored size (5).
    void InitView(KView* superview, Point32 location, Point32 size);
    /// With a panel and a view that can be focused: the panel is told the view became (true)
    /// or stopped being (false) the target.
    void Activate(bool active);

    KDialogPanel* GetPanel() const { return fPanel.get(); }

    // Overrides, in slot order -------------------------------------------------------------------

    /// Phase 1 only, with the view enabled and drawable: the panel's idle time (the caret).
    /// False.
    bool DoIdle(int32_t phase) override;
    /// The key goes to the panel; the view takes every key (true), panel or not.
    bool DoKeyEvent(KEvent& event) override;
    /// 101 undo, 103 cut, 104 copy and 105 paste go to the panel and count as handled; others
    /// go up the chain.
    bool DoMenuCommand(int32_t command) override;
    /// The chain's setup, then Undo (101, its text without a command name), Cut, Copy and Paste
    /// enabled.
    void DoSetupMenus() override;
    /// `Activate(true)`, then the view's.
    void BecameTarget() override;
    /// The view's, then `Activate(false)`.
    void ResignedTarget() override;
    /// 'SDDG'.
    OSType GetTypeKey() override;
    /// The panel hears of the move, then the view's dependents.
    void NotifyMoved() override;
    /// While the view is the target and can be focused, the panel is attached and detached
    /// again so that it follows the view; then the view's origin.
    void ComputeOrigin() override;
    /// The panel is enabled when not dimmed (also while the view cannot be focused, so that a
    /// hidden view's dialog never stays live under a dimmed view); then the view's flag.
    void SetDimmed(bool dimmed, bool redraw, bool recurse) override;
    /// Erases the content rectangle (port coordinates), then the panel draws into it.
    void Draw(KPort& port, const Rect32& area) override;
    /// The panel gets the press at the point in port coordinates; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    // NOTE: a failure while the view's description is read deletes the view: the stream reader
    // (`ReadObjectRef`) owns the half-read view and deletes it once, so `ReadFields` stays the
    // control's; deleting it here as well would free it twice.

private:
    /// Puts the panel in the view's window for the scope's life and takes it away after.
    class TAttachment;
    /// Whether a forwarded call may run: a panel and a view that can be focused.
    bool FocusForPanel();

    std::unique_ptr<KDialogPanel> fPanel;
};

// framework/KDialogPanel.h - the abstract native dialog panel: a component's native dialog shown
// inside a framework view, and the value face its parameters are moved through.
//
// The platform layer makes panels (`NewDialogPanel`, framework/KPlatform.h); the hosting view
// owns its panel and forwards its mouse downs, keys, drawing, focus, activation, idle time, edit
// commands and moves to it. Values go in and out by the parameter's key (the control's item id)
// and type; the component host walks its parameters through `TDialogPanelValues`. Points are in
// the hosting view's own coordinates, which are the dialog's. Operations the platform must supply
// raise -3 with message 0 (`PureVirtualFailure`); `HideCaret` and `NotifyMoved` do nothing here.
// Main thread only.
#pragma once

#include "foundation/KEventHandler.h"
#include "foundation/Rect16.h"

#include <cstdint>

class KEvent;
class KFontSpec;
class KWindowPeer;

/// The values of a dialog panel, as the component host's parameter exchange sees them: `key` is
/// the control's item id, `type` the parameter's type, `value` the parameter's field.
class TDialogPanelValues {
public:
    /// Moves the field into the control; true also when the panel has no such control.
    virtual bool SetValue(OSType key, OSType type, void* value) = 0;
    /// Gives the control its limits; true also when the panel has no such control.
    virtual bool SetRange(OSType key, OSType type, int32_t minimum, int32_t maximum) = 0;
    /// Moves the control's value into the field; false when the panel has no such control.
    virtual bool GetValue(OSType key, OSType type, void* value) = 0;

protected:
    ~TDialogPanelValues() = default;
};

/// A native dialog inside a view. Owned by the hosting view.
class KDialogPanel : public TDialogPanelValues {
public:
    KDialogPanel() = default;
    KDialogPanel(const KDialogPanel&) = delete;
    KDialogPanel& operator=(const KDialogPanel&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    virtual ~KDialogPanel();
    /// A mouse down at the point: the control under it gets the click and tracks the mouse.
    virtual void DoMouseDown(Point16 point, KEvent& event);
    /// The event's key goes to the control that has the focus.
    virtual void DoKeyEvent(KEvent& event);
    /// Draws the panel now.
    virtual void Draw(const Rect16& area);
    /// With a window peer the panel is put where the view is in that window; with null it is
    /// taken away again.
    virtual void Focus(KWindowPeer* peer);
    /// The hosting view became the target (true) or stopped being it (false).
    virtual void SetActive(bool active);
    /// Turns the caret when the blink time has passed.
    virtual void DoIdle();
    /// 101 undo, 103 cut, 104 copy, 105 paste on the control that has the focus; others nothing.
    virtual void DoEditCommand(int32_t command);
    /// Takes the caret off the screen. Nothing here.
    virtual void HideCaret();
    virtual void SetEnabled(bool enabled);
    bool GetValue(OSType key, OSType type, void* value) override;
    bool SetValue(OSType key, OSType type, void* value) override;
    bool SetRange(OSType key, OSType type, int32_t minimum, int32_t maximum) override;
    /// The hosting view moved. Nothing here.
    virtual void NotifyMoved();
    /// The font of the panel's controls; the caret takes its height.
    virtual void SetFont(const KFontSpec& font);
    /// The panel's size in pixels, height first.
    virtual void GetSize(int16_t& height, int16_t& width);
};

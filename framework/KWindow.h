// framework/KWindow.h - the window as the event loop reaches it.
//
// FIXME: a stand-in until the window work builds the window class proper (view base, peer,
// attributes, dialogs, docking). It declares only the operations the application's dispatch
// calls, with neutral answers, and the global window list they are checked against.
#pragma once

#include "foundation/KEventHandler.h"
#include "foundation/Rect16.h"

class KEvent;
class TPointerList;

/// A window: an event handler whose window-system events the application dispatches to it.
class KWindow : public KContentHandler {
public:
    /// Joins the global window list.
    KWindow();
    /// Leaves the global window list.
    ~KWindow() override;

    /// A window event (types 1 and 5 to 13). Nothing here.
    virtual void HandleWindowEvent(KEvent& event);
    /// Activation (true) or deactivation. Nothing here.
    virtual void DoActivate(bool active);
    /// Repaints the update area, or the minimised icon. Nothing here.
    virtual void HandleUpdate();
    virtual void HandleIconUpdate();
    /// Whether the window is shown. False here.
    virtual bool IsVisible();
    /// Whether the window is a modal dialog. False here.
    virtual bool IsModalDialog();
    /// Whether the window decides the cursor. False here.
    virtual bool WantsCursor();
    /// Sets the cursor for a point in window coordinates. Nothing here.
    virtual void HandleCursor(Point16 where);
    /// The mouse entered (true) or left the window. Nothing here.
    virtual void MouseEnterLeave(bool entered);
};

/// Every live window, in the order they were made (not owned).
TPointerList& GetWindowList();
/// Whether the window is in the global window list.
bool IsListedWindow(const KWindow* window);

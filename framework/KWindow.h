// framework/KWindow.h - the window: the root view of a view tree, shown through its platform
// peer, keeping the focus caches of its views and the remembered target inside it.
//
// 'View' stream record of a window, after the view's fields and before its subviews
// (big-endian): kind code (16), target-view id (4CC), two flag bytes, title 'STR#' id and index
// (16 each).
//
// FIXME: a least form until the window work builds the window class whole (attributes, kind
// and flags, titles, placement, opening and closing, activation, painting, the dialog
// operations, docking). It has what the views and the view server need (the peer, the focus
// caches, the remembered target, the window and target-view ids) and, as stand-ins, the
// operations the application's dispatch calls, with neutral answers, and the global window list
// they are checked against.
#pragma once

#include "foundation/Rect16.h"
#include "framework/KView.h"

class KEvent;
class KWindowPeer;
class TPointerList;

/// The stream key of the window class.
constexpr OSType kWindowTypeKey = 'wind';
/// The window id of a window description that takes its resource's number.
constexpr OSType kAnyWindowId = '****';

/// A window. Registered as "KWindow".
class KWindow : public KView {
public:
    /// Window id '****', target-view id '    ', no peer. Joins the global window list.
    KWindow();
    /// Deletes the subviews and the peer (the tree leaving the window first), then leaves the
    /// global window list.
    ~KWindow() override;

    // Overridden view slots ----------------------------------------------------------------------

    /// 'wind'.
    OSType GetTypeKey() override;
    /// True when focused already; false without a peer or while minimised; otherwise the port
    /// (the peer's by default; -5 without one) has its clip reset, its origin (0, 0) and no
    /// remainder, and the window becomes its own focused view.
    bool Focus(bool setClip, KPort* port) override;
    /// False.
    bool FocusSuperView() override;
    /// Through the peer; false or nothing without one.
    bool HasUpdateRegion() override;
    void UpdateNow() override;
    KWindowPeer* GetWindowPeer() override;
    KWindow* GetWindow() override;
    /// The peer's visibility; false without a peer.
    bool IsVisible() override;
    /// When the application's target or the remembered target is the removed view or lies
    /// inside it, the window takes its place.
    void SubViewRemoved(KView* view) override;
    /// The view's fields, then the window's record (the target-view id is kept).
    void ReadFields(TStream& stream) override;
    /// False: a window's location is in pixels.
    bool LocationInDialogUnits() override;
    /// Resets the port's clip; the window becomes the clip view.
    void FocusClip(KPort* port) override;

    // Window slots -------------------------------------------------------------------------------

    /// Remembers the target inside the window (null: the window); on a change the old one is
    /// told it lost the window target.
    virtual void SetTarget(KView* view);
    /// The remembered target; null before any.
    virtual KView* GetTarget();
    virtual OSType GetWindowID();

    // Stand-ins for the application's dispatch ---------------------------------------------------

    /// A window event (types 1 and 5 to 13). Nothing here.
    virtual void HandleWindowEvent(KEvent& event);
    /// Activation (true) or deactivation. Nothing here.
    virtual void DoActivate(bool active);
    /// Repaints the update area, or the minimised icon. Nothing here.
    virtual void HandleUpdate();
    virtual void HandleIconUpdate();
    /// Whether the window is a modal dialog. False here.
    virtual bool IsModalDialog();
    /// Whether the window decides the cursor. False here.
    virtual bool WantsCursor();
    /// Sets the cursor for a point in window coordinates. Nothing here.
    virtual void HandleCursor(Point16 where);
    /// The mouse entered (true) or left the window. Nothing here.
    virtual void MouseEnterLeave(bool entered);

    // Fields -------------------------------------------------------------------------------------

    void SetWindowID(OSType id) { fWindowId = id; }
    /// The id of the view that becomes the target when the window is made from a description;
    /// '    ' for none.
    OSType GetTargetViewID() const { return fTargetViewId; }
    /// Takes the peer (the platform makes it); the previous one is deleted.
    void SetWindowPeer(KWindowPeer* peer);
    /// The focus caches (not owned).
    KView* GetFocusedView() const { return fFocusedView; }
    void SetFocusedView(KView* view) { fFocusedView = view; }
    KView* GetClipView() const { return fClipView; }
    void SetClipView(KView* view) { fClipView = view; }

private:
    OSType fWindowId = kAnyWindowId;
    KWindowPeer* fPeer = nullptr; ///< owned
    KView* fFocusedView = nullptr;
    KView* fClipView = nullptr;
    OSType fTargetViewId = kBlankId;
    KView* fTarget = nullptr; ///< the remembered target; not owned
};

/// Every live window, in the order they were made (not owned).
TPointerList& GetWindowList();
/// Whether the window is in the global window list.
bool IsListedWindow(const KWindow* window);

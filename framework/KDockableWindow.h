// framework/KDockableWindow.h - palette windows that dock to an edge of the frame's client area:
// the dockable window, the resizable one that arranges its subviews in rows, the single-tool-bar
// window, the status bar window, and the tracker that drags them between floating and docked.
//
// A dockable window's frame is in screen coordinates while it floats and in the frame's client
// coordinates while it is docked. Sizes handed around as `Point16` are {width, height}. The dock
// manager (KDockManager.h) keeps the windows in order and lays them out. Main thread only.
#pragma once

#include "foundation/Rect32.h"
#include "framework/KFloatWindow.h"

#include <cstdint>

/// The stream key of the dockable window classes.
constexpr OSType kDockableWindowTypeKey = 'doka';
/// The alert shown for a second refused drag of a locked docked window, and the ticks within
/// which the second click counts.
constexpr int16_t kDockLockedAlert = 301;
constexpr uint32_t kDockLockedAlertTicks = 300;

/// A floating window that docks. Registered as "KDockableWindow" and "TDockableWindow".
class KDockableWindow : public KFloatWindow {
public:
    using KView::GetSize16;

    /// Docked at the top (side and last side 2), bounds empty, not kept in workspaces, a press
    /// on the caption starts the dock drag; joins the dock manager's order.
    KDockableWindow();
    /// Leaves the dock manager's order.
    ~KDockableWindow() override;

    /// 'doka'.
    OSType GetTypeKey() override;
    /// The window's, then the minimum size 23 x 23.
    void DoPostCreate(KContentHandler* document) override;
    /// While re-parenting only the view's frame changes. Otherwise the window's; a change of
    /// size makes the window arrange its content for its docked size and redraw; while
    /// floating the frame is kept as the undocked bounds (and, when not empty, as the last
    /// undocked bounds).
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// `SetFrame` with the same location, propagating.
    void SetSize(Point32 size, bool invalidate) override;
    /// The view's drawing; a docked window then frames its port extent with a bevel.
    void HandleDraw(KPort* port, const Rect32& area) override;
    /// A refused drag of a locked docked window (a second within 300 ticks shows alert 301),
    /// a double click that docks or undocks at once, or else a posted `KDockDragTracker`.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Nothing when unchanged. Showing makes the peer when needed and docks again at the
    /// remembered side; hiding leaves the layout but keeps the side, and records in the
    /// attributes whether the window was docked. Then the window's `SetShown`; with `relayout`
    /// the docked windows are laid out again.
    void SetShown(bool shown, bool relayout) override;
    /// The window's answer.
    bool CanHideTemporarily() override;
    /// The preferred floating size for a size the user drags (`GetDockedSize` (1, size, false)).
    void AdjustTrackedSize(Point16& size) override;
    /// The size offered: a plain dockable window fills the strip it docks in (the band, or its
    /// own extent on an axis whose determiner is 5). Subclasses answer their content's size.
    Point16 GetSize16(int16_t orientation, Point16 size, bool apply) override;

    // Slots added after the window's, in slot order ----------------------------------------------

    /// A hook: nothing.
    virtual void ExtraDockHook();
    /// Called after the content changed: takes its docked size for the current side, keeps the
    /// floating size at (25, 25) as the undocked bounds, and has a docked window laid out again.
    virtual void RefitToContent();
    /// Takes the side (0 undocks): the peer is hidden and re-parented; docked, the frame
    /// {position, position + size} (client coordinates) without invalidation and the side
    /// becomes the last side; undocked, the undocked bounds (the floating size at (25, 25) when
    /// empty). A window that was visible is shown again.
    virtual void DockAt(int16_t side, Point32 position, Point16 size);

    // Not virtual --------------------------------------------------------------------------------

    /// The dock manager's `DockWindowAt` for this window.
    void DockWindow(int16_t side, bool relayout);
    /// The size for a strip of that orientation: a horizontal strip is 2000 wide and the band
    /// high (its own height when the vertical determiner is 5), a vertical strip the other way
    /// round; floating, an empty size becomes the last undocked bounds' size. The answer is
    /// `GetSize16` (orientation, that size, apply); with `apply` the window then takes that
    /// size (not the answer). `size` is {width, height}, in and out.
    Point16 GetDockedSize(int16_t orientation, Point16& size, bool apply);
    /// The 'dwin' block; reading sets the state and docks the window at its side (the
    /// visibility is kept in the show-after-loading flag).
    void WriteState(TStream& stream);
    void ReadState(TStream& stream);

    int16_t GetDockSide() const { return fDockSide; }
    int16_t GetLastDockSide() const { return fLastDockSide; }
    bool IsDocked() const { return fDockSide != 0 && fAttributes.docked; }
    bool IsDockedVisible() const { return fDockedVisible; }
    void SetDockedVisible(bool visible) { fDockedVisible = visible; }
    bool HasFixedOrder() const { return fFixedOrder; }
    bool GetShowAfterLoading() const { return fShowAfterLoading; }
    void SetShowAfterLoading(bool show) { fShowAfterLoading = show; }
    const Rect32& GetUndockedBounds() const { return fUndockedBounds; }
    const Rect32& GetDockedBounds() const { return fDockedBounds; }
    const Rect32& GetLastUndockedBounds() const { return fLastUndockedBounds; }

protected:
    int16_t fDockSide = 2;
    Rect32 fUndockedBounds;
    Rect32 fDockedBounds;
    Rect32 fLastUndockedBounds;
    bool fReparenting = false;
    int16_t fLastDockSide = 2;
    bool fDockedVisible = false;
    bool fFixedOrder = false;
    bool fShowAfterLoading = false;
    uint32_t fRefusedDragTime = 0;

private:
    bool fRefitting = false; ///< set while the content is arranged for a new size
};

/// A dockable window that lays its subviews out in rows. Registered as
/// "KResizableDockableWindow".
class KResizableDockableWindow : public KDockableWindow {
public:
    using KView::GetSize16;
    ~KResizableDockableWindow() override = default;
    /// Rows from (4, 4) with 4 pixels between subviews; a subview that does not fit starts a
    /// new row (or, first in a row, widens the available width to its right edge + 8); a
    /// vertical strip is first as wide as its widest subview asks. The answer is the farthest
    /// edges reached plus 4.
    Point16 GetSize16(int16_t orientation, Point16 size, bool apply) override;
};

/// A dockable window around one tool bar, its subview 'tool'. Registered as
/// "KSimpleToolbarWindow".
class KSimpleToolbarWindow : public KDockableWindow {
public:
    using KView::GetSize16;
    ~KSimpleToolbarWindow() override = default;
    /// True: the tool bar's commands all reach it.
    bool AllowsCommand(int32_t command) override;
    /// The 'tool' subview's preferred size for the size less twice its offset, plus twice the
    /// offset; -5 without the subview.
    Point16 GetSize16(int16_t orientation, Point16 size, bool apply) override;
};

/// The status bar: docked at the bottom in a fixed place of the order, never dragged. Registered
/// as "KStatusBarWindow".
class KStatusBarWindow : public KDockableWindow {
public:
    /// Side 4, fixed order.
    KStatusBarWindow();
    ~KStatusBarWindow() override = default;
    /// The view's drawing; docked, a highlight-coloured line along the top edge.
    void HandleDraw(KPort* port, const Rect32& area) override;
    /// False: the status bar is not dragged.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    void DockAt(int16_t side, Point32 position, Point16 size) override;
};

/// Drags a dockable window: over a band of the frame's client area the outline takes the
/// docked shape of that side (Ctrl held keeps it floating); released there the window docks,
/// elsewhere it floats at the outline's place.
class KDockDragTracker : public KWindowDragTracker {
public:
    /// `start` is a screen point.
    KDockDragTracker(KDockableWindow* window, Point32 start);

    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Acts only when the mouse moved past the threshold: `MoveWindow`.
    void DoIt() override;
    /// On a side: the window goes before the target window (a docked one not of fixed order),
    /// else to the end, and docks there. Elsewhere: a docked window undocks and moves to the
    /// outline's top-left; a floating one moves by the mouse's way.
    void MoveWindow() override;

    int16_t GetSide() const { return fSide; }
    KWindow* GetTargetWindow() const { return fTarget; }

private:
    KDockableWindow* Dockable() const;

    int16_t fSide = 0;
    KWindow* fTarget = nullptr;
    Rect16 fStartRect; ///< the window's rectangle when the drag began
};

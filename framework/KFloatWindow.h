// framework/KFloatWindow.h - floating (palette) windows: the floating window class, the tracker
// that drags a window's outline across the screen, and the walk over the floating windows'
// rectangles that dragged rectangles snap to.
//
// Rectangles here are in screen coordinates. The platform supplies the rectangles of windows
// and of the frame's document area (`NewWindowIterator`). Main thread only.
#pragma once

#include "framework/KPlatform.h"
#include "framework/KTracker.h"
#include "framework/KWindow.h"

#include <cstdint>

/// The stream key of the floating window class.
constexpr OSType kFloatWindowTypeKey = 'fwnd';
/// The command number of a window drag.
constexpr int32_t kWindowDragCommand = 1501;
/// How close a dragged rectangle snaps to a palette (outside it) or to the document area and
/// the screen (inside them).
constexpr int kSnapDistance = 16;

/// A floating palette window. Registered as "KFloatWindow".
class KFloatWindow : public KWindow {
public:
    /// At least 80 wide and 25 high; hidden while inactive, handling the cursor while inactive,
    /// not activated when shown, floating.
    KFloatWindow();

    /// 'fwnd'.
    OSType GetTypeKey() override;
    /// The window's fields; then it is shown in the Window menu and kept in workspaces when it
    /// has a close box.
    void ReadFields(TStream& stream) override;
};

/// Drags a window's outline: the feedback is a dotted frame inverted on the screen, moved by the
/// mouse's way from the start. Its `DoIt` does nothing: a subclass decides when the window moves
/// (`MoveWindow`).
class KWindowDragTracker : public KTracker {
public:
    /// Records the window's rectangle in screen coordinates (through its peer; its frame
    /// without one). `start` is a screen point.
    KWindowDragTracker(KWindow* window, Point32 start);

    /// Phases 0 to 2: frames the feedback rectangle on the screen port with an inverting dotted
    /// pen (drawing it twice removes it).
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// Phase 0 keeps the start point, the feedback is the window's rectangle; phase 1 keeps the
    /// current point, the feedback is the window's rectangle moved by current - start. Answers
    /// this tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// Moves the window by current - start (with redraw).
    virtual void MoveWindow();

    const Rect16& GetFeedbackRect() const { return fFeedback; }
    const Rect16& GetWindowRect() const { return fWindowRect; }
    KWindow* GetDraggedWindow() const { return fWindow; }

protected:
    Rect16 fFeedback;
    Rect16 fWindowRect;
    Point32 fDragCurrent;
    Point32 fDragStart;
    KWindow* fWindow;
};

/// Walks the rectangles that dragged rectangles snap to: those of the listed windows that are
/// floating, visible, not docked and accepted by the filter (none: all), then the document area,
/// then the screen. The platform's iterator supplies the window and document-area rectangles.
class KFloatingWindowIterator {
public:
    /// Where the walk stands: at a window, the document area, the screen, or done.
    enum State : int32_t { kWindows = 0, kDocumentArea = 1, kScreen = 2, kDone = 3 };

    KFloatingWindowIterator(KWindowFilter filter, void* data) : fFilter(filter), fData(data) {}
    virtual ~KFloatingWindowIterator() = default;
    KFloatingWindowIterator(const KFloatingWindowIterator&) = delete;
    KFloatingWindowIterator& operator=(const KFloatingWindowIterator&) = delete;

    /// Starts again; answers the first rectangle (false: none).
    bool First(Rect16& rect);
    /// The next rectangle; false once done.
    bool Next(Rect16& rect);
    /// False once done.
    bool More() const { return fState != kDone; }
    State GetState() const { return fState; }
    /// The window of the current rectangle; null for the document area and the screen.
    KWindow* GetCurrentWindow() const { return fWindow; }
    const Rect16& GetCurrentRect() const { return fRect; }

protected:
    /// The window's rectangle on the screen. The platform's; -3 here.
    virtual void GetWindowRect(KWindow& window, Rect16& rect);
    /// The document area's rectangle on the screen. The platform's; -3 here.
    virtual void GetDocumentAreaRect(Rect16& rect);

private:
    int32_t fPosition = 0;
    KWindowFilter fFilter;
    void* fData;
    State fState = kWindows;
    Rect16 fRect;
    KWindow* fWindow = nullptr;
};

/// Snaps the rectangle against each floating window's rectangle from outside (tolerance 16),
/// then against the document area and the screen from inside (tolerance -16); answers true at
/// the first snap. False without a platform iterator.
bool SnapToFloatingWindows(Rect16& rect, KWindowFilter filter, void* data);
/// The name other subsystems know `SnapToFloatingWindows` by.
inline bool IntersectsFloatingWindow(Rect16& rect, KWindowFilter filter, void* data) {
    return SnapToFloatingWindows(rect, filter, data);
}

// controls/KScrollView.h - the scroll view, its grey variant, the scroll frame drawers, and the
// split bar between two panes with its tracker.
//
// A scroll view's content size is the bottom-right corner of the union of its subviews' frames;
// its translation is the scroll position, from (0, 0) to the limits (content size minus view size,
// never negative). Up to two `KScrollViewScrollBar`s live in the superview beside its right and
// bottom edges. Scroll views attached to one bar scroll together along that bar's axis only.
//
// 'View' stream fields after the view's (big-endian): vertical and horizontal bar ids (4CC each,
// '    ' none); content size v, h; steps v, h (32 each); vertical and horizontal snap (8 each);
// bar insets top, left, bottom, right (32 each); a flag byte kept for subclasses. Style bit 1 (in
// the 3D look of the new shell) adds the sunken scroll frame ('sfrm') and shrinks the view
// inside it; else bit 2 adds a line above the view. Bit 4 leaves out the frame's top edge.
// Main thread only.
#pragma once

#include "foundation/Rect32.h"
#include "framework/KDrawer.h"
#include "framework/KTracker.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"

#include <cstdint>

class KScrollViewScrollBar;

/// Scroll bar orientations.
constexpr int32_t kVerticalBar = 0;
constexpr int32_t kHorizontalBar = 1;
/// The stream key of the scroll view.
constexpr OSType kScrollViewTypeKey = 'scrl';
/// The id of the scroll frame drawers and their priority.
constexpr OSType kScrollFrameDrawerId = 'sfrm';
constexpr uint8_t kScrollFrameDrawerPriority = 95;
/// The tool that drags a scroll view's contents, and the cursor shown while it is selected.
constexpr int32_t kHandTool = 9402;
constexpr int16_t kHandCursor = 9403;
/// Keys the scroll view takes (`KEvent::fCharacter`).
constexpr uint16_t kHomeKey = 1;
constexpr uint16_t kEndKey = 4;
constexpr uint16_t kPageUpKey = 11;
constexpr uint16_t kPageDownKey = 12;

/// The scroll view. Stream key 'scrl'.
class KScrollView : public KView, public KTrackerScroller {
public:
    /// Steps (16, 16), no snapping; clips its subviews.
    KScrollView();
    /// Deletes both scroll bars.
    ~KScrollView() override;

    // Virtual operations added -------------------------------------------------------------------

    /// A `KScrollViewScrollBar` of the orientation in the superview, 64 long and 16 thick, from 0
    /// to the axis' limit, attached to this view.
    virtual KScrollViewScrollBar* MakeScrollBar(int32_t orientation);
    /// Places the bars beside the right and bottom edges, pulled in by the bar insets.
    virtual void PositionScrollBars(bool redraw);
    /// Stores the content size; the limits follow, the bars take them as maxima, and a
    /// translation beyond a limit is brought back to it.
    virtual void SetScrollLimits(Point32 contentSize, bool redraw);
    virtual void SetScrollSteps(Point32 steps, bool horizontalSnap, bool verticalSnap);
    /// Remembers the bar (null forgets it) of the orientation (0 vertical, else horizontal); the
    /// bar it replaces stops driving this view.
    virtual void SetScrollBar(KScrollViewScrollBar* bar, int32_t orientation);
    /// Moves the visible pixels by -delta (invalidates for very long moves); without
    /// `deferUpdate` repaints at once.
    virtual void ScrollBits(Point32 delta, bool deferUpdate);
    /// Scrolls this view alone by `delta`, kept within 0 and the limits.
    virtual void ScrollBy(Point32 delta, bool redraw, bool updateFirst);
    /// Scrolls every linked view by a line (parts 20, 21) or a page (22, 23) on the axis (0
    /// vertical); snapping shortens the move to land on a step. Answers the distance.
    virtual int32_t ScrollByPart(int32_t orientation, int16_t part);
    /// Scrolls to the bar value (snapped to the step, unless it is the limit); answers the
    /// snapped value minus `value`.
    virtual int32_t ScrollToValue(int32_t orientation, int32_t value);
    /// Scrolls by `delta` (snapped per axis below the limit); the initiating view (`isSelf`)
    /// moves the bars too.
    virtual void ScrollLinked(Point32 delta, bool redraw, bool isSelf, bool update);
    /// How far to scroll while dragging at a point (view coordinates) outside the extent.
    virtual void AutoScrollAmount(Point32 point, Point32& delta);
    /// The UI defaults' background colour.
    virtual void GetBackgroundColour(RGBColor16& colour);

    // Overrides ----------------------------------------------------------------------------------

    /// Home, End, Page Up and Page Down (the page keys through the vertical bar).
    bool DoKeyEvent(KEvent& event) override;
    /// The same keys with Ctrl (the page keys through the horizontal bar when there is one).
    bool DoCommandKey(KEvent& event) override;
    /// 'scrl'.
    OSType GetTypeKey() override;
    /// Attaches the bars named by id among the superview's subviews, takes the content size.
    void DoPostCreate(KContentHandler* document) override;
    /// `offset` is the new scroll position; every linked view moves by its share.
    void SetTranslation(Point32 offset, bool redraw) override;
    void AddSubView(KView* view) override;
    void RemoveSubView(KView* view) override;
    void WindowChanged(KWindow* window) override;
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    void SubViewChangedFrame(KView* view, const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
    /// Paints the area outside the content when no background drawer does.
    void HandleDraw(KPort* port, const Rect32& area) override;
    void InvalidateAll() override;
    /// Scrolls the linked views so that at least `minimum` of the rectangle shows.
    void RevealRect(const Rect32& rect, Point32 minimum, bool redraw) override;
    /// With the hand tool a click drags the contents.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    bool HandleCursor(Point32 point) override;
    int16_t GetCursorID() override;
    /// Itself.
    KView* GetScroller(bool directOnly) override;
    void ReadFields(TStream& stream) override;

    // Dragging -----------------------------------------------------------------------------------

    Point32 GetScrollPosition() override { return fTranslation; }
    Point32 GetScrollLimit() override { return fLimits; }
    int32_t CountLinkedScrollers() override;
    KTrackerScroller* GetLinkedScroller(int32_t index) override;
    Point32 GetLinkedShare(KTrackerScroller& linked, Point32 delta) override;
    /// `ScrollLinked`.
    void ScrollBy(Point32 delta, bool redraw, bool isSelf, bool update) override;
    Point32 GetAutoScrollAmount(Point32 point) override;

    // Fields -------------------------------------------------------------------------------------

    /// The bar of the orientation; null when none.
    KScrollViewScrollBar* GetScrollBar(int32_t orientation) const;
    /// The scroll views linked through the bars, this one among them, each once.
    int32_t CountLinkedViews();
    KScrollView* GetLinkedView(int32_t index);
    /// The bottom-right corner of the union of the subviews' frames and (0, 0).
    Point32 ComputeContentSize();
    Point32 GetContentSize() const { return fContentSize; }
    Point32 GetScrollSteps() const { return fSteps; }
    const Rect32& GetBarInsets() const { return fBarInsets; }
    void SetBarInsets(const Rect32& insets) { fBarInsets = insets; }
    bool PaintsOwnBackground() const { return fOwnBackground; }

private:
    /// Collects the linked views into `fLinked`.
    void CollectLinkedViews();
    /// The page keys: `ScrollByPart` on the bar's axis, the bar follows, then a repaint.
    void ScrollPageByKey(KScrollViewScrollBar* bar, int32_t orientation, bool down);
    /// The home, end and page keys; whether the key was one of them.
    bool TakeScrollKey(KEvent& event, bool command);

    Rect32 fBarInsets;
    bool fLimitsRedraw = true;
    Point32 fContentSize;
    Point32 fLimits;
    KScrollViewScrollBar* fVerticalBar = nullptr;   ///< owned
    KScrollViewScrollBar* fHorizontalBar = nullptr; ///< owned
    OSType fVerticalBarId = kBlankId;
    OSType fHorizontalBarId = kBlankId;
    Point32 fSteps{16, 16};
    bool fVerticalSnap = false;
    bool fHorizontalSnap = false;
    uint8_t fSubclassFlag = 1;
    bool fOwnBackground = false;
    TPointerList fLinked; ///< of KScrollView, not owned; rebuilt on use
};

/// A scroll view on a grey background (0xC000 in each channel). Registered as "KScrollViewGray".
class KScrollViewGray : public KScrollView {
public:
    void GetBackgroundColour(RGBColor16& colour) override;
};

/// 'sfrm', phase 0: the two-ring sunken frame around a scroll view and its bars. The bottom edges
/// are drawn only without a horizontal bar, the right edges only without a vertical bar, the top
/// edges only while the top flag is set.
class KScrollFrameDrawer : public KDrawer {
public:
    KScrollFrameDrawer();
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;
    /// Two pixels on each side.
    void AdjustDrawRect(Rect16& rect) override;

    bool DrawsTop() const { return fTop; }
    void SetDrawsTop(bool top) { fTop = top; }

private:
    bool fTop = true;
};

/// 'sfrm', phase 0: one line in the normal pen just above the view.
class KScrollLineDrawer : public KDrawer {
public:
    KScrollLineDrawer();
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    OSType GetId() override;
    /// One pixel above.
    void AdjustDrawRect(Rect16& rect) override;
};

/// A bar between two sibling panes (the subviews just before and after it) that moves the
/// boundary between them when dragged. Registered as "KSplitBarView".
class KSplitBarView : public KView {
public:
    /// Orientation from the shape (1 when at least as tall as wide: it moves horizontally); the
    /// panes from the superview's list (-5 when one is missing).
    void DoPostCreate(KContentHandler* document) override;
    /// Posts a `KSplitTracker`; each pane keeps at least 20 pixels. True.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// 4 when moving horizontally, 5 when moving vertically.
    int16_t GetCursorID() override;

    int16_t GetOrientation() const { return fOrientation; }
    KView* GetPaneBefore() const { return fPaneBefore; }
    KView* GetPaneAfter() const { return fPaneAfter; }

private:
    int16_t fOrientation = 1;
    KView* fPaneBefore = nullptr; ///< not owned
    KView* fPaneAfter = nullptr;  ///< not owned
};

/// The smallest size a pane keeps while a split bar is dragged.
constexpr int32_t kSplitPaneMinimum = 20;

/// Drags a split bar: a dotted line follows the mouse across the superview within the limits;
/// on release the panes and the bar move (not undoable). Points in superview coordinates.
class KSplitTracker : public KTracker {
public:
    KSplitTracker(KSplitBarView* bar, Point32 start, int32_t minimum, int32_t maximum);

    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current, bool moved) override;
    /// Both coordinates clamped to the limits.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// The pane before grows by the move, the bar moves, the pane after moves and shrinks.
    void DoIt() override;

    int32_t GetPosition() const { return fPosition; }
    int32_t GetMinimum() const { return fMinimum; }
    int32_t GetMaximum() const { return fMaximum; }

private:
    KSplitBarView* fBar; ///< not owned
    int16_t fOrientation;
    int32_t fStart;
    int32_t fPosition;
    int32_t fMinimum;
    int32_t fMaximum;
};

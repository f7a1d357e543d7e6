// controls/KScrollBar.h - the platform scroll bar, and the scroll bar that drives scroll views.
//
// 'View' stream fields after the control's: orientation (8: 0 vertical, otherwise horizontal),
// value, minimum, maximum (32 each); the peer is made then. The scroll view scroll bar adds
// nothing. Main thread only.
#pragma once

#include "controls/KPlatformControl.h"
#include "controls/KScrollView.h"
#include "foundation/TPointerList.h"

#include <cstdint>

/// Stream keys.
constexpr OSType kScrollBarTypeKey = 'sbar';
constexpr OSType kScrollViewScrollBarTypeKey = 'ssbr';
/// Messages of the two orientations.
constexpr int32_t kHorizontalScrollBarMessage = 14;
constexpr int32_t kVerticalScrollBarMessage = 15;
/// Parts a native scroll bar reports.
constexpr int16_t kLineUpPart = 20;
constexpr int16_t kLineDownPart = 21;
constexpr int16_t kPageUpPart = 22;
constexpr int16_t kPageDownPart = 23;
constexpr int16_t kThumbPart = 129;

/// The platform scroll bar. Registered as "KScrollBar", stream key 'sbar'.
class KScrollBar : public KPlatformControl {
public:
    /// Horizontal, message 14; takes no keyboard focus.
    KScrollBar();
    ~KScrollBar() override;

    /// `KPlatformControl::InitWith` with an empty title and kind 16; the message follows the
    /// orientation (14 horizontal, 15 vertical).
    void InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                  int32_t verticalDeterminer, int32_t orientation, int32_t value, int32_t minimum,
                  int32_t maximum);

    /// Parts 20 to 23 send the message when the value moved since the press; the thumb (129)
    /// takes the peer's value (the maximum at the peer's maximum), sends the message and calls
    /// `ThumbMoved`. Every other event is ignored.
    void HandleEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// 'sbar'.
    OSType GetTypeKey() override;
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    void ReadFields(TStream& stream) override;
    /// A line or page step while the native bar is pressed: scrolls by the part unless the value
    /// is at that end already, then updates and focuses the bar.
    void TrackAction(int16_t part) override;

    /// Moves the value by `delta`, limited to the range (redraw while shown).
    virtual void ScrollBy(int32_t delta);
    /// -1 for parts 20 and 22, +1 for 21 and 23.
    virtual void ScrollByPart(int16_t part);
    /// Sends the message when the thumb moved the value.
    virtual void ThumbMoved(int32_t valueAtPress, int32_t newValue);

    int32_t GetOrientation() const { return fOrientation; }

protected:
    int32_t fOrientation = kHorizontalBar;
};

/// A scroll bar that drives the scroll views attached to it (not owned). A scroll view stays
/// listed only while it holds the bar: one that takes another bar or none leaves the list.
/// Registered as "KScrollViewScrollBar", stream key 'ssbr'.
class KScrollViewScrollBar : public KScrollBar {
public:
    /// Each attached scroll view forgets this bar.
    ~KScrollViewScrollBar() override;

    /// `KScrollBar::InitWith` from 0 to `maximum`, then `AttachScroller`. A failure deletes the
    /// bar and passes on.
    void InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                  int32_t verticalDeterminer, int32_t orientation, int32_t maximum, KScrollView* scroller);

    /// 'ssbr'.
    OSType GetTypeKey() override;
    void ReadFields(TStream& stream) override;
    /// The first scroll view scrolls by the part; the bar follows by the distance it answers.
    void ScrollByPart(int16_t part) override;
    /// Every scroll view scrolls to the value; their snapping adjustments move the bar.
    void ThumbMoved(int32_t valueAtPress, int32_t newValue) override;

    /// Ignores null. A bar with the blank id takes the scroll view's id with its last character
    /// 'v' (vertical) or 'h'; the scroll view is listed and takes the bar.
    virtual void AttachScroller(KScrollView* scroller);
    /// Takes `scroller` off the list (`KScrollView::SetScrollBar` when it gives this bar up).
    void DetachScroller(KScrollView* scroller);

    int32_t CountScrollers() const { return fScrollers.Count(); }
    /// Scroll view `index` (1-based); null outside.
    KScrollView* GetScrollerAt(int32_t index) const { return static_cast<KScrollView*>(fScrollers.At(index)); }

private:
    TPointerList fScrollers; ///< of KScrollView, not owned
};


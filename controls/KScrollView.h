// controls/KScrollView.h - the scroll view as the scroll bars see it.
//
// FIXME: only what the scroll bars call is here (the scroll bar of each orientation, scrolling
// by a part and to a value); the scroll view itself, its scrolling and its stream are still to
// be built.
#pragma once

#include "framework/KView.h"

#include <cstdint>

class KScrollViewScrollBar;

/// Scroll bar orientations.
constexpr int32_t kVerticalBar = 0;
constexpr int32_t kHorizontalBar = 1;

/// The scroll view.
class KScrollView : public KView {
public:
    /// Remembers the bar (not owned; null forgets it) of the orientation (0 vertical, else
    /// horizontal).
    virtual void SetScrollBar(KScrollViewScrollBar* bar, int32_t orientation);
    /// The bar of the orientation; null when none.
    KScrollViewScrollBar* GetScrollBar(int32_t orientation) const;
    /// Scrolls by a scroll bar part (20 to 23) and answers the distance in bar steps. FIXME:
    /// scrolls nothing and answers 0 until scrolling is built.
    virtual int32_t ScrollByPart(int32_t orientation, int16_t part);
    /// Scrolls to a bar value and answers the adjustment made to snap to its step. FIXME: scrolls
    /// nothing and answers 0 until scrolling is built.
    virtual int32_t ScrollToValue(int32_t orientation, int32_t value);

private:
    KScrollViewScrollBar* fVerticalBar = nullptr;   ///< not owned
    KScrollViewScrollBar* fHorizontalBar = nullptr; ///< not owned
};

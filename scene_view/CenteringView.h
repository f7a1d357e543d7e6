// scene_view/CenteringView.h - the view between a scroll view and the 3D view's page: at least as
// large as the scroller, larger where the page is, so that a small page can sit centred in it
// and a large one scrolls. With centring on it paints the margins around the page grey and rings
// the page with a one-pixel frame. Main thread only.
#pragma once

#include "framework/KView.h"

#include <cstdint>

/// The grey of the margins around a centred page (each 16-bit channel).
constexpr uint16_t kCenteringMarginGrey = 0xC000;

/// Registered as "CenteringView"; the scroller's subview 'CENT' in the 3D window.
class CenteringView : public KView {
public:
    /// The size of the superview's extent, each side grown to the first subview's size when
    /// that is larger; the top-left stays.
    void CalcFrame(Rect32& frame) override;
    /// The frames recomputed; with centring off the whole view invalidated, with it on only the
    /// four margin strips around the first subview.
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
    /// The frames recomputed.
    void SubViewChangedFrame(KView* view, const Rect32& oldFrame, const Rect32& newFrame,
                             bool invalidate) override;
    /// With a first subview: the margins around its frame grown by one pixel painted grey, and
    /// that grown frame outlined in black.
    void Draw(KPort& port, const Rect32& area) override;

    /// Off when made; the 3D view turns it on after its tree is read.
    void SetCentring(bool on) { fCentring = on ? 1 : 0; }
    bool IsCentring() const { return fCentring != 0; }

private:
    uint8_t fCentring = 0;
};

/// The four strips of `extent` outside `inner` (view coordinates): top (full width), left and
/// right (between inner's top and bottom), bottom (full width). Strips may be empty.
void GetMarginStrips(const Rect32& extent, const Rect32& inner, Rect32 strips[4]);

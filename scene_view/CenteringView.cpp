// scene_view/CenteringView.cpp - the view that centres the 3D view's page in its scroller.
#include "scene_view/CenteringView.h"

#include "framework/KPort.h"

#include <algorithm>

// Splits the area around inner into strips that do not overlap: top and bottom take the full
// width, left and right only inner's height. With extent {0, 0, 100, 200} and inner {10, 20, 90,
// 180} the left strip is {10, 0, 90, 20}. Where inner meets the extent the strip is empty, and
// callers skip it.
void GetMarginStrips(const Rect32& extent, const Rect32& inner, Rect32 strips[4]) {
    strips[0] = {extent.top, extent.left, inner.top, extent.right};
    strips[1] = {inner.top, extent.left, inner.bottom, inner.left};
    strips[2] = {inner.top, inner.right, inner.bottom, extent.right};
    strips[3] = {inner.bottom, extent.left, extent.bottom, extent.right};
}

// Takes the larger of superview and page in each direction: a 300 high, 400 wide superview with a
// 200 high, 500 wide page gives 300 by 500. The caller's top and left are kept, so they must be
// set beforehand.
void CenteringView::CalcFrame(Rect32& frame) {
    KView* superview = GetSuperView();
    if (!superview) return KView::CalcFrame(frame);
    const Rect32 extent = superview->GetExtent();
    int32_t height = extent.bottom - extent.top;
    int32_t width = extent.right - extent.left;
    if (KView* page = GetSubView(1)) {
        height = std::max(height, page->GetSize().v);
        width = std::max(width, page->GetSize().h);
    }
    // The size follows the superview; the place does not (the scroller's extent moves as it
    // scrolls).
    frame.bottom = frame.top + height;
    frame.right = frame.left + width;
}

void CenteringView::SuperViewResized(const Rect32&, const Rect32&, bool) {
    // The frames must be settled first, since the strips are computed from the new extent and page
    // frame.
    AdjustFrames();
    KView* page = GetSubView(1);
    if (!fCentring || !page) {
        InvalidateAll();
        return;
    }
    Rect32 strips[4];
    GetMarginStrips(GetExtent(), page->GetFrame(), strips);
    for (const Rect32& strip : strips)
        if (!strip.IsEmpty()) InvalidateViewRect(strip);
}

void CenteringView::SubViewChangedFrame(KView*, const Rect32&, const Rect32&, bool) {
    AdjustFrames();
}

void CenteringView::Draw(KPort& port, const Rect32& area) {
    KView* page = GetSubView(1);
    if (!page) return KView::Draw(port, area);
    Rect32 ringed = page->GetFrame();
    // The negative inset grows the rectangle by 1 on each side, so the grey stops short of the
    // outline drawn around the page.
    ringed.Inset({-1, -1});
    Rect32 strips[4];
    GetMarginStrips(GetExtent(), ringed, strips);
    port.SetPen(kPenModeCopy, kPenSolid, 1, kCenteringMarginGrey, kCenteringMarginGrey, kCenteringMarginGrey);
    for (const Rect32& strip : strips)
        if (!strip.IsEmpty())
            port.FillRectRGB(ViewToPortRect(strip), kCenteringMarginGrey, kCenteringMarginGrey,
                             kCenteringMarginGrey);
    port.SetPenNormal();
    port.FrameRect(ViewToPortRect(ringed));
    KView::Draw(port, area);
}

// image_module/TProgressView.cpp
#include "image_module/TProgressView.h"

#include "controls/TProgressTask.h"
#include "foundation/KObject.h"
#include "framework/BevelFrames.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "image_module/TImageDocument.h"

#include <algorithm>

// Keeps a done/total pair and paints it as a bar. SetProgress normalizes the pair and paints at
// once, while Draw repaints from the stored pair; both go through DrawBar, which takes its right
// edge from GetBarRight.
void TProgressView::SetProgress(int32_t done, int32_t total) {
    // Halving both keeps the ratio, apart from rounding: 100000 of 200000 becomes 25000 of 50000.
    // Only done is bounded, so total may stay above 0x7FFF.
    while (done > 0x7FFF) {
        done >>= 1;
        total >>= 1;
    }
    if (total < done) {
        total = 0x7FFF;
        done = 0;
    }
    if (total == 0) total = 0x7FFF;
    // Compared after normalizing, so reports that reduce to the stored pair cost no drawing. New
    // values are stored before the drawing checks, so a later Draw shows them even if this call
    // cannot.
    if (done == fDone && total == fTotal) return;
    fDone = done;
    fTotal = total;
    if (!CanDrawNow() || !Focus(true, nullptr)) return;
    KPort* port = GetPort();
    if (!port) return;
    if (fDone == 0)
        EraseRect(*port, GetPortExtent());
    else
        DrawBar(*port);
    if (KWindow* window = GetWindow()) window->UpdateNow();
}

bool TProgressView::StopRequested() {
    auto* document = dynamic_cast<TImageDocument*>(GetDocument());
    return document && document->TakeStopRequest();
}

int32_t TProgressView::GetBarRight(const Rect16& extent) const {
    const int32_t width = extent.right - extent.left;
    if (fTotal <= 0) return extent.left;
    // For an extent from 10 to 210, 1 of 4 gives 10 + 50 = 60.
    return std::min<int32_t>(extent.left + int32_t(int64_t(width) * fDone / fTotal), extent.right);
}

void TProgressView::Draw(KPort& port, const Rect32& area) {
    if (fDone > 0) DrawBar(port);
    KView::Draw(port, area);
}

void TProgressView::DrawBar(KPort& port) {
    const Rect16 extent = GetPortExtent();
    DrawThinSunkenFrame(port, extent);
    const int32_t right = GetBarRight(extent);
    const RGBColor16 fill = GetUIDefaults().selection; // the system's highlight colour
    if (!GetProgressLook().segmentedBar) {
        const Rect16 bar{int16_t(extent.top + 1), int16_t(extent.left + 1), int16_t(extent.bottom - 1),
                         int16_t(std::min<int32_t>(right, extent.right - 1))};
        if (bar.left < bar.right && bar.top < bar.bottom) port.FillRectRGB(bar, fill.red, fill.green, fill.blue);
        return;
    }
    // An extent 104 wide gives pitch 10: ten blocks of 8 with gaps of 2.
    const int32_t pitch = (extent.right - extent.left - 4) / 10;
    const int32_t width = pitch - 2;
    // Extents narrower than 34 show just the frame. Leaving here also keeps a pitch of 0 out of
    // the loop, which would never advance.
    if (width <= 0) return;
    // Only whole blocks are drawn: at half of 104 the right edge is 52, so five appear.
    for (int32_t left = extent.left + 2; left + width <= right; left += pitch) {
        const Rect16 block{int16_t(extent.top + 2), int16_t(left), int16_t(extent.bottom - 2), int16_t(left + width)};
        port.FillRectRGB(block, fill.red, fill.green, fill.blue);
    }
}

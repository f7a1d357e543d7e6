// paint_view/BufferedDrawAdorner.cpp - the drawer that paints its view through an offscreen.
#include "paint_view/BufferedDrawAdorner.h"

#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KView.h"

namespace {

TRegisteredClass<BufferedDrawAdorner> gBufferedDrawAdornerClass("BufferedDrawAdorner");

constexpr int16_t kBufferDepth = 8;
constexpr int16_t kRampEntries = 256;
constexpr int16_t kCopyMode = 5;

} // namespace

BufferedDrawAdorner::BufferedDrawAdorner() = default;

BufferedDrawAdorner::~BufferedDrawAdorner() {
    // The port lets go of the map before the map goes.
    if (fPort) fPort->AttachPixMap(nullptr, 0, 0);
}

void BufferedDrawAdorner::MakeBuffer(Point16 size) {
    if (fPort) fPort->AttachPixMap(nullptr, 0, 0);
    fPort.reset();
    fPixMap.reset();
    std::unique_ptr<KPixMap> pixMap(FailIfNull(NewPixMap()));
    // The port draws into the map's own 8-bit pixels through its ramp.
    pixMap->SetFlags(kPixMapKeepPixels | kPixMapDrawIntoPixels);
    pixMap->Allocate(kBufferDepth, size.h, size.v, false);
    RGBColor16 ramp[kRampEntries];
    for (int32_t i = 0; i < kRampEntries; ++i) {
        const auto grey = uint16_t(65535 - 257 * i);
        ramp[i] = {grey, grey, grey};
    }
    pixMap->SetColorTable(ramp, kRampEntries);
    std::unique_ptr<KPort> port(FailIfNull(NewPort()));
    port->AttachPixMap(pixMap.get(), 0, 0);
    fPixMap = std::move(pixMap);
    fPort = std::move(port);
}

void BufferedDrawAdorner::FrameChanged(KView&, const Rect32& oldFrame, const Rect32& newFrame, int32_t) {
    const bool sameSize = oldFrame.right - oldFrame.left == newFrame.right - newFrame.left &&
                          oldFrame.bottom - oldFrame.top == newFrame.bottom - newFrame.top;
    if (sameSize) return;
    if (fPort) fPort->AttachPixMap(nullptr, 0, 0);
    fPort.reset();
    fPixMap.reset();
}

void BufferedDrawAdorner::Draw(KPort& port, KView& view, const Rect32& area) {
    if (&view != fView) fView = &view;
    if (!fPort) {
        view.Draw(port, area);
        return;
    }
    const Rect16 extent = view.GetExtent().ToRect16();
    // The buffer's top-left is the view's extent's, so the view draws in its own coordinates.
    fPort->AttachPixMap(fPixMap.get(), extent.left, extent.top);
    view.Draw(*fPort, area);
    const Rect16 source{0, 0, int16_t(extent.bottom - extent.top), int16_t(extent.right - extent.left)};
    port.DrawPixMap(*fPixMap, source, extent, kCopyMode);
}

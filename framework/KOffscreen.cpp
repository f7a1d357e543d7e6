// framework/KOffscreen.cpp - the offscreen picture.
#include "framework/KOffscreen.h"

#include "foundation/Failure.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"

#include <memory>

KOffscreen::KOffscreen(const Rect16& rect) {
    // Held until both exist, so that a failure leaves nothing behind.
    std::unique_ptr<KPixMap> pixMap(FailIfNull(NewPixMap()));
    if (!pixMap) return;
    const Point16 size = rect.Size();
    pixMap->Allocate(0, size.h, size.v, false);
    std::unique_ptr<KPort> port(FailIfNull(NewPort()));
    if (!port) return;
    // The port takes the rectangle's own left and top, so the fill below can use `rect` unshifted.
    port->AttachPixMap(pixMap.get(), rect.left, rect.top);
    port->FillRectRGB(rect, 0xFFFF, 0xFFFF, 0xFFFF);
    // Ownership passes to the members only after the last step that could fail.
    fPixMap = pixMap.release();
    fPort = port.release();
}

KOffscreen::~KOffscreen() {
    Release();
}

void KOffscreen::Release() {
    if (fReleased) return;
    // The port is attached to the pixel map, so it goes first.
    delete fPort;
    fPort = nullptr;
    delete fPixMap;
    fPixMap = nullptr;
    // Makes a second call harmless, such as the destructor's after an explicit Release.
    fReleased = 1;
}

void KOffscreen::CopyTo(KPort& target, const Rect16& rect) {
    if (fReleased || !fPort) return;
    target.CopyBits(*fPort, rect);
}

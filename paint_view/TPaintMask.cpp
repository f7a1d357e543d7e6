// paint_view/TPaintMask.cpp - the 1-bit mask of view pixels to re-render.
#include "paint_view/TPaintMask.h"

#include "foundation/Failure.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"

#include <cstring>

// Keeps a 1-bit map that is first drawn into through a port and then read bit by bit. The order is
// Allocate, GetPort and drawing, ReleasePort, then LockBits and the cursor calls. A non-null
// `fBase` means the bits are locked, and the cursor methods rely on it without checking.
TPaintMask::TPaintMask() = default;

// Port and lock both refer to the pixel map, so they go before the map itself is destroyed.
TPaintMask::~TPaintMask() {
    ReleasePort();
    UnlockBits();
}

void TPaintMask::Allocate(Point16 size) {
    ReleasePort();
    UnlockBits();
    if (!fPixMap) fPixMap.reset(FailIfNull(NewPixMap()));
    // An area of 30 x 20 gets a map of 32 x 22.
    const auto width = int16_t(size.h + 2), height = int16_t(size.v + 2);
    // The port draws into the map's own 1-bit pixels, which the cursor reads.
    fPixMap->SetFlags(kPixMapKeepPixels | kPixMapDrawIntoPixels);
    fPixMap->Allocate(1, width, height, false);
    // Entry 0 black, entry 1 white: what is drawn black reads as a 0 bit.
    const RGBColor16 colors[2] = {kBlackRGB, kWhiteRGB};
    fPixMap->SetColorTable(colors, 2);
    int32_t stride = 0;
    uint8_t* top = fPixMap->GetBaseAddress(stride);
    if (top) {
        const size_t rowBytes = size_t(stride < 0 ? -stride : stride);
        // The stride may be negative, with rows running down in memory: at stride -8, row 2 starts
        // 16 bytes before `top`, while 8 bytes are filled.
        for (int16_t v = 0; v < height; ++v) std::memset(top + intptr_t(v) * stride, 0xFF, rowBytes);
    }
    fPixMap->UnlockBits();
}

KPort& TPaintMask::GetPort() {
    if (!fPort) {
        FailIfNull(fPixMap.get());
        fPort.reset(FailIfNull(NewPort()));
        fPort->AttachPixMap(fPixMap.get(), 0, 0);
    }
    return *fPort;
}

void TPaintMask::ReleasePort() {
    if (!fPort) return;
    fPort->AttachPixMap(nullptr, 0, 0);
    fPort.reset();
}

Point16 TPaintMask::GetSize() const {
    if (!fPixMap) return {};
    int16_t width = 0, height = 0, depth = 0;
    fPixMap->GetSize(width, height, depth);
    return {width, height};
}

void TPaintMask::LockBits() {
    FailIfNull(fPixMap.get());
    // A repeated call does not lock again but only returns the cursor to (0, 0), so one UnlockBits
    // is enough.
    if (!fBase) fBase = FailIfNull(fPixMap->GetBaseAddress(fRowBytes));
    MoveTo(0, 0);
}

void TPaintMask::UnlockBits() {
    if (!fBase) return;
    fPixMap->UnlockBits();
    fBase = nullptr;
    fByte = nullptr;
}

void TPaintMask::MoveTo(int16_t h, int16_t v) {
    fH = h;
    fV = v;
    // Pixel 13 lies in byte 1 of its row; IsMarked then tests 0x80 >> 5, which is 0x04.
    fByte = fBase + intptr_t(v) * fRowBytes + h / 8;
}

bool TPaintMask::IsMarked() const {
    return (*fByte & (0x80 >> (fH & 7))) == 0;
}

void TPaintMask::NextColumn() {
    ++fH;
    // The byte advances only on a multiple of 8, as from column 7 to 8.
    if ((fH & 7) == 0) ++fByte;
}

void TPaintMask::NextRow() {
    ++fV;
    fByte += fRowBytes;
}

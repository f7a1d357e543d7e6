// platform/win32/KWinPixMap.cpp - the offscreen pixel maps (least form) and their shut-down.
#include "platform/win32/KWinPixMap.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"

void FreePixMaps() {
    // FIXME: the register of pixel maps comes with their work.
}

KWinPixMap::~KWinPixMap() {
    if (fBits) FreeBlock(fBits);
}

int32_t KWinPixMap::ColorCount() const {
    const int depth = fInfo.info.bmiHeader.biBitCount;
    return fBits && depth <= 8 ? 1 << depth : 0;
}

void KWinPixMap::Allocate(int16_t depth, int16_t width, int16_t height, bool) {
    if (depth == 0) depth = 32;
    const bool known = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    if (!known || width <= 0 || height <= 0) {
        Failure(-1, 0);
        return;
    }
    const int32_t rowBytes = (int32_t(width) * depth + 31) / 32 * 4;
    auto* bits = static_cast<uint8_t*>(NewZeroedBlock(size_t(rowBytes), size_t(height)));
    if (!FailIfNull(bits)) return;
    if (fBits) FreeBlock(fBits);
    fBits = bits;
    fRowBytes = rowBytes;
    fInfo = {};
    BITMAPINFOHEADER& header = fInfo.info.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(depth);
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(rowBytes) * DWORD(height);
    header.biClrUsed = DWORD(ColorCount());
}

void KWinPixMap::SetColorTable(const RGBColor16* entries, int16_t count) {
    for (int16_t i = 0; i < count; ++i) SetColorEntry(i, entries[i]);
}

void KWinPixMap::GetColorTable(RGBColor16*& entries, int16_t& count) {
    const int32_t colors = ColorCount();
    if (!entries) {
        entries = static_cast<RGBColor16*>(NewZeroedBlock(size_t(colors ? colors : 1), sizeof(RGBColor16)));
        if (!FailIfNull(entries)) return;
        count = int16_t(colors);
    }
    for (int16_t i = 0; i < count && i < colors; ++i) GetColorEntry(entries[i], i);
    count = int16_t(colors);
}

void KWinPixMap::GetColorEntry(RGBColor16& color, int16_t index) {
    if (index < 0 || index >= ColorCount()) {
        Failure(-1, 0);
        return;
    }
    const RGBQUAD& entry = fInfo.info.bmiColors[index];
    color = {uint16_t(entry.rgbRed * 256), uint16_t(entry.rgbGreen * 256), uint16_t(entry.rgbBlue * 256)};
}

void KWinPixMap::SetColorEntry(int16_t index, RGBColor16 color) {
    if (index < 0 || index >= ColorCount()) {
        Failure(-1, 0);
        return;
    }
    fInfo.info.bmiColors[index] = {BYTE(color.blue >> 8), BYTE(color.green >> 8), BYTE(color.red >> 8), 0};
}

uint8_t* KWinPixMap::GetBaseAddress(int32_t& rowStride) {
    if (!fBits) {
        rowStride = 0;
        return nullptr;
    }
    rowStride = -fRowBytes;
    return fBits + size_t(fRowBytes) * size_t(fInfo.info.bmiHeader.biHeight - 1);
}

void KWinPixMap::UnlockBits() {}

void KWinPixMap::GetSize(int16_t& width, int16_t& height, int16_t& depth) {
    width = int16_t(fInfo.info.bmiHeader.biWidth);
    height = int16_t(fInfo.info.bmiHeader.biHeight);
    depth = int16_t(fInfo.info.bmiHeader.biBitCount);
}

void KWinPixMap::GetPixelLayout(int16_t& red, int16_t& green, int16_t& blue, int16_t& pixelBytes) {
    // DIB pixels of 24 and 32 bits are stored blue, green, red.
    red = 2;
    green = 1;
    blue = 0;
    pixelBytes = int16_t(fInfo.info.bmiHeader.biBitCount / 8);
}

// platform/win32/KWinPixMap.h - the offscreen pixel maps: a device-independent bitmap in the
// program's memory, and the pixel maps' shut-down. Main thread only.
//
// FIXME: the least form until the Win32 pixel maps are built: the map holds its pixels and its
// colour table as a device-independent bitmap (rows bottom-up, each padded to 4 bytes), enough
// to read icon resources into it and hand them to GDI. Device bitmaps, drawing into ports, the
// "DIB" driver and the register of pixel maps come with their own work; until then shut-down has
// nothing to free.
#pragma once

#include "framework/KPixMap.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

/// Deletes every pixel map in the register and frees the register (platform shut-down).
void FreePixMaps();

/// A pixel map over a device-independent bitmap.
class KWinPixMap : public KPixMap {
public:
    KWinPixMap() = default;
    /// Frees the pixels.
    ~KWinPixMap() override;

    /// Depths 1, 4, 8, 16, 24 and 32 (0: 32); any other depth or size raises -1, too little
    /// memory -108. Pixels start at 0, colour entries black.
    void Allocate(int16_t depth, int16_t width, int16_t height, bool deviceBitmap) override;
    void SetColorTable(const RGBColor16* entries, int16_t count) override;
    void GetColorTable(RGBColor16*& entries, int16_t& count) override;
    /// An index outside the table raises -1.
    void GetColorEntry(RGBColor16& color, int16_t index) override;
    void SetColorEntry(int16_t index, RGBColor16 color) override;
    /// The top row and a negative stride (rows are stored bottom-up).
    uint8_t* GetBaseAddress(int32_t& rowStride) override;
    void UnlockBits() override;
    void GetSize(int16_t& width, int16_t& height, int16_t& depth) override;
    void GetPixelLayout(int16_t& red, int16_t& green, int16_t& blue, int16_t& pixelBytes) override;

    /// The bitmap's header and colour table, and its bits (bottom row first); null before
    /// `Allocate`.
    const BITMAPINFO* GetBitmapInfo() const { return fBits ? &fInfo.info : nullptr; }
    const uint8_t* GetBits() const { return fBits; }
    int32_t GetRowBytes() const { return fRowBytes; }

private:
    struct Info {
        BITMAPINFO info;
        RGBQUAD moreColors[255];
    };
    int32_t ColorCount() const;

    Info fInfo{};
    uint8_t* fBits = nullptr; ///< a block of the program's allocator
    int32_t fRowBytes = 0;
};

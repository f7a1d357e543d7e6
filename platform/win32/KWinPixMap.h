// platform/win32/KWinPixMap.h - the offscreen pixel maps: device-independent bitmaps in memory,
// device bitmaps in memory contexts, and windows onto pixels owned elsewhere that are drawn to
// a port converted, enlarged by powers of two or reduced by averaging. Main thread only.
//
// A map's DIB is one block: the 40-byte header, the colour table (2^depth entries of blue,
// green, red, 0 up to 8 bits; 256 16-bit palette indices in a palette-index strip buffer) and the
// rows, bottom row first, each padded to 4 bytes. A map prepared for a port (`PrepareForPort`)
// draws the source pixels it is told about (`SetSourcePixels`) through a strip buffer: every
// request of up to 64 KB shares one scratch block, which a map fills right before each GDI call
// that reads it. On 8-bit and 4-bit screens colours become logical numbers of the screen palette
// (20 + 36 R + 6 G + B for cube levels 0..5, the grey ramp between them), turned into device
// indices by the palette manager's translation table, optionally dithered through a 16 x 16
// threshold matrix.
//
// Flags (`SetFlags`): bit 0 keeps the DIB after a device bitmap is made from it; bit 1 draws as
// a DIB (set by `PrepareForPort`); bit 2 makes colour entry 0 follow the destination's
// background colour (`SetTracksBackColor`). Failures: 35526 an operation the map cannot
// perform, -1 an index outside the table or a bitmap that cannot be read back, -2 a table too
// small, -30010 too few colours.
#pragma once

#include "framework/KPixMap.h"
#include "framework/PixMapRecords.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

/// Raised for an operation that the map cannot perform.
constexpr int16_t kPixMapCannot = 35526;

/// The flag bits of a pixel map (the first two as the framework names them).
constexpr uint16_t kPixMapKeepDIB = kPixMapKeepPixels;
constexpr uint16_t kPixMapDrawAsDIB = kPixMapDrawIntoPixels;
constexpr uint16_t kPixMapTracksBackColor = 4;

/// The record of top-down 32-bit pixels, rows of 4 x `width` bytes.
KSourcePixels MakeSourcePixels32(const uint8_t* pixels, int16_t width, int16_t height);

/// The strips an enlarged area of `width` x `height` visible pixels is drawn in: (W x H >> 14)
/// + 1 strips on destinations of more than 8 bits, (W x H >> 15) + 1 on 8-bit and 4-bit ones;
/// rows per strip the height divided by the strips, rounded up; 0 rows when a strip would
/// exceed 61440 pixels (nothing is drawn).
struct KStripPlan {
    int32_t strips = 0;
    int32_t rowsPerStrip = 0;
};
KStripPlan PlanStrips(int32_t width, int32_t height, bool deepDestination);
/// Calls `draw(top, rows)` for each strip of the plan over `height` rows, top first; the last
/// strip takes the rows left.
template <class Draw>
void ForEachStrip(const KStripPlan& plan, int32_t height, Draw draw) {
    if (plan.rowsPerStrip <= 0) return;
    for (int32_t top = 0; top < height; top += plan.rowsPerStrip)
        draw(top, height - top < plan.rowsPerStrip ? height - top : plan.rowsPerStrip);
}

/// The logical palette number of a colour without dithering: a grey takes the grey ramp
/// (20, 236, 237, 63, ... 235 by (v + 8) >> 4), any other colour the nearest cube levels.
uint8_t PaletteNumberForColor(uint8_t red, uint8_t green, uint8_t blue);
/// The logical palette number of a colour dithered at the pixel (row, column): each channel's
/// level floor(c / 51), plus 1 when the matrix threshold at (row mod 16, column mod 16) is
/// below c mod 51.
uint8_t DitheredPaletteNumber(uint8_t red, uint8_t green, uint8_t blue, int32_t row, int32_t column);

/// Deletes every pixel map in the register and frees the register (platform shut-down).
void FreePixMaps();
/// A block for a DIB of `size` bytes: the shared 64 KB scratch block for requests up to 65536
/// bytes, a new block above. `ReleaseStripBuffer` frees a block unless it is the scratch block.
void* GetStripBuffer(size_t size);
void ReleaseStripBuffer(void* block);
/// Forgets the button-face colour the palette conversion read from the UI defaults (the system
/// colours changed).
void ClearCachedButtonFace();

/// A pixel map over a DIB or a device bitmap.
class KWinPixMap : public KPixMap {
public:
    /// Empty; joins the register.
    KWinPixMap();
    /// Leaves the register, turns strip mode off and frees everything.
    ~KWinPixMap() override;

    // Slots --------------------------------------------------------------------------------------

    /// Depths 1, 4, 8, 16, 24 and 32 (32 and 0 give 24 bits); any other depth or size raises -1.
    /// Nothing happens when the DIB already has this size and depth. With `deviceBitmap` depth 0
    /// gives a bitmap compatible with the screen and depth 1 a monochrome one, selected into a
    /// memory context; otherwise a zero-filled DIB with the default colours.
    void Allocate(int16_t depth, int16_t width, int16_t height, bool deviceBitmap) override;
    /// `PrepareForPort` of the description and port the two values point at.
    void AllocateForDevice(intptr_t description, intptr_t port) override;
    /// `SetSourcePixels` of the record `record` points at; the other two values are not read.
    void SetFontInfo(intptr_t record, intptr_t, intptr_t) override;
    /// `ClearSourcePixels`.
    void Reset(intptr_t, intptr_t, intptr_t) override;
    /// `SetColors`: a count below 2^depth raises -30010.
    void SetColorTable(const RGBColor16* entries, int16_t count) override;
    /// `GetColors`: depth above 8, or a given array with room below 2^depth, raises -2.
    void GetColorTable(RGBColor16*& entries, int16_t& count) override;
    /// `GetColor`: no DIB, depth above 8 or an index outside the table raise 35526.
    void GetColorEntry(RGBColor16& color, int16_t index) override;
    /// `SetColor`: no DIB or depth above 8 raise 35526, an index outside the table -1.
    void SetColorEntry(int16_t index, RGBColor16 color) override;
    /// Recovers the DIB (`EnsureDIB`), then the top row and a negative stride (rows are stored
    /// bottom-up); null without pixels.
    uint8_t* GetBaseAddress(int32_t& rowStride) override;
    void UnlockBits() override;
    /// From the DIB header; a device bitmap without DIB answers its size and depth 0.
    void GetSize(int16_t& width, int16_t& height, int16_t& depth) override;
    /// Red 2, green 1, blue 0 and 3 (the alpha position, also the bytes of a 24-bit pixel).
    void GetPixelLayout(int16_t& red, int16_t& green, int16_t& blue, int16_t& pixelBytes) override;
    /// `SetTracksBackColor`: sets or clears flag bit 2; answers the previous setting.
    bool SetLocked(bool tracks) override;
    void SetFlags(int16_t flags) override;
    /// `MakeDeviceBitmap`.
    void Select() override;
    /// Copies the source rectangle (columns from its left edge, rows by its height from the top)
    /// to the port's destination rectangle. Modes: 0 and 5 copy (5 dithers on destinations of
    /// 8 bits or fewer), 1 OR, 2 AND, 3 0xB8074A, 4 NOT XOR, 6 raises 35526, others blackness.
    void CopyToPort(KPort& port, const Rect16& source, const Rect16& destination, int16_t mode) override;

    // The operations under their own names ---------------------------------------------------

    /// Frees the map and prepares it for drawing the described image into the port: on a raster
    /// display strip mode with a strip buffer (24 bits above 8-bit screens, palette indices
    /// otherwise); on any other device a DIB of the image's depth and colours (the printer path).
    void PrepareForPort(const KImageDescription& description, KPort& port);
    void SetSourcePixels(const KSourcePixels& source) { fSource = source; }
    /// Turns strip mode off; answers whether it was on.
    bool ClearSourcePixels();
    /// A device bitmap in a memory context against the screen, without dithering.
    void MakeDeviceBitmap();
    /// Makes the memory context (and device bitmap) from the DIB against `reference`; nothing
    /// without a DIB or when one exists. With flag bit 1 a "DIB" driver context over the DIB
    /// itself (35526 above 8 bits or when it cannot be made).
    void MakeMemoryContext(HDC reference, bool dither);
    /// Turns a device bitmap back into a DIB (reads its bits unless flag bit 0 or 1 kept the
    /// DIB); -1 when rows are missing.
    void EnsureDIB();
    /// Releases the DIB, the memory context and the device bitmap.
    void Free();
    /// A palette-index DIB (from `GetStripBuffer`; the caller releases it) of a 24-bit or 8-bit
    /// DIB mapped to the screen palette; null for other depths or without a DIB.
    void* ConvertToPaletteIndices(bool dither);
    /// The default colours of the DIB's depth: 1 bit white and black, 8 bits the default 8-bit
    /// table, others zero.
    void SetDefaultColors();

    // Fields -------------------------------------------------------------------------------------

    /// The DIB's header and colour table, and its bits (bottom row first); null without DIB.
    const BITMAPINFO* GetBitmapInfo() const { return static_cast<const BITMAPINFO*>(fDIB); }
    const uint8_t* GetBits() const { return fBits; }
    int32_t GetRowBytes() const;
    /// The memory context (null when none) and the device bitmap in it.
    HDC GetMemoryContext() const { return fMemoryContext; }
    HBITMAP GetDeviceBitmap() const { return fDeviceBitmap; }
    uint16_t GetFlags() const { return fFlags; }
    bool IsStripMode() const { return fStripMode; }

private:
    BITMAPINFOHEADER* Header() const { return static_cast<BITMAPINFOHEADER*>(fDIB); }
    RGBQUAD* ColorTable() const;
    int32_t ColorCount() const;
    /// Makes a DIB block for the header's size and depth; `strip` takes it from the strip buffer.
    void MakeDIB(int16_t depth, int16_t width, int16_t height, bool paletteIndices, bool strip);
    void MakeDeviceBitmapOnly(int16_t depth, int16_t width, int16_t height);
    void ReleaseDIB();
    /// Puts the previous bitmap back, deletes the memory context and the device bitmap.
    void DeleteMemoryContext();

    /// The destination of a copy: its context and depth, dithering and the raster operation.
    struct DrawTarget {
        HDC dc;
        int depth;
        bool dither;
        DWORD rop;
    };
    // Strip mode: 1:1, enlarged by 2^level in strips, reduced by averaging.
    void DrawUnscaled(const DrawTarget& target, const Rect16& source, const Rect16& destination);
    void DrawScaled(const DrawTarget& target, const Rect16& source, const Rect16& destination);
    void DrawReduced(const DrawTarget& target, const Rect16& source, const Rect16& destination);
    /// Step 7 of copying: the source pixels into the DIB at 1:1 for a printer.
    void CopySourceIntoDIB();

    void* fDIB = nullptr;       ///< header, colour table and bits
    uint8_t* fBits = nullptr;   ///< inside fDIB
    int32_t fHeaderSize = 0;
    int64_t fBitsSize = 0;
    size_t fDIBBlockSize = 0;   ///< the bytes the block holds
    COLORREF fLastBackColor = 0xFFFFFF;
    HBITMAP fDeviceBitmap = nullptr;
    HDC fMemoryContext = nullptr;
    int16_t fWidth = 0;
    int16_t fHeight = 0;
    HGDIOBJ fPreviousBitmap = nullptr;
    uint16_t fFlags = 0;
    bool fStripMode = false;
    KSourcePixels fSource;
};

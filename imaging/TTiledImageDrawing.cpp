// imaging/TTiledImageDrawing.cpp - drawing tiled images into ports through their pixel map.
#include "imaging/TTiledImageDrawing.h"

#include "foundation/BandRegion.h"
#include "foundation/CoThreads.h"
#include "foundation/Memory.h"
#include "foundation/Threads.h"
#include "framework/KPixMap.h"
#include "framework/KPort.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTile.h"
#include "imaging/TTiledImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

uint32_t* MakeGreyColorTable() {
    // A 1024-byte block: a pool block, kept for the program's life.
    auto* table = static_cast<uint32_t*>(AllocBlock(256 * sizeof(uint32_t)));
    for (uint32_t i = 0; i < 256; ++i) table[i] = i << 16 | i << 8 | i;
    return table;
}

/// The power of two nearest the ratio `big` / `small` (16.16, rounded), as an exponent 1..6.
int32_t ScaleExponent(int32_t big, int32_t small, int32_t bigOther, int32_t smallOther) {
    const auto rounded = [](int32_t a, int32_t b) {
        const int64_t ratio = (int64_t{a} << 16) / b;
        return (ratio + 0x8000) >> 16;
    };
    const int64_t r = std::max(rounded(big, small), rounded(bigOther, smallOther));
    int32_t k = 1;
    for (int64_t limit = 2; k < 6 && r > limit; limit <<= 1) ++k;
    return k;
}

int32_t Scaled(int32_t c, int32_t k) {
    return k >= 0 ? c << k : c >> -k;
}

// NOTE: the pixel map reads indexed pixels of 8 bits, colour pixels of 32 bits and 1-bit pixels
// as black (set) and white (clear) only; other depths draw nothing, or garbage. The tile rows of
// 2- and 4-bit images, and of 1-bit images whose table is not white and black, are handed over as
// one index byte a pixel, those of 16-bit (5-5-5) images as 32-bit colours.

/// Whether the whole pixels of `image` go to the pixel map converted.
bool IsConvertedForDrawing(const TTiledImage& image) {
    const int16_t depth = image.GetDepth();
    if (depth == 1) {
        const uint32_t* table = image.GetColorTable();
        return !table || image.GetColorCount() < 2 || (table[0] & 0xFFFFFF) != 0xFFFFFF ||
               (table[1] & 0xFFFFFF) != 0;
    }
    return depth == 2 || depth == 4 || depth == 16;
}

/// The depth the converted pixels have.
int16_t DrawnDepth(int16_t depth) {
    return depth == 16 ? 32 : 8;
}

/// The bytes of a converted row of `width` pixels, padded to 32 bits.
int32_t DrawnRowBytes(int32_t width, int16_t depth) {
    return depth == 16 ? width * 4 : (width + 3) & ~3;
}

uint8_t Widen5(uint32_t c) {
    return static_cast<uint8_t>(c << 3 | c >> 2);
}

/// Converts `count` rows of `width` pixels of `depth` bits (rows `rowBytes` apart) for the pixel
/// map: 1, 2 and 4 bits (the first pixel in the high bits of a byte) into index bytes, 16-bit
/// 5-5-5 words into blue, green, red, 0 bytes.
void ConvertRowsForDrawing(const uint8_t* rows, int32_t rowBytes, int32_t width, int32_t count, int16_t depth,
                           uint8_t* out, int32_t outRowBytes) {
    for (int32_t y = 0; y < count; ++y) {
        const uint8_t* in = rows + int64_t{y} * rowBytes;
        uint8_t* to = out + int64_t{y} * outRowBytes;
        if (depth == 16) {
            for (int32_t x = 0; x < width; ++x) {
                uint16_t v;
                std::memcpy(&v, in + 2 * x, sizeof v);
                to[4 * x] = Widen5(v & 31u);
                to[4 * x + 1] = Widen5(v >> 5 & 31u);
                to[4 * x + 2] = Widen5(v >> 10 & 31u);
                to[4 * x + 3] = 0;
            }
            continue;
        }
        const int32_t mask = (1 << depth) - 1;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t bit = x * depth;
            to[x] = static_cast<uint8_t>(in[bit >> 3] >> (8 - (bit & 7) - depth) & mask);
        }
    }
}

} // namespace

const uint32_t* GreyColorTable() {
    // Render workers draw progress too: the initialisation of a local static is thread-safe.
    static const uint32_t* const table = MakeGreyColorTable();
    return table;
}

// TImageDrawLock ------------------------------------------------------------------------------------

TImageDrawLock::TImageDrawLock(TTiledImage& image, KPixMap& pixMap, const KSourcePixels& record,
                               int32_t colorCount, KPort& port, int32_t /*mode*/)
    : fImage(image), fPixMap(pixMap) {
    EnterCritical(image.fDrawSection);
    // Cooperative threads share the OS thread, so the section lets a second drawer in: the flag
    // keeps it waiting until the first has given the pixel map back.
    try {
        while (image.fDrawing) CoYield(0);
        KImageDescription description;
        description.width = record.width;
        description.height = record.height;
        description.depth = record.depth;
        description.colors = record.colors;
        description.colorCount = static_cast<int16_t>(colorCount);
        fPixMap.AllocateForDevice(reinterpret_cast<intptr_t>(&description), reinterpret_cast<intptr_t>(&port));
    } catch (...) {
        LeaveCritical(image.fDrawSection);
        throw;
    }
    image.fDrawing = 1;
    fHeld = true;
}

void TImageDrawLock::End() {
    if (!fHeld) return;
    fHeld = false;
    fImage.fDrawing = 0;
    fPixMap.Reset(0, 0, 0);
    LeaveCritical(fImage.fDrawSection);
}

// TTiledImage ---------------------------------------------------------------------------------------

int32_t TTiledImage::DescribeTilePixels(KSourcePixels& record, int16_t channel) const {
    record = KSourcePixels{};
    record.width = static_cast<int16_t>(GetTileWidth());
    record.height = static_cast<int16_t>(GetTileHeight());
    record.rowBytes = static_cast<uint16_t>(GetRowBytes());
    record.pixelStep = 1;
    if (IsConvertedForDrawing(*this)) {
        record.depth = DrawnDepth(GetDepth());
        record.bitsPerPixel = static_cast<uint16_t>(record.depth);
        record.rowBytes = static_cast<uint16_t>(DrawnRowBytes(GetTileWidth(), GetDepth()));
        if (record.depth == 32) return 0;
        record.colors = reinterpret_cast<const uint8_t*>(GetColorTable());
        return GetColorCount();
    }
    if (GetDepth() < 32) {
        record.depth = GetDepth();
        record.bitsPerPixel = static_cast<uint16_t>(GetDepth());
        record.colors = reinterpret_cast<const uint8_t*>(GetColorTable());
        return GetColorCount();
    }
    if (channel == 0) {
        record.depth = 32;
        record.bitsPerPixel = 32;
        return 0;
    }
    record.depth = 8;
    record.colors = reinterpret_cast<const uint8_t*>(GreyColorTable());
    if (channel <= 3) {
        record.bitsPerPixel = 32;
        record.pixelStep = 4;
    } else {
        record.bitsPerPixel = 8;
        record.rowBytes = static_cast<uint16_t>(GetRowBytes() / 4);
    }
    return 256;
}

void TTiledImage::Draw(KPort& port, const Rect32& source, const Rect16& destination, int32_t flags, bool yield) {
    TTileDrawOptions options;
    options.mode = flags;
    options.region = nullptr;
    options.yield = yield ? 1 : 0;
    options.changedOnly = 0;
    options.clearChanged = 1;
    options.drawBackground = (flags & kDrawNoBackground) == 0 && HasBackgroundPainter();
    options.drawOverlay = (flags & kDrawNoOverlay) == 0 && HasOverlayPainter();
    options.erase = 1;
    options.painterOption = 0;
    options.channel = 0;
    DrawTiles(port, source, destination, options);
}

void TTiledImage::DrawTiles(KPort& port, const Rect32& src, const Rect16& dst, const TTileDrawOptions& options) {
    if (src.IsEmpty() || dst.left >= dst.right || dst.top >= dst.bottom) return;

    // The scale: a power of two, only when both sides shrink or both grow.
    const int32_t sw = src.right - src.left, sh = src.bottom - src.top;
    const int32_t dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int32_t k = 0;
    if (dw < sw && dh < sh)
        k = -ScaleExponent(sw, dw, sh, dh);
    else if (dw > sw && dh > sh)
        k = ScaleExponent(dw, sw, dh, sh);
    const int32_t offsetH = dst.left - Scaled(src.left, k), offsetV = dst.top - Scaled(src.top, k);

    auto* palette = dynamic_cast<TPaletteImage*>(this);
    const Rect16 savedClip = palette ? palette->GetClipRect() : Rect16{};

    if (options.drawBackground) {
        if (options.erase) port.FillRectRGB(dst, 0xFFFF, 0xFFFF, 0xFFFF);
        DrawBackground(dst, port, options.painterOption);
    }

    KPixMap* pixMap = GetPixMap();
    if (!pixMap || !palette) return;
    KSourcePixels record;
    const int32_t colorCount = DescribeTilePixels(record, options.channel);
    {
        TImageDrawLock lock(*this, *pixMap, record, colorCount, port, options.mode);
        struct ClipRestorer {
            TPaletteImage& image;
            Rect16 clip;
            ~ClipRestorer() { image.SetClipRect(clip); }
        } restorer{*palette, savedClip};
        const RGBColor fill = palette->GetFillColor();

        TTileIterator tiles(*this);
        tiles.InitForRect(*this, src);
        for (TTile* tile = tiles.GetTile(); tile; tile = tiles.Next()) {
            palette->SetClipToTile(tiles.Column(), tiles.Row());
            const Rect32 clip = Rect32::FromRect16(palette->GetClipRect());
            Rect32 part = src.Intersect(clip);
            if (part.IsEmpty()) continue;
            if (options.wholeTileRows) part.left = clip.left, part.right = clip.right;

            const Rect32 dstPart32{Scaled(part.top, k) + offsetV, Scaled(part.left, k) + offsetH,
                                   Scaled(part.bottom, k) + offsetV, Scaled(part.right, k) + offsetH};
            const Rect16 dstPart = dstPart32.ToRect16();
            if (options.region && options.region->TestRect(dstPart) == 0) continue;
            const uint16_t flags = tile->GetFlags();
            if (options.changedOnly && ((flags & TTile::kChanged) == 0 || (flags & TTile::kLocked) != 0))
                continue;

            if (flags & (TTile::kResident | TTile::kInScratch)) {
                tile->Draw(port, part.MovedBack({clip.top, clip.left}), dstPart, options.mode, options.region,
                           options.channel);
            } else if (!options.drawBackground && options.erase) {
                port.FillRectRGB(dstPart, fill.red, fill.green, fill.blue);
            }
            if (options.clearChanged) tile->SetChanged(false);
            if (options.yield) CoYieldBackground(15);
        }
    }

    if (options.drawOverlay) DrawOverlay(dst, 1, 0, port, options.painterOption);
}

// TTile -----------------------------------------------------------------------------------------------

void TTile::Draw(KPort& port, const Rect32& part, const Rect16& destination, int32_t mode, const BandRegion*,
                 int16_t channel) {
    TTiledImage& image = *GetImage();
    KPixMap* pixMap = image.GetPixMap();
    if (!pixMap) return;
    PrepareForReading();
    TTileLock lock(*this);
    KSourcePixels record;
    image.DescribeTilePixels(record, channel);
    const int32_t partHeight = part.bottom - part.top;
    record.height = static_cast<int16_t>(partHeight);
    const uint8_t* page = GetData();
    const int64_t top = part.top;
    std::vector<uint8_t> converted; // the part's rows as the pixel map reads them, when needed
    if (IsConvertedForDrawing(image)) {
        converted.resize(size_t(record.rowBytes) * size_t(partHeight));
        ConvertRowsForDrawing(page + top * image.GetRowBytes(), image.GetRowBytes(), record.width, partHeight,
                              image.GetDepth(), converted.data(), record.rowBytes);
        record.pixels = converted.data();
    } else if (channel == 0 || image.GetDepth() < 32) {
        record.pixels = page + top * image.GetRowBytes();
    } else if (channel <= 3) {
        int16_t offsets[16];
        image.GetChannelLayout(offsets);
        record.pixels = page + offsets[channel - 1] + top * image.GetRowBytes();
    } else {
        record.pixels = page + int64_t{channel} * image.GetPlaneBytes() + top * (image.GetRowBytes() / 4);
    }
    pixMap->SetFontInfo(reinterpret_cast<intptr_t>(&record), 0, 0);
    const Rect16 source{0, static_cast<int16_t>(part.left), static_cast<int16_t>(partHeight),
                        static_cast<int16_t>(part.right)};
    port.DrawPixMap(*pixMap, source, destination, static_cast<int16_t>(mode));
}

// imaging/TPaletteImage.cpp - colour tables, fill colour and allocation of palette images.
#include "imaging/TPaletteImage.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "imaging/TTileStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Allocates palette images and translates between colours and pixel values. Allocation lays out
// the tiles, then FinishAllocate settles the clip, pixel map and colour table, and last the fill
// colour is turned into a pixel through that table. Whether a table exists decides how colours
// translate: with one, pixels are indexes and colours go to the nearest entry; without one, they
// are direct colour fields. The system tables come through a reader installed for the whole
// program, which must be in place before an image of 8 bits or less is first allocated.
SystemColorTableReader gColorTableReader = nullptr;

} // namespace

void SetSystemColorTableReader(SystemColorTableReader reader) {
    gColorTableReader = reader;
}

int32_t ReadResourceColorTable(int16_t id, RGBColor* colors, int32_t capacity) {
    RGBColor16* entries = nullptr;
    int16_t count = 0;
    TFailureFrame frame;
    try {
        ReadColorTable(id, entries, count);
        frame.Remove();
    } catch (const TFailure&) {
        // The failure may come after the block was made, so it is released on this path too.
        FreeBlock(entries);
        return 0;
    }
    // A negative count becomes 0 and a larger one is cut to the caller's array; `capacity` itself
    // must not be negative.
    const int32_t copied = std::clamp<int32_t>(count, 0, capacity);
    for (int32_t i = 0; i < copied; ++i) colors[i] = {entries[i].red, entries[i].green, entries[i].blue};
    FreeBlock(entries);
    return copied;
}

TPaletteImage::~TPaletteImage() {
    delete fPixMap;
    FreeBlock(fColorTable);
}

void TPaletteImage::SetPixMap(KPixMap* pixMap) {
    // Setting the map already held must not delete it.
    if (pixMap == fPixMap) return;
    delete fPixMap;
    fPixMap = pixMap;
}

void TPaletteImage::DrawBackground(const Rect16& destination, KPort& port, int32_t) {
    if (fBackgroundPainter) fBackgroundPainter->DrawBehind(destination, port);
}

void TPaletteImage::DrawOverlay(const Rect16& destination, int16_t a, int16_t b, KPort& port, int32_t) {
    if (fOverlayPainter) fOverlayPainter->DrawOver(destination, a, b, port);
}

void TPaletteImage::Allocate(TTileStore* store, int32_t width, int32_t height, RGBColor fill, int16_t depth,
                             int16_t channels) {
    // A private store is made to the old size: a new layout gets a new one.
    TTileStore* use = GetStore() && !OwnsStore() ? GetStore() : store;
    // A shared store the image already sits on wins over the `store` argument.
    LayOutTiles(use, width, height, 0, depth, channels);
    FinishAllocate(width, height);
    // Must follow FinishAllocate: the fill pixel is looked up in the colour table made there.
    SetFillValue(fill);
}

void TPaletteImage::AllocateWithTiles(TTileStore* store, int32_t width, int32_t height, int32_t tileWidth,
                                      int32_t tileHeight, RGBColor fill, int16_t depth, int16_t channels) {
    Setup(store, width, height, tileWidth, tileHeight, 0, depth, channels);
    FinishAllocate(width, height);
    SetFillValue(fill);
}

void TPaletteImage::AllocateInOneBlock(TTileStore* store, int32_t width, int32_t height, RGBColor fill,
                                       int16_t depth, int16_t channels) {
    // The flag is set before the layout and the block is made after it; Clone keeps the same
    // order.
    SetSingleBlockFlag(true);
    Allocate(store, width, height, fill, depth, channels);
    MakeSingleBlock({0, 0, height, width});
}

void TPaletteImage::FinishAllocate(int32_t width, int32_t height) {
    // The clip has 16-bit edges, so an image 40000 wide gets a right edge of 32767.
    fClip = {0, 0, static_cast<int16_t>(std::min(height, 32767)),
             static_cast<int16_t>(std::min(width, 32767))};
    if (!fPixMap) fPixMap = NewPixMap();
    // Dropping the table here is what switches PixelToColor and ColorToPixel to direct colour
    // fields.
    if (GetDepth() > 8 || GetChannelCount() > 1) {
        FreeBlock(fColorTable);
        fColorTable = nullptr;
        fColorCount = 0;
    } else if (!fColorTable) {
        // Reached when no table exists yet; a table from an earlier allocation is kept.
        RGBColor colors[256];
        // The depth doubles as the resource id. With no reader installed the count is 0 and the
        // allocation fails with -5.
        int32_t count = gColorTableReader ? gColorTableReader(GetDepth(), colors, 256) : 0;
        if (count <= 0) return Failure(-5);
        // Guards the array against a reader that answers more than it was allowed to copy.
        count = std::min(count, 256);
        ResizeColorTable(static_cast<int16_t>(count));
        for (int32_t i = 0; i < count; ++i) SetColor(i, colors[i]);
    }
    fDpiH = fDpiV = 0;
}

TPaletteImage* TPaletteImage::Clone(TTileStore* store) {
    auto* copy = new TPaletteImage;
    TFailureFrame frame;
    try {
        // A private store or a single block is this image's alone (it goes with the image, and its
        // one page holds this image's pixels): the copy gets one of its own, of the same size.
        TTileStore* shared = store ? store : OwnsStore() ? nullptr : GetStore();
        if (shared) {
            // The tile size is passed on explicitly, so both images divide their pixels alike.
            copy->AllocateWithTiles(shared, GetWidth(), GetHeight(), GetTileWidth(), GetTileHeight(),
                                    fFillColor, GetDepth(), GetChannelCount());
        } else if (IsSingleBlock()) {
            // The block need not start at 0, 0: its rectangle is rebuilt from the origin plus one
            // tile, the tile being the whole block.
            const Point32 origin = GetOrigin();
            copy->SetSingleBlockFlag(true); // as AllocateInOneBlock, over this image's block
            copy->Allocate(nullptr, GetWidth(), GetHeight(), fFillColor, GetDepth(), GetChannelCount());
            copy->MakeSingleBlock(
                {origin.v, origin.h, origin.v + GetTileHeight(), origin.h + GetTileWidth()});
        } else {
            copy->Allocate(nullptr, GetWidth(), GetHeight(), fFillColor, GetDepth(), GetChannelCount());
        }
        copy->CopyTilesFrom(*this);
        frame.Remove();
    } catch (const TFailure& failure) { // no half-made copy
        // The half-built copy goes first, then the same failure number and message are raised
        // again for the caller.
        delete copy;
        Failure(failure.Number(), failure.Message());
        return nullptr;
    }
    return copy;
}

void TPaletteImage::GetChannelLayout(int16_t offsets[16]) const {
    TTiledImage::GetChannelLayout(offsets);
}

void TPaletteImage::CopyAttributes(const TTiledImage& source) {
    TTiledImage::CopyAttributes(source);
    auto* palette = dynamic_cast<const TPaletteImage*>(&source);
    // Copying from itself is excluded because SetColorTable frees the old table before it reads
    // the entries.
    if (palette && palette != this && GetDepth() <= 8 && palette->fColorTable)
        SetColorTable(palette->fColorTable, palette->fColorCount);
}

void TPaletteImage::ResizeColorTable(int16_t count) {
    // Pointer and count are cleared before the new allocation, so a failure there leaves no
    // pointer to freed memory. A count of 0 or less leaves the image without a table.
    FreeBlock(fColorTable);
    fColorTable = nullptr;
    fColorCount = 0;
    if (count <= 0) return;
    fColorTable = static_cast<uint32_t*>(NewZeroedBlock(static_cast<size_t>(count), 4));
    fColorCount = count;
}

void TPaletteImage::SetColorTable(const uint32_t* entries, int16_t count) {
    // The old table is freed here, so `entries` must not point into it.
    ResizeColorTable(count);
    if (fColorTable) std::memcpy(fColorTable, entries, static_cast<size_t>(count) * 4);
}

void TPaletteImage::SetColor(int32_t index, RGBColor color) {
    FailIfNull(fColorTable);
    if (!fColorTable || index < 0 || index >= fColorCount) return Failure(-1);
    // Red 0x1234, green 0xABCD and blue 0xFFFF are stored as 0x0012ABFF; the low bytes are lost.
    fColorTable[index] =
        (uint32_t{color.red} >> 8) << 16 | (uint32_t{color.green} >> 8) << 8 | uint32_t{color.blue} >> 8;
}

RGBColor TPaletteImage::GetColorEntry(int32_t index) const {
    FailIfNull(fColorTable);
    // An index outside the table reads as black, whereas SetColor raises -1 for it.
    if (!fColorTable || index < 0 || index >= fColorCount) return {};
    uint32_t entry = fColorTable[index];
    return {static_cast<uint16_t>((entry >> 16 & 0xFF) << 8), static_cast<uint16_t>((entry >> 8 & 0xFF) << 8),
            static_cast<uint16_t>((entry & 0xFF) << 8)};
}

RGBColor TPaletteImage::PixelToColor(uint32_t pixel) const {
    // Just the low byte counts as the index.
    if (fColorTable) return GetColorEntry(static_cast<int32_t>(pixel & 0xFF));
    if (GetDepth() == 16) {
        // Repeats the five bits down the component, so 31 becomes 0xFFFE and 0 stays 0.
        auto widen = [](uint32_t c) { return static_cast<uint16_t>(c << 11 | c << 6 | c << 1); };
        // The 5-5-5 pixel sits in the upper half of the word: red from bit 26, green from 21, blue
        // from 16. ColorToPixel builds the same layout.
        return {widen(pixel >> 26 & 31), widen(pixel >> 21 & 31), widen(pixel >> 16 & 31)};
    }
    // Multiplying by 257 repeats the byte: 0x12 becomes 0x1212 and 0xFF becomes 0xFFFF.
    return {static_cast<uint16_t>((pixel >> 16 & 0xFF) * 257),
            static_cast<uint16_t>((pixel >> 8 & 0xFF) * 257), static_cast<uint16_t>((pixel & 0xFF) * 257)};
}

uint32_t TPaletteImage::ColorToPixel(RGBColor color) const {
    if (!fColorTable) {
        if (GetDepth() == 16)
            return (uint32_t{color.red} >> 11) << 26 | (uint32_t{color.green} >> 11) << 21 |
                   (uint32_t{color.blue} >> 11) << 16;
        return (uint32_t{color.red} >> 8) << 16 | (uint32_t{color.green} >> 8) << 8 |
               uint32_t{color.blue} >> 8;
    }
    uint32_t best = 0;
    int32_t bestDistance = 0xFFFF;
    for (int32_t i = 0; i < fColorCount; ++i) {
        RGBColor entry = PixelToColor(static_cast<uint32_t>(i));
        // The distance is the largest difference of the three components, not their sum. Full
        // white 0xFFFF is 0x00FF away from a white entry, which reads as 0xFF00.
        int32_t distance = std::max({std::abs(entry.red - color.red), std::abs(entry.green - color.green),
                                     std::abs(entry.blue - color.blue)});
        if (distance == 0) return static_cast<uint32_t>(i);
        // The strict comparison keeps the earlier of two equally near entries.
        if (distance < bestDistance) bestDistance = distance, best = static_cast<uint32_t>(i);
    }
    return best;
}

void TPaletteImage::SetFillValue(RGBColor color) {
    fFillColor = color;
    // Worked out against the table as it is now; changing the table later does not recompute the
    // fill pixel. The colour is kept as asked, even when the table has just a near match.
    SetFillPixelValue(ColorToPixel(color));
}

void TPaletteImage::SetDPI(float horizontal, float vertical) {
    fDpiH = horizontal;
    fDpiV = vertical;
}

void TPaletteImage::GetDPI(float& horizontal, float& vertical) const {
    horizontal = fDpiH;
    vertical = fDpiV;
}

void TPaletteImage::SetClipToTile(int32_t column, int32_t row) {
    Point32 origin = GetOrigin();
    int32_t tw = GetTileWidth(), th = GetTileHeight();
    // Edges run top, left, bottom, right. With origin 0, 0 and tiles 256 wide and 128 high, column
    // 2, row 1 gives 128, 512, 256, 768. The rectangle is not cut to the image, so a tile at the
    // edge may reach past it.
    fClip = Rect32{origin.v + row * th, origin.h + column * tw, origin.v + (row + 1) * th,
                   origin.h + (column + 1) * tw}
                .ToRect16();
}

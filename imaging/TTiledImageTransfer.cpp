// imaging/TTiledImageTransfer.cpp - rectangle transfers between tiled images and pixel buffers,
// and scaled copies between images.
#include "foundation/Memory.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTile.h"
#include "imaging/TTiledImage.h"

#include <algorithm>

// Walks the tiles that meet `rect` and has each one deliver its own part, so the buffer's first
// pixel stands for the top left corner of `rect`.
void TTiledImage::ReadRect(const Rect32& rect, const TPixelBufferDesc& desc, const ChannelRange& range) {
    const uint32_t* table = GetColorTable();
    // Table indices become 4-byte colours only for a buffer that can hold them; one with a single
    // 8-bit component gets the indices through `CopyOut`. `range` plays no part in the expanding
    // branch.
    bool expand =
        table && (desc.bitsPerComponent == 32 || (desc.bitsPerComponent == 8 && desc.components > 1));
    TTileRectIterator it(*this, rect);
    for (TTile* tile = it.First(); tile; tile = it.Next()) {
        Rect32 part = it.GetTilePart();
        // `part` counts from the tile's corner, `rect` from the image's: with a tile at h = 256,
        // part.left = 0 and rect.left = 200, the part starts at buffer column 56.
        Point32 corner = it.GetTileOrigin();
        // Where the part's first pixel goes in the buffer (buffer pixel coordinates).
        Point32 at{corner.v + part.top - rect.top, corner.h + part.left - rect.left};
        if (expand)
            tile->ExpandIndexed(desc.data + int64_t{at.v} * desc.rowBytes + int64_t{at.h} * 4, desc.rowBytes,
                                part, table, GetColorCount());
        else
            tile->CopyOut(part, desc, range, at);
    }
}

// The same walk as `ReadRect` in the other direction, but without a colour table step: expanded
// colours are not turned back into indices here.
void TTiledImage::WriteRect(const Rect32& rect, const TPixelBufferDesc& desc, const ChannelRange& range) {
    TTileRectIterator it(*this, rect);
    for (TTile* tile = it.First(); tile; tile = it.Next()) {
        Rect32 part = it.GetTilePart();
        Point32 corner = it.GetTileOrigin();
        Point32 at{corner.v + part.top - rect.top, corner.h + part.left - rect.left};
        tile->CopyIn(part, desc, range, at);
    }
}

namespace {

// A block of the program's allocator for the span of a scope.
class TScratchBlock {
public:
    explicit TScratchBlock(size_t bytes) : fData(static_cast<uint8_t*>(AllocBlock(bytes))) {}
    ~TScratchBlock() { FreeBlock(fData); }
    // A copy would free the same block a second time.
    TScratchBlock(const TScratchBlock&) = delete;
    TScratchBlock& operator=(const TScratchBlock&) = delete;
    uint8_t* Data() const { return fData; }

private:
    uint8_t* fData;
};

} // namespace

void TTiledImage::CopyScaled(TTiledImage& source, TTiledImage& destination, const Rect32& sourceRect,
                             const Rect32& destinationRect) {
    int32_t sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    int32_t dw = destinationRect.right - destinationRect.left,
            dh = destinationRect.bottom - destinationRect.top;
    // Also keeps the divisions by `dw` and `dh` below from meeting zero.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    if (sw == dw && sh == dh) {
        // 1. Equal sizes: through a buffer of one destination tile, tile by tile.
        TScratchBlock buffer(static_cast<size_t>(destination.GetTileHeight()) * destination.GetRowBytes());
        // The buffer takes the destination's pixel layout, so `ReadRect` does any expanding of an
        // indexed source and `WriteRect` can store the result as it is.
        TPixelBufferDesc desc;
        desc.kind = TPixelBufferDesc::kBuffer;
        desc.data = buffer.Data();
        desc.components = destination.GetComponents();
        desc.bitsPerComponent = destination.GetBitsPerComponent();
        desc.rowBytes = destination.GetRowBytes();
        desc.planeBytes = destination.GetPlaneBytes();
        destination.GetChannelLayout(desc.channelOffsets);
        ChannelRange range{0, 0, desc.components};
        TTileRectIterator it(destination, destinationRect);
        for (TTile* tile = it.First(); tile; tile = it.Next()) {
            // From tile to image coordinates. Both transfers place a rectangle's first pixel at
            // the buffer's start, so a partial tile fits too.
            Rect32 part = it.GetTilePart().Moved(it.GetTileOrigin());
            Rect32 from =
                part.Moved({sourceRect.top - destinationRect.top, sourceRect.left - destinationRect.left});
            source.ReadRect(from, desc, range);
            destination.WriteRect(part, desc, range);
        }
        return;
    }
    // 2. Different sizes (32-bit pixels): each destination pixel averages four source pixels.
    int32_t hs = (sw << 8) / dw, vs = (sh << 8) / dh;
    TPixelAccessor to(destination), from(source);
    auto read = [&](int32_t x, int32_t y) {
        from.MoveToForReading(sourceRect.left + x, sourceRect.top + y);
        return from.GetPixel32();
    };
    for (int32_t i = 0; i < dh; ++i) {
        int32_t sy = (i * vs) >> 8;
        to.MoveTo(destinationRect.left, destinationRect.top + i);
        for (int32_t j = 0; j < dw; ++j) {
            int32_t sx = (j * hs) >> 8;
            // The samples lie half a step apart, in whole pixels. With hs = 768, column 2 reads
            // source columns 6 and 7; when enlarging, hs >> 9 is 0 and the samples coincide along
            // that axis.
            uint32_t p[4] = {read(sx, sy), read(sx + (hs >> 9), sy), read(sx, sy + (vs >> 9)),
                             read(sx + (hs >> 9), sy + (vs >> 9))};
            uint32_t red = 0, green = 0, blue = 0;
            for (uint32_t q : p) red += q >> 16 & 0xFF, green += q >> 8 & 0xFF, blue += q & 0xFF;
            // The averages round down, and the top byte is written as 0 whatever the source held
            // there.
            to.SetPixel32((red / 4) << 16 | (green / 4) << 8 | blue / 4);
            to.NextColumn();
        }
    }
}

// imaging/TPixelAccessor.cpp - the pixel cursor and the channel copier.
#include "imaging/TPixelAccessor.h"

#include "imaging/TTile.h"
#include "imaging/TTiledImage.h"

#include <cstring>

// Channel copier ----------------------------------------------------------------------------------

namespace {

// Copies channels between pixel buffers of different layouts and moves a cursor over the pixels of
// a tiled image. For a copy, Walk turns a description, a channel and an origin into a start and
// steps, and the pair of sample widths then selects the loop for the rows. For the cursor, Move
// finds the tile and byte offset; steps adjust these in place and go back to Move at a tile or
// image edge. Pixel reads and writes rely on that position, so a move must come first.
enum class Side { Source, Destination };

// Where a channel starts and how it steps, for one side of a copy.
struct ChannelWalk {
    uint8_t* start = nullptr;
    int64_t firstBit = 0;   // bits into `start` (sub-byte elements)
    int32_t inPixel = 0;    // byte offset of the channel inside its pixel
    int64_t rowStep = 0;    // bytes
    int64_t stride = 0;     // bytes from element to element (0 for sub-byte elements)
    int64_t strideBits = 0; // bits from element to element
};

// Bits one sample takes in memory: 1, 2 and 4-bit samples are packed, 5-bit samples (the
// fields of 5-5-5 pixels handed one by one) take a byte each.
int32_t StoredBits(int32_t bits) {
    return bits == 5 ? 8 : bits;
}

// The channel's place in a tile pixel: its byte, or its plane when above 3.
int32_t TileChannel(const TPixelBufferDesc& d, int32_t channel, const int16_t* other) {
    // `other` is the opposite side's offset table: its entry for the channel picks the entry in
    // this side's table. The mask keeps that index within 0 to 15.
    return other ? d.channelOffsets[other[channel] & 15] : channel;
}

// Whether the description is a tile of 16-bit 5-5-5 pixels, whose channels 0, 1 and 2 (red,
// green, blue) are fields of one word rather than bytes of their own.
bool IsFiveFiveFive(const TPixelBufferDesc& d) {
    return d.kind == TPixelBufferDesc::kTile && d.bitsPerComponent == 16 && d.components == 1;
}

// The shift of a 5-5-5 channel's field inside its word; -1 for channels that are no field.
int32_t FieldShift(int32_t tileChannel) {
    // Red, green and blue get shifts 10, 5 and 0.
    return tileChannel >= 0 && tileChannel < 3 ? 10 - 5 * tileChannel : -1;
}

// The byte offset of the channel inside one pixel (planes start their own pixels).
int32_t OffsetInPixel(const TPixelBufferDesc& d, int32_t channel, const int16_t* other) {
    int32_t components = d.components < 1 ? 1 : d.components;
    switch (d.kind) {
    case TPixelBufferDesc::kBuffer:
        // With 3 components of 8 bits, channel 4 is component 1 of its group and lies at byte 1;
        // ChannelOffset adds the plane part.
        return (channel % components) * StoredBits(d.bitsPerComponent) / 8;
    case TPixelBufferDesc::kTile: {
        if (d.bitsPerComponent >= 24) return 0;
        int32_t b = TileChannel(d, channel, other);
        // Channels above 3 have a plane of their own with one sample per pixel, hence place 0.
        return b > 3 ? 0 : b * d.bitsPerComponent / 8;
    }
    default:
        return 0;
    }
}

ChannelWalk Walk(const TPixelBufferDesc& d, int32_t channel, const int16_t* other, PixelPoint origin) {
    ChannelWalk walk;
    int32_t rowStep = 0, pixelStep = 0;
    int32_t offset = ChannelOffset(d, channel, rowStep, pixelStep, other);
    walk.inPixel = OffsetInPixel(d, channel, other);
    walk.start = d.data + offset;
    walk.rowStep = rowStep;
    // ChannelOffset counts the pixel step in samples, so it is scaled here: 4 components of 8 bits
    // give 32 bits, a stride of 4 bytes.
    walk.strideBits = int64_t{pixelStep} * StoredBits(d.bitsPerComponent);
    walk.stride = walk.strideBits / 8;
    // Origins of 0 or less leave the start where it is.
    if (origin.v > 0) walk.start += int64_t{origin.v} * rowStep;
    if (origin.h > 0) {
        // For 1-bit pixels an origin of 13 advances one byte and leaves firstBit at 5.
        int64_t bits = int64_t{origin.h} * walk.strideBits;
        walk.start += bits / 8;
        walk.firstBit = bits % 8;
    }
    return walk;
}

template <class T>
T Load(const uint8_t* p) {
    T value;
    // Copying bytes allows any alignment, which a cast pointer would not.
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
void Store(uint8_t* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// Whether an element of `bytes` at the channel's place stays inside its pixel.
bool Fits(const ChannelWalk& w, int32_t bytes) {
    // Byte 3 of a 4-byte pixel has room for one byte but not for two. Packed pixels narrower than
    // a byte have stride 0, so nothing fits them.
    return w.inPixel + bytes <= w.stride;
}

uint8_t Widen5(uint32_t c) {
    // Refills the low bits from the high ones, so 31 gives 255 and 16 gives 132. The argument must
    // be at most 31.
    return static_cast<uint8_t>(c << 3 | c >> 2);
}

// A 0x00RRGGBB word as a 5-5-5 pixel (the top 5 bits of each byte).
uint32_t NarrowToFiveFiveFive(uint32_t word) {
    // 0x00FF8000 becomes 0x7E00: red 31, green 16, blue 0.
    return (word >> 9 & 0x7C00) | (word >> 6 & 0x03E0) | (word >> 3 & 0x001F);
}

// The pixel of `bits` bits at bit `bit` of `row`, packed from the most significant bit.
uint8_t GetPacked(const uint8_t* row, int64_t bit, int32_t bits) {
    // The sample must lie within one byte. In 0x1B the 2-bit sample at bit 4 is shifted down by 2
    // and masked, giving 2.
    return static_cast<uint8_t>((row[bit >> 3] >> (8 - (bit & 7) - bits)) & ((1 << bits) - 1));
}

void PutPacked(uint8_t* row, int64_t bit, int32_t bits, uint8_t value) {
    int shift = static_cast<int>(8 - (bit & 7) - bits);
    auto mask = static_cast<uint8_t>(((1 << bits) - 1) << shift);
    // Neighbouring samples in the byte are kept, and bits of `value` beyond the sample width are
    // dropped.
    row[bit >> 3] = static_cast<uint8_t>((row[bit >> 3] & ~mask) | ((value << shift) & mask));
}

bool IsPacked(int32_t bits) {
    return bits == 1 || bits == 2 || bits == 4;
}

} // namespace

int32_t ChannelOffset(const TPixelBufferDesc& d, int32_t channel, int32_t& rowStep, int32_t& pixelStep,
                      const int16_t* other) {
    int32_t components = d.components < 1 ? 1 : d.components;
    rowStep = d.rowBytes;
    // Counted in samples, not bytes; Walk does the scaling.
    pixelStep = components;
    switch (d.kind) {
    case TPixelBufferDesc::kBuffer:
        // Components lie interleaved within a group, and each further group of components starts
        // another plane.
        return (channel % components) * StoredBits(d.bitsPerComponent) / 8 +
               (channel / components) * d.planeBytes;
    case TPixelBufferDesc::kTile: {
        if (d.bitsPerComponent >= 24) return 0;
        int32_t b = TileChannel(d, channel, other);
        if (b > 3) {
            // The extra planes hold one sample where the main pixels hold four, so a row of 1024
            // bytes shrinks to 256 and the step to a single sample.
            rowStep = d.rowBytes / 4;
            pixelStep = 1;
            return b * d.planeBytes;
        }
        return b * d.bitsPerComponent / 8;
    }
    default:
        return 0;
    }
}

void CopyBits(uint8_t* destination, int64_t destinationBit, const uint8_t* source, int64_t sourceBit,
              int64_t count) {
    // Bit positions are reduced to a byte pointer and a bit from 0 to 7, counted from the most
    // significant end.
    destination += destinationBit >> 3;
    int dBit = static_cast<int>(destinationBit & 7);
    source += sourceBit >> 3;
    int sBit = static_cast<int>(sourceBit & 7);
    // Whole bytes at once when both sides are byte-aligned.
    if (dBit == 0 && sBit == 0 && count >= 8) {
        std::memmove(destination, source, static_cast<size_t>(count >> 3));
        destination += count >> 3;
        source += count >> 3;
        // The last 1 to 7 bits, if there are any, go through the loop below.
        count &= 7;
    }
    while (count > 0) {
        // Each round stops at the destination's byte boundary, so one masked write is enough.
        int n = static_cast<int>(count < 8 - dBit ? count : 8 - dBit); // bits into this byte
        // Never read a source byte the copy does not reach.
        unsigned window = static_cast<unsigned>(source[0]) << 8 | (sBit + n > 8 ? source[1] : 0u);
        // The two source bytes form a 16-bit window. With sBit 6 and n 4 the shift is 6, which
        // brings the last two bits of one byte and the first two of the next down to the bottom.
        unsigned bits = (window >> (16 - sBit - n)) & ((1u << n) - 1);
        int shift = 8 - dBit - n;
        auto mask = static_cast<uint8_t>(((1u << n) - 1) << shift);
        *destination = static_cast<uint8_t>((*destination & ~mask) | (bits << shift));
        count -= n;
        dBit += n;
        if (dBit == 8) dBit = 0, ++destination;
        sBit += n;
        // sBit is at most 15 here, so the source advances by one byte at most.
        source += sBit >> 3;
        sBit &= 7;
    }
}

void CopyChannels(const TPixelBufferDesc& src, const TPixelBufferDesc& dst, PixelPoint sourceOrigin,
                  PixelPoint destinationOrigin, PixelPoint size, const ChannelRange& range) {
    // Missing data or an empty size copies nothing and raises nothing.
    if (!src.data || !dst.data || size.h <= 0 || size.v <= 0) return;
    int32_t sBits = src.bitsPerComponent, dBits = dst.bitsPerComponent;
    bool from555 = IsFiveFiveFive(src), to555 = IsFiveFiveFive(dst);
    for (int32_t c = 0; c < range.count; ++c) {
        int32_t s = range.firstSource + c, t = range.firstDestination + c;
        // A channel outside 0 to 15 is skipped, and the remaining ones are still copied.
        if (s < 0 || s > 15 || t < 0 || t > 15) continue;
        // Each side is given the other side's offset table, so that TileChannel can match channels
        // stored in different orders.
        ChannelWalk in = Walk(src, s, dst.channelOffsets, sourceOrigin);
        ChannelWalk out = Walk(dst, t, src.channelOffsets, destinationOrigin);
        // The fields of 5-5-5 pixels live in the pixel's word, whichever channel they are.
        int32_t fromShift = from555 ? FieldShift(TileChannel(src, s, dst.channelOffsets)) : -1;
        int32_t toShift = to555 ? FieldShift(TileChannel(dst, t, src.channelOffsets)) : -1;
        // Starts again at channel 0 with no table, which puts the pointer on the pixel's word; the
        // shift found above then selects the field.
        if (from555) in = Walk(src, 0, nullptr, sourceOrigin);
        if (to555) out = Walk(dst, 0, nullptr, destinationOrigin);
        const uint8_t* sp = in.start;
        uint8_t* dp = out.start;
        int32_t w = size.h;
        // A `break` in a branch below leaves this row loop and goes on to the next channel. Its
        // conditions do not depend on the row, so it happens on the first row, before anything is
        // written for the channel. The order of the branches matters: the special 5-5-5 cases must
        // be tested before the general 16-bit ones.
        for (int32_t y = 0; y < size.v; ++y, sp += in.rowStep, dp += out.rowStep) {
            if (sBits == dBits && IsPacked(sBits)) {
                // Sub-byte pixels, exact at any bit position.
                if (in.strideBits == sBits && out.strideBits == dBits)
                    CopyBits(dp, out.firstBit, sp, in.firstBit, int64_t{w} * sBits);
                else
                    for (int32_t x = 0; x < w; ++x)
                        CopyBits(dp, out.firstBit + x * out.strideBits, sp, in.firstBit + x * in.strideBits,
                                 sBits);
            } else if (IsPacked(sBits) && dBits == 8) {
                // Sub-byte pixels into bytes holding their value.
                if (!Fits(out, 1)) break;
                for (int32_t x = 0; x < w; ++x)
                    dp[x * out.stride] = GetPacked(sp, in.firstBit + x * in.strideBits, sBits);
            } else if (sBits == 8 && IsPacked(dBits)) {
                // Bytes into sub-byte pixels: the value's low bits.
                if (!Fits(in, 1)) break;
                for (int32_t x = 0; x < w; ++x)
                    PutPacked(dp, out.firstBit + x * out.strideBits, dBits, sp[x * in.stride]);
            } else if (sBits == 8 && dBits == 8) {
                if (!Fits(in, 1) || !Fits(out, 1)) break;
                if (in.stride == 1 && out.stride == 1)
                    std::memcpy(dp, sp, static_cast<size_t>(w));
                else
                    for (int32_t x = 0; x < w; ++x) dp[x * out.stride] = sp[x * in.stride];
            } else if (sBits == 8 && to555 && src.components == 4) {
                // Whole 0x00RRGGBB words into 5-5-5 pixels, once per pixel.
                if (c > 0 || in.stride < 4) break;
                // Steps back from the channel's byte to the start of the pixel, as the whole word
                // is read.
                const uint8_t* pixel = sp - in.inPixel;
                for (int32_t x = 0; x < w; ++x) {
                    uint8_t* word = dp + x * out.stride;
                    // The top bit belongs to none of the colour fields, so the destination's own
                    // is kept.
                    uint32_t kept = Load<uint16_t>(word) & 0x8000u;
                    Store(word, static_cast<uint16_t>(
                                    kept | NarrowToFiveFiveFive(Load<uint32_t>(pixel + x * in.stride))));
                }
            } else if ((sBits == 8 || sBits == 5) && to555) {
                // Samples into one field of 5-5-5 pixels: 8-bit samples keep their top 5 bits.
                if (toShift < 0 || !Fits(in, 1)) break;
                // Samples of 5 bits already have the width of the field and lose nothing.
                int32_t drop = sBits == 8 ? 3 : 0;
                // For green the shift is 5 and the mask 0x03E0; a sample of 0xFF then sets all of
                // that field and leaves the other two alone.
                auto mask = static_cast<uint16_t>(31u << toShift);
                for (int32_t x = 0; x < w; ++x) {
                    uint8_t* word = dp + x * out.stride;
                    uint32_t field = (uint32_t{sp[x * in.stride]} >> drop & 31u) << toShift;
                    Store(word, static_cast<uint16_t>((Load<uint16_t>(word) & ~mask) | field));
                }
            } else if (sBits == 8 && dBits == 16) {
                if (!Fits(out, 2)) break;
                // A 16-bit pixel held in two 8-bit components; a single byte becomes the low byte.
                if (Fits(in, 2))
                    for (int32_t x = 0; x < w; ++x)
                        Store(dp + x * out.stride, Load<uint16_t>(sp + x * in.stride));
                else if (Fits(in, 1))
                    for (int32_t x = 0; x < w; ++x) Store<uint16_t>(dp + x * out.stride, sp[x * in.stride]);
            } else if (sBits == 16 && dBits == 8 && dst.components == 4 && src.components == 1) {
                // 5-5-5 into whole 0x00RRGGBB words, once per pixel.
                if (c > 0 || !Fits(in, 2) || out.stride < 4) break;
                // The first pass writes complete words, so the pointer goes back to the start of
                // the pixel.
                uint8_t* pixel = dp - out.inPixel;
                for (int32_t x = 0; x < w; ++x) {
                    uint32_t v = Load<uint16_t>(sp + x * in.stride);
                    // 0x7E00 becomes 0x00FF8400: the fields 31, 16 and 0 widen to 0xFF, 0x84 and
                    // 0. The top byte is written as 0.
                    uint32_t word = uint32_t{Widen5(v >> 10 & 31)} << 16 |
                                    uint32_t{Widen5(v >> 5 & 31)} << 8 | Widen5(v & 31);
                    Store(pixel + x * out.stride, word);
                }
            } else if (from555 && (dBits == 8 || dBits == 5)) {
                // One field of 5-5-5 pixels into samples: widened to 8 bits, or as it stands.
                if (fromShift < 0 || !Fits(out, 1)) break;
                for (int32_t x = 0; x < w; ++x) {
                    uint32_t field = Load<uint16_t>(sp + x * in.stride) >> fromShift & 31u;
                    dp[x * out.stride] = dBits == 8 ? Widen5(field) : static_cast<uint8_t>(field);
                }
            } else if (sBits == 16 && dBits == 8) {
                // The loop keeps the low byte of each 16-bit sample.
                if (!Fits(in, 2) || !Fits(out, 1)) break;
                for (int32_t x = 0; x < w; ++x)
                    dp[x * out.stride] = static_cast<uint8_t>(Load<uint16_t>(sp + x * in.stride));
            } else if (sBits == 16 && dBits == 16) {
                if (!Fits(in, 2) || !Fits(out, 2)) break;
                // All three fields share the word, so just the channel at shift 10, red, copies
                // it. A range without that channel leaves these pixels untouched.
                if ((from555 && fromShift != 10) || (to555 && toShift != 10)) break; // one word, once
                if (in.stride == 2 && out.stride == 2)
                    std::memcpy(dp, sp, static_cast<size_t>(w) * 2);
                else
                    for (int32_t x = 0; x < w; ++x)
                        Store(dp + x * out.stride, Load<uint16_t>(sp + x * in.stride));
            } else if (sBits == 24 && dBits == 8 && src.components == 1 && dst.components == 4) {
                // Packed b0 b1 b2 into whole b2 << 16 | b1 << 8 | b0 words, once per pixel.
                if (c > 0 || !Fits(in, 3) || out.stride < 4) break;
                uint8_t* pixel = dp - out.inPixel;
                for (int32_t x = 0; x < w; ++x) {
                    const uint8_t* b = sp + x * in.stride;
                    Store(pixel + x * out.stride, uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0]);
                }
            } else if (sBits == 32 && dBits == 32) {
                if (!Fits(in, 4) || !Fits(out, 4)) break;
                if (in.stride == 4 && out.stride == 4)
                    std::memcpy(dp, sp, static_cast<size_t>(w) * 4);
                else
                    for (int32_t x = 0; x < w; ++x)
                        Store(dp + x * out.stride, Load<uint32_t>(sp + x * in.stride));
            } else {
                break; // no routine for this pair
            }
        }
    }
}

// Pixel accessor ----------------------------------------------------------------------------------

TPixelAccessor::TPixelAccessor(TTiledImage& image) : fImage(&image) {}

void TPixelAccessor::MoveTo(int32_t x, int32_t y) {
    Move(x, y, Access::Writing);
}

void TPixelAccessor::MoveToForReading(int32_t x, int32_t y) {
    Move(x, y, Access::Reading);
}

void TPixelAccessor::Move(int32_t x, int32_t y, Access access) {
    const TTiledImage& image = *fImage;
    // The position is kept even when no tile is found, so later steps can bring the cursor back
    // into the image.
    fX = x, fY = y;
    Point32 origin = image.GetOrigin();
    int32_t tw = image.GetTileWidth(), th = image.GetTileHeight();
    int32_t h = x - origin.h, v = y - origin.v;
    // A null tile marks a position without a pixel: reads then answer the fill value and writes do
    // nothing.
    fTile = nullptr;
    fOffset = 0;
    if (tw <= 0 || th <= 0) return;
    fXInTile = h % tw, fYInTile = v % th;
    // Positions before the tile origin are refused too, because the divisions below need h and v
    // of at least 0.
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight() || h < 0 || v < 0) return;
    if (image.IsSingleBlock() && (h >= tw || v >= th)) return; // outside the block
    fTile = fImage->GetTile(h / tw, v / th);
    if (!fTile) return;
    int32_t bpp = image.GetBitsPerPixel();
    // In a tile with 32-bit pixels and rows of 1024 bytes, column 10 of row 3 gives 40 + 3072 =
    // 3112. Below 8 bits the offset covers the row alone, and the pixel calls find the column from
    // fXInTile.
    fOffset = (bpp < 8 ? 0 : bpp / 8 * fXInTile) + image.GetRowBytes() * fYInTile;
    if (access == Access::Writing)
        fTile->PrepareForWriting();
    else
        fTile->PrepareForReading();
}

void TPixelAccessor::StepColumn(int32_t by, Access access) {
    int32_t bpp = fImage->GetBitsPerPixel();
    fX += by;
    // `by` must be 1 or -1, since the column in the tile changes by exactly one. Going forward the
    // edge is tested after the step, going back before it, when the column was still 0.
    bool edge = by > 0 ? ++fXInTile >= fImage->GetTileWidth() : fXInTile-- == 0;
    if (bpp >= 8) fOffset += by * (bpp / 8);
    // Move works everything out again from fX and fY, which also corrects the offset adjusted
    // above. Without a tile it runs on each step, so the cursor recovers on entering the image.
    // Inside a tile no prepare call is made, and `access` has no effect there.
    if (edge || !fTile || fX < 0 || fX >= fImage->GetWidth()) Move(fX, fY, access);
}

void TPixelAccessor::StepRow(int32_t by, Access access) {
    fY += by;
    bool edge = by > 0 ? ++fYInTile >= fImage->GetTileHeight() : fYInTile-- == 0;
    // Needs no depth test, unlike the column step, because a row takes whole bytes at any depth.
    fOffset += by * fImage->GetRowBytes();
    if (edge || !fTile || fY < 0 || fY >= fImage->GetHeight()) Move(fX, fY, access);
}

void TPixelAccessor::NextColumn() {
    StepColumn(1, Access::Writing);
}
void TPixelAccessor::PreviousColumn() {
    StepColumn(-1, Access::Writing);
}
void TPixelAccessor::NextRow() {
    StepRow(1, Access::Writing);
}
void TPixelAccessor::PreviousRow() {
    StepRow(-1, Access::Writing);
}
void TPixelAccessor::NextColumnForReading() {
    StepColumn(1, Access::Reading);
}
void TPixelAccessor::PreviousColumnForReading() {
    StepColumn(-1, Access::Reading);
}
void TPixelAccessor::NextRowForReading() {
    StepRow(1, Access::Reading);
}
void TPixelAccessor::PreviousRowForReading() {
    StepRow(-1, Access::Reading);
}

bool TPixelAccessor::HasPixels() const {
    // A tile that is neither in memory nor in scratch has no stored pixels, and the callers answer
    // the fill value instead.
    if (!fTile || (!fTile->Has(TTile::kResident) && !fTile->Has(TTile::kInScratch))) return false;
    // Paged out since the move (another load in the same store): bring it back.
    if (!fTile->Has(TTile::kResident)) fTile->PrepareForReading();
    return true;
}

void TPixelAccessor::GetPixel(void* pixel) const {
    // The fill pixel takes the place of a missing one, outside the image as well.
    if (!HasPixels()) return fImage->GetFillPixel(pixel);
    // The data is asked for after HasPixels, which may just have loaded the tile.
    const uint8_t* at = fTile->GetData() + fOffset;
    int32_t depth = fImage->GetDepth();
    int32_t x = fXInTile;
    auto* out = static_cast<uint8_t*>(pixel);
    // Four bytes are written here, so the caller's buffer must have room for them.
    if (fImage->GetChannelCount() > 1 || depth > 16) {
        std::memcpy(pixel, at, 4);
        return;
    }
    // Pixels below 8 bits come back in the top bits of the byte, the form SetPixel expects.
    switch (depth) {
    // For x = 10 this takes byte 1 shifted left by 2.
    case 1:
        *out = static_cast<uint8_t>((at[x / 8] << (x % 8)) & 0x80);
        break;
    case 2:
        *out = static_cast<uint8_t>((at[x / 4] << (x % 4) * 2) & 0xC0);
        break;
    // An odd x takes the low half of the byte and moves it to the top.
    case 4:
        *out = static_cast<uint8_t>((at[x / 2] << (x % 2) * 4) & 0xF0);
        break;
    case 8:
        *out = *at;
        break;
    default:
        std::memcpy(pixel, at, 2);
    }
}

int TPixelAccessor::GetBit() const {
    uint8_t pixel[4] = {};
    GetPixel(pixel);
    // A 1-bit pixel sits in the top bit, so the result is 0 or 1.
    return pixel[0] >> 7;
}

uint8_t TPixelAccessor::GetPixel8() const {
    // Four zeroed bytes hold the widest pixel GetPixel writes and give defined values when it
    // writes fewer.
    uint8_t pixel[4] = {};
    GetPixel(pixel);
    return pixel[0];
}

uint16_t TPixelAccessor::GetPixel16() const {
    uint8_t pixel[4] = {};
    GetPixel(pixel);
    uint16_t value;
    std::memcpy(&value, pixel, 2);
    return value;
}

uint32_t TPixelAccessor::GetPixel32() const {
    uint8_t pixel[4] = {};
    GetPixel(pixel);
    uint32_t value;
    // Copied in memory order, so the value follows the byte order of the machine; SetPixel32
    // writes it back the same way.
    std::memcpy(&value, pixel, 4);
    return value;
}

void TPixelAccessor::SetPixel(const void* pixel) {
    // Writes at a position without a tile are dropped silently.
    if (!fTile) return;
    if (!fTile->Has(TTile::kResident)) fTile->PrepareForWriting(); // paged out since the move
    uint8_t* at = fTile->GetData() + fOffset;
    int32_t depth = fImage->GetDepth();
    int32_t x = fXInTile;
    // Pixels of 8 bits or less are taken from this first byte, packed ones from its top bits.
    auto value = *static_cast<const uint8_t*>(pixel);
    if (fImage->GetChannelCount() > 1 || depth > 16) {
        std::memcpy(at, pixel, 4);
        return;
    }
    switch (depth) {
    case 1: {
        // For x = 10 the bit is 0x20 in byte 1.
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
        at[x / 8] = static_cast<uint8_t>(value & 0x80 ? at[x / 8] | bit : at[x / 8] & ~bit);
        break;
    }
    case 2: {
        int shift = (x % 4) * 2;
        // For x = 5 the shift is 2, so bits 0x30 of byte 1 are replaced and the other three pixels
        // stay.
        at[x / 4] = static_cast<uint8_t>((at[x / 4] & ~(0xC0 >> shift)) | (value & 0xC0) >> shift);
        break;
    }
    case 4: {
        int shift = (x % 2) * 4;
        at[x / 2] = static_cast<uint8_t>((at[x / 2] & ~(0xF0 >> shift)) | (value & 0xF0) >> shift);
        break;
    }
    case 8:
        *at = value;
        break;
    default:
        std::memcpy(at, pixel, 2);
    }
}

void TPixelAccessor::SetPixel32(uint32_t value) {
    if (!fTile) return;
    if (!fTile->Has(TTile::kResident)) fTile->PrepareForWriting();
    // Four bytes are written whatever the depth, so the image must have 4-byte pixels.
    std::memcpy(fTile->GetData() + fOffset, &value, 4);
}

void TPixelAccessor::SetExtraChannel(uint8_t value, int32_t k) {
    // `k` counts from channel 4: an image of 5 channels takes k = 0 and ignores k = 1.
    if (k < 0 || fImage->GetChannelCount() <= k + 4 || !fTile) return;
    if (!fTile->Has(TTile::kResident)) fTile->PrepareForWriting();
    // Dividing by 4 turns an offset among 4-byte pixels into one in a plane of single bytes: 3112
    // becomes 778, which is column 10 of row 3 at 256 bytes a row. The 64-bit product keeps large
    // planes from overflowing.
    fTile->GetData()[int64_t{k + 4} * fImage->GetPlaneBytes() + fOffset / 4] = value;
}

uint8_t TPixelAccessor::GetExtraChannel(int32_t k) const {
    if (k < 0 || fImage->GetChannelCount() <= k + 4) return 0;
    // A tile without stored pixels answers the low byte of the fill word, while a channel the
    // image lacks reads as 0.
    if (!HasPixels()) return static_cast<uint8_t>(fImage->GetFillWord());
    return fTile->GetData()[int64_t{k + 4} * fImage->GetPlaneBytes() + fOffset / 4];
}

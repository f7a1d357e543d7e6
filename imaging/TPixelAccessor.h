// imaging/TPixelAccessor.h - pixel access across tile edges, pixel-buffer descriptions and the
// table-driven channel copier under rectangle transfers.
//
// Pixel values: depths 1, 2 and 4 as one byte holding the pixel in its top bits; 8 as a byte;
// 16 as a 16-bit 5-5-5 word; 24, 32 and multi-channel images as a 32-bit word 0xAARRGGBB.
#pragma once

#include <cstdint>

class TTile;
class TTiledImage;

/// A caller's (or a tile's) pixel buffer.
struct TPixelBufferDesc {
    /// Layout kinds.
    enum : int16_t {
        kBuffer = 2, ///< channels in planes of `components` interleaved channels
        kTile = 3,   ///< a tile's own layout; channel offsets above 3 are one-byte planes
    };
    uint8_t* data = nullptr;
    int16_t bitsPerComponent = 8; ///< 1, 2 and 4 packed; 5 one sample per byte; 8, 16, 24, 32
    int16_t components = 1;
    int32_t rowBytes = 0;
    int32_t planeBytes = 0;
    int16_t channelOffsets[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    int16_t kind = kBuffer;
};

/// Which channels a transfer copies.
struct ChannelRange {
    int16_t firstSource = 0;
    int16_t firstDestination = 0;
    int16_t count = 1;
};

/// The byte offset of channel `channel` inside a pixel of `desc`, with the steps (in elements)
/// from row to row and pixel to pixel. `other` is the other side's channel offsets, or null.
int32_t ChannelOffset(const TPixelBufferDesc& desc, int32_t channel, int32_t& rowStep, int32_t& pixelStep,
                      const int16_t* other);

/// A pixel position or size: horizontal, vertical.
struct PixelPoint {
    int32_t h = 0, v = 0;
};
/// Copies `size` (h = width, v = height) pixels of each channel of `range` from `source` at
/// `sourceOrigin` to `destination` at `destinationOrigin` (pixels, h and v). Element pairs:
/// 8/8, 8/16, 16/8, 16/16, 24/8 (packed into 4 components), 32/32, and 1/1, 2/2, 4/4 bit-exact
/// at any pixel position; others copy nothing. With the pixels of a 16-bit tile (5-5-5, red in
/// bits 10-14), channels 0, 1 and 2 are the red, green and blue fields: an 8-bit sample is a
/// field widened (c << 3 | c >> 2) or narrowed (its top 5 bits), a 5-bit sample (one per byte)
/// the field itself, and 4 components of 8 bits the whole 0x00RRGGBB word of each pixel. 1, 2 and
/// 4-bit pixels and 8-bit samples: the sample holds the pixel's value (its index), and a pixel
/// takes the sample's low bits.
void CopyChannels(const TPixelBufferDesc& source, const TPixelBufferDesc& destination,
                  PixelPoint sourceOrigin, PixelPoint destinationOrigin, PixelPoint size,
                  const ChannelRange& range);

/// Copies `count` bits from `source` at bit `sourceBit` to `destination` at bit
/// `destinationBit`, bits counted from the most significant of each byte; the destination's
/// other bits are kept.
void CopyBits(uint8_t* destination, int64_t destinationBit, const uint8_t* source, int64_t sourceBit,
              int64_t count);

/// A cursor over an image's pixels. A move loads its tile (for reading or for writing) but does
/// not lock it; steps inside a tile only adjust counters and the offset.
class TPixelAccessor {
public:
    explicit TPixelAccessor(TTiledImage& image);
    ~TPixelAccessor() = default;
    TPixelAccessor(const TPixelAccessor&) = delete;
    TPixelAccessor& operator=(const TPixelAccessor&) = delete;

    /// Moves to (x, y) in image coordinates; outside the image there is no tile.
    void MoveTo(int32_t x, int32_t y);
    void MoveToForReading(int32_t x, int32_t y);

    void NextColumn();
    void PreviousColumn();
    void NextRow();
    void PreviousRow();
    void NextColumnForReading();
    void PreviousColumnForReading();
    void NextRowForReading();
    void PreviousRowForReading();

    /// Writes the pixel form (1, 2 or 4 bytes by depth); the fill pixel where there is no data.
    void GetPixel(void* pixel) const;
    /// The 1-bit pixel as 0 or 1.
    int GetBit() const;
    uint8_t GetPixel8() const;
    uint16_t GetPixel16() const;
    uint32_t GetPixel32() const;
    /// Writes the pixel (same form as `GetPixel`); nothing without a tile. Images of 24 bits and
    /// more take the 32-bit word.
    void SetPixel(const void* pixel);
    /// The 32-bit word at the pixel's offset.
    void SetPixel32(uint32_t value);
    /// Channel k + 4 of a multi-channel image (one byte per pixel in plane k + 4).
    void SetExtraChannel(uint8_t value, int32_t k);
    uint8_t GetExtraChannel(int32_t k) const;

    int32_t X() const { return fX; }
    int32_t Y() const { return fY; }
    TTile* GetTile() const { return fTile; }
    int32_t GetOffset() const { return fOffset; }

private:
    enum class Access { Reading, Writing };
    void Move(int32_t x, int32_t y, Access access);
    void StepColumn(int32_t by, Access access);
    void StepRow(int32_t by, Access access);
    bool HasPixels() const;

    int32_t fX = 0, fY = 0;
    int32_t fXInTile = 0, fYInTile = 0;
    TTile* fTile = nullptr;
    int32_t fOffset = 0;
    TTiledImage* fImage;
};

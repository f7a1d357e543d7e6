// imaging/TPaletteImage.h - the image class nearly every part uses: a tiled image with a colour
// table for depths up to 8, a fill colour, a resolution and a clip rectangle.
//
// The system colour tables ('clut' 1, 2, 4 and 8) come from the resource file through a reader
// that the resource layer installs (`SetSystemColorTableReader`); tests install their own.
#pragma once

#include "foundation/Rect16.h"
#include "imaging/TTiledImage.h"

#include <cstdint>

/// Three 16-bit components, 0xFFFF full.
struct RGBColor {
    uint16_t red = 0, green = 0, blue = 0;
    friend constexpr bool operator==(const RGBColor&, const RGBColor&) = default;
};

/// Reads colour table resource 'clut' `id` into at most `capacity` colours; answers the count
/// (0 when the table is missing).
using SystemColorTableReader = int32_t (*)(int16_t id, RGBColor* colors, int32_t capacity);
/// Installs the reader (null: none).
void SetSystemColorTableReader(SystemColorTableReader reader);
/// The program's reader: 'clut' `id` of the current resource chain; 0 when the resource is
/// missing or malformed. At most `capacity` colours are copied.
int32_t ReadResourceColorTable(int16_t id, RGBColor* colors, int32_t capacity);

/// Draws behind an image: its first operation behind a whole drawing (destination rectangle,
/// port). Attached by other parts; not owned by the image.
class BackgroundPainter {
public:
    virtual ~BackgroundPainter() = default;
    virtual void DrawBehind(const Rect16& destination, KPort& port) = 0;
};

/// Draws over an image after a drawing (destination rectangle, 1, 0, port). Not owned.
class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    virtual void DrawOver(const Rect16& destination, int16_t a, int16_t b, KPort& port) = 0;
};

class TPaletteImage : public TTiledImage {
public:
    TPaletteImage() = default;
    ~TPaletteImage() override;

    /// Lays the image out on its current store, else on `store` (null: a private store), then
    /// finishes the allocation and sets the fill colour.
    void Allocate(TTileStore* store, int32_t width, int32_t height, RGBColor fill, int16_t depth,
                  int16_t channels = 1);
    /// As `Allocate` with exactly that tile size.
    virtual void AllocateWithTiles(TTileStore* store, int32_t width, int32_t height, int32_t tileWidth,
                                   int32_t tileHeight, RGBColor fill, int16_t depth, int16_t channels = 1);
    /// One tile in one global block (callers pass no store).
    void AllocateInOneBlock(TTileStore* store, int32_t width, int32_t height, RGBColor fill, int16_t depth,
                            int16_t channels = 1);
    /// Clip rectangle, the system colour table for depths up to 8 (-5 when it cannot be read),
    /// resolution 0.
    void FinishAllocate(int32_t width, int32_t height);
    /// A copy with the same geometry and pixels on `store`, else on this image's store when it
    /// shares one; the copy of an image with a private store or a single block gets a store or
    /// block of its own. The caller owns the copy.
    virtual TPaletteImage* Clone(TTileStore* store);
    /// Does nothing here; derived image classes use it.
    virtual void SetOption(int32_t, int32_t) {}

    void GetChannelLayout(int16_t offsets[16]) const override;
    /// The painters' first operations, when one is attached.
    void DrawBackground(const Rect16& destination, KPort& port, int32_t painterOption) override;
    void DrawOverlay(const Rect16& destination, int16_t a, int16_t b, KPort& port, int32_t painterOption) override;
    /// The pixel map made at allocation (none without a platform).
    KPixMap* GetPixMap() override { return fPixMap; }
    bool HasBackgroundPainter() const override { return fBackgroundPainter != nullptr; }
    bool HasOverlayPainter() const override { return fOverlayPainter != nullptr; }
    /// Attaches a painter (null: none); the caller keeps it alive while attached.
    void SetBackgroundPainter(BackgroundPainter* painter) { fBackgroundPainter = painter; }
    void SetOverlayPainter(OverlayPainter* painter) { fOverlayPainter = painter; }
    /// Replaces the pixel map (owned from here on; the old one is deleted).
    void SetPixMap(KPixMap* pixMap);
    const uint32_t* GetColorTable() const override { return fColorTable; }
    int16_t GetColorCount() const override { return fColorCount; }
    void CopyAttributes(const TTiledImage& source) override;

    /// A zeroed table of `count` entries.
    void ResizeColorTable(int16_t count);
    /// Resize, then copy `count` entries 0x00RRGGBB.
    void SetColorTable(const uint32_t* entries, int16_t count);
    /// Entry = the high bytes of the components. -5 without a table.
    void SetColor(int32_t index, RGBColor color);
    /// Each component 0xRR00 from the entry. -5 without a table.
    RGBColor GetColorEntry(int32_t index) const;
    RGBColor GetColor(int32_t index) const { return GetColorEntry(index); }

    /// The colour of a pixel value (through the table, or from the 5-5-5 or 8-8-8 fields).
    RGBColor PixelToColor(uint32_t pixel) const;
    /// The pixel value of a colour: the nearest table entry (earlier on ties), or the fields.
    uint32_t ColorToPixel(RGBColor color) const;
    /// Stores the fill colour and the fill word of its pixel.
    void SetFillValue(RGBColor color);
    RGBColor GetFillColor() const { return fFillColor; }

    void SetDPI(float horizontal, float vertical);
    void GetDPI(float& horizontal, float& vertical) const;
    Rect16 GetClipRect() const { return fClip; }
    void SetClipRect(const Rect16& clip) { fClip = clip; }
    /// The clip becomes the tile at (column, row).
    void SetClipToTile(int32_t column, int32_t row);

private:
    KPixMap* fPixMap = nullptr;
    BackgroundPainter* fBackgroundPainter = nullptr;
    OverlayPainter* fOverlayPainter = nullptr;
    Rect16 fClip;
    float fDpiH = 0, fDpiV = 0;
    RGBColor fFillColor;
    uint32_t* fColorTable = nullptr;
    int16_t fColorCount = 0;
    uint8_t fCooperative = 1;
};

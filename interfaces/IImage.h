// interfaces/IImage.h: the interfaces of images offered to extension components: `IImageData`
// (palette images: colour table, files, a pixel cursor), `IImage` (any tiled image),
// `ITileEnumerator` (the tiles that meet a rectangle) and `IPixelAccessor` (a pixel cursor of
// its own).
//
// Header-only, so that extension modules include it without linking the program.
//
// Images are cut into tiles. An extension gets tile pointers from a tile enumerator and only
// hands them back: a pointer that is not a tile of the image answers E_INVALIDARG (null where
// an address is answered). A tile written through its data is locked around the writing
// (LockTile, GetTileDataForWriting, ..., UnlockTile). Rectangles are `Rect16` (top, left,
// bottom, right; bottom and right exclusive) in image pixels. Colours are handed in and out as
// 32-bit values 0x00RRGGBB. Pixels: depths 1, 2 and 4 as one byte holding the pixel in its top
// bits, 8 as a byte, 16 as a 16-bit 5-5-5 word, 24 and 32 as a 32-bit word 0xAARRGGBB.
//
// Counts are interlocked; a count that would fall below 0 raises -1. The last Release of an
// `IImageData`, or of an `IImage` that stands alone, deletes the image with its interfaces and
// the enumerators' hold on it: enumerators that outlive their image enumerate nothing.
//
// Threads: tiles, tile enumerators and pixel accessors may be used from several threads at once,
// one thread per enumerator and per accessor. The pixel cursor of `IImageData` (positions 16 to
// 22 and 25, 26) and of `IImage` (positions 15 to 23) is the image's only one: a thread that
// writes pixels beside others makes its own `IPixelAccessor` or writes through the tiles.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class IImage;
class IPixelAccessor;
class ITileEnumerator;
class TTile;
struct Rect16;

/// E_NOTIMPL's place in the image interfaces' reserved positions.
constexpr HRESULT kImageNotImplemented = 120;
/// `ITileEnumerator::Next` with a count other than 1.
constexpr HRESULT kTileCountNotSupported = 87;
/// `ITileEnumerator::Next` and `Skip` past the last tile.
constexpr HRESULT kNoMoreTiles = 1;
/// `IImageData::WriteFile` for a file type that no format plug-in writes.
constexpr HRESULT kNoWritingPlugIn = 1;

/// A palette image: a tiled image with a colour table for depths up to 8. QueryInterface:
/// `IID_NativeObject` (the image), `IUnknown` and `IImageData` (this object), `IImage` (the
/// image's `IImage`, which counts through this object).
class IImageData : public IUnknown {
public:
    /// 3: lays the image out as one tile of `width` x `height` pixels of `depth` bits and
    /// `channels` channels, every pixel `fill` (all earlier pixels are gone).
    virtual HRESULT Allocate(int32_t width, int32_t height, int32_t depth, int32_t channels,
                             uint32_t fill) = 0;
    /// 4: the size, the depth in bits per pixel, the number of channels and the fill colour.
    virtual HRESULT GetInfo(int32_t* width, int32_t* height, int32_t* depth, int32_t* channels,
                            uint32_t* fill) = 0;
    /// 5: the size of a tile, the bytes of a tile row (whole 32-bit words) and the bits a pixel
    /// takes in a tile (24-bit images take 32).
    virtual HRESULT GetTileInfo(int32_t* tileWidth, int32_t* tileHeight, int32_t* rowBytes,
                                int32_t* bitsPerPixel) = 0;
    /// 6: a new enumerator (count 1) over the tiles that meet `rectangle`; null when memory runs
    /// out.
    virtual ITileEnumerator* NewTileEnumerator(const Rect16* rectangle) = 0;
    /// 7: one more lock on the tile (at most 100; -1 beyond).
    virtual HRESULT LockTile(TTile* tile) = 0;
    /// 8: one lock less (-1 when not locked).
    virtual HRESULT UnlockTile(TTile* tile) = 0;
    /// 9: loads the tile, marks it changed and answers its pixel data (rows of `rowBytes`).
    virtual void* GetTileDataForWriting(TTile* tile) = 0;
    /// 10: the tile's rectangle in the image, when `rectangle` is not null.
    virtual HRESULT GetTileRect(TTile* tile, Rect16* rectangle) = 0;
    /// 11: `Allocate` with one channel and black; the image made for pixels in one block lays
    /// them out in one block of memory.
    virtual HRESULT AllocateSimple(int32_t width, int32_t height, int32_t depth) = 0;
    /// 12
    virtual int16_t GetDepth() = 0;
    /// 13: `kImageNotImplemented`.
    virtual HRESULT Reserved13(void* a, void* b, void* c) = 0;
    /// 14: the fill colour becomes `*fill`.
    virtual HRESULT SetFillColor(const uint32_t* fill) = 0;
    /// 15: every pixel becomes the fill colour again.
    virtual HRESULT DiscardTiles() = 0;
    /// 16: the image's cursor moves to pixel (x, y); outside the image it writes nothing and reads
    /// the fill.
    virtual HRESULT MoveTo(int16_t x, int16_t y) = 0;
    /// 17
    virtual HRESULT NextColumn() = 0;
    /// 18
    virtual HRESULT PreviousColumn() = 0;
    /// 19
    virtual HRESULT NextRow() = 0;
    /// 20
    virtual HRESULT PreviousRow() = 0;
    /// 21: writes the pixel at the cursor.
    virtual HRESULT SetPixel(const void* pixel) = 0;
    /// 22: reads it (the fill where the image holds no pixels).
    virtual HRESULT GetPixel(void* pixel) = 0;
    /// 23: writes the image to the file at `path` through the first format plug-in whose file
    /// type is `fileType` (the first three letters of its extension, upper case, in the high
    /// bytes: 'PNG' 0x504E4700). 0 when written; `kNoWritingPlugIn` when no format plug-in
    /// writes that type. The old file is replaced only once the whole file is written.
    virtual HRESULT WriteFile(const char* path, uint32_t fileType) = 0;
    /// 24: reads the image from the file at `path` through the format plug-in of its extension; 0
    /// when read. Raises -43 for a missing file and 1102 when no format plug-in reads it.
    /// `rename` is not used by palette images.
    virtual HRESULT ReadFile(const char* path, uint8_t rename) = 0;
    /// 25: the 32-bit word at the cursor.
    virtual uint32_t GetPixel32() = 0;
    /// 26
    virtual HRESULT SetPixel32(uint32_t pixel) = 0;
    /// 27: the colour table becomes `count` entries (0 to 32767) 0x00RRGGBB.
    virtual HRESULT SetColorTable(const uint32_t* entries, int32_t count) = 0;
    /// 28: with a null `entries`, `*count` receives the table's size. Otherwise, when `*count`
    /// holds the table, `*count` becomes its size; when it does not, the answer is
    /// TYPE_E_BUFFERTOOSMALL. Then `*count` entries are copied.
    virtual HRESULT GetColorTable(uint32_t* entries, int16_t* count) = 0;

protected:
    ~IImageData() = default;
};

/// Any tiled image. QueryInterface: `IID_NativeObject` (the image), `IUnknown` and `IImage`
/// (this object), `IImageData` (the palette image's data object; E_NOINTERFACE for an image that
/// stands alone).
class IImage : public IUnknown {
public:
    /// 3: lays the image out as one tile of `width` x `height` pixels of `depth` bits, every
    /// pixel the fill word `fill`, with `channels` channels (all earlier pixels are gone).
    virtual HRESULT LayOutTiles(int32_t width, int32_t height, int32_t depth, uint32_t fill,
                                int32_t channels) = 0;
    /// 4: as `IImageData::GetInfo`, with the fill as a pixel of the image's depth (1 byte for
    /// depths up to 8, 2 for 16, else 4) written to `fillPixel`.
    virtual HRESULT GetInfo(int32_t* width, int32_t* height, int32_t* depth, int32_t* channels,
                            void* fillPixel) = 0;
    /// 5: as `IImageData::GetTileInfo`.
    virtual HRESULT GetTileInfo(int32_t* tileWidth, int32_t* tileHeight, int32_t* rowBytes,
                                int32_t* bitsPerPixel) = 0;
    /// 6
    virtual ITileEnumerator* NewTileEnumerator(const Rect16* rectangle) = 0;
    /// 7
    virtual HRESULT LockTile(TTile* tile) = 0;
    /// 8
    virtual HRESULT UnlockTile(TTile* tile) = 0;
    /// 9
    virtual void* GetTileDataForWriting(TTile* tile) = 0;
    /// 10
    virtual HRESULT GetTileRect(TTile* tile, Rect16* rectangle) = 0;
    /// 11
    virtual int16_t GetDepth() = 0;
    /// 12: `kImageNotImplemented`.
    virtual HRESULT Reserved12(void* a) = 0;
    /// 13
    virtual HRESULT DiscardTiles() = 0;
    /// 14: a new pixel cursor of its own over the image (count 1); null when memory runs out.
    virtual IPixelAccessor* NewPixelAccessor() = 0;
    /// 15: the image's cursor, as `IImageData` positions 16 to 22 and 25, 26.
    virtual HRESULT MoveTo(int16_t x, int16_t y) = 0;
    /// 16
    virtual HRESULT NextColumn() = 0;
    /// 17
    virtual HRESULT PreviousColumn() = 0;
    /// 18
    virtual HRESULT NextRow() = 0;
    /// 19
    virtual HRESULT PreviousRow() = 0;
    /// 20
    virtual HRESULT SetPixel(const void* pixel) = 0;
    /// 21
    virtual HRESULT GetPixel(void* pixel) = 0;
    /// 22
    virtual uint32_t GetPixel32() = 0;
    /// 23
    virtual HRESULT SetPixel32(uint32_t pixel) = 0;

protected:
    ~IImage() = default;
};

/// The tiles that meet a rectangle, row by row. QueryInterface: `IUnknown` and
/// `ITileEnumerator`.
class ITileEnumerator : public IUnknown {
public:
    /// 3: with `count` 1: the current tile into `*tile` (when `tile` is not null) and 1 into
    /// `*fetched` (when not null), then the next tile becomes current; 0. `kNoMoreTiles` when
    /// there is no current tile; `kTileCountNotSupported` for any other count (nothing fetched).
    virtual HRESULT Next(uint32_t count, TTile** tile, uint32_t* fetched) = 0;
    /// 4: passes over `count` tiles; `kNoMoreTiles` when it runs out of tiles on the way.
    virtual HRESULT Skip(uint32_t count) = 0;
    /// 5: back to the first tile.
    virtual HRESULT Reset() = 0;
    /// 6: E_NOTIMPL; `*copy` becomes null.
    virtual HRESULT Clone(ITileEnumerator** copy) = 0;

protected:
    ~ITileEnumerator() = default;
};

/// A pixel cursor over an image, for one thread. QueryInterface answers `IID_NativeObject` (the
/// cursor) and `IPixelAccessor` only, not `IUnknown`. The last Release deletes the cursor.
class IPixelAccessor : public IUnknown {
public:
    /// 3: moves to pixel (x, y); outside the image the cursor writes nothing and reads the fill.
    virtual HRESULT MoveTo(int16_t x, int16_t y) = 0;
    /// 4
    virtual HRESULT NextColumn() = 0;
    /// 5
    virtual HRESULT PreviousColumn() = 0;
    /// 6
    virtual HRESULT NextRow() = 0;
    /// 7
    virtual HRESULT PreviousRow() = 0;
    /// 8: depths 1, 2, 4, 8, 16 and 32.
    virtual HRESULT SetPixel(const void* pixel) = 0;
    /// 9: the fill where the image holds no pixels.
    virtual HRESULT GetPixel(void* pixel) = 0;
    /// 10
    virtual uint32_t GetPixel32() = 0;
    /// 11
    virtual HRESULT SetPixel32(uint32_t pixel) = 0;
    /// 12: the byte of extra channel `index` (0: the first channel after the colour channels) at
    /// the cursor, when the image has that channel.
    virtual HRESULT SetExtraChannel(int16_t index, uint8_t value) = 0;
    /// 13: that byte; 0 when the image has no such channel.
    virtual uint8_t GetExtraChannel(int16_t index) = 0;

protected:
    ~IPixelAccessor() = default;
};

// imaging/TTiledImage.h - the pixel buffer of the whole program: a width x height image of one
// depth cut into equal tiles, and the iterators over its tiles.
//
// Three set-ups: tiles laid out to fit a shared store's page size; a private store whose one
// page holds the whole image; or a single block (one tile over a rectangle, no store). An
// open-ended image starts with an empty table that grows to cover every tile asked for.
// Pixels: depths 1, 2, 4 packed from the most significant bit, 8, 16 (5-5-5 RGB), 24 and 32 as
// 32-bit words with red in byte 2; several channels: the first four interleaved in 32-bit
// pixels, each further channel in a plane of one byte per pixel.
#pragma once

#include "foundation/Rect32.h"

#include <cstdint>

class BandRegion;
class KPixMap;
class KPort;
class TCriticalSection;
class TDynamicArray;
class TImageDrawLock;
class TPixelAccessor;
class TString;
class TTile;
class TTileStore;
struct TPixelBufferDesc;
struct ChannelRange;
struct TTileDrawOptions;
struct KSourcePixels;
struct Rect16;

class TTiledImage {
public:
    static constexpr int16_t kEmptyBound = 0x7fff;

    /// An empty image: no table, one channel; usable after a layout.
    TTiledImage();
    /// Destroys the tiles (returning their buffers), leaves the store and deletes an owned one.
    virtual ~TTiledImage();
    TTiledImage(const TTiledImage&) = delete;
    TTiledImage& operator=(const TTiledImage&) = delete;

    // Virtual operations ------------------------------------------------------------------------

    /// The byte offsets of channels 0..15 inside a pixel.
    virtual void GetChannelLayout(int16_t offsets[16]) const;
    /// Called before every layout; derived images may change the depth.
    virtual void AdjustDepth(int16_t& depth);
    /// 72 dpi each, 16.16 fixed point.
    virtual void GetResolution(int32_t& horizontal, int32_t& vertical) const;
    /// None here.
    virtual const uint32_t* GetColorTable() const { return nullptr; }
    virtual int16_t GetColorCount() const { return 0; }
    /// The tile at (column, row); open-ended images grow their table to reach it.
    virtual TTile* GetTile(int32_t column, int32_t row);
    /// Draws what lies behind the image into the destination rectangle; nothing here.
    virtual void DrawBackground(const Rect16& destination, KPort& port, int32_t painterOption);
    /// Paints the background of a fresh tile (image coordinates); nothing here.
    virtual void PaintTileBackground(const Rect32& tileRect);
    /// Draws over the image in the destination rectangle; nothing here.
    virtual void DrawOverlay(const Rect16& destination, int16_t a, int16_t b, KPort& port, int32_t painterOption);
    /// The offscreen pixel map the image is drawn through; none here (nothing is drawn).
    virtual KPixMap* GetPixMap() { return nullptr; }
    /// Whether a background or an overlay painter is attached; none here.
    virtual bool HasBackgroundPainter() const { return false; }
    virtual bool HasOverlayPainter() const { return false; }
    /// Copies every tile of an image of the same geometry; -1 otherwise.
    virtual void CopyTilesFrom(TTiledImage& source);
    /// Takes the source's tiles, then its attributes.
    virtual void Assign(TTiledImage& source);
    /// Channel names.
    virtual void CopyAttributes(const TTiledImage& source);
    /// New tiles for every position of the index bounds.
    virtual void AllocateTileTable();

    // Layout --------------------------------------------------------------------------------------

    /// Lays out tiles that fit the store's page (the image does not own it); without a store one
    /// tile holds the whole image, in a private store unless the image is a single block.
    void LayOutTiles(TTileStore* store, int32_t width, int32_t height, uint32_t fillWord, int16_t depth,
                     int16_t channels);
    /// Lays out tiles of the given size. -1 for an unsupported depth or a page below one tile.
    void Setup(TTileStore* store, int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight,
               uint32_t fillWord, int16_t depth, int16_t channels);
    /// One tile over `rect` in one global block, no store.
    void MakeSingleBlock(const Rect32& rect);
    /// Switches open-ended tables on or off (before a layout).
    void SetOpenEnded(bool on) { fOpenEnded = on; }
    bool IsOpenEnded() const { return fOpenEnded != 0; }
    void SetSingleBlockFlag(bool on) { fSingleBlock = on; }
    bool IsSingleBlock() const { return fSingleBlock != 0; }
    /// Grows an open-ended table to `bounds` {first row, first column, last row, last column}.
    void ExtendTileTable(int16_t firstColumn, int16_t lastColumn, int16_t firstRow, int16_t lastRow);
    /// Keeps the tiles of columns `firstColumn`..`lastColumn` and rows `firstRow`..`lastRow`
    /// (made first where missing) and destroys the others; the kept range becomes the whole
    /// image, its first tile at column 0, row 0, with the range's tile counts, width and height.
    void CropTileTable(int16_t firstColumn, int16_t lastColumn, int16_t firstRow, int16_t lastRow);
    /// Moves the table (its tiles as they are) to start at `firstColumn`, `firstRow`, and sets
    /// the width and height, with tile counts of width / tile width and height / tile height.
    void MoveTileWindow(int16_t firstColumn, int16_t firstRow, int32_t width, int32_t height);

    // Tiles and buffers ---------------------------------------------------------------------------

    /// Bytes of one tile's page: the store's page size, or row bytes x tile height.
    int32_t GetTileBytes() const;
    /// A page buffer for a tile being loaded.
    void* GetBuffer();
    /// Takes a tile's buffer back (to the store, or freed for a single block).
    void ReleaseBuffer(TTile* tile);
    /// -5 for null, then records the store.
    void SetStore(TTileStore* store);
    TTileStore* GetStore() const { return fStore; }
    /// The tile's rectangle in image coordinates; all zero when the tile is not in the table.
    Rect32 GetTileRect(const TTile* tile) const;
    /// Whether `tile` is one of the image's tiles. Only its address is looked up in the table
    /// (never read through), so any value may be asked about.
    bool HoldsTile(const TTile* tile) const;
    /// Every tile back to new: every pixel reads as the fill value.
    void DiscardTiles();
    /// This image takes the source's tile table and bounds; the source keeps none.
    void TakeTilesFrom(TTiledImage& source);

    // Pixels --------------------------------------------------------------------------------------

    /// The fill pixel in pixel form (1 byte for depths up to 8, 2 for 16, else 4).
    void GetFillPixel(void* pixel) const;
    /// Whether the pixel (same form) is the fill pixel.
    bool IsFillPixel(const void* pixel) const;
    uint32_t GetFillWord() const { return fFillWord; }
    /// Stores the fill pixel `p` repeated in every pixel position of the fill word.
    void SetFillPixelValue(uint32_t p);
    /// Fills the rectangle with the fill pixel; whole tiles are discarded.
    void EraseRect(const Rect32& rect);
    /// The smallest rectangle inside `limit` holding every pixel that is not the fill pixel.
    Rect32 GetContentBounds(const Rect32& limit);

    /// Copies the rectangle's pixels into the buffer (first pixel = the rectangle's top-left).
    void ReadRect(const Rect32& rect, const TPixelBufferDesc& desc, const ChannelRange& range);
    /// Copies the buffer into the rectangle.
    void WriteRect(const Rect32& rect, const TPixelBufferDesc& desc, const ChannelRange& range);
    /// Copies between images, resampling (32-bit pixels) when the rectangles differ in size.
    static void CopyScaled(TTiledImage& source, TTiledImage& destination, const Rect32& sourceRect,
                           const Rect32& destinationRect);

    // Drawing ---------------------------------------------------------------------------------------

    /// Draws the source rectangle (image coordinates) into the destination rectangle (port
    /// coordinates) with transfer mode `flags` (`kDrawNoBackground`, `kDrawNoOverlay` leave the
    /// painters out): erase on, every tile, `yield` after each tile.
    void Draw(KPort& port, const Rect32& source, const Rect16& destination, int32_t flags, bool yield);
    /// Draws the tiles meeting `source` at 2^k times their size, k from -6 to 6 the power of two
    /// nearest the ratio of the rectangles (0 unless both sides grow or both shrink), anchored
    /// at the destination's top-left. Failures end the drawing lock and are raised again.
    void DrawTiles(KPort& port, const Rect32& source, const Rect16& destination, const TTileDrawOptions& options);
    /// Fills the record (everything but the pixel address, and with the tile's size) for
    /// showing `channel` (0 the whole pixel, 1..3 a colour channel of a 32-bit image, 4.. a
    /// plane, the last two as grey); answers the colour count of the record's table. The pixel
    /// map reads 8- and 32-bit pixels and black-and-white 1-bit pixels only: 2- and 4-bit images
    /// (and 1-bit images of other colours) are described as 8-bit indices and 16-bit images as
    /// 32-bit colours, rows the tile's width long, which `TTile::Draw` converts.
    int32_t DescribeTilePixels(KSourcePixels& record, int16_t channel) const;

    // Channels ------------------------------------------------------------------------------------

    void GetChannelInfo(int16_t& components, int16_t& bitsPerComponent, int16_t& channels) const;
    /// Names channel `index` (from 1), making the name list on first use.
    void SetChannelName(int32_t index, const TString& name);
    /// Copies the name into `name`; false (name untouched) when there is none.
    bool GetChannelName(int32_t index, TString& name) const;

    // Geometry ------------------------------------------------------------------------------------

    int32_t GetWidth() const { return fWidth; }
    int32_t GetHeight() const { return fHeight; }
    int32_t GetTileWidth() const { return fTileWidth; }
    int32_t GetTileHeight() const { return fTileHeight; }
    int32_t GetColumns() const { return fColumns; }
    int32_t GetRows() const { return fRows; }
    int32_t GetRowBytes() const { return fRowBytes; }
    int32_t GetPlaneBytes() const { return fPlaneBytes; }
    int16_t GetDepth() const { return fDepth; }
    int16_t GetBitsPerPixel() const { return fBitsPerPixel; }
    int16_t GetBitsPerComponent() const { return fBitsPerComponent; }
    int16_t GetComponents() const { return fComponents; }
    int16_t GetChannelCount() const { return fChannels; }
    Point32 GetOrigin() const { return {fOriginV, fOriginH}; }
    int16_t FirstColumn() const { return fFirstColumn; }
    int16_t LastColumn() const { return fLastColumn; }
    int16_t FirstRow() const { return fFirstRow; }
    int16_t LastRow() const { return fLastRow; }
    bool HasTable() const { return fTable != nullptr; }
    /// The image's own accessor.
    TPixelAccessor& GetAccessor() { return *fAccessor; }

protected:
    /// Destroys the tiles and the table, leaves the store, deletes the names and an owned store.
    void DropLayout();
    /// Whether the store is the image's private one.
    bool OwnsStore() const { return fOwnsStore != 0; }

private:
    friend class TImageDrawLock;
    void SetupWith(TTileStore* store, bool ownsStore, int32_t width, int32_t height, int32_t tileWidth,
                   int32_t tileHeight, uint32_t fillWord, int16_t depth, int16_t channels);
    int32_t PixelBytes() const;
    TTile* TableEntry(int32_t column, int32_t row) const;
    /// The tile's position in the table; -1 when it is not there (or there is no table).
    int64_t FindTableIndex(const TTile* tile) const;
    void FreeTable();

    int16_t fBitsPerComponent = -1;
    int32_t fRowBytes = 0;
    int32_t fPlaneBytes = 0;
    int16_t fComponents = -1;
    int16_t fChannels = 1;
    int16_t fBitsPerPixel = -1;
    int16_t fChannelMap[16] = {};
    TTileStore* fStore = nullptr;
    uint8_t fOwnsStore = 0;
    int16_t fDepth = 0;
    int32_t fTileWidth = 0, fTileHeight = 0;
    int32_t fWidth = 0, fHeight = 0;
    int32_t fColumns = 0, fRows = 0;
    uint32_t fFillWord = 0;
    int16_t fOriginH = 0, fOriginV = 0;
    TDynamicArray* fChannelNames = nullptr;
    TPixelAccessor* fAccessor = nullptr;
    TTile** fTable = nullptr;
    TCriticalSection* fSection = nullptr;
    uint8_t fOpenEnded = 0;
    uint8_t fSingleBlock = 0;
    TCriticalSection* fDrawSection = nullptr; // serialises drawers of the image
    uint8_t fDrawing = 0;                     // a drawer holds the pixel map
    int16_t fFirstColumn = kEmptyBound, fLastColumn = kEmptyBound;
    int16_t fFirstRow = kEmptyBound, fLastRow = kEmptyBound;
};

/// Walks the tiles of an image (or of a rectangle of it) row by row.
class TTileIterator {
public:
    /// Over the whole table.
    explicit TTileIterator(TTiledImage& image);
    /// Over the tiles meeting `rect` (image coordinates).
    void InitForRect(TTiledImage& image, const Rect32& rect);
    /// The tile at the current position; null for an empty open-ended table.
    TTile* GetTile();
    /// The next tile; null past the last.
    TTile* Next();
    bool More() const;
    int32_t Column() const { return fColumn; }
    int32_t Row() const { return fRow; }

private:
    TTiledImage* fImage;
    int16_t fColumn, fRow, fFirstColumn, fLastColumn, fFirstRow, fLastRow;
};

/// Walks the tiles that meet a rectangle, with the part of each tile inside it.
class TTileRectIterator {
public:
    /// The rectangle is clipped to the image (or to the single block).
    TTileRectIterator(TTiledImage& image, const Rect32& rect);
    /// The first tile; null when the rectangle is empty.
    TTile* First();
    /// The next tile along the row, then the next row; null after the last.
    TTile* Next();
    TTile* Current() const { return fTile; }
    /// The part of the current tile inside the rectangle, in tile coordinates.
    Rect32 GetTilePart() const;
    /// The image coordinates (v, h) of the current tile's corner.
    Point32 GetTileOrigin() const;
    /// Whether the rectangle covers the current tile entirely.
    bool IsWholeTile() const;

private:
    TTiledImage* fImage;
    Rect32 fRect;
    TTile* fTile = nullptr;
    bool fDone = false;
    int32_t fFirstColumn = 0, fLastColumn = 0, fFirstRow = 0, fLastRow = 0, fColumn = 0, fRow = 0;
    int16_t fTopInset = 0, fLeftInset = 0, fBottomExtent = 0, fRightExtent = 0;
};

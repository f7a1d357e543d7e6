// image_store/TStoredImage.h - a tiled palette image that belongs to a scene and writes
// itself into the scene's token stream, either as its pixels or as a reference to an image file.
//
// Stored form (`WriteTokens`): from scene file version 4 on 'stor' with the storage kind; a
// reference then writes its tokens (TImageFileRef.h) and nothing more. Pixels: 'w   ', 'h   ',
// 'dpth', 'npln'; for 8 bits 'ctab', the colour table as a binary block of 256 big-endian 32-bit
// entries; 'tils' tile width and height; then 'tdta' { one binary 'tile' per tile, row by row,
// left to right }. A tile holds its part inside the image: for depths up to 16 its rows of
// depth x width / 8 bytes as one PackBits run; for 32 bits three runs over the first, second and
// third byte of every pixel (the fourth byte is not stored). Readers also take 'CTAB' (the table
// as hex lines) and 'TDTA' { 'TILE' hex PackBits }.
//
// Reading checks what it is given: a depth of 1, 2, 4, 8, 16 or 32, sides of 1 to 32767, a tile
// size of at least one pixel, no more tile blocks than tiles, a table of 4 << depth bytes and
// tile blocks that unpack to exactly their tile's part; anything else fails -39 before any pixel
// is written. Pixels always go through the image's accessor inside the image.
//
// Main thread.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "foundation/TokenText.h"
#include "imaging/TPaletteImage.h"

#include <cstdint>
#include <memory>

class KPixMap;
class TImageFileRef;
class TTileStore;

/// Raised for a damaged stored image (and a colour table of the wrong length).
constexpr int16_t kDamagedStoredImage = -39;
/// The largest width or height a stored image may declare.
constexpr int32_t kMaxStoredImageSide = 32767;

/// 1, 2, 4, 8, 16 or 32: the depths the stored form has a layout for.
bool IsStoredImageDepth(int32_t depth);
/// 'ctab' with the image's table as 256 big-endian entries (missing entries 0).
void WriteStoredColorTable(TStream& stream, const TPaletteImage& image);
/// Reads the value of 'ctab' (a binary block) or, with `hex`, of 'CTAB' (hex lines) for an image
/// of `depth` into `table` (host order); answers the entry count, 0 for a block written
/// without a length (taken as it is). -39 for another length than 4 << depth, or a depth
/// without a table.
int16_t ReadStoredColorTable(TStream& stream, int32_t depth, bool hex, uint32_t table[256]);
/// 'tdta' { one 'tile' per stored tile of `tileWidth` x `tileHeight` pixels, row by row }.
void WriteStoredTiles(TStream& stream, TTiledImage& image, int32_t tileWidth, int32_t tileHeight);
/// Reads the value of 'tdta' ('tile' blocks) or, with `hex`, of 'TDTA' ('TILE' hex PackBits)
/// into `image`, laid out already, from stored tiles of `tileWidth` x `tileHeight` pixels. -39
/// for a tile size below 1, a depth without a stored layout, more blocks than tiles, or a block
/// that does not unpack to exactly its tile's part; pixels are written only inside the image.
void ReadStoredTiles(TStream& stream, TTiledImage& image, int32_t tileWidth, int32_t tileHeight, bool hex);

/// Whoever takes a thumbnail: builds its picture from the pixel map it is handed (the
/// framework's picture from a pixel map, kind 3).
class TThumbnailTarget {
public:
    virtual ~TThumbnailTarget() = default;
    /// `pixels` is lent for the call.
    virtual void BuildPictureFrom(KPixMap& pixels, int16_t kind) = 0;
};

class TStoredImage : public TPaletteImage, public TTokenObject {
public:
    /// Storage kinds.
    static constexpr int16_t kStorePixels = 0;
    static constexpr int16_t kStoreReference = 1;
    /// The picture kind a thumbnail target is handed.
    static constexpr int16_t kThumbnailPictureKind = 3;

    /// No pixels, pixels stored, no reference, no store of its own.
    TStoredImage();
    ~TStoredImage() override;

    /// A new, empty image of this one's class.
    virtual TStoredImage* NewInstance() const;
    /// Opens the image file at `path` through the image module and takes its size, depth,
    /// colour table and pixels. True when the image then has at least one pixel.
    virtual bool LoadFromFile(const TString& path);
    /// Copies the tiles (same geometry), the storage kind and, for a reference, a new
    /// reference with the other's path.
    virtual void Assign(TStoredImage& other);
    using TTiledImage::Assign;

    /// The store the tiles go to (null: chosen by depth, see `Allocate`).
    void SetTileStore(TTileStore* store) { fTileStore = store; }
    TTileStore* GetTileStore() const { return fTileStore; }
    /// Lays the image out with a white background: on its own store when it has one, else on the
    /// small store for depths up to 8 and on the default store above (a private store when those
    /// are not made).
    void Allocate(int32_t width, int32_t height, int16_t depth);
    using TPaletteImage::Allocate;

    /// For a reference, makes the reference when missing and sets its path.
    void SetStorage(int16_t kind, const TString& path);
    int16_t GetStorageKind() const { return fStorageKind; }
    /// The file reference; null unless the storage kind was 1.
    TImageFileRef* GetReference() const { return fReference.get(); }

    /// A new image of this class allocated alike (size, resolution, colour table, depth,
    /// planes) on this image's own store (`store` ignored) and assigned from this one. The
    /// caller owns it.
    TStoredImage* Clone(TTileStore* store = nullptr) override;

    /// A 256-entry table whose entry i is the grey 65535 - 257 i in every component (0 white,
    /// 255 black).
    void SetGreyRamp();
    /// Depth 1: true; depth 8: entries 0 to 254 have the high byte 255 - i in every component;
    /// other depths false. -1 for depth 0.
    bool IsGrey() const;
    /// The image itself when grey; otherwise a new 8-bit image of this class and size with the
    /// grey ramp, each pixel ((red + 2 green + blue) >> 10) XOR 255 of its 16-bit colour. The
    /// caller owns a new image.
    TStoredImage* ToGrey();
    /// Draws the whole image (transfer mode 5) into a new `width` x `height` 32-bit offscreen
    /// pixel map and hands it to the target. As every drawing of a tiled image, it is scaled by
    /// the power of two nearest the ratio of the sizes, from the top-left corner; the rest of
    /// the map is white. The pixel map and its port are freed on every exit.
    void MakeThumbnail(TThumbnailTarget& target, int16_t width, int16_t height);

    /// The stored form (see the file comment). -1 for a depth between 17 and 31 (or another
    /// depth the form has no layout for).
    void WriteTokens(TStream& stream) override;
    /// The stored keys; other keys go to the reference (made for storage kind 1), else the base.
    bool ReadToken(OSType key, TStream& stream) override;

private:
    /// What the keys read before the tiles said.
    struct PendingRead {
        int32_t width = 0, height = 0;
        int32_t depth = 0, planes = 1;
        int16_t tileSize[2] = {};
        bool hasTileSize = false;
        int16_t tableCount = 0;
        uint32_t table[256] = {};
    };
    PendingRead& Pending();
    void ReadTiles(TStream& stream, bool hex);

    int16_t fStorageKind = kStorePixels;
    std::unique_ptr<TImageFileRef> fReference;
    std::unique_ptr<PendingRead> fPending;
    TTileStore* fTileStore = nullptr;
};

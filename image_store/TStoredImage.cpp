// image_store/TStoredImage.cpp - allocation, grey conversion, thumbnails and the stored form
// of stored images.
#include "image_store/TStoredImage.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TStream.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "image_store/RenderTileStores.h"
#include "image_store/TImageFileRef.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TPixelAccessor.h"
#include "scene/SceneFileVersion.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Components run from 0 to 65535, so this is full white, the fill `Allocate` lays each stored
// image out with.
constexpr RGBColor kWhite{65535, 65535, 65535};
/// The transfer mode thumbnails are drawn with.
constexpr int32_t kThumbnailDrawMode = 5;
/// Bytes of one packed row of `pixels` at `depth` (up to 16 bits).
int32_t PackedRowBytes(int32_t pixels, int32_t depth) {
    // Adding 7 rounds up to whole bytes, so a partly used last byte still counts: 3 pixels at
    // depth 4 give (12 + 7) / 8 = 2 bytes.
    return (pixels * depth + 7) / 8;
}

/// Bytes of a tile part as the stored form lays it out: packed rows up to 16 bits, 4-byte
/// pixels for 32 bits.
int64_t PartBytes(const Rect32& part, int32_t depth) {
    const int32_t width = part.right - part.left, height = part.bottom - part.top;
    // The widening to 64 bits comes before the multiplication because a tile of 32767 x 32767
    // pixels at 4 bytes each needs 4294705156 bytes, more than an int32_t holds.
    return depth == 32 ? int64_t{width} * height * 4 : int64_t{PackedRowBytes(width, depth)} * height;
}

/// The index into the grey ramp of a 16-bit colour.
uint8_t GreyIndexOf(RGBColor color) {
    // The weighted sum is at most 4 x 65535 = 262140, and the shift by 10 brings that to 255. The
    // XOR turns the scale round to match `SetGreyRamp`: white gives index 0, black 255, pure red
    // 63 ^ 255 = 192.
    return static_cast<uint8_t>(((color.red + 2 * color.green + color.blue) >> 10) ^ 255);
}

/// The 16-bit colour of the pixel under `accessor`.
RGBColor ColorAt(const TPaletteImage& image, const TPixelAccessor& accessor) {
    const int16_t depth = image.GetDepth();
    if (depth == 32) return image.PixelToColor(accessor.GetPixel32());
    // `PixelToColor` is handed a 16-bit pixel in the upper half of its 32-bit argument.
    if (depth == 16) return image.PixelToColor(uint32_t{accessor.GetPixel16()} << 16);
    // A pixel of a shallow depth sits in the top bits of the byte, so the shift makes a plain
    // table index of it: at depth 2 the byte 0xC0 becomes entry 3. Depth 8 shifts by nothing.
    if (depth >= 1 && depth <= 8) return image.PixelToColor(accessor.GetPixel8() >> (8 - depth));
    return {};
}

/// Copies the pixels of `part` (image coordinates) into `bytes` in the stored layout.
void GatherPixels(TTiledImage& image, const Rect32& part, uint8_t* bytes) {
    // For depths 1, 2 and 4 the pixels are OR-ed into `bytes`, so the caller has to hand over a
    // zeroed block of `PartBytes` bytes; both callers get it from `NewZeroedBlock`. Rows begin on
    // a byte boundary and follow each other without padding.
    const int32_t depth = image.GetDepth(), width = part.right - part.left;
    const int32_t rowBytes = depth == 32 ? width * 4 : PackedRowBytes(width, depth);
    TPixelAccessor accessor(image);
    for (int32_t y = part.top; y < part.bottom; ++y) {
        accessor.MoveToForReading(part.left, y);
        uint8_t* row = bytes + int64_t{y - part.top} * rowBytes;
        for (int32_t x = 0; x < width; ++x, accessor.NextColumnForReading()) {
            uint8_t pixel[4] = {};
            accessor.GetPixel(pixel);
            if (depth == 32) {
                std::memcpy(row + x * 4, pixel, 4);
            } else if (depth == 16) {
                std::memcpy(row + x * 2, pixel, 2);
            } else if (depth == 8) {
                row[x] = pixel[0];
            } else { // 1, 2, 4: the pixel's bits from the top of the byte
                const int32_t bit = x * depth;
                // The mask keeps the top `depth` bits. At depth 2, pixel x = 5 starts at bit 10,
                // so 0xC0 selects it and the shift by 10 % 8 = 2 puts it into bits 5 and 4 of
                // row[1].
                const auto mask = static_cast<uint8_t>(0xFF << (8 - depth));
                row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (pixel[0] & mask) >> (bit % 8));
            }
        }
    }
}

/// The reverse of `GatherPixels`.
void ScatterPixels(TTiledImage& image, const Rect32& part, const uint8_t* bytes) {
    // Row length and bit positions must stay in step with `GatherPixels`, or images written
    // earlier read back skewed. Unlike there, the accessor is moved with the writing calls
    // `MoveTo` and `NextColumn`.
    const int32_t depth = image.GetDepth(), width = part.right - part.left;
    const int32_t rowBytes = depth == 32 ? width * 4 : PackedRowBytes(width, depth);
    TPixelAccessor accessor(image);
    for (int32_t y = part.top; y < part.bottom; ++y) {
        accessor.MoveTo(part.left, y);
        const uint8_t* row = bytes + int64_t{y - part.top} * rowBytes;
        for (int32_t x = 0; x < width; ++x, accessor.NextColumn()) {
            uint8_t pixel[4] = {};
            if (depth == 32) {
                std::memcpy(pixel, row + x * 4, 4);
            } else if (depth == 16) {
                std::memcpy(pixel, row + x * 2, 2);
            } else if (depth == 8) {
                pixel[0] = row[x];
            } else {
                const int32_t bit = x * depth;
                const auto mask = static_cast<uint8_t>(0xFF << (8 - depth));
                // The left shift brings the pixel to the top of the byte, where the accessor
                // expects it, and the mask drops its neighbours: at depth 4, x = 3 starts at bit
                // 12, so row[1] << 4 leaves its low half in the high one.
                pixel[0] = static_cast<uint8_t>((row[bit / 8] << (bit % 8)) & mask);
            }
            accessor.SetPixel(pixel);
        }
    }
}

/// Unpacks PackBits records from `data` (from `at`, which advances) into exactly `count` bytes
/// `step` apart. False, with nothing written past `count`, for a record that reaches past
/// `count` or data that end first.
bool UnpackExactly(const uint8_t* data, int32_t length, int32_t& at, uint8_t* bytes, int32_t count, int32_t step) {
    // `at` belongs to the caller, so several calls can read consecutive runs from one block. On
    // false, the bytes of the records before the bad one have been written already, so the caller
    // has to discard the buffer.
    int32_t done = 0;
    while (done < count) {
        if (at >= length) return false;
        const uint8_t header = data[at++];
        // A header from 128 up repeats the next byte 257 - header times, and a lower one is
        // followed by header + 1 literal bytes: 254 stands for three copies of one byte, 2 for
        // three bytes taken as they are.
        const int32_t run = header >= 128 ? 257 - header : header + 1;
        const int32_t needs = header >= 128 ? 1 : run;
        // Both limits are tested before anything of the record is copied. Comparing with what is
        // left, instead of adding to `done` or `at`, keeps the sums from overflowing.
        if (run > count - done || needs > length - at) return false;
        for (int32_t n = 0; n < run; ++n)
            bytes[static_cast<ptrdiff_t>(done++) * step] = data[header >= 128 ? at : at + n];
        // A repeat uses up one data byte however long its run is; a literal record uses up as many
        // as it writes.
        at += needs;
    }
    return true;
}

/// The stored tile walk: the parts of the stored tiles, row by row.
struct StoredTileWalk {
    // Writer and reader both number the tiles through this type, so a block's place in the stream
    // alone says where its pixels go. Tile sides must be at least 1, because the constructor
    // divides by them. The divisions round up: 100 pixels in tiles of 64 make (100 + 63) / 64 = 2
    // columns.
    int32_t width, height, tileWidth, tileHeight, columns, rows;
    StoredTileWalk(int32_t w, int32_t h, int32_t tw, int32_t th)
        : width(w), height(h), tileWidth(tw), tileHeight(th), columns((w + tw - 1) / tw), rows((h + th - 1) / th) {}
    int64_t Count() const { return int64_t{columns} * rows; }
    Rect32 Part(int64_t index) const {
        const int32_t column = static_cast<int32_t>(index % columns), row = static_cast<int32_t>(index / columns);
        const int32_t top = row * tileHeight, left = column * tileWidth;
        // Tiles at the right and bottom edges are cut to the image. For 100 x 80 pixels in
        // 64-pixel tiles, index 3 is column 1, row 1, and its part is {64, 64, 80, 100} as top,
        // left, bottom, right.
        return {top, left, std::min(top + tileHeight, height), std::min(left + tileWidth, width)};
    }
};

/// The stored image takes the size, depth, colour table and pixels of an opened image file.
void TakePixels(TStoredImage& image, TPaletteImage& opened) {
    const int32_t width = opened.GetWidth(), height = opened.GetHeight();
    // An opened file without pixels leaves the stored image as it was, with its earlier size and
    // content.
    if (width < 1 || height < 1) return;
    image.Allocate(width, height, opened.GetDepth());
    if (opened.GetDepth() <= 8 && opened.GetColorTable()) image.SetColorTable(opened.GetColorTable(), opened.GetColorCount());
    const Rect32 all{0, 0, height, width};
    // Source and target rectangles are the same, so the copy is made at a scale of one to one.
    TTiledImage::CopyScaled(opened, image, all, all);
}

} // namespace

bool IsStoredImageDepth(int32_t depth) {
    // Depths 1, 2 and 4 divide a byte evenly, so no pixel straddles two bytes; the masks and
    // shifts of `GatherPixels` and `ScatterPixels` count on that.
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
}

TStoredImage::TStoredImage() = default;

// Constructor and destructor are defined here and not in the header because `fReference` is a
// unique_ptr to a class the header only declares; destroying it needs the full type.
TStoredImage::~TStoredImage() = default;

// `Clone` and `ToGrey` make their results through this method, so a subclass has to override it
// for them to yield its own class.
TStoredImage* TStoredImage::NewInstance() const {
    return new TStoredImage;
}

bool TStoredImage::LoadFromFile(const TString& path) {
    if (std::unique_ptr<TPaletteImage> opened{OpenImageFile(path)}) TakePixels(*this, *opened);
    // The answer comes from this image's size, not from whether the file opened: an image that had
    // pixels before still answers true when `OpenImageFile` returns null.
    return GetWidth() >= 1 && GetHeight() >= 1;
}

void TStoredImage::Allocate(int32_t width, int32_t height, int16_t depth) {
    // The store is picked at this moment, so `SetTileStore` has to be called before `Allocate` to
    // have an effect, as `Clone` does.
    TTileStore* store = fTileStore ? fTileStore : depth <= 8 ? GetSmallTileStore() : GetDefaultTileStore();
    TPaletteImage::Allocate(store, width, height, kWhite, depth);
}

void TStoredImage::SetStorage(int16_t kind, const TString& path) {
    fStorageKind = kind;
    // For any other kind the path is ignored, and a reference made earlier stays in place.
    if (kind != kStoreReference) return;
    if (!fReference) fReference = std::make_unique<TImageFileRef>();
    fReference->SetPath(path);
}

void TStoredImage::Assign(TStoredImage& other) {
    // The tiles are copied one for one, so this image must have been laid out like `other`
    // beforehand; `Clone` sees to that. A source without a tile table hands over only its storage
    // settings.
    if (other.HasTable()) CopyTilesFrom(other);
    fStorageKind = other.fStorageKind;
    if (fStorageKind == kStoreReference) {
        // A fresh reference is made even when `other` has none, so an image of the reference kind
        // has one after assignment, if only without a path. The two images do not share it.
        fReference = std::make_unique<TImageFileRef>();
        if (other.fReference) fReference->CopyPathFrom(*other.fReference);
    }
}

TStoredImage* TStoredImage::Clone(TTileStore*) {
    // The unique_ptr owns the copy until `release`, so an exception on the way does not leak it.
    std::unique_ptr<TStoredImage> copy(NewInstance());
    copy->SetTileStore(fTileStore);
    if (HasTable()) {
        copy->Allocate(GetWidth(), GetHeight(), GetDepth());
        float horizontal = 0, vertical = 0;
        GetDPI(horizontal, vertical);
        copy->SetDPI(horizontal, vertical);
        if (GetDepth() <= 8 && GetColorTable()) copy->SetColorTable(GetColorTable(), GetColorCount());
        // The tiles are copied one for one: the copy needs this image's tile layout.
        if (copy->GetTileWidth() != GetTileWidth() || copy->GetTileHeight() != GetTileHeight())
            copy->AllocateWithTiles(copy->GetStore(), GetWidth(), GetHeight(), GetTileWidth(), GetTileHeight(),
                                    GetFillColor(), GetDepth());
    }
    // `Assign` comes last because it needs the finished tile layout. It is virtual, so a subclass
    // can add state of its own to the clone by overriding it.
    copy->Assign(*this);
    return copy.release();
}

// Grey --------------------------------------------------------------------------------------------

void TStoredImage::SetGreyRamp() {
    ResizeColorTable(256);
    for (int32_t i = 0; i < 256; ++i) {
        // 257 x 255 is exactly 65535, so the ramp ends at 0. Each step lowers the high and the low
        // byte by one: entry 1 is 65278, or 0xFEFE, whose high byte 254 is what `IsGrey` looks
        // for.
        const auto grey = static_cast<uint16_t>(65535 - 257 * i);
        SetColor(i, {grey, grey, grey});
    }
}

bool TStoredImage::IsGrey() const {
    switch (GetDepth()) {
    case 0:
        Failure(-1);
        return false;
    case 1:
        return true;
    case 8: {
        // Entry 255 is not looked at, so a table of 255 entries is enough.
        if (!GetColorTable() || GetColorCount() < 255) return false;
        for (int32_t i = 0; i < 255; ++i) {
            const RGBColor entry = GetColorEntry(i);
            const int32_t high = 255 - i;
            // Only the high bytes count, so a ramp whose low bytes differ from those of
            // `SetGreyRamp` still passes.
            if (entry.red >> 8 != high || entry.green >> 8 != high || entry.blue >> 8 != high) return false;
        }
        return true;
    }
    default:
        return false;
    }
}

TStoredImage* TStoredImage::ToGrey() {
    // The result may be this very image, so a caller has to compare pointers before deleting it.
    if (IsGrey()) return this;
    std::unique_ptr<TStoredImage> grey(NewInstance()); // freed on a failure
    // A plain `NewInstance` has no tile store set, so the 8-bit result goes to the small store
    // even when this image has a store of its own. The resolution is not carried over either.
    grey->Allocate(GetWidth(), GetHeight(), 8);
    grey->SetGreyRamp();
    TPixelAccessor from(*this), to(*grey);
    for (int32_t y = 0; y < GetHeight(); ++y) {
        // Both accessors are placed anew for each row, since the column steps only move them along
        // the row.
        from.MoveToForReading(0, y);
        to.MoveTo(0, y);
        for (int32_t x = 0; x < GetWidth(); ++x, from.NextColumnForReading(), to.NextColumn()) {
            const uint8_t index = GreyIndexOf(ColorAt(*this, from));
            to.SetPixel(&index);
        }
    }
    return grey.release();
}

void TStoredImage::MakeThumbnail(TThumbnailTarget& target, int16_t width, int16_t height) {
    // The port is declared after the pixel map it draws into, so that it goes first.
    std::unique_ptr<KPixMap> pixels(FailIfNull(NewPixMap()));
    pixels->Allocate(32, width, height, false);
    std::unique_ptr<KPort> port(FailIfNull(NewPort()));
    port->AttachPixMap(pixels.get(), 0, 0);
    const Rect16 frame{0, 0, height, width};
    // The map is filled first because the drawing may cover only part of it.
    port->FillRectRGB(frame, 0xFFFF, 0xFFFF, 0xFFFF);
    Draw(*port, Rect32{0, 0, GetHeight(), GetWidth()}, frame, kThumbnailDrawMode, false);
    // The call comes while the map still exists; it is freed on return, so the target must not
    // keep the reference.
    target.BuildPictureFrom(*pixels, kThumbnailPictureKind);
}

// Writing ---------------------------------------------------------------------------------------------

void TStoredImage::WriteTokens(TStream& stream) {
    // Older versions have no 'stor' key, so for them the pixels are written even when the storage
    // kind is a reference.
    if (GetSceneFileVersion() >= 4) {
        WriteIntToken(stream, 'stor', fStorageKind);
        if (fStorageKind != kStorePixels) {
            if (fReference) fReference->WriteTokens(stream);
            return;
        }
    }
    const int16_t depth = GetDepth();
    if (!IsStoredImageDepth(depth)) return Failure(-1);
    WriteIntToken(stream, 'w   ', GetWidth());
    WriteIntToken(stream, 'h   ', GetHeight());
    // 'dpth' has to go out before 'ctab', and 'tils' before 'tdta': the reader checks the table's
    // length against the depth it has seen and lays the tiles out as soon as it meets their key.
    WriteIntToken(stream, 'dpth', depth);
    WriteIntToken(stream, 'npln', GetChannelCount());
    if (depth == 8) WriteStoredColorTable(stream, *this);
    // The cap makes the sides fit the 16-bit token. `WriteStoredTiles` is given these capped
    // values, not the image's own, so the blocks agree with the size announced in 'tils'.
    const int16_t tileSize[2] = {static_cast<int16_t>(std::min(GetTileWidth(), kMaxStoredImageSide)),
                                 static_cast<int16_t>(std::min(GetTileHeight(), kMaxStoredImageSide))};
    WriteShortArrayToken(stream, 'tils', 2, tileSize);
    WriteStoredTiles(stream, *this, tileSize[0], tileSize[1]);
}

void WriteStoredColorTable(TStream& stream, const TPaletteImage& image) {
    // 1024 bytes are 4 << 8, the length `ReadStoredColorTable` demands at depth 8, so the block is
    // written in full even for a short or missing table.
    uint8_t bytes[1024] = {};
    const uint32_t* table = image.GetColorTable();
    for (int32_t i = 0; table && i < std::min<int32_t>(image.GetColorCount(), 256); ++i) {
        bytes[4 * i] = static_cast<uint8_t>(table[i] >> 24);
        bytes[4 * i + 1] = static_cast<uint8_t>(table[i] >> 16);
        bytes[4 * i + 2] = static_cast<uint8_t>(table[i] >> 8);
        bytes[4 * i + 3] = static_cast<uint8_t>(table[i]);
    }
    BeginBinaryBlock(stream, 'ctab', sizeof bytes);
    stream.Write(bytes, sizeof bytes);
    EndBinaryBlock(stream);
}

void WriteStoredTiles(TStream& stream, TTiledImage& image, int32_t tileWidth, int32_t tileHeight) {
    const int32_t depth = image.GetDepth();
    const StoredTileWalk walk(image.GetWidth(), image.GetHeight(), tileWidth, tileHeight);
    BeginTokenBlock(stream, 'tdta');
    for (int64_t index = 0; index < walk.Count(); ++index) {
        const Rect32 part = walk.Part(index);
        const int64_t size = PartBytes(part, depth);
        const int64_t pixels = int64_t{part.right - part.left} * (part.bottom - part.top);
        std::unique_ptr<uint8_t, BlockFreer> unpacked(static_cast<uint8_t*>(NewZeroedBlock(size_t(size), 1)));
        GatherPixels(image, part, unpacked.get());
        // A tile is packed in memory first because its block opens with the packed length.
        // PackBits adds at worst about one header per 128 bytes, hence the starting capacity: a 64
        // x 64 tile at 32 bits gets 128 + 16384 + 16 bytes.
        TMemoryStream packed(TMemoryStream::Growing::Yes, static_cast<int32_t>(size / 128 + size + 16));
        // At 32 bits each run starts at byte k and steps by 4, so it holds one component of all
        // pixels; neighbouring equal components pack better than mixed ones.
        if (depth == 32)
            for (int32_t k = 0; k < 3; ++k)
                PackBitsToStream(unpacked.get() + k, packed, static_cast<int32_t>(pixels), 4, ByteForm::Raw);
        else
            PackBitsToStream(unpacked.get(), packed, static_cast<int32_t>(size), 1, ByteForm::Raw);
        BeginBinaryBlock(stream, 'tile', packed.Offset());
        stream.Write(packed.GetStart(), packed.Offset());
        EndBinaryBlock(stream);
    }
    EndTokenBlock(stream);
}

// Reading ---------------------------------------------------------------------------------------------

TStoredImage::PendingRead& TStoredImage::Pending() {
    // The record is made by the first key that needs it and lasts until `ReadTiles` consumes it.
    if (!fPending) fPending = std::make_unique<PendingRead>();
    return *fPending;
}

bool TStoredImage::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'w   ':
        Pending().width = ReadIntToken(stream);
        return true;
    case 'h   ':
        Pending().height = ReadIntToken(stream);
        return true;
    case 'dpth':
        Pending().depth = ReadIntToken(stream);
        return true;
    case 'npln':
        Pending().planes = ReadIntToken(stream);
        return true;
    case 'stor':
        fStorageKind = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'ctab':
    case 'CTAB': {
        PendingRead& pending = Pending();
        // The depth must have been read by now. Without it `pending.depth` is 0, which has no
        // table length, and a block with a length fails.
        const int16_t count = ReadStoredColorTable(stream, pending.depth, key == 'CTAB', pending.table);
        // A count of 0 leaves the table count from an earlier block standing.
        if (count > 0) pending.tableCount = count;
        return true;
    }
    case 'tils':
        ReadShortArray(stream, 2, Pending().tileSize);
        Pending().hasTileSize = true;
        return true;
    case 'tdta':
    case 'TDTA':
        ReadTiles(stream, key == 'TDTA');
        return true;
    default:
        // The reference is made by the first key not handled above, so 'stor' has to come before
        // the reference's own keys. Once a reference exists, such keys go to it and no longer
        // reach the base class.
        if (fStorageKind == kStoreReference && !fReference) fReference = std::make_unique<TImageFileRef>();
        if (fReference) return fReference->ReadToken(key, stream);
        return TTokenObject::ReadToken(key, stream);
    }
}

int16_t ReadStoredColorTable(TStream& stream, int32_t depth, bool hex, uint32_t table[256]) {
    // 4 << depth bytes: only the depths with a table (up to 8) have a length to check against.
    const int32_t expected = IsStoredImageDepth(depth) && depth <= 8 ? 4 << depth : -2;
    uint8_t bytes[1024] = {};
    if (hex) {
        if (expected < 0) {
            Failure(kDamagedStoredImage);
            return 0;
        }
        ReadHexDataToken(stream, expected, bytes);
    } else {
        const int32_t length = ReadBinaryBlockLength(stream);
        if (length == -1) { // a block written without a length is taken as it is
            SkipToBinaryEnd(stream);
            return 0;
        }
        // Equality with `expected` also bounds the read: the largest value, 4 << 8, just fills
        // `bytes`. At depth 4 the block must be 64 bytes, which makes 16 entries.
        if (length != expected) {
            Failure(kDamagedStoredImage);
            return 0;
        }
        ReadBytes(stream, length, bytes, ByteForm::Raw);
        SkipToBinaryEnd(stream);
    }
    const int32_t count = expected / 4;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* b = bytes + 4 * i;
        // Assembling the entry by shifts gives the same number whatever the byte order of the
        // host.
        table[i] = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    }
    return static_cast<int16_t>(count);
}

void TStoredImage::ReadTiles(TStream& stream, bool hex) {
    // This is a copy on purpose, since the next line frees the record that `Pending` refers to.
    const PendingRead pending = Pending();
    fPending.reset(); // the transient record goes whatever happens
    const int32_t width = pending.width, height = pending.height, depth = pending.depth;
    // Everything the tiles are laid out from is checked before the image is touched.
    if (width < 1 || height < 1 || width > kMaxStoredImageSide || height > kMaxStoredImageSide ||
        !IsStoredImageDepth(depth))
        return Failure(kDamagedStoredImage);
    if (pending.hasTileSize && (pending.tileSize[0] < 1 || pending.tileSize[1] < 1))
        return Failure(kDamagedStoredImage);

    Allocate(width, height, static_cast<int16_t>(depth));
    // The table is set only after `Allocate` has given the image its depth.
    if (depth <= 8 && pending.tableCount > 0) SetColorTable(pending.table, pending.tableCount);
    // Without 'tils' the stored tiles are taken to have the layout `Allocate` has just chosen, so
    // these getters must not be read before it.
    ReadStoredTiles(stream, *this, pending.hasTileSize ? pending.tileSize[0] : GetTileWidth(),
                    pending.hasTileSize ? pending.tileSize[1] : GetTileHeight(), hex);
}

void ReadStoredTiles(TStream& stream, TTiledImage& image, int32_t tileWidth, int32_t tileHeight, bool hex) {
    const int32_t depth = image.GetDepth();
    if (tileWidth < 1 || tileHeight < 1 || !IsStoredImageDepth(depth)) return Failure(kDamagedStoredImage);
    // The stored tiles need not match the image's own: each is written through the accessor at
    // its place in the image.
    const StoredTileWalk walk(image.GetWidth(), image.GetHeight(), tileWidth, tileHeight);
    const OSType tileKey = hex ? 'TILE' : 'tile';
    int64_t index = 0;
    ExpectOpenBrace(stream);
    char token[256];
    for (;;) {
        if (ReadNextToken(stream, token, TokenKeep::No) == -1) return FailEndOfStream();
        if (IsCloseBraceToken(token)) break;
        if (TextToOSType(token) != tileKey) {
            SkipTokenValue(stream);
            continue;
        }
        // Too few blocks are accepted: tiles that never come keep what the image held, after
        // `ReadTiles` the white background.
        if (index >= walk.Count()) return Failure(kDamagedStoredImage); // more blocks than tiles
        const Rect32 part = walk.Part(index++);
        // With sides up to 32767, as `ReadTiles` ensures, a tile of 16-bit pixels takes at most
        // 2147352578 bytes, so the casts of `size` to int32_t below still fit; they are not used
        // for 32 bits.
        const int64_t size = PartBytes(part, depth);
        const int32_t pixels = (part.right - part.left) * (part.bottom - part.top);
        std::unique_ptr<uint8_t, BlockFreer> unpacked(static_cast<uint8_t*>(NewZeroedBlock(size_t(size), 1)));
        // The fourth byte of a 32-bit pixel is not stored: it keeps what the tile held.
        if (depth == 32) GatherPixels(image, part, unpacked.get());
        if (hex) {
            // The hex digits follow the key after its blanks.
            char c = ' ';
            while ((c == ' ' || c == '\t') && stream.Read(&c, 1) == 1) {}
            // The test keeps a blank from being put back when the stream ended among the blanks;
            // otherwise the first digit returns to the stream for the unpacker.
            if (c != ' ' && c != '\t') stream.Unread(c);
            if (depth == 32)
                for (int32_t k = 0; k < 3; ++k)
                    UnpackBitsFromStream(unpacked.get() + k, stream, pixels, 4, ByteForm::Hex);
            else
                UnpackBitsFromStream(unpacked.get(), stream, static_cast<int32_t>(size), 1, ByteForm::Hex);
        } else {
            const int32_t length = ReadBinaryBlockLength(stream);
            std::unique_ptr<uint8_t, BlockFreer> packed;
            if (length > 0) {
                // The declared length is checked against the stream before a block of that size is
                // allocated.
                FailIfDataPastEnd(stream, length, ByteForm::Raw);
                packed.reset(static_cast<uint8_t*>(AllocBlock(static_cast<size_t>(length))));
                ReadBytes(stream, length, packed.get(), ByteForm::Raw);
            }
            SkipToBinaryEnd(stream);
            // An empty block, or one without a length, counts as no data. Every part has at least
            // one pixel, so `UnpackExactly` then answers false before it touches the null pointer.
            const int32_t have = std::max(length, 0);
            int32_t at = 0;
            bool exact = true;
            // The three runs share `at`, so each begins where the one before ended, and the first
            // failure stops the loop.
            if (depth == 32)
                for (int32_t k = 0; k < 3 && exact; ++k)
                    exact = UnpackExactly(packed.get(), have, at, unpacked.get() + k, pixels, 4);
            else
                exact = UnpackExactly(packed.get(), have, at, unpacked.get(), static_cast<int32_t>(size), 1);
            // A record past the tile, data that end short of it or bytes left behind it.
            if (!exact || at != have) return Failure(kDamagedStoredImage);
        }
        // A binary tile reaches the image only once it has unpacked completely; the tiles before a
        // failing one are already in place.
        ScatterPixels(image, part, unpacked.get());
    }
}

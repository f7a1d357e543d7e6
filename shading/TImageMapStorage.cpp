// shading/TImageMapStorage.cpp - the stored-image tokens of a map: its pixels as PackBits tiles,
// or a reference to an image file, and the loading of a referenced file.
//
// FIXME: these are the stored image's tokens and file reference; they move to the image store
// when it is built (see TImageMap.h).
//
// Pixels: 'w   ', 'h   ', 'dpth', 'npln', 'ctab' (depth 8: 256 big-endian entries), 'tils' (tile
// width and height), then 'tdta' { one binary 'tile' per tile, row by row }. A tile holds its
// part inside the image: for depths up to 16 its rows packed as one PackBits run; for 32 bits
// three runs over the first, second and third byte of every pixel (the fourth is not stored).
// A reference: 'Apth' (the path as a string) and 'Rpth' (the same path as a path name).
#include "shading/TImageMap.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TStream.h"
#include "imaging/TPixelAccessor.h"
#include "scene/SceneFileVersion.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

/// The largest width or height a stored image may declare.
constexpr int32_t kMaxStoredSide = 32767;
/// A bad size, depth or layout in a stored image.
constexpr int16_t kBadStoredImage = -1;
/// A colour table of the wrong length.
constexpr int16_t kBadColorTable = -39;

bool IsStoredDepth(int32_t depth) {
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
}

/// The part of stored tile (column, row) inside a width × height image.
Rect32 StoredTilePart(int32_t column, int32_t row, int32_t tileWidth, int32_t tileHeight, int32_t width,
                      int32_t height) {
    const int32_t top = row * tileHeight, left = column * tileWidth;
    return {top, left, std::min(top + tileHeight, height), std::min(left + tileWidth, width)};
}

/// Bytes of one packed row of `pixels` at `depth` (up to 16 bits).
int32_t RowBytes(int32_t pixels, int32_t depth) {
    return (pixels * depth + 7) / 8;
}

/// Copies the pixels of `part` into `bytes` as the writer lays them out: rows of packed pixels
/// for depths up to 16, 4-byte pixels for 32 bits.
void GatherPixels(TTiledImage& image, const Rect32& part, uint8_t* bytes) {
    const int32_t depth = image.GetDepth(), width = part.right - part.left;
    TPixelAccessor accessor(image);
    for (int32_t y = part.top; y < part.bottom; ++y) {
        accessor.MoveToForReading(part.left, y);
        uint8_t* row = bytes + int64_t{y - part.top} * (depth == 32 ? width * 4 : RowBytes(width, depth));
        for (int32_t x = 0; x < width; ++x, accessor.NextColumnForReading()) {
            uint8_t pixel[4] = {};
            accessor.GetPixel(pixel);
            switch (depth) {
            case 32:
                std::memcpy(row + x * 4, pixel, 4);
                break;
            case 16:
                std::memcpy(row + x * 2, pixel, 2);
                break;
            case 8:
                row[x] = pixel[0];
                break;
            default: { // 1, 2, 4: the pixel's bits from the top of the byte
                const int32_t bit = x * depth;
                const auto mask = static_cast<uint8_t>(0xFF << (8 - depth));
                row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (pixel[0] & mask) >> (bit % 8));
            }
            }
        }
    }
}

/// The reverse of `GatherPixels`.
void ScatterPixels(TTiledImage& image, const Rect32& part, const uint8_t* bytes) {
    const int32_t depth = image.GetDepth(), width = part.right - part.left;
    TPixelAccessor accessor(image);
    for (int32_t y = part.top; y < part.bottom; ++y) {
        accessor.MoveTo(part.left, y);
        const uint8_t* row = bytes + int64_t{y - part.top} * (depth == 32 ? width * 4 : RowBytes(width, depth));
        for (int32_t x = 0; x < width; ++x, accessor.NextColumn()) {
            uint8_t pixel[4] = {};
            switch (depth) {
            case 32:
                std::memcpy(pixel, row + x * 4, 4);
                break;
            case 16:
                std::memcpy(pixel, row + x * 2, 2);
                break;
            case 8:
                pixel[0] = row[x];
                break;
            default: {
                const int32_t bit = x * depth;
                const auto mask = static_cast<uint8_t>(0xFF << (8 - depth));
                pixel[0] = static_cast<uint8_t>((row[bit / 8] << (bit % 8)) & mask);
            }
            }
            accessor.SetPixel(pixel);
        }
    }
}

/// Reads the value of a binary block whole into a new block; `length` receives its size (0 for
/// an empty block).
std::unique_ptr<uint8_t, BlockFreer> ReadBinaryValue(TStream& stream, int32_t& length) {
    length = ReadBinaryBlockLength(stream);
    std::unique_ptr<uint8_t, BlockFreer> data;
    if (length > 0) {
        FailIfDataPastEnd(stream, length, ByteForm::Raw);
        data.reset(static_cast<uint8_t*>(AllocBlock(static_cast<size_t>(length))));
        ReadBytes(stream, length, data.get(), ByteForm::Raw);
    } else {
        length = 0;
    }
    SkipToBinaryEnd(stream);
    return data;
}

} // namespace

// Storage ---------------------------------------------------------------------------------------------

void TImageMap::SetStorage(int16_t kind, const TString& path) {
    fStorageKind = kind;
    if (kind != kStoreReference) return;
    fReferencePath.Assign(path);
    fAbsolutePath.Assign(path);
    fHasReference = true;
    fLocated = GetWidth() > 0 && GetHeight() > 0;
}

void TImageMap::ResolveReference() {
    if (fStorageKind != kStoreReference || !fHasReference || fLocated) return;
    // The path as read first, then the absolute path it was saved with.
    for (const TString255* path : {&fReferencePath, &fAbsolutePath}) {
        if (path->GetByteLength() == 0) continue;
        const TString255 tried(*path);
        if (LoadFromFile(tried)) {
            fLocated = true;
            fReferencePath = tried;
            return;
        }
    }
    // Not found or not readable: the map stays without an image and keeps its reference as it
    // was read, so that the scene opens and a save writes the reference back unchanged.
}

// Reading ---------------------------------------------------------------------------------------------

bool TImageMap::ReadStoredImageToken(OSType key, TStream& stream) {
    auto pending = [this]() -> PendingImage& {
        if (!fPending) fPending = std::make_unique<PendingImage>();
        return *fPending;
    };
    switch (key) {
    case 'stor':
        fStorageKind = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'Apth':
        fAbsolutePath = ReadStringToken(stream);
        fHasReference = true;
        return true;
    case 'Rpth':
        fReferencePath = ReadPathNameToken(stream);
        fHasReference = true;
        return true;
    case 'w   ':
        pending().width = ReadIntToken(stream);
        return true;
    case 'h   ':
        pending().height = ReadIntToken(stream);
        return true;
    case 'dpth':
        pending().depth = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'npln':
        pending().planes = static_cast<int16_t>(ReadIntToken(stream));
        return true;
    case 'tils': {
        int16_t sizes[2] = {};
        ReadShortArray(stream, 2, sizes);
        pending().tileWidth = sizes[0];
        pending().tileHeight = sizes[1];
        return true;
    }
    case 'ctab':
        ReadColorTable(stream, false);
        return true;
    case 'CTAB':
        ReadColorTable(stream, true);
        return true;
    case 'tdta':
        ReadPackedTiles(stream, false);
        return true;
    case 'TDTA':
        ReadPackedTiles(stream, true);
        return true;
    default:
        return false;
    }
}

void TImageMap::ReadColorTable(TStream& stream, bool hex) {
    if (!fPending) fPending = std::make_unique<PendingImage>();
    PendingImage& pending = *fPending;
    const int32_t expected = pending.depth >= 1 && pending.depth <= 8 ? 4 << pending.depth : -2;
    uint8_t bytes[1024] = {};
    if (hex) {
        if (expected < 0) Failure(kBadColorTable);
        ReadHexDataToken(stream, expected, bytes);
    } else {
        const int32_t length = ReadBinaryBlockLength(stream);
        if (length == -1) { // an empty table is taken as it is
            SkipToBinaryEnd(stream);
            return;
        }
        if (length != expected) Failure(kBadColorTable);
        ReadBytes(stream, length, bytes, ByteForm::Raw);
        SkipToBinaryEnd(stream);
    }
    const int32_t count = expected / 4;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* b = bytes + 4 * i;
        pending.table[i] = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    }
    pending.tableCount = static_cast<int16_t>(count);
}

void TImageMap::ReadPackedTiles(TStream& stream, bool hex) {
    if (!fPending) fPending = std::make_unique<PendingImage>();
    const PendingImage pending = *fPending;
    const int32_t width = pending.width, height = pending.height, depth = pending.depth;
    if (width < 1 || height < 1 || width > kMaxStoredSide || height > kMaxStoredSide || !IsStoredDepth(depth) ||
        pending.planes < 1 || pending.planes > 16)
        Failure(kBadStoredImage);
    const int32_t tileWidth = pending.tileWidth > 0 ? pending.tileWidth : width;
    const int32_t tileHeight = pending.tileHeight > 0 ? pending.tileHeight : height;
    AllocateMap(width, height, static_cast<int16_t>(depth), pending.planes);
    if (depth <= 8 && pending.tableCount > 0) SetColorTable(pending.table, pending.tableCount);

    const int32_t columns = (width + tileWidth - 1) / tileWidth, rows = (height + tileHeight - 1) / tileHeight;
    const int64_t tiles = int64_t{columns} * rows;
    int64_t index = 0;
    const OSType tileKey = hex ? 'TILE' : 'tile';
    ExpectOpenBrace(stream);
    char token[256];
    for (;;) {
        if (ReadNextToken(stream, token, TokenKeep::No) == -1) FailEndOfStream();
        if (IsCloseBraceToken(token)) break;
        if (TextToOSType(token) != tileKey || index >= tiles) {
            SkipTokenValue(stream);
            continue;
        }
        const Rect32 part = StoredTilePart(static_cast<int32_t>(index % columns), static_cast<int32_t>(index / columns),
                                           tileWidth, tileHeight, width, height);
        ++index;
        const int32_t partWidth = part.right - part.left, partHeight = part.bottom - part.top;
        const int64_t pixels = int64_t{partWidth} * partHeight;
        const int64_t size = depth == 32 ? pixels * 4 : int64_t{RowBytes(partWidth, depth)} * partHeight;
        std::unique_ptr<uint8_t, BlockFreer> unpacked(static_cast<uint8_t*>(NewZeroedBlock(size_t(size), 1)));
        // The fourth byte of a 32-bit pixel is not stored: it keeps what the tile held.
        if (depth == 32) GatherPixels(*this, part, unpacked.get());
        auto unpack = [&](TStream& from, ByteForm form) {
            if (depth == 32)
                for (int32_t k = 0; k < 3; ++k)
                    UnpackBitsFromStream(unpacked.get() + k, from, static_cast<int32_t>(pixels), 4, form);
            else
                UnpackBitsFromStream(unpacked.get(), from, static_cast<int32_t>(size), 1, form);
        };
        if (hex) {
            unpack(stream, ByteForm::Hex);
        } else {
            int32_t length = 0;
            std::unique_ptr<uint8_t, BlockFreer> packed = ReadBinaryValue(stream, length);
            TMemoryStream from(packed.get(), length, kStreamReadable);
            unpack(from, ByteForm::Raw);
        }
        ScatterPixels(*this, part, unpacked.get());
    }
}

// Writing ---------------------------------------------------------------------------------------------

void TImageMap::WriteStoredImage(TStream& stream) {
    if (GetSceneFileVersion() >= 4) {
        WriteIntToken(stream, 'stor', fStorageKind);
        if (fStorageKind != kStorePixels) {
            // A reference that was never found is written back as it was read.
            const bool asRead = !fLocated && fAbsolutePath.GetByteLength() > 0;
            WriteStringToken(stream, 'Apth', asRead ? fAbsolutePath : fReferencePath);
            WritePathNameToken(stream, 'Rpth', fReferencePath);
            return;
        }
    }
    const int32_t width = GetWidth(), height = GetHeight();
    if (width <= 0 || height <= 0) return; // no image, nothing to store
    const int16_t depth = GetDepth();
    if (!IsStoredDepth(depth)) Failure(kBadStoredImage);
    WriteIntToken(stream, 'w   ', width);
    WriteIntToken(stream, 'h   ', height);
    WriteIntToken(stream, 'dpth', depth);
    WriteIntToken(stream, 'npln', GetChannelCount());
    if (depth == 8) {
        uint8_t bytes[1024] = {};
        const uint32_t* table = GetColorTable();
        for (int32_t i = 0; table && i < std::min<int32_t>(GetColorCount(), 256); ++i) {
            bytes[4 * i] = static_cast<uint8_t>(table[i] >> 24);
            bytes[4 * i + 1] = static_cast<uint8_t>(table[i] >> 16);
            bytes[4 * i + 2] = static_cast<uint8_t>(table[i] >> 8);
            bytes[4 * i + 3] = static_cast<uint8_t>(table[i]);
        }
        BeginBinaryBlock(stream, 'ctab', sizeof bytes);
        stream.Write(bytes, sizeof bytes);
        EndBinaryBlock(stream);
    }
    const int16_t tileSize[2] = {static_cast<int16_t>(std::min(GetTileWidth(), kMaxStoredSide)),
                                 static_cast<int16_t>(std::min(GetTileHeight(), kMaxStoredSide))};
    WriteShortArrayToken(stream, 'tils', 2, tileSize);
    WritePackedTiles(stream);
}

void TImageMap::WritePackedTiles(TStream& stream) {
    const int32_t width = GetWidth(), height = GetHeight(), depth = GetDepth();
    const int32_t tileWidth = std::min(GetTileWidth(), kMaxStoredSide);
    const int32_t tileHeight = std::min(GetTileHeight(), kMaxStoredSide);
    const int32_t columns = (width + tileWidth - 1) / tileWidth, rows = (height + tileHeight - 1) / tileHeight;
    BeginTokenBlock(stream, 'tdta');
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const Rect32 part = StoredTilePart(column, row, tileWidth, tileHeight, width, height);
            const int32_t partWidth = part.right - part.left, partHeight = part.bottom - part.top;
            const int64_t pixels = int64_t{partWidth} * partHeight;
            const int64_t size = depth == 32 ? pixels * 4 : int64_t{RowBytes(partWidth, depth)} * partHeight;
            std::unique_ptr<uint8_t, BlockFreer> unpacked(static_cast<uint8_t*>(NewZeroedBlock(size_t(size), 1)));
            GatherPixels(*this, part, unpacked.get());
            TMemoryStream packed(TMemoryStream::Growing::Yes, static_cast<int32_t>(size / 128 + size + 16));
            if (depth == 32)
                for (int32_t k = 0; k < 3; ++k)
                    PackBitsToStream(unpacked.get() + k, packed, static_cast<int32_t>(pixels), 4, ByteForm::Raw);
            else
                PackBitsToStream(unpacked.get(), packed, static_cast<int32_t>(size), 1, ByteForm::Raw);
            BeginBinaryBlock(stream, 'tile', packed.Offset());
            stream.Write(packed.GetStart(), packed.Offset());
            EndBinaryBlock(stream);
        }
    }
    EndTokenBlock(stream);
}

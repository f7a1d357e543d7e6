// shading/TImageMapStorage.cpp - the stored-image tokens of a map: its pixels as PackBits tiles,
// or a reference to an image file, and the loading of a referenced file.
//
// FIXME: the storage kind and the file reference are still the map's own (see TImageMap.h); the
// colour table and the tiles are read and written by the stored image's functions.
//
// Pixels: 'w   ', 'h   ', 'dpth', 'npln', 'ctab' (depth 8: 256 big-endian entries), 'tils' (tile
// width and height), then 'tdta' { one binary 'tile' per tile, row by row }. A tile holds its
// part inside the image: for depths up to 16 its rows packed as one PackBits run; for 32 bits
// three runs over the first, second and third byte of every pixel (the fourth is not stored).
// A reference: 'Apth' (the path as a string) and 'Rpth' (the same path as a path name).
#include "shading/TImageMap.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TStream.h"
#include "image_store/TStoredImage.h"
#include "scene/SceneFileVersion.h"

#include <algorithm>
#include <memory>

namespace {

/// A bad size, depth or layout in a stored image.
constexpr int16_t kBadStoredImage = -1;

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
    const int16_t count = ReadStoredColorTable(stream, pending.depth, hex, pending.table);
    if (count > 0) pending.tableCount = count;
}

void TImageMap::ReadPackedTiles(TStream& stream, bool hex) {
    if (!fPending) fPending = std::make_unique<PendingImage>();
    const PendingImage pending = *fPending;
    const int32_t width = pending.width, height = pending.height, depth = pending.depth;
    if (width < 1 || height < 1 || width > kMaxStoredImageSide || height > kMaxStoredImageSide ||
        !IsStoredImageDepth(depth) || pending.planes < 1 || pending.planes > 16)
        return Failure(kBadStoredImage);
    AllocateMap(width, height, static_cast<int16_t>(depth), pending.planes);
    if (depth <= 8 && pending.tableCount > 0) SetColorTable(pending.table, pending.tableCount);
    ReadStoredTiles(stream, *this, pending.tileWidth > 0 ? pending.tileWidth : width,
                    pending.tileHeight > 0 ? pending.tileHeight : height, hex);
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
    if (!IsStoredImageDepth(depth)) return Failure(kBadStoredImage);
    WriteIntToken(stream, 'w   ', width);
    WriteIntToken(stream, 'h   ', height);
    WriteIntToken(stream, 'dpth', depth);
    WriteIntToken(stream, 'npln', GetChannelCount());
    if (depth == 8) WriteStoredColorTable(stream, *this);
    const int16_t tileSize[2] = {static_cast<int16_t>(std::min(GetTileWidth(), kMaxStoredImageSide)),
                                 static_cast<int16_t>(std::min(GetTileHeight(), kMaxStoredImageSide))};
    WriteShortArrayToken(stream, 'tils', 2, tileSize);
    WriteStoredTiles(stream, *this, tileSize[0], tileSize[1]);
}

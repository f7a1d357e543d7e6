// imaging/TTiledImage.cpp - tile layout, the tile table, fill and erase, content bounds and the
// tile iterators.
#include "imaging/TTiledImage.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TString.h"
#include "foundation/Threads.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTile.h"
#include "imaging/TTileMemoryManager.h"
#include "imaging/TTileStore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Bytes of a tile row of `width` pixels of `bits` bits, padded to 32 bits.
int32_t RowBytesFor(int32_t width, int32_t bits) {
    // The product is taken in 64 bits so that a wide image cannot overflow it. Ten pixels of 1 bit
    // give (10 + 31) / 32 = 1 word, so 4 bytes; five pixels of 8 bits give 71 / 32 = 2 words, so 8
    // bytes.
    return static_cast<int32_t>((int64_t{width} * bits + 31) / 32 * 4);
}

constexpr int16_t kNameBytes = 32; // a length byte and up to 31 characters

} // namespace

// Starts with a channel map in which each channel stands for itself. The tile layout comes later,
// from `LayOutTiles`, `Setup` or `MakeSingleBlock`.
TTiledImage::TTiledImage() {
    for (int16_t i = 0; i < 16; ++i) fChannelMap[i] = i;
    fAccessor = new TPixelAccessor(*this);
    fSection = NewCriticalSection();
    fDrawSection = NewCriticalSection();
}

TTiledImage::~TTiledImage() {
    DropLayout();
    delete fAccessor;
    DisposeCriticalSection(fSection);
    DisposeCriticalSection(fDrawSection);
}

void TTiledImage::FreeTable() {
    if (!fTable) return;
    // The count comes from the current bounds, so the table must be freed before any of the four
    // bounds is changed.
    int64_t count = int64_t{fLastColumn - fFirstColumn + 1} * (fLastRow - fFirstRow + 1);
    for (int64_t i = 0; i < count; ++i) delete fTable[i];
    FreeBlock(fTable);
    fTable = nullptr;
}

// The order matters: the image leaves the store before an owned store is deleted, because the
// store's destructor deletes every image still registered with it and would delete this one again.
void TTiledImage::DropLayout() {
    FreeTable();
    if (fStore) fStore->RemoveImage(this);
    delete fChannelNames;
    fChannelNames = nullptr;
    if (fOwnsStore) delete fStore;
    fOwnsStore = 0;
    fStore = nullptr;
}

void TTiledImage::GetChannelLayout(int16_t offsets[16]) const {
    std::memcpy(offsets, fChannelMap, sizeof fChannelMap);
}

// Leaves the depth as it is. `LayOutTiles` adjusts the depth and then hands it to `SetupWith`,
// which adjusts it again, so a version that changes the depth must give the same result when
// applied twice.
void TTiledImage::AdjustDepth(int16_t&) {}

void TTiledImage::GetResolution(int32_t& horizontal, int32_t& vertical) const {
    horizontal = vertical = 0x480000;
}

void TTiledImage::PaintTileBackground(const Rect32&) {}

void TTiledImage::DrawBackground(const Rect16&, KPort&, int32_t) {}

void TTiledImage::DrawOverlay(const Rect16&, int16_t, int16_t, KPort&, int32_t) {}

void TTiledImage::GetChannelInfo(int16_t& components, int16_t& bitsPerComponent, int16_t& channels) const {
    components = fComponents;
    bitsPerComponent = fBitsPerComponent;
    channels = fChannels;
}

// Layout ------------------------------------------------------------------------------------------

void TTiledImage::LayOutTiles(TTileStore* store, int32_t width, int32_t height, uint32_t fillWord,
                              int16_t depth, int16_t channels) {
    AdjustDepth(depth);
    // Pixels of depth 24 occupy four bytes, as in `SetupWith`, so the tile size must be worked out
    // from 32 bits.
    int32_t bits = depth == 24 ? 32 : depth;
    if (bits <= 0) return Failure(-1);
    if (store) {
        // Looks for a roughly square tile that fills the store's page. A page of 5000 bytes at 8
        // bits holds 5000 pixels; the root is cut to 70 and rounded up to 72, a multiple of 4.
        int64_t pixels = int64_t{store->GetPageSize()} * 8 / bits;
        auto tileWidth = static_cast<int32_t>(std::sqrt(static_cast<double>(pixels)));
        tileWidth = (tileWidth + 3) / 4 * 4;
        if (tileWidth <= 0) return Failure(-1);
        // Rounding down keeps the tile within the page: 5000 / 72 gives 69 rows, 4968 bytes. A
        // page shorter than one row gives height 0, which `SetupWith` refuses.
        int32_t tileHeight = store->GetPageSize() / RowBytesFor(tileWidth, bits);
        return SetupWith(store, false, width, height, tileWidth, tileHeight, fillWord, depth, channels);
    }
    // Without a store the whole image becomes one tile. It gets a private store with a single page
    // and no manager, hence no scratch file; a single-block image needs no store, since
    // `GetBuffer` allocates its block directly.
    TTileStore* own = nullptr;
    if (!fSingleBlock) {
        TString255 noFolder;
        int64_t page = int64_t{RowBytesFor(width, bits)} * height;
        if (page <= 0 || page > INT32_MAX) return Failure(-1);
        own = new TTileStore(nullptr, noFolder, 1, 1, static_cast<int32_t>(page));
    }
    TFailureFrame frame;
    try {
        SetupWith(own, own != nullptr, width, height, width, height, fillWord, depth, channels);
        frame.Remove();
    } catch (const TFailure& failure) { // the private store was not taken: delete it
        // `SetupWith` records the store only after its first checks. A failure before that leaves
        // the private store without an owner, so it is deleted here; after that the image owns it
        // and `DropLayout` will delete it.
        if (fStore != own) delete own;
        Failure(failure.Number(), failure.Message());
    }
}

void TTiledImage::Setup(TTileStore* store, int32_t width, int32_t height, int32_t tileWidth,
                        int32_t tileHeight, uint32_t fillWord, int16_t depth, int16_t channels) {
    // The image does not own a store passed in here: `DropLayout` only unregisters from it.
    SetupWith(store, false, width, height, tileWidth, tileHeight, fillWord, depth, channels);
}

// Arguments refused in step 1 leave the old tiles and store in place; a failure in a later step
// comes after they were dropped. The image registers with the store last, once its geometry and
// any table are complete.
void TTiledImage::SetupWith(TTileStore* store, bool ownsStore, int32_t width, int32_t height,
                            int32_t tileWidth, int32_t tileHeight, uint32_t fillWord, int16_t depth,
                            int16_t channels) {
    // 1. Channels and depth.
    fChannels = channels < 1 ? 1 : channels;
    AdjustDepth(depth);
    if (fChannels > 16 || width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0) return Failure(-1);
    // 2. Drop the old layout.
    if (fTable || fStore) DropLayout();
    // 3. Pixel layout by depth.
    fStore = store;
    // Ownership is recorded together with the pointer, before the checks that follow, so that a
    // failure there still leaves an owned store for `DropLayout` to delete.
    fOwnsStore = ownsStore;
    fDepth = depth;
    // With more than one channel the pixels are four bytes wide whatever the depth says, and
    // `PixelBytes` follows the same rule.
    if (fChannels > 1) {
        fBitsPerComponent = 8, fComponents = 4, fBitsPerPixel = 32;
    } else {
        switch (depth) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
            fBitsPerComponent = depth, fComponents = 1, fBitsPerPixel = depth;
            break;
        case 24:
            fBitsPerComponent = 8, fComponents = 3, fBitsPerPixel = 32;
            break;
        case 32:
            fBitsPerComponent = 8, fComponents = 4, fBitsPerPixel = 32;
            break;
        default:
            return Failure(-1);
        }
    }
    // 4. Channel map: red, green, blue and the fourth channel in bytes 2, 1, 0 and 3.
    for (int16_t i = 0; i < 16; ++i) fChannelMap[i] = i;
    if (depth > 23) fChannelMap[0] = 2, fChannelMap[1] = 1, fChannelMap[2] = 0, fChannelMap[3] = 3;
    // 5. Geometry.
    fWidth = width, fHeight = height;
    fTileWidth = tileWidth, fTileHeight = tileHeight;
    fFillWord = fillWord;
    // Rounds up, so a partly covered tile at the edge counts: 300 pixels in tiles of 128 give 299
    // / 128 + 1 = 3 columns.
    fColumns = (width - 1) / tileWidth + 1;
    fRows = (height - 1) / tileHeight + 1;
    fRowBytes = RowBytesFor(tileWidth, fBitsPerPixel);
    // Tile sizes are handled as 32-bit integers and table bounds as 16-bit ones. The 64-bit test
    // must come before the next check, which multiplies in 32 bits.
    if (int64_t{fRowBytes} * tileHeight > INT32_MAX || fColumns > 0x7ffe || fRows > 0x7ffe)
        return Failure(-1);
    if (fStore && fStore->GetPageSize() < fRowBytes * tileHeight) return Failure(-1);
    // A tile's buffer is divided evenly among the channels, and with a store that buffer is the
    // whole page. Five channels in tiles of 128 x 128 need planes of 16384 bytes, so a page of at
    // least 81920, although the four-byte pixels alone take 65536.
    fPlaneBytes = fChannels > 1 ? GetTileBytes() / fChannels : 0;
    // Planes of one byte per pixel must fit beside the interleaved pixels.
    if (fChannels > 4 && int64_t{fPlaneBytes} < int64_t{tileWidth} * tileHeight) return Failure(-1);
    // 6. The table.
    if (fOpenEnded) {
        // An open-ended image starts without tiles; `GetTile` makes the table at the first request
        // and widens it as others arrive.
        fFirstColumn = fLastColumn = fFirstRow = fLastRow = kEmptyBound;
    } else {
        // Otherwise every tile object exists from the start. `GetTile` can then read the table
        // without taking the lock.
        fFirstColumn = 0, fLastColumn = static_cast<int16_t>(fColumns - 1);
        fFirstRow = 0, fLastRow = static_cast<int16_t>(fRows - 1);
        AllocateTileTable();
    }
    // 7. Register.
    if (fStore) fStore->AddImage(this);
}

// Builds the table for the current bounds in a local variable and stores it in the field only when
// every tile exists, so a failure never leaves a half-filled table behind.
void TTiledImage::AllocateTileTable() {
    int64_t count = int64_t{fLastColumn - fFirstColumn + 1} * (fLastRow - fFirstRow + 1);
    auto** table = static_cast<TTile**>(NewZeroedBlock(static_cast<size_t>(count), sizeof(TTile*)));
    TFailureFrame frame;
    try {
        for (int64_t i = 0; i < count; ++i) table[i] = new TTile(this);
        frame.Remove();
    } catch (const TFailure& failure) { // free the tiles made so far
        // The block was zeroed, so entries not reached yet are null and deleting them does
        // nothing.
        for (int64_t i = 0; i < count; ++i) delete table[i];
        FreeBlock(table);
        Failure(failure.Number(), failure.Message());
        return;
    }
    fTable = table;
}

// Tiles are stored row by row, counted from the first bounds. With columns 2 to 5 and rows 1 to 3,
// column 3 of row 2 is entry 1 * 4 + 1 = 5. Nothing is checked here: the caller must stay within
// the bounds.
TTile* TTiledImage::TableEntry(int32_t column, int32_t row) const {
    return fTable[(row - fFirstRow) * (fLastColumn - fFirstColumn + 1) + column - fFirstColumn];
}

// A fixed layout checks only that a table exists, so the caller must keep column and row in range.
// An open-ended image takes any index from 0 up to, but not including, `kEmptyBound`, and adds the
// tiles it lacks.
TTile* TTiledImage::GetTile(int32_t column, int32_t row) {
    if (!fOpenEnded) {
        if (!fTable) {
            Failure(-5);
            return nullptr;
        }
        return TableEntry(column, row);
    }
    if (column < 0 || row < 0 || column >= kEmptyBound || row >= kEmptyBound) {
        Failure(-1);
        return nullptr;
    }
    // Growing replaces the table and its bounds, so the test, the growth and the lookup must
    // happen under one lock.
    TLockGuard guard(fSection);
    auto c = static_cast<int16_t>(column), r = static_cast<int16_t>(row);
    if (!fTable) {
        fFirstColumn = fLastColumn = c;
        fFirstRow = fLastRow = r;
        AllocateTileTable();
        if (!fTable) return nullptr;
    } else if (c < fFirstColumn || c > fLastColumn || r < fFirstRow || r > fLastRow) {
        // The table stays a full rectangle: asking for column 9 when it covers columns 2 to 5 adds
        // columns 6 to 9 in every row.
        ExtendTileTable(std::min(fFirstColumn, c), std::max(fLastColumn, c), std::min(fFirstRow, r),
                        std::max(fLastRow, r));
    }
    return TableEntry(column, row);
}

// The new range must contain the old one, because an old tile outside it would be dropped from the
// table without being deleted; callers pass the minimum and maximum of both. Existing tile objects
// are carried over, so pointers to them stay valid.
void TTiledImage::ExtendTileTable(int16_t firstColumn, int16_t lastColumn, int16_t firstRow,
                                  int16_t lastRow) {
    int32_t columns = lastColumn - firstColumn + 1;
    int64_t count = int64_t{columns} * (lastRow - firstRow + 1);
    auto** table = static_cast<TTile**>(NewZeroedBlock(static_cast<size_t>(count), sizeof(TTile*)));
    auto isOld = [&](int32_t c, int32_t r) {
        return fTable && c >= fFirstColumn && c <= fLastColumn && r >= fFirstRow && r <= fLastRow;
    };
    TFailureFrame frame;
    try {
        for (int32_t r = firstRow; r <= lastRow; ++r)
            for (int32_t c = firstColumn; c <= lastColumn; ++c)
                if (!isOld(c, r)) table[(r - firstRow) * columns + c - firstColumn] = new TTile(this);
        frame.Remove();
    } catch (const TFailure& failure) { // the old table stays as it was
        // Only new tiles have been entered so far; the old ones are copied after the frame is
        // removed. That is why this loop can delete every entry without touching a tile the old
        // table still holds.
        for (int64_t i = 0; i < count; ++i) delete table[i];
        FreeBlock(table);
        Failure(failure.Number(), failure.Message());
        return;
    }
    for (int32_t r = firstRow; r <= lastRow; ++r)
        for (int32_t c = firstColumn; c <= lastColumn; ++c)
            if (isOld(c, r)) table[(r - firstRow) * columns + c - firstColumn] = TableEntry(c, r);
    // Frees only the array, as its tiles now belong to the new table. The bounds change last,
    // since `isOld` and `TableEntry` read the old ones.
    FreeBlock(fTable);
    fTable = table;
    fFirstColumn = firstColumn, fLastColumn = lastColumn, fFirstRow = firstRow, fLastRow = lastRow;
}

// Cuts the image down to a range of tiles, which is then renumbered from 0. The range may reach
// beyond the present table; step 1 makes the tiles it lacks.
void TTiledImage::CropTileTable(int16_t firstColumn, int16_t lastColumn, int16_t firstRow, int16_t lastRow) {
    if (!fTable || firstColumn > lastColumn || firstRow > lastRow) return Failure(-1);
    // 1. Every tile of the range present.
    if (firstColumn < fFirstColumn || lastColumn > fLastColumn || firstRow < fFirstRow || lastRow > fLastRow)
        ExtendTileTable(std::min(fFirstColumn, firstColumn), std::max(fLastColumn, lastColumn),
                        std::min(fFirstRow, firstRow), std::max(fLastRow, lastRow));
    // 2. The range's tiles into a table of their own; the others go.
    const int32_t columns = lastColumn - firstColumn + 1, rows = lastRow - firstRow + 1;
    // Allocated before any tile is deleted, so if memory runs out here no tile has been lost.
    auto** table = static_cast<TTile**>(NewZeroedBlock(static_cast<size_t>(int64_t{columns} * rows), sizeof(TTile*)));
    for (int32_t r = fFirstRow; r <= fLastRow; ++r)
        for (int32_t c = fFirstColumn; c <= fLastColumn; ++c) {
            TTile* tile = TableEntry(c, r);
            if (c >= firstColumn && c <= lastColumn && r >= firstRow && r <= lastRow)
                table[(r - firstRow) * columns + c - firstColumn] = tile;
            else
                delete tile;
        }
    FreeBlock(fTable);
    fTable = table;
    // 3. The range is the image.
    fFirstColumn = fFirstRow = 0;
    fLastColumn = static_cast<int16_t>(columns - 1), fLastRow = static_cast<int16_t>(rows - 1);
    fColumns = columns, fRows = rows;
    // The size becomes a whole number of tiles, even where the old image ended inside one: columns
    // 1 to 2 of 128 pixels give a width of 256.
    fWidth = columns * fTileWidth, fHeight = rows * fTileHeight;
    fAccessor->MoveToForReading(-1, -1);
}

// Renumbers the tiles without moving or reloading them: the entry that answered to the old first
// column and row now answers to the new ones. The table keeps its shape, whatever width and height
// are given.
void TTiledImage::MoveTileWindow(int16_t firstColumn, int16_t firstRow, int32_t width, int32_t height) {
    if (!fTable) return Failure(-1);
    // Needs the old first column, so the first bounds are set after the last ones. Columns 0 to 3
    // moved to 10 become 10 to 13.
    fLastColumn = static_cast<int16_t>(firstColumn + (fLastColumn - fFirstColumn));
    fLastRow = static_cast<int16_t>(firstRow + (fLastRow - fFirstRow));
    fFirstColumn = firstColumn, fFirstRow = firstRow;
    fWidth = width, fHeight = height;
    fColumns = width / fTileWidth, fRows = height / fTileHeight;
    // Tile positions have just changed their meaning, so the accessor must not stay at a position
    // of the old window.
    fAccessor->MoveToForReading(-1, -1);
}

// Turns the image into one tile with a block of its own outside any store. The pixel format is not
// set here: the row size uses the bits per pixel of an earlier setup.
void TTiledImage::MakeSingleBlock(const Rect32& rect) {
    if (rect.IsEmpty()) return Failure(-1);
    // 1. Drop the tiles and any store.
    if (fTable) DropLayout();
    // 2. One tile over the rectangle.
    fSingleBlock = 1;
    fOpenEnded = 0;
    fFirstColumn = fLastColumn = fFirstRow = fLastRow = 0;
    fTileWidth = rect.right - rect.left;
    fTileHeight = rect.bottom - rect.top;
    fRowBytes = RowBytesFor(fTileWidth, fBitsPerPixel);
    fColumns = fRows = 1;
    fAccessor->MoveToForReading(-1, -1);
    // The tile itself is numbered from 0, 0; the origin carries the rectangle's position, which
    // `GetTileRect` and the iterators add or subtract.
    fOriginH = static_cast<int16_t>(rect.left);
    fOriginV = static_cast<int16_t>(rect.top);
    // 3. The tile, loaded once (block taken, contents initialised), then given back until used.
    AllocateTileTable();
    if (!fTable) return;
    fTable[0]->PrepareForReading();
    DiscardTiles();
}

// Tiles and buffers -------------------------------------------------------------------------------

int32_t TTiledImage::GetTileBytes() const {
    // Without a store this is exactly the pixels' size. With one it is the page size, which can be
    // larger and gives extra channel planes their room.
    if (fSingleBlock || !fStore) return fRowBytes * fTileHeight;
    return fStore->GetPageSize();
}

// Must match `ReleaseBuffer`: a single block comes from global memory, any other buffer from the
// store, and each goes back where it came from.
void* TTiledImage::GetBuffer() {
    if (fSingleBlock) return AllocPageBuffer(fRowBytes * fTileHeight);
    if (!fStore) {
        Failure(-5);
        return nullptr;
    }
    return fStore->TakeBuffer();
}

void TTiledImage::ReleaseBuffer(TTile* tile) {
    // The size given here must be the one the block was allocated with, as it is also taken off
    // the count of bytes in use. Row bytes and tile height must therefore not change while a tile
    // holds a block.
    if (fSingleBlock || !fStore)
        FreePageBuffer(tile->TakeBuffer(), fRowBytes * fTileHeight);
    else
        fStore->ReturnBuffer(tile);
}

void TTiledImage::SetStore(TTileStore* store) {
    // Only records the pointer; `SetupWith` is where an image registers with its store.
    fStore = FailIfNull(store);
}

// Searches by comparing pointers, so its cost grows with the number of tiles. The tile is not
// dereferenced, and one of another image simply gives -1.
int64_t TTiledImage::FindTableIndex(const TTile* tile) const {
    if (!fTable) return -1;
    int64_t count = int64_t{fLastColumn - fFirstColumn + 1} * (fLastRow - fFirstRow + 1);
    for (int64_t i = 0; i < count; ++i)
        if (fTable[i] == tile) return i;
    return -1;
}

// Reverses `TableEntry`. With columns 2 to 5, rows from 1 and tiles of 128 x 128, entry 5 is
// column 3 of row 2: top 256, left 384, bottom 384, right 512 before the origin is added. A tile
// not in the table gives an empty rectangle.
Rect32 TTiledImage::GetTileRect(const TTile* tile) const {
    FailIfNull(fTable);
    const int64_t i = FindTableIndex(tile);
    if (i < 0) return {};
    int32_t columns = fLastColumn - fFirstColumn + 1;
    int32_t column = static_cast<int32_t>(i % columns) + fFirstColumn;
    int32_t row = static_cast<int32_t>(i / columns) + fFirstRow;
    Rect32 rect{row * fTileHeight, column * fTileWidth, (row + 1) * fTileHeight, (column + 1) * fTileWidth};
    return rect.Moved(GetOrigin());
}

bool TTiledImage::HoldsTile(const TTile* tile) const {
    return tile && FindTableIndex(tile) >= 0;
}

// The tile objects stay in the table and can be used again; only what they hold is given up.
void TTiledImage::DiscardTiles() {
    if (!fTable) return;
    int64_t count = int64_t{fLastColumn - fFirstColumn + 1} * (fLastRow - fFirstRow + 1);
    for (int64_t i = 0; i < count; ++i) fTable[i]->Discard();
}

// Moves the tiles rather than copying them, so the source ends up without a table. Tile size, row
// bytes and store are not carried over: both images must already agree on them.
void TTiledImage::TakeTilesFrom(TTiledImage& source) {
    // Without this test the image would free its own tiles before taking them.
    if (&source == this) return;
    FreeTable();
    fTable = source.fTable;
    source.fTable = nullptr;
    fOpenEnded = source.fOpenEnded;
    fFirstColumn = source.fFirstColumn, fLastColumn = source.fLastColumn;
    fFirstRow = source.fFirstRow, fLastRow = source.fLastRow;
    if (!fTable) return;
    int64_t count = int64_t{fLastColumn - fFirstColumn + 1} * (fLastRow - fFirstRow + 1);
    // Each tile was made for the source, so it must be told which image it now belongs to.
    for (int64_t i = 0; i < count; ++i) fTable[i]->SetImage(this);
}

// Copies tile by tile and leaves the source its tiles. Both images need a table with the same
// bounds and the same tile geometry, since entries are matched by column and row.
void TTiledImage::CopyTilesFrom(TTiledImage& source) {
    if (source.fRowBytes != fRowBytes || source.fTileWidth != fTileWidth ||
        source.fTileHeight != fTileHeight || source.fFirstColumn != fFirstColumn ||
        source.fLastColumn != fLastColumn || source.fFirstRow != fFirstRow || source.fLastRow != fLastRow ||
        !fTable || !source.fTable)
        return Failure(-1);
    for (int32_t r = fFirstRow; r <= fLastRow; ++r)
        for (int32_t c = fFirstColumn; c <= fLastColumn; ++c)
            TableEntry(c, r)->CopyFrom(*source.TableEntry(c, r));
    CopyAttributes(source);
}

// Despite the reference to a source, this is a transfer: the tiles leave `source`, while its
// channel names are copied.
void TTiledImage::Assign(TTiledImage& source) {
    TakeTilesFrom(source);
    CopyAttributes(source);
}

void TTiledImage::CopyAttributes(const TTiledImage& source) {
    // A source without names leaves this image's names as they are.
    if (!source.fChannelNames || &source == this) return;
    if (!fChannelNames) fChannelNames = new TDynamicArray(kNameBytes);
    fChannelNames->Assign(*source.fChannelNames);
}

// Names are numbered from 1 and gaps are filled with empty ones: naming channel 3 first inserts
// three empty entries, then overwrites the third.
void TTiledImage::SetChannelName(int32_t index, const TString& name) {
    if (index < 1) return Failure(-1);
    if (!fChannelNames) fChannelNames = new TDynamicArray(kNameBytes);
    uint8_t empty[kNameBytes] = {};
    while (index >= fChannelNames->Count() + 1) fChannelNames->InsertAt(fChannelNames->Count() + 1, empty);
    uint8_t stored[kNameBytes] = {};
    // The limit is in bytes, not characters: a name of 40 bytes is stored as its first 31.
    int32_t length = std::min(name.GetByteLength(), kNameBytes - 1);
    stored[0] = static_cast<uint8_t>(length);
    std::memcpy(stored + 1, name.GetText(), static_cast<size_t>(length));
    fChannelNames->At(index, stored);
}

// On false `name` is left untouched. An entry that only filled a gap counts as present and gives
// an empty name.
bool TTiledImage::GetChannelName(int32_t index, TString& name) const {
    const uint8_t* stored = fChannelNames ? fChannelNames->Get(index) : nullptr;
    if (!stored) return false;
    name.SetBytes(stored + 1, stored[0]);
    return true;
}

// Pixels ------------------------------------------------------------------------------------------

int32_t TTiledImage::PixelBytes() const {
    // Depths below 8 still count one byte, because a single pixel is handed over in a byte of its
    // own.
    if (fChannels > 1 || fDepth > 16) return 4;
    return fDepth == 16 ? 2 : 1;
}

void TTiledImage::GetFillPixel(void* pixel) const {
    switch (PixelBytes()) {
    case 1: {
        auto byte = static_cast<uint8_t>(fFillWord);
        // Keeps only the top bits of the byte, where a pixel of low depth sits: the mask's low
        // byte is 0x80 at depth 1, 0xC0 at depth 2 and 0xF0 at depth 4.
        if (fDepth < 8) byte &= static_cast<uint8_t>(0xFF00 >> fDepth);
        *static_cast<uint8_t*>(pixel) = byte;
        break;
    }
    case 2: {
        auto half = static_cast<uint16_t>(fFillWord);
        std::memcpy(pixel, &half, 2);
        break;
    }
    default:
        std::memcpy(pixel, &fFillWord, 4);
    }
}

bool TTiledImage::IsFillPixel(const void* pixel) const {
    // Both start at zero so that the bytes a small pixel does not fill compare equal.
    uint32_t fill = 0, value = 0;
    int32_t bytes = PixelBytes();
    GetFillPixel(&fill);
    std::memcpy(&value, pixel, static_cast<size_t>(bytes));
    // The lower bits belong to no part of this pixel: at depth 4, 0xA3 matches a fill of 0xA0.
    if (bytes == 1 && fDepth < 8) value &= 0xFF00u >> fDepth;
    return value == fill;
}

// Repeats the pixel until it fills 32 bits, so the word is right at every pixel position in a row.
void TTiledImage::SetFillPixelValue(uint32_t p) {
    switch (PixelBytes()) {
    case 4:
        fFillWord = p;
        break;
    case 2: {
        // A non-zero high half wins and the low half is ignored: 0x7C000000 gives 0x7C00, stored
        // as 0x7C007C00.
        uint32_t half = (p >> 16) ? (p >> 16) & 0xFFFF : p & 0xFFFF; // the 5-5-5 fields may sit high
        fFillWord = half | half << 16;
        break;
    }
    default: {
        uint32_t byte = p & 0xFF;
        // The depth is also the loop's step, so 0 must be kept out or the loop would not end. At
        // depth 2 the value 1 is repeated to 0x55, then to 0x55555555.
        if (fDepth > 0 && fDepth < 8) {
            uint32_t bits = p & ((1u << fDepth) - 1);
            byte = 0;
            for (int shift = 0; shift < 8; shift += fDepth) byte |= bits << shift;
        }
        fFillWord = byte * 0x01010101u;
    }
    }
}

void TTiledImage::EraseRect(const Rect32& rect) {
    TTileRectIterator it(*this, rect);
    for (TTile* tile = it.First(); tile; tile = it.Next()) {
        // A fully covered tile is discarded, which saves painting it. A single block is painted in
        // place instead. A tile that reaches past the image's edge does not count as whole, since
        // the iterator clips the rectangle to the image.
        if (it.IsWholeTile() && !fSingleBlock)
            tile->Discard();
        else
            tile->ErasePart(it.GetTilePart());
    }
}

Rect32 TTiledImage::GetContentBounds(const Rect32& limit) {
    if (!fTable) return {};
    // 1. The span of tiles that hold pixels of their own.
    int32_t firstColumn = INT32_MAX, lastColumn = -1, firstRow = INT32_MAX, lastRow = -1;
    for (int32_t r = fFirstRow; r <= fLastRow; ++r) {
        for (int32_t c = fFirstColumn; c <= fLastColumn; ++c) {
            TTile* tile = TableEntry(c, r);
            // A tile with neither a buffer nor a slot in the scratch file has no content of its
            // own, so it need not be loaded to be looked at.
            if (!tile->Has(TTile::kResident) && !tile->Has(TTile::kInScratch)) continue;
            firstColumn = std::min(firstColumn, c), lastColumn = std::max(lastColumn, c);
            firstRow = std::min(firstRow, r), lastRow = std::max(lastRow, r);
        }
    }
    if (lastColumn < 0) return {};
    // 2. The start.
    int32_t top = std::max(limit.top, firstRow * fTileHeight);
    int32_t left = std::max(limit.left, firstColumn * fTileWidth);
    int32_t bottom = std::min({limit.bottom, fHeight, (lastRow + 1) * fTileHeight});
    int32_t right = std::min({limit.right, fWidth, (lastColumn + 1) * fTileWidth});
    // 3. Move each side in until it meets a pixel that is not the fill pixel.
    TPixelAccessor& at = *fAccessor;
    uint8_t pixel[4];
    auto differs = [&](int32_t x, int32_t y) {
        at.MoveToForReading(x, y);
        at.GetPixel(pixel);
        return !IsFillPixel(pixel);
    };
    // Each pass moves every side not yet fixed by one line. A side only passes lines that are all
    // fill between the other sides, so the pixel that fixed one side is never cut off by another.
    // In an area 4 wide and 3 high with one pixel at x 2, y 1, the result is top 1, left 2, bottom
    // 2, right 3.
    bool topFixed = false, rightFixed = false, bottomFixed = false, leftFixed = false;
    while (top < bottom && left < right && !(topFixed && rightFixed && bottomFixed && leftFixed)) {
        if (!topFixed) {
            for (int32_t x = left; x < right && !topFixed; ++x) topFixed = differs(x, top);
            if (!topFixed) ++top;
        }
        if (!rightFixed) {
            for (int32_t y = top; y < bottom && !rightFixed; ++y) rightFixed = differs(right - 1, y);
            if (!rightFixed) --right;
        }
        if (!bottomFixed) {
            for (int32_t x = right - 1; x >= left && !bottomFixed; --x) bottomFixed = differs(x, bottom - 1);
            if (!bottomFixed) --bottom;
        }
        if (!leftFixed) {
            for (int32_t y = bottom - 1; y >= top && !leftFixed; --y) leftFixed = differs(left, y);
            if (!leftFixed) ++left;
        }
    }
    // When everything is fill the sides meet, or cross within a pass, because the inner loops then
    // read nothing.
    if (top >= bottom || left >= right) return {};
    return {top, left, bottom, right};
}

// Iterators ---------------------------------------------------------------------------------------

TTileIterator::TTileIterator(TTiledImage& image)
    : fImage(&image), fColumn(image.FirstColumn()), fRow(image.FirstRow()), fFirstColumn(image.FirstColumn()),
      fLastColumn(image.LastColumn()), fFirstRow(image.FirstRow()), fLastRow(image.LastRow()) {}

void TTileIterator::InitForRect(TTiledImage& image, const Rect32& rect) {
    fImage = &image;
    // The only tile is visited whatever the rectangle is.
    if (image.IsSingleBlock()) {
        fFirstColumn = fLastColumn = fFirstRow = fLastRow = 0;
    } else {
        Point32 origin = image.GetOrigin();
        int32_t tw = image.GetTileWidth(), th = image.GetTileHeight();
        fFirstColumn =
            static_cast<int16_t>(std::max<int32_t>(image.FirstColumn(), (rect.left - origin.h) / tw));
        // The right edge is exclusive, hence the 1 subtracted: a rectangle ending at 256 with
        // tiles of 128 stops at column 1, not 2. The bottom row is found in the same way.
        fLastColumn =
            static_cast<int16_t>(std::min<int32_t>(image.LastColumn(), (rect.right - origin.h - 1) / tw));
        fFirstRow = static_cast<int16_t>(std::max<int32_t>(image.FirstRow(), (rect.top - origin.v) / th));
        fLastRow =
            static_cast<int16_t>(std::min<int32_t>(image.LastRow(), (rect.bottom - origin.v - 1) / th));
    }
    fColumn = fFirstColumn;
    fRow = fFirstRow;
}

TTile* TTileIterator::GetTile() {
    // This test must come first: asking an open-ended image for a tile would create a table merely
    // by looking. The range test follows because a fixed layout does not check indexes itself.
    if (fImage->IsOpenEnded() && !fImage->HasTable()) return nullptr;
    if (fColumn > fLastColumn || fRow > fLastRow) return nullptr;
    return fImage->GetTile(fColumn, fRow);
}

// Goes along a row, then down. The starting tile comes from `GetTile`; calling this first would
// skip it. The range was taken when the iterator was set up, so tiles added later outside it are
// not visited.
TTile* TTileIterator::Next() {
    if (++fColumn > fLastColumn) {
        fColumn = fFirstColumn;
        ++fRow;
    }
    if (fRow > fLastRow) return nullptr;
    return GetTile();
}

bool TTileIterator::More() const {
    if (fImage->IsOpenEnded() && !fImage->HasTable()) return false;
    return fRow <= fLastRow && fColumn <= fLastColumn;
}

// Clips the rectangle to the image, then works out which tiles it touches and how far it reaches
// into the outer ones. If nothing is left, or a fixed image has no table, the iterator starts out
// finished.
TTileRectIterator::TTileRectIterator(TTiledImage& image, const Rect32& rect) : fImage(&image) {
    Point32 origin = image.GetOrigin();
    int32_t tw = image.GetTileWidth(), th = image.GetTileHeight();
    Rect32 bounds = image.IsSingleBlock() ? Rect32{origin.v, origin.h, origin.v + th, origin.h + tw}
                                          : Rect32{0, 0, image.GetHeight(), image.GetWidth()};
    fRect = rect.Intersect(bounds);
    if (fRect.IsEmpty() || tw <= 0 || th <= 0 || (!image.HasTable() && !image.IsOpenEnded())) {
        fDone = true;
        return;
    }
    int32_t left = fRect.left - origin.h, right = fRect.right - origin.h;
    int32_t top = fRect.top - origin.v, bottom = fRect.bottom - origin.v;
    // From 100 to 300 with tiles of 128 the columns are 0 to 2.
    fFirstColumn = left / tw, fLastColumn = (right - 1) / tw;
    fFirstRow = top / th, fLastRow = (bottom - 1) / th;
    fLeftInset = static_cast<int16_t>(left % tw);
    // In that case the last tile is used up to 300 % 128 = 44. A remainder of 0 means the
    // rectangle ends on a tile border, so the extent is the full width.
    fRightExtent = static_cast<int16_t>(right % tw ? right % tw : tw);
    fTopInset = static_cast<int16_t>(top % th);
    fBottomExtent = static_cast<int16_t>(bottom % th ? bottom % th : th);
}

// Must be called before the tile's part or origin is asked for. Once `Next` has run past the end
// this answers null as well, so an iterator makes one pass.
TTile* TTileRectIterator::First() {
    if (fDone) return nullptr;
    fColumn = fFirstColumn;
    fRow = fFirstRow;
    return fTile = fImage->GetTile(fColumn, fRow);
}

TTile* TTileRectIterator::Next() {
    if (fDone) return nullptr;
    if (++fColumn > fLastColumn) {
        fColumn = fFirstColumn;
        if (++fRow > fLastRow) {
            fDone = true;
            return fTile = nullptr;
        }
    }
    // On an open-ended image this makes the tile if it is missing, so walking a rectangle fills it
    // with tiles.
    return fTile = fImage->GetTile(fColumn, fRow);
}

// The part is in the tile's own coordinates. For 100 to 300 with tiles of 128, the columns give
// 100 to 128, 0 to 128 and 0 to 44. Within a single tile both the inset and the extent apply.
Rect32 TTileRectIterator::GetTilePart() const {
    return {fRow == fFirstRow ? fTopInset : 0, fColumn == fFirstColumn ? fLeftInset : 0,
            fRow == fLastRow ? fBottomExtent : fImage->GetTileHeight(),
            fColumn == fLastColumn ? fRightExtent : fImage->GetTileWidth()};
}

// Adding this point to the tile part gives its place in the image; column 2 with tiles of 128
// starts at 256 plus the origin.
Point32 TTileRectIterator::GetTileOrigin() const {
    Point32 origin = fImage->GetOrigin();
    return {fRow * fImage->GetTileHeight() + origin.v, fColumn * fImage->GetTileWidth() + origin.h};
}

// True exactly when `GetTilePart` would cover the full tile. The four sides are tested separately
// because one tile can be first and last at once.
bool TTileRectIterator::IsWholeTile() const {
    if (fColumn == fFirstColumn && fLeftInset > 0) return false;
    if (fColumn == fLastColumn && fRightExtent < fImage->GetTileWidth()) return false;
    if (fRow == fFirstRow && fTopInset > 0) return false;
    if (fRow == fLastRow && fBottomExtent < fImage->GetTileHeight()) return false;
    return true;
}

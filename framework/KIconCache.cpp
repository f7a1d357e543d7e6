// framework/KIconCache.cpp - the icon cache.
#include "framework/KIconCache.h"

#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/Threads.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/detail/ResourceDecoding.h"

#include <algorithm>
#include <utility>

namespace {

/// Pixel value 0 of a palette-mode copy on the face colour becomes this index, whose colour
/// becomes the face colour.
constexpr uint8_t kFaceColorIndex = 148;
/// Palette-mode disabled look: colours with a component above this become the face colour,
/// the others the shadow colour.
constexpr uint16_t kLightComponent = 49663;

// Made by the first GetIconCache call and owned here until FreeIconCache deletes it.
KIconCache* gIconCache = nullptr;
TPointerList* gCaches = nullptr; // every live cache; made with the first, freed with the last
// Keys for added pixel maps start with the high half at 0x8000. It is not 0, so CompleteKey leaves
// such a key unchanged. The counter is shared by all caches, so two caches do not hand out the
// same number in turn.
uint32_t gNextPixMapKey = 0x80000000u;

// Turns a single variant bit into its place in TEntry::cells: 4 gives 2. No bit or several bits at
// once, such as 3, give -1.
int32_t VariantIndex(int16_t variant) {
    for (int32_t i = 0; i < kIconVariantCount; ++i)
        if (variant == (1 << i)) return i;
    return -1;
}

bool IsPressed(int16_t variant) {
    return (variant & (kIconPressed | kIconPressedOnFace)) != 0;
}
bool IsDisabled(int16_t variant) {
    return (variant & (kIconDisabled | kIconDisabledOnFace)) != 0;
}
// Overlaps with IsPressed and IsDisabled: the combined variants get the pressed or disabled change
// and the face colour as well.
bool IsOnFace(int16_t variant) {
    return (variant & (kIconOnFace | kIconPressedOnFace | kIconDisabledOnFace)) != 0;
}

// Takes three tenths off: 65535 becomes 65535 - 19660 = 45875. The product is computed as int, so
// it does not overflow 16 bits.
uint16_t Darken(uint16_t c) {
    return uint16_t(c - c * 3 / 10);
}
// Goes six tenths of the way to full intensity: 0 becomes 39321, while 65535 stays as it is.
uint16_t Lighten(uint16_t c) {
    return uint16_t(c + (0xFFFF - c) * 6 / 10);
}
RGBColor16 Darken(RGBColor16 c) {
    return {Darken(c.red), Darken(c.green), Darken(c.blue)};
}
RGBColor16 Lighten(RGBColor16 c) {
    return {Lighten(c.red), Lighten(c.green), Lighten(c.blue)};
}

/// A key whose high half is 0 takes the number of the current chain's first file.
int32_t CompleteKey(int32_t key) {
    // The high half is a resource file number and the low half a resource id; a key that already
    // names its file is kept.
    if ((uint32_t(key) >> 16) != 0) return key;
    KAppContext* context = GetAppContext();
    KResourceFile* first = context ? context->GetCurrentChain() : nullptr;
    // File 3 and id 128 give 0x00030080. The cast to uint16_t keeps a negative file number from
    // being widened with its sign. Without a current chain the key stays incomplete.
    return first ? int32_t(uint32_t(uint16_t(first->GetFileNumber())) << 16 | uint32_t(key)) : key;
}

/// The colour table of a colour-table-mode variant (1 excepted), made from the source's table.
void TransformColorTable(RGBColor16* table, int16_t count, int16_t sourceDepth, int16_t variant,
                         const RGBColor16& faceColor) {
    const KUIDefaults& ui = GetUIDefaults();
    // Selection recolours 1-bit sources only; a deeper source keeps its table and is drawn as it
    // is.
    if (variant == kIconSelected) {
        if (sourceDepth != 1 || count < 2) return;
        const bool native = ui.platformCode == 'WINr';
        table[0] = native ? ui.selection : kWhiteRGB;
        table[1] = native ? ui.selectionText : kBlackRGB;
        return;
    }
    if (IsPressed(variant)) {
        if (count == 2) {
            std::swap(table[0], table[1]);
        } else {
            // With more than two colours the brightest entry keeps its colour and the rest are
            // darkened. The sums need 32 bits, as three full components add up to 196605; on a tie
            // the lowest index wins.
            int16_t brightest = 0;
            for (int16_t i = 1; i < count; ++i) {
                const auto sum = [&](int16_t k) { return int32_t(table[k].red) + table[k].green + table[k].blue; };
                if (sum(i) > sum(brightest)) brightest = i;
            }
            for (int16_t i = 0; i < count; ++i)
                if (i != brightest) table[i] = Darken(table[i]);
        }
    }
    // A two-colour icon gets the shadow colour for entry 1; a larger table is lightened from entry
    // 1 on. Entry 0 is left alone in both cases.
    if (IsDisabled(variant)) {
        if (count == 2) {
            table[1] = ui.shadow;
        } else {
            for (int16_t i = 1; i < count; ++i) table[i] = Lighten(table[i]);
        }
    }
    // Done last, so that the face colour itself is not swapped, darkened or lightened by the steps
    // above.
    if (IsOnFace(variant) && count > 0) table[0] = faceColor;
}

/// Puts a pixel map's colour table back: `Restore` passes a failure on; a scope left by a
/// failure puts it back quietly, so that the first failure is the one that passes on.
class TColorTableRestorer {
public:
    // Keeps a reference, so the saved colours must be declared before the restorer and outlive it.
    explicit TColorTableRestorer(const KPixMapColors& colors) : fColors(colors) {}
    ~TColorTableRestorer() {
        if (fRestored) return;
        // The destructor may run while a failure is unwinding, and an exception leaving it then
        // would end the program; so a second failure is caught here.
        TFailureFrame frame;
        try {
            fColors.Restore();
            frame.Remove();
        } catch (const TFailure&) { // a failure is already on its way
        }
    }
    TColorTableRestorer(const TColorTableRestorer&) = delete;
    TColorTableRestorer& operator=(const TColorTableRestorer&) = delete;

    void Restore() {
        // Set before the call: if putting the table back fails, the destructor must not try a
        // second time.
        fRestored = true;
        fColors.Restore();
    }

private:
    const KPixMapColors& fColors;
    bool fRestored = false;
};

/// Attaches a pixel map to a port for the scope, then the previous target again.
class TAttachedPixMap {
public:
    // `after` is what the port goes back to when the scope ends, whether normally or by a failure;
    // it must still exist then.
    TAttachedPixMap(KPort& port, KPixMap& pixMap, KPixMap* after) : fPort(port), fAfter(after) {
        fPort.AttachPixMap(&pixMap, 0, 0);
    }
    ~TAttachedPixMap() { fPort.AttachPixMap(fAfter, 0, 0); }
    TAttachedPixMap(const TAttachedPixMap&) = delete;
    TAttachedPixMap& operator=(const TAttachedPixMap&) = delete;

private:
    KPort& fPort;
    KPixMap* fAfter;
};

} // namespace

// KPixMapColors Definition

KPixMapColors::KPixMapColors(KPixMap& pixMap) : fPixMap(pixMap) {
    int16_t width = 0, height = 0, depth = 0;
    pixMap.GetSize(width, height, depth);
    // Only depths 1 to 8 have a colour table to save; for others nothing is read.
    if (depth < 1 || depth > 8) return;
    RGBColor16* entries = fColors;
    int16_t count = 256;
    pixMap.GetColorTable(entries, count);
    // Keeps the count within the 256 entries of fColors and of the tables that the drawing methods
    // copy it into.
    fCount = std::clamp<int16_t>(count, 0, 256);
}

void KPixMapColors::Restore() const {
    if (fCount > 0) fPixMap.SetColorTable(fColors, fCount);
}

// KIconCache Definition

struct KIconCache::TEntry {
    // The completed key: file number and resource id, or a number handed out by AddPixMap.
    // FindEntry compares all 32 bits.
    int32_t key = -1;
    int16_t variants = 0;                  // the variants present
    Rect16 cells[kIconVariantCount] = {};  // where each lies in the strip; all zero when absent
    bool inUse = false;
};

/// Loads an icon on the main thread; a failure there comes back to the caller's thread.
class KIconCache::TLoadIconCall final : public TMainThreadCall {
public:
    // The call lives on the stack of LoadIcon, which reads the failure out of it after Perform; it
    // must therefore not delete itself after the run.
    TLoadIconCall(KIconCache& cache, int32_t key, int16_t variants)
        : TMainThreadCall(DeleteAfterRun::No), fCache(cache), fKey(key), fVariants(variants) {}

    intptr_t Execute() override {
        TFailureFrame frame;
        try {
            const int32_t key = fCache.LoadIconOnMainThread(fKey, fVariants);
            frame.Remove();
            return key;
        } catch (const TFailure& failure) { // raised again on the caller's thread
            // The exception cannot cross threads, so its number and message are stored, and
            // PassOnFailure raises them again after Perform returns. The key answered here is not
            // used in that case.
            fFailed = true;
            fNumber = failure.Number();
            fMessage = failure.Message();
            return fKey;
        }
    }
    /// Raises the failure of the load, if any.
    void PassOnFailure() const {
        if (fFailed) Failure(fNumber, fMessage);
    }

private:
    KIconCache& fCache;
    int32_t fKey;
    int16_t fVariants;
    bool fFailed = false;
    int16_t fNumber = 0;
    int32_t fMessage = 0;
};

// The cells are stacked in columns whose height must fit 16 bits: a cell height of 32 gives 32767
// / 32 = 1023 cells per column. The test for a positive height is needed here because the
// initialisers run before the arguments are checked below.
KIconCache::KIconCache(int16_t depth, int16_t cellWidth, int16_t cellHeight, int16_t cells, int16_t maxCells,
                       bool noReuse)
    : fDepth(depth), fCells(cells), fGrowth(cells), fMaxCells(maxCells), fCellWidth(cellWidth),
      fCellHeight(cellHeight), fCellsPerColumn(cellHeight > 0 ? int16_t(INT16_MAX / cellHeight) : 1),
      fNoReuse(noReuse), fFaceColor(GetUIDefaults().faceColor) {
    // Rounded up: 1024 cells at 1023 per column need (1024 + 1022) / 1023 = 2 columns. The check
    // covers maxCells, so a later GrowStrip cannot push the strip's width past 16 bits.
    const int32_t columns = (int32_t(maxCells) + fCellsPerColumn - 1) / fCellsPerColumn;
    if (cellWidth <= 0 || cellHeight <= 0 || cells <= 0 || maxCells < cells || columns * cellWidth > INT16_MAX) {
        Failure(-1, 0);
        return;
    }
    const Rect16 bounds = StripBounds(cells);
    fStrip.reset(FailIfNull(NewPixMap()));
    fStrip->Allocate(depth, bounds.right, bounds.bottom, false);
    fPort.reset(FailIfNull(NewPort()));
    // The port stays attached to the strip between calls; DrawIntoCell relies on that.
    fPort->AttachPixMap(fStrip.get(), 0, 0);
    // The decoded icon is drawn once per variant with another colour table each time.
    fDecoded.reset(FailIfNull(NewPixMap()));
    fDecoded->SetFlags(kPixMapKeepPixels);
    // Registered as the last step: a constructor that fails earlier gets no destructor call, and
    // the list would keep a pointer to a dead cache.
    if (!gCaches) gCaches = new TPointerList;
    gCaches->Append(this);
}

KIconCache::~KIconCache() {
    // The list holds plain pointers; the cache owns the entries and deletes them here.
    fEntries.FreeAll([](void* entry) { delete static_cast<TEntry*>(entry); });
    if (gCaches) {
        gCaches->Remove(this);
        if (gCaches->Count() == 0) {
            delete gCaches;
            gCaches = nullptr;
        }
    }
}

// One full column fixes the height, further columns add width. With 32 x 32 cells, 544 cells make
// a strip 32 wide and 17408 high; 1024 cells make one 64 wide and 32736 high.
Rect16 KIconCache::StripBounds(int32_t cells) const {
    const int32_t columns = (cells + fCellsPerColumn - 1) / fCellsPerColumn;
    return {0, 0, int16_t(std::min<int32_t>(cells, fCellsPerColumn) * fCellHeight), int16_t(columns * fCellWidth)};
}

// Cells run down a column, then on to the next one to the right: with 1023 per column and 32 x 32
// cells, cell 1023 has top 0 and left 32.
Rect16 KIconCache::GetCellRect(int32_t cell) const {
    const int32_t top = (cell % fCellsPerColumn) * fCellHeight;
    const int32_t left = (cell / fCellsPerColumn) * fCellWidth;
    return {int16_t(top), int16_t(left), int16_t(top + fCellHeight), int16_t(left + fCellWidth)};
}

int32_t KIconCache::LoadIcon(int32_t key, int16_t variants) {
    // The key is completed before the call, and the completed key is the answer; use that one for
    // FindEntry, as an incomplete key would not match the entry.
    TLoadIconCall call(*this, CompleteKey(key), variants);
    const auto answer = int32_t(call.Perform());
    call.PassOnFailure();
    return answer;
}

int32_t KIconCache::LoadIconOnMainThread(int32_t key, int16_t variants) {
    variants = int16_t(variants & kAllIconVariants);
    TEntry* entry = FindEntry(key);
    // Only the variants not yet in the strip are built, so asking again for a loaded icon costs a
    // search and no decoding.
    const auto missing = int16_t(variants & ~(entry ? entry->variants : 0));
    if (missing == 0) {
        if (entry) entry->inUse = true;
        return key;
    }
    // Decoded before an entry is made, so an icon that cannot be read leaves no entry behind.
    const bool colorTableMode = LoadIconImage(key);
    if (!entry) {
        entry = new TEntry;
        entry->key = key;
        fEntries.Append(entry);
    }
    entry->inUse = true;
    // BuildVariants may delete the entry, so it is not touched afterwards and the answer comes
    // from the parameter.
    BuildVariants(*entry, *fDecoded, colorTableMode, missing);
    return key;
}

int32_t KIconCache::AddPixMap(KPixMap& pixMap, int16_t variants) {
    auto* entry = new TEntry;
    entry->key = int32_t(gNextPixMapKey++);
    entry->inUse = true;
    fEntries.Append(entry);
    // Copied now because BuildVariants deletes the entry when no variant is left in it, for
    // instance when none was asked for.
    const int32_t key = entry->key;
    BuildVariants(*entry, pixMap, true, int16_t(variants & kAllIconVariants));
    return key;
}

// Answers the size of the first variant present, lowest bit first. That is the size stored in the
// strip, so an icon larger than a cell reports the clipped size.
void KIconCache::GetIconSize(int32_t key, int16_t& width, int16_t& height) {
    key = CompleteKey(key);
    TEntry* entry = FindEntry(key);
    if (!entry || entry->variants == 0) {
        bool loaded = false;
        {
            TFailureFrame frame;
            try {
                LoadIcon(key, kIconNormal);
                frame.Remove();
                loaded = true;
            } catch (const TFailure&) { // any reason: the icon cannot be had, reported as -5 below
            }
        }
        // Looked up afresh, since loading may create or remove entries. A load that succeeds can
        // still leave no entry, which is reported like a failed one.
        entry = loaded ? FindEntry(key) : nullptr;
        if (!entry) {
            Failure(-5, 0);
            return;
        }
    }
    for (int32_t i = 0; i < kIconVariantCount; ++i) {
        if ((entry->variants & (1 << i)) == 0) continue;
        const Rect16& cell = entry->cells[i];
        width = int16_t(cell.right - cell.left);
        height = int16_t(cell.bottom - cell.top);
        return;
    }
}

void KIconCache::DrawIconVariant(KPort& port, const Rect16& rect, int32_t key, int16_t variant, bool scale) {
    const int32_t index = VariantIndex(variant);
    if (index < 0) {
        Failure(-1, 0);
        return;
    }
    // The failure is kept and dealt with after the frame's scope, so that neither the fill nor the
    // renewed Failure runs inside the handler.
    bool failed = false;
    int16_t number = 0;
    int32_t message = 0;
    {
        TFailureFrame frame;
        try {
            key = LoadIcon(key, variant);
            // LoadIcon returns a key, not a promise that the variant is there; without it nothing
            // is drawn.
            if (const TEntry* entry = FindEntry(key); entry && (entry->variants & variant) != 0) {
                const Rect16& cell = entry->cells[index];
                if (scale) {
                    port.DrawPixMapIn(*fStrip, cell, rect, 1, 0);
                } else {
                    // Unscaled drawing copies the common top left part: a 32 x 32 cell into a
                    // rectangle 16 wide and 20 high copies 16 x 20 pixels. An empty or inverted
                    // rectangle draws nothing.
                    const int32_t width = std::min(cell.right - cell.left, rect.right - rect.left);
                    const int32_t height = std::min(cell.bottom - cell.top, rect.bottom - rect.top);
                    if (width > 0 && height > 0) {
                        const Rect16 source{cell.top, cell.left, int16_t(cell.top + height), int16_t(cell.left + width)};
                        const Rect16 target{rect.top, rect.left, int16_t(rect.top + height), int16_t(rect.left + width)};
                        port.DrawPixMap(*fStrip, source, target, 0);
                    }
                }
            }
            frame.Remove();
        } catch (const TFailure& failure) { // out of memory is drawn below, the rest passes on
            failed = true;
            number = failure.Number();
            message = failure.Message();
        }
    }
    if (!failed) return;
    // Lack of memory does not reach the caller: the place of the icon is filled with the face
    // colour.
    if (number == kOutOfMemoryFailure) port.FillRectRGB(rect, fFaceColor.red, fFaceColor.green, fFaceColor.blue);
    else Failure(number, message);
}

// Loads first to learn the size of the stored cell, then draws unscaled in a rectangle of just
// that size. A variant that is not a single bit draws nothing here, while DrawIconVariant raises
// -1 for it.
void KIconCache::DrawIconVariantAt(KPort& port, Point16 topLeft, int32_t key, int16_t variant) {
    const int32_t index = VariantIndex(variant);
    key = LoadIcon(key, variant);
    const TEntry* entry = FindEntry(key);
    if (index < 0 || !entry) return;
    const Rect16& cell = entry->cells[index];
    const Rect16 rect{topLeft.v, topLeft.h, int16_t(topLeft.v + cell.bottom - cell.top),
                      int16_t(topLeft.h + cell.right - cell.left)};
    DrawIconVariant(port, rect, key, variant, false);
}

// Only clears the mark: the entry, its variants and its cells stay and can be drawn again without
// loading. An unknown key is ignored.
void KIconCache::ReleaseEntry(int32_t key) {
    if (TEntry* entry = FindEntry(CompleteKey(key))) entry->inUse = false;
}

// A linear search; the list counts from 1.
KIconCache::TEntry* KIconCache::FindEntry(int32_t key) const {
    for (int32_t i = 1; i <= fEntries.Count(); ++i)
        if (auto* entry = static_cast<TEntry*>(fEntries.At(i)); entry->key == key) return entry;
    return nullptr;
}

// Deletes the entry, so a pointer that FindEntry answered earlier must not be used after a step
// that can take cells.
void KIconCache::RemoveEntry(TEntry* entry) {
    fEntries.Remove(entry);
    delete entry;
}

bool KIconCache::LoadIconImage(int32_t key) {
    // Undoes CompleteKey: 0x00030080 gives id 128 and file number 3.
    const auto id = int16_t(key & 0xFFFF);
    const auto number = int16_t(uint32_t(key) >> 16);
    KAppContext* context = GetAppContext();
    KResourceFile* file = context ? context->GetCurrentChain() : nullptr;
    // The first file of the current chain is used when its number matches; otherwise the file is
    // searched by number. With no file the loop below is skipped and -1 raised.
    if (!file || file->GetFileNumber() != number) file = FindResourceFileByNumber(number);

    OSType types[7];
    int32_t count = 0;
    // The order decides which image wins when several types share the id; the preference moves
    // 'PICT' from last place to first.
    if (fPreferPicture) types[count++] = 'PICT';
    for (OSType type : {OSType('cicn'), OSType('icl8'), OSType('ICN#'), OSType('ICON'), OSType('SICN')})
        types[count++] = type;
    if (!fPreferPicture) types[count++] = 'PICT';

    for (int32_t i = 0; file && i < count; ++i) {
        TFailureFrame frame;
        try {
            ReadIconResource(*fDecoded, file, types[i], id);
            frame.Remove();
            // True selects colour-table mode, in which variants come from changing the icon's own
            // table. The other types answer false and mostly go through DrawPaletteVariant.
            return types[i] == 'cicn';
        } catch (const TFailure&) { // this type is missing or broken: the next one is tried
        }
    }
    Failure(-1, 0);
    return false;
}

void KIconCache::BuildVariants(TEntry& entry, KPixMap& source, bool colorTableMode, int16_t variants) {
    // An icon left without any variant leaves the cache.
    struct TEmptyEntryRemover {
        // Works from a destructor so that it also covers the early return and a failure while
        // drawing. The entry may be gone when BuildVariants returns.
        KIconCache& cache;
        TEntry& entry;
        ~TEmptyEntryRemover() {
            if (entry.variants == 0) cache.RemoveEntry(&entry);
        }
    } remover{*this, entry};

    int16_t width = 0, height = 0, depth = 0;
    source.GetSize(width, height, depth);
    // An icon larger than a cell is clipped to its top left part; a smaller one uses only part of
    // its cell.
    width = std::min(width, fCellWidth);
    height = std::min(height, fCellHeight);
    for (int32_t i = 0; i < kIconVariantCount; ++i) {
        const auto variant = int16_t(1 << i);
        if ((variants & variant) == 0) continue;
        const int32_t cell = TakeCell(entry);
        if (cell < 0) return;
        Rect16 rect = GetCellRect(cell);
        rect.bottom = int16_t(rect.top + std::max<int16_t>(height, 0));
        rect.right = int16_t(rect.left + std::max<int16_t>(width, 0));
        // The cell and the variant bit are recorded after the drawing, so a failed variant is not
        // marked as present.
        DrawVariant(source, colorTableMode, variant, rect);
        entry.cells[i] = rect;
        entry.variants = int16_t(entry.variants | variant);
    }
}

// Hands out cells in order. While the strip may still grow it is enlarged when full; after that
// the walk starts again at cell 0 and overwrites the oldest cells.
int32_t KIconCache::TakeCell(TEntry& building) {
    int32_t cell = fLastCell + 1;
    // With 544 cells, a growth of 32 and a limit of 1024, the strip grows 15 times; the next step
    // would make 1056, so reuse begins.
    if (fGrowth > 0 && int32_t(fCells) + fGrowth <= fMaxCells) {
        if (cell >= fCells) GrowStrip(fCells + fGrowth);
    } else {
        if (cell >= fCells) {
            if (fNoReuse) {
                // A cache without reuse raises failure 0 once its last cell is taken, rather than
                // dropping an icon.
                Failure(0, 0);
                return -1;
            }
            cell = 0;
        }
        // The first icon with a variant in the cell leaves the cache (the icon being built only
        // loses that variant).
        const Rect16 taken = GetCellRect(cell);
        for (int32_t e = 1; e <= fEntries.Count(); ++e) {
            auto* entry = static_cast<TEntry*>(fEntries.At(e));
            int32_t found = -1;
            for (int32_t i = 0; i < kIconVariantCount && found < 0; ++i)
                if ((entry->variants & (1 << i)) != 0 && entry->cells[i].top == taken.top && entry->cells[i].left == taken.left)
                    found = i;
            if (found < 0) continue;
            // BuildVariants still holds a reference to this entry, so it must not be deleted here.
            // If this was its last variant, the remover there deals with it.
            if (entry == &building) {
                entry->variants = int16_t(entry->variants & ~(1 << found));
                entry->cells[found] = {};
            } else {
                // All variants of the other icon go, though only one cell is needed; its next use
                // loads it again. The loop ends at once, since the list has changed.
                RemoveEntry(entry);
            }
            break;
        }
    }
    fLastCell = cell;
    return cell;
}

// Copies the cells to the same positions in a larger strip. The number of cells per column does
// not change, so the rectangles stored in the entries stay valid.
void KIconCache::GrowStrip(int32_t cells) {
    const Rect16 oldBounds = StripBounds(fCells);
    const Rect16 newBounds = StripBounds(cells);
    std::unique_ptr<KPixMap> strip(FailIfNull(NewPixMap()));
    strip->Allocate(fDepth, newBounds.right, newBounds.bottom, false);
    {
        TAttachedPixMap into(*fPort, *strip, fStrip.get()); // back to the old strip on failure
        fPort->DrawPixMap(*fStrip, oldBounds, oldBounds, 0);
    }
    fStrip = std::move(strip);
    fPort->AttachPixMap(fStrip.get(), 0, 0);
    // Changed only once the new strip is in place; if making or filling it fails, the count still
    // fits the old strip.
    fCells = int16_t(cells);
}

void KIconCache::DrawVariant(KPixMap& source, bool colorTableMode, int16_t variant, const Rect16& cell) {
    if (variant == kIconNormal) {
        DrawIntoCell(source, cell);
        return;
    }
    // Selection takes the table way in both modes, since TransformColorTable restricts it to 1-bit
    // sources itself.
    if (!colorTableMode && variant != kIconSelected) {
        DrawPaletteVariant(source, variant, cell);
        return;
    }
    int16_t width = 0, height = 0, depth = 0;
    source.GetSize(width, height, depth);
    // Must come before the restorer, which refers to it and is destroyed first.
    const KPixMapColors original(source);
    RGBColor16 table[256];
    std::copy_n(original.Colors(), original.Count(), table);
    TransformColorTable(table, original.Count(), depth, variant, fFaceColor);
    // Set up before the table is changed, so that a failure in the change or the drawing still
    // puts the source's colours back for the next variant.
    TColorTableRestorer restorer(original);
    if (original.Count() > 0) source.SetColorTable(table, original.Count());
    DrawIntoCell(source, cell);
    restorer.Restore();
}

void KIconCache::DrawPaletteVariant(KPixMap& source, int16_t variant, const Rect16& cell) {
    int16_t width = 0, height = 0, depth = 0;
    source.GetSize(width, height, depth);
    if (!fEightBit) {
        // The icon is drawn into the copy's own 8-bit pixels, whose colour table is then changed.
        fEightBit.reset(FailIfNull(NewPixMap()));
        fEightBit->SetFlags(kPixMapDrawIntoPixels);
    }
    KPixMap& copy = *fEightBit;
    copy.Allocate(8, width, height, false); // with the standard 8-bit colour table
    {
        // The port is borrowed to draw into the copy and must be back on the strip before
        // DrawIntoCell runs.
        const TAttachedPixMap into(*fPort, copy, fStrip.get());
        const Rect16 bounds{0, 0, height, width};
        fPort->DrawPixMap(source, bounds, bounds, 0);
    }
    const KPixMapColors standard(copy);
    RGBColor16 table[256];
    const int16_t count = standard.Count();
    std::copy_n(standard.Colors(), count, table);
    const KUIDefaults& ui = GetUIDefaults();
    for (int16_t i = 0; i < count; ++i) {
        if (IsPressed(variant)) table[i] = Darken(table[i]);
        if (IsDisabled(variant)) {
            const RGBColor16& c = table[i];
            // One bright component is enough: (50000, 0, 0) becomes the face colour, (40000,
            // 40000, 40000) the shadow colour.
            const bool light = c.red > kLightComponent || c.green > kLightComponent || c.blue > kLightComponent;
            table[i] = light ? fFaceColor : ui.shadow;
        }
    }
    // The replacement index must exist in the table, otherwise the background pixels keep their
    // value.
    if (IsOnFace(variant) && count > kFaceColorIndex) {
        const decoding_detail::TPixelRows rows(copy);
        // At 8 bits a pixel is one byte, so the width counts bytes; the limit keeps the loop
        // inside the row.
        const int32_t rowBytes = std::min<int32_t>(width, rows.GetRowBytes());
        for (int32_t r = 0; r < height; ++r) {
            uint8_t* row = rows.Row(r);
            for (int32_t x = 0; row && x < rowBytes; ++x)
                if (row[x] == 0) row[x] = kFaceColorIndex;
        }
        copy.UnlockBits();
        // Set after the loop above, so the face colour stays as it is even for the pressed or
        // disabled look.
        table[kFaceColorIndex] = fFaceColor;
    }
    // The copy is kept for the next look, which starts again from the standard table.
    TColorTableRestorer restorer(standard);
    copy.SetColorTable(table, count);
    DrawIntoCell(copy, cell);
    restorer.Restore();
}

// Copies the source's top left part at its own size, without scaling. The port must be attached to
// the strip.
void KIconCache::DrawIntoCell(KPixMap& source, const Rect16& cell) {
    const Rect16 bounds{0, 0, int16_t(cell.bottom - cell.top), int16_t(cell.right - cell.left)};
    fPort->DrawPixMap(source, bounds, cell, 0);
}

// The process-wide cache

KIconCache& GetIconCache() {
    if (!gIconCache) {
        auto* cache = new KIconCache(0, 32, 32, 544, 1024, false);
        // The constructor takes the starting count as the growth, and 544 + 544 is over the limit
        // of 1024; without a smaller increment TakeCell would go straight to reuse.
        cache->SetGrowthIncrement(32);
        gIconCache = cache;
    }
    return *gIconCache;
}

void FreeIconCache() {
    // The pointer is cleared before the cache is destroyed. Calling this without a cache does
    // nothing, and a later GetIconCache makes a new one; references to the old cache are invalid
    // from here on.
    delete std::exchange(gIconCache, nullptr);
}

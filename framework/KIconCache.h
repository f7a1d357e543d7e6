// framework/KIconCache.h - the icon cache: icon families decoded once, their looks (variants)
// derived with colour transforms and kept in one offscreen strip, and drawn into ports.
//
// An icon is named by a key: the resource id in the low 16 bits (its 16-bit pattern) and the
// number of the resource file it comes from in the high 16 bits. A key whose high half is 0
// takes the number of the first file of the caller's current chain; any other key is taken as it
// is. Pictures added from pixel maps get keys of their own (high half 0x8000 and up, never a
// file number).
//
// The looks are bit values; an icon keeps each of its variants in a cell of the strip. Cells are
// taken one after the other; while the strip may grow it grows when it is full, afterwards the
// placement wraps to cell 0 and the icon that had a variant in the cell taken is dropped (it is
// decoded anew when it is drawn again), or, for a cache that may not reuse cells, raises failure
// 0. So that every cell has 16-bit coordinates, the cells run down a column of at most
// 32767 / cell height cells and go on in the next column.
//
// Icons are decoded only on the main thread: `LoadIcon` from another thread hands the work to
// the main thread (`TMainThreadCall`). The cache is not locked otherwise.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TPointerList.h"
#include "framework/KUIDefaults.h"

#include <cstdint>
#include <memory>

class KPixMap;
class KPort;

/// The looks of an icon (bit values).
constexpr int16_t kIconNormal = 1;
constexpr int16_t kIconPressed = 2;          ///< darkened
constexpr int16_t kIconDisabled = 4;         ///< lightened
constexpr int16_t kIconOnFace = 8;           ///< colour 0 replaced by the UI face colour
constexpr int16_t kIconPressedOnFace = 16;
constexpr int16_t kIconDisabledOnFace = 32;
constexpr int16_t kIconSelected = 64;        ///< two-colour icons in the selection colours
constexpr int16_t kAllIconVariants = 127;
/// How many variants an icon may have.
constexpr int32_t kIconVariantCount = 7;

/// A pixel map and a copy of its colour table (up to 256 entries; none for depths above 8).
class KPixMapColors {
public:
    /// Copies the pixel map's colour table.
    explicit KPixMapColors(KPixMap& pixMap);

    KPixMap& GetPixMap() const { return fPixMap; }
    int16_t Count() const { return fCount; }
    const RGBColor16* Colors() const { return fColors; }
    /// Puts the copied table back into the pixel map.
    void Restore() const;

private:
    KPixMap& fPixMap;
    RGBColor16 fColors[256] = {};
    int16_t fCount = 0;
};

/// The icon cache.
class KIconCache {
public:
    /// A strip of `cells` cells of `cellWidth` x `cellHeight` pixels at `depth` bits per pixel
    /// (0: the screen's) that grows by `cells` cells at a time up to `maxCells`. Raises -1 when
    /// the maximum is below the cell count or its cells cannot all have 16-bit coordinates, and
    /// the failures of the platform's pixel maps and ports.
    KIconCache(int16_t depth, int16_t cellWidth, int16_t cellHeight, int16_t cells, int16_t maxCells,
               bool noReuse);
    /// Frees the strip, the port, the scratch pixel maps and the entries.
    ~KIconCache();
    KIconCache(const KIconCache&) = delete;
    KIconCache& operator=(const KIconCache&) = delete;

    /// Makes sure the icon has every variant in `variants` (other bits are ignored): when one is
    /// missing the icon is decoded and the missing variants are built. Answers the icon's key.
    /// Decoding tries 'PICT' first when pictures are preferred, then 'cicn', 'icl8', 'ICN#',
    /// 'ICON', 'SICN' (and 'PICT' last otherwise); -1 when none decodes. Runs on the main thread.
    int32_t LoadIcon(int32_t key, int16_t variants);
    /// Builds the variants of a pixel map under a new key and answers the key. The map's colour
    /// table is changed while the variants are drawn and put back, so a platform map that may
    /// hand its pixels over to the display must have been told to keep them (`kPixMapKeepPixels`).
    int32_t AddPixMap(KPixMap& pixMap, int16_t variants);
    /// The size of the icon's first variant; variant 1 is loaded when the icon is not cached.
    /// Raises -5 when it cannot be loaded.
    void GetIconSize(int32_t key, int16_t& width, int16_t& height);

    /// Draws one variant (one bit; -1 for anything else), loaded on demand: with `scale` centred
    /// in the rectangle, otherwise at the rectangle's top-left, cut to the smaller of cell and
    /// rectangle. Running out of memory fills the rectangle with the face colour instead; other
    /// failures pass on.
    void DrawIconVariant(KPort& port, const Rect16& rect, int32_t key, int16_t variant, bool scale);
    void DrawIcon(KPort& port, const Rect16& rect, int32_t key, bool scale) {
        DrawIconVariant(port, rect, key, kIconNormal, scale);
    }
    void DrawIconVariant2(KPort& port, const Rect16& rect, int32_t key) { DrawIconVariant(port, rect, key, 2, false); }
    void DrawIconVariant4(KPort& port, const Rect16& rect, int32_t key) { DrawIconVariant(port, rect, key, 4, false); }
    void DrawIconVariant8(KPort& port, const Rect16& rect, int32_t key) { DrawIconVariant(port, rect, key, 8, false); }
    void DrawIconVariant16(KPort& port, const Rect16& rect, int32_t key) { DrawIconVariant(port, rect, key, 16, false); }
    void DrawIconVariant32(KPort& port, const Rect16& rect, int32_t key) { DrawIconVariant(port, rect, key, 32, false); }
    void DrawIconVariant64(KPort& port, const Rect16& rect, int32_t key) { DrawIconVariant(port, rect, key, 64, false); }
    /// The name later callers know `DrawIconVariant8` by.
    void DrawSmallIcon(KPort& port, const Rect16& rect, int32_t key) { DrawIconVariant8(port, rect, key); }
    /// The variant with its own size, its top-left at the point.
    void DrawIconAt(KPort& port, Point16 topLeft, int32_t key) { DrawIconVariantAt(port, topLeft, key, 1); }
    void DrawIconVariant4At(KPort& port, Point16 topLeft, int32_t key) { DrawIconVariantAt(port, topLeft, key, 4); }
    void DrawIconVariant64At(KPort& port, Point16 topLeft, int32_t key) { DrawIconVariantAt(port, topLeft, key, 64); }

    /// Whether 'PICT' resources are tried before the icon types.
    void SetPreferPicture(bool prefer) { fPreferPicture = prefer; }
    /// Clears the icon's in-use flag.
    void ReleaseEntry(int32_t key);

    int16_t CountCells() const { return fCells; }
    int16_t GetMaxCells() const { return fMaxCells; }
    int16_t GetGrowthIncrement() const { return fGrowth; }
    void SetGrowthIncrement(int16_t cells) { fGrowth = cells; }
    /// The rectangle of a whole cell (0-based) in the strip.
    Rect16 GetCellRect(int32_t cell) const;

private:
    struct TEntry;
    class TLoadIconCall;

    void DrawIconVariantAt(KPort& port, Point16 topLeft, int32_t key, int16_t variant);
    int32_t LoadIconOnMainThread(int32_t key, int16_t variants);
    TEntry* FindEntry(int32_t key) const;
    void RemoveEntry(TEntry* entry);
    /// Decodes the icon into the scratch pixel map; answers whether it came from a 'cicn'.
    bool LoadIconImage(int32_t key);
    void BuildVariants(TEntry& entry, KPixMap& source, bool colorTableMode, int16_t variants);
    /// The index of the next cell, growing the strip or reusing a cell as needed.
    int32_t TakeCell(TEntry& building);
    void GrowStrip(int32_t cells);
    /// The strip's rectangle when it holds that many cells.
    Rect16 StripBounds(int32_t cells) const;
    void DrawVariant(KPixMap& source, bool colorTableMode, int16_t variant, const Rect16& cell);
    void DrawPaletteVariant(KPixMap& source, int16_t variant, const Rect16& cell);
    void DrawIntoCell(KPixMap& source, const Rect16& cell);

    std::unique_ptr<KPixMap> fStrip;
    std::unique_ptr<KPixMap> fDecoded;   // the decoded icon
    std::unique_ptr<KPixMap> fEightBit;  // the 8-bit copy of palette-mode variants, made on demand
    std::unique_ptr<KPort> fPort;        // draws into the strip
    int16_t fDepth;
    int16_t fCells;
    int16_t fGrowth;
    int16_t fMaxCells;
    int32_t fLastCell = -1;
    int16_t fCellWidth, fCellHeight;
    int16_t fCellsPerColumn;
    TPointerList fEntries;
    bool fPreferPicture = false;
    bool fNoReuse;
    RGBColor16 fFaceColor;
};

/// The process-wide icon cache, made on first use: depth 0, 32 x 32 cells, 544 cells growing by
/// 32 up to 1024, cells reused.
KIconCache& GetIconCache();
/// Deletes the process-wide cache (it is made again on the next use).
void FreeIconCache();

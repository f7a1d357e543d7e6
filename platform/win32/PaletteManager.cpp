// platform/win32/PaletteManager.cpp - the palette manager and the pattern brushes.
#include "platform/win32/PaletteManager.h"

#include <algorithm>
#include <cstddef>

namespace {

// Picks a palette to suit the screen, realises it, and turns five four-row patterns into pixel
// tables and GDI brushes. The constructor classifies the display once and builds a cube palette, a
// 16-colour palette with a translation table, or neither. That logical palette lives until
// destruction and is realised again on palette messages and when the screen's device context is
// replaced. The free functions for palette work forward to the single instance held here and do
// nothing until `InitPaletteManager` has run; the brush makers need no instance.
KPaletteManager* gPaletteManager = nullptr;

/// The rows of the five fill patterns, top to bottom; each repeats its rows to eight.
constexpr uint8_t kPatternRows[KPaletteManager::kPatternCount][4] = {
    {0x00, 0x00, 0x00, 0x00}, {0x88, 0x00, 0x22, 0x00}, {0xAA, 0x00, 0x55, 0x00},
    {0xAA, 0x44, 0xAA, 0x11}, {0xAA, 0x55, 0xAA, 0x55}};

/// The greys between the cube's levels.
constexpr uint8_t kGreys[10] = {17, 34, 68, 85, 119, 136, 170, 187, 221, 238};

/// The 16 colours of a 16-colour display, in the system palette's order.
constexpr COLORREF kSixteenColors[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128),   RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

int ColorDistanceSquared(COLORREF a, COLORREF b) {
    const int dr = int(GetRValue(a)) - int(GetRValue(b));
    const int dg = int(GetGValue(a)) - int(GetGValue(b));
    const int db = int(GetBValue(a)) - int(GetBValue(b));
    return dr * dr + dg * dg + db * db;
}

// Ties go to the lower index, because only a strictly smaller distance replaces the best so far.
// Grey 68 is 13872 from black but 10800 from grey 128, so it gives index 8.
uint8_t NearestSixteenColor(COLORREF color) {
    int best = 0;
    for (int i = 1; i < 16; ++i)
        if (ColorDistanceSquared(color, kSixteenColors[i]) < ColorDistanceSquared(color, kSixteenColors[best]))
            best = i;
    return uint8_t(best);
}

/// A LOGPALETTE with room for `count` entries.
struct PaletteRecord {
    // The version number that `CreatePalette` expects.
    WORD version = 0x300;
    WORD count = 0;
    PALETTEENTRY entries[KPaletteManager::kPaletteSize] = {};
    const LOGPALETTE* Get() const { return reinterpret_cast<const LOGPALETTE*>(this); }
};
// `Get` presents this record as a LOGPALETTE, which declares just one entry, so the entries must
// begin at the same offset in both.
static_assert(offsetof(PaletteRecord, entries) == offsetof(LOGPALETTE, palPalEntry));

/// Pixel (row, column) of a pattern: 1 when set.
uint8_t PatternPixel(int pattern, int row, int column) {
    // Column 0 is the high bit, so a row of 0x88 sets columns 0 and 4.
    return (kPatternRows[pattern][row % 4] >> (7 - column)) & 1;
}

int ClampPattern(int pattern) {
    return std::clamp(pattern, 0, KPaletteManager::kPatternCount - 1);
}

} // namespace

KPaletteManager::KPaletteManager() : fScreenDC(GetDC(nullptr)) {
    MakePatterns();
    // The identity is written before the display is examined, so it holds even without a device
    // context; `MakeSixteenColorPalette` later overwrites the cube and grey indices.
    for (int i = 0; i < 256; ++i) fTranslation[i] = uint8_t(i);
    if (!fScreenDC) return;
    if (GetDeviceCaps(fScreenDC, RASTERCAPS) & RC_PALETTE) {
        // With 256 entries and 20 reserved, 236 are free, which passes the limit. Below the limit
        // the count is still kept, but no palette is made.
        fFreeEntries = GetDeviceCaps(fScreenDC, SIZEPALETTE) - GetDeviceCaps(fScreenDC, NUMRESERVED);
        fPaletteDevice = fFreeEntries >= kFewestFreeEntries;
        if (fPaletteDevice) MakeCubePalette();
    } else if (GetDeviceCaps(fScreenDC, BITSPIXEL) * GetDeviceCaps(fScreenDC, PLANES) == 4) {
        MakeSixteenColorPalette();
    }
}

KPaletteManager::~KPaletteManager() {
    if (fScreenDC) {
        // Selecting the stock palette takes ours out of the device context, since a palette should
        // not be deleted while it is selected.
        SelectPalette(fScreenDC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        ReleaseDC(nullptr, fScreenDC);
    }
    if (fPalette) DeleteObject(fPalette);
}

void KPaletteManager::MakePatterns() {
    for (int p = 0; p < kPatternCount; ++p)
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = kPatternRows[p][row % 4];
            fPatterns[p][row] = bits;
            for (int column = 0; column < 8; ++column) fPixels[p][row * 8 + column] = PatternPixel(p, row, column);
        }
}

void KPaletteManager::MakeCubePalette() {
    PaletteRecord record;
    record.count = kPaletteSize;
    GetSystemPaletteEntries(fScreenDC, 0, kCubeStart, record.entries);
    const COLORREF buttonFace = GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < kCubeStart; ++i) {
        const PALETTEENTRY& e = record.entries[i];
        // The first match wins; the index stays -1 when no entry equals the button face.
        if (fButtonFaceIndex < 0 && RGB(e.peRed, e.peGreen, e.peBlue) == buttonFace) fButtonFaceIndex = i;
        record.entries[i].peFlags = 0;
    }
    // Blue varies fastest: levels r = 1, g = 2, b = 3 land at 20 + (1 * 6 + 2) * 6 + 3 = 71 with
    // the colour (51, 102, 153).
    for (int r = 0; r < kCubeLevels; ++r)
        for (int g = 0; g < kCubeLevels; ++g)
            for (int b = 0; b < kCubeLevels; ++b)
                record.entries[kCubeStart + (r * kCubeLevels + g) * kCubeLevels + b] = {
                    BYTE(r * kCubeStep), BYTE(g * kCubeStep), BYTE(b * kCubeStep), 0};
    // The cube ends at 235, so the ten greys take 236 to 245 and fill the palette exactly.
    const int greyStart = kCubeStart + kCubeLevels * kCubeLevels * kCubeLevels;
    for (int i = 0; i < 10; ++i) record.entries[greyStart + i] = {kGreys[i], kGreys[i], kGreys[i], 0};
    fPalette = CreatePalette(record.Get());
    if (fPalette) SelectAndRealise(fScreenDC);
}

void KPaletteManager::MakeSixteenColorPalette() {
    PaletteRecord record;
    record.count = 16;
    for (int i = 0; i < 16; ++i)
        record.entries[i] = {GetRValue(kSixteenColors[i]), GetGValue(kSixteenColors[i]), GetBValue(kSixteenColors[i]), 0};
    fPalette = CreatePalette(record.Get());
    if (fPalette) SelectAndRealise(fScreenDC);
    for (int r = 0; r < kCubeLevels; ++r)
        for (int g = 0; g < kCubeLevels; ++g)
            for (int b = 0; b < kCubeLevels; ++b)
                fTranslation[kCubeStart + (r * kCubeLevels + g) * kCubeLevels + b] =
                    NearestSixteenColor(RGB(r * kCubeStep, g * kCubeStep, b * kCubeStep));
    const int greyStart = kCubeStart + kCubeLevels * kCubeLevels * kCubeLevels;
    // Each round handles two neighbouring greys in the order of `kGreys`. For i = 1 the values are
    // 0x444444 and 0x555555, that is 68 and 85, stored at indices 238 and 239.
    for (int i = 0; i < 5; ++i) {
        const COLORREF first = 0x111111 + COLORREF(i) * 0x333333;
        const COLORREF second = 0x222222 + COLORREF(i) * 0x333333;
        fTranslation[greyStart + 2 * i] = NearestSixteenColor(first);
        fTranslation[greyStart + 2 * i + 1] = NearestSixteenColor(second);
    }
}

void KPaletteManager::SelectAndRealise(HDC dc) const {
    if (!fPalette || !dc) return;
    SelectPalette(dc, fPalette, FALSE);
    RealizePalette(dc);
}

void KPaletteManager::ReselectPalette() {
    if (fScreenDC) {
        SelectPalette(fScreenDC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        ReleaseDC(nullptr, fScreenDC);
    }
    // A fresh device context starts with the default palette, so ours has to be selected again. If
    // none can be had, `SelectAndRealise` ignores the null.
    fScreenDC = GetDC(nullptr);
    SelectAndRealise(fScreenDC);
}

LRESULT KPaletteManager::HandlePaletteMessage(HWND window, UINT message, WPARAM wParam) {
    // Realising a palette can itself send WM_PALETTECHANGED; answering our own message by
    // realising again could go on without end.
    if (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) == window) return 0;
    if (!fPalette) return 0;
    if (HDC dc = GetDC(window)) {
        HPALETTE previous = SelectPalette(dc, fPalette, FALSE);
        RealizePalette(dc);
        // The palette is selected only long enough to be realised; the earlier one goes back
        // before the device context is released.
        if (previous) SelectPalette(dc, previous, FALSE);
        ReleaseDC(window, dc);
    }
    InvalidateRect(window, nullptr, TRUE);
    return 0;
}

KPaletteManager* GetPaletteManager() {
    return gPaletteManager;
}

void InitPaletteManager() {
    if (!gPaletteManager) gPaletteManager = new KPaletteManager;
}

void FreePaletteManager() {
    delete gPaletteManager;
    gPaletteManager = nullptr;
}

void ReselectPalette() {
    if (gPaletteManager) gPaletteManager->ReselectPalette();
}

HBRUSH MakePatternBrush(int pattern, const RGBColor16& foreground, const RGBColor16& background) {
    // A packed DIB: the header, then 8 bottom-up rows of 8 BGR pixels (24 bytes, already a
    // multiple of four).
    struct PackedPattern {
        BITMAPINFOHEADER header;
        BYTE rows[8][24];
    } dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 8;
    dib.header.biHeight = 8;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 24;
    dib.header.biCompression = BI_RGB;
    const int p = ClampPattern(pattern);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const RGBColor16& c = PatternPixel(p, row, column) ? foreground : background;
            // The DIB is stored bottom-up, so pattern row 0 goes into `rows[7]`. Components shrink
            // from 16 to 8 bits by their high byte: 0xFFFF becomes 255.
            BYTE* pixel = dib.rows[7 - row] + column * 3;
            pixel[0] = BYTE(c.blue >> 8);
            pixel[1] = BYTE(c.green >> 8);
            pixel[2] = BYTE(c.red >> 8);
        }
    return CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
}

HBRUSH MakeMonoPatternBrush(int pattern) {
    const int p = ClampPattern(pattern);
    BYTE rows[8][2] = {}; // rows of whole 16-bit words
    // `CreateBitmap` takes its rows top to bottom, so nothing is flipped here; the second byte of
    // each row is padding.
    for (int row = 0; row < 8; ++row) rows[row][0] = kPatternRows[p][row % 4];
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
    if (!bitmap) return nullptr;
    HBRUSH brush = CreatePatternBrush(bitmap);
    // The brush does not depend on the bitmap once it is made, so the bitmap is deleted whether or
    // not the brush succeeded.
    DeleteObject(bitmap);
    return brush;
}

LRESULT HandlePaletteMessage(HWND window, UINT message, WPARAM wParam) {
    return gPaletteManager ? gPaletteManager->HandlePaletteMessage(window, message, wParam) : 0;
}

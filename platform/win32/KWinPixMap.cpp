// platform/win32/KWinPixMap.cpp - the offscreen pixel maps, their register, the shared strip
// buffer and the mapping of colours to the screen palette.
#include "platform/win32/KWinPixMap.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TPointerList.h"
#include "framework/KPort.h"
#include "platform/win32/PaletteManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Requests up to this many bytes share one block in `GetStripBuffer`; larger ones get a block of
// their own.
constexpr size_t kScratchSize = 65536;
constexpr int32_t kHeaderSize = int32_t(sizeof(BITMAPINFOHEADER));
// The bitmap header plus 256 two-byte palette numbers in place of four-byte colours: 40 + 512 =
// 552 bytes. It is also the offset of the pixels in such a block.
constexpr int32_t kPaletteIndexHeaderSize = kHeaderSize + 2 * 256;
// Counted in pixels (rows times width), not bytes; `PlanStrips` gives up above it.
constexpr int32_t kWidestStrip = 61440;

// The live maps. The first constructor makes the list, each destructor takes its map out again,
// and `FreePixMaps` deletes the list and sets this back to null.
TPointerList* gRegister = nullptr;
// One block used in turn by different maps and conversions, so its contents hold only until the
// next user fills it.
void* gScratch = nullptr;

// The default 8-bit table ('clut' 8 brightened), built once.
RGBQUAD gDefaultTable[256] = {};
// Set only after a successful read, so a failed one is tried again at the next call; until then
// the table stays black.
bool gDefaultTableBuilt = false;

// The button-face colour of the UI defaults as the palette conversion last read it.
RGBQUAD gButtonFace = {};
// Cleared by `ClearCachedButtonFace`, which makes the next conversion read the UI defaults again.
bool gButtonFaceRead = false;

/// The greys 0x00, 0x11, ... 0xFF (and 0xFF again for the rounding of 0xF8 and above) as
/// logical palette numbers: the cube's six greys and the palette's ten extra ones.
constexpr uint8_t kGreyRamp[17] = {20, 236, 237, 63, 238, 239, 106, 240, 241, 149, 242, 243, 192, 244, 245, 235, 235};

/// The ordered-dither thresholds (0..50), row by row.
constexpr uint8_t kDitherMatrix[16][16] = {
    {0, 44, 9, 41, 3, 46, 12, 43, 1, 44, 10, 41, 3, 46, 12, 43},
    {34, 16, 25, 19, 37, 18, 28, 21, 35, 16, 26, 19, 37, 18, 28, 21},
    {38, 6, 47, 3, 40, 9, 50, 6, 38, 7, 47, 4, 40, 9, 49, 6},
    {22, 28, 13, 31, 25, 31, 15, 34, 22, 29, 13, 32, 24, 31, 15, 34},
    {2, 46, 12, 43, 1, 45, 10, 42, 2, 45, 11, 42, 1, 45, 11, 42},
    {37, 18, 27, 21, 35, 17, 26, 20, 36, 17, 27, 20, 36, 17, 26, 20},
    {40, 8, 49, 5, 38, 7, 48, 4, 39, 8, 48, 5, 39, 7, 48, 4},
    {24, 30, 15, 33, 23, 29, 13, 32, 23, 30, 14, 33, 23, 29, 14, 32},
    {2, 46, 12, 43, 0, 44, 10, 41, 3, 47, 12, 44, 0, 44, 10, 41},
    {37, 18, 27, 21, 35, 16, 25, 19, 37, 19, 28, 22, 35, 16, 25, 19},
    {40, 9, 49, 5, 38, 7, 47, 4, 40, 9, 50, 6, 38, 6, 47, 3},
    {24, 30, 15, 34, 22, 29, 13, 32, 25, 31, 15, 34, 22, 28, 13, 31},
    {1, 45, 11, 42, 2, 46, 11, 42, 1, 45, 10, 41, 2, 46, 11, 43},
    {36, 17, 26, 20, 36, 17, 27, 21, 35, 16, 26, 20, 36, 18, 27, 21},
    {39, 8, 48, 4, 39, 8, 49, 5, 38, 7, 48, 4, 39, 8, 49, 5},
    {23, 29, 14, 33, 24, 30, 14, 33, 23, 29, 13, 32, 24, 30, 14, 33}};

// The levels run from 0 to 5, red weighing most. Equal levels k give kCubeStart + 43k, which is
// the distance between the cube greys 20, 63, 106, 149, 192 and 235 in `kGreyRamp`.
constexpr uint8_t CubeNumber(int r, int g, int b) {
    return uint8_t(KPaletteManager::kCubeStart + 36 * r + 6 * g + b);
}

/// The nearest cube level: 0..25 give 0, 26..76 give 1, ... 230..255 give 5.
constexpr int Round6(int c) {
    // Adding half a step before dividing rounds to the nearest level: 76 gives 101 / 51 = 1, 77
    // gives 102 / 51 = 2.
    return (c + 25) / 51;
}

// DIB rows are padded to a multiple of 32 bits. Five 24-bit pixels are 120 bits, rounded up to
// 128, so 16 bytes. The product is made in 64 bits so that a large width cannot overflow it.
int64_t RowBytesFor(int32_t width, int32_t depth) {
    return ((int64_t(width) * depth + 31) & ~int64_t(31)) / 8;
}

// Depth 0, which `Allocate` takes for the display's own format, is not among them and has to be
// handled before this test.
bool IsDIBDepth(int depth) {
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

/// Planes x bits per pixel of a context.
int DeviceDepth(HDC dc) {
    // Planar displays spread a pixel over several planes: 4 planes of 1 bit are a depth of 4,
    // which neither number shows alone.
    return GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
}

// Null without a palette manager; the callers then leave the palette of their context as it is.
HPALETTE ScreenPalette() {
    const KPaletteManager* manager = GetPaletteManager();
    return manager ? manager->GetPalette() : nullptr;
}

/// The screen's context: the palette manager's, else one borrowed for the scope.
class ScreenContext {
public:
    // The manager's context stays the manager's. Only one obtained here with `GetDC` is marked as
    // borrowed and given back by the destructor.
    ScreenContext() {
        if (const KPaletteManager* manager = GetPaletteManager(); manager && manager->GetScreenDC()) {
            fDC = manager->GetScreenDC();
        } else {
            fDC = GetDC(nullptr);
            fBorrowed = true;
        }
    }
    ~ScreenContext() {
        if (fBorrowed && fDC) ReleaseDC(nullptr, fDC);
    }
    // Not copyable, because a second copy would release the borrowed context again.
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
    HDC Get() const { return fDC; }

private:
    HDC fDC = nullptr;
    bool fBorrowed = false;
};

/// A strip buffer released on every exit.
class StripBlock {
public:
    // Takes over the block. Null and the shared scratch block are accepted too, since
    // `ReleaseStripBuffer` leaves both alone.
    explicit StripBlock(void* block) : fBlock(block) {}
    ~StripBlock() { ReleaseStripBuffer(fBlock); }
    StripBlock(const StripBlock&) = delete;
    StripBlock& operator=(const StripBlock&) = delete;
    void* Get() const { return fBlock; }

private:
    void* fBlock;
};

// Fills `gDefaultTable` from the 8-bit colour table at the first call that can read it; later
// calls return at once.
void BuildDefaultColorTable() {
    if (gDefaultTableBuilt) return;
    RGBColor16* entries = nullptr;
    int16_t count = 0;
    ReadColorTable(8, entries, count);
    // Frees the entries on the early return below as well as at the end.
    std::unique_ptr<RGBColor16, BlockFreer> owned(entries);
    if (!entries || count <= 0) return;
    // Each component brightened: 65535 x (c / 65535)^0.6, kept as its high byte.
    auto brighten = [](uint16_t c) { return BYTE(uint32_t(65535.0 * std::pow(c / 65535.0, 0.6)) >> 8); };
    // A half-bright component 0x8000 becomes 168, since 0.5^0.6 is about 0.66. With fewer than 256
    // entries the rest of the table stays black; more are ignored. The values are stored blue
    // first, as RGBQUAD lays them out.
    for (int i = 0; i < std::min<int>(count, 256); ++i)
        gDefaultTable[i] = {brighten(entries[i].blue), brighten(entries[i].green), brighten(entries[i].red), 0};
    gDefaultTableBuilt = true;
}

// Keeps the high byte of each component, the same precision as a DIB colour table, so that
// `ConvertToPaletteIndices` can compare the two for equality.
const RGBQUAD& ButtonFaceColor() {
    if (!gButtonFaceRead) {
        const RGBColor16& face = GetUIDefaults().buttonFace;
        gButtonFace = {BYTE(face.blue >> 8), BYTE(face.green >> 8), BYTE(face.red >> 8), 0};
        gButtonFaceRead = true;
    }
    return gButtonFace;
}

/// A 5-bit level as 8 bits.
int WidenFiveBits(uint32_t level) {
    // The top bits are repeated in the low ones so that the range is filled to both ends: 31 gives
    // 248 + 7 = 255, 16 gives 128 + 4 = 132 and 0 stays 0.
    return int(level << 3 | level >> 2);
}

/// Pixel `x` of a row of 16-bit 5-5-5 words (red in bits 10 to 14, blue in the low bits).
void ReadFiveFiveFive(const uint8_t* row, int32_t x, int& r, int& g, int& b) {
    // Copied byte by byte because the row need not be aligned for a 16-bit read. Bit 15 of the
    // word is masked away below.
    uint16_t word;
    std::memcpy(&word, row + 2 * ptrdiff_t(x), sizeof word);
    r = WidenFiveBits(word >> 10 & 31u);
    g = WidenFiveBits(word >> 5 & 31u);
    b = WidenFiveBits(word & 31u);
}

/// Reads the pixels of a source record as colours.
class SourceReader {
public:
    // Holds a reference to the record, so the record must outlive the reader.
    explicit SourceReader(const KSourcePixels& source) : fSource(source) {}
    // Depths such as 2 and 4 are refused; the drawing methods check this before they read a pixel.
    static bool CanRead(int depth) { return depth == 1 || depth == 8 || depth > 8; }
    // Source rows run from the top down, unlike the rows of the DIBs in this module.
    const uint8_t* Row(int32_t y) const { return fSource.pixels + ptrdiff_t(y) * fSource.rowBytes; }
    void Read(const uint8_t* row, int32_t x, int& r, int& g, int& b) const {
        // Tested before the general deep case, which steps through the row by four bytes per pixel
        // and would misread two-byte words.
        if (fSource.depth == 16) {
            ReadFiveFiveFive(row, x, r, g, b);
        } else if (fSource.depth > 8) {
            const uint8_t* p = row + 4 * ptrdiff_t(x);
            b = p[0];
            g = p[1];
            r = p[2];
        } else if (fSource.depth == 8) {
            // A step of 1 means packed indices; otherwise an index is the first byte of a
            // four-byte pixel, so pixel 3 is found at byte 12.
            const int index = row[fSource.pixelStep == 1 ? x : 4 * ptrdiff_t(x)];
            // The entries are four bytes long, blue, green, red first. Without a table the index
            // itself serves as the grey level.
            if (fSource.colors) {
                const uint8_t* c = fSource.colors + 4 * index;
                b = c[0];
                g = c[1];
                r = c[2];
            } else {
                r = g = b = index;
            }
        } else {
            // A set bit is black.
            r = g = b = (row[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
        }
    }

private:
    const KSourcePixels& fSource;
};

/// Writes colours into a row of a 24-bit or palette-number strip buffer.
class PixelWriter {
public:
    // Copies the manager's translation of all 256 numbers once, so that `Put` needs no call per
    // pixel. Without a manager the numbers stay as they are. A palette change during the writer's
    // life is not noticed.
    PixelWriter(bool deep, bool dither) : fDeep(deep), fDither(dither) {
        const KPaletteManager* manager = GetPaletteManager();
        for (int i = 0; i < 256; ++i) fTranslate[i] = manager ? manager->Translate(uint8_t(i)) : uint8_t(i);
    }
    /// Pixel `x` of `row`; (ditherRow, ditherColumn) positions it in the dither matrix.
    void Put(uint8_t* row, int32_t x, int r, int g, int b, int32_t ditherRow, int32_t ditherColumn) const {
        if (fDeep) {
            uint8_t* p = row + 3 * ptrdiff_t(x);
            p[0] = uint8_t(b);
            p[1] = uint8_t(g);
            p[2] = uint8_t(r);
        } else {
            // The colour becomes a logical palette number first. Only the dithered form looks at
            // the row and column, which must therefore run on from pixel to pixel without a jump.
            const uint8_t number = fDither ? DitheredPaletteNumber(uint8_t(r), uint8_t(g), uint8_t(b), ditherRow, ditherColumn)
                                           : PaletteNumberForColor(uint8_t(r), uint8_t(g), uint8_t(b));
            row[x] = fTranslate[number];
        }
    }
    int32_t RowBytes(int32_t width) const { return int32_t(RowBytesFor(width, fDeep ? 24 : 8)); }
    // Also the distance from the start of the block to its pixels, which `StripImage` relies on
    // for its rows and for drawing.
    int32_t HeaderSize() const { return fDeep ? kHeaderSize : kPaletteIndexHeaderSize; }
    // Must agree with what `WriteHeader` puts after the header: nothing for 24 bits, palette
    // numbers as words for 8 bits.
    UINT Usage() const { return fDeep ? DIB_RGB_COLORS : DIB_PAL_COLORS; }
    /// Writes the strip header (and the index table of palette numbers) for width x height.
    void WriteHeader(void* block, int32_t width, int32_t height) const {
        // The positive height makes the image bottom-up, so the first stored row is the lowest
        // one; `StripImage::Row` turns that round.
        auto* header = static_cast<BITMAPINFOHEADER*>(block);
        *header = {};
        header->biSize = kHeaderSize;
        header->biWidth = width;
        header->biHeight = height;
        header->biPlanes = 1;
        header->biBitCount = WORD(fDeep ? 24 : 8);
        header->biCompression = BI_RGB;
        header->biSizeImage = DWORD(int64_t(RowBytes(width)) * height);
        if (!fDeep) {
            auto* indices = reinterpret_cast<WORD*>(static_cast<uint8_t*>(block) + kHeaderSize);
            // An identity table: with DIB_PAL_COLORS a pixel byte then means the entry of that
            // number in the palette selected into the target context.
            for (int i = 0; i < 256; ++i) indices[i] = WORD(i);
        }
    }

private:
    bool fDeep;
    bool fDither;
    uint8_t fTranslate[256];
};

/// Converted pixels of up to `width` x `maxRows` in a strip buffer: the map's own block when it
/// is large enough, else a block of its own for the scope.
class StripImage {
public:
    // The writer is kept by reference and must outlive the image. `maxRows` is the limit for every
    // later `Begin`, since the block is not enlarged afterwards.
    StripImage(const PixelWriter& writer, void* mapBlock, size_t mapBlockSize, int32_t width, int32_t maxRows)
        : fWriter(writer), fWidth(width), fRowBytes(writer.RowBytes(width)) {
        const size_t needed = size_t(writer.HeaderSize()) + size_t(fRowBytes) * size_t(maxRows);
        // Using the map's own block overwrites its header and pixels. That suits strip mode, where
        // the block is a working buffer and the image itself stays in the source record.
        if (mapBlock && mapBlockSize >= needed) {
            fBlock = mapBlock;
        } else {
            // Up to 64 KB this may still be the shared scratch block, so the image must be filled
            // and drawn before other code asks for a strip buffer.
            fOwn = std::make_unique<StripBlock>(GetStripBuffer(needed));
            fBlock = fOwn->Get();
        }
    }
    /// Writes the header for `rows` rows (the block may be shared: right before filling it).
    void Begin(int32_t rows) {
        // `Row` computes from this count, so `Begin` has to come before the first `Row` of a
        // strip.
        fRows = rows;
        fWriter.WriteHeader(fBlock, fWidth, rows);
    }
    /// Row `r` counted from the top.
    uint8_t* Row(int32_t r) const {
        // With 10 rows, row 0 is the tenth stored row and row 9 the first one.
        return static_cast<uint8_t*>(fBlock) + fWriter.HeaderSize() + ptrdiff_t(fRows - 1 - r) * fRowBytes;
    }
    /// Stretches the source rectangle (x, y from the bottom) of the image to the destination.
    void Draw(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t xSource, int32_t ySource,
              int32_t widthSource, int32_t heightSource, DWORD rop) const {
        // Finishes reading the block before it returns, so the caller may refill it for the next
        // strip at once.
        StretchDIBits(dc, x, y, width, height, xSource, ySource, widthSource, heightSource,
                      static_cast<const uint8_t*>(fBlock) + fWriter.HeaderSize(), static_cast<const BITMAPINFO*>(fBlock),
                      fWriter.Usage(), rop);
    }

private:
    const PixelWriter& fWriter;
    int32_t fWidth;
    int32_t fRowBytes;
    int32_t fRows = 0;
    void* fBlock = nullptr;
    std::unique_ptr<StripBlock> fOwn;
};

// Modes 0 and 5 copy alike; mode 5 differs by the dithering that `CopyToPort` asks for. Mode 6 is
// refused there before this is called, and an unknown mode blackens the destination.
DWORD RasterOperation(int16_t mode) {
    switch (mode) {
    case 0:
    case 5:
        return SRCCOPY;
    case 1:
        return SRCPAINT;
    case 2:
        return SRCAND;
    case 3:
        return 0xB8074A;
    case 4:
        return 0x990066;
    default:
        return BLACKNESS;
    }
}

// Works in 32 bits because the distance between two 16-bit edges can exceed 16 bits: from -30000
// to 30000 is 60000. An inverted rectangle gives a negative width, which the drawing methods test
// for.
int32_t RectWidth(const Rect16& r) {
    return int32_t(r.right) - r.left;
}
int32_t RectHeight(const Rect16& r) {
    return int32_t(r.bottom) - r.top;
}

} // namespace

// Colour mapping -------------------------------------------------------------------------------------

uint8_t PaletteNumberForColor(uint8_t red, uint8_t green, uint8_t blue) {
    // Greys take the finer ramp of 16 levels instead of the six of the cube. Grey 128 gives 136 >>
    // 4 = 8, number 241; 255 gives index 16, which is why the ramp has 17 entries. The colour
    // (255, 128, 0) has the levels 5, 3, 0 and so kCubeStart + 198.
    if (red == green && green == blue) return kGreyRamp[(red + 8) >> 4];
    return CubeNumber(Round6(red), Round6(green), Round6(blue));
}

// Greys go to the cube here too, not to the ramp, because the mix of neighbouring levels supplies
// the shades between.
uint8_t DitheredPaletteNumber(uint8_t red, uint8_t green, uint8_t blue, int32_t row, int32_t column) {
    // Masking with 15 repeats the matrix every 16 pixels in both directions.
    const int threshold = kDitherMatrix[row & 15][column & 15];
    // The component is split into its cube level and the remainder. 128 is level 2 with remainder
    // 26, so thresholds 0 to 25 raise it to 3 and the others leave 2. 255 has remainder 0 and can
    // therefore not pass level 5.
    auto level = [threshold](int c) { return c / 51 + (threshold < c % 51 ? 1 : 0); };
    return CubeNumber(level(red), level(green), level(blue));
}

// The record only points at the pixels, which must stay in place as long as it is used. The row
// length is kept in 16 bits, which holds widths up to 16383.
KSourcePixels MakeSourcePixels32(const uint8_t* pixels, int16_t width, int16_t height) {
    KSourcePixels record;
    record.pixels = pixels;
    record.width = width;
    record.height = height;
    record.depth = 32;
    record.bitsPerPixel = 32;
    record.rowBytes = uint16_t(4 * width);
    return record;
}

// Splits an area into strips of roughly 16384 pixels for a deep destination or 32768 for a palette
// one. 640 x 480 at 8 bits is 307200 >> 15 = 9, plus 1 makes 10 strips of 48 rows; deep it is 19
// strips of 26 rows, the division being rounded up so that no row is left over.
KStripPlan PlanStrips(int32_t width, int32_t height, bool deepDestination) {
    KStripPlan plan;
    const int64_t area = int64_t(width) * height;
    if (area <= 0) return plan;
    plan.strips = int32_t((area >> (deepDestination ? 14 : 15)) + 1);
    plan.rowsPerStrip = (height + plan.strips - 1) / plan.strips;
    // Zero rows tell the caller that no strip is possible. A row of 62000 pixels is planned as one
    // row per strip, which is above the limit of 61440.
    if (int64_t(plan.rowsPerStrip) * width > kWidestStrip) plan.rowsPerStrip = 0;
    return plan;
}

// Module state ---------------------------------------------------------------------------------------

void FreePixMaps() {
    // The register counts from 1, so the map at `Count()` is the last. Its destructor removes it
    // from the register, and that is what ends the loop; the register must therefore stay in place
    // until the loop is done.
    if (!gRegister) return;
    while (gRegister->Count() > 0) delete static_cast<KWinPixMap*>(gRegister->At(gRegister->Count()));
    delete gRegister;
    // Null lets a map made later start a new register.
    gRegister = nullptr;
}

// The caller hands the block back to `ReleaseStripBuffer`, whichever kind it is. The shared block
// comes with the leftovers of its last user, so nothing may be assumed about its contents.
void* GetStripBuffer(size_t size) {
    if (size > kScratchSize) return AllocBlock(size);
    // The scratch block lives for the program: every strip-mode map fills it right before use.
    if (!gScratch) gScratch = AllocGlobalMemory(kScratchSize);
    // No memory for the shared block is raised as a failure here.
    if (!gScratch) Failure(-108, 0);
    return gScratch;
}

// Leaves the shared block allocated, so callers need not know which kind they hold.
void ReleaseStripBuffer(void* block) {
    if (block && block != gScratch) FreeBlock(block);
}

void ClearCachedButtonFace() {
    gButtonFaceRead = false;
}

// KWinPixMap Definition --------------------------------------------------------------------------------

KWinPixMap::KWinPixMap() {
    if (!gRegister) gRegister = new TPointerList;
    gRegister->Append(this);
}

KWinPixMap::~KWinPixMap() {
    // The register is null when `FreePixMaps` has already deleted it.
    if (gRegister) gRegister->Remove(this);
    fStripMode = false;
    Free();
}

// Needs a DIB. The entries are colours only in maps made without `paletteIndices`; otherwise the
// same place holds two-byte palette numbers.
RGBQUAD* KWinPixMap::ColorTable() const {
    return reinterpret_cast<RGBQUAD*>(static_cast<uint8_t*>(fDIB) + kHeaderSize);
}

// 2, 16 or 256 for depths 1, 4 and 8. Zero stands for no DIB as well as for a deep one, so the
// callers can test both at once.
int32_t KWinPixMap::ColorCount() const {
    const int depth = fDIB ? Header()->biBitCount : 0;
    return fDIB && depth <= 8 ? 1 << depth : 0;
}

int32_t KWinPixMap::GetRowBytes() const {
    return fDIB ? int32_t(RowBytesFor(Header()->biWidth, Header()->biBitCount)) : 0;
}

// Does not release an earlier block: callers free it first, or it would be lost. With `strip` the
// block comes from `GetStripBuffer` and may be the shared one.
void KWinPixMap::MakeDIB(int16_t depth, int16_t width, int16_t height, bool paletteIndices, bool strip) {
    if (!IsDIBDepth(depth) || width <= 0 || height <= 0) {
        Failure(-1, 0);
        return;
    }
    // An 8-bit DIB with colours has 40 + 1024 bytes before its pixels, one with palette numbers
    // 552, and one above 8 bits just the 40.
    const int32_t headerSize =
        paletteIndices ? kPaletteIndexHeaderSize : depth <= 8 ? kHeaderSize + 4 * (1 << depth) : kHeaderSize;
    const int64_t bitsSize = RowBytesFor(width, depth) * height;
    const size_t total = size_t(headerSize) + size_t(bitsSize);
    void* block = strip ? GetStripBuffer(total) : NewZeroedBlock(total, 1);
    if (!FailIfNull(block)) return;
    // A strip buffer may hold old data, so the header and table are cleared. Its pixels are not,
    // as they are filled before they are drawn.
    std::memset(block, 0, size_t(headerSize));
    fDIB = block;
    // For the shared block its full size is noted rather than the part this DIB needs, so that
    // `StripImage` can build a larger strip in it without taking another block.
    fDIBBlockSize = strip && total <= kScratchSize ? kScratchSize : total;
    fHeaderSize = headerSize;
    fBitsSize = bitsSize;
    fBits = static_cast<uint8_t*>(block) + headerSize;
    BITMAPINFOHEADER& header = *Header();
    header.biSize = kHeaderSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(depth);
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(bitsSize);
    if (paletteIndices) {
        auto* indices = reinterpret_cast<WORD*>(static_cast<uint8_t*>(block) + kHeaderSize);
        for (int i = 0; i < 256; ++i) indices[i] = WORD(i);
    }
}

void KWinPixMap::MakeDeviceBitmapOnly(int16_t depth, int16_t width, int16_t height) {
    ScreenContext screen;
    HDC memory = CreateCompatibleDC(screen.Get());
    // Made compatible with the screen and not with the new memory context, which starts with a 1 x
    // 1 monochrome bitmap and would yield a monochrome one.
    HBITMAP bitmap = !memory ? nullptr
                     : depth == 1 ? CreateBitmap(width, height, 1, 1, nullptr)
                                  : CreateCompatibleBitmap(screen.Get(), width, height);
    if (!bitmap) {
        if (memory) DeleteDC(memory);
        Failure(-1, 0);
        return;
    }
    // A monochrome bitmap needs no palette.
    if (depth == 0) {
        if (HPALETTE palette = ScreenPalette()) {
            SelectPalette(memory, palette, FALSE);
            RealizePalette(memory);
        }
    }
    fMemoryContext = memory;
    fDeviceBitmap = bitmap;
    // The bitmap that came with the context is kept, because `DeleteMemoryContext` has to put it
    // back before it can delete ours.
    fPreviousBitmap = SelectObject(memory, bitmap);
}

// Gives back the pixels in both forms. The flags, the strip mode and the noted width and height
// stay.
void KWinPixMap::Free() {
    ReleaseDIB();
    DeleteMemoryContext();
}

void KWinPixMap::ReleaseDIB() {
    if (fDIB) ReleaseStripBuffer(fDIB);
    fDIB = nullptr;
    fBits = nullptr;
    fHeaderSize = 0;
    fBitsSize = 0;
    fDIBBlockSize = 0;
}

// The order matters: a bitmap cannot be deleted while it is selected, so the earlier one goes back
// first, then the context goes, then the bitmap. A context of the "DIB" driver has no bitmap of
// its own and is just deleted.
void KWinPixMap::DeleteMemoryContext() {
    if (fMemoryContext) {
        if (fPreviousBitmap) SelectObject(fMemoryContext, fPreviousBitmap);
        DeleteDC(fMemoryContext);
    }
    if (fDeviceBitmap) DeleteObject(fDeviceBitmap);
    fMemoryContext = nullptr;
    fDeviceBitmap = nullptr;
    fPreviousBitmap = nullptr;
}

// Sixteen-colour tables are left black; deep DIBs have no table and return at once.
void KWinPixMap::SetDefaultColors() {
    const int32_t colors = ColorCount();
    if (colors == 0) return;
    RGBQUAD* table = ColorTable();
    std::memset(table, 0, sizeof(RGBQUAD) * size_t(colors));
    if (colors == 2) {
        // Entry 1 stays black, so a set bit is black, as `SourceReader` reads it.
        table[0] = {255, 255, 255, 0};
    } else if (colors == 256) {
        BuildDefaultColorTable();
        std::memcpy(table, gDefaultTable, sizeof gDefaultTable);
    }
}

// Slots ------------------------------------------------------------------------------------------------

void KWinPixMap::Allocate(int16_t depth, int16_t width, int16_t height, bool deviceBitmap) {
    // Deep maps are made with 3 bytes per pixel, which `ConvertToPaletteIndices` can read.
    if (depth == 32) depth = 24;
    // A device bitmap is made only for the display's format or for monochrome; a request at
    // another depth gets a DIB.
    const bool device = deviceBitmap && (depth == 0 || depth == 1);
    // Without a device bitmap the display's depth is a 24-bit DIB.
    if (depth == 0 && !device) depth = 24;
    if ((depth != 0 && !IsDIBDepth(depth)) || width <= 0 || height <= 0) {
        Failure(-1, 0);
        return;
    }
    // A DIB of the same size and depth is kept with its pixels and colours, so a repeated call
    // does not clear the image.
    if (fDIB && !device && Header()->biWidth == width && Header()->biHeight == height && Header()->biBitCount == depth)
        return;
    Free();
    fWidth = width;
    fHeight = height;
    if (device) {
        MakeDeviceBitmapOnly(depth, width, height);
    } else {
        MakeDIB(depth, width, height, false, false);
        SetDefaultColors();
    }
}

// The two integers carry pointers, to a `KImageDescription` and to a `KPort`.
void KWinPixMap::AllocateForDevice(intptr_t description, intptr_t port) {
    if (!description || !port) return;
    PrepareForPort(*reinterpret_cast<const KImageDescription*>(description), *reinterpret_cast<KPort*>(port));
}

// `record` carries a pointer to a `KSourcePixels`; the other two arguments are not used.
void KWinPixMap::SetFontInfo(intptr_t record, intptr_t, intptr_t) {
    if (record) SetSourcePixels(*reinterpret_cast<const KSourcePixels*>(record));
}

void KWinPixMap::Reset(intptr_t, intptr_t, intptr_t) {
    ClearSourcePixels();
}

// The table lives in the DIB, so a device bitmap is turned back into one first. That also drops
// the memory context, and the next draw then makes it again with the new colours.
void KWinPixMap::SetColorTable(const RGBColor16* entries, int16_t count) {
    EnsureDIB();
    const int32_t colors = ColorCount();
    if (colors == 0) {
        Failure(kPixMapCannot, 0);
        return;
    }
    // Too few entries are refused before the table is touched; extra ones are ignored.
    if (count < colors) {
        Failure(-30010, 0);
        return;
    }
    RGBQUAD* table = ColorTable();
    for (int32_t i = 0; i < colors; ++i)
        table[i] = {BYTE(entries[i].blue >> 8), BYTE(entries[i].green >> 8), BYTE(entries[i].red >> 8), 0};
}

// With a null `entries` an array is allocated and handed to the caller, who must free it.
// Otherwise `count` says how many entries the caller's array can take, and it must reach the size
// of the table. On return it is the number written.
void KWinPixMap::GetColorTable(RGBColor16*& entries, int16_t& count) {
    EnsureDIB();
    if (!fDIB) {
        Failure(kPixMapCannot, 0);
        return;
    }
    const int32_t colors = ColorCount();
    if (colors == 0 || (entries && count < colors)) {
        Failure(-2, 0);
        return;
    }
    if (!entries) {
        entries = static_cast<RGBColor16*>(NewZeroedBlock(size_t(colors), sizeof(RGBColor16)));
        if (!FailIfNull(entries)) return;
    }
    const RGBQUAD* table = ColorTable();
    // The 8-bit value goes into the high byte: 0xFF becomes 0xFF00. `SetColorTable` takes the high
    // byte again, so a table survives the round trip unchanged.
    for (int32_t i = 0; i < colors; ++i)
        entries[i] = {uint16_t(table[i].rgbRed * 256), uint16_t(table[i].rgbGreen * 256), uint16_t(table[i].rgbBlue * 256)};
    count = int16_t(colors);
}

void KWinPixMap::GetColorEntry(RGBColor16& color, int16_t index) {
    EnsureDIB();
    // Covers a map without a table too, as the count is then 0.
    if (index < 0 || index >= ColorCount()) {
        Failure(kPixMapCannot, 0);
        return;
    }
    const RGBQUAD& entry = ColorTable()[index];
    color = {uint16_t(entry.rgbRed * 256), uint16_t(entry.rgbGreen * 256), uint16_t(entry.rgbBlue * 256)};
}

void KWinPixMap::SetColorEntry(int16_t index, RGBColor16 color) {
    EnsureDIB();
    // Two failures are told apart: a map that has no table, and an index outside the table.
    if (ColorCount() == 0) {
        Failure(kPixMapCannot, 0);
        return;
    }
    if (index < 0 || index >= ColorCount()) {
        Failure(-1, 0);
        return;
    }
    ColorTable()[index] = {BYTE(color.blue >> 8), BYTE(color.green >> 8), BYTE(color.red >> 8), 0};
}

// The DIB is stored bottom-up, so the top row is the last one in memory and the stride is
// negative. For 5 x 10 pixels at 24 bits the address is fBits + 144 and the stride -16. The
// address holds until the DIB is released, which making the device bitmap can do.
uint8_t* KWinPixMap::GetBaseAddress(int32_t& rowStride) {
    EnsureDIB();
    if (!fBits) {
        rowStride = 0;
        return nullptr;
    }
    const int32_t rowBytes = GetRowBytes();
    rowStride = -rowBytes;
    return fBits + size_t(rowBytes) * size_t(Header()->biHeight - 1);
}

// `GetBaseAddress` locks nothing, so there is nothing to undo.
void KWinPixMap::UnlockBits() {}

// The DIB is asked first when both forms exist. A device bitmap reports depth 0, also when it is
// monochrome.
void KWinPixMap::GetSize(int16_t& width, int16_t& height, int16_t& depth) {
    if (fDIB) {
        width = int16_t(Header()->biWidth);
        height = int16_t(Header()->biHeight);
        depth = int16_t(Header()->biBitCount);
    } else if (fDeviceBitmap) {
        width = fWidth;
        height = fHeight;
        depth = 0;
    } else {
        width = height = depth = 0;
    }
}

void KWinPixMap::GetPixelLayout(int16_t& red, int16_t& green, int16_t& blue, int16_t& pixelBytes) {
    // DIB pixels are stored blue, green, red. Callers step from pixel to pixel by the fourth
    // value: 3 for the 24-bit DIB that `Allocate` makes, 4 for the 32-bit one a device bitmap
    // of a true-colour screen gives back.
    red = 2;
    green = 1;
    blue = 0;
    pixelBytes = int16_t(fDIB && Header()->biBitCount == 32 ? 4 : 3);
}

// Changes just the flag for following the background colour and answers its earlier state, so that
// a caller can restore it.
bool KWinPixMap::SetLocked(bool tracks) {
    const bool previous = (fFlags & kPixMapTracksBackColor) != 0;
    fFlags = uint16_t(tracks ? fFlags | kPixMapTracksBackColor : fFlags & ~kPixMapTracksBackColor);
    return previous;
}

// Replaces the whole set, including the flag that `SetLocked` handles and the one `PrepareForPort`
// adds.
void KWinPixMap::SetFlags(int16_t flags) {
    fFlags = uint16_t(flags);
}

void KWinPixMap::Select() {
    MakeDeviceBitmap();
}

// Device bitmaps ---------------------------------------------------------------------------------------

void KWinPixMap::MakeDeviceBitmap() {
    ScreenContext screen;
    MakeMemoryContext(screen.Get(), false);
}

void KWinPixMap::MakeMemoryContext(HDC reference, bool dither) {
    // An existing context is used again as it is, so `dither` counts only when the bitmap is first
    // made.
    if (!fDIB || fMemoryContext) return;
    const int depth = Header()->biBitCount;
    if (fFlags & kPixMapDrawAsDIB) {
        // The "DIB" driver draws straight into the block, which therefore stays.
        if (depth > 8) {
            Failure(kPixMapCannot, 0);
            return;
        }
        fMemoryContext = CreateDC("DIB", nullptr, nullptr, fDIB);
        if (!fMemoryContext) Failure(kPixMapCannot, 0);
        return;
    }
    HDC memory = CreateCompatibleDC(reference);
    if (!memory) {
        Failure(-1, 0);
        return;
    }
    // Selected and realized before the bitmap goes into the context, so that its pixels are shown
    // through the screen palette.
    if (HPALETTE palette = ScreenPalette()) {
        SelectPalette(memory, palette, FALSE);
        RealizePalette(memory);
    }
    HBITMAP bitmap = nullptr;
    // Our own mapping is used on palette displays for deep or dithered images. A null answer, for
    // depths the conversion does not take, leads to the plain RGB path below.
    void* indices = (dither || depth > 8) && DeviceDepth(memory) <= 8 ? ConvertToPaletteIndices(dither) : nullptr;
    if (indices) {
        // Released at the end of this branch, which is early enough because `CreateDIBitmap`
        // copies the pixels.
        StripBlock owned(indices);
        const auto* info = static_cast<const BITMAPINFO*>(indices);
        bitmap = CreateDIBitmap(reference, &info->bmiHeader, CBM_INIT,
                                static_cast<const uint8_t*>(indices) + kPaletteIndexHeaderSize, info, DIB_PAL_COLORS);
    } else {
        bitmap = CreateDIBitmap(reference, Header(), CBM_INIT, fBits, GetBitmapInfo(), DIB_RGB_COLORS);
    }
    if (!bitmap) {
        DeleteDC(memory);
        Failure(-1, 0);
        return;
    }
    // Noted before the DIB may go, as `GetSize` then has no header to ask. Up to here a failure
    // leaves the DIB untouched.
    fWidth = int16_t(Header()->biWidth);
    fHeight = int16_t(Header()->biHeight);
    // Without the keep flag the device bitmap becomes the only copy; `EnsureDIB` reads it back
    // when the pixels or colours are needed.
    if (!(fFlags & kPixMapKeepDIB)) ReleaseDIB();
    fMemoryContext = memory;
    fDeviceBitmap = bitmap;
    fPreviousBitmap = SelectObject(memory, bitmap);
}

// Called before the pixels or the colour table are used. Without a memory context the DIB, if
// there is one, is already the valid form.
void KWinPixMap::EnsureDIB() {
    if (!fMemoryContext) return;
    // When the DIB was kept, dropping the context is enough. What was drawn into a separate device
    // bitmap is then not carried back.
    if (((fFlags & (kPixMapKeepDIB | kPixMapDrawAsDIB)) && fDIB) || !fDeviceBitmap) {
        DeleteMemoryContext();
        return;
    }
    BITMAP bitmap{};
    GetObject(fDeviceBitmap, sizeof bitmap, &bitmap);
    int depth = bitmap.bmPlanes * bitmap.bmBitsPixel;
    // 16-bit bitmaps are read as 24-bit, a conversion that `GetDIBits` makes. A 32-bit one keeps
    // its depth, for which `GetPixelLayout` answers 4 bytes.
    if (depth == 16) depth = 24;
    // The bitmap is read once it is out of the memory context.
    if (fPreviousBitmap) SelectObject(fMemoryContext, fPreviousBitmap);
    fPreviousBitmap = nullptr;
    ReleaseDIB();
    MakeDIB(int16_t(depth), int16_t(bitmap.bmWidth), int16_t(bitmap.bmHeight), false, false);
    ScreenContext screen;
    const int rows = fDIB ? GetDIBits(screen.Get(), fDeviceBitmap, 0, UINT(bitmap.bmHeight), fBits,
                                      static_cast<BITMAPINFO*>(fDIB), DIB_RGB_COLORS)
                          : 0;
    // An incomplete read leaves the map empty rather than with half an image.
    if (rows < bitmap.bmHeight) {
        Free();
        Failure(-1, 0);
        return;
    }
    // Comes last, because the device bitmap was the source of the read.
    DeleteMemoryContext();
}

// Answers a new image in palette numbers and leaves the DIB as it is; null for depths other than 8
// and 24. The caller releases it with `ReleaseStripBuffer` and must use it at once, since it may
// be the shared block.
void* KWinPixMap::ConvertToPaletteIndices(bool dither) {
    if (!fDIB) return nullptr;
    const int depth = Header()->biBitCount;
    if (depth != 24 && depth != 8) return nullptr;
    const int32_t width = Header()->biWidth, height = Header()->biHeight;
    const PixelWriter writer(false, dither);
    const int32_t outRowBytes = writer.RowBytes(width);
    void* block = GetStripBuffer(size_t(kPaletteIndexHeaderSize) + size_t(outRowBytes) * size_t(height));
    if (!FailIfNull(block)) return nullptr;
    writer.WriteHeader(block, width, height);
    uint8_t* out = static_cast<uint8_t*>(block) + kPaletteIndexHeaderSize;
    const int32_t inRowBytes = GetRowBytes();

    // 8-bit sources without dithering go through a table of their colour entries.
    uint8_t lookup[256] = {};
    // Null marks a 24-bit source in the loops below.
    const RGBQUAD* table = depth == 8 ? ColorTable() : nullptr;
    if (table && !dither) {
        const KPaletteManager* manager = GetPaletteManager();
        const int faceIndex = manager ? manager->GetButtonFaceIndex() : -1;
        const RGBQUAD& face = ButtonFaceColor();
        // The order of the tests decides. Entry 148 of a map that follows the background goes to
        // the button-face index; greys then take the ramp, even when the button face is that grey;
        // a coloured match with the button face takes its index; the rest is rounded to the cube.
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD& c = table[i];
            uint8_t number;
            if (i == 148 && (fFlags & kPixMapTracksBackColor) && faceIndex >= 0)
                number = uint8_t(faceIndex);
            else if (c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue)
                number = kGreyRamp[(c.rgbRed + 8) >> 4];
            else if (faceIndex >= 0 && c.rgbRed == face.rgbRed && c.rgbGreen == face.rgbGreen && c.rgbBlue == face.rgbBlue)
                number = uint8_t(faceIndex);
            else
                number = CubeNumber(Round6(c.rgbRed), Round6(c.rgbGreen), Round6(c.rgbBlue));
            lookup[i] = manager ? manager->Translate(number) : number;
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = fBits + ptrdiff_t(y) * inRowBytes;
        uint8_t* row = out + ptrdiff_t(y) * outRowBytes;
        // The rows are stored bottom-up, but the dither pattern is counted from the top, as in the
        // strip drawing.
        const int32_t ditherRow = height - 1 - y;
        for (int32_t x = 0; x < width; ++x) {
            if (table && !dither) {
                row[x] = lookup[in[x]];
            } else if (table) {
                const RGBQUAD& c = table[in[x]];
                writer.Put(row, x, c.rgbRed, c.rgbGreen, c.rgbBlue, ditherRow, x);
            } else {
                const uint8_t* p = in + 3 * ptrdiff_t(x);
                writer.Put(row, x, p[2], p[1], p[0], ditherRow, x);
            }
        }
    }
    return block;
}

// Preparing and copying --------------------------------------------------------------------------------

bool KWinPixMap::ClearSourcePixels() {
    const bool was = fStripMode;
    fStripMode = false;
    return was;
}

void KWinPixMap::PrepareForPort(const KImageDescription& description, KPort& port) {
    Free();
    // Makes `CopyToPort` draw from the DIB or the source record instead of through a device
    // bitmap.
    fFlags |= kPixMapDrawAsDIB;
    void* native = nullptr;
    port.GetNativeContext(native);
    HDC dc = static_cast<HDC>(native);
    if (!dc) return;
    if (GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY) {
        // On a raster display the DIB made below is a mere work buffer: the pixels come from the
        // record given to `SetFontInfo`, converted at each draw.
        fStripMode = true;
        if (DeviceDepth(dc) > 8)
            MakeDIB(24, description.width, description.height, false, true);
        else
            MakeDIB(8, description.width, description.height, true, true);
    } else {
        // A printer: a DIB of the image's own depth and colours, stretched by GDI.
        // Deep images are printed from a 24-bit DIB, which the copy of the source fills.
        const int16_t depth = description.depth > 8 ? int16_t(24) : description.depth;
        MakeDIB(depth, description.width, description.height, false, true);
        if (!fDIB) return;
        if (!description.colors) {
            SetDefaultColors();
        } else {
            // Extra colours are ignored, and missing ones stay black because `MakeDIB` cleared the
            // table.
            const int32_t colors = std::min<int32_t>(ColorCount(), description.colorCount);
            for (int32_t i = 0; i < colors; ++i) {
                const uint8_t* c = description.colors + 4 * i;
                SetColorEntry(int16_t(i), {uint16_t(c[2] * 256), uint16_t(c[1] * 256), uint16_t(c[0] * 256)});
            }
        }
    }
    fWidth = description.width;
    fHeight = description.height;
}

// Picks one of three ways: strips converted from the source record, a blit from the device bitmap,
// or the DIB handed to GDI. Without a native context nothing is drawn.
void KWinPixMap::CopyToPort(KPort& port, const Rect16& source, const Rect16& destination, int16_t mode) {
    if (mode == 6) {
        Failure(kPixMapCannot, 0);
        return;
    }
    void* native = nullptr;
    port.GetNativeContext(native);
    HDC dc = static_cast<HDC>(native);
    if (!dc) return;
    const int destinationDepth = DeviceDepth(dc);
    // Dithering needs both mode 5 and a destination of at most 8 bits.
    const DrawTarget target{dc, destinationDepth, mode == 5 && destinationDepth <= 8, RasterOperation(mode)};

    // Colour entry 0 follows the destination's background.
    if (fFlags & kPixMapTracksBackColor) {
        // The last colour is remembered so that entry 0 is rewritten just when the background has
        // changed. Strip mode is left out because its 8-bit block holds palette numbers where the
        // colours would be.
        const COLORREF back = GetBkColor(dc);
        if (back != fLastBackColor) {
            if (fDIB && !fStripMode && (Header()->biBitCount == 4 || Header()->biBitCount == 8))
                ColorTable()[0] = {GetBValue(back), GetGValue(back), GetRValue(back), 0};
            fLastBackColor = back;
        }
    }
    if (HPALETTE palette = ScreenPalette()) {
        // Selected as a background palette, so that drawing does not claim the screen's colours.
        // It must precede the drawing, whose DIB_PAL_COLORS tables refer to the palette selected
        // here.
        SelectPalette(dc, palette, TRUE);
        RealizePalette(dc);
    }

    const int32_t sw = RectWidth(source), sh = RectHeight(source);
    const int32_t dw = RectWidth(destination), dh = RectHeight(destination);
    // Equal sizes, enlarging in both directions and reducing in both directions have their own
    // methods; other combinations draw nothing.
    if (fStripMode) {
        if (sw == dw && sh == dh)
            DrawUnscaled(target, source, destination);
        else if (sw < dw && sh < dh)
            DrawScaled(target, source, destination);
        else if (sw > dw && sh > dh)
            DrawReduced(target, source, destination);
        return;
    }
    if (!(fFlags & kPixMapDrawAsDIB)) {
        MakeMemoryContext(dc, mode == 5);
        if (!fMemoryContext) return;
        if (sw == dw && sh == dh)
            BitBlt(dc, destination.left, destination.top, dw, dh, fMemoryContext, source.left, source.top, target.rop);
        else
            StretchBlt(dc, destination.left, destination.top, dw, dh, fMemoryContext, source.left, source.top, sw, sh,
                       target.rop);
        return;
    }
    // A printer has no strip mode, so the source record is copied into the DIB first. This can
    // change the header's height, which the next step reads.
    if (GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY) CopySourceIntoDIB();
    if (!fDIB) return;
    // Source rows of a bottom-up DIB are counted from the bottom: in an image 100 high, the rows
    // 10 to 30 start at 70.
    const int32_t ySource = Header()->biHeight - source.bottom;
    const int depth = Header()->biBitCount;
    // On palette screens the mapping is made afresh for each draw; other targets leave the colours
    // to GDI.
    if (GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY && destinationDepth <= 8 && (depth == 24 || depth == 8)) {
        const StripBlock indices(ConvertToPaletteIndices(target.dither));
        if (!indices.Get()) return;
        const auto* info = static_cast<const BITMAPINFO*>(indices.Get());
        StretchDIBits(dc, destination.left, destination.top, dw, dh, source.left, ySource, sw, sh,
                      static_cast<const uint8_t*>(indices.Get()) + kPaletteIndexHeaderSize, info, DIB_PAL_COLORS,
                      target.rop);
        return;
    }
    StretchDIBits(dc, destination.left, destination.top, dw, dh, source.left, ySource, sw, sh, fBits, GetBitmapInfo(),
                  DIB_RGB_COLORS, target.rop);
}

void KWinPixMap::CopySourceIntoDIB() {
    if (!fDIB || !fSource.pixels || fSource.width <= 0 || fSource.height <= 0) return;
    const int depth = Header()->biBitCount;
    const int32_t rowBytes = int32_t(RowBytesFor(fSource.width, depth));
    // The header takes the source's size, which must fit the block the map was prepared with.
    if (int64_t(rowBytes) * fSource.height > fBitsSize) return;
    Header()->biWidth = fSource.width;
    Header()->biHeight = fSource.height;
    Header()->biSizeImage = DWORD(int64_t(rowBytes) * fSource.height);
    for (int32_t y = 0; y < fSource.height; ++y) {
        // The source runs from the top and the DIB from the bottom, so the first source row goes
        // to the last stored one.
        const uint8_t* in = fSource.pixels + ptrdiff_t(y) * fSource.rowBytes;
        uint8_t* out = fBits + ptrdiff_t(fSource.height - 1 - y) * rowBytes;
        if (depth > 8 && fSource.depth == 16) {
            for (int32_t x = 0; x < fSource.width; ++x) {
                int r = 0, g = 0, b = 0;
                ReadFiveFiveFive(in, x, r, g, b);
                out[3 * x] = uint8_t(b);
                out[3 * x + 1] = uint8_t(g);
                out[3 * x + 2] = uint8_t(r);
            }
        } else if (depth > 8) {
            // The first three bytes are already blue, green, red in both layouts; a fourth is
            // dropped.
            const int step = fSource.depth == 24 ? 3 : 4;
            for (int32_t x = 0; x < fSource.width; ++x) std::memcpy(out + 3 * x, in + step * x, 3);
        } else if (fSource.pixelStep == 1) {
            // The shorter of the two row lengths, so that neither the source row nor the DIB row
            // is overrun.
            std::memcpy(out, in, size_t(std::min<int32_t>(rowBytes, fSource.rowBytes)));
        } else {
            for (int32_t x = 0; x < fSource.width; ++x) out[x] = in[4 * x];
        }
    }
}

// Strip mode -------------------------------------------------------------------------------------------

void KWinPixMap::DrawUnscaled(const DrawTarget& target, const Rect16& source, const Rect16& destination) {
    if (!fDIB || !fSource.pixels || !SourceReader::CanRead(fSource.depth)) return;
    // Drawn for depths of 4, 8 and above 8; other targets are left untouched.
    if (target.depth != 4 && target.depth != 8 && target.depth <= 8) return;
    const int32_t width = fSource.width, height = fSource.height;
    if (width <= 0 || height <= 0) return;
    const PixelWriter writer(target.depth > 8, target.dither);
    StripImage image(writer, fDIB, fDIBBlockSize, width, height);
    // Writes over the map's block when it is large enough, so the header is written anew for each
    // draw.
    image.Begin(height);
    const SourceReader reader(fSource);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = reader.Row(y);
        uint8_t* out = image.Row(y);
        for (int32_t x = 0; x < width; ++x) {
            int r, g, b;
            reader.Read(in, x, r, g, b);
            writer.Put(out, x, r, g, b, y, x);
        }
    }
    image.Draw(target.dc, destination.left, destination.top, RectWidth(destination), RectHeight(destination),
               source.left, height - source.bottom, RectWidth(source), RectHeight(source), target.rop);
}

// Enlarges by repeating pixels, strip by strip, and converts just the part of the destination
// inside the clip box.
void KWinPixMap::DrawScaled(const DrawTarget& target, const Rect16& source, const Rect16& destination) {
    const int32_t sw = RectWidth(source), sh = RectHeight(source);
    if (!fDIB || !fSource.pixels || sw <= 0 || sh <= 0) return;
    // 1-bit sources are stretched by GDI.
    if (fSource.depth == 1) {
        DrawUnscaled(target, source, destination);
        return;
    }
    if (!SourceReader::CanRead(fSource.depth)) return;
    if (target.depth != 4 && target.depth != 8 && target.depth <= 8) return;

    // The visible part.
    RECT clip{};
    GetClipBox(target.dc, &clip);
    const int32_t left = std::max<int32_t>(destination.left, clip.left);
    const int32_t top = std::max<int32_t>(destination.top, clip.top);
    const int32_t right = std::min<int32_t>(destination.right, clip.right);
    const int32_t bottom = std::min<int32_t>(destination.bottom, clip.bottom);
    if (right <= left || bottom <= top) return;

    // The zoom level: the image is drawn at 2^level times its size.
    const int64_t zoom = std::max((((int64_t(RectWidth(destination)) << 16) / sw) + 0x8000) >> 16,
                                  (((int64_t(RectHeight(destination)) << 16) / sh) + 0x8000) >> 16);
    // The larger of the two ratios, rounded to a whole number, picks the level. From 100 to 250
    // pixels is 2.5, rounded to 3, which gives level 2 and thus 4 destination pixels per source
    // pixel. Above 16 nothing is drawn.
    int level;
    if (zoom <= 2)
        level = 1;
    else if (zoom <= 4)
        level = 2;
    else if (zoom <= 8)
        level = 3;
    else if (zoom <= 16)
        level = 4;
    else
        return;

    // The strips are planned for the visible part, so a large image scrolled mostly out of view
    // costs little.
    const int32_t visibleWidth = right - left, visibleHeight = bottom - top;
    const KStripPlan plan = PlanStrips(visibleWidth, visibleHeight, target.depth > 8);
    if (plan.rowsPerStrip == 0) return;
    const PixelWriter writer(target.depth > 8, target.dither);
    StripImage image(writer, fDIB, fDIBBlockSize, visibleWidth, plan.rowsPerStrip);
    const SourceReader reader(fSource);
    // The last usable column counted from `source.left`: the rectangle is cut to what the record
    // holds. A rectangle 50 wide at 80 in a source of 100 ends at column 19.
    const int32_t lastColumn = std::min<int32_t>(sw, fSource.width - source.left) - 1;
    const int32_t lastRow = std::min<int32_t>(sh, fSource.height - source.top) - 1;
    if (lastColumn < 0 || lastRow < 0 || source.left < 0 || source.top < 0) return;

    // One buffer serves all strips in turn, so each is drawn before the next is begun.
    ForEachStrip(plan, visibleHeight, [&](int32_t stripTop, int32_t rows) {
        image.Begin(rows);
        for (int32_t r = 0; r < rows; ++r) {
            // Measured from the top of the destination, not of the visible part, so that clipping
            // does not shift the image. With the destination at 100 and the clip at 120, the first
            // y is 20, which at level 2 is source row 5.
            const int32_t y = top + stripTop + r - destination.top;
            // Rows beyond the last source row repeat that row.
            const int32_t sourceRow = std::clamp(y >> level, 0, lastRow);
            const uint8_t* in = reader.Row(source.top + sourceRow);
            uint8_t* out = image.Row(r);
            for (int32_t x = 0; x < visibleWidth; ++x) {
                const int32_t sourceColumn = std::clamp((left + x - destination.left) >> level, 0, lastColumn);
                int red, green, blue;
                reader.Read(in, source.left + sourceColumn, red, green, blue);
                // The dither row counts on through the strips; starting again at 0 would break the
                // pattern at strip edges whose position is not a multiple of 16.
                writer.Put(out, x, red, green, blue, stripTop + r, x);
            }
        }
        image.Draw(target.dc, left, top + stripTop, visibleWidth, rows, 0, 0, visibleWidth, rows, target.rop);
    });
}

// Builds the reduced image whole, in one buffer of the destination's size, and draws it 1:1. Each
// pixel is the mean of four source samples.
void KWinPixMap::DrawReduced(const DrawTarget& target, const Rect16& source, const Rect16& destination) {
    const int32_t dw = RectWidth(destination), dh = RectHeight(destination);
    const int32_t sw = RectWidth(source), sh = RectHeight(source);
    if (!fDIB || !fSource.pixels || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    if (!SourceReader::CanRead(fSource.depth)) return;
    if (target.depth != 4 && target.depth != 8 && target.depth <= 8) return;
    const int32_t lastColumn = std::min<int32_t>(sw, fSource.width - source.left) - 1;
    const int32_t lastRow = std::min<int32_t>(sh, fSource.height - source.top) - 1;
    if (lastColumn < 0 || lastRow < 0 || source.left < 0 || source.top < 0) return;

    const PixelWriter writer(target.depth > 8, target.dither);
    StripImage image(writer, fDIB, fDIBBlockSize, dw, dh);
    image.Begin(dh);
    const SourceReader reader(fSource);

    // Half steps in 16.16 fixed point; each destination pixel averages two rows by two columns.
    const int64_t hy = ((int64_t(sh) << 16) / dh) >> 1;
    const int64_t hx = ((int64_t(sw) << 16) / dw) >> 1;
    // Deep sources round the column to the nearest, the others cut it off. At a reduction of 3 to
    // 1, pixel 1 samples the columns 3 and 5 in a deep source and 3 and 4 in an 8-bit one.
    const int64_t columnRounding = fSource.depth > 8 ? 0x8000 : 0;
    auto column = [&](int64_t position) {
        return source.left + int32_t(std::min<int64_t>((position + columnRounding) >> 16, lastColumn));
    };
    for (int32_t i = 0; i < dh; ++i) {
        // `i` counts from the bottom row up. From 300 to 100 rows the half step is 1.5, so i = 1
        // gives 3 and, half a step on, 4.5 rounded to 5: the rows 3 and 5 above the last one.
        const int64_t first = (i * 2 * hy + 0x8000) >> 16;
        // The last row uses its first sample twice, as half a step further may lie outside the
        // source.
        const int64_t second = i == dh - 1 ? first : (i * 2 * hy + hy + 0x8000) >> 16;
        const uint8_t* row0 = reader.Row(source.top + int32_t(std::max<int64_t>(lastRow - first, 0)));
        const uint8_t* row1 = reader.Row(source.top + int32_t(std::max<int64_t>(lastRow - second, 0)));
        // Matches the count from the bottom, so the image comes out upright.
        uint8_t* out = image.Row(dh - 1 - i);
        for (int32_t j = 0; j < dw; ++j) {
            const int32_t c0 = column(j * 2 * hx), c1 = column(j * 2 * hx + hx);
            int r[4], g[4], b[4];
            reader.Read(row0, c0, r[0], g[0], b[0]);
            reader.Read(row0, c1, r[1], g[1], b[1]);
            reader.Read(row1, c0, r[2], g[2], b[2]);
            reader.Read(row1, c1, r[3], g[3], b[3]);
            // The mean is taken of colours and not of indices, which is why the samples are looked
            // up first. Four times 255 is 1020, and 1020 >> 2 is 255 again, so no clamping is
            // needed.
            writer.Put(out, j, (r[0] + r[1] + r[2] + r[3]) >> 2, (g[0] + g[1] + g[2] + g[3]) >> 2,
                       (b[0] + b[1] + b[2] + b[3]) >> 2, dh - 1 - i, j);
        }
    }
    image.Draw(target.dc, destination.left, destination.top, dw, dh, 0, 0, dw, dh, target.rop);
}

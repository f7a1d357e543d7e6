/*
 * Checks that stored images keep their pixels, colour tables and file references through
 * allocation, writing, reading, conversion, cloning and thumbnail drawing. The base fixture first
 * sets the colour table reader, the scene version and the tile stores, which are process-wide
 * state the images then rely on. Round trips go through text: one helper writes an image as an
 * 'imag' block into a string, another parses such a string, and a third reads single pixels for
 * comparison. Derived fixtures add a drawing platform for thumbnails, or a temporary folder, a
 * scripted locate dialog and an application for resolving references.
 */
#include "image_store/TStoredImage.h"

#include "components/TComponentRegistry.h"
#include "foundation/CoThreads.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/PixelTestPlatform.h"
#include "image_module/TTessikApplication.h"
#include "image_store/RenderTileStores.h"
#include "image_store/TImageFileRef.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/SceneFileVersion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace TStoredImageTestFile {

namespace {

/// Colour tables (black to white) installed, the render tile stores made without a manager,
/// scene version 4.
class StoredImageTest : public testing::Test {
protected:
    void SetUp() override {
        SetSystemColorTableReader(imaging_test::GreyRamps);
        SetSceneFileVersion(4);
        // The last argument is 16384 bytes, room for 64 x 64 pixels of 32 bits. This store is
        // handed on as the default one, so it has to exist before the render stores are created.
        fMain = std::make_unique<TTileStore>(nullptr, TString255(), 4, 32767, 64 * 64 * 4);
        CreateRenderTileStores(nullptr, TString255(), fMain.get());
    }
    void TearDown() override {
        // The render stores go while `fMain` still exists: the member is destroyed only after
        // TearDown has returned.
        DeleteRenderTileStores();
        // The version is global, so a test that lowered it must not pass its value on to the next
        // one.
        SetSceneFileVersion(4);
    }
    std::unique_ptr<TTileStore> fMain;
};

/// Fills every pixel of a 32-bit image from its position.
void PaintPattern(TStoredImage& image) {
    TPixelAccessor to(image);
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        to.MoveTo(0, y);
        // Red is x * 3, green y * 5 and blue x ^ y, each cut to 8 bits, under a fixed top byte AB.
        // Pixel (69, 19) becomes 0xABCF5F56: 207, 95 and 86.
        for (int32_t x = 0; x < image.GetWidth(); ++x, to.NextColumn())
            to.SetPixel32(0xAB000000u | uint32_t(x * 3 & 0xFF) << 16 | uint32_t(y * 5 & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF));
    }
}

// Reads one pixel through a fresh accessor: the whole word at 32 bits, a byte at other depths.
// Callers mask the result when only part of it counts.
uint32_t PixelAt(TStoredImage& image, int32_t x, int32_t y) {
    TPixelAccessor from(image);
    from.MoveToForReading(x, y);
    return image.GetDepth() == 32 ? from.GetPixel32() : from.GetPixel8();
}

// The text starts with the block's key, which is why `ReadImage` can take it unchanged.
std::string WrittenImage(TStoredImage& image) {
    return Written([&](TStream& s) { image.WriteBlock(s, 'imag'); });
}

void ReadImage(TStoredImage& image, const std::string& text) {
    Reader in(text);
    // The token format is not tied to a reader, so it is reset before the first key of each text
    // is parsed.
    ResetTokenFormat(true);
    image.ReadKeyAndBlock(*in);
}

TEST_F(StoredImageTest, TilesGoToTheOwnStoreElseBySmallOrDefaultStoreByDepth) {
    TTileStore mine(nullptr, TString255(), 2, 10, 4096); // outlives the images
    TStoredImage small, deep, own;
    small.Allocate(10, 10, 8);
    deep.Allocate(10, 10, 32);
    // The store is named before Allocate, so that it is known when the image gets its tiles.
    own.SetTileStore(&mine);
    own.Allocate(10, 10, 32);
    EXPECT_EQ(GetSmallTileStore(), small.GetStore());
    EXPECT_EQ(fMain.get(), deep.GetStore());
    EXPECT_EQ(&mine, own.GetStore());
    EXPECT_EQ(RGBColor({65535, 65535, 65535}), deep.GetFillColor());
    EXPECT_EQ(4096, GetSmallTileStore()->GetPageSize());
    EXPECT_EQ(8192, GetLargeTileStore()->GetPageSize());
    EXPECT_EQ(8, GetLargeTileStore()->GetPoolSize());
    EXPECT_EQ(32767, GetLargeTileStore()->GetMaximum());
}

TEST_F(StoredImageTest, TheStoresOfTheImageModulesApplicationGoUnderItsTileManager) {
    // SetUp made stores without a manager. They go first, so that the call without arguments below
    // can make new ones from the application's manager and shared store.
    DeleteRenderTileStores();
    TempFolder folder("render-stores");
    THeadlessPlatform platform(folder.File("tessera").c_str());
    {
        TTessikApplication application("StoreTest");
        CreateRenderTileStores();
        ASSERT_NE(nullptr, GetSmallTileStore());
        ASSERT_NE(nullptr, GetLargeTileStore());
        EXPECT_EQ(application.GetTileMemoryManager(), GetSmallTileStore()->GetManager());
        EXPECT_EQ(application.GetTileMemoryManager(), GetLargeTileStore()->GetManager());
        EXPECT_EQ(application.GetSharedStore(), GetDefaultTileStore());
        EXPECT_EQ(4096, GetSmallTileStore()->GetPageSize());
        EXPECT_EQ(8192, GetLargeTileStore()->GetPageSize());
        // The manager deletes its stores with the application: they are forgotten first.
        DeleteRenderTileStores();
    }
    // The application died at the brace above, so the global pointer to it is cleared before other
    // tests run.
    SetApplication(nullptr);
}

TEST_F(StoredImageTest, AnEightBitImageWritesItsTableAs1024Bytes) {
    TStoredImage image;
    image.Allocate(3, 2, 8);
    image.SetGreyRamp();
    const std::string text = WrittenImage(image);
    // 256 entries of 4 bytes each make 1024 bytes, written as the hexadecimal length 00000400.
    EXPECT_NE(std::string::npos, text.find("ctab $00000400\r")) << text.substr(0, 200);
    // The entries are big-endian: entry 1 is 00 FE FE FE.
    const size_t at = text.find("ctab $00000400\r") + 15;
    // The key, the length and the carriage return take 15 characters, so `at` is the first table
    // byte and `at + 4` is entry 1. The explicit length 4 is needed because the expected bytes
    // begin with a zero, which would otherwise end the string.
    EXPECT_EQ(std::string("\x00\xFE\xFE\xFE", 4), text.substr(at + 4, 4));
}

TEST_F(StoredImageTest, ImagesReadBackAsWritten) {
    for (int16_t depth : {1, 8, 32}) {
        SCOPED_TRACE(depth);
        TStoredImage image;
        // A width of 70 is not a multiple of 8, so a 1-bit row ends with 6 pixels in a partly used
        // byte.
        image.Allocate(70, 50, depth);
        // The ramp replaces the black-to-white system table, which does not count as grey; the
        // IsGrey check after reading depends on it.
        if (depth == 8) image.SetGreyRamp();
        TPixelAccessor to(image);
        for (int32_t y = 0; y < 50; ++y) {
            to.MoveTo(0, y);
            for (int32_t x = 0; x < 70; ++x, to.NextColumn()) {
                // A 1-bit pixel is passed in the top bit of the byte. The 8-bit value wraps at
                // 256: at (69, 49) it is 532, stored as 20.
                const uint8_t bits = depth == 1 ? uint8_t((x + y) % 3 == 0 ? 0x80 : 0) : uint8_t(x * 7 + y);
                if (depth == 32) to.SetPixel32(0xAB000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t(x ^ y));
                else to.SetPixel(&bits);
            }
        }
        TStoredImage back;
        ReadImage(back, WrittenImage(image));
        // Size and depth are asserted, not just expected, because the pixel loop below would
        // otherwise read outside a smaller image.
        ASSERT_EQ(70, back.GetWidth());
        ASSERT_EQ(50, back.GetHeight());
        ASSERT_EQ(depth, back.GetDepth());
        if (depth == 8) {
            EXPECT_TRUE(back.IsGrey());
        }
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 70; ++x) {
                // 32 bits: three channels of each pixel come back; the fourth byte is not stored.
                const uint32_t mask = depth == 32 ? 0x00FFFFFFu : 0xFFu;
                ASSERT_EQ(PixelAt(image, x, y) & mask, PixelAt(back, x, y) & mask) << x << "," << y;
            }
    }
}

TEST_F(StoredImageTest, StoredTilesNeedNotMatchTheImagesTiles) {
    // Tiles of 5 x 3 pixels written as a one-pixel-per-byte run: they land at their places.
    std::string tiles;
    for (int i = 0; i < 4; ++i) {
        // A count byte of F2 repeats the next byte 257 - 242 = 15 times, which fills one 5 x 3
        // tile at 8 bits.
        const std::string packed = std::string("\xF2", 1) + char(10 + i); // 15 bytes of 10 + i
        char head[16];
        // The header is 15 characters long, so with its terminating zero it just fits the 16-byte
        // buffer.
        std::snprintf(head, sizeof head, "tile $%08X\r", unsigned(packed.size()));
        tiles += head + packed + "$\r\n";
    }
    TStoredImage image;
    // The four blocks fill a 10 x 6 image row by row: 10 and 11 on top, 12 and 13 below. Pixel (9,
    // 2) lies in tile column 1 and row 0, so it comes from block 1 and reads 11; pixel (4, 3) lies
    // in column 0 and row 1 and reads 12.
    ReadImage(image, "imag { w 10 h 6 dpth 8 tils 5,3 tdta {\r\n" + tiles + "} }");
    EXPECT_EQ(10u, PixelAt(image, 0, 0));
    EXPECT_EQ(11u, PixelAt(image, 9, 2));
    EXPECT_EQ(12u, PixelAt(image, 4, 3));
    EXPECT_EQ(13u, PixelAt(image, 9, 5));
}

TEST_F(StoredImageTest, DamagedImagesFailMinus39AndWriteNothingOutside) {
    const std::string tile4 = std::string("tile $00000002\r\xFD\x07$\r\n"); // 4 bytes of 7
    struct Case {
        const char* what;
        std::string text;
    };
    // A 2 x 2 tile at 8 bits holds exactly 4 bytes. The count 81 would repeat its byte 128 times,
    // the count 04 announces 5 literal bytes, and the count FE yields only 3, so each of these
    // misses the tile's size.
    const Case cases[] = {
        {"depth 40", "imag { w 2 h 2 dpth 40 tdta {\r\n" + tile4 + "} }"},
        {"depth 3", "imag { w 2 h 2 dpth 3 tdta {\r\n" + tile4 + "} }"},
        {"more blocks than tiles", "imag { w 2 h 2 dpth 8 tils 2,2 tdta {\r\n" + tile4 + tile4 + "} }"},
        {"block unpacks past its tile", "imag { w 2 h 2 dpth 8 tils 2,2 tdta {\r\ntile $00000002\r\x81\x07$\r\n} }"},
        {"literal past its tile", "imag { w 2 h 2 dpth 8 tils 2,2 tdta {\r\ntile $00000006\r\x04\x01\x02\x03\x04\x05$\r\n} }"},
        {"bytes after the tile", "imag { w 2 h 2 dpth 8 tils 2,2 tdta {\r\ntile $00000004\r\xFD\x07\x00\x01$\r\n} }"},
        {"block short of its tile", "imag { w 2 h 2 dpth 8 tils 2,2 tdta {\r\ntile $00000002\r\xFE\x07$\r\n} }"},
        {"tile width 0", "imag { w 2 h 2 dpth 8 tils 0,2 tdta {\r\n" + tile4 + "} }"},
        {"no width", "imag { h 2 dpth 8 tdta {\r\n" + tile4 + "} }"},
        {"table too short", "imag { dpth 8 ctab $00000004\r\x00\x00\x00\x00$\r\n }"},
        {"table for 32 bits", "imag { dpth 32 ctab $00000004\r\x00\x00\x00\x00$\r\n }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new image, so nothing half read by one failure can influence the next.
        TStoredImage image;
        EXPECT_FAILURE(ReadImage(image, c.text), kDamagedStoredImage);
    }
}

TEST_F(StoredImageTest, AHexTableAndHexTilesRead) {
    std::string table = "CTAB ";
    for (int i = 0; i < 2; ++i) table += i == 0 ? "00FFFFFF" : "00000000";
    TStoredImage image;
    // Upper-case keys carry their data as hexadecimal digits instead of a length and raw bytes. In
    // 01AA80 the count 01 announces two literal bytes, enough for 9 pixels of one bit: AA sets
    // pixel 0 and clears pixel 1, and the top bit of 80 is pixel 8.
    ReadImage(image, "imag { w 9 h 1 dpth 1 " + table + " tils 9,1 TDTA { TILE 01AA80 } }");
    // A table byte becomes the high byte of a 16-bit component, so FF reads as FF00 and not FFFF.
    EXPECT_EQ(RGBColor({0xFF00, 0xFF00, 0xFF00}), image.GetColor(0));
    EXPECT_EQ(0x80u, PixelAt(image, 0, 0) & 0x80);
    EXPECT_EQ(0u, PixelAt(image, 1, 0) & 0x80);
    EXPECT_EQ(0x80u, PixelAt(image, 8, 0) & 0x80);
}

TEST_F(StoredImageTest, AnImageOfDepth17To31CannotBeWritten) {
    // TearDown puts version 4 back, also when an expectation here fails.
    SetSceneFileVersion(3);
    TStoredImage image;
    image.Allocate(2, 2, 24);
    // Allocating 24 bits works; it is the writing that raises the failure.
    EXPECT_FAILURE(WrittenImage(image), -1);
}

TEST_F(StoredImageTest, AReferenceWritesOnlyItsPathsFromVersion4) {
    TStoredImage image;
    image.Allocate(2, 2, 32);
    image.SetStorage(TStoredImage::kStoreReference, TString255("/tex/wood.png"));
    const std::string text = WrittenImage(image);
    EXPECT_NE(std::string::npos, text.find("stor 1\r\n"));
    EXPECT_NE(std::string::npos, text.find("Apth \"/tex/wood.png\""));
    // Only the key of the relative path is checked, while the absolute path is compared in full.
    EXPECT_NE(std::string::npos, text.find("Rpth "));
    // Without a width entry the block holds no image size. The search covers the whole text, so
    // the path used here must not contain a "w" followed by a space.
    EXPECT_EQ(std::string::npos, text.find("w "));
    TStoredImage back;
    ReadImage(back, text);
    // This is asserted because the path check below goes through the pointer.
    ASSERT_NE(nullptr, back.GetReference());
    EXPECT_EQ(TStoredImage::kStoreReference, back.GetStorageKind());
    EXPECT_STREQ("/tex/wood.png", back.GetReference()->GetAbsolutePath().GetText());
}

// The grey ramp runs from white at index 0 to black at index 255. A table running the other way
// does not count as grey, a 1-bit image does without any ramp being set, and an image that was
// never allocated raises a failure instead of answering.
TEST_F(StoredImageTest, GreyRampAndIsGrey) {
    TStoredImage ramp, system, deep, bits, empty;
    ramp.Allocate(1, 1, 8);
    ramp.SetGreyRamp();
    EXPECT_EQ(RGBColor({0xFF00, 0xFF00, 0xFF00}), ramp.GetColor(0));
    EXPECT_EQ(RGBColor({0, 0, 0}), ramp.GetColor(255));
    system.Allocate(1, 1, 8); // black to white: not the ramp
    deep.Allocate(1, 1, 32);
    bits.Allocate(1, 1, 1);
    EXPECT_TRUE(ramp.IsGrey());
    EXPECT_FALSE(system.IsGrey());
    EXPECT_FALSE(deep.IsGrey());
    EXPECT_TRUE(bits.IsGrey());
    EXPECT_FAILURE(empty.IsGrey(), -1);
}

TEST_F(StoredImageTest, ToGreyAnswersAGreyImageItselfAndConvertsOthers) {
    TStoredImage grey;
    grey.Allocate(4, 4, 8);
    grey.SetGreyRamp();
    // The answer is the image itself, so a caller may delete the result only when it differs from
    // the source. The converted image further down is a new object and is held by a unique_ptr.
    EXPECT_EQ(&grey, grey.ToGrey());

    TStoredImage colour;
    colour.Allocate(3, 1, 32);
    TPixelAccessor to(colour);
    to.MoveTo(0, 0);
    // The comma keeps both calls in the loop body, so red, green and white land in columns 0, 1
    // and 2.
    for (uint32_t pixel : {0x00FF0000u, 0x0000FF00u, 0x00FFFFFFu}) to.SetPixel32(pixel), to.NextColumn();
    std::unique_ptr<TStoredImage> converted(colour.ToGrey());
    ASSERT_NE(&colour, converted.get());
    EXPECT_EQ(8, converted->GetDepth());
    EXPECT_TRUE(converted->IsGrey());
    // ((r + 2g + b) >> 10) ^ 255 with 16-bit components.
    EXPECT_EQ(uint32_t((65535 >> 10) ^ 255), PixelAt(*converted, 0, 0));
    // The exclusive or turns brightness into an index of the white-to-black ramp. Red gives 63 and
    // index 192, green gives 127 and index 128, and white gives 255 and index 0.
    EXPECT_EQ(uint32_t((2 * 65535 >> 10) ^ 255), PixelAt(*converted, 1, 0));
    EXPECT_EQ(uint32_t((4 * 65535 >> 10) ^ 255), PixelAt(*converted, 2, 0));
}

TEST_F(StoredImageTest, CloneCopiesPixelsStorageAndReference) {
    TStoredImage image;
    image.Allocate(70, 20, 32);
    PaintPattern(image);
    image.SetStorage(TStoredImage::kStoreReference, TString255("/a/b.png"));
    std::unique_ptr<TStoredImage> copy(image.Clone());
    ASSERT_EQ(70, copy->GetWidth());
    // The last pixel of the last row is compared, so a copy that stopped early would show up here.
    EXPECT_EQ(PixelAt(image, 69, 19), PixelAt(*copy, 69, 19));
    ASSERT_NE(nullptr, copy->GetReference());
    // Different pointers with the same path show that the reference was duplicated rather than
    // shared between the two images.
    EXPECT_NE(image.GetReference(), copy->GetReference());
    EXPECT_STREQ("/a/b.png", copy->GetReference()->GetPath().GetText());
}

/// Keeps the colours of the pixel map it is handed, or fails when told to.
class ThumbnailRecorder final : public TThumbnailTarget {
public:
    void BuildPictureFrom(KPixMap& pixels, int16_t pictureKind) override {
        kind = pictureKind;
        // A map drawn into through a port is a device bitmap: asking for its bits makes it a DIB
        // again, whose size and depth the access then reads.
        int32_t stride = 0;
        pixels.GetBaseAddress(stride);
        pixel_test::TPixelAccess access(pixels);
        for (int32_t y = 0; y < access.Height(); ++y) {
            std::string row;
            for (int32_t x = 0; x < access.Width(); ++x) {
                const RGBColor16 c = access.GetColor(x, y);
                // Red and green together are tested first, since yellow and white would otherwise
                // pass as red; blue then separates the two. The limit C000 accepts colours that
                // are slightly off after drawing, and a colour strong in green alone falls through
                // to '#'.
                row += c.red > 0xC000 && c.green > 0xC000 ? (c.blue > 0xC000 ? '.' : 'y')
                       : c.red > 0xC000                   ? 'r'
                       : c.blue > 0xC000                  ? 'b'
                                                          : '#';
            }
            rows.push_back(row);
        }
        // The failure comes after the rows are recorded, so a test can still see what had been
        // drawn.
        if (fail) Failure(-108);
    }
    bool fail = false;
    int16_t kind = 0;
    std::vector<std::string> rows; // '.' white, 'r' red, 'b' blue, 'y' yellow, '#' dark
};

/// The Win32 platform over the stand-in's headless screen, so that pixel maps and ports draw
/// real pixels.
class ThumbnailTest : public StoredImageTest {
protected:
    // The members are built before this body runs, so the platform already exists when the palette
    // manager and the graphics resources are set up.
    ThumbnailTest() {
        wintest::ResetPlatform();
        InitPaletteManager();
        InitGraphicsResources();
    }
    // Teardown mirrors the constructor. The platform and the clock are members and outlive this
    // body, so the resources are freed while both are still there.
    ~ThumbnailTest() override {
        FreeGraphicsResources();
        FreePaletteManager();
        wintest::ResetPlatform();
    }
    /// A 32-bit image whose top half is red on the left and blue on the right, its bottom half
    /// yellow.
    static void PaintHalves(TStoredImage& image, int32_t width, int32_t height) {
        image.Allocate(width, height, 32);
        TPixelAccessor to(image);
        for (int32_t y = 0; y < height; ++y) {
            to.MoveTo(0, y);
            // Halves come from integer division: an 8 x 4 image has red in columns 0 to 3 and blue
            // in 4 to 7 of rows 0 and 1, and yellow in rows 2 and 3.
            for (int32_t x = 0; x < width; ++x, to.NextColumn())
                to.SetPixel32(y >= height / 2 ? 0xFFFF00u : x < width / 2 ? 0xFF0000u : 0x0000FFu);
        }
    }

    winapi::testing::VirtualClockScope fClock{1600000};
    KWinPlatform fPlatform;
};

TEST_F(ThumbnailTest, AThumbnailIsTheWholeImageDrawnScaledIntoAPixelMapOfItsSize) {
    struct Case {
        const char* name;
        int32_t width, height;
        int16_t thumbWidth, thumbHeight;
        std::vector<std::string> rows;
    };
    // In the last case the image is 8 wide and 2 high for a 4 x 4 thumbnail. It is drawn at its
    // own size, so only columns 0 to 3 fit: the red half, then the yellow row, with two rows left
    // white.
    const Case kCases[] = {
        {"halved", 8, 4, 4, 2, {"rrbb", "yyyy"}},
        {"quartered", 16, 8, 4, 2, {"rrbb", "yyyy"}},
        {"the same size", 4, 2, 4, 2, {"rrbb", "yyyy"}},
        {"doubled", 2, 2, 4, 4, {"rrbb", "rrbb", "yyyy", "yyyy"}},
        {"narrower but taller: not scaled, cut, white below", 8, 2, 4, 4, {"rrrr", "yyyy", "....", "...."}},
    };
    for (const Case& c : kCases) {
        TStoredImage image;
        PaintHalves(image, c.width, c.height);
        // The recorder appends its rows, so each case needs a new one.
        ThumbnailRecorder target;
        image.MakeThumbnail(target, c.thumbWidth, c.thumbHeight);
        EXPECT_EQ(TStoredImage::kThumbnailPictureKind, target.kind) << c.name;
        EXPECT_EQ(c.rows, target.rows) << c.name;
    }
}

TEST_F(ThumbnailTest, ATargetThatFailsLeavesNothingBehind) {
    TStoredImage image;
    PaintHalves(image, 8, 4);
    ThumbnailRecorder target;
    target.fail = true;
    // The target's failure number must pass through MakeThumbnail unchanged.
    EXPECT_FAILURE(image.MakeThumbnail(target, 4, 2), -108);
    EXPECT_EQ((std::vector<std::string>{"rrbb", "yyyy"}), target.rows) << "drawn before the target failed";
}

// References -----------------------------------------------------------------------------------------

/// Loads a 4 x 4 image from any file that exists, and counts the loads.
class LoadingImage final : public TStoredImage {
public:
    bool LoadFromFile(const TString& path) override {
        // Counted before the file is opened, so attempts on missing files would count too. The
        // tests use this to show that Resolve does not try to load a path that does not exist.
        ++loads;
        if (!std::ifstream(path.GetText())) return false;
        // The file's content is ignored. The size 4 x 4 tells a loaded image from the blank one of
        // 128 x 128.
        Allocate(4, 4, 32);
        return true;
    }
    int loads = 0;
};

class ImageReferenceTest : public StoredImageTest {
protected:
    // Builds the text of a reference block without size or pixels. The relative path is the first
    // argument but the second entry in the text.
    std::string Reference(const std::string& relative, const std::string& absolute) {
        return "imag { stor 1 Apth \"" + absolute + "\" Rpth \"" + relative + "\" }";
    }
    TempFolder fFolder{"stored-image"};
    // Declared after `fFolder` because its path is made from that folder.
    THeadlessPlatform fPlatform{fFolder.File("tessera").c_str()};
};

TEST_F(ImageReferenceTest, AMovedFileIsFoundByItsAbsolutePathWithoutAsking) {
    const std::string file = fFolder.File("wood.png");
    std::ofstream(file) << "x";
    LoadingImage image;
    // The relative entry names a file that does not exist, so only the absolute one can succeed.
    // Resolving then makes the found file the reference's current path.
    ReadImage(image, Reference(fFolder.File("gone/wood.png"), file));
    image.GetReference()->Resolve(image);
    EXPECT_TRUE(image.GetReference()->IsLocated());
    EXPECT_EQ(4, image.GetWidth());
    EXPECT_EQ(1, image.loads);
    EXPECT_EQ(file, image.GetReference()->GetPath().GetText());
}

TEST_F(ImageReferenceTest, AMissingFileLeavesABlankImage) {
    LoadingImage image;
    ReadImage(image, Reference(fFolder.File("a.png"), fFolder.File("b.png")));
    image.GetReference()->Resolve(image);
    EXPECT_FALSE(image.GetReference()->IsLocated());
    EXPECT_EQ(0, image.loads);
    // The blank image has one bit per pixel and a fixed size, and it is made without any load.
    EXPECT_EQ(128, image.GetWidth());
    EXPECT_EQ(128, image.GetHeight());
    EXPECT_EQ(1, image.GetDepth());
}

/// A locate-file dialog that answers as told and keeps what it was shown.
struct TLocateAnswers {
    // The two inputs come first, so `{answer, chosen}` sets them and returns the recorded fields
    // below to their defaults.
    LocateAnswer answer = LocateAnswer::Skip;
    std::string chosen;
    int asked = 0;
    std::string prompt, file;
    std::vector<OSType> offered;
};
// The dialog is a plain function without a context argument, so it reaches the fixture's answers
// through this pointer. It is null outside `LocatingImageTest`, and `AnswerLocate` uses it
// unchecked.
TLocateAnswers* gAnswers = nullptr;

LocateAnswer AnswerLocate(const TString& prompt, TPointerList& fileTypes, KFileSpec& file, TString& chosen) {
    ++gAnswers->asked;
    gAnswers->prompt = prompt.GetText();
    TString1023 path;
    file.GetPathString(path);
    gAnswers->file = path.GetText();
    gAnswers->offered.clear();
    // The pointer list counts from 1.
    for (int32_t i = 1; i <= fileTypes.Count(); ++i)
        gAnswers->offered.push_back(static_cast<KFileType*>(fileTypes.At(i))->GetKey());
    // The chosen path is handed back for each answer, also for a skip or a cancel, where it is
    // empty in these tests.
    chosen.SetText(gAnswers->chosen.c_str());
    return gAnswers->answer;
}

/// An application whose open kind 21 offers one file type, 'PNG' and a zero byte.
class TImageTypesApplication final : public KApplication {
public:
    void GetFileTypes(int32_t kind, TPointerList& types) override {
        if (kind != 21) return;
        auto* type = new KFileType;
        type->SetKey(0x504E4700);
        types.Append(type);
    }
};

class LocatingImageTest : public ImageReferenceTest {
protected:
    LocatingImageTest() { gAnswers = &fAnswers; }
    // The earlier dialog returns before `gAnswers` is cleared, so `AnswerLocate` is no longer
    // installed when its pointer becomes null. The application is destroyed before the global
    // pointer to it is reset.
    ~LocatingImageTest() override {
        SetLocateFileDialog(fPrevious);
        gAnswers = nullptr;
        fApplication.reset();
        SetApplication(nullptr);
    }
    TLocateAnswers fAnswers;
    // Initialising this member installs the scripted dialog and keeps the one it replaces.
    TLocateFileDialog fPrevious = SetLocateFileDialog(&AnswerLocate);
    std::unique_ptr<TImageTypesApplication> fApplication = std::make_unique<TImageTypesApplication>();
};

TEST_F(LocatingImageTest, AMissingFileIsAskedForAndTheAnswerDecides) {
    const std::string found = fFolder.File("found.png");
    std::ofstream(found) << "x";
    struct Case {
        const char* name;
        LocateAnswer answer;
        std::string chosen;
        bool located;
        int32_t width; // 0: the failure 0 left the image unmade
    };
    const Case kCases[] = {
        {"a chosen file loads", LocateAnswer::Chosen, found, true, 4},
        {"a skip leaves a blank image", LocateAnswer::Skip, "", false, 128},
        {"a cancel fails quietly", LocateAnswer::Cancel, "", false, 0},
    };
    for (const Case& c : kCases) {
        // Assigning into the member keeps `gAnswers` valid and sets the count back to 0, so each
        // case expects exactly one question.
        fAnswers = TLocateAnswers{c.answer, c.chosen};
        LoadingImage image;
        ReadImage(image, Reference(fFolder.File("a.png"), fFolder.File("gone/b.png")));
        const auto raised = CatchRaisedFailure([&] { image.GetReference()->Resolve(image); });
        EXPECT_EQ(1, fAnswers.asked) << c.name;
        EXPECT_EQ(fFolder.File("gone/b.png"), fAnswers.file)
            << c.name << ": the absolute path, the path being gone too";
        EXPECT_NE(std::string::npos, fAnswers.prompt.find("b.png")) << c.name;
        EXPECT_EQ(std::vector<OSType>{0x504E4700}, fAnswers.offered) << c.name;
        EXPECT_EQ(c.located, image.GetReference()->IsLocated()) << c.name;
        EXPECT_EQ(c.width, image.GetWidth()) << c.name;
        if (c.answer == LocateAnswer::Chosen)
            EXPECT_EQ(found, image.GetReference()->GetPath().GetText()) << c.name;
        // Only a cancel may raise a failure. It carries number 0 and the silent message, and it
        // leaves Resolve before a blank image is made, hence the width 0.
        ASSERT_EQ(c.answer == LocateAnswer::Cancel, raised.has_value()) << c.name;
        if (raised) {
            EXPECT_EQ(0, raised->Number()) << c.name;
            EXPECT_EQ(kSilentFailureMessage, raised->Message()) << c.name;
        }
    }
}

TEST_F(LocatingImageTest, WithoutADialogAMissingFileIsSkippedWithItsPathOnStandardError) {
    // The fixture's destructor still restores the dialog that was installed before it.
    SetLocateFileDialog(nullptr);
    LoadingImage image;
    ReadImage(image, Reference(fFolder.File("a.png"), fFolder.File("gone/b.png")));
    testing::internal::CaptureStderr();
    image.GetReference()->Resolve(image);
    // Capturing ends before the checks, so their own messages are not swallowed.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find(fFolder.File("gone/b.png"))) << said;
    EXPECT_EQ(0, fAnswers.asked);
    EXPECT_FALSE(image.GetReference()->IsLocated());
    EXPECT_EQ(128, image.GetWidth());
}

TEST_F(ImageReferenceTest, AMissingFileFails35522InTheBatchQueueProcess) {
    struct Run {
        LoadingImage* image;
        // Starts at 1, so a body that never ran is not mistaken for a resolve without failure,
        // which stores 0.
        int16_t failure = 1;
    };
    LoadingImage image;
    ReadImage(image, Reference(fFolder.File("a.png"), fFolder.File("b.png")));
    Run run{&image};
    InitCoThreads();
    // The lambda captures nothing and gets its state through the data pointer, as a thread body
    // has to be a plain function. The failure is caught inside it and carried out in `run`.
    auto body = [](int32_t, void* data) {
        auto* r = static_cast<Run*>(data);
        auto raised = CatchRaisedFailure([r] { r->image->GetReference()->Resolve(*r->image); });
        r->failure = raised ? raised->Number() : 0;
    };
    // The thread's name is what makes this the batch queue process. `run` stays on this stack
    // frame, so it must outlive the thread.
    const int32_t id = StartCoThread(kBatchQueueThreadName, nullptr, 0x40000, body, &run, nullptr);
    // The thread advances while this one yields. The limit of 100 turns makes a thread that does
    // not finish fail the test instead of hanging it.
    for (int i = 0; i < 100 && CoThreadExists(id); ++i) CoYield(0);
    DisposeCoThreads();
    EXPECT_EQ(kReferencedImageMissing, run.failure);
    // Unlike the ordinary case, no blank image takes the place of the missing file.
    EXPECT_EQ(0, image.GetWidth());
}

} // namespace

}  // namespace TStoredImageTestFile

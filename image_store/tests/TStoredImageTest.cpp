#include "image_store/TStoredImage.h"

#include "components/TComponentRegistry.h"
#include "foundation/CoThreads.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/PixelTestPlatform.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/TTileStore.h"
#include "image_store/RenderTileStores.h"
#include "image_store/TImageFileRef.h"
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
        fMain = std::make_unique<TTileStore>(nullptr, TString255(), 4, 32767, 64 * 64 * 4);
        CreateRenderTileStores(nullptr, TString255(), fMain.get());
    }
    void TearDown() override {
        DeleteRenderTileStores();
        SetSceneFileVersion(4);
    }
    std::unique_ptr<TTileStore> fMain;
};

/// Fills every pixel of a 32-bit image from its position.
void PaintPattern(TStoredImage& image) {
    TPixelAccessor to(image);
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        to.MoveTo(0, y);
        for (int32_t x = 0; x < image.GetWidth(); ++x, to.NextColumn())
            to.SetPixel32(0xAB000000u | uint32_t(x * 3 & 0xFF) << 16 | uint32_t(y * 5 & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF));
    }
}

uint32_t PixelAt(TStoredImage& image, int32_t x, int32_t y) {
    TPixelAccessor from(image);
    from.MoveToForReading(x, y);
    return image.GetDepth() == 32 ? from.GetPixel32() : from.GetPixel8();
}

std::string WrittenImage(TStoredImage& image) {
    return Written([&](TStream& s) { image.WriteBlock(s, 'imag'); });
}

void ReadImage(TStoredImage& image, const std::string& text) {
    Reader in(text);
    ResetTokenFormat(true);
    image.ReadKeyAndBlock(*in);
}

TEST_F(StoredImageTest, TilesGoToTheOwnStoreElseBySmallOrDefaultStoreByDepth) {
    TTileStore mine(nullptr, TString255(), 2, 10, 4096); // outlives the images
    TStoredImage small, deep, own;
    small.Allocate(10, 10, 8);
    deep.Allocate(10, 10, 32);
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

TEST_F(StoredImageTest, AnEightBitImageWritesItsTableAs1024Bytes) {
    TStoredImage image;
    image.Allocate(3, 2, 8);
    image.SetGreyRamp();
    const std::string text = WrittenImage(image);
    EXPECT_NE(std::string::npos, text.find("ctab $00000400\r")) << text.substr(0, 200);
    // The entries are big-endian: entry 1 is 00 FE FE FE.
    const size_t at = text.find("ctab $00000400\r") + 15;
    EXPECT_EQ(std::string("\x00\xFE\xFE\xFE", 4), text.substr(at + 4, 4));
}

TEST_F(StoredImageTest, ImagesReadBackAsWritten) {
    for (int16_t depth : {1, 8, 32}) {
        SCOPED_TRACE(depth);
        TStoredImage image;
        image.Allocate(70, 50, depth);
        if (depth == 8) image.SetGreyRamp();
        TPixelAccessor to(image);
        for (int32_t y = 0; y < 50; ++y) {
            to.MoveTo(0, y);
            for (int32_t x = 0; x < 70; ++x, to.NextColumn()) {
                const uint8_t bits = depth == 1 ? uint8_t((x + y) % 3 == 0 ? 0x80 : 0) : uint8_t(x * 7 + y);
                if (depth == 32) to.SetPixel32(0xAB000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t(x ^ y));
                else to.SetPixel(&bits);
            }
        }
        TStoredImage back;
        ReadImage(back, WrittenImage(image));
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
        const std::string packed = std::string("\xF2", 1) + char(10 + i); // 15 bytes of 10 + i
        char head[16];
        std::snprintf(head, sizeof head, "tile $%08X\r", unsigned(packed.size()));
        tiles += head + packed + "$\r\n";
    }
    TStoredImage image;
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
        TStoredImage image;
        EXPECT_FAILURE(ReadImage(image, c.text), kDamagedStoredImage);
    }
}

TEST_F(StoredImageTest, AHexTableAndHexTilesRead) {
    std::string table = "CTAB ";
    for (int i = 0; i < 2; ++i) table += i == 0 ? "00FFFFFF" : "00000000";
    TStoredImage image;
    ReadImage(image, "imag { w 9 h 1 dpth 1 " + table + " tils 9,1 TDTA { TILE 01AA80 } }");
    EXPECT_EQ(RGBColor({0xFF00, 0xFF00, 0xFF00}), image.GetColor(0));
    EXPECT_EQ(0x80u, PixelAt(image, 0, 0) & 0x80);
    EXPECT_EQ(0u, PixelAt(image, 1, 0) & 0x80);
    EXPECT_EQ(0x80u, PixelAt(image, 8, 0) & 0x80);
}

TEST_F(StoredImageTest, AnImageOfDepth17To31CannotBeWritten) {
    SetSceneFileVersion(3);
    TStoredImage image;
    image.Allocate(2, 2, 24);
    EXPECT_FAILURE(WrittenImage(image), -1);
}

TEST_F(StoredImageTest, AReferenceWritesOnlyItsPathsFromVersion4) {
    TStoredImage image;
    image.Allocate(2, 2, 32);
    image.SetStorage(TStoredImage::kStoreReference, TString255("/tex/wood.png"));
    const std::string text = WrittenImage(image);
    EXPECT_NE(std::string::npos, text.find("stor 1\r\n"));
    EXPECT_NE(std::string::npos, text.find("Apth \"/tex/wood.png\""));
    EXPECT_NE(std::string::npos, text.find("Rpth "));
    EXPECT_EQ(std::string::npos, text.find("w "));
    TStoredImage back;
    ReadImage(back, text);
    ASSERT_NE(nullptr, back.GetReference());
    EXPECT_EQ(TStoredImage::kStoreReference, back.GetStorageKind());
    EXPECT_STREQ("/tex/wood.png", back.GetReference()->GetAbsolutePath().GetText());
}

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
    EXPECT_EQ(&grey, grey.ToGrey());

    TStoredImage colour;
    colour.Allocate(3, 1, 32);
    TPixelAccessor to(colour);
    to.MoveTo(0, 0);
    for (uint32_t pixel : {0x00FF0000u, 0x0000FF00u, 0x00FFFFFFu}) to.SetPixel32(pixel), to.NextColumn();
    std::unique_ptr<TStoredImage> converted(colour.ToGrey());
    ASSERT_NE(&colour, converted.get());
    EXPECT_EQ(8, converted->GetDepth());
    EXPECT_TRUE(converted->IsGrey());
    // ((r + 2g + b) >> 10) ^ 255 with 16-bit components.
    EXPECT_EQ(uint32_t((65535 >> 10) ^ 255), PixelAt(*converted, 0, 0));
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
    EXPECT_EQ(PixelAt(image, 69, 19), PixelAt(*copy, 69, 19));
    ASSERT_NE(nullptr, copy->GetReference());
    EXPECT_NE(image.GetReference(), copy->GetReference());
    EXPECT_STREQ("/a/b.png", copy->GetReference()->GetPath().GetText());
}

/// Keeps the colours of the pixel map it is handed.
class ThumbnailRecorder final : public TThumbnailTarget {
public:
    void BuildPictureFrom(KPixMap& pixels, int16_t pictureKind) override {
        kind = pictureKind;
        pixel_test::TPixelAccess access(pixels);
        for (int32_t y = 0; y < access.Height(); ++y)
            for (int32_t x = 0; x < access.Width(); ++x) colors.push_back(access.GetColor(x, y).red >> 8);
    }
    int16_t kind = 0;
    std::vector<int> colors; // the red of each pixel, row by row
};

TEST_F(StoredImageTest, AThumbnailIsTheWholeImageScaledIntoAPixelMap) {
    pixel_test::TPixelTestPlatform platform;
    TStoredImage image;
    image.Allocate(4, 2, 32);
    TPixelAccessor to(image);
    for (int32_t y = 0; y < 2; ++y) {
        to.MoveTo(0, y);
        for (int32_t x = 0; x < 4; ++x, to.NextColumn()) to.SetPixel32(uint32_t(x * 10 + y) << 16);
    }
    ThumbnailRecorder target;
    image.MakeThumbnail(target, 2, 2);
    EXPECT_EQ(TStoredImage::kThumbnailPictureKind, target.kind);
    EXPECT_EQ((std::vector<int>{0, 20, 1, 21}), target.colors);
    EXPECT_EQ(1, platform.CountAllocations(32));
}

// References -----------------------------------------------------------------------------------------

/// Loads a 4 x 4 image from any file that exists, and counts the loads.
class LoadingImage final : public TStoredImage {
public:
    bool LoadFromFile(const TString& path) override {
        ++loads;
        if (!std::ifstream(path.GetText())) return false;
        Allocate(4, 4, 32);
        return true;
    }
    int loads = 0;
};

class ImageReferenceTest : public StoredImageTest {
protected:
    std::string Reference(const std::string& relative, const std::string& absolute) {
        return "imag { stor 1 Apth \"" + absolute + "\" Rpth \"" + relative + "\" }";
    }
    TempFolder fFolder{"stored-image"};
    THeadlessPlatform fPlatform{fFolder.File("tessera").c_str()};
};

TEST_F(ImageReferenceTest, AMovedFileIsFoundByItsAbsolutePathWithoutAsking) {
    const std::string file = fFolder.File("wood.png");
    std::ofstream(file) << "x";
    LoadingImage image;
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
    EXPECT_EQ(128, image.GetWidth());
    EXPECT_EQ(128, image.GetHeight());
    EXPECT_EQ(1, image.GetDepth());
}

TEST_F(ImageReferenceTest, AMissingFileFails35522InTheBatchQueueProcess) {
    struct Run {
        LoadingImage* image;
        int16_t failure = 1;
    };
    LoadingImage image;
    ReadImage(image, Reference(fFolder.File("a.png"), fFolder.File("b.png")));
    Run run{&image};
    InitCoThreads();
    auto body = [](int32_t, void* data) {
        auto* r = static_cast<Run*>(data);
        auto raised = CatchRaisedFailure([r] { r->image->GetReference()->Resolve(*r->image); });
        r->failure = raised ? raised->Number() : 0;
    };
    const int32_t id = StartCoThread(kBatchQueueThreadName, nullptr, 0x40000, body, &run, nullptr);
    for (int i = 0; i < 100 && CoThreadExists(id); ++i) CoYield(0);
    DisposeCoThreads();
    EXPECT_EQ(kReferencedImageMissing, run.failure);
    EXPECT_EQ(0, image.GetWidth());
}

} // namespace

}  // namespace TStoredImageTestFile

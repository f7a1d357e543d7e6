// The file format call sequences of our BMP, TIFF and PNG plug-ins, driven through their entry
// points as the host drives them.
#include "plugins/tests/PlugInHarness.h"
#include "plugins/tests/TestImages.h"

#include "foundation/ResourceFile.h"
#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

namespace FormatEntryTestFile {

namespace {

struct Format {
    const char* file;      // the plug-in in the plug-in folder
    const char* extension; // of the files it writes
    const char* name;      // its display and format name
    uint8_t typeCode[4];   // its file type, in the information block's byte order
};
const Format kFormats[] = {
    {"BMP.so", "bmp", "BMP", {0, 'P', 'M', 'B'}},
    {"TIFF.so", "tif", "TIFF", {0, 'F', 'I', 'T'}},
    {"PNG.so", "png", "PNG", {0, 'G', 'N', 'P'}},
};

/// BMP and PNG store whole pixels per metre (steps of 0.0254 dpi); TIFF a float.
constexpr int32_t kResolutionTolerance = 65536 / 50;

void ExpectSameImage(const TTestImage& expected, const TTestImage& actual) {
    EXPECT_EQ(expected.mode, actual.mode);
    EXPECT_EQ(expected.depth, actual.depth);
    EXPECT_EQ(expected.planes, actual.planes);
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    EXPECT_NEAR(expected.hRes, actual.hRes, kResolutionTolerance);
    EXPECT_NEAR(expected.vRes, actual.vRes, kResolutionTolerance);
    EXPECT_EQ(expected.pixels, actual.pixels);
    if (expected.mode == kModeIndexedColor) {
        EXPECT_EQ(0, std::memcmp(expected.red, actual.red, 256));
        EXPECT_EQ(0, std::memcmp(expected.green, actual.green, 256));
        EXPECT_EQ(0, std::memcmp(expected.blue, actual.blue, 256));
    }
}

class FormatRoundTrip : public testing::TestWithParam<std::tuple<int, ImageKind>> {};

// Every kind written by every plug-in reads back equal, in bands of a few rows, and the file
// written again from what was read is the same file.
TEST_P(FormatRoundTrip, ReadsBackWhatItWrote) {
    const Format& format = kFormats[std::get<0>(GetParam())];
    const TTestImage image = MakeTestImage(std::get<1>(GetParam()));
    TFormatPlugIn plugIn(format.file);
    ASSERT_TRUE(plugIn.IsLoaded()) << dlerror();
    plugIn.maxData = 5; // one or two rows per band

    TempFolder folder("plugins");
    const std::string first = folder.File((std::string("first.") + format.extension).c_str());
    const std::string second = folder.File((std::string("second.") + format.extension).c_str());
    ASSERT_EQ(kPlugInNoError, plugIn.Write(image, first));
    EXPECT_GT(plugIn.continueCalls, 1);

    TTestImage read;
    ASSERT_EQ(kPlugInNoError, plugIn.Read(first, read));
    EXPECT_GT(plugIn.continueCalls, 1);
    ExpectSameImage(image, read);

    ASSERT_EQ(kPlugInNoError, plugIn.Write(read, second));
    EXPECT_EQ(ReadFileBytes(first), ReadFileBytes(second));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, FormatRoundTrip,
                         testing::Combine(testing::Range(0, 3),
                                          testing::Values(ImageKind::Bitmap1, ImageKind::Gray8,
                                                          ImageKind::Indexed8, ImageKind::RGB24,
                                                          ImageKind::RGBA32)),
                         [](const auto& info) {
                             return std::string(kFormats[std::get<0>(info.param)].name) +
                                    KindName(std::get<1>(info.param));
                         });

// Large images need no more than the memory the host offers per band, and a host that offers
// none gets the whole image of a small file in one band.
TEST(FormatEntry, BandsFollowTheHostsMemory) {
    TempFolder folder("plugins");
    for (const Format& format : kFormats) {
        TFormatPlugIn plugIn(format.file);
        ASSERT_TRUE(plugIn.IsLoaded()) << format.file;
        const TTestImage image = MakeTestImage(ImageKind::RGB24, 100, 50);
        const std::string path = folder.File("bands");
        plugIn.maxData = 300 * 10;
        ASSERT_EQ(kPlugInNoError, plugIn.Write(image, path));
        EXPECT_EQ(5, plugIn.continueCalls) << format.name;
        plugIn.maxData = 0;
        TTestImage read;
        ASSERT_EQ(kPlugInNoError, plugIn.Read(path, read));
        EXPECT_EQ(1, plugIn.continueCalls) << format.name;
        EXPECT_EQ(image.pixels, read.pixels) << format.name;
    }
}

// Calls out of order, or with a data cell that names no sequence, fail without touching memory.
TEST(FormatEntry, ContinueWithoutStartFails) {
    for (const Format& format : kFormats) {
        TFormatPlugIn plugIn(format.file);
        ASSERT_TRUE(plugIn.IsLoaded()) << format.file;
        PlugInFormatRecord record;
        std::memset(&record, 0, sizeof record);
        for (intptr_t cell : {intptr_t(0), intptr_t(0x1234), reinterpret_cast<intptr_t>(&record)}) {
            plugIn.data = cell;
            EXPECT_EQ(kPlugInGeneralError, plugIn.Call(kFormatReadContinue, record)) << format.name;
            plugIn.data = cell;
            EXPECT_EQ(kPlugInGeneralError, plugIn.Call(kFormatWriteContinue, record)) << format.name;
            EXPECT_EQ(nullptr, record.data);
        }
    }
}

// The host's abort test stops a read with the cancel code, and the sequence is over.
TEST(FormatEntry, AbortTestCancelsTheRead) {
    TempFolder folder("plugins");
    for (const Format& format : kFormats) {
        TFormatPlugIn plugIn(format.file);
        const std::string path = folder.File("abort");
        ASSERT_EQ(kPlugInNoError, plugIn.Write(MakeTestImage(ImageKind::RGB24), path));
        plugIn.maxData = 40;
        TFormatPlugIn::abortNow = true;
        TTestImage read;
        EXPECT_EQ(kPlugInUserCancelled, plugIn.Read(path, read)) << format.name;
        TFormatPlugIn::abortNow = false;
        EXPECT_EQ(0, plugIn.data);
    }
}

// Modes and depths the plug-ins do not write are refused before anything is written (CMYK only
// TIFF writes).
TEST(FormatEntry, UnsupportedImagesAreRefused) {
    struct Case {
        int16_t mode, depth, planes;
        const char* writer; // the one format that writes it, or none
    };
    const Case kCases[] = {{kModeCMYK, 8, 4, "TIFF"},    {kModeCMYK, 8, 3, nullptr},
                           {kModeCMYK, 16, 4, nullptr},  {kModeRGB, 16, 3, nullptr},
                           {kModeRGB, 8, 5, nullptr},    {kModeGrayscale, 1, 1, nullptr},
                           {kModeBitmap, 8, 1, nullptr}, {kModeMultichannel, 8, 2, nullptr}};
    TempFolder folder("plugins");
    for (const Format& format : kFormats) {
        TFormatPlugIn plugIn(format.file);
        for (const Case& c : kCases) {
            TTestImage image = MakeTestImage(ImageKind::RGB24);
            image.mode = c.mode;
            image.depth = c.depth;
            image.planes = c.planes;
            image.pixels.resize(size_t(image.RowBytes() * image.height));
            const bool written = c.writer && std::string(c.writer) == format.name;
            EXPECT_EQ(written ? kPlugInNoError : kPlugInGeneralError,
                      plugIn.Write(image, folder.File("refused")))
                << format.name << " mode " << c.mode << " depth " << c.depth << " planes " << c.planes;
        }
    }
}

// The about call gets a 256-byte record and leaves it alone.
TEST(FormatEntry, AboutLeavesItsRecordAlone) {
    for (const Format& format : kFormats) {
        TFormatPlugIn plugIn(format.file);
        uint8_t about[256];
        std::memset(about, 0x5A, sizeof about);
        PlugInResult result = 1;
        intptr_t cell = 0;
        auto entry = reinterpret_cast<PlugInEntryProc>(dlsym(plugIn.Module(), "ENTRYPOINT1"));
        ASSERT_NE(nullptr, entry);
        entry(kSelectorAbout, about, &cell, &result);
        EXPECT_EQ(kPlugInNoError, result);
        for (uint8_t b : about) ASSERT_EQ(0x5A, b);
    }
}

// The resource image holds the information block the host's scan reads and the kind resource
// that names the plug-in.
TEST(FormatEntry, ResourcesDescribeTheFormat) {
    TempFolder folder("plugins");
    for (const Format& format : kFormats) {
        TFormatPlugIn plugIn(format.file);
        const auto* image = static_cast<const uint8_t*>(dlsym(plugIn.Module(), "TesseraModuleResources"));
        const auto* size = static_cast<const uint32_t*>(dlsym(plugIn.Module(), "TesseraModuleResourcesSize"));
        ASSERT_TRUE(image && size) << format.name;
        const std::string path = folder.File("resources.DTA");
        WriteFileBytes(path, std::vector<uint8_t>(image, image + *size));
        KResourceFile file(path.c_str());

        KResourceRef kind = file.GetResource('8BIF', 1);
        ASSERT_TRUE(kind) << format.name;
        EXPECT_STREQ(format.name, reinterpret_cast<const char*>(kind->GetData() + 2));

        KResourceRef info = file.GetResource('PIMI', 1);
        ASSERT_TRUE(info) << format.name;
        const uint8_t* block = info->GetData();
        EXPECT_EQ(3, block[0] | block[1] << 8); // a format name follows
        EXPECT_STREQ(format.name, reinterpret_cast<const char*>(block + 2));
        const size_t start = 2 + std::strlen(format.name) + 1;
        ASSERT_GE(size_t(info->GetSize()), start + kInfoTypeListOffset + 8 + kInfoExtensionSize);
        const uint8_t* record = block + start;
        auto word = [&](size_t offset) { return int16_t(record[offset] | record[offset + 1] << 8); };
        EXPECT_EQ(1, word(kInfoTypeCountOffset));
        EXPECT_EQ(1, word(kInfoExtensionCountOffset));
        EXPECT_EQ(1, record[kInfoCanReadOffset]);
        EXPECT_EQ(1, record[kInfoCanWriteOffset]);
        const int16_t channels[] = {word(kInfoChannelCountsOffset), word(kInfoChannelCountsOffset + 2),
                                    word(kInfoChannelCountsOffset + 4), word(kInfoChannelCountsOffset + 6)};
        EXPECT_EQ(1, channels[1]); // grayscale
        EXPECT_EQ(1, channels[2]); // indexed colour
        EXPECT_EQ(4, channels[3]); // RGB with alpha, not multi-channel
        EXPECT_EQ(0, std::memcmp(format.typeCode, record + kInfoTypeListOffset, 4)) << format.name;
        EXPECT_EQ(0, std::memcmp("    ", record + kInfoTypeListOffset + 4, 4));
        const char* extension = reinterpret_cast<const char*>(record + kInfoTypeListOffset + 8);
        EXPECT_EQ(std::string(format.name).substr(0, 3), std::string(extension, 3));
        EXPECT_EQ(info->GetSize(), int32_t(start + kInfoTypeListOffset + 8 + kInfoExtensionSize));
    }
}

} // namespace

}  // namespace FormatEntryTestFile

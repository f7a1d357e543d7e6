// The plug-in call sequences: filtering through the invert plug-in, writing and reading through
// the test format plug-in, and the pieces between the records and the images.
#include "imaging/PlugInCalls.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/PlugInSuites.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace PlugInCallsTestFile {

namespace {

using imaging_test::PlugInTest;
using imaging_test::TestFormatHead;
namespace fs = std::filesystem;

// Runs the host's plug-in sequences against libraries found on disk, then checks the conversions
// between plug-in records and images on their own. Filter, acquire, export and format tests fetch
// a record by scanning a folder, run a sequence with it, and read pixels, files or the record's
// data cell to see what happened. A scan empties the fixture's one list first, so a record must
// not be used after a later scan in the same test. Failure tests also look at what is left behind:
// the destination pointer, the old file, the folder's entry count or the busy flag.
class PlugInCallsTest : public PlugInTest {
protected:
    // Searches the filters of the program's own plug-in folder by name. A miss is reported and
    // answered with null, but the test goes on, so callers must assert on the result before they
    // use it.
    TPlugInRecord* Invert() {
        TPointerList& list = Scan(TESSERA_PLUGIN_FOLDER, kFilterKind);
        // The list counts from 1, so the loop runs up to and including `Count()`.
        for (int32_t i = 1; i <= list.Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(list.At(i));
            if (std::strcmp(record->GetName().GetText(), "Invert") == 0) return record;
        }
        // `ADD_FAILURE` rather than an `ASSERT_` macro, because those return without a value and
        // this method has to return a pointer.
        ADD_FAILURE() << "no invert filter in " << TESSERA_PLUGIN_FOLDER;
        return nullptr;
    }
    /// A 32-bit image whose pixel (v, h) is 0x00vvhh3c.
    static void MakePattern(TPaletteImage& image, int32_t width, int32_t height) {
        image.Allocate(nullptr, width, height, {}, 32);
        std::vector<uint32_t> pixels;
        // Rows go outside and columns inside because `SetPixels32` takes pixels row by row. Pixel
        // (2, 5), for instance, is 0x0002053C. Position is part of the value, so a shifted or
        // transposed image shows up as wrong pixels.
        for (int32_t v = 0; v < height; ++v)
            for (int32_t h = 0; h < width; ++h) pixels.push_back(uint32_t(v) << 16 | uint32_t(h) << 8 | 0x3C);
        SetPixels32(image, pixels);
    }
    // Top and left belong to the rectangle, bottom and right do not.
    static bool Inside(const PlugInRect& r, int32_t v, int32_t h) {
        return v >= r.top && v < r.bottom && h >= r.left && h < r.right;
    }
};

// Filters -----------------------------------------------------------------------------------------

TEST_F(PlugInCallsTest, InvertChangesOnlyThePixelsInsideTheFilterRectangle) {
    TPlugInRecord* invert = Invert();
    ASSERT_NE(invert, nullptr);
    TPaletteImage source;
    MakePattern(source, 9, 7);
    // Given as top, left, bottom, right: rows 2 to 4 and columns 1 to 5, which is 15 of the 63
    // pixels. A margin remains on all four sides, so an overrun in either direction is noticed.
    const PlugInRect kRect{2, 1, 5, 6};
    TPaletteImage* destination = nullptr;
    PlugInHandle parameters = nullptr;
    EXPECT_NO_FAILURE(FilterImageWithPlugIn(*invert, source, destination, nullptr, kRect, nullptr, parameters,
                                            Callbacks(), false, true));
    ASSERT_NE(destination, nullptr);
    // The filter hands its result over through `destination` and the test has to delete it. Taking
    // ownership here covers the early return of the size assertion below.
    std::unique_ptr<TPaletteImage> owner(destination);
    std::vector<uint32_t> before = Pixels32(source), after = Pixels32(*destination);
    ASSERT_EQ(after.size(), before.size());
    for (int32_t v = 0; v < 7; ++v)
        for (int32_t h = 0; h < 9; ++h) {
            // The top byte of each pixel is masked off, so the comparison covers just the three
            // colour bytes.
            uint32_t in = before[size_t(v * 9 + h)] & 0xFFFFFF, out = after[size_t(v * 9 + h)] & 0xFFFFFF;
            // Inside the rectangle 0x02013C at (2, 1) has to become 0xFDFEC3; outside it 0x00003C
            // at (0, 0) has to stay as it is.
            EXPECT_EQ(out, Inside(kRect, v, h) ? in ^ 0xFFFFFF : in) << v << "," << h;
        }
    // The library is expected to be unloaded again once the filter has run. Compare the shared
    // format record further down, which stays loaded.
    EXPECT_FALSE(invert->IsLoaded());
}

TEST_F(PlugInCallsTest, FilteringAGreyImageWorksOnItsColours) {
    TPlugInRecord* invert = Invert();
    ASSERT_NE(invert, nullptr);
    TPaletteImage source;
    source.Allocate(nullptr, 4, 2, {}, 8);
    // The samples written below are indices, so the table has to be a ramp for index 10 to mean
    // grey 10.
    BuildGreyRamp(source, 8);
    std::vector<uint8_t> grey = {0, 10, 20, 30, 40, 50, 60, 255};
    TPixelBufferDesc desc;
    desc.data = grey.data();
    // One byte per index and four pixels to a row.
    desc.rowBytes = 4;
    source.WriteRect({0, 0, 2, 4}, desc, ChannelRange{0, 0, 1});
    TPaletteImage* destination = nullptr;
    PlugInHandle parameters = nullptr;
    FilterImageWithPlugIn(*invert, source, destination, nullptr, PlugInRect{0, 0, 2, 4}, nullptr, parameters,
                          Callbacks(), false, true);
    ASSERT_NE(destination, nullptr);
    std::unique_ptr<TPaletteImage> owner(destination);
    // With a ramp, inverting indices would give the same greys as inverting colours. The depth is
    // what shows that the 8-bit source was turned into a colour image.
    EXPECT_EQ(destination->GetDepth(), 32);
    std::vector<uint32_t> after = Pixels32(*destination);
    for (size_t i = 0; i < grey.size(); ++i) {
        // Index 10 gives 245, so the pixel has to read 0xF5F5F5.
        uint32_t g = 255u - grey[i];
        EXPECT_EQ(after[i] & 0xFFFFFF, g << 16 | g << 8 | g) << i;
    }
}

TEST_F(PlugInCallsTest, FilterStopsWhenAbortedBeforeTheFirstCall) {
    TPlugInRecord* invert = Invert();
    ASSERT_NE(invert, nullptr);
    TPaletteImage source;
    MakePattern(source, 4, 4);
    TPaletteImage* destination = nullptr;
    PlugInHandle parameters = nullptr;
    TPlugInCallbacks callbacks;
    // Answers "abort" from the first time it is asked, so the sequence is stopped before the
    // filter has produced anything.
    callbacks.abortProc = [] { return PlugInBoolean(1); };
    auto raised = CatchRaisedFailure([&] {
        FilterImageWithPlugIn(*invert, source, destination, nullptr, PlugInRect{0, 0, 4, 4}, nullptr,
                              parameters, callbacks, false, true);
    });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->Number(), -1);
    EXPECT_EQ(raised->Message(), kPlugInSequenceMessage);
    // No image is handed out on failure, which is why nothing is deleted here.
    EXPECT_EQ(destination, nullptr);
}

// Acquire and export ------------------------------------------------------------------------------

TEST_F(PlugInCallsTest, AcquireBringsTheImageInWithoutPrepareBelowVersionThree) {
    TPointerList& list = Scan(TESSERA_TEST_PLUGIN_FOLDER, kAcquireKind);
    ASSERT_EQ(list.Count(), 1);
    auto* acquire = static_cast<TPlugInRecord*>(list.At(1));
    TPaletteImage image;
    TString255 name;
    bool dirty = false;
    EXPECT_NO_FAILURE(AcquireImageWithPlugIn(*acquire, image, nullptr, name, dirty, Callbacks()));
    // The test plug-in leaves one bit per selector it received in its data cell. The comparison is
    // exact, so an extra bit, such as one for a prepare call, fails the test just as a missing one
    // does.
    EXPECT_EQ(*acquire->GetDataCell(), 1 << kAcquireStart | 1 << kAcquireContinue | 1 << kAcquireFinish);
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetDepth(), 32);
    std::vector<uint32_t> pixels = Pixels32(image);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x00000A14u);
    // Index 4 is row 1, column 1 of an image three pixels wide. Together with the first pixel it
    // checks the row step as well as the order red, green, blue.
    EXPECT_EQ(pixels[4] & 0xFFFFFF, uint32_t(120 << 16 | 130 << 8 | 140));
    float h = 0, v = 0;
    image.GetDPI(h, v);
    EXPECT_FLOAT_EQ(h, 72); // the plug-in answered 0.5 dpi
    EXPECT_STREQ(name.GetText(), "scan");
    EXPECT_TRUE(dirty);
}

TEST_F(PlugInCallsTest, ExportHandsGreyRampsAsGrayscaleAndOtherTablesAsIndexedColour) {
    TPointerList& list = Scan(TESSERA_TEST_PLUGIN_FOLDER, kExportKind);
    ASSERT_EQ(list.Count(), 1);
    auto* exporter = static_cast<TPlugInRecord*>(list.At(1));
    struct Case {
        int16_t depth;
        bool offRamp;
        int16_t mode;
    };
    // The two 8-bit cases differ in one table entry alone, so the mode must be chosen from the
    // table's contents and not from the depth.
    const Case kCases[] = {{8, false, kModeGrayscale},
                           {8, true, kModeIndexedColor},
                           {32, false, kModeRGB},
                           {1, false, kModeBitmap}};
    for (const Case& c : kCases) {
        TPaletteImage image;
        image.Allocate(nullptr, 4, 3, {}, c.depth);
        // Green is one step above red and blue, so entry 200 is no longer grey. One such entry is
        // enough to make the image indexed colour.
        if (c.offRamp) image.SetColor(200, RGBColor{0xC800, 0xC900, 0xC800});
        TString255 name;
        bool dirty = false;
        EXPECT_NO_FAILURE(ExportImageWithPlugIn(*exporter, image, name, dirty, Callbacks()));
        // The export plug-in stores the mode it was given in its data cell.
        EXPECT_EQ(*exporter->GetDataCell(), c.mode) << c.depth << " " << c.offRamp;
    }
}

// Writing -----------------------------------------------------------------------------------------

TEST_F(PlugInCallsTest, WriteReplacesTheFileAndReadsBackEqual) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    TPaletteImage image;
    MakePattern(image, 5, 3);
    image.SetDPI(300, 150);
    // An older, shorter file already stands at the path, so the write below has to replace it
    // instead of creating one.
    std::string path = WriteTestFile("picture.tfm", TestFormatHead{}, {1, 2, 3});
    EXPECT_NO_FAILURE(WriteImageWithFormatPlugIn(format, image, path.c_str(), Callbacks()));
    // 15 pixels of three bytes after the 24-byte head make 69 bytes. The old file had 27, so
    // neither leftovers nor an appended image would pass.
    EXPECT_EQ(FileBytes(path).size(), sizeof(TestFormatHead) + 5 * 3 * 3);
    TPaletteImage back;
    EXPECT_NO_FAILURE(ReadImageFileWithPlugIn(format, back, nullptr, path.c_str(), Callbacks()));
    ASSERT_EQ(back.GetWidth(), 5);
    ASSERT_EQ(back.GetHeight(), 3);
    std::vector<uint32_t> written = Pixels32(image), read = Pixels32(back);
    for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(read[i] & 0xFFFFFF, written[i] & 0xFFFFFF) << i;
    float h = 0, v = 0;
    back.GetDPI(h, v);
    // The two resolutions were set to different values so that exchanging horizontal and vertical
    // would be caught.
    EXPECT_FLOAT_EQ(h, 300);
    EXPECT_FLOAT_EQ(v, 150);
    EXPECT_EQ(CountFolderEntries(), 1); // no new file left beside it
}

TEST_F(PlugInCallsTest, SaveThatFailsHalfWayLeavesTheOldFileAsItWas) {
    TPlugInRecord* failing = FormatEntry(10); // called as ENTRYPOINT10; fails in continue
    ASSERT_NE(failing, nullptr);
    TPaletteImage image;
    MakePattern(image, 6, 4);
    std::vector<uint8_t> old(200);
    // The bytes wrap at 256 (index 37 gives 259, stored as 3), which makes a varied pattern in
    // which a partial overwrite would show.
    for (size_t i = 0; i < old.size(); ++i) old[i] = uint8_t(i * 7);
    std::string path = WriteTestFile("old.tfm", TestFormatHead{{'T', 'F', 'M', 'T'}, 4, 4}, old);
    // Taken before the failing save, as the reference for the byte-by-byte comparison after it.
    std::vector<uint8_t> before = FileBytes(path);
    auto raised =
        CatchRaisedFailure([&] { WriteImageWithFormatPlugIn(failing, image, path.c_str(), Callbacks()); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->Number(), -1);
    EXPECT_EQ(raised->Message(), kPlugInSequenceMessage);
    EXPECT_EQ(FileBytes(path), before);
    // Hidden entries are counted too, so a partly written file left beside the old one would be
    // noticed under a dotted name as well.
    EXPECT_EQ(CountFolderEntries(), 1);
    // The record has to be released on the failure path too, not just after a successful save.
    EXPECT_FALSE(failing->IsBusy());
}

TEST_F(PlugInCallsTest, OptionsAreAskedOnceAndKeptByTheRecord) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    TPaletteImage image;
    MakePattern(image, 2, 2);
    std::string path = fFolderPath + "twice.tfm";
    WriteImageWithFormatPlugIn(format, image, path.c_str(), Callbacks());
    // Same record and same path: this save has to use the options kept from the first one and not
    // run the options phase again.
    WriteImageWithFormatPlugIn(format, image, path.c_str(), Callbacks());
    ASSERT_TRUE(format->HasOptions());
    int32_t count = 0;
    // The options handle is dereferenced once to reach its data, whose first four bytes are the
    // counter. Copying them out makes no assumption about their alignment.
    std::memcpy(&count, *format->GetOptions(), 4);
    EXPECT_EQ(count, 1); // the plug-in counts the options phases it ran
}

TEST_F(PlugInCallsTest, NullRecordFailsWithMinusFive) {
    TPaletteImage image;
    EXPECT_FAILURE(WriteImageWithFormatPlugIn(nullptr, image, "/tmp/x", Callbacks()), -5);
    EXPECT_FAILURE(ReadImageFileWithPlugIn(nullptr, image, nullptr, "/tmp/x", Callbacks()), -5);
}

// Reading -----------------------------------------------------------------------------------------

TEST_F(PlugInCallsTest, ImagesWiderOrTallerThan16384FailBeforeAllocating) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    struct Case {
        int32_t width, height;
    };
    // Each case exceeds the limit by one in a single dimension, so width and height are shown to
    // be checked separately.
    for (Case c : {Case{16385, 1}, Case{1, 16385}}) {
        TestFormatHead head;
        head.width = c.width, head.height = c.height;
        // Just a head and no samples: the size has to be refused from the dimensions, and the
        // message checked below tells this from a sequence failure.
        std::string path = WriteTestFile("huge.tfm", head, {});
        TPaletteImage image;
        auto raised = CatchRaisedFailure(
            [&] { ReadImageFileWithPlugIn(format, image, nullptr, path.c_str(), Callbacks()); });
        ASSERT_TRUE(raised) << c.width << "x" << c.height;
        EXPECT_EQ(raised->Number(), -1);
        EXPECT_EQ(raised->Message(), kImageTooLargeMessage);
        // Without a table the image was not allocated before the size was refused.
        EXPECT_FALSE(image.HasTable());
        EXPECT_FALSE(format->IsBusy());
    }
    // The limit itself is still allowed, so a comparison changed to "greater or equal" would fail
    // here. This file carries its full row of 16384 × 3 bytes.
    TestFormatHead edge;
    edge.width = 16384, edge.height = 1;
    std::string path = WriteTestFile("edge.tfm", edge, std::vector<uint8_t>(16384 * 3, 9));
    TPaletteImage image;
    EXPECT_NO_FAILURE(ReadImageFileWithPlugIn(format, image, nullptr, path.c_str(), Callbacks()));
    EXPECT_EQ(image.GetWidth(), 16384);
}

TEST_F(PlugInCallsTest, ResolutionsOutsideTheRangeBecome72) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    struct Case {
        PlugInFixed answered;
        float dpi;
    };
    // Answers are 16.16 fixed point: 0x8000 is 0.5 and 0x10000 is 1. The cases pin both ends of
    // the range: 1 is kept, 10000 is replaced, and 655359999, one unit below 10000, is kept. Zero
    // and negative answers are replaced as well.
    const Case kCases[] = {{0x8000, 72},
                           {int32_t(10000u << 16), 72},
                           {0x10000, 1},
                           {int32_t(300u << 16), 300},
                           {655359999, 655359999 / 65536.0f},
                           {0, 72},
                           {-0x10000, 72}};
    for (const Case& c : kCases) {
        TestFormatHead head;
        head.width = head.height = 1;
        head.hRes = head.vRes = c.answered;
        std::string path = WriteTestFile("dpi.tfm", head, {1, 2, 3});
        TPaletteImage image;
        ReadImageFileWithPlugIn(format, image, nullptr, path.c_str(), Callbacks());
        float h = 0, v = 0;
        image.GetDPI(h, v);
        EXPECT_FLOAT_EQ(h, c.dpi) << c.answered;
        EXPECT_FLOAT_EQ(v, c.dpi) << c.answered;
    }
}

TEST_F(PlugInCallsTest, ImageResourcesHandedBackSetTheResolutionWithinTheirHandle) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    for (int32_t flags : {1, 3}) { // 3: the stated size runs 4096 bytes past the handle
        TestFormatHead head;
        head.width = head.height = 1;
        head.flags = flags;
        std::string path = WriteTestFile("rsrc.tfm", head, {1, 2, 3});
        TPaletteImage image;
        ReadImageFileWithPlugIn(format, image, nullptr, path.c_str(), Callbacks());
        float h = 0, v = 0;
        image.GetDPI(h, v);
        // The head itself says 72 dpi by default, so 150 can only come from the image resources.
        // With flags 3 the overstated size must neither fail the read nor discard the valid
        // record.
        EXPECT_FLOAT_EQ(h, 150) << flags;
    }
}

TEST_F(PlugInCallsTest, BlocksOutsideTheImageOrItsPlanesAreRefused) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    for (int32_t flags : {8, 16}) { // planes 0 to 16; one row past the image
        TestFormatHead head;
        head.width = 2, head.height = 2, head.flags = flags;
        // 18 bytes are three rows of two pixels, one row more than the image has. The data for the
        // extra row is there, so the refusal cannot be put down to a short file.
        std::string path = WriteTestFile("bad.tfm", head, std::vector<uint8_t>(2 * 3 * 3, 7));
        TPaletteImage image;
        auto raised = CatchRaisedFailure(
            [&] { ReadImageFileWithPlugIn(format, image, nullptr, path.c_str(), Callbacks()); });
        ASSERT_TRUE(raised) << flags;
        EXPECT_EQ(raised->Number(), -1) << flags;
        EXPECT_EQ(raised->Message(), kPlugInSequenceMessage);
    }
}

TEST_F(PlugInCallsTest, CMYKImagesArriveAsRGB) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    TestFormatHead head;
    head.width = 3, head.height = 1, head.flags = 4;
    // cyan, magenta, yellow, black per pixel
    std::string path = WriteTestFile("cmyk.tfm", head, {0, 0, 0, 0, 255, 0, 0, 0, 10, 20, 30, 100});
    TPaletteImage image;
    ReadImageFileWithPlugIn(format, image, nullptr, path.c_str(), Callbacks());
    std::vector<uint32_t> pixels = Pixels32(image);
    ASSERT_EQ(pixels.size(), 3u);
    // These are compared with the top byte included, so it has to come back as zero.
    EXPECT_EQ(pixels[0], 0x00FFFFFFu);
    EXPECT_EQ(pixels[1], 0x0000FFFFu);
    // Each colour is 255 less its ink less black: 255 - 10 - 100 = 145, 255 - 20 - 100 = 135, 255
    // - 30 - 100 = 125.
    EXPECT_EQ(pixels[2], uint32_t(145 << 16 | 135 << 8 | 125));
}

TEST_F(PlugInCallsTest, SharedRecordKeepsItsDataCellAcrossUses) {
    TPlugInRecord* shared = FormatEntry(3);
    ASSERT_NE(shared, nullptr);
    TestFormatHead head;
    head.width = head.height = 1;
    std::string path = WriteTestFile("count.tfm", head, {1, 2, 3});
    TPaletteImage first, second;
    ReadImageFileWithPlugIn(shared, first, nullptr, path.c_str(), Callbacks());
    // The second read uses another image but the same record, so a cell reset between uses would
    // leave the count at 1.
    ReadImageFileWithPlugIn(shared, second, nullptr, path.c_str(), Callbacks());
    EXPECT_EQ(*shared->GetDataCell(), 2); // the plug-in counts its reads in the cell
    EXPECT_TRUE(shared->IsLoaded());
    // The count has to be visible through a clone too.
    EXPECT_EQ(*shared->Clone()->GetDataCell(), 2);
}

TEST_F(PlugInCallsTest, MissingEntryPointFailsTheReadWithMinusFour) {
    // The scan does list this entry; the missing function comes to light when the read tries to
    // call it.
    TPlugInRecord* none = FormatEntry(1);
    ASSERT_NE(none, nullptr);
    TestFormatHead head;
    head.width = head.height = 1;
    std::string path = WriteTestFile("none.tfm", head, {1, 2, 3});
    TPaletteImage image;
    EXPECT_FAILURE(ReadImageFileWithPlugIn(none, image, nullptr, path.c_str(), Callbacks()), -4);
}

// Pieces ------------------------------------------------------------------------------------------

TEST_F(PlugInCallsTest, GreyRampsRepeatTheBitsOfTheIndex) {
    struct Case {
        int16_t depth;
        int32_t index;
        uint16_t grey;
    };
    // The index bits are repeated to fill the high byte and the low byte stays zero. At depth 2
    // index 1 is 01, repeated 01010101, so 0x5500; at depth 4 index 5 is 0101 and gives the same.
    // At depth 8 the index is the high byte itself.
    const Case kCases[] = {{1, 0, 0},      {1, 1, 0xFF00},   {2, 1, 0x5500},
                           {4, 5, 0x5500}, {8, 128, 0x8000}, {8, 255, 0xFF00}};
    for (const Case& c : kCases) {
        TPaletteImage image;
        image.Allocate(nullptr, 2, 2, {}, c.depth);
        BuildGreyRamp(image, c.depth);
        EXPECT_EQ(image.GetColorCount(), 1 << c.depth);
        EXPECT_EQ(image.GetColorEntry(c.index), (RGBColor{c.grey, c.grey, c.grey}))
            << c.depth << ":" << c.index;
    }
    TPaletteImage ramp;
    ramp.Allocate(nullptr, 2, 2, {}, 8);
    BuildGreyRamp(ramp, 8);
    EXPECT_TRUE(HasGreyRampTable(ramp));
    // Entry 77 of the ramp is 0x4D00 in all three components. Raising blue by one step must be
    // enough for the table to stop counting as a ramp.
    ramp.SetColor(77, RGBColor{0x4D00, 0x4D00, 0x4E00});
    EXPECT_FALSE(HasGreyRampTable(ramp));
}

TEST(PlugInCalls, CMYKConversionClampsAtBlack) {
    struct Case {
        uint32_t cmyk, rgb;
    };
    // Black is the top byte, followed by cyan, magenta and yellow. 0x10203040 gives red 255 - 16 -
    // 32 = 207 (0xCF), then 0xBF and 0xAF. 0x7F808080 reaches exactly 0, 0x7F7F7F7F stays at 1,
    // and 0x80808080 would be -1 and must clamp to 0 instead of wrapping to 255.
    const Case kCases[] = {{0x00000000, 0x00FFFFFF}, {0xFF000000, 0x00000000}, {0x80808080, 0x00000000},
                           {0x7F808080, 0x00000000}, {0x7F7F7F7F, 0x00010101}, {0x10203040, 0x00CFBFAF}};
    for (const Case& c : kCases) EXPECT_EQ(CMYKToRGB(c.cmyk), c.rgb) << std::hex << c.cmyk;
}

TEST_F(PlugInCallsTest, ImageResourcesForWritersFollowTheRecordLayout) {
    TPaletteImage image;
    image.Allocate(nullptr, 2, 2, {}, 48, 6);
    TString31 name;
    name.SetText("Al");
    image.SetChannelName(4, name);
    int32_t size = 0;
    PlugInHandle handle = BuildImageResources(image, 300 << 16, 150 << 16, 5, size);
    ASSERT_NE(handle, nullptr);
    // Numbers are stored with the high byte first: 0x01, 0x2C is 300. Names are a length byte
    // followed by their characters, so an unnamed channel takes a single zero byte.
    const std::vector<uint8_t> kExpected = {
        '8',  'B',  'I', 'M', 0x03, 0xED, 0, 0, 0, 0,    0, 16,             // 1005, empty name, 16 bytes
        0x01, 0x2C, 0,   0,   0,    1,    0, 1, 0, 0x96, 0, 0,  0, 1, 0, 1, // 300 dpi, 150 dpi, units 1
        '8',  'B',  'I', 'M', 0x03, 0xEE, 0, 0, 0, 0,    0, 6,              // 1006, 6 bytes
        2,    'A',  'l', 0,   0,    0};                                     // "Al", "" (channel 5), 0, pad
    // 12 + 16 + 12 + 6 = 46 bytes. This has to hold before the contents are compared, since `size`
    // bounds the range read from the handle.
    ASSERT_EQ(size, int32_t(kExpected.size()));
    EXPECT_EQ(std::vector<uint8_t>(*handle, *handle + size), kExpected);
    // The handle belongs to the caller, who disposes of it.
    DisposePlugInHandle(handle);
}

TEST_F(PlugInCallsTest, ChannelNamesOfReadersFillChannelsFourOnwards) {
    // The names record takes bytes 0 to 17 (a 12-byte head and 6 of data), the resolution record
    // bytes 18 to 45 (12 and 16). A stated size of 30 therefore ends right after the second head,
    // and 10 falls inside the first.
    const std::vector<uint8_t> kRecords = {'8', 'B', 'I', 'M',  0x03, 0xEE, 0,   0,    0,   0,   0,    6,
                                           1,   'A', 2,   'B',  'C',  0,    '8', 'B',  'I', 'M', 0x03, 0xED,
                                           0,   0,   0,   0,    0,    16,   0,   0x64, 0,   0,   0,    1,
                                           0,   1,   0,   0x64, 0,    0,    0,   1,    0,   1};
    struct Case {
        int32_t declared, available;
        bool named, resolution;
    };
    const Case kCases[] = {{46, 46, true, true},
                           {4000, 46, true, true},  // stated past the handle: only its bytes count
                           {30, 46, true, false},   // the second record does not fit the stated size
                           {10, 46, false, false}}; // nor the first
    for (const Case& c : kCases) {
        TPaletteImage image;
        image.Allocate(nullptr, 2, 2, {}, 48, 6);
        // Both start at 72 so that an untouched value can be told from the 100 dpi held in the
        // second record.
        PlugInFixed h = 72 << 16, v = 72 << 16;
        std::vector<uint8_t> bytes(kRecords.begin(),
                                   kRecords.begin() + std::min<size_t>(size_t(c.available), kRecords.size()));
        ApplyImageResources(bytes.data(), c.declared, c.available, h, v, image);
        TString31 name;
        EXPECT_EQ(image.GetChannelName(4, name), c.named) << c.declared;
        if (c.named) {
            EXPECT_STREQ(name.GetText(), "A");
            ASSERT_TRUE(image.GetChannelName(5, name));
            EXPECT_STREQ(name.GetText(), "BC");
            // The records name no channel 1, yet it answers "Red": the names read start at channel
            // 4 and leave the colour channels alone.
            ASSERT_TRUE(image.GetChannelName(1, name));
            EXPECT_STREQ(name.GetText(), "Red");
        }
        EXPECT_EQ(h, c.resolution ? 100 << 16 : 72 << 16) << c.declared;
    }
}

} // namespace

}  // namespace PlugInCallsTestFile

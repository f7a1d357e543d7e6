// The host with the program's own image plug-ins: the scan of the program's plug-in folder finds
// the BMP, TIFF and PNG format plug-ins and the invert filter with the information they declare,
// and images go out through the host's write sequence and come back through its read sequence.
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/ToolCheck.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace FormatPlugInsTestFile {

namespace {

using imaging_test::kBmpFixture;
using imaging_test::PlugInTest;

/// Fails the test and leaves it when `statement` raises a failure.
#define ASSERT_NO_FAILURE(statement)                                                                         \
    do {                                                                                                     \
        auto raised_ = CatchRaisedFailure([&] { statement; });                                               \
        ASSERT_FALSE(raised_) << #statement << " raised " << raised_->Number() << "/" << raised_->Message(); \
    } while (0)

/// The kinds of host image that go through every format plug-in.
enum class HostImage { Bitmap1, Grey8, Indexed8, RGB24, RGBAlpha32 };

// One row of the table that drives the round-trip and checker tests. The kind selects layout and
// allocation, and the name goes into the trace message, so a failure inside the loops tells which
// image it came from.
struct HostImageCase {
    HostImage kind;
    const char* name;
};
const HostImageCase kHostImages[] = {{HostImage::Bitmap1, "1-bit"},
                                     {HostImage::Grey8, "8-bit grey"},
                                     {HostImage::Indexed8, "8-bit indexed"},
                                     {HostImage::RGB24, "24-bit RGB"},
                                     {HostImage::RGBAlpha32, "32-bit RGB with alpha"}};

/// How a host image's samples are read for comparison: bits per sample, samples per pixel and
/// the channels that carry the picture.
struct SampleLayout {
    // Together with the image width these two give the row size: bits times components is the
    // number of bits per pixel in the comparison buffer, which need not equal the image's own
    // depth.
    int16_t bits = 8;
    int16_t components = 1;
    std::vector<int16_t> compared; ///< sample indices within a pixel that must survive
};

// A 24-bit image is read as one 32-bit sample per pixel, so each pixel fills four bytes and the
// fourth carries no picture. The alpha kind is read as five separate 8-bit channels, which matches
// the depth of 40 that MakeImage allocates for it.
SampleLayout LayoutOf(HostImage kind) {
    switch (kind) {
    case HostImage::Bitmap1:
        return {1, 1, {0}};
    case HostImage::Grey8:
    case HostImage::Indexed8:
        return {8, 1, {0}};
    case HostImage::RGB24:
        return {32, 1, {0}};
    case HostImage::RGBAlpha32:
        // Channels 0 to 2 colour, 4 alpha; channel 3 is the colour pixel's spare byte.
        return {8, 5, {0, 1, 2, 4}};
    }
    // Reached only by a value that is no enumerator; the empty channel list then makes the
    // per-channel comparison check nothing.
    return {};
}

// Shared helpers of the tests below. MakeImage fills an image with a known pattern, the test sends
// it through a plug-in, and ExpectSamePicture reads both images with the same layout and compares
// them. Samples and SetSamples are the one route to the pixels for these helpers, so both must
// compute the same row size.
class FormatPlugInsTest : public PlugInTest {
protected:
    // Walks the plug-ins of one kind and returns the first whose name matches exactly, case
    // included. A miss records a failure but does not end the test, so each caller must stop on
    // null before it uses the record.
    TPlugInRecord* Find(PlugInCode kind, const char* name) {
        TPointerList& list = Scan(TESSERA_PLUGIN_FOLDER, kind);
        // The list counts from 1, so the last valid index is Count() itself.
        for (int32_t i = 1; i <= list.Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(list.At(i));
            if (std::strcmp(record->GetName().GetText(), name) == 0) return record;
        }
        ADD_FAILURE() << "no plug-in " << name << " in " << TESSERA_PLUGIN_FOLDER;
        return nullptr;
    }

    /// The image's samples, row by row, in the layout of its kind.
    static std::vector<uint8_t> Samples(TTiledImage& image, const SampleLayout& layout) {
        const int32_t width = image.GetWidth(), height = image.GetHeight();
        // Rounds up to whole bytes: 13 pixels of 1 bit take (13 + 7) / 8 = 2 bytes, 13 pixels of
        // five 8-bit channels take 65. No further padding is added, so pixels of 8-bit samples
        // follow each other without gaps across rows.
        const int32_t rowBytes = (width * layout.bits * layout.components + 7) / 8;
        std::vector<uint8_t> samples(size_t(rowBytes) * size_t(height));
        TPixelBufferDesc desc;
        desc.data = samples.data();
        desc.bitsPerComponent = layout.bits;
        desc.components = layout.components;
        desc.rowBytes = rowBytes;
        // The rectangle is given as top, left, bottom, right, so height comes before width.
        image.ReadRect({0, 0, height, width}, desc, ChannelRange{0, 0, layout.components});
        return samples;
    }
    // The counterpart of Samples: the vector must hold a whole image in the same layout, since its
    // length is not checked here. It is taken by value, which gives the descriptor a writable
    // pointer and leaves the caller's vector alone.
    static void SetSamples(TTiledImage& image, const SampleLayout& layout, std::vector<uint8_t> samples) {
        TPixelBufferDesc desc;
        desc.data = samples.data();
        desc.bitsPerComponent = layout.bits;
        desc.components = layout.components;
        desc.rowBytes = (image.GetWidth() * layout.bits * layout.components + 7) / 8;
        image.WriteRect({0, 0, image.GetHeight(), image.GetWidth()}, desc,
                        ChannelRange{0, 0, layout.components});
    }

    /// A `width` × `height` image of the kind at 150 by 300 dpi whose samples tell rows, columns
    /// and channels apart.
    static void MakeImage(TPaletteImage& image, HostImage kind, int32_t width, int32_t height) {
        const SampleLayout layout = LayoutOf(kind);
        switch (kind) {
        case HostImage::Bitmap1:
            image.Allocate(nullptr, width, height, {}, 1);
            break;
        case HostImage::Grey8:
            image.Allocate(nullptr, width, height, {}, 8);
            BuildGreyRamp(image, 8);
            break;
        case HostImage::Indexed8:
            image.Allocate(nullptr, width, height, {}, 8);
            // Every entry gets a different colour, so a shifted or reordered table shows up.
            // Multiplying by 257 repeats a byte in both halves of the 16-bit value: entry 100 has
            // red 700 % 256 = 188, which is stored as 0xBCBC.
            for (int32_t i = 0; i < 256; ++i)
                image.SetColor(i, RGBColor{uint16_t(i * 7 % 256 * 257), uint16_t((255 - i) * 257),
                                           uint16_t((i * 13 + 5) % 256 * 257)});
            break;
        case HostImage::RGB24:
            image.Allocate(nullptr, width, height, {}, 24);
            break;
        case HostImage::RGBAlpha32:
            // Five channels of 8 bits make the depth of 40: three for colour, the spare one and
            // alpha.
            image.Allocate(nullptr, width, height, {}, 40, 5);
            break;
        }
        // The two resolutions differ so that a plug-in that swaps horizontal and vertical is
        // caught.
        image.SetDPI(150, 300);
        // Read just to get a buffer of the right size; the loop below overwrites every byte of it.
        std::vector<uint8_t> samples = Samples(image, layout);
        const size_t rowBytes = samples.size() / size_t(height);
        // Each byte depends on its row, its column and its position modulo 3, and wraps at 256.
        // Byte 2 of row 1 is 31 + 34 + 120 = 185. In a 1-bit image this also sets the unused bits
        // at the end of a row, which the comparison has to skip.
        for (size_t y = 0; y < size_t(height); ++y)
            for (size_t i = 0; i < rowBytes; ++i)
                samples[y * rowBytes + i] = uint8_t(y * 31 + i * 17 + i % 3 * 60);
        if (kind == HostImage::RGB24) // the spare top byte of each pixel is not kept
            for (size_t i = 3; i < samples.size(); i += 4) samples[i] = 0;
        SetSamples(image, layout, samples);
    }

    /// Whether `read` holds the picture of `written` (the compared samples of every pixel).
    static void ExpectSamePicture(TPaletteImage& written, TPaletteImage& read, HostImage kind) {
        const SampleLayout layout = LayoutOf(kind);
        ASSERT_EQ(read.GetWidth(), written.GetWidth());
        ASSERT_EQ(read.GetHeight(), written.GetHeight());
        // A 24-bit image comes back at 32 bits per pixel; the other depths must come back
        // unchanged.
        ASSERT_EQ(read.GetDepth(), written.GetDepth() == 24 ? 32 : written.GetDepth());
        ASSERT_EQ(read.GetChannelCount(), written.GetChannelCount());
        std::vector<uint8_t> a = Samples(written, layout), b = Samples(read, layout);
        ASSERT_EQ(a.size(), b.size());
        // The 1-bit and 32-bit layouts hold bytes or bits that are not part of the picture, so
        // they are compared pixel by pixel. The 8-bit layouts go to the channel loop further down.
        if (layout.bits < 8 || layout.bits == 32) {
            // Whole pixels (bitmap rows are compared only up to the width).
            const int32_t width = written.GetWidth();
            const size_t rowBytes = a.size() / size_t(written.GetHeight());
            for (size_t y = 0; y < size_t(written.GetHeight()); ++y)
                for (int32_t x = 0; x < width; ++x) {
                    if (layout.bits == 1) {
                        // The leftmost pixel is the highest bit of its byte. Column 10 lies in
                        // byte 1 with mask 0x80 >> 2 = 0x20. With a width of 13 the last three
                        // bits of byte 1 are never looked at.
                        const uint8_t bit = uint8_t(0x80 >> (x % 8));
                        EXPECT_EQ(a[y * rowBytes + size_t(x / 8)] & bit,
                                  b[y * rowBytes + size_t(x / 8)] & bit)
                            << y << "," << x;
                    } else {
                        for (size_t byte = 0; byte < 3; ++byte) // the colour, not the spare byte
                            EXPECT_EQ(a[y * rowBytes + size_t(x) * 4 + byte],
                                      b[y * rowBytes + size_t(x) * 4 + byte])
                                << y << "," << x;
                    }
                }
        } else {
            // Pixel p starts at p times the channel count: with five channels the alpha of pixel 2
            // is byte 2 * 5 + 4 = 14. For indexed images this compares the table indices
            // themselves, so a plug-in may not renumber the colours.
            for (size_t p = 0; p < a.size() / size_t(layout.components); ++p)
                for (int16_t c : layout.compared)
                    EXPECT_EQ(a[p * size_t(layout.components) + size_t(c)],
                              b[p * size_t(layout.components) + size_t(c)])
                        << "pixel " << p << " channel " << c;
        }
        // The samples of these kinds are indices, so the picture is the same only if the table
        // agrees too. Just the high byte of each component is compared, because BMP and PNG
        // palettes store 8 bits per component.
        if (kind == HostImage::Grey8 || kind == HostImage::Indexed8)
            for (int32_t i = 0; i < 256; ++i) {
                RGBColor x = written.GetColor(i), y = read.GetColor(i);
                EXPECT_EQ(x.red >> 8, y.red >> 8) << i;
                EXPECT_EQ(x.green >> 8, y.green >> 8) << i;
                EXPECT_EQ(x.blue >> 8, y.blue >> 8) << i;
            }
    }

    // Binary mode keeps newline bytes as they are, and opening replaces an earlier file of the
    // same name, which the resolution test relies on. The stream is closed on return, so the bytes
    // are on file before a plug-in opens it.
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

// The scan -----------------------------------------------------------------------------------------

TEST_F(FormatPlugInsTest, ScanFindsOurFormatsWithWhatTheyDeclare) {
    struct Case {
        const char* name;
        PlugInCode type;
        const char* extension;
    };
    // The type codes are four characters long, filled up with a zero character. TIFF is the case
    // where the plug-in's name and its three-letter extension differ.
    const Case kCases[] = {{"BMP", 'BMP\0', "BMP"}, {"TIFF", 'TIF\0', "TIF"}, {"PNG", 'PNG\0', "PNG"}};
    for (const Case& c : kCases) {
        TPlugInRecord* record = Find(kFormatKind, c.name);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_STREQ(record->GetFormatName().GetText(), c.name);
        EXPECT_EQ(record->GetEntryNumber(), 1);
        EXPECT_EQ(record->GetInterfaceVersion(), 4) << c.name;
        EXPECT_TRUE(record->CanRead()) << c.name;
        EXPECT_TRUE(record->CanWrite()) << c.name;
        EXPECT_TRUE(record->WritesGrayscale()) << c.name;
        EXPECT_TRUE(record->WritesIndexedColor()) << c.name;
        EXPECT_TRUE(record->WritesRGB()) << c.name;
        EXPECT_TRUE(record->WritesRGBWithAlpha()) << c.name;
        EXPECT_FALSE(record->WritesMultiChannelRGB()) << c.name;
        EXPECT_EQ(record->CountTypes(), 1) << c.name;
        // Type codes are counted from 0, while the extensions below are counted from 1.
        EXPECT_EQ(record->GetTypeCode(0), c.type) << c.name;
        ASSERT_EQ(record->CountExtensions(), 1) << c.name;
        TString31 extension;
        record->GetExtension(1, extension);
        EXPECT_STREQ(extension.GetText(), c.extension);
        EXPECT_EQ(record->GetFirstFileType(), c.type) << c.name;
        EXPECT_TRUE(record->IsReleasedAfterUse());
        EXPECT_FALSE(record->IsHostPlugIn());
    }
    TPlugInRecord* invert = Find(kFilterKind, "Invert");
    ASSERT_NE(invert, nullptr);
    EXPECT_EQ(invert->GetInterfaceVersion(), 4);
    EXPECT_EQ(invert->GetEntryNumber(), 1);
    // A filter handles no file format, so its format name must be empty.
    EXPECT_EQ(invert->GetFormatName().GetByteLength(), 0);
}

// Reading and writing -----------------------------------------------------------------------------

TEST_F(FormatPlugInsTest, BmpFixtureReadsToItsPixelsAndWritesBackByteForByte) {
    TPlugInRecord* bmp = Find(kFormatKind, "BMP");
    ASSERT_NE(bmp, nullptr);
    const std::string in = fFolderPath + "in.bmp", out = fFolderPath + "out.bmp";
    WriteBytes(in, kBmpFixture);
    TPaletteImage image;
    ASSERT_NO_FAILURE(ReadImageFileWithPlugIn(bmp, image, nullptr, in.c_str(), Callbacks()));
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetDepth(), 32);
    // Row by row from the top, as 0xRRGGBB. The fourth byte of a pixel is masked off before the
    // comparison because it carries no colour.
    const std::vector<uint32_t> expected = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x123456};
    std::vector<uint32_t> pixels = Pixels32(image);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(pixels[i] & 0xFFFFFF, expected[i]) << i;
    float h = 0, v = 0;
    image.GetDPI(h, v);
    EXPECT_NEAR(h, 72, 0.01);
    EXPECT_NEAR(v, 72, 0.01);
    ASSERT_NO_FAILURE(WriteImageWithFormatPlugIn(bmp, image, out.c_str(), Callbacks()));
    // Stricter than comparing pixels: header, resolution and row padding must also be reproduced
    // exactly.
    EXPECT_EQ(FileBytes(out), kBmpFixture);
    // The record must be free again once both the read and the write are over.
    EXPECT_FALSE(bmp->IsBusy());
}

TEST_F(FormatPlugInsTest, ImagesRoundTripWithTheirResolutionThroughEachFormat) {
    for (const char* format : {"BMP", "TIFF", "PNG"}) {
        for (const HostImageCase& c : kHostImages) {
            SCOPED_TRACE(std::string(format) + ", " + c.name);
            TPlugInRecord* record = Find(kFormatKind, format);
            ASSERT_NE(record, nullptr);
            TPaletteImage image;
            // A width of 13 makes rows end at awkward places: a 1-bit row stops in the middle of
            // its second byte, and in a BMP file 13 bytes are padded to 16 and 39 bytes to 40.
            MakeImage(image, c.kind, 13, 7);
            // The name has no extension, so nothing but the record passed in decides the format.
            // Each round overwrites the file of the round before.
            const std::string path = fFolderPath + "round-trip";
            ASSERT_NO_FAILURE(WriteImageWithFormatPlugIn(record, image, path.c_str(), Callbacks()));
            TPaletteImage back;
            ASSERT_NO_FAILURE(ReadImageFileWithPlugIn(record, back, nullptr, path.c_str(), Callbacks()));
            ExpectSamePicture(image, back, c.kind);
            float h = 0, v = 0;
            back.GetDPI(h, v);
            // BMP and PNG store whole pixels per metre, so 150 dpi cannot come back exactly: it is
            // about 5905.5 per metre, and 5906 reads as 150.012 dpi. The tolerance covers that
            // rounding.
            EXPECT_NEAR(h, 150, 0.05);
            EXPECT_NEAR(v, 300, 0.05);
            // Because the path is the same in every round, one entry means that writing and
            // reading left no other file in the folder.
            EXPECT_EQ(CountFolderEntries(), 1);
        }
    }
}

// Images of 2 and 4 bits go out as indexed colour and 16-bit (5-5-5) images as RGB: each pixel
// comes back in the colour it had.
TEST_F(FormatPlugInsTest, ImagesOfTwoFourAndSixteenBitsKeepTheirColoursThroughEachFormat) {
    // The colours of an image: 0x00RRGGBB words from the colour table or the 5-5-5 fields.
    auto colours = [](TTiledImage& image) {
        // Both branches give one 32-bit word per pixel, which lets an image of 2, 4 or 16 bits be
        // compared with whatever depth it comes back in.
        if (image.GetDepth() != 16) {
            std::vector<uint32_t> words = Pixels32(image);
            for (uint32_t& word : words) word &= 0xFFFFFF;
            return words;
        }
        // Four 8-bit channels are read into each word. Unlike the branch above, this one applies
        // no mask, so the fourth byte takes part in the comparison as well.
        std::vector<uint32_t> words(size_t(image.GetWidth()) * size_t(image.GetHeight()));
        TPixelBufferDesc desc;
        desc.data = reinterpret_cast<uint8_t*>(words.data());
        desc.components = 4;
        desc.rowBytes = image.GetWidth() * 4;
        image.ReadRect({0, 0, image.GetHeight(), image.GetWidth()}, desc, ChannelRange{0, 0, 4});
        return words;
    };
    for (const char* format : {"BMP", "TIFF", "PNG"}) {
        for (int16_t depth : {2, 4, 16}) {
            SCOPED_TRACE(std::string(format) + ", " + std::to_string(depth) + " bits");
            TPlugInRecord* record = Find(kFormatKind, format);
            ASSERT_NE(record, nullptr);
            TPaletteImage image;
            image.Allocate(nullptr, 13, 7, {}, depth);
            if (depth < 8)
                for (int32_t i = 0; i < 1 << depth; ++i)
                    image.SetColor(i, RGBColor{uint16_t(i * 40 * 257), uint16_t((250 - i * 9) * 257),
                                               uint16_t((i * 77 % 256) * 257)});
            TPixelAccessor at(image);
            for (int32_t y = 0; y < 7; ++y) {
                // The column comes first here, and the accessor then steps along the row with
                // NextColumn.
                at.MoveTo(0, y);
                for (int32_t x = 0; x < 13; ++x, at.NextColumn()) {
                    const uint32_t value = uint32_t(x * 7 + y * 3) * 1237u;
                    const uint16_t word = uint16_t(value & 0x7FFF);
                    // The sample sits in the top bits of the byte. For x = 1, y = 0 the value is 7
                    // * 1237 = 0x21D3: at 4 bits the shift is 4 and the byte 0x30, index 3; at 2
                    // bits the shift is 6 and the byte 0xC0, again index 3. The 16-bit case uses
                    // the word, cut to its 15 colour bits.
                    const uint8_t byte = uint8_t(value << (8 - depth % 8));
                    if (depth == 16)
                        at.SetPixel(&word);
                    else
                        at.SetPixel(&byte);
                }
            }
            const std::string path = fFolderPath + "colours";
            ASSERT_NO_FAILURE(WriteImageWithFormatPlugIn(record, image, path.c_str(), Callbacks()));
            TPaletteImage back;
            ASSERT_NO_FAILURE(ReadImageFileWithPlugIn(record, back, nullptr, path.c_str(), Callbacks()));
            ASSERT_EQ(back.GetWidth(), 13);
            ASSERT_EQ(back.GetHeight(), 7);
            const std::vector<uint32_t> written = colours(image), read = colours(back);
            // Mismatches are counted so that a broken format gives one failure instead of up to
            // 91.
            int wrong = 0;
            for (size_t i = 0; i < written.size(); ++i) wrong += written[i] != read[i];
            EXPECT_EQ(wrong, 0);
            // Guards against a comparison of two blank images. A 2-bit image has four colours, so
            // all of them must occur.
            EXPECT_GT(std::set<uint32_t>(written.begin(), written.end()).size(), size_t(3));
        }
    }
}

TEST_F(FormatPlugInsTest, WrittenPngAndTiffPassTheirCheckers) {
    struct Case {
        const char* format;
        const char* tool;
        const char* arguments;
    };
    const Case kCases[] = {{"PNG", "pngcheck", "-v"}, {"TIFF", "tiffinfo", ""}};
    for (const Case& c : kCases) {
        // A machine without the tool does not fail the test; that format is skipped with a printed
        // note.
        if (!HasTool(c.tool)) {
            std::printf("%s is missing: not checked\n", c.tool);
            continue;
        }
        for (const HostImageCase& kind : kHostImages) {
            SCOPED_TRACE(std::string(c.format) + ", " + kind.name);
            TPlugInRecord* record = Find(kFormatKind, c.format);
            ASSERT_NE(record, nullptr);
            TPaletteImage image;
            MakeImage(image, kind.kind, 21, 9);
            const std::string path = fFolderPath + "checked", report = fFolderPath + "report.txt";
            ASSERT_NO_FAILURE(WriteImageWithFormatPlugIn(record, image, path.c_str(), Callbacks()));
            const int status = RunTool(c.tool, c.arguments, path, report);
            std::ifstream text(report);
            const std::string output{std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>()};
            EXPECT_EQ(status, 0) << output;
            // tiffinfo can complain about a file and still exit with 0, so its output is searched
            // too.
            if (std::strcmp(c.tool, "tiffinfo") == 0) {
                EXPECT_EQ(output.find("Warning"), std::string::npos) << output;
                EXPECT_EQ(output.find("Error"), std::string::npos) << output;
            }
        }
    }
}

// Resolutions a plug-in reads from the file that are out of range come in as 72 dpi.
TEST_F(FormatPlugInsTest, BmpResolutionsOutsideTheRangeReadAs72) {
    TPlugInRecord* bmp = Find(kFormatKind, "BMP");
    ASSERT_NE(bmp, nullptr);
    struct Case {
        uint32_t pixelsPerMetre;
        float dpi;
    };
    // 0.5 dpi is about 20 pixels per metre, 10000 dpi about 393701.
    const Case kCases[] = {{20, 72}, {393701, 72}, {11811, 300}};
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = kBmpFixture;
        // Offsets 38 and 42 hold the horizontal and vertical pixels per metre of a BMP header,
        // lowest byte first: 393701 is 0x000601E5 and is written as E5 01 06 00.
        for (size_t at : {size_t(38), size_t(42)})
            for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(c.pixelsPerMetre >> (8 * i));
        const std::string path = fFolderPath + "dpi.bmp";
        WriteBytes(path, bytes);
        TPaletteImage image;
        ASSERT_NO_FAILURE(ReadImageFileWithPlugIn(bmp, image, nullptr, path.c_str(), Callbacks()));
        float h = 0, v = 0;
        image.GetDPI(h, v);
        EXPECT_NEAR(h, c.dpi, 0.01) << c.pixelsPerMetre;
        EXPECT_NEAR(v, c.dpi, 0.01) << c.pixelsPerMetre;
    }
}

// The host refuses an image of more than 16384 pixels on a side that a real plug-in describes,
// before it allocates anything.
TEST_F(FormatPlugInsTest, BmpWiderThan16384FailsBeforeAllocating) {
    TPlugInRecord* bmp = Find(kFormatKind, "BMP");
    ASSERT_NE(bmp, nullptr);
    std::vector<uint8_t> bytes = kBmpFixture;
    const uint32_t kWidth = 16385;
    // Offset 18 is the width field of the BMP header, so 16385 goes in as 01 40 00 00, one pixel
    // over the limit.
    for (int i = 0; i < 4; ++i) bytes[18 + size_t(i)] = uint8_t(kWidth >> (8 * i));
    // The headers take 54 bytes, and a row of 16385 * 3 = 49155 bytes is padded to 49156, which
    // makes 98366 bytes in all. With the pixel data complete, the size limit is what stops the
    // read.
    bytes.resize(54 + 2 * size_t((kWidth * 3 + 3) / 4 * 4)); // two whole rows, as the plug-in checks
    const std::string path = fFolderPath + "wide.bmp";
    WriteBytes(path, bytes);
    TPaletteImage image;
    auto raised =
        CatchRaisedFailure([&] { ReadImageFileWithPlugIn(bmp, image, nullptr, path.c_str(), Callbacks()); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->Number(), -1);
    EXPECT_EQ(raised->Message(), kImageTooLargeMessage);
    // Without a table and with a width of 0 the image is still as it was constructed.
    EXPECT_FALSE(image.HasTable());
    EXPECT_EQ(image.GetWidth(), 0);
}

// Filtering ---------------------------------------------------------------------------------------

// The invert filter through the host on an image read by a format plug-in: only the pixels of
// the filter rectangle change, each to its complement.
TEST_F(FormatPlugInsTest, InvertChangesOnlyTheFilterRectangleOfAReadImage) {
    TPlugInRecord* bmp = Find(kFormatKind, "BMP");
    ASSERT_NE(bmp, nullptr);
    const std::string in = fFolderPath + "in.bmp";
    WriteBytes(in, kBmpFixture);
    TPaletteImage source;
    ASSERT_NO_FAILURE(ReadImageFileWithPlugIn(bmp, source, nullptr, in.c_str(), Callbacks()));
    TPlugInRecord* invert = Find(kFilterKind, "Invert");
    ASSERT_NE(invert, nullptr);
    // Top, left, bottom, right, with bottom and right exclusive: rows 0 and 1, column 1.
    const PlugInRect kRect{0, 1, 2, 2}; // the middle column
    TPaletteImage* destination = nullptr;
    PlugInHandle parameters = nullptr;
    ASSERT_NO_FAILURE(FilterImageWithPlugIn(*invert, source, destination, nullptr, kRect, nullptr, parameters,
                                            Callbacks(), false, true));
    ASSERT_NE(destination, nullptr);
    // The call hands back a new image through the pointer, and the caller has to delete it.
    std::unique_ptr<TPaletteImage> owner(destination);
    // The middle column is complemented, 0x00FF00 to 0xFF00FF and 0x000000 to 0xFFFFFF; the four
    // pixels beside it keep the fixture's colours.
    const std::vector<uint32_t> expected = {0xFF0000, 0xFF00FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0x123456};
    std::vector<uint32_t> pixels = Pixels32(*destination);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(pixels[i] & 0xFFFFFF, expected[i]) << i;
}

} // namespace

}  // namespace FormatPlugInsTestFile

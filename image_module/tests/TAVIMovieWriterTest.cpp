// Tests of the AVI writer: movies written uncompressed and in Motion JPEG read back through the
// AVI movie, appending to a written movie, images with colour tables, the frame buffer's layout,
// the stored options block and the clone's own copies of its blocks.
#include "image_module/TAVIMovieWriter.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "image_module/TTessikApplication.h"
#include "image_module/tests/AVITestSupport.h"
#include "imaging/TDataBlock.h"
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace TAVIMovieWriterTestFile {

namespace {

using avi_test::AVITest;
using avi_test::kMotionJpeg;

// Adds nothing to AVITest; TEST_F takes the suite name from the fixture class, so this one gives
// the writer's tests a name of their own.
class TAVIMovieWriterTest : public AVITest {};

// The pictures to compare with are made again from the frame number n, so no reference file is
// needed. The movie reports the depth it was stored in, 24, while the frames it hands out are 32
// bits deep.
TEST_F(TAVIMovieWriterTest, UncompressedFramesReadBackExactly) {
    const std::string path = fFolderPath + "plain.avi";
    WriteMovie(path, Options(comptypeDIB), 5);
    TAVIMovie movie;
    movie.SetPath(Str(path));
    // Frame numbers start at 1, so the number found at the end time is also the count of frames.
    EXPECT_EQ(movie.FrameAt(movie.GetEndTime()), 5);
    EXPECT_EQ(movie.GetRate(), 15);
    EXPECT_EQ(movie.GetWidth(), 64);
    EXPECT_EQ(movie.GetHeight(), 48);
    EXPECT_EQ(movie.GetDepth(), 24);
    for (int n = 1; n <= 5; ++n) {
        auto frame = FrameAt(movie, Inside(movie, n));
        EXPECT_EQ(frame->GetDepth(), 32);
        EXPECT_EQ(RGB(*frame), RGB(*Frame(64, 48, n))) << "frame " << n;
    }
}

TEST_F(TAVIMovieWriterTest, MotionJpegAtFullQualityComesBackClose) {
    const std::string path = fFolderPath + "jpeg.avi";
    // 10000 is the top of the Video for Windows quality scale. JPEG still loses a little there, so
    // the frames are held to a difference of 12 instead of equality.
    WriteMovie(path, Options(kMotionJpeg, 10000), 5);
    TAVIMovie movie;
    movie.SetPath(Str(path));
    EXPECT_EQ(movie.FrameAt(movie.GetEndTime()), 5);
    EXPECT_EQ(movie.GetRate(), 15);
    for (int n = 1; n <= 5; ++n)
        EXPECT_LE(MaxDifference(RGB(*FrameAt(movie, Inside(movie, n))), RGB(*Frame(64, 48, n))), 12) << "frame " << n;
}

TEST_F(TAVIMovieWriterTest, ReopeningAppendsTheNextFrame) {
    struct Case {
        DWORD handler;
        int tolerance;
    };
    // A handler of 0 has a tolerance of 0 like comptypeDIB, so writing with no handler named must
    // lose nothing either.
    const Case kCases[] = {{comptypeDIB, 0}, {0, 0}, {kMotionJpeg, 12}};
    for (const Case& c : kCases) {
        // The cases share one path, so Open with false as its last argument has to start the file
        // over. If the frames of the case before stayed, the last number below would be 12 and not
        // 6.
        const std::string path = fFolderPath + "appended.avi";
        TAVIMovieWriter writer;
        writer.SetCompressOptions(Options(c.handler));
        writer.Open(Str(path), 64, 48, 32, 15, false);
        for (int n = 1; n <= 5; ++n) writer.WriteFrame(*Frame(64, 48, n), n);
        // Reopen comes while the writer is still open, with no Close before it and no second Open
        // or SetCompressOptions after it: size, rate and compression must carry over to frame 6.
        writer.Reopen();
        writer.WriteFrame(*Frame(64, 48, 6), 6);
        writer.Close(true);

        TAVIMovie movie;
        movie.SetPath(Str(path));
        EXPECT_EQ(movie.FrameAt(movie.GetEndTime()), 6) << c.handler;
        // The first frame, the last one before the reopening and the one after it: damage to the
        // old frames or a bad join would show in these.
        for (int n : {1, 5, 6})
            EXPECT_LE(MaxDifference(RGB(*FrameAt(movie, Inside(movie, n))), RGB(*Frame(64, 48, n))), c.tolerance)
                << c.handler << " frame " << n;
    }
}

TEST_F(TAVIMovieWriterTest, ImagesWithAColourTableAreWrittenThroughIt) {
    struct Case {
        int16_t depth;
    };
    for (const Case& c : {Case{8}, Case{4}, Case{1}}) {
        // Pixel value v shows colour entry v; the table is no grey ramp.
        const int16_t count = int16_t(1 << c.depth);
        std::vector<uint32_t> table(static_cast<size_t>(count));
        // Red is i * 37 modulo 256, green 255 - i, blue fixed at 0x40, so entry 1 is 0x25FE40.
        // Green differs for each i, so no two entries are equal and a wrong index cannot pass
        // unnoticed.
        for (int16_t i = 0; i < count; ++i) table[size_t(i)] = uint32_t(i * 37 % 256) << 16 | uint32_t(255 - i) << 8 | 0x40;
        TPaletteImage image;
        image.Allocate(nullptr, 10, 6, RGBColor{}, c.depth);
        image.SetColorTable(table.data(), count);
        std::vector<uint32_t> expected;
        TPixelAccessor at(image);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                // The sum runs from 0 to 9 + 15 = 24. At depth 4 it wraps and reaches all 16
                // entries, at depth 1 it alternates between the two, and at depth 8 it uses
                // entries 0 to 24.
                const uint8_t value = uint8_t((x + 3 * y) % count);
                at.MoveTo(x, y);
                // Below 8 bits the accessor is given the value in the high bits of the byte: 5 at
                // depth 4 becomes 0x50, 1 at depth 1 becomes 0x80. At depth 8 the shift is 0.
                const uint8_t pixel = uint8_t(value << (8 - (c.depth < 8 ? c.depth : 8)));
                at.SetPixel(c.depth == 8 ? &value : &pixel);
                expected.push_back(table[value]);
            }

        const std::string path = fFolderPath + "table.avi";
        TAVIMovieWriter writer;
        writer.Open(Str(path), 10, 6, c.depth, 15, false);
        writer.WriteFrame(image, 1);
        writer.Close(true);
        TAVIMovie movie;
        movie.SetPath(Str(path));
        EXPECT_EQ(RGB(*FrameAt(movie, 0)), expected) << c.depth;
    }
}

TEST_F(TAVIMovieWriterTest, SixteenBitImagesAreWrittenThroughTheirFields) {
    TPaletteImage image;
    image.Allocate(nullptr, 8, 4, RGBColor{}, 16);
    std::vector<uint32_t> expected;
    TPixelAccessor at(image);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            // Each field must stay below 32 to fit its five bits: red goes from 0 to 28, green
            // from 31 down to 10, blue from 0 to 10. They vary differently over x and y, so
            // swapped fields would show.
            const uint32_t red = uint32_t(x * 4), green = uint32_t(31 - y * 7), blue = uint32_t((x + y) % 32);
            // Five bits each for red, green and blue, with the top bit left 0. At x = 1, y = 0 the
            // fields are 4, 31 and 1, which gives 0x13E1.
            const uint16_t pixel = uint16_t(red << 10 | green << 5 | blue);
            at.MoveTo(x, y);
            at.SetPixel(&pixel);
            // Repeats the top three bits at the bottom so that the full range is reached: 31
            // becomes 248 + 7 = 255 and 4 becomes 32 + 1 = 33. The pixel 0x13E1 is therefore
            // expected as 0x21FF08.
            auto widen = [](uint32_t c) { return c << 3 | c >> 2; };
            expected.push_back(widen(red) << 16 | widen(green) << 8 | widen(blue));
        }
    const std::string path = fFolderPath + "fields.avi";
    TAVIMovieWriter writer;
    writer.Open(Str(path), 8, 4, 16, 15, false);
    writer.WriteFrame(image, 1);
    writer.Close(true);
    TAVIMovie movie;
    movie.SetPath(Str(path));
    EXPECT_EQ(RGB(*FrameAt(movie, 0)), expected);
}

TEST_F(TAVIMovieWriterTest, TheFrameBufferIsATwentyFourBitBitmapOfTheWritersSize) {
    struct Case {
        int32_t width, bits, rowBytes;
    };
    // Rows are padded to whole groups of 32 bits. Five pixels of 24 bits take 15 bytes and are
    // padded to 16; 33 pixels of one bit need a second group, hence 8 bytes.
    const Case kCases[] = {{64, 24, 192}, {1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {7, 8, 8}, {9, 1, 4}, {33, 1, 8}};
    for (const Case& c : kCases) EXPECT_EQ(FrameBufferRowBytes(c.width, c.bits), c.rowBytes) << c.width << " " << c.bits;

    TAVIMovieWriter writer;
    // The depth passed here is 32, yet the buffer below must have 24 bits: its layout does not
    // follow the depth given to Open. A width of 5 makes the row padding visible in biSizeImage.
    writer.Open(Str(fFolderPath + "buffer.avi"), 5, 3, 32, 10, false);
    const BITMAPINFOHEADER* header = writer.GetFrameBuffer();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 5);
    EXPECT_EQ(header->biHeight, 3);
    EXPECT_EQ(header->biPlanes, 1);
    EXPECT_EQ(header->biBitCount, 24);
    EXPECT_EQ(header->biCompression, DWORD(BI_RGB));
    EXPECT_EQ(header->biSizeImage, 3u * 16u);
    EXPECT_EQ(header->biClrUsed, 0u);
    EXPECT_EQ(writer.GetFrameRowBytes(), 16);
    writer.Close(true);
    // The writer has no buffer to hand out once closed, so header must not be read from here on.
    EXPECT_EQ(writer.GetFrameBuffer(), nullptr);
}

TEST_F(TAVIMovieWriterTest, ARateOfZeroOrAMissingFileToAppendToFails) {
    TAVIMovieWriter writer;
    EXPECT_FAILURE(writer.Open(Str(fFolderPath + "still.avi"), 8, 8, 32, 0, false), kAVIFailure);
    EXPECT_FAILURE(writer.Open(Str(fFolderPath + "absent.avi"), 8, 8, 32, 10, true), kAVIFailure);
    // A failed Open must leave no buffer behind, and writing a frame then has to fail with the
    // same code as the opening did.
    EXPECT_EQ(writer.GetFrameBuffer(), nullptr);
    EXPECT_FAILURE(writer.WriteFrame(*Frame(8, 8, 1), 1), kAVIFailure);
}

// Options -----------------------------------------------------------------------------------------

uint32_t Le32(const uint8_t* at) {
    // Put together from single bytes, so neither the alignment of the address nor the byte order
    // of the machine matters. The bytes 34 21 00 00 in hexadecimal give 0x2134, which is 8500.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

TEST_F(TAVIMovieWriterTest, TheOptionsBlockHoldsTheRecordThenTheFormatThenTheParameters) {
    const uint8_t format[6] = {1, 2, 3, 4, 5, 6};
    const uint8_t parms[3] = {0xA, 0xB, 0xC};
    AVICOMPRESSOPTIONS options = Options(kMotionJpeg, 8500);
    options.dwKeyFrameEvery = 7;
    options.dwBytesPerSecond = 60000;
    options.dwFlags = AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES;
    options.dwInterleaveEvery = 5;
    options.lpFormat = const_cast<uint8_t*>(format);
    options.cbFormat = sizeof format;
    options.lpParms = const_cast<uint8_t*>(parms);
    options.cbParms = sizeof parms;
    TAVIMovieWriter writer;
    writer.SetCompressOptions(options);
    std::unique_ptr<TDataBlock> block(writer.GetOptions());
    // The record is eleven values of four bytes, 44 in all; the format and parameter bytes follow
    // without padding, for a total of 53.
    ASSERT_EQ(block->GetSize(), 44 + 6 + 3);
    const uint8_t* bytes = block->GetData();
    // Values 6 and 8 are the places of the lpFormat and lpParms pointers. They are stored as 0,
    // since an address means nothing to a later reader; the sizes 6 and 3 beside them are what
    // locates the two blocks.
    const uint32_t record[11] = {streamtypeVIDEO, kMotionJpeg, 7, 8500, 60000, AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES,
                                 0, 6, 0, 3, 5};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Le32(bytes + 4 * i), record[i]) << "value " << i;
    EXPECT_EQ(0, std::memcmp(bytes + 44, format, 6));
    EXPECT_EQ(0, std::memcmp(bytes + 50, parms, 3));

    // Back through another writer: the same record, blocks of its own.
    TAVIMovieWriter other;
    other.SetOptions(block.get());
    const AVICOMPRESSOPTIONS& loaded = other.GetCompressOptions();
    EXPECT_EQ(loaded.fccHandler, kMotionJpeg);
    EXPECT_EQ(loaded.dwQuality, 8500u);
    EXPECT_EQ(loaded.dwInterleaveEvery, 5u);
    ASSERT_EQ(loaded.cbFormat, 6u);
    ASSERT_EQ(loaded.cbParms, 3u);
    EXPECT_EQ(0, std::memcmp(loaded.lpFormat, format, 6));
    EXPECT_EQ(0, std::memcmp(loaded.lpParms, parms, 3));
    // The loaded format must be a copy and not a pointer into the block, or the writer's options
    // would dangle once the block is freed.
    EXPECT_NE(loaded.lpFormat, static_cast<const void*>(block->GetData() + 44));
    std::unique_ptr<TDataBlock> again(other.GetOptions());
    ASSERT_EQ(again->GetSize(), block->GetSize());
    EXPECT_EQ(0, std::memcmp(again->GetData(), block->GetData(), size_t(block->GetSize())));
}

TEST_F(TAVIMovieWriterTest, AShortBlockFillsTheStartOfAZeroedRecord) {
    TAVIMovieWriter writer;
    AVICOMPRESSOPTIONS before = Options(kMotionJpeg, 9000);
    // Set beforehand so that the 0 expected at the end proves something: a short block must
    // replace the whole record, not lie over the old values.
    before.dwInterleaveEvery = 9;
    writer.SetCompressOptions(before);
    std::vector<uint8_t> bytes(24);
    const uint32_t values[6] = {streamtypeVIDEO, comptypeDIB, 3, 4000, 1234, AVICOMPRESSF_VALID};
    for (int i = 0; i < 6; ++i)
        for (int b = 0; b < 4; ++b) bytes[size_t(4 * i + b)] = uint8_t(values[i] >> (8 * b));
    // The 24 bytes end after dwFlags, the sixth value, so the sizes of the format and the
    // parameters are missing and must count as 0, with null pointers.
    TDataBlock block(bytes.data(), 24);
    writer.SetOptions(&block);
    const AVICOMPRESSOPTIONS& loaded = writer.GetCompressOptions();
    EXPECT_EQ(loaded.fccHandler, comptypeDIB);
    EXPECT_EQ(loaded.dwKeyFrameEvery, 3u);
    EXPECT_EQ(loaded.dwQuality, 4000u);
    EXPECT_EQ(loaded.dwBytesPerSecond, 1234u);
    EXPECT_EQ(loaded.dwFlags, AVICOMPRESSF_VALID);
    EXPECT_EQ(loaded.lpFormat, nullptr);
    EXPECT_EQ(loaded.cbFormat, 0u);
    EXPECT_EQ(loaded.lpParms, nullptr);
    EXPECT_EQ(loaded.cbParms, 0u);
    EXPECT_EQ(loaded.dwInterleaveEvery, 0u);
}

TEST_F(TAVIMovieWriterTest, BlockSizesReachingPastTheBlockAreRefused) {
    struct Case {
        uint32_t formatSize, parmsSize;
        int32_t extra;
    };
    // The first two claim one byte where none follows the record. In the third each size fits the
    // 7 bytes alone, but their sum of 8 does not. The last two catch careless arithmetic:
    // 0xFFFFFFFF is -1 when read as signed, and 8 + 0xFFFFFFF8 wraps to 0 in 32 bits.
    const Case kCases[] = {{1, 0, 0}, {0, 1, 0}, {4, 4, 7}, {0xFFFFFFFF, 0, 8}, {8, 0xFFFFFFF8, 8}};
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes(size_t(44 + c.extra));
        for (int b = 0; b < 4; ++b) {
            // Offset 28 holds value 7 of the record, the format size, and offset 36 holds value 9,
            // the parameter size. The rest of the record stays zero.
            bytes[size_t(28 + b)] = uint8_t(c.formatSize >> (8 * b));
            bytes[size_t(36 + b)] = uint8_t(c.parmsSize >> (8 * b));
        }
        TDataBlock block(bytes.data(), int32_t(bytes.size()));
        SCOPED_TRACE(c.formatSize);
        TAVIMovieWriter writer;
        EXPECT_FAILURE(writer.SetOptions(&block), -1);
    }
}

TEST_F(TAVIMovieWriterTest, AClonesBlocksAreItsOwn) {
    const uint8_t parms[4] = {9, 8, 7, 6};
    AVICOMPRESSOPTIONS options = Options(kMotionJpeg, 7000);
    options.lpParms = const_cast<uint8_t*>(parms);
    options.cbParms = sizeof parms;
    auto writer = std::make_unique<TAVIMovieWriter>();
    writer->SetCompressOptions(options);
    std::unique_ptr<TMovieWriter> clone(writer->Clone());
    // Kept for its address alone: after the reset below it may be compared but not read. Both
    // writers are alive here, so differing addresses do prove separate blocks.
    const void* original = writer->GetCompressOptions().lpParms;
    writer.reset(); // the clone's blocks outlive the prototype's
    auto* copy = dynamic_cast<TAVIMovieWriter*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetCompressOptions().lpParms, original);
    ASSERT_EQ(copy->GetCompressOptions().cbParms, 4u);
    EXPECT_EQ(0, std::memcmp(copy->GetCompressOptions().lpParms, parms, 4));
    EXPECT_EQ(copy->GetCompressOptions().dwQuality, 7000u);
    KFileType type;
    clone->GetFileType(type, false);
    EXPECT_EQ(type.GetKey(), kAVIFileType);
    EXPECT_TRUE(type.HasType(kAVIFileType));
    EXPECT_EQ(clone->GetChannelCapacity(), 3);
}

TEST_F(TAVIMovieWriterTest, TheOptionsDialogRunsOnAScratchMovieThatGoesAfterwards) {
    using namespace winapi::testing;
    TTessikApplication application("AVIWriterTest");
    // The scratch folder is the test's own folder, which is why the checks below look for
    // dummy.avi there.
    application.SetScratchFolder(fFolder);
    VirtualClockScope clock;
    winapi::ResetWindowManager();
    {
        const uint8_t parms[4] = {1, 2, 3, 4};
        AVICOMPRESSOPTIONS options = Options(comptypeDIB, 5000);
        options.lpParms = const_cast<uint8_t*>(parms);
        options.cbParms = sizeof parms;
        TAVIMovieWriter writer;
        writer.SetCompressOptions(options);

        // Cancelled: the writer's own options stay.
        KeyDown(VK_ESCAPE);
        KeyUp(VK_ESCAPE);
        // The dialog does not return until it is answered, so its keys have to be queued before
        // this call.
        EXPECT_FALSE(writer.DoOptions(3, 8));
        RunUntilIdle();
        EXPECT_EQ(writer.GetCompressOptions().fccHandler, comptypeDIB);
        ASSERT_EQ(writer.GetCompressOptions().cbParms, 4u);
        EXPECT_EQ(0, std::memcmp(writer.GetCompressOptions().lpParms, parms, 4));
        EXPECT_FALSE(Exists(fFolderPath + "dummy.avi"));

        // Motion JPEG confirmed: the dialog's blocks replace the writer's.
        KeyDown(VK_DOWN);
        KeyUp(VK_DOWN);
        KeyDown(VK_RETURN);
        KeyUp(VK_RETURN);
        // Down moves the choice from the uncompressed entry to Motion JPEG and Return confirms it.
        EXPECT_TRUE(writer.DoOptions(3, 8));
        RunUntilIdle();
        EXPECT_EQ(writer.GetCompressOptions().fccHandler, kMotionJpeg);
        // The two live blocks are the format and the parameters that the writer now holds from the
        // dialog.
        EXPECT_EQ(winapi::LiveSaveOptionBlocks(), 2u);
        EXPECT_FALSE(Exists(fFolderPath + "dummy.avi"));

        // Stored and taken back by another writer, which then writes Motion JPEG.
        std::unique_ptr<TDataBlock> stored(writer.GetOptions());
        // The sizes come from the dialog, so the expected length is worked out from them instead
        // of being a fixed number.
        EXPECT_EQ(stored->GetSize(), int32_t(44 + writer.GetCompressOptions().cbFormat + writer.GetCompressOptions().cbParms));
        TAVIMovieWriter other;
        other.SetOptions(stored.get());
        const std::string path = fFolderPath + "chosen.avi";
        other.Open(Str(path), 16, 8, 32, 10, false);
        other.WriteFrame(*Frame(16, 8, 1), 1);
        other.Close(true);
        TAVIMovie movie;
        movie.SetPath(Str(path));
        AVISTREAMINFO info{};
        // Asks the stream itself for its handler, which shows that the stored choice reached the
        // file and not just the second writer's options.
        ASSERT_EQ(VideoEntryPoints().aviStreamInfo(movie.GetFirstVideoStream(), &info, sizeof info), AVIERR_OK);
        EXPECT_EQ(info.fccHandler, kMotionJpeg);
    }
    // Checked outside the inner scope because the writer holds its blocks until it is destroyed;
    // inside it the count would still be 2.
    EXPECT_EQ(winapi::LiveSaveOptionBlocks(), 0u);
}

} // namespace

} // namespace TAVIMovieWriterTestFile

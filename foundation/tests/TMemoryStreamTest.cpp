#include "foundation/TMemoryStream.h"

#include "foundation/Memory.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace TMemoryStreamTestFile {

namespace {

TEST(TMemoryStream, ConstructionChecksDataLengthAndMode) {
    char text[] = "hello";
    EXPECT_FAILURE(TMemoryStream(nullptr, 4, kStreamReadable), -1);
    EXPECT_FAILURE(TMemoryStream(text, -2, kStreamReadable), -1);
    EXPECT_FAILURE(TMemoryStream(nullptr, 0, kStreamWritable), kStreamNotAllowed);
    EXPECT_FAILURE(TMemoryStream(text, -1, kStreamWritable), -1);
    EXPECT_NO_FAILURE(TMemoryStream(nullptr, 0, kStreamReadable));

    TMemoryStream stream(text, 0, kStreamReadable); // the length of the text
    EXPECT_EQ(stream.GetLength(), 5);
    auto fromText = TMemoryStream::FromText("abc");
    EXPECT_EQ(fromText->GetLengthChecked(), 3);
}

TEST(TMemoryStream, WriteMovesTheOffsetAndStopsAtTheEnd) {
    char block[6] = {};
    TMemoryStream stream(block, 5, kStreamReadable | kStreamWritable);
    stream.Write("abc", 3);
    EXPECT_EQ(stream.Offset(), 3);
    EXPECT_FAILURE(stream.Write("defg", 4), kStreamOutOfRange); // bytes precede: Overflow raises
    EXPECT_TRUE(stream.HasError());
    EXPECT_EQ(stream.Offset(), 3);
    stream.Write("de", 2);
    EXPECT_STREQ(block, "abcde");
    stream.Seek(0, SeekMode::FromStart);
    EXPECT_FAILURE(stream.Write("123456", 6), kStreamOutOfRange); // nothing to relieve
    EXPECT_STREQ(block, "abcde");
}

TEST(TMemoryStream, ModeGuardsWritesAndTheCheckedLength) {
    auto reader = TMemoryStream::FromText("const text");
    EXPECT_FAILURE(reader->Write("x", 1), kStreamNotAllowed);
    EXPECT_EQ(reader->GetLengthChecked(), 10);
    char block[4] = {};
    TMemoryStream writer(block, 4, kStreamWritable);
    EXPECT_FAILURE(writer.GetLengthChecked(), kStreamNotAllowed);
}

// A memory stream that hands a full block on, as a pass-through stream does.
class PassThroughStream : public TMemoryStream {
public:
    PassThroughStream(char* block, int32_t length)
        : TMemoryStream(block, length, kStreamReadable | kStreamWritable), fBlock(block) {}
    void Overflow() override {
        sent.append(fBlock, static_cast<size_t>(Offset()));
        Seek(0, SeekMode::FromStart);
    }
    std::string sent;

private:
    char* fBlock;
};

TEST(TMemoryStream, OverflowEmptiesTheBlockAndTheWriteGoesOn) {
    char block[4] = {};
    PassThroughStream stream(block, 4);
    stream.Write("abc", 3);
    stream.Write("de", 2);
    stream.Write("fgh", 3);
    EXPECT_EQ(stream.sent, "abcde");
    EXPECT_EQ(std::string(block, static_cast<size_t>(stream.Offset())), "fgh");
    EXPECT_FAILURE(stream.Write("12345", 5), kStreamOutOfRange); // larger than the whole block
}

TEST(TMemoryStream, GrowingBufferKeepsItsContentAndDetaches) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 2);
    const std::string text(5000, 'g');
    stream.Write("ab", 2);
    stream.Write(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(stream.Offset(), 5002);
    EXPECT_EQ(stream.GetLength(), 2 + 5000 + 4096);
    stream.Seek(0, SeekMode::FromStart);
    char start[3] = {};
    stream.Read(start, 2);
    EXPECT_STREQ(start, "ab");

    auto* detached = static_cast<char*>(stream.DetachBuffer());
    EXPECT_EQ(std::string(detached + 2, 5000), text);
    FreeBlock(detached);
    char c;
    EXPECT_FAILURE(stream.Read(&c, 1), kStreamNotAllowed);
    EXPECT_FAILURE(stream.Write("x", 1), kStreamNotAllowed);
    EXPECT_FAILURE(stream.Seek(0, SeekMode::FromStart), kStreamNotAllowed);
    EXPECT_FAILURE(stream.Unread('x'), kStreamNotAllowed);
    EXPECT_FAILURE(stream.GetLengthChecked(), kStreamNotAllowed);
}

TEST(TMemoryStream, SeekToTheLengthSetsTheEndFlag) {
    char text[] = "abcd";
    TMemoryStream stream(text, 4, kStreamReadable);
    stream.Seek(1, SeekMode::FromEnd);
    EXPECT_FALSE(stream.IsAtEnd());
    stream.Seek(0, SeekMode::FromEnd);
    EXPECT_TRUE(stream.IsAtEnd());
    EXPECT_FAILURE(stream.Seek(-1, SeekMode::FromStart), kStreamOutOfRange);
    EXPECT_FAILURE(stream.Seek(5, SeekMode::FromStart), kStreamOutOfRange);
}

TEST(TMemoryStream, PushingBackTheByteReadNeverWritesTheBlock) {
    // Text in a read-only page: a number read pushes back the byte after it.
    const long page = sysconf(_SC_PAGESIZE);
    void* memory =
        mmap(nullptr, static_cast<size_t>(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    std::strcpy(static_cast<char*>(memory), "42;");
    ASSERT_EQ(mprotect(memory, static_cast<size_t>(page), PROT_READ), 0);
    auto stream = TMemoryStream::FromText(static_cast<const char*>(memory));
    int32_t value = 0;
    stream->ReadLong(value);
    EXPECT_EQ(value, 42);
    char c = 0;
    stream->Read(&c, 1);
    EXPECT_EQ(c, ';');
    munmap(memory, static_cast<size_t>(page));
}

TEST(TMemoryStream, UnreadOfAnotherByteIsReadNext) {
    char text[] = "ab";
    TMemoryStream stream(text, 2, kStreamReadable);
    char c;
    stream.Read(&c, 1);
    stream.Unread('z');
    stream.Read(&c, 1);
    EXPECT_EQ(c, 'z');
}

} // namespace

}  // namespace TMemoryStreamTestFile

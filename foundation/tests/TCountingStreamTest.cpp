#include "foundation/TCountingStream.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace TCountingStreamTestFile {

namespace {

TEST(TCountingStream, CountsWhatAWriterProduces) {
    TCountingStream stream;
    stream.WriteCString("token ");
    stream.WriteLong(-1234);
    stream.WriteDouble(0.5);
    stream.WriteQuotedString("a\"b");
    EXPECT_EQ(stream.GetLength(), 6 + 5 + 3 + 6);
    EXPECT_EQ(stream.GetPosition(), stream.GetLength());
}

TEST(TCountingStream, SeekBeyondTheLengthSetsTheEndAndExtends) {
    TCountingStream stream;
    stream.Seek(40, SeekMode::FromStart);
    EXPECT_TRUE(stream.IsAtEnd());
    EXPECT_EQ(stream.GetLength(), 40);
    stream.Seek(10, SeekMode::FromEnd);
    EXPECT_FALSE(stream.IsAtEnd());
    EXPECT_EQ(stream.GetPosition(), 30);
    stream.Seek(5, SeekMode::FromCurrent);
    EXPECT_EQ(stream.GetPosition(), 35);
    EXPECT_FAILURE(stream.Seek(-1, SeekMode::FromStart), kStreamOutOfRange);
    EXPECT_EQ(stream.GetPosition(), 35);
}

TEST(TCountingStream, ReadingIsNotAllowed) {
    TCountingStream stream;
    char c;
    EXPECT_FAILURE(stream.Read(&c, 1), kStreamNotAllowed);
    EXPECT_TRUE(stream.HasError());
    EXPECT_FAILURE(stream.Unread('x'), kStreamNotAllowed);
}

TEST(TCountingStream, LengthPast2GigabytesRaises) {
    TCountingStream stream;
    stream.Seek(INT32_MAX - 1, SeekMode::FromStart);
    EXPECT_FAILURE(stream.Write("ab", 2), kStreamOutOfRange);
    EXPECT_EQ(stream.GetLength(), INT32_MAX - 1);
}

} // namespace

}  // namespace TCountingStreamTestFile

#include "foundation/TStream.h"

#include "foundation/TCountingStream.h"
#include "foundation/TFileStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace TStreamTestFile {

namespace {

std::string FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void PutFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Bytes shown so that line ends can be read in an expectation.
std::string Shown(const std::string& bytes) {
    std::string shown;
    for (char c : bytes) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (c == 0)
            shown += "\\0";
        else
            shown += c;
    }
    return shown;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The stream edge cases as data ----------------------------------------------------------------------

enum class Kind {
    Memory,   // a writable memory stream over the content (and 64 spare bytes when writing)
    File,     // a file stream on $/A/B/scene holding the content
    NoFile,   // a file stream on $/A/B/scene, which does not exist
    Counting, // a counting stream
};

enum class Op {
    Byte,        // one byte: the byte, or "none"; "!" when the end flag is set
    Long,        // ReadLong
    Double,      // ReadDouble
    Line,        // ReadLine with LF: text/answer/last count
    UpTo,        // ReadUpTo with the argument's first byte: text/answer/last count
    Quoted,      // ReadQuotedString
    Rest,        // everything left, in brackets
    Write,       // the argument's bytes
    WriteDouble, // the argument as a double
    WriteLong,   // the argument as an integer
    Written,     // what a memory stream holds before its position
    Seek,        // to the argument's position from the start
    Unread,      // the argument's first byte
    Close,       // closes a file stream (its destructor)
    FileBytes,   // the file's bytes
    Length,      // the counting stream's length, or the file stream's file length
    Position,    // GetPosition
    WritePath,   // WritePathName of the argument ($ = the folder)
    ReadPath,    // ReadPathName
};

struct Step {
    Op op;
    std::string arg = {};
};

struct Case {
    const char* name;
    Kind kind;
    std::string content;
    std::vector<Step> steps;
    std::string expected; // "open:..." then one word per step that answers something
    uint32_t mode = kStreamReadable;
    int32_t bufferSize = 16;
};

// Runs the steps of a case and answers the transcript.
class CaseRunner {
public:
    CaseRunner(const Case& c, const std::string& folder) : fCase(c), fFolder(folder) {}

    std::string Run() {
        Open();
        for (const Step& step : fCase.steps) {
            std::string word;
            auto raised = CatchRaisedFailure([&] { word = Perform(step); });
            if (raised) word = std::string("F") + std::to_string(raised->Number());
            if (!word.empty()) fTranscript += std::string(" ") + word;
        }
        return fTranscript;
    }

private:
    std::string ScenePath() const { return fFolder + "/A/B/scene"; }

    void Open() {
        std::filesystem::create_directories(fFolder + "/A/B");
        std::string result = "ok";
        switch (fCase.kind) {
        case Kind::Memory:
            fMemory = fCase.content + std::string(64, '\0');
            fStream = std::make_unique<TMemoryStream>(
                fMemory.data(),
                static_cast<int32_t>(fCase.mode & kStreamWritable ? fMemory.size() : fCase.content.size()),
                fCase.mode);
            break;
        case Kind::File:
            PutFile(ScenePath(), fCase.content);
            [[fallthrough]];
        case Kind::NoFile: {
            bool created = false;
            auto raised = CatchRaisedFailure([&] {
                fStream = std::make_unique<TFileStream>(ScenePath().c_str(), fCase.mode, fCase.bufferSize,
                                                        &created);
            });
            if (raised)
                result = std::string("F") + std::to_string(raised->Number());
            else if (created)
                result = "created";
            break;
        }
        case Kind::Counting:
            fStream = std::make_unique<TCountingStream>();
            break;
        }
        fTranscript = std::string("open:") + result;
    }

    std::string Perform(const Step& step) {
        char text[1024] = {};
        if (!fStream && step.op != Op::FileBytes) return "closed";
        switch (step.op) {
        case Op::Byte: {
            char c;
            const int32_t count = fStream->Read(&c, 1);
            return (count == 1 ? std::string(1, c) : std::string("none")) + (fStream->IsAtEnd() ? "!" : "");
        }
        case Op::Long: {
            int32_t value = 0;
            fStream->ReadLong(value);
            return std::to_string(value);
        }
        case Op::Double: {
            double value = 0;
            fStream->ReadDouble(value);
            std::ostringstream out;
            out << value;
            return out.str();
        }
        case Op::Line: {
            const char last = fStream->ReadLine(text, 100, '\n');
            return Shown(text) + "/" + Shown(std::string(1, last)) + "/" +
                   std::to_string(fStream->GetLastCount());
        }
        case Op::UpTo: {
            const char last = fStream->ReadUpTo(text, 100, step.arg[0]);
            return Shown(text) + "/" + Shown(std::string(1, last)) + "/" +
                   std::to_string(fStream->GetLastCount());
        }
        case Op::Quoted:
            fStream->ReadQuotedString(text);
            return std::string("<") + text + ">";
        case Op::Rest: {
            std::string rest;
            char c;
            while (fStream->Read(&c, 1) == 1) rest += c;
            return std::string("[") + Shown(rest) + "]";
        }
        case Op::Write:
            fStream->Write(step.arg.data(), static_cast<int32_t>(step.arg.size()));
            return "";
        case Op::WriteDouble:
            fStream->WriteDouble(std::strtod(step.arg.c_str(), nullptr));
            return "";
        case Op::WriteLong:
            fStream->WriteLong(static_cast<int32_t>(std::strtoll(step.arg.c_str(), nullptr, 10)));
            return "";
        case Op::Written: {
            auto& memory = static_cast<TMemoryStream&>(*fStream);
            return std::string("{") + std::string(fMemory.data(), static_cast<size_t>(memory.Offset())) + "}";
        }
        case Op::Seek:
            fStream->Seek(std::stoi(step.arg), SeekMode::FromStart);
            return "";
        case Op::Unread:
            fStream->Unread(step.arg[0]);
            return "";
        case Op::Close:
            fStream.reset();
            return "";
        case Op::FileBytes:
            return std::string("(") + Shown(FileContent(ScenePath())) + ")";
        case Op::Length:
            if (fCase.kind == Kind::Counting)
                return std::string("len=") +
                       std::to_string(static_cast<TCountingStream&>(*fStream).GetLength());
            return std::string("len=") + std::to_string(static_cast<TFileStream&>(*fStream).GetFileLength());
        case Op::Position:
            return std::string("pos=") + std::to_string(fStream->GetPosition());
        case Op::WritePath:
            fStream->WritePathName(Replace(step.arg, "$", fFolder).c_str());
            return "";
        case Op::ReadPath:
            fStream->ReadPathName(text);
            return Replace(text, fFolder, "$");
        }
        return "?";
    }

    const Case& fCase;
    std::string fFolder;
    std::string fMemory;
    std::unique_ptr<TStream> fStream;
    std::string fTranscript;
};

TEST(TStream, EdgeCasesOfTheStreamFamily) {
    const std::string hundred(100, 'x');
    const uint32_t rw = kStreamReadable | kStreamWritable;
    const Case kCases[] = {
        // Ends of memory streams.
        {"bytes up to the end",
         Kind::Memory,
         "abc",
         {{Op::Byte}, {Op::Byte}, {Op::Byte}, {Op::Byte}},
         "open:ok a b c none!"},
        {"unread at the start", Kind::Memory, "abc", {{Op::Unread, "a"}, {Op::Byte}}, "open:ok F17002 a"},
        {"seek past the end",
         Kind::Memory,
         "abc",
         {{Op::Seek, "4"}, {Op::Seek, "3"}, {Op::Byte}},
         "open:ok F17002 none!"},

        // Numbers read.
        {"long leaves what follows", Kind::Memory, "-12x", {{Op::Long}, {Op::Rest}}, "open:ok -12 [x]"},
        {"long consumes one blank", Kind::Memory, " +7  y", {{Op::Long}, {Op::Rest}}, "open:ok 7 [ y]"},
        {"long without digits", Kind::Memory, "x", {{Op::Long}, {Op::Rest}}, "open:ok F17001 []"},
        {"long at the end", Kind::Memory, "   ", {{Op::Long}}, "open:ok F17001"},
        {"long at the top of its range", Kind::Memory, "2147483647 -2147483648",
         {{Op::Long}, {Op::Long}}, "open:ok 2147483647 -2147483648"},
        {"long past its range does not wrap", Kind::Memory, "10000000000 2147483648 -2147483649 x",
         {{Op::Long}, {Op::Long}, {Op::Long}, {Op::Rest}}, "open:ok F17001 F17001 F17001 [x]"},
        {"double integer part past 32 bits", Kind::Memory, "10000000000.5", {{Op::Double}},
         "open:ok 1e+10"},
        {"double exponent past 32 bits", Kind::Memory, "1e4294967297", {{Op::Double}}, "open:ok 0"},
        {"double with exponent", Kind::Memory, "1.5e2", {{Op::Double}}, "open:ok 150"},
        {"double exponent out of range", Kind::Memory, "2e5", {{Op::Double}}, "open:ok 0"},
        {"double small exponent", Kind::Memory, "-25e-2 ", {{Op::Double}}, "open:ok -0.25"},
        {"double drops a ratio slash", Kind::Memory, "3/4", {{Op::Double}, {Op::Rest}}, "open:ok 3 [4]"},
        {"double from the point", Kind::Memory, ".5;", {{Op::Double}, {Op::Rest}}, "open:ok 0.5 [;]"},
        {"double exponent without digits", Kind::Memory, "1e+x", {{Op::Double}}, "open:ok F17001"},

        // Numbers written.
        {"double negative fraction",
         Kind::Memory,
         "",
         {{Op::WriteDouble, "-0.125"}, {Op::Written}},
         "open:ok {-0.125}",
         rw},
        {"double too large",
         Kind::Memory,
         "",
         {{Op::WriteDouble, "3e9"}, {Op::Written}},
         "open:ok {2147483647}",
         rw},
        {"doubles",
         Kind::Memory,
         "",
         {{Op::WriteDouble, "0.5"},
          {Op::Write, " "},
          {Op::WriteDouble, "2.25"},
          {Op::Write, " "},
          {Op::WriteDouble, "0.3333333333333333"},
          {Op::Write, " "},
          {Op::WriteDouble, "7"},
          {Op::Written}},
         "open:ok {0.5 2.25 0.33333333 7}",
         rw},
        {"longs",
         Kind::Memory,
         "",
         {{Op::WriteLong, "-2147483648"}, {Op::Write, " "}, {Op::WriteLong, "0"}, {Op::Written}},
         "open:ok {-2147483648 0}",
         rw},

        // Line ends.
        {"CR LF is one line end",
         Kind::Memory,
         "ab\r\ncd",
         {{Op::Line}, {Op::Rest}},
         "open:ok ab/\\n/4 [cd]"},
        {"LF CR is one line end",
         Kind::Memory,
         "ab\n\rcd",
         {{Op::Line}, {Op::Rest}},
         "open:ok ab/\\n/4 [cd]"},
        {"CR CR are two", Kind::Memory, "ab\r\rcd", {{Op::Line}, {Op::Rest}}, "open:ok ab/\\n/3 [\\rcd]"},
        {"LF LF are two",
         Kind::Memory,
         "ab\n\ncd",
         {{Op::Line}, {Op::Line}, {Op::Line}},
         "open:ok ab/\\n/3 /\\n/1 cd/\\0/2"},
        {"up to a delimiter", Kind::Memory, "ab,cd", {{Op::UpTo, ","}, {Op::Rest}}, "open:ok ab/,/2 [,cd]"},

        // Quoted strings.
        {"escaped quote inside",
         Kind::Memory,
         "\"a\\\"b\" c",
         {{Op::Quoted}, {Op::Rest}},
         "open:ok <a\"b> [ c]"},
        {"unterminated", Kind::Memory, "  \"abc", {{Op::Quoted}, {Op::Byte}}, "open:ok <abc> none!"},
        {"word with escaped blank", Kind::Memory, "a\\ b c", {{Op::Quoted}, {Op::Rest}}, "open:ok <a b> [c]"},

        // Counting.
        {"counting keeps the largest position",
         Kind::Counting,
         "",
         {{Op::Write, hundred}, {Op::Seek, "10"}, {Op::Write, "12345"}, {Op::Length}, {Op::Position}},
         "open:ok len=100 pos=15"},
        {"counting cannot read", Kind::Counting, "", {{Op::Byte}}, "open:ok F17004"},

        // Opening files.
        {"missing file for writing is created",
         Kind::NoFile,
         "",
         {{Op::Length}},
         "open:created len=0",
         kStreamWritable},
        {"missing file with 0x20", Kind::NoFile, "", {}, "open:F-43", kStreamWritable | kStreamDontCreate},
        {"missing file for reading", Kind::NoFile, "", {}, "open:F-43", kStreamReadable},
        {"writer alone empties the file",
         Kind::File,
         "old",
         {{Op::Length}, {Op::Close}, {Op::FileBytes}},
         "open:ok len=0 ()",
         kStreamWritable},

        // Rewriting inside a file: unbuffered, a buffer smaller than the file, a larger one.
        {"rewrite one byte, unbuffered",
         Kind::NoFile,
         "",
         {{Op::Write, "0123456789"}, {Op::Seek, "2"}, {Op::Write, "X"}, {Op::Close}, {Op::FileBytes}},
         "open:created (01X3456789)",
         kStreamWritable,
         0},
        {"rewrite one byte, buffer 4",
         Kind::NoFile,
         "",
         {{Op::Write, "0123456789"}, {Op::Seek, "2"}, {Op::Write, "X"}, {Op::Close}, {Op::FileBytes}},
         "open:created (01X3456789)",
         kStreamWritable,
         4},
        {"rewrite one byte, buffer 64",
         Kind::NoFile,
         "",
         {{Op::Write, "0123456789"}, {Op::Seek, "2"}, {Op::Write, "X"}, {Op::Close}, {Op::FileBytes}},
         "open:created (01X3456789)",
         kStreamWritable,
         64},

        // Buffered reading.
        {"reads across buffers",
         Kind::File,
         "abcdefghij",
         {{Op::Byte}, {Op::Rest}, {Op::Byte}},
         "open:ok a [bcdefghij] none!",
         kStreamReadable,
         3},
        {"line across buffers",
         Kind::File,
         "abcd\r\nefg",
         {{Op::Line}, {Op::Line}},
         "open:ok abcd/\\n/6 efg/\\0/3",
         kStreamReadable,
         4},
        {"unread across the buffer start",
         Kind::File,
         "abcdefgh",
         {{Op::Byte}, {Op::Byte}, {Op::Byte}, {Op::Byte}, {Op::Unread, "d"}, {Op::Unread, "c"}, {Op::Rest}},
         "open:ok a b c d [cdefgh]",
         kStreamReadable,
         3},
        {"unread at the file start",
         Kind::File,
         "ab",
         {{Op::Unread, "x"}, {Op::Rest}},
         "open:ok F17002 [ab]",
         kStreamReadable,
         3},
        {"seek back after the end",
         Kind::File,
         "abcdef",
         {{Op::Rest}, {Op::Seek, "1"}, {Op::Byte}, {Op::Seek, "5"}, {Op::Rest}},
         "open:ok [abcdef] b [f]",
         kStreamReadable,
         2},

        // Relative paths beside the scene file $/A/B/scene.
        {"paths written beside the scene",
         Kind::NoFile,
         "",
         {{Op::WritePath, "$/A/C/tex.bmp"},
          {Op::WritePath, "$/A/B/tex.bmp"},
          {Op::WritePath, "$/A/B/maps/tex.bmp"},
          {Op::WritePath, "http://user:secret@host/x.bmp"},
          {Op::Close},
          {Op::FileBytes}},
         "open:created (\"::C:tex.bmp\"\":tex.bmp\"\":maps:tex.bmp\"\"http://host/x.bmp\")",
         kStreamWritable},
        {"paths read beside the scene",
         Kind::File,
         "\"::C:tex.bmp\" \":tex.bmp\" \":maps:tex.bmp\" \"::C\\\\tex.bmp\" \"C:\\\\tex\\\\wood.tga\"",
         {{Op::ReadPath}, {Op::ReadPath}, {Op::ReadPath}, {Op::ReadPath}, {Op::ReadPath}},
         "open:ok $/A/C/tex.bmp $/A/B/tex.bmp $/A/B/maps/tex.bmp $/A/C/tex.bmp /tex/wood.tga"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder("tstream");
        ASSERT_FALSE(folder.Path().empty());
        const std::string transcript = CaseRunner(c, folder.Path()).Run();
        EXPECT_EQ(transcript, c.expected);
    }
}

// Focused behaviour ----------------------------------------------------------------------------------

// A stream that reports its destruction.
class ProbeStream : public TMemoryStream {
public:
    explicit ProbeStream(bool* destroyed)
        : TMemoryStream(nullptr, 0, kStreamReadable), fDestroyed(destroyed) {}
    ~ProbeStream() override { *fDestroyed = true; }

private:
    bool* fDestroyed;
};

TEST(TStream, ComFaceAnswersItsInterfacesAndReleaseToZeroDeletes) {
    bool destroyed = false;
    auto* stream = new ProbeStream(&destroyed);
    void* object = nullptr;
    EXPECT_EQ(stream->QueryInterface(IID_TStream, &object), S_OK);
    EXPECT_EQ(object, static_cast<IUnknown*>(stream));
    EXPECT_EQ(stream->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(stream->GetRefCount(), 2u);
    const IID other = {0x5C9601AF, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
    EXPECT_EQ(stream->QueryInterface(other, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(stream->QueryInterface(IID_TStream, nullptr), E_POINTER);
    EXPECT_EQ(stream->AddRef(), 3u);
    EXPECT_EQ(stream->Release(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

// An outer object that counts what reaches it.
class CountingOuter : public IUnknown {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        ++queries;
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    int queries = 0;
    ULONG refs = 1;
};

TEST(TStream, OuterObjectTakesTheThreeCalls) {
    TMemoryStream stream(nullptr, 0, kStreamReadable);
    CountingOuter outer;
    stream.SetOuter(&outer);
    void* object = nullptr;
    EXPECT_EQ(stream.QueryInterface(IID_TStream, &object), S_OK);
    EXPECT_EQ(object, &outer);
    EXPECT_EQ(stream.AddRef(), 2u);
    EXPECT_EQ(stream.Release(), 1u);
    EXPECT_EQ(outer.queries, 1);
    EXPECT_EQ(stream.GetRefCount(), 0u);
}

TEST(TStream, FailureSetsTheErrorFlagAndTheNextOperationClearsIt) {
    char text[] = "abc";
    TMemoryStream stream(text, 3, kStreamReadable);
    EXPECT_FAILURE(stream.Seek(9, SeekMode::FromStart), kStreamOutOfRange);
    EXPECT_TRUE(stream.HasError());
    EXPECT_EQ(stream.GetPosition(), 0);
    char c;
    EXPECT_EQ(stream.Read(&c, 1), 1);
    EXPECT_FALSE(stream.HasError());
}

TEST(TStream, GetLengthKeepsThePosition) {
    char text[] = "abcdef";
    TMemoryStream stream(text, 6, kStreamReadable);
    stream.Seek(2, SeekMode::FromStart);
    EXPECT_EQ(stream.GetLength(), 6);
    EXPECT_EQ(stream.GetPosition(), 2);
    stream.Seek(1, SeekMode::FromEnd);
    EXPECT_EQ(stream.GetPosition(), 5);
    stream.Seek(-2, SeekMode::FromCurrent);
    EXPECT_EQ(stream.GetPosition(), 3);
    stream.Seek(4, static_cast<SeekMode>(7));
    EXPECT_EQ(stream.GetPosition(), 3);
}

TEST(TStream, ReadDelimitedStopsAfterNBytesAndTerminates) {
    char text[] = "abcdef\n";
    TMemoryStream stream(text, 7, kStreamReadable);
    char buffer[5];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(stream.ReadDelimited(buffer, 4, '\n'), 'd');
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(stream.GetLastCount(), 4);
    EXPECT_EQ(stream.ReadDelimited(buffer, 0, '\n'), '\n' + 1);
    EXPECT_EQ(stream.GetPosition(), 4);
}

TEST(TStream, ReadWordPushesBackTheEndingBlankAndCutsAtTheBuffer) {
    char text[] = "  abcdefgh\tnext";
    TMemoryStream stream(text, 0, kStreamReadable);
    char word[4];
    stream.ReadWord(word, sizeof word);
    EXPECT_STREQ(word, "abc");
    char c;
    stream.Read(&c, 1);
    EXPECT_EQ(c, '\t');
    stream.ReadWord(word, sizeof word);
    EXPECT_STREQ(word, "nex");
    EXPECT_TRUE(stream.IsAtEnd());
}

TEST(TStream, QuotedStringRoundTripsBackslashesAndQuotes) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    stream.WriteQuotedString("a\\b\"c");
    stream.WriteCString(" ");
    WriteNewLine(stream);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stream.GetStart()), 12), "\"a\\\\b\\\"c\" \r\n");
    stream.Seek(0, SeekMode::FromStart);
    char text[TStream::kPathBufferSize];
    EXPECT_EQ(stream.ReadQuotedString(text), 5);
    EXPECT_STREQ(text, "a\\b\"c");
}

TEST(TStream, QuotedStringKeepsAtMost255BytesAndSkipsTheRest) {
    const std::string text = std::string("\"") + std::string(300, 'q') + "\" after";
    TMemoryStream stream(const_cast<char*>(text.c_str()), 0, kStreamReadable);
    char buffer[TStream::kPathBufferSize];
    EXPECT_EQ(stream.ReadQuotedString(buffer), 255);
    EXPECT_EQ(std::string(buffer), std::string(255, 'q'));
    stream.ReadQuotedString(buffer);
    EXPECT_STREQ(buffer, "after");
}

TEST(TStream, UserDataIsACopyOwnedByTheStream) {
    TCountingStream stream;
    char data[] = "payload";
    stream.SetUserData(data, 8);
    data[0] = 'X';
    ASSERT_NE(stream.GetUserData(), nullptr);
    EXPECT_STREQ(static_cast<char*>(stream.GetUserData()), "payload");
    stream.SetUserData(nullptr, 0);
    EXPECT_EQ(stream.GetUserData(), nullptr);
}

TEST(TStream, BaseStreamsHaveNoLocator) {
    TCountingStream stream;
    EXPECT_EQ(stream.NewLocator(), nullptr);
}

} // namespace

}  // namespace TStreamTestFile

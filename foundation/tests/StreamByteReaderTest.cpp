#include "foundation/detail/StreamByteReader.h"

#include "foundation/NumberText.h"
#include "foundation/TFileStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/ExpectFailure.h"

#include "foundation/tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace StreamByteReaderTestFile {

namespace {

using token_detail::TStreamByteReader;

// A memory stream of a derived class: the reader takes its bytes through Read and Unread, one
// at a time, so it shows what every fast path must match.
class PlainMemoryStream final : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
};

// Where a stream stands after an operation, as its callers see it.
struct Snapshot {
    std::string result; ///< what the operation answered, and the failure it raised
    int32_t position = 0;
    int32_t lastCount = 0;
    bool atEnd = false;
    bool error = false;
    bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    return out << "[" << s.result << "] position " << s.position << " last count " << s.lastCount
               << (s.atEnd ? " at end" : "") << (s.error ? " error" : "");
}

using Operation = std::function<std::string(TStream&)>;

// Runs the operations one after another; a snapshot after each, and the bytes left at the end.
std::vector<Snapshot> RunAll(TStream& stream, const std::vector<Operation>& operations) {
    std::vector<Snapshot> snapshots;
    for (const Operation& operation : operations) {
        Snapshot s;
        auto raised = CatchRaisedFailure([&] { s.result = operation(stream); });
        if (raised) s.result += " failure " + std::to_string(raised->Number());
        s.position = stream.GetPosition();
        s.lastCount = stream.GetLastCount();
        s.atEnd = stream.IsAtEnd();
        s.error = stream.HasError();
        snapshots.push_back(s);
    }
    Snapshot rest;
    char c;
    while (stream.Read(&c, 1) == 1) rest.result += c;
    snapshots.push_back(rest);
    return snapshots;
}

std::string Token(TStream& stream) {
    char buffer[256];
    return std::to_string(ReadNextToken(stream, buffer, TokenKeep::No)) + " " + buffer;
}

std::string Skip(TStream& stream) {
    SkipTokenValue(stream);
    return "";
}

std::string Float(TStream& stream) {
    return std::to_string(ReadFloatValue(stream));
}

std::string Copy(TStream& stream) {
    TMemoryStream out(TMemoryStream::Growing::Yes, 0);
    CopyTokenBlock(stream, out, true);
    return std::string(reinterpret_cast<const char*>(out.GetStart()), static_cast<size_t>(out.Offset()));
}

std::string Int(TStream& stream) {
    return std::to_string(ReadIntToken(stream));
}

std::string BinaryLength(TStream& stream) {
    return std::to_string(ReadBinaryBlockLength(stream));
}

std::string RawBytes(TStream& stream) {
    uint8_t bytes[3] = {};
    ReadBytes(stream, 3, bytes, ByteForm::Raw);
    return std::string(bytes, bytes + 3);
}

std::string BinaryEnd(TStream& stream) {
    SkipToBinaryEnd(stream);
    return "";
}

std::string HexData(TStream& stream) {
    uint8_t bytes[66] = {};
    ReadHexDataToken(stream, 66, bytes);
    return std::to_string(bytes[0]) + " " + std::to_string(bytes[64]) + " " + std::to_string(bytes[65]);
}

std::string HexWords(TStream& stream) {
    uint32_t words[3] = {};
    const int32_t count = ReadHexWords(stream, 3, words);
    return std::to_string(count) + " " + std::to_string(words[0]) + " " + std::to_string(words[1]);
}

std::string HexDigit(TStream& stream) {
    return std::to_string(ReadHexDigit(stream));
}

struct Case {
    const char* name;
    std::string text;
    std::vector<Operation> operations;
};

std::vector<Case> Cases() {
    const std::string binary = std::string("$00000005\r}{$\0x$", 16);
    return {
        {"words, strings, comments",
         "key{a 1} \"q\\\"}\" # c }\r\nw\"s\"x",
         {Token, Token, Token, Token, Token, Token, Token, Token, Token, Token}},
        {"skip a block, then a valueless key",
         "{ a { b } \"}\" " + binary + " # }\r\n c } } tail",
         {Skip, Skip, Token, Token}},
        {"reals and the bytes behind them",
         " 1.5,-0.25\r\n 3e2 7.5x 12",
         {Float, Token, Float, Float, Float, Token, Int}},
        {"copy a block", "a { b \"}\" } " + binary + " # note\r\n} after", {Copy, Token, Token}},
        {"end of stream inside tokens", "word \"open", {Token, Token, Token}},
        {"end of stream inside a skipped block", "{ a { b ", {Skip, Token}},
        {"a real at the very end", "  \r\n0.125", {Float, Float}},
        {"tokens after a number that is none", "x1 word 2", {Int, Token, Token, Int}},
        {"binary and hex data",
         "raw $00000003\rabc$\r\n data " + std::string(128, 'A') +
             "\r\n MORE 0F1E\r\n 0000000A\r\n0000000B $ B\r\nZ",
         {Token, BinaryLength, RawBytes, BinaryEnd, Token, HexData, HexWords, BinaryEnd, HexDigit, HexDigit,
          Token}},
        {"a hex line cut short", "data 0A\r\n MORE 0F", {Token, HexData, Token}},
        {"a binary length past the end", "x $7FFFFFF0\rab$ y", {Token, Token, Token}},
    };
}

// A file stream of a derived class: read one byte at a time through Read and Unread.
class PlainFileStream final : public TFileStream {
public:
    using TFileStream::TFileStream;
};

// One kind of stream over a text, twice: as the reader reads it in place, and as a derived
// class that it reads through `Read` and `Unread` only.
struct StreamPair {
    std::string name;
    std::unique_ptr<std::string> text; // read in place by the memory streams
    std::unique_ptr<TStream> fast;
    std::unique_ptr<TStream> plain;
};

// Memory streams, file streams buffered in sizes that cut the tokens anywhere, and an unbuffered
// file stream.
std::vector<StreamPair> Streams(const std::string& text, const TempFolder& folder) {
    std::vector<StreamPair> streams;
    {
        StreamPair memory{"memory", std::make_unique<std::string>(text + text), nullptr, nullptr};
        char* data = memory.text->data();
        const auto length = static_cast<int32_t>(text.size());
        memory.fast = std::make_unique<TMemoryStream>(data, length, kStreamReadable);
        memory.plain = std::make_unique<PlainMemoryStream>(data + length, length, kStreamReadable);
        streams.push_back(std::move(memory));
    }
    for (int32_t bufferSize : {0, 1, 2, 3, 5, 8, 16384}) {
        const std::string path = folder.File(("buffer" + std::to_string(bufferSize)).c_str());
        std::ofstream(path, std::ios::binary) << text;
        streams.push_back({"file, buffer " + std::to_string(bufferSize), nullptr,
                           std::make_unique<TFileStream>(path.c_str(), kStreamReadable, bufferSize),
                           std::make_unique<PlainFileStream>(path.c_str(), kStreamReadable, bufferSize)});
    }
    return streams;
}

TEST(StreamByteReader, TokenReadersLeaveEveryStreamAsOneByteReadsWould) {
    TempFolder folder("bytereader");
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (StreamPair& pair : Streams(c.text, folder)) {
            SCOPED_TRACE(pair.name);
            ResetTokenFormat(true);
            const std::vector<Snapshot> expected = RunAll(*pair.plain, c.operations);
            EXPECT_EQ(RunAll(*pair.fast, c.operations), expected);
        }
    }
}

// The reader's own moves, logged as it goes: bytes given back inside and across the window,
// another byte given back (which a buffered stream stores), the stream handed over between
// bytes, and the end.
std::string Moves(TStream& stream) {
    std::string log;
    {
        TStreamByteReader in(stream);
        uint8_t c = 0;
        auto get = [&] {
            const bool got = in.Get(c);
            log += got ? std::string(1, static_cast<char>(c)) : std::string("<end>");
        };
        get();
        get();
        in.PushBack(c);
        get();
        get();
        in.PushBack('X');
        log += " at " + std::to_string(in.Stream().GetPosition()) + " ";
        get();
        char two[2];
        const int32_t count = in.Stream().Read(two, 2);
        log.append(two, static_cast<size_t>(count));
        get();
        log += " last " + std::to_string(in.Stream().GetLastCount()) + " ";
        get();
        get();
        get();
        log += in.Stream().IsAtEnd() ? " at end" : " not at end";
    }
    log += " position " + std::to_string(stream.GetPosition()) + " last " +
           std::to_string(stream.GetLastCount());
    return log;
}

TEST(StreamByteReader, PushBackAndHandOverKeepThePosition) {
    TempFolder folder("bytereader");
    for (StreamPair& pair : Streams("abcdefgh", folder)) {
        SCOPED_TRACE(pair.name);
        const std::string expected = Moves(*pair.plain);
        EXPECT_EQ(Moves(*pair.fast), expected);
    }
    // What the moves read: "b" twice, and the "X" a memory stream keeps in place of the "c".
    auto streams = Streams("abcdefgh", folder);
    EXPECT_EQ(Moves(*streams[0].fast), "abbc at 2 Xdef last 1 gh<end> at end position 8 last 0");
}

} // namespace

} // namespace StreamByteReaderTestFile

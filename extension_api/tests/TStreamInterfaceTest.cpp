/*
 * Pins down what callers of the token stream and file stream interfaces see: the exact text
 * written, the values read back, the status numbers, the raised failures and the reference counts.
 * Writer cases lend an interface to a stream and compare the text that lands in it; reader cases
 * go through `TokenReader`, which lends one over a given text. A lent interface shares a stream
 * that belongs to someone else, so it is released while that stream is still alive. File stream
 * cases make the interface directly and open real files in a temporary folder. Some tests call
 * through the C client or the host stream's table, so they also depend on the layout those callers
 * declare.
 */
#include "extension_api/TStreamInterface.h"

#include "extension_api/tests/CClient.h"
#include "foundation/TFileStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace TStreamInterfaceTestFile {

namespace {

/// What `write` writes through a token stream interface lent to a fresh memory stream.
std::string WrittenThrough(const std::function<void(ITokenStream&)>& write) {
    // The interface is released inside the callback, while the stream still exists; holding it
    // longer would leave it pointing at a stream that is gone.
    return Written([&](TStream& stream) {
        ITokenStream* lent = LendTokenStream(stream);
        write(*lent);
        lent->Release();
    });
}

TEST(TokenStreamInterface, WritersPutOneValueOnALine) {
    struct Case {
        const char* name;
        std::function<void(ITokenStream&)> write;
        std::string expected;
    };
    // Counts of 0 and -2 still write the first value, "5", so even an empty list needs one
    // readable element behind the pointer.
    const int32_t values[] = {5, 6, 7};
    // Longer than the 255 characters a string keeps: the 300 are cut to 255, and with both quotes
    // 257 characters are written. Strings, unlike the numbers, end without a line break.
    const std::string longText(300, 'x');
    const Case cases[] = {
        {"key and integer",
         [](ITokenStream& s) {
             // A key is a four-character code. Its trailing spaces are padding and are dropped,
             // then one space separates it from the value: 'ma  ' and 7 give "ma 7".
             s.WriteKey('ma  ');
             s.WriteLong(7);
         },
         "ma 7\r\n"},
        {"a zero byte in a key",
         [](ITokenStream& s) {
             // A zero byte inside the code is written as an apostrophe, so it neither ends the key
             // early nor puts a NUL in the text.
             s.WriteKey('a\0b ');
             s.WriteLong(-3);
         },
         "a'b -3\r\n"},
        {"real", [](ITokenStream& s) { s.WriteFloat(0.25f); }, "0.25\r\n"},
        {"pair", [](ITokenStream& s) { s.WriteFloat2(1.5f, -2); }, "1.5,-2\r\n"},
        {"triple", [](ITokenStream& s) { s.WriteFloat3(1, 2, 3); }, "1,2,3\r\n"},
        {"list", [&](ITokenStream& s) { s.WriteLongs(3, values); }, "5,6,7\r\n"},
        {"list of 0", [&](ITokenStream& s) { s.WriteLongs(0, values); }, "5\r\n"},
        {"list of -2", [&](ITokenStream& s) { s.WriteLongs(-2, values); }, "5\r\n"},
        {"quoted string", [](ITokenStream& s) { s.WriteString("a\"b\\c"); }, "\"a\\\"b\\\\c\""},
        {"string cut at 255", [&](ITokenStream& s) { s.WriteString(longText.c_str()); },
         "\"" + std::string(255, 'x') + "\""},
        {"block",
         [](ITokenStream& s) {
             // The key inside the block is indented by one space. `WriteIndent` followed by
             // `EndBlock` puts two spaces before the closing brace, so leaving out the indent call
             // would change the expected text.
             s.BeginBlock('blok');
             s.WriteKey('x   ');
             s.WriteLong(1);
             s.WriteIndent();
             s.EndBlock();
         },
         "blok {\r\n x 1\r\n  }\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, WrittenThrough(c.write)) << c.name;
}

TEST(TokenStreamInterface, WriteKeyThenWriteLongFromACClient) {
    const std::string text = Written([](TStream& stream) {
        ITokenStream* lent = LendTokenStream(stream);
        // The same key and value as the first case above, but called from C, so a difference in
        // slot order or calling convention between the two declarations shows up here.
        EXPECT_EQ(0, CClientWriteKeyAndLong(lent, 'ma  ', 7));
        lent->Release();
    });
    EXPECT_EQ("ma 7\r\n", text);
    // Pins the number of operations the C client reports; a change in the interface has to be
    // matched there and here.
    EXPECT_EQ(26, CClientTokenStreamOperations());
}

/// A token stream interface lent to a reader of `text`.
class TokenReader {
public:
    // `fReader` is built first because it is declared first; the interface is then lent over the
    // stream it holds.
    explicit TokenReader(std::string text) : fReader(std::move(text)), fStream(LendTokenStream(*fReader)) {}
    // The destructor body runs before the members are destroyed, so the interface lets go of the
    // stream while `fReader` still owns it.
    ~TokenReader() { fStream->Release(); }
    // Lets tests write `reader->ReadLong(...)` for the interface, while `reader.Rest()` with a dot
    // stays with this wrapper.
    ITokenStream* operator->() { return fStream; }
    std::string Rest() { return fReader.Rest(); }

private:
    // Must stay declared above `fStream`, whose initialiser dereferences it.
    Reader fReader;
    // Holds the one reference taken by lending, given back in the destructor.
    ITokenStream* fStream;
};

// A missing comma answers 1 but keeps the members already read. Spaces around a comma are accepted
// here, unlike in the integer lists below.
TEST(TokenStreamInterface, PairsTriplesAndListsNeedTheirCommas) {
    struct Case {
        const char* text;
        int members;
        int32_t result;
        float expected[3];
    };
    // An expected -1 means the member was not written. "1,2;3" stores 1 and 2, stops at the
    // semicolon, answers 1 and leaves the third at -1.
    const Case cases[] = {
        {"1.5,2", 2, 0, {1.5f, 2, -1}},
        {"1.5 , 2", 2, 0, {1.5f, 2, -1}},
        {"1.5;2", 2, 1, {1.5f, -1, -1}},
        {"1.5", 2, 1, {1.5f, -1, -1}},
        {"1,2,3", 3, 0, {1, 2, 3}},
        {"1,2;3", 3, 1, {1, 2, -1}},
        {"-0.5 ,0.25, 8", 3, 0, {-0.5f, 0.25f, 8}},
    };
    for (const Case& c : cases) {
        TokenReader reader(c.text);
        // -1 is a value no text here contains, so a member left alone can be told from one that
        // was read.
        float read[3] = {-1, -1, -1};
        const int32_t result = c.members == 2 ? reader->ReadFloat2(&read[0], &read[1])
                                              : reader->ReadFloat3(&read[0], &read[1], &read[2]);
        EXPECT_EQ(c.result, result) << c.text;
        // Exact comparison of floats works because the fractions used, such as 0.25 and 1.5, have
        // exact binary forms.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.expected[i], read[i]) << c.text << " member " << i;
    }
}

// The separator is the very next character after a number, so "4 5" fails at the space. A count of
// 0 still reads one value, as writing does: "9" with count 0 stores 9 and answers 0.
TEST(TokenStreamInterface, ListsReadEachSeparatorDirectly) {
    struct Case {
        const char* text;
        int32_t count;
        int32_t result;
        int32_t expected[3];
    };
    const Case cases[] = {
        {"4,5,6", 3, 0, {4, 5, 6}}, {"4;5", 2, 1, {4, -1, -1}}, {"9", 0, 0, {9, -1, -1}},
        {"9,8", 1, 0, {9, -1, -1}}, {"4 5", 2, 1, {4, -1, -1}},
    };
    for (const Case& c : cases) {
        TokenReader reader(c.text);
        int32_t read[3] = {-1, -1, -1};
        EXPECT_EQ(c.result, reader->ReadLongs(c.count, read)) << c.text;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.expected[i], read[i]) << c.text << " value " << i;
    }
}

TEST(TokenStreamInterface, TokensStringsAndCodes) {
    // All reads below share one position in this text, so their order has to follow the text.
    TokenReader reader("ma \"hello world\" { 12 0.5 } tail");
    uint32_t code = 0;
    EXPECT_EQ(0, reader->ReadOSType(&code));
    // The two-letter token is padded with spaces to a full four-character code.
    EXPECT_EQ(uint32_t('ma  '), code);
    // `ReadString` and `ReadToken` take no buffer size, so the caller has to supply enough room.
    char text[256] = {};
    EXPECT_EQ(0, reader->ReadString(text));
    EXPECT_STREQ("hello world", text);
    EXPECT_EQ(0, reader->ReadOpenBrace());
    int32_t integer = 0;
    float real = 0;
    EXPECT_EQ(0, reader->ReadLong(&integer));
    EXPECT_EQ(0, reader->ReadFloat(&real));
    EXPECT_EQ(12, integer);
    EXPECT_EQ(0.5f, real);
    // Reading the brace as an ordinary token and then asking `IsCloseBrace` lets a caller loop
    // until a block ends; `ReadCloseBrace` would raise on any other token.
    EXPECT_EQ(0, reader->ReadToken(text));
    EXPECT_EQ(1, reader->IsCloseBrace(text));
    EXPECT_EQ(0, reader->ReadToken(text));
    EXPECT_STREQ("tail", text);
    EXPECT_EQ(0, reader->TextToOSType("ab", &code));
    EXPECT_EQ(uint32_t('ab  '), code);
    EXPECT_EQ(0, reader->IsCloseBrace("{"));
    // Null counts as "not a closing brace" and answers 0, not the 1 that null arguments give
    // elsewhere, since 1 here means yes.
    EXPECT_EQ(0, reader->IsCloseBrace(nullptr));
}

TEST(TokenStreamInterface, SkipValuePassesAWholeBlock) {
    TokenReader reader("{ a 1 b { c 2 } } 7");
    // Skipping has to count nested braces. If it stopped at the first "}", which closes only the
    // inner block, the next read would meet the outer "}" instead of 7.
    EXPECT_EQ(0, reader->SkipValue());
    int32_t value = 0;
    EXPECT_EQ(0, reader->ReadLong(&value));
    EXPECT_EQ(7, value);
}

// Unlike a missing comma, which answers 1, a wrong brace or a text that is no number raises a
// failure, so these calls do not return normally.
TEST(TokenStreamInterface, FormatErrorsRaiseTheHostsFailures) {
    struct Case {
        const char* text;
        std::function<void(ITokenStream*)> read;
        int16_t failure;
    };
    const Case cases[] = {
        {"x ", [](ITokenStream* s) { s->ReadOpenBrace(); }, -36},
        {"{ ", [](ITokenStream* s) { s->ReadCloseBrace(); }, -36},
        {"abc",
         [](ITokenStream* s) {
             // Left uninitialised because the read raises before a value could be used.
             int32_t value;
             s->ReadLong(&value);
         },
         17001},
    };
    for (const Case& c : cases) {
        TokenReader reader(c.text);
        // The operator is called by name to get the plain interface pointer that the case's
        // function takes.
        EXPECT_FAILURE(c.read(reader.operator->()), c.failure);
    }
}

// Null arguments are refused before the stream is touched, so the "1" is still unread afterwards.
TEST(TokenStreamInterface, NullResultsAndAMissingStreamAnswerOne) {
    TokenReader reader("1");
    EXPECT_EQ(1, reader->ReadLong(nullptr));
    EXPECT_EQ(1, reader->ReadFloat(nullptr));
    EXPECT_EQ(1, reader->ReadOSType(nullptr));
    EXPECT_EQ(1, reader->ReadString(nullptr));
    EXPECT_EQ(1, reader->ReadToken(nullptr));
    EXPECT_EQ(1, reader->TextToOSType(nullptr, nullptr));
    EXPECT_EQ(1, reader->WriteString(nullptr));
    EXPECT_EQ("1", reader.Rest()) << "nothing was read";

    auto* empty = new TStreamInterface(nullptr, false);
    // A directly made `TStreamInterface` starts at a count of zero, so this takes the first
    // reference and the last `Release` below can answer 0.
    empty->AddRef();
    int32_t value = 0;
    char text[256] = {};
    const std::function<int32_t()> operations[] = {
        [&] { return empty->ReadOpenBrace(); },    [&] { return empty->ReadLong(&value); },
        [&] { return empty->ReadToken(text); },    [&] { return empty->SkipValue(); },
        [&] { return empty->BeginBlock('blok'); }, [&] { return empty->WriteLong(1); },
        [&] { return empty->WriteKey('ma  '); },   [&] { return empty->WriteIndent(); },
    };
    for (const auto& operation : operations) EXPECT_EQ(1, operation());
    EXPECT_EQ(1, empty->IsCloseBrace("}")) << "needs no stream";
    // A non-null start value shows that a refused query clears the caller's pointer as well as
    // returning an error.
    void* host = reinterpret_cast<void*>(1);
    // With no stream inside there is nothing to answer for the host stream, whereas an interface
    // with a stream answers it.
    EXPECT_EQ(E_NOINTERFACE, empty->QueryInterface(IID_HostStream, &host));
    EXPECT_EQ(nullptr, host);
    EXPECT_EQ(0u, empty->Release());
}

// The stream and the interface behave as one COM object: either can be asked for, and both count
// on the interface.
TEST(TokenStreamInterface, TheHostStreamInsideCountsOnTheInterface) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    ITokenStream* lent = LendTokenStream(stream);
    struct Case {
        const IID& iid;
        HRESULT result;
        void* expected;
    };
    // An identifier that matches none of the known ones. The cases hold it by reference, so it
    // must be declared before them and outlive them.
    const IID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const Case cases[] = {
        {IID_IUnknown, S_OK, static_cast<IUnknown*>(lent)},
        {IID_ITokenStream, S_OK, static_cast<IUnknown*>(lent)},
        {IID_HostStream, S_OK, static_cast<TStream*>(&stream)},
        {IID_NativeObject, E_NOINTERFACE, nullptr},
        {other, E_NOINTERFACE, nullptr},
    };
    for (const Case& c : cases) {
        void* answer = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.result, lent->QueryInterface(c.iid, &answer));
        EXPECT_EQ(c.expected, answer);
        // A refused query took no reference, so there is nothing to give back.
        if (c.result != S_OK) continue;
        // Lending gives 1, the query makes it 2 and this `AddRef` makes it 3.
        EXPECT_EQ(3u, lent->AddRef()) << "the answer took one reference on the interface";
        lent->Release();
        // For the host stream this call is made on the stream itself, yet it lowers the
        // interface's count back to 1.
        static_cast<IUnknown*>(answer)->Release();
    }
    EXPECT_EQ(0u, stream.GetRefCount()) << "the stream's own count is untouched";
    lent->Release();
}

TEST(TokenStreamInterface, ALentInterfaceGivesTheStreamBackToItsOwner) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    // The call names no stream, so the format is shared state; resetting it keeps an earlier test
    // from changing the exact text checked below.
    ResetTokenFormat(true);
    ITokenStream* lent = LendTokenStream(stream);
    EXPECT_EQ(static_cast<IUnknown*>(lent), stream.GetOuter());
    ITokenStream* again = LendTokenStream(stream);
    EXPECT_EQ(lent, again) << "the stream answers the interface it has";
    // Lending again added a reference to the same interface. Without this release, the one below
    // would answer 1 and the stream would stay attached.
    again->Release();
    lent->WriteKey('ab  ');
    lent->WriteLong(1);
    EXPECT_EQ(0u, lent->Release());

    EXPECT_EQ(nullptr, stream.GetOuter());
    stream.WriteCString("more");
    EXPECT_EQ(1u, stream.AddRef()) << "the stream counts on its own again";
    // The stream's bytes carry no terminator, so the offset gives the length: 6 for "ab 1" with
    // its line break plus 4 for "more". The owner's text follows on directly from the interface's.
    EXPECT_EQ("ab 1\r\nmore", std::string(reinterpret_cast<const char*>(stream.GetStart()), stream.Offset()));
}

// The opposite of lending: the interface made here owns its stream, so its last release also has
// to destroy it.
TEST(TokenStreamInterface, AnUnopenedTokenStreamOwnsItsFileStream) {
    ITokenStream* made = NewUnopenedTokenStream();
    TStream* host = static_cast<TStreamInterface*>(made)->GetStream();
    ASSERT_NE(nullptr, host);
    EXPECT_TRUE(static_cast<TStreamInterface*>(made)->OwnsStream());
    EXPECT_EQ(static_cast<IUnknown*>(made), host->GetOuter());
    EXPECT_EQ(0u, made->Release()); // the sanitizer sees the file stream if it is left behind
}

// IFileStream ----------------------------------------------------------------------------------

TEST(FileStreamInterface, NeverOpenedAnswersAsAFileThatIsNotThere) {
    // Starts with one reference of its own, so it needs no `AddRef` before the final `Release`
    // answers 0.
    auto* file = new TFileStreamInterface;
    EXPECT_EQ(0, file->GetPosition());
    EXPECT_EQ(1, file->AtEnd());
    EXPECT_EQ(1, file->HasError());
    EXPECT_EQ(0, file->IsGood());
    EXPECT_EQ(0, file->GetFileLength());
    char buffer[8] = {};
    uint8_t byte = 0;
    int32_t value = 0;
    double real = 0;
    const std::function<int32_t()> operations[] = {
        [&] { return file->Seek(0, 0); },          [&] { return file->Read(buffer, 1); },
        [&] { return file->Write(buffer, 1); },    [&] { return file->ExtendLength(1); },
        [&] { return file->ReadByte(&byte); },     [&] { return file->ReadUpTo(buffer, 8, '\n'); },
        [&] { return file->ReadLine(buffer, 8); }, [&] { return file->ReadLong(&value); },
        [&] { return file->ReadDouble(&real); },   [&] { return file->WriteByte(1); },
        [&] { return file->WriteCString("a"); },   [&] { return file->WriteLine("a"); },
        [&] { return file->WriteNewLine(); },      [&] { return file->WriteLong(1); },
        [&] { return file->WriteDouble(1); },      [&] { return file->Unread('a'); },
        [&] { return file->SetFileInfo(1, 2); },
    };
    // The file interface answers 2 when it has no stream, where the token interface answers 1.
    for (const auto& operation : operations) EXPECT_EQ(2, operation());
    EXPECT_EQ(0u, file->Release());
}

TEST(FileStreamInterface, WritesAndReadsAFile) {
    TempFolder folder;
    const std::string path = folder.File("data.txt");
    auto* file = new TFileStreamInterface;
    ASSERT_EQ(0, file->Open(path.c_str(), kStreamReadable | kStreamWritable));
    EXPECT_EQ(1, file->IsGood());
    EXPECT_EQ(0, file->HasError());
    EXPECT_EQ(0, file->WriteLine("first line"));
    EXPECT_EQ(0, file->WriteLong(-42));
    // The space keeps the two numbers apart; without it "-422.5" would read back differently.
    EXPECT_EQ(0, file->WriteByte(' '));
    EXPECT_EQ(0, file->WriteDouble(2.5));
    EXPECT_EQ(0, file->WriteNewLine());
    // 10 characters and a two-byte line end, 3 for "-42", 1 space, 3 for "2.5" and another line
    // end: 12 + 3 + 1 + 3 + 2 = 21.
    EXPECT_EQ(21, file->GetPosition());

    // Opening again closes the first stream, which writes it out.
    ASSERT_EQ(0, file->Open(path.c_str(), kStreamReadable));
    EXPECT_EQ(21, file->GetFileLength());
    char line[64] = {};
    EXPECT_EQ(0, file->ReadLine(line, sizeof line));
    EXPECT_STREQ("first line", line);
    int32_t integer = 0;
    double real = 0;
    EXPECT_EQ(0, file->ReadLong(&integer));
    EXPECT_EQ(0, file->ReadDouble(&real));
    EXPECT_EQ(-42, integer);
    EXPECT_EQ(2.5, real);
    EXPECT_EQ(0, file->Seek(0, 0));
    uint8_t byte = 0;
    EXPECT_EQ(0, file->ReadByte(&byte));
    EXPECT_EQ('f', byte);
    // The character put back may differ from the one read: 'f' was taken, 'F' is returned, and the
    // next read gives "First".
    EXPECT_EQ(0, file->Unread('F'));
    char word[8] = {};
    EXPECT_EQ(0, file->ReadUpTo(word, sizeof word, ' '));
    EXPECT_STREQ("First", word);
    EXPECT_EQ(0, file->SetFileInfo(1, 2));
    EXPECT_EQ(0u, file->Release());
}

TEST(FileStreamInterface, ReadUpToStoresNoMoreThanTheBuffer) {
    TempFolder folder;
    const std::string path = folder.File("long.txt");
    auto* file = new TFileStreamInterface;
    ASSERT_EQ(0, file->Open(path.c_str(), kStreamReadable | kStreamWritable));
    file->WriteLine("abcdefgh");
    // Writing and reading share one position, so it has to go back to the start first.
    file->Seek(0, 0);
    char small[4];
    // Filling with '#' makes a missing terminator visible; a zeroed buffer would hide it.
    std::memset(small, '#', sizeof small);
    // Four bytes hold three characters and the NUL. The rest stays in the stream, so the next read
    // goes on with "def".
    EXPECT_EQ(0, file->ReadUpTo(small, sizeof small, '\n'));
    EXPECT_STREQ("abc", small);
    EXPECT_EQ(0, file->ReadLine(small, sizeof small));
    EXPECT_STREQ("def", small);
    EXPECT_EQ(2, file->ReadLine(small, 0)) << "no room even for the NUL";
    EXPECT_EQ(0u, file->Release());
}

TEST(FileStreamInterface, AFileThatCannotBeOpenedRaisesAndLeavesNoStream) {
    TempFolder folder;
    auto* file = new TFileStreamInterface;
    const std::string missing = folder.File("missing.txt");
    // An open that fails raises, while a null path below only answers 2. Callers have to handle
    // both.
    EXPECT_FAILURE(file->Open(missing.c_str(), kStreamReadable | kStreamDontCreate), -43);
    // The failed stream must not stay behind half open; later calls then answer as if the file had
    // never been opened.
    EXPECT_EQ(nullptr, file->GetFileStream());
    EXPECT_EQ(1, file->HasError());
    EXPECT_EQ(2, file->Open(nullptr, kStreamReadable));
    EXPECT_EQ(0u, file->Release());
}

TEST(FileStreamInterface, AnswersItsIdentityOnly) {
    auto* file = new TFileStreamInterface;
    struct Case {
        const IID& iid;
        HRESULT result;
    };
    const Case cases[] = {{IID_IUnknown, S_OK},
                          {IID_IFileStream, S_OK},
                          {IID_HostStream, E_NOINTERFACE},
                          {IID_NativeObject, E_NOINTERFACE}};
    for (const Case& c : cases) {
        void* answer = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.result, file->QueryInterface(c.iid, &answer));
        EXPECT_EQ(c.result == S_OK ? static_cast<void*>(static_cast<IFileStream*>(file)) : nullptr, answer);
        if (answer) {
            // The query added one reference, so giving it back leaves the original one.
            EXPECT_EQ(1u, file->Release());
        }
    }
    EXPECT_EQ(26, CClientFileStreamOperations());
    EXPECT_EQ(0u, file->Release());
}

} // namespace

namespace {

// A module opens, writes and reads the host stream of a token stream through the host stream's
// table alone: the slots it declares are the file stream's.
TEST(HostStreamTable, OpensWritesAndReadsAFileThroughTheTable) {
    TempFolder folder;
    const std::string path = folder.File("table.txt");
    // The first pass creates and fills the file, the second reopens it. Each releases its stream
    // completely, so the written bytes are in the file before the second pass looks for them.
    for (int pass = 0; pass < 2; ++pass) {
        ITokenStream* tokens = NewUnopenedTokenStream();
        void* answer = nullptr;
        ASSERT_EQ(S_OK, tokens->QueryInterface(IID_HostStream, &answer));
        auto* host = static_cast<IHostStream*>(answer);
        EXPECT_EQ(static_cast<TStream*>(answer), static_cast<TStreamInterface*>(tokens)->GetStream());
        bool created = false;
        if (pass == 0) {
            OpenHostStream(host, path.c_str(), 2, 16, &created);
            EXPECT_TRUE(created);
            // 16 digits and the 5 characters of "-tail" make 21 bytes, so the second pass finds
            // the tail at offset 16.
            WriteHostStream(host, "0123456789abcdef-tail", 21);
            EXPECT_EQ(21, GetHostStreamPosition(host));
        } else {
            OpenHostStream(host, path.c_str(), 1 | 0x20, 16, &created);
            EXPECT_FALSE(created);
            SeekHostStream(host, 16, 0);
            char text[8] = {};
            // Seven bytes are asked for but five remain, and the count answers what was read. The
            // zeroed buffer supplies the terminator.
            EXPECT_EQ(5, ReadHostStream(host, text, 7));
            EXPECT_STREQ("-tail", text);
        }
        // The queried host pointer and the token interface each hold a reference on the same
        // object, so both releases are needed to destroy it.
        host->Release();
        tokens->Release();
    }
    ITokenStream* tokens = NewUnopenedTokenStream();
    void* answer = nullptr;
    ASSERT_EQ(S_OK, tokens->QueryInterface(IID_HostStream, &answer));
    auto* host = static_cast<IHostStream*>(answer);
    // The failure raised by the open comes through the table to the caller, and the references are
    // still held afterwards, so both releases below remain necessary.
    EXPECT_FAILURE(OpenHostStream(host, folder.File("missing").c_str(), 1 | 0x20, 16, nullptr), -43);
    host->Release();
    tokens->Release();
}

} // namespace

}  // namespace TStreamInterfaceTestFile

/*
 * Checks how keyed entries are written to text and read back, by objects that override the writing
 * and reading hooks of TTokenObject. A reading loop takes a key and hands it to ReadToken, which
 * consumes the value that follows; keys an override doesn't know go on to the base class. The base
 * class reports them to the innermost TTokenReadScope and, if that scope was opened with true,
 * skips their values. ReadBlock opens a scope of its own, so the tests put another around it to
 * see what reaches the caller.
 */
#include "foundation/TTokenObject.h"

#include "foundation/NumberText.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "foundation/tests/support/ExpectFailure.h"

#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TTokenObjectTestFile {

namespace {

// The qualifier is needed: this overload hides the global helper of the same name inside the
// namespace.
std::string Written(TTokenObject& object) {
    return ::Written([&](TStream& out) { object.WriteToStream(out); });
}

// Binary mode keeps the "\r\n" line ends as they are. A file that can't be opened gives an empty
// string, so the comparison fails rather than this function.
std::string GoldenFile(const char* name) {
    const std::string path = std::string(TESSERA_FOUNDATION_GOLDEN_DIR "/") + name;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A nested object with an indexed list.
class TChild : public TTokenObject {
public:
    int32_t value = 0;
    TString255 name;
    std::vector<int32_t> points;

    OSType GetTokenKey() override { return 'chld'; }
    void WriteTokens(TStream& stream) override {
        WriteIntToken(stream, 'valu', value);
        WriteStringToken(stream, 'name', name);
        // Only the count is passed on; WriteListItem is then called back for each index.
        WriteIndexed('pnts', stream, static_cast<int32_t>(points.size()));
    }
    // The index starts at 1, so two points arrive as indexes 1 and 2 and are taken from points[0]
    // and points[1].
    void WriteListItem(OSType, TStream& stream, TPointerList*, int32_t index) override {
        WriteIntToken(stream, 'pnt ', points[index - 1]);
    }
    // The key is already consumed on entry. A case must consume exactly its value before it
    // answers true, or the next key is read from the wrong place.
    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'valu':
            value = ReadIntToken(stream);
            return true;
        case 'name':
            name = ReadStringToken(stream);
            return true;
        case 'pnts': {
            // A block of 'pnt ' entries.
            ExpectOpenBrace(stream);
            // Clearing makes a second read replace the points instead of adding to them. The key
            // read that ends the loop also takes the closing brace, so no separate read of it
            // follows.
            points.clear();
            while (ReadOSTypeToken(stream) == 'pnt ') points.push_back(ReadIntToken(stream));
            return true;
        }
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }
    bool operator==(const TChild& other) const {
        return value == other.value && name.Equals(other.name) && points == other.points;
    }
};

class TScene : public TTokenObject {
public:
    int32_t version = 0;
    TString255 name;
    OSType kind = 0;
    Vector3 size;
    TChild child;
    // Starts as true so that the false read back in the test can't be mistaken for the default.
    bool flag = true;

    OSType GetTokenKey() override { return 'scen'; }
    void WriteTokens(TStream& stream) override {
        WriteIntToken(stream, 'vers', version);
        WriteStringToken(stream, 'name', name);
        WriteOSTypeToken(stream, 'kind', kind);
        WriteVector3Token(stream, 'size', size);
        // The child writes its own key and braces, so no key is written for it here.
        child.WriteToStream(stream);
        WriteBoolToken(stream, 'flag', flag);
    }
    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'vers':
            version = ReadIntToken(stream);
            return true;
        case 'name':
            name = ReadStringToken(stream);
            return true;
        case 'kind':
            kind = ReadOSTypeToken(stream);
            return true;
        case 'size':
            ReadVector3Value(stream, size);
            return true;
        case 'chld':
            // The key 'chld' has been consumed by now, hence ReadBlock and not ReadKeyAndBlock.
            child.ReadBlock(stream);
            return true;
        case 'flag':
            flag = ReadBoolToken(stream);
            return true;
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }
};

// Knows the keys 'A   ' and 'B   ' only.
class TPair : public TTokenObject {
public:
    int32_t a = 0, b = 0;
    bool ReadToken(OSType key, TStream& stream) override {
        if (key == 'A   ') {
            a = ReadIntToken(stream);
        } else if (key == 'B   ') {
            b = ReadIntToken(stream);
        } else {
            return TTokenObject::ReadToken(key, stream);
        }
        return true;
    }
};

// Four characters, }$}{, stand between the \r and the closing $, matching the count 00000004.
// Skipping that merely counted braces would take the first of them as the end of X.
constexpr char kUnknownBlockWithBinary[] = "X { y $00000004\r}$}{$ z { } }";

TEST(TTokenObject, NestedBlockMatchesGoldenFileAndReadsBack) {
    TScene scene;
    scene.version = 3;
    // Quotes and a backslash inside the text make the writer and the reader agree on escaping.
    scene.name.SetText("say \"hi\" \\ bye");
    scene.kind = 'dpi ';
    // 1.5 and -2 come back exactly from decimal text, but 1/3 doesn't, so only z is compared with
    // a tolerance.
    scene.size = {1.5f, -2, 1.0f / 3};
    scene.child.value = 7;
    scene.child.name.SetText("inner");
    scene.child.points = {1, 2};
    scene.flag = false;

    const std::string text = Written(scene);
    EXPECT_EQ(text, GoldenFile("NestedBlock.txt"));

    TScene back;
    Reader in(text);
    EXPECT_NO_FAILURE(back.ReadKeyAndBlock(*in));
    EXPECT_EQ(back.version, 3);
    EXPECT_TRUE(back.name.Equals(scene.name));
    EXPECT_EQ(back.kind, 'dpi ');
    EXPECT_EQ(back.size.x, 1.5f);
    EXPECT_EQ(back.size.y, -2);
    EXPECT_NEAR(back.size.z, 1.0f / 3, 1e-5);
    EXPECT_TRUE(back.child == scene.child);
    EXPECT_FALSE(back.flag);
}

TEST(TTokenObject, UnknownKeyBetweenKnownOnesIsSkipped) {
    // Through ReadBlock: A and B are read, X's block (binary data with "}" and "$") skipped.
    TPair pair;
    TTokenReadScope around(true);
    Reader in(std::string("{ A 1 ") + kUnknownBlockWithBinary + " B 2 } tail");
    EXPECT_NO_FAILURE(pair.ReadBlock(*in));
    around.End();
    EXPECT_EQ(pair.a, 1);
    EXPECT_EQ(pair.b, 2);
    EXPECT_EQ(in.Rest(), " tail");
    // ReadBlock's own scope keeps the unknown key from its caller's level; the nested answer
    // tells that the block held one.
    EXPECT_TRUE(around.AllKeysKnown());
    EXPECT_FALSE(around.AllNestedKeysKnown());
}

TEST(TTokenObject, ScopeAroundReadTokenCallsSeesUnknownKey) {
    TPair pair;
    Reader in(std::string("A 1 ") + kUnknownBlockWithBinary + " B 2 ");
    TTokenReadScope scope(true);
    // Three rounds take A, X and B. With no ReadBlock in between, the unknown X counts at this
    // scope's own level, and B is only found if X's block was skipped whole.
    for (int i = 0; i < 3; ++i) pair.ReadToken(ReadOSTypeToken(*in), *in);
    EXPECT_FALSE(scope.AllKeysKnown());
    scope.End();
    EXPECT_FALSE(scope.AllKeysKnown());
    EXPECT_FALSE(scope.AllNestedKeysKnown());
    EXPECT_EQ(pair.a, 1);
    EXPECT_EQ(pair.b, 2);
}

TEST(TTokenObject, KnownBlockKeysAnswerTrue) {
    TPair pair;
    TTokenReadScope scope(true);
    pair.ReadBlock(*Reader("{ A 1 B 2 }"));
    scope.End();
    EXPECT_TRUE(scope.AllKeysKnown());
    EXPECT_TRUE(scope.AllNestedKeysKnown());
}

TEST(TTokenObject, ReadFromStreamReadsTopLevelEntries) {
    TPair pair;
    // Top-level entries have no braces around them, so the end of the stream ends the reading. The
    // note up to the line end and the block of Q are passed over.
    EXPECT_NO_FAILURE(pair.ReadFromStream(*Reader("A 5 # note\r\nQ { x } B 6\r\n")));
    EXPECT_EQ(pair.a, 5);
    EXPECT_EQ(pair.b, 6);
}

TEST(TTokenObject, EmptyStream) {
    TPair pair;
    pair.a = 4;
    // An end of stream before any key is a normal end here and leaves the old value 4 alone. A
    // block is stricter: it fails with -1 if the stream ends before its closing brace, and with
    // -36 if it doesn't begin with an open brace.
    EXPECT_NO_FAILURE(pair.ReadFromStream(*Reader("")));
    EXPECT_EQ(pair.a, 4);
    EXPECT_FAILURE(pair.ReadBlock(*Reader("")), -1);
    EXPECT_FAILURE(pair.ReadBlock(*Reader("A 1")), -36);
    EXPECT_FAILURE(pair.ReadBlock(*Reader("{ A 1 ")), -1);
    EXPECT_FAILURE(pair.ReadKeyAndBlock(*Reader("  ")), -1);
}

TEST(TTokenObject, SkippingOffLeavesTheValue) {
    TTokenObject root;
    TTokenReadScope scope(false);
    Reader in("X 42");
    // A key shorter than four characters is padded with spaces.
    EXPECT_EQ(ReadOSTypeToken(*in), 'X   ');
    // With skipping off the base class answers false and consumes nothing, so the caller can still
    // read 42 itself.
    EXPECT_FALSE(root.ReadToken('X   ', *in));
    EXPECT_EQ(ReadIntToken(*in), 42);
    scope.End();
    EXPECT_FALSE(scope.AllKeysKnown());
}

TEST(TTokenObject, FailureInNestedBlockRestoresReaderFlags) {
    // Outer state: skipping off, nothing unknown seen.
    TTokenReadScope outer(false);
    // Q is unknown to the scene and R to its child, so the failure leaves two nested blocks that
    // have each met an unknown key.
    TScene scene;
    // The nested block meets an unknown key, then the stream ends inside it.
    EXPECT_FAILURE(scene.ReadBlock(*Reader("{ vers 1 Q 5 chld { valu 2 R 3 ")), -1);
    // Neither Q nor R may show here: the scopes of the abandoned blocks must have been closed on
    // the way out.
    EXPECT_TRUE(outer.AllKeysKnown());
    // The skip flag is off again: the root leaves the value.
    TTokenObject root;
    Reader in("7");
    EXPECT_FALSE(root.ReadToken('Z   ', *in));
    EXPECT_EQ(ReadIntToken(*in), 7);
    outer.End();
    EXPECT_FALSE(outer.AllKeysKnown()); // the root's call above
}

TEST(TTokenObject, FilteredBlockHandsOnlyMatchingKeys) {
    class TFiltered : public TTokenObject {
    public:
        std::vector<std::string> read;
        void ReadFilteredToken(OSType key, TStream& stream, void* context) override {
            // Room for four key characters and the terminator.
            char text[5];
            OSTypeToText(key, text);
            // The context is appended to each entry, which shows that it is handed through
            // unchanged.
            read.push_back(std::string(text) + "=" + std::to_string(ReadIntToken(stream)) +
                           static_cast<const char*>(context));
        }
    };
    const std::string block = "{ a 1 b { nested } a 2 c 3 }";
    TFiltered only;
    // Of the four entries only a 1 and a 2 match; the block of b and the value of c are skipped.
    only.ReadFilteredBlock('a   ', *Reader(block), const_cast<char*>("!"));
    EXPECT_EQ(only.read, (std::vector<std::string>{"a=1!", "a=2!"}));
    TFiltered every;
    // The filter '****' matches every key.
    every.ReadFilteredBlock('****', *Reader("{ x 1 y 2 }"), const_cast<char*>(""));
    EXPECT_EQ(every.read, (std::vector<std::string>{"x=1", "y=2"}));
    // The root's filtered reader skips the value, so the block stays in step.
    TTokenObject root;
    Reader in(block + " end");
    EXPECT_NO_FAILURE(root.ReadFilteredBlock('****', *in, nullptr));
    EXPECT_EQ(in.Rest(), " end");
}

TEST(TTokenObject, ListsAndDefaultKey) {
    class TList : public TTokenObject {
    public:
        void WriteTokens(TStream& stream) override {
            // A count of 0 still writes the key and an empty pair of braces.
            WriteIndexed('none', stream, 0);
            WriteList('list', stream, &fList);
        }
        void WriteListItem(OSType, TStream& stream, TPointerList* list, int32_t index) override {
            // The list holds pointers to the integers, so these must live until the writing is
            // done.
            WriteIntToken(stream, 'item', *static_cast<int32_t*>(list->At(index)));
        }
        TPointerList fList;
    };
    int32_t one = 1, two = 2;
    TList list;
    list.fList.Append(&one);
    list.fList.Append(&two);
    // TList doesn't override GetTokenKey, so the base class supplies the key @@@@.
    EXPECT_EQ(Written(list), "@@@@ {\r\n none {\r\n  }\r\n list {\r\n  item 1\r\n  item 2\r\n  }\r\n }\r\n");
}

} // namespace

}  // namespace TTokenObjectTestFile

/*
 * Checks how objects are written to and read from streams, how references resolve through an
 * object table, and how damaged input fails. Tests make bytes with Write, or by hand with Header
 * and the Append helpers where the writer would not produce them, then wrap them in a read stream
 * and hand it to ReadObjectRef. That call makes an object of a class registered below and runs its
 * ReadFrom, which may call ReadObjectRef again for nested objects. The class registry, the current
 * object table, the failure text and the destruction counter are shared by the tests, so they are
 * set up, scoped or compared with an earlier value.
 */
#include "foundation/ObjectStream.h"

#include "foundation/FailureAlert.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ObjectStreamTestFile {

namespace {

using Bytes = std::vector<uint8_t>;

// FIXME: use the resource layer's big-endian readers once they exist.
int32_t ReadLongBE(TStream& stream) {
    uint8_t b[4] = {};
    // A short read is reported as kStreamNothingLeft, so the zeros in b are not taken for data.
    if (stream.Read(b, 4) != 4) stream.Fail(kStreamNothingLeft);
    // The first byte is widened to unsigned before the shift, because a byte of 0x80 or more
    // shifted by 24 would reach the sign bit of an int. FF FE 79 60 becomes 0xFFFE7960, which is
    // -100000.
    return static_cast<int32_t>((uint32_t{b[0]} << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
}

int16_t ReadShortBE(TStream& stream) {
    uint8_t b[2] = {};
    if (stream.Read(b, 2) != 2) stream.Fail(kStreamNothingLeft);
    // The bytes combine as an int between 0 and 0xFFFF, and the cast restores the sign: FF FD
    // gives -3.
    return static_cast<int16_t>((b[0] << 8) | b[1]);
}

/// A node of a test tree: a number, a nested child it owns and a link it shares.
class KTestNode : public KObject {
public:
    // Deleting the root frees the whole chain, since each child deletes its own child in turn. The
    // link must stay alone: in the round trip it points at objects on the test's stack.
    ~KTestNode() override { delete fChild; }
    void ReadFrom(TStream& stream) override {
        fValue = ReadLongBE(stream);
        fSmall = ReadShortBE(stream);
        // The order of the four reads is the data layout: 4 bytes, 2 bytes, child reference, link
        // reference. Test data has to follow it, so a node with two null references has 4 + 2 + 2
        // + 2 = 10 bytes of data. The child is stored in the node before the link is read, so a
        // failure in the link still leaves it to the destructor.
        ReadObjectRef(stream, fChild);
        ReadObjectRef(stream, fLink);
    }
    int32_t fValue = 0;
    int16_t fSmall = 0;
    KObject* fChild = nullptr; // owned
    KObject* fLink = nullptr;  // shared
};

/// Reads a number and fails with 1234 when it is negative; counts its destructions.
class KTestPicky : public KObject {
public:
    ~KTestPicky() override { ++sDestroyed; }
    void ReadFrom(TStream& stream) override {
        // The number and message are arbitrary but distinct from the stream failures, so a test
        // can tell that exactly this failure came through.
        if (ReadLongBE(stream) < 0) Failure(1234, 0x00110022);
    }
    // Counts over the whole test run and is not reset, so a test must compare it with a value
    // taken beforehand.
    static inline int sDestroyed = 0;
};

/// Reads eight bytes whatever its length says.
class KTestGreedy : public KObject {
public:
    void ReadFrom(TStream& stream) override {
        ReadLongBE(stream);
        ReadLongBE(stream);
    }
};

// The string is the name by which a stream asks for the class. Lookup ignores case: the round trip
// below finds this class as "ktestnode".
TRegisteredClass<KTestNode> gNodeClass("KTestNode");
TRegisteredClass<KTestPicky> gPickyClass("KTestPicky");
TRegisteredClass<KTestGreedy> gGreedyClass("KTestGreedy");

// The value of a four-character constant is implementation-defined. The layout tests rely on the
// first character being the highest byte, so that it comes first in the stream.
constexpr uint32_t kNodeKey = 'tnod';

/// Registers the keys these tests read.
class ObjectStreamTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the same pairs are registered again and again and
    // the registry has to accept that.
    void SetUp() override {
        RegisterClassKey("KTestNode", kNodeKey);
        // This key leads to a name that no class here is registered under, so the key is found but
        // the class behind it is not.
        RegisterClassKey("KTestUnregistered", 'tunr');
    }
};

/// Writes with a writer and answers the bytes written.
template <class Body>
Bytes Write(Body&& body) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    TObjectStreamWriter writer(stream);
    body(writer);
    // The body must end each object it begins; an object left open would have no final length.
    EXPECT_EQ(writer.GetOpenObjectCount(), 0);
    // The start is fetched after the body has run, because a growing buffer may have moved
    // meanwhile. The offset is then the number of bytes written, and 0 gives an empty vector.
    const uint8_t* start = stream.GetStart();
    return Bytes(start, start + stream.Offset());
}

/// A read stream over exactly these bytes.
std::unique_ptr<TMemoryStream> ReadStream(Bytes& bytes) {
    // data() of an empty vector may be null, so an empty stream gets the address of a real byte
    // together with size 0.
    static uint8_t none = 0;
    return std::make_unique<TMemoryStream>(bytes.empty() ? &none : bytes.data(),
                                           static_cast<int32_t>(bytes.size()), kStreamReadable);
}

// The caller owns the result, or gets an empty pointer for a null reference. Use it just for
// references that make a new object: a back reference answers an object owned elsewhere, which the
// unique_ptr would delete.
std::unique_ptr<KObject> Read(TStream& stream) {
    KObject* object = nullptr;
    ReadObjectRef(stream, object);
    return std::unique_ptr<KObject>(object);
}

void Append(Bytes& bytes, std::initializer_list<uint8_t> more) {
    bytes.insert(bytes.end(), more);
}
void AppendLong(Bytes& bytes, uint32_t value) {
    // Each cast keeps the low 8 bits of the shifted value, so 0x01020304 is appended as 1, 2, 3,
    // 4.
    Append(bytes, {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}
void AppendName(Bytes& bytes, const std::string& name) {
    // The count is a single byte, so a name may have at most 255 characters; the longest one built
    // here has 40.
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
}
/// A tag 2 or 3 header by hand: tag, key, length, name.
Bytes Header(int16_t tag, uint32_t key, int32_t length, const std::string& name) {
    // The length is written as given and not worked out from the name, which lets tests claim a
    // false one. A correct length counts its own 4 bytes, the count byte, the name and the data,
    // so it is 5 for an empty name without data.
    Bytes bytes{uint8_t(uint16_t(tag) >> 8), uint8_t(tag)};
    AppendLong(bytes, key);
    AppendLong(bytes, static_cast<uint32_t>(length));
    AppendName(bytes, name);
    return bytes;
}

} // namespace

// Writer layout ----------------------------------------------------------------------------------

TEST_F(ObjectStreamTest, WriterLaysOutAnObjectByKey) {
    const Bytes bytes = Write([](TObjectStreamWriter& w) {
        w.BeginObjectByKey('view');
        w.WriteLong(5);
        w.EndObject();
    });
    // Tag 3, the key, then the length 9: 4 for the length itself, 1 for the empty name's count
    // byte and 4 for the long. Tag and key are not counted.
    const Bytes expected = {0, 3, 'v', 'i', 'e', 'w', 0, 0, 0, 9, 0, 0, 0, 0, 5};
    EXPECT_EQ(bytes, expected);
}

TEST_F(ObjectStreamTest, WriterLaysOutAnObjectByNameAndReferences) {
    const Bytes bytes = Write([](TObjectStreamWriter& w) {
        w.BeginObjectByName("KAb");
        w.EndObject();
        w.WriteNullRef();
        w.WriteBackRef(7);
    });
    // Tag 2 carries a zero key and the length 4 + 1 + 3 = 8. The null reference is a bare tag 0,
    // and the back reference is tag 1 followed by the id as a long.
    const Bytes expected = {0, 2, 0, 0, 0, 0, 0, 0, 0, 8, 3, 'K', 'A', 'b', 0, 0, 0, 1, 0, 0, 0, 7};
    EXPECT_EQ(bytes, expected);
}

TEST_F(ObjectStreamTest, WriterFieldsAreBigEndian) {
    const Bytes bytes = Write([](TObjectStreamWriter& w) {
        w.WriteShort(-2);
        w.WriteByte(0xAB);
        w.WriteBoolean(true);
        w.WriteOSType('Ab#1');
        w.WriteRect16(Rect16{1, 2, 3, 4});
        w.WritePoint32(Point32{0x01020304, -1});
        w.WriteRect32(Rect32{1, 2, 3, 4});
        w.WritePString("hi");
        w.WritePString(nullptr);
    });
    // Rectangles and points go out field by field in declaration order, 2 or 4 bytes each. Strings
    // have a count byte in front, and a null string comes out as the single byte 0, like an empty
    // one.
    const Bytes expected = {0xFF, 0xFE, 0xAB, 1, 'A', 'b',  '#',  '1',  0,    1, 0, 2,   0,   3, 0,
                            4,    1,    2,    3, 4,   0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,   1,   0, 0,
                            0,    2,    0,    0, 0,   3,    0,    0,    0,    4, 2, 'h', 'i', 0};
    EXPECT_EQ(bytes, expected);
}

TEST_F(ObjectStreamTest, WriterRefusesTextsTheReaderCannotHold) {
    // Both texts are one character over their limit: a class name may have 31 characters, and a
    // count byte can express 255.
    const std::string name32(32, 'K');
    const std::string text256(256, 't');
    const Bytes bytes = Write([&](TObjectStreamWriter& w) {
        EXPECT_FAILURE(w.BeginObjectByName(name32.c_str()), -7);
        EXPECT_FAILURE(w.BeginObjectByKey('view', name32.c_str()), -7);
        EXPECT_FAILURE(w.WritePString(text256.c_str()), -7);
    });
    // The refusal has to come before the first byte is written. Otherwise half a header would stay
    // in the stream, or the object would count as open in Write's check.
    EXPECT_TRUE(bytes.empty());
}

// Round trips ------------------------------------------------------------------------------------

TEST_F(ObjectStreamTest, TreeRoundTripsWithNestedObjectsBackReferencesAndNulls) {
    KObject shared1, shared2;
    KObjectTable table;
    bool added = false;
    // Ids start at 1 in the order of adding, so the back references 1 and 2 below mean shared1 and
    // shared2.
    table.AddObject(&shared1, KObjectTable::Replace::No, added);
    table.AddObject(&shared2, KObjectTable::Replace::No, added);

    Bytes bytes = Write([](TObjectStreamWriter& w) {
        w.BeginObjectByName("KTestNode"); // root
        w.WriteLong(-100000);
        w.WriteShort(-3);
        w.BeginObjectByKey(kNodeKey); // child, by key
        w.WriteLong(2);
        w.WriteShort(20);
        // No class is registered for 'tnon', so this object can be read just because a name that
        // is present takes precedence over the key.
        w.BeginObjectByKey('tnon', "ktestnode"); // grandchild: the name decides
        w.WriteLong(3);
        w.WriteShort(30);
        w.WriteNullRef();
        w.WriteBackRef(1);
        w.EndObject();
        // This is the child's link. It follows the grandchild's end because a node reads its child
        // before its link.
        w.WriteBackRef(2);
        w.EndObject();
        w.WriteNullRef();
        w.EndObject();
        // Shows that reading stops exactly at the root's end: one byte too many or too few would
        // give another number when this is read back.
        w.WriteLong(0x5EED); // what follows the tree
    });

    auto stream = ReadStream(bytes);
    // Back references look in the current table, so it has to be in place before the read starts.
    TCurrentObjectTableScope scope(&table);
    std::unique_ptr<KObject> read;
    EXPECT_NO_FAILURE(read = Read(*stream));
    auto* root = dynamic_cast<KTestNode*>(read.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->fValue, -100000);
    EXPECT_EQ(root->fSmall, -3);
    EXPECT_EQ(root->fLink, nullptr);
    auto* child = dynamic_cast<KTestNode*>(root->fChild);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->fValue, 2);
    EXPECT_EQ(child->fSmall, 20);
    EXPECT_EQ(child->fLink, &shared2);
    auto* grandchild = dynamic_cast<KTestNode*>(child->fChild);
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(grandchild->fValue, 3);
    EXPECT_EQ(grandchild->fChild, nullptr);
    EXPECT_EQ(grandchild->fLink, &shared1);
    EXPECT_EQ(ReadLongBE(*stream), 0x5EED);
    EXPECT_EQ(table.Count(), 2); // read objects enter no table
}

TEST_F(ObjectStreamTest, EveryTruncationOfATreeFailsCleanly) {
    const Bytes whole = Write([](TObjectStreamWriter& w) {
        w.BeginObjectByName("KTestNode");
        w.WriteLong(1);
        w.WriteShort(1);
        w.BeginObjectByKey(kNodeKey);
        w.WriteLong(2);
        w.WriteShort(2);
        w.WriteNullRef();
        w.WriteBackRef(1);
        w.EndObject();
        w.WriteNullRef();
        w.EndObject();
    });
    // The whole tree has 53 bytes, 20 of them the root's header. A prefix that stops within the
    // header runs out of bytes; a longer one holds less than the root's length promises. That is
    // why two failure numbers are accepted.
    for (size_t size = 0; size < whole.size(); ++size) {
        Bytes prefix(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
        auto stream = ReadStream(prefix);
        // Starting from null would let the check below pass even if the pointer was never written.
        KObject* object = reinterpret_cast<KObject*>(&prefix); // must be cleared
        auto raised = CatchRaisedFailure([&] { ReadObjectRef(*stream, object); });
        ASSERT_TRUE(raised.has_value()) << "prefix of " << size << " bytes";
        EXPECT_TRUE(raised->Number() == kStreamNothingLeft || raised->Number() == kStreamOutOfRange)
            << raised->what();
        EXPECT_EQ(object, nullptr);
    }
}

// The reference table ----------------------------------------------------------------------------

TEST_F(ObjectStreamTest, TagsWithoutObjectConsumeOnlyWhatTheyHold) {
    KObject shared;
    KObjectTable table;
    bool added = false;
    table.AddObject(&shared, KObjectTable::Replace::No, added);
    struct Case {
        const char* what;
        Bytes bytes;
        KObjectTable* current;
        KObject* expected;
        int32_t consumed;
    };
    // Tag 1 takes 2 + 4 bytes, whether or not its id is found. The other tags here take just their
    // own 2 bytes, and the bytes after them must stay unread for whatever comes next. An unknown
    // tag or id gives null and not a failure.
    const Case kCases[] = {
        {"tag 0", {0, 0, 0, 1, 0, 0}, nullptr, nullptr, 2},
        {"tag 4", {0, 4, 0, 1, 0, 0}, &table, nullptr, 2},
        {"tag 0x7FFF", {0x7F, 0xFF, 0, 1}, &table, nullptr, 2},
        {"tag -1", {0xFF, 0xFF, 0, 1}, &table, nullptr, 2},
        {"tag 1 without a table", {0, 1, 0, 0, 0, 1}, nullptr, nullptr, 6},
        {"tag 1 id 1", {0, 1, 0, 0, 0, 1, 0xAA}, &table, &shared, 6},
        {"tag 1 id 0", {0, 1, 0, 0, 0, 0}, &table, nullptr, 6},
        {"tag 1 id 2", {0, 1, 0, 0, 0, 2}, &table, nullptr, 6},
        {"tag 1 id -1", {0, 1, 0xFF, 0xFF, 0xFF, 0xFF}, &table, nullptr, 6},
    };
    for (const Case& c : kCases) {
        Bytes bytes = c.bytes;
        auto stream = ReadStream(bytes);
        TCurrentObjectTableScope scope(c.current);
        // Starts non-null so that the cases expecting null show that the pointer is cleared.
        KObject* object = &shared;
        EXPECT_NO_FAILURE(ReadObjectRef(*stream, object));
        EXPECT_EQ(object, c.expected) << c.what;
        EXPECT_EQ(stream->GetPosition(), c.consumed) << c.what;
    }
}

TEST_F(ObjectStreamTest, EmptyNameByNameSkipsItsLengthAndTheNextReferenceReads) {
    // The length 11 covers itself, the count byte and 6 bytes of data. With tag 2 the key is not
    // looked up, so the unregistered 'junk' does no harm and the answer is null.
    Bytes bytes = Header(kObjectTagClassName, 'junk', 5 + 6, "");
    Append(bytes, {9, 9, 9, 9, 9, 9}); // data nobody reads
    const Bytes next = Write([](TObjectStreamWriter& w) {
        w.BeginObjectByName("KTestNode");
        w.WriteLong(77);
        w.WriteShort(7);
        w.WriteNullRef();
        w.WriteNullRef();
        w.EndObject();
    });
    bytes.insert(bytes.end(), next.begin(), next.end());

    auto stream = ReadStream(bytes);
    EXPECT_EQ(Read(*stream), nullptr);
    // The skip is measured from the start of the length field at 6: 6 + 11 = 17, where the next
    // tag begins.
    EXPECT_EQ(stream->GetPosition(), 2 + 4 + 5 + 6);
    auto second = Read(*stream);
    auto* node = dynamic_cast<KTestNode*>(second.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->fValue, 77);
    EXPECT_TRUE(stream->IsAtEnd() || stream->GetPosition() == static_cast<int32_t>(bytes.size()));
}

TEST_F(ObjectStreamTest, ClassFailuresOfTheReferenceTable) {
    struct Case {
        const char* what;
        Bytes bytes;
        int16_t failure;
        const char* parameter;
    };
    // The parameter is the class name whose lookup failed. For 'tunr' that is the name the key
    // leads to. For an unregistered key there is no name, so the text is not compared.
    const Case kCases[] = {
        {"tag 2, unregistered name", Header(kObjectTagClassName, kNodeKey, 5 + 8, "KMissing"),
         kClassNotRegistered, "KMissing"},
        {"tag 3, unregistered name wins over a good key",
         Header(kObjectTagClassKey, kNodeKey, 5 + 8, "KMissing"), kClassNotRegistered, "KMissing"},
        {"tag 3, unregistered key", Header(kObjectTagClassKey, 'tnon', 5, ""), kClassKeyNotRegistered,
         nullptr},
        {"tag 3, key of an unregistered class", Header(kObjectTagClassKey, 'tunr', 5, ""),
         kClassNotRegistered, "KTestUnregistered"},
        {"tag 2, name over 31 characters", Header(kObjectTagClassName, 0, 5 + 40, std::string(40, 'N')),
         kClassNotRegistered, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
    };
    for (const Case& c : kCases) {
        Bytes bytes = c.bytes;
        auto stream = ReadStream(bytes);
        // The failure text is global. Filling it first makes sure that a match comes from this
        // failure and not from an earlier case.
        FailureParamText().SetText("stale");
        KObject* object = nullptr;
        auto raised = CatchRaisedFailure([&] { ReadObjectRef(*stream, object); });
        ASSERT_TRUE(raised.has_value()) << c.what;
        EXPECT_EQ(raised->Number(), c.failure) << c.what;
        EXPECT_EQ(raised->Message(), 0) << c.what;
        if (c.parameter) {
            EXPECT_STREQ(FailureParamText().GetText(), c.parameter) << c.what;
        }
        EXPECT_EQ(object, nullptr) << c.what;
    }
}

TEST_F(ObjectStreamTest, KeyMakesTheObjectWhenTheNameIsEmpty) {
    // The 10 bytes of data are a long, a short and two null references. In the second append, 0, 4
    // is the short and the four zeros are the two tags.
    Bytes bytes = Header(kObjectTagClassKey, kNodeKey, 5 + 10, "");
    AppendLong(bytes, 42);
    Append(bytes, {0, 4, 0, 0, 0, 0});
    auto stream = ReadStream(bytes);
    auto object = Read(*stream);
    auto* node = dynamic_cast<KTestNode*>(object.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->fValue, 42);
    EXPECT_EQ(node->fSmall, 4);
}

// Damaged streams --------------------------------------------------------------------------------

TEST_F(ObjectStreamTest, DamagedHeadersFailBeforeAnythingIsMade) {
    // Takes the header by value, so the extended copy is returned and the caller's bytes stay as
    // they were.
    auto withData = [](Bytes bytes, std::initializer_list<uint8_t> data) {
        Append(bytes, data);
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        int16_t failure;
    };
    // Running out of bytes inside the header gives kStreamNothingLeft, even if the length is
    // impossible too, as with the name of 20 characters that has 2. A complete header with a
    // length that cannot hold gives kStreamOutOfRange: 8 is less than the 14 needed for
    // "KTestNode", -6 counted from the length field at 6 would lead back to the tag at 0, and
    // 0x7FFFFFFF added to 6 overflows 32 bits.
    const Case kCases[] = {
        {"half a tag", {0}, kStreamNothingLeft},
        {"half an id", {0, 1, 0, 0}, kStreamNothingLeft},
        {"no key", {0, 3, 't'}, kStreamNothingLeft},
        {"no length", {0, 2, 0, 0, 0, 0, 0, 0}, kStreamNothingLeft},
        {"name shorter than its count", {0, 2, 0, 0, 0, 0, 0, 0, 0, 30, 20, 'K', 'T'}, kStreamNothingLeft},
        {"length past the end", withData(Header(kObjectTagClassName, 0, 5 + 12, ""), {1, 2, 3}),
         kStreamOutOfRange},
        {"length past the end, object made", Header(kObjectTagClassKey, kNodeKey, 5 + 10, ""),
         kStreamOutOfRange},
        {"length 0", withData(Header(kObjectTagClassName, 0, 0, ""), {0, 0, 0, 0, 0}), kStreamOutOfRange},
        {"length shorter than the name", Header(kObjectTagClassName, 0, 5 + 3, "KTestNode"),
         kStreamOutOfRange},
        {"negative length", withData(Header(kObjectTagClassName, 0, -6, ""), {0}), kStreamOutOfRange},
        {"huge length", Header(kObjectTagClassName, 0, 0x7FFFFFFF, ""), kStreamOutOfRange},
    };
    for (const Case& c : kCases) {
        Bytes bytes = c.bytes;
        auto stream = ReadStream(bytes);
        KObject* object = nullptr;
        auto raised = CatchRaisedFailure([&] { ReadObjectRef(*stream, object); });
        ASSERT_TRUE(raised.has_value()) << c.what;
        EXPECT_EQ(raised->Number(), c.failure) << c.what;
        EXPECT_EQ(object, nullptr) << c.what;
    }
}

TEST_F(ObjectStreamTest, FailureWhileReadingDeletesTheObjectAndPassesOn) {
    Bytes bytes = Write([](TObjectStreamWriter& w) {
        w.BeginObjectByName("KTestPicky");
        w.WriteLong(-1);
        w.EndObject();
    });
    auto stream = ReadStream(bytes);
    const int destroyedBefore = KTestPicky::sDestroyed;
    KObject* object = nullptr;
    auto raised = CatchRaisedFailure([&] { ReadObjectRef(*stream, object); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->Number(), 1234);
    EXPECT_EQ(raised->Message(), 0x00110022);
    EXPECT_EQ(object, nullptr);
    // Exactly one more destruction means that the half-read object was deleted, and not twice.
    EXPECT_EQ(KTestPicky::sDestroyed, destroyedBefore + 1);
}

TEST_F(ObjectStreamTest, DataReadBeyondTheObjectsLengthIsDamage) {
    Bytes bytes = Write([](TObjectStreamWriter& w) {
        w.BeginObjectByName("KTestGreedy");
        w.WriteLong(1);
        w.EndObject();
        // These bytes let the second read succeed. Without them it would fail with
        // kStreamNothingLeft, and the check of the object's length would not be reached.
        w.WriteLong(2); // the next object's bytes
    });
    auto stream = ReadStream(bytes);
    KObject* object = nullptr;
    EXPECT_FAILURE(ReadObjectRef(*stream, object), kStreamOutOfRange);
    EXPECT_EQ(object, nullptr);
}

TEST_F(ObjectStreamTest, NestingDeeperThanTheLimitIsDamage) {
    auto chain = [](int32_t depth) {
        return Write([depth](TObjectStreamWriter& w) {
            // Each object begins inside the one before, so its value is its nesting level, counted
            // from 0 at the root.
            for (int32_t i = 0; i < depth; ++i) {
                w.BeginObjectByKey(kNodeKey);
                w.WriteLong(i);
                w.WriteShort(0);
            }
            w.WriteNullRef(); // the innermost object has no child
            // Ends the objects from the inside out. Each turn writes the link of the innermost
            // object still open, whose child is complete by then.
            for (int32_t i = 0; i < depth; ++i) {
                w.WriteNullRef(); // the link, after the child just ended
                w.EndObject();
            }
        });
    };
    Bytes deepest = chain(kMaxObjectNesting);
    auto stream = ReadStream(deepest);
    std::unique_ptr<KObject> root;
    EXPECT_NO_FAILURE(root = Read(*stream));
    int32_t depth = 0;
    // Follows the children down, comparing each value with its level. The final count proves that
    // no level was lost.
    for (auto* node = dynamic_cast<KTestNode*>(root.get()); node;
         node = dynamic_cast<KTestNode*>(node->fChild)) {
        EXPECT_EQ(node->fValue, depth++);
    }
    EXPECT_EQ(depth, kMaxObjectNesting);

    // One object more than the limit has to fail, so the limit counts the root as well.
    Bytes tooDeep = chain(kMaxObjectNesting + 1);
    stream = ReadStream(tooDeep);
    KObject* object = nullptr;
    EXPECT_FAILURE(ReadObjectRef(*stream, object), kStreamOutOfRange);
    EXPECT_EQ(object, nullptr);
}

// Object table -----------------------------------------------------------------------------------

TEST(KObjectTable, AddObjectAppendsOrAnswersTheExistingId) {
    KObject a, b;
    KObjectTable table;
    bool added = false;
    EXPECT_EQ(table.AddObject(&a, KObjectTable::Replace::No, added), 1);
    EXPECT_TRUE(added);
    EXPECT_EQ(table.AddObject(&b, KObjectTable::Replace::Yes, added), 2);
    EXPECT_TRUE(added);
    // An object already in the table keeps its id and the count does not grow. The Replace
    // argument decides what added says then: false for No, true for Yes.
    EXPECT_EQ(table.AddObject(&a, KObjectTable::Replace::No, added), 1);
    EXPECT_FALSE(added);
    EXPECT_EQ(table.AddObject(&b, KObjectTable::Replace::Yes, added), 2);
    EXPECT_TRUE(added);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.GetObject(1), &a);
    EXPECT_EQ(table.GetObject(2), &b);
    // Ids run from 1 to the count, and those just outside answer null.
    EXPECT_EQ(table.GetObject(0), nullptr);
    EXPECT_EQ(table.GetObject(3), nullptr);
}

TEST(TCurrentObjectTableScope, RestoresThePreviousTableOnFailure) {
    KObjectTable outer, inner;
    TCurrentObjectTableScope outerScope(&outer);
    // The failure leaves the inner block early, so the outer table can come back only through the
    // inner scope's destructor.
    EXPECT_FAILURE(
        {
            TCurrentObjectTableScope innerScope(&inner);
            EXPECT_EQ(CurrentObjectTable(), &inner);
            Failure(-1);
        },
        -1);
    EXPECT_EQ(CurrentObjectTable(), &outer);
}

}  // namespace ObjectStreamTestFile

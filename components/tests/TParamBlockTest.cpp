// Tests of parameter maps and the token face of parameter blocks.
#include "components/TParamBlock.h"

#include "components/tests/ParamTestSupport.h"
#include "foundation/AppContext.h"
#include "foundation/Matrix.h"
#include "foundation/TColor.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TParamBlockTestFile {

namespace {

using namespace param_test;

// Keeps the expected offsets right for any pointer size. With 8-byte pointers the map of long,
// cstr, bool and mptr gives 0, 8, 16 and 24 in a block of 32.
constexpr int32_t kPointer = static_cast<int32_t>(sizeof(void*));

// An offset is the end of the previous parameter rounded up to the alignment of the next type, and
// nothing is added after the last one. For bool, c255 and bool, the text moves from 1 to 4, takes
// 256 bytes and ends at 260, where the last byte makes the size 261. Large values need no more
// than 4: the colour runs from 4 to 24, the matrix to 60 and the pair to 68.
TEST(TParamBlock, LayoutAlignsBySize) {
    struct Case {
        std::vector<Param> map;
        std::vector<int32_t> offsets;
        int32_t blockSize;
    };
    const Case cases[] = {
        {{{'a   ', 'bool'}, {'b   ', 'shrt'}, {'c   ', 'long'}}, {0, 2, 4}, 8},
        {{{'a   ', 'bool'}, {'b   ', 'c255'}, {'c   ', 'bool'}}, {0, 4, 260}, 261},
        {{{'a   ', 'shrt'}, {'b   ', 'bool'}, {'c   ', 'shrt'}}, {0, 2, 4}, 6},
        {{{'a   ', 'bool'}, {'b   ', 'colo'}, {'c   ', 'ROTA'}, {'d   ', 'qfv2'}}, {0, 4, 24, 60}, 68},
        // Pointers take pointer-sized, pointer-aligned slots.
        {{{'a   ', 'long'}, {'b   ', 'cstr'}, {'c   ', 'bool'}, {'d   ', 'mptr'}},
         {0, kPointer, 2 * kPointer, 3 * kPointer},
         4 * kPointer},
        // So do the interfaces the host hands over.
        {{{'a   ', 'bool'}, {'b   ', 'scen'}, {'c   ', 'shrt'}, {'d   ', 'tree'}, {'e   ', 'view'}},
         {0, kPointer, 2 * kPointer, 3 * kPointer, 4 * kPointer},
         5 * kPointer},
    };
    for (const Case& c : cases) {
        TTestBlock block(c.map);
        std::vector<int32_t> offsets;
        TParamIterator it(block);
        // First has to come before More, as it sets the iterator to the start of the map. Offsets
        // found by walking and the block size are checked against separate expected values.
        for (it.First(); it.More(); it.Next()) offsets.push_back(it.GetOffset());
        EXPECT_EQ(c.offsets, offsets);
        EXPECT_EQ(c.blockSize, block.GetBlockSize());
    }
}

TEST(TParamBlock, EmptyMapAndUnknownTypes) {
    // An iterator without a map is allowed and is at its end at once.
    TParamIterator none(nullptr);
    none.First();
    EXPECT_FALSE(none.More());
    TTestBlock empty({});
    EXPECT_EQ(0, empty.GetBlockSize());
    EXPECT_FAILURE(ParamTypeSize('wxyz'), kBadParamType);
    // The valid 'long' in front does not help: one unknown type makes the size of the whole block
    // fail, and writing it fails with the same code.
    TTestBlock odd({{'a   ', 'long'}, {'b   ', 'wxyz'}});
    EXPECT_FAILURE(odd.GetBlockSize(), kBadParamType);
    EXPECT_FAILURE(Written([&](TStream& out) { odd.WriteTokens(out); }), kBadParamType);
    // An interface is an address handed over while the program runs, so a stored one is an error.
    // This differs from a key the map does not have, which is skipped.
    TTestBlock stored({{'scen', 'scen'}});
    EXPECT_FAILURE(stored.ReadBlock(*Reader("{ scen 4 }")), kBadParamToken);
}

TEST(TParamBlock, InterfaceSlotsHoldWholePointersAndAreNeverWritten) {
    TTestBlock block(
        {{'numb', 'long'}, {'scen', 'scen'}, {'tree', 'tree'}, {'view', 'view'}, {'next', 'long'}});
    // Values whose high halves differ from their low ones, as 64-bit addresses do.
    const struct {
        OSType key;
        uintptr_t value;
    } pointers[] = {{'scen', uintptr_t{0x00007FFF12345678}},
                    {'tree', uintptr_t{0x0000600000ABCDEF}},
                    {'view', uintptr_t{0x0000100000000010}}};
    // The two numbers stand on either side of the pointers, so a slot that is too small would let
    // a pointer write overwrite its neighbour. With 8-byte pointers the slots start at 0, 8, 16,
    // 24 and 32.
    block.Set<int32_t>('numb', 3);
    block.Set<int32_t>('next', 4);
    for (const auto& p : pointers) block.Set(p.key, reinterpret_cast<void*>(p.value));
    for (const auto& p : pointers)
        EXPECT_EQ(p.value, reinterpret_cast<uintptr_t>(block.Get<void*>(p.key))) << std::hex << p.value;
    EXPECT_EQ(3, block.Get<int32_t>('numb'));
    EXPECT_EQ(4, block.Get<int32_t>('next'));
    // The exact text shows that the interfaces leave no trace, not even a key without a value.
    EXPECT_EQ("numb 3\r\nnext 4\r\n", Written([&](TStream& out) { block.WriteTokens(out); }));
}

TEST(TParamBlock, FindParamAnswersVoidAndTheLastOffsetForAMissingKey) {
    TTestBlock block({{'a   ', 'bool'}, {'b   ', 'long'}});
    // Left without values, as FindParam fills both whether or not it finds the key.
    OSType type;
    int32_t offset;
    EXPECT_TRUE(block.FindParam('b   ', type, offset));
    EXPECT_EQ('long', type);
    EXPECT_EQ(4, offset);
    EXPECT_FALSE(block.FindParam('zzzz', type, offset));
    EXPECT_EQ('void', type);
    // For a missing key the offset is that of the last parameter, here 4, the same as for 'b   '.
    // A caller must therefore look at the result or at 'void' before using it.
    EXPECT_EQ(4, offset);
    int32_t untouched = 77;
    // GetParam reports no error for a missing key; the caller's variable simply keeps its value,
    // so it should hold a sensible one beforehand.
    block.GetParam('zzzz', &untouched);
    EXPECT_EQ(77, untouched);
}

TEST(TParamBlock, ValuesRoundTripThroughTokens) {
    const std::vector<Param> map = {{'flag', 'bool'}, {'shor', 'shrt'}, {'numb', 'long'}, {'real', 'qfix'},
                                    {'r16 ', 'qf16'}, {'pair', 'qfv2'}, {'vect', 'qfv3'}, {'dirn', 'dire'},
                                    {'rota', 'ROTA'}, {'text', 'c255'}};
    TTestBlock block(map);
    // The C++ type must have the size of the parameter type: one byte for 'bool', two for 'shrt',
    // four for 'long'.
    block.Set<uint8_t>('flag', 1);
    block.Set<int16_t>('shor', -12);
    block.Set<int32_t>('numb', 123456);
    block.Set<float>('real', 2.5f);
    block.Set<float>('r16 ', -0.25f);
    block.Set('pair', Vector2{1.5f, -2});
    block.Set('vect', Vector3{1, 2, 3});
    block.Set('dirn', Vector3{0, 0, -1});
    Matrix3 m;
    for (int i = 0; i < 9; ++i) m.m[i] = static_cast<float>(i) - 4.5f;
    block.Set('rota', m);
    // Written straight into the slot, which has 256 bytes. The quotes test the escapes in the text
    // form.
    std::strcpy(reinterpret_cast<char*>(block.Slot('text')), "say \"hi\"");
    const std::string text = Written([&](TStream& out) { block.WriteBlock(out, 'ca  '); });

    TTestBlock copy(map);
    // WriteBlock puts the key 'ca  ' in front, while ReadBlock begins at the brace, so the key is
    // cut off.
    Reader in(text.substr(text.find('{')));
    copy.ReadBlock(*in);
    EXPECT_EQ(1, copy.Get<uint8_t>('flag'));
    EXPECT_EQ(-12, copy.Get<int16_t>('shor'));
    EXPECT_EQ(123456, copy.Get<int32_t>('numb'));
    EXPECT_EQ(2.5f, copy.Get<float>('real'));
    EXPECT_EQ(-0.25f, copy.Get<float>('r16 '));
    EXPECT_EQ((Vector2{1.5f, -2}), copy.Get<Vector2>('pair'));
    EXPECT_EQ((Vector3{1, 2, 3}), copy.Get<Vector3>('vect'));
    EXPECT_EQ((Vector3{0, 0, -1}), copy.Get<Vector3>('dirn'));
    EXPECT_EQ(m, copy.Get<Matrix3>('rota'));
    EXPECT_STREQ("say \"hi\"", reinterpret_cast<const char*>(copy.Slot('text')));
}

TEST(TParamBlock, NotWrittenFlagStillReadsAndUnknownKeysAreSkipped) {
    TTestBlock block({{'hide', 'long', kParamNotWritten}, {'show', 'long'}});
    block.Set<int32_t>('hide', 5);
    block.Set<int32_t>('show', 6);
    const std::string text = Written([&](TStream& out) { block.WriteTokens(out); });
    EXPECT_EQ(std::string::npos, text.find("hide"));
    EXPECT_NE(std::string::npos, text.find("show 6"));
    // Both stored values change, from 5 to 9 and from 6 to 7, so a parameter that is not written
    // is still read. The unknown 'what' has a block of its own, whose inner brace must not end the
    // outer one.
    Reader in("{ what { x 1 } hide 9 show 7 } rest");
    block.ReadBlock(*in);
    EXPECT_EQ(9, block.Get<int32_t>('hide'));
    EXPECT_EQ(7, block.Get<int32_t>('show'));
    // The space is still there: reading stops directly behind the closing brace.
    EXPECT_EQ(" rest", in.Rest());
}

TEST(TParamBlock, ColourIsWrittenAsRGBAndReadAsRGB) {
    TTestBlock block({{'colr', 'colo'}});
    TColor cmyk;
    // Without black, each RGB part is 1 minus its ink: 0, 0.5 and 1 become 1, 0.5 and 0, the text
    // expected below.
    cmyk.SetCMYK(0, 0.5f, 1, 0);
    block.Set('colr', cmyk);
    const std::string text = Written([&](TStream& out) { block.WriteTokens(out); });
    EXPECT_NE(std::string::npos, text.find("colr 1,0.5,0")) << text;
    block.ReadBlock(*Reader("{ colr 0.25,0.5,1 }"));
    TColor expected;
    expected.SetRGB(0.25f, 0.5f, 1);
    EXPECT_EQ(expected, block.Get<TColor>('colr'));
}

TEST(TParamBlock, HeapStringIsReadIntoTheExistingStringAtAnyLength) {
    TTestBlock block({{'name', 'cstr'}});
    // The string is a local variable and the block holds just its address, so the block must not
    // free it.
    THeapString name("old");
    StoreParamPointer(block.Slot('name'), &name);
    // 600 characters are more than a 'c255' could take, which shows that a heap string is not
    // bound by that limit.
    const std::string longText(600, 'x');
    block.ReadBlock(*Reader("{ name \"" + longText + "\" }"));
    EXPECT_EQ(longText, name.GetText());
    EXPECT_NE(std::string::npos, Written([&](TStream& out) { block.WriteTokens(out); }).find(longText));
    // Without a string to fill, the text is read past and lost, and no failure is raised.
    StoreParamPointer<THeapString>(block.Slot('name'), nullptr);
    EXPECT_NO_FAILURE(block.ReadBlock(*Reader("{ name \"dropped\" }")));
}

TEST(TParamBlock, StringListIsReadWholeAndWrittenUnderItsOwnKeys) {
    TTestBlock block({{'list', 'str#'}});
    // The key in front of an item does not matter when reading: 's' and 'any' both add a string.
    // Writing uses 's'. The slot starts empty, so the list is created by the read.
    block.ReadBlock(*Reader("{ list { s \"one\" any \"two\" } }"));
    auto* list = LoadParamPointer<TDynamicArray>(block.Slot('list'));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, list->Count());
    EXPECT_STREQ("two", reinterpret_cast<const char*>(list->Get(2)));
    const std::string text = Written([&](TStream& out) { block.WriteTokens(out); });
    EXPECT_NE(std::string::npos, text.find("s \"one\"")) << text;
    // Reading again replaces the list; the old one is freed (the sanitizer sees a leak otherwise).
    block.ReadBlock(*Reader("{ list { s \"three\" } }"));
    list = LoadParamPointer<TDynamicArray>(block.Slot('list'));
    ASSERT_EQ(1, list->Count());
    EXPECT_STREQ("three", reinterpret_cast<const char*>(list->Get(1)));
    // The block does not free its list when it goes away, so the test does it.
    delete list;
}

TEST(TParamBlock, ReadingAMapOverAnotherLetsTheOldOneGo) {
    ObjectMakerScope maker;
    gLiveObjects = 0;
    {
        TTestBlock block({{'minf', 'minf'}, {'imag', 'mptr'}, {'movi', 'mvtr'}});
        block.ReadBlock(*Reader("{ minf { valu 1 } imag { valu 2 } movi { valu 3 } }"));
        // One record and two maps; objects in this test are counted by gLiveObjects as they come
        // and go.
        EXPECT_EQ(3, gLiveObjects);
        auto* image = dynamic_cast<TTestMap*>(LoadParamPointer<TTokenObject>(block.Slot('imag')));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(&block, image->GetUser(1));
        EXPECT_EQ(2, image->fValue);

        // A second user keeps the old image alive; the block is no longer one of its users.
        int other = 0;
        // A user is known by its address alone, so any variable will do.
        image->AddUser(&other);
        block.ReadBlock(*Reader("{ minf { valu 4 } imag { valu 5 } movi { valu 6 } }"));
        // Three new objects and the old image make 4. The old record and the old movie had no one
        // else to keep them and are gone.
        EXPECT_EQ(4, gLiveObjects);
        EXPECT_EQ(1, image->CountUsers());
        EXPECT_EQ(&other, image->GetUser(1));
        image->ReleaseUser(&other);
        // The last user has left, so the old image is deleted and just the three new objects
        // remain.
        EXPECT_EQ(3, gLiveObjects);

        const std::string text = Written([&](TStream& out) { block.WriteTokens(out); });
        EXPECT_NE(std::string::npos, text.find("valu 4")) << text;
        EXPECT_NE(std::string::npos, text.find("valu 6")) << text;

        // The block lets go of what it points to, as its owner would.
        delete LoadParamPointer<TTokenObject>(block.Slot('minf'));
        // Maps are let go through their user list, under the block's address that reading entered
        // there; the record above has no users and is deleted.
        for (OSType key : {'imag', 'movi'})
            dynamic_cast<TSharedObjectUsers*>(LoadParamPointer<TTokenObject>(block.Slot(key)))
                ->ReleaseUser(&block);
    }
    EXPECT_EQ(0, gLiveObjects);
}

TEST(TParamBlock, ReleasingItsObjectsFreesListsRecordsAndMapsAndClearsOnlyTheirSlots) {
    ObjectMakerScope maker;
    gLiveObjects = 0;
    THeapString name("kept");
    TTestBlock block({{'list', 'str#'}, {'minf', 'minf'}, {'imag', 'mptr'}, {'name', 'cstr'}});
    StoreParamPointer(block.Slot('name'), &name);
    block.ReadBlock(*Reader("{ list { s \"/a/b\" } minf { valu 1 } imag { valu 2 } }"));
    // The record and the image; the string list is not among the counted objects.
    EXPECT_EQ(2, gLiveObjects);
    block.ReleaseObjects(); // the sanitizer sees a leak of the list otherwise
    EXPECT_EQ(0, gLiveObjects);
    for (OSType key : {'list', 'minf', 'imag'}) EXPECT_EQ(nullptr, LoadParamPointer<void>(block.Slot(key)));
    EXPECT_EQ(&name, LoadParamPointer<THeapString>(block.Slot('name'))) << "a string the block does not own";
    // Works a second time because the first call set the slots to null. Had they kept their old
    // pointers, the objects would be freed twice.
    block.ReleaseObjects(); // nothing left to release
}

TEST(TParamBlock, AFailedMapReadKeepsTheOldValue) {
    ObjectMakerScope maker;
    gLiveObjects = 0;
    TTestBlock block({{'imag', 'mptr'}});
    block.ReadBlock(*Reader("{ imag { valu 2 } }"));
    TTokenObject* old = LoadParamPointer<TTokenObject>(block.Slot('imag'));
    // The text ends inside the map's block. The count of 1 and the unchanged pointer show that the
    // new map is read completely before the old one is let go, and that the half-read one is
    // freed.
    EXPECT_FAILURE(block.ReadBlock(*Reader("{ imag { valu 3 ")), -1);
    EXPECT_EQ(old, LoadParamPointer<TTokenObject>(block.Slot('imag')));
    EXPECT_EQ(1, gLiveObjects);
    dynamic_cast<TSharedObjectUsers*>(old)->ReleaseUser(&block);
    EXPECT_EQ(0, gLiveObjects);
}

TEST(TParamBlock, WithoutAnObjectMakerMapValuesAreSkipped) {
    // No ObjectMakerScope here, on purpose. The map's block is passed over as a whole, so the
    // number behind it is still read.
    TTestBlock block({{'imag', 'mptr'}, {'numb', 'long'}});
    Reader in("{ imag { valu 2 } numb 4 }");
    block.ReadBlock(*in);
    EXPECT_EQ(nullptr, LoadParamPointer<TTokenObject>(block.Slot('imag')));
    EXPECT_EQ(4, block.Get<int32_t>('numb'));
}

/// A resource file with maps, current for the test.
class ParamMapResourceTest : public testing::Test {
protected:
    void SetUp() override {
        InitAppContext(new KAppContext);
        // The short form is a row of 32-bit pairs, key then type, 8 bytes for a parameter and
        // nothing else.
        resource_test::Bytes shortMap;
        for (uint32_t v : {uint32_t('numb'), uint32_t('long'), uint32_t('flag'), uint32_t('bool')})
            resource_test::Put32(shortMap, v);
        // ID 128 exists in both forms to show which one wins, 129 has just the short form, and 130
        // is a full map of three bytes, too short to be valid.
        const std::string path = resource_test::WriteTempFile(
            resource_test::BuildResourceFile({{'pMAP', 128, PMapBytes({{'numb', 'long', 3}}, "Count")},
                                              {'PMAP', 128, shortMap},
                                              {'PMAP', 129, shortMap},
                                              {'pMAP', 130, {1, 2, 3}}}),
            "params.DTA");
        fFile = OpenResourceFile(path.c_str());
        ASSERT_NE(nullptr, fFile);
        fScope.Switch(fFile);
    }
    void TearDown() override {
        // The file must stop being current before it is closed.
        fScope.Restore();
        CloseResourceFile(fFile);
        FreeAppContext();
    }
    KResourceFile* fFile = nullptr;
    KResourceFileScope fScope;
};

TEST_F(ParamMapResourceTest, FullMapIsPreferredAndKeepsFlagsAndNames) {
    std::unique_ptr<TDynamicArray> map = LoadParamMap(128);
    ASSERT_NE(nullptr, map);
    TParamIterator it(map.get());
    it.First();
    ASSERT_TRUE(it.More());
    EXPECT_EQ('numb', it.GetKey());
    // The 3 stored with the entry sets both flags, one bit for each.
    EXPECT_TRUE(it.GetFlag());
    EXPECT_TRUE(it.GetFlag2());
    EXPECT_STREQ("Count", it.GetName());
    it.Next();
    // The short map under the same ID has two entries, so the end after one entry shows that the
    // full map was taken.
    EXPECT_FALSE(it.More());
}

TEST_F(ParamMapResourceTest, ShortMapGivesNoFlagsAndTheFullRange) {
    std::unique_ptr<TDynamicArray> map = LoadParamMap(129);
    ASSERT_NE(nullptr, map);
    ASSERT_EQ(2, map->Count());
    TParamIterator it(map.get());
    it.First();
    it.Next();
    EXPECT_EQ('flag', it.GetKey());
    EXPECT_EQ('bool', it.GetType());
    EXPECT_FALSE(it.GetFlag() || it.GetFlag2());
    EXPECT_STREQ("", it.GetName());
    // The short form has no room for limits, so the range is that of a whole 32-bit integer and
    // shuts out no value.
    EXPECT_EQ(INT32_MIN, it.GetMinimum());
    EXPECT_EQ(INT32_MAX, it.GetMaximum());
    // A map that does not exist gives null, while one that exists but is damaged raises a failure.
    // Callers have to be ready for both.
    EXPECT_EQ(nullptr, LoadParamMap(131));
    EXPECT_FAILURE(LoadParamMap(130), -39);
}

} // namespace

}  // namespace TParamBlockTestFile

/*
 * Checks how objects are made from class names and from four-character keys. Static creators enter
 * small test classes into a registry shared by all tests here, which finds them by a hash of the
 * upper-cased name; a second table maps keys to class names and leads back into that registry. The
 * tests follow the hash, name lookup, repeated registration, failures with their parameter text,
 * and the choice between name and key. Entries stay after a test ends, so tests use names and keys
 * of their own wherever they change something.
 */
#include "foundation/KObject.h"

#include "foundation/FailureAlert.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace KObjectTestFile {

namespace {

// These classes add nothing to KObject; they exist as distinct types that a dynamic_cast can tell
// apart.
class KTestWidget : public KObject {};
class KTestGadget : public KObject {};
class KTestCollideFirst : public KObject {};
class KTestCollideSecond : public KObject {};

// The creators register as they are constructed, before the tests run, and in the order written
// here.
TRegisteredClass<KTestWidget> gWidgetClass("KTestWidget");
TRegisteredClass<KTestGadget> gGadgetClass("KTestGadget");
// Two names with the same hash: they share a bucket.
TRegisteredClass<KTestCollideFirst> gCollideFirstClass("KTestCollideAC");
// Defined directly after the creator it collides with, because a test expects the two positions to
// follow one another.
TRegisteredClass<KTestCollideSecond> gCollideSecondClass("KTestCollideCB");

/// A creator whose class cannot be made.
class TNullCreator final : public KClassCreator {
public:
    TNullCreator() : KClassCreator("KTestNothing") {}
    // The class name is known but no object comes out, which is a different case from a name
    // nobody registered.
    KObject* Create() const override { return nullptr; }
};

template <class T>
bool Is(const std::unique_ptr<KObject>& object) {
    // A null object gives false too, so a failed creation never passes for the wanted class.
    return dynamic_cast<T*>(object.get()) != nullptr;
}

uint8_t RotateLeft(uint8_t byte, unsigned n) {
    n %= 8;
    // The cast drops the bits shifted above the low eight. 0x42 by 1 gives 0x84; for n = 0 both
    // shifts are by 0 and the byte comes back as it was.
    return static_cast<uint8_t>((byte << n) | (byte >> ((8 - n) % 8)));
}

} // namespace

TEST(ClassNameHash, CasesWorkedByHand) {
    struct Case {
        const char* name;
        uint8_t hash;
    };
    // In "AB" the B, 0x42, is turned by one place to 0x84 before it is combined with 0x41. In the
    // last case the seven letters A combine to 0xA0, and 0xA0 ^ 0xC0 = 0x60; a plain rotation of
    // the last byte would give 0xE0.
    const Case kCases[] = {
        {"", 0x00},
        {"A", 0x41},
        {"AB", 0x41 ^ 0x84},
        {"\xE9", 0xFF},         // sign extension fills the low byte
        {"A\xE9", 0x41 ^ 0xFF}, // 0xFFE9 << 1 = 0xFFD2, | 0xFFFF
        {"AAAAAAA\x80", 0x60},  // 0xFF80 << 7 = 0xC000, | 0xFFC0: 0xC0, not the rotation 0x40
    };
    for (const Case& c : kCases) EXPECT_EQ(ClassNameHash(c.name), c.hash) << c.name;
}

TEST(ClassNameHash, EqualsRotationSumForPlainBytes) {
    std::mt19937 random(20261214);
    // Starts at 1 because a zero byte would end the C string early, and stops at 0x7F because
    // above it sign extension breaks the match with a rotation.
    std::uniform_int_distribution<int> letter(1, 0x7F);
    for (int trial = 0; trial < 200; ++trial) {
        // The lengths run from 1 to 40 and start over, so the rotation passes its cycle of eight
        // several times.
        std::string name(1 + trial % 40, 'x');
        uint8_t expected = 0;
        for (size_t i = 0; i < name.size(); ++i) {
            name[i] = static_cast<char>(letter(random));
            expected ^= RotateLeft(static_cast<uint8_t>(name[i]), static_cast<unsigned>(i));
        }
        EXPECT_EQ(ClassNameHash(name.c_str()), expected) << name;
    }
}

TEST(KClassCreator, StoresNameUpperCased) {
    EXPECT_STREQ(gWidgetClass.GetClassName().GetText(), "KTESTWIDGET");
    EXPECT_FALSE(gWidgetClass.ShouldReregisterClass());
}

TEST(ClassRegistry, NamesDifferingInCaseMakeTheSameClass) {
    for (const char* name : {"KTestWidget", "ktestwidget", "KTESTWIDGET", "kTeStWiDgEt"}) {
        EXPECT_TRUE(Is<KTestWidget>(NewObjectByName(name))) << name;
        EXPECT_TRUE(Is<KTestWidget>(NewObjectByClassName(name))) << name;
    }
    EXPECT_TRUE(Is<KTestGadget>(NewObjectByName("KTestGadget")));
}

TEST(ClassRegistry, NamesSharingABucketAreBothFound) {
    // Compared in upper case, the form in which names are stored. The names differ in their last
    // two letters, at places 12 and 13, turned by 4 and 5: A and C give 0x14 ^ 0x68, C and B give
    // 0x34 ^ 0x48, both 0x7C.
    ASSERT_EQ(ClassNameHash("KTESTCOLLIDEAC"), ClassNameHash("KTESTCOLLIDECB"));
    EXPECT_EQ(gCollideSecondClass.GetPosition(), gCollideFirstClass.GetPosition() + 1);
    EXPECT_TRUE(Is<KTestCollideFirst>(NewObjectByName("KTestCollideAC")));
    EXPECT_TRUE(Is<KTestCollideSecond>(NewObjectByName("KTestCollideCB")));
}

TEST(ClassRegistry, RegisteringANameAgainKeepsTheFirstCreator) {
    static TRegisteredClass<KTestGadget> duplicate("KTESTWIDGET");
    // The newcomer is told the position of the creator already there but does not replace it, so
    // the name still makes a widget.
    EXPECT_EQ(duplicate.GetPosition(), gWidgetClass.GetPosition());
    EXPECT_TRUE(Is<KTestWidget>(NewObjectByName("KTestWidget")));
    EXPECT_EQ(RegisterClassCreator(&gWidgetClass), gWidgetClass.GetPosition());
}

TEST(ClassRegistry, CreatorAskingForReregistrationIsReplaced) {
    /// Makes widgets and gives its place up to a later creator of the same name.
    class TYieldingCreator final : public KClassCreator {
    public:
        TYieldingCreator() : KClassCreator("KTestYielding") {}
        KObject* Create() const override { return new KTestWidget; }
        // True lets a later creator of the same name take over this one's place; a creator that
        // answers false keeps it.
        bool ShouldReregisterClass() const override { return true; }
    };
    // Static, since the registry goes on after the test and holds a pointer to this creator.
    static TYieldingCreator first;
    const int32_t position = RegisterClassCreator(&first);
    EXPECT_TRUE(Is<KTestWidget>(NewObjectByName("KTestYielding")));
    static TRegisteredClass<KTestGadget> second("KTestYielding");
    EXPECT_EQ(second.GetPosition(), position);
    EXPECT_TRUE(Is<KTestGadget>(NewObjectByName("KTestYielding")));
}

TEST(ClassRegistry, UnknownNameAnswersNullWithoutFailure) {
    EXPECT_NO_FAILURE(EXPECT_EQ(NewObjectByName("KNoSuchClass"), nullptr));
    // A registered name followed by more letters, 34 in all, must not match on its beginning.
    EXPECT_NO_FAILURE(EXPECT_EQ(NewObjectByName("KTestWidgetWithAVeryLongNameOver31"), nullptr));
    EXPECT_NO_FAILURE(EXPECT_EQ(NewObjectByName(""), nullptr));
}

TEST(ClassRegistry, UnregisteredClassNameFailsWithTheNameAsParameter) {
    const std::string longName(80, 'Q');
    struct Case {
        const char* name;
        std::string parameter;
    };
    // The parameter text holds the name in the caller's own spelling, cut to 63 characters: 80
    // letters Q leave 63.
    const Case kCases[] = {{"KNoSuchClass", "KNoSuchClass"},
                           {"kNoSuchClass", "kNoSuchClass"}, // kept as given
                           {longName.c_str(), std::string(63, 'Q')}};
    for (const Case& c : kCases) {
        // Text left from an earlier failure could pass for the right answer, so a known wrong
        // value is put there first.
        FailureParamText().SetText("stale");
        auto raised = CatchRaisedFailure([&] { (void)NewObjectByClassName(c.name); });
        ASSERT_TRUE(raised.has_value()) << c.name;
        EXPECT_EQ(raised->Number(), kClassNotRegistered);
        EXPECT_EQ(raised->Message(), 0);
        EXPECT_EQ(FailureParamText().GetText(), c.parameter);
    }
}

TEST(ClassRegistry, CreatorAnsweringNullFailsMinusFive) {
    static TNullCreator creator;
    RegisterClassCreator(&creator);
    // NewObjectByName answers null for an unknown name, but a registered creator that returns null
    // raises a failure instead.
    EXPECT_FAILURE((void)NewObjectByName("KTestNothing"), -5);
}

TEST(ClassKeyTable, KeyMakesItsClass) {
    RegisterClassKey("KTestWidget", 'twdg');
    EXPECT_TRUE(Is<KTestWidget>(NewObjectByKey('twdg')));
    TString31 name;
    LookupClassNameByKey('twdg', name);
    // The key table keeps the name as it was given, unlike the class creator, which stores it in
    // upper case.
    EXPECT_STREQ(name.GetText(), "KTestWidget");
}

TEST(ClassKeyTable, RegisteringAKeyAgainReplacesItsName) {
    RegisterClassKey("KTestWidget", 'tswp');
    // For keys the last registration wins, the reverse of class names, where the first creator
    // normally stays.
    RegisterClassKey("KTestGadget", 'tswp');
    EXPECT_TRUE(Is<KTestGadget>(NewObjectByKey('tswp')));
}

TEST(ClassKeyTable, UnknownKeyLeavesTheNameAndFailsCreation) {
    TString31 name("unchanged");
    // An unknown key leaves the caller's string untouched, so the caller must set it beforehand to
    // be able to tell a miss.
    LookupClassNameByKey('tnon', name);
    EXPECT_STREQ(name.GetText(), "unchanged");
    EXPECT_FAILURE((void)NewObjectByKey('tnon'), kClassKeyNotRegistered);
}

TEST(ClassKeyTable, KeyOfAnUnregisteredClassFailsWithItsName) {
    // Registering a key does not check that the class exists. The failure comes when an object is
    // asked for, with the class name as its parameter.
    RegisterClassKey("TTestAdorner", 'tprn');
    EXPECT_FAILURE((void)NewObjectByKey('tprn'), kClassNotRegistered);
    EXPECT_STREQ(FailureParamText().GetText(), "TTestAdorner");
}

TEST(ClassKeyTable, EmptyNameIsRefused) {
    EXPECT_FAILURE(RegisterClassKey("", 'temp'), kEmptyClassName);
    EXPECT_FAILURE(RegisterClassKey(nullptr, 'temp'), kEmptyClassName);
    TString31 name;
    LookupClassNameByKey('temp', name);
    // The refused calls left no entry behind: the lookup finds nothing and the string stays empty.
    EXPECT_EQ(name.GetByteLength(), 0);
}

TEST(ClassKeyTable, NameWinsOverKey) {
    RegisterClassKey("KTestWidget", 'twd2');
    EXPECT_TRUE(Is<KTestGadget>(NewObjectByKeyOrName('twd2', "KTestGadget")));
    // A name that is not empty decides alone, so the unknown key does no harm here. The key is
    // used when the name is empty or null.
    EXPECT_TRUE(Is<KTestGadget>(NewObjectByKeyOrName('tnon', "KTestGadget")));
    EXPECT_TRUE(Is<KTestWidget>(NewObjectByKeyOrName('twd2', "")));
    EXPECT_TRUE(Is<KTestWidget>(NewObjectByKeyOrName('twd2', nullptr)));
}

TEST(KObject, BaseOperationsDoNothing) {
    KObject object;
    EXPECT_TRUE(object.BooleanQuery());
    object.Changed(26, &object);
    uint8_t bytes[4] = {1, 2, 3, 4};
    TMemoryStream stream(bytes, sizeof bytes, kStreamReadable);
    object.ReadFrom(stream);
    // The base class reads none of the four bytes, so a derived class starts reading at the place
    // where the stream was handed over.
    EXPECT_EQ(stream.GetPosition(), 0);
}

}  // namespace KObjectTestFile

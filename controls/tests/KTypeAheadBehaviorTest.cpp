// Type-ahead: keys typed within the timeout of the previous one extend the prefix the owner is
// asked to select by, later ones start a new prefix; keys with Alt or the extra modifier and
// characters outside 32..127 are not taken.
#include "controls/KTypeAheadBehavior.h"

#include "foundation/KEvent.h"
#include "framework/KView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KTypeAheadBehaviorTestFile {

namespace {

/// A list that records the prefixes it is asked to select by and the keys that reach it.
class TList final : public KView, public KTypeAheadOwner {
public:
    void SelectByTypedText(const TString& prefix) override { fAsked.push_back(prefix.GetText()); }
    bool DoKeyEvent(KEvent& event) override {
        fReached.push_back(event.fCharacter);
        return true;
    }
    std::vector<std::string> fAsked;
    std::vector<uint16_t> fReached;
};

struct Key {
    uint16_t character;
    uint32_t time;
    bool alt = false;
    bool extra = false;
};

} // namespace

TEST(KTypeAheadBehavior, KeysWithinTheTimeoutExtendThePrefix) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::vector<std::string> asked;
        std::vector<uint16_t> reached; // keys left to the owner
    };
    const Case kCases[] = {
        {"within 60 ticks", {{'a', 1000}, {'b', 1059}}, {"a", "ab"}, {}},
        {"after 60 ticks", {{'a', 1000}, {'b', 1060}}, {"a", "b"}, {}},
        {"timed from the last key", {{'a', 1000}, {'b', 1050}, {'c', 1100}}, {"a", "ab", "abc"}, {}},
        {"Alt held", {{'a', 1000}, {'b', 1010, true}}, {"a"}, {'b'}},
        {"extra modifier held", {{'a', 1000, false, true}}, {}, {'a'}},
        {"outside 32..127", {{31, 1000}, {' ', 1001}, {127, 1002}, {128, 1003}}, {" ", " \x7f"}, {31, 128}},
        {"a wrapped clock", {{'a', 0xFFFFFFF0u}, {'b', 10}}, {"a", "ab"}, {}},
    };
    for (const Case& c : kCases) {
        TList list;
        list.AddBehavior(new KTypeAheadBehavior);
        for (const Key& key : c.keys) {
            KEvent event(nullptr);
            event.fCharacter = key.character;
            event.fTime = key.time;
            event.fOptionModifier = key.alt;
            event.fExtraModifier = key.extra;
            list.HandleKeyEvent(event);
        }
        EXPECT_EQ(c.asked, list.fAsked) << c.name;
        EXPECT_EQ(c.reached, list.fReached) << c.name;
    }
}

TEST(KTypeAheadBehavior, TheTimeoutCanBeChangedAndTheLongestPrefixIsKept) {
    TList list;
    auto* behavior = new KTypeAheadBehavior;
    behavior->SetTimeout(5);
    list.AddBehavior(behavior);
    for (uint32_t tick = 0; tick < 70; ++tick) {
        KEvent event(nullptr);
        event.fCharacter = 'x';
        event.fTime = 100 + tick * 4;
        list.HandleKeyEvent(event);
    }
    EXPECT_EQ(std::string(63, 'x'), behavior->GetPrefix().GetText());
    KEvent late(nullptr);
    late.fCharacter = 'y';
    late.fTime = 100 + 69 * 4 + 5;
    list.HandleKeyEvent(late);
    EXPECT_EQ("y", list.fAsked.back());
}

} // namespace KTypeAheadBehaviorTestFile

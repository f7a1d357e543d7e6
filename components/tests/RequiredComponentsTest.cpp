/*
 * Puts lists of required components into substitute program resources and checks how they are
 * read, searched and enforced against a registry. The tests install their resources through a
 * TProgramResources object first, because the readers take at most an id and look in the program's
 * resources themselves. The enforcement test also needs a live registry, created after the
 * resources and deleted while they are still in place.
 */
#include "components/RequiredComponents.h"

#include "components/TComponentRegistry.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/TDynamicArray.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace RequiredComponentsTestFile {

namespace {

using component_test::Longs;
using component_test::ProgramResourcesWith;
using component_test::TProgramResources;

TEST(ComponentIdList, ReadsTwelveByteEntriesAndIgnoresAShortTail) {
    // Six longs make two entries of family, id and flag, 24 bytes in all; the six bytes added next
    // bring this to 30, and 30 / 12 still gives 2.
    resource_test::Bytes bytes = Longs({'rend', 'zbuf', 1, 'anim', 'ver1', 0});
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6}); // half an entry: not counted
    TProgramResources program(ProgramResourcesWith({{'reqX', 1000, bytes}}));
    TComponentIdList list = ReadRequiredComponents(1000);
    ASSERT_NE(nullptr, list);
    auto entries = ComponentIdEntries(list.get());
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ('rend', entries[0].family);
    EXPECT_EQ('zbuf', entries[0].id);
    EXPECT_EQ(1u, entries[0].flag);
    EXPECT_EQ('ver1', entries[1].id);
    EXPECT_EQ(0u, entries[1].flag);
    EXPECT_TRUE(IsComponentListed(list.get(), 'anim', 'ver1'));
    // Both codes occur in the list, but in different entries: a match needs family and id from the
    // same entry.
    EXPECT_FALSE(IsComponentListed(list.get(), 'anim', 'zbuf'));
    EXPECT_FALSE(IsComponentListed(nullptr, 'anim', 'ver1'));
}

TEST(ComponentIdList, MissingResourceRaisesMinus5) {
    TProgramResources program(ProgramResourcesWith({}, {'reqX', 'repX'}));
    EXPECT_FAILURE(ReadRequiredComponents(1000), -5);
    EXPECT_FAILURE(ReadReplacementList(), -5);
    EXPECT_FAILURE(ReadRequiredComponents(1001), -5);
}

TEST(CheckRequiredComponents, OnlyFlaggedEntriesMustBeRegistered) {
    struct Case {
        resource_test::Bytes entries;
        bool ok;
    };
    // In the fourth row the flag is 2, so a nonzero value other than 1 also makes an entry
    // required. In the last row 'spot' is registered, but under 'lite', which does not count for
    // family 'none'.
    const Case cases[] = {{{}, true},
                          {Longs({'lite', 'spot', 1}), true},
                          {Longs({'lite', 'gone', 0}), true},
                          {Longs({'lite', 'spot', 1, 'lite', 'gone', 2}), false},
                          {Longs({'none', 'spot', 1}), false}};
    for (const Case& c : cases) {
        TProgramResources program(ProgramResourcesWith({{'reqX', 1000, c.entries}}));
        TComponentRegistry* registry = CreateComponentRegistry();
        registry->RegisterFamily("Lights", 'lite', nullptr, nullptr, 'spot', nullptr);
        registry->AddBuiltInComponent('lite', "Spot", 'spot', nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(c.ok, CheckRequiredComponents(ReadRequiredComponents(1000))) << c.entries.size();
        DeleteComponentRegistry();
    }
}

} // namespace

}  // namespace RequiredComponentsTestFile

/*
 * Checks lists that own plug-in components: assigning one list to another, releasing items,
 * declaring them to an animation engine and setting an item by descriptor. Assignment matches
 * items by serial number, which a clone shares with its source, so objects already in the target
 * can be kept and reordered. A recording engine logs declarations and clears, and a global count
 * of live plug-in objects reveals creations and releases. Each test makes its environment before
 * its lists, so the lists are destroyed first.
 */
#include "scene/TOwningComponentList.h"

#include "scene/ParameterName.h"
#include "scene/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

namespace TOwningComponentListTestFile {

namespace {

using namespace plugin_test;

using Environment = PlugInEnvironment<TPluginDataComponent>;

std::vector<int32_t> Serials(const TOwningComponentList& list) {
    std::vector<int32_t> serials;
    for (int32_t i = 1; i <= list.Count(); ++i) serials.push_back(list.ItemAt(i)->GetSerialNumber());
    return serials;
}

// Returns the logged addresses in declaration order. The list needs animation enabled, as its
// engine is dereferenced.
std::vector<void*> Declared(TComponentList& list) {
    std::vector<void*> items;
    for (const Declaration& d : EngineOf(list)->fDeclarations) items.push_back(d.address);
    return items;
}

// The cast to the base comes before the conversion to void*. With several bases, the base part can
// lie at another address than the whole object, and these raw addresses are compared with the
// declared ones.
std::vector<void*> Parts(const TOwningComponentList& list) {
    std::vector<void*> parts;
    for (int32_t i = 1; i <= list.Count(); ++i)
        parts.push_back(static_cast<TAnimatableComponent*>(list.ItemAt(i)));
    return parts;
}

TEST(TOwningComponentList, AssignByIdentityReordersWithoutMakingItems) {
    Environment environment(AnimationEnvironment::Engine::Installed);
    TBehaviorList list;
    list.Append(environment.New('long'));
    list.Append(environment.New('long'));
    list.Append(environment.New('full'));
    list.EnableAnimation(true);
    TBehaviorList reordered;
    // Clones go in as items 3, 1, 2 and keep their serial numbers. For a list A, B, C the
    // assignment must therefore give C, A, B, using the objects the list already has.
    for (int32_t i : {3, 1, 2}) reordered.Append(list.ItemAt(i)->CloneWithMode(0));
    const std::vector<TPluginDataComponent*> before = {list.ItemAt(1), list.ItemAt(2), list.ItemAt(3)};
    // Both counts are read once the clones exist, so a later difference can come only from the
    // assignment.
    const int clears = EngineOf(list)->fClears;
    const int plugIns = gLivePlugIns;

    list.CopyFrom(reordered);
    EXPECT_EQ(Serials(reordered), Serials(list));
    EXPECT_EQ(before[2], list.ItemAt(1));
    EXPECT_EQ(before[0], list.ItemAt(2));
    EXPECT_EQ(before[1], list.ItemAt(3));
    EXPECT_EQ(plugIns, gLivePlugIns) << "no item was made";
    EXPECT_EQ(clears + 1, EngineOf(list)->fClears) << "declared again once";
    EXPECT_EQ(Parts(list), Declared(list));
}

TEST(TOwningComponentList, AssignCopiesValuesAndMakesMissingItems) {
    Environment environment(AnimationEnvironment::Engine::None);
    TDataComponentList list, other;
    TPluginDataComponent* kept = environment.New('long');
    list.Append(kept);
    // This clone carries the serial number of `kept`, so `kept` stays in place and only takes the
    // value 6. The 'full' item has no match in the target, so a separate object with the same
    // serial number is made for it.
    other.Append(kept->CloneWithMode(0));
    other.Append(environment.New('full'));
    const int32_t number = 6;
    other.ItemAt(1)->SetParameter('numb', &number);
    list.CopyFrom(other);
    ASSERT_EQ(2, list.Count());
    EXPECT_EQ(kept, list.ItemAt(1));
    EXPECT_EQ(6, ParamOf<int32_t>(*kept, 'numb'));
    EXPECT_NE(other.ItemAt(2), list.ItemAt(2));
    EXPECT_EQ(other.ItemAt(2)->GetSerialNumber(), list.ItemAt(2)->GetSerialNumber());
}

TEST(TOwningComponentList, AssignFromAnEmptyListReleasesEveryItem) {
    Environment environment(AnimationEnvironment::Engine::None);
    {
        TPostFilterList list, empty;
        list.Append(environment.New('long'));
        list.Append(environment.New('full'));
        EXPECT_EQ(2, gLivePlugIns);
        list.CopyFrom(empty);
        EXPECT_EQ(0, list.Count());
        EXPECT_EQ(0, gLivePlugIns);
        // Leaves one live item at the end of the scope, so the destructor has something to
        // release.
        list.Append(environment.New('long'));
    }
    EXPECT_EQ(0, gLivePlugIns) << "the list releases its items when it goes";
}

TEST(TOwningComponentList, ListsDeclareTheirItemsUnderTheirKeys) {
    Environment environment(AnimationEnvironment::Engine::Installed);
    struct Case {
        TOwningComponentList* list;
        OSType group, item;
        int32_t name;
    };
    TBehaviorList behaviors;
    TDataComponentList data;
    TPostFilterList filters;
    // The last number is the index given to ParameterName, which yields the name expected on the
    // first declaration.
    const Case cases[] = {
        {&behaviors, 'BehL', 'Beh#', 56}, {&data, 'dtaL', 'dta#', 64}, {&filters, 'PElL', 'pst#', 31}};
    for (const Case& c : cases) {
        c.list->Append(environment.New('long'));
        c.list->Append(environment.New('full'));
        c.list->EnableAnimation(true);
        RecordingAnimation* engine = EngineOf(*c.list);
        EXPECT_EQ(std::vector<OSType>({c.group}), engine->fGroups);
        EXPECT_EQ(std::vector<OSType>({c.item, c.item}), engine->Keys());
        EXPECT_EQ(ParameterName(c.name), engine->fDeclarations[0].name);
        EXPECT_NE(nullptr, c.list->ItemAt(2)->GetAnimation()) << "items follow the list";
        TComponentList* clone = c.list->CloneList(0);
        EXPECT_EQ(2, clone->Count());
        clone->Destroy();
    }
}

TEST(TOwningComponentList, AnimatedItemsHearThatTheirParametersChanged) {
    Environment environment(AnimationEnvironment::Engine::Installed);
    TBehaviorList list;
    list.Append(environment.New('long'));
    list.Append(environment.New('long'));
    list.EnableAnimation(true);
    // Positions count from 1, so only the second item is to be notified.
    EngineOf(list)->fAnimated = {2};
    // Comparing differences keeps notifications sent during set-up out of the result.
    const int first = PlugInOf(*list.ItemAt(1))->fChanges;
    const int second = PlugInOf(*list.ItemAt(2))->fChanges;
    list.UpdateAnimatedItems();
    EXPECT_EQ(first, PlugInOf(*list.ItemAt(1))->fChanges);
    EXPECT_EQ(second + 1, PlugInOf(*list.ItemAt(2))->fChanges);
}

// With 'full' first and 'long' second, the given 'long' finds item 2 and its 21 arrives there. A
// type the list does not hold gives false.
TEST(TDataComponentList, SetsTheItemOfTheSameDescriptor) {
    Environment environment(AnimationEnvironment::Engine::None);
    TDataComponentList list;
    list.Append(environment.New('full'));
    list.Append(environment.New('long'));
    TPluginDataComponent* given = environment.New('long');
    const int32_t number = 21;
    given->SetParameter('numb', &number);
    EXPECT_TRUE(list.SetItemOfDescriptor(given));
    EXPECT_EQ(21, ParamOf<int32_t>(*list.ItemAt(2), 'numb'));
    TPluginDataComponent* stranger = environment.New('othr');
    EXPECT_FALSE(list.SetItemOfDescriptor(stranger));
    // The list takes ownership of neither argument, matched or not, so both are released here.
    stranger->Release();
    given->Release();
}

} // namespace

}  // namespace TOwningComponentListTestFile

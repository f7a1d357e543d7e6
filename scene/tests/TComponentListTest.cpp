/*
 * Drives a component list through two small test classes: an item with one animatable value, and a
 * list that makes, sets and releases such items. Changes go through the list's own operations, and
 * the results are read back as values in list order. Where an animation engine is installed, its
 * declarations are compared with the list's items by address and order. A static count of live
 * items shows whether released items were really destroyed.
 */
#include "scene/TComponentList.h"

#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

namespace TComponentListTestFile {

namespace {

using namespace anim_test;

/// An item: one animatable value; counts the live items.
class TTestItem final : public TAnimatableComponent {
public:
    static inline int sLive = 0;
    explicit TTestItem(int32_t value) : fValue(value) { ++sLive; }
    // Bit 0 of the flags decides whether the memory is freed as well; without it just the
    // destructor runs. The live count drops here and not in the destructor, so an item destroyed
    // by another path would stay counted.
    void DeletingDestructor(uint32_t flags) override {
        --sLive;
        if (flags & 1)
            delete this;
        else
            this->~TTestItem();
    }
    void DeclareParameters() override {
        TAnimatableComponent::DeclareParameters();
        DeclareValue(&fValue, "value", 'VALU', 'long');
    }
    int32_t fValue;
};

// The list stores void pointers made from TAnimatableComponent pointers, so the way back must pass
// through that same type. A direct cast to TTestItem would skip any base class offset.
TTestItem* ItemOf(void* item) {
    return static_cast<TTestItem*>(static_cast<TAnimatableComponent*>(item));
}

/// A list of test items, by position; counts the items it made and set.
class TTestList final : public TComponentList {
public:
    // Empties the list from the end. The item is fetched before its position is deleted, and the
    // work is done here because a base class destructor can no longer reach this class's
    // RemoveItem.
    ~TTestList() {
        while (Count() > 0) {
            void* item = At(Count());
            Items().DeleteAt(Count());
            RemoveItem(item);
        }
    }
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~TTestList();
    }
    TComponentList* CloneList(int16_t mode) override {
        auto* list = new TTestList;
        CopyTo(mode, *list);
        return list;
    }
    void DeclareItem(int32_t, void* item) override {
        DeclareSubComponent(static_cast<TAnimatableComponent*>(item), "item", 'itm#');
    }
    // The count rises for a null source too, although that yields no item. The cast before the
    // conversion to void pointer is what ItemOf relies on.
    void* NewItem(int16_t, void* source) override {
        ++fMade;
        return source ? static_cast<TAnimatableComponent*>(new TTestItem(ItemOf(source)->fValue)) : nullptr;
    }
    void RemoveItem(void* item) override {
        if (item) static_cast<TAnimatableComponent*>(item)->Release();
    }
    // Overwrites the value in place, so the item keeps its address and its declaration stays
    // valid.
    void SetItem(int32_t index, void* source) override { ItemOf(At(index))->fValue = ItemOf(source)->fValue; }

    /// Appends new items with these values.
    void Fill(std::initializer_list<int32_t> values) {
        for (int32_t value : values) Append(static_cast<TAnimatableComponent*>(new TTestItem(value)));
    }
    std::vector<int32_t> Values() const {
        std::vector<int32_t> values;
        // Positions run from 1 to Count().
        for (int32_t i = 1; i <= Count(); ++i) values.push_back(ItemOf(At(i))->fValue);
        return values;
    }
    int fMade = 0;
};

/// The items the list's engine sees, in declaration order.
std::vector<void*> Declared(TComponentList& list) {
    // Reads the list's engine, so the tests call it once the list has animation.
    std::vector<void*> items;
    for (const Declaration& d : EngineOf(list)->fDeclarations) items.push_back(d.address);
    return items;
}

std::vector<void*> Items(TComponentList& list) {
    std::vector<void*> items;
    for (int32_t i = 1; i <= list.Count(); ++i) items.push_back(list.At(i));
    return items;
}

TEST(TComponentList, WithoutAnimationChangesKeepTheOrder) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    TTestList list;
    list.Fill({1, 3});
    list.InsertAt(2, static_cast<TAnimatableComponent*>(new TTestItem(2)));
    list.InsertFirst(static_cast<TAnimatableComponent*>(new TTestItem(0)));
    // By now the list is {0, 1, 2, 3}, so inserting after position 4 puts the new item at the end.
    list.InsertAfter(4, static_cast<TAnimatableComponent*>(new TTestItem(4)));
    EXPECT_EQ(std::vector<int32_t>({0, 1, 2, 3, 4}), list.Values());
    EXPECT_EQ(nullptr, list.GetAnimation());
    EXPECT_EQ(0, list.GetParameterCount());
}

TEST(TComponentList, EveryChangeDeclaresTheItemsAgainInListOrder) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTestList list;
    list.Fill({1, 2});
    list.EnableAnimation(true);
    EXPECT_EQ(Items(list), Declared(list));
    for (void* item : Items(list))
        EXPECT_NE(nullptr, static_cast<TAnimatableComponent*>(item)->GetAnimation())
            << "items follow the list";
    const int clears = EngineOf(list)->fClears;
    list.InsertFirst(static_cast<TAnimatableComponent*>(new TTestItem(0)));
    EXPECT_EQ(Items(list), Declared(list));
    void* second = list.At(2);
    list.Remove(second);
    EXPECT_EQ(Items(list), Declared(list));
    // One clear for the insertion and one for the removal.
    EXPECT_EQ(clears + 2, EngineOf(list)->fClears);
    // Remove takes the item out without releasing it, so its reference is now the test's to give
    // back.
    static_cast<TAnimatableComponent*>(second)->Release();
}

TEST(TComponentList, InsertRangeTakesPointersFromAnotherList) {
    TTestList source, list;
    source.Fill({10, 20, 30});
    list.Fill({1, 2});
    // Takes 2 items starting at source position 2 and puts them at position 2, between 1 and 2.
    list.InsertRange(source, 2, 2, 2);
    EXPECT_EQ(std::vector<int32_t>({1, 20, 30, 2}), list.Values());
    // Position 3 plus a count of 2 would need a fourth source item. The whole call is dropped;
    // even item 3 is not inserted.
    list.InsertRange(source, 3, 2, 1); // runs past the source's end: nothing
    EXPECT_EQ(4, list.Count());
    // The list now shares two items with the source: hand them back before both go.
    list.Remove(source.At(2));
    list.Remove(source.At(3));
}

TEST(TComponentList, AssignByPositionCreatesAndReleasesAtTheEnd) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    const int live = TTestItem::sLive;
    TTestList list, longer, shorter;
    list.Fill({1, 2});
    longer.Fill({5, 6, 7});
    shorter.Fill({9});
    list.EnableAnimation(true);
    void* first = list.At(1);

    list.CopyFrom(longer);
    EXPECT_EQ(std::vector<int32_t>({5, 6, 7}), list.Values());
    EXPECT_EQ(first, list.At(1)) << "items at kept positions are set, not replaced";
    // Positions 1 and 2 are set in place, so just the third needs a new item.
    EXPECT_EQ(1, list.fMade);
    EXPECT_EQ(Items(list), Declared(list));

    const int clears = EngineOf(list)->fClears;
    list.CopyFrom(longer);
    EXPECT_EQ(clears, EngineOf(list)->fClears) << "no membership change, no new declaration";

    list.CopyFrom(shorter);
    EXPECT_EQ(std::vector<int32_t>({9}), list.Values());
    // One item is left in the list, three are in longer and one in shorter; the list's second and
    // third items were destroyed.
    EXPECT_EQ(live + 1 + 3 + 1, TTestItem::sLive) << "the released items are gone";
}

TEST(TComponentList, CopyToReplacesTheTargetsItemsAndTakesTheAnimation) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    const int live = TTestItem::sLive;
    TTestList list, target;
    list.Fill({1, 2, 3});
    target.Fill({8, 9});
    list.EnableAnimation(true);
    list.CopyTo(1, target);
    EXPECT_EQ(std::vector<int32_t>({1, 2, 3}), target.Values());
    // Three items in each list. The count would be higher if 8 and 9 had been replaced but not
    // released.
    EXPECT_EQ(live + 6, TTestItem::sLive);
    // Animation was enabled on the source list alone; CopyTo brought it to the target.
    ASSERT_NE(nullptr, target.GetAnimation());
    EXPECT_EQ(Items(target), Declared(target));
    TComponentList* clone = list.CloneList(0);
    EXPECT_EQ(3, clone->Count());
    EXPECT_NE(list.At(1), clone->At(1));
    clone->Destroy();
}

} // namespace

}  // namespace TComponentListTestFile

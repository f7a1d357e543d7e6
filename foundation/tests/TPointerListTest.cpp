#include "foundation/TPointerList.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <vector>

namespace TPointerListTestFile {

namespace {

// Items are small integers disguised as pointers, so that lists print and compare simply.
void* P(intptr_t n) {
    return reinterpret_cast<void*>(n);
}

std::vector<intptr_t> Items(const TPointerList& list) {
    std::vector<intptr_t> items;
    for (int32_t i = 1; i <= list.Count(); ++i) items.push_back(reinterpret_cast<intptr_t>(list.At(i)));
    return items;
}

TPointerList& Fill(TPointerList& list, std::initializer_list<intptr_t> items) {
    for (intptr_t n : items) list.Append(P(n));
    return list;
}

TEST(TPointerList, GrowsBySixteenthPlusTen) {
    TPointerList list;
    std::vector<int32_t> capacities;
    for (intptr_t n = 1; n <= 81; ++n) {
        list.Append(P(n));
        if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{10, 20, 31, 42, 54, 67, 81}));
    EXPECT_EQ(list.At(81), P(81));
}

TEST(TPointerList, EleventhItemGrowsCapacityToTwenty) {
    TPointerList list;
    for (intptr_t n = 1; n <= 10; ++n) list.InsertLast(P(n));
    EXPECT_EQ(list.Capacity(), 10);
    list.InsertLast(P(11));
    EXPECT_EQ(list.Capacity(), 20);
    EXPECT_EQ(list.At(11), P(11));
    EXPECT_EQ(list.At(1), P(1));
}

TEST(TPointerList, PutAtExtendsWithNullsAndGrowsByTens) {
    TPointerList list;
    list.PutAt(15, P(7));
    EXPECT_EQ(list.Count(), 15);
    EXPECT_EQ(list.Capacity(), 20);
    for (int32_t i = 1; i <= 14; ++i) EXPECT_EQ(list.At(i), nullptr) << i;
    EXPECT_EQ(list.At(15), P(7));

    list.PutAt(3, P(3)); // inside the count: replaces
    EXPECT_EQ(list.Count(), 15);
    EXPECT_EQ(list.At(3), P(3));
    list.PutAt(21, P(21)); // 1 short: one more ten
    EXPECT_EQ(list.Capacity(), 30);
    EXPECT_EQ(list.Count(), 21);
}

TEST(TPointerList, PutAtZeroOrBelowDoesNothing) {
    TPointerList list;
    Fill(list, {1, 2});
    list.PutAt(0, P(9));
    list.PutAt(-4, P(9));
    EXPECT_EQ(Items(list), (std::vector<intptr_t>{1, 2}));
}

TEST(TPointerList, SetAtOutsideTheCountRaisesMinus8) {
    TPointerList list;
    Fill(list, {1, 2, 3});
    for (int32_t bad : {0, -1, 4, 100}) {
        EXPECT_FAILURE(list.SetAt(bad, P(9)), -8);
    }
    EXPECT_EQ(Items(list), (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_NO_FAILURE(list.SetAt(3, P(9)));
    EXPECT_EQ(list.At(3), P(9));
}

TEST(TPointerList, OutOfRangeRequestsAreIgnored) {
    TPointerList list;
    Fill(list, {1, 2, 3});
    list.InsertAt(5, P(9)); // count + 2
    list.InsertAt(0, P(9));
    list.InsertAfter(4, P(9));
    list.InsertAfter(-1, P(9));
    list.DeleteAt(0);
    list.DeleteAt(4);
    EXPECT_EQ(Items(list), (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_EQ(list.At(4), nullptr);
}

TEST(TPointerList, InsertionsLandWhereAsked) {
    TPointerList list;
    Fill(list, {2, 4});
    list.InsertAfter(0, P(1)); // at the front
    list.InsertAt(3, P(3));
    list.InsertAt(5, P(5)); // count + 1
    list.InsertAfter(5, P(6));
    EXPECT_EQ(Items(list), (std::vector<intptr_t>{1, 2, 3, 4, 5, 6}));
}

TEST(TPointerList, InsertRangeFromAnotherListAndFromItself) {
    TPointerList list, other;
    Fill(list, {1, 2, 3});
    Fill(other, {7, 8, 9});
    list.InsertRange(other, 2, 2, 2);
    EXPECT_EQ(Items(list), (std::vector<intptr_t>{1, 8, 9, 2, 3}));
    EXPECT_EQ(list.Capacity(), 10); // room was there already

    TPointerList self;
    Fill(self, {1, 2, 3, 4});
    self.InsertRange(self, 2, 3, 3);
    EXPECT_EQ(Items(self), (std::vector<intptr_t>{1, 2, 2, 3, 4, 3, 4}));

    TPointerList full;
    Fill(full, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    full.InsertRange(other, 1, 3, 11);
    EXPECT_EQ(full.Capacity(), 13); // exactly count + n, not a growth step
    EXPECT_EQ(full.At(13), P(9));
}

TEST(TPointerList, RemovalsTakeTheRightItems) {
    TPointerList list;
    Fill(list, {1, 2, 3, 4, 5, 2});
    EXPECT_EQ(list.RemoveFirst(), P(1));
    EXPECT_EQ(list.Pop(), P(2));
    list.Remove(P(2));
    list.Remove(P(42)); // absent
    EXPECT_EQ(Items(list), (std::vector<intptr_t>{3, 4, 5}));
    list.DeleteRange(1, 2);
    EXPECT_EQ(Items(list), (std::vector<intptr_t>{5}));
    EXPECT_EQ(list.Pop(), P(5));
    EXPECT_EQ(list.Pop(), nullptr);
}

bool IsTwoOrThree(void* item, void*) {
    return item == P(2) || item == P(3);
}

TEST(TPointerList, RemoveIfTakesEveryMatchRemoveFirstIfOnlyOne) {
    TPointerList all, first;
    Fill(all, {1, 2, 3, 4});
    Fill(first, {1, 2, 3, 4});
    all.RemoveIf(IsTwoOrThree, nullptr);
    first.RemoveFirstIf(IsTwoOrThree, nullptr);
    EXPECT_EQ(Items(all), (std::vector<intptr_t>{1, 4}));
    EXPECT_EQ(Items(first), (std::vector<intptr_t>{1, 3, 4}));
    EXPECT_EQ(first.FindIf(IsTwoOrThree, nullptr), P(3));
    EXPECT_EQ(all.FindIf(IsTwoOrThree, nullptr), nullptr);
}

TEST(TPointerList, ForEachVisitsItemsAppendedMeanwhile) {
    TPointerList list;
    Fill(list, {1, 2});
    struct Visit {
        TPointerList* list;
        std::vector<intptr_t> seen;
    } visit{&list, {}};
    list.ForEach(
        [](void* item, void* data) {
            auto* v = static_cast<Visit*>(data);
            v->seen.push_back(reinterpret_cast<intptr_t>(item));
            if (item == P(1)) v->list->Append(P(3)); // may move the block
        },
        &visit);
    EXPECT_EQ(visit.seen, (std::vector<intptr_t>{1, 2, 3}));
}

int gFreed = 0;
void CountFree(void*) {
    ++gFreed;
}

TEST(TPointerList, FreeAllAndFreeAtCallTheFunctionThenRemove) {
    TPointerList list;
    Fill(list, {1, 2, 3});
    gFreed = 0;
    list.FreeAt(CountFree, 2);
    list.FreeAt(CountFree, 7); // outside: nothing
    EXPECT_EQ(gFreed, 1);
    EXPECT_EQ(Items(list), (std::vector<intptr_t>{1, 3}));
    list.FreeAll(CountFree);
    EXPECT_EQ(gFreed, 3);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(TPointerList, LookupsAnswerNullOrZeroWhenAbsent) {
    TPointerList empty, list;
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.Last(), nullptr);
    Fill(list, {1, 2, 3, 2});
    EXPECT_EQ(list.IndexOf(P(2)), 2);
    EXPECT_EQ(list.IndexOfItem(P(9)), 0);
    EXPECT_EQ(list.PeekFirst(), P(1));
    EXPECT_EQ(list.PeekLast(), P(2));
}

TEST(TPointerList, ClonesHoldTheSameOrMappedPointers) {
    TPointerList list;
    Fill(list, {1, 2, 3});
    EXPECT_EQ(Items(*list.Clone()), Items(list));
    auto doubled = list.CloneWith([](void* item) { return P(reinterpret_cast<intptr_t>(item) * 2); });
    EXPECT_EQ(Items(*doubled), (std::vector<intptr_t>{2, 4, 6}));
}

TEST(TPointerList, ReserveAndGrowKeepTheItems) {
    TPointerList list;
    Fill(list, {1, 2, 3});
    list.Reserve(40);
    EXPECT_EQ(list.Capacity(), 40);
    list.Reserve(2); // not above the count: nothing
    EXPECT_EQ(list.Capacity(), 40);
    list.Grow();
    EXPECT_EQ(list.Capacity(), 52);
    EXPECT_EQ(Items(list), (std::vector<intptr_t>{1, 2, 3}));
}

std::vector<intptr_t> Walk(TListIterator& it) {
    std::vector<intptr_t> seen;
    for (void* item = it.First(); it.More(); item = it.Next())
        seen.push_back(reinterpret_cast<intptr_t>(item));
    return seen;
}

TEST(TListIterator, WalksFromTheStartItemInEitherDirection) {
    TPointerList list;
    Fill(list, {1, 2, 3});
    struct Case {
        TListIterator::Direction direction;
        intptr_t start;
        std::vector<intptr_t> expected;
    };
    const Case kCases[] = {{TListIterator::Direction::Forward, 0, {1, 2, 3}},
                           {TListIterator::Direction::Backward, 0, {3, 2, 1}},
                           {TListIterator::Direction::Forward, 2, {2, 3}},
                           {TListIterator::Direction::Backward, 2, {2, 1}}};
    for (const Case& c : kCases) {
        TListIterator it(list, c.direction, c.start ? P(c.start) : nullptr);
        EXPECT_EQ(Walk(it), c.expected) << "start " << c.start;
    }
}

TEST(TListIterator, NextPastEitherEndAnswersNull) {
    TPointerList list, empty;
    Fill(list, {1});
    TListIterator forward(list), backward(list, TListIterator::Direction::Backward);
    EXPECT_EQ(forward.First(), P(1));
    EXPECT_EQ(forward.Next(), nullptr);
    EXPECT_FALSE(forward.More());
    EXPECT_EQ(backward.First(), P(1));
    EXPECT_EQ(backward.Next(), nullptr);
    EXPECT_FALSE(backward.More());
    TListIterator none(empty);
    EXPECT_EQ(none.First(), nullptr);
    EXPECT_FALSE(none.More());
}

} // namespace

}  // namespace TPointerListTestFile

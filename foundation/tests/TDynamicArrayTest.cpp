#include "foundation/TDynamicArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace TDynamicArrayTestFile {

namespace {

// The array's int32 elements, in order.
std::vector<int32_t> Ints(const TDynamicArray& array) {
    std::vector<int32_t> values;
    for (int32_t i = 1; i <= array.Count(); ++i) {
        int32_t v;
        std::memcpy(&v, array.Get(i), sizeof v);
        values.push_back(v);
    }
    return values;
}

TDynamicArray& Append(TDynamicArray& array, std::initializer_list<int32_t> values) {
    for (int32_t v : values) array.InsertAt(array.Count() + 1, &v);
    return array;
}

TEST(TDynamicArray, StrideKeepsSmallElementsDenseAndRoundsOthersToFour) {
    struct Case {
        int16_t size, stride;
    };
    const Case kCases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 8}, {6, 8}, {8, 8}, {9, 12}, {13, 16}};
    for (const Case& c : kCases) {
        TDynamicArray array(c.size);
        EXPECT_EQ(array.Stride(), c.stride) << "element size " << c.size;
    }
}

TEST(TDynamicArray, GrowsBySixteenthPlusTen) {
    TDynamicArray array(4);
    std::vector<int32_t> capacities;
    for (int32_t i = 1; i <= 81; ++i) {
        array.InsertAt(i, &i);
        if (capacities.empty() || capacities.back() != array.Capacity())
            capacities.push_back(array.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{10, 20, 31, 42, 54, 67, 81}));
    EXPECT_EQ(array.Count(), 81);
    int32_t last;
    std::memcpy(&last, array.LastElement(), 4);
    EXPECT_EQ(last, 81);
}

TEST(TDynamicArray, InsertionsAndDeletionsKeepOrder) {
    TDynamicArray array(4);
    Append(array, {10, 20, 30});
    int32_t v = 5;
    EXPECT_EQ(array.InsertFirst(&v), 4);
    v = 25;
    array.InsertAfter(3, &v);
    EXPECT_EQ(Ints(array), (std::vector<int32_t>{5, 10, 20, 25, 30}));
    array.DeleteAt(1);
    array.DeleteRange(2, 2);
    EXPECT_EQ(Ints(array), (std::vector<int32_t>{10, 30}));
    array.RemoveAll();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.Data(), nullptr);
}

TEST(TDynamicArray, GetAnswersNullOutsideTheCount) {
    TDynamicArray array(4);
    Append(array, {1, 2});
    EXPECT_EQ(array.Get(0), nullptr);
    EXPECT_EQ(array.Get(3), nullptr); // inside the block, outside the count
    EXPECT_EQ(array.Get(2), array.Data() + 4);
}

TEST(TDynamicArray, AtCopiesTheValueInWithoutChangingTheCount) {
    TDynamicArray array(4);
    Append(array, {1, 2, 3});
    int32_t v = 99;
    EXPECT_EQ(array.At(2, &v), array.Get(2));
    EXPECT_EQ(Ints(array), (std::vector<int32_t>{1, 99, 3}));
    EXPECT_EQ(array.At(3), array.Get(3));
    EXPECT_EQ(array.Count(), 3);
}

TEST(TDynamicArray, IndexOfComparesSmallElementsAsIntegers) {
    for (int16_t size : {int16_t(1), int16_t(2), int16_t(3), int16_t(4)}) {
        TDynamicArray array(size);
        for (uint8_t b = 1; b <= 5; ++b) {
            uint8_t element[4] = {b, uint8_t(b + 1), uint8_t(b + 2), uint8_t(b + 3)};
            array.InsertAt(array.Count() + 1, element);
        }
        uint8_t wanted[4] = {4, 5, 6, 7};
        EXPECT_EQ(array.IndexOf(wanted), 4) << "element size " << size;
        uint8_t absent[4] = {9, 9, 9, 9};
        EXPECT_EQ(array.IndexOf(absent), 0) << "element size " << size;
    }
}

TEST(TDynamicArray, IndexOfSixByteElementsIgnoresThePadding) {
    TDynamicArray array(6);
    const uint8_t a[6] = {1, 2, 3, 4, 5, 6}, b[6] = {6, 5, 4, 3, 2, 1};
    array.InsertAt(1, a);
    array.InsertAt(2, b);
    // Scribble on the two bytes between element 2 and the next element.
    std::memset(array.Get(2) + 6, 0xEE, 2);
    std::memset(array.Get(1) + 6, 0x11, 2);
    EXPECT_EQ(array.IndexOf(b), 2);
    EXPECT_EQ(array.IndexOf(a), 1);
}

TEST(TDynamicArray, InsertRangeMakesRoomForExactlyWhatIsNeeded) {
    TDynamicArray array(4), other(4);
    Append(array, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); // full: capacity 10
    Append(other, {70, 80, 90});
    array.InsertRange(other, 2, 2, 2);
    EXPECT_EQ(Ints(array), (std::vector<int32_t>{1, 80, 90, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(array.Capacity(), 12); // not a growth step (20)
}

TEST(TDynamicArray, InsertRangeOfItselfCopiesTheOriginalElements) {
    struct Case {
        int32_t first, n, at;
        std::vector<int32_t> expected;
    };
    const Case kCases[] = {
        {1, 2, 1, {1, 2, 1, 2, 3, 4}}, // source entirely after the hole once moved
        {3, 2, 1, {3, 4, 1, 2, 3, 4}},
        {1, 2, 5, {1, 2, 3, 4, 1, 2}},    // source before the hole
        {2, 3, 3, {1, 2, 2, 3, 4, 3, 4}}, // source straddles the hole
    };
    for (const Case& c : kCases) {
        TDynamicArray array(4);
        Append(array, {1, 2, 3, 4});
        array.InsertRange(array, c.first, c.n, c.at);
        EXPECT_EQ(Ints(array), c.expected) << c.first << "," << c.n << "," << c.at;
    }
}

TEST(TDynamicArray, ReserveSetsExactCapacityAndOptionallyTheCount) {
    TDynamicArray array(4);
    Append(array, {1, 2, 3});
    array.Reserve(50);
    EXPECT_EQ(array.Capacity(), 50);
    EXPECT_EQ(array.Count(), 3);
    array.Reserve(2); // not above the count: nothing
    EXPECT_EQ(array.Capacity(), 50);
    array.Reserve(8, TDynamicArray::SetCount::Yes);
    EXPECT_EQ(array.Capacity(), 8);
    EXPECT_EQ(array.Count(), 8);
    array.Reserve(2, TDynamicArray::SetCount::Yes); // shortens
    EXPECT_EQ(Ints(array), (std::vector<int32_t>{1, 2}));
}

TEST(TDynamicArray, CloneAndAssignCopyEveryElement) {
    TDynamicArray array(4);
    Append(array, {4, 5, 6});
    auto copy = array.Clone();
    EXPECT_EQ(Ints(*copy), Ints(array));
    EXPECT_NE(copy->Data(), array.Data());

    TDynamicArray target(4);
    Append(target, {9, 9, 9, 9, 9});
    target.Assign(array);
    EXPECT_EQ(Ints(target), (std::vector<int32_t>{4, 5, 6}));
}

TEST(TDynamicArray, AssignBetweenElementSizesDoesNothing) {
    TDynamicArray array(4), other(2);
    Append(array, {1, 2});
    int16_t s = 7;
    other.InsertAt(1, &s);
    array.Assign(other);
    EXPECT_EQ(Ints(array), (std::vector<int32_t>{1, 2}));
}

TEST(TArrayIterator, WalksForwardsBackwardsAndFromAStartIndex) {
    TDynamicArray array(4);
    Append(array, {1, 2, 3, 4});
    struct Case {
        TArrayIterator::Direction direction;
        int32_t start;
        std::vector<int32_t> expected;
    };
    const Case kCases[] = {{TArrayIterator::Direction::Forward, 0, {1, 2, 3, 4}},
                           {TArrayIterator::Direction::Backward, 0, {4, 3, 2, 1}},
                           {TArrayIterator::Direction::Forward, 3, {3, 4}},
                           {TArrayIterator::Direction::Backward, 2, {2, 1}}};
    for (const Case& c : kCases) {
        TArrayIterator it(array, c.direction, c.start);
        std::vector<int32_t> seen;
        for (uint8_t* e = it.First(); it.More(); e = it.Next()) {
            int32_t v;
            std::memcpy(&v, e, 4);
            seen.push_back(v);
        }
        EXPECT_EQ(seen, c.expected) << "start " << c.start;
    }
}

TEST(TArrayIterator, EmptyArrayHasNothingToVisit) {
    TDynamicArray array(4);
    TArrayIterator forward(array), backward(array, TArrayIterator::Direction::Backward);
    EXPECT_EQ(forward.First(), nullptr);
    EXPECT_FALSE(forward.More());
    EXPECT_EQ(backward.First(), nullptr);
    EXPECT_FALSE(backward.More());
}

} // namespace

}  // namespace TDynamicArrayTestFile

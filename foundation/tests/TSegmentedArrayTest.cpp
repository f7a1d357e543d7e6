#include "foundation/TSegmentedArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace TSegmentedArrayTestFile {

namespace {

// 16-byte elements whose first four bytes hold a number.
struct Element {
    int32_t n;
    uint8_t rest[12];
};

void AppendNumbers(TSegmentedArray& array, int32_t from, int32_t to) {
    for (int32_t n = from; n <= to; ++n) {
        Element e{n, {}};
        array.Append(&e);
    }
}

int32_t NumberAt(const TSegmentedArray& array, int32_t index) {
    int32_t n;
    std::memcpy(&n, array.At(index), 4);
    return n;
}

std::vector<int32_t> Walk(const TSegmentedArray& array) {
    std::vector<int32_t> seen;
    TSegmentedIterator it(array);
    for (uint8_t* e = it.First(); e; e = it.Next()) {
        int32_t n;
        std::memcpy(&n, e, 4);
        seen.push_back(n);
    }
    return seen;
}

TEST(TSegmentedArray, SegmentOf4096BytesHolds256SixteenByteElements) {
    TSegmentedArray array(16, 4096);
    EXPECT_EQ(array.LargestSegment(), 256);
    EXPECT_EQ(array.Segments().Count(), 1);
    AppendNumbers(array, 1, 256);
    EXPECT_EQ(array.Segments().Count(), 1);
    AppendNumbers(array, 257, 257);
    EXPECT_EQ(array.Segments().Count(), 2);
    EXPECT_EQ(array.Count(), 257);
    EXPECT_EQ(NumberAt(array, 257), 257);

    array.DeleteAt(257);
    EXPECT_EQ(array.Segments().Count(), 1);
    EXPECT_EQ(array.Count(), 256);
}

TEST(TSegmentedArray, LocateWalksTheSegments) {
    TSegmentedArray array(16, 64); // 4 per segment
    AppendNumbers(array, 1, 10);
    struct Case {
        int32_t index, segment, inSegment;
    };
    const Case kCases[] = {{1, 1, 1}, {4, 1, 4}, {5, 2, 1}, {10, 3, 2}};
    for (const Case& c : kCases) {
        TSegmentedArray::Location where = array.Locate(c.index);
        EXPECT_EQ(where.segment, array.Segments().At(c.segment)) << c.index;
        EXPECT_EQ(where.index, c.inSegment) << c.index;
        EXPECT_EQ(NumberAt(array, c.index), c.index);
    }
    EXPECT_EQ(array.Locate(0).segment, nullptr);
    EXPECT_EQ(array.Locate(11).segment, nullptr);
    EXPECT_EQ(array.At(11), nullptr);
}

TEST(TSegmentedArray, DeletingTheLastElementKeepsOneEmptySegment) {
    TSegmentedArray array(16, 64);
    AppendNumbers(array, 1, 5);
    array.DeleteAt(1); // the first segment keeps 3
    EXPECT_EQ(Walk(array), (std::vector<int32_t>{2, 3, 4, 5}));
    for (int i = 0; i < 4; ++i) array.DeleteAt(1);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Segments().Count(), 1);
    AppendNumbers(array, 7, 7);
    EXPECT_EQ(Walk(array), (std::vector<int32_t>{7}));
}

TEST(TSegmentedArray, IteratorCrossesSegments) {
    TSegmentedArray array(16, 48); // 3 per segment
    AppendNumbers(array, 1, 8);
    std::vector<int32_t> expected{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Walk(array), expected);
    TSegmentedArray empty(16, 48);
    EXPECT_EQ(Walk(empty), std::vector<int32_t>{});
}

TEST(TSegmentedArray, RemoveAllLeavesOneEmptySegment) {
    TSegmentedArray array(16, 64);
    AppendNumbers(array, 1, 9);
    array.RemoveAll();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Segments().Count(), 1);
    EXPECT_EQ(static_cast<TDynamicArray*>(array.Segments().At(1))->Count(), 0);
}

TEST(TSegmentedArray, SetCountBuildsSegmentsOfTheirShare) {
    TSegmentedArray array(16, 64); // 4 per segment
    array.SetCount(10, TDynamicArray::SetCount::Yes);
    EXPECT_EQ(array.Count(), 10);
    ASSERT_EQ(array.Segments().Count(), 3);
    std::vector<int32_t> counts;
    for (int32_t s = 1; s <= 3; ++s)
        counts.push_back(static_cast<TDynamicArray*>(array.Segments().At(s))->Count());
    EXPECT_EQ(counts, (std::vector<int32_t>{4, 4, 2}));
    for (int32_t i = 1; i <= 10; ++i) {
        Element e{i * 3, {}};
        std::memcpy(array.At(i), &e, sizeof e);
    }
    EXPECT_EQ(NumberAt(array, 10), 30);

    array.SetCount(6, TDynamicArray::SetCount::No); // room only
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Segments().Count(), 2);
    EXPECT_EQ(static_cast<TDynamicArray*>(array.Segments().At(1))->Capacity(), 4);

    array.SetCount(0, TDynamicArray::SetCount::Yes);
    EXPECT_EQ(array.Segments().Count(), 1); // still usable
    AppendNumbers(array, 1, 1);
    EXPECT_EQ(NumberAt(array, 1), 1);
}

TEST(TSegmentedArray, CopyToReplacesTheOtherArraysSegments) {
    TSegmentedArray array(16, 64), other(16, 4096);
    AppendNumbers(array, 1, 9);
    AppendNumbers(other, 100, 300);
    array.CopyTo(other);
    EXPECT_EQ(other.Count(), 9);
    EXPECT_EQ(other.LargestSegment(), 4);
    EXPECT_EQ(other.Segments().Count(), 3);
    EXPECT_EQ(Walk(other), Walk(array));
    EXPECT_NE(other.At(1), array.At(1)); // copies, not shared segments
}

TEST(TSegmentedArray, ElementLargerThanTheSegmentStillGetsOnePerSegment) {
    TSegmentedArray array(16, 8);
    EXPECT_EQ(array.LargestSegment(), 1);
    AppendNumbers(array, 1, 3);
    EXPECT_EQ(array.Segments().Count(), 3);
    EXPECT_EQ(Walk(array), (std::vector<int32_t>{1, 2, 3}));
}

} // namespace

}  // namespace TSegmentedArrayTestFile

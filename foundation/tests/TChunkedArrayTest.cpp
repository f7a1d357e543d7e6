#include "foundation/TChunkedArray.h"

#include <gtest/gtest.h>

#include <cstring>

namespace TChunkedArrayTestFile {

namespace {

TEST(TChunkedArray, OpensBlocksThatDoubleFromTenTwentyFour) {
    TChunkedArray array(4);
    EXPECT_EQ(array.TotalCapacity(), 0);
    int32_t v = 0;
    array.Add(&v);
    EXPECT_EQ(array.TotalCapacity(), 1024);
    for (v = 1; v < 1025; ++v) array.Add(&v);
    EXPECT_EQ(array.TotalCapacity(), 1024 + 2048);
    for (; v < 3073; ++v) array.Add(&v);
    EXPECT_EQ(array.TotalCapacity(), 1024 + 2048 + 4096);
    EXPECT_EQ(array.Count(), 3073);
}

TEST(TChunkedArray, ToDynamicArrayKeepsEveryElementInOrder) {
    // 6-byte elements: stride 8 in both containers.
    TChunkedArray array(6);
    const int32_t kCount = 1024 + 2048 + 5;
    for (int32_t i = 1; i <= kCount; ++i) {
        uint8_t element[6] = {};
        std::memcpy(element, &i, 4);
        element[5] = static_cast<uint8_t>(i);
        array.Add(element);
    }
    auto flat = array.ToDynamicArray();
    ASSERT_EQ(flat->Count(), kCount);
    EXPECT_EQ(flat->ElementSize(), 6);
    for (int32_t i = 1; i <= kCount; ++i) {
        int32_t v;
        std::memcpy(&v, flat->Get(i), 4);
        ASSERT_EQ(v, i);
        ASSERT_EQ(flat->Get(i)[5], static_cast<uint8_t>(i));
    }
}

TEST(TChunkedArray, EmptyArrayGivesEmptyDynamicArray) {
    TChunkedArray array(12);
    auto flat = array.ToDynamicArray();
    EXPECT_EQ(flat->Count(), 0);
    EXPECT_EQ(flat->ElementSize(), 12);
}

} // namespace

}  // namespace TChunkedArrayTestFile

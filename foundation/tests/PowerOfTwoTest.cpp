/*
 * Checks a table of powers of two from -32 to 32 and the scaling function for the same exponents,
 * including what happens beyond them.
 */
#include "foundation/PowerOfTwo.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PowerOfTwoTestFile {

namespace {

TEST(PowerOfTwoTable, EveryEntryIsExact) {
    // The table takes negative indices directly. Powers of two are exact in a float, so no
    // tolerance is needed.
    for (int e = -32; e <= 32; ++e) EXPECT_EQ(PowerOfTwoTable[e], std::ldexp(1.0f, e)) << "exponent " << e;
}

TEST(ScaleByPowerOfTwo, ScalesExactlyAcrossTheRange) {
    struct Case {
        float x;
        int n;
        float expected;
    };
    const Case kCases[] = {{3.0f, -32, std::ldexp(3.0f, -32)},
                           {3.0f, 32, std::ldexp(3.0f, 32)},
                           {1.5f, 10, 1536.0f},
                           {-2.0f, 0, -2.0f},
                           {5.0f, -1, 2.5f},
                           {0.0f, 7, 0.0f}};
    for (const Case& c : kCases) EXPECT_EQ(ScaleByPowerOfTwo(c.x, c.n), c.expected) << c.x << " * 2^" << c.n;
}

TEST(ScaleByPowerOfTwo, ExponentOutOfRangeRaises32000) {
    // 33 and -33 are the first exponents outside the range.
    for (int n : {33, -33, 1000, -1000}) EXPECT_FAILURE(ScaleByPowerOfTwo(3.0f, n), 32000);
}

TEST(ScaleByPowerOfTwo, WithoutFailureFrameAnswersUnscaled) {
    // The saved frame must go back before the test ends, because later failures need a handler to
    // go to.
    TFailureFrame* saved = *GetTopHandler();
    *GetTopHandler() = nullptr;
    const float result = ScaleByPowerOfTwo(3.0f, 33); // the raise has no frame to go to
    *GetTopHandler() = saved;
    EXPECT_EQ(result, 3.0f);
}

} // namespace

}  // namespace PowerOfTwoTestFile

#include "foundation/Failure.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace {

void RaiseThreeDeep(int depth) {
    if (depth == 0)
        Failure(-39, 0x00820007);
    else
        RaiseThreeDeep(depth - 1);
}

TEST(TFailureFrame, InnermostFrameCatchesWithNumbers) {
    TFailureFrame outer;
    bool outerCaught = false;
    try {
        TFailureFrame inner;
        try {
            RaiseThreeDeep(3);
            inner.Remove();
            FAIL() << "no failure raised";
        } catch (const TFailure& failure) {  // the frame under test
            EXPECT_EQ(failure.Number(), -39);
            EXPECT_EQ(failure.Message(), 0x00820007);
            EXPECT_EQ(inner.Number(), -39);
            EXPECT_EQ(*GetTopHandler(), &outer);
        }
        outer.Remove();
    } catch (const TFailure&) {  // must not reach the outer frame
        outerCaught = true;
    }
    EXPECT_FALSE(outerCaught);
}

TEST(TFailureFrame, FrameLeftInstalledRaisesMinus7) {
    EXPECT_FAILURE({ TFailureFrame forgotten; }, -7);
}

TEST(TFailureFrame, FailureWithoutFrameReturns) {
    TFailureFrame* saved = *GetTopHandler();
    *GetTopHandler() = nullptr;
    Failure(-1, 0);  // no frame: no effect
    *GetTopHandler() = saved;
    SUCCEED();
}

TEST(Failure, FailIfErrorAndNull) {
    EXPECT_NO_FAILURE(FailIfError(0));
    EXPECT_FAILURE(FailIfError(-39), -39);
    EXPECT_FAILURE(FailIfNull(static_cast<int*>(nullptr)), -5);
    EXPECT_EQ(ShortValue(0x1234FFFE), -2);
}

} // namespace

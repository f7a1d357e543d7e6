// The main of every test program: each test runs with an outermost failure frame installed on
// the main thread, as the program's main loop does, so that a stray failure is reported as a
// test error instead of being lost.
#include "foundation/Failure.h"

#include <gtest/gtest.h>

namespace {

TFailureFrame gOutermostFrame{TFailureFrame::Install::No};

class OutermostFrameListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { *GetTopHandler() = &fFrame; }
    void OnTestEnd(const testing::TestInfo& info) override {
        if (*GetTopHandler() != &fFrame && *GetTopHandler() != nullptr)
            ADD_FAILURE() << info.name() << " left a failure frame installed";
        *GetTopHandler() = nullptr;
    }

private:
    TFailureFrame& fFrame = gOutermostFrame;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new OutermostFrameListener);
    return RUN_ALL_TESTS();
}

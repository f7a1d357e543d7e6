// The report of a failure that ended a user-interface thread: posted, then shown on the main loop.
#include "shapes2d/TReportFailureCommand.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KApplication.h"
#include "framework/THeadlessSystem.h"
#include "shapes2d/TShape2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace TReportFailureCommandTestFile {

namespace {

// Stands in for the application and stores each report in order instead of showing it, so that the
// test can tell when and how often one arrives.
class TRecordingApplication : public KApplication {
public:
    void ReportFailure(int16_t number, int32_t message) override { reported.emplace_back(number, message); }

    std::vector<std::pair<int16_t, int32_t>> reported;
};

} // namespace

TEST(TReportFailureCommand, AFailureEndingAUserInterfaceThreadReachesTheApplicationOnItsMainLoop) {
    TempFolder folder{"report-failure"};
    THeadlessPlatform platform(folder.File("tessera").c_str());
    TRecordingApplication application;
    InitCoThreads();
    // Must come before the thread starts, so that its failure finds the command that carries the
    // report.
    InstallFailureReportCommand();

    bool after = false;
    std::function<void()> body = [&] {
        // Yielding first makes the failure happen in a thread that has been resumed by the
        // scheduler.
        CoYield(0);
        Failure(kShapeMissingFailure, 0x4242);
        // Reached only if Failure returned; it has to leave the body instead.
        after = true;
    };
    auto* thread = new TUICoThread(
        "failing", nullptr, 0x40000, [](int32_t, void* data) { (*static_cast<std::function<void()>*>(data))(); },
        &body);
    // The id is read before the start, so the wait below needs no access to the thread object. The
    // loop is bounded so that a thread that hangs fails the test.
    const int32_t id = thread->Id();
    GetCoThreadManager()->Start(thread);
    for (int i = 0; i < 100000 && CoThreadExists(id); ++i) CoYield(0);
    EXPECT_FALSE(CoThreadExists(id));
    EXPECT_FALSE(after);
    EXPECT_TRUE(application.reported.empty()) << "posted, not shown at once";

    application.ProcessQueuedEvents();
    using Report = std::pair<int16_t, int32_t>;
    EXPECT_EQ((std::vector<Report>{{kShapeMissingFailure, 0x4242}}), application.reported);
    application.ProcessQueuedEvents();
    EXPECT_EQ(1u, application.reported.size()) << "shown once";

    DisposeCoThreads();
    // Clears the hooks, which would otherwise outlast this test.
    SetUICoThreadHooks({});
}

} // namespace TReportFailureCommandTestFile

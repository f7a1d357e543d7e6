// bench/EventQueueBench.cpp: posting 10,000 events to the application's queue and running them
// through the main loop's step, with the repeating poll command in the queue as in the program.
// Priorities cycle through a fixed pattern (all 64, or 64, 10, 64, 95).
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/THeadlessSystem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kEventCount = 10000;

/// A posted event that only counts its run.
class TCountingEvent final : public KPostedEvent {
public:
    TCountingEvent(int32_t priority, int64_t& runs) : KPostedEvent(1000, nullptr, nullptr), fRuns(runs) {
        SetPriority(priority);
    }
    void Process() override { ++fRuns; }

private:
    int64_t& fRuns;
};

void PostAndRun(benchmark::State& state, const std::vector<int32_t>& priorities) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new KApplication;
    application->InitFramework('TEXT', 'VTRE'); // the poll command
    int64_t runs = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEventCount; ++i)
            application->PostEvent(new TCountingEvent(priorities[i % priorities.size()], runs));
        application->ProcessQueuedEvents(); // every event and one poll
    }
    if (runs != state.iterations() * kEventCount) state.SkipWithError("events lost");
    state.SetItemsProcessed(runs);
    delete application;
}

void BM_PostAndRunEqualPriorities(benchmark::State& state) {
    PostAndRun(state, {64});
}
BENCHMARK(BM_PostAndRunEqualPriorities)->Unit(benchmark::kMillisecond);

void BM_PostAndRunMixedPriorities(benchmark::State& state) {
    PostAndRun(state, {64, 10, 64, 95});
}
BENCHMARK(BM_PostAndRunMixedPriorities)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// bench/MemoryBench.cpp: allocation and release of mixed small blocks through the pools
// (AllocBlock/FreeBlock) against the C library's malloc/free, on one thread and on every core.
#include "foundation/Memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kBatch = 256;
constexpr size_t kSizeCount = 4096;

/// Request sizes 8..512 from a fixed seed, and a fixed order in which a batch is freed.
struct TWorkload {
    std::vector<size_t> sizes;
    std::vector<int> freeOrder;

    TWorkload() {
        std::mt19937 random(20261214);
        std::uniform_int_distribution<size_t> size(8, 512);
        for (size_t i = 0; i < kSizeCount; ++i) sizes.push_back(size(random));
        for (int i = 0; i < kBatch; ++i) freeOrder.push_back(i);
        std::shuffle(freeOrder.begin(), freeOrder.end(), random);
    }
};

const TWorkload& Workload() {
    static const TWorkload workload;
    return workload;
}

/// Batches of kBatch allocations (each block touched), then their release in mixed order.
template <class Alloc, class Free>
void RunBatches(benchmark::State& state, Alloc alloc, Free release) {
    const TWorkload& workload = Workload();
    void* blocks[kBatch];
    size_t next = static_cast<size_t>(state.thread_index()) * 613 % kSizeCount;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            blocks[i] = alloc(workload.sizes[(next + static_cast<size_t>(i)) % kSizeCount]);
            *static_cast<char*>(blocks[i]) = 1;
        }
        benchmark::DoNotOptimize(blocks);
        for (int i : workload.freeOrder) release(blocks[i]);
        next = (next + kBatch) % kSizeCount;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_PoolMixedSmall(benchmark::State& state) {
    RunBatches(
        state, [](size_t n) { return AllocBlock(n); }, [](void* p) { FreeBlock(p); });
}

void BM_MallocMixedSmall(benchmark::State& state) {
    RunBatches(
        state, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

BENCHMARK(BM_PoolMixedSmall)->Threads(1)->ThreadPerCpu()->UseRealTime();
BENCHMARK(BM_MallocMixedSmall)->Threads(1)->ThreadPerCpu()->UseRealTime();

} // namespace

BENCHMARK_MAIN();

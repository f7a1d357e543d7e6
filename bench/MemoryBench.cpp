// bench/MemoryBench.cpp: allocation and release of mixed small blocks through the pools
// (AllocBlock/FreeBlock) against the C library's malloc/free, on one thread and on every core,
// with each thread freeing its own blocks and with blocks freed on other threads than their own,
// and refills of one size class while many of its chunks are full.
#include "foundation/Memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kBatch = 256;
constexpr size_t kSizeCount = 4096;
constexpr size_t kSlotCount = 1024;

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

/// Slots shared by the threads of one exchange run; empty between runs.
std::atomic<void*> gSlots[kSlotCount];

/// Allocations (each block touched) swapped into the shared slots: the block found in a slot,
/// made on any thread, is freed. Per item one allocation and one release.
template <class Alloc, class Free>
void RunExchanges(benchmark::State& state, Alloc alloc, Free release) {
    const TWorkload& workload = Workload();
    const auto thread = static_cast<size_t>(state.thread_index());
    size_t next = thread * 613 % kSizeCount;
    size_t slot = thread * 131;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            void* block = alloc(workload.sizes[(next + static_cast<size_t>(i)) % kSizeCount]);
            *static_cast<char*>(block) = 1;
            slot = (slot + 61) % kSlotCount;
            if (void* old = gSlots[slot].exchange(block, std::memory_order_acq_rel)) release(old);
        }
        next = (next + kBatch) % kSizeCount;
    }
    // Every thread has left its loop here: each empties its share of the slots.
    const auto threads = static_cast<size_t>(state.threads());
    for (size_t s = thread; s < kSlotCount; s += threads)
        if (void* old = gSlots[s].exchange(nullptr, std::memory_order_acq_rel)) release(old);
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

void BM_PoolCrossThread(benchmark::State& state) {
    RunExchanges(
        state, [](size_t n) { return AllocBlock(n); }, [](void* p) { FreeBlock(p); });
}

void BM_MallocCrossThread(benchmark::State& state) {
    RunExchanges(
        state, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

/// Batches of one size class while `state.range(0)` chunks' worth of that class stay in use, so
/// that every refill of the thread's cache has many full chunks in its class's list.
void BM_PoolRefillPastFullChunks(benchmark::State& state) {
    constexpr size_t kSize = 64;
    constexpr int64_t kBlocksPerChunk = 16384 / (kSize + 4);
    std::vector<void*> held(static_cast<size_t>(state.range(0) * kBlocksPerChunk));
    for (void*& block : held) block = AllocBlock(kSize);
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& block : blocks) {
            block = AllocBlock(kSize);
            *static_cast<char*>(block) = 1;
        }
        benchmark::DoNotOptimize(blocks);
        for (int i : Workload().freeOrder) FreeBlock(blocks[i]);
    }
    for (void* block : held) FreeBlock(block);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_PoolMixedSmall)->Threads(1)->ThreadPerCpu()->UseRealTime();
BENCHMARK(BM_MallocMixedSmall)->Threads(1)->ThreadPerCpu()->UseRealTime();
BENCHMARK(BM_PoolCrossThread)->Threads(1)->ThreadPerCpu()->UseRealTime();
BENCHMARK(BM_MallocCrossThread)->Threads(1)->ThreadPerCpu()->UseRealTime();
BENCHMARK(BM_PoolRefillPastFullChunks)->Arg(16)->Arg(1024);

} // namespace

BENCHMARK_MAIN();

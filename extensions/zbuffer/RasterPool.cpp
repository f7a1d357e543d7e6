// extensions/zbuffer/RasterPool.cpp: the module's raster threads (RasterPool.h).
#include "extensions/zbuffer/RasterPool.h"

#include <algorithm>

namespace zbuffer {

/// More threads than this gain little on one frame: the bands' triangle lists are walked by
/// every thread that draws them, and the frame is only so many rows.
constexpr unsigned kMostThreads = 8;

TRasterPool& TRasterPool::Shared() {
    static TRasterPool pool;
    return pool;
}

TRasterPool::TRasterPool() {
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    fWorkers.reserve(cores - 1);
    for (unsigned i = 1; i < cores; ++i) fWorkers.emplace_back([this] { Work(); });
}

TRasterPool::~TRasterPool() {
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fStop = true;
    }
    fWake.notify_all();
    for (std::thread& worker : fWorkers) worker.join();
}

void TRasterPool::Run(void (*job)(void*), void* context) {
    std::unique_lock<std::mutex> busy(fBusy, std::try_to_lock);
    if (!busy.owns_lock() || fWorkers.empty()) {
        job(context);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fJob = job;
        fContext = context;
        ++fGeneration;
    }
    fWake.notify_all();
    job(context);
    // Workers that have not picked the job up by now find nothing to do: the caller waits only
    // for those inside it, so a worker the system left asleep does not hold the frame.
    std::unique_lock<std::mutex> lock(fMutex);
    fJob = nullptr;
    fDone.wait(lock, [this] { return fActive == 0; });
}

void TRasterPool::Work() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(fMutex);
    for (;;) {
        fWake.wait(lock, [&] { return fStop || fGeneration != seen; });
        if (fStop) return;
        seen = fGeneration;
        if (!fJob) continue;
        void (*job)(void*) = fJob;
        void* context = fContext;
        ++fActive;
        lock.unlock();
        job(context);
        lock.lock();
        if (--fActive == 0) fDone.notify_one();
    }
}

} // namespace zbuffer

// extensions/zbuffer/RasterPool.h: the module's own raster threads, started at the first draw
// that shares its pixel work and kept while the module is loaded. The program's threads are not
// reachable from a module, so this is a small pool over the standard library's threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zbuffer {

class TRasterPool {
public:
    /// The pool shared by every renderer of the module; its workers start on first use.
    static TRasterPool& Shared();

    TRasterPool();
    ~TRasterPool();
    TRasterPool(const TRasterPool&) = delete;
    TRasterPool& operator=(const TRasterPool&) = delete;

    /// The threads a job runs on: the workers and the caller.
    int32_t Threads() const { return int32_t(fWorkers.size()) + 1; }

    /// Runs `job(context)` on the caller and on every worker that wakes before the caller's own
    /// call returns, and returns when all of those have returned. While another caller's job
    /// runs, it runs on this caller alone. So a job must finish the work from any number of
    /// threads, one included; it must not raise and calls nothing of the host.
    void Run(void (*job)(void* context), void* context);

private:
    void Work();

    std::vector<std::thread> fWorkers;
    std::mutex fBusy;  ///< held by the caller whose job runs
    std::mutex fMutex; ///< guards what follows
    std::condition_variable fWake, fDone;
    void (*fJob)(void*) = nullptr;
    void* fContext = nullptr;
    uint64_t fGeneration = 0;
    size_t fActive = 0; ///< workers inside the job
    bool fStop = false;
};

} // namespace zbuffer

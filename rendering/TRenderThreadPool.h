// rendering/TRenderThreadPool.h - what the worker threads of one frame share: the mailbox through
// which they hand calls to the render process, each thread's renderer clone and number, the
// status icons that mark the tiles in progress, and the first failure of any worker.
//
// The pool lives from the start of the workers to the end of the last one; the render process
// makes it, serves its mailbox and deletes it. Numbering and the first failure are guarded by
// the pool's lock; renderer and number are per-thread globals.
#pragma once

#include "foundation/Threads.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TRendererComponent;

/// The most worker threads a frame is rendered on.
constexpr int32_t kMaxRenderThreads = 8;
/// The first of the status icons ('icl8'), one per thread number.
constexpr int16_t kFirstThreadIconId = 9901;

/// A status icon as 32-bit pixels (0x00RRGGBB), row after row.
struct TThreadIcon {
    std::unique_ptr<uint32_t[]> pixels;
    int16_t width = 0;
    int16_t height = 0;
    int32_t rowBytes = 0;
};

class TRenderThreadPool {
public:
    /// A mailbox served by `renderProcess`, the two per-thread globals and the lock; numbering
    /// from 1; the icons of `threadCount` threads (at most 8). An icon that cannot be read (no
    /// pixel maps, a missing or damaged resource) leaves its threads without one.
    TRenderThreadPool(int32_t renderProcess, int32_t threadCount);
    ~TRenderThreadPool();
    TRenderThreadPool(const TRenderThreadPool&) = delete;
    TRenderThreadPool& operator=(const TRenderThreadPool&) = delete;

    TCallMarshaller& GetMailbox() { return *fMailbox; }

    /// The calling thread's number; a thread without one takes the next (from 1) and keeps it.
    int32_t GetThreadIndex();
    /// The calling thread's renderer; null until it has one.
    TRendererComponent* GetThreadRenderer() const;
    void SetThreadRenderer(TRendererComponent* renderer);

    /// The icon of thread number `index` (icons repeat every 8 numbers); null when it has none.
    const TThreadIcon* GetIcon(int32_t index) const;

    /// Keeps the failure when it is the first.
    void SetFirstFailure(int16_t number, int32_t message);
    /// The first failure; false when none was kept.
    bool GetFirstFailure(int16_t& number, int32_t& message) const;

private:
    std::unique_ptr<TCallMarshaller> fMailbox;
    TThreadGlobal* fThreadRenderer;
    TThreadGlobal* fThreadIndex;
    TCriticalSection* fLock;
    int32_t fNextIndex = 1;
    int32_t fIconCount = 0;
    TThreadIcon fIcons[kMaxRenderThreads];
    int16_t fFailureNumber = 0;
    int32_t fFailureMessage = 0;
    uint8_t fHasFailure = 0;
};

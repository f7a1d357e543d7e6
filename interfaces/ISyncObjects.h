// interfaces/ISyncObjects.h: the synchronisation objects that `IThreadServices` hands out to
// extensions running on render worker threads: critical sections, per-thread values, semaphores
// and shared counters.
//
// Header-only, so that extension modules include it without linking the program. Each object
// answers `IID_IUnknown` and its own identity, counts plainly (1 when made; a count belongs to one
// thread) and goes at its last Release. With operating-system threading off (one processor) the
// sections and semaphores do nothing: Enter and Leave return at once and Wait answers true.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

/// A recursive lock.
class ICriticalSection : public IUnknown {
public:
    /// 3: 0.
    virtual HRESULT Enter() = 0;
    /// 4: 0.
    virtual HRESULT Leave() = 0;

protected:
    ~ICriticalSection() = default;
};

/// A pointer-sized value of each thread (0 until the thread sets it).
class IThreadLocal : public IUnknown {
public:
    /// 3: the calling thread's value.
    virtual intptr_t Get() = 0;
    /// 4: 0.
    virtual HRESULT Set(intptr_t value) = 0;

protected:
    ~IThreadLocal() = default;
};

/// A counting semaphore.
class ISemaphore : public IUnknown {
public:
    /// 3: gives back one count (none beyond the maximum); 0.
    virtual HRESULT Signal() = 0;
    /// 4: takes one count, waiting for it unless `wait` is 0; whether it was taken.
    virtual uint8_t Wait(int32_t wait) = 0;

protected:
    ~ISemaphore() = default;
};

/// A 32-bit counter changed with interlocked operations.
class ISharedCounter : public IUnknown {
public:
    /// 3: 0.
    virtual HRESULT SetValue(int32_t value) = 0;
    /// 4
    virtual int32_t GetValue() = 0;
    /// 5: 0.
    virtual HRESULT Increment() = 0;
    /// 6: 0.
    virtual HRESULT Decrement() = 0;

protected:
    ~ISharedCounter() = default;
};

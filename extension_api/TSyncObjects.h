// extension_api/TSyncObjects.h - the objects behind the synchronisation interfaces, over the
// foundation's critical sections, per-thread globals, semaphores and interlocked counters.
//
// Each owns itself: count 1 when made, plain increments, deleted at its last Release, which
// disposes what it wraps. Made by the thread services.
#pragma once

#include "foundation/Threads.h"
#include "interfaces/ISyncObjects.h"

/// QueryInterface (`IID_IUnknown` and the interface's own identity), AddRef and Release.
template <class Interface>
class TSyncObject : public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** object) final;
    ULONG AddRef() final;
    ULONG Release() final;

    TSyncObject(const TSyncObject&) = delete;
    TSyncObject& operator=(const TSyncObject&) = delete;

protected:
    explicit TSyncObject(const IID& identity) : fIdentity(identity) {}
    virtual ~TSyncObject() = default;

private:
    const IID& fIdentity;
    ULONG fCount = 1;
};

/// A critical section; null (nothing to do) while OS threading is off.
class TCriticalSectionObject final : public TSyncObject<ICriticalSection> {
public:
    TCriticalSectionObject();
    ~TCriticalSectionObject() override;

    HRESULT Enter() override;
    HRESULT Leave() override;

private:
    TCriticalSection* fSection;
};

/// A per-thread value. With OS threading off the handle word holds the value itself.
class TThreadLocalObject final : public TSyncObject<IThreadLocal> {
public:
    /// `releasing`: a worker's value (an `IUnknown`, when not null) is released as the worker ends.
    explicit TThreadLocalObject(bool releasing);
    ~TThreadLocalObject() override;

    intptr_t Get() override;
    HRESULT Set(intptr_t value) override;

private:
    TThreadGlobal* fHandle;
};

/// A semaphore; null (always taken) while OS threading is off.
class TSemaphoreObject final : public TSyncObject<ISemaphore> {
public:
    TSemaphoreObject(int32_t maximum, int32_t initial);
    ~TSemaphoreObject() override;

    HRESULT Signal() override;
    uint8_t Wait(int32_t wait) override;

private:
    TSemaphore* fSemaphore;
};

/// A counter, 0 when made.
class TSharedCounterObject final : public TSyncObject<ISharedCounter> {
public:
    TSharedCounterObject();

    HRESULT SetValue(int32_t value) override;
    int32_t GetValue() override;
    HRESULT Increment() override;
    HRESULT Decrement() override;

private:
    int32_t fValue = 0;
};

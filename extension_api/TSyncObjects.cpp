// extension_api/TSyncObjects.cpp
#include "extension_api/TSyncObjects.h"

// Implements the reference-counted objects that put a critical section, a per-thread value, a
// semaphore and an interlocked counter behind extension interfaces. The shared template answers
// identity queries and counts references, and its last Release runs the derived destructor, which
// disposes the wrapped primitive if there is one. The other operations forward to the foundation,
// and those returning HRESULT report S_OK without a result from the wrapped call.
template <class Interface>
HRESULT TSyncObject<Interface>::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The out pointer is already null here, so a refused query leaves no stale pointer with the
    // caller.
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, fIdentity)) return E_NOINTERFACE;
    *object = static_cast<Interface*>(this);
    // The caller gets a reference of its own: a new object goes from 1 to 2 and then needs two
    // Releases.
    AddRef();
    return S_OK;
}

template <class Interface>
ULONG TSyncObject<Interface>::AddRef() {
    return ++fCount;
}

template <class Interface>
ULONG TSyncObject<Interface>::Release() {
    // Kept in a local because fCount is gone once the object is deleted.
    const ULONG count = --fCount;
    if (count == 0) delete this;
    return count;
}

// The template bodies are visible only in this source file, so an interface used with TSyncObject
// elsewhere needs its instantiation here.
template class TSyncObject<ICriticalSection>;
template class TSyncObject<IThreadLocal>;
template class TSyncObject<ISemaphore>;
template class TSyncObject<ISharedCounter>;

// Critical section ------------------------------------------------------------------------------

TCriticalSectionObject::TCriticalSectionObject()
    : TSyncObject(IID_ICriticalSection), fSection(NewCriticalSection()) {}

TCriticalSectionObject::~TCriticalSectionObject() {
    DisposeCriticalSection(fSection);
}

HRESULT TCriticalSectionObject::Enter() {
    EnterCritical(fSection);
    return S_OK;
}

HRESULT TCriticalSectionObject::Leave() {
    LeaveCritical(fSection);
    return S_OK;
}

// Per-thread value ------------------------------------------------------------------------------

namespace {

// A worker's value of a releasing per-thread value, as the worker ends. The value is the
// extension's object, which may be written in C: no check of its C++ type.
__attribute__((no_sanitize("vptr"))) void ReleaseValue(intptr_t value) {
    if (value) reinterpret_cast<IUnknown*>(value)->Release();
}

} // namespace

TThreadLocalObject::TThreadLocalObject(bool releasing)
    : TSyncObject(IID_IThreadLocal), fHandle(releasing ? NewThreadGlobalWith(&ReleaseValue) : NewThreadGlobal()) {}

TThreadLocalObject::~TThreadLocalObject() {
    DeleteThreadGlobal(fHandle);
}

intptr_t TThreadLocalObject::Get() {
    return GetThreadGlobal(fHandle);
}

HRESULT TThreadLocalObject::Set(intptr_t value) {
    // Passes the handle's address because the call may have to rewrite the handle word, which
    // holds the value itself when OS threading is off.
    SetThreadGlobal(&fHandle, value);
    return S_OK;
}

// Semaphore ---------------------------------------------------------------------------------------

TSemaphoreObject::TSemaphoreObject(int32_t maximum, int32_t initial)
    : TSyncObject(IID_ISemaphore), fSemaphore(NewSemaphore(maximum, initial)) {}

TSemaphoreObject::~TSemaphoreObject() {
    DisposeSemaphore(fSemaphore);
}

HRESULT TSemaphoreObject::Signal() {
    SignalSemaphore(fSemaphore);
    return S_OK;
}

uint8_t TSemaphoreObject::Wait(int32_t wait) {
    // `wait` is a yes/no choice, not a duration: 1 and 500 both select Waiting::Yes.
    return WaitSemaphore(fSemaphore, wait ? Waiting::Yes : Waiting::No) ? 1 : 0;
}

// Shared counter ------------------------------------------------------------------------------------

TSharedCounterObject::TSharedCounterObject() : TSyncObject(IID_ISharedCounter) {}

HRESULT TSharedCounterObject::SetValue(int32_t value) {
    fValue = value;
    return S_OK;
}

int32_t TSharedCounterObject::GetValue() {
    return fValue;
}

HRESULT TSharedCounterObject::Increment() {
    // Interlocked, so two threads incrementing from 0 leave 2.
    AtomicIncrement(&fValue);
    return S_OK;
}

HRESULT TSharedCounterObject::Decrement() {
    AtomicDecrement(&fValue);
    return S_OK;
}

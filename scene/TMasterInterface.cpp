// scene/TMasterInterface.cpp
#include "scene/TMasterInterface.h"

#include "foundation/Threads.h"

// FIXME: least form until the extension interfaces are built.
HRESULT TMasterInterface::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
}

ULONG TMasterInterface::AddRef() {
    return static_cast<ULONG>(AtomicIncrement(&fRefCount));
}

ULONG TMasterInterface::Release() {
    const int32_t count = AtomicDecrement(&fRefCount);
    // The count starts at 1 for the maker, so zero comes with the release that balances that
    // reference and all AddRefs. The local copy is returned because the member is gone after the
    // delete.
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

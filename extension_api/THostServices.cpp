// extension_api/THostServices.cpp
#include "extension_api/THostServices.h"

#include "components/ExtensionScan.h"

HRESULT THostServices::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IHostServices)) return E_NOINTERFACE;
    *object = static_cast<IHostServices*>(this);
    AddRef();
    return S_OK;
}

ULONG THostServices::AddRef() {
    return ++fCount;
}

ULONG THostServices::Release() {
    ULONG count = --fCount;
    if (count == 0) delete this;
    return count;
}

int32_t THostServices::GetAPIVersion() {
    return GetHostAPIVersion();
}

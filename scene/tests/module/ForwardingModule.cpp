// scene/tests/module/ForwardingModule.cpp: a test extension module that hands out the class
// object its host installed ("SetForwardedClassObject"), for every class id.
//
// It includes only the COM interface header: the component itself lives in the test program.
#include "platform/com/ComTypes.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

IClassFactory* gClassObject = nullptr;

} // namespace

/// Keeps `factory` (one reference taken; null drops the one kept).
MODULE_EXPORT void SetForwardedClassObject(IClassFactory* factory) {
    if (factory) factory->AddRef();
    if (gClassObject) gClassObject->Release();
    gClassObject = factory;
}

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID&, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!gClassObject) return CLASS_E_CLASSNOTAVAILABLE;
    return gClassObject->QueryInterface(iid, object);
}

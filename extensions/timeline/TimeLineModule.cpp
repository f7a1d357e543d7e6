// extensions/timeline/TimeLineModule.cpp: the "TimeLine" extension module's entry points.
//
// Links no program library: the host's animations, scene and command services are reached
// through their interface tables only.
#include "extensions/common/ModuleClassFactory.h"
#include "extensions/timeline/TimeLineComponent.h"

#include "interfaces/IHostServices.h"

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    using namespace timeline;
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid == CLSID_TimeLineComponent)
        return module_support::HandOutClassFactory<TTimeLineComponent>(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

MODULE_EXPORT void DllInitVTCom(IUnknown* host) {
    timeline::gHost = nullptr;
    if (!host) return;
    void* services = nullptr;
    if (SUCCEEDED(host->QueryInterface(IID_IHostServices, &services)) && services) {
        timeline::gHost = static_cast<IHostServices*>(services);
        timeline::gHost->Release(); // the host keeps its services while the module is loaded
    }
}

MODULE_EXPORT void DllInitVTComWin(void*, void*) {}

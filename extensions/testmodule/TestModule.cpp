// extensions/testmodule/TestModule.cpp: an extension module with one COM component.
//
// It includes only the COM interface headers and the C++ run time: every object is counted so
// that the host's tests can tell the module was freed with nothing left alive.
#include "extensions/testmodule/TestObject.h"
#include "interfaces/ComponentInterfaces.h"
#include "interfaces/IHostServices.h"

#include <atomic>
#include <cstring>

// Hands out a counting class object from DllGetClassObject; its CreateInstance makes the
// component, which answers two interfaces from one object. Both kinds start with one reference
// held by their maker, dropped once QueryInterface has given the caller its own. Constructors and
// the last Release keep a shared live count, and both init entries add to a call count, which the
// C entries at the end report. The host version needs DllInitVTCom to have run first with a host
// that offers IHostServices.
#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int32_t> gLiveObjects{0};
std::atomic<int32_t> gInitCalls{0};
// Valid from "DllInitVTCom" until the host shuts its extension interfaces down.
IHostServices* gHost = nullptr;

class TTestComponent final : public ITestComponent, public IComponentModulePath {
public:
    TTestComponent() { ++gLiveObjects; }
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        // IUnknown is answered through the ITestComponent base each time. The object has two
        // IUnknown bases, and COM callers compare IUnknown pointers to tell whether two interfaces
        // belong to one object.
        if (iid == IID_IUnknown || iid == IID_ITestComponent) {
            *object = static_cast<ITestComponent*>(this);
            AddRef();
            return S_OK;
        }
        if (iid == IID_IComponentModulePath) {
            *object = static_cast<IComponentModulePath*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        // The result of the atomic decrement is kept in a local: a single thread sees 0, and the
        // return below must not touch a member after the delete.
        ULONG left = --fCount;
        if (left == 0) {
            --gLiveObjects;
            delete this;
        }
        return left;
    }
    int32_t GetAnswer() override { return 4242; }
    const char* GetToldModulePath() override { return fModulePath; }
    HRESULT SetModulePath(const char* path) override {
        if (!path) return E_POINTER;
        // Copies at most 4095 bytes, so the last byte of the zeroed array stays 0 and ends the
        // text; a longer path is cut. strncpy pads with zeros, so a short path leaves nothing of a
        // longer earlier one.
        std::strncpy(fModulePath, path, sizeof fModulePath - 1);
        return S_OK;
    }

private:
    std::atomic<ULONG> fCount{1};
    char fModulePath[4096] = {};
};

class TTestFactory final : public IClassFactory {
public:
    TTestFactory() { ++gLiveObjects; }
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        ULONG left = --fCount;
        if (left == 0) {
            --gLiveObjects;
            delete this;
        }
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        TTestComponent* component = new TTestComponent;
        // For a known interface the count goes 1, 2 and back to 1, the caller's. For an unknown
        // one it goes from 1 to 0 in the Release, which deletes the component and restores the
        // live count.
        HRESULT result = component->QueryInterface(iid, object);
        component->Release();
        return result;
    }
    HRESULT LockServer(int) override { return S_OK; }

private:
    std::atomic<ULONG> fCount{1};
};

} // namespace

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_TestComponent)) return CLASS_E_CLASSNOTAVAILABLE;
    TTestFactory* factory = new TTestFactory;
    HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

MODULE_EXPORT void DllInitVTCom(IUnknown* host) {
    ++gInitCalls;
    // Cleared first, so that a later call without a host does not leave the earlier pointer in
    // use.
    gHost = nullptr;
    if (host) {
        void* services = nullptr;
        if (SUCCEEDED(host->QueryInterface(IID_IHostServices, &services))) {
            gHost = static_cast<IHostServices*>(services);
            gHost->Release(); // the host keeps the object alive while the module is loaded
        }
    }
}

MODULE_EXPORT void DllInitVTComWin(void*, void*) {
    ++gInitCalls;
}

MODULE_EXPORT int32_t TestModuleLiveObjects() {
    return gLiveObjects;
}

MODULE_EXPORT int32_t TestModuleInitCalls() {
    return gInitCalls;
}

MODULE_EXPORT int32_t TestModuleHostAPIVersion() {
    return gHost ? gHost->GetAPIVersion() : -1;
}

// extensions/common/ModuleClassFactory.h: the class object an extension module hands out for
// each of its COM components, header-only so that modules share it without linking anything.
//
// A component is made by a create function, or, for a default-constructible class made with
// one reference (the maker's), by `CreateObject`.
#pragma once

#include "platform/com/ComTypes.h"

#include <atomic>
#include <cstdint>

/// Marks a module entry point: C linkage, visible outside the module.
#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace module_support {

/// Makes one component: a new object queried for `iid` into `object` (the maker's reference
/// released, so the object lives on that answer alone). `data` is what the class object was
/// given for it.
using CreateFunction = HRESULT (*)(intptr_t data, const IID& iid, void** object);

/// `CreateFunction` of a default-constructible class made with one reference, its maker's.
template <class Object>
HRESULT CreateObject(intptr_t, const IID& iid, void** object) {
    auto* made = new Object;
    const HRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
}

/// The class object of one component: makes instances through its create function, without
/// aggregation.
class TModuleClassFactory final : public IClassFactory {
public:
    TModuleClassFactory(CreateFunction create, intptr_t data) : fCreate(create), fData(data) {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown || iid == IID_IClassFactory)) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return fCreate(fData, iid, object);
    }
    HRESULT LockServer(int) override { return S_OK; }

private:
    ~TModuleClassFactory() = default;

    CreateFunction fCreate;
    intptr_t fData;
    std::atomic<ULONG> fCount{1};
};

/// The interface `iid` of a new class object into `object` (what "DllGetClassObject" answers
/// for the component's class id).
inline HRESULT HandOutClassFactory(CreateFunction create, intptr_t data, const IID& iid, void** object) {
    auto* factory = new TModuleClassFactory(create, data);
    const HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

/// `HandOutClassFactory` for a default-constructible class.
template <class Object>
HRESULT HandOutClassFactory(const IID& iid, void** object) {
    return HandOutClassFactory(&CreateObject<Object>, 0, iid, object);
}

} // namespace module_support

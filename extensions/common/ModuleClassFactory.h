// extensions/common/ModuleClassFactory.h: the class object an extension module hands out for
// each of its COM components, header-only so that modules share it without linking anything.
//
// `Object` is the component's class: default-constructible, made with one reference (the
// maker's), and answering its own interfaces through QueryInterface.
#pragma once

#include "platform/com/ComTypes.h"

#include <atomic>

/// Marks a module entry point: C linkage, visible outside the module.
#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace module_support {

/// The class object of `Object`: makes instances without aggregation.
template <class Object>
class TModuleClassFactory final : public IClassFactory {
public:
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
        auto* made = new Object;
        const HRESULT result = made->QueryInterface(iid, object);
        made->Release();
        return result;
    }
    HRESULT LockServer(int) override { return S_OK; }

private:
    ~TModuleClassFactory() = default;
    std::atomic<ULONG> fCount{1};
};

/// The interface `iid` of a new class object of `Object` into `object` (what
/// "DllGetClassObject" answers for the component's class id).
template <class Object>
HRESULT HandOutClassFactory(const IID& iid, void** object) {
    auto* factory = new TModuleClassFactory<Object>;
    const HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

} // namespace module_support

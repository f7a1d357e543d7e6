// extensions/common/ModulePlugInObject.h: what the plug-in objects of the shipped modules share,
// header-only: reference counting, the component main interface over a parameter block, and
// cloning through the object's copy constructor.
#pragma once

#include "interfaces/ComponentInterfaces.h"

#include <atomic>

namespace module_support {

/// Reference counting, the component main interface and cloning of a plug-in object whose main
/// interface is `Main` and whose parameter block is `Params`.
template <class Main, class Params, class Derived>
class TPlugInObject : public Main, public IComponentClone {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IComponentMain)
            *object = static_cast<Main*>(this);
        else if (iid == IID_IComponentClone)
            *object = static_cast<IComponentClone*>(this);
        else
            return E_NOINTERFACE;
        this->AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

    // The component main interface (the one `Reserved1` serves IComponentClone too).
    HRESULT Reserved1() override { return S_OK; }
    HRESULT Reserved2() override { return S_OK; }
    HRESULT Reserved3() override { return S_OK; }
    void* GetParameterBuffer() override { return &fParams; }
    void ParametersChanged() override {}
    int32_t HandleEvent(uint32_t) override { return 0; }
    int16_t GetViewResourceID() override { return 0; }

    /// A copy with the same parameters and state.
    IUnknown* Clone() override { return static_cast<Main*>(new Derived(static_cast<const Derived&>(*this))); }

protected:
    TPlugInObject() = default;
    TPlugInObject(const TPlugInObject& other) : Main(), IComponentClone(), fParams(other.fParams) {}
    virtual ~TPlugInObject() = default;

    Params fParams;

private:
    std::atomic<ULONG> fCount{1};
};

} // namespace module_support

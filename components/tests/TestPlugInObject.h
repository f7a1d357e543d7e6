// The common part of the in-process plug-in objects that tests hand to components: reference
// counting, interface answers, the main interface's default slots over a parameter buffer, and
// copies.
#pragma once

#include "interfaces/ComponentInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace component_test {

/// A plug-in object that offers `Main` (`IComponentMain` or an interface built on it) for
/// `IID_IUnknown` and `IID_IComponentMain`, `IComponentClone`, and the `Extra` interfaces, each
/// answered through `Derived::FindOtherInterface`. It starts with one reference, the creator's,
/// and deletes itself when the last goes; `liveCount`, when given, counts the objects alive.
///
/// The main interface's slots answer S_OK for the reserved ones, the `BufferSize`-byte buffer
/// (aligned for any parameter) as parameter buffer, 0 for events and view, and count parameter
/// changes in `fChanges`. `Clone` copies through `Derived`'s copy constructor: the copy has the
/// buffer, one reference and no changes counted. `Derived` overrides any slot it answers
/// otherwise and may hide the hooks below (both are looked up on `Derived`, not virtual).
template <class Derived, class Main, size_t BufferSize, class... Extra>
class TTestPlugInObject : public Main, public IComponentClone, public Extra... {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IComponentMain))
            *object = static_cast<Main*>(this);
        else if (IsEqualGUID(iid, IID_IComponentClone))
            *object = Self().OffersClone() ? static_cast<IComponentClone*>(this) : nullptr;
        else
            *object = Self().FindOtherInterface(iid);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        if (--fCount > 0) return fCount;
        delete this;
        return 0;
    }

    HRESULT Reserved1() override { return S_OK; }
    HRESULT Reserved2() override { return S_OK; }
    HRESULT Reserved3() override { return S_OK; }
    void* GetParameterBuffer() override { return fBuffer; }
    void ParametersChanged() override { ++fChanges; }
    int32_t HandleEvent(uint32_t) override { return 0; }
    int16_t GetViewResourceID() override { return 0; }

    IUnknown* Clone() override { return static_cast<Main*>(new Derived(Self())); }

    /// Hook: whether `IID_IComponentClone` is answered.
    bool OffersClone() const { return true; }
    /// Hook: the interface answered for an id other than the three above; null for none. Not
    /// referenced here: `QueryInterface` adds the reference.
    void* FindOtherInterface(const IID&) { return nullptr; }

    /// How often the host said that parameters changed.
    int fChanges = 0;

protected:
    explicit TTestPlugInObject(int* liveCount = nullptr) : fLiveCount(liveCount) {
        if (fLiveCount) ++*fLiveCount;
    }
    TTestPlugInObject(const TTestPlugInObject& other)
        : Main(), IComponentClone(), Extra()..., fLiveCount(other.fLiveCount) {
        std::memcpy(fBuffer, other.fBuffer, sizeof fBuffer);
        if (fLiveCount) ++*fLiveCount;
    }
    TTestPlugInObject& operator=(const TTestPlugInObject&) = delete;
    /// Virtual so that `Release` reaches the derived object's destructor, private as it may be.
    virtual ~TTestPlugInObject() {
        if (fLiveCount) --*fLiveCount;
    }

    alignas(8) uint8_t fBuffer[BufferSize] = {};

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    ULONG fCount = 1;
    int* fLiveCount;
};

} // namespace component_test

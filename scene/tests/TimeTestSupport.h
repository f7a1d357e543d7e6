// scene/tests/TimeTestSupport.h - a time manager plug-in that keeps the time it is given, for
// tests that need a scene whose time is not always 0.
#pragma once

#include "scene/TTimeManager.h"

#include <vector>

namespace time_test {

/// Keeps its time and mode and records every mode it is given. Reference counted; the wrapper
/// that holds it releases it.
class KeptTime final : public ITimeManager {
public:
    /// Only IUnknown: the wrapper calls the manager's operations on the object itself.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown)) return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT SetTime(int32_t time) override {
        fTime = time;
        ++fSetCount;
        return S_OK;
    }
    int32_t GetTime() override { return fTime; }
    HRESULT ReadFrom(IUnknown*) override { return E_NOTIMPL; }
    HRESULT WriteTo(IUnknown*) override { return E_NOTIMPL; }
    HRESULT SetMode(uint8_t mode, uint8_t* previous) override {
        *previous = fMode;
        fMode = mode;
        fModes.push_back(mode);
        return S_OK;
    }

    int32_t fTime = 0;
    int fSetCount = 0;
    uint8_t fMode = 1;
    std::vector<uint8_t> fModes;

private:
    ~KeptTime() = default;
    ULONG fCount = 1;
};

/// Gives `manager` a `KeptTime` plug-in and answers it (owned by the manager).
inline KeptTime* InstallKeptTime(TTimeManager& manager) {
    auto* clock = new KeptTime;
    manager.SetPlugInObject(clock);
    return clock;
}

} // namespace time_test

// extension_api/THostServices.h: the host service object, one per process, made by
// `InitExtensionAPI` and deleted by `ShutdownExtensionAPI`.
#pragma once

#include "extension_api/IHostServices.h"

class THostServices final : public IHostServices {
public:
    /// Count 1.
    THostServices() = default;
    ~THostServices() = default;
    THostServices(const THostServices&) = delete;
    THostServices& operator=(const THostServices&) = delete;

    /// `IUnknown` and `IHostServices`, each with a reference; E_NOINTERFACE otherwise.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    /// Plain counting.
    ULONG AddRef() override;
    /// Deletes the object at 0.
    ULONG Release() override;
    /// `GetHostAPIVersion` of the component host.
    int32_t GetAPIVersion() override;

private:
    ULONG fCount = 1;
};

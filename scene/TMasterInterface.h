// scene/TMasterInterface.h - the interface object a master offers to extensions.
// FIXME: least form until the extension interfaces are built: a counted object that knows its
// master and answers IUnknown only.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

class TMaster;

class TMasterInterface final : public IUnknown {
public:
    /// Count 1; `master` is the owner, which releases it.
    explicit TMasterInterface(TMaster* master) : fMaster(master) {}
    TMasterInterface(const TMasterInterface&) = delete;
    TMasterInterface& operator=(const TMasterInterface&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    TMaster* GetMaster() const { return fMaster; }

private:
    ~TMasterInterface() = default;

    TMaster* fMaster;
    int32_t fRefCount = 1;
};

// interfaces/IComponentInfo.h: the component information interface: the parameters, resources,
// id and name of the component that a node, master or effect carries.
//
// Header-only, so that extension modules include it without linking the program.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

/// A component's information. QueryInterface, AddRef and Release are those of the interface that
/// handed it out (the master, light, camera or effect interface), which it counts through.
class IComponentInfo : public IUnknown {
public:
    /// 3: the component's parameter block (its parameter face; the bytes stay the component's).
    virtual void* GetParamBlock() = 0;
    /// 4: the resource id of the component's native panel.
    virtual int32_t GetResourceID() = 0;
    /// 5: the component's view resource: 2624 with an "XPVW" description, 2620 without a resource
    /// file, else 4's answer.
    virtual int32_t GetViewResourceID() = 0;
    /// 6: as 5; `unused` is not read.
    virtual int32_t GetViewResourceID2(int32_t unused) = 0;
    /// 7: copies the bytes of the parameter `key` into `value`.
    virtual HRESULT GetParam(uint32_t key, void* value) = 0;
    /// 8: sets the parameter `key` from the bytes at `value`.
    virtual HRESULT SetParam(uint32_t key, const void* value) = 0;
    /// 9: the component id.
    virtual uint32_t GetComponentID() = 0;
    /// 10: the component's name into `name` (256 bytes).
    virtual HRESULT GetName(char* name) = 0;

protected:
    ~IComponentInfo() = default;
};

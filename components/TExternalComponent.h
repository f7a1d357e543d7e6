// components/TExternalComponent.h: the instance wrapper every component instance derives from.
//
// FIXME: only what the registry needs to hand an instance its descriptor and its plug-in
// object; the instance slots, the parameter block and persistence come with their own issue.
#pragma once

#include "platform/com/ComTypes.h"

class TComponentInfo;

class TExternalComponent {
public:
    TExternalComponent() = default;
    /// Releases the plug-in object.
    virtual ~TExternalComponent();
    TExternalComponent(const TExternalComponent&) = delete;
    TExternalComponent& operator=(const TExternalComponent&) = delete;

    /// The descriptor the instance was made from (an alias's descriptor for an alias); not owned.
    TComponentInfo* GetComponentInfo() const { return fInfo; }
    void SetComponentInfo(TComponentInfo* info) { fInfo = info; }
    /// Takes over one reference of the plug-in object (null for none), releasing the old one.
    void SetPlugInObject(IUnknown* object);
    IUnknown* GetPlugInObject() const { return fObject; }

private:
    TComponentInfo* fInfo = nullptr;
    IUnknown* fObject = nullptr;
};

// extension_api/TComponentInterfaces.h - the interface objects of components: the component
// information object, the tear-offs of the effect and feature families, and the behaviour and
// deformer objects.
//
// A tear-off, behaviour or deformer object is made by its component on the first request, kept
// and destroyed with it; it counts on the component and passes identities the host does not know
// to the component's plug-in object, so that the extension's own object answers them. A component
// information object belongs to the interface object that made it and counts through it.
#pragma once

#include "extension_api/TInterfaceWrapper.h"
#include "interfaces/IBehavior.h"
#include "interfaces/IComponentInfo.h"
#include "interfaces/IComponentTearOffs.h"
#include "scene/TPluginDataComponent.h"

class TExternalComponent;

/// Whether a component information object keeps its component alive.
enum class ComponentInfoHold { None, Reference };

class TComponentInfoInterface final : public TInterfaceWrapperOf<IComponentInfo> {
public:
    /// With `ComponentInfoHold::Reference` the object holds a reference on `component` (for
    /// components that may be replaced under the interface that shows them).
    TComponentInfoInterface(TExternalComponent* component, ComponentInfoHold hold);
    ~TComponentInfoInterface() override;

    void* GetParamBlock() override;
    int32_t GetResourceID() override;
    int32_t GetViewResourceID() override;
    int32_t GetViewResourceID2(int32_t unused) override;
    HRESULT GetParam(uint32_t key, void* value) override;
    HRESULT SetParam(uint32_t key, const void* value) override;
    uint32_t GetComponentID() override;
    HRESULT GetName(char* name) override;

private:
    TExternalComponent* Component() const { return static_cast<TExternalComponent*>(GetNative()); }

    ComponentInfoHold fHold;
};

/// A new component information object of `component`, to hand to `SetComponentInfo`.
TInterfaceWrapper* NewComponentInfo(TExternalComponent* component, ComponentInfoHold hold);

/// The tear-off of one component family: only the three operations of IUnknown.
template <class Interface>
class TComponentTearOff final : public TInterfaceWrapperOf<Interface> {
public:
    /// `identity` is the family's interface identity.
    TComponentTearOff(TPluginDataComponent* component, const IID* identity)
        : TInterfaceWrapperOf<Interface>(component, component, identity) {
        this->SetComponentInfo(NewComponentInfo(component, ComponentInfoHold::None));
    }

protected:
    IUnknown* GetPlugInObject() override {
        return static_cast<TPluginDataComponent*>(this->GetNative())->GetPlugInObject();
    }
};

class TBehaviorInterface final : public TInterfaceWrapperOf<IBehavior> {
public:
    explicit TBehaviorInterface(TPluginDataComponent* behavior);

    HRESULT Apply(ISceneNode* node) override;
    int32_t GetFlags() override;

protected:
    IUnknown* GetPlugInObject() override;

private:
    TPluginDataComponent* Component() const { return static_cast<TPluginDataComponent*>(GetNative()); }
};

class TDeformerInterface final : public TInterfaceWrapperOf<IDeformer> {
public:
    explicit TDeformerInterface(TPluginDataComponent* deformer);

    HRESULT SetBox(float minimumX, float minimumY, float minimumZ, float maximumX, float maximumY,
                   float maximumZ) override;
    HRESULT DeformPoint(const Vector3* point, Vector3* deformed) override;
    HRESULT DeformFacets(float tolerance, const MeshRecord* source, MeshRecord* mesh) override;

protected:
    IUnknown* GetPlugInObject() override;

private:
    TPluginDataComponent* Component() const { return static_cast<TPluginDataComponent*>(GetNative()); }
};

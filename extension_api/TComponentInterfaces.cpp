// extension_api/TComponentInterfaces.cpp
#include "extension_api/TComponentInterfaces.h"

#include "extension_api/InterfaceSupport.h"
#include "interfaces/ISceneNode.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TSceneNode.h"

// TComponentInfoInterface ---------------------------------------------------------------------

TComponentInfoInterface::TComponentInfoInterface(TExternalComponent* component, ComponentInfoHold hold)
    : TInterfaceWrapperOf(component, nullptr, &IID_IComponentInfo), fHold(hold) {
    // `None` takes no reference, so whoever asks for it must keep the component alive longer than
    // this object.
    if (fHold == ComponentInfoHold::Reference) component->AddRef();
}

TComponentInfoInterface::~TComponentInfoInterface() {
    // Mirrors the constructor, and `fHold` does not change in between, so the counts balance. The
    // native pointer is still readable here because the base class is destroyed after this body.
    if (fHold == ComponentInfoHold::Reference) Component()->Release();
}

TInterfaceWrapper* NewComponentInfo(TExternalComponent* component, ComponentInfoHold hold) {
    return NewInterfaceWrapper<TComponentInfoInterface>(component, hold);
}

void* TComponentInfoInterface::GetParamBlock() {
    return RunForModule([&]() -> void* { return Component()->GetParams().GetBlock(); });
}

int32_t TComponentInfoInterface::GetResourceID() {
    return RunForModule([&]() -> int32_t { return Component()->GetResourceID(); });
}

int32_t TComponentInfoInterface::GetViewResourceID() {
    return RunForModule([&]() -> int32_t { return Component()->GetViewResourceID(); });
}

// The argument is ignored: every value gets the answer of `GetViewResourceID`.
int32_t TComponentInfoInterface::GetViewResourceID2(int32_t) {
    return GetViewResourceID();
}

// The type and size of `value` depend on the key and are not checked here. S_OK means only that
// the call returned normally.
HRESULT TComponentInfoInterface::GetParam(uint32_t key, void* value) {
    return RunForModule([&] {
        Component()->GetParams().GetParam(key, value);
        return S_OK;
    });
}

HRESULT TComponentInfoInterface::SetParam(uint32_t key, const void* value) {
    return RunForModule([&] {
        Component()->GetParams().SetParam(key, value);
        return S_OK;
    });
}

uint32_t TComponentInfoInterface::GetComponentID() {
    return RunForModule([&]() -> uint32_t { return Component()->GetComponentID(); });
}

HRESULT TComponentInfoInterface::GetName(char* name) {
    return RunForModule([&] {
        // The interface passes no buffer size, so the caller must provide room for 256 bytes.
        CopyToBuffer(Component()->GetName(), name, 256);
        return S_OK;
    });
}

// TBehaviorInterface ----------------------------------------------------------------------------

TBehaviorInterface::TBehaviorInterface(TPluginDataComponent* behavior)
    : TInterfaceWrapperOf(behavior, behavior, &IID_IBehavior) {}

// Lets the wrapper pass identities the host does not know to the extension's own object.
IUnknown* TBehaviorInterface::GetPlugInObject() {
    return Component()->GetPlugInObject();
}

// A null node, a node interface with no native node behind it and a component that is not a
// `TBehaviorComponent` all give E_INVALIDARG, before the behaviour is called.
HRESULT TBehaviorInterface::Apply(ISceneNode* node) {
    return RunForModule([&] {
        if (!node) return E_INVALIDARG;
        TSceneNode* native = NodeBehind(node);
        auto* behavior = dynamic_cast<TBehaviorComponent*>(Component());
        if (!behavior || !native) return E_INVALIDARG;
        // The behaviour receives the native node's own interface object, not the pointer the
        // caller passed in.
        behavior->Apply(native->GetExtensionInterface());
        return S_OK;
    });
}

// A component that is not a `TBehaviorComponent` answers 0, the same as a behaviour with no flags
// set.
int32_t TBehaviorInterface::GetFlags() {
    return RunForModule([&]() -> int32_t {
        auto* behavior = dynamic_cast<TBehaviorComponent*>(Component());
        return behavior ? static_cast<int32_t>(behavior->GetFlags()) : 0;
    });
}

// TDeformerInterface ----------------------------------------------------------------------------

TDeformerInterface::TDeformerInterface(TPluginDataComponent* deformer)
    : TInterfaceWrapperOf(deformer, deformer, &IID_IDeformer) {}

IUnknown* TDeformerInterface::GetPlugInObject() {
    return Component()->GetPlugInObject();
}

HRESULT TDeformerInterface::SetBox(float minimumX, float minimumY, float minimumZ, float maximumX,
                                   float maximumY, float maximumZ) {
    return RunForModule([&] {
        // The six numbers become two corners, minimum first: -1, -2, -3, 1, 2, 3 gives {-1, -2,
        // -3} and {1, 2, 3}. They are passed on unsorted. A component of another class ignores the
        // box and still answers S_OK.
        if (auto* deformer = dynamic_cast<TDeformerComponent*>(Component()))
            deformer->SetDeformerBox({{minimumX, minimumY, minimumZ}, {maximumX, maximumY, maximumZ}});
        return S_OK;
    });
}

// Both pointers are dereferenced without a test, so they must not be null. When the component is
// not a `TDeformerComponent`, `deformed` stays as it was and the answer is still S_OK, so a caller
// should fill it beforehand.
HRESULT TDeformerInterface::DeformPoint(const Vector3* point, Vector3* deformed) {
    return RunForModule([&] {
        if (auto* deformer = dynamic_cast<TDeformerComponent*>(Component()))
            deformer->DeformPoint(*point, *deformed);
        return S_OK;
    });
}

// The same terms as `DeformPoint`: `source` and `mesh` must not be null, and `mesh` is untouched
// when the component is of another class.
HRESULT TDeformerInterface::DeformFacets(float tolerance, const MeshRecord* source, MeshRecord* mesh) {
    return RunForModule([&] {
        if (auto* deformer = dynamic_cast<TDeformerComponent*>(Component()))
            deformer->DeformFacets(tolerance, *source, *mesh);
        return S_OK;
    });
}

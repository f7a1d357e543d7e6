// extension_api/TLightNodeInterface.cpp
#include "extension_api/TLightNodeInterface.h"

#include "extension_api/InterfaceSupport.h"
#include "extension_api/TComponentInterfaces.h"
#include "interfaces/IComponentTearOffs.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TTransform.h"

#include <cstddef>
#include <cstring>

namespace {

/// Twelve reals: the placement's 3 x 3 matrix row by row, then its translation.
void WritePlacement(const TTransform& placement, float* out) {
    // The copy relies on the matrix keeping its nine floats together in row order. With the
    // translation in slots 9 to 11 the caller's buffer needs room for twelve floats, 48 bytes.
    std::memcpy(out, placement.GetMatrix().m, 9 * sizeof(float));
    const Vector3 translation = placement.GetTranslation();
    out[9] = translation.x;
    out[10] = translation.y;
    out[11] = translation.z;
}

} // namespace

// TLightNodeInterface ---------------------------------------------------------------------------

TLightNodeInterface::TLightNodeInterface(TLightNode* light)
    : TInterfaceWrapperOf(light, light, &IID_ILightNode) {
    // `fDescribed` is still null here, so a light that already has a component gets its
    // information object at once, and a light without one starts with none.
    FollowLightComponent();
}

// Called when the wrapper is made and after `SetLightComponentById`. Comparing addresses is
// enough: the information object holds a reference on the component it describes, so that address
// cannot pass to a new component in the meantime.
void TLightNodeInterface::FollowLightComponent() {
    TExternalComponent* component = Light()->GetLightComponent();
    // Nothing to do when the same component already has its information object, or when there was
    // no component and still is none. A component that was described but has no information object
    // goes on and gets one.
    if (component == fDescribed && (GetComponentInfo() || !component)) return;
    // `SetComponentInfo` deletes the former information object, so passing null for a light that
    // lost its component also clears the old description.
    SetComponentInfo(component ? NewComponentInfo(component, ComponentInfoHold::Reference) : nullptr);
    // Recorded last: if making the information object raises a failure, the old value stays and
    // the next call tries again.
    fDescribed = component;
}

// Asks the node on each query instead of keeping a pointer, so a replaced light component is
// followed at once. `QueryInterface` calls this inside its own `RunForModule`, which is why there
// is no frame here.
IUnknown* TLightNodeInterface::GetPlugInObject() {
    TLightComponent* light = Light()->GetLightComponent();
    return light ? light->GetPlugInObject() : nullptr;
}

HRESULT TLightNodeInterface::GetGlobalPlacement(float* placement) {
    return RunForModule([&] {
        TTransform global;
        Light()->GetGlobalTransform(global);
        WritePlacement(global, placement);
        return S_OK;
    });
}

uint8_t TLightNodeInterface::GetDirection(const Vector3* point, Vector3* direction, float* distance) {
    // The hit variant keeps this call cheap while rendering; it must remain the whole body, as a
    // failure may pass through without a frame of its own. All three pointers are dereferenced, so
    // none may be null.
    return RunForModuleHit(
        [&]() -> uint8_t { return Light()->GetDirection(*point, *direction, *distance) ? 1 : 0; });
}

uint8_t TLightNodeInterface::IlluminateSimple(const Vector3* point, Vector3* direction, float* distance,
                                              const Vector3* normal, float* facing, TColor* colour,
                                              int32_t flags) {
    return RunForModuleHit([&]() -> uint8_t {
        // The same node call as `Illuminate`, with null in place of the cache record.
        return Light()->Illuminate(*point, *direction, *distance, *normal, *facing, *colour, flags, nullptr)
                   ? 1
                   : 0;
    });
}

// The third argument is accepted for the interface's sake and ignored. `value` is passed by
// reference, so the node can read it as well as change it.
HRESULT TLightNodeInterface::ShadowEffect(float* value, int32_t flags, int32_t) {
    return RunForModule([&] {
        Light()->ShadowEffect(*value, flags);
        return S_OK;
    });
}

HRESULT TLightNodeInterface::ForEachShadowBuffer(void (*function)(void* buffer, void* data), void* data) {
    return RunForModule([&] {
        Light()->ForEachShadowBuffer(function, data);
        return S_OK;
    });
}

HRESULT TLightNodeInterface::GetTemplateParameter(uint32_t key, void* value) {
    return RunForModule([&] {
        // S_OK says only that no failure was raised; the caller is not told whether the node knew
        // the key.
        Light()->GetTemplateParameter(key, value);
        return S_OK;
    });
}

HRESULT TLightNodeInterface::GetIconType(uint32_t* type) {
    return RunForModule([&] {
        *type = Light()->GetIconType();
        return S_OK;
    });
}

// Runs without `RunForModule`, since nothing in it calls host code that could raise a failure.
HRESULT TLightNodeInterface::GetZero(int32_t, int32_t, int32_t* value) {
    *value = 0;
    return S_OK;
}

IUnknown* TLightNodeInterface::GetShadowObject() {
    return RunForModule([&]() -> IUnknown* {
        // Hands out the feature's plug-in object, the extension's own side of it, and adds no
        // reference here; `GetShadowFeature` gives the host's interface of the same component
        // instead.
        TPluginDataComponent* feature = Light()->GetShadowFeature();
        return feature ? feature->GetPlugInObject() : nullptr;
    });
}

// Renderers fill the record that the node reads.
static_assert(sizeof(LightCacheRecord) == sizeof(TLightCacheRecord));
// `Illuminate` casts the caller's record straight to the node's type, so both declarations must
// agree field by field. Equal size alone would not notice two fields that changed places.
static_assert(offsetof(LightCacheRecord, state) == offsetof(TLightCacheRecord, state));
static_assert(offsetof(LightCacheRecord, on) == offsetof(TLightCacheRecord, on));
static_assert(offsetof(LightCacheRecord, light) == offsetof(TLightCacheRecord, light));
static_assert(offsetof(LightCacheRecord, gel) == offsetof(TLightCacheRecord, gel));

uint8_t TLightNodeInterface::Illuminate(const Vector3* point, Vector3* direction, float* distance,
                                        const Vector3* normal, float* facing, TColor* colour, int32_t flags,
                                        void* cache) {
    return RunForModuleHit([&]() -> uint8_t {
        // A null `cache` stays null through the cast, and the call is then the same as
        // `IlluminateSimple`.
        return Light()->Illuminate(*point, *direction, *distance, *normal, *facing, *colour, flags,
                                   static_cast<TLightCacheRecord*>(cache))
                   ? 1
                   : 0;
    });
}

HRESULT TLightNodeInterface::SetLightComponentById(uint32_t type) {
    return RunForModule([&] {
        const HRESULT result =
            SetNewComponent(kLightFamily, type, SetterTakes::Own,
                            [&](TPluginDataComponent* c) { Light()->SetLightComponent(c); });
        // Runs even when `SetNewComponent` answers an error, which is why the result is kept
        // first: if the component did not change, this returns early; if it did, the information
        // object must not go on describing the old one.
        FollowLightComponent();
        return result;
    });
}

HRESULT TLightNodeInterface::SetGel(IGel* gel) {
    return RunForModule([&] {
        // The outcome is not passed on: the caller gets S_OK unless a failure is raised.
        // `SetGelById` does return its result.
        SetHostComponent(gel, IID_IGel, SetterTakes::Own,
                         [&](TPluginDataComponent* c) { Light()->SetGel(c); });
        return S_OK;
    });
}

HRESULT TLightNodeInterface::SetGelById(uint32_t componentId) {
    return RunForModule([&] {
        // No information object is refreshed here, because the wrapper's information describes the
        // light component and not the gel.
        return SetNewComponent(kGelFamily, componentId, SetterTakes::Own,
                               [&](TPluginDataComponent* c) { Light()->SetGel(c); });
    });
}

IGel* TLightNodeInterface::GetGel() {
    return RunForModule([&] { return HandOutComponent<IGel>(Light()->GetGel(), IID_IGel); });
}

HRESULT TLightNodeInterface::SetShadowFeature(IShadowFeature* feature) {
    return RunForModule([&] {
        SetHostComponent(feature, IID_IShadowFeature, SetterTakes::Own,
                         [&](TPluginDataComponent* c) { Light()->SetShadowFeature(c); });
        return S_OK;
    });
}

HRESULT TLightNodeInterface::SetShadowFeatureById(uint32_t componentId) {
    return RunForModule([&] {
        return SetNewComponent(kShadowFeatureFamily, componentId, SetterTakes::Own,
                               [&](TPluginDataComponent* c) { Light()->SetShadowFeature(c); });
    });
}

IShadowFeature* TLightNodeInterface::GetShadowFeature() {
    return RunForModule(
        [&] { return HandOutComponent<IShadowFeature>(Light()->GetShadowFeature(), IID_IShadowFeature); });
}

// TCameraNodeInterface --------------------------------------------------------------------------

TCameraNodeInterface::TCameraNodeInterface(TCameraNode* camera)
    : TInterfaceWrapperOf(camera, camera, &IID_ICameraNode) {
    FollowCameraComponent();
}

// Works as `FollowLightComponent` does, with the same early return and the same late update of
// `fDescribed`.
void TCameraNodeInterface::FollowCameraComponent() {
    TExternalComponent* component = Camera()->GetCameraComponent();
    if (component == fDescribed && (GetComponentInfo() || !component)) return;
    SetComponentInfo(component ? NewComponentInfo(component, ComponentInfoHold::Reference) : nullptr);
    fDescribed = component;
}

HRESULT TCameraNodeInterface::GetViewTransform(float* placement) {
    return RunForModule([&] {
        TTransform global;
        Camera()->GetGlobalTransform(global);
        // The scale must go before the inversion, or it would end up in the view: for a camera
        // scaled by 2, a point 10 units away would come out 5 units away. With scale 1 distances
        // keep their world size.
        global.SetScale(1);
        TTransform view;
        // The inverse turns the camera's placement in the world into the transform from world to
        // camera space, written in the same twelve-float layout as `GetGlobalPlacement`.
        global.GetInverse(view);
        WritePlacement(view, placement);
        return S_OK;
    });
}

HRESULT TCameraNodeInterface::SetStandardView(int32_t view, const Vector3* centre, float distance) {
    return RunForModule([&] {
        Camera()->SetStandardView(view, *centre, distance);
        return S_OK;
    });
}

uint8_t TCameraNodeInterface::XYZToUV(const Vector3* point, Vector2* uv, float* depth) {
    return RunForModuleHit([&]() -> uint8_t { return Camera()->XYZToUV(*point, *uv, *depth) ? 1 : 0; });
}

uint8_t TCameraNodeInterface::UVToRay(const Vector2* uv, Vector3* origin, Vector3* direction) {
    return RunForModuleHit([&]() -> uint8_t { return Camera()->UVToRay(*uv, *origin, *direction) ? 1 : 0; });
}

int32_t TCameraNodeInterface::Clip3D(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e) {
    // The five pointer-sized values are packed in argument order, and the camera's integer answer
    // is returned as it is.
    return RunForModule([&] { return Camera()->Clip3D(TCameraClipValues{{a, b, c, d, e}}); });
}

HRESULT TCameraNodeInterface::GetFrameRect(BBox2* rectangle) {
    return RunForModule([&] {
        Camera()->GetFrameRect(*rectangle, nullptr);
        return S_OK;
    });
}

HRESULT TCameraNodeInterface::SetCameraComponentById(uint32_t type) {
    return RunForModule([&] {
        // The component type is named explicitly, so the setter receives a `TCameraComponent*`
        // rather than the `TPluginDataComponent*` the light setters take.
        const HRESULT result =
            SetNewComponent<TCameraComponent>(kCameraFamily, type, SetterTakes::Own,
                                              [&](TCameraComponent* c) { Camera()->SetCameraComponent(c); });
        // Follows the component whatever the result was, as for lights. The plug-in object is not
        // forwarded for cameras: the base's `GetPlugInObject` answers null, so unknown identities
        // end in E_NOINTERFACE.
        FollowCameraComponent();
        return result;
    });
}

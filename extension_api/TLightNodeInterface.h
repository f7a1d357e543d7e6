// extension_api/TLightNodeInterface.h - the `ILightNode` object of light nodes and the
// `ICameraNode` object of camera nodes.
//
// Each is the outermost object of its node's chain (over the node's object-node object, which is
// over its scene-node object) and counts on the node. Each carries the component information of
// its node's light or camera component, made anew when the interface replaces that component; the
// information holds a reference on the component it describes, so that it stays valid when the
// program replaces the component otherwise. The light's object passes identities it does not know
// to the light component's plug-in object.
#pragma once

#include "extension_api/TInterfaceWrapper.h"
#include "interfaces/ICameraNode.h"
#include "interfaces/ILightNode.h"

class TCameraNode;
class TExternalComponent;
class TLightNode;

class TLightNodeInterface final : public TInterfaceWrapperOf<ILightNode> {
public:
    explicit TLightNodeInterface(TLightNode* light);

    HRESULT GetGlobalPlacement(float* placement) override;
    uint8_t GetDirection(const Vector3* point, Vector3* direction, float* distance) override;
    uint8_t IlluminateSimple(const Vector3* point, Vector3* direction, float* distance, const Vector3* normal,
                             float* facing, TColor* colour, int32_t flags) override;
    HRESULT ShadowEffect(float* value, int32_t flags, int32_t unused) override;
    HRESULT ForEachShadowBuffer(void (*function)(void* buffer, void* data), void* data) override;
    HRESULT GetTemplateParameter(uint32_t key, void* value) override;
    HRESULT GetIconType(uint32_t* type) override;
    HRESULT GetZero(int32_t a, int32_t b, int32_t* value) override;
    IUnknown* GetShadowObject() override;
    uint8_t Illuminate(const Vector3* point, Vector3* direction, float* distance, const Vector3* normal,
                       float* facing, TColor* colour, int32_t flags, void* cache) override;
    HRESULT SetLightComponentById(uint32_t type) override;
    HRESULT SetGel(IGel* gel) override;
    HRESULT SetGelById(uint32_t componentId) override;
    IGel* GetGel() override;
    HRESULT SetShadowFeature(IShadowFeature* feature) override;
    HRESULT SetShadowFeatureById(uint32_t componentId) override;
    IShadowFeature* GetShadowFeature() override;

protected:
    /// The light component's plug-in object.
    IUnknown* GetPlugInObject() override;

private:
    TLightNode* Light() const { return static_cast<TLightNode*>(GetNative()); }
    /// Makes the component information object anew when the node's light component is not the
    /// one it describes.
    void FollowLightComponent();

    TExternalComponent* fDescribed = nullptr;
};

class TCameraNodeInterface final : public TInterfaceWrapperOf<ICameraNode> {
public:
    explicit TCameraNodeInterface(TCameraNode* camera);

    HRESULT GetViewTransform(float* placement) override;
    HRESULT SetStandardView(int32_t view, const Vector3* centre, float distance) override;
    uint8_t XYZToUV(const Vector3* point, Vector2* uv, float* depth) override;
    uint8_t UVToRay(const Vector2* uv, Vector3* origin, Vector3* direction) override;
    int32_t Clip3D(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e) override;
    HRESULT GetFrameRect(BBox2* rectangle) override;
    HRESULT SetCameraComponentById(uint32_t type) override;

private:
    TCameraNode* Camera() const { return static_cast<TCameraNode*>(GetNative()); }
    /// As for lights, with the camera component.
    void FollowCameraComponent();

    TExternalComponent* fDescribed = nullptr;
};

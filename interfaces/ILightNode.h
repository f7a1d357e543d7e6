// interfaces/ILightNode.h: the interface of light nodes: illumination, the light component,
// the gel and the shadow feature.
//
// Header-only, so that extension modules include it without linking the program.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class IGel;
class IShadowFeature;
class TColor;
struct Vector3;

/// A renderer's cache record for `ILightNode::Illuminate`: given with state -1, the first call
/// fills it with what the light gives from point to point (whether it is on, its plug-in and gel),
/// and later calls read it instead of asking the node. A renderer keeps one per light and thread
/// for one pass (a frame), whose time is fixed.
struct LightCacheRecord {
    int16_t state = -1;
    uint8_t on = 0;
    void* light = nullptr;
    void* gel = nullptr;
};

/// A light node. QueryInterface answers `ISceneNode` and `IObjectNode` with the node's other
/// interfaces, `IComponentInfo` with the light component's information, and passes identities it
/// does not know to the light component's plug-in object; AddRef and Release count on the node.
class ILightNode : public IUnknown {
public:
    /// 3: the global placement: the 3 x 3 matrix row by row, then the translation (twelve reals).
    virtual HRESULT GetGlobalPlacement(float* placement) = 0;
    /// 4: the direction towards the light from `point` and its distance; whether there is one.
    virtual uint8_t GetDirection(const Vector3* point, Vector3* direction, float* distance) = 0;
    /// 5: as 12 without a cache record.
    virtual uint8_t IlluminateSimple(const Vector3* point, Vector3* direction, float* distance,
                                     const Vector3* normal, float* facing, TColor* colour, int32_t flags) = 0;
    /// 6: the light's effect on the shadow value `*value`; `unused` is not read.
    virtual HRESULT ShadowEffect(float* value, int32_t flags, int32_t unused) = 0;
    /// 7: calls `function` with each of the light's shadow buffers and `data`.
    virtual HRESULT ForEachShadowBuffer(void (*function)(void* buffer, void* data), void* data) = 0;
    /// 8: the light component's parameter `key` into `value`.
    virtual HRESULT GetTemplateParameter(uint32_t key, void* value) = 0;
    /// 9: the type of the light's icon primitive ("noth" outside a scene).
    virtual HRESULT GetIconType(uint32_t* type) = 0;
    /// 10: stores 0 in `*value`.
    virtual HRESULT GetZero(int32_t a, int32_t b, int32_t* value) = 0;
    /// 11: the shadow feature's plug-in object (no reference added), or null.
    virtual IUnknown* GetShadowObject() = 0;
    /// 12: the light that arrives at `point` into `colour`; whether the point is lit. `cache`
    /// (a renderer's cache record, or null) keeps what the light gives from point to point.
    virtual uint8_t Illuminate(const Vector3* point, Vector3* direction, float* distance,
                               const Vector3* normal, float* facing, TColor* colour, int32_t flags,
                               void* cache) = 0;
    /// 13: a new light component of `type`; E_FAIL (and the light unchanged) when none can be made.
    virtual HRESULT SetLightComponentById(uint32_t type) = 0;
    /// 14: a host-made gel interface, or null to remove the gel.
    virtual HRESULT SetGel(IGel* gel) = 0;
    /// 15: E_FAIL when no such gel can be made.
    virtual HRESULT SetGelById(uint32_t componentId) = 0;
    /// 16: the gel with a reference, or null.
    virtual IGel* GetGel() = 0;
    /// 17: a host-made shadow feature interface, or null.
    virtual HRESULT SetShadowFeature(IShadowFeature* feature) = 0;
    /// 18
    virtual HRESULT SetShadowFeatureById(uint32_t componentId) = 0;
    /// 19: with a reference, or null.
    virtual IShadowFeature* GetShadowFeature() = 0;

protected:
    ~ILightNode() = default;
};

// scene/TLightNode.h - light nodes: object nodes that carry a light component, an optional gel
// that filters the light's colour by direction, and a shadow feature.
//
// Renderers ask the node for the light's contribution at a point: the node hands its global
// placement to the light's plug-in object (once, until the placement changes), asks it for the
// colour that arrives at the point and filters the result through the gel. The node shows as
// the icon primitive that the light chooses.
#pragma once

#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "scene/TLightComponent.h"
#include "scene/TOwnPrimitiveNode.h"

/// The icon primitive of a light whose plug-in names none.
constexpr OSType kBulbIconPrimitive = 'bulb';

/// What one pass of a renderer keeps of a light between points: filled on the first call of
/// `TLightNode::Illuminate` that is given it (state -1 until then).
struct TLightCacheRecord {
    int16_t state = -1;
    uint8_t on = 0;
    ILightMain* light = nullptr;
    TGelComponent* gel = nullptr;
};

/// {5DACCFF1-7EDC-11D0-BF67-00A0C90A7C0B}: the interface id a light node's extension interface
/// answers.
constexpr IID IID_LightNode = {0x5DACCFF1, 0x7EDC, 0x11D0, {0xBF, 0x67, 0x00, 0xA0, 0xC9, 0x0A, 0x7C, 0x0B}};

class TCriticalSection;

class TLightNode final : public TOwnPrimitiveNode {
public:
    /// No light, no gel, no shadow feature.
    TLightNode();
    /// Releases light, gel and shadow feature.
    ~TLightNode() override;
    bool CanScaleAxes() override { return false; }

    // Components -----------------------------------------------------------------------------
    /// A new light component of `type` from the registry, set with `SetLightComponent`; the
    /// type is kept.
    void SetLightType(OSType type);
    OSType GetLightType() const { return fLightType; }
    /// The light slot takes a copy of `light` (null empties it); the icon follows the light.
    void SetLightComponent(TPluginDataComponent* light);
    /// The gel slot takes a copy of `gel` (null removes the gel).
    void SetGel(TPluginDataComponent* gel);
    /// The shadow slot takes a copy of `feature`.
    void SetShadowFeature(TPluginDataComponent* feature);
    /// The components (no reference added); an animated one is told first that its
    /// parameters changed.
    TLightComponent* GetLightComponent();
    TGelComponent* GetGel();
    TPluginDataComponent* GetShadowFeature();
    bool IsOnly() const { return fOnly != 0; }
    void SetOnly(bool only) { fOnly = only ? 1 : 0; }

    /// `TPluginDataComponent::SetParameter` of the light, then its parameters-changed notice.
    void SetLightParameter(OSType key, const void* value);
    void GetTemplateParameter(OSType key, void* value);

    // Illumination ---------------------------------------------------------------------------
    /// 'noth' outside a scene (or while the scene is read); else the plug-in's icon type, or
    /// 'bulb' when it names none.
    OSType GetIconType();
    /// Hands the light's plug-in object the node's global rotation and translation, once until
    /// the placement or the light changes; safe on several threads at once.
    void PushTransform();
    bool IsTransformPushed() const;
    /// The light's contribution at `point` into `colour`; true when the point is lit. With a
    /// cache record, `direction` and `distance` are computed here (towards the light) and a
    /// surface whose `normal` faces away (direction . normal <= 0, into `facing`) is not lit;
    /// without one they are the caller's. A gel multiplies the colour by its value at the
    /// direction seen from the light, or blocks the light.
    bool Illuminate(Vector3 point, Vector3& direction, float& distance, Vector3 normal, float& facing,
                    TColor& colour, int32_t flags, TLightCacheRecord* cache);
    /// The direction towards the light and the distance; false without plug-in object.
    bool GetDirection(Vector3 point, Vector3& direction, float& distance);
    /// True without plug-in object.
    bool IsVisibleInPerspective();
    /// The plug-in's effect on a shadow value (unchanged without plug-in object).
    void ShadowEffect(float& value, int32_t flags);
    void ForEachShadowBuffer(ShadowBufferFunction function, void* data);

    // Scene node -----------------------------------------------------------------------------
    /// A new light node of the same type with this one copied into it.
    TTreeItem* Clone(int32_t mode, TMasterMap* masters) override;
    using TObjectNode::Clone;
    /// Copy mode 1.
    void CopyFrom(TSceneNode* target) override;
    /// The object node's copy without the master, then clones of gel, shadow feature and light,
    /// the only flag and the light type.
    void CopyFrom(int16_t mode, TSceneNode* target) override;
    int32_t GetIconId() override { return 5002; }
    OSType GetEditorKind() override { return 0; }
    bool IsOpen() override { return true; }
    bool IsClosedUnit() override { return IsVisibleInPerspective(); }
    /// No object node of the scene has that name.
    bool IsNameAvailable(const TString& name) override;
    /// Also forgets that the placement was handed to the plug-in.
    void InvalidateTransform() override;
    /// The icon type again when the node has a scene.
    void SetScene(TScene* scene) override;
    /// The node's scene-node and object-node objects, then the `ILightNode` object over them.
    void CreateExtensionInterface() override;
    /// The light's `ILightNode` object (not counted for the caller), made with the node's other
    /// interface objects on the first request; null without interface makers.
    IUnknown* GetExtensionInterface();
    /// Both outputs receive the shading colour of lights.
    void ApplyShadingOperation(void* a, void* b) override;
    /// What the extension interface answers for `IID_LightNode`; 0 without one.
    void* GetExtraData() override;
    int32_t GetSubtype() override { return kLightSubtype; }

    // Token face -----------------------------------------------------------------------------
    /// 'lite', 'gel ', 'shdF', 'only'; an old light block under its type when the node has no
    /// light yet (failure -1 when that type cannot be made); others to the scene node.
    bool ReadToken(OSType key, TStream& stream) override;
    /// From file version 4 on the light as a list under 'lite', the node, 'only', 'gel ' and
    /// 'shdF'; before, one block under the light type.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'li  '; }

    // Animatable part ------------------------------------------------------------------------
    /// The bounded node's declarations, group 'LITE' with 'LITC', 'GELC' and 'shdF'; the
    /// deformer and the shading element are not animated.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

private:
    /// The light's plug-in interface; null without one.
    ILightMain* LightInterface() const;
    /// Replaces `slot` (declared at `index`) by `component` (taking over its reference).
    void ReplaceSlot(TPluginDataComponent*& slot, TPluginDataComponent* component, int16_t index);
    /// Sets the owned primitive's type from `GetIconType` when it differs.
    void RefreshIcon();
    void ReadOldLightBlock(OSType type, TStream& stream);
    void WriteOldLightBlock(TStream& stream);
    /// The next use pushes the placement again.
    void ForgetPushedTransform();

    uint8_t fOnly = 0;
    uint8_t fTransformPushed = 0; // atomic: read by render workers
    TCriticalSection* fPushLock = nullptr;
    OSType fLightType = 0;
    TPluginDataComponent* fLight = nullptr;
    TPluginDataComponent* fGel = nullptr;
    TPluginDataComponent* fShadow = nullptr;
    IUnknown* fLightInterface = nullptr;
};

/// Indices of the light node's sub-components given by the animation (0 without one),
/// program-wide.
struct TLightNodeParameters {
    static int16_t light, gel, shadow;
};

/// A new light node with a light component of `type` (family 'lite'); null when no lights module
/// offers the type.
TLightNode* NewLightNode(OSType type);
/// A new light of type 'dist' with the parameters 'dire', 'brit', 'shad' and 'colo' set when
/// given; null without a distant light.
TLightNode* NewDistantLight(const Vector3* direction = nullptr, const float* brightness = nullptr,
                            const float* shadow = nullptr, const TColor* colour = nullptr);

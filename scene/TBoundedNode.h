// scene/TBoundedNode.h - scene nodes with a cached bounding box and a shading element (the
// painted shapes of 3D paint) with a cached shading summary; the base of groups and object
// nodes.
#pragma once

#include "scene/TSceneNode.h"

class TShadingElement;

/// What a node's shading needs, filled by its shading element: eleven flags (0 cacheable; 2, 3,
/// 7 and 8 need surface positions; 10 normalise the normal) and the channels that cannot be
/// baked into maps.
struct TShadingSummary {
    uint8_t flags[11] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t channelMask = 0;
};
static_assert(sizeof(TShadingSummary) == 16, "the 16-byte summary the shading element fills");

/// An object that answers shading requests in place of a node's shading element.
class TShadingContext {
public:
    virtual void ApplyShadingContext(void* record) = 0;
    virtual void ComputeShadingSummary(TShadingSummary& summary) = 0;

protected:
    ~TShadingContext() = default;
};

/// A surface location request: a UV point in one of the node's UV spaces.
struct TSurfaceRequest {
    Vector2 uv;
    int32_t uvSpace = 0;
};

class TBoundedNode : public TSceneNode {
public:
    TBoundedNode() = default;
    /// Deletes the shading element.
    ~TBoundedNode() override;

    /// The node's copy, then the target's box is stale.
    void CopyFrom(int16_t mode, TSceneNode* target) override;
    using TSceneNode::CopyFrom;

    /// The base behaviour, then the box is stale.
    void FreeCachedData() override;
    void* GetShading(bool flag) override;
    /// Passed to the shading context when one is set.
    void ApplyShadingContext(void* record) override;
    /// Marks the shading below stale on the node and on every node below it.
    void InvalidateShadingBelow() override;
    /// Refreshes the group ancestors' shading when the shading below is stale; then the shading
    /// context answers when set, else the shading element.
    void ComputeShadingSummary(TShadingSummary& summary) override;
    /// Where a UV point lies on the surface: the point in global space and, when asked, the
    /// frame (point in local space and two directions). False without a shading element.
    virtual bool LocateSurfacePoint(const TSurfaceRequest& request, Vector3& point, Vector3 frame[3]);
    /// Where the segment from `outer` toward `inner` (object space) first meets the node's
    /// surface: the point and its normal there; false here.
    virtual bool IntersectSurface(Vector3 outer, Vector3 inner, Vector3& point, Vector3& normal);
    /// The shading element's UV-space record; nothing without an element.
    virtual void GetUVSpace(int32_t index, void* out);
    /// The node's box (flags 0), recomputed when stale or when `force` is set.
    virtual const BBox3& GetCachedBoundingBox(bool force);
    virtual int32_t GetUVSpaceCount();
    /// The declarations of the node, then the shading element as 'ISDE'.
    void DeclareParameters() override;

    /// The node's keys, then the shading element as 'sh  ' when there is one (from version 4
    /// on).
    void WriteTokens(TStream& stream) override;
    /// 'sh  ' replaces the shading element by a new one read from the block; other keys go to
    /// the node.
    bool ReadToken(OSType key, TStream& stream) override;

    /// The shading element (an animated one marks the summary and cached record invalid).
    TAnimatableComponent* GetShading();
    /// The shading element itself (no invalidation); null when there is none.
    TShadingElement* GetShadingElement() const { return fShadingElement; }
    /// The shading element becomes a clone of `source` (the caller keeps `source`); the old one
    /// is released and the shading invalidated. Null removes the element.
    void SetShading(TShadingElement* source);
    virtual void InvalidateShading();
    /// Computed when not valid, then kept.
    const TShadingSummary& GetShadingSummary();
    /// Maps points to UV values through the painted mapping; false without one.
    bool ComputeMappingUV(int32_t count, void* records);
    bool ComputeMappingUVAt(Vector3 point, Vector2& uv);

    void SetShadingContext(TShadingContext* context) { fShadingContext = context; }
    bool IsShadingBelowStale() const { return fShadingBelowStale != 0; }
    bool IsBoxStale() const { return fBoxStale != 0; }

protected:
    uint8_t fShadingBelowStale = 1;
    TShadingContext* fShadingContext = nullptr;
    uint8_t fBoxStale = 1;
    BBox3 fCachedBox;
    TShadingSummary fSummary;
    uint8_t fSummaryValid = 0;
    uint8_t fCachedRecordValid = 0;
    /// The painted shapes; owned.
    TShadingElement* fShadingElement = nullptr;
};

/// Index of the bounded node's 'ISDE' declaration (0 without animation), program-wide.
extern int16_t gShadingElementParameter;

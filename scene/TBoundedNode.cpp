// scene/TBoundedNode.cpp - cached boxes and shading summaries of bounded nodes.
#include "scene/TBoundedNode.h"

#include "foundation/Failure.h"
#include "interfaces/FacetRecord.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "scene/TShadingElement.h"

// Keeps the shading element a node owns, with a cached bounding box and a cached shading summary.
// Changes only mark a cache stale, and the next GetCachedBoundingBox or GetShadingSummary
// recomputes it. Wherever the element is replaced, the old one is deleted, the new one stored and
// the animation told through ReplaceSubComponent. That call uses one index shared by all nodes,
// which DeclareParameters sets.
int16_t gShadingElementParameter = 0;

TBoundedNode::~TBoundedNode() {
    if (fShadingElement) fShadingElement->DeletingDestructor(1);
}

void TBoundedNode::CopyFrom(int16_t mode, TSceneNode* target) {
    if (target == this) return;
    TSceneNode::CopyFrom(mode, target);
    auto* bounded = dynamic_cast<TBoundedNode*>(target);
    if (!bounded) return;
    // A source without an element leaves the target's own element in place.
    if (fShadingElement) {
        TShadingElement* copy = fShadingElement->Clone(mode);
        if (bounded->fShadingElement) bounded->fShadingElement->DeletingDestructor(1);
        bounded->fShadingElement = copy;
        bounded->ReplaceSubComponent(copy, gShadingElementParameter);
    }
    bounded->fBoxStale = 1;
}

void TBoundedNode::SetShading(TShadingElement* source) {
    // The clone is made before the old element is deleted, so source may be this node's own
    // element.
    TShadingElement* copy = source ? source->Clone(1) : nullptr;
    if (fShadingElement) fShadingElement->DeletingDestructor(1);
    fShadingElement = copy;
    ReplaceSubComponent(copy, gShadingElementParameter);
    InvalidateShading();
}

void TBoundedNode::FreeCachedData() {
    TSceneNode::FreeCachedData();
    fBoxStale = 1;
}

void* TBoundedNode::GetShading(bool) {
    return GetShading();
}

TAnimatableComponent* TBoundedNode::GetShading() {
    // While the element is animated, every call here discards the cached summary, because the
    // values behind it may have moved with the time.
    if (RefreshesFromAnimation(gShadingElementParameter)) InvalidateShading();
    return fShadingElement;
}

void TBoundedNode::ApplyShadingContext(void* record) {
    if (fShadingContext) fShadingContext->ApplyShadingContext(record);
}

void TBoundedNode::InvalidateShadingBelow() {
    fShadingBelowStale = 1;
    for (TTreeItem* child = FirstChild(); child; child = child->NextSibling())
        static_cast<TSceneNode*>(child)->InvalidateShadingBelow();
}

void TBoundedNode::ComputeShadingSummary(TShadingSummary& summary) {
    if (fShadingBelowStale) {
        // GetShading is called for its side effect: a group ancestor with an animated element
        // drops its cached summary. The flag then keeps this climb from running again until
        // InvalidateShadingBelow sets it.
        for (TSceneNode* ancestor = GetParentNode(); ancestor; ancestor = ancestor->GetParentNode())
            if (ancestor->GetKind() == kGroupNodeKind) static_cast<TBoundedNode*>(ancestor)->GetShading();
        fShadingBelowStale = 0;
    }
    // A shading context supplies the whole summary, and the node's own element is not asked.
    if (fShadingContext) {
        fShadingContext->ComputeShadingSummary(summary);
        return;
    }
    if (fShadingElement) fShadingElement->CollectNeeds(summary);
}

bool TBoundedNode::LocateSurfacePoint(const TSurfaceRequest& request, Vector3& point, Vector3 frame[3]) {
    if (!fShadingElement) return false;
    // The result is dropped; the call brings fCachedBox up to date before the ray is intersected.
    // It stands outside the try block, so a failure in it reaches the caller.
    GetCachedBoundingBox(false);
    Vector3 local, normal;
    TFailureFrame failures;
    try {
        Vector3 outer, inner;
        int16_t face = 0;
        // The hit counts only on the face that the UV point lies on.
        const bool found = fShadingElement->UVToRay(request.uv, outer, inner, face) &&
                           IntersectSurface(outer, inner, local, normal) &&
                           fShadingElement->ChooseFace(normal) == face;
        failures.Remove();
        if (!found) return false;
    } catch (const TFailure&) {
        return false;
    }
    point = GetGlobalMatrix().TransformPoint(local);
    if (frame) {
        frame[0] = GetInverseGlobalMatrix().TransformPoint(point);
        frame[1] = frame[2] = Vector3{1, 0, 0};
    }
    return true;
}

// The base has no surface to hit, so LocateSurfacePoint answers false until a derived class
// overrides this.
bool TBoundedNode::IntersectSurface(Vector3, Vector3, Vector3&, Vector3&) {
    return false;
}

void TBoundedNode::GetUVSpace(int32_t, void* out) {
    if (fShadingElement) fShadingElement->GetUVRange(*static_cast<UVSpaceRecord*>(out));
}

// The reference is to the member itself, so a later recompute changes what an earlier caller still
// holds.
const BBox3& TBoundedNode::GetCachedBoundingBox(bool force) {
    if (fBoxStale || force) {
        GetBoundingBox(fCachedBox, 0);
        fBoxStale = 0;
    }
    return fCachedBox;
}

int32_t TBoundedNode::GetUVSpaceCount() {
    return 1;
}

void TBoundedNode::DeclareParameters() {
    TSceneNode::DeclareParameters();
    gShadingElementParameter = DeclareSubComponent(fShadingElement, ParameterName(13), 'ISDE');
}

void TBoundedNode::InvalidateShading() {
    fSummaryValid = 0;
    fCachedRecordValid = 0;
}

const TShadingSummary& TBoundedNode::GetShadingSummary() {
    if (!fSummaryValid) {
        // Computing into a local and setting the flag last means that a failure thrown on the way
        // leaves the cache marked invalid.
        TShadingSummary fresh;
        ComputeShadingSummary(fresh);
        fSummary = fresh;
        fSummaryValid = 1;
    }
    return fSummary;
}

bool TBoundedNode::ComputeMappingUV(int32_t count, void* records) {
    if (!fShadingElement) return false;
    const int32_t kind = fShadingElement->GetMappingKind();
    // Kinds 1 to 3 go on; -1 or 4, for example, answers false before any record is touched.
    if (kind < 1 || kind > 3) return false;
    GetShadingSummary();
    // Each record is a point followed by room for its (u, v).
    struct PointRecord {
        Vector3 point;
        Vector2 uv;
    };
    auto* record = static_cast<PointRecord*>(records);
    // Stops at the first point that cannot be mapped, with the earlier records already filled in.
    // A count of 0 answers true.
    for (int32_t i = 0; i < count; ++i)
        if (!fShadingElement->MapPosition(record[i].point, record[i].uv)) return false;
    return true;
}

bool TBoundedNode::ComputeMappingUVAt(Vector3 point, Vector2& uv) {
    // The members must keep the order and types of PointRecord in ComputeMappingUV, which receives
    // this record as an untyped pointer.
    struct {
        Vector3 point;
        Vector2 uv;
    } record{point, uv};
    const bool mapped = ComputeMappingUV(1, &record);
    if (mapped) uv = record.uv;
    return mapped;
}

// In a version 3 file, an element without shapes and with mapping kind -1 is left out; in version
// 4 the same element is written.
void TBoundedNode::WriteTokens(TStream& stream) {
    TSceneNode::WriteTokens(stream);
    // Older files carry the element only when it holds something of its own.
    if (fShadingElement &&
        (GetSceneFileVersion() > 3 || fShadingElement->HasShapes() || fShadingElement->GetMappingKind() != -1))
        fShadingElement->WriteBlock(stream, 'sh  ');
}

bool TBoundedNode::ReadToken(OSType key, TStream& stream) {
    if (key != 'sh  ') return TSceneNode::ReadToken(key, stream);
    TShadingElement* element = NewShadingElement();
    TFailureFrame frame;
    try {
        element->ReadBlock(stream);
        frame.Remove();
    } catch (const TFailure& failure) { // the half-read element goes
        element->DeletingDestructor(1);
        // Raised again with the same number and message. The node still has its previous element,
        // since the swap comes only after a complete read.
        Failure(failure.Number(), failure.Message());
    }
    // A second block of this key in the same node replaces the element read from the first.
    if (fShadingElement) fShadingElement->DeletingDestructor(1);
    fShadingElement = element;
    ReplaceSubComponent(element, gShadingElementParameter);
    return true;
}

// scene/TBoundedNode.cpp - cached boxes and shading summaries of bounded nodes.
#include "scene/TBoundedNode.h"

#include "foundation/Failure.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "scene/TPaintShapeList.h"

int16_t gShadingElementParameter = 0;

TBoundedNode::~TBoundedNode() {
    if (fShadingElement) fShadingElement->DeletingDestructor(1);
}

void TBoundedNode::CopyFrom(int16_t mode, TSceneNode* target) {
    if (target == this) return;
    TSceneNode::CopyFrom(mode, target);
    // FIXME: the target gets a clone of the shading element once paint shapes are built.
    if (auto* bounded = dynamic_cast<TBoundedNode*>(target)) bounded->fBoxStale = 1;
}

void TBoundedNode::FreeCachedData() {
    TSceneNode::FreeCachedData();
    fBoxStale = 1;
}

void* TBoundedNode::GetShading(bool) {
    return GetShading();
}

TAnimatableComponent* TBoundedNode::GetShading() {
    if (IsAnimated(gShadingElementParameter)) InvalidateShading();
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
        for (TSceneNode* ancestor = GetParentNode(); ancestor; ancestor = ancestor->GetParentNode())
            if (ancestor->GetKind() == kGroupNodeKind) static_cast<TBoundedNode*>(ancestor)->GetShading();
        fShadingBelowStale = 0;
    }
    if (fShadingContext) {
        fShadingContext->ComputeShadingSummary(summary);
        return;
    }
    // FIXME: the shading element fills the summary once paint shapes are built.
}

bool TBoundedNode::LocateSurfacePoint(const TSurfaceRequest&, Vector3&, Vector3*) {
    if (!fShadingElement) return false;
    GetCachedBoundingBox(false);
    // FIXME: the painted mapping turns the UV point into a ray once paint shapes are built.
    return false;
}

void TBoundedNode::GetUVSpace(int32_t, void*) {
    // FIXME: the shading element answers its UV space once paint shapes are built.
}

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
        TShadingSummary fresh;
        ComputeShadingSummary(fresh);
        fSummary = fresh;
        fSummaryValid = 1;
    }
    return fSummary;
}

bool TBoundedNode::ComputeMappingUV(int32_t, void*) {
    // FIXME: painted mappings map points once paint shapes are built; without them a node has
    // no mapping of kind 1, 2 or 3.
    return false;
}

bool TBoundedNode::ComputeMappingUVAt(Vector3 point, Vector2& uv) {
    struct {
        Vector3 point;
        Vector2 uv;
    } record{point, uv};
    const bool mapped = ComputeMappingUV(1, &record);
    if (mapped) uv = record.uv;
    return mapped;
}

void TBoundedNode::WriteTokens(TStream& stream) {
    TSceneNode::WriteTokens(stream);
    auto* element = dynamic_cast<TPaintShapeList*>(fShadingElement);
    // FIXME: files up to version 3 also get an element that holds shapes or mapping data of its
    // own, once painted shapes can tell.
    if (element && GetSceneFileVersion() > 3) element->WriteBlock(stream, 'sh  ');
}

bool TBoundedNode::ReadToken(OSType key, TStream& stream) {
    if (key != 'sh  ') return TSceneNode::ReadToken(key, stream);
    auto* element = new TPaintShapeList;
    TFailureFrame frame;
    try {
        element->ReadBlock(stream);
        frame.Remove();
    } catch (const TFailure& failure) { // the half-read element goes
        element->DeletingDestructor(1);
        Failure(failure.Number(), failure.Message());
    }
    if (fShadingElement) fShadingElement->DeletingDestructor(1);
    fShadingElement = element;
    ReplaceSubComponent(element, gShadingElementParameter);
    return true;
}

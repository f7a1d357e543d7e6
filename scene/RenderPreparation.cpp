// scene/RenderPreparation.cpp - what a frame's render workers read of the scene, brought up to
// date before they start.
#include "scene/RenderPreparation.h"

#include "scene/TBoundedNode.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TSceneNode.h"

namespace {

/// The node's placement, link and deformer refreshed from their animation, and its linked
/// transform computed.
void RefreshPlacement(TSceneNode* node) {
    node->GetLocalTransform();
    node->GetLink();
    node->GetDeformer();
    node->GetLinkedTransform();
}

void RefreshPlacements(TSceneNode* node) {
    RefreshPlacement(node);
    for (TTreeItem* child = node->FirstChild(); child; child = child->NextSibling())
        RefreshPlacements(static_cast<TSceneNode*>(child));
}

/// The light's components refreshed from their animation, and its placement pushed.
void PrepareLight(TLightNode* light) {
    light->GetLightComponent();
    light->GetGel();
    light->GetShadowFeature();
    light->PushTransform();
}

void PrepareCamera(TCameraNode* camera) {
    camera->GetCameraComponent();
    camera->PushTransform();
}

/// Once every placement is current (a light's global placement reads its ancestors' and a link
/// its target's): pushed placements, boxes and shading summaries.
void PrepareCaches(TSceneNode* node) {
    const int32_t kind = node->GetKind();
    if (kind == kGroupNodeKind || kind == kObjectNodeKind) {
        auto* bounded = static_cast<TBoundedNode*>(node);
        bounded->GetShading();
        if (kind == kObjectNodeKind) {
            auto* object = static_cast<TObjectNode*>(node);
            if (TMaster* master = object->GetMaster()) master->GetShading();
            object->GetReflectionFeature();
            object->GetRefractionFeature();
        }
        // A summary computed before the shading above it changed is computed again; computing
        // it takes the groups' shading down.
        if (bounded->IsShadingBelowStale()) bounded->InvalidateShading();
        bounded->GetCachedBoundingBox(false);
        bounded->GetShadingSummary();
    }
    if (auto* light = dynamic_cast<TLightNode*>(node)) PrepareLight(light);
    if (auto* camera = dynamic_cast<TCameraNode*>(node)) PrepareCamera(camera);
    for (TTreeItem* child = node->FirstChild(); child; child = child->NextSibling())
        PrepareCaches(static_cast<TSceneNode*>(child));
}

} // namespace

void PrepareNodesForRenderWorkers(TSceneNode* root, TCameraNode* camera) {
    if (root) RefreshPlacements(root);
    if (camera) RefreshPlacement(camera);
    if (root) PrepareCaches(root);
    if (camera) PrepareCamera(camera);
}

// scene_window/PersDrawing.cpp - the perspective module's overlay: each shown node's box, its
// shadows on the working-box planes, handles, hot point and axes of selected nodes, the gizmo
// outlines of the shown item and the rotate tool's trackball rings.
#include "scene_window/PersModule.h"

#include "app/TDocumentManager.h"
#include "interfaces/LineDrawerInterface.h"
#include "scene/TBoxNode.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"
#include "scene_view/EVView.h"
#include "scene_view/THandleWireframe.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/ViewPreferences.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/TPersNodeData.h"

#include <algorithm>
#include <cmath>

namespace {

/// The rings: three circles of this many vertices.
constexpr int16_t kRingVertices = 32;
constexpr float kRingStepDegrees = 11.25f;

void UseColor(ILineDrawer& drawer, const TColor& color) {
    drawer.SetColor(0, color.GetComponent(1), color.GetComponent(2), color.GetComponent(3), 0);
}

/// The colour of a colour mode: 1 the fixed colour, any other the default (black; nodes keep no
/// colour of their own).
TColor ModeColor(int32_t mode, const TColor& fixed) {
    return mode == 1 ? fixed : TColor{};
}

bool IsLight(TSceneNode& node) {
    return dynamic_cast<TLightNode*>(&node) != nullptr;
}
bool IsCamera(TSceneNode& node) {
    return dynamic_cast<TCameraNode*>(&node) != nullptr;
}

} // namespace

void PersModule::DrawOverlay(const Rect32& area, ILineDrawer* drawer) {
    PaintViewModule::DrawOverlay(area, drawer);
    EVView* view = GetView();
    if (!view || !fShownRoot || !fShownRoot->FirstChild()) return;
    const bool mode1 = view->GetRenderMode() == 1;
    const bool preview = view->GetPreviewFlag();
    TTreeIterator walk;
    walk.InitFiltered(fShownRoot, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
    for (TTreeItem* item = walk.First(); item; item = walk.Next()) {
        if (item == fShownRoot) continue;
        if (TPersNodeData* record = GetNodeData(static_cast<TSceneNode*>(item)))
            record->Draw(drawer, area, true, mode1, preview);
    }
    if (TPersNodeData* box = GetNodeData(fReferenceNode)) box->Draw(drawer, area, true, mode1, preview);
}

void PersModule::UpdateTrackball(TSceneNode* node) {
    if (fTrackballValid && fTrackballNode == node) return;
    TPersNodeData* record = GetNodeData(node);
    if (!record || !record->GetViewBox().GetProjector() || record->GetViewBox().IsInvalid()) return;
    const ProjectedBox& box = record->GetViewBox();
    const Vector2 centre = box.GetProjectedPoint(ProjectedBox::kHotPoint);
    float radius = 0;
    for (int c = 0; c < 8; ++c) {
        const Vector2 corner = box.GetProjectedPoint(c);
        radius = std::max(radius, std::hypot(corner.x - centre.x, corner.y - centre.y));
    }
    fTrackballNode = node;
    fTrackballRadius = radius;
    fTrackballCentre[0] = int32_t(std::lround(centre.x));
    fTrackballCentre[1] = int32_t(std::lround(centre.y));
    fTrackballValid = 1;
}

void TPersNodeData::Draw(ILineDrawer* drawer, const Rect32& area, bool outlines, bool renderMode1,
                         bool preview) {
    // 1. What is never drawn.
    EVView* view = fModule.GetView();
    auto* group = dynamic_cast<TGroupNode*>(&fNode);
    if (!drawer || !view || (group && group->IsOpen()) || fNode.GetShown() == 0 ||
        view->GetCamera() == &fNode)
        return;
    TSelection* selection = fModule.GetSelection();
    const bool isBox = &fNode == fModule.GetReferenceNode();
    const bool lightOrCamera = IsLight(fNode) || IsCamera(fNode);

    // 2. Highlighted here: selected itself (not only through a group) while highlighting is on.
    const bool highlighted = selection && selection->GetHighlight() && fSelected && fNode.IsClosedUnit() &&
                             !selection->IsSelectedThroughGroups(&fNode);
    const TViewColorPrefs& colors = GetViewColorPrefs();

    // 3. The shown item's gizmo outlines alone.
    if (highlighted && fShownItem) {
        UseColor(*drawer, colors.gizmoColor);
        for (int32_t i = 0; i < 3; ++i)
            if (fModule.IsPlaneShown(i) && fGizmoOutlines[size_t(i)])
                fGizmoOutlines[size_t(i)]->Draw(*drawer);
        if (outlines && fModule.IsPlaneShown(3) && fGizmoOutlines[3]) fGizmoOutlines[3]->Draw(*drawer);
        return;
    }

    // 5. Colours.
    TColor boxColor = ModeColor(colors.boxColorMode, colors.boxColor);
    TColor shadowColor = ModeColor(colors.shadowColorMode, colors.shadowColor);
    if (IsLight(fNode)) boxColor = shadowColor = colors.lightColor;
    if (IsCamera(fNode)) boxColor = shadowColor = colors.cameraColor;
    // FIXME(3D views 12): the alignment window's and the properties palette's first and second
    // selected nodes in colour presets 1 and 3.

    // 4. The rotate target's trackball rings.
    bool draw3D = outlines;
    if (IsRotateTarget()) {
        fModule.UpdateTrackball(&fNode);
        if (!fTrackballRings) MakeTrackballRings();
        TWireframeView wireframeView{&fPlacement, &fModule.GetCameraTransform(), fViewProjector.GetCamera()};
        fTrackballRings->Project(wireframeView);
        UseColor(*drawer, boxColor);
        fTrackballRings->Draw(*drawer);
        draw3D = outlines && (fNode.GetShown() == 1 || view->GetRenderMode() == 1);
    }
    if (isBox && !preview) draw3D = true;

    // 6. Handles, hot point and axes.
    const bool handles = highlighted && !lightOrCamera;
    const bool hotPoint = highlighted && !isBox;

    // The update area in view-plane units.
    BBox2 update;
    if (TViewDrawingPort* port = view->GetDrawingPort()) {
        Vector2 a, b;
        port->DeviceToUser({float(area.left), float(area.top)}, a);
        port->DeviceToUser({float(area.right), float(area.bottom)}, b);
        update.Set({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
    }

    // 7. The shadows on the shown planes.
    for (int32_t i = 0; i < 3; ++i) {
        ProjectedBox& box = fPlaneEntries[size_t(i)].box;
        if (!fModule.IsPlaneShown(i) || !box.OverlapsRect(update)) continue;
        UseColor(*drawer, shadowColor);
        if (outlines) {
            box.DrawEdges(*drawer, ProjectedBox::Corners::Visible);
            if (handles) box.DrawCornerHandles(*drawer, ProjectedBox::Corners::Visible);
        }
        if (hotPoint) box.DrawHotPoint(*drawer);
    }

    // 8. The 3D box.
    if (fViewBox.OverlapsRect(update) && (IsDrawn() || renderMode1)) {
        const ProjectedBox::Corners corners =
            preview ? ProjectedBox::Corners::All : ProjectedBox::Corners::Visible;
        UseColor(*drawer, boxColor);
        if (draw3D) {
            fViewBox.DrawEdges(*drawer, corners);
            if (handles) fViewBox.DrawCornerHandles(*drawer, corners);
        }
        if (hotPoint) {
            TPersPrefs prefs;
            const bool axes = fModule.ReadPrefs(prefs) ? prefs.showAxes != 0 : true;
            fViewBox.DrawAxes(*drawer, axes ? ProjectedBox::Axes::Yes : ProjectedBox::Axes::No, nullptr);
        }
    }
    // 9. FIXME(3D views 8): the motion paths of a node whose motion path is shown ('MPSt').
}

void TPersNodeData::MakeTrackballRings() {
    fTrackballRings = THandleWireframe::Create();
    fTrackballRings->SetSizes(3 * kRingVertices, 3 * kRingVertices);
    const Vector3 hot = fViewBox.GetHotPoint();
    const Vector3 scale = fNode.GetAxisScale();
    float radius = 0;
    for (int c = 0; c < 8; ++c) {
        const Vector3 corner = fViewBox.GetBox().GetCorner(c);
        radius = std::max(radius, std::hypot(corner.x - hot.x, corner.y - hot.y, corner.z - hot.z));
    }
    for (int16_t ring = 0; ring < 3; ++ring)
        for (int16_t k = 0; k < kRingVertices; ++k) {
            const float angle = float(k) * kRingStepDegrees * 3.14159265f / 180;
            const float a = radius * std::cos(angle), b = radius * std::sin(angle);
            Vector3 p = ring == 0 ? Vector3{a, b, 0} : ring == 1 ? Vector3{0, a, b} : Vector3{a, 0, b};
            p = {hot.x + p.x * scale.x, hot.y + p.y * scale.y, hot.z + p.z * scale.z};
            const int32_t index = ring * kRingVertices + k;
            fTrackballRings->SetVertex(index, k % 8 == 0 ? 1 : 0, p.x, p.y, p.z);
            fTrackballRings->SetEdge(index, index, ring * kRingVertices + (k + 1) % kRingVertices);
        }
}

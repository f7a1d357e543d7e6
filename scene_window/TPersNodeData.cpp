// scene_window/TPersNodeData.cpp - the perspective module's node records and the working-box
// layout.
#include "scene_window/TPersNodeData.h"

#include "app/TDocumentManager.h"
#include "extension_api/ApplicationColors.h"
#include "foundation/BandRegion.h"
#include "foundation/Failure.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TOwnPrimitiveNode.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_view/THandleWireframe.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/ViewPreferences.h"
#include "scene_view/WorkingBoxPlane.h"
#include "scene_window/PersModule.h"
#include "scene_window/PersPrefs.h"

#include <utility>

namespace {

// Returns the box by value so that the constructor can build `fViewBox` in its initializer list.
BBox3 BoxOf(TSceneNode& node) {
    BBox3 box;
    node.GetBoundingBox(box, 0);
    return box;
}

/// The time limit of a state change brought up to date at once.
constexpr int32_t kImmediateUpdateLimit = 60000;

/// A uniform scale this small counts as 1 for the grid spacing.
constexpr float kSmallestGridScale = 1.0f / 16384;

} // namespace

// TPersNodeData ------------------------------------------------------------------------------------

TPersNodeData::TPersNodeData(PersModule& module, TSceneNode& node) : TPersNodeData(module, node, true) {}

// `fViewBox` is declared before `fNode`, so the initializers use the parameter `node`; the member
// reference is not bound yet at that point. `project` is false for the working box, whose
// projection waits for its own `Recompute`.
TPersNodeData::TPersNodeData(PersModule& module, TSceneNode& node, bool project)
    : fModule(module), fViewBox(BoxOf(node), node.GetHotPoint()), fNode(node) {
    TSelection* selection = module.GetSelection();
    fSelected = selection && selection->IsSelected(&node) ? 1 : 0;
    if (fSelected) HoldShownItem();

    RefreshPlacement();
    fViewProjector.SetObjectTransform(&fPlacement);
    fViewProjector.SetCameraTransform(&module.GetCameraTransform());
    TCameraNode* camera = module.GetCurrentCamera();
    fViewProjector.SetCamera(camera ? camera->GetCameraComponent() : nullptr);
    // Only the projectors of the three plane entries below get a working plane; this one projects
    // straight into the view.
    fViewProjector.SetWorkingPlane(nullptr);
    for (int32_t i = 0; i < 3; ++i) {
        TPlaneEntry& entry = fPlaneEntries[size_t(i)];
        entry.plane = &module.GetPlane(i);
        entry.box = ProjectedBox(fViewBox.GetBox(), fViewBox.GetHotPoint());
        entry.projector.SetObjectTransform(&fPlacement);
        entry.projector.SetCameraTransform(&module.GetCameraTransform());
        entry.projector.SetCamera(fViewProjector.GetCamera());
        entry.projector.SetWorkingPlane(&entry.plane->GetPlane());
    }
    if (project) Project();
}

TPersNodeData::~TPersNodeData() {
    ReleaseShownItem();
    if (fTrackballRings) fTrackballRings->Release();
}

void TPersNodeData::ApplyMark(int32_t, intptr_t) {}

void TPersNodeData::Reserved() {}

int32_t TPersNodeData::ReadMark(int32_t) {
    return IsWindowActive() ? 1 : 0;
}

void TPersNodeData::StateChange(int32_t code, intptr_t token) {
    EVView* view = fModule.GetView();
    if (!view || !fNode.IsClosedUnit() || view->GetCamera() == &fNode) return;
    if (!view->Focus(false, nullptr)) return;
    BandRegion area;
    // A change of selection can add or remove rings anywhere in the view, so it takes the whole
    // visible rectangle; other changes are limited to the node's own feedback.
    if (code & ClientState::kSelected) {
        // The rings are made again for the new state; they may have covered the whole view.
        if (fTrackballRings) std::exchange(fTrackballRings, nullptr)->Release();
        area.AddRect(view->GetVisibleRect().ToRect16());
    } else {
        // The same region is passed twice, so the 3D feedback and the plane feedback end up in one
        // area.
        AddFeedbackArea(&area, &area);
    }
    if (area.IsEmpty()) return;
    // The token is a region pointer carried as an integer, with 0 for none; any other kind of
    // value passed here would be used as a pointer. Without a region, the bounding rectangle of
    // the area is updated.
    if (auto* region = reinterpret_cast<BandRegion*>(token))
        region->Add(area);
    else
        view->UpdateArea(Rect32::FromRect16(area.GetBounds()), kImmediateUpdateLimit);
}

bool TPersNodeData::DeferDrop() {
    // On true the caller must not delete the record: the last `TAtWork` scope to close does so.
    if (fAtWork == 0) return false;
    fDropped = true;
    return true;
}

void TPersNodeData::Recompute() {
    // Declared first so that it is destroyed last. If the record was dropped meanwhile, this
    // destructor deletes it, and no member may be touched afterwards.
    const TAtWork atWork(*this);
    // The projectors keep copies of the placement: each takes the node's present one.
    RefreshPlacement();
    // The current camera can differ from the one at construction, so it is read again and handed
    // to all four projectors.
    TCameraNode* camera = fModule.GetCurrentCamera();
    TCameraComponent* component = camera ? camera->GetCameraComponent() : nullptr;
    fViewProjector.SetObjectTransform(&fPlacement);
    fViewProjector.SetCamera(component);
    for (TPlaneEntry& entry : fPlaneEntries) {
        entry.projector.SetObjectTransform(&fPlacement);
        entry.projector.SetCamera(component);
        entry.projector.SetWorkingPlane(&entry.plane->GetPlane());
    }
    Project();
}

void TPersNodeData::RefreshShownItem(bool reread) {
    // The old references must go first, because `HoldShownItem` overwrites the pointers without
    // releasing them. Without `reread` the highlight stays as it was and no item is held.
    ReleaseShownItem();
    if (reread) {
        TSelection* selection = fModule.GetSelection();
        fSelected = selection && selection->IsSelected(&fNode) ? 1 : 0;
        if (fSelected) HoldShownItem();
    }
    // This comes last because the record may be freed by the time the call returns.
    Recompute();
}

bool TPersNodeData::IsHighlighted() {
    TSelection* selection = fModule.GetSelection();
    return fSelected && selection && selection->GetHighlight();
}

bool TPersNodeData::IsDrawn() {
    if (!fModule.IsPlaneShown(3)) return false;
    EVView* view = fModule.GetView();
    if (fNode.GetShown() == 1 || (view && view->GetRenderMode() == 1)) return true;
    // A light or camera with a primitive of its own is also drawn when that primitive is not
    // visible, or while the document manager's `GetShLCFlag` is off.
    if (auto* icon = dynamic_cast<TOwnPrimitiveNode*>(&fNode);
        icon && (dynamic_cast<TLightNode*>(&fNode) || dynamic_cast<TCameraNode*>(&fNode))) {
        TDocumentManager* manager = GetDocumentManager();
        if (!icon->HasVisiblePrimitive() || (manager && !manager->GetShLCFlag())) return true;
    }
    // NOTE: a primitive instance whose master asks for its box would be drawn too; masters have
    // no such query, so instances follow the highlight.
    return IsHighlighted();
}

bool TPersNodeData::IsRotateTarget() {
    TSelection* selection = fModule.GetSelection();
    return selection && selection->GetHighlight() && fModule.GetCurrentTool() == kRotateTool &&
           selection->GetFirstSelected() == &fNode;
}

// The 3D view is tested first, then the planes, and the hit with the smallest value is kept, so a
// small target wins over a larger one around it. The pick is written only at the end; a node that
// is not hit leaves its hit fields alone.
float TPersNodeData::HitTest(PickContext& pick, uint8_t flags, float pickSize, uint8_t viewMask) {
    // 1. Open groups, the current camera and nodes of show level 0 are never hit.
    auto* group = dynamic_cast<TGroupNode*>(&fNode);
    if ((group && group->IsOpen()) || fNode.GetShown() == 0) return 0;
    if (EVView* view = fModule.GetView(); view && view->GetCamera() == &fNode) return 0;
    TDrawingPort& converter = pick.GetConverter();
    const Point16 mouse{pick.GetMouseH(), pick.GetMouseV()};
    const Vector2 viewPoint = pick.GetViewPoint();
    // The outline flag is left out here because `outlineHit` tests it separately. Flags 0xC5 give
    // box parts 0x45, and after an outline test only 0x01, the inside, remains.
    const uint16_t boxParts = flags & (kHitInside | kHitCorners | kHitHotPoint);

    float kept = 0;
    int16_t keptPart = 0, keptKind = 0;
    int32_t keptIndex = 0;
    Vector3 keptPoint;
    // Held outlines are tested first; once one is, corners and hot points are no longer tested.
    uint16_t parts = boxParts;
    // `parts` is captured by reference, so testing an outline narrows the box tests for the rest
    // of the call, on later planes too, even when the outline itself was missed.
    auto outlineHit = [&](THandleWireframe* outline, int32_t& index) {
        if (!outline || !(flags & kHitOutlines)) return false;
        index = outline->FindHandle(&viewPoint, pickSize);
        parts &= uint16_t(~(kHitCorners | kHitHotPoint));
        return index >= 0;
    };
    // Box corners and hot point are in the node's own space, while the pick planes need scene
    // points.
    auto placed = [&](const Vector3& local) { return fPlacement.TransformPoint(local); };

    // 2. The 3D view.
    if ((viewMask & 0x08) && fModule.IsPlaneShown(3)) {
        int32_t index = -1;
        // A gizmo outline takes precedence over the rings; the rings are tested only when no 3D
        // outline is held.
        THandleWireframe* outline = fGizmoOutlines[3] ? fGizmoOutlines[3] : fTrackballRings;
        if (outlineHit(outline, index)) {
            kept = kOutlineHitValue;
            keptPart = kPickHitHandle;
            keptIndex = index;
            keptPoint = placed(fViewBox.GetHotPoint());
        } else if (parts) {
            ProjectedBoxHit hit;
            if (const float area = fViewBox.HitTest(converter, mouse, viewPoint, parts, hit); area > 0) {
                kept = area;
                keptPart = hit.part;
                keptIndex = hit.index;
                // The hot point is the default; a corner hit uses that corner, and an inside hit
                // the point of the box under the mouse.
                Vector3 local = fViewBox.GetHotPoint();
                if (hit.part == ProjectedBox::kCornerPart)
                    local = fViewBox.GetBox().GetCorner(hit.index);
                else if (hit.part == ProjectedBox::kInsidePart)
                    fViewBox.PointOnBox(viewPoint, local);
                keptPoint = placed(local);
            }
        }
        keptKind = kPickPlaneCamera;
    }
    if (kept == 0) keptKind = 0;

    // 3. The shown working-box planes.
    for (int16_t i = 0; i < 3; ++i) {
        if (!(viewMask & (1 << i)) || !fModule.IsPlaneShown(i)) continue;
        float value = 0;
        int16_t part = 0;
        int32_t index = -1;
        // On a plane only a corner hit replaces the hot point, so an inside hit also moves the
        // pick planes through the hot point.
        Vector3 local = fViewBox.GetHotPoint();
        if (outlineHit(fGizmoOutlines[size_t(i)], index)) {
            value = kOutlineHitValue;
            part = kPickHitHandle;
        } else if (parts) {
            ProjectedBoxHit hit;
            value = fPlaneEntries[size_t(i)].box.HitTest(converter, mouse, viewPoint, parts, hit);
            part = hit.part;
            index = hit.index;
            if (hit.part == ProjectedBox::kCornerPart) local = fViewBox.GetBox().GetCorner(hit.index);
        }
        // The comparison is strict, so a tie keeps the earlier hit. With 40 from the 3D view, 25
        // on plane 0 and 25 on plane 1, plane 0 is kept.
        if (value > 0 && (kept == 0 || value < kept)) {
            kept = value;
            keptPart = part;
            keptIndex = index;
            keptKind = i;
            keptPoint = placed(local);
        }
    }

    // 4. The kept hit fills the pick.
    if (kept == 0) return 0;
    pick.SetHitNode(&fNode);
    pick.SetHitPart(keptPart);
    pick.SetHitIndex(keptIndex);
    pick.SetPlaneIndex(keptKind);
    // A hit in the 3D view has no plane of its own and borrows the current one. The second pick
    // plane is the next in the cycle: plane 2 is paired with plane 0.
    const int32_t first = keptKind == kPickPlaneCamera ? fModule.GetCurrentPlane() : keptKind;
    pick.SetPlanes(fModule.GetPlane(first).GetProjector(), fModule.GetPlane((first + 1) % 3).GetProjector());
    pick.MovePlanesThrough(keptPoint);
    return kept;
}

TSceneNode* TPersNodeData::GetShownRoot() const {
    return fModule.GetShownRoot();
}

bool TPersNodeData::IsWindowActive() const {
    EVView* view = fModule.GetView();
    return view && view->IsActive();
}

void TPersNodeData::RefreshPlacement() {
    TTransform global;
    fNode.GetGlobalTransform(global);
    fPlacement.Assign(global);
}

// Must be entered with no item or outlines held. Outlines are created only together with an item,
// so a null outline means there is nothing to test.
void TPersNodeData::HoldShownItem() {
    TSelection* selection = fModule.GetSelection();
    if (!selection || !selection->HasSingle() || selection->First() != &fNode) return;
    fShownItem = selection->GetShownItem();
    if (!fShownItem) return;
    // This reference is given back by `ReleaseShownItem`, which the destructor also calls.
    fShownItem->AddRef();
    for (THandleWireframe*& outline : fGizmoOutlines) outline = THandleWireframe::Create();
    // NOTE: the shown item's component would fill the four outlines; its interface defines no
    // operation for it and no module answers one, so the outlines stay empty.
}

void TPersNodeData::ReleaseShownItem() {
    // Each pointer is cleared before its object is released, so calling this again does nothing.
    for (THandleWireframe*& outline : fGizmoOutlines)
        if (outline) std::exchange(outline, nullptr)->Release();
    if (fShownItem) std::exchange(fShownItem, nullptr)->Release();
}

void TPersNodeData::Project() {
    // Without a camera nothing projects; the boxes stay as they were until the next recompute.
    if (!fViewProjector.GetCamera()) return;
    fViewBox.ProjectForCamera(fViewProjector);
    for (TPlaneEntry& entry : fPlaneEntries) entry.box.ProjectForPlane(entry.projector);
}

// TPersWorkingBoxData ------------------------------------------------------------------------------

TPersWorkingBoxData::TPersWorkingBoxData(PersModule& module, TSceneNode& node)
    : TPersNodeData(module, node, false) {
    // The module owns the planes; the record only lists them with the view, and its destructor
    // takes them off again.
    if (EVView* view = module.GetView())
        for (int32_t i = 0; i < 3; ++i) view->AddOverlayClient(&module.GetPlane(i));
}

TPersWorkingBoxData::~TPersWorkingBoxData() {
    if (EVView* view = fModule.GetView())
        for (int32_t i = 0; i < 3; ++i) view->RemoveOverlayClient(&fModule.GetPlane(i));
}

void TPersWorkingBoxData::Recompute() {
    // The base's `Recompute` opens a second scope on the same record. Without this outer one, a
    // drop during that call would free the record before the layout below is done.
    const TAtWork atWork(*this);
    // 1. The record's projections, the box and the preferences.
    TPersNodeData::Recompute();
    TSceneNode& node = GetNode();
    BBox3 b;
    node.GetBoundingBox(b, 0);
    TPersPrefs prefs;
    // The preferences are read before any plane is changed, so a failure here leaves the previous
    // layout standing.
    if (!fModule.ReadPrefs(prefs)) Failure(-5, 0);

    // 2. Grid spacing over the working box's uniform scale.
    TTransform global;
    node.GetGlobalTransform(global);
    // The planes are placed through the node's global transform, so its scale is divided out of
    // the spacing: a preference of 10 under scale 2 gives 5 in plane units. A zero, tiny or
    // negative scale counts as 1, which also avoids dividing by zero.
    const float scale = global.GetScale() > kSmallestGridScale ? global.GetScale() : 1.0f;
    const float spacing = prefs.gridSpacing / scale;

    // 3, 4. Each plane's local frame at the box's minimum and its extent in plane coordinates.
    struct Layout {
        Vector3 x, y, normal, origin;
        BBox2 extent;
    };
    // In each frame x cross y equals the normal. The third plane needs a reversed x axis for that,
    // so its horizontal extent is negated and its ends swapped: a box from -2 to 5 in x spans -5
    // to 2 there.
    const Layout layouts[3] = {
        {{1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         {0, 0, b.minimum.z},
         {{b.minimum.x, b.minimum.y}, {b.maximum.x, b.maximum.y}}},
        {{0, 1, 0},
         {0, 0, 1},
         {1, 0, 0},
         {b.minimum.x, 0, 0},
         {{b.minimum.y, b.minimum.z}, {b.maximum.y, b.maximum.z}}},
        {{-1, 0, 0},
         {0, 0, 1},
         {0, 1, 0},
         {0, b.minimum.y, 0},
         {{-b.maximum.x, b.minimum.z}, {-b.minimum.x, b.maximum.z}}},
    };

    // 5. Projector, flags and colours.
    const TViewColorPrefs& colors = GetViewColorPrefs();
    TCameraNode* camera = fModule.GetCurrentCamera();
    for (int32_t i = 0; i < 3; ++i) {
        const Layout& layout = layouts[i];
        WorkingBoxPlane& plane = fModule.GetPlane(i);
        plane.SetSnapSpacing({spacing, spacing});
        plane.SetLinesPerGridStep(int16_t(prefs.linesPerStep));
        TTransform local;
        Matrix3 axes;
        // The columns are the plane's axes in the box's space, so the matrix takes plane
        // coordinates into that space.
        axes.SetColumns(layout.x, layout.y, layout.normal);
        local.SetMatrix(axes);
        local.SetPosition(layout.origin);
        TTransform placement;
        // The result goes into the first argument: the plane's local frame carried on by the
        // working box's global transform, so the planes follow the box when it is moved or turned.
        global.Concat(placement, local);
        plane.SetPlacement(placement);
        plane.SetExtent(layout.extent);
        TProjector& projector = plane.GetProjector();
        projector.SetCameraTransform(&fModule.GetCameraTransform());
        projector.SetCamera(camera ? camera->GetCameraComponent() : nullptr);
        projector.SetWorkingPlane(nullptr);
        const bool shown = fModule.IsPlaneShown(i);
        plane.SetShowBorder(shown);
        // The grid needs both the plane shown and the module's grid setting; the border depends on
        // the plane alone.
        plane.SetShowGrid(shown && fModule.GetShowGrid());
        plane.SetGridColor(i == fModule.GetCurrentPlane() ? colors.currentGridColor : colors.gridColor);
        plane.SetBorderColor(colors.borderColor);
    }
    PublishViewColors(colors);
}

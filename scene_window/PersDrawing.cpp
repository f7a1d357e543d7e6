// scene_window/PersDrawing.cpp - the perspective module's overlay: each shown node's box, its
// shadows on the working-box planes, handles, hot point and axes of selected nodes, the gizmo
// outlines of the shown item and the rotate tool's trackball rings.
#include "scene_window/PersModule.h"

#include "app/TDocumentManager.h"
#include "app/TPropertiesPalette.h"
#include "foundation/BandRegion.h"
#include "foundation/Failure.h"
#include "interfaces/LineDrawerInterface.h"
#include "rendering/TRenderSession.h"
#include "scene/ChangeQueue.h"
#include "scene/MotionPath.h"
#include "scene/TBoxNode.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene/TTimeSettings.h"
#include "scene/TTreeItem.h"
#include "scene_view/EVView.h"
#include "scene_view/LineMarkers.h"
#include "scene_view/ProductionFrame.h"
#include "scene_view/THandleWireframe.h"
#include "scene_view/TPortLineDrawer.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/ViewPreferences.h"
#include "scene_window/AlignmentWindow.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/TPersNodeData.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

/// The camera tools, whose drags show the production frame.
constexpr int16_t kFirstCameraTool = 9406, kLastCameraTool = 9408;
/// The production frame's inner inset: the preference is in percent; without one, a tenth.
constexpr float kInsetPercent = 0.01f, kDefaultInsetRatio = 0.1f;

/// The rings: three circles of this many vertices.
constexpr int16_t kRingVertices = 32;
// The step times kRingVertices must make a full turn, 32 x 11.25 = 360 degrees, so the two
// constants have to change together or the rings no longer close evenly.
constexpr float kRingStepDegrees = 11.25f;

// The drawer takes the colour from components 1 to 3; component indices start at 1 here.
void UseColor(ILineDrawer& drawer, const TColor& color) {
    drawer.SetColor(0, color.GetComponent(1), color.GetComponent(2), color.GetComponent(3), 0);
}

/// `color` lightened toward white: each component c becomes l + (1 - l) c.
void UseLightenedColor(ILineDrawer& drawer, const TColor& color, float l) {
    // With l = 0.5 a component of 0.2 becomes 0.5 + 0.5 x 0.2 = 0.6. At l = 0 the colour is
    // unchanged and at l = 1 it is white.
    auto lighter = [&](int i) { return l + (1 - l) * color.GetComponent(i); };
    drawer.SetColor(0, lighter(1), lighter(2), lighter(3), 0);
}

/// Samples of a motion path by the preferences' sample mode.
int32_t PathSampleCount(int32_t mode) {
    // The result divides the time range in ComputeMotionPaths, so a larger count means a finer
    // step. Any mode other than 1 or 2 takes the finest, 300.
    switch (mode) {
    case 1:
        return 100;
    case 2:
        return 33;
    default:
        return 300;
    }
}

Vector3 OnView(Vector2 p) {
    return {p.x, p.y, 0};
}

/// The colour of a colour mode: 1 the fixed colour, any other the default (black; nodes keep no
/// colour of their own).
TColor ModeColor(int32_t mode, const TColor& fixed) {
    return mode == 1 ? fixed : TColor{};
}

/// Whether `window` exists and is shown.
bool IsWindowShown(KWindow* window) {
    return window && window->IsVisible();
}

/// Red (preset 1) for the first selected node while the alignment window is shown with two or
/// more nodes selected, blue (preset 3) for the second when it distributes; red for the first
/// while the properties palette is shown with exactly two nodes selected. None otherwise.
std::optional<TColor> ReferencePreset(TSelection& selection, TSceneNode& node) {
    constexpr int32_t kFirstReference = 1, kSecondReference = 3;
    const std::nullopt_t none = std::nullopt;
    const int32_t count = selection.Count();
    // Both kinds of reference need a second node, so a single selected node keeps its own colours.
    if (count < 2) return none;
    TDocumentManager* manager = GetDocumentManager();
    KWindow* alignment = manager ? manager->GetAlignmentWindow() : nullptr;
    if (IsWindowShown(alignment)) {
        if (selection.GetFirstSelected() == &node) return TColor(kFirstReference);
        auto* window = dynamic_cast<AlignmentWindow*>(alignment);
        if (window && window->IsDistributing() && selection.GetSecondSelected() == &node)
            return TColor(kSecondReference);
        // A shown alignment window settles the matter here: the palette rule below is not
        // consulted, even when the palette is shown as well.
        return none;
    }
    if (count == 2 && IsWindowShown(GetPropertiesPalette()) && selection.GetFirstSelected() == &node)
        return TColor(kFirstReference);
    return none;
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
    // The base class has already drawn its part by now; only the node records need a view and a
    // root with children.
    if (!view || !fShownRoot || !fShownRoot->FirstChild()) return;
    const bool mode1 = view->GetRenderMode() == 1;
    const bool preview = view->GetPreviewFlag();
    TTreeIterator walk;
    walk.InitFiltered(fShownRoot, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
    for (TTreeItem* item = walk.First(); item; item = walk.Next()) {
        // The root only holds the shown nodes and gets no box of its own.
        if (item == fShownRoot) continue;
        if (TPersNodeData* record = GetNodeData(static_cast<TSceneNode*>(item)))
            record->Draw(drawer, area, true, mode1, preview);
    }
    // The reference node is drawn after the walk, so its lines land over those of the other nodes.
    if (TPersNodeData* box = GetNodeData(fReferenceNode)) box->Draw(drawer, area, true, mode1, preview);
}

void PersModule::DrawOnPort(KPort* port, const Rect32& area) {
    EVView* view = GetView();
    const int16_t tool = GetCurrentTool();
    const bool cameraTool = tool >= kFirstCameraTool && tool <= kLastCameraTool;
    // Either the module's own flag or a current camera tool (9406 to 9408) brings up the frame.
    // The base class call at the end runs in both cases.
    if (port && view && (fProductionFrame || cameraTool)) {
        struct Release {
            void operator()(TPortLineDrawer* drawer) const { drawer->Release(); }
        };
        // The drawer is reference counted, so the holder gives up its reference with Release
        // instead of deleting it, on every way out of the block.
        std::unique_ptr<TPortLineDrawer, Release> drawer(TPortLineDrawer::Create(*port));
        // Placed as the overlay is: page height up, scaled by the port's overall scale.
        TViewDrawingPort* drawing = view->GetDrawingPort();
        const float s = drawing ? drawing->GetScale() : 1.0f;
        const Vector2 offset{drawing ? drawing->GetOriginH() : 0.0f,
                             view->GetPageHeight() - (drawing ? drawing->GetOriginV() : 0.0f)};
        // The negative vertical scale turns the page's upward axis into the port's downward one;
        // it belongs together with the page height in the offset.
        const Vector2 scale{s, -s};
        drawer->SetTransform(&offset, &scale);
        TPersPrefs prefs;
        const bool hasPrefs = ReadPrefs(prefs);
        TProductionFrameOptions options;
        options.style = true;
        options.handles = fProductionFrameArmed != 0;
        options.innerMarks = hasPrefs && prefs.innerFrameMarks != 0;
        // A preference of 25 gives 25 x 0.01 = 0.25. The float conversion comes first, so the
        // percentage is not cut to a whole number.
        options.insetRatio = hasPrefs ? float(prefs.innerFrameInset) * kInsetPercent : kDefaultInsetRatio;
        view->DrawProductionFrame(options, *drawer);
    }
    PaintViewModule::DrawOnPort(port, area);
}

void PersModule::UpdateTrackball(TSceneNode* node) {
    // The centre and radius are kept per node: asking again for the same node costs nothing until
    // fTrackballValid is cleared, while another node forces a new measurement.
    if (fTrackballValid && fTrackballNode == node) return;
    TPersNodeData* record = GetNodeData(node);
    // Without a projected box the old values and the valid flag stay as they are, so a later call
    // for this node tries again.
    if (!record || !record->GetViewBox().GetProjector() || record->GetViewBox().IsInvalid()) return;
    const ProjectedBox& box = record->GetViewBox();
    const Vector2 centre = box.GetProjectedPoint(ProjectedBox::kHotPoint);
    float radius = 0;
    for (int c = 0; c < 8; ++c) {
        const Vector2 corner = box.GetProjectedPoint(c);
        // The radius reaches the farthest projected corner: with the centre at (100, 100), a
        // corner at (130, 140) is 50 away, and the largest such distance wins.
        radius = std::max(radius, std::hypot(corner.x - centre.x, corner.y - centre.y));
    }
    fTrackballNode = node;
    fTrackballRadius = radius;
    // Only the stored centre is rounded; the radius was measured from the unrounded one.
    fTrackballCentre[0] = int32_t(std::lround(centre.x));
    fTrackballCentre[1] = int32_t(std::lround(centre.y));
    fTrackballValid = 1;
}

// Paints one node in layers, later ones over earlier ones: trackball rings, shadows on the planes,
// the 3D box, then motion paths. Two early returns cut this short, one for nodes that are not
// drawn and one for a highlighted shown item, which gets its gizmo outlines instead of everything
// else.
void TPersNodeData::Draw(ILineDrawer* drawer, const Rect32& area, bool outlines, bool renderMode1,
                         bool preview) {
    // 1. What is never drawn.
    EVView* view = fModule.GetView();
    auto* group = dynamic_cast<TGroupNode*>(&fNode);
    // A closed group is drawn like any other node, an open one is not. The camera the view looks
    // through is skipped too, since its box would be seen from its own position.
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
        // Outlines 0 to 2 belong to the working-box planes and 3 to the 3D view, matching the
        // indices of IsPlaneShown. The outlines argument holds back only the 3D one.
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
    // Lights and cameras replace the preference colours whatever the colour modes say. The
    // reference preset is applied after this, so it wins over both.
    if (IsLight(fNode)) boxColor = shadowColor = colors.lightColor;
    if (IsCamera(fNode)) boxColor = shadowColor = colors.cameraColor;
    // The references of the alignment window and of the properties palette.
    if (selection) {
        if (const std::optional<TColor> preset = ReferencePreset(*selection, fNode))
            boxColor = shadowColor = *preset;
    }

    // 4. The rotate target's trackball rings.
    bool draw3D = outlines;
    if (IsRotateTarget()) {
        // Brings the module's stored centre and radius in line with this node. The rings drawn
        // below have their own geometry and do not use those values.
        fModule.UpdateTrackball(&fNode);
        // The rings are built on first need and then only projected again, so a moving camera does
        // not rebuild them.
        if (!fTrackballRings) MakeTrackballRings();
        TWireframeView wireframeView{&fPlacement, &fModule.GetCameraTransform(), fViewProjector.GetCamera()};
        fTrackballRings->Project(wireframeView);
        UseColor(*drawer, boxColor);
        fTrackballRings->Draw(*drawer);
        // On the rotate target the box edges give way to the rings, unless the node's shown value
        // is 1 or the view is in render mode 1.
        draw3D = outlines && (fNode.GetShown() == 1 || view->GetRenderMode() == 1);
    }
    // This must follow the rotate case: outside preview the reference node gets its edges back
    // even if they were just switched off.
    if (isBox && !preview) draw3D = true;

    // 6. Handles, hot point and axes.
    const bool handles = highlighted && !lightOrCamera;
    // Handles leave out lights and cameras, the hot point leaves out the reference node. A
    // selected light thus shows a hot point without handles.
    const bool hotPoint = highlighted && !isBox;

    // The update area in view-plane units.
    BBox2 update;
    if (TViewDrawingPort* port = view->GetDrawingPort()) {
        Vector2 a, b;
        port->DeviceToUser({float(area.left), float(area.top)}, a);
        port->DeviceToUser({float(area.right), float(area.bottom)}, b);
        // The conversion can swap top and bottom, because the vertical axes run in opposite
        // directions. Sorting each coordinate keeps minimum below maximum, which the overlap tests
        // below need.
        update.Set({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
    }

    // 7. The shadows on the shown planes.
    for (int32_t i = 0; i < 3; ++i) {
        ProjectedBox& box = fPlaneEntries[size_t(i)].box;
        // Hidden planes and shadows outside the update area are passed over, so a small redraw
        // does not draw every shadow.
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
            // When the preferences cannot be read the axes are shown.
            const bool axes = fModule.ReadPrefs(prefs) ? prefs.showAxes != 0 : true;
            fViewBox.DrawAxes(*drawer, axes ? ProjectedBox::Axes::Yes : ProjectedBox::Axes::No, nullptr);
        }
    }
    // 9. The motion paths.
    if (fNode.IsMotionPathShown()) {
        // The points must be brought up to date first, since DrawMotionPaths only draws what is
        // stored.
        UpdateMotionPaths();
        DrawMotionPaths(*drawer);
    }
}

// Builds the rings in the node's own space around its hot point, so that Draw can project them
// through the node's placement like the box itself. It expects fTrackballRings to be empty and
// replaces the pointer.
void TPersNodeData::MakeTrackballRings() {
    fTrackballRings = THandleWireframe::Create();
    // Three closed rings of 32 have as many edges as vertices, 96 of each.
    fTrackballRings->SetSizes(3 * kRingVertices, 3 * kRingVertices);
    const Vector3 hot = fViewBox.GetHotPoint();
    const Vector3 scale = fNode.GetAxisScale();
    float radius = 0;
    for (int c = 0; c < 8; ++c) {
        const Vector3 corner = fViewBox.GetBox().GetCorner(c);
        // This is the distance in space to the farthest box corner, unlike the radius in
        // UpdateTrackball, which is measured on the view plane.
        radius = std::max(radius, std::hypot(corner.x - hot.x, corner.y - hot.y, corner.z - hot.z));
    }
    for (int16_t ring = 0; ring < 3; ++ring)
        for (int16_t k = 0; k < kRingVertices; ++k) {
            const float angle = float(k) * kRingStepDegrees * 3.14159265f / 180;
            const float a = radius * std::cos(angle), b = radius * std::sin(angle);
            // Ring 0 lies in the xy plane, ring 1 in yz and ring 2 in xz.
            Vector3 p = ring == 0 ? Vector3{a, b, 0} : ring == 1 ? Vector3{0, a, b} : Vector3{a, 0, b};
            // The axis scale is applied around the hot point, so the centre of the rings stays put
            // whatever the scale.
            p = {hot.x + p.x * scale.x, hot.y + p.y * scale.y, hot.z + p.z * scale.z};
            const int32_t index = ring * kRingVertices + k;
            // Every eighth vertex gets the flag 1: k = 0, 8, 16 and 24, which are 0, 90, 180 and
            // 270 degrees on the ring.
            fTrackballRings->SetVertex(index, k % 8 == 0 ? 1 : 0, p.x, p.y, p.z);
            // The remainder closes the ring: for k = 31 the next vertex is 32 % 32 = 0, the first
            // of the same ring and not of the following one.
            fTrackballRings->SetEdge(index, index, ring * kRingVertices + (k + 1) % kRingVertices);
        }
}

// Motion paths --------------------------------------------------------------------------------------

void TPersNodeData::UpdateMotionPaths() {
    TMotionPathRecord* record = fNode.GetMotionPath();
    const int32_t mode = GetMotionPathPrefs().sampleMode;
    // A changed sample mode makes all stored points stale, so every valid bit is cleared and the
    // view and plane paths are computed again. Otherwise only missing ones are.
    if (record && record->sampleMode != mode) {
        record->sampleMode = mode;
        fPathValid = 0;
    }
    ComputeMotionPaths(fPathValid);
}

// Samples the node's motion once and projects it into each path whose bit is missing from `valid`.
// The argument is a copy, so setting bits in fPathValid along the way does not disturb the tests.
void TPersNodeData::ComputeMotionPaths(uint8_t valid) {
    if ((valid & kAllPathBits) == kAllPathBits) return;
    TScene* scene = fNode.GetScene();
    TTimeSettings* settings =
        scene && scene->GetRenderSession() ? scene->GetRenderSession()->GetTimeSettings() : nullptr;
    // A node outside a scene, or a scene without a render session or time settings, has no time
    // range to sample and fails here.
    if (!settings) Failure(-1, 0);
    // Without a camera nothing projects: the paths stay missing until there is one.
    if (!fViewProjector.GetCamera()) return;

    // The samples, in the parent's space.
    fPathStart = settings->GetStartTime();
    fPathEnd = settings->GetEndTime();
    fPathSamples = PathSampleCount(GetMotionPathPrefs().sampleMode);
    // The subtraction is done in 64 bits, so far apart start and end times cannot overflow.
    const int64_t span = int64_t{fPathEnd} - fPathStart;
    // A span of 3000 at 100 samples gives a step of 30. A span of 50 would give 0, which is raised
    // to 1 so that sampling advances; the upper limit keeps the value within int16_t.
    const int16_t step = int16_t(std::clamp<int64_t>(span / fPathSamples, 1, INT16_MAX));
    TPositionTriple path, keys;
    {
        // Sampling changes nothing for good: what the node posts meanwhile is dropped.
        struct THeldQueue {
            THeldQueue() { GetChangeNotificationQueue().Hold(); }
            // The release sits in a destructor, so the queue is let go even when sampling throws.
            ~THeldQueue() { GetChangeNotificationQueue().ReleaseDiscarding(); }
        } held;
        ComputeMotionPath(*fNode.GetLocalTransform(), path, fPathStart, fPathEnd, step, keys);
    }
    TMotionPathRecord* record = fNode.GetMotionPath();
    // With no key list ProjectPath still clears the old key points, so switching keys off leaves
    // none behind.
    const TPositionTriple* shownKeys = record && record->showKeys ? &keys : nullptr;

    // Projected from the parent's space into the view and onto the planes.
    TTransform parentSpace;
    const bool inParent = fNode.Parent() != nullptr;
    // The samples are relative to the parent, so its global transform is the object transform, not
    // the node's own. A node without a parent is projected with none.
    if (inParent) static_cast<TSceneNode*>(fNode.Parent())->GetGlobalTransform(parentSpace);
    TProjector projector;
    projector.SetObjectTransform(inParent ? &parentSpace : nullptr);
    projector.SetCameraTransform(&fModule.GetCameraTransform());
    projector.SetCamera(fViewProjector.GetCamera());
    if (!(valid & kViewPathBit)) {
        // With no working plane the projector gives the 3D view's path. The loop below sets a
        // plane each time, so the order of the two parts does not matter to the result.
        projector.SetWorkingPlane(nullptr);
        ProjectPath(projector, path, shownKeys, fPathPoints, fPathTimes, fKeyPoints);
        fPathValid |= kViewPathBit;
    }
    for (int32_t i = 0; i < 3; ++i) {
        // Plane i owns bit i, so planes 0, 1 and 2 use 1, 2 and 4. The bit is set only after
        // projecting, so a failure leaves the path marked as missing.
        const uint8_t bit = uint8_t(1 << i);
        if (valid & bit) continue;
        TPlaneEntry& entry = fPlaneEntries[size_t(i)];
        projector.SetWorkingPlane(&entry.plane->GetPlane());
        ProjectPath(projector, path, shownKeys, entry.pathPoints, entry.pathTimes, entry.keyPoints);
        fPathValid |= bit;
    }
}

void TPersNodeData::ProjectPath(TProjector& projector, const TPositionTriple& path,
                                const TPositionTriple* keys, std::vector<Vector2>& points,
                                std::vector<int32_t>& times, std::vector<Vector2>& keyPoints) {
    points.clear();
    times.clear();
    keyPoints.clear();
    Vector3 projected;
    // A sample that does not project (at or behind the eye) is left out.
    for (int32_t i = 1; i <= path.Count(); ++i)
        if (projector.ProjectPoint({path.X(i), path.Y(i), path.Z(i)}, projected)) {
            // A point and its time are added together, which keeps both lists parallel when
            // samples are left out; DrawPath reads them by the same index.
            points.push_back({projected.x, projected.y});
            times.push_back(path.Time(i));
        }
    if (keys)
        for (int32_t i = 1; i <= keys->Count(); ++i)
            if (projector.ProjectPoint({keys->X(i), keys->Y(i), keys->Z(i)}, projected))
                keyPoints.push_back({projected.x, projected.y});
}

void TPersNodeData::DrawMotionPaths(ILineDrawer& drawer) {
    const TViewColorPrefs& colors = GetViewColorPrefs();
    // Nodes keep no colour of their own: mode 0 gives the default colour as any mode but 1.
    const TColor pathColor = ModeColor(colors.pathColorMode, colors.pathColor);
    const bool marks = GetMotionPathPrefs().style != 0;
    // The pen width is set only when marks are wanted; otherwise the path takes whatever width the
    // drawer already has.
    if (marks) drawer.SetPenWidth(1);
    // The view's path is drawn at full strength with a lightening of 0, the plane paths below with
    // fPathLightening.
    DrawPath(drawer, fPathPoints, fPathTimes, fKeyPoints, marks, pathColor, colors.tickColor, 0);
    for (int32_t i = 0; i < 3; ++i) {
        if (!fModule.IsPlaneShown(i)) continue;
        const TPlaneEntry& entry = fPlaneEntries[size_t(i)];
        DrawPath(drawer, entry.pathPoints, entry.pathTimes, entry.keyPoints, marks, pathColor,
                 colors.tickColor, fPathLightening);
    }
}

void TPersNodeData::DrawPath(ILineDrawer& drawer, const std::vector<Vector2>& points,
                             const std::vector<int32_t>& times, const std::vector<Vector2>& keyPoints,
                             bool marks, const TColor& pathColor, const TColor& tickColor, float lighten) {
    if (points.empty()) return;
    UseLightenedColor(drawer, pathColor, lighten);
    Vector3 at = OnView(points.front());
    drawer.MoveTo(&at);
    // The line joins neighbouring stored points, so it runs straight across samples that did not
    // project. A single point draws no line but can still carry marks.
    for (size_t i = 1; i < points.size(); ++i) {
        at = OnView(points[i]);
        drawer.LineTo(&at);
    }
    if (!marks) return;
    UseLightenedColor(drawer, tickColor, lighten);
    for (const Vector2& key : keyPoints) {
        at = OnView(key);
        drawer.MoveTo(&at);
        drawer.DrawMarker(kMarkerFilledDisc);
    }
    // A cross at the first sample reaching each tick time, from the multiple of the interval
    // nearest the start (moved up one when it lies before the start).
    const int64_t interval = GetPathTickInterval();
    // Half the interval is added away from zero before the division, which rounds to the nearest.
    // With an interval of 100, a start of 130 gives 100, which lies before it and moves to 200; a
    // start of -130 gives -100, which stays.
    const int64_t nearest =
        (int64_t{fPathStart} + (fPathStart >= 0 ? interval / 2 : -interval / 2)) / interval;
    int64_t tick = nearest * interval;
    if (tick < fPathStart) tick += interval;
    for (size_t i = 0; i < points.size() && i < times.size(); ++i) {
        // After a cross the tick moves past the sample's time, so one sample gets one cross
        // however many ticks it passes. With an interval of 10 and a tick at 10, a sample at 35 is
        // marked once and the next tick is 40.
        if (times[i] < tick) continue;
        at = OnView(points[i]);
        drawer.MoveTo(&at);
        drawer.DrawMarker(kMarkerCross);
        while (tick <= times[i]) tick += interval;
    }
}

// Feedback areas ------------------------------------------------------------------------------------

namespace {

/// Unites extents given in view-plane units into a pixel region, each grown by 4 pixels.
class TFeedbackRegion {
public:
    TFeedbackRegion(BandRegion& region, TViewDrawingPort& port) : fRegion(region), fPort(port) {}

    void AddBounds(const BBox2& film) {
        // An inverted box counts as empty and adds nothing; without this test the sorting below
        // would turn it into a real rectangle.
        if (film.maximum.x < film.minimum.x || film.maximum.y < film.minimum.y) return;
        Vector2 a, b;
        fPort.UserToDevice(film.minimum, a);
        fPort.UserToDevice(film.maximum, b);
        // Rounds outward so that partly covered pixels count: 10.6 to 20.2 becomes 10 to 21, and
        // after the growth 6 to 25.
        Rect32 r{int32_t(std::floor(std::min(a.y, b.y))), int32_t(std::floor(std::min(a.x, b.x))),
                 int32_t(std::ceil(std::max(a.y, b.y))), int32_t(std::ceil(std::max(a.x, b.x)))};
        r.Inset({-kFeedbackGrowth, -kFeedbackGrowth});
        fRegion.AddRect(r.ToRect16());
    }
    void AddPoints(const std::vector<Vector2>& points) {
        if (points.empty()) return;
        BBox2 film;
        // Starting from the first point keeps the box tight; the origin would otherwise be drawn
        // into it.
        film.Set(points.front(), points.front());
        for (const Vector2& p : points) film.AddPoint(p);
        AddBounds(film);
    }
    // A box without size is not inverted, so it passes the test in AddBounds and the growth gives
    // it an area: a pixel position of 50 covers 46 to 54.
    void AddPoint(Vector2 p) {
        BBox2 film;
        film.Set(p, p);
        AddBounds(film);
    }
    void AddOutline(THandleWireframe* outline) {
        BBox2 film;
        // A missing outline, or one that cannot give its bounds, adds nothing and is not an error.
        if (outline && SUCCEEDED(outline->GetProjectedBounds(&film))) AddBounds(film);
    }

private:
    /// Pixels added on every side of an extent.
    static constexpr int32_t kFeedbackGrowth = 4;

    BandRegion& fRegion;
    TViewDrawingPort& fPort;
};

/// A line drawer that draws nothing: what a drawing operation's bounds are measured with.
class TSilentDrawer final : public ILineDrawer {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    // The drawer lives on the stack of its user, so the count is fixed and Release never frees it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetPenWidth(float) override { return S_OK; }
    HRESULT SetColor(int32_t, float, float, float, float) override { return S_OK; }
    HRESULT SetTransform(const Vector2*, const Vector2*) override { return S_OK; }
    HRESULT MoveTo(const Vector3*) override { return S_OK; }
    HRESULT LineTo(const Vector3*) override { return S_OK; }
    HRESULT DrawMarker(uint32_t) override { return S_OK; }
};

/// The failure of a feedback area that is not passed on.
constexpr int16_t kQuietFeedbackFailure = 32000;

} // namespace

// Collects the pixels the node's overlay can touch, for the 3D view and the planes apart. Either
// region may be null and is then skipped. Without a drawing port there is no conversion to pixels,
// and neither region changes.
void TPersNodeData::AddFeedbackArea(BandRegion* viewRegion, BandRegion* planeRegion) {
    EVView* view = fModule.GetView();
    TViewDrawingPort* port = view ? view->GetDrawingPort() : nullptr;
    if (!port) return;
    TFailureFrame frame;
    try {
        // 1. The 3D view.
        if (viewRegion && fModule.IsPlaneShown(3)) {
            TFeedbackRegion region(*viewRegion, *port);
            if (!fViewBox.IsInvalid() && fViewBox.GetProjector()) {
                region.AddBounds(fViewBox.ScreenBounds());
                // The tripod's extent, as drawing it would give it.
                TSilentDrawer tripod;
                BBox2 axes;
                // Nothing appears on screen: the call is made for the extent it writes to `axes`.
                fViewBox.DrawAxes(tripod, ProjectedBox::Axes::Yes, &axes);
                region.AddBounds(axes);
            }
            region.AddOutline(fGizmoOutlines[3]);
            if (IsRotateTarget()) {
                // The rings exist only once Draw has made them; until then the pointer is null and
                // adds nothing.
                region.AddOutline(fTrackballRings);
                // Must come before the radius is read, or the square could be sized for the node
                // measured last.
                fModule.UpdateTrackball(&fNode);
                const Vector2 centre = fViewBox.GetProjectedPoint(ProjectedBox::kHotPoint);
                // The square reaches a tenth beyond the trackball: a radius of 50 gives a half
                // side of 55.
                const float half = 1.1f * fModule.GetTrackballRadius();
                BBox2 square;
                square.Set({centre.x - half, centre.y - half}, {centre.x + half, centre.y + half});
                region.AddBounds(square);
            }
            if (fNode.IsMotionPathShown()) {
                UpdateMotionPaths();
                region.AddPoints(fPathPoints);
            }
        }
        // 2. The shown planes.
        if (planeRegion) {
            TFeedbackRegion region(*planeRegion, *port);
            for (int32_t i = 0; i < 3; ++i) {
                if (!fModule.IsPlaneShown(i)) continue;
                TPlaneEntry& entry = fPlaneEntries[size_t(i)];
                if (!entry.box.IsInvalid() && entry.box.GetProjector()) {
                    region.AddBounds(entry.box.ScreenBounds());
                    region.AddPoint(entry.box.GetProjectedPoint(ProjectedBox::kHotPoint));
                }
                region.AddOutline(fGizmoOutlines[size_t(i)]);
                if (fNode.IsMotionPathShown()) {
                    // Repeating this for each plane is cheap: once all path bits are set,
                    // ComputeMotionPaths returns at once.
                    UpdateMotionPaths();
                    region.AddPoints(entry.pathPoints);
                }
            }
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        // Only the quiet number ends here, leaving the regions with what was added before it. Any
        // other failure is raised again with its number and message.
        if (failure.Number() != kQuietFeedbackFailure) Failure(failure.Number(), failure.Message());
    }
}

// scene/TSelectionPlacement.cpp - the placement tracker of a selection.
#include "scene/TSelectionPlacement.h"

#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

namespace {

// Read when a tracker is constructed, so changing it leaves the offsets of existing trackers as
// they are.
bool gPlacementOffsetPreference = false;

/// a / b, or 1 when b is 0 (a start value of 0 gives no ratio to apply).
float PlacementRatio(float a, float b) {
    // Start 2 and current 3 give 1.5, while start 0 and current 3 give 1, which leaves the other
    // node's scale unchanged instead of dividing by zero.
    return b != 0 ? a / b : 1;
}

} // namespace

void SetPlacementOffsetPreference(bool on) {
    gPlacementOffsetPreference = on;
}

bool GetPlacementOffsetPreference() {
    return gPlacementOffsetPreference;
}

TSelectionPlacement::TSelectionPlacement(TSelection* selection)
    : fOffset(gPlacementOffsetPreference ? Vector3{2, 0, 0} : Vector3{0, 0, 0}), fSelection(selection) {}

// The tracking state is copied too, so a copy made during a drag goes on from the same start
// values, but later updates read the new `selection`.
TSelectionPlacement::TSelectionPlacement(const TSelectionPlacement& other, TSelection* selection)
    : fTracking(other.fTracking), fOffset(other.fOffset), fSelection(selection),
      fStartPlacement(other.fStartPlacement), fCurrentPlacement(other.fCurrentPlacement),
      fStartAxisScale(other.fStartAxisScale), fCurrentAxisScale(other.fCurrentAxisScale),
      fStartHotPoint(other.fStartHotPoint), fCurrentHotPoint(other.fCurrentHotPoint),
      fStartGlobal(other.fStartGlobal), fCurrentGlobal(other.fCurrentGlobal) {}

void TSelectionPlacement::TakeCurrent(TSceneNode* node) {
    TTransform global;
    node->GetGlobalTransform(global);
    fCurrentPlacement.Assign(global);
    fCurrentAxisScale = node->GetAxisScale();
    fCurrentHotPoint = node->GetHotPoint();
    fCurrentGlobal = node->GetGlobalMatrix();
}

void TSelectionPlacement::Begin() {
    // A second call during tracking must not move the start values, or the change gathered so far
    // would be lost.
    if (!IsIdle()) return;
    if (TSceneNode* node = fSelection ? fSelection->GetFirstSelected() : nullptr) {
        TakeCurrent(node);
        // Start equals current here, so applying the change before the first `Update` gives ratios
        // of 1 and no travel.
        fStartPlacement.Assign(fCurrentPlacement);
        fStartAxisScale = fCurrentAxisScale;
        fStartHotPoint = fCurrentHotPoint;
        fStartGlobal = fCurrentGlobal;
    }
    // Set even without a node; the stored values then stay as they were, and a later `Update` can
    // still fill in the current ones.
    fTracking = 1;
}

void TSelectionPlacement::Update() {
    if (!IsTracking()) return;
    if (TSceneNode* node = fSelection ? fSelection->GetFirstSelected() : nullptr) TakeCurrent(node);
}

bool TSelectionPlacement::ApplyChangeTo(TSceneNode* node) {
    if (IsIdle() || !node) return false;
    // The change of the first selected node since tracking began.
    const Vector3 hotPointChange = SubtractVector3(fCurrentHotPoint, fStartHotPoint);
    const Vector3 axisRatio{PlacementRatio(fCurrentAxisScale.x, fStartAxisScale.x),
                            PlacementRatio(fCurrentAxisScale.y, fStartAxisScale.y),
                            PlacementRatio(fCurrentAxisScale.z, fStartAxisScale.z)};
    // A start scale of 2 and a current scale of 3 give 1.5, so a node of scale 4 ends at 6.
    const float scaleRatio = PlacementRatio(fCurrentPlacement.GetScale(), fStartPlacement.GetScale());
    // Rotation: current matrix times the transpose of the start matrix.
    const float* c = fCurrentPlacement.GetMatrix().m;
    // For a pure rotation the transpose is the inverse, so the product is the turn made since the
    // start, and the identity when nothing turned.
    const float* s = fStartPlacement.GetMatrix().m;
    Matrix3 rotation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation.m[3 * i + j] =
                c[3 * i] * s[3 * j] + c[3 * i + 1] * s[3 * j + 1] + c[3 * i + 2] * s[3 * j + 2];
    // Measured between global points, so the travel also includes movement that came from the
    // first node's parents.
    const Vector3 travel = SubtractVector3(fCurrentGlobal.TransformPoint(fCurrentHotPoint),
                                           fStartGlobal.TransformPoint(fStartHotPoint));

    // The same change applied to the node's global placement.
    TTransform placement;
    node->GetGlobalTransform(placement);
    const Vector3 axis = placement.GetAxisScale();
    placement.SetAxisScale({axis.x * axisRatio.x, axis.y * axisRatio.y, axis.z * axisRatio.z});
    placement.SetScale(scaleRatio * placement.GetScale());
    placement.SetMatrix(MultiplyMatrix3(rotation, placement.GetMatrix()));
    const Vector3 oldHotPoint = node->GetHotPoint();
    // Uses the node's matrix and hot point as they were before the setters below change them.
    placement.SetPosition(AddVector3(travel, node->GetGlobalMatrix().TransformPoint(oldHotPoint)));

    // Placed with the hot point at the origin, then the hot point goes back, moved as the first
    // node's moved.
    node->SetHotPoint({0, 0, 0});
    node->SetGlobalTransform(placement, 0);
    // The change is added in hot point coordinates, without scaling or rotating it: a move from
    // (1, 0, 0) to (1, 2, 0) adds (0, 2, 0).
    node->SetHotPoint(AddVector3(oldHotPoint, hotPointChange));

    node->InvalidateTransform();
    node->GetGlobalMatrix();
    return true;
}

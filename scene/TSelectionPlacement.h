// scene/TSelectionPlacement.h - records the placement of a selection's first selected node when
// a drag or edit begins and while it proceeds, so that the same relative change can be applied
// to other nodes (moving several nodes together). Owned by its `TSelection`. Main thread only.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "scene/TTransform.h"

#include <cstdint>

class TSceneNode;
class TSelection;

/// Whether new placement trackers start with the offset vector (2, 0, 0) instead of 0.
/// FIXME: bit 1 of the application shell's flags word, once the application shell exists.
void SetPlacementOffsetPreference(bool on);
bool GetPlacementOffsetPreference();

class TSelectionPlacement {
public:
    /// Idle; the offset vector as the preference says.
    explicit TSelectionPlacement(TSelection* selection);
    /// A copy of `other` for `selection`.
    TSelectionPlacement(const TSelectionPlacement& other, TSelection* selection);
    TSelectionPlacement(const TSelectionPlacement&) = delete;
    TSelectionPlacement& operator=(const TSelectionPlacement&) = delete;

    /// When idle and a node is selected, start and current values become those of the first
    /// selected node; tracking begins (also when nothing is selected).
    void Begin();
    /// While tracking, the current values are taken again from the first selected node.
    void Update();
    /// `Update` (the entry of one kind of command).
    void UpdateA() { Update(); }
    /// `Update` (the entry of another kind of command).
    void UpdateB() { Update(); }
    /// Tracking stops.
    void Clear() { fTracking = 0; }
    bool IsIdle() const { return fTracking == 0; }
    bool IsTracking() const { return fTracking == 1; }
    /// Applies the change of the first selected node since tracking began to `node`'s global
    /// placement (rotation, scale, axis scale, hot point and the travel of the hot point).
    /// False (nothing changed) while idle.
    bool ApplyChangeTo(TSceneNode* node);

    Vector3 GetOffset() const { return fOffset; }
    const TTransform& GetStartPlacement() const { return fStartPlacement; }
    const TTransform& GetCurrentPlacement() const { return fCurrentPlacement; }

private:
    /// The current values from `node`.
    void TakeCurrent(TSceneNode* node);

    int32_t fTracking = 0;
    Vector3 fOffset;
    TSelection* fSelection;
    TTransform fStartPlacement;
    TTransform fCurrentPlacement;
    Vector3 fStartAxisScale;
    Vector3 fCurrentAxisScale;
    Vector3 fStartHotPoint;
    Vector3 fCurrentHotPoint;
    AffineMatrix fStartGlobal;
    AffineMatrix fCurrentGlobal;
};

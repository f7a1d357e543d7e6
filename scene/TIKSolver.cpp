// scene/TIKSolver.cpp - the built-in inverse kinematics and the choice between it and the
// behaviour 'ikin'.
#include "scene/TIKSolver.h"

#include "components/TComponentRegistry.h"
#include "interfaces/BBox.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TLinkComponent.h"
#include "scene/TSceneNode.h"
#include "scene/TTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// The behaviour 'ikin', looked up once for the program's life (null when not installed).
struct InverseKinematicsLookup {
    bool asked = false;
    TBehaviorComponent* behavior = nullptr;
};
InverseKinematicsLookup gInverseKinematics;

TBehaviorComponent* InverseKinematicsBehavior() {
    if (!gInverseKinematics.asked) {
        gInverseKinematics.asked = true;
        TComponentRegistry* registry = GetComponentRegistry();
        // Asked only when installed: a missing 'ikin' is not a missing component to ask about.
        if (registry && registry->FindComponent(kBehaviorFamily, 'ikin')) {
            TExternalComponent* made = registry->NewComponent(kBehaviorFamily, 'ikin');
            gInverseKinematics.behavior = dynamic_cast<TBehaviorComponent*>(made);
            if (made && !gInverseKinematics.behavior) made->Release();
        }
        // The answer belongs to this registry: released while its module is still loaded, and a
        // later registry asks again.
        if (registry) registry->AddShutdownHook(&ForgetInverseKinematicsBehavior);
    }
    return gInverseKinematics.behavior;
}

/// Sets the behaviour's 'leve' to the number of freedoms in the width its template gives.
void SetInverseKinematicsLevel(TBehaviorComponent& behavior, int16_t level) {
    OSType type = 0;
    int32_t offset = 0;
    if (!behavior.GetParams().FindParam('leve', type, offset)) return;
    if (type == 'shrt') {
        behavior.SetParameter('leve', &level);
    } else if (type == 'long') {
        const int32_t wide = level;
        behavior.SetParameter('leve', &wide);
    }
}

} // namespace

void ForgetInverseKinematicsBehavior() {
    if (gInverseKinematics.behavior) gInverseKinematics.behavior->Release();
    gInverseKinematics = {};
}

void SolveInverseKinematics(TSceneNode* node, TLinkComponent* link, const Matrix3& axes, Vector3 origin,
                            int32_t mode, const TTransform* placement) {
    TBehaviorComponent* behavior = InverseKinematicsBehavior();
    const int16_t level = link ? link->GetNbrFreedom() : 0;
    if (behavior) {
        SetInverseKinematicsLevel(*behavior, level);
        // The target travels as the node's own placement does to behaviours: the axes, and the
        // placement itself (a transform of the axes and origin when the caller has none).
        Matrix3 targetAxes = axes;
        TTransform target;
        if (placement) {
            target.Assign(*placement);
        } else {
            target.SetMatrix(axes);
            target.SetPosition(origin);
        }
        behavior->SetGlobalTransform(node->GetExtensionInterface(), &targetAxes, &target, mode);
        return;
    }
    TIKSolver solver(node, axes, origin, mode, level);
    solver.Solve();
}

// Built-in solver -------------------------------------------------------------------------------

TIKSolver::TIKSolver(TSceneNode* node, const Matrix3& axes, Vector3 origin, int32_t mode, int16_t level)
    // NOTE: the best error starts above every error rather than at a fixed ceiling, so that far
    // targets (whose error would lie above the ceiling) are approached too.
    : fNode(node), fBestError(std::numeric_limits<float>::max()),
      fFreedomCount(std::min<int32_t>(node->GetFreedomCount(), level)) {
    BBox3 box;
    node->GetBoundingBox(box, 0);
    box.ClearInvertedAxes(); // an empty box stands at the origin
    if (mode == 2) {
        const Vector3 low = box.minimum, high = box.maximum;
        fEffectors[0] = low;
        fEffectors[1] = {high.x, low.y, low.z};
        fEffectors[2] = {low.x, high.y, low.z};
        fEffectors[3] = {low.x, low.y, high.z};
        fCoordinateCount = 12;
    } else {
        fEffectors[0] = box.GetCenter();
        fCoordinateCount = 3;
    }
    for (int32_t n = 0; n < GetEffectorCount(); ++n) {
        const Vector3 target = AddVector3(axes.Transform(fEffectors[n]), origin);
        fTargets[3 * n] = target.x;
        fTargets[3 * n + 1] = target.y;
        fTargets[3 * n + 2] = target.z;
    }
}

int32_t TIKSolver::Solve() {
    int32_t sweeps = 0;
    if (fFreedomCount <= 0) return sweeps;
    bool changed = true;
    while (changed && sweeps < kMaxSweeps) {
        ++sweeps;
        changed = false;
        for (int32_t j = 1; j <= fFreedomCount; ++j) changed |= StepFreedom(j);
    }
    return sweeps;
}

void TIKSolver::ComputePositions(float* out) {
    Matrix3 axes;
    Vector3 origin;
    fNode->GetGlobalAxes(axes, origin);
    for (int32_t n = 0; n < GetEffectorCount(); ++n) {
        const Vector3 p = AddVector3(axes.Transform(fEffectors[n]), origin);
        out[3 * n] = p.x;
        out[3 * n + 1] = p.y;
        out[3 * n + 2] = p.z;
    }
}

float TIKSolver::ComputeError() {
    ComputePositions(fDifference);
    float error = 0;
    for (int32_t c = 0; c < fCoordinateCount; ++c) {
        const float d = fTargets[c] - fDifference[c];
        error += d * d;
    }
    return error;
}

bool TIKSolver::StepFreedom(int32_t j) {
    const TFreedomEntry* entry = fNode->GetFreedomEntry(j);
    if (!entry) return false;

    // The least-squares step along the freedom's first-order motion of the effectors.
    ComputePositions(fDifference);
    for (int32_t c = 0; c < fCoordinateCount; ++c) fDifference[c] = fTargets[c] - fDifference[c];
    Matrix3 axesRate;
    Vector3 originRate;
    fNode->EvaluateFreedom(j, axesRate, originRate);
    for (int32_t n = 0; n < GetEffectorCount(); ++n) {
        const Vector3 d = AddVector3(axesRate.Transform(fEffectors[n]), originRate);
        fRate[3 * n] = d.x;
        fRate[3 * n + 1] = d.y;
        fRate[3 * n + 2] = d.z;
    }
    float along = 0, length = 0;
    for (int32_t c = 0; c < fCoordinateCount; ++c) {
        along += fDifference[c] * fRate[c];
        length += fRate[c] * fRate[c];
    }
    float step = length != 0 ? along / length : 0;
    if (!(std::fabs(step) > kSmallestStep)) return false;

    // Cut to how far the freedom may still move that way.
    float minimum = 0, maximum = 0;
    entry->link->GetFreedomRange(entry->index, minimum, maximum);
    if (step > 0) {
        if (!(maximum > 0)) return false;
        step = std::min(step, maximum);
    } else {
        if (!(minimum < 0)) return false;
        step = std::max(step, minimum);
    }

    entry->link->IncrementFreedomValue(entry->index, step);
    entry->node->InvalidateTransform();
    const float error = ComputeError();
    if (error < fBestError) {
        fBestError = error;
        return true;
    }
    // Taken back: an increment of 0 restores the value from before the last one.
    entry->link->IncrementFreedomValue(entry->index, 0);
    entry->node->InvalidateTransform();
    return false;
}

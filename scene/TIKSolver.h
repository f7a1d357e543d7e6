// scene/TIKSolver.h - the built-in inverse kinematics: moves the freedoms of a linked node one at a
// time along the least-squares direction until its effector points come near their targets.
//
// The effectors are points of the node's bounding box in its own space: the centre when only the
// position is wanted, four corners (the minimum and its three neighbours) when the orientation is
// wanted too. Each step moves one freedom by the amount that, to first order, best brings the
// effectors onto their targets, cut to the freedom's range; a step that does not lower the error
// below the best so far is taken back.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <cstdint>

class TSceneNode;

class TIKSolver {
public:
    static constexpr int32_t kMaxEffectors = 4;
    static constexpr int32_t kMaxSweeps = 99;
    /// Steps at most this long (in freedom units) change nothing.
    static constexpr float kSmallestStep = 1.0f / 16384;

    /// A solver for `node` towards the global placement given by `axes` (the mapped unit axes,
    /// as columns) and `origin`; mode 2 asks for position and orientation, others for position
    /// only. At most `level` freedoms of the node's freedom list are used.
    TIKSolver(TSceneNode* node, const Matrix3& axes, Vector3 origin, int32_t mode, int16_t level);

    /// Runs sweeps over the freedoms while one of them changed something, at most `kMaxSweeps`;
    /// answers how many ran (0 when no freedom is used).
    int32_t Solve();
    /// The squared distance between the targets and the effectors' current places, summed.
    float ComputeError();
    /// The lowest error a step reached (larger than any error before the first accepted step).
    float GetBestError() const { return fBestError; }
    int32_t GetEffectorCount() const { return fCoordinateCount / 3; }
    /// Effector `n` (0-based) in the node's own space.
    Vector3 GetEffector(int32_t n) const { return fEffectors[n]; }

private:
    /// The effectors' current global places, three floats each, into `out`.
    void ComputePositions(float* out);
    /// One step along freedom `j`; true when it lowered the best error.
    bool StepFreedom(int32_t j);

    TSceneNode* fNode;
    Vector3 fEffectors[kMaxEffectors];
    float fTargets[3 * kMaxEffectors] = {};
    float fDifference[3 * kMaxEffectors] = {};
    float fRate[3 * kMaxEffectors] = {};
    int32_t fCoordinateCount = 0;
    float fBestError;
    int32_t fFreedomCount;
};

/// Forgets the remembered answer to the one-time look-up of the behaviour 'ikin' (releasing the
/// behaviour), so that the next `SolveInverseKinematics` asks the registry again. The registry
/// that answered calls it at its shutdown.
void ForgetInverseKinematicsBehavior();

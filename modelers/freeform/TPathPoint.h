// modelers/freeform/TPathPoint.h - one item of an extrusion path: the in-handle, position or
// out-handle of a vertex, with its envelope points.
//
// With n vertices a path has 3n - 2 items numbered from 1: item 3k - 2 is the position of vertex
// k, item 3k - 1 its out-handle and item 3k the in-handle of vertex k + 1. Envelope sides are
// numbered 0 top, 1 bottom, 2 right, 3 left.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

class TExtrusionSection;
class TPathVertex;

/// The roles of a point within its vertex (the point's item number modulo 3).
constexpr int32_t kPathPointInHandle = 0;
constexpr int32_t kPathPointCentre = 1;
constexpr int32_t kPathPointOutHandle = 2;

constexpr int32_t kEnvelopeTop = 0;
constexpr int32_t kEnvelopeBottom = 1;
constexpr int32_t kEnvelopeRight = 2;
constexpr int32_t kEnvelopeLeft = 3;
/// Whether `side` is the top or the bottom (the sides the profile projection shows).
constexpr bool IsVerticalSide(int32_t side) { return side == kEnvelopeTop || side == kEnvelopeBottom; }

class TPathPoint {
public:
    /// Binds the point to its vertex and role (the vertex sets up its three points).
    void Attach(TPathVertex* vertex, int32_t role) {
        fVertex = vertex;
        fRole = role;
    }
    TPathVertex* GetVertex() const { return fVertex; }
    int32_t GetRole() const { return fRole; }

    /// The item's position; raises -1 without an owner vertex.
    Vector3 GetPosition() const;
    /// The envelope value (scale, offset) of `side`; raises -1 without an owner vertex or for a
    /// side outside 0..3.
    Vector2 GetEnvelopeValue(int32_t side) const;
    /// Stores the envelope value of `side` (the scale only on a centre).
    void SetEnvelopeValue(int32_t side, Vector2 value);
    /// The envelope point of `side` in object space (cached until the point, its envelope or its
    /// vertex's section changes).
    Vector3 GetEnvelopePoint(int32_t side);
    /// Sets the envelope value of `side` so that its envelope point lies at `point` (the
    /// point's offset along the envelope direction of a handle becomes the side's offset).
    void SetEnvelopePoint(int32_t side, Vector3 point);
    /// The vertex's section (centres only; null for handles).
    TExtrusionSection* GetSection() const;
    /// A centre takes `section` (owned by the vertex from then on, the old one deleted); handles
    /// ignore it and answer false, leaving `section` with the caller.
    bool SetSection(TExtrusionSection* section);

    // Geometry (sections, path and envelopes) --------------------------------------------------
    /// The item number of the point (3k - 2 for the position of vertex k); raises -1 without an
    /// owner vertex on a path.
    int32_t GetItemIndex() const;
    /// Stores `position` when it differs, reports the change and forgets the cached envelope
    /// points (of every point of the object with the sweep flag on, else of this point).
    void SetPosition(Vector3 position);
    /// The envelope value of `side` with the symmetry rules: with 'evs' all four sides take it,
    /// else with 'evvs' (top, bottom) or 'evhs' (right, left) the opposite side too.
    void SetTopValue(Vector2 value) { SetSymmetricValue(kEnvelopeTop, value); }
    void SetBottomValue(Vector2 value) { SetSymmetricValue(kEnvelopeBottom, value); }
    void SetRightValue(Vector2 value) { SetSymmetricValue(kEnvelopeRight, value); }
    void SetLeftValue(Vector2 value) { SetSymmetricValue(kEnvelopeLeft, value); }
    void SetSymmetricValue(int32_t side, Vector2 value);
    /// Sets the envelope so that the section's outline bounds map onto `newMin`..`newMax` (outline
    /// coordinates), `side` taking the path offset `offset` (the symmetry rules apply to it). At
    /// the centre of a manual section the outline is transformed instead and the path refreshed.
    void SetEnvelopeExtents(Vector2 newMin, Vector2 newMax, float offset, int32_t side);
    /// The four scales (top, bottom, right, left), the offsets kept.
    void SetEnvelopeScales(float top, float bottom, float right, float left);
    /// The four values (top, bottom, right, left) as they are.
    void SetEnvelopeValues(const Vector2 values[4]);
    /// The position multiplied by `scale` per axis; with `withEnvelope` the path offsets by
    /// scale.y.
    void ScaleBy(Vector3 scale, bool withEnvelope);
    /// Selector bits of `MoveTo` and `MoveBy`: 1 the position, 2 top, 4 bottom, 8 right, 16 left
    /// (0 = the position only).
    void MoveTo(Vector3 point, uint32_t selector, Vector3 envelopePoint);
    void MoveBy(Vector3 delta, uint32_t selector, Vector3 envelopeDelta);
    /// The direction along which a handle's envelope offset moves its envelope point, in the
    /// section frame: the path tangent at its vertex (backward for an in-handle), or the section
    /// normal (0, 0, +-1) when the tangent is degenerate or nearly perpendicular to world Y.
    Vector3 GetEnvelopeDirection();
    /// Forgets the cached envelope points (one side, or all four).
    void ClearEnvelopeCache() { fCacheValid = 0; }
    void ClearEnvelopeCache(int32_t side) { fCacheValid &= static_cast<uint8_t>(~(1u << side)); }

private:
    TPathVertex* Vertex() const;
    /// The envelope point of `side` in object space, not cached.
    Vector3 ComputeEnvelopePoint(int32_t side);
    /// The scaled outline extents (left, right, bottom, top) of the point's scales.
    void GetScaledExtents(float& left, float& right, float& bottom, float& top) const;

    TPathVertex* fVertex = nullptr;
    int32_t fRole = kPathPointCentre;
    /// Cached envelope points per side and the bits of the valid ones.
    Vector3 fEnvelopeCache[4];
    uint8_t fCacheValid = 0;
};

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
    /// The envelope point of `side` in object space.
    Vector3 GetEnvelopePoint(int32_t side);
    /// Sets the envelope value of `side` so that its envelope point lies at `point`.
    void SetEnvelopePoint(int32_t side, Vector3 point);
    /// The vertex's section (centres only; null for handles).
    TExtrusionSection* GetSection() const;
    /// A centre takes `section` (owned by the vertex from then on, the old one deleted); handles
    /// ignore it and answer false, leaving `section` with the caller.
    bool SetSection(TExtrusionSection* section);

    // Position and linked sides -----------------------------------------------------------------
    /// Stores the item's position.
    void SetPosition(Vector3 position);
    /// The value of one side; the sides linked to it by the object's symmetry flags follow.
    void SetTopValue(Vector2 value);
    void SetBottomValue(Vector2 value);
    void SetRightValue(Vector2 value);
    void SetLeftValue(Vector2 value);

private:
    TPathVertex* Vertex() const;

    TPathVertex* fVertex = nullptr;
    int32_t fRole = kPathPointCentre;
};

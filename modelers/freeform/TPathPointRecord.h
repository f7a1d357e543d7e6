// modelers/freeform/TPathPointRecord.h - snapshots of path points that edits and their undo keep:
// a point's position, section and envelope values, or its envelope points.
//
// Records hold no ownership: a record's section stays whoever's it was when the record was taken
// (applying the record gives it to the point's vertex).
#pragma once

#include "foundation/Vector.h"

class TExtrusionSection;
class TPathPoint;

/// Position, section and envelope values of a path point. Values are in the order top, bottom,
/// left, right; each is (scale, offset).
struct TPathPointRecord {
    Vector3 position;
    /// Not owned; null for none (handles never have one).
    TExtrusionSection* section = nullptr;
    Vector2 values[4] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};

    /// Position (0, 0, 0), no section, every value (1, 0).
    void Clear() { *this = TPathPointRecord{}; }
    /// Takes the point's position, its section (centres only) and its four values.
    void FromPoint(const TPathPoint& point);
    /// The position; the four values go back to (1, 0).
    void SetPosition(Vector3 newPosition);
    /// Gives `point` the position, the section (when the record holds one; the point's vertex
    /// owns it from then on) and the four values through the symmetry setters, in the order top,
    /// bottom, left, right: a side linked to one set later ends with the later one's value.
    void ApplyTo(TPathPoint& point) const;
};

/// The envelope points of a path point, for restoring them after an edit moved the path.
struct TEnvelopePointRecord {
    Vector3 position;
    Vector3 top;
    Vector3 bottom;
    Vector3 right;
    Vector3 left;
    /// The point the record was taken from; null when cleared.
    TPathPoint* point = nullptr;

    /// Takes the point's position and its four envelope points.
    void FromPoint(TPathPoint& source);
    /// Sets `target`'s envelope values so that its envelope points lie at the recorded ones
    /// (sides top, bottom, right, left, in that order).
    void ApplyTo(TPathPoint& target) const;
};

/// True when no coordinate of `a` and `b` differs by more than `tolerance`.
bool PointsNearlyEqual(Vector3 a, Vector3 b, float tolerance);

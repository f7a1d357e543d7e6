// modelers/freeform/PathPointRecords.h - snapshots of path points that edits and undo keep: the
// values of a point (position, section, envelope values) and its envelope points.
#pragma once

#include "modelers/freeform/TPathPoint.h"

#include "foundation/Vector.h"

class TExtrusionSection;

/// A point's position, section (centres only; not owned) and envelope values. Cleared: position
/// (0, 0, 0), no section, every value (1, 0).
struct TPathPointRecord {
    Vector3 position;
    TExtrusionSection* section = nullptr;
    Vector2 top{1, 0};
    Vector2 bottom{1, 0};
    Vector2 left{1, 0};
    Vector2 right{1, 0};

    void Clear() { *this = TPathPointRecord{}; }
    /// The point's position, its section when it is a centre, and its four values.
    void FromPoint(const TPathPoint& point) {
        position = point.GetPosition();
        section = point.GetSection();
        top = point.GetEnvelopeValue(kEnvelopeTop);
        bottom = point.GetEnvelopeValue(kEnvelopeBottom);
        left = point.GetEnvelopeValue(kEnvelopeLeft);
        right = point.GetEnvelopeValue(kEnvelopeRight);
    }
    /// The position; the four values go back to (1, 0).
    void SetPosition(Vector3 p) {
        position = p;
        top = bottom = left = right = {1, 0};
    }
    /// Position and section (a centre takes it over), then the values through the symmetry
    /// setters in the order top, bottom, left, right.
    void ApplyTo(TPathPoint& point) const {
        point.SetPosition(position);
        point.SetSection(section);
        point.SetTopValue(top);
        point.SetBottomValue(bottom);
        point.SetLeftValue(left);
        point.SetRightValue(right);
    }
};

/// A point's position and its envelope points, and the point they were taken from (null when
/// cleared).
struct TEnvelopePointRecord {
    Vector3 position;
    Vector3 top;
    Vector3 bottom;
    Vector3 right;
    Vector3 left;
    TPathPoint* point = nullptr;

    void FromPoint(TPathPoint& from) {
        position = from.GetPosition();
        top = from.GetEnvelopePoint(kEnvelopeTop);
        bottom = from.GetEnvelopePoint(kEnvelopeBottom);
        right = from.GetEnvelopePoint(kEnvelopeRight);
        left = from.GetEnvelopePoint(kEnvelopeLeft);
        point = &from;
    }
    /// The four envelope points, in the order top, bottom, right, left.
    void ApplyTo(TPathPoint& to) const {
        to.SetEnvelopePoint(kEnvelopeTop, top);
        to.SetEnvelopePoint(kEnvelopeBottom, bottom);
        to.SetEnvelopePoint(kEnvelopeRight, right);
        to.SetEnvelopePoint(kEnvelopeLeft, left);
    }
};

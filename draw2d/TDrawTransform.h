// draw2d/TDrawTransform.h - the 2D affine transform that groups, text frames, picture bounds,
// gradients and patterns impose on their content.
//
// A point maps to x' = a x + b y + tx, y' = c x + d y + ty. The linear part counts only while
// both flags are set, the offset only while `isTr` is set. Written as token text: "isTr", and
// only when it is set "T   " (x,y) and "isRo", and only when that is set "R11 " "R12 " "R21 "
// "R22 " (a, b, c, d).
#pragma once

#include "foundation/TTokenObject.h"
#include "foundation/Vector.h"

#include <cstdint>

class TDrawTransform : public TTokenObject {
public:
    /// The flags and keys described above.
    void WriteTokens(TStream& stream) override;
    /// The keys `WriteTokens` writes; others to the base class.
    bool ReadToken(OSType key, TStream& stream) override;

    /// Whether there is nothing to apply.
    bool IsIdentity() const { return isTr == 0; }
    /// Same flags, matrix and offset.
    bool IsEqual(const TDrawTransform& other) const;

    /// Maps `point` in place: the full map with both flags, the offset alone with `isTr` only,
    /// nothing otherwise.
    void Apply(Vector2& point) const;
    /// `Apply` on a copy.
    Vector2 ApplyCopy(const Vector2& point) const;
    /// q = point - offset, then with `isRo` x = a qx - c qy, y = d qy - b qx (the inverse of a
    /// rotation, not of a general matrix); without `isTr` the point is unchanged.
    void ApplyInverse(Vector2& point) const;

    /// A non-zero `offset` makes a translation (`isTr` 1, `isRo` 0); zero clears `isTr` only,
    /// the linear part keeping its values and flag.
    void SetOffset(const Vector2& offset);
    /// `SetOffset`, then a linear part other than (1, 0, 0, 1) sets both flags and is stored;
    /// the identity clears `isRo`.
    void SetMatrix(float newA, float newB, float newC, float newD, const Vector2& offset);
    /// Writes the inverse into `out` and answers true. A singular transform (determinant 0, or an
    /// inverse that is not finite) has none: `out` becomes the identity and the answer is false,
    /// which callers take as "draw no fill through it". A linear part that does not count (flags)
    /// is taken as the identity.
    bool Invert(TDrawTransform& out) const;
    /// Flags, matrix and offset of `other`.
    void CopyFrom(const TDrawTransform& other);

    /// The transform is not the identity (there is anything to apply).
    uint8_t isTr = 0;
    /// The linear part is not the identity.
    uint8_t isRo = 0;
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;
};

/// A x B: B applied first, then A. Neither with `isTr`: the identity; only one: a copy of it.
/// Otherwise the offset is A applied to B's offset (A with `isRo`) or the sum of both offsets, and
/// the linear part the product A.B (both with `isRo`), the one that has it, or none.
TDrawTransform ComposeTransforms(const TDrawTransform& first, const TDrawTransform& second);

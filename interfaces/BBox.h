// interfaces/BBox.h - bounding boxes of nodes, masters and primitives, and the affine helpers that
// picking and collision use beside the operations of AffineMatrix itself.
//
// A box is its minimum corner followed by its maximum corner. The empty box has every minimum at
// +32767 and every maximum at -32767 (scene coordinates lie within +-32767), so adding a point to
// it gives the box of that point and including it in another box changes nothing. Everything is
// inline so that extension modules can use these values without linking the scene library.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <cmath>
#include <iosfwd>

/// The minimum of an empty box on every axis; its maximum is the negation.
constexpr float kEmptyBoxMinimum = 32767;

// BBox2

/// A 2D box (outlines, view-plane extents): minimum x, minimum y, maximum x, maximum y. The
/// default is the empty box.
struct BBox2 {
    Vector2 minimum{kEmptyBoxMinimum, kEmptyBoxMinimum};
    Vector2 maximum{-kEmptyBoxMinimum, -kEmptyBoxMinimum};

    /// Exact comparison of both corners (!= follows).
    friend constexpr bool operator==(const BBox2&, const BBox2&) = default;

    constexpr void SetEmpty() { *this = BBox2{}; }
    /// Copies the two corners as given (no ordering is imposed).
    constexpr void Set(Vector2 newMinimum, Vector2 newMaximum) {
        minimum = newMinimum;
        maximum = newMaximum;
    }
    /// (minimum + maximum) / 2.
    constexpr Vector2 GetCenter() const { return AddVector2(minimum, maximum).Scaled(0.5f); }
    /// maximum - minimum.
    constexpr Vector2 GetSize() const { return SubtractVector2(maximum, minimum); }
    /// The larger component of the size.
    constexpr float GetMaxExtent() const {
        const Vector2 size = GetSize();
        return size.x > size.y ? size.x : size.y;
    }
    /// Maximum <= minimum on both axes: true for the empty box and for the box of one point.
    constexpr bool IsEmpty() const { return maximum.x <= minimum.x && maximum.y <= minimum.y; }
    /// Lowers the minimum and raises the maximum on each axis as far as the point needs.
    constexpr void AddPoint(Vector2 p) {
        if (p.x < minimum.x) minimum.x = p.x;
        if (p.y < minimum.y) minimum.y = p.y;
        if (p.x > maximum.x) maximum.x = p.x;
        if (p.y > maximum.y) maximum.y = p.y;
    }
};

// BBox3

/// A 3D box: minimum x, y, z, then maximum x, y, z. The default is the empty box.
struct BBox3 {
    Vector3 minimum{kEmptyBoxMinimum, kEmptyBoxMinimum, kEmptyBoxMinimum};
    Vector3 maximum{-kEmptyBoxMinimum, -kEmptyBoxMinimum, -kEmptyBoxMinimum};

    /// Exact comparison of both corners (!= follows).
    friend constexpr bool operator==(const BBox3&, const BBox3&) = default;

    constexpr void SetEmpty() { *this = BBox3{}; }
    /// Copies the two corners as given (no ordering is imposed).
    constexpr void Set(Vector3 newMinimum, Vector3 newMaximum) {
        minimum = newMinimum;
        maximum = newMaximum;
    }
    /// Minimum -v, maximum v.
    constexpr void SetSymmetric(Vector3 v) { Set(v.Negated(), v); }

    /// (minimum + maximum) / 2.
    constexpr Vector3 GetCenter() const { return AddVector3(minimum, maximum).Scaled(0.5f); }
    /// maximum - minimum.
    constexpr Vector3 GetSize() const { return SubtractVector3(maximum, minimum); }
    /// The largest component of the size.
    constexpr float GetMaxExtent() const {
        const Vector3 size = GetSize();
        const float larger = size.x > size.y ? size.x : size.y;
        return larger > size.z ? larger : size.z;
    }
    /// Maximum <= minimum on every axis: true for the empty box and for the box of one point.
    constexpr bool IsEmpty() const {
        return maximum.x <= minimum.x && maximum.y <= minimum.y && maximum.z <= minimum.z;
    }
    /// Maximum <= minimum on at least one axis (a flat box, a point, the empty box).
    constexpr bool IsDegenerate() const {
        return maximum.x <= minimum.x || maximum.y <= minimum.y || maximum.z <= minimum.z;
    }

    /// Lowers the minimum and raises the maximum on each axis as far as the point needs.
    constexpr void AddPoint(Vector3 p) {
        if (p.x < minimum.x) minimum.x = p.x;
        if (p.y < minimum.y) minimum.y = p.y;
        if (p.z < minimum.z) minimum.z = p.z;
        if (p.x > maximum.x) maximum.x = p.x;
        if (p.y > maximum.y) maximum.y = p.y;
        if (p.z > maximum.z) maximum.z = p.z;
    }
    /// Grows the box to hold `other`, axis by axis; including the empty box changes nothing.
    constexpr void Include(const BBox3& other) {
        if (other.minimum.x < minimum.x) minimum.x = other.minimum.x;
        if (other.minimum.y < minimum.y) minimum.y = other.minimum.y;
        if (other.minimum.z < minimum.z) minimum.z = other.minimum.z;
        if (other.maximum.x > maximum.x) maximum.x = other.maximum.x;
        if (other.maximum.y > maximum.y) maximum.y = other.maximum.y;
        if (other.maximum.z > maximum.z) maximum.z = other.maximum.z;
    }
    /// On every axis whose maximum lies below its minimum, both become 0 (the empty box becomes
    /// the box of the origin).
    constexpr void ClearInvertedAxes() {
        ClearIfInverted(minimum.x, maximum.x);
        ClearIfInverted(minimum.y, maximum.y);
        ClearIfInverted(minimum.z, maximum.z);
    }

    /// Corner n in 0..7: bit 0 takes the maximum x, bit 1 the maximum z, bit 2 the maximum y
    /// (0 is the minimum corner, 7 the maximum). 8 is the centre; any other n gives (0, 0, 0).
    constexpr Vector3 GetCorner(int n) const {
        if (n == 8) return GetCenter();
        if (n < 0 || n > 7) return {};
        return {n & 1 ? maximum.x : minimum.x, n & 4 ? maximum.y : minimum.y, n & 2 ? maximum.z : minimum.z};
    }
    /// Vertex n in 0..7, numbered as a binary x y z: bit 2 takes the maximum x, bit 1 the
    /// maximum y, bit 0 the maximum z. Any other n leaves `vertex` as it was.
    constexpr void GetVertex(int n, Vector3& vertex) const {
        if (n < 0 || n > 7) return;
        vertex = {n & 4 ? maximum.x : minimum.x, n & 2 ? maximum.y : minimum.y,
                  n & 1 ? maximum.z : minimum.z};
    }

private:
    static constexpr void ClearIfInverted(float& low, float& high) {
        if (high < low) low = high = 0;
    }
};

static_assert(sizeof(BBox2) == 16 && sizeof(BBox3) == 24, "boxes are stored as plain floats");

std::ostream& operator<<(std::ostream& out, const BBox2& box);
std::ostream& operator<<(std::ostream& out, const BBox3& box);

// Affine helpers

/// Makes `transform` the identity with zero translation.
constexpr void SetAffineIdentity(AffineMatrix& transform) {
    transform.SetIdentity();
}

/// An affine transform split into a uniform scale and the rest: `affine` holds the 3x3 part
/// divided by `scale` and the original translation. Lets picking work in the unscaled frame.
struct ScaledAffine {
    AffineMatrix affine;
    float scale = 1;

    /// scale = |det M|^(1/3), 3x3 part M / scale, translation t. A mirrored transform keeps its
    /// negative determinant in the 3x3 part (the scale is positive). A singular 3x3 part (no
    /// scale to split off) is kept whole with scale 1, so that the two transforms below still
    /// map as `a` does.
    void FromAffine(const AffineMatrix& a) {
        const float s = std::cbrt(std::fabs(a.Determinant()));
        affine = a;
        scale = 1;
        if (s == 0 || !std::isfinite(s)) return;
        scale = s;
        for (float& element : affine.matrix.m) element /= s;
    }
    /// (M / s).v.
    constexpr Vector3 TransformVector(Vector3 v) const { return affine.TransformVector(v); }
    /// s.((M / s).p) + t.
    constexpr Vector3 TransformPoint(Vector3 p) const {
        return AddVector3(affine.TransformVector(p).Scaled(scale), affine.translation);
    }
};

static_assert(sizeof(ScaledAffine) == 52, "an affine transform followed by its scale");

/// The box of the eight corners of `box` mapped by `transform` (the empty box when `box` is).
constexpr BBox3 TransformBoxCorners(const BBox3& box, const AffineMatrix& transform) {
    BBox3 mapped;
    for (int n = 0; n < 8; ++n) {
        Vector3 corner;
        box.GetVertex(n, corner);
        mapped.AddPoint(transform.TransformPoint(corner));
    }
    return mapped;
}

/// Two vectors perpendicular to `n`, neither normalised: with e the coordinate axis along the
/// smallest component of n (x when |n.x| is below both others, else y when |n.y| < |n.z|, else
/// z), u = e x n and v = n x u.
constexpr void MakePerpendicularAxes(Vector3 n, Vector3& u, Vector3& v) {
    const float ax = n.x < 0 ? -n.x : n.x, ay = n.y < 0 ? -n.y : n.y, az = n.z < 0 ? -n.z : n.z;
    Vector3 e{0, 0, 1};
    if (ax < ay && ax < az)
        e = {1, 0, 0};
    else if (ay < az)
        e = {0, 1, 0};
    u = CrossProduct(e, n);
    v = CrossProduct(n, u);
}

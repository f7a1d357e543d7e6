// Rotations: Angle (an angle of any size, for rotation tracks), Quaternion (the rotation
// itself) and Orientation (a rotation that may include a mirror, as a transform's 3x3 part can).
// Everything but printing is inline, so that extension modules can use these values without
// linking the foundation library.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iosfwd>

/// An angle as cosine and sine plus a count of whole turns, so that 400 degrees is 40 degrees
/// and one turn. The default is 0 degrees.
struct Angle {
    float cosine = 1;
    float sine = 0;
    int32_t turns = 0;

    /// Sets sine and cosine; the turns stay.
    void SetSinCos(float newSine, float newCosine) {
        sine = newSine;
        cosine = newCosine;
    }
    /// Sets sine and cosine from degrees; the turns stay.
    void SetDegrees(float degrees) { SinCosDegrees(degrees, sine, cosine); }
    /// The angle in degrees: -180..180 plus 360 per turn.
    float GetDegrees() const { return Atan2Degrees(sine, cosine) + 360.0f * static_cast<float>(turns); }
    void GetCosSin(float& outCosine, float& outSine) const {
        outCosine = cosine;
        outSine = sine;
    }
    /// Adds another angle in place. The turns change only when the sum crosses 180 degrees
    /// (both sines >= 0 and the new one < 0: one more; both < 0 and the new one >= 0: one less);
    /// the other angle's own turns are not added.
    void Add(Angle other);
    /// Half the angle, ignoring the turns (the result has 0 turns): the same half rotation up to
    /// a sign, which is what a quaternion needs.
    Angle Half() const;
};

/// a - b; the turns are subtracted.
Angle AngleDifference(Angle a, Angle b);

/// A rotation as a unit quaternion w + (x, y, z); the default is the identity.
struct Quaternion {
    float w = 1, x = 0, y = 0, z = 0;

    /// Exact comparison of w, x, y, z (!= follows).
    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
    constexpr bool IsEqual(const Quaternion& other) const { return *this == other; }

    /// The rotation by `angle` about the unit `axis`.
    void SetAxisAngle(Vector3 axis, Angle angle);
    /// The rotation that turns the direction `source` onto `target`. Opposite directions give
    /// the half turn about `fallbackAxis`. None of the three need be of unit length.
    void SetFromTo(Vector3 target, Vector3 source, Vector3 fallbackAxis);
    /// The rotation that turns the unit vector b onto the unit vector a (no fallback: opposite
    /// directions give (0, 0, 0, -1)).
    void SetFromToUnit(Vector3 a, Vector3 b);
    /// The rotation by half the angle about the same axis. Near a half turn (w' <= 2^-9) the
    /// result is (0, 0, 0, -1).
    Quaternion SquareRoot() const;
    /// This rotation applied to v.
    Vector3 Rotate(Vector3 v) const;
    /// Cosine w, sine sqrt(1 - w^2), 0 turns: half the rotation angle, as stored.
    Angle GetAngle() const;
    /// (x, y, z).
    constexpr Vector3 GetAxis() const { return {x, y, z}; }
    /// Sets the rotation from the three vectors of `GetColumns`.
    void SetFromColumns(Vector3 a, Vector3 b, Vector3 c);
    /// The rows of the matrix that `Rotate` applies (the columns of the frame's axes matrix).
    void GetColumns(Vector3& a, Vector3& b, Vector3& c) const;
    /// Spherical interpolation from `start` (fraction 0) to `end` (fraction 1) along the shorter
    /// arc; either may be this quaternion.
    void Slerp(float fraction, const Quaternion& start, const Quaternion& end);
};

/// v rotated by the quaternion (w, x, y, z).
Vector3 RotateByQuaternion(float w, float x, float y, float z, Vector3 v);

/// A rotation that may include a mirror (a flipped z). It remembers the basis it was last set
/// from, so that a basis read back before any interpolation is exactly the one given.
struct Orientation {
    Quaternion quaternion;
    bool mirrored = false;
    bool basisKept = false;
    Vector3 a, b, c; // the kept basis, valid while basisKept

    /// Keeps the basis; a left-handed basis (negative determinant) is mirrored: its z
    /// components are negated before the conversion to a quaternion.
    void SetFromColumns(Vector3 newA, Vector3 newB, Vector3 newC);
    /// The kept basis, or the quaternion's vectors with z negated when mirrored.
    void GetColumns(Vector3& outA, Vector3& outB, Vector3& outC) const;
    /// The mirrored flags and the quaternions are equal (the kept basis is not compared).
    friend bool operator==(const Orientation& left, const Orientation& right) {
        return left.mirrored == right.mirrored && left.quaternion == right.quaternion;
    }
    /// Slerp between the quaternions, with the mirrored flag of `from`; the kept basis is
    /// dropped. Either may be this orientation.
    void Interpolate(float fraction, const Orientation& from, const Orientation& to);
};

/// The matrix whose columns are the three vectors of `Quaternion::GetColumns`.
void QuaternionToAxes(const Quaternion& quaternion, Matrix3& matrix);
/// `Quaternion::SetFromColumns` of the matrix's three columns.
void AxesToQuaternion(const Matrix3& matrix, Quaternion& quaternion);

// Definitions

namespace detail {

inline constexpr float kNearHalfTurn = 0.001953125f; // 2^-9: below it the half-angle axis is unreliable

inline float ClampUnit(float value) {
    return std::clamp(value, -1.0f, 1.0f);
}

inline Quaternion ClampedComponents(Quaternion q) {
    return {ClampUnit(q.w), ClampUnit(q.x), ClampUnit(q.y), ClampUnit(q.z)};
}

inline Vector3 WithZNegated(Vector3 v) {
    return {v.x, v.y, -v.z};
}

} // namespace detail

// Angle

inline void Angle::Add(Angle other) {
    const float c1 = cosine, s1 = sine, c2 = other.cosine, s2 = other.sine;
    cosine = c1 * c2 - s1 * s2;
    sine = c1 * s2 + s1 * c2;
    // Two angles of the same sign can cross 180 degrees only one way.
    if (s1 >= 0 && s2 >= 0 && sine < 0)
        ++turns;
    else if (s1 < 0 && s2 < 0 && sine >= 0)
        --turns;
}

inline Angle AngleDifference(Angle a, Angle b) {
    Angle difference;
    difference.cosine = a.sine * b.sine + a.cosine * b.cosine;
    difference.sine = a.sine * b.cosine - b.sine * a.cosine;
    difference.turns = a.turns - b.turns;
    return difference;
}

inline Angle Angle::Half() const {
    const float c = detail::ClampUnit(cosine);
    Angle half;
    half.cosine = detail::ClampUnit(std::sqrt(0.5f + c / 2));
    half.sine = detail::ClampUnit(std::sqrt(0.5f - c / 2));
    if (sine < 0) half.sine = -half.sine;
    half.turns = 0;
    return half;
}

// Quaternion

inline void Quaternion::SetAxisAngle(Vector3 axis, Angle angle) {
    const Angle half = angle.Half();
    w = half.cosine;
    x = axis.x * half.sine;
    y = axis.y * half.sine;
    z = axis.z * half.sine;
}

inline void Quaternion::SetFromTo(Vector3 target, Vector3 source, Vector3 fallbackAxis) {
    Vector3 p, q, r;
    target.GetUnit(p);
    source.GetUnit(q);
    fallbackAxis.GetUnit(r);
    // (q.p, q x p) is the full rotation; its square root is the one wanted.
    const float fullW = detail::ClampUnit(DotProduct3(q, p));
    Vector3 axis = CrossProduct(q, p);
    float halfW = std::sqrt(fullW / 2 + 0.5f);
    if (halfW > detail::kNearHalfTurn) {
        axis /= 2 * halfW;
    } else {
        halfW = 0; // opposite directions: a half turn about the fallback axis
        axis = r;
    }
    *this = detail::ClampedComponents({halfW, axis.x, axis.y, axis.z});
}

inline void Quaternion::SetFromToUnit(Vector3 a, Vector3 b) {
    const Vector3 axis = CrossProduct(b, a);
    *this = Quaternion{DotProduct3(a, b), axis.x, axis.y, axis.z}.SquareRoot();
}

inline Quaternion Quaternion::SquareRoot() const {
    const float halfW = std::sqrt(detail::ClampUnit(w) / 2 + 0.5f);
    if (halfW <= detail::kNearHalfTurn) return {0, 0, 0, -1};
    const float divisor = 2 * halfW;
    return detail::ClampedComponents({halfW, x / divisor, y / divisor, z / divisor});
}

inline Vector3 RotateByQuaternion(float w, float x, float y, float z, Vector3 v) {
    const float e = w * w - x * x - y * y - z * z;
    const float l = 2 * (x * v.x + y * v.y + z * v.z);
    return {e * v.x + 2 * w * (y * v.z - z * v.y) + l * x, e * v.y + 2 * w * (z * v.x - x * v.z) + l * y,
            e * v.z + 2 * w * (x * v.y - y * v.x) + l * z};
}

inline Vector3 Quaternion::Rotate(Vector3 v) const {
    return RotateByQuaternion(w, x, y, z, v);
}

inline Angle Quaternion::GetAngle() const {
    Angle angle;
    angle.cosine = w;
    angle.sine = std::sqrt(std::max(0.0f, 1 - w * w));
    angle.turns = 0;
    return angle;
}

inline void Quaternion::GetColumns(Vector3& a, Vector3& b, Vector3& c) const {
    a = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)};
    b = {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)};
    c = {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)};
}

inline void Quaternion::SetFromColumns(Vector3 a, Vector3 b, Vector3 c) {
    // 1. The squares of the components, from the diagonal.
    const float squareW = (1 + a.x + b.y + c.z) / 4;
    const float squareX = squareW - (b.y + c.z) / 2;
    const float squareY = squareW - (c.z + a.x) / 2;
    const float squareZ = squareW - (b.y + a.x) / 2;

    // 2-4. The signs, relative to w >= 0, from the off-diagonal sums and differences; near a
    // half turn (w small) they come from the products with x or y instead.
    const bool xNegative = c.y - b.z < 0;
    bool yNegative;
    if (squareW <= squareX)
        yNegative = (a.y + b.x < 0) != xNegative;
    else
        yNegative = a.z - c.x < 0;
    bool zPositive;
    if (squareX >= squareW || squareW <= squareY) {
        if (squareX > squareY)
            zPositive = (a.z + c.x < 0) == xNegative;
        else
            zPositive = (c.y + b.z < 0) == yNegative;
    } else {
        zPositive = b.x - a.y >= 0;
    }

    // 5. The components.
    w = ClampedSqrt(squareW);
    x = ClampedSqrt(squareX);
    y = ClampedSqrt(squareY);
    z = ClampedSqrt(squareZ);
    if (xNegative) x = -x;
    if (yNegative) y = -y;
    if (!zPositive) z = -z;
}

inline void Quaternion::Slerp(float fraction, const Quaternion& start, const Quaternion& end) {
    const Quaternion s = start, e = end;
    const double d = double(s.w) * e.w + double(s.x) * e.x + double(s.y) * e.y + double(s.z) * e.z;
    const double h = std::fabs(d);
    if (h >= 1) {
        *this = s;
        return;
    }
    const double sine = std::sqrt(1 - h * h);
    const double theta = std::atan2(sine, h);
    const double k0 = std::sin((1 - fraction) * theta) / sine;
    double k1 = std::sin(fraction * theta) / sine;
    if (d < 0) k1 = -k1; // the shorter arc goes to -end
    w = static_cast<float>(k0 * s.w + k1 * e.w);
    x = static_cast<float>(k0 * s.x + k1 * e.x);
    y = static_cast<float>(k0 * s.y + k1 * e.y);
    z = static_cast<float>(k0 * s.z + k1 * e.z);
}

// Orientation

inline void Orientation::SetFromColumns(Vector3 newA, Vector3 newB, Vector3 newC) {
    a = newA;
    b = newB;
    c = newC;
    basisKept = true;
    if (Determinant3(newA, newB, newC) >= 0) {
        quaternion.SetFromColumns(newA, newB, newC);
        mirrored = false;
    } else {
        quaternion.SetFromColumns(detail::WithZNegated(newA), detail::WithZNegated(newB),
                                  detail::WithZNegated(newC));
        mirrored = true;
    }
}

inline void Orientation::GetColumns(Vector3& outA, Vector3& outB, Vector3& outC) const {
    if (basisKept) {
        outA = a;
        outB = b;
        outC = c;
        return;
    }
    Vector3 qa, qb, qc;
    quaternion.GetColumns(qa, qb, qc);
    outA = mirrored ? detail::WithZNegated(qa) : qa;
    outB = mirrored ? detail::WithZNegated(qb) : qb;
    outC = mirrored ? detail::WithZNegated(qc) : qc;
}

inline void Orientation::Interpolate(float fraction, const Orientation& from, const Orientation& to) {
    const Quaternion start = from.quaternion, end = to.quaternion;
    const bool fromMirrored = from.mirrored;
    basisKept = false;
    quaternion.Slerp(fraction, start, end);
    mirrored = fromMirrored;
}

// Conversions

inline void QuaternionToAxes(const Quaternion& quaternion, Matrix3& matrix) {
    Vector3 a, b, c;
    quaternion.GetColumns(a, b, c);
    matrix.SetColumns(a, b, c);
}

inline void AxesToQuaternion(const Matrix3& matrix, Quaternion& quaternion) {
    quaternion.SetFromColumns(matrix.GetXAxis(), matrix.GetYAxis(), matrix.GetZAxis());
}

std::ostream& operator<<(std::ostream& out, Angle angle);
std::ostream& operator<<(std::ostream& out, const Quaternion& quaternion);
std::ostream& operator<<(std::ostream& out, const Orientation& orientation);

// Floating-point vectors: Vector2, Vector3 and the variable-length VectorN, with the scalar
// helpers they share (degrees, clamped square root, 3x3 determinant) and the 2D segment test.
//
// Vector2 and Vector3 are plain values: every component a 32-bit float, copied member by
// member, no hidden state. Comparisons are exact.
#pragma once

#include "foundation/PowerOfTwo.h"

#include <cmath>
#include <cstdint>
#include <iosfwd>

// Scalar helpers

/// Degrees per radian as angle fields show angles (the float nearest 180 / pi).
constexpr float kDegreesPerRadian = 57.2957763671875f;

/// atan2(y, x) in degrees (radians times 57.29578).
inline float Atan2Degrees(float y, float x) {
    return static_cast<float>(std::atan2(y, x) * 57.29578);
}

/// The sine and cosine of an angle in degrees (degrees times 0.017453292).
inline void SinCosDegrees(float degrees, float& sine, float& cosine) {
    const double radians = degrees * 0.017453292;
    sine = static_cast<float>(std::sin(radians));
    cosine = static_cast<float>(std::cos(radians));
}

/// 0 for x <= 0, 1 for x >= 1, else the square root of x.
inline float ClampedSqrt(float x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return std::sqrt(x);
}

// Vector2

/// A 2D vector of floats.
struct Vector2 {
    float x = 0, y = 0;

    constexpr void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }
    /// Exact comparison of both components (!= follows).
    friend constexpr bool operator==(Vector2, Vector2) = default;

    constexpr Vector2& operator+=(Vector2 b) {
        x += b.x;
        y += b.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 b) {
        x -= b.x;
        y -= b.y;
        return *this;
    }
    /// A copy times `factor`.
    constexpr Vector2 Scaled(float factor) const { return {x * factor, y * factor}; }
    /// Multiplies in place and answers a copy of the result.
    constexpr Vector2 ScaleInPlace(float factor) {
        x *= factor;
        y *= factor;
        return *this;
    }
    constexpr Vector2 Negated() const { return {-x, -y}; }

    /// The Euclidean length, summed in double so that very small and very large vectors keep
    /// their length.
    float Length() const { return static_cast<float>(std::sqrt(double(x) * x + double(y) * y)); }
    constexpr float LengthSquared() const { return x * x + y * y; }
    /// Writes this vector divided by its length into `result` and answers the length; a vector
    /// of length exactly 0 is copied unchanged. `result` may be this vector.
    float GetUnit(Vector2& result) const;
    /// Divides by the length in place; a zero vector stays zero.
    void Normalize() { GetUnit(*this); }

    /// Both components times 2^-n (or 2^n) in place; n outside -32..32 raises 32000.
    void DivideByPow2(int n) { *this = DividedByPow2(n); }
    void MultiplyByPow2(int n) {
        x = ScaleByPowerOfTwo(x, n);
        y = ScaleByPowerOfTwo(y, n);
    }
    /// A copy times 2^-n; n outside -32..32 raises 32000.
    Vector2 DividedByPow2(int n) const {
        const int e = detail::NegatedExponent(n);
        return {ScaleByPowerOfTwo(x, e), ScaleByPowerOfTwo(y, e)};
    }
};

constexpr Vector2 AddVector2(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 SubtractVector2(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr float DotProduct2(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
/// The z of the 3D cross product: a.x * b.y - a.y * b.x.
constexpr float CrossProduct2(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

inline float Vector2::GetUnit(Vector2& result) const {
    const Vector2 v = *this;
    const float length = v.Length();
    result = length == 0 ? v : Vector2{v.x / length, v.y / length};
    return length;
}

// Vector3

/// A 3D vector of floats.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }
    /// Exact comparison of every component (!= follows).
    friend constexpr bool operator==(Vector3, Vector3) = default;

    constexpr Vector3& operator+=(Vector3 b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    constexpr Vector3& operator*=(float factor) {
        x *= factor;
        y *= factor;
        z *= factor;
        return *this;
    }
    constexpr Vector3& operator/=(float divisor) {
        x /= divisor;
        y /= divisor;
        z /= divisor;
        return *this;
    }
    constexpr Vector3 operator/(float divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    /// A copy times `factor`.
    constexpr Vector3 Scaled(float factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vector3 Negated() const { return {-x, -y, -z}; }

    /// The Euclidean length, summed in double so that very small and very large vectors keep
    /// their length.
    float Length() const {
        return static_cast<float>(std::sqrt(double(x) * x + double(y) * y + double(z) * z));
    }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    /// Writes this vector divided by its length into `result` and answers the length; a vector
    /// of length exactly 0 is copied unchanged. `result` may be this vector.
    float GetUnit(Vector3& result) const;
    /// Divides by the length in place; a zero vector stays zero.
    void Normalize() { GetUnit(*this); }

    /// Every component times 2^-n (or 2^n) in place; n outside -32..32 raises 32000.
    void DivideByPow2(int n) { *this = DividedByPow2(n); }
    void MultiplyByPow2(int n) { *this = MultipliedByPow2(n); }
    /// Copies times 2^-n and 2^n (a box centre is the sum of its corners divided by 2^1).
    Vector3 DividedByPow2(int n) const { return MultipliedByPow2(detail::NegatedExponent(n)); }
    Vector3 MultipliedByPow2(int n) const {
        return {ScaleByPowerOfTwo(x, n), ScaleByPowerOfTwo(y, n), ScaleByPowerOfTwo(z, n)};
    }
};

constexpr Vector3 AddVector3(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 SubtractVector3(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr float DotProduct3(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
/// a x b.
constexpr Vector3 CrossProduct(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// The determinant of the matrix whose columns are a, b, c: a . (b x c). Negative for a
/// left-handed (mirrored) basis.
constexpr float Determinant3(Vector3 a, Vector3 b, Vector3 c) {
    return DotProduct3(a, CrossProduct(b, c));
}

inline float Vector3::GetUnit(Vector3& result) const {
    const Vector3 v = *this;
    const float length = v.Length();
    result = length == 0 ? v : Vector3{v.x / length, v.y / length, v.z / length};
    return length;
}

std::ostream& operator<<(std::ostream& out, Vector2 v);
std::ostream& operator<<(std::ostream& out, Vector3 v);

// Segment crossing

/// Two 2D segments a0-a1 and b0-b1 (z ignored) and the working values of the last
/// `SegmentsCross2D` on them.
struct SegmentPair {
    Vector3 a0, a1, b0, b1;
    /// Written by `SegmentsCross2D`: the determinant and the numerators of s and t.
    float den = 0, ns = 0, nt = 0;
};

/// Whether the segments cross or touch (end points included), from x and y only. Parallel or
/// degenerate segments, collinear overlapping ones included, answer false.
bool SegmentsCross2D(SegmentPair& pair);

// VectorN

/// A vector of n floats (n < 32768) for the inverse-kinematics solver. Up to three elements are
/// kept inline; longer vectors take a block from the program's allocator (which raises -108
/// when memory runs out). Elements start at 0. Copy with the copy constructor or `Assign`;
/// assignment is deleted because it would share the block.
class VectorN {
public:
    /// n elements, all 0; a negative n is taken as 0.
    explicit VectorN(int16_t n);
    VectorN(const VectorN& other);
    VectorN& operator=(const VectorN&) = delete;
    ~VectorN();

    /// The number of elements.
    int16_t Count() const { return fCount; }
    /// The address of element i, 0-based; i must lie in 0..Count()-1.
    float* At(int i);
    const float* At(int i) const;
    /// Copies this vector's elements from `other`, which must have the same count (a shorter one
    /// supplies only its own elements).
    void Assign(const VectorN& other);

private:
    float* fElements;
    float fInline[3] = {};
    int16_t fCount;
};

/// A new vector of a's count holding a - b (b must be at least as long as a).
VectorN SubtractVectorN(const VectorN& a, const VectorN& b);
/// The sum of a[i] * b[i] over a's elements; 0 for an empty vector.
float DotProductN(const VectorN& a, const VectorN& b);

std::ostream& operator<<(std::ostream& out, const VectorN& v);

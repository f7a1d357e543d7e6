// 3x3 matrices and affine transforms of 3D points.
//
// A Matrix3 holds nine floats row by row (element (r, c) at 3r + c) and multiplies column
// vectors: component i of M.v is row i . v. Its columns are the X, Y and Z axes of the frame it
// describes. An AffineMatrix adds a translation t and maps a point p to M.p + t. Everything but
// printing is inline, so that extension modules can use these values without linking the
// foundation library.
#pragma once

#include "foundation/Vector.h"

#include <iosfwd>

/// A 3x3 matrix of floats, row by row; the default is the identity.
struct Matrix3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    constexpr void SetIdentity() { *this = Matrix3{}; }
    /// Exact comparison, element by element (!= follows).
    friend constexpr bool operator==(const Matrix3&, const Matrix3&) = default;
    constexpr bool IsEqual(const Matrix3& other) const { return *this == other; }
    /// Exactly the identity.
    constexpr bool IsIdentity() const { return *this == Matrix3{}; }

    /// Sets the three columns (the X, Y and Z axes).
    constexpr void SetColumns(Vector3 a, Vector3 b, Vector3 c) {
        SetXAxis(a);
        SetYAxis(b);
        SetZAxis(c);
    }
    constexpr void GetColumns(Vector3& a, Vector3& b, Vector3& c) const {
        a = GetXAxis();
        b = GetYAxis();
        c = GetZAxis();
    }
    constexpr Vector3 GetXAxis() const { return {m[0], m[3], m[6]}; }
    constexpr Vector3 GetYAxis() const { return {m[1], m[4], m[7]}; }
    constexpr Vector3 GetZAxis() const { return {m[2], m[5], m[8]}; }
    constexpr void SetXAxis(Vector3 v) { SetColumn(0, v); }
    constexpr void SetYAxis(Vector3 v) { SetColumn(1, v); }
    constexpr void SetZAxis(Vector3 v) { SetColumn(2, v); }

    /// M.v (a direction: no translation is involved).
    constexpr Vector3 Transform(Vector3 v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
    /// Divides row 0 by a, row 1 by b and row 2 by c.
    constexpr void DivideRows(float a, float b, float c) {
        const float divisors[3] = {a, b, c};
        for (int i = 0; i < 9; ++i) m[i] /= divisors[i / 3];
    }
    /// Writes the inverse into `result` (which may be this matrix), computed in double precision
    /// by the adjugate. A matrix whose determinant is exactly zero gives the identity. The
    /// optional flag tells which happened.
    void Inverse(Matrix3& result, bool* success = nullptr) const;

private:
    constexpr void SetColumn(int c, Vector3 v) {
        m[c] = v.x;
        m[3 + c] = v.y;
        m[6 + c] = v.z;
    }
};

/// M.v.
constexpr Vector3 TransformVector3(const Matrix3& matrix, Vector3 v) {
    return matrix.Transform(v);
}

/// The product a.b (b applied first).
constexpr Matrix3 MultiplyMatrix3(const Matrix3& a, const Matrix3& b) {
    Matrix3 product;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            product.m[3 * r + c] =
                a.m[3 * r] * b.m[c] + a.m[3 * r + 1] * b.m[3 + c] + a.m[3 * r + 2] * b.m[6 + c];
    return product;
}
/// result = a.b; result may be a or b.
constexpr void MultiplyMatrix3To(Matrix3& result, const Matrix3& a, const Matrix3& b) {
    result = MultiplyMatrix3(a, b);
}

/// A 3x3 matrix and a translation: p maps to matrix.p + translation. The default is the
/// identity with zero translation.
struct AffineMatrix {
    Matrix3 matrix;
    Vector3 translation;

    constexpr void SetIdentity() { *this = AffineMatrix{}; }
    /// Matrix and translation exactly equal (!= follows).
    friend constexpr bool operator==(const AffineMatrix&, const AffineMatrix&) = default;
    /// Exact equality of all twelve floats.
    constexpr bool IsEqual(const AffineMatrix& other) const { return *this == other; }
    /// Copies all twelve floats of `other`.
    constexpr void Assign(const AffineMatrix& other) { *this = other; }

    /// M.p + t.
    constexpr Vector3 TransformPoint(Vector3 p) const { return AddVector3(matrix.Transform(p), translation); }
    /// M.v: a direction, no translation.
    constexpr Vector3 TransformVector(Vector3 v) const { return matrix.Transform(v); }
    /// M^T.v. Through the inverse of a transform this carries normals: the transposed inverse
    /// keeps them perpendicular to the transformed surface.
    constexpr Vector3 TransformTransposed(Vector3 v) const {
        const float* m = matrix.m;
        return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                m[2] * v.x + m[5] * v.y + m[8] * v.z};
    }
    /// The determinant of the 3x3 part, in single precision.
    constexpr float Determinant() const {
        const float* m = matrix.m;
        return m[0] * (m[4] * m[8] - m[5] * m[7]) + m[1] * (m[5] * m[6] - m[3] * m[8]) +
               m[2] * (m[3] * m[7] - m[4] * m[6]);
    }
    /// Becomes a o b, b applied first: 3x3 part a.M.b.M, translation a.M.b.t + a.t. Either
    /// operand may be this transform.
    constexpr void Multiply(const AffineMatrix& a, const AffineMatrix& b) {
        const AffineMatrix product{MultiplyMatrix3(a.matrix, b.matrix), a.TransformPoint(b.translation)};
        *this = product;
    }
    /// Becomes the inverse of `a` (which may be this transform): the adjugate of the 3x3 part
    /// divided by its determinant, in single precision, and translation -(M'.t). Callers pass
    /// invertible transforms and nothing is tested for them; a determinant of exactly 0 gives
    /// what `InverseChecked` gives without a flag (identity part, translation -t) rather than
    /// infinities.
    constexpr void Invert(const AffineMatrix& a);

    /// Writes the inverse into `result` (which may be this transform): the inverse 3x3 part M'
    /// and translation -(M'.t). A singular 3x3 part gives, when a flag is asked for, the identity
    /// with zero translation and a false flag; without a flag, the identity part with -t.

    void InverseChecked(AffineMatrix& result, bool* success = nullptr) const;
};

/// M.p + t.
constexpr Vector3 AffineTransformPoint(const AffineMatrix& transform, Vector3 p) {
    return AddVector3(transform.matrix.Transform(p), transform.translation);
}

// Inverses

inline void Matrix3::Inverse(Matrix3& result, bool* success) const {
    double a[9];
    for (int i = 0; i < 9; ++i) a[i] = m[i];

    // Cofactors of the first row, then the determinant by expansion along it.
    const double c00 = a[4] * a[8] - a[5] * a[7];
    const double c01 = a[5] * a[6] - a[3] * a[8];
    const double c02 = a[3] * a[7] - a[4] * a[6];
    const double determinant = a[0] * c00 + a[1] * c01 + a[2] * c02;
    if (determinant == 0) {
        result.SetIdentity();
        if (success) *success = false;
        return;
    }

    // The adjugate (transposed cofactors) divided by the determinant.
    const double adjugate[9] = {c00, a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
                                c01, a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
                                c02, a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]};
    for (int i = 0; i < 9; ++i) result.m[i] = static_cast<float>(adjugate[i] / determinant);
    if (success) *success = true;
}

constexpr void AffineMatrix::Invert(const AffineMatrix& a) {
    const float* m = a.matrix.m;
    const float determinant = a.Determinant();
    AffineMatrix inverse;
    if (determinant != 0) {
        // The adjugate (transposed cofactors) divided by the determinant.
        const float adjugate[9] = {
            m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
            m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
            m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
        for (int i = 0; i < 9; ++i) inverse.matrix.m[i] = adjugate[i] / determinant;
    }
    inverse.translation = inverse.matrix.Transform(a.translation).Negated();
    *this = inverse;
}

inline void AffineMatrix::InverseChecked(AffineMatrix& result, bool* success) const {
    const Vector3 t = translation;
    bool invertible = false;
    matrix.Inverse(result.matrix, &invertible);
    if (success) *success = invertible;
    if (invertible || !success)
        result.translation = result.matrix.Transform(t).Negated();
    else
        result.translation = Vector3{};
}

std::ostream& operator<<(std::ostream& out, const Matrix3& matrix);
std::ostream& operator<<(std::ostream& out, const AffineMatrix& transform);

// 3x3 matrices and affine transforms: printing.
#include "foundation/Matrix.h"

#include <ostream>

// Prints rows split by semicolons at nine significant digits, enough to read a float back exactly,
// then restores the stream's precision for later output.
std::ostream& operator<<(std::ostream& out, const Matrix3& matrix) {
    const auto precision = out.precision(9);
    out << '[';
    for (int i = 0; i < 9; ++i) out << (i == 0 ? "" : i % 3 == 0 ? "; " : ", ") << matrix.m[i];
    out << ']';
    out.precision(precision);
    return out;
}

std::ostream& operator<<(std::ostream& out, const AffineMatrix& transform) {
    return out << transform.matrix << " + " << transform.translation;
}

// Rotations: printing.
#include "foundation/Quaternion.h"

#include <ostream>

// Printing

std::ostream& operator<<(std::ostream& out, Angle angle) {
    // Nine significant digits tell any two distinct floats apart. The stream keeps a precision
    // until it is changed, so the old value is put back before returning.
    const auto precision = out.precision(9);
    out << "angle (cos " << angle.cosine << ", sin " << angle.sine << ", turns " << angle.turns << ')';
    out.precision(precision);
    return out;
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
    const auto precision = out.precision(9);
    out << "quaternion (" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ')';
    out.precision(precision);
    return out;
}

std::ostream& operator<<(std::ostream& out, const Orientation& orientation) {
    out << orientation.quaternion << (orientation.mirrored ? " mirrored" : "");
    // Interpolate clears basisKept but leaves the old vectors in a, b and c, so they are printed
    // only while the flag holds.
    if (orientation.basisKept)
        out << " basis " << orientation.a << ' ' << orientation.b << ' ' << orientation.c;
    return out;
}

// Planes in 3D: printing.
#include "foundation/Plane.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const Plane3& plane) {
    // Nine significant digits tell any two floats apart; the caller's precision is kept for
    // restoring.
    const auto precision = out.precision(9);
    out << "plane " << plane.normal << " . p + " << plane.d;
    out.precision(precision);
    return out;
}

// 32-bit points and rectangles: printing.
#include "foundation/Rect32.h"

#include <ostream>

// Prints 32-bit points and rectangles as labelled text, a point's v before its h, unlike the
// 16-bit point.
std::ostream& operator<<(std::ostream& out, Point32 p) {
    return out << "(v " << p.v << ", h " << p.h << ')';
}

std::ostream& operator<<(std::ostream& out, const Rect32& r) {
    return out << "(top " << r.top << ", left " << r.left << ", bottom " << r.bottom << ", right " << r.right
               << ')';
}

// paint/PaintShapeBounds.cpp
#include "interfaces/PaintShapeBounds.h"

#include <ostream>

// Writes rectangles and shape bounds as text for streams; the bounds operator prints both of its
// rectangles through the rectangle operator.
std::ostream& operator<<(std::ostream& out, const UVRect& rect) {
    return out << "(" << rect.top << ", " << rect.left << ", " << rect.bottom << ", " << rect.right << ")";
}

std::ostream& operator<<(std::ostream& out, const PaintShapeBounds& bounds) {
    return out << "{bounds " << bounds.bounds << ", map box " << bounds.mapBox << ", f " << bounds.coverage << "}";
}

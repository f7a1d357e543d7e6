// scene/BBox.cpp - printing of bounding boxes.
#include "interfaces/BBox.h"

#include <ostream>

// Prints a box of either type as [minimum .. maximum], leaving each corner's format to the
// corner's own operator.
std::ostream& operator<<(std::ostream& out, const BBox2& box) {
    return out << '[' << box.minimum << " .. " << box.maximum << ']';
}

std::ostream& operator<<(std::ostream& out, const BBox3& box) {
    return out << '[' << box.minimum << " .. " << box.maximum << ']';
}

// 16-bit rectangles: frame mapping, snapping and printing.
#include "foundation/Rect16.h"

#include <cstdlib>
#include <ostream>

// Maps a rectangle from one frame to another, snaps it to a neighbour's edges, and prints 16-bit
// points and rectangles. Map and SnapToRect both change the rectangle in place. Map computes in
// 64-bit integers and narrows to 16 bits only when it stores the result, while SnapToRect moves
// through Offset, so its width and height stay as they were.
void Rect16::Map(const Rect16& source, const Rect16& destination) {
    // Products of two 16-bit spans need more than 32 bits.
    const int64_t sourceWidth = source.right - source.left;
    const int64_t sourceHeight = source.bottom - source.top;
    if (sourceWidth == 0 || sourceHeight == 0) {
        *this = {destination.top, destination.left, destination.top, destination.left};
        return;
    }
    const int64_t width = destination.right - destination.left;
    const int64_t height = destination.bottom - destination.top;
    const int64_t newLeft = destination.left + (left - source.left) * width / sourceWidth;
    // From a source width of 100 to a width of 150, both frames starting at 0, a left of 33 gives
    // 4950 / 100 = 49 and a right of 67 gives (10050 + 99) / 100 = 101.
    const int64_t newRight =
        destination.left + ((right - source.left) * width + sourceWidth - 1) / sourceWidth;
    const int64_t newTop = destination.top + (top - source.top) * height / sourceHeight;
    const int64_t newBottom =
        destination.top + ((bottom - source.top) * height + sourceHeight - 1) / sourceHeight;
    *this = {static_cast<int16_t>(newTop), static_cast<int16_t>(newLeft), static_cast<int16_t>(newBottom),
             static_cast<int16_t>(newRight)};
}

bool Rect16::SnapToRect(const Rect16& other, int tolerance) {
    // The comparison is strict: with a tolerance of 8 a gap of 7 snaps and a gap of 8 does not,
    // and a tolerance of 0 never snaps.
    const int limit = std::abs(tolerance);
    auto close = [limit](int otherEdge, int ownEdge) { return std::abs(otherEdge - ownEdge) < limit; };
    struct EdgePair {
        int otherEdge, ownEdge;
    };
    // Vertical pairs: tops with tops and bottoms with bottoms, or stacked (top onto other's
    // bottom, bottom onto other's top).
    const EdgePair aligned[2] = {{other.top, top}, {other.bottom, bottom}};
    const EdgePair stacked[2] = {{other.bottom, top}, {other.top, bottom}};
    const EdgePair* stackedOrAligned = tolerance >= 0 ? stacked : aligned;
    struct HorizontalPair {
        EdgePair edges;
        const EdgePair* vertical;
    };
    // The order matters, since the first close pair is the only one tried. With other at left 0,
    // top 0, right 200 and tolerance 8, a rectangle at left 205, top 3 matches the first row and
    // moves by -5 and -3.
    const HorizontalPair horizontal[4] = {{{other.right, left}, aligned},
                                          {{other.left, left}, stackedOrAligned},
                                          {{other.left, right}, aligned},
                                          {{other.right, right}, stackedOrAligned}};

    for (const HorizontalPair& pair : horizontal) {
        if (!close(pair.edges.otherEdge, pair.edges.ownEdge)) continue;
        const int dh = pair.edges.otherEdge - pair.edges.ownEdge;
        for (int i = 0; i < 2; ++i) {
            const EdgePair& vertical = pair.vertical[i];
            if (close(vertical.otherEdge, vertical.ownEdge)) {
                Offset(dh, vertical.otherEdge - vertical.ownEdge);
                return true;
            }
        }
        return false; // the first close horizontal pair decides
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, Point16 p) {
    return out << "(h " << p.h << ", v " << p.v << ')';
}

std::ostream& operator<<(std::ostream& out, const Rect16& r) {
    return out << "(top " << r.top << ", left " << r.left << ", bottom " << r.bottom << ", right " << r.right
               << ')';
}

// extensions/zbuffer/Raster.cpp: triangle filling and lines (Raster.h).
#include "extensions/zbuffer/Raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zbuffer {
namespace {

/// Sub-sample steps per sample of the fixed-point edge functions.
constexpr int32_t kSubSteps = 16;
/// Triangles reaching beyond this many samples from the origin are cut at it first, so that the
/// fixed-point edge functions never overflow and the planes keep their slopes.
constexpr float kGuard = 1 << 15;

int64_t Fixed(float value) {
    return static_cast<int64_t>(std::lround(value * kSubSteps));
}

bool InsideGuard(const TScreenVertex& v) {
    return std::fabs(v.x) <= kGuard && std::fabs(v.y) <= kGuard;
}

TScreenVertex Between(const TScreenVertex& a, const TScreenVertex& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.w + (b.w - a.w) * t,
            a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

/// Cuts the polygon at one side of the guard square: keeps the part where `sign` · coordinate
/// <= kGuard (axis 0: x, 1: y). Every attribute is linear on the screen, so cutting there keeps
/// it exact.
int CutAtGuard(const TScreenVertex* in, int count, TScreenVertex* out, int axis, float sign) {
    int made = 0;
    for (int i = 0; i < count; ++i) {
        const TScreenVertex& a = in[i];
        const TScreenVertex& b = in[(i + 1) % count];
        const float da = sign * (axis == 0 ? a.x : a.y) - kGuard, db = sign * (axis == 0 ? b.x : b.y) - kGuard;
        if (da <= 0) out[made++] = a;
        if ((da <= 0) != (db <= 0)) {
            // Cut from the lower end of the edge, so that the two triangles sharing it cut it at
            // the very same point and no sample falls between them.
            const bool swap = b.x < a.x || (b.x == a.x && b.y < a.y);
            TScreenVertex cut = swap ? Between(b, a, db / (db - da)) : Between(a, b, da / (da - db));
            (axis == 0 ? cut.x : cut.y) = sign * kGuard; // exactly on the side
            out[made++] = cut;
        }
    }
    return made;
}

/// A linear function of the sample position, v = dx · x + dy · y + c, fitted through the three
/// vertices' values.
struct TPlane {
    float dx = 0, dy = 0, c = 0;
};
TPlane Fit(double ax, double ay, double av, double bx, double by, double bv, double cx, double cy, double cv) {
    const double e1x = bx - ax, e1y = by - ay, e2x = cx - ax, e2y = cy - ay;
    const double det = e1x * e2y - e2x * e1y;
    TPlane p;
    if (det == 0) {
        p.c = float(av);
        return p;
    }
    const double d1 = bv - av, d2 = cv - av;
    const double dx = (d1 * e2y - d2 * e1y) / det, dy = (d2 * e1x - d1 * e2x) / det;
    p.dx = float(dx);
    p.dy = float(dy);
    p.c = float(av - dx * ax - dy * ay);
    return p;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

/// Narrows [first, last] to the samples x where e + step · (x - origin) > 0, e being the edge
/// value at the sample `origin`; false when none is left. Exact integer arithmetic.
bool Span(int64_t e, int64_t step, int32_t origin, int32_t& first, int32_t& last) {
    if (step > 0)
        first = int32_t(std::max<int64_t>(first, origin + FloorDiv(-e, step) + 1));
    else if (step < 0)
        last = int32_t(std::min<int64_t>(last, origin - FloorDiv(-e, -step) - 1));
    else if (e <= 0)
        return false;
    return first <= last;
}

/// The colour planes of a smooth span, their bounds, and their values at the row.
struct TSpanColours {
    TPlane r, g, b;
    float rMin, rMax, gMin, gMax, bMin, bMax;
    float rRow = 0, gRow = 0, bRow = 0;
};

#if defined(__SSE2__)
/// std::clamp(v, low, high) lane by lane, to the bit (also for a NaN v).
inline __m128 Clamp4(__m128 v, __m128 low, __m128 high) {
    return _mm_min_ps(high, _mm_max_ps(low, v));
}
/// ByteOf lane by lane, to the bit.
inline __m128i Bytes4(__m128 v) {
    const __m128 c = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255)), _mm_set1_ps(0.5f)));
}
inline __m128 Select4(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

/// The samples first.. of a row four at a time, as the loop after it does them one by one
/// (same operations in the same order, so the same bits); returns the first sample not done.
int32_t FillSpan4(int32_t x, int32_t last, uint32_t* colourRow, float* depthRow, const TPlane& w, float wRow,
                  float wMin, float wMax, const TSpanColours* smooth, uint32_t flat) {
    const __m128 lanes = _mm_set_ps(3.5f, 2.5f, 1.5f, 0.5f);
    const __m128 wDx = _mm_set1_ps(w.dx), wRow4 = _mm_set1_ps(wRow);
    const __m128 wLow = _mm_set1_ps(wMin), wHigh = _mm_set1_ps(wMax);
    for (; x + 3 <= last; x += 4) {
        // float(x + i) + 0.5f: x + i is exact as a float for any sample position.
        const __m128 fx = _mm_add_ps(_mm_cvtepi32_ps(_mm_set1_epi32(x)), lanes);
        const __m128 nearness = Clamp4(_mm_add_ps(_mm_mul_ps(wDx, fx), wRow4), wLow, wHigh);
        const __m128 depth = _mm_loadu_ps(depthRow + x);
        const __m128 nearer = _mm_cmpgt_ps(nearness, depth);
        if (_mm_movemask_ps(nearer) == 0) continue;
        _mm_storeu_ps(depthRow + x, Select4(nearer, nearness, depth));
        __m128i packed;
        if (smooth) {
            const TSpanColours& c = *smooth;
            const __m128i r =
                Bytes4(Clamp4(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(c.r.dx), fx), _mm_set1_ps(c.rRow)),
                              _mm_set1_ps(c.rMin), _mm_set1_ps(c.rMax)));
            const __m128i g =
                Bytes4(Clamp4(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(c.g.dx), fx), _mm_set1_ps(c.gRow)),
                              _mm_set1_ps(c.gMin), _mm_set1_ps(c.gMax)));
            const __m128i b =
                Bytes4(Clamp4(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(c.b.dx), fx), _mm_set1_ps(c.bRow)),
                              _mm_set1_ps(c.bMin), _mm_set1_ps(c.bMax)));
            packed = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)), b);
        } else {
            packed = _mm_set1_epi32(int32_t(flat));
        }
        const __m128 old = _mm_loadu_ps(reinterpret_cast<const float*>(colourRow + x));
        _mm_storeu_ps(reinterpret_cast<float*>(colourRow + x),
                      Select4(nearer, _mm_castsi128_ps(packed), old));
    }
    return x;
}
#endif

} // namespace

void FillTriangle(const TTarget& target, const TScreenVertex& a, const TScreenVertex& b0, const TScreenVertex& c0,
                  bool smooth, uint32_t flat, const TRowCheck& rows) {
    if (!InsideGuard(a) || !InsideGuard(b0) || !InsideGuard(c0)) {
        // Cut at the guard square and fill the pieces.
        TScreenVertex first[9] = {a, b0, c0}, second[9];
        int count = 3;
        count = CutAtGuard(first, count, second, 0, 1);
        count = CutAtGuard(second, count, first, 0, -1);
        count = CutAtGuard(first, count, second, 1, 1);
        count = CutAtGuard(second, count, first, 1, -1);
        for (int k = 1; k + 1 < count; ++k)
            if (InsideGuard(first[0]) && InsideGuard(first[k]) && InsideGuard(first[k + 1]))
                FillTriangle(target, first[0], first[k], first[k + 1], smooth, flat, rows);
        return;
    }
    // Fixed-point corners, turned so that the inside is where every edge function is positive
    // (y grows downwards).
    const TScreenVertex* b = &b0;
    const TScreenVertex* c = &c0;
    int64_t ax = Fixed(a.x), ay = Fixed(a.y), bx = Fixed(b->x), by = Fixed(b->y), cx = Fixed(c->x), cy = Fixed(c->y);
    int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area == 0) return;
    if (area < 0) {
        std::swap(b, c);
        std::swap(bx, cx);
        std::swap(by, cy);
        area = -area;
    }
    // Bounding box in samples, clipped.
    const int64_t minX = std::min({ax, bx, cx}), maxX = std::max({ax, bx, cx});
    const int64_t minY = std::min({ay, by, cy}), maxY = std::max({ay, by, cy});
    const int32_t x0 = std::max<int32_t>(target.clipLeft, int32_t((minX - kSubSteps / 2 + kSubSteps - 1) >> 4) - 1);
    const int32_t x1 = std::min<int32_t>(target.clipRight - 1, int32_t((maxX - kSubSteps / 2) >> 4) + 1);
    const int32_t y0 = std::max<int32_t>(
        {target.clipTop, target.bandTop, int32_t((minY - kSubSteps / 2 + kSubSteps - 1) >> 4) - 1});
    const int32_t y1 = std::min<int32_t>(
        {target.clipBottom - 1, target.bandBottom - 1, int32_t((maxY - kSubSteps / 2) >> 4) + 1});
    if (x0 > x1 || y0 > y1) return;

    // Edge functions E(p) = (q.x - p0.x)(p.y - p0.y) - (q.y - p0.y)(p.x - p0.x) of the edges
    // a-b, b-c, c-a; a sample on an edge counts when the edge is a top or a left one.
    struct Edge {
        int64_t stepX, stepY, bias;
        int64_t At(int64_t x0_, int64_t y0_, int64_t px, int64_t py, int64_t qx, int64_t qy) const {
            return (qx - x0_) * (py - y0_) - (qy - y0_) * (px - x0_);
        }
    };
    auto makeEdge = [](int64_t px, int64_t py, int64_t qx, int64_t qy) {
        const int64_t dx = qx - px, dy = qy - py;
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        return Edge{-dy * kSubSteps, dx * kSubSteps, topLeft ? 1 : 0};
    };
    const Edge eab = makeEdge(ax, ay, bx, by), ebc = makeEdge(bx, by, cx, cy), eca = makeEdge(cx, cy, ax, ay);

    // Nearness and colours as planes over the sample position.
    const double fax = double(ax) / kSubSteps, fay = double(ay) / kSubSteps;
    const double fbx = double(bx) / kSubSteps, fby = double(by) / kSubSteps;
    const double fcx = double(cx) / kSubSteps, fcy = double(cy) / kSubSteps;
    const TPlane w = Fit(fax, fay, a.w, fbx, fby, b->w, fcx, fcy, c->w);
    TPlane r, g, bl;
    if (smooth) {
        r = Fit(fax, fay, a.r, fbx, fby, b->r, fcx, fcy, c->r);
        g = Fit(fax, fay, a.g, fbx, fby, b->g, fcx, fcy, c->g);
        bl = Fit(fax, fay, a.b, fbx, fby, b->b, fcx, fcy, c->b);
    }
    const float wMin = std::min({a.w, b->w, c->w}), wMax = std::max({a.w, b->w, c->w});
    const float rMin = std::min({a.r, b->r, c->r}), rMax = std::max({a.r, b->r, c->r});
    const float gMin = std::min({a.g, b->g, c->g}), gMax = std::max({a.g, b->g, c->g});
    const float bMin = std::min({a.b, b->b, c->b}), bMax = std::max({a.b, b->b, c->b});

    TSpanColours colours{r, g, bl, rMin, rMax, gMin, gMax, bMin, bMax};
    const int64_t sx = int64_t(x0) * kSubSteps + kSubSteps / 2;
    for (int32_t y = y0; y <= y1; ++y) {
        if (rows.check && ((y - y0) & 63) == 63) rows.check(rows.context);
        const int64_t sy = int64_t(y) * kSubSteps + kSubSteps / 2;
        const int64_t e0 = eab.At(ax, ay, sx, sy, bx, by) + eab.bias;
        const int64_t e1 = ebc.At(bx, by, sx, sy, cx, cy) + ebc.bias;
        const int64_t e2 = eca.At(cx, cy, sx, sy, ax, ay) + eca.bias;
        // The samples of the row inside all three edges, found exactly from the edge values at
        // x0 (each edge value is linear in x): no test per sample.
        int32_t first = x0, last = x1;
        if (!Span(e0, eab.stepX, x0, first, last) || !Span(e1, ebc.stepX, x0, first, last) ||
            !Span(e2, eca.stepX, x0, first, last))
            continue;
        const float fy = float(y) + 0.5f;
        const float wRow = w.dy * fy + w.c;
        const float rRow = r.dy * fy + r.c, gRow = g.dy * fy + g.c, bRow = bl.dy * fy + bl.c;
        colours.rRow = rRow;
        colours.gRow = gRow;
        colours.bRow = bRow;
        uint32_t* colourRow = target.colour + (y - target.top) * target.stride - target.left;
        float* depthRow = target.depth + (y - target.top) * target.stride - target.left;
        int32_t x = first;
#if defined(__SSE2__)
        x = FillSpan4(x, last, colourRow, depthRow, w, wRow, wMin, wMax, smooth ? &colours : nullptr, flat);
#endif
        for (; x <= last; ++x) {
            const float fx = float(x) + 0.5f;
            const float nearness = std::clamp(w.dx * fx + wRow, wMin, wMax);
            if (!(nearness > depthRow[x])) continue;
            depthRow[x] = nearness;
            colourRow[x] = smooth ? Packed(std::clamp(r.dx * fx + rRow, rMin, rMax),
                                           std::clamp(g.dx * fx + gRow, gMin, gMax),
                                           std::clamp(bl.dx * fx + bRow, bMin, bMax))
                                  : flat;
        }
    }
}

void DrawLine(const TTarget& target, float x0, float y0, float x1, float y1, uint32_t colour, int32_t width) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    // Clip the segment to the clip rectangle grown by the pen (Liang-Barsky).
    const float margin = float(width) + 1;
    const float left = float(target.clipLeft) - margin, right = float(target.clipRight) + margin;
    const float top = float(target.clipTop) - margin, bottom = float(target.clipBottom) + margin;
    float t0 = 0, t1 = 1;
    const float dx = x1 - x0, dy = y1 - y0;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return;
    }
    const float sx = x0 + t0 * dx, sy = y0 + t0 * dy, ex = x0 + t1 * dx, ey = y0 + t1 * dy;
    const int32_t pen = std::max(1, width), back = (pen - 1) / 2;
    auto stamp = [&](int32_t x, int32_t y) {
        if (pen == 1) {
            PutSample(target, x, y, colour);
            return;
        }
        for (int32_t j = 0; j < pen; ++j)
            for (int32_t i = 0; i < pen; ++i) PutSample(target, x - back + i, y - back + j, colour);
    };
    // One sample per step along the longer axis; the other coordinate is the line's own at the
    // sample's centre (kept on the segment), so every sample's centre lies within half a sample
    // of the line.
    const bool alongX = std::fabs(ex - sx) >= std::fabs(ey - sy);
    const float a0 = alongX ? sx : sy, a1 = alongX ? ex : ey, b0 = alongX ? sy : sx, b1 = alongX ? ey : ex;
    const int32_t first = int32_t(std::floor(a0)), last = int32_t(std::floor(a1));
    const int32_t direction = last >= first ? 1 : -1;
    const float low = std::min(a0, a1), high = std::max(a0, a1);
    const float slope = a1 != a0 ? (b1 - b0) / (a1 - a0) : 0;
    for (int32_t a = first;; a += direction) {
        const float centre = std::clamp(float(a) + 0.5f, low, high);
        const int32_t b = int32_t(std::floor(b0 + (centre - a0) * slope));
        if (alongX)
            stamp(a, b);
        else
            stamp(b, a);
        if (a == last) break;
    }
}

} // namespace zbuffer

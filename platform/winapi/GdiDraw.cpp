// platform/winapi/GdiDraw.cpp: lines, shapes, fills, pixels and flood fills.
//
// The pixels a shape covers follow GDI: a rectangle's right and bottom edges are outside it,
// a line leaves out its end point, a shape drawn without a pen shrinks by one pixel on the
// right and bottom, an inside-frame pen stays within the bounding box, wide pens have round
// ends, and dashed or dotted pens dash only at width 1.
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/Gdi.h"

#include <algorithm>
#include <cmath>

using namespace winapi;
using namespace winapi::gdi;

namespace {

// An empty box counts as nothing, so callers can start from Box{} and grow it without pulling the
// origin into the result.
Box Union(const Box& a, const Box& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

/// Steps from (x0, y0) towards (x1, y1), calling `f` for every point but the last.
template <class F>
void StepLine(int x0, int y0, int x1, int y1, F&& f) {
    // An integer line walk with one error term for both axes; dy is kept negative, so err balances
    // the two. From (0, 0) to (3, 1), dx = 3, dy = -1 and err starts at 2; the calls are (0, 0),
    // (1, 0) and (2, 1), and the loop ends on reaching (3, 1). Equal end points give no call at
    // all.
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy, x = x0, y = y0;
    while (x != x1 || y != y1) {
        f(x, y);
        // Both tests use the same doubled error taken before either step, so one pass can move in
        // x and y together and make a diagonal step.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

/// One drawing call's target: the context, its surface and clip, and the area touched.
struct Canvas {
    DC& dc;
    Surface& surface;
    // Refers to the list that ClipRects hands back and does not copy it, so that list must stay as
    // it is while the canvas lives.
    const Vector<Box>& clip;
    Box touched;
    Canvas(DC& d, Surface& s) : dc(d), surface(s), clip(ClipRects(d, s)) {}
    // Reports the touched area once, when the canvas goes out of scope. Spans are recorded before
    // clipping, so the area is cut here to the box around all clip rectangles.
    ~Canvas() {
        Box bounds{};
        for (const Box& c : clip) bounds = Union(bounds, c);
        Touched(dc, Intersect(touched, bounds));
    }
    // Covers [x0, x1) on row y. Empty or inverted spans are dropped here, so callers may pass them
    // without a check, and they don't enlarge the touched area.
    void Span(int y, int x0, int x1, const Ink& ink, int rop2) {
        if (x0 >= x1) return;
        PaintSpan(clip, surface, y, x0, x1, ink, rop2);
        touched = Union(touched, {x0, y, x1, y + 1});
    }
};

bool HasPen(const Pen* pen) {
    return pen && pen->style != PS_NULL;
}

// Pen strokes ----------------------------------------------------------------------------------

/// The dashes of a width-1 pen: pixels on, then off (both 0 for a solid pen).
void DashLengths(const Pen& pen, int& on, int& off) {
    // Styles other than the two below keep 0 and 0, which callers read as solid; they must test
    // for that before taking a remainder by on + off.
    on = off = 0;
    if (pen.width > 1) return; // wider pens draw solid
    if (pen.style == PS_DASH) on = 18, off = 6;
    if (pen.style == PS_DOT) on = 3, off = 3;
}

/// Strokes a device-coordinate polyline with the context's pen.
void Stroke(Canvas& c, const POINT* pts, int count, bool closed) {
    const Pen* pen = c.dc.s.pen;
    if (!HasPen(pen) || count < 2) return;
    Ink ink;
    ink.raw = MapColor(c.dc, c.surface, pen->color);
    int rop2 = c.dc.s.rop2;
    // A closed line gets one more point, and the index wraps round to the first. A triangle has n
    // = 4 and so the segments 0-1, 1-2 and 2-0.
    int n = closed ? count + 1 : count;
    auto at = [&](int i) { return pts[i % count]; };
    if (pen->width <= 1) {
        int on, off;
        DashLengths(*pen, on, off);
        Ink gap;
        gap.raw = MapColor(c.dc, c.surface, c.dc.s.bkColor);
        bool paintGaps = c.dc.s.bkMode == OPAQUE;
        // Lives outside the segment loop, so the dash pattern runs on round corners and does not
        // restart at each vertex.
        int phase = 0;
        // Each segment leaves out its end point and the next one paints it as its start. A joint
        // is therefore not painted twice by the two segments meeting there, which would cancel out
        // in an inverting mode.
        for (int i = 0; i + 1 < n; ++i) {
            POINT a = at(i), b = at(i + 1);
            StepLine(a.x, a.y, b.x, b.y, [&](int x, int y) {
                bool dash = on == 0 || phase < on;
                if (on) phase = (phase + 1) % (on + off);
                if (dash)
                    c.Span(y, x, x + 1, ink, rop2);
                else if (paintGaps)
                    c.Span(y, x, x + 1, gap, rop2);
            });
        }
        return;
    }
    // A wide pen: every pixel whose centre lies within half the width of a segment, painted
    // once (so that inverting modes work on the whole stroke). Each segment marks the pixels
    // of its own bounds in one mask over the stroke's bounds.
    double r = pen->width / 2.0;
    // An odd pen is centred on the pixel's centre, an even one on its corner. For a horizontal
    // line at y = 10, width 3 reaches 1.5 either side of 10.5 and covers rows 9 to 11; width 2
    // reaches 1 either side of 10.0 and covers rows 9 and 10.
    double shift = (pen->width & 1) ? 0.5 : 0.0;
    int pad = pen->width / 2 + 1;
    auto padded = [&](POINT a, POINT b) {
        return Box{std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad, std::max(a.x, b.x) + pad + 1,
                   std::max(a.y, b.y) + pad + 1};
    };
    Box box{};
    for (int i = 0; i + 1 < n; ++i) box = Union(box, padded(at(i), at(i + 1)));
    // The mask is cut to the bounds of the clip before it is allocated, so its size depends on the
    // visible part and not on how far away the points lie.
    Box limit{};
    for (const Box& cl : c.clip) limit = Union(limit, cl);
    box = Intersect(box, limit);
    if (box.IsEmpty()) return;
    int w = box.right - box.left;
    Vector<uint8_t> mask(size_t(w) * (box.bottom - box.top), 0);
    for (int i = 0; i + 1 < n; ++i) {
        POINT a = at(i), b = at(i + 1);
        Box sb = Intersect(padded(a, b), box);
        double ax = a.x + shift, ay = a.y + shift, bx = b.x + shift, by = b.y + shift;
        double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
        for (int y = sb.top; y < sb.bottom; ++y)
            for (int x = sb.left; x < sb.right; ++x) {
                double px = x + 0.5, py = y + 0.5;
                // The position along the segment nearest to the pixel's centre, 0 at a and 1 at b.
                // Clamping it makes the distance beyond an end count from the end point, which
                // gives the round ends. A segment of length zero uses t = 0 and becomes a round
                // dot.
                double t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0, 1.0) : 0.0;
                double qx = ax + t * vx - px, qy = ay + t * vy - py;
                // The small tolerance keeps centres that lie exactly on the pen's edge from being
                // lost to rounding.
                if (qx * qx + qy * qy <= r * r + 1e-9) mask[size_t(y - box.top) * w + (x - box.left)] = 1;
            }
    }
    // Turns each mask row into runs of set pixels. Overlapping segments have merged in the mask by
    // now, so each pixel gets the raster operation once.
    for (int y = box.top; y < box.bottom; ++y) {
        const uint8_t* row = &mask[size_t(y - box.top) * w];
        for (int x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < w && row[x]) ++x;
            c.Span(y, box.left + start, box.left + x, ink, rop2);
        }
    }
}

// Shapes ---------------------------------------------------------------------------------------

/// The rows of a rectangle with rounded corners (an ellipse when the corners take it all):
/// row y covers [left, right).
struct RoundBox {
    double l, t, r, b, a, bb; ///< box and corner radii
    // Takes the pixels whose centres lie within the shape. For an ellipse in a 10 by 10 box at the
    // origin, row 0 has its centre 4.5 above the corner's centre, so q = 0.9 and the inset is
    // about 2.82; left becomes 3 and right 7. Returns false for a row without pixels.
    bool Row(int y, int& left, int& right) const {
        double cy = y + 0.5;
        if (cy < t || cy > b) return false;
        double inset = 0;
        double d = 0;
        if (cy < t + bb)
            d = (t + bb) - cy;
        else if (cy > b - bb)
            d = cy - (b - bb);
        if (d > 0 && bb > 0) {
            double q = d / bb;
            if (q > 1) return false;
            inset = a - a * std::sqrt(1 - q * q);
        }
        left = int(std::ceil(l + inset - 0.5));
        right = int(std::floor(r - inset - 0.5)) + 1;
        return left < right;
    }
    // Moves every side out by g, or in when g is negative. The radii change by the same amount but
    // stop at 0, so a shrunken shape can end up with square corners.
    RoundBox Grown(double g) const {
        return {l - g, t - g, r + g, b + g, std::max(0.0, a + g), std::max(0.0, bb + g)};
    }
};

// The corner sizes are full widths and heights, halved here into radii and limited to the box.
// Sizes of 0 give a plain rectangle; sizes equal to the box give an ellipse.
RoundBox MakeRoundBox(const Box& box, int ew, int eh) {
    double w = box.right - box.left, h = box.bottom - box.top;
    return {double(box.left),
            double(box.top),
            double(box.right),
            double(box.bottom),
            std::min<double>(std::abs(ew), w) / 2,
            std::min<double>(std::abs(eh), h) / 2};
}

/// A row's span minus another's: up to two spans.
int Subtract(int l, int r, bool hasInner, int il, int ir, int out[4]) {
    // Writes start and end pairs to `out` and returns the number of pairs. [0, 10) minus [2, 7)
    // gives 0, 2, 7, 10 and returns 2. Without an overlapping inner span the whole row stays; an
    // inner span that covers the row leaves none.
    if (!hasInner || il >= ir || ir <= l || il >= r) {
        out[0] = l, out[1] = r;
        return 1;
    }
    int n = 0;
    if (il > l) out[n++] = l, out[n++] = il;
    if (ir < r) out[n++] = ir, out[n++] = r;
    return n / 2;
}

/// Angle filter for arcs: all pixels pass when there is none.
struct ArcFilter {
    bool active = false;
    // The centre is in device pixels. The angles are in radians, counter-clockwise from the right.
    double cx = 0, cy = 0, start = 0, sweep = 0;
    bool Passes(int x, int y) const {
        if (!active) return true;
        // The y difference is negated because device rows grow downwards. Measuring from the start
        // angle and wrapping into one turn lets an arc cross angle 0: with start 3π/2 and sweep π,
        // a pixel at angle 0 becomes π/2 and passes.
        double a = std::atan2(-(y + 0.5 - cy), x + 0.5 - cx) - start;
        while (a < 0) a += 2 * M_PI;
        while (a >= 2 * M_PI) a -= 2 * M_PI;
        return a <= sweep + 1e-9;
    }
};

/// Draws a (rounded) box: the fill with the brush, the outline with the pen. `fill` false for
/// arcs.
void DrawShape(Canvas& c, Box box, int ew, int eh, bool fill, const ArcFilter& arc) {
    const Pen* pen = c.dc.s.pen;
    bool hasPen = HasPen(pen);
    if (!hasPen) {
        box.right -= 1;
        box.bottom -= 1;
    }
    if (box.IsEmpty()) return;
    Ink brush;
    bool hasBrush = fill && BrushInk(c.dc, c.surface, c.dc.s.brush, false, brush);
    int rop2 = c.dc.s.rop2;
    Ink penInk;
    if (hasPen) penInk.raw = MapColor(c.dc, c.surface, pen->color);
    int width = hasPen ? pen->width : 0;
    RoundBox outer = MakeRoundBox(box, ew, eh);
    // A wide pen straddles the box's edge unless it is an inside-frame pen. With width 5, a box
    // from 0 to 20 grows to -2 to 22 and the inner shape runs from 3 to 17, so the band stays 5
    // wide on both sides.
    if (width > 1 && pen->style != PS_INSIDEFRAME) outer = outer.Grown(width / 2);
    RoundBox inner = outer.Grown(-width);
    int dashOn = 0, dashOff = 0;
    if (hasPen) DashLengths(*pen, dashOn, dashOff);
    Vector<POINT> outline;
    int top = int(std::floor(outer.t)) - 1, bottom = int(std::ceil(outer.b)) + 1;
    for (int y = top; y < bottom; ++y) {
        int l, r;
        if (!outer.Row(y, l, r)) continue;
        if (width == 0) {
            if (hasBrush) c.Span(y, l, r, brush, rop2);
            continue;
        }
        int il = 0, ir = 0;
        bool hasInner;
        if (width == 1) {
            // The outline is the shape's 4-connected boundary.
            int al, ar, bl, br;
            hasInner = outer.Row(y - 1, al, ar) && outer.Row(y + 1, bl, br);
            if (hasInner) {
                // A pixel is inside only if its left, right, upper and lower neighbours belong to
                // the shape too. A middle row [0, 4) of a rectangle has the interior [1, 3), while
                // the first and last rows have a neighbour row missing and are all outline.
                il = std::max({l + 1, al, bl});
                ir = std::min({r - 1, ar, br});
            }
        } else {
            hasInner = inner.Row(y, il, ir);
        }
        // The brush takes only the interior and the pen the rest of the row, so no pixel gets both
        // and an inverting mode shows on each of them once.
        if (hasBrush && hasInner && il < ir) c.Span(y, il, ir, brush, rop2);
        int spans[4];
        int count = Subtract(l, r, hasInner, il, ir, spans);
        for (int i = 0; i < count; ++i) {
            int a = spans[2 * i], b = spans[2 * i + 1];
            // Solid full outlines go out as whole spans. Arcs need a test for each pixel, and
            // dashed outlines are collected first because rows do not visit the boundary in the
            // order in which the dashes run.
            if (!arc.active && dashOn == 0) {
                c.Span(y, a, b, penInk, rop2);
                continue;
            }
            for (int x = a; x < b; ++x) {
                if (!arc.Passes(x, y)) continue;
                if (dashOn)
                    outline.push_back({x, y});
                else
                    c.Span(y, x, x + 1, penInk, rop2);
            }
        }
    }
    if (outline.empty()) return;
    // A dashed outline: the boundary in order around the centre, counter-clockwise from the
    // right, dashed along that order.
    double cx = (outer.l + outer.r) / 2, cy = (outer.t + outer.b) / 2;
    auto angle = [&](const POINT& p) {
        double a = std::atan2(-(p.y + 0.5 - cy), p.x + 0.5 - cx);
        return a < 0 ? a + 2 * M_PI : a;
    };
    std::sort(outline.begin(), outline.end(),
              [&](const POINT& p, const POINT& q) { return angle(p) < angle(q); });
    Ink gap;
    gap.raw = MapColor(c.dc, c.surface, c.dc.s.bkColor);
    for (size_t i = 0; i < outline.size(); ++i) {
        // With 18 on and 6 off, pixels 0 to 17 of the sorted outline are painted with the pen and
        // 18 to 23 are gaps, which take the background colour only in OPAQUE mode.
        bool dash = int(i % size_t(dashOn + dashOff)) < dashOn;
        if (dash)
            c.Span(outline[i].y, outline[i].x, outline[i].x + 1, penInk, rop2);
        else if (c.dc.s.bkMode == OPAQUE)
            c.Span(outline[i].y, outline[i].x, outline[i].x + 1, gap, rop2);
    }
}

/// Fills a device polygon with the alternate rule (pixel centres inside).
void FillPolygon(Canvas& c, const POINT* pts, int count, const Ink& ink) {
    // Reads the first point before any check, so `count` must be at least 1; Polygon turns away
    // fewer than 2.
    int top = pts[0].y, bottom = pts[0].y;
    for (int i = 0; i < count; ++i)
        top = std::min<int>(top, pts[i].y), bottom = std::max<int>(bottom, pts[i].y);
    Vector<double> xs;
    for (int y = top; y < bottom; ++y) {
        double cy = y + 0.5;
        xs.clear();
        for (int i = 0; i < count; ++i) {
            POINT a = pts[i], b = pts[(i + 1) % count];
            if (a.y == b.y) continue;
            double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
            // Vertices have whole-number rows and cy lies halfway between two, so a row never
            // passes through a vertex. A closed outline is therefore crossed an even number of
            // times, and the sorted crossings pair up.
            if (cy < y0 || cy >= y1) continue;
            xs.push_back(a.x + (cy - a.y) * double(b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Both ends round to the first pixel whose centre is at or right of the crossing, so
        // polygons that share an edge neither overlap nor leave a gap there. Crossings at 2.5 and
        // 6.2 give the span [2, 6). Areas between one pair and the next stay unfilled, which is
        // the alternate rule.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            c.Span(y, int(std::ceil(xs[i] - 0.5)), int(std::ceil(xs[i + 1] - 0.5)), ink, c.dc.s.rop2);
    }
}

// Has two kinds of null result: `dc` is null for a bad handle, with the last error set, while a
// valid context may simply have no surface. Most drawing calls report success in the second case,
// so callers must test `dc` first.
Surface* Target(HDC handle, DC*& dc) {
    dc = AsDC(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return dc->Target();
}

/// A RECT in device pixels; an inverted one is empty (the rectangle calls do not reorder).
Box RectBox(const DC& dc, const RECT& r) {
    return {dc.DX(r.left), dc.DY(r.top), dc.DX(r.right), dc.DY(r.bottom)};
}

Vector<POINT> ToDevice(const DC& dc, const POINT* pts, int count) {
    Vector<POINT> out(count);
    for (int i = 0; i < count; ++i) out[i] = {dc.DX(pts[i].x), dc.DY(pts[i].y)};
    return out;
}

// The clip boxes are half-open, so their right and bottom edges are outside. Used before single
// pixels are read or written directly on the surface.
bool InClip(DC& dc, Surface& s, int x, int y) {
    for (const Box& b : ClipRects(dc, s))
        if (b.left <= x && x < b.right && b.top <= y && y < b.bottom) return true;
    return false;
}

} // namespace

extern "C" {

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    DC* dc = AsDC(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->s.position;
    // The position is kept in the caller's coordinates and turned into device pixels only when
    // LineTo draws, with the mapping in force at that time.
    dc->s.position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc) return FALSE;
    POINT pts[2] = {dc->s.position, {x, y}};
    // Moves the position before the surface test, so it advances even when there is nothing to
    // draw on.
    dc->s.position = {x, y};
    if (!s) return TRUE;
    Vector<POINT> d = ToDevice(*dc, pts, 2);
    Canvas c(*dc, *s);
    Stroke(c, d.data(), 2, false);
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc || !points || count < 2) return FALSE;
    if (!s) return TRUE;
    Vector<POINT> d = ToDevice(*dc, points, count);
    Canvas c(*dc, *s);
    Stroke(c, d.data(), count, false);
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc || !points || count < 2) return FALSE;
    if (!s) return TRUE;
    Vector<POINT> d = ToDevice(*dc, points, count);
    Canvas c(*dc, *s);
    Ink ink;
    // The fill goes first so that the outline lies over the pixels they share.
    if (BrushInk(*dc, *s, dc->s.brush, false, ink)) FillPolygon(c, d.data(), count, ink);
    Stroke(c, d.data(), count, true);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc) return FALSE;
    if (!s) return TRUE;
    Canvas c(*dc, *s);
    DrawShape(c, dc->DeviceBox(left, top, right, bottom), 0, 0, true, {});
    return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int ew, int eh) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc) return FALSE;
    if (!s) return TRUE;
    Canvas c(*dc, *s);
    DrawShape(c, dc->DeviceBox(left, top, right, bottom), ew, eh, true, {});
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc) return FALSE;
    if (!s) return TRUE;
    Canvas c(*dc, *s);
    Box box = dc->DeviceBox(left, top, right, bottom);
    // Corners as large as the box leave no straight sides, which makes the rounded box an ellipse.
    DrawShape(c, box, box.right - box.left, box.bottom - box.top, true, {});
    return TRUE;
}

BOOL Arc(HDC handle, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc) return FALSE;
    if (!s) return TRUE;
    Canvas c(*dc, *s);
    Box box = dc->DeviceBox(left, top, right, bottom);
    ArcFilter arc;
    arc.active = true;
    arc.cx = (box.left + box.right) / 2.0;
    arc.cy = (box.top + box.bottom) / 2.0;
    // The start and end points are measured in the caller's coordinates from the centre of the
    // caller's box. Only their direction matters; they need not lie on the curve.
    double lcx = (std::min(left, right) + std::max(left, right)) / 2.0;
    double lcy = (std::min(top, bottom) + std::max(top, bottom)) / 2.0;
    arc.start = std::atan2(-(yStart - lcy), xStart - lcx);
    double end = std::atan2(-(yEnd - lcy), xEnd - lcx);
    // The arc runs counter-clockwise, so a sweep of 0 or less gains a full turn. From the top
    // (π/2) to the right (0) the difference is -π/2 and the sweep 3π/2, by way of the left and
    // bottom. Equal directions give the complete ellipse.
    arc.sweep = end - arc.start;
    while (arc.sweep <= 0) arc.sweep += 2 * M_PI;
    DrawShape(c, box, box.right - box.left, box.bottom - box.top, false, arc);
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DC* dc;
    Surface* s = Target(handle, dc);
    Brush* b = As<Brush>(brush, Kind::Brush);
    if (!dc || !rect || !b) return FALSE;
    if (!s) return TRUE;
    Ink ink;
    // A brush that yields no ink paints nothing, yet the call succeeds.
    if (!BrushInk(*dc, *s, b, true, ink)) return TRUE;
    PatternRect(*dc, *s, RectBox(*dc, *rect), &ink, 0xF0);
    return TRUE;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DC* dc;
    Surface* s = Target(handle, dc);
    Brush* b = As<Brush>(brush, Kind::Brush);
    if (!dc || !rect || !b) return FALSE;
    if (!s) return TRUE;
    Box box = RectBox(*dc, *rect);
    if (box.IsEmpty()) return TRUE;
    Ink ink;
    if (!BrushInk(*dc, *s, b, true, ink)) return TRUE;
    PatternRect(*dc, *s, {box.left, box.top, box.right, box.top + 1}, &ink, 0xF0);
    // In a box one row high the bottom edge is the top edge, already painted.
    if (box.bottom - box.top > 1)
        PatternRect(*dc, *s, {box.left, box.bottom - 1, box.right, box.bottom}, &ink, 0xF0);
    // The sides leave out the first and last rows, which the horizontal edges have covered with
    // their corners. At heights of 1 or 2 there is nothing left for them.
    PatternRect(*dc, *s, {box.left, box.top + 1, box.left + 1, box.bottom - 1}, &ink, 0xF0);
    if (box.right - box.left > 1)
        PatternRect(*dc, *s, {box.right - 1, box.top + 1, box.right, box.bottom - 1}, &ink, 0xF0);
    return TRUE;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc || !rect) return FALSE;
    // No ink is passed because this operation does not use the pattern: the two halves of 0x55 are
    // equal, which is the test PatBlt makes.
    if (s) PatternRect(*dc, *s, RectBox(*dc, *rect), nullptr, 0x55);
    return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc || !rect) return FALSE;
    if (!s) return TRUE;
    Box b = RectBox(*dc, *rect);
    if (b.IsEmpty()) return TRUE;
    Canvas c(*dc, *s);
    Ink none; // inverting ignores the ink
    auto dot = [&](int x, int y) {
        // Which pixels are dotted depends only on their device position, so drawing the same
        // rectangle a second time inverts the same pixels and removes it.
        if (((x + y) & 1) == 0) c.Span(y, x, x + 1, none, R2_NOT);
    };
    for (int x = b.left; x < b.right; ++x) {
        dot(x, b.top);
        // Without this test a rectangle one row high would invert its dots twice and show nothing.
        // The column loop below guards its right edge for the same reason and skips the corner
        // rows.
        if (b.bottom - 1 > b.top) dot(x, b.bottom - 1);
    }
    for (int y = b.top + 1; y < b.bottom - 1; ++y) {
        dot(b.left, y);
        if (b.right - 1 > b.left) dot(b.right - 1, y);
    }
    return TRUE;
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    DC* dc;
    Surface* s = Target(handle, dc);
    // This byte is a table of eight results, indexed by pattern (4), source (2) and destination
    // (1). If the entries with and without the source bit differ, the source matters: SRCCOPY's
    // 0xCC gives 0x33 against 0x00 and is refused.
    uint8_t code = uint8_t(rop >> 16);
    // Operations that read a source need BitBlt.
    if (!dc || ((code >> 2) & 0x33) != (code & 0x33)) return FALSE;
    if (!s) return TRUE;
    Ink ink;
    bool hasInk = BrushInk(*dc, *s, dc->s.brush, true, ink);
    bool usesPattern = ((code >> 4) & 0x0F) != (code & 0x0F);
    if (usesPattern && !hasInk) return TRUE; // a null brush paints nothing
    // The ink can be null here only for operations that ignore the pattern, as the others have
    // returned above.
    PatternRect(*dc, *s, dc->DeviceBox(x, y, x + width, y + height), hasInk ? &ink : nullptr, code);
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc || !s) return CLR_INVALID;
    int dx = dc->DX(x), dy = dc->DY(y);
    if (!InClip(*dc, *s, dx, dy)) return CLR_INVALID;
    uint32_t raw = MapColor(*dc, *s, color);
    // Writes to the surface without a Canvas, so the clip test above and the touched report below
    // have to be made by hand.
    s->Set(dx, dy, raw);
    Touched(*dc, {dx, dy, dx + 1, dy + 1});
    // Answers with the colour the surface really holds, which can differ from the one asked for
    // when the surface has few colours.
    return s->ColorOf(raw);
}

COLORREF GetPixel(HDC handle, int x, int y) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc || !s) return CLR_INVALID;
    int dx = dc->DX(x), dy = dc->DY(y);
    if (!InClip(*dc, *s, dx, dy)) return CLR_INVALID;
    return s->ColorOf(s->Get(dx, dy));
}

BOOL ExtFloodFill(HDC handle, int x, int y, COLORREF color, UINT type) {
    DC* dc;
    Surface* s = Target(handle, dc);
    if (!dc || !s) return FALSE;
    int sx = dc->DX(x), sy = dc->DY(y);
    if (!InClip(*dc, *s, sx, sy)) return FALSE;
    uint32_t target = MapColor(*dc, *s, color);
    bool surfaceMode = type == FLOODFILLSURFACE;
    Vector<Box> clip = ClipRects(*dc, *s);
    auto inClip = [&](int px, int py) {
        for (const Box& b : clip)
            if (b.left <= px && px < b.right && b.top <= py && py < b.bottom) return true;
        return false;
    };
    // One comparison serves both modes: a surface fill takes pixels equal to `target`, a border
    // fill takes those that differ from it.
    auto fillable = [&](int px, int py) { return (s->Get(px, py) == target) == surfaceMode; };
    if (!fillable(sx, sy)) return FALSE;
    // Mark the 4-connected area first, then paint it, so that the fill colour never stops it.
    int w = s->width, h = s->height;
    Vector<uint8_t> mark(size_t(w) * h, 0);
    // A stack of its own in place of recursion, so a large area cannot exhaust the call stack.
    Vector<POINT> stack{{sx, sy}};
    while (!stack.empty()) {
        POINT p = stack.back();
        stack.pop_back();
        int px = p.x, py = p.y;
        // The same point can be pushed from several runs; the mark drops the repeats, and that is
        // what makes the loop end.
        if (px < 0 || py < 0 || px >= w || py >= h || mark[size_t(py) * w + px]) continue;
        if (!inClip(px, py) || !fillable(px, py)) continue;
        // Widens the point to a whole run on its row, then queues the pixels above and below every
        // pixel of that run.
        int l = px, r = px;
        while (l > 0 && !mark[size_t(py) * w + l - 1] && inClip(l - 1, py) && fillable(l - 1, py)) --l;
        while (r + 1 < w && !mark[size_t(py) * w + r + 1] && inClip(r + 1, py) && fillable(r + 1, py)) ++r;
        for (int i = l; i <= r; ++i) {
            mark[size_t(py) * w + i] = 1;
            if (py > 0) stack.push_back({i, py - 1});
            if (py + 1 < h) stack.push_back({i, py + 1});
        }
    }
    Ink ink;
    if (!BrushInk(*dc, *s, dc->s.brush, true, ink)) return TRUE;
    Canvas c(*dc, *s);
    for (int py = 0; py < h; ++py) {
        int run = -1;
        // Goes one step past the last column, where `m` is false, so that a run reaching the right
        // edge is still closed and painted.
        for (int px = 0; px <= w; ++px) {
            bool m = px < w && mark[size_t(py) * w + px];
            if (m && run < 0) run = px;
            if (!m && run >= 0) {
                c.Span(py, run, px, ink, R2_COPYPEN);
                run = -1;
            }
        }
    }
    return TRUE;
}

BOOL FloodFill(HDC dc, int x, int y, COLORREF border) {
    return ExtFloodFill(dc, x, y, border, FLOODFILLBORDER);
}

BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data) {
    if (!proc) return FALSE;
    // As with drawn lines, the procedure gets the first point but not the last.
    StepLine(x1, y1, x2, y2, [&](int x, int y) { proc(x, y, data); });
    return TRUE;
}

} // extern "C"

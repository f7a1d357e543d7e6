// extensions/primitives/PrimitiveShapes.cpp - the standard shapes' ray hits, tessellation and UV
// mapping.
#include "extensions/primitives/PrimitiveShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace primitives {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int32_t kMostSegments = 512;

/// The unit vector along `v`; +z when `v` has no length.
Vector3 UnitOf(Vector3 v) {
    Vector3 unit;
    return v.GetUnit(unit) > 0 ? unit : Vector3{0, 0, 1};
}

/// a . b in double precision: sizes near the ends of the float range neither overflow nor
/// vanish in products of two or three lengths.
double DotDouble(Vector3 a, Vector3 b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

bool IsGoodSize(float value) {
    return std::isfinite(value) && value > 0;
}

/// u in [0, 1) of the angle of (x, y) around z.
float AroundU(float x, float y) {
    double u = std::atan2(static_cast<double>(y), static_cast<double>(x)) / kTwoPi;
    if (u < 0) u += 1;
    return u >= 1 ? 0.0f : static_cast<float>(u);
}

/// Keeps the nearer of two hits; `found` tells whether `best` holds one.
void KeepNearer(bool& found, SurfaceHit& best, const SurfaceHit& candidate) {
    if (!found || candidate.t < best.t) best = candidate;
    found = true;
}

/// The roots of a t^2 + 2 b t + c = 0, ascending; false when there are none.
bool SolveQuadratic(double a, double b, double c, double& t0, double& t1) {
    if (a == 0) {
        if (b == 0) return false;
        t0 = t1 = -c / (2 * b);
        return true;
    }
    const double discriminant = b * b - a * c;
    if (discriminant < 0) return false;
    const double root = std::sqrt(discriminant);
    // The sum that does not cancel, then the product of the roots for the other one.
    const double q = b >= 0 ? -(b + root) : -(b - root);
    if (q == 0) {
        t0 = t1 = 0;
        return true;
    }
    t0 = q / a;
    t1 = c / q;
    if (t0 > t1) std::swap(t0, t1);
    return true;
}

/// The facet builder: three vertices and the UV space of the facets that follow.
class FacetWriter {
public:
    FacetWriter(FacetSink sink, void* data) : fSink(sink), fData(data) {}
    void SetSpace(int16_t space) { fSpace = space; }
    void Emit(const FacetVertex& a, const FacetVertex& b, const FacetVertex& c) const {
        FacetRecord facet;
        facet.vertex[0] = a;
        facet.vertex[1] = b;
        facet.vertex[2] = c;
        facet.uvSpace = fSpace;
        fSink(facet, fData);
    }

private:
    FacetSink fSink;
    void* fData;
    int16_t fSpace = 0;
};

/// Where a piece of a shape sits: its local x, y, z axes (unit, right-handed) and origin.
struct Frame {
    Vector3 origin{0, 0, 0};
    Vector3 x{1, 0, 0};
    Vector3 y{0, 1, 0};
    Vector3 z{0, 0, 1};

    Vector3 Direction(Vector3 v) const {
        return AddVector3(AddVector3(x.Scaled(v.x), y.Scaled(v.y)), z.Scaled(v.z));
    }
    Vector3 Point(Vector3 p) const { return AddVector3(origin, Direction(p)); }
    FacetVertex Vertex(Vector3 p, Vector3 n, Vector2 uv) const { return {Point(p), Direction(n), uv}; }
};

/// A parallelogram O + u U + v V for u, v in [0, 1] (U and V at right angles); with `disk` only
/// its inscribed ellipse counts.
struct Patch {
    Vector3 origin;
    Vector3 edgeU;
    Vector3 edgeV;
    int16_t space = 0;
    bool disk = false;

    /// The unit normal, from the unit edges (their cross product is a unit vector already).
    Vector3 Normal() const { return UnitOf(CrossProduct(UnitOf(edgeU), UnitOf(edgeV))); }
    Vector3 PointAt(Vector2 uv) const {
        return AddVector3(origin, AddVector3(edgeU.Scaled(uv.x), edgeV.Scaled(uv.y)));
    }
    bool Contains(Vector2 uv) const {
        if (disk) {
            const float du = uv.x - 0.5f;
            const float dv = uv.y - 0.5f;
            return du * du + dv * dv <= 0.25f;
        }
        return uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1;
    }

    bool Intersect(Vector3 o, Vector3 d, float minimum, float maximum, SurfaceHit& hit) const {
        return IntersectFacing(Normal(), o, d, minimum, maximum, hit);
    }
    /// `Intersect` with the patch's `Normal()` given (computed once by the caller).
    bool IntersectFacing(Vector3 n, Vector3 o, Vector3 d, float minimum, float maximum,
                         SurfaceHit& hit) const {
        const double denominator = DotDouble(n, d);
        if (denominator == 0) return false;
        const double t = DotDouble(n, SubtractVector3(origin, o)) / denominator;
        if (!(t >= minimum && t <= maximum)) return false;
        const Vector3 p = AddVector3(o, d.Scaled(static_cast<float>(t)));
        const Vector3 w = SubtractVector3(p, origin);
        const Vector2 uv{static_cast<float>(DotDouble(w, edgeU) / DotDouble(edgeU, edgeU)),
                         static_cast<float>(DotDouble(w, edgeV) / DotDouble(edgeV, edgeV))};
        if (!Contains(uv)) return false;
        hit.t = static_cast<float>(t);
        hit.position = p;
        hit.normal = n;
        hit.uv = uv;
        hit.dPdu = edgeU;
        hit.dPdv = edgeV;
        hit.uvSpace = space;
        return true;
    }

    /// Two facets (the solids' round caps tessellate as fans of their own).
    void Tessellate(const FacetWriter& writer) const {
        const Vector3 n = Normal();
        auto vertex = [&](Vector2 uv) { return FacetVertex{PointAt(uv), n, uv}; };
        writer.Emit(vertex({0, 0}), vertex({1, 0}), vertex({1, 1}));
        writer.Emit(vertex({0, 0}), vertex({1, 1}), vertex({0, 1}));
    }
};

/// The point of angle index i of n on a circle of `radius` (the last index meets the first
/// exactly, so that neighbouring pieces share their rim points).
Vector3 RimPoint(float radius, int32_t i, int32_t n, float z) {
    const double a = kTwoPi * (i % n) / n;
    return {static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a)), z};
}

/// The caps of a solid of revolution around z: top at +h/2 (facing +z), bottom at -h/2. The top
/// maps u along +x, v along +y; the bottom u along -x, so that both read unmirrored from outside.
Patch TopCap(float r, float h, int16_t space) {
    return {{-r, -r, h / 2}, {2 * r, 0, 0}, {0, 2 * r, 0}, space, true};
}
Patch BottomCap(float r, float h, int16_t space) {
    return {{r, -r, -h / 2}, {-2 * r, 0, 0}, {0, 2 * r, 0}, space, true};
}

// Fixed pieces for the icons and the tolerance-driven ones for the solids --------------------

void EmitSphere(const FacetWriter& writer, const Frame& frame, float r, int32_t around, int32_t rings) {
    auto vertex = [&](int32_t i, int32_t j, float u) {
        if (j == 0 || j == rings) {
            const float pole = j == 0 ? -1.0f : 1.0f;
            return frame.Vertex({0, 0, pole * r}, {0, 0, pole}, {u, j == 0 ? 0.0f : 1.0f});
        }
        const double latitude = std::numbers::pi * (static_cast<double>(j) / rings - 0.5);
        const double a = kTwoPi * (i % around) / around;
        const Vector3 n{static_cast<float>(std::cos(latitude) * std::cos(a)),
                        static_cast<float>(std::cos(latitude) * std::sin(a)),
                        static_cast<float>(std::sin(latitude))};
        return frame.Vertex(n.Scaled(r), n, {u, static_cast<float>(j) / rings});
    };
    for (int32_t j = 0; j < rings; ++j)
        for (int32_t i = 0; i < around; ++i) {
            const float u0 = static_cast<float>(i) / around;
            const float u1 = static_cast<float>(i + 1) / around;
            const float mid = (u0 + u1) / 2;
            if (j > 0)
                writer.Emit(vertex(i, j, u0), vertex(i + 1, j, u1),
                            vertex(i + 1, j + 1, j + 1 == rings ? mid : u1));
            if (j + 1 < rings)
                writer.Emit(vertex(i, j, j == 0 ? mid : u0), vertex(i + 1, j + 1, u1), vertex(i, j + 1, u0));
        }
}

/// The side of a solid of revolution around z from z0 (radius r0) to z1 (radius r1).
void EmitSide(const FacetWriter& writer, const Frame& frame, float r0, float r1, float z0, float z1,
              int32_t around) {
    // The outward normal of a generator line: radial, tilted up by the narrowing.
    const float slope = (r0 - r1) / (z1 - z0);
    auto vertex = [&](int32_t i, float r, float z, float u, float v) {
        const Vector3 p = RimPoint(r, i, around, z);
        const Vector3 radial = RimPoint(1, i, around, 0);
        return frame.Vertex(p, UnitOf({radial.x, radial.y, slope}), {u, v});
    };
    for (int32_t i = 0; i < around; ++i) {
        const float u0 = static_cast<float>(i) / around;
        const float u1 = static_cast<float>(i + 1) / around;
        const FacetVertex a = vertex(i, r0, z0, u0, 0);
        const FacetVertex b = vertex(i + 1, r0, z0, u1, 0);
        if (r1 == 0) {
            // The apex: one vertex per facet, with the normal of the facet's middle.
            const double mid = kTwoPi * (i + 0.5) / around;
            const Vector3 n =
                UnitOf({static_cast<float>(std::cos(mid)), static_cast<float>(std::sin(mid)), slope});
            writer.Emit(a, b, frame.Vertex({0, 0, z1}, n, {(u0 + u1) / 2, 1}));
            continue;
        }
        const FacetVertex c = vertex(i + 1, r1, z1, u1, 1);
        const FacetVertex d = vertex(i, r1, z1, u0, 1);
        writer.Emit(a, b, c);
        writer.Emit(a, c, d);
    }
}

/// A cap of a solid of revolution in `frame` (a fan sharing the side's rim points).
void EmitCap(const FacetWriter& writer, const Frame& frame, float r, float z, bool top, int32_t around) {
    const Vector3 n{0, 0, top ? 1.0f : -1.0f};
    auto vertex = [&](Vector3 p) {
        const Vector2 uv{top ? (p.x / r + 1) / 2 : (1 - p.x / r) / 2, (p.y / r + 1) / 2};
        return frame.Vertex(p, n, uv);
    };
    const FacetVertex centre = vertex({0, 0, z});
    for (int32_t i = 0; i < around; ++i) {
        const FacetVertex a = vertex(RimPoint(r, i, around, z));
        const FacetVertex b = vertex(RimPoint(r, i + 1, around, z));
        if (top)
            writer.Emit(centre, a, b);
        else
            writer.Emit(centre, b, a);
    }
}

/// The six faces of an axis-aligned box, each a patch seen unmirrored from outside.
void BoxFaces(Vector3 lo, Vector3 hi, Patch faces[6]) {
    const Vector3 s = SubtractVector3(hi, lo);
    faces[0] = {{hi.x, lo.y, lo.z}, {0, s.y, 0}, {0, 0, s.z}, 0};  // +x
    faces[1] = {{lo.x, hi.y, lo.z}, {0, -s.y, 0}, {0, 0, s.z}, 1}; // -x
    faces[2] = {{hi.x, hi.y, lo.z}, {-s.x, 0, 0}, {0, 0, s.z}, 2}; // +y
    faces[3] = {{lo.x, lo.y, lo.z}, {s.x, 0, 0}, {0, 0, s.z}, 3};  // -y
    faces[4] = {{lo.x, lo.y, hi.z}, {s.x, 0, 0}, {0, s.y, 0}, 4};  // +z
    faces[5] = {{hi.x, lo.y, lo.z}, {-s.x, 0, 0}, {0, s.y, 0}, 5}; // -z
}

/// The box's corner nearest to `p`, coordinate by coordinate: the faces' corners come out of
/// sums that may miss the box's values by a rounding, and neighbouring faces must share them.
Vector3 SnapToBox(Vector3 p, Vector3 lo, Vector3 hi) {
    auto snap = [](float v, float a, float b) { return std::fabs(v - a) < std::fabs(v - b) ? a : b; };
    return {snap(p.x, lo.x, hi.x), snap(p.y, lo.y, hi.y), snap(p.z, lo.z, hi.z)};
}

void EmitBox(FacetWriter& writer, Vector3 minimum, Vector3 maximum, bool spacePerFace) {
    Patch faces[6];
    BoxFaces(minimum, maximum, faces);
    for (const Patch& face : faces) {
        writer.SetSpace(spacePerFace ? face.space : 0);
        const Vector3 n = face.Normal();
        auto vertex = [&](Vector2 uv) {
            return FacetVertex{SnapToBox(face.PointAt(uv), minimum, maximum), n, uv};
        };
        writer.Emit(vertex({0, 0}), vertex({1, 0}), vertex({1, 1}));
        writer.Emit(vertex({0, 0}), vertex({1, 1}), vertex({0, 1}));
    }
    writer.SetSpace(0);
}

// The solids ---------------------------------------------------------------------------------

class Sphere final : public Shape {
public:
    Sphere() : Shape({{1, 0, 0}}) {}
    Shape* Clone() const override { return new Sphere(*this); }
    float Radius() const { return fSize.value[0]; }

    BBox3 GetBounds() const override {
        BBox3 box;
        box.SetSymmetric({Radius(), Radius(), Radius()});
        return box;
    }
    bool IsCurved() const override { return true; }

    bool Intersect(Vector3 o, Vector3 d, float minimum, float maximum, SurfaceHit& hit,
                   Mapping mapping) const override {
        const double r = Radius();
        const double a =
            static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y + static_cast<double>(d.z) * d.z;
        const double b =
            static_cast<double>(o.x) * d.x + static_cast<double>(o.y) * d.y + static_cast<double>(o.z) * d.z;
        const double c = static_cast<double>(o.x) * o.x + static_cast<double>(o.y) * o.y +
                         static_cast<double>(o.z) * o.z - r * r;
        if (a == 0) return false;
        double t0 = 0, t1 = 0;
        if (!SolveQuadratic(a, b, c, t0, t1)) return false;
        double t = t0;
        if (!(t >= minimum && t <= maximum)) t = t1;
        if (!(t >= minimum && t <= maximum)) return false;
        const Vector3 p{static_cast<float>(o.x + t * d.x), static_cast<float>(o.y + t * d.y),
                        static_cast<float>(o.z + t * d.z)};
        hit.t = static_cast<float>(t);
        hit.position = p;
        hit.normal = UnitOf(p);
        hit.uvSpace = 0;
        if (mapping == Mapping::Omitted) return true;
        const float sine = std::clamp(hit.normal.z, -1.0f, 1.0f);
        const float latitude = std::asin(sine);
        hit.uv = {AroundU(p.x, p.y), static_cast<float>(latitude / std::numbers::pi + 0.5)};
        const float pi = std::numbers::pi_v<float>;
        hit.dPdu = {-2 * pi * p.y, 2 * pi * p.x, 0};
        const double angle = kTwoPi * hit.uv.x;
        hit.dPdv = {static_cast<float>(-pi * Radius() * sine * std::cos(angle)),
                    static_cast<float>(-pi * Radius() * sine * std::sin(angle)),
                    pi * Radius() * std::cos(latitude)};
        return true;
    }

    void Tessellate(float tolerance, FacetSink sink, void* data) const override {
        // Cells are about square, so a facet's far corner sits half a diagonal from its middle.
        const int32_t around = SegmentsFor(Radius(), tolerance, kTwoPi, std::numbers::sqrt2, 8);
        const int32_t rings = around / 2;
        EmitSphere(FacetWriter(sink, data), Frame{}, Radius(), around, rings);
    }

    int32_t GetUVSpaceCount() const override { return 1; }
    SurfaceSpace GetUVSpace(int32_t) const override { return {{0, 0}, {1, 1}, true, false}; }
    bool PointAt(Vector2 uv, int32_t space, Vector3& position) const override {
        if (space != 0 || !(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1)) return false;
        const double latitude = std::numbers::pi * (uv.y - 0.5);
        const double a = kTwoPi * uv.x;
        position = Vector3{static_cast<float>(std::cos(latitude) * std::cos(a)),
                           static_cast<float>(std::cos(latitude) * std::sin(a)),
                           static_cast<float>(std::sin(latitude))}
                       .Scaled(Radius());
        return true;
    }
};

class Box final : public Shape {
public:
    Box() : Shape({{2, 2, 2}}) {}
    Shape* Clone() const override { return new Box(*this); }
    Vector3 Half() const { return Vector3{fSize.value[0], fSize.value[1], fSize.value[2]}.Scaled(0.5f); }

    BBox3 GetBounds() const override {
        BBox3 box;
        box.SetSymmetric(Half());
        return box;
    }
    bool IsCurved() const override { return false; }
    bool Intersect(Vector3 o, Vector3 d, float minimum, float maximum, SurfaceHit& hit,
                   Mapping) const override {
        // A face's texture coordinates are its hit test: they come with every hit.
        Patch faces[6];
        BoxFaces(Half().Negated(), Half(), faces);
        bool found = false;
        for (const Patch& face : faces) {
            SurfaceHit candidate;
            if (face.Intersect(o, d, minimum, maximum, candidate)) KeepNearer(found, hit, candidate);
        }
        return found;
    }
    void Tessellate(float, FacetSink sink, void* data) const override {
        FacetWriter writer(sink, data);
        EmitBox(writer, Half().Negated(), Half(), true);
    }
    int32_t GetUVSpaceCount() const override { return 6; }
    SurfaceSpace GetUVSpace(int32_t) const override { return {}; }
    bool PointAt(Vector2 uv, int32_t space, Vector3& position) const override {
        if (space < 0 || space > 5) return false;
        Patch faces[6];
        BoxFaces(Half().Negated(), Half(), faces);
        if (!faces[space].Contains(uv)) return false;
        position = faces[space].PointAt(uv);
        return true;
    }
};

/// The cylinder and the cone: a side (space 0, wrapping in u), a top cap for the cylinder and a
/// base (the last space).
class RevolvedSolid final : public Shape {
public:
    explicit RevolvedSolid(bool cone) : Shape({{1, 2, 0}}), fCone(cone) {}
    Shape* Clone() const override { return new RevolvedSolid(*this); }
    float Radius() const { return fSize.value[0]; }
    float Height() const { return fSize.value[1]; }
    /// The radius of the side at height fraction v (0 at the base).
    float RadiusAt(float v) const { return fCone ? Radius() * (1 - v) : Radius(); }

    BBox3 GetBounds() const override {
        BBox3 box;
        box.SetSymmetric({Radius(), Radius(), Height() / 2});
        return box;
    }
    bool IsCurved() const override { return true; }

    bool Intersect(Vector3 o, Vector3 d, float minimum, float maximum, SurfaceHit& hit,
                   Mapping mapping) const override {
        bool found = false;
        SurfaceHit candidate;
        if (IntersectSide(o, d, minimum, maximum, candidate, mapping)) KeepNearer(found, hit, candidate);
        if (BottomCap(Radius(), Height(), Base()).Intersect(o, d, minimum, maximum, candidate))
            KeepNearer(found, hit, candidate);
        if (!fCone && TopCap(Radius(), Height(), 1).Intersect(o, d, minimum, maximum, candidate))
            KeepNearer(found, hit, candidate);
        return found;
    }

    void Tessellate(float tolerance, FacetSink sink, void* data) const override {
        const int32_t around = SegmentsFor(Radius(), tolerance, kTwoPi, 1, 8);
        FacetWriter writer(sink, data);
        const float h = Height() / 2;
        EmitSide(writer, Frame{}, Radius(), fCone ? 0 : Radius(), -h, h, around);
        if (!fCone) {
            writer.SetSpace(1);
            EmitCap(writer, Frame{}, Radius(), h, true, around);
        }
        writer.SetSpace(Base());
        EmitCap(writer, Frame{}, Radius(), -h, false, around);
    }

    int32_t GetUVSpaceCount() const override { return fCone ? 2 : 3; }
    SurfaceSpace GetUVSpace(int32_t index) const override {
        return index == 0 ? SurfaceSpace{{0, 0}, {1, 1}, true, false} : SurfaceSpace{};
    }
    bool PointAt(Vector2 uv, int32_t space, Vector3& position) const override {
        if (space == 0) {
            if (!(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1)) return false;
            const double a = kTwoPi * uv.x;
            const float r = RadiusAt(uv.y);
            position = {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)),
                        -Height() / 2 + uv.y * Height()};
            return true;
        }
        if (space != Base() && (fCone || space != 1)) return false;
        const Patch cap =
            space == Base() ? BottomCap(Radius(), Height(), Base()) : TopCap(Radius(), Height(), 1);
        if (!cap.Contains(uv)) return false;
        position = cap.PointAt(uv);
        return true;
    }

private:
    int16_t Base() const { return fCone ? 1 : 2; }

    bool IntersectSide(Vector3 o, Vector3 d, float minimum, float maximum, SurfaceHit& hit,
                       Mapping mapping) const {
        const double h = Height();
        // The side is x^2 + y^2 = (k w)^2 with w the distance below the top (k = 0: cylinder).
        const double k = fCone ? Radius() / h : 0;
        const double r = Radius();
        const double w0 = h / 2 - o.z;
        double a = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y;
        double b = static_cast<double>(o.x) * d.x + static_cast<double>(o.y) * d.y;
        double c = static_cast<double>(o.x) * o.x + static_cast<double>(o.y) * o.y;
        if (fCone) {
            a -= k * k * d.z * d.z;
            b += k * k * w0 * d.z;
            c -= k * k * w0 * w0;
        } else {
            if (a == 0) return false;
            c -= r * r;
        }
        double roots[2];
        if (!SolveQuadratic(a, b, c, roots[0], roots[1])) return false;
        for (double t : roots) {
            if (!(t >= minimum && t <= maximum)) continue;
            const double z = o.z + t * d.z;
            if (z < -h / 2 || z > h / 2) continue;
            const Vector3 p{static_cast<float>(o.x + t * d.x), static_cast<float>(o.y + t * d.y),
                            static_cast<float>(z)};
            const float rho = std::sqrt(p.x * p.x + p.y * p.y);
            hit.t = static_cast<float>(t);
            hit.position = p;
            hit.normal = rho > 0 ? UnitOf({p.x, p.y, static_cast<float>(k * rho)}) : Vector3{0, 0, 1};
            hit.uvSpace = 0;
            if (mapping == Mapping::Omitted) return true;
            hit.uv = {AroundU(p.x, p.y), static_cast<float>((z + h / 2) / h)};
            const float pi = std::numbers::pi_v<float>;
            hit.dPdu = {-2 * pi * p.y, 2 * pi * p.x, 0};
            const double angle = kTwoPi * hit.uv.x;
            hit.dPdv = fCone ? Vector3{static_cast<float>(-r * std::cos(angle)),
                                       static_cast<float>(-r * std::sin(angle)), static_cast<float>(h)}
                             : Vector3{0, 0, static_cast<float>(h)};
            return true;
        }
        return false;
    }

    bool fCone;
};

class Plane final : public Shape {
public:
    Plane() : Shape({{2, 2, 0}}) {}
    Shape* Clone() const override { return new Plane(*this); }
    Patch Face() const {
        const float w = fSize.value[0];
        const float l = fSize.value[1];
        return {{-w / 2, -l / 2, 0}, {w, 0, 0}, {0, l, 0}, 0};
    }
    BBox3 GetBounds() const override {
        BBox3 box;
        box.SetSymmetric({fSize.value[0] / 2, fSize.value[1] / 2, 0});
        return box;
    }
    bool IsCurved() const override { return false; }
    bool Intersect(Vector3 o, Vector3 d, float minimum, float maximum, SurfaceHit& hit,
                   Mapping) const override {
        // The texture coordinates are the hit test: they come with every hit. Every ray meets
        // the plane's test: with a good size the unit edges are exactly x and y, so the face's
        // normal is exactly +z without its three square roots.
        const Patch face = Face();
        const bool good = IsGoodSize(fSize.value[0]) && IsGoodSize(fSize.value[1]);
        return face.IntersectFacing(good ? Vector3{0, 0, 1} : face.Normal(), o, d, minimum, maximum, hit);
    }
    void Tessellate(float, FacetSink sink, void* data) const override {
        Face().Tessellate(FacetWriter(sink, data));
    }
    int32_t GetUVSpaceCount() const override { return 1; }
    SurfaceSpace GetUVSpace(int32_t) const override { return {}; }
    bool PointAt(Vector2 uv, int32_t space, Vector3& position) const override {
        if (space != 0 || !Face().Contains(uv)) return false;
        position = Face().PointAt(uv);
        return true;
    }
};

/// The icons: fixed meshes without analytic hits or UV spaces (the host hits their facets).
class Icon final : public Shape {
public:
    explicit Icon(ShapeKind kind) : Shape({{0, 0, 0}}), fKind(kind) {}
    Shape* Clone() const override { return new Icon(*this); }
    bool IsAnalytic() const override { return false; }
    bool IsCurved() const override { return false; }

    BBox3 GetBounds() const override {
        BBox3 box;
        if (fKind == ShapeKind::Bulb)
            box.Set({-0.6f, -0.6f, -1}, {0.6f, 0.6f, 1});
        else
            box.Set({-0.3f, -0.45f, -1}, {0.3f, 0.85f, 0.7f});
        return box;
    }
    bool Intersect(Vector3, Vector3, float, float, SurfaceHit&, Mapping) const override { return false; }

    void Tessellate(float, FacetSink sink, void* data) const override {
        FacetWriter writer(sink, data);
        if (fKind == ShapeKind::Bulb) {
            // The glass, and the screw base below it.
            EmitSphere(writer, Frame{{0, 0, 0.4f}}, 0.6f, 16, 8);
            EmitRevolved(writer, Frame{}, 0.3f, -1, -0.1f, 12);
            return;
        }
        // The body, the lens looking along -z, and two film reels (axes along x) on top.
        EmitBox(writer, {-0.3f, -0.45f, -0.5f}, {0.3f, 0.25f, 0.7f}, false);
        EmitRevolved(writer, Frame{{0, -0.1f, 0}}, 0.25f, -1, -0.5f, 12);
        for (float z : {0.35f, -0.3f}) {
            const Frame reel{{0, 0.55f, z}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
            EmitRevolved(writer, reel, 0.3f, -0.1f, 0.1f, 16);
        }
    }
    int32_t GetUVSpaceCount() const override { return 0; }
    SurfaceSpace GetUVSpace(int32_t) const override { return {}; }
    bool PointAt(Vector2, int32_t, Vector3&) const override { return false; }

private:
    /// A closed cylinder around the frame's z from z0 to z1.
    static void EmitRevolved(const FacetWriter& writer, const Frame& frame, float r, float z0, float z1,
                             int32_t around) {
        EmitSide(writer, frame, r, r, z0, z1, around);
        EmitCap(writer, frame, r, z1, true, around);
        EmitCap(writer, frame, r, z0, false, around);
    }

    ShapeKind fKind;
};

} // namespace

void Shape::CheckSize() {
    for (int i = 0; i < 3; ++i) {
        const bool used = fGoodSize.value[i] != 0;
        if (used && !IsGoodSize(fSize.value[i])) fSize.value[i] = fGoodSize.value[i];
    }
    fGoodSize = fSize;
}

int16_t GetLevelCount(const Shape& shape) {
    return shape.IsCurved() ? kLevelCount : 1;
}

float GetLevelTolerance(const Shape& shape, int32_t level) {
    if (!shape.IsCurved()) return 0;
    // The finest level keeps within 1/512 of the shape's size; each coarser one doubles it.
    return shape.GetBounds().GetMaxExtent() / 512 * std::ldexp(1.0f, level - 1);
}

int32_t SegmentsFor(float radius, float tolerance, double fullAngle, double spread, int32_t least) {
    if (!(tolerance > 0) || !(radius > 0)) return kMostSegments;
    // A chord of angle s strays r (1 - cos(s / 2)) from its arc; `spread` widens that for cells
    // whose far corner lies further from their middle than the chord's end.
    const double cosine = 1 - static_cast<double>(tolerance) / radius;
    if (cosine <= -1) return least;
    // A little under the limit, so that rounding never takes a chord past the tolerance.
    const double step = 0.98 * 2 * std::acos(cosine) / spread;
    const double count = std::ceil(fullAngle / step);
    if (count >= kMostSegments) return kMostSegments;
    // A multiple of 4, so that the points furthest along each axis are among the vertices.
    const int32_t segments = std::max(least, static_cast<int32_t>(count));
    return (segments + 3) / 4 * 4;
}

Shape* NewShape(ShapeKind kind) {
    switch (kind) {
    case ShapeKind::Sphere:
        return new Sphere;
    case ShapeKind::Box:
        return new Box;
    case ShapeKind::Cylinder:
        return new RevolvedSolid(false);
    case ShapeKind::Cone:
        return new RevolvedSolid(true);
    case ShapeKind::Plane:
        return new Plane;
    case ShapeKind::Bulb:
    case ShapeKind::Camera:
        return new Icon(kind);
    }
    return nullptr;
}

} // namespace primitives

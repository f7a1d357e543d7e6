// extensions/primitives/PrimitiveShapes.h - the geometry of the standard primitives: exact ray
// hits, tessellation at a tolerance, bounding boxes and UV mapping.
//
// Frame: z is up. Every shape is centred on the origin: the sphere (radius r), the box (edges
// along the axes), the cylinder and the cone (axis z, base at -h/2; the cone's apex at +h/2) and
// the plane (in z = 0, facing +z). The icon shapes are fixed meshes: a light bulb (glass up, +z)
// and a camera (looking along -z, film reels up, +y), each about two units tall.
//
// Normals point out of the solid, whichever side a ray comes from. Facets are counter-clockwise
// seen from outside, so the closed shapes tessellate into closed, outward-facing meshes.
#pragma once

#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "interfaces/FacetRecord.h"

#include <cstdint>

namespace primitives {

/// Whether a hit works out the surface's texture coordinates and derivatives: renderers leave
/// them out for surfaces whose shading does not read them (the sphere's cost several calls of
/// the maths library).
enum class Mapping { Omitted, Wanted };

/// A ray hit on a shape's surface. `uv`, `dPdu` and `dPdv` are filled only when the mapping is
/// wanted (they may be filled all the same where the hit test needs them).
struct SurfaceHit {
    float t = 0;
    Vector3 position;
    /// Unit, out of the solid.
    Vector3 normal;
    Vector2 uv;
    Vector3 dPdu;
    Vector3 dPdv;
    /// The UV space of the surface hit (0-based).
    int16_t uvSpace = 0;
};

/// One UV space: the parameter rectangle and whether it wraps.
struct SurfaceSpace {
    Vector2 minimum{0, 0};
    Vector2 maximum{1, 1};
    bool wrapU = false;
    bool wrapV = false;
};

/// Receives each facet of a tessellation.
using FacetSink = void (*)(const FacetRecord& facet, void* data);

/// The parameter buffer of a shape: up to three floats, laid out as its parameter map lists them
/// (floats only, so there are no gaps). Sphere: radius. Box: edge lengths x, y, z. Cylinder and
/// cone: radius, height. Plane: width (x), length (y). Icons: none.
struct ShapeSize {
    float value[3] = {1, 2, 2};
};

enum class ShapeKind { Sphere, Box, Cylinder, Cone, Plane, Bulb, Camera };

class Shape {
public:
    virtual ~Shape() = default;

    /// The exact box of the shape.
    virtual BBox3 GetBounds() const = 0;
    /// The first hit with t in [minimum, maximum] (direction of any length); false for none.
    /// t, the position, the normal and the UV space do not depend on `mapping`.
    virtual bool Intersect(Vector3 origin, Vector3 direction, float minimum, float maximum, SurfaceHit& hit,
                           Mapping mapping) const = 0;
    /// Hands every facet of the surface, each point within `tolerance` of it, to `sink`.
    virtual void Tessellate(float tolerance, FacetSink sink, void* data) const = 0;
    /// Whether the facets depend on the tolerance (curved surfaces).
    virtual bool IsCurved() const = 0;
    virtual int32_t GetUVSpaceCount() const = 0;
    /// Space `index` (0-based, below the count).
    virtual SurfaceSpace GetUVSpace(int32_t index) const = 0;
    /// The surface point at `uv` of space `space`; false when the point is not on the surface.
    virtual bool PointAt(Vector2 uv, int32_t space, Vector3& position) const = 0;
    /// Whether the shape has analytic ray hits and UV spaces (the icons have neither).
    virtual bool IsAnalytic() const { return true; }

    /// A new shape of the same kind and size; the caller owns it.
    virtual Shape* Clone() const = 0;

    /// The parameter buffer the host reads and writes in place.
    ShapeSize& GetSize() { return fSize; }
    const ShapeSize& GetSize() const { return fSize; }
    /// Takes the buffer's values after the host changed them: a size that is not finite and
    /// above 0 gets the last good value back.
    void CheckSize();

protected:
    explicit Shape(ShapeSize size) : fSize(size), fGoodSize(size) {}
    ShapeSize fSize;
    ShapeSize fGoodSize;
};

/// The tessellation tolerances of the detail levels of `shape`: `kLevelCount` levels for curved
/// shapes, the finest first (each twice the previous); one level of tolerance 0 for flat ones.
constexpr int16_t kLevelCount = 6;
int16_t GetLevelCount(const Shape& shape);
/// Level 1..count; 0 for flat shapes.
float GetLevelTolerance(const Shape& shape, int32_t level);

/// Segments of a circle of `radius` around `fullAngle` radians so that each chord stays within
/// `tolerance`; `spread` (>= 1) widens the error for cells that span two directions. A multiple
/// of 4, at least `least`, at most 512; 512 without a tolerance above 0.
int32_t SegmentsFor(float radius, float tolerance, double fullAngle, double spread, int32_t least);

/// A new shape of `kind` with its default size: radius 1, edges, heights and widths 2. The
/// caller owns it.
Shape* NewShape(ShapeKind kind);

} // namespace primitives

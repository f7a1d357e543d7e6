// paint/shapes/PaintMapping.h - the projected mappings of a painted-shape list: how a surface
// point's 3D position gives its (u, v) (a box, a cylinder or a sphere around the object), the UV
// range of each, the choice of a box face, and the inverse that painting uses (a ray through the
// surface point of a UV point).
//
// The list keeps one `TPaintMapping` as its mapping settings and answers its mapping operations
// through it. Mapping reads the settings and writes only the caller's records, so render workers
// call it at once.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"

#include <cstdint>

struct SurfacePoint;
struct UVSpaceRecord;

/// Mapping kinds: unset, the object's own UV spaces, and the three projections.
constexpr int16_t kUnsetMapping = -1;
constexpr int16_t kOwnUVMapping = 0;
constexpr int16_t kBoxMapping = 1;
constexpr int16_t kCylinderMapping = 2;
constexpr int16_t kSphereMapping = 3;

/// Box faces (direction flags of the box mapping), and the axes of the other two kinds.
constexpr int16_t kFacePlusY = 1;
constexpr int16_t kFacePlusZ = 2;
constexpr int16_t kFacePlusX = 4;
constexpr int16_t kFaceMinusY = 8;
constexpr int16_t kFaceMinusZ = 16;
constexpr int16_t kFaceMinusX = 32;
/// The +Z face of the custom frame (the mapping matrix); for the other kinds the custom axis.
constexpr int16_t kFaceCustom = 64;
/// The six faces of an unfolded box.
constexpr int16_t kAllBoxFaces = 63;
constexpr int16_t kAxisX = 1;
constexpr int16_t kAxisY = 2;
constexpr int16_t kAxisZ = 4;
/// No set face fits the normal.
constexpr int16_t kNoFace = -1;

struct TPaintMapping {
    int16_t kind = kUnsetMapping;
    /// Box: a set of faces; cylinder and sphere: one axis.
    int16_t direction = kAllBoxFaces;
    /// The custom axes (unit columns) and the inverse.
    Matrix3 matrix;
    Matrix3 inverse;
    /// The object's box, in the frame of the matrix when the mapping uses it.
    BBox3 bounds;

    /// Whether `flags` names exactly one face (1, 2, 4, 8, 16, 32 or 64).
    static bool IsSingleFace(int16_t flags);
    /// The face of `normal` among the set faces (ties favour Y over X and Z over both), -1 when
    /// none fits; the direction itself for a single face and for the other kinds.
    int16_t ChooseFace(Vector3 normal) const;
    /// Cylinder or sphere about the custom axis; a box on the custom face or unfolded.
    bool UsesMappingMatrix() const;
    /// Keeps `m` with its columns made unit length (a zero column stays zero) and its inverse
    /// (the identity for a singular matrix).
    void SetMappingMatrix(const Matrix3& m);
    /// The UV range of kinds 1 to 3 (index 0); raises failure 0 for another kind.
    void GetUVRange(UVSpaceRecord& range) const;
    /// Kinds 1 to 3: the point's u, v and UV-space index (0) from its position and normal; with
    /// `derivatives` also dP/du and dP/dv. `range` takes the UV range. The position stays.
    void MapPoint(SurfacePoint& point, UVSpaceRecord& range, bool derivatives) const;
    /// Kinds 1 to 3: a ray from `outer` toward `inner` through the surface point of `uv`;
    /// answers the box face, or the direction for the other kinds.
    int16_t UVToRay(Vector2 uv, Vector3& outer, Vector3& inner) const;
};

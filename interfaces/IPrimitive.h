// interfaces/IPrimitive.h: the interfaces of primitives (the masters that carry geometry)
// offered to extension components: `IPrimitive` (every primitive) and the interfaces through
// which an extension builds the built-in kinds point by point: `IMeshPrimitive`, `IPolySurface`,
// `IPatchSurface`, `IPabSurface` and `IOutline`.
//
// Header-only, so that extension modules include it without linking the program. A primitive's
// interfaces are one chain: its kind's interface outermost, then `IPrimitive`, then `IMaster`;
// each answers the others, and all of them count on the primitive. Records are handed in and out
// by pointer; a null pointer where a record is needed answers E_INVALIDARG. Points are three
// 32-bit reals, UV points two. An index or position outside the primitive (control point,
// facet, patch, knot) answers E_INVALIDARG and changes nothing. A failure raised inside an
// operation (memory, tessellation) unwinds to the failure frame around the call into the module.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

struct FacetRecord;
struct MeshRecord;
struct PabPatchRecord;
struct UVSpaceRecord;
struct Vector2;
struct Vector3;

/// Called by `IPrimitive::ForEachFacet` with each facet (100 bytes, valid during the call) and
/// the caller's data.
using PrimitiveFacetFunction = void (*)(const FacetRecord* facet, void* data);

/// Every primitive. QueryInterface answers `IMaster` and the primitive's kind interface (through
/// its outer interface) and its animatable face.
class IPrimitive : public IUnknown {
public:
    /// 3: false.
    virtual uint8_t IsReady() = 0;
    /// 4: E_NOTIMPL.
    virtual HRESULT Reserved4(void* a, void* b) = 0;
    /// 5: tessellates at the finest level and calls `function` with every facet and `data`.
    virtual HRESULT ForEachFacet(PrimitiveFacetFunction function, void* data) = 0;
    /// 6: the same at detail level `level` (1 the finest; 0 counts as 1; past the coarsest level
    /// the coarsest); `unused` is not read.
    virtual HRESULT ForEachFacetEx(PrimitiveFacetFunction function, void* data, void* unused,
                                   int32_t level) = 0;
    /// 7: drops the cached facets (in the deformed copies too) and tells the instances (code 4).
    virtual HRESULT DropFacets() = 0;
    /// 8: the tessellation at `tolerance` into `mesh`, whose blocks the caller frees with the host
    /// services' FreeBlock.
    virtual HRESULT Tessellate(float tolerance, MeshRecord* mesh) = 0;
    /// 9: whether the primitive tessellates in a way of its own (false for every kind here).
    virtual uint8_t HasOwnTessellation() = 0;

protected:
    ~IPrimitive() = default;
};

/// A polygon mesh of triangular facets.
class IMeshPrimitive : public IUnknown {
public:
    /// 3: keeps `mode` with the mesh, then `SetUseUVSpace` with `useUVSpace`.
    virtual HRESULT SetUVMode(uint8_t mode, uint8_t useUVSpace) = 0;
    /// 4: UV space 0 becomes the range `minimum`..`maximum`.
    virtual HRESULT SetUVSpaceRange(const Vector2* minimum, const Vector2* maximum) = 0;
    /// 5: does nothing.
    virtual HRESULT Reserved5(int32_t value) = 0;
    /// 6: appends a facet (100 bytes); a facet two of whose vertices lie on one point is dropped.
    virtual HRESULT AddFacet(const FacetRecord* facet) = 0;
    /// 7
    virtual int32_t GetFacetCount() = 0;
    /// 8: degrees; not 0 smooths the normals with it, 0 gives every facet its flat normal.
    virtual HRESULT SetSmoothingAngle(float degrees) = 0;
    /// 9: facet `position` (from 1), valid until the mesh changes; null outside 1..count.
    virtual const FacetRecord* GetFacet(int32_t position) = 0;
    /// 10: removes facet `position` (from 1).
    virtual HRESULT DeleteFacet(int32_t position) = 0;
    /// 11: true adds UV space 0 when there is none; false removes every UV space.
    virtual HRESULT SetUseUVSpace(uint8_t use) = 0;
    /// 12: stores the UV space record (24 bytes) at its id.
    virtual HRESULT SetUVSpaceInfo(const UVSpaceRecord* space) = 0;
    /// 13: UV space `index` into `space`.
    virtual HRESULT GetUVSpace(int32_t index, UVSpaceRecord* space) = 0;

protected:
    ~IMeshPrimitive() = default;
};

/// A grid of (n + 1) x (m + 1) points joined by bilinear quads. Control points are counted from
/// 0 in u and v (0..n, 0..m), knots from 0 (0..n in u, 0..m in v).
class IPolySurface : public IUnknown {
public:
    /// 3: n x m quads (new points and knots all zero), then the two closed flags.
    virtual HRESULT SetSize(int32_t countU, int32_t countV, uint8_t closedU, uint8_t closedV) = 0;
    /// 4: writes the position and, when `normal` is not null, the normal of point (u, v).
    virtual HRESULT SetControlPoint(int32_t u, int32_t v, const Vector3* position, const Vector3* normal) = 0;
    /// 5: reads them.
    virtual HRESULT GetControlPoint(int32_t u, int32_t v, Vector3* position, Vector3* normal) = 0;
    /// 6
    virtual HRESULT SetUKnot(int32_t index, float value) = 0;
    /// 7
    virtual HRESULT SetVKnot(int32_t index, float value) = 0;
    /// 8
    virtual HRESULT GetUKnot(int32_t index, float* value) = 0;
    /// 9
    virtual HRESULT GetVKnot(int32_t index, float* value) = 0;
    /// 10: the knots become uniform (u knot k = k / n, v knot k = k / m) and are stored, not
    /// computed from the points.
    virtual HRESULT ResetKnots() = 0;
    /// 11: the normal of every point from its neighbours (`smooth`) or from the quad it starts.
    virtual HRESULT ComputeNormals(uint8_t smooth) = 0;

protected:
    ~IPolySurface() = default;
};

/// A grid of n x m bicubic Bezier patches sharing their borders. Patches are counted from 0
/// (0..n - 1, 0..m - 1), knots from 0 (0..n, 0..m).
class IPatchSurface : public IUnknown {
public:
    /// 3: n x m patches (new points and knots all zero).
    virtual HRESULT SetSize(int32_t countU, int32_t countV) = 0;
    /// 4: the 16 control points of patch (u, v): P(i, j) at 4 i + j, i along u.
    virtual HRESULT GetPatch(int32_t u, int32_t v, Vector3* points) = 0;
    /// 5: writes them (the borders are shared with the neighbouring patches).
    virtual HRESULT SetPatch(int32_t u, int32_t v, const Vector3* points) = 0;
    /// 6
    virtual HRESULT SetUKnot(int32_t index, float value) = 0;
    /// 7
    virtual HRESULT SetVKnot(int32_t index, float value) = 0;
    /// 8
    virtual HRESULT GetUKnot(int32_t index, float* value) = 0;
    /// 9
    virtual HRESULT GetVKnot(int32_t index, float* value) = 0;
    /// 10: as `IPolySurface::ResetKnots`.
    virtual HRESULT ResetKnots() = 0;

protected:
    ~IPatchSurface() = default;
};

/// A list of independent bicubic patches, each with its own parameter range and UV space.
class IPabSurface : public IUnknown {
public:
    /// 3: true adds UV space 0 when there is none; false removes every UV space.
    virtual HRESULT SetUseUVSpace(uint8_t use) = 0;
    /// 4: UV space 0 becomes the range `minimum`..`maximum`.
    virtual HRESULT SetUVSpaceRange(const Vector2* minimum, const Vector2* maximum) = 0;
    /// 5: as position 3.
    virtual HRESULT SetUseUVSpace2(uint8_t use) = 0;
    /// 6: appends a patch record (212 bytes: the 16 points P(i, j) at 4 i + j, the u range, the
    /// v range, the UV space id and a 16-bit field the host clears).
    virtual HRESULT AddPatch(const PabPatchRecord* patch) = 0;
    /// 7
    virtual int32_t GetPatchCount() = 0;
    /// 8: stores the UV space record (24 bytes) at its id.
    virtual HRESULT SetUVSpaceInfo(const UVSpaceRecord* space) = 0;
    /// 9: UV space `index` into `space`.
    virtual HRESULT GetUVSpace(int32_t index, UVSpaceRecord* space) = 0;

protected:
    ~IPabSurface() = default;
};

/// A flat primitive cut from a 2D outline, drawn with these calls: BeginOutline, then groups
/// (a filled group's closed paths together form one outline) holding paths (BeginPath, LineTo and
/// CurveTo, EndPath; a closed path repeats its first point as its last), then EndOutline.
/// Coordinates are the outline's own, y up; x and y become the primitive's local x and y.
class IOutline : public IUnknown {
public:
    /// 3: a new, empty outline replaces the primitive's own.
    virtual HRESULT BeginOutline() = 0;
    /// 4: the outline is complete: the primitive takes its bounds and UV space from it.
    virtual HRESULT EndOutline() = 0;
    /// 5: opens a plain group.
    virtual HRESULT BeginGroup() = 0;
    /// 6
    virtual HRESULT EndGroup() = 0;
    /// 7: opens a filled group (a compound path).
    virtual HRESULT BeginFilledGroup() = 0;
    /// 8
    virtual HRESULT EndFilledGroup() = 0;
    /// 9: opens a path at `start` (black stroke of width 0, white fill). Declared as a 32-bit
    /// value on 32-bit Windows, it is the address of the point: pointer-sized on 64-bit Linux.
    virtual HRESULT BeginPath(const Vector2* start) = 0;
    /// 10: a straight segment to `end`.
    virtual HRESULT LineTo(const Vector2* end) = 0;
    /// 11: a cubic segment through the two controls to `end`.
    virtual HRESULT CurveTo(const Vector2* control1, const Vector2* control2, const Vector2* end) = 0;
    /// 12
    virtual HRESULT EndPath() = 0;

protected:
    ~IOutline() = default;
};

// scene/TSurfacePrimitive.h - the surface masters described by control points: poly surfaces
// ('po  '), bicubic patch surfaces ('pa  ') and surfaces of independent patches ('pab ').
//
// Poly and patch surfaces share `TSurfacePrimitive`: a grid of n x m patches of degree du x dv
// whose (n du + 1) x (m dv + 1) control points are stored row after row, knot values at the
// patch borders that give the UV parameterisation, and optional closing in u and v. A poly
// surface joins its points by bilinear quads; a patch surface is a grid of bicubic Bezier patches
// sharing their borders. A pab surface is a list of independent bicubic patches, each with its
// own parameter range and UV space.
//
// Readers check every count, size and index the text gives before using it and fail with -36,
// the token reader's error.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TSegmentedArray.h"
#include "interfaces/BBox.h"
#include "scene/PatchSubdivision.h"
#include "scene/TPrimitive.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/// The failure of `TSurfacePrimitive::SetSize` when the control points cannot be made.
constexpr int16_t kSurfaceSizeFailure = -5;

/// The knot-based base of poly and patch surfaces.
///
/// Control point (u patch a, v patch b, i, j) is the element at column a du + i and row
/// b dv + j; its position is the first three floats. Grid point (i, j) of the poly algorithms is
/// the control point at column i du, row j dv.
class TSurfacePrimitive : public TPrimitive {
public:
    /// No patches, no control points, no knots; the degrees and point size (bytes) as given.
    TSurfacePrimitive(int32_t degreeU, int32_t degreeV, int32_t pointSize);
    ~TSurfacePrimitive() override;

    // Token object ---------------------------------------------------------------------------
    /// 'nelu', 'nelv', 'natu', 'natv', 'cldu', 'cldv', 'nroo', 'mesh', 'uvoo', 'kntu', 'kntv';
    /// others to the primitive. The sizes must come before 'mesh' and cannot change a grid that
    /// was read; a 'mesh' block never holds more elements than control points, and a grid that
    /// the rest of the stream could not fill (8 bytes a point at least) is refused before it is
    /// made. Malformed values fail with -36.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The 'mv  ' elements of a 'mesh' block, column after column, row after row.
    void ReadFilteredToken(OSType key, TStream& stream, void* context) override;
    /// The primitive's keys, then the surface tokens.
    void WriteTokens(TStream& stream) override;

    // Master and primitive -------------------------------------------------------------------
    /// The base data, sizes, degrees, flags, point size, control points and knots.
    void CopyTo(int16_t mode, TMaster* target) override;
    int16_t GetIconId() override = 0;
    /// `CloseSeams`, then the box of every control point position, inverted axes set to 0.
    void GetBoundingBox(BBox3& box) override;
    /// For any index: (u knot 0, v knot 0)-(u knot n, v knot m), wrapping as the surface is
    /// closed; the id is left as it is.
    void GetUVSpace(int32_t index, UVSpaceRecord& space) override;

    // Surface operations, in their slot order ------------------------------------------------
    /// Closed in u: the position of the corner at column n du of every patch row becomes that
    /// of column 0; closed in v likewise for the corners of row m dv.
    virtual void CloseSeams();
    /// Sets knots computed and makes the knots from chord lengths: the u knots along the row
    /// whose control polyline is longest (the first on ties), the v knots along the longest
    /// column.
    virtual void ComputeKnots();
    /// Reads the value of one 'mv  ' element into the control point at (column, row).
    virtual void ReadControlPoint(TStream& stream, int32_t column, int32_t row) = 0;
    /// Writes the control point at (column, row) as one 'mv  ' element.
    virtual void WriteControlPoint(TStream& stream, int32_t column, int32_t row) = 0;

    // Surface --------------------------------------------------------------------------------
    /// Frees the control points, stores the five values (point size in bytes) and makes
    /// (n du + 1)(m dv + 1) zeroed control points and n + 1 and m + 1 zeroed knots. Raises -5
    /// when they cannot be made: no memory, negative sizes, degrees below 1, or a grid past
    /// 2^31 bytes (the surface is then left without control points).
    void SetSize(int32_t patchesU, int32_t patchesV, int32_t degreeU, int32_t degreeV, int32_t pointSize);
    /// The control point of patch (a, b) at (i, j); null without control points or outside the
    /// grid.
    float* GetControlPoint(int32_t a, int32_t b, int32_t i, int32_t j) const;
    /// The control point at (column, row), both 0-based; null without control points or
    /// outside the grid.
    float* GetPointAt(int32_t column, int32_t row) const;
    /// Knot `index` (0-based, 0..n or 0..m); setting does nothing and getting answers 0 without
    /// knots or outside them.
    void SetUKnot(int32_t index, float value);
    void SetVKnot(int32_t index, float value);
    float GetUKnot(int32_t index) const;
    float GetVKnot(int32_t index) const;
    /// Points `grid` at the 16 control point positions of patch (a, b) (entry 4 i + j; a point
    /// outside the grid stays missing) and sets its range from the knots around the patch.
    void GetPatch(PatchGrid& grid, int32_t a, int32_t b) const;

    int32_t GetPatchCountU() const { return fPatchesU; }
    int32_t GetPatchCountV() const { return fPatchesV; }
    int32_t GetDegreeU() const { return fDegreeU; }
    int32_t GetDegreeV() const { return fDegreeV; }
    /// Bytes of one control point.
    int32_t GetPointSize() const { return fPointSize; }
    /// Columns (n du + 1) and rows (m dv + 1) of the control points; 0 without them.
    int32_t GetColumnCount() const { return fColumns; }
    int32_t GetRowCount() const { return fRows; }
    /// Whether there are control points (and knots); they always match the sizes.
    bool HasGrid() const;
    bool IsClosedU() const { return fClosedU != 0; }
    bool IsClosedV() const { return fClosedV != 0; }
    void SetClosedU(bool closed) { fClosedU = closed ? 1 : 0; }
    void SetClosedV(bool closed) { fClosedV = closed ? 1 : 0; }
    bool GetNormalsComputed() const { return fNormalsComputed != 0; }
    bool GetKnotsComputed() const { return fKnotsComputed != 0; }
    /// Set: the knots are computed by chord length (`ComputeKnots`) instead of being stored.
    void SetKnotsComputed(bool computed) { fKnotsComputed = computed ? 1 : 0; }

protected:
    /// The surface tokens without the primitive's keys.
    void WriteSurfaceTokens(TStream& stream);
    /// The position of the control point at (column, row); the caller checked the grid.
    Vector3& PositionAt(int32_t column, int32_t row) const;

    uint8_t fNormalsComputed = 0;

private:
    void ReadSizeToken(TStream& stream, int32_t& field, int32_t least);
    void ReadMesh(TStream& stream);
    void ReadKnots(TStream& stream, TDynamicArray& knots);
    void FreeGrid();

    int32_t fPointSize;
    int32_t fPatchesU = 0;
    int32_t fPatchesV = 0;
    int32_t fDegreeU;
    int32_t fDegreeV;
    uint8_t fClosedU = 0;
    uint8_t fClosedV = 0;
    uint8_t fKnotsComputed = 0;
    /// Null until `SetSize`; then fColumns x fRows points and n + 1, m + 1 knots.
    std::unique_ptr<TSegmentedArray> fControlPoints;
    int32_t fColumns = 0;
    int32_t fRows = 0;
    TDynamicArray fUKnots{sizeof(float)};
    TDynamicArray fVKnots{sizeof(float)};
};

/// A grid of points (position and normal, six floats) joined by bilinear quads, degree 1 x 1
/// when new.
class TPolySurfacePrimitive : public TSurfacePrimitive {
public:
    /// Degrees 1 and 1, points of six floats, smooth normals.
    TPolySurfacePrimitive();

    // Token object ---------------------------------------------------------------------------
    /// 'nrsm'; after 'mesh', the normals are computed when normals computed is set.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The primitive's keys, 'nrsm', then the surface tokens.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'po  '; }

    // Master and primitive -------------------------------------------------------------------
    TMaster* Clone(int16_t mode) override;
    /// The surface's data, then smooth normals.
    void CopyTo(int16_t mode, TMaster* target) override;
    int16_t GetIconId() override { return 5011; }
    /// Bilinear in the quad whose knot intervals hold (u, v) (bisection; the interval starting
    /// at a knot value, the last one at the maximum). False outside the UV space. No normal is
    /// produced.
    bool UV2XYZ(Vector2 uv, int32_t space, Vector3& position, Vector3* normal) override;
    /// `CloseSeams`, then the quad grid: vertex (i, j) at number i (m + 1) + j with the point's
    /// position and normal and (u knot i, v knot j); two triangles per quad, UV space 0. The
    /// tolerance is ignored.
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override;
    int32_t GetLevelCount() override { return 1; }
    float GetLevelTolerance(int32_t) override { return 0; }

    // Surface --------------------------------------------------------------------------------
    /// 3 values (position) with normals computed, else 6 (position and normal).
    void ReadControlPoint(TStream& stream, int32_t column, int32_t row) override;
    void WriteControlPoint(TStream& stream, int32_t column, int32_t row) override;

    /// `TSurfacePrimitive::SetSize` with the current degrees and points of six floats.
    void SetSize(int32_t patchesU, int32_t patchesV);
    /// Stores `smooth`, sets normals computed and computes the normal of every grid point:
    /// smooth from its neighbours across (wrapping when closed), else from the quad it starts
    /// (the last row and column keep theirs).
    void ComputeNormals(bool smooth);
    bool GetSmoothNormals() const { return fSmoothNormals != 0; }

protected:
    /// Its `IPolySurface` object (interfaces/NativeWrappers.h).
    IUnknown* MakeKindInterface() override;

private:
    Vector3& NormalAt(int32_t i, int32_t j) const;

    uint8_t fSmoothNormals = 1;
};

/// A grid of bicubic Bezier patches sharing their borders: degrees 3 x 3, positions only.
class TPatchSurfacePrimitive : public TSurfacePrimitive {
public:
    /// Degrees 3 and 3, points of three floats, interior not from the border, UV space index 0.
    TPatchSurfacePrimitive();

    // Token object ---------------------------------------------------------------------------
    /// 'nrmp': stored; true fills the interiors from the borders.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The primitive's keys, the surface tokens, then 'nrmp'.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'pa  '; }

    // Master and primitive -------------------------------------------------------------------
    TMaster* Clone(int16_t mode) override;
    /// The surface's data, then interior from border.
    void CopyTo(int16_t mode, TMaster* target) override;
    int16_t GetIconId() override { return 5012; }
    /// Every complete patch, u patch by u patch, subdivided at `tolerance` (at most 16 levels)
    /// with its knot range and the surface's UV space index.
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override;

    // Surface --------------------------------------------------------------------------------
    /// 3 values (position).
    void ReadControlPoint(TStream& stream, int32_t column, int32_t row) override;
    void WriteControlPoint(TStream& stream, int32_t column, int32_t row) override;

    /// `TSurfacePrimitive::SetSize` with degrees 3 and 3 and points of three floats.
    void SetSize(int32_t patchesU, int32_t patchesV);
    /// The four inner control points of every patch from its border (Coons blending).
    void FillInteriors();
    void SetInteriorFromBorder(bool on) { fInteriorFromBorder = on ? 1 : 0; }
    bool GetInteriorFromBorder() const { return fInteriorFromBorder != 0; }
    /// The UV space index of the facets (set by the patch list).
    void SetUVSpaceIndex(int32_t index) { fUVSpaceIndex = index; }
    int32_t GetUVSpaceIndex() const { return fUVSpaceIndex; }

protected:
    /// Its `IPatchSurface` object (interfaces/NativeWrappers.h).
    IUnknown* MakeKindInterface() override;

private:
    uint8_t fInteriorFromBorder = 0;
    int32_t fUVSpaceIndex = 0;
};

/// One independent patch: 212 bytes, in this order.
struct PabPatchRecord {
    /// P(i, j) at 4 i + j.
    Vector3 points[16];
    /// The u range (from, to) and the v range.
    Vector2 uRange;
    Vector2 vRange;
    /// 'uvid': the UV space of the patch's facets.
    int16_t uvSpace = 0;
    /// Set to 0 when the patch is added.
    int16_t reserved = 0;

    friend constexpr bool operator==(const PabPatchRecord&, const PabPatchRecord&) = default;
};
static_assert(sizeof(PabPatchRecord) == 212);
static_assert(offsetof(PabPatchRecord, uRange) == 192 && offsetof(PabPatchRecord, uvSpace) == 208);

/// A list of independent bicubic patches, each with its own parameter range and UV space.
class TPabSurfacePrimitive : public TPrimitive {
public:
    /// No patches, the empty box, no UV spaces.
    TPabSurfacePrimitive();

    // Token object ---------------------------------------------------------------------------
    /// 'uvls' (its 'uvif' records stored at their ids) and 'pl  ' (each 'pp  ' added); others
    /// to the primitive.
    bool ReadToken(OSType key, TStream& stream) override;
    void ReadFilteredToken(OSType key, TStream& stream, void* context) override;
    /// The primitive's keys, 'uvls', then 'pl  '.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'pab '; }

    // Master and primitive -------------------------------------------------------------------
    TMaster* Clone(int16_t mode) override;
    /// The base data, the UV spaces, every patch appended, the box.
    void CopyTo(int16_t mode, TMaster* target) override;
    int16_t GetIconId() override { return 5011; }
    /// The stored box, inverted axes set to 0.
    void GetBoundingBox(BBox3& box) override;
    /// The stored record for 0 <= index < count; otherwise `space` is left as it is.
    void GetUVSpace(int32_t index, UVSpaceRecord& space) override;
    int32_t GetNbrUVSpace() override { return fUVSpaces.Count(); }
    /// Every patch subdivided at `tolerance` (at most 16 levels) with its own ranges and UV
    /// space.
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override;

    // Patches --------------------------------------------------------------------------------
    /// Clears the record's reserved field, appends it and grows the box by its 16 points.
    void AddPatch(const PabPatchRecord& patch);
    int32_t GetPatchCount() const { return fPatches.Count(); }
    /// Patch `index` (1-based); raises -8 outside 1..count.
    const PabPatchRecord& GetPatchRecord(int32_t index) const;
    /// True adds UV space 0 with the range (0, 0)-(0, 0) when there is none; false removes
    /// every UV space.
    void SetUseUVSpace(bool use);
    /// `SetUVSpaceInfo` with id 0, the range and no wrapping.
    void SetUVSpaceRange(Vector2 minimum, Vector2 maximum);
    /// Stores `space` as entry id + 1, growing the array with copies of it. Raises -8 for an id
    /// outside 0..32767.
    void SetUVSpaceInfo(const UVSpaceRecord& space);

protected:
    /// Its `IPabSurface` object (interfaces/NativeWrappers.h).
    IUnknown* MakeKindInterface() override;

private:
    TSegmentedArray fPatches;
    BBox3 fBox;
    TDynamicArray fUVSpaces{sizeof(UVSpaceRecord)};
};

// scene/PatchSubdivision.h - bicubic Bezier patches turned into facets by adaptive subdivision.
//
// A patch is a 4x4 control net P(r, c), stored row by row; u runs along the rows (row 0 at ua,
// row 3 at ub) and v along the columns (column 0 at va, column 3 at vb). `SubdividePatch`
// halves a patch until its boundary curves are straight within a tolerance and it does not
// twist; each final piece becomes two triangles. `PatchGrid` fills the inner control points of
// a net from its boundary (bilinear Coons blending).
#pragma once

#include "foundation/Vector.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/PatchRange.h"

#include <cstdint>

/// The control net element P(r, c): index 4r + c.
constexpr int PatchIndex(int r, int c) {
    return 4 * r + c;
}

/// One piece of a patch during subdivision. Cells live on the stack of the recursion.
struct PatchCell {
    Vector3 net[16];
    /// A copy of the net whose boundary curves found flat are replaced by straight segments.
    Vector3 straight[16];
    PatchRange range;
    int16_t uvSpace = 0;
    /// The corner vertices: A at P(0,0), B at P(0,3), C at P(3,0), D at P(3,3).
    FacetVertex a, b, c, d;

    /// An empty cell: every point, range and vertex zero.
    PatchCell() = default;
    /// Copies the net into both nets, the range and the UV space index.
    void Set(const Vector3 points[16], PatchRange newRange, int16_t newUVSpace);
};

/// Receives each facet of a subdivision with the caller's data.
using PatchFacetFunction = void (*)(const FacetRecord& facet, void* data);

/// Subdivides `cell` (its straightened net is worked on) at tolerance `tolerance` (a length)
/// at most `depth` levels deep, handing every facet to `function`. Depth <= 0 emits the cell
/// as it is. Recursion depth is `depth`: callers keep it small (the surfaces use 16).
void SubdividePatch(PatchCell& cell, PatchFacetFunction function, void* data, float tolerance, int depth);

/// The boundary-curve test: the curve P0..P3 is flat when tolerance^2 > d x 4/9, with d the
/// larger squared distance of P1 and P2 from the 1/3 and 2/3 points of the chord; a flat curve
/// gets those points as its inner points. Answers whether it was flat.
bool FlattenBoundaryCurve(Vector3 p0, Vector3& p1, Vector3& p2, Vector3 p3, float tolerance);
/// De Casteljau halving at parameter 1/2 of every column (the u direction) ...
void SplitPatchU(const Vector3 net[16], Vector3 first[16], Vector3 second[16]);
/// ... and of every row (the v direction).
void SplitPatchV(const Vector3 net[16], Vector3 first[16], Vector3 second[16]);
/// a x 0.5 + b x 0.5.
constexpr Vector3 MidPoint3(Vector3 a, Vector3 b) {
    return AddVector3(a.Scaled(0.5f), b.Scaled(0.5f));
}
/// Whether a net is better halved in u: its column-direction boundary chords (P00-P30,
/// P03-P33) are longer than its row-direction ones (P00-P03, P30-P33).
bool PatchPrefersSplitInU(const Vector3 net[16]);
/// Emits the two triangles (A, C, B) and (D, B, C) of a cell through `function`.
void EmitPatchQuad(PatchCell& cell, PatchFacetFunction function, void* data);

/// Pointers to the 16 points of a net (row by row) and its parameter range; a pointer may be
/// missing while the net is gathered.
struct PatchGrid {
    Vector3* points[16] = {};
    PatchRange range;

    /// Points the grid at a net stored row by row and copies the range.
    void Set(Vector3 net[16], PatchRange newRange);
    /// Whether all 16 pointers are set.
    bool IsComplete() const;
    /// When complete, sets the four inner points P(1..2, 1..2) by bilinear Coons blending of
    /// the boundary; otherwise changes nothing.
    void FillInterior();
};

/// Sets the 16 pointers to none and the range to zeros.
void ClearPatchGrid(PatchGrid& grid);

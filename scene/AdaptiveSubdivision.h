// scene/AdaptiveSubdivision.h - refines facets while a deformer bends them: what a deformer does
// with a mesh when its plug-in does not deform meshes itself.
//
// A facet is halved along its worst edge while the deformed midpoint of an edge strays from the
// midpoint of the deformed ends by more than the split tolerance; each piece that needs no more
// splitting comes out deformed. Every facet gets a budget of nested splits, so a deformation that
// keeps bending cannot refine without end.
#pragma once

#include "interfaces/FacetRecord.h"

#include <cstdint>
#include <iosfwd>

class TDeformerComponent;
class TIndexedMesh;

/// The depth budget every facet starts with: splitting goes on while the budget is not negative,
/// so a facet is split at most 17 times in a row.
constexpr int32_t kSubdivisionDepthBudget = 16;

/// The split tolerance is this fraction of the deformation tolerance.
constexpr float kSplitToleranceFactor = 0.25f;

/// The edge the split test chose, named by its vertices in record order.
enum class SplitEdge { None, AB, BC, CA };
std::ostream& operator<<(std::ostream& out, SplitEdge edge);

/// A facet on its way through the subdivision.
class TSubdivisionFacet {
public:
    explicit TSubdivisionFacet(const FacetRecord& record) : fRecord(record) {}
    /// A facet whose vertices' deformed positions are already known (in record order).
    TSubdivisionFacet(const FacetRecord& record, const Vector3 (&deformed)[3]);

    const FacetRecord& GetRecord() const { return fRecord; }

    /// The facet with every vertex through the deformer's `DeformPointAndNormal`; texture
    /// coordinates, UV space and the reserved word copied.
    FacetRecord DeformedCopy(TDeformerComponent& deformer) const;

    /// Which edge to split at `splitTolerance` (e): with d the squared distance between the
    /// deformed midpoint of an edge and the midpoint of its deformed ends, and T = e^2, AB when
    /// dAB > T and dAB exceeds both others; else BC when dBC > T and dBC > dCA; else CA when
    /// dCA > T; else none. When an edge is chosen, `first` and `second` receive the halves: the
    /// new vertex (position, normal and texture coordinates averaged, the normal not
    /// renormalised) replaces the edge's second vertex in `first` and its first vertex in
    /// `second`. Each half carries its deformed corners (the facet's own and the deformed
    /// midpoint), so that its split test deforms only its edges' midpoints.
    SplitEdge SplitTest(TDeformerComponent& deformer, float splitTolerance, TSubdivisionFacet& first,
                        TSubdivisionFacet& second) const;

private:
    FacetRecord fRecord;
    /// The deformed positions of the three vertices, when `fHasDeformed`.
    Vector3 fDeformed[3];
    bool fHasDeformed = false;
};

/// Buffers into `builder` the deformed copy of `facet` when `budget` is negative or the split
/// test splits nothing; otherwise subdivides both halves, first then second, with `budget` - 1.
void SubdivideDeformedFacet(TDeformerComponent& deformer, const TSubdivisionFacet& facet,
                            float splitTolerance, int32_t budget, TIndexedMesh& builder);

/// Fills `out` (an empty record; the caller owns the result) with every facet of `in`
/// subdivided at `tolerance` * 0.25 from a budget of 16 and deformed. A tolerance of exactly 0
/// raises -1, a malformed `in` raises -1, memory running out -108; `out` stays empty then.
void DeformFacetsAdaptively(TDeformerComponent& deformer, float tolerance, const MeshRecord& in,
                            MeshRecord& out);

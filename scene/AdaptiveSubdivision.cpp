// scene/AdaptiveSubdivision.cpp - adaptive refinement of facets under a deformer.
#include "scene/AdaptiveSubdivision.h"

#include "foundation/Failure.h"
#include "scene/TDeformerComponent.h"
#include "scene/TFacetIterator.h"
#include "scene/TIndexedMesh.h"

#include <ostream>

namespace {

// Turns a mesh into its deformed version, cutting facets finer where the deformer bends them.
// DeformFacetsAdaptively hands each input facet to SubdivideDeformedFacet, which asks SplitTest
// for two halves and recurses, or buffers a deformed copy in the builder. Records keep undeformed
// vertices all the way down; known deformed corners travel beside them for the split test alone,
// and DeformedCopy applies the deformer to the record at the end.
FacetVertex MidVertex(const FacetVertex& a, const FacetVertex& b) {
    return {AddVector3(a.position, b.position).Scaled(0.5f), AddVector3(a.normal, b.normal).Scaled(0.5f),
            AddVector2(a.uv, b.uv).Scaled(0.5f)};
}

} // namespace

std::ostream& operator<<(std::ostream& out, SplitEdge edge) {
    static const char* const names[] = {"none", "AB", "BC", "CA"};
    return out << names[static_cast<int>(edge)];
}

TSubdivisionFacet::TSubdivisionFacet(const FacetRecord& record, const Vector3 (&deformed)[3])
    : fRecord(record), fDeformed{deformed[0], deformed[1], deformed[2]}, fHasDeformed(true) {}

FacetRecord TSubdivisionFacet::DeformedCopy(TDeformerComponent& deformer) const {
    FacetRecord copy = fRecord;
    // Each field is both input and output of the call, so the deformer must cope with results
    // landing on its arguments.
    for (FacetVertex& vertex : copy.vertex)
        deformer.DeformPointAndNormal(vertex.position, vertex.position, vertex.normal, vertex.normal);
    return copy;
}

SplitEdge TSubdivisionFacet::SplitTest(TDeformerComponent& deformer, float splitTolerance,
                                       TSubdivisionFacet& first, TSubdivisionFacet& second) const {
    // Each end is deformed once (or was, by the facet this one was split from) and serves both
    // of its edges.
    Vector3 ends[3];
    for (int k = 0; k < 3; ++k) {
        if (fHasDeformed)
            ends[k] = fDeformed[k];
        else
            deformer.DeformPoint(fRecord.vertex[k].position, ends[k]);
    }
    Vector3 middles[3];
    float deviation[3];
    for (int k = 0; k < 3; ++k) {
        const int next = k == 2 ? 0 : k + 1;
        deformer.DeformPoint(
            AddVector3(fRecord.vertex[k].position, fRecord.vertex[next].position).Scaled(0.5f), middles[k]);
        const Vector3 straight = AddVector3(ends[k], ends[next]).Scaled(0.5f);
        deviation[k] = SubtractVector3(middles[k], straight).LengthSquared();
    }

    // Ties go to the later edge in the order AB, BC, CA.
    const float t = splitTolerance * splitTolerance;
    const float ab = deviation[0], bc = deviation[1], ca = deviation[2];
    SplitEdge edge = SplitEdge::None;
    // Strict comparisons pass a tie on: with t = 1 and deviations 4, 4, 2, AB fails against BC and
    // BC is split; with 4, 4, 4 it is CA.
    if (ab > t && ab > bc && ab > ca)
        edge = SplitEdge::AB;
    else if (bc > t && bc > ca)
        edge = SplitEdge::BC;
    else if (ca > t)
        edge = SplitEdge::CA;
    if (edge == SplitEdge::None) return edge;

    // Edge k runs from vertex k to its successor, and the enum values are one higher: CA is 3, so
    // from is 2 and to wraps to 0.
    const int from = static_cast<int>(edge) - 1;
    const int to = from == 2 ? 0 : from + 1;
    const FacetVertex middle = MidVertex(fRecord.vertex[from], fRecord.vertex[to]);
    // Both halves start with all three deformed ends, then one corner each is replaced; record and
    // deformed position must change together.
    first = TSubdivisionFacet(fRecord, ends);
    first.fRecord.vertex[to] = middle;
    first.fDeformed[to] = middles[from];
    second = TSubdivisionFacet(fRecord, ends);
    second.fRecord.vertex[from] = middle;
    second.fDeformed[from] = middles[from];
    return edge;
}

void SubdivideDeformedFacet(TDeformerComponent& deformer, const TSubdivisionFacet& facet,
                            float splitTolerance, int32_t budget, TIndexedMesh& builder) {
    TSubdivisionFacet first(facet.GetRecord()), second(facet.GetRecord());
    // The budget is checked first, so a facet at -1 costs no split test. SplitTest fills the
    // halves only when it names an edge.
    if (budget < 0 || facet.SplitTest(deformer, splitTolerance, first, second) == SplitEdge::None) {
        builder.BufferFacet(facet.DeformedCopy(deformer));
        return;
    }
    SubdivideDeformedFacet(deformer, first, splitTolerance, budget - 1, builder);
    SubdivideDeformedFacet(deformer, second, splitTolerance, budget - 1, builder);
}

void DeformFacetsAdaptively(TDeformerComponent& deformer, float tolerance, const MeshRecord& in,
                            MeshRecord& out) {
    // At 0 the split threshold would be 0 too, and the smallest rounding difference would split
    // facets until the budget ran out.
    if (tolerance == 0) {
        Failure(-1);
        return;
    }
    const float splitTolerance = tolerance * kSplitToleranceFactor;
    TIndexedMesh builder;
    TFacetIterator facets(in);
    while (facets.Next())
        SubdivideDeformedFacet(deformer, TSubdivisionFacet(facets.Facet()), splitTolerance,
                               kSubdivisionDepthBudget, builder);
    builder.GetMesh(out);
}

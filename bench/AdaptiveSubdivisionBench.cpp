// bench/AdaptiveSubdivisionBench.cpp: refining and deforming a fixed 800-facet grid under a
// fixed bend at a coarse and a fine tolerance, and under an affine deformer (no splits).
#include "scene/AdaptiveSubdivision.h"
#include "scene/TDeformerComponent.h"
#include "scene/TIndexedMesh.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

/// z grows by k (x^2 + y^2).
class BenchBendDeformer final : public TDeformerComponent {
public:
    explicit BenchBendDeformer(float bend) : fBend(bend) {}
    void DeformPoint(Vector3 p, Vector3& out) override {
        // With a bend of 0.5 the grid's corner (1, 1, 0) moves to z = 0.5 * (1 + 1) = 1, while the
        // centre stays at 0.
        out = {p.x, p.y, p.z + fBend * (p.x * p.x + p.y * p.y)};
    }

private:
    float fBend;
};

/// A flat n x n grid of quads over [-1, 1]^2, two facets each.
MeshRecord BenchGrid(int n) {
    // Maps grid indices to u, v in [0, 1] and to positions in [-1, 1]: for n = 20, i = 10 gives u
    // = 0.5 and x = 0.
    auto vertex = [n](int i, int j) {
        const float u = float(i) / n, v = float(j) / n;
        return FacetVertex{{2 * u - 1, 2 * v - 1, 0}, {0, 0, 1}, {u, v}};
    };
    TIndexedMesh builder;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            FacetRecord a, b;
            // Both facets share the diagonal from (i + 1, j) to (i, j + 1) and run
            // counterclockwise seen from +z, in agreement with the normal (0, 0, 1).
            a.vertex[0] = vertex(i, j), a.vertex[1] = vertex(i + 1, j), a.vertex[2] = vertex(i, j + 1);
            b.vertex[0] = vertex(i + 1, j + 1), b.vertex[1] = vertex(i, j + 1),
            b.vertex[2] = vertex(i + 1, j);
            builder.BufferFacet(a);
            builder.BufferFacet(b);
        }
    MeshRecord mesh;
    builder.GetMesh(mesh);
    return mesh;
}

// Takes over the caller's reference to `deformer` and releases it at the end.
void RunDeformFacets(benchmark::State& state, TDeformerComponent* deformer, float tolerance) {
    // 20 x 20 quads of two facets make the 800.
    MeshRecord grid = BenchGrid(20);
    deformer->SetDeformerBox({{-1, -1, 0}, {1, 1, 0}});
    int32_t facets = 0;
    for (auto _ : state) {
        MeshRecord out;
        DeformFacetsAdaptively(*deformer, tolerance, grid, out);
        facets = out.facetCount;
        benchmark::DoNotOptimize(out.vertices);
        // Each pass fills a new record, so it is freed inside the loop, and its cost is part of
        // the time.
        FreeMeshRecord(out);
    }
    state.counters["facetsOut"] = facets;
    // Counts facets put in, not those produced, so the rates at different tolerances can be
    // compared.
    state.SetItemsProcessed(state.iterations() * grid.facetCount);
    FreeMeshRecord(grid);
    deformer->Release();
}

void BM_DeformFacetsBendCoarse(benchmark::State& state) {
    RunDeformFacets(state, new BenchBendDeformer(0.5f), 0.01f);
}

void BM_DeformFacetsBendFine(benchmark::State& state) {
    RunDeformFacets(state, new BenchBendDeformer(0.5f), 0.001f);
}

void BM_DeformFacetsAffine(benchmark::State& state) {
    Matrix3 scale;
    scale.m[0] = 2;
    // Uses the fine bend's tolerance, so the two differ in the deformer alone.
    RunDeformFacets(state, NewAffineDeformer(scale, {0, 0, 1}), 0.001f);
}

} // namespace

BENCHMARK(BM_DeformFacetsBendCoarse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeformFacetsBendFine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeformFacetsAffine)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

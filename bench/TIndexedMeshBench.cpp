// bench/TIndexedMeshBench.cpp: building mesh records from facets (vertex merging and stream
// writing) and reading them back with the facet iterator, for grids of 2k, 20k and 200k facets.
#include "scene/TFacetIterator.h"
#include "scene/TIndexedMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

/// A wavy n x n grid of quads, two facets each, every inner vertex shared by six facets.
std::vector<FacetRecord> GridFacets(int n) {
    auto vertex = [n](int i, int j) {
        const float u = float(i) / n, v = float(j) / n;
        const float z = 0.1f * std::sin(6 * u) * std::cos(4 * v);
        return FacetVertex{{u, v, z}, {0, 0, 1}, {u, v}};
    };
    std::vector<FacetRecord> facets;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            FacetRecord a, b;
            a.vertex[0] = vertex(i, j), a.vertex[1] = vertex(i + 1, j), a.vertex[2] = vertex(i, j + 1);
            b.vertex[0] = vertex(i + 1, j + 1), b.vertex[1] = vertex(i, j + 1),
            b.vertex[2] = vertex(i + 1, j);
            facets.push_back(a);
            facets.push_back(b);
        }
    return facets;
}

int GridSide(const benchmark::State& state) {
    return static_cast<int>(std::sqrt(state.range(0) / 2.0));
}

void BM_BuildMesh(benchmark::State& state) {
    const std::vector<FacetRecord> facets = GridFacets(GridSide(state));
    for (auto _ : state) {
        TIndexedMesh indexed;
        for (const FacetRecord& facet : facets) indexed.BufferFacet(facet);
        MeshRecord mesh;
        indexed.GetMesh(mesh);
        benchmark::DoNotOptimize(mesh.stream);
        FreeMeshRecord(mesh);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(facets.size()));
}

void BM_IterateFacets(benchmark::State& state) {
    const std::vector<FacetRecord> facets = GridFacets(GridSide(state));
    TIndexedMesh indexed;
    for (const FacetRecord& facet : facets) indexed.BufferFacet(facet);
    MeshRecord mesh;
    indexed.GetMesh(mesh);
    for (auto _ : state) {
        TFacetIterator it(mesh);
        float sum = 0;
        while (it.Next()) sum += it.Facet().vertex[0].position.z;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * mesh.facetCount);
    FreeMeshRecord(mesh);
}

BENCHMARK(BM_BuildMesh)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IterateFacets)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// bench/PatchSubdivisionBench.cpp: adaptive subdivision of a curved bicubic patch into an
// indexed mesh, at tolerances giving about 30, 130 and 2000 facets.
#include "scene/PatchSubdivision.h"
#include "scene/TIndexedMesh.h"

#include <benchmark/benchmark.h>

namespace {

/// A bowl whose four boundary curves all bend.
PatchCell BowlCell() {
    Vector3 net[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const float dr = r - 1.5f, dc = c - 1.5f;
            net[PatchIndex(r, c)] = {float(c), float(r), 0.4f * (dr * dr + dc * dc)};
        }
    PatchCell cell;
    cell.Set(net, {0, 1, 0, 1}, 0);
    return cell;
}

void BM_SubdivideIntoMesh(benchmark::State& state) {
    const float tolerance = 1.0f / static_cast<float>(state.range(0));
    int64_t facets = 0;
    for (auto _ : state) {
        PatchCell cell = BowlCell();
        TIndexedMesh indexed;
        SubdividePatch(
            cell,
            [](const FacetRecord& facet, void* data) {
                static_cast<TIndexedMesh*>(data)->BufferFacet(facet);
            },
            &indexed, tolerance, 16);
        MeshRecord mesh;
        indexed.GetMesh(mesh);
        facets += mesh.facetCount;
        FreeMeshRecord(mesh);
    }
    state.SetItemsProcessed(facets);
}

BENCHMARK(BM_SubdivideIntoMesh)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// bench/FacetSmoothingBench.cpp: smoothing facet arrays in place: a wavy connected grid of 2k,
// 20k and 200k facets (every third facet wound the wrong way) with coordinates in 0..1 and with
// whole-number coordinates (whose hashes crowd into few buckets), and the same counts of
// separate facets (one orientation region each).
#include "scene/FacetSmoothing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

FacetRecord Facet(Vector3 p0, Vector3 p1, Vector3 p2) {
    FacetRecord facet;
    const Vector3 points[3] = {p0, p1, p2};
    for (int k = 0; k < 3; ++k) facet.vertex[k] = {points[k], {0, 0, 1}, {points[k].x, points[k].y}};
    return facet;
}

/// An n x n grid of quads, two facets each, every third facet reversed; the corners lie in the
/// unit square, or on whole numbers 0..n.
enum class Lattice { No, Yes };
std::vector<FacetRecord> WavyGrid(int n, Lattice lattice = Lattice::No) {
    auto point = [n, lattice](int i, int j) {
        const float u = float(i) / n, v = float(j) / n;
        const float z = 0.1f * std::sin(6 * u) * std::cos(4 * v);
        return lattice == Lattice::Yes ? Vector3{float(i), float(j), std::round(z * n)} : Vector3{u, v, z};
    };
    std::vector<FacetRecord> facets;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            facets.push_back(Facet(point(i, j), point(i + 1, j), point(i + 1, j + 1)));
            facets.push_back(Facet(point(i, j), point(i + 1, j + 1), point(i, j + 1)));
        }
    for (size_t i = 0; i < facets.size(); i += 3) std::swap(facets[i].vertex[1], facets[i].vertex[2]);
    return facets;
}

/// Facets that share no corner.
std::vector<FacetRecord> SeparateFacets(int count) {
    std::vector<FacetRecord> facets;
    for (int i = 0; i < count; ++i) {
        const float x = float(i % 500) * 0.02f, y = float(i / 500) * 0.02f;
        facets.push_back(Facet({x, y, 0}, {x + 0.01f, y, 0}, {x, y + 0.01f, 0.005f}));
    }
    return facets;
}

void Smooth(benchmark::State& state, const std::vector<FacetRecord>& facets) {
    TDynamicArray array(sizeof(FacetRecord));
    for (auto _ : state) {
        state.PauseTiming();
        array.Reserve(static_cast<int32_t>(facets.size()), TDynamicArray::SetCount::Yes);
        std::memcpy(array.Data(), facets.data(), facets.size() * sizeof(FacetRecord));
        state.ResumeTiming();
        benchmark::DoNotOptimize(SmoothFacets(array, 30));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(facets.size()));
}

void BM_SmoothGrid(benchmark::State& state) {
    Smooth(state, WavyGrid(static_cast<int>(std::sqrt(state.range(0) / 2.0))));
}

void BM_SmoothLatticeGrid(benchmark::State& state) {
    Smooth(state, WavyGrid(static_cast<int>(std::sqrt(state.range(0) / 2.0)), Lattice::Yes));
}

void BM_SmoothSeparateFacets(benchmark::State& state) {
    Smooth(state, SeparateFacets(static_cast<int>(state.range(0))));
}

} // namespace

BENCHMARK(BM_SmoothGrid)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothLatticeGrid)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothSeparateFacets)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

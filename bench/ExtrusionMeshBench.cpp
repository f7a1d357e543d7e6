// bench/ExtrusionMeshBench.cpp: the geometry build of an extrusion object of 8 sections, each
// outline a closed path of 64 cubic segments (slightly different radii and twists, so that the
// outlines are matched and the rows twisted), on a bent path: once with the envelope on, once with
// the sweep on (builds per second; each iteration drops the cache and builds it again).
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawStyle.h"
#include "shapes2d/TShapeDrawing.h"

#include "bench/ExtrusionOutlines.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int kSections = 8;
constexpr int kSegments = 64;


/// `kSections` manual sections on a path that climbs along +Y and bends along +Z.
TExtrusionObject* BentObject() {
    auto* object = new TExtrusionObject;
    for (int k = 0; k < kSections; ++k) {
        auto* vertex = new TPathVertex(object);
        const float y = static_cast<float>(k);
        const float z = 0.1f * y * y;
        vertex->SetPoint(kPathPointInHandle, {0, y - 0.3f, z - 0.06f * y});
        vertex->SetPoint(kPathPointCentre, {0, y, z});
        vertex->SetPoint(kPathPointOutHandle, {0, y + 0.3f, z + 0.06f * y});
        vertex->SetAllEnvelopes({1, 0});
        auto* section = new TExtrusionSection(object);
        section->ReplaceDrawing(
            bench_extrusion::CubicOutline(1 + 0.05f * y, kSegments, bench_extrusion::Grouped::No));
        section->fTwist = 5 * y;
        vertex->SetSection(section);
        object->GetPath()->AppendVertex(vertex);
    }
    object->GetSection(1)->fFilled = 1;
    object->GetSection(kSections)->fFilled = 1;
    object->RefreshPath();
    return object;
}

void BuildRepeatedly(benchmark::State& state, TExtrusionObject& object) {
    for (auto _ : state) {
        object.DropFacets();
        object.EnsureMesh();
        benchmark::DoNotOptimize(object.GetCacheCount());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BuildMeshEnvelope(benchmark::State& state) {
    TExtrusionObject* object = BentObject();
    object->SetEnvelopeOn(true);
    BuildRepeatedly(state, *object);
    object->Release();
}
BENCHMARK(BM_BuildMeshEnvelope)->Unit(benchmark::kMicrosecond);

void BM_BuildMeshSweep(benchmark::State& state) {
    TExtrusionObject* object = BentObject();
    object->SetSweep(true, true);
    BuildRepeatedly(state, *object);
    object->Release();
}
BENCHMARK(BM_BuildMeshSweep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

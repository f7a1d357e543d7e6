// bench/TExtrusionObjectBench.cpp: an extrusion object of 50 sections, each outline a closed path
// of 200 cubic segments, written as its token body and read back (bytes per second of body
// text); the mesh record of a built object asked for by 8 threads at once (calls per second; one
// thread alone for comparison), the way render workers ask for an object's geometry; the refresh
// of the path of such an object whose sections are manual only at every fifth vertex (refreshes
// per second: the 40 automatic outlines blended from their manual neighbours); and a vertex
// inserted into the path of such an object (inserts per second).
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPointRecord.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "interfaces/FacetRecord.h"
#include "scene/SceneFileVersion.h"
#include "scene/TIndexedMesh.h"
#include "shapes2d/TShapeDrawing.h"

#include "bench/ExtrusionOutlines.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr int kSections = 50;
constexpr int kSegments = 200;


/// An object of `kSections` vertices along +Y, each with its outline; with `manualEvery` n, only
/// every n-th section (the first included) is manual, the others automatic.
TExtrusionObject* LargeObject(int manualEvery = 1) {
    auto* object = new TExtrusionObject;
    for (int k = 0; k < kSections; ++k) {
        auto* vertex = new TPathVertex(object);
        const float y = static_cast<float>(k);
        vertex->SetPoint(kPathPointInHandle, {0, y - 0.3f, 0});
        vertex->SetPoint(kPathPointCentre, {0, y, 0});
        vertex->SetPoint(kPathPointOutHandle, {0, y + 0.3f, 0});
        vertex->SetAllEnvelopes({1, 0});
        auto* section = new TExtrusionSection(object);
        section->ReplaceDrawing(
            bench_extrusion::CubicOutline(1 + 0.01f * y, kSegments, bench_extrusion::Grouped::Yes));
        section->fTwist = y;
        vertex->SetSection(section);
        object->GetPath()->AppendVertex(vertex);
        if (k % manualEvery != 0) section->SetAutomatic(true);
    }
    return object;
}

std::string WriteBody(TExtrusionObject& object) {
    ResetTokenFormat(true);
    TMemoryStream stream(TMemoryStream::Growing::Yes, 1 << 20);
    object.WriteBlock(stream, 'ex  ');
    return std::string(reinterpret_cast<const char*>(stream.GetStart()), static_cast<size_t>(stream.Offset()));
}

void BM_WriteExtrusionBody(benchmark::State& state) {
    SetSceneFileVersion(5);
    TExtrusionObject* object = LargeObject();
    int64_t bytes = 0;
    for (auto _ : state) {
        std::string text = WriteBody(*object);
        bytes += static_cast<int64_t>(text.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(bytes);
    object->Release();
}
BENCHMARK(BM_WriteExtrusionBody)->Unit(benchmark::kMillisecond);

void BM_ReadExtrusionBody(benchmark::State& state) {
    SetSceneFileVersion(5);
    TExtrusionObject* source = LargeObject();
    std::string text = WriteBody(*source);
    source->Release();
    int64_t bytes = 0;
    for (auto _ : state) {
        ResetTokenFormat(true);
        TMemoryStream stream(text.data(), static_cast<int32_t>(text.size()), kStreamReadable);
        auto* object = new TExtrusionObject;
        object->ReadKeyAndBlock(stream);
        benchmark::DoNotOptimize(object);
        object->Release();
        bytes += static_cast<int64_t>(text.size());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadExtrusionBody)->Unit(benchmark::kMillisecond);

void BM_RefreshPath(benchmark::State& state) {
    TExtrusionObject* object = LargeObject();
    for (int k = 1; k <= kSections; ++k)
        if ((k - 1) % 5 != 0) object->GetSection(k)->SetAutomatic(true);
    for (auto _ : state) {
        object->RefreshPath();
        benchmark::DoNotOptimize(object->GetSection(2)->GetDrawing());
    }
    state.SetItemsProcessed(state.iterations());
    object->Release();
}
BENCHMARK(BM_RefreshPath)->Unit(benchmark::kMillisecond);

// A skin entry: a strip of 64 facets.
class TStripEntry final : public TPrimitive {
public:
    explicit TStripEntry(float offset) : fOffset(offset) {}
    OSType GetTokenKey() override { return 'strp'; }
    void TessellateAtTolerance(float, MeshRecord& mesh) override {
        TIndexedMesh builder;
        for (int i = 0; i < 64; ++i) {
            const float x = fOffset + static_cast<float>(i);
            FacetRecord facet;
            const Vector3 points[3] = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
            for (int k = 0; k < 3; ++k) facet.vertex[k] = {points[k], {0, 0, 1}, {points[k].x, points[k].y}};
            builder.BufferFacet(facet);
        }
        builder.GetMesh(mesh);
    }
    void GetBoundingBox(BBox3& box) override { box = {{fOffset, 0, 0}, {fOffset + 64, 1, 0}}; }
    TMaster* Clone(int16_t) override { return new TStripEntry(fOffset); }

private:
    float fOffset;
};

// An extrusion whose build makes one strip per segment between its sections.
class TBuiltExtrusion final : public TExtrusionObject {
public:
    bool BuildMesh() override {
        ClearCache();
        for (int k = 1; k < kSections; ++k) AppendCacheEntry(new TStripEntry(static_cast<float>(k)));
        return TMeshCachingPrimitive::BuildMesh();
    }
};

TBuiltExtrusion* gBuilt = nullptr;

void BM_MeshRecordFromThreads(benchmark::State& state) {
    if (state.thread_index() == 0) {
        gBuilt = new TBuiltExtrusion;
        gBuilt->EnsureMesh();
    }
    for (auto _ : state) {
        MeshRecord mesh;
        gBuilt->TessellateLevel(1, mesh);
        benchmark::DoNotOptimize(mesh.facetCount);
        FreeMeshRecord(mesh);
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        gBuilt->Release();
        gBuilt = nullptr;
    }
}
BENCHMARK(BM_MeshRecordFromThreads)->Threads(1)->Threads(8)->UseRealTime();

void BM_InsertVertex(benchmark::State& state) {
    TExtrusionObject* object = LargeObject(kSections / 10);
    // Into the middle segment; taken out again between the timed inserts.
    constexpr int kItem = 3 * (kSections / 2) - 2;
    for (auto _ : state) {
        object->InsertVertex(kItem, 0.5f, false);
        state.PauseTiming();
        TPathPointRecord in, out;
        object->DeleteVertex(kItem, true, in, out);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    object->Release();
}
BENCHMARK(BM_InsertVertex)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

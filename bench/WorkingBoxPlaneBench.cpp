// bench/WorkingBoxPlaneBench.cpp: drawing a working-box plane's grid of 200 lines (100 each way,
// border off) through an orthographic camera into a line drawer that only counts its calls, so
// that the figure is the plane's own work: grid positions, placement, projection and clipping.
#include "interfaces/LineDrawerInterface.h"
#include "scene_view/WorkingBoxPlane.h"
#include "scene_view/tests/PlaneTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

/// Counts the lines drawn.
class CountingDrawer final : public ILineDrawer {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetPenWidth(float) override { return S_OK; }
    HRESULT SetColor(int32_t, float, float, float, float) override { return S_OK; }
    HRESULT SetTransform(const Vector2*, const Vector2*) override { return S_OK; }
    HRESULT MoveTo(const Vector3*) override { return S_OK; }
    HRESULT LineTo(const Vector3*) override {
        ++lines;
        return S_OK;
    }
    HRESULT DrawMarker(uint32_t) override { return S_OK; }

    int64_t lines = 0;
};

void BM_WorkingBoxPlaneDrawGrid(benchmark::State& state) {
    plane_test::OrthoView view(1000);
    WorkingBoxPlane plane;
    view.Attach(plane.GetProjector());
    // A tilted, moved frame, so that every point goes through the whole placement.
    TTransform placement;
    placement.SetMatrix({0.8f, 0, 0.6f, 0, 1, 0, -0.6f, 0, 0.8f});
    placement.SetPosition({12, -7, 3});
    plane.SetPlacement(placement);
    plane.SetExtent({{0, 0}, {101, 101}}); // lines at 1 .. 100 on each axis
    plane.SetSnapSpacing({1, 1});
    plane.SetShowBorder(false);
    CountingDrawer drawer;
    for (auto _ : state) {
        plane.Draw(drawer);
        benchmark::DoNotOptimize(drawer.lines);
    }
    if (drawer.lines != 200 * state.iterations()) state.SkipWithError("not 200 lines a grid");
    state.SetItemsProcessed(drawer.lines);
}
BENCHMARK(BM_WorkingBoxPlaneDrawGrid);

} // namespace

BENCHMARK_MAIN();

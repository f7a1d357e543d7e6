// bench/TShapeOutlineProjectorBench.cpp: outline projection of a 64-segment polygon over a sphere
// (radius 90 in a 512 x 512 view, an orthographic camera looking down on it), the outline an
// ellipse in UV space. Cases: on the half that faces the camera, and across the u seam and the
// silhouette (where the segments that leave the surface are refined to one pixel). Each is
// measured collected into a polygon of device points (the redraw area) and drawn with depth
// into an overlay drawer. Counters: points emitted and surface points located per outline.
#include "foundation/Failure.h"
#include "framework/KPolygon.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "paint_view/tests/PaintViewTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kSegments = 64;

enum class Output { Polygon, Overlay };

struct Ellipse {
    Vector2 centre, radius;
};

std::vector<Vector2> Outline(Ellipse e) {
    std::vector<Vector2> points;
    for (int i = 0; i <= kSegments; ++i) {
        const double a = 2 * std::numbers::pi * i / kSegments;
        points.push_back(
            {e.centre.x + e.radius.x * float(std::cos(a)), e.centre.y + e.radius.y * float(std::sin(a))});
    }
    return points;
}

void BM_ProjectOutline(benchmark::State& state, Ellipse ellipse, Output output) {
    TFailureFrame frame;
    paint_view_test::TestView view(512);
    auto* sphere = view.Add(new paint_view_test::SphereObject(90));
    TShapeOutlineProjector projector(view.View(), view.View().GetDrawingPort());
    projector.SetTarget(sphere, 0, false);
    paint_view_test::PointSink sink;
    if (output == Output::Overlay) projector.SetOverlaySink(&sink);
    const std::vector<Vector2> outline = Outline(ellipse);
    int64_t emitted = 0;
    const int locatedBefore = sphere->located;
    for (auto _ : state) {
        sink.strokes.clear();
        if (output == Output::Polygon) projector.StartPolygon();
        projector.MoveToUV(outline.front());
        for (size_t i = 1; i < outline.size(); ++i) projector.LineToUV(outline[i]);
        if (output == Output::Polygon) {
            projector.StopPolygon();
            emitted += projector.GetPolygon()->CountPoints();
        } else {
            emitted += int64_t(sink.strokes.size());
        }
        benchmark::DoNotOptimize(projector.GetPolygon());
    }
    const double n = double(state.iterations());
    state.counters["points"] = double(emitted) / n;
    state.counters["located"] = double(sphere->located - locatedBefore) / n;
    frame.Remove();
}

const Ellipse kFacing{{0.3f, 0.75f}, {0.15f, 0.12f}};
const Ellipse kSeamAndSilhouette{{0.95f, 0.6f}, {0.2f, 0.15f}};

BENCHMARK_CAPTURE(BM_ProjectOutline, Facing_Polygon, kFacing, Output::Polygon)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProjectOutline, Facing_Overlay, kFacing, Output::Overlay)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProjectOutline, SeamAndSilhouette_Polygon, kSeamAndSilhouette, Output::Polygon)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProjectOutline, SeamAndSilhouette_Overlay, kSeamAndSilhouette, Output::Overlay)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

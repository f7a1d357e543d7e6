// bench/KeyholeOutlinesBench.cpp: keyhole outlines of a compound group (shapes2d/KeyholeOutlines.cpp):
// one outline of 200 straight segments (a circle of radius 1000) holding 20 holes of 16
// segments (circles of radius 30 on a 5 x 4 grid), all pairs of points tried for each bridge.
#include "draw2d/TDrawFillMode.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShape2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

/// A closed polygon of `sides` straight segments round (cx, cy), counter-clockwise.
TPathShape* NewPolygon(float cx, float cy, float radius, int sides) {
    auto* path = new TPathShape;
    path->BeginAt({cx + radius, cy});
    for (int i = 1; i < sides; ++i) {
        const double angle = 2 * M_PI * i / sides;
        path->LineTo({cx + radius * float(std::cos(angle)), cy + radius * float(std::sin(angle))});
    }
    path->LineTo({cx + radius, cy});
    path->CloseIfEndsMeet();
    return path;
}

std::unique_ptr<TShapeGroup> MakeCompoundGroup() {
    auto group = std::make_unique<TShapeGroup>();
    TDrawFillMode mode;
    mode.type = kDrawCompoundPath;
    group->SetFillMode(mode);
    group->AddChild(NewPolygon(0, 0, 1000, 200));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 5; ++column)
            group->AddChild(NewPolygon(-400 + 200 * column, -300 + 200 * row, 30, 16));
    return group;
}

void BM_BuildKeyholes(benchmark::State& state) {
    std::unique_ptr<TShapeGroup> group = MakeCompoundGroup();
    for (auto _ : state) {
        TPointerList output;
        group->BuildKeyholes(&output, false);
        benchmark::DoNotOptimize(output.Count());
        for (int32_t i = 1; i <= output.Count(); ++i) delete static_cast<TShape2D*>(output.At(i));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_BuildKeyholes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

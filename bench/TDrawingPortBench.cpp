// bench/TDrawingPortBench.cpp: the drawing port in draw2d/TDrawingPort.cpp on a 1024 x 768
// offscreen port of the Win32 platform layer (double buffering off): simple filled polygons drawn
// straight on the port, compound groups of 100 paths composed in the masks, and hit tests of a
// filled and stroked polygon through the masks. 256 seeded polygons of 5 points, 20 to 120 pixels
// across.
#include "draw2d/TDrawingPort.h"

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/PaletteManager.h"
#include "platform/winapi/VirtualScreen.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int16_t kWidth = 1024, kHeight = 768;
constexpr int kShapes = 256;
constexpr int kCompoundPaths = 100;

using Shape = std::array<Vector2, 5>;

// The fixed seed gives every call the same shapes, so the benchmarks draw identical polygons.
// Centres stay 60 pixels inside each edge, which is also the largest radius, so no point falls
// outside the page.
std::vector<Shape> MakeShapes() {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> centreX(60, kWidth - 60), centreY(60, kHeight - 60), radius(10, 60);
    std::vector<Shape> shapes(kShapes);
    for (Shape& shape : shapes) {
        const float x = centreX(random), y = centreY(random);
        // A star-free pentagon: five points around the centre at growing angles.
        for (int i = 0; i < 5; ++i) {
            // The step is about a fifth of a full turn: the last point is at 5.03 of 6.28 radians.
            // Each point draws its own radius, so the pentagons are irregular.
            const float angle = float(i) * 1.2566f;
            const float r = radius(random);
            shape[size_t(i)] = {x + r * std::cos(angle), y + r * std::sin(angle)};
        }
    }
    return shapes;
}

// The outline is closed by an explicit line back to the first point before the path ends.
void DrawShape(TDrawingSink& sink, const Shape& shape, const TDrawStyle& style) {
    sink.BeginPath(shape[0], style);
    for (size_t i = 1; i < shape.size(); ++i) sink.LineTo(shape[i]);
    sink.LineTo(shape[0]);
    sink.EndPath();
}

/// The platform's ports on a 1024 x 768 pixel map of 32 bits, and a port drawing on it.
class Scene {
public:
    Scene() {
        winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
        InitPaletteManager();
        InitGraphicsResources();
        map.reset(NewPixMap());
        target.reset(NewPort());
        map->Allocate(32, kWidth, kHeight, false);
        target->AttachPixMap(map.get(), 0, 0);
        // The rectangle is given as top, left, bottom, right, hence the height before the width.
        // DirectFilledPaths later takes a pixel that is no longer white as proof of drawing.
        target->FillRectRGB({0, 0, kHeight, kWidth}, 0xFFFF, 0xFFFF, 0xFFFF);
        port = std::make_unique<TDrawingPort>(float(kHeight), target.get());
        port->SetDoubleBuffered(false);
        port->SetPageBounds({0, 0}, {float(kWidth), float(kHeight)});
        fill.hasFill = 1;
        fill.fillColor.SetRGB(0.2f, 0.4f, 0.8f);
        // Copied once the fill is set up, so this style both fills and strokes.
        stroked = fill;
        stroked.hasStroke = 1;
        stroked.width = 2;
    }
    ~Scene() {
        // The port holds a bare pointer to the target, and the target one to the map, so they go
        // in that order. Left to the members' own destructors, they would outlive the resources
        // freed below.
        port.reset();
        target.reset();
        map.reset();
        FreeGraphicsResources();
        FreePaletteManager();
    }

    // Declared first, so it exists before the constructor's body runs and is destroyed after the
    // other members.
    KWinPlatform platform;
    std::unique_ptr<KPixMap> map;
    std::unique_ptr<KPort> target;
    std::unique_ptr<TDrawingPort> port;
    std::vector<Shape> shapes = MakeShapes();
    TDrawStyle fill, stroked;
};

void DirectFilledPaths(benchmark::State& state) {
    Scene scene;
    size_t next = 0;
    for (auto _ : state) {
        DrawShape(*scene.port, scene.shapes[next], scene.fill);
        next = (next + 1) % scene.shapes.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetLabel("paths");
    RGBColor16 centre;
    // Point 0 lies at angle 0, directly right of the centre and at least 10 pixels away, so 5
    // pixels to its left is inside the polygon. Shapes count y upwards and pixels downwards: a
    // point at (200, 100) is read at pixel (195, 668).
    scene.target->GetPixel(centre, int16_t(scene.shapes[0][0].x - 5), int16_t(kHeight - scene.shapes[0][0].y));
    state.counters["drawn"] = centre == kWhiteRGB ? 0 : 1;
}
BENCHMARK(DirectFilledPaths);

void CompoundGroupOf100Paths(benchmark::State& state) {
    Scene scene;
    TDrawFillMode compound;
    compound.type = kDrawCompoundPath;
    size_t next = 0;
    for (auto _ : state) {
        scene.port->BeginGroup(compound);
        for (int i = 0; i < kCompoundPaths; ++i) {
            DrawShape(*scene.port, scene.shapes[next], scene.fill);
            // The index runs on across groups: the third group takes shapes 200 to 255, then 0 to
            // 43.
            next = (next + 1) % scene.shapes.size();
        }
        scene.port->EndGroup();
    }
    // Counts paths, not groups, so the rate compares with DirectFilledPaths.
    state.SetItemsProcessed(int64_t(state.iterations()) * kCompoundPaths);
    state.SetLabel("paths");
}
BENCHMARK(CompoundGroupOf100Paths)->Unit(benchmark::kMillisecond);

void HitTests(benchmark::State& state) {
    Scene scene;
    size_t next = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const Shape& shape = scene.shapes[next];
        // The test position is set before the shape is drawn, and EndHitTest gives the answer
        // afterwards. It is the shape's first corner, with y flipped to pixel rows.
        scene.port->BeginHitTest(int16_t(shape[0].x), int16_t(kHeight - shape[0].y));
        DrawShape(*scene.port, shape, scene.stroked);
        found += scene.port->EndHitTest() ? 1 : 0;
        next = (next + 1) % scene.shapes.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    // The share of tests that hit, from 0 to 1.
    state.counters["found"] = double(found) / double(state.iterations());
    state.SetLabel("hit tests");
}
BENCHMARK(HitTests);

} // namespace

BENCHMARK_MAIN();

// bench/TPaintShapeListBench.cpp: shaded points per second through a painted-shape list of 1, 8
// and 64 shapes of one kind (rectangles, polygons of 16 vertices, regions with an 8-bit mask),
// over a red base shader, mapped onto the object by a sphere projection; on one thread and on
// every processor at once, all threads on the one list (as render workers shade an object).
#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "image_store/TMapImage.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileStore.h"
#include "interfaces/ShadingRecord.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "scene/TBoundedNode.h"
#include "shading/TValueShader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

namespace {

constexpr size_t kPoints = 4096;
constexpr int32_t kMaskSize = 64;

enum ShapeKind { kRectangles, kPolygons, kRegions };

/// 'clut' 8 as a grey ramp (the paint masks' colour table).
int32_t GreyRamp(int16_t id, RGBColor* colors, int32_t capacity) {
    const int32_t count = 1 << id;
    if (id != 8 || count > capacity) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto level = static_cast<uint16_t>(i * 0xFFFF / (count - 1));
        colors[i] = {level, level, level};
    }
    return count;
}

TShaderNode* Colour(float r, float g, float b) {
    auto* node = new TPlainColorShader;
    TColor colour;
    colour.SetRGB(r, g, b);
    node->SetColor(colour);
    return node;
}

/// Shape `i` of `count`: a piece of the sphere's UV range (0..2 each way) in a grid of cells,
/// three quarters opaque, alternating between two colours.
TPaintShapeBase* NewShape(ShapeKind kind, int32_t i, int32_t count, TShaderNode* shader, TTileStore& store) {
    const int32_t side = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float cell = 2.0f / static_cast<float>(side);
    const float left = static_cast<float>(i % side) * cell, top = static_cast<float>(i / side) * cell;
    const float size = cell * 1.5f; // neighbours overlap
    TPaintShapeBase* shape;
    switch (kind) {
    case kRectangles:
        shape = new TRectPaintShape;
        shape->SetBounds(top, left, top + size, left + size, false);
        break;
    case kPolygons: {
        auto* polygon = new TPolygonPaintShape;
        polygon->SetBounds(0, 0, 0, 0, false);
        const float cu = left + size / 2, cv = top + size / 2;
        for (int32_t k = 0; k <= 16; ++k) { // a star of 16 vertices, closed
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(k % 16) / 16;
            const float r = (k % 2 ? 0.5f : 0.25f) * size;
            polygon->AddVertex(cu + r * std::cos(a), cv + r * std::sin(a));
        }
        polygon->ComputeScale();
        shape = polygon;
        break;
    }
    default: {
        auto* region = new TRegionPaintShape;
        auto* mask = new TMapImage;
        mask->AllocateWithTiles(&store, kMaskSize, kMaskSize, kMaskSize, kMaskSize, {65535, 65535, 65535}, 8);
        TPixelAccessor to(*mask);
        for (int32_t y = 0; y < kMaskSize; ++y)
            for (int32_t x = 0; x < kMaskSize; ++x) {
                const auto value = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
                to.MoveTo(x, y);
                to.SetPixel(&value);
            }
        region->SetMask(mask);
        region->SetCoversAll(false);
        region->SetBounds(top, left, top + size, left + size, false);
        shape = region;
        break;
    }
    }
    shape->SetShader(shader);
    shape->SetOpacity(0.75f);
    return shape;
}

/// The list of each kind and size over a red base, and points on the unit sphere; made once.
struct Setting {
    Setting() {
        InitThreading(OSThreadsAllowed::Yes);
        SetSystemColorTableReader(GreyRamp);
        for (size_t i = 0; i < kPoints; ++i) {
            const float z = -0.999f + 1.998f * static_cast<float>(i) / kPoints;
            const float r = std::sqrt(1 - z * z), a = 0.61803f * 2 * std::numbers::pi_v<float> * static_cast<float>(i);
            points.push_back({r * std::cos(a), r * std::sin(a), z});
        }
    }
    TPaintShapeList& List(ShapeKind kind, int32_t count) {
        std::lock_guard<std::mutex> hold(lock);
        TPaintShapeList*& list = lists[{kind, count}];
        if (list) return *list;
        TFailureFrame frame; // a failure ends the run instead of passing silently
        list = new TPaintShapeList;
        list->SetMappingKind(kSphereMapping);
        list->SetMappingDirection(kAxisZ);
        list->SetObjectBounds(BBox3{{-1, -1, -1}, {1, 1, 1}});
        TShaderNode* red = Colour(1, 0, 0);
        TShaderNode* colours[2] = {Colour(0, 0, 1), Colour(0, 1, 0)};
        list->SetBaseShader(red);
        for (int32_t i = 0; i < count; ++i) list->AddShape(NewShape(kind, i, count, colours[i % 2], store));
        for (TShaderNode* node : {red, colours[0], colours[1]}) node->Release();
        frame.Remove();
        return *list;
    }

    std::mutex lock;
    TTileStore store{nullptr, TString255(), 128, 32767, kMaskSize * kMaskSize}; // a page per mask
    std::map<std::pair<int, int32_t>, TPaintShapeList*> lists;
    std::vector<Vector3> points;
};

Setting& GetSetting() {
    static Setting setting;
    return setting;
}

void ShadedPoints(benchmark::State& state) {
    Setting& setting = GetSetting();
    const TPaintShapeList& list = setting.List(static_cast<ShapeKind>(state.range(0)), static_cast<int32_t>(state.range(1)));
    TFailureFrame frame;
    TShadingSummary summary;
    SurfacePoint point;
    ShadingRecord record;
    UVSpaceRecord space;
    size_t i = static_cast<size_t>(state.thread_index()) * 997;
    for (auto _ : state) {
        const Vector3& p = setting.points[i++ % kPoints];
        point.position = p;
        point.normal = p;
        point.u = point.v = 0;
        record = ShadingRecord{};
        ShadeRequest request{&point, &record, &space, kAllChannels};
        list.Shade(request, nullptr, summary);
        benchmark::DoNotOptimize(record);
    }
    frame.Remove();
    state.SetItemsProcessed(state.iterations());
}

void Arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"kind", "shapes"});
    for (int kind : {kRectangles, kPolygons, kRegions})
        for (int count : {1, 8, 64}) b->Args({kind, count});
}

BENCHMARK(ShadedPoints)->Apply(Arguments)->Threads(1)->UseRealTime();
BENCHMARK(ShadedPoints)
    ->Apply(Arguments)
    ->Threads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

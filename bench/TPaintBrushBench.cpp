// bench/TPaintBrushBench.cpp: soft stamps of a size-32 brush into a 512 x 512 8-bit paint mask
// (tiles of 64 x 64, all resident), painting and erasing, at 256 fixed points spread over the
// mask so that stamps cross tile edges as a stroke's do.
#include "foundation/Failure.h"
#include "image_store/TMapImage.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTileStore.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "paint/shapes/TPaintBrush.h"
#include "paint/shapes/TPaintShape.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kMaskSize = 512;
constexpr size_t kPoints = 256;

/// A soft brush as the paint view's, without a view.
class TSoftBrush final : public TPaintBrush {
public:
    TSoftBrush() : TPaintBrush('brgs') {}
    TPaintBrush* Clone() const override { return nullptr; }
    void Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) override {
        StampSoftly(image, shape, project, useOpacity);
    }
    void Refit() override {}
    void DrawPreview(const Rect16&, KPort&) override {}
};

/// The system colour tables, which the resource layer reads in the program: grey ramps.
int32_t GreyRamps(int16_t id, RGBColor* colors, int32_t capacity) {
    const int32_t count = id == 8 ? 256 : 0;
    if (count == 0 || count > capacity) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto level = static_cast<uint16_t>(i * 257);
        colors[i] = {level, level, level};
    }
    return count;
}

/// The mask over the map box (0, 0, 512, 512), one pixel per UV unit, and the stamp centres.
struct Setting {
    Setting() {
        SetSystemColorTableReader(GreyRamps);
        TFailureFrame frame; // a failure ends the run instead of passing silently
        auto* mask = new TMapImage;
        mask->AllocateWithTiles(&store, kMaskSize, kMaskSize, 64, 64, {65535, 65535, 65535}, 8);
        SetInvertedGreyRamp(*mask);
        region->SetMask(mask);
        region->SetCoversAll(false);
        region->SetBounds(0, 0, kMaskSize, kMaskSize, false);
        uint32_t seed = 12345;
        for (size_t i = 0; i < kPoints; ++i) {
            seed = seed * 1103515245u + 12345u;
            const float u = float(seed >> 8 & 0x1FF);
            seed = seed * 1103515245u + 12345u;
            const float v = float(seed >> 8 & 0x1FF);
            points.push_back({u, v});
        }
        frame.Remove();
    }
    TTileStore store{nullptr, TString255(), 80, 32767, 64 * 64};
    TRegionPaintShape* region = new TRegionPaintShape;
    std::vector<Vector2> points;
};

Setting& GetSetting() {
    static Setting setting;
    return setting;
}

void SoftStamps(benchmark::State& state) {
    Setting& setting = GetSetting();
    TFailureFrame frame;
    TSoftBrush brush;
    brush.SetBrushSize(32);
    brush.SetSize(16);
    brush.SetHardness(0.5f);
    brush.SetMode(state.range(0) ? TPaintBrush::kErase : TPaintBrush::kPaint);
    UVSpaceRecord space;
    space.maximum = {kMaskSize, kMaskSize};
    brush.SetStampSpace(space);
    TTiledImage& mask = *setting.region->GetMask();
    size_t i = 0;
    for (auto _ : state) {
        brush.SetPosition({}, setting.points[i]);
        brush.Stamp(mask, setting.region, false, true);
        i = (i + 1) % kPoints;
    }
    state.SetItemsProcessed(state.iterations());
    frame.Remove();
}
BENCHMARK(SoftStamps)->ArgName("erase")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();

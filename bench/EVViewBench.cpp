// bench/EVViewBench.cpp: a drag step of the interactive 3D view (`EVView::TrackObjectDrag` phase
// 1, the 60-tick limit) with the z-buffer renderer 'zbuf' of the "ZBuffer" module, on a scene of
// 1000 cubes (10 x 10 x 10) seen through a 40-degree lens at 800 x 600 (the camera's film frame
// zoomed to the view's width) in the preview mode 3 (one lit colour per facet), one cube
// selected. Measured: the step as the view makes it, which renders only where the
// selected cube was and is (its screen box), against the same step over the whole frame (what a
// module that gives no selection regions gets). The counter gives the pixels rendered per step.
#include "app/TShellWindow.h"
#include "bench/ModuleBenchProgram.h"
#include "extensions/tests/FilmView.h"
#include "extensions/tests/RayTracerScenes.h"
#include "framework/KApplication.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/ViewModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kCubesPerSide = 10;

/// A view module whose selection regions are a fixed rectangle: the selected cube's screen box,
/// or none (then the base answers the whole frame).
class TBenchModule final : public ViewModule {
public:
    TSelection* GetSelection() override { return &fSelection; }
    void GetSelectionRegions(Rect16& first, Rect16& second) override {
        if (!fUseBox) return ViewModule::GetSelectionRegions(first, second);
        first = second = fBox;
    }

    TSelection fSelection;
    Rect16 fBox{};
    bool fUseBox = true;
};

/// The program with its modules, a headless application, the cube scene and a view showing it
/// in a shell window. Made once, kept to the end.
class TDragBench {
public:
    TDragBench() {
        if (!fProgram.Has('rend', 'zbuf')) return;
        InitWindowClasses();
        fScene->SetDefaults();
        raytracer_test::SetCommonEffects(*fScene);
        TPluginPrimitive* cube = raytracer_test::AddPrimitive(*fScene, 'cube', "Cube");
        TSceneNode* selected = nullptr;
        for (int x = 0; x < kCubesPerSide; ++x)
            for (int y = 0; y < kCubesPerSide; ++y)
                for (int z = 0; z < kCubesPerSide; ++z) {
                    const Vector3 at{3.0f * float(x - 5), 3.0f * float(y - 5), 3.0f * float(z - 5)};
                    TPrimitiveInstance* instance = raytracer_test::Place(*fScene, cube, "Cube", at);
                    if (x == 5 && y == 5 && z == 5) selected = instance;
                }
        raytracer_test::AddPointLight(*fScene, {40, -60, 50}, {1, 1, 1});
        fCamera = raytracer_test::AddCamera(*fScene, {29, -45.5f, 26}, {0, 0, 0}, 40, kWidth, kHeight);
        fWindow = std::make_unique<TShellWindow>();
        fWindow->SetFrame(Rect32{0, 0, kHeight + 40, kWidth + 40}, false, false);
        fWindow->PostCreate(nullptr);
        fWindow->SetOwner(&fModule);
        // The page is the camera's film frame, zoomed so that it fills the view.
        fView =
            raytracer_test::NewFilmView(*fWindow, fModule, fScene->GetTreeRoot(), *fCamera, kWidth, kHeight);
        fView->SetPreviewFlag(true);
        fView->SetRenderMode(3, true);
        fView->ComputeOrigin();
        fModule.fSelection.Select(selected, false, false, false);
        fModule.fBox = ScreenBox(selected);
        // A first whole update makes the tessellations that later steps keep.
        fView->UpdateArea(fView->GetExtent(), 60000);
    }

    bool Ready() const { return fView != nullptr; }
    EVView& View() { return *fView; }
    TBenchModule& Module() { return fModule; }

private:
    /// The pixels the cube at `node`'s position covers (corners one unit from its centre),
    /// through the camera, with a margin.
    Rect16 ScreenBox(TSceneNode* node) {
        const Vector3 centre = node->GetGlobalMatrix().translation;
        const BBox2 film = fView->ProjectBoxOnFilm(
            BBox3{{centre.x - 1, centre.y - 1, centre.z - 1}, {centre.x + 1, centre.y + 1, centre.z + 1}});
        const float s = fView->GetScale(), w = fView->GetPageWidth() / 2, h = fView->GetPageHeight() / 2;
        return {
            int16_t(std::floor(h - s * film.maximum.y) - 2), int16_t(std::floor(w + s * film.minimum.x) - 2),
            int16_t(std::ceil(h - s * film.minimum.y) + 2), int16_t(std::ceil(w + s * film.maximum.x) + 2)};
    }

    TModuleBenchProgram fProgram{"1", "EVViewScenes"};
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    KApplication fApplication;
    std::unique_ptr<TScene> fScene = std::make_unique<TScene>();
    TCameraNode* fCamera = nullptr;
    TBenchModule fModule;
    std::unique_ptr<TShellWindow> fWindow;
    EVView* fView = nullptr;
};

TDragBench& Bench() {
    static TDragBench* bench = new TDragBench; // lives to the end of the process
    return *bench;
}

void DragStep(benchmark::State& state, bool selectionBox) {
    TDragBench& bench = Bench();
    if (!bench.Ready()) {
        state.SkipWithError("the ZBuffer module was not found");
        return;
    }
    bench.Module().fUseBox = selectionBox;
    bench.View().TrackObjectDrag(0, &bench.Module());
    for (auto _ : state) bench.View().TrackObjectDrag(1, &bench.Module());
    bench.View().TrackObjectDrag(2, &bench.Module());
    Rect16 first{}, second{};
    bench.Module().GetSelectionRegions(first, second);
    const Rect32 frame = bench.View().GetExtent();
    const auto clipped = [&](const Rect16& r) {
        return double(std::max(0, std::min<int>(r.bottom, frame.bottom) - std::max<int>(r.top, frame.top))) *
               double(std::max(0, std::min<int>(r.right, frame.right) - std::max<int>(r.left, frame.left)));
    };
    state.counters["pixels"] = clipped(first);
}

void BM_DragStepSelectionBox(benchmark::State& state) {
    DragStep(state, true);
}
void BM_DragStepWholeFrame(benchmark::State& state) {
    DragStep(state, false);
}

BENCHMARK(BM_DragStepSelectionBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepWholeFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

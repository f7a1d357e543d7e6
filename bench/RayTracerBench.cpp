// bench/RayTracerBench.cpp: the ray tracer 'abRT' of the "RayTracer" module rendering three
// scenes of our own at 1024 x 768 (ray depth 5), with anti-aliasing off and on, on one thread
// and on every processor: the render phase only, from `PrepareRender` to the last tile (one
// clone per worker thread, tiles of 64 x 64 handed out row by row, as the render session drives
// a renderer). Start-up, scene reading, the output image (made once, its pixels paged in before
// the first render) and file output are outside the measurement.
//
// Scenes (extensions/tests/RayTracerScenes.h): "simple" (a sphere on a plane, one light),
// "spheres" (10 x 10 diffuse, reflective and glass spheres on a checker, two lights) and "mesh"
// (a torus of 100,000 triangles on the checker). Before measuring, each scene is made, written
// as a scene file through the native exporter into build/bench/RayTracerScenes/ and read back
// through the native importer; the renders use the scene read. The first render of each scene
// with anti-aliasing off and the first with it on are saved there as PNGs (name.png and
// name-aa.png) through the PNG format plug-in.
// The counters give the rays of one render: camera, reflected and refracted, shadow, and rays
// per second. Run with --benchmark_repetitions=3 --benchmark_report_aggregates_only=true for the
// median of three.
#include "app/TSceneApplication.h"
#include "bench/ModuleBenchProgram.h"
#include "components/ExtensionScan.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "extension_api/tests/ModuleFamilies.h"
#include "extensions/tests/RayTracerScenes.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "framework/THeadlessSystem.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/PlugInInterface.h"
#include "paint/shapes/InitPaint.h"
#include "shading/ShaderComponents.h"
#include "shading/TImageMap.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>

namespace {

using raytracer_test::RayScene;

constexpr int kWidth = 1024, kHeight = 768;
constexpr uint32_t kPngType = 0x504E4700; // 'PNG' and a zero byte

/// A 32-bit palette image of the frame (it writes PNG files), with its `IImage`. Its pixels are
/// paged in when it is made: the output is prepared before a render, as the render session
/// prepares its own, and a frame's workers would otherwise wait for the page-in of the whole
/// image on the thread that serves them (fresh pages cost a fault each).
class TFrameImage {
public:
    TFrameImage() {
        void* data = nullptr;
        IUnknown* object = NewPaletteImageObject();
        object->QueryInterface(IID_IImageData, &data);
        object->Release();
        fData = static_cast<IImageData*>(data);
        fData->Allocate(kWidth, kHeight, 32, 1, 0);
        void* image = nullptr;
        fData->QueryInterface(IID_IImage, &image);
        fImage = static_cast<IImage*>(image);
        const Rect16 whole{0, 0, int16_t(kHeight), int16_t(kWidth)};
        ITileEnumerator* tiles = fImage->NewTileEnumerator(&whole);
        TTile* tile = nullptr;
        uint32_t fetched = 0;
        while (tiles && tiles->Next(1, &tile, &fetched) == S_OK && fetched == 1) {
            fImage->LockTile(tile);
            fImage->GetTileDataForWriting(tile);
            fImage->UnlockTile(tile);
        }
        if (tiles) tiles->Release();
    }
    ~TFrameImage() {
        fImage->Release();
        fData->Release();
    }
    TFrameImage(const TFrameImage&) = delete;
    TFrameImage& operator=(const TFrameImage&) = delete;
    IImage* Image() const { return fImage; }
    IImageData* Data() const { return fData; }

private:
    IImageData* fData = nullptr;
    IImage* fImage = nullptr;
};

/// The program as the tests start it: OS threads on, the program's resources, the host's
/// interfaces, the registry with the program's families and the scanned extension folder, the
/// shaders, the painted-shape lists and the format plug-ins. Made once, kept to the end.
class TBenchProgram {
public:
    TBenchProgram() { fApplication.BuildImportExportLists(); }

    bool Ready() const { return fProgram.Has('rend', 'abRT'); }
    /// The image every render writes into, made once: each render writes all of its pixels.
    TFrameImage& Frame() { return fFrame; }
    std::filesystem::path File(const std::string& name) const { return fProgram.File(name); }

    /// The scene `name` made by `make`, written as a scene file and read back (once).
    RayScene& Scene(const std::string& name, RayScene (*make)(int, int)) {
        RayScene& kept = fScenes[name];
        if (kept.scene) return kept;
        RayScene made = make(kWidth, kHeight);
        const std::string path = File(name + ".tsc").string();
        T3DExportComponent* exporter = fApplication.FindExporter('vtl ');
        exporter->SetPreview(nullptr);
        exporter->Export(path.c_str(), made.scene->GetExtensionInterface(), nullptr);
        kept.scene = std::make_unique<TScene>();
        T3DImportComponent* importer = fApplication.FindImporter('vtl ');
        if (importer->Prepare(path.c_str(), kept.scene->GetExtensionInterface(), nullptr))
            importer->Import(path.c_str(), kept.scene->GetExtensionInterface(), nullptr);
        importer->Release();
        kept.camera = dynamic_cast<TCameraNode*>(kept.scene->FindNodeByName(TString255("Camera")));
        return kept;
    }

private:
    TModuleBenchProgram fProgram{std::to_string(std::max(1u, std::thread::hardware_concurrency())), "RayTracerScenes"};
    // The application object stands on a platform; this one shows nothing.
    THeadlessPlatform fPlatform{"tessera"};
    TSceneApplication fApplication;
    std::map<std::string, RayScene> fScenes;
    TFrameImage fFrame;
};

TBenchProgram& Program() {
    static TBenchProgram* program = new TBenchProgram; // lives to the end of the process
    return *program;
}

/// Renders scene `name` with anti-aliasing `antiAliasing` on `threads` threads (0: every
/// processor) per iteration.
void RenderScene(benchmark::State& state, const std::string& name, RayScene (*make)(int, int), bool antiAliasing,
                 int threads) {
    TBenchProgram& program = Program();
    if (!program.Ready()) {
        state.SkipWithError("the RayTracer module is not built");
        return;
    }
    RayScene& scene = program.Scene(name, make);
    if (!scene.camera) {
        state.SkipWithError("the scene read back has no camera");
        return;
    }
    if (threads == 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
    auto* renderer = dynamic_cast<TRendererComponent*>(GetComponentRegistry()->NewComponent('rend', 'abRT'));
    const uint8_t on = antiAliasing ? 1 : 0;
    renderer->GetParams().SetParam('AAon', &on);
    renderer->ParametersChanged();
    TFrameImage& frame = program.Frame();
    raytracer::TRayCounts counts;
    // One untimed frame the first time a configuration runs: the process's first-time costs (the
    // shared device, the worker threads' first start, memory touched for the first time) belong
    // to no frame's render phase.
    static std::set<std::string> warmed;
    if (warmed.insert(name + (antiAliasing ? "/aa/" : "/") + std::to_string(threads)).second)
        raytracer_test::RenderFrame(*renderer, scene, threads, frame.Image());
    for (auto _ : state) counts = raytracer_test::RenderFrame(*renderer, scene, threads, frame.Image());
    const double total = double(counts.camera + counts.reflected + counts.refracted + counts.shadow);
    state.counters["camera"] = double(counts.camera);
    state.counters["secondary"] = double(counts.reflected + counts.refracted);
    state.counters["shadow"] = double(counts.shadow);
    state.counters["rays/s"] = benchmark::Counter(total * double(state.iterations()), benchmark::Counter::kIsRate);
    static std::map<std::string, bool> saved;
    const std::string picture = name + (antiAliasing ? "-aa" : "");
    if (!saved[picture]) {
        saved[picture] = true;
        frame.Data()->WriteFile(program.File(picture + ".png").c_str(), kPngType);
    }
    renderer->Release();
}

#define RAY_TRACER_BENCH(Name, scene, make)                                                                  \
    void BM_##Name##_AAOff_1Thread(benchmark::State& state) { RenderScene(state, scene, make, false, 1); }  \
    void BM_##Name##_AAOff_AllThreads(benchmark::State& state) { RenderScene(state, scene, make, false, 0); } \
    void BM_##Name##_AAOn_1Thread(benchmark::State& state) { RenderScene(state, scene, make, true, 1); }    \
    void BM_##Name##_AAOn_AllThreads(benchmark::State& state) { RenderScene(state, scene, make, true, 0); }  \
    BENCHMARK(BM_##Name##_AAOff_AllThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();    \
    BENCHMARK(BM_##Name##_AAOff_1Thread)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();       \
    BENCHMARK(BM_##Name##_AAOn_AllThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();     \
    BENCHMARK(BM_##Name##_AAOn_1Thread)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()

RAY_TRACER_BENCH(Simple, "simple", &raytracer_test::SimpleScene);
RAY_TRACER_BENCH(Spheres, "spheres", &raytracer_test::SpheresScene);
RAY_TRACER_BENCH(Mesh, "mesh", &raytracer_test::MeshScene);

} // namespace

BENCHMARK_MAIN();

// bench/ZBufferBench.cpp: the z-buffer renderer 'zbuf' of the "ZBuffer" module drawing the torus
// scene (a torus of 100,000 triangles over a checker ground under one point light,
// extensions/tests/RayTracerScenes.h) at 1024 x 768, as the 3D views drive it: `BeginDraw` of
// the whole frame, `DrawInstances` with the scene's instances, `EndDraw`. Measured: wireframe
// (mode 2), flat (mode 3), smooth (mode 5) and the smooth preview every 2nd pixel (mode 4,
// 'RAST' 2, head light), the draw only: the tessellation is kept from a first draw made before
// measuring. The counters give the triangles of one draw and the triangles per second. Each
// mode's picture is saved once as a PNG through the PNG format plug-in in
// build/bench/ZBufferScenes/.
#include "bench/ModuleBenchProgram.h"
#include "components/ExtensionScan.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "extension_api/tests/ModuleFamilies.h"
#include "extensions/tests/RayTracerScenes.h"
#include "extensions/tests/ZBufferScenes.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/IMaster.h"
#include "interfaces/IObjectNode.h"
#include "interfaces/IPrimitive.h"
#include "interfaces/PlugInInterface.h"
#include "paint/shapes/InitPaint.h"
#include "shading/ShaderComponents.h"
#include "shading/TImageMap.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using raytracer_test::RayScene;

constexpr int kWidth = 1024, kHeight = 768;
constexpr uint32_t kPngType = 0x504E4700; // 'PNG' and a zero byte

/// The program with its modules scanned, the shaders and the format plug-ins, and the torus
/// scene. Made once, kept to the end.
class TDrawBench {
public:
    TDrawBench() {
        if (Ready()) fScene = raytracer_test::MeshScene(kWidth, kHeight);
    }

    bool Ready() const { return fProgram.Has('rend', 'zbuf'); }
    RayScene& Scene() { return fScene; }
    std::filesystem::path File(const std::string& name) const { return fProgram.File(name); }

private:
    TModuleBenchProgram fProgram{"1", "ZBufferScenes"};
    RayScene fScene;
};

TDrawBench& Bench() {
    static TDrawBench* bench = new TDrawBench; // lives to the end of the process
    return *bench;
}

/// The triangles the scene's visible primitive instances draw at full detail.
double TrianglesOf(RayScene& s) {
    int32_t count = 0;
    TInstanceEntry* entries = nullptr;
    TSceneNode* root = s.scene->GetTreeRoot();
    root->GetInstanceMatrices(count, entries);
    double triangles = 0;
    for (int32_t i = 0; i < count; ++i) {
        void* face = nullptr;
        if (entries[i].object->QueryInterface(IID_IObjectNode, &face) != S_OK) continue;
        auto* node = static_cast<IObjectNode*>(face);
        if (node->GetSubtype() == kObjectSubtypePrimitiveInstance && node->IsShown())
            if (IMaster* master = node->GetRenderMaster()) {
                void* primitive = nullptr;
                if (master->QueryInterface(IID_IPrimitive, &primitive) == S_OK) {
                    static_cast<IPrimitive*>(primitive)->ForEachFacet(
                        [](const FacetRecord*, void* data) { *static_cast<double*>(data) += 1; }, &triangles);
                    static_cast<IPrimitive*>(primitive)->Release();
                }
                master->Release();
            }
        node->Release();
    }
    root->ReleaseInstanceMatrices();
    return triangles;
}

/// Saves the frame's picture as copied to a port.
void SavePicture(const std::vector<uint32_t>& pixels, const std::filesystem::path& path) {
    IUnknown* object = NewPaletteImageObject();
    void* data = nullptr;
    object->QueryInterface(IID_IImageData, &data);
    object->Release();
    auto* image = static_cast<IImageData*>(data);
    image->Allocate(kWidth, kHeight, 32, 1, 0);
    void* face = nullptr;
    image->QueryInterface(IID_IImage, &face);
    auto* pixelsOut = static_cast<IImage*>(face);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            pixelsOut->MoveTo(int16_t(x), int16_t(y));
            pixelsOut->SetPixel32(pixels[size_t(y) * kWidth + size_t(x)]);
        }
    pixelsOut->Release();
    image->WriteFile(path.c_str(), kPngType);
    image->Release();
}

/// Draws the torus scene in `mode` (with `step` as 'RAST') per iteration.
void DrawScene(benchmark::State& state, int16_t mode, int16_t step, const char* name) {
    TDrawBench& bench = Bench();
    if (!bench.Ready()) {
        state.SkipWithError("the ZBuffer module is not built");
        return;
    }
    RayScene& s = bench.Scene();
    auto* renderer = dynamic_cast<TRendererComponent*>(GetComponentRegistry()->NewComponent('rend', 'zbuf'));
    const float detail = 1.0f;
    const int16_t headLight = 1;
    renderer->GetParams().SetParam('RAST', &step);
    renderer->GetParams().SetParam('FLAT', &detail);
    renderer->GetParams().SetParam('DLit', &headLight);
    renderer->ParametersChanged();
    {
        zbuffer_test::Preview preview(*renderer, s, kWidth, kHeight);
        const std::vector<uint32_t> first = preview.Picture(mode); // tessellates, kept from now on
        for (auto _ : state) preview.Draw(mode);
        const double triangles = TrianglesOf(s);
        state.counters["triangles"] = triangles;
        state.counters["triangles/s"] =
            benchmark::Counter(triangles * double(state.iterations()), benchmark::Counter::kIsRate);
        SavePicture(first, bench.File(std::string(name) + ".png"));
    }
    renderer->Release();
}

void BM_Torus_Wireframe(benchmark::State& state) { DrawScene(state, zbuffer::kModeWireframe, 1, "wireframe"); }
void BM_Torus_Flat(benchmark::State& state) { DrawScene(state, zbuffer::kModeFlat, 1, "flat"); }
void BM_Torus_Smooth(benchmark::State& state) { DrawScene(state, zbuffer::kModeSmooth, 1, "smooth"); }
void BM_Torus_SmoothPreviewEvery2ndPixel(benchmark::State& state) {
    DrawScene(state, zbuffer::kModeSmoothPreview, 2, "preview-2");
}
BENCHMARK(BM_Torus_Wireframe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Torus_Flat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Torus_Smooth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Torus_SmoothPreviewEvery2ndPixel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

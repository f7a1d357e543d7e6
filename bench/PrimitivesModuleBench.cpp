// bench/PrimitivesModuleBench.cpp: the module "Primitives" called as the host calls it: exact ray
// hits on the unit sphere per second (rays from outside its box at random points of a square a
// little wider than the sphere, so that about half of them hit), and facets per second when the
// sphere is tessellated at a coarse and a fine tolerance. The module is loaded from the built
// program's extension folder.
#include "interfaces/PrimitiveInterface.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <filesystem>
#include <random>
#include <vector>

namespace {

/// {7D3C2A10-5B4E-4F61-A2C8-3E9D0B71C001}: the sphere's class.
constexpr CLSID kSphereClass = {0x7D3C2A10, 0x5B4E, 0x4F61, {0xA2, 0xC8, 0x3E, 0x9D, 0x0B, 0x71, 0xC0, 0x01}};

using GetClassObjectFunction = HRESULT (*)(const CLSID&, const IID&, void**);

/// The sphere's plug-in object, asked for `iid`; null (with the reason in the state) when the
/// module is not built.
IUnknown* MakeSphere(benchmark::State& state, const IID& iid) {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::filesystem::path module = program.parent_path() / "bin/Extensions/Primitives/Primitives.so";
    static void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto getClassObject =
        library ? reinterpret_cast<GetClassObjectFunction>(dlsym(library, "DllGetClassObject")) : nullptr;
    IClassFactory* factory = nullptr;
    if (!getClassObject ||
        FAILED(getClassObject(kSphereClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
        state.SkipWithError("the module Primitives is not built");
        return nullptr;
    }
    void* object = nullptr;
    factory->CreateInstance(nullptr, iid, &object);
    factory->Release();
    return static_cast<IUnknown*>(object);
}

void BM_SphereRayHit(benchmark::State& state) {
    auto* hits = static_cast<IPrimitiveHitInterface*>(MakeSphere(state, IID_PrimitiveHitInterface));
    if (!hits) return;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1.2f, 1.2f);
    std::vector<RayQuery> rays(1024);
    for (RayQuery& ray : rays) {
        ray.origin = {spread(random), spread(random), -5};
        ray.direction = SubtractVector3({spread(random), spread(random), 0}, ray.origin);
    }
    size_t next = 0;
    int64_t met = 0;
    for (auto _ : state) {
        RayRange range;
        range.maximum = 100;
        RayHitRecord record;
        uint8_t hit = 0;
        hits->RayHit(&hit, &rays[next], &range, &record);
        met += hit;
        next = (next + 1) % rays.size();
    }
    state.counters["hit fraction"] = static_cast<double>(met) / static_cast<double>(state.iterations());
    hits->Release();
}
BENCHMARK(BM_SphereRayHit);

void CountFacet(const FacetRecord&, void* data) {
    ++*static_cast<int64_t*>(data);
}

void BM_SphereFacets(benchmark::State& state) {
    auto* primitive = static_cast<IPrimitiveInterface*>(MakeSphere(state, IID_PrimitiveInterface));
    if (!primitive) return;
    const float tolerance = state.range(0) == 0 ? 0.01f : 0.0005f;
    int64_t facets = 0;
    for (auto _ : state) primitive->ForEachRenderedFacet(&CountFacet, &facets, tolerance);
    state.SetItemsProcessed(facets);
    primitive->Release();
}
BENCHMARK(BM_SphereFacets)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();

// bench/SceneFileBench.cpp: a scene of 100 mesh masters and 10,000 instances (100 of each, in
// 100 groups), written as a version 5 scene stream into memory (after its size was computed, as
// saving does) and read back into a new scene: what saving and opening a large scene costs.
#include "foundation/TMemoryStream.h"
#include "scene/NewMaster.h"
#include "scene/TGroupNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kMasters = 100;
constexpr int kInstancesPerMaster = 100;

/// Fills `scene` with the masters and one group per master holding its instances.
void BuildLargeScene(TScene& scene) {
    TGroupNode* root = NewGroupNode();
    root->SetName(TString255("Root"));
    root->SetScene(&scene);
    scene.SetTreeRoot(root);
    for (int m = 0; m < kMasters; ++m) {
        TMaster* mesh = NewMaster('im  ');
        mesh->SetName(TString31(("Mesh " + std::to_string(m)).c_str()));
        mesh->CreateDefaultShading();
        scene.AddMaster(mesh);
        TGroupNode* group = NewGroupNode();
        group->SetName(TString255(("Group " + std::to_string(m)).c_str()));
        TTreeItem::InsertChild(root, group);
        for (int i = 0; i < kInstancesPerMaster; ++i) {
            TPrimitiveInstance* instance = NewPrimitiveInstance();
            instance->SetName(TString255(("Item " + std::to_string(m) + "." + std::to_string(i)).c_str()));
            instance->SetMaster(mesh);
            instance->SetPosition({float(i), float(m), 0});
            TTreeItem::InsertChild(group, instance);
        }
    }
}

std::string WriteLargeScene(TScene& scene) {
    // NOTE: a growing memory stream adds 4 KB at a time and copies itself each time; a buffer of
    // the computed file size keeps that copying out of what is measured.
    int32_t size = 0;
    scene.ComputeFileSize(size);
    TMemoryStream stream(TMemoryStream::Growing::Yes, size);
    scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, true, "Bench", 5, 0, 1.0f);
    return std::string(reinterpret_cast<const char*>(stream.GetStart()),
                       static_cast<size_t>(stream.Offset()));
}

void BM_WriteScene(benchmark::State& state) {
    TScene scene;
    BuildLargeScene(scene);
    int64_t bytes = 0;
    for (auto _ : state) {
        std::string text = WriteLargeScene(scene);
        bytes += static_cast<int64_t>(text.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteScene)->Unit(benchmark::kMillisecond);

void BM_ReadScene(benchmark::State& state) {
    std::string text;
    {
        TScene source;
        BuildLargeScene(source);
        text = WriteLargeScene(source);
    }
    for (auto _ : state) {
        TScene scene;
        TMemoryStream stream(text.data(), static_cast<int32_t>(text.size()), kStreamReadable);
        scene.ReadFromStream(stream, "Bench");
        benchmark::DoNotOptimize(scene.GetObjectCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_ReadScene)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

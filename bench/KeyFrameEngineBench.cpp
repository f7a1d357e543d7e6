// bench/KeyFrameEngineBench.cpp: the key-frame engine of the "Animation" module as a scene uses
// it for one frame of an animation: `TScene::SetTime` to the frame's time, then every node's
// global matrix read. The scene holds 1,000 group nodes, each with an animated position and an
// animated rotation (two keys each, recorded as a user records them). Items are nodes. The
// module is found by the scan of the built program's extension folder, with the program's
// resource file.
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/tests/SceneBuilders.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "scene/TGroupNode.h"
#include "scene/TScene.h"
#include "scene/TTimeManager.h"
#include "scene/TTweener.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kNodes = 1000;
constexpr TTimeOptions kQuiet{};

/// The program as it starts: its resource file, the extension interfaces, the registry with the
/// animation families and the scanned extension folder. Answers whether animation is available.
bool StartHost() {
    static const bool available = [] {
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile((program / "tessera.DTA").c_str()));
        InstallExtensionAPI();
        InstallSceneInterfaces();
        InstallPlugInCallbacks();
        RegisterAnimationFamilies(*CreateComponentRegistry());
        ScanExtensionModules(program.c_str(), nullptr);
        return IsAnimationAvailable();
    }();
    return available;
}

/// Node i moves from (i, 0, 0) to (i, 10, 0) and turns by one radian about Z over two seconds.
std::unique_ptr<TScene> AnimatedScene(std::vector<TSceneNode*>& nodes) {
    std::unique_ptr<TScene> scene = extension_test::NewSceneWithRoot();
    for (int i = 0; i < kNodes; ++i) {
        TGroupNode* node = NewGroupNode();
        TTreeItem::InsertChild(scene->GetTreeRoot(), node);
        node->SetPosition({float(i), 0, 0});
        nodes.push_back(node);
    }
    scene->SetTime(3600, &kQuiet);
    const float c = std::cos(1.0f), s = std::sin(1.0f);
    const Matrix3 turned{{c, -s, 0, s, c, 0, 0, 0, 1}};
    for (int i = 0; i < kNodes; ++i) {
        nodes[size_t(i)]->SetPosition({float(i), 10, 0});
        nodes[size_t(i)]->SetMatrix(turned);
    }
    return scene;
}

void BM_SetTimeAndReadGlobalMatrices(benchmark::State& state) {
    if (!StartHost()) {
        state.SkipWithError("the module Animation is not built");
        return;
    }
    std::vector<TSceneNode*> nodes;
    std::unique_ptr<TScene> scene = AnimatedScene(nodes);
    int32_t time = 0;
    float sum = 0;
    for (auto _ : state) {
        time = (time + 300) % 3600;
        scene->SetTime(time, &kQuiet);
        for (TSceneNode* node : nodes) sum += node->GetGlobalMatrix().translation.y;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_SetTimeAndReadGlobalMatrices)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// bench/SceneFilesBench.cpp: the "SceneFiles" module saving and opening scene files as the scene
// document does, through its exporter and importer of the current format ('vtl ', version 5):
// a scene of one mesh of 100,000 triangles, and a scene of 100 mesh masters with 10,000 instances
// (100 of each, in 100 groups). Bytes per second are the file's. The module is loaded from the
// built program's extension folder; the files go to a temporary folder.
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "extension_api/tests/SceneBuilders.h"
#include "extensions/scenefiles/SceneFiles.h"
#include "interfaces/ImportExportInterface.h"
#include "platform/com/ComHeld.h"
#include "scene/NewMaster.h"
#include "scene/TGroupNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using extension_test::AddGridMesh;
using extension_test::NewSceneWithRoot;
using GetClassObjectFunction = HRESULT (*)(const CLSID&, const IID&, void**);
using InitFunction = void (*)(IUnknown*);

/// The plug-in object of `classId` from the built module, asked for its main interface; null
/// (with the reason in the state) when the module is not built.
template <class Interface>
Interface* MakeComponent(benchmark::State& state, const CLSID& classId) {
    static void* library = [] {
        InstallExtensionAPI();
        InstallSceneInterfaces();
        InitExtensionAPI();
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const std::filesystem::path module = program.parent_path() / "bin/Extensions/SceneFiles/SceneFiles.so";
        void* opened = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (auto init = opened ? reinterpret_cast<InitFunction>(dlsym(opened, "DllInitVTCom")) : nullptr)
            init(GetHostServices());
        return opened;
    }();
    auto getClassObject =
        library ? reinterpret_cast<GetClassObjectFunction>(dlsym(library, "DllGetClassObject")) : nullptr;
    void* factory = nullptr;
    if (!getClassObject || FAILED(getClassObject(classId, IID_IClassFactory, &factory))) {
        state.SkipWithError("the module SceneFiles is not built");
        return nullptr;
    }
    TComHeld<IClassFactory> held(static_cast<IClassFactory*>(factory));
    void* object = nullptr;
    held->CreateInstance(nullptr, IID_IComponentMain, &object);
    return static_cast<Interface*>(object);
}

/// One mesh of `triangles` facets in a grid of 500 columns, and one instance of it.
std::unique_ptr<TScene> MeshScene(int triangles) {
    std::unique_ptr<TScene> scene = NewSceneWithRoot();
    TMeshPrimitive* mesh = AddGridMesh(*scene, "Mesh", triangles, 500, 0.25f);
    TPrimitiveInstance* instance = NewPrimitiveInstance();
    instance->SetName(TString255("Instance"));
    instance->SetMaster(mesh);
    TTreeItem::InsertChild(scene->GetTreeRoot(), instance);
    return scene;
}

/// 100 masters, one group per master holding its 100 instances.
std::unique_ptr<TScene> InstancedScene() {
    std::unique_ptr<TScene> scene = NewSceneWithRoot();
    for (int m = 0; m < 100; ++m) {
        TMaster* mesh = NewMaster('im  ');
        mesh->SetName(TString31(("Mesh " + std::to_string(m)).c_str()));
        mesh->CreateDefaultShading();
        scene->AddMaster(mesh);
        TGroupNode* group = NewGroupNode();
        group->SetName(TString255(("Group " + std::to_string(m)).c_str()));
        TTreeItem::InsertChild(scene->GetTreeRoot(), group);
        for (int i = 0; i < 100; ++i) {
            TPrimitiveInstance* instance = NewPrimitiveInstance();
            instance->SetName(TString255(("Item " + std::to_string(m) + "." + std::to_string(i)).c_str()));
            instance->SetMaster(mesh);
            instance->SetPosition({float(i), float(m), 0});
            TTreeItem::InsertChild(group, instance);
        }
    }
    return scene;
}

/// A file in a temporary folder that goes with the benchmark.
struct TBenchFile {
    TBenchFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scenefiles-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        path = folder + "/bench.tsc";
    }
    ~TBenchFile() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    std::string folder, path;
};

void Export(benchmark::State& state, TScene& scene) {
    TComHeld<I3DExporter> exporter(MakeComponent<I3DExporter>(state, scene_files::kNativeTypes[0].exporter));
    if (!exporter) return;
    TBenchFile file;
    int64_t bytes = 0;
    for (auto _ : state) {
        exporter->Export(file.path.c_str(), scene.GetExtensionInterface(), nullptr);
        bytes += static_cast<int64_t>(std::filesystem::file_size(file.path));
    }
    state.SetBytesProcessed(bytes);
}

void Import(benchmark::State& state, TScene& source) {
    TComHeld<I3DExporter> exporter(MakeComponent<I3DExporter>(state, scene_files::kNativeTypes[0].exporter));
    TComHeld<I3DImporter> importer(MakeComponent<I3DImporter>(state, scene_files::kNativeTypes[0].importer));
    if (!exporter || !importer) return;
    TBenchFile file;
    exporter->Export(file.path.c_str(), source.GetExtensionInterface(), nullptr);
    const auto size = static_cast<int64_t>(std::filesystem::file_size(file.path));
    int64_t bytes = 0;
    for (auto _ : state) {
        TScene scene;
        if (importer->Prepare(file.path.c_str(), scene.GetExtensionInterface(), nullptr))
            importer->Import(file.path.c_str(), scene.GetExtensionInterface(), nullptr);
        benchmark::DoNotOptimize(scene.GetMasterCount());
        bytes += size;
    }
    state.SetBytesProcessed(bytes);
}

void BM_ExportMesh100kTriangles(benchmark::State& state) {
    std::unique_ptr<TScene> scene = MeshScene(100000);
    Export(state, *scene);
}
BENCHMARK(BM_ExportMesh100kTriangles)->Unit(benchmark::kMillisecond);

void BM_ImportMesh100kTriangles(benchmark::State& state) {
    std::unique_ptr<TScene> scene = MeshScene(100000);
    Import(state, *scene);
}
BENCHMARK(BM_ImportMesh100kTriangles)->Unit(benchmark::kMillisecond);

void BM_Export100MastersWith10kInstances(benchmark::State& state) {
    std::unique_ptr<TScene> scene = InstancedScene();
    Export(state, *scene);
}
BENCHMARK(BM_Export100MastersWith10kInstances)->Unit(benchmark::kMillisecond);

void BM_Import100MastersWith10kInstances(benchmark::State& state) {
    std::unique_ptr<TScene> scene = InstancedScene();
    Import(state, *scene);
}
BENCHMARK(BM_Import100MastersWith10kInstances)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// tools/starterlib/main.cpp - writes the browser's starter library at build time.
//
//   starterlib <program folder>
//
// Sets up what the program's start-up sets up for scenes (the program's resource file beside it,
// the extension interfaces, the component families, the scan of its extension folder), builds a
// few lights, cameras and a small scene, and saves each through the program's own scene exporter
// ('3Dou' 'vtl ', what File > Save uses) as a library file of its kind into the folders the
// browser's default preferences name: Library/Lights, Library/Cameras and Library/Objects of the
// program's folder. Exits 1, saying why, when anything fails.
#include "components/ExtensionScan.h"
#include "components/T3DImportComponent.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/TResourceGuard.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/SceneInterfaces.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "rendering/RenderEffectFamilies.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightComponent.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/TTreeItem.h"
#include "scene/TTweener.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

/// The library kinds of scene files (the scene's document kind): a whole scene, a light, a camera.
constexpr int16_t kSceneKind = 1, kLightKind = 3, kCameraKind = 4;

/// One file of the library: its folder under Library/, its base name, its kind, its comment and
/// what its scene holds (added to the scene's root).
struct StarterItem {
    const char* folder;
    const char* name;
    int16_t kind;
    const char* comment;
    std::function<void(TGroupNode& root)> fill;
};

void AddChild(TGroupNode& root, TSceneNode* node, const char* name, Vector3 position) {
    node->SetName(TString255(name));
    TTreeItem::InsertChild(&root, node);
    node->TranslateGlobal(position);
}

void AddLight(TGroupNode& root, OSType type, const char* name, Vector3 position) {
    AddChild(root, NewLightNode(type), name, position);
}

void AddCamera(TGroupNode& root, OSType type, const char* name, Vector3 position) {
    AddChild(root, NewCameraNode(type), name, position);
}

void AddPrimitive(TGroupNode& root, OSType type, const char* name, Vector3 position) {
    auto* primitive = new TPluginPrimitive(type);
    primitive->SetName(TString255(name));
    TObjectNode* instance = primitive->MakeInstance(); // holds a copy of its own
    primitive->Release();
    AddChild(root, instance, name, position);
}

const StarterItem kItems[] = {
    {"Lights", "Spot Light", kLightKind, "A spot light casting a cone of light",
     [](TGroupNode& root) { AddLight(root, 'spot', "Spot Light", {0, 0, 0}); }},
    {"Lights", "Point Light", kLightKind, "A light shining in every direction",
     [](TGroupNode& root) { AddLight(root, 'poin', "Point Light", {0, 0, 0}); }},
    {"Lights", "Distant Light", kLightKind, "Parallel light from far away, as from the sun",
     [](TGroupNode& root) { AddLight(root, 'dist', "Distant Light", {0, 0, 0}); }},
    {"Cameras", "Conical Camera", kCameraKind, "A camera with perspective",
     [](TGroupNode& root) { AddCamera(root, 'coni', "Conical Camera", {0, 0, 0}); }},
    {"Cameras", "Parallel Camera", kCameraKind, "A camera without perspective",
     [](TGroupNode& root) { AddCamera(root, 'iso ', "Parallel Camera", {0, 0, 0}); }},
    {"Objects", "Lit Sphere", kSceneKind, "A sphere with a point light above it",
     [](TGroupNode& root) {
         AddPrimitive(root, 'sp  ', "Sphere", {0, 0, 0});
         AddLight(root, 'poin', "Point Light", {0, 0, 4});
     }},
};

/// The families the program's start-up registers for scenes and their components.
void RegisterSceneFamilies(TComponentRegistry& registry) {
    RegisterAnimationFamilies(registry);
    RegisterFeatureFamilies(registry);
    RegisterLightFamilies(registry);
    RegisterCameraFamily(registry);
    RegisterPrimitiveFamilies(registry);
    RegisterPrimRendererFamily(registry);
    RegisterImportExportFamilies(registry);
    RegisterRenderEffectFamilies(registry);
}

/// The program's exporter of its own scene files; one reference, the caller's.
T3DExportComponent* NewSceneExporter(TComponentRegistry& registry) {
    constexpr OSType kExportFamily = '3Dou', kSceneExporter = 'vtl ';
    TExternalComponent* made;
    {
        TResourceGuard guard = TResourceGuard::ForComponentInfo(registry.FindComponent(kExportFamily, kSceneExporter));
        made = registry.NewComponent(kExportFamily, kSceneExporter);
    }
    auto* exporter = dynamic_cast<T3DExportComponent*>(made);
    if (made && !exporter) made->Release();
    return exporter;
}

/// Builds `item`'s scene and saves it to `path` with `exporter`.
void WriteItem(const StarterItem& item, T3DExportComponent& exporter, const fs::path& path) {
    auto scene = std::make_unique<TScene>();
    TGroupNode* root = NewGroupNode();
    root->SetName(TString255("Root"));
    root->SetScene(scene.get());
    scene->SetTreeRoot(root);
    scene->SetName(TString255(item.name));
    scene->SetDocumentKind(item.kind);
    scene->SetComment(TString255(item.comment));
    item.fill(*root);
    exporter.Export(path.c_str(), scene->GetExtensionInterface(), root->GetExtensionInterface());
}

int Generate(const fs::path& programFolder) {
    InitAppContext(new KAppContext);
    const fs::path resources = programFolder / "tessera.DTA";
    KResourceFile* file = OpenResourceFile(resources.c_str());
    if (!file) {
        std::fprintf(stderr, "starterlib: cannot open %s\n", resources.c_str());
        return 1;
    }
    GetAppContext()->SetCurrentChain(file);
    InstallExtensionAPI();
    InstallSceneInterfaces();
    InstallPlugInCallbacks();
    TComponentRegistry* registry = CreateComponentRegistry();
    RegisterSceneFamilies(*registry);
    ScanExtensionModules(programFolder.c_str(), nullptr);

    T3DExportComponent* exporter = NewSceneExporter(*registry);
    if (!exporter) {
        std::fprintf(stderr, "starterlib: the scene exporter is missing from %s\n", programFolder.c_str());
        return 1;
    }
    int result = 0;
    for (const StarterItem& item : kItems) {
        const fs::path folder = programFolder / "Library" / item.folder;
        fs::create_directories(folder);
        const fs::path path = folder / (std::string(item.name) + ".tsc");
        TFailureFrame frame;
        try {
            WriteItem(item, *exporter, path);
            frame.Remove();
        } catch (const TFailure& failure) { // named below; the build stops
            std::fprintf(stderr, "starterlib: writing %s failed (%d, %d)\n", path.c_str(), failure.Number(),
                         int(failure.Message()));
            result = 1;
        }
    }
    exporter->Release();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: starterlib <program folder>\n");
        return 2;
    }
    return Generate(argv[1]);
}

// scene/SceneWizardResult.cpp
#include "scene/SceneWizardResult.h"

#include "components/ModuleBase.h"
#include "components/TExternalComponent.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/TokenText.h"
#include "framework/KApplication.h"
#include "scene/SceneMerge.h"
#include "scene/SceneWizardHooks.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TPrimitive.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TTreeItem.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

/// The step types of a scene wizard's result.
enum : int16_t {
    // These numbers are compared with the type that getStep delivers, so they cannot be renumbered
    // freely.
    kStepMergeScene = 1,
    kStepBackground = 2,
    kStepLightSet = 3,
    kStepTexts = 4,
    kStepRemoveCamera = 5,
};

/// The copy mode of the light clone a light set hangs under the default camera.
constexpr int32_t kLightCloneMode = 1;

/// Whether the wizard was looked up (0 not yet, 1 none, 2 found).
int gSceneWizardState = 0;

TObjectNode* ObjectOf(TTreeItem* item) {
    // The cast is unchecked: callers pass only items of a scene's tree, which are taken to be
    // scene nodes. The kind then decides whether the object cast is allowed.
    auto* node = static_cast<TSceneNode*>(item);
    return node->GetKind() == kObjectNodeKind ? static_cast<TObjectNode*>(node) : nullptr;
}

bool IsTextNode(TTreeItem* item) {
    TObjectNode* object = ObjectOf(item);
    return object && object->GetEditorKind() == kTextEditorKind;
}

using TReadScene = std::unique_ptr<TScene, TSceneReleaser>;

/// Resource `type` `id` read as a scene; null when the resource is missing.
TReadScene ReadResourceScene(KResourceFile* file, OSType type, int16_t id) {
    // The scene must exist before the lookup, since it is the callback's data. If reading fails,
    // the pointer releases it.
    TReadScene scene(new TScene);
    const bool found = LoadResourceStream(
        file, type, id,
        [](void* data, TStream& stream) { static_cast<TScene*>(data)->ReadFromStream(stream, nullptr); },
        scene.get());
    if (!found) scene.reset();
    return scene;
}

// The callback takes a single data pointer, so scene and module travel together. The request can
// live on the stack because LoadResourceStream calls back before it returns.
struct TMergeRequest {
    TScene* scene;
    ModuleBase* module;
};

void MergeResourceScene(const TSceneWizardTarget& target, KResourceFile* file, int16_t id) {
    TMergeRequest request{target.scene, target.module};
    LoadResourceStream(
        file, kWizardSceneType, id,
        [](void* data, TStream& stream) {
            auto* merge = static_cast<TMergeRequest*>(data);
            MergeSceneFile(merge->scene, merge->module, stream);
        },
        &request);
}

void SetBackgroundFrom(TScene* scene, KResourceFile* file, int16_t id) {
    LoadResourceStream(
        file, kWizardBackgroundType, id,
        [](void* data, TStream& stream) {
            auto* scene = static_cast<TScene*>(data);
            char token[256];
            // An unreadable token becomes key 0, which fails the next test just like an unknown
            // key.
            const OSType key = ReadNextToken(stream, token, TokenKeep::No) == -1 ? 0 : TextToOSType(token);
            if (key != 'back' && key != 'drop') Failure(-5, 0);
            TExternalComponent* read = ReadFirstComponent(stream, key);
            auto* component = dynamic_cast<TPluginDataComponent*>(read);
            if (!component) {
                // A component of another class is released here because nothing takes it over; the
                // scene keeps what it had.
                if (read) read->Release();
                return;
            }
            if (key == 'back')
                scene->SetBackground(component);
            else
                scene->SetBackdrop(component);
        },
        scene);
}

void ApplyLightSet(const TSceneWizardTarget& target, KResourceFile* file, int16_t id) {
    TScene* scene = target.scene;
    // The base scene comes first because its lights are the ones the settings below are written
    // to.
    MergeResourceScene(target, file, kLightSetBaseScene);
    if (TReadScene settings = ReadResourceScene(file, kWizardLightSettingsType, id)) {
        // Only the lights both scenes have.
        const int32_t count = std::min(settings->GetLightCount(), scene->GetLightCount());
        // Lights are paired by their position in the two lists: with 4 lights in the settings and
        // 3 in the scene, lights 1 to 3 are set and the fourth is ignored.
        for (int32_t i = 1; i <= count; ++i) {
            auto* from = dynamic_cast<TLightNode*>(settings->GetLight(i));
            auto* to = dynamic_cast<TLightNode*>(scene->GetLight(i));
            if (!from || !to) continue;
            to->SetLightComponent(from->GetLightComponent());
            to->SetGel(from->GetGel());
        }
    }
    if (TReadScene cameraLight = ReadResourceScene(file, kWizardCameraLightType, id)) {
        // Tested before the camera, so a resource without lights fails even when the scene has no
        // default camera.
        if (cameraLight->GetLightCount() < 1) Failure(-1, 0);
        // A scene without a default camera has nowhere to hang the light.
        TObjectNode* camera = scene->GetDefaultCamera();
        if (!camera) return;
        TMasterMap masters;
        TSceneNode* light = CloneSceneSubtree(cameraLight->GetLight(1), kLightCloneMode, &masters);
        light->SetKeepFlag(0);
        TTreeItem::InsertChild(camera, light, &masters);
    }
}

// Walks the tree in order and hands string 1 to the first text node past the counted ones. This
// relies on merged nodes being appended after the existing content. With 2 counted and 5 present,
// nodes 3, 4 and 5 get strings 1, 2 and 3. A second text step starts again at the same node with
// its own strings.
void ApplyTexts(TScene* scene, const TWizardResult* result, int32_t step, int32_t counted) {
    const TSceneWizardHooks& hooks = GetSceneWizardHooks();
    int32_t seen = 0;
    int32_t next = 1;
    TTreeIterator it(scene->GetTreeRoot());
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        // The counter advances only for text nodes, because the first test short-circuits.
        if (!IsTextNode(item) || ++seen <= counted) continue;
        TString255 text;
        if (hooks.getStepString) hooks.getStepString(result, step, next, text);
        // Advanced before the empty test, so an empty string uses up its node instead of moving on
        // to the next one.
        ++next;
        if (text.GetByteLength() == 0) continue;
        TObjectNode* node = ObjectOf(item);
        TMaster* master = node->GetMaster();
        if (master && hooks.setText) hooks.setText(master, text);
        // Done after the text is set, so that facets of the old text do not remain. A null master
        // simply fails the cast.
        if (auto* primitive = dynamic_cast<TPrimitive*>(master)) primitive->DropFacets();
        node->SetName(text);
    }
}

/// Whether an open module other than `own` claims `camera`.
bool IsClaimed(TObjectNode* camera, ModuleBase* own) {
    auto moduleAt = GetSceneWizardHooks().moduleAt;
    if (!moduleAt) return false;
    // The module list has no count; the first null ends it.
    for (int32_t i = 1; ModuleBase* module = moduleAt(i); ++i)
        if (module != own && module->HandleMessage('WKCa', reinterpret_cast<intptr_t>(camera)) != 0) return true;
    return false;
}

/// Unlinks `node` and disposes it with its subtree. The masters its object nodes instance leave
/// the scene's list when no node uses them any more; those are released then. (Cameras and
/// lights own their icon primitives and free them themselves.) The scene's default camera is
/// cleared when it goes with the node.
void DisposeNode(TScene* scene, TSceneNode* node) {
    // Collected before the disposal, because afterwards the nodes can no longer be asked for their
    // masters.
    std::vector<TMaster*> masters;
    TTreeIterator it(node);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        TObjectNode* object = ObjectOf(item);
        // Cleared while the node still exists, so the scene is not left pointing at a disposed
        // camera.
        if (item == scene->GetDefaultCamera()) scene->SetDefaultCamera(nullptr);
        if (!object || object->GetSubtype() == kCameraSubtype || object->GetSubtype() == kLightSubtype) continue;
        TMaster* master = object->GetMaster();
        // Several nodes may share one master; keeping it once prevents a second release below.
        if (master && scene->ListsMaster(master) && std::find(masters.begin(), masters.end(), master) == masters.end())
            masters.push_back(master);
    }
    TTreeItem::Remove(node);
    TTreeItem::DisposeSubtree(node, nullptr);
    // A master still listed after the disposal is in use by another node and must stay.
    for (TMaster* master : masters)
        if (!scene->ListsMaster(master)) master->Release();
}

/// Unlinks and disposes the remembered nodes that may go. A node below another remembered one
/// goes with that one's subtree, so only the topmost are disposed.
void RemoveNodes(TScene* scene, const std::vector<TSceneNode*>& nodes, ModuleBase* own) {
    std::vector<TSceneNode*> topmost;
    for (TSceneNode* node : nodes) {
        bool below = false;
        // Climbs the ancestors until one is itself remembered. If a group and its child are both
        // remembered, only the group is kept; disposing the child as well would touch a node
        // already freed.
        for (TTreeItem* up = node->Parent(); up && !below; up = up->Parent())
            below = std::find(nodes.begin(), nodes.end(), up) != nodes.end();
        if (!below) topmost.push_back(node);
    }
    for (TSceneNode* node : topmost) {
        TObjectNode* object = ObjectOf(node);
        // A claimed camera stays together with its whole subtree.
        if (object && object->GetSubtype() == kCameraSubtype && IsClaimed(object, own)) continue;
        DisposeNode(scene, node);
    }
    // If the default camera went with a removed node, the first remaining camera takes its place.
    if (!scene->GetDefaultCamera() && scene->GetCameraCount() > 0) scene->SetDefaultCamera(scene->GetCamera(1));
}

// The order matters: old lights go first, then the old content is remembered, then the steps add
// theirs, and only then is the old content removed. Merged nodes also carry keep flag 0, so
// collecting after the steps would remove the new content too.
void ApplySteps(TSceneWizardTarget& target, const TWizardResult* result, KResourceFile* file) {
    TScene* scene = target.scene;
    const TSceneWizardHooks& hooks = GetSceneWizardHooks();

    // The lights, last to first.
    // (A light's subtree may hold further lights: they go with it.)
    while (scene->GetLightCount() > 0) DisposeNode(scene, scene->GetLight(scene->GetLightCount()));

    // The default content and the 3D text nodes there are before the steps.
    std::vector<TSceneNode*> removals;
    int32_t texts = 0;
    TTreeIterator it(scene->GetTreeRoot());
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        auto* node = static_cast<TSceneNode*>(item);
        if (node->GetKeepFlag() == 0) removals.push_back(node);
        if (IsTextNode(item)) ++texts;
    }

    // Without this hook no step runs, but the lights and the remembered content are still removed.
    const int16_t count = hooks.countSteps ? hooks.countSteps(result) : 0;
    for (int32_t n = 1; n <= count; ++n) {
        // Preset to 0, so that a missing getStep hook leads to the default case.
        int16_t type = 0;
        int16_t value = 0;
        if (hooks.getStep) hooks.getStep(result, n, type, value);
        switch (type) {
        case kStepMergeScene:
            if (value != 0) MergeResourceScene(target, file, value);
            break;
        case kStepBackground:
            if (value != 0) SetBackgroundFrom(scene, file, value);
            break;
        case kStepLightSet:
            if (value != 0) ApplyLightSet(target, file, value);
            break;
        case kStepTexts:
            // Passes the count taken before the first step, so text nodes merged by any earlier
            // step are included.
            ApplyTexts(scene, result, n, texts);
            break;
        case kStepRemoveCamera:
            if (scene->GetCameraCount() > 0) {
                TSceneNode* camera = scene->GetCamera(1);
                // The camera may already be remembered, through its keep flag or an earlier step
                // of this type. A second entry would pass the ancestor test in RemoveNodes and be
                // disposed twice.
                if (std::find(removals.begin(), removals.end(), camera) == removals.end())
                    removals.push_back(camera);
            }
            break;
        default:
            break;
        }
    }

    // The steps take no nodes out of the tree, so the remembered pointers are still good here.
    RemoveNodes(scene, removals, target.module);
    if (hooks.stopRedrawThread && target.module) hooks.stopRedrawThread(target.module);
}

// Turns the untyped callback data back into the target that RunSceneWizard passed in.
void ForwardWizardResult(void* data, TWizardResult* result, KResourceFile* file) {
    ApplySceneWizardResult(static_cast<TSceneWizardTarget*>(data), result, file);
}

TWizardInfo* FindSceneWizard() {
    auto find = GetSceneWizardHooks().findWizard;
    return find ? find(kSceneWizardCategory, kSceneWizardKind) : nullptr;
}

} // namespace

bool HasSceneWizard() {
    // A negative answer is kept as well, so a wizard installed later goes unnoticed until
    // ForgetSceneWizard resets the state.
    if (gSceneWizardState == 0) gSceneWizardState = FindSceneWizard() ? 2 : 1;
    return gSceneWizardState == 2;
}

void ForgetSceneWizard() noexcept {
    gSceneWizardState = 0;
}

bool RunSceneWizard(TSceneWizardTarget* target) {
    if (!target || !target->scene) return false;
    // Looked up afresh rather than through the state HasSceneWizard keeps, which holds only a yes
    // or no.
    TWizardInfo* wizard = FindSceneWizard();
    auto run = GetSceneWizardHooks().runWizard;
    if (!wizard || !run) return false;
    return run(wizard, &ForwardWizardResult, target);
}

void ApplySceneWizardResult(TSceneWizardTarget* target, const TWizardResult* result, KResourceFile* file) {
    if (!target || !target->scene) return;
    // Windows are brought up to date before the busy cursor appears and the scene starts to
    // change.
    if (KApplication* application = GetApplication()) application->UpdateAllWindows(true);
    const TSceneWizardHooks& hooks = GetSceneWizardHooks();
    if (hooks.beginBusyCursor) hooks.beginBusyCursor();
    TFailureFrame frame;
    try {
        ApplySteps(*target, result, file);
        frame.Remove();
    } catch (const TFailure& failure) {
        // Raising the failure again skips the call at the end of the function, so the cursor has
        // to be ended here too.
        if (hooks.endBusyCursor) hooks.endBusyCursor();
        Failure(failure.Number(), failure.Message());
    }
    if (hooks.endBusyCursor) hooks.endBusyCursor();
}

// organizer/hierarchy/HierMenuCommands.cpp - the menu commands' checks, export and import, and
// the new camera window.
#include "organizer/hierarchy/HierMenuCommands.h"

#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "components/ModuleInfo.h"
#include "components/T3DImportComponent.h"
#include "controls/AlertWithSkip.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KFileDocument.h"
#include "framework/KFileSpec.h"
#include "framework/KWindow.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierOpenCommands.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "scene/TCameraNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"
#include "scene_view/CameraDialogs.h"

#include <utility>
#include <vector>

namespace {

constexpr int16_t kNoSceneFailure = 1012;

// Raises failure 0 with the silent message, which unwinds the running command without a further
// alert.
void StopQuietly() {
    Failure(0, kSilentFailureMessage);
}

// Shows the alert with the node's name, then raises failure 0. The checks leave through this at
// the first node that fails, so one command shows at most one such alert.
void AlertWithName(int16_t alert, TSceneNode* node) {
    TString255 name;
    node->GetName(name);
    AlertByIDOneParam(alert, name);
    Failure(0, 0);
}

/// A new node disposed on every way out unless taken.
struct TDisposedNode {
    TSceneNode* node = nullptr;
    explicit TDisposedNode(TSceneNode* n) : node(n) {}
    TDisposedNode(const TDisposedNode&) = delete;
    TDisposedNode& operator=(const TDisposedNode&) = delete;
    ~TDisposedNode() {
        // Runs for a node that was not taken, including when a failure passes through. Take
        // empties the pointer first, so a node handed on to the tree is left alone.
        if (node) TTreeItem::DisposeSubtree(node, nullptr);
    }
    TSceneNode* Take() { return std::exchange(node, nullptr); }
};

/// The document a module's window posts its commands to.
KCommandHandler* DocumentOf(ModuleBase* module) {
    // A missing module, a window-less module or a document that handles no commands all give null.
    // Callers compare the result with their own handler, so they must rule out a null handler
    // first.
    KWindow* window = module ? module->GetWindow() : nullptr;
    return window ? dynamic_cast<KCommandHandler*>(window->GetDocument()) : nullptr;
}

/// The files the open dialog appended, deleted with the list.
struct TChosenFiles {
    TPointerList list;
    TChosenFiles() = default;
    TChosenFiles(const TChosenFiles&) = delete;
    TChosenFiles& operator=(const TChosenFiles&) = delete;
    ~TChosenFiles() {
        // The list counts from 1 and holds untyped pointers; the cast is what makes delete run the
        // file spec's destructor.
        for (int32_t i = 1; i <= list.Count(); ++i) delete static_cast<KFileSpec*>(list.At(i));
    }
};

/// A reference released on every way out.
template <class T>
struct TReleased {
    T* object = nullptr;
    TReleased() = default;
    explicit TReleased(T* o) : object(o) {}
    TReleased(const TReleased&) = delete;
    TReleased& operator=(const TReleased&) = delete;
    ~TReleased() {
        if (object) object->Release();
    }
    // Hands the reference to the caller and leaves the holder empty, so the destructor does not
    // release it a second time.
    T* Take() { return std::exchange(object, nullptr); }
};

} // namespace

// The checks --------------------------------------------------------------------------------------

void CheckNodesInUse(TSelection* selection, KCommandHandler* handler) {
    if (!selection) return;
    auto* document = dynamic_cast<TSceneDocument*>(handler);
    TScene* scene = document ? document->GetScene() : nullptr;
    // Stays null when the handler is no scene document; the default camera test is then skipped,
    // while the windows are still searched.
    TObjectNode* defaultCamera = scene ? scene->GetDefaultCamera() : nullptr;
    TDocumentManager* manager = GetDocumentManager();
    // Whole subtrees are checked, because a command on a selected group also reaches a camera or
    // an opened object deep inside it.
    for (TSceneNode* node : SelectedSubtreeNodes(*selection)) {
        if (defaultCamera && node == static_cast<TSceneNode*>(defaultCamera))
            return AlertWithName(kNodeInUseAlert, node);
        if (!manager) continue;
        for (int32_t i = 1; i <= manager->CountOpenModules(); ++i) {
            ModuleBase* module = manager->GetOpenModule(i);
            // Only modules whose window shows the same document count; a null handler would
            // otherwise match modules without a document.
            if (!module || !handler || DocumentOf(module) != handler) continue;
            // The module itself decides whether it works through this camera; a nonzero answer
            // means yes.
            if (module->HandleMessage(kWorkingCameraMessage, reinterpret_cast<intptr_t>(node)) != 0)
                return AlertWithName(kNodeInUseAlert, node);
            if (manager->GetModuleObject(module) == node) return AlertWithName(kNodeOpenedAlert, node);
        }
    }
}

void CheckSelectedSceneInstances(TSelection* selection) {
    if (!selection) return;
    // The instances are handled in selection order, so the question may appear for the first one
    // before a later one with children ends the command.
    for (int32_t i = 1; i <= selection->Count(); ++i) {
        auto* instance = dynamic_cast<TObjectNode*>(selection->At(i));
        if (!instance || instance->GetSubtype() != kSceneInstanceSubtype || !instance->GetMaster()) continue;
        if (instance->FirstChild()) return AlertWithName(kInstanceWithChildrenAlert, instance);
        // The preferences are read anew for each instance, so a skip flag written for the first is
        // already in force when the second is reached.
        HierPrefs prefs;
        if (!ReadHierPrefs(prefs)) continue;
        const bool confirmed = AlertWithSkip(kExplodeInstancesAlert, &prefs.skipAlert9325);
        // Written before the answer is tested, so the skip flag is kept when the user declines as
        // well.
        WriteHierPrefs(prefs);
        if (!confirmed) return StopQuietly();
    }
}

// Export and import -------------------------------------------------------------------------------

void ExportSelection(TSceneNode* node, KCommandHandler* handler) {
    KApplication* application = GetApplication();
    if (!node || !application) return;
    TPointerList types; // the document's records, not freed here
    OSType type = kUnknownFileType;
    // A handler that is no file document leaves the list empty and the type unknown; the dialog is
    // then shown with just those.
    if (auto* document = dynamic_cast<KFileDocument*>(handler))
        document->GetFileTypesAndDefault(HierCommand::kExport, types, type);
    FileSpecHolder file(application->NewFileSpec(HierCommand::kExport));
    if (!file) return;
    TString255 name;
    node->GetName(name);
    file->SetBaseName(name);
    // The dialog fills in both the file and the type. The exporter is looked up from that type, so
    // it can only be searched for afterwards.
    if (!application->DoSaveDialog(HierCommand::kExport, *file, types, type, nullptr, nullptr, 0, 0)) return;

    TSceneApplication* scenes = GetSceneApplication();
    T3DExportComponent* exporter = scenes ? scenes->FindExporter(type) : nullptr;
    if (!exporter) return Failure(kNoExporterFailure, 0);
    // A node outside any scene is the root of a master's tree: the master's scene goes with it.
    TScene* scene = node->GetScene();
    TSceneNode* exported = node;
    if (!scene) {
        auto* object = dynamic_cast<TObjectNode*>(node);
        // Only a node edited by the 3D view qualifies, and only if its master is itself a scene.
        // That master then stands in as the scene, and its tree root is exported in place of the
        // node.
        auto* master = object && node->GetEditorKind() == kPerspectiveModule
                           ? dynamic_cast<TScene*>(object->GetMaster())
                           : nullptr;
        if (!master) return Failure(kNoSceneFailure, 0);
        scene = master;
        exported = master->GetTreeRoot();
    }
    TString255 path;
    file->GetPathString(path);
    // Clears the exporter's preview before the export starts.
    exporter->SetPreview(nullptr);
    exporter->Export(path.GetText(), scene->GetExtensionInterface(),
                     exported ? exported->GetExtensionInterface() : nullptr);
}

void ImportIntoTree(TSceneNode* root) {
    KApplication* application = GetApplication();
    if (!root || !application) return;
    TChosenFiles files;
    OSType type = 0;
    // Cancelling and an empty choice both end here without a failure.
    if (!application->DoOpenDialog(HierCommand::kImport, files.list, type, nullptr, nullptr, 0) ||
        files.list.Count() < 1)
        return;
    TSceneApplication* scenes = GetSceneApplication();
    TReleased<T3DImportComponent> importer(scenes ? scenes->FindImporter(type) : nullptr);
    if (!importer.object) return Failure(kWrongScrapType, 0);
    TString255 path;
    // Only the first chosen file is read; the others are just deleted with the list.
    static_cast<KFileSpec*>(files.list.At(1))->GetPathString(path);

    TScene* target = root->GetScene();
    // Both conditions are needed to import straight into the tree's scene: the root belongs to
    // one, and the importer wants the top scene. In the other cases a new scene receives the file.
    const bool intoTarget = target && importer.object->WantsTopScene();
    TReleased<TScene> made(intoTarget ? nullptr : new TScene);
    TScene* scene = intoTarget ? target : made.object;
    IUnknown* face = scene->GetExtensionInterface();
    // Each refusal leaves through the holders, which release the importer and a newly made scene,
    // so the tree is still untouched at this point.
    if (!importer.object->Prepare(path.GetText(), face, nullptr)) return StopQuietly();
    if (importer.object->WantsOptionDialog() && !importer.object->RunParamsDialog()) return StopQuietly();
    importer.object->Import(path.GetText(), face, nullptr);
    // The importer has already filled the target scene, so there is no separate tree to append.
    if (intoTarget) return;

    // A new scene comes in as its tree, through a scene instance of it.
    auto* instance = new TSceneInstance;
    // The reference of the new scene passes to the instance here; the holder must not release it
    // as well.
    instance->SetInstancedScene(made.Take());
    TSceneNode* tree = instance->ConvertToTree();
    // The instance was only needed for the conversion and is disposed whether or not a tree came
    // out.
    instance->Dispose(nullptr);
    if (!tree) return;
    TTreeItem::InsertChild(root, tree);
    // The new nodes take the scene of the root they now hang under, which is null when the root
    // itself is in no scene.
    tree->SetSceneInSubtree(target);
}

// The new camera window ---------------------------------------------------------------------------

void NewCameraWindow(HierModule& module) {
    TDocumentManager* manager = GetDocumentManager();
    auto* partner = static_cast<ModuleBase*>(module.GetSelectionData());
    // Being one's own partner does not count: the camera way needs another module on the same
    // selection, and it must be a 3D view.
    TModuleInfo* info = partner && partner != &module ? partner->GetModuleInfo() : nullptr;
    const bool withCamera =
        manager && manager->GetAfcaFlag() != 0 && info && info->GetID() == kPerspectiveModule;
    if (!withCamera) {
        // Without such a partner no camera is made and the attached node just gets its new window.
        OpenNodeWithCommand(module, module.GetAttachedNode(), true, true, false, true);
        return;
    }
    TScene* scene = module.GetScene();
    TCameraNode* camera = nullptr;
    {
        // Holds back the refreshes that inserting the camera asks for until the block ends, before
        // the new window is opened. The holder of the camera is declared later and thus destroyed
        // earlier, so a refused camera is gone before the hold is.
        THierRefreshHold hold(module);
        camera = reinterpret_cast<TCameraNode*>(module.HandleMessage(HierMessage::kCreateCamera, 0));
        if (!camera) return Failure(0, 0);
        TDisposedNode made(camera);
        if (scene) {
            TString255 name;
            scene->NextCameraName(name);
            camera->SetName(name);
        }
        TSceneNode* existing = nullptr;
        // Refusing the dialog disposes the new camera and opens no window.
        if (!ChooseCameraDialog(&module, *camera, scene ? scene->GetDefaultCamera() : nullptr, existing))
            return;
        if (existing) {
            // An existing camera was chosen, so the new one stays with its holder and is disposed
            // at the end of the block.
            camera = dynamic_cast<TCameraNode*>(existing);
        } else {
            // Taken before it is inserted, since from then on the tree owns the camera.
            made.Take();
            module.HandleMessage(HierMessage::kInsertCamera, reinterpret_cast<intptr_t>(camera));
        }
    }
    if (auto* document = dynamic_cast<KDocument*>(module.GetCommandHandler()))
        document->Changed(HierCommand::kNewCamera, document);
    KWindow* window = OpenNodeWithCommand(module, module.GetAttachedNode(), true, true, false, true);
    // The camera can be bound only once the window exists, so its module is looked up after
    // opening; if there is none, the camera stays in the tree unbound.
    ModuleBase* opened = manager->FindModuleOfWindow(window);
    if (!camera || !opened) return;
    camera->BindToView(camera->GetBoundView(), opened);
    opened->HandleMessage(kSwitchCameraMessage, reinterpret_cast<intptr_t>(camera));
}

std::vector<TSceneNode*> SelectedSubtreeNodes(const TSelection& selection) {
    std::vector<TSceneNode*> nodes;
    for (int32_t i = 1; i <= selection.Count(); ++i) {
        // Walks each selected node's subtree separately and filters nothing, so a node selected
        // together with one of its ancestors appears twice. With group G holding A, selecting G
        // and A gives G, A, A.
        TTreeIterator it(selection.At(i));
        for (TTreeItem* item = it.First(); item; item = it.Next())
            nodes.push_back(static_cast<TSceneNode*>(item));
    }
    return nodes;
}

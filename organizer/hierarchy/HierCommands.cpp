// organizer/hierarchy/HierCommands.cpp - the hierarchy module's menus, commands and keys: what
// its menu setup enables, checks and names, what each command number does, and what the keys
// turn into commands. Structural edits are the undoable commands of HierEditCommands.h,
// HierGroupCommands.h and HierNodeCommands.h, posted to the module's command handler.
#include "organizer/hierarchy/HierModule.h"

#include "app/SceneOps.h"
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "components/ModuleInfo.h"
#include "controls/KClipboardBehavior.h"
#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KMenu.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "modelers/ObjectCatalog.h"
#include "organizer/hierarchy/HierEditCommands.h"
#include "organizer/hierarchy/HierGroupCommands.h"
#include "organizer/hierarchy/HierMasterCommands.h"
#include "organizer/hierarchy/HierMenuCommands.h"
#include "organizer/hierarchy/HierNodeCommands.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "organizer/hierarchy/HierOpenCommands.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "organizer/hierarchy/HierViews.h"
#include "organizer/timeline/TimeLineModule.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTimeManager.h"
#include "scene/TTreeItem.h"
#include "scene_view/CameraDialogs.h"
#include "scene_view/ViewModule.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shading/ShadingRegistrations.h"

#include <algorithm>
#include <vector>

namespace {

// The clipboard kinds this module takes: `DoPaste` inserts 'TREE' contents into the tree and uses
// 'INST' contents to replace the selected master.
constexpr OSType kTreeKind = 'TREE', kMasterKind = 'INST';
constexpr int16_t kTool9400 = 9400, kTool9401 = 9401, kTool9428 = 9428, kTool9432 = 9432, kTool9433 = 9433,
                  kMotionPathTool = 12062;
constexpr OSType kSpotLight = 'spot';
/// The notices of the motion-path switch: to each node, then for the scene.
constexpr uint32_t kMotionPathNodeNotice = 0x80000052, kMotionPathSceneNotice = 0x8000003c;
/// The framework's arrow keys.
constexpr uint16_t kLeftArrow = 0x1c, kRightArrow = 0x1d, kUpArrow = 0x1e, kDownArrow = 0x1f;
constexpr uint16_t kBackspace = 8, kDelete = 0x7f, kReturn = 13;

// Accepts null, so callers can pass the first selected node without a test of their own.
bool IsGroup(TSceneNode* node) {
    using namespace HierCommand;
    return node && node->GetKind() == kGroupNodeKind;
}

bool IsOpenGroup(TSceneNode* node) {
    using namespace HierCommand;
    return IsGroup(node) && node->IsOpen();
}

/// The nodes below `root` in display order, entering open nodes only (the root left out).
std::vector<TSceneNode*> ShownNodes(TSceneNode* root) {
    std::vector<TSceneNode*> nodes;
    if (!root) return nodes;
    TTreeIterator it;
    // The root is entered even when it is closed, so the children of a closed shown root are still
    // listed; below it, closed nodes hide their contents.
    it.InitFiltered(root, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
    for (TTreeItem* item = it.First(); item; item = it.Next())
        if (item != root) nodes.push_back(static_cast<TSceneNode*>(item));
    return nodes;
}

/// The object-catalogue entry a command of the Insert menu stands for (1-based), 0 for none.
int32_t CatalogueEntryOf(int16_t item) {
    using namespace HierCommand;
    ObjectCatalog* catalog = GetObjectCatalog();
    const int32_t entries = catalog ? catalog->CountEntries() : 0;
    // The catalogue's objects are the last items of the Insert menu. With 20 items and 5 entries
    // `first` is 15, so item 16 is entry 1, item 20 is entry 5 and item 15 gives 0.
    const int32_t first = CountMenuItems(kInsertMenu) - entries;
    return entries > 0 && item > first && item <= first + entries ? item - first : 0;
}

} // namespace

// Menu setup --------------------------------------------------------------------------------------

ModuleBase* HierModule::GetPartnerModule() {
    using namespace HierCommand;
    // The module is kept as the selection's data. When that is this module itself, there is no
    // partner and the result is null.
    auto* partner = static_cast<ModuleBase*>(GetSelectionData());
    return partner != this ? partner : nullptr;
}

TSceneNode* HierModule::GetWorkingBoxNode() {
    using namespace HierCommand;
    ModuleBase* partner = GetPartnerModule();
    // The partner answers the message with a node pointer carried as an integer; 0 becomes null.
    return partner ? reinterpret_cast<TSceneNode*>(partner->HandleMessage(HierMessage::kWorkingBox, 0))
                   : nullptr;
}

// True when the first selected node is the partner's working box. The menu setup and the edit
// commands use this to keep structural edits away from the box.
bool HierModule::IsInWorkingBoxState() {
    using namespace HierCommand;
    if (!fSelection || fSelection->IsEmpty()) return false;
    TSceneNode* box = GetWorkingBoxNode();
    return box && box == fSelection->First();
}

void HierModule::SetupCreationCommands() {
    using namespace HierCommand;
    // Both are needed: the tree pane here and a 3D view as partner. Either one missing turns off
    // every creation command and tool below.
    const bool canCreate = fTreeView && dynamic_cast<ViewModule*>(GetPartnerModule());
    if (ObjectCatalog* catalog = GetObjectCatalog()) {
        const int32_t entries = catalog->CountEntries();
        const int32_t first = CountMenuItems(kInsertMenu) - entries;
        for (int32_t i = 1; i <= entries; ++i) {
            // `first` is negative when the menu has fewer items than the catalogue has entries.
            // The menu items are then skipped, but the creation tools are still set.
            if (first >= 0) EnableCommand(MenuItemToCommand(kInsertMenu, int16_t(first + i)), canCreate);
            EnableTool(int16_t(kFirstCreationTool + i), canCreate);
        }
    }
    EnableTool(kTool9432, canCreate);
    EnableTool(kTool9433, canCreate);
    for (const int32_t command : {kNewGroup2, kNewLight, kNewCamera, kNewCamera2})
        EnableCommand(command, canCreate);
}

// The base sets up the descriptor's commands first, and the sections below override what depends
// on this module's state. Each early return leaves the later commands as the base set them, so a
// command needed without a tree pane or a selection must be set before those returns.
void HierModule::SetupMenus() {
    using namespace HierCommand;
    // 1. The descriptor's commands.
    ModuleBase::SetupMenus();
    EnableTool(kTool9400, true);

    // 2. Import, select all and the alignment commands.
    ModuleBase* partner = GetPartnerModule();
    // The partner decides: a nonzero answer enables the import.
    EnableCommand(kImport, partner && partner->HandleMessage(kImportMessage, 0) != 0);
    for (const int32_t command : {kSelectAll, int32_t(kAlignment), kApplication9434})
        EnableCommand(command, true);

    // 3. The display modes.
    EnableCheckCommand(kTreeDownwards, true, fDisplayMode == 0);
    EnableCheckCommand(kTreeRight, true, fDisplayMode == 1);
    // Centring applies to modes 0 and 1, so the command is off in modes 2 and 3 but keeps its
    // check mark.
    EnableCheckCommand(kCentreParents, fDisplayMode != 2 && fDisplayMode != 3, fCentreParents != 0);
    // `OpenTimeLine` makes the same availability test, so the item's text and what the command
    // does change together.
    SetCommandTextFromList(kTimeLine, kHierFourthModeNames, 1, 2, IsAnimationAvailable());
    EnableCheckCommand(kTimeLine, true, fDisplayMode == 2 || fDisplayMode == 3);

    // 4. The master and effects panes.
    KClipboardBehavior* clipboard = GetClipboardBehavior();
    if (fMasterView && fSelection && fSelection->FirstSelectedMaster()) {
        EnableCommand(kCopy, true);
        if (clipboard) clipboard->EnablePaste(kMasterKind, true);
        for (const int32_t command : {kOpenNode, kOpenNodeNew, kOpenWithModeler, kProperties})
            EnableCommand(command, true);
    }
    if (fEffectsView) EnableCommand(kProperties, true);

    // 5. Object creation, beside a 3D view that shares the selection, which also opens the shader
    // editor on the selected object.
    SetupCreationCommands();
    EnableCommand(kOpenShaderEditorCommand, dynamic_cast<ViewModule*>(partner) != nullptr);

    // 6. The tree pane.
    if (!fTreeView) return;
    // While the working box is selected, the scene operations, grouping, clearing, pasting and
    // level commands stay off.
    const bool box = IsInWorkingBoxState();
    if (!box) SetupSceneOpMenu(GetScene(), fSelection);
    EnableCommand(kSelectAllObjects, true);
    EnableCommand(kNewCameraWindow, true);
    // True when the pane shows a part of the scene, with a parent above the shown root to go back
    // to.
    const bool hasParent = fShownRoot && fShownRoot->GetParentNode();
    EnableCommand(kShowParent, hasParent);
    EnableCommand(kFitToScene, hasParent);
    EnableTool(kTool9401, false);
    const int32_t count = fSelection ? fSelection->Count() : 0;
    // A tree is offered for pasting with nothing or one node selected, since a single node is a
    // clear target.
    if (clipboard && count <= 1 && !box) clipboard->EnablePaste(kTreeKind, true);
    EnableCommand(kCounted, fSelection && fSelection->HasCounted());
    if (count == 0) return;

    // 7. A selection.
    TSceneNode* parent = nullptr;
    // `parent` is only needed for the call; the result says whether the selected nodes share one
    // parent.
    const bool shared = fSelection->GetCommonParent(parent);
    TSceneNode* first = fSelection->First();
    const bool single = count == 1;
    if (!box) {
        EnableCommand(kGroup, single || shared);
        EnableCommand(kUngroup, fSelection->ContainsGroup());
        EnableCommand(kExport, single);
        EnableCommand(kBakeKeys, single);
        // The same order of tests as in `DoCommand`: a single group is ungrouped and the tool
        // shows as pressed, while nodes with a common parent are grouped and the tool shows as not
        // pressed.
        if (single && IsGroup(first)) {
            EnableCommand(kGroupOrUngroup, true);
            SetToolState(kTool9428, true, true);
        } else if (shared) {
            EnableCommand(kGroupOrUngroup, true);
            SetToolState(kTool9428, true, false);
        }
        // One closed unit that is neither a light nor a camera is enough, whatever else is
        // selected.
        bool unit = false;
        for (int32_t i = 1; i <= count; ++i)
            unit = unit || (fSelection->At(i)->IsClosedUnit() && !IsLightOrCamera(fSelection->At(i)));
        // Without a partner the command has nowhere to go.
        EnableCommand(kPartner9435, unit && partner);
    }
    for (const int32_t command : {kExplode2, kOpenAllGroups, kCloseGroups2, kCloseAllGroups})
        EnableCommand(command, true);
    EnableCommand(kClear, !box);
    // One flag for each level found, so a mixed selection checks several commands. The positions
    // pair with `levelCommands`: index 3 stands for level 3, as there is no entry for level 2.
    // Change both arrays together.
    bool levels[5] = {}; // -1, 0, 1, 3, 4
    bool casts = false, castsNot = false;
    // Nodes below the selected ones count too, so a group shows the levels of its contents.
    for (TSceneNode* node : SelectedSubtreeNodes(*fSelection)) {
        switch (node->GetShown()) {
        case -1:
            levels[0] = true;
            break;
        case 0:
            levels[1] = true;
            break;
        case 1:
            levels[2] = true;
            break;
        case 3:
            levels[3] = true;
            break;
        case 4:
            levels[4] = true;
            break;
        default:
            break;
        }
        (node->CastsShadows() ? casts : castsNot) = true;
    }
    const int32_t levelCommands[5] = {kShowLevelAll, kShowLevel0, kShowLevel1, kShowLevel3, kShowLevel4};
    for (int i = 0; i < 5; ++i) EnableCheckCommand(levelCommands[i], !box, levels[i]);
    const bool lightOrCamera = single && IsLightOrCamera(first);
    // A single light or camera leaves both shadow commands disabled and unchecked.
    EnableCheckCommand(kCastShadows, !box && !lightOrCamera && casts, !lightOrCamera && casts);
    EnableCheckCommand(kCastNoShadows, !box && !lightOrCamera && castsNot, !lightOrCamera && castsNot);

    // 8. A single selected node.
    if (!single) return;
    // Set before the test for the working box, so the box can show its properties although the
    // commands after it stay off.
    EnableCommand(kProperties, true);
    if (box) return;
    // An open group gets none of the open commands. The Ctrl and down arrow key in `DoKeyEvent`
    // makes the same exception.
    if (!IsOpenGroup(first)) {
        const bool editor = first->GetEditorKind() != 0;
        EnableCommand(kOpenNode, editor);
        EnableCommand(kOpenNodeNew, editor);
        auto* object = dynamic_cast<TObjectNode*>(first);
        // Only primitive instances go to a modeler; for any other node the cast or the subtype
        // test turns the command off.
        EnableCommand(kOpenWithModeler, object && object->GetSubtype() == kPrimitiveInstanceSubtype);
    }
    // The root of the pane cannot be cut, copied or duplicated from within it.
    if (first != fShownRoot)
        for (const int32_t command : {kCut, kCopy, kDuplicate, kDuplicateSymmetric})
            EnableCommand(command, true);
    // Two commands and a tool show this one state, so all three are set from the same value.
    const bool path = first->IsMotionPathShown();
    EnableCheckCommand(kMotionPath2, true, path);
    EnableCheckCommand(kMotionPath, true, path);
    SetToolState(kMotionPathTool, true, path);
}

// Commands ----------------------------------------------------------------------------------------

void HierModule::PostToHandler(KCommand* command) {
    using namespace HierCommand;
    if (KCommandHandler* handler = GetCommandHandler())
        handler->PostCommand(command);
    else
        delete command;
}

void HierModule::ReportChange(int32_t change) {
    using namespace HierCommand;
    // A handler that is no document, or none at all, makes this do nothing.
    if (auto* document = dynamic_cast<KDocument*>(GetCommandHandler())) document->Changed(change, nullptr);
}

void HierModule::InsertNewNode(TSceneNode* node) {
    using namespace HierCommand;
    // The insert command takes the node; its own is released when it is never performed.
    TPointerList nodes;
    nodes.Append(node);
    // The node becomes the last child of the shown root, but only when the command is performed:
    // after this method returns it may still be waiting.
    KCommand* command = new TInsertNodesCommand(*this, nodes, fShownRoot, HierInsertPlace::LastChild);
    if (KApplication* application = GetApplication())
        application->PostCommand(command);
    else
        delete command;
}

void HierModule::MakeCatalogueObject(int32_t entry) {
    using namespace HierCommand;
    ObjectCatalog* catalog = GetObjectCatalog();
    TMaster* prototype = catalog ? catalog->GetEntry(entry) : nullptr;
    // Declared before the node is made, so the hold lasts until this method returns or fails.
    THierRefreshHold hold(*this);
    TObjectNode* node = prototype ? prototype->MakeInstance() : nullptr;
    // A missing catalogue, an unknown entry and a prototype that makes no instance all end here,
    // without a message to the user.
    if (!node) return Failure(0, kSilentFailureMessage);
    node->SetSceneInSubtree(GetScene());
    // Asked before the node is handed over, because the command that owns it is deleted at once
    // when there is no application.
    const bool inPlace = node->CanEditInPlace();
    InsertNewNode(node); // the command owns the node from here
    if (!inPlace) Refresh(node);
}

void HierModule::NewCameraCommand() {
    using namespace HierCommand;
    // The new camera comes back as a pointer carried in the message's integer result. It belongs
    // to this method until the command takes it.
    auto* camera = reinterpret_cast<TCameraNode*>(HandleMessage(HierMessage::kCreateCamera, 0));
    if (!camera) return Failure(0, 0);
    TScene* scene = GetScene();
    TString255 name;
    // Without a scene the name stays empty.
    if (scene) scene->NextCameraName(name);
    camera->SetName(name);
    camera->SetSceneInSubtree(scene);
    bool newWindow = false;
    bool confirmed = false;
    try {
        // The dialog works on the finished camera and also tells whether to open it in a window of
        // its own, which the insert command carries out.
        confirmed = NewCameraDialog(this, *camera, scene ? scene->GetDefaultCamera() : nullptr, newWindow);
    } catch (...) { // the camera was never inserted: it goes, and the failure passes on
        TTreeItem::DisposeSubtree(camera, nullptr);
        throw;
    }
    if (!confirmed) {
        // A cancelled camera was never put in the tree, so nothing else would free it.
        TTreeItem::DisposeSubtree(camera, nullptr);
        return Failure(0, kSilentFailureMessage);
    }
    TPointerList nodes;
    nodes.Append(camera);
    KCommand* command = new TInsertNodesCommand(*this, nodes, fShownRoot, HierInsertPlace::LastChild,
                                                newWindow ? HierOpenInWindow::Yes : HierOpenInWindow::No);
    if (KApplication* application = GetApplication())
        application->PostCommand(command);
    else
        delete command;
}

void HierModule::NewLight() {
    using namespace HierCommand;
    TLightNode* light = NewLightNode(kSpotLight);
    if (!light) return Failure(0, 0);
    TScene* scene = GetScene();
    TString255 name;
    if (scene) scene->NextLightName(name);
    // Name and scene are set before the insertion, so the light enters the tree complete.
    light->SetName(name);
    light->SetSceneInSubtree(scene);
    InsertNewNode(light);
}

// Unlike a new light or camera, the group is inserted at once and not through a posted command;
// the document hears of it through `ReportChange`.
void HierModule::NewGroup() {
    using namespace HierCommand;
    if (!fShownRoot) return;
    TGroupNode* group = nullptr;
    {
        THierRefreshHold hold(*this);
        group = NewGroupNode();
        TScene* scene = GetScene();
        group->SetSceneInSubtree(scene);
        TString255 name;
        if (scene) scene->NextGroupName(name);
        group->SetName(name);
        TTreeItem::InsertChild(fShownRoot, group);
        // The old selection goes while the hold is active; the group is selected after the inner
        // block, when the hold has ended.
        DeselectAll(false, false, true);
        ReportChange(kNewGroup2);
        Refresh(group);
    }
    SelectOnly(group, true);
}

void HierModule::SetGroupsOpen(bool open, bool wholeSubtrees, int32_t change) {
    using namespace HierCommand;
    if (!fSelection) return;
    {
        THierRefreshHold hold(*this);
        // The nodes are collected before any group changes. With `wholeSubtrees`, groups inside
        // the selected ones are opened or closed too; otherwise just the selected ones are.
        std::vector<TSceneNode*> nodes;
        if (wholeSubtrees)
            nodes = SelectedSubtreeNodes(*fSelection);
        else
            for (int32_t i = 1; i <= fSelection->Count(); ++i) nodes.push_back(fSelection->At(i));
        for (TSceneNode* node : nodes)
            if (auto* group = dynamic_cast<TGroupNode*>(node)) group->SetOpen(open);
        // Reported once for the whole operation, even when none of the nodes was a group.
        ReportChange(change);
    }
}

void HierModule::ExplodeSelected() {
    using namespace HierCommand;
    // Comes before the first change, so a failure raised by the check leaves the tree as it was.
    CheckSelectedSceneInstances(fSelection);
    if (!fSelection) return;
    THierRefreshHold hold(*this);
    // A copy of the selection, because `ReplaceNode` changes the selection while the loop runs.
    std::vector<TSceneNode*> nodes;
    for (int32_t i = 1; i <= fSelection->Count(); ++i) nodes.push_back(fSelection->At(i));
    TScene* scene = GetScene();
    for (TSceneNode* node : nodes) {
        if (auto* group = dynamic_cast<TGroupNode*>(node)) {
            // Exploding a group just opens it; its structure stays.
            group->SetOpen(true);
            continue;
        }
        auto* instance = dynamic_cast<TSceneInstance*>(node);
        TScene* instanced = instance ? instance->GetInstancedScene() : nullptr;
        // Nodes that are not scene instances, or that have no scene, are left alone.
        if (!instanced) continue;
        // The place is noted before `Remove`, since a node taken out of the tree no longer knows
        // its parent or sibling.
        TSceneNode* parent = node->GetParentNode();
        TTreeItem* next = node->NextSibling();
        TTreeItem::Remove(node);
        // A shared master: the instance gets a copy of its own to take apart.
        if (instanced->GetUseCount() > 1 && scene) {
            auto* copy = static_cast<TScene*>(instanced->Clone(1));
            scene->AddMaster(copy);
            // One use moves to the copy: a scene used 3 times is left with 2, and the copy starts
            // with 1.
            instanced->SetUseCount(instanced->GetUseCount() - 1);
            copy->SetUseCount(1);
            instance->SetInstancedScene(copy);
        }
        // Must follow the switch to the private copy; otherwise the conversion would take apart
        // the scene that other instances still use.
        TSceneNode* tree = instance->ConvertToTree();
        if (tree) {
            // The tree takes the instance's old place: before the next sibling if there was one,
            // else below the old parent.
            if (next)
                TTreeItem::InsertBefore(static_cast<TSceneNode*>(next), tree);
            else if (parent)
                TTreeItem::InsertChild(parent, tree);
            tree->SetSceneInSubtree(scene);
        }
        // The selection is switched over before the node is disposed of, so it does not keep a
        // pointer to a freed node.
        fSelection->ReplaceNode(node, tree);
        // This module's data on the node goes while the node still exists.
        node->RemoveClientData(this);
        TTreeItem::DisposeSubtree(node, nullptr);
        if (tree) {
            // Data of this module on the new tree is dropped as well, and the refresh starts
            // without it.
            tree->RemoveClientData(this);
            Refresh(tree);
        }
    }
    ReportChange(kExplode2);
}

void HierModule::SelectAllObjects() {
    using namespace HierCommand;
    if (!fSelection) return;
    // Focus is tried only when the tree view has a port; the result tells `DeselectAll` whether
    // the pane is ready.
    const bool pane = fTreeView && fTreeView->GetPort() && fTreeView->Focus(true, nullptr);
    DeselectAll(true, pane, true);
    // Nodes inside closed groups and the shown root itself are not in this list, so they stay
    // unselected.
    for (TSceneNode* node : ShownNodes(fShownRoot))
        if (node->GetKind() == kObjectNodeKind && !IsLightOrCamera(node) && !fSelection->IsSelected(node))
            fSelection->Select(node, true, true, false);
}

void HierModule::ToggleMotionPaths() {
    using namespace HierCommand;
    if (!fSelection) return;
    for (int32_t i = 1; i <= fSelection->Count(); ++i) {
        TSceneNode* node = fSelection->At(i);
        // Each node is switched by its own state, so in a mixed selection shown paths are hidden
        // and hidden ones shown.
        if (node->IsMotionPathShown()) {
            node->SetMotionPathShown(false);
        } else {
            node->SetMotionPathShown(true);
            // Called for its effect on the node that now shows its path; the result is not used.
            node->GetMotionPath();
        }
        node->Changed(kMotionPathNodeNotice);
    }
    // Sent once, after every selected node has changed and given its own notice.
    if (TScene* scene = GetScene()) ::BroadcastMessage(scene, int32_t(kMotionPathSceneNotice), 0, false);
}

void HierModule::SetTreeMode(int32_t mode) {
    using namespace HierCommand;
    HierPrefs prefs;
    // The preferences are read first so that only the mode changes in them; if they cannot be
    // read, nothing is written.
    if (ReadHierPrefs(prefs)) {
        prefs.displayMode = mode;
        WriteHierPrefs(prefs);
    }
    // The preference is stored even when the mode is already the current one; just the refresh is
    // saved.
    if (fDisplayMode == mode) return;
    fDisplayMode = mode;
    Refresh(fShownRoot);
}

void HierModule::OpenTimeLine() {
    using namespace HierCommand;
    if (!IsAnimationAvailable()) {
        // Without animation this module stays in its window and switches to mode 2; with it, a
        // time line module takes over in mode 3.
        SetTreeMode(2);
        ListWindowFamily = kHierarchyModule;
        return;
    }
    TDocumentManager* manager = GetDocumentManager();
    KWindow* window = GetWindow();
    HierPrefs prefs;
    if (ReadHierPrefs(prefs)) {
        prefs.displayMode = 3;
        prefs.timeLineFlag = 1;
        WriteHierPrefs(prefs);
    }
    ListWindowFamily = kTimeLineModule;
    if (!manager || !window) return;
    TModuleRequest request;
    request.window = window;
    request.family = kTimeLineModule;
    request.object = fShownRoot;
    // Fetched before the window changes hands, since the broadcast below still needs it.
    TScene* scene = GetScene();
    AddRef(); // this module leaves its window: keep it to the end of the command
    manager->OpenModule(request);
    // Looked up again from the window, because the request does not return the module. It can be
    // null or, if the window did not change hands, this module.
    auto* timeLine = dynamic_cast<HierModule*>(manager->FindModuleOfWindow(window));
    if (auto* document = dynamic_cast<KDocument*>(window->GetDocument())) {
        TString255 name;
        document->GetName(name);
        window->SetTitleName(name);
    }
    // The notice carries the address of this local record, so it is valid only during the
    // broadcast.
    TTimeOptions record{1};
    if (scene)
        ::BroadcastMessage(scene, int32_t(kTimeChangedNotice), reinterpret_cast<intptr_t>(&record), false);
    if (timeLine && timeLine != this) {
        timeLine->SetDisplayMode(3);
        timeLine->Refresh(timeLine->GetRootNode());
    }
    window->InvalidateAll();
    // Must stay the last step: it may delete this module, so no member may be used after it.
    Release();
}

void HierModule::OpenSelectedNode(int32_t command) {
    using namespace HierCommand;
    const bool nothing = !fSelection || fSelection->IsEmpty();
    // The command goes to the masters when no node is selected, or when a master pane without a
    // tree is in the active window.
    if (nothing || (!fTreeView && fMasterView && GetWindow() && GetWindow()->IsActive())) {
        // Each node command is turned into its counterpart for masters: with the modeler, in a new
        // window, or plain.
        OpenSelectedMaster(command == kOpenWithModeler ? kOpenMasterWithModelerCommand
                           : command == kOpenNodeNew   ? kOpenMasterNewCommand
                                                       : kOpenMasterCommand);
        return;
    }
    TSceneNode* node = fSelection->First();
    if (command == kOpenWithModeler) {
        OpenNodeRequest request;
        request.node = node;
        request.newWindow = false;
        request.showWindow = true;
        request.keepMaster = false;
        OpenNodeWithModeler(*this, request);
        return;
    }
    // Open and Open New share this call; the comparison alone tells them apart.
    OpenNodeWithCommand(*this, node, command == kOpenNodeNew, false, false, true);
}

// Returns true on every path, so the command counts as handled even when there was nothing to
// edit.
bool HierModule::DoEditCommand(int32_t command) {
    using namespace HierCommand;
    // The master pane copies the first selected master.
    if (!fTreeView) {
        if (fMasterView) CopySelectedMaster(*this);
        return true;
    }
    if (!fSelection || fSelection->IsEmpty() || IsInWorkingBoxState()) return true;
    // A cut takes the nodes out of the scene, so their use is checked first; copying and
    // duplicating leave them in place and skip the check.
    if (command == kCut) CheckNodesInUse(fSelection, GetCommandHandler());
    // With several nodes selected no command is posted.
    if (fSelection->HasSingle())
        PostToHandler(new THierEditCommand(*this, command,
                                           command == kDuplicateSymmetric ? GetWorkingBoxNode() : nullptr));
    return true;
}

bool HierModule::DoPaste() {
    using namespace HierCommand;
    KClipboardBehavior* clipboard = GetClipboardBehavior();
    KClipboardData* contents = clipboard ? clipboard->GetContents() : nullptr;
    // An empty or missing clipboard gives kind 0, which matches neither case below and goes to the
    // base class.
    const OSType kind = contents ? contents->GetKind() : 0;
    if (kind == kTreeKind && fTreeView) {
        if (IsInWorkingBoxState()) return true;
        const int32_t count = fSelection ? fSelection->Count() : 0;
        // The check concerns a paste onto one selected node.
        if (count == 1) CheckNodesInUse(fSelection, GetCommandHandler());
        if (count > 1) {
            const bool pane = fTreeView->GetPort() && fTreeView->Focus(true, nullptr);
            // Several nodes give no single target, so the selection is cleared before the paste.
            DeselectAll(pane, pane, true);
        }
        PostToHandler(new THierEditCommand(*this, kPaste));
        return true;
    }
    // The contents replace the first selected master rather than being added beside it.
    if (kind == kMasterKind && fSelection && fSelection->FirstSelectedMaster()) {
        ReplaceSelectedMaster(*this);
        return true;
    }
    return ModuleBase::DoCommand(kPaste);
}

bool HierModule::DoCommand(int32_t command) {
    using namespace HierCommand;
    // Done before anything else, since `CatalogueEntryOf` below counts the Insert menu's items.
    if (KApplication* application = GetApplication()) application->SetupMenusNow();

    // The Insert menu: the catalogue's objects; every item is reported as a change.
    int16_t menu = 0, item = 0;
    // This does not end the command: an Insert item goes on through the scene operations and the
    // switch, where commands such as the new light are carried out.
    if (CommandToMenuItem(command, menu, item) && menu == kInsertMenu) {
        if (const int32_t entry = CatalogueEntryOf(item)) MakeCatalogueObject(entry);
        ReportChange(command);
    }
    // Called for every command, whether or not the switch below has a case for it; the switch runs
    // in any case.
    DoSceneOpCommand(GetScene(), fSelection, GetCommandHandler(), command);

    switch (command) {
    case kExport:
        if (fSelection && fSelection->HasSingle()) ExportSelection(fSelection->First(), GetCommandHandler());
        return true;
    case kImport:
        ImportIntoTree(fShownRoot);
        ReportChange(kImport);
        return true;
    case kCut:
    case kCopy:
    case kDuplicate:
    case kDuplicateSymmetric:
        return DoEditCommand(command);
    case kPaste:
        return DoPaste();
    case kClear: {
        // In an active window without a tree pane the command is taken as handled but clears
        // nothing.
        if (!fTreeView && GetWindow() && GetWindow()->IsActive()) return true;
        // Unlike the edit commands, clearing the working box reports the command as not handled.
        if (IsInWorkingBoxState()) return false;
        THierRefreshHold hold(*this);
        // As with a cut, the nodes' use is checked before the command that removes them is made.
        if (fSelection && !fSelection->IsEmpty()) CheckNodesInUse(fSelection, GetCommandHandler());
        PostToHandler(new THierEditCommand(*this, kClear));
        return true;
    }
    case kSelectAll:
        SelectAllShown();
        return true;
    case kGroup:
        // The check must agree first; after a refusal the command still counts as handled.
        if (CheckGroupSelection(*this)) PostToHandler(new hierarchy::TGroupCommand(*this));
        return true;
    case kUngroup:
        PostToHandler(new hierarchy::TUngroupCommand(*this));
        return true;
    case kGroupOrUngroup: {
        TSceneNode* parent = nullptr;
        // A single group is tested first, since a group also has a parent and could otherwise be
        // grouped again.
        if (fSelection && fSelection->HasSingle() && IsGroup(fSelection->First()))
            PostToHandler(new hierarchy::TUngroupCommand(*this));
        else if (fSelection && fSelection->GetCommonParent(parent))
            PostToHandler(new hierarchy::TGroupCommand(*this));
        return true;
    }
    case kCastShadows:
    case kCastNoShadows:
        PostToHandler(new TCastShadowsCommand(*this, command));
        return true;
    case kSelectAllObjects:
        SelectAllObjects();
        return true;
    case kMotionPath:
    case kMotionPath2:
        ToggleMotionPaths();
        return true;
    case kRenameMasterCommand:
        if (TMaster* master = fSelection ? fSelection->FirstSelectedMaster() : nullptr)
            RenameMasterDialog(master, fMasterView);
        return true;
    case kOpenMasterCommand:
    case kOpenMasterNewCommand:
    case kOpenMasterWithModelerCommand:
        OpenSelectedMaster(command);
        return true;
    case kNewGroup:
    case kNewGroup2:
        NewGroup();
        return true;
    case kCloseGroups:
    case kCloseGroups2:
        // Both numbers of this command report the same change, and just the selected groups are
        // closed, not those inside them.
        SetGroupsOpen(false, false, kCloseGroups2);
        return true;
    case kExplode:
    case kExplode2:
        ExplodeSelected();
        return true;
    case kProperties:
        // The master pane has no properties of its own to show.
        if (fTreeView && fSelection && !fSelection->IsEmpty())
            ShowPropertiesPalette(fSelection->First(), GetCommandHandler(), false, false);
        else if (fEffectsView)
            OpenRenderEffectsEditor(GetSceneEffects(), dynamic_cast<KDocument*>(GetCommandHandler()));
        return true;
    case kNewCamera:
    case kNewCamera2:
        NewCameraCommand();
        return true;
    case kTreeDownwards:
    case kTreeRight:
        SetTreeMode(command == kTreeDownwards ? 0 : 1);
        // Remembered so that the list window comes back as this module; `OpenTimeLine` stores the
        // time line's family instead when animation is available.
        ListWindowFamily = kHierarchyModule;
        return true;
    case kTimeLine:
        OpenTimeLine();
        return true;
    case kCentreParents: {
        fCentreParents = fCentreParents ? 0 : 1;
        HierPrefs prefs;
        if (ReadHierPrefs(prefs)) {
            prefs.centreParents = fCentreParents;
            WriteHierPrefs(prefs);
        }
        // Mode 2 does not centre parents, so there is nothing to refresh.
        if (fDisplayMode != 2) Refresh(fShownRoot);
        return true;
    }
    case kShowLevel1:
    case kShowLevel0:
    case kShowLevel3:
    case kShowLevel4:
    case kShowLevelAll:
        PostToHandler(new TShowLevelCommand(*this, command));
        return true;
    case kOpenAllGroups:
        // Here the whole subtrees are meant, so groups nested in the selected ones open too.
        SetGroupsOpen(true, true, kOpenAllGroups);
        return true;
    case kCloseAllGroups:
        SetGroupsOpen(false, true, kCloseAllGroups);
        return true;
    case kOpenNode:
    case kOpenNodeNew:
    case kOpenWithModeler:
        OpenSelectedNode(command);
        return true;
    case kShowParent:
        PostShowParent(*this);
        return true;
    case kNewCameraWindow:
        NewCameraWindow(*this);
        return true;
    case kAlignment:
    case kApplication9434:
        // The application's answer is passed on; without an application the command is not
        // handled.
        if (KApplication* application = GetApplication()) return application->DoMenuCommand(command);
        return false;
    case kPartner9435:
    case kOpenShaderEditorCommand:
        // Without a partner the command is not handled (the 3D window opens the shader editor
        // on the shared selection's object).
        if (ModuleBase* partner = GetPartnerModule()) return partner->DoCommand(command);
        return false;
    case kNewLight:
        NewLight();
        return true;
    case kApplyEdited:
        PostApplyEditedMaster(*this);
        return true;
    default:
        return ModuleBase::DoCommand(command);
    }
}

// Keys --------------------------------------------------------------------------------------------

bool HierModule::DoKeyEvent(KEvent* event) {
    using namespace HierCommand;
    // Without an event there is no key to look at, so the base class decides.
    if (!event) return ModuleBase::DoKeyEvent(event);
    const uint16_t key = event->fCharacter;
    const int32_t count = fSelection ? fSelection->Count() : 0;
    TSceneNode* first = count > 0 ? fSelection->First() : nullptr;
    const bool shift = event->IsShiftKeyDown();

    if (key == kBackspace || key == kDelete) {
        // Goes through `DoCommand`, so the key obeys the same tests as the menu. The key counts as
        // used even when nothing is cleared.
        DoCommand(kClear);
        return true;
    }
    if (key == kReturn) {
        // Only a node the tree shows (it has a display record) is renamed.
        const std::vector<TSceneNode*> shown =
            count == 1 ? ShownNodes(fShownRoot) : std::vector<TSceneNode*>{};
        // A node inside a closed group is not in the list and is not renamed; nor is the shown
        // root, which `ShownNodes` leaves out.
        const bool isShown = std::find(shown.begin(), shown.end(), first) != shown.end();
        if (isShown && IsNodeNameEditable(first) && RenameNodeDialog(*this, first))
            ReportChange(kHierRenameChange);
        return true;
    }
    // Relies on the four arrow codes being consecutive, 0x1c to 0x1f; every key outside that range
    // goes to the base class.
    if (key < kLeftArrow || key > kDownArrow) return ModuleBase::DoKeyEvent(event);

    // Tested before Shift, so with both keys down Ctrl wins. Ctrl with the left or right arrow is
    // used up without effect.
    if (event->IsCtrlKeyDown()) {
        if (key == kUpArrow && fShownRoot && fShownRoot->GetParentNode()) DoCommand(kShowParent);
        if (key == kDownArrow && count == 1 && !IsOpenGroup(first))
            DoCommand(event->IsAltKeyDown() ? kOpenNodeNew : kOpenNode);
        return true;
    }
    if (shift && (key == kRightArrow || key == kLeftArrow)) {
        const bool open = key == kRightArrow;
        // Right opens and left closes; a group already in the wanted state is left alone.
        if (count == 1 && IsGroup(first) && first->IsOpen() != open) {
            THierRefreshHold hold(*this);
            // The token from the quiet deselection is what `Restore` needs to select the group
            // again, so the two calls must stay paired around the change.
            const intptr_t token = fSelection->DeselectAllQuiet();
            static_cast<TGroupNode*>(first)->SetOpen(open);
            fSelection->Restore(first, token);
            Refresh(first);
        }
        return true;
    }
    if (shift && (key == kUpArrow || key == kDownArrow)) {
        if (!first) return true;
        // The step starts from the first selected node. With A and B selected and A first, Shift
        // with the down arrow reaches B and deselects it; if B was not selected, it is added.
        TSceneNode* node = key == kUpArrow ? PreviousShownNode(first) : NextShownNode(first);
        if (node) {
            if (fSelection->IsSelected(node))
                fSelection->Deselect(node, true, false);
            else
                fSelection->Select(node, true, true, false);
        }
        return true;
    }
    if (key == kUpArrow || key == kDownArrow) {
        TSceneNode* node = nullptr;
        if (count == 0) {
            const std::vector<TSceneNode*> shown = ShownNodes(fShownRoot);
            // With nothing selected, the up arrow starts at the last shown node and the down arrow
            // at the first.
            if (!shown.empty()) node = key == kUpArrow ? shown.back() : shown.front();
        } else if (count == 1) {
            node = key == kUpArrow ? PreviousShownNode(first) : NextShownNode(first);
        } else {
            // An arrow with several nodes selected just clears the selection; the next press then
            // starts from an end of the list.
            DeselectAll(true, true, true);
        }
        // At either end of the tree there is no neighbour, and the current selection stays.
        if (node && fSelection) {
            SelectOnly(node, true);
            RevealNode(node, true);
        }
        return true;
    }
    return ModuleBase::DoKeyEvent(event);
}

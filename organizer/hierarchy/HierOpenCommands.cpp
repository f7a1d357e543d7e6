// organizer/hierarchy/HierOpenCommands.cpp - the open-node commands.
#include "organizer/hierarchy/HierOpenCommands.h"

#include "app/TDocumentManager.h"
#include "app/TShellWindow.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "modelers/ObjectCatalog.h"
#include "organizer/hierarchy/HierMasterCommands.h"
#include "organizer/hierarchy/HierMenuCommands.h"
#include "organizer/hierarchy/HierModule.h"
#include "rendering/TRenderSession.h"
#include "scene/ChangeQueue.h"
#include "scene/CopyMasters.h"
#include "scene/NewMaster.h"
#include "scene/TDeformerComponent.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TPrimitive.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"
#include "scene_view/TViewPane.h"
#include "scene_view/ViewModule.h"

#include <memory>
#include <utility>

namespace {

/// The node before the last of the partner's chain of shown nodes; null when there is none.
TSceneNode* FindLevelAbove(ModuleBase* partner) {
    // Any module that holds a 3D view's pane (the 3D window, the dialog-like editors opened in
    // its place) keeps the chain of levels in it.
    TViewPane* pane = partner ? TViewPane::FromRootView(partner->GetViewPane()) : nullptr;
    return pane ? pane->GetHistory().GetPreviousObject() : nullptr;
}

/// Whether `master` is on the scene's master list.
bool HoldsMaster(TScene* scene, TMaster* master) {
    if (!scene || !master) return false;
    for (int32_t i = 1; i <= scene->GetMasterCount(); ++i)
        if (scene->GetMaster(i) == master) return true;
    return false;
}

TScene* SceneOf(HierModule& module) {
    if (TScene* scene = module.GetScene()) return scene;
    TSceneNode* attached = module.GetAttachedNode();
    return attached ? attached->GetScene() : nullptr;
}

} // namespace

// The base ---------------------------------------------------------------------------------------------

OpenNodeCommand::OpenNodeCommand(int32_t number, HierModule& module, TSceneNode* node, bool newWindow,
                                 bool showWindow, bool keepMaster, bool canUndo)
    : KCommand(number, module.GetCommandHandler(), canUndo, false, nullptr), fNode(node),
      fNewWindow(newWindow ? 1 : 0), fShowWindow(showWindow ? 1 : 0), fKeepMaster(keepMaster ? 1 : 0),
      fModule(module), fEditorKind(node ? node->GetEditorKind() : 0) {
    fModule.AddRef();
}

OpenNodeCommand::~OpenNodeCommand() {
    // The copy's master goes unless a module still edits the copy (the copy's instance would
    // point at a freed master then): the copy then adopts it, and the module that lets go of the
    // copy last releases it.
    const bool copyKept = fTarget && fCopyShown && fTarget->GetObject() == fCopyShown;
    // The node copy leaves its master's instance list before the master goes.
    if (fNodeCopy) fNodeCopy->Release();
    if (fMasterCopy && !copyKept) fMasterCopy->Release();
    if (fMasterCopy && copyKept) AdoptMasterOfCopy(fCopyShown, fMasterCopy);
    Hold(fTarget, nullptr);
    Hold(fPartner, nullptr);
    fModule.Release();
}

void OpenNodeCommand::Hold(ModuleBase*& field, ModuleBase* value) {
    if (field == value) return;
    if (value) value->AddRef();
    if (ModuleBase* old = std::exchange(field, value)) old->Release();
}

ModuleBase* OpenNodeCommand::GetPartner() const {
    if (fPartnerOverride) return fPartnerOverride;
    return static_cast<ModuleBase*>(fModule.GetSelectionData());
}

KWindow* OpenNodeCommand::Open(ModuleBase* existing, TSceneNode* node, bool newWindow, bool showWindow,
                               bool keepMaster, KWindow* window) {
    // 1. No node: the scene's root.
    TScene* scene = SceneOf(fModule);
    if (!node) node = scene ? scene->GetTreeRoot() : nullptr;
    if (!node) return nullptr;

    // 2. Anything but the node the hierarchy shows already is prepared first.
    if (newWindow || node != fModule.GetRootNode()) {
        if (TRenderSession* session = scene ? scene->GetRenderSession() : nullptr)
            session->StopPlayback(false);
        PrepareNodeForOpening(fModule, node, keepMaster);
        if (!newWindow) fModule.DeselectAll(false, false, true);
    }

    // 3. The request for the editing window.
    TModuleRequest request;
    request.family = node == fNode && fEditorKind ? fEditorKind : node->GetEditorKind();
    request.object = node;
    KWindow* hierWindow = fModule.GetWindow();
    request.parent = hierWindow ? hierWindow->GetSuperView() : nullptr;
    request.module = existing;

    // 4. A new window, or the partner's.
    TDocumentManager* manager = GetDocumentManager();
    ModuleBase* partner = GetPartner();
    TSelection* newSelection = nullptr;
    KWindow* shown = nullptr;
    if (newWindow) {
        request.window = window;
        shown = manager ? manager->OpenModuleWindow(request) : nullptr;
        // The new window shows the same scene: it belongs to the document of the windows it
        // opens beside, as the document's own windows do.
        if (shown && !shown->GetDocument()) {
            KWindow* beside = hierWindow ? hierWindow : (partner ? partner->GetWindow() : nullptr);
            if (KContentHandler* document = beside ? beside->GetDocument() : nullptr)
                shown->SetDocument(document);
        }
        ModuleBase* opened = shown && manager ? manager->FindModuleOfWindow(shown) : nullptr;
        if (opened) {
            if (partner) newSelection = new TSelection;
            opened->SetSelection(newSelection ? newSelection : fModule.GetSelection());
        }
        if (KWindow* partnerWindow = partner ? partner->GetWindow() : nullptr; shown && partnerWindow) {
            Rect32 frame = partnerWindow->GetFrame();
            frame.Offset({16, 16});
            shown->SetFrame(frame, false, true);
            shown->KeepOnScreen(true);
        }
    } else if (KWindow* partnerWindow = partner ? partner->GetWindow() : nullptr) {
        request.window = partnerWindow;
        shown = manager ? manager->OpenModule(request) : nullptr;
    }

    // 5. The hierarchy follows to the same node.
    if (newSelection) fModule.SetSelection(newSelection);
    if (hierWindow && manager) {
        TModuleRequest own;
        own.window = hierWindow;
        own.family = fModule.GetFamilyKey();
        own.object = node;
        own.module = &fModule;
        manager->OpenModule(own);
    } else {
        fModule.AttachObject(node);
    }

    // 6. A new window comes up.
    if (newWindow && showWindow && shown) {
        shown->Open();
        if (KApplication* application = GetApplication()) application->InvalidateWindowMenu();
    }

    // 7. An object's window is brought to the front.
    if (shown && node->GetKind() == kObjectNodeKind && !shown->IsActive()) shown->Select();
    fWindow = shown;
    return shown;
}

void OpenNodeCommand::Return(ModuleBase* reuse) {
    // 1. The node shown now.
    TSceneNode* former = fModule.GetAttachedNode();
    if (auto* object = dynamic_cast<TObjectNode*>(former))
        if (TMaster* master = object->GetMaster()) master->SetHjmp(true);

    // 2. The level above in the partner's chain.
    ModuleBase* partner = GetPartner();
    TSceneNode* above = FindLevelAbove(partner);
    fNewWindow = above ? 0 : 1;
    if (above) {
        fModule.DeselectAll(false, false, true);
        Open(reuse, above, false, true, true, nullptr);
        if (TSelection* selection = fModule.GetSelection(); selection && former)
            selection->SelectOnly(former, true);
        return;
    }

    // 3. No level above: a window that is not a main window closes and the hierarchy goes over to
    // the document's main window.
    KWindow* window = partner ? partner->GetWindow() : nullptr;
    if (!window || window->IsMainWindow()) return;
    auto* shell = dynamic_cast<TShellWindow*>(window);
    if (!shell || !shell->IsClosing()) window->Close();
    TDocumentManager* manager = GetDocumentManager();
    if (!manager) return;
    KWindow* hierWindow = fModule.GetWindow();
    KContentHandler* document = hierWindow ? hierWindow->GetDocument() : nullptr;
    for (int32_t i = 1; ModuleBase* module = manager->GetOpenModule(i); ++i) {
        if (module == partner || module == &fModule) continue;
        KWindow* other = module->GetWindow();
        if (!other || !other->IsMainWindow() || (document && other->GetDocument() != document)) continue;
        fModule.SetSelection(module->GetSelection());
        fModule.AttachObject(manager->GetModuleObject(module));
        return;
    }
}

void DimRestoreControl(ModuleBase* module, bool dimmed) {
    KWindow* window = module ? module->GetWindow() : nullptr;
    if (KView* control = window ? window->FindSubView(kRestoreControl) : nullptr)
        control->SetDimmed(dimmed, true, false);
}

// Opening in a window -------------------------------------------------------------------------------------

OpenNodeInWindowCommand::OpenNodeInWindowCommand(HierModule& module, TSceneNode* node, bool newWindow,
                                                 bool showWindow, bool keepMaster, bool canUndo)
    : OpenNodeCommand(newWindow ? kOpenNodeNewCommand : kOpenNodeHereCommand, module, node, newWindow,
                      showWindow, keepMaster, canUndo) {}

OpenNodeInWindowCommand::OpenNodeInWindowCommand(int32_t number, HierModule& module, TSceneNode* node,
                                                 bool newWindow, bool showWindow, bool keepMaster,
                                                 bool canUndo)
    : OpenNodeCommand(number, module, node, newWindow, showWindow, keepMaster, canUndo) {}

void OpenNodeCommand::KeepNodeCopy() {
    if (fNodeCopy || !fNode || fNode->GetKind() != kObjectNodeKind) return;
    TMasterMap masters;
    fNodeCopy = static_cast<TSceneNode*>(fNode->Clone(1, &masters));
    // The copy's own master is the command's to release.
    if (auto* object = dynamic_cast<TObjectNode*>(fNode)) fMasterCopy = masters.Find(object->GetMaster());
}

void OpenNodeInWindowCommand::DoIt() {
    TSceneNode* fresh = nullptr;
    if (!fNodeCopy && fNode && fNode->GetKind() == kObjectNodeKind) {
        TMasterMap masters;
        fresh = static_cast<TSceneNode*>(fNode->Clone(1, &masters));
        // The copy's own master is the command's to release.
        if (auto* object = dynamic_cast<TObjectNode*>(fNode)) fMasterCopy = masters.Find(object->GetMaster());
    }
    Hold(fPartner, GetPartner());
    Open(nullptr, fNode, fNewWindow, fShowWindow, fKeepMaster, nullptr);
    Hold(fTarget, GetPartner());
    fCopyShown = fNodeCopy ? fNodeCopy : fresh;
    if (fTarget) fTarget->SetObject(fCopyShown);
    if (fresh) fresh->Release();
}

void OpenNodeInWindowCommand::UndoIt() {
    fPartnerOverride = fTarget;
    DimRestoreControl(fPartner, false);
    Return(fPartner);
    fPartnerOverride = nullptr;
}

void OpenNodeInWindowCommand::RedoIt() {
    DimRestoreControl(fPartner, false);
    Open(fTarget, fNode, fNewWindow, fShowWindow, fKeepMaster, nullptr);
}

// Converting and opening -------------------------------------------------------------------------------

ConvertAndOpenCommand::ConvertAndOpenCommand(HierModule& module, TSceneNode* node, OSType editorKind,
                                             const Conversion& conversion, bool newWindow, bool showWindow,
                                             bool keepMaster)
    : OpenNodeInWindowCommand(kConvertAndOpenCommand, module, node, newWindow, showWindow, keepMaster, true),
      fConversion(conversion) {
    // A change of the hierarchy's document.
    fCausesChange = true;
    if (KWindow* window = module.GetWindow()) fChangedObject = window->GetDocument();
    if (editorKind) fEditorKind = editorKind;
}

ConvertAndOpenCommand::~ConvertAndOpenCommand() {
    // The master out of use is the command's once the scene let go of it.
    TMaster* unused = fDone ? fOldMaster : fNewMaster;
    if (unused && !HoldsMaster(fScene, unused)) unused->Release();
    if (fDeformedGeometry) fDeformedGeometry->Release();
    if (fDeformerCopy) fDeformerCopy->Release();
}

void ConvertAndOpenCommand::SwapMasters(TMaster* out, TMaster* in) {
    auto* object = dynamic_cast<TObjectNode*>(fNode);
    TScene* scene = fScene;
    if (!object || !scene || !out || !in) return;
    if (fKeepMaster) {
        scene->ReplaceMaster(out, in);
        return;
    }
    // Only this node moves: one use goes over, an unused master leaves the scene.
    out->SetUseCount(out->GetUseCount() - 1);
    if (!HoldsMaster(scene, in)) scene->AddMaster(in);
    in->SetUseCount(in->GetUseCount() + 1);
    object->SetMaster(in);
    if (out->GetUseCount() <= 0) {
        out->SetUseCount(0);
        scene->RemoveMaster(out);
    }
    object->Changed(ChangeMessage::kNodeLeft);
    object->Changed(ChangeMessage::kNodeEntered);
}

void ConvertAndOpenCommand::DoIt() {
    auto* object = dynamic_cast<TObjectNode*>(fNode);
    fScene = object ? object->GetScene() : nullptr;
    if (fConversion.convert && object && object->GetMaster() && fScene) {
        // 1. The new master first: nothing changes when it cannot be made.
        TMaster* made = NewMaster(fConversion.typeCode);
        if (!made) Failure(-1, 0);
        fNewMaster = made;
        TString255 name;
        object->GetMaster()->GetName(name);
        fNewMaster->SetName(name);
        KeepNodeCopy();
        fOldMaster = object->GetMaster();
        // 2. The deformer baked into the geometry the modeler converts.
        if (fConversion.bakeDeformer && object->GetDeformer()) {
            fDeformedGeometry = object->GetDeformedMaster();
            if (fDeformedGeometry) fDeformedGeometry->AddRef();
            fDeformerCopy = static_cast<TDeformerComponent*>(object->GetDeformer()->Clone());
            object->SetDeformer(nullptr);
            if (TPrimitive* primitive = object->GetPrimitiveMaster())
                primitive->ReleaseDeformedCopies(object);
        }
        // 3. The node (or every instance) takes the new master.
        SwapMasters(fOldMaster, fNewMaster);
    }
    OpenNodeInWindowCommand::DoIt();
    if (fOldMaster && fTarget) {
        TMaster* geometry = fDeformedGeometry ? fDeformedGeometry : fOldMaster;
        fTarget->ConvertObject(static_cast<TAnimatableComponent*>(geometry),
                               reinterpret_cast<intptr_t>(&fConversion.fidelity));
    }
}

void ConvertAndOpenCommand::UndoIt() {
    if (fOldMaster && fNewMaster) {
        SwapMasters(fNewMaster, fOldMaster);
        if (fDeformerCopy) {
            // The node takes a reference of its own: the command keeps the copy for a redo.
            fDeformerCopy->AddRef();
            fNode->SetDeformer(fDeformerCopy);
        }
    }
    OpenNodeInWindowCommand::UndoIt();
}

void ConvertAndOpenCommand::RedoIt() {
    if (fOldMaster && fNewMaster) {
        if (fDeformerCopy) fNode->SetDeformer(nullptr);
        SwapMasters(fOldMaster, fNewMaster);
    }
    OpenNodeInWindowCommand::RedoIt();
}

// Showing the parent ----------------------------------------------------------------------------------

ShowParentCommand::ShowParentCommand(HierModule& module)
    : OpenNodeCommand(kShowParentCommand, module, nullptr, false, true, false, true) {}

void ShowParentCommand::DoIt() {
    Hold(fPartner, GetPartner());
    fPreviousWindow = fPartner ? fPartner->GetWindow() : nullptr;
    fNode = fModule.GetAttachedNode();
    if (fPartner) fPartner->ReleaseObject();
    DimRestoreControl(fPartner, false);
    Return(nullptr);
    Hold(fTarget, GetPartner());
}

void ShowParentCommand::RedoIt() {
    DimRestoreControl(fPartner, false);
    Return(fTarget);
}

void ShowParentCommand::UndoIt() {
    DimRestoreControl(fPartner, false);
    Open(fPartner, fNode, fNewWindow, fShowWindow, fKeepMaster, fNewWindow ? nullptr : fPreviousWindow);
    if (fPartner && !fPartner->GetObject()) DimRestoreControl(fPartner, true);
}

// Applying an edited master ---------------------------------------------------------------------------

ApplyEditedMasterCommand::ApplyEditedMasterCommand(HierModule& module)
    : OpenNodeCommand(kApplyEditedMasterCommand, module, nullptr, false, false, false, true) {}

ApplyEditedMasterCommand::~ApplyEditedMasterCommand() {
    // The modules go first: the modeler the command holds may still point at the master it
    // edited, which is the one out of use after a done command.
    Hold(fTarget, nullptr);
    Hold(fPartner, nullptr);
    // The master out of use belongs to the command.
    if (TMaster* unused = fDone ? fReplacedMaster : fNewMaster) unused->Release();
}

void ApplyEditedMasterCommand::Swap(TMaster* out, TMaster* in) {
    TScene* scene = out ? out->GetScene() : nullptr;
    if (!scene || !in) return;
    scene->ReplaceMaster(out, in);
    in->Changed(4);
}

void ApplyEditedMasterCommand::DoIt() {
    Hold(fPartner, GetPartner());
    fNode = fModule.GetAttachedNode();
    TSceneNode* edited = fPartner ? fPartner->GetObject() : nullptr;
    Return(nullptr);
    Hold(fTarget, GetPartner());
    auto* object = dynamic_cast<TObjectNode*>(fNode);
    auto* copy = dynamic_cast<TObjectNode*>(edited);
    if (object && copy && copy->GetMaster() && object->GetMaster()) {
        fReplacedMaster = object->GetMaster();
        fNewMaster = copy->GetMaster()->Clone(1);
        Swap(fReplacedMaster, fNewMaster);
        fModule.DeselectAll(false, false, true);
        if (TSelection* selection = fModule.GetSelection()) selection->SelectOnly(fNode, true);
    }
    if (fNode) fNode->InvalidateSubtree();
}

void ApplyEditedMasterCommand::UndoIt() {
    if (fReplacedMaster && fNewMaster) Swap(fNewMaster, fReplacedMaster);
    Open(fPartner, fNode, fNewWindow, fShowWindow, fKeepMaster, nullptr);
}

void ApplyEditedMasterCommand::RedoIt() {
    if (fReplacedMaster && fNewMaster) Swap(fReplacedMaster, fNewMaster);
    Return(fTarget);
}

// Entries ----------------------------------------------------------------------------------------------

KWindow* OpenNodeWithCommand(HierModule& module, TSceneNode* node, bool newWindow, bool showWindow,
                             bool keepMaster, bool keep) {
    KCommandHandler* handler = module.GetCommandHandler();
    auto* command = new OpenNodeInWindowCommand(module, node, newWindow, showWindow, keepMaster, keep);
    if (keep && handler) {
        handler->PerformCommand(command); // the handler keeps it
        return command->GetWindow();
    }
    std::unique_ptr<OpenNodeInWindowCommand> owned(command);
    owned->DoIt();
    return owned->GetWindow();
}

KWindow* OpenNodeWithModeler(HierModule& module, const OpenNodeRequest& request) {
    auto* object = dynamic_cast<TObjectNode*>(request.node);
    TMaster* master = object ? object->GetMaster() : nullptr;
    ObjectCatalog* catalog = GetObjectCatalog();
    // 1. One modeler (or none to choose from): the node opens as it is.
    const bool primitive = object && object->GetSubtype() == kPrimitiveInstanceSubtype && master;
    if (!primitive || !catalog || catalog->CountModelersFor(master->GetTokenKey(), false) <= 1)
        return OpenNodeWithCommand(module, request.node, request.newWindow, request.showWindow,
                                   request.keepMaster, true);
    // 2. The user's choice of modeler and conversion.
    TModelerChoice choice;
    if (!catalog->ChooseModeler(master->GetTokenKey(), false, choice)) return nullptr;
    // 3-4. Nodes that other windows work through stay; a shared master asks first.
    CheckNodesInUse(module.GetSelection(), module.GetCommandHandler());
    bool keepMaster = request.keepMaster;
    if (!keepMaster && master->GetUseCount() >= 2 && !AskMakeUnique(keepMaster)) return nullptr;
    // 5. The conversion and the open, undoable.
    ConvertAndOpenCommand::Conversion conversion;
    conversion.typeCode = choice.tag;
    conversion.convert = choice.convert;
    conversion.bakeDeformer = choice.bakeDeformer;
    conversion.fidelity = choice.fidelity;
    auto* command = new ConvertAndOpenCommand(module, request.node, choice.modeler, conversion,
                                              request.newWindow, request.showWindow, keepMaster);
    KCommandHandler* handler = module.GetCommandHandler();
    if (!handler) {
        std::unique_ptr<ConvertAndOpenCommand> owned(command);
        owned->DoIt();
        owned->SetDone(true);
        return owned->GetWindow();
    }
    handler->PerformCommand(command); // the handler keeps it
    return command->GetWindow();
}

void PostShowParent(HierModule& module) {
    if (KCommandHandler* handler = module.GetCommandHandler())
        handler->PerformCommand(new ShowParentCommand(module));
}

void PostApplyEditedMaster(HierModule& module) {
    if (KCommandHandler* handler = module.GetCommandHandler())
        handler->PerformCommand(new ApplyEditedMasterCommand(module));
}

TSceneNode* FindInstanceOfMaster(TMaster* master, TSceneNode* root) {
    if (!master || !root) return nullptr;
    TTreeIterator it(root);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        auto* node = static_cast<TSceneNode*>(item);
        if (node->GetKind() != kObjectNodeKind) continue;
        auto* object = dynamic_cast<TObjectNode*>(node);
        if (object && object->GetMaster() == master) return node;
        if (auto* instance = dynamic_cast<TSceneInstance*>(node))
            if (TScene* scene = instance->GetInstancedScene())
                if (TSceneNode* found = FindInstanceOfMaster(master, scene->GetTreeRoot())) return found;
    }
    return nullptr;
}

bool IsNodeBelow(TSceneNode* start, TSceneNode* node) {
    if (!start || !node) return false;
    if (start == node) return true;
    if (auto* instance = dynamic_cast<TSceneInstance*>(start))
        if (TScene* scene = instance->GetInstancedScene())
            if (IsNodeBelow(scene->GetTreeRoot(), node)) return true;
    auto* child = static_cast<TSceneNode*>(start->FirstChild());
    return child && IsNodeInSubtree(child, node);
}

bool IsNodeInSubtree(TSceneNode* start, TSceneNode* node) {
    for (TSceneNode* n = start; n; n = static_cast<TSceneNode*>(n->NextSibling()))
        if (IsNodeBelow(n, node)) return true;
    return false;
}

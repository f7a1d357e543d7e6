// organizer/hierarchy/HierMasterCommands.cpp - the master clipboard, the replace command, the
// make-unique question and the rename dialogs.
#include "organizer/hierarchy/HierMasterCommands.h"

#include "controls/AlertWithSkip.h"
#include "controls/KButton.h"
#include "controls/KClipboardBehavior.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "extension_api/TTreeClipboardData.h"
#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "framework/Alerts.h"
#include "framework/KDialogBehavior.h"
#include "framework/KModalDialog.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

#include <utility>

// The clipboard ---------------------------------------------------------------------------------------

bool CopySelectedMaster(HierModule& module) {
    TSelection* selection = module.GetSelection();
    TMaster* master = selection ? selection->FirstSelectedMaster() : nullptr;
    KClipboardBehavior* clipboard = GetClipboardBehavior();
    // A missing selection, master or clipboard answers false before the clone is made, so that way
    // out leaves nothing to release.
    if (!master || !clipboard) return false;
    // The clipboard gets a clone, not the scene's own master, so the copied contents and the
    // master in the scene remain two separate objects.
    auto* contents = new MasterClipboardData(master->Clone(1));
    clipboard->SetContents(contents, 0, false);
    return true;
}

// Replacing a master ----------------------------------------------------------------------------------

ReplaceMasterCommand::ReplaceMasterCommand(KCommandHandler* handler, KObject* document, TScene* scene,
                                           TMaster* oldMaster, TMaster* newMaster)
    : KCommand(kReplaceMasterCommand, handler, true, true, document), fScene(scene), fOldMaster(oldMaster),
      fNewMaster(newMaster) {}

ReplaceMasterCommand::~ReplaceMasterCommand() {
    // The scene holds the master in use; the one out of use belongs to the command.
    if (fDone) {
        // Done, the scene uses the new master and the command lets go of the old one; undone, or
        // if it was created and not carried out, the new one is released instead. Releasing the
        // wrong one would take a reference from the master the instances still use.
        if (fOldMaster) fOldMaster->Release();
    } else if (fNewMaster) {
        fNewMaster->Release();
    }
}

// Doing, redoing and undoing are one swap over the same two pointers, with the arguments reversed
// for undo. The command keeps no list of the instances it touched.
void ReplaceMasterCommand::DoIt() {
    fScene->ReplaceMaster(fOldMaster, fNewMaster);
}

void ReplaceMasterCommand::RedoIt() {
    fScene->ReplaceMaster(fOldMaster, fNewMaster);
}

void ReplaceMasterCommand::UndoIt() {
    fScene->ReplaceMaster(fNewMaster, fOldMaster);
}

bool ReplaceSelectedMaster(HierModule& module) {
    TSelection* selection = module.GetSelection();
    TMaster* master = selection ? selection->FirstSelectedMaster() : nullptr;
    KClipboardBehavior* clipboard = GetClipboardBehavior();
    // Clipboard contents of another kind fail the cast and count as missing, so the command then
    // returns false.
    auto* contents = clipboard ? dynamic_cast<MasterClipboardData*>(clipboard->GetContents()) : nullptr;
    // The scene is asked of the selected master itself; a master that belongs to no scene cannot
    // be replaced.
    TScene* scene = master ? master->GetScene() : nullptr;
    KCommandHandler* handler = module.GetCommandHandler();
    if (!contents || !scene || !handler) return false;
    // Each replacement takes its own copy, so the same clipboard master can be put in several
    // times without two commands sharing one object.
    TMaster* copy = contents->CopyMaster();
    if (!copy) return false;
    KWindow* window = module.GetWindow();
    // The reference of the copy passes to the command here, which releases it in its destructor if
    // it ends undone.
    handler->PerformCommand(
        new ReplaceMasterCommand(handler, window ? window->GetDocument() : nullptr, scene, master, copy));
    return true;
}

// Make unique -------------------------------------------------------------------------------------------

bool AskMakeUnique(bool& keepMaster) {
    KModalDialog dialog(kMakeUniqueDialog);
    // Any item other than OK leaves keepMaster as the caller set it.
    if (dialog.Pose() != kOKItem) return false;
    if (auto* box = dynamic_cast<KCheckBox*>(dialog.GetWindow().FindSubView(kMakeUniqueBox)))
        keepMaster = !box->IsChecked();
    return true;
}

void PrepareNodeForOpening(HierModule&, TSceneNode* node, bool keepMaster) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    // Nodes that are not object nodes have no master to share and no instanced scene, so they open
    // without a question.
    if (!object) return;
    HierPrefs prefs;
    // Both steps below depend on this: without the hierarchy's preferences the node is opened with
    // no question and no warning.
    const bool hasPrefs = ReadHierPrefs(prefs);
    TMaster* master = object->GetMaster();
    TScene* scene = object->GetScene();
    // 1. A shared master: the node may take a copy of its own.
    if (!keepMaster && hasPrefs && master && scene && master->GetUseCount() > 1) {
        // Starts as true so that a dialog without the check box counts as keeping the master. Only
        // OK with the box checked goes on; cancelling, or OK with the box clear, ends the opening
        // by a silent failure.
        bool keep = true;
        if (!AskMakeUnique(keep) || keep) FailSilently();
        TMaster* copy = master->Clone(1);
        scene->AddMaster(copy);
        // The use counts are set by hand as one user moves over: a master with 3 users is set to 2
        // and its copy to 1. The copy has joined the scene before the node is pointed at it.
        copy->SetUseCount(1);
        master->SetUseCount(master->GetUseCount() - 1);
        object->SetMaster(copy);
    }
    // 2. A scene instance whose scene has no default camera opens without one: the user is warned.
    auto* instance = dynamic_cast<TSceneInstance*>(object);
    // Null for an object node that is no scene instance, which skips the camera warning.
    TScene* instanced = instance ? instance->GetInstancedScene() : nullptr;
    if (hasPrefs && instanced && !instanced->GetDefaultCamera()) {
        const bool confirmed = AlertWithSkip(kNoCameraAlert, &prefs.skipAlert9327);
        // The preferences are written before the answer is looked at, so a changed skip flag is
        // kept even when the user declines.
        WriteHierPrefs(prefs);
        if (!confirmed) FailSilently();
    }
}

// Renaming ----------------------------------------------------------------------------------------------

bool RenameNodeDialog(HierModule& module, TSceneNode* node) {
    if (!node) return false;
    auto* object = dynamic_cast<TObjectNode*>(node);
    // A camera's or a light's master is the private primitive of its icon: it has no name and is
    // no master of the scene, so its dialog has no master line to leave empty.
    if (object && (object->GetSubtype() == kCameraSubtype || object->GetSubtype() == kLightSubtype))
        object = nullptr;
    // Object nodes with a master line get dialog 9362; plain nodes, cameras and lights get 9361.
    KModalDialog dialog(object ? kRenameNodeDialog2 : kRenameNodeDialog);
    KWindow& window = dialog.GetWindow();
    auto* field = dynamic_cast<KEditText*>(window.FindSubView(kNameField));
    TString255 current;
    node->GetName(current);
    if (field) field->SetText(current, false);
    if (object && object->GetMaster())
        if (auto* masterName = dynamic_cast<KStaticText*>(window.FindSubView(kNameCheckBox))) {
            TString255 name;
            object->GetMaster()->GetName(name);
            masterName->SetText(name, false);
        }
    TString255 name;
    for (;;) {
        // A dialog without its name field also ends here, even on OK, since there is no text to
        // read.
        if (dialog.Pose() != kOKItem || !field) return false;
        field->GetText(name);
        // Keeping the node's own name is always accepted; another node's is refused.
        if (node->IsNameAvailable(name) || name.Compare(current) == 0) break;
        AlertByIDOneParam(kNameTakenAlert, name);
    }
    // An unchanged name returns false without touching the node, so the caller can tell that
    // nothing was renamed.
    if (name.Compare(current) == 0) return false;
    node->SetName(name);
    module.Refresh(node);
    return true;
}

bool RenameMasterDialog(TMaster* master, KView* masterView) {
    if (!master) return false;
    KModalDialog dialog(kRenameMasterDialog);
    auto* field = dynamic_cast<KEditText*>(dialog.GetWindow().FindSubView(kNameField));
    TString255 old;
    master->GetName(old);
    if (field) field->SetText(old, false);
    if (dialog.Pose() != kOKItem || !field) return false;
    TString255 name;
    field->GetText(name);
    // The name is set without comparing it to the old one, so OK on an unchanged name also returns
    // true.
    master->SetName(name);
    if (masterView) masterView->InvalidateAll();
    return true;
}

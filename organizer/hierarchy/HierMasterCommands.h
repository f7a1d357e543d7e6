// organizer/hierarchy/HierMasterCommands.h - what the hierarchy does with masters and names: the
// master pane's copy onto the clipboard, the command that puts the clipboard's master in place of
// a selected one, the make-unique question asked before an instance of a shared master is opened,
// and the rename dialogs of nodes and masters. Main thread only.
#pragma once

#include "foundation/KCommand.h"

#include <cstdint>

class HierModule;
class KView;
class TMaster;
class TScene;
class TSceneNode;

/// The master pane's replace command and its undo text (string 9107).
constexpr int32_t kReplaceMasterCommand = 9107;
/// The make-unique dialog and its check box.
constexpr int16_t kMakeUniqueDialog = 9326;
constexpr OSType kMakeUniqueBox = 'CREA';
/// The warning before a scene instance whose scene has no default camera is opened (skip box).
constexpr int16_t kNoCameraAlert = 9327;
/// The node rename dialogs (9362 when the node is a camera or light), their name field and the
/// alert a name another node carries raises.
constexpr int16_t kRenameNodeDialog = 9361, kRenameNodeDialog2 = 9362;
constexpr OSType kNameField = 'NAME', kNameCheckBox = 'CNAM';
constexpr int16_t kNameTakenAlert = 9304;
/// The master rename dialog.
constexpr int16_t kRenameMasterDialog = 9151;

/// Puts a copy (Clone with 1) of the module's first selected master on the clipboard as 'INST'
/// contents; false when no master is selected.
bool CopySelectedMaster(HierModule& module);

/// Puts `newMaster` in the place of `oldMaster` in every instance of the scene; undoable and a
/// change of the module's document. Destroyed done it releases the old master, undone the new.
class ReplaceMasterCommand final : public KCommand {
public:
    /// Takes over the caller's reference of `newMaster`.
    ReplaceMasterCommand(KCommandHandler* handler, KObject* document, TScene* scene, TMaster* oldMaster,
                         TMaster* newMaster);
    ~ReplaceMasterCommand() override;
    void DoIt() override;
    void RedoIt() override;
    void UndoIt() override;

private:
    TScene* fScene;
    TMaster* fOldMaster;
    TMaster* fNewMaster;
};

/// Replaces the module's first selected master by a copy of the clipboard's 'INST' master
/// (`ReplaceMasterCommand`, performed by the module's handler); false when either is missing.
bool ReplaceSelectedMaster(HierModule& module);

/// Dialog 9326 posed modally and closed: true for 'ok  ', `keepMaster` then the opposite of the
/// check box 'CREA' (when the dialog has it); false otherwise.
bool AskMakeUnique(bool& keepMaster);

/// Before `node` (an object node) is opened, when the hierarchy has its preferences: without
/// `keepMaster`, when its master has more than one user, the make-unique dialog; confirmed with
/// 'CREA' on, the node gets a copy of its own (Clone with 1) that joins the scene with the node's
/// use. Then, for a scene instance whose scene has no default camera, alert 9327 with the skip
/// flag of the preferences. Any other answer fails quietly (0x820000).
void PrepareNodeForOpening(HierModule& module, TSceneNode* node, bool keepMaster);

/// The rename dialog of `node` (9362 for object nodes, with the master's name in 'CNAM'; 9361
/// else), posed again after alert 9304 while the typed name is another node's; an accepted new
/// name is set and the module refreshes the node. False when cancelled or unchanged.
bool RenameNodeDialog(HierModule& module, TSceneNode* node);
/// Dialog 9151: a confirmed name becomes the master's (no check); the master list view is
/// invalidated. False when cancelled.
bool RenameMasterDialog(TMaster* master, KView* masterView);

// app/PropertyCommands.h - the properties palette's commands: the apply (posted so that it runs
// after the event that asked for it), the undoable records of an applied master and of an
// applied pair of nodes, and the deferred update that follows a burst of scene notices.
//
// The undoable commands take over the clones handed to them ("old" snapshots, taken before the
// pages wrote into the objects), take the "new" snapshots when they are done, and swap either in
// on undo and redo. Each snapshot is released once, with the command. Main thread only.
#pragma once

#include "foundation/KCommand.h"

#include <cstdint>

class TMaster;
class TPropertiesPalette;
class TScene;
class TSceneNode;
class TSelection;

/// The command number of the undoable property commands.
constexpr int32_t kPropertiesCommand = 9482;

/// Runs `TPropertiesPalette::Apply`; not undoable. The palette performs it, so that a palette
/// deleted first takes its queued commands with it.
class TApplyPropertiesCommand : public KCommand {
public:
    explicit TApplyPropertiesCommand(TPropertiesPalette* palette);
    void DoIt() override;

private:
    TPropertiesPalette* fPalette;
};

/// The record of a master the palette applied to. Its target and changed object are the command
/// handler of `selection`'s editing module.
class TObjectPropertiesCommand : public KCommand {
public:
    /// Takes over `old`, the master's clone from before the apply.
    TObjectPropertiesCommand(TSelection* selection, KCommandHandler* handler, TMaster* old, TMaster* master);
    /// Releases both snapshots.
    ~TObjectPropertiesCommand() override;
    /// The new snapshot := a clone of the master; the notices.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    void Restore(TMaster* snapshot);

    TMaster* fNew = nullptr;
    TMaster* fOld;
    TMaster* fMaster;
    TSelection* fSelection;
};

/// The record of a pair of nodes the palette applied to.
class TPairPropertiesCommand : public KCommand {
public:
    /// Takes over `old1` and `old2`, the nodes' clones from before the apply.
    TPairPropertiesCommand(TSelection* selection, KCommandHandler* handler, TSceneNode* old1,
                           TSceneNode* node1, TSceneNode* old2, TSceneNode* node2);
    /// Disposes the four snapshots.
    ~TPairPropertiesCommand() override;
    /// New snapshots := clones of both nodes; the notices of each.
    void DoIt() override;
    /// Deselects all; the old snapshots written into both nodes; notices; both selected again.
    void UndoIt() override;
    /// The same with the new snapshots.
    void RedoIt() override;

private:
    void Restore(TSceneNode* snapshot1, TSceneNode* snapshot2);

    TSceneNode* fNew1 = nullptr;
    TSceneNode* fOld1;
    TSceneNode* fNode1;
    TSceneNode* fNew2 = nullptr;
    TSceneNode* fOld2;
    TSceneNode* fNode2;
    TSelection* fSelection;
};

/// The deferred update: `TPropertiesPalette::UpdateForSelection` with the notice's values.
/// Command number 0, not undoable, performed by the palette (as the apply).
class TPropPalUpdateCommand : public KCommand {
public:
    TPropPalUpdateCommand(TPropertiesPalette* palette, TScene* sender, int32_t code, intptr_t data);
    void DoIt() override;

private:
    TPropertiesPalette* fPalette;
    TScene* fSender;
    int32_t fCode;
    intptr_t fData;
};

/// The notices of a changed master: `Changed` (55), its scene's behaviours, `Changed` (50).
void NoticeMasterPropertiesChanged(TMaster* master);

// organizer/hierarchy/HierOpenCommands.h - opening a node in the module window that edits it,
// going back up a level and applying a modeler's edits, as undoable commands: the partner window
// (the 3D view or a modeler) changes what it shows and the hierarchy (or the time line) follows
// it to the same node. Main thread only.
#pragma once

#include "foundation/KCommand.h"

#include <cstdint>

class HierModule;
class KWindow;
class ModuleBase;
class TMaster;
class TSceneNode;

/// The command numbers: open in the same window, in a new window, show the parent, apply the
/// edited master, convert and open.
constexpr int32_t kOpenNodeHereCommand = 9426, kOpenNodeNewCommand = 9427, kShowParentCommand = 9428,
                  kApplyEditedMasterCommand = 9458, kConvertAndOpenCommand = 9459;
/// The partner window's restore button.
constexpr OSType kRestoreControl = 'REST';

/// The base: what to open and the modules before and after. Kept commands hold a reference to
/// their target and partner modules, released when they are destroyed.
class OpenNodeCommand : public KCommand {
public:
    OpenNodeCommand(int32_t number, HierModule& module, TSceneNode* node, bool newWindow, bool showWindow,
                    bool keepMaster, bool canUndo);
    ~OpenNodeCommand() override;

    /// Shows `node` (null: the scene's root) in the partner window or a new one and the
    /// hierarchy on the same node; answers the window.
    virtual KWindow* Open(ModuleBase* existing, TSceneNode* node, bool newWindow, bool showWindow,
                          bool keepMaster, KWindow* window);
    /// Goes back up one level of the partner's chain, reusing `reuse` when given.
    void Return(ModuleBase* reuse);
    /// partnerOverride when set, else the hierarchy's partner.
    ModuleBase* GetPartner() const;

    KWindow* GetWindow() const { return fWindow; }
    ModuleBase* GetTarget() const { return fTarget; }
    TSceneNode* GetNode() const { return fNode; }
    bool IsNewWindow() const { return fNewWindow != 0; }

protected:
    /// Keeps `value` in `field` with a reference, releasing the old one.
    static void Hold(ModuleBase*& field, ModuleBase* value);

    TSceneNode* fNode;
    uint8_t fNewWindow;
    uint8_t fShowWindow;
    uint8_t fKeepMaster;
    HierModule& fModule;
    KWindow* fWindow = nullptr;
    OSType fEditorKind = 0;
    ModuleBase* fTarget = nullptr;  ///< referenced
    ModuleBase* fPartner = nullptr; ///< referenced
    TSceneNode* fNodeCopy = nullptr;
    TMaster* fMasterCopy = nullptr;   ///< the master of the editor's copy; released with the command
    TSceneNode* fCopyShown = nullptr; ///< the copy the target was given (not held)
    ModuleBase* fPartnerOverride = nullptr;
};

/// Opens a node (9426 in the same window, 9427 in a new one); undo returns to the level before.
class OpenNodeInWindowCommand : public OpenNodeCommand {
public:
    OpenNodeInWindowCommand(HierModule& module, TSceneNode* node, bool newWindow, bool showWindow,
                            bool keepMaster, bool canUndo);
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
};

/// Goes back up one level (9428).
class ShowParentCommand final : public OpenNodeCommand {
public:
    explicit ShowParentCommand(HierModule& module);
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    KWindow* fPreviousWindow = nullptr;
};

/// Goes back up one level and puts a copy of the edited master in place of the node's (9458).
class ApplyEditedMasterCommand final : public OpenNodeCommand {
public:
    explicit ApplyEditedMasterCommand(HierModule& module);
    ~ApplyEditedMasterCommand() override;
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    void Swap(TMaster* out, TMaster* in);

    TMaster* fReplacedMaster = nullptr;
    TMaster* fNewMaster = nullptr;
};

/// Opens `node` through a 9426/9427 command performed by the module's handler and answers the
/// window: with `keep` the command is undoable and the handler keeps it; without it is deleted
/// once done.
KWindow* OpenNodeWithCommand(HierModule& module, TSceneNode* node, bool newWindow, bool showWindow,
                             bool keepMaster, bool keep);
/// Performs a `ShowParentCommand`.
void PostShowParent(HierModule& module);
/// Performs an `ApplyEditedMasterCommand`.
void PostApplyEditedMaster(HierModule& module);

/// The first object node of `root`'s tree (depth first; inside scene instances their scene's
/// tree too) whose master is `master`; null for none.
TSceneNode* FindInstanceOfMaster(TMaster* master, TSceneNode* root);
/// Whether `node` is `start` or lies in its subtree (a scene instance's scene tree counts).
bool IsNodeBelow(TSceneNode* start, TSceneNode* node);
/// `IsNodeBelow` over `start` and each of its following siblings.
bool IsNodeInSubtree(TSceneNode* start, TSceneNode* node);
/// Dims or enables the restore button of the module's window, when it has one.
void DimRestoreControl(ModuleBase* module, bool dimmed);

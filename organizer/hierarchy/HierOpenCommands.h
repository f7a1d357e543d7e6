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
class TDeformerComponent;
class TMaster;
class TScene;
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
    /// Keeps a copy of the node (Clone with a master map) for the editor, released with the
    /// command; its master copy is the command's too. Nothing for a node that is no object.
    void KeepNodeCopy();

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

protected:
    /// A command built on the open with a number of its own.
    OpenNodeInWindowCommand(int32_t number, HierModule& module, TSceneNode* node, bool newWindow,
                            bool showWindow, bool keepMaster, bool canUndo);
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

/// Opens a primitive instance in a modeler of another kind (9459, built on 9426/9427): the node
/// gets a new master of the chosen type, made from the old master (or the node's deformed
/// geometry) by the opened module's `ConvertObject`. With keepMaster every instance of the old
/// master takes the new one; without, only this node does. Undo puts the old master (and the
/// deformer) back. Destroyed done it releases the old master when the scene no longer holds it,
/// destroyed undone the new one.
class ConvertAndOpenCommand final : public OpenNodeInWindowCommand {
public:
    /// What the modeler chooser answered: the master type to convert to, whether to convert,
    /// whether to bake the node's deformer into the geometry, and the fidelity.
    struct Conversion {
        OSType typeCode = 0;
        bool convert = true;
        bool bakeDeformer = false;
        float fidelity = 0;
    };

    ConvertAndOpenCommand(HierModule& module, TSceneNode* node, OSType editorKind,
                          const Conversion& conversion, bool newWindow, bool showWindow, bool keepMaster);
    ~ConvertAndOpenCommand() override;
    /// Converts, then opens as `OpenNodeInWindowCommand`; the opened module converts the object.
    /// A master type that cannot be made fails with -1 before anything changed.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

    TMaster* GetOldMaster() const { return fOldMaster; }
    TMaster* GetNewMaster() const { return fNewMaster; }

private:
    /// Puts `in` in the place of `out`: on every instance with keepMaster, else on the node only
    /// (use counts moved; a master left unused leaves the scene, one coming back joins it).
    void SwapMasters(TMaster* out, TMaster* in);

    Conversion fConversion;
    TScene* fScene = nullptr;
    TMaster* fDeformedGeometry = nullptr;        ///< referenced
    TDeformerComponent* fDeformerCopy = nullptr; ///< referenced
    TMaster* fOldMaster = nullptr;
    TMaster* fNewMaster = nullptr;
};

/// What `OpenNodeWithModeler` opens and how.
struct OpenNodeRequest {
    TSceneNode* node = nullptr;
    bool newWindow = false;
    bool showWindow = true;
    bool keepMaster = false;
};

/// Opens `request.node` in the modeler the user chooses when the catalogue offers more than one
/// for its master's type (converting it when the choice says so, `ConvertAndOpenCommand`
/// performed by the module's handler), else simply (`OpenNodeWithCommand`, kept). Answers the
/// window; null when the chooser was cancelled. A refused make-unique question fails quietly.
KWindow* OpenNodeWithModeler(HierModule& module, const OpenNodeRequest& request);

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

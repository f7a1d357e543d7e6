// paint_view/PaintEditCommands.h - the undoable edits of painted shapes the paint view module
// posts: applying a shader to shapes or to objects, Cut, Copy, Paste and Clear, and the order of
// the shapes in their list.
//
// Every command that keeps a shape for later (the applied shapes, the list snapshots, the added
// and removed shapes) holds a reference of its own and releases it when deleted: the list may
// drop a shape meanwhile (an unpainted picked region), and undo must not bring back a freed one.
#pragma once

#include "foundation/KCommand.h"

#include <cstdint>

class PaintViewModule;
class TMaster;
class TPaintShapeBase;
class TPaintShapeList;
class TPaintTarget;
class TPointerList;
class TSceneNode;
class TSelection;
class TShaderNode;

/// The commands' numbers.
constexpr int32_t kApplyShaderCommand = 9890;
constexpr int32_t kCutShapesCommand = 103;
constexpr int32_t kCopyShapesCommand = 104;
constexpr int32_t kPasteShapesCommand = 105;
constexpr int32_t kClearShapesCommand = 106;
constexpr int32_t kShapeForwardCommand = 9891;
constexpr int32_t kShapeBackwardCommand = 9892;

/// The painted-shape list an edit of `node` works on: `master`'s shading when `useMaster` and a
/// master are given, else the node's shading for `useMaster`. -5 when there is none.
TPaintShapeList* FindPaintShapeList(bool useMaster, TSceneNode* node, TMaster* master);

/// A painted-shape edit of `module`, performed by the module's command handler; can undo and
/// causes change.
class TPaintCommand : public KCommand {
public:
    TPaintCommand(int32_t number, PaintViewModule* module);

    /// The list becomes `FindPaintShapeList`(useMaster, node, master); -5 when there is none.
    virtual void SetTarget(bool useMaster, TSceneNode* node, TMaster* master);

    /// When the command causes a change: the target's shading is invalidated (the master's
    /// instance shading with use master) and the node (else the master) hears 0x80000032.
    void DoIt() override;
    /// The target's shading is invalidated and notice 50 sent.
    void UndoIt() override;
    /// As `UndoIt`.
    void RedoIt() override;
    /// The query byte (1 at construction; the palette clears it on the step commands).
    bool CommandQuery() override { return fQuery != 0; }

    void SetQuery(bool query) { fQuery = query ? 1 : 0; }
    PaintViewModule* GetModule() const { return fModule; }
    TPaintShapeList* GetShapeList() const { return fShapeList; }
    TSceneNode* GetNode() const { return fNode; }
    TMaster* GetMaster() const { return fMaster; }
    bool UsesMaster() const { return fUseMaster != 0; }

protected:
    /// Refreshes the view after the list changed back or again (`UndoIt` and `RedoIt`).
    void NotifyRestored();

    uint8_t fUseMaster = 1;
    TPaintShapeList* fShapeList = nullptr;
    TSceneNode* fNode = nullptr;
    TMaster* fMaster = nullptr;
    PaintViewModule* fModule;
    uint8_t fQuery = 1;
};

/// Applies `shader` to `shape`, or (null) to the selected shapes of the target's list.
class TApplyShaderToShapesCommand final : public TPaintCommand {
public:
    /// The target is `SetTarget`(useMaster, node, none) (-5 without a list). Holds its own
    /// references to `shader` and `shape`.
    TApplyShaderToShapesCommand(PaintViewModule* module, TSceneNode* node, bool useMaster,
                                TShaderNode* shader, TPaintShapeBase* shape);
    /// Releases the shader, the shapes and the old shader copies.
    ~TApplyShaderToShapesCommand() override;

    /// Each shape keeps a copy of its shader for undo and gets the new one; refreshed.
    void DoIt() override;
    /// Each shape gets back its own former shader.
    void UndoIt() override;
    /// The new shader again.
    void RedoIt() override;

    TShaderNode* GetShader() const { return fShader; }
    /// The single shape given (null in selected-shapes mode).
    TPaintShapeBase* GetShape() const { return fShape; }
    /// The shapes changed (filled at `DoIt`).
    const TPointerList& GetShapes() const { return *fShapes; }

private:
    /// Each shape gets the new shader or, with `restore`, its old one (a copy each), and the
    /// view is refreshed over it; the outline projector aims at the target meanwhile.
    void ApplyToShapes(bool restore);

    uint8_t fSelectedMode;
    TShaderNode* fShader;
    TPaintShapeBase* fShape;
    TPointerList* fShapes;
    TPointerList* fOldShaders;
};

/// Makes `shader` the base shader of the target's objects (the followed selection) or of the
/// node given with `SetNode`.
class TApplyShaderToObjectsCommand final : public KCommand {
public:
    /// Holds its own reference to `shader`.
    TApplyShaderToObjectsCommand(PaintViewModule* module, const TPaintTarget* target, bool useMaster,
                                 TShaderNode* shader);
    /// Releases the shader and the old base shader copies.
    ~TApplyShaderToObjectsCommand() override;

    /// Each object node gets the shader as its list's base shader (notice 53 for its master's
    /// list, 52 for its own); its shading is invalidated and it hears 0x80000051.
    void DoIt() override;
    /// The former base shaders back.
    void UndoIt() override;
    /// The shader again.
    void RedoIt() override;

    void SetNode(TSceneNode* node) { fNode = node; }
    TSceneNode* GetNode() const { return fNode; }
    TShaderNode* GetShader() const { return fShader; }
    bool UsesMaster() const { return fUseMaster != 0; }
    PaintViewModule* GetModule() const { return fModule; }
    /// The nodes changed (filled at `DoIt`).
    const TPointerList& GetNodes() const { return *fNodes; }

private:
    /// Base shader `shader` (null: none) for recorded node `index`, with its notices.
    void SetBaseShader(int32_t index, TShaderNode* shader, bool restoring);

    TSelection* fSelection = nullptr;
    TSceneNode* fNode = nullptr;
    PaintViewModule* fModule;
    TShaderNode* fShader;
    TPointerList* fNodes;
    TPointerList* fOldShaders;
    uint8_t fUseMaster;
};

/// An edit of the shape list kept as snapshots of the list's items before and after it.
class TShapeListCommand : public TPaintCommand {
public:
    /// Where the list comes from: the module's paint target, or the caller.
    enum class ListSource : uint8_t { Target, Given };

    /// From the target: the list of the module's paint target (`SetTarget`(target's use
    /// master, node, node's master)) when the module has a target.
    TShapeListCommand(int32_t number, PaintViewModule* module, ListSource source = ListSource::Target);
    /// Releases the references of the four lists and frees them.
    ~TShapeListCommand() override;

    /// Before, removed, added, `Perform`, after; the view refreshed.
    void DoIt() override;
    /// The items become the before snapshot.
    void UndoIt() override;
    /// The items become the after snapshot.
    void RedoIt() override;

    /// The edit; here the added shapes go on top of the list.
    virtual void Perform();
    /// A new list of the shapes the command adds, each with a reference of the list's own;
    /// here the removed shapes.
    virtual TPointerList* GetAddedShapes();
    /// A new list of the shapes the command removes, each with a reference of the list's own;
    /// here the selected shapes, taken out of the list.
    virtual TPointerList* GetRemovedShapes();
    /// A new list of copies of `shapes` (the caller owns list and copies).
    virtual TPointerList* CopyShapes(const TPointerList& shapes);

    /// The lists (null before `DoIt`).
    const TPointerList* GetRemoved() const { return fRemoved; }
    const TPointerList* GetAdded() const { return fAdded; }
    const TPointerList* GetBefore() const { return fBefore; }
    const TPointerList* GetAfter() const { return fAfter; }

protected:
    /// The list's selected shapes, taken out (the list's references pass to the answer) or,
    /// without `remove`, left in (the answer takes references of its own).
    TPointerList* TakeSelectedShapes(bool remove);
    /// The items become `items` and the view is refreshed for the removed and added shapes.
    void RestoreItems(const TPointerList& items);

    TPointerList* fRemoved = nullptr;
    TPointerList* fAdded = nullptr;
    TPointerList* fAfter = nullptr;
    TPointerList* fBefore = nullptr;
};

/// The list commands that change the order of the shapes.
class TShapeOrderCommand : public TShapeListCommand {
public:
    using TShapeListCommand::TShapeListCommand;
};

/// 9831: the selected shapes to the top of the list.
class TShapesToFrontCommand final : public TShapeOrderCommand {
public:
    explicit TShapesToFrontCommand(PaintViewModule* module);
};

/// 9832: the selected shapes to the bottom of the list.
class TShapesToBackCommand final : public TShapeOrderCommand {
public:
    explicit TShapesToBackCommand(PaintViewModule* module);
    /// The added shapes at the bottom.
    void Perform() override;
};

/// One shape one layer up or down in a list given explicitly.
class TShapeStepCommand : public TShapeOrderCommand {
public:
    /// Holds its own reference to `shape`; the target is `list` of `node` (the module's target
    /// node when null).
    TShapeStepCommand(int32_t number, PaintViewModule* module, TPaintShapeList* list, TPaintShapeBase* shape);
    ~TShapeStepCommand() override;

    /// `Reorder` on a copy of the items, which then become the items.
    void Perform() override;
    /// None.
    TPointerList* GetRemovedShapes() override;
    /// Moves `shape`, at 1-based `index` of `items` (0 when absent), by one layer.
    virtual void Reorder(int32_t index, TPaintShapeBase* shape, TPointerList& items) = 0;

    TPaintShapeBase* GetShape() const { return fShape; }

private:
    TPaintShapeBase* fShape;
};

/// 9891: one layer up (towards item 1).
class TShapeForwardCommand final : public TShapeStepCommand {
public:
    TShapeForwardCommand(PaintViewModule* module, TPaintShapeList* list, TPaintShapeBase* shape)
        : TShapeStepCommand(kShapeForwardCommand, module, list, shape) {}
    void Reorder(int32_t index, TPaintShapeBase* shape, TPointerList& items) override;
};

/// 9892: one layer down.
class TShapeBackwardCommand final : public TShapeStepCommand {
public:
    TShapeBackwardCommand(PaintViewModule* module, TPaintShapeList* list, TPaintShapeBase* shape)
        : TShapeStepCommand(kShapeBackwardCommand, module, list, shape) {}
    void Reorder(int32_t index, TPaintShapeBase* shape, TPointerList& items) override;
};

/// 106: takes the selected shapes out.
class TClearShapesCommand final : public TShapeListCommand {
public:
    explicit TClearShapesCommand(PaintViewModule* module) : TShapeListCommand(kClearShapesCommand, module) {}
    /// Nothing: the removed shapes are out already.
    void Perform() override {}
};

/// Cut and Copy: the clipboard gets copies of the removed shapes.
class TShapeClipboardCommand : public TShapeListCommand {
public:
    using TShapeListCommand::TShapeListCommand;
    /// None.
    TPointerList* GetAddedShapes() override;
    /// The clipboard contents become a `TPaintShapeClipboard` of copies of the removed shapes.
    void Perform() override;
};

/// 103: the selected shapes out of the list and onto the clipboard.
class TCutShapesCommand final : public TShapeClipboardCommand {
public:
    explicit TCutShapesCommand(PaintViewModule* module) : TShapeClipboardCommand(kCutShapesCommand, module) {}
};

/// 104: copies of the selected shapes onto the clipboard; the list stays.
class TCopyShapesCommand final : public TShapeClipboardCommand {
public:
    explicit TCopyShapesCommand(PaintViewModule* module)
        : TShapeClipboardCommand(kCopyShapesCommand, module) {}
    /// The selected shapes, left in the list.
    TPointerList* GetRemovedShapes() override;
};

/// 105: copies of the clipboard's painted shapes on top, the others deselected.
class TPasteShapesCommand final : public TShapeListCommand {
public:
    explicit TPasteShapesCommand(PaintViewModule* module) : TShapeListCommand(kPasteShapesCommand, module) {}
    /// Copies of the clipboard's shapes when its contents are of kind 'SHAD', else none.
    TPointerList* GetAddedShapes() override;
    /// None.
    TPointerList* GetRemovedShapes() override;
    /// Every shape deselected, then the added shapes on top.
    void Perform() override;
};

// paint_view/PaintEditCommands.h - the undoable edits of painted shapes the paint view module
// posts: applying a shader to shapes or to objects, Cut, Copy, Paste and Clear, and the order of
// the shapes in their list.
#pragma once

#include "foundation/KCommand.h"

#include <cstdint>

class PaintViewModule;
class TPaintShapeBase;
class TPaintTarget;
class TSceneNode;
class TShaderNode;

/// The commands' numbers.
constexpr int32_t kApplyShaderCommand = 9890;
constexpr int32_t kCutShapesCommand = 103;
constexpr int32_t kCopyShapesCommand = 104;
constexpr int32_t kPasteShapesCommand = 105;
constexpr int32_t kClearShapesCommand = 106;

/// A painted-shape edit of `module`, performed by the module's command handler; can undo and
/// causes change.
// FIXME(3D paint 5): the commands' target
// list, their edits, undo and redo; until then they only carry what they were made with.
class TPaintCommand : public KCommand {
public:
    TPaintCommand(int32_t number, PaintViewModule* module);
    PaintViewModule* GetModule() const { return fModule; }

private:
    PaintViewModule* fModule;
};

/// Applies `shader` to `shape`, or (null) to the selected shapes of the target's list.
class TApplyShaderToShapesCommand final : public TPaintCommand {
public:
    /// Holds its own reference to `shader`.
    TApplyShaderToShapesCommand(PaintViewModule* module, TSceneNode* node, bool useMaster,
                                TShaderNode* shader, TPaintShapeBase* shape);
    ~TApplyShaderToShapesCommand() override;
    TSceneNode* GetNode() const { return fNode; }
    TShaderNode* GetShader() const { return fShader; }
    TPaintShapeBase* GetShape() const { return fShape; }
    bool UsesMaster() const { return fUseMaster; }

private:
    TSceneNode* fNode;
    bool fUseMaster;
    TShaderNode* fShader;
    TPaintShapeBase* fShape;
};

/// Makes `shader` the base shader of the target's objects (the followed selection) or of the
/// node given with `SetNode`.
class TApplyShaderToObjectsCommand final : public KCommand {
public:
    /// Holds its own reference to `shader`.
    TApplyShaderToObjectsCommand(PaintViewModule* module, const TPaintTarget* target, bool useMaster,
                                 TShaderNode* shader);
    ~TApplyShaderToObjectsCommand() override;
    void SetNode(TSceneNode* node) { fNode = node; }
    TSceneNode* GetNode() const { return fNode; }
    TShaderNode* GetShader() const { return fShader; }
    bool UsesMaster() const { return fUseMaster; }
    PaintViewModule* GetModule() const { return fModule; }

private:
    PaintViewModule* fModule;
    TSceneNode* fNode = nullptr;
    bool fUseMaster;
    TShaderNode* fShader;
};

/// Cut, Copy, Paste and Clear of the target's selected shapes; to the top (9831) and to the
/// bottom (9832) of the list.
class TCutShapesCommand final : public TPaintCommand {
public:
    explicit TCutShapesCommand(PaintViewModule* module) : TPaintCommand(kCutShapesCommand, module) {}
};
class TCopyShapesCommand final : public TPaintCommand {
public:
    explicit TCopyShapesCommand(PaintViewModule* module) : TPaintCommand(kCopyShapesCommand, module) {}
};
class TPasteShapesCommand final : public TPaintCommand {
public:
    explicit TPasteShapesCommand(PaintViewModule* module) : TPaintCommand(kPasteShapesCommand, module) {}
};
class TClearShapesCommand final : public TPaintCommand {
public:
    explicit TClearShapesCommand(PaintViewModule* module) : TPaintCommand(kClearShapesCommand, module) {}
};
class TShapesToFrontCommand final : public TPaintCommand {
public:
    explicit TShapesToFrontCommand(PaintViewModule* module);
};
class TShapesToBackCommand final : public TPaintCommand {
public:
    explicit TShapesToBackCommand(PaintViewModule* module);
};

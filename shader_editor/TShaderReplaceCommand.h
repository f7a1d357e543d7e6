// shader_editor/TShaderReplaceCommand.h - the undoable replacement of a node of the edited
// shader by a new component, and the command that gives the editor window the focus after it.
#pragma once

#include "foundation/KCommand.h"

class KWindow;
class ShaderEditorModule;
class TShaderNode;

constexpr int32_t kShaderReplaceCommand = 9740;

/// Replaces the selected node, the root (a whole shader) or the tree editor's node with a
/// component (null clears the selected node). The command holds its own reference to every
/// tree it may restore: the root before, its copy and, when the root itself was replaced, the
/// root after; undo restores the copy, redo the root the module had right after `DoIt`.
class TShaderReplaceCommand : public KCommand {
public:
    /// Takes its own reference to `component`.
    TShaderReplaceCommand(ShaderEditorModule& module, TShaderNode* component, KCommandHandler* target,
                          KObject* changedObject);
    /// Releases the references the command holds.
    ~TShaderReplaceCommand() override;

    /// Busy is set for the replacement and cleared also when it fails (the failure goes on).
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    void Replace();
    void Restore(TShaderNode* root);

    ShaderEditorModule& fModule;
    TShaderNode* fComponent;
    TShaderNode* fRootBefore = nullptr;
    TShaderNode* fCopy = nullptr;
    TShaderNode* fRootAfter = nullptr;
};

/// Makes the editor window the application's target when it runs.
class TShaderEditorTargetCommand : public KCommand {
public:
    explicit TShaderEditorTargetCommand(KWindow* window);
    void DoIt() override;

private:
    KWindow* fWindow;
};

/// Posts a `TShaderEditorTargetCommand` for the module's window; nothing without one.
void PostEditorTarget(ShaderEditorModule& module);

// shader_editor/TShaderParamsCommand.h - one change of a node's parameters in a node view, as an
// undoable command of the editor window. Main thread only.
#pragma once

#include "foundation/KCommand.h"

class KWindow;
class TShaderNode;
class TShaderView;

constexpr int32_t kShaderParamsCommand = 9742;

/// Copies the view's controls into its node. Undo finds the window's "EDIT" view of the node
/// again (the view may have been rebuilt) and puts back the node as it was before the first
/// `DoIt`; redo the node as it was at the first `UndoIt`. Does not mark the document changed.
class TShaderParamsCommand : public KCommand {
public:
    /// -5 when the view has no node.
    explicit TShaderParamsCommand(TShaderView& view);
    /// Releases the two copies.
    ~TShaderParamsCommand() override;
    void DoIt() override;
    /// -5 when no "EDIT" view of the node is left in the window.
    void UndoIt() override;
    void RedoIt() override;

private:
    void Restore(TShaderNode*& state);

    TShaderView* fView;
    KWindow* fWindow;
    TShaderNode* fBefore = nullptr;
    TShaderNode* fAfter = nullptr;
    TShaderNode* fNode;
};

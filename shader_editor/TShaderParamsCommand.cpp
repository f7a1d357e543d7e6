// shader_editor/TShaderParamsCommand.cpp
#include "shader_editor/TShaderParamsCommand.h"

#include "foundation/Failure.h"
#include "framework/KWindow.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShaderView.h"
#include "shading/TShaderNode.h"

namespace {

/// Copy mode of `CopyTo` that puts a whole saved state back.
constexpr int16_t kRestoreCopyMode = 3;

/// Depth first, the "EDIT" node view below `view` (itself included) whose node is `node`.
TShaderView* FindEditViewOf(KView* view, TShaderNode* node) {
    if (!view) return nullptr;
    if (auto* shaderView = dynamic_cast<TShaderView*>(view))
        if (ViewIdOf(*view) == kEditViewId && shaderView->GetNode() == node) return shaderView;
    for (int32_t i = 1; i <= view->CountSubViews(); ++i)
        if (TShaderView* found = FindEditViewOf(view->GetSubView(i), node)) return found;
    return nullptr;
}

void AfterEditOf(KView& view) {
    if (ShaderEditorModule* module = GetEditorModuleOf(view)) module->AfterEdit();
}

} // namespace

TShaderParamsCommand::TShaderParamsCommand(TShaderView& view)
    : KCommand(kShaderParamsCommand, view.GetWindow(), true, false, nullptr), fView(&view),
      fWindow(view.GetWindow()), fNode(view.GetNode()) {
    if (!fNode) Failure(-5);
}

TShaderParamsCommand::~TShaderParamsCommand() {
    if (fAfter) fAfter->Release();
    if (fBefore) fBefore->Release();
}

void TShaderParamsCommand::DoIt() {
    if (!fNode) return;
    if (!fBefore) fBefore = fNode->Duplicate(0);
    fView->CommitNode();
    fNode->Invalidate();
    AfterEditOf(*fView);
}

void TShaderParamsCommand::UndoIt() {
    if (!fAfter) {
        // The state at the first undo is what redo brings back.
        if (!FindEditViewOf(fWindow, fNode)) {
            Failure(-5);
            return;
        }
        fAfter = fNode->Duplicate(0);
    }
    Restore(fBefore);
}

void TShaderParamsCommand::RedoIt() {
    Restore(fAfter);
}

void TShaderParamsCommand::Restore(TShaderNode*& state) {
    // The view that made the command may have been rebuilt since: the window's current one edits.
    TShaderView* view = FindEditViewOf(fWindow, fNode);
    if (!view || !state) {
        Failure(-5);
        return;
    }
    state->CopyTo(kRestoreCopyMode, fNode);
    view->SetNode(fNode);
    view->InvalidateAll();
    fNode->Invalidate();
    AfterEditOf(*view);
}

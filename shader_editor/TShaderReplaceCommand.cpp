// shader_editor/TShaderReplaceCommand.cpp
#include "shader_editor/TShaderReplaceCommand.h"

#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KWindow.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShParamsView.h"
#include "shading/TShaderNode.h"

namespace {

// Replaces a node of the edited shader and keeps the trees that undo and redo need. `DoIt` saves
// the root and a duplicate of it, then `Replace` passes the component to the selected node view,
// to `OpenShader` or to the tree editor. Undo gives the module the duplicate, and redo the tree
// that carries the change, both through `Restore`. Trees are kept alive by paired `Hold` and
// `Drop` calls, the last of them in the destructor. Focus returns to the window through a
// separately posted command.
void Hold(TShaderNode* node) {
    if (node) node->AddRef();
}

// Clears the caller's pointer too, so dropping the same field twice releases once.
void Drop(TShaderNode*& node) {
    if (node) node->Release();
    node = nullptr;
}

} // namespace

TShaderReplaceCommand::TShaderReplaceCommand(ShaderEditorModule& module, TShaderNode* component,
                                             KCommandHandler* target, KObject* changedObject)
    : KCommand(kShaderReplaceCommand, target, true, true, changedObject), fModule(module),
      fComponent(component) {
    Hold(fComponent);
}

TShaderReplaceCommand::~TShaderReplaceCommand() {
    Drop(fRootAfter);
    Drop(fCopy);
    Drop(fRootBefore);
    Drop(fComponent);
}

void TShaderReplaceCommand::DoIt() {
    TShaderNode* root = fModule.GetRoot();
    if (root) {
        fRootBefore = root;
        Hold(fRootBefore);
        // Taken before `Replace`, which can change the root's tree in place; `fRootBefore` would
        // then no longer show the old state.
        fCopy = root->Duplicate(kCopyForNewOwner);
    }
    fModule.SetBusy(true);
    TFailureFrame frame;
    try {
        Replace();
        fModule.SetBusy(false);
        frame.Remove();
    } catch (const TFailure& failure) { // busy ends with the replacement; the failure goes on
        fModule.SetBusy(false);
        Failure(failure.Number(), failure.Message());
    }
    // A whole shader chosen replaces the root: keep the new one for redo.
    if (fModule.GetRoot() != fRootBefore) {
        // When the root pointer is unchanged, `fRootAfter` stays null and `RedoIt` falls back to
        // `fRootBefore`, whose tree was edited in place.
        fRootAfter = fModule.GetRoot();
        Hold(fRootAfter);
    }
}

void TShaderReplaceCommand::Replace() {
    if (KView* selected = fModule.GetSelectedNodeView()) {
        // The socket hands the node to its node view, which replaces the socket's node.
        selected->DoEvent(kNodeInSocketEvent, fModule.GetWindow(), fComponent);
    } else if (fComponent && fComponent->IsGlobalShader()) {
        fModule.OpenShader(fComponent);
    } else {
        fModule.GoBack(1);
        KWindow* window = fModule.GetWindow();
        auto* editor = dynamic_cast<TShParamsView*>(window ? window->FindSubView(kEditViewId) : nullptr);
        // `CanAcceptNode` takes the pointer by reference and may replace it. The local keeps
        // `fComponent` pointing at the node whose reference the destructor releases.
        TShaderNode* node = fComponent;
        if (editor && editor->CanAcceptNode(kAnySocket, node)) {
            editor->SetChannelNode(node);
            fModule.RelayoutEditor(editor);
            fModule.AutoApply();
        }
    }
    PostEditorTarget(fModule);
    fModule.AfterEdit();
}

void TShaderReplaceCommand::Restore(TShaderNode* root) {
    // Without a saved root, as when `DoIt` found none, the module's shader is left alone and only
    // the focus is posted.
    if (root) fModule.SetEditedShader(root, false);
    PostEditorTarget(fModule);
}

void TShaderReplaceCommand::UndoIt() {
    Restore(fCopy);
}

void TShaderReplaceCommand::RedoIt() {
    Restore(fRootAfter ? fRootAfter : fRootBefore);
}

TShaderEditorTargetCommand::TShaderEditorTargetCommand(KWindow* window)
    : KCommand(0, nullptr, false, false, nullptr), fWindow(window) {}

void TShaderEditorTargetCommand::DoIt() {
    if (KApplication* application = GetApplication()) application->SetTarget(fWindow);
}

void PostEditorTarget(ShaderEditorModule& module) {
    KWindow* window = module.GetWindow();
    KApplication* application = GetApplication();
    if (!window || !application) return;
    application->PostCommand(new TShaderEditorTargetCommand(window));
}

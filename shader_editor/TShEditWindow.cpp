// shader_editor/TShEditWindow.cpp
#include "shader_editor/TShEditWindow.h"

#include "foundation/KObject.h"
#include "shading/TShaderNode.h"

#include <algorithm>

namespace {

std::vector<TShEditWindow*>& EditorWindows() {
    static std::vector<TShEditWindow*> windows;
    return windows;
}

} // namespace

TRegisteredClass<TShEditWindow> gShEditWindowClass("TShEditWindow");

TShEditWindow::TShEditWindow() {
    EditorWindows().push_back(this);
}

TShEditWindow::~TShEditWindow() {
    std::vector<TShEditWindow*>& windows = EditorWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void TShEditWindow::SetShownNode(TShaderNode* node) {
    if (node == fShownNode) return;
    fShownNode = node;
    // FIXME(Shader editor 5): the parameter panel "VAR " is rebuilt from the node's editor view.
    ShowNodeInPreview(node, false);
}

void TShEditWindow::ShowNodeInPreview(TShaderNode* node, bool force) {
    if (node == fPreviewNode && !force) return;
    // FIXME(Shader editor 5): the main preview's render thread stops and the preview takes the
    // node.
    fPreviewNode = node;
    ++fPreviewStarts;
}

void TShEditWindow::RefreshPreview() {
    if (!fPreviewNode) return;
    fPreviewNode->MarkPreviewStale();
    // FIXME(Shader editor 5): the main preview's render thread stops and starts again.
    ++fPreviewStarts;
}

void TShEditWindow::ForgetNode(TShaderNode* node) {
    if (fShownNode == node) fShownNode = nullptr;
    if (fPreviewNode == node) fPreviewNode = nullptr;
}

const std::vector<TShEditWindow*>& TShEditWindow::GetEditorWindows() {
    return EditorWindows();
}

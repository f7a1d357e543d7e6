// shader_editor/TShEditWindow.h - the shader editor's window: a shell window that knows its
// editor module and the node it shows (parameter panel and main preview), and is listed in the
// program-wide list of editor windows while it lives.
//
// FIXME(Shader editor 5): least form. The parameter panel ("VAR "), the main preview ("PRVW")
// with its render thread, the apply, use and auto-apply buttons and the pause adorner are not
// built yet: the window only remembers what it is asked to show. Main thread only.
#pragma once

#include "app/TShellWindow.h"

#include <vector>

class ShaderEditorModule;
class TShaderNode;

/// A shader editor's window. Registered as "TShEditWindow".
class TShEditWindow : public TShellWindow {
public:
    /// Enters the list of editor windows.
    TShEditWindow();
    /// Leaves the list of editor windows.
    ~TShEditWindow() override;

    // New operations, in slot order ------------------------------------------------------------

    /// Nothing when `node` is shown already; else it becomes the shown node and the preview
    /// shows it (`ShowNodeInPreview(node, false)`). The node is not referenced: it belongs to
    /// the module's tree.
    virtual void SetShownNode(TShaderNode* node);
    /// Nothing when the preview shows `node` already and `force` is false; else the preview
    /// shows `node`.
    virtual void ShowNodeInPreview(TShaderNode* node, bool force);
    /// When the preview shows a node: its preview is marked stale and shown again.
    virtual void RefreshPreview();

    // Non-virtual -----------------------------------------------------------------------------

    /// The module's back pointer, set by its `InstallViews`; null without one.
    void SetModule(ShaderEditorModule* module) { fModule = module; }
    ShaderEditorModule* GetModule() const { return fModule; }
    TShaderNode* GetShownNode() const { return fShownNode; }
    TShaderNode* GetPreviewNode() const { return fPreviewNode; }
    /// How often the preview was restarted for its node (by `ShowNodeInPreview` or
    /// `RefreshPreview`).
    int32_t CountPreviewStarts() const { return fPreviewStarts; }
    /// Forgets `node` when it is shown (its tree goes).
    void ForgetNode(TShaderNode* node);

    /// Every editor window of the program, oldest first.
    static const std::vector<TShEditWindow*>& GetEditorWindows();

private:
    ShaderEditorModule* fModule = nullptr;
    TShaderNode* fShownNode = nullptr;
    TShaderNode* fPreviewNode = nullptr;
    int32_t fPreviewStarts = 0;
};

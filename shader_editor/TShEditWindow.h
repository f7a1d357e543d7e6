// shader_editor/TShEditWindow.h - the shader editor's window: a shell window that knows its
// editor module and the node it shows (parameter panel and main preview), and is listed in the
// program-wide list of editor windows while it lives.
// The parameter panel is rebuilt into "VAR " from the shown node's editor view: the edited root's
// view is the tree editor "EDIT", and a node of the history below the root is shown in the tree
// editor's "HOST" (the module puts it there), so the panel keeps the tree editor for it. The main
// preview "PRVW" renders on the thread of its "bgad" adorner, which the window stops when the
// preview changes node or the window moves; "bbbb" keeps its distance from the bottom edge; the
// minimum size follows the panel's size limits. Main thread only.
#pragma once

#include "app/TShellWindow.h"

#include <cstdint>

#include <vector>

class ShaderEditorModule;
class TShaderNode;
struct ShaderViewSizeLimits;

/// A shader editor's window. Registered as "TShEditWindow".
class TShEditWindow : public TShellWindow {
public:
    /// Enters the list of editor windows.
    TShEditWindow();
    /// Leaves the list of editor windows.
    ~TShEditWindow() override;

    /// 3 from "USE " (unless this is the program's editor window): the program's editor opens the
    /// edited shader and the button is set; 4 from "AUTO": the module's automatic applying
    /// follows the box, 4 from another view goes on as 1600; 11, 12, 1500 and 1600 are ignored;
    /// 9804 from "PRVW" goes back to the history level chosen in it, from another view into the
    /// selected node view. Other events: the shell window's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Opens the window; a module that edits nothing yet opens a clone of the default paint
    /// shader.
    void Open() override;
    /// The base behaviour; when the window is active and has a module, the preview's drawing
    /// thread stops.
    void NotifyMoved() override;
    /// The base behaviour, then "bbbb" moves down by the change of the window's height.
    void ResizeTo(Point16 size) override;
    /// 0: the window's parts are the platform's.
    int16_t HitPart(Point32 point) override;

    // New operations, in slot order ------------------------------------------------------------

    /// Nothing when `node` is shown already; else it becomes the shown node, the parameter panel
    /// "VAR " is rebuilt from the node's editor view (kept when it is the tree editor of the
    /// module's root and `node` is a node of the history below the root) (built inside the node's component
    /// resources; a failure leaves the panel empty and passes on), the module relays out with
    /// the new panel (null: the tree editor), and the preview shows the node
    /// (`ShowNodeInPreview(node, false)`). The node is not referenced: it belongs to the module's
    /// tree.
    virtual void SetShownNode(TShaderNode* node);
    /// Nothing when the preview shows `node` already and `force` is false; else the preview's
    /// drawing thread stops and "PRVW" is given `node`.
    virtual void ShowNodeInPreview(TShaderNode* node, bool force);
    /// When the preview shows a node: the drawing thread stops, the node's preview is marked
    /// stale and "PRVW" draws it again.
    virtual void RefreshPreview();

    // Non-virtual -----------------------------------------------------------------------------

    /// A module that edits nothing yet opens a clone of the default paint shader (nothing
    /// before the paint code made it).
    void OpenDefaultShader();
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
    /// The minimum size becomes `limits`' minimum plus what the window holds around "VAR "
    /// (failure -5 without "VAR "); the maximum stays.
    void TakeSizeLimits(const ShaderViewSizeLimits& limits);
    /// The minimum size {width, height} taken last; 0 x 0 before any.
    Point16 GetMinimumSize() const { return {fMinimumWidth, fMinimumHeight}; }

    /// Every editor window of the program, oldest first.
    static const std::vector<TShEditWindow*>& GetEditorWindows();

private:
    /// Stops the drawing thread of "PRVW" and gives it `node`; nothing without the view.
    void RestartPreview(TShaderNode* node);
    /// Empties "VAR " and builds the shown node's panel into it.
    void RebuildParameterPanel();
    /// Whether "VAR " holds the tree editor of the module's root and `node` is a node of the
    /// history below the root (shown in the tree editor's "HOST").
    bool ShowsInTreeEditor(TShaderNode* node);

    ShaderEditorModule* fModule = nullptr;
    TShaderNode* fShownNode = nullptr;
    TShaderNode* fPreviewNode = nullptr;
    int32_t fPreviewStarts = 0;
    int16_t fMinimumHeight = 0;
    int16_t fMinimumWidth = 0;
};

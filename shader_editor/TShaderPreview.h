// shader_editor/TShaderPreview.h - the preview of a shader node in the editor (a placeholder
// for operands below the display depth and the items of the editor's popups), and the palette
// menu of node previews.
//
// All previews render through one shared renderer, one preview at a time: a preview that finds
// another one rendering yields its cooperative thread until the renderer is free, so the user
// interface stays live. Main thread and the views' cooperative threads only.
#pragma once

#include "framework/KMenuView.h"
#include "shader_editor/TShaderView.h"

#include <vector>

class TPreviewRenderService;
class TSceneNode;

/// A node preview. Registered as "TShaderPreview".
class TShaderPreview : public TShaderView {
public:
    /// Not a full view; no renderer until post-create.
    TShaderPreview();
    /// A preview that goes while it renders stops its drawing thread first and frees the shared
    /// renderer for the waiting previews.
    ~TShaderPreview() override;

    /// `TShaderView`'s; the program's shared preview renderer is made on first use.
    void DoPostCreate(KContentHandler* document) override;
    /// Stores the node, then `RedrawNow`.
    void SetNode(TShaderNode* node) override;
    /// The node's preview in the port rectangle: drawn from its image when ready, else rendered
    /// through the shared renderer once it is free (see the file comment). Nothing without a node.
    void Draw(KPort& port, const Rect32& area) override;
    /// `KView`'s; the view's background drawing thread stops and the renderer is freed when this
    /// preview was the one rendering.
    void NotifyMoved() override;
    /// A double click sends 9804 (data: the event) up the chain; any other click drags the node.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Previews keep their pixel size.
    bool SizeInDialogUnits() override;

    /// Draws the view at once, the window's target view kept.
    virtual void RedrawNow();

    /// The preview rendering through the shared renderer now; null when it is free.
    static TShaderPreview* GetDrawingPreview();
    TPreviewRenderService* GetRenderer() const { return fRenderer; }

protected:
    /// The renderer the preview draws through (tests hand in their own).
    void UseRenderer(TPreviewRenderService* renderer) { fRenderer = renderer; }

private:
    void StopDrawing();

    TPreviewRenderService* fRenderer = nullptr; ///< the program's, not owned
    /// The editor's preview object (not owned) and its time, given to the renderer while this
    /// preview renders.
    TSceneNode* fPreviewObject = nullptr;
    int32_t fPreviewTime = 0;
    /// The cooperative thread rendering this preview; 0 when none (or the program thread).
    int32_t fDrawingThread = 0;
};

/// The event of a double click on a preview (data: the event).
constexpr int32_t kPreviewDoubleClickEvent = 9804;

/// A palette menu whose items are the previews of a list of nodes (36 x 36 each).
class TShaderPreviewMenu : public KMenuView {
public:
    static constexpr int16_t kItemSize = 36;
    /// One item per node of `nodes` (not owned, not referenced).
    explicit TShaderPreviewMenu(std::vector<TShaderNode*> nodes);
    /// Item `index` (1-based): the node's preview in the item inset by 2, a 2-pixel frame black
    /// when highlighted and white otherwise, and 'STR#' 9750 item 2 centred over a preview that
    /// is not ready. Nothing for an index without a node.
    void DrawItem(int16_t index, Point16 position, bool highlighted) override;
    /// Draws item `index` into `port`.
    void DrawItemInto(KPort& port, int16_t index, Point16 position, bool highlighted);

private:
    std::vector<TShaderNode*> fNodes;
};

/// Links the registration of the class.
void RegisterShaderPreviewClass();

// app/ShadingPage.h - the shading page of the properties palette: the primer (the base shader) in
// a live preview and the painted shapes as a list of collapsible elements, each with its own
// preview, kind, opacity and placement in UV space. It edits the working copy that the mapping
// page 'MAPM' makes and applies the whole copy to the object or master.
//
// Previews render on cooperative threads of the user-interface thread, one at a time (a single
// program-wide slot); a preview stops its own thread before it redraws, hides, collapses or goes.
// Main thread only.
#pragma once

#include "app/TPropPalPage.h"
#include "controls/KCollapsibleView.h"
#include "controls/KDragTracker.h"

#include <cstdint>
#include <memory>

class KControl;
class KPopupView;
class KStaticText;
class TFixedNumberText;
class TMappingModePage;
class TPaintShapeBase;
class TPaintShapeItems;
class TPaintShapeList;
class TShaderNode;
class TShaderPreviewRenderer;
class TSlider;

/// The page's resources and numbers.
constexpr int16_t kShadingElementView = 8651;
constexpr int16_t kNoShaderTexts = 8503;      ///< 1 the text of a preview without shader
constexpr int16_t kPreviewThreadNames = 9270; ///< 1 the preview thread's name
constexpr int16_t kPaintRangeTexts = 9852;    ///< 1 the separator of a range text
constexpr int16_t kShapeKindAlert = 9864;     ///< asks before a shape loses its outline
constexpr int32_t kNewShapeCommand = 8502;
constexpr int32_t kDeleteShapesCommand = 8503;
constexpr size_t kPreviewThreadStack = 32000;
/// The event of the page's buttons 'ADDP', 'REMP', 'EDIT'.
constexpr int32_t kShadingButtonEvent = 1701;
/// The flavours of dragged shapes and shaders.
constexpr OSType kShapeFlavor = 'SHAP';
constexpr OSType kShadingShaderFlavor = 'shdr';
/// The icon value of a region's kind item.
constexpr int32_t kRegionItemValue = 495;
/// The margin by which the number fields may pass the UV space: 2^-14.
constexpr float kUVRangeMargin = 0.00006103515625f;

/// The base of the two previews: the shader shown (a counted reference; null for none), a
/// preview renderer of its own and the id of its running preview thread (0 for none).
class TShadingPagePreview : public KView {
public:
    TShadingPagePreview();
    /// Stops the thread, then releases the shader and the renderer.
    ~TShadingPagePreview() override;

    /// Stops the thread; without a shader the text of 'STR#' 8503 item 1, with one a preview
    /// thread that waits for the program's preview slot and draws the shader into the extent.
    void Draw(KPort& port, const Rect32& area) override;
    /// With a shader: a double click opens the shader editor on a clone of it; then a drag of
    /// the shader ('shdr') starts: a copy hands over a clone whose reference the drop takes, a
    /// move the shader itself. Nothing without a shader.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// A drop target for 'shdr' (the dropped shader becomes this preview's and 1600 goes up; a
    /// copy's reference is taken over).
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;
    /// Hiding stops the thread.
    void SetShown(bool shown, bool redraw) override;
    /// Leaving the window stops the thread.
    void WindowChanged(KWindow* window) override;

    /// Keeps `shader` (null for none) and redraws.
    void SetShader(TShaderNode* shader);
    TShaderNode* GetShader() const { return fShader; }
    /// Stops the running preview thread, if any (the slot is freed when it was this view's).
    void StopThread();
    int32_t GetThreadId() const { return fThread; }
    /// Opens the shader editor on a clone of the shader, as the page's 'EDIT' does.
    void EditShader();
    /// Renders now, on the calling thread (the body of the preview thread).
    void RenderPreview(KPort* port);

    /// The preview that holds the program's preview slot; null while none renders.
    static TShadingPagePreview* GetRenderingPreview();

private:
    static void ThreadBody(int32_t threadId, void* data);

    TShaderNode* fShader = nullptr;
    std::unique_ptr<TShaderPreviewRenderer> fRenderer;
    int32_t fThread = 0;
    KPort* fPort = nullptr;
};

/// The primer's preview. Registered as "TShadingPagePrimerPreview".
class TShadingPagePrimerPreview : public TShadingPagePreview {};
/// A shape's preview. Registered as "TShadingPageElementPreview".
class TShadingPageElementPreview : public TShadingPagePreview {};

/// Opens the shader editor (`GetShaderEditorModule`; -5 without one, or when it lacks the face
/// of ShaderEditorAccess.h) and has it follow the window module of `view`'s window and preview
/// a clone of `shader`.
void EditShaderInEditor(KView& view, TShaderNode& shader);

/// The controls of one shape (template 8651). Registered as "TShadingElementView".
class TShadingElementView : public KView {
public:
    /// The view's step, then every control (-5 when one is missing).
    void DoPostCreate(KContentHandler* document) override;
    /// Fills the controls from `shape` (null: a rectangle at 0 with opacity 1) and the ranges
    /// from its UV space, asked from `node` or, without a node, from `master`.
    void Load(TSceneNode* node, TMaster* master, TPaintShapeBase* shape, TPaintShapeList* copy,
              TPaintShapeItems* ownShapes);
    /// Box, opacity, a copy of the preview's shader and the expanded flag of the own shape.
    void WriteInto(TPaintShapeBase& shape);
    /// 'SHAP' (11) changes the kind; 1500, 1501 and 1600 write into the own shape first.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    TPaintShapeBase* GetShape() const { return fShape; }
    TShadingPageElementPreview* GetPreview() const { return fPreview; }

private:
    void FixRegionItem();
    void ChangeKind();

    TPaintShapeBase* fShape = nullptr;
    TSceneNode* fNode = nullptr;
    TMaster* fMaster = nullptr;
    TPaintShapeList* fCopy = nullptr;
    TPaintShapeItems* fOwnShapes = nullptr;
    TShadingPageElementPreview* fPreview = nullptr;
    KPopupView* fKind = nullptr;
    TSlider* fOpacity = nullptr;
    TFixedNumberText* fFields[4] = {}; ///< 'H   ' 'V   ' 'WDTH' 'HGTH'
    KStaticText* fRanges[4] = {};      ///< 'LH  ' 'LV  ' 'LWD ' 'LHG '
};

/// The collapsible around one element: the shape's expanded flag follows its state, and
/// collapsing stops the element's preview.
class TShadingElementCollapsible : public KSelectableCollapsibleView {
public:
    using KSelectableCollapsibleView::KSelectableCollapsibleView;
    void SetState(int32_t state, bool relayout) override;
    TShadingElementView* GetElement() const;
};

/// The list of shape elements; it owns its working shapes, one per element in display order.
/// Registered as "TPaintShapeListView".
class TPaintShapeListView : public KSelectableCollapsibleListView {
public:
    TPaintShapeListView();
    ~TPaintShapeListView() override;

    /// Refills in place when it shows as many shapes as `copy` holds, else rebuilds.
    void LoadFromNode(TSceneNode* node, TPaintShapeList* copy);
    void LoadFromMaster(TMaster* master, TPaintShapeList* copy);
    /// Takes `shape`'s reference and shows it after element `after` (0: first); with
    /// `Notify::Yes` the list sends 1600.
    enum class Notify { No, Yes };
    void InsertShape(TPaintShapeBase* shape, int32_t after, Notify notify);
    /// Element `index` (1-based) shows `shape` (whose reference it takes); the old one is released.
    void ReplaceShape(int32_t index, TPaintShapeBase* shape);
    /// Removes element `index` and answers its shape, whose reference goes to the caller.
    TPaintShapeBase* RemoveShapeAt(int32_t index);
    /// Every element and every own shape goes.
    void Clear();
    /// A rectangle with a clone of the default paint shader on top; 1600.
    void AddNewShape();
    /// The selected elements and their shapes go; 1600.
    void DeleteSelected();
    /// Each element writes into its own shape; the copy's shapes become clones of them.
    void WriteForNode(TPaintShapeList& copy);
    /// Each element writes into its own shape; the copy takes those shapes (`SetShapes`), then
    /// each element writes into the copy's shape of its position.
    void WriteForMaster(TPaintShapeList& copy);
    /// A drag of the selected elements' shapes ('SHAP'); the caller owns it.
    KDragSource* GetDragSource() override;

    int32_t CountShapes() const;
    TPaintShapeBase* GetShapeAt(int32_t index) const;
    TShadingElementView* GetElementAt(int32_t index);
    /// The element index of `shape`; 0 when none shows it.
    int32_t IndexOfShape(TPaintShapeBase* shape) const;

private:
    void Load(TPaintShapeList* copy);
    /// Own shape `index` becomes `shape` (its reference taken); the old one is released.
    void PutOwnShape(int32_t index, TPaintShapeBase* shape);

    TSceneNode* fNode = nullptr;
    TMaster* fMaster = nullptr;
    TPaintShapeList* fCopy = nullptr;
    TPaintShapeItems* fOwnShapes = nullptr;
};

/// The drag of shapes out of the list: 'SHAP' with a `TPointerList` of shapes. A move hands the
/// list's own shapes over, a copy a list of clones (the drop takes their references). The drag
/// owns the lists it hands out.
class TPaintShapeDragSource : public KDragSource {
public:
    TPaintShapeDragSource(TPaintShapeListView* list, const TPointerList& shapes);
    ~TPaintShapeDragSource() override;
    void* GetData(OSType flavor, int32_t action) override;
    KView* GetSourceView() override;

private:
    TPaintShapeListView* fList;
    std::unique_ptr<TPointerList> fShapes;
    std::unique_ptr<TPointerList> fHandedOut;
};

/// Where dragged shapes go: after element `index` of the list.
class TPaintShapeDropTarget : public KCollapsibleListDropTarget {
public:
    using KCollapsibleListDropTarget::KCollapsibleListDropTarget;
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// A move first takes the carried shapes out (the index lowered for each one at or above
    /// it); then each, last first, goes in after the index with 1600. A copy only inserts.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;
};

/// The shading page ('SHAD'). Registered as "TShadingPage".
class TShadingPage : public TPropPalPage {
public:
    /// The page's step; finds 'LIST', 'PRVW', 'ADDP', 'REMP', 'EDIT' (-5 when one is missing).
    void DoPostCreate(KContentHandler* document) override;
    /// Makes the mapping page load, borrows its copy, shows the primer and fills the list.
    void LoadFromObject(TSceneNode* node) override;
    void LoadFromMaster(TMaster* master) override;
    /// The copy, with the list's shapes and the primer, becomes the element of the node or master.
    void ApplyToObject(TSceneNode* node) override;
    void ApplyToMaster(TMaster* master) override;
    /// The buttons; other events the page's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// 8502 new shape, 8503 delete the selected ones.
    bool DoMenuCommand(int32_t command) override;
    /// The primer's preview thread stops.
    void PageHidden() override;
    /// Over the list: a target for 'SHAP' at the insertion index under the point.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;

    TPaintShapeList* GetCopy() const { return fCopy; }
    TPaintShapeListView* GetList() const { return fList; }
    TShadingPagePrimerPreview* GetPrimerPreview() const { return fPrimer; }

private:
    TMappingModePage* MappingPage();
    void UpdateButtons();

    TPaintShapeList* fCopy = nullptr;
    bool fFromNode = false;
    TShadingPagePrimerPreview* fPrimer = nullptr;
    TPaintShapeListView* fList = nullptr;
    KControl* fAddPrimer = nullptr;
    KControl* fRemovePrimer = nullptr;
    KControl* fEditPrimer = nullptr;
};

/// Registers the page, its list, element and previews.
void RegisterShadingPage();

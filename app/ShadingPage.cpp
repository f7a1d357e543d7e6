// app/ShadingPage.cpp
#include "app/ShadingPage.h"

#include "app/MappingPage.h"
#include "app/ShaderEditorAccess.h"
#include "app/TDocumentManager.h"
#include "components/ModuleBase.h"
#include "controls/AlertWithSkip.h"
#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeItems.h"
#include "paint/shapes/TPaintShapeList.h"
#include "scene/TBoundedNode.h"
#include "scene/TMaster.h"
#include "scene/TPrimitive.h"
#include "shading/TShaderNode.h"

#include <algorithm>
#include <cmath>

namespace {

/// The preview that renders now: one at a time in the whole program.
TShadingPagePreview* gRenderingPreview = nullptr;

// Answers 0 for a null source or one that is not a view, so comparing the result with a button's
// id simply fails.
OSType ShadingSourceId(KObject* source) {
    OSType id = 0;
    if (auto* view = dynamic_cast<KView*>(source)) view->GetId(id);
    return id;
}

/// The 'SHAP' items of the shape kinds.
constexpr OSType kKindOfItem[5] = {0, 'srct', 'sovl', 'sply', 'srgn'};

// Popup items count from 1, which is why entry 0 of the table is a filler. 'sply' gives 3, for
// example, and a kind the table does not hold falls back to item 1, the rectangle.
int32_t ShapeItemOfKind(OSType kind) {
    for (int32_t item = 1; item <= 4; ++item)
        if (kKindOfItem[item] == kind) return item;
    return 1;
}

// No shape counts as a rectangle, so the popup has a valid item to show even when an element view
// is loaded with null.
OSType ShapeKindOf(TPaintShapeBase* shape) {
    return shape ? shape->GetTokenKey() : OSType('srct');
}

/// 16.16 of `value`, as the number fields take their bounds.
int32_t ShadingFixed16(float value) {
    // Rounds to the nearest step instead of cutting off: 1.5 becomes 98304, and 0.0001 (6.5536
    // steps) becomes 7, not 6. The value must stay below 32768 in size to fit the 32-bit result.
    return int32_t(std::lround(double(value) * 65536.0));
}

} // namespace

// TShadingPagePreview Definition ------------------------------------------------------------------

TShadingPagePreview::TShadingPagePreview()
    : fRenderer(std::make_unique<TShaderPreviewRenderer>(0, nullptr, nullptr)) {}

TShadingPagePreview::~TShadingPagePreview() {
    // The thread works on this view, its shader and its renderer, so it has to end before any of
    // them goes. The rendering slot is cleared next, because waiting previews compare against this
    // pointer and would otherwise wait for a view that no longer exists.
    StopThread();
    if (gRenderingPreview == this) gRenderingPreview = nullptr;
    if (fShader) fShader->Release();
}

TShadingPagePreview* TShadingPagePreview::GetRenderingPreview() {
    return gRenderingPreview;
}

void TShadingPagePreview::StopThread() {
    // The id is taken out of the field before the kill, so the view no longer names a thread that
    // is going away. The existence test is needed because an id can outlive its thread: when
    // rendering throws, ThreadBody leaves fThread set.
    const int32_t thread = fThread;
    fThread = 0;
    if (thread != 0 && CoThreadExists(thread)) KillCoThread(thread, 0);
}

void TShadingPagePreview::SetShader(TShaderNode* shader) {
    // The new reference is taken before the old one is dropped. Setting the shader that is already
    // shown would otherwise destroy it when this view holds the last reference.
    if (shader) shader->AddRef();
    if (fShader) fShader->Release();
    fShader = shader;
    InvalidateAll();
}

void TShadingPagePreview::Draw(KPort& port, const Rect32&) {
    // A rendering still running from an earlier draw is abandoned first, so a view has at most one
    // thread of its own. After that there are three ways on: a text when no shader is set, direct
    // rendering without a thread manager, or a new thread.
    StopThread();
    if (!fShader) {
        TString255 text;
        GetIndexedString(text, kNoShaderTexts, 1);
        port.DrawText(ViewToPortRect(GetExtent()), text, 1, 0);
        return;
    }
    // The thread receives just the view as its data, so the port travels to ThreadBody through
    // this field.
    fPort = &port;
    if (!GetCoThreadManager()) return RenderPreview(&port);
    TString255 name;
    GetIndexedString(name, kPreviewThreadNames, 1);
    char text[256] = {};
    name.CopyToText(text);
    fThread = StartCoThread(text, nullptr, kPreviewThreadStack, &TShadingPagePreview::ThreadBody, this, this);
}

// Takes the program-wide rendering slot, renders and gives the slot back. The wait lets a view
// through when the slot already names that view, so a preview restarted in the middle of its own
// rendering does not wait for itself.
void TShadingPagePreview::ThreadBody(int32_t threadId, void* data) {
    auto* view = static_cast<TShadingPagePreview*>(data);
    // Wait, yielding, while another preview renders.
    while (gRenderingPreview && gRenderingPreview != view)
        if (TWorkCoThread* thread = GetCoThreadManager()->CurrentWorkThread()) thread->Block();
    gRenderingPreview = view;
    try {
        view->InvalidateFocus();
        view->RenderPreview(view->fPort);
    } catch (...) {
        // A failed rendering has to free the slot too, or the other previews would wait on it. It
        // is freed just when it is still this view's, and the exception then travels on.
        if (gRenderingPreview == view) gRenderingPreview = nullptr;
        throw;
    }
    gRenderingPreview = nullptr;
    // The field may by now hold the id of a newer thread started by another Draw; clearing it
    // without the test would put that thread out of StopThread's reach.
    if (view->fThread == threadId) view->fThread = 0;
}

void TShadingPagePreview::RenderPreview(KPort* port) {
    // Draws nothing when the view has no shader or cannot be focused on the port. Both the direct
    // path from Draw and the thread come through here, so the test covers both.
    if (!fShader || !Focus(true, port)) return;
    fShader->DrawPreview(ViewToPortRect(GetExtent()), fRenderer.get(), port, true);
}

namespace {

/// The drag of a preview's shader ('shdr'): a copy hands over a clone whose reference the drop
/// takes, a move the shader itself. Holds a reference to the shader for as long as the drag runs.
class TPreviewShaderSource final : public KDragSource {
public:
    TPreviewShaderSource(KView* view, TShaderNode* shader) : fView(view), fShader(shader) {
        fShader->AddRef();
        AddFlavor(kShadingShaderFlavor);
    }
    ~TPreviewShaderSource() override { fShader->Release(); }
    void* GetData(OSType flavor, int32_t action) override {
        if (flavor != kShadingShaderFlavor) return nullptr;
        if (action == kDropCopy) return static_cast<TShaderNode*>(fShader->CloneWithMode(0));
        // No reference is added for a move: the source's own reference covers the drag, and the
        // receiving preview takes one of its own in SetShader.
        return fShader;
    }
    KView* GetSourceView() override { return fView; }

private:
    KView* fView;
    TShaderNode* fShader;
};

/// The drag of a preview: owns its source.
class TPreviewDragTracker final : public KDragTracker {
public:
    // The base class is constructed before fSource, so source.get() is read while the parameter
    // still owns the object. The later move changes the owner but not the address the base was
    // given.
    TPreviewDragTracker(std::unique_ptr<TPreviewShaderSource> source, KView& view, Point32 point)
        : KDragTracker(source.get(), &view, point, view.GetExtent(), view.ViewToPortRect(view.GetExtent()),
                       false, false, false),
          fSource(std::move(source)) {}

private:
    std::unique_ptr<TPreviewShaderSource> fSource;
};

} // namespace

bool TShadingPagePreview::DoMouseDown(Point32 point, KEvent& event, void*) {
    if (!fShader) return false;
    if (event.fClickCount == 2) EditShader();
    PostCommand(new TPreviewDragTracker(std::make_unique<TPreviewShaderSource>(this, fShader), *this, point));
    return true;
}

void TShadingPagePreview::EditShader() {
    if (fShader) EditShaderInEditor(*this, *fShader);
}

void TShadingPagePreview::SetShown(bool shown, bool redraw) {
    // Stopped before the view is hidden, so the thread does not go on drawing into a view that is
    // no longer shown.
    if (!shown) StopThread();
    KView::SetShown(shown, redraw);
}

void TShadingPagePreview::WindowChanged(KWindow* window) {
    // The thread draws through the port of an earlier Draw, which belongs to the old window's
    // state, so it must end before the view changes windows.
    StopThread();
    KView::WindowChanged(window);
}

namespace {

/// A shader dropped on a preview.
class TPreviewDropTarget final : public KDropTarget {
public:
    using KDropTarget::KDropTarget;
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override {
        if (!KDragSource::HasFlavor(offered, kShadingShaderFlavor)) return false;
        flavor = kShadingShaderFlavor;
        return true;
    }
    void Drop(KDragSource*, OSType&, void* data, int32_t action, Point32) override {
        auto* shader = static_cast<TShaderNode*>(data);
        // A copy's reference is the drop's, as every 'shdr' source hands it over.
        struct TCopyRelease {
            // The guard runs on each way out of Drop, also when the view turns out not to be a
            // preview. After a successful drop the shader stays alive through the reference
            // SetShader took. For a move the pointer is null and nothing is released.
            TShaderNode* copy;
            ~TCopyRelease() {
                if (copy) copy->Release();
            }
        } release{action == kDropCopy ? shader : nullptr};
        auto* preview = dynamic_cast<TShadingPagePreview*>(GetView());
        if (!preview || !shader) return;
        preview->SetShader(shader);
        // Sent after the shader is in place, because TShadingElementView answers this event by
        // reading the preview's shader back into its shape.
        preview->DoEvent(kShadingChangedEvent, preview, nullptr);
    }
};

} // namespace

KObject* TShadingPagePreview::MakeDropTarget(Point32, const TPointerList& flavors, OSType& out) {
    if (!KDragSource::HasFlavor(flavors, kShadingShaderFlavor)) return nullptr;
    out = kShadingShaderFlavor;
    return new TPreviewDropTarget(this);
}

void EditShaderInEditor(KView& view, TShaderNode& shader) {
    auto* editor = dynamic_cast<ShaderEditorFace*>(GetShaderEditorModule());
    // The calls below use the editor without another test, so they rely on Failure not returning.
    if (!editor) Failure(-5, 0);
    TDocumentManager* manager = GetDocumentManager();
    ModuleBase* module = manager ? manager->FindModuleOfWindow(view.GetWindow()) : nullptr;
    // The editor gets a clone, so changes made there do not reach the shown shader directly. The
    // editor keeps a copy of its own, which is why the clone's reference is dropped at the end.
    auto* clone = static_cast<TShaderNode*>(shader.CloneWithMode(0));
    editor->FollowShader(module);
    editor->SetPreviewObject(module, clone, nullptr);
    clone->Release();
}

// TShadingElementView Definition ------------------------------------------------------------------

void TShadingElementView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fPreview = FindRequiredSubView<TShadingPageElementPreview>(*this, 'PRVW');
    fKind = FindRequiredSubView<KPopupView>(*this, 'SHAP');
    fOpacity = FindRequiredSubView<TSlider>(*this, 'OPAC');
    // The two tables run in parallel, and their order is used throughout the class: index 0 is
    // left, 1 top, 2 width and 3 height, with fRanges[i] showing the limits of fFields[i]. Load
    // and WriteInto depend on it.
    const OSType fields[4] = {'H   ', 'V   ', 'WDTH', 'HGTH'};
    const OSType ranges[4] = {'LH  ', 'LV  ', 'LWD ', 'LHG '};
    for (int i = 0; i < 4; ++i) {
        fFields[i] = FindRequiredSubView<TFixedNumberText>(*this, fields[i]);
        fRanges[i] = FindRequiredSubView<KStaticText>(*this, ranges[i]);
    }
}

// Cuts the popup back to its three fixed items and adds a fourth just while the shape is a region,
// so a region is not offered for other kinds. The added item lands at position 4, where
// kKindOfItem has 'srgn'. The selection is set last, when the item it may need exists.
void TShadingElementView::FixRegionItem() {
    while (fKind->CountItems() > 3) fKind->DeleteItem(fKind->CountItems(), false);
    if (ShapeKindOf(fShape) == 'srgn') {
        TString255 text;
        GetIndexedString(text, kShadingPageTexts, 1);
        fKind->AppendItem(text, false);
        fKind->SetItemValue(4, kRegionItemValue, false);
    }
    fKind->SetCurrentItem(ShapeItemOfKind(ShapeKindOf(fShape)), true);
}

// Fills the controls from the shape without writing to it. A null shape gives full opacity, no
// shader, an empty box and the ranges of the unit square. The fields are stored first because
// FixRegionItem reads fShape.
void TShadingElementView::Load(TSceneNode* node, TMaster* master, TPaintShapeBase* shape,
                               TPaintShapeList* copy, TPaintShapeItems* ownShapes) {
    fNode = node;
    fMaster = master;
    fShape = shape;
    fCopy = copy;
    fOwnShapes = ownShapes;
    FixRegionItem();
    fOpacity->SetFloatValue(shape ? shape->GetOpacity() : 1.0, true);
    fPreview->SetShader(shape ? shape->GetShader() : nullptr);
    const UVRect box = shape ? shape->GetBounds() : UVRect{};
    fFields[0]->SetValue(box.left, true);
    fFields[1]->SetValue(box.top, true);
    fFields[2]->SetValue(box.right - box.left, true);
    fFields[3]->SetValue(box.bottom - box.top, true);

    // The ranges come from the shape's UV space; none is the unit square.
    const int32_t index = shape ? shape->GetUVSpace() : -1;
    Vector2 origin{0, 0}, size{1, 1};
    // Index -1 keeps the unit square set above. Otherwise a bounded object answers for its own UV
    // space, and a primitive master is asked when the node is not bounded, as after
    // LoadFromMaster, which passes a null node.
    if (index != -1) {
        UVSpaceRecord record;
        auto* bounded = dynamic_cast<TBoundedNode*>(node);
        if (bounded)
            bounded->GetUVSpace(index, &record);
        else if (auto* primitive = dynamic_cast<TPrimitive*>(master))
            primitive->GetUVSpace(index, record);
        origin = record.minimum;
        size = {record.maximum.x - record.minimum.x, record.maximum.y - record.minimum.y};
    }
    // The margin widens what the fields accept but not what the labels show. For the unit square,
    // left and top take -(1 + e) to 1 + e and are labelled -1 to 1; width and height take 0 to 1 +
    // e and are labelled 0 to 1.
    const float e = kUVRangeMargin;
    const float minimum[4] = {origin.x - (size.x + e), origin.y - (size.y + e), 0, 0};
    const float maximum[4] = {size.x + e, size.y + e, size.x + e, size.y + e};
    const float shownLow[4] = {origin.x - size.x, origin.y - size.y, 0, 0};
    const float shownHigh[4] = {size.x, size.y, size.x, size.y};
    TString255 separator;
    GetIndexedString(separator, kPaintRangeTexts, 1);
    for (int i = 0; i < 4; ++i) {
        fFields[i]->SetMinimum(ShadingFixed16(minimum[i]));
        fFields[i]->SetMaximum(ShadingFixed16(maximum[i]));
        TString255 text, high;
        text.SetFloat(shownLow[i]);
        high.SetFloat(shownHigh[i]);
        text.Append(separator);
        text.Append(high);
        fRanges[i]->SetText(text, true);
    }
}

void TShadingElementView::WriteInto(TPaintShapeBase& shape) {
    const float left = fFields[0]->GetValue(), top = fFields[1]->GetValue();
    // The rectangle is ordered top, left, bottom, right, while the fields hold a corner and a
    // size. Left 0.25, top 0.5, width 0.5 and height 0.25 therefore give {0.5, 0.25, 0.75, 0.75}.
    shape.SetBoundsRect({top, left, top + fFields[3]->GetValue(), left + fFields[2]->GetValue()});
    shape.SetOpacity(float(fOpacity->GetFloatValue()));
    shape.SetShader(fPreview->GetShader());
    // The expanded flag has no control in this view, so it is carried over from the loaded shape.
    // This matters when WriteForMaster passes a different shape; for the loaded shape itself it
    // changes nothing.
    if (fShape) shape.SetIsEx(fShape->IsEx());
}

// A shape's kind is its class, so a change means building a new object, handing it over and
// putting it in the old one's place in the list. Until ReplaceShape is reached the old shape stays
// where it is, and the ways out before it leave the list unchanged.
void TShadingElementView::ChangeKind() {
    const OSType from = ShapeKindOf(fShape);
    // An item outside 1 to 4, such as 0 for no selection, is pulled to the nearest valid one so
    // that the table is not read out of bounds.
    const OSType to = kKindOfItem[std::clamp<int32_t>(fKind->GetCurrentItem(), 1, 4)];
    if (to == from || !fShape) return;
    // Turning a shape into one that cannot keep its outline asks first.
    const bool losesOutline = ((from == 'sply' || from == 'srgn') && (to == 'srct' || to == 'sovl')) ||
                              (from == 'srgn' && to == 'sply');
    // Polygon to oval and region to polygon ask, for example, while rectangle to oval or oval to
    // polygon do not. When the user declines, the popup has already moved, so it is set back to
    // the shape's real kind.
    if (losesOutline && !AlertWithSkip(kShapeKindAlert, nullptr)) {
        fKind->SetCurrentItem(ShapeItemOfKind(from), true);
        return;
    }
    const UVRect box = fShape->GetBounds();
    TPaintShapeBase* made = nullptr;
    if (to == 'srct') {
        made = new TRectPaintShape;
    } else if (to == 'sovl') {
        made = new TOvalPaintShape;
    } else if (to == 'sply') {
        auto* polygon = new TPolygonPaintShape;
        // The old bounds become a closed outline: the first corner is repeated as the fifth point
        // to bring the polygon back to its start.
        const Vector2 corners[5] = {{box.left, box.top},
                                    {box.right, box.top},
                                    {box.right, box.bottom},
                                    {box.left, box.bottom},
                                    {box.left, box.top}};
        for (const Vector2& corner : corners) polygon->AddVertex(corner.x, corner.y);
        made = polygon;
    } else {
        auto* region = new TRegionPaintShape;
        region->CreateMask();
        // Nothing else holds the new region yet, so it is released here before the failure leaves
        // the method.
        if (!region->GetMask()) {
            region->Release();
            Failure(-5, 0);
        }
        made = region;
    }
    made->SetBoundsRect(box);
    made->SetMapBox(fShape->GetMapBox());
    made->SetUVSpace(fShape->GetUVSpace());
    made->SetIsEx(fShape->IsEx());
    made->SetShader(fShape->GetShader());
    fPreview->StopThread();
    fPreview->SetShader(made->GetShader());
    auto* list =
        dynamic_cast<TPaintShapeListView*>(GetSuperView() ? GetSuperView()->GetSuperView() : nullptr);
    // The grandparent is expected to be the list, with the collapsible item in between. Index 0
    // covers both a missing list and a shape the list does not hold.
    const int32_t index = list ? list->IndexOfShape(fShape) : 0;
    if (index == 0) {
        made->Release(); // shapes are kept by a list only
        fKind->SetCurrentItem(ShapeItemOfKind(from), true);
        return;
    }
    list->ReplaceShape(index, made); // releases the old shape, reloads this view
    FixRegionItem();
    // Goes straight to the base class. This class's own DoEvent would first write the controls,
    // just loaded from the new shape, back into it.
    KView::DoEvent(kShadingChangedEvent, this, nullptr);
}

void TShadingElementView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The popup's message ends here and is not passed on: ChangeKind sends a change event of its
    // own once the shape has really been replaced.
    if (eventNumber == kPopupMessage && source == fKind) return ChangeKind();
    // The shape is brought up to date before the event travels on, so a receiver further up that
    // reads the shape finds the new values. Without a shape the event is just passed along.
    if ((eventNumber == 1500 || eventNumber == 1501 || eventNumber == kShadingChangedEvent) && fShape)
        WriteInto(*fShape);
    KView::DoEvent(eventNumber, source, data);
}

// TShadingElementCollapsible Definition -----------------------------------------------------------

void TShadingElementCollapsible::SetState(int32_t state, bool relayout) {
    KSelectableCollapsibleView::SetState(state, relayout);
    if (TShadingElementView* element = GetElement()) {
        // The state is remembered in the shape, where InsertShape reads it to decide whether a new
        // row starts expanded. Collapsing also ends the preview's thread, since its result would
        // not be seen.
        if (TPaintShapeBase* shape = element->GetShape()) shape->SetIsEx(state == kCollapsibleExpanded);
        if (state != kCollapsibleExpanded) element->GetPreview()->StopThread();
    }
}

TShadingElementView* TShadingElementCollapsible::GetElement() const {
    return dynamic_cast<TShadingElementView*>(GetContents());
}

// TPaintShapeListView Definition ------------------------------------------------------------------

TPaintShapeListView::TPaintShapeListView() : fOwnShapes(new TPaintShapeItems) {}

TPaintShapeListView::~TPaintShapeListView() {
    fOwnShapes->Release();
}

int32_t TPaintShapeListView::CountShapes() const {
    return fOwnShapes->Count();
}

TPaintShapeBase* TPaintShapeListView::GetShapeAt(int32_t index) const {
    return static_cast<TPaintShapeBase*>(fOwnShapes->At(index));
}

// Compares addresses, not contents, so a clone is not found. Positions count from 1, which leaves
// 0 free to mean absent.
int32_t TPaintShapeListView::IndexOfShape(TPaintShapeBase* shape) const {
    for (int32_t i = 1; i <= CountShapes(); ++i)
        if (GetShapeAt(i) == shape) return i;
    return 0;
}

// Row i shows shape i. Much of this class uses one index for both lists, so code that adds or
// removes a shape must change the rows in the same step.
TShadingElementView* TPaintShapeListView::GetElementAt(int32_t index) {
    auto* item = dynamic_cast<TShadingElementCollapsible*>(GetViewAt(index));
    return item ? item->GetElement() : nullptr;
}

// Takes over the caller's reference and releases the old shape. The index must hold a shape, as
// the old one is used untested. The row still points at the released shape afterwards, so callers
// load the row again at once.
void TPaintShapeListView::PutOwnShape(int32_t index, TPaintShapeBase* shape) {
    auto* old = static_cast<TPaintShapeBase*>(fOwnShapes->At(index));
    fOwnShapes->Remove(old);
    fOwnShapes->InsertAt(index, shape);
    old->Release();
}

void TPaintShapeListView::LoadFromNode(TSceneNode* node, TPaintShapeList* copy) {
    // One of node and master is always cleared, so that the element views take their UV space from
    // the current source and not from one loaded earlier.
    fNode = node;
    fMaster = nullptr;
    Load(copy);
}

void TPaintShapeListView::LoadFromMaster(TMaster* master, TPaintShapeList* copy) {
    fNode = nullptr;
    fMaster = master;
    Load(copy);
}

void TPaintShapeListView::Load(TPaintShapeList* copy) {
    fCopy = copy;
    const int32_t count = copy ? copy->CountShapes() : 0;
    if (CountShapes() == count) {
        // Refill in place: the element views, their states and the scroll position stay.
        for (int32_t i = 1; i <= count; ++i) {
            // The list works on clones, so editing leaves the handed-in copy alone until one of
            // the Write methods is called.
            TPaintShapeBase* clone = copy->GetShape(i)->Clone(0);
            PutOwnShape(i, clone);
            GetElementAt(i)->Load(fNode, fMaster, clone, fCopy, fOwnShapes);
        }
        return;
    }
    // With a different number of shapes the rows cannot be reused and are built anew. Each goes in
    // after position i - 1, so the first lands at the front and the order is kept. No change is
    // announced, since loading is not an edit.
    Clear();
    for (int32_t i = 1; i <= count; ++i) InsertShape(copy->GetShape(i)->Clone(0), i - 1, Notify::No);
}

// The list takes over the caller's reference. `after` counts from 1, with 0 meaning the front, and
// the same value places both the shape and its row, which keeps the two lists in step.
void TPaintShapeListView::InsertShape(TPaintShapeBase* shape, int32_t after, Notify notify) {
    fOwnShapes->InsertAfter(after, shape);
    KView* made = GetViewServer().MakeViewTree(nullptr, nullptr, kShadingElementView, {0, 0}, true);
    auto* element = dynamic_cast<TShadingElementView*>(made);
    if (!element) {
        delete made;
        Failure(-5, 0);
    }
    // Load uses the controls that DoPostCreate looks up, so it has to follow the making of the
    // view tree.
    element->Load(fNode, fMaster, shape, fCopy, fOwnShapes);
    TString255 title;
    GetIndexedString(title, kShadingPageTexts, 3);
    auto* item = new TShadingElementCollapsible(
        this, element, title, shape->IsEx() ? kCollapsibleExpanded : kCollapsibleCollapsed, this, false);
    InsertView(item, after, true);
    if (notify == Notify::Yes) DoEvent(kShadingChangedEvent, this, nullptr);
}

void TPaintShapeListView::ReplaceShape(int32_t index, TPaintShapeBase* shape) {
    TShadingElementView* element = GetElementAt(index);
    if (!element) {
        // The caller gives its reference away in either case: it is dropped here when there is no
        // row, or kept by the list below.
        shape->Release();
        return;
    }
    element->GetPreview()->StopThread();
    PutOwnShape(index, shape);
    element->Load(fNode, fMaster, shape, fCopy, fOwnShapes);
}

// Hands the list's reference to the caller, who must release the shape or insert it again; null
// when the index holds none. The row goes before the shape leaves the list, because the row's
// element view still points at it.
TPaintShapeBase* TPaintShapeListView::RemoveShapeAt(int32_t index) {
    auto* shape = static_cast<TPaintShapeBase*>(fOwnShapes->At(index));
    if (!shape) return nullptr;
    if (TShadingElementView* element = GetElementAt(index)) element->GetPreview()->StopThread();
    RemoveViewAt(index);
    fOwnShapes->Remove(shape);
    return shape;
}

// Removes from the end, so no remaining row has to change its position.
void TPaintShapeListView::Clear() {
    while (CountShapes() > 0) RemoveShapeAt(CountShapes())->Release();
}

void TPaintShapeListView::AddNewShape() {
    auto* shape = new TRectPaintShape;
    shape->SetIsEx(true);
    if (TShaderNode* standard = GetDefaultPaintShader()) {
        // The standard shader is shared, so the shape gets a clone that can be edited alone. The
        // shape keeps its own reference, which makes the local one superfluous. Without a standard
        // shader the new shape simply has none.
        auto* clone = static_cast<TShaderNode*>(standard->CloneWithMode(0));
        shape->SetShader(clone);
        clone->Release();
    }
    InsertShape(shape, 0, Notify::Yes);
}

void TPaintShapeListView::DeleteSelected() {
    // Runs backwards because a removal moves the later rows up: after deleting row 2, the old row
    // 3 is row 2 and a forward loop would skip it. A single change event follows for the whole
    // deletion.
    for (int32_t i = CountItems(); i >= 1; --i) {
        auto* item = dynamic_cast<KSelectableCollapsibleView*>(GetViewAt(i));
        if (item && item->IsSelected()) RemoveShapeAt(i)->Release();
    }
    DoEvent(kShadingChangedEvent, this, nullptr);
}

void TPaintShapeListView::WriteForNode(TPaintShapeList& copy) {
    TPointerList clones;
    for (int32_t i = 1; i <= CountShapes(); ++i) {
        // The controls are written into the own shape first, so the clone made next carries the
        // values now on screen. The target receives clones, which leaves the list's shapes
        // independent of it.
        GetElementAt(i)->WriteInto(*GetShapeAt(i));
        clones.Append(GetShapeAt(i)->Clone(0));
    }
    copy.SetItems(clones); // the copy takes references of its own
    for (int32_t i = 1; i <= clones.Count(); ++i) static_cast<TPaintShapeBase*>(clones.At(i))->Release();
}

void TPaintShapeListView::WriteForMaster(TPaintShapeList& copy) {
    for (int32_t i = 1; i <= CountShapes(); ++i) GetElementAt(i)->WriteInto(*GetShapeAt(i));
    // After the shapes are set, the same controls are written once more into what the target holds
    // at each position. A position without a shape is passed over.
    copy.SetShapes(*fOwnShapes);
    for (int32_t i = 1; i <= CountShapes(); ++i)
        if (TPaintShapeBase* shape = copy.GetShape(i)) GetElementAt(i)->WriteInto(*shape);
}

KDragSource* TPaintShapeListView::GetDragSource() {
    TPointerList shapes;
    for (int32_t i = 1; i <= CountItems(); ++i) {
        auto* item = dynamic_cast<KSelectableCollapsibleView*>(GetViewAt(i));
        if (item && item->IsSelected()) shapes.Append(GetShapeAt(i));
    }
    return new TPaintShapeDragSource(this, shapes);
}

// Drag and drop of shapes -------------------------------------------------------------------------

TPaintShapeDragSource::TPaintShapeDragSource(TPaintShapeListView* list, const TPointerList& shapes)
    : fList(list), fShapes(shapes.Clone()) {
    AddFlavor(kShapeFlavor);
}

TPaintShapeDragSource::~TPaintShapeDragSource() = default;

void* TPaintShapeDragSource::GetData(OSType flavor, int32_t action) {
    if (flavor != kShapeFlavor) return nullptr;
    if (action == kDropMove) {
        // The receiver empties the list it is given, so it gets a fresh one and fShapes stays
        // intact. This source owns the handed-out list: the pointer is good until the next GetData
        // call or the end of the source.
        fHandedOut = fShapes->Clone();
    } else {
        fHandedOut = std::make_unique<TPointerList>();
        for (int32_t i = 1; i <= fShapes->Count(); ++i)
            fHandedOut->Append(static_cast<TPaintShapeBase*>(fShapes->At(i))->Clone(0));
    }
    return fHandedOut.get();
}

KView* TPaintShapeDragSource::GetSourceView() {
    return fList;
}

bool TPaintShapeDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    if (!KDragSource::HasFlavor(offered, kShapeFlavor)) return false;
    flavor = kShapeFlavor;
    return true;
}

void TPaintShapeDropTarget::Drop(KDragSource*, OSType&, void* data, int32_t action, Point32) {
    auto* list = dynamic_cast<TPaintShapeListView*>(GetList());
    auto* shapes = static_cast<TPointerList*>(data);
    if (!list || !shapes) return;
    // Example: in A B C D E, B and D are moved to behind position 4. Removing D makes the index 3,
    // removing B makes it 2, and A C E remains. Inserting D and then B behind position 2 gives A C
    // B D E; going last to first at a fixed index keeps the carried order.
    int32_t index = GetIndex();
    if (action == kDropMove) {
        // Out of the list first, last to first; the drop place moves up with each one above it.
        for (int32_t i = shapes->Count(); i >= 1; --i) {
            const int32_t at = list->IndexOfShape(static_cast<TPaintShapeBase*>(shapes->At(i)));
            if (at == 0) continue;
            if (at <= index) --index;
            list->RemoveShapeAt(at); // the reference goes back in below
        }
    }
    // The carried shapes' references go to the list: a move's own, a copy's clones.
    for (int32_t i = shapes->Count(); i >= 1; --i)
        list->InsertShape(static_cast<TPaintShapeBase*>(shapes->At(i)), index,
                          TPaintShapeListView::Notify::Yes);
    // The references belong to the list view now, so the carried list must not keep pointers to
    // them.
    shapes->RemoveAll();
}

// TShadingPage Definition -------------------------------------------------------------------------

void TShadingPage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    fList = FindRequiredSubView<TPaintShapeListView>(*this, 'LIST');
    fPrimer = FindRequiredSubView<TShadingPagePrimerPreview>(*this, 'PRVW');
    fAddPrimer = FindRequiredSubView<KControl>(*this, 'ADDP');
    fRemovePrimer = FindRequiredSubView<KControl>(*this, 'REMP');
    fEditPrimer = FindRequiredSubView<KControl>(*this, 'EDIT');
}

TMappingModePage* TShadingPage::MappingPage() {
    // The mapping page of this palette; loaded only through this page when its tab set has none.
    KWindow* window = GetWindow();
    auto* page = dynamic_cast<TMappingModePage*>(window ? window->FindSubView(kMappingPageId) : nullptr);
    if (!page) page = dynamic_cast<TMappingModePage*>(GetPropertyPage(8620));
    // The callers use the page without a test, so not finding one has to be a failure and not a
    // null result.
    if (!page) Failure(-5, 0);
    return page;
}

void TShadingPage::UpdateButtons() {
    const bool primer = fCopy && fCopy->GetBaseShader();
    fAddPrimer->SetDimmed(primer, true, false);
    fEditPrimer->SetDimmed(!primer, true, false);
    // Adding is open while there is no base shader, editing while there is one. Removing also
    // needs the shading to come from an object; for a master it stays dimmed.
    fRemovePrimer->SetDimmed(!primer || !fFromNode, true, false);
}

void TShadingPage::LoadFromObject(TSceneNode* node) {
    fFromNode = true;
    // The mapping page loads first because the working copy of the shading comes from it; this
    // page edits that same copy. Without one the primer is emptied and the list is loaded with no
    // shapes.
    TMappingModePage* mapping = MappingPage();
    mapping->LoadFromObject(node);
    fCopy = mapping->GetShading();
    fPrimer->SetShader(fCopy ? fCopy->GetBaseShader() : nullptr);
    UpdateButtons();
    fList->LoadFromNode(node, fCopy);
}

void TShadingPage::LoadFromMaster(TMaster* master) {
    fFromNode = false;
    TMappingModePage* mapping = MappingPage();
    mapping->LoadFromMaster(master);
    fCopy = mapping->GetShading();
    fPrimer->SetShader(fCopy ? fCopy->GetBaseShader() : nullptr);
    UpdateButtons();
    fList->LoadFromMaster(master, fCopy);
}

void TShadingPage::ApplyToObject(TSceneNode* node) {
    auto* bounded = dynamic_cast<TBoundedNode*>(node);
    if (!fCopy || !bounded) return;
    // The working copy is completed first, shapes and then base shader, and handed to the object
    // last, so the object does not receive a half-written shading.
    fList->WriteForNode(*fCopy);
    fCopy->SetBaseShader(fPrimer->GetShader());
    bounded->SetShading(fCopy);
}

void TShadingPage::ApplyToMaster(TMaster* master) {
    if (!fCopy) return;
    fList->WriteForMaster(*fCopy);
    fCopy->SetBaseShader(fPrimer->GetShader());
    master->SetShading(fCopy);
}

void TShadingPage::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kShadingButtonEvent && fCopy) {
        const OSType id = ShadingSourceId(source);
        if (id == 'ADDP') {
            if (TShaderNode* standard = GetDefaultPaintShader()) {
                auto* clone = static_cast<TShaderNode*>(standard->CloneWithMode(0));
                fCopy->SetBaseShader(clone);
                clone->Release();
            }
        } else if (id == 'REMP') {
            fCopy->RemoveBaseShader();
        } else if (id == 'EDIT') {
            fPrimer->EditShader();
            // Opening the editor changes nothing in the shading yet, so no change event is sent.
            return;
        }
        if (id == 'ADDP' || id == 'REMP') {
            fPrimer->SetShader(fCopy->GetBaseShader());
            UpdateButtons();
            // Calls this method again with a different event number, which skips the button branch
            // and reaches the base class as a change of the page.
            return DoEvent(kShadingChangedEvent, this, nullptr);
        }
    }
    TPropPalPage::DoEvent(eventNumber, source, data);
}

bool TShadingPage::DoMenuCommand(int32_t command) {
    if (command == kNewShapeCommand) {
        fList->AddNewShape();
        return true;
    }
    if (command == kDeleteShapesCommand) {
        fList->DeleteSelected();
        return true;
    }
    return TPropPalPage::DoMenuCommand(command);
}

void TShadingPage::PageHidden() {
    if (KView* primer = FindSubView('PRIM'))
        if (auto* preview = dynamic_cast<TShadingPagePreview*>(primer->FindSubView('PRVW')))
            preview->StopThread();
    // Should this be the same view as the one found above, the second stop finds the thread id
    // already 0 and does nothing.
    fPrimer->StopThread();
}

KObject* TShadingPage::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    if (!KDragSource::HasFlavor(flavors, kShapeFlavor)) return nullptr;
    // The point arrives in this page's coordinates, while the list tests and searches in its own,
    // so it is converted by way of the window.
    const Point32 inList = fList->WindowToViewPoint(ViewToWindowPoint(point));
    if (!fList->ContainsPoint(inList)) return nullptr;
    const int32_t index = fList->FindInsertIndex(inList.v);
    out = kShapeFlavor;
    // The marker belongs at the top of the row behind the insertion place, hence index + 1. A
    // negative position is replaced by 0.
    const int32_t position = fList->GetItemPosition(index + 1);
    return new TPaintShapeDropTarget(fList, index, position < 0 ? 0 : position);
}

void RegisterShadingPage() {
    // The registrations are function statics: they are made on the first call, last until the
    // program ends, and further calls add nothing.
    static TRegisteredClass<TShadingPage> pageClass("TShadingPage");
    static TRegisteredClass<TPaintShapeListView> listClass("TPaintShapeListView");
    static TRegisteredClass<TShadingElementView> elementClass("TShadingElementView");
    static TRegisteredClass<TShadingPagePrimerPreview> primerClass("TShadingPagePrimerPreview");
    static TRegisteredClass<TShadingPageElementPreview> elementPreviewClass("TShadingPageElementPreview");
}

// shader_editor/THostContainer.cpp
#include "shader_editor/THostContainer.h"

#include "app/ShaderEditorAccess.h"
#include "app/TShellWindow.h"
#include "foundation/KObject.h"
#include "shader_editor/ShaderEditorModule.h"

#include <algorithm>

namespace {

// Lays out the nested views of the shader editor with three containers: one that sizes itself
// around its subviews, one that sets them in a row of equal cells, and one that stacks them.
// GetCurrentFrame reports the size a container wants by asking its subviews, and so works upward
// through nested containers. SetFrame goes the other way, and the row and the stack place their
// subviews only while the editor module says it is laying out again.
TRegisteredClass<THostContainer> gHostContainerClass("THostContainer");
TRegisteredClass<THostRowView> gHostRowViewClass("THostRowView");
TRegisteredClass<TNoOverlapView> gNoOverlapViewClass("TNoOverlapView");

/// The frame of `size` at the view's location.
Rect32 FrameAt(KView& view, int32_t height, int32_t width) {
    const Point32 location = view.GetLocation();
    return {location.v, location.h, location.v + height, location.h + width};
}

} // namespace

OSType ViewIdOf(KView& view) {
    OSType id = kBlankId;
    view.GetId(id);
    return id;
}

// The module owning the view's window comes first; the search for an editor is used only when the
// window or its owner is of another kind. The result can be null.
ShaderEditorModule* GetEditorModuleOf(KView& view) {
    if (auto* window = dynamic_cast<TShellWindow*>(view.GetWindow()))
        if (auto* module = dynamic_cast<ShaderEditorModule*>(window->GetOwner())) return module;
    // Never opens an editor: views ask while they draw, lay out and go.
    return dynamic_cast<ShaderEditorModule*>(FindShaderEditorModule());
}

bool IsEditorRelayingOut(KView& view) {
    ShaderEditorModule* module = GetEditorModuleOf(view);
    return module && module->IsRelayingOut();
}

void RegisterHostContainerClasses() {
    (void)gHostContainerClass.GetPosition();
    (void)gHostRowViewClass.GetPosition();
    (void)gNoOverlapViewClass.GetPosition();
}

// THostContainer ---------------------------------------------------------------------------------

KView* THostContainer::FindSubView(OSType id) {
    if (fId == id) return this;
    // Direct subviews are all checked before any is searched in depth, so a nearer view wins over
    // one with the same id nested inside an earlier sibling.
    for (int32_t i = 1; i <= CountSubViews(); ++i)
        if (ViewIdOf(*GetSubView(i)) == id) return GetSubView(i);
    for (int32_t i = 1; i <= CountSubViews(); ++i)
        if (KView* found = GetSubView(i)->FindSubView(id)) return found;
    return nullptr;
}

Rect32 THostContainer::GetCurrentFrame() {
    if (GetHorizontalDeterminer() != kSizeKeepCurrent || CountSubViews() == 0)
        return KView::GetCurrentFrame();
    Rect32 enclosing;
    for (int32_t i = 1; i <= CountSubViews(); ++i)
        enclosing = enclosing.Enclosing(GetSubView(i)->GetCurrentFrame());
    const Point32 size = GetSize();
    // The right edge, not the width of the enclosing area, so the space left of the subviews is
    // counted: subviews spanning 10 to 210 give 210.
    const int32_t width = enclosing.right;
    const int32_t height = GetVerticalDeterminer() == kSizeKeepCurrent ? enclosing.bottom : size.v;
    return FrameAt(*this, height, width);
}

// THostRowView -----------------------------------------------------------------------------------

void THostRowView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    KView::SetFrame(frame, invalidate, propagate);
    const int32_t count = CountSubViews();
    // The test for zero also guards the division below. Outside a new layout the subviews aren't
    // rearranged here.
    if (count == 0 || !IsEditorRelayingOut(*this)) return;
    const Point32 size = GetSize();
    // Each cell gives up 8 for its margins. A width of 308 with 3 subviews gives cells of 94,
    // starting at 4, 106 and 208.
    const int32_t cell = size.h / count - 8;
    int32_t x = 4;
    for (int32_t i = 1; i <= count; ++i) {
        KView* subview = GetSubView(i);
        subview->SetFrame({4, x, size.v, x + cell}, invalidate, propagate);
        subview->InvalidateAll();
        x += cell + 8;
    }
}

Rect32 THostRowView::GetCurrentFrame() {
    int32_t height = 0, width = 0;
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        const Point32 size = GetSubView(i)->GetCurrentFrame().Size();
        height = std::max(height, size.v);
        width = std::max(width, size.h);
    }
    // The reverse of SetFrame's division: three subviews, the widest 94, ask for 306, which
    // divides back into cells of 94.
    return FrameAt(*this, height + 8, CountSubViews() * (width + 8));
}

// TNoOverlapView ---------------------------------------------------------------------------------

void TNoOverlapView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    KView::SetFrame(frame, invalidate, propagate);
    if (!IsEditorRelayingOut(*this)) return;
    int32_t top = 0;
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        KView* subview = GetSubView(i);
        // Only the height and the horizontal edges are used; the old top is dropped. Heights of 50
        // and 30 put the subviews at 0 and 50.
        const Rect32 current = subview->GetCurrentFrame();
        const int32_t height = current.bottom - current.top;
        subview->SetFrame({top, current.left, top + height, current.right}, invalidate, propagate);
        top += height;
    }
}

Rect32 TNoOverlapView::GetCurrentFrame() {
    int32_t height = 0, width = 0;
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        const Point32 size = GetSubView(i)->GetCurrentFrame().Size();
        // Heights add up as in SetFrame, while the widest subview sets the width.
        height += size.v;
        width = std::max(width, size.h);
    }
    return FrameAt(*this, height, width);
}

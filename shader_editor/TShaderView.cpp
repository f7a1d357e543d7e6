// shader_editor/TShaderView.cpp
#include "shader_editor/TShaderView.h"

#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "shader_editor/TShaderDragSource.h"

namespace {

// Supplies the base behaviour of views that edit one shader node: dragging it, accepting nodes
// into sockets and measuring nesting depth. Default operations do little, so derived views
// override what they need. An accepted node travels as an event the view sends itself, and the
// depth is a side effect of climbing to the root.
TRegisteredClass<TShaderView> gShaderViewClass("TShaderView");

/// The nesting counter of `CountNodeViews` (main thread only).
int32_t gNodeViewCount = 0;

} // namespace

TShaderView::TShaderView() = default;

TShaderView::~TShaderView() {
    fNode = nullptr;
}

void TShaderView::DoPostCreate(KContentHandler* document) {
    THostContainer::DoPostCreate(document);
    fCreatedSize = GetSize();
}

KView* TShaderView::GetRootView() {
    // Each node view on the way up adds one here, because the climb below hands over to the next
    // node view's own `GetRootView`.
    ++gNodeViewCount;
    // The framework's climb does not ask the superviews: the next node view above counts itself
    // and climbs on.
    KView* root = this;
    for (KView* view = GetSuperView(); view; view = view->GetSuperView()) {
        if (auto* nodeView = dynamic_cast<TShaderView*>(view)) return nodeView->GetRootView();
        root = view;
    }
    return root;
}

bool TShaderView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    // The base is called first in any case, so subviews see the click even when this view has no
    // node.
    if (!THostContainer::HandleMouseDown(point, event, data) && fNode && !event.fRightButton)
        StartShaderDrag(*this, fNode, point);
    return true;
}

bool TShaderView::DoMouseDown(Point32 point, KEvent&, void*) {
    if (fNode) StartShaderDrag(*this, fNode, point);
    return true;
}

int32_t TShaderView::CountNodeViews() {
    // Any `GetRootView` call raises the counter, so it means something only between this reset and
    // the return. Two nested node views give 1 + 2 = 3.
    gNodeViewCount = 1;
    (void)GetRootView();
    return gNodeViewCount;
}

void TShaderView::SetNode(TShaderNode* node) {
    fNode = node;
}

void TShaderView::CommitNode() {}

void TShaderView::NodeInserted() {}

bool TShaderView::IsFullView() {
    return fFullView;
}

bool TShaderView::HasSockets() {
    return fHasSockets;
}

void TShaderView::GetConnectorPoint(Point32& point) {
    point = {-1, -1};
}

bool TShaderView::DoShaderCommand(int32_t) {
    return false;
}

void TShaderView::SetupShaderMenus() {}

KView* TShaderView::FindEditView() {
    for (KView* view = GetSuperView(); view; view = view->GetSuperView())
        if (ViewIdOf(*view) == kEditViewId) return view;
    return nullptr;
}

bool TShaderView::CanAcceptNode(OSType, TShaderNode*&) {
    return true;
}

bool TShaderView::AcceptNode(KView* socket, TShaderNode* node) {
    // `CanAcceptNode` may exchange `node`, and the event then carries the exchanged one. Without a
    // socket the blank id is asked about.
    if (!CanAcceptNode(socket ? ViewIdOf(*socket) : kBlankId, node)) return false;
    DoEvent(kNodeInSocketEvent, socket, node);
    return true;
}

void TShaderView::GetSizeLimits(ShaderViewSizeLimits& limits) {
    const Point32 size = GetSize();
    // Heights come before widths: a view 80 high and 120 wide gives {50, 50, 80, 120}.
    limits = {50, 50, size.v, size.h};
}

void RegisterNodeViewClasses() {
    (void)gShaderViewClass.GetPosition();
}

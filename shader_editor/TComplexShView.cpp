// shader_editor/TComplexShView.cpp
#include "shader_editor/TComplexShView.h"

#include "components/TComponentRegistry.h"
#include "controls/KGroupView.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "framework/KFontSpec.h"
#include "framework/KPlatform.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "interfaces/ShaderInterface.h"
#include "interfaces/ShadingRecord.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShHostView.h"
#include "shading/TCompositeShaderNode.h"

namespace {

// Shows a shader node as a small tree whose operands sit in sockets, and lets the user replace or
// open them. A node dropped in a socket arrives as an event; the view puts it in the node's
// operand slot, shows what the slot then holds and updates the module's history. TNodeShView
// gathers its sockets once after creation, and node display, commits, clicks and drawing all work
// from that list. The adorner paints the connectors, while the view's mouse handling tests the
// same triangles that the adorner draws.
TRegisteredClass<TComplexShView> gComplexShViewClass("TComplexShView");
TRegisteredClass<TNodeShView> gNodeShViewClass("TNodeShView");
TRegisteredClass<TSubNodeShView> gSubNodeShViewClass("TSubNodeShView");
TRegisteredClass<TNodeShAdorner> gNodeShAdornerClass("TNodeShAdorner");

/// The tree's pen.
constexpr int16_t kConnectorPen = 2;
/// The junction below the anchor, the stem's end above the junction, the label's half-height.
constexpr int32_t kJunctionDrop = 15;
constexpr int32_t kStemGap = 10;
constexpr int32_t kLabelHalfHeight = 10;

/// The node of the "EDIT" view inside `socket`; null when none.
TShaderNode* NodeInSocket(KView& socket) {
    auto* view = dynamic_cast<TShaderView*>(socket.FindSubView(kEditViewId));
    // The socket itself does not count, even if the search by id answers it.
    return view && view != &socket ? view->GetNode() : nullptr;
}

/// A triangle of the node view's coordinates: three corners (h, v).
struct Triangle {
    Point32 corners[3];

    Rect32 Bounds() const {
        Rect32 r{corners[0].v, corners[0].h, corners[0].v, corners[0].h};
        for (const Point32& p : corners) {
            r.top = std::min(r.top, p.v);
            r.left = std::min(r.left, p.h);
            r.bottom = std::max(r.bottom, p.v);
            r.right = std::max(r.right, p.h);
        }
        // Edges included.
        r.bottom += 1;
        r.right += 1;
        return r;
    }
};

/// Fills `triangle` of `view` in `fill` and outlines it.
void DrawTriangle(KView& view, const Triangle& triangle, const RGBColor16& fill) {
    // Focus comes first because the corners are then converted to port coordinates and drawn
    // there.
    if (!view.Focus(true, nullptr)) return;
    KPort* port = view.GetPort();
    if (!port) return;
    KPolygon polygon;
    Point16 first = view.ViewToPortPoint(triangle.corners[0]);
    polygon.MoveTo(first.h, first.v);
    // Runs to 3 so that the modulo brings the last line back to corner 0 and closes the outline.
    for (int i = 1; i <= 3; ++i) {
        const Point16 at = view.ViewToPortPoint(triangle.corners[i % 3]);
        polygon.LineTo(at.h, at.v);
    }
    port->FillPolygon(polygon, fill.red, fill.green, fill.blue);
    port->SetPenNormal();
    port->Polyline(polygon);
}

/// `point` of `from` in the coordinates of `to`, one of its superviews.
Point32 PointIn(KView& from, Point32 point, KView& to) {
    // Each view's location is added on the way up. If `to` is not among the superviews, the climb
    // goes on to the outermost view.
    for (KView* view = &from; view && view != &to; view = view->GetSuperView()) {
        const Point32 at = view->GetLocation();
        point = {point.v + at.v, point.h + at.h};
    }
    return point;
}

/// The mouse in `view`'s coordinates.
Point32 MouseIn(KView& view) {
    Point16 where;
    GetGlobalMouse(where);
    if (KWindowPeer* peer = view.GetWindowPeer()) peer->GlobalToLocal(where);
    return view.PortToViewPoint(where);
}

/// Tracks a click at `point` on `triangle`: not taken when the click is outside its bounds;
/// otherwise the triangle is redrawn dark while the mouse is inside and light outside, until the
/// button goes up. Whether the mouse was inside at the last test.
bool TrackTriangle(KView& view, const Triangle& triangle, Point32 point) {
    // Hits are judged by the bounding rectangle, so the empty corners beside the tip count too.
    const Rect32 bounds = triangle.Bounds();
    if (!bounds.ContainsPoint(point)) return false;
    const KUIDefaults& defaults = GetUIDefaults();
    DrawTriangle(view, triangle, defaults.darkShadow);
    bool inside = true;
    while (StillDown()) {
        const bool now = bounds.ContainsPoint(MouseIn(view));
        if (now != inside) {
            inside = now;
            DrawTriangle(view, triangle, inside ? defaults.darkShadow : defaults.highlight);
        }
        // Yields on each pass so that other threads can run while the button is held.
        CoYield(1);
    }
    // The mouse may have moved between the last pass and the release, so its position is read
    // again.
    inside = bounds.ContainsPoint(MouseIn(view));
    DrawTriangle(view, triangle, defaults.highlight);
    return inside;
}

} // namespace

void RegisterComplexShViewClasses() {
    (void)gComplexShViewClass.GetPosition();
    (void)gNodeShViewClass.GetPosition();
    (void)gSubNodeShViewClass.GetPosition();
    (void)gNodeShAdornerClass.GetPosition();
}

// The caller owns the reference to the wrapper it gets and must release it; the node's slot inside
// the wrapper holds a separate one. The wrapper works on the node's own channel and takes over its
// preview. If filling it fails, the wrapper is released and the failure raised again.
TShaderNode* WrapInComplexShader(TShaderNode* node) {
    TComponentRegistry* registry = GetComponentRegistry();
    auto* wrapper =
        dynamic_cast<TComplexShader*>(registry ? registry->NewComponent(kShaderFamily, 'scmp') : nullptr);
    if (!wrapper) Failure(-5);
    TFailureFrame frame;
    try {
        const auto channel = static_cast<int16_t>(node->GetChannel());
        wrapper->SetCurrentChannel(channel, channel);
        node->AddRef(); // the slot's
        TShaderNode* held = node;
        wrapper->SetSubNode(ChannelToIndex(node->GetChannel()), held, true);
        wrapper->CopyPreviewFrom(node);
        frame.Remove();
    } catch (const TFailure& failure) {
        wrapper->Release();
        Failure(failure.Number(), failure.Message());
    }
    return wrapper;
}

// TComplexShView -----------------------------------------------------------------------------------

void TComplexShView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The source is the socket and the data is the node dropped in it; other events go to the base
    // class.
    if (eventNumber == kNodeInSocketEvent) {
        ReplaceSocketNode(dynamic_cast<KView*>(source), static_cast<TShaderNode*>(data));
        return;
    }
    TShParamsView::DoEvent(eventNumber, source, data);
}

void CloseDialog(KWindow* window) {
    // Asked before Close, because a window that is freed on close can no longer be read
    // afterwards.
    const bool freed = window->IsFreedOnClose();
    window->Close();
    if (!freed) delete window;
}

bool TComplexShView::AskInsert() {
    return false;
}

void TComplexShView::ReplaceSocketNode(KView* socket, TShaderNode* node) {
    if (!fNode || !socket) return;
    // 1.-2. The old node; a composite dropped on a composite takes over its operands.
    TShaderNode* old = NodeInSocket(*socket);
    // Operands move before the slot changes, while the old composite is still in place.
    if (node && old && node->IsComposite() && old->IsComposite())
        static_cast<TCompositeShaderNode*>(node)->TakeSubNodesFrom(static_cast<TCompositeShaderNode*>(old));

    // 3. The slot takes a reference of its own to the node (it may keep a duplicate instead).
    const OSType socketId = ViewIdOf(*socket);
    auto* composite = dynamic_cast<TCompositeShaderNode*>(fNode);
    if (node) node->AddRef();
    TFailureFrame frame;
    try {
        bool placed = false;
        // An occupied socket is replaced by its old node, which needs no socket id. An empty one
        // can be filled only by id, which takes a composite parent; otherwise the drop fails with
        // kNoSuchOperandFailure.
        if (old) {
            placed = fNode->ReplaceSubNode(old, node, false);
        } else if (composite) {
            composite->SetSubNodeByID(socketId, node);
            placed = true;
        }
        if (!placed) Failure(kNoSuchOperandFailure);
        frame.Remove();
    } catch (const TFailure& failure) { // the reference stayed with the caller
        if (node) node->Release();
        Failure(failure.Number(), failure.Message());
    }

    // 4.-5. The socket shows what its slot now holds; the history follows.
    TShaderNode* placed = composite ? composite->GetSubNodeByID(socketId) : nullptr;
    if (!placed) placed = node;
    ShowNodeInHost(socket, placed, ForceFullView::No, JustInserted::Yes);
    if (ShaderEditorModule* module = GetEditorModuleOf(*this)) module->ReplaceInHistory(old, placed);
}

// A socket of kind kShaderKind takes a whole shader, so a node that is not a global shader is
// first wrapped in a complex shader. Other drops, including a null node, go straight to
// ReplaceSocketNode.
void TComplexShView::ReplaceWrappingForWholeShader(KView* socket, TShaderNode* node) {
    if (socket && node && fNode && fNode->GetOperandKind(ViewIdOf(*socket)) == kShaderKind &&
        !node->IsGlobalShader()) {
        TShaderNode* wrapper = WrapInComplexShader(node);
        TFailureFrame frame;
        try {
            ReplaceSocketNode(socket, wrapper);
            frame.Remove();
        } catch (const TFailure& failure) {
            wrapper->Release();
            Failure(failure.Number(), failure.Message());
        }
        // Drops the maker's reference; ReplaceSocketNode has already taken one for the slot.
        wrapper->Release();
        return;
    }
    ReplaceSocketNode(socket, node);
}

// TNodeShView --------------------------------------------------------------------------------------

TNodeShView::TNodeShView() {
    fHasSockets = true;
}

// Sockets are gathered after the base class has finished its own creation step. Until then the
// list is empty, and SetNode would fill no socket.
void TNodeShView::DoPostCreate(KContentHandler* document) {
    TComplexShView::DoPostCreate(document);
    CollectSockets();
}

void TNodeShView::CollectSockets() {
    fSockets.clear();
    // Depth first; a socket's own subviews are not searched.
    std::vector<KView*> pending;
    const auto pushSubviews = [&pending](KView& view) {
        // Pushed last to first so that they are popped in order: of three subviews, 3, 2 and 1 are
        // pushed and 1 is visited first. The list therefore follows the order of the subviews.
        for (int32_t i = view.CountSubViews(); i >= 1; --i) pending.push_back(view.GetSubView(i));
    };
    pushSubviews(*this);
    while (!pending.empty()) {
        KView* view = pending.back();
        pending.pop_back();
        if (view->GetTypeKey() == kSocketTypeKey) {
            // A view with the socket type that is not a TShHostView is left out, and its subviews
            // are not searched either.
            if (auto* socket = dynamic_cast<TShHostView*>(view)) fSockets.push_back(socket);
            continue;
        }
        pushSubviews(*view);
    }
}

// Each socket's id doubles as the id of its operand slot. A slot without an operand leaves its
// socket untouched.
void TNodeShView::SetNode(TShaderNode* node) {
    TComplexShView::SetNode(node);
    auto* composite = dynamic_cast<TCompositeShaderNode*>(node);
    if (!composite) return;
    for (TShHostView* socket : fSockets)
        if (TShaderNode* operand = composite->GetSubNodeByID(ViewIdOf(*socket)))
            ShowNodeInHost(socket, operand, ForceFullView::No, JustInserted::No);
}

void TNodeShView::CommitNode() {
    for (TShHostView* socket : fSockets) CommitSubView(ViewIdOf(*socket));
}

void TNodeShView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    const Rect32 before = GetFrame();
    TComplexShView::SetFrame(frame, invalidate, propagate);
    // The connectors hang from the middle of the width, so a changed frame shifts the whole tree
    // and a partial redraw would leave old lines behind. The frame is read back because the base
    // class decides what it finally is.
    if (GetFrame() != before) InvalidateAll();
}

// The anchor lies 5 below the top edge, at half the width; drawing starts the tree from here.
void TNodeShView::GetConnectorPoint(Point32& point) {
    const Point32 size = GetSize();
    point = {5, size.h / 2};
}

// The sockets' triangles are tested first, then the up triangle, and only then does the click
// reach the base class. A click on a triangle is used up even if the mouse is released outside it
// or no module is found.
bool TNodeShView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    Focus(true, nullptr);
    const Point32 local = point;
    ShaderEditorModule* module = GetEditorModuleOf(*this);
    // 1. The open triangle over each socket that shows a preview.
    for (TShHostView* socket : fSockets) {
        if (socket->IsShowingFullView()) continue;
        // The middle of the socket's top edge, in this view's coordinates. For an apex at v 100, h
        // 50 the triangle spans v 98 to 102 and h 45 to 55.
        const Point32 apex = PointIn(*socket, {0, socket->GetSize().h / 2}, *this);
        const Triangle open{{{apex.v - 2, apex.h - 5}, {apex.v - 2, apex.h + 5}, {apex.v + 2, apex.h}}};
        if (!open.Bounds().ContainsPoint(local)) continue;
        if (TrackTriangle(*this, open, local) && module) module->GoInto(socket);
        return true;
    }
    // 2. The up triangle.
    const int32_t h = GetSize().h / 2 - 1;
    // In a view 200 wide, h is 99: the base runs from 94 to 104 at v 5 and the tip touches the top
    // edge.
    const Triangle up{{{5, h - 5}, {5, h + 5}, {0, h}}};
    if (up.Bounds().ContainsPoint(local)) {
        if (TrackTriangle(*this, up, local) && module) module->GoBack(0);
        return true;
    }
    // 3.
    return TComplexShView::HandleMouseDown(point, event, data);
}

// Asks in a modal dialog and answers true only if the insert choice is selected; a dialog without
// the cluster counts as no. The choice is read before the dialog is closed, as the cluster belongs
// to it, and a failure closes the dialog too.
bool TNodeShView::AskInsert() {
    KWindow* dialog = GetViewServer().MakeWindow(kInsertDialogViewId, nullptr);
    if (!dialog) Failure(-5);
    bool insert = false;
    TFailureFrame frame;
    try {
        dialog->PoseModally();
        if (auto* cluster = dynamic_cast<KGroupView*>(dialog->FindSubView(kInsertClusterId)))
            insert = cluster->GetSelectedId() == kInsertChoice;
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseDialog(dialog);
        Failure(failure.Number(), failure.Message());
    }
    CloseDialog(dialog);
    return insert;
}

// TNodeShAdorner -----------------------------------------------------------------------------------

void TNodeShAdorner::Draw(KPort&, KView&, const Rect32&) {}

// Draw paints nothing, so the tree is painted from here, whatever the old and new highlight states
// are.
void TNodeShAdorner::HiliteChanged(KView& view, const Rect32&, uint8_t, uint8_t) {
    auto* nodeView = dynamic_cast<TNodeShView*>(&view);
    if (!nodeView || !view.Focus(true, nullptr)) return;
    if (KPort* port = view.GetPort()) DrawTree(*port, *nodeView);
}

// Later parts cover earlier ones: connectors first, then the knobs over their ends, then the stem
// and anchor, and last the filled label over the junction.
void TNodeShAdorner::DrawTree(KPort& port, TNodeShView& view) {
    const auto at = [&view](Point32 p) { return view.ViewToPortPoint(p); };
    const auto square = [&port](Point16 c) {
        const Rect16 knob{int16_t(c.v - 2), int16_t(c.h - 2), int16_t(c.v + 2), int16_t(c.h + 2)};
        port.EraseRect(knob);
        port.FrameRect(knob);
    };
    const auto triangle = [&port](const Point16(&corners)[3], const RGBColor16& fill) {
        KPolygon polygon;
        polygon.MoveTo(corners[0].h, corners[0].v);
        polygon.LineTo(corners[1].h, corners[1].v);
        polygon.LineTo(corners[2].h, corners[2].v);
        polygon.LineTo(corners[0].h, corners[0].v);
        port.FillPolygon(polygon, fill.red, fill.green, fill.blue);
        port.Polyline(polygon);
    };
    const KUIDefaults& defaults = GetUIDefaults();
    constexpr RGBColor16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};

    // 1.-2. The connectors and the sockets' knobs.
    Point32 anchor;
    view.GetConnectorPoint(anchor);
    const Point32 junction{anchor.v + kJunctionDrop, anchor.h};
    port.SetPen(kPenModeCopy, kPenSolid, kConnectorPen, 0, 0, 0);
    for (TShHostView* socket : view.GetSockets()) {
        Point32 connector;
        socket->GetConnectorPoint(connector);
        connector = PointIn(*socket, connector, view);
        const Point16 from = at(junction);
        const Point16 to = at(connector);
        // Each connector runs level from the junction to the socket's column and then down. A
        // socket directly below needs no level part.
        if (to.h != from.h) port.DrawLine(from.h, from.v, to.h, from.v);
        port.DrawLine(to.h, from.v, to.h, to.v);
    }
    port.SetPenNormal();
    for (TShHostView* socket : view.GetSockets()) {
        Point32 connector;
        socket->GetConnectorPoint(connector);
        const Point16 c = at(PointIn(*socket, connector, view));
        if (socket->IsShowingFullView()) {
            square(c);
        } else {
            // Point16 corners are given h first, whereas the Point32 values above are given v
            // first.
            const Point16 corners[3] = {{int16_t(c.h - 5), int16_t(c.v - 2)},
                                        {int16_t(c.h + 5), int16_t(c.v - 2)},
                                        {c.h, int16_t(c.v + 3)}};
            triangle(corners, kWhite);
        }
    }

    // 3. The stem, and the anchor's square or up triangle.
    const Point16 a = at(anchor);
    port.SetPen(kPenModeCopy, kPenSolid, kConnectorPen, 0, 0, 0);
    // With the anchor at v 5 the junction is at 20 and the stem ends at 10, just inside the label,
    // whose top is at 9.
    port.DrawLine(a.h, a.v, a.h, at({junction.v - kStemGap, junction.h}).v);
    port.SetPenNormal();
    ShaderEditorModule* module = GetEditorModuleOf(view);
    // The triangle appears only when the history has more than one entry, that is, when there is
    // something to go back to.
    if (!module || module->CountHistory() <= 1) {
        square(a);
    } else {
        const Point16 corners[3] = {
            {int16_t(a.h - 5), a.v}, {int16_t(a.h + 5), a.v}, {a.h, int16_t(a.v - 5)}};
        triangle(corners, defaults.highlight);
    }

    // 4. The label around the junction.
    TShaderNode* node = view.GetNode();
    TComponentInfo* info = node ? node->GetComponentInfo() : nullptr;
    if (!info) return;
    KFontSpec font = defaults.defaultFont;
    font.SetSize(int16_t(font.GetSize() - 1));
    port.SetFont(font);
    // The full text width is used on each side of the centre, so a name 60 wide gets a box 120
    // wide. This leaves room for the narrowing ends of the oval or diamond.
    const int16_t halfWidth = port.TextWidth(info->GetName());
    const Point16 centre = at({junction.v - 1, junction.h});
    const Rect16 box{int16_t(centre.v - kLabelHalfHeight), int16_t(centre.h - halfWidth),
                     int16_t(centre.v + kLabelHalfHeight), int16_t(centre.h + halfWidth)};
    // A node view with exactly three sockets gets a diamond; any other number gets an oval.
    if (view.GetSockets().size() == 3) {
        KPolygon diamond;
        diamond.MoveTo(box.left, centre.v);
        diamond.LineTo(centre.h, box.top);
        diamond.LineTo(box.right, centre.v);
        diamond.LineTo(centre.h, box.bottom);
        diamond.LineTo(box.left, centre.v);
        port.FillPolygon(diamond, defaults.highlight.red, defaults.highlight.green, defaults.highlight.blue);
        port.Polyline(diamond);
    } else {
        port.FillOval(box, 0xFFFF, 0xFFFF, 0xFFFF);
        port.FrameOval(box);
    }
    port.DrawText(box, info->GetName(), 1, 2 | 4);
}

// TSubNodeShView -----------------------------------------------------------------------------------

void TSubNodeShView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Takes the drop before TNodeShView can, so that a node meant for a whole-shader socket is
    // wrapped first.
    if (eventNumber == kNodeInSocketEvent) {
        ReplaceWrappingForWholeShader(dynamic_cast<KView*>(source), static_cast<TShaderNode*>(data));
        return;
    }
    TNodeShView::DoEvent(eventNumber, source, data);
}

// Calls KView directly, which skips the triangle tests of TNodeShView. The result is ignored and
// the click reported as handled, so the caller does not pass it on.
bool TSubNodeShView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    KView::HandleMouseDown(point, event, data);
    return true;
}

bool TSubNodeShView::DoMouseDown(Point32, KEvent&, void*) {
    return true;
}

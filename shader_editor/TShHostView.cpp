// shader_editor/TShHostView.cpp
#include "shader_editor/TShHostView.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShParamsView.h"
#include "shader_editor/TShaderDragSource.h"

#include <memory>

namespace {

// Gives a node view its sockets: boxes that show an operand's view, paint their own border and
// connector knob, and turn clicks, drags and menu choices into calls on the editor module. The
// view inside is looked up afresh on each use, so drawing, sizing and dragging follow whatever was
// last put there. A dropped node arrives as an event, is offered to the enclosing edit view, and
// leads to a change event and a relayout only if accepted. The module remembers the selected
// socket, while the highlight flag here decides how the border is painted.
TRegisteredClass<TShHostView> gShHostViewClass("TShHostView");

/// The items of 'CMNU' 12 kept before the shader components.
constexpr int16_t kSocketMenuKeptItems = 3;
/// The border a socket holding a node view clears around it.
constexpr int16_t kSocketBorder = 3;

/// The tab strip's channel: its reference value.
uint32_t ChannelOfStrip(KView* strip) {
    // Without a strip the channel is 0, and MakeDropTarget still builds its target with that
    // value.
    return strip ? static_cast<uint32_t>(strip->GetReferenceValue()) : 0;
}

void SetPenColor(KPort& port, const RGBColor16& color, int16_t width = 1) {
    port.SetPen(kPenModeCopy, kPenSolid, width, color.red, color.green, color.blue);
}

} // namespace

// Referring to the static registration object from a callable function makes the linker keep this
// object file, and with it the registration.
void RegisterShHostViewClass() {
    (void)gShHostViewClass.GetPosition();
}

TShHostView::TShHostView() = default;

// The module holds a pointer to the selected socket, so a selected one withdraws itself here;
// otherwise the module would keep the address of a destroyed view.
TShHostView::~TShHostView() {
    if (ShaderEditorModule* module = GetEditorModuleOf(*this))
        if (module->GetSelectedNodeView() == this) {
            // Going: no highlight to take away and redraw.
            fHilite = false;
            module->SelectSocket(nullptr, true);
        }
}

OSType TShHostView::GetTypeKey() {
    return kSocketTypeKey;
}

// GetCurrentFrame falls back on this size when the socket is empty, so a socket that grew around a
// view reports its created size again once the view is gone.
void TShHostView::DoPostCreate(KContentHandler* document) {
    KControl::DoPostCreate(document);
    fCreatedSize = GetSize();
}

void TShHostView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The sender must pass a TShaderNode as data, because the cast takes it as one. The event ends
    // here and does not reach KControl.
    if (eventNumber == kNodeInSocketEvent) {
        AcceptDroppedNode(static_cast<TShaderNode*>(data));
        return;
    }
    KControl::DoEvent(eventNumber, source, data);
}

KView* TShHostView::FindSubView(OSType id) {
    return KView::FindSubView(id);
}

void TShHostView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    KControl::SetFrame(frame, invalidate, propagate);
    if (IsEditorRelayingOut(*this)) CentreInnerView();
}

Rect32 TShHostView::GetCurrentFrame() {
    const Point32 location = GetLocation();
    Point32 size = fCreatedSize;
    if (KView* inner = GetInnerView()) {
        size = inner->GetCurrentFrame().Size();
        // An inner view 40 high and 100 wide gives a socket 47 high and 106 wide.
        size.v += 7;
        size.h += 6;
    }
    return {location.v, location.h, location.v + size.v, location.h + size.h};
}

void TShHostView::Draw(KPort& port, const Rect32& area) {
    if (CountSubViews() > 0)
        GetSubView(1)->EraseRect(port, ViewToPortRect(GetExtent()));
    else
        KStaticText::Draw(port, area);
    // The border and the knob of a socket that is not selected (the hilite drawer draws those
    // of the selected one).
    if (!fHilite) DrawHilite(port, area);
}

void TShHostView::SetHilite(bool hilite, bool redraw) {
    // Read before the base call changes the flag, since only a change from on to off needs the
    // border painted here.
    const bool was = fHilite;
    KControl::SetHilite(hilite, redraw);
    // The control redraws only a highlight going on; the plain border replaces the frame.
    if (was && !hilite && redraw && CanDrawNow() && Focus(true, nullptr))
        if (KPort* port = GetPort()) DrawHilite(*port, CalcExtent());
}

// The plain border is painted in the background colour and so covers a selection frame: 3 thick
// around a node view, 1 thick on an empty socket. The whole frame is painted whatever area is
// passed.
void TShHostView::DrawHilite(KPort& port, const Rect32& area) {
    const Rect16 frame = ViewToPortRect(GetExtent());
    RGBColor16 background;
    GetBackgroundColor(background);
    if (fHilite) {
        SetPenColor(port, GetUIDefaults().shadow);
        port.FrameRect(frame);
    } else if (GetInnerView()) {
        SetPenColor(port, background, kSocketBorder);
        port.FrameRect(frame);
    } else {
        SetPenColor(port, background);
        port.FrameRect(frame);
    }
    // The knob's outline is drawn with the pen, so the border's colour and width must be reset
    // first or they would carry over into it.
    port.SetPenNormal();
    if (ViewIdOf(*this) != kMainSocketId) DrawKnob(port);
    (void)area;
}

void TShHostView::DrawKnob(KPort& port) {
    Point32 connector;
    GetConnectorPoint(connector);
    const Rect32 extent = GetExtent();
    // The knob appears only when the connector lies within one unit of the top edge: with the top
    // at 0, that is -1, 0 or 1.
    if (connector.v < extent.top - 1 || connector.v > extent.top + 1) return;
    const Point16 at = ViewToPortPoint(connector);
    // An empty socket counts as showing a full view and gets this square too. A connector at v 20,
    // h 50 gives 18 to 22 down and 48 to 52 across.
    if (IsShowingFullView()) {
        const Rect16 knob{static_cast<int16_t>(at.v - 2), static_cast<int16_t>(at.h - 2),
                          static_cast<int16_t>(at.v + 2), static_cast<int16_t>(at.h + 2)};
        port.EraseRect(knob);
        port.FrameRect(knob);
        return;
    }
    // A view not shown in full gets a triangle pointing down. For v 20, h 50 its corners are (h
    // 45, v 18), (h 55, v 18) and (h 50, v 23); the last line returns to the start so that the
    // outline closes.
    KPolygon triangle;
    triangle.MoveTo(at.h - 5, at.v - 2);
    triangle.LineTo(at.h + 5, at.v - 2);
    triangle.LineTo(at.h, at.v + 3);
    triangle.LineTo(at.h - 5, at.v - 2);
    port.FillPolygon(triangle, 0xFFFF, 0xFFFF, 0xFFFF);
    // The outline in the pen (a framed polygon is painted with the pen's pattern).
    port.Polyline(triangle);
}

bool TShHostView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    ShaderEditorModule* module = GetEditorModuleOf(*this);
    KView* selected = nullptr;
    if (module) {
        // Cleared before the subviews see the click, so that HasChosenTarget below reports only a
        // choice made during this click.
        module->ClearSocketChoice();
        selected = module->GetSelectedNodeView();
    }
    bool taken = false;
    for (int32_t i = 1; i <= CountSubViews() && !taken; ++i) {
        KView* subview = GetSubView(i);
        const Point32 local = subview->SuperToLocalPoint(point);
        if (subview->ContainsPoint(local)) taken = subview->HandleMouseDown(local, event, data);
    }
    // Subviews come first, so a nested socket may already have taken the selection. This socket
    // selects itself only if the selected view is unchanged and no target was chosen meanwhile.
    if (fSelectable && module && module->GetSelectedNodeView() == selected && !module->HasChosenTarget()) {
        module->SelectSocket(this, true);
        if (!taken && !event.fRightButton)
            if (TShaderNode* node = GetNode()) StartShaderDrag(*this, node, point);
    }
    if (!taken && event.fRightButton) DoMouseCommand(point, event, data);
    // Returning true even for an unused click makes an enclosing socket treat it as taken, so that
    // socket starts neither a drag nor a context menu.
    return true;
}

bool TShHostView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    if (!fSelectable) return true;
    if (TShaderNode* node = GetNode()) {
        StartShaderDrag(*this, node, point);
        return true;
    }
    return KControl::DoMouseDown(point, event, data);
}

void TShHostView::DoContextMenu(Point32 point, KEvent&, void*) {
    ShaderEditorModule* module = GetEditorModuleOf(*this);
    std::unique_ptr<KMenu> menu(FailIfNull(NewMenu(false)));
    if (!menu) return;
    SetMenuActive(menu.get(), true);
    // Deactivates the menu on the early return as well as at the end, and before the menu is
    // deleted, because locals are destroyed in reverse order of declaration.
    struct TInactive {
        KMenu* menu;
        ~TInactive() { SetMenuActive(menu, false); }
    } inactive{menu.get()};
    KWindow* window = GetWindow();
    menu->Reset(reinterpret_cast<intptr_t>(window), true);
    KResourceRef cmnu = GetResource('CMNU', kSocketMenu);
    if (!cmnu) {
        Failure(-5);
        return;
    }
    {
        KResourceStream stream(std::move(cmnu));
        menu->AddMenuFromStream(stream, kSocketMenu, true);
    }
    menu->Finish();
    if (module) module->BuildComponentMenu(menu.get(), kSocketMenu, kSocketMenuKeptItems);
    if (KApplication* application = GetApplication()) application->SetupMenus();
    Focus(true, nullptr);
    const int32_t command = TrackSubMenu(*menu, kSocketMenu, window, ViewToPortPoint(point), 0, 0);
    // Zero means that no command was chosen.
    if (command != 0) HandleMenuCommand(command);
}

bool TShHostView::WantsCursor() {
    ShaderEditorModule* module = GetEditorModuleOf(*this);
    if (IsActive() && (IsEnabled() || (module && module->IsTrackingDrag()))) return true;
    return SubViewsWantCursor();
}

KView* TShHostView::FindViewAt(OSType kind, Point32 point, void* data) {
    KView* found = KStaticText::FindViewAt(kind, point, data);
    // Runs after the base search, so a nested socket reached by that search has made its offer
    // before this one.
    if (ShaderEditorModule* module = GetEditorModuleOf(*this)) module->SelectSocket(this, false);
    return found;
}

KObject* TShHostView::MakeDropTarget(Point32, const TPointerList& flavors, OSType& out) {
    KView* above = GetSuperView() ? GetSuperView()->GetSuperView() : nullptr;
    const uint32_t channel = ChannelOfStrip(above ? above->FindSubView(kChannelStripId) : nullptr);
    auto target = std::make_unique<TShaderDropTarget>(this, channel);
    // A target that finds no usable flavour is deleted by the unique_ptr; otherwise release hands
    // its ownership to the caller.
    if (!target->ChooseFlavor(flavors, out)) return nullptr;
    return target.release();
}

void TShHostView::UpdateHilite() {
    HandleEvent(kHiliteOnEvent, this, nullptr);
}

// Climbs the superviews to the nearest one that has the edit id and is a shader view. Without such
// a view, or when it refuses the node, no change event is sent and no relayout happens.
void TShHostView::AcceptDroppedNode(TShaderNode* node) {
    TShaderView* edit = nullptr;
    for (KView* view = GetSuperView(); view && !edit; view = view->GetSuperView())
        if (ViewIdOf(*view) == kEditViewId) edit = dynamic_cast<TShaderView*>(view);
    if (!edit || !edit->AcceptNode(this, node)) return;
    HandleEvent(kNodeParameterChangedEvent, this, nullptr);
    if (KView* inner = GetInnerView())
        if (inner->GetHorizontalDeterminer() == kSizeStored && inner->GetVerticalDeterminer() == kSizeStored)
            CentreInnerView();
    if (ShaderEditorModule* module = GetEditorModuleOf(*this)) module->RelayoutEditor(nullptr);
}

bool TShHostView::IsShowingFullView() {
    auto* inner = dynamic_cast<TShaderView*>(GetInnerView());
    return inner ? inner->IsFullView() : true;
}

bool TShHostView::HoldsOperatorView() {
    auto* inner = dynamic_cast<TShaderView*>(GetInnerView());
    return inner ? inner->HasSockets() : false;
}

// An inner view reports {-1, -1} when it has no connector, and the socket then uses its own top
// centre: an extent from 0 to 101 across gives h 50.
void TShHostView::GetConnectorPoint(Point32& point) {
    if (auto* inner = dynamic_cast<TShaderView*>(GetInnerView())) {
        Point32 connector;
        inner->GetConnectorPoint(connector);
        if (connector != Point32{-1, -1}) {
            // Up from the inner view's coordinates to the socket's.
            for (KView* view = inner; view && view != this; view = view->GetSuperView())
                connector = view->LocalToSuperPoint(connector);
            point = connector;
            return;
        }
    }
    const Rect32 extent = GetExtent();
    point = {extent.top, extent.left + (extent.right - extent.left) / 2};
}

// Each axis is treated separately. A socket 100 high and 80 wide around a view 60 high and 90 wide
// leaves differences of 40 and -10: the view moves to v 20 and keeps its h, and the socket widens
// to 90. The inner view's own size never changes here.
void TShHostView::CentreInnerView() {
    KView* inner = GetInnerView();
    if (!inner) return;
    const Point32 size = GetSize();
    const Point32 innerSize = inner->GetSize();
    const Point32 d{size.v - innerSize.v, size.h - innerSize.h};
    Point32 grown = size;
    Point32 at = inner->GetLocation();
    if (d.v < 0)
        grown.v -= d.v;
    else
        at.v = d.v / 2;
    if (d.h < 0)
        grown.h -= d.h;
    else
        at.h = d.h / 2;
    if (grown != size) SetSize(grown, true);
    inner->SetFrame({at.v, at.h, at.v + innerSize.v, at.h + innerSize.h}, true, true);
}

TShaderNode* TShHostView::GetNode() {
    auto* inner = dynamic_cast<TShaderView*>(GetInnerView());
    return inner ? inner->GetNode() : nullptr;
}

// The search can return the socket itself if it carries the edit id, and that must not count as
// its content.
KView* TShHostView::GetInnerView() {
    KView* inner = KView::FindSubView(kEditViewId);
    return inner == this ? nullptr : inner;
}

// shader_editor/TCompositeShView.cpp
#include "shader_editor/TCompositeShView.h"

#include "controls/TSlider.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/ModifierKeys.h"
#include "interfaces/ShadingRecord.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShHostView.h"
#include "shader_editor/TShaderDragSource.h"
#include "shader_editor/TValueShView.h"
#include "shading/TCompositeShaderNode.h"

namespace {

TRegisteredClass<TChannelsView> gChannelsViewClass("TChannelsView");
TRegisteredClass<TChannelButton> gChannelButtonClass("TChannelButton");
TRegisteredClass<TCompositeShView> gCompositeShViewClass("TCompositeShView");
TRegisteredClass<TGlobalMixerShView> gGlobalMixerShViewClass("TGlobalMixerShView");

constexpr int32_t kChannels = 8;
constexpr uint16_t kChannelCycleKey = 9; // Tab
/// The global mixer's own view.
constexpr int32_t kMixerOwnViewId = 9906;

// Turns a 1-based tab number into its one-bit channel value: 1 gives 1, 3 gives 4, 8 gives 128. A
// number outside 1 to 8, such as 0 for no tab, falls back to channel 1.
uint32_t ChannelBit(int32_t index) {
    return index >= 1 && index <= kChannels ? 1u << (index - 1) : 1u;
}

/// `point` of `view` in the coordinates of `inner`, one of its subviews' descendants.
Point32 PointInto(KView& view, Point32 point, KView& inner) {
    // Climbs from `inner` and takes off the location of each view until `view` is reached. With
    // `inner` at {5, 10} in a parent at {20, 0}, the point {30, 40} becomes {5, 30}. `view` has to
    // be an ancestor; otherwise the walk goes on to the root and subtracts those locations too.
    for (KView* v = &inner; v && v != &view; v = v->GetSuperView()) {
        const Point32 at = v->GetLocation();
        point = {point.v - at.v, point.h - at.h};
    }
    return point;
}

/// Depth first below `view` (itself included), the "EDIT" complex shader view showing `shader`.
TCompositeShView* FindViewOfShader(KView* view, TShaderNode* shader) {
    // The null test also ends the recursion for an empty subview slot. A view is tested before its
    // children, so with nested matches the outer one wins. Subviews are counted from 1.
    if (!view) return nullptr;
    if (auto* composite = dynamic_cast<TCompositeShView*>(view))
        if (ViewIdOf(*view) == kEditViewId && composite->GetNode() == shader) return composite;
    for (int32_t i = 1; i <= view->CountSubViews(); ++i)
        if (TCompositeShView* found = FindViewOfShader(view->GetSubView(i), shader)) return found;
    return nullptr;
}

/// The nearest complex shader view around `view`.
TCompositeShView* EnclosingCompositeView(KView* view) {
    // The search starts at the superview, so `view` itself is not a candidate.
    for (KView* v = view ? view->GetSuperView() : nullptr; v; v = v->GetSuperView())
        if (auto* composite = dynamic_cast<TCompositeShView*>(v)) return composite;
    return nullptr;
}

} // namespace

// A call to this function refers to the registrars above, which keeps a linker from dropping this
// object file, and their static constructors, out of a library. The results don't matter.
void RegisterCompositeShViewClasses() {
    (void)gChannelsViewClass.GetPosition();
    (void)gChannelButtonClass.GetPosition();
    (void)gCompositeShViewClass.GetPosition();
    (void)gGlobalMixerShViewClass.GetPosition();
}

// TChannelsView ------------------------------------------------------------------------------------

uint32_t TChannelsView::GetChannel() {
    return ChannelBit(GetCurrentTab());
}

void TChannelsView::SelectChannel(uint32_t channel) {
    SelectTab(ChannelToIndex(channel));
}

// Hit-tests the tab area, so the point is first moved into that view's coordinates. Null means no
// drop here: no tabs, no tab under the point, or no usable flavor.
KObject* TChannelsView::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    KTabArea* area = GetTabArea();
    if (GetTabCount() == 0 || !area) return nullptr;
    KTab* tab = area->FindTabAt(PointInto(*this, point, *area));
    if (!tab) return nullptr;
    // Held by a unique_ptr so that a refused flavor deletes the target. On success release() hands
    // ownership to the caller.
    auto target = std::make_unique<TChannelDropTarget>(this, tab->number);
    if (!target->ChooseFlavor(flavors, out)) return nullptr;
    return target.release();
}

// TChannelDropTarget -------------------------------------------------------------------------------

TChannelDropTarget::TChannelDropTarget(TChannelsView* strip, int32_t tab) : KDropTarget(strip), fTab(tab) {}

// `flavor` is written only on success; a refusal leaves the caller's value as it was.
bool TChannelDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    if (!KDragSource::HasFlavor(offered, kShaderNodeFlavor)) return false;
    flavor = kShaderNodeFlavor;
    return true;
}

void TChannelDropTarget::DrawFeedback(KPort& port, bool) {
    auto* strip = dynamic_cast<TChannelsView*>(fView);
    // The target keeps a tab number, not a tab pointer, and looks the tab up again at each
    // drawing. A tab that has gone simply draws nothing.
    KTab* tab = strip ? strip->GetTab(fTab) : nullptr;
    KTabArea* area = strip ? strip->GetTabArea() : nullptr;
    if (!tab || !area) return;
    // An inverting frame: drawn again it goes.
    port.SetPen(kPenModeInvert, kPenSolid, 2, 0, 0, 0);
    Rect16 r = area->ViewToPortRect(tab->rect);
    port.FrameRect(r);
    port.SetPenNormal();
}

// MakeDropTarget builds a new object per call, so equality rests on the strip and tab number: two
// targets for tab 3 of one strip are equal.
bool TChannelDropTarget::IsEqual(KDropTarget* other) {
    auto* target = dynamic_cast<TChannelDropTarget*>(other);
    return target && target->fView == fView && target->fTab == fTab;
}

// Works in a fixed order: show the tab, make its channel current through a command, then announce
// the node. The node goes into whichever channel is current, so announcing it earlier would fill
// the old channel.
void TChannelDropTarget::Drop(KDragSource*, OSType& flavor, void* data, int32_t action, Point32) {
    auto* strip = dynamic_cast<TChannelsView*>(fView);
    auto* node = static_cast<TShaderNode*>(data);
    if (flavor != kShaderNodeFlavor || !strip || !node) return;
    // The copy is the drop's.
    struct TCopyRelease {
        TShaderNode* copy;
        ~TCopyRelease() {
            if (copy) copy->Release();
        }
    } release{action == kDropCopy ? node : nullptr};
    // A drop on tab 4 gives 8 here. `release` above runs on each way out from this point,
    // including an exception, and does nothing unless the action is a copy.
    const uint32_t channel = ChannelBit(fTab);
    strip->SelectChannel(channel);
    if (TCompositeShView* view = EnclosingCompositeView(strip)) {
        if (KCommandHandler* handler = view->GetCommandHandler())
            handler->PerformCommand(new TChannelCommand(*view, channel));
    }
    // The strip is passed as the source because TCompositeShView::DoEvent uses that to tell a drop
    // on a tab from one on a socket.
    strip->DoEvent(kNodeInSocketEvent, strip, node);
}

// TCompositeShView ---------------------------------------------------------------------------------

void TCompositeShView::DoPostCreate(KContentHandler* document) {
    TComplexShView::DoPostCreate(document);
    fModule = GetEditorModuleOf(*this);
    // Null when the view has no strip of that class, hence the tests of fTabs before each use.
    fTabs = dynamic_cast<TChannelsView*>(FindSubView(kChannelStripId));
}

// Null both without a node and for a node that isn't a complex shader. Callers have to test it.
TComplexShader* TCompositeShView::GetShader() const {
    return dynamic_cast<TComplexShader*>(fNode);
}

void TCompositeShView::SetNode(TShaderNode* node) {
    // The module may not have been found in DoPostCreate, so it is looked up again before the node
    // is shown.
    if (!fModule) fModule = GetEditorModuleOf(*this);
    TComplexShView::SetNode(node);
    TComplexShader* shader = GetShader();
    if (!shader) return;
    // The step through uint16_t keeps the upper sixteen bits clear when the stored value is
    // negative.
    uint32_t channel = static_cast<uint16_t>(shader->GetSecondChannel());
    // 255 is not used as a channel here. The first filled slot is taken instead: with slots 3 and
    // 5 filled, index 3 wins and the channel is 4. With no slot filled it stays 1.
    if (shader->GetSecondChannel() == 255) {
        channel = 1;
        for (int32_t index = 1; index <= kChannels; ++index)
            if (shader->GetSubNode(index)) {
                channel = ChannelBit(index);
                break;
            }
    }
    if (fTabs) fTabs->SelectChannel(channel);
    // No return to the top of the history here, since this sets up the view rather than changing
    // channel at the user's request.
    ShowChannel(channel, true, false);
    if (fTabs)
        for (int32_t index = 1; index <= kChannels; ++index)
            fTabs->SetTabDimmed(index, shader->GetSubNode(index) == nullptr);
}

// Makes `channel` current in the shader and, with `show`, puts its node into the main socket.
// Without `show` the socket is just selected. It doesn't move the tab strip, so callers that need
// the strip to follow call SelectChannel themselves.
void TCompositeShView::ShowChannel(uint32_t channel, bool show, bool backToTop) {
    TComplexShader* shader = GetShader();
    if (!shader) return;
    TShaderNode* node = shader->GetSubNode(ChannelToIndex(channel));
    // Has to come before SetSubNode, which reads the current channel to decide whether the bump
    // panel is needed.
    shader->SetCurrentChannel(static_cast<int16_t>(channel), static_cast<int16_t>(channel));
    if (backToTop && !shader->IsChannelImplied() && fModule && fModule->CountHistory() > 1)
        fModule->GoBack(1);
    KView* host = FailIfNull(FindSubView(kMainSocketId));
    if (!host) return;
    if (show) {
        SetSubNode(kMainSocketId, node, ForceFullView::Yes);
        if (fModule) {
            fModule->RelayoutEditor(this);
            // An empty channel leaves the selection alone, as there is no node to select.
            if (GetHostedNode()) fModule->SelectSocket(host, true);
        }
    } else if (fModule) {
        fModule->SelectSocket(host, true);
    }
}

void TCompositeShView::MarkCurrentTab() {
    // Judges by the node on show in the socket, not by the shader's slot, so the host must be up
    // to date first.
    if (fTabs) fTabs->SetCurrentTabDimmed(GetHostedNode() == nullptr);
}

void TCompositeShView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // A click on a tab becomes a command, so the change can be undone. The event stops here.
    if (eventNumber == kTabChosenEvent && fTabs && source == fTabs) {
        if (KCommandHandler* handler = GetCommandHandler())
            handler->PerformCommand(new TChannelCommand(*this, fTabs->GetChannel()));
        return;
    }
    if (eventNumber == kNodeInSocketEvent) {
        if (fTabs && source == fTabs) {
            // A drop on the strip is passed to the main socket as if made there. The source
            // becomes null, so the event isn't taken for one from the strip again.
            if (KView* host = FindSubView(kMainSocketId)) host->DoEvent(kNodeInSocketEvent, nullptr, data);
        } else {
            TComplexShView::DoEvent(eventNumber, source, data);
        }
        // Either path may have filled the socket, so the tab's dimming is brought up to date
        // afterwards.
        MarkCurrentTab();
        return;
    }
    TComplexShView::DoEvent(eventNumber, source, data);
}

bool TCompositeShView::DoKeyEvent(KEvent& event) {
    // fKeyIdle guards against re-entry: it is 0 while a key is being handled. A key that arrives
    // meanwhile, for instance during a nested event loop, is dropped and reported as handled.
    if (!fKeyIdle) return true;
    fKeyIdle = 0;
    TFailureFrame frame;
    try {
        bool handled = false;
        TComplexShader* shader = GetShader();
        if (event.fCharacter == kChannelCycleKey && event.fCommandModifier && shader) {
            int32_t index = ChannelToIndex(static_cast<uint16_t>(shader->GetCurrentChannel()));
            // Steps round the ring of eight channels: forward from 8 goes to 1, and with Shift
            // from 1 to 8.
            if (event.fShift)
                index = index == 1 ? kChannels : index - 1;
            else
                index = index == kChannels ? 1 : index + 1;
            const uint32_t channel = ChannelBit(index);
            if (KCommandHandler* handler = GetCommandHandler())
                handler->PerformCommand(new TChannelCommand(*this, channel));
            // The command's DoIt doesn't touch the strip, so the tab is moved here.
            if (fTabs) fTabs->SelectChannel(channel);
            handled = true;
        } else {
            handled = TComplexShView::DoKeyEvent(event);
        }
        frame.Remove();
        fKeyIdle = 1;
        return handled;
    } catch (const TFailure& failure) {
        // The flag must be set back before the failure is raised again, or this view would swallow
        // all later keys.
        fKeyIdle = 1;
        Failure(failure.Number(), failure.Message());
    }
    return true;
}

// Shows `node` in the main socket whatever id is passed, after fitting the bump panel to the
// current channel. The shader's current channel must already be set.
void TCompositeShView::SetSubNode(OSType, TShaderNode* node, ForceFullView force) {
    TComplexShader* shader = GetShader();
    // The shader can't be hosted inside its own view, so it stands for the node in its main
    // socket.
    if (shader && node == fNode) node = shader->GetSubNodeByID(kMainSocketId);
    KView* scroller = FailIfNull(FindSubView(kScrollerId));
    KView* host = scroller ? FailIfNull(scroller->FindSubView(kMainSocketId)) : nullptr;
    if (!host) return;
    // The panel is found by id each time instead of being kept in a field, so no pointer to it
    // outlives its deletion below.
    KView* panel = scroller->FindSubView(kBumpPanelId);
    if (shader && static_cast<uint16_t>(shader->GetCurrentChannel()) == kBumpChannelBit) {
        if (!panel) {
            panel = GetViewServer().MakeViewTree(nullptr, scroller, kBumpPanelViewId, {0, 0}, true);
            FailIfNull(panel);
            panel->SetId(kBumpPanelId);
        }
        const Rect32 below = panel->GetFrame();
        const Point32 size = host->GetSize();
        // Puts the host one unit below the panel and keeps its size and left edge: with the
        // panel's bottom at 40 and a host 100 high, it runs from 41 to 141.
        host->SetFrame({below.bottom + 1, host->GetLocation().h, below.bottom + 1 + size.v,
                        host->GetLocation().h + size.h},
                       true, true);
        // Loads the slider from the shader; CommitNode does the reverse.
        if (auto* slider = dynamic_cast<TSlider*>(panel->FindSubView(kValueSliderId)))
            slider->SetFloatValue(shader->GetAmplitude(), true);
    } else {
        // Other channels have no panel, so the host goes back to the top of the scroller at 0.
        if (panel) delete panel;
        const Point32 size = host->GetSize();
        host->SetFrame({0, host->GetLocation().h, size.v, host->GetLocation().h + size.h}, true, true);
    }
    ShowNodeInHost(host, node, force, JustInserted::No);
}

void TCompositeShView::CommitNode() {
    TComplexShView::CommitNode();
    TComplexShader* shader = GetShader();
    // The slider exists only for the bump channel, so the amplitude is left untouched in the
    // others.
    if (!shader || static_cast<uint16_t>(shader->GetCurrentChannel()) != kBumpChannelBit) return;
    KView* panel = FindSubView(kBumpPanelId);
    if (auto* slider = dynamic_cast<TSlider*>(panel ? panel->FindSubView(kValueSliderId) : nullptr))
        shader->SetAmplitude(static_cast<float>(slider->GetFloatValue()));
}

// Fills the current channel's slot, or empties it when `node` is null, then updates the host and
// tab to match.
void TCompositeShView::SetChannelNode(TShaderNode* node) {
    TComplexShader* shader = GetShader();
    if (!shader) return;
    if (node) node->AddRef(); // the slot's
    shader->SetSubNodeByID(kMainSocketId, node);
    // Reads the node back from the slot, so the view shows what the shader really holds.
    SetSubNode(kMainSocketId, shader->GetSubNodeByID(kMainSocketId),
               node ? ForceFullView::Yes : ForceFullView::No);
    if (fTabs) fTabs->SetCurrentTabDimmed(shader->GetSubNodeByID(kMainSocketId) == nullptr);
    // Sent last, when slot, host and tab agree, so that receivers don't see a half-made change.
    DoEvent(kNodeParameterChangedEvent, this, nullptr);
}

TShaderNode* TCompositeShView::GetHostedNode() {
    return FindSubView(kMainSocketId) ? GetSubNode(kMainSocketId) : nullptr;
}

// Gives 0 without a strip, whereas the strip's own GetChannel gives at least 1.
uint32_t TCompositeShView::GetChannel() {
    return fTabs ? fTabs->GetChannel() : 0;
}

void TCompositeShView::Relayout() {
    KView* scroller = FindSubView(kScrollerId);
    KView* host = scroller ? scroller->FindSubView(kMainSocketId) : nullptr;
    if (!host) return;
    host->SetFrame(host->GetCurrentFrame(), false, true);
    scroller->InvalidateAll();
}

// Adds up tab strip, socket and bump panel; heights are summed and the wider of strip and socket
// sets the width. If the inner view prefers 200 high by 300 wide and the strip is 20 by 250, with
// no panel, the preferred size is 246 by 326.
void TCompositeShView::GetSizeLimits(ShaderViewSizeLimits& limits) {
    KView* host = FindSubView(kMainSocketId);
    auto* inner = dynamic_cast<TShaderView*>(host ? host->FindSubView(kEditViewId) : nullptr);
    ShaderViewSizeLimits socket{50, 50, 100, 100};
    // A search that returns the host itself counts as no inner view; the host's present size then
    // serves as both minimum and preferred size.
    if (inner && inner != host) {
        inner->GetSizeLimits(socket);
    } else if (host) {
        const Point32 size = host->GetSize();
        socket = {size.v, size.h, size.v, size.h};
    }
    // These margins and the panel's height enlarge the preferred size, not the minimum.
    socket.preferredWidth += 26;
    socket.preferredHeight += 16;
    if (KView* panel = FindSubView(kBumpPanelId)) socket.preferredHeight += panel->GetSize().v;
    // The tab strip asks for its own size.
    const Point32 tabs = fTabs ? fTabs->GetSize() : Point32{};
    limits.minimumHeight = tabs.v + socket.minimumHeight + 10;
    limits.minimumWidth = std::max(tabs.h, socket.minimumWidth);
    limits.preferredHeight = tabs.v + socket.preferredHeight + 10;
    limits.preferredWidth = std::max(tabs.h, socket.preferredWidth);
}

void TCompositeShView::HandleDraw(KPort* port, const Rect32& area) {
    TComplexShView::HandleDraw(port, area);
    KView* scroller = FindSubView(kScrollerId);
    if (!port || !scroller || !Focus(true, port)) return;
    // The separator lies just above the scroller, across the full width. It is drawn after the
    // inherited content so that it stays on top. The 3D look uses two lines, the shadow one pixel
    // above the highlight.
    const int32_t v = scroller->GetFrame().top - 1;
    const Point32 size = GetSize();
    const KUIDefaults& defaults = GetUIDefaults();
    const Point16 from = ViewToPortPoint({v, 0});
    const Point16 to = ViewToPortPoint({v, size.h});
    if (defaults.look3D) {
        port->SetPen(kPenModeCopy, kPenSolid, 1, defaults.shadow.red, defaults.shadow.green,
                     defaults.shadow.blue);
        port->DrawLine(from.h, int16_t(from.v - 1), to.h, int16_t(to.v - 1));
        port->SetPen(kPenModeCopy, kPenSolid, 1, defaults.highlight.red, defaults.highlight.green,
                     defaults.highlight.blue);
        port->DrawLine(from.h, from.v, to.h, to.v);
    } else {
        port->SetPenNormal();
        port->DrawLine(from.h, from.v, to.h, to.v);
    }
    port->SetPenNormal();
}

// Goes straight to KView's handling and reports the click as handled whatever that returns.
bool TCompositeShView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    KView::HandleMouseDown(point, event, data);
    return true;
}

// More than a query: the view found is also selected as the module's socket, so calling this for a
// mere lookup changes the selection.
KView* TCompositeShView::FindViewAt(OSType kind, Point32 point, void* data) {
    KView* found = TComplexShView::FindViewAt(kind, point, data);
    if (found)
        if (ShaderEditorModule* module = GetEditorModuleOf(*this)) module->SelectSocket(found, false);
    return found;
}

// For a global shader, success replaces `node` with the part extracted for the current channel.
// The caller then owns that copy and must release it; on refusal `node` is unchanged and nothing
// is owed.
bool TCompositeShView::CanAcceptNode(OSType socketId, TShaderNode*& node) {
    if (!node || !node->IsGlobalShader()) return TComplexShView::CanAcceptNode(socketId, node);
    // 1. A copy of the whole shader's node for the current channel.
    TShaderNode* copy = node->ExtractChannel(GetChannel());
    if (!copy) {
        // 3. Nothing in that channel.
        ConfirmAlert(kEmptyChannelAlert, nullptr);
        return false;
    }
    // 2.
    bool confirmed = false;
    TFailureFrame frame;
    try {
        ShaderEditorPrefs* prefs = fModule ? fModule->GetEditorPrefs() : nullptr;
        confirmed = ConfirmAlert(kChannelNodeAlert, prefs ? &prefs->dontAskDelete : nullptr);
        frame.Remove();
    } catch (const TFailure& failure) {
        // The alert can fail too, and the copy would leak if it weren't released before the
        // failure is passed on.
        copy->Release();
        Failure(failure.Number(), failure.Message());
    }
    if (!confirmed) {
        copy->Release();
        return false;
    }
    // The caller keeps the offered shader; the copy is released by `AcceptNode`.
    node = copy;
    return true;
}

// A pointer that differs from `node` marks a copy made by CanAcceptNode. It is released after the
// event on both paths, so a receiver that keeps the node needs its own reference.
bool TCompositeShView::AcceptNode(KView* socket, TShaderNode* node) {
    TShaderNode* accepted = node;
    if (!socket || !CanAcceptNode(ViewIdOf(*socket), accepted)) return false;
    TFailureFrame frame;
    try {
        DoEvent(kNodeInSocketEvent, socket, accepted);
        frame.Remove();
    } catch (const TFailure& failure) {
        if (accepted != node) accepted->Release();
        Failure(failure.Number(), failure.Message());
    }
    if (accepted != node) accepted->Release();
    return true;
}

// TChannelCommand ----------------------------------------------------------------------------------

TChannelCommand::TChannelCommand(TCompositeShView& view, uint32_t channel)
    : KCommand(kChannelCommand, view.GetWindow(), true, false, nullptr), fOldChannel(0),
      fNewChannel(static_cast<uint16_t>(channel)), fView(&view), fWindow(view.GetWindow()),
      fShader(view.GetNode()) {
    // The old channel comes from the shader, not the strip, so the strip may already show the new
    // tab. The command must be made before ShowChannel runs, or undo would lead back to the new
    // channel.
    TComplexShader* shader = view.GetShader();
    if (!shader) Failure(-5);
    fOldChannel = static_cast<uint16_t>(shader->GetCurrentChannel());
}

void TChannelCommand::DoIt() {
    // Runs on the view that made the command. Undo and redo can come much later and go through
    // ShowIn instead.
    fView->ShowChannel(fNewChannel, true, true);
}

void TChannelCommand::UndoIt() {
    ShowIn(fOldChannel);
}

void TChannelCommand::RedoIt() {
    ShowIn(fNewChannel);
}

void TChannelCommand::ShowIn(uint32_t channel) {
    // The view may have been closed or rebuilt since DoIt, so it is searched for by its shader.
    // fShader serves just for comparison here. If no view shows that shader, nothing changes.
    TCompositeShView* view = FindViewOfShader(fWindow, fShader);
    if (!view) return;
    if (TChannelsView* tabs = view->GetTabs()) tabs->SelectChannel(channel);
    view->ShowChannel(channel, true, true);
}

// TGlobalMixerShView -------------------------------------------------------------------------------

void TGlobalMixerShView::DoPostCreate(KContentHandler* document) {
    TComplexShView::DoPostCreate(document);
    if (auto* host = dynamic_cast<TShHostView*>(FindSubView(kMainSocketId))) host->SetSelectable(false);
}

void TGlobalMixerShView::SetNode(TShaderNode* node) {
    TComplexShView::SetNode(node);
    // Passing the mixer itself selects the first case in SetSubNode, the mixer shown in its own
    // socket.
    if (node) SetSubNode(kMainSocketId, node, ForceFullView::Yes);
}

void TGlobalMixerShView::SetSubNode(OSType socketId, TShaderNode* node, ForceFullView force) {
    KView* host = FailIfNull(FindSubView(socketId));
    if (!host || !fNode) return;
    // The cases below change the mixer's view id just while views are being put in place. This
    // guard sets it back on each way out, exceptions included.
    struct TOwnView {
        TShaderNode* mixer;
        ~TOwnView() { mixer->SetEditorViewID(kMixerOwnViewId); }
    } own{fNode};
    if (node == fNode) {
        fNode->SetEditorViewID(kMixerItselfViewId);
        ShowNodeInHost(host, node, force, JustInserted::No);
    } else if (!node || !node->IsGlobalShader()) {
        // An ordinary node, or none, is shown wrapped: first the mixer goes into the host, then
        // the node into the socket inside it. That inner socket is looked up after the first call
        // because the mixer's view brings it.
        fNode->SetEditorViewID(kMixerAroundNodeViewId);
        ShowNodeInHost(host, fNode, force, JustInserted::No);
        if (KView* inner = host->FindSubView(kSocketTypeKey))
            ShowNodeInHost(inner, node, force, JustInserted::No);
    } else {
        // Another global shader takes the place of the wrapping and is shown directly.
        ShowNodeInHost(host, node, force, JustInserted::No);
    }
}

void TGlobalMixerShView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kNodeInSocketEvent) {
        // The event ends here instead of reaching the base class, since a dropped node may have to
        // replace the whole wrapping and not just fill a socket.
        ReplaceWrappingForWholeShader(dynamic_cast<KView*>(source), static_cast<TShaderNode*>(data));
        return;
    }
    TComplexShView::DoEvent(eventNumber, source, data);
}

bool TGlobalMixerShView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    KView::HandleMouseDown(point, event, data);
    return true;
}

KView* TGlobalMixerShView::FindViewAt(OSType kind, Point32 point, void* data) {
    KView* found = TComplexShView::FindViewAt(kind, point, data);
    ShaderEditorModule* module = GetEditorModuleOf(*this);
    // The mixer's main socket is not meant to be selected, as in DoPostCreate, so a selection that
    // has landed on it is cleared.
    if (module && module->GetSelectedNodeView() &&
        module->GetSelectedNodeView() == FindSubView(kMainSocketId))
        module->SelectSocket(nullptr, true);
    return found;
}

void TGlobalMixerShView::GetSizeLimits(ShaderViewSizeLimits& limits) {
    KView* host = FindSubView(kMainSocketId);
    auto* inner = dynamic_cast<TShaderView*>(host ? host->FindSubView(kEditViewId) : nullptr);
    if (!inner || inner == host) {
        TComplexShView::GetSizeLimits(limits);
        return;
    }
    inner->GetSizeLimits(limits);
    // Room around the inner view, added to the preferred size alone: 200 by 300 becomes 240 by
    // 320.
    limits.preferredHeight += 40;
    limits.preferredWidth += 20;
}

void TGlobalMixerShView::Relayout() {
    KView* host = FindSubView(kMainSocketId);
    // The inner view is laid out first, and the scroller is redrawn once both layouts are done.
    if (auto* inner = dynamic_cast<TShParamsView*>(host ? host->FindSubView(kEditViewId) : nullptr))
        if (inner != host) inner->Relayout();
    TComplexShView::Relayout();
    if (KView* scroller = FindSubView(kScrollerId)) scroller->InvalidateAll();
}

// shader_editor/TShParamsView.cpp
#include "shader_editor/TShParamsView.h"

#include "components/TExternalComponent.h"
#include "components/TResourceGuard.h"
#include "controls/AlertWithSkip.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/TString.h"
#include "framework/KDrawers.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "interfaces/ShadingRecord.h"
#include "scene/ParameterName.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShaderParamsCommand.h"
#include "shading/TShaderNode.h"

namespace {

// Connects a node's controls and operand sockets to the shader being edited. A control change
// becomes a command for the view's command handler, unless the view has no node or the module is
// absent or busy. For sockets, CanAcceptNode decides whether a node may go in, and ShowNodeInHost
// replaces the socket's content with a view read from resources and bound to the node. The channel
// is 0 at this level; subclasses can override GetChannel, and both the kind test and the alert
// text follow it.
TRegisteredClass<TShParamsView> gShParamsViewClass("TShParamsView");

/// The UI background counts as white when every component reaches this.
constexpr uint16_t kWhiteComponent = 0xFF00;

bool IsParameterEvent(int32_t eventNumber) {
    switch (eventNumber) {
    case 4:
    case 11:
    case 12:
    case 27:
    case 1500:
    case kNodeParameterChangedEvent:
        return true;
    default:
        return false;
    }
}

bool IsWhite(const RGBColor16& color) {
    return color.red >= kWhiteComponent && color.green >= kWhiteComponent && color.blue >= kWhiteComponent;
}

/// The view of the node read from its editor view resource, the node's component resources in
/// front of the chain while it is read (restored also when reading fails).
KView* ReadNodeView(TShaderNode& node) {
    // The guard lives until the function returns, so the view tree is completely read while the
    // node's own resources are in front.
    TResourceGuard guard = TResourceGuard::ForComponentInfo(node.GetComponentInfo());
    return GetViewServer().MakeViewTree(nullptr, nullptr, static_cast<int16_t>(node.GetEditorViewID()),
                                        {0, 0}, true);
}

} // namespace

void RegisterShParamsViewClass() {
    (void)gShParamsViewClass.GetPosition();
}

void TShParamsView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (IsParameterEvent(eventNumber) && fNode) {
        ShaderEditorModule* module = GetEditorModuleOf(*this);
        // While the module is busy, these events make no command and go up the handler chain
        // instead.
        if (module && !module->IsBusy()) {
            KCommandHandler* handler = GetCommandHandler();
            auto* command = new TShaderParamsCommand(*this);
            // The command is passed to the handler; without one it is deleted here, and the event
            // still ends in this view.
            if (handler)
                handler->PerformCommand(command);
            else
                delete command;
            return;
        }
    }
    KEventHandler::DoEvent(eventNumber, source, data);
}

void TShParamsView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    KView::SetFrame(frame, invalidate, propagate);
    if (!IsEditorRelayingOut(*this)) return;
    for (int32_t i = 1; i <= CountSubViews(); ++i) GetSubView(i)->AdjustFrames();
}

// Offering no node is always allowed. The enclosing edit view is asked first, with the id that
// skips the kind test, so its refusal comes before any alert. Kinds are compared only for a real
// socket id on a view that has a node.
bool TShParamsView::CanAcceptNode(OSType socketId, TShaderNode*& node) {
    if (!node) return true;
    if (auto* edit = dynamic_cast<TShaderView*>(FindEditView()))
        if (!edit->CanAcceptNode(kIgnoreKindSocket, node)) return false;
    if (socketId == kIgnoreKindSocket || !fNode) return true;

    uint32_t wanted = fNode->GetOperandKind(socketId);
    uint32_t offered = node->GetShadingFlags();
    // A channel kind has no fixed value type, so each side is first resolved through this view's
    // channel; the flag tells the offered side from the wanted one.
    if (wanted == kChannelKind) wanted = ChannelValueKind(GetChannel(), false);
    if (offered == kChannelKind) offered = ChannelValueKind(GetChannel(), true);
    // Kinds are bit masks, and one shared bit is enough for a match.
    if (wanted & offered) return true;

    ShaderEditorModule* module = GetEditorModuleOf(*this);
    ShaderEditorPrefs* prefs = module ? module->GetEditorPrefs() : nullptr;
    int16_t* skipFlag = prefs ? &prefs->dontAskReplace : nullptr;
    // A colour node offered to a scalar socket shares no bit and brings up the value alert. This
    // alert and the colour one share a single skip preference, so skipping one silences both.
    if (wanted == kScalarKind && (offered == kColorKind || offered == kVectorKind))
        return ConfirmAlert(kValueSocketAlert, skipFlag);
    if (wanted == kColorKind && offered == kVectorKind) return ConfirmAlert(kColorSocketAlert, skipFlag);
    // No skip flag is passed, so this question is asked each time. Mismatches not covered by these
    // three tests are accepted without asking.
    if (wanted == kVectorKind && node->IsConstant()) return ConfirmAlert(kVectorSocketAlert, nullptr);
    return true;
}

void TShParamsView::SetSubNode(OSType socketId, TShaderNode* node, ForceFullView force) {
    ShowNodeInHost(FindSubView(socketId), node, force, JustInserted::No);
}

TShaderNode* TShParamsView::GetSubNode(OSType socketId) {
    KView* socket = FailIfNull(FindSubView(socketId));
    if (!socket) return nullptr;
    auto* view = dynamic_cast<TShaderView*>(socket->FindSubView(kEditViewId));
    // The search may return the socket itself when it has the edit id; comparing the two keeps it
    // from being taken for its own content.
    return view && view != socket ? view->GetNode() : nullptr;
}

void TShParamsView::ShowNodeInHost(KView* socket, TShaderNode* node, ForceFullView force,
                                   JustInserted inserted) {
    // 1. The socket loses its background and its previous view.
    if (!socket) {
        Failure(-5);
        return;
    }
    if (KDrawer* background = socket->FindDrawer(kEraseDrawerId)) socket->RemoveDrawer(background, true);
    socket->ClearBackgroundDrawer();
    socket->InvalidateAll();
    KWindow* window = socket->GetWindow();
    KView* target = window ? window->GetTarget() : nullptr;
    // The target may lie inside the view deleted below. The weak reference lets this local pointer
    // be cleared in that case, which is why it is tested again before the target is restored.
    if (target) target->AddWeakReference(&target);
    socket->Focus(false, nullptr);
    if (KView* previous = socket->GetSubView(1)) delete previous;

    // 2.-5. The node's own view within the display depth, else the placeholder preview.
    if (node) {
        ShaderEditorModule* module = GetEditorModuleOf(*this);
        const int32_t depth = module ? module->GetMode() : kChannelOverviewMode;
        KView* view = nullptr;
        // With a depth of 2, a view that counts 1 node view still shows the operand in full, while
        // one that counts 2 uses the placeholder, unless the node has its own preview or full view
        // is forced.
        if (CountNodeViews() < depth || node->HasOwnPreview() || force == ForceFullView::Yes) {
            view = ReadNodeView(*node);
        } else {
            view = GetViewServer().MakeViewTree(nullptr, nullptr, kPlaceholderViewId, {0, 0}, true);
            if (!IsWhite(GetUIDefaults().faceColor))
                socket->AddDrawer(new TWhiteBackgroundAdorner, kPlaceholderBackgroundPriority, false);
        }
        socket->AddSubView(view);
        // The edit view may be the root of the tree just read or lie deeper in it. The whole tree
        // goes into the socket, but only the edit view receives the node.
        if (ViewIdOf(*view) != kEditViewId) view = view->FindSubView(kEditViewId);
        if (auto* nodeView = dynamic_cast<TShaderView*>(view)) {
            // The node is set before NodeInserted runs, so that call already finds it in the view.
            nodeView->SetNode(node);
            if (inserted == JustInserted::Yes) nodeView->NodeInserted();
        }
    }

    // 6. Redrawn, and the window's target is what it was.
    socket->InvalidateAll();
    if (target) {
        target->RemoveWeakReference(&target);
        if (window) window->SetTarget(target);
    }
}

void TShParamsView::CommitSubView(OSType socketId) {
    KView* socket = FailIfNull(FindSubView(socketId));
    if (!socket) return;
    auto* view = dynamic_cast<TShaderView*>(socket->FindSubView(kEditViewId));
    if (view && view != socket) view->CommitNode();
}

void TShParamsView::SetChannelNode(TShaderNode*) {}

TShaderNode* TShParamsView::GetHostedNode() {
    return nullptr;
}

// Setting even an unchanged frame is useful: during an editor relayout, SetFrame makes the
// subviews adjust theirs.
void TShParamsView::Relayout() {
    SetFrame(GetCurrentFrame(), true, true);
    InvalidateAll();
}

uint32_t TShParamsView::GetChannel() {
    return 0;
}

bool TShParamsView::ConfirmAlert(int16_t alertId, int16_t* skipFlag) {
    TString255 channel;
    ChannelName(GetChannel(), channel);
    return AlertWithSkip(alertId, skipFlag, &channel);
}

// Only a value with exactly one of the low eight bits set gets a channel name: 1 gives index 43, 4
// gives 45 and 128 gives 50. Both 0 and a combination such as 3 keep index 65.
void TShParamsView::ChannelName(uint32_t channel, TString& name) {
    int32_t index = 65;
    for (int32_t bit = 0; bit < 8; ++bit)
        if (channel == (1u << bit)) index = 43 + bit;
    name.SetText(ParameterName(index));
}

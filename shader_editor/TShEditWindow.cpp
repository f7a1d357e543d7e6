// shader_editor/TShEditWindow.cpp
#include "shader_editor/TShEditWindow.h"

#include "components/TResourceGuard.h"
#include "controls/KPlatformControl.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KViewServer.h"
#include "paint/shapes/InitPaint.h"
#include "shader_editor/ShEditWindowViews.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShaderView.h"
#include "shading/BGAdorner.h"
#include "shading/TShaderNode.h"

#include <algorithm>

namespace {

/// The parameter panel's holder and the group kept at the bottom.
constexpr OSType kParameterPanelId = 'VAR ';
constexpr OSType kBottomGroupId = 'bbbb';
constexpr OSType kAutoViewId = 'AUTO';
/// The events the window takes from its views.
constexpr int32_t kWindowButtonEvent = 3;
constexpr int32_t kWindowBoxEvent = 4;
constexpr int32_t kWindowChangeEvent = 1600;

// The list is a function-local static, so it is built on first use and exists before the first
// window's constructor adds itself, whatever the order of static initialization.
std::vector<TShEditWindow*>& EditorWindows() {
    static std::vector<TShEditWindow*> windows;
    return windows;
}

} // namespace

TRegisteredClass<TShEditWindow> gShEditWindowClass("TShEditWindow");

TShEditWindow::TShEditWindow() {
    EditorWindows().push_back(this);
}

TShEditWindow::~TShEditWindow() {
    std::vector<TShEditWindow*>& windows = EditorWindows();
    // Without this step the list would keep a pointer to a destroyed window, and code walking
    // `GetEditorWindows` would follow it.
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

// The field is set before the panel is rebuilt because `RebuildParameterPanel` reads `fShownNode`,
// not an argument. The preview follows the node even when the panel is left alone; null is
// accepted and leaves the panel holder empty.
void TShEditWindow::SetShownNode(TShaderNode* node) {
    if (node == fShownNode) return;
    fShownNode = node;
    if (!ShowsInTreeEditor(node)) RebuildParameterPanel();
    ShowNodeInPreview(node, false);
}

// True when the parameter panel can stay as it is: the node is in the module's history from level
// 2 on, and the holder's first subview is a shader view still showing the root. With a history
// count of 1 the loop never runs and the answer is false.
bool TShEditWindow::ShowsInTreeEditor(TShaderNode* node) {
    if (!fModule || !node || node == fModule->GetRoot()) return false;
    bool inHistory = false;
    for (int32_t level = 2; level <= fModule->CountHistory() && !inHistory; ++level)
        inHistory = fModule->GetHistoryAt(level) == node;
    KView* holder = FindSubView(kParameterPanelId);
    auto* editor = dynamic_cast<TShaderView*>(holder ? holder->GetSubView(1) : nullptr);
    return inHistory && editor && editor->GetNode() == fModule->GetRoot();
}

void TShEditWindow::RebuildParameterPanel() {
    KView* holder = FindSubView(kParameterPanelId);
    if (!holder) return;
    // Subviews count from 1, so the count itself is the index of the last one. Each is detached
    // before it is deleted, which also makes the count fall and ends the loop.
    while (holder->CountSubViews() > 0) {
        KView* old = holder->GetSubView(holder->CountSubViews());
        holder->RemoveSubView(old);
        delete old;
    }
    KView* panel = nullptr;
    if (fShownNode) {
        // The guard must outlive the `MakeViewTree` call, which builds the node's editor view
        // while the component's resources are in effect.
        TResourceGuard guard = TResourceGuard::ForComponentInfo(fShownNode->GetComponentInfo());
        panel = GetViewServer().MakeViewTree(
            nullptr, holder, static_cast<int16_t>(fShownNode->GetEditorViewID()), {0, 0}, true);
        if (auto* nodeView = dynamic_cast<TShaderView*>(panel)) nodeView->SetNode(fShownNode);
    }
    if (panel) {
        const Rect32 extent = panel->GetExtent();
        // Moves the panel to the holder's origin at its own size; rectangles run top, left,
        // bottom, right. An extent of {10, 20, 110, 220} gives the frame {0, 0, 100, 200}.
        panel->SetFrame(Rect32{0, 0, extent.bottom - extent.top, extent.right - extent.left}, true, true);
    }
    // Also reached with a null panel, when no node is shown or no view was made.
    if (fModule) fModule->RelayoutEditor(panel);
    holder->InvalidateAll();
}

void TShEditWindow::RestartPreview(TShaderNode* node) {
    KView* preview = FindSubView(kPreviewViewId);
    if (!preview) return;
    // The running adorner is stopped before the view is given another node.
    if (auto* adorner = dynamic_cast<BGAdorner*>(preview->FindDrawer(kBGAdornerId))) adorner->Stop();
    if (auto* nodeView = dynamic_cast<TShaderView*>(preview)) nodeView->SetNode(node);
}

void TShEditWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const OSType from = GetEventSourceId(source);
    switch (eventNumber) {
    case kWindowButtonEvent:
        if (from != kUseViewId) break;
        if (fModule) OpenInProgramEditor(*fModule, *this);
        return;
    case kWindowBoxEvent:
        if (from == kAutoViewId) {
            if (auto* box = dynamic_cast<KPlatformControl*>(source); box && fModule)
                fModule->SetAutoApplying(box->GetValue() != 0);
            return;
        }
        // Goes straight to the base class: sent through this method, event 1600 would be swallowed
        // by the case below.
        TShellWindow::DoEvent(kWindowChangeEvent, source, data);
        return;
    case 11:
    case 12:
    case 1500:
    case kWindowChangeEvent:
        return;
    case kPreviewDoubleClickEvent:
        if (!fModule) return;
        if (from == kPreviewViewId) {
            if (auto* preview = dynamic_cast<TMainShaderPreview*>(source))
                fModule->GoBack(preview->GetHistoryChoice());
        } else {
            fModule->GoInto(nullptr);
        }
        return;
    default:
        break;
    }
    TShellWindow::DoEvent(eventNumber, source, data);
}

void TShEditWindow::Open() {
    TShellWindow::Open();
    KView* editor = FindSubView(kEditViewId);
    // The edit view is looked up only after the base class has opened the window. Its absence
    // leads to the default shader, otherwise the existing editor is laid out.
    if (!editor)
        OpenDefaultShader();
    else if (fModule)
        fModule->RelayoutEditor(editor);
}

void TShEditWindow::OpenDefaultShader() {
    if (!fModule || fModule->GetRoot()) return;
    TShaderNode* primary = GetDefaultPaintShader();
    if (!primary) return;
    // A duplicate is opened, so edits do not reach the default paint shader itself. The reference
    // obtained here is released on success and on failure, and a failure is then raised again for
    // the caller.
    TShaderNode* clone = primary->Duplicate(kCopyForNewOwner);
    TFailureFrame frame;
    try {
        fModule->OpenShader(clone);
        clone->Release();
        frame.Remove();
    } catch (const TFailure& failure) {
        clone->Release();
        Failure(failure.Number(), failure.Message());
    }
}

void TShEditWindow::NotifyMoved() {
    TShellWindow::NotifyMoved();
    if (!IsActive() || !fModule) return;
    if (KView* preview = FindSubView(kPreviewViewId))
        if (auto* adorner = dynamic_cast<BGAdorner*>(preview->FindDrawer(kBGAdornerId))) adorner->Stop();
}

void TShEditWindow::ResizeTo(Point16 size) {
    const Point32 before = GetSize();
    TShellWindow::ResizeTo(size);
    // Uses the height really reached, not the one asked for. If 400 grows to 450, a bottom group
    // at 360 to 400 moves to 410 to 450, keeping its height.
    const int32_t change = GetSize().v - before.v;
    KView* bottom = FindSubView(kBottomGroupId);
    if (!bottom || change == 0) return;
    const Rect32 frame = bottom->GetFrame();
    bottom->SetFrame(Rect32{frame.top + change, frame.left, frame.bottom + change, frame.right}, true, true);
}

int16_t TShEditWindow::HitPart(Point32) {
    return 0;
}

void TShEditWindow::TakeSizeLimits(const ShaderViewSizeLimits& limits) {
    KView* holder = FailIfNull(FindSubView(kParameterPanelId));
    const Point32 size = GetSize();
    const Point32 panel = holder->GetSize();
    // The window's minimum is the panel's minimum plus everything around the holder: a limit of
    // 200 in a 500 high window with a 300 high holder gives 400. Clamping keeps the narrowing to
    // 16 bits from wrapping.
    fMinimumHeight =
        static_cast<int16_t>(std::clamp<int32_t>(limits.minimumHeight + size.v - panel.v, 0, 32767));
    fMinimumWidth =
        static_cast<int16_t>(std::clamp<int32_t>(limits.minimumWidth + size.h - panel.h, 0, 32767));
    Rect16 placement;
    GetPlacement(placement);
    SetPlacement(Point16{fMinimumWidth, fMinimumHeight}, Point16{placement.right, placement.bottom});
}

// `force` restarts the preview even for the node already in it; otherwise a repeated call changes
// nothing, including the start count.
void TShEditWindow::ShowNodeInPreview(TShaderNode* node, bool force) {
    if (node == fPreviewNode && !force) return;
    fPreviewNode = node;
    ++fPreviewStarts;
    RestartPreview(node);
}

void TShEditWindow::RefreshPreview() {
    if (!fPreviewNode) return;
    // The node is marked stale before the restart, so that the restarted preview does not begin
    // from the old state.
    fPreviewNode->MarkPreviewStale();
    ++fPreviewStarts;
    RestartPreview(fPreviewNode);
}

// Clears only the pointers, without rebuilding panel or preview. A pointer left behind could equal
// that of a later node at the same address, and `SetShownNode` would then return early.
void TShEditWindow::ForgetNode(TShaderNode* node) {
    if (fShownNode == node) fShownNode = nullptr;
    if (fPreviewNode == node) fPreviewNode = nullptr;
}

// Returns the live list, not a copy: creating or destroying an editor window while iterating over
// it invalidates the iterators.
const std::vector<TShEditWindow*>& TShEditWindow::GetEditorWindows() {
    return EditorWindows();
}

// shader_editor/TShaderPreview.cpp
#include "shader_editor/TShaderPreview.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/THostContainer.h"
#include "shader_editor/TShaderDragSource.h"
#include "shading/BGAdorner.h"
#include "shading/TShaderNode.h"

#include <utility>

namespace {

// Draws shader nodes as small images and makes the previews take turns on one shared renderer.
// `Draw` shows a finished image directly; otherwise it waits until `gDrawingPreview` is free,
// claims it, lends the renderer the editor's object and time, and takes both back after success or
// failure. Since waiting lets other cooperative threads run, the node is held by a reference, and
// `StopDrawing` ends a running render when the view moves or is destroyed. The palette menu draws
// its nodes without the shared renderer and takes no part in the turns.
TRegisteredClass<TShaderPreview> gShaderPreviewClass("TShaderPreview");

/// The preview drawing through the shared renderer (main thread and its cooperative threads).
TShaderPreview* gDrawingPreview = nullptr;

/// The code a render meets when its preview goes.
constexpr int32_t kPreviewGoneKillCode = 1;

/// The id of the running cooperative thread when it is not the program thread; 0 otherwise.
int32_t CurrentBackgroundThread() {
    TCoThreadManager* manager = GetCoThreadManager();
    TWorkCoThread* thread = manager ? manager->CurrentWorkThread() : nullptr;
    // No manager, no running thread and the program thread all give 0, so `StopDrawing` never
    // tries to kill the program thread.
    return thread && thread != manager->ProgramThread() ? thread->Id() : 0;
}

/// The text over a preview that is not ready: 'STR#' 9750 item 2.
constexpr int16_t kNotReadyItem = 2;

} // namespace

void RegisterShaderPreviewClass() {
    (void)gShaderPreviewClass.GetPosition();
}

TShaderPreview* TShaderPreview::GetDrawingPreview() {
    return gDrawingPreview;
}

TShaderPreview::TShaderPreview() {
    fFullView = false;
}

TShaderPreview::~TShaderPreview() {
    // Has to happen here, while the members are intact, because a render on another thread still
    // uses them.
    StopDrawing();
}

void TShaderPreview::DoPostCreate(KContentHandler* document) {
    TShaderView::DoPostCreate(document);
    // A renderer set earlier through `UseRenderer` stays in place.
    if (!fRenderer) fRenderer = &GetSharedPreviewRenderer();
}

void TShaderPreview::SetNode(TShaderNode* node) {
    fNode = node;
    RedrawNow();
}

void TShaderPreview::RedrawNow() {
    KWindow* window = GetWindow();
    KView* target = window ? window->GetTarget() : nullptr;
    // Drawing can yield, and the target view may go meanwhile. The weak reference is registered on
    // the local's address, which is why `target` is tested again after `DrawNow` and why the
    // reference is removed before the local goes out of scope.
    if (target) target->AddWeakReference(&target);
    DrawNow();
    if (target) {
        target->RemoveWeakReference(&target);
        window->SetTarget(target);
    }
}

void TShaderPreview::Draw(KPort& port, const Rect32&) {
    if (!fNode) return;
    // Held for the whole drawing: a yield may let the node's socket replace it.
    TShaderNode* node = fNode;
    // The rest of the method uses the local, because `fNode` may name another node after a yield.
    node->AddRef();
    struct TRelease {
        TShaderNode* node;
        ~TRelease() { node->Release(); }
    } release{node};

    // 1.-2. The editor's preview kind; maps read afresh.
    const Rect16 rect = GetPortExtent();
    // The kind is set, and a node with maps invalidated, before readiness is asked, so the answer
    // applies to the current settings. A node with maps is invalidated once more at the end.
    if (ShaderEditorModule* module = GetEditorModuleOf(*this)) node->SetPreviewKind(module->GetPreviewKind());
    if (node->UsesMaps()) node->Invalidate();

    if (node->IsPreviewReady()) {
        // 3. From the node's image.
        node->DrawPreview(rect, fRenderer, &port, false);
    } else {
        // 4. One preview renders at a time; the others yield until it is done. The renderer
        // renders for the editor's preview object at its time, and forgets both afterwards.
        while (gDrawingPreview && gDrawingPreview != this) CoYield(0);
        // Cooperative threads switch only when one yields. Nothing yields between the last test of
        // the loop and this claim, so two previews cannot both take the renderer.
        gDrawingPreview = this;
        // Recorded so that `StopDrawing`, called from another thread, can find the render and end
        // it.
        fDrawingThread = CurrentBackgroundThread();
        ShaderEditorModule* module = GetEditorModuleOf(*this);
        fPreviewObject = module ? module->GetPreviewObject() : nullptr;
        fPreviewTime = module ? module->GetPreviewTime() : 0;
        // Another kind of render service gives null here and is used without a preview object.
        auto* renderer = dynamic_cast<TShaderPreviewRenderer*>(fRenderer);
        if (renderer) renderer->SetPreviewObject(fPreviewObject, fPreviewTime);
        TFailureFrame frame;
        try {
            node->DrawPreview(rect, fRenderer, &port, false);
            frame.Remove();
        } catch (const TFailure& failure) {
            // The renderer, thread id and claim are reset before the failure is passed on;
            // otherwise waiting previews would yield forever on a claim nobody gives up.
            if (renderer) renderer->SetPreviewObject(nullptr, 0);
            fDrawingThread = 0;
            if (gDrawingPreview == this) gDrawingPreview = nullptr;
            Failure(failure.Number(), failure.Message());
            return;
        }
        if (renderer) renderer->SetPreviewObject(nullptr, 0);
        fDrawingThread = 0;
        // Only this preview's own claim is dropped: `StopDrawing` may have cleared it during the
        // render and another preview may have claimed the renderer since.
        if (gDrawingPreview == this) gDrawingPreview = nullptr;
    }

    // 5.
    if (node->UsesMaps()) node->Invalidate();
}

void TShaderPreview::NotifyMoved() {
    KView::NotifyMoved();
    StopDrawing();
}

void TShaderPreview::StopDrawing() {
    if (auto* adorner = dynamic_cast<BGAdorner*>(FindDrawer(kBGAdornerId))) adorner->Stop();
    // A render of this preview on another cooperative thread unwinds before the view goes.
    if (const int32_t thread = std::exchange(fDrawingThread, 0);
        thread && thread != CurrentBackgroundThread()) {
        // `fDrawingThread` was already set to 0 by the exchange, so a second call during the
        // yields below finds nothing to kill. The current thread is excluded because it would wait
        // for its own end.
        KillCoThread(thread, kPreviewGoneKillCode);
        while (CoThreadExists(thread)) CoYield(0);
    }
    if (gDrawingPreview == this) gDrawingPreview = nullptr;
}

bool TShaderPreview::DoMouseDown(Point32 point, KEvent& event, void* data) {
    // Only a count of exactly 2 is a double click; a count of 3 starts a drag like a single click.
    if (event.fClickCount == 2) {
        HandleEvent(kPreviewDoubleClickEvent, this, &event);
        return true;
    }
    (void)data;
    if (fNode) StartShaderDrag(*this, fNode, point);
    return true;
}

bool TShaderPreview::SizeInDialogUnits() {
    return false;
}

// TShaderPreviewMenu -------------------------------------------------------------------------------

TShaderPreviewMenu::TShaderPreviewMenu(std::vector<TShaderNode*> nodes) : fNodes(std::move(nodes)) {
    // Counts `fNodes`, not the parameter, which has been moved from by now.
    SetItemLayout(kItemSize, kItemSize, static_cast<int16_t>(fNodes.size()));
}

void TShaderPreviewMenu::DrawItem(int16_t index, Point16 position, bool highlighted) {
    if (KPort* port = GetPort()) DrawItemInto(*port, index, position, highlighted);
}

void TShaderPreviewMenu::DrawItemInto(KPort& port, int16_t index, Point16 position, bool highlighted) {
    // With three nodes the indices 1 to 3 draw; 0 and 4 do nothing.
    if (index < 1 || index > static_cast<int32_t>(fNodes.size())) return;
    TShaderNode* node = fNodes[static_cast<size_t>(index - 1)];
    if (!node) return;
    // For a position of v 10, h 20 the item is (10, 20, 46, 56) as top, left, bottom, right. The
    // cell below becomes (12, 22, 44, 54), 32 x 32, and the frame (11, 21, 45, 55).
    const Rect16 item{position.v, position.h, static_cast<int16_t>(position.v + kItemSize),
                      static_cast<int16_t>(position.h + kItemSize)};
    const Rect16 cell{static_cast<int16_t>(item.top + 2), static_cast<int16_t>(item.left + 2),
                      static_cast<int16_t>(item.bottom - 2), static_cast<int16_t>(item.right - 2)};
    // No render service is passed, so drawing a menu item never waits for `gDrawingPreview`.
    node->DrawPreview(cell, nullptr, &port, false);
    const uint16_t shade = highlighted ? 0 : 0xFFFF;
    port.SetPen(kPenModeCopy, kPenSolid, 2, shade, shade, shade);
    port.FrameRect({static_cast<int16_t>(item.top + 1), static_cast<int16_t>(item.left + 1),
                    static_cast<int16_t>(item.bottom - 1), static_cast<int16_t>(item.right - 1)});
    port.SetPenNormal();
    if (!node->IsPreviewReady()) {
        TString255 text;
        GetIndexedString(text, kShaderEditorStrings, kNotReadyItem);
        port.SetFont(GetUIDefaults().defaultFont);
        port.DrawText(cell, text, 1, 2 | 4);
    }
}

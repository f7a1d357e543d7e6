// scene_view/EVView.cpp - the interactive 3D view.
#include "scene_view/EVView.h"

#include "app/TDocumentManager.h"
#include "app/TShellWindow.h"
#include "components/ModuleHost.h"
#include "controls/KScrollView.h"
#include "controls/TStatusView.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/TColor.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "interfaces/IScene.h"
#include "platform/win32/Cursors.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/base/SystemServices.h"
#include "rendering/TRenderList.h"
#include "rendering/TRenderProgress.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"
#include "rendering/TRendererComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TRayGrid.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"
#include "scene_view/CenteringView.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/ProductionFrame.h"
#include "scene_view/TPortLineDrawer.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/ViewModule.h"
#include "scene_view/ViewPreferences.h"
#include "scene_view/WorkingBoxPlane.h"

#include <algorithm>
#include <cmath>

namespace {

/// A counted hold on a view that a posted command keeps: null once the view is gone.
class TViewHold {
public:
    // The count is taken on the view's reference object and not on the view, so a waiting command
    // does not keep the view alive.
    explicit TViewHold(EVView* view) : fReference(view->GetViewReference()) { fReference->AddRef(); }
    ~TViewHold() { fReference->Release(); }
    TViewHold(const TViewHold&) = delete;
    TViewHold& operator=(const TViewHold&) = delete;
    // Ask again at the moment of use and test the result: the view can be destroyed between the
    // posting of a command and its DoIt.
    EVView* Get() const { return static_cast<EVView*>(fReference->GetView()); }

private:
    KViewReference* fReference;
};

/// The last redraw thread any view started.
int32_t sLastRedrawThread = 0;
class TViewRedrawCommand;
/// The redraw notice command that is waiting; null for none.
TViewRedrawCommand* sRedrawPending = nullptr;

// Sent by TViewRedrawCommand and answered in Notify, which then calls RedrawIfNeeded.
constexpr int32_t kRedrawNotice = 73;
constexpr int32_t kDrawFailureInvalidate = 1067;
// With this number RedrawThreadMain ends quietly, without resetting the preset or raising the
// failure again.
constexpr int32_t kStoppedFailure = 1638;
constexpr size_t kRedrawStackSize = 0xC000;
constexpr int16_t kCellSize = 16;
constexpr uint16_t kLightCell = 0xFFFF;
constexpr uint16_t kDarkCell = 0x8000;
// Both limits are in the units of TickCount, since ShouldAbortPreview adds them to the start tick
// of a render.
constexpr int32_t kDragTimeLimit = 60;
constexpr int32_t kTimeChangeLimit = 60000;

bool IsObjectNode(TSceneNode* node) {
    return node && node->GetKind() == kObjectNodeKind;
}

// Gives 0 for null and for nodes of another kind, so callers can compare subtypes without testing
// the node first. The kind is checked before the cast to TObjectNode.
int32_t SubtypeOf(TSceneNode* node) {
    return IsObjectNode(node) ? static_cast<TObjectNode*>(node)->GetSubtype() : 0;
}

bool IsEmpty(const Rect32& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

// Rectangles that do not meet give the zero rectangle and not an inverted one: rows 0 to 10
// against rows 20 to 30 would give top 20 and bottom 10, which IsEmpty turns into {}.
Rect32 Intersection(const Rect32& a, const Rect32& b) {
    Rect32 r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
             std::min(a.right, b.right)};
    return IsEmpty(r) ? Rect32{} : r;
}

/// The smallest rectangle holding both; an empty one adds nothing.
Rect32 Union(const Rect32& a, const Rect32& b) {
    // Without these two tests a zero rectangle would stretch the result to the origin.
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
            std::max(a.right, b.right)};
}

Rect32 ToRect32(const Rect16& r) {
    return {r.top, r.left, r.bottom, r.right};
}

/// Posted by a draw that failed with 1067: the view renders again.
class TInvalidateViewCommand final : public KCommand {
public:
    explicit TInvalidateViewCommand(EVView* view)
        : KCommand(0, nullptr, false, false, nullptr), fView(view) {}
    void DoIt() override {
        if (EVView* view = fView.Get()) view->InvalidateRender();
    }

private:
    TViewHold fView;
};

/// Broadcasts the redraw notice to every open module.
class TViewRedrawCommand final : public KCommand {
public:
    TViewRedrawCommand() : KCommand(0, nullptr, false, false, nullptr) {}
    /// A command dropped unprocessed (the application going) lets the next one be posted.
    ~TViewRedrawCommand() override {
        // DoIt has already cleared the pointer, and a newer command may have been registered
        // since. The comparison keeps the death of this one from wiping out that registration.
        if (sRedrawPending == this) sRedrawPending = nullptr;
    }
    void DoIt() override {
        // Cleared before the broadcast, so that a redraw asked for while the notice is being
        // handled posts a new command instead of being taken as already waiting.
        sRedrawPending = nullptr;
        BroadcastMessage(nullptr, kRedrawNotice, 0, false);
    }
};

/// Posted when a background redraw failed: mode 4 falls back to preset 1.
class TResetPresetCommand final : public KCommand {
public:
    explicit TResetPresetCommand(EVView* view) : KCommand(0, nullptr, false, false, nullptr), fView(view) {}
    void DoIt() override {
        EVView* view = fView.Get();
        TInteractivePreviewPrefs& prefs = GetInteractivePreviewPrefs();
        // The state may have changed since the failure, so it is tested again here. With preset 1
        // already chosen there is nothing to fall back to, and stopping there keeps a failing
        // render from being restarted without end.
        if (view && prefs.chosenPreset != 1 && view->GetRenderMode() == 4) {
            prefs.chosenPreset = 1;
            // Forced because the mode is 4 already: SetRenderMode would otherwise return before
            // taking the new preset into fRasterStep.
            view->SetRenderMode(4, true);
        }
    }

private:
    TViewHold fView;
};

/// Renders the rectangle once the view's image is complete.
class TRenderRectCommand final : public KCommand {
public:
    TRenderRectCommand(EVView* view, const Rect32& area)
        : KCommand(0, nullptr, false, false, nullptr), fView(view), fArea(area) {}
    void DoIt() override {
        // RenderRect may find the image still incomplete, in which case it posts a fresh command
        // of this type and returns.
        if (EVView* view = fView.Get()) view->RenderRect(fArea);
    }

private:
    TViewHold fView;
    Rect32 fArea;
};

// Fits the static method to the renderer's callback type. The pointer is the view that was handed
// over with the callback in PrepareRender.
uint8_t AbortPreviewCallback(int16_t, void* view) {
    return EVView::ShouldAbortPreview(view) ? 1 : 0;
}

// Takes over the command. With no application to post to it is deleted at once, which also runs
// the destructor that clears sRedrawPending.
void PostToApplication(KCommand* command) {
    if (KApplication* application = GetApplication())
        application->PostCommand(command);
    else
        delete command;
}

} // namespace

// Creation --------------------------------------------------------------------------------------

EVView::EVView() : fRenderer(NewZBufferRenderer()) {
    // Both values are copied when the view is made, so a later change to the preferences does not
    // by itself reach this view.
    const TInteractivePreviewPrefs& prefs = GetInteractivePreviewPrefs();
    fPreviewFlag = prefs.previewFlagMode3 != 0 ? 1 : 0;
    fCollisionOption = prefs.collisionOption;
}

EVView::~EVView() {
    if (ViewModule::IsScenePlaying(fBranch, false)) ViewModule::IsScenePlaying(fBranch, true);
    // The redraw thread has to go before the renderer is released, because RenderRegion draws
    // through fRenderer on that thread.
    StopRedrawThread(true);
    if (fRenderer) fRenderer->Release();
    fRenderer = nullptr;
    fOverlayClients.RemoveAll();
    fDrawingPort.reset();
    if (fRedrawThread) {
        KillCoThread(fRedrawThread, 0);
        fRedrawThread = 0;
    }
}

OSType EVView::GetTypeKey() {
    return kEVViewTypeKey;
}

void EVView::ReadFields(TStream& stream) {
    KView::ReadFields(stream);
    // The page takes the size the base class has just read, so KView::ReadFields has to come
    // first. Zoom level 5 goes with the scale of 1 set below.
    const Point32 size = GetSize();
    fPageWidth = float(size.h);
    fPageHeight = float(size.v);
    fZoomLevel = 5;
    fScale = 1.0f;
    fBaseScale = 0.0f;
    fCamera = nullptr;
    fBranch = nullptr;
    fOverlayClients.RemoveAll();
}

void EVView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // Made here and not in the constructor because it needs the page height that ReadFields sets.
    // The origin goes to the middle of the page: 640 by 480 gives (320, 240).
    fDrawingPort = std::make_unique<TViewDrawingPort>(fPageHeight, GetPort());
    fDrawingPort->SetOrigin(fPageWidth / 2, fPageHeight / 2);
    // In its pane the page sits centred in the scroller's centring view.
    if (KScrollView* scroller = FindScrollView())
        if (auto* centring = dynamic_cast<CenteringView*>(scroller->FindSubView('CENT')))
            centring->SetCentring(true);
}

// Null when the window is not a TShellWindow or its owner is not a ViewModule. The event methods
// below then fall back to the behaviour of KView.
ViewModule* EVView::GetOwnerModule() {
    auto* window = dynamic_cast<TShellWindow*>(GetWindow());
    return window ? dynamic_cast<ViewModule*>(TShellWindow::GetOwnerOf(window)) : nullptr;
}

void EVView::SetScene(TSceneNode* node) {
    if (node == fBranch) return;
    // The running redraw reads fBranch, so it is stopped before the branch is exchanged. A null
    // node ends the old redraw but asks for no new one.
    StopRedrawThread(false);
    fBranch = node;
    if (fRenderer) fRenderer->SetScene(node);
    if (node) InvalidateRender();
}

// Hands the camera on without asking for a render. A caller that wants the picture to follow has
// to call InvalidateRender as well.
void EVView::SetCamera(TCameraNode* camera) {
    fCamera = camera;
    if (fRenderer) fRenderer->SetCamera(camera);
}

// Force lets the same mode be sent again, which is needed when the preferences behind it have
// changed.
void EVView::SetRenderMode(int32_t mode, bool force) {
    if (mode == fRenderMode && !force) return;
    fRenderMode = mode;
    // The chosen preset serves as the raster step in mode 4 alone: preset 3 gives a step of 3
    // there and of 1 in the other modes.
    fRasterStep = mode == 4 ? GetInteractivePreviewPrefs().chosenPreset : 1;
    SendPreviewProperties();
    InvalidateRender();
}

void EVView::AddOverlayClient(WorkingBoxPlane* plane) {
    // Positions in the list start at 1, so 0 means the plane is not in it. A plane added twice is
    // therefore still drawn once per pass. The list holds plain pointers that
    // PrepareOverlayClients follows, so a plane must be removed before it is destroyed.
    if (fOverlayClients.IndexOf(plane) == 0) fOverlayClients.Append(plane);
}

void EVView::RemoveOverlayClient(WorkingBoxPlane* plane) {
    fOverlayClients.Remove(plane);
}

// Called just before BeginDraw so that a draw starts with the current display colours. Without
// registered preferences nothing is sent.
void EVView::SendDisplayRecord() {
    if (const TViewColorPrefs* colors = GetRegisteredViewColorPrefs())
        fRenderer->SetDisplayRecord(DisplayRecordOf(colors->displayRecord));
}

void EVView::SendPreviewProperties() {
    if (!fRenderer) return;
    const TInteractivePreviewPrefs& prefs = GetInteractivePreviewPrefs();
    const bool mode4 = fRenderMode == 4;
    fRenderer->Reset(0);
    TParamBlock& params = fRenderer->GetParams();
    // SetParam takes an address, so the zero needs a variable, and its type has to match the
    // preference fields for the two sides of the choices below to agree.
    const int16_t zero = 0;
    params.SetParam('RAST', &fRasterStep);
    const float flatness = fRenderMode == 5 ? 1.0f : 0.5f;
    params.SetParam('FLAT', &flatness);
    TDocumentManager* manager = GetDocumentManager();
    // The flag is 1 only if the module's display flag and the document manager's flag are both
    // set. A missing module or manager counts as off.
    const int16_t lightCones =
        fModule && fModule->GetDisplayFlag() && manager && manager->GetShLCFlag() ? 1 : 0;
    params.SetParam('DRLC', &lightCones);
    // The texture and light preferences belong to mode 4. The other modes are sent an explicit
    // zero, so that values from an earlier mode 4 do not linger.
    params.SetParam('TxtM', mode4 ? &prefs.textureMode : &zero);
    params.SetParam('DLit', mode4 ? &prefs.diffuseLights : &zero);
    params.SetParam('SLit', mode4 ? &prefs.specularLights : &zero);
    params.SetParam('LCnC', mode4 ? &prefs.lightCones : &zero);
    if (mode4) params.SetParam('GdiL', &prefs.gdiLights);
    const uint8_t shadows = 0;
    params.SetParam('ZKSH', &shadows);
    params.SetParam('FLit', &prefs.fastLights);
    // The ambient light depends on the mode too, so it is sent again with the rest.
    UpdateAmbientLight();
}

// Mode 4 with its scene ambient preference at 0 uses preset colour 7. Otherwise the light is asked
// of the scene through IScene, and if the scene offers no such interface the colour is sent just
// as TColor constructs it.
void EVView::UpdateAmbientLight() {
    if (!fRenderer || !fBranch) return;
    TScene* scene = fBranch->GetScene();
    if (!scene) return;
    TColor light;
    if (fRenderMode == 4 && GetInteractivePreviewPrefs().sceneAmbientMode4 == 0) {
        light.SetPreset(7);
    } else if (IUnknown* object = scene->GetExtensionInterface()) {
        void* sceneInterface = nullptr;
        if (object->QueryInterface(IID_IScene, &sceneInterface) == S_OK && sceneInterface) {
            static_cast<IScene*>(sceneInterface)->GetAmbientLight(&light);
            // Balances the reference that a successful QueryInterface added.
            static_cast<IScene*>(sceneInterface)->Release();
        }
    }
    fRenderer->SetAmbientLight(light);
}

// Drawing ---------------------------------------------------------------------------------------

void* EVView::GetPlatformPort() {
    KPort* port = GetPort();
    return port ? port->GetHelper() : nullptr;
}

// Moves the top-left corner of the drawn area to (0, 0): an area starting at top 40, left 25 gives
// {-40, -25}, vertical first.
Point16 EVView::DrawOffset() const {
    return {int16_t(-fDrawnArea.top), int16_t(-fDrawnArea.left)};
}

// Asks by trying: a copy to no port with an empty rectangle. E_NOTIMPL means that the renderer
// keeps no image; other results, errors included, count as a cache.
bool EVView::HasImageCache() {
    return fRenderer && fRenderer->CopyImage(nullptr, Rect16{}) != E_NOTIMPL;
}

// Does its own part once the view sits in a window with a module. A changed extent makes the old
// image useless, so the redraw is stopped, the renderer prepared for the new area and a render
// asked for.
void EVView::ComputeOrigin() {
    KView::ComputeOrigin();
    if (!GetWindow() || !fModule || !GetOwnerModule()) return;
    const Rect32 previous = fDrawnArea;
    // The view's own coordinates, where its page lies: the frame is in the superview's, which
    // centres a page smaller than the window.
    fDrawnArea = GetExtent();
    // With the same extent the image remains valid, so a finished one is shown again and nothing
    // is rendered.
    if (fDrawnArea == previous) {
        if (fImageComplete) DrawNow();
        return;
    }
    fOverlayPrepared = 0;
    SendPreviewProperties();
    // Has to come before PrepareRender, since the running redraw uses the same renderer.
    StopRedrawThread(false);
    Focus(true, nullptr);
    fRenderer->PrepareRender(fDrawnArea.ToRect16(), Vector2{fPageWidth / 2, fPageHeight / 2}, fScale,
                             &AbortPreviewCallback, this);
    // This pass draws no instances. It opens a draw so that the overlay clients can put their
    // lines into the renderer's overlay target for the new area.
    if (!IsEmpty(fDrawnArea) && !fPreviewFlag) {
        SendDisplayRecord();
        fRenderer->BeginDraw(GetPlatformPort(), fDrawnArea.ToRect16(), DrawOffset(), int16_t(fRenderMode));
        PrepareOverlayClients();
        fRenderer->EndDraw();
    }
    // Tells a drag in progress that the areas it remembers no longer fit: its next step then
    // covers the whole extent.
    fFrameChanged = 1;
    fImageComplete = 0;
    InvalidateRender();
}

void EVView::DrawCheckerboard(KPort& port, const Rect32& area) {
    // Cells are fixed to the local origin, so scrolling moves them with the picture.
    const auto floorCell = [](int32_t value) {
        // Integer division rounds toward zero, which would give the cells on both sides of 0 the
        // same index. Negative values are therefore rounded down: -1 and -16 give cell -1, and -17
        // gives -2.
        return value >= 0 ? value / kCellSize : -((-value + kCellSize - 1) / kCellSize);
    };
    for (int32_t row = floorCell(area.top); row * kCellSize < area.bottom; ++row) {
        for (int32_t column = floorCell(area.left); column * kCellSize < area.right; ++column) {
            const Rect32 cell{row * kCellSize, column * kCellSize, (row + 1) * kCellSize,
                              (column + 1) * kCellSize};
            // Cells at the edge are cut to the area, so nothing outside it is painted.
            const Rect32 part = Intersection(cell, area);
            if (IsEmpty(part)) continue;
            // The lowest bit of the sum alternates for negative indices as well, so the pattern
            // runs on unbroken across the origin.
            const uint16_t grey = ((row + column) & 1) == 0 ? kLightCell : kDarkCell;
            port.FillRectRGB(part.ToRect16(), grey, grey, grey);
        }
    }
}

// Until the image is complete the checkerboard stands in for it; the background redraw then calls
// DrawNow, which brings the picture. A complete image takes one of four ways: rendered afresh when
// the renderer keeps no cache, copied as it is with the preview flag, or copied with the module's
// overlay drawn either into the renderer's image beforehand or onto the port afterwards.
void EVView::Draw(KPort& port, const Rect32& area) {
    const Rect32 portArea = area;
    if (!fImageComplete) {
        DrawCheckerboard(port, portArea);
        return;
    }
    IRendererLock* lock = nullptr;
    TFailureFrame frame;
    try {
        if (!HasImageCache()) {
            RenderRegion(area, fRenderMode);
        } else if (fPreviewFlag) {
            // No overlay call here: with the preview flag RenderRegion has already drawn the
            // overlay into the image.
            fRenderer->CopyImage(GetPlatformPort(), portArea.ToRect16());
        } else if ((lock = fRenderer->GetLockInterface()) != nullptr) {
            const Rect16 locked = portArea.ToRect16();
            lock->Lock(&locked);
            // A null port sends the overlay through the renderer's own line drawer, so it has to
            // be drawn under the lock and before the copy.
            DrawModuleOverlay(nullptr);
            fRenderer->CopyImage(GetPlatformPort(), portArea.ToRect16());
            lock->Unlock();
            lock->Release();
            // Cleared so that a failure further down does not release the lock interface a second
            // time.
            lock = nullptr;
        } else {
            // Here the overlay goes straight onto the port, so the copy comes first; the other way
            // round it would cover the lines.
            fRenderer->CopyImage(GetPlatformPort(), portArea.ToRect16());
            DrawModuleOverlay(&port);
        }
        if (ViewModule* owner = GetOwnerModule()) owner->DrawOnPort(&port, area);
        frame.Remove();
    } catch (const TFailure& failure) {
        if (lock) lock->Release();
        DrawCheckerboard(port, portArea);
        // Failures end here and are not raised again; the checkerboard stays on the screen. For
        // 1067 the new render is asked for by a posted command, so that it starts after this draw
        // has returned.
        if (failure.Number() == kDrawFailureInvalidate) {
            PostToApplication(new TInvalidateViewCommand(this));
        } else {
            fImageComplete = 0;
            fRenderer->PrepareRender(fDrawnArea.ToRect16(), Vector2{fPageWidth / 2, fPageHeight / 2}, fScale,
                                     &AbortPreviewCallback, this);
        }
    }
}

void EVView::InvalidateAll() {
    KView::InvalidateAll();
}

// With an owner module its answer is final, even when it is false; KView is asked only when there
// is no module. HandleCursor differs: there a false answer from the module goes on to KView.
bool EVView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    if (ViewModule* owner = GetOwnerModule()) return owner->DoMouseDown(point, event);
    return KView::DoMouseDown(point, event, data);
}

void EVView::DoContextMenu(Point32 point, KEvent& event, void* data) {
    if (ViewModule* owner = GetOwnerModule())
        if (owner->DoContextMenu()) return;
    // The view's own context menu carries the presets in its preview menu.
    if (const int32_t id = GetContextMenuID(); id != -1) {
        // A result of 0 carries no command to handle. The method returns all the same, so that
        // KView does not bring up a second menu.
        if (const int32_t command = PopUpViewContextMenu(*this, int16_t(id), point))
            HandleMenuCommand(command);
        return;
    }
    KView::DoContextMenu(point, event, data);
}

void EVView::MouseEnterLeave(bool entered) {
    KView::MouseEnterLeave(entered);
    if (ViewModule* owner = GetOwnerModule()) owner->MouseEnteredView(entered);
}

bool EVView::HandleCursor(Point32 point) {
    if (ViewModule* owner = GetOwnerModule())
        if (owner->TrackCursor(point)) return true;
    return KView::HandleCursor(point);
}

int32_t EVView::GetContextMenuID() {
    // A non-zero answer from the module replaces the view's own menu number; 0 leaves the choice
    // to KView. DoContextMenu reads -1 as no menu.
    if (ViewModule* owner = GetOwnerModule())
        if (intptr_t id = owner->HandleMessage('GtMC', 0)) return int32_t(id);
    return KView::GetContextMenuID();
}

KObject* EVView::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    if (ViewModule* owner = GetOwnerModule()) return owner->MakeDropTarget(point, flavors, out);
    return KView::MakeDropTarget(point, flavors, out);
}

// Runs between BeginDraw and EndDraw of the renderer. A renderer without an overlay target draws
// no planes, but the pass is still marked as made, until ComputeOrigin clears the mark.
void EVView::PrepareOverlayClients() {
    void* target = fRenderer ? fRenderer->GetOverlayTarget() : nullptr;
    if (target) {
        const float s = fDrawingPort ? fDrawingPort->GetScale() : 1.0f;
        const float h = fDrawingPort ? fDrawingPort->GetOriginH() : 0.0f;
        const float v = fDrawingPort ? fDrawingPort->GetOriginV() : 0.0f;
        auto* drawer = static_cast<ILineDrawer*>(target);
        // User coordinates run upward and the device's run downward, hence the negative vertical
        // scale and the offset measured from the page's height: a page 480 high with its origin at
        // 180 gives 300.
        const Vector2 offset{h, fPageHeight - v}, scale{s, -s};
        drawer->SetTransform(&offset, &scale);
        for (int32_t i = 1; i <= fOverlayClients.Count(); ++i) {
            auto* plane = static_cast<WorkingBoxPlane*>(fOverlayClients.At(i));
            if (plane->GetShowGrid() || plane->GetShowBorder()) plane->Draw(*drawer);
        }
        fRenderer->ReleaseOverlayTarget(target);
    }
    fOverlayPrepared = 1;
}

// With a port, a drawer is created for it; without one, the renderer lends its own. Both take the
// same transform from the drawing port, so the overlay lands on the picture in either case.
void EVView::DrawModuleOverlay(KPort* port) {
    const float s = fDrawingPort ? fDrawingPort->GetScale() : 1.0f;
    Vector2 offset{fDrawingPort ? fDrawingPort->GetOriginH() : 0.0f,
                   fPageHeight - (fDrawingPort ? fDrawingPort->GetOriginV() : 0.0f)};
    TPortLineDrawer* portDrawer = nullptr;
    ILineDrawer* drawer = nullptr;
    if (port) {
        portDrawer = TPortLineDrawer::Create(*port);
        drawer = portDrawer;
    } else if (fRenderer) {
        TLineDrawerPlacement placement{};
        drawer = static_cast<ILineDrawer*>(fRenderer->GetLineDrawer(&placement));
        // Without the preview flag the offset also takes in the corner of the drawn area: an
        // offset of 320 with a left edge of 25 becomes 345.
        if (!fPreviewFlag) {
            offset.x += float(fDrawnArea.left);
            offset.y += float(fDrawnArea.top);
        }
    }
    ViewModule* owner = GetOwnerModule();
    if (drawer && owner) {
        const Vector2 scale{s, -s};
        drawer->SetTransform(&offset, &scale);
        // While the module draws, anything it sends through the view's drawing port goes to the
        // same drawer. The earlier redirect is put back afterwards, so that the port does not keep
        // a drawer that is about to be released.
        ILineDrawer* previous = fDrawingPort ? fDrawingPort->SetRedirect(drawer) : nullptr;
        owner->DrawOverlay(fDrawnArea, drawer);
        if (fDrawingPort) fDrawingPort->SetRedirect(previous);
    }
    // The drawer goes back the way it came: a created one is released, a borrowed one is returned
    // to the renderer.
    if (portDrawer)
        portDrawer->Release();
    else if (drawer)
        fRenderer->ReleaseLineDrawer(drawer);
}

// Redraw ------------------------------------------------------------------------------------------

int32_t EVView::GetLastRedrawThread() {
    return sLastRedrawThread;
}

// One waiting notice serves every view, because it is broadcast to all open modules. Further
// requests before it runs add nothing.
void EVView::PostViewRedraw() {
    if (sRedrawPending) return;
    auto* command = new TViewRedrawCommand;
    // Registered before it is posted: if there is no application, PostToApplication deletes the
    // command and its destructor must find itself here to clear the pointer.
    sRedrawPending = command;
    PostToApplication(command);
}

// Renders nothing itself. The flag is set first, then the notice comes back through Notify to
// RedrawIfNeeded, which tests the flag and starts the thread. Several calls in a row thus end in
// one render.
void EVView::InvalidateRender() {
    fNeedsRender = 1;
    StopRedrawThread(true);
    // With no redraw to stop, nothing else would post the notice that starts the new one.
    PostViewRedraw();
}

// The thread is killed whether hard is set or not; the flag merely selects which message the owner
// module gets. If the thread has already ended, its number is forgotten and the image keeps its
// state.
void EVView::StopRedrawThread(bool hard) {
    if (!fRedrawThread || !CoThreadExists(fRedrawThread)) {
        fRedrawThread = 0;
        return;
    }
    fImageComplete = 0;
    if (ViewModule* owner = GetOwnerModule()) owner->HandleMessage(hard ? 'KILL' : 'kill', 0);
    PostViewRedraw();
    // The field is cleared before the kill, so that code running during the kill finds no redraw
    // registered and does not try to stop the same thread again.
    const int32_t thread = fRedrawThread;
    fRedrawThread = 0;
    KillCoThread(thread, 0);
}

// Waits while the last redraw thread of any view still exists, and while the scene plays.
// fNeedsRender stays set meanwhile, and the notice that a finishing thread posts brings the view
// back here.
void EVView::RedrawIfNeeded() {
    if (!fNeedsRender || CoThreadExists(sLastRedrawThread) || ViewModule::IsScenePlaying(fBranch, false))
        return;
    // Cleared before the start, so that a change arriving during the render sets it again and is
    // not lost.
    fNeedsRender = 0;
    StartRedrawThread();
}

void EVView::StartRedrawThread() {
    fImageComplete = 0;
    if (fRedrawThread) {
        KillCoThread(fRedrawThread, 0);
        fRedrawThread = 0;
    }
    // An empty view starts no thread, and its image stays marked as incomplete.
    if (IsEmpty(fDrawnArea)) return;
    fRedrawThread = StartCoThread("EVView", nullptr, kRedrawStackSize, &EVView::RedrawThreadMain, this, this);
    sLastRedrawThread = fRedrawThread;
}

void EVView::RedrawThreadMain(int32_t, void* data) {
    auto* view = static_cast<EVView*>(data);
    TFailureFrame frame;
    try {
        view->RedrawDrawnArea();
        // Gives views that were waiting for this thread their turn. It is posted and not sent
        // directly, because this thread still exists here and RedrawIfNeeded would turn them away.
        PostViewRedraw();
        frame.Remove();
    } catch (const TFailure& failure) {
        if (failure.Number() == kStoppedFailure) return;
        // The command holds the view's reference, so it can run harmlessly after the view has
        // gone. The failure itself is then passed on.
        PostToApplication(new TResetPresetCommand(view));
        Failure(failure.Number(), failure.Message());
    }
}

void EVView::RedrawDrawnArea() {
    // The image may have been completed by UpdateArea since the thread was started; there is then
    // nothing left to do.
    if (fImageComplete) return;
    RenderRegion(fDrawnArea, fRenderMode);
    // Set before DrawNow, since Draw would otherwise paint the checkerboard.
    fImageComplete = 1;
    DrawNow();
}

// Called by the renderer while it works. On the redraw thread it yields and lets the render go on;
// on the program thread it ends a render that has used up its time.
bool EVView::ShouldAbortPreview(void* data) {
    auto* view = static_cast<EVView*>(data);
    if (!IsProgramThread()) {
        // The background redraw gives way here; a kill meets it at this yield.
        CoYield(0);
        return false;
    }
    // Modes up to 2 are exempt, because mode 2 is what UpdateArea falls back to after a time-out
    // and it has to run to its end. With a start at tick 1000 and a limit of 60, tick 1061 is the
    // first to abort.
    if (view->fRenderMode > 2 && TickCount() > view->fRenderStartTick + uint32_t(view->fTimeLimit)) {
        view->fTimedOut = 1;
        return true;
    }
    return false;
}

// The render yields in its abort callback, so a second call can arrive halfway through the first.
// fRendering turns that call away without drawing, which keeps two draws from mixing on one
// renderer.
void EVView::RenderRegion(const Rect32& area, int32_t mode) {
    if (IsEmpty(area) || fRendering || !fBranch) return;
    fRendering = 1;
    int32_t count = 0;
    TInstanceEntry* entries = nullptr;
    fBranch->GetInstanceMatrices(count, entries);
    TFailureFrame frame;
    try {
        SetRenderStatus(3);
        Focus(true, nullptr);
        SendDisplayRecord();
        fRenderer->BeginDraw(GetPlatformPort(), area.ToRect16(), DrawOffset(), int16_t(mode));
        PrepareOverlayClients();
        // Taken just before the instances are drawn, so the set-up above does not count against
        // the time limit.
        fRenderStartTick = TickCount();
        fRenderer->DrawInstances(count, entries);
        // Makes the overlay part of the image, which is why Draw merely copies it when the preview
        // flag is set.
        if (fPreviewFlag) DrawModuleOverlay(nullptr);
        fRenderer->EndDraw();
        SetRenderStatus(1);
        frame.Remove();
    } catch (const TFailure& failure) {
        // The matrices are given back and the flag cleared before the failure is raised again. A
        // flag left set would block later renders and keep RenderPixel waiting.
        fBranch->ReleaseInstanceMatrices();
        fRendering = 0;
        SetRenderStatus(1);
        Failure(failure.Number(), failure.Message());
    }
    fBranch->ReleaseInstanceMatrices();
    fRendering = 0;
}

// Brings part of the view up to date at once, on the caller's thread. With the preview flag or a
// playing scene the part is rendered first, within the time limit.
void EVView::UpdateArea(const Rect32& requested, int32_t timeLimit) {
    Rect32 area = Intersection(requested, GetExtent());
    if (fPreviewFlag || ViewModule::IsScenePlaying(fBranch, false)) {
        // A redraw stopped halfway leaves the rest of the image unfinished, so this render takes
        // over its whole area as well.
        if (fRedrawThread && CoThreadExists(fRedrawThread)) {
            StopRedrawThread(false);
            area = Union(area, fDrawnArea);
        }
        fTimeLimit = timeLimit;
        TFailureFrame frame;
        try {
            // After one time-out the following steps of a drag go straight to mode 2, until
            // TrackObjectDrag clears the flag.
            RenderRegion(area, fTimedOut ? 2 : fRenderMode);
            frame.Remove();
        } catch (const TFailure& failure) {
            // A failure after a time-out is expected and is answered by drawing the area again in
            // mode 2. Other failures are passed on.
            if (!fTimedOut || fRenderMode <= 2) Failure(failure.Number(), failure.Message());
            RenderRegion(area, 2);
        }
    }
    fImageComplete = 1;
    // Without a cache the renderer has drawn on the port already, and just the module's own
    // drawing is added. With one, the image still has to be brought to the port.
    if (!HasImageCache()) {
        if (ViewModule* owner = GetOwnerModule()) owner->DrawOnPort(GetPort(), area);
    } else {
        HandleDraw(GetPort(), area);
    }
}

template <typename Visit>
void EVView::ForEachDraggedNode(ViewModule* module, Visit visit) {
    // Walks the tree below every selected node and visits the visible objects, lights and cameras
    // in it.
    TSelection* selection = module->GetSelection();
    if (!selection) return;
    TSelectionIterator selected(*selection, false);
    for (TSceneNode* node = selected.First(); node; node = selected.Next()) {
        TTreeIterator walk;
        walk.InitAccepting(
            node, [](TTreeItem* item) { return IsVisibleObjectNode(item) || IsVisibleLightOrCamera(item); });
        // A visitor that returns false ends the whole walk, the remaining selected nodes included.
        for (TTreeItem* item = walk.First(); item; item = walk.Next())
            if (!visit(static_cast<TSceneNode*>(item))) return;
    }
}

// Phase 0 starts a drag, 1 follows each move and 2 ends it. Phase 0 has to come first, because it
// records the areas and the light flag that phase 1 relies on. A null module means there is no
// selection to follow, and phase 1 then updates the whole extent.
void EVView::TrackObjectDrag(int16_t phase, ViewModule* module) {
    switch (phase) {
    case 0:
        fFrameChanged = 0;
        fDragDirty = 0;
        fLightDrag = 0;
        fTimedOut = 0;
        if (!module) return;
        ForEachDraggedNode(module, [&](TSceneNode* node) {
            // The first light settles the question, so the walk stops there.
            if (SubtypeOf(node) != kLightSubtype) return true;
            fLightDrag = 1;
            return false;
        });
        // The selection's place before the first move, so that the first step also repaints what
        // the selection uncovers.
        module->GetSelectionRegions(fPreviousArea, fCurrentArea);
        break;
    case 1: {
        if (fBranch) fBranch->FreeCachedData();
        const Rect32 frame = GetExtent();
        Rect32 area = frame;
        if (module) {
            // A moving light can change the picture anywhere, so the area stays the whole extent,
            // and the renderer is told of changed lights instead of changed objects.
            const bool lightsMove = GetInteractivePreviewPrefs().fastLights != 0 && fLightDrag;
            if (lightsMove) {
                StopRedrawThread(true);
                fRenderer->SetLightsChanged(1);
            } else {
                ForEachDraggedNode(module, [&](TSceneNode* node) {
                    fRenderer->ObjectChanged(node, -1);
                    return true;
                });
                if (!fFrameChanged) {
                    Rect16 first{}, second{};
                    module->GetSelectionRegions(first, second);
                    // Each region is joined with its place in the step before, so that the old
                    // position is repainted too: columns 10 to 20 moved to 15 to 25 give 10 to 25.
                    // The new places are then kept for the next step.
                    area = Union(Intersection(frame, Union(ToRect32(fPreviousArea), ToRect32(first))),
                                 Intersection(frame, Union(ToRect32(fCurrentArea), ToRect32(second))));
                    fPreviousArea = first;
                    fCurrentArea = second;
                }
            }
        }
        if (fFrameChanged && !fPreviewFlag) fDragDirty = 1;
        UpdateArea(area, kDragTimeLimit);
        // The properties palette, while there is one, follows the values the drag changes.
        if (auto refresh = GetModuleHostHooks().refreshPropertiesPalette) refresh();
        break;
    }
    case 2:
        fTimedOut = 0;
        fFrameChanged = 0;
        fDragDirty = 0;
        // With the preview flag the steps were rendered on the spot, so a waiting render is
        // dropped. Otherwise one that is still owed is started now.
        if (!fPreviewFlag)
            RedrawIfNeeded();
        else
            fNeedsRender = 0;
        break;
    default:
        break;
    }
}

// Waits for a render in progress to end, since its BeginDraw and EndDraw must not be mixed with
// the pair below on the same renderer.
void EVView::RenderPixel(int16_t h, int16_t v) {
    while (fRendering) CoYield(0);
    // One pixel with exclusive far edges: h 30, v 12 gives {12, 30, 13, 31}.
    const Rect16 pixel{v, h, int16_t(v + 1), int16_t(h + 1)};
    SendDisplayRecord();
    fRenderer->BeginDraw(GetPlatformPort(), pixel, DrawOffset(), 6);
    fRenderer->DrawInstances(1, nullptr);
    fRenderer->EndDraw();
}

void EVView::DrawAreaNow(const Rect32& area) {
    const Rect32 part = Intersection(area, GetExtent());
    if (IsEmpty(part)) return;
    HandleDraw(GetPort(), part);
}

void EVView::InvalidateArea(const Rect32& area) {
    InvalidateViewRect(area);
}

// Notices ---------------------------------------------------------------------------------------

bool EVView::IsNodeInBranch(TSceneNode* root, TSceneNode* node) {
    if (!root || !node) return false;
    // An instance stands for another scene's tree, whose nodes lead up to that scene's root and
    // not to the instance, so the search looks for that root. Without an instanced scene the
    // instance itself is looked for.
    if (SubtypeOf(root) == kSceneInstanceSubtype)
        if (TScene* instanced = static_cast<TSceneInstance*>(root)->GetInstancedScene())
            root = instanced->GetTreeRoot();
    // The node itself is tested first, so the root counts as part of its own branch.
    for (TSceneNode* item = node; item; item = item->GetParentNode())
        if (item == root) return true;
    return false;
}

void EVView::Notify(int32_t notice, intptr_t data) {
    // Valid as a node only for the notices that carry one. For 0x80000024 the same value is a set
    // of flags and must not be followed.
    auto* node = reinterpret_cast<TSceneNode*>(data);
    // Compared as unsigned, because the labels from 0x80000000 up do not fit a signed 32-bit
    // value.
    switch (uint32_t(notice)) {
    case 26:
    case 0x80000010:
    case 0x8000001E:
        if (IsNodeInBranch(fBranch, node)) {
            InvalidateRender();
            // A change to a node affects what lies below it, so the objects in its whole subtree
            // are reported and not just the node.
            TTreeIterator walk(node);
            for (TTreeItem* item = walk.First(); item; item = walk.Next()) {
                auto* each = static_cast<TSceneNode*>(item);
                if (!IsObjectNode(each)) continue;
                fRenderer->ObjectChanged(each, -1);
                if (SubtypeOf(each) == kLightSubtype) {
                    auto* light = static_cast<TLightNode*>(each);
                    fRenderer->LightChanged(light);
                    fRenderer->SetLightsChanged(1);
                } else if (each == fCamera) {
                    fRenderer->SetCamera(fCamera);
                } else if (SubtypeOf(each) == kCameraSubtype) {
                    static_cast<TCameraNode*>(each)->UnbindOnSecondCall();
                    fRenderer->SetCamera(fCamera);
                }
            }
            if (notice == 26 && fBranch) fBranch->FreeCachedData();
        } else if (node && node == fCamera) {
            // The view can look through a camera outside the branch it shows, and a change to that
            // camera alters the picture just the same.
            InvalidateRender();
            fRenderer->SetCamera(fCamera);
        }
        break;
    case 40:
        if (IsObjectNode(node)) fRenderer->ObjectChanged(node, -1);
        // The render is only marked as owed. Nothing is stopped or posted here; the next redraw
        // notice picks the mark up.
        fNeedsRender = 1;
        break;
    case kRedrawNotice:
        RedrawIfNeeded();
        break;
    case 0x8000000E:
        if (IsNodeInBranch(fBranch, node)) {
            if (IsObjectNode(node)) {
                // A light is reported twice, first as a light and then as a node like other
                // objects.
                if (SubtypeOf(node) == kLightSubtype) fRenderer->LightAdded(static_cast<TLightNode*>(node));
                fRenderer->NodeAdded(static_cast<TObjectNode*>(node));
            }
            fBranch->FreeCachedData();
            InvalidateRender();
        }
        break;
    case 0x8000000F:
        // Compares scenes instead of climbing the parents as the adding case does, so the test
        // does not depend on the node still being linked below the branch.
        if (node && fBranch && node->GetScene() == fBranch->GetScene()) {
            if (IsObjectNode(node)) {
                if (SubtypeOf(node) == kLightSubtype) fRenderer->LightRemoved(static_cast<TLightNode*>(node));
                fRenderer->NodeRemoved(static_cast<TObjectNode*>(node));
            }
            fBranch->FreeCachedData();
            InvalidateRender();
        }
        break;
    case 0x80000021:
        ApplyZoomLevel(fZoomLevel);
        break;
    case 0x80000022:
    case 0x80000023:
        DrawNow();
        break;
    case 0x80000024: {
        const auto flags = uint32_t(data);
        if (flags) {
            if (KWindow* window = GetWindow())
                if (auto* document = dynamic_cast<KDocument*>(GetDocument())) {
                    TString255 name;
                    document->GetName(name);
                    window->SetTitleName(name);
                }
            if (flags & 1) InvalidateRender();
            if (fRenderer) {
                InvalidateRender();
                fRenderer->SetCamera(fCamera);
            }
            if (fBranch) fBranch->FreeCachedData();
            // Without bit 1 and with 0x10 the whole view is drawn at once under the long time
            // limit. Flags of 0x30 thus draw the view and then start a drag below, while 0x11
            // leaves the drawing to the posted redraw.
            if (!(flags & 1) && (flags & 0x10) && Focus(false, nullptr))
                UpdateArea(GetExtent(), kTimeChangeLimit);
            if (flags & 0x20) {
                TrackObjectDrag(0, nullptr);
            } else if (flags & 0x40) {
                TrackObjectDrag(1, nullptr);
            } else if (flags & 0x80) {
                // Ending a drag can clear fNeedsRender. The value is kept and put back, so that a
                // render still owed is not forgotten.
                const uint8_t needsRender = fNeedsRender;
                TrackObjectDrag(2, nullptr);
                fNeedsRender = needsRender;
            }
        }
        break;
    }
    case 0x80000036:
        if (IsNodeInBranch(fBranch, node)) InvalidateRender();
        break;
    case 0x8000003C:
        // Sent before the render is asked for, so that the new picture is made with the new light.
        UpdateAmbientLight();
        InvalidateRender();
        break;
    case 0x80000051:
        if (node) fRenderer->ObjectChanged(node, 2);
        fNeedsRender = 1;
        break;
    default:
        break;
    }
}

// Picking and final renders -----------------------------------------------------------------------

void EVView::PickAt(int16_t h, int16_t v, TPickRecord& record, TSceneNode* node) {
    // Goes from the pixel's centre to film coordinates around the middle of the page, with the
    // vertical axis turned upward. On a page of 640 by 480 at scale 1, pixel (320, 240) gives u
    // 0.5 and w -0.5.
    const float u = (float(h) + 0.5f - fPageWidth / 2) / fScale;
    const float w = -((float(v) + 0.5f - fPageHeight / 2) / fScale);
    RayQuery ray;
    if (!fCamera || !fCamera->UVToRay(Vector2{u, w}, ray.origin, ray.direction)) {
        // On a miss the node is the one field written, so callers must test it before reading the
        // others.
        record.node = nullptr;
        return;
    }
    RayRange range;
    range.minimum = 0;
    range.maximum = 32767.0f;
    // Shrinks as the scale grows: twice the zoom asks for detail half the size.
    ray.detailScale = 3.1415927f / fScale * 0.002f;
    RayHitRecord hit;
    bool found = false;
    TSceneNode* hitNode = nullptr;
    // A given node is tested alone through its own grid; otherwise the ray goes through the whole
    // branch.
    if (node) {
        TRayGrid grid(node);
        found = grid.Intersect(ray, range, hit);
        if (found) hitNode = node;
    } else if (fBranch) {
        found = fBranch->RayHit(0, ray, range, hit);
    }
    if (!found) {
        record.node = nullptr;
        return;
    }
    // A finisher gets the hit before any of its fields are copied to the record.
    if (hit.finisher) hit.finisher(hit);
    if (!hitNode) {
        // The hit names its node by the node's interface object.
        TTreeIterator walk(fBranch);
        for (TTreeItem* item = walk.First(); item && !hitNode; item = walk.Next())
            if (static_cast<TSceneNode*>(item)->GetExtensionInterface() == hit.nodeInterface)
                hitNode = static_cast<TSceneNode*>(item);
    }
    record.node = hitNode;
    record.u = hit.uv.x;
    record.v = hit.uv.y;
    record.part = hit.facet.uvSpace;
    record.position = hit.point;
    record.normal = hit.normal;
}

// Renders the rectangle with a ray tracer made for this one call, on top of the finished preview.
// It runs in the caller's thread, and its objects are released on success and on failure alike.
void EVView::RenderRect(const Rect32& area) {
    if (IsEmpty(area)) return;
    if (!fImageComplete) {
        while (CoThreadExists(sLastRedrawThread)) CoYield(0);
        // The redraw may have been stopped or may not have started yet. Posting the request again
        // lets the waiting commands run first instead of blocking here.
        if (!fImageComplete) {
            PostToApplication(new TRenderRectCommand(this, area));
            return;
        }
    }
    SendPreviewProperties();
    EscapeKeyDown();
    BeginBusyCursor();
    TRenderProgress progress;
    TRenderList* list = nullptr;
    TRendererComponent* renderer = nullptr;
    // Shared by the normal and the failing path. It must run once on each, because it also ends
    // the busy cursor begun above.
    const auto cleanUp = [&] {
        if (list) list->Release();
        list = nullptr;
        if (renderer) renderer->Release();
        renderer = nullptr;
        EndBusyCursor();
    };
    TFailureFrame frame;
    try {
        SetRenderStatus(3);
        renderer = NewZBufferRenderer(kRayTracerType);
        TScene* scene = fBranch ? fBranch->GetScene() : nullptr;
        if (renderer && fBranch && scene) {
            list = new TRenderList(scene, ReportsBackdrop::Yes);
            renderer->SetRenderList(list);
        }
        if (scene) {
            TRenderSession session(scene);
            TRenderSettings settings;
            settings.SetRenderer(renderer);
            // The film box spans the page, so the page's pixels are the frame's pixels.
            settings.SetSize(fPageWidth, fPageHeight);
            settings.SetResolution(72.0f);
            // The scene's current session decides whether several processors are used. Without one
            // the setting stays as TRenderSettings made it.
            if (TRenderSession* current = scene->GetRenderSession())
                settings.SetUseSeveralProcessors(current->GetDocumentSettings().GetUseSeveralProcessors());
            // The page in film units, centred on zero: 640 by 480 at scale 2 runs from -160 to 160
            // and from -120 to 120.
            const BBox2 film{{-fPageWidth / (2 * fScale), -fPageHeight / (2 * fScale)},
                             {fPageWidth / (2 * fScale), fPageHeight / (2 * fScale)}};
            session.RenderImage(fCamera, fBranch, area.ToRect16(), film, settings, this, &progress);
        }
        cleanUp();
        SetRenderStatus(1);
        frame.Remove();
    } catch (const TFailure& failure) {
        SetRenderStatus(1);
        Rect16 finished;
        int32_t count = 0;
        // The finished pieces are counted from the corner of the rendered area and are moved into
        // view coordinates: with the area's top at 100, a piece at 16 lies at 116. They are
        // invalidated so that Draw paints the view's own image over the unfinished result.
        while (progress.TakeLast(finished, count)) {
            Rect32 done = ToRect32(finished);
            done.top += area.top;
            done.bottom += area.top;
            done.left += area.left;
            done.right += area.left;
            InvalidateViewRect(done);
        }
        // Has to come before Failure, which leaves the method.
        cleanUp();
        Failure(failure.Number(), failure.Message());
    }
}

// Status ------------------------------------------------------------------------------------------

void EVView::SetRenderStatus(int16_t status) {
    // While the scene plays or the application tracks the mouse the call is ignored, and the
    // earlier status stays.
    if (ViewModule::IsScenePlaying(fBranch, false)) return;
    if (KApplication* application = GetApplication(); application && application->IsTracking()) return;
    fRenderStatus = status;
    RefreshStatusText(true);
}

void EVView::RefreshStatusText(bool drawNow) {
    KApplication* application = GetApplication();
    // The status text is looked for in the application's tool window, and in the view's own window
    // if there is no tool window.
    KWindow* window = application ? application->GetToolWindow() : nullptr;
    if (!window) window = GetWindow();
    if (!window) return;
    if (auto* status = dynamic_cast<TStatusView*>(window->FindSubView('PSt ')))
        status->UpdateText(drawNow, true);
}

int16_t GetViewRenderStatus(EVView* view) {
    // The module writes its answer through the pointer. Without a module or an answer the status
    // is 1, the value SetRenderStatus is given when a render ends.
    int16_t status = 1;
    if (view && view->GetModule())
        view->GetModule()->HandleMessage('GSTA', reinterpret_cast<intptr_t>(&status));
    return status;
}

void EVView::InvalidateCameraFrame() {
    if (!fModule || !fDrawingPort) return;
    // The camera is asked of the module and not taken from fCamera, as in DrawProductionFrame.
    auto* camera = reinterpret_cast<TCameraNode*>(fModule->HandleMessage('GetC', 0));
    if (!camera) return;
    BBox2 film;
    camera->GetFrameRect(film, nullptr);
    int16_t h1, v1, h2, v2;
    fDrawingPort->UserPointToDevice(h1, v1, film.minimum);
    fDrawingPort->UserPointToDevice(h2, v2, film.maximum);
    // The vertical axis is turned over between film and device, so the film's minimum may end up
    // below its maximum; the corners are therefore sorted. The 5 units around them take in lines
    // drawn along the edge: 300 and 100 give top 95 and bottom 305.
    const Rect32 r{std::min(v1, v2) - 5, std::min(h1, h2) - 5, std::max(v1, v2) + 5, std::max(h1, h2) + 5};
    InvalidateViewRect(r);
}

void EVView::DrawProductionFrame(const TProductionFrameOptions& options, ILineDrawer& drawer) {
    auto* camera = fModule ? reinterpret_cast<TCameraNode*>(fModule->HandleMessage('GetC', 0)) : nullptr;
    // With the 3D window's preferences, a frame without its own colour takes theirs.
    const TViewColorPrefs* colors = GetRegisteredViewColorPrefs();
    if (options.frameColor || !colors) {
        ::DrawProductionFrame(camera, options, drawer);
        return;
    }
    // The caller's options are constant, so the colour goes into a copy, which borrows the address
    // from the preferences for this call.
    TProductionFrameOptions coloured = options;
    coloured.frameColor = &colors->productionFrameColor;
    ::DrawProductionFrame(camera, coloured, drawer);
}

// paint_view/PaintViewModuleThreads.cpp - the paint view module's cooperative paint and refresh
// threads, the masks of view pixels they re-render and the view refresh after a shape edit.
//
// The stroke queue and the pending refreshes are shared with the trackers and the module without
// locks: every thread here is a cooperative thread of the main thread and switches only at its
// own yields, never inside an update of either list.
#include "paint_view/PaintViewModule.h"

#include "app/ShaderEditorAccess.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KPlatform.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "interfaces/PaintShapeBounds.h"
#include "paint/shapes/TPaintShape.h"
#include "paint_view/TPaintMask.h"
#include "paint_view/TPaintStroke.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "platform/win32/base/SystemServices.h"
#include "scene/ChangeQueue.h"
#include "scene/TBoundedNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene_view/EVView.h"
#include "shader_editor/ShaderEditorModule.h"

#include <algorithm>
#include <memory>

namespace {

/// Items of the thread names ('STR#' 9871).
constexpr int16_t kPaintThreadName = 1;
constexpr int16_t kRefreshThreadName = 2;
/// How long a thread runs before it gives way, in ticks.
constexpr int32_t kThreadSlice = 5;
/// How long the paint thread waits between two looks at a stroke it cannot paint yet.
constexpr int32_t kIdleLookMilliseconds = 16;
/// A single pending stroke point is painted once this many ticks have passed.
constexpr uint32_t kTimedPaintTicks = 60;
/// The refresh thread's drawing budget, in ticks.
constexpr int32_t kRefreshTickBudget = 40;
/// Drawing to the window never happens for fewer rows than this.
constexpr int32_t kMinDrawnRows = 4;
/// The time limit of the direct view updates, in ticks.
constexpr int32_t kUpdateTimeLimit = 60000;
/// Render modes: from 4 the view shows shading, from 5 it renders pixels.
constexpr int32_t kShadedRenderMode = 4;
constexpr int32_t kRenderedMode = 5;

/// The thread's name from 'STR#' 9871.
TString255 ThreadName(int16_t item) {
    TString255 name;
    GetIndexedString(name, kPaintThreadNames, item);
    return name;
}

/// The shader editor's preview held busy for the scope (the editor found at the start).
class TPreviewPause {
public:
    TPreviewPause() : fEditor(dynamic_cast<ShaderEditorModule*>(FindShaderEditorModule())) {
        if (fEditor) fEditor->BeginPreviewPause();
    }
    ~TPreviewPause() {
        // The editor may have gone while the thread ran.
        if (fEditor && FindShaderEditorModule() == fEditor) fEditor->EndPreviewPause();
    }
    TPreviewPause(const TPreviewPause&) = delete;
    TPreviewPause& operator=(const TPreviewPause&) = delete;

private:
    ShaderEditorModule* fEditor;
};

/// Re-renders the pixels of one line of the mask (a row or a column): every marked pixel, the
/// pixel before a run that does not start the line and the first unmarked pixel after a run.
/// `advance` moves the mask's cursor along the line; `render` takes the index along it.
template <class Advance, class Render>
void RenderMaskLine(TPaintMask& mask, int16_t length, Advance advance, Render render) {
    bool previousMarked = false;
    for (int16_t i = 0; i < length; ++i, advance()) {
        const bool marked = mask.IsMarked();
        if (marked) {
            if (!previousMarked && i > 0) render(int16_t(i - 1));
            render(i);
        } else if (previousMarked) {
            render(i);
        }
        previousMarked = marked;
    }
}

} // namespace

// The stroke queue and the paint thread ----------------------------------------------------------

void PaintViewModule::AppendStroke(TPaintStroke* stroke) {
    if (!stroke) return;
    stroke->fNext = nullptr;
    TPaintStroke** link = &fStrokeQueue;
    while (*link) link = &(*link)->fNext;
    *link = stroke;
}

void PaintViewModule::StartPaintThread(bool force) {
    if (!fPrefs) return;
    if (fPrefs->paintTiming != 2 && !force) return;
    // A thread that ended by a failure other than a kill leaves its id behind.
    if (fPaintThread && CoThreadExists(fPaintThread)) return;
    if (!fPaintStack) fPaintStack = AllocBlock(kPaintThreadStack);
    const TString255 name = ThreadName(kPaintThreadName);
    // The thread gets the module itself: a thread stopped before its first turn never runs its
    // body, so a block handed over for the body to free would be lost.
    fPaintThread =
        StartCoThread(name.GetText(), fPaintStack, kPaintThreadStack, &PaintThreadMain, this, GetView());
}

void PaintViewModule::PaintThreadMain(int32_t, void* data) {
    auto& module = *static_cast<PaintViewModule*>(data);
    EVView* view = module.GetView();
    uint32_t lastTimedPaint = TickCount();
    if (view) view->RefreshStatusText(true);

    TFailureFrame frame;
    try {
        while (TPaintStroke* stroke = module.fStrokeQueue) {
            const StrokePoints* points = stroke->GetPoints();
            if (!points && stroke->IsComplete()) {
                module.fStrokeQueue = stroke->fNext;
                delete stroke;
                continue;
            }
            bool painted = false;
            if (points && !points->empty()) {
                const uint32_t now = TickCount();
                const bool timed = now - lastTimedPaint > kTimedPaintTicks;
                if (points->size() > 1 || stroke->IsComplete() || timed) {
                    if (points->size() <= 1 && !stroke->IsComplete()) lastTimedPaint = now;
                    std::unique_ptr<StrokePoints> batch = stroke->DetachPoints();
                    // The next batch continues from the last point of this one.
                    if (!stroke->IsComplete()) stroke->AddPoint(batch->back());
                    stroke->StampPoints(std::move(batch));
                    stroke->RefreshDabs();
                    painted = true;
                }
            }
            // Waiting for points or for the timed paint: a tick passes before the next look
            // instead of spinning on the clock.
            if (!painted) ::Pause(kIdleLookMilliseconds);
            CoYieldBackground(kThreadSlice);
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        // A kill (1638) lands here too; StopPaintThreads clears the id and discards the queue.
        if (view) view->RefreshStatusText(true);
        Failure(failure.Number(), failure.Message());
    }
    module.fPaintThread = 0;
    if (view) view->RefreshStatusText(false);
}

// The refresh thread ----------------------------------------------------------------------------

void PaintViewModule::StartRefreshThread() {
    EVView* view = GetView();
    if (view) view->Focus(true, nullptr);
    if (fRefreshThread && CoThreadExists(fRefreshThread)) return;
    if (!fRefreshStack) fRefreshStack = AllocBlock(kPaintThreadStack);
    const TString255 name = ThreadName(kRefreshThreadName);
    fRefreshThread =
        StartCoThread(name.GetText(), fRefreshStack, kPaintThreadStack, &RefreshThreadMain, this, view);
}

void PaintViewModule::RefreshThreadMain(int32_t, void* data) {
    auto& module = *static_cast<PaintViewModule*>(data);
    EVView* view = module.GetView();
    TPreviewPause pause;
    if (view) view->RefreshStatusText(true);

    TFailureFrame frame;
    try {
        while (TDynamicArray* pending = module.fPendingRefreshes.get()) {
            if (pending->Count() == 0) break;
            // Newest first: the area the user just changed is drawn first.
            const int32_t last = pending->Count();
            const PendingMaskRefresh refresh =
                *reinterpret_cast<const PendingMaskRefresh*>(pending->Get(last));
            module.RenderMaskArea(refresh.mask, refresh.origin, 0, kRefreshTickBudget);
            // The array may have grown while the mask was rendered: remove this element by value.
            TDynamicArray* now = module.fPendingRefreshes.get();
            for (int32_t i = now ? now->Count() : 0; i >= 1; --i) {
                if (reinterpret_cast<const PendingMaskRefresh*>(now->Get(i))->mask == refresh.mask) {
                    now->DeleteAt(i);
                    break;
                }
            }
            delete refresh.mask;
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        module.fRefreshThread = 0;
        if (view) view->RefreshStatusText(false);
        Failure(failure.Number(), failure.Message());
    }
    module.fRefreshThread = 0;
    if (view) view->RefreshStatusText(false);
}

void PaintViewModule::StopPaintThreads() {
    if (fRefreshThread) {
        KillCoThread(fRefreshThread, 0);
        fRefreshThread = 0;
    }
    if (fPendingRefreshes) {
        for (int32_t i = 1; i <= fPendingRefreshes->Count(); ++i)
            delete reinterpret_cast<const PendingMaskRefresh*>(fPendingRefreshes->Get(i))->mask;
        fPendingRefreshes->RemoveAll();
    }
    if (fPaintThread) {
        KillCoThread(fPaintThread, 0);
        fPaintThread = 0;
    }
    while (TPaintStroke* stroke = fStrokeQueue) {
        fStrokeQueue = stroke->fNext;
        delete stroke;
    }
}

// Masks -----------------------------------------------------------------------------------------

void PaintViewModule::QueueMaskRefresh(TPaintMask* mask, Point16 origin) {
    std::unique_ptr<TPaintMask> owned(mask);
    if (!fPendingRefreshes)
        fPendingRefreshes = std::make_unique<TDynamicArray>(int16_t(sizeof(PendingMaskRefresh)));
    const PendingMaskRefresh refresh{mask, origin};
    fPendingRefreshes->InsertAt(fPendingRefreshes->Count() + 1, &refresh);
    owned.release(); // the pending refreshes own it now
    StartRefreshThread();
}

void PaintViewModule::MakeMaskRefresh(KPolygon* polygonA, KPolygon* polygonB, bool normalPen) {
    std::unique_ptr<KPolygon> a(polygonA), b(polygonB);
    const Rect16 bounds = CombinedPolygonBounds(a.get(), b.get());
    auto mask = std::make_unique<TPaintMask>();
    mask->Allocate(bounds.Size());
    const Point16 origin{int16_t(bounds.left - 1), int16_t(bounds.top - 1)};

    KPort& port = mask->GetPort();
    port.SetPenNormal();
    const Point16 size = mask->GetSize();
    port.FillRectRGB({0, 0, size.v, size.h}, 0xFFFF, 0xFFFF, 0xFFFF);
    // Not-xor: a pixel both polygons cover turns white again.
    if (!normalPen) port.SetPen(kPenModeInvert, kPenSolid, 1, 0, 0, 0);
    port.SetFillNormal();
    for (std::unique_ptr<KPolygon>* polygon : {&a, &b}) {
        if (!*polygon) continue;
        (*polygon)->Offset(-origin.h, -origin.v);
        // The port's polygon paint: the interior in the fill, no outline, in the pen's mode.
        port.FramePolygon(**polygon);
        polygon->reset();
    }
    mask->ReleasePort();
    QueueMaskRefresh(mask.release(), origin);
}

void PaintViewModule::RenderMaskArea(TPaintMask* mask, Point16 origin, int32_t mode, int32_t tickBudget) {
    EVView* view = GetView();
    if (!mask || !view) return;
    const Point16 size = mask->GetSize();
    const Rect32 area{origin.v, origin.h, origin.v + size.v, origin.h + size.h};
    if (mode == 1) {
        view->UpdateArea({area.top - 1, area.left - 1, area.bottom + 1, area.right + 1}, kUpdateTimeLimit);
        return;
    }

    view->Focus(true, nullptr);
    struct TLockedBits {
        TPaintMask& mask;
        explicit TLockedBits(TPaintMask& m) : mask(m) { mask.LockBits(); }
        ~TLockedBits() { mask.UnlockBits(); }
    } locked(*mask);
    uint32_t last = TickCount();

    // Row pass, drawn in batches of rows once the budget is spent.
    int16_t firstUndrawn = 0;
    for (int16_t v = 0; v < size.v; ++v) {
        mask->MoveTo(0, v);
        RenderMaskLine(
            *mask, size.h, [&] { mask->NextColumn(); },
            [&](int16_t h) { view->RenderPixel(int16_t(origin.h + h), int16_t(origin.v + v)); });
        const uint32_t now = TickCount();
        if (int32_t(now - last) >= tickBudget && v + 1 - firstUndrawn >= kMinDrawnRows) {
            view->DrawAreaNow({area.top + firstUndrawn, area.left, area.top + v + 1, area.right});
            firstUndrawn = int16_t(v + 1);
            last = now;
        }
        CoYieldBackground(kThreadSlice);
    }

    // Column pass.
    for (int16_t h = 0; h < size.h; ++h) {
        mask->MoveTo(h, 0);
        RenderMaskLine(
            *mask, size.v, [&] { mask->NextRow(); },
            [&](int16_t v) { view->RenderPixel(int16_t(origin.h + h), int16_t(origin.v + v)); });
        CoYieldBackground(kThreadSlice);
    }

    view->InvalidateArea(area);
    view->DrawAreaNow(area);
}

Rect16 PaintViewModule::CombinedPolygonBounds(const KPolygon* polygonA, const KPolygon* polygonB) {
    if (!polygonA && !polygonB) return {};
    if (!polygonA) return polygonB->GetBounds();
    if (!polygonB) return polygonA->GetBounds();
    return polygonA->GetBounds().Enclosing(polygonB->GetBounds());
}

// The view refresh after a shape edit ----------------------------------------------------------

void PaintViewModule::RefreshShapeArea(TPaintShapeBase* shape, const UVRect* oldBounds,
                                       const UVRect* newBounds) {
    EVView* view = GetView();
    TShapeOutlineProjector* projector = GetOutlineProjector();
    if (!shape || !view || !projector || !projector->SetShapeSpace(shape)) return;
    TBoundedNode* node = projector->GetTarget();
    bool wrapsA = oldBounds && projector->WrapsAround(*oldBounds);
    bool wrapsB = newBounds && projector->WrapsAround(*newBounds);
    const int32_t renderMode = view->GetRenderMode();
    auto* object = dynamic_cast<TObjectNode*>(node);

    // A wrapping rectangle covers the whole node: its shading is declared changed.
    if ((renderMode == kShadedRenderMode || renderMode == kRenderedMode) && (wrapsA || wrapsB)) {
        if (!node) return;
        if (projector->UsesMaster()) {
            if (TMaster* master = object ? object->GetMaster() : nullptr) master->InvalidateInstanceShading();
            node->Changed(ChangeMessage::kMasterShadingAssignmentChanged);
        } else {
            node->Changed(ChangeMessage::kShadingAssignmentChanged);
        }
        node->InvalidateShading();
        return;
    }

    const bool visibleOnly = renderMode > kShadedRenderMode;
    auto project = [&](const UVRect* bounds, bool& wraps) -> std::unique_ptr<KPolygon> {
        if (!bounds) return nullptr;
        wraps = projector->ProjectRectangle(*bounds, visibleOnly);
        std::unique_ptr<KPolygon> copy = projector->GetPolygon() ? projector->GetPolygon()->Clone() : nullptr;
        projector->FreePolygon();
        return copy;
    };
    std::unique_ptr<KPolygon> polygonA = project(oldBounds, wrapsA);
    std::unique_ptr<KPolygon> polygonB = project(newBounds, wrapsB);

    if (object) object->InvalidateRecords(-1, true);

    if (renderMode >= kRenderedMode) {
        MakeMaskRefresh(polygonA.release(), polygonB.release(), shape->UsesUVSpace() || wrapsA || wrapsB);
        return;
    }
    Rect16 bounds = CombinedPolygonBounds(polygonA.get(), polygonB.get());
    bounds.Inset({-3, -3});
    view->UpdateArea(Rect32::FromRect16(bounds), kUpdateTimeLimit);
}

void PaintViewModule::RefreshShape(TPaintShapeBase* shape) {
    if (!shape || !fTarget.GetShapeList()) return;
    EVView* view = GetView();
    TShapeOutlineProjector* projector = GetOutlineProjector();
    if (!view || !projector) return;
    view->Focus(true, nullptr);
    ProjectorTargetGuard guard(*projector, fTarget.GetNode(), fTarget.GetUVSpaceIndex(),
                               fTarget.UsesMaster());
    if (!guard.IsSet()) return;
    RefreshShapeArea(shape, nullptr, &shape->GetBounds());
}

void PaintViewModule::RefreshShapes(TPointerList* shapes) {
    if (!shapes) return;
    for (int32_t i = 1; i <= shapes->Count(); ++i) RefreshShape(static_cast<TPaintShapeBase*>(shapes->At(i)));
}

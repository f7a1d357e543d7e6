// rendering/RenderFrame.cpp - one frame of a render: the tile dispatcher, the worker threads and
// their mailbox, the tile loop of each thread and the progress function given to the renderer.
#include "components/TResourceGuard.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KView.h"
#include "framework/ModifierKeys.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TProgressView.h"
#include "image_module/TTessikView.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "platform/com/ComHeld.h"
#include "platform/win32/base/SystemServices.h"
#include "rendering/TRenderList.h"
#include "rendering/TRenderProgress.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderThreadPool.h"
#include "rendering/TRendererComponent.h"
#include "rendering/TTileDispatcher.h"
#include "scene/RenderPreparation.h"
#include "scene/TBoundedNode.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

WorkerStarter gWorkerStarter = nullptr;

OSThreadId StartWorker(size_t stackSize, OSThreadCallback body, void* argument, TCallMarshaller* mailbox) {
    return gWorkerStarter ? gWorkerStarter(stackSize, body, argument, mailbox)
                          : StartOSThread(stackSize, body, argument, mailbox);
}

void WorkerBody(OSThreadId, void* session) {
    TRenderSession::RenderThreadProc(static_cast<TRenderSession*>(session));
}

/// Marks a tile that a thread has taken: the tile is filled with the icon's first pixel and
/// the icon is copied into its middle when it fits.
void MarkTile(TPaletteImage& image, const Rect16& tile, const TThreadIcon& icon) {
    const int32_t width = int32_t(tile.right) - tile.left;
    const int32_t height = int32_t(tile.bottom) - tile.top;
    if (width <= 0 || height <= 0) return;
    std::unique_ptr<uint32_t[]> pixels(new uint32_t[size_t(width) * size_t(height)]);
    std::fill_n(pixels.get(), size_t(width) * size_t(height), icon.pixels[0]);
    if (icon.width <= width && icon.height <= height) {
        const int32_t left = (width - icon.width) / 2, top = (height - icon.height) / 2;
        for (int32_t v = 0; v < icon.height; ++v)
            std::copy_n(&icon.pixels[size_t(v) * size_t(icon.width)], icon.width,
                        &pixels[size_t(top + v) * size_t(width) + size_t(left)]);
    }
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(pixels.get());
    desc.bitsPerComponent = 32;
    desc.components = 1;
    desc.rowBytes = width * 4;
    image.WriteRect(Rect32{tile.top, tile.left, tile.bottom, tile.right}, desc, ChannelRange{0, 0, 1});
}

/// Shows a tile on the result view, on the render process; sent without waiting. The progress
/// is taken when the call is made: the dispatcher may be gone by the time it runs.
class TDrawTileCall final : public TMainThreadCall {
public:
    TDrawTileCall(TRenderSession& session, const Rect16& tile, TRenderJobListener* listener, int32_t done,
                  int32_t total)
        : TMainThreadCall(DeleteAfterRun::Yes), fSession(session), fTile(tile), fListener(listener),
          fDone(done), fTotal(total) {}
    intptr_t Execute() override {
        fSession.DrawFinishedTile(fTile, fDone, fTotal);
        if (fListener) fListener->RedrawStatusView();
        return 0;
    }

private:
    TRenderSession& fSession;
    Rect16 fTile;
    TRenderJobListener* fListener;
    int32_t fDone, fTotal;
};

/// The 'ZOOM' of a zoom level: 2 to the power of the level.
float ZoomOfLevel(int16_t level) {
    return std::ldexp(1.0f, level);
}

} // namespace

WorkerStarter SetWorkerStarter(WorkerStarter starter) {
    WorkerStarter previous = gWorkerStarter;
    gWorkerStarter = starter;
    return previous;
}

TRendererComponent* TRenderSession::GetRenderer() {
    if (fThreadPool && !IsMainOSThread()) return fThreadPool->GetThreadRenderer();
    return fRenderSettings.GetRenderer();
}

bool TRenderSession::UseThreads() {
    return fRenderSettings.GetUseSeveralProcessors() && fRenderSettings.GetRenderer()->SupportsThreads() &&
           GetProcessorCount() > 1;
}

void TRenderSession::RaiseAbortFlag(int32_t message) {
    fAbortMessage.store(message, std::memory_order_relaxed);
    fAbort.store(1, std::memory_order_relaxed);
}

void TRenderSession::TestAbort() {
    if (fAbort.load(std::memory_order_relaxed)) Failure(kAbortFailure, fAbortMessage.load(std::memory_order_relaxed));
}

void TRenderSession::RenderFrame(const Rect16& rect) {
    // 1. The renderer and the tiles.
    TRendererComponent* renderer = GetRenderer();
    fDispatcher = new TTileDispatcher(rect, fProgress, renderer, fTileWidth, fTileHeight, fForceTileSize != 0);
    TFailureFrame frame;
    try {
        // 2. The buffers the channels and the filters ask for.
        uint32_t needs = 0;
        if (fOutputImage) CollectFilterNeeds(needs);
        MakeGBuffers(needs);
        // 3. The job hears that a frame begins and how many threads render it.
        const bool threads = UseThreads();
        const int32_t count = threads ? std::min(GetProcessorCount(), kMaxRenderThreads) : 1;
        if (fJobListener) {
            fJobListener->OnRenderProgress(nullptr, 2, nullptr, 0);
            fJobListener->AllocThreadRenderers(count);
        }
        // 4.
        PrepareObjects();
        // What every thread hands its renderer, made here on the render process: the workers
        // only read them.
        fAmbientLight = GetAmbientLight();
        fOutputInterface = MakeOutputInterface(fOutputImage);
        if (fRenderRoot) fRenderRoot->GetExtensionInterface();
        if (fRenderCamera) fRenderCamera->GetExtensionInterface();
        // 5, 6. On the workers, or on the render process itself. While they render, a zoom of
        // the result view reaches the renderer (the callback is set here, on the render
        // process, for the whole frame, not by each thread for its first tile).
        auto* zoomView = fResultDocument ? fResultDocument->GetImageView() : nullptr;
        if (zoomView) zoomView->SetZoomCallback(&ZoomCallback, this);
        struct ZoomCallbackRemover {
            TTessikView* view;
            ~ZoomCallbackRemover() {
                if (view) view->SetZoomCallback(nullptr, nullptr);
            }
        } zoomRemover{zoomView};
        if (threads)
            RenderWithWorkers(count);
        else
            RenderThreadProc(this);
        // 7.
        if (HasExtraChannels(fRenderSettings)) WriteExtraChannels();
        // 8.
        if (!IsAborted()) {
            if (IRendererGBuffers* buffers = renderer->GetGBufferInterface()) {
                buffers->Release();
                RunPostFilters(fResultView ? fResultView->GetPort() : nullptr);
            }
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        FreeGBuffers();
        if (fOutputInterface) fOutputInterface->Release();
        fOutputInterface = nullptr;
        delete fDispatcher;
        fDispatcher = nullptr;
        Failure(failure.Number(), failure.Message());
        return;
    }
    // 9.
    FreeGBuffers();
    if (fOutputInterface) fOutputInterface->Release();
    fOutputInterface = nullptr;
    delete fDispatcher;
    fDispatcher = nullptr;
    TestAbort();
}

void TRenderSession::GetFilmMapping(Vector2& origin, float& scale) const {
    const float w = fPixelWidth, h = fPixelHeight;
    const float filmWidth = fFilmFrame.maximum.x - fFilmFrame.minimum.x;
    const float filmHeight = fFilmFrame.maximum.y - fFilmFrame.minimum.y;
    scale = std::max(w / filmWidth, h / filmHeight);
    origin = Vector2{-(fFilmFrame.minimum.x / filmWidth) * w - fRegionOrigin.h,
                     fFilmFrame.maximum.y / filmHeight * h - fRegionOrigin.v};
}

void TRenderSession::PrepareObjects() {
    // The workers shade through the nodes' placements, cached boxes and summaries, which a node
    // computes when first asked: computed here, on the render process, the workers only read them.
    PrepareNodesForRenderWorkers(fRenderRoot, fRenderCamera);
    // FIXME: every object node of the render tree that has an extension interface has its
    // components prepared for the render here once the object components offer that call.
}

void TRenderSession::RenderWithWorkers(int32_t count) {
    auto* pool = new TRenderThreadPool(fRenderProcess, count);
    fThreadPool = pool;
    pool->SetThreadRenderer(fRenderSettings.GetRenderer());
    // FIXME: the workers are named (string 1 of list 5070 and the scene's name) once
    // operating-system threads take names.
    int32_t started = 0;
    for (int32_t i = 0; i < count; ++i) {
        TFailureFrame frame;
        try {
            StartWorker(kRenderProcessStackSize, &WorkerBody, this, &pool->GetMailbox());
            ++started;
            frame.Remove();
        } catch (const TFailure&) {
            // A worker that cannot start is left out; the others render its share.
        }
    }
    if (started < count && !fQueueMode) {
        // Workers may be waiting at the mailbox already: whatever the alert meets, they are
        // served below. A stop met while it showed stops them at their next tile.
        TFailureFrame alertFrame;
        try {
            TString255 text;
            GetIndexedString(text, kRenderAlertTextsList, 2);
            AlertMessage(text);
            alertFrame.Remove();
        } catch (const TFailure& failure) {
            if (IsAbortFailure(failure)) RaiseAbortFlag(failure.Message());
        }
    }
    if (started == 0) {
        fThreadPool = nullptr;
        delete pool;
        fRenderSettings.SetUseSeveralProcessors(false);
        RenderThreadProc(this);
        return;
    }
    // The render process waits for the workers and runs what they hand it.
    ServeMailbox(started);
    if (StopNotification notification = fStopNotification) {
        fStopNotification = nullptr;
        notification(fStopArgument);
    }
    int16_t number = 0;
    int32_t message = 0;
    const bool failed = pool->GetFirstFailure(number, message);
    fThreadPool = nullptr;
    delete pool;
    if (started < count) fRenderSettings.SetUseSeveralProcessors(false);
    if (failed) Failure(number, message);
}

void TRenderSession::ServeMailbox(int32_t workers) {
    TCallMarshaller& mailbox = fThreadPool->GetMailbox();
    int32_t ended = 0;
    while (ended < workers) {
        TMainThreadCall* call = nullptr;
        bool received = false;
        {
            TFailureFrame frame;
            try {
                received = mailbox.Receive(call);
                frame.Remove();
            } catch (const TFailure& failure) {
                // The render process was stopped while it waited: the workers stop at their
                // next tile, and the frame ends with the stop once they have all ended.
                RaiseAbortFlag(IsAbortFailure(failure) ? failure.Message() : kStoppedByUser);
            }
        }
        if (!received) continue;
        if (!call) {
            mailbox.Reply(0);
            ++ended;
            continue;
        }
        const bool deletes = call->DeletesAfterRun();
        intptr_t result = 0;
        TFailureFrame frame;
        try {
            result = call->Perform(TMainThreadCall::Marshal::No);
            frame.Remove();
        } catch (const TFailure&) {
            // A call that fails answers 0: the worker that waits for it learns of the failure
            // from that answer.
            if (deletes) delete call;
            result = 0;
        }
        mailbox.Reply(result);
    }
}

void TRenderSession::RenderThreadProc(TRenderSession* session) {
    TRenderSession& s = *session;
    TRenderThreadPool* pool = s.fThreadPool;
    // 1. Every worker renders on a clone of its own.
    TRendererComponent* clone = nullptr;
    TRendererComponent* renderer = pool ? pool->GetThreadRenderer() : s.fRenderSettings.GetRenderer();
    if (!renderer) {
        TLockGuard guard(s.fCloneLock);
        clone = static_cast<TRendererComponent*>(s.fRenderSettings.GetRenderer()->Clone());
        renderer = clone;
        pool->SetThreadRenderer(clone);
    }
    TFailureFrame frame;
    try {
        // 2. The renderer's module resources while it renders.
        TResourceGuard resources(renderer);
        // 3.
        const int32_t index = pool ? pool->GetThreadIndex() : 1;
        if (s.fJobListener) s.fJobListener->StoreThreadRenderer(renderer, index);
        // 4. What the renderer renders.
        renderer->SetScene(s.fRenderRoot);
        renderer->SetCamera(s.fRenderCamera);
        // A region render's renderer has its list from the 3D view.
        if (!s.fRegionMode) renderer->SetRenderList(s.fScene ? s.fScene->GetRenderList() : nullptr);
        renderer->SetOptions(s.fRenderSettings.GetFields(), s.fRenderSettings.GetFieldSelector());
        renderer->SetAmbientLight(s.fAmbientLight);
        // 5.
        s.RenderTiles();
        frame.Remove();
    } catch (const TFailure& failure) {
        // 6.
        if (clone) {
            pool->SetThreadRenderer(nullptr);
            clone->Release();
        }
        Failure(failure.Number(), failure.Message());
        return;
    }
    if (clone) {
        pool->SetThreadRenderer(nullptr);
        clone->Release();
    }
}

void TRenderSession::RenderTiles() {
    TRendererComponent& renderer = *GetRenderer();
    // 1. Film to pixels.
    Vector2 origin;
    float scale = 0;
    GetFilmMapping(origin, scale);
    // 2. The result view's zoom callback is set by `RenderFrame` for the whole frame.
    // 3. The output and the buffers.
    renderer.SetOutput(fOutputInterface);
    if (fGBuffers.HasImages() || HasExtraChannels(fRenderSettings)) {
        if (IRendererGBuffers* buffers = renderer.GetGBufferInterface()) {
            TComHeld<IRendererGBuffers> held(buffers);
            buffers->SetGBuffers(&fGBuffers.GetInterfaceList());
        }
    }
    // 4. The thread's number and icon.
    const int32_t index = fThreadPool ? fThreadPool->GetThreadIndex() : 1;
    const TThreadIcon* icon = fThreadPool ? fThreadPool->GetIcon(index) : nullptr;
    TFailureFrame frame;
    try {
        // 5.
        renderer.PrepareRender(Rect16{0, 0, fPixelHeight, fPixelWidth}, origin, scale, &RenderProgressCallback, this);
        // 6. Finished tiles are heard of by the job on workers only.
        TRenderJobListener* tileListener = fThreadPool && !IsMainOSThread() ? fJobListener : nullptr;
        // 7. The tiles.
        Rect16 tile;
        int32_t count = 0;
        while (fDispatcher->NextTile(tile, count)) {
            TFailureFrame tileFrame;
            try {
                RenderTile(renderer, tile, icon, tileListener);
                tileFrame.Remove();
            } catch (const TFailure& failure) {
                // A failed tile is tried again, before any new tile, at most four times in all.
                if (IsFailureDebugFlagSet() || count > 5 || IsAbortFailure(failure))
                    Failure(failure.Number(), failure.Message());
                fDispatcher->Requeue(tile, count + 1);
            }
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        // 8. The renderer hears the end also after a failure; the other threads stop at their
        // next tile.
        TFailureFrame endFrame;
        try {
            renderer.EndRender();
            endFrame.Remove();
        } catch (const TFailure&) {
            // The loop's failure is the one to report.
        }
        if (!IsAbortFailure(failure)) {
            if (fThreadPool) fThreadPool->SetFirstFailure(failure.Number(), failure.Message());
            RaiseAbortFlag(kStoppedByUser);
        }
        Failure(failure.Number(), failure.Message());
        return;
    }
    renderer.EndRender();
}

void TRenderSession::RenderTile(TRendererComponent& renderer, const Rect16& tile, const TThreadIcon* icon,
                                TRenderJobListener* tileListener) {
    // a.
    if (fProgress) fProgress->Add(tile);
    // b.
    TestAbort();
    // c. A view shows which thread took the tile.
    if (fResultView && icon && fOutputImage) {
        MarkTile(*fOutputImage, tile, *icon);
        int32_t done = 0, total = 0;
        fDispatcher->GetProgress(done, total);
        (new TDrawTileCall(*this, tile, nullptr, done, total))
            ->Perform(TMainThreadCall::Marshal::Yes, Waiting::No);
    }
    // d. The renderer's own time: the ticks of the tile less those it spent idle.
    const uint32_t start = TickCount();
    const uint32_t idle = renderer.GetIdleTicks();
    renderer.RenderRect(5, tile);
    const uint32_t idleGrowth = renderer.GetIdleTicks() - idle;
    fRenderTicks.fetch_add(int32_t(TickCount() - start - idleGrowth), std::memory_order_relaxed);
    // e, f.
    if (fResultView) {
        int32_t done = 0, total = 0;
        fDispatcher->GetProgress(done, total);
        (new TDrawTileCall(*this, tile, tileListener, done, total))
            ->Perform(TMainThreadCall::Marshal::Yes, Waiting::No);
    }
    // g.
    if (fProgress) fProgress->Remove(tile);
    // h.
    if (fQueueMode) CheckPeriodicSave();
}

void TRenderSession::DrawFinishedTile(const Rect16& tile, int32_t done, int32_t total) {
    if (fResultDocument) {
        if (!fResultDocument->GetImageView()) return;
        fResultDocument->DrawImageRect(tile);
        if (TProgressView* progress = fResultDocument->GetProgressView()) progress->SetProgress(done, total);
        return;
    }
    // A region of a view: the tile of the output image where the region lies in it.
    if (!fResultView || !fOutputImage || !fResultView->Focus(true, nullptr)) return;
    KPort* port = fResultView->GetPort();
    if (!port) return;
    const Rect16 destination{int16_t(tile.top + fRegionOrigin.v), int16_t(tile.left + fRegionOrigin.h),
                             int16_t(tile.bottom + fRegionOrigin.v), int16_t(tile.right + fRegionOrigin.h)};
    fOutputImage->Draw(*port, Rect32{tile.top, tile.left, tile.bottom, tile.right}, destination, 5, false);
}

void TRenderSession::ZoomCallback(int16_t level, void* session) {
    const float zoom = ZoomOfLevel(level);
    static_cast<TRenderSession*>(session)->SetRendererParameter('ZOOM', &zoom);
}

uint8_t TRenderSession::RenderProgressCallback(int16_t percent, void* data) {
    // The renderer's module calls in here: a stop unwinds back to it as its failure.
    return RunForModule([&]() -> uint8_t {
        TRenderSession& session = *static_cast<TRenderSession*>(data);
        session.TestAbort();
        if (session.fJobListener) {
            const int32_t index = session.fThreadPool ? session.fThreadPool->GetThreadIndex() : 1;
            session.fJobListener->OnRenderProgress(nullptr, 1, session.GetRenderer(), index);
        }
        if (IsMainOSThread()) {
            CoYieldBackground(0);
            // The user stops a render through its window, or with Escape when it has none.
            if (session.fResultDocument) {
                if (session.fResultDocument->TakeStopRequest()) session.RaiseAbortFlag(kStoppedByUser);
            } else if (EscapeKeyPressed()) {
                session.RaiseAbortFlag(kStoppedByUser);
            }
            if (percent != 0 && session.fResultDocument)
                if (TProgressView* progress = session.fResultDocument->GetProgressView())
                    progress->SetProgress(percent, 100);
        }
        session.TestAbort();
        return uint8_t(0);
    });
}

// shading/BGAdorner.cpp - the background-drawing adorner.
#include "shading/BGAdorner.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "framework/KWindow.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

/// The bold bit of a font style.
constexpr uint8_t kBoldStyle = 1;
/// How far below the extent's top the failure text stands.
constexpr int16_t kFailureTextOffset = 10;

} // namespace

BGAdorner::BGAdorner() {
    fId = kBGAdornerId;
    SetOwned(true);
}

// The thread runs on fStack and reads fJob, so it must end before those members go.
BGAdorner::~BGAdorner() {
    Stop();
}

// Runs one drawing step for both Draw and DrawQueued. The frame is removed by hand only when the
// step succeeds.
template <typename DrawOp>
void BGAdorner::DrawGuarded(KView& view, DrawOp draw) {
    TFailureFrame frame;
    try {
        draw();
        frame.Remove();
    } catch (const TFailure& failure) {
        PassOnAbort(failure);
        // A failing view shows its text each time, but raises its failure only once until it
        // draws completely again.
        DrawFailureText(view);
        if (fReported) return;
        // Set before Failure, which does not return. A second failing draw shows the text and
        // stops above; DrawQueued clears the flag.
        fReported = 1;
        Failure(failure.Number(), failure.Message());
    }
}

void BGAdorner::Draw(KPort& port, KView& view, const Rect32& area) {
    port.SetPenNormal();
    if (!fQueue) fQueue = std::make_unique<TDynamicArray>(static_cast<int16_t>(sizeof(Rect16)));
    DrawGuarded(view, [&] {
        if (WantsBackground(view, area))
            StartBackground(view, area);
        else
            view.Draw(port, area);
    });
}

// The job holds a plain pointer to the view, so the thread may not outlast the view's tie to this
// adorner.
void BGAdorner::DrawerRemoved(KView& view) {
    KDrawer::DrawerRemoved(view);
    Stop();
}

OSType BGAdorner::GetId() {
    return kBGAdornerId;
}

// Works from the end of the queue: areas queued as 1, 2, 3 are drawn 3, 2, 1. The count is read
// again each time round, so areas added during a draw are picked up too.
void BGAdorner::DrawQueued(KView& view) {
    DrawGuarded(view, [&] {
        while (fQueue && fQueue->Count() > 0) {
            Rect16 rect;
            std::memcpy(&rect, fQueue->LastElement(), sizeof rect);
            // Removed before drawing, so an area that fails is not tried again; those still queued
            // wait for the next run.
            fQueue->DeleteAt(fQueue->Count());
            if (!view.IsVisible()) continue;
            if (KPort* port = view.GetPort()) {
                view.Focus(true, port);
                view.Draw(*port, Rect32{rect.top, rect.left, rect.bottom, rect.right});
            }
        }
        // Reached only when the queue has run empty without a failure.
        fReported = 0;
    });
}

// Appends without merging, so an area queued twice is drawn twice. Positions count from 1.
void BGAdorner::QueueRect(KView&, const Rect32& area) {
    if (!fQueue) fQueue = std::make_unique<TDynamicArray>(static_cast<int16_t>(sizeof(Rect16)));
    const Rect16 rect = area.ToRect16();
    fQueue->InsertAt(fQueue->Count() + 1, &rect);
}

bool BGAdorner::WantsBackground(KView&, const Rect32&) {
    return true;
}

void BGAdorner::DrawFailureText(KView& view) {
    KPort* port = view.GetPort();
    if (!port) return;
    TString255 text;
    GetIndexedString(text, kDrawFailureStrings, 1);
    KFontSpec font = GetUIDefaults().defaultFont;
    font.SetStyle(static_cast<uint8_t>(font.GetStyle() | kBoldStyle));
    port->SetFont(font);
    Rect16 box = view.GetExtent().ToRect16();
    box.top = static_cast<int16_t>(box.top + kFailureTextOffset);
    port->DrawText(box, text, 0, 0);
}

void BGAdorner::StartBackground(KView& view, const Rect32& area) {
    if (!GetCoThreadManager()) { // no threads (a tool without the main loop): drawn at once
        QueueRect(view, area);
        DrawQueued(view);
        return;
    }
    // Allocated once and used again by each later thread.
    if (!fStack) fStack.reset(new uint8_t[kBGAdornerStackSize]);
    // At most one thread runs for an adorner. While it exists the area is only queued, and the job
    // it reads is not replaced.
    if (!CoThreadExists(fThread)) {
        fThread = 0;
        TString255 title;
        if (KWindow* window = view.GetWindow()) window->GetTitle(title);
        std::string name = title.GetText();
        // The cast keeps characters above 127 from reaching tolower as negative values, which is
        // undefined.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        fJob = std::make_unique<Job>(Job{this, &view});
        fThread =
            StartCoThread(name.c_str(), fStack.get(), kBGAdornerStackSize, &ThreadEntry, fJob.get(), &view);
        // Makes a Suspend from before the thread existed take effect.
        if (fSuspended) SuspendCoThread(fThread);
    }
    QueueRect(view, area);
}

void BGAdorner::ThreadEntry(int32_t threadId, void* data) {
    const Job* job = static_cast<const Job*>(data);
    // Stored here as well, so the id is right even if the thread runs before StartCoThread
    // returns.
    job->adorner->fThread = threadId;
    // The user interface runs first.
    if (TCoThreadManager* manager = GetCoThreadManager()) {
        manager->RunNext(nullptr);
        CoYieldBackground(0);
    }
    job->adorner->DrawQueued(*job->view);
}

bool BGAdorner::IsRunning() const {
    return CoThreadExists(fThread);
}

// Queued areas stay in the queue; only the thread goes.
void BGAdorner::Stop() {
    KillCoThread(fThread, 0);
    fThread = 0;
}

void BGAdorner::Suspend() {
    fSuspended = 1;
    if (IsRunning()) SuspendCoThread(fThread);
}

void BGAdorner::Resume() {
    fSuspended = 0;
    if (IsRunning()) ResumeCoThread(fThread);
}

int32_t BGAdorner::CountQueued() const {
    return fQueue ? fQueue->Count() : 0;
}

// The local static registers the class on the first call; later calls do nothing.
void RegisterBGAdornerClass() {
    static TRegisteredClass<BGAdorner> adornerClass("BGAdorner");
}

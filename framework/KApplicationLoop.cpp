// framework/KApplicationLoop.cpp - the application's event queue, main loop, idle work, target,
// dispatch of window-system events and failure report.
#include "framework/KApplication.h"

#include "foundation/CoThreads.h"
#include "foundation/DeferredFailure.h"
#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/KBehavior.h"
#include "foundation/KEvent.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/Alerts.h"
#include "framework/KDockManager.h"
#include "framework/KDockableWindow.h"
#include "framework/KFileSpec.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KSystem.h"
#include "framework/KTracker.h"
#include "framework/KWindow.h"
#include "platform/win32/base/SystemServices.h"

namespace {

uint8_t gIdlePasses = 0;
TPointerList* gStartupFiles = nullptr;
KTracker* gCurrentTracker = nullptr;
bool gStartupFilesConsumed = false;

// Commands and window-system events free themselves when they are done (the command handler and
// `DispatchEvent`); any other posted event is freed by the loop.
bool FreesItself(KPostedEvent* event) {
    return dynamic_cast<KCommand*>(event) || dynamic_cast<KEvent*>(event);
}

void FreeIfFreedWhenDone(KPostedEvent* event) {
    if (event->IsFreedWhenDone()) delete event;
}

} // namespace

void SetStartupFileList(TPointerList* files) {
    delete gStartupFiles;
    gStartupFiles = files;
    gStartupFilesConsumed = false;
}

bool WasStartupFileListConsumed() {
    return gStartupFilesConsumed;
}

KTracker* GetCurrentTracker() {
    return gCurrentTracker;
}

// Posting and taking -------------------------------------------------------------------------------

void KApplication::PostCommand(KCommand* command) {
    if (command) PostEvent(command);
}

void KApplication::PostEvent(KPostedEvent* event) {
    if (!event) return;
    TFailureFrame frame;
    try {
        if (event->WantsQueue()) {
            fEventQueue.Insert(event);
            ++fPostedCount;
            if (event->IsMouseCommand()) ++fMouseCommandCount;
        }
        frame.Remove();
    } catch (const TFailure& failure) { // the event never made it into the queue
        if (event->IsFreedWhenDone()) delete event;
        Failure(failure.Number(), failure.Message());
    }
}

KPostedEvent* KApplication::NextQueuedEvent() {
    return fEventQueue.TakeNext();
}

void KApplication::DropEventsOf(KEventHandler* handler) {
    fEventQueue.RemoveIf(
        [](KPostedEvent* event, void* data) {
            auto* dropped = static_cast<KEventHandler*>(data);
            return event->GetTarget() == dropped || event->GetContext() == dropped;
        },
        handler, FreeIfFreedWhenDone);
}

bool KApplication::HasQueuedEvent(int32_t eventNumber, int32_t type) const {
    return fEventQueue.HasEvent(eventNumber, type);
}

// Processing ---------------------------------------------------------------------------------------

void KApplication::ProcessNextEvent() {
    ++fProcessingDepth;
    int16_t number = 0;
    int32_t message = 0;
    {
        TFailureFrame frame;
        try {
            if (KPostedEvent* event = NextQueuedEvent()) {
                const bool setUpMenus = event->SetsUpMenusAfter();
                const bool freeHere = !FreesItself(event);
                struct FreeAfter { // a plain posted event is freed also when it fails
                    KPostedEvent* event;
                    bool free;
                    ~FreeAfter() {
                        if (free) FreeIfFreedWhenDone(event);
                    }
                } freeAfter{event, freeHere};
                event->Process();
                // A failure that could not be raised where it happened (a block freed twice by a
                // delete-expression) is reported as the event's.
                RaiseDeferredFailure();
                if (setUpMenus && !fQuit) PostMenuSetupEvent();
            }
            --fProcessingDepth;
            frame.Remove();
            return;
        } catch (const TFailure& failure) {
            --fProcessingDepth;
            number = failure.Number();
            message = failure.Message();
        }
    }
    // A nested step (a modal loop inside an event, or any step before `Run`) passes the failure
    // on; the outermost one reports it and the loop goes on.
    if (fProcessingDepth != 0) {
        Failure(number, message);
        return;
    }
    // No tracker outlives a failure: the press a queued drag would follow was cut short (the
    // failure's alert takes the button's release), so the drag would wait for a release that
    // never comes.
    fEventQueue.RemoveIf([](KPostedEvent* event, void*) { return event->IsMouseCommand(); }, nullptr,
                         FreeIfFreedWhenDone);
    TFailureFrame report;
    try {
        if (number != 0) ReportFailure(number, message);
        if (!fQuit) PostMenuSetupEvent();
        report.Remove();
    } catch (const TFailure&) { // reporting failed: only the beep is left
        Beep(10);
    }
}

void KApplication::ProcessQueuedEvents() {
    for (int32_t n = fEventQueue.Count(); n > 0; --n) ProcessNextEvent();
}

void KApplication::Run() {
    fProcessingDepth = 0;
    OpenStartupDocuments();
    MainLoop();
    SetActive(false, true);
}

void KApplication::MainLoop() {
    fIdlePhase = 0;
    while (!fQuit) ProcessNextEvent();
}

void KApplication::SetQuitFlag(bool quit) {
    fQuit = quit;
}

void KApplication::OpenStartupDocuments() {
    if (gStartupFiles) {
        TPointerList* files = gStartupFiles;
        gStartupFiles = nullptr;
        struct FreeList {
            TPointerList* list;
            ~FreeList() { delete list; }
        } freeList{files};
        if (auto* first = static_cast<KFileSpec*>(files->At(1))) {
            OSType type = 0;
            first->GetDocumentType(type);
            PostEvent(new KOpenFilesCommand(GetOpenCommand(first), *files, static_cast<int32_t>(type),
                                            DeleteFileSpec));
        }
        gStartupFilesConsumed = true;
    } else if (fOpenUntitledAtStart) {
        PostEvent(new KNewCommand(10));
    }
}

// Polling and idle ---------------------------------------------------------------------------------

void KApplication::PollSystemEvent() {
    TCoThreadManager* manager = GetCoThreadManager();
    const int32_t wait = manager && manager->HasReadyThreads() && fActive ? 0 : fPollWait;
    if (KEvent* event = fSystem->GetNextEvent(wait)) {
        if (fIdlePhase == 1) {
            DoIdle(2);
            fIdlePhase = 0;
        }
        event->Process();
    } else {
        DoIdle(fIdlePhase);
        fIdlePhase = 1;
    }
}

bool KApplication::DoIdle(int32_t phase) {
    // The application ends the handler chain below: should its own idle frequency ever be set,
    // its handler idle would call this again.
    if (fInIdle) return false;
    struct InIdle {
        bool& flag;
        ~InIdle() { flag = false; }
    } inIdle{fInIdle};
    fInIdle = true;
    if (gIdlePasses++ > 7) {
        UpdateCursor();
        gIdlePasses = 0;
    }
    for (KEventHandler* handler = GetTarget(); handler; handler = handler->GetNextHandler())
        handler->HandleIdle(phase);
    const int16_t code = fSystem->CheckRequirements(0);
    if (code != 0) {
        fLowMemoryInterval = 1800;
        WarnLowMemory(code);
    } else {
        fLowMemoryInterval = -1;
    }
    return false;
}

void KApplication::WarnLowMemory(int16_t code) {
    if (fLowMemoryInterval <= 0 || !CanInteract()) return;
    const uint32_t now = TickCount();
    if (now <= fNextWarningTick) return;
    TString255 text;
    GetIndexedString(text, 128, code);
    AlertMessage(text);
    fNextWarningTick = now + static_cast<uint32_t>(fLowMemoryInterval);
}

int32_t KApplication::GetIdleWait(bool flag) {
    if (!flag) return 0;
    int32_t wait = kNeverIdle;
    for (KEventHandler* handler = GetTarget(); handler; handler = handler->GetNextHandler())
        if (handler->GetIdleFrequency() < wait) wait = handler->GetIdleFrequency();
    return wait;
}

// Target and state ---------------------------------------------------------------------------------

void KApplication::SetTarget(KEventHandler* handler) {
    if (!handler) handler = this;
    if (handler == fTarget) return;
    KEventHandler* old = fTarget;
    fTarget = handler;
    if (old) old->ResignedTarget();
    handler->BecameTarget();
    fPollWait = GetIdleWait(true);
}

KEventHandler* KApplication::GetTarget() {
    return fTarget ? fTarget : this;
}

bool KApplication::CanInteract() {
    return fActive;
}

bool KApplication::InModalState() {
    KWindow* front = fSystem->GetFrontModalWindow();
    // The component event flag is the platform's to read (the component host sets it).
    KPlatform* platform = GetPlatform();
    return (front && front->IsModalDialog()) || (platform && platform->IsInComponentEvent()) ||
           fProcessingDepth > 1;
}

void KApplication::SetActive(bool active, bool flag) {
    fActive = active;
    ActivationChanged(active);
    EnableToolTips(active);
    if (const KClipboardServices& clipboard = GetClipboardServices(); clipboard.applicationActivated)
        clipboard.applicationActivated(active, flag);
}

KClipboardData* KApplication::GetActivationClipboard() {
    return nullptr;
}

void KApplication::ActivationChanged(bool) {}
void KApplication::InitFrameworkHook() {}

void KApplication::Beep(int32_t kind) {
    if (KPlatform* platform = GetPlatform()) platform->MessageBeep(kind);
}

void KApplication::ReportFailure(int16_t number, int32_t message) {
    if (message == kSilentFailureMessage) return;
    TNoLowMemoryHandlerScope noLowMemoryHandler; // restored on every exit, failures included
    ShowFailureAlert(number, message);
}

// Mouse tracking -----------------------------------------------------------------------------------

KTracker* KApplication::TrackMouse(Point32 start, Point16 threshold, KTracker* tracker) {
    KTracker* first = tracker; // null once a step replaced (and deleted) it
    gCurrentTracker = tracker;
    fTracking = true;
    // A step's answer becomes the current tracker; the one it replaces is deleted.
    const auto takeAnswer = [&first](KTracker* answer) {
        KTracker* old = gCurrentTracker;
        gCurrentTracker = answer;
        if (answer == old) return;
        if (old == first) first = nullptr;
        delete old;
    };
    TFailureFrame frame;
    try {
        if (tracker) takeAnswer(tracker->TrackBegin(start, threshold));
        // An application that cannot interact (it went inactive) ends the drag where it is. A
        // press, a move and the release that came in together (a quick drag) end at once: the
        // tracker first takes one step to where the button went up. A release some other loop
        // took (a modal alert's) waits nowhere: that tracker ends where it began.
        for (bool first = true; gCurrentTracker; first = false) {
            if (gCurrentTracker->IsTrackingDone() && !(first && ::IsMouseUpWaiting())) break;
            if (!CanInteract()) break;
            takeAnswer(gCurrentTracker->TrackContinue());
        }
        if (gCurrentTracker) takeAnswer(gCurrentTracker->TrackEnd());
        KTracker* last = gCurrentTracker;
        gCurrentTracker = nullptr;
        fTracking = false;
        frame.Remove();
        return last;
    } catch (const TFailure& failure) { // the trackers still held are done with
        KTracker* current = gCurrentTracker;
        gCurrentTracker = nullptr;
        fTracking = false;
        for (KTracker* held : {first, current == first ? nullptr : current}) {
            if (!held) continue;
            held->Commit();
            if (held->IsFreedWhenDone()) delete held;
        }
        Failure(failure.Number(), failure.Message());
        return nullptr;
    }
}

// Dispatch -----------------------------------------------------------------------------------------

void KApplication::DispatchEvent(KEvent& event) {
    {
        TFailureFrame frame;
        try {
            KBehavior* behavior = GetFirstEnabledBehavior();
            if (!behavior || !behavior->DoSystemEvent(event)) HandleSystemEvent(&event);
            if (event.SetsUpMenusAfter()) PostMenuSetupEvent();
            frame.Remove();
        } catch (const TFailure& failure) {
            PostMenuSetupEvent();
            // NOTE: the event is freed on this path too; nobody else holds it once it left the
            // queue.
            FreeIfFreedWhenDone(&event);
            Failure(failure.Number(), failure.Message());
            return;
        }
    }
    FreeIfFreedWhenDone(&event);
}

void KApplication::HandleSystemEvent(KEvent* event) {
    if (!event) return;
    switch (event->fType) {
    case kMouseDownEvent:
    case kWindowMovedEvent:
    case kWindowResizedEvent:
    case kWindowCloseEvent:
    case kZoomInEvent:
    case kZoomOutEvent:
    case 10:
    case 11:
    case kFloatWindowEvent:
    case kUnfloatWindowEvent:
        HandleWindowEvent(*event);
        break;
    case kMenuCommandEvent: {
        SetCursorById(1);
        SetupMenusNow();
        KEventHandler* target = GetTarget();
        if (target->AllowsCommand(event->fMenuCommand)) {
            target->HandleMenuCommand(event->fMenuCommand);
            event->SetSetUpMenusAfter(true);
        }
        break;
    }
    case kMouseUpEvent:
        HandleMouseUp(*event);
        break;
    case kKeyDownEvent:
    case kAutoKeyEvent:
        HandleKeyDown(*event);
        break;
    case kKeyUpEvent:
        HandleKeyUp(*event);
        break;
    case kUpdateEvent:
        HandleUpdate(*event);
        break;
    case kIconUpdateEvent:
        HandleIconUpdate(*event);
        break;
    case kActivateEvent:
    case kDeactivateEvent:
        HandleWindowActivate(*event);
        break;
    case kMouseMovedEvent:
        HandleMouseMoved(*event);
        break;
    case kCursorUpdateEvent:
        fCursorEventPending = false;
        UpdateCursor();
        break;
    case kResumeEvent:
    case kSuspendEvent:
        HandleAppActivate(*event);
        break;
    case kFrameResizedEvent:
        HandleFrameResized(*event);
        break;
    case kMenuSetupEvent:
        SetupMenus();
        event->SetSetUpMenusAfter(false);
        break;
    default:
        HandleOtherEvent(*event);
        break;
    }
}

void KApplication::HandleWindowEvent(KEvent& event) {
    if (InModalState() && event.fWindow != fSystem->GetFrontModalWindow()) {
        Beep(10);
        return;
    }
    if (event.fWindow)
        event.fWindow->HandleWindowEvent(event);
    else
        HandleOtherEvent(event);
}

void KApplication::HandleKeyDown(KEvent& event) {
    KEventHandler* target = GetTarget();
    if (event.fCommandModifier)
        target->HandleCommandKey(event);
    else if ((event.fCharacter != 0 || event.fKeyCode != 0) && target->AllowsCommand(event.fMenuCommand))
        target->HandleKeyEvent(event);
    UpdateCursor();
}

void KApplication::HandleKeyUp(KEvent& event) {
    event.SetSetUpMenusAfter(true);
    GetTarget()->KEventHandler::HandleKeyUp(event);
    UpdateCursor();
}

void KApplication::HandleWindowActivate(KEvent& event) {
    if (!IsInWindowList(event.fWindow)) {
        HandleOtherEvent(event);
        return;
    }
    event.fWindow->DoActivate(event.fType == kActivateEvent);
}

void KApplication::HandleUpdate(KEvent& event) {
    event.SetSetUpMenusAfter(false);
    if (event.fWindow)
        event.fWindow->HandleUpdate();
    else
        HandleOtherEvent(event);
}

void KApplication::HandleIconUpdate(KEvent& event) {
    event.SetSetUpMenusAfter(false);
    if (event.fWindow)
        event.fWindow->HandleIconUpdate();
    else
        HandleOtherEvent(event);
}

void KApplication::HandleAppActivate(KEvent& event) {
    SetActive(event.fType == kResumeEvent, event.fCharacter != 0);
}

void KApplication::HandleFrameResized(KEvent& event) {
    const Rect32 oldFrame{0, 0, fFrameClientHeight, fFrameClientWidth};
    // NOTE: the plain new size is kept (not the width plus one when it did not change).
    fFrameClientWidth = event.fSecondPoint.h;
    fFrameClientHeight = event.fSecondPoint.v;
    const Rect32 newFrame{0, 0, fFrameClientHeight, fFrameClientWidth};
    KDockManager* manager = GetDockManager();
    if (!manager) return;
    for (int32_t i = 1; i <= manager->CountWindows(); ++i)
        if (KDockableWindow* window = manager->GetWindow(i); window->IsVisible())
            window->SuperViewResized(oldFrame, newFrame, true);
    manager->Relayout({fFrameClientWidth, fFrameClientHeight});
}

void KApplication::HandleMouseMoved(KEvent& event) {
    if (LeftButtonDown() || RightButtonDown()) return;
    for (KEventHandler* handler = GetTarget(); handler; handler = handler->GetNextHandler())
        handler->HandleIdle(1);
    if (!CanInteract()) {
        if (fWindowUnderMouse) fWindowUnderMouse->MouseEnterLeave(false);
        fWindowUnderMouse = nullptr;
        return;
    }
    KWindow* window = event.fWindow;
    if (window != fWindowUnderMouse) {
        if (fWindowUnderMouse && IsInWindowList(fWindowUnderMouse) && fWindowUnderMouse->IsVisible())
            fWindowUnderMouse->MouseEnterLeave(false);
        if (window) window->MouseEnterLeave(true);
        fWindowUnderMouse = window;
    }
    if (window && IsInWindowList(window) && window->WantsCursor())
        window->HandleCursor(window->PortToViewPoint(event.fWhere));
    else
        SetCursorById(1);
}

void KApplication::HandleMouseUp(KEvent&) {}
void KApplication::HandleOtherEvent(KEvent&) {}

void KApplication::PostCursorEvent() {
    if (fCursorEventPending) return;
    TFailureFrame frame;
    try {
        auto* event = new KEvent(nullptr);
        event->fType = kCursorUpdateEvent;
        PostEvent(event);
        fCursorEventPending = true;
        frame.Remove();
    } catch (const TFailure& failure) { // running out of memory only costs the cursor update
        if (!IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
    }
}

void KApplication::UpdateCursor() {
    if (!CanInteract()) return;
    Point16 where;
    GetGlobalMouse(where);
    KWindow* window = FindWindowAtPoint(where);
    if (window && window->WantsCursor() && window->Focus(true, nullptr)) {
        const Point32 local = window->WindowToLocal({where.v, where.h});
        if (window->ContainsPoint(local)) {
            window->HandleCursor(local);
            return;
        }
    }
    Rect16 area;
    fSystem->GetScreenArea(area);
    if (area.ContainsPoint(where)) SetCursorById(1);
}

bool KApplication::DoKeyEvent(KEvent& event) {
    if (event.fCharacter == 5)
        ShowHelp(150, 0);
    else
        fSystem->DispatchNativeMessage(event);
    return true;
}

// foundation/KEventHandler.cpp - event handlers, their chains and the target.
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"

#include "foundation/Failure.h"
#include "foundation/KBehavior.h"
#include "foundation/KCommand.h"
#include "foundation/ObjectStream.h"
#include "foundation/TStream.h"
#include "platform/win32/base/SystemServices.h"

#include <cstring>

namespace {

// Routes events, keys, menu commands and idle time along a chain of handlers. A Handle... call for
// an event, key or menu offers it to the first enabled behaviour, or without one to the handler's
// own Do... method, whose default calls Handle... on the next handler, so each handler's
// behaviours come before the handler itself. Target changes run through the application: the
// current target must agree to resign before another takes over. The application and the menu
// enabler are shared by all handlers through two pointers that may be null, so every use here
// tests them first.
KApplicationServices* gApplication = nullptr;
KMenuCommandEnabler* gMenuEnabler = nullptr;

} // namespace

// Application and menus

void SetApplicationServices(KApplicationServices* application) {
    gApplication = application;
}
KApplicationServices* GetApplicationServices() {
    return gApplication;
}
KCommandHandler* GetApplicationObject() {
    return gApplication ? gApplication->GetApplicationObject() : nullptr;
}

void SetMenuCommandEnabler(KMenuCommandEnabler* enabler) {
    gMenuEnabler = enabler;
}
void EnableCommand(int32_t command, bool enable) {
    if (gMenuEnabler) gMenuEnabler->EnableCommand(command, enable);
}

// KEventHandler Definition

KEventHandler::~KEventHandler() {
    delete fFirstBehavior; // deletes the rest of the chain
}

void KEventHandler::ReadFrom(TStream& stream) {
    ReadOSType(stream, fId);
    ReadBoolean(stream, fEnabled);
    ReadLong(stream, fIdleFrequency);
    int16_t count = 0;
    ReadShort(stream, count);
    for (int32_t i = 0; i < count; ++i) {
        KObject* object = nullptr;
        ReadObjectRef(stream, object);
        // A null reference still uses up one of the count: a count of 3 with one null attaches two
        // behaviours.
        if (!object) continue;
        auto* behavior = dynamic_cast<KBehavior*>(object);
        if (!behavior) {
            // Damage: only behaviours belong here. A back-referenced object is not ours to free.
            if (!IsInCurrentObjectTable(object)) delete object;
            // Behaviours attached before the damaged entry stay in the chain and are freed with
            // the handler.
            stream.Fail(kStreamOutOfRange);
            return;
        }
        AddBehavior(behavior);
    }
}

void KEventHandler::Terminate() {}

KEventHandler* KEventHandler::GetNextHandler() {
    return fNextHandler;
}

bool KEventHandler::DoIdle(int32_t) {
    return false;
}

OSType GetEventSourceId(KObject* source) {
    OSType id = kBlankId;
    // A null source also ends up with the blank id, since dynamic_cast of a null pointer gives
    // null.
    if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(id);
    return id;
}

void KEventHandler::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (KEventHandler* next = GetNextHandler()) next->HandleEvent(eventNumber, source, data);
}

void KEventHandler::HandleEvent(int32_t eventNumber, KObject* source, void* data) {
    if (!source) source = GetApplicationObject();
    if (KBehavior* behavior = GetFirstEnabledBehavior())
        behavior->DoEvent(eventNumber, source, data);
    else
        DoEvent(eventNumber, source, data);
}

// Goes straight along the next-handler links; the behaviours are not asked, unlike in the
// Handle... methods.
bool KEventHandler::AllowsAction(intptr_t first, intptr_t second) {
    KEventHandler* next = GetNextHandler();
    return next ? next->AllowsAction(first, second) : true;
}

bool KEventHandler::IsEnabled() {
    return fEnabled;
}

// The next handler's answer is dropped, so the result is true even at the end of the chain.
// DoMenuCommand, by contrast, returns what the next handler answered.
bool KEventHandler::DoKeyEvent(KEvent& event) {
    if (KEventHandler* next = GetNextHandler()) next->HandleKeyEvent(event);
    return true;
}

void KEventHandler::DoKeyUp(KEvent& event) {
    if (KEventHandler* next = GetNextHandler()) next->HandleKeyUp(event);
}

bool KEventHandler::DoCommandKey(KEvent& event) {
    if (KEventHandler* next = GetNextHandler()) next->HandleCommandKey(event);
    return true;
}

bool KEventHandler::DoMenuCommand(int32_t command) {
    KEventHandler* next = GetNextHandler();
    return next ? next->HandleMenuCommand(command) : false;
}

void KEventHandler::DoSetupMenus() {
    if (KEventHandler* next = GetNextHandler()) next->HandleSetupMenus();
}

void KEventHandler::HandleSetupMenus() {
    if (KBehavior* behavior = GetFirstEnabledBehavior())
        behavior->DoSetupMenus();
    else
        DoSetupMenus();
}

bool KEventHandler::CanBeTarget() {
    return false;
}
int16_t KEventHandler::GetResignError() {
    return 0;
}
void KEventHandler::ReportResignError(int16_t) {}
void KEventHandler::BecameTarget() {
    // Sent as an ordinary event, so if nothing takes it here it travels on to the next handlers,
    // with this handler still as the source.
    HandleEvent(kBecameTargetEvent, this, nullptr);
}
void KEventHandler::ResignedTarget() {
    HandleEvent(kResignedTargetEvent, this, nullptr);
}
void KEventHandler::RevealTarget(intptr_t) {}
void KEventHandler::HandlerHook(intptr_t) {}
void KEventHandler::GetId(OSType& id) {
    id = fId;
}

void KEventHandler::PostCommand(KCommand* command) {
    if (!command) return;
    if (KEventHandler* next = GetNextHandler()) {
        next->PostCommand(command);
        return;
    }
    // The chain ended without an application to queue it: the command is never performed.
    if (command->IsFreedWhenDone()) delete command;
}

bool KEventHandler::AllowsCommand(int32_t command) {
    KEventHandler* next = GetNextHandler();
    return next ? next->AllowsCommand(command) : true;
}

KWindow* KEventHandler::GetHandlerWindow() {
    return nullptr;
}

bool KEventHandler::HandleKeyEvent(KEvent& event) {
    KBehavior* behavior = GetFirstEnabledBehavior();
    return behavior ? behavior->DoKeyEvent(event) : DoKeyEvent(event);
}

void KEventHandler::HandleKeyUp(KEvent& event) {
    if (KBehavior* behavior = GetFirstEnabledBehavior())
        behavior->DoKeyUp(event);
    else
        DoKeyUp(event);
}

bool KEventHandler::HandleCommandKey(KEvent& event) {
    KBehavior* behavior = GetFirstEnabledBehavior();
    return behavior ? behavior->DoCommandKey(event) : DoCommandKey(event);
}

bool KEventHandler::HandleMenuCommand(int32_t command) {
    KBehavior* behavior = GetFirstEnabledBehavior();
    return behavior ? behavior->DoMenuCommand(command) : DoMenuCommand(command);
}

void KEventHandler::HandleIdle(int32_t phase) {
    // Runs before the checks below, so a handler that is disabled or never idles still passes idle
    // time to its behaviours.
    if (fFirstBehavior) fFirstBehavior->HandleIdle(phase);
    if (fIdleFrequency == kNeverIdle) return;
    if (!IsEnabled()) return;
    // Only phase 1 waits. With a frequency of 60 and a last time of 1000, tick 1059 returns and
    // tick 1060 goes on. Subtracting before comparing keeps the elapsed time right when the tick
    // counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ticks.
    if (phase == 1 && static_cast<int32_t>(TickCount() - fLastIdleTime) < fIdleFrequency) return;
    // When DoIdle answers true the old time stays, so the next phase 1 call passes the wait at
    // once. The clock is read again after the work, so the interval counts from its end.
    if (!DoIdle(phase) && phase == 1) fLastIdleTime = TickCount();
}

KBehavior* KEventHandler::GetFirstEnabledBehavior() const {
    if (!fFirstBehavior) return nullptr;
    return fFirstBehavior->IsEnabled() ? fFirstBehavior : fFirstBehavior->GetNextEnabled();
}

void KEventHandler::AddBehavior(KBehavior* behavior) {
    if (!behavior) return;
    behavior->SetOwner(this);
    if (!fFirstBehavior)
        fFirstBehavior = behavior;
    else
        fFirstBehavior->Append(behavior);
}

void KEventHandler::RemoveBehavior(KBehavior* behavior) {
    if (!behavior || !fFirstBehavior) return;
    // Only removing the first behaviour changes fFirstBehavior, so that case is handled here and
    // the others are left to the chain.
    if (behavior != fFirstBehavior) {
        fFirstBehavior->Remove(behavior);
        return;
    }
    fFirstBehavior = behavior->GetNext();
    if (fFirstBehavior) fFirstBehavior->SetPrevious(nullptr);
    // The links are cleared only after the successor was read above. Deleting a behaviour deletes
    // those after it, so one that kept its link would take the remaining chain with it.
    behavior->SetNext(nullptr);
    behavior->SetPrevious(nullptr);
    behavior->SetOwner(nullptr);
}

KBehavior* KEventHandler::FindBehavior(OSType id) const {
    for (KBehavior* b = fFirstBehavior; b; b = b->GetNext())
        if (b->GetId() == id) return b;
    return nullptr;
}

// Looks for the predecessor, so a handler that is itself the start of a null-ended chain is not
// unlinked. With A, B, C linked in that order, calling this on B with start A leaves A linked to C
// and B linked to nothing. It follows the stored links, not GetNextHandler, which a subclass may
// override.
void KEventHandler::UnlinkFromChain(KEventHandler* start) {
    for (KEventHandler* h = start; h; h = h->fNextHandler) {
        if (h->fNextHandler == this) {
            h->fNextHandler = fNextHandler;
            fNextHandler = nullptr;
            return;
        }
    }
}

bool KEventHandler::IsTarget() {
    return gApplication && gApplication->GetTarget() == this;
}

bool KEventHandler::BecomeTarget() {
    // Stops early so that the current target is not asked to resign in favour of itself.
    if (IsTarget()) return true;
    if (!ResignCurrentTarget()) return false;
    // The application object is already the target at this point, set by ResignCurrentTarget, so a
    // change of target takes two SetTarget calls. Without an application nothing is set, yet the
    // answer is true. CanBeTarget is not consulted here; that is left to the caller.
    if (gApplication) gApplication->SetTarget(this);
    return true;
}

bool KEventHandler::ResignCurrentTarget() {
    if (!gApplication) return true;
    if (KEventHandler* target = gApplication->GetTarget()) {
        if (const int16_t error = target->GetResignError()) {
            target->ReportResignError(error);
            return false;
        }
    }
    // Also reached when there was no target at all, so after success the application object is the
    // target in either case.
    gApplication->SetTarget(gApplication->GetApplicationObject());
    return true;
}

void KEventHandler::LostWindowTarget() {
    HandleEvent(kLostWindowTargetEvent, this, nullptr);
}

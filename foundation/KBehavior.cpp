// foundation/KBehavior.cpp - behaviours and the print behaviours.
#include "foundation/KBehavior.h"
#include "foundation/ResourceFile.h"

#include "foundation/Failure.h"
#include "foundation/KContentHandler.h"
#include "foundation/TStream.h"
#include "platform/win32/base/SystemServices.h"

#include <cstring>

namespace {

// Links behaviours into a chain in front of an event handler and adds two that print the owner's
// content. An event method hands its event to the next enabled behaviour; past the last one, keys,
// commands, numbered events and menu set-up go on to the owner, while mouse, cursor, drawing, idle
// and system events stop. A subclass takes part by overriding a method and calling the base
// version to pass the event on, as TPrintBehavior does for menus. The print behaviours keep one
// printer for their whole life and use it for both dialogs and the document.
TRegisteredClass<TPrintBehavior> gPrintBehaviorClass("TPrintBehavior");
TRegisteredClass<TPrintBehaviorWithRaster> gPrintBehaviorWithRasterClass("TPrintBehaviorWithRaster");

} // namespace

// KBehavior Definition

KBehavior::~KBehavior() {
    delete fNext; // and so the rest of the chain
}

void KBehavior::ReadFrom(TStream& stream) {
    // The fields carry no tags, so this order is the stream layout: id, enabled flag, idle
    // frequency.
    ReadOSType(stream, fId);
    ReadBoolean(stream, fEnabled);
    ReadLong(stream, fIdleFrequency);
}

void KBehavior::SetIdleFrequency(int32_t ticks) {
    fIdleFrequency = ticks;
}

uint32_t KBehavior::GetNextIdleTime() {
    if (fIdleFrequency == kNeverIdle || !IsEnabled()) return kNeverIdle;
    // Zero means no idle run has been recorded yet, so the behaviour is due at once.
    if (fLastIdleTime == 0) return TickCount();
    return fLastIdleTime + static_cast<uint32_t>(fIdleFrequency);
}

void KBehavior::HandleIdle(int32_t phase) {
    if (fIdleFrequency != kNeverIdle && IsEnabled()) {
        // Only phase 1 waits for the interval; other phases run on each call. With a last time of
        // 1000 and a frequency of 60, tick 1059 is too early and 1060 is due. The unsigned
        // subtraction still works after the tick count wraps.
        const bool due = phase != 1 || static_cast<int32_t>(TickCount() - fLastIdleTime) >= fIdleFrequency;
        // The time moves on only when DoIdle answers false in phase 1. After true the old time
        // stays, so the behaviour is due again on the next call.
        if (due && !DoIdle(phase) && phase == 1) fLastIdleTime = TickCount();
    }
    // Passed on whether or not this behaviour was due or enabled, so one behaviour cannot hold up
    // the idle time of the rest.
    if (KBehavior* next = GetNextEnabled()) next->HandleIdle(phase);
}

bool KBehavior::DoIdle(int32_t) {
    return false;
}
void KBehavior::SetNext(KBehavior* behavior) {
    fNext = behavior;
}
void KBehavior::SetPrevious(KBehavior* behavior) {
    fPrevious = behavior;
}
KBehavior* KBehavior::GetNext() {
    return fNext;
}

KBehavior* KBehavior::GetNextEnabled() {
    // A loop rather than the recursion through each next one: same answer, no deep stacks.
    for (KBehavior* b = fNext; b; b = b->GetNext())
        if (b->IsEnabled()) return b;
    return nullptr;
}

void KBehavior::SetOwner(KEventHandler* owner) {
    fOwner = owner;
}
bool KBehavior::IsEnabled() {
    return fEnabled;
}
void KBehavior::SetEnabled(bool enabled) {
    fEnabled = enabled;
}

// Searches forward from this object, so it should be called on the head: a reference that lies
// earlier or is not in the chain changes nothing. The owner is not set here, nor by InsertAfter or
// Append.
void KBehavior::InsertBefore(KBehavior* behavior, KBehavior* reference) {
    if (reference != this) {
        if (fNext) fNext->InsertBefore(behavior, reference);
        return;
    }
    behavior->SetPrevious(fPrevious);
    behavior->SetNext(this);
    // Must run before fPrevious is overwritten, or the new behaviour would be linked to itself.
    // When there is no previous one, the new behaviour becomes the head and whoever holds the
    // chain must take it over.
    if (fPrevious) fPrevious->SetNext(behavior);
    fPrevious = behavior;
}

void KBehavior::InsertAfter(KBehavior* behavior, KBehavior* reference) {
    if (reference != this) {
        if (fNext) fNext->InsertAfter(behavior, reference);
        return;
    }
    behavior->SetPrevious(this);
    behavior->SetNext(fNext);
    // The old successor is relinked while fNext still points to it.
    if (fNext) fNext->SetPrevious(behavior);
    fNext = behavior;
}

void KBehavior::Append(KBehavior* behavior) {
    KBehavior* last = this;
    while (last->GetNext()) last = last->GetNext();
    // The next link of the added behaviour is left alone, so a chain of several can be appended
    // through its head.
    last->SetNext(behavior);
    behavior->SetPrevious(last);
}

void KBehavior::Remove(KBehavior* behavior) {
    KBehavior* b = this;
    while (b && b != behavior) b = b->GetNext();
    if (!b) return;
    if (b->fPrevious) b->fPrevious->SetNext(b->fNext);
    if (b->fNext) b->fNext->SetPrevious(b->fPrevious);
    // Clearing the links matters because the destructor deletes whatever follows: a removed
    // behaviour can then be deleted without taking the rest along. Remove itself deletes nothing,
    // and if the head is removed, its holder must move on to the next one.
    b->SetNext(nullptr);
    b->SetPrevious(nullptr);
    b->SetOwner(nullptr);
}

bool KBehavior::DoCommandKey(KEvent& event) {
    if (KBehavior* next = GetNextEnabled()) return next->DoCommandKey(event);
    // With neither a further behaviour nor an owner the answer is true, unlike the mouse, cursor
    // and system events, which end in false.
    return fOwner ? fOwner->DoCommandKey(event) : true;
}

void KBehavior::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (KBehavior* next = GetNextEnabled())
        next->DoEvent(eventNumber, source, data);
    else if (fOwner)
        fOwner->DoEvent(eventNumber, source, data);
}

bool KBehavior::DoKeyEvent(KEvent& event) {
    if (KBehavior* next = GetNextEnabled()) return next->DoKeyEvent(event);
    return fOwner ? fOwner->DoKeyEvent(event) : true;
}

void KBehavior::DoKeyUp(KEvent& event) {
    if (KBehavior* next = GetNextEnabled())
        next->DoKeyUp(event);
    else if (fOwner)
        fOwner->DoKeyUp(event);
}

bool KBehavior::DoMenuCommand(int32_t command) {
    if (KBehavior* next = GetNextEnabled()) return next->DoMenuCommand(command);
    return fOwner ? fOwner->DoMenuCommand(command) : true;
}

void KBehavior::DoSetupMenus() {
    if (KBehavior* next = GetNextEnabled())
        next->DoSetupMenus();
    else if (fOwner)
        fOwner->DoSetupMenus();
}

bool KBehavior::DoMouseDown(Point16 where, KEvent& event, void* data) {
    KBehavior* next = GetNextEnabled();
    return next ? next->DoMouseDown(where, event, data) : false;
}

bool KBehavior::MouseHook(Point16 where, KEvent& event, void* data) {
    KBehavior* next = GetNextEnabled();
    return next ? next->MouseHook(where, event, data) : false;
}

void KBehavior::DoDraw(KPort* port, const Rect16& area) {
    if (KBehavior* next = GetNextEnabled()) next->DoDraw(port, area);
}

bool KBehavior::DoSetCursor(Point16 where) {
    KBehavior* next = GetNextEnabled();
    return next ? next->DoSetCursor(where) : false;
}

bool KBehavior::DoSystemEvent(KEvent& event) {
    KBehavior* next = GetNextEnabled();
    return next ? next->DoSystemEvent(event) : false;
}

// TPrintBehavior Definition

TPrintBehavior::TPrintBehavior() : fPrinter(NewPrinter()) {
    if (!fPrinter) Failure(-5, 0);
}

TPrintBehavior::~TPrintBehavior() {
    delete fPrinter;
}

void TPrintBehavior::DoSetupMenus() {
    // The rest of the chain and the owner go first, so the state set below for the two print
    // commands is the one that stands.
    KBehavior::DoSetupMenus();
    const bool usable = fPrinter && fPrinter->HasPrinter();
    EnableCommand(kPrintCommand, usable);
    EnableCommand(kPageSetupCommand, usable);
}

bool TPrintBehavior::DoMenuCommand(int32_t command) {
    if (command != kPageSetupCommand && command != kPrintCommand) return KBehavior::DoMenuCommand(command);
    if (!fPrinter) return true;
    // The owner need not be a content handler. The dialogs work without one, but no page setup
    // change is announced and no content is printed.
    auto* content = dynamic_cast<KContentHandler*>(fOwner);
    if (command == kPageSetupCommand) {
        if (fPrinter->DoPrintSetupDialog() && content) content->PageSetupChanged(this);
        return true;
    }
    // Asked before the document begins, so a cancelled dialog leaves nothing to end.
    if (!fPrinter->DoPrintDialog()) return true;
    fPrinter->BeginDocument();
    TFailureFrame frame;
    try {
        if (content) content->PrintContent(this);
        frame.Remove();
    } catch (const TFailure& failure) { // reported here; printing ends either way
        if (KApplicationServices* application = GetApplicationServices())
            application->ReportFailure(failure.Number(), kPrintCommand);
    }
    // Placed after the handler so that a document that was begun is ended both after success and
    // after a caught TFailure.
    fPrinter->EndDocument();
    return true;
}

// TPrintBehaviorWithRaster Definition

TPrintBehaviorWithRaster::TPrintBehaviorWithRaster() {
    // The base constructor has already run, so the printer exists by now and the setting holds
    // from the first print on.
    if (fPrinter) fPrinter->SetShowRasterize(true);
}

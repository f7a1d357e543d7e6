// foundation/KEvent.cpp - posted events, window-system events and timer tasks.
#include "foundation/KEvent.h"

#include "foundation/KCommand.h"
#include "foundation/KEventHandler.h"
#include "foundation/TPointerList.h"
#include "platform/win32/base/SystemServices.h"

#include <memory>

// KPostedEvent Definition

KPostedEvent::KPostedEvent(int32_t eventNumber, void* data, KEventHandler* target)
    : fEventNumber(eventNumber), fData(data), fTarget(target) {}

KPostedEvent::~KPostedEvent() = default;

bool KPostedEvent::IsFreedWhenDone() {
    return true;
}
bool KPostedEvent::WantsQueue() {
    return true;
}
bool KPostedEvent::Repeats() {
    return false;
}

KEventHandler* KPostedEvent::GetTarget() {
    return fTarget ? fTarget : GetApplicationObject();
}

void KPostedEvent::Process() {
    // NOTE: the data travels as the source of `HandleEvent` and the event itself as its data.
    if (KEventHandler* target = GetTarget())
        target->HandleEvent(fEventNumber, static_cast<KObject*>(fData), this);
}

KCommandHandler* KPostedEvent::GetContext() {
    return nullptr;
}
bool KPostedEvent::IsMouseCommand() {
    return false;
}

// KEvent Definition

KEvent::KEvent(KEventHandler* target) : KPostedEvent(kSystemEventNumber, nullptr, target) {}

bool KEvent::BooleanQuery() {
    return false;
}

void KEvent::Process() {
    if (KApplicationServices* application = GetApplicationServices()) application->DispatchEvent(*this);
}

// KTimerTask Definition

namespace {

TPointerList* gTimerTasks = nullptr; // every live task, in construction order
uint32_t gEarliestDue = 0xFFFFFFFF;

void LowerEarliestDue(uint32_t due) {
    if (due < gEarliestDue) gEarliestDue = due;
}

bool IsLiveTask(KTimerTask* task) {
    if (!gTimerTasks) return false;
    for (int32_t i = 1; i <= gTimerTasks->Count(); ++i)
        if (gTimerTasks->At(i) == task) return true;
    return false;
}

} // namespace

KTimerTask::KTimerTask(int32_t interval, Callback callback, void* data)
    : fInterval(interval), fNextDue(TickCount() + static_cast<uint32_t>(interval)), fCallback(callback),
      fData(data) {
    if (!gTimerTasks) gTimerTasks = new TPointerList;
    gTimerTasks->Append(this);
    LowerEarliestDue(fNextDue);
}

KTimerTask::~KTimerTask() {
    if (!gTimerTasks) return;
    gTimerTasks->Remove(this);
    if (gTimerTasks->Count() == 0) {
        delete gTimerTasks;
        gTimerTasks = nullptr;
        return;
    }
    if (fNextDue == gEarliestDue) {
        gEarliestDue = 0xFFFFFFFF;
        for (int32_t i = 1; i <= gTimerTasks->Count(); ++i)
            LowerEarliestDue(static_cast<KTimerTask*>(gTimerTasks->At(i))->fNextDue);
    }
}

void KTimerTask::Fire(uint32_t now) {
    if (fNextDue < now) {
        if (fCallback && !fCallback(this, fData)) {
            delete this;
            return;
        }
        fNextDue = now + static_cast<uint32_t>(fInterval);
    }
    LowerEarliestDue(fNextDue);
}

uint32_t KTimerTask::GetEarliestDue() {
    return gEarliestDue;
}
int32_t KTimerTask::CountTasks() {
    return gTimerTasks ? gTimerTasks->Count() : 0;
}

void RunDueTimerTasks() {
    const uint32_t now = TickCount();
    if (!gTimerTasks || !(gEarliestDue < now)) return;
    gEarliestDue = 0xFFFFFFFF;
    // Callbacks may end their own task or others, or make new ones: the pass goes over the
    // tasks present when it began, each fired at most once and only while it still lives.
    std::unique_ptr<TPointerList> pass = gTimerTasks->Clone();
    for (int32_t i = 1; i <= pass->Count(); ++i) {
        if (!gTimerTasks) break;
        auto* task = static_cast<KTimerTask*>(pass->At(i));
        if (IsLiveTask(task)) task->Fire(now);
    }
}

// scene/TPreparationQueue.cpp - background preparation of prepared records.
#include "scene/TPreparationQueue.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/KEventHandler.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "scene/ChangeQueue.h"
#include "scene/SceneAlerts.h"
#include "scene/TObjectNode.h"

namespace {

/// The framework's message alert (one text as "^0").
constexpr int16_t kPreparationMessageAlert = 187;

/// Shows the low-memory notice on the main loop, where the user can answer it.
class TLowMemoryNoticeCommand final : public KCommand {
public:
    TLowMemoryNoticeCommand() : KCommand(0, nullptr, false, false, nullptr) {}

    void DoIt() override {
        TString255 notice;
        GetIndexedString(notice, kPreparationNoticeList, kPreparationNoticeItem);
        ShowSceneAlert(kPreparationMessageAlert, notice.GetText());
    }
};

void RunPreparationThread(int32_t, void* queue) {
    static_cast<TPreparationQueue*>(queue)->PreparationThreadMain();
}

/// Background work waits while the user answers an alert or a modal dialog.
void WaitWhilePreparationBlocked() {
    for (;;) {
        KApplicationServices* application = GetApplicationServices();
        if (!application || !application->InModalState()) return;
        CoYield(0);
    }
}

/// Whether a block of the probe's size can still be had.
bool ProbePreparationMemory() {
    TFailureFrame frame;
    try {
        FreeBlock(AllocBlock(kPreparationMemoryProbe));
        frame.Remove();
        return true;
    } catch (const TFailure& failure) { // short of memory: the caller stops
        if (!IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
        return false;
    }
}

/// Makes a record the queue's current one for its lifetime; puts the previous one back unless
/// the record was cancelled meanwhile.
class TCurrentPreparation {
public:
    TCurrentPreparation(TNodeRecord*& current, TNodeRecord* record)
        : fCurrent(current), fRecord(record), fPrevious(current) {
        current = record;
    }
    ~TCurrentPreparation() {
        if (fCurrent == fRecord) fCurrent = fPrevious;
    }
    TCurrentPreparation(const TCurrentPreparation&) = delete;
    TCurrentPreparation& operator=(const TCurrentPreparation&) = delete;

private:
    TNodeRecord*& fCurrent;
    TNodeRecord* fRecord;
    TNodeRecord* fPrevious;
};

/// Forgets the thread's id when the thread's body ends, unless a new thread has taken its place.
class TPreparationThreadEnd {
public:
    TPreparationThreadEnd(int32_t& thread, int32_t self) : fThread(thread), fSelf(self) {}
    ~TPreparationThreadEnd() {
        if (fThread == fSelf) fThread = 0;
    }
    TPreparationThreadEnd(const TPreparationThreadEnd&) = delete;
    TPreparationThreadEnd& operator=(const TPreparationThreadEnd&) = delete;

private:
    int32_t& fThread;
    int32_t fSelf;
};

bool IsSameRequest(const TNodeRecord& a, const TNodeRecord& b) {
    if (a.node != b.node || a.clientIndex != b.clientIndex || a.explicitRange != b.explicitRange)
        return false;
    if (a.explicitRange && (a.vMinimum != b.vMinimum || a.uMinimum != b.uMinimum ||
                            a.vMaximum != b.vMaximum || a.uMaximum != b.uMaximum))
        return false;
    return a.width == b.width && a.height == b.height;
}

} // namespace

TPreparationQueue::~TPreparationQueue() {
    FreeBlock(fStack);
}

void TPreparationQueue::Enqueue(TNodeRecord* record) {
    if (!record->background) {
        PrepareRecord(record);
        return;
    }
    if (!FindEqualRequest(*record)) fPending.InsertAt(1, record);
    StartPreparationThread();
}

TNodeRecord* TPreparationQueue::FindEqualRequest(const TNodeRecord& record) const {
    for (int32_t i = 1; i <= fPending.Count(); ++i) {
        TNodeRecord* pending = GetPendingRecord(i);
        if (IsSameRequest(*pending, record)) return pending;
    }
    return nullptr;
}

void TPreparationQueue::RemoveNode(TObjectNode* node) {
    bool removed = false;
    for (int32_t i = fPending.Count(); i >= 1; --i) {
        TNodeRecord* record = GetPendingRecord(i);
        if (record->node != node) continue;
        record->state = kRecordCancelled;
        fPending.DeleteAt(i);
        removed = true;
    }
    if (fCurrent && fCurrent->node == node) {
        fCurrent->state = kRecordCancelled;
        fCurrent = nullptr;
        removed = true;
    }
    if (!removed) return;

    // Stop the thread, unless this is the thread itself (it meets the cancelled state on its own).
    TCoThreadManager* manager = GetCoThreadManager();
    TWorkCoThread* running = manager ? manager->CurrentWorkThread() : nullptr;
    if (fThread != 0 && !(running && running->Id() == fThread)) {
        // A thread started while the stopped one unwinds is stopped as well.
        int32_t stopped = 0;
        while (fThread != 0 && fThread != stopped) {
            stopped = fThread;
            KillCoThread(stopped, 0);
        }
        fThread = 0;
    }
    if (fPending.Count() > 0) StartPreparationThread();
}

void TPreparationQueue::StartPreparationThread() {
    if (!GetCoThreadManager()) return;
    if (fThread != 0 && CoThreadExists(fThread)) return;
    if (!fStack) fStack = AllocBlock(kPreparationStackSize);
    TString255 name;
    GetIndexedString(name, kPreparationNameList, kPreparationNameItem);
    fThread =
        StartCoThread(name.GetText(), fStack, kPreparationStackSize, RunPreparationThread, this, nullptr);
}

void TPreparationQueue::PreparationThreadMain() {
    TWorkCoThread* self = GetCoThreadManager()->CurrentWorkThread();
    TPreparationThreadEnd end(fThread, self ? self->Id() : 0);
    TFailureFrame frame;
    try {
        while (fPending.Count() > 0) {
            if (!ProbePreparationMemory()) {
                PostLowMemoryNotice();
                break; // the records stay queued for the next start
            }
            auto* record = static_cast<TNodeRecord*>(fPending.Last());
            TFailureFrame recordFrame;
            try {
                PrepareRecord(record);
                recordFrame.Remove();
            } catch (const TFailure& failure) {
                PassOnAbort(failure);
                // A record that fails is dropped so that the records behind it still get their
                // turn; one cancelled meanwhile has left the list already.
                if (fPending.IndexOf(record) && record->state != kRecordCancelled) record->failed = 1;
            }
            fPending.Remove(record);
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        PassOnAbort(failure); // a stopped thread ends through its body
        // Any other failure ends the thread quietly; the remaining records stay queued.
    }
}

void TPreparationQueue::PrepareRecord(TNodeRecord* record) {
    const bool background = record->background != 0;
    if (background) WaitWhilePreparationBlocked();
    fNoticePosted = false;
    TObjectNode* node = record->node;
    if (!node) return;
    {
        TCurrentPreparation current(fCurrent, record);
        if (record->state != kRecordReady) PrepareNodeRecord(*record);
        if (record->failed || record->state == kRecordCancelled) return;
        node->InvalidateRecords(record->clientIndex, false);
        if (background) WaitWhilePreparationBlocked();
        if (record->state == kRecordCancelled) return;
    }
    node->Changed(ChangeMessage::kPreparedRecordFinished);
}

void TPreparationQueue::PostLowMemoryNotice() {
    if (fNoticePosted) return;
    fNoticePosted = true;
    if (KCommandHandler* application = GetApplicationObject())
        application->PostCommand(new TLowMemoryNoticeCommand);
}

TPreparationQueue& GetPreparationQueue() {
    static TPreparationQueue queue;
    return queue;
}

// scene/TPreparationQueue.h - the background preparation of object nodes' prepared records: a
// cooperative thread renders queued records so that windows get their shading images without
// blocking the user.
//
// Records wait in a pending list, newest first; the thread prepares the oldest, posts message 70
// for its node and goes on until the list is empty. Before each record it checks that memory is
// not short; when it is, it tells the user once and stops, leaving the records queued. Removing
// a node's work cancels its records (state 4) and restarts the thread for the others.
//
// Main thread only: the queue's thread is a cooperative thread.
#pragma once

#include "foundation/TPointerList.h"

#include <cstddef>
#include <cstdint>

class TObjectNode;
struct TNodeRecord;

/// The stack of the preparation thread: 48 KB for 4-byte pointers, twice that with 8-byte
/// pointers, whose frames are up to twice as large.
constexpr size_t kPreparationStackSize = 49152 * (sizeof(void*) / 4);
/// The block the memory probe allocates (and frees) before each background preparation.
constexpr size_t kPreparationMemoryProbe = 2500000;
/// The thread's name: string 6 of list 5407.
constexpr int16_t kPreparationNameList = 5407;
constexpr int16_t kPreparationNameItem = 6;
/// The low-memory notice: string 1 of list 10003, shown in the message alert.
constexpr int16_t kPreparationNoticeList = 10003;
constexpr int16_t kPreparationNoticeItem = 1;

class TPreparationQueue {
public:
    TPreparationQueue() = default;
    /// Frees the stack. The thread must have ended (the thread manager is gone by then).
    ~TPreparationQueue();
    TPreparationQueue(const TPreparationQueue&) = delete;
    TPreparationQueue& operator=(const TPreparationQueue&) = delete;

    /// A record without the background byte is prepared at once, on the caller's thread; a
    /// background record goes to the front of the pending list unless an equal request is
    /// pending, and the thread is started.
    void Enqueue(TNodeRecord* record);
    /// Cancels the node's pending and current records (state 4); when anything was cancelled,
    /// a running thread is stopped and the thread started again for the records that remain.
    void RemoveNode(TObjectNode* node);
    /// Starts the thread when it does not exist, on the queue's own stack (allocated once).
    /// Nothing before the cooperative threads are set up: the records wait.
    void StartPreparationThread();
    /// The thread's body: prepares the oldest pending record until none is left or memory runs
    /// short. A record whose preparation fails gets its failed byte and leaves the list, so that
    /// the records behind it still get their turn.
    void PreparationThreadMain();

    /// The cooperative thread's id; 0 when none was started or it has ended.
    int32_t GetThreadId() const { return fThread; }
    /// The record being prepared; null when none.
    TNodeRecord* GetCurrentRecord() const { return fCurrent; }
    int32_t CountPending() const { return fPending.Count(); }
    /// Pending record i (1-based, newest first); null outside 1..count.
    TNodeRecord* GetPendingRecord(int32_t i) const { return static_cast<TNodeRecord*>(fPending.At(i)); }

private:
    /// Prepares one record and, when it is done, tells its node's clients (message 70).
    void PrepareRecord(TNodeRecord* record);
    /// A pending record asking for the same as `record`; null when none.
    TNodeRecord* FindEqualRequest(const TNodeRecord& record) const;
    /// Tells the user once, until a record is prepared again, that memory is short.
    void PostLowMemoryNotice();

    int32_t fThread = 0;
    void* fStack = nullptr;
    TPointerList fPending;
    TNodeRecord* fCurrent = nullptr;
    /// The low-memory notice was posted since the last record was prepared.
    bool fNoticePosted = false;
};

/// The single queue, made on first use.
TPreparationQueue& GetPreparationQueue();

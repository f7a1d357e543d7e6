// scene/TPreparationQueue.h - the background preparation of object nodes' prepared records: a
// cooperative thread renders queued records so that windows get their shading images without
// blocking the user.
#pragma once

#include <cstdint>

class TObjectNode;
struct TNodeRecord;

class TPreparationQueue {
public:
    /// A record without the background byte is prepared at once; a background record goes to the
    /// front of the pending list unless an equal request is pending, and the thread is started.
    void Enqueue(TNodeRecord* record);
    /// Cancels the node's pending and current records (state 4); restarts the thread for the
    /// records that remain.
    void RemoveNode(TObjectNode* node);
};

/// The single queue, made on first use.
TPreparationQueue& GetPreparationQueue();

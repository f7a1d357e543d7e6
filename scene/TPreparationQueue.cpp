// scene/TPreparationQueue.cpp - background preparation of prepared records.
#include "scene/TPreparationQueue.h"

#include "scene/TObjectNode.h"

// FIXME: least form until the preparation queue is built: every record is prepared at once.
void TPreparationQueue::Enqueue(TNodeRecord* record) {
    PrepareNodeRecord(*record);
}

void TPreparationQueue::RemoveNode(TObjectNode*) {}

TPreparationQueue& GetPreparationQueue() {
    static TPreparationQueue queue;
    return queue;
}

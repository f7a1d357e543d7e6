// rendering/TEVQueueBehavior.h - the render queue: the image module's batch queue behaviour whose
// jobs render scene files.
//
// FIXME: least form until the render queue is built: it behaves as the image module's queue.
#pragma once

#include "imaging/TAAQueueBehavior.h"

class TEVQueueBehavior : public TAAQueueBehavior {
public:
    TEVQueueBehavior() = default;
};

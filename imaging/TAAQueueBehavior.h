// imaging/TAAQueueBehavior.h - the batch queue behaviour of the image module, which the image
// module's application attaches to itself while it runs.
//
// FIXME: least form until the batch queue and its anti-aliasing jobs are built: a plain behaviour
// that handles nothing; it will rest on the queue behaviour, with its writable formats.
#pragma once

#include "foundation/KBehavior.h"

/// The image module's batch queue behaviour. Main thread only.
class TAAQueueBehavior : public KBehavior {
public:
    TAAQueueBehavior() = default;
};

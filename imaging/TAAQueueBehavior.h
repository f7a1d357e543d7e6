// imaging/TAAQueueBehavior.h - the batch queue behaviour of the image module, which the image
// module's application attaches to itself while it runs.
//
// FIXME: least form until the anti-aliasing jobs are built: the plain queue behaviour; it will
// add its writable formats and its jobs.
#pragma once

#include "imaging/TQueueBehavior.h"

/// The image module's batch queue behaviour. Main thread only.
class TAAQueueBehavior : public TQueueBehavior {
public:
    TAAQueueBehavior() = default;
};

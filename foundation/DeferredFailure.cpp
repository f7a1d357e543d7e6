// foundation/DeferredFailure.cpp - the failure kept for each thread.
#include "foundation/DeferredFailure.h"

#include "foundation/Failure.h"

namespace {

struct TKeptFailure {
    // A separate flag, so that even a failure number of 0 counts as kept.
    bool kept = false;
    int16_t number = 0;
    int32_t message = 0;
};

constinit thread_local TKeptFailure tKept;

} // namespace

void DeferFailure(int16_t number, int32_t message) noexcept {
    if (tKept.kept) return;
    tKept = {true, number, message};
}

void RaiseDeferredFailure() {
    if (!tKept.kept) return;
    const TKeptFailure kept = tKept;
    // Emptied before the raise: Failure throws when a frame is installed, and a slot still full
    // would raise the same failure again.
    tKept = {};
    Failure(kept.number, kept.message);
}

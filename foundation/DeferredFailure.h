// foundation/DeferredFailure.h - failures raised where none may leave: a delete-expression (the
// global operator delete may not raise) keeps the failure of a block it cannot free for the
// thread, and the main loop raises it after the event in hand, so that it is reported as any
// other failure instead of ending the program.
#pragma once

#include <cstdint>

/// Keeps the failure for the calling thread; the first one kept counts until it is raised.
void DeferFailure(int16_t number, int32_t message) noexcept;
/// Raises the failure kept for the calling thread, if any, and forgets it.
void RaiseDeferredFailure();

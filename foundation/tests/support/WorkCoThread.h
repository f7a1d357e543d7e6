// foundation/tests/support/WorkCoThread.h - runs a test's body on a cooperative work thread, so
// that code which behaves differently off the program thread can be tested.
#pragma once

#include "foundation/CoThreads.h"

/// Starts `body` on a new cooperative work thread, yields until it ends (or a generous number of
/// turns passed), then disposes the cooperative threads.
template <class Body>
void RunOnWorkCoThread(Body& body) {
    auto* thread = new TWorkCoThread(
        "test body", nullptr, 0x40000, [](int32_t, void* data) { (*static_cast<Body*>(data))(); }, &body);
    const int32_t id = thread->Id();
    GetCoThreadManager()->Start(thread);
    for (int i = 0; i < 100000 && CoThreadExists(id); ++i) CoYield(0);
    DisposeCoThreads();
}

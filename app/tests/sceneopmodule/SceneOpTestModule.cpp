// app/tests/sceneopmodule/SceneOpTestModule.cpp: a name-based scene-operator module that records
// its calls, for the scene operators' tests. It includes only the operator interface header.
#include "interfaces/SceneOperatorInterface.h"

#include <cstdio>

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

/// One recorded call: its operation ('P', 'D', 'U', 'R'), index and count.
struct TRecordedCall {
    char operation;
    int32_t index;
    int32_t count;
};

constexpr int kMaxCalls = 64;
TRecordedCall gCalls[kMaxCalls];
int gCallCount = 0;

void Record(char operation, int32_t index, int32_t count) {
    if (gCallCount < kMaxCalls) gCalls[gCallCount++] = {operation, index, count};
}

} // namespace

MODULE_EXPORT int32_t XSceneOpPrepare(IUnknown*, IUnknown*, IUnknown*, int32_t index, int32_t count, uint8_t* canUndo) {
    Record('P', index, count);
    if (canUndo) *canUndo = 1;
    return 0;
}

MODULE_EXPORT uint8_t XSceneOpDoIt(IUnknown*, IUnknown*, IUnknown*, int32_t index, int32_t count) {
    Record('D', index, count);
    return 1;
}

MODULE_EXPORT uint8_t XSceneOpUndoIt(IUnknown*, IUnknown*, IUnknown*, int32_t index, int32_t count) {
    Record('U', index, count);
    return 1;
}

MODULE_EXPORT uint8_t XSceneOpRedoIt(IUnknown*, IUnknown*, IUnknown*, int32_t index, int32_t count) {
    Record('R', index, count);
    return 1;
}

/// The calls recorded so far as text: one "<operation><index>/<count>" per call, blank-separated,
/// into `text` (NUL-terminated, cut to `size`).
MODULE_EXPORT void SceneOpTestCalls(char* text, int32_t size) {
    if (!text || size < 1) return;
    text[0] = '\0';
    int32_t used = 0;
    for (int i = 0; i < gCallCount && used < size; ++i) {
        const int written = std::snprintf(text + used, size_t(size - used), "%c%d/%d ", gCalls[i].operation,
                                          int(gCalls[i].index), int(gCalls[i].count));
        if (written < 0) return;
        used += written;
    }
}

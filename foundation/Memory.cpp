// FIXME: temporary body over malloc until the pooled allocator lands.
#include "foundation/Memory.h"
#include "foundation/Failure.h"

#include <cstdlib>
#include <cstring>

namespace {
thread_local bool tHandlerSuppressed = false;
}

void* AllocBlock(size_t count) {
    if (count == 0) return nullptr;
    void* p = std::malloc(count);
    if (!p) Failure(-108, 0);
    return p;
}
void FreeBlock(void* block) { std::free(block); }
void* NewZeroedBlock(size_t count, size_t size) {
    void* p = AllocBlock(count * size);
    if (p) std::memset(p, 0, count * size);
    return p;
}
void* ResizeBlock(void* block, size_t size) {
    void* p = std::realloc(block, size);
    if (!p && size) Failure(-108, 0);
    return p;
}
TNoLowMemoryHandlerScope::TNoLowMemoryHandlerScope() : fSaved(tHandlerSuppressed) { tHandlerSuppressed = true; }
TNoLowMemoryHandlerScope::~TNoLowMemoryHandlerScope() { tHandlerSuppressed = fSaved; }
void FillBytes(int value, void* destination, long count) {
    if (count > 0) std::memset(destination, value & 0xFF, static_cast<size_t>(count));
}
void CopyBytes(void* destination, const void* source, long count) {
    if (count > 0) std::memcpy(destination, source, static_cast<size_t>(count));
}
void MoveBytes(void* destination, const void* source, long count) {
    if (count > 0) std::memmove(destination, source, static_cast<size_t>(count));
}
void InitMemoryThreading() {}
void DisposeMemoryThreading() {}
void EmptyMemoryHook() {}
void IdleMemoryHook() {}
void* AllocGlobalHandle(size_t count) { return AllocBlock(count); }
void FreeGlobalHandle(void* block) { std::free(block); }

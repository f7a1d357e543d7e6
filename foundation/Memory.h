// The program's allocator: size-class pools for blocks of up to 4096 bytes, system memory for
// larger ones, a 4-byte header in front of every block, the low-memory handler, and the byte
// fill and copy routines the rest of the program uses.
#pragma once

#include <cstddef>
#include <cstdint>

/// A block of `count` bytes, not cleared; null for 0. Raises -108 when memory runs out.
void* AllocBlock(size_t count);
/// Frees a block of `AllocBlock`; null is ignored. Raises -9 for a block freed twice and -2
/// for an address that is no block.
void FreeBlock(void* block);
/// `AllocBlock(count * size)` cleared to zero.
void* NewZeroedBlock(size_t count, size_t size);
/// A new block of `size` bytes holding min(old, new) bytes of `block`, which is freed; a null
/// block only allocates. The bytes past the old size are not cleared.
void* ResizeBlock(void* block, size_t size);

/// Registers a pool size class for blocks of `size` bytes (negative taken as 0); answers its
/// index (50 for the first). Raises -1 when all 100 classes are taken.
int16_t AddPoolSizeClass(int16_t size);
/// One block of a size class, not cleared; freed with `FreeBlock`.
void* AllocPoolBlock(int16_t classIndex);

/// System allocation under the low-memory handler; raises -108 when it ends with nothing for a
/// non-zero count.
void* AllocSystemMemory(size_t count);
/// `AllocSystemMemory`, then -5 for null.
void* AllocSystemMemoryOrFail(size_t count);
/// Raw system allocation and release, without the low-memory handler; null when refused.
void* AllocGlobalMemory(size_t count);
void FreeGlobalMemory(void* block);
/// The size of a block of `AllocGlobalMemory`; 0 for null.
size_t GlobalMemorySize(void* block);
/// A system block without the low-memory handler; raises -108 when refused.
void* AllocGlobalHandle(size_t count);
void FreeGlobalHandle(void* block);

/// The low-memory handler: called as handler(block or null, requested size, context) after
/// every system allocation; answers 1 (free it and try again), 2 (free it and give up) or
/// anything else (keep the result).
using LowMemoryHandler = int (*)(void* block, size_t size, void* context);
/// Installs the single low-memory handler (a later call replaces it; null removes it).
void SetLowMemoryHandler(LowMemoryHandler handler, void* context);

/// While alive, allocations on the calling thread never call the low-memory handler.
class TNoLowMemoryHandlerScope {
public:
    TNoLowMemoryHandlerScope();
    ~TNoLowMemoryHandlerScope();
    TNoLowMemoryHandlerScope(const TNoLowMemoryHandlerScope&) = delete;
    TNoLowMemoryHandlerScope& operator=(const TNoLowMemoryHandlerScope&) = delete;

private:
    bool fSaved;
};

void InitMemoryThreading();
void DisposeMemoryThreading();
/// Do nothing: called between batch jobs and when the event poll finds no system event.
void EmptyMemoryHook();
void IdleMemoryHook();

/// The debug mode of the developer switch file: freed pooled blocks are filled with 0xFD.
void SetMemoryDebugMode(bool on);

/// Stores the low byte of `value` `count` times (note the argument order).
void FillBytes(int value, void* destination, long count);
/// Forward copy.
void CopyBytes(void* destination, const void* source, long count);
/// Copy from the last byte towards the first.
void CopyBytesBackward(void* destination, const void* source, long count);
/// Overlap-safe copy; nothing when count <= 0 or destination == source.
void MoveBytes(void* destination, const void* source, long count);

// The program's allocator: size-class pools for blocks of up to 4096 bytes, system memory for
// larger ones, a 4-byte header in front of every block, the low-memory handler, and the byte
// fill and copy routines the rest of the program uses.
//
// Every block carries the header directly in front of the address handed out (tag 0xA1/0xF1
// large block in use/freed, 0xA3/0xF3 pooled block in use/free, a class byte, a signed 16-bit
// link), so `FreeBlock` and `ResizeBlock` know where a block came from and catch double frees.
// The global `operator new` and `operator delete` (every form) are replaced by this allocator:
// new objects come from `AllocBlock` and are zero-filled.
//
// 64-bit layout:
// - A pooled block is aligned for any object of its class's size: min(16, lowest set bit of
//   the block size), at least 4. Each slot in a chunk is padded to that alignment and the
//   first one placed accordingly; the header stays directly in front of the address. The chunk
//   header holds pointer-sized links (48 bytes). Large blocks are 16-byte aligned.
// - System memory comes from the C library (posix_memalign) with a 16-byte size prefix.
//
// Threads: every class has its own lock, always present (a spinlock that costs one atomic
// exchange when uncontended), because the C++ run-time allocates through `operator new` on
// threads of its own before and after the program's threading is set up. Each thread keeps a
// cache of free blocks per class (up to 64, fewer for large classes), taken from and given back
// to the chunks in batches under the class lock, so that most allocations and frees take no
// lock; a thread reuses its own freed blocks last-freed first. A cached block is tagged free (a
// second free raises -9 on any thread) but still counts as in use in its chunk, so a chunk is
// given back only once its blocks have left the caches: when a cache overflows, and when its
// thread ends. A block may be freed on any thread.
//
// Sanitizer builds (TESSERA_MALLOC_BLOCKS): `AllocBlock` and `AllocPoolBlock` hand every request
// to system memory as a large block, so the sanitizers see each block; freeing goes by the tag.
#pragma once

#include <cstddef>
#include <cstdint>

/// A block of `count` bytes, not cleared; null for 0. Up to 4096 bytes come from the pools,
/// aligned as described above; more from system memory. Raises -108 when memory runs out.
void* AllocBlock(size_t count);
/// Frees a block of `AllocBlock`; null is ignored. Raises -9 for a block freed twice and -2
/// for an address that is no block.
void FreeBlock(void* block);
/// Frees a block through FreeBlock: the deleter of a std::unique_ptr that owns a block.
struct BlockFreer {
    void operator()(void* block) const { FreeBlock(block); }
};
/// `AllocBlock(count * size)` cleared to zero; -108 when the product overflows.
void* NewZeroedBlock(size_t count, size_t size);
/// A new block of `size` bytes holding min(old, new) bytes of `block`, which is freed; a null
/// block only allocates. The bytes past the old size are not cleared. Raises -2 (before
/// allocating) for an address that is no block in use; the old block survives a failure.
void* ResizeBlock(void* block, size_t size);

/// Registers a pool size class for blocks of `size` bytes (negative taken as 0); answers its
/// index (50 for the first). Raises -1 when all 100 classes are taken. A class whose block
/// does not fit a 16 KB chunk is served from system memory.
int16_t AddPoolSizeClass(int16_t size);
/// One block of a size class, not cleared; freed with `FreeBlock`. Raises -8 for an index
/// that was never handed out (outside 1..the last registered class).
void* AllocPoolBlock(int16_t classIndex);

/// System allocation under the low-memory handler; raises -108 when it ends with nothing for a
/// non-zero count. The block is freed with `FreeGlobalMemory`.
void* AllocSystemMemory(size_t count);
/// `AllocSystemMemory`, then -5 for null.
void* AllocSystemMemoryOrFail(size_t count);
/// Raw system allocation and release, without the low-memory handler; null when refused.
/// The address is 16-byte aligned.
void* AllocGlobalMemory(size_t count);
/// Releases a block of `AllocGlobalMemory`; null and addresses that are no such block are
/// ignored.
void FreeGlobalMemory(void* block);
/// The size of a block of `AllocGlobalMemory`; 0 for null or an address that is no such block.
size_t GlobalMemorySize(void* block);
/// A system block without the low-memory handler; raises -108 when refused.
void* AllocGlobalHandle(size_t count);
void FreeGlobalHandle(void* block);

/// The low-memory handler: called as handler(block or null, requested size, context) after
/// every system allocation; answers 1 (free it and try again), 2 (free it and give up) or
/// anything else (keep the result). It may be called on any thread and never with a class lock
/// held, so it may free blocks.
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

/// Called by the threading start-up and shut-down. The handler-suppressed flag is a per-thread
/// value and the class locks always exist (see above), so both have nothing left to create;
/// the allocator works the same before, between and after them.
void InitMemoryThreading();
void DisposeMemoryThreading();
/// Do nothing: called between batch jobs and when the event poll finds no system event.
void EmptyMemoryHook();
void IdleMemoryHook();

/// The debug mode of the developer switch file: freed pooled blocks are filled with 0xFD.
void SetMemoryDebugMode(bool on);

/// Stores the low byte of `value` `count` times (note the argument order); 32-bit words
/// first, then the remaining bytes. Nothing for count <= 0.
void FillBytes(int value, void* destination, long count);
/// Forward copy, 32-bit words first, then the remaining bytes.
void CopyBytes(void* destination, const void* source, long count);
/// Copy from the last byte towards the first: the trailing bytes, then words downwards.
void CopyBytesBackward(void* destination, const void* source, long count);
/// Overlap-safe copy; nothing when count <= 0 or destination == source.
void MoveBytes(void* destination, const void* source, long count);

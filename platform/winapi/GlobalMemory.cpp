// platform/winapi/GlobalMemory.cpp: global memory blocks over malloc.
//
// Every live block is in one table, keyed by its handle and by its data address, so that
// GlobalHandle answers for both without reading the value it is given: a block of the
// program's allocator (or any other pointer) is simply not found.
#include "platform/winapi/WinApi.h"

#include "platform/winapi/detail/MallocAllocator.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    bool moveable = false;
    unsigned locks = 0;
};

// A moveable block's handle is the address of this record (never handed out as data).
struct MoveableHandle {
    Block* block;
};

using Less = std::less<const void*>;
template <class V>
using Table = std::map<const void*, V, Less, winapi::MallocAllocator<std::pair<const void* const, V>>>;

struct Blocks {
    std::mutex lock;
    Table<Block> byHandle;     // handle -> block
    Table<const void*> byData; // data address -> handle
};

Blocks& AllBlocks() {
    static Blocks blocks;
    return blocks;
}

Block* Find(Blocks& all, const void* handle) {
    auto it = all.byHandle.find(handle);
    return it == all.byHandle.end() ? nullptr : &it->second;
}

} // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    bool moveable = (flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE)) != 0;
    // Keep every data address distinct, also for empty blocks.
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* handle = data;
    if (moveable) {
        handle = std::malloc(sizeof(MoveableHandle));
        if (!handle) {
            std::free(data);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.lock);
    try {
        Block& block = all.byHandle[handle];
        block = {data, bytes, moveable, 0};
        if (moveable) {
            static_cast<MoveableHandle*>(handle)->block = &block;
            all.byData[data] = handle;
        }
    } catch (const std::bad_alloc&) { // the table could not grow: the allocation fails
        all.byHandle.erase(handle);
        if (moveable) std::free(handle);
        std::free(data);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.lock);
    Block* block = Find(all, handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (block->moveable) ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.lock);
    Block* block = Find(all, handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (block->locks > 0) --block->locks;
    return block->locks > 0;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.lock);
    Block* block = Find(all, handle);
    return block ? block->size : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.lock);
    Block* block = Find(all, handle);
    if (!block || (flags & GMEM_MODIFY)) {
        SetLastError(block ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const SIZE_T oldSize = block->size;
    if (bytes <= oldSize) { // shrinks (or stays) in place
        block->size = bytes;
        return handle;
    }
    const bool mayMove = (flags & GMEM_MOVEABLE) || (block->moveable && block->locks == 0);
    if (!mayMove) { // malloc cannot promise to grow a block where it lies
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* oldData = block->data;
    void* data = std::realloc(oldData, bytes);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT) std::memset(static_cast<char*>(data) + oldSize, 0, bytes - oldSize);
    block->data = data;
    block->size = bytes;
    if (block->moveable) {
        all.byData.erase(oldData);
        all.byData[data] = handle;
        return handle;
    }
    // A fixed block's handle is its address.
    Block moved = *block;
    all.byHandle.erase(handle);
    all.byHandle[data] = moved;
    return data;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.lock);
    auto it = all.byHandle.find(handle);
    if (it == all.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    Block block = it->second;
    all.byHandle.erase(it);
    if (block.moveable) {
        all.byData.erase(block.data);
        std::free(handle);
    }
    std::free(block.data);
    return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID value) {
    Blocks& all = AllBlocks();
    std::lock_guard lock(all.lock);
    if (all.byHandle.count(value)) return const_cast<void*>(value);
    auto it = all.byData.find(value);
    if (it != all.byData.end()) return const_cast<void*>(it->second);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

} // extern "C"

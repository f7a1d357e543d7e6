// scene/detail/TBlockHolder.h - frees an allocator block on every exit path unless released.
#pragma once

#include "foundation/Memory.h"

namespace detail {

class TBlockHolder {
public:
    explicit TBlockHolder(void* block) : fBlock(block) {}
    ~TBlockHolder() { FreeBlock(fBlock); }
    TBlockHolder(const TBlockHolder&) = delete;
    TBlockHolder& operator=(const TBlockHolder&) = delete;

    void* Get() const { return fBlock; }
    /// Hands the block over: the holder frees nothing any more.
    void* Release() {
        void* block = fBlock;
        fBlock = nullptr;
        return block;
    }

private:
    void* fBlock;
};

} // namespace detail

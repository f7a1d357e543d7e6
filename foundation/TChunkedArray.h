// foundation/TChunkedArray.h - an append-only array that never moves an element once added.
//
// Elements go into blocks of 1024, 2048, 4096 ... elements kept in a block list, so adding is
// cheap for large counts and addresses handed out stay valid. `ToDynamicArray` gathers the
// elements into one `TDynamicArray` when the data is complete.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"

#include <cstdint>
#include <memory>

/// Append-only storage of fixed-size elements (raw bytes), in blocks that double in size.
class TChunkedArray {
public:
    /// Elements of `elementSize` bytes (1 or more), stride as `TDynamicArray` computes it.
    explicit TChunkedArray(int16_t elementSize);
    /// Frees every block.
    ~TChunkedArray();
    TChunkedArray(const TChunkedArray&) = delete;
    TChunkedArray& operator=(const TChunkedArray&) = delete;

    int32_t Count() const { return fCount; }
    int32_t TotalCapacity() const { return fTotalCapacity; }
    int16_t ElementSize() const { return fElementSize; }

    /// Copies `element` (element-size bytes) to the end, first opening a block of the next block
    /// size (which then doubles) when every block is full. Raises -108 when no block can be had.
    void Add(const void* element);
    /// A new array of the same element size holding all elements in order.
    std::unique_ptr<TDynamicArray> ToDynamicArray() const;

private:
    uint8_t* fWritePosition = nullptr;
    TPointerList fBlocks;
    int32_t fNextBlockSize = 1024;
    int32_t fCount = 0;
    int32_t fTotalCapacity = 0;
    int16_t fElementSize;
    int16_t fStride;
};

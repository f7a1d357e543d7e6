// foundation/TChunkedArray.cpp - the append-only block array.
#include "foundation/TChunkedArray.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"

#include <algorithm>
#include <climits>

// Appends elements through a write position into the newest block and opens another only when the
// count meets the total capacity. Block sizes are not stored; the gathering step derives them
// again, so the first size and the doubling rule must stay equal in both places.
TChunkedArray::TChunkedArray(int16_t elementSize)
    : fElementSize(elementSize), fStride(TDynamicArray::StrideFor(elementSize)) {}

TChunkedArray::~TChunkedArray() {
    fBlocks.FreeAll(FreeBlock);
}

void TChunkedArray::Add(const void* element) {
    if (fCount == fTotalCapacity) {
        if (fTotalCapacity > INT32_MAX - fNextBlockSize) {
            Failure(-108, 0);
            return;
        }
        // Owns the block until the list has grown by one; a refused append frees it here and
        // leaves position and capacity unchanged.
        std::unique_ptr<void, BlockFreer> block(
            AllocBlock(static_cast<size_t>(fNextBlockSize) * static_cast<size_t>(fStride)));
        if (!block) return; // refused, and no frame took the failure
        int32_t blocks = fBlocks.Count();
        fBlocks.Append(block.get());
        if (fBlocks.Count() == blocks) return;
        fWritePosition = static_cast<uint8_t*>(block.release());
        fTotalCapacity += fNextBlockSize;
        // Doubling stops where the count could no longer reach the next block.
        if (fNextBlockSize <= INT32_MAX / 2) fNextBlockSize *= 2;
    }
    // Copies only the element's own bytes, while the position advances by the full stride.
    CopyBytes(fWritePosition, element, fElementSize);
    fWritePosition += fStride;
    ++fCount;
}

std::unique_ptr<TDynamicArray> TChunkedArray::ToDynamicArray() const {
    auto array = std::make_unique<TDynamicArray>(fElementSize);
    array->Reserve(fCount, TDynamicArray::SetCount::Yes);
    if (array->Capacity() < fCount) return array; // refused, and no frame took the failure
    int32_t copied = 0;
    // Retraces the sizes used when adding: 3000 elements come as 1024 from the first block and
    // 1976 from the second.
    int32_t blockSize = 1024;
    for (int32_t b = 1; b <= fBlocks.Count() && copied < fCount; ++b) {
        int32_t n = std::min(blockSize, fCount - copied);
        CopyBytes(array->At(copied + 1), fBlocks.At(b), static_cast<long>(n) * fStride);
        copied += n;
        if (blockSize <= INT32_MAX / 2) blockSize *= 2;
    }
    return array;
}

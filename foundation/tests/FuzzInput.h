// foundation/tests/FuzzInput.h - the fuzz targets' reading of one input through a memory stream.
#pragma once

#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"

#include <cstddef>
#include <cstdint>

/// Runs `read` (a callable taking a `TStream&`) on a readable memory stream over the `size` bytes
/// at `data`, under a failure frame: a failure is the reader's answer to malformed bytes. Nothing
/// for no bytes (a memory stream over no bytes would measure a NUL-terminated text instead) or
/// for more than `limit`.
template <class Read>
void ReadFuzzInput(const uint8_t* data, size_t size, size_t limit, Read&& read) {
    if (size == 0 || size > limit) return;
    TFailureFrame frame;
    try {
        TMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int32_t>(size), kStreamReadable);
        read(stream);
        frame.Remove();
    } catch (const TFailure&) { // malformed input fails: that is the reader's answer
    }
}

// foundation/TMemoryStream.cpp - the stream over a block of memory.
#include "foundation/TMemoryStream.h"

#include "foundation/Memory.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Serves reads, seeks and writes from one contiguous block through a single cursor, fCurrent, with
// positions measured from fStart. The block is either the caller's, with a fixed size, or one the
// stream allocates and enlarges inside Write. In a growing stream fLength is the size of the
// block, zeroed slack included, so the count of bytes written is the cursor's offset and must be
// taken before any seek back. Detaching hands the block to the caller and ends use of the stream.
TMemoryStream::TMemoryStream(void* data, int32_t length, uint32_t mode) : TStream(mode) {
    if ((!data && length != 0) || length < 0) {
        Fail(-1);
        return;
    }
    // A length of 0 with data means a C string: "abc" gives 3, the terminator not counted.
    if (data && length == 0)
        length = static_cast<int32_t>(std::min<size_t>(std::strlen(static_cast<char*>(data)), INT32_MAX));
    if (length <= 0 && (mode & kStreamWritable)) {
        Fail(kStreamNotAllowed);
        return;
    }
    fStart = static_cast<uint8_t*>(data);
    fCurrent = fStart;
    fLength = length;
}

// With an initial size of 0 the start stays null until the first Write allocates the block.
TMemoryStream::TMemoryStream(Growing, int32_t initialSize)
    : TStream(kStreamReadable | kStreamWritable), fGrows(true) {
    initialSize = std::max(initialSize, 0);
    if (initialSize > 0) {
        fOwned = static_cast<uint8_t*>(AllocBlock(static_cast<size_t>(initialSize)));
        if (!fOwned) return; // no failure frame took the -108
        std::memset(fOwned, 0, static_cast<size_t>(initialSize));
    }
    fStart = fOwned;
    fCurrent = fStart;
    fLength = fOwned ? initialSize : 0;
}

TMemoryStream::~TMemoryStream() {
    FreeBlock(fOwned);
}

std::unique_ptr<TMemoryStream> TMemoryStream::FromText(const char* text) {
    // The text is only read; `Unread` stores nothing when the byte pushed back is the one read.
    return std::make_unique<TMemoryStream>(const_cast<char*>(text), 0, kStreamReadable);
}

int32_t TMemoryStream::GetPosition() {
    return Offset();
}

void TMemoryStream::Seek(int32_t offset, SeekMode mode) {
    ClearState();
    if (IsDetached()) {
        Fail(kStreamNotAllowed);
        return;
    }
    int64_t target;
    if (!SeekTarget(offset, mode, Offset(), fLength, target)) return;
    // A target equal to the length is allowed; a refused one leaves the cursor where it was.
    if (target < 0 || target > fLength) {
        Fail(kStreamOutOfRange);
        return;
    }
    fCurrent = fStart + target;
    if (target == fLength) SetAtEnd();
}

int32_t TMemoryStream::Read(void* buffer, int32_t n) {
    ClearState();
    SetLastCount(0);
    if (IsDetached()) {
        Fail(kStreamNotAllowed);
        return 0;
    }
    if (n <= 0) return 0;
    const int32_t left = fLength - Offset();
    const int32_t count = std::min(n, left);
    if (count > 0) std::memcpy(buffer, fCurrent, static_cast<size_t>(count));
    fCurrent += count;
    // Only a request for more than is left sets the end flag: with 4 bytes left, reading 4 does
    // not set it, reading 5 delivers 4 and does.
    if (n > left) SetAtEnd();
    SetLastCount(count);
    return count;
}

void TMemoryStream::Unread(char byte) {
    if (IsDetached()) {
        Fail(kStreamNotAllowed);
        return;
    }
    if (fCurrent == fStart) {
        Fail(kStreamOutOfRange);
        return;
    }
    --fCurrent;
    if (*fCurrent != static_cast<uint8_t>(byte)) *fCurrent = static_cast<uint8_t>(byte);
}

void TMemoryStream::Write(const void* bytes, int32_t n) {
    ClearState();
    if (IsDetached() || !(GetMode() & kStreamWritable)) {
        Fail(kStreamNotAllowed);
        return;
    }
    if (n <= 0) return;
    while (static_cast<int64_t>(Offset()) + n > fLength) {
        if (fGrows) {
            // At least the write and 4 KB more; at least half again as much, so that many small
            // writes into a large stream copy its content a few times, not once per write.
            const int64_t needed = static_cast<int64_t>(fLength) + n + 4096;
            if (needed > INT32_MAX) {
                Fail(kStreamOutOfRange);
                return;
            }
            // A 10-byte write at the end of a 100-byte block gives 4206 bytes; at the end of
            // 100000 bytes, half again wins and gives 150000.
            const int64_t size = std::min<int64_t>(std::max<int64_t>(needed, fLength + fLength / 2), INT32_MAX);
            // The offset is taken first because resizing may move the block, which would leave
            // fCurrent pointing into the old one.
            const int32_t offset = Offset();
            auto* grown = static_cast<uint8_t*>(ResizeBlock(fOwned, static_cast<size_t>(size)));
            if (!grown) return; // no failure frame took the -108
            std::memset(grown + fLength, 0, static_cast<size_t>(size - fLength));
            fOwned = grown;
            fStart = grown;
            fCurrent = grown + offset;
            fLength = static_cast<int32_t>(size);
            break;
        }
        // With the cursor at the start, the write is larger than the whole fixed block, so
        // Overflow could gain nothing by moving it back.
        if (fCurrent == fStart) {
            Fail(kStreamOutOfRange);
            return;
        }
        const uint8_t* before = fCurrent;
        Overflow();
        if (fCurrent == before) return; // no relief, and no failure frame took the 17002
    }
    std::memcpy(fCurrent, bytes, static_cast<size_t>(n));
    fCurrent += n;
}

void TMemoryStream::Overflow() {
    Fail(kStreamOutOfRange);
}

int32_t TMemoryStream::GetLengthChecked() {
    if (IsDetached() || !(GetMode() & kStreamReadable)) {
        Fail(kStreamNotAllowed);
        return 0;
    }
    return fLength;
}

// Clearing fOwned keeps the destructor from freeing the block, which the caller now owns.
void* TMemoryStream::DetachBuffer() {
    void* start = fStart;
    fOwned = nullptr;
    fGrows = false;
    fLength = -1;
    return start;
}

// foundation/TCountingStream.cpp - the stream that only counts.
#include "foundation/TCountingStream.h"

#include <algorithm>
#include <climits>

// Keeps a position and the largest position reached, so writers can be run just to measure their
// output. Seeking past the end lengthens the stream; reads are refused because no bytes are kept.
void TCountingStream::Seek(int32_t offset, SeekMode mode) {
    ClearState();
    int64_t target;
    if (!SeekTarget(offset, mode, fPosition, fLength, target)) return;
    if (target < 0 || target > INT32_MAX) {
        Fail(kStreamOutOfRange);
        return;
    }
    fPosition = static_cast<int32_t>(target);
    if (fPosition > fLength) {
        SetAtEnd();
        fLength = fPosition;
    }
}

int32_t TCountingStream::Read(void*, int32_t) {
    ClearState();
    SetLastCount(0);
    Fail(kStreamNotAllowed);
    return 0;
}

void TCountingStream::Unread(char) {
    Fail(kStreamNotAllowed);
}

void TCountingStream::Write(const void*, int32_t n) {
    ClearState();
    if (n <= 0) return;
    if (static_cast<int64_t>(fPosition) + n > INT32_MAX) {
        Fail(kStreamOutOfRange);
        return;
    }
    fPosition += n;
    // After seeking back, overwriting adds nothing: at position 40 of 100, 30 bytes leave the
    // length 100.
    fLength = std::max(fLength, fPosition);
}

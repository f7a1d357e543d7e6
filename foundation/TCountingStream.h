// foundation/TCountingStream.h - a stream that stores nothing and only counts what is written.
//
// Used to learn the size a file will have before writing it.
#pragma once

#include "foundation/TStream.h"

/// Counts the bytes written; its length is the largest position reached.
class TCountingStream : public TStream {
public:
    /// A write-only stream at position 0, length 0.
    TCountingStream() : TStream(kStreamWritable) {}

    int32_t GetPosition() override { return fPosition; }
    /// Modes as the base; a negative target raises 17002. A target beyond the length sets the
    /// end flag and becomes the new length; otherwise the end flag is cleared.
    void Seek(int32_t offset, SeekMode mode) override;
    /// Raises 17004.
    int32_t Read(void* buffer, int32_t n) override;
    /// Raises 17004.
    void Unread(char byte) override;
    /// Position += n, length = max(length, position); nothing is stored. 17002 past 2^31 - 1.
    void Write(const void* bytes, int32_t n) override;

    /// The size a writer produced.
    int32_t GetLength() const { return fLength; }

private:
    int32_t fLength = 0;
    int32_t fPosition = 0;
};

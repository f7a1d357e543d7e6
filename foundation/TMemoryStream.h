// foundation/TMemoryStream.h - a stream over a block of memory.
//
// The stream reads and writes the caller's block in place, or a buffer of its own that grows
// as it is written. A writer's `Offset` is the number of bytes written so far; the length is the
// size of the block.
#pragma once

#include "foundation/TStream.h"

/// A stream over `length` bytes at a start address. Adds `Overflow` behind the base's slots.
class TMemoryStream : public TStream {
public:
    /// Over `length` bytes of `data` (not owned). Null data with a non-zero length or a negative
    /// length raises -1; a length of 0 with data takes the length of the NUL-terminated text
    /// there; a length <= 0 with the writable bit raises 17004.
    TMemoryStream(void* data, int32_t length, uint32_t mode);
    /// A readable and writable stream over a zero-filled buffer of its own of `initialSize`
    /// bytes (0 or more) that grows when a write passes its end; `DetachBuffer` hands it over.
    enum class Growing { Yes };
    TMemoryStream(Growing, int32_t initialSize);
    /// Frees an owned buffer.
    ~TMemoryStream() override;

    /// A read stream over a NUL-terminated text (not owned).
    static std::unique_ptr<TMemoryStream> FromText(const char* text);

    /// `Offset`.
    int32_t GetPosition() override;
    /// A target outside 0..length raises 17002; reaching exactly the length sets the end flag.
    void Seek(int32_t offset, SeekMode mode) override;
    /// Copies min(n, bytes left); a request that passes the end sets the end flag.
    int32_t Read(void* buffer, int32_t n) override;
    /// Steps back one byte and stores `byte` there when it differs from the byte found (so
    /// pushing back what was read never writes to the block); at the start raises 17002.
    void Unread(char byte) override;
    /// Copies the bytes at the position. 17004 unless writable. When they would pass the end:
    /// an owned buffer grows to length + n + 4096 bytes; otherwise, when bytes precede the
    /// position, `Overflow` is called and the write tried again; else 17002.
    void Write(const void* bytes, int32_t n) override;

    /// Makes room when a write does not fit: raises 17002 here. A derived stream that sends its
    /// content elsewhere overrides it to empty the block (and moves the position back).
    virtual void Overflow();

    /// Bytes between the start and the position (the bytes written so far by a writer).
    int32_t Offset() const { return static_cast<int32_t>(fCurrent - fStart); }
    /// The length when readable, else 17004.
    int32_t GetLengthChecked();
    /// Gives up the buffer: the length becomes -1 (every later access raises 17004) and the start
    /// is answered. An owned buffer then belongs to the caller (free it with `FreeBlock`).
    void* DetachBuffer();

    /// The start address of the block.
    uint8_t* GetStart() const { return fStart; }

    /// The bytes that `Read` delivers next, for readers that scan them in place (none once
    /// detached).
    void GetReadWindow(const uint8_t*& begin, const uint8_t*& end) const {
        begin = IsDetached() ? nullptr : fCurrent;
        end = IsDetached() ? nullptr : fStart + fLength;
    }
    /// Moves the position `count` bytes into the window answered last and leaves the state as
    /// one-byte reads that delivered would: flags clear, last count 1.
    void TakeWindowBytes(int32_t count) {
        fCurrent += count;
        ClearState();
        SetLastCount(1);
    }

private:
    bool IsDetached() const { return fLength == -1; }

    uint8_t* fStart = nullptr;
    int32_t fLength = 0;
    uint8_t* fCurrent = nullptr;
    uint8_t* fOwned = nullptr; ///< the block when the stream owns it
    bool fGrows = false;
};

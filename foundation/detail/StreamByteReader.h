// A byte-at-a-time reader for the text scanners. Over a plain memory or file stream it reads the
// bytes the stream holds at hand in place and tells the stream how far it got when it is handed
// back (`Stream`, or the reader's end), so that a scan costs no virtual call per byte; any other
// stream, and every byte outside the window, goes through `Read` and `Unread` as before. The
// stream's position and state, once handed back, are those the one-byte calls would have left.
#pragma once

#include "foundation/TFileStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TStream.h"

#include <cstdint>
#include <typeinfo>

namespace token_detail {

class TStreamByteReader {
public:
    explicit TStreamByteReader(TStream& stream) : fStream(stream) {
        // Only the exact classes: a derived stream may read its bytes otherwise. The type records
        // are compared by address (no name comparison per token); a record of another copy would
        // only send the bytes the slow way.
        const std::type_info* type = &typeid(stream);
        if (type == &typeid(TMemoryStream))
            fMemory = static_cast<TMemoryStream*>(&stream);
        else if (type == &typeid(TFileStream))
            fFile = static_cast<TFileStream*>(&stream);
        Fetch();
    }
    ~TStreamByteReader() { Commit(); }
    TStreamByteReader(const TStreamByteReader&) = delete;
    TStreamByteReader& operator=(const TStreamByteReader&) = delete;

    /// One byte; false at the end of the stream.
    bool Get(uint8_t& byte) {
        if (fNext != fEnd) {
            byte = *fNext++;
            fTaken = true;
            return true;
        }
        return GetSlow(byte);
    }

    /// Gives back the byte just read, so that it is the next byte read.
    void PushBack(uint8_t byte) {
        if (fNext != fBegin && fNext[-1] == byte) {
            --fNext;
            return;
        }
        Commit();
        fStream.Unread(static_cast<char>(byte));
    }

    /// The stream, at the position of the bytes read so far, for any other operation on it.
    TStream& Stream() {
        Commit();
        return fStream;
    }

private:
    bool GetSlow(uint8_t& byte) {
        Commit();
        const bool got = fStream.Read(&byte, 1) == 1;
        if (got) Fetch(); // the read may have loaded the next buffer
        return got;
    }

    void Fetch() {
        if (fMemory)
            fMemory->GetReadWindow(fBegin, fEnd);
        else if (fFile)
            fFile->GetReadWindow(fBegin, fEnd);
        fNext = fBegin;
    }

    // Hands the bytes read in the window over to the stream; the window is fetched again on the
    // next byte read past it.
    void Commit() {
        if (fTaken) {
            const auto count = static_cast<int32_t>(fNext - fBegin);
            if (fMemory)
                fMemory->TakeWindowBytes(count);
            else
                fFile->TakeWindowBytes(count);
            fTaken = false;
        }
        fBegin = fNext = fEnd = nullptr;
    }

    TStream& fStream;
    TMemoryStream* fMemory = nullptr;
    TFileStream* fFile = nullptr;
    const uint8_t* fBegin = nullptr;
    const uint8_t* fNext = nullptr;
    const uint8_t* fEnd = nullptr;
    bool fTaken = false; ///< a byte was read in the window since the last hand-over
};

/// `TStreamByteReader` as the scanner templates' byte source.
inline bool GetByte(TStreamByteReader& reader, uint8_t& byte) {
    return reader.Get(byte);
}

inline void PushBack(TStreamByteReader& reader, uint8_t byte) {
    reader.PushBack(byte);
}

} // namespace token_detail

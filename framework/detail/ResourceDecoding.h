// framework/detail/ResourceDecoding.h: helpers shared by the icon decoders (KPixMap.cpp) and the
// picture reader (TPictReader.cpp): checked writes into a pixel map's rows, checked counts of
// the bytes a resource still holds, colour table headers, and the failure of a resource that
// ends early. Only framework sources and their tests include it.
#pragma once

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KPixMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace decoding_detail {

/// The rows of a pixel map, top first, as `GetBaseAddress` and `GetSize` give them. Writes go
/// only to rows 0 .. height - 1 and to the |stride| bytes of a row; a map without pixels has no
/// rows. The caller calls the map's `UnlockBits` when it is done.
class TPixelRows {
public:
    explicit TPixelRows(KPixMap& map) {
        int32_t stride = 0;
        uint8_t* base = map.GetBaseAddress(stride);
        int16_t width = 0, height = 0, depth = 0;
        map.GetSize(width, height, depth);
        if (!base || stride == 0 || height <= 0) return;
        fBase = base;
        fStride = stride;
        fRowBytes = std::min<int64_t>(stride < 0 ? -int64_t(stride) : stride, INT32_MAX);
        fHeight = height;
    }

    int32_t GetRowBytes() const { return fRowBytes; }
    /// Row `row` (0 = top); null outside the map.
    uint8_t* Row(int32_t row) const {
        if (row < 0 || row >= fHeight) return nullptr;
        return fBase + static_cast<ptrdiff_t>(row) * fStride;
    }
    /// The first min(count, row bytes) bytes of `bytes` to the start of the row; nothing for a
    /// row outside the map.
    void CopyToRow(int32_t row, const uint8_t* bytes, int32_t count) const {
        if (uint8_t* target = Row(row); target && count > 0) std::memcpy(target, bytes, std::min(count, fRowBytes));
    }

private:
    uint8_t* fBase = nullptr;
    int32_t fStride = 0;
    int32_t fRowBytes = 0;
    int32_t fHeight = 0;
};

/// The bytes between the stream's position and its end.
inline int64_t BytesLeft(TStream& stream) {
    return int64_t(stream.GetLength()) - stream.GetPosition();
}

/// Raises `kMalformedResource` unless `count` (>= 0) bytes are left.
inline void NeedBytes(TStream& stream, int64_t count) {
    if (count < 0 || count > BytesLeft(stream)) FailMalformedResource();
}

/// Reads `count` bytes; raises `kMalformedResource` when the stream ends first.
inline void ReadBytesOrFail(TStream& stream, void* bytes, int32_t count) {
    if (count > 0 && stream.Read(bytes, count) != count) FailMalformedResource();
}

/// Colour table header: seed (32 bits), flags (16), last index n (16, signed). Answers the
/// entry count n + 1 after checking that n >= -1 and that the count's 8-byte entries are left
/// in the stream; `flags` receives the flags.
inline int32_t ReadColorTableHeader(TStream& stream, int16_t& flags) {
    int32_t seed = 0;
    int16_t last = 0;
    ReadLong(stream, seed);
    ReadShort(stream, flags);
    ReadShort(stream, last);
    const int32_t count = int32_t(last) + 1;
    if (count < 0) FailMalformedResource();
    NeedBytes(stream, int64_t(count) * 8);
    return count;
}

/// One colour table entry: the value (an index or ignored) and red, green, blue.
inline RGBColor16 ReadColorTableEntry(TStream& stream, int16_t& value) {
    int16_t red = 0, green = 0, blue = 0;
    ReadShort(stream, value);
    ReadShort(stream, red);
    ReadShort(stream, green);
    ReadShort(stream, blue);
    return {uint16_t(red), uint16_t(green), uint16_t(blue)};
}

/// Runs a decoder; a resource that ends inside a read of the big-endian readers
/// (`kResourceFileDamaged`) is malformed and raises `kMalformedResource` instead. Other failures
/// pass on unchanged.
template <class Body>
void DecodeResource(Body&& body) {
    int16_t number;
    int32_t message;
    {
        TFailureFrame frame;
        try {
            body();
            frame.Remove();
            return;
        } catch (const TFailure& failure) { // turned into the decoders' own failure below
            number = failure.Number();
            message = failure.Message();
        }
    }
    if (number == kResourceFileDamaged) Failure(kMalformedResource, 0);
    else Failure(number, message);
}

} // namespace decoding_detail

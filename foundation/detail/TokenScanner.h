// Byte-level helpers shared by the token text readers and writers (TokenText, TTokenObject,
// NumberText, TColor): single bytes in and out of a stream, and the token scanner that also says
// what kind of token it read, so that a quoted "}" is never taken for a closing brace.
#pragma once

#include "foundation/TStream.h"
#include "foundation/TokenText.h"
#include "foundation/detail/StreamByteReader.h"

#include <cstdint>

namespace token_detail {

enum class TokenKind : uint8_t { End, Word, String, Binary, OpenBrace, CloseBrace };

/// Space, tab, CR or LF.
constexpr bool IsBlank(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// Reads one byte; false at the end of the stream.
inline bool GetByte(TStream& stream, uint8_t& byte) {
    return stream.Read(&byte, 1) == 1;
}

/// Pushes the byte just read back onto the stream.
inline void PushBack(TStream& stream, uint8_t byte) {
    stream.Unread(static_cast<char>(byte));
}

inline void PutBytes(TStream& stream, const void* bytes, int32_t count) {
    stream.Write(bytes, count);
}

inline void PutByte(TStream& stream, char byte) {
    stream.Write(&byte, 1);
}

/// CR LF.
inline void PutNewLine(TStream& stream) {
    PutBytes(stream, "\r\n", 2);
}

/// Bytes between the position and the end of the stream.
int64_t BytesLeft(TStream& stream);

/// `ReadNextToken` that also answers the kind of token read (`TokenKind::End` for -1).
TokenKind ScanToken(TStream& stream, char* buffer, TokenKeep keep);
/// The same through a byte reader that the caller keeps over several tokens.
TokenKind ScanToken(TStreamByteReader& in, char* buffer, TokenKeep keep);

constexpr int64_t kHexStopped = -1; ///< a "$" came before the eighth digit (pushed back)
constexpr int64_t kHexEnd = -2;     ///< the stream ended inside the eight digits

/// The value of an upper-case hex digit; -1 for any other byte.
constexpr int HexDigitValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Passes nothing on: for `ScanHex32` callers that only want the value.
struct NoByteSink {
    void PutBinary(uint8_t) {}
};

/// Eight hex digits, other bytes passed over; every byte read goes to `sink`; `kHexStopped` when a
/// "$" comes first, `kHexEnd` at the end of the stream. `stream` is a stream or a byte reader.
template <class Source, class Sink>
int64_t ScanHex32(Source& stream, Sink& sink) {
    uint32_t value = 0;
    for (int digits = 0; digits < 8;) {
        uint8_t c;
        if (!GetByte(stream, c)) return kHexEnd;
        if (c == '$') {
            PushBack(stream, c);
            return kHexStopped;
        }
        sink.PutBinary(c);
        const int digit = HexDigitValue(c);
        if (digit >= 0) {
            value = value << 4 | static_cast<uint32_t>(digit);
            ++digits;
        }
    }
    return value;
}

} // namespace token_detail

// Byte-level helpers shared by the token text readers and writers (TokenText, TTokenObject,
// NumberText, TColor): single bytes in and out of a stream, and the token scanner that also says
// what kind of token it read, so that a quoted "}" is never taken for a closing brace.
#pragma once

#include "foundation/TStream.h"
#include "foundation/TokenText.h"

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

} // namespace token_detail

// The token text format: global state, keys, the scanner, skipping and copying blocks, and the
// readers and writers of plain values. Binary and hex data live in TokenBinary.cpp.
#include "foundation/TokenText.h"

#include "foundation/Failure.h"
#include "foundation/TFileStream.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "foundation/detail/TokenScanner.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace token_detail;

namespace {

// Writer depth and native-characters flag: one per process, main thread only.
int32_t gDepth = 0;
bool gNative = true;

constexpr int32_t kTokenCapacity = 255;

// Scanner -------------------------------------------------------------------------------------
//
// One scanner serves reading (the token text goes into a 256-byte buffer, cut at 255 bytes,
// binary blocks are passed over by seeking) and copying (every byte of the token goes to the
// output stream, binary blocks included, nothing cut). The sink decides.

// Stores the token text for the readers.
class BufferSink {
public:
    explicit BufferSink(char* buffer) : fBuffer(buffer) {}
    // The text stays NUL-terminated, also when the stream ends inside the token.
    void Put(uint8_t c) {
        if (fLength == kTokenCapacity) return;
        fBuffer[fLength++] = static_cast<char>(c);
        fBuffer[fLength] = 0;
    }
    void PutBrace(uint8_t c) { Put(c); }
    // Bytes of a binary block are not part of the token.
    void PutBinary(uint8_t) {}
    void PassBinaryData(TStreamByteReader& in, int64_t count) {
        in.Stream().Seek(static_cast<int32_t>(count), SeekMode::FromCurrent);
    }

private:
    char* fBuffer;
    int32_t fLength = 0;
};

// Writes every byte of the tokens to another stream, through a buffer of its own.
class CopySink {
public:
    explicit CopySink(TStream& to) : fTo(to) {}
    void Put(uint8_t c) {
        if (fLength == sizeof fBuffer) Flush();
        fBuffer[fLength++] = static_cast<char>(c);
    }
    void PutBinary(uint8_t c) { Put(c); }
    // The copier writes braces itself, once it knows whether the block ends.
    void PutBrace(uint8_t) {}
    void PassBinaryData(TStreamByteReader& in, int64_t count) {
        Flush();
        TStream& from = in.Stream();
        char chunk[4096];
        while (count > 0) {
            const auto want = static_cast<int32_t>(std::min<int64_t>(count, sizeof chunk));
            const int32_t got = from.Read(chunk, want);
            if (got <= 0) {
                FailIfError(-1);
                return;
            }
            PutBytes(fTo, chunk, got);
            count -= got;
        }
    }
    void Flush() {
        if (fLength > 0) PutBytes(fTo, fBuffer, fLength);
        fLength = 0;
    }

private:
    TStream& fTo;
    char fBuffer[4096];
    int32_t fLength = 0;
};

template <class Sink>
TokenKind Scan(TStreamByteReader& stream, Sink& sink, TokenKeep keep) {
    const bool keepMarks = keep == TokenKeep::Yes;
    uint8_t c;
    // 1. Blanks.
    do {
        if (!GetByte(stream, c)) return TokenKind::End;
    } while (IsBlank(c));
    for (;;) {
        switch (c) {
        case '"': {
            // 2. A quoted string; a backslash or byte 1 makes the next byte literal.
            if (keepMarks) sink.Put(c);
            for (;;) {
                if (!GetByte(stream, c)) return TokenKind::End;
                if (c == '\\' || c == 1) {
                    if (keepMarks) sink.Put(c);
                    if (!GetByte(stream, c)) return TokenKind::End;
                    sink.Put(c);
                } else if (c == '"') {
                    if (keepMarks) sink.Put(c);
                    return TokenKind::String;
                } else {
                    sink.Put(c);
                }
            }
        }
        case '$': {
            // 3. A binary block: its length, the separator and the data, then up to the "$".
            sink.PutBinary(c);
            const int64_t count = ScanHex32(stream, sink);
            if (count == kHexEnd) return TokenKind::End;
            if (count >= 0) {
                // The data must be there (and the closing "$" behind it) before it is passed.
                if (count + 1 > BytesLeft(stream.Stream())) return TokenKind::End;
                sink.PassBinaryData(stream, count + 1);
            }
            do {
                if (!GetByte(stream, c)) return TokenKind::End;
                sink.PutBinary(c);
            } while (c != '$');
            return TokenKind::Binary;
        }
        case '#':
            // 4. A comment up to the line end, then the next token.
            if (keepMarks) sink.Put(c);
            do {
                if (!GetByte(stream, c)) return TokenKind::End;
                if (keepMarks) sink.Put(c);
            } while (c != '\r' && c != '\n');
            do {
                if (!GetByte(stream, c)) return TokenKind::End;
            } while (IsBlank(c));
            continue;
        case '{':
        case '}':
            // 5. A brace.
            sink.PutBrace(c);
            return c == '{' ? TokenKind::OpenBrace : TokenKind::CloseBrace;
        default:
            // 6. A word, up to a blank, "#", a brace or a double quote (pushed back).
            sink.Put(c);
            for (;;) {
                if (!GetByte(stream, c)) return TokenKind::End;
                if (IsBlank(c) || c == '#' || c == '{' || c == '}' || c == '"') {
                    PushBack(stream, c);
                    return TokenKind::Word;
                }
                sink.Put(c);
            }
        }
    }
}

void TranslateIncoming(TString& string) {
    if (!gNative) string.TranslateCharSet(TranslationDirection::Incoming);
}

template <class T>
void ReadIntegers(TStream& stream, int32_t count, T* values) {
    const int32_t n = std::max(count, 1);
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0) {
            uint8_t separator = 0;
            if (!GetByte(stream, separator) || separator != ',') {
                FailBadToken();
                return;
            }
        }
        int32_t value = 0;
        stream.ReadLong(value);
        if (i < count) values[i] = static_cast<T>(value);
    }
}

template <class T>
void WriteIntegers(TStream& stream, OSType key, int32_t count, const T* values) {
    WriteTokenIndent(stream);
    WriteTokenKey(stream, key);
    PutByte(stream, ' ');
    if (count < 1) {
        PutByte(stream, '0');
    } else {
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0) PutByte(stream, ',');
            stream.WriteLong(values[i]);
        }
    }
    PutNewLine(stream);
}

void WriteKeyAndBlank(TStream& stream, OSType key) {
    WriteTokenIndent(stream);
    WriteTokenKey(stream, key);
    PutByte(stream, ' ');
}

} // namespace

namespace token_detail {

int64_t BytesLeft(TStream& stream) {
    // A file stream knows its length; asking by seeking would load its buffer twice.
    const auto* file = dynamic_cast<TFileStream*>(&stream);
    const int64_t length = file ? file->GetFileLength() : stream.GetLength();
    return std::max<int64_t>(0, length - stream.GetPosition());
}

TokenKind ScanToken(TStream& stream, char* buffer, TokenKeep keep) {
    TStreamByteReader in(stream);
    return ScanToken(in, buffer, keep);
}

TokenKind ScanToken(TStreamByteReader& in, char* buffer, TokenKeep keep) {
    BufferSink sink(buffer);
    buffer[0] = 0;
    return Scan(in, sink, keep);
}

} // namespace token_detail

// Global state ---------------------------------------------------------------------------------

void ResetTokenFormat(bool native) {
    gDepth = 0;
    gNative = native;
}

bool IsNativeTokenText() {
    return gNative;
}

void SetNativeTokenText(bool native) {
    gNative = native;
}

int32_t GetTokenDepth() {
    return gDepth;
}

// Keys -----------------------------------------------------------------------------------------

OSType TextToOSType(const char* text) {
    OSType code = 0;
    int i = 0;
    for (; i < 4 && text[i] != 0; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        code = code << 8 | (c == '\'' ? 0u : c);
    }
    for (; i < 4; ++i) code = code << 8 | ' ';
    return code;
}

int32_t OSTypeToText(OSType code, char* text) {
    int32_t length = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<uint8_t>(code >> shift);
        if (IsBlank(c)) break;
        text[length++] = c == 0 ? '\'' : static_cast<char>(c);
    }
    text[length] = 0;
    return length;
}

// Scanning -------------------------------------------------------------------------------------

int32_t ReadNextToken(TStream& stream, char* buffer, TokenKeep keep) {
    return ScanToken(stream, buffer, keep) == TokenKind::End ? -1 : 0;
}

void SkipTokenValue(TStream& stream) {
    // Braces are counted: whatever a skipped block holds, only real braces open and close it
    // (quoted strings, comments and binary blocks come back as tokens of their own kind).
    char buffer[kTokenCapacity + 1];
    TStreamByteReader in(stream);
    TokenKind kind = ScanToken(in, buffer, TokenKeep::No);
    if (kind == TokenKind::End) {
        FailIfError(-1);
        return;
    }
    if (kind == TokenKind::CloseBrace) {
        // No value before the end of the block: leave the brace to the block's reader.
        PushBack(in, '}');
        return;
    }
    if (kind != TokenKind::OpenBrace) return;
    for (int64_t depth = 1; depth > 0;) {
        kind = ScanToken(in, buffer, TokenKeep::No);
        if (kind == TokenKind::End) {
            FailIfError(-1);
            return;
        }
        if (kind == TokenKind::OpenBrace) ++depth;
        if (kind == TokenKind::CloseBrace) --depth;
    }
}

bool IsOpenBraceToken(const char* text) {
    return text[0] == '{' && text[1] == 0;
}

bool IsCloseBraceToken(const char* text) {
    return text[0] == '}' && text[1] == 0;
}

void ExpectOpenBrace(TStream& stream) {
    char buffer[kTokenCapacity + 1];
    const TokenKind kind = ScanToken(stream, buffer, TokenKeep::No);
    if (kind == TokenKind::End) FailIfError(-1);
    if (kind != TokenKind::OpenBrace) FailBadToken();
}

void ExpectCloseBrace(TStream& stream) {
    char buffer[kTokenCapacity + 1];
    const TokenKind kind = ScanToken(stream, buffer, TokenKeep::No);
    if (kind == TokenKind::End) FailIfError(-1);
    if (kind != TokenKind::CloseBrace) FailBadToken();
}

void FailBadToken() {
    Failure(-36, 0);
}

void FailEndOfStream() {
    Failure(-39, 0);
}

// Value readers --------------------------------------------------------------------------------

int32_t ReadIntToken(TStream& stream) {
    int32_t value = 0;
    stream.ReadLong(value);
    return value;
}

bool ReadBoolToken(TStream& stream) {
    return ReadIntToken(stream) != 0;
}

OSType ReadOSTypeToken(TStream& stream) {
    char buffer[kTokenCapacity + 1];
    FailIfError(static_cast<int16_t>(ReadNextToken(stream, buffer, TokenKeep::No)));
    return TextToOSType(buffer);
}

TString255 ReadStringToken(TStream& stream) {
    TString255 string;
    ReadTokenIntoString(stream, string);
    return string;
}

void ReadTokenIntoString(TStream& stream, TString& string) {
    char buffer[kTokenCapacity + 1];
    FailIfError(static_cast<int16_t>(ReadNextToken(stream, buffer, TokenKeep::No)));
    const int32_t length = TextLength(buffer);
    if (length <= string.GetCapacity() || dynamic_cast<THeapString*>(&string)) {
        string.SetBytes(buffer, length);
    } else {
        string.SetBytes(nullptr, 0);
        string.Append(TString255(buffer, length)); // cut at the capacity, between characters
    }
    TranslateIncoming(string);
}

void ReadLongStringToken(TStream& stream, THeapString& string) {
    uint8_t c;
    do {
        if (!GetByte(stream, c)) return FailIfError(-1);
    } while (c != '"');
    std::vector<char> text;
    for (;;) {
        if (!GetByte(stream, c)) return FailIfError(-1);
        if (c == '"') break;
        if (c == '\\' || c == 1) {
            if (!GetByte(stream, c)) return FailIfError(-1);
        }
        text.push_back(static_cast<char>(c));
    }
    string.SetBytes(text.data(), static_cast<int32_t>(text.size()));
    TranslateIncoming(string);
}

TString255 ReadPathNameToken(TStream& stream) {
    char text[TStream::kPathBufferSize] = {};
    stream.ReadPathName(text);
    TString255 path(text);
    TranslateIncoming(path);
    return path;
}

void ReadShortArray(TStream& stream, int32_t count, int16_t* values) {
    ReadIntegers(stream, count, values);
}

void ReadIntArray(TStream& stream, int32_t count, int32_t* values) {
    ReadIntegers(stream, count, values);
}

// Writers --------------------------------------------------------------------------------------

void WriteTokenIndent(TStream& stream) {
    static constexpr char kBlanks[] = "                                                                ";
    constexpr int32_t kChunk = sizeof kBlanks - 1;
    for (int32_t left = gDepth; left > 0; left -= kChunk) PutBytes(stream, kBlanks, std::min(left, kChunk));
}

void WriteTokenKey(TStream& stream, OSType key) {
    char text[5];
    PutBytes(stream, text, OSTypeToText(key, text));
}

void BeginTokenBlock(TStream& stream, OSType key, std::unique_ptr<TStreamLocator>* locator) {
    WriteTokenIndent(stream);
    WriteTokenKey(stream, key);
    if (locator) *locator = stream.NewLocator();
    PutBytes(stream, " {\r\n", 4);
    ++gDepth;
}

void EndTokenBlock(TStream& stream) {
    WriteTokenIndent(stream);
    PutBytes(stream, "}\r\n", 3);
    if (gDepth > 0) --gDepth;
}

void WriteStringValue(TStream& stream, const TString& string) {
    if (gNative) {
        stream.WriteQuotedString(string.GetText());
        return;
    }
    // Replacements may make the text longer: leave room for them.
    THeapString outgoing(string);
    outgoing.Reserve(2 * string.GetByteLength() + 16);
    outgoing.TranslateCharSet(TranslationDirection::Outgoing);
    stream.WriteQuotedString(outgoing.GetText());
}

void WriteStringToken(TStream& stream, OSType key, const TString& string) {
    WriteKeyAndBlank(stream, key);
    WriteStringValue(stream, string);
    PutNewLine(stream);
}

void WriteStringTokenDup(TStream& stream, OSType key, const char* text) {
    WriteStringToken(stream, key, THeapString(text));
}

void WritePathNameToken(TStream& stream, OSType key, const TString& path) {
    WriteKeyAndBlank(stream, key);
    stream.WritePathName(path.GetText());
    PutNewLine(stream);
}

void WriteIntToken(TStream& stream, OSType key, int32_t value) {
    WriteKeyAndBlank(stream, key);
    stream.WriteLong(value);
    PutNewLine(stream);
}

void WriteBoolToken(TStream& stream, OSType key, bool flag) {
    WriteIntToken(stream, key, flag ? 1 : 0);
}

void WriteShortArrayToken(TStream& stream, OSType key, int32_t count, const int16_t* values) {
    WriteIntegers(stream, key, count, values);
}

void WriteIntArrayToken(TStream& stream, OSType key, int32_t count, const int32_t* values) {
    WriteIntegers(stream, key, count, values);
}

void WriteOSTypeToken(TStream& stream, OSType key, OSType code) {
    WriteKeyAndBlank(stream, key);
    WriteTokenKey(stream, code);
    PutNewLine(stream);
}

// Copying --------------------------------------------------------------------------------------

void CopyTokenBlock(TStream& from, TStream& to, bool writeClose) {
    CopySink sink(to);
    TStreamByteReader in(from);
    for (int64_t depth = 1;;) {
        // Braces are written here, every other token (and the comments before a brace) by
        // the sink as it is scanned.
        const TokenKind kind = Scan(in, sink, TokenKeep::Yes);
        switch (kind) {
        case TokenKind::End:
            FailIfError(-1);
            return;
        case TokenKind::OpenBrace:
            ++depth;
            sink.Put('{');
            break;
        case TokenKind::CloseBrace:
            if (--depth == 0) {
                if (writeClose) {
                    sink.Put('}');
                    sink.Put(' ');
                }
                sink.Flush();
                return;
            }
            sink.Put('}');
            break;
        default:
            break;
        }
        sink.Put(' ');
    }
}

int32_t CopyBlockToStream(TStream& from, TMemoryStream& to) {
    ExpectOpenBrace(from);
    CopyTokenBlock(from, to, false);
    return to.Offset();
}

void WriteBlockFromStream(TStream& to, OSType key, TMemoryStream& from) {
    BeginTokenBlock(to, key);
    PutBytes(to, from.GetStart(), from.Offset());
    EndTokenBlock(to);
}

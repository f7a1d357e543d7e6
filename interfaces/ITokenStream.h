// interfaces/ITokenStream.h: the stream interfaces offered to extension modules:
// `ITokenStream`, through which they read and write the host's token text on a host stream, and
// `IFileStream`, a plain file.
//
// `IHostStream` is the table of the host stream inside a token stream (what it answers for
// `IID_HostStream`), for modules that open a file on it.
//
// Header-only, so that extension modules include it without linking the program. Both answer the
// one identity `IID_ITokenStream` (= `IID_IFileStream`) with different tables: a file stream
// comes only from `IHostServices::CreateInstance` with `CLSID_FileStream`, every other stream
// pointer is a token stream.
//
// Token text: keys, values, blocks in braces and quoted strings. A value is written as `WriteKey`
// followed by one of the value writers, which gives one line: the indentation (one blank per open
// block), the key, one blank, the value and CR LF. Integers are decimal; reals are written with
// up to 8 fraction digits; the members of a pair, a triple or an integer list are separated by
// ','. Text is in the host's 8-bit code page. Token format errors raise the host's failures
// (-36 for a missing brace, 17001 for bad number text) to the caller's failure frame.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

/// A token stream over a host stream. Results are 0 for success and 1 for a missing stream (every
/// operation but `IsCloseBrace` does nothing without one), a null pointer where one is needed, or a
/// missing ',' between the members of a pair, triple or list (the values read so far stay).
/// QueryInterface answers `IID_IUnknown` and `IID_ITokenStream` with the interface and
/// `IID_HostStream` with the host stream inside it (with a reference).
class ITokenStream : public IUnknown {
public:
    /// 3: the next token must be "{" (-36 otherwise).
    virtual int32_t ReadOpenBrace() = 0;
    /// 4: the next token must be "}" (-36 otherwise).
    virtual int32_t ReadCloseBrace() = 0;
    /// 5: a decimal integer.
    virtual int32_t ReadLong(int32_t* value) = 0;
    /// 6: a real.
    virtual int32_t ReadFloat(float* value) = 0;
    /// 7: two reals separated by ',' (blanks allowed before the ','); 1 when it is missing.
    virtual int32_t ReadFloat2(float* first, float* second) = 0;
    /// 8: three reals separated by ','.
    virtual int32_t ReadFloat3(float* first, float* second, float* third) = 0;
    /// 9: `count` integers, each but the last followed directly by ','; one for a count of 1 or
    /// less.
    virtual int32_t ReadLongs(int32_t count, int32_t* values) = 0;
    /// 10: a token as a four-character code (first character in the high byte).
    virtual int32_t ReadOSType(uint32_t* code) = 0;
    /// 11: a string token into `text` (256 bytes: at most 255 characters and a NUL).
    virtual int32_t ReadString(char* text) = 0;
    /// 12: the raw next token (a word, a brace, a quoted string's content) into `text` (256 bytes:
    /// at most 255 characters and a NUL).
    virtual int32_t ReadToken(char* text) = 0;
    /// 13: whether `text` is "}"; needs no stream.
    virtual uint8_t IsCloseBrace(const char* text) = 0;
    /// 14: up to four characters as a code (missing ones blanks, '\'' for a zero byte).
    virtual int32_t TextToOSType(const char* text, uint32_t* code) = 0;
    /// 15: skips one value, or a whole braced block.
    virtual int32_t SkipValue() = 0;
    /// 16: the indentation, the key, " {" and CR LF; one block deeper.
    virtual int32_t BeginBlock(uint32_t key) = 0;
    /// 17: the indentation, "}" and CR LF; one block up.
    virtual int32_t EndBlock() = 0;
    /// 18: the value, CR LF.
    virtual int32_t WriteLong(int32_t value) = 0;
    /// 19: the value, CR LF.
    virtual int32_t WriteFloat(float value) = 0;
    /// 20: the two values separated by ',', CR LF.
    virtual int32_t WriteFloat2(float first, float second) = 0;
    /// 21: the three values separated by ',', CR LF.
    virtual int32_t WriteFloat3(float first, float second, float third) = 0;
    /// 22: `count` values separated by ',' (the first alone for a count of 1 or less), CR LF.
    virtual int32_t WriteLongs(int32_t count, const int32_t* values) = 0;
    /// 23: the indentation, the key's characters up to its first blank, one blank.
    virtual int32_t WriteKey(uint32_t key) = 0;
    /// 24: `text` (at most 255 characters) as a quoted string; no line end.
    virtual int32_t WriteString(const char* text) = 0;
    /// 25: the indentation.
    virtual int32_t WriteIndent() = 0;

protected:
    ~ITokenStream() = default;
};

/// A plain file, made unopened by `IHostServices::CreateInstance` with `CLSID_FileStream`.
/// Results are 0 for success and 2 without an open file (queries answer 0 then, `HasError` 1,
/// `AtEnd` true); failures of the file itself (it cannot be opened, a read past the end) are
/// raised to the caller's failure frame. QueryInterface answers `IID_IUnknown` and
/// `IID_IFileStream`; the last Release closes the file.
class IFileStream : public IUnknown {
public:
    /// 3: opens `path` with the host stream mode flags (1 read, 2 write, 0x20 do not create),
    /// closing a file this object had open; 2 when no memory is left.
    virtual int32_t Open(const char* path, uint32_t mode) = 0;
    /// 4: the position in bytes.
    virtual int32_t GetPosition() = 0;
    /// 5: `mode` 0 from the start, 1 from the position, 2 from the end.
    virtual int32_t Seek(int32_t offset, int32_t mode) = 0;
    /// 6
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    /// 7
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    /// 8: adds `count` to the length the stream records for its file.
    virtual int32_t ExtendLength(int32_t count) = 0;
    /// 9
    virtual int32_t ReadByte(uint8_t* byte) = 0;
    /// 10: bytes up to `delimiter` (left unread) into `buffer` of `size` bytes, NUL-terminated.
    virtual int32_t ReadUpTo(char* buffer, int32_t size, int32_t delimiter) = 0;
    /// 11: a line (its line end read) into `buffer` of `size` bytes, NUL-terminated.
    virtual int32_t ReadLine(char* buffer, int32_t size) = 0;
    /// 12: a decimal integer.
    virtual int32_t ReadLong(int32_t* value) = 0;
    /// 13: a decimal real.
    virtual int32_t ReadDouble(double* value) = 0;
    /// 14
    virtual int32_t WriteByte(uint8_t byte) = 0;
    /// 15: the text without its NUL.
    virtual int32_t WriteCString(const char* text) = 0;
    /// 16: the text, then CR LF.
    virtual int32_t WriteLine(const char* text) = 0;
    /// 17: CR LF.
    virtual int32_t WriteNewLine() = 0;
    /// 18: decimal.
    virtual int32_t WriteLong(int32_t value) = 0;
    /// 19: decimal, up to 8 fraction digits.
    virtual int32_t WriteDouble(double value) = 0;
    /// 20: steps back one byte, which then reads as `character`.
    virtual int32_t Unread(int32_t character) = 0;
    /// 21: open, not at its end and without error.
    virtual uint8_t IsGood() = 0;
    /// 22: 1 when an operation failed (or no file is open).
    virtual uint8_t HasError() = 0;
    /// 23: whether a read reached the end (true without a file).
    virtual uint8_t AtEnd() = 0;
    /// 24: accepted and ignored.
    virtual int32_t SetFileInfo(uint32_t first, uint32_t second) = 0;
    /// 25: the file's length in bytes.
    virtual int32_t GetFileLength() = 0;

protected:
    ~IFileStream() = default;
};

/// The host stream inside a token stream (`IID_HostStream`), reached through its own table: the
/// byte stream's operations in their slot order, then the file stream's `Open`. A module only
/// calls it on the stream of a token stream made by `IHostServices::CreateInstance` with
/// `CLSID_TokenStream` (a file stream made without a file); it never deletes it (the token
/// stream's last Release does). Failures are raised to the caller's failure frame.
class IHostStream : public IUnknown {
protected:
    /// The destructor's place in the table; the host's own.
    virtual ~IHostStream() = default;

public:
    /// The position in bytes from the start.
    virtual int32_t GetPosition() = 0;
    /// `mode` 0 from the start, 1 from the position, 2 from the end.
    virtual void Seek(int32_t offset, int32_t mode) = 0;
    /// Up to `count` bytes; answers the count delivered.
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    /// Steps back one byte, which then reads as `byte`.
    virtual void Unread(char byte) = 0;
    virtual void Write(const void* bytes, int32_t count) = 0;
    /// A slot modules never call.
    virtual void ReservedLocator() = 0;
    /// A quoted path into `path` (256 bytes).
    virtual void ReadPathName(char* path) = 0;
    virtual void WritePathName(const char* path) = 0;
    /// Opens `path` with the mode flags (1 read, 2 write, 0x20 do not create) and a buffer of
    /// `bufferSize` bytes (0: none); `created` (may be null) tells whether the file was made.
    /// A file that cannot be opened raises -43; a write-only open empties the file.
    virtual void Open(const char* path, uint32_t mode, int32_t bufferSize, bool* created) = 0;
};

/// Calls on a host stream through `IHostStream`'s table. The stream's own class is the host's,
/// which the caller cannot name: the undefined-behaviour sanitizer's check of the dynamic type is
/// off for these calls alone.
__attribute__((no_sanitize("vptr"))) inline void OpenHostStream(IHostStream* stream, const char* path, uint32_t mode,
                                                                 int32_t bufferSize, bool* created) {
    stream->Open(path, mode, bufferSize, created);
}
__attribute__((no_sanitize("vptr"))) inline int32_t GetHostStreamPosition(IHostStream* stream) {
    return stream->GetPosition();
}
__attribute__((no_sanitize("vptr"))) inline void SeekHostStream(IHostStream* stream, int32_t offset, int32_t mode) {
    stream->Seek(offset, mode);
}
__attribute__((no_sanitize("vptr"))) inline int32_t ReadHostStream(IHostStream* stream, void* buffer, int32_t count) {
    return stream->Read(buffer, count);
}
__attribute__((no_sanitize("vptr"))) inline void WriteHostStream(IHostStream* stream, const void* bytes, int32_t count) {
    stream->Write(bytes, count);
}

// The token text format in which objects, scenes, preferences and parameter blocks are stored:
// four-character keys, values, blocks in braces, quoted strings, comments, and binary data as raw
// "$" blocks or hex digits. This header holds the scanner, the value readers and writers, block
// copying and skipping, and the process-wide writer and reader state.
//
// A stream is a sequence of entries, each a key followed by one value (a word, a quoted string, a
// binary block or a block "{" entries "}"). Written text puts every entry on a line of its own,
// ended by CR LF and indented by one blank per open block.
//
// Failures: -36 a malformed token (brace expected, bad separator, bad hex digit, wrong
// continuation key); -39 the end of the stream inside binary or hex data, or a data length that
// runs past the end of the stream; -1 the end of the stream where a token is required.
//
// Token text is written and read on the main thread only: the writer depth and the
// native-characters flag are process-wide.
#pragma once

#include "foundation/TString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TStream;
class TMemoryStream;
class TStreamLocator;

/// A four-character code, first character in the high byte ('dpi ' is 0x64706920).
using OSType = uint32_t;

/// Whether `ReadNextToken` keeps the marks of a token: the quotes and escape bytes of a quoted
/// string and the text of comments (used when tokens are copied as they stand).
enum class TokenKeep { No, Yes };

/// How data bytes are written and read: raw bytes, or two upper-case hex digits per byte.
enum class ByteForm { Raw, Hex };

// Global state -------------------------------------------------------------------------------

/// Starts a file or preferences block: writer depth 0, native-characters flag as given.
void ResetTokenFormat(bool native);
/// Whether strings pass unchanged (set) or through the character translation table (clear).
bool IsNativeTokenText();
void SetNativeTokenText(bool native);
/// Open blocks of the writer (one blank of indentation each).
int32_t GetTokenDepth();

// Keys --------------------------------------------------------------------------------------

/// The code of a key text: at most four characters from the high byte, missing ones filled with
/// blanks, "'" read as a zero byte.
OSType TextToOSType(const char* text);
/// The characters of a code from the high byte, up to the first blank, a zero byte as "'";
/// NUL-terminated into `text` (at least 5 bytes). Answers the characters written.
int32_t OSTypeToText(OSType code, char* text);

// Scanning -----------------------------------------------------------------------------------

/// Reads the next token into `buffer` (256 bytes, NUL-terminated, at most 255 bytes of text;
/// longer words and strings are read whole and cut). Blanks and comments are passed over, a
/// quoted string yields its content (with `TokenKeep::Yes` its quotes and escapes too, and the
/// text of the comments before it), a binary block is passed over whole and yields an empty
/// token. Answers 0, or -1 when the stream ends before or inside a token (also when a binary
/// block's length runs past the end).
int32_t ReadNextToken(TStream& stream, char* buffer, TokenKeep keep);
/// Skips one value: one token, or a whole block (braces counted; quoted strings, comments and
/// binary blocks inside are passed over whole, whatever bytes they hold). A "}" where the value
/// should be is left in the stream for the block reader. -1 when the stream ends inside.
void SkipTokenValue(TStream& stream);
bool IsOpenBraceToken(const char* text);
bool IsCloseBraceToken(const char* text);
/// Read a token (-1 at the end of the stream) and raise -36 unless it is "{" or "}".
void ExpectOpenBrace(TStream& stream);
void ExpectCloseBrace(TStream& stream);
/// Raises -36.
void FailBadToken();
/// Raises -39.
void FailEndOfStream();

// Value readers (each reads the value that follows a key) ------------------------------------

/// A decimal integer (`TStream::ReadLong`).
int32_t ReadIntToken(TStream& stream);
/// An integer, true when not 0.
bool ReadBoolToken(TStream& stream);
/// A token read as a key (`TextToOSType`).
OSType ReadOSTypeToken(TStream& stream);
/// A token (a quoted string's content), translated as incoming text unless native.
TString255 ReadStringToken(TStream& stream);
/// The same into `string`; text beyond a fixed string's capacity is cut.
void ReadTokenIntoString(TStream& stream, TString& string);
/// A quoted string of any length: bytes before the opening quote are passed over; translated
/// unless native. -1 when the stream ends first.
void ReadLongStringToken(TStream& stream, THeapString& string);
/// A path (`TStream::ReadPathName`: file streams resolve paths stored relative to their file),
/// translated unless native.
TString255 ReadPathNameToken(TStream& stream);
/// `count` integers separated by single "," bytes (-36 for another separator). One value is
/// read even when `count` < 1; it is then not stored.
void ReadShortArray(TStream& stream, int32_t count, int16_t* values);
void ReadIntArray(TStream& stream, int32_t count, int32_t* values);

/// Eight upper-case hex digits, most significant first; other bytes are passed over. A "$"
/// before the eighth digit is pushed back and the answer is -1. -39 at the end of the stream.
int32_t ReadHex32(TStream& stream);
/// Passes over bytes up to the "$" that opens a binary block and reads its length and the
/// separator byte behind it. -39 at the end of the stream or when the length runs past it (the
/// data and the closing "$" must follow); -1 when the length is cut short by "$".
int32_t ReadBinaryBlockLength(TStream& stream);
/// Up to `count` `ReadHex32` values into `values`, stopping at a "$" (left in the stream);
/// answers how many were read.
int32_t ReadHexWords(TStream& stream, int32_t count, uint32_t* values);
/// Reads up to and including the "$" that closes a binary block (-39 at the end of the stream).
void SkipToBinaryEnd(TStream& stream);
/// `count` bytes written by `WriteHexDataToken`: lines of up to 128 hex digits with the key
/// 'MORE' between them. -36 for a byte that is not a hex digit or another key; -39 when the
/// stream cannot hold `count` bytes as hex digits (checked before anything is stored).
void ReadHexDataToken(TStream& stream, int32_t count, uint8_t* bytes);
/// `count` raw bytes, or two hex digits per byte (CR and LF between digits passed over; -36 for
/// anything else). -39 when the stream ends first or cannot hold them (checked first).
void ReadBytes(TStream& stream, int32_t count, uint8_t* bytes, ByteForm form);
/// One upper-case hex digit's value, CR and LF passed over; -36 for another byte, -39 at the end.
uint8_t ReadHexDigit(TStream& stream);
/// Raises -39 unless `count` data bytes (written in `form`) can still follow in the stream;
/// for callers that allocate a buffer from a length read from the stream before `ReadBytes` or
/// `ReadHexDataToken`. A negative count raises -36.
void FailIfDataPastEnd(TStream& stream, int64_t count, ByteForm form);
/// PackBits records (header h >= 128: the next byte 257 - h times; else h + 1 literal bytes)
/// into `count` bytes at `bytes`, `step` apart. A record that reaches past `count` is read whole
/// and cut.
void UnpackBitsFromStream(uint8_t* bytes, TStream& stream, int32_t count, int32_t step, ByteForm form);

// Writers (each writes one entry line unless stated) -----------------------------------------

/// One blank per open block (no line).
void WriteTokenIndent(TStream& stream);
/// The key's characters (no line).
void WriteTokenKey(TStream& stream, OSType key);
/// Indent, key, blank, "{", CR LF; one more open block. With `locator` given it receives a
/// locator of the position right after the key (`TStream::NewLocator`; null for streams that
/// have none).
void BeginTokenBlock(TStream& stream, OSType key, std::unique_ptr<TStreamLocator>* locator = nullptr);
/// Indent, "}", CR LF (the brace one blank deeper than its key line); one block fewer.
void EndTokenBlock(TStream& stream);
/// The quoted string, a backslash before every backslash and double quote; translated as
/// outgoing text unless native (no line).
void WriteStringValue(TStream& stream, const TString& string);
/// Indent, key, blank, the quoted string, CR LF.
void WriteStringToken(TStream& stream, OSType key, const TString& string);
/// The same for a C text.
void WriteStringTokenDup(TStream& stream, OSType key, const char* text);
/// Indent, key, blank, `TStream::WritePathName` (relative to a file stream's own file), CR LF.
void WritePathNameToken(TStream& stream, OSType key, const TString& path);
/// Indent, key, blank, decimal, CR LF.
void WriteIntToken(TStream& stream, OSType key, int32_t value);
/// `WriteIntToken` with 1 or 0.
void WriteBoolToken(TStream& stream, OSType key, bool flag);
/// Indent, key, blank, the values separated by "," without blanks, CR LF. A count below 1
/// writes a single 0, which the readers (that always read one value) take.
void WriteShortArrayToken(TStream& stream, OSType key, int32_t count, const int16_t* values);
void WriteIntArrayToken(TStream& stream, OSType key, int32_t count, const int32_t* values);
/// Indent, key, blank, the code written like a key, CR LF.
void WriteOSTypeToken(TStream& stream, OSType key, OSType code);
/// Eight upper-case hex digits (no line).
void WriteHex32(TStream& stream, uint32_t value);
/// Indent, key, blank, "$", the length in hex, CR; the caller then writes the `count` raw bytes
/// and calls `EndBinaryBlock`, which writes "$", CR LF.
void BeginBinaryBlock(TStream& stream, OSType key, int32_t count);
void EndBinaryBlock(TStream& stream);
/// Lines of indent, key, blank and up to 64 bytes as 128 upper-case hex digits, CR LF; every
/// line after the first under the key 'MORE'. Nothing for a count below 1.
void WriteHexDataToken(TStream& stream, OSType key, int32_t count, const uint8_t* bytes);
/// Raw bytes or two upper-case hex digits per byte (no line).
void WriteBytes(TStream& stream, int32_t count, const uint8_t* bytes, ByteForm form);
/// PackBits records of `count` bytes at `bytes`, `step` apart (no line): runs of equal bytes
/// (two at the start of a record, three inside literal bytes) as repeat records of up to 128
/// bytes, other bytes as literal records of up to 127.
void PackBitsToStream(const uint8_t* bytes, TStream& stream, int32_t count, int32_t step, ByteForm form);

// Copying blocks the reader does not understand ----------------------------------------------

/// Copies the tokens of a block whose "{" was read up to its matching "}", each token followed by
/// one blank, nested blocks included; comments are kept, quoted strings keep their quotes and
/// escapes, binary blocks are copied byte for byte, and nothing is cut. Writes the final "}"
/// (and a blank) when `writeClose`. -1 when the stream ends inside.
void CopyTokenBlock(TStream& from, TStream& to, bool writeClose);
/// Expects "{" (-36), copies the block's contents without its braces; answers the bytes the
/// memory stream holds (`TMemoryStream::Offset`).
int32_t CopyBlockToStream(TStream& from, TMemoryStream& to);
/// `BeginTokenBlock`, the bytes written to the memory stream so far (its `Offset`), unchanged,
/// and `EndTokenBlock`.
void WriteBlockFromStream(TStream& to, OSType key, TMemoryStream& from);

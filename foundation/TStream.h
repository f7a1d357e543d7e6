// foundation/TStream.h - the byte stream under every file, resource and token text operation.
//
// `TStream` is abstract: position, end-of-stream and error state, a small COM face so that
// extension modules can hold a stream, and the text routines that the token text format and the
// plain text readers build on (blanks, integers, reals, quoted strings, words and lines). The
// concrete streams are `TMemoryStream`, `TFileStream` and `TCountingStream`.
//
// Streams are used by one thread at a time. Every failure sets the error flag and is raised with
// its number; a stream that raised stays usable, its position where the failed operation left it.
#pragma once

#include "foundation/ComBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TStreamLocator;

/// Mode flags of a stream.
constexpr uint32_t kStreamReadable = 0x01;
constexpr uint32_t kStreamWritable = 0x02;
/// File streams only: passed on to the file open as part of the access code (so that 2 + 8
/// opens for reading).
constexpr uint32_t kStreamAccess8 = 0x08;
/// File streams only: a missing file is not created.
constexpr uint32_t kStreamDontCreate = 0x20;

/// State flags of a stream.
constexpr uint32_t kStreamAtEnd = 0x01;
constexpr uint32_t kStreamError = 0x02;

/// Failure numbers of the streams.
constexpr int16_t kStreamBadNumber = 17001;   ///< bad number text
constexpr int16_t kStreamOutOfRange = 17002;  ///< position out of range
constexpr int16_t kStreamNothingLeft = 17003; ///< no further buffer to read
constexpr int16_t kStreamNotAllowed = 17004;  ///< the mode does not allow the operation

/// {5C9601AE-7CC3-101C-885F-04021C007002}: the stream interface the COM face answers.
constexpr IID IID_TStream = {0x5C9601AE, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

/// Where `TStream::Seek` counts from. Other values do nothing.
enum class SeekMode : int32_t {
    FromStart = 0,   ///< the offset is the position
    FromCurrent = 1, ///< the offset is added to the position
    FromEnd = 2,     ///< the position becomes length - offset
};

/// A byte stream. Virtual operations in slot order: the three of IUnknown, the destructor,
/// GetPosition, Seek, Read, Unread, Write, NewLocator, ReadPathName, WritePathName.
class TStream : public IUnknown {
public:
    /// Path buffers (`ReadQuotedString`, `ReadPathName`) hold 255 bytes and a NUL.
    static constexpr int32_t kPathBufferSize = 256;

    /// With an outer object set, the three calls go to it. Otherwise the stream answers
    /// IID_IUnknown and IID_TStream; a release to zero deletes the stream (made with `new`).
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    /// Frees the user data.
    virtual ~TStream();

    /// The current position in bytes from the start.
    virtual int32_t GetPosition() = 0;
    /// Moves the position (see `SeekMode`).
    virtual void Seek(int32_t offset, SeekMode mode) = 0;
    /// Reads up to `n` bytes; answers the count delivered (also the last count). A request that
    /// passes the end delivers what is left and sets the end flag.
    virtual int32_t Read(void* buffer, int32_t n) = 0;
    /// Steps back one byte, so that `byte` is the next byte read.
    virtual void Unread(char byte) = 0;
    /// Writes `n` bytes at the position, which moves on.
    virtual void Write(const void* bytes, int32_t n) = 0;
    /// A locator that can open the stream again at its current position; null in the base.
    virtual std::unique_ptr<TStreamLocator> NewLocator();
    /// Reads a path (`ReadQuotedString`) into `path` (`kPathBufferSize` bytes).
    virtual void ReadPathName(char* path);
    /// Writes a path (`WriteQuotedString`).
    virtual void WritePathName(const char* path);

    // State ------------------------------------------------------------------------------------

    uint32_t GetMode() const { return fMode; }
    uint32_t GetState() const { return fState; }
    bool IsAtEnd() const { return (fState & kStreamAtEnd) != 0; }
    bool HasError() const { return (fState & kStreamError) != 0; }
    /// Bytes delivered by the last `Read`, or consumed by the last `ReadDelimited`.
    int32_t GetLastCount() const { return fLastCount; }
    /// The controlling outer object when the stream is aggregated; null otherwise.
    void SetOuter(IUnknown* outer) { fOuter = outer; }
    IUnknown* GetOuter() const { return fOuter; }
    ULONG GetRefCount() const { return static_cast<ULONG>(fRefCount); }

    /// Sets the error flag and raises `number` (returns only when no failure frame is installed).
    void Fail(int16_t number);
    /// Remembers the position, seeks to the end, reads the position and seeks back.
    int32_t GetLength();

    /// Replaces the user data by a copy of `length` bytes (none for null or length <= 0).
    void SetUserData(const void* bytes, int32_t length);
    /// The user data block owned by the stream; null when none.
    void* GetUserData() const { return fUserData; }

    // Text input -------------------------------------------------------------------------------

    /// Reads until a byte other than space, tab, CR and LF; answers that byte, or 0 when the
    /// stream ended first (the end flag is then set).
    char SkipBlanks();
    /// The value of the decimal digits that begin with `c`: reads on until a non-digit, left in
    /// `c`, or the end of the stream (`c` is then 0 and the end flag set). Never wraps: a value
    /// past kDigitsLimit answers kDigitsLimit.
    uint64_t ReadDigits(char& c);
    static constexpr uint64_t kDigitsLimit = 1000000000000000000ull;
    /// Blanks, an optional "+" or "-" and digits (none: 17001; outside the 32-bit range: 17001).
    /// A byte after the digits that is not a blank is pushed back.
    void ReadLong(int32_t& value);
    /// Blanks, optional sign, integer digits, "." and fraction digits, "e" or "E" with an
    /// optional sign and digits; ":" and "/" bytes that follow are dropped. An exponent from -5
    /// to 4 scales the value; any other non-zero exponent gives 0. No digit or "." first, or an
    /// exponent without digits: 17001.
    void ReadDouble(double& value);
    /// The first non-blank byte, then bytes up to a space, tab, CR, LF, NUL or the end; a space,
    /// tab, CR or LF that ends the word is pushed back. At most `size` - 1 bytes are stored (the
    /// rest of the word is read and dropped), then a NUL.
    void ReadWord(char* buffer, int32_t size);
    /// After blanks: a double-quoted string up to the closing quote, or a word up to a space,
    /// tab, CR or LF (consumed); in both a backslash takes the next byte literally and the end
    /// of the stream ends the text. At most 255 bytes are stored in `buffer` (`kPathBufferSize`
    /// bytes), the rest of the text is read and dropped; NUL-terminated. Answers the length.
    int32_t ReadQuotedString(char* buffer);
    /// Reads bytes until `n` bytes were consumed, `delimiter` was met or the stream ended, and
    /// stores the bytes other than the delimiter, then a NUL (`buffer` holds n + 1 bytes). For
    /// the delimiter LF, CR and LF both end the text and CR LF or LF CR count as one line end
    /// (the answer is then LF). The last count is the number of bytes consumed. Answers the
    /// last byte read (0 when the last read delivered none); with n <= 0 nothing is read and
    /// delimiter + 1 is answered.
    char ReadDelimited(char* buffer, int32_t n, char delimiter);
    /// `ReadDelimited`, then a met delimiter is pushed back (the last count one less).
    char ReadUpTo(char* buffer, int32_t n, char delimiter);
    /// `ReadDelimited`; the delimiter is consumed.
    char ReadLine(char* buffer, int32_t n, char delimiter);

    // Text output ------------------------------------------------------------------------------

    /// The bytes of a NUL-terminated text without the NUL (nothing for null).
    void WriteCString(const char* text);
    /// "-" and the digits of the magnitude.
    void WriteLong(int32_t value);
    /// Decimal digits ("0" for zero).
    void WriteUnsigned(uint32_t value);
    /// "-" for a negative value, then the magnitude: 2147483647 or more as 2147483647, else the
    /// integer part and, when the fraction is not 0, "." and up to 8 digits, stopping when the
    /// rest of the fraction is exactly 0 (so 1/3 is 0.33333333). NaN is written as 0.
    void WriteDouble(double value);
    /// A double quote, the text with a backslash before every backslash and double quote, a
    /// double quote.
    void WriteQuotedString(const char* text);

protected:
    explicit TStream(uint32_t mode) : fMode(mode) {}
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    /// Clears the end and error flags (at the start of every Read, Write and Seek).
    void ClearState() { fState = 0; }
    void SetAtEnd() { fState |= kStreamAtEnd; }
    void SetMode(uint32_t mode) { fMode = mode; }
    void SetLastCount(int32_t count) { fLastCount = count; }
    /// The absolute position a seek asks for, from the stream's position and length; false for
    /// a mode that is none of the three (the seek then does nothing).
    static bool SeekTarget(int32_t offset, SeekMode mode, int32_t position, int32_t length, int64_t& target) {
        switch (mode) {
        case SeekMode::FromStart: target = offset; return true;
        case SeekMode::FromCurrent: target = static_cast<int64_t>(position) + offset; return true;
        case SeekMode::FromEnd: target = static_cast<int64_t>(length) - offset; return true;
        }
        return false;
    }

private:
    struct DelimitedResult {
        char last;
        bool delimiterMet;
    };
    DelimitedResult ReadDelimitedText(char* buffer, int32_t n, char delimiter);
    /// One byte; false (and `c` = 0) when the read delivered none.
    bool ReadByte(char& c);

    IUnknown* fOuter = nullptr;
    int32_t fRefCount = 0;
    uint32_t fState = 0;
    uint32_t fMode;
    int32_t fFractionDigits = 8;
    int32_t fLastCount = 0;
    void* fUserData = nullptr;
};

/// Writes CR LF.
void WriteNewLine(TStream& stream);

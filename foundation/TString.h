// The program's string type: NUL-terminated byte strings in the system code page, with a
// character count that knows double-byte characters; fixed-capacity forms keep their bytes inside
// the object, THeapString in an allocator block. Beside them: the double-byte (DBCS) routines,
// number conversions used by the token text format, and a few plain C-text routines.
//
// Positions are 1-based for searching, deleting and inserting, 0-based for single-character
// access. A character code is a 16-bit value: a single-byte character is its byte, a double-byte
// character lead byte * 256 + trail byte. Code parameters take an int so that a plain (signed)
// char can be passed: -128..-1 are taken as the byte with the same bits.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

class TString1023;
class TStream;

/// Which decimal separator `TString::SetFixed` writes.
enum class DecimalSeparator { Point, System };

/// Which way `TString::TranslateCharSet` translates: incoming text (token text, resources, stored
/// user-interface texts) into the system character set, or outgoing text into the stored one.
enum class TranslationDirection { Incoming = 0, Outgoing = 1 };

/// A byte string with a terminating NUL. The buffer belongs to the derived class; the character
/// count always equals `CountChars` of the text and the byte length never exceeds the capacity.
class TString {
public:
    /// Makes room for `length` bytes (plus the NUL), keeping the text. Called only for a length
    /// above the capacity. Fixed strings raise -7; `THeapString` grows its block.
    virtual void Reserve(int32_t length) = 0;
    /// The buffer of capacity + 1 bytes.
    virtual char* GetBuffer() = 0;

    /// The NUL-terminated text.
    const char* GetText() const { return const_cast<TString*>(this)->GetBuffer(); }
    /// Characters in the text; a double-byte character counts once.
    int32_t GetCharCount() const { return fCount; }
    /// Bytes in the text, without the NUL.
    int32_t GetByteLength() const { return fLength; }
    /// The largest byte length the buffer holds.
    int32_t GetCapacity() const { return fCapacity; }

    // Assignment and access ------------------------------------------------------------------

    /// Sets the text to `length` bytes of `data`, asking `Reserve` when they exceed the capacity
    /// (-7 for fixed strings and for a negative length; the string is then unchanged). With null
    /// data the bytes are left as they are and only the length and the NUL change.
    void SetBytes(const void* data, int32_t length);
    /// `SetBytes` with a C text; null leaves the string unchanged.
    void SetText(const char* text);
    /// `SetBytes` with the bytes behind a length byte; null leaves the string unchanged.
    void SetPascal(const uint8_t* pascal);
    /// `SetBytes` with the other's text (self-assignment is harmless).
    void Assign(const TString& other);
    TString& operator=(const TString& other) {
        Assign(other);
        return *this;
    }

    /// Appends the other's bytes up to the capacity: the excess is cut (never inside a
    /// double-byte character), nothing is raised, and a THeapString does not grow.
    void Append(const TString& other);
    /// Appends one character (two bytes for a code above 255 in DBCS mode, else its low byte);
    /// does nothing when it would not fit. `THeapString::AppendChar` grows instead.
    void AppendChar(int code);
    /// Deletes `count` characters from the 1-based `position`; the count is cut at the end of the
    /// text. Nothing for a position or count below 1 or a position past the last character.
    void Delete(int32_t position, int32_t count);
    /// Inserts `text` before the 1-based `position` (count + 1 appends). Nothing for a position
    /// below 1 or above count + 1 or an empty text. When the result exceeds the capacity it asks
    /// `Reserve`: fixed strings raise -7 and stay unchanged, a THeapString grows.
    void Insert(const TString& text, int32_t position);
    /// 1-based position of the first occurrence of `text` at or after the 1-based `start`; 0 when
    /// none or `start` is outside 1..count. An empty text is found at `start`.
    int32_t Find(const TString& text, int32_t start) const;
    /// 1-based position of the first character `code` at or after `start`; 0 when none or when
    /// `start` is outside 1..count.
    int32_t FindChar(int code, int32_t start) const;
    /// 1-based position of the last character `code` at or before `start` (count + 1 is allowed
    /// and searches the whole text); 0 when none or `start` is outside 1..count + 1.
    int32_t FindCharBackward(int code, int32_t start) const;
    /// Character code at the 0-based `index`; 0 outside 0..count - 1.
    uint16_t CharAt(int32_t index) const;
    /// Replaces the character at the 0-based `index`. In DBCS mode a single-byte and a
    /// double-byte character may replace each other (the bytes behind move by one). Nothing
    /// outside the text or when the result would exceed the capacity.
    void SetCharAt(int code, int32_t index);
    /// Copies the bytes and a NUL to `buffer` (byte length + 1 bytes).
    void CopyToText(char* buffer) const;
    /// Writes a length byte and the bytes (at most 256 bytes): a text longer than 255 bytes is
    /// cut at 255 so that the length byte stays true.
    void CopyToPascal(uint8_t* buffer) const;

    // Comparison and case -----------------------------------------------------------------------

    /// Bytes equal (case-sensitive).
    bool Equals(const TString& other) const;
    /// -1, 0 or 1 by unsigned byte comparison (a prefix sorts first).
    int Compare(const TString& other) const;
    /// -1, 0 or 1 by unsigned comparison of the lower-cased bytes: a total order in which
    /// texts that differ only in case are equal.
    int CompareIgnoreCase(const TString& other) const;
    bool LessThan(const TString& other) const { return CompareIgnoreCase(other) < 0; }
    bool GreaterThan(const TString& other) const { return CompareIgnoreCase(other) > 0; }
    bool NotLessThan(const TString& other) const { return CompareIgnoreCase(other) >= 0; }
    /// Equal after upper-casing both texts (any length; no copies are made).
    bool EqualsIgnoreCase(const TString& other) const;
    /// In-place case mapping of the system code page (`StringToUpper`, `StringToLower`).
    void ToUpper();
    void ToLower();
    /// Lower-cases the text, then upper-cases the first character when it is a single-byte a..z.
    void Capitalize();

    // Numbers ---------------------------------------------------------------------------------

    /// Decimal text of `value`: "0" for zero, "-" before negative values.
    void SetInteger(int32_t value);
    /// The value of leading blanks, an optional sign and digits; 0 without digits; clamped to
    /// the 32-bit range.
    int32_t ToInteger() const;
    /// True when every byte is a digit, "+", "-" or the system decimal separator (and when empty).
    bool IsNumeric() const;
    /// Text of a 16.16 fixed-point value with `decimals` (limited to 0..5) fraction digits,
    /// rounded half up. With `DecimalSeparator::Point` trailing fraction zeros are removed.
    void SetFixed(int32_t value, int decimals, DecimalSeparator separator);
    /// 16.16 fixed-point value of a decimal text ("," or "." separates the fraction); the whole
    /// part is limited to 32767. Characters before the first digit are ignored except "-", which
    /// negates; any other character after a digit raises -7.
    int32_t ToFixed() const;
    /// Adds one to the last digit of a decimal text, carrying over "9"s and skipping "," and ".";
    /// a carry off the front puts "1" in front. Any other character raises -7 (string unchanged).
    void IncrementDigits();
    /// Removes the zeros at the end of a fraction, and the separator when only zeros followed it
    /// ("12.500" -> "12.5", "12.000" -> "12"); a text without "." or "," is unchanged.
    void TrimFractionZeros();
    /// Text of `value` with two decimals and the system decimal separator.
    void SetFloat(double value);

    /// Sends every byte through the process's character translation table (nothing when none is
    /// loaded); the text is treated as bytes even in DBCS mode.
    void TranslateCharSet(TranslationDirection direction);

    // Text on streams --------------------------------------------------------------------------

    /// Writes the text in double quotes, a backslash before every backslash and double quote
    /// (`TStream::WriteQuotedString`).
    void WriteTo(TStream& stream) const;
    /// Reads a quoted string or word (`TStream::ReadQuotedString`, at most 255 bytes) and takes
    /// it as the text (-7 from a fixed string that cannot hold it).
    void ReadFrom(TStream& stream);

protected:
    constexpr explicit TString(int32_t capacity) : fCapacity(capacity) {}
    TString(const TString&) = delete;
    ~TString() = default;

    /// Sets the capacity and copies `length` bytes of `data` and a NUL into `buffer` (empty for
    /// null data or length 0). A length above the capacity (or negative) raises -7 and leaves
    /// the string empty.
    void InitBuffer(char* buffer, int32_t capacity, const void* data, int32_t length);
    /// Sets the byte length, stores the NUL and recounts the characters.
    void SetLengthAndRecount(char* buffer, int32_t length);

    int32_t fCount = 0;
    int32_t fLength = 0;
    int32_t fCapacity = 0;
};

/// A string whose `Capacity` + 1 bytes live inside the object; copies copy the text.
template <int32_t Capacity>
class TFixedString : public TString {
public:
    /// Empty. Only the NUL is stored, so a large local costs nothing to make; the whole buffer
    /// is cleared when the string is made at compile time (`EmptyString`).
    constexpr TFixedString() : TString(Capacity) {
        if (std::is_constant_evaluated()) {
            for (char& c : fBuffer) c = 0;
        } else {
            fBuffer[0] = 0;
        }
    }
    /// From a C text (null gives an empty string); raises -7 when it is longer than the capacity.
    explicit TFixedString(const char* text);
    /// From `length` bytes of `data`; raises -7 when they exceed the capacity.
    TFixedString(const void* data, int32_t length) : TString(Capacity) {
        InitBuffer(fBuffer, Capacity, data, length);
    }
    /// From another string; raises -7 when its text exceeds the capacity.
    explicit TFixedString(const TString& other) : TString(Capacity) {
        InitBuffer(fBuffer, Capacity, other.GetText(), other.GetByteLength());
    }
    TFixedString(const TFixedString& other) : TString(Capacity) {
        InitBuffer(fBuffer, Capacity, other.fBuffer, other.fLength);
    }
    TFixedString& operator=(const TFixedString& other) {
        Assign(other);
        return *this;
    }
    TFixedString& operator=(const TString& other) {
        Assign(other);
        return *this;
    }

    /// Raises -7: a fixed string never grows.
    void Reserve(int32_t length) override;
    char* GetBuffer() override { return fBuffer; }

private:
    char fBuffer[Capacity + 1]; // bytes past the NUL are never read
};

class TString15 final : public TFixedString<15> {
public:
    using TFixedString::TFixedString;
    using TFixedString::operator=;
};
class TString31 final : public TFixedString<31> {
public:
    using TFixedString::TFixedString;
    using TFixedString::operator=;
};
class TString63 final : public TFixedString<63> {
public:
    using TFixedString::TFixedString;
    using TFixedString::operator=;
};
class TString255 final : public TFixedString<255> {
public:
    using TFixedString::TFixedString;
    using TFixedString::operator=;
};
class TString1023 final : public TFixedString<1023> {
public:
    using TFixedString::TFixedString;
    using TFixedString::operator=;
};

extern template class TFixedString<15>;
extern template class TFixedString<31>;
extern template class TFixedString<63>;
extern template class TFixedString<255>;
extern template class TFixedString<1023>;

/// A string in an allocator block of capacity + 1 bytes that grows on assignment, `Insert` and
/// `AppendChar` (not on `Append`). Raises -108 when it cannot grow.
class THeapString final : public TString {
public:
    /// Empty, capacity 0.
    THeapString();
    /// From a C text (null gives an empty string); the capacity is the text's length.
    explicit THeapString(const char* text);
    /// From another string; the capacity is its byte length.
    explicit THeapString(const TString& other);
    THeapString(const THeapString& other);
    THeapString& operator=(const THeapString& other) {
        Assign(other);
        return *this;
    }
    THeapString& operator=(const TString& other) {
        Assign(other);
        return *this;
    }
    ~THeapString();

    /// Resizes the block to `length` + 1 bytes (text kept) and makes `length` the capacity.
    void Reserve(int32_t length) override;
    char* GetBuffer() override { return fBlock; }
    /// Appends one character, growing the block when it does not fit.
    void AppendChar(int code);

private:
    char* fBlock = nullptr;
};

/// The process-wide empty string.
extern constinit const TString31 EmptyString;

/// `a` followed by `b`, cut at 1023 bytes.
TString1023 ConcatStrings(const TString& a, const TString& b);

/// In-place case mapping of a C text in the system code page (Windows-1252 letters outside DBCS
/// mode; ASCII letters only, double-byte characters untouched, in DBCS mode).
void StringToUpper(char* text);
void StringToLower(char* text);

/// The system decimal separator, read once by `ReadDecimalSeparator` and then kept.
char GetDecimalSeparator();
/// Reads the system decimal separator. Linux has no "intl" profile section with an "sDecimal"
/// value, so the answer is the default ".".
char ReadDecimalSeparator();

// DBCS routines and C text -------------------------------------------------------------------

/// Whether double-byte characters are in use. Decided once on first use: on only when the
/// system's default language is Japanese, which it never is here (the system code page is
/// Windows-1252), so it is off unless a test switches it on.
bool IsDBCSEnabled();
/// Characters of a C text (a lead byte followed by a byte other than NUL counts once).
int32_t CountChars(const char* text);
/// 2 when `firstByte` is a lead byte of the system code page, else 1.
int32_t CharByteSize(char firstByte);
/// Character code at `text` (lead * 256 + trail for a double-byte character).
uint16_t GetCharCode(const char* text);
/// The address `count` characters forward (never past the NUL).
const char* SkipChars(const char* text, int32_t count);
/// The address `count` characters back from `position` inside `text` (never before `text`);
/// character boundaries are found by scanning from the start of the text.
const char* BackChars(const char* text, const char* position, int32_t count);
/// Bytes of a C text before its NUL.
int32_t TextLength(const char* text);
/// Copies a C text with its NUL; answers the address behind the copied NUL.
char* CopyText(char* destination, const char* source);
/// Difference of the first differing pair of (signed) bytes while both texts have bytes, else 0:
/// a text equals every text it is a prefix of.
int ComparePrefix(const char* a, const char* b);

// Text words on streams ---------------------------------------------------------------------------

/// Writes `text` between double quotes, with no escapes.
void WriteQuotedString(TStream& stream, const char* text);
/// Reads a word into `buffer` (256 bytes): after blanks, either a double-quoted string up to the
/// closing quote (no escapes) or bytes up to a space, tab, CR, LF or NUL (that ending byte is
/// consumed). At most 255 bytes are stored: the byte read after the 255th is dropped and the
/// word ends there. The end of the stream also ends the word. Answers the length.
int32_t ReadTextWord(TStream& stream, char* buffer);

/// An inclusive range of lead bytes.
struct LeadByteRange {
    uint8_t first = 0;
    uint8_t last = 0;
};

/// Test entry: switches DBCS mode on with the given lead-byte ranges (up to five; more are
/// ignored), or off for none. Existing strings keep their character counts. Not thread-safe.
void SetDBCSModeForTesting(std::span<const LeadByteRange> ranges);

// Strings, the DBCS routines, number conversions and C-text routines.
#include "foundation/TString.h"

#include "foundation/CharTranslation.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// DBCS mode ------------------------------------------------------------------------------------

struct DBCSMode {
    // While `enabled` is false no entry of `leadByte` is set, so the size routines may consult the
    // table without testing the flag first.
    bool enabled = false;
    bool leadByte[256] = {};
};

// The system's default language decides the mode once. Japanese (primary language 17) is the
// only double-byte language the strings know; the system code page here is Windows-1252, whose
// default language is never Japanese, so the mode starts off with no lead bytes.
DBCSMode DecideDBCSMode() {
    return DBCSMode{};
}

DBCSMode& CurrentDBCSMode() {
    // The function-local static is filled in on the first call, so a string built during static
    // initialization already finds a decided mode.
    static DBCSMode mode = DecideDBCSMode();
    return mode;
}

bool IsLeadByte(uint8_t byte) {
    return CurrentDBCSMode().leadByte[byte];
}

// Bytes of the character at `offset` of `length` bytes: a lead byte followed by a byte other
// than NUL inside the text makes a double-byte character.
int32_t StringCharSize(const char* bytes, int32_t length, int32_t offset) {
    // The bound is tested before the following byte is read. A lead byte that is the last byte of
    // the text therefore counts as a one-byte character, and nothing past `length` is touched.
    if (offset + 1 < length && IsLeadByte(static_cast<uint8_t>(bytes[offset])) && bytes[offset + 1] != 0)
        return 2;
    return 1;
}

// With DBCS off each byte is a character, so the byte length is the answer and no walk is needed.
int32_t CountCharsIn(const char* bytes, int32_t length) {
    if (!IsDBCSEnabled()) return length;
    int32_t count = 0;
    for (int32_t offset = 0; offset < length; offset += StringCharSize(bytes, length, offset)) ++count;
    return count;
}

// Byte offset of the 0-based character `index`; the byte length for an index at or past the end.
int32_t ByteOffsetOfChar(const char* bytes, int32_t length, int32_t index) {
    // Clamping makes a negative index the start of the text. The walk below gives the same
    // results, because its loop does not run for a negative index and stops at `length`.
    if (!IsDBCSEnabled()) return std::clamp(index, 0, length);
    int32_t offset = 0;
    for (int32_t i = 0; i < index && offset < length; ++i) offset += StringCharSize(bytes, length, offset);
    return offset;
}

// `offset` must lie inside the text and on a character boundary. A double-byte character becomes
// lead * 256 + trail, so the bytes 0x83 0x41 give 0x8341.
uint16_t CharCodeAt(const char* bytes, int32_t length, int32_t offset) {
    const auto lead = static_cast<uint8_t>(bytes[offset]);
    if (StringCharSize(bytes, length, offset) == 2)
        return static_cast<uint16_t>(lead * 256 + static_cast<uint8_t>(bytes[offset + 1]));
    return lead;
}

// A code parameter: a plain char passed as a negative value stands for its byte.
uint16_t NormalizeCharCode(int code) {
    // Where plain char is signed, the byte 0xE0 arrives as -32, and -32 & 0xFF restores 0xE0.
    // Without this the code would become 0xFFE0 and match no single-byte character.
    if (code < 0 && code >= -128) return static_cast<uint16_t>(code & 0xFF);
    return static_cast<uint16_t>(code);
}

// Bytes of `code` as stored: two for a code above 255 in DBCS mode, else its low byte.
int32_t EncodeCharCode(uint16_t code, char* out) {
    // `out` needs room for two bytes. The high byte goes first, which is the order `CharCodeAt`
    // reads back. With DBCS off a code above 255 loses its high byte, so 0x141 is stored as 0x41.
    if (IsDBCSEnabled() && code > 0xFF) {
        out[0] = static_cast<char>(code >> 8);
        out[1] = static_cast<char>(code & 0xFF);
        return 2;
    }
    out[0] = static_cast<char>(code & 0xFF);
    return 1;
}

// Case mapping ---------------------------------------------------------------------------------

struct CaseTables {
    uint8_t upper[256];
    uint8_t lower[256];
};

// Windows-1252: ASCII letters; the Latin-1 letters 0xE0..0xFE <-> 0xC0..0xDE except the
// division and multiplication signs; and the four letters the code page puts in 0x80..0x9F.
constexpr CaseTables MakeWindows1252CaseTables() {
    CaseTables tables{};
    // Start from the identity, so that digits, signs and letters without a partner map to
    // themselves.
    for (int i = 0; i < 256; ++i) {
        tables.upper[i] = static_cast<uint8_t>(i);
        tables.lower[i] = static_cast<uint8_t>(i);
    }
    // Both directions are set together, which keeps the mapping one to one. Two bytes that are
    // equal after upper-casing are then also equal after lower-casing.
    auto pair = [&tables](int lower, int upper) {
        tables.upper[lower] = static_cast<uint8_t>(upper);
        tables.lower[upper] = static_cast<uint8_t>(lower);
    };
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 0x20);
    // 0xF7 is the division sign, and its counterpart 0xD7 is the multiplication sign. Pairing them
    // would turn one sign into the other.
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) pair(c, c - 0x20);
    pair(0x9A, 0x8A);
    pair(0x9C, 0x8C);
    pair(0x9E, 0x8E);
    // This pair is outside the loop because the capital of 0xFF is at 0x9F and not 0x20 below it.
    pair(0xFF, 0x9F);
    return tables;
}

constexpr CaseTables kWindows1252Case = MakeWindows1252CaseTables();

// In DBCS mode the system code page is a double-byte one in which only ASCII letters have case.
uint8_t UpperCaseByte(uint8_t byte) {
    if (IsDBCSEnabled()) return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 0x20) : byte;
    return kWindows1252Case.upper[byte];
}

uint8_t LowerCaseByte(uint8_t byte) {
    if (IsDBCSEnabled()) return byte >= 'A' && byte <= 'Z' ? static_cast<uint8_t>(byte + 0x20) : byte;
    return kWindows1252Case.lower[byte];
}

// Maps the single-byte characters of `length` bytes in place; double-byte characters are kept.
void MapCase(char* bytes, int32_t length, uint8_t (*map)(uint8_t)) {
    // `map` replaces one byte by one byte, so neither the byte length nor the character count
    // changes and callers need no recount.
    if (!IsDBCSEnabled()) {
        for (int32_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>(map(static_cast<uint8_t>(bytes[i])));
        return;
    }
    // Stepping by whole characters protects trail bytes, which can have the value of an ASCII
    // letter. Folding such a byte would change the double-byte character.
    for (int32_t offset = 0; offset < length;) {
        const int32_t size = StringCharSize(bytes, length, offset);
        if (size == 1) bytes[offset] = static_cast<char>(map(static_cast<uint8_t>(bytes[offset])));
        offset += size;
    }
}

// Compares two byte runs through `fold` (applied to single-byte characters only), then by length.
// Equal folded bytes keep both runs on the same character boundaries, so a lead byte seen in one
// is a lead byte in the other.
int CompareFolded(const char* a, int32_t lengthA, const char* b, int32_t lengthB, uint8_t (*fold)(uint8_t)) {
    // Bytes are compared as unsigned values, and the length decides only when the common part is
    // equal, so a prefix sorts before the longer text.
    const int32_t common = std::min(lengthA, lengthB);
    for (int32_t offset = 0; offset < common;) {
        const int32_t size = StringCharSize(a, lengthA, offset);
        // The second condition stops inside a double-byte character of `a` when `b` ends between
        // its two bytes.
        for (int32_t i = 0; i < size && offset < common; ++i, ++offset) {
            auto x = static_cast<uint8_t>(a[offset]);
            auto y = static_cast<uint8_t>(b[offset]);
            if (size == 1) {
                x = fold(x);
                y = fold(y);
            }
            if (x != y) return x < y ? -1 : 1;
        }
    }
    if (lengthA == lengthB) return 0;
    return lengthA < lengthB ? -1 : 1;
}

// Number text --------------------------------------------------------------------------------

// Decimal digits of `value` into `out` (24 bytes); answers their count.
int32_t FormatInteger(int64_t value, char* out) {
    // The longest 64-bit value takes 20 bytes with its sign, so 24 bytes always suffice. No NUL is
    // written, and callers must use the count.
    const auto result = std::to_chars(out, out + 24, value);
    return static_cast<int32_t>(result.ptr - out);
}

bool IsDigitByte(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// TString --------------------------------------------------------------------------------------

void TString::InitBuffer(char* buffer, int32_t capacity, const void* data, int32_t length) {
    // The string is made valid and empty before the length is checked, so it can still be used
    // after a failure that returns. Null data also leaves it empty, whatever the length.
    fCapacity = capacity;
    fCount = 0;
    fLength = 0;
    buffer[0] = 0;
    if (length < 0 || length > capacity) {
        Failure(-7, 0);
        return;
    }
    if (!data || length == 0) return;
    std::memcpy(buffer, data, static_cast<size_t>(length));
    SetLengthAndRecount(buffer, length);
}

// The common last step of the operations that change the length: it puts the NUL back and brings
// `fCount` in line with the bytes. `buffer` must hold length + 1 bytes. In DBCS mode the whole
// text is walked again.
void TString::SetLengthAndRecount(char* buffer, int32_t length) {
    fLength = length;
    buffer[length] = 0;
    fCount = CountCharsIn(buffer, length);
}

// The data may lie inside this string's own buffer, as in a self-assignment, because the bytes are
// moved with `memmove`. Null data with a valid length sets only the length and keeps the bytes
// already there.
void TString::SetBytes(const void* data, int32_t length) {
    if (length < 0) {
        Failure(-7, 0);
        return;
    }
    if (length > fCapacity) {
        Reserve(length);
        if (length > fCapacity) return; // no failure frame took the raise
    }
    // The buffer is fetched after `Reserve`, which may have moved the block of a `THeapString`.
    char* buffer = GetBuffer();
    if (data) std::memmove(buffer, data, static_cast<size_t>(length));
    SetLengthAndRecount(buffer, length);
}

void TString::SetText(const char* text) {
    if (text) SetBytes(text, TextLength(text));
}

// The first byte is the length, so at most 255 bytes follow and no NUL is needed.
void TString::SetPascal(const uint8_t* pascal) {
    if (pascal) SetBytes(pascal + 1, pascal[0]);
}

void TString::Assign(const TString& other) {
    SetBytes(other.GetText(), other.fLength);
}

void TString::Append(const TString& other) {
    // Text that does not fit is cut off without a failure. With capacity 15 and 12 bytes in use, a
    // 5-byte text adds its first 3 bytes.
    int32_t count = std::min(other.fLength, fCapacity - fLength);
    if (count <= 0) return;
    const char* source = other.GetText();
    if (count < other.fLength && IsDBCSEnabled()) { // never keep half of a double-byte character
        // Whole characters are added up while they still fit into `count`. With 3 bytes free and
        // two double-byte characters to add, the boundary stops at 2 and one byte stays unused.
        int32_t boundary = 0;
        while (boundary + StringCharSize(source, other.fLength, boundary) <= count)
            boundary += StringCharSize(source, other.fLength, boundary);
        count = boundary;
    }
    char* buffer = GetBuffer();
    // `memmove` and the count taken beforehand also allow a string to be appended to itself.
    std::memmove(buffer + fLength, source, static_cast<size_t>(count));
    SetLengthAndRecount(buffer, fLength + count);
}

void TString::AppendChar(int code) {
    char bytes[2];
    const int32_t size = EncodeCharCode(NormalizeCharCode(code), bytes);
    // A character that does not fit is dropped whole and the string stays as it was. `THeapString`
    // makes room before it comes here.
    if (fLength + size > fCapacity) return;
    char* buffer = GetBuffer();
    std::memcpy(buffer + fLength, bytes, static_cast<size_t>(size));
    SetLengthAndRecount(buffer, fLength + size);
}

// `position` counts characters from 1. A position outside the text or a count below 1 changes
// nothing.
void TString::Delete(int32_t position, int32_t count) {
    if (position < 1 || count < 1 || position > fCount) return;
    char* buffer = GetBuffer();
    const int32_t from = ByteOffsetOfChar(buffer, fLength, position - 1);
    // The count is compared with the characters left instead of being added to the position, so a
    // huge count cannot overflow. For "ABCDE", position 4 and count 10: 10 > 2, so everything from
    // offset 3 goes and "ABC" remains.
    const int32_t to = count > fCount - (position - 1)
                           ? fLength
                           : from + ByteOffsetOfChar(buffer + from, fLength - from, count);
    std::memmove(buffer + from, buffer + to, static_cast<size_t>(fLength - to));
    SetLengthAndRecount(buffer, fLength - (to - from));
}

// `position` counts characters from 1, and `fCount` + 1 appends. Inserting "XY" at 2 into "ABC"
// moves "BC" from offset 1 to 3 and copies "XY" to 1, giving "AXYBC".
void TString::Insert(const TString& text, int32_t position) {
    if (position < 1 || position > fCount + 1 || text.fLength == 0) return;
    if (&text == this) { // the source moves while the bytes are shifted
        const THeapString copy(text);
        Insert(copy, position);
        return;
    }
    // The sum is formed in 64 bits, because two long strings together can pass the 32-bit range.
    const int64_t newLength = int64_t{fLength} + text.fLength;
    if (newLength > std::numeric_limits<int32_t>::max()) {
        Failure(-7, 0);
        return;
    }
    if (newLength > fCapacity) {
        Reserve(static_cast<int32_t>(newLength));
        if (newLength > fCapacity) return; // no failure frame took the raise
    }
    // Offsets and pointers are taken only now, since `Reserve` may have moved the bytes. The tail
    // has to be shifted before the new text is copied over its old place.
    char* buffer = GetBuffer();
    const int32_t at = ByteOffsetOfChar(buffer, fLength, position - 1);
    std::memmove(buffer + at + text.fLength, buffer + at, static_cast<size_t>(fLength - at));
    std::memcpy(buffer + at, text.GetText(), static_cast<size_t>(text.fLength));
    SetLengthAndRecount(buffer, static_cast<int32_t>(newLength));
}

// Positions count characters from 1, and 0 means not found. An empty text is found at `start`
// itself, provided `start` lies inside this string.
int32_t TString::Find(const TString& text, int32_t start) const {
    if (start < 1 || start > fCount) return 0;
    const char* bytes = GetText();
    const char* wanted = text.GetText();
    int32_t offset = ByteOffsetOfChar(bytes, fLength, start - 1);
    for (int32_t position = start; offset < fLength; ++position) {
        if (text.fLength <= fLength - offset &&
            std::memcmp(bytes + offset, wanted, static_cast<size_t>(text.fLength)) == 0)
            return position;
        // Stepping by characters keeps a match from starting on the trail byte of a double-byte
        // character.
        offset += StringCharSize(bytes, fLength, offset);
    }
    return 0;
}

// The code is compared with whole characters, so in DBCS mode a single-byte code never matches
// half of a double-byte character.
int32_t TString::FindChar(int code, int32_t start) const {
    if (start < 1 || start > fCount) return 0;
    const uint16_t wanted = NormalizeCharCode(code);
    const char* bytes = GetText();
    int32_t offset = ByteOffsetOfChar(bytes, fLength, start - 1);
    for (int32_t position = start; offset < fLength; ++position) {
        if (CharCodeAt(bytes, fLength, offset) == wanted) return position;
        offset += StringCharSize(bytes, fLength, offset);
    }
    return 0;
}

int32_t TString::FindCharBackward(int code, int32_t start) const {
    // A start one past the last character is accepted and means the last one. For an empty string
    // `last` is then 0, no loop runs, and the answer is 0.
    if (start < 1 || start > fCount + 1) return 0;
    const uint16_t wanted = NormalizeCharCode(code);
    const char* bytes = GetText();
    const int32_t last = std::min(start, fCount);
    if (!IsDBCSEnabled()) {
        for (int32_t position = last; position >= 1; --position)
            if (static_cast<uint8_t>(bytes[position - 1]) == wanted) return position;
        return 0;
    }
    // Double-byte boundaries are only known from the front: remember the last match.
    int32_t found = 0;
    int32_t offset = 0;
    for (int32_t position = 1; position <= last; ++position) {
        if (CharCodeAt(bytes, fLength, offset) == wanted) found = position;
        offset += StringCharSize(bytes, fLength, offset);
    }
    return found;
}

// `index` counts from 0, unlike the positions of `Find`, `Insert` and `Delete`. The answer 0
// stands for an index outside the text as well as for a NUL byte in it.
uint16_t TString::CharAt(int32_t index) const {
    if (index < 0 || index >= fCount) return 0;
    const char* bytes = GetText();
    return CharCodeAt(bytes, fLength, ByteOffsetOfChar(bytes, fLength, index));
}

void TString::SetCharAt(int code, int32_t index) {
    if (index < 0 || index >= fCount) return;
    char bytes[2];
    const int32_t newSize = EncodeCharCode(NormalizeCharCode(code), bytes);
    char* buffer = GetBuffer();
    const int32_t offset = ByteOffsetOfChar(buffer, fLength, index);
    const int32_t oldSize = StringCharSize(buffer, fLength, offset);
    // In DBCS mode the new character can be longer or shorter than the old one, so the tail is
    // moved by the difference. If the longer text does not fit, nothing is changed.
    const int32_t newLength = fLength + newSize - oldSize;
    if (newLength > fCapacity) return;
    std::memmove(buffer + offset + newSize, buffer + offset + oldSize,
                 static_cast<size_t>(fLength - offset - oldSize));
    std::memcpy(buffer + offset, bytes, static_cast<size_t>(newSize));
    SetLengthAndRecount(buffer, newLength);
}

// `buffer` must hold the byte length + 1, as the NUL is copied too.
void TString::CopyToText(char* buffer) const {
    std::memcpy(buffer, GetText(), static_cast<size_t>(fLength) + 1);
}

void TString::CopyToPascal(uint8_t* buffer) const {
    // The length byte cannot express more than 255, so longer text is cut. `buffer` needs up to
    // 256 bytes, and no NUL is written.
    const int32_t length = std::min(fLength, 255);
    buffer[0] = static_cast<uint8_t>(length);
    std::memcpy(buffer + 1, GetText(), static_cast<size_t>(length));
}

bool TString::Equals(const TString& other) const {
    return fLength == other.fLength &&
           std::memcmp(GetText(), other.GetText(), static_cast<size_t>(fLength)) == 0;
}

// `memcmp` compares unsigned bytes, so 0xE9 sorts after "z". Its result is reduced to -1, 0 or 1.
int TString::Compare(const TString& other) const {
    const int result =
        std::memcmp(GetText(), other.GetText(), static_cast<size_t>(std::min(fLength, other.fLength)));
    if (result != 0) return result < 0 ? -1 : 1;
    if (fLength == other.fLength) return 0;
    return fLength < other.fLength ? -1 : 1;
}

// Folding to lower case affects the order of the bytes between "Z" and "a": "_" (0x5F) sorts
// before "A", which is compared as 0x61.
int TString::CompareIgnoreCase(const TString& other) const {
    return CompareFolded(GetText(), fLength, other.GetText(), other.fLength, LowerCaseByte);
}

bool TString::EqualsIgnoreCase(const TString& other) const {
    // Folding never changes a length, so texts of different length are unequal without a look at
    // their bytes.
    return fLength == other.fLength &&
           CompareFolded(GetText(), fLength, other.GetText(), other.fLength, UpperCaseByte) == 0;
}

void TString::ToUpper() {
    MapCase(GetBuffer(), fLength, UpperCaseByte);
}

void TString::ToLower() {
    MapCase(GetBuffer(), fLength, LowerCaseByte);
}

void TString::Capitalize() {
    // Everything is lowered first, so "hELLO" becomes "hello" and then "Hello". Only a first
    // letter from a to z is raised; any other first character stays as `ToLower` left it.
    ToLower();
    char* buffer = GetBuffer();
    if (fLength > 0 && StringCharSize(buffer, fLength, 0) == 1 && buffer[0] >= 'a' && buffer[0] <= 'z')
        buffer[0] = static_cast<char>(buffer[0] - 0x20);
}

void TString::SetInteger(int32_t value) {
    char text[24];
    SetBytes(text, FormatInteger(value, text));
}

// Leading white space and one sign are accepted, and reading stops at the first other byte, so "
// -42x" gives -42. Text without digits gives 0, and values outside the 32-bit range answer the
// nearest limit.
int32_t TString::ToInteger() const {
    const char* p = GetText();
    const char* end = p + fLength;
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t value = 0;
    for (; p < end && IsDigitByte(*p); ++p) {
        value = value * 10 + (*p - '0');
        // The cap keeps the next multiplication far inside 64 bits however many digits follow, and
        // it still lies beyond both limits of the final clamp.
        if (value > int64_t{1} << 32) value = int64_t{1} << 32; // far enough past either limit
    }
    if (negative) value = -value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Only the characters are checked, not their order: an empty string and "+-" also answer true.
bool TString::IsNumeric() const {
    const char separator = GetDecimalSeparator();
    const char* bytes = GetText();
    for (int32_t i = 0; i < fLength; ++i) {
        const char c = bytes[i];
        if (!IsDigitByte(c) && c != '+' && c != '-' && c != separator) return false;
    }
    return true;
}

// The value has 16 integer and 16 fraction bits, so 98304 is 1.5. The digits are built from the
// magnitude, and the sign is added last.
void TString::SetFixed(int32_t value, int decimals, DecimalSeparator separator) {
    // Separator and the number of decimals.
    const char point = separator == DecimalSeparator::System ? GetDecimalSeparator() : '.';
    // At most 5 decimals, because the digit after the last kept one decides the rounding and only
    // six are computed.
    decimals = std::clamp(decimals, 0, 5);

    // Integer text and six fraction digits of the magnitude.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    TString31 text;
    text.SetInteger(static_cast<int32_t>(magnitude >> 16));
    char fraction[8] = {};
    // The factor is 1000000 / 65536 and turns the fraction bits into millionths: 0x8000 gives
    // 500000. The largest fraction, 0xFFFF, gives 999984, so there are never more than six digits.
    const auto micro = static_cast<int64_t>((magnitude & 0xFFFF) * 15.2587890625);
    char digits[24];
    const int32_t digitCount = FormatInteger(micro, digits);
    // The digits are set right-aligned over zeros. A fraction of 1/65536 gives 15 millionths and
    // must read "000015", not "15".
    std::memset(fraction, '0', 6);
    std::memcpy(fraction + 6 - digitCount, digits, static_cast<size_t>(digitCount));

    // Keep `decimals` digits; the next one decides the rounding.
    const char roundingDigit = fraction[decimals];
    if (decimals > 0) {
        text.AppendChar(point);
        text.Append(TString15(fraction, decimals));
    }
    // The text is rounded before the zeros are trimmed, because the carry can create new ones:
    // 65470 with two decimals is "0.99" with rounding digit 8, becomes "1.00" and is then trimmed
    // to "1" for `Point`.
    if (roundingDigit >= '5') text.IncrementDigits();
    if (separator == DecimalSeparator::Point) text.TrimFractionZeros();
    // The sign has to wait until the rounding is done, since `IncrementDigits` fails on a "-" that
    // the carry reaches.
    if (value < 0) text.Insert(TString15("-"), 1);
    Assign(text);
}

// Reads the text in one pass into an integer part and up to 16 fraction digits. Both "," and "."
// start the fraction, whatever separator the system uses.
int32_t TString::ToFixed() const {
    // Up to 16 fraction digits decide the result exactly: 10^16 / 65536 is the integer 5^16, so
    // later digits can never carry into the 16 fraction bits.
    constexpr int kFractionDigits = 16;
    constexpr uint64_t kFivePower16 = 152587890625ull;
    const char* bytes = GetText();
    bool negative = false;
    bool seenDigit = false;
    bool inFraction = false;
    int64_t whole = 0;
    uint64_t fraction = 0;
    int fractionDigits = 0;
    for (int32_t offset = 0; offset < fLength;) {
        const int32_t size = StringCharSize(bytes, fLength, offset);
        // A double-byte character is represented by 0, so it matches neither a separator nor the
        // minus sign.
        const char c = size == 1 ? bytes[offset] : 0;
        offset += size;
        if (size == 1 && IsDigitByte(c)) {
            seenDigit = true;
            if (inFraction) {
                if (fractionDigits < kFractionDigits) {
                    fraction = fraction * 10 + static_cast<uint64_t>(c - '0');
                    ++fractionDigits;
                }
            } else {
                // Limiting the integer part at each digit keeps the product with 65536 in range
                // and makes longer numbers stay at the top instead of wrapping.
                whole = std::min<int64_t>(whole * 10 + (c - '0'), 32767);
            }
        } else if (c == ',' || c == '.') {
            // Characters before the first digit are skipped, with "-" noted as the sign. After a
            // digit, anything but digits and separators raises a failure.
            inFraction = true;
        } else if (seenDigit) {
            Failure(-7, 0);
            return 0;
        } else if (c == '-') {
            negative = true;
        }
    }
    // Padding brings the fraction to units of 10^-16. For ".5" it becomes 5 * 10^15, and divided
    // by 5^16 that is 32768, half of 65536. A fraction close to 1 can round up into the integer
    // part, hence the limit on the result.
    for (; fractionDigits < kFractionDigits; ++fractionDigits) fraction *= 10;
    // The fraction rounds to the nearest 1/65536: the number writers round to five decimals,
    // which truncating would read back one step low (a value drifting with every save).
    const int64_t result = std::min<int64_t>(
        whole * 65536 + static_cast<int64_t>((fraction + kFivePower16 / 2) / kFivePower16), INT32_MAX);
    return static_cast<int32_t>(negative ? -result : result);
}

// Adds one to the last digit and carries to the left across separators: "1.99" becomes "2.00" and
// "99" becomes "100".
void TString::IncrementDigits() {
    // Find where the carry stops, checking every character it passes, before changing anything.
    char* buffer = GetBuffer();
    // `stop` ends on the digit that takes the carry, or at -1 when there are only nines and
    // separators. Because the failure is raised in this pass, the text is then still unchanged.
    int32_t stop = fLength - 1;
    for (; stop >= 0; --stop) {
        const char c = buffer[stop];
        if (c == ',' || c == '.' || c == '9') continue;
        if (c >= '0' && c <= '8') break;
        Failure(-7, 0);
        return;
    }
    // Room is made before the nines are turned to zeros, so a string that cannot grow keeps its
    // old digits.
    if (stop < 0 && fLength + 1 > fCapacity) { // the carry runs off the front: one byte more
        Reserve(fLength + 1);
        if (fLength + 1 > fCapacity) return; // no failure frame took the raise
        buffer = GetBuffer();
    }
    for (int32_t i = fLength - 1; i > stop; --i)
        if (buffer[i] == '9') buffer[i] = '0';
    if (stop >= 0) {
        ++buffer[stop];
        return;
    }
    std::memmove(buffer + 1, buffer, static_cast<size_t>(fLength));
    buffer[0] = '1';
    SetLengthAndRecount(buffer, fLength + 1);
}

void TString::TrimFractionZeros() {
    const char* bytes = GetText();
    int32_t separator = fLength - 1;
    while (separator >= 0 && bytes[separator] != '.' && bytes[separator] != ',') --separator;
    // Without a separator the zeros belong to the integer part, so "100" stays as it is.
    if (separator < 0) return;
    int32_t end = fLength;
    while (end > separator + 1 && bytes[end - 1] == '0') --end;
    // When no fraction digit is left the separator goes too: "2.00" becomes "2", while "1.500"
    // becomes "1.5".
    if (end == separator + 1) end = separator;
    SetLengthAndRecount(GetBuffer(), end);
}

void TString::SetFloat(double value) {
    char text[400]; // "%.2f" of the largest double is 312 bytes
    // A value that shows as zero shows without a sign (never "-0.00").
    if (std::abs(value) < 0.005) value = 0;
    // `to_chars` ignores the locale and writes ".", which is why the separator is exchanged
    // afterwards. It writes no NUL, so the length comes from `result.ptr`.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    const char separator = GetDecimalSeparator();
    for (char* p = text; p < result.ptr; ++p)
        if (*p == '.') *p = separator;
    SetBytes(text, static_cast<int32_t>(result.ptr - text));
}

void TString::TranslateCharSet(TranslationDirection direction) {
    const TCharTranslation* table = GetCharTranslation();
    // Without a translation table the text stays unchanged.
    if (!table) return;
    char* buffer = GetBuffer();
    int32_t length = fLength;
    // The text is edited in place while `length` follows each change; `fLength`, the NUL and the
    // character count are brought up to date once at the end.
    for (int32_t i = 0; i < length;) {
        const auto byte = static_cast<uint8_t>(buffer[i]);
        const uint8_t mapped = table->Map(direction, byte);
        if (mapped != 0 && mapped != TCharTranslation::kReplace) {
            buffer[i++] = static_cast<char>(mapped);
            continue;
        }
        // A mapped value of 0 means that the byte is removed. `kReplace` asks for a replacement
        // text, and the byte is also removed if there is none or it does not fit.
        const char* replacement = mapped == 0 ? nullptr : table->FindReplacement(byte, direction);
        const int32_t size = replacement ? TextLength(replacement) : 0;
        if (replacement && length + size < fCapacity) {
            std::memmove(buffer + i + size, buffer + i + 1, static_cast<size_t>(length - i - 1));
            std::memcpy(buffer + i, replacement, static_cast<size_t>(size));
            // One byte is exchanged for `size` bytes: a 3-byte replacement in 10 bytes gives 12.
            // `i` skips the replacement so that it is not translated again.
            length += size - 1;
            i += size;
        } else { // removed
            std::memmove(buffer + i, buffer + i + 1, static_cast<size_t>(length - i - 1));
            // `i` stays where it is, because the next byte has just moved into this place.
            --length;
        }
    }
    SetLengthAndRecount(buffer, length);
}

// Fixed strings and THeapString -----------------------------------------------------------------

template <int32_t Capacity>
TFixedString<Capacity>::TFixedString(const char* text) : TString(Capacity) {
    InitBuffer(fBuffer, Capacity, text, text ? TextLength(text) : 0);
}

// A fixed buffer cannot grow, so the request is a failure. `Failure` can return, which is why
// callers check the capacity again afterwards.
template <int32_t Capacity>
void TFixedString<Capacity>::Reserve(int32_t) {
    Failure(-7, 0);
}

// The member definitions are in this source file and not in the header, so another capacity needs
// its own instantiation here to link.
template class TFixedString<15>;
template class TFixedString<31>;
template class TFixedString<63>;
template class TFixedString<255>;
template class TFixedString<1023>;

// `constinit` guarantees initialization at compile time, so static objects elsewhere may use the
// string in their constructors.
constinit const TString31 EmptyString{};

// Even an empty string owns a block of one byte for its NUL, so there is always text to point to.
THeapString::THeapString() : TString(0), fBlock(static_cast<char*>(AllocBlock(1))) {
    InitBuffer(fBlock, 0, nullptr, 0);
}

THeapString::THeapString(const char* text) : TString(0) {
    const int32_t length = text ? TextLength(text) : 0;
    fBlock = static_cast<char*>(AllocBlock(static_cast<size_t>(length) + 1));
    InitBuffer(fBlock, length, text, length);
}

THeapString::THeapString(const TString& other) : TString(0) {
    fBlock = static_cast<char*>(AllocBlock(static_cast<size_t>(other.GetByteLength()) + 1));
    InitBuffer(fBlock, other.GetByteLength(), other.GetText(), other.GetByteLength());
}

// The cast selects the `TString` constructor, which allocates a block of its own. An implicit copy
// would share `fBlock`, and both destructors would free it.
THeapString::THeapString(const THeapString& other) : THeapString(static_cast<const TString&>(other)) {}

THeapString::~THeapString() {
    FreeBlock(fBlock);
}

// Grows only; a smaller request keeps the block. The block may move, so pointers obtained before
// this call must be fetched again.
void THeapString::Reserve(int32_t length) {
    if (length <= fCapacity) return;
    fBlock = static_cast<char*>(ResizeBlock(fBlock, static_cast<size_t>(length) + 1));
    fCapacity = length;
}

void THeapString::AppendChar(int code) {
    // The size must agree with what `EncodeCharCode` will store, or the base routine could find
    // too little room and drop the character.
    const int32_t size = IsDBCSEnabled() && NormalizeCharCode(code) > 0xFF ? 2 : 1;
    if (fLength + size > fCapacity) Reserve(fLength + size);
    TString::AppendChar(code);
}

// Free functions --------------------------------------------------------------------------------

TString1023 ConcatStrings(const TString& a, const TString& b) {
    // The result holds at most 1023 bytes, and `Append` drops whatever goes beyond that.
    TString1023 result;
    result.Append(a);
    result.Append(b);
    return result;
}

void StringToUpper(char* text) {
    MapCase(text, TextLength(text), UpperCaseByte);
}

void StringToLower(char* text) {
    MapCase(text, TextLength(text), LowerCaseByte);
}

char ReadDecimalSeparator() {
    return '.';
}

char GetDecimalSeparator() {
    // The separator is read once, on the first call, and kept from then on.
    static const char separator = ReadDecimalSeparator();
    return separator;
}

bool IsDBCSEnabled() {
    return CurrentDBCSMode().enabled;
}

int32_t CountChars(const char* text) {
    return CountCharsIn(text, TextLength(text));
}

// Judges by the first byte alone. A caller must check that a second byte exists before it steps
// over two.
int32_t CharByteSize(char firstByte) {
    return IsLeadByte(static_cast<uint8_t>(firstByte)) ? 2 : 1;
}

uint16_t GetCharCode(const char* text) {
    // For an empty text the length is 1, so the NUL itself is read and the answer is 0. Otherwise
    // the second byte exists, at least as the NUL.
    return CharCodeAt(text, text[0] ? 2 : 1, 0);
}

const char* SkipChars(const char* text, int32_t count) {
    // A lead byte directly before the NUL counts as one byte, so the walk cannot step over the end
    // of the text.
    for (; count > 0 && *text; --count) text += CharByteSize(*text) == 2 && text[1] ? 2 : 1;
    return text;
}

const char* BackChars(const char* text, const char* position, int32_t count) {
    if (count <= 0) return position;
    // The step is limited to the distance from `text`, so the result never lies before the start.
    if (!IsDBCSEnabled()) return position - std::min<ptrdiff_t>(count, position - text);
    // Characters that start before the position, then the start of the one `count` back.
    int32_t before = 0;
    // Character boundaries are found only by walking from the front. With 3 characters before the
    // position and a count of 2, the answer is the start of the second character.
    for (const char* p = text; p < position && *p; p = SkipChars(p, 1)) ++before;
    return SkipChars(text, std::max(before - count, 0));
}

int32_t TextLength(const char* text) {
    return static_cast<int32_t>(std::strlen(text));
}

// Answers the address after the copied NUL, so that texts can be stored one behind the other. The
// two areas must not overlap.
char* CopyText(char* destination, const char* source) {
    const size_t size = std::strlen(source) + 1;
    std::memcpy(destination, source, size);
    return destination + size;
}

// Comparison ends with the shorter text, so "ab" and "abc" are equal and an empty text equals any
// other. Bytes count as signed here: 0xE9 sorts before "a", the reverse of `TString::Compare`.
int ComparePrefix(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (*a != *b) return static_cast<signed char>(*a) - static_cast<signed char>(*b);
    return 0;
}

// Replaces the mode for the whole program; an empty list switches DBCS off. Existing strings keep
// their old character count until their next recount, so the mode should be set before strings are
// made.
void SetDBCSModeForTesting(std::span<const LeadByteRange> ranges) {
    DBCSMode& mode = CurrentDBCSMode();
    mode = DBCSMode{};
    mode.enabled = !ranges.empty();
    // At most five ranges are used, and both ends of a range belong to it. The counter is an int
    // so that a range ending at 0xFF terminates.
    for (size_t i = 0; i < ranges.size() && i < 5; ++i)
        for (int byte = ranges[i].first; byte <= ranges[i].last; ++byte) mode.leadByte[byte] = true;
}

// Text on streams -------------------------------------------------------------------------------

void TString::WriteTo(TStream& stream) const {
    // The stream routine takes NUL-terminated text, so a NUL inside the string ends what is
    // written.
    stream.WriteQuotedString(GetText());
}

void TString::ReadFrom(TStream& stream) {
    // The read delivers at most 255 bytes, so longer text comes back shortened. `SetText` raises a
    // failure if even that exceeds a fixed string's capacity.
    char text[TStream::kPathBufferSize];
    stream.ReadQuotedString(text);
    SetText(text);
}

// Unlike the stream's member of this name, no backslashes are added. `ReadTextWord` takes every
// byte up to the next double quote as it is, so the text must not contain one. Null is written as
// an empty pair of quotes.
void WriteQuotedString(TStream& stream, const char* text) {
    stream.Write("\"", 1);
    if (text && *text) stream.WriteCString(text);
    stream.Write("\"", 1);
}

// `buffer` must hold 256 bytes. The answer 0 can mean the end of the stream or an empty quoted
// text.
int32_t ReadTextWord(TStream& stream, char* buffer) {
    constexpr int32_t kMostBytes = 255;
    int32_t length = 0;
    char c = stream.SkipBlanks();
    if (!stream.IsAtEnd()) {
        if (c == '"') {
            // The closing quote is tested before the length, so a quoted text of exactly 255 bytes
            // still ends normally. Backslashes have no special meaning here.
            while (stream.Read(&c, 1) == 1 && c != '"') {
                // The rest of an overlong text stays on the stream, and the next read continues
                // there.
                if (length == kMostBytes) break; // this byte is dropped and the word ends
                buffer[length++] = c;
            }
        } else {
            // `c` already holds the first byte from `SkipBlanks`, so each round tests and stores
            // before it reads the next one.
            for (;;) {
                // The byte that ends the word is not pushed back, which differs from
                // `TStream::ReadWord`.
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0) break; // consumed
                if (length == kMostBytes) break; // this byte is dropped and the word ends
                buffer[length++] = c;
                if (stream.Read(&c, 1) != 1) break;
            }
        }
    }
    buffer[length] = 0;
    return length;
}

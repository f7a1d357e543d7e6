// foundation/TStream.cpp - the stream base: COM face, state, user data and the text routines.
#include "foundation/TStream.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TFileStream.h" // TStreamLocator
#include "foundation/Threads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Implements the COM face of a stream and its text routines, which rest on the `Read`, `Write`,
// `Seek` and `Unread` of the derived stream. The text readers fetch one byte at a time through
// `ReadByte`, mostly after `SkipBlanks`, and `ReadLong`, `ReadDouble` and `ReadWord` hand back a
// byte that belongs to the next reader. They rely on the end flag to tell a byte in hand from the
// 0 that stands for none. The writers produce text that these readers take back, such as escaped
// quotes and numbers without exponents.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// COM face ---------------------------------------------------------------------------------------

HRESULT TStream::QueryInterface(const IID& iid, void** object) {
    // With an outer object all three COM methods forward to it, so the pair shows one identity and
    // one reference count.
    if (fOuter) return fOuter->QueryInterface(iid, object);
    if (!object) return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_TStream)) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TStream::AddRef() {
    if (fOuter) return fOuter->AddRef();
    return static_cast<ULONG>(AtomicIncrement(&fRefCount));
}

ULONG TStream::Release() {
    if (fOuter) return fOuter->Release();
    // The count the decrement produced decides: another thread may change the field meanwhile.
    const int32_t count = AtomicDecrement(&fRefCount);
    if (count == 0) delete this;
    // Answers the local copy, since the object and its field may be gone by now.
    return static_cast<ULONG>(count);
}

TStream::~TStream() {
    FreeBlock(fUserData);
}

std::unique_ptr<TStreamLocator> TStream::NewLocator() {
    return nullptr;
}

// The buffer must hold `kPathBufferSize` bytes, the bound `ReadQuotedString` keeps to.
void TStream::ReadPathName(char* path) {
    ReadQuotedString(path);
}

void TStream::WritePathName(const char* path) {
    WriteQuotedString(path);
}

// State ------------------------------------------------------------------------------------------

void TStream::Fail(int16_t number) {
    // The flag is set first, because control may not come back here when a failure frame takes the
    // failure.
    fState |= kStreamError;
    Failure(number, 0);
}

// Measures by seeking to the end and back, so the stream must be able to seek. The position is
// restored, but other state the seeks change is not.
int32_t TStream::GetLength() {
    const int32_t position = GetPosition();
    Seek(0, SeekMode::FromEnd);
    const int32_t length = GetPosition();
    Seek(position, SeekMode::FromStart);
    return length;
}

void TStream::SetUserData(const void* bytes, int32_t length) {
    void* copy = nullptr;
    if (bytes && length > 0) {
        copy = AllocBlock(static_cast<size_t>(length));
        if (!copy) return; // no failure frame took the -108
        std::memcpy(copy, bytes, static_cast<size_t>(length));
    }
    // The old block goes only once the copy exists: a failed allocation keeps the old data, and
    // `bytes` may point into it. Null bytes or a length of 0 or less just clear the data.
    FreeBlock(fUserData);
    fUserData = copy;
}

// Text input -------------------------------------------------------------------------------------

bool TStream::ReadByte(char& c) {
    // Without a byte `c` is 0, so callers can test it as neither digit nor blank. A zero byte in
    // the data also gives 0, but with the answer true.
    c = 0;
    if (Read(&c, 1) == 1) return true;
    c = 0;
    return false;
}

char TStream::SkipBlanks() {
    char c;
    while (ReadByte(c))
        if (!IsBlank(c)) return c;
    return 0;
}

// Expects the first byte in `c` and leaves the first non-digit there, or 0 at the end. The value
// is capped after each digit so that a long run does not wrap; `ReadLong` can reject large numbers
// only while the cap lies above 2147483648.
uint64_t TStream::ReadDigits(char& c) {
    uint64_t value = 0;
    while (IsDigit(c)) {
        value = std::min(value * 10 + static_cast<uint64_t>(c - '0'), kDigitsLimit);
        if (!ReadByte(c)) break;
    }
    return value;
}

void TStream::ReadLong(int32_t& value) {
    char c = SkipBlanks();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        ReadByte(c);
    }
    if (!IsDigit(c)) {
        // `value` keeps its old content, and the offending byte stays consumed.
        Fail(kStreamBadNumber);
        return;
    }
    const uint64_t magnitude = ReadDigits(c);
    // A blank after the number is consumed, anything else goes back: "12,5" gives 12 and leaves
    // the comma.
    if (!IsAtEnd() && !IsBlank(c)) Unread(c);
    // A number the reader's 32 bits cannot hold is a bad number, not another number.
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) {
        Fail(kStreamBadNumber);
        return;
    }
    // Negating in 64 bits lets -2147483648 through, whose magnitude does not fit in 32.
    value = static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
}

void TStream::ReadDouble(double& value) {
    char c = SkipBlanks();
    double sign = 1;
    if (c == '+' || c == '-') {
        if (c == '-') sign = -1;
        ReadByte(c);
    }
    // A leading point is accepted, so ".5" reads as 0.5.
    if (c != '.' && !IsDigit(c)) {
        Fail(kStreamBadNumber);
        return;
    }

    // Integer part and fraction.
    double integer = 0;
    double fraction = 0;
    bool ended = false;
    while (IsDigit(c)) { // in double precision: no count of digits wraps
        integer = integer * 10 + (c - '0');
        if (!ReadByte(c)) break;
    }
    // Once the input has ended, `c` holds no byte that could be examined or put back.
    ended = IsAtEnd();
    if (!ended && c == '.') {
        double weight = 0.1;
        while (ReadByte(c) && IsDigit(c)) {
            // The digits "25" add 2 * 0.1 and 5 * 0.01, giving 0.25.
            fraction += (c - '0') * weight;
            weight *= 0.1;
        }
        ended = IsAtEnd();
    }

    // Exponent.
    int32_t exponent = 0;
    if (!ended && (c == 'e' || c == 'E')) {
        bool negativeExponent = false;
        ReadByte(c);
        if (c == '+' || c == '-') {
            negativeExponent = c == '-';
            ReadByte(c);
        }
        if (!IsDigit(c)) {
            Fail(kStreamBadNumber);
            return;
        }
        // Any exponent past the table's range reads as such (the value is then 0).
        exponent = static_cast<int32_t>(std::min<uint64_t>(ReadDigits(c), 1000));
        if (negativeExponent) exponent = -exponent;
        ended = IsAtEnd();
    }

    // Separators of ratio and time texts are dropped; anything else that is not a blank is left.
    while (!ended && (c == ':' || c == '/'))
        if (!ReadByte(c)) ended = true;
    // Two calls on "3/4" give 3 and then 4: the first drops the slash and puts the 4 back.
    if (!ended && !IsBlank(c)) Unread(c);

    static constexpr double kPowers[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1, 1e1, 1e2, 1e3, 1e4};
    // For "-1.5e2" this is -1.5, and exponent 2 picks entry 7 of the table, 1e2, for a result of
    // -150.
    double result = sign * (integer + fraction);
    if (exponent >= -5 && exponent <= 4)
        result *= kPowers[exponent + 5];
    else
        result = 0;
    value = result;
}

void TStream::ReadWord(char* buffer, int32_t size) {
    if (!buffer || size <= 0) return;
    int32_t length = 0;
    char c = SkipBlanks();
    if (!IsAtEnd()) {
        for (;;) {
            // Bytes beyond the buffer are read but dropped, so the stream still ends up behind the
            // whole word. With size 4, "shader" gives "sha".
            if (length < size - 1) buffer[length++] = c;
            if (!ReadByte(c) || c == 0) break;
            if (IsBlank(c)) {
                // The blank stays in the stream, whereas `ReadQuotedString` consumes the one that
                // ends an unquoted text.
                Unread(c);
                break;
            }
        }
    }
    buffer[length] = 0;
}

int32_t TStream::ReadQuotedString(char* buffer) {
    int32_t length = 0;
    auto store = [&](char b) {
        // One place is kept for the closing zero; the rest of a longer text is consumed without
        // being stored.
        if (length < kPathBufferSize - 1) buffer[length++] = b;
    };
    char c = SkipBlanks();
    if (!IsAtEnd()) {
        if (c == '"') {
            while (ReadByte(c) && c != '"') {
                // The byte after a backslash is taken as it is, so an escaped quote does not end
                // the text.
                if (c == '\\' && !ReadByte(c)) break;
                store(c);
            }
        } else {
            for (;;) {
                if (c == '\\' && !ReadByte(c)) break;
                store(c);
                if (!ReadByte(c) || IsBlank(c)) break; // the ending blank is consumed
            }
        }
    }
    buffer[length] = 0;
    return length;
}

TStream::DelimitedResult TStream::ReadDelimitedText(char* buffer, int32_t n, char delimiter) {
    // Answers a byte that differs from the delimiter, so the caller cannot take it as met. The
    // buffer is not touched.
    if (n <= 0) return {static_cast<char>(delimiter + 1), false};
    // `consumed` includes the delimiter and is what n limits; `length` counts stored bytes only.
    // Up to n bytes can be stored, so the buffer needs n + 1.
    int32_t consumed = 0;
    int32_t length = 0;
    char c = 0;
    bool met = false;
    while (consumed < n) {
        if (!ReadByte(c)) break;
        ++consumed;
        if (delimiter == '\n' && (c == '\r' || c == '\n')) {
            // CR LF and LF CR are one line end; a second CR or LF is the next line's.
            const char other = c == '\r' ? '\n' : '\r';
            char next;
            // Looking ahead may take one byte more than n: for "a", CR, LF with n = 2, three bytes
            // are consumed.
            if (ReadByte(next)) {
                if (next == other)
                    ++consumed;
                else
                    Unread(next);
            }
            c = '\n';
            met = true;
            break;
        }
        if (c == delimiter) {
            met = true;
            break;
        }
        buffer[length++] = c;
    }
    buffer[length] = 0;
    // Set after the last read, so that the total replaces the count of a one-byte read.
    fLastCount = consumed;
    return {c, met};
}

char TStream::ReadDelimited(char* buffer, int32_t n, char delimiter) {
    return ReadDelimitedText(buffer, n, delimiter).last;
}

char TStream::ReadUpTo(char* buffer, int32_t n, char delimiter) {
    const DelimitedResult result = ReadDelimitedText(buffer, n, delimiter);
    if (result.delimiterMet) {
        // The delimiter goes back for the next reader and leaves the count: "x,y" up to the comma
        // stores "x" and counts 1.
        Unread(delimiter);
        --fLastCount;
    }
    return result.last;
}

char TStream::ReadLine(char* buffer, int32_t n, char delimiter) {
    return ReadDelimitedText(buffer, n, delimiter).last;
}

// Text output ------------------------------------------------------------------------------------

void TStream::WriteCString(const char* text) {
    if (!text) return;
    const size_t length = std::strlen(text);
    if (length > 0) Write(text, static_cast<int32_t>(length));
}

void TStream::WriteUnsigned(uint32_t value) {
    char digits[10];
    int32_t count = 0;
    do {
        // Fills the array from its end, as the lowest digit comes first; ten places suffice for
        // 4294967295. For 407 the digits land at 9, 8 and 7. Testing after the first round makes 0
        // come out as one digit.
        digits[sizeof digits - 1 - count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    Write(digits + sizeof digits - count, count);
}

void TStream::WriteLong(int32_t value) {
    if (value < 0) {
        Write("-", 1);
        // Unsigned subtraction yields the magnitude even for -2147483648, which has no positive
        // `int32_t`.
        WriteUnsigned(0u - static_cast<uint32_t>(value));
    } else {
        WriteUnsigned(static_cast<uint32_t>(value));
    }
}

void TStream::WriteDouble(double value) {
    if (std::isnan(value)) value = 0;
    if (value < 0) {
        Write("-", 1);
        value = -value;
    }
    // Larger values, infinity included, would not fit the cast below. The sign is already out, so
    // -1e12 is written as -2147483647.
    if (value >= 2147483647.0) {
        WriteCString("2147483647");
        return;
    }
    const auto integer = static_cast<int32_t>(value);
    WriteLong(integer);
    double fraction = value - integer;
    if (fraction == 0) return;
    char digits[1 + 16];
    int32_t count = 0;
    digits[count++] = '.';
    // Digits are cut off, not rounded: 2.75 with one fraction digit gives "2.7". The loop stops
    // when nothing remains, so 2.5 gets no trailing zeros, and the limit of 16 matches the array.
    for (int32_t i = 0; i < fFractionDigits && i < 16 && fraction != 0; ++i) {
        fraction *= 10;
        const auto digit = static_cast<int32_t>(fraction);
        digits[count++] = static_cast<char>('0' + digit);
        fraction -= digit;
    }
    Write(digits, count);
}

void TStream::WriteQuotedString(const char* text) {
    Write("\"", 1);
    if (text) {
        // Runs without a backslash or quote are written whole.
        const char* run = text;
        for (const char* p = text; *p; ++p) {
            if (*p != '\\' && *p != '"') continue;
            // For a"b this writes a, then the backslash, and the quote and b follow as the last
            // run.
            if (p > run) Write(run, static_cast<int32_t>(p - run));
            Write("\\", 1);
            run = p; // the escaped byte starts the next run
        }
        const char* end = text + std::strlen(text);
        if (end > run) Write(run, static_cast<int32_t>(end - run));
    }
    Write("\"", 1);
}

void WriteNewLine(TStream& stream) {
    // `ReadDelimitedText` with '\n' as delimiter takes this pair as one line end.
    stream.Write("\r\n", 2);
}

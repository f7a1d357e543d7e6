// Reals, vectors, matrices and times as token values and as plain text.
#include "foundation/NumberText.h"

#include "foundation/Matrix.h"
#include "foundation/Quaternion.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "foundation/detail/TokenScanner.h"

#include <cmath>
#include <cstdint>
#include <limits>

using namespace token_detail;

namespace {

// Every token line starts here: indentation, key, one blank. The caller adds the value and ends
// the line with PutNewLine.
void WriteKeyAndBlank(TStream& stream, OSType key) {
    WriteTokenIndent(stream);
    WriteTokenKey(stream, key);
    PutByte(stream, ' ');
}

// Reals separated by ",".
void WriteFloatList(TStream& stream, OSType key, const float* values, int32_t count) {
    WriteKeyAndBlank(stream, key);
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) PutByte(stream, ',');
        WriteFloatValue(stream, values[i]);
    }
    PutNewLine(stream);
}

// The "," between two reals of a list; false (after raising -36) for anything else.
bool ReadListSeparator(TStream& stream) {
    // The comma must be the very next byte. ReadFloatValue skips blanks before a number but puts
    // back the character that ended it, so "1, 2" is accepted while "1 ,2" fails on the blank.
    uint8_t c;
    if (GetByte(stream, c) && c == ',') return true;
    FailBadToken();
    return false;
}

// Stops at the first bad separator: entries already read are stored, the remaining ones keep what
// the caller had in them.
void ReadFloatList(TStream& stream, float* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0 && !ReadListSeparator(stream)) return;
        values[i] = ReadFloatValue(stream);
    }
}

// A list into separate variables; those read before a bad separator keep their new values.
template <size_t N>
void ReadFloatsInto(TStream& stream, float* const (&values)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (i > 0 && !ReadListSeparator(stream)) return;
        *values[i] = ReadFloatValue(stream);
    }
}

// One character of a plain form, not checked.
void PassOneChar(TStream& stream) {
    uint8_t c;
    GetByte(stream, c);
}

float ReadDoubleAsFloat(TStream& stream) {
    double value = 0;
    stream.ReadDouble(value);
    return static_cast<float>(value);
}

// Tests a character without regard to its position, so a run such as "1-2" is collected whole. A
// plus sign and the exponent letter end the run.
bool IsRealChar(char c) {
    return c == '-' || c == '.' || (c >= '0' && c <= '9');
}

} // namespace

// Token values ---------------------------------------------------------------------------------

void WriteFloatValue(TStream& stream, float value) {
    // 16.16 fixed point, truncated toward zero; what it cannot hold is written as its limits.
    const double scaled = static_cast<double>(value) * 65536.0;
    // NaN fails both limit comparisons and the last test, so it is written as this 0.
    int32_t fixed = 0;
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined. A value of 32768 scales to 2147483648 and is clamped here.
    if (scaled >= 2147483647.0) {
        fixed = std::numeric_limits<int32_t>::max();
    } else if (scaled <= -2147483648.0) {
        fixed = std::numeric_limits<int32_t>::min();
    } else if (!std::isnan(scaled)) {
        // For example, 1.5 becomes 98304, and -0.00001 scales to about -0.66 and becomes 0.
        fixed = static_cast<int32_t>(scaled);
    }
    TString31 text;
    text.SetFixed(fixed, 5, DecimalSeparator::Point);
    stream.WriteCString(text.GetText());
}

void WriteFloatToken(TStream& stream, OSType key, float value) {
    WriteFloatList(stream, key, &value, 1);
}

void WriteTwoFloatsToken(TStream& stream, OSType key, float a, float b) {
    const float values[] = {a, b};
    WriteFloatList(stream, key, values, 2);
}

void WriteVector2Token(TStream& stream, OSType key, const Vector2& v) {
    WriteTwoFloatsToken(stream, key, v.x, v.y);
}

void WriteThreeFloatsToken(TStream& stream, OSType key, float a, float b, float c) {
    const float values[] = {a, b, c};
    WriteFloatList(stream, key, values, 3);
}

void WriteVector3Token(TStream& stream, OSType key, const Vector3& v) {
    WriteThreeFloatsToken(stream, key, v.x, v.y, v.z);
}

void WriteFourFloatsToken(TStream& stream, OSType key, float a, float b, float c, float d) {
    const float values[] = {a, b, c, d};
    WriteFloatList(stream, key, values, 4);
}

// A count below 1 still writes a single 0, so the key is always followed by a value;
// ReadFloatArray consumes that placeholder for the same count.
void WriteFloatArrayToken(TStream& stream, OSType key, int32_t count, const float* values) {
    static constexpr float kZero = 0;
    if (count < 1) return WriteFloatList(stream, key, &kZero, 1);
    WriteFloatList(stream, key, values, count);
}

void WriteMatrix3Token(TStream& stream, OSType key, const Matrix3& matrix) {
    WriteFloatList(stream, key, matrix.m, 9);
}

// The tick rate is stored beside the ticks so that ReadTimeValue can rescale a time written at
// another rate.
void WriteTimeToken(TStream& stream, OSType key, int32_t ticks) {
    WriteKeyAndBlank(stream, key);
    stream.WriteLong(ticks);
    PutByte(stream, ',');
    stream.WriteLong(kTimeTicksPerSecond);
    PutNewLine(stream);
}

// Collects the digits, converts them through 16.16 fixed point and then applies an optional
// exponent. The character that ends the number is put back, which is what lets ReadListSeparator
// find the comma.
float ReadFloatValue(TStream& stream) {
    // The characters of the number (a longer run is read whole and cut).
    char text[256];
    int32_t length = 0;
    TStreamByteReader in(stream);
    uint8_t next = 0;
    bool atEnd = false;
    // Blanks first, passed over as `TStream::SkipBlanks` passes them.
    do {
        atEnd = !in.Get(next);
    } while (!atEnd && IsBlank(next));
    char c = static_cast<char>(next);
    // A zero byte with nothing behind it counts as the end of the stream, so it is not put back.
    atEnd = atEnd || (c == 0 && in.Stream().IsAtEnd());
    while (!atEnd && IsRealChar(c)) {
        // Characters past the 255th are dropped but still consumed, so the stream ends up behind
        // the whole number.
        if (length < 255) text[length++] = c;
        atEnd = !in.Get(next);
        c = static_cast<char>(next);
    }
    double value = TString255(text, length).ToFixed() / 65536.0;
    if (atEnd) return static_cast<float>(value);

    // An exponent, or the character that ended the number goes back.
    if (c != 'e' && c != 'E') {
        in.PushBack(static_cast<uint8_t>(c));
        return static_cast<float>(value);
    }
    // Powers of ten from -4 to 4 in 16.16 form, indexed by exponent + 4, with 65536 standing for
    // 1. The small ones are rounded: 7 / 65536 is about 0.000107.
    static constexpr int32_t kPowersOfTen[] = {7, 66, 655, 6554, 65536, 655360, 6553600, 65536000, 655360000};
    int32_t exponent = 0;
    in.Stream().ReadLong(exponent);
    // This test and the next keep exponent + 4 within 0 to 8, the bounds of the table.
    if (exponent < -4) return 0;
    if (exponent > 4) return value > 0 ? 32767.0f : -32767.0f;
    // For "1.5e2" the index is 6, and 1.5 * 6553600 / 65536 gives 150.
    value = value * kPowersOfTen[exponent + 4] / 65536.0;
    return static_cast<float>(value);
}

float ReadFloatToken(TStream& stream) {
    return ReadFloatValue(stream);
}

void ReadTwoFloats(TStream& stream, float& a, float& b) {
    float* values[] = {&a, &b};
    ReadFloatsInto(stream, values);
}

void ReadVector2Value(TStream& stream, Vector2& v) {
    ReadTwoFloats(stream, v.x, v.y);
}

void ReadThreeFloats(TStream& stream, float& a, float& b, float& c) {
    float* values[] = {&a, &b, &c};
    ReadFloatsInto(stream, values);
}

void ReadVector3Value(TStream& stream, Vector3& v) {
    ReadThreeFloats(stream, v.x, v.y, v.z);
}

void ReadFourFloats(TStream& stream, float& a, float& b, float& c, float& d) {
    float* values[] = {&a, &b, &c, &d};
    ReadFloatsInto(stream, values);
}

// With a count below 1 one value is read and discarded, matching the single 0 of
// WriteFloatArrayToken, and the values pointer is not touched.
void ReadFloatArray(TStream& stream, int32_t count, float* values) {
    if (count < 1) {
        ReadFloatValue(stream);
        return;
    }
    ReadFloatList(stream, values, count);
}

void ReadMatrix3Value(TStream& stream, Matrix3& matrix) {
    ReadFloatList(stream, matrix.m, 9);
}

int32_t ReadTimeValue(TStream& stream) {
    int32_t ticks = 0, rate = 0;
    stream.ReadLong(ticks);
    PassOneChar(stream);
    stream.ReadLong(rate);
    // At the program's own rate the ticks come back exactly, with no rounding.
    if (rate == kTimeTicksPerSecond) return ticks;
    // A zero rate must be caught before the division below.
    if (rate == 0) {
        FailBadToken();
        return ticks;
    }
    // Dividing as doubles keeps the product from overflowing an integer. The floor rounds toward
    // negative infinity, so a converted -0.5 becomes -1 rather than 0.
    const double converted = std::floor(static_cast<double>(ticks) / rate * kTimeTicksPerSecond);
    // Clamped before the cast, as in WriteFloatValue.
    if (converted >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (converted <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(converted);
}

// Plain text forms -----------------------------------------------------------------------------

void WriteVector2Text(TStream& stream, const Vector2& v) {
    // The plain forms write doubles directly, with no key, no line end and no 16.16 step, so the
    // token range limits do not apply.
    stream.WriteDouble(v.x);
    PutByte(stream, ',');
    stream.WriteDouble(v.y);
}

void ReadVector2Text(TStream& stream, Vector2& v) {
    v.x = ReadDoubleAsFloat(stream);
    PassOneChar(stream);
    v.y = ReadDoubleAsFloat(stream);
}

void WriteVector3Text(TStream& stream, const Vector3& v) {
    stream.WriteDouble(v.x);
    PutByte(stream, ',');
    stream.WriteDouble(v.y);
    PutByte(stream, ',');
    stream.WriteDouble(v.z);
}

void ReadVector3Text(TStream& stream, Vector3& v) {
    v.x = ReadDoubleAsFloat(stream);
    PassOneChar(stream);
    v.y = ReadDoubleAsFloat(stream);
    PassOneChar(stream);
    v.z = ReadDoubleAsFloat(stream);
}

// A blank follows every value, the last included.
void WriteFourFloatsText(TStream& stream, float a, float b, float c, float d) {
    for (const float value : {a, b, c, d}) {
        stream.WriteDouble(value);
        PutByte(stream, ' ');
    }
}

// No separator is consumed here, unlike in the vector readers; the blanks between the values are
// left to ReadDouble.
void ReadFourFloatsText(TStream& stream, float& a, float& b, float& c, float& d) {
    a = ReadDoubleAsFloat(stream);
    b = ReadDoubleAsFloat(stream);
    c = ReadDoubleAsFloat(stream);
    d = ReadDoubleAsFloat(stream);
}

// The order is w, x, y, z, and ReadQuaternionText relies on it.
void WriteQuaternionText(TStream& stream, const Quaternion& q) {
    stream.WriteDouble(q.w);
    for (const float value : {q.x, q.y, q.z}) {
        PutByte(stream, ',');
        stream.WriteDouble(value);
    }
}

void ReadQuaternionText(TStream& stream, Quaternion& q) {
    q.w = ReadDoubleAsFloat(stream);
    for (float* value : {&q.x, &q.y, &q.z}) {
        PassOneChar(stream);
        *value = ReadDoubleAsFloat(stream);
    }
}

void WriteOrientationText(TStream& stream, const Orientation& orientation) {
    WriteQuaternionText(stream, orientation.quaternion);
    // The length 2 covers the comma and the digit, leaving out the terminating zero.
    PutBytes(stream, orientation.mirrored ? ",1" : ",0", 2);
}

// The mirror flag is optional. When the text ends after the quaternion, or another character
// follows, the mirrored field keeps its earlier value.
void ReadOrientationText(TStream& stream, Orientation& orientation) {
    ReadQuaternionText(stream, orientation.quaternion);
    orientation.basisKept = false; // the kept basis no longer matches the quaternion
    uint8_t c;
    if (!GetByte(stream, c)) return;
    // The character belongs to whatever follows the orientation, so it goes back for the next
    // reader.
    if (c != ',') return PushBack(stream, c);
    uint8_t flag = 0;
    GetByte(stream, flag);
    // Only the digit 1 sets the flag; any other character clears it.
    orientation.mirrored = flag == '1';
}

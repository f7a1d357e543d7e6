// Reals, lists of reals, vectors, matrices and times as token values, and the plain text forms of
// vectors, quaternions and orientations.
//
// Token values are 16.16 fixed-point reals in decimal with at most five decimals, lists
// separated by "," without blanks, one entry per line (indent, key, blank, value, CR LF). They
// cover -32768 to just under 32768 in steps of 1/65536. Times are 32-bit tick counts at 1800 per
// second, written as "ticks,1800".
//
// The plain forms (no key, no line end) use the stream's own conversions (`TStream::WriteDouble`
// with 8 fraction digits and `TStream::ReadDouble`).
#pragma once

#include "foundation/TokenText.h"

#include <cstdint>

class TStream;
struct Vector2;
struct Vector3;
struct Matrix3;
struct Quaternion;
struct Orientation;

/// Ticks per second of a stored time.
constexpr int32_t kTimeTicksPerSecond = 1800;

// Token values -------------------------------------------------------------------------------

/// The real as 16.16 fixed point in decimal, at most 5 decimals, trailing zeros dropped (0.5,
/// 2, -1.25, 0.33333). Magnitudes the 16.16 form cannot hold are written as its limits
/// (32767.99998 and -32768); NaN as 0.
void WriteFloatValue(TStream& stream, float value);
void WriteFloatToken(TStream& stream, OSType key, float value);
void WriteTwoFloatsToken(TStream& stream, OSType key, float a, float b);
void WriteVector2Token(TStream& stream, OSType key, const Vector2& v);
void WriteThreeFloatsToken(TStream& stream, OSType key, float a, float b, float c);
void WriteVector3Token(TStream& stream, OSType key, const Vector3& v);
void WriteFourFloatsToken(TStream& stream, OSType key, float a, float b, float c, float d);
/// `count` reals separated by ","; a count below 1 writes a single 0 (the reader always reads
/// one real).
void WriteFloatArrayToken(TStream& stream, OSType key, int32_t count, const float* values);
/// The nine elements row by row.
void WriteMatrix3Token(TStream& stream, OSType key, const Matrix3& matrix);
/// "ticks,1800".
void WriteTimeToken(TStream& stream, OSType key, int32_t ticks);

/// One real: blanks, then the characters "-", "." and digits (a "," or anything else ends it and
/// is left in the stream), read as 16.16 fixed point (integer part clamped to 32767; -7 for a
/// "-" after digits). An "e" or "E" behind it is followed by a decimal exponent: below -4 gives
/// 0, above 4 gives +32767 or -32767, -4..4 scales by the fixed-point power of ten
/// (1e-3 is 66/65536).
float ReadFloatValue(TStream& stream);
float ReadFloatToken(TStream& stream);
/// Reals separated by ","; another separator raises -36.
void ReadTwoFloats(TStream& stream, float& a, float& b);
void ReadVector2Value(TStream& stream, Vector2& v);
void ReadThreeFloats(TStream& stream, float& a, float& b, float& c);
void ReadVector3Value(TStream& stream, Vector3& v);
void ReadFourFloats(TStream& stream, float& a, float& b, float& c, float& d);
/// `count` reals; one real when `count` <= 1 (not stored when `count` < 1).
void ReadFloatArray(TStream& stream, int32_t count, float* values);
/// Nine reals, row by row.
void ReadMatrix3Value(TStream& stream, Matrix3& matrix);
/// Ticks, any one character, rate; answers the ticks at 1800 per second (the floor of
/// ticks / rate * 1800, clamped to the 32-bit range). A rate of 0 raises -36.
int32_t ReadTimeValue(TStream& stream);

// Plain text forms ---------------------------------------------------------------------------

/// x "," y. The readers read one character between two reals and do not check it.
void WriteVector2Text(TStream& stream, const Vector2& v);
void ReadVector2Text(TStream& stream, Vector2& v);
/// x "," y "," z.
void WriteVector3Text(TStream& stream, const Vector3& v);
void ReadVector3Text(TStream& stream, Vector3& v);
/// Four reals, each followed by one blank; read one after another.
void WriteFourFloatsText(TStream& stream, float a, float b, float c, float d);
void ReadFourFloatsText(TStream& stream, float& a, float& b, float& c, float& d);
/// w "," x "," y "," z.
void WriteQuaternionText(TStream& stream, const Quaternion& q);
void ReadQuaternionText(TStream& stream, Quaternion& q);
/// The quaternion, ",", then "1" when mirrored or "0". Reading: when the character after the
/// quaternion is not ",", it is left in the stream and the mirrored flag keeps its value.
void WriteOrientationText(TStream& stream, const Orientation& orientation);
void ReadOrientationText(TStream& stream, Orientation& orientation);

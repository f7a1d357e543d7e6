// Exact powers of two from 2^-32 to 2^32 and scaling by them.
//
// Scaling goes through a table rather than ldexp so that hot loops (box centres, fixed-point
// conversions) pay one multiplication.
#pragma once

#include "foundation/Failure.h"

/// The 65 exact powers of two 2^-32 .. 2^32, indexed by exponent.
struct PowerOfTwoTableEntries {
    float entries[65];
    /// 2^exponent; `exponent` must lie in -32..32.
    constexpr float operator[](int exponent) const { return entries[exponent + 32]; }
};

namespace detail {
// Exponentiation by squaring; every step is exact in double.
constexpr double PowerOfTwoBySquaring(int exponent) {
    double result = 1.0;
    double base = 2.0;
    for (int e = exponent < 0 ? -exponent : exponent; e != 0; e >>= 1) {
        if (e & 1) result *= base;
        base *= base;
    }
    return exponent < 0 ? 1.0 / result : result;
}

// -n for scaling by 2^-n; an exponent out of range stays out of range (and -INT_MIN is avoided).
constexpr int NegatedExponent(int n) {
    return n < -32 || n > 32 ? 33 : -n;
}

constexpr PowerOfTwoTableEntries MakePowerOfTwoTable() {
    PowerOfTwoTableEntries table{};
    for (int e = -32; e <= 32; ++e) table.entries[e + 32] = static_cast<float>(PowerOfTwoBySquaring(e));
    return table;
}
} // namespace detail

/// The table of 2^e for -32 <= e <= 32, filled before the program starts.
inline constexpr PowerOfTwoTableEntries PowerOfTwoTable = detail::MakePowerOfTwoTable();

/// The failure number of an exponent outside -32..32.
constexpr int16_t kPowerOfTwoRangeFailure = 32000;

/// x times 2^n. Raises 32000 (message 0) for n outside -32..32 without reading the table; with
/// no failure frame installed the raise returns and x comes back unscaled.
inline float ScaleByPowerOfTwo(float x, int n) {
    if (n < -32 || n > 32) {
        Failure(kPowerOfTwoRangeFailure, 0);
        return x;
    }
    return x * PowerOfTwoTable[n];
}

// scene/detail/FacetStreamBytes.h - little-endian values in a facet stream block.
#pragma once

#include <cstdint>

namespace detail {

inline int32_t ReadInt32LE(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}
inline int32_t ReadInt16LE(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}
inline int32_t ReadInt8(const uint8_t* p) {
    return static_cast<int8_t>(p[0]);
}
/// Stores the low `width` bytes (1, 2 or 4) of `value`, lowest first.
inline void WriteIntLE(uint8_t* p, int32_t value, int width) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}
/// (x + 3) rounded down to a multiple of 4.
constexpr int64_t AlignTo4(int64_t x) {
    return (x + 3) & ~int64_t(3);
}

} // namespace detail

// The clamp that keeps 64-bit sizes from reading as negative 32-bit values.
#pragma once

#include <cstdint>

namespace winapi {

/// Everything up to this value reads non-negative as a signed 32-bit number.
constexpr uint64_t kMaxReported = 0x7FFFFFFF;

} // namespace winapi

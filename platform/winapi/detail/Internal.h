// platform/winapi/detail/Internal.h: what the stand-in's files share among themselves.
#pragma once

#include <cstddef>

namespace winapi::detail {

/// The program's full path (from /proc/self/exe) into `buffer`; false when it cannot be read
/// or does not fit.
bool ProgramPath(char* buffer, size_t size);

/// The Windows-1252 form of a UTF-16 text of `chars` characters into `out` (terminated, cut to
/// `size`).
void NarrowText(const char16_t* text, size_t chars, char* out, size_t size);

} // namespace winapi::detail

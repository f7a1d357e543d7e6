// platform/winapi/ScreenDump.h: the virtual screen written as a PNG file, for the program's
// screen-dump switch (TESSERA_SCREEN_DUMP) and the tests' dumps.
#pragma once

#include <cstdint>
#include <string>

namespace winapi {

/// Writes `width` x `height` pixels (0x00RRGGBB, rows top down) as an 8-bit RGB PNG; false (with
/// `error` set when given) when it cannot be written.
bool WriteRgbPng(const std::string& path, int width, int height, const uint32_t* pixels,
                 std::string* error = nullptr);
/// Writes the whole virtual screen; false when there is none or it cannot be written.
bool WriteScreenPng(const std::string& path, std::string* error = nullptr);

} // namespace winapi

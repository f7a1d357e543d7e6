// platform/winapi/testing/ScreenImage.h: screen dumps to PNG and comparisons for tests.
//
// Pixels are 0x00RRGGBB, as on the virtual screen. A golden is a small PNG kept with the tests;
// with TESSERA_UPDATE_GOLDENS=1 in the environment a comparison rewrites it instead.
#pragma once

#include "platform/winapi/VirtualScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace winapi::testing {

/// Pixels of a rectangle, rows top down.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

/// The screen inside `rect` (clipped).
Image CaptureScreen(const ScreenRect& rect);
/// The whole screen.
Image CaptureScreen();

/// Writes an 8-bit RGB PNG; false (with `error` set) when it cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);
/// Reads any PNG (alpha dropped); false (with `error` set) when it cannot be read.
bool ReadPng(const std::string& path, Image& image, std::string* error = nullptr);

/// One expected pixel.
struct PixelExpectation {
    int x, y;
    uint32_t color;
};
/// Checks screen pixels against a table; the failure names the first pixel that differs.
::testing::AssertionResult ScreenPixelsAre(std::initializer_list<PixelExpectation> expected);
/// Compares two images; the failure names the size difference or the first differing pixel.
::testing::AssertionResult ImagesEqual(const Image& actual, const Image& expected);
/// Compares the screen inside `rect` with the golden PNG at `goldenPath` (rewritten instead
/// when TESSERA_UPDATE_GOLDENS is set).
::testing::AssertionResult ScreenMatchesGolden(const std::string& goldenPath, const ScreenRect& rect);

/// Lets the queued work run, then writes the screen (or its part inside `rect`) as the PNG `name`
/// in the test's temporary folder, for a person to look at; a write that fails fails the test.
void DumpScreen(const std::string& name);
void DumpScreen(const std::string& name, const ScreenRect& rect);

} // namespace winapi::testing

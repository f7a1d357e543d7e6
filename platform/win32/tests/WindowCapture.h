// platform/win32/tests/WindowCapture.h - a framework window's picture on the virtual screen, for
// the screen tests of the libraries above: compared there, or written out for a look.
#pragma once

#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace win32_test {

/// The window with its frame as the screen shows it, its pending updates painted first; `where`
/// (when given) receives the window's rectangle on the screen. The window must have a peer.
inline winapi::testing::Image CaptureWindow(KWindow& window, RECT* where = nullptr) {
    HWND native = static_cast<HWND>(window.GetWindowPeer()->GetNativeWindowData());
    UpdateWindow(native);
    RECT rect{};
    GetWindowRect(native, &rect);
    if (where) *where = rect;
    return winapi::testing::CaptureScreen({int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)});
}

/// `CaptureWindow`, also written as a PNG file at `path` (its folder made when missing); a
/// failure to write fails the test.
inline winapi::testing::Image DumpWindow(KWindow& window, const std::string& path, RECT* where = nullptr) {
    winapi::testing::Image image = CaptureWindow(window, where);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::string error;
    EXPECT_TRUE(winapi::testing::WritePng(path, image, &error)) << error;
    return image;
}

} // namespace win32_test

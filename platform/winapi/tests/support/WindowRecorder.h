// platform/winapi/tests/support/WindowRecorder.h: a window procedure that records what it gets,
// and a fixture with the virtual clock, a small screen and a clean window manager.
#pragma once

#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace windowtest {

struct Record {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

/// Every message of the recording procedure, in order; answers come from `Answer` when set.
inline std::vector<Record>& Log() {
    static std::vector<Record> log;
    return log;
}
/// Per message: what the procedure answers instead of DefWindowProc's answer.
using Answerer = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;
inline Answerer& Answer() {
    static Answerer answer;
    return answer;
}

inline LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    Log().push_back({w, m, wp, lp});
    LRESULT r;
    if (Answer() && Answer()(w, m, wp, lp, r)) return r;
    return DefWindowProc(w, m, wp, lp);
}

/// The messages of `window` (all windows for null) among `only` (all for empty), in order.
inline std::vector<UINT> Messages(HWND window = nullptr, std::vector<UINT> only = {}) {
    std::vector<UINT> out;
    for (const Record& r : Log()) {
        if (window && r.window != window) continue;
        if (!only.empty() && std::find(only.begin(), only.end(), r.message) == only.end()) continue;
        out.push_back(r.message);
    }
    return out;
}

inline HINSTANCE Instance(uintptr_t n) {
    return reinterpret_cast<HINSTANCE>(n);
}

/// The virtual clock, a 320 × 240 screen, the class "Recorder" (white background) and
/// "DblRecorder" (CS_DBLCLKS) of instance 1; everything is destroyed afterwards.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        winapi::InitScreen(320, 240);
        winapi::ResetWindowManager();
        Log().clear();
        Answer() = nullptr;
        Register("Recorder", 0);
        Register("DblRecorder", CS_DBLCLKS);
    }
    void TearDown() override {
        Answer() = nullptr; // its captures die with the test body
        winapi::ResetWindowManager();
        Log().clear();
        winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
    }
    static void Register(const char* name, UINT style, HINSTANCE instance = Instance(1)) {
        WNDCLASS wc{};
        wc.style = style;
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = instance;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        wc.lpszClassName = name;
        ASSERT_NE(0, RegisterClass(&wc)) << name;
    }
    /// A visible top-level popup window at (x, y).
    static HWND Popup(int x, int y, int w, int h, const char* cls = "Recorder", DWORD style = 0) {
        return CreateWindowEx(0, cls, "", WS_POPUP | WS_VISIBLE | style, x, y, w, h, nullptr, nullptr,
                              Instance(1), nullptr);
    }
    static HWND Child(HWND parent, int x, int y, int w, int h, const char* cls = "Recorder",
                      DWORD style = 0) {
        return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                              Instance(1), nullptr);
    }
    /// Handles every waiting message without moving the clock.
    static void Drain() {
        while (winapi::PumpOneMessage()) {
        }
    }
    winapi::testing::VirtualClockScope fClock{1000};
};

} // namespace windowtest

// The tests' scene: the stand-in's window manager from its start on the virtual clock, the
// Win32 platform installed, an application (with its `KWinSystem`) and a plain top-level window
// that has the keyboard focus.
#pragma once

#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KWindowPeer.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/KWinSystem.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/winapi/Kernel.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wintest {

/// A window peer that only knows its native window (native controls are placed in it).
class TNativeWindowPeer final : public KWindowPeer {
public:
    explicit TNativeWindowPeer(HWND window) : fWindow(window) {}
    void* GetNativeWindowData() override { return fWindow; }

private:
    HWND fWindow;
};

/// The name of a window's class.
inline std::string ClassOf(HWND window) {
    char name[32] = {};
    GetClassName(window, name, int(sizeof name));
    return name;
}

/// Puts the platform state, the event state and the window manager back to their start.
inline void ResetPlatform() {
    winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
    winapi::ResetWindowManager();
    winapi::ResetWindowsVersion();
    WinState() = TWinPlatformState{};
    WinEventState() = TWinEventState{};
    WinState().instance = winapi::ProgramInstance();
}

/// The scene of the event and system object tests. `application` may be replaced by a test's own
/// (before anything asks for it).
class WinScene : public ::testing::Test {
protected:
    WinScene() {
        ResetPlatform();
        application = std::make_unique<KApplication>();
    }
    ~WinScene() override {
        application.reset();
        ResetPlatform();
    }

    KWinSystem& System() { return static_cast<KWinSystem&>(*application->GetSystem()); }

    /// A visible top-level window with the keyboard focus (a class of the test's own).
    HWND MakeFocusWindow() {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.hInstance = WinState().instance;
        windowClass.lpszClassName = "WinTestWindow";
        RegisterClass(&windowClass);
        HWND window = CreateWindowEx(0, "WinTestWindow", "Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
                                     300, nullptr, nullptr, WinState().instance, nullptr);
        SetActiveWindow(window);
        SetFocus(window);
        return window;
    }

    /// Polls until the scripted input and the queue are used up; answers the events the
    /// framework got, in order (owned by the caller). The windows of update events count as
    /// painted.
    std::vector<std::unique_ptr<KWinEvent>> PollAll() {
        std::vector<std::unique_ptr<KWinEvent>> events;
        for (int idle = 0, polls = 0; idle < 50 && polls < 10000; ++polls) {
            if (KEvent* event = System().GetNextEvent(0)) {
                auto* winEvent = static_cast<KWinEvent*>(event);
                if (winEvent->fMessage.message == WM_PAINT) ValidateRect(winEvent->fMessage.hwnd, nullptr);
                events.emplace_back(winEvent);
                idle = 0;
            } else if (winapi::RawEventCount() == 0) {
                ++idle;
            }
        }
        return events;
    }

    winapi::testing::VirtualClockScope clock{100000};
    KWinPlatform platform;
    std::unique_ptr<KApplication> application;
};

/// Records the texts of the child windows of the first dialog box that runs its modal loop while
/// it lives (a message box among them), taken from the message filter hook that the loop calls.
class DialogTextRecorder {
public:
    DialogTextRecorder() {
        Texts().clear();
        fHook = SetWindowsHookEx(WH_MSGFILTER, Collect, nullptr, 0);
    }
    ~DialogTextRecorder() { UnhookWindowsHookEx(fHook); }
    DialogTextRecorder(const DialogTextRecorder&) = delete;
    DialogTextRecorder& operator=(const DialogTextRecorder&) = delete;

    const std::vector<std::string>& GetTexts() const { return Texts(); }

private:
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
    static LRESULT Collect(int code, WPARAM, LPARAM lParam) {
        const auto* message = reinterpret_cast<const MSG*>(lParam);
        if (code != MSGF_DIALOGBOX || !message || !Texts().empty()) return 0;
        HWND dialog = GetActiveWindow();
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char text[512] = {};
            GetWindowText(child, text, sizeof text);
            Texts().emplace_back(text);
        }
        return 0;
    }

    HHOOK fHook;
};

/// The events of one native message number.
inline std::vector<KWinEvent*> EventsOf(const std::vector<std::unique_ptr<KWinEvent>>& events, UINT message) {
    std::vector<KWinEvent*> found;
    for (const auto& event : events)
        if (event->fMessage.message == message) found.push_back(event.get());
    return found;
}

} // namespace wintest

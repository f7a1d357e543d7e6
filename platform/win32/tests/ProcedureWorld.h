// Test helper for the window procedures: the virtual clock and screen, a framework application
// on the headless platform, the program's frame ("MDIFrame" with its MDI client), document
// windows and movable modal windows of the program's classes, framework windows bound to them
// through Win32 peers, and a message pump that records what it takes from the queue.
#pragma once

#include "framework/KApplication.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/win32/KWinWindow.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"
#include "platform/winapi/Kernel.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace procedure_test {

/// The class name and the text of a native window.
inline std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassName(window, name, int(sizeof name));
    return name;
}
inline std::string TextOf(HWND window) {
    char text[256] = {};
    GetWindowText(window, text, int(sizeof text));
    return text;
}

/// The messages the recording pump took from the queue, in order.
inline std::vector<MSG>& Taken() {
    static std::vector<MSG> taken;
    return taken;
}

/// A pump step that records the message before it is dispatched.
inline bool RecordingPump() {
    MSG message{};
    if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    Taken().push_back(message);
    TranslateMessage(&message);
    DispatchMessage(&message);
    return true;
}

/// The recorded messages of `window` with that number.
inline std::vector<MSG> TakenOf(HWND window, UINT number) {
    std::vector<MSG> found;
    for (const MSG& m : Taken())
        if (m.hwnd == window && m.message == number) found.push_back(m);
    return found;
}

/// A Win32 peer whose window operations go straight to the native window, enough for the
/// framework's own handling of the events the procedures hand over (moves, sizes, activation,
/// painting with nothing to paint).
class TTestWinPeer final : public KWinWindow {
public:
    using KWinWindow::KWinWindow;
    void InvalidateRect(const Rect16&) override {}
    void ValidateRect(const Rect16&) override {}
    void SetShown(bool show, bool) override { ShowWindow(fNativeWindow, show ? SW_SHOW : SW_HIDE); }
    void GetClientRect(Rect16& rect) override {
        RECT client{};
        ::GetClientRect(fNativeWindow, &client);
        rect = {int16_t(client.top), int16_t(client.left), int16_t(client.bottom), int16_t(client.right)};
    }
    void SetBounds(const Rect16&, bool) override {}
    void SetTitle(const TString& title) override { SetWindowText(fNativeWindow, title.GetText()); }
    void GetTitle(TString& title) override {
        char text[100] = {};
        GetWindowText(fNativeWindow, text, int(sizeof text));
        title.SetText(text);
    }
    bool IsVisible() override { return IsWindowVisible(fNativeWindow) != 0; }
    void Select() override {}
    void ClipRect(const Rect16&) override {}
    void ExcludeClipRect(const Rect16&) override {}
    void SetClipRect(const Rect16&) override {}
    bool GetUpdateRect() override { return false; }
    void Update() override {}
    void DrawFrame(const Rect16&) override {}
    void GlobalToLocal(Point16& point) override { Convert(point, ScreenToClient); }
    void LocalToGlobal(Point16& point) override { Convert(point, ClientToScreen); }

private:
    void Convert(Point16& point, BOOL (*convert)(HWND, POINT*)) {
        POINT p{point.h, point.v};
        convert(fNativeWindow, &p);
        point = {int16_t(p.x), int16_t(p.y)};
    }
};

/// The frame and its MDI client on a clean window manager, an application on the headless
/// platform, and the platform state put back afterwards.
class TProcedureWorld {
public:
    /// `makeApplication` makes the application once the platform is there (a `KApplication`
    /// when empty).
    explicit TProcedureWorld(std::function<KApplication*()> makeApplication = {}) : fSavedState(WinState()) {
        winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
        winapi::ResetWindowManager();
        winapi::testing::SetMessagePump(RecordingPump);
        Taken().clear();
        fApplication = makeApplication ? makeApplication() : new KApplication;
        InitWindowClasses();
        InitPlatformUtilities();
        Register("MDIFrame", CS_DBLCLKS, FrameWndProc);
        Register("Document", CS_OWNDC | CS_DBLCLKS, MDIChildWndProc);
        Register("MoveableDialog", CS_OWNDC | CS_DBLCLKS, ModalWndProc);
        Register("TestFloat", 0, DefWindowProc);
        fFrame = CreateWindowEx(0, "MDIFrame", "Tessera", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 900, 700,
                                nullptr, nullptr, Instance(), nullptr);
        WinState().frameWindow = fFrame;
        ShowWindow(fFrame, SW_SHOW);
        winapi::testing::RunUntilIdle();
    }
    ~TProcedureWorld() {
        // The framework windows go before the application they belong to, the native windows
        // while the application still takes their last messages.
        fApplication->SetTarget(nullptr);
        fWindows.clear();
        winapi::testing::SetMessagePump(nullptr);
        winapi::ResetWindowManager();
        delete fApplication;
        // The palette manager made for this screen goes too: a later test's screen makes its own.
        FreePlatformUtilities();
        WinState() = fSavedState;
        Taken().clear();
    }
    TProcedureWorld(const TProcedureWorld&) = delete;
    TProcedureWorld& operator=(const TProcedureWorld&) = delete;

    static HINSTANCE Instance() { return winapi::ProgramInstance(); }
    HWND Frame() const { return fFrame; }
    HWND Client() const { return WinState().mdiClient; }
    KApplication& Application() { return *fApplication; }

    /// A framework window of the window list shown by a new document window.
    template <class Window = KWindow>
    Window& NewDocument(const char* title, RECT rect = {20, 20, 420, 320}) {
        MDICREATESTRUCT create{"Document", title, Instance(), int(rect.left), int(rect.top),
                               int(rect.right - rect.left), int(rect.bottom - rect.top), WS_VISIBLE, 0};
        auto native = reinterpret_cast<HWND>(SendMessage(Client(), WM_MDICREATE, 0, LPARAM(&create)));
        return Bind<Window>(native, kDocumentWindowKind);
    }
    /// A framework window of the window list shown by a new floating popup owned by the frame.
    template <class Window = KWindow>
    Window& NewFloating(RECT rect = {600, 100, 760, 300}) {
        HWND native = CreateWindowEx(0, "TestFloat", "", WS_POPUP | WS_VISIBLE, int(rect.left), int(rect.top),
                                     int(rect.right - rect.left), int(rect.bottom - rect.top), fFrame, nullptr,
                                     Instance(), nullptr);
        Window& window = Bind<Window>(native, kFloatingWindowKind);
        window.GetAttributes().floating = true;
        return window;
    }
    /// A native movable modal window owned by the frame, hidden.
    HWND NewModal(const char* title) {
        return CreateWindowEx(WS_EX_DLGMODALFRAME, "MoveableDialog", title, WS_POPUPWINDOW | WS_DLGFRAME, 200, 150,
                              300, 200, fFrame, nullptr, Instance(), nullptr);
    }
    static HWND NativeOf(KWindow& window) {
        return static_cast<HWND>(window.GetWindowPeer()->GetNativeWindowData());
    }

private:
    static void Register(const char* name, UINT style, WNDPROC procedure) {
        WNDCLASS windowClass{};
        windowClass.style = style;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = Instance();
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(COLOR_BTNFACE + 1));
        windowClass.lpszClassName = name;
        RegisterClass(&windowClass);
    }
    template <class Window>
    Window& Bind(HWND native, int16_t kind) {
        auto window = window_test::NewListedWindow<Window>(Rect32{0, 0, 100, 100});
        KWindowAttributes attributes = window->GetAttributes();
        attributes.kind = kind;
        auto* peer = new TTestWinPeer(attributes, *window);
        peer->BindNativeWindow(native);
        peer->SetPort(new THeadlessPort);
        window->SetWindowPeer(peer);
        Window& bound = *window;
        fWindows.push_back(std::move(window));
        return bound;
    }

    winapi::testing::VirtualClockScope fClock;
    TWinPlatformState fSavedState;
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    KApplication* fApplication = nullptr;
    HWND fFrame = nullptr;
    std::vector<std::unique_ptr<KWindow>> fWindows;
};

} // namespace procedure_test

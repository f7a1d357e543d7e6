// Tests of the X11 presenter under a private Xvfb server that the tests start and stop:
// uploads, only the flushed rectangles, and X input arriving as raw events.
#include "platform/winapi/X11Presenter.h"

#include "platform/winapi/RawInput.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WinApi.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None // Xlib's would hide MouseButton::None

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kWidth = 64, kHeight = 48;

// An Xvfb server on a display number it chooses itself (-displayfd), for the whole suite.
class XvfbServer {
public:
    bool Start(std::string& error) {
        const char* xvfb = TESSERA_XVFB_PATH;
        if (!*xvfb) {
            error = "Xvfb is not installed (scripts/install-deps installs it)";
            return false;
        }
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            error = "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {xvfb,         "-displayfd", "3",   "-screen", "0",
                              "640x480x24", "-nolisten",  "tcp", nullptr};
        int spawned = posix_spawn(&fPid, xvfb, &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (spawned != 0) {
            close(pipeFds[0]);
            error = std::string("cannot start ") + xvfb;
            fPid = 0;
            return false;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        char c;
        pollfd ready{pipeFds[0], POLLIN, 0};
        while (poll(&ready, 1, 10000) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeFds[0]);
        if (number.empty()) {
            error = "Xvfb did not start";
            return false;
        }
        fName = ":" + number;
        return true;
    }
    void Stop() {
        if (fPid > 0) {
            kill(fPid, SIGTERM);
            waitpid(fPid, nullptr, 0);
            fPid = 0;
        }
    }
    const std::string& name() const { return fName; }

private:
    pid_t fPid = 0;
    std::string fName;
};

uint32_t PatternPixel(int x, int y) {
    return uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | uint32_t((x ^ y) & 0xFF);
}

class X11Presenter : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sServer = new XvfbServer;
        sStarted = sServer->Start(sError);
    }
    static void TearDownTestSuite() {
        sServer->Stop();
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sStarted) << sError;
        winapi::InitScreen(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) winapi::ScreenPixels()[y * kWidth + x] = PatternPixel(x, y);
        fPresenter = winapi::X11Presenter::Open(sServer->name().c_str());
        ASSERT_NE(nullptr, fPresenter);
        winapi::SetScreenPresenter(fPresenter);
        winapi::SetInputSource(fPresenter);
        fDisplay = static_cast<Display*>(fPresenter->XDisplay());
        winapi::FlushScreen();
        XSync(fDisplay, False);
        winapi::ClearRawEvents();
    }
    void TearDown() override {
        winapi::X11Presenter::Close(fPresenter);
        winapi::ClearRawEvents();
        winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
    }

    // The window's pixels as the server holds them.
    std::vector<uint32_t> WindowPixels() {
        XSync(fDisplay, False);
        XImage* image = XGetImage(fDisplay, fPresenter->XWindow(), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        std::vector<uint32_t> pixels;
        if (!image) return pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    // Pumps X input until `count` raw events of `kind` arrived (or two seconds passed).
    std::vector<winapi::RawEvent> WaitForRawEvents(winapi::RawKind kind, size_t count) {
        std::vector<winapi::RawEvent> found;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (found.size() < count && std::chrono::steady_clock::now() < deadline) {
            fPresenter->WaitForInput(50);
            winapi::RawEvent event;
            while (winapi::TakeRawEvent(event))
                if (event.kind == kind) found.push_back(event);
        }
        return found;
    }

    void FocusWindow() {
        XSetInputFocus(fDisplay, fPresenter->XWindow(), RevertToParent, CurrentTime);
        XSync(fDisplay, False);
        WaitForRawEvents(winapi::RawKind::Screen, 1);
        winapi::ClearRawEvents();
    }

    static XvfbServer* sServer;
    static bool sStarted;
    static std::string sError;
    winapi::X11Presenter* fPresenter = nullptr;
    Display* fDisplay = nullptr;
};

XvfbServer* X11Presenter::sServer = nullptr;
bool X11Presenter::sStarted = false;
std::string X11Presenter::sError;

TEST_F(X11Presenter, PatternAppearsPixelIdenticalInTheWindow) {
    std::vector<uint32_t> pixels = WindowPixels();
    ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(PatternPixel(x, y), pixels[y * kWidth + x]) << "pixel (" << x << ", " << y << ")";
    EXPECT_TRUE(fPresenter->UsesSharedMemory()) << "Xvfb offers MIT-SHM";
}

TEST_F(X11Presenter, AfterASmallChangeOnlyThatRectangleIsUploaded) {
    fPresenter->PumpInput(); // answer the first Expose
    for (int y = 10; y < 20; ++y)
        for (int x = 20; x < 30; ++x) winapi::ScreenPixels()[y * kWidth + x] = 0xABCDEF;
    winapi::MarkDrawn({20, 10, 30, 20});
    winapi::FlushScreen();
    winapi::ScreenRect uploads[4];
    ASSERT_EQ(1u, fPresenter->LastUploads(uploads, 4));
    EXPECT_EQ((winapi::ScreenRect{20, 10, 30, 20}), uploads[0]);
    std::vector<uint32_t> pixels = WindowPixels();
    EXPECT_EQ(0xABCDEFu, pixels[15 * kWidth + 25]);
    EXPECT_EQ(PatternPixel(19, 15), pixels[15 * kWidth + 19]);
}

TEST_F(X11Presenter, ShiftAArrivesAsRawKeyEvents) {
    FocusWindow();
    KeyCode shift = XKeysymToKeycode(fDisplay, XK_Shift_L), a = XKeysymToKeycode(fDisplay, XK_a);
    XTestFakeKeyEvent(fDisplay, shift, True, CurrentTime);
    XTestFakeKeyEvent(fDisplay, a, True, CurrentTime);
    XTestFakeKeyEvent(fDisplay, a, False, CurrentTime);
    XTestFakeKeyEvent(fDisplay, shift, False, CurrentTime);
    XSync(fDisplay, False);
    std::vector<winapi::RawEvent> keys = WaitForRawEvents(winapi::RawKind::Key, 4);
    ASSERT_EQ(4u, keys.size());
    EXPECT_EQ(VK_SHIFT, keys[0].virtualKey);
    EXPECT_TRUE(keys[0].down);
    EXPECT_EQ(0x2A, keys[0].scanCode);
    EXPECT_EQ('A', keys[1].virtualKey);
    EXPECT_TRUE(keys[1].down);
    EXPECT_EQ(0x1E, keys[1].scanCode);
    EXPECT_TRUE(keys[1].hasCharacter);
    EXPECT_EQ('A', keys[1].character);
    EXPECT_FALSE(keys[1].repeat);
    EXPECT_EQ('A', keys[2].virtualKey);
    EXPECT_FALSE(keys[2].down);
    EXPECT_EQ(VK_SHIFT, keys[3].virtualKey);
    EXPECT_FALSE(keys[3].down);
}

TEST_F(X11Presenter, HeldKeyRepeatsAreMarked) {
    FocusWindow();
    XkbSetAutoRepeatRate(fDisplay, XkbUseCoreKbd, 100, 20);
    KeyCode b = XKeysymToKeycode(fDisplay, XK_b);
    XTestFakeKeyEvent(fDisplay, b, True, CurrentTime);
    XSync(fDisplay, False);
    std::vector<winapi::RawEvent> keys =
        WaitForRawEvents(winapi::RawKind::Key, 3); // held: the server repeats
    XTestFakeKeyEvent(fDisplay, b, False, CurrentTime);
    XSync(fDisplay, False);
    std::vector<winapi::RawEvent> released = WaitForRawEvents(winapi::RawKind::Key, 1);
    ASSERT_EQ(3u, keys.size());
    EXPECT_FALSE(keys[0].repeat);
    EXPECT_EQ('b', keys[0].character);
    for (size_t i = 1; i < keys.size(); ++i) {
        EXPECT_TRUE(keys[i].down);
        EXPECT_TRUE(keys[i].repeat);
        EXPECT_EQ('b', keys[i].character);
    }
    ASSERT_FALSE(released.empty());
    EXPECT_FALSE(released.back().down);
}

TEST_F(X11Presenter, ButtonPressArrivesAsALeftDownAtTheScreenPoint) {
    XTestFakeMotionEvent(fDisplay, DefaultScreen(fDisplay), 10, 20, CurrentTime);
    XTestFakeButtonEvent(fDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(fDisplay, 1, False, CurrentTime);
    XSync(fDisplay, False);
    std::vector<winapi::RawEvent> mouse = WaitForRawEvents(winapi::RawKind::Mouse, 3);
    std::vector<winapi::RawEvent> presses;
    for (const auto& e : mouse)
        if (e.mouseAction != winapi::MouseAction::Move) presses.push_back(e);
    ASSERT_EQ(2u, presses.size());
    EXPECT_EQ(winapi::MouseAction::Down, presses[0].mouseAction);
    EXPECT_EQ(winapi::MouseButton::Left, presses[0].button);
    EXPECT_EQ(10, presses[0].x);
    EXPECT_EQ(20, presses[0].y);
    EXPECT_EQ(winapi::kLeftButton, presses[0].buttons);
    EXPECT_EQ(winapi::MouseAction::Up, presses[1].mouseAction);
    EXPECT_EQ(0, presses[1].buttons);
}

TEST_F(X11Presenter, FocusAndTheCloseRequestBecomeScreenEvents) {
    XSetInputFocus(fDisplay, fPresenter->XWindow(), RevertToParent, CurrentTime);
    XSync(fDisplay, False);
    std::vector<winapi::RawEvent> gained = WaitForRawEvents(winapi::RawKind::Screen, 1);
    ASSERT_EQ(1u, gained.size());
    EXPECT_EQ(winapi::ScreenAction::FocusGained, gained[0].screenAction);
    EXPECT_FALSE(gained[0].capsLock);

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = fPresenter->XWindow();
    close.xclient.message_type = XInternAtom(fDisplay, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(fDisplay, "WM_DELETE_WINDOW", False));
    XSendEvent(fDisplay, fPresenter->XWindow(), False, NoEventMask, &close);
    XSync(fDisplay, False);
    std::vector<winapi::RawEvent> closed = WaitForRawEvents(winapi::RawKind::Screen, 1);
    ASSERT_EQ(1u, closed.size());
    EXPECT_EQ(winapi::ScreenAction::Closed, closed[0].screenAction);
}

} // namespace

// Tests of the X11 presenter under a private Xvfb server that the tests start and stop:
// uploads, only the flushed rectangles, X input arriving as raw events, and, with windows on
// the screen, the CLIPBOARD selection and files dropped through XDND, driven by another X
// client on a thread of its own.
#include "platform/winapi/X11Presenter.h"

#include "platform/winapi/Clock.h"
#include "platform/winapi/RawInput.h"
#include "platform/winapi/Shell.h"
#include "platform/winapi/VirtualScreen.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None // Xlib's would hide MouseButton::None

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so that the server inherits the tests' own environment.
extern char** environ;

namespace X11PresenterTestFile {

namespace {

// PatternPixel depends on these limits: the largest x gives 63 * 4 = 252 and the largest y gives
// 47 * 5 = 235, so both still fit one colour byte. A width above 64 would spill red into the top
// byte, which WindowPixels masks off, and the comparison would fail.
constexpr int kWidth = 64, kHeight = 48;

// An Xvfb server on a display number it chooses itself (-displayfd), for the whole suite.
class XvfbServer {
public:
    // Returns true once the display number is known; otherwise false, with the reason in `error`.
    // A false return can still leave a process running, so Stop must follow in either case.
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
        // The child's descriptor 3 becomes the write end of the pipe, which is the number given to
        // -displayfd below. The two must be changed together.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // -noreset: the server would otherwise reset when a test's last client goes, and
        // refuse the next test's connection while it does.
        const char* argv[] = {xvfb,         "-displayfd", "3",   "-screen",  "0",
                              "640x480x24", "-nolisten",  "tcp", "-noreset", nullptr};
        // posix_spawn returns the error number itself and wants an array of non-const pointers,
        // hence the cast. The strings are only read.
        int spawned = posix_spawn(&fPid, xvfb, &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own copy of the write end. Otherwise a server that dies early
        // would never produce end-of-file, and the read loop would sit out its full timeout.
        close(pipeFds[1]);
        if (spawned != 0) {
            close(pipeFds[0]);
            error = std::string("cannot start ") + xvfb;
            // After a failed spawn the pid has no defined value; zero keeps Stop from signalling
            // some other process.
            fPid = 0;
            return false;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        char c;
        // Reads one byte at a time and waits up to ten seconds for each. A newline, end-of-file or
        // a timeout ends the loop, so "99\n" gives the number "99" and the name ":99".
        pollfd ready{pipeFds[0], POLLIN, 0};
        while (poll(&ready, 1, 10000) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeFds[0]);
        // fPid stays set here, so Stop still ends a server that ran but reported nothing.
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
            // Reaps the child, so that no zombie is left and the server is really gone before Stop
            // returns. Clearing fPid then makes a second Stop harmless.
            waitpid(fPid, nullptr, 0);
            fPid = 0;
        }
    }
    const std::string& name() const { return fName; }

private:
    pid_t fPid = 0;
    std::string fName;
};

// The server of one suite. A machine without Xvfb skips the suite; an installed Xvfb that does
// not start fails it.
struct SuiteServer {
    void Start() {
        server = new XvfbServer;
        started = server->Start(error);
    }
    // Needs an earlier Start, successful or not: Start allocates the server before trying to
    // launch it, so the pointer is set in both cases.
    void Stop() {
        server->Stop();
        delete server;
        server = nullptr;
    }
    bool Installed() const { return *TESSERA_XVFB_PATH != 0; }

    XvfbServer* server = nullptr;
    bool started = false;
    std::string error;
};

// Red grows with x, green with y, and blue mixes both, so a shifted, swapped or badly strided
// upload shows up as a wrong pixel. For (19, 15): 76, 75 and 19 ^ 15 = 28, which is 0x4C4B1C.
uint32_t PatternPixel(int x, int y) {
    return uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | uint32_t((x ^ y) & 0xFF);
}

// The fixture has the same name as the class under test, so the presenter must be written
// winapi::X11Presenter throughout this file.
class X11Presenter : public testing::Test {
protected:
    static void SetUpTestSuite() { sSuite.Start(); }
    static void TearDownTestSuite() { sSuite.Stop(); }
    void SetUp() override {
        // Skipping only returns from SetUp. The test body is then left out, but TearDown still
        // runs, with fPresenter null.
        if (!sSuite.Installed()) GTEST_SKIP() << sSuite.error;
        ASSERT_TRUE(sSuite.started) << sSuite.error;
        winapi::InitScreen(kWidth, kHeight);
        // The pattern is in the screen's memory before the presenter opens, so the first flush
        // below has real content to show.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) winapi::ScreenPixels()[y * kWidth + x] = PatternPixel(x, y);
        fPresenter = winapi::X11Presenter::Open(sSuite.server->name().c_str());
        ASSERT_NE(nullptr, fPresenter);
        winapi::SetScreenPresenter(fPresenter);
        winapi::SetInputSource(fPresenter);
        fDisplay = static_cast<Display*>(fPresenter->XDisplay());
        winapi::FlushScreen();
        // Waits until the server has handled the set-up requests; False keeps the events that
        // arrive meanwhile. Raw events are cleared after it, so each test starts with an empty
        // queue.
        XSync(fDisplay, False);
        winapi::ClearRawEvents();
    }
    void TearDown() override {
        winapi::X11Presenter::Close(fPresenter);
        winapi::ClearRawEvents();
        // Puts the screen back to its headless size, so that later tests in the same program don't
        // inherit the 64 by 48 one.
        winapi::InitScreen(winapi::kHeadlessWidth, winapi::kHeadlessHeight);
    }

    // The window's pixels as the server holds them.
    std::vector<uint32_t> WindowPixels() {
        XSync(fDisplay, False);
        XImage* image = XGetImage(fDisplay, fPresenter->XWindow(), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        std::vector<uint32_t> pixels;
        // XGetImage returns null on failure. The empty vector then tells callers that there is
        // nothing to index.
        if (!image) return pixels;
        // Pixels come out row by row, so (x, y) is at y * kWidth + x as in ScreenPixels. XGetPixel
        // deals with the image's byte order, and the mask drops the padding byte above the 24
        // colour bits.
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

    // Key events go to the focused window, and only the bare server is started, with no window
    // manager to give the focus. The focus change itself produces a Screen event, which is awaited
    // and cleared here so that it cannot turn up in the middle of a test.
    void FocusWindow() {
        XSetInputFocus(fDisplay, fPresenter->XWindow(), RevertToParent, CurrentTime);
        XSync(fDisplay, False);
        WaitForRawEvents(winapi::RawKind::Screen, 1);
        winapi::ClearRawEvents();
    }

    // Static because SetUpTestSuite runs before any fixture object exists, while a new object is
    // made for each test.
    static SuiteServer sSuite;
    winapi::X11Presenter* fPresenter = nullptr;
    Display* fDisplay = nullptr;
};

SuiteServer X11Presenter::sSuite;

TEST_F(X11Presenter, PatternAppearsPixelIdenticalInTheWindow) {
    std::vector<uint32_t> pixels = WindowPixels();
    // Checked before the loop, since a failed capture gives an empty vector that the loop would
    // index.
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
    // The rectangle is left, top, right, bottom with the last two exclusive: it covers x 20 to 29
    // and y 10 to 19, exactly the pixels written above.
    winapi::MarkDrawn({20, 10, 30, 20});
    winapi::FlushScreen();
    // Room for more than one rectangle, so that a needless second upload would show in the count.
    winapi::ScreenRect uploads[4];
    ASSERT_EQ(1u, fPresenter->LastUploads(uploads, 4));
    EXPECT_EQ((winapi::ScreenRect{20, 10, 30, 20}), uploads[0]);
    std::vector<uint32_t> pixels = WindowPixels();
    // One probe inside the changed block, and one at x = 19, the column just left of it, which
    // must still show the pattern.
    EXPECT_EQ(0xABCDEFu, pixels[15 * kWidth + 25]);
    EXPECT_EQ(PatternPixel(19, 15), pixels[15 * kWidth + 19]);
}

TEST_F(X11Presenter, WhatWasDrawnReachesTheWindowWhenTheProgramWaitsOrPollsForInput) {
    // No flush of its own: a program drawing between waits is seen without an Expose.
    struct Case {
        const char* how;
        void (*wait)();
        uint32_t color;
    };
    // Each case has its own colour, so the second cannot pass on pixels that the first left in the
    // window. The lambdas capture nothing, which is what lets them convert to plain function
    // pointers.
    const Case kCases[] = {{"a blocking wait", [] { winapi::WaitForEvent(5); }, 0x123456},
                           {"a poll that finds nothing", [] { winapi::NoteIdlePoll(); }, 0x654321}};
    fPresenter->PumpInput(); // answer the first Expose
    for (const Case& c : kCases) {
        for (int y = 30; y < 40; ++y)
            for (int x = 40; x < 50; ++x) winapi::ScreenPixels()[y * kWidth + x] = c.color;
        winapi::MarkDrawn({40, 30, 50, 40});
        c.wait();
        std::vector<uint32_t> pixels = WindowPixels();
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(c.color, pixels[35 * kWidth + 45]) << c.how;
        // A null array asks only for the number of rectangles still waiting. Zero shows that the
        // wait flushed them, rather than merely copying the pixels.
        EXPECT_EQ(0u, winapi::DrawnRects(nullptr, 0)) << c.how;
    }
}

TEST_F(X11Presenter, ShiftAArrivesAsRawKeyEvents) {
    FocusWindow();
    // Keycodes depend on the server's keyboard map, so they are looked up by keysym.
    KeyCode shift = XKeysymToKeycode(fDisplay, XK_Shift_L), a = XKeysymToKeycode(fDisplay, XK_a);
    // The last argument of the XTest calls is a delay in milliseconds, not a timestamp;
    // CurrentTime is zero, so the events happen at once and in this order.
    XTestFakeKeyEvent(fDisplay, shift, True, CurrentTime);
    XTestFakeKeyEvent(fDisplay, a, True, CurrentTime);
    XTestFakeKeyEvent(fDisplay, a, False, CurrentTime);
    XTestFakeKeyEvent(fDisplay, shift, False, CurrentTime);
    XSync(fDisplay, False);
    std::vector<winapi::RawEvent> keys = WaitForRawEvents(winapi::RawKind::Key, 4);
    ASSERT_EQ(4u, keys.size());
    EXPECT_EQ(VK_SHIFT, keys[0].virtualKey);
    EXPECT_TRUE(keys[0].down);
    // Scan codes are expected in PC set 1 numbering, where left Shift is 0x2A and A is 0x1E, not
    // as X keycodes.
    EXPECT_EQ(0x2A, keys[0].scanCode);
    EXPECT_EQ('A', keys[1].virtualKey);
    EXPECT_TRUE(keys[1].down);
    EXPECT_EQ(0x1E, keys[1].scanCode);
    EXPECT_TRUE(keys[1].hasCharacter);
    // The virtual key is 'A' with or without Shift; the character is what reflects it. In the
    // held-key test below, without Shift, the same field holds a lower-case 'b'.
    EXPECT_EQ('A', keys[1].character);
    EXPECT_FALSE(keys[1].repeat);
    EXPECT_EQ('A', keys[2].virtualKey);
    EXPECT_FALSE(keys[2].down);
    EXPECT_EQ(VK_SHIFT, keys[3].virtualKey);
    EXPECT_FALSE(keys[3].down);
}

TEST_F(X11Presenter, HeldKeyRepeatsAreMarked) {
    FocusWindow();
    // Repeats begin after 100 ms and then come every 20 ms. The press and two repeats are there
    // after about 120 ms, well inside the two seconds that WaitForRawEvents allows.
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
    // Only the first press is new; the ones after it must be marked, though each still carries its
    // character.
    EXPECT_FALSE(keys[0].repeat);
    EXPECT_EQ('b', keys[0].character);
    for (size_t i = 1; i < keys.size(); ++i) {
        EXPECT_TRUE(keys[i].down);
        EXPECT_TRUE(keys[i].repeat);
        EXPECT_EQ('b', keys[i].character);
    }
    ASSERT_FALSE(released.empty());
    // Further repeats may have been queued before the key came up, so the last event is checked
    // and not the first.
    EXPECT_FALSE(released.back().down);
}

TEST_F(X11Presenter, ButtonPressArrivesAsALeftDownAtTheScreenPoint) {
    XTestFakeMotionEvent(fDisplay, DefaultScreen(fDisplay), 10, 20, CurrentTime);
    XTestFakeButtonEvent(fDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(fDisplay, 1, False, CurrentTime);
    XSync(fDisplay, False);
    // Three events are expected: the motion, the press and the release. Moves are filtered out
    // next, so their number doesn't affect the checks on the two button events.
    std::vector<winapi::RawEvent> mouse = WaitForRawEvents(winapi::RawKind::Mouse, 3);
    std::vector<winapi::RawEvent> presses;
    for (const auto& e : mouse)
        if (e.mouseAction != winapi::MouseAction::Move) presses.push_back(e);
    ASSERT_EQ(2u, presses.size());
    EXPECT_EQ(winapi::MouseAction::Down, presses[0].mouseAction);
    EXPECT_EQ(winapi::MouseButton::Left, presses[0].button);
    EXPECT_EQ(10, presses[0].x);
    EXPECT_EQ(20, presses[0].y);
    // `buttons` is the state after the event: left is held in the Down and nothing in the Up. X
    // itself reports the state before the event, so the two must not be confused.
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

    // The message a window manager sends when the user closes a window: type WM_PROTOCOLS, with
    // WM_DELETE_WINDOW as its first datum.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = fPresenter->XWindow();
    close.xclient.message_type = XInternAtom(fDisplay, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(fDisplay, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever input that client selected.
    XSendEvent(fDisplay, fPresenter->XWindow(), False, NoEventMask, &close);
    XSync(fDisplay, False);
    std::vector<winapi::RawEvent> closed = WaitForRawEvents(winapi::RawKind::Screen, 1);
    ASSERT_EQ(1u, closed.size());
    EXPECT_EQ(winapi::ScreenAction::Closed, closed[0].screenAction);
}

// Another X client ----------------------------------------------------------------------------

using namespace windowtest;

// Waits up to `patience` for an event of `window` of the type; false when none came.
bool ClientAwait(Display* display, Window window, int type, XEvent& event,
                 std::chrono::milliseconds patience = std::chrono::seconds(2)) {
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (XCheckTypedWindowEvent(display, window, type, &event)) return true;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 20);
    }
    return false;
}

// A client with one unmapped window on its own connection.
struct OtherClient {
    explicit OtherClient(const std::string& displayName) {
        display = XOpenDisplay(displayName.c_str());
        if (display) window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    }
    // Destroying the window also ends its ownership of any selection, which one clipboard test
    // relies on.
    ~OtherClient() {
        if (!display) return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    Atom Intern(const char* name) { return XInternAtom(display, name, False); }
    // Answers a selection request: the data goes into the property the requestor named, then a
    // SelectionNotify says it is there. The property must be written first, as the requestor reads
    // it on the notice. A `type` of 0 refuses the request.
    void Answer(const XSelectionRequestEvent& request, Atom type, const std::string& bytes) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // Zero is X's None, whose macro is undefined at the top of the file. It means refusal
        // unless data is stored below.
        reply.xselection.property = 0;
        if (type) {
            XChangeProperty(display, request.requestor, request.property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }
    Display* display = nullptr;
    Window window = 0;
};

// Reads CLIPBOARD as `target`; "<refused>" or "<no answer>" otherwise.
std::string ReadClipboardAs(const std::string& displayName, const char* target) {
    OtherClient client(displayName);
    if (!client.display) return "<no display>";
    Atom property = client.Intern("READ_HERE");
    XConvertSelection(client.display, client.Intern("CLIPBOARD"), client.Intern(target), property,
                      client.window, CurrentTime);
    XFlush(client.display);
    XEvent event;
    if (!ClientAwait(client.display, client.window, SelectionNotify, event)) return "<no answer>";
    if (event.xselection.property == 0) return "<refused>";
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so 1 << 20 allows 4 MiB and one call is enough for these
    // short texts. True deletes the property once it has been read.
    XGetWindowProperty(client.display, client.window, property, 0, 1 << 20, True, AnyPropertyType, &type,
                       &format, &items, &after, &data);
    std::string bytes(reinterpret_cast<const char*>(data), items);
    XFree(data);
    return bytes;
}

// Windows on the virtual screen shown by a presenter on a private Xvfb server.
class X11PresenterWithWindows : public windowtest::WindowTest {
protected:
    static void SetUpTestSuite() { sSuite.Start(); }
    static void TearDownTestSuite() { sSuite.Stop(); }
    void SetUp() override {
        // The base set-up comes before the presenter is opened, and TearDown goes the other way
        // round: the presenter closes first.
        WindowTest::SetUp();
        if (!sSuite.Installed()) GTEST_SKIP() << sSuite.error;
        ASSERT_TRUE(sSuite.started) << sSuite.error;
        fPresenter = winapi::X11Presenter::Open(sSuite.server->name().c_str());
        ASSERT_NE(nullptr, fPresenter);
        fDisplay = static_cast<Display*>(fPresenter->XDisplay());
        XSync(fDisplay, False);
    }
    void TearDown() override {
        winapi::X11Presenter::Close(fPresenter);
        WindowTest::TearDown();
    }
    // Runs `client` on a thread of its own while the presenter answers X events here.
    template <class Client>
    void WhileServing(Client client) {
        std::atomic<bool> done{false};
        std::thread other([&] {
            client();
            done = true;
        });
        while (!done) fPresenter->WaitForInput(20);
        other.join();
    }
    static const std::string& DisplayName() { return sSuite.server->name(); }

    static SuiteServer sSuite;
    winapi::X11Presenter* fPresenter = nullptr;
    Display* fDisplay = nullptr;
};

SuiteServer X11PresenterWithWindows::sSuite;

// The clipboard -------------------------------------------------------------------------------

class X11Clipboard : public X11PresenterWithWindows {
protected:
    void SetUp() override {
        X11PresenterWithWindows::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns only from that function, so the
        // derived one has to stop by itself.
        if (IsSkipped() || HasFatalFailure()) return;
        fParent = Popup(0, 0, 200, 100);
        // ES_MULTILINE, because the tests put text with line breaks into the edit and read it
        // back.
        fEdit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 180, 60, fParent,
                               nullptr, Instance(1), nullptr);
        ASSERT_NE(nullptr, fEdit);
    }
    void TearDown() override {
        // Nothing is left on the clipboard.
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        X11PresenterWithWindows::TearDown();
    }
    // The length leaves out the terminating zero, so one more byte is reserved for it.
    // GetWindowText returns the characters copied without that zero, and the resize trims the
    // string to them.
    std::string EditText() {
        std::string text(size_t(GetWindowTextLength(fEdit)) + 1, '\0');
        text.resize(size_t(GetWindowText(fEdit, text.data(), int(text.size()))));
        return text;
    }
    HWND fParent = nullptr, fEdit = nullptr;
};

TEST_F(X11Clipboard, TextCutFromAnEditIsReadByAnotherClientAsUtf8) {
    // Windows-1252 text: 0xE9 is e acute and 0x80 is the euro sign.
    SetWindowText(fEdit, "caf\xE9 costs 5 \x80\r\nnext line");
    // From 0 to -1 selects the whole text, which the cut then moves to the clipboard, leaving the
    // edit empty.
    SendMessage(fEdit, EM_SETSEL, 0, -1);
    SendMessage(fEdit, WM_CUT, 0, 0);
    EXPECT_EQ("", EditText());

    std::string utf8, latin1, targets;
    WhileServing([&] {
        utf8 = ReadClipboardAs(DisplayName(), "UTF8_STRING");
        latin1 = ReadClipboardAs(DisplayName(), "STRING");
    });
    // The text is converted on the way out: 0xE9 becomes C3 A9, 0x80 becomes E2 82 AC, and the CR
    // LF pair becomes a single LF.
    EXPECT_EQ("caf\xC3\xA9 costs 5 \xE2\x82\xAC\nnext line", utf8);
    EXPECT_EQ("caf\xE9 costs 5 ?\nnext line", latin1) << "Latin-1 has no euro sign";
}

TEST_F(X11Clipboard, AnotherClientsRequestReachesTheOwnerAsRenderFormat) {
    ASSERT_TRUE(OpenClipboard(fParent));
    // Emptying also makes fParent, the window that opened the clipboard, its owner, and so the one
    // asked to render.
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_TEXT, nullptr); // rendered when asked for
    ASSERT_TRUE(CloseClipboard());
    int renders = 0;
    // Returning false leaves all other messages to their usual handling.
    Answer() = [&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (w != fParent || m != WM_RENDERFORMAT) return false;
        ++renders;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
        // Five characters and the terminating zero make six bytes. CF_TEXT ends at that zero, so
        // the rest of the block doesn't matter.
        std::memcpy(GlobalLock(block), "\x80 \xE9t\xE9", 6);
        GlobalUnlock(block);
        // While answering WM_RENDERFORMAT the owner sets the data without opening the clipboard.
        // The block then belongs to the clipboard and must not be freed here.
        SetClipboardData(UINT(wp), block);
        r = 0;
        return true;
    };
    std::string utf8;
    WhileServing([&] { utf8 = ReadClipboardAs(DisplayName(), "UTF8_STRING"); });
    EXPECT_EQ(1, renders);
    EXPECT_EQ("\xE2\x82\xAC \xC3\xA9t\xC3\xA9", utf8);
}

TEST_F(X11Clipboard, TextAnotherClientOwnsPastesIntoAnEdit) {
    std::atomic<bool> owning{false}, stop{false};
    // The roles are reversed: WM_PASTE blocks this thread until the text has come, so the other
    // client has to answer from its own.
    std::thread owner([&] {
        OtherClient client(DisplayName());
        Atom clipboard = client.Intern("CLIPBOARD"), utf8 = client.Intern("UTF8_STRING");
        XSetSelectionOwner(client.display, clipboard, client.window, CurrentTime);
        // The server has to know the new owner before `owning` is set; otherwise the paste could
        // ask too early.
        XSync(client.display, False);
        owning = true;
        while (!stop) {
            XEvent event;
            // The short patience lets the loop notice `stop` soon after the paste. Requests for
            // targets other than UTF-8 are refused below.
            if (!ClientAwait(client.display, client.window, SelectionRequest, event,
                             std::chrono::milliseconds(50)))
                continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            if (request.target == utf8)
                client.Answer(request, utf8, "na\xC3\xAFve \xE2\x82\xAC\nline \xF0\x9F\x98\x80");
            else
                client.Answer(request, 0, "");
        }
    });
    while (!owning) std::this_thread::yield();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    SetFocus(fEdit);
    SendMessage(fEdit, WM_PASTE, 0, 0);
    stop = true;
    owner.join();
    // Back to Windows-1252: C3 AF becomes 0xEF, the euro sign 0x80 and LF becomes CR LF. The
    // four-byte emoji has no place in that code page and becomes a single question mark.
    EXPECT_EQ("na\xEFve \x80\r\nline ?", EditText());
}

TEST_F(X11Clipboard, TextAnotherClientSendsInPiecesPastesWhole) {
    std::string utf8;
    for (int i = 0; i < 300; ++i) utf8 += "\xC3\xA9\xE2\x82\xAC"; // 1500 bytes, sent 400 at a time
    std::atomic<bool> owning{false}, served{false};
    std::thread owner([&] {
        OtherClient client(DisplayName());
        Atom utf8Type = client.Intern("UTF8_STRING");
        XSetSelectionOwner(client.display, client.Intern("CLIPBOARD"), client.window, CurrentTime);
        XSync(client.display, False);
        owning = true;
        XEvent event;
        for (;;) {
            if (!ClientAwait(client.display, client.window, SelectionRequest, event)) return;
            if (event.xselectionrequest.target == utf8Type) break;
            client.Answer(event.xselectionrequest, 0, "");
        }
        // A copy, because the waits below overwrite `event`.
        const XSelectionRequestEvent request = event.xselectionrequest;
        // The INCR notice, then each piece once the requestor deleted the one before; an empty
        // piece ends them.
        XSelectInput(client.display, request.requestor, PropertyChangeMask);
        // Xlib takes format 32 data as an array of long, whatever the size of long.
        long size = long(utf8.size());
        XChangeProperty(client.display, request.requestor, request.property, client.Intern("INCR"), 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        XSendEvent(client.display, request.requestor, False, NoEventMask, &reply);
        XFlush(client.display);
        for (size_t at = 0;;) {
            // The client's own writes also raise PropertyNotify, with the state PropertyNewValue,
            // so only a deletion of this property counts. The first deletion is that of the INCR
            // notice and starts the transfer.
            do {
                if (!ClientAwait(client.display, request.requestor, PropertyNotify, event)) return;
            } while (event.xproperty.atom != request.property || event.xproperty.state != PropertyDelete);
            // The sizes are 400, 400, 400, 300 and then 0. Each piece ends on a multiple of the
            // five-byte pair, so no character is split between two pieces.
            size_t n = std::min<size_t>(400, utf8.size() - at);
            XChangeProperty(client.display, request.requestor, request.property, utf8Type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(utf8.data() + at), int(n));
            XFlush(client.display);
            if (n == 0) break;
            at += n;
        }
        served = true;
    });
    while (!owning) std::this_thread::yield();
    SendMessage(fEdit, WM_PASTE, 0, 0);
    owner.join();
    // Stays false when the client gave up waiting, which tells a stalled transfer from wrongly
    // joined text.
    EXPECT_TRUE(served);
    std::string expected;
    // Each five-byte pair shrinks to two Windows-1252 bytes, so the edit should hold 600
    // characters.
    for (int i = 0; i < 300; ++i) expected += "\xE9\x80";
    EXPECT_EQ(expected, EditText());
}

TEST_F(X11Clipboard, CopyingAgainTakesTheSelectionBackFromAnotherClient) {
    {
        OtherClient client(DisplayName());
        XSetSelectionOwner(client.display, client.Intern("CLIPBOARD"), client.window, CurrentTime);
        XSync(client.display, False);
        // This client never answers a request, so the format has to be reported on the strength of
        // its ownership.
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "the other client's text";
    } // the client leaves: nobody owns it now
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    SetWindowText(fEdit, "mine");
    SendMessage(fEdit, EM_SETSEL, 0, -1);
    SendMessage(fEdit, WM_COPY, 0, 0);
    std::string utf8;
    WhileServing([&] { utf8 = ReadClipboardAs(DisplayName(), "UTF8_STRING"); });
    EXPECT_EQ("mine", utf8);
}

// Files dropped through XDND --------------------------------------------------------------------

struct DragOutcome {
    bool statusCame = false, accepted = false, finishedCame = false, finishedAccepted = false;
};

// Drags a uri-list from another client to the screen point of the presenter's window and drops
// it there when `drop`.
DragOutcome DragUriList(const std::string& displayName, Window target, int x, int y,
                        const std::string& uriList, bool drop) {
    DragOutcome outcome;
    OtherClient client(displayName);
    Atom uriListType = client.Intern("text/uri-list"), selection = client.Intern("XdndSelection");
    // Owned before the first message, because the target fetches the dropped data by converting
    // this selection.
    XSetSelectionOwner(client.display, selection, client.window, CurrentTime);
    int rootX = 0, rootY = 0;
    Window child;
    // XdndPosition carries root window coordinates, while the caller gives a point inside the
    // target window.
    XTranslateCoordinates(client.display, target, DefaultRootWindow(client.display), x, y, &rootX, &rootY,
                          &child);
    auto send = [&](const char* kind, long l1, long l2, long l3, long l4) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = target;
        message.xclient.message_type = client.Intern(kind);
        message.xclient.format = 32;
        // XDND messages name the source window first; the target sends its status and finished
        // replies to it.
        message.xclient.data.l[0] = long(client.window);
        message.xclient.data.l[1] = l1;
        message.xclient.data.l[2] = l2;
        message.xclient.data.l[3] = l3;
        message.xclient.data.l[4] = l4;
        XSendEvent(client.display, target, False, NoEventMask, &message);
        XFlush(client.display);
    };
    // The high byte holds protocol version 5. The low bit is clear, meaning that the types are all
    // listed in this message. The uri-list is second, so the target has to look past text/plain.
    send("XdndEnter", 5L << 24, long(client.Intern("text/plain")), long(uriListType), 0);
    // x sits in the upper 16 bits and y in the lower: a root point of (50, 50) is 50 * 65536 + 50
    // = 3276850.
    send("XdndPosition", 0, long(rootX) << 16 | rootY, CurrentTime, long(client.Intern("XdndActionCopy")));
    XEvent event;
    if (!ClientAwait(client.display, client.window, ClientMessage, event)) return outcome;
    outcome.statusCame = event.xclient.message_type == client.Intern("XdndStatus");
    // Bit 0 of the second datum says whether the target would take a drop at this point.
    outcome.accepted = (event.xclient.data.l[1] & 1) != 0;
    if (!drop) {
        send("XdndLeave", 0, 0, 0, 0);
        return outcome;
    }
    // Sent even when the status was a refusal, so that a test can check how the target finishes a
    // drop it doesn't want.
    send("XdndDrop", 0, CurrentTime, 0, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (XCheckTypedWindowEvent(client.display, client.window, SelectionRequest, &event)) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            // Only the uri-list is delivered; a request for another type is refused by passing
            // type 0.
            client.Answer(request, request.target == uriListType ? uriListType : 0, uriList);
        } else if (XCheckTypedWindowEvent(client.display, client.window, ClientMessage, &event) &&
                   event.xclient.message_type == client.Intern("XdndFinished")) {
            outcome.finishedCame = true;
            outcome.finishedAccepted = (event.xclient.data.l[1] & 1) != 0;
            break;
        } else {
            pollfd fd{ConnectionNumber(client.display), POLLIN, 0};
            poll(&fd, 1, 20);
        }
    }
    return outcome;
}

// A frame that accepts files, a child inside it that does not, and a window beside it.
class X11FileDrop : public X11PresenterWithWindows {
protected:
    void SetUp() override {
        X11PresenterWithWindows::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The tests aim at these places: (50, 50) lies on the child inside the frame, and (250,
        // 40) on the separate window at x 220.
        fFrame = Popup(0, 0, 200, 150);
        fChild = Child(fFrame, 20, 20, 100, 80);
        fOther = Popup(220, 0, 80, 80);
        DragAcceptFiles(fFrame, TRUE);
    }
    HWND fFrame = nullptr, fChild = nullptr, fOther = nullptr;
};

TEST_F(X11FileDrop, FilesDroppedOnAChildArePostedToTheAcceptingFrameAsPaths) {
    DragOutcome outcome;
    WhileServing([&] {
        // Five lines, three of them files: the comment and the http address are to be left out,
        // the localhost host removed, and %20 and %C3%A9 decoded to raw bytes.
        outcome =
            DragUriList(DisplayName(), fPresenter->XWindow(), 50, 50,
                        "# dragged files\r\nfile:///tmp/a.tga\r\nfile://localhost/tmp/My%20Scenes/b.vtx\r\n"
                        "http://example.com/page\r\nfile:///tmp/caf%C3%A9.bmp\r\n",
                        true);
    });
    EXPECT_TRUE(outcome.statusCame);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_TRUE(outcome.finishedCame);
    EXPECT_TRUE(outcome.finishedAccepted);
    MSG msg;
    // The message is posted, not sent, so it has to be taken from the queue. Its window is the
    // frame and not the child under the pointer.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    EXPECT_EQ(fFrame, msg.hwnd);
    auto drop = reinterpret_cast<HDROP>(msg.wParam);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    ASSERT_EQ(3u, DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0));
    // Unlike clipboard text, the names are not converted to Windows-1252: the accented letter
    // stays the two bytes C3 A9, so the path still opens the file.
    const char* expected[] = {"/tmp/a.tga", "/tmp/My Scenes/b.vtx", "/tmp/caf\xC3\xA9.bmp"};
    for (UINT i = 0; i < 3; ++i) {
        char path[64] = {};
        DragQueryFile(drop, i, path, sizeof path);
        EXPECT_STREQ(expected[i], path) << "the file's name on disk, byte for byte";
    }
    // The receiver of WM_DROPFILES owns the handle and has to release it.
    DragFinish(drop);
}

TEST_F(X11FileDrop, ADropWhereNoWindowAcceptsFilesIsRefused) {
    DragOutcome outcome;
    WhileServing([&] {
        // The point is over the window beside the frame. The frame's acceptance must not extend to
        // a window that isn't inside it.
        outcome = DragUriList(DisplayName(), fPresenter->XWindow(), 250, 40, "file:///tmp/a.tga\r\n", true);
    });
    EXPECT_TRUE(outcome.statusCame);
    EXPECT_FALSE(outcome.accepted);
    // A refused drop still has to be finished, or the source would keep waiting for the end of the
    // drag.
    EXPECT_TRUE(outcome.finishedCame);
    EXPECT_FALSE(outcome.finishedAccepted);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE));
}

} // namespace

}  // namespace X11PresenterTestFile

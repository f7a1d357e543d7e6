// program/tests/userpath/FlowRun.h: what every user-path flow uses: one run of the program on the
// suite's X server with a user in front of it (FlowRun), what the screen shows of menus and
// windows, and the parameterised test that runs a table of flows at both speeds.
//
// A file of flows defines `void Steps(FlowRun&)` functions, a table `const Flow kFlows[]` and
// instantiates them with USERPATH_FLOWS(Group, kFlows); the group names the file's area
// (Documents, Preferences...). Each flow starts a fresh program from a fresh copy of its folder.
#pragma once

#include "program/tests/userpath/ProgramUnderTest.h"
#include "program/tests/userpath/ScreenUser.h"
#include "program/tests/userpath/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace userpath {

using namespace std::chrono_literals;

// Where things are on the 1280 × 1024 screen in the classic metrics. The program's main window
// fills the screen: its caption is rows 0-17 and its menu bar rows 18-37, and the program starts
// with one document window, "Threads", active, on the empty desktop below the tool bars. The
// flows find that window, a new dialog and the open menus on the screen (a menu hangs from row 38
// below its title, in a raised frame); the menu titles, the menu item and the dialog's button are
// at fixed places.
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
constexpr int kMenuBarBottom = 38; // the first row below the menu bar
constexpr Rect kBelowMenuBar{0, kMenuBarBottom, kScreenWidth, kScreenHeight};

struct MenuTitle {
    const char* name;
    Point at; // on the title's text
};
constexpr MenuTitle kFileMenu{"File", {18, 27}};
constexpr MenuTitle kWindowMenu{"Window", {281, 27}};

// Patience. A change the user waits for may take a while in a sanitizer build on a busy machine;
// a change that must not happen is watched for kStillTime. The program is killed kFlowLimit after
// its start, which only a hang reaches.
constexpr auto kPatience = 20s;
constexpr auto kStartPatience = 60s;
constexpr auto kQuitPatience = 30s;
constexpr auto kStillTime = 1500ms;
constexpr auto kPoll = 100ms;
constexpr auto kFlowLimit = std::chrono::seconds(120);

inline std::string Percent(double share) {
    return std::to_string(int(share * 100 + 0.5)) + "%";
}

// A flow's failure, its message complete.
struct FlowFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One run of a flow: a fresh program on the suite's server, the user in front of it, what the
// user did last (for the messages) and the window found active at the start.
class FlowRun {
public:
    FlowRun(const std::string& display, const std::string& name, Speed speed)
        : fSpeed(speed), fUser(display), fScreenshot(std::filesystem::path(TESSERA_USERPATH_FOLDER) /
                                                     ("userpath-" + name + "-" + ToString(speed) + ".png")),
          fProgram(TESSERA_PROGRAM_FOLDER, "tessera", TESSERA_USERPATH_FOLDER, display, kFlowLimit) {
        std::error_code ignored;
        std::filesystem::remove(fScreenshot, ignored); // an earlier run's
    }

    // Waits for the start screen, with the new scene's 3D window active on it (it opens over the
    // Threads window), to settle; answers it.
    Picture Start() {
        fAction = "starting the program";
        // First the caption alone, which is cheap to look at while the program starts.
        Rect caption{0, 0, kScreenWidth, 18};
        WaitFor(caption, "the main window's active caption", kStartPatience, [&](const Picture& p) {
            double share = p.ShareOf(kActiveCaption, caption);
            return share >= 0.5 ? std::string() : "the top rows are " + Percent(share) + " caption";
        });
        WaitFor(kBelowMenuBar, "the new scene's window active in the main window",
                [&](const Picture& p) -> std::string {
                    auto windows = p.FindActiveWindows(kBelowMenuBar);
                    if (windows.size() == 1) {
                        fFront = windows[0];
                        return {};
                    }
                    return std::to_string(windows.size()) + " windows with an active caption show";
                });
        return WaitForStill(fUser.Screen());
    }
    /// The window active at the start: the new scene's 3D window.
    const ActiveWindow& Front() const { return fFront; }
    /// Closes the new scene by its window's close box and waits until the Threads window,
    /// beneath it, is active; answers the Threads window. For the flows about that window.
    ActiveWindow CloseNewScene() {
        const ActiveWindow scene = fFront;
        Click(Point{scene.caption.right, scene.caption.top} + Point{-10, 8}, "the new scene's close box");
        ActiveWindow threads;
        WaitFor(kBelowMenuBar, "the Threads window active once the new scene is closed",
                [&](const Picture& p) -> std::string {
                    auto windows = p.FindActiveWindows(kBelowMenuBar);
                    if (windows.size() == 1 && !(windows[0].frame == scene.frame)) {
                        threads = windows[0];
                        return {};
                    }
                    return std::to_string(windows.size()) + " windows with an active caption show";
                });
        WaitForStill(fUser.Screen());
        return threads;
    }

    /// Starts the program again once it has quit, from the same copy of its folder (so with the
    /// preferences, HOME and print folder the last run left), and waits for its start screen.
    Picture Restart() {
        fAction = "starting the program again";
        fProgram.Restart();
        return Start();
    }
    /// The copy of the program's folder, the run's HOME, its settings folder (XDG_CONFIG_HOME:
    /// the preferences file is <program>/<program>.ini there) and its print folder
    /// (TESSERA_PRINT_FOLDER). The flow may put fixtures in them.
    std::filesystem::path ProgramFolder() const { return fProgram.ProgramFolder(); }
    std::filesystem::path ConfigHome() const { return fProgram.ConfigHome(); }
    std::filesystem::path Home() const { return fProgram.Home(); }
    std::filesystem::path PrintFolder() const { return fProgram.PrintFolder(); }
    /// The run's TMPDIR (kept across `Restart`), where the program makes its scratch folder.
    std::filesystem::path TempFolder() const { return fProgram.TempFolder(); }

    /// Ends the program at once (SIGKILL), as a crash would, and waits until it has ended.
    void Kill() {
        fAction = "killing the program";
        fProgram.Process().Signal(SIGKILL);
        if (!fProgram.Process().WaitForEnd(kQuitPatience)) Fail("expected the killed program to end");
    }

    void Click(Point at, const std::string& what) {
        fAction = "clicking " + what + " at " + ToString(at);
        Send([&] { fUser.Click(at, fSpeed); });
    }
    void Drag(Point from, Point to, const std::string& what) {
        fAction = "dragging " + what + " from " + ToString(from) + " to " + ToString(to);
        Send([&] { fUser.Drag(from, to, fSpeed); });
    }
    /// Presses the left button at `at` and keeps it down until `ReleaseButton`.
    void PressAndHold(Point at, const std::string& what) {
        fAction = "pressing and holding " + what + " at " + ToString(at);
        fUser.PressAndHold(at);
    }
    void ReleaseButton(const std::string& what) {
        fAction = "releasing the button " + what;
        fUser.ReleaseButton();
    }
    /// A drag as a hand makes it, at either speed: the button held while the pointer moves in
    /// steps (ScreenUser::DragByHand).
    void DragByHand(Point from, Point to, const std::string& what) {
        fAction = "dragging " + what + " by hand from " + ToString(from) + " to " + ToString(to);
        fUser.DragByHand(from, to, 4, 250ms);
    }
    void MovePointer(Point to, const std::string& what) {
        fAction = "moving the pointer to " + ToString(to) + " " + what;
        fUser.MovePointer(to);
    }
    void Type(std::initializer_list<KeySym> chord, const std::string& what) {
        fAction = "pressing " + what;
        Send([&] { fUser.Type(chord, fSpeed); });
    }
    /// Types `text` into what has the keyboard focus (a file name into a dialog's field...).
    void TypeText(const std::string& text, const std::string& where) {
        fAction = "typing \"" + text + "\" into " + where;
        Send([&] { fUser.TypeText(text, fSpeed); });
    }

    /// Waits for a window with an active caption whose frame is none of `others` (a dialog or an
    /// alert that a step opened) and answers it once it has settled.
    ActiveWindow WaitForNewWindow(const std::vector<Rect>& others, const std::string& what) {
        ActiveWindow found;
        WaitFor(kBelowMenuBar, what + " drawn, its caption active", [&](const Picture& p) -> std::string {
            for (const ActiveWindow& w : p.FindActiveWindows(kBelowMenuBar))
                if (std::find(others.begin(), others.end(), w.frame) == others.end()) {
                    found = w;
                    return {};
                }
            return "no new window with an active caption shows below the menu bar";
        });
        WaitForStill(found.frame);
        return found;
    }

    // Looks at `area` until `check` answers an empty string (the screen shows `expected`), and
    // answers that look. `check` says what the screen shows instead.
    using Check = std::function<std::string(const Picture&)>;
    Picture WaitFor(Rect area, const std::string& expected, const Check& check) {
        return WaitFor(area, expected, kPatience, check);
    }
    Picture WaitFor(Rect area, const std::string& expected, std::chrono::milliseconds patience,
                    const Check& check) {
        auto deadline = std::chrono::steady_clock::now() + patience;
        double busyBefore = fProgram.Process().ProcessorSeconds();
        for (;;) {
            ExpectRunning("while waiting for " + expected);
            Picture look = fUser.Look(area);
            std::string seen = check(look);
            if (seen.empty()) return look;
            if (std::chrono::steady_clock::now() >= deadline) {
                // A program that kept a processor busy all along seems caught in a loop.
                double busy = fProgram.Process().ProcessorSeconds() - busyBefore;
                if (busy * 1000 > 0.8 * double(patience.count()))
                    seen += " (the program kept a processor busy meanwhile: it seems to hang in a loop)";
                Fail("expected " + expected + " within " + Seconds(patience) + ", but " + seen);
            }
            std::this_thread::sleep_for(kPoll);
        }
    }

    // Looks at `area` for kStillTime and fails as soon as `check` finds the screen no longer
    // shows `expected`.
    void ExpectKept(Rect area, const std::string& expected, const Check& check) {
        auto end = std::chrono::steady_clock::now() + kStillTime;
        while (std::chrono::steady_clock::now() < end) {
            ExpectRunning("while watching " + expected);
            std::string seen = check(fUser.Look(area));
            if (!seen.empty()) Fail("expected " + expected + ", but " + seen);
            std::this_thread::sleep_for(kPoll);
        }
    }

    // Waits until `area` looks the same twice in a row; answers that look.
    Picture WaitForStill(Rect area) {
        Picture last = fUser.Look(area);
        return WaitFor(area, "the screen to settle", [&](const Picture& p) -> std::string {
            bool still = p.CountDifferences(last, area) == 0;
            last = p;
            return still ? std::string() : "it kept changing";
        });
    }

    void ExpectRunning(const std::string& when) {
        if (!fProgram.Process().Running())
            Fail("the program " + fProgram.DescribeEnd() + " " + when, fProgram.OutputTail(20));
    }

    // Waits for the program to end by itself and expects it to exit with code 0.
    void ExpectCleanExit() {
        if (!fProgram.Process().WaitForEnd(kQuitPatience))
            Fail("expected the program to quit, but it was still running after " + Seconds(kQuitPatience));
        if (!fProgram.Process().ExitedCleanly())
            Fail("expected the program to quit, but it " + fProgram.DescribeEnd(), fProgram.OutputTail(20));
    }

    // Fails the flow with what the user saw after their last step, keeping the screen as a PNG,
    // and with the end of the program's output when it ended.
    [[noreturn]] void Fail(const std::string& problem, const std::string& output = {}) {
        std::string speed = fSpeed == Speed::Instant ? "press and release together"
                                                     : "held " + std::to_string(kHoldTime.count()) + " ms";
        std::string message = "after " + fAction + " (" + speed + "), " + problem;
        std::string error = fUser.LookAtScreen().WritePng(fScreenshot.string());
        message += error.empty() ? "; screenshot: " + fScreenshot.string() : "; no screenshot: " + error;
        if (!output.empty()) message += "\nThe program's output ends with:\n" + output;
        throw FlowFailure(message);
    }

private:
    // Sends input. Instant input reaches the program all at once: the program is held stopped
    // while it is sent and until the server has delivered it, as a program busy drawing finds a
    // tap's press and release both waiting. Otherwise a quick program would take the press
    // before the release arrives, and the flow would pass or fail by chance.
    template <class Input>
    void Send(Input send) {
        if (fSpeed == Speed::Held) return send();
        ChildProcess::Stopped stopped(fProgram.Process());
        send();
        fUser.Sync();
    }

    static std::string Seconds(std::chrono::milliseconds d) {
        return std::to_string(d.count() / 1000) +
               (d.count() % 1000 ? "." + std::to_string(d.count() % 1000 / 100) : "") + " s";
    }

    Speed fSpeed;
    ScreenUser fUser;
    std::filesystem::path fScreenshot;
    ProgramUnderTest fProgram;
    std::string fAction;
    ActiveWindow fFront;
};

/// The one window with an active caption below the menu bar, when there is exactly one.
inline bool FindFront(const Picture& p, ActiveWindow& front) {
    const std::vector<ActiveWindow> windows = p.FindActiveWindows(kBelowMenuBar);
    if (windows.size() != 1) return false;
    front = windows[0];
    return true;
}

// The part of the screen where menus open (the Window menu grows with the open windows).
constexpr Rect kMenuArea{0, 0, 640, 768};

// What the screen shows of the menu of `title`: empty when its title is highlighted and the menu
// hangs below it, drawn (its frame at least 60 pixels each way, mostly menu face inside); then
// `menu` is the menu's frame.
inline std::string MenuShown(const Picture& p, const MenuTitle& title, Rect* menu = nullptr) {
    Rect cell{title.at.x - 12, 20, title.at.x + 12, 36};
    double highlighted = p.ShareOf(kActiveCaption, cell);
    auto frame = p.RaisedFrameThrough({title.at.x, kMenuBarBottom});
    double face = frame ? p.ShareOf(kFace, *frame) : 0;
    if (highlighted >= 0.5 && frame && frame->Width() >= 60 && frame->Height() >= 60 && face >= 0.5) {
        if (menu) *menu = *frame;
        return {};
    }
    return std::string("the title ") + title.name + " is " + Percent(highlighted) + " highlighted and " +
           (frame ? "a frame " + ToString(*frame) + " hangs below it, " + Percent(face) + " menu face"
                  : "no menu frame hangs below it");
}

/// The menu bar's titles are words: ink on the bar's face in the rows kBarInk; words further apart
/// than kBarWordGap are two titles. A title is clicked in the middle of its word.
constexpr Rect kBarInk{0, 20, kScreenWidth, 36};
constexpr int kBarWordGap = 6;
constexpr int kBarTitleRow = 27;

/// A title's word on the bar: its columns, from `left` up to but not including `right`.
struct BarWord {
    int left = 0, right = 0;
    Point At() const { return {(left + right) / 2, kBarTitleRow}; }
};

/// The words of the menu bar, left to right. `p` must hold the bar. The titles a front window
/// adds follow the Window menu's.
inline std::vector<BarWord> MenuBarWords(const Picture& p) {
    std::vector<BarWord> words;
    int lastInk = -1000;
    for (int x = kBarInk.left; x < kBarInk.right; ++x) {
        bool ink = false;
        for (int y = kBarInk.top; y < kBarInk.bottom && !ink; ++y) ink = p.At({x, y}) != kFace;
        if (!ink) continue;
        if (x - lastInk > kBarWordGap)
            words.push_back({x, x + 1});
        else
            words.back().right = x + 1;
        lastInk = x;
    }
    return words;
}

/// Whether the word `wa` of `a` is drawn as the word `wb` of `b`, pixel for pixel.
inline bool SameBarWord(const Picture& a, BarWord wa, const Picture& b, BarWord wb) {
    if (wa.right - wa.left != wb.right - wb.left) return false;
    for (int y = kBarInk.top; y < kBarInk.bottom; ++y)
        for (int dx = 0; dx < wa.right - wa.left; ++dx)
            if (a.At({wa.left + dx, y}) != b.At({wb.left + dx, y})) return false;
    return true;
}

/// Where to click each title of the menu bar, left to right.
inline std::vector<Point> MenuBarTitles(const Picture& p) {
    std::vector<Point> titles;
    for (BarWord w : MenuBarWords(p)) titles.push_back(w.At());
    return titles;
}

// What the screen shows where a window was, compared with `before`.
inline std::string Restored(const Picture& p, const Picture& before, Rect area) {
    long differ = p.CountDifferences(before, area);
    if (differ == 0) return {};
    return std::to_string(differ) + " pixels of " + ToString(area) + " still differ from before";
}

/// Writes a `width` × `height` BMP file (24 bits, bottom-up rows) filled with `colour`: a picture a
/// flow can open and then find on the screen by its colour. Throws std::runtime_error on failure.
inline void WriteBmp(const std::filesystem::path& path, int width, int height, Rgb colour) {
    int rowBytes = (width * 3 + 3) & ~3;
    uint32_t imageBytes = uint32_t(rowBytes) * uint32_t(height), fileBytes = 54 + imageBytes;
    std::vector<unsigned char> bytes(fileBytes, 0);
    auto put16 = [&](size_t at, uint32_t v) { bytes[at] = v & 0xFF, bytes[at + 1] = (v >> 8) & 0xFF; };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, fileBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, imageBytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t at = 54 + size_t(y) * rowBytes + size_t(x) * 3;
            bytes[at] = colour & 0xFF, bytes[at + 1] = (colour >> 8) & 0xFF,
            bytes[at + 2] = (colour >> 16) & 0xFF;
        }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

/// One flow of a table: its steps, and whether they end the program (else the flow fails when the
/// program is no longer running at its end).
struct Flow {
    const char* name;
    void (*steps)(FlowRun&);
    bool endsProgram = false;
};

inline void PrintTo(const Flow& flow, std::ostream* out) {
    *out << flow.name;
}

using FlowAtSpeed = std::tuple<Flow, Speed>;

/// The flows of one table, each at both speeds. One X server for each table; each flow starts
/// its own program on it.
class UserPath : public testing::TestWithParam<FlowAtSpeed> {
protected:
    static void SetUpTestSuite() {
        if (!*TESSERA_XVFB_PATH) return;
        try {
            sServer = std::make_unique<XvfbServer>(TESSERA_XVFB_PATH, kScreenWidth, kScreenHeight);
        } catch (const std::exception& e) {
            sServerError = e.what();
        }
    }
    static void TearDownTestSuite() { sServer.reset(); }
    void SetUp() override {
        if (!*TESSERA_XVFB_PATH) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
        ASSERT_TRUE(sServer) << sServerError;
    }

    static inline std::unique_ptr<XvfbServer> sServer;
    static inline std::string sServerError;
};

inline std::string FlowTestName(const testing::TestParamInfo<FlowAtSpeed>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + ToString(std::get<1>(info.param));
}

// The output of a command; nothing when it cannot run or fails.
inline std::optional<std::string> Output(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

} // namespace userpath

/// Runs the flows of the table `flows` at both speeds, as tests named Group/UserPath.*/Flow_Speed.
#define USERPATH_FLOWS(group, flows)                                                                         \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        group, UserPath,                                                                                     \
        testing::Combine(testing::ValuesIn(flows), testing::Values(Speed::Instant, Speed::Held)),            \
        userpath::FlowTestName)

/// Runs the flows of the table `flows` at the one speed `speed` only: for flows whose check does
/// not depend on how a click is made (the menu walk chooses hundreds of items).
#define USERPATH_FLOWS_AT(group, flows, speed)                                                               \
    INSTANTIATE_TEST_SUITE_P(group, UserPath,                                                                \
                             testing::Combine(testing::ValuesIn(flows), testing::Values(speed)),             \
                             userpath::FlowTestName)

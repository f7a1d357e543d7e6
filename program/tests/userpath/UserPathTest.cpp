// program/tests/userpath/UserPathTest.cpp: the built program on a private X server, used as a
// user uses it: each flow starts a fresh program, clicks, drags and types through XTest, and
// checks what the screen shows, at both speeds (a tap whose press and release arrive together,
// and a held button). A failure says what the user saw and leaves the screen as a PNG beside the
// suite's output.
#include "program/tests/userpath/ProgramUnderTest.h"
#include "program/tests/userpath/ScreenUser.h"
#include "program/tests/userpath/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

namespace UserPathTestFile {

using namespace userpath;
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
constexpr Point kToolBarsItem{300, 243};           // Window > Tool Bars..., a dialog with a Cancel button
constexpr Point kCancelFromDialogCorner{-51, -29}; // from the Tool Bars dialog's bottom-right corner
constexpr Point kGrabFromCaption{150, 9};          // on the caption, right of the title
constexpr Point kCloseBoxFromCaptionEnd{-10, 8};   // the × at the caption's right
constexpr Point kMainCloseBox{1270, 8};            // the main window's ×, at the screen's top right
// Sideways, so that the release is on the caption even where the window was before it moved.
constexpr Point kDragBy{150, 4};
constexpr Point kThenPointerBy{100, 100};

// Patience. A change the user waits for may take a while in a sanitizer build on a busy machine;
// a change that must not happen is watched for kStillTime. The program is killed kFlowLimit after
// its start, which only a hang reaches.
constexpr auto kPatience = 20s;
constexpr auto kStartPatience = 60s;
constexpr auto kQuitPatience = 30s;
constexpr auto kStillTime = 1500ms;
constexpr auto kPoll = 100ms;
constexpr auto kFlowLimit = std::chrono::seconds(120);

std::string Percent(double share) {
    return std::to_string(int(share * 100 + 0.5)) + "%";
}

// A flow's failure, its message complete.
struct FlowFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One run of a flow: a fresh program on the suite's server, the user in front of it, what the
// user did last (for the messages) and the Threads window found at the start.
class FlowRun {
public:
    FlowRun(const std::string& display, const std::string& name, Speed speed)
        : fSpeed(speed), fUser(display), fScreenshot(std::filesystem::path(TESSERA_USERPATH_FOLDER) /
                                                     ("userpath-" + name + "-" + ToString(speed) + ".png")),
          fProgram(TESSERA_PROGRAM_FOLDER, "tessera", TESSERA_USERPATH_FOLDER, display, kFlowLimit) {
        std::error_code ignored;
        std::filesystem::remove(fScreenshot, ignored); // an earlier run's
    }

    // Waits for the start screen, with the Threads window active on it, to settle; answers it.
    Picture Start() {
        fAction = "starting the program";
        // First the caption alone, which is cheap to look at while the program starts.
        Rect caption{0, 0, kScreenWidth, 18};
        WaitFor(caption, "the main window's active caption", kStartPatience, [&](const Picture& p) {
            double share = p.ShareOf(kActiveCaption, caption);
            return share >= 0.5 ? std::string() : "the top rows are " + Percent(share) + " caption";
        });
        WaitFor(kBelowMenuBar, "the Threads window active in the main window",
                [&](const Picture& p) -> std::string {
                    auto windows = p.FindActiveWindows(kBelowMenuBar);
                    if (windows.size() == 1) {
                        fThreads = windows[0];
                        return {};
                    }
                    return std::to_string(windows.size()) + " windows with an active caption show";
                });
        return WaitForStill(fUser.Screen());
    }
    const ActiveWindow& Threads() const { return fThreads; }

    void Click(Point at, const std::string& what) {
        fAction = "clicking " + what + " at " + ToString(at);
        Send([&] { fUser.Click(at, fSpeed); });
    }
    void Drag(Point from, Point to, const std::string& what) {
        fAction = "dragging " + what + " from " + ToString(from) + " to " + ToString(to);
        Send([&] { fUser.Drag(from, to, fSpeed); });
    }
    void MovePointer(Point to, const std::string& what) {
        fAction = "moving the pointer to " + ToString(to) + " " + what;
        fUser.MovePointer(to);
    }
    void Type(std::initializer_list<KeySym> chord, const std::string& what) {
        fAction = "pressing " + what;
        Send([&] { fUser.Type(chord, fSpeed); });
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
    ActiveWindow fThreads;
};

// The part of the screen where menus open.
constexpr Rect kMenuArea{0, 0, 640, 512};

// What the screen shows of the menu of `title`: empty when its title is highlighted and the menu
// hangs below it, drawn (its frame at least 60 pixels each way, mostly menu face inside); then
// `menu` is the menu's frame.
std::string MenuShown(const Picture& p, const MenuTitle& title, Rect* menu = nullptr) {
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

// What the screen shows where a window was, compared with `before`.
std::string Restored(const Picture& p, const Picture& before, Rect area) {
    long differ = p.CountDifferences(before, area);
    if (differ == 0) return {};
    return std::to_string(differ) + " pixels of " + ToString(area) + " still differ from before";
}

// The flows. Each starts a fresh program whose start screen is settled.

void FileMenuByClick(FlowRun& run) {
    Picture before = run.Start();
    run.Click(kFileMenu.at, "File");
    Rect menu;
    run.WaitFor(kMenuArea, "the File menu drawn below its title",
                [&](const Picture& p) { return MenuShown(p, kFileMenu, &menu); });
    run.Type({XK_Escape}, "Escape");
    run.WaitFor(menu, "the File menu gone and what it covered, " + ToString(menu) + ", repainted as before",
                [&](const Picture& p) { return Restored(p, before, menu); });
}

void FileMenuByAltF(FlowRun& run) {
    run.Start();
    run.Type({XK_Alt_L, XK_f}, "Alt+F");
    run.WaitFor(kMenuArea, "the File menu drawn below its title",
                [](const Picture& p) { return MenuShown(p, kFileMenu); });
}

void DialogClosesOnCancel(FlowRun& run) {
    Picture before = run.Start();
    Rect threads = run.Threads().frame;
    run.Click(kWindowMenu.at, "Window");
    run.WaitFor(kMenuArea, "the Window menu drawn below its title",
                [](const Picture& p) { return MenuShown(p, kWindowMenu); });
    run.Click(kToolBarsItem, "Tool Bars... in the Window menu");
    ActiveWindow dialog;
    run.WaitFor(kBelowMenuBar, "the Tool Bars dialog drawn, its caption active",
                [&](const Picture& p) -> std::string {
                    for (const ActiveWindow& w : p.FindActiveWindows(kBelowMenuBar))
                        if (w.frame != threads) {
                            dialog = w;
                            return {};
                        }
                    return "no new window with an active caption shows below the menu bar";
                });
    run.WaitForStill(dialog.frame);
    Point cancel{dialog.frame.right + kCancelFromDialogCorner.x,
                 dialog.frame.bottom + kCancelFromDialogCorner.y};
    run.Click(cancel, "Cancel once in the dialog at " + ToString(dialog.frame));
    run.WaitFor(dialog.frame, "the dialog gone and the screen beneath it repainted as before",
                [&](const Picture& p) { return Restored(p, before, dialog.frame); });
}

// Where the Threads window shows with an active caption, if it is at `expected`.
std::string ThreadsAt(const Picture& p, Rect expected) {
    auto windows = p.FindActiveWindows(kBelowMenuBar);
    for (const ActiveWindow& w : windows)
        if (w.frame == expected) return {};
    return windows.empty() ? "no window with an active caption shows"
                           : "the window is at " + ToString(windows[0].frame);
}

void MoveByCaption(FlowRun& run) {
    run.Start();
    ActiveWindow threads = run.Threads();
    Point grab = Point{threads.caption.left, threads.caption.top} + kGrabFromCaption;
    Point drop = grab + kDragBy;
    Rect moved = threads.frame.Offset(kDragBy);
    // The strip of its old place that the window no longer covers shows the desktop again.
    Rect vacated{threads.frame.left, threads.frame.top, moved.left, threads.frame.bottom};
    // Where the window was, is, and would be if it kept following the pointer.
    Rect watched{threads.frame.left, threads.frame.top, moved.right + kThenPointerBy.x,
                 moved.bottom + kThenPointerBy.y};
    run.Drag(grab, drop, "the Threads window by its caption");
    run.WaitFor(watched, "the Threads window drawn at " + ToString(moved) + " and the desktop where it was",
                [&](const Picture& p) -> std::string {
                    std::string at = ThreadsAt(p, moved);
                    double desktop = p.ShareOf(kDesktop, vacated);
                    if (at.empty() && desktop == 1) return {};
                    return (at.empty() ? "the window is there" : at) + " and " + Percent(desktop) + " of " +
                           ToString(vacated) + " shows the desktop";
                });
    run.MovePointer(drop + kThenPointerBy, "with no button down");
    run.ExpectKept(watched, "the Threads window to stay at " + ToString(moved),
                   [&](const Picture& p) { return ThreadsAt(p, moved); });
}

void ThreadsCloseBox(FlowRun& run) {
    run.Start();
    ActiveWindow threads = run.Threads();
    Point box = Point{threads.caption.right, threads.caption.top} + kCloseBoxFromCaptionEnd;
    run.Click(box, "the Threads window's close box");
    run.WaitFor(threads.frame, "the Threads window gone and the desktop beneath it repainted",
                [&](const Picture& p) -> std::string {
                    double desktop = p.ShareOf(kDesktop, threads.frame);
                    if (desktop == 1) return {};
                    return "only " + Percent(desktop) + " of its place " + ToString(threads.frame) +
                           " shows the desktop";
                });
}

void MainCloseBox(FlowRun& run) {
    run.Start();
    run.Click(kMainCloseBox, "the main window's close box");
    run.ExpectCleanExit();
}

void QuitByCtrlQ(FlowRun& run) {
    run.Start();
    run.Type({XK_Control_L, XK_q}, "Ctrl+Q");
    run.ExpectCleanExit();
}

struct Flow {
    const char* name;
    void (*steps)(FlowRun&);
    bool endsProgram = false;
};

const Flow kFlows[] = {
    {"FileMenuByClick", FileMenuByClick},           // the menu shows; Escape gives back what it covered
    {"DialogClosesOnCancel", DialogClosesOnCancel}, // one click on Cancel, and what it covered shows again
    {"MoveByCaption", MoveByCaption},               // the window lands where released, and stays there
    {"ThreadsCloseBox", ThreadsCloseBox},           // a document window's × closes it
    {"MainCloseBox", MainCloseBox, true},           // the main window's × quits
    {"FileMenuByAltF", FileMenuByAltF},             // the keyboard opens the menu
    {"QuitByCtrlQ", QuitByCtrlQ, true},             // the shortcut quits
};

void PrintTo(const Flow& flow, std::ostream* out) {
    *out << flow.name;
}

using FlowAtSpeed = std::tuple<Flow, Speed>;

// One X server for the suite; each flow starts its own program on it.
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

TEST_P(UserPath, ShowsWhatTheUserExpects) {
    const auto& [flow, speed] = GetParam();
    try {
        FlowRun run(sServer->DisplayName(), flow.name, speed);
        flow.steps(run);
        if (!flow.endsProgram) run.ExpectRunning("at the end of the flow");
    } catch (const FlowFailure& failure) {
        FAIL() << failure.what();
    } catch (const std::exception& e) {
        FAIL() << "the flow could not run: " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Flows, UserPath,
                         testing::Combine(testing::ValuesIn(kFlows),
                                          testing::Values(Speed::Instant, Speed::Held)),
                         [](const testing::TestParamInfo<FlowAtSpeed>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    ToString(std::get<1>(info.param));
                         });

} // namespace UserPathTestFile

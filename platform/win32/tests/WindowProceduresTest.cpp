// The window procedures of the frame, its MDI client, document windows, movable modal windows
// and the native controls' windows, and the handling they share.
#include "platform/win32/WindowProcedures.h"

#include "foundation/Failure.h"
#include "framework/KDockManager.h"
#include "framework/KUIDefaults.h"
#include "platform/win32/KWinEditPeer.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinMenu.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/SystemMenus.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/RawInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace WindowProceduresTestFile {

namespace {

using namespace procedure_test;
namespace harness = winapi::testing;

/// An application whose quit (with its save questions) answers as a test wants.
class TQuitApplication : public KApplication {
public:
    // The count and the quitting flag are taken before the refusal, so a refused quit is recorded
    // just like one that goes through.
    void QuitAll() override {
        ++fQuits;
        fQuittingDuringQuit = IsQuitting();
        if (fRefuses) Failure(-128, kSilentFailureMessage); // the user cancelled a save question
    }
    bool fRefuses = false;
    int fQuits = 0;
    bool fQuittingDuringQuit = false;
};

/// The platform state and the popup state put back after a test that sets their flags.
class TSavedPlatformFlags {
public:
    // Both states are copied whole and by value, so whatever the test changes in them afterwards
    // leaves the copies alone.
    TSavedPlatformFlags() : fState(WinState()), fPopup(PopupMenuState()) {}
    // The complete states are written back, not just the flags a test set. Where the object is
    // declared therefore matters: after the world, it restores before the world is torn down;
    // before the world, it restores after that.
    ~TSavedPlatformFlags() {
        WinState() = fState;
        PopupMenuState() = fPopup;
    }
    TSavedPlatformFlags(const TSavedPlatformFlags&) = delete;
    TSavedPlatformFlags& operator=(const TSavedPlatformFlags&) = delete;

private:
    TWinPlatformState fState;
    TPopupMenuState fPopup;
};

/// The 3D look of the UI defaults for the scope; the defaults are put back afterwards.
class TLook3DScope {
public:
    // The member initialiser reads the old look before the body overwrites it; doing it the other
    // way round would save the new value.
    explicit TLook3DScope(bool on) : fSaved(GetUIDefaults().look3D) { GetUIDefaults().look3D = on; }
    ~TLook3DScope() { GetUIDefaults().look3D = fSaved; }
    TLook3DScope(const TLook3DScope&) = delete;
    TLook3DScope& operator=(const TLook3DScope&) = delete;

private:
    uint8_t fSaved;
};

// A recording parent for the native control tests: every message with its parameters.
struct TParentRecord {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// A window procedure is a plain function with no place for a test's own data, so the log is a
// static that all windows with RecordingParentProc share. Creating a parent or a child can add
// messages too, which is why the tests clear it just before the step they look at.
std::vector<TParentRecord>& ParentLog() {
    static std::vector<TParentRecord> log;
    return log;
}
// Unlike the usual answers 0 and 1, this value shows that a result really came from the recording
// parent.
constexpr LRESULT kParentAnswer = 0x5A5A;
// Every message is logged first, also those that then go to the default procedure.
LRESULT RecordingParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ParentLog().push_back({message, wParam, lParam});
    // The range takes in the edit, list box, button, dialog and scroll bar colours, whose message
    // numbers follow one another. WM_CTLCOLORSTATIC comes right after it and gets the default
    // answer.
    if (message == WM_ERASEBKGND || message == WM_HSCROLL || (message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSCROLLBAR))
        return kParentAnswer;
    return DefWindowProc(window, message, wParam, lParam);
}
// The result of RegisterClass is not looked at. Tests that call this in a loop pass the same
// procedure for a name each time, so it makes no difference which registration a window uses.
void RegisterClassWith(const char* name, WNDPROC procedure) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = TProcedureWorld::Instance();
    windowClass.lpszClassName = name;
    RegisterClass(&windowClass);
}

// Frame ------------------------------------------------------------------------------------------

TEST(FrameWndProc, CloseRequestsPostTheQuitCommandAndKeepTheWindow) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    // Both ways to close must end in the same posted command, so they share one set of checks.
    const Case kCases[] = {{"WM_CLOSE", WM_CLOSE, 0}, {"the close box's system command", WM_SYSCOMMAND, SC_CLOSE}};
    for (const Case& c : kCases) {
        TProcedureWorld world;
        // Building the world may already have produced messages; from here on the log holds just
        // what the close request causes.
        Taken().clear();
        EXPECT_EQ(0, SendMessage(world.Frame(), c.message, c.wParam, 0)) << c.name;
        // The command is posted, not sent, so it shows up in the log only once the queue has been
        // worked off.
        harness::RunUntilIdle();
        EXPECT_TRUE(IsWindow(world.Frame())) << c.name;
        const std::vector<MSG> commands = TakenOf(world.Frame(), WM_COMMAND);
        ASSERT_EQ(1u, commands.size()) << c.name;
        // The whole wParam is compared: identifier 36 in the low word and 0 in the high word, as a
        // menu choice would deliver it.
        EXPECT_EQ(36u, commands[0].wParam) << c.name;
    }
}

TEST(FrameWndProc, MakesItsMDIClientWithTheProgramsIdsAndTheEdgeOfTheNewShell) {
    struct Case {
        int16_t version;
        bool clientEdge;
    };
    // The edge must be there at 400 and missing at 351. The rows do not settle where between the
    // two the change lies.
    for (const Case& c : {Case{400, true}, Case{351, false}}) {
        TProcedureWorld world;
        // The version has to be set before the frame is made, because the frame creates its
        // client, and picks the client's styles, while it is being created itself.
        WinState().windowsVersion = c.version;
        // This is a second frame beside the world's own. Its creation replaces the client in the
        // platform state, which the parent check below confirms.
        HWND frame = CreateWindowEx(0, "MDIFrame", "Tessera", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640, 480,
                                    nullptr, nullptr, TProcedureWorld::Instance(), nullptr);
        HWND client = WinState().mdiClient;
        ASSERT_NE(nullptr, client) << c.version;
        EXPECT_EQ(frame, GetParent(client));
        EXPECT_STRCASEEQ("MDICLIENT", ClassOf(client).c_str());
        EXPECT_EQ(1, GetWindowLongPtr(client, GWLP_ID));
        const auto style = DWORD(GetWindowLong(client, GWL_STYLE));
        EXPECT_EQ(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, style & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
        EXPECT_EQ(c.clientEdge, (GetWindowLong(client, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0) << c.version;
        // The client keeps the system's class MDICLIENT, but its procedure has been exchanged for
        // the program's own.
        EXPECT_EQ(reinterpret_cast<intptr_t>(&MDIClientWndProc), GetWindowLongPtr(client, GWLP_WNDPROC));
        // The first document window takes the first child id.
        MDICREATESTRUCT create{"Document", "One", TProcedureWorld::Instance(), 0, 0, 200, 150, 0, 0};
        // WM_MDICREATE answers the new child's window handle, or null when it fails.
        auto document = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, LPARAM(&create)));
        ASSERT_NE(nullptr, document);
        EXPECT_EQ(30000, GetWindowLongPtr(document, GWLP_ID));
    }
}

TEST(FrameWndProc, ResizingTellsTheApplicationAndKeepsTheRestoredRectangle) {
    TProcedureWorld world;
    // Set to true beforehand so that the resize has to clear it; otherwise the check below would
    // hold without any handling.
    WinState().clientPlaced = true;
    MoveWindow(world.Frame(), 50, 60, 800, 600, TRUE);
    harness::RunUntilIdle();
    RECT window{}, client{};
    GetWindowRect(world.Frame(), &window);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height. They are
    // compared before the mapping below turns the same variable into screen coordinates.
    GetClientRect(world.Frame(), &client);
    EXPECT_FALSE(WinState().clientPlaced);
    EXPECT_EQ(client.right, world.Application().GetFrameClientWidth());
    EXPECT_EQ(client.bottom, world.Application().GetFrameClientHeight());
    // Kept as a value of its own, because the check after maximising needs the rectangle from
    // before.
    const Rect16 restored = ToRect16(window);
    EXPECT_EQ(restored, WinState().restoredFrameRect);
    // The screen area is the frame's client area on the screen (the frame has no menu bar).
    MapWindowPoints(world.Frame(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_EQ(ToRect16(client), WinState().screenArea);
    // Maximised, the frame keeps its restored rectangle.
    ShowWindow(world.Frame(), SW_MAXIMIZE);
    // Maximising resizes the frame again and runs the same size handling, which must this time
    // leave the stored rectangle alone, or the frame would lose the place it returns to.
    harness::RunUntilIdle();
    EXPECT_EQ(restored, WinState().restoredFrameRect);
}

TEST(FrameWndProc, ARightReleaseOnTheFrameOutsideTheClientOpensTheDockMenuOutsideModalStates) {
    // An application whose modal state the test sets.
    class TModalApplication : public KApplication {
    public:
        // Overridden so that a case can claim a modal state without showing a modal window.
        bool InModalState() override { return fModal; }
        bool fModal = false;
    };
    struct Case {
        const char* name;
        POINT point; // frame client coordinates
        bool modal, docks, opens;
    };
    // The first row is the one that opens the menu; each other row changes a single condition of
    // it, so a failure names the condition that was missed.
    const Case kCases[] = {
        {"on the strip above the client", {10, 10}, false, true, true},
        {"over the client", {10, 100}, false, true, false},
        {"in a modal state", {10, 10}, true, true, false},
        {"without a dock manager", {10, 10}, false, false, false},
    };
    for (const Case& c : kCases) {
        TModalApplication* application = nullptr;
        // The factory also leaves the pointer here, so that the test can reach the member its own
        // class adds.
        TProcedureWorld world([&] { return application = new TModalApplication; });
        application->fModal = c.modal;
        // Docked bars would take the strip above the client.
        RECT frameArea{};
        GetClientRect(world.Frame(), &frameArea);
        // The client is moved down to y = 40, which leaves the rows 0 to 39 to the frame itself.
        // The point (10, 10) then lies on the bare strip and (10, 100) over the client.
        MoveWindow(world.Client(), 0, 40, int(frameArea.right), int(frameArea.bottom - 40), TRUE);
        if (c.docks) InitDocking();
        EXPECT_EQ(c.opens, FrameReleaseOpensDockMenu(world.Frame(), MAKELPARAM(c.point.x, c.point.y)))
            << c.name;
        // Docking is set up and freed within one pass, so the row without a dock manager really
        // runs without one.
        if (c.docks) FreeDocking();
    }
}

// A quit that fails on the way must be caught in the procedure and turned into the answer 0, since
// the sender of the message expects a result and not a failure.
TEST(FrameWndProc, EndOfSessionQuitsAndAnswersWhetherItQuit) {
    for (bool refuses : {false, true}) {
        TQuitApplication* application = nullptr;
        TProcedureWorld world([&] { return application = new TQuitApplication; });
        application->fRefuses = refuses;
        // With no active window beforehand, the last check shows that the handling itself brings
        // the frame to the front, where save questions can be seen.
        SetActiveWindow(nullptr);
        const LRESULT answer = SendMessage(world.Frame(), WM_QUERYENDSESSION, 0, 0);
        // For WM_QUERYENDSESSION a nonzero answer lets the session end and 0 holds it back.
        EXPECT_EQ(refuses ? 0 : 1, answer) << refuses;
        EXPECT_EQ(1, application->fQuits) << refuses;
        EXPECT_TRUE(application->fQuittingDuringQuit) << refuses;
        // The quitting flag is up while QuitAll runs, as the check above shows, and must be taken
        // back when the quit is refused, so that the application can go on.
        EXPECT_EQ(!refuses, application->IsQuitting()) << refuses;
        // Unlike the quitting flag, this is the same after a refusal as after a quit.
        EXPECT_FALSE(application->CanInteract()) << refuses;
        EXPECT_EQ(world.Frame(), GetActiveWindow()) << refuses;
    }
}

TEST(FrameWndProc, ClosingTheScreenEndsTheSessionOnlyWhenTheApplicationQuits) {
    for (bool refuses : {false, true}) {
        TQuitApplication* application = nullptr;
        TProcedureWorld world([&] { return application = new TQuitApplication; });
        application->fRefuses = refuses;
        // The request enters as a raw screen event, not as a message sent to the frame, so the way
        // from the input to the frame's procedure is covered as well.
        winapi::PostRawEvent(winapi::RawEvent::Screen(winapi::ScreenAction::Closed, false, harness::ScriptTime()));
        harness::RunUntilIdle();
        EXPECT_EQ(1, application->fQuits) << refuses;
        // The outcome of the quit decides: after a refusal the session must still be running.
        EXPECT_EQ(!refuses, winapi::SessionEnded()) << refuses;
        EXPECT_EQ(!refuses, application->IsQuitting()) << refuses;
    }
}

TEST(FrameWndProc, ApplicationActivationIsKeptAndPostedToTheApplication) {
    struct Case {
        WPARAM active;
        int32_t type;
    };
    for (const Case& c : {Case{TRUE, kResumeEvent}, Case{FALSE, kSuspendEvent}}) {
        TProcedureWorld world;
        // The opposite value is set first, so that the message has to change the state in both
        // rows.
        WinState().applicationActive = !c.active;
        SendMessage(world.Frame(), WM_ACTIVATEAPP, c.active, 0);
        EXPECT_EQ(c.active != 0, WinState().applicationActive);
        // The application learns of the change through its event queue, so the event must still be
        // waiting there right after the send.
        EXPECT_TRUE(world.Application().HasQueuedEvent(kSystemEventNumber, c.type)) << c.type;
    }
}

TEST(MDIClientWndProc, PassesSystemCommandsToTheFrame) {
    TProcedureWorld world;
    Taken().clear();
    // The 0 is merely the answer to the send; the effect is a command that is posted later and
    // arrives at the frame, not at the client.
    EXPECT_EQ(0, SendMessage(world.Client(), WM_SYSCOMMAND, SC_CLOSE, 0));
    harness::RunUntilIdle();
    // The frame closes as from its own close box: it asks for the quit command.
    const std::vector<MSG> commands = TakenOf(world.Frame(), WM_COMMAND);
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(36u, commands[0].wParam);
}

// Document and modal windows -------------------------------------------------------------------

TEST(MDIChildWndProc, ProgramSystemCommandsArePostedAsCommands) {
    struct Case {
        WPARAM command;
        bool posted;
    };
    // Both posted commands lie below 0xF000, where the system's own commands such as SC_MINIMIZE
    // (0xF020) begin. They also have bits set in the low four, which the system may use for
    // itself: masked with 0xFFF0, 5100 (0x13EC) would become 0x13E0 and 0x0101 would become
    // 0x0100. The comparison below therefore proves that the command is passed on unmasked.
    const Case kCases[] = {{5100, true}, {0x0101, true}, {kToggleFloatCommand, false}, {SC_MINIMIZE, false}};
    for (const Case& c : kCases) {
        TProcedureWorld world;
        HWND document = TProcedureWorld::NativeOf(world.NewDocument("Scene"));
        Taken().clear();
        SendMessage(document, WM_SYSCOMMAND, c.command, 0);
        harness::RunUntilIdle();
        const std::vector<MSG> commands = TakenOf(document, WM_COMMAND);
        EXPECT_EQ(c.posted ? 1u : 0u, commands.size()) << std::hex << c.command;
        // EXPECT_EQ lets the test go on after a mismatch, so the list is checked again before its
        // first entry is read.
        if (c.posted && !commands.empty()) {
            EXPECT_EQ(c.command, commands[0].wParam);
        }
    }
}

TEST(MDIChildWndProc, APressWithoutATrackerGivesTheCaptureBackAtTheRelease) {
    // Declared before the world and so destroyed after it: the states are put back once the
    // world's teardown is over.
    TSavedPlatformFlags saved;
    TProcedureWorld world;
    // A window with no views: its press starts no tracker.
    HWND document = TProcedureWorld::NativeOf(world.NewDocument("Scene"));
    POINT inside{100, 80};
    // The scripted click takes screen coordinates, while the point was chosen in the window's
    // client area.
    ClientToScreen(document, &inside);
    harness::Click(inside.x, inside.y);
    harness::RunUntilIdle();
    // Without this check the ones below would also hold if the click had missed the window and no
    // capture had ever been taken.
    EXPECT_EQ(1u, TakenOf(document, WM_LBUTTONDOWN).size()) << "the press reached the document window";
    // The native capture and the flags kept beside it must agree: a flag left set would make later
    // mouse handling believe that a button is still down.
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_FALSE(WinEventState().frameCapture);
    EXPECT_FALSE(WinEventState().leftButtonDown);
}

TEST(MDIChildWndProc, CloseRequestsAreLeftToTheFramework) {
    TProcedureWorld world;
    HWND document = TProcedureWorld::NativeOf(world.NewDocument("Scene"));
    // Default handling of WM_CLOSE destroys the window, so the procedure has to answer the message
    // itself for the window to survive.
    EXPECT_EQ(0, SendMessage(document, WM_CLOSE, 0, 0));
    harness::RunUntilIdle();
    EXPECT_TRUE(IsWindow(document));
}

TEST(ModalWndProc, FrameAndFloatingWindowsStayDisabledWhileAModalWindowIsShown) {
    TProcedureWorld world;
    HWND palette = TProcedureWorld::NativeOf(world.NewFloating());
    HWND first = world.NewModal("First"), second = world.NewModal("Second");
    struct Step {
        const char* name;
        HWND window;
        int show;
        bool enabled;
        int32_t count;
    };
    // The steps build on one another in a single world, with the count going 1, 2, 1, 0. The
    // window shown first is hidden first, so the frame may be enabled again only when the count
    // reaches 0, not when a particular window goes.
    const Step kSteps[] = {{"first shown", first, SW_SHOW, false, 1},
                           {"second shown", second, SW_SHOW, false, 2},
                           {"first hidden", first, SW_HIDE, false, 1},
                           {"second hidden", second, SW_HIDE, true, 0}};
    for (const Step& step : kSteps) {
        ShowWindow(step.window, step.show);
        harness::RunUntilIdle();
        EXPECT_EQ(step.enabled, IsWindowEnabled(world.Frame()) != 0) << step.name;
        // Floating windows are top-level windows of their own, so disabling the frame does not
        // cover them; they are checked separately.
        EXPECT_EQ(step.enabled, IsWindowEnabled(palette) != 0) << step.name;
        EXPECT_EQ(step.count, WinState().modalCount) << step.name;
    }
}

TEST(ModalWndProc, CloseRequestsAreLeftToTheFramework) {
    TProcedureWorld world;
    HWND modal = world.NewModal("Dialog");
    // Default handling would destroy the window before the send returns, so the queue need not be
    // run before the next check.
    EXPECT_EQ(0, SendMessage(modal, WM_CLOSE, 0, 0));
    EXPECT_TRUE(IsWindow(modal));
}

// Shared handling --------------------------------------------------------------------------------

TEST(HandleCommonMessage, SizeLimitsBoundFloatingWindowsBothWaysAndDocumentWindowsFromBelow) {
    TProcedureWorld world;
    const int border = GetSystemMetrics(SM_CXBORDER), borderHeight = GetSystemMetrics(SM_CYBORDER);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    struct Case {
        const char* name;
        bool floating;
        POINT minimum;
        POINT maximum;
    };
    // A floating window takes the limits as they are. A document window's minimum is meant for its
    // content, so the frame is added: with a border of 1 and a caption of 20, for example, 120 by
    // 80 becomes 122 by 102. Its maximum stays at the preset value.
    const Case kCases[] = {
        {"floating", true, {120, 80}, {500, 400}},
        {"document", false, {120 + 2 * border, 80 + caption + 2 * borderHeight}, {9999, 9999}},
    };
    for (const Case& c : kCases) {
        KWindow& window = c.floating ? world.NewFloating() : world.NewDocument("Limits");
        window.SetPlacement({120, 80}, {500, 400}); // width, height
        MINMAXINFO info{};
        // A preset that no limit here equals: where 9999 is still found afterwards, the handler
        // did not touch the maximum.
        info.ptMaxTrackSize = {9999, 9999};
        LRESULT result = 0;
        // The limits are filled in and the answer is still false, so the message goes on to the
        // default handling.
        EXPECT_FALSE(HandleCommonMessage(TProcedureWorld::NativeOf(window), WM_GETMINMAXINFO, 0, LPARAM(&info), result))
            << c.name;
        EXPECT_EQ(c.minimum.x, info.ptMinTrackSize.x) << c.name;
        EXPECT_EQ(c.minimum.y, info.ptMinTrackSize.y) << c.name;
        EXPECT_EQ(c.maximum.x, info.ptMaxTrackSize.x) << c.name;
        EXPECT_EQ(c.maximum.y, info.ptMaxTrackSize.y) << c.name;
    }
}

TEST(HandleCommonMessage, DocumentWindowsTakeTheirSizeLimitsThroughTheirProcedure) {
    TProcedureWorld world;
    KWindow& window = world.NewDocument("Limits");
    window.SetPlacement({150, 100}, {500, 400});
    MINMAXINFO info{};
    // Sent to the window instead of calling the shared function, so the minimum must also survive
    // whatever the document procedure does with the structure after the shared handling.
    SendMessage(TProcedureWorld::NativeOf(window), WM_GETMINMAXINFO, 0, LPARAM(&info));
    EXPECT_EQ(150 + 2 * GetSystemMetrics(SM_CXBORDER), info.ptMinTrackSize.x);
    EXPECT_EQ(100 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER), info.ptMinTrackSize.y);
}

TEST(HandleCommonMessage, ErasingFillsTheDialogBackgroundOrWhiteWhenAsked) {
    for (bool white : {false, true}) {
        TProcedureWorld world;
        TSavedPlatformFlags saved;
        HWND document = TProcedureWorld::NativeOf(world.NewDocument("Erase"));
        // Pending paint messages are used up first, so that none of them draws over the red set up
        // below.
        harness::RunUntilIdle();
        WinState().eraseWhite = white;
        HDC dc = GetDC(document);
        RECT client{};
        GetClientRect(document, &client);
        // Red is neither of the two expected colours, so a spot the erasing missed stands out.
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &client, red);
        DeleteObject(red);
        // The window's own context keeps the origin its last view was drawn at.
        SetViewportOrgEx(dc, 30, 20, nullptr);
        LRESULT result = 0;
        // The fill has to cover the client area from its real corner although the origin is moved.
        // Drawn at the origin (30, 20), it would leave the left 30 columns and the top 20 rows
        // red, and the point (1, 1) would show it. The origin must be back afterwards, since later
        // drawing in this context relies on it.
        EXPECT_TRUE(HandleCommonMessage(document, WM_ERASEBKGND, WPARAM(dc), 0, result)) << white;
        EXPECT_EQ(1, result);
        POINT origin{};
        GetViewportOrgEx(dc, &origin);
        EXPECT_EQ(30, origin.x);
        EXPECT_EQ(20, origin.y);
        // GetPixel counts from the origin as well, so it is set to 0, 0 before the points are
        // read.
        SetViewportOrgEx(dc, 0, 0, nullptr);
        const COLORREF erased = white ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE);
        for (POINT p : {POINT{1, 1}, POINT{client.right / 2, client.bottom / 2},
                        POINT{client.right - 2, client.bottom - 2}})
            EXPECT_EQ(erased, GetPixel(dc, p.x, p.y)) << white << " at " << p.x << ", " << p.y;
        ReleaseDC(document, dc);
    }
}

TEST(HandleCommonMessage, GrowBoxOfAResizableDocumentWindowHitsTheBottomRightCorner) {
    TProcedureWorld world;
    KWindow& window = world.NewDocument("Grow");
    HWND document = TProcedureWorld::NativeOf(window);
    Rect16 grow;
    // The point between the edges is well inside the box, so the test does not depend on which
    // edge still counts as part of it.
    window.GetGrowBoxRect(grow);
    POINT inside{(grow.left + grow.right) / 2, (grow.top + grow.bottom) / 2};
    POINT outside{grow.left - 10, grow.top - 10};
    // WM_NCHITTEST carries screen coordinates, while the box is given in the window's own.
    ClientToScreen(document, &inside);
    ClientToScreen(document, &outside);
    struct Case {
        const char* name;
        POINT point;
        bool resizable;
        bool handled;
    };
    const Case kCases[] = {{"in the grow box", inside, true, true},
                           {"beside it", outside, true, false},
                           {"window without grow box", inside, false, false}};
    for (const Case& c : kCases) {
        // The attribute is changed on the living window, so the handler has to read it at each hit
        // test.
        window.GetAttributes().resizable = c.resizable;
        LRESULT result = 0;
        const bool handled =
            HandleCommonMessage(document, WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y), result);
        EXPECT_EQ(c.handled, handled) << c.name;
        if (c.handled) {
            // With this answer the system itself sizes the window from its corner when the user
            // drags there.
            EXPECT_EQ(HTBOTTOMRIGHT, result) << c.name;
        }
    }
}

TEST(PreFilterMessage, SwallowsWhatQuietOrTrackingWindowsMustNotSee) {
    struct Case {
        const char* name;
        bool quiet, controlTracking, popupTracking;
        UINT message;
        WPARAM wParam;
        bool handled;
        LRESULT result;
    };
    // The high word of WM_COMMAND holds the notification code, and while a control tracks, it
    // decides: 0, 8 (CBN_CLOSEUP) and 768 (EN_CHANGE) go through, but 1 is swallowed with the
    // answer 0. A popup's command is swallowed too, but answered with 1.
    const Case kCases[] = {
        {"activation while quiet", true, false, false, WM_ACTIVATE, WA_ACTIVE, true, 0},
        {"painting while quiet", true, false, false, WM_PAINT, 0, true, 0},
        {"caption activation while quiet", true, false, false, WM_NCACTIVATE, TRUE, true, 0},
        {"activation otherwise", false, false, false, WM_ACTIVATE, WA_ACTIVE, false, 0},
        {"a command while nothing tracks", false, false, false, WM_COMMAND, MAKEWPARAM(77, 1), false, 0},
        {"a popup's command", false, false, true, WM_COMMAND, 512, true, 1},
        {"a tracking control's menu-style command", false, true, false, WM_COMMAND, 77, false, 0},
        {"a tracking combo box's close-up", false, true, false, WM_COMMAND, MAKEWPARAM(77, 8), false, 0},
        {"a tracking edit's change", false, true, false, WM_COMMAND, MAKEWPARAM(77, 768), false, 0},
        {"another notification while a control tracks", false, true, false, WM_COMMAND, MAKEWPARAM(77, 1), true, 0},
        {"keys while a control tracks", false, true, false, WM_KEYDOWN, VK_DOWN, false, 0},
        {"owner drawing while a popup tracks", false, false, true, WM_DRAWITEM, 0, false, 0},
    };
    for (const Case& c : kCases) {
        // Made anew in each pass, so no flag of one row reaches the next.
        TSavedPlatformFlags saved;
        WinState().activationQuiet = c.quiet;
        WinState().controlTracking = c.controlTracking;
        WinState().popupTracking = c.popupTracking;
        PopupMenuState().chosenCommand = 0;
        // None of the rows expects -1, so a handled message must have written its result.
        LRESULT result = -1;
        EXPECT_EQ(c.handled, PreFilterMessage(nullptr, c.message, c.wParam, 0, result)) << c.name;
        if (c.handled) {
            EXPECT_EQ(c.result, result) << c.name;
        }
    }
}

TEST(PreFilterMessage, APopupsCommandIsRememberedAndEndsTheTracking) {
    TSavedPlatformFlags saved;
    WinState().popupTracking = true;
    PopupMenuState() = {};
    LRESULT result = 0;
    // Moving over an item comes before choosing it. The return value is left unchecked, as only
    // the remembered selection matters here.
    PreFilterMessage(nullptr, WM_MENUSELECT, MAKEWPARAM(512, 0), 0, result);
    EXPECT_TRUE(PopupMenuState().itemSelected);
    EXPECT_TRUE(PreFilterMessage(nullptr, WM_COMMAND, MAKEWPARAM(512, 0), 0, result));
    EXPECT_EQ(512, PopupMenuState().chosenCommand);
    // The command ends the tracking by clearing the flag that made the filter take it, so a
    // further command would no longer be held for the popup.
    EXPECT_FALSE(WinState().popupTracking);
}

TEST(HandleControlColor, AnswersTheFrameBrushAndTheEditColourWithThe3DLook) {
    TProcedureWorld world;
    TSavedPlatformFlags saved;
    // The test puts in a brush of its own, so the expected handle is known and cannot be null.
    WinState().frameBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HDC dc = GetDC(world.Frame());
    struct Case {
        const char* name;
        bool look3D;
        UINT message;
        COLORREF editColor;
        bool handled;
        LRESULT brush;
    };
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    const auto frame = reinterpret_cast<LRESULT>(WinState().frameBrush);
    const auto white = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    // An edit is handled only when its colour differs from the window text colour; otherwise the
    // default already draws it correctly. Without the 3D look even the dialog colour is left to
    // the default.
    const Case kCases[] = {
        {"dialog colour", true, WM_CTLCOLORDLG, windowText, true, frame},
        {"button colour", true, WM_CTLCOLORBTN, windowText, true, frame},
        {"edit in another colour", true, WM_CTLCOLOREDIT, RGB(200, 0, 0), true, white},
        {"edit in the window text colour", true, WM_CTLCOLOREDIT, windowText, false, 0},
        {"scroll bar colour", true, WM_CTLCOLORSCROLLBAR, windowText, false, 0},
        {"dialog colour without the 3D look", false, WM_CTLCOLORDLG, windowText, false, 0},
    };
    for (const Case& c : kCases) {
        TLook3DScope look(c.look3D);
        SetEditPeerTextColor(c.editColor);
        // An unlikely colour goes in first, so the edit colour found afterwards cannot be left
        // over from an earlier row.
        SetTextColor(dc, RGB(1, 2, 3));
        LRESULT result = 0;
        EXPECT_EQ(c.handled, HandleControlColor(result, world.Frame(), c.message, dc, 0)) << c.name;
        if (!c.handled) continue;
        EXPECT_EQ(c.brush, result) << c.name;
        // An edit gets its text colour set in the context, while dialogs and buttons get the
        // background colour that matches the brush, so that text does not stand on patches of
        // another colour.
        if (c.message == WM_CTLCOLOREDIT) EXPECT_EQ(c.editColor, GetTextColor(dc)) << c.name;
        else EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetBkColor(dc)) << c.name;
    }
    SetEditPeerTextColor(windowText);
    ReleaseDC(world.Frame(), dc);
    // This must happen while the state still names the test's own brush; when the scope ends, the
    // saved state brings back the earlier handle.
    DeleteObject(WinState().frameBrush);
}

// Native controls' windows -------------------------------------------------------------------------

TEST(ClipperWndProc, PassesErasingScrollingAndControlColoursToItsParent) {
    TProcedureWorld world;
    RegisterClassWith("TestParent", RecordingParentProc);
    // Both parent classes share the recording procedure, so a different outcome can come only from
    // the name of the parent's class.
    RegisterClassWith("VTRepository", RecordingParentProc);
    RegisterClassWith("Clipper", ClipperWndProc);
    struct Case {
        const char* name;
        const char* parentClass;
        UINT message;
        bool passed;
    };
    // Under VTRepository the control colours alone are held back; erasing still reaches that
    // parent.
    const Case kCases[] = {
        {"erasing", "TestParent", WM_ERASEBKGND, true},
        {"scrolling", "TestParent", WM_HSCROLL, true},
        {"a control colour", "TestParent", WM_CTLCOLORBTN, true},
        {"a control colour under the repository", "VTRepository", WM_CTLCOLORBTN, false},
        {"erasing under the repository", "VTRepository", WM_ERASEBKGND, true},
    };
    for (const Case& c : kCases) {
        HWND parent = CreateWindowEx(0, c.parentClass, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                     TProcedureWorld::Instance(), nullptr);
        HWND clipper = CreateWindowEx(0, "Clipper", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
                                      TProcedureWorld::Instance(), nullptr);
        ParentLog().clear();
        // The 7 marks the test's own message, so that one of the same number from another source
        // does not count as passed on.
        const LRESULT answer = SendMessage(clipper, c.message, 7, 9);
        bool seen = false;
        for (const TParentRecord& r : ParentLog()) seen = seen || (r.message == c.message && r.wParam == 7);
        EXPECT_EQ(c.passed, seen) << c.name;
        if (c.passed) {
            // Passing the message on is not enough: the parent's answer must also come back to the
            // sender.
            EXPECT_EQ(kParentAnswer, answer) << c.name;
        }
        // Destroying the parent takes the clipper with it.
        DestroyWindow(parent);
    }
}

TEST(ButtonWndProc, FocusChangesPassOnlyWithTheFocusPassFlag) {
    for (bool pass : {false, true}) {
        TProcedureWorld world;
        TSavedPlatformFlags saved;
        HWND button = CreateWindowEx(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24,
                                     world.Frame(), nullptr, TProcedureWorld::Instance(), nullptr);
        // The procedure is exchanged after creation, so the button's own class procedure has
        // already set the control up.
        SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<intptr_t>(&ButtonWndProc));
        WinState().focusPass = pass;
        SetFocus(button);
        // The class procedure sets BST_FOCUS when it gets WM_SETFOCUS. The bit therefore shows
        // whether the message went through, even though SetFocus was called in both passes.
        EXPECT_EQ(pass, (SendMessage(button, BM_GETSTATE, 0, 0) & BST_FOCUS) != 0) << pass;
        // Everything else reaches the button's class procedure.
        SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
        SendMessage(button, BM_SETSTATE, TRUE, 0);
        // BM_SETSTATE appears as BST_PUSHED only if the class procedure received it, and that must
        // be so with either value of the flag.
        EXPECT_NE(0, SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED) << pass;
    }
}

TEST(EditWndProc, FocusChangesPassOnlyWithTheFocusPassFlag) {
    for (bool pass : {false, true}) {
        TProcedureWorld world;
        TSavedPlatformFlags saved;
        RegisterClassWith("TestParent", RecordingParentProc);
        HWND parent = CreateWindowEx(0, "TestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                     TProcedureWorld::Instance(), nullptr);
        HWND edit = CreateWindowEx(0, "EDIT", "text", WS_CHILD | WS_VISIBLE, 10, 10, 120, 20, parent, nullptr,
                                   TProcedureWorld::Instance(), nullptr);
        SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<intptr_t>(&EditWndProc));
        WinState().focusPass = pass;
        ParentLog().clear();
        SetFocus(edit);
        bool notified = false;
        // An edit's class procedure reports a new focus to its parent as WM_COMMAND with
        // EN_SETFOCUS in the high word. When WM_SETFOCUS is held back, this notification is
        // missing as well.
        for (const TParentRecord& r : ParentLog())
            notified = notified || (r.message == WM_COMMAND && HIWORD(r.wParam) == EN_SETFOCUS);
        EXPECT_EQ(pass, notified) << pass;
        // Text still goes through the class procedure.
        SetWindowText(edit, "changed");
        char text[16] = {};
        GetWindowText(edit, text, int(sizeof text));
        EXPECT_STREQ("changed", text);
    }
}

TEST(DrawOwnerDrawnItem, ComboBoxItemsAreFramedWhiteWithALineAboveASeparatorAndAFocusRectangle) {
    TProcedureWorld world;
    HWND surface = CreateWindowEx(0, "TestFloat", "", WS_POPUP | WS_VISIBLE, 300, 300, 400, 100, nullptr, nullptr,
                                  TProcedureWorld::Instance(), nullptr);
    // The combo box stands at x = 250, clear of the area up to x = 200 where the items are drawn
    // and read back. It is there to supply the item texts.
    HWND combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 250, 10,
                                140, 120, surface, nullptr, TProcedureWorld::Instance(), nullptr);
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM("One"));
    // An entry whose text is a single hyphen is the separator; it gets index 1, which the cases
    // use as their item id.
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM("-"));
    harness::RunUntilIdle();
    struct Case {
        const char* name;
        UINT itemId;
        int top;
        UINT action;
        UINT state;
        bool framed, line, focus;
    };
    // The two separator rows differ only in their position: at top 40 the line is drawn, at top 4
    // it is left out, since nothing stands above it to be separated.
    const Case kCases[] = {
        {"an entry drawn whole", 0, 40, ODA_DRAWENTIRE, 0, true, false, false},
        {"a separator below the top", 1, 40, ODA_DRAWENTIRE, 0, true, true, false},
        {"a separator at the top", 1, 4, ODA_DRAWENTIRE, 0, true, false, false},
        {"an entry with the focus", 0, 40, ODA_DRAWENTIRE, ODS_FOCUS, true, false, true},
        {"a focus change", 0, 40, ODA_FOCUS, 0, false, false, true},
    };
    // Grey differs from the white of the frame and the black of the line. Inverted by a focus
    // rectangle, 128 becomes 127, so that leaves a trace as well.
    const COLORREF grey = RGB(128, 128, 128), white = RGB(255, 255, 255);
    for (const Case& c : kCases) {
        HDC dc = GetDC(surface);
        RECT area{0, 0, 200, 100};
        HBRUSH brush = CreateSolidBrush(grey);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.itemID = c.itemId;
        item.itemAction = c.action;
        item.itemState = c.state;
        item.hwndItem = combo;
        item.hDC = dc;
        // For top 40 the item covers x 20 to 119 and y 40 to 53. Grown by one pixel, its corner
        // lies at (19, 39), the separator's line is looked for at (60, 39), and (60, 47) is well
        // inside.
        item.rcItem = {20, c.top, 120, c.top + 14};
        DrawOwnerDrawnItem(item);
        // The grown rectangle's top-left corner: framed white, or inverted by the focus rectangle.
        const COLORREF corner = GetPixel(dc, 19, c.top - 1);
        // The focus rectangle inverts what is already there, so over a white frame the corner must
        // no longer be white.
        if (c.framed && c.focus) EXPECT_NE(white, corner) << c.name;
        else if (c.framed) EXPECT_EQ(white, corner) << c.name;
        else EXPECT_NE(grey, corner) << c.name; // the focus rectangle alone
        // The separator's line lies one pixel above the item (inside the white frame's row).
        EXPECT_EQ(c.line, GetPixel(dc, 60, c.top - 1) == RGB(0, 0, 0)) << c.name;
        // Inside the item nothing is drawn here.
        EXPECT_EQ(grey, GetPixel(dc, 60, c.top + 7)) << c.name;
        ReleaseDC(surface, dc);
    }
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_COMBOBOX;
    // A height other than 0 goes in, so the 0 below shows that the function really wrote it.
    measure.itemHeight = 17;
    MeasureOwnerDrawnItem(measure);
    EXPECT_EQ(0u, measure.itemHeight);
}

// Lookups ------------------------------------------------------------------------------------------

TEST(FindFrameworkWindow, AnswersTheWindowOfAPeersNativeWindowOnly) {
    TProcedureWorld world;
    KWindow& scene = world.NewDocument("Scene");
    KWindow& palette = world.NewFloating();
    EXPECT_EQ(&scene, FindFrameworkWindow(TProcedureWorld::NativeOf(scene)));
    EXPECT_EQ(&palette, FindFrameworkWindow(TProcedureWorld::NativeOf(palette)));
    // The frame and the client are real windows but belong to no framework window, and a null
    // handle must be answered with null as well.
    for (HWND other : {world.Frame(), world.Client(), HWND(nullptr)}) EXPECT_EQ(nullptr, FindFrameworkWindow(other));
}

TEST(ForEachFloatingWindow, VisitsTheNativeWindowsOfFloatingPeersOnly) {
    TProcedureWorld world;
    world.NewDocument("Scene");
    HWND first = TProcedureWorld::NativeOf(world.NewFloating());
    // A second rectangle keeps the two palettes apart on the screen.
    HWND second = TProcedureWorld::NativeOf(world.NewFloating({600, 400, 700, 500}));
    std::vector<HWND> visited;
    // The callback is a plain function pointer, so the lambda captures nothing and the list
    // travels through the data pointer.
    ForEachFloatingWindow([](HWND window, void* data) { static_cast<std::vector<HWND>*>(data)->push_back(window); },
                          &visited);
    // The order is compared too: the palettes come in the order they were made, and the document
    // window is missing.
    EXPECT_EQ((std::vector<HWND>{first, second}), visited);
}

} // namespace

}  // namespace WindowProceduresTestFile

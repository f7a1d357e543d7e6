// The floating palette peer over the stand-in: its caption and frame sizes, hit testing, the
// system box's window menu and its double click, dragging with the outline on the screen,
// snapping, sizing within the tracking limits, the zoom box, and a screen dump of palettes.
#include "platform/win32/KWinFloatWindow.h"

#include "framework/KFloatWindow.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/RawInput.h"
#include "platform/winapi/testing/TestHarness.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace KWinFloatWindowTestFile {

namespace {

using namespace procedure_test;
namespace harness = winapi::testing;

/// A palette whose client area may grow to 200 x 150 at most.
class TLimitedWindow : public KWindow {
public:
    // Rect16 lists top, left, bottom, right, so the last two values carry the limits that matter
    // here: a client height of 150 and a client width of 200. The sizing test depends on both.
    void GetPlacement(Rect16& limits) override { limits = {40, 60, 150, 200}; }
};

/// The messages WM_CLOSE that reached a palette's procedure.
int& CloseCount() {
    // The count outlives a single test, so the fixture's constructor sets it to zero, and a test
    // that runs several cases must set it to zero again for each case.
    static int count = 0;
    return count;
}

// Stands in for the palette's own procedure once a test installs it with SetWindowLongPtr. It
// counts first and then hands every message on unchanged, so the palette still behaves as usual.
LRESULT CountingFloatProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) ++CloseCount();
    return FloatWndProc(window, message, wParam, lParam);
}

/// The times the menu loop ran its filter (the window menu was open).
int& MenuFilterCount() {
    static int count = 0;
    return count;
}

// A WH_MSGFILTER hook gets the code MSGF_MENU for messages fetched while a menu is open. Returning
// 0 leaves the message to the menu; any other value would swallow it, and the Escape that should
// close the menu would have no effect.
LRESULT CountMenuFilter(int code, WPARAM, LPARAM) {
    if (code == MSGF_MENU) ++MenuFilterCount();
    return 0;
}

class FloatWindowTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the world already exists when its instance
    // is handed to WinState. The counters are cleared here because they are static and keep their
    // values from test to test.
    FloatWindowTest() {
        WinState().instance = TProcedureWorld::Instance();
        WinState().applicationActive = true;
        CloseCount() = 0;
        MenuFilterCount() = 0;
    }

    // Builds a window, fills in its attributes, gives it a peer and keeps the window in fWindows.
    // The returned reference stays good when further palettes are added: a growing vector moves
    // the unique_ptrs, not the windows they own. The attributes must be complete before
    // NewWindowPeer, which is given them to create the native window.
    template <class Window = KWindow>
    KWinFloatWindow& NewPalette(Rect16 rect, bool closeBox = true, bool zoomBox = true, bool growBox = true,
                                bool mayFloat = false) {
        // The order is top, left, bottom, right, so {100, 100, 300, 260} is a palette 160 wide and
        // 200 high with its corner at (100, 100).
        auto window = window_test::NewListedWindow<Window>(Rect32{rect.top, rect.left, rect.bottom, rect.right}, "");
        KWindowAttributes& attributes = window->GetAttributes();
        attributes.kind = kFloatingWindowKind;
        attributes.floating = true;
        attributes.windowRect = rect;
        attributes.hasCloseBox = closeBox;
        attributes.hasZoomBox = zoomBox;
        attributes.resizable = growBox;
        attributes.mayFloat = mayFloat;
        attributes.title.SetText("Palette");
        NewWindowPeer(attributes, *window);
        // The cast is to a reference, so a peer of another class throws std::bad_cast and fails
        // the test at once instead of yielding a null pointer.
        auto& peer = dynamic_cast<KWinFloatWindow&>(*window->GetWindowPeer());
        peer.SetTitle(TString255("Properties"));
        // SW_SHOWNA shows the palette without activating it, so creating one does not change which
        // window is active.
        ShowWindow(peer.GetNativeWindow(), SW_SHOWNA);
        fWindows.push_back(std::move(window));
        return peer;
    }

    static RECT WindowRect(const KWinFloatWindow& peer) {
        RECT rect{};
        GetWindowRect(peer.GetNativeWindow(), &rect);
        return rect;
    }
    /// The screen point at the centre of a part.
    static POINT PartCentre(const KWinFloatWindow& peer, LRESULT part) {
        // The part rectangles are relative to the window's top left corner, not to the client
        // area, so adding the window's screen origin is enough to get a screen point.
        const RECT box = peer.GetPartRect(part);
        const RECT window = WindowRect(peer);
        return {window.left + (box.left + box.right) / 2, window.top + (box.top + box.bottom) / 2};
    }
    /// A drag of `part` from `from` to `to`.
    static void Drag(KWinFloatWindow& peer, LRESULT part, POINT from, POINT to) {
        // The peer is driven directly, without messages. The order is fixed: the press starts the
        // tracking, the move carries it on, and the release at the same point ends it.
        peer.PressPart(part, from);
        peer.TrackTo(to);
        peer.ReleaseAt(to);
    }

    TProcedureWorld world;
    KWinPlatform platform;
    std::vector<std::unique_ptr<KWindow>> fWindows; // before the world they belong to
};

TEST_F(FloatWindowTest, TheCaptionIsSmallAndTheClientAreaLiesInsideFrameAndCaption) {
    struct Case {
        DWORD major, minor;
        int caption; // (19 + 1) x 54 / 100, plus 2 from 4.00 on
        int frame;   // the thick frame from 4.00 on and with a grow box
    };
    const Case kCases[] = {{4, 0, 12, 4}, {3, 51, 10, 4}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.major * 100 + c.minor);
        // The version is stored as major times 100 plus minor, 400 or 351 here. It is set before
        // the palette is created, and each case takes a new palette, so nothing is measured on a
        // window made under the other version.
        WinState().windowsVersion = int16_t(c.major * 100 + c.minor);
        KWinFloatWindow& peer = NewPalette({100, 100, 300, 260});
        EXPECT_EQ(c.caption, peer.GetCaptionHeight());
        EXPECT_EQ(c.frame, peer.GetFrameWidth());
        RECT client{};
        GetClientRect(peer.GetNativeWindow(), &client);
        // With version 4.00 the caption is 20 x 54 / 100 = 10 in whole numbers, plus 2, so 12. The
        // client area is then 160 - 8 = 152 wide and 200 - 8 - 12 = 180 high, with its origin at
        // (104, 116).
        EXPECT_EQ(160 - 2 * c.frame, client.right);
        EXPECT_EQ(200 - 2 * c.frame - c.caption, client.bottom);
        POINT origin{0, 0};
        ClientToScreen(peer.GetNativeWindow(), &origin);
        EXPECT_EQ(100 + c.frame, origin.x);
        EXPECT_EQ(100 + c.frame + c.caption, origin.y);
    }
}

TEST_F(FloatWindowTest, HitTestingFindsTheBoxesTheCaptionAndTheFrame) {
    KWinFloatWindow& peer = NewPalette({100, 100, 300, 260});
    const RECT window = WindowRect(peer);
    struct Case {
        POINT point;
        bool handled;
        LRESULT part;
    };
    // The right and bottom of a RECT lie one past the last pixel, so the points on those edges use
    // minus 1. The x offset of 80 is the middle of the 160 wide palette, clear of the corners and
    // of the boxes in the caption.
    const Case kCases[] = {
        {PartCentre(peer, HTSYSMENU), true, HTSYSMENU},
        {PartCentre(peer, HTCLOSE), true, HTCLOSE},
        {PartCentre(peer, HTMAXBUTTON), true, HTMAXBUTTON},
        {{window.left + 80, PartCentre(peer, HTCAPTION).y}, true, HTCAPTION},
        {{window.left + 80, window.top + 100}, false, 0}, // the client area
        {{window.left + 1, window.top + 100}, true, HTLEFT},
        {{window.right - 1, window.top + 100}, true, HTRIGHT},
        {{window.left + 80, window.bottom - 1}, true, HTBOTTOM},
        {{window.left + 80, window.top + 1}, true, HTTOP},
        {{window.left + 1, window.top + 10}, true, HTTOPLEFT}, // within 20 of the corner
        {{window.right - 10, window.bottom - 1}, true, HTBOTTOMRIGHT},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        LRESULT part = -1;
        EXPECT_EQ(c.handled, peer.FloatHitTest(c.point, part));
        if (c.handled) EXPECT_EQ(c.part, part);
        // The same answer must come out through the window procedure. The point in the client area
        // is left out, because FloatHitTest declines it and names no part to compare.
        if (c.handled)
            EXPECT_EQ(c.part, SendMessage(peer.GetNativeWindow(), WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y)));
    }
}

TEST_F(FloatWindowTest, ABarePaletteHasNoCaptionOrFrameAndAnswersNowhereOnItsBorder) {
    KWinFloatWindow& peer = NewPalette({100, 100, 300, 260}, false, false, false);
    EXPECT_TRUE(peer.IsBare());
    EXPECT_EQ(0, peer.GetCaptionHeight());
    EXPECT_EQ(0, peer.GetFrameWidth());
    EXPECT_EQ(0, peer.GetFrameHeight());
    RECT client{};
    GetClientRect(peer.GetNativeWindow(), &client);
    EXPECT_EQ(160, client.right);
    EXPECT_EQ(200, client.bottom);
    LRESULT part = -1;
    // x = 260 equals the window's right edge, 100 + 160. The hit test still claims this point, but
    // answers that it belongs to no part.
    ASSERT_TRUE(peer.FloatHitTest({260, 180}, part)) << "the right border line";
    EXPECT_EQ(HTNOWHERE, part);
}

TEST_F(FloatWindowTest, ASecondPressOnTheSystemBoxClosesOnlyWithinTheDoubleClickTimeAndNotJustAfterTheMenu) {
    struct Case {
        const char* what;
        uint64_t menuOpenMs;   // before Escape closes the window menu
        uint64_t afterCloseMs; // before the second press
        bool closes;
    };
    // Ticks are 16 ms: 10 ticks 160 ms, 60 ticks 960 ms.
    const Case kCases[] = {
        {"more than 10 ticks after the menu, less than 60 after the first press", 100, 300, true},
        {"within 10 ticks after the menu, more than 60 after the first press", 1200, 50, false},
    };
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, CountMenuFilter, nullptr, 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        KWinFloatWindow& peer = NewPalette({100, 100, 300, 260});
        ASSERT_TRUE(peer.GetFloatStyle() & WS_SYSMENU) << "the zoom box gives it a system box";
        SetWindowLongPtr(peer.GetNativeWindow(), GWLP_WNDPROC, reinterpret_cast<LPARAM>(CountingFloatProc));
        CloseCount() = 0;
        MenuFilterCount() = 0;
        const POINT box = PartCentre(peer, HTSYSMENU);
        // The Escape key must be queued before the press is sent: SendMessage does not return
        // until the menu loop ends, so nothing after it could close the menu. The step sets how
        // long the menu stays open.
        harness::SetInputStep(c.menuOpenMs);
        harness::KeyDown(VK_ESCAPE);
        harness::KeyUp(VK_ESCAPE);
        harness::SetInputStep(10);
        SendMessage(peer.GetNativeWindow(), WM_NCLBUTTONDOWN, HTSYSMENU, MAKELPARAM(box.x, box.y));
        EXPECT_GT(MenuFilterCount(), 0) << "the window menu was open";
        EXPECT_FALSE(peer.IsMenuOpen());
        EXPECT_EQ(0, CloseCount());
        // The menu loop runs the filter for its messages, so an unchanged count after the second
        // press shows that no menu was opened again, even when the press did not close the
        // palette.
        const int menuRuns = MenuFilterCount();
        winapi::AdvanceClock(c.afterCloseMs);
        SendMessage(peer.GetNativeWindow(), WM_NCLBUTTONDOWN, HTSYSMENU, MAKELPARAM(box.x, box.y));
        EXPECT_EQ(c.closes ? 1 : 0, CloseCount());
        EXPECT_EQ(menuRuns, MenuFilterCount()) << "no second menu";
        // 2000 ms is 125 ticks, beyond both limits, so the first press of the next case cannot
        // count as the second press of this one.
        winapi::AdvanceClock(2000);
    }
    UnhookWindowsHookEx(hook);
}

TEST_F(FloatWindowTest, TheWindowMenuOfAToggleWindowOffersTheToggleAndClose) {
    struct Case {
        bool mayFloat;
        std::vector<std::string> items;
    };
    const Case kCases[] = {{true, {"Do Not &Float", "", "&Close"}}, {false, {"&Close"}}};
    for (const Case& c : kCases) {
        KWinFloatWindow& peer = NewPalette({100, 100, 300, 260}, true, true, true, c.mayFloat);
        HMENU menu = peer.AddSystemMenuItems();
        ASSERT_NE(nullptr, menu);
        // The texts are read by position because a separator has no text of its own; it shows up
        // as the empty string between the toggle and Close.
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[64] = {};
            GetMenuString(menu, UINT(i), text, int(sizeof text), MF_BYPOSITION);
            items.emplace_back(text);
        }
        EXPECT_EQ(c.items, items);
        EXPECT_EQ(UINT(SC_CLOSE), GetMenuItemID(menu, GetMenuItemCount(menu) - 1));
        // Each menu obtained from AddSystemMenuItems is given back to the same peer before the
        // next palette is made.
        peer.ReleaseSystemMenu(menu);
    }
}

TEST_F(FloatWindowTest, DraggingPastTheScreensRightEndPutsTheLeftEdgeBack) {
    KWinFloatWindow& peer = NewPalette({100, 100, 300, 260});
    const POINT start = {180, PartCentre(peer, HTCAPTION).y};
    // Unchecked, the left edge would go to 100 + 1400 = 1500. It is held 8 pixels inside the right
    // end of the screen, so a strip of the palette stays within reach, while the top simply
    // follows the mouse from 100 to 120.
    Drag(peer, HTCAPTION, start, {start.x + 1400, start.y + 20});
    const RECT moved = WindowRect(peer);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) - 8, moved.left);
    EXPECT_EQ(120, moved.top);
    EXPECT_EQ(160, moved.right - moved.left) << "moving keeps the size";
    EXPECT_FALSE(peer.IsTracking());
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(FloatWindowTest, ADragNearAnotherPaletteSnapsToIt) {
    KWinFloatWindow& other = NewPalette({100, 500, 300, 660});
    KWinFloatWindow& peer = NewPalette({400, 100, 600, 260});
    const RECT target = WindowRect(other);
    const POINT start = {180, PartCentre(peer, HTCAPTION).y};
    // The right edge ends 10 pixels left of the other palette's left edge, the top 6 below its
    // top.
    const int dx = (target.left - 10) - WindowRect(peer).right;
    // The other palette's left edge is at 500 and its top at 100, so dx is 490 - 260 = 230 and dy
    // is 106 - 400 = -294. Without snapping the palette would end with its right edge at 490 and
    // its top at 106; snapping pulls them to 500 and 100.
    const int dy = (target.top + 6) - WindowRect(peer).top;
    Drag(peer, HTCAPTION, start, {start.x + dx, start.y + dy});
    const RECT moved = WindowRect(peer);
    EXPECT_EQ(target.left, moved.right) << "snapped against the other palette";
    EXPECT_EQ(target.top, moved.top);
    EXPECT_EQ(160, moved.right - moved.left);
}

TEST_F(FloatWindowTest, SizingFromTheTopLeftBeyondTheMaximumWidthMovesTheRightEdge) {
    KWinFloatWindow& peer = NewPalette<TLimitedWindow>({300, 300, 450, 460});
    const RECT before = WindowRect(peer);
    // The maximum client width 200 is a window width of 208.
    Drag(peer, HTTOPLEFT, {before.left + 1, before.top + 1}, {before.left - 100, before.top - 20});
    const RECT after = WindowRect(peer);
    // The left edge follows the mouse; the width held at its maximum moves the right edge.
    EXPECT_EQ(before.left - 101, after.left);
    // The mouse moves 101 to the left, so the left edge goes from 300 to 199. The width would be
    // 261 but is held at 208, which puts the right edge at 407 instead of 460.
    EXPECT_EQ(after.left + 200 + 2 * peer.GetFrameWidth(), after.right);
    EXPECT_NE(before.right, after.right);
    // The mouse moves up 21, yet the top moves only 20. The tallest window is 150 + 2 x 4 + 12 =
    // 170, and the bottom stays at 450, so the top stops at 280. Height is thus limited at the
    // dragged edge, width at the opposite one.
    EXPECT_EQ(before.top - 20, after.top);
    EXPECT_EQ(before.bottom, after.bottom);
}

TEST_F(FloatWindowTest, ReleasingTheZoomBoxTogglesOnlyOverTheBox) {
    KWinFloatWindow& peer = NewPalette({100, 100, 300, 260});
    const POINT box = PartCentre(peer, HTMAXBUTTON);
    Drag(peer, HTMAXBUTTON, box, {box.x - 60, box.y + 80});
    EXPECT_FALSE(peer.IsZoomed()) << "released outside the box";
    Drag(peer, HTMAXBUTTON, box, {box.x - 60, box.y + 80});
    peer.PressPart(HTMAXBUTTON, box);
    // The mouse leaves the box and comes back before the release. Only the place of the release
    // decides, so this drag still toggles the zoom.
    peer.TrackTo({box.x + 80, box.y});
    peer.TrackTo(box);
    peer.ReleaseAt(box);
    EXPECT_TRUE(peer.IsZoomed());
    // The system commands toggle it back and forth too.
    SendMessage(peer.GetNativeWindow(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(peer.IsZoomed());
    SendMessage(peer.GetNativeWindow(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(peer.IsZoomed());
}

TEST_F(FloatWindowTest, ReleasingTheButtonOnTheFrameMakesThePalettesTargetTheApplications) {
    KWinFloatWindow& peer = NewPalette({100, 100, 300, 260});
    KWindow& palette = peer.GetWindow();
    palette.SetTarget(nullptr); // the palette itself
    // The application starts out as its own target, so the check below can only pass if the
    // release changed it.
    world.Application().SetTarget(&world.Application());
    const POINT caption = PartCentre(peer, HTCAPTION);
    SendMessage(peer.GetNativeWindow(), WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(caption.x, caption.y));
    // The cast turns the window into the base class pointer that GetTarget is compared with.
    EXPECT_EQ(static_cast<KEventHandler*>(&palette), world.Application().GetTarget());
    EXPECT_FALSE(WinEventState().leftButtonDown);
}

// A click into a palette leaves the activation where it is while a window of the program is
// active, though the system never told the program it was the active application; only a
// program with no active window brings its frame window forward.
TEST_F(FloatWindowTest, AClickIntoAPaletteActivatesTheFrameOnlyWhenNoWindowOfTheProgramIsActive) {
    KWinFloatWindow& peer = NewPalette({100, 100, 300, 260});
    // An ordinary popup of the program that can hold the activation. It is not kept in fWindows,
    // so the test destroys it itself at the end.
    HWND editor = CreateWindowEx(0, "STATIC", "Editor", WS_POPUP | WS_VISIBLE, 400, 100, 200, 150, nullptr,
                                 nullptr, WinState().instance, nullptr);
    ASSERT_NE(nullptr, editor);
    struct Case {
        bool applicationActive;
        bool editorActive;
        bool frameActivated;
    };
    const Case kCases[] = {{false, true, false}, {true, true, false}, {false, false, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.applicationActive << c.editorActive);
        if (c.editorActive) {
            SetActiveWindow(editor);
        } else {
            // Another program took the keyboard.
            winapi::PostRawEvent(winapi::RawEvent::Screen(winapi::ScreenAction::FocusLost, false, winapi::Now()));
            // The lost focus is only posted, so the queue has to run before the active window is
            // gone.
            harness::RunUntilIdle();
        }
        // Set after the activation has changed, so that anything the change did to the flag is
        // overwritten. The first case pairs a false flag with an active editor, which shows that
        // the flag alone does not bring the frame forward.
        WinState().applicationActive = c.applicationActive;
        ASSERT_EQ(c.editorActive ? editor : nullptr, GetActiveWindow());
        const LRESULT how = SendMessage(peer.GetNativeWindow(), WM_MOUSEACTIVATE, WPARAM(peer.GetNativeWindow()),
                                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        // The palette refuses activation for itself in each case, including the one where the
        // frame window is activated instead.
        EXPECT_EQ(MA_NOACTIVATE, how);
        EXPECT_EQ(c.frameActivated ? world.Frame() : c.editorActive ? editor : nullptr, GetActiveWindow());
    }
    DestroyWindow(editor);
}

TEST_F(FloatWindowTest, TheOutlineDrawnTwiceLeavesTheScreenUnchanged) {
    NewPalette({100, 100, 300, 260});
    // Pending painting must be finished before the first capture, or it could show up later as a
    // difference the outline did not cause.
    harness::RunUntilIdle();
    const harness::Image before = harness::CaptureScreen();
    const RECT outline{90, 80, 320, 280};
    KWinFloatWindow::DrawOutline(outline);
    const harness::Image drawn = harness::CaptureScreen();
    EXPECT_NE(before.At(90, 80), drawn.At(90, 80)) << "the outline inverts the screen";
    EXPECT_EQ(before.At(200, 200), drawn.At(200, 200)) << "inside the outline nothing changes";
    // Inverting the same pixels a second time restores them, which is how an outline can be moved
    // over the screen without repainting the windows below. Both calls must therefore get the same
    // rectangle.
    KWinFloatWindow::DrawOutline(outline);
    const harness::Image after = harness::CaptureScreen();
    ASSERT_EQ(before.width, after.width);
    EXPECT_TRUE(before.pixels == after.pixels);
}

TEST_F(FloatWindowTest, ShortenWithEllipsisCutsFromTheEndUntilTheRestFits) {
    HDC dc = GetDC(nullptr);
    SIZE full{};
    GetTextExtentPoint32(dc, "Properties", 10, &full);
    struct Case {
        int width;
        const char* expected;
    };
    SIZE dots{}, prop{};
    GetTextExtentPoint32(dc, "...", 3, &dots);
    GetTextExtentPoint32(dc, "Prop...", 7, &prop);
    // The widths are measured in the same device context the function uses, so the expected texts
    // do not depend on the font's sizes. A text exactly as wide as the limit still fits. At width
    // 1 not even "P..." fits, but the first letter is kept.
    const Case kCases[] = {{int(full.cx), "Properties"}, {int(prop.cx), "Prop..."}, {1, "P..."}};
    for (const Case& c : kCases) {
        TString255 text("Properties");
        ShortenWithEllipsis(dc, text, c.width);
        EXPECT_STREQ(c.expected, text.GetText()) << c.width;
    }
    ReleaseDC(nullptr, dc);
}

TEST_F(FloatWindowTest, ScreenDumpOfPalettesWithCaptionsAndBoxes) {
    KWinFloatWindow& full = NewPalette({120, 140, 320, 340});
    full.SetTitle(TString255("Properties of the selected object"));
    KWinFloatWindow& closeOnly = NewPalette({120, 380, 260, 520}, true, false, true);
    closeOnly.SetTitle(TString255("Tools"));
    harness::RunUntilIdle();
    for (KWinFloatWindow* peer : {&full, &closeOnly}) {
        RECT client{};
        GetClientRect(peer->GetNativeWindow(), &client);
        HDC dc = GetDC(peer->GetNativeWindow());
        // The client area is filled by hand so that the dump shows a plain face there. The frame
        // and caption come from WM_NCPAINT, where a wParam of 1 asks for the whole frame rather
        // than an update region.
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        ReleaseDC(peer->GetNativeWindow(), dc);
        SendMessage(peer->GetNativeWindow(), WM_NCPAINT, 1, 0);
    }
    const harness::Image screen = harness::CaptureScreen({100, 100, 560, 360});
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "FloatingPalettes.png").string();
    std::string error;
    // The picture is only written for viewing and is not compared with a stored one; the test
    // checks that writing succeeds and then one caption pixel.
    EXPECT_TRUE(harness::WritePng(path, screen, &error)) << error;
    // The caption is filled with the active caption colour.
    const POINT caption = PartCentre(full, HTCAPTION);
    const COLORREF active = GetSysColor(COLOR_ACTIVECAPTION);
    const harness::Image whole = harness::CaptureScreen();
    const uint32_t pixel = whole.At(caption.x + 40, caption.y - 3);
    // The captured pixel has red in the high byte and blue in the low one, while a COLORREF has
    // them the other way round, so the colour is repacked before the comparison.
    EXPECT_EQ((uint32_t(GetRValue(active)) << 16) | (uint32_t(GetGValue(active)) << 8) | GetBValue(active), pixel);
}

} // namespace

}  // namespace KWinFloatWindowTestFile

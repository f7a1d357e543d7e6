// The native control peers: the five kinds and their class table, placing and parking, native
// click tracking (the click reaches the control when the peer is parked again), the scroll bar's
// range and arrows, the popup's entries, item map and dropped height.
#include "platform/win32/KWinControlPeer.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFontSpec.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "framework/KWindowPeer.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WindowProcedures.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace KWinControlPeerTestFile {

namespace {

namespace harness = winapi::testing;

using wintest::ClassOf;
using wintest::TNativeWindowPeer;

/// A control as the peers see it: a view with a message, menu items and a record of what reached
/// it.
class TTestControl final : public KView, public KControlPeerOwner {
public:
    // Frames are given as top, left, bottom, right throughout, so {0, 0, 100, 16} is a bar 100
    // pixels high and 16 wide.
    TTestControl(Rect32 frame, int32_t message, std::vector<std::string> items = {})
        : fMessage(message), fItems(std::move(items)) {
        SetFrame(frame, false, false);
    }

    KView& GetOwnerView() override { return *this; }
    const KFontSpec& GetOwnerFontSpec() override { return fFont; }
    void AddFrameDrawer() override { ++fFrameDrawers; }
    bool DrawsOwnLabel() override { return fOwnLabel; }
    void TrackAction(int16_t part) override { fSteps.push_back(part); }
    int16_t CountItems() override { return int16_t(fItems.size()); }
    // Items count from 1, as in a menu, and a number outside 1..CountItems() yields an empty text.
    void GetItemText(int16_t item, TString& text) override {
        text.SetText(item >= 1 && item <= CountItems() ? fItems[size_t(item - 1)].c_str() : "");
    }
    // Item -1 stands for the closed field (20 pixels) and a "-" separator has no height. Any other
    // number must lie in 1..CountItems(), since it indexes fItems without a check.
    int16_t GetItemHeight(int16_t item) override {
        return item == -1 ? 20 : fItems[size_t(item - 1)] == "-" ? 0 : 15;
    }
    void DrawItem(int16_t item, KPort& port, const Rect16& rect, bool selected) override {
        // The item is noted before any drawing, so a test can tell from fDrawn that the native
        // control asked its owner to paint.
        fDrawn.push_back(item);
        // A selected item gets white text on dark blue (red and green 0, blue 0x8000); the others
        // get black on white.
        const uint16_t back = selected ? 0 : 0xFFFF;
        port.FillRectRGB(rect, back, back, selected ? 0x8000 : 0xFFFF);
        port.SetTextColor(selected ? RGBColor16{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor16{0, 0, 0});
        TString255 text;
        GetItemText(item, text);
        Rect16 inset = rect;
        inset.left = int16_t(inset.left + 3);
        port.DrawText(inset, text, 0, 2 | 4);
    }

    int32_t GetClickMessage() override { return fMessage; }
    // The event number is all that is kept. A button, check box or popup sends its click message
    // here, while a scroll bar sends the part that was pressed.
    void DoEvent(int32_t event, KObject*, void*) override { fEvents.push_back(event); }

    int32_t fMessage;
    std::vector<std::string> fItems;
    KFontSpec fFont;
    bool fOwnLabel = false;
    int fFrameDrawers = 0;
    std::vector<int16_t> fSteps;
    std::vector<int16_t> fDrawn;
    std::vector<int32_t> fEvents;
};

/// The commands the host window got from controls: (wParam, lParam).
std::vector<std::pair<WPARAM, LPARAM>>& HostCommands() {
    // The list is static and so outlives a single test; the fixture's constructor empties it.
    static std::vector<std::pair<WPARAM, LPARAM>> commands;
    return commands;
}

/// The window the controls live in: it paints itself light grey and hands everything else to the
/// common handling of framework windows (control commands, scroll steps, owner-drawn items).
LRESULT HostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_COMMAND carries the control's window in lParam; it is zero for menus and accelerators,
    // which are left out of the record.
    if (message == WM_COMMAND && lParam) HostCommands().emplace_back(wParam, lParam);
    if (message == WM_ERASEBKGND) {
        RECT client{};
        GetClientRect(window, &client);
        // The host class is registered without a background brush, so this is where the grey comes
        // from. Returning 1 tells Windows that the background is done.
        HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        return 1;
    }
    LRESULT result = 0;
    // A true answer means that the message was handled and result filled in; anything else falls
    // through to the default procedure.
    if (HandleCommonMessage(window, message, wParam, lParam, result)) return result;
    return DefWindowProc(window, message, wParam, lParam);
}

/// A screen point just below a combo box's field: on its dropped list.
POINT BelowField(HWND combo) {
    // The rectangle is in screen coordinates, so the point can go straight to WindowFromPoint. It
    // hits the list only while the list is dropped.
    RECT field{};
    GetWindowRect(combo, &field);
    return {field.left + 10, field.bottom + 5};
}

// Shared scene: a visible host window with its window peer, a port on the host's device context, a
// root view for the controls and a list that owns the peers. A typical test makes a control with
// NewControl, gives it a peer with Make, attaches that peer to the host and parks it again with
// Attach(nullptr).
class ControlPeers : public wintest::WinScene {
protected:
    // The control classes are registered before any peer is made, because creating a native window
    // needs its class. The host in turn needs the frame window, which owns it.
    ControlPeers() {
        InitPlatformUtilities();
        InitGraphicsResources();
        WinState().frameWindow = MakeFocusWindow();
        EXPECT_TRUE(RegisterControlClasses());
        EXPECT_TRUE(RegisterColorButtonClass());
        WNDCLASS hostClass{};
        hostClass.lpfnWndProc = HostWndProc;
        hostClass.hInstance = WinState().instance;
        hostClass.lpszClassName = "ControlPeerHost";
        RegisterClass(&hostClass);
        // A WS_POPUP window without border or caption has its client area at its own corner, so
        // host point (50, 20) is screen point (150, 120). The tests rely on this when they add
        // kHostX and kHostY.
        fHost = CreateWindowEx(0, "ControlPeerHost", "", WS_POPUP | WS_VISIBLE, kHostX, kHostY, 320, 200,
                               WinState().frameWindow, nullptr, WinState().instance, nullptr);
        fWindowPeer = std::make_unique<TNativeWindowPeer>(fHost);
        // The context is held for the whole test because fPort draws on it; the destructor gives
        // it back after the port is gone.
        fHostContext = GetDC(fHost);
        fPort = std::make_unique<KWinPort>(fHostContext);
        HostCommands().clear();
    }
    ~ControlPeers() override {
        // The order matters. Peers refer to their controls, so they go before the root view; the
        // controls hold the port, so it goes after them; the port uses the context, so that is
        // released last. Left to the member destructors, all this would happen after the classes
        // and graphics resources had been freed.
        fPeers.clear();
        fRoot.reset();
        fPort.reset();
        ReleaseDC(fHost, fHostContext);
        UnregisterControlClasses();
        ResetNativeControlHosting();
        FreeGraphicsResources();
        FreePlatformUtilities();
    }

    KWinControlPeer& Make(TTestControl& control, int32_t type, Rect16 frame, const char* title = "",
                          int16_t value = 0, int16_t minimum = 0, int16_t maximum = 0) {
        // The fixed 0 before the type is the same for all peers made here. The control is passed
        // as the peer's owner and must stay alive as long as the peer.
        KControlPeer* peer = NewControlPeer(fWindowPeer.get(), frame, TString255(title), value, minimum,
                                            maximum, 0, type, control);
        EXPECT_NE(nullptr, peer);
        // fPeers takes ownership, so the returned reference is good until fPeers is cleared.
        fPeers.emplace_back(peer);
        return static_cast<KWinControlPeer&>(*peer);
    }

    /// A control in the root view (which outlives the peers).
    TTestControl& NewControl(Rect32 frame, int32_t message, std::vector<std::string> items = {}) {
        auto* control = new TTestControl(frame, message, std::move(items));
        control->SetPort(fPort.get());
        fRoot->AddSubView(control);
        return *control;
    }

    /// Focuses the control as the platform control does before it talks to its peer (the port's
    /// origin at the control), then attaches the peer to the host.
    void Attach(KWinControlPeer& peer, TTestControl& control) {
        const Point32 at = control.GetLocation();
        // The origin is the negated location: for a control at left 20, top 10 it becomes (-20,
        // -10), and the control's own point (30, 10) then falls on host point (50, 20).
        fPort->SetOrigin(int16_t(-at.h), int16_t(-at.v));
        peer.Attach(fWindowPeer.get());
    }

    static std::unique_ptr<KView> MakeRoot() {
        auto root = std::make_unique<KView>();
        // 200 high and 320 wide, the same size as the host's client area, so root coordinates
        // equal host coordinates.
        root->SetFrame({0, 0, 200, 320}, false, false);
        return root;
    }

    static constexpr int kHostX = 100, kHostY = 100;
    HWND fHost = nullptr;
    std::unique_ptr<TNativeWindowPeer> fWindowPeer;
    HDC fHostContext = nullptr;
    std::unique_ptr<KWinPort> fPort; ///< the controls' port, on the host's context
    // Built by the member initializer, so the root exists before the constructor's body runs.
    std::unique_ptr<KView> fRoot = MakeRoot();
    std::vector<std::unique_ptr<KControlPeer>> fPeers;
};

TEST_F(ControlPeers, EachTypeGetsItsClassAndOtherTypesNone) {
    struct Case {
        int32_t type;
        const char* className;
        DWORD kind; // the style bits that tell the kind
    };
    // The scroll bar is expected to be horizontal because the frame used below is 80 pixels wide;
    // the next test pins down the width at which that changes.
    const Case kCases[] = {{kPushButtonPeer, "VTBUTTON", BS_PUSHBUTTON},
                           {kCheckBoxPeer, "Button", BS_CHECKBOX},
                           {kRadioButtonPeer, "Button", BS_RADIOBUTTON},
                           {kScrollBarPeer, "VTSCROLLBAR", SBS_HORZ},
                           {kPopupPeer, "COMBOBOX", CBS_DROPDOWNLIST}};
    for (const Case& c : kCases) {
        TTestControl& control = NewControl({0, 0, 20, 80}, 1, {"A"});
        KWinControlPeer& peer = Make(control, c.type, {10, 10, 30, 90}, "Title");
        HWND window = peer.GetControlWindow();
        EXPECT_EQ(c.className, ClassOf(window)) << c.type;
        EXPECT_EQ(fHost, GetParent(window)) << c.type;
        const DWORD style = DWORD(GetWindowLongPtr(window, GWL_STYLE));
        // The kind sits in different low bits for the three families. The combo box styles are the
        // values 1 to 3, hence the mask 3. SBS_HORZ is 0, so for the scroll bar the check is that
        // the SBS_VERT bit is clear.
        const DWORD mask = c.type == kPopupPeer       ? 3u
                           : c.type == kScrollBarPeer ? DWORD(SBS_VERT)
                                                      : DWORD(BS_TYPEMASK);
        EXPECT_EQ(c.kind, style & mask) << c.type;
        EXPECT_EQ(c.type, peer.GetType());
    }
    TTestControl& other = NewControl({0, 0, 20, 80}, 1);
    // The result needs no owner, since an unknown type such as 5 is expected to create nothing.
    EXPECT_EQ(nullptr,
              NewControlPeer(fWindowPeer.get(), {0, 0, 20, 80}, TString255(""), 0, 0, 0, 0, 5, other));
}

TEST_F(ControlPeers, AScrollBarIsVerticalUpToTwentyPixelsWide) {
    struct Case {
        int16_t width;
        bool vertical;
    };
    // The bars are all 100 pixels high, so even the horizontal one at width 21 is taller than
    // wide: the width alone decides, with 20 as the last vertical value.
    for (const Case& c : {Case{16, true}, Case{20, true}, Case{21, false}}) {
        TTestControl& control = NewControl({0, 0, 100, c.width}, 15);
        KWinControlPeer& peer = Make(control, kScrollBarPeer, {0, 0, 100, c.width}, "", 0, 0, 10);
        const DWORD style = DWORD(GetWindowLongPtr(peer.GetControlWindow(), GWL_STYLE));
        EXPECT_EQ(c.vertical, (style & SBS_VERT) != 0) << c.width;
        // The control is one object seen through two bases whose addresses can differ, so each
        // lookup is compared with the pointer to the matching base.
        EXPECT_EQ(static_cast<KControlPeerOwner*>(&control), GetControlOwner(peer.GetControlWindow()));
        EXPECT_EQ(static_cast<KEventHandler*>(&control), GetScrollBarControl(peer.GetControlWindow()));
    }
}

TEST_F(ControlPeers, AScrollBarClampsItsValueToTheRange) {
    TTestControl& control = NewControl({0, 0, 100, 16}, 15);
    KWinControlPeer& peer = Make(control, kScrollBarPeer, {0, 0, 100, 16}, "", 20, 0, 100);
    EXPECT_EQ(0, peer.GetMinimum());
    EXPECT_EQ(100, peer.GetMaximum());
    EXPECT_EQ(20, peer.GetValue());
    // With the range 0..100, 500 is cut to 100 and -5 is raised to 0. The last pair leaves 42
    // behind, which the next step needs.
    for (auto [given, kept] : {std::pair<int16_t, int16_t>{500, 100}, {-5, 0}, {42, 42}}) {
        peer.SetValue(given);
        EXPECT_EQ(kept, peer.GetValue()) << given;
    }
    // 42 now lies below the new minimum, so the value must move up to 50.
    peer.SetMinimum(50);
    EXPECT_EQ(50, peer.GetMinimum());
    EXPECT_EQ(50, peer.GetValue()) << "the position follows the range";
}

TEST_F(ControlPeers, AnEmptyRangeDisablesBothArrowsAndTrackingDoesNothing) {
    TTestControl& control = NewControl({0, 0, 100, 16}, 15);
    KWinControlPeer& peer = Make(control, kScrollBarPeer, {0, 0, 100, 16}, "", 0, 0, 10);
    HWND bar = peer.GetControlWindow();
    // The range becomes 0..0, which is what makes the peer disable the arrows.
    peer.SetMaximum(0);
    EXPECT_EQ(0, peer.GetMaximum());
    // The arrows stay disabled when the range grows behind the peer's back.
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    peer.Attach(fWindowPeer.get());
    harness::RunUntilIdle();
    InvalidateRect(bar, nullptr, TRUE);
    // Pending painting is carried out first, or the capture would show old pixels. The picture is
    // the bottom 16 pixels of the bar, a square that holds the down arrow.
    auto downArrow = [&]() {
        UpdateWindow(bar);
        RECT r{};
        GetWindowRect(bar, &r);
        return harness::CaptureScreen({r.left, r.bottom - 16, r.right, r.bottom});
    };
    const harness::Image disabled = downArrow();
    // The range is emptied again so that SetMaximum goes from an empty range to a filled one. Both
    // pictures are then taken with the range 0..10, and the arrow's state is what differs between
    // them.
    SetScrollRange(bar, SB_CTL, 0, 0, FALSE);
    peer.SetMaximum(10);
    EXPECT_EQ(10, peer.GetMaximum());
    EXPECT_FALSE(harness::ImagesEqual(disabled, downArrow()))
        << "a range that is not empty enables them again";

    peer.SetMaximum(0);
    // The point lies on the down arrow of the 100-pixel bar. Tracking still answers 1, but neither
    // a step nor a final event may reach the control.
    EXPECT_EQ(1, peer.TrackMouse({8, 95}));
    EXPECT_TRUE(control.fSteps.empty());
    EXPECT_TRUE(control.fEvents.empty());
}

TEST_F(ControlPeers, PressingTheDownArrowStepsTheControlAndEndsWithThePart) {
    TTestControl& control = NewControl({0, 0, 100, 16}, 15);
    KWinControlPeer& peer = Make(control, kScrollBarPeer, {0, 0, 100, 16}, "", 0, 0, 10);
    peer.Attach(fWindowPeer.get());
    // With the arrow 16 pixels high, it covers rows 84 to 99, so row 95 hits it. No button is held
    // down by the test, and one step is expected.
    EXPECT_EQ(1, peer.TrackMouse({8, 95}));
    // The same part code arrives twice by different routes: as a step through TrackAction while
    // tracking, and as the event through DoEvent at the end.
    EXPECT_EQ(std::vector<int16_t>{21}, control.fSteps);
    EXPECT_EQ(std::vector<int32_t>{21}, control.fEvents);
    EXPECT_FALSE(WinState().controlTracking);
}

TEST_F(ControlPeers, HideLeavesAScrollBarVisibleButHidesAButton) {
    TTestControl& bar = NewControl({0, 0, 100, 16}, 15);
    TTestControl& button = NewControl({0, 0, 20, 60}, 3);
    KWinControlPeer& barPeer = Make(bar, kScrollBarPeer, {0, 0, 100, 16}, "", 0, 0, 10);
    KWinControlPeer& buttonPeer = Make(button, kPushButtonPeer, {0, 30, 20, 90}, "OK");
    barPeer.Show();
    buttonPeer.Show();
    barPeer.Hide();
    buttonPeer.Hide();
    // The window's own WS_VISIBLE bit is read here, because IsWindowVisible would also depend on
    // the parents.
    EXPECT_TRUE(GetWindowLongPtr(barPeer.GetControlWindow(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongPtr(buttonPeer.GetControlWindow(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(buttonPeer.IsVisible());
    buttonPeer.SetVisible(true);
    EXPECT_TRUE(buttonPeer.IsVisible());
    // The button was made visible just before, so it is the parking alone that makes IsVisible
    // answer false.
    buttonPeer.Attach(nullptr);
    EXPECT_FALSE(buttonPeer.IsVisible()) << "parked in the repository";
}

TEST_F(ControlPeers, AClickTrackedNativelyReachesTheControlWhenTheButtonIsParked) {
    TTestControl& control = NewControl({10, 20, 35, 100}, 3);
    KWinControlPeer& peer = Make(control, kPushButtonPeer, {10, 20, 35, 100}, "Render");
    Attach(peer, control);
    // The point is relative to the control: (30, 10) in a button at left 20, top 10 is host point
    // (50, 20), the spot pressed again further down.
    EXPECT_EQ(1, peer.TrackMouse({30, 10}));
    EXPECT_TRUE(control.fEvents.empty()) << "not before the peer is parked";
    // Parking delivers the pending click. The event is the control's message, 3, and the window
    // moves to the parent that holds parked controls.
    peer.Attach(nullptr);
    EXPECT_EQ(std::vector<int32_t>{3}, control.fEvents);
    EXPECT_EQ(GetNativeParentWindow(nullptr), GetParent(peer.GetControlWindow()));
    // Running the queue dry shows that no message left over from the click reports it a second
    // time.
    harness::RunUntilIdle();
    EXPECT_EQ(std::vector<int32_t>{3}, control.fEvents) << "once";

    // A release outside the button is no click.
    Attach(peer, control);
    harness::Press(kHostX + 50, kHostY + 20);
    // The button covers 20..100 across and 10..35 down in the host, so (300, 190) is well outside
    // it while still on the host.
    harness::Release(kHostX + 300, kHostY + 190);
    harness::RunUntilIdle();
    peer.Attach(nullptr);
    EXPECT_EQ(std::vector<int32_t>{3}, control.fEvents);
}

TEST_F(ControlPeers, ButtonTextHiliteAndTheDefaultLook) {
    TTestControl& control = NewControl({0, 0, 25, 80}, 3);
    KWinControlPeer& peer = Make(control, kPushButtonPeer, {0, 0, 25, 80}, "Cancel");
    TString255 text;
    peer.GetText(text);
    EXPECT_STREQ("Cancel", text.GetText());
    peer.SetText(TString255("Stop"));
    peer.GetText(text);
    EXPECT_STREQ("Stop", text.GetText());
    peer.SetHilite(true);
    // The highlight is checked in the native button itself, whose BM_GETSTATE answer has
    // BST_PUSHED set while it is drawn pressed.
    EXPECT_TRUE(SendMessage(peer.GetControlWindow(), BM_GETSTATE, 0, 0) & BST_PUSHED);
    peer.SetHilite(false);
    EXPECT_FALSE(SendMessage(peer.GetControlWindow(), BM_GETSTATE, 0, 0) & BST_PUSHED);
    // The style is read afresh on each call, since the default look is a change of the button's
    // type bits.
    auto kind = [&]() { return DWORD(GetWindowLongPtr(peer.GetControlWindow(), GWL_STYLE)) & BS_TYPEMASK; };
    peer.SetDefault(true);
    EXPECT_TRUE(peer.IsDefault());
    EXPECT_EQ(DWORD(BS_DEFPUSHBUTTON), kind());
    // Losing and regaining the default role arrives as events, and the peer must switch the native
    // style both ways without a new SetDefault.
    peer.HandleEvent(kResignedDefaultItemEvent);
    EXPECT_EQ(DWORD(BS_PUSHBUTTON), kind());
    peer.HandleEvent(kBecameDefaultItemEvent);
    EXPECT_EQ(DWORD(BS_DEFPUSHBUTTON), kind());
    // A push button carries no value, so value and maximum both read as 0.
    EXPECT_EQ(0, peer.GetValue());
    EXPECT_EQ(0, peer.GetMaximum());
}

TEST_F(ControlPeers, ACheckBoxStartsAtItsValueAndLeavesTogglingToTheControl) {
    TTestControl& control = NewControl({0, 0, 20, 100}, 4);
    KWinControlPeer& peer = Make(control, kCheckBoxPeer, {0, 0, 20, 100}, "Shadows", 1, 0, 1);
    EXPECT_EQ(1, peer.GetValue());
    peer.Attach(fWindowPeer.get());
    // The control starts at 0,0, so the port's origin needs no shift before tracking. A
    // BS_CHECKBOX button does not change its own mark when clicked, which is why the value stays 1
    // below.
    peer.TrackMouse({5, 10});
    peer.Attach(nullptr);
    EXPECT_EQ(std::vector<int32_t>{4}, control.fEvents);
    EXPECT_EQ(1, peer.GetValue()) << "the control toggles the value itself";
    peer.SetValue(0);
    EXPECT_EQ(0, peer.GetValue());
}

TEST_F(ControlPeers, APopupListsItsItemsWithoutSeparatorsAndAnswersTheChosenMenuItem) {
    TTestControl& control = NewControl({20, 20, 40, 120}, 11, {"A", "-", "B"});
    KWinControlPeer& peer = Make(control, kPopupPeer, {20, 20, 40, 120});
    auto& popup = static_cast<KWinPopupPeer&>(peer);
    HWND combo = peer.GetControlWindow();
    // Three menu items give two entries: entry 0 is item 1 and entry 1 is item 3. The peer's value
    // and range are in item numbers, so the maximum is 3 although the list holds two.
    EXPECT_EQ(2, SendMessage(combo, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(1, popup.MenuItemAt(0));
    EXPECT_EQ(3, popup.MenuItemAt(1));
    EXPECT_EQ(1, peer.GetValue());
    EXPECT_EQ(1, peer.GetMinimum());
    EXPECT_EQ(3, peer.GetMaximum());
    EXPECT_FALSE(GetWindowLongPtr(combo, GWL_STYLE) & WS_VSCROLL);

    // The click opens the list; a timer of the tracking loop clicks the second entry.
    peer.Show();
    Attach(peer, control);
    // A timer procedure is a plain function, so the lambda can capture nothing and the combo's
    // handle reaches it through a static.
    static HWND gCombo;
    gCombo = combo;
    // The timer has to be set before TrackMouse, which does not return until the list has closed.
    // Its message is dispatched by the loop running inside that call.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, uintptr_t id, DWORD) {
        // Stopped at once, or it would fire again every 50 milliseconds. A timer without a window
        // is known by the id passed in.
        KillTimer(nullptr, id);
        const POINT below = BelowField(gCombo);
        HWND list = WindowFromPoint(below);
        RECT item{};
        // List entries count from 0, so index 1 is "B". The rectangle is in the list's client
        // coordinates and has to be converted before the click.
        SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(list, &centre);
        harness::Click(centre.x, centre.y);
    });
    EXPECT_EQ(1, peer.TrackMouse({30, 10}));
    peer.Attach(nullptr);
    // The value is the menu item number 3, not the list index 1.
    EXPECT_EQ(3, peer.GetValue());
    EXPECT_EQ(std::vector<int32_t>{11}, control.fEvents);
    TString255 text;
    peer.GetText(text);
    EXPECT_STREQ("B", text.GetText());
    EXPECT_NE(control.fDrawn.end(), std::find(control.fDrawn.begin(), control.fDrawn.end(), 3))
        << "the control drew its item 3";

    peer.SetValue(1);
    EXPECT_EQ(1, peer.GetValue());
    peer.SetValue(2); // the separator is no entry
    EXPECT_EQ(1, peer.GetValue());
    // The text is matched without regard to case: "b" finds "B", which is item 3.
    peer.SetText(TString255("b"));
    EXPECT_EQ(3, peer.GetValue());
}

TEST_F(ControlPeers, APressOutsideTheOpenListClosesItWithoutChoosing) {
    TTestControl& control = NewControl({20, 20, 40, 120}, 11, {"A", "-", "B"});
    KWinControlPeer& peer = Make(control, kPopupPeer, {20, 20, 40, 120});
    peer.Show();
    Attach(peer, control);
    SetTimer(nullptr, 0, 50, [](HWND, UINT, uintptr_t id, DWORD) {
        KillTimer(nullptr, id);
        // The point is on the host but away from both the field and its list, so the press can
        // only dismiss the list.
        harness::Click(kHostX + 300, kHostY + 190);
    });
    EXPECT_EQ(1, peer.TrackMouse({30, 10}));
    // Value, drop state and tracking flag must all be back where they were, although TrackMouse
    // answers 1 as it does for a choice.
    EXPECT_FALSE(SendMessage(peer.GetControlWindow(), CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(1, peer.GetValue());
    EXPECT_FALSE(WinState().controlTracking);
}

TEST_F(ControlPeers, ACheckBoxThatDrawsItsLabelLeavesTheNativeControlItsBox) {
    TTestControl& control = NewControl({20, 20, 36, 140}, 4);
    // Set before the peer is made, so the control gives the same answer from the peer's creation
    // on.
    control.fOwnLabel = true;
    // The native control is only the box; the peer draws the label beside it in the view.
    KWinControlPeer& peer = Make(control, kCheckBoxPeer, {20, 20, 36, 34}, "Label", 0, 0, 1);
    peer.Show();
    Attach(peer, control);
    // The host is erased and the queue emptied before Redraw; an erase that came later would wipe
    // the label out again.
    InvalidateRect(fHost, nullptr, TRUE);
    harness::RunUntilIdle();
    peer.Redraw();
    const harness::Image label =
        harness::CaptureScreen({kHostX + 20 + 14, kHostY + 20, kHostX + 140, kHostY + 36});
    int dark = 0;
    // Counts pure black pixels in the part to the right of the 14-pixel box, where the native
    // control does not reach.
    for (uint32_t pixel : label.pixels) dark += pixel == 0 ? 1 : 0;
    EXPECT_GT(dark, 10) << "the label's text";
}

TEST_F(ControlPeers, APopupOfTwelveItemsShowsNineAtATimeWithAScrollBar) {
    std::vector<std::string> items;
    for (int i = 1; i <= 12; ++i) items.push_back("Item " + std::to_string(i));
    TTestControl& control = NewControl({0, 0, 20, 100}, 11, items);
    KWinControlPeer& peer = Make(control, kPopupPeer, {0, 0, 20, 100});
    auto& popup = static_cast<KWinPopupPeer&>(peer);
    HWND combo = peer.GetControlWindow();
    const int field = int(SendMessage(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    EXPECT_EQ(20 - 4, field) << "the frame's height less 4 on the new shell";
    EXPECT_EQ(15, SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    // Nine entries of 15 pixels, the field of 16 and a fixed 11 make 162.
    EXPECT_EQ(15 * 9 + field + 11, popup.GetDropHeight());

    peer.Show();
    peer.Attach(fWindowPeer.get());
    // Opens the list directly, without a mouse press or the peer's tracking loop, so the test can
    // look at it while it is open.
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = WindowFromPoint(BelowField(combo));
    // The rest reads the list's style and size, so the test stops here if another window lies at
    // that point.
    ASSERT_EQ("ComboLBox", ClassOf(list));
    EXPECT_TRUE(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL);
    RECT client{};
    GetClientRect(list, &client);
    // The division drops a remainder, so a client height from 135 to 149 counts as nine entries.
    EXPECT_EQ(9, client.bottom / 15) << "nine entries at a time";
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ControlPeers, AClippedViewsControlLivesInAClipperWhileAttached) {
    KView panel;
    panel.SetFrame({0, 0, 200, 300}, false, false);
    // The clipping superview is what matters: the control itself is an ordinary one and sets no
    // clipping.
    panel.SetClips(true);
    auto* control = new TTestControl({10, 10, 30, 90}, 3);
    control->SetPort(fPort.get());
    panel.AddSubView(control);
    EXPECT_TRUE(ViewNeedsClipping(*control));
    KWinControlPeer& peer = Make(*control, kPushButtonPeer, {10, 10, 30, 90}, "OK");
    peer.Attach(fWindowPeer.get());
    // While attached, the chain of parents is button, clipper, host; the peer reports the clipper
    // as its host.
    HWND clipper = GetParent(peer.GetControlWindow());
    EXPECT_EQ("Clipper", ClassOf(clipper));
    EXPECT_EQ(fHost, GetParent(clipper));
    EXPECT_EQ(clipper, peer.GetHost());
    peer.Attach(nullptr);
    EXPECT_EQ(GetNativeParentWindow(nullptr), GetParent(peer.GetControlWindow()));
    EXPECT_EQ(nullptr, peer.GetHost()) << "the reusable clipper went back to the pool";
    EXPECT_EQ(clipper, GetClipperWindow(true)) << "and is the first one handed out again";
    // The panel is a local that holds the control. It is gone before the fixture's destructor
    // runs, so the peer has to be dropped here.
    fPeers.clear();
}

TEST_F(ControlPeers, AClippedPopupHasAClipperOfItsOwnAndAFrameDrawer) {
    KView panel;
    panel.SetFrame({0, 0, 200, 300}, false, false);
    panel.SetClips(true);
    auto* control = new TTestControl({10, 10, 30, 90}, 11, {"One", "Two"});
    control->SetPort(fPort.get());
    panel.AddSubView(control);
    KWinControlPeer& peer = Make(*control, kPopupPeer, {10, 10, 30, 90});
    // The frame drawer is added while the peer is being made, before any Attach.
    EXPECT_EQ(1, control->fFrameDrawers);
    // Unlike the button above, the popup has its clipper from the start and keeps it when parked.
    HWND clipper = peer.GetHost();
    EXPECT_EQ("Clipper", ClassOf(clipper));
    EXPECT_EQ(clipper, GetParent(peer.GetControlWindow()));
    peer.Attach(fWindowPeer.get());
    peer.Attach(nullptr);
    EXPECT_EQ(clipper, peer.GetHost()) << "a popup keeps its clipper";
    fPeers.clear();
    EXPECT_FALSE(IsWindow(clipper)) << "and destroys it with itself";
}

TEST_F(ControlPeers, OperationsWithoutTheControlWindowFailWithMinusFive) {
    TTestControl& control = NewControl({0, 0, 20, 80}, 3);
    KWinControlPeer& peer = Make(control, kPushButtonPeer, {0, 0, 20, 80}, "OK");
    // The native window goes while the peer still holds its handle; the calls below must then
    // raise failure -5.
    DestroyWindow(peer.GetControlWindow());
    TString255 text;
    EXPECT_FAILURE(peer.Show(), -5);
    EXPECT_FAILURE(peer.GetText(text), -5);
    EXPECT_FAILURE(peer.SetValue(1), -5);
    EXPECT_FAILURE(peer.MoveTo(1, 1), -5);
    EXPECT_FAILURE(peer.Redraw(), -5);
}

TEST_F(ControlPeers, MoveToAndSetSizeKeepTheOtherHalf) {
    TTestControl& control = NewControl({0, 0, 20, 80}, 3);
    KWinControlPeer& peer = Make(control, kPushButtonPeer, {10, 10, 30, 90}, "OK");
    HWND button = peer.GetControlWindow();
    peer.MoveTo(40, 50);
    // The size is set after the move, so the position read below shows that SetSize left (40, 50)
    // alone.
    peer.SetSize(100, 24);
    RECT rect{};
    GetWindowRect(button, &rect);
    POINT topLeft{rect.left, rect.top};
    ScreenToClient(fHost, &topLeft);
    EXPECT_EQ(40, topLeft.x);
    EXPECT_EQ(50, topLeft.y);
    EXPECT_EQ(100, rect.right - rect.left);
    EXPECT_EQ(24, rect.bottom - rect.top);
}

TEST_F(ControlPeers, ScreenDumpOfTheFiveKinds) {
    TTestControl& button = NewControl({15, 15, 38, 95}, 3);
    TTestControl& check = NewControl({50, 15, 66, 135}, 4);
    TTestControl& radio = NewControl({75, 15, 91, 135}, 12);
    TTestControl& bar = NewControl({15, 290, 185, 306}, 15);
    TTestControl& popup = NewControl({105, 15, 127, 135}, 11, {"Phong", "Lambert", "-", "Flat"});
    std::vector<KWinControlPeer*> peers{
        &Make(button, kPushButtonPeer, {15, 15, 38, 95}, "Render"),
        &Make(check, kCheckBoxPeer, {50, 15, 66, 135}, "Shadows", 1, 0, 1),
        &Make(radio, kRadioButtonPeer, {75, 15, 91, 135}, "Ray trace", 0, 0, 1),
        &Make(bar, kScrollBarPeer, {15, 290, 185, 306}, "", 30, 0, 100),
        &Make(popup, kPopupPeer, {105, 15, 127, 135})};
    // The radio button was made with value 0, so its mark in the picture comes from this call.
    static_cast<KWinCheckPeer*>(peers[2])->SetValue(1);
    // The background is painted first; the controls are then shown and drawn over it one by one.
    InvalidateRect(fHost, nullptr, TRUE);
    harness::RunUntilIdle();
    for (KWinControlPeer* peer : peers) {
        peer->Show();
        // The downcast is valid because all owners in this test are TTestControl objects. The
        // port's origin must be moved for each control, or they would all draw at one place.
        Attach(*peer, static_cast<TTestControl&>(peer->GetOwner().GetOwnerView()));
        peer->Redraw();
    }
    const harness::Image screen = harness::CaptureScreen({kHostX, kHostY, kHostX + 320, kHostY + 200});
    EXPECT_TRUE(harness::WritePng("ControlPeerScreen.png", screen));
    // The host's grey around the controls, the button face inside the button, the popup's first
    // entry drawn by the control.
    EXPECT_EQ(0xC0C0C0u, screen.At(5, 5));
    // A captured pixel is 0xRRGGBB while a COLORREF keeps red in the low byte, so the channels are
    // taken apart and put together again with RGB.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB((screen.At(40, 30) >> 16) & 0xFF,
                                              (screen.At(40, 30) >> 8) & 0xFF, screen.At(40, 30) & 0xFF));
    EXPECT_NE(popup.fDrawn.end(), std::find(popup.fDrawn.begin(), popup.fDrawn.end(), 1));
}

} // namespace

}  // namespace KWinControlPeerTestFile

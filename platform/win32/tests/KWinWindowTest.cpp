// The Win32 window peer over the stand-in: making windows by kind, showing them, the switch
// between floating and document mode, titles, painting, the system menus, the z-order walk, the
// coordinate conversions and quiet showing; and a screen dump of a document and a floating
// window.
#include "platform/win32/KWinWindow.h"

#include "platform/win32/PaletteManager.h"
#include "platform/winapi/GdiScreen.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFloatWindow.h"
#include "framework/tests/ResourceChain.h"
#include "platform/win32/KWinFloatWindow.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/SystemMenus.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/GdiScreen.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KWinWindowTestFile {

namespace {

using namespace procedure_test;
using resource_test::Bytes;
namespace harness = winapi::testing;

// Goes into the string list below and is compared with the menu text later, so the two cannot
// drift apart.
constexpr const char* kToggleText = "Float Window";

// GetWindowRect answers in screen coordinates even for an MDI child, so a caller that wants client
// coordinates has to convert the point itself.
POINT TopLeftOnScreen(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top};
}

/// 'STR#' 250 with the toggle item's text at 15.
Bytes ToggleStrings() {
    // String lists count from 1: fourteen empty strings fill items 1 to 14, and the text appended
    // next becomes item 15.
    std::vector<std::string> texts(14, "");
    texts.push_back(kToggleText);
    return resource_test::StringList(texts);
}

/// An 8-bit icon whose first row is index 0 (transparent) and every other pixel index 35.
Bytes IconPixels(int size) {
    // One byte per pixel, row after row without padding: 1024 bytes for a 32 pixel icon, 256 for a
    // 16 pixel one.
    Bytes bytes(size_t(size * size), 35);
    std::fill_n(bytes.begin(), size, 0);
    return bytes;
}

/// 'clut' 8 as the program's resource file holds it (the 8-bit maps' default colours): the
/// 6 x 6 x 6 cube from white down without black, ten steps each of red, green, blue and grey,
/// then black.
Bytes StandardColorTable() {
    // The header is a 32-bit seed, 16-bit flags and the index of the last entry, which is 255 for
    // 256 entries. Each entry takes four 16-bit values: its index, then red, green and blue.
    Bytes bytes;
    resource_test::Put32(bytes, 0);
    resource_test::Put16(bytes, 0);
    resource_test::Put16(bytes, 255);
    int index = 0;
    // Numbers the entries in the order they are put, so the order of the loops below decides which
    // index a colour gets.
    auto put = [&](uint32_t r, uint32_t g, uint32_t b) {
        for (uint32_t v : {uint32_t(index++), r, g, b}) resource_test::Put16(bytes, v);
    };
    // Blue runs fastest and red slowest, so a cube colour has the index (5-r)*36 + (5-g)*6 +
    // (5-b). White, 5/5/5, gets 0; index 35, used for the icon pixels, is 0*36 + 5*6 + 5, which is
    // r=5, g=0, b=0: pure red. Black is left out here, giving 215 entries.
    for (int r = 5; r >= 0; --r)
        for (int g = 5; g >= 0; --g)
            for (int b = 5; b >= 0; --b)
                if (r + g + b > 0) put(r * 0x3333u, g * 0x3333u, b * 0x3333u);
    // The multiples of 0x11 that the cube does not have: its own levels are 0xFF, 0xCC, 0x99,
    // 0x66, 0x33 and 0.
    const uint32_t kSteps[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    for (int channel = 0; channel < 4; ++channel)
        for (uint32_t step : kSteps) {
            // Widens 8 bits to 16 by repeating the byte, so 0xEE becomes 0xEEEE, in step with
            // 0x3333 for the cube.
            const uint32_t v = step * 0x101;
            // Channels 0, 1 and 2 fill one component each; channel 3 passes all three tests and so
            // gives the greys.
            put(channel == 0 || channel == 3 ? v : 0, channel == 1 || channel == 3 ? v : 0,
                channel == 2 || channel == 3 ? v : 0);
        }
    // After 215 cube colours and 4 * 10 steps, black lands on index 255, the last one the header
    // announces.
    put(0, 0, 0);
    return bytes;
}

/// The procedure world with the Win32 platform installed, the window peer's resources, and
/// framework windows whose peers the platform makes.
class WindowPeerTest : public ::testing::Test {
protected:
    // Makes the framework window without a peer. A test then gets the peer from NewWindowPeer or
    // by showing the window. The fixture owns the window, so the reference stays good until the
    // test ends.
    template <class Window = KWindow>
    Window& NewWindow(KWindowAttributes attributes) {
        const Rect16& r = attributes.windowRect;
        auto window = window_test::NewListedWindow<Window>(Rect32{r.top, r.left, r.bottom, r.right}, "");
        // Replaces the attributes wholesale, so the title and kind come from the caller and not
        // from the empty title passed above.
        window->GetAttributes() = attributes;
        // Taken before the move, which leaves the local pointer null while the window itself stays
        // where it is.
        Window& made = *window;
        fWindows.push_back(std::move(window));
        return made;
    }
    /// A window whose peer the platform has made (hidden).
    template <class Window = KWindow>
    Window& NewMadeWindow(const KWindowAttributes& attributes) {
        Window& window = NewWindow<Window>(attributes);
        // The returned pointer can be dropped because the window keeps the new peer, which
        // GetWindowPeer then answers.
        NewWindowPeer(window.GetAttributes(), window);
        return window;
    }
    // Rect16 lists top, left, bottom, right: the default is at x 600, y 300, 160 wide and 100
    // high. The kind and the floating flag are both set, since the kind alone does not make a
    // window float.
    static KWindowAttributes FloatingAttributes(Rect16 rect = {300, 600, 400, 760}) {
        KWindowAttributes attributes = Attributes(kFloatingWindowKind, rect);
        attributes.floating = true;
        return attributes;
    }
    // The default rectangle is at x 60, y 40, 300 wide and 200 high; several tests below count on
    // these numbers. The window state is left at its default.
    static KWindowAttributes Attributes(int16_t kind, Rect16 rect = {40, 60, 240, 360}) {
        KWindowAttributes attributes;
        attributes.kind = kind;
        attributes.windowRect = rect;
        attributes.title.SetText("Scene 1");
        return attributes;
    }
    // The window must have a peer at this moment, as the pointer is dereferenced unchecked. A peer
    // of another class makes the cast throw std::bad_cast.
    static KWinWindow& PeerOf(KWindow& window) { return dynamic_cast<KWinWindow&>(*window.GetWindowPeer()); }
    // Ask again after changing between floating and document mode: that replaces the peer, and the
    // old handle goes with it.
    static HWND NativeOf(KWindow& window) { return PeerOf(window).GetNativeWindow(); }

    // Members are destroyed in reverse order: first the windows with their peers, then the
    // resources and the platform, and the world last. A new member that peers need while they are
    // destroyed has to stand before fWindows.
    TProcedureWorld world;
    KWinPlatform platform;
    // Both icon sizes share the id 256 and use the colours of 'clut' 8. A window that answers
    // another icon id finds no icon here.
    TResourceChain resources{{{'STR#', 250, ToggleStrings()},
                              {'icl8', 256, IconPixels(32)},
                              {'clut', 8, StandardColorTable()},
                              {'ics8', 256, IconPixels(16)}}};
    std::vector<std::unique_ptr<KWindow>> fWindows; // before the world they belong to
};

TEST_F(WindowPeerTest, MakesEachKindAsItsClassWithTheTitleAndRectangle) {
    struct Case {
        int16_t kind;
        const char* className;
        bool child;       // of the MDI client, else a popup owned by the frame
        const char* text; // floating windows are made without title
    };
    const Case kCases[] = {{kDocumentWindowKind, "Document", true, "Scene 1"},
                           {kDialogBoxKind, "MoveableDialog", false, "Scene 1"},
                           {kFloatingWindowKind, "FloatWindow", false, ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.className);
        KWindowAttributes attributes = Attributes(c.kind);
        // The flag has to follow the kind: a window of the floating kind that may float but has
        // this flag off is made as a "Document" window, as the toggle test shows.
        attributes.floating = c.kind == kFloatingWindowKind;
        KWindow& window = NewWindow(attributes);
        KWindowPeer* peer = NewWindowPeer(window.GetAttributes(), window);
        ASSERT_EQ(peer, window.GetWindowPeer()) << "the window keeps its peer";
        HWND native = NativeOf(window);
        ASSERT_TRUE(IsWindow(native));
        EXPECT_EQ(c.className, ClassOf(native));
        EXPECT_EQ(c.text, TextOf(native));
        EXPECT_FALSE(IsWindowVisible(native)) << "made hidden";
        EXPECT_EQ(c.kind == kFloatingWindowKind, dynamic_cast<KWinFloatWindow*>(peer) != nullptr);
        if (c.child) {
            EXPECT_EQ(world.Client(), GetParent(native));
        } else {
            // A popup has an owner and no parent, so the frame is looked up with GW_OWNER here,
            // whereas the MDI child is checked with GetParent.
            EXPECT_TRUE(GetWindowLong(native, GWL_STYLE) & WS_POPUP);
            EXPECT_EQ(world.Frame(), GetWindow(native, GW_OWNER));
        }
        POINT topLeft = TopLeftOnScreen(native);
        // A child's rectangle is given in coordinates of the MDI client and a popup's in screen
        // coordinates. After this conversion both must answer the left 60 and top 40 of the
        // default rectangle.
        if (c.child) ScreenToClient(world.Client(), &topLeft);
        EXPECT_EQ(60, topLeft.x);
        EXPECT_EQ(40, topLeft.y);
        EXPECT_FALSE(PeerOf(window).IsBeingPositioned());
        ASSERT_NE(nullptr, peer->GetPort()) << "bound at WM_NCCREATE with a port";
        void* context = nullptr;
        peer->GetPort()->GetNativeContext(context);
        // GetDC answers the same handle again for a window that has its own context, so comparing
        // handles is enough.
        EXPECT_EQ(GetDC(native), context) << "the window's own context";
    }
}

TEST_F(WindowPeerTest, OnAPaletteScreenAWindowDrawsWithTheProgramPalette) {
    // The manager is freed before the depth changes and made again after it, so that the palette
    // read below belongs to the 8-bit screen.
    FreePaletteManager();
    winapi::SetScreenDepth(winapi::ScreenDepth::Palette8, 20);
    InitPaletteManager();
    HPALETTE program = GetPaletteManager()->GetPalette();
    ASSERT_NE(nullptr, program);
    KWindow& window = NewMadeWindow(Attributes(kDocumentWindowKind));
    ASSERT_NE(nullptr, PeerOf(window).GetPort());
    void* native = nullptr;
    PeerOf(window).GetPort()->GetNativeContext(native);
    HDC context = static_cast<HDC>(native);
    ASSERT_NE(nullptr, context);
    // Selecting another palette hands back the one the window drew with.
    LOGPALETTE one{0x300, 1, {{255, 0, 0, 0}}};
    // A palette of a single red entry; it serves to push the current one out of the context.
    HPALETTE other = CreatePalette(&one);
    EXPECT_EQ(program, SelectPalette(context, other, FALSE));
    // Puts the program's palette back first, because a palette must not be deleted while it is
    // selected into a context.
    SelectPalette(context, program, FALSE);
    DeleteObject(other);
    // The depth and the manager outlive this test's window, so both are returned to true colour in
    // the same order: free, change, make.
    FreePaletteManager();
    winapi::SetScreenDepth(winapi::ScreenDepth::TrueColor);
    InitPaletteManager();
}

TEST_F(WindowPeerTest, UnknownKindRaisesMinusOne) {
    // NewWindow makes no peer, so kind 3 goes unnoticed until NewWindowPeer has to choose a window
    // class for it.
    KWindow& window = NewWindow(Attributes(3));
    EXPECT_FAILURE(NewWindowPeer(window.GetAttributes(), window), -1);
}

TEST_F(WindowPeerTest, ToggleWindowInDocumentModeIsAnMDIChildAndFloatsAtTheSameScreenPosition) {
    KWindowAttributes attributes = Attributes(kFloatingWindowKind);
    attributes.mayFloat = true;
    attributes.resizable = true;
    // With the floating kind, this flag decides the mode in which the window starts.
    attributes.floating = false;
    KWindow& window = NewWindow(attributes);
    // The window has no peer yet; showing it through the framework makes one, which is why
    // NativeOf works on the next line.
    window.SetShown(true, true);
    HWND document = NativeOf(window);
    ASSERT_EQ("Document", ClassOf(document));
    EXPECT_EQ(world.Client(), GetParent(document));
    EXPECT_FALSE(PeerOf(window).IsFloatingPeer());
    EXPECT_TRUE(IsWindowVisible(document));
    const POINT before = TopLeftOnScreen(document);

    // Deletes the document peer and makes a floating one, so the handle in document must not be
    // used from here on.
    window.SetFloating(true);
    // The handle of the destroyed document window may be given out again: the MDI client is
    // checked for children instead.
    EXPECT_EQ(nullptr, GetWindow(world.Client(), GW_CHILD)) << "the document window is gone with its peer";
    HWND floating = NativeOf(window);
    EXPECT_EQ("FloatWindow", ClassOf(floating));
    EXPECT_NE(nullptr, dynamic_cast<KWinFloatWindow*>(window.GetWindowPeer()));
    EXPECT_TRUE(GetWindowLong(floating, GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(world.Frame(), GetWindow(floating, GW_OWNER));
    EXPECT_TRUE(IsWindowVisible(floating)) << "a visible window is shown again";
    const POINT after = TopLeftOnScreen(floating);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    // The kind stays the same in both modes; only the floating attribute tells them apart.
    EXPECT_EQ(kFloatingWindowKind, window.GetAttributes().kind);

    // The way back makes a third native window, which must land at the first one's screen position
    // although a child's coordinates count from the MDI client.
    window.SetFloating(false);
    HWND again = NativeOf(window);
    EXPECT_EQ("Document", ClassOf(again));
    const POINT back = TopLeftOnScreen(again);
    EXPECT_EQ(before.x, back.x);
    EXPECT_EQ(before.y, back.y);
}

TEST_F(WindowPeerTest, ShowingADocumentWindowTakesItsRequestedState) {
    struct Case {
        int16_t state;
        bool zoomed, iconic;
    };
    const Case kCases[] = {{kWindowStateNormal, false, false},
                           {kWindowStateMaximised, true, false},
                           {kWindowStateMinimised, false, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.state);
        KWindowAttributes attributes = Attributes(kDocumentWindowKind);
        attributes.windowState = c.state;
        KWindow& window = NewMadeWindow(attributes);
        // A hidden window is not maximised at once: the peer remembers the wish and carries it out
        // when the window is first shown.
        EXPECT_EQ(c.state == kWindowStateMaximised, PeerOf(window).GetMaximiseOnShow());
        EXPECT_FALSE(IsWindowEnabled(NativeOf(window))) << "made disabled";
        // Called on the peer and not on the window, so that the peer and its native handle are
        // still there to look at after hiding.
        window.GetWindowPeer()->SetShown(true, true);
        HWND native = NativeOf(window);
        EXPECT_TRUE(IsWindowVisible(native));
        EXPECT_TRUE(IsWindowEnabled(native));
        EXPECT_EQ(c.zoomed, IsZoomed(native) != 0);
        EXPECT_EQ(c.iconic, IsIconic(native) != 0);
        EXPECT_FALSE(PeerOf(window).GetMaximiseOnShow()) << "cleared when shown";
        // Showing and enabling go together, and so do hiding and disabling: a hidden document
        // window must not take input.
        window.GetWindowPeer()->SetShown(false, true);
        EXPECT_FALSE(IsWindowVisible(native));
        EXPECT_FALSE(IsWindowEnabled(native));
        window.SetShown(false, false);
    }
}

TEST_F(WindowPeerTest, ANewDocumentWindowMaximisesWhenTheActiveOneIsMaximised) {
    KWindowAttributes attributes = Attributes(kDocumentWindowKind);
    attributes.windowState = kWindowStateMaximised;
    KWindow& first = NewWindow(attributes);
    first.SetShown(true, true);
    ASSERT_TRUE(IsZoomed(NativeOf(first)));
    // Its attributes ask for no maximised state, so being zoomed below can only come from the
    // active first window.
    KWindow& second = NewWindow(Attributes(kDocumentWindowKind));
    second.SetShown(true, true);
    EXPECT_TRUE(IsZoomed(NativeOf(second)));
}

TEST_F(WindowPeerTest, UnknownStatesRaiseMinusOne) {
    KWindowAttributes attributes = Attributes(kDocumentWindowKind);
    // 7 is none of the three states. Making the hidden peer accepts it; the failure comes when the
    // state has to be turned into a way of showing.
    attributes.windowState = 7;
    KWindow& window = NewMadeWindow(attributes);
    KWindowPeer& peer = *window.GetWindowPeer();
    EXPECT_FAILURE(peer.SetShown(true, true), -1);
    // Zero is refused too, so an unset state does not pass as normal.
    EXPECT_FAILURE(peer.SetWindowState(0, false), -1);
    EXPECT_FAILURE(peer.SetOrigin(0, 0), -1);
    Rect16 rect;
    // Clip calls raise their own code, distinct from the -1 for bad values.
    EXPECT_FAILURE(peer.GetClipRect(rect), kPortNotImplemented); // 35526
    EXPECT_FAILURE(peer.RestoreClip(), kPortNotImplemented);
    // The earlier failures leave the peer usable: a valid state is still accepted and then
    // answered by GetWindowState.
    EXPECT_NO_FAILURE(peer.SetWindowState(kWindowStateMaximised, false));
    EXPECT_EQ(kWindowStateMaximised, peer.GetWindowState());
}

TEST_F(WindowPeerTest, RestoringAShownFloatingWindowLeavesTheActivationWhereItWas) {
    KWindow& floating = NewMadeWindow(FloatingAttributes());
    // Shown without activation; the document shown next becomes the active side whose place must
    // not be taken.
    floating.GetWindowPeer()->SetShown(true, false);
    KWindow& document = NewWindow(Attributes(kDocumentWindowKind));
    document.SetShown(true, true);
    const HWND active = GetActiveWindow();
    ASSERT_NE(NativeOf(floating), active);
    // Win32's plain restore activates the window it restores, so the peer has to restore a
    // floating window in a way that does not.
    EXPECT_NO_FAILURE(floating.GetWindowPeer()->SetWindowState(kWindowStateNormal, false));
    EXPECT_EQ(active, GetActiveWindow());
    EXPECT_TRUE(IsWindowVisible(NativeOf(floating)));
}

TEST_F(WindowPeerTest, AFloatingWindowShowsOnlyTheFileNameOfItsTitle) {
    struct Case {
        const char* title;
        const char* floating;
    };
    // The directories go first, then the last extension. "/data/my.scene.vtl" gives "my.scene.vtl"
    // and then "my.scene". The dot in "/a.b/name" belongs to a directory and cuts nothing, and a
    // dot that begins the name, as in ".hidden", starts no extension.
    const Case kCases[] = {{"/data/scenes/wood grain.vtl", "wood grain"},
                           {"/data/my.scene.vtl", "my.scene"},
                           {"/a.b/name", "name"},
                           {"Palette", "Palette"},
                           {"/data/.hidden", ".hidden"}};
    KWindow& floating = NewMadeWindow(FloatingAttributes());
    KWindow& document = NewMadeWindow(Attributes(kDocumentWindowKind));
    for (const Case& c : kCases) {
        floating.GetWindowPeer()->SetTitle(TString255(c.title));
        EXPECT_EQ(c.floating, TextOf(NativeOf(floating))) << c.title;
        document.GetWindowPeer()->SetTitle(TString255(c.title));
        EXPECT_EQ(c.title, TextOf(NativeOf(document))) << "a document window keeps the whole title";
    }
}

TEST_F(WindowPeerTest, BeginPaintAnswersTheUpdateAreaAndRaisesMinusOneWhenPaintingAlready) {
    KWindow& window = NewWindow(Attributes(kDocumentWindowKind));
    window.SetShown(true, true);
    HWND native = NativeOf(window);
    // Showing leaves client area waiting to be painted; it is cleared so that the update area is
    // exactly the rectangle invalidated next.
    ValidateRect(native, nullptr);
    const RECT dirty{20, 10, 70, 35};
    InvalidateRect(native, &dirty, FALSE);
    KWindowPeer& peer = *window.GetWindowPeer();
    ASSERT_TRUE(peer.GetUpdateRect());
    Rect16 area;
    EXPECT_NO_FAILURE(peer.BeginPaint(area));
    // The same area in the other order: RECT holds left, top, right, bottom as 20, 10, 70, 35, and
    // Rect16 holds top, left, bottom, right as 10, 20, 35, 70.
    EXPECT_EQ((Rect16{10, 20, 35, 70}), area);
    Rect16 again;
    // The refused call must leave the open pass alone, since the single EndPaint below still has
    // to close it.
    EXPECT_FAILURE(peer.BeginPaint(again), -1);
    peer.EndPaint();
    EXPECT_FALSE(peer.GetUpdateRect()) << "the paint pass validated the area";
    // Nothing is invalid any more, and an empty update area is still no failure.
    EXPECT_NO_FAILURE(peer.BeginPaint(again)); // a new pass after EndPaint
    peer.EndPaint();
}

TEST_F(WindowPeerTest, InvalidateAndValidateWorkInTheWindowsClientArea) {
    KWindow& window = NewWindow(Attributes(kDocumentWindowKind));
    window.SetShown(true, true);
    HWND native = NativeOf(window);
    ValidateRect(native, nullptr);
    KWindowPeer& peer = *window.GetWindowPeer();
    // Top 5, left 6, bottom 15, right 26: all four numbers differ, so swapped axes would show in
    // the checks below.
    peer.InvalidateRect({5, 6, 15, 26});
    RECT update{};
    // FALSE asks for the rectangle without erasing the background, so the query leaves the update
    // area as it is.
    ASSERT_TRUE(GetUpdateRect(native, &update, FALSE));
    EXPECT_EQ(6, update.left);
    EXPECT_EQ(5, update.top);
    EXPECT_EQ(26, update.right);
    EXPECT_EQ(15, update.bottom);
    peer.ValidateRect({5, 6, 15, 26});
    EXPECT_FALSE(peer.GetUpdateRect());
}

TEST_F(WindowPeerTest, LocalAndGlobalPointsDifferByTheClientOrigin) {
    KWindow& window = NewWindow(Attributes(kDocumentWindowKind));
    window.SetShown(true, true);
    HWND native = NativeOf(window);
    POINT origin{0, 0};
    ClientToScreen(native, &origin);
    // Point16 takes x first, unlike Rect16, which starts with top: 7 is added to the origin's x
    // and 9 to its y.
    Point16 point{7, 9};
    window.GetWindowPeer()->LocalToGlobal(point);
    EXPECT_EQ((Point16{int16_t(origin.x + 7), int16_t(origin.y + 9)}), point);
    window.GetWindowPeer()->GlobalToLocal(point);
    EXPECT_EQ((Point16{7, 9}), point);
}

TEST_F(WindowPeerTest, SetBoundsPlacesTheClientAreaOnTheRectangle) {
    KWindow& window = NewWindow(Attributes(kDocumentWindowKind));
    window.SetShown(true, true);
    HWND native = NativeOf(window);
    // Here the rectangle is meant for the client area, with caption and borders outside it,
    // whereas the rectangle a window is made with places its outer corner.
    window.GetWindowPeer()->SetBounds({100, 120, 300, 420}, true);
    POINT clientOrigin{0, 0};
    ClientToScreen(native, &clientOrigin);
    ScreenToClient(world.Client(), &clientOrigin);
    EXPECT_EQ(120, clientOrigin.x);
    EXPECT_EQ(100, clientOrigin.y);
    Rect16 client;
    window.GetWindowPeer()->GetClientRect(client);
    // The client rectangle starts at 0, 0, leaving the size: 300 - 100 = 200 high and 420 - 120 =
    // 300 wide.
    EXPECT_EQ((Rect16{0, 0, 200, 300}), client);
}

// However a dialog box is shown (the program's dialogs show without activation, and are then
// selected), the frame with its menu bar and the floating windows take no input while it shows;
// hiding it or deleting its peer while it shows gives them back.
TEST_F(WindowPeerTest, ADialogBoxDisablesTheFrameAndTheFloatingWindowsWhileItShows) {
    // One floating window stays up through all four passes, so a pass that failed to enable it
    // again would also disturb the next.
    KWindow& palette = NewMadeWindow(FloatingAttributes());
    PeerOf(palette).SetShown(true, false);
    for (bool activate : {false, true})
        for (bool deleted : {false, true}) {
            KWindow& dialog = NewMadeWindow(Attributes(kDialogBoxKind));
            PeerOf(dialog).SetShown(true, activate);
            // Lets posted messages run before checking, as the enabled state has to hold once the
            // queue is empty and not just right after the call.
            harness::RunUntilIdle();
            const std::string how = std::string(activate ? "activated" : "quiet") + (deleted ? ", deleted" : ", hidden");
            EXPECT_FALSE(IsWindowEnabled(world.Frame())) << how;
            EXPECT_FALSE(IsWindowEnabled(NativeOf(palette))) << how;
            if (deleted)
                dialog.SetWindowPeer(nullptr);
            else
                PeerOf(dialog).SetShown(false, activate);
            harness::RunUntilIdle();
            EXPECT_TRUE(IsWindowEnabled(world.Frame())) << how;
            EXPECT_TRUE(IsWindowEnabled(NativeOf(palette))) << how;
            // The count must be back at zero after each pass; one left over would mean the program
            // still counts a dialog box as showing.
            EXPECT_EQ(0, WinState().modalCount) << how;
        }
}

TEST_F(WindowPeerTest, AMovableModalWindowsSystemMenuKeepsMoveAndCloseWithoutDoubledSeparators) {
    KWindow& window = NewMadeWindow(Attributes(kDialogBoxKind));
    // FALSE answers the window's own copy of the system menu, the one that was trimmed when the
    // window was made.
    HMENU menu = GetSystemMenu(NativeOf(window), FALSE);
    ASSERT_NE(nullptr, menu);
    const int count = GetMenuItemCount(menu);
    // Starting with previousSeparator true makes a separator at the very top count as doubled.
    bool move = false, close = false, previousSeparator = true;
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        const bool separator = (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
        EXPECT_FALSE(separator && previousSeparator) << "item " << i;
        previousSeparator = separator;
        move |= id == SC_MOVE;
        close |= id == SC_CLOSE;
        for (WPARAM gone : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_NEXTWINDOW, SC_PREVWINDOW, SC_RESTORE, SC_TASKLIST})
            EXPECT_NE(UINT(gone), id);
    }
    // Still true from the start if the menu has no items, so an empty menu fails here as well.
    EXPECT_FALSE(previousSeparator) << "no separator at the end";
    EXPECT_TRUE(move);
    EXPECT_TRUE(close);
}

TEST(RemoveDoubleSeparators, RemovesTrailingSeparatorsAndThoseBeforeAnother) {
    struct Case {
        const char* items; // '-' a separator, a letter an item
        const char* left;
    };
    // Of several separators in a row the last one stays, unless it ends the menu. "-a---b--" keeps
    // its single leading separator, three become one before b, and the two at the end go: "-a-b".
    // A menu of separators alone ends up empty.
    const Case kCases[] = {{"a--b-", "a-b"}, {"-a---b--", "-a-b"}, {"ab", "ab"}, {"--", ""}, {"", ""}};
    for (const Case& c : kCases) {
        HMENU menu = CreatePopupMenu();
        UINT id = 1;
        for (const char* p = c.items; *p; ++p) {
            const char text[2] = {*p, 0};
            if (*p == '-') AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            else AppendMenu(menu, MF_STRING, id++, text);
        }
        // Works on a plain popup menu, so this test needs neither the fixture nor a window.
        RemoveDoubleSeparators(menu);
        std::string left;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            if (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) {
                left += '-';
                // Separators carry no text, so they are written as '-' and skip the text query
                // below.
                continue;
            }
            char text[4] = {};
            GetMenuString(menu, UINT(i), text, int(sizeof text), MF_BYPOSITION);
            left += text;
        }
        EXPECT_EQ(c.left, left) << c.items;
        DestroyMenu(menu);
    }
}

TEST_F(WindowPeerTest, AToggleWindowsSystemMenuGetsTheFloatItemBeforeMaximizeOnce) {
    KWindowAttributes attributes = Attributes(kDocumentWindowKind);
    attributes.mayFloat = true;
    KWindow& toggle = NewMadeWindow(attributes);
    KWindow& plain = NewMadeWindow(Attributes(kDocumentWindowKind));
    // The length of the standard menu is taken from a window that may not float, so the test holds
    // no fixed number of items.
    const int standard = GetMenuItemCount(GetSystemMenu(NativeOf(plain), FALSE));

    // The second call finds the float item and "Extra" already in the menu. Without a reset it
    // would count more than standard + 1.
    for (int call = 0; call < 2; ++call) {
        HMENU menu = PeerOf(toggle).AddSystemMenuItems();
        ASSERT_EQ(standard + 1, GetMenuItemCount(menu)) << "call " << call;
        int floatAt = -1, maximizeAt = -1;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            if (GetMenuItemID(menu, i) == kToggleFloatCommand) floatAt = i;
            if (GetMenuItemID(menu, i) == UINT(SC_MAXIMIZE)) maximizeAt = i;
        }
        ASSERT_NE(-1, floatAt);
        // Directly before Maximize, not merely somewhere above it.
        EXPECT_EQ(maximizeAt - 1, floatAt);
        char text[64] = {};
        // Looked up by command and not by position; the text has to come from item 15 of string
        // list 250.
        GetMenuString(menu, kToggleFloatCommand, text, int(sizeof text), MF_BYCOMMAND);
        EXPECT_STREQ(kToggleText, text);
        // Items the program appended to the menu go at the next reset.
        AppendMenu(menu, MF_STRING, 4242, "Extra");
    }
    HMENU menu = PeerOf(plain).AddSystemMenuItems();
    EXPECT_EQ(standard, GetMenuItemCount(menu)) << "no float item for a window that cannot toggle";
}

TEST_F(WindowPeerTest, DocumentWindowsGetTheIconsOfTheWindowsIconIdWithIndexZeroTransparent) {
    KWindow& window = NewMadeWindow(Attributes(kDocumentWindowKind));
    HWND native = NativeOf(window);
    for (WPARAM kind : {ICON_BIG, ICON_SMALL}) {
        SCOPED_TRACE(kind);
        // Asks the default MDI child procedure directly, which answers the icon stored with the
        // window.
        auto icon = reinterpret_cast<HICON>(DefMDIChildProc(native, WM_GETICON, kind, 0));
        ASSERT_NE(nullptr, icon);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT all{0, 0, 32, 32};
        // A white ground, so that places where the icon draws nothing stay white.
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawIcon(memory, 0, 0, icon);
        EXPECT_EQ(RGB(255, 255, 255), GetPixel(memory, 3, 0)) << "index 0 is transparent";
        // Index 35 is pure red in 'clut' 8, so a drawn pixel cannot be mistaken for the ground.
        EXPECT_NE(RGB(255, 255, 255), GetPixel(memory, 3, 1)) << "other indices are opaque";
        // The old bitmap is selected again first, because a bitmap still selected into a context
        // cannot be deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
}

/// A window whose icon id has no icon resources.
class TNoIconWindow final : public KWindow {
public:
    // 999 is missing from the fixture's resources, which hold icons under 256.
    int16_t GetIconID() override { return 999; }
};

TEST_F(WindowPeerTest, AWindowWithoutIconResourceIsMadeWithoutIcon) {
    KWindow& window = NewMadeWindow<TNoIconWindow>(Attributes(kDocumentWindowKind));
    HWND native = NativeOf(window);
    ASSERT_TRUE(IsWindow(native));
    // The missing icon is no failure: the window is made, and asking for its icon answers null.
    EXPECT_EQ(nullptr, reinterpret_cast<HICON>(DefMDIChildProc(native, WM_GETICON, ICON_BIG, 0)));
}

TEST_F(WindowPeerTest, TheZOrderWalkSkipsFloatingWindowsAndEndsBehindTheLast) {
    // Each window is shown with activation, so the order from the front is front, palette, back;
    // the walk has to step over the palette.
    KWindow& back = NewWindow(Attributes(kDocumentWindowKind));
    back.SetShown(true, true);
    KWindow& palette = NewWindow(FloatingAttributes());
    palette.SetShown(true, true);
    KWindow& front = NewWindow(Attributes(kDocumentWindowKind, {80, 100, 280, 400}));
    front.SetShown(true, true);

    // Asked as the framework asks: through the installed platform.
    EXPECT_EQ(&front, GetNextFrontWindow(nullptr));
    EXPECT_EQ(&back, GetNextFrontWindow(&front));
    EXPECT_EQ(nullptr, GetNextFrontWindow(&back));

    // Hiding the front window brings the next visible one forward.
    front.GetWindowPeer()->SetShown(false, true);
    // GW_CHILD answers the topmost child whether it is visible or not, so hiding alone is not
    // enough: the hidden window must also have left the top of the order.
    EXPECT_EQ(NativeOf(back), GetWindow(world.Client(), GW_CHILD));
}

TEST_F(WindowPeerTest, DestroyingAPeerDestroysItsWindowAndShowsTheOtherHiddenWindows) {
    KWindow& hidden = NewWindow(Attributes(kDocumentWindowKind));
    hidden.SetShown(true, true);
    // Hides the native window behind the framework's back, so the window still has its peer and
    // counts as shown to the framework.
    ShowWindowQuietly(NativeOf(hidden), SW_HIDE);
    KWindow& closing = NewWindow(Attributes(kDocumentWindowKind, {80, 100, 280, 400}));
    closing.SetShown(true, true);
    // Read before closing, because afterwards there is no peer left to ask.
    HWND native = NativeOf(closing);
    // The framework's SetShown, unlike the peer's, deletes the peer on hiding, and with it the
    // native window.
    closing.SetShown(false, false);
    EXPECT_EQ(nullptr, closing.GetWindowPeer());
    EXPECT_FALSE(IsWindow(native));
    EXPECT_TRUE(IsWindowVisible(NativeOf(hidden)));
}

TEST_F(WindowPeerTest, FindWindowAtPointAnswersTheFrameworkWindowUnderTheScreenPoint) {
    KWindow& window = NewWindow(Attributes(kDocumentWindowKind));
    window.SetShown(true, true);
    POINT inside{30, 20};
    ClientToScreen(NativeOf(window), &inside);
    EXPECT_EQ(&window, FindWindowAtPoint({int16_t(inside.x), int16_t(inside.y)}));
    // The window covers x 60 to 360 and y 40 to 240 of the MDI client, so 600, 500 lies on bare
    // background, where no framework window answers.
    POINT background{600, 500};
    ClientToScreen(world.Client(), &background);
    EXPECT_EQ(nullptr, FindWindowAtPoint({int16_t(background.x), int16_t(background.y)}));
}

TEST_F(WindowPeerTest, ShowWindowQuietlyShowsAndHidesWithoutActivating) {
    KWindow& window = NewMadeWindow(Attributes(kDocumentWindowKind));
    HWND native = NativeOf(window);
    HWND active = GetActiveWindow();
    // 3 is SW_MAXIMIZE, which an ordinary ShowWindow would take as an order to show the window.
    ShowWindowQuietly(native, 3);
    EXPECT_FALSE(IsWindowVisible(native)) << "other modes change nothing";
    ShowWindowQuietly(native, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(native));
    EXPECT_EQ(active, GetActiveWindow());
    ShowWindowQuietly(native, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(native));
}

TEST_F(WindowPeerTest, RectanglesConvertBetweenTheMDIClientAndTheScreen) {
    POINT origin{0, 0};
    ClientToScreen(world.Client(), &origin);
    Rect16 rect{10, 20, 30, 40};
    ClientToScreenRect(rect);
    // Top and bottom move by the origin's y, left and right by its x. Converting back must restore
    // the rectangle exactly.
    EXPECT_EQ((Rect16{int16_t(10 + origin.y), int16_t(20 + origin.x), int16_t(30 + origin.y),
                      int16_t(40 + origin.x)}),
              rect);
    ScreenToClientRect(rect);
    EXPECT_EQ((Rect16{10, 20, 30, 40}), rect);
}

TEST_F(WindowPeerTest, TheWindowIteratorAnswersTheFramesOfVisibleFloatingWindows) {
    KWindow& palette = NewWindow(FloatingAttributes());
    palette.SetShown(true, true);
    // The caller owns the iterator that NewWindowIterator makes, hence the unique_ptr.
    std::unique_ptr<KFloatingWindowIterator> iterator(NewWindowIterator(nullptr, nullptr));
    ASSERT_NE(nullptr, iterator);
    Rect16 rect;
    ASSERT_TRUE(iterator->First(rect));
    EXPECT_EQ(&palette, iterator->GetCurrentWindow());
    // A floating window is a popup, so its frame is in screen coordinates and equals the rectangle
    // it was made with.
    EXPECT_EQ((Rect16{300, 600, 400, 760}), rect);
}

TEST_F(WindowPeerTest, ScreenDumpOfADocumentAndAFloatingWindow) {
    KWindow& document = NewWindow(Attributes(kDocumentWindowKind, {30, 40, 330, 480}));
    document.SetShown(true, true);
    document.GetWindowPeer()->SetTitle(TString255("Scene 1"));
    KWindow& palette = NewWindow(FloatingAttributes({160, 560, 420, 760}));
    palette.SetShown(true, true);
    // Handles the pending messages, paints among them, before the fills, so that a late erase does
    // not wipe the colours.
    winapi::testing::RunUntilIdle();
    // The framework draws nothing here: the client areas are filled straight through the peers'
    // own contexts so that the dump shows where they are.
    for (auto [window, color] : {std::pair{&document, RGB(250, 250, 240)}, std::pair{&palette, RGB(90, 120, 200)}}) {
        HWND native = NativeOf(*window);
        RECT client{};
        GetClientRect(native, &client);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(GetDC(native), &client, brush);
        DeleteObject(brush);
    }
    const winapi::testing::Image screen = winapi::testing::CaptureScreen();
    // The picture goes to the working directory for a person to look at; the two pixel checks
    // below do the actual testing.
    EXPECT_TRUE(winapi::testing::WritePng("WindowPeerScreen.png", screen));
    POINT inPalette{100, 100};
    ClientToScreen(NativeOf(palette), &inPalette);
    // The image holds red in the high byte, the reverse of RGB(): 90, 120, 200 is 0x5A, 0x78,
    // 0xC8.
    EXPECT_EQ(0x5A78C8u, screen.At(inPalette.x, inPalette.y));
    POINT inDocument{200, 150};
    ClientToScreen(NativeOf(document), &inDocument);
    // 250, 250, 240 is 0xFA, 0xFA, 0xF0. Both points lie well inside their client areas, away from
    // captions and borders.
    EXPECT_EQ(0xFAFAF0u, screen.At(inDocument.x, inDocument.y));
}

} // namespace

}  // namespace KWinWindowTestFile

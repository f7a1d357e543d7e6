// Native control hosting: the "Clipper" windows, the hidden "VTRepository" window and placing
// a control where its view is, or parking it.
#include "platform/win32/NativeControlHosting.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KView.h"
#include "framework/KWindowPeer.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/Kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace NativeControlHostingTestFile {

namespace {

using wintest::ClassOf;
using wintest::TNativeWindowPeer;

// Shared set-up of the hosting tests. The frame window is stored in WinState before a test body
// runs, because the hidden repository window is owned by it. Teardown goes the other way: hosting
// is reset while the platform utilities still exist.
class Hosting : public wintest::WinScene {
protected:
    Hosting() {
        InitPlatformUtilities();
        WinState().frameWindow = MakeFocusWindow();
    }
    ~Hosting() override {
        ResetNativeControlHosting();
        FreePlatformUtilities();
    }

    /// The window's rectangle in its parent's client coordinates.
    static RECT InParent(HWND window) {
        // GetWindowRect answers in screen coordinates, so both corners are converted to the
        // parent's client area. A window that sticks out on the left or top gives negative values,
        // which the pop-up case below relies on.
        RECT rect{};
        GetWindowRect(window, &rect);
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        ScreenToClient(GetParent(window), &corners[0]);
        ScreenToClient(GetParent(window), &corners[1]);
        return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }

    // The button starts as 5 by 5 at the origin, a size that no expected rectangle has, so a match
    // proves that the placement resized it.
    HWND NewButton(HWND parent) {
        return CreateWindowEx(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent, nullptr, WinState().instance,
                              nullptr);
    }
};

TEST_F(Hosting, TheRepositoryIsOneHiddenPopupOwnedByTheFrame) {
    // A null peer means that there is no window to host the control, and the answer is then the
    // repository. Asking again must give the same handle, while a real peer gives its own window.
    HWND repository = GetNativeParentWindow(nullptr);
    ASSERT_NE(nullptr, repository);
    EXPECT_EQ("VTRepository", ClassOf(repository));
    EXPECT_FALSE(IsWindowVisible(repository));
    EXPECT_EQ(WinState().frameWindow, GetWindow(repository, GW_OWNER));
    EXPECT_EQ(repository, GetNativeParentWindow(nullptr));
    EXPECT_EQ(WinState().instance, GetNativeParentInstance(nullptr));
    TNativeWindowPeer peer(WinState().frameWindow);
    EXPECT_EQ(WinState().frameWindow, GetNativeParentWindow(&peer));
}

TEST_F(Hosting, AClipperIsAVisibleTenByTenChildAtTheOrigin) {
    HWND clipper = NewClipperWindow(WinState().frameWindow);
    EXPECT_EQ("Clipper", ClassOf(clipper));
    EXPECT_EQ(WinState().frameWindow, GetParent(clipper));
    EXPECT_TRUE(IsWindowVisible(clipper));
    const RECT rect = InParent(clipper);
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.top);
    EXPECT_EQ(10, rect.right);
    EXPECT_EQ(10, rect.bottom);
    EXPECT_NE(nullptr, NewClipperWindow(clipper)); // the class is registered once
    // Destroying the clipper also destroys the second one made inside it. The handle is then dead,
    // so using it as a parent makes window creation fail.
    DestroyWindow(clipper);
    EXPECT_FAILURE(NewClipperWindow(clipper), -5); // no parent to make it in
}

// Runs each control through a full cycle: made in the repository, placed in the window, parked
// again. A clipped control has two windows, the clipper outside and the control inside, and both
// must come back.
TEST_F(Hosting, AControlIsPlacedAtItsViewAndParkedInTheRepository) {
    struct Case {
        OSType id;
        Rect32 frame;
        int16_t dropHeight;
        bool clipped;
        RECT expected; // in the window
    };
    // View frames are written top, left, bottom, right, while RECT is left, top, right, bottom:
    // {0, 0, 30, 50} is 50 wide and 30 high. For the pop-up the drop height replaces the view's
    // height, so it runs from -2 to -2 + 120 = 118, and its width from -2 to 80 + 2 = 82.
    const Case kCases[] = {
        {'butn', {0, 0, 30, 50}, 0, false, {0, 0, 50, 30}},
        {'ssbr', {0, 0, 100, 16}, 0, false, {0, 0, 15, 100}},  // one pixel narrower on the right
        {'ssbr', {0, 0, 16, 100}, 0, false, {0, 0, 100, 15}},  // and on the bottom
        {'popu', {0, 0, 20, 80}, 120, true, {-2, -2, 82, 118}}, // grown 2 up, left, right; dropped
    };
    HWND window = WinState().frameWindow;
    TNativeWindowPeer peer(window);
    HWND repository = GetNativeParentWindow(nullptr);
    for (const Case& c : kCases) {
        KView view;
        view.SetId(c.id);
        view.SetFrame(c.frame, false, false);
        HWND inner = NewButton(repository);
        // Without a clipper the outer and inner handles are the same window.
        HWND control = c.clipped ? NewClipperWindow(repository) : inner;
        PlaceNativeControl(control, inner, view, &peer, c.dropHeight, false, false, false);
        EXPECT_EQ(window, GetParent(control)) << c.id;
        RECT placed = InParent(control);
        if (c.clipped) {
            // The clipper covers what the window shows of the control; the control sits inside.
            EXPECT_EQ(control, GetParent(inner));
            const RECT inside = InParent(inner);
            // Adding the clipper's offset to the inner rectangle gives the control's place in the
            // window. For the pop-up the clipper's left is 0 and the inner left is -2. The whole
            // list is evaluated before the assignment, so the old placed.left is used throughout.
            placed = {placed.left + inside.left, placed.top + inside.top, placed.left + inside.right,
                      placed.top + inside.bottom};
            EXPECT_EQ(0, InParent(control).left) << "clipped to the window";
        }
        EXPECT_EQ(c.expected.left, placed.left) << c.id;
        EXPECT_EQ(c.expected.top, placed.top) << c.id;
        EXPECT_EQ(c.expected.right, placed.right) << c.id;
        EXPECT_EQ(c.expected.bottom, placed.bottom) << c.id;

        // A null peer parks the control. The inner window is taken out of its clipper as well, so
        // the two become siblings and must be destroyed separately.
        PlaceNativeControl(control, inner, view, nullptr, 0, false, false, false);
        EXPECT_EQ(repository, GetParent(control)) << c.id;
        EXPECT_EQ(repository, GetParent(inner)) << c.id;
        DestroyWindow(inner);
        // An unclipped control is already gone here, and its handle must not be destroyed twice.
        if (control != inner) DestroyWindow(control);
    }
}

TEST_F(Hosting, ATargetControlTakesTheFocusQuietlyAndGivesItToTheFrameWhenParked) {
    KView view;
    view.SetFrame({0, 0, 20, 60}, false, false);
    application->SetTarget(&view);
    HWND window = WinState().frameWindow;
    TNativeWindowPeer peer(window);
    HWND control = NewButton(GetNativeParentWindow(nullptr));
    PlaceNativeControl(control, control, view, &peer, 0, false, true, true);
    EXPECT_EQ(control, GetFocus());
    // Both flags must be off again once the call returns, whatever it did with them while moving
    // the focus.
    EXPECT_FALSE(WinState().activationQuiet);
    EXPECT_FALSE(WinState().focusPass);
    PlaceNativeControl(control, control, view, nullptr, 0, false, true, true);
    EXPECT_EQ(window, GetFocus());
    // The view is local to the test, so it stops being the target before it goes out of scope.
    application->SetTarget(nullptr);
}

TEST_F(Hosting, ParkingAParkedControlLeavesTheFocusAndTheActiveWindowAlone) {
    // A control asked for its value while parked is parked again: the hidden repository must
    // not take the focus, which would make it the active window.
    KView view;
    view.SetFrame({0, 0, 20, 60}, false, false);
    application->SetTarget(&view);
    HWND window = WinState().frameWindow;
    TNativeWindowPeer peer(window);
    HWND repository = GetNativeParentWindow(nullptr);
    HWND control = NewButton(repository);
    PlaceNativeControl(control, control, view, &peer, 0, false, false, true);
    PlaceNativeControl(control, control, view, nullptr, 0, false, false, true);
    // The second parking below tests something only if the control is already in the repository.
    ASSERT_EQ(repository, GetParent(control));
    EXPECT_EQ(window, GetFocus()) << "the control's window took the focus";
    // Focusing a window activates its top-level window, so the active window is checked along with
    // the focus.
    EXPECT_EQ(window, GetActiveWindow());
    PlaceNativeControl(control, control, view, nullptr, 0, false, false, true);
    EXPECT_EQ(window, GetFocus());
    EXPECT_EQ(window, GetActiveWindow()) << "the repository became the active window";
    application->SetTarget(nullptr);
}

} // namespace

}  // namespace NativeControlHostingTestFile

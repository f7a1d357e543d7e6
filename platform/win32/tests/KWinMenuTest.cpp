// The Win32 menu object: items and shortcuts from 'CMNU' resources, item commands, the
// accelerators, the menu bar taken over while an MDI child is maximised, popups at a point and
// the owner-drawn items.
#include "platform/win32/KWinMenu.h"

#include "framework/KFontSpec.h"
#include "framework/KMenuDef.h"
#include "framework/KMenuView.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace KWinMenuTestFile {

namespace {

using namespace procedure_test;
namespace harness = winapi::testing;
using menu_test::CMNU;

// The one number serves as the resource id given to GetResource and as the menu id given to
// InsertMenuItem, AddSubmenu and GetSubMenuHandle, so the two have to stay equal.
constexpr int16_t kFileMenu = 5;

/// The shortcut names and a File menu whose Save has the key byte of S and Save All that of S
/// + 64; the commands are 5200 and 5201.
std::vector<resource_test::Resource> FileMenuResources(int16_t id = kFileMenu, const char* title = "File") {
    // The separator is an item like the others, so Save All is the third entry: native position 2
    // counted from 0, item 3 counted from 1. Its key byte is 83 + 64 = 147.
    return {{'STR#', 252, resource_test::StringList({"Ctrl+", "Ctrl+Shift+", "Ctrl+Alt+", "Ctrl+Shift+Alt+"})},
            {'CMNU', id, CMNU(id, title, {{"Save", 5200, 0, 'S'}, {"-", 0}, {"Save All", 5201, 0, 'S' + 64}})}};
}

/// A menu object with the 'CMNU' of `id` read in; in the active set while it lives.
struct TMenuScene {
    // GetResource reads from the current chain, so a TResourceChain holding the 'CMNU' must
    // already be in scope. Reset comes before the stream is added, and the menu joins the active
    // set only once it is filled.
    explicit TMenuScene(bool bar, int16_t id = kFileMenu) : menu(bar) {
        menu.Reset(0, false);
        KResourceStream stream(GetResource('CMNU', id));
        menu.AddMenuFromStream(stream, 1, !bar);
        SetMenuActive(&menu, true);
    }
    KWinMenu menu;
};

// Position counts from 0. The buffer starts zeroed, so a position that does not exist gives an
// empty string, and a text longer than 99 characters is cut.
std::string ItemText(HMENU menu, int position) {
    char text[100] = {};
    GetMenuString(menu, UINT(position), text, int(sizeof text), MF_BYPOSITION);
    return text;
}

// Both shortcuts come from the same letter. Key byte 83 is plain Ctrl+S, and 83 + 64 = 147 adds
// Shift. The prefixes are those of the 'STR#' 252 in the chain.
TEST(KWinMenu, ACMNUKeyByteBecomesACtrlAcceleratorShownAfterATab) {
    TResourceChain chain(FileMenuResources());
    TProcedureWorld world;
    TMenuScene scene(false);
    HMENU file = scene.menu.GetSubMenuHandle(kFileMenu);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ("Save\tCtrl+S", ItemText(file, 0));
    EXPECT_EQ("Save All\tCtrl+Shift+S", ItemText(file, 2));
    struct Case {
        uint16_t key;
        uint16_t command;
    };
    // The key is compared in its resource form, with the 64 still added, so Save All is looked for
    // as 147 and not as S with a Shift flag.
    const auto& accelerators = scene.menu.GetAccelerators();
    for (const Case c : {Case{'S', 5200}, Case{'S' + 64, 5201}}) {
        // The whole list is searched, so the test depends neither on the order of the accelerators
        // nor on there being no others.
        const bool present = std::any_of(accelerators.begin(), accelerators.end(), [&](const TMenuAccelerator& a) {
            return a.modifier == kCharacterMatch && a.key == c.key && a.command == c.command &&
                   a.message == WM_COMMAND;
        });
        EXPECT_TRUE(present) << c.key;
    }
    // The native item text carries the tab and the shortcut, but the text asked for by command is
    // the bare title.
    TString255 text;
    ASSERT_TRUE(scene.menu.GetCommandText(5201, text));
    EXPECT_STREQ("Save All", text.GetText());
}

// The checks are shared with other menu classes through a factory. Each call of the lambda builds
// a new menu from the resource, so insertions made into one menu do not shift the positions in
// another.
TEST(KWinMenu, CountsInsertPositionsAsEveryMenuDoes) {
    TResourceChain chain({{'CMNU', menu_test::kPositionsMenuId, menu_test::PositionsMenu()}});
    TProcedureWorld world;
    menu_test::ExpectInsertPositionsAsKMenuSays([] {
        auto menu = std::make_unique<KWinMenu>(false);
        menu->Reset(0, false);
        KResourceStream stream(GetResource('CMNU', menu_test::kPositionsMenuId));
        menu->AddMenuFromStream(stream, 1, true);
        return menu;
    });
}

TEST(KWinMenu, InsertingWithCommandMinusOneMakesTheItemCommand) {
    TResourceChain chain(FileMenuResources());
    TProcedureWorld world;
    TMenuScene scene(false);
    // An insert position names the item to insert after. Following 2, the separator, "Recent"
    // becomes item 3 and Save All moves to 4.
    scene.menu.InsertMenuItem(kFileMenu, TString15("Recent"), 2, -1, 0);
    int32_t command = 0;
    ASSERT_TRUE(scene.menu.MenuItemToCommand(kFileMenu, 3, command));
    // A command of -1 is replaced by one made from the place of the item: 0x8000 + menu id x 256 +
    // item number, here 0x8000 + 0x0500 + 3 = 0x8503.
    EXPECT_EQ(0x8503, command);
    ASSERT_EQ(200, scene.menu.AddSubmenu(kFileMenu, TString15("Big"), 200, kAppendMenuItem));
    // The menu id has to fit in the seven bits below 0x8000. 127 x 256 = 0x7F00 still does, but
    // 200 x 256 = 0xC800 would run into the top bit, so the insertion throws. Making the sub-menu
    // itself with id 200 is allowed.
    EXPECT_THROW(scene.menu.InsertMenuItem(200, TString15("x"), 0, -1, 0), TFailure) << "menu ids from 128 on";
}

TEST(KWinMenu, ASubMenuGivenAFreeIdKeepsItReserved) {
    TResourceChain chain(FileMenuResources());
    TProcedureWorld world;
    TMenuScene scene(false);
    // An id of -1 asks AddSubmenu to pick a free one, and the result is the id it took. If that id
    // were not reserved at once, the second sub-menu would be given the same number and lookups by
    // id could not tell the two apart.
    const int16_t first = scene.menu.AddSubmenu(kFileMenu, TString15("One"), -1, kAppendMenuItem);
    ASSERT_GT(first, 0);
    EXPECT_NE(GetFreeMenuID(), first);
    const int16_t second = scene.menu.AddSubmenu(kFileMenu, TString15("Two"), -1, kAppendMenuItem);
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    // Without the parent no sub-menu is made and the free id stays free.
    const int16_t free = GetFreeMenuID();
    // No menu has the id 99. The call answers -1 and must not use up an id, which is seen by
    // GetFreeMenuID giving the same number before and after it.
    EXPECT_EQ(-1, scene.menu.AddSubmenu(99, TString15("Nowhere"), -1, kAppendMenuItem));
    EXPECT_EQ(free, GetFreeMenuID());
}

TEST(KWinMenu, AcceleratorsFireForEnabledCommandsAndSystemCommandsOnly) {
    TResourceChain chain(FileMenuResources());
    harness::VirtualClockScope clock(100000);
    TProcedureWorld world;
    TMenuScene scene(true);
    HWND child = TProcedureWorld::NativeOf(world.NewDocument("Scene"));
    // Ctrl is pressed as simulated input, and the queue is run empty so that the key counts as
    // down before TranslateAccelerators is called with hand-made messages.
    harness::KeyDown(VK_CONTROL);
    harness::RunUntilIdle();

    // Ctrl+F4 at the MDI client closes the active child, though no item carries SC_CLOSE.
    MSG close{world.Client(), WM_KEYDOWN, VK_F4, 0};
    // The message is rewritten in place. The key went to the MDI client, but the resulting system
    // command has to go to the active child, so hwnd changes along with message and wParam.
    TranslateAccelerators(close);
    EXPECT_EQ(UINT(WM_SYSCOMMAND), close.message);
    EXPECT_EQ(WPARAM(SC_CLOSE), close.wParam);
    EXPECT_EQ(child, close.hwnd);

    // Ctrl+S is the disabled Save: nothing until the command is enabled.
    scene.menu.BeginSetup();
    MSG save{child, WM_KEYDOWN, 'S', 0};
    TranslateAccelerators(save);
    // A disabled command leaves the message as it was, which is also why the same `save` can be
    // passed again after EnableCommand.
    EXPECT_EQ(UINT(WM_KEYDOWN), save.message);
    scene.menu.EnableCommand(5200, true);
    TranslateAccelerators(save);
    EXPECT_EQ(UINT(WM_COMMAND), save.message);
    EXPECT_EQ(WPARAM(5200), save.wParam);
    // The key state outlives the test body, so Ctrl is let go again; otherwise later tests would
    // start with it held.
    harness::KeyUp(VK_CONTROL);
    harness::RunUntilIdle();
}

TEST(KWinMenu, RebuildingTheBarKeepsAMaximisedChildsSystemMenuItemFirst) {
    std::vector<resource_test::Resource> resources = FileMenuResources();
    resources.push_back({'CMNU', 6, CMNU(6, "Edit", {{"Undo", 101}})});
    TResourceChain chain(resources);
    harness::VirtualClockScope clock(100000);
    TProcedureWorld world;
    // The first scene is on the heap so that it can be destroyed while the second is alive, as
    // when one menu replaces another.
    auto first = std::make_unique<TMenuScene>(true);
    first->menu.Finish();
    HWND child = TProcedureWorld::NativeOf(world.NewDocument("Scene"));
    // When an MDI child is maximised, Windows puts its system menu into the bar of the frame as a
    // bitmap item at position 0. A rebuild that simply cleared the bar would lose that item.
    SendMessage(world.Client(), WM_MDIMAXIMIZE, WPARAM(child), 0);
    harness::RunUntilIdle();
    HMENU bar = GetMenu(world.Frame());
    ASSERT_TRUE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_BITMAP);

    // The new menu is active and finished before the old one goes, so destroying the first must
    // not take away anything the second has put on the bar.
    TMenuScene second(true, 6);
    second.menu.Finish();
    first.reset();
    // The handle is the same as before: the bar is refilled in place, not replaced by a new one.
    // With the bitmap at 0, the first title is at position 1.
    ASSERT_EQ(bar, GetMenu(world.Frame()));
    EXPECT_TRUE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_BITMAP);
    EXPECT_EQ("Edit", ItemText(bar, 1));
    // Windows may have its own items at the end of the bar for a maximised child, so the rest is
    // searched for a leftover File title instead of comparing the item count.
    for (int position = 2; position < GetMenuItemCount(bar); ++position)
        EXPECT_NE("File", ItemText(bar, position));
}

TEST(KWinMenu, AMenuWithNoItemsHasItsTitleDimmedUntilItGetsOne) {
    std::vector<resource_test::Resource> resources = FileMenuResources();
    constexpr int16_t kEmptyMenu = 48;
    resources.push_back({'CMNU', kEmptyMenu, CMNU(kEmptyMenu, "Operators", {})});
    TResourceChain chain(resources);
    TProcedureWorld world;
    TMenuScene scene(true);
    {
        KResourceStream stream(GetResource('CMNU', kEmptyMenu));
        // The insert position 2 puts Operators behind File, so in the native bar File is position
        // 0 and Operators position 1.
        scene.menu.AddMenuFromStream(stream, 2, false);
    }
    scene.menu.Finish();
    HMENU bar = scene.menu.GetNativeMenu();
    ASSERT_EQ(2, GetMenuItemCount(bar));
    // For an item that opens a sub-menu, GetMenuState returns the number of sub-items in the high
    // byte, so the gray bit is masked out instead of comparing the whole value.
    const auto dimmed = [&](int position) { return (GetMenuState(bar, UINT(position), MF_BYPOSITION) & MF_GRAYED) != 0; };
    // The dimming is brought up to date by the BeginSetup and EndSetup pair, not by the insertion
    // or the deletion, so each change below is followed by a setup before the title is looked at.
    const auto setup = [&] {
        scene.menu.BeginSetup();
        scene.menu.EndSetup();
    };
    setup();
    EXPECT_FALSE(dimmed(0)) << "File has items";
    EXPECT_TRUE(dimmed(1)) << "Operators has none";
    scene.menu.InsertMenuItem(kEmptyMenu, TString15("Twist"), kAppendMenuItem, -1, 0);
    setup();
    EXPECT_FALSE(dimmed(1)) << "an item came";
    scene.menu.DeleteMenuItems(kEmptyMenu, 1);
    setup();
    EXPECT_TRUE(dimmed(1)) << "the item went";
}

// Clicks near the bottom of the first popup the menu loop shows, on its last item.
bool gClicked = false;
// ShowPopupMenu does not return until the popup closes, so the click has to come from inside its
// loop. Windows calls a WH_MSGFILTER hook with MSGF_MENU for the messages of that loop, and
// "#32768" is the window class of its popups.
LRESULT ClickLastItem(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && !gClicked) {
        if (HWND popup = FindWindow("#32768", nullptr)) {
            // The flag is set before the click, so further messages seen by the hook do not click
            // again. The test has to clear it before each popup.
            gClicked = true;
            RECT r{};
            GetWindowRect(popup, &r);
            // Six pixels above the lower edge is clear of the border of the popup and still within
            // its last item.
            harness::Click((r.left + r.right) / 2, r.bottom - 6);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(ShowPopupMenu, AnswersTheClickedItemsNumber) {
    harness::VirtualClockScope clock(100000);
    TProcedureWorld world;
    KMenuDef definition(-1);
    // The separator counts, so the items are A = 1, "-" = 2 and B = 3. The answer is the item
    // number and not a command, which is 0 for all three.
    for (const char* text : {"A", "-", "B"}) definition.AppendItem(TString15(text), 0, false, true);
    gClicked = false;
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, ClickLastItem, nullptr, 0);
    POINT at{100, 100};
    // The popup is asked for at (100, 100), while the mouse is moved in screen coordinates, so the
    // same point of the frame is converted first.
    ClientToScreen(world.Frame(), &at);
    harness::MoveTo(at.x + 5, at.y + 5); // the loop's first message, which the hook answers
    const int32_t chosen = ShowPopupMenu(definition, nullptr, 100, 100);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(3, chosen);
    EXPECT_FALSE(WinState().popupTracking);
}

TEST(DrawMenuItem, ACheckedItemDrawsItsCheckMarkAsTwoLines) {
    TProcedureWorld world;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 16);
    // The screen context was needed only to make the compatible context and bitmap, and it is
    // given back at once.
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A text record is a byte 1 followed by the title. The item holds only a pointer to it, so the
    // string has to live until DrawMenuItem is done.
    const std::string record = std::string(1, '\x01') + "Item";
    DRAWITEMSTRUCT item{ODT_MENU, 0, 1, ODA_DRAWENTIRE, ODS_CHECKED, nullptr, dc, {0, 0, 60, 16},
                        reinterpret_cast<uintptr_t>(record.c_str())};
    // The second stroke rises 7 rows over 3 columns. From (6, 10), x = 7 gives 10 - 2.33, rounded
    // to 8, and x = 8 gives 10 - 4.67, rounded to 5; these are the points expected on it.
    DrawMenuItem(item);
    // The bitmap may not be able to hold a system colour exactly, so the expected values are first
    // taken to the nearest colour the context can show.
    const COLORREF text = GetNearestColor(dc, GetSysColor(COLOR_MENUTEXT));
    const COLORREF back = GetNearestColor(dc, GetSysColor(COLOR_MENU));
    // Along (3, 7) - (6, 10) - (9, 3), and not beside it.
    for (const POINT p : {POINT{3, 7}, POINT{4, 8}, POINT{5, 9}, POINT{6, 10}, POINT{7, 8}, POINT{8, 5}})
        EXPECT_EQ(text, GetPixel(dc, p.x, p.y)) << p.x << "," << p.y;
    for (const POINT p : {POINT{3, 3}, POINT{6, 6}, POINT{1, 12}}) EXPECT_EQ(back, GetPixel(dc, p.x, p.y)) << p.x << "," << p.y;
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}


// A menu bar drawn inside a document window ------------------------------------------------------

/// A document window whose own menu bar (File, Edit) is drawn at the top of its client area.
struct TBarScene {
    // The members are built in the order of their declaration, not of this list: the resources and
    // the clock before the world, the world before its document, and the context before the port
    // on it. Moving a member below can break the set-up.
    TBarScene()
        : chain({{'CMNU', kFileMenu, CMNU(kFileMenu, "File", {{"Save", 5200}, {"Save All", 5201}})},
                 {'CMNU', 6, CMNU(6, "Edit", {{"Undo", 101}, {"Redo", 102}})}}),
          clock(100000),
          document(world.NewDocument("Scene")),
          native(TProcedureWorld::NativeOf(document)),
          dc(GetDC(native)),
          port(dc),
          menu(false) {
        // Not active: the application's menu setup leaves its items enabled.
        menu.Reset(reinterpret_cast<intptr_t>(&document), false);
        // Both menus are added at position 1. The bar is empty for the first, so File comes to
        // stand at index 0; Edit then goes after item 1 and gets index 1.
        for (int16_t id : {kFileMenu, int16_t(6)}) {
            KResourceStream stream(GetResource('CMNU', id));
            menu.AddMenuFromStream(stream, 1, false);
        }
        style.SetStyle(1); // bold, made plain on the bar
        // BarItemAt answers from the places kept by this drawing, so the bar has to be drawn
        // before Title or TrackMenuBarInWindow is used.
        menu.DrawMenuBarInWindow(port, style, kBar);
    }
    // The body of the destructor runs before the members are destroyed, so the window still exists
    // when its context is released.
    ~TBarScene() { ReleaseDC(native, dc); }
    /// The screen point of a bar title's middle, found by its text's first pixel column.
    POINT Title(int index) const {
        POINT p{0, 0};
        ClientToScreen(native, &p);
        // The scan goes from left to right, so the first hit is the left edge of the title. File
        // starts at x = 3 and gives 3 + 6 = 9. Callers get the edge back by taking 6 from x and
        // the top of the bar by taking 5 from y. An index without a title gives (-1, -1).
        for (int x = kBar.left; x < kBar.right; ++x) {
            if (menu.BarItemAt({p.x + x, p.y + 5}) == index) return {p.x + x + 6, p.y + 5};
        }
        return {-1, -1};
    }

    // The order is top, left, bottom, right: a bar 19 pixels high and 300 wide.
    static constexpr Rect16 kBar{0, 0, 19, 300};
    TResourceChain chain;
    harness::VirtualClockScope clock;
    TProcedureWorld world;
    KWindow& document;
    HWND native;
    HDC dc;
    KWinPort port;
    KFontSpec style;
    KWinMenu menu;
};

// Captured pixels hold red in bits 16 to 23, while a COLORREF holds it in the lowest byte, so the
// parts are taken out and put together again. 0xFF8000 becomes RGB(255, 128, 0).
COLORREF ScreenColor(POINT p) {
    const harness::Image image = harness::CaptureScreen({p.x, p.y, p.x + 1, p.y + 1});
    const uint32_t pixel = image.At(0, 0);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

/// What the message-filter hook does while a bar popup is up: clicks a point, presses an
/// arrow as the frame's filter passes it on, and notes the left edges of the popups seen.
struct TBarScript {
    // The offset counts from the upper left corner of the popup window, border included. A
    // negative x means no click.
    POINT click{-1, -1};       ///< in the popup
    POINT screenClick{-1, -1}; ///< anywhere on the screen
    UINT arrow = 0;
    std::string dumpPath;
    std::vector<int> popupLefts;
    // The actions run once, on the first visible popup. The left edges go on being noted
    // afterwards, and that is how a test learns of a second popup.
    bool done = false;
};
// A hook procedure gets no argument of the caller's own, so the script and what it has seen are
// passed through this global.
TBarScript gBar;
LRESULT DriveBarPopup(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU)
        if (HWND popup = FindWindow("#32768", nullptr); popup && IsWindowVisible(popup)) {
            RECT r{};
            GetWindowRect(popup, &r);
            // The hook runs for many messages of the same popup, so an edge is added only when it
            // differs from the last one. Two entries therefore mean that the popup has moved to
            // another title.
            if (gBar.popupLefts.empty() || gBar.popupLefts.back() != r.left) gBar.popupLefts.push_back(r.left);
            if (!gBar.done) {
                // Set before the actions, because running the queue can bring the hook back in
                // before they are finished.
                gBar.done = true;
                if (!gBar.dumpPath.empty()) {
                    // The popup paints itself through the queue, so the queue is run empty before
                    // the screen is captured.
                    harness::RunUntilIdle();
                    EXPECT_TRUE(harness::WritePng(gBar.dumpPath, harness::CaptureScreen({0, 0, 520, 300})));
                }
                if (gBar.click.x >= 0) harness::Click(r.left + gBar.click.x, r.top + gBar.click.y);
                if (gBar.screenClick.x >= 0) harness::Click(gBar.screenClick.x, gBar.screenClick.y);
                if (gBar.arrow) {
                    // As the frame's message filter does with a left or right arrow.
                    PopupMenuState().endingArrowKey = gBar.arrow;
                    // Escape closes the open popup, and endingArrowKey, set just before, makes the
                    // tracking go on to the next title instead of ending.
                    PostMessage(PopupMenuState().barOwner, WM_KEYDOWN, VK_ESCAPE, 0);
                }
            }
        }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The destructor removes the hook also when a failed ASSERT leaves the test early, so it cannot
// act on the popups of a later one.
struct THookScope {
    THookScope() : hook(SetWindowsHookEx(WH_MSGFILTER, DriveBarPopup, nullptr, 0)) {}
    ~THookScope() { UnhookWindowsHookEx(hook); }
    HHOOK hook;
};

/// Tracks the scene's bar from a click on the title at `title`, the hook following `script`.
void TrackFrom(TBarScene& scene, POINT title, const TBarScript& script) {
    harness::MoveTo(title.x, title.y);
    harness::RunUntilIdle();
    // The copy also clears the `done` flag and the edges of an earlier run. It has to be in place
    // before the hook is installed.
    gBar = script;
    THookScope hook;
    harness::MoveTo(title.x + 1, title.y); // the loop's first message, which the hook answers
    scene.menu.TrackMenuBarInWindow(scene.port, scene.style);
}

TEST(DrawMenuBarInWindow, DrawsTheTitlesOnTheMenuColourAndKeepsTheirPlaces) {
    TBarScene scene;
    const POINT file = scene.Title(0), edit = scene.Title(1);
    ASSERT_GE(file.x, 0);
    ASSERT_GT(edit.x, file.x);
    POINT origin{0, 0};
    ClientToScreen(scene.native, &origin);
    // The first title starts 3 pixels in; the bar is the menu colour beside and below it.
    EXPECT_EQ(-1, scene.menu.BarItemAt({origin.x + 2, origin.y + 5}));
    EXPECT_EQ(0, scene.menu.BarItemAt({origin.x + 3, origin.y + 5}));
    EXPECT_EQ(-1, scene.menu.BarItemAt({origin.x + 3, origin.y + GetMenuItemHeight() - 1}));
    EXPECT_EQ(-1, scene.menu.BarItemAt({origin.x + 290, origin.y + 5}));
    EXPECT_EQ(GetSysColor(COLOR_MENU), ScreenColor({origin.x + 1, origin.y + 1}));
    // Rows 0 to 18 belong to the bar, so y = 17 is still inside it, and x = 290 is past both
    // titles.
    EXPECT_EQ(GetSysColor(COLOR_MENU), ScreenColor({origin.x + 290, origin.y + 17}));
    // Which pixels a letter covers depends on the font, so the area from the left edge of File to
    // that of Edit is searched for at least one pixel in the text colour.
    bool text = false;
    for (int x = file.x - 6; x < edit.x - 6 && !text; ++x)
        for (int y = origin.y; y < origin.y + 17 && !text; ++y)
            text = ScreenColor({x, y}) == GetSysColor(COLOR_MENUTEXT);
    EXPECT_TRUE(text) << "the File title's text";
}

TEST(TrackMenuBarInWindow, OpensTheTitleUnderTheCursorAndPostsTheChosenCommand) {
    TBarScene scene;
    TBarScript script;
    const int row = GetMenuItemHeight();
    // One row down skips Save, and half a row more with 4 pixels for the border lands inside Save
    // All. With rows of 18 pixels that is 18 + 9 + 4 = 31.
    script.click = {20, row + row / 2 + 4}; // the second item, Save All
    // When the variable is set, the open popup is also saved as a PNG under that path for looking
    // at. Unset, the path stays empty and no picture is made.
    if (const char* dump = std::getenv("TESSERA_MENU_DUMP")) script.dumpPath = dump;
    TrackFrom(scene, scene.Title(0), script);
    ASSERT_FALSE(gBar.popupLefts.empty());
    // The popup opened under the File title's left edge.
    POINT origin{0, 0};
    ClientToScreen(scene.native, &origin);
    EXPECT_EQ(origin.x + 3, gBar.popupLefts.front());
    MSG command{};
    // The command is posted to the document window and not sent, so it is still in the queue when
    // the tracking returns.
    ASSERT_TRUE(PeekMessage(&command, scene.native, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(WPARAM(5201), command.wParam);
    EXPECT_FALSE(WinState().popupTracking);
    EXPECT_FALSE(PopupMenuState().barTracking);
    // The title is drawn normal again.
    EXPECT_EQ(GetSysColor(COLOR_MENU), ScreenColor({origin.x + 4, origin.y + 1}));
}

TEST(TrackMenuBarInWindow, ASecondClickOnTheOpenTitleLeavesItClosed) {
    TBarScene scene;
    const POINT file = scene.Title(0);
    TBarScript script;
    script.screenClick = file;
    TrackFrom(scene, file, script);
    // One edge means one popup: the click on the open title closed it without opening it again
    // within the same call.
    ASSERT_EQ(1u, gBar.popupLefts.size());
    // The click that closed the popup comes to the window: the bar is tracked again at once,
    // and opens nothing.
    gBar = {};
    {
        THookScope hook;
        // Called directly and not through TrackFrom, which would move the mouse and replace the
        // click being tested. The empty script only notes popups.
        scene.menu.TrackMenuBarInWindow(scene.port, scene.style);
    }
    EXPECT_TRUE(gBar.popupLefts.empty());
    MSG command{};
    EXPECT_FALSE(PeekMessage(&command, scene.native, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

TEST(TrackMenuBarInWindow, ARightArrowMovesToTheNextTitleAndTheLastWrapsToTheFirst) {
    TBarScene scene;
    POINT origin{0, 0};
    ClientToScreen(scene.native, &origin);
    struct Case {
        int start;
        int expectedNext;
    };
    // With two titles, one step right from 0 gives 1, and one step right from 1 has to wrap to 0.
    for (const Case c : {Case{0, 1}, Case{1, 0}}) {
        TBarScript script;
        script.arrow = VK_RIGHT;
        TrackFrom(scene, scene.Title(c.start), script);
        ASSERT_GE(gBar.popupLefts.size(), 2u) << c.start;
        // The left edge of the second popup is turned back into a title index through the bar, so
        // no title width is written into the test.
        EXPECT_EQ(scene.menu.BarItemAt({gBar.popupLefts[1], origin.y + 5}), c.expectedNext) << c.start;
        harness::RunUntilIdle();
    }
}

TEST(HoverOpenPopupMenu, OverAnotherTitleWithTheButtonHeldClosesThePopupThere) {
    TBarScene scene;
    const POINT file = scene.Title(0), edit = scene.Title(1);
    // The state is shared by the whole program. The test fills in by hand what the tracking would
    // have set, so HoverOpenPopupMenu can be called without a popup loop.
    TPopupMenuState& popup = PopupMenuState();
    popup.barMenu = &scene.menu;
    popup.barOwner = scene.native;
    RECT open{};
    open.left = file.x - 6;
    open.top = file.y - 5;
    open.right = file.x;
    open.bottom = file.y;
    popup.barItemRect = open;
    popup.reopen = false;
    popup.buttonReleased = false;
    harness::Press(file.x, file.y);
    harness::RunUntilIdle();
    MSG drop{};
    // The real press has put messages of its own into the queue. They are removed so that what is
    // found below was posted by HoverOpenPopupMenu.
    while (PeekMessage(&drop, scene.native, 0, 0, PM_REMOVE)) {}

    HoverOpenPopupMenu(file.x, file.y); // the open title: nothing
    EXPECT_FALSE(popup.reopen);
    HoverOpenPopupMenu(edit.x, edit.y);
    EXPECT_TRUE(popup.reopen);
    POINT at = edit;
    ScreenToClient(scene.native, &at);
    // Down, up, down, in that order, each with the point in client coordinates of the owner. The
    // sequence ends with a press because the button is still held.
    for (const UINT expected : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN}) {
        MSG m{};
        ASSERT_TRUE(PeekMessage(&m, scene.native, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
        EXPECT_EQ(expected, m.message);
        EXPECT_EQ(MAKELPARAM(at.x, at.y), m.lParam);
    }

    // The button up: the release is noted and nothing is posted.
    harness::Release(edit.x, edit.y);
    harness::RunUntilIdle();
    while (PeekMessage(&drop, scene.native, 0, 0, PM_REMOVE)) {}
    popup.reopen = false;
    HoverOpenPopupMenu(edit.x, edit.y);
    EXPECT_TRUE(popup.buttonReleased);
    EXPECT_FALSE(popup.reopen);
    // PM_NOREMOVE only looks, which is enough to see that no mouse message was posted.
    EXPECT_FALSE(PeekMessage(&drop, scene.native, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    // barMenu points at the menu of this scene, which is gone when the test ends, so the shared
    // state must not keep it.
    popup.barMenu = nullptr;
    popup.barOwner = nullptr;
    popup.buttonReleased = false;
}

// Palette popups and the sub-menu arrow --------------------------------------------------------

/// A palette of square items that notes what it was asked to draw.
class TTestPalette final : public KMenuView {
public:
    // The call is noted before the checks, because a failed ASSERT returns from the function. A
    // palette item can be drawn only while the palette has a port with a native context behind it.
    void DrawItem(int16_t index, Point16 position, bool highlighted) override {
        drawn.push_back({index, position, highlighted});
        void* context = nullptr;
        ASSERT_NE(nullptr, GetPort());
        GetPort()->GetNativeContext(context);
        EXPECT_NE(nullptr, context);
    }
    struct Drawn {
        int16_t index;
        Point16 position;
        bool highlighted;
    };
    std::vector<Drawn> drawn;
};

bool gPaletteClicked = false;
int gPaletteColumn = 0;
LRESULT ClickPaletteItem(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && !gPaletteClicked)
        if (HWND popup = FindWindow("#32768", nullptr)) {
            gPaletteClicked = true;
            RECT r{};
            GetWindowRect(popup, &r);
            // The palette is one row high, so the middle of the popup's height hits the row and
            // only the column has to be chosen.
            harness::Click(r.left + gPaletteColumn, (r.top + r.bottom) / 2);
        }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(ShowPalettePopup, ShowsTheItemsInARowDrawnByThePaletteAndAnswersTheChosenOne) {
    harness::VirtualClockScope clock(100000);
    TProcedureWorld world;
    TTestPalette palette;
    palette.SetFlag(false); // one row
    palette.SetItemLayout(36, 36, 3);
    gPaletteClicked = false;
    // 36 + 18 + 4 = 58, in the middle of the second item with a few pixels allowed for the border.
    gPaletteColumn = 36 + 36 / 2 + 4; // inside the second column
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, ClickPaletteItem, nullptr, 0);
    POINT at{100, 100};
    ClientToScreen(world.Frame(), &at);
    harness::MoveTo(at.x + 2, at.y + 2);
    const int32_t chosen = ShowPalettePopup(palette, nullptr, 100, 100);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(2, chosen);
    ASSERT_FALSE(palette.drawn.empty());
    // Items are numbered from 1, so element 0 stays unused.
    bool drewAll[4] = {};
    for (const auto& d : palette.drawn)
        if (d.index >= 1 && d.index <= 3) drewAll[d.index] = true;
    EXPECT_TRUE(drewAll[1] && drewAll[2] && drewAll[3]);
    // The items side by side: each later one further right at the same height.
    int16_t left[4] = {}, top[4] = {};
    // An item may be drawn more than once, as when the highlight moves. The last position noted is
    // the one compared.
    for (const auto& d : palette.drawn) {
        left[d.index] = d.position.h;
        top[d.index] = d.position.v;
    }
    EXPECT_LT(left[1], left[2]);
    EXPECT_LT(left[2], left[3]);
    EXPECT_EQ(top[1], top[3]);
    EXPECT_EQ(nullptr, palette.GetPort()) << "the drawing port goes with the popup";
}

TEST(MeasureMenuItem, PaletteItemsLeaveOutTheCheckMarkAndComboItemsAreFlat) {
    TProcedureWorld world;
    TTestPalette palette;
    palette.SetItemLayout(36, 30, 2);
    // A palette record begins with a zero word, where a text record begins with a byte 1. The
    // first byte is thus enough to tell the two kinds apart.
    struct {
        uint32_t zero;
        KMenuView* view;
    } record{0, &palette};
    MEASUREITEMSTRUCT item{ODT_MENU, 0, 1, 0, 0, reinterpret_cast<uintptr_t>(&record)};
    MeasureMenuItem(item);
    // Windows adds the width of a check mark to an owner-drawn menu item by itself, so it is taken
    // off here to end with a square of the asked width. With a mark of 13 pixels, 36 is answered
    // as 23.
    EXPECT_EQ(UINT(36 - GetSystemMetrics(SM_CXMENUCHECK)), item.itemWidth);
    EXPECT_EQ(30u, item.itemHeight);
    // The height starts at 15, so the 0 expected below has to be written by the call.
    MEASUREITEMSTRUCT combo{ODT_COMBOBOX, 0, 1, 0, 15, 0};
    MeasureMenuItem(combo);
    EXPECT_EQ(0u, combo.itemHeight);
}

TEST(DrawMenuItem, AnItemOpeningASubMenuGetsARightArrowOnWindowsNT) {
    TProcedureWorld world;
    if (!IsWindowsNT() || !IsNewShell()) GTEST_SKIP() << "the arrow is the program's on Windows NT 4.00 on";
    HMENU parent = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    const std::string record = std::string(1, '\x01') + "More";
    // With MF_POPUP the id of the item is the handle of its sub-menu. That is why the draw records
    // below carry `sub` as itemID and the parent menu in the window field.
    AppendMenu(parent, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<uintptr_t>(sub), record.c_str());
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    struct Case {
        UINT state;
        int text;
        int back;
    };
    for (const Case c : {Case{0, COLOR_MENUTEXT, COLOR_MENU}, Case{ODS_SELECTED, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT}}) {
        DRAWITEMSTRUCT item{ODT_MENU, 0, UINT(reinterpret_cast<uintptr_t>(sub)), ODA_DRAWENTIRE, c.state,
                            reinterpret_cast<HWND>(parent), dc, {0, 0, 120, 16},
                            reinterpret_cast<uintptr_t>(record.c_str())};
        // In a rectangle of 120 by 16 the tip is 6 pixels from the right edge and the middle row
        // is 16 / 2 = 8. At x = 111 the triangle reaches 3 rows to each side, so rows 6 and 9 are
        // inside it, and 3 and 13 outside.
        DrawMenuItem(item);
        const COLORREF arrow = GetNearestColor(dc, GetSysColor(c.text));
        const COLORREF back = GetNearestColor(dc, GetSysColor(c.back));
        // Tip (114, 8), base from (110, 4) to (110, 12): middle = 8.
        for (const POINT p : {POINT{110, 8}, POINT{111, 8}, POINT{111, 6}, POINT{111, 9}, POINT{110, 5}})
            EXPECT_EQ(arrow, GetPixel(dc, p.x, p.y)) << p.x << "," << p.y << " state " << c.state;
        for (const POINT p : {POINT{115, 8}, POINT{108, 8}, POINT{111, 3}, POINT{111, 13}})
            EXPECT_EQ(back, GetPixel(dc, p.x, p.y)) << p.x << "," << p.y << " state " << c.state;
    }
    // A plain item has no arrow.
    DRAWITEMSTRUCT plain{ODT_MENU, 0, 7, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(parent), dc, {0, 0, 120, 16},
                         reinterpret_cast<uintptr_t>(record.c_str())};
    // Id 7 belongs to no sub-menu of the parent, so (111, 8), which lies inside the arrow of the
    // other item, has to show the background.
    DrawMenuItem(plain);
    EXPECT_EQ(GetNearestColor(dc, GetSysColor(COLOR_MENU)), GetPixel(dc, 111, 8));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // DestroyMenu also destroys the sub-menus attached to the menu, so `sub` must not be destroyed
    // separately.
    DestroyMenu(parent);
}

} // namespace

}  // namespace KWinMenuTestFile

// The Win32 menu object: items and shortcuts from 'CMNU' resources, item commands, the
// accelerators, the menu bar taken over while an MDI child is maximised, popups at a point and
// the owner-drawn items.
#include "platform/win32/KWinMenu.h"

#include "framework/KMenuDef.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "platform/win32/tests/ProcedureWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace KWinMenuTestFile {

namespace {

using namespace procedure_test;
namespace harness = winapi::testing;
using menu_test::CMNU;

constexpr int16_t kFileMenu = 5;

/// The shortcut names and a File menu whose Save has the key byte of S and Save All that of S
/// + 64; the commands are 5200 and 5201.
std::vector<resource_test::Resource> FileMenuResources(int16_t id = kFileMenu, const char* title = "File") {
    return {{'STR#', 252, resource_test::StringList({"Ctrl+", "Ctrl+Shift+", "Ctrl+Alt+", "Ctrl+Shift+Alt+"})},
            {'CMNU', id, CMNU(id, title, {{"Save", 5200, 0, 'S'}, {"-", 0}, {"Save All", 5201, 0, 'S' + 64}})}};
}

/// A menu object with the 'CMNU' of `id` read in; in the active set while it lives.
struct TMenuScene {
    explicit TMenuScene(bool bar, int16_t id = kFileMenu) : menu(bar) {
        menu.Reset(0, false);
        KResourceStream stream(GetResource('CMNU', id));
        menu.AddMenuFromStream(stream, 1, !bar);
        SetMenuActive(&menu, true);
    }
    KWinMenu menu;
};

std::string ItemText(HMENU menu, int position) {
    char text[100] = {};
    GetMenuString(menu, UINT(position), text, int(sizeof text), MF_BYPOSITION);
    return text;
}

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
    const auto& accelerators = scene.menu.GetAccelerators();
    for (const Case c : {Case{'S', 5200}, Case{'S' + 64, 5201}}) {
        const bool present = std::any_of(accelerators.begin(), accelerators.end(), [&](const TMenuAccelerator& a) {
            return a.modifier == kCharacterMatch && a.key == c.key && a.command == c.command &&
                   a.message == WM_COMMAND;
        });
        EXPECT_TRUE(present) << c.key;
    }
    TString255 text;
    ASSERT_TRUE(scene.menu.GetCommandText(5201, text));
    EXPECT_STREQ("Save All", text.GetText());
}

TEST(KWinMenu, InsertingWithCommandMinusOneMakesTheItemCommand) {
    TResourceChain chain(FileMenuResources());
    TProcedureWorld world;
    TMenuScene scene(false);
    scene.menu.InsertMenuItem(kFileMenu, TString15("Recent"), 2, -1, 0);
    int32_t command = 0;
    ASSERT_TRUE(scene.menu.MenuItemToCommand(kFileMenu, 3, command));
    EXPECT_EQ(0x8503, command);
    ASSERT_EQ(200, scene.menu.AddSubmenu(kFileMenu, TString15("Big"), 200, kAppendMenuItem));
    EXPECT_THROW(scene.menu.InsertMenuItem(200, TString15("x"), 0, -1, 0), TFailure) << "menu ids from 128 on";
}

TEST(KWinMenu, AcceleratorsFireForEnabledCommandsAndSystemCommandsOnly) {
    TResourceChain chain(FileMenuResources());
    harness::VirtualClockScope clock(100000);
    TProcedureWorld world;
    TMenuScene scene(true);
    HWND child = TProcedureWorld::NativeOf(world.NewDocument("Scene"));
    harness::KeyDown(VK_CONTROL);
    harness::RunUntilIdle();

    // Ctrl+F4 at the MDI client closes the active child, though no item carries SC_CLOSE.
    MSG close{world.Client(), WM_KEYDOWN, VK_F4, 0};
    TranslateAccelerators(close);
    EXPECT_EQ(UINT(WM_SYSCOMMAND), close.message);
    EXPECT_EQ(WPARAM(SC_CLOSE), close.wParam);
    EXPECT_EQ(child, close.hwnd);

    // Ctrl+S is the disabled Save: nothing until the command is enabled.
    scene.menu.BeginSetup();
    MSG save{child, WM_KEYDOWN, 'S', 0};
    TranslateAccelerators(save);
    EXPECT_EQ(UINT(WM_KEYDOWN), save.message);
    scene.menu.EnableCommand(5200, true);
    TranslateAccelerators(save);
    EXPECT_EQ(UINT(WM_COMMAND), save.message);
    EXPECT_EQ(WPARAM(5200), save.wParam);
    harness::KeyUp(VK_CONTROL);
    harness::RunUntilIdle();
}

TEST(KWinMenu, RebuildingTheBarKeepsAMaximisedChildsSystemMenuItemFirst) {
    std::vector<resource_test::Resource> resources = FileMenuResources();
    resources.push_back({'CMNU', 6, CMNU(6, "Edit", {{"Undo", 101}})});
    TResourceChain chain(resources);
    harness::VirtualClockScope clock(100000);
    TProcedureWorld world;
    auto first = std::make_unique<TMenuScene>(true);
    first->menu.Finish();
    HWND child = TProcedureWorld::NativeOf(world.NewDocument("Scene"));
    SendMessage(world.Client(), WM_MDIMAXIMIZE, WPARAM(child), 0);
    harness::RunUntilIdle();
    HMENU bar = GetMenu(world.Frame());
    ASSERT_TRUE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_BITMAP);

    TMenuScene second(true, 6);
    second.menu.Finish();
    first.reset();
    ASSERT_EQ(bar, GetMenu(world.Frame()));
    EXPECT_TRUE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_BITMAP);
    EXPECT_EQ("Edit", ItemText(bar, 1));
    for (int position = 2; position < GetMenuItemCount(bar); ++position)
        EXPECT_NE("File", ItemText(bar, position));
}

// Clicks near the bottom of the first popup the menu loop shows, on its last item.
bool gClicked = false;
LRESULT ClickLastItem(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && !gClicked) {
        if (HWND popup = FindWindow("#32768", nullptr)) {
            gClicked = true;
            RECT r{};
            GetWindowRect(popup, &r);
            harness::Click((r.left + r.right) / 2, r.bottom - 6);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(ShowPopupMenu, AnswersTheClickedItemsNumber) {
    harness::VirtualClockScope clock(100000);
    TProcedureWorld world;
    KMenuDef definition(-1);
    for (const char* text : {"A", "-", "B"}) definition.AppendItem(TString15(text), 0, false, true);
    gClicked = false;
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, ClickLastItem, nullptr, 0);
    POINT at{100, 100};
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
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const std::string record = std::string(1, '\x01') + "Item";
    DRAWITEMSTRUCT item{ODT_MENU, 0, 1, ODA_DRAWENTIRE, ODS_CHECKED, nullptr, dc, {0, 0, 60, 16},
                        reinterpret_cast<uintptr_t>(record.c_str())};
    DrawMenuItem(item);
    const COLORREF text = GetNearestColor(dc, GetSysColor(COLOR_MENUTEXT));
    const COLORREF back = GetNearestColor(dc, GetSysColor(COLOR_MENU));
    // Along (3, 7) - (6, 10) - (9, 3), and not beside it.
    for (const POINT p : {POINT{3, 7}, POINT{4, 8}, POINT{5, 9}, POINT{6, 10}, POINT{7, 8}, POINT{8, 5}})
        EXPECT_EQ(text, GetPixel(dc, p.x, p.y)) << p.x << "," << p.y;
    for (const POINT p : {POINT{3, 3}, POINT{6, 6}, POINT{1, 12}}) EXPECT_EQ(back, GetPixel(dc, p.x, p.y)) << p.x << "," << p.y;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace

}  // namespace KWinMenuTestFile

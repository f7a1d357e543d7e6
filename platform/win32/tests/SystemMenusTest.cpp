// The system menus of the frame and the document windows, extended by the program's 'CMNU'
// items, and the commands chosen there.
#include "platform/win32/SystemMenus.h"

#include "foundation/Failure.h"
#include "framework/KMenu.h"
#include "framework/tests/ResourceChain.h"
#include "platform/win32/tests/ProcedureWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SystemMenusTestFile {

namespace {

using namespace procedure_test;
namespace harness = winapi::testing;
using resource_test::Bytes;

// Builds 'CMNU' resources in memory, puts them in a resource chain and checks what the system
// menus make of them. The owners decide the item states: a window or application enables commands
// in DoSetupMenus, and the tests read the result back from the native menu as ItemState rows. A
// test that opens a menu gives the click and the choice first, clears Taken and then calls
// RunUntilIdle, so that Taken holds what this run delivers. The remaining tests call the menu
// functions directly, for the search for a menu id, the float item and a damaged resource.
constexpr int16_t kSceneMenu = 200;

/// A 'CMNU' resource: header, items (text, command) and the empty text that ends them.
Bytes MenuResource(int16_t id, const std::vector<std::pair<std::string, int32_t>>& items) {
    // The header takes 14 bytes and the title 5, so the first item begins at offset 19. With the
    // one item "Render" its text and four attribute bytes end at 30, the command fills 30 to 33
    // and the closing zero makes 35 bytes.
    Bytes b;
    resource_test::Put16(b, uint16_t(id));
    resource_test::Put32(b, 0);          // width and height
    resource_test::Put16(b, 0);          // procedure
    resource_test::Put16(b, 0);          // reserved
    resource_test::Put32(b, 0x7FFFFFFF); // enable flags
    b.push_back(4);
    b.insert(b.end(), {'M', 'e', 'n', 'u'});
    for (const auto& [text, command] : items) {
        // The length is one byte, so a text may have at most 255 characters.
        b.push_back(uint8_t(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        b.insert(b.end(), {0, 0, 0, 0}); // icon, key, mark, style
        // A command starts at an even offset counted from the start of the resource. "Cascade" as
        // first item ends at 31, so one zero goes in and its command starts at 32; "Render" ends
        // at 30 and needs none.
        if (b.size() % 2 != 0) b.push_back(0);
        resource_test::Put32(b, uint32_t(command));
    }
    b.push_back(0);
    return b;
}

/// A view or window whose context menu id a test chooses.
template <class Base>
class TMenuOwner : public Base {
public:
    int32_t GetContextMenuID() override { return fMenuId; }
    // -1 stands for no menu, and FindWindowMenuId passes over such an owner.
    int32_t fMenuId = -1;
};

/// A document window with the scene menu whose menu setup enables 5100 and 5101 (checked).
class TSceneWindow : public TMenuOwner<KWindow> {
public:
    TSceneWindow() { fMenuId = kSceneMenu; }
    void DoSetupMenus() override {
        // The inherited setup runs first, so that the two calls below have the last word. 5102 is
        // left out on purpose of the test: an item nobody enables has to come out grey.
        KWindow::DoSetupMenus();
        EnableCheckCommand(5100, true, false);
        EnableCheckCommand(5101, true, true);
    }
};

/// An application whose menu setup enables two of the arrangement commands and disables the
/// third.
class TArrangingApplication : public KApplication {
public:
    void DoSetupMenus() override {
        KApplication::DoSetupMenus();
        EnableCheckCommand(61, true, false);
        EnableCheckCommand(62, true, false);
        EnableCheckCommand(65, false, false);
    }
};

struct ItemState {
    // Not compared when the expected item is a separator, so those rows carry 0 here.
    UINT command;
    bool separator;
    bool greyed;
    bool checked;
};

/// The items of a native menu from `from` (0-based) on.
std::vector<ItemState> ItemsFrom(HMENU menu, int from) {
    std::vector<ItemState> items;
    // The bound is read from the menu itself, so a start at or past its end gives an empty list.
    for (int position = from; position < GetMenuItemCount(menu); ++position) {
        const UINT state = GetMenuState(menu, UINT(position), MF_BYPOSITION);
        items.push_back({GetMenuItemID(menu, position), (state & MF_SEPARATOR) != 0, (state & MF_GRAYED) != 0,
                         (state & MF_CHECKED) != 0});
    }
    return items;
}

void ExpectItems(const std::vector<ItemState>& expected, const std::vector<ItemState>& actual, const char* name) {
    // A different count leaves this helper before the loop could index past the shorter list. It
    // returns only from here: the calling test is marked as failed but goes on.
    ASSERT_EQ(expected.size(), actual.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].separator, actual[i].separator) << name << " item " << i;
        // A separator has no command or state of interest, so only its kind counts.
        if (expected[i].separator) continue;
        EXPECT_EQ(expected[i].command, actual[i].command) << name << " item " << i;
        EXPECT_EQ(expected[i].greyed, actual[i].greyed) << name << " item " << i;
        EXPECT_EQ(expected[i].checked, actual[i].checked) << name << " item " << i;
    }
}

/// A point on the caption of a window, left of its buttons.
POINT CaptionPoint(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // Half a caption below the sizing frame is the middle of the caption: with a frame of 4 and a
    // caption of 19 pixels the point lies 13 below the top. The 40 pixels from the left lead past
    // the system menu icon.
    return {r.left + 40, r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
}

/// Types the keys, or the text, that choose an item in an open menu.
struct Choice {
    std::vector<uint8_t> keys;
    const char* text = nullptr;
};
// The keys come first, each pressed and released before the next, and then the text; a null text
// types nothing. An open menu takes a typed letter as the mnemonic of an item, so "c" chooses
// Close.
void Choose(const Choice& choice) {
    for (uint8_t key : choice.keys) {
        harness::KeyDown(key);
        harness::KeyUp(key);
    }
    if (choice.text) harness::TypeText(choice.text);
}

TEST(ShowCaptionMenu, ARightClickOnADocumentCaptionShowsItsSystemMenuWithItsContextMenu) {
    struct Case {
        const char* name;
        Choice choice;
        UINT message;
        WPARAM command;
    };
    // Up in a menu with nothing selected goes to the last item, which is 5100 because MenuResource
    // keeps the order of its list. An added item arrives as WM_COMMAND, a standard one as
    // WM_SYSCOMMAND.
    const Case kCases[] = {
        {"a program command", {{VK_UP, VK_RETURN}}, WM_COMMAND, 5100}, // the last item
        {"Close", {{}, "c"}, WM_SYSCOMMAND, SC_CLOSE},
    };
    for (const Case& c : kCases) {
        // The chain is declared before the world and so outlives it.
        TResourceChain chain(
            {{'CMNU', kSceneMenu, MenuResource(kSceneMenu, {{"Disabled", 5102}, {"Wireframe", 5101}, {"Render", 5100}})}});
        TProcedureWorld world;
        HWND document = TProcedureWorld::NativeOf(world.NewDocument<TSceneWindow>("Scene"));
        harness::RunUntilIdle();
        // Counted before the click, while the menu has no added items yet; the additions are
        // therefore expected from this index on.
        const int standard = GetMenuItemCount(GetSystemMenu(document, FALSE));
        const POINT caption = CaptionPoint(document);
        // The click below opens the system menu only if the point counts as caption, so a wrong
        // point stops the test here.
        ASSERT_EQ(HTCAPTION, SendMessage(document, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)));

        harness::Click(caption.x, caption.y, winapi::MouseButton::Right);
        // The choice has to be waiting already when the queue is run, since an open menu keeps
        // control until something is chosen.
        Choose(c.choice);
        Taken().clear();
        harness::RunUntilIdle();

        const std::vector<MSG> posted = TakenOf(document, c.message);
        ASSERT_EQ(1u, posted.size()) << c.name;
        EXPECT_EQ(c.command, posted[0].wParam) << c.name;
        // The standard items, a separator and the context menu's items as the menu setup left
        // them: 5102 not enabled, 5101 enabled and checked, 5100 enabled.
        ExpectItems({{0, true, false, false}, {5102, false, true, false}, {5101, false, false, true},
                     {5100, false, false, false}},
                    ItemsFrom(GetSystemMenu(document, FALSE), standard), c.name);
    }
}

TEST(PrepareFrameSystemMenu, ExtendsTheFramesStandardMenuByTheFrameMenuEachTime) {
    TResourceChain chain(
        {{'CMNU', kFrameSystemMenuId,
          MenuResource(kFrameSystemMenuId, {{"Cascade", 61}, {"Tile", 62}, {"Arrange Icons", 65}})}});
    TProcedureWorld world([] { return new TArrangingApplication; });
    // TRUE puts the standard menu back, dropping whatever was added before, so that the next line
    // counts standard items alone.
    GetSystemMenu(world.Frame(), TRUE);
    const int standard = GetMenuItemCount(GetSystemMenu(world.Frame(), FALSE));
    // Both rounds expect the same four rows from the same index. If the second call appended to
    // the first one's items, it would find eight.
    for (int time = 1; time <= 2; ++time) {
        PrepareFrameSystemMenu();
        ExpectItems({{0, true, false, false}, {61, false, false, false}, {62, false, false, false},
                     {65, false, true, false}},
                    ItemsFrom(GetSystemMenu(world.Frame(), FALSE), standard), time == 1 ? "first" : "second");
    }
    // The menu object that set the items up is gone: no active menu holds the frame menu.
    EXPECT_EQ(0, CountMenuItems(kFrameSystemMenuId));
}

TEST(MDIClientWndProc, ARightClickOnTheBackgroundShowsTheFramesSystemMenu) {
    TResourceChain chain({{'CMNU', kFrameSystemMenuId, MenuResource(kFrameSystemMenuId, {{"Tile", 62}})}});
    TProcedureWorld world([] { return new TArrangingApplication; });
    RECT client{};
    GetWindowRect(world.Client(), &client);
    // The point is 20 pixels inside the lower right corner of the client's window, where no
    // document has been opened.
    harness::Click(client.right - 20, client.bottom - 20, winapi::MouseButton::Right);
    harness::TypeText("c");
    Taken().clear();
    harness::RunUntilIdle();
    // Close goes to the frame through the client, and the frame asks for the quit command.
    const std::vector<MSG> system = TakenOf(world.Client(), WM_SYSCOMMAND);
    ASSERT_EQ(1u, system.size());
    EXPECT_EQ(SC_CLOSE, system[0].wParam);
    const std::vector<MSG> commands = TakenOf(world.Frame(), WM_COMMAND);
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(36u, commands[0].wParam);
    HMENU menu = GetSystemMenu(world.Frame(), FALSE);
    // The last item of the frame's menu is the one from the resource, so the menu that opened was
    // the extended one.
    EXPECT_EQ(62u, GetMenuItemID(menu, GetMenuItemCount(menu) - 1));
}

TEST(FindWindowMenuId, TakesTheFirstContextMenuFromTheWindowUpThroughItsTarget) {
    struct Case {
        const char* name;
        int32_t windowMenu, superviewMenu, targetMenu;
        int16_t expected;
    };
    // The window's own id wins over everything. Otherwise the search starts at the target and
    // climbs: with -1, 301, 302 it stops at the target's 302, and with -1, 301, -1 it goes on to
    // the superview's 301.
    const Case kCases[] = {{"the window's", 300, 301, 302, 300},
                           {"the target's", -1, 301, 302, 302},
                           {"the target's superview's", -1, 301, -1, 301},
                           {"none", -1, -1, -1, -1}};
    for (const Case& c : kCases) {
        TProcedureWorld world;
        auto& window = world.NewDocument<TMenuOwner<KWindow>>("Target");
        window.fMenuId = c.windowMenu;
        auto* superview = new TMenuOwner<KView>;
        superview->fMenuId = c.superviewMenu;
        window.AddSubView(superview);
        auto* target = new TMenuOwner<KView>;
        target->fMenuId = c.targetMenu;
        superview->AddSubView(target);
        window.SetTarget(target);
        // The application starts without a target, so finding the window's target there afterwards
        // proves that the call set it.
        world.Application().SetTarget(nullptr);

        // 0 is none of the expected ids, so an id left unwritten would show.
        int16_t menuId = 0;
        KWindow* found = nullptr;
        FindWindowMenuId(TProcedureWorld::NativeOf(window), menuId, found);
        EXPECT_EQ(c.expected, menuId) << c.name;
        // The window is reported even in the case where no menu is found.
        EXPECT_EQ(&window, found) << c.name;
        EXPECT_EQ(target, world.Application().GetTarget()) << c.name;
    }
}

TEST(FindWindowMenuId, AnswersNoMenuForANativeWindowWithoutFrameworkWindow) {
    TProcedureWorld world;
    int16_t menuId = 0;
    // Starts as a real window, so that the null below shows that the call clears it.
    KWindow* found = &world.NewDocument("Other");
    FindWindowMenuId(world.Frame(), menuId, found);
    EXPECT_EQ(-1, menuId);
    EXPECT_EQ(nullptr, found);
}

TEST(PrepareSystemMenu, GreysTheFloatItemOfAMinimisedWindow) {
    for (bool minimised : {false, true}) {
        TProcedureWorld world;
        HWND document = TProcedureWorld::NativeOf(world.NewDocument("Scene"));
        if (minimised) ShowWindow(document, SW_MINIMIZE);
        HMENU menu = CreatePopupMenu();
        // The item starts in the opposite state to the expected one: enabled for the minimised
        // window, grey for the other. Both rounds therefore fail if the call leaves it alone.
        AppendMenu(menu, MF_STRING | (minimised ? 0 : MF_GRAYED), kToggleFloatCommand, "Do Not Float");
        PrepareSystemMenu(document, -1, menu);
        EXPECT_EQ(minimised, (GetMenuState(menu, kToggleFloatCommand, MF_BYCOMMAND) & MF_GRAYED) != 0) << minimised;
        EXPECT_EQ(1, GetMenuItemCount(menu)) << "without a menu id nothing is added";
        DestroyMenu(menu);
    }
}

TEST(PrepareSystemMenu, ADamagedMenuResourceIsPassedOnAndLeavesNoMenuObjectActive) {
    Bytes damaged = MenuResource(kSceneMenu, {{"Render", 5100}});
    // 31 of the 35 bytes stay, so the closing zero and three of the command's four bytes are
    // missing.
    damaged.resize(damaged.size() - 4); // the last item's command is cut
    TResourceChain chain({{'CMNU', kSceneMenu, damaged}});
    TProcedureWorld world;
    HMENU menu = CreatePopupMenu();
    int16_t number = 0;
    TFailureFrame frame;
    try {
        PrepareSystemMenu(world.Frame(), kSceneMenu, menu);
        // Reached only when the call returns normally; number then stays 0 and the check below
        // fails.
        frame.Remove();
    } catch (const TFailure& failure) {
        number = failure.Number();
    }
    EXPECT_EQ(-39, number);
    // The menu object made for the resource must not stay active after the failure has passed
    // through.
    EXPECT_EQ(0, CountMenuItems(kSceneMenu));
    DestroyMenu(menu);
}

} // namespace

}  // namespace SystemMenusTestFile

// Tests of menu objects: items and their states, menus from resources, system menus and a
// window's menu.
#include "platform/winapi/detail/Menu.h"
#include "platform/winapi/ResourceTable.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <string>
#include <vector>

namespace MenuTestFile {

namespace {

using namespace windowtest;
namespace wm = winapi::wm;

// Gives an item's text, by position unless told otherwise. The buffer holds 63 characters and the
// terminating zero, enough for the texts used here. The second call, without a buffer, must answer
// the same length, so a text cut short by the buffer would be noticed.
std::string Text(HMENU m, UINT item, UINT flags = MF_BYPOSITION) {
    char buffer[64];
    int n = GetMenuString(m, item, buffer, sizeof buffer, flags);
    EXPECT_EQ(n, GetMenuString(m, item, nullptr, 0, flags)) << "the length alone";
    return std::string(buffer, size_t(n));
}

TEST(Menu, ItemsKeepTheirTypeStateCommandAndText) {
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 7, "x");
    HMENU m = CreatePopupMenu();
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
    AppendMenu(m, MF_STRING, 1, "&Open\tCtrl+O");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_OWNERDRAW | MF_CHECKED, 3, reinterpret_cast<LPCSTR>(uintptr_t(0x55)));
    AppendMenu(m, MF_BITMAP | MF_GRAYED, 4, reinterpret_cast<LPCSTR>(bitmap));
    AppendMenu(m, MF_POPUP | MF_MENUBREAK, reinterpret_cast<uintptr_t>(sub), "&More");
    // What GetMenuState, GetMenuItemID and Text must answer for the item at the same position.
    struct Case {
        UINT state, id;
        const char* text;
    };
    // For an item that opens a popup, the state holds the number of the popup's items above the
    // low byte and the flags within it: one item with MF_POPUP and MF_MENUBREAK gives 0x100 + 0x10
    // + 0x40 = 0x150. Such an item has no command, so its id is UINT(-1). Items without a string
    // answer an empty text.
    const Case cases[] = {{MF_STRING, 1, "&Open\tCtrl+O"},
                          {MF_SEPARATOR, 0, ""},
                          {MF_OWNERDRAW | MF_CHECKED, 3, ""},
                          {MF_BITMAP | MF_GRAYED, 4, ""},
                          {(1u << 8) | MF_POPUP | MF_MENUBREAK, UINT(-1), "&More"}};
    ASSERT_EQ(5, GetMenuItemCount(m));
    for (UINT i = 0; i < 5; ++i) {
        EXPECT_EQ(cases[i].state, GetMenuState(m, i, MF_BYPOSITION)) << i;
        EXPECT_EQ(cases[i].id, GetMenuItemID(m, int(i))) << i;
        EXPECT_EQ(cases[i].text, Text(m, i)) << i;
    }
    EXPECT_EQ(sub, GetSubMenu(m, 4));
    EXPECT_EQ(nullptr, GetSubMenu(m, 0));
    // Position 5 is one past the last item. State and id answer -1 there, which cannot be taken
    // for the 0 of a plain item's state or a separator's id.
    EXPECT_EQ(UINT(-1), GetMenuState(m, 5, MF_BYPOSITION));
    EXPECT_EQ(UINT(-1), GetMenuItemID(m, 5));
    EXPECT_EQ(-1, GetMenuItemCount(nullptr));
    // By command, the popups are searched too.
    EXPECT_EQ("x", Text(m, 7, MF_BYCOMMAND));
    // Room for two characters and the zero: the text is cut to "&O", and the answer is the number
    // of characters copied.
    char small[3];
    EXPECT_EQ(2, GetMenuString(m, 1, small, sizeof small, MF_BYCOMMAND));
    EXPECT_STREQ("&O", small);
    DestroyMenu(m);
    EXPECT_FALSE(IsMenu(sub)); // with its menu
    // The menu does not own the bitmap of its item, so the test deletes it itself.
    DeleteObject(bitmap);
}

TEST(Menu, InsertGoesBeforeTheNamedItemAndAppendsPastTheEnd) {
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 20, "b");
    HMENU m = CreateMenu();
    AppendMenu(m, MF_STRING, 10, "a");
    AppendMenu(m, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "sub");
    // Starting from {10, sub}, this puts 9 in front. Positions 99 and UINT(-1) lie past the end,
    // so 11 and 12 are appended in turn.
    EXPECT_TRUE(InsertMenu(m, 0, MF_BYPOSITION, 9, "first"));
    EXPECT_TRUE(InsertMenu(m, 99, MF_BYPOSITION, 11, "last"));
    EXPECT_TRUE(InsertMenu(m, UINT(-1), MF_BYPOSITION, 12, "very last"));
    EXPECT_TRUE(InsertMenu(m, 20, MF_BYCOMMAND, 19, "before b")); // inside the popup
    // A command that is found neither in the menu nor in its popup gives no place to insert at, so
    // the call fails.
    EXPECT_FALSE(InsertMenu(m, 77, MF_BYCOMMAND, 1, "nowhere"));
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(m); ++i) ids.push_back(GetMenuItemID(m, i));
    // The UINT(-1) in the middle is the item that opens the popup. The 19 is missing here because
    // it went into the popup, before the item it was named by.
    EXPECT_EQ((std::vector<UINT>{9, 10, UINT(-1), 11, 12}), ids);
    EXPECT_EQ(19u, GetMenuItemID(sub, 0));
    EXPECT_EQ(20u, GetMenuItemID(sub, 1));
    // No menu may come to open itself.
    EXPECT_FALSE(AppendMenu(sub, MF_POPUP, reinterpret_cast<uintptr_t>(m), "loop"));
    // The line above would close a ring through two menus, this one through a single menu. The
    // last value is no menu handle at all. Each is refused, and the menu stays fit to be walked
    // and destroyed recursively.
    EXPECT_FALSE(AppendMenu(m, MF_POPUP, reinterpret_cast<uintptr_t>(m), "self"));
    EXPECT_FALSE(AppendMenu(m, MF_POPUP, 12345, "no menu"));
    DestroyMenu(m);
}

TEST(Menu, DeleteDestroysThePopupRemoveKeepsIt) {
    HMENU m = CreateMenu();
    HMENU a = CreatePopupMenu(), b = CreatePopupMenu(), c = CreatePopupMenu();
    AppendMenu(m, MF_POPUP, reinterpret_cast<uintptr_t>(a), "a");
    AppendMenu(m, MF_POPUP, reinterpret_cast<uintptr_t>(b), "b");
    AppendMenu(m, MF_POPUP, reinterpret_cast<uintptr_t>(c), "c");
    // Each removal moves the rest up, so position 0 means the item of a here, that of b in the
    // RemoveMenu below and that of c in the ModifyMenu after it.
    EXPECT_TRUE(DeleteMenu(m, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(a));
    EXPECT_TRUE(RemoveMenu(m, 0, MF_BYPOSITION));
    // A removed popup no longer belongs to a menu. It stays valid and is appended again further
    // down.
    EXPECT_TRUE(IsMenu(b));
    // A popup replaced by ModifyMenu goes too.
    EXPECT_TRUE(ModifyMenu(m, 0, MF_BYPOSITION | MF_STRING | MF_GRAYED, 40, "plain"));
    EXPECT_FALSE(IsMenu(c));
    // The replaced item answers to its new command, with the state given in the same call.
    EXPECT_EQ(UINT(MF_GRAYED), GetMenuState(m, 40, MF_BYCOMMAND));
    EXPECT_EQ("plain", Text(m, 0));
    // There is no position 5; the call fails and leaves the one item in place.
    EXPECT_FALSE(DeleteMenu(m, 5, MF_BYPOSITION));
    EXPECT_EQ(1, GetMenuItemCount(m));
    // A popup destroyed on its own leaves the menus that opened it.
    AppendMenu(m, MF_POPUP, reinterpret_cast<uintptr_t>(b), "b");
    ASSERT_EQ(2, GetMenuItemCount(m));
    // The item that opened the popup goes with it, taking the count from 2 to 1, so the menu keeps
    // no handle to a destroyed menu.
    DestroyMenu(b);
    EXPECT_EQ(1, GetMenuItemCount(m));
    EXPECT_EQ(nullptr, GetSubMenu(m, 1));
    DestroyMenu(m);
}

TEST(Menu, EnableAndCheckAnswerThePreviousState) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "one");
    struct Case {
        UINT flags, previous, state;
    };
    // The rows form a chain: each expects as previous state the one that the row before it has
    // set, so their order matters. The first starts from the enabled state of a new item, and the
    // last returns to it.
    const Case enables[] = {{MF_GRAYED, MF_ENABLED, MF_GRAYED},
                            {MF_DISABLED, MF_GRAYED, MF_DISABLED},
                            {MF_ENABLED, MF_DISABLED, MF_ENABLED}};
    for (const Case& c : enables) {
        EXPECT_EQ(c.previous, EnableMenuItem(m, 1, MF_BYCOMMAND | c.flags)) << c.flags;
        EXPECT_EQ(c.state, GetMenuState(m, 0, MF_BYPOSITION)) << c.flags;
    }
    // Position 0 and command 1 name the same item, so the second call must find the mark that the
    // first one set.
    EXPECT_EQ(DWORD(MF_UNCHECKED), CheckMenuItem(m, 0, MF_BYPOSITION | MF_CHECKED));
    EXPECT_EQ(DWORD(MF_CHECKED), CheckMenuItem(m, 1, MF_BYCOMMAND | MF_UNCHECKED));
    // With no item of that command or position the answer is -1, which differs from the zero of
    // MF_ENABLED and MF_UNCHECKED.
    EXPECT_EQ(UINT(-1), EnableMenuItem(m, 2, MF_BYCOMMAND));
    EXPECT_EQ(DWORD(-1), CheckMenuItem(m, 3, MF_BYPOSITION));
    DestroyMenu(m);
}

// A menu template: a header, then items of flags, a command unless a popup, and UTF-16 text.
class Template {
public:
    // The header is two zero words: the version and the offset to the first item.
    Template() { Words({0, 0}); }
    // A popup has no id word; its text follows the flags directly. The items added next belong to
    // it until one with MF_END closes it, so the order of the calls alone makes the nesting.
    Template& Popup(UINT flags, const char* text) {
        Words({uint16_t(flags | MF_POPUP)});
        return Text(text);
    }
    Template& Item(UINT flags, uint16_t id, const char* text) {
        Words({uint16_t(flags), id});
        return Text(text);
    }
    const std::vector<uint8_t>& Bytes() const { return fBytes; }

private:
    // Appends each word with its low byte first: 0xE000 becomes the bytes 00 E0.
    void Words(std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) {
            fBytes.push_back(uint8_t(w & 0xFF));
            fBytes.push_back(uint8_t(w >> 8));
        }
    }
    Template& Text(const char* text) {
        // The cast to uint8_t keeps a character above 0x7F from being sign-extended into a wrong
        // UTF-16 unit. An empty text comes out as the closing zero word alone.
        for (const char* c = text; *c; ++c) Words({uint16_t(uint8_t(*c))});
        Words({0});
        return *this;
    }
    std::vector<uint8_t> fBytes;
};

TEST(Menu, LoadMenuReadsTheResourceTemplate) {
    Template t;
    // MF_END marks the last item of its level. The first Close ends "Float", "Plain" is marked as
    // the last item of the top level, and the second Close ends "Plain". The result is two popups
    // with three items and one.
    t.Popup(0, "Float")
        .Item(0, 0xE000, "Do Not &Float")
        .Item(MF_SEPARATOR, 0, "")
        .Item(MF_GRAYED | MF_END, 0xF060, "&Close")
        .Popup(MF_END, "Plain")
        .Item(MF_END, 0xF060, "&Close");
    HINSTANCE instance = Instance(9);
    winapi::RegisterResource(instance, RT_MENU, "ToggleFloatMenu", t.Bytes().data(), t.Bytes().size());
    HMENU m = LoadMenu(instance, "ToggleFloatMenu");
    ASSERT_NE(nullptr, m);
    ASSERT_EQ(2, GetMenuItemCount(m));
    HMENU first = GetSubMenu(m, 0), second = GetSubMenu(m, 1);
    ASSERT_EQ(3, GetMenuItemCount(first));
    EXPECT_EQ("Do Not &Float", Text(first, 0));
    EXPECT_EQ(0xE000u, GetMenuItemID(first, 0));
    EXPECT_EQ(UINT(MF_SEPARATOR), GetMenuState(first, 1, MF_BYPOSITION));
    // The flags in the template were MF_GRAYED | MF_END; the end mark only shapes the template and
    // is no part of the item's state.
    EXPECT_EQ(UINT(MF_GRAYED), GetMenuState(first, 2, MF_BYPOSITION));
    EXPECT_EQ(0xF060u, GetMenuItemID(first, 2));
    ASSERT_EQ(1, GetMenuItemCount(second));
    EXPECT_EQ("&Close", Text(second, 0));
    EXPECT_EQ("Plain", Text(m, 1));
    DestroyMenu(m);
    EXPECT_EQ(nullptr, LoadMenu(instance, "Missing"));

    // A template cut anywhere loads nothing.
    for (size_t cut = 0; cut < t.Bytes().size(); ++cut) {
        // The length runs from 0 to one byte less than the whole, so the cuts fall within the
        // header, the flags, the ids and the texts, and also just before an item that MF_END has
        // not yet announced as the last. None may yield a menu that is only partly filled.
        winapi::RegisterResource(instance, RT_MENU, "Cut", t.Bytes().data(), cut);
        EXPECT_EQ(nullptr, LoadMenu(instance, "Cut")) << cut;
    }
    winapi::UnregisterResources(instance);
}

// Adds nothing to WindowTest; it gives the tests that need windows a group of their own.
class SystemMenuTest : public WindowTest {};

// Flattens a menu into pairs of id and text in the order of position, so that whole menus can be
// compared at once. A separator shows as {0, ""}.
std::vector<std::pair<UINT, std::string>> Items(HMENU m) {
    std::vector<std::pair<UINT, std::string>> out;
    for (int i = 0; i < GetMenuItemCount(m); ++i) out.push_back({GetMenuItemID(m, i), Text(m, UINT(i))});
    return out;
}

TEST_F(SystemMenuTest, StandardItemsForWindowsAndMdiChildren) {
    HWND top = Popup(0, 0, 100, 100, "Recorder", WS_CAPTION | WS_SYSMENU);
    HWND child = Child(top, 0, 0, 50, 50, "Recorder", WS_CAPTION | WS_SYSMENU);
    HWND plain = Popup(0, 0, 10, 10);
    using Items_ = std::vector<std::pair<UINT, std::string>>;
    // Six entries, the closing separator included, are shared by both kinds of window. A top-level
    // window adds Close, which makes seven. An MDI child adds a Close with another key, a
    // separator and Next.
    Items_ common{{0xF120, "&Restore"},  {0xF010, "&Move"},     {0xF000, "&Size"},
                  {0xF020, "Mi&nimize"}, {0xF030, "Ma&ximize"}, {0, ""}};
    Items_ forTop = common, forChild = common;
    forTop.push_back({0xF060, "&Close\tAlt+F4"});
    forChild.push_back({0xF060, "&Close\tCtrl+F4"});
    forChild.push_back({0, ""});
    forChild.push_back({0xF040, "Nex&t\tCtrl+F6"});
    EXPECT_EQ(forTop, Items(GetSystemMenu(top, FALSE)));
    EXPECT_EQ(forChild, Items(GetSystemMenu(child, FALSE)));
    EXPECT_EQ(nullptr, GetSystemMenu(plain, FALSE)); // no WS_SYSMENU

    // One copy per window, changed by the program; a revert brings the standard items back.
    HMENU copy = GetSystemMenu(top, FALSE);
    // Asking again gives the same handle, so what a program changes in the menu stays with the
    // window.
    EXPECT_EQ(copy, GetSystemMenu(top, FALSE));
    DeleteMenu(copy, 0xF000, MF_BYCOMMAND);
    // Seven standard items less the deleted Size.
    EXPECT_EQ(6, GetMenuItemCount(GetSystemMenu(top, FALSE)));
    // A revert destroys the changed copy and answers null; the next request makes a new menu with
    // the standard items.
    EXPECT_EQ(nullptr, GetSystemMenu(top, TRUE));
    EXPECT_FALSE(IsMenu(copy));
    EXPECT_EQ(forTop, Items(GetSystemMenu(top, FALSE)));
}

TEST_F(SystemMenuTest, ItemsFollowTheWindowStateWhenTheMenuOpens) {
    // The style has a maximize box but no minimize box, so Minimize stays grey in both rows.
    HWND w = Popup(0, 0, 100, 100, "Recorder", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX);
    struct Case {
        DWORD extra;
        bool restore, move, size, minimize, maximize;
    };
    // A window in its normal state has nothing to restore. A maximized one can be restored, but
    // not moved, sized or maximized again.
    const Case cases[] = {{0, false, true, true, false, true},
                          {WS_MAXIMIZE, true, false, false, false, false}};
    for (const Case& c : cases) {
        // Only the style bit is set, which is what the menu goes by. The bit is added to the
        // present style and never taken off, so the row without it has to come first.
        SetWindowLong(w, GWL_STYLE, LONG(GetWindowLong(w, GWL_STYLE) | c.extra));
        // The menu is prepared anew in each pass, after the change of style, because this step is
        // what brings the items in line with the window.
        HMENU m = wm::PreparedSystemMenu(wm::AsWindow(w))->Handle();
        // A missing item would answer UINT(-1), where the MF_GRAYED bit is set too, so it counts
        // as not enabled.
        auto enabled = [m](UINT id) { return !(GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED); };
        EXPECT_EQ(c.restore, enabled(0xF120)) << c.extra;
        EXPECT_EQ(c.move, enabled(0xF010)) << c.extra;
        EXPECT_EQ(c.size, enabled(0xF000)) << c.extra;
        EXPECT_EQ(c.minimize, enabled(0xF020)) << c.extra; // no WS_MINIMIZEBOX
        EXPECT_EQ(c.maximize, enabled(0xF030)) << c.extra;
        EXPECT_TRUE(enabled(0xF060));
    }
}

TEST_F(SystemMenuTest, WindowMenuIsSetTakenOffAndForgottenWhenDestroyed) {
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&One");
    HWND w = Popup(0, 0, 100, 100);
    HWND child = Child(w, 0, 0, 10, 10);
    EXPECT_EQ(nullptr, GetMenu(w));
    EXPECT_TRUE(SetMenu(w, bar));
    EXPECT_EQ(bar, GetMenu(w));
    EXPECT_FALSE(SetMenu(child, bar)); // children have no menu bar
    // A value that is no menu is refused, and so is the child above; the window keeps its bar in
    // both cases.
    EXPECT_FALSE(SetMenu(w, reinterpret_cast<HMENU>(uintptr_t(0x1234))));
    EXPECT_TRUE(DrawMenuBar(w));
    // Destroying the menu takes it off the window as well, so GetMenu does not hand out a dead
    // handle.
    DestroyMenu(bar);
    EXPECT_EQ(nullptr, GetMenu(w));
}

} // namespace

}  // namespace MenuTestFile

// Tests of the list box: selection by mouse and keys, sorting, searching, owner-drawn heights
// and the notifications.
#include "platform/winapi/detail/ListBox.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <string>
#include <vector>

namespace ListBoxTestFile {

namespace {

using namespace windowtest;
namespace harness = winapi::testing;

// Drives a LISTBOX control as its parent and its user would and checks what it reports back. The
// fixture makes a recording parent window, List() adds a filled control to it, and the helpers
// turn item indices into screen clicks, selections into vectors and logged WM_COMMAND messages
// into notification codes. The owner-draw tests set Answer() before calling List(), because the
// list sends its measuring requests while it is being set up. This constant is the control id by
// which Notifications() recognises the list's messages.
constexpr UINT kListId = 40;

class ListBoxTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        winapi::lb::RegisterListControlClasses();
        fParent = Popup(0, 0, 300, 200, "DblRecorder");
    }
    // The items go in one by one through LB_ADDSTRING, so a sorted list places them itself. The
    // log is cleared last, so that Notifications() reports what the test does and nothing from the
    // set-up.
    HWND List(DWORD style, std::vector<const char*> items, int height = 120) {
        // For a child window the menu argument carries the control id, which comes back in the low
        // word of wParam in WM_COMMAND.
        HWND list =
            CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, height, fParent,
                           reinterpret_cast<HMENU>(uintptr_t(kListId)), Instance(1), nullptr);
        for (const char* item : items) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        Drain();
        Log().clear();
        return list;
    }
    /// The centre of an item, in screen coordinates.
    static POINT Centre(HWND list, int item) {
        RECT r{};
        // The rectangle is in client coordinates and moves with scrolling. Click() needs screen
        // coordinates, hence the conversion below.
        EXPECT_EQ(LB_OKAY, SendMessage(list, LB_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&r)));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        return p;
    }
    // The key stays down for the whole click so that it acts as a modifier; 0 means a plain click.
    static void ClickWith(BYTE key, POINT p) {
        if (key) harness::KeyDown(key);
        harness::Click(p.x, p.y);
        if (key) harness::KeyUp(key);
        harness::RunUntilIdle();
    }
    static std::vector<int> SelectedItems(HWND list) {
        int items[16] = {};
        // The message gets the array's size as its limit. On a single-selection list it answers
        // LB_ERR, which is -1; the clamp to 0 then gives an empty vector instead of an end that
        // lies before the start.
        LRESULT n = SendMessage(list, LB_GETSELITEMS, 16, reinterpret_cast<LPARAM>(items));
        return std::vector<int>(items, items + std::max<LRESULT>(n, 0));
    }
    /// The notification codes the parent got from the list, in order.
    std::vector<WORD> Notifications() const {
        std::vector<WORD> codes;
        // A control's WM_COMMAND has the id in the low word and the notification code in the high
        // word.
        for (const Record& r : Log())
            if (r.window == fParent && r.message == WM_COMMAND && LOWORD(r.wParam) == kListId)
                codes.push_back(HIWORD(r.wParam));
        return codes;
    }
    static std::string Text(HWND list, int item) {
        // LB_GETTEXT is not told the buffer size, so the test items must stay below 64 characters.
        char buffer[64] = {};
        SendMessage(list, LB_GETTEXT, WPARAM(item), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    HWND fParent = nullptr;
};

TEST_F(ListBoxTest, ExtendedSelectionFollowsClickShiftClickAndControlClick) {
    HWND list = List(LBS_EXTENDEDSEL | LBS_NOTIFY, {"zero", "one", "two", "three"});
    ClickWith(0, Centre(list, 0));
    EXPECT_EQ((std::vector<int>{0}), SelectedItems(list));
    // The plain click on item 0 set the anchor, so the shift-click selects the whole range from 0
    // to 2.
    ClickWith(VK_SHIFT, Centre(list, 2));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), SelectedItems(list));
    // Control toggles item 1 alone and leaves the others selected. The caret still moves to it,
    // although it is now unselected.
    ClickWith(VK_CONTROL, Centre(list, 1));
    EXPECT_EQ((std::vector<int>{0, 2}), SelectedItems(list));
    EXPECT_EQ(2, SendMessage(list, LB_GETSELCOUNT, 0, 0));
    EXPECT_EQ(1, SendMessage(list, LB_GETCARETINDEX, 0, 0));
    EXPECT_EQ((std::vector<WORD>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}), Notifications());
}

TEST_F(ListBoxTest, DoubleClickSendsDblClkOnlyWithNotifyStyle) {
    // Both passes click the same way; only the first style may produce notifications, while the
    // selection must change in both.
    for (DWORD style : {DWORD(LBS_NOTIFY), DWORD(0)}) {
        HWND list = List(style, {"alpha", "beta", "gamma"});
        POINT p = Centre(list, 1);
        harness::DoubleClick(p.x, p.y);
        harness::RunUntilIdle();
        EXPECT_EQ(1, SendMessage(list, LB_GETCURSEL, 0, 0));
        std::vector<WORD> expected;
        // The first click of the pair changes the selection and the second one makes the double
        // click, hence this order.
        if (style) expected = {LBN_SELCHANGE, LBN_DBLCLK};
        EXPECT_EQ(expected, Notifications()) << "style " << style;
        DestroyWindow(list);
    }
}

TEST_F(ListBoxTest, MultipleSelectionTogglesEachClickedItem) {
    HWND list = List(LBS_MULTIPLESEL, {"a", "b", "c"});
    ClickWith(0, Centre(list, 2));
    ClickWith(0, Centre(list, 0));
    // The second click on item 2 takes it out again, which leaves item 0.
    ClickWith(0, Centre(list, 2));
    EXPECT_EQ((std::vector<int>{0}), SelectedItems(list));
    // LB_SETCURSEL is for single-selection lists and fails here. LB_SETSEL is the counterpart, and
    // index -1 addresses all items.
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_SETCURSEL, 1, 0));
    SendMessage(list, LB_SETSEL, TRUE, -1);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), SelectedItems(list));
}

TEST_F(ListBoxTest, SortedListKeepsOrderAndIndicesFollowChanges) {
    HWND list = List(LBS_SORT, {"pear", "apple", "Banana", "cherry"});
    EXPECT_EQ("apple", Text(list, 0));
    // Sorting ignores case: by character code "Banana" would come before "apple".
    EXPECT_EQ("Banana", Text(list, 1));
    EXPECT_EQ("pear", Text(list, 3));
    EXPECT_EQ(6, SendMessage(list, LB_GETTEXTLEN, 1, 0));
    // A start index of -1 searches from the first item. The match is on the prefix and ignores
    // case, so "ban" finds "Banana".
    EXPECT_EQ(1, SendMessage(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("ban")));
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("kiwi")));
    // The selection moves with insertions and deletions before it.
    SendMessage(list, LB_SETCURSEL, 2, 0); // cherry
    // LB_INSERTSTRING puts the text at the given index even in a sorted list, so "cherry" moves
    // from 2 to 3.
    SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first"));
    EXPECT_EQ(3, SendMessage(list, LB_GETCURSEL, 0, 0));
    // The answer is the number of items left: five less one.
    EXPECT_EQ(4, SendMessage(list, LB_DELETESTRING, 0, 0));
    EXPECT_EQ(2, SendMessage(list, LB_GETCURSEL, 0, 0));
    // Deleting the selected item leaves no selection; it does not pass to a neighbour.
    SendMessage(list, LB_DELETESTRING, 2, 0);
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_GETCURSEL, 0, 0));
    // Three items remain, so index 3 is the first one out of range.
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_DELETESTRING, 3, 0));
    EXPECT_EQ(LB_ERR, SendMessage(list, LB_GETTEXT, 7, reinterpret_cast<LPARAM>(nullptr)));
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(0, SendMessage(list, LB_GETCOUNT, 0, 0));
}

TEST_F(ListBoxTest, KeysAndTypeAheadMoveTheSelection) {
    HWND list = List(LBS_NOTIFY, {"alpha", "beta", "bravo", "charlie", "delta"});
    SetFocus(list);
    Drain();
    Log().clear();
    struct Step {
        BYTE key;
        const char* typed;
        int selected;
    };
    // Nothing is selected at first, so the first Down lands on item 0. Typed letters add up to a
    // prefix: "b" finds "beta", then "r" makes "br" and finds "bravo". No item begins with "r"
    // alone, so a lost first letter would show.
    const Step steps[] = {
        {VK_DOWN, nullptr, 0}, {VK_DOWN, nullptr, 1}, {VK_END, nullptr, 4}, {VK_HOME, nullptr, 0},
        {0, "b", 1},           {0, "r", 2},           {VK_UP, nullptr, 1},
    };
    for (const Step& s : steps) {
        if (s.key) {
            harness::KeyDown(s.key);
            harness::KeyUp(s.key);
        } else {
            harness::TypeText(s.typed);
        }
        harness::RunUntilIdle();
        EXPECT_EQ(s.selected, SendMessage(list, LB_GETCURSEL, 0, 0)) << (s.typed ? s.typed : "key");
    }
    // Every step above lands on a different item than the one before, so seven steps give seven
    // notifications.
    EXPECT_EQ(size_t(7), Notifications().size());
    EXPECT_EQ(DLGC_WANTARROWS | DLGC_WANTCHARS, SendMessage(list, WM_GETDLGCODE, 0, 0));
}

TEST_F(ListBoxTest, OwnerDrawnVariableItemsAreMeasuredAndLaidOutByHeight) {
    std::vector<UINT> measured;
    // Returning true means the message is answered with r; false leaves it to the normal handling.
    Answer() = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT& r) {
        if (m != WM_MEASUREITEM) return false;
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        EXPECT_EQ(ODT_LISTBOX, mis->CtlType);
        measured.push_back(mis->itemID);
        // Heights differ by index, giving 10, 15, 20 and 25, so that a layout using one common
        // height would fail.
        mis->itemHeight = 10 + 5 * mis->itemID;
        r = TRUE;
        return true;
    };
    // The list is 40 high and the items total 70, so it can scroll. Items 2 and 3 take 45, enough
    // to fill it with item 2 at the top.
    HWND list = List(LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, {"a", "b", "c", "d"}, 40);
    EXPECT_EQ((std::vector<UINT>{0, 1, 2, 3}), measured);
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(25, r.top);    // 10 + 15
    EXPECT_EQ(45, r.bottom); // + 20
    EXPECT_EQ(20, SendMessage(list, LB_GETITEMHEIGHT, 2, 0));
    // Scrolled to item 2, item 0 lies above the top.
    EXPECT_EQ(LB_OKAY, SendMessage(list, LB_SETTOPINDEX, 2, 0));
    EXPECT_EQ(2, SendMessage(list, LB_GETTOPINDEX, 0, 0));
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(-25, r.top);
    // The item under a point counts the heights from the top item.
    POINT p = Centre(list, 3);
    ScreenToClient(list, &p);
    EXPECT_EQ(3, winapi::lb::ItemAtPoint(*winapi::lb::ListOf(list), p));
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreDrawnByTheParentWithTheirState) {
    std::vector<DRAWITEMSTRUCT> drawn;
    Answer() = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT& r) {
        // The structure is copied because the pointer is good only while the message is being
        // handled.
        if (m == WM_DRAWITEM) drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
        r = TRUE;
        return m == WM_DRAWITEM || m == WM_MEASUREITEM;
    };
    HWND list = List(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, {"a", "b"});
    SendMessage(list, LB_SETCURSEL, 1, 0);
    // Drops whatever was drawn up to here, so the checks see just the painting done by
    // UpdateWindow().
    drawn.clear();
    UpdateWindow(list);
    ASSERT_EQ(size_t(2), drawn.size());
    EXPECT_EQ(ODA_DRAWENTIRE, drawn[1].itemAction);
    EXPECT_EQ(ODS_SELECTED, drawn[1].itemState & ODS_SELECTED);
    EXPECT_EQ(0u, drawn[0].itemState & ODS_SELECTED);
    EXPECT_EQ(list, drawn[0].hwndItem);
}

TEST_F(ListBoxTest, AsksTheParentForColoursAndKeepsItsFont) {
    HWND list = List(0, {"a"});
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<LRESULT>(font), SendMessage(list, WM_GETFONT, 0, 0));
    // Clears what creation and WM_SETFONT logged; the one painting that follows must ask for the
    // colours exactly once.
    Log().clear();
    UpdateWindow(list);
    EXPECT_EQ((std::vector<UINT>{WM_CTLCOLORLISTBOX}), Messages(fParent, {WM_CTLCOLORLISTBOX}));
}

} // namespace

}  // namespace ListBoxTestFile

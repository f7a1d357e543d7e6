// Tests of the combo box: the field and its dropped height, the dropped list below or above
// the field, owner-drawn measuring, choosing with the mouse and the keys, the notifications.
#include "platform/winapi/detail/ListBox.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <string>
#include <vector>

namespace ComboBoxTestFile {

namespace {

using namespace windowtest;
namespace harness = winapi::testing;

constexpr UINT kComboId = 50;
// The field and the items get different heights, so that a mix-up of the two shows in the numbers.
constexpr int kFieldItemHeight = 14;
constexpr int kItemHeight = 16;

// The parent plays the owner of an owner-drawn combo box: it answers the measuring requests and
// records what they asked for. Its client area starts at the screen's origin, so positions in it
// serve as mouse positions too.
class ComboBoxTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The classes have to be registered before the first combo box is created.
        winapi::lb::RegisterListControlClasses();
        fParent = Popup(0, 0, 320, 240);
        Answer() = [this](HWND, UINT m, WPARAM, LPARAM lp, LRESULT& r) {
            if (m != WM_MEASUREITEM) return false;
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            // As an int, the id of the field, UINT(-1), is recorded as -1; items are recorded by
            // their index.
            fMeasured.push_back(int(mis->itemID));
            EXPECT_EQ(ODT_COMBOBOX, mis->CtlType);
            EXPECT_EQ(kComboId, mis->CtlID);
            mis->itemHeight = mis->itemID == UINT(-1) ? kFieldItemHeight : kItemHeight;
            r = TRUE;
            return true;
        };
    }
    /// The owner-drawn, variable-height drop-down list of 12 strings showing 9.
    HWND Popup12(int y, int height = 9 * kItemHeight + kFieldItemHeight + 6 + 2) {
        HWND combo = CreateWindowEx(
            0, "COMBOBOX", "",
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
            20, y, 120, height, fParent, reinterpret_cast<HMENU>(uintptr_t(kComboId)), Instance(1), nullptr);
        const char* names[] = {"one",   "two",   "three", "four", "five",   "six",
                               "seven", "eight", "nine",  "ten",  "eleven", "twelve"};
        for (const char* name : names) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessage(combo, CB_SETCURSEL, 0, 0);
        Drain();
        Log().clear();
        return combo;
    }
    static RECT WindowBox(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }
    static RECT DroppedBox(HWND combo) {
        RECT r{};
        EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    /// The dropped list: the top-most window at a screen point.
    static HWND ListAt(POINT p) {
        HWND w = WindowFromPoint(p);
        return winapi::lb::ListOf(w) ? w : nullptr;
    }
    // Takes screen coordinates and handles all input before it returns, so the list has opened or
    // closed by then.
    static void ClickAt(POINT p) {
        harness::Click(p.x, p.y);
        harness::RunUntilIdle();
    }
    static POINT FieldCentre(HWND combo) {
        RECT r = WindowBox(combo);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The notification codes of the combo box in the order they were sent. They arrive at the
    // parent even when the click went to the list.
    std::vector<WORD> Notifications() const {
        std::vector<WORD> codes;
        for (const Record& r : Log())
            if (r.window == fParent && r.message == WM_COMMAND && LOWORD(r.wParam) == kComboId)
                codes.push_back(HIWORD(r.wParam));
        return codes;
    }
    // Set to null by the test that destroys the window itself.
    HWND fParent = nullptr;
    std::vector<int> fMeasured;
};

TEST_F(ComboBoxTest, OwnerDrawnVariableComboMeasuresFieldAndEveryItem) {
    HWND combo = Popup12(20);
    // The field is measured first, then each of the 12 items once as it is added: -1, 0, 1 and so
    // on up to 11.
    std::vector<int> expected{-1};
    for (int i = 0; i < 12; ++i) expected.push_back(i);
    EXPECT_EQ(expected, fMeasured);
    // Index -1 asks for the height of the field instead of an item.
    EXPECT_EQ(kFieldItemHeight, SendMessage(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    EXPECT_EQ(kItemHeight, SendMessage(combo, CB_GETITEMHEIGHT, 3, 0));
    EXPECT_EQ(12, SendMessage(combo, CB_GETCOUNT, 0, 0));
    // The field keeps its own scroll-bar-free frame: the bar belongs to the list.
    EXPECT_EQ(0, GetWindowLongPtr(combo, GWL_STYLE) & WS_VSCROLL);
}

// A control parked in another window while its first window goes (as the program does when it
// hides a floating window) keeps its list and items.
TEST_F(ComboBoxTest, TheListLivesAsLongAsTheComboBoxWhicheverWindowItMovesTo) {
    HWND combo = Popup12(20);
    HWND parking = Popup(400, 0, 100, 100);
    // From here the combo box is no child of `fParent`, so destroying that window must not take
    // the list along. A list tied to the first parent would lose its items here.
    SetParent(combo, parking);
    DestroyWindow(fParent);
    fParent = nullptr;
    ASSERT_TRUE(IsWindow(combo));
    EXPECT_EQ(12, SendMessage(combo, CB_GETCOUNT, 0, 0)) << "the items are the list's";
    char text[16] = {};
    SendMessage(combo, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ("five", text);
    // The list also has to open still, not just answer for its items.
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

// The window is as high as its field, 14 + 6 = 20, and the 200 given at creation is kept for the
// open state. The dropped rectangle starts at the top of the field, so it includes the field.
TEST_F(ComboBoxTest, GivenHeightIsTheDroppedHeightWhileTheWindowIsTheField) {
    HWND combo = Popup12(20, 200);
    RECT field = WindowBox(combo);
    int fieldHeight = field.bottom - field.top;
    EXPECT_EQ(kFieldItemHeight + 6, fieldHeight);
    RECT dropped = DroppedBox(combo);
    EXPECT_EQ(field.left, dropped.left);
    EXPECT_EQ(field.top, dropped.top);
    EXPECT_EQ(field.right, dropped.right);
    EXPECT_EQ(200, dropped.bottom - dropped.top);

    // Moving follows the same rule: the width of 100 applies to the field, while the height of 150
    // becomes the new dropped height and the field stays 20 high.
    MoveWindow(combo, 30, 40, 100, 150, TRUE);
    field = WindowBox(combo);
    EXPECT_EQ(fieldHeight, field.bottom - field.top);
    EXPECT_EQ(100, field.right - field.left);
    dropped = DroppedBox(combo);
    EXPECT_EQ(field.top, dropped.top);
    EXPECT_EQ(150, dropped.bottom - dropped.top);
}

TEST_F(ComboBoxTest, TheOpenListIsAsWideAsItsWidestItemAndStaysOnTheScreen) {
    const char* kLong = "Numbered PNG files (*.png) of a long name";
    struct Case {
        const char* name;
        int left, fieldWidth, askedWidth;
        const char* item;
        bool widerThanField;
    };
    // The list is at least as wide as the field, the widest item and the width asked for. In the
    // last case it has no room to grow to the right and has to move left instead.
    const Case kCases[] = {{"short items", 20, 120, 0, "one", false},
                           {"a long item", 20, 60, 0, kLong, true},
                           {"a width asked for", 20, 60, 250, "one", true},
                           {"near the right edge", 30, 50, 0, kLong, true}};
    // The last case's field ends 20 pixels before the screen's right edge.
    HWND atRightEdge = Popup(GetSystemMetrics(SM_CXSCREEN) - 100, 0, 100, 240);
    for (const Case& c : kCases) {
        // The loop variable is a reference into the array, so its address tells which case runs; a
        // copy would break this test for the last case.
        HWND parent = &c == &kCases[3] ? atRightEdge : fParent;
        HWND combo = CreateWindowEx(0, "COMBOBOX", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                                    c.left, 20, c.fieldWidth, 120, parent,
                                    reinterpret_cast<HMENU>(uintptr_t(kComboId)), Instance(1), nullptr);
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.item));
        if (c.askedWidth)
            EXPECT_EQ(c.askedWidth, SendMessage(combo, CB_SETDROPPEDWIDTH, c.askedWidth, 0)) << c.name;
        SendMessage(combo, CB_SETCURSEL, 0, 0);
        Drain();
        SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
        harness::RunUntilIdle();
        ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << c.name;
        const RECT field = WindowBox(combo);
        // The point lies just inside the list's top left corner when the list starts at the field.
        // It is still inside when a wide list has been moved left.
        const HWND shown = ListAt({field.left + 5, field.bottom + 5});
        ASSERT_NE(nullptr, shown) << c.name;
        const RECT list = WindowBox(shown);
        // The reported rectangle has to follow the widened and moved list, not the field.
        const RECT reported = DroppedBox(combo);
        EXPECT_EQ(list.left, reported.left) << c.name;
        EXPECT_EQ(list.right, reported.right) << c.name;
        EXPECT_EQ(c.widerThanField, list.right - list.left > field.right - field.left) << c.name;
        EXPECT_GE(list.right - list.left, field.right - field.left) << c.name;
        EXPECT_GE(list.right - list.left, c.askedWidth) << c.name;
        EXPECT_LE(list.right, GetSystemMetrics(SM_CXSCREEN)) << c.name;
        if (c.item == kLong) {
            // The whole text fits between the list's borders and its scroll bar.
            HDC dc = GetDC(combo);
            HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            SIZE text{};
            GetTextExtentPoint32(dc, kLong, int(std::string(kLong).size()), &text);
            SelectObject(dc, old);
            ReleaseDC(combo, dc);
            // One part for the text, 2 pixels for the left and right border, the scroll bar and 2
            // pixels more.
            EXPECT_GE(list.right - list.left, text.cx + 2 + GetSystemMetrics(SM_CXVSCROLL) + 2) << c.name;
        }
        SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        // The cases use the same place and id, so each combo box goes before the next is made.
        DestroyWindow(combo);
        Drain();
    }
}

TEST_F(ComboBoxTest, ClickOpensListBelowUnlessItWouldReachMoreThanThreePixelsPastTheScreen) {
    constexpr int kDropped = 100;
    const int fieldHeight = kFieldItemHeight + 6;
    // The list gets what the field leaves of the dropped height: 100 - 20 = 80.
    const int listHeight = kDropped - fieldHeight;
    struct Case {
        int overshoot; ///< how far below the screen's bottom a list below would reach
        bool above;
    };
    // An overshoot of 3 is still accepted below, and 4 turns the list upwards.
    for (Case k : {Case{-10, false}, Case{3, false}, Case{4, true}}) {
        // Solved for the top of the field. For an overshoot of 3, y = 240 + 3 - 80 - 20 = 143: the
        // field ends at 163 and the list at 243, which is 3 past the bottom at 240. For 4
        // everything lies one pixel lower.
        int y = 240 + k.overshoot - listHeight - fieldHeight; // the parent's client is at (0, 0)
        HWND combo = Popup12(y, kDropped);
        ClickAt(FieldCentre(combo));
        ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << k.overshoot;
        RECT field = WindowBox(combo);
        POINT below{field.left + 10, field.bottom + 5}, above{field.left + 10, field.top - 5};
        // Both sides are probed, so a list that opened on the wrong side, or did not open at all,
        // fails.
        EXPECT_EQ(k.above, ListAt(above) != nullptr) << k.overshoot;
        EXPECT_EQ(!k.above, ListAt(below) != nullptr) << k.overshoot;
        // Whichever way the list opened: the field with the list below it.
        RECT dropped = DroppedBox(combo);
        EXPECT_EQ(field.top, dropped.top);
        EXPECT_EQ(field.top + kDropped, dropped.bottom);
        // The click gives the focus first and opens the list after it.
        EXPECT_EQ((std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}), Notifications());
        SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(combo);
        Log().clear();
    }
}

TEST_F(ComboBoxTest, ChoosingTheFifthItemSelectsItAndClosesWithNotifications) {
    HWND combo = Popup12(20);
    ClickAt(FieldCentre(combo));
    RECT field = WindowBox(combo);
    HWND list = ListAt({field.left + 10, field.bottom + 5});
    ASSERT_NE(nullptr, list);
    // Drops the notifications of opening, so what follows comes from the choice alone.
    Log().clear();
    RECT item{};
    // Index 4 is the fifth item, "five". Its rectangle is in the list's client coordinates, so the
    // centre is converted to the screen before the click.
    SendMessage(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item));
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    ClickAt(p);
    // The change is announced before the choice is confirmed, and the closing comes last.
    EXPECT_EQ((std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}), Notifications());
    EXPECT_EQ(4, SendMessage(combo, CB_GETCURSEL, 0, 0));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    char text[32] = {};
    // CB_GETLBTEXT answers the length without the closing zero, which for "five" happens to be 4
    // like the index.
    EXPECT_EQ(4, SendMessage(combo, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(text)));
    EXPECT_STREQ("five", text);
}

TEST_F(ComboBoxTest, ClickOutsideTheOpenListClosesItWithoutChoosing) {
    HWND combo = Popup12(20);
    ClickAt(FieldCentre(combo));
    Log().clear();
    // Inside the parent but outside both the field, which ends at x 140, and the list below it.
    // The selection from Popup12, item 0, has to stay.
    ClickAt({300, 10});
    EXPECT_EQ((std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}), Notifications());
    EXPECT_EQ(0, SendMessage(combo, CB_GETCURSEL, 0, 0));
}

TEST_F(ComboBoxTest, DownArrowOpensTheListOnlyWithTheExtendedInterface) {
    for (bool extended : {true, false}) {
        HWND combo = Popup12(20);
        SendMessage(combo, CB_SETEXTENDEDUI, extended, 0);
        EXPECT_EQ(extended, SendMessage(combo, CB_GETEXTENDEDUI, 0, 0) != 0);
        SetFocus(combo);
        Drain();
        // Taking the focus sends a notification of its own, which must not appear among those of
        // the key.
        Log().clear();
        harness::KeyDown(VK_DOWN);
        harness::KeyUp(VK_DOWN);
        harness::RunUntilIdle();
        EXPECT_EQ(extended, SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0);
        // With the extended interface the key opens the list and leaves the selection at 0.
        // Without it the key moves the selection to 1 at once, and the list stays closed.
        EXPECT_EQ(extended ? 0 : 1, SendMessage(combo, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(extended ? std::vector<WORD>{CBN_DROPDOWN} : std::vector<WORD>{CBN_SELCHANGE},
                  Notifications());
        if (extended) {
            // In the open list the keys move, Return chooses.
            harness::KeyDown(VK_DOWN);
            harness::KeyDown(VK_RETURN);
            harness::RunUntilIdle();
            EXPECT_EQ(1, SendMessage(combo, CB_GETCURSEL, 0, 0));
            EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
        }
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxTest, FieldIsDrawnByTheParentAsTheComboBoxEdit) {
    std::vector<DRAWITEMSTRUCT> drawn;
    // Kept because the combo box still needs its measuring answers: the new handler takes the
    // drawing requests and passes other messages on to this one.
    auto measure = Answer();
    Answer() = [&](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
        if (m == WM_DRAWITEM) {
            // Copied, since the structure is valid only while the message is handled.
            drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
            r = TRUE;
            return true;
        }
        return measure(w, m, wp, lp, r);
    };
    HWND combo = Popup12(20);
    SendMessage(combo, CB_SETCURSEL, 2, 0);
    SetFocus(combo);
    // Forgets earlier drawing, so that exactly one request from UpdateWindow remains to be
    // checked.
    drawn.clear();
    UpdateWindow(combo);
    ASSERT_EQ(size_t(1), drawn.size());
    EXPECT_EQ(2u, drawn[0].itemID);
    EXPECT_EQ(ODA_DRAWENTIRE, drawn[0].itemAction);
    // ODS_COMBOBOXEDIT tells the owner that it draws the field and not the same item in the list.
    // The field looks selected because it has the focus while the list is closed.
    EXPECT_EQ(ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS, drawn[0].itemState);
    EXPECT_EQ(combo, drawn[0].hwndItem);
}

TEST_F(ComboBoxTest, LosingTheFocusClosesTheListAndNotifies) {
    HWND combo = Popup12(20);
    HWND other = Child(fParent, 200, 10, 50, 20);
    ClickAt(FieldCentre(combo));
    Log().clear();
    SetFocus(other);
    Drain();
    std::vector<WORD> codes = Notifications();
    ASSERT_FALSE(codes.empty());
    // The loss of the focus is reported last, after the list has closed. Other codes may come
    // between, so their exact sequence is left open.
    EXPECT_EQ(CBN_KILLFOCUS, codes.back());
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), CBN_CLOSEUP));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxTest, SelectStringAndTextOfAPlainDropDownList) {
    HWND combo =
        CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 10, 10, 100,
                       80, fParent, reinterpret_cast<HMENU>(uintptr_t(kComboId)), Instance(1), nullptr);
    // CBS_SORT orders them as text, not as numbers: "150", "300", "600", "72".
    for (const char* s : {"600", "150", "72", "300"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // A search from -1 starts at the top and matches the beginning of an item, so "6" finds "600"
    // at index 2.
    EXPECT_EQ(2, SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("6")));
    char text[16] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ("600", text);
    // A search without a match answers CB_ERR and leaves the selection at 2.
    EXPECT_EQ(CB_ERR, SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("9")));
    EXPECT_EQ(2, SendMessage(combo, CB_GETCURSEL, 0, 0));
    // Answers the number of items left. "150" lay before the selected item, so the selection moves
    // from 2 to 1 and still stands on "600".
    EXPECT_EQ(3, SendMessage(combo, CB_DELETESTRING, 0, 0));
    EXPECT_EQ(1, SendMessage(combo, CB_GETCURSEL, 0, 0));
    // An index past the end is an error that also clears the selection, so the next query answers
    // CB_ERR too.
    EXPECT_EQ(CB_ERR, SendMessage(combo, CB_SETCURSEL, 9, 0));
    EXPECT_EQ(CB_ERR, SendMessage(combo, CB_GETCURSEL, 0, 0));
}

// A drop-down combo box works for its list whether or not the edit class is there.
TEST_F(ComboBoxTest, DropDownWithEditFieldKeepsTheFieldHeightAndItsList) {
    HWND combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 10, 100, 120,
                                fParent, reinterpret_cast<HMENU>(uintptr_t(kComboId)), Instance(1), nullptr);
    ASSERT_NE(nullptr, combo);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("72"));
    // A message meant for the edit field; it must be accepted in this style.
    EXPECT_TRUE(SendMessage(combo, CB_LIMITTEXT, 4, 0));
    EXPECT_EQ(120, DroppedBox(combo).bottom - DroppedBox(combo).top);
    RECT field = WindowBox(combo);
    // A loose bound, as the field's height is not set here by a measuring answer. It only has to
    // be clearly less than the 120 given at creation.
    EXPECT_LT(field.bottom - field.top, 40);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

} // namespace

}  // namespace ComboBoxTestFile

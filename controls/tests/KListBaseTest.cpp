// The list base: row selection, a selection of separate rows, list hiliting in the active and
// inactive states, and the column that follows the view's width.
#include "controls/KListBase.h"

#include "controls/tests/TableTestSupport.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

namespace KListBaseTestFile {

using namespace table_test;

namespace {

// The callback captures nothing and reaches the vector through the untyped `data` pointer, so the
// cast must match the type of `&rows`. Rows are kept in the order the list visits them.
std::vector<int16_t> SelectedRows(KListBase& list) {
    std::vector<int16_t> rows;
    list.ForEachSelectedRow([](int16_t row, void* data) { static_cast<std::vector<int16_t>*>(data)->push_back(row); },
                            &rows);
    return rows;
}

TEST(KListBase, SelectsWholeRowsClampedToTheList) {
    TTableScene scene;
    TFixedTextList* list = NewTextList(scene.pane, {"a", "b", "c", "d", "e", "f"});
    struct Case {
        const char* what;
        // `h` decides which call is made: columns count from 1, so 0 is free to mean `SelectRow`
        // with the row in `v`.
        Point16 cell; // a cell to select, or (0, row) for SelectRow
        int16_t row;
    };
    // The list has six rows and one column. Column 3 is brought back to column 1, row 16 to 6, and
    // rows 0 and -4 to 1.
    const Case cases[] = {{"SelectCell ((3, 5))", {3, 5}, 5},
                          {"SelectRow (0)", {0, 0}, 1},
                          {"SelectRow (rows + 10)", {0, 16}, 6},
                          {"SelectRow (-4)", {0, -4}, 1}};
    for (const Case& c : cases) {
        if (c.cell.h != 0)
            list->SelectCell(c.cell, false, true, true);
        else
            list->SelectRow(c.cell.v, false, true, true);
        // One row is expected each time because the second argument of the select calls is false
        // and the new choice replaces the last. Otherwise row 5 of the first case would still be
        // there in the second.
        EXPECT_EQ(std::vector<int16_t>{c.row}, SelectedRows(*list)) << c.what;
        Point16 first;
        list->GetFirstSelectedCell(first);
        EXPECT_EQ((Point16{1, c.row}), first) << c.what;
    }
}

TEST(KListBase, RowsOneAndThreeSelectedTogetherIterateHiliteAndReportAlone) {
    TSavedUIDefaults saved;
    GetUIDefaults().selection = {0x1000, 0x2000, 0x8000};
    GetUIDefaults().selectionText = {0xFFFF, 0xFFFF, 0};
    TTableScene scene;
    scene.window->Activate(true);
    TFixedTextList* list = NewTextList(scene.pane, {"Apple", "Banana", "Cherry", "Damson"}, false);
    list->SelectRow(1, false, false, true);
    // True as the second argument adds row 3 to the selection and keeps row 1.
    list->SelectRow(3, true, false, true);

    EXPECT_EQ((std::vector<int16_t>{1, 3}), SelectedRows(*list));
    EXPECT_EQ(1, list->GetFirstSelectedRow());
    EXPECT_EQ(3, list->GetLastSelectedRow());
    EXPECT_FALSE(list->IsRowSelected(2));
    EXPECT_EQ((std::vector<std::string>{"1,1", "1,3"}), CellsOf(*list, list->GetSelection()));

    scene.Port().fDrawing.clear();
    list->HiliteSelection(kHiliteNone, kHiliteActive);
    // Rows are 12 high, so row n spans 12(n - 1) to 12n: row 1 is 0 to 12 and row 3 is 24 to 36.
    // The fill is the selection colour in decimal (0x1000 is 4096). Both rows are filled before
    // either text is drawn, and the text colour goes back to black at the end.
    const std::vector<std::string> expected = {"fill 0 0 12 100 4096 8192 32768", "fill 24 0 36 100 4096 8192 32768",
                                               "color 65535 65535 0",            "text 0 0 12 100 Apple",
                                               "text 24 0 36 100 Cherry",        "color 0 0 0"};
    EXPECT_EQ(expected, scene.Port().fDrawing);
}

TEST(KListBase, AListInAnInactiveWindowDrawsItsSelectedRowsLikeTheOthers) {
    TSavedUIDefaults saved;
    GetUIDefaults().selection = {0x1000, 0x2000, 0x8000};
    TTableScene scene;
    TFixedTextList* list = NewTextList(scene.pane, {"Apple", "Banana"});
    list->SelectRow(2, false, false, true);
    // The scene's window is not activated here, and the hilite state read below depends on that.
    ASSERT_FALSE(scene.window->IsActive());
    // The hilite a drawing adds on top: from none to the inactive state.
    scene.Port().fDrawing.clear();
    list->HiliteSelection(kHiliteNone, list->GetHiliteState());
    // The row is filled with white and its text drawn in black, although a selection colour is
    // set. Only row 2, from 12 to 24, is redrawn.
    const std::vector<std::string> expected = {"fill 12 0 24 100 65535 65535 65535", "color 0 0 0",
                                               "text 12 0 24 100 Banana", "color 0 0 0"};
    EXPECT_EQ(expected, scene.Port().fDrawing);
}

TEST(KListBase, TheColumnFollowsTheViewsWidth) {
    TTableScene scene;
    TFixedTextList* list = NewTextList(scene.pane, {"a", "b"});
    // Rectangles run top, left, bottom, right, so this is 24 high and 140 wide.
    list->SetFrame({0, 0, 24, 140}, false, true);
    EXPECT_EQ(140, list->GetListWidth());
    EXPECT_EQ((Point32{24, 140}), list->GetSize());
    list->SetFrame({0, 0, 30, 140}, false, true); // height only: the width stays
    EXPECT_EQ(140, list->GetListWidth());
}

TEST(KListBase, AListMadeWithAColumnOfWidthZeroTakesItsSuperviewsWidth) {
    TTableScene scene;
    auto* list = new TFixedTextList;
    // The view itself is 50 wide, but the column width passed after the row height of 12 is 0, so
    // the width comes from the pane, which is 300 wide.
    list->InitTextList(nullptr, scene.pane, {0, 0}, {50, 50}, kSizeKeepCurrent, kSizeKeepCurrent, 2, 12, 0, false,
                       false, 0, 0, true, KFontSpec());
    EXPECT_EQ(300, list->GetListWidth());
    auto* stored = new TFixedTextList;
    // Differs from the list above just in the first size kind, and that alone changes the column
    // from 300 to 50.
    stored->InitTextList(nullptr, scene.pane, {0, 0}, {50, 50}, kSizeStored, kSizeKeepCurrent, 2, 12, 0, false,
                         false, 0, 0, true, KFontSpec());
    EXPECT_EQ(50, stored->GetListWidth()) << "a stored size: the view's own width";
}

} // namespace

} // namespace KListBaseTestFile

// A text list with some rows selected and a text table with grid lines and a selected cell,
// drawn by the Win32 platform onto the virtual screen and dumped as TableViewsScreen.png; the
// list's hilite checked pixel by pixel.
#include "controls/KTextListView.h"
#include "controls/KTextTableView.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KDrawers.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TableViewsScreenTestFile {

namespace harness = winapi::testing;

namespace {

// Keeps its texts in a static array and hands them out by row number, so the list itself is given
// only a row count; the test appends six rows to match the six names.
class TFruitList final : public KTextListView {
public:
    void GetRowText(int16_t row, TString& text) override {
        static const char* const kFruit[] = {"Apple", "Banana", "Cherry", "Damson", "Elderberry", "Fig"};
        // Rows count from 1: row 1 reads kFruit[0], "Apple", and row 6 reads "Fig". For a row
        // outside 1 to 6 the caller's text is left as it was.
        if (row >= 1 && row <= 6) text.SetText(kFruit[row - 1]);
    }
};

class TSizeTable final : public KTextTableView {
public:
    void GetCellText(Point16 cell, TString& text) override {
        static const char* const kCells[3][3] = {
            {"Name", "Width", "Height"}, {"Small", "64", "48"}, {"Large", "640", "480"}};
        // The first index is the row (v) and the second the column (h), both counted from 1: v 3
        // with h 2 reads kCells[2][1], "640". Other cells leave the text untouched.
        if (cell.v >= 1 && cell.v <= 3 && cell.h >= 1 && cell.h <= 3) text.SetText(kCells[cell.v - 1][cell.h - 1]);
    }
};

// Keeps the high byte of each 16-bit component and packs them as 0xRRGGBB, the form the captured
// pixels are compared in: red 0xFFFF, green 0x8000, blue 0 gives 0xFF8000.
uint32_t Rgb(const RGBColor16& colour) {
    return uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 | uint32_t(colour.blue >> 8);
}

TEST(TableViewsScreen, ATextListWithSelectedRowsAndATextTable) {
    field_screen::TFieldScreen screen(5);
    KUIDefaults& ui = GetUIDefaults();
    ui.selection = field_screen::SystemColor(COLOR_HIGHLIGHT);
    ui.selectionText = field_screen::SystemColor(COLOR_HIGHLIGHTTEXT);
    KView& pane = screen.Pane();

    auto* list = new TFruitList;
    list->InitTextList(nullptr, &pane, {6, 160}, {90, 120}, kSizeKeepCurrent, kSizeKeepCurrent, 0, 0, 120, false,
                       false, 0, 0, false, KFontSpec());
    list->AppendListRows(6);
    list->AddDrawer(new KWhiteDrawer, 1, false);
    list->AddDrawer(new KSelectionDrawer, 100, false);
    // The true in the second call adds row 4 to the selection instead of replacing row 2; the list
    // was initialised with single selection off, which two selected rows need.
    list->SelectRow(2, false, false, true);
    list->SelectRow(4, true, false, true);

    auto* table = new TSizeTable;
    table->InitTextTable(nullptr, &pane, {60, 4}, {60, 140}, kSizeKeepCurrent, kSizeKeepCurrent, 3, 3, 0, 46, true,
                         true, 2, 2, false, KFontSpec());
    // The height comes from the table's own line height, so this has to follow InitTextTable,
    // which gives the table its font.
    table->SetRowHeight(1, 3, static_cast<int16_t>(table->GetLineHeight() + 4));
    table->SetCellTextAlignment(1);
    table->AddDrawer(new KWhiteDrawer, 1, false);
    table->AddDrawer(new KSelectionDrawer, 100, false);
    table->SelectCell({2, 3}, false, false, true);

    // The pixel checks expect the active highlight colour, so the window is activated before
    // drawing, and the assert ends the test if the list did not follow.
    pane.GetWindow()->Activate(true);
    ASSERT_EQ(kHiliteActive, list->GetHiliteState());
    pane.InvalidateAll();
    harness::RunUntilIdle();
    pane.DrawNow();
    const harness::Image image = harness::CaptureScreen();
    EXPECT_TRUE(harness::WritePng("TableViewsScreen.png", image));

    // Rows of the line height: the selected rows 2 and 4 in the highlight colour across the
    // list's width, the others white.
    const int32_t rowHeight = list->GetRowHeight(1);
    // A height of 0 would make all the cases sample the same line.
    ASSERT_GT(rowHeight, 4);
    ASSERT_EQ(120, list->GetListWidth());
    struct Case {
        int16_t row;
        int32_t h;
        uint32_t colour;
    };
    const uint32_t white = 0xFFFFFF, highlight = Rgb(ui.selection);
    // At h 118 of a width of 120 the sample lies near the right edge, away from the short texts,
    // and shows that the hilite spans the whole row.
    const Case cases[] = {{1, 118, white}, {2, 118, highlight}, {3, 118, white},
                          {4, 118, highlight}, {5, 118, white}, {6, 118, white}};
    for (const Case& c : cases) {
        // Samples the middle of the row: with a height of 16, row 2 gives 16 + 8 = 24. OnScreen
        // turns the list's own coordinates into those of the capture.
        const POINT at = screen.OnScreen(*list, {(c.row - 1) * rowHeight + rowHeight / 2, c.h});
        EXPECT_EQ(c.colour, image.At(at.x, at.y)) << "row " << c.row;
    }
}

} // namespace

} // namespace TableViewsScreenTestFile

// The text list: type-ahead selection, the rows' texts, and the 'View' record's row heights and
// column width.
#include "controls/KTextListView.h"

#include "controls/KTypeAheadBehavior.h"
#include "controls/StandardControls.h"
#include "foundation/KEvent.h"
#include "controls/tests/TableTestSupport.h"
#include "framework/KViewServer.h"
#include "framework/tests/DrawingTestPlatform.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

namespace KTextListViewTestFile {

using namespace table_test;

namespace {

TEST(KTextListView, TypingSelectsTheFirstRowNotBeforeTheTypedText) {
    TTableScene scene;
    TFixedTextList* list = NewTextList(scene.pane, {"Apple", "Banana", "Cherry"});
    struct Case {
        const char* typed;
        int16_t row;
    };
    // The row chosen is the first whose text does not sort before the typed text, ignoring case.
    // "ban" sorts before "Banana" and gives 2; "bananas" and "bz" sort after it and give 3. "z" is
    // beyond the last row and falls back to it, and the empty text gives row 1.
    const Case cases[] = {{"b", 2}, {"z", 3}, {"bz", 3}, {"APP", 1}, {"ban", 2}, {"bananas", 3}, {"", 1}};
    for (const Case& c : cases) {
        // Clears the row of the previous case, which could otherwise satisfy the check by itself.
        list->DeselectAll(false);
        list->SelectByTypedText(TString255(c.typed));
        EXPECT_EQ(c.row, list->GetFirstSelectedRow()) << c.typed;
        // First and last being equal proves that exactly one row is selected.
        EXPECT_EQ(c.row, list->GetLastSelectedRow()) << c.typed;
    }
}

TEST(KTextListView, KeysTypedToAnAttachedTypeAheadBehaviourSelectTheRow) {
    TTableScene scene;
    TFixedTextList* list = NewTextList(scene.pane, {"Apple", "Banana", "Cherry"});
    list->AddBehavior(new KTypeAheadBehavior);
    // 'z' comes 10 ticks after 'b' and extends the prefix to "bz", row 3. 'a' comes 990 ticks
    // later and starts afresh, giving row 1; had it extended the prefix, "bza" would have stayed
    // on row 3.
    const struct {
        uint16_t character;
        uint32_t time;
        int16_t row;
    } keys[] = {{'b', 1000, 2}, {'z', 1010, 3}, {'a', 2000, 1}};
    for (const auto& key : keys) {
        KEvent event(nullptr);
        event.fCharacter = key.character;
        event.fTime = key.time;
        // The key enters through HandleKeyEvent so that the attached behaviour sees it before the
        // list's own key handling.
        list->HandleKeyEvent(event);
        EXPECT_EQ(key.row, list->GetFirstSelectedRow()) << char(key.character);
        EXPECT_EQ(key.row, list->GetLastSelectedRow()) << char(key.character);
    }
}

TEST(KTextListView, TypingInAnEmptyListSelectsNothing) {
    TTableScene scene;
    TFixedTextList* list = NewTextList(scene.pane, {});
    // With rows present, a text beyond the end falls back to the last row; here there is no row to
    // fall back to, and none may be selected.
    list->SelectByTypedText(TString255("a"));
    EXPECT_FALSE(list->HasSelection());
}

TEST(KTextListView, DrawsEachRowsTextInItsCell) {
    TTableScene scene;
    TFixedTextList* list = NewTextList(scene.pane, {"Apple", "Banana"});
    list->SetCellTextAlignment(1);
    scene.Port().fDrawing.clear();
    list->Draw(scene.Port(), list->GetExtent());
    // Rows are 12 high and 100 wide, given as top, left, bottom, right. The colour is set once for
    // both rows.
    EXPECT_EQ((std::vector<std::string>{"color 0 0 0", "text 0 0 12 100 Apple", "text 12 0 24 100 Banana"}),
              scene.Port().fDrawing);
    EXPECT_EQ((control_test::TControlPort::TextFormat{1, 0}), scene.Port().fTextFormats.at(0));
}

TEST(KTextListView, PutsItsFontOnThePortWhenItTakesTheFocus) {
    TTableScene scene;
    TFixedTextList* list = NewTextList(scene.pane, {"Apple"});
    // Makes sure that the list does not count as focused already, so the next Focus has to set up
    // the port.
    list->InvalidateFocus();
    // The set-up may have put fonts on the port, so the test compares against this count rather
    // than against zero.
    const int32_t before = scene.Port().fFontsSet;
    ASSERT_TRUE(list->Focus(true, nullptr));
    EXPECT_EQ(before + 1, scene.Port().fFontsSet);
    ASSERT_TRUE(list->Focus(true, nullptr));
    EXPECT_EQ(before + 1, scene.Port().fFontsSet) << "focused already: the font is there";
    // Focusing another view takes the port away from the list, so its font must be put back on the
    // next Focus.
    scene.pane->Focus(true, nullptr);
    ASSERT_TRUE(list->Focus(true, nullptr));
    EXPECT_EQ(before + 2, scene.Port().fFontsSet);
}

TEST(KTextListView, AStreamRowHeightOfZeroGivesRowsOfTheLineHeightPlusTheRowLine) {
    TTableScene scene;
    TDrawingTestPlatform measuring; // line height 15
    // The record names its class, which must be registered before MakeViewTree can create the
    // list.
    RegisterStandardControls();
    struct Case {
        int16_t rowHeight, rowLine, columnWidth;
        int16_t expectedHeight, expectedWidth;
    };
    const Case cases[] = {{0, 3, 0, 15 + 4, 150}, {0, 0, 60, 15, 60}, {9, 2, 0, 9, 150}};
    for (const Case& c : cases) {
        TableFields fields;
        fields.rowHeight = c.rowHeight;
        fields.rowLine = c.rowLine;
        fields.columnWidth = c.columnWidth;
        TResourceChain chain({{'View', 200, TableResource("KTextListView", fields)}});
        // The pointer owns the root of the tree; the list found below is part of it and must not
        // be deleted separately.
        std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
        auto* list = dynamic_cast<KTextListView*>(pane->FindSubView('tabl'));
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(kTextListViewTypeKey, list->GetTypeKey());
        EXPECT_EQ(15, list->GetLineHeight());
        for (int16_t row = 1; row <= 3; ++row) EXPECT_EQ(c.expectedHeight, list->GetRowHeight(row)) << c.rowHeight;
        EXPECT_EQ(c.expectedWidth, list->GetListWidth()) << "the view's own width for width 0";
    }
}

} // namespace

} // namespace KTextListViewTestFile

// The text table: cell texts drawn with the table's alignment, nothing in a column of width 0,
// and the 'View' record.
#include "controls/KTextTableView.h"

#include "controls/StandardControls.h"
#include "controls/tests/TableTestSupport.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

namespace KTextTableViewTestFile {

using namespace table_test;

namespace {

/// A text table whose cells read "c:r".
class TCoordinateTable final : public KTextTableView {
public:
    // The horizontal part of a cell is its column and the vertical part its row, so the third cell
    // of the first row reads "3:1".
    void GetCellText(Point16 cell, TString& text) override {
        text.SetText((std::to_string(cell.h) + ":" + std::to_string(cell.v)).c_str());
    }
};

TEST(KTextTableView, DrawsEachCellsTextButNoneInAColumnOfWidthZero) {
    TTableScene scene;
    auto* table = new TCoordinateTable;
    // One row of height 10 and three columns of width 20.
    table->InitTextTable(nullptr, scene.pane, {0, 0}, {50, 50}, kSizeKeepCurrent, kSizeKeepCurrent, 1, 3, 10, 20,
                         false, false, 0, 2, true, KFontSpec());
    // Narrows column 2, and that column alone, to nothing; column 3 then starts at 20, where
    // column 1 ends.
    table->SetColumnWidth(2, 1, 0);
    table->SetCellTextAlignment(2);
    scene.Port().fDrawing.clear();
    table->Draw(scene.Port(), table->GetExtent());
    // Texts lie one pixel inside their columns: 0 to 20 becomes 1 to 19, and 20 to 40 becomes 21
    // to 39. Cell 2:1 leaves no trace, not even an empty text.
    EXPECT_EQ((std::vector<std::string>{"color 0 0 0", "text 0 1 10 19 1:1", "text 0 21 10 39 3:1"}),
              scene.Port().fDrawing);
    EXPECT_EQ((control_test::TControlPort::TextFormat{2, 0}), scene.Port().fTextFormats.at(0));
}

TEST(KTextTableView, ReadsItsTextFieldsAfterTheTables) {
    TTableScene scene;
    RegisterStandardControls();
    // Two columns and two rows with a width of 30 are set so that the checks below can tell values
    // read from the record.
    TableFields fields;
    fields.rows = 2;
    fields.columns = 2;
    fields.columnWidth = 30;
    TResourceChain chain({{'View', 200, TableResource("KTextTableView", fields)}});
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* table = dynamic_cast<KTextTableView*>(pane->FindSubView('tabl'));
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(kTextTableViewTypeKey, table->GetTypeKey());
    // The text style follows the table's own fields in the record, so reading too few or too many
    // bytes for the table would garble it.
    EXPECT_EQ(-1, table->GetTextStyleId());
    EXPECT_EQ(30, table->GetColumnWidth(2));
    EXPECT_EQ(2, table->GetRowCount());
}

} // namespace

} // namespace KTextTableViewTestFile

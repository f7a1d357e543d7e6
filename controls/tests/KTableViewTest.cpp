// The table view: cell sizes, geometry and hit testing, drawing, selection, the selection
// tracker, keys, select-all, double clicks and the 'View' record.
#include "controls/KTableView.h"

#include "controls/KPopupView.h"
#include "controls/StandardControls.h"
#include "controls/tests/TableTestSupport.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace KTableViewTestFile {

using namespace table_test;

namespace {

// Each string reads "column,row", and the lists compared below run row by row, so "3,2" is column
// 3 of row 2 and comes after every cell of row 1.
std::vector<std::string> SelectedCells(KTableView& table) {
    return CellsOf(table, table.GetSelection());
}

// KCellSizes -------------------------------------------------------------------------------------

TEST(KCellSizes, FindsTheIndexAtAPositionWithUniformAndDifferingSizes) {
    // Three uniform cells of 10 span 0 to 29. The differing cells 10, 5 and 20 span 0 to 9, 10 to
    // 14 and 15 to 34, so their sums have to be walked to find an index.
    KCellSizes uniform, differing;
    uniform.Insert(1, 3, 10);
    differing.Insert(1, 1, 10);
    differing.Insert(2, 1, 5);
    differing.Insert(3, 1, 20);
    EXPECT_TRUE(uniform.IsUniform());
    EXPECT_FALSE(differing.IsUniform());
    struct Case {
        int32_t position, uniformIndex, differingIndex;
    };
    // Indexes count from 1, and 0 means past the end. A negative position is clamped to the first
    // cell instead. Position 15 tells the two apart: it is still in the second uniform cell but
    // already in the third differing one.
    const Case cases[] = {{-4, 1, 1}, {0, 1, 1},  {9, 1, 1},  {10, 2, 2},  {14, 2, 2},
                          {15, 2, 3}, {29, 3, 3}, {30, 0, 3}, {34, 0, 3}, {35, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.uniformIndex, uniform.FindIndexAt(c.position)) << c.position;
        EXPECT_EQ(c.differingIndex, differing.FindIndexAt(c.position)) << c.position;
    }
    EXPECT_EQ(35, differing.GetTotal());
    // The arguments are a first index and a count: two cells from index 2 give 5 + 20 = 25, and a
    // count of 0 gives 0.
    EXPECT_EQ(25, differing.SumRange(2, 2));
    EXPECT_EQ(0, differing.SumRange(2, 0));
    // With no sizes there is no first cell to clamp to, so even a negative position yields 0.
    EXPECT_EQ(0, KCellSizes().FindIndexAt(-1)) << "no sizes";
}

TEST(KCellSizes, InsertAndDeleteKeepTheTotalAndTheUniformFlagTrue) {
    KCellSizes sizes;
    sizes.Insert(1, 2, 10);
    // Inserting at index 2 pushes the old second cell back: the sizes become 10, 30, 10, which
    // makes 50.
    sizes.Insert(2, 1, 30);
    EXPECT_EQ(50, sizes.GetTotal());
    sizes.Delete(1, 1); // 30, 10: the total is measured afresh
    EXPECT_EQ(40, sizes.GetTotal());
    EXPECT_FALSE(sizes.IsUniform());
    sizes.Delete(2, 1); // 30 alone
    EXPECT_TRUE(sizes.IsUniform());
    // The new size equals the stale reference size, so comparing with that alone would wrongly
    // call the list uniform. Position 35 would then be divided by 10 and miss cell 2, and cell 2
    // would seem to start at 10 instead of 30.
    sizes.Insert(2, 1, 10); // 30, 10 while the reference size is still 10
    EXPECT_FALSE(sizes.IsUniform());
    EXPECT_EQ(40, sizes.GetTotal());
    EXPECT_EQ(2, sizes.FindIndexAt(35));
    EXPECT_EQ(30, sizes.GetStart(2));
}

// Geometry ---------------------------------------------------------------------------------------

TEST(KTableView, ATableWithoutRowsOrColumnsDrawsNothingAndHasNoCells) {
    TTableScene scene;
    struct Case {
        int16_t rows, columns;
    };
    for (const Case& c : {Case{0, 3}, Case{3, 0}, Case{0, 0}}) {
        TCellLogTable* table = NewTable(scene.pane, c.rows, c.columns, 2, 2, false, true);
        // The port is shared by all the rounds, so its line count is reset before each drawing.
        scene.Port().fLines = 0;
        table->Draw(scene.Port(), {-50, -50, 200, 200});
        EXPECT_TRUE(table->fDrawn.empty()) << c.rows << " x " << c.columns;
        EXPECT_EQ(0, scene.Port().fLines);
        for (Point32 point : {Point32{0, 0}, Point32{5, 10}, Point32{-3, -3}, Point32{15, 25}}) {
            // The cell starts as {7, 7} to show that the call itself writes {0, 0} on a miss and
            // does not just leave its argument alone.
            Point16 cell{7, 7};
            table->CellAtPoint(point, cell);
            EXPECT_EQ((Point16{0, 0}), cell);
            EXPECT_EQ(kCellHitNone, table->FindCellHit(point, cell));
            EXPECT_EQ((Point16{0, 0}), cell);
        }
        delete table;
    }
}

// Points are given as v, h but cells as column, row. Half of each line's thickness lies on either
// side of a cell boundary, here 2 across and 1 down, so the content of column 1 spans h 2 to 17
// and that of row 1 spans v 1 to 8.
TEST(KTableView, FindCellHitTellsContentFromTheLinesAndCountsALineForTheCellAfterIt) {
    TTableScene scene;
    // Columns 20 wide with 4 between them, rows 10 high with 2: 60 x 20.
    TCellLogTable* table = NewTable(scene.pane, 2, 3, 2, 4);
    struct Case {
        Point32 point;
        Point16 cell; // column, row
        int16_t hit;
    };
    // A hit behaves as if half the thickness were added before the cell is looked up. For h 18, 18
    // + 2 = 20 is already column 2; for h 58, 58 + 2 = 60 is the full width, so there is no cell
    // after that line and the hit is none. Down the table, v 9 gives row 2 and v 19 gives none in
    // the same way.
    const Case cases[] = {
        {{5, 10}, {1, 1}, kCellHitContent},
        {{5, 20}, {2, 1}, kCellHitColumnLine}, // on the boundary: the right-hand column
        {{5, 18}, {2, 1}, kCellHitColumnLine}, // right of the content
        {{5, 1}, {1, 1}, kCellHitColumnLine},  // left of the content
        {{5, 57}, {3, 1}, kCellHitContent},
        {{5, 58}, {0, 0}, kCellHitNone}, // less than half the thickness left of the right edge
        {{5, 59}, {0, 0}, kCellHitNone},
        {{5, 60}, {0, 0}, kCellHitNone},
        {{9, 10}, {1, 2}, kCellHitRowLine},
        {{10, 10}, {1, 2}, kCellHitRowLine},
        {{9, 19}, {2, 2}, kCellHitBothLines},
        {{19, 10}, {0, 0}, kCellHitNone},
    };
    for (const Case& c : cases) {
        Point16 cell;
        EXPECT_EQ(c.hit, table->FindCellHit(c.point, cell)) << c.point.v << ", " << c.point.h;
        EXPECT_EQ(c.cell, cell) << c.point.v << ", " << c.point.h;
    }
}

TEST(KTableView, OddLineThicknessesBecomeEvenInCodeAndInStreams) {
    TTableScene scene;
    RegisterStandardControls();
    struct Case {
        int16_t given, kept;
    };
    // An odd thickness is rounded up, so 1 becomes 2 and 5 becomes 6, while 0 stays 0. An even
    // value can be split into equal whole halves on the two sides of a boundary, which the hit
    // testing and the content rectangles depend on.
    for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{2, 2}, Case{3, 4}, Case{5, 6}}) {
        TCellLogTable* table = NewTable(scene.pane, 2, 2, c.given, c.given);
        EXPECT_EQ(c.kept, table->GetRowLineThickness()) << c.given;
        EXPECT_EQ(c.kept, table->GetColumnLineThickness()) << c.given;
        delete table;

        TableFields fields;
        fields.text = false;
        fields.rowLine = c.given;
        fields.columnLine = c.given;
        TResourceChain chain({{'View', 200, TableResource("KTableView", fields)}});
        std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
        // The returned pane owns the tree read from the record, and the table found in it is only
        // borrowed.
        auto* read = dynamic_cast<KTableView*>(pane->FindSubView('tabl'));
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(c.kept, read->GetRowLineThickness()) << c.given;
        EXPECT_EQ(c.kept, read->GetColumnLineThickness()) << c.given;
        // The row count and the column width are not set above, so these values come from the
        // defaults of TableFields and show that the rest of the record was read in step.
        EXPECT_EQ(3, read->GetRowCount());
        EXPECT_EQ(80, read->GetColumnWidth(1));
        EXPECT_EQ(kTableViewTypeKey, read->GetTypeKey());
    }
}

TEST(KTableView, IsAsLargeAsItsCellsAndFollowsInsertionsAndDeletions) {
    TTableScene scene;
    TCellLogTable* table = NewTable(scene.pane, 2, 3);
    EXPECT_EQ((Point32{20, 60}), table->GetSize());
    // Three rows of 5 go in before row 2, giving heights 10, 5, 5, 5, 10, or 35 in all. The
    // appended column of 40 widens the table from 60 to 100.
    table->InsertRows(2, 3, 5);
    table->AppendColumns(1, 40);
    EXPECT_EQ((Point32{35, 100}), table->GetSize());
    Rect32 rect;
    // Column 4 starts after three columns of 20, at 60, and row 5 after 10 + 5 + 5 + 5 = 25.
    table->GetCellRect({4, 5}, rect);
    EXPECT_EQ((Rect32{25, 60, 35, 100}), rect);
    table->GetCellRect({5, 1}, rect);
    EXPECT_EQ(Rect32{}, rect) << "outside the table";
    table->InsertRows(7, 1, 5); // past the count plus one
    EXPECT_EQ(5, table->GetRowCount());
    // Rows 4 to 6 are asked for but only five exist. The whole call is refused, not cut down to
    // rows 4 and 5.
    table->DeleteRows(4, 3); // passes the last row
    EXPECT_EQ(5, table->GetRowCount());
    table->DeleteRows(2, 3);
    table->DeleteLastColumns(1);
    EXPECT_EQ((Point32{20, 60}), table->GetSize());
    table->SetColumnWidth(2, 1, 30);
    EXPECT_EQ((Point32{20, 70}), table->GetSize());
    EXPECT_EQ(30, table->GetColumnWidth(2));
    // Unlike a deletion, a width change is cut down to the existing columns: only column 3
    // changes, and 20 + 30 + 30 makes 80.
    table->SetColumnWidth(3, 5, 30); // only the columns there are
    EXPECT_EQ(3, table->GetColumnCount());
    EXPECT_EQ((Point32{20, 80}), table->GetSize());
}

// Drawing ----------------------------------------------------------------------------------------

TEST(KTableView, DrawsTheCellsAndLinesThatMeetTheArea) {
    TTableScene scene;
    TCellLogTable* table = NewTable(scene.pane, 3, 2, 2, 4, false, true);
    table->Draw(scene.Port(), {0, 0, 30, 40});
    // Each entry holds column, row, then the top, left, bottom and right of the content. That
    // rectangle is the cell less half a line on each side: column 2 of row 1 spans 20 to 40 across
    // and is drawn from 22 to 38.
    const std::vector<std::string> all = {"1 1 1 2 9 18",   "2 1 1 22 9 38",   "1 2 11 2 19 18",
                                          "2 2 11 22 19 38", "1 3 21 2 29 18", "2 3 21 22 29 38"};
    EXPECT_EQ(all, table->fDrawn);
    EXPECT_EQ(3 + 4, scene.Port().fLines) << "a line right of each column and below each row, and the outer two";

    // An area starting on the line below row 1 draws the cells from row 2 on.
    table->fDrawn.clear();
    // The right edge at 10 is still inside column 1 and the bottom at 15 inside row 2, so a single
    // cell is left to draw.
    table->Draw(scene.Port(), {9, 0, 15, 10});
    EXPECT_EQ((std::vector<std::string>{"1 2 11 2 19 18"}), table->fDrawn);
}

// Selection --------------------------------------------------------------------------------------

TEST(KTableView, ASelectionKeepsOnlyTheCellsInsideTheTable) {
    TTableScene scene;
    TCellLogTable* table = NewTable(scene.pane, 2, 3);
    KRegion cells;
    // Region rectangles hold rows as v and columns as h, and exclude their bottom and right edges.
    // Row 0 and column 0 do not exist, so only column 1 of rows 1 and 2 remains.
    cells.AddRect({0, 0, 9, 2});  // columns 0 and 1 of rows 0 to 8
    cells.AddRect({-3, 3, 1, 5}); // above the table
    table->SetSelection(cells, false, true, true);
    EXPECT_EQ((std::vector<std::string>{"1,1", "1,2"}), SelectedCells(*table));
    // A range, unlike a region rectangle, includes its last row and column. It covers rows 2 to 5
    // and columns 3 to 6, of which the table has only column 3 of row 2. The first argument keeps
    // the earlier selection.
    table->SelectRange({2, 3, 5, 6}, true, true, true);
    EXPECT_EQ((std::vector<std::string>{"1,1", "1,2", "3,2"}), SelectedCells(*table));
    Point16 last;
    table->GetLastSelectedCell(last);
    EXPECT_EQ((Point16{3, 2}), last);
    // With false as the last argument the cell is taken out of the selection and the others stay.
    table->SelectCell({1, 2}, true, true, false);
    EXPECT_EQ((std::vector<std::string>{"1,1", "3,2"}), SelectedCells(*table));
    table->DeselectAll(true);
    EXPECT_FALSE(table->HasSelection());
    Point16 first{1, 1};
    table->GetFirstSelectedCell(first);
    EXPECT_EQ((Point16{0, 0}), first);
}

TEST(KTableView, SelectAllSelectsEveryValidCellAndNotifiesTheOwner) {
    TTableScene scene;
    TCellLogTable* table = NewTable(scene.pane, 3, 2);
    EXPECT_TRUE(table->DoMenuCommand(kSelectAllCommand));
    EXPECT_EQ((std::vector<std::string>{"1,1", "2,1", "1,2", "2,2", "1,3", "2,3"}), SelectedCells(*table));
    // The selection is a region, so cells that touch are merged, however many there are.
    EXPECT_EQ(1, table->GetSelection().CountRects()) << "the cells make one rectangle";
}

TEST(KTableView, SettingTheSelectionHilitesOnlyTheCellsThatChanged) {
    TTableScene scene;
    TCellLogTable* table = NewTable(scene.pane, 3, 2);
    scene.window->Activate(true);
    table->SelectRange({1, 1, 2, 1}, false, true, true);
    // The log is emptied here so that it holds only the frames drawn by the second selection.
    scene.Port().fFrames.clear();
    table->SelectRange({2, 1, 3, 1}, false, true, true); // row 1 leaves, row 3 joins
    const std::vector<Rect16> framed = scene.Port().fFrames;
    ASSERT_EQ(2u, framed.size()) << "the inverting frame of each changed cell";
    // Each frame is the cell inset by 1. Row 2 is in both selections and must not be framed, since
    // inverting it again would remove its hilite.
    EXPECT_EQ((Rect16{1, 1, 9, 19}), framed[0]);
    EXPECT_EQ((Rect16{21, 1, 29, 19}), framed[1]);
}

// The tracker ------------------------------------------------------------------------------------

/// Drags in the table from the first cell to the others (cells as column, row) and ends.
void Drag(KTableView& table, bool shift, bool ctrl, std::vector<Point16> cells) {
    const Point32 start = Centre(cells[0].h, cells[0].v);
    KTableTracker tracker(&table, start, shift, ctrl);
    Point32 anchor = start, previous = start;
    for (size_t i = 0; i < cells.size(); ++i) {
        Point32 current = Centre(cells[i].h, cells[i].v);
        tracker.TrackMouse(i == 0 ? kTrackBegin : kTrackContinue, anchor, previous, current, true);
    }
    Point32 current = Centre(cells.back().h, cells.back().v);
    tracker.TrackMouse(kTrackEnd, anchor, previous, current, false);
    tracker.DoIt();
}

TEST(KTableTracker, AShiftClickLeftOfAndAboveTheSelectionExtendsFromItsBottomRightCell) {
    TTableScene scene;
    TCellLogTable* table = NewTable(scene.pane, 5, 5);
    table->SelectRange({3, 3, 4, 4}, false, false, true);
    // The click is at column 1, row 2 and the fixed corner is column 4, row 4, so the result is
    // columns 1 to 4 of rows 2 to 4, twelve cells.
    Drag(*table, true, false, {{1, 2}});
    EXPECT_EQ((std::vector<std::string>{"1,2", "2,2", "3,2", "4,2", "1,3", "2,3", "3,3", "4,3", "1,4", "2,4", "3,4",
                                        "4,4"}),
              SelectedCells(*table));
    // Right of and below: from the top-left cell.
    table->SelectRange({2, 2, 2, 2}, false, false, true);
    Drag(*table, true, false, {{3, 3}});
    EXPECT_EQ((std::vector<std::string>{"2,2", "3,2", "2,3", "3,3"}), SelectedCells(*table));
}

TEST(KTableTracker, ACtrlDragRemovesOrAddsEveryCellPassedOverAsItsFirstCellWas) {
    TTableScene scene;
    TCellLogTable* table = NewTable(scene.pane, 5, 5);
    table->SelectRange({1, 1, 1, 5}, false, false, true);
    // The first cell is selected, so the whole drag removes. The cell at column 3, row 2 was not
    // selected and stays so; it is not toggled on.
    Drag(*table, false, true, {{1, 1}, {2, 1}, {3, 1}, {3, 2}});
    EXPECT_EQ((std::vector<std::string>{"4,1", "5,1"}), SelectedCells(*table));

    // Now the first cell is unselected, so the drag adds. The jump from column 2, row 4 to column
    // 4, row 1 adds nothing in between: only cells at the tracked points count.
    Drag(*table, false, true, {{1, 3}, {2, 3}, {2, 4}, {4, 1}});
    EXPECT_EQ((std::vector<std::string>{"4,1", "5,1", "1,3", "2,3", "2,4"}), SelectedCells(*table))
        << "a selected cell passed over stays";
}

TEST(KTableTracker, WithSingleSelectionShiftAndCtrlAreIgnored) {
    TTableScene scene;
    TCellLogTable* table = NewTable(scene.pane, 5, 5, 0, 0, true);
    table->SelectCell({2, 2}, false, false, true);
    struct Case {
        bool shift, ctrl;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        // Shift would have extended from column 2, row 2 and Ctrl would have kept that cell. Here
        // the selection simply follows the mouse and ends as the last cell alone.
        Drag(*table, c.shift, c.ctrl, {{4, 4}, {5, 5}});
        EXPECT_EQ((std::vector<std::string>{"5,5"}), SelectedCells(*table)) << c.shift << c.ctrl;
        // The starting selection is put back so that each combination of keys begins from the same
        // state.
        table->SelectCell({2, 2}, false, false, true);
    }
}

// Mouse and keys ---------------------------------------------------------------------------------

/// A press of the left button with that click count.
struct TClick : KEvent {
    explicit TClick(uint16_t clicks) : KEvent(nullptr) {
        fType = kMouseDownEvent;
        fClickCount = clicks;
        fLeftButton = true;
    }
};

TEST(KTableView, ADoubleClickOnTheFirstSelectedCellActsAndAnyOtherStartsASelection) {
    TTableScene scene;
    TCellLogTable* table = NewTable(scene.pane, 3, 3);
    // With the default item switched off, a double click is reported to the pane as an event, and
    // no tracker is posted.
    table->SetDoubleClickChoosesDefault(false);
    table->SelectCell({2, 2}, false, false, true);
    TClick twice(2);
    EXPECT_TRUE(table->DoMouseDown(Centre(2, 2), twice, nullptr));
    EXPECT_EQ(std::vector<int32_t>{kTableDoubleClickEvent}, scene.pane->fEvents);
    EXPECT_TRUE(scene.pane->fPosted.empty());

    EXPECT_TRUE(table->DoMouseDown(Centre(3, 2), twice, nullptr)) << "not the first selected cell";
    ASSERT_EQ(1u, scene.pane->fPosted.size());
    EXPECT_NE(nullptr, dynamic_cast<KTableTracker*>(scene.pane->fPosted[0].get()));
    TClick once(1);
    // Three rows of 10 end at 30, so v 35 meets no cell. The press still counts as handled, but it
    // posts no tracker and the count stays at 1.
    EXPECT_TRUE(table->DoMouseDown({35, 10}, once, nullptr)) << "below the table";
    EXPECT_EQ(1u, scene.pane->fPosted.size());
}

TEST(KTableView, ADoubleClickPostsThePressOfTheWindowsDefaultItem) {
    window_test::TWindowWorld world;
    auto window = window_test::NewListedWindow(Rect32{0, 0, 200, 300});
    auto* ok = new KView;
    ok->SetId(kOKItem);
    ok->InitView(nullptr, window.get(), {150, 200}, {20, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
    window->SetDialogItems(kOKItem, kCancelItem);
    TCellLogTable* table = NewTable(window.get(), 3, 3);
    table->SelectCell({1, 1}, false, false, true);
    // Building the window may already have queued events, so the count is taken just before the
    // click and compared afterwards.
    const int32_t before = world.Application().GetEventQueue().Count();
    TClick twice(2);
    table->DoMouseDown(Centre(1, 1), twice, nullptr);
    const KEventQueue& queue = world.Application().GetEventQueue();
    ASSERT_EQ(before + 1, queue.Count());
    // The queue is indexed from 1, so the index equal to the count is the newest event.
    KPostedEvent* posted = queue.At(queue.Count());
    EXPECT_EQ(kControlPressedEvent, posted->GetEventNumber());
    EXPECT_EQ(ok, posted->GetData());
    EXPECT_EQ(window.get(), posted->GetTarget());
}

TEST(KTableView, ArrowKeysMoveTheFirstSelectedCellWithinTheTable) {
    TTableScene scene;
    TCellLogTable* table = NewTable(scene.pane, 3, 3);
    struct Case {
        uint16_t key;
        bool shift;
        std::vector<std::string> selected;
    };
    table->SelectCell({1, 1}, false, false, true);
    // The cases run in order on one table, each starting from the selection the last one left. At
    // the left and top edges the cell stays put, yet the key is still handled. Shift adds the next
    // cell to the selection. The last case moves from the first selected cell, column 2 of row 1,
    // and so ends in row 2; starting from the last one would have reached row 3.
    const Case cases[] = {{kLeftArrowKey, false, {"1,1"}},
                          {kUpArrowKey, false, {"1,1"}},
                          {kRightArrowKey, false, {"2,1"}},
                          {kDownArrowKey, true, {"2,1", "2,2"}},
                          {kDownArrowKey, false, {"2,2"}}};
    for (const Case& c : cases) {
        KEvent key(nullptr);
        key.fType = kKeyDownEvent;
        key.fCharacter = c.key;
        key.fShift = c.shift;
        EXPECT_TRUE(table->DoKeyEvent(key));
        EXPECT_EQ(c.selected, SelectedCells(*table)) << c.key;
    }
}

} // namespace

} // namespace KTableViewTestFile

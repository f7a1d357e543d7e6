// A browser page's two lists: their geometry after a refresh, the mapping between cells and
// items, the selection shared between the lists and the page's items, the family boundaries the
// mouse can drag and the drop targets by column.
#include "organizer/browser/BrowserListViews.h"

#include "controls/KDragTracker.h"
#include "foundation/KEvent.h"
#include "framework/KPlatform.h"
#include "organizer/browser/BrowserCommands.h"
#include "organizer/browser/BrowserDrags.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"
#include "organizer/tests/BrowserItemTestSupport.h"
#include "organizer/tests/BrowserTestSupport.h"
#include "platform/winapi/WinApi.h"
#include "shader_editor/ShaderEditorModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace BrowserListViewsTestFile {

namespace {

using browser_test::NewUnreadItem;

/// A target that takes 'brwf' only; counts the targets alive.
class TTestTarget final : public KDropTarget {
public:
    // The counter is held by reference and belongs to the page, so each target must be deleted
    // before its page is. No view is given, as these tests look just at the family and the count.
    TTestTarget(TLibraryFamily* family, int& alive) : KDropTarget(nullptr), fFamily(family), fAlive(alive) {
        ++fAlive;
    }
    ~TTestTarget() override { --fAlive; }
    // `flavor` is written only on acceptance; a refusal leaves the caller's value alone.
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override {
        if (!KDragSource::HasFlavor(offered, 'brwf')) return false;
        flavor = 'brwf';
        return true;
    }
    TLibraryFamily* fFamily;
    int& fAlive;
};

/// An objects page whose families take drops of browser items; it keeps the last command its
/// views post, and can say it is loading.
class TDropPage final : public TObjectBrowserPage {
public:
    // Makes a new target on each call and keeps no pointer to it. Whoever asked must delete it,
    // which the drop test checks through fAlive.
    KDropTarget* MakeFamilyDropTarget(TLibraryFamily* family) override {
        return new TTestTarget(family, fAlive);
    }
    // Takes ownership and deletes the command kept before. The command is held and not performed,
    // so a test can look at the tracker a press created.
    void PostCommand(KCommand* command) override { fPosted.reset(command); }
    bool IsLoading() const override { return fSaysLoading; }
    int fAlive = 0;
    std::unique_ptr<KCommand> fPosted;
    bool fSaysLoading = false;
};

/// A page made in code with families of 4, 3 and 0 items ("f1-1" ... in name order).
class BrowserLists : public browser_test::BrowserWindows {
protected:
    // The page is built after the browser is open, and each family comes from scanning its own
    // folder. Items are then inserted directly, without writing their files. Families count from 1
    // and `counts` from 0, hence `f - 1`.
    BrowserLists() : fModule(Open()) {
        browser_test::BuildPage(*fPage, 'OBJP');
        const int counts[] = {4, 3, 0};
        for (int f = 1; f <= 3; ++f) {
            const std::string folder = browser_test::MakeFolder(fFolder, ("f" + std::to_string(f)).c_str());
            fPage->ScanFolder(TString255(folder.c_str()));
            for (int i = 1; i <= counts[f - 1]; ++i)
                fPage->GetFamilies().GetFamily(f)->InsertItem(NewUnreadItem(
                    fPage, folder + "/F" + std::to_string(f) + "-" + std::to_string(i) + ".tsc"));
        }
    }
    // The page goes in the destructor's body, before the folder and the other members are
    // destroyed.
    ~BrowserLists() override { delete fPage; }

    // The column count is kept by the module, while the page lays out its lists in Refresh. The
    // two belong together: the tests read the geometry straight after this call.
    void SetColumns(int16_t columns) {
        fModule.SetColumnsPerFamily(columns);
        fPage->Refresh();
    }
    TLibraryItem* Item(int32_t family, int32_t index) {
        return fPage->GetFamilies().GetFamily(family)->GetItem(index);
    }

    // Declared before fPage, and members are initialised in this order, so the browser is already
    // open when the page is constructed.
    BrowserModule& fModule;
    TempFolder fFolder{"lists"};
    TDropPage* fPage = new TDropPage;
    TBrowserFileListView& Files() { return *fPage->GetFileList(); }
    TBrowserFamilyListView& Families() { return *fPage->GetFamilyList(); }
};

// The file list has families times columns: 3 * 2 = 6. Its rows follow the largest family, as full
// rows plus a spare one: 4 items in 2 columns give 4 / 2 + 1 = 3. The family list has one column
// per family, as wide as the band below it.
TEST_F(BrowserLists, BandsOfTwoColumnsForThreeFamiliesOfFourThreeAndNoItems) {
    SetColumns(2);
    EXPECT_EQ(3, Families().GetColumnCount());
    EXPECT_EQ(1, Families().GetRowCount());
    EXPECT_EQ(2 * 56, Families().GetColumnWidth(1)) << "a header is a band wide (small icons)";
    EXPECT_EQ(6, Files().GetColumnCount());
    EXPECT_EQ(3, Files().GetRowCount()) << "4 items: two full rows and a spare one";
    EXPECT_EQ(56, Files().GetColumnWidth(6));
    EXPECT_EQ(51, Files().GetRowHeight(3));

    // Large icons: every column and row takes the new size; fewer families remove columns.
    fModule.DoCommand(BrowserCommand::kLargeIconsMode);
    fPage->Refresh();
    EXPECT_EQ(70, Files().GetColumnWidth(1));
    EXPECT_EQ(83, Files().GetRowHeight(2));
    EXPECT_EQ(140, Families().GetColumnWidth(3));
    // No Refresh follows: removing a family has to resize both lists by itself. Two families leave
    // 2 * 2 = 4 columns, and the largest now has 3 items, giving 3 / 2 + 1 = 2 rows.
    fPage->GetFamilies().RemoveFamily(fPage->GetFamilies().GetFamily(1));
    EXPECT_EQ(4, Files().GetColumnCount());
    EXPECT_EQ(2, Files().GetRowCount()) << "3 items: one full row and a spare one";
    EXPECT_EQ(2, Families().GetColumnCount());
}

TEST_F(BrowserLists, CellsAndItemsMapBothWaysForOneTwoAndThreeColumnsPerFamily) {
    struct Case {
        int16_t k;
        int32_t family, index;
        Point16 cell;
    };
    // With k columns per family, an item sits in column (family - 1) * k + (index - 1) % k + 1 and
    // row (index - 1) / k + 1. For k = 3, family 2, index 3 this is 3 + 2 + 1 = 6 and row 1. Cells
    // are written column first.
    const Case cases[] = {{1, 1, 4, {1, 4}}, {1, 2, 1, {2, 1}}, {2, 1, 3, {1, 2}}, {2, 2, 2, {4, 1}},
                          {3, 1, 4, {1, 2}}, {3, 2, 3, {6, 1}}, {3, 1, 3, {3, 1}}};
    for (const Case& c : cases) {
        SetColumns(c.k);
        EXPECT_EQ(c.cell, Files().CellOfItem(Item(c.family, c.index))) << "k " << c.k;
    }
    // Walks the whole grid the other way, from cell to item and back, so that the two mappings are
    // checked against each other and not just against the table.
    for (int16_t k = 1; k <= 3; ++k) {
        SetColumns(k);
        int32_t validCells = 0;
        for (int16_t row = 1; row <= Files().GetRowCount(); ++row)
            for (int16_t column = 1; column <= Files().GetColumnCount(); ++column) {
                TLibraryItem* item = Files().GetItemOfCell({column, row});
                EXPECT_EQ(item != nullptr, Files().IsValidCell({column, row})) << k;
                if (!item) continue;
                ++validCells;
                EXPECT_EQ((Point16{column, row}), Files().CellOfItem(item)) << "k " << k;
            }
        // The families hold 4 + 3 + 0 items. A smaller count would mean an item without a cell, a
        // larger one an item shown twice.
        EXPECT_EQ(7, validCells) << "every item has exactly one cell, k " << k;
        EXPECT_EQ(nullptr, Files().GetItemOfCell({int16_t(3 * k + 1), 1})) << "past the families";
    }
    // Cells count from 1, so (0, 0) cannot be mistaken for a real one.
    EXPECT_EQ((Point16{0, 0}), Files().CellOfItem(nullptr));
}

TEST_F(BrowserLists, ChoosingAFileOrAFamilyClearsTheOtherListAndTheSelectionFollowsItsItem) {
    SetColumns(2);
    TLibraryItem* chosen = Item(1, 3); // cell (1, 2)
    Files().SelectCell({1, 2}, false, false, true);
    EXPECT_EQ(chosen, fPage->GetSelectedItem());
    // In the family list the column is the family's number, so (2, 1) is the second family.
    Families().SelectCell({2, 1}, false, false, true);
    EXPECT_EQ(nullptr, fPage->GetSelectedItem()) << "choosing a family deselects the file";
    EXPECT_EQ(fPage->GetFamilies().GetFamily(2), Families().GetSelectedFamily());
    Files().SelectCell({1, 2}, false, false, true);
    EXPECT_FALSE(fPage->HasSelectedFamily());

    // An item sorted in before it moves the selected item to the next cell; the cell follows.
    fPage->GetFamilies().GetFamily(1)->InsertItem(NewUnreadItem(fPage, fFolder.File("f1/F1-0.tsc")));
    // F1-0 sorts to the front and moves the chosen item from index 3 to 4. The item stays
    // selected, so its cell has to change from (1, 2) to (2, 2).
    EXPECT_EQ(chosen, fPage->GetSelectedItem());
    Point16 selected;
    Files().GetFirstSelectedCell(selected);
    EXPECT_EQ((Point16{2, 2}), selected);
    // A same-named file replacing the selected item is selected in its place.
    TLibraryItem* replacement = NewUnreadItem(fPage, fFolder.File("f1/F1-3.ts4"));
    fPage->GetFamilies().GetFamily(1)->InsertItem(replacement);
    EXPECT_EQ(replacement, fPage->GetSelectedItem());
    // Removing its family leaves nothing selected (the items are gone).
    fPage->GetFamilies().RemoveFamily(fPage->GetFamilies().GetFamily(1));
    EXPECT_EQ(nullptr, fPage->GetSelectedItem());
    EXPECT_FALSE(Files().HasSelection());
}

TEST_F(BrowserLists, FamilyBoundariesLieAfterEveryBand) {
    SetColumns(2); // columns of 56
    struct Case {
        int32_t h;
        int16_t boundary;
    };
    // A boundary is numbered by the column it follows, and 0 means none. Bands are 112 wide, so
    // 112 gives 2 and 224 gives 4. A press need not be exact: 110 and 113 still hit the first one.
    // 56 is the edge between two columns of one band and does not count.
    const Case cases[] = {{112, 2}, {110, 2}, {113, 2},        {56, 0},
                          {80, 0},  {224, 4}, {6 * 56 - 1, 6}, {6 * 56 + 2, 6}};
    // Points are written vertical first, so `c.h` is the horizontal position.
    for (const Case& c : cases) EXPECT_EQ(c.boundary, Files().FamilyBoundaryAt({10, c.h})) << c.h;
}

TEST_F(BrowserLists, APressDragsTheItemOfItsCellOrResizesTheBandsOnABoundaryInTheIconModes) {
    SetColumns(2);
    KEvent press(nullptr);
    press.fClickCount = 1;
    struct Case {
        const char* what;
        int16_t mode; // command 18504 + mode
        Point32 point;
        bool drag;
        int16_t boundary; // of a resize tracker; 0: none
    };
    // At (110, 180) the row is 110 / 51 + 1 = 3 and the column 180 / 56 + 1 = 4. That would be the
    // sixth item of the second family, which has three, so the press starts neither a drag nor a
    // resize.
    const Case cases[] = {
        {"a cell", 1, {10, 60}, true, 0},
        {"the boundary after the first band", 1, {10, 112}, false, 2},
        {"a boundary inside a band", 1, {10, 56}, true, 0},
        {"a cell without an item", 1, {110, 180}, false, 0},
        {"list mode: no boundaries", 0, {10, 93}, true, 0},
    };
    for (const Case& c : cases) {
        fModule.DoCommand(BrowserCommand::kListMode + c.mode);
        fPage->Refresh();
        // Drops the tracker of the case before; otherwise a press that posts nothing would be
        // judged by an old command.
        fPage->fPosted.reset();
        // The press counts as handled even where no item lies under it.
        EXPECT_TRUE(Files().DoMouseDown(c.point, press, nullptr));
        EXPECT_EQ(c.drag, dynamic_cast<TBrowserDragTracker*>(fPage->fPosted.get()) != nullptr) << c.what;
        auto* resize = dynamic_cast<TResizeFamilyTracker*>(fPage->fPosted.get());
        // A missing resize tracker reads as 0, so one comparison checks both that none was made
        // and which boundary one was made for.
        EXPECT_EQ(c.boundary, resize ? resize->GetBoundary() : 0) << c.what;
    }
    // While the page loads the list takes no clicks.
    fPage->fSaysLoading = true;
    fPage->fPosted.reset();
    Files().DoMouseDown({10, 60}, press, nullptr);
    EXPECT_EQ(nullptr, fPage->fPosted.get());
}

TEST_F(BrowserLists, TheCursorOverAFamilyBoundaryIsTheResizeCursorInTheIconModesOnly) {
    SetColumns(2);
    // The handles are read back from the system after setting each cursor, so the test needs no
    // knowledge of how a cursor id maps to a handle. They must differ, or the comparisons below
    // would prove nothing.
    SetCursorById(kFamilyResizeCursor);
    const HCURSOR resize = GetCursor();
    SetCursorById(kArrowCursor);
    const HCURSOR arrow = GetCursor();
    ASSERT_NE(resize, arrow);
    struct Case {
        int16_t mode;
        Point32 point;
        bool resizes;
    };
    // In mode 2 the boundary is expected at 140, the end of a band of two columns 70 wide; in mode
    // 1 it is at 112.
    const Case cases[] = {
        {1, {10, 112}, true}, {1, {10, 60}, false}, {2, {10, 140}, true}, {0, {10, 94}, false}};
    for (const Case& c : cases) {
        fModule.DoCommand(BrowserCommand::kListMode + c.mode);
        fPage->Refresh();
        SetCursorById(c.resizes ? kArrowCursor : kFamilyResizeCursor); // the other one first
        // The opposite cursor is showing at this point, so the arrow has to be set actively as
        // well; leaving the cursor alone would fail the case.
        EXPECT_TRUE(Files().DoSetCursor(c.point));
        EXPECT_EQ(c.resizes ? resize : arrow, GetCursor()) << "mode " << c.mode << " at " << c.point.h;
    }
}

TEST_F(BrowserLists, ADropTargetIsTheFamilyOfTheColumnAndOnlyWhenItTakesAnOfferedFlavour) {
    SetColumns(2);
    TPointerList items, others;
    items.Append(reinterpret_cast<void*>(uintptr_t('scn ')));
    items.Append(reinterpret_cast<void*>(uintptr_t('brwf')));
    others.Append(reinterpret_cast<void*>(uintptr_t('shdr')));
    OSType flavor = 0;
    // Horizontal 178 is in column 4 and vertical 60 in row 2, a cell that would need a fourth item
    // in a family of three. The drop still finds the family, because the column alone decides.
    std::unique_ptr<KObject> target(Files().MakeDropTarget({60, 3 * 56 + 10}, items, flavor));
    auto* family = dynamic_cast<TTestTarget*>(target.get());
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(fPage->GetFamilies().GetFamily(2), family->fFamily) << "column 4 is the second band";
    EXPECT_EQ(OSType('brwf'), flavor);
    // The first target is deleted here, which leaves `family` pointing at nothing until the next
    // line assigns it again. Position 229 is over the third header: a family without items takes
    // drops too.
    target.reset(Families().MakeDropTarget({5, 2 * 112 + 5}, items, flavor));
    family = dynamic_cast<TTestTarget*>(target.get());
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(fPage->GetFamilies().GetFamily(3), family->fFamily);
    // The last live target has to go before the count is checked, so that 0 speaks for the refused
    // one alone.
    target.reset();
    EXPECT_EQ(nullptr, Files().MakeDropTarget({5, 5}, others, flavor));
    EXPECT_EQ(0, fPage->fAlive) << "a refusing target is deleted";
    // There are six columns of 56, and 20 * 56 lies far beyond them. An acceptable flavour does
    // not help where there is no family.
    EXPECT_EQ(nullptr, Files().MakeDropTarget({5, 20 * 56}, items, flavor)) << "past the families";
}

/// A shaders page made in code that makes shader items.
class TTestShaderPage final : public TShaderBrowserPage {
public:
    // Gives the scan items that can read a shader file, which the test needs for the editor to
    // show its contents.
    TLibraryItem* NewItem() override { return new TShaderLibraryItem(this); }
};

class BrowserShaderList : public browser_item_test::BrowserItems {
protected:
    /// The open shader editors (not the shader documents' editors).
    std::vector<ShaderEditorModule*> Editors() {
        // The cast alone would also let through the editors that belong to shader documents, so
        // the module's family id is compared as well. Module info may be null and is tested first.
        // Open modules count from 1.
        std::vector<ShaderEditorModule*> editors;
        for (int32_t i = 1; i <= fManager->CountOpenModules(); ++i)
            if (auto* editor = dynamic_cast<ShaderEditorModule*>(fManager->GetOpenModule(i)))
                if (editor->GetModuleInfo() && editor->GetModuleInfo()->GetID() == kShaderEditorFamily)
                    editors.push_back(editor);
        return editors;
    }
};

TEST_F(BrowserShaderList, ChoosingAShaderFileShowsItsShaderInTheEditorWhenThePreferenceSaysSo) {
    BrowserModule& module = OpenBrowser();
    WriteShaderFile("wood.tbw", NewShader('scmp'));
    auto page = std::make_unique<TTestShaderPage>();
    browser_test::BuildPage(*page, 'SHDP');
    page->ScanFolder(TString255(fFolder.Path().c_str()));
    ASSERT_EQ(1, page->GetItemCount());
    // Compared with the count after the choice, so the test does not depend on how many editors
    // the program opened at the start.
    const size_t before = Editors().size();

    module.GetPrefs().showShaderInEditor = 0;
    page->GetFileList()->SelectCell({1, 1}, false, false, true);
    EXPECT_EQ(before, Editors().size()) << "the preference is off";
    // The same cell is chosen again below. Clearing it first makes that a new choice, now with the
    // preference on.
    page->GetFileList()->DeselectAll(false);

    module.GetPrefs().showShaderInEditor = 1;
    page->GetFileList()->SelectCell({1, 1}, false, false, true);
    const std::vector<ShaderEditorModule*> editors = Editors();
    ASSERT_FALSE(editors.empty()) << "an editor is opened when none is";
    // Stops the test before the next line would use a null root. The component id then shows that
    // the editor holds the shader written to the file and not just any shader.
    ASSERT_NE(nullptr, editors.front()->GetRoot());
    EXPECT_EQ(OSType('scmp'), editors.front()->GetRoot()->GetComponentID());
    // Another choice goes to the same editor.
    page->GetFileList()->SelectCell({1, 1}, false, false, true);
    EXPECT_EQ(editors.size(), Editors().size());
}

} // namespace

} // namespace BrowserListViewsTestFile

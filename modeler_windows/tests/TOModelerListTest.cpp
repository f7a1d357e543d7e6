/*
 * Checks which modelers are offered for an object's tag and how the user's pick becomes an answer.
 * One fixture fills a list made in code from an ObjectCatalog, clicks and selects rows, and reads
 * the outcome with ReadModelerChoice. The other runs the real dialog through ChooseModeler, which
 * returns only after dismissal, so the user's part is posted beforehand and runs inside the modal
 * loop. Two states are kept apart throughout: the selected row is the modeler used now, the
 * flagged row is the default for the tag. Filling or clicking changes the list alone; the
 * catalogue gets the default when the choice is accepted.
 */
#include "modeler_windows/TOModelerList.h"

#include "controls/StandardControls.h"
#include "controls/tests/TableTestSupport.h"
#include "foundation/AppContext.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TOModelerListTestFile {

namespace {

// A tag is a four-character code compared as a whole, so the two blanks belong to it.
constexpr OSType kTag = 'ex  ';

/// A list of 200 x 100 with one row 12 high, made in code in the scene's pane.
TOModelerList* NewModelerList(KView* superview) {
    auto* list = new TOModelerList;
    list->InitTextList(nullptr, superview, {0, 0}, {200, 100}, kSizeKeepCurrent, kSizeKeepCurrent, 1, 12, 200,
                       false, false, 0, 0, true, KFontSpec());
    return list;
}

/// The registry of the chooser's cases for 'ex  ': a native modeler, a converting one without a
/// name (whose own tag is 'mesh'), one under 'p***', one under 'f***', and one under 'f***' that
/// is native for 'ex  ' too (listed once, by its own entry).
class TOModelerListTest : public ::testing::Test {
protected:
    TOModelerListTest() : fCatalog(nullptr, {}, {}) {
        fCatalog.SetDefaultModeler('mmin', TString31("Generic"));
        // Registered for 'mesh' as native, which is where the answer for the converting row finds
        // the tag to convert to.
        fCatalog.RegisterModeler('alt1', 'mesh', TString31(""), ModelerEntry::kNative);
        // The order from here on is the order of the rows. The leading blank in the name is there
        // for the test of the row texts.
        fCatalog.RegisterModeler('mdlr', kTag, TString31(" Free-form"), ModelerEntry::kNative);
        fCatalog.RegisterModeler('prmw', kAnyPrimitiveTag, TString31("Prims"), ModelerEntry::kAnyPrimitive);
        fCatalog.RegisterModeler('alt1', kTag, TString31(""), ModelerEntry::kConverting);
        fCatalog.RegisterModeler('anyf', kAnyObjectTag, TString31("Any"), ModelerEntry::kAnyObject);
        fCatalog.RegisterModeler('natf', kAnyObjectTag, TString31("Native"), ModelerEntry::kAnyObject);
        fCatalog.RegisterModeler('natf', kTag, TString31("Native"), ModelerEntry::kNative);
        fList = NewModelerList(fScene.pane);
    }

    /// "modeler kind flag" per row.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        // Rows count from 1. A row reads like "mdlr 1 *": the modeler, its kind as a number, and a
        // star if it is flagged as the default.
        for (int16_t row = 1; row <= fList->CountEntries(); ++row) {
            const ModelerEntry& e = fList->GetEntry(row);
            // The first character of a code lies in its highest byte, so the shifts go from 24
            // down to 0.
            const char id[5] = {char(e.modeler >> 24), char(e.modeler >> 16), char(e.modeler >> 8),
                                char(e.modeler), 0};
            rows.push_back(std::string(id) + " " + std::to_string(e.kind) + (e.isDefault ? " *" : ""));
        }
        return rows;
    }

    void ClickRow(int16_t row, int32_t x) {
        Rect32 cell;
        // The click lands 2 below the top of the row and x to the right of the cell's left edge.
        // The list answers true even for a click that flags nothing.
        fList->GetCellRect({.h = 1, .v = row}, cell);
        KEvent event(nullptr);
        event.fClickCount = 1;
        EXPECT_TRUE(fList->DoMouseDown({.v = cell.top + 2, .h = cell.left + x}, event, nullptr));
    }

    table_test::TTableScene fScene;
    ObjectCatalog fCatalog;
    TOModelerList* fList;
};

TEST_F(TOModelerListTest, ListsTheTagsModelersInRegistryOrderWithTheGenericOneLast) {
    // Allowing primitives adds just 'prmw', in its registered place between 'mdlr' and 'alt1'.
    // 'natf' shows kind 1 from its own entry and not 4 from the one for any object. No default is
    // stored, so the flag goes to 'mdlr', the earlier of the two native rows.
    const struct {
        bool allow;
        std::vector<std::string> rows;
    } kCases[] = {{false, {"mdlr 1 *", "alt1 2", "anyf 4", "natf 1", "mmin 5"}},
                  {true, {"mdlr 1 *", "prmw 3", "alt1 2", "anyf 4", "natf 1", "mmin 5"}}};
    for (const auto& c : kCases) {
        fList->Fill(fCatalog, kTag, c.allow, 'mmin', TString31("Generic"));
        EXPECT_EQ(c.rows, Rows()) << c.allow;
        EXPECT_EQ(int16_t(c.rows.size()), fList->GetRowCount());
        EXPECT_EQ(OSType('mdlr'), fList->GetSelectedModeler()) << "the flagged row is selected";
    }
    EXPECT_EQ(OSType(0), fCatalog.GetDefaultFor(kTag)) << "filling flags the list's copy only";
}

TEST_F(TOModelerListTest, TheRegistrysDefaultIsFlaggedAndSelected) {
    // Stored before the list is filled, because Fill is what reads it. The flag and the selection
    // then go to row 4 in place of row 1.
    fCatalog.SetDefaultFor(kTag, 'natf');
    fList->Fill(fCatalog, kTag, false, 'mmin', TString31("Generic"));
    EXPECT_EQ((std::vector<std::string>{"mdlr 1", "alt1 2", "anyf 4", "natf 1 *", "mmin 5"}), Rows());
    EXPECT_EQ(OSType('natf'), fList->GetSelectedModeler());
}

TEST_F(TOModelerListTest, RowTextIsTheNameOrTheModelerIdWithoutLeadingBlanks) {
    fList->Fill(fCatalog, kTag, false, 'mmin', TString31(""));
    // 'alt1' has an empty name in the catalogue and the generic modeler gets one from Fill, so
    // both show their ids. " Free-form" loses its blank.
    const char* const kTexts[] = {"Free-form", "alt1", "Any", "Native", "mmin"};
    for (int16_t row = 1; row <= 5; ++row) {
        TString255 text;
        fList->GetRowText(row, text);
        EXPECT_STREQ(kTexts[row - 1], text.GetText()) << row;
    }
}

TEST_F(TOModelerListTest, AClickInTheIconColumnFlagsOnlyNativeRows) {
    fList->Fill(fCatalog, kTag, false, 'mmin', TString31("Generic"));
    // The steps build on one another. The first three leave the flag on row 1, the fourth moves it
    // to row 4 and the fifth brings it back, so one row at a time is flagged. With x at 4 and 15
    // the click is in the icon column, at 40 it is not.
    const struct {
        int16_t row;
        int32_t x;
        std::vector<std::string> rows;
    } kSteps[] = {
        {2, 4, {"mdlr 1 *", "alt1 2", "anyf 4", "natf 1", "mmin 5"}},  // converting: refused
        {5, 4, {"mdlr 1 *", "alt1 2", "anyf 4", "natf 1", "mmin 5"}},  // the generic modeler: refused
        {4, 40, {"mdlr 1 *", "alt1 2", "anyf 4", "natf 1", "mmin 5"}}, // outside the icon column
        {4, 4, {"mdlr 1", "alt1 2", "anyf 4", "natf 1 *", "mmin 5"}},
        {1, 15, {"mdlr 1 *", "alt1 2", "anyf 4", "natf 1", "mmin 5"}},
    };
    for (const auto& step : kSteps) {
        ClickRow(step.row, step.x);
        EXPECT_EQ(step.rows, Rows()) << step.row << " at " << step.x;
    }
}

TEST_F(TOModelerListTest, OkAnswersTheSelectedModelerItsConversionAndStoresTheFlaggedDefault) {
    // Native and generic rows keep the object's own tag and need no conversion. 'alt1' converts to
    // 'mesh', the tag it is native for. 'anyf' is registered only for any object, so it converts
    // but names no tag and answers 0.
    const struct {
        int16_t selected;
        OSType modeler;
        bool convert;
        OSType tag;
    } kCases[] = {
        {1, 'mdlr', false, kTag}, {2, 'alt1', true, 'mesh'}, {3, 'anyf', true, 0}, {5, 'mmin', false, kTag}};
    for (const auto& c : kCases) {
        fList->Fill(fCatalog, kTag, false, 'mmin', TString31("Generic"));
        // Flags 'natf' first and then selects another row. The default stored below is 'natf' in
        // all four cases, so it comes from the flag and not from the selection.
        ClickRow(4, 4);
        fList->SelectRow(c.selected, false, false, true);
        TModelerChoice choice;
        ReadModelerChoice(fCatalog, kTag, *fList, 0.75f, true, choice);
        EXPECT_EQ(c.modeler, choice.modeler) << c.selected;
        EXPECT_EQ(c.convert, choice.convert) << c.selected;
        EXPECT_EQ(c.tag, choice.tag) << c.selected;
        EXPECT_FLOAT_EQ(0.75f, choice.fidelity);
        EXPECT_TRUE(choice.bakeDeformer);
        EXPECT_EQ(OSType('natf'), fCatalog.GetDefaultFor(kTag));
        // Otherwise the next case would begin with 'natf' stored, and its check could pass without
        // anything having been written.
        fCatalog.SetDefaultFor(kTag, 0);
    }
}

/// The chooser of the program's resources, posed through the catalogue on the headless platform;
/// `step` runs inside the modal loop with the posed window.
class ModelerChooserTest : public ::testing::Test {
protected:
    ModelerChooserTest() : fCatalog(nullptr, {}, {}) {
        InitAppContext(new KAppContext);
        // The context must exist before its chain can be set. The file is kept in fResources
        // because the destructor has to close it.
        GetAppContext()->SetCurrentChain(fResources = OpenResourceFile(TESSERA_DTA_PATH));
        RegisterStandardControls();
        // Answers the chooser that was installed before, which the destructor puts back. It must
        // run before InstallModelerChooser, or the new chooser would be the one remembered.
        fPrevious = SetModelerChooser(nullptr);
        InstallModelerChooser();
        fCatalog.SetDefaultModeler('mmin', TString31("Generic"));
        fCatalog.RegisterModeler('alt1', 'mesh', TString31("Other"), ModelerEntry::kNative);
        fCatalog.RegisterModeler('mdlr', kTag, TString31("Free-form"), ModelerEntry::kNative);
        fCatalog.RegisterModeler('alt1', kTag, TString31("Other"), ModelerEntry::kConverting);
    }
    ~ModelerChooserTest() override {
        SetModelerChooser(fPrevious);
        // Empties the queue of events that never ran, deleting those marked as freed when done.
        // The chain is then cleared before its file is closed, and the context goes last.
        while (KPostedEvent* event = fWorld.Application().NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
        GetAppContext()->SetCurrentChain(nullptr);
        CloseResourceFile(fResources);
        FreeAppContext();
    }

    void WhilePosed(std::function<void(KWindow&)> step) {
        // Call this before ChooseModeler, which does not return while the dialog is up. `step` is
        // copied because the event runs after this function has returned; what `step` itself
        // refers to must live until then.
        fWorld.Application().PostEvent(new window_test::TTestEvent([this, step] {
            for (int32_t i = 1; i <= fWorld.Application().GetWindows().Count(); ++i) {
                auto* window = static_cast<KWindow*>(fWorld.Application().GetWindows().At(i));
                // The search ends at the first match, since `step` may dismiss the window and so
                // change the list being walked.
                if (window->GetWindowID() == kModelerChooserView && window->IsModalDialog())
                    return step(*window);
            }
            ADD_FAILURE() << "the chooser is not posed";
        }));
    }

    window_test::TWindowWorld fWorld;
    KResourceFile* fResources = nullptr;
    TModelerChooser fPrevious = nullptr;
    ObjectCatalog fCatalog;
};

TEST_F(ModelerChooserTest, OkAnswersTheSelectedRowsModelerAndStoresTheFlaggedDefault) {
    const struct {
        OSType dismissal;
        bool chosen;
    } kCases[] = {{'cncl', false}, {'ok  ', true}};
    for (const auto& c : kCases) {
        WhilePosed([&](KWindow& window) {
            auto* list = dynamic_cast<TOModelerList*>(window.FindSubView(kModelerListId));
            ASSERT_NE(nullptr, list);
            EXPECT_EQ(3, list->GetRowCount()) << "Free-form, Other and the generic modeler";
            EXPECT_NE(nullptr, window.FindSubView(kFidelitySliderId));
            EXPECT_NE(nullptr, window.FindSubView(kDeformerCheckBoxId));
            // Selects 'alt1' while the flag stays on 'mdlr', so the answer and the stored default
            // must differ.
            list->SelectRow(2, false, false, true);
            window.DismissDialog(c.dismissal, false);
        });
        TModelerChoice choice;
        ASSERT_EQ(c.chosen, fCatalog.ChooseModeler(kTag, false, choice)) << c.dismissal;
        EXPECT_EQ(c.chosen ? OSType('mdlr') : 0, fCatalog.GetDefaultFor(kTag))
            << "only OK stores the default";
        if (!c.chosen) continue;
        EXPECT_EQ(OSType('alt1'), choice.modeler);
        EXPECT_TRUE(choice.convert);
        EXPECT_EQ(OSType('mesh'), choice.tag);
        // The slider and the check box were not touched, so these are the values the dialog opens
        // with.
        EXPECT_FLOAT_EQ(1.0f, choice.fidelity);
        EXPECT_FALSE(choice.bakeDeformer);
    }
}

} // namespace

} // namespace TOModelerListTestFile

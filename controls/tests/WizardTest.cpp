// The wizard engine: the choice grid's layout, the walk over the pages of the test wizard file
// (empty pages passed over both ways, earlier choices restored, the finish text exactly on the
// finishing choice, a nested page set and back out of it, the form's values in the result),
// cancelling, damaged wizard files, and the text panel's own line layout.
#include "controls/Wizard.h"

#include "controls/KPlatformControl.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/WizardPageScript.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace WizardTestFile {

using resource_test::Bytes;
using resource_test::Put16;
using resource_test::Put32;
using window_test::TWindowWorld;

namespace {

// The choice grid ---------------------------------------------------------------------------------

TEST(TWizardGridView, LaysTheChoicesOutInColumnsOfTheTemplatesWidthAndOnlyChoicesCanBeSelected) {
    TWindowWorld world;
    struct Case {
        int32_t gridWidth;
        int32_t cellWidth;
        int choices;
        int16_t columns, rows;
    };
    const Case kCases[] = {{300, 100, 7, 3, 3}, {250, 100, 7, 2, 4}, {300, 100, 3, 3, 1}, {300, 100, 0, 0, 0}};
    for (const Case& c : kCases) {
        // The grid in its scroll view's place, shrunk to the cells of an earlier page first.
        KView frame;
        frame.InitView(nullptr, nullptr, {0, 0}, {300, c.gridWidth}, kSizeKeepCurrent, kSizeKeepCurrent);
        auto* table = new TWizardGridView;
        table->InitTable(nullptr, &frame, {0, 0}, {300, c.gridWidth}, kSizeKeepCurrent, kSizeKeepCurrent, 0, 0, 0, 0,
                         false, false, 0, 0, false);
        TWizardGridView& grid = *table;
        TWizardChoicePage earlier;
        earlier.choices.resize(1);
        TWizardPageRecord earlierRecord;
        auto* earlierCell = new KView;
        earlierCell->InitView(nullptr, nullptr, {0, 0}, {40, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
        grid.SetChoices(earlierCell, false, nullptr, &earlier, &earlierRecord, 1);
        ASSERT_LT(grid.GetSize().h, c.gridWidth) << "the table shrank to its cells";

        auto* cell = new KView;
        cell->InitView(nullptr, nullptr, {0, 0}, {100, c.cellWidth}, kSizeKeepCurrent, kSizeKeepCurrent);
        TWizardChoicePage page;
        page.choices.resize(size_t(c.choices));
        TWizardPageRecord record;
        record.pageId = 10;
        record.entries.resize(size_t(c.choices));
        grid.SetChoices(cell, false, nullptr, &page, &record, 2);
        const std::string label = std::to_string(c.gridWidth) + " wide, " + std::to_string(c.choices) + " choices";
        EXPECT_EQ(c.columns, grid.GetColumnCount()) << label;
        EXPECT_EQ(c.rows, grid.GetRowCount()) << label;
        if (c.choices == 0) continue;
        EXPECT_EQ(c.cellWidth, grid.GetColumnWidth(1)) << label;
        EXPECT_EQ(100, grid.GetRowHeight(1)) << label;
        EXPECT_TRUE(grid.IsCellSelected(grid.CellOf(2))) << label << ": the current choice";
        // Select-all takes only the cells that hold a choice.
        grid.DoMenuCommand(110);
        for (int16_t choice = 1; choice <= c.columns * c.rows; ++choice) {
            const Point16 at = grid.CellOf(choice);
            EXPECT_EQ(choice <= c.choices, grid.IsValidCell(at)) << label << ", choice " << choice;
            EXPECT_EQ(choice <= c.choices, grid.IsCellSelected(at)) << label << ", choice " << choice;
        }
    }
}

// Running the test wizard ---------------------------------------------------------------------------

/// The headless world with the program's resources, and a script of what the user does on each
/// page the wizard shows, one step per modal run of its dialog.
class TWizardScene : public wizard_test::TWizardPageScript {
public:
    /// Runs the wizard with the pages' script; answers RunWizard's answer. Pages the wizard shows
    /// past the script are cancelled (and counted as unexpected).
    bool Run(std::vector<Page> pages, const char* path = TESSERA_TEST_WIZARD_PATH, int16_t firstSet = 1) {
        fCalled = false;
        Start(std::move(pages));
        return RunWizard(this, firstSet, path, &TWizardScene::Finished);
    }

    static void Finished(void* data, TWizardResult& result, KResourceFile* file) {
        auto& scene = *static_cast<TWizardScene*>(data);
        scene.fCalled = true;
        EXPECT_NE(nullptr, file);
        scene.fSteps.clear();
        for (int32_t n = 1; n <= result.Count(); ++n) {
            const TWizardStep& step = *result.GetStep(n);
            std::string line = std::to_string(step.fType) + "/" + std::to_string(step.fSubtype) + " choice " +
                               std::to_string(step.fChoice);
            for (int32_t v = 1; v <= step.CountValues(); ++v) line += " " + std::to_string(step.GetValue(v));
            for (int32_t s = 1; s <= step.CountStrings(); ++s) {
                TString255 text;
                step.GetString(s, text);
                line += " \"" + std::string(text.GetText()) + "\"";
            }
            scene.fSteps.push_back(line);
        }
        EXPECT_EQ(nullptr, result.GetStep(result.Count() + 1));
        EXPECT_EQ(nullptr, result.GetStep(0));
    }

    static TWizardGridView& Grid(KWindow& dialog) {
        return *dynamic_cast<TWizardGridView*>(dialog.FindSubView('Grid'));
    }
    static int16_t SelectedChoice(KWindow& dialog) {
        Point16 cell;
        Grid(dialog).GetFirstSelectedCell(cell);
        return Grid(dialog).ChoiceOf(cell);
    }
    static void Choose(KWindow& dialog, int16_t choice) {
        Grid(dialog).SelectCell(Grid(dialog).CellOf(choice), false, true, true);
    }
    static std::string Text(KWindow& dialog, OSType id) {
        TString255 text;
        KView* view = dialog.FindSubView(id);
        if (auto* control = dynamic_cast<KPlatformControl*>(view)) control->GetText(text);
        else if (auto* field = dynamic_cast<KStaticText*>(view)) field->GetText(text);
        return text.GetText();
    }

    std::vector<std::string> fSteps;
    bool fCalled = false;
};

TEST(RunWizard, PassesOverTheEmptyPageBothWaysAndGivesEveryPageItsEarlierChoiceBack) {
    TWizardScene scene;
    using S = TWizardScene;
    std::vector<std::string> seen;
    const bool finished = scene.Run({
        [&](KWindow& d) { // page 10, first
            seen.push_back(S::Text(d, 'Qust') + " choice " + std::to_string(S::SelectedChoice(d)));
            EXPECT_FALSE(d.FindSubView('Prev')->IsShown()) << "no way back from the first page";
            S::Choose(d, 3);
            S::Press(d, 'ok  ');
        },
        [&](KWindow& d) { // page 11: the empty page between was passed over
            seen.push_back(S::Text(d, 'Qust') + " choice " + std::to_string(S::SelectedChoice(d)));
            EXPECT_TRUE(d.FindSubView('Prev')->IsShown());
            S::Choose(d, 2);
            S::Press(d, 'Prev');
        },
        [&](KWindow& d) { // page 10 again, over the empty page backwards
            seen.push_back(S::Text(d, 'Qust') + " choice " + std::to_string(S::SelectedChoice(d)));
            S::Press(d, 'ok  ');
        },
        [&](KWindow& d) { // page 11 again
            seen.push_back(S::Text(d, 'Qust') + " choice " + std::to_string(S::SelectedChoice(d)));
            S::Press(d, 'ok  ');
        },
    });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(scene.fCalled);
    EXPECT_EQ(0, scene.fUnexpectedPages);
    const std::vector<std::string> expectedSeen{"Which shape should it start from? choice 1",
                                                "Set the details? choice 1",
                                                "Which shape should it start from? choice 3",
                                                "Set the details? choice 2"};
    EXPECT_EQ(expectedSeen, seen);
    // The empty page's entry is still a step.
    const std::vector<std::string> expectedSteps{"1/3 choice 3", "9/9 choice 1", "2/2 choice 2"};
    EXPECT_EQ(expectedSteps, scene.fSteps);
    EXPECT_EQ(nullptr, scene.fWorld.Platform().GetFrontWindow()) << "the dialog is closed";
}

TEST(RunWizard, TheForwardButtonSaysFinishExactlyWhenTheChoiceEndsTheWizard) {
    TWizardScene scene;
    using S = TWizardScene;
    std::vector<std::string> texts;
    const bool finished = scene.Run({
        [&](KWindow& d) { // page 10 is not the last page: every choice goes on
            for (int16_t choice : {1, 7}) {
                S::Choose(d, choice);
                texts.push_back("10/" + std::to_string(choice) + " " + S::Text(d, 'ok  '));
            }
            S::Press(d, 'ok  ');
        },
        [&](KWindow& d) { // page 11, last of the top-level set: choice 1 leads into set 2
            texts.push_back("11 shown " + S::Text(d, 'ok  '));
            for (int16_t choice : {2, 1}) {
                S::Choose(d, choice);
                texts.push_back("11/" + std::to_string(choice) + " " + S::Text(d, 'ok  '));
            }
            S::Press(d, 'ok  ');
        },
        [&](KWindow& d) { // page 20, the nested set's only page: back to page 11
            texts.push_back("20 " + S::Text(d, 'ok  '));
            S::Press(d, 'Prev');
        },
        [&](KWindow& d) {
            texts.push_back("11 again, choice " + std::to_string(S::SelectedChoice(d)));
            S::Press(d, 'ok  ');
        },
        [&](KWindow& d) { // page 20: a form with its defaults, the name typed over
            auto* name = dynamic_cast<KStaticText*>(d.FindSubView('SFrm')->FindSubView('Stri'));
            ASSERT_NE(nullptr, name);
            texts.push_back("20 name " + S::Text(d, 'Stri'));
            name->SetText(TString255("Box"), false);
            S::Press(d, 'ok  ');
        },
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(0, scene.fUnexpectedPages);
    const std::vector<std::string> expectedTexts{"10/1 Next >",       "10/7 Next >",  "11 shown Next >",
                                                 "11/2 Finish",       "11/1 Next >",  "20 Finish",
                                                 "11 again, choice 1", "20 name Cube"};
    EXPECT_EQ(expectedTexts, texts);
    // The form's values: the whole number as it is, the decimals as a float; its text.
    const std::vector<std::string> expectedSteps{"1/7 choice 7", "9/9 choice 1", "2/1 choice 1",
                                                 "3/0 choice 1 3.000000 1.500000 \"Box\""};
    EXPECT_EQ(expectedSteps, scene.fSteps);
}

TEST(RunWizard, CancellingAnswersFalseWithoutCallingBack) {
    TWizardScene scene;
    const bool finished = scene.Run({[](KWindow& d) { TWizardScene::Press(d, 'cncl'); }});
    EXPECT_FALSE(finished);
    EXPECT_FALSE(scene.fCalled);
    EXPECT_EQ(nullptr, scene.fWorld.Platform().GetFrontWindow());
}

// Damaged wizard files ------------------------------------------------------------------------------

void PutText(Bytes& b, const std::string& text) {
    b.push_back(uint8_t(text.size()));
    b.insert(b.end(), text.begin(), text.end());
}

/// A page set of one page `pageId` with `entries` entries (no nested sets).
Bytes PageSet(int16_t pageId, int entries, int16_t claimedPages = 1) {
    Bytes b;
    Put16(b, uint16_t(claimedPages));
    Put16(b, uint16_t(pageId));
    Put16(b, uint16_t(entries));
    for (int i = 0; i < entries; ++i) {
        Put16(b, 1);
        Put16(b, uint16_t(i + 1));
        Put16(b, 0);
    }
    return b;
}

/// A choice page with `choices` choices written and `claimed` in its count; the cell template is
/// the more-information view of the program's resources.
Bytes ChoicePage(int choices, int claimed, const std::string& title = "Title") {
    Bytes b;
    PutText(b, title);
    PutText(b, "Explanation");
    PutText(b, "Question");
    Put16(b, 9503);
    Put16(b, uint16_t(claimed));
    for (int i = 0; i < choices; ++i) {
        PutText(b, "Choice");
        Put16(b, 128);
        PutText(b, "Help");
    }
    return b;
}

Bytes FormPage(OSType kind) {
    Bytes b;
    PutText(b, "Title");
    PutText(b, "Explanation");
    PutText(b, "Question");
    Put16(b, 1);
    Put32(b, kind);
    PutText(b, "Label");
    PutText(b, "");
    PutText(b, "");
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 10);
    return b;
}

TEST(RunWizard, ADamagedWizardFileFailsCleanly) {
    struct Case {
        const char* name;
        std::vector<resource_test::Resource> resources;
        int16_t failure;
    };
    const Case kCases[] = {
        {"page set claims three pages, holds one", {{'MWPG', 1, PageSet(10, 2, 3)}, {'CHOI', 10, ChoicePage(2, 2)}},
         kResourceFileDamaged},
        {"page set with a negative page count", {{'MWPG', 1, PageSet(10, 2, -2)}}, kResourceFileDamaged},
        {"choice page claims five choices, holds two", {{'MWPG', 1, PageSet(10, 5)}, {'CHOI', 10, ChoicePage(2, 5)}},
         kResourceFileDamaged},
        // The last page's choice 1 has no entry in the page set to tell where it leads.
        {"choice past the page's entries", {{'MWPG', 1, PageSet(10, 0)}, {'CHOI', 10, ChoicePage(2, 2)}}, -1},
        {"title longer than its field",
         {{'MWPG', 1, PageSet(10, 2)}, {'CHOI', 10, ChoicePage(2, 2, std::string(70, 't'))}}, -7},
        {"form item of an unknown kind", {{'MWPG', 1, PageSet(20, 1)}, {'MWDG', 20, FormPage('bogu')}}, -1},
        {"page without a choice or form record", {{'MWPG', 1, PageSet(30, 1)}}, -5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TWizardScene scene;
        const std::string path = resource_test::WriteTempFile(resource_test::BuildResourceFile(c.resources),
                                                              "damagedwizard.DTA");
        EXPECT_FAILURE(scene.Run({}, path.c_str()), c.failure);
        EXPECT_FALSE(scene.fCalled) << c.name;
        EXPECT_EQ(nullptr, scene.fWorld.Platform().GetFrontWindow()) << c.name << ": no dialog left";
        EXPECT_EQ(0, scene.fUnexpectedPages) << c.name << ": failed before any page ran";
        std::remove(path.c_str());
    }
}

TEST(RunWizard, AMissingFileFailsAndAMissingFirstPageSetShowsTheAlert) {
    TWizardScene scene;
    EXPECT_FAILURE(scene.Run({}, "/nowhere/wizard.DTA"), -5);
    EXPECT_FALSE(scene.Run({}, TESSERA_TEST_WIZARD_PATH, 77));
    EXPECT_FALSE(scene.fCalled);
    EXPECT_EQ(std::vector<std::string>{"DialogRun 9502 modal: OK|This wizard cannot be started: its pages are missing.|"},
              scene.fWorld.Platform().CallsStartingWith("DialogRun"));
}

// The text panel --------------------------------------------------------------------------------

TEST(KTextPanel, LaysALongTextOutInLinesThatFitAndShowsTheLastLine) {
    TWindowWorld world;
    KTextPanel panel;
    panel.InitView(nullptr, {0, 0}, {400, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    std::string text;
    for (int i = 0; text.size() < 300; ++i) text += "word" + std::to_string(i) + (i % 9 == 8 ? "\n" : " ");
    text += "last";
    panel.SetText(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    control_test::TControlPort port; // 7 pixels a character
    panel.Draw(port, {0, 0, 400, 200});
    std::vector<std::string> lines;
    std::string joined;
    for (const std::string& call : port.fDrawing) {
        if (call.rfind("text ", 0) != 0) continue;
        // "text top left bottom right line"
        size_t at = 0;
        for (int field = 0; field < 5; ++field) at = call.find(' ', at) + 1;
        const std::string line = call.substr(at);
        lines.push_back(line);
        joined += line;
    }
    ASSERT_GT(lines.size(), 2u);
    for (const std::string& line : lines) {
        std::string trimmed = line;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        EXPECT_LE(7 * int(trimmed.size()), 200) << "\"" << line << "\" fits the width";
    }
    EXPECT_EQ("last ", lines.back().substr(lines.back().size() - 5)) << "the last line is drawn";
    // Every word is drawn once, in order.
    std::string words;
    for (char ch : text) words += ch == '\n' ? ' ' : ch;
    EXPECT_EQ(words + " ", joined);

    // A short text is the port's to wrap, over the whole view, mnemonics processed.
    port.fDrawing.clear();
    const std::string shortText = "Short & sweet";
    panel.SetText(reinterpret_cast<const uint8_t*>(shortText.data()), int32_t(shortText.size()));
    panel.Draw(port, {0, 0, 400, 200});
    ASSERT_FALSE(port.fDrawing.empty());
    EXPECT_EQ("text 0 0 400 200 Short & sweet", port.fDrawing.front());
}

} // namespace

} // namespace WizardTestFile

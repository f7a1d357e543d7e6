// Tests of the free-form modeler's commands in a window on the virtual screen: the snapshot edits'
// undo and redo compared through the object's token text, the envelope and sweep commands, the
// modeling box's size, making a section automatic, the grid step read from a file, and the
// commands the dialogs post (scripted through their modal loops).
#include "modeler_windows/FreeFormCommands.h"
#include "modeler_windows/FreeFormCommandEntries.h"
#include "modeler_windows/FreeFormDialogs.h"
#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/tests/FreeFormTestSupport.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/KApplication.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TModelerGrid.h"
#include "modelers/freeform/TPathPoint.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/testing/TestHarness.h"
#include "shapes2d/TPathShape.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace FreeFormCommandsTestFile {

namespace {

using namespace freeform_test;
namespace harness = winapi::testing;

/// A default object made of four vertices whose sections 1, 2 and 4 are manual (two squares
/// each, the first section's two shapes numbered 2 and 1, the second twisted by 20 degrees) and
/// section 3 automatic; the envelope on, not symmetric, with the third vertex's top at 1.5 and
/// left at 0.7; a grid of step 0.5, a line every 2 steps, modeling box 2.5.
TExtrusionObject* ThreeManualSections() {
    auto* master = new TExtrusionObject;
    master->ResetToDefault();
    // The default object has two sections, and two more between them make four. The loop below
    // makes 1, 2 and 4 manual, which leaves section 3 as the automatic one between manual
    // neighbours.
    master->InsertSections(master->GetSection(1), master->GetSection(2), 2, false);
    for (int32_t k : {1, 2, 4}) {
        TExtrusionSection* section = master->GetSection(k);
        section->SetAutomatic(false);
        section->ReplaceDrawing(Squares(2));
    }
    TExtrusionSection* first = master->GetSection(1);
    // Children count from 1. The numbers differ from the drawing order, so an undo that only
    // numbered the shapes afresh would show up in the token text.
    first->SetShapeNumber(first->GetDrawing()->GetRoot().GetChild(1), 2);
    master->GetSection(2)->SetTwist(20, false);
    master->SetEnvelopeOn(true);
    master->fEnvelopeSymmetric = 0;
    TPathVertex* vertex = master->GetPath()->GetVertex(3);
    // Side 0 is the top and side 3 the left. They get different values so that the symmetry tests
    // can tell which side was copied to which.
    vertex->SetEnvelope(0, kPathPointCentre, {1.5f, 0});
    vertex->SetEnvelope(3, kPathPointCentre, {0.7f, 0});
    // The vertex was changed directly, so the path has to be brought up to date before the object
    // is used.
    master->RefreshPath();
    TModelerGrid* grid = master->MakeGrid();
    grid->fSpaceSize = 2.5f;
    grid->fValue = 0.5f;
    grid->fIncrement = 2;
    master->DropFacets();
    return master;
}

/// The object's token text: flags, grid and the whole path.
std::string TokenText(TExtrusionObject& object) {
    // Comparing this text compares everything the object writes to a file. State that the modeler
    // keeps for itself, such as its size, is not part of it and has to be checked separately.
    return Written([&](TStream& out) { object.WriteBlock(out, 'ex  '); });
}

template <class View>
View& Item(KWindow& dialog, OSType id) {
    // An item that is missing and one of another class both give null here and throw, so a test
    // stops with a message instead of using a null view.
    auto* view = dynamic_cast<View*>(dialog.FindSubView(id));
    if (!view) throw std::runtime_error("the dialog has no such item");
    return *view;
}

// Opens the modeler on the object from ThreeManualSections. fObject is bound once and used across
// undo and redo, so the commands must put an old state back into this same object and not swap it
// for another one.
class FreeFormCommands : public FreeFormWindow {
protected:
    FreeFormCommands()
        : fModeler(Open(AddObject(ThreeManualSections()))), fObject(*fModeler.GetExtrusion()) {}

    KCommandHandler& Handler() { return *fModeler.GetCommandHandler(); }
    /// Performs the queued commands.
    void Process() { fWorld.Application().ProcessQueuedEvents(); }
    /// Runs `action` with the Return (or Escape) key queued for the alert it shows; answers the
    /// texts of the dialogs shown meanwhile.
    std::vector<std::string> AnsweringAlert(const std::function<void()>& action, int key = VK_RETURN) {
        // The key is queued before the action because the alert runs its own loop and the action
        // does not return until it is answered. The texts are taken while the recorder exists, and
        // the recorder goes before the dialog classes are unregistered. The final idle run clears
        // away what is still waiting, so it cannot reach the next alert.
        std::vector<std::string> texts;
        RegisterDialogItemClasses();
        {
            wintest::DialogTextRecorder recorder;
            harness::KeyDown(key);
            harness::KeyUp(key);
            action();
            texts = recorder.GetTexts();
        }
        UnregisterDialogItemClasses();
        harness::RunUntilIdle();
        return texts;
    }
    // A text must match as a whole; part of an alert's text is not enough.
    static bool Holds(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    /// The section editor edits the current section of the live object.
    void ExpectSectionOfLiveObject(const std::string& label) {
        // Undo and redo may replace the object's sections, so the modeler could be left with one
        // that is no longer part of it. GetVertexIndex answers 0 for such a section, and the
        // section editor must show the drawing of the section that is current now.
        TExtrusionSection* section = fModeler.GetCurrentSection();
        ASSERT_NE(nullptr, section) << label;
        EXPECT_NE(0, fObject.GetVertexIndex(section)) << label << ": a section of the live object";
        EXPECT_EQ(section->GetDrawing(), fModeler.GetSectionEditor()->GetDrawing()) << label;
        // Message 72 about the object makes the first manual section current.
        EXPECT_EQ(fObject.FirstSection(), section) << label << ": message 72 was heard";
    }

    // Declared before fObject, which is initialised from it; members are constructed in the order
    // of their declaration.
    FreeFormModelerModule& fModeler;
    TExtrusionObject& fObject;
};

// The three alert texts are compared for equality with what the dialogs showed, so they must
// follow the alerts' wording to the letter.
const char kSweepAlertText[] =
    "Sweeping with the envelope on starts again from the default path and envelope. Continue?";
const char kGridAlertText[] =
    "The grid lines are drawn farther apart so that the larger modeling box stays readable.";
const char kBoxAlertText[] = "The modeling box would be smaller than the object. Choose a larger size, or "
                             "scale the object with the box.";

} // namespace

// Snapshot undo ----------------------------------------------------------------------------------

TEST_F(FreeFormCommands, UndoGivesBackTheWholeObjectAndRedoTheEditedOne) {
    using Make = std::function<KCommand*(FreeFormModelerModule&)>;
    struct Case {
        const char* name;
        Make make;
        /// Sets up what the command changes, on the common start (undone after the case).
        std::function<void(TExtrusionObject&)> prepare = nullptr;
    };
    const EnvelopeFlagChange none;
    const Case cases[] = {
        {"9539 helix", [](auto& m) { return new FreeFormHelixCommand(m, 1.5f, 3, 1, 100, 50); }},
        {"9540 circle", [](auto& m) { return new FreeFormCircleCommand(m, 1.25f); }},
        {"9541 straighten",
         [](auto& m) {
             return new FreeFormStraightenCommand(m, Vector3{0.5f, 0, 0.25f});
         }},
        {"9543 reset", [](auto& m) { return new FreeFormResetCommand(m); }},
        {"9528 insert sections", [](auto& m) { return new FreeFormInsertSectionsCommand(m, 2, 3, true); }},
        {"9526 section flags",
         [](auto& m) { return new FreeFormSectionFlagsCommand(m, 2, true, true, true, false); }},
        {"9542 reset envelope", [](auto& m) { return new FreeFormResetEnvelopeCommand(m); }},
        {"9554 sweep on", [](auto& m) { return new FreeFormSweepCommand(kSweepOnCommand, m, true); }},
        {"9553 sweep off", [](auto& m) { return new FreeFormSweepCommand(kSweepOffCommand, m, false); },
         [](TExtrusionObject& o) { o.SetSweep(true, false); }},
        {"9527 make manual", [](auto& m) { return new FreeFormMakeManualCommand(m, 3); }},
        {"9538 box size", [](auto& m) { return new FreeFormBoxSizeCommand(m, 4, true); }},
        {"9562 symmetric",
         [none](auto& m) {
             return new FreeFormEnvelopeCommand(kEnvelopeSymmetricCommand, m, {true, true, 0},
                                                {true, true, 0}, none, none);
         }},
        {"9563 both axes",
         [none](auto& m) {
             // The 0 and the 3 name the sides the others follow, the top and the left, as in
             // SetVerticalSymmetric(true, 0) and SetHorizontalSymmetric(true, 3).
             return new FreeFormEnvelopeCommand(kEnvelopeBothCommand, m, {true, true, 0}, none,
                                                {true, true, 0}, {true, true, 3});
         }},
        {"9564 free",
         [](auto& m) {
             // The case is prepared with the vertical symmetry on. Without that the object has no
             // symmetry to clear, and the check that the command changed something would fail.
             return new FreeFormEnvelopeCommand(kEnvelopeFreeCommand, m, {false, true, 0}, {true, false, 0},
                                                {true, false, 0}, {true, false, 3});
         },
         [](TExtrusionObject& o) { o.fEnvelopeVerticalSymmetric = 1; }},
    };
    const std::string start = TokenText(fObject);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preparation goes straight to the object and not through the command handler, so no
        // undo takes it back; the end of the loop does that by hand.
        if (c.prepare) c.prepare(fObject);
        // Section 2 is made current so that the later check for the first section passes only when
        // the command really led to a new selection.
        fModeler.SelectSection(fObject.GetSection(2));
        // Taken after the preparation, because undo leads back to the prepared state and not to
        // the common start.
        const std::string before = TokenText(fObject);
        const float size = fModeler.GetSize();
        Handler().PerformCommand(c.make(fModeler));
        const std::string edited = TokenText(fObject);
        // Without this check a command that does nothing would pass all the comparisons after undo
        // and redo.
        EXPECT_NE(before, edited) << "the command changed the object";
        ExpectSectionOfLiveObject("done");

        // A null answer means that there was nothing to undo, which would make the comparison
        // below meaningless.
        ASSERT_NE(nullptr, Handler().UndoRedo(kUndoCommand));
        EXPECT_EQ(before, TokenText(fObject));
        EXPECT_EQ(size, fModeler.GetSize());
        ExpectSectionOfLiveObject("undone");

        ASSERT_NE(nullptr, Handler().UndoRedo(kRedoCommand));
        EXPECT_EQ(edited, TokenText(fObject));
        ExpectSectionOfLiveObject("redone");

        // Back to the common start for the next case.
        ASSERT_NE(nullptr, Handler().UndoRedo(kUndoCommand));
        if (c.prepare) {
            // Switches off whatever any of the preparations above switched on. A new case that
            // prepares something else needs its reset here too.
            fObject.SetSweep(false, false);
            fObject.fEnvelopeVerticalSymmetric = 0;
        }
        // An assertion and not an expectation: a change left over from this case would falsify all
        // the cases after it.
        ASSERT_EQ(start, TokenText(fObject));
    }
}

TEST_F(FreeFormCommands, TheBoxSizeCommandGivesTheSizeBackOnUndoAndTheScaledObjectOnRedo) {
    const std::string before = TokenText(fObject);
    const float oldSize = fModeler.GetSize();
    Handler().PerformCommand(new FreeFormBoxSizeCommand(fModeler, 2 * oldSize, true));
    // The size is held twice, by the modeler and by the object's grid, and the command has to
    // change both.
    EXPECT_FLOAT_EQ(2 * oldSize, fModeler.GetSize());
    EXPECT_FLOAT_EQ(2 * oldSize, fObject.GetGrid()->fSpaceSize);
    // Scaled by new / old: the last vertex stood at (0, 2, 0).
    const int32_t last = fObject.GetItemCount();
    // Items count from 1, so the count is also the index of the last one. Twice the box gives a
    // factor of 2, which moves the height of 2 to 4.
    EXPECT_FLOAT_EQ(4, fObject.GetItemPosition(last).y);
    const std::string scaled = TokenText(fObject);

    Handler().UndoRedo(kUndoCommand);
    EXPECT_FLOAT_EQ(oldSize, fModeler.GetSize());
    EXPECT_EQ(before, TokenText(fObject));
    Handler().UndoRedo(kRedoCommand);
    EXPECT_FLOAT_EQ(2 * oldSize, fModeler.GetSize());
    EXPECT_EQ(scaled, TokenText(fObject));
}

// Envelope and sweep -----------------------------------------------------------------------------

TEST_F(FreeFormCommands, FreeEnvelopeKeepsAnEnvelopeThatIsOnAndClearsTheSymmetries) {
    // The symmetries are set directly on the object, so the only command the handler knows
    // afterwards is the one under test.
    fObject.SetVerticalSymmetric(true, 0);
    fObject.SetHorizontalSymmetric(true, 3);
    ASSERT_TRUE(fObject.IsEnvelopeOn());
    fModeler.DoCommand(kEnvelopeFreeCommand);
    Process();
    EXPECT_TRUE(fObject.IsEnvelopeOn());
    EXPECT_FALSE(fObject.IsEnvelopeSymmetric());
    EXPECT_FALSE(fObject.IsVerticalSymmetric());
    EXPECT_FALSE(fObject.IsHorizontalSymmetric());
    // Shows that the change came from the posted command and was not made by DoCommand itself.
    EXPECT_EQ(kEnvelopeFreeCommand, Handler().GetLastCommand()->GetCommandNumber());
}

TEST_F(FreeFormCommands, BothAxesTakeTheVerticalValuesFromTheTopAndTheHorizontalFromTheLeft) {
    fModeler.DoCommand(kEnvelopeBothCommand);
    Process();
    EXPECT_TRUE(fObject.IsVerticalSymmetric());
    EXPECT_TRUE(fObject.IsHorizontalSymmetric());
    EXPECT_FALSE(fObject.IsEnvelopeSymmetric());
    // The third vertex's centre is item 7: bottom follows top (1.5), right follows left (0.7).
    TPathPoint* centre = fObject.GetItem(7);
    ASSERT_NE(nullptr, centre);
    // Sides 1 and 2 are the bottom and the right. The fixture set only the top and the left of
    // this vertex, so these values can only have been copied.
    EXPECT_FLOAT_EQ(1.5f, centre->GetEnvelopeValue(1).x);
    EXPECT_FLOAT_EQ(0.7f, centre->GetEnvelopeValue(2).x);

    // Once both are on, the command posts nothing.
    const int32_t commands = Handler().CountCommands();
    fModeler.DoCommand(kEnvelopeBothCommand);
    Process();
    EXPECT_EQ(commands, Handler().CountCommands());
}

TEST_F(FreeFormCommands, SweepWithTheEnvelopeOnAsksFirstAndGoesOnOnlyOnAnswerOne) {
    struct Case {
        int key;
        bool sweeps;
    };
    // Escape comes first: once Return has turned the sweep on, the command no longer asks, and the
    // refusal could not be tested.
    for (const Case c : {Case{VK_ESCAPE, false}, Case{VK_RETURN, true}}) {
        SCOPED_TRACE(c.key);
        const std::vector<std::string> texts = AnsweringAlert(
            [&] {
                // The request and the queue processing both belong to the action, so the alert is
                // answered whichever of the two brings it up.
                fModeler.DoCommand(kSweepOnCommand);
                Process();
            },
            c.key);
        EXPECT_TRUE(Holds(texts, kSweepAlertText));
        EXPECT_EQ(c.sweeps, fObject.IsSweep());
        EXPECT_TRUE(fObject.IsEnvelopeOn()) << "the envelope is turned on again";
    }
    // Sweep already on: nothing is asked, nothing posted.
    const int32_t commands = Handler().CountCommands();
    fModeler.DoCommand(kSweepOnCommand);
    Process();
    EXPECT_EQ(commands, Handler().CountCommands());
}

// Box size ---------------------------------------------------------------------------------------

TEST_F(FreeFormCommands, ALargerBoxWidensTheGridLinesWithAlert9509) {
    // Starts with a size of 10 and a grid line at every step of 1. At a size of 45 the command
    // must widen the spacing from one step to five, which is what the alert reports.
    fModeler.SetSize(10);
    fObject.GetGrid()->fValue = 1;
    fObject.GetGrid()->fIncrement = 1;
    const std::vector<std::string> texts =
        AnsweringAlert([&] { Handler().PerformCommand(new FreeFormBoxSizeCommand(fModeler, 45, false)); });
    EXPECT_TRUE(Holds(texts, kGridAlertText));
    EXPECT_EQ(5, fObject.GetGrid()->fIncrement);
    EXPECT_FLOAT_EQ(45, fModeler.GetSize());
    EXPECT_EQ(fObject.FirstSection(), fModeler.GetCurrentSection());
    EXPECT_EQ(fModeler.GetSectionEditor(), fModeler.GetCurrentEditor());
}

TEST_F(FreeFormCommands, ABoxSmallerThanTheObjectUnscaledShowsAlert9508AndChangesNothing) {
    const float size = fModeler.GetSize();
    const std::string before = TokenText(fObject);
    const int32_t commands = Handler().CountCommands();
    // Set up before the command because the dialog is modal: the function runs while DoCommand is
    // still waiting for the dialog to end.
    WhenPosed([](KWindow& window) {
        EXPECT_EQ(kBoxSizeView, window.GetWindowID());
        // Half of 1 is below half the object's length of 4.
        Item<TFixedNumberText>(window, kBoxWidthItem).SetValue(1, false);
        window.DismissDialog('ok  ', false);
        // The key for the alert that follows, once the dialog has gone.
        harness::KeyDown(VK_RETURN);
        harness::KeyUp(VK_RETURN);
    });
    std::vector<std::string> texts;
    // AnsweringAlert would not do here. It queues its key before the action, and the size dialog,
    // which comes first, would take the key meant for the alert.
    RegisterDialogItemClasses();
    {
        wintest::DialogTextRecorder recorder;
        fModeler.DoCommand(kFreeFormBoxSizeCommand);
        Process();
        texts = recorder.GetTexts();
    }
    UnregisterDialogItemClasses();
    harness::RunUntilIdle();
    EXPECT_TRUE(Holds(texts, kBoxAlertText));
    // The refusal comes before a command is made, so there is nothing to undo and the count stays
    // as it was.
    EXPECT_EQ(commands, Handler().CountCommands());
    EXPECT_FLOAT_EQ(size, fModeler.GetSize());
    EXPECT_EQ(before, TokenText(fObject));
}

TEST_F(FreeFormCommands, ScaleWithTheBoxScalesTheObjectAndUndoRestoresBoth) {
    const float size = fModeler.GetSize();
    const std::string before = TokenText(fObject);
    WhenPosed([size](KWindow& window) {
        Item<TFixedNumberText>(window, kBoxWidthItem).SetValue(size, false);
        // The scaling is what makes this size possible. Half the object's length is 2, so a box
        // reduced from 2.5 to 1.25 would be refused if the object kept its size.
        Item<KCheckBox>(window, kBoxScaleItem).SetChecked(true, false);
        window.DismissDialog('ok  ', false);
    });
    fModeler.DoCommand(kFreeFormBoxSizeCommand);
    Process();
    // The item holds the full width while the modeler's size is half of it, so entering the old
    // size as the width halves the box: 2.5 becomes 1.25.
    EXPECT_FLOAT_EQ(size / 2, fModeler.GetSize());
    EXPECT_FLOAT_EQ(1, fObject.GetItemPosition(fObject.GetItemCount()).y) << "scaled by a half";
    Handler().UndoRedo(kUndoCommand);
    EXPECT_FLOAT_EQ(size, fModeler.GetSize());
    EXPECT_EQ(before, TokenText(fObject));
}

TEST(FreeFormGridStep, AStepNotAbove0ReadFromAFileIsTakenAs1) {
    for (const char* step : {"0", "-2"}) {
        SCOPED_TRACE(step);
        TModelerGrid grid;
        // Starts from 3, so that the expected 1 can only come from reading the bad step and not
        // from the value the grid had before.
        grid.fValue = 3;
        Reader in(std::string("{\r\n valu ") + step + "\r\n incr 4\r\n}\r\n");
        grid.ReadBlock(*in);
        EXPECT_EQ(1.0f, grid.fValue);
        // The line after the bad step is still read; correcting the step does not end the block.
        EXPECT_EQ(4, grid.fIncrement);
    }
    TModelerGrid grid;
    Reader in("{\r\n valu 0.25\r\n}\r\n");
    grid.ReadBlock(*in);
    // A positive step below 1 is kept, so the rule replaces only 0 and negative values and is no
    // lower limit of 1.
    EXPECT_EQ(0.25f, grid.fValue);
}

TEST_F(FreeFormWindow, AGridStepOf0FromAFileThenALargerBoxShowsNoDivisionFault) {
    // The object written with a step of 0, as a file may hold it, and read back.
    TExtrusionObject* written = ThreeManualSections();
    written->GetGrid()->fValue = 0;
    written->GetGrid()->fIncrement = 1;
    const std::string text = TokenText(*written);
    // This object was made only for its text and never enters a scene, so it is released here.
    written->Release();
    // Makes sure that the 0 really reached the text; otherwise the reading below would prove
    // nothing.
    ASSERT_NE(std::string::npos, text.find("valu 0")) << text;
    auto* master = new TExtrusionObject;
    // ReadBlock starts at the opening brace, while the text begins with the block's name, so
    // everything before the first brace is cut off.
    Reader in(text.substr(text.find('{')));
    master->ReadBlock(*in);
    ASSERT_NE(nullptr, master->GetGrid());
    EXPECT_EQ(1.0f, master->GetGrid()->fValue);

    FreeFormModelerModule& modeler = Open(AddObject(master));
    modeler.SetSize(10);
    RegisterDialogItemClasses();
    {
        wintest::DialogTextRecorder recorder;
        // The widened grid brings up the alert during PerformCommand, so the key that closes it
        // has to be waiting beforehand.
        harness::KeyDown(VK_RETURN);
        harness::KeyUp(VK_RETURN);
        modeler.GetCommandHandler()->PerformCommand(new FreeFormBoxSizeCommand(modeler, 45, false));
    }
    UnregisterDialogItemClasses();
    harness::RunUntilIdle();
    // The same result as for a grid that had a step of 1 from the start: the division by the step
    // uses the corrected value.
    EXPECT_EQ(5, master->GetGrid()->fIncrement);
}

TEST_F(FreeFormWindow, AGridStepNotAbove0InThePreferencesIsTakenAs1) {
    // Set before the modeler is opened, because its grid takes the step from the preferences at
    // that moment.
    Prefs().gridStep = 0;
    auto* master = new TExtrusionObject;
    master->ResetToDefault();
    FreeFormModelerModule& modeler = Open(AddObject(master));
    ASSERT_NE(nullptr, modeler.GetGrid());
    EXPECT_EQ(1.0f, modeler.GetGrid()->fValue);
    Prefs().gridStep = -1;
    // Tells the open modeler that the preferences have changed, which takes the new step through
    // the second way into the grid.
    modeler.HandleMessage('PrCh', 0);
    EXPECT_EQ(1.0f, modeler.GetGrid()->fValue);
}

// Making a section automatic ---------------------------------------------------------------------

TEST_F(FreeFormCommands, MakingASectionAutomaticKeepsTheEnvelopePointsAndUndoGivesTheSectionBack) {
    // This pointer is used again after undo and redo, so the command has to change the section in
    // place and keep the same object.
    TExtrusionSection* section = fObject.GetSection(2);
    // Set to 1 because making the section automatic clears it; the undo then has a value to bring
    // back.
    section->fFilled = 1;
    const std::string outline = Written([&](TStream& out) { section->WriteTokens(out); });
    fModeler.SelectSection(section);
    // Collects four sides of three coordinates for each item, which makes 12 numbers an item in a
    // fixed order.
    auto envelopePoints = [&] {
        std::vector<float> values;
        for (int32_t item = 1; item <= fObject.GetItemCount(); ++item)
            for (int32_t side = 0; side < 4; ++side) {
                const Vector3 p = fObject.GetItemEnvelopePoint(item, side);
                values.insert(values.end(), {p.x, p.y, p.z});
            }
        return values;
    };
    const std::vector<float> points = envelopePoints();
    auto expectPoints = [&](const char* when) {
        const std::vector<float> now = envelopePoints();
        // The sizes must agree before the loop, which reads both lists with the same index.
        ASSERT_EQ(points.size(), now.size()) << when;
        // The message turns the index back into a place: index 31 is item 31 / 12 + 1 = 3, and
        // side 31 % 12 / 3 = 2.
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(points[i], now[i], 1e-4f)
                << when << ": item " << i / 12 + 1 << ", side " << i % 12 / 3;
    };
    // Posts the command for the given section, so nothing has changed until the queue is
    // processed.
    GetFreeFormCommandEntries().makeAutomatic(fModeler, section, true);
    Process();
    ASSERT_EQ(kFreeFormMakeAutomaticCommand, Handler().GetLastCommand()->GetCommandNumber());
    EXPECT_TRUE(section->IsAutomatic());
    EXPECT_EQ(0, section->fFilled);
    expectPoints("done");
    EXPECT_EQ(fObject.FirstSection(), fModeler.GetCurrentSection()) << "reselected";

    Handler().UndoRedo(kUndoCommand);
    EXPECT_FALSE(section->IsAutomatic());
    EXPECT_EQ(1, section->fFilled);
    expectPoints("undone");
    EXPECT_EQ(outline, Written([&](TStream& out) { section->WriteTokens(out); }))
        << "the section's own outline, shape numbers and twist, not the blend";

    Handler().UndoRedo(kRedoCommand);
    EXPECT_TRUE(section->IsAutomatic());
    expectPoints("redone");
}

// Commands from the dialogs ----------------------------------------------------------------------

TEST_F(FreeFormCommands, AShapeNumberLabelClickRenumbersThroughTheDialogAndUndoGivesTheOldNumber) {
    fModeler.SetShowShapeNumbers(true);
    TExtrusionSection* section = fModeler.GetCurrentSection();
    TShape2D* shape = section->GetDrawing()->GetRoot().GetChild(1);
    const int32_t old = section->GetShapeNumber(shape);
    // Numbered 0, the label is not drawn, but a click in its place still renumbers.
    for (const int32_t start : {old, 0}) {
        SCOPED_TRACE(start);
        section->SetShapeNumber(shape, start);
        // Taken again in each pass, after the number is set. The labels numbered 0 have to be
        // asked for expressly, or the shape would not be found in the second pass.
        const std::vector<FreeFormModelerModule::ShapeNumberLabel> labels =
            fModeler.GetShapeNumberLabels(FreeFormModelerModule::ZeroLabels::Include);
        auto label =
            std::find_if(labels.begin(), labels.end(), [&](const auto& l) { return l.shape == shape; });
        ASSERT_NE(labels.end(), label);
        // Counts the dialogs, because a click that opened none would leave the checks inside the
        // function unrun without any failure there.
        int posed = 0;
        WhenPosed([&](KWindow& window) {
            ++posed;
            EXPECT_EQ(kShapeNumberView, window.GetWindowID());
            KEditNumber& field = Item<KEditNumber>(window, kShapeNumberItem);
            EXPECT_EQ(start, field.GetNumber());
            EXPECT_EQ(kMaxShapeNumber, field.GetMaximum());
            field.SetNumber(7, false);
            window.DismissDialog('ok  ', false);
        });
        // Points hold the vertical value first, so the middle between top and bottom comes before
        // the one between left and right.
        const Point32 centre{(label->rect.top + label->rect.bottom) / 2,
                             (label->rect.left + label->rect.right) / 2};
        KEvent event(nullptr);
        // The tool is a global setting; the click counts as one on a label only with the arrow
        // tool, so it is set just before.
        gTool = kModelerArrowTool;
        EXPECT_TRUE(fModeler.DoMouseDown(centre, event));
        Process();
        EXPECT_EQ(1, posed);
        ASSERT_EQ(kFreeFormShapeNumberCommand, Handler().GetLastCommand()->GetCommandNumber());
        EXPECT_EQ(7, section->GetShapeNumber(shape));
        Handler().UndoRedo(kUndoCommand);
        // The undo must give the number this pass started with, which is 0 in the second pass and
        // not the shape's first number.
        EXPECT_EQ(start, section->GetShapeNumber(shape));
    }
}

TEST_F(FreeFormCommands, TheDialogsPostTheirCommandsWithTheValuesEntered) {
    struct Case {
        const char* name;
        int32_t command;
        std::function<void(KWindow&)> fill;
        std::function<void(FreeFormModelerModule&, TExtrusionObject&)> check;
    };
    const Case cases[] = {
        {"9526 section flags", kFreeFormSectionFlagsCommand,
         [](KWindow& w) { Item<KCheckBox>(w, kNoSkinItem).SetChecked(true, false); },
         [](auto&, auto& o) { EXPECT_EQ(0, o.GetSection(1)->fSkinToNext); }},
        {"9528 insert sections", kFreeFormInsertSectionsCommand,
         [](KWindow& w) { Item<KEditNumber>(w, kSectionCountItem).SetNumber(2, false); },
         [](auto&, auto& o) { EXPECT_EQ(6, o.GetVertexCount()) << "two between sections 1 and 2"; }},
        {"9539 helix", kFreeFormHelixCommand, [](KWindow&) {},
         [](auto&, auto& o) { EXPECT_EQ(5, o.GetVertexCount()) << "one turn, a vertex a quarter"; }},
        {"9540 circle", kFreeFormCircleCommand,
         [](KWindow& w) { Item<TFixedNumberText>(w, kCircleRadiusItem).SetValue(2, false); },
         [](auto&, auto& o) {
             // The circle turns the path into a sweep, and its first vertex lies at the distance
             // of the entered radius along z.
             EXPECT_TRUE(o.IsSweep());
             EXPECT_FLOAT_EQ(2, o.GetItemPosition(1).z);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selected again for each case, since an undo may have changed the selection and the
        // dialogs work on the current section: the checks look at section 1 and at the space
        // between 1 and 2.
        fModeler.SelectSection(fObject.GetSection(1));
        const std::string before = TokenText(fObject);
        WhenPosed([&](KWindow& window) {
            c.fill(window);
            window.DismissDialog('ok  ', false);
        });
        fModeler.DoCommand(c.command);
        Process();
        // Ends the test when another command, or none, came last; the undo below would then take
        // back the wrong one.
        ASSERT_EQ(c.command, Handler().GetLastCommand()->GetCommandNumber());
        c.check(fModeler, fObject);
        Handler().UndoRedo(kUndoCommand);
        EXPECT_EQ(before, TokenText(fObject));

        // Cancelled, nothing is posted.
        const int32_t commands = Handler().CountCommands();
        WhenPosed([](KWindow& window) { window.DismissDialog('cncl', false); });
        fModeler.DoCommand(c.command);
        Process();
        EXPECT_EQ(commands, Handler().CountCommands());
    }
}

TEST_F(FreeFormCommands, TheGridDialogSetsTheGridWithoutACommand) {
    const int32_t commands = Handler().CountCommands();
    WhenPosed([](KWindow& window) {
        EXPECT_EQ(kModelerGridView, window.GetWindowID());
        // Both values differ from the fixture's step of 0.5 and spacing of 2, so each check shows
        // that its item was taken over.
        Item<TFixedNumberText>(window, kModelerGridStepItem).SetValue(0.25f, false);
        Item<KEditNumber>(window, kModelerGridLinesItem).SetNumber(3, false);
        window.DismissDialog('ok  ', false);
    });
    fModeler.DoCommand(9532);
    Process();
    EXPECT_EQ(0.25f, fObject.GetGrid()->fValue);
    EXPECT_EQ(3, fObject.GetGrid()->fIncrement);
    EXPECT_EQ(commands, Handler().CountCommands()) << "not undoable";
}

TEST_F(FreeFormCommands, GoToSectionSelectsTheManualSectionAtThePlaceChosen) {
    fModeler.SelectSection(fObject.GetSection(2));
    WhenPosed([](KWindow& window) {
        KEditNumber& field = Item<KEditNumber>(window, kSectionCountItem);
        EXPECT_EQ(2, field.GetNumber());
        EXPECT_EQ(3, field.GetMaximum());
        // The field counts manual sections only. Sections 1, 2 and 4 are manual and stand at
        // places 1, 2 and 3, so entering 3 leads to section 4.
        field.SetNumber(3, false);
        window.DismissDialog('ok  ', false);
    });
    // No queue processing follows: going to a section only changes the selection, and DoCommand
    // does that at once.
    fModeler.DoCommand(9557);
    EXPECT_EQ(fObject.GetSection(4), fModeler.GetCurrentSection()) << "the third manual section";
}

TEST_F(FreeFormCommands, NextAndPreviousStepOverAutomaticSections) {
    fModeler.SelectSection(fObject.GetSection(2));
    fModeler.DoCommand(kNextSectionCommand);
    // Section 3 lies between the two but is automatic, so the step goes from 2 to 4, and the next
    // one goes back to 2 in the same way.
    EXPECT_EQ(fObject.GetSection(4), fModeler.GetCurrentSection());
    fModeler.DoCommand(kPreviousSectionCommand);
    EXPECT_EQ(fObject.GetSection(2), fModeler.GetCurrentSection());
    fModeler.DoCommand(kPreviousSectionCommand);
    EXPECT_EQ(fObject.GetSection(1), fModeler.GetCurrentSection());
    fModeler.DoCommand(kPreviousSectionCommand);
    EXPECT_EQ(fObject.GetSection(1), fModeler.GetCurrentSection()) << "nothing before the first";

    // From a path editor the steps go to the last and the first manual section.
    fModeler.SetCurrentEditor(fModeler.GetYZEditor(), FreeFormModelerModule::Force::No);
    fModeler.DoCommand(kNextSectionCommand);
    EXPECT_EQ(fObject.GetSection(4), fModeler.GetCurrentSection());
    // Choosing a section also brings the section editor back, since a path editor was current
    // before the step.
    EXPECT_EQ(fModeler.GetSectionEditor(), fModeler.GetCurrentEditor());
    fModeler.SetCurrentEditor(fModeler.GetXYEditor(), FreeFormModelerModule::Force::No);
    fModeler.DoCommand(kPreviousSectionCommand);
    EXPECT_EQ(fObject.GetSection(1), fModeler.GetCurrentSection());
}

TEST_F(FreeFormCommands, MakeManualFromTheSectionEditorTakesTheNextAutomaticSection) {
    // The current section is already manual, so the command has to look further on and finds
    // section 3, the only automatic one.
    fModeler.SelectSection(fObject.GetSection(2));
    fModeler.DoCommand(kFreeFormMakeManualCommand);
    Process();
    ASSERT_EQ(kFreeFormMakeManualCommand, Handler().GetLastCommand()->GetCommandNumber());
    EXPECT_FALSE(fObject.GetSection(3)->IsAutomatic());
    EXPECT_EQ(0, fObject.GetSection(3)->fFilled) << "neither the first nor the last";
}

TEST_F(FreeFormCommands, ThePathImportAsksAsPathOrEnvelopeAndImportsACopy) {
    // A three-point cubic path in the plane of the side editor.
    std::unique_ptr<TShapeDrawing> drawing(Squares(1));
    auto* square = static_cast<TShapeGroup*>(drawing->GetRoot().GetChild(1));
    // The square is a group in the drawing, and its path is the group's first child. The assertion
    // on the kind confirms the cast before the path is used.
    auto* path = static_cast<TPathShape*>(square->GetChild(1));
    ASSERT_EQ(kShapePath, path->GetKind());
    WhenPosed([](KWindow& window) {
        EXPECT_EQ(kImportChoiceView, window.GetWindowID());
        window.DismissDialog('ok  ', false);
    });
    const std::string before = TokenText(fObject);
    // The path belongs to the local drawing, which is gone at the end of the test while the
    // command may still be in the undo list; that is why the command needs its own copy.
    GetFreeFormCommandEntries().importPath(fModeler, *path, 9520, true);
    Process();
    ASSERT_EQ(9520, Handler().GetLastCommand()->GetCommandNumber());
    // Shows that the import changed the object, without which the comparison after the undo would
    // pass for an empty command as well.
    EXPECT_NE(before, TokenText(fObject));
    Handler().UndoRedo(kUndoCommand);
    EXPECT_EQ(before, TokenText(fObject));
}

} // namespace FreeFormCommandsTestFile

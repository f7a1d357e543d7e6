// Tests of the free-form modeler's small dialogs, scripted through their modal loops: the values
// each dialog opens with, what OK answers and that any other ending answers nothing; the grid
// step that is not above 0; and screen dumps of three dialogs.
#include "modeler_windows/FreeFormDialogs.h"
#include "modeler_windows/tests/FreeFormTestSupport.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TModelerGrid.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace FreeFormDialogsTestFile {

namespace {

using namespace freeform_test;
namespace harness = winapi::testing;

// Looks up a dialog item by its id and casts it to the class the caller expects. A missing item
// and an item of another class both end as null here, so both record a test failure. The throw
// then leaves the script, because a reference has nothing to refer to.
template <class View>
View& Item(KWindow& dialog, OSType id) {
    auto* view = dynamic_cast<View*>(dialog.FindSubView(id));
    if (!view) {
        ADD_FAILURE() << "no item of the expected class";
        throw std::runtime_error("missing item");
    }
    return *view;
}

TFixedNumberText& Fixed(KWindow& dialog, OSType id) {
    return Item<TFixedNumberText>(dialog, id);
}
KEditNumber& Integer(KWindow& dialog, OSType id) {
    return Item<KEditNumber>(dialog, id);
}

/// A default object whose `count` manual sections (2 or more) hold the squares of
/// `squares[i]` (the count of squares of section i + 1).
std::unique_ptr<TExtrusionObject> ObjectWithSections(std::initializer_list<int> squares) {
    auto object = std::make_unique<TExtrusionObject>();
    object->ResetToDefault();
    // Section 2 already exists in the default object. It is made manual before anything is
    // inserted in front of it.
    object->GetSection(2)->SetAutomatic(false);
    // One section is inserted between sections 1 and 2, so a list of three such as {1, 1, 1} finds
    // sections 1, 2 and 3 in the loop below. A list of two needs no insertion.
    if (squares.size() > 2) object->InsertSections(object->GetSection(1), object->GetSection(2), 1, true);
    // Sections are numbered from 1, so the first entry of the list goes to section 1, not 0.
    int32_t k = 1;
    for (const int count : squares) {
        TExtrusionSection* section = object->GetSection(k++);
        // Makes the inserted section manual too; the tests on section places rely on a manual
        // count equal to the length of the list.
        section->SetAutomatic(false);
        section->ReplaceDrawing(Squares(count));
    }
    // Refreshed once, after the last drawing is in place, so that the path is worked out from the
    // final outlines.
    object->RefreshPath();
    return object;
}

class FreeFormDialogs : public FreeFormWindow {
protected:
    /// Writes the dialog posed now to `name` in the test's temporary folder (the window with its
    /// frame) and answers the image.
    static harness::Image Dump(KWindow& dialog, const char* name) {
        // Runs the harness until it is idle, so that the image is not taken while the newly posed
        // dialog still has work waiting.
        harness::RunUntilIdle();
        return modeler_test::CaptureWindow(dialog, name);
    }
};

// The section dialog ------------------------------------------------------------------------------

TEST_F(FreeFormDialogs, TheSectionDialogOffersPointToPointOnlyWhenTheOutlineMatchesTheNextOnes) {
    // Each case poses the dialog on a new object, checks what it shows, turns the values over and
    // compares the answer with the turned values. The section's own fields are compared at the end
    // to show that the dialog only reports a choice.
    const struct {
        const char* name;
        int nextSquares; // the next manual section's squares (the first has one)
        uint8_t filled, skinToNext, skinSmooth;
        bool matches;
        // What the smooth radio should show, which can differ from the flag: in the third case
        // skinSmooth is 0, but the outlines hold one and two squares, so smooth is shown as on.
        bool shownSmooth;
    } kCases[] = {
        {"matching, point to point", 1, 1, 1, 0, true, false},
        {"matching, smooth, no skin", 1, 0, 0, 1, true, true},
        {"not matching: smooth whatever the flag", 2, 0, 1, 0, false, true},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        auto object = ObjectWithSections({1, k.nextSquares});
        TExtrusionSection& section = *object->GetSection(1);
        section.fFilled = k.filled;
        section.fSkinToNext = k.skinToNext;
        section.fSkinSmooth = k.skinSmooth;
        // The script has to be set before the dialog is asked for, since the Ask call returns only
        // after the dialog is dismissed. The captured locals are still alive when the script runs
        // inside that call.
        WhenPosed([&](KWindow& dialog) {
            EXPECT_EQ(kSectionFlagsView, dialog.GetWindowID());
            EXPECT_EQ(k.filled != 0, Item<KCheckBox>(dialog, kFilledItem).IsChecked());
            // The box says "no skin" while the field says "skin to next", so the two are
            // opposites: fSkinToNext 1 must open with the box clear.
            EXPECT_EQ(k.skinToNext == 0, Item<KCheckBox>(dialog, kNoSkinItem).IsChecked());
            EXPECT_EQ(k.shownSmooth, Item<KRadio>(dialog, kSkinSmoothItem).IsOn());
            KRadio& point = Item<KRadio>(dialog, kSkinPointItem);
            // When the outlines do not match, the radio has to be hidden, disabled and dimmed; the
            // three states are checked separately.
            EXPECT_EQ(k.matches, point.IsShown());
            EXPECT_EQ(k.matches, point.IsEnabled());
            EXPECT_EQ(!k.matches, point.IsDimmed());
            if (k.matches) EXPECT_EQ(!k.shownSmooth, point.IsOn());
            // The user turns every value over (point to point only where it is offered).
            Item<KCheckBox>(dialog, kFilledItem).Toggle(false);
            Item<KCheckBox>(dialog, kNoSkinItem).Toggle(false);
            if (k.matches) {
                // Both radios are set explicitly to opposite values. In the first case smooth goes
                // from off to on and point to point from on to off.
                Item<KRadio>(dialog, kSkinSmoothItem).SetOn(!k.shownSmooth, false);
                point.SetOn(k.shownSmooth, false);
            }
            dialog.DismissDialog('ok  ', false);
        });
        const std::optional<TSectionFlagsAnswer> answer = AskSectionFlags(section);
        // Stops the test here on an empty answer, because the lines below dereference it.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(k.filled == 0, answer->filled);
        // The box opened as skinToNext == 0 and was toggled once, so the answer is its opposite.
        // With skinToNext 1 it opens clear and answers true.
        EXPECT_EQ(k.skinToNext != 0, answer->noSkin);
        EXPECT_EQ(k.matches, answer->outlineMatchAllowed);
        // Without a match the script leaves the radios alone, so the answer stays smooth even
        // though the section's flag is 0.
        EXPECT_EQ(k.matches ? !k.shownSmooth : true, answer->skinSmooth);
        EXPECT_EQ(k.filled, section.fFilled) << "the dialog changes nothing itself";
        EXPECT_EQ(k.skinSmooth, section.fSkinSmooth);
    }
}

// Runs the same cancelling script against each dialog in the table. The answers have different
// types, so each entry reduces its own to a bool: has_value for the optionals, a comparison with
// null for the section pointer.
TEST_F(FreeFormDialogs, EveryDialogAnswersNothingWhenCancelled) {
    auto object = ObjectWithSections({1, 1, 1});
    TModelerGrid grid;
    const struct {
        const char* name;
        std::function<bool()> ask; // whether it answered
    } kDialogs[] = {
        {"section", [&] { return AskSectionFlags(*object->GetSection(1)).has_value(); }},
        {"insert", [] { return AskInsertSectionsCount().has_value(); }},
        {"go to", [&] { return AskGoToSection(*object, object->GetSection(2)) != nullptr; }},
        {"shape number", [] { return AskShapeNumber(3).has_value(); }},
        {"import", [] { return AskImportAsPath(true, nullptr).has_value(); }},
        {"grid", [&] { return AskModelerGrid(grid).has_value(); }},
        {"box", [] { return AskBoxSize(2).has_value(); }},
        {"helix", [] { return AskHelix(2).has_value(); }},
        {"circle", [] { return AskCircleRadius(2).has_value(); }},
    };
    for (const auto& d : kDialogs) {
        SCOPED_TRACE(d.name);
        // Set anew for each dialog, because one script serves one posing.
        WhenPosed([](KWindow& dialog) { dialog.DismissDialog('cncl', false); });
        EXPECT_FALSE(d.ask());
        EXPECT_EQ(nullptr, fWorld.Application().GetFrontModalWindow()) << "the dialog is closed";
    }
}

// Sections ----------------------------------------------------------------------------------------

TEST_F(FreeFormDialogs, TheInsertDialogStartsAtOneAndAnswersTheCount) {
    WhenPosed([](KWindow& dialog) {
        EXPECT_EQ(kInsertSectionsView, dialog.GetWindowID());
        EXPECT_EQ(1, Integer(dialog, kSectionCountItem).GetNumber());
        // Changes the count away from the opening 1, so an answer that merely repeated the default
        // would fail.
        Integer(dialog, kSectionCountItem).SetNumber(4, false);
        dialog.DismissDialog('ok  ', true);
    });
    EXPECT_EQ(std::optional<int32_t>(4), AskInsertSectionsCount());
}

TEST_F(FreeFormDialogs, GoToSectionOpensAtTheCurrentPlaceWithTheManualCountAsMaximum) {
    auto object = ObjectWithSections({1, 1, 1});
    ASSERT_EQ(3, object->CountManualSections());
    TExtrusionSection* second = object->NextSection(object->FirstSection(), true);
    TExtrusionSection* third = object->NextSection(second, true);
    // Places count from 1 among the manual sections, which leaves 0 free to mean that there is no
    // place, as for a null section.
    EXPECT_EQ(2, GetManualSectionPlace(*object, second));
    EXPECT_EQ(0, GetManualSectionPlace(*object, nullptr));

    WhenPosed([](KWindow& dialog) {
        EXPECT_EQ(kGoToSectionView, dialog.GetWindowID());
        KEditNumber& field = Integer(dialog, kSectionCountItem);
        EXPECT_EQ(2, field.GetNumber());
        EXPECT_EQ(3, field.GetMaximum());
        EXPECT_EQ(1, field.GetMinimum());
        // Typed as text to get a number past the maximum of 3 into the field. The valid 3 has to
        // be put back before the dismissal below, which goes through validation.
        field.SetText(TString255("4"), false);
        EXPECT_NE(0, field.GetValidationError()) << "beyond the last manual section";
        field.SetNumber(3, false);
        dialog.DismissDialog('ok  ', true);
    });
    // The number is turned back into a section: place 3 must answer the very pointer found by
    // walking the sections above.
    EXPECT_EQ(third, AskGoToSection(*object, second));

    // A current section that is not manual starts at 1.
    auto automatic = ObjectWithSections({1, 1});
    // ObjectWithSections makes its sections manual, so this one is switched back afterwards. One
    // manual section remains, which is why the maximum is 1 and OK answers the first section
    // although section 2 was passed in.
    automatic->GetSection(2)->SetAutomatic(true);
    WhenPosed([](KWindow& dialog) {
        EXPECT_EQ(1, Integer(dialog, kSectionCountItem).GetNumber());
        EXPECT_EQ(1, Integer(dialog, kSectionCountItem).GetMaximum());
        dialog.DismissDialog('ok  ', true);
    });
    EXPECT_EQ(automatic->FirstSection(), AskGoToSection(*automatic, automatic->GetSection(2)));
}

TEST_F(FreeFormDialogs, TheShapeNumberDialogOpensAtTheNumberWithMaximum65535) {
    // Includes 0 to show that the dialog opens at the number as given and does not raise it to 1.
    for (const int32_t number : {0, 7}) {
        SCOPED_TRACE(number);
        WhenPosed([number](KWindow& dialog) {
            EXPECT_EQ(kShapeNumberView, dialog.GetWindowID());
            KEditNumber& field = Integer(dialog, kShapeNumberItem);
            EXPECT_EQ(number, field.GetNumber());
            EXPECT_EQ(65535, field.GetMaximum());
            // One past the maximum must be reported as an error; the maximum itself is then set
            // and has to come back as the answer.
            field.SetText(TString255("65536"), false);
            EXPECT_NE(0, field.GetValidationError());
            field.SetNumber(65535, false);
            dialog.DismissDialog('ok  ', true);
        });
        EXPECT_EQ(std::optional<int32_t>(65535), AskShapeNumber(number));
    }
}

// The path import's choice ------------------------------------------------------------------------

TEST_F(FreeFormDialogs, TheImportChoiceOffersTheEnvelopeOnlyWhenItIsOnAndGivesTheTargetBack) {
    FreeFormModelerModule& modeler = Open(AddObject());
    KEventHandler* view = modeler.GetView();
    const struct {
        bool envelopeOn;
        OSType ending;
        // Three outcomes: true for the path, false for the envelope, empty for a cancelled dialog.
        std::optional<bool> asPath;
    } kCases[] = {{false, 'ok  ', true}, {true, 'ok  ', false}, {true, 'cncl', std::nullopt}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.envelopeOn);
        // Set again for each case, so that the check after the dialog shows this posing gave the
        // target back, on cancel as well as on OK.
        fWorld.Application().SetTarget(view);
        WhenPosed([&](KWindow& dialog) {
            EXPECT_EQ(kImportChoiceView, dialog.GetWindowID());
            EXPECT_EQ(!k.envelopeOn, Item<KRadio>(dialog, kImportAsPathItem).IsOn());
            KRadio& envelope = Item<KRadio>(dialog, kImportAsEnvelopeItem);
            EXPECT_EQ(k.envelopeOn, envelope.IsOn());
            EXPECT_EQ(k.envelopeOn, envelope.IsEnabled());
            EXPECT_EQ(!k.envelopeOn, envelope.IsDimmed());
            // The script selects nothing, so OK answers the choice the dialog opened with: the
            // path when the envelope is off, the envelope when it is on.
            dialog.DismissDialog(k.ending, false);
        });
        EXPECT_EQ(k.asPath, AskImportAsPath(k.envelopeOn, view));
        EXPECT_EQ(view, fWorld.Application().GetTarget());
    }
}

// The grid ----------------------------------------------------------------------------------------

TEST_F(FreeFormDialogs, TheGridDialogShowsTheGridAndRefusesAStepThatIsNotAboveZero) {
    // Show and snap get opposite values here and are both turned over later, so mixing up the two
    // boxes would fail in either direction.
    TModelerGrid grid;
    grid.fValue = 0.5f;
    grid.fIncrement = 4;
    grid.fShow = 0;
    grid.fSnap = 1;
    int posed = 0;
    // Script for the first posing. It ends with a step of 0, which must make AskModelerGrid pose
    // the dialog again instead of answering.
    WhenPosed([&](KWindow& dialog) {
        ++posed;
        EXPECT_EQ(kModelerGridView, dialog.GetWindowID());
        TFixedNumberText& step = Fixed(dialog, kModelerGridStepItem);
        EXPECT_FLOAT_EQ(0.5f, step.GetValue());
        EXPECT_EQ(4, Integer(dialog, kModelerGridLinesItem).GetNumber());
        EXPECT_FALSE(Item<KCheckBox>(dialog, kModelerGridShowItem).IsChecked());
        EXPECT_TRUE(Item<KCheckBox>(dialog, kModelerGridSnapItem).IsChecked());
        // The field refuses 0 and less, and takes the smallest step it shows.
        for (const char* text : {"0", "0.00", "-1"}) {
            step.SetText(TString255(text), false);
            // Error 2 is what the field gives for a value that is too low; the helix test expects
            // 3 for one that is too high.
            EXPECT_EQ(2, step.GetValidationError()) << text;
        }
        step.SetText(TString255("0.01"), false);
        EXPECT_EQ(0, step.GetValidationError());
        // A dismissal that passes the validation by finds the dialog posed again.
        step.SetText(TString255("0"), false);
        // False as the second argument skips the validation, so the 0 gets past the field and
        // reaches the check made after the dialog ends.
        dialog.DismissDialog('ok  ', false);
    });
    // Script for the second posing, set before the call because both posings happen inside the one
    // AskModelerGrid. This one enters valid values, and its dismissal lets the field validate.
    WhenPosed([&](KWindow& dialog) {
        ++posed;
        Fixed(dialog, kModelerGridStepItem).SetValue(2.5f, false);
        Integer(dialog, kModelerGridLinesItem).SetNumber(10, false);
        Item<KCheckBox>(dialog, kModelerGridShowItem).SetChecked(true, false);
        Item<KCheckBox>(dialog, kModelerGridSnapItem).SetChecked(false, false);
        dialog.DismissDialog('ok  ', true);
    });
    const std::optional<TModelerGridValues> values = AskModelerGrid(grid);
    // Had the step of 0 been accepted, the dialog would have been posed once and this count would
    // be 1.
    EXPECT_EQ(2, posed);
    ASSERT_TRUE(values.has_value());
    EXPECT_FLOAT_EQ(2.5f, values->step);
    EXPECT_EQ(10, values->increment);
    EXPECT_TRUE(values->show);
    EXPECT_FALSE(values->snap);
    EXPECT_FLOAT_EQ(0.5f, grid.fValue) << "the grid is the caller's to change";
}

// The modeling box, the helix and the circle --------------------------------------------------------

TEST_F(FreeFormDialogs, TheBoxDialogShowsTwiceTheSizeAndAnswersHalfTheWidth) {
    for (const bool scale : {false, true}) {
        SCOPED_TRACE(scale);
        WhenPosed([scale](KWindow& dialog) {
            EXPECT_EQ(kBoxSizeView, dialog.GetWindowID());
            // The caller passes 2.5 and the dialog shows the full width, 5. The 9 typed below
            // comes back halved as 4.5, whether or not the scale box is checked.
            EXPECT_FLOAT_EQ(5.0f, Fixed(dialog, kBoxWidthItem).GetValue());
            EXPECT_FALSE(Item<KCheckBox>(dialog, kBoxScaleItem).IsChecked());
            Fixed(dialog, kBoxWidthItem).SetValue(9.0f, false);
            Item<KCheckBox>(dialog, kBoxScaleItem).SetChecked(scale, false);
            dialog.DismissDialog('ok  ', true);
        });
        const std::optional<TBoxSizeAnswer> answer = AskBoxSize(2.5f);
        ASSERT_TRUE(answer.has_value());
        EXPECT_FLOAT_EQ(4.5f, answer->size);
        EXPECT_EQ(scale, answer->scale);
    }
}

// Asked with a size of 3, the dialog opens with a length of 3 and a radius of 1.5. Each typed
// value differs from the one shown, so a field that was not read back would fail.
TEST_F(FreeFormDialogs, TheHelixDialogOpensWithOneTurnTheSizeHalfOfItAndFullScales) {
    WhenPosed([](KWindow& dialog) {
        EXPECT_EQ(kHelixView, dialog.GetWindowID());
        const struct {
            OSType id;
            float shown, typed;
        } kFields[] = {{kHelixTurnsItem, 1, -2.5f},
                       {kHelixLengthItem, 3, 6},
                       {kHelixRadiusItem, 1.5f, 0.75f},
                       {kHelixStartScaleItem, 100, 50},
                       {kHelixEndScaleItem, 100, 200}};
        for (const auto& f : kFields) {
            EXPECT_FLOAT_EQ(f.shown, Fixed(dialog, f.id).GetValue());
            Fixed(dialog, f.id).SetValue(f.typed, false);
        }
        // The turns lie within -100..100; the length and the radius are above 0.
        TFixedNumberText& turns = Fixed(dialog, kHelixTurnsItem);
        turns.SetText(TString255("101"), false);
        EXPECT_EQ(3, turns.GetValidationError());
        // The lower end of the range itself is accepted, and a negative number of turns is valid.
        turns.SetText(TString255("-100"), false);
        EXPECT_EQ(0, turns.GetValidationError());
        // The range checks overwrote the number of turns, so the typed value is restored for the
        // answer to be compared with.
        turns.SetValue(-2.5f, false);
        for (const OSType id : {kHelixLengthItem, kHelixRadiusItem}) {
            TFixedNumberText& field = Fixed(dialog, id);
            // Keeps the value typed in the loop above while 0 is tried. Without putting it back,
            // the validated dismissal would meet a 0, and the expected 6 and 0.75 would be lost.
            const float typed = field.GetValue();
            field.SetText(TString255("0"), false);
            EXPECT_EQ(2, field.GetValidationError());
            field.SetValue(typed, false);
        }
        dialog.DismissDialog('ok  ', true);
    });
    const std::optional<THelixAnswer> answer = AskHelix(3);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FLOAT_EQ(-2.5f, answer->turns);
    EXPECT_FLOAT_EQ(6, answer->length);
    EXPECT_FLOAT_EQ(0.75f, answer->radius);
    EXPECT_FLOAT_EQ(50, answer->startScale);
    EXPECT_FLOAT_EQ(200, answer->endScale);
}

TEST_F(FreeFormDialogs, TheCircleDialogOpensAtHalfTheSize) {
    WhenPosed([](KWindow& dialog) {
        EXPECT_EQ(kCircleView, dialog.GetWindowID());
        // Half of the 2.5 passed in. Unlike the box's width, the typed radius is answered
        // unchanged: 0.5 in, 0.5 out.
        EXPECT_FLOAT_EQ(1.25f, Fixed(dialog, kCircleRadiusItem).GetValue());
        Fixed(dialog, kCircleRadiusItem).SetValue(0.5f, false);
        dialog.DismissDialog('ok  ', true);
    });
    EXPECT_EQ(std::optional<float>(0.5f), AskCircleRadius(2.5f));
}

// Screen dumps --------------------------------------------------------------------------------------

/// The section dialog with point to point offered (FreeFormSectionDialog.png), the helix dialog
/// (FreeFormHelixDialog.png), the grid dialog (FreeFormGridDialog.png) and the shape-number dialog
/// (FreeFormShapeNumberDialog.png), one field beside the button row, in the test's temporary
/// folder, as the user sees them.
TEST_F(FreeFormDialogs, ScreenDumpsOfTheSectionHelixGridAndShapeNumberDialogs) {
    // Both sections hold one square, so the outlines match and the section dialog is drawn with
    // point to point offered.
    auto object = ObjectWithSections({1, 1});
    const struct {
        const char* file;
        // Returns nothing, as the answers do not matter here: each dialog is cancelled once its
        // image is taken.
        std::function<void()> ask;
    } kDumps[] = {
        {"FreeFormSectionDialog.png", [&] { (void)AskSectionFlags(*object->GetSection(1)); }},
        {"FreeFormHelixDialog.png", [] { (void)AskHelix(2); }},
        {"FreeFormGridDialog.png", [] { (void)AskModelerGrid(TModelerGrid()); }},
        {"FreeFormShapeNumberDialog.png", [] { (void)AskShapeNumber(12); }},
    };
    for (const auto& d : kDumps) {
        SCOPED_TRACE(d.file);
        WhenPosed([&](KWindow& dialog) {
            // Taken inside the script, while the dialog is still on screen; the dismissal has to
            // come after it.
            const harness::Image image = Dump(dialog, d.file);
            // Lower bounds on the size catch an empty or tiny capture. The picture's content is
            // not compared.
            EXPECT_GT(image.width, 150);
            EXPECT_GT(image.height, 80);
            dialog.DismissDialog('cncl', false);
        });
        d.ask();
    }
}

} // namespace

} // namespace FreeFormDialogsTestFile

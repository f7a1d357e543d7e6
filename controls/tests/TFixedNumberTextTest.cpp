// Number fields with fixed decimals and units on the headless platform: the stored value that
// survives the two-decimal text, the unit factor, typed numbers and their limits, validation,
// steps, the committed-edit event, and unit fields read from 'View' streams with their popup.
#include "controls/TFixedNumberText.h"

#include "controls/KPopupView.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/Failure.h"
#include "framework/KEditPeer.h"
#include "framework/KViewServer.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TFixedNumberTextTestFile {

using namespace control_test;

namespace {

/// The scene drawing into a port that takes every drawing call and draws nothing.
struct TFieldScene : TControlScene {
    // The base scene is built before this body runs, so its peer exists when the port is replaced.
    TFieldScene() { peer->SetPort(new THeadlessPort); }
};

// Reads the native edit and not the stored number, so a test can tell the shown text from the
// value behind it.
std::string PeerText(KEditText& field) {
    TString255 text;
    field.GetPeer()->GetText(text);
    return text.GetText();
}

/// "whole<separator>fraction" with the system decimal separator.
std::string Decimal(const char* whole, const char* fraction) {
    // Expected texts are built with the system separator, so the checks hold where it is a comma
    // as well as where it is a point.
    return std::string(whole) + GetDecimalSeparator() + fraction;
}

/// Types `text` into the field's native edit as a user would (the stored text is left alone).
void Type(KEditText& field, const std::string& text) {
    // Going past the field's own SetText leaves its stored value out of date, which is the state a
    // later GetValue or CommitText has to deal with.
    field.GetPeer()->SetText(TString255(text.c_str()));
    field.SetModified(true);
}

template <class Field>
Field* NewField(KView* superview) {
    auto* field = new Field;
    field->KEditText::InitWith(superview, {10, 10}, {20, 100}, 255, false);
    return field;
}

TEST(TFixedNumberText, ANewFieldShowsZeroWithTwoDecimalsAndRangesFromZeroTo32767) {
    TFieldScene scene;
    auto* field = NewField<TFixedNumberText>(scene.pane);
    EXPECT_EQ(0.0f, field->GetMinimumValue());
    EXPECT_EQ(32767.0f, field->GetMaximumValue());
    EXPECT_EQ(Decimal("0", "00"), PeerText(*field));
    EXPECT_EQ(0.0f, field->GetValue());
    EXPECT_EQ(0, field->GetValidationError());
    EXPECT_EQ(kEditNumberTypeKey, field->GetTypeKey());
}

TEST(TFixedNumberText, AValueSetInCodeSurvivesTheTwoDecimalTextUntilTheUserTypes) {
    TFieldScene scene;
    auto* field = NewField<TFixedNumberText>(scene.pane);
    // Two decimals cannot show 1.005, so the value must come from the stored number. Whether the
    // text rounds up or down is left open; only its four characters are checked.
    field->SetValue(1.005f, false);
    EXPECT_EQ(1.005f, field->GetValue());
    EXPECT_EQ(4u, PeerText(*field).size()) << "two decimals shown: " << PeerText(*field);
    // The 16.16 number is cut, not rounded: 1.005 * 65536 is about 65863.68 and gives 65863.
    EXPECT_EQ(int32_t(1.005f * 65536.0f), field->GetNumber());

    Type(*field, "1.25");
    EXPECT_EQ(1.25f, field->GetValue()) << "a changed text is read";

    field->SetValue(40000.0f, false);
    EXPECT_EQ(32767.0f, field->GetValue()) << "limited to the maximum";
    // This is -1.0 in 16.16, below the default minimum of 0.
    field->SetNumber(-0x10000, false);
    EXPECT_EQ(0.0f, field->GetValue()) << "limited to the minimum";
}

TEST(TFixedNumberText, TheFactorDividesTheShownTextAndMultipliesTypedNumbersUpToTheLimits) {
    TFieldScene scene;
    auto* field = NewField<TFixedNumberText>(scene.pane);
    // The default minimum of 0 would cut the negative cases below. The product still fits in 32
    // bits.
    field->SetMinimum(-32767 * 65536);
    field->SetUnitFactor(2.0f);
    field->SetValue(10.0f, false);
    EXPECT_EQ(Decimal("5", "00"), PeerText(*field));
    EXPECT_EQ(10.0f, field->GetValue());

    struct Case {
        const char* typed;
        float value;
    };
    // Typed numbers are multiplied by 2 and then limited: "7" gives 14, while "32767" gives 65534
    // and is cut to 32767. The lower bound works the same way for "-32767". Both comma and point
    // are taken as decimal separator.
    const Case kCases[] = {{"7", 14.0f},        {"1,5", 3.0f},         {"1.5", 3.0f},     {"32767", 32767.0f},
                           {"99999", 32767.0f}, {"-32767", -32767.0f}, {"-5", -10.0f}};
    for (const Case& c : kCases) {
        Type(*field, c.typed);
        EXPECT_EQ(c.value, field->GetValue()) << c.typed;
    }

    // Another unit keeps the internal value and shows it anew.
    field->SetValue(12.0f, false);
    // The text must be rewritten from the kept value: 12 / 4 shows 3. If the old text, 6, were
    // read with the new factor, the value would become 24.
    field->SetUnitFactor(4.0f);
    EXPECT_EQ(Decimal("3", "00"), PeerText(*field));
    EXPECT_EQ(12.0f, field->GetValue());
}

TEST(TFixedNumberText, ValidationOfTheTextAgainstTheFloatRange) {
    TFieldScene scene;
    auto* field = NewField<TFixedNumberText>(scene.pane);
    field->SetMinimum(0x10000);     // 1.0
    field->SetMaximum(10 * 0x10000); // 10.0
    EXPECT_EQ(0x10000, field->GetMinimum()) << "the whole-number bound keeps the 16.16 number";
    struct Case {
        const char* text;
        bool indeterminate;
        int16_t error;
    };
    // Both bounds are acceptable values themselves, so "1" and "10" pass and "10.01" does not.
    // Empty text is an error unless the field is indeterminate.
    const Case kCases[] = {{"", false, kNotANumberError}, {"", true, 0},           {"abc", false, kNotANumberError},
                           {"0.5", false, kBelowMinimumError}, {"1", false, 0},     {"10", false, 0},
                           {"10.01", false, kAboveMaximumError}, {"1-2", false, kNotANumberError}};
    for (const Case& c : kCases) {
        // The state is set before typing, so the typed text is the last thing to change before
        // validation.
        field->SetIndeterminate(c.indeterminate, false);
        Type(*field, c.text);
        EXPECT_EQ(c.error, field->GetValidationError()) << "'" << c.text << "' " << c.indeterminate;
    }
    // Validation answers a code for such text, but reading the value throws, so callers should
    // validate before they call GetValue.
    Type(*field, "1-2");
    EXPECT_THROW(field->GetValue(), TFailure) << "a character after the digits";
}

TEST(TFixedNumberText, StepsAddTheFloatStep) {
    TFieldScene scene;
    auto* field = NewField<TFixedNumberText>(scene.pane);
    // 0x8000 is 0.5 in 16.16. From 1.0 one step up gives 1.5, and two steps down give 0.5.
    field->SetStep(0x8000);
    field->SetValue(1.0f, false);
    field->Step(true);
    EXPECT_EQ(1.5f, field->GetValue());
    field->Step(false);
    field->Step(false);
    EXPECT_EQ(0.5f, field->GetValue());
    // The step carries its direction in its sign and is answered in 16.16, not as a float.
    EXPECT_EQ(0x8000, field->GetStep(true));
    EXPECT_EQ(-0x8000, field->GetStep(false));
}

TEST(TVNumberText, ACommittedEditSends1500OnlyWhenTheTextWasModified) {
    TFieldScene scene;
    auto* field = new TVNumberText;
    field->InitWith(scene.pane, {10, 10}, {20, 80}, 5, 0, 10, false);
    // Nothing has been typed yet, so this commit must stay silent; the later one, after "7", sends
    // the event and clears the flag.
    field->CommitText();
    EXPECT_TRUE(scene.pane->Events().empty());
    Type(*field, "7");
    field->CommitText();
    EXPECT_EQ(std::vector<int32_t>{kStepFinishedEvent}, scene.pane->Events());
    EXPECT_FALSE(field->IsModified());
    EXPECT_EQ(7, field->GetNumber());
}

// Unit fields --------------------------------------------------------------------------------------

/// Three units of 1, 2 and 4 internal units; default unit 2; a pane with two unit fields.
std::vector<resource_test::Resource> UnitResources(bool allFactors = true) {
    // A 'MEAS' id is one below the popup item it belongs to: item 3 takes its factor from 'MEAS'
    // 2.
    std::vector<resource_test::Resource> resources = {
        {'CMNU', kUnitMenuId, menu_test::CMNU(kUnitMenuId, "Units", {{"one"}, {"two"}, {"four"}})},
        {'STR#', kUnitTitleListId, resource_test::StringList({"Unit"})},
        {'STR#', kDefaultUnitListId, resource_test::StringList({"2"})},
        {'MEAS', 0, {0, 1, 0, 0}},
        {'MEAS', 1, {0, 2, 0, 0}},
    };
    // Leaving this one out keeps three menu items but takes the factor from the third, which the
    // failure test relies on.
    if (allFactors) resources.push_back({'MEAS', 2, {0, 4, 0, 0}});
    return resources;
}

ControlDescription UnitFieldDescription(OSType id, int32_t value) {
    ControlDescription d;
    d.view.className = "TUnitNumberText";
    d.view.id = id;
    d.view.location = {10, 10};
    d.view.size = {20, 160};
    d.view.reference = 1; // no arrows
    // The writer is stored and run after this function has returned, so it captures `value` by
    // copy.
    d.classFields = [=](TObjectStreamWriter& w) {
        // The order must match what the class reads: after a short and a long come the value, the
        // minimum 0 and the maximum 1000, the last three in 16.16.
        WriteStaticTextFields(w);
        w.WriteShort(16);
        w.WriteLong(0);
        w.WriteLong(value);
        w.WriteLong(0);
        w.WriteLong(1000 * 65536);
    };
    return d;
}

/// The unit resources and a 'View' 200 of two unit fields, 12 and 8 internal units.
std::vector<resource_test::Resource> UnitPaneResources(bool allFactors) {
    // Views in a stream are made by class name, so the classes must be registered before a test
    // builds the tree.
    RegisterStandardControls();
    std::vector<resource_test::Resource> resources = UnitResources(allFactors);
    resources.push_back(
        {'View', 200, PaneResource({UnitFieldDescription('unt1', 12 * 65536), UnitFieldDescription('unt2', 8 * 65536)})});
    return resources;
}

// The resources are a member, so they are put in place after the base scene and removed before it.
// Tests declare their pane after the scene, so the views go first.
struct TUnitScene : TFieldScene {
    explicit TUnitScene(bool allFactors = true) : chain(UnitPaneResources(allFactors)) {}
    TResourceChain chain;
};

TEST(TUnitNumberText, ReadFromAStreamWithItsPopupOnTheDefaultUnitAtTheRightEnd) {
    TUnitScene scene;
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* field = dynamic_cast<TUnitNumberText*>(pane->FindSubView('unt1'));
    ASSERT_NE(nullptr, field);
    KPopupView* popup = field->GetUnitPopup();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(popup, field->GetSubView(1));
    EXPECT_EQ(2, popup->GetCurrentItem()) << "string 1 of 'STR#' 2010";
    EXPECT_EQ(kUnitPopupEvent, popup->GetMessage());
    EXPECT_STREQ("Unit", popup->GetTitle().GetText());
    // The field is 160 wide. The popup takes the last 60, from 100 to 160, and the text area ends
    // 5 before it, at 95.
    EXPECT_EQ((Rect32{0, 100, 20, 160}), popup->GetFrame());
    EXPECT_EQ(95, field->GetExtent().right);
    Rect32 content;
    field->GetContentRect(content);
    EXPECT_EQ(95, content.right);
    EXPECT_TRUE(field->ContainsPoint({20, 95})) << "edges included";
    EXPECT_FALSE(field->ContainsPoint({5, 120})) << "the popup is not the text";

    EXPECT_EQ(2.0f, field->GetUnitFactor());
    EXPECT_EQ(Decimal("6", "00"), PeerText(*field)) << "12 internal units in units of 2";
    EXPECT_EQ(12.0f, field->GetValue());
}

TEST(TFixedNumberText, AFieldReadFromAStreamTakesItsRangeAndValueFromIt) {
    RegisterStandardControls();
    // Only the view part of this description is kept; the class name and the field writer are
    // replaced below.
    ControlDescription d = UnitFieldDescription('fixd', -2 * 65536);
    d.view.className = "TFixedNumberText";
    d.classFields = [](TObjectStreamWriter& w) {
        WriteStaticTextFields(w);
        w.WriteShort(16);
        w.WriteLong(0);
        w.WriteLong(-2 * 65536); // value
        w.WriteLong(-5 * 65536); // minimum
        w.WriteLong(65536 / 2);  // maximum
    };
    TFieldScene scene;
    TResourceChain chain({{'View', 201, PaneResource({d})}});
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 201, {}, true));
    auto* field = dynamic_cast<TFixedNumberText*>(pane->FindSubView('fixd'));
    ASSERT_NE(nullptr, field);
    EXPECT_EQ(-5.0f, field->GetMinimumValue());
    EXPECT_EQ(0.5f, field->GetMaximumValue());
    // The value stands before the bounds in the stream, so it must not be limited until they are
    // read: the default minimum would turn -2 into 0.
    EXPECT_EQ(-2.0f, field->GetValue()) << "a value below 0 is not cut to the default range";
    // 0.75 lies above the maximum of 0.5 and gives error 3; -6 lies below the minimum of -5 and
    // gives error 2.
    field->SetText(TString255("0.75"), false);
    EXPECT_EQ(3, field->GetValidationError());
    field->SetText(TString255("-6"), false);
    EXPECT_EQ(2, field->GetValidationError());
}

TEST(TUnitNumberText, ChoosingAUnitKeepsTheValueAndStepsAreOneShownUnit) {
    TUnitScene scene;
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* field = dynamic_cast<TUnitNumberText*>(pane->FindSubView('unt1'));
    ASSERT_NE(nullptr, field);
    KPopupView* popup = field->GetUnitPopup();
    popup->SetCurrentItem(3, false);
    // The popup's event is handed over directly. The field then takes the factor of item 3, which
    // is 4: 12 is shown as 3, one step up adds 4, and a typed "2" means 8.
    field->DoEvent(kUnitPopupEvent, popup, nullptr);
    EXPECT_EQ(Decimal("3", "00"), PeerText(*field));
    EXPECT_EQ(12.0f, field->GetValue());
    field->Step(true);
    EXPECT_EQ(16.0f, field->GetValue());
    EXPECT_EQ(-4 * 65536, field->GetStep(false));
    Type(*field, "2");
    EXPECT_EQ(8.0f, field->GetValue());
}

TEST(TUnitNumberText, ResettingAllFieldsFollowsTheDefaultUnit) {
    TUnitScene scene;
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* first = dynamic_cast<TUnitNumberText*>(pane->FindSubView('unt1'));
    auto* second = dynamic_cast<TUnitNumberText*>(pane->FindSubView('unt2'));
    ASSERT_TRUE(first && second);
    SetDefaultUnit2D(1);
    ResetAllUnitFields();
    // The default unit is not part of the scene and would outlast it, so it is put back before the
    // checks.
    SetDefaultUnit2D(0);
    // With item 1 the factor is 1, so the internal values 12 and 8 are shown as they are.
    EXPECT_EQ(1, first->GetUnitPopup()->GetCurrentItem());
    EXPECT_EQ(Decimal("12", "00"), PeerText(*first));
    EXPECT_EQ(Decimal("8", "00"), PeerText(*second));
    // Destroyed fields must no longer be reached by a reset; the second call would otherwise touch
    // freed views.
    pane.reset();
    ResetAllUnitFields(); // no fields left: nothing to reset
}

TEST(TUnitNumberText, AUnitWithoutFactorFailsWithMinus5) {
    // The pane still loads, because its fields start on item 2, whose factor exists.
    TUnitScene scene(false);
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* field = dynamic_cast<TUnitNumberText*>(pane->FindSubView('unt1'));
    ASSERT_NE(nullptr, field);
    double factor = 0.0;
    // Caught by hand, not with EXPECT_THROW, so that the failure number can be checked.
    try {
        field->GetUnitFactor(3, factor);
        FAIL() << "no 'MEAS' 2";
    } catch (const TFailure& failure) {
        EXPECT_EQ(-5, failure.Number());
    }
    // A failed lookup must not spoil later ones for units that do have a factor.
    field->GetUnitFactor(2, factor);
    EXPECT_EQ(2.0, factor);
}

} // namespace

} // namespace TFixedNumberTextTestFile

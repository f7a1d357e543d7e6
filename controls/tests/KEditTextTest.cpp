// The text and number fields on the headless platform, whose edit peer keeps text and selection:
// validation of what the field holds, the value's range, the indeterminate state, the selection
// kept by a fully selected target, the keys a field leaves to the handler chain, the report of a
// validation error, and the fields and arrows read from 'View' streams.
#include "controls/KEditText.h"

#include "controls/KAlertCommand.h"
#include "controls/KSpinArrows.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KEditPeer.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace KEditTextTestFile {

using namespace control_test;

namespace {

// Reads the native edit peer, which is what the user sees. While the field is being edited, this
// can differ from the text stored in its static-text part, so tests that care about the stored
// text read KStaticText::GetText instead.
std::string PeerText(KEditText& field) {
    TString255 text;
    field.GetPeer()->GetText(text);
    return text.GetText();
}

// The field becomes a subview of `superview`, 20 high and 80 wide. A value outside the range is
// accepted and limited: 12 with a maximum of 10 shows "10".
KEditNumber* NewNumberField(KView* superview, int32_t value, int32_t minimum, int32_t maximum) {
    auto* field = new KEditNumber;
    field->InitWith(superview, {10, 10}, {20, 80}, value, minimum, maximum, false);
    return field;
}

/// A key event for `character`.
struct TKey : KEvent {
    // Built on no platform event, so the character set here is all that tells one key from
    // another.
    explicit TKey(uint16_t character) : KEvent(nullptr) { fCharacter = character; }
};

/// The controls' scene drawing into a port that takes every drawing call and draws nothing.
struct TFieldScene : TControlScene {
    TFieldScene() { peer->SetPort(new THeadlessPort); }
};

/// A pane that keeps the commands posted to it (the application would queue them).
class TCommandPane final : public KView {
public:
    // The pane owns what was posted to it. A test that deletes a command itself must also clear
    // fPosted, or the command is deleted a second time here.
    ~TCommandPane() override {
        for (KCommand* command : fPosted) delete command;
    }
    void PostCommand(KCommand* command) override { fPosted.push_back(command); }
    std::vector<KCommand*> fPosted;
};

// Text goes straight into the peer, past SetNumber and its limiting, so the field can hold what a
// user might type. GetValidationError and GetNumber both work from that text, and one field serves
// all rows, with its minimum left at 0.
TEST(KEditNumber, ValidationErrorsOfTheTextTheFieldHolds) {
    TFieldScene scene;
    KEditNumber* field = NewNumberField(scene.pane, 5, 0, 10);
    struct Case {
        const char* text;
        int32_t maximum;
        int16_t error;
        // What GetNumber gives for the same text, whether or not it is valid: 11 stays 11 above a
        // maximum of 10, "7 " reads as 7 although it is not a number, and "" reads as 0. Eleven
        // nines stop at 2147483647, the largest int32_t, instead of wrapping, so they still count
        // as above the maximum.
        int32_t number;
    };
    // "12.7" and "1-2" pass the numeric test and read up to the first other character.
    const Case kCases[] = {
        {"11", 10, kAboveMaximumError, 11},
        {"10", 10, 0, 10},
        {"-1", 10, kBelowMinimumError, -1},
        {"", 10, kNotANumberError, 0},
        {"a1", 10, kNotANumberError, 0},
        {"7 ", 10, kNotANumberError, 7},
        {"12.7", 20, 0, 12},
        {"1-2", 20, 0, 1},
        {"99999999999", 20, kAboveMaximumError, 2147483647},
    };
    // The maximum is set before the text, so whatever SetMaximum does to the shown value, the text
    // judged is the row's own.
    for (const Case& c : kCases) {
        field->SetMaximum(c.maximum);
        field->GetPeer()->SetText(TString255(c.text)); // as typed into the native field
        EXPECT_EQ(c.error, field->GetValidationError()) << c.text;
        EXPECT_EQ(c.number, field->GetNumber()) << c.text;
    }
}

// A value set by the program is limited silently, unlike typed text, which is kept as it is and
// reported: 12 becomes 10 and -3 becomes 0, so no row leaves a validation error.
TEST(KEditNumber, SetNumberShowsTheValueLimitedToTheRange) {
    TFieldScene scene;
    KEditNumber* field = NewNumberField(scene.pane, 12, 0, 10);
    EXPECT_EQ("10", PeerText(*field)) << "made with a value above the maximum";
    const struct {
        int32_t value;
        const char* shown;
    } kCases[] = {{12, "10"}, {-3, "0"}, {7, "7"}, {10, "10"}};
    for (const auto& c : kCases) {
        field->SetNumber(c.value, false);
        EXPECT_EQ(c.shown, PeerText(*field)) << c.value;
        EXPECT_EQ(0, field->GetValidationError()) << c.value;
    }
    // Steps start from the 10 left by the last row, which is also the maximum: up has nowhere to
    // go, and down then gives 9. A row added at the end of the table changes what both checks
    // start from.
    field->Step(true);
    EXPECT_EQ(10, field->GetNumber()) << "a step stays in the range";
    field->Step(false);
    EXPECT_EQ(9, field->GetNumber());
}

TEST(KEditNumber, AnIndeterminateFieldIsEmptyAndValidUntilAValueIsSet) {
    TFieldScene scene;
    KEditNumber* field = NewNumberField(scene.pane, 5, 0, 10);
    field->SetIndeterminate(true, false);
    EXPECT_TRUE(field->IsIndeterminate());
    EXPECT_EQ("", PeerText(*field));
    EXPECT_EQ(0, field->GetValidationError());
    field->SetNumber(3, false);
    EXPECT_FALSE(field->IsIndeterminate());
    // The same empty text that was valid above is now an error, because SetNumber ended the
    // indeterminate state.
    field->GetPeer()->SetText(TString255(""));
    EXPECT_EQ(kNotANumberError, field->GetValidationError());
}

// Going from "5" to "10" makes the text one character longer. A target with 0 to 1 selected had
// everything selected, so the selection grows to 0 to 2. A field that is not the target keeps 0 to
// 1, and a caret at 1 is no full selection, so it stays a caret.
TEST(KEditNumber, AFullySelectedTargetStaysFullySelectedAfterSetNumber) {
    TFieldScene scene;
    KApplication application;
    struct Case {
        bool target;
        int16_t start, end;
        int16_t startAfter, endAfter;
    };
    // The peer keeps a selection inside the new text; only the field widens it.
    const Case kCases[] = {{true, 0, 1, 0, 2}, {false, 0, 1, 0, 1}, {true, 1, 1, 1, 1}};
    for (const Case& c : kCases) {
        KEditNumber* field = NewNumberField(scene.pane, 5, 0, 100);
        // Becoming the target selects the whole text, so the row's selection has to be set after
        // this call, or it would be lost.
        if (c.target) application.SetTarget(field);
        field->SetSelection(c.start, c.end, false);
        field->SetNumber(10, true);
        // Starts at -1, which no row expects, so a GetSelection that wrote nothing would show up
        // as a failure.
        int16_t start = -1, end = -1;
        field->GetSelection(start, end);
        EXPECT_EQ(c.startAfter, start) << c.target << " " << c.end;
        EXPECT_EQ(c.endAfter, end) << c.target << " " << c.end;
        // The field gives up the target before it is deleted, so the application does not keep a
        // pointer to a dead field.
        application.SetTarget(nullptr);
        delete field;
    }
}

// Return is text only in a multi-line field, while Tab is left alone by both kinds. Enter (3) and
// Escape (27) are tried on the single-line field, which leaves them alone too.
TEST(KEditText, KeysTheFieldLeavesToTheHandlerChainAndKeysThatChangeIt) {
    TFieldScene scene;
    struct Case {
        bool multiLine;
        uint16_t character;
        bool changes; // reaches the peer: the field is modified and tells its superview once
    };
    const Case kCases[] = {{false, 13, false}, {true, 13, true},  {false, 9, false}, {true, 9, false},
                           {false, 3, false},  {false, 27, false}, {false, 'x', true}, {true, 'x', true}};
    for (const Case& c : kCases) {
        auto* field = new KEditText;
        field->InitWith(scene.pane, {10, 10}, {20, 80}, 255, c.multiLine);
        // Drops whatever was logged while the field was being made, so the events compared below
        // come from the key alone.
        scene.pane->Clear();
        TKey key(c.character);
        // The call stands first in the condition, so every row's key is sent. Its answer is
        // checked only where the key should change the text; for the other keys the test asks just
        // that nothing was modified or announced.
        EXPECT_TRUE(field->DoKeyEvent(key) || !c.changes);
        EXPECT_EQ(c.changes, field->IsModified()) << c.multiLine << " " << c.character;
        const std::vector<int32_t> expected = c.changes ? std::vector<int32_t>{kTextChangedByUserEvent}
                                                        : std::vector<int32_t>{};
        EXPECT_EQ(expected, scene.pane->Events()) << c.multiLine << " " << c.character;
        if (c.changes) {
            TKey again('y');
            // The field is already modified when this second key arrives, so the list must still
            // hold the one event of the first key.
            field->DoKeyEvent(again);
            EXPECT_EQ(expected, scene.pane->Events()) << "only the first change is announced";
        }
        delete field;
    }
}

TEST(KEditText, AValidationErrorPostsItsAlertAndPutsTheStoredTextBack) {
    TFieldScene scene;
    // Error codes pick strings counted from 1: 2 gives "small" and 5 gives "long". A code with no
    // string of its own, such as 7 or -4, falls back to the first, "other", while 0 and -1 report
    // nothing at all.
    TResourceChain chain({{'STR#', kValidationMessagesId,
                           resource_test::StringList({"other", "small", "large", "number", "long"})}});
    // Stands between the scene's pane and the field, so that the alert the field posts ends up in
    // fPosted, where the test can look at it.
    auto* pane = new TCommandPane;
    pane->InitView(nullptr, scene.pane, {0, 0}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* field = new KEditText;
    field->InitWith(pane, {10, 10}, {20, 80}, 3, false);
    field->SetText(TString255("abc"), false);
    struct Case {
        int16_t error;
        const char* message; // null: nothing reported
    };
    const Case kCases[] = {{2, "small"}, {5, "long"}, {1, "other"}, {7, "other"}, {-4, "other"},
                           {0, nullptr}, {-1, nullptr}};
    for (const Case& c : kCases) {
        // Only the peer gets "typed"; the stored text remains "abc". That difference shows whether
        // the report put the stored text back. Setting the peer directly also passes by the
        // maximum length of 3.
        field->GetPeer()->SetText(TString255("typed"));
        pane->fPosted.clear();
        field->ReportResignError(c.error);
        if (!c.message) {
            EXPECT_TRUE(pane->fPosted.empty()) << c.error;
            EXPECT_EQ("typed", PeerText(*field)) << c.error;
            continue;
        }
        // Asserted, not just expected, because the next line indexes the list.
        ASSERT_EQ(1u, pane->fPosted.size()) << c.error;
        auto* alert = dynamic_cast<KAlertCommand*>(pane->fPosted[0]);
        ASSERT_NE(nullptr, alert) << c.error;
        EXPECT_EQ(kValidationAlertId, alert->GetAlertId());
        EXPECT_STREQ(c.message, alert->GetText().GetText()) << c.error;
        EXPECT_EQ("abc", PeerText(*field)) << c.error;
        // The pointer stays in fPosted after this, so the list must be cleared before anything
        // else deletes its entries; the next row does so first thing.
        delete alert;
    }
    // Keeps the key checks below counting from zero even if the table comes to end with a row that
    // posts an alert, whose deleted pointer would still be listed.
    pane->fPosted.clear();

    // A printable key that would make the text longer than 3 is refused with error 5.
    field->SetSelection(3, 3, false);
    // The last row reported nothing, so the peer still holds "typed", not "abc", when this key
    // arrives.
    TKey key('d');
    EXPECT_TRUE(field->DoKeyEvent(key));
    ASSERT_EQ(1u, pane->fPosted.size());
    EXPECT_STREQ("long", static_cast<KAlertCommand*>(pane->fPosted[0])->GetText().GetText());
    // A refused key counts as handled, since DoKeyEvent answered true, yet it leaves the field
    // unmodified.
    EXPECT_FALSE(field->IsModified());
    field->SetSelection(1, 3, false); // replacing two characters keeps it short enough
    EXPECT_TRUE(field->DoKeyEvent(key));
    // Still the one alert of the refused key: the accepted key posted none. The pane's destructor
    // deletes that alert.
    EXPECT_EQ(1u, pane->fPosted.size());
    EXPECT_TRUE(field->IsModified());

    // The length check reads the peer: four characters exceed the maximum of 3, and exactly three
    // are allowed.
    field->GetPeer()->SetText(TString255("abcd"));
    EXPECT_EQ(kTooLongError, field->GetValidationError());
    field->GetPeer()->SetText(TString255("abc"));
    EXPECT_EQ(0, field->GetValidationError());
}

TEST(KEditText, TheTextIsCommittedWhenTheFieldResigns) {
    TFieldScene scene;
    KApplication application;
    auto* field = new KEditText;
    field->InitWith(scene.pane, {10, 10}, {20, 80}, 255, false);
    field->SetText(TString255("old"), false);
    application.SetTarget(field);
    int16_t start = -1, end = -1;
    field->GetSelection(start, end);
    EXPECT_EQ(0, start) << "becoming the target selects everything";
    EXPECT_EQ(3, end);
    field->GetPeer()->SetText(TString255("new text"));
    // Text put straight into the peer stands in for typing, so the modified flag that a key would
    // have set is set by hand.
    field->SetModified(true);
    application.SetTarget(nullptr);
    EXPECT_FALSE(field->IsModified());
    TString255 stored;
    // Naming the base class asks for the stored text. The peer already holds "new text" before the
    // field resigns, so reading that would prove nothing about the commit.
    field->KStaticText::GetText(stored);
    EXPECT_STREQ("new text", stored.GetText());
}

/// The fields of a static text, a text field and a number field in a 'View' record.
void WriteFieldFields(TObjectStreamWriter& w, int16_t maxLength, int32_t flags) {
    // The record carries no field names, so the order and width of these writes must match what
    // the classes read: the static text's part first, then the maximum length and the flags of the
    // edit field. The three longs of a number field are not written here; FieldDescription adds
    // them.
    w.WriteByte(0);   // multi-line (static text)
    w.WriteByte(0);   // erase
    w.WriteShort(0);  // justification
    w.WriteShort(-1); // no title list
    w.WriteShort(0);
    w.WriteShort(maxLength);
    w.WriteLong(flags);
}

ControlDescription FieldDescription(const char* className, OSType id, int16_t maxLength, int32_t flags,
                                    int32_t reference) {
    ControlDescription d;
    d.view.className = className;
    d.view.id = id;
    d.view.location = {10, 10};
    d.view.size = {20, 100};
    d.view.reference = reference;
    // Runs later, when the resource is built, so it copies what it uses. For className only the
    // pointer is copied, so callers must pass a string that outlives the description, as the
    // literals below do.
    d.classFields = [=](TObjectStreamWriter& w) {
        WriteFieldFields(w, maxLength, flags);
        // Compared as a std::string, because == on two char pointers would compare addresses.
        if (std::string(className) == "KEditNumber") {
            // Above the maximum of 40 on purpose, so that reading the record has to limit it.
            w.WriteLong(50); // value
            w.WriteLong(0);  // minimum
            w.WriteLong(40); // maximum
        }
    };
    return d;
}

// Each record sets one thing apart: a stored maximum of 0, which reads as 32767; flags with bit 13
// alone, and flags with every bit but 13; and two number fields that differ only in their
// reference, where 0 gives arrows and 1 gives none.
TEST(KEditNumber, ReadFromAStreamWithItsArrowsAtTheRightEdge) {
    THeadlessPlatform platform("/nowhere/tessera");
    TResourceChain chain({{'View', 200, PaneResource({FieldDescription("KEditText", 'txt1', 0, 0x2000, 0),
                                                       FieldDescription("KEditText", 'txt2', 12, ~0x2000, 0),
                                                       FieldDescription("KEditNumber", 'num1', 8, 0, 0),
                                                       FieldDescription("KEditNumber", 'num2', 8, 0, 1)})}});
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    // A missing view and a view of another class both end as null here, and the assertion after
    // the four lookups stops the test before any is used.
    auto* longest = dynamic_cast<KEditText*>(pane->FindSubView('txt1'));
    auto* single = dynamic_cast<KEditText*>(pane->FindSubView('txt2'));
    auto* withArrows = dynamic_cast<KEditNumber*>(pane->FindSubView('num1'));
    auto* plain = dynamic_cast<KEditNumber*>(pane->FindSubView('num2'));
    ASSERT_TRUE(longest && single && withArrows && plain);

    EXPECT_EQ(32767, longest->GetMaxLength()) << "a stream maximum of 0";
    EXPECT_TRUE(longest->IsMultiLineEdit());
    EXPECT_EQ(nullptr, longest->FindDrawer('fram')) << "a multi-line field has no frame";
    EXPECT_EQ(12, single->GetMaxLength());
    EXPECT_FALSE(single->IsMultiLineEdit()) << "only bit 13 counts";
    EXPECT_NE(nullptr, single->FindDrawer('fram'));
    EXPECT_NE(nullptr, single->FindBehavior('RetB'));
    EXPECT_EQ(nullptr, longest->FindBehavior('RetB'));
    EXPECT_EQ(kEditNumberTypeKey, withArrows->GetTypeKey());

    EXPECT_EQ("40", PeerText(*withArrows)) << "the stream's value limited to its maximum";
    KSpinArrows* arrows = withArrows->GetArrows();
    ASSERT_NE(nullptr, arrows);
    EXPECT_EQ(arrows, withArrows->GetSubView(1));
    const Rect32 frame = arrows->GetFrame();
    // In the field's own coordinates, as top, left, bottom, right: the full height of 20, against
    // the right edge at 100.
    EXPECT_EQ((Rect32{0, 100 - kSpinArrowsWidth, 20, 100}), frame);
    Rect32 content;
    // The text area ends where the arrows begin, so the digits do not run beneath them.
    withArrows->GetContentRect(content);
    EXPECT_EQ(100 - kSpinArrowsWidth, content.right);
    EXPECT_TRUE(withArrows->ContainsPoint({5, 95})) << "the arrows belong to the field";
    EXPECT_FALSE(arrows->CanBeTarget());

    EXPECT_EQ(nullptr, plain->GetArrows()) << "another view user value";
    plain->GetContentRect(content);
    EXPECT_EQ(100, content.right);
}

// Typing may take the value out of range; the check that matters comes when the field is asked to
// resign. The first '1' replaces the selected "5", the second makes "11", and both are accepted
// although the maximum is 10.
TEST(KEditNumber, TypingIntoTheNativeFieldAndResigningWithAnError) {
    field_screen::TFieldScreen screen(5);
    KEditNumber& field = screen.Field();
    field.SetMaximum(10);
    screen.Application().SetTarget(&field); // everything selected: typing replaces it
    screen.Type(field, '1');
    screen.Type(field, '1');
    EXPECT_EQ("11", PeerText(field));
    EXPECT_TRUE(field.IsModified());
    EXPECT_EQ(kAboveMaximumError, field.GetValidationError());
    screen.Type(field, '\r');
    EXPECT_EQ("11", PeerText(field)) << "a single-line field leaves Return to the handler chain";

    // The first attempt finds 11 above 10, refuses and puts "5" back. As 5 is valid, the same call
    // succeeds the second time, so the order of these checks matters.
    EXPECT_FALSE(field.ResignCurrentTarget()) << "the error keeps the field the target";
    EXPECT_TRUE(field.IsTarget());
    EXPECT_EQ("5", PeerText(field)) << "the stored text is back";
    EXPECT_EQ(0, field.GetValidationError());
    EXPECT_TRUE(field.ResignCurrentTarget());
    EXPECT_FALSE(field.IsTarget());

    auto* memo = new KEditText;
    memo->InitWith(&screen.Pane(), {70, 40}, {50, 160}, 255, true);
    memo->SetText(TString255("ab"), false);
    screen.Application().SetTarget(memo);
    // Set after the field became the target, which selects everything; otherwise Return would
    // replace "ab" instead of splitting it between the letters.
    memo->SetSelection(1, 1, true);
    screen.Type(*memo, '\r');
    // The native Windows edit control stores a line break as two characters, so one key adds both.
    EXPECT_EQ("a\r\nb", PeerText(*memo)) << "a multi-line field takes Return as a line break";
}

} // namespace

}  // namespace KEditTextTestFile

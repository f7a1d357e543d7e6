// The static text: its stream, its text changes, its drawing, its mnemonic and the parameter
// texts it shows.
#include "controls/KStaticText.h"

#include "controls/KButton.h"
#include "controls/KPicture.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDrawers.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace KStaticTextTestFile {

using namespace control_test;

namespace {

/// A static text that counts `TextChanging`.
class TCountingText final : public KStaticText {
public:
    // The inherited method is not called, so counting is all that happens on a change.
    void TextChanging() override { ++fChanges; }
    int fChanges = 0;
};

/// A 'View' static text with the given stream fields, its text from 'STR#' 300.
ControlDescription StaticText(OSType id, int16_t justificationCode, int32_t style, bool multiLine = true,
                              int16_t textIndex = 1) {
    ControlDescription d;
    d.view.className = "KStaticText";
    d.view.id = id;
    d.view.size = {20, 100};
    d.view.reference = style;
    // The values are captured by copy because the function is kept in the description and runs
    // after `StaticText` has returned.
    d.classFields = [=](TObjectStreamWriter& w) {
        // These fields are written in the order and with the widths in which the control reads
        // them. A changed type or order would shift the ones that follow.
        w.WriteBoolean(multiLine);
        w.WriteBoolean(false);
        w.WriteShort(justificationCode);
        // The text is named by its string list and its index in it. Indexes start at 1, the
        // default, which picks the first string.
        w.WriteShort(300);
        w.WriteShort(textIndex);
    };
    return d;
}

/// Restores the four parameter texts to empty ones.
struct TParamTextScope {
    // The parameter texts are global. Being a destructor, this also runs when an ASSERT leaves the
    // test early, so no `^0` in a later test picks up an old value.
    ~TParamTextScope() { SetParamText(TString31(), TString31(), TString31(), TString31()); }
};

struct TKey : KEvent {
    explicit TKey(uint16_t character) : KEvent(nullptr) { fCharacter = character; }
};

/// The port's record of a fill.
std::string Fill(const Rect16& rect, const RGBColor16& color) {
    // Tests compare this with the port's log as a plain string, so the order (top, left, bottom,
    // right, then red, green, blue) and the single spaces must match the port exactly.
    return "fill " + std::to_string(rect.top) + " " + std::to_string(rect.left) + " " +
           std::to_string(rect.bottom) + " " + std::to_string(rect.right) + " " + std::to_string(color.red) +
           " " + std::to_string(color.green) + " " + std::to_string(color.blue);
}

TEST(KStaticText, TheStreamsJustificationCodeMapsOrFailsWithMinusOne) {
    THeadlessPlatform platform("/nowhere/tessera");
    RegisterStandardControls();
    struct Case {
        int16_t code;
        int32_t style;
        int16_t justification; ///< -100: the read fails with -1
    };
    // Both 0 and -2 mean left, 1 centre and -1 right. A style of 1 adds truncation to the
    // justification, as the fifth case shows, but does not rescue an unknown code: 3 still fails.
    const Case kCases[] = {{0, 0, kJustifyLeft},  {-2, 0, kJustifyLeft},
                           {1, 0, kJustifyCentre}, {-1, 0, kJustifyRight},
                           {-1, 1, kJustifyRight + kJustifyTruncate}, {2, 0, -100},
                           {3, 1, -100}};
    for (const Case& c : kCases) {
        TResourceChain chain({{'STR#', 300, resource_test::StringList({"Na&me:"})},
                              {'View', 200, PaneResource({StaticText('text', c.code, c.style)})}});
        SCOPED_TRACE(c.code);
        if (c.justification == -100) {
            // The call is expected to fail before it returns a tree. The `delete` matters only if
            // it succeeds after all, so that the unwanted tree is freed.
            EXPECT_FAILURE(delete GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true), kBadJustification);
            continue;
        }
        std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
        auto* text = dynamic_cast<KStaticText*>(pane->FindSubView('text'));
        ASSERT_NE(nullptr, text) << c.code;
        EXPECT_EQ(c.justification, text->GetJustification()) << c.code << " style " << c.style;
        TString255 shown;
        text->GetText(shown);
        EXPECT_STREQ("Na&me:", shown.GetText());
        // The mnemonic is the letter after the `&`, given in upper case although the text has a
        // small m. The text itself keeps the `&`.
        EXPECT_EQ('M', text->GetMnemonic());
    }
}

TEST(KStaticText, SetTextWithAnEqualTextNeitherRedrawsNorAnnouncesTheChange) {
    TControlScene scene;
    auto* text = new TCountingText;
    text->InitWith(scene.pane, {10, 10}, {20, 100}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    // The qualified name calls the event handler's own version directly, past any override in the
    // classes between.
    EXPECT_FALSE(text->KEventHandler::IsEnabled()) << "a static text never becomes the target";

    text->SetText(TString255("Ready"), true);
    EXPECT_EQ(1, text->fChanges);
    ASSERT_FALSE(scene.Port().fDrawing.empty());
    // Only the last record is compared, because the background and the colour are logged ahead of
    // the text.
    EXPECT_EQ("text 0 0 20 100 Ready", scene.Port().fDrawing.back()) << "drawn at once";

    scene.Port().fDrawing.clear();
    text->SetText(TString255("Ready"), true);
    // The count staying at 1 shows that an equal text is dropped before `TextChanging`, even
    // though a redraw was asked for.
    EXPECT_EQ(1, text->fChanges);
    EXPECT_TRUE(scene.Port().fDrawing.empty());

    text->SetText(TString255("ready"), false);
    EXPECT_EQ(2, text->fChanges) << "the comparison is case-sensitive";
    EXPECT_TRUE(scene.Port().fDrawing.empty()) << "no redraw was asked";
}

TEST(KStaticText, DrawsInTheDimmedColourWithTheFlagsOfItsSettings) {
    TControlScene scene;
    TSavedUIDefaults saved;
    // The two colours differ in every part, so the log shows which was used: 1 2 3 for a normal
    // text and 4 5 6 for a dimmed one.
    GetUIDefaults().buttonText = {1, 2, 3};
    GetUIDefaults().shadow2 = {4, 5, 6};
    auto* text = new KStaticText;
    text->InitWith(scene.pane, {0, 0}, {20, 100}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    text->SetText(TString255("Label"), false);
    struct Case {
        bool multiLine, erase, dimmed;
        int16_t justification;
        const char* color;
        TControlPort::TextFormat format;
    };
    // The second number of each format holds the drawing flags: 8 in all three cases, 2 | 4 added
    // for the single-line text and 1 for the erasing one.
    const Case kCases[] = {
        {true, false, false, kJustifyLeft, "color 1 2 3", {kJustifyLeft, 8}},
        {false, false, false, kJustifyCentre, "color 1 2 3", {kJustifyCentre, 2 | 4 | 8}},
        {true, true, true, kJustifyRight + kJustifyTruncate, "color 4 5 6", {kJustifyRight + kJustifyTruncate, 1 | 8}},
    };
    for (const Case& c : kCases) {
        // The setters are told not to redraw and the logs are cleared after them, so what is
        // compared below comes from the one `Draw` call.
        text->SetMultiLine(c.multiLine, false);
        text->SetErase(c.erase, false);
        text->SetJustification(c.justification, false);
        text->SetDimmed(c.dimmed, false, false);
        scene.Port().fDrawing.clear();
        scene.Port().fTextFormats.clear();
        text->Draw(scene.Port(), text->CalcExtent());
        std::vector<std::string> expected{c.color, "text 0 0 20 100 Label"};
        // Without the erase flag's white the background goes first: here the face colour.
        if (!c.erase) expected.insert(expected.begin(), Fill({0, 0, 20, 100}, GetUIDefaults().faceColor));
        EXPECT_EQ(expected, scene.Port().fDrawing) << c.justification;
        EXPECT_EQ(std::vector<TControlPort::TextFormat>{c.format}, scene.Port().fTextFormats) << c.justification;
    }
}

TEST(KStaticText, PaintsItsBackgroundUnderItsTextUnlessItLiesOnAPicture) {
    TSavedUIDefaults saved;
    // The face colour is set to something other than white, so that a fill shows which of the two
    // backgrounds was chosen.
    GetUIDefaults().faceColor = {0x1111, 0x2222, 0x3333};
    enum class Under { Nothing, PictureBefore, PictureAfter, PanelBefore };
    struct Case {
        const char* name;
        bool whiteBackground; ///< a white background drawer on the pane, else none in the tree
        bool erase;
        Under under; ///< a sibling view under the text's frame, drawn before or after it
        bool filled; ///< the content rectangle filled before the text, with the background's colour
    };
    const Case kCases[] = {
        {"no background: the face colour", false, false, Under::Nothing, true},
        {"the nearest background drawer's colour", true, false, Under::Nothing, true},
        {"the erase flag's white instead", true, true, Under::Nothing, false},
        {"on a picture drawn before it", true, false, Under::PictureBefore, false},
        {"under a picture drawn after it", true, false, Under::PictureAfter, true},
        {"on a plain panel drawn before it", false, false, Under::PanelBefore, true},
    };
    for (const Case& c : kCases) {
        TControlScene scene;
        if (c.whiteBackground) scene.pane->AddDrawer(new KWhiteDrawer, 10, false);
        const auto addSibling = [&](KView* sibling) {
            // The sibling covers rows 0 to 40 and columns 0 to 40, the text rows 10 to 30 and
            // columns 20 to 120. They overlap only in part, and that is enough for a picture to
            // suppress the fill.
            sibling->InitView(nullptr, scene.pane, {0, 0}, {40, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
        };
        // Siblings are drawn in the order they are added. One added here lies under the text, and
        // one added after the text lies over it, where it must not count as its background.
        if (c.under == Under::PictureBefore) addSibling(new KPicture);
        if (c.under == Under::PanelBefore) addSibling(new KView);
        auto* text = new KStaticText;
        text->InitWith(scene.pane, {10, 20}, {20, 100}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
        // The margins shrink the content of 20 x 100 to the rectangle 2, 3, 18, 97, which both the
        // fill and the text use.
        text->SetMargins({2, 3, 2, 3}, false);
        text->SetText(TString255("Label"), false);
        text->SetErase(c.erase, false);
        if (c.under == Under::PictureAfter) addSibling(new KPicture);
        ASSERT_TRUE(text->Focus(true, nullptr)) << c.name;
        scene.Port().fDrawing.clear();
        text->Draw(scene.Port(), text->CalcExtent());
        const RGBColor16& ink = GetUIDefaults().buttonText;
        std::vector<std::string> expected{"color " + std::to_string(ink.red) + " " +
                                              std::to_string(ink.green) + " " + std::to_string(ink.blue),
                                          "text 2 3 18 97 Label"};
        // The erasing case also has the white drawer, but it expects no fill, so this colour goes
        // unused there.
        const RGBColor16 background = c.whiteBackground ? kWhiteRGB : GetUIDefaults().faceColor;
        if (c.filled) expected.insert(expected.begin(), Fill({2, 3, 18, 97}, background));
        EXPECT_EQ(expected, scene.Port().fDrawing) << c.name;
    }
}

TEST(KStaticText, EachParameterMarkerIsReplacedOnceFromLeftToRight) {
    TParamTextScope restore;
    struct Case {
        const char* params[4];
        const char* text;
        const char* shown;
    };
    // Parameters are put in one after the other, from `^0` to `^3`. The search goes on behind each
    // inserted text, so `^0` holding `^0x` doesn't repeat without end. A marker of a later
    // parameter inside an inserted text is still found: `^0` becomes `^1` and then `one`. There is
    // no fifth parameter, so `^4` stays, and 34 characters are cut to the 31 that a parameter
    // holds.
    const Case kCases[] = {
        {{"disk", "", "", ""}, "No ^0 space on ^0.", "No disk space on disk."},
        {{"^0x", "", "", ""}, "a^0b^0", "a^0xb^0x"},           // a text holding its own marker
        {{"^0", "", "", ""}, "^0^0", "^0^0"},
        {{"^1", "one", "", ""}, "^0", "one"},                  // later markers are still replaced
        {{"A", "B", "C", "D"}, "^3^2^1^0^4", "DCBA^4"},
        {{"", "", "", ""}, "^", "^"},
        {{"0123456789012345678901234567890123", "", "", ""}, "^0", "0123456789012345678901234567890"},
    };
    // The substitution needs no parent or port, so a bare object on the stack will do.
    KStaticText text;
    for (const Case& c : kCases) {
        SetParamText(TString255(c.params[0]), TString255(c.params[1]), TString255(c.params[2]),
                     TString255(c.params[3]));
        TString255 result(c.text);
        text.SubstituteParams(result);
        EXPECT_STREQ(c.shown, result.GetText()) << c.text;
    }
}

TEST(KStaticText, TheDrawnTextShowsTheParameters) {
    TParamTextScope restore;
    TControlScene scene;
    auto* text = new KStaticText;
    text->InitWith(scene.pane, {0, 0}, {20, 100}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    text->SetText(TString255("Saving ^0"), false);
    // The parameter is set after the text, which shows that the markers are replaced when drawing
    // and not when the text is stored.
    SetParamText(TString255("scene.vtl"), TString255(), TString255(), TString255());
    text->Draw(scene.Port(), text->CalcExtent());
    EXPECT_EQ("text 0 0 20 100 Saving scene.vtl", scene.Port().fDrawing.back());
    TString255 stored;
    text->GetText(stored);
    EXPECT_STREQ("Saving ^0", stored.GetText()) << "the stored text keeps its markers";
}

TEST(KStaticText, ItsMnemonicSendsTheFirstSubviewsMessageWhenThatIsEnabled) {
    THeadlessPlatform platform("/nowhere/tessera");
    RegisterStandardControls();
    ControlDescription label = StaticText('labl', 0, 0);
    ControlDescription box;
    box.view.className = "KCheckBox";
    box.view.id = 'fld1';
    box.view.size = {16, 80};
    box.control.message = kCheckBoxMessage;
    box.classFields = [](TObjectStreamWriter& w) {
        w.WriteBoolean(false);
        w.WriteShort(-1);
        w.WriteShort(0);
    };
    // The check box becomes a subview of the label, not of the pane. The mnemonic reaches it only
    // through this nesting.
    label.subviews = {box};
    // Both static texts show the same string, so both have the mnemonic N. They differ only in
    // that the second has no subview.
    TResourceChain chain({{'STR#', 300, resource_test::StringList({"&Name"})},
                          {'View', 200, PaneResource({label, StaticText('lone', 0, 0)})}});
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    auto* text = static_cast<KStaticText*>(pane->FindSubView('labl'));
    auto* field = static_cast<KCheckBox*>(pane->FindSubView('fld1'));
    ASSERT_EQ('N', text->GetMnemonic());

    TKey key('N');
    field->SetEnabled(false, false);
    // The label must pass the key on as not taken, so that another view can still have it.
    EXPECT_FALSE(text->OfferKey(key)) << "a disabled field does not take it";
    EXPECT_FALSE(field->IsChecked());

    field->SetEnabled(true, false);
    EXPECT_TRUE(text->OfferKey(key));
    // The label only sends the message; the check box reacts to it by checking itself.
    EXPECT_TRUE(field->IsChecked()) << "the field took its own message";

    TKey other('X');
    EXPECT_FALSE(text->OfferKey(other));
    // The box must still be checked, since a message sent for the wrong key would have switched it
    // off again.
    EXPECT_TRUE(field->IsChecked());
    // The key matches this label's mnemonic too, so the refusal comes from the missing subview and
    // not from the letter.
    EXPECT_FALSE(static_cast<KStaticText*>(pane->FindSubView('lone'))->OfferKey(key)) << "no subview to take it";
}

} // namespace

}  // namespace KStaticTextTestFile

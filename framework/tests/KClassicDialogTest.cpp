/*
 * Exercises a dialog built from resource bytes: its item lists, templates, parameter texts, item
 * colours, native calls and item pictures. A typical test assembles the bytes in memory, offers
 * them by type and id through a TDialogResourceChain, reads them into a KClassicDialog and
 * compares the items or the call strings recorded by the platform or port. Order matters:
 * parameter texts are set before the items are read, and the item list is read before colours are
 * applied or pictures loaded. Failing reads are checked twice, for the code they raise and for
 * what the dialog still holds afterwards.
 */
#include "framework/KClassicDialog.h"

#include "foundation/FailureAlert.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/DialogResources.h"
#include "framework/tests/DrawingTestPlatform.h"
#include "framework/tests/PictureBytes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace KClassicDialogTestFile {

using namespace dialog_test;

namespace {

std::string TextOf(const TString& text) {
    return text.GetText();
}

// The texts of the dialog's items joined by "|".
std::string ItemTexts(const KClassicDialog& dialog) {
    std::string texts;
    // Items are numbered from 1, so the loop includes the count itself. A dialog without items
    // gives an empty string.
    for (int32_t i = 1; i <= dialog.CountItems(); ++i)
        texts += (i > 1 ? "|" : "") + TextOf(dialog.GetItem(i)->GetText());
    return texts;
}

// Sets the failure parameter text for the test's lifetime.
class TFailureParam {
public:
    // The old text is copied by the member initialiser, before the body overwrites it. The text is
    // shared state outside the test, so the destructor has to put it back or later tests would see
    // this one in place of "^3".
    explicit TFailureParam(const char* text) : fSaved(FailureParamText()) {
        FailureParamText().SetText(text);
    }
    ~TFailureParam() { FailureParamText() = fSaved; }

private:
    // Held by value: a reference would follow the new text and leave nothing to restore.
    TFailureParamString fSaved;
};

// A headless platform: native dialogs record what they are asked.
class KClassicDialogTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this platform is new as well. As a member
    // it is constructed before the chain and dialog in the test body and outlives both.
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
};

} // namespace

TEST(ParamTextSubstitute, ReplacesEachMarkerByItsParameter) {
    struct Case {
        const char* text;
        const char* p0;
        const char* p1;
        const char* expected;
    };
    // Markers are replaced one parameter after another, "^0" first. With "^1" for "^0" and "B" for
    // "^1", "^0|^1" becomes "^1|^1" and then "B|B". Text inserted for "^0" is not searched for
    // "^0" again, which is why "^0^0" can stand in for "^0" without growing further.
    const Case kCases[] = {
        {"^0 and ^0", "A", "B", "A and A"}, // every occurrence
        {"^1, ^0, ^2; ^3", "zero", "one", "one, zero, -; three"},
        {"^0", "^0^0", "", "^0^0"},  // an inserted text is not expanded again
        {"^0|^1", "^1", "B", "B|B"}, // ... by its own marker, but "^1" comes later
        {"^0^0", "", "", ""},        // an empty parameter removes the marker
        {"no markers ^ 0 ^4", "A", "B", "no markers ^ 0 ^4"},
        {"^", "A", "B", "^"},
    };
    for (const Case& c : kCases) {
        TString255 text(c.text);
        // The last two parameters are the same for every case; they give the "-" and "three" that
        // the second case expects.
        ParamTextSubstitute(text, TString255(c.p0), TString255(c.p1), TString255("-"), TString255("three"));
        EXPECT_EQ(c.expected, TextOf(text)) << c.text;
    }
}

TEST(ParamTextSubstitute, CutsWhatDoesNotFitTheText) {
    // The target holds 31 characters. "<" takes one, 30 of the 40 inserted characters fill the
    // rest, and the ">" after the marker is lost.
    TString31 text("<^0>");
    ParamTextSubstitute(text, TString255(std::string(40, 'x').c_str()), TString255(), TString255(),
                        TString255());
    EXPECT_EQ("<" + std::string(30, 'x'), TextOf(text));
}

TEST_F(KClassicDialogTest, ItemsOfEveryKindConsumeTheirData) {
    // Each item is read right only when the one before consumed exactly its own bytes.
    TDialogResourceChain chain(
        {{'DITL', 128,
          ItemList({TextItem(16, {1, 2, 3, 4}, "odd"), TextItem(8, {5, 6, 7, 8}, "even"),
                    TextItem(4, {9, 10, 11, 12}, "OK", true), IdItem(32, {13, 14, 15, 16}, 129),
                    IdItem(64, {17, 18, 19, 20}, 130), IdItem(7, {21, 22, 23, 24}, -7),
                    HelpItem({25, 26, 27, 28}, 131), UserItem({29, 30, 31, 32}),
                    UserItem({33, 34, 35, 36}, 99), TextItem(5, {37, 38, 39, 40}, ""),
                    TextItem(6, {41, 42, 43, 44}, "x")})}});
    KClassicDialog dialog;
    dialog.ReadDITL(128);
    struct Expected {
        int16_t kind;
        Rect16 rect;
        const char* text;
        int16_t id;
        bool enabled;
    };
    // The "OK" item was built with a final true and comes out disabled. A help item reads as kind
    // 0 with its resource id, while a user item keeps id 0 and no text even when built with 99.
    const Expected kItems[] = {
        {16, {1, 2, 3, 4}, "odd", 0, true},    {8, {5, 6, 7, 8}, "even", 0, true},
        {4, {9, 10, 11, 12}, "OK", 0, false},  {32, {13, 14, 15, 16}, "", 129, true},
        {64, {17, 18, 19, 20}, "", 130, true}, {7, {21, 22, 23, 24}, "", -7, true},
        {0, {25, 26, 27, 28}, "", 131, true},  {0, {29, 30, 31, 32}, "", 0, true},
        {0, {33, 34, 35, 36}, "", 0, true},    {5, {37, 38, 39, 40}, "", 0, true},
        {6, {41, 42, 43, 44}, "x", 0, true},
    };
    ASSERT_EQ(11, dialog.CountItems());
    for (int16_t i = 1; i <= 11; ++i) {
        const KDialogItem& item = *dialog.GetItem(i);
        // Items count from 1, the table from 0.
        const Expected& e = kItems[i - 1];
        EXPECT_EQ(i, item.GetIndex());
        EXPECT_EQ(e.kind, item.GetKind()) << i;
        EXPECT_EQ(e.rect, item.GetRect()) << i;
        EXPECT_EQ(e.text, TextOf(item.GetText())) << i;
        EXPECT_EQ(e.id, item.GetResourceId()) << i;
        EXPECT_EQ(e.enabled, item.IsEnabled()) << i;
        // No colour table has been read, so the colours are still the defaults that the colour
        // tests below also compare with.
        EXPECT_EQ(RGBColor16{}, item.GetTextColor()) << i;
        EXPECT_EQ(kNoItemColor, item.GetBackColor()) << i;
        EXPECT_FALSE(item.IsTransparent()) << i;
    }
    TString255 text;
    dialog.GetItem(1)->GetText(text);
    EXPECT_EQ("odd", TextOf(text));
    // Numbers just outside 1 to 11 give null; they are not moved to the nearest item.
    EXPECT_EQ(nullptr, dialog.GetItem(0));
    EXPECT_EQ(nullptr, dialog.GetItem(12));
}

TEST_F(KClassicDialogTest, AStoredCountOfZeroIsOneItem) {
    // The list stores the number of its items less one, so a single item is written as 0 and an
    // empty list cannot be expressed by a zero count.
    TDialogResourceChain chain({{'DITL', 128, ItemList({TextItem(8, {0, 0, 10, 10}, "only")})}});
    KClassicDialog dialog;
    dialog.ReadDITL(128);
    ASSERT_EQ(1, dialog.CountItems());
    EXPECT_EQ("only", TextOf(dialog.GetItem(1)->GetText()));
}

TEST_F(KClassicDialogTest, ItemTextsReceiveTheParameterAndFailureTexts) {
    const TFailureParam failure("scene.vtl");
    // The last text holds one variant per system: the part after "@W" is kept and the part after
    // "@M" dropped. "^1^2" shows that the blank at the end of "one " survives.
    TDialogResourceChain chain(
        {{'DITL', 128,
          ItemList({TextItem(8, {}, "^0 is ^0"), TextItem(16, {}, "^1^2"), TextItem(8, {}, "cannot read ^3"),
                    TextItem(4, {}, "@Mmac@Wwindows@")})}});
    KClassicDialog dialog;
    // Three parameters are given here, for "^0" to "^2"; "^3" takes the failure parameter text set
    // above.
    dialog.SetParamTexts(TString255("Lamp"), TString255("one "), TString255("two"));
    dialog.ReadDITL(128);
    EXPECT_EQ("Lamp is Lamp|one two|cannot read scene.vtl|windows", ItemTexts(dialog));
}

TEST_F(KClassicDialogTest, ParameterTextsAreCutTo255Bytes) {
    TDialogResourceChain chain({{'DITL', 128, ItemList({TextItem(8, {}, "^1")})}});
    KClassicDialog dialog;
    // This string has room for all 400 characters, so they reach SetParamTexts uncut and the limit
    // of 255 is not the test string's own.
    TString1023 longText(std::string(400, 'x').c_str());
    dialog.SetParamTexts(TString255(), longText, TString255());
    dialog.ReadDITL(128);
    EXPECT_EQ(std::string(255, 'x'), ItemTexts(dialog));
}

TEST_F(KClassicDialogTest, ItemColorsApplyToTextItemsOnly) {
    // The table starts with two words per item, flags and the offset of a style from the start of
    // the table. Four items take 4 * 4 = 16 bytes, so the first style lies at 16, and three
    // entries share it.
    Bytes table;
    // Entries: static text with all three fields, edit text with its background only, a button
    // with a style (ignored), a static text without an entry.
    for (uint16_t v : {0x6008, 16, 0x2000, 16, 0x6008, 16, 0, 0}) Put16(table, v);
    // One style of ten words: the text colour starts at byte 6, the background at byte 12, and the
    // last word, at byte 18, is the mode that makes the first item transparent.
    for (uint16_t v : {3, 0, 12, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 1}) Put16(table, v);
    TDialogResourceChain chain({{'DITL', 128,
                           ItemList({TextItem(8, {}, "a"), TextItem(16, {}, "b"), TextItem(4, {}, "c"),
                                     TextItem(8, {}, "d")})},
                          {'ictb', 128, table}});
    KClassicDialog dialog;
    dialog.ReadDITL(128);
    dialog.ReadItemColors(128);
    const KDialogItem& all = *dialog.GetItem(1);
    EXPECT_EQ((RGBColor16{0x1111, 0x2222, 0x3333}), all.GetTextColor());
    EXPECT_EQ((RGBColor16{0x4444, 0x5555, 0x6666}), all.GetBackColor());
    EXPECT_TRUE(all.IsTransparent());
    const KDialogItem& background = *dialog.GetItem(2);
    // The shared style does hold a text colour, but this item's flags, 0x2000, select the
    // background alone, so the text colour stays at its default.
    EXPECT_EQ(RGBColor16{}, background.GetTextColor());
    EXPECT_EQ((RGBColor16{0x4444, 0x5555, 0x6666}), background.GetBackColor());
    EXPECT_FALSE(background.IsTransparent());
    // Item 3 has the same flags and offset as item 1 and is passed over because it is a button;
    // item 4 is a text item whose flags are zero.
    for (int32_t i : {3, 4}) {
        EXPECT_EQ(RGBColor16{}, dialog.GetItem(i)->GetTextColor()) << i;
        EXPECT_EQ(kNoItemColor, dialog.GetItem(i)->GetBackColor()) << i;
        EXPECT_FALSE(dialog.GetItem(i)->IsTransparent()) << i;
    }
}

TEST_F(KClassicDialogTest, AlertReadsItsItemListAndRunsModally) {
    // Chooses the item the headless platform reports as hit, which RunModal returns below. It has
    // to be set before the dialog runs.
    fPlatform.SetDialogItemHit(2);
    TDialogResourceChain chain({{'ALRT', 300, Alert({80, 100, 200, 500}, 301)},
                          {'DITL', 301, ItemList({TextItem(4, {}, "OK"), TextItem(8, {}, "^0")})}});
    KClassicDialog dialog;
    dialog.SetParamTexts(TString255("Disk full"), TString255(), TString255());
    dialog.ReadALRT(300);
    // The dialog takes the id of its item list, 301, not that of the alert, 300; the recorded
    // native call uses the same id.
    EXPECT_EQ(301, dialog.GetResourceId());
    EXPECT_EQ((Rect16{80, 100, 200, 500}), dialog.GetRect());
    EXPECT_EQ(2, dialog.RunModal());
    // The native dialog receives the finished text: "^0" is already "Disk full" when the call is
    // recorded.
    EXPECT_EQ(std::vector<std::string>{"DialogRun 301 modal: OK|Disk full"}, fPlatform.Calls());
}

TEST_F(KClassicDialogTest, AMissingAlertRunsToZeroWithoutShowingAnything) {
    // The item list exists but the alert naming it does not, so the count of zero below comes from
    // the missing alert. Unlike ReadDLOG, ReadALRT raises no failure for that.
    TDialogResourceChain chain({{'DITL', 301, ItemList({TextItem(4, {}, "OK")})}});
    KClassicDialog dialog;
    dialog.ReadALRT(300);
    EXPECT_EQ(-1, dialog.GetResourceId());
    EXPECT_EQ(0, dialog.CountItems());
    EXPECT_EQ(0, dialog.RunModal());
    dialog.ShowModeless();
    EXPECT_TRUE(fPlatform.CallsStartingWith("DialogRun").empty());
}

TEST_F(KClassicDialogTest, AnAlertWithoutANativeDialogReadsNothing) {
    // Both resources are present and well formed, so the unchanged dialog is due to this setting
    // alone.
    fPlatform.SetCanMakeDialogs(false);
    TDialogResourceChain chain({{'ALRT', 300, Alert({}, 301)}, {'DITL', 301, ItemList({TextItem(4, {}, "OK")})}});
    KClassicDialog dialog;
    EXPECT_NO_FAILURE(dialog.ReadALRT(300));
    EXPECT_EQ(-1, dialog.GetResourceId());
    EXPECT_EQ(0, dialog.CountItems());
    EXPECT_EQ(0, dialog.RunModal());
}

TEST_F(KClassicDialogTest, DialogTemplateGivesRectangleTitleAndItems) {
    TDialogResourceChain chain({{'DLOG', 400, DialogTemplate({10, 20, 110, 320}, 401, "About")},
                          {'DITL', 401, ItemList({TextItem(4, {}, "OK")})}});
    KClassicDialog dialog;
    dialog.ReadDLOG(400);
    EXPECT_EQ(401, dialog.GetResourceId());
    EXPECT_EQ((Rect16{10, 20, 110, 320}), dialog.GetRect());
    EXPECT_EQ("About", TextOf(dialog.GetTitle()));
    EXPECT_EQ("OK", ItemTexts(dialog));
}

TEST_F(KClassicDialogTest, ALongTitleIsCutToWhatTheDialogHolds) {
    // The title is 100 characters long and the dialog keeps 63. That is no malformed template: the
    // read goes on and the items arrive.
    TDialogResourceChain chain({{'DLOG', 400, DialogTemplate({}, 401, std::string(100, 't'))},
                          {'DITL', 401, ItemList({TextItem(4, {}, "OK")})}});
    KClassicDialog dialog;
    dialog.ReadDLOG(400);
    EXPECT_EQ(std::string(63, 't'), TextOf(dialog.GetTitle()));
    EXPECT_EQ("OK", ItemTexts(dialog));
}

TEST_F(KClassicDialogTest, MissingDialogResourcesRaiseMinusFive) {
    TDialogResourceChain chain({{'DLOG', 400, DialogTemplate({}, 401, "No items")}});
    KClassicDialog dialog;
    EXPECT_FAILURE(dialog.ReadDLOG(399), -5);
    EXPECT_FAILURE(dialog.ReadDLOG(400), -5); // its item list is missing
    EXPECT_FAILURE(dialog.ReadDITL(401), -5);
    EXPECT_NO_FAILURE(dialog.ReadItemColors(401)); // a missing colour table is no failure
    // Without native dialogs ReadDLOG still looks for its resources and raises the failure,
    // whereas ReadALRT returns quietly.
    fPlatform.SetCanMakeDialogs(false);
    EXPECT_FAILURE(dialog.ReadDLOG(400), -5);
}

TEST_F(KClassicDialogTest, ModelessShowingClearsTheModalFlagUntilClosed) {
    // The alert and its item list can share the id 300, because a resource is found by type and id
    // together.
    TDialogResourceChain chain({{'ALRT', 300, Alert({}, 300)}, {'DITL', 300, ItemList({TextItem(8, {}, "Note")})}});
    KClassicDialog dialog;
    dialog.ReadALRT(300);
    EXPECT_TRUE(dialog.IsModal());
    dialog.ShowModeless();
    EXPECT_FALSE(dialog.IsModal());
    // Changing a text while the dialog is showing is passed on to the native dialog, so a
    // "DialogSetItemText" call appears between the run and the close.
    dialog.SetItemText(1, TString255("Later"));
    dialog.Close();
    EXPECT_TRUE(dialog.IsModal());
    const std::vector<std::string> expected{"DialogRun 300 modeless: Note", "DialogSetItemText 300 1 Later",
                                            "DialogClose 300"};
    EXPECT_EQ(expected, fPlatform.Calls());
}

// Malformed resources --------------------------------------------------------------------------------

TEST_F(KClassicDialogTest, MalformedItemListsRaiseMinusOneAndKeepTheItems) {
    // Three characters need a padding byte to reach an even length, so removing the last byte
    // takes away the padding and leaves the text whole. The reader insists on that byte.
    const Bytes good = ItemList({TextItem(8, {}, "odd")});
    Bytes noPadding = good;
    noPadding.pop_back();
    // Four characters need no padding, so this cut removes half of the text itself.
    Bytes textPastTheEnd = ItemList({TextItem(8, {}, "abcd")});
    textPastTheEnd.resize(textPastTheEnd.size() - 2);
    Bytes idCut = ItemList({IdItem(32, {}, 5)});
    idCut.pop_back();
    Bytes helpCut = ItemList({HelpItem({}, 5)});
    helpCut.resize(helpCut.size() - 2);
    Bytes userCut = ItemList({UserItem({})});
    userCut.pop_back();
    Bytes countTooHigh = ItemList({TextItem(8, {}, "a"), TextItem(8, {}, "b")});
    countTooHigh[1] = 5; // six items said, two there
    Bytes hugeCount = good;
    hugeCount[0] = 0xFF;
    hugeCount[1] = 0xFF;
    const Bytes countCut{0};
    // A count word of zero announces one item, and the 12 bytes left are too few to describe it.
    const Bytes rectCut{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes kCases[] = {noPadding,    textPastTheEnd, idCut,    helpCut, userCut,
                            countTooHigh, hugeCount,      countCut, rectCut};
    int16_t id = 500;
    // A sound list is read first so that a failing read has items to lose.
    std::vector<Resource> resources{{'DITL', 128, ItemList({TextItem(8, {}, "kept")})}};
    for (const Bytes& bytes : kCases) resources.push_back({'DITL', id++, bytes});
    TDialogResourceChain chain(resources);
    KClassicDialog dialog;
    dialog.ReadDITL(128);
    // The ids run from 500 in the order of kCases, and id now stands one past the last. In
    // countTooHigh two sound items come before the error, yet they must not show: the old items
    // stay until a whole list has been read.
    for (int16_t i = 500; i < id; ++i) {
        EXPECT_FAILURE(dialog.ReadDITL(i), -1);
        EXPECT_EQ("kept", ItemTexts(dialog)) << i;
    }
}

TEST_F(KClassicDialogTest, MalformedTemplatesRaiseMinusOne) {
    Bytes alertCut = Alert({}, 128);
    alertCut.resize(9);
    Bytes dialogCut = DialogTemplate({}, 128, "Title");
    dialogCut.pop_back(); // the title runs past the end
    Bytes dialogNoTitle = DialogTemplate({}, 128, "");
    dialogNoTitle.pop_back(); // not even its length byte
    TDialogResourceChain chain({{'ALRT', 300, alertCut},
                          {'DLOG', 400, dialogCut},
                          {'DLOG', 401, dialogNoTitle},
                          {'DITL', 128, ItemList({TextItem(4, {}, "OK")})}});
    KClassicDialog dialog;
    // A truncated alert is a failure, while a missing one is not.
    EXPECT_FAILURE(dialog.ReadALRT(300), -1);
    EXPECT_EQ(0, dialog.CountItems());
    EXPECT_FAILURE(dialog.ReadDLOG(400), -1);
    EXPECT_FAILURE(dialog.ReadDLOG(401), -1);
    // The item list 128 named by the templates is sound, so a count of zero shows that a broken
    // template stops the read before its items are taken.
    EXPECT_EQ(0, dialog.CountItems());
}

TEST_F(KClassicDialogTest, MalformedColorTablesRaiseMinusOneAndChangeNoItem) {
    auto entries = [](std::initializer_list<uint16_t> values) {
        Bytes b;
        for (uint16_t v : values) Put16(b, v);
        return b;
    };
    Bytes style = entries({0, 0, 0, 1, 2, 3, 4, 5, 6, 1}); // 20 bytes of style
    Bytes tooFewEntries = entries({0, 0});                 // two items need two entries
    // The second item asks for a text colour from the style at offset 8. That colour ends 12 bytes
    // into the style, at 20, and the table is cut to 19 bytes.
    Bytes foregroundPastTheEnd = entries({0, 0, 0x0008, 8});
    foregroundPastTheEnd.resize(8 + 11, 0); // the colour ends at 8 + 12
    // The first item's text colour lies within the table, but the second item's mode ends at 8 +
    // 20 = 28 and the table has 27 bytes. The style's text colour is 1, 2, 3, so the loop below
    // would notice if item 1 had been coloured before item 2 was checked.
    Bytes modePastTheEnd = entries({0x0008, 8, 0x4000, 8});
    modePastTheEnd.insert(modePastTheEnd.end(), style.begin(), style.end() - 1);
    // 0xFFF0 is 65520, far beyond this table of eight bytes; taken as a signed number it would be
    // -16 and point before the table.
    Bytes offsetFarAway = entries({0x2000, 0xFFF0, 0, 0});
    TDialogResourceChain chain({{'DITL', 128, ItemList({TextItem(8, {}, "a"), TextItem(16, {}, "b")})},
                          {'ictb', 128, tooFewEntries},
                          {'ictb', 129, foregroundPastTheEnd},
                          {'ictb', 130, modePastTheEnd},
                          {'ictb', 131, offsetFarAway}});
    KClassicDialog dialog;
    dialog.ReadDITL(128);
    for (int16_t id : {128, 129, 130, 131}) {
        EXPECT_FAILURE(dialog.ReadItemColors(id), -1);
        for (int32_t i : {1, 2}) {
            EXPECT_EQ(RGBColor16{}, dialog.GetItem(i)->GetTextColor()) << id;
            EXPECT_EQ(kNoItemColor, dialog.GetItem(i)->GetBackColor()) << id;
        }
    }
}

TEST(KClassicDialog, PictureAndIconItemsDrawAtTheirRectanglesTopLeft) {
    TDrawingTestPlatform platform;
    picture_test::Image image;
    // Eight bytes hold the single row of eight pixels, since the bounds are top, left, bottom,
    // right.
    image.rowBytes = 8;
    image.bounds = {0, 0, 1, 8};
    image.rows = picture_test::PackedRow(8, Bytes{0xF9, 0x5A});
    // Icon 302 and picture 130 are left out on purpose, and 'cicn' 300 is too short to be read.
    // Item 2 can therefore fail as malformed only if the 'cicn' is preferred to the sound 'ICON'
    // 300.
    TDialogResourceChain chain({{'DITL', 128,
                           ItemList({IdItem(kPictureItem, {}, 129), IdItem(kIconItem, {}, 300),
                                     IdItem(kIconItem, {}, 301), IdItem(kIconItem, {}, 302),
                                     TextItem(kButtonItem, {}, "OK"), IdItem(kPictureItem, {}, 130)})},
                          {'PICT', 129, picture_test::PictureWith({0, 0, 1, 8}, image)},
                          {'cicn', 300, Bytes(6, 0)}, // chosen before the 'ICON' of the same id
                          {'ICON', 300, Bytes(128, 0)},
                          {'ICON', 301, Bytes(128, 0)}});
    KClassicDialog dialog;
    dialog.ReadDITL(128);
    TRecordingPort port;
    EXPECT_NO_FAILURE(dialog.LoadItemPicture(port, 1, {10, 20, 90, 90}));
    EXPECT_NO_FAILURE(dialog.LoadItemPicture(port, 3, {5, 6, 7, 8}));
    EXPECT_NO_FAILURE(dialog.LoadItemPicture(port, 4, {5, 6, 7, 8})); // neither icon: nothing
    EXPECT_NO_FAILURE(dialog.LoadItemPicture(port, 5, {5, 6, 7, 8})); // a button: nothing
    EXPECT_NO_FAILURE(dialog.LoadItemPicture(port, 9, {5, 6, 7, 8})); // no such item
    // Each call lists the source rectangle, the destination and the final int16_t argument. Only
    // the top left of the item's rectangle counts: the picture, 1 high and 8 wide, goes from 10,
    // 20 to 11, 28, and the icon from 5, 6 to 37, 38 although its item rectangle measures 2 by 2.
    // Nothing is scaled.
    const std::vector<std::string> expected = {"DrawPixMap 0 0 1 8 10 20 11 28 0",
                                               "DrawPixMap 0 0 32 32 5 6 37 38 0"};
    EXPECT_EQ(expected, port.Calls());
    EXPECT_FAILURE(dialog.LoadItemPicture(port, 2, {}), kMalformedResource);
    // A missing picture raises a failure, whereas item 4, with neither kind of icon, was skipped
    // without one.
    EXPECT_FAILURE(dialog.LoadItemPicture(port, 6, {}), kIconResourceMissing);
}

TEST(KClassicDialog, ItemPicturesDrawWithColorZeroFollowingTheBackground) {
    // Notes, for every pixel map drawn, whether its colour entry 0 follows the background.
    class TBackgroundCheckPort final : public KPort {
    public:
        using KPort::DrawPixMap;
        void DrawPixMap(KPixMap& pixMap, const Rect16&, const Rect16&, int16_t) override {
            // The flag is learnt by setting it and taking the returned earlier state, which the
            // next line puts back so that the pixel map leaves unchanged.
            const bool tracks = pixMap.SetLocked(true);
            pixMap.SetLocked(tracks);
            fTracked.push_back(tracks);
        }
        std::vector<bool> fTracked;
    };
    TDrawingTestPlatform platform;
    TDialogResourceChain chain({{'DITL', 128, ItemList({IdItem(kIconItem, {}, 301)})}, {'ICON', 301, Bytes(128, 0)}});
    KClassicDialog dialog;
    dialog.ReadDITL(128);
    TBackgroundCheckPort port;
    dialog.LoadItemPicture(port, 1, {5, 6, 37, 38});
    // One entry is recorded per pixel map, so the comparison also demands that exactly one was
    // drawn.
    EXPECT_EQ(std::vector<bool>{true}, port.fTracked);
}

}  // namespace KClassicDialogTestFile

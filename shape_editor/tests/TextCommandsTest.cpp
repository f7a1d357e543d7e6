// The text commands on a style and a paragraph, the number dialogs and the font chooser they
// open, the font popup, and the text dialog driven headless with the program's resources.
#include "shape_editor/TextCommands.h"

#include "controls/KGroupView.h"
#include "controls/StandardControls.h"
#include "controls/TFixedNumberText.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KMenu.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/win32/FontList.h"
#include "shape_editor/TShapeEditor.h"
#include "shape_editor/TShapeListCommands.h"
#include "shape_editor/TShapeTracker.h"
#include "shape_editor/TTextDialogViews.h"
#include "shape_editor/tests/ShapeEditorScene.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/tests/TestFontSource.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TextCommandsTestFile {

using window_test::TTestEvent;
using window_test::TWindowWorld;

// Drives the text commands, the font popup and the text dialog against a headless application
// whose font list and resources are global state. A call that opens a dialog does not return until
// the dialog is dismissed, so a test first queues an event that will fill in and dismiss the
// window, then makes the call, then checks what came back. Fonts must be chosen before a style or
// a dialog is made, either the installed ones or a list of made-up names. The popup tests build
// the dialog without posing it and send its messages by hand, while the later ones go through the
// whole dialog and, at the end, through an editor's mouse click and the command it posts.
constexpr const char* kDejaVu = "DejaVu Sans";

/// A headless application with the program's resources, the shape editor's views and an active
/// menu holding the font menu.
class TextCommandsTest : public ::testing::Test {
protected:
    TextCommandsTest() {
        // Ports that take every drawing call: the dialogs draw their controls.
        fWorld.Platform().SetPortMaker([] { return new THeadlessPort; });
        // The context has to be set before the next line, which asks for it to give it the
        // resource chain. The destructor frees it again.
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        RegisterStandardControls();
        RegisterShapeEditorViews();
        // The menu starts with no items, so the first one a test adds is item 1.
        fMenu.AddMenu(kFontMenuId, {});
        SetMenuActive(&fMenu, true);
    }
    ~TextCommandsTest() override {
        // An event is still queued here when the dialog it waited for never came, as in the test
        // that cancels at the first question. It is deleted without being run, because its closure
        // may refer to locals of a test that has ended.
        while (KPostedEvent* event = fWorld.Application().NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
        // fMenu is a member and is destroyed right after this body, so it must stop being the
        // active menu first.
        SetMenuActive(&fMenu, false);
        // The font list outlives the fixture. Dropping it keeps one test's fonts from reaching the
        // next test.
        ResetFontList();
        FreeAppContext();
    }

    /// The installed fonts (DejaVu Sans among them), read afresh.
    static void UseInstalledFonts() {
        InstallPlatformFontServices();
        // The reset follows the install, so a list built from an earlier source is dropped and the
        // next use reads the new one.
        ResetFontList();
    }
    /// A style of DejaVu Sans at 12 points.
    static TTextStyle DejaVuStyle() {
        TTextStyle style;
        // The font list must hold DejaVu Sans at this point, since the result is used directly.
        // Call UseInstalledFonts first. The size is set separately because copying a font into a
        // style leaves the size as it was.
        GetFontList().FindFontByText(kDejaVu)->CopyFontTo(style);
        style.fSize = 12;
        return style;
    }
    /// The command of a new item `name` of the font menu.
    int32_t AddFontItem(const char* name) {
        fMenu.InsertMenuItem(kFontMenuId, TString255(name), -1, -1, 0);
        // The new item goes last, so its number is the count after the insertion: a second call on
        // the empty menu gives item 2.
        return MenuItemToCommand(kFontMenuId, int16_t(fMenu.CountMenuItems(kFontMenuId)));
    }
    /// When the next dialog comes, `body` runs on its window (the front window), which it must
    /// dismiss.
    void WhenDialogComes(std::function<void(KWindow&)> body) {
        // The event waits in the queue until a dialog's own loop takes it, so this must be called
        // before the code that opens the dialog. The body is copied into the event, but whatever
        // the body captured by reference must live until the dialog has closed.
        fWorld.Application().PostEvent(new TTestEvent([this, body] {
            KWindow* dialog = fWorld.Platform().GetFrontWindow();
            // ASSERT returns from this lambda, not from the test. With no window the body is
            // skipped and the test itself goes on.
            ASSERT_NE(nullptr, dialog);
            body(*dialog);
        }));
    }
    /// The number dialog's field, when it comes, shows its value in `shown` and takes `answer`
    /// (0: ends with Cancel).
    void AnswerNumber(float answer, float& shown, std::string& title) {
        // The answer is copied, while `shown` and `title` are written through references when the
        // dialog comes. They hold nothing useful until the call that opens the dialog has
        // returned.
        WhenDialogComes([answer, &shown, &title](KWindow& dialog) {
            auto* field = dynamic_cast<TFixedNumberText*>(dialog.FindSubView('Valu'));
            ASSERT_NE(nullptr, field);
            // The value is read before SetValue below replaces it, so this is what the dialog
            // itself started from.
            shown = field->GetValue();
            TString255 text;
            dialog.GetTitle(text);
            title = text.GetText();
            if (answer != 0) field->SetValue(answer, false);
            // Since 0 stands for Cancel, a test cannot use this helper to enter the number 0.
            dialog.DismissDialog(answer != 0 ? kOKItem : kCancelItem, false);
        });
    }
    template <class View>
    static View* Field(KWindow& dialog, OSType id) {
        // A view that is missing or of another type gives null and a recorded failure. ASSERT
        // cannot be used here, because it returns without a value and this function has to return
        // one.
        auto* view = dynamic_cast<View*>(dialog.FindSubView(id));
        EXPECT_NE(nullptr, view);
        return view;
    }

    // Declared first, so it is built before the other members and destroyed after them. The
    // constructor and destructor bodies can both rely on it.
    TWindowWorld fWorld;
    std::vector<std::string> fMenuLog;
    // The menu is built with fMenuLog, so the log has to be declared before it.
    menu_test::TRecordingMenu fMenu{"menu", fMenuLog};
};

/// The flags of the change that are set.
std::vector<int> SetFlags(const TTextChange& change) {
    // Listing the indexes lets one comparison check two things: a result of {kSizeChange} says
    // that this flag is set and that no other one is.
    std::vector<int> set;
    for (int i = 0; i < TTextChange::kFlagCount; ++i)
        if (change.flags[i]) set.push_back(i);
    return set;
}

TEST_F(TextCommandsTest, TextCommandsAreTheFontItemsSizesAndAlignmentsToOtherSize) {
    const int32_t fontItem = AddFontItem("Tess");
    struct Case {
        int32_t command;
        bool text;
    };
    // The rows sit on both sides of each range's ends: 800 to 899 and 1527 to 1537 are text
    // commands, while 799, 900, 1526 and 1538 are not. The last two rows work out to 0xF101 and
    // 0xEF01, as the shift binds before the bitwise or, and both must be refused.
    const Case kCases[] = {{799, false},
                           {800, true},
                           {899, true},
                           {900, false},
                           {1526, false},
                           {1527, true},
                           {1537, true},
                           {1538, false},
                           {fontItem, true},
                           {0x8000 | 113 << 8 | 1, false},
                           {0x8000 | 111 << 8 | 1, false}};
    for (const Case& c : kCases) EXPECT_EQ(c.text, IsTextCommand(c.command)) << c.command;
}

TEST_F(TextCommandsTest, CommandsSetTheirAttributeAndFlagOnADejaVuStyle) {
    UseInstalledFonts();
    // Marks a size or leading that the command must leave alone. The integer columns use -1 in the
    // same way.
    const float kNoValue = -1;
    struct Case {
        int32_t command;
        int flag;
        float size, leading;
        int16_t alignment, style;
    };
    // A size command carries its size as the distance from 800, so 872 gives 72 and 800 gives 0.
    // The alignments do not follow the command order: 1527, 1528 and 1529 give 0, 2 and 1. The
    // bits 0x3f99999a are the float nearest to 1.2.
    const Case kCases[] = {
        {800, kSizeChange, 0, kNoValue, -1, -1},
        {872, kSizeChange, 72, kNoValue, -1, -1},
        {1527, kJustificationChange, kNoValue, kNoValue, 0, -1},
        {1528, kJustificationChange, kNoValue, kNoValue, 2, -1},
        {1529, kJustificationChange, kNoValue, kNoValue, 1, -1},
        {1533, kStyleChange, kNoValue, kNoValue, -1, 3},
        {1534, kLeadingChange, kNoValue, std::bit_cast<float>(uint32_t(0x3f99999a)), -1, -1},
        {1535, kLeadingChange, kNoValue, 1.0f, -1, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        TTextStyle style = DejaVuStyle();
        style.fOfferedStyles = 1; // a font offering only plain
        style.SetStyleBits(0);
        TDrawParagraph paragraph;
        // None of the commands sets 3, so an alignment that is still 3 afterwards was really left
        // alone.
        paragraph.alignment = 3;
        TTextChange change;
        EXPECT_TRUE(ApplyTextCommand(c.command, paragraph, style, change, nullptr));
        EXPECT_EQ(std::vector<int>{c.flag}, SetFlags(change));
        EXPECT_EQ(c.size != kNoValue ? c.size : 12.0f, style.fSize);
        if (c.leading != kNoValue) {
            // The leading is compared bit by bit, so even a neighbouring float would fail.
            EXPECT_EQ(std::bit_cast<uint32_t>(c.leading), std::bit_cast<uint32_t>(style.fLeading));
        }
        EXPECT_EQ(c.alignment >= 0 ? c.alignment : 3, paragraph.alignment);
        // Command 1533 must give style 3 although the style offers plain alone, so the command
        // does not limit itself to the offered styles.
        EXPECT_EQ(c.style >= 0 ? c.style : 0, style.fStyle);
        EXPECT_STREQ(kDejaVu, style.fFontName.GetText());
    }
    TTextStyle style = DejaVuStyle();
    TDrawParagraph paragraph;
    TTextChange change;
    EXPECT_FALSE(IsTextCommand(1526));
    // True does not mean that something changed, so the flags have to be looked at for that. False
    // is the answer for a font item that no font matches.
    EXPECT_TRUE(ApplyTextCommand(1526, paragraph, style, change, nullptr)) << "not a text command: nothing";
    EXPECT_TRUE(SetFlags(change).empty());
}

TEST_F(TextCommandsTest, OtherLeadingAndOtherSizeAskAndCancellingLeavesTheStyle) {
    UseInstalledFonts();
    struct Case {
        int32_t command;
        float answer; // 0: Cancel
        float shown;  // what the dialog starts from
        const char* title;
        float leading, size; // afterwards
    };
    // The leading comes from the font itself, so it is read here rather than written as a fixed
    // number.
    const float kLeading = DejaVuStyle().fLeading;
    // The leading dialog works in percent and the style in a factor: answering 150 stores 1.5, and
    // the dialog opens with the current factor times 100. The size dialog shows and stores points
    // unchanged. The last two rows cancel and must end with the values they began with.
    const Case kCases[] = {
        {1536, 150, kLeading * 100, "Leading", 1.5f, 12},
        {1537, 24, 12, "Size", kLeading, 24},
        {1536, 0, kLeading * 100, "Leading", kLeading, 12},
        {1537, 0, 12, "Size", kLeading, 12},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.command << " answering " << c.answer);
        TTextStyle style = DejaVuStyle();
        TDrawParagraph paragraph;
        TTextChange change;
        float shown = 0;
        std::string title;
        // Queued before the command is applied, since ApplyTextCommand returns or fails only once
        // the dialog has been dismissed.
        AnswerNumber(c.answer, shown, title);
        if (c.answer != 0) {
            EXPECT_TRUE(ApplyTextCommand(c.command, paragraph, style, change, nullptr));
            EXPECT_EQ(std::vector<int>{c.command == 1536 ? kLeadingChange : kSizeChange}, SetFlags(change));
        } else {
            // Cancel does not come back as a false answer. It leaves ApplyTextCommand as a failure
            // with number 0 and the silent message, so a caller's code after the call is not
            // reached.
            const auto raised =
                CatchRaisedFailure([&] { ApplyTextCommand(c.command, paragraph, style, change, nullptr); });
            ASSERT_TRUE(raised);
            EXPECT_EQ(0, raised->Number());
            EXPECT_EQ(kSilentFailureMessage, raised->Message());
            EXPECT_TRUE(SetFlags(change).empty());
        }
        EXPECT_NEAR(c.shown, shown, 0.01f);
        EXPECT_EQ(c.title, title);
        EXPECT_FLOAT_EQ(c.leading, style.fLeading);
        EXPECT_EQ(c.size, style.fSize);
        EXPECT_EQ(nullptr, fWorld.Platform().GetFrontWindow()) << "the dialog is closed";
    }
}

TEST_F(TextCommandsTest, AFontItemCopiesTheFontItNames) {
    UseInstalledFonts();
    // An item ahead of the wanted one makes that one item 2, so the command must find the name by
    // its own item number and not take the first in the menu.
    AddFontItem("Not a font at all");
    const int32_t dejaVu = AddFontItem(kDejaVu);
    TTextStyle style;
    GetFontList().GetFont(1)->CopyFontTo(style);
    // The style must start with another font, or the name check below would hold even if nothing
    // had been copied.
    ASSERT_STRNE(kDejaVu, style.fFontName.GetText());
    style.fSize = 30;
    TDrawParagraph paragraph;
    TTextChange change;
    EXPECT_TRUE(ApplyTextCommand(dejaVu, paragraph, style, change, nullptr));
    EXPECT_EQ(std::vector<int>{kFontChange}, SetFlags(change));
    EXPECT_STREQ(kDejaVu, style.fFontName.GetText());
    EXPECT_EQ(GetFontList().FindFontByText(kDejaVu)->fFontNumber, style.fFontNumber);
    // A font command changes the font and keeps the size the style already had.
    EXPECT_EQ(30, style.fSize);
}

TEST_F(TextCommandsTest, AFontItemThatNoFontAnswersLeavesTheStyleAndAnswersFalse) {
    // The font list is empty while this object lives. The menu still has an item named "Tess", so
    // the command gets a name but finds no font for it.
    test_fonts::TestFontSource noFonts({});
    const int32_t item = AddFontItem("Tess");
    TTextStyle style = test_fonts::TessStyle(20);
    TDrawParagraph paragraph;
    TTextChange change;
    EXPECT_FALSE(ApplyTextCommand(item, paragraph, style, change, nullptr));
    EXPECT_TRUE(SetFlags(change).empty());
    EXPECT_STREQ("Tess", style.fFontName.GetText());
    EXPECT_EQ(20, style.fSize);
}

// The font popup ------------------------------------------------------------------------------

/// `count` test fonts named "Font001", "Font002", ...
std::vector<test_fonts::Family> NumberedFonts(int count) {
    std::vector<test_fonts::Family> families;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        // Padding to three digits gives the same order by name as by number, so font 2 stays ahead
        // of font 10 and GetFont(3) is "Font003".
        std::snprintf(name, sizeof name, "Font%03d", i);
        families.push_back({name});
    }
    return families;
}

std::string ItemText(KPopupView& popup, int16_t item) {
    TString255 text;
    popup.GetItemText(item, text);
    return text.GetText();
}

/// The text dialog made from its resource (not posed), set up for new text.
class TextDialogTest : public TextCommandsTest {
protected:
    void MakeDialog(const TTextStyle& style) {
        // The window is made but no dialog loop runs on it, so the tests call its views directly
        // instead of queueing an answer.
        fDialog = GetViewServer().MakeWindow(kTextDialogId, nullptr);
        ASSERT_NE(nullptr, fDialog);
        fFont = dynamic_cast<KFontPopupView*>(fDialog->FindSubView(kFontPopupId));
        fStyle = dynamic_cast<KPopupView*>(fDialog->FindSubView(kStylePopupId));
        fMain = dynamic_cast<TTextDlogSuperView*>(fDialog->FindSubView(kTextMainViewId));
        ASSERT_TRUE(fFont && fStyle && fMain);
        // The popup is filled from the current font list before SetUp, which then selects the
        // style's font among the items. A test must therefore have its font source in place before
        // it calls MakeDialog.
        FillFontPopup(*fFont);
        TDrawStyle drawStyle;
        fMain->SetUp(nullptr, style, drawStyle);
    }
    ~TextDialogTest() override {
        // This runs before the base destructor, so the window closes while the application context
        // still exists. The pointer is null when a test made no dialog.
        if (fDialog) fDialog->Close();
    }
    /// The font popup's choice of `item`, as the popup reports it.
    void ChooseFont(int16_t item) {
        fFont->SetCurrentItem(item, false);
        // Setting the item by itself does not play the part of a user's choice. The message to the
        // main view is what makes it take up the font, refill the style popup or open the chooser.
        fMain->DoEvent(kPopupMessage, fFont, nullptr);
    }
    /// The font chooser, when it comes, picks row `row` and confirms.
    void PickInChooser(int16_t row) {
        // Must be called before ChooseFont(129), which opens the chooser and waits in it. Rows
        // count from 1 through the whole font list, so row 130 is "Font130".
        WhenDialogComes([row](KWindow& chooser) {
            auto* list = dynamic_cast<TFontListView*>(chooser.FindSubView('List'));
            ASSERT_NE(nullptr, list);
            list->SelectRow(row, false, false, true);
            chooser.DismissDialog(kOKItem, false);
        });
    }

    KWindow* fDialog = nullptr;
    // This view and the two below are found inside fDialog. They are not deleted here and must not
    // be used after it closes.
    KFontPopupView* fFont = nullptr;
    KPopupView* fStyle = nullptr;
    TTextDlogSuperView* fMain = nullptr;
};

TEST_F(TextDialogTest, WithFiveFontsThePopupHoldsTheirNames) {
    test_fonts::TestFontSource fonts(NumberedFonts(5));
    TTextStyle style;
    GetFontList().GetFont(3)->CopyFontTo(style);
    MakeDialog(style);
    ASSERT_EQ(5, fFont->CountItems());
    for (int16_t i = 1; i <= 5; ++i)
        EXPECT_EQ(GetFontList().GetFont(i)->fFontName.GetText(), ItemText(*fFont, i));
    EXPECT_EQ(3, fFont->GetCurrentItem()) << "the style's font";
    EXPECT_STREQ("Font003", fMain->GetFontName().GetText());
}

TEST_F(TextDialogTest, WithManyFontsTheChooserItemAddsItsFontAsItem130AndReplacesIt) {
    test_fonts::TestFontSource fonts(NumberedFonts(130));
    TTextStyle style;
    GetFontList().GetFont(1)->CopyFontTo(style);
    MakeDialog(style);
    // With 130 fonts the popup stops at 129 items: 128 and then the one that opens the chooser.
    ASSERT_EQ(129, fFont->CountItems());
    // 0x85 is the ellipsis in the Windows-1252 character set.
    EXPECT_EQ("Other\x85", ItemText(*fFont, 129));
    PickInChooser(130);
    ChooseFont(129);
    ASSERT_EQ(130, fFont->CountItems());
    EXPECT_EQ("Font130", ItemText(*fFont, 130));
    EXPECT_EQ(130, fFont->GetCurrentItem());
    EXPECT_STREQ("Font130", fMain->GetFontName().GetText());
    PickInChooser(129);
    ChooseFont(129);
    ASSERT_EQ(130, fFont->CountItems()) << "the extra item is replaced";
    // Item 130 now names Font129, so an item's number does not tell the font's number once the
    // chooser has been used.
    EXPECT_EQ("Font129", ItemText(*fFont, 130));
    EXPECT_STREQ("Font129", fMain->GetFontName().GetText());
    ChooseFont(2); // a listed font leaves the extra item alone
    EXPECT_EQ(2, fFont->GetCurrentItem());
    EXPECT_STREQ("Font002", fMain->GetFontName().GetText());
}

TEST_F(TextDialogTest, TheStylePopupListsTheOfferedStylesAndAFontChoiceRefillsIt) {
    test_fonts::TestFontSource fonts(
        {{"Alpha", kFontTrueType, {0, 1}}, {"Beta", kFontTrueType, {0, 1, 2, 3}}});
    TTextStyle style;
    GetFontList().FindFontByText("Alpha")->CopyFontTo(style);
    MakeDialog(style);
    ASSERT_EQ(2, fStyle->CountItems());
    EXPECT_EQ("Plain", ItemText(*fStyle, 1));
    EXPECT_EQ("Bold", ItemText(*fStyle, 2));
    fStyle->SetCurrentItem(2, false);
    // In this popup the style value is one less than the item number: item 2, "Bold", is style 1.
    EXPECT_EQ(1, fMain->GetSelectedStyle());
    ChooseFont(2); // Beta
    ASSERT_EQ(4, fStyle->CountItems());
    EXPECT_EQ("Bold Italic", ItemText(*fStyle, 4));
    // A new font puts the popup back on its first item, even though Beta also offers the bold that
    // was selected for Alpha.
    EXPECT_EQ(1, fStyle->GetCurrentItem());
    // The argument is a style value and not an item number, so 2 selects item 3.
    fMain->SelectStyleItem(2);
    EXPECT_EQ(3, fStyle->GetCurrentItem());
    EXPECT_EQ(2, fMain->GetSelectedStyle());
}

/// A popup whose native menu, while it tracks, highlights item `item` (or fails).
class TScriptedFontPopup final : public KFontPopupView {
public:
    enum class Track { Highlight, Fail };
    void UseScriptedPeer(int16_t item, Track track) {
        // The peer in place is deleted before the pointer is overwritten. A second call thus frees
        // the first scripted peer, so peers are to be swapped between two trackings and not during
        // one.
        delete fPeer;
        fPeer = new TPeer(*this, item, track);
    }

private:
    class TPeer final : public KControlPeer {
    public:
        // The peer keeps a reference to the popup that holds it, so it must not outlive that
        // popup.
        TPeer(TScriptedFontPopup& popup, int16_t item, Track track)
            : fPopup(popup), fItem(item), fTrack(track) {}
        // A native control that keeps nothing.
        bool IsVisible() override { return true; }
        void Show() override {}
        void Hide() override {}
        void SetVisible(bool) override {}
        void Attach(KWindowPeer*) override {}
        void SetHilite(bool) override {}
        void SetEnabled(bool) override {}
        void MoveTo(int16_t, int16_t) override {}
        void SetSize(int16_t, int16_t) override {}
        void SetFontSpec(const KFontSpec&) override {}
        void Redraw() override {}
        int16_t GetValue() override { return 1; }
        int16_t GetMinimum() override { return 1; }
        int16_t GetMaximum() override { return fPopup.CountItems(); }
        void SetValue(int16_t) override {}
        void SetMinimum(int16_t) override {}
        void SetMaximum(int16_t) override {}
        int32_t TrackMouse(Point16) override {
            // Noted before anything is highlighted or fails, so it tells whether the popup had
            // already turned samples on when it handed the mouse to its native menu.
            fPopup.wasShowingSample = fPopup.IsShowingSample();
            // Failure does not return: it leaves TrackMouse here, so no item is highlighted in
            // this case.
            if (fTrack == Track::Fail) Failure(-108, 0);
            // The native menu highlights an item as its owner draws it.
            fPopup.HighlightItem(fItem, true);
            return 1;
        }

    private:
        TScriptedFontPopup& fPopup;
        int16_t fItem;
        Track fTrack;
    };

public:
    bool wasShowingSample = false;
};

TEST_F(TextDialogTest, WhileTheMenuIsOpenAHighlightedFontShowsItsSampleTipUntilItCloses) {
    test_fonts::TestFontSource fonts(NumberedFonts(3));
    auto window = window_test::NewListedWindow({100, 100, 400, 300}, "popup");
    window->Open();
    auto* popup = new TScriptedFontPopup;
    popup->InitWithMenu(window.get(), {10, 10}, {20, 120}, kSizeKeepCurrent, kSizeKeepCurrent, 1512, 1, -1, 0,
                        KFontSpec());
    // The items that came with the menu are removed first, so that the fonts start at item 1 and
    // item 2 is "Font002".
    popup->RemoveAllItems(false);
    FillFontPopup(*popup);
    // Highlighted outside tracking, an item shows no tip.
    popup->HighlightItem(2, true);
    EXPECT_TRUE(fWorld.Platform().ToolTipCalls().empty());

    popup->UseScriptedPeer(2, TScriptedFontPopup::Track::Highlight);
    KEvent event(nullptr);
    // The scripted peer tracks inside this call, so by its return the tip has been both shown and
    // hidden.
    popup->DoMouseDown({5, 5}, event, nullptr);
    EXPECT_TRUE(popup->wasShowingSample);
    EXPECT_FALSE(popup->IsShowingSample());
    const std::vector<std::string>& tips = fWorld.Platform().ToolTipCalls();
    ASSERT_EQ(2u, tips.size());
    // Searching backwards from position 0 can match just at the start, so a result of 0 means that
    // the call begins with this text.
    EXPECT_EQ(0u, tips[0].rfind("ShowToolTip ", 0)) << tips[0];
    EXPECT_NE(std::string::npos, tips[0].find(" AaBbYyZz")) << tips[0];
    EXPECT_EQ("HideToolTip", tips[1]);
    EXPECT_STREQ("Font002", popup->GetSampleFont().GetName());
    EXPECT_EQ(28, popup->GetSampleFont().GetSize());
    EXPECT_EQ(0, popup->GetSampleFont().GetStyle());

    popup->UseScriptedPeer(2, TScriptedFontPopup::Track::Fail);
    EXPECT_FAILURE(popup->DoMouseDown({5, 5}, event, nullptr), -108);
    // The sample state is cleared even when tracking ends by a failure and not by a normal return.
    EXPECT_FALSE(popup->IsShowingSample());
    EXPECT_EQ("HideToolTip", fWorld.Platform().ToolTipCalls().back());
}

// The text dialog -------------------------------------------------------------------------------

/// What the dialog is answered with.
struct TTextAnswer {
    // An empty text, or a 0 in the fields below, means that the dialog's field is not touched and
    // keeps the value the dialog gave it.
    std::string text;
    int32_t size = 0;
    float scale = 0;
    OSType alignment = 0;
    OSType button = kOKItem;
};

class RunTextDialogTest : public TextCommandsTest {
protected:
    // The base constructor has already run, so the application context exists when the fonts are
    // installed.
    RunTextDialogTest() { UseInstalledFonts(); }
    void Answer(const TTextAnswer& answer) {
        // The answer is captured by value because the event runs later, when a temporary passed by
        // the test may be gone.
        WhenDialogComes([answer](KWindow& dialog) {
            if (!answer.text.empty())
                Field<KEditText>(dialog, kTextFieldId)->SetText(THeapString(answer.text.c_str()), false);
            if (answer.size) Field<KEditNumber>(dialog, kSizeFieldId)->SetNumber(answer.size, false);
            if (answer.scale != 0)
                Field<TFixedNumberText>(dialog, kScaleFieldId)->SetValue(answer.scale, false);
            if (answer.alignment)
                Field<KGroupView>(dialog, kAlignmentClusterId)->SelectById(answer.alignment);
            dialog.DismissDialog(answer.button, false);
        });
    }
    /// A text of `runs` runs of "Ab" in DejaVu Sans.
    static std::unique_ptr<TTextShape> MakeText(int runs, float size = 18) {
        TTextStyle style = DejaVuStyle();
        style.fSize = size;
        // The values from here on differ from one another, so a dialog that put one of them into
        // the wrong field would be noticed.
        style.fLeading = 1.5f;
        style.fWordSpacingH = 2;
        style.fCharSpacingH = 3;
        style.fBaselineShift = 4;
        TDrawParagraph paragraph;
        paragraph.scale = 1.25f;
        paragraph.indent = 6;
        paragraph.alignment = 2;
        auto text = std::make_unique<TTextShape>();
        // Each Begin is closed by its own End from the inside out: a character is ended before the
        // next is added, a run before the next run, and the text last.
        text->BeginText(TDrawFillMode(), paragraph);
        for (int run = 0; run < runs; ++run) {
            text->BeginRun(style, TDrawStyle());
            for (char c : std::string("Ab")) {
                text->AddCharacter(TDrawCharacter(uint8_t(c)));
                text->EndCharacter();
            }
            text->EndRun();
        }
        text->EndText();
        return text;
    }
    bool Run(const TTextShape* text, std::unique_ptr<TTextShape>& made) {
        TTextShape* shape = nullptr;
        const bool answered = RunTextDialog(text, shape, DejaVuStyle(), {100, 50});
        // The caller's pointer takes the new shape over at once, so it is freed with the test.
        made.reset(shape);
        // The answer and the shape must agree: true comes with a shape, false with a null pointer.
        EXPECT_EQ(answered, shape != nullptr);
        return answered;
    }
};

TEST_F(RunTextDialogTest, NewTextTakesTheTypedTextSizeScaleAndAlignmentAtThePosition) {
    // The scale is typed in percent, so 150 becomes 1.5, and the button 'ARgt' stands for
    // alignment 2. The size 24 replaces the 12 of the style passed in.
    Answer({"Hi", 24, 150, 'ARgt'});
    std::unique_ptr<TTextShape> made;
    ASSERT_TRUE(Run(nullptr, made));
    ASSERT_EQ(1, made->CountChildren());
    EXPECT_EQ(2, made->GetRun(1)->CountChildren());
    EXPECT_EQ(24, made->GetFirstSize());
    EXPECT_FLOAT_EQ(1.5f, made->GetParagraph().scale);
    EXPECT_EQ(2, made->GetParagraph().alignment);
    EXPECT_EQ(100, made->GetParagraph().left);
    EXPECT_EQ(50, made->GetParagraph().top);
    TTextStyle first;
    ASSERT_TRUE(made->GetFirstStyle(first));
    EXPECT_STREQ(kDejaVu, first.fFontName.GetText());
    EXPECT_EQ(nullptr, fWorld.Platform().GetFrontWindow()) << "the dialog is closed";
}

TEST_F(RunTextDialogTest, ATextTooLongIsCutTo255AfterTheAlert) {
    Answer({std::string(300, 'x')});
    std::unique_ptr<TTextShape> made;
    ASSERT_TRUE(Run(nullptr, made));
    EXPECT_EQ(255, made->GetRun(1)->CountChildren());
    // The alert goes through the platform's own dialog call, so it is looked up in the call log
    // and needs no queued answer of its own.
    const std::vector<std::string> alerts = fWorld.Platform().CallsStartingWith("DialogRun 1551");
    ASSERT_EQ(1u, alerts.size());
    EXPECT_NE(std::string::npos, alerts[0].find("255")) << alerts[0];
}

TEST_F(RunTextDialogTest, EmptyTextsEmptyBoundsAndCancelGiveNoText) {
    // The first answer types nothing, the second types three spaces, which are characters and
    // still give no shape, and the third types a good text but cancels.
    for (const TTextAnswer& answer :
         {TTextAnswer{""}, TTextAnswer{"   "}, TTextAnswer{"Hi", 0, 0, 0, kCancelItem}}) {
        SCOPED_TRACE("\"" + answer.text + "\"");
        Answer(answer);
        std::unique_ptr<TTextShape> made;
        EXPECT_FALSE(Run(nullptr, made));
        EXPECT_EQ(nullptr, fWorld.Platform().GetFrontWindow());
    }
}

TEST_F(RunTextDialogTest, ATextOfTwoRunsAsksFirstAndItsCancelOpensNoDialog) {
    const auto text = MakeText(2);
    bool dialogCame = false;
    WhenDialogComes([&dialogCame](KWindow& dialog) {
        dialogCame = true;
        dialog.DismissDialog(kCancelItem, false);
    });
    // Button 1 is the first one in the logged list, "Cancel", so the question is answered with no.
    fWorld.Platform().SetDialogItemHit(1);
    std::unique_ptr<TTextShape> made;
    EXPECT_FALSE(Run(text.get(), made));
    // The question is asked once, and the event queued above must still be waiting afterwards.
    EXPECT_EQ(1u, fWorld.Platform().CallsStartingWith("DialogRun 1550 modal: Cancel|Continue|").size());
    EXPECT_FALSE(dialogCame);
}

TEST_F(RunTextDialogTest, AOneRunTextShowsItsValuesInTheFields) {
    const auto text = MakeText(1);
    struct Shown {
        int32_t size = 0;
        float scale = 0, indent = 0, shift = 0, leading = 0, wordSpacing = 0, charSpacing = 0;
        OSType alignment = 0;
        std::string text, font;
    } shown;
    WhenDialogComes([&shown](KWindow& dialog) {
        shown.size = Field<KEditNumber>(dialog, kSizeFieldId)->GetNumber();
        shown.scale = Field<TFixedNumberText>(dialog, kScaleFieldId)->GetValue();
        shown.indent = Field<TFixedNumberText>(dialog, kIndentFieldId)->GetValue();
        shown.shift = Field<TFixedNumberText>(dialog, kShiftFieldId)->GetValue();
        shown.leading = Field<TFixedNumberText>(dialog, kLeadingFieldId)->GetValue();
        shown.wordSpacing = Field<TFixedNumberText>(dialog, kWordSpacingFieldId)->GetValue();
        shown.charSpacing = Field<TFixedNumberText>(dialog, kCharSpacingFieldId)->GetValue();
        shown.alignment = Field<KGroupView>(dialog, kAlignmentClusterId)->GetSelectedId();
        THeapString characters;
        Field<KEditText>(dialog, kTextFieldId)->GetText(characters);
        shown.text = characters.GetText();
        shown.font = Field<TTextDlogSuperView>(dialog, kTextMainViewId)->GetFontName().GetText();
        dialog.DismissDialog(kCancelItem, false);
    });
    std::unique_ptr<TTextShape> made;
    // The dialog is cancelled, so there is no new text. The values were collected while it was
    // open, before it was dismissed.
    EXPECT_FALSE(Run(text.get(), made));
    EXPECT_TRUE(fWorld.Platform().CallsStartingWith("DialogRun 1550").empty());
    EXPECT_EQ(18, shown.size);
    // Scale and leading are shown in percent, 1.25 as 125 and 1.5 as 150, while indent, shift and
    // spacings appear as they are stored.
    EXPECT_FLOAT_EQ(125, shown.scale);
    EXPECT_FLOAT_EQ(6, shown.indent);
    EXPECT_FLOAT_EQ(4, shown.shift);
    EXPECT_FLOAT_EQ(150, shown.leading);
    EXPECT_FLOAT_EQ(2, shown.wordSpacing);
    EXPECT_FLOAT_EQ(3, shown.charSpacing);
    EXPECT_EQ(OSType('ARgt'), shown.alignment);
    EXPECT_EQ("Ab", shown.text);
    EXPECT_EQ(kDejaVu, shown.font);
}

TEST_F(RunTextDialogTest, ATextWithAChildThatIsNoRunRaisesMinus1AndTheDialogCloses) {
    const auto text = MakeText(1);
    text->AddChild(new TPathShape);
    TTextShape* made = nullptr;
    // No answer is queued, as the failure must come before the dialog would wait for one.
    // RunTextDialog is called directly so that the shape pointer can be checked after the failure.
    EXPECT_FAILURE(RunTextDialog(text.get(), made, DejaVuStyle(), {0, 0}), -1);
    EXPECT_EQ(nullptr, made);
    EXPECT_EQ(nullptr, fWorld.Platform().GetFrontWindow());
}

// The text tool -------------------------------------------------------------------------------

TEST_F(RunTextDialogTest, TheTextToolPostsNewTextAtTheClickAndAChangedCopyOfAClickedText) {
    using namespace shape_editor_test;
    auto window = window_test::NewListedWindow({100, 100, 400, 400}, "pane");
    window->Open();
    auto* pane = new KView;
    pane->InitView(nullptr, window.get(), {0, 0}, {300, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    const bool doubleBuffering = GetDrawingPortDoubleBuffering();
    // Double buffering is a global setting, switched off just while the port is made and then put
    // back to what it was.
    SetDrawingPortDoubleBuffering(false);
    TDrawingPort port(300.0f, nullptr);
    SetDrawingPortDoubleBuffering(doubleBuffering);
    CallLog log;
    TCountingHandler handler;
    TShapeDrawing drawing;
    TRecordingEditor editor(pane, &port, &handler, log, TRecordingEditor::Host::No);
    editor.SetDocument(&drawing, nullptr);
    editor.toolMode = kTextTool;
    editor.textStyle = DejaVuStyle();
    // Takes a point in the drawing's units and turns it into the device point a mouse event would
    // carry. `hit` is written by the editor.
    const auto click = [&](Vector2 at, bool& hit) {
        KEvent event(nullptr);
        event.fLeftButton = true;
        return editor.DoMouseCommand(TShapeTracker::ToDevice(editor, at), event, hit);
    };

    // New text where the click was, filled black.
    Answer({"Hi", 24});
    // Starts as true so that the false checked below must have been written by the click.
    bool hit = true;
    EXPECT_TRUE(click({40, 60}, hit));
    EXPECT_FALSE(hit);
    // The click posts its command and does not carry it out, so the drawing stays empty until the
    // command is taken and performed.
    auto made = handler.TakePosted<TReplaceShapesCommand>();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(1519, made->GetCommandNumber());
    // The handler takes over the command, which is why the pointer is released to it.
    handler.PerformCommand(made.release());
    ASSERT_EQ(1, drawing.GetRoot().CountChildren());
    auto* text = dynamic_cast<TTextShape*>(drawing.GetRoot().GetChild(1));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(40, text->GetParagraph().left);
    EXPECT_EQ(60, text->GetParagraph().top);
    EXPECT_EQ(24, text->GetFirstSize());
    TDrawStyle fill;
    text->GetStyle(fill);
    EXPECT_EQ(1, fill.hasFill);

    // A click on it edits it.
    Answer({"Ho"});
    const TShapeBounds bounds = text->GetBounds();
    // The middle of the bounds is sure to fall within the text's box, so this click finds the
    // existing text instead of starting a new one.
    EXPECT_TRUE(click({(bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2}, hit));
    EXPECT_TRUE(hit);
    auto edited = handler.TakePosted<TReplaceShapesCommand>();
    ASSERT_NE(nullptr, edited);
    EXPECT_EQ(1519, edited->GetCommandNumber());
    handler.PerformCommand(edited.release());
    ASSERT_EQ(1, drawing.GetRoot().CountChildren());
    // The edit puts a changed copy in place of the old shape, so the count stays 1 and the child
    // is fetched again. `text` no longer stands for what the drawing shows.
    auto* changed = dynamic_cast<TTextShape*>(drawing.GetRoot().GetChild(1));
    ASSERT_NE(nullptr, changed);
    TString255 characters;
    changed->GetString(characters);
    EXPECT_STREQ("Ho", characters.GetText());
    // No position was typed, so the copy keeps the left edge of the text it replaces.
    EXPECT_EQ(40, changed->GetParagraph().left);
    // The performed commands belong to this drawing, so they are freed while it and the editor
    // still exist. The editor then lets go of the drawing.
    handler.FreeUndoList();
    editor.SetDocument(nullptr, nullptr);
}

} // namespace TextCommandsTestFile

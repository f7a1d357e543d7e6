// Status lines, corner views and the layout of a window's bottom row on the headless platform
// with the program's resources: the text subview, redrawing only on a change, the status bar's
// line during progress, the corners after a resize, and `LayOutWindowParts` as the status bar
// comes and goes.
#include "controls/TStatusView.h"

#include "controls/KScrollView.h"
#include "controls/tests/StatusTestSupport.h"
#include "framework/KMenuDef.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace TStatusViewTestFile {

using status_test::TextOf;
using status_test::TStatusScene;

namespace {

// Turns a frame {top, left, bottom, right} into the location and size that `InitView` takes: {170,
// 0, 190, 120} becomes location {170, 0} and size {20, 120}. The view is already tied to its
// superview on return; the tests here never delete it.
template <class View>
View* NewView(KView* superview, OSType id, const Rect32& frame) {
    auto* view = new View;
    view->SetId(id);
    view->InitView(nullptr, superview, {frame.top, frame.left}, {frame.bottom - frame.top, frame.right - frame.left},
                   kSizeKeepCurrent, kSizeKeepCurrent);
    return view;
}

// The cast is unchecked, so the window's port has to be a `TControlPort`; its `fDrawing` log is
// what the drawing tests read.
control_test::TControlPort& PortOf(KWindow& window) {
    return *static_cast<control_test::TControlPort*>(window.GetWindowPeer()->GetPort());
}

/// The texts drawn on the port since it was last cleared.
std::vector<std::string> TextsDrawn(control_test::TControlPort& port) {
    std::vector<std::string> texts;
    // Takes what follows the last space of a "text " entry. That suits one-word texts such as
    // "Ready"; "12 objects" would come back as "objects".
    for (const std::string& call : port.fDrawing)
        if (call.compare(0, 5, "text ") == 0) texts.push_back(call.substr(call.rfind(' ') + 1));
    return texts;
}

// Status view --------------------------------------------------------------------------------------

TEST(TStatusView, MakesItsTextViewInsideItselfUnlessItHasOne) {
    // The text view is put in place before `DoPostCreate` in the second round, because that call
    // decides whether one has to be made.
    for (const bool hasText : {false, true}) {
        TStatusScene scene;
        auto window = scene.NewWindow({40, 40, 240, 440});
        auto* status = NewView<TStatusView>(window.get(), 'STAT', {170, 0, 190, 120});
        KStaticText* own = nullptr;
        if (hasText) {
            own = new KStaticText;
            own->SetId(kStatusTextId);
            own->InitWith(status, {3, 5}, {12, 60}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
        }
        status->DoPostCreate(nullptr);
        KStaticText* text = status->GetTextView();
        ASSERT_NE(nullptr, text) << hasText;
        // One subview in both rounds: an existing text view is used as it is, and no second one is
        // added beside it.
        EXPECT_EQ(1, status->CountSubViews()) << hasText;
        EXPECT_TRUE(text->GetClips()) << hasText;
        EXPECT_EQ(kStatusStringList, status->GetStringListId());
        if (hasText) {
            EXPECT_EQ(own, text);
        } else {
            // The status view is 20 x 120 and the text keeps 2 pixels free on every side: 20 - 2 =
            // 18 and 120 - 2 = 118.
            EXPECT_EQ((Rect32{2, 2, 18, 118}), text->GetFrame());
            // The view grows from 120 to 200 wide. A text that followed it would end at 198, yet
            // it has to stay at 118.
            status->SetSize({20, 200}, false);
            EXPECT_EQ((Rect32{2, 2, 18, 118}), text->GetFrame()) << "it keeps its stored size";
        }
    }
}

TEST(TStatusView, TwoUpdatesWithTheSameTextRedrawOnceUnlessForced) {
    struct Case {
        bool force;
        size_t draws;
    };
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        TStatusScene scene;
        auto window = scene.NewWindow({40, 40, 240, 440});
        auto* status = NewView<TStatusView>(window.get(), 'STAT', {170, 0, 190, 120});
        status->DoPostCreate(nullptr);
        // Cleared after `DoPostCreate`, so that drawing done during the set-up is not counted as
        // an update.
        PortOf(*window).fDrawing.clear();
        status->SetStatus(1, true, c.force);
        // Asks for the status that already shows. Without force the equal text ends the matter and
        // the log holds one "Ready"; with force it is drawn again and the log holds two.
        status->SetStatus(1, true, c.force);
        EXPECT_EQ(std::vector<std::string>(c.draws, "Ready"), TextsDrawn(PortOf(*window))) << c.force;
        EXPECT_STREQ("Ready", status->GetShownText().GetText());
    }
}

TEST(TStatusViewInBar, KeepsItsTextWhileAProgressTaskRuns) {
    TStatusScene scene;
    auto front = scene.NewWindow<status_test::TTextWindow>({40, 40, 240, 440});
    front->fText = "12 objects";
    auto statusBar = scene.NewStatusBar(true);
    // Relies on the bar's subview 1 being the status line.
    auto& line = *dynamic_cast<TStatusViewInBar*>(statusBar->GetSubView(1));
    EXPECT_STREQ("Ready", line.GetDefaultText().GetText());
    // The line takes its text from the front window, so the new status bar must not have become
    // the front window itself.
    ASSERT_EQ(front.get(), scene.application->GetFrontWindow());
    line.SetStatus(1, true, false);
    EXPECT_EQ("12 objects", TextOf(*line.GetTextView()));

    // Changed before the task begins, so a line that still asked the front window would show 13
    // during the task.
    front->fText = "13 objects";
    {
        TProgressTask task(10, TString255("Saving"), false);
        task.Begin();
        // Even a forced update leaves the text alone while the task runs.
        line.SetStatus(1, true, true);
        EXPECT_EQ("12 objects", TextOf(*line.GetTextView()));
        task.End();
    }
    // No force is needed after the task: "13 objects" differs from the text shown, and that alone
    // brings the update.
    line.SetStatus(1, true, false);
    EXPECT_EQ("13 objects", TextOf(*line.GetTextView()));
}

TEST(TPopupStatusView, ShowsTheTextOfItsCurrentItem) {
    TStatusScene scene;
    // It stands alone, without superview or window, so setting and reading the status has to work
    // without either.
    TPopupStatusView status;
    status.DoPostCreate(nullptr); // without a context menu: an empty menu
    auto& menu = *status.GetMenu();
    menu.AppendItem(TString255("Top"), 0, false, true);
    menu.AppendItem(TString255("Front"), 0, false, true);
    struct Case {
        int16_t item;
        const char* text;
    };
    // Items count from 1, so 2 is "Front". Both 3, past the last item, and 0, before the first,
    // give an empty text.
    for (const Case& c : {Case{2, "Front"}, Case{1, "Top"}, Case{3, ""}, Case{0, ""}}) {
        status.SetStatus(c.item, false, false);
        // Filled beforehand, so an empty result proves that `GetStatusText` wrote to it and did
        // not merely leave it alone.
        TString255 text("stale");
        EXPECT_TRUE(status.GetStatusText(text));
        EXPECT_STREQ(c.text, text.GetText()) << c.item;
        // A number without a menu item is kept as it was given, not pulled into range.
        EXPECT_EQ(c.item, status.GetStatusIndex());
    }
}

// Corner views -------------------------------------------------------------------------------------

TEST(CornerViews, FollowTheirCornerWhenTheWindowIsResized) {
    struct Case {
        Rect32 newFrame; // of the window, from {40, 40, 240, 440}
        Rect32 relBotLeft, botLeft, botRight, relTopRight;
    };
    // The window starts 200 high and 400 wide. In the first row it grows 10 taller, so the bottom
    // views drop by 10 and the top one stays; in the second it grows 30 wider, so the right-hand
    // views move 30 to the right. The third makes it 10 shorter and 20 narrower, and the bottom
    // right view moves both ways, from {180, 350} to {170, 330}.
    const Case kCases[] = {
        {{40, 40, 250, 440}, {160, 10, 180, 60}, {190, 0, 210, 50}, {190, 350, 210, 400}, {5, 300, 25, 350}},
        {{40, 40, 240, 470}, {150, 10, 170, 60}, {180, 0, 200, 50}, {180, 380, 200, 430}, {5, 330, 25, 380}},
        {{40, 40, 230, 420}, {140, 10, 160, 60}, {170, 0, 190, 50}, {170, 330, 190, 380}, {5, 280, 25, 330}},
    };
    for (const Case& c : kCases) {
        TStatusScene scene;
        auto window = scene.NewWindow({40, 40, 240, 440});
        // Starts 30 above the window's bottom, and the top right view starts 50 from the right
        // edge. Those gaps must survive each resize, while the other two views stay flush with
        // their corner.
        auto* relBotLeft = NewView<TRelBotLeftView>(window.get(), 'RBL ', {150, 10, 170, 60});
        auto* botLeft = NewView<TBotLeftView>(window.get(), 'BL  ', {180, 0, 200, 50});
        auto* botRight = NewView<TBotRightView>(window.get(), 'BR  ', {180, 350, 200, 400});
        auto* relTopRight = NewView<TRelTopRightView>(window.get(), 'RTR ', {5, 300, 25, 350});
        window->SetFrame(c.newFrame, true, true);
        EXPECT_EQ(c.relBotLeft, relBotLeft->GetFrame()) << c.newFrame;
        EXPECT_EQ(c.botLeft, botLeft->GetFrame()) << c.newFrame;
        EXPECT_EQ(c.botRight, botRight->GetFrame()) << c.newFrame;
        EXPECT_EQ(c.relTopRight, relTopRight->GetFrame()) << c.newFrame;
    }
}

// Window parts -------------------------------------------------------------------------------------

/// A window whose bottom row holds the status view 'STAT' (100 wide), 'APLY' and 'REST' (60 wide
/// each) and the bottom-left view 'BOTL' over all three, above it a scroll view 'SCRL' whose bars
/// leave the row's width free at the bottom left.
struct TPartsWindow {
    // Owns the window; the pointers below lead to views inside it and are valid as long as it
    // lives.
    std::unique_ptr<KWindow> window;
    KView *status, *apply, *restore, *bottomLeft;
    KScrollView* scroller;

    explicit TPartsWindow(TStatusScene& scene) : window(scene.NewWindow({40, 40, 240, 440})) {
        // The three views of the row are placed in this view's coordinates and follow one another:
        // 0 to 100, 100 to 160, 160 to 220. Its width of 220 is also the scroll view's left bar
        // inset, and the two have to change together.
        bottomLeft = NewView<KView>(window.get(), kBottomLeftViewId, {180, 0, 200, 220});
        status = NewView<KView>(bottomLeft, 'STAT', {0, 0, 20, 100});
        apply = NewView<KView>(bottomLeft, kApplyButtonId, {0, 100, 20, 160});
        restore = NewView<KView>(bottomLeft, kRestoreButtonId, {0, 160, 20, 220});
        scroller = NewView<KScrollView>(window.get(), kScrollerId, {0, 0, 180, 384});
        scroller->SetBarInsets({0, 220, 0, 0});
    }
    // Puts everything the layout may change into one string, so a single comparison covers it all.
    // The expected text in the test below repeats this order.
    std::string Layout() const {
        std::ostringstream text;
        text << status->IsShown() << " " << apply->GetFrame() << " " << restore->GetFrame() << " "
             << bottomLeft->GetFrame() << " " << scroller->GetBarInsets().left;
        return text.str();
    }
};

TEST(LayOutWindowParts, HidesTheStatusViewWhileTheStatusBarShowsAndClosesTheRowUp) {
    TStatusScene scene;
    TPartsWindow parts(scene);
    // Taken before any layout call; it is the reference both for the call that changes nothing and
    // for the row opening again.
    const std::string withStatus = parts.Layout();
    LayOutWindowParts(*parts.window, 'STAT');
    EXPECT_EQ(withStatus, parts.Layout()) << "no status bar: the status view shows already";

    auto statusBar = scene.NewStatusBar(true);
    LayOutWindowParts(*parts.window, 'STAT');
    const std::string closedUp = parts.Layout();
    std::ostringstream expected;
    // Hiding the status view frees its 100 pixels: the buttons move from 100 and 160 to 0 and 60,
    // the row shrinks from 220 to 120, and the bar inset follows to 120.
    expected << 0 << " " << Rect32{0, 0, 20, 60} << " " << Rect32{0, 60, 20, 120} << " " << Rect32{180, 0, 200, 120}
             << " " << 120;
    EXPECT_EQ(expected.str(), closedUp);
    // Taking the 100 off again would leave a row of 20, so the call has to notice that the status
    // view is hidden already.
    LayOutWindowParts(*parts.window, 'STAT');
    EXPECT_EQ(closedUp, parts.Layout()) << "the second call with no change does nothing";

    // The bar still exists and is just hidden, so it is its being shown that counts, not its being
    // there.
    statusBar->SetShown(false, true);
    LayOutWindowParts(*parts.window, 'STAT');
    EXPECT_EQ(withStatus, parts.Layout()) << "the row opens again as it was";
    LayOutWindowParts(*parts.window, 'OTHR');
    EXPECT_EQ(withStatus, parts.Layout()) << "a window without that status view is left alone";
}

} // namespace

} // namespace TStatusViewTestFile

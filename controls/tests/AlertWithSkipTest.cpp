// The alert with a skip box: a set skip flag confirms at once and makes no window; otherwise
// only 'ok  ' confirms, and the flag takes the box's state however the alert was dismissed;
// without a flag the box is ignored; the message's markers take the texts (missing ones empty)
// and a message without markers stays as it is; the window is closed afterwards, also when it
// cannot run modally.
#include "controls/AlertWithSkip.h"

#include "controls/KButton.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/KIconCache.h"
#include "framework/tests/PixelTestPlatform.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace AlertWithSkipTestFile {

using window_test::TTestEvent;
using window_test::TWindowWorld;

namespace {

/// The program's general skip alert.
constexpr int16_t kSkipAlert = 5055;

/// The headless world and the program's resources, behind a string list 5055 whose message is
/// `message` (empty: the program's own).
struct TAlertScene {
    explicit TAlertScene(const char* message = nullptr)
        : chain(message ? std::vector<resource_test::Resource>{{'STR#', kSkipAlert,
                                                                 resource_test::StringList(
                                                                     {"Note", message, "Skip", "OK", "Cancel"})}}
                        : std::vector<resource_test::Resource>{}) {
        world.Platform().SetPortMaker([] { return new THeadlessPort; });
        RegisterStandardControls();
        chain.File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
        // The alert's icon cache needs pixel maps, which the headless platform does not make: it
        // is made while the pixel platform stands in front, which then steps back.
        GetIconCache();
        SetPlatform(&world.Platform());
    }
    ~TAlertScene() { FreeIconCache(); }

    /// What the posted step saw of the alert.
    struct Seen {
        bool shown = false;
        std::string message;
    };
    /// Posts a step that ticks the box or not and dismisses the alert with `item`.
    Seen& Dismiss(OSType item, bool tick) {
        world.Application().PostEvent(new TTestEvent([this, item, tick] {
            KWindow* window = world.Platform().GetFrontWindow();
            ASSERT_NE(nullptr, window);
            seen.shown = true;
            if (auto* message = dynamic_cast<KStaticText*>(window->FindSubView(kAlertMessageId))) {
                TString255 text;
                message->GetText(text);
                seen.message = text.GetText();
            }
            auto* box = dynamic_cast<KCheckBox*>(window->FindSubView(kSkipBoxId));
            ASSERT_NE(nullptr, box);
            box->SetChecked(tick, false);
            window->DismissDialog(item, false);
        }));
        return seen;
    }

    TWindowWorld world;
    pixel_test::TPixelTestPlatform pixels; // outlives the icon cache's pixel maps
    TResourceChain chain;
    Seen seen;
};

TEST(AlertWithSkip, OnlyOKConfirmsAndTheFlagTakesTheBoxHoweverTheAlertWasDismissed) {
    struct Case {
        OSType item;
        bool tick;
        bool withFlag;
        bool confirmed;
        int16_t flag; ///< after the call (a flag given)
    };
    const Case cases[] = {
        {kOKItem, true, true, true, 1},
        {kOKItem, false, true, true, 0},
        {kCancelItem, true, true, false, 1}, // switched off while cancelling
        {kCancelItem, false, true, false, 0},
        {kCloseBoxItem, true, true, false, 1},
        {kOKItem, true, false, true, 0}, // without a flag the box is ignored
        {kCancelItem, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(window_test::IdText(c.item) + (c.tick ? " ticked" : " clear") + (c.withFlag ? "" : " no flag"));
        TAlertScene scene;
        scene.Dismiss(c.item, c.tick);
        int16_t flag = 0;
        const TString63 text("Render the scene anyway?");
        EXPECT_EQ(c.confirmed, AlertWithSkip(kSkipAlert, c.withFlag ? &flag : nullptr, &text));
        EXPECT_TRUE(scene.seen.shown);
        EXPECT_EQ("Render the scene anyway?", scene.seen.message);
        EXPECT_EQ(c.flag, flag);
        EXPECT_EQ(nullptr, scene.world.Platform().GetFrontWindow()) << "closed";
        EXPECT_EQ(0, GetWindowList().Count());
    }
}

TEST(AlertWithSkip, ASetFlagConfirmsAtOnceWithoutMakingAWindow) {
    TAlertScene scene;
    bool shown = false;
    scene.world.Application().PostEvent(new TTestEvent([&] {
        // Only an alert shown by mistake gets here: let it go.
        if (KWindow* window = scene.world.Platform().GetFrontWindow()) {
            shown = true;
            window->DismissDialog(kCancelItem, false);
        }
    }));
    for (int16_t set : {1, -1, 0x100}) {
        int16_t flag = set;
        EXPECT_TRUE(AlertWithSkip(kSkipAlert, &flag));
        EXPECT_EQ(set, flag);
        // Not even the resource is read: a missing one confirms as well.
        EXPECT_TRUE(AlertWithSkip(5049, &flag));
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(0, GetWindowList().Count());
    // A clear flag makes the window, and a missing one fails.
    int16_t clear = 0;
    EXPECT_FAILURE(AlertWithSkip(5049, &clear), -5);
    EXPECT_FAILURE(AlertWithSkip(5049, nullptr), -5);
}

TEST(AlertWithSkip, AWindowThatCannotRunModallyFailsAndIsNotLeftOpen) {
    // The progress dialog: a message 'MESS' but no dialog behaviour to run it.
    TAlertScene scene;
    int16_t flag = 0;
    EXPECT_FAILURE(AlertWithSkip(4001, &flag), -5);
    EXPECT_EQ(0, flag);
    EXPECT_EQ(nullptr, scene.world.Platform().GetFrontWindow());
    EXPECT_EQ(0, GetWindowList().Count());
}

TEST(AlertWithSkip, TheMarkersTakeTheTextsAndMissingTextsCountAsEmpty) {
    const TString63 cube("Cube"), sphere("Sphere"), two("2");
    struct Case {
        const char* message;
        const TString* texts[4];
        const char* shown;
    };
    const Case cases[] = {
        {"^0 and ^1 (^2 of ^3)", {&cube, &sphere, &two, &two}, "Cube and Sphere (2 of 2)"},
        {"^1, ^0, ^1", {&cube, &sphere, nullptr, nullptr}, "Sphere, Cube, Sphere"},
        {"[^0][^2][^3]", {nullptr, &sphere, nullptr, nullptr}, "[][][]"},
        {"No markers here.", {&cube, &sphere, &two, &two}, "No markers here."},
        {"Caret ^ and ^4 stay.", {&cube, &sphere, &two, &two}, "Caret ^ and ^4 stay."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TAlertScene scene(c.message);
        scene.Dismiss(kOKItem, false);
        int16_t flag = 0;
        EXPECT_TRUE(AlertWithSkip(kSkipAlert, &flag, c.texts[0], c.texts[1], c.texts[2], c.texts[3]));
        EXPECT_EQ(c.shown, scene.seen.message);
    }
}

TEST(AlertWithSkip, AWindowWithoutMessageOrBoxIsShownAsItStands) {
    // The slider's value dialog: an 'ok  ' item, no 'MESS' and no 'SKIP'.
    TAlertScene scene;
    scene.world.Application().PostEvent(new TTestEvent([&] {
        KWindow* window = scene.world.Platform().GetFrontWindow();
        ASSERT_NE(nullptr, window);
        window->DismissDialog(kOKItem, false);
    }));
    int16_t flag = 0;
    const TString63 text("unused");
    EXPECT_TRUE(AlertWithSkip(1703, &flag, &text));
    EXPECT_EQ(0, flag);
    EXPECT_EQ(nullptr, scene.world.Platform().GetFrontWindow());
}

} // namespace

} // namespace AlertWithSkipTestFile

// Tool keys: a tool's key held or pressed with Shift, the space bar held or toggled, a command
// button's key; the tool window of a 'TBAR' and the toolbars of one group.
#include "controls/ToolKeys.h"

#include "controls/tests/ToolbarTestSupport.h"
#include "foundation/AppContext.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ToolKeysTestFile {

using namespace toolbar_test;

namespace {

/// A target that records the menu commands it receives.
class TCommandTarget final : public KView {
public:
    // Accepts whatever number arrives, so an unexpected command is recorded too and fails the
    // tests' comparison with the exact list.
    bool DoMenuCommand(int32_t command) override {
        fCommands.push_back(command);
        return true;
    }
    std::vector<int32_t> fCommands;
};

/// A key event: down or up, its character, Shift, Ctrl.
struct TKey {
    KEvent event{nullptr};
    TKey(bool down, char character, bool shift = false, bool ctrl = false) {
        event.fType = down ? kKeyDownEvent : kKeyUpEvent;
        // The cast keeps a character above 0x7F positive where char is signed: 0x85 arrives as
        // 133, not as a negative number.
        event.fCharacter = uint8_t(character);
        event.fShift = shift;
        event.fCommandModifier = ctrl;
    }
};

/// The scene with the main toolbar, the select tool current and the space tools set; the look
/// flags as the case wants them.
struct TKeyScene {
    // Members are built in this order and destroyed in reverse, so this one exists before the
    // scene and the constructor body touch the defaults, and outlives the scene.
    TSavedUIDefaults savedDefaults;
    TToolbarScene scene;
    // Its initialiser calls the scene, so it must stay declared after it.
    TToolbarView* toolbar = scene.NewToolbar(128);
    KToolKeyBehavior keys;

    explicit TKeyScene(bool toggleLook) {
        // Both looks have the value 1; only the toggle flag differs between them. The | binds
        // tighter than the ?:, so the flag is added in the first branch alone.
        GetUIDefaults().nativeLook = toggleLook ? kToolToggleLookFlag | 1 : 1;
        // The two space tools differ so that a step can tell which rule applied: kHand is expected
        // while the bar is held, kZoom when the look flag makes it toggle.
        SetSpaceTool(kHand);
        SetSpaceToggleTool(kZoom);
        // The cases start from kSelect, which is therefore the tool a released key is expected to
        // bring back.
        SelectTool(kSelect, false);
    }
    // The space tools are set through free functions and do not belong to the scene, so they are
    // cleared here, while the toolbar still exists, to keep them out of later tests.
    ~TKeyScene() {
        SetSpaceTool(0);
        SetSpaceToggleTool(0);
    }
    /// Down (`DoKeyEvent`, or `DoCommandKey` with Ctrl) or up (`DoKeyUp`).
    void Key(bool down, char character, bool shift = false, bool ctrl = false) {
        TKey key(down, character, shift, ctrl);
        // A release goes to DoKeyUp whatever the modifiers, and its outcome is seen only in the
        // current tool. A press must also be reported as handled, so this helper suits only keys
        // that some tool or button answers.
        if (!down) keys.DoKeyUp(key.event);
        else if (ctrl) EXPECT_TRUE(keys.DoCommandKey(key.event)) << character;
        else EXPECT_TRUE(keys.DoKeyEvent(key.event)) << character;
    }
};

TEST(KToolKeyBehavior, AToolKeySelectsItsToolUntilReleasedUnlessShiftIsHeldOrTheSpaceBarToggles) {
    struct Step {
        bool down;
        char character;
        bool shift;
        bool ctrl;
        int16_t tool; // the current tool after the step
    };
    struct Case {
        const char* name;
        bool toggleLook;
        std::vector<Step> steps;
    };
    // In "two keys" the release of 'h' brings back kSelect, not kMove: the tool restored is the
    // one from before the first key, though 'm' was never released. "upper case" leaves the Shift
    // flag off, so the flag and not the letter's case makes a tool last. In the toggling case the
    // presses alternate kZoom, kSelect, kZoom, and the releases between them change nothing.
    const Case kCases[] = {
        {"key held", false, {{true, 'm', false, false, kMove}, {false, 'm', false, false, kSelect}}},
        {"upper case", false, {{true, 'M', false, false, kMove}, {false, 'M', false, false, kSelect}}},
        {"with Shift", false, {{true, 'm', true, false, kMove}, {false, 'm', true, false, kMove}}},
        {"two keys", false,
         {{true, 'm', false, false, kMove}, {true, 'h', false, false, kHand}, {false, 'h', false, false, kSelect}}},
        {"current tool", false, {{true, 'v', false, false, kSelect}, {false, 'v', false, false, kSelect}}},
        {"space held with Ctrl", false, {{true, ' ', false, true, kHand}, {false, ' ', false, false, kSelect}}},
        {"look flag: keys last", true, {{true, 'm', false, false, kMove}, {false, 'm', false, false, kMove}}},
        {"look flag: space toggles", true,
         {{true, ' ', false, false, kZoom},
          {false, ' ', false, false, kZoom},
          {true, ' ', false, false, kSelect},
          {false, ' ', false, false, kSelect},
          {true, ' ', false, false, kZoom}}},
    };
    for (const Case& c : kCases) {
        // A new scene for each case, so that no held key or toggled tool carries over from the one
        // before.
        TKeyScene s(c.toggleLook);
        int step = 0;
        for (const Step& k : c.steps) {
            s.Key(k.down, k.character, k.shift, k.ctrl);
            EXPECT_EQ(k.tool, GetSelectedTool()) << c.name << ", step " << ++step;
        }
    }
}

TEST(KToolKeyBehavior, ACommandButtonsKeySendsItsCommandAndSelectsNoTool) {
    TKeyScene s(false);
    auto* target = new TCommandTarget;
    target->InitView(nullptr, &s.scene.Window(), {100, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    // The button's command is expected at the application's current target, so the recording view
    // is made the target before the key is pressed.
    s.scene.Application().SetTarget(target);
    s.Key(true, 'n');
    EXPECT_EQ(std::vector<int32_t>{kNewCommand}, target->fCommands);
    EXPECT_EQ(kSelect, GetSelectedTool());
    // The release is checked as well, because for a tool's key it is the moment when the current
    // tool changes back.
    s.Key(false, 'n');
    EXPECT_EQ(kSelect, GetSelectedTool());
    // A key no tool has goes on along the chain.
    TKey other(true, 'q');
    other.event.fOptionModifier = false;
    // Calls the behaviour directly, since Key() would require the press to be handled. What
    // matters here is that 'q' adds no second command and leaves the tool alone.
    s.keys.DoKeyEvent(other.event);
    EXPECT_EQ(std::vector<int32_t>{kNewCommand}, target->fCommands);
    EXPECT_EQ(kSelect, GetSelectedTool());
}

/// The scene with the program's resource file after the test's, for the tool window 'View'.
struct TWindowScene {
    TToolbarScene scene{{{'TBAR', 128, MainTbar()},
                         {'TBAR', 141, Tbar("Tools:Extra", {{kZoom, 'z', kToolCommand, "Zoom"}, {21}})},
                         {'TBAR', 142, Tbar("Empty", {EndGroup()})},
                         {'TBAR', 143, Tbar("Paint", {{30}, {31}, EndGroup()})}}};
    TWindowScene() { GetAppContext()->GetCurrentChain()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH)); }
};

TEST(MakeToolWindow, AToolbarWhoseGroupIsShownLeavesItsWindowAndStillAnswersItsIds) {
    TWindowScene s;
    // Made before the tool window, so that a toolbar is already showing when 141 is built; toolbar
    // 143 in the next test has no such partner and keeps its window.
    TToolbarView* main = s.scene.NewToolbar(128);
    const KToolIdList ids = MakeToolWindow(141);
    // Both buttons of 'TBAR' 141 count, kZoom and 21, and the first of them is the default tool.
    EXPECT_EQ(2, ids.Count());
    EXPECT_EQ(kZoom, ids.GetDefaultTool());
    TToolbarView* extra = FindToolbar(141);
    ASSERT_NE(nullptr, extra) << "it waits in the list for its turn";
    EXPECT_EQ(nullptr, extra->GetWindow());
    EXPECT_EQ(nullptr, extra->GetSuperView());
    EXPECT_STREQ("Tools:Extra", extra->GetName().GetText());
    EXPECT_TRUE(extra->IsColumnLayout());
    EXPECT_EQ(main, ActivateToolbar(128)) << "its window is not shown: it stays";
    // With neither window nor superview nothing else owns the toolbar, so the test deletes it.
    // Deletion also takes it off the list, as the next line checks.
    delete extra;
    EXPECT_EQ(nullptr, ActivateToolbar(141)) << "no listed toolbar has the id";
}

TEST(MakeToolWindow, AToolbarOfItsOwnGroupKeepsItsWindowClosedAndOneWithoutButtonsLosesIt) {
    TWindowScene s;
    const KToolIdList empty = MakeToolWindow(142);
    // Its 'TBAR' holds nothing but a group end, which does not count as a tool.
    EXPECT_EQ(0, empty.Count());
    EXPECT_EQ(nullptr, FindToolbar(142)) << "deleted with its window";

    const KToolIdList paint = MakeToolWindow(143);
    // 30 and 31 count, the closing group end does not.
    EXPECT_EQ(2, paint.Count());
    TToolbarView* toolbar = FindToolbar(143);
    ASSERT_NE(nullptr, toolbar);
    KWindow* window = toolbar->GetWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->IsVisible());
    TString255 title;
    window->GetTitle(title);
    EXPECT_STREQ("Paint", title.GetText());
    // This toolbar still sits in its window, so the window is what gets deleted, unlike toolbar
    // 141, which had lost its own.
    delete window;
}

} // namespace

} // namespace ToolKeysTestFile

// Toolbars: building from 'TBAR' resources, the groups a tool may be added to, the layout, the
// program-wide tool across the listed toolbars, the tool change asked of the target, the
// tracker's pop-out and cycling, tool tips with the key hint and the button states of menu setup.
#include "controls/Toolbars.h"

#include "controls/tests/ToolbarTestSupport.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KToolTipBehavior.h"
#include "framework/ModifierKeys.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ToolbarsTestFile {

using namespace toolbar_test;

namespace {

/// The tools of each button, group by group ("9400 9401 9402/9403 | 9410").
std::string Layout(TToolbarView& toolbar) {
    // Groups are numbered from 1, so the first one gets no bar before it. The leading space of the
    // text comes from the first button, which is why the expected strings start with a blank.
    std::string text;
    for (int32_t g = 1; g <= toolbar.CountGroups(); ++g) {
        if (g > 1) text += " |";
        for (const KToolButton& button : toolbar.GetGroup(g)) {
            text += " ";
            // A button with alternatives is written as its whole list, not as the tool it carries
            // at the moment. The text therefore stays "9402/9403" when cycling or the pop-out has
            // put the zoom tool on the button.
            if (!button.HasAlternatives()) text += std::to_string(button.first.tool);
            for (size_t i = 0; i < button.alternatives.size(); ++i)
                text += (i ? "/" : "") + std::to_string(button.alternatives[i].tool);
        }
    }
    return text;
}

/// A handler that answers the tool change event and records what it was asked.
class TToolTarget final : public KView {
public:
    // The data is a KToolChange only for the tool change event, so the number is checked before
    // the cast and other events go on to the base class.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        if (eventNumber != kToolChangeEvent) return KView::DoEvent(eventNumber, source, data);
        const auto* change = static_cast<KToolChange*>(data);
        // Recorded before a failure may leave the method, so a refused change counts as asked too.
        fAsked.push_back({change->oldTool, change->newTool});
        // The case's value goes in as the message, the second argument. The caller tells a refusal
        // from another failure by it, not by the -1.
        if (fFailure) Failure(-1, *fFailure);
    }
    // Answers the question SelectTool puts before it changes the program-wide tool. The arguments
    // are ignored, so a test refuses or allows whatever is asked.
    bool AllowsAction(intptr_t, intptr_t) override { return fAllows; }
    bool DoMenuCommand(int32_t command) override {
        fCommands.push_back(command);
        return true;
    }
    std::vector<std::pair<int16_t, int16_t>> fAsked;
    std::vector<int32_t> fCommands;
    // Empty means that the tool change event is answered without a failure.
    std::optional<int32_t> fFailure;
    bool fAllows = true;
};

/// A target in the scene's window, made the application's target.
TToolTarget* NewTarget(TToolbarScene& scene) {
    // The target is never deleted by the tests. The scene's destructor sets the application's
    // target to null before it drops the window, so the application does not go on naming a view
    // of a window that is gone.
    auto* target = new TToolTarget;
    target->InitView(nullptr, &scene.Window(), {100, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    scene.Application().SetTarget(target);
    return target;
}

/// A quick click on the button: tracked from its centre, released there.
void Click(TToolbarView* toolbar, const KToolButton& button) {
    // The button's rectangle must have been laid out, as NewToolbar does through SetOrientation. A
    // button at {0, 74, 21, 97} is pressed at {10, 85}, vertical part first.
    const Point32 at = Centre(button);
    auto* tracker = new KToolbarTracker(toolbar, at);
    // All three points are the same: the mouse does not move between press and release. The clock
    // is not advanced either, so the press never gets long enough for the pop-out.
    Point32 anchor = at, previous = at, current = at;
    tracker->TrackMouse(kTrackBegin, anchor, previous, current, false);
    tracker->TrackMouse(kTrackEnd, anchor, previous, current, false);
    // Tracking just settles what was hit; the tool or command takes effect here. No tracking loop
    // takes over the tracker in this helper, so it is deleted by hand afterwards.
    tracker->DoIt();
    delete tracker;
}

TEST(TToolbarView, BuildsGroupsAndAlternativesFromItsTBAR) {
    TToolbarScene scene;
    auto* toolbar = new TToolbarView;
    // Built by hand instead of through NewToolbar, because the list of ids is wanted from
    // BuildFromTBAR itself.
    toolbar->InitView(nullptr, &scene.Window(), {0, 0}, {21, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    KToolIdList ids;
    toolbar->BuildFromTBAR(128, &ids);
    EXPECT_EQ(" 9400 9401 9402/9403 | 9410", Layout(*toolbar));
    EXPECT_STREQ("Tools:Main", toolbar->GetName().GetText());
    EXPECT_EQ(128, toolbar->GetTBARId());
    // The two alternatives count one by one and the markers not at all: 9400, 9401, 9402, 9403 and
    // 9410.
    EXPECT_EQ(5, ids.Count());
    EXPECT_EQ(kSelect, ids.GetDefaultTool()) << "the first tool";
    EXPECT_TRUE(ids.Contains(kNewButton));
    // The menu shortcut is not part of the name.
    EXPECT_STREQ("New", toolbar->GetGroup(2)[0].first.name.GetText());
    EXPECT_EQ('m', toolbar->GetGroup(1)[1].first.key);
}

TEST(TToolbarView, BuildingFromTheIdZeroOrABrokenTBARFails) {
    Bytes cut = MainTbar();
    // The last entry is an end marker of 7 bytes: three 16-bit numbers and a text length of 0.
    // With 3 bytes gone its tool and key can still be read, but its command cannot.
    cut.resize(cut.size() - 3); // the last entry's name is cut short
    TToolbarScene scene({{'TBAR', 130, cut}, {'TBAR', 131, Tbar("Long", {{5, 0, kToolCommand, "A"}})}});
    struct Case {
        int16_t id;
        int16_t failure; // 0: none
        int32_t tools;
    };
    // Id 0 builds nothing and raises nothing, while 129 names no resource in the chain and fails.
    // 130 fails at its end and keeps the 4 tools counted before that. 131 shows that a complete
    // resource beside it still builds.
    const Case kCases[] = {{0, 0, 0}, {129, -5, 0}, {130, -39, 4}, {131, 0, 1}};
    for (const Case& c : kCases) {
        auto* toolbar = new TToolbarView;
        toolbar->InitView(nullptr, &scene.Window(), {0, 0}, {21, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        const auto raised = CatchRaisedFailure([&] { toolbar->BuildFromTBAR(c.id, nullptr); });
        EXPECT_EQ(c.failure, raised ? raised->Number() : 0) << c.id;
        EXPECT_EQ(c.tools, toolbar->CountTools()) << c.id;
        // The toolbar takes the id once the whole resource has been read; after a failure it stays
        // 0, even if tools were already added.
        EXPECT_EQ(c.failure == 0 ? c.id : 0, toolbar->GetTBARId()) << c.id;
        delete toolbar;
    }
}

TEST(TToolbarView, AToolOfAnotherGroupIsNotAddedAgainButALocalToolbarAddsIt) {
    TToolbarScene scene({{'TBAR', 128, MainTbar()},
                         {'TBAR', 140, Tbar("Paint", {{kHand, 'h', kToolCommand, "Hand"}, {7, 0, kToolCommand, "Brush"}})},
                         {'TBAR', 141, Tbar("Tools:Extra", {{kHand, 'h', kToolCommand, "Hand"}})}});
    // This toolbar has to come first: the others are judged by what the listed toolbars already
    // hold, and this one holds the hand for group "Tools".
    scene.NewToolbar(128);
    TToolbarView* other = scene.NewToolbar(140, {30, 0});
    TToolbarView* sameGroup = scene.NewToolbar(141, {60, 0});
    // A local toolbar keeps its own current tool, so a hand held elsewhere does not get in its
    // way, although it reads the same resource as the second toolbar.
    auto* local = scene.NewToolbar<TLocalToolbarView>(140, {90, 0});
    EXPECT_EQ(" 7", Layout(*other)) << "the hand is held by the tool bar of group Tools";
    EXPECT_EQ(" 9402", Layout(*sameGroup)) << "a tool bar of the same group";
    EXPECT_EQ(" 9402 7", Layout(*local));
    EXPECT_EQ(kHand, local->GetSelectedTool()) << "a local tool bar takes its first tool";
    EXPECT_EQ(3, GetToolbarList().Count()) << "the local tool bar is not listed";
}

TEST(TToolbarView, GroupsWrapToNewRowsAndAGroupWiderThanTheBoundTakesOneColumn) {
    TToolbarScene scene({{'TBAR', 150, Tbar("Three", {{1}, {2}, {3}, EndGroup(), {4}, {5}, EndGroup()})}});
    TToolbarView* toolbar = scene.NewToolbar(150);
    struct Case {
        int16_t width;
        bool column;
        Point16 size; // {width, height}
        Rect16 fourth; // the first button of the second group
    };
    // Buttons are 23 wide and 21 high, groups 5 apart. One row takes 69 + 5 + 46 = 120. Wrapped,
    // the second row starts at 21 + 5 = 26 and ends at 47. As a column, the fourth button starts
    // at 3 x 21 + 5 = 68 and the last ends at 110, past the height bound of 100: here the width
    // alone decides.
    const Case kCases[] = {
        {200, false, {120, 21}, {0, 74, 21, 97}},   // one row: 3 x 23, 5 apart, 2 x 23
        {110, false, {69, 47}, {26, 0, 47, 23}},    // the second group would pass 110: a new row
        {60, true, {23, 110}, {68, 0, 89, 23}},     // three buttons do not fit 60: one column
    };
    for (const Case& c : kCases) {
        const Point16 size = toolbar->GetSize16(2, {c.width, 100}, true);
        EXPECT_EQ(c.column, toolbar->IsColumnLayout()) << c.width;
        EXPECT_EQ(c.size, size) << c.width;
        EXPECT_EQ(c.fourth, toolbar->GetGroup(2)[0].rect) << c.width;
        // Point16 has its horizontal part first and Point32 its vertical part, so the size {120,
        // 21} is compared as {21, 120}.
        EXPECT_EQ((Point32{c.size.v, c.size.h}), toolbar->GetSize()) << "applied";
    }
}

TEST(TToolbarView, ABarLaidOutAsAColumnTakesRowsWhenAskedForRows) {
    // A tool window lays its bar out as a column; docked along the top it asks for rows.
    TToolbarScene scene({{'TBAR', 150, Tbar("Three", {{1}, {2}, {3}, EndGroup(), {4}, {5}, EndGroup()})}});
    TToolbarView* toolbar = scene.NewToolbar(150);
    // Leaves the toolbar in column layout, the state the next call has to overcome. A layout that
    // kept the earlier choice would answer one button's width although the 120 of a single row fit
    // into 200.
    toolbar->SetOrientation(4);
    ASSERT_TRUE(toolbar->IsColumnLayout());
    EXPECT_EQ((Point16{120, 21}), toolbar->GetSize16(2, {200, 30}, true));
    EXPECT_FALSE(toolbar->IsColumnLayout());
    EXPECT_EQ((Rect16{0, 74, 21, 97}), toolbar->GetGroup(2)[0].rect);
}

TEST(TToolbarView, SelectingAToolShowsItInEveryListedToolbarAndZeroClearsThemAll) {
    TToolbarScene scene({{'TBAR', 128, MainTbar()},
                         {'TBAR', 141, Tbar("Tools:Extra", {{kZoom, 'z', kToolCommand, "Zoom"}, {20}})}});
    TToolbarView* main = scene.NewToolbar(128);
    TToolbarView* extra = scene.NewToolbar(141, {30, 0});
    // Zoom is in both toolbars, in the first one as an alternative behind the hand and in the
    // second as a plain button. Both have to show it.
    SelectTool(kZoom, true);
    EXPECT_EQ(kZoom, main->GetSelectedTool());
    EXPECT_EQ(kZoom, extra->GetSelectedTool());
    EXPECT_EQ(kZoom, main->GetGroup(1)[2].first.tool) << "the alternative became the button's tool";
    SelectTool(kMove, true);
    EXPECT_EQ(kMove, main->GetSelectedTool());
    EXPECT_EQ(0, extra->GetSelectedTool()) << "a tool bar without the tool shows none";
    EXPECT_EQ(kMove, GetSelectedTool());
    SelectTool(0, true);
    EXPECT_EQ(0, main->GetSelectedTool());
    EXPECT_EQ(0, extra->GetSelectedTool());
    EXPECT_EQ(0, GetSelectedTool());
}

TEST(TToolbarView, TheTargetIsAskedBeforeTheToolChanges) {
    TToolbarScene scene;
    TToolbarView* toolbar = scene.NewToolbar(128);
    TToolTarget* target = NewTarget(scene);
    // Chosen while the target still allows everything, so that the refusal below has a known tool
    // to fall back on.
    SelectTool(kSelect, false);
    // The program-wide question: the target's answer, a silent failure refuses.
    target->fAllows = false;
    SelectTool(kMove, false);
    EXPECT_EQ(kSelect, GetSelectedTool()) << "refused";
    target->fAllows = true;
    SelectTool(kMove, false);
    EXPECT_EQ(kMove, GetSelectedTool());
    // The toolbar's question: event 1603 with the old and the new tool.
    struct Case {
        std::optional<int32_t> failure;
        bool allowed;
    };
    // Just the silent failure means no. Another failure, such as the one with 0x10002, does not
    // stop the change.
    const Case kCases[] = {{std::nullopt, true}, {kSilentFailureMessage, false}, {0x10002, true}};
    for (const Case& c : kCases) {
        target->fFailure = c.failure;
        target->fAsked.clear();
        // AskToolChange asks without changing the tool. The move tool thus stays current through
        // the cases, and each one records the same pair.
        EXPECT_EQ(c.allowed, toolbar->AskToolChange(kHand)) << (c.failure ? *c.failure : 0);
        // Stops the test on a wrong count, since the next line reads the first record.
        ASSERT_EQ(1u, target->fAsked.size());
        EXPECT_EQ((std::pair<int16_t, int16_t>{kMove, kHand}), target->fAsked[0]);
    }
}

/// The alternative the pop-out answers, and how often it was shown.
int32_t gPopupChoice = 0;
int32_t gPopups = 0;
// Takes the place of the real pop-out, so no menu loop runs. The answer is an item number counted
// from 1: 2 is the zoom tool in the hand's button.
int32_t ChoosePopupItem(KToolMenuView& menu, KWindow*, Point16) {
    ++gPopups;
    EXPECT_EQ(2, menu.GetItemCount());
    EXPECT_TRUE(menu.GetFlag()) << "a row of buttons opens a single column";
    return gPopupChoice;
}

TEST(KToolbarTracker, HoldingAButtonWithAlternativesOpensThePopOutAfter30Ticks) {
    TToolbarScene scene;
    TToolbarView* toolbar = scene.NewToolbar(128);
    // The pop-out function is shared by the whole program. The earlier one is kept and put back at
    // the end, or later tests would get this test's answers.
    const KToolMenuPopup saved = SetToolMenuPopup(&ChoosePopupItem);
    KToolButton& button = toolbar->GetGroup(1)[2];
    struct Case {
        uint32_t heldTicks;
        int32_t popups;
        int16_t chosenTool;
    };
    // Held 30 ticks is not yet longer than 30; item 2 is the zoom tool. The mouse is released
    // below the toolbar, where the pop-out was: without a pop-out nothing is chosen there.
    const Case kCases[] = {{30, 0, kSelect}, {31, 1, kZoom}};
    for (const Case& c : kCases) {
        // Each case starts with another button's tool current and the hand on this button. Without
        // this, a choice made in one case would carry over into the next.
        SelectTool(kSelect, false);
        button.first.tool = kHand;
        gPopups = 0;
        gPopupChoice = 2;
        const Point32 at = Centre(button);
        auto* tracker = new KToolbarTracker(toolbar, at);
        Point32 anchor = at, previous = at, current = at;
        tracker->TrackMouse(kTrackBegin, anchor, previous, current, false);
        // The virtual clock moves by 16 for each tick: 480 for 30 ticks and 496 for 31, the first
        // that is longer than 30.
        winapi::AdvanceClock(c.heldTicks * 16);
        // The pointer is still on the button in this step, so the tracker can notice the elapsed
        // time before the mouse moves away.
        tracker->TrackMouse(kTrackContinue, anchor, previous, current, false);
        // From the centre at 10 to 40, below the row that is 21 high.
        current.v += 30;
        tracker->TrackMouse(kTrackContinue, anchor, previous, current, true);
        tracker->TrackMouse(kTrackEnd, anchor, previous, current, false);
        tracker->DoIt();
        delete tracker;
        EXPECT_EQ(c.popups, gPopups) << c.heldTicks;
        EXPECT_EQ(c.chosenTool, GetSelectedTool()) << c.heldTicks;
    }
    SetToolMenuPopup(saved);
}

TEST(KToolbarTracker, AQuickClickOnTheCurrentButtonCyclesItsAlternativesUnlessAModifierIsHeld) {
    TToolbarScene scene;
    TToolbarView* toolbar = scene.NewToolbar(128);
    KToolButton& button = toolbar->GetGroup(1)[2];
    SelectTool(kHand, false);
    struct Case {
        uint32_t modifiers;
        int16_t tool;
    };
    // The cases build on each other and their order matters. From the hand, a click gives zoom,
    // the next wraps round to the hand, Shift and Ctrl leave it there, and the last click gives
    // zoom again.
    const Case kCases[] = {{0, kZoom}, {0, kHand}, {kShiftKeyMask, kHand}, {kCtrlKeyMask, kHand}, {0, kZoom}};
    for (const Case& c : kCases) {
        scene.Platform().fModifierKeys = c.modifiers;
        Click(toolbar, button);
        EXPECT_EQ(c.tool, GetSelectedTool()) << c.modifiers;
        EXPECT_EQ(c.tool, button.first.tool);
    }
    scene.Platform().fModifierKeys = 0;
    // A click on another button chooses its tool and leaves this one's alternative alone.
    Click(toolbar, toolbar->GetGroup(1)[1]);
    EXPECT_EQ(kMove, GetSelectedTool());
    EXPECT_EQ(kZoom, button.first.tool);
}

TEST(KToolbarTracker, ACommandButtonSendsItsCommandToTheTarget) {
    TToolbarScene scene;
    TToolbarView* toolbar = scene.NewToolbar(128);
    TToolTarget* target = NewTarget(scene);
    SelectTool(kMove, false);
    // The button's entry carries command 10 instead of kToolCommand, so the click goes to the
    // target as a menu command and the current tool stays as it was.
    Click(toolbar, toolbar->GetGroup(2)[0]);
    EXPECT_EQ(std::vector<int32_t>{kNewCommand}, target->fCommands);
    EXPECT_EQ(kMove, GetSelectedTool());
}

TEST(TToolbarView, APressIsTakenOnlyByAnEnabledButtonOrOneWithAlternatives) {
    TToolbarScene scene;
    TToolbarView* toolbar = scene.NewToolbar(128);
    KEvent event(nullptr);
    struct Case {
        int32_t button; // in group 1
        bool enabled;
        bool taken;
    };
    // The third case is the hand's button: even disabled it takes the press, because its pop-out
    // may still offer a tool that is enabled.
    const Case kCases[] = {{1, true, true}, {1, false, false}, {2, false, true}};
    for (const Case& c : kCases) {
        KToolButton& button = toolbar->GetGroup(1)[size_t(c.button)];
        button.enabled = c.enabled;
        EXPECT_EQ(c.taken, toolbar->HandleMouseDown(Centre(button), event, nullptr)) << c.button << c.enabled;
    }
    // 200 is the vertical part, far below the single row of buttons.
    EXPECT_FALSE(toolbar->HandleMouseDown({200, 5}, event, nullptr)) << "no button";
}

TEST(TToolbarView, TheToolTipShowsTheNameAndTheKey) {
    TToolbarScene scene;
    TToolbarView* toolbar = scene.NewToolbar(128);
    // The tip comes by way of this behavior of the application, so it must be added before the
    // cursor moves over the button. The scene's platform records the text.
    scene.Application().AddBehavior(new KToolTipBehavior);
    toolbar->DoSetCursor(Centre(toolbar->GetGroup(1)[1]));
    EXPECT_EQ(std::vector<std::string>{"Move (M)"}, scene.Platform().fTips);
}

TEST(AppendKeyHint, AddsTheKeyInUpperCaseOrNothing) {
    struct Case {
        int16_t key;
        const char* text;
    };
    const Case kCases[] = {{'m', "Move (M)"}, {'M', "Move (M)"}, {'3', "Move (3)"}, {0, "Move"}};
    for (const Case& c : kCases) {
        // Made new for each case, because the hint is appended to the text in place.
        TString255 text("Move");
        AppendKeyHint(text, c.key);
        EXPECT_STREQ(c.text, text.GetText()) << c.key;
    }
}

TEST(TToolbarView, MenuSetupDisablesToolsUntilTheTargetEnablesThem) {
    TToolbarScene scene;
    TToolbarView* toolbar = scene.NewToolbar(128);
    std::vector<KToolButton>& tools = toolbar->GetGroup(1);
    // Set by hand so that the reset has a mark to move: it clears the current mark and keeps it as
    // the previous one.
    tools[0].marked = true;
    ResetAllButtonStates();
    EXPECT_TRUE(tools[0].enabled) << "always enabled";
    EXPECT_FALSE(tools[0].marked);
    EXPECT_TRUE(tools[0].previousMarked);
    EXPECT_FALSE(tools[1].enabled);
    EXPECT_FALSE(tools[2].enabled);
    // Tools are enabled between the reset and the update, the order menu setup needs: a reset
    // after this would disable them again.
    EnableTool(kMove, true);
    EnableTool(kZoom, true); // an alternative that is not the button's tool
    UpdateAllButtonStates();
    EXPECT_TRUE(tools[1].enabled);
    EXPECT_FALSE(tools[2].enabled);
    // The enabling reaches the entry of the alternative, while the button follows the tool it
    // carries, still the hand.
    EXPECT_TRUE(tools[2].FindEntry(kZoom)->enabled);
    EXPECT_FALSE(toolbar->GetGroup(2)[0].enabled) << "no menu enables the command";
}

TEST(FindToolText, AnswersTheEntryOfTheFirstListedToolbarHoldingTheTool) {
    constexpr int16_t kLink = 9601, kNowhere = 9999;
    TToolbarScene scene(
        {{'TBAR', 128, MainTbar()},
         {'TBAR', 141,
          Tbar("Tools:Links", {{kZoom, 0, kToolCommand, "Zoom/elsewhere"},
                               {kLink, 0, kAlwaysEnabledToolCommand, "Home/https://example.org/x"}})}});
    // The order of creation decides the result for zoom, which both toolbars hold as members of
    // group "Tools": the entry of this one is found first.
    scene.NewToolbar(128);
    scene.NewToolbar(141, {30, 0});
    struct Case {
        int16_t tool;
        bool found;
        const char* text;
        int16_t command;
    };
    // The text comes back as the resource has it, with the part after the slash, although the name
    // of a button's entry is cut there.
    const Case kCases[] = {
        {kZoom, true, "Zoom", kToolCommand}, // an alternative, and the first toolbar's entry
        {kNewButton, true, "New/N", kNewCommand},
        {kLink, true, "Home/https://example.org/x", kAlwaysEnabledToolCommand},
        {kNowhere, false, "unchanged", 77},
    };
    for (const Case& c : kCases) {
        // Text and command start with values no entry has, so a tool that is not found shows that
        // both are left alone.
        TString255 text("unchanged");
        int16_t command = 77;
        EXPECT_EQ(c.found, FindToolText(c.tool, text, command)) << c.tool;
        EXPECT_STREQ(c.text, text.GetText()) << c.tool;
        EXPECT_EQ(c.command, command) << c.tool;
    }
}

TEST(NameSharesGroup, ComparesUpToTheColon) {
    struct Case {
        const char* a;
        const char* b;
        bool shares;
    };
    // The comparison ends at a colon or at the end of either name. So "Tool" shares a group with
    // "Tools", being its beginning, while "Tools:A" and "Toolz:A" differ at the fifth letter,
    // before the colon.
    const Case kCases[] = {{"Tools:Main", "Tools:Extra", true}, {"Tools", "Tools:Extra", true},
                           {"Paint", "Tools:Main", false},       {"Tool", "Tools", true},
                           {"Tools:A", "Toolz:A", false}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.shares, NameSharesGroup(TString255(c.a), TString255(c.b))) << c.a << " " << c.b;
}

} // namespace

} // namespace ToolbarsTestFile

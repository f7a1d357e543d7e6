// The time field on the headless platform: times split into components and shown, the time
// code and frame number texts, typing, keys, stepping by keys and by its arrows, the time range,
// frame-rate changes, clicks and the target, frame-count mode, and a field read from 'View'.
#include "controls/KEditTime.h"

#include "controls/KEditText.h"
#include "controls/KSpinArrows.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDrawer.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace KEditTimeTestFile {

using namespace control_test;

namespace {

struct TKey : KEvent {
    // No platform event stands behind the key; the field sees just this character and may change
    // it to show that it used the key.
    explicit TKey(uint16_t character) : KEvent(nullptr) { fCharacter = character; }
};

// Character codes as a key event carries them. The tests also write them inside strings for
// TTimeScene::Type, as "\x1e" for up or "\x7f" for Delete, so each has to fit in a char.
constexpr uint16_t kHome = 1, kEnter = 3, kEnd = 4, kBackspace = 8, kReturn = 13, kLeft = 28, kRight = 29,
                   kUp = 30, kDown = 31, kDelete = 127;

/// The headless scene with an application and a time field 20 x 100 at (10, 10) in the pane,
/// drawn once (so laid out: every character of the scene's port is 7 wide, so the components lie
/// at 2, 23 and 44, each 14 wide).
struct TTimeScene : TControlScene {
    KApplication application;
    // Belongs to the scene's pane as its subview; the scene does not delete it.
    KEditTime* field = nullptr;

    // A rate of 0 is allowed and gives a field without frames. The draw comes last because it lays
    // out the components, which Click needs, and makes the arrows, which GetArrows answers.
    explicit TTimeScene(int16_t framesPerSecond) {
        field = new KEditTime;
        field->InitWith(pane, {10, 10}, {20, 100}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
        field->SetEnabled(true);
        field->SetFramesPerSecond(framesPerSecond, false);
        field->DrawNow();
    }
    // Runs while the application and the field both still exist, so the field can resign properly
    // and the application keeps no pointer to it.
    ~TTimeScene() { application.SetTarget(nullptr); }

    /// Clicks the middle of a component.
    void Click(int16_t component) {
        // Aims with the rectangle of the last layout, so the field must have been drawn. Taking
        // the click is itself checked, so each test that uses this also tests that.
        const Rect32& r = field->GetComponentRect(component);
        KEvent event(nullptr);
        EXPECT_TRUE(field->DoMouseDown({(r.top + r.bottom) / 2, (r.left + r.right) / 2}, event, nullptr));
    }
    /// Each character as a key; answers what the last one left of its character code.
    uint16_t Type(const std::string& keys) {
        uint16_t left = 0;
        for (char c : keys) {
            // The cast to an unsigned byte keeps a char with its top bit set from being
            // sign-extended: 0x80 would otherwise become 0xFF80.
            TKey key{uint8_t(c)};
            field->DoKeyEvent(key);
            left = key.fCharacter;
        }
        return left;
    }
    // In the order minutes, seconds, frames.
    std::vector<int32_t> Components() const {
        return {field->GetComponent(0), field->GetComponent(1), field->GetComponent(2)};
    }
    /// The texts drawn since the last call, in order.
    std::vector<std::string> DrawnTexts() {
        // Takes what follows the last space of each "text" entry, so it suits only drawn texts
        // without spaces, such as "07" or ":". It empties the whole log, fills included, so a test
        // that looks for a fill must do that first.
        std::vector<std::string> texts;
        for (const std::string& entry : Port().fDrawing)
            if (entry.rfind("text ", 0) == 0) texts.push_back(entry.substr(entry.rfind(' ') + 1));
        Port().fDrawing.clear();
        return texts;
    }
    // Counts from the pane's last Clear, or from the start of the scene if there was none.
    size_t CountEvents(int32_t event) const {
        const std::vector<int32_t> events = pane->Events();
        return size_t(std::count(events.begin(), events.end(), event));
    }
};

// A second is 1800 ticks, a minute 108000, and a frame 1800 divided by the rate: 60 ticks at 30,
// 72 at 25, 75 at 24. So 337320 splits into 324000 + 12600 + 720, which is 3 minutes, 7 seconds
// and 12 frames.
TEST(KEditTime, SetTimeSplitsTheTicksIntoComponentsThatGetTimeJoinsAgain) {
    struct Case {
        int16_t fps;
        int32_t ticks;
        std::vector<int32_t> components;
        // Differs from the ticks set where the components cannot hold them. At 24 frames a second,
        // 74 ticks are less than one frame of 75 and are dropped; a whole hour, 6480000 ticks, is
        // dropped too, as there is no hour component.
        int32_t time; // GetTime afterwards
    };
    const Case kCases[] = {
        {30, 3 * 108000 + 7 * 1800 + 12 * 60, {3, 7, 12}, 337320},
        {25, 59 * 108000 + 59 * 1800 + 24 * 72, {59, 59, 24}, 59 * 108000 + 59 * 1800 + 24 * 72},
        {24, 1800 + 74, {0, 1, 0}, 1800},           // within the first frame
        {30, 6480000 + 337320, {3, 7, 12}, 337320}, // minutes wrap at 60
    };
    for (const Case& c : kCases) {
        TTimeScene scene(c.fps);
        scene.field->SetTime(c.ticks, true);
        EXPECT_EQ(c.components, scene.Components()) << c.ticks;
        EXPECT_EQ(c.time, scene.field->GetTime()) << c.ticks;
    }
}

TEST(KEditTime, ATimeShowsAsThreeTwoDigitComponentsBetweenColons) {
    TTimeScene scene(30);
    scene.field->SetTime(337320, false);
    // Called for its side effect: it throws away the texts of the draw made when the scene was set
    // up.
    scene.DrawnTexts();
    scene.field->DrawNow();
    EXPECT_EQ((std::vector<std::string>{"03", ":", "07", ":", "12"}), scene.DrawnTexts());
    // The components 14 wide from 2, a colon's 7 apart; a colon centred in its gap.
    EXPECT_EQ((Rect32{2, 2, 18, 16}), scene.field->GetComponentRect(kMinutesComponent));
    // Each component starts 21 after the one before, 14 for two digits and 7 for the colon: 2, 23,
    // 44.
    EXPECT_EQ((Rect32{2, 23, 18, 37}), scene.field->GetComponentRect(kSecondsComponent));
    EXPECT_EQ((Rect32{2, 44, 18, 58}), scene.field->GetComponentRect(kFramesComponent));
    // An index past the last component answers an empty rectangle instead of failing.
    EXPECT_TRUE(scene.field->GetComponentRect(3).IsEmpty());
    // Setting a time redraws only the components that change.
    scene.field->SetTime(337320 + 60, true);
    // One frame more turns 12 into 13, and neither the other two components nor the colons are
    // drawn again.
    EXPECT_EQ((std::vector<std::string>{"13"}), scene.DrawnTexts());
}

// Without a rate there is no frame length to split by, so SetTime fails and leaves the time at 0.
// The same call succeeds once a rate is set.
TEST(KEditTime, SetTimeWithoutAFrameRateFails) {
    TTimeScene scene(0);
    EXPECT_FAILURE(scene.field->SetTime(1800, true), -5);
    EXPECT_EQ(0, scene.field->GetTime());
    scene.field->SetFramesPerSecond(30, false);
    EXPECT_NO_FAILURE(scene.field->SetTime(1800, true));
    EXPECT_EQ(1800, scene.field->GetTime());
}

// The frame number counts the whole time: 337320 / 60 is 5622. The time code puts an hour digit in
// front once there is a full hour. In the last row 2000000000 x 2000 / 1800 is 2222222222, more
// than an int32_t holds, and its time code ends in the 200 ticks left after 1111111 whole seconds.
TEST(KEditTime, TimeCodesAndFrameNumbers) {
    struct Case {
        int32_t ticks;
        int16_t fps;
        const char* timeCode;
        const char* frameNumber;
    };
    const Case kCases[] = {
        {337320, 30, "03:07:12", "5622"},
        {6480000 + 337320, 30, "1:03:07:12", "113622"},
        {11 * 6480000 + 60, 30, "1:00:00:01", "1188001"}, // one hour digit: hours mod 10
        {337320, 0, "03:07:00", "0"},                     // no rate: no frames
        {2000000000, 2000, "8:38:31:200", "2222222222"},  // a rate above the time base; past 32 bits
    };
    for (const Case& c : kCases) {
        TString31 text;
        FormatTimeCode(c.ticks, c.fps, text);
        EXPECT_STREQ(c.timeCode, text.GetText()) << c.ticks << " at " << c.fps;
        FormatFrameNumber(c.ticks, c.fps, text);
        EXPECT_STREQ(c.frameNumber, text.GetText()) << c.ticks << " at " << c.fps;
    }
}

// The first digit after a click replaces the value, and later ones join it. If the joined value is
// too large, the last digit stands alone: 7 then 5 would be 75 seconds, so 5 remains. Minutes
// typed as 1, 2, 3 go to 12 and then 23, dropping the oldest digit. Where even the single digit is
// out of range, as 7 is at 5 frames a second, the field beeps and keeps its value.
TEST(KEditTime, TypedDigitsFallBackToTheLastDigitWhenOutOfRange) {
    struct Case {
        const char* name;
        int16_t fps;
        int16_t component;
        int32_t before;
        const char* typed;
        int32_t after;
        size_t beeps;
    };
    const Case kCases[] = {
        {"75 seconds", 30, kSecondsComponent, 0, "75", 5, 0},
        {"39 frames at 25", 25, kFramesComponent, 3, "9", 9, 0},
        {"three digits into the minutes", 30, kMinutesComponent, 0, "123", 23, 0},
        {"the first digit replaces the value", 30, kSecondsComponent, 4, "2", 2, 0},
        {"the second digit joins the first", 30, kSecondsComponent, 2, "21", 21, 0},
        {"a first 0 clears the value", 30, kFramesComponent, 12, "0", 0, 0},
        {"66 seconds", 30, kSecondsComponent, 0, "66", 6, 0},
        {"7 frames at 5", 5, kFramesComponent, 1, "7", 1, 1},
    };
    for (const Case& c : kCases) {
        TTimeScene scene(c.fps);
        const int32_t ticksPerFrame = 1800 / c.fps;
        // Indexed by component, so that `before` times its factor fills that component alone and
        // leaves the others 0: 3 frames at 25 a second are 3 x 72 = 216 ticks.
        const int32_t factor[3] = {108000, 1800, ticksPerFrame};
        scene.field->SetTime(c.before * factor[c.component], false);
        scene.Click(c.component);
        // Taken after the click, so that only beeps caused by the keys are counted.
        const size_t beepsBefore = scene.platform.CallsStartingWith("Beep").size();
        scene.Type(c.typed);
        EXPECT_EQ(c.after, scene.field->GetComponent(c.component)) << c.name;
        EXPECT_EQ(c.beeps, scene.platform.CallsStartingWith("Beep").size() - beepsBefore) << c.name;
        EXPECT_EQ(c.component, scene.field->GetCurrentComponent()) << c.name;
        // Every key typed here reports a finished step, including the one that only beeps.
        EXPECT_EQ(std::string(c.typed).size(), scene.CountEvents(kStepFinishedEvent))
            << c.name << ": one per key";
    }
}

// With no rate no frame digit is in range, so typing beeps and leaves 0, and steps in either
// direction find no frame to go to.
TEST(KEditTime, WithoutAFrameRateTheFramesStayZero) {
    TTimeScene scene(0);
    scene.Click(kFramesComponent);
    scene.Type("5");
    EXPECT_EQ(0, scene.field->GetComponent(kFramesComponent));
    EXPECT_EQ(1u, scene.platform.CallsStartingWith("Beep").size());
    for (const char* step : {"+", "-"}) {
        scene.Type(step);
        EXPECT_EQ(0, scene.field->GetComponent(kFramesComponent)) << step;
    }
}

// The maximum of 9000 ticks is checked against the whole time, not the component. 7 seconds are
// valid as seconds but come to 12600 ticks, so the old 4 comes back, no step is reported and the
// key goes on unused. 3 seconds, 5400 ticks, are accepted.
TEST(KEditTime, AKeyThatTakesTheTimeOutOfRangeIsUndone) {
    TTimeScene scene(30);
    scene.field->SetMaximum(5 * 1800);
    scene.field->SetTime(4 * 1800, false);
    scene.Click(kSecondsComponent);
    scene.pane->Clear();
    EXPECT_EQ('7', scene.Type("7")) << "the key keeps its character";
    EXPECT_EQ(4, scene.field->GetComponent(kSecondsComponent));
    EXPECT_EQ(0u, scene.CountEvents(kStepFinishedEvent));
    EXPECT_EQ(0, scene.Type("3")) << "an accepted key is used up";
    EXPECT_EQ(3, scene.field->GetComponent(kSecondsComponent));
    EXPECT_EQ(1u, scene.CountEvents(kStepFinishedEvent));
    // Home would be 59 seconds: undone; End gives 0.
    scene.Type("\x01");
    EXPECT_EQ(3, scene.field->GetComponent(kSecondsComponent));
    scene.Type("\x04");
    EXPECT_EQ(0, scene.field->GetComponent(kSecondsComponent));
    // The two are the accepted 3 and End; the undone 7 and Home added none.
    EXPECT_EQ(2u, scene.CountEvents(kStepFinishedEvent));
}

// Home goes to the highest value and End to 0. The codes 11 and 12 act like Home and End. The
// highest frame depends on the rate, 24 at 25 frames a second, while minutes and seconds end at
// 59.
TEST(KEditTime, HomeAndEndGoToTheEndsOfTheComponentsRange) {
    struct Case {
        int16_t component;
        uint16_t key;
        int32_t value;
    };
    const Case kCases[] = {{kMinutesComponent, kHome, 59},
                           {kFramesComponent, 11, 24},
                           {kSecondsComponent, kEnd, 0},
                           {kFramesComponent, 12, 0}};
    for (const Case& c : kCases) {
        TTimeScene scene(25);
        // Every component starts at 2, which is neither end of its range, so each key has
        // something to change.
        scene.field->SetTime(2 * 108000 + 2 * 1800 + 2 * 72, false);
        scene.Click(c.component);
        scene.Type(std::string(1, char(c.key)));
        EXPECT_EQ(c.value, scene.field->GetComponent(c.component)) << c.key;
        EXPECT_EQ(1u, scene.CountEvents(kStepFinishedEvent)) << c.key;
    }
}

// A step past the end of a component carries upward or borrows downward: one frame after 0:59:29
// is 1:00:00, and one before 1:00:00 is 0:59:29. When there is nothing left to carry into or
// borrow from, at 59:59:29 or 0:00:00, the time stays as it was and no step is reported.
TEST(KEditTime, StepsCarryIntoTheNextComponentAsAClockDoes) {
    struct Case {
        const char* name;
        int32_t ticks; // at 30 fps
        int16_t component;
        // The arrow keys "\x1e" and "\x1f" step like '+' and '-'. Six up and one down from frame 5
        // give 10, with all seven steps kept.
        std::string keys;
        std::vector<int32_t> after;
        size_t kept; // steps kept (event 1500)
    };
    const Case kCases[] = {
        {"up at frame 29", 3 * 1800 + 29 * 60, kFramesComponent, "\x1e", {0, 4, 0}, 1},
        {"'+' at frame 29", 3 * 1800 + 29 * 60, kFramesComponent, "+", {0, 4, 0}, 1},
        {"up at frame 29 of 0:59", 59 * 1800 + 29 * 60, kFramesComponent, "+", {1, 0, 0}, 1},
        {"down at frame 0", 3 * 1800, kFramesComponent, "\x1f", {0, 2, 29}, 1},
        {"down at frame 0 of 1:00", 108000, kFramesComponent, "-", {0, 59, 29}, 1},
        {"'-' at second 0", 2 * 108000, kSecondsComponent, "-", {1, 59, 0}, 1},
        {"up at second 59", 59 * 1800, kSecondsComponent, "\x1e", {1, 0, 0}, 1},
        {"frames up and down again", 5 * 60, kFramesComponent, "++++++-", {0, 0, 10}, 7},
        {"up at minute 59: nothing above", 59 * 108000, kMinutesComponent, "\x1e", {59, 0, 0}, 0},
        {"up at the last frame", 59 * 108000 + 59 * 1800 + 29 * 60, kFramesComponent, "+", {59, 59, 29}, 0},
        {"down at 00:00:00", 0, kFramesComponent, "-", {0, 0, 0}, 0},
        {"no component: the frames", 10 * 60, kNoTimeComponent, "\x1e", {0, 0, 11}, 1},
    };
    for (const Case& c : kCases) {
        TTimeScene scene(30);
        scene.field->SetTime(c.ticks, false);
        if (c.component != kNoTimeComponent) scene.Click(c.component);
        // Keys are not the field's while no component is current, so this row calls the step
        // directly; the field then picks the frames and keeps them as the current component.
        if (c.component == kNoTimeComponent)
            scene.field->StepComponent(true);
        else
            scene.Type(c.keys);
        EXPECT_EQ(c.after, scene.Components()) << c.name;
        EXPECT_EQ(c.component == kNoTimeComponent ? kFramesComponent : c.component,
                  scene.field->GetCurrentComponent())
            << c.name;
        EXPECT_EQ(c.kept, scene.CountEvents(kStepFinishedEvent)) << c.name;
    }
}

TEST(KEditTime, AStepThatCarriesRedrawsTheComponentsItChanged) {
    TTimeScene scene(30);
    scene.field->SetTime(59 * 1800 + 29 * 60, false);
    scene.Click(kFramesComponent);
    scene.DrawnTexts();
    scene.Type("+");
    // Sorted before comparing, because which component is drawn first does not matter. Just three
    // texts means the colons were left alone.
    std::vector<std::string> drawn = scene.DrawnTexts();
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ((std::vector<std::string>{"00", "00", "01"}), drawn) << "minutes, seconds and frames";
}

TEST(KEditTime, AStepAboveTheMaximumTimeIsUndone) {
    TTimeScene scene(30);
    scene.field->SetTime(10 * 60, false);
    scene.field->SetMaximum(10 * 60);
    scene.Click(kFramesComponent);
    scene.pane->Clear();
    scene.Type("+");
    EXPECT_EQ(10, scene.field->GetComponent(kFramesComponent));
    EXPECT_EQ(0u, scene.CountEvents(kStepFinishedEvent));
    // Undoing a step puts the old value back through the usual setter, which sends the field's
    // message, so listeners may get a message without a finished step.
    EXPECT_EQ(1u, scene.CountEvents(kStaticTextMessage)) << "the component is set again";
    // 540 ticks, one frame below the current 10. The first '-' reaches 9 and is kept; the second
    // would give 8 and is undone, so only one step is counted.
    scene.field->SetMinimum(9 * 60);
    scene.Type("--");
    EXPECT_EQ(9, scene.field->GetComponent(kFramesComponent)) << "one step down, the second undone";
    EXPECT_EQ(1u, scene.CountEvents(kStepFinishedEvent));
}

// The arrows send their events to the field, which turns up and down into its own steps. Frame 29
// goes up to 0:01:00, and two steps down lead back through 29 to 28.
TEST(KEditTime, ItsArrowsStepTheFieldAndTheirOtherEventsAreDropped) {
    TTimeScene scene(30);
    KSpinArrows* arrows = scene.field->GetArrows();
    ASSERT_NE(nullptr, arrows) << "made on the first draw";
    EXPECT_FALSE(arrows->HasKnob());
    EXPECT_EQ((Rect32{0, 88, 20, 100}), arrows->GetFrame()) << "at the right edge, 12 wide";
    scene.field->SetTime(29 * 60, false);
    scene.pane->Clear();
    arrows->DoEvent(kSpinUpEvent, arrows, nullptr);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 0}), scene.Components());
    arrows->DoEvent(kSpinDownEvent, arrows, nullptr);
    arrows->DoEvent(kSpinDownEvent, arrows, nullptr);
    EXPECT_EQ(28, scene.field->GetComponent(kFramesComponent));
    // Both kinds of event also come from the field itself, so passing on the arrows' own would
    // make the counts below 4 instead of 3.
    arrows->DoEvent(kStepFinishedEvent, arrows, nullptr);
    arrows->DoEvent(kStaticTextMessage, arrows, nullptr);
    // Three steps: each 1500 and the message, from the field; nothing of the arrows' own.
    EXPECT_EQ(3u, scene.CountEvents(kStepFinishedEvent));
    EXPECT_EQ(3u, scene.CountEvents(kStaticTextMessage));
    // The source tells whose event it was, which the counts alone cannot show.
    for (const TEventLogView::Entry& entry : scene.pane->Entries()) EXPECT_EQ(scene.field, entry.source);
}

TEST(KEditTime, ChangingTheFrameRateScalesTheFrames) {
    struct Case {
        int16_t from, to;
        int32_t frames, after;
    };
    const Case kCases[] = {{30, 25, 15, 12}, {30, 25, 29, 24}, {25, 30, 24, 28}, {30, 30, 17, 17}};
    for (const Case& c : kCases) {
        TTimeScene scene(c.from);
        // Uses the old rate's frame length, as the field still runs at that rate here.
        scene.field->SetTime(c.frames * (1800 / c.from), false);
        scene.field->SetFramesPerSecond(c.to, true);
        EXPECT_EQ(c.after, scene.field->GetComponent(kFramesComponent)) << c.from << " to " << c.to;
        EXPECT_EQ(c.to, scene.field->GetFramesPerSecond());
    }
}

TEST(KEditTime, ArrowKeysMoveTheSelectionRoundTheComponents) {
    TTimeScene scene(30);
    scene.Click(kSecondsComponent);
    // Gives the seconds a value other than 0, so the check at the end would notice if moving the
    // selection altered it.
    scene.Type("7");
    struct Step {
        uint16_t key;
        int16_t current;
    };
    // Each step continues from the one before: seconds, frames, round to minutes, back round to
    // frames, and seconds again.
    const Step kSteps[] = {{kRight, kFramesComponent},
                           {kRight, kMinutesComponent},
                           {kLeft, kFramesComponent},
                           {kLeft, kSecondsComponent}};
    for (const Step& s : kSteps) {
        scene.Type(std::string(1, char(s.key)));
        EXPECT_EQ(s.current, scene.field->GetCurrentComponent());
    }
    EXPECT_EQ(7, scene.field->GetComponent(kSecondsComponent)) << "moving changes no value";
}

TEST(KEditTime, ClicksSelectAComponentAndTheTargetRemembersIt) {
    TTimeScene scene(30);
    scene.Click(kMinutesComponent);
    EXPECT_EQ(kMinutesComponent, scene.field->GetCurrentComponent());
    // A click beside the digits takes the nearest component, so that the field takes the keys.
    struct Beside {
        int32_t h;
        int16_t component;
    };
    // Minutes end at 16 and seconds begin at 23. A click at 18 is 2 from the minutes and 5 from
    // the seconds; at 20 it is 4 from the minutes and 3 from the seconds, so the choice changes
    // within the colon's gap. 80 lies right of the frames and 0 left of the minutes.
    for (const Beside& b : {Beside{80, kFramesComponent}, Beside{0, kMinutesComponent},
                            Beside{18, kMinutesComponent}, Beside{20, kSecondsComponent}}) {
        KEvent event(nullptr);
        EXPECT_TRUE(scene.field->DoMouseDown({10, b.h}, event, nullptr));
        EXPECT_EQ(b.component, scene.field->GetCurrentComponent()) << "a click at " << b.h;
    }
    scene.Click(kSecondsComponent);
    scene.application.SetTarget(scene.field);
    EXPECT_EQ(kSecondsComponent, scene.field->GetCurrentComponent());
    // Resigning clears the current component but keeps it as the last one, which is what the field
    // selects when it becomes the target again.
    scene.application.SetTarget(nullptr);
    EXPECT_EQ(kNoTimeComponent, scene.field->GetCurrentComponent());
    EXPECT_EQ(kSecondsComponent, scene.field->GetLastComponent());
    // Keys without a current component are not the field's.
    EXPECT_EQ('4', scene.Type("4"));
    EXPECT_EQ(0, scene.field->GetComponent(kSecondsComponent));
    scene.application.SetTarget(scene.field);
    EXPECT_EQ(kSecondsComponent, scene.field->GetCurrentComponent()) << "the last one again";
}

TEST(KEditTime, TheCurrentComponentIsFilledWithTheSelectionColour) {
    // The selection colour is shared by all controls, so the old defaults are put back when the
    // test ends, for the tests that follow.
    TSavedUIDefaults savedDefaults;
    TTimeScene scene(30);
    GetUIDefaults().selection = {0x1111, 0x2222, 0x3333};
    scene.field->SetTime(337320, false);
    scene.Port().fDrawing.clear();
    scene.Click(kFramesComponent);
    // The log records port coordinates, while component rectangles are in the field's own, so the
    // rectangle is converted before the entry is put together. The colour appears in decimal:
    // 0x1111 is 4369.
    const Rect16 frames = scene.field->ViewToPortRect(scene.field->GetComponentRect(kFramesComponent));
    const std::string fill = "fill " + std::to_string(frames.top) + " " + std::to_string(frames.left) + " " +
                             std::to_string(frames.bottom) + " " + std::to_string(frames.right) +
                             " 4369 8738 13107";
    // Has to come before DrawnTexts, which empties the log.
    EXPECT_NE(std::find(scene.Port().fDrawing.begin(), scene.Port().fDrawing.end(), fill),
              scene.Port().fDrawing.end());
    EXPECT_EQ((std::vector<std::string>{"12"}), scene.DrawnTexts());
}

// Return, Enter and Delete all end the entry in component mode, with one message and no finished
// step. Delete does not clear the time here, as it does in frame-count mode.
TEST(KEditTime, ReturnDeselectsAndSendsTheMessageWithTheEvent) {
    for (uint16_t key : {kReturn, kEnter, kDelete}) {
        TTimeScene scene(30);
        scene.field->SetTime(337320, false);
        scene.Click(kSecondsComponent);
        scene.pane->Clear();
        TKey event(key);
        EXPECT_TRUE(scene.field->DoKeyEvent(event));
        EXPECT_EQ(kNoTimeComponent, scene.field->GetCurrentComponent()) << key;
        EXPECT_EQ((std::vector<int32_t>{kStaticTextMessage}), scene.pane->Events()) << key;
        EXPECT_EQ(337320, scene.field->GetTime()) << key << ": components keep their values";
        EXPECT_EQ('4', scene.Type("4")) << "no component to type into";
    }
    // Backspace does nothing to components.
    TTimeScene scene(30);
    scene.field->SetTime(337320, false);
    scene.Click(kSecondsComponent);
    scene.Type("\x08");
    EXPECT_EQ(337320, scene.field->GetTime());
    EXPECT_EQ(kSecondsComponent, scene.field->GetCurrentComponent());
}

// In this mode the whole time is one number of frames, 337320 / 60 = 5622, though GetTime still
// answers ticks. Each line goes on from the state the previous one left, so the keys cannot be
// reordered freely.
TEST(KEditTime, FrameCountModeShowsAndTypesOneFrameNumber) {
    TTimeScene scene(30);
    scene.field->SetTime(337320, false);
    scene.field->SetFrameMode(kFrameCountMode, false);
    EXPECT_EQ(kFrameCountMode, scene.field->GetFrameMode());
    scene.DrawnTexts();
    scene.field->DrawNow();
    EXPECT_EQ((std::vector<std::string>{"5622"}), scene.DrawnTexts());
    scene.Click(kMinutesComponent);
    scene.Type("12");
    EXPECT_EQ(12 * 60, scene.field->GetTime()) << "the first digit starts a new number";
    // Takes 12 back to 1 frame, 60 ticks; the 5 typed next joins it to make 15.
    scene.Type("\x08");
    EXPECT_EQ(60, scene.field->GetTime()) << "Backspace takes the last digit back";
    scene.Type("5");
    EXPECT_EQ(15 * 60, scene.field->GetTime());
    scene.Type("9999");
    EXPECT_EQ(kFrameCountMaximum, scene.field->GetTime()) << "clamped, and typing stops";
    // Reaching the maximum ended the entry, so this digit starts a new number instead of joining
    // the old one.
    scene.Type("4");
    EXPECT_EQ(4 * 60, scene.field->GetTime());
    // Steps move by one frame; not below 0.
    scene.Type("+");
    EXPECT_EQ(5 * 60, scene.field->GetTime());
    scene.field->SetTime(0, false);
    scene.Type("-");
    EXPECT_EQ(0, scene.field->GetTime());
    // Home and End: the ends of the frame-count range.
    scene.Type("\x01");
    // As with components, Home gives the top of the range and End the bottom; a step up from the
    // top changes nothing.
    EXPECT_EQ(kFrameCountMaximum, scene.field->GetTime());
    scene.Type("+");
    EXPECT_EQ(kFrameCountMaximum, scene.field->GetTime()) << "no step past the range";
    scene.Type("\x04");
    EXPECT_EQ(0, scene.field->GetTime());
    // Left and right are not the field's in this mode.
    EXPECT_EQ(kRight, scene.Type("\x1d"));
    // Delete clears the time and ends the entry.
    scene.field->SetTime(337320, false);
    // Unlike in component mode, where the values stay, Delete sets the time to 0 here.
    scene.Type("\x7f");
    EXPECT_EQ(0, scene.field->GetTime());
    EXPECT_EQ(kNoTimeComponent, scene.field->GetCurrentComponent());
}

TEST(KEditTime, AFieldReadFromAViewRecordFramesItselfInsideAndMayBeTheTarget) {
    THeadlessPlatform platform("/nowhere/tessera");
    // Comes before MakeViewTree, which has only the class name in the record to tell it what to
    // make.
    RegisterStandardControls();
    ControlDescription d;
    d.view.className = "KEditTime";
    d.view.id = 'time';
    d.view.location = {10, 10};
    d.view.size = {20, 100};
    // The record holds nothing beyond the static text's fields; a time field read from it starts
    // without a time or rate of its own.
    d.classFields = [](TObjectStreamWriter& w) { WriteStaticTextFields(w); };
    TResourceChain chain{{{'View', 200, PaneResource({d})}}};
    // Owns the pane and, through it, the field, so the pointers taken from it below must not be
    // deleted.
    std::unique_ptr<KView> pane(GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true));
    ASSERT_NE(nullptr, pane);
    auto* field = dynamic_cast<KEditTime*>(pane->FindSubView('time'));
    ASSERT_NE(nullptr, field);
    KDrawer* frame = field->FindDrawer('fram');
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(kPhaseInsideClip, frame->GetPhase());
    EXPECT_TRUE(field->CanBeTarget());
    EXPECT_TRUE(field->AcceptsFocus());
}

} // namespace

} // namespace KEditTimeTestFile

// Tests of the navigation control: reading its regions, the press that picks a region and posts
// the stepping tracker, the stepping by the (virtual) clock with its delay, repeats, Shift and
// leaving the region, and undo of a whole press.
#include "scene_window/TNavigationControl.h"

#include "app/TDocumentManager.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TCameraNode.h"
#include "scene_window/TCameraTracker.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace TNavigationControlTestFile {

namespace {

using namespace drag_test;

/// The big-endian bytes of a first value and `rects` (top, left, bottom, right each).
std::vector<uint8_t> RegionBytes(std::initializer_list<std::array<int16_t, 4>> rects) {
    // The reader skips this leading 16-bit value: it takes the count from the size, since another
    // test puts 0 here and still expects three rectangles.
    std::vector<uint8_t> bytes{0x12, 0x34};
    for (const auto& rect : rects)
        for (int16_t value : rect) {
            // High byte first. Going through uint16_t keeps the shift free of sign bits, so -300
            // (0xFED4) becomes FE, D4.
            bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
            bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        }
    return bytes;
}

TEST(NavigationRegions, OnlyWholeRectanglesAreReadAndAtMostSixteen) {
    struct Case {
        int32_t rectangles;
        int32_t extraBytes;
        size_t expected;
    };
    // A rectangle takes 8 bytes after the 2 leading ones. {3, 5, 3} is 2 + 24 + 5 = 31 bytes,
    // whose last 5 cannot form a fourth rectangle, and {18, 0, 16} holds two whole rectangles more
    // than the limit.
    const Case cases[] = {{3, 5, 3}, {3, 0, 3}, {0, 1, 0}, {16, 0, 16}, {18, 0, 16}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes{0, 0};
        for (int32_t i = 0; i < c.rectangles; ++i) {
            // Each rectangle is built from its index, so a swapped field or a wrong order shows up
            // below; the right edge of -300 checks the sign.
            const std::vector<uint8_t> one =
                RegionBytes({{int16_t(i), int16_t(2 * i), int16_t(i + 10), -300}});
            // Drops the two leading bytes that RegionBytes adds, as the combined buffer already
            // has its own.
            bytes.insert(bytes.end(), one.begin() + 2, one.end());
        }
        // The filler is not zero, so a rectangle wrongly made from the tail could not pass for an
        // empty one.
        bytes.resize(bytes.size() + c.extraBytes, 0x7F);
        // An exact-size heap copy: a read past the end is caught by the address checker.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        const std::vector<Rect32> regions = ReadNavigationRegions(exact.get(), int32_t(bytes.size()));
        // Must be fatal: the loop below takes its expected values from the index and relies on the
        // count being right.
        ASSERT_EQ(c.expected, regions.size())
            << c.rectangles << " rectangles and " << c.extraBytes << " bytes";
        for (size_t i = 0; i < regions.size(); ++i) {
            const Rect32 expected{int32_t(i), int32_t(2 * i), int32_t(i + 10), -300};
            EXPECT_EQ(expected.top, regions[i].top);
            EXPECT_EQ(expected.left, regions[i].left);
            EXPECT_EQ(expected.bottom, regions[i].bottom);
            EXPECT_EQ(expected.right, regions[i].right) << "a signed big-endian value";
        }
    }
    // One byte is too short even for the leading value, and a null pointer with size 0 must give
    // an empty list too.
    const uint8_t one = 0;
    EXPECT_TRUE(ReadNavigationRegions(&one, 1).empty());
    EXPECT_TRUE(ReadNavigationRegions(nullptr, 0).empty());
}

TEST(NavigationRegions, RegionsGiveTheirMoveAndDirection) {
    struct Case {
        int32_t region;
        ENavigationKind kind;
        Vector3 amount; // three steps of 2
    };
    // The kinds come in runs: look from region 0, pan from 6, orbit from 12. Within a run the
    // directions go -y, -x, +y, +x, -z, +z, and orbit has just the first four. Region 9 is thus
    // the fourth of the pan run, +x.
    const Case cases[] = {
        {0, ENavigationKind::kLook, {0, -6, 0}},   {1, ENavigationKind::kLook, {-6, 0, 0}},
        {2, ENavigationKind::kLook, {0, 6, 0}},    {3, ENavigationKind::kLook, {6, 0, 0}},
        {4, ENavigationKind::kLook, {0, 0, -6}},   {5, ENavigationKind::kLook, {0, 0, 6}},
        {6, ENavigationKind::kPan, {0, -6, 0}},    {9, ENavigationKind::kPan, {6, 0, 0}},
        {10, ENavigationKind::kPan, {0, 0, -6}},   {11, ENavigationKind::kPan, {0, 0, 6}},
        {12, ENavigationKind::kOrbit, {0, -6, 0}}, {13, ENavigationKind::kOrbit, {-6, 0, 0}},
        {14, ENavigationKind::kOrbit, {0, 6, 0}},  {15, ENavigationKind::kOrbit, {6, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, GetNavigationKind(c.region)) << c.region;
        // The amount is direction times step count times step size, so a direction of -y gives -1
        // * 3 * 2 = -6. These are small whole numbers, so exact comparison holds.
        const Vector3 amount = MakeNavigationAmount(GetNavigationDirection(c.region), 3, 2);
        EXPECT_EQ(c.amount.x, amount.x) << c.region;
        EXPECT_EQ(c.amount.y, amount.y) << c.region;
        EXPECT_EQ(c.amount.z, amount.z) << c.region;
    }
}

/// A control that keeps what it posts.
class TKeepingControl final : public TNavigationControl {
public:
    // Takes ownership of the raw pointer and does not run the command, which lets the tests drive
    // the tracker by hand.
    void PostCommand(KCommand* command) override { fPosted.emplace_back(command); }
    std::vector<std::unique_ptr<KCommand>> fPosted;
};

/// The middle of region `index` of the program's regions.
Point32 MiddleOf(int32_t index) {
    KResourceRef resource = ::GetResource(kNavigationRegionsType, kNavigationRegionsId);
    // With at(), a missing region throws instead of reading past the list.
    const Rect32 r = ReadNavigationRegions(resource->GetData(), resource->GetSize()).at(size_t(index));
    return {(r.top + r.bottom) / 2, (r.left + r.right) / 2};
}

// The control under test is joined to a small scene and a virtual clock. Tests press it, call
// TrackMouse themselves with the phases of a drag, and move time with At().
class NavigationControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, GetDocumentManager());
        // The control gets no module or camera from the fixture directly; the document manager's
        // current selection is what ties it to fWorld.
        GetDocumentManager()->SetCurrentSelection(fWorld.Module().GetSelection());
    }

    /// Presses the control at `point`; the posted tracker, or null.
    TNavigationTracker* Press(Point32 point) {
        KEvent event(nullptr);
        // The mouse-down counts as handled even when the point lies in no region, so a miss shows
        // only by nothing being posted.
        EXPECT_TRUE(fControl.DoMouseDown(point, event, nullptr));
        if (fControl.fPosted.empty()) return nullptr;
        // The newest command is the one just posted. fPosted still owns it, so the returned
        // pointer dies when that list is cleared.
        return dynamic_cast<TNavigationTracker*>(fControl.fPosted.back().get());
    }
    /// The clock moved on to `ticks` after `fStart`.
    void At(uint32_t ticks) {
        // One tick is 16 clock units: with fStartTick at 1000, At(6) sets the clock to 1006 * 16 =
        // 16096.
        winapi::AdvanceClockTo(uint64_t(fStartTick + ticks) * 16);
        ASSERT_EQ(fStartTick + ticks, TickCount());
    }
    Vector3 CameraPosition() {
        TTransform placement;
        fWorld.Module().GetCurrentCamera()->GetGlobalTransform(placement);
        return placement.GetPosition();
    }

    // Must equal fStartTick * 16, here 1000 * 16. Declared before fWorld, so the world is built
    // and destroyed while the virtual clock is in force.
    winapi::testing::VirtualClockScope fClock{16000};
    uint32_t fStartTick = 1000;
    TDragWorld fWorld;
    TKeepingControl fControl;
};

TEST_F(NavigationControlTest, TheProgramHasSixteenSeparateRegions) {
    KResourceRef resource = ::GetResource(kNavigationRegionsType, kNavigationRegionsId);
    ASSERT_TRUE(resource);
    const std::vector<Rect32> regions = ReadNavigationRegions(resource->GetData(), resource->GetSize());
    ASSERT_EQ(16u, regions.size());
    for (size_t i = 0; i < regions.size(); ++i) {
        EXPECT_FALSE(regions[i].IsEmpty()) << i;
        // Starting at i + 1 compares each pair once and never a region with itself.
        for (size_t j = i + 1; j < regions.size(); ++j) {
            const Rect32& a = regions[i];
            const Rect32& b = regions[j];
            // Two rectangles are apart when one lies wholly to one side of the other; sharing an
            // edge is allowed.
            EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top)
                << "regions " << i << " and " << j << " overlap";
        }
    }
}

TEST_F(NavigationControlTest, AClickOutsideEveryRegionPostsNothing) {
    EXPECT_EQ(nullptr, Press({200, 500}));
    // Checked separately because Press also answers null for a posted command of another type.
    EXPECT_TRUE(fControl.fPosted.empty());
    EXPECT_TRUE(fControl.GetPressedRegion().IsEmpty());
}

TEST_F(NavigationControlTest, AShortClickStepsOnceAndUndoPutsTheCameraBack) {
    const Vector3 start = CameraPosition();
    TNavigationTracker* tracker = Press(MiddleOf(6)); // pan -y
    ASSERT_NE(nullptr, tracker);
    EXPECT_EQ(kNavigationCommand, tracker->GetCommandNumber());
    EXPECT_TRUE(tracker->GetInner().IsDrivenFromOutside());
    Point32 anchor = MiddleOf(6), previous = anchor, current = anchor;
    // The clock stands still and no kTrackContinue is sent, so the one step counted below cannot
    // come from a repeat.
    tracker->TrackMouse(kTrackBegin, anchor, previous, current, false);
    EXPECT_TRUE(fControl.IsHilited());
    tracker->TrackMouse(kTrackEnd, anchor, previous, current, false);
    EXPECT_FALSE(fControl.IsHilited());
    EXPECT_EQ(1, tracker->GetStepCount());
    tracker->DoIt();
    // A pan of -y moves the camera by one move step along its own +y.
    const Vector3 moved = SubtractVector3(CameraPosition(), start);
    // Only the length is compared, because the camera's own y axis need not match a scene axis.
    EXPECT_NEAR(kDefaultMoveStep, std::sqrt(DotProduct3(moved, moved)), 1e-4f);
    tracker->UndoIt();
    ExpectNear(start, CameraPosition());
    tracker->RedoIt();
    ExpectNear(AddVector3(start, moved), CameraPosition());
}

TEST_F(NavigationControlTest, HoldingStepsAfterTheDelayThenEverySixTicks) {
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "with Shift" : "plain");
        // Destroys the tracker of the previous round, which has already put the camera back
        // through UndoIt.
        fControl.fPosted.clear();
        // The clock is only moved forward, so each round needs a start later than the last tick of
        // the round before.
        fStartTick += 1000;
        At(0);
        const Point32 press = MiddleOf(0);
        TNavigationTracker* tracker = Press(press);
        ASSERT_NE(nullptr, tracker);
        // Shift goes down after the press and stays down until the end of this round, so it is in
        // force for the whole tracking.
        std::unique_ptr<THeldKeys> keys = shift ? std::make_unique<THeldKeys>(kShiftKeyMask) : nullptr;
        At(0);
        Point32 anchor = press, previous = press, current = press;
        tracker->TrackMouse(kTrackBegin, anchor, previous, current, false);
        // Shift enlarges the repeats but not the first step: the count goes 1, 1 + more, 1 + 2 *
        // more.
        const int16_t more = shift ? kNavigationShiftSteps : 1;
        const uint32_t delay = uint32_t(GetDoubleClickTicks());
        struct Step {
            uint32_t tick;
            int16_t count;
        };
        // Each repeat is sampled just before it is due and when it is due: nothing new at delay -
        // 1, a step at delay, none at delay + 5, the next at delay + 6.
        const Step steps[] = {{1, 1},
                              {delay - 1, 1},
                              {delay, int16_t(1 + more)},
                              {delay + 5, int16_t(1 + more)},
                              {delay + 6, int16_t(1 + 2 * more)},
                              {delay + 11, int16_t(1 + 2 * more)},
                              {delay + 12, int16_t(1 + 3 * more)}};
        for (const Step& step : steps) {
            At(step.tick);
            // The mouse has not moved, so time alone causes the steps.
            tracker->TrackMouse(kTrackContinue, anchor, previous, current, false);
            EXPECT_EQ(step.count, tracker->GetStepCount()) << "at tick " << step.tick;
        }
        tracker->TrackMouse(kTrackEnd, anchor, previous, current, false);
        tracker->UndoIt();
    }
}

TEST_F(NavigationControlTest, LeavingTheRegionStopsAndComingBackRestartsTheDelay) {
    const Point32 press = MiddleOf(14); // orbit +y
    At(0);
    TNavigationTracker* tracker = Press(press);
    ASSERT_NE(nullptr, tracker);
    const uint32_t delay = uint32_t(GetDoubleClickTicks());
    Point32 anchor = press, previous = press, current = press;
    tracker->TrackMouse(kTrackBegin, anchor, previous, current, false);
    At(delay);
    tracker->TrackMouse(kTrackContinue, anchor, previous, current, false);
    // One step from the press and one at the end of the delay; the checks below build on this
    // count.
    ASSERT_EQ(2, tracker->GetStepCount());

    const Point32 outside{press.v + 100, press.h};
    current = outside;
    At(delay + 10);
    tracker->TrackMouse(kTrackContinue, anchor, previous, current, true);
    EXPECT_FALSE(tracker->IsInside());
    EXPECT_FALSE(fControl.IsHilited()) << "shown released outside";
    // Thirty ticks after leaving, five repeat intervals have passed without adding a step.
    At(delay + 40);
    tracker->TrackMouse(kTrackContinue, anchor, previous, current, false);
    EXPECT_EQ(2, tracker->GetStepCount()) << "no steps outside";

    current = press;
    // Coming back hilites the control again but does not step at once.
    At(delay + 41);
    tracker->TrackMouse(kTrackContinue, anchor, previous, current, true);
    EXPECT_TRUE(tracker->IsInside());
    EXPECT_TRUE(fControl.IsHilited());
    EXPECT_EQ(2, tracker->GetStepCount());
    // The delay counts from the return at delay + 41, so this is the last tick without a step. Had
    // the old repeat rhythm gone on, steps would have come long before.
    At(delay + 41 + delay - 1);
    tracker->TrackMouse(kTrackContinue, anchor, previous, current, false);
    EXPECT_EQ(2, tracker->GetStepCount()) << "the delay starts again";
    At(delay + 41 + delay);
    tracker->TrackMouse(kTrackContinue, anchor, previous, current, false);
    EXPECT_EQ(3, tracker->GetStepCount());
    tracker->TrackMouse(kTrackEnd, anchor, previous, current, false);
}

TEST_F(NavigationControlTest, UndoOfAHeldPressUndoesTheWholeMove) {
    const Vector3 start = CameraPosition();
    const Point32 press = MiddleOf(9); // pan +x
    At(0);
    TNavigationTracker* tracker = Press(press);
    ASSERT_NE(nullptr, tracker);
    Point32 anchor = press, previous = press, current = press;
    tracker->TrackMouse(kTrackBegin, anchor, previous, current, false);
    // Polls every tick, unlike the sparse samples above. The steps fall at the press, at delay,
    // delay + 6 and delay + 12, which makes four.
    for (uint32_t tick = 1; tick <= uint32_t(GetDoubleClickTicks()) + 12; ++tick) {
        At(tick);
        tracker->TrackMouse(kTrackContinue, anchor, previous, current, false);
    }
    ASSERT_EQ(4, tracker->GetStepCount());
    tracker->TrackMouse(kTrackEnd, anchor, previous, current, false);
    tracker->DoIt();
    const Vector3 moved = SubtractVector3(CameraPosition(), start);
    EXPECT_NEAR(4 * kDefaultMoveStep, std::sqrt(DotProduct3(moved, moved)), 1e-4f);
    // One undo takes back all four steps, as the held press is a single command.
    tracker->UndoIt();
    ExpectNear(start, CameraPosition());
}

} // namespace

} // namespace TNavigationControlTestFile

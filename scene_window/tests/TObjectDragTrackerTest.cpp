// Tests of the object drag base, through the arrow tool's drag over real nodes: a click without
// movement, undo and redo of several objects, linked chains put back, a Ctrl-drag that takes a
// link off and attaches it again, and the preference record's defaults.
#include "scene_window/TObjectDragTracker.h"

#include "rendering/TRenderSession.h"
#include "scene/TGroupNode.h"
#include "scene/TLinkComponent.h"
#include "scene/TScene.h"
#include "scene/TTimeSettings.h"
#include "scene/tests/LinkTestSupport.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/SceneWindowCommands.h"
#include "scene_window/TObjectManipulateTracker.h"
#include "scene_window/TPersNodeData.h"
#include "scene_window/tests/AnimationModuleSupport.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

namespace TObjectDragTrackerTestFile {

namespace {

using namespace drag_test;
using link_test::Freedom;
using link_test::NewTestLink;
using link_test::TestPlugInOf;

/// A view straight down onto plane 0; a move drag starts inside the clicked cube.
class ObjectDragTest : public ::testing::Test {
protected:
    TObjectManipulateTracker MoveTracker(TSceneNode* clicked, Point32 press) {
        return TObjectManipulateTracker(
            press, fWorld.Module().GetView(), fWorld.Module(),
            fWorld.Pick(press, kPickPlaneCamera, 0, 2, clicked, kPickHitInsideBox), clicked);
    }
    /// The plane-1 move between two pixels of the camera view over plane 0.
    Vector3 MoveBetween(Point32 from, Point32 to) {
        const PickContext press = fWorld.Pick(from, kPickPlaneCamera, 0, 2, nullptr, kPickHitInsideBox);
        return SubtractVector3(TDragWorld::MovedTo(press, to).GetPlane1Point(), press.GetPlane1Point());
    }

    TDragWorld fWorld;
};

TEST_F(ObjectDragTest, APressAndReleaseThatNeverLeavesTheAnchorPostsNothing) {
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    fWorld.Select({cube});
    const Point32 press = fWorld.PixelOfScene({0, 0, 0});
    const struct {
        const char* name;
        std::vector<Point32> path;
    } cases[] = {{"the same pixel", {}}, {"away and back", {{press.v + 7, press.h + 9}, press}}};
    for (const auto& c : cases) {
        TObjectManipulateTracker tracker = MoveTracker(cube, press);
        Point32 anchor = press, previous = press, current = press;
        tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
        for (Point32 next : c.path) {
            previous = current;
            current = next;
            tracker.TrackMouse(kTrackContinue, anchor, previous, current, true);
        }
        previous = current;
        EXPECT_EQ(nullptr, tracker.TrackMouse(kTrackEnd, anchor, previous, current, false)) << c.name;
        ExpectNear({0, 0, 0}, PositionOf(cube));
    }
}

TEST_F(ObjectDragTest, ThreeDraggedCubesUndoToWhereTheyWereSelectedAndRedoWhereTheyWentTo) {
    const Vector3 starts[] = {{0, 0, 0}, {5, 0, 0}, {0, 6, 0}};
    std::vector<TSceneNode*> cubes;
    for (Vector3 at : starts) cubes.push_back(fWorld.AddCube(at));
    fWorld.Select({cubes[0], cubes[1], cubes[2]});
    const Point32 press = fWorld.PixelOfScene({0, 0, 0});
    const Point32 to = {press.v - 10, press.h + 20};
    const Vector3 d = MoveBetween(press, to);
    ASSERT_GT(d.Length(), 1.0f);

    TObjectManipulateTracker tracker = MoveTracker(cubes[0], press);
    EXPECT_EQ(kObjectManipulateCommand, tracker.GetCommandNumber());
    ASSERT_EQ(&tracker, Drag(tracker, press, {{press.v - 3, press.h + 4}, to}));
    ASSERT_EQ(3, tracker.CountSnapshots());
    tracker.DoIt();
    for (int i = 0; i < 3; ++i) ExpectNear(AddVector3(starts[i], d), PositionOf(cubes[size_t(i)]));

    fWorld.Selection().DeselectAll(true, true, false);
    tracker.UndoIt();
    for (int i = 0; i < 3; ++i) {
        ExpectNear(starts[i], PositionOf(cubes[size_t(i)]));
        EXPECT_TRUE(fWorld.Selection().IsSelected(cubes[size_t(i)])) << i;
    }
    EXPECT_EQ(3, fWorld.Selection().Count());
    tracker.RedoIt();
    for (int i = 0; i < 3; ++i) ExpectNear(AddVector3(starts[i], d), PositionOf(cubes[size_t(i)]));
    EXPECT_EQ(3, fWorld.Selection().Count());
}

TEST_F(ObjectDragTest, WhileTheButtonIsDownTheViewsRecordAndTheRedrawAreaFollowTheDraggedCube) {
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    fWorld.Select({cube});
    const Point32 press = fWorld.PixelOfScene({0, 0, 0});
    const Point32 to = {press.v - 10, press.h + 40};
    Rect16 before{}, planes{};
    fWorld.Module().GetSelectionRegions(before, planes);

    TObjectManipulateTracker tracker = MoveTracker(cube, press);
    Point32 anchor = press, previous = press, current = press;
    tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
    current = to;
    tracker.TrackMouse(kTrackContinue, anchor, previous, current, true);

    // The box drawn over the view (its hot point) is under the mouse, not where the press was.
    TPersNodeData* record = fWorld.Module().GetNodeData(cube);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(to, fWorld.PixelOf(record->GetViewBox().GetProjectedPoint(ProjectedBox::kHotPoint)));
    // The area the view redraws for the selection went with it.
    Rect16 during{};
    fWorld.Module().GetSelectionRegions(during, planes);
    EXPECT_EQ(before.left + 40, during.left);
    EXPECT_EQ(before.right + 40, during.right);
}

/// base (no link) > upper (slides along x) > hand (slides along y): dragging the hand moves the
/// freedoms of its chain.
struct LinkedArm {
    explicit LinkedArm(TDragWorld& world) {
        base = world.AddCube({0, 0, 0});
        upper = world.AddCube({0, 0, 0}, base);
        hand = world.AddCube({0, 0, 0}, upper);
        upper->SetLink(NewTestLink({Freedom{Freedom::Kind::Slide, {1, 0, 0}}}));
        hand->SetLink(NewTestLink({Freedom{Freedom::Kind::Slide, {0, 1, 0}}}));
        for (TSceneNode* node : {upper, hand}) node->RebuildFreedoms();
    }
    static float Value(TSceneNode* node) { return TestPlugInOf(*node->GetLink())->freedoms[0].value; }

    TSceneNode* base;
    TSceneNode* upper;
    TSceneNode* hand;
};

TEST_F(ObjectDragTest, UndoOfADragInsideALinkedChainPutsTheLinkedAncestorsBack) {
    LinkedArm arm(fWorld);
    fWorld.Select({arm.hand});
    const Point32 press = fWorld.PixelOfScene({0, 0, 0});
    const Point32 to = {press.v - 10, press.h + 20};
    TObjectManipulateTracker tracker = MoveTracker(arm.hand, press);
    ASSERT_EQ(&tracker, Drag(tracker, press, {to}));
    // The chain's solver moved the hand's own freedom; an inverse-kinematics behaviour would
    // move the upper arm's as well.
    EXPECT_NE(0, LinkedArm::Value(arm.hand));
    TestPlugInOf(*arm.upper->GetLink())->freedoms[0].value = 3;
    arm.upper->InvalidateTransform();
    const float handValue = LinkedArm::Value(arm.hand);
    const Vector3 dropped = PositionOf(arm.hand);
    tracker.DoIt();
    EXPECT_EQ(3, LinkedArm::Value(arm.upper)) << "the commit keeps the drag's chain";
    ExpectNear(dropped, PositionOf(arm.hand));

    tracker.UndoIt();
    EXPECT_EQ(0, LinkedArm::Value(arm.upper));
    EXPECT_EQ(0, LinkedArm::Value(arm.hand));
    ExpectNear({0, 0, 0}, PositionOf(arm.hand));
    tracker.RedoIt();
    EXPECT_EQ(3, LinkedArm::Value(arm.upper));
    EXPECT_EQ(handValue, LinkedArm::Value(arm.hand));
    ExpectNear(dropped, PositionOf(arm.hand));
}

TEST_F(ObjectDragTest, ACtrlDragOfALinkedNodeEndsWithTheLinkAttachedAndTheNodeWhereItWasDropped) {
    LinkedArm arm(fWorld);
    fWorld.Select({arm.hand});
    const Point32 press = fWorld.PixelOfScene({0, 0, 0});
    const Point32 to = {press.v - 10, press.h + 20};
    const Vector3 d = MoveBetween(press, to);
    TObjectManipulateTracker tracker = MoveTracker(arm.hand, press);
    {
        THeldKeys ctrl(kCtrlKeyMask);
        ASSERT_EQ(&tracker, Drag(tracker, press, {to}));
    }
    EXPECT_EQ(nullptr, arm.hand->GetLink()) << "taken off for the drag";
    ASSERT_NE(nullptr, tracker.GetRemovedLink());
    EXPECT_EQ(0, LinkedArm::Value(arm.upper)) << "the chain above stayed";
    tracker.DoIt();
    ASSERT_NE(nullptr, arm.hand->GetLink());
    EXPECT_EQ(nullptr, tracker.GetRemovedLink());
    ExpectNear(d, PositionOf(arm.hand));
}

/// A scene with the Animation module whose time runs from 0 to 3600 and stands at 3600: a move
/// there keys the moved node, which from then on is animated.
class ObjectDragAtATimeTest : private animation_test::TAnimationModuleHost, public ::testing::Test {
protected:
    ObjectDragAtATimeTest() : fWorld(90, {0, 0, 50}, [this] { EXPECT_TRUE(Scan()) << "the Animation module loads"; }) {
        TTimeSettings* settings = fWorld.Scene().GetRenderSession()->GetTimeSettings();
        settings->SetEndTime(3600);
        settings->SetStartTime(0);
        const TTimeOptions quiet{};
        fWorld.Scene().SetTime(3600, &quiet);
    }

    TDragWorld fWorld;
};

TEST_F(ObjectDragAtATimeTest, ADragOfKeyedNodesMovesThemAndTheViewShowsThemWhereTheyAre) {
    // A cube and a group holding another, both selected.
    auto* group = new TGroupNode;
    TTreeItem::InsertChild(fWorld.Root(), group);
    BoxObject* cubes[] = {fWorld.AddCube({0, 0, 0}), fWorld.AddCube({5, 0, 0}, group)};
    fWorld.Select({cubes[0], group});
    const Point32 press = fWorld.PixelOfScene({0, 0, 0});
    const std::initializer_list<Point32> path = {{press.v - 3, press.h + 4}, {press.v - 10, press.h + 20}};
    for (int drag = 0; drag < 2; ++drag) { // the second drag moves nodes keyed by the first
        SCOPED_TRACE(drag);
        const Vector3 before[] = {PositionOf(cubes[0]), PositionOf(cubes[1])};
        TObjectManipulateTracker tracker(
            press, fWorld.Module().GetView(), fWorld.Module(),
            fWorld.Pick(press, kPickPlaneCamera, 0, 2, cubes[0], kPickHitInsideBox), cubes[0]);
        ASSERT_EQ(&tracker, Drag(tracker, press, path));
        tracker.DoIt();
        for (int i = 0; i < 2; ++i) EXPECT_GT(SubtractVector3(PositionOf(cubes[i]), before[i]).Length(), 1.0f) << i;
        // The view's records show the nodes where they are.
        for (BoxObject* cube : cubes) {
            RecomputeSubtreeRecords(fWorld.Module(), fWorld.Root());
            TPersNodeData* record = fWorld.Module().GetNodeData(cube);
            ASSERT_NE(nullptr, record);
            ExpectNear(PositionOf(cube), record->GetViewBox().GetPoint(9));
        }
    }
}

TEST(DragPrefs, WithoutTheModulesRecordTheDefaultsOfTheTableHold) {
    // No registry: no 'pers' module and no record.
    TPersPrefs prefs;
    prefs.rotationStep = 5;
    prefs.collisionMode = 7;
    EXPECT_FALSE(ReadDragPrefs(prefs));
    EXPECT_EQ(30, prefs.rotationStep);
    EXPECT_EQ(1, prefs.lockHotPoint);
    EXPECT_EQ(0, prefs.lockCentre);
    EXPECT_EQ(0, prefs.collisionMode);
    EXPECT_EQ(0, prefs.skipAlert9329);
    EXPECT_EQ(0, prefs.skipAlert9367);
}

TEST_F(ObjectDragTest, ThePreferenceRecordIsReadThroughTheRegistry) {
    TPersPrefs prefs;
    EXPECT_TRUE(ReadDragPrefs(prefs));
}

} // namespace

} // namespace TObjectDragTrackerTestFile

/*
 * Checks that a change made to the first selected node is carried over to another node. The order
 * is the same throughout: Begin stores the start placement, the test edits tree.a, an update takes
 * the current placement, and ApplyChangeTo gives the difference between the two to tree.b. Moves
 * and hot points carry over as differences, scales as ratios. Outside that order nothing may
 * happen, so updates and applications without a Begin are tested too.
 */
#include "scene/TSelectionPlacement.h"

#include "scene/TSelection.h"
#include "scene/tests/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace TSelectionPlacementTestFile {

namespace {

using namespace selection_test;
using node_test::ExpectVectorNear;

// A quarter turn in radians, half of pi.
constexpr float kPlacementQuarterTurn = 1.5707964f;

void ExpectAffineNear(const AffineMatrix& expected, const AffineMatrix& actual, const char* label) {
    // Compares the nine matrix elements and then the translation within 1e-4, because the results
    // come from chains of float multiplications.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.matrix.m[i], actual.matrix.m[i], 1e-4f) << label << " element " << i;
    EXPECT_NEAR(expected.translation.x, actual.translation.x, 1e-4f) << label;
    EXPECT_NEAR(expected.translation.y, actual.translation.y, 1e-4f) << label;
    EXPECT_NEAR(expected.translation.z, actual.translation.z, 1e-4f) << label;
}

/// `a` is the first selected node and `b` the node the change is applied to; both are placed
/// with rotation, scale, axis scale and hot point so that every part of the change shows.
class PlacementFixture : public ::testing::Test {
protected:
    PlacementFixture() {
        Place(tree.a, {1, 2, 3}, node_test::RotationX(0.3f), 1.5f, {0.5f, 0, 0}, {1, 2, 1});
        Place(tree.b, {-4, 1, 0}, node_test::RotationZ(0.7f), 2, {0, 1, 0}, {3, 1, 1});
        // Selecting a makes it the node whose placement is tracked, while b stays unselected and
        // gets the change.
        selection.Select(tree.a, false, false, false);
    }
    static void Place(TSceneNode* node, Vector3 position, const Matrix3& matrix, float scale,
                      Vector3 hotPoint, Vector3 axisScale) {
        // Sets every part of the transform, so calling it again fully undoes an earlier edit.
        TTransform t;
        t.SetPosition(position);
        t.SetMatrix(matrix);
        t.SetScale(scale);
        t.SetHotPoint(hotPoint);
        t.SetAxisScale(axisScale);
        node->SetTransform(t);
    }
    /// Where the node's hot point lies in global space.
    static Vector3 GlobalHotPoint(TSceneNode* node) {
        return node->GetGlobalMatrix().TransformPoint(node->GetHotPoint());
    }

    SelectionTree tree;
    TSelection selection;
    // Refers into the selection above, so it has to be declared after it.
    TSelectionPlacement& placement = selection.GetPlacement();
};

TEST_F(PlacementFixture, ApplyingBeforeTrackingAnswersFalseAndChangesNothing) {
    const AffineMatrix before = tree.b->GetGlobalMatrix();
    EXPECT_TRUE(placement.IsIdle());
    // The false answer is how callers learn that nothing is being tracked.
    EXPECT_FALSE(placement.ApplyChangeTo(tree.b));
    ExpectAffineNear(before, tree.b->GetGlobalMatrix(), "untouched");
}

TEST_F(PlacementFixture, WithoutChangeSinceTrackingBeganANodeStaysWhereItIs) {
    const AffineMatrix before = tree.b->GetGlobalMatrix();
    const Vector3 hotPoint = tree.b->GetHotPoint();
    placement.Begin();
    placement.Update();
    ASSERT_TRUE(placement.ApplyChangeTo(tree.b));
    ExpectAffineNear(before, tree.b->GetGlobalMatrix(), "no change");
    // The hot point is checked apart from the matrix, since it could change without the global
    // matrix showing it.
    ExpectVectorNear(hotPoint, tree.b->GetHotPoint());
}

TEST_F(PlacementFixture, TheFirstNodesChangeIsAppliedToAnother) {
    // Each case edits a and then judges b by its global matrix and the place of its hot point from
    // before the edit.
    struct Case {
        const char* name;
        std::function<void(TSceneNode*)> edit;
        std::function<void(TSceneNode* b, const AffineMatrix& before, Vector3 hotBefore)> check;
    };
    const Case cases[] = {
        {"move",
         [](TSceneNode* a) {
             a->TranslateGlobal({1, -2, 5});
         },
         [](TSceneNode* b, const AffineMatrix& before, Vector3) {
             AffineMatrix moved = before;
             // The vector is added in global space: b's own rotation and scale must not bend or
             // stretch it.
             moved.translation = AddVector3(before.translation, {1, -2, 5});
             ExpectAffineNear(moved, b->GetGlobalMatrix(), "moved by the same vector");
         }},
        {"turn",
         [](TSceneNode* a) {
             TTransform t(*a->GetTransform());
             t.SetMatrix(MultiplyMatrix3(node_test::RotationZ(kPlacementQuarterTurn), t.GetMatrix()));
             a->SetTransform(t);
         },
         [](TSceneNode* b, const AffineMatrix& before, Vector3 hotBefore) {
             // The turn multiplies b's old matrix from the left, on the same side as in the edit
             // of a, so b turns in the same direction in space and not about its own tilted axes.
             const Matrix3 turned =
                 MultiplyMatrix3(node_test::RotationZ(kPlacementQuarterTurn), before.matrix);
             for (int i = 0; i < 9; ++i)
                 EXPECT_NEAR(turned.m[i], b->GetGlobalMatrix().matrix.m[i], 1e-4f) << i;
             ExpectVectorNear(hotBefore, GlobalHotPoint(b)); // turned about its own hot point
         }},
        {"scale", [](TSceneNode* a) { a->SetScale(3); },
         [](TSceneNode* b, const AffineMatrix&, Vector3 hotBefore) {
             // The scale carries over as a ratio. Adding the difference of 1.5 would give 3.5
             // instead of 4.
             EXPECT_NEAR(4.0f, b->GetScale(), 1e-4f) << "2 times 3 / 1.5";
             ExpectVectorNear(hotBefore, GlobalHotPoint(b));
         }},
        {"axis scale",
         [](TSceneNode* a) {
             a->SetAxisScale({2, 1, 4});
         },
         [](TSceneNode* b, const AffineMatrix&, Vector3) {
             // Ratios again, one per axis: {1, 2, 1} to {2, 1, 4} is {2, 0.5, 4}, and times b's
             // {3, 1, 1} that gives {6, 0.5, 4}.
             ExpectVectorNear({6, 0.5f, 4}, b->GetAxisScale());
         }},
        {"hot point",
         [](TSceneNode* a) {
             a->SetHotPoint({0.5f, 1, 0});
         },
         [](TSceneNode* b, const AffineMatrix&, Vector3 hotBefore) {
             // The hot point moves by the difference: {0, 1, 0} added to b's {0, 1, 0}. As its
             // global place must stay the same, the rest of b shifts instead.
             ExpectVectorNear({0, 2, 0}, b->GetHotPoint());
             ExpectVectorNear(hotBefore, GlobalHotPoint(b)); // the hot point stays at its place
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both nodes are placed afresh because the previous case changed them, and Clear ends its
        // tracking; otherwise Begin would keep the old start.
        PlacementFixture::Place(tree.a, {1, 2, 3}, node_test::RotationX(0.3f), 1.5f, {0.5f, 0, 0}, {1, 2, 1});
        PlacementFixture::Place(tree.b, {-4, 1, 0}, node_test::RotationZ(0.7f), 2, {0, 1, 0}, {3, 1, 1});
        placement.Clear();
        const AffineMatrix before = tree.b->GetGlobalMatrix();
        const Vector3 hotBefore = GlobalHotPoint(tree.b);
        placement.Begin();
        c.edit(tree.a);
        placement.UpdateA();
        ASSERT_TRUE(placement.ApplyChangeTo(tree.b));
        c.check(tree.b, before, hotBefore);
    }
}

TEST_F(PlacementFixture, BeginningAgainWhileTrackingKeepsTheStart) {
    placement.Begin();
    tree.a->TranslateGlobal({2, 0, 0});
    // If this call stored a new start, the move of 2 before it would be lost and b would stay
    // where it is.
    placement.Begin();
    placement.UpdateB();
    const Vector3 before = tree.b->GetGlobalMatrix().translation;
    placement.ApplyChangeTo(tree.b);
    ExpectVectorNear(AddVector3(before, {2, 0, 0}), tree.b->GetGlobalMatrix().translation);
}

TEST(TSelectionPlacement, UpdatesAreTakenOnlyWhileTracking) {
    SelectionTree tree;
    TSelection selection;
    TSelectionPlacement& placement = selection.GetPlacement();
    placement.Begin();
    EXPECT_TRUE(placement.IsTracking()) << "tracking begins also with nothing selected";
    placement.Clear();
    selection.Select(tree.a, false, false, false);
    // Moved while idle, so the update that follows must not take the 7.
    tree.a->TranslateGlobal({0, 0, 7});
    placement.Update();
    EXPECT_EQ((Vector3{0, 0, 0}), placement.GetCurrentPlacement().GetPosition()) << "idle: nothing taken";
    placement.Begin();
    tree.a->TranslateGlobal({0, 0, 1});
    placement.Update();
    // Begin reads the position at that moment, 7, and the update reads 8 after the further move,
    // so the change to pass on is 1.
    EXPECT_EQ((Vector3{0, 0, 7}), placement.GetStartPlacement().GetPosition());
    EXPECT_EQ((Vector3{0, 0, 8}), placement.GetCurrentPlacement().GetPosition());
}

TEST(TSelectionPlacement, TheOffsetFollowsThePreferenceAtCreationAndIsCopied) {
    struct Case {
        bool preference;
        Vector3 offset;
    };
    const Case cases[] = {{false, {0, 0, 0}}, {true, {2, 0, 0}}};
    for (const Case& c : cases) {
        SetPlacementOffsetPreference(c.preference);
        TSelection selection;
        // The preference is flipped once the selection exists, to show that it is read at creation
        // and not each time the offset is asked for.
        SetPlacementOffsetPreference(!c.preference);
        EXPECT_EQ(c.offset, selection.GetPlacement().GetOffset());
        std::unique_ptr<TSelection> copy(selection.Clone());
        // The clone is made under the flipped preference, so an equal offset can only come from
        // the original.
        EXPECT_EQ(c.offset, copy->GetPlacement().GetOffset());
    }
    // The preference outlives the test, so it is left off for those that follow.
    SetPlacementOffsetPreference(false);
}

} // namespace

}  // namespace TSelectionPlacementTestFile

// Tests of the alignment window's Apply: align, distribute, contiguous and spacing on unit boxes,
// a repeated Apply replacing the last one, and undo.
#include "scene_window/AlignmentWindow.h"

#include "app/TDocumentManager.h"
#include "framework/KApplication.h"
#include "scene/TSelection.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace AlignmentWindowTestFile {

namespace {

using namespace drag_test;

/// Items of width 1 on axis 0 at `mins`; `refs` gives each one's reference number.
std::vector<TAlignItem> UnitItems(const std::vector<float>& mins, const std::vector<int16_t>& refs,
                                  EAlignReference reference) {
    // `refs` is read at each index of `mins`, so it must be at least as long. Only axis 0 is
    // filled in; the other axes keep the values of a value-initialised item.
    std::vector<TAlignItem> items(mins.size());
    for (size_t i = 0; i < mins.size(); ++i) {
        const float lo = mins[i];
        items[i].reference = refs[i];
        // A box at 5 spans 5 to 6, so its minimum is 5, its maximum 6 and its centre 5.5. Sides
        // need both edges: 5 goes here and 6 into `second`.
        items[i].value[0] = reference == EAlignReference::kMin    ? lo
                            : reference == EAlignReference::kMax  ? lo + 1
                            : reference == EAlignReference::kSide ? lo
                                                                  : lo + 0.5f;
        items[i].second[0] = reference == EAlignReference::kSide ? lo + 1 : 0;
    }
    return items;
}

// `mins`, `refs` and `expectedMins` run parallel in item order, not in sorted order.
// `expectedMins` holds where the boxes end up, not how far they move.
struct MoveCase {
    const char* name;
    EAlignMode mode;
    EAlignReference reference;
    float spacing;
    std::vector<float> mins;
    std::vector<int16_t> refs;
    std::vector<float> expectedMins;
};

TEST(AlignMovesTest, PlacesUnitBoxesPerMode) {
    // Distribute: 9 units over the 3 steps between the references give a step of 3, so 1 and 2 go
    // to 3 and 6, and 20 goes one step beyond 9 to 12. Contiguous: the reference covers 0 to 1, so
    // 3 and 10 go to 1 and 2, and -2 and -7 to -1 and -2. Spacing 2 steps by 2 between minima, but
    // by 3 between sides, as the box's own width is added: 1, 4, 7.
    const std::vector<MoveCase> cases = {
        {"align centres on the first reference",
         EAlignMode::kAlign,
         EAlignReference::kCenter,
         0,
         {5, -3, 8, 0},
         {0, 1, 2, 0},
         {-3, -3, -3, -3}},
        // Sorted positions 1..5 (1-based): the references at 1 (value 0) and 4 (value 9).
        {"distribute between the references and beyond",
         EAlignMode::kDistribute,
         EAlignReference::kMin,
         0,
         {9, 0, 1, 2, 20},
         {2, 1, 0, 0, 0},
         {9, 0, 3, 6, 12}},
        {"distribute with the references the other way round",
         EAlignMode::kDistribute,
         EAlignReference::kMin,
         0,
         {9, 0, 1, 2, 20},
         {1, 2, 0, 0, 0},
         {9, 0, 3, 6, 12}},
        {"contiguous on both sides of the first reference",
         EAlignMode::kContiguous,
         EAlignReference::kSide,
         0,
         {-7, 10, 0, 3, -2},
         {0, 0, 1, 0, 0},
         {-2, 2, 0, 1, -1}},
        {"spacing 2 from the minimum",
         EAlignMode::kSpacing,
         EAlignReference::kMin,
         2,
         {-9, 7, 1, 5, -1},
         {0, 0, 1, 0, 0},
         {-3, 5, 1, 3, -1}},
        {"spacing 2 between sides",
         EAlignMode::kSpacing,
         EAlignReference::kSide,
         2,
         {-9, 7, 1, 5, -1},
         {0, 0, 1, 0, 0},
         {-5, 7, 1, 4, -2}},
        {"none moves nothing", EAlignMode::kNone, EAlignReference::kCenter, 0, {4, 1}, {1, 2}, {4, 1}},
        {"distribute with one reference moves nothing",
         EAlignMode::kDistribute,
         EAlignReference::kMin,
         0,
         {4, 1, 2},
         {1, 0, 0},
         {4, 1, 2}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TAlignItem> items = UnitItems(c.mins, c.refs, c.reference);
        const std::vector<float> moves = ComputeAlignMoves(items, 0, {c.mode, c.reference, c.spacing});
        // One move per item comes back even when nothing moves. The check has to stop the test
        // here because the loop below indexes `moves` by item.
        ASSERT_EQ(c.mins.size(), moves.size());
        for (size_t i = 0; i < c.mins.size(); ++i)
            EXPECT_NEAR(c.expectedMins[i], c.mins[i] + moves[i], 1e-5f) << "item " << i;
    }
}

TEST(AlignMovesTest, EqualValuesKeepTheSelectionOrder) {
    // Three items share value 0: the one selected first stays next to the reference.
    const std::vector<TAlignItem> items = UnitItems({0, 0, 0}, {1, 0, 0}, EAlignReference::kSide);
    // The reference covers 0 to 1, so the next box belongs at 1 and the one after it at 2. As the
    // boxes start at 0, each move equals the new position; a sort that reordered equal values
    // would swap the two.
    const std::vector<float> moves =
        ComputeAlignMoves(items, 0, {EAlignMode::kContiguous, EAlignReference::kSide, 0});
    EXPECT_NEAR(1, moves[1], 1e-5f);
    EXPECT_NEAR(2, moves[2], 1e-5f);
}

class AlignApplyTest : public ::testing::Test {
protected:
    // The selection order makes fCubes[0] the first reference and fCubes[1] the second. Bit i of
    // the axis mask stands for axis i, so mask 1 means x alone.
    AlignApplyTest() {
        for (float x : {0.0f, 5.0f, -4.0f}) fCubes.push_back(fWorld.AddCube({x, 1, 2}));
        fWorld.Select({fCubes[0], fCubes[1], fCubes[2]});
        fWindow.SetAxisMask(1);
        fWindow.SetAxisSettings(0, {EAlignMode::kSpacing, EAlignReference::kCenter, 3});
    }
    // Runs the queue after ApplySettings, so that anything it posted has taken effect before a
    // test reads positions.
    void Apply() {
        fWindow.ApplySettings(fWorld.Selection(), fWorld.Module());
        GetApplication()->ProcessQueuedEvents();
    }
    std::vector<float> Xs() {
        std::vector<float> xs;
        for (TSceneNode* cube : fCubes) xs.push_back(PositionOf(cube).x);
        return xs;
    }
    KCommandHandler& Handler() { return *fWorld.Module().GetCommandHandler(); }

    // Declared before the window, so the world is destroyed after it.
    TDragWorld fWorld;
    std::vector<TSceneNode*> fCubes;
    AlignmentWindow fWindow;
};

TEST_F(AlignApplyTest, ApplyingTwiceGivesOnePressAndUndoRestoresTheStart) {
    const std::vector<float> start = Xs();
    Apply();
    const std::vector<float> once = Xs();
    // Sorted by x the cubes stand at -4, 0 and 5. With centres 3 apart and the one at 0 fixed,
    // they go to -3, 0 and 3.
    EXPECT_NEAR(0, once[0], 1e-4f) << "the first reference stays";
    EXPECT_NEAR(3, once[1], 1e-4f);
    EXPECT_NEAR(-3, once[2], 1e-4f);
    EXPECT_NEAR(1, PositionOf(fCubes[1]).y, 1e-4f) << "other axes untouched";
    Apply();
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(once[i], Xs()[i], 1e-4f);
    // One undo leads back to the start although Apply ran twice: the second run replaced the first
    // instead of adding a step.
    Handler().UndoRedo(101);
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(start[i], Xs()[i], 1e-4f);
    EXPECT_EQ(fCubes[0], fWorld.Selection().GetFirstSelected()) << "references restored";
    EXPECT_EQ(fCubes[1], fWorld.Selection().GetSecondSelected());
    Handler().UndoRedo(102);
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(once[i], Xs()[i], 1e-4f);
}

TEST_F(AlignApplyTest, AnotherAxisMaskAddsAnApply) {
    Apply();
    fWindow.SetAxisMask(2);
    // The cubes share y 1 already, so this Apply changes no position. It must still count as a
    // step of its own, or the undo below would take back the x Apply and return this cube to 5.
    fWindow.SetAxisSettings(1, {EAlignMode::kAlign, EAlignReference::kCenter, 0});
    Apply();
    Handler().UndoRedo(101);
    EXPECT_NEAR(3, Xs()[1], 1e-4f) << "the x Apply stays after undoing the y one";
}

} // namespace

} // namespace AlignmentWindowTestFile

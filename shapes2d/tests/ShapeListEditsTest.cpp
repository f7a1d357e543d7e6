/*
 * Checks that reordering, grouping and ungrouping keep the child order, the parent links and the
 * place where shapes show. Small trees are built from new squares, an edit is applied and reverted
 * in turn, and after the steps the children, parents or point coordinates are read back from the
 * live shapes. Apply has to come before the first Revert, and FreeOwned comes last, with the state
 * in which the edit was left.
 */
#include "shapes2d/ShapeListEdits.h"

#include "draw2d/TDrawTransform.h"
#include "foundation/TPointerList.h"
#include "shapes2d/tests/ShapeTestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ShapeListEditsTestFile {

// Children are numbered from 1 to CountChildren() inclusive, so child 1 lands at index 0 of the
// result.
std::vector<TShape2D*> ChildrenOf(const TShapeGroup& group) {
    std::vector<TShape2D*> children;
    for (int32_t i = 1; i <= group.CountChildren(); ++i) children.push_back(group.GetChild(i));
    return children;
}

std::unique_ptr<TPointerList> ListOf(const std::vector<TShape2D*>& shapes) {
    auto list = std::make_unique<TPointerList>();
    for (TShape2D* shape : shapes) list->Append(shape);
    return list;
}

TEST(ReorderChildren, TakesTheListsOrderOnlyWhenItHoldsExactlyTheChildren) {
    TShapeGroup group;
    std::vector<TShape2D*> shapes;
    for (int i = 0; i < 3; ++i) {
        shapes.push_back(NewSquare(10.0f * i, 0, 10.0f * i + 5, 5));
        group.AddChild(shapes.back());
    }
    // The stranger stays outside the group, so its own pointer frees it.
    std::unique_ptr<TShape2D> stranger(NewSquare(0, 0, 1, 1));
    struct Case {
        const char* name;
        std::vector<TShape2D*> list;
        std::vector<TShape2D*> expected;
    };
    // The stranger's list also has three entries, so comparing counts alone would accept it. Both
    // refused lists must leave the whole order untouched, not just part of it.
    const Case cases[] = {
        {"a permutation", {shapes[2], shapes[0], shapes[1]}, {shapes[2], shapes[0], shapes[1]}},
        {"too few entries", {shapes[1], shapes[0]}, {shapes[0], shapes[1], shapes[2]}},
        {"a stranger", {shapes[1], stranger.get(), shapes[0]}, {shapes[0], shapes[1], shapes[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The permutation leaves the group as 3, 1, 2; without this reset the refused lists would
        // be compared against that order.
        ReorderChildren(group, *ListOf(shapes)); // back to 1, 2, 3
        ReorderChildren(group, *ListOf(c.list));
        EXPECT_EQ(ChildrenOf(group), c.expected);
        for (TShape2D* shape : shapes) EXPECT_EQ(shape->GetParent(), &group);
    }
}

TEST(TUngroupEdit, UngroupingAndUndoingLeaveTheChildrenOfATranslatedGroupWhereTheyShow) {
    TShapeGroup root;
    auto* group = new TShapeGroup;
    TDrawTransform shift;
    shift.SetOffset({5, 0});
    // The transform has to be set before the square joins, since joining is what carries it into
    // the square's points: (0, 0) becomes (5, 0).
    group->SetTransform(shift);
    root.AddChild(group);
    TPathShape* square = NewSquare(0, 0, 10, 10);
    group->AddChild(square); // the group's transform is applied once, here
    ASSERT_EQ((Vector2{5, 0}), square->GetFirstPoint()->Position());

    TUngroupEdit ungroup(root, group);
    struct Step {
        const char* name;
        bool apply;
        TShapeGroup* parent;
    };
    // Two rounds are run so that a shift added again by a step would show: the first point would
    // move from x = 5 to x = 10.
    const Step steps[] = {{"ungrouped", true, &root},
                          {"undone", false, group},
                          {"redone", true, &root},
                          {"undone again", false, group}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.apply)
            ungroup.Apply();
        else
            ungroup.Revert();
        EXPECT_EQ(step.parent, square->GetParent());
        EXPECT_EQ((Vector2{5, 0}), square->GetFirstPoint()->Position());
        // The bounds list the x range first and then the y range: 0 to 10 shifted by 5 gives 5 to
        // 15, while y stays 0 to 10.
        EXPECT_EQ((TShapeBounds{5, 15, 0, 10}), square->GetBounds());
    }
    EXPECT_TRUE(group->GetTransform().IsEqual(shift)) << "the group keeps its own transform";
    ungroup.FreeOwned(EditState::Undone);
}

TEST(TGroupEdit, GroupingAnUngroupedShapeAndUndoingLeaveItWhereItShows) {
    TShapeGroup root;
    auto* group = new TShapeGroup;
    TDrawTransform shift;
    shift.SetOffset({0, 7});
    group->SetTransform(shift);
    root.AddChild(group);
    TPathShape* square = NewSquare(0, 0, 10, 10);
    group->AddChild(square);
    TUngroupEdit ungroup(root, group);
    ungroup.Apply(); // the square keeps the transform it took in the old group

    TGroupEdit regroup(root, ListOf({square}), TGroupEdit::Kind::Plain);
    // The new group must not bring the old shift in again, which would put y at 14. The sequence
    // ends with the grouping in effect, so both edits are freed as Done.
    for (bool apply : {true, false, true}) {
        SCOPED_TRACE(apply ? "grouped" : "undone");
        if (apply)
            regroup.Apply();
        else
            regroup.Revert();
        EXPECT_EQ((Vector2{0, 7}), square->GetFirstPoint()->Position());
    }
    regroup.FreeOwned(EditState::Done);
    ungroup.FreeOwned(EditState::Done);
}

} // namespace ShapeListEditsTestFile

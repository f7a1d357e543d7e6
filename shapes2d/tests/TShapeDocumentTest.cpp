// Tests of the shape document and the shape group it owns.
#include "shapes2d/TShapeDocument.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "shapes2d/TPathShape.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TPathShape* MakeBox(float x0, float y0, float x1, float y1) {
    auto* path = new TPathShape;
    path->BeginAt({x0, y0});
    path->LineTo({x1, y0});
    path->LineTo({x1, y1});
    path->LineTo({x0, y1});
    path->LineTo({x0, y0});
    path->CloseIfEndsMeet();
    return path;
}

} // namespace

TEST(TShapeDocument, BoundsAreTheUnionOfTheShapesAndFollowChanges) {
    TShapeDocument document;
    EXPECT_TRUE(document.GetBounds().IsEmpty());
    EXPECT_EQ(TShapeBounds{}, document.GetBounds());
    document.GetRoot().AddChild(MakeBox(0, 0, 4, 2));
    auto* group = new TShapeGroup;
    group->AddChild(MakeBox(-1, 1, 2, 5));
    document.GetRoot().AddChild(group);
    EXPECT_EQ((TShapeBounds{-1, 4, 0, 5}), document.GetBounds());
    // A change deep in the tree reaches the document's cached bounds.
    group->AddChild(MakeBox(10, 10, 11, 11));
    EXPECT_EQ((TShapeBounds{-1, 11, 0, 11}), document.GetBounds());
}

TEST(TShapeDocument, CloneCopiesTheTreeDeeply) {
    TShapeDocument document;
    auto* group = new TShapeGroup;
    group->AddChild(MakeBox(0, 0, 1, 1));
    document.GetRoot().AddChild(group);
    document.GetRoot().AddChild(MakeBox(2, 2, 3, 3));
    std::unique_ptr<TShapeDocument> copy(document.Clone());
    ASSERT_EQ(2, copy->GetRoot().CountChildren());
    EXPECT_EQ(document.GetBounds(), copy->GetBounds());
    EXPECT_EQ(2, copy->GetRoot().CountPaths());
    EXPECT_NE(document.GetRoot().GetNthPath(1), copy->GetRoot().GetNthPath(1));
    EXPECT_EQ(kShapeGroup, copy->GetRoot().GetChild(1)->GetKind());
    EXPECT_EQ(copy->GetRoot().GetChild(1), copy->GetRoot().GetNthPath(1)->GetParent());
}

TEST(TShapeDocument, AStyleGoesToEveryPath) {
    TShapeDocument document;
    document.GetRoot().AddChild(MakeBox(0, 0, 1, 1));
    auto* group = new TShapeGroup;
    group->AddChild(MakeBox(2, 2, 3, 3));
    document.GetRoot().AddChild(group);
    TDrawStyle style;
    style.width = 3;
    document.SetStyle(style);
    for (int32_t n = 1; n <= 2; ++n) {
        TDrawStyle got;
        document.GetRoot().GetNthPath(n)->GetStyle(got);
        EXPECT_TRUE(got.IsEqual(style)) << n;
    }
}

TEST(TShapeGroup, RemovingAShapeThatIsNoChildFails) {
    TShapeGroup group;
    TPathShape stranger;
    EXPECT_FAILURE(group.RemoveChild(&stranger), kShapeMissingFailure);
    auto* child = MakeBox(0, 0, 1, 1);
    group.AddChild(child);
    group.RemoveChild(child);
    EXPECT_EQ(nullptr, child->GetParent());
    delete child;
    EXPECT_EQ(0, group.CountChildren());
}

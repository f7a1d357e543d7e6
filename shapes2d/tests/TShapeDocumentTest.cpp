// Tests of the shape document and the shape group it owns.
#include "shapes2d/TShapeDocument.h"

#include "ShapeTestPaths.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <memory>

namespace TShapeDocumentTestFile {

namespace {

TPathShape* MakeBox(float x0, float y0, float x1, float y1) {
    return NewSquare(x0, y0, x1, y1);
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

// Building from drawing calls ------------------------------------------------------------------

namespace {

/// Draws a path through `points` into the sink.
void DrawPath(TDrawingSink& sink, std::initializer_list<Vector2> points) {
    TDrawStyle style;
    style.width = 2;
    auto it = points.begin();
    sink.BeginPath(*it, style);
    for (++it; it != points.end(); ++it) sink.LineTo(*it);
    sink.EndPath();
}

} // namespace

TEST(TShapeDocument, DrawingCallsBuildGroupsAndPathsInOrder) {
    TShapeDrawing document;
    TDrawingSink& sink = document;
    TDrawBounds bounds;
    bounds.transform.isTr = 1;
    bounds.transform.tx = 3;
    sink.BeginPicture(bounds);
    TDrawFillMode filled;
    filled.type = kDrawCompoundPath;
    sink.BeginGroup(filled);
    DrawPath(sink, {{0, 0}, {4, 0}, {4, 4}, {0, 0}});
    sink.BeginGroup(TDrawFillMode{});
    sink.BeginPath({5, 5}, TDrawStyle{});
    sink.CurveTo({6, 5}, {7, 6}, {7, 7});
    sink.EndPath();
    sink.EndGroup();
    sink.EndGroup();
    DrawPath(sink, {{-1, -1}, {-2, -1}});
    sink.EndPicture();

    EXPECT_EQ(3, document.GetBoundsRecord().transform.tx);
    TShapeGroup& root = document.GetRoot();
    ASSERT_EQ(2, root.CountChildren());
    auto* group = dynamic_cast<TShapeGroup*>(root.GetChild(1));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(kDrawCompoundPath, group->GetFillMode().type);
    ASSERT_EQ(2, group->CountChildren());
    auto* closed = dynamic_cast<TPathShape*>(group->GetChild(1));
    ASSERT_NE(nullptr, closed);
    EXPECT_TRUE(closed->IsClosed()); // it ends where it began
    EXPECT_EQ(3, closed->CountSegments());
    TDrawStyle style;
    closed->GetStyle(style);
    EXPECT_EQ(2, style.width);
    auto* inner = dynamic_cast<TShapeGroup*>(group->GetChild(2));
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(kDrawPlainGroup, inner->GetFillMode().type);
    auto* curve = static_cast<TPathShape*>(inner->GetChild(1));
    ASSERT_EQ(1, curve->CountSegments());
    EXPECT_EQ(2, curve->GetSegment(1)->CountHandles());
    auto* open = dynamic_cast<TPathShape*>(root.GetChild(2));
    ASSERT_NE(nullptr, open);
    EXPECT_FALSE(open->IsClosed());
    // The bounds (cached before the next picture) hold every point drawn.
    const TShapeBounds drawn = document.GetBounds();
    EXPECT_LE(drawn.minX, -2);
    EXPECT_GE(drawn.maxX, 7);
    EXPECT_LE(drawn.minY, -1);
    EXPECT_GE(drawn.maxY, 7);

    // A second picture appends; the copy keeps the groups' fill modes.
    sink.BeginPicture(TDrawBounds{});
    DrawPath(sink, {{10, 10}, {11, 10}});
    sink.EndPicture();
    EXPECT_EQ(3, root.CountChildren());
    EXPECT_GE(document.GetBounds().maxX, 11);
    std::unique_ptr<TShapeDocument> copy(document.Clone());
    EXPECT_EQ(kDrawCompoundPath, static_cast<TShapeGroup*>(copy->GetRoot().GetChild(1))->GetFillMode().type);
}

TEST(TShapeDocument, CallsOutOfOrderFailWith1013AndKeepWhatWasBuilt) {
    struct Case {
        const char* name;
        void (*call)(TDrawingSink& sink);
    };
    const Case cases[] = {
        {"group outside a picture", [](TDrawingSink& s) { s.BeginGroup(TDrawFillMode{}); }},
        {"path outside a picture", [](TDrawingSink& s) { s.BeginPath({0, 0}, TDrawStyle{}); }},
        {"segment without a path", [](TDrawingSink& s) { s.LineTo({1, 1}); }},
        {"curve without a path", [](TDrawingSink& s) { s.CurveTo({1, 1}, {2, 2}, {3, 3}); }},
        {"path end without a path", [](TDrawingSink& s) { s.EndPath(); }},
        {"group end outside a picture", [](TDrawingSink& s) { s.EndGroup(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TShapeDocument document;
        EXPECT_FAILURE(c.call(document), kShapeMissingFailure);
        EXPECT_EQ(0, document.GetRoot().CountChildren());
    }
    TShapeDocument document;
    document.BeginPicture(TDrawBounds{});
    DrawPath(document, {{0, 0}, {1, 0}});
    EXPECT_FAILURE(document.LineTo({2, 2}), kShapeMissingFailure);
    EXPECT_EQ(1, document.GetRoot().CountChildren());
}

}  // namespace TShapeDocumentTestFile

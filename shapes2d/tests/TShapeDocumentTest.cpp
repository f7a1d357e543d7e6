// Tests of the shape document and the shape group it owns.
#include "shapes2d/TShapeDocument.h"

#include "ShapeTestPaths.h"
#include "draw2d/tests/support/DrawLog.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/tests/TestFontSource.h"

#include <gtest/gtest.h>

#include <memory>

namespace TShapeDocumentTestFile {

namespace {

// Leaves the direction argument of NewSquare at its default, as no test in this file depends on
// which way a box winds.
TPathShape* MakeBox(float x0, float y0, float x1, float y1) {
    return NewSquare(x0, y0, x1, y1);
}

} // namespace

TEST(TShapeDocument, BoundsAreTheUnionOfTheShapesAndFollowChanges) {
    TShapeDocument document;
    EXPECT_TRUE(document.GetBounds().IsEmpty());
    // A document without shapes answers the same value as default-constructed bounds, so callers
    // can compare as well as ask IsEmpty.
    EXPECT_EQ(TShapeBounds{}, document.GetBounds());
    document.GetRoot().AddChild(MakeBox(0, 0, 4, 2));
    auto* group = new TShapeGroup;
    group->AddChild(MakeBox(-1, 1, 2, 5));
    document.GetRoot().AddChild(group);
    // The order is minimum x, maximum x, minimum y, maximum y. The boxes 0,0 to 4,2 and -1,1 to
    // 2,5 join to x -1 to 4 and y 0 to 5. This call also fills the cache that the next step has to
    // invalidate.
    EXPECT_EQ((TShapeBounds{-1, 4, 0, 5}), document.GetBounds());
    // A change deep in the tree reaches the document's cached bounds.
    group->AddChild(MakeBox(10, 10, 11, 11));
    // The new box went into the nested group, not into the root, so the invalidation has to climb
    // from the group through the root to the document. Only the maxima change, both to 11.
    EXPECT_EQ((TShapeBounds{-1, 11, 0, 11}), document.GetBounds());
}

TEST(TShapeDocument, CloneCopiesTheTreeDeeply) {
    TShapeDocument document;
    auto* group = new TShapeGroup;
    group->AddChild(MakeBox(0, 0, 1, 1));
    document.GetRoot().AddChild(group);
    document.GetRoot().AddChild(MakeBox(2, 2, 3, 3));
    // Clone returns a document that the caller owns, hence the unique_ptr.
    std::unique_ptr<TShapeDocument> copy(document.Clone());
    ASSERT_EQ(2, copy->GetRoot().CountChildren());
    EXPECT_EQ(document.GetBounds(), copy->GetBounds());
    // The path count looks into nested groups: one box in the group and one directly in the root
    // make 2, the same number as the direct children only by coincidence.
    EXPECT_EQ(2, copy->GetRoot().CountPaths());
    EXPECT_NE(document.GetRoot().GetNthPath(1), copy->GetRoot().GetNthPath(1));
    EXPECT_EQ(kShapeGroup, copy->GetRoot().GetChild(1)->GetKind());
    // The parent pointer inside the copy must lead to the copied group. A pointer into the
    // original would dangle as soon as that document goes away.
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
    // The style is set after the tree is complete and is pushed down to the existing paths, so
    // both the direct child (path 1) and the one in the group (path 2) must show it.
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
    // The group is still empty here, so the failure also covers the case of a search through no
    // children at all.
    EXPECT_FAILURE(group.RemoveChild(&stranger), kShapeMissingFailure);
    auto* child = MakeBox(0, 0, 1, 1);
    group.AddChild(child);
    // Removing hands the shape back to the caller with its parent cleared. The test then has to
    // delete it, since the group no longer will.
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
    // DrawingCallsBuildGroupsAndPathsInOrder reads this width back from the finished path to see
    // that the style given to BeginPath was kept.
    style.width = 2;
    auto it = points.begin();
    // The first point opens the path and each further one adds a line, so n points make n - 1
    // segments. The list must hold at least one point, as its first element is read without a
    // check.
    sink.BeginPath(*it, style);
    for (++it; it != points.end(); ++it) sink.LineTo(*it);
    sink.EndPath();
}

} // namespace

TEST(TShapeDocument, DrawingCallsBuildGroupsAndPathsInOrder) {
    TShapeDrawing document;
    // The calls go through the base interface, as any drawing code would make them; the document
    // is a sink that turns them into shapes.
    TDrawingSink& sink = document;
    TDrawBounds bounds;
    bounds.transform.isTr = 1;
    // The offset is only a recognizable value here. It is read back from the bounds record after
    // the picture has ended.
    bounds.transform.tx = 3;
    sink.BeginPicture(bounds);
    TDrawFillMode filled;
    filled.type = kDrawCompoundPath;
    sink.BeginGroup(filled);
    // Four points make three lines, and the last point equals the first. That alone makes the path
    // closed; no separate closing call is involved.
    DrawPath(sink, {{0, 0}, {4, 0}, {4, 4}, {0, 0}});
    sink.BeginGroup(TDrawFillMode{});
    sink.BeginPath({5, 5}, TDrawStyle{});
    sink.CurveTo({6, 5}, {7, 6}, {7, 7});
    sink.EndPath();
    sink.EndGroup();
    sink.EndGroup();
    // Both groups have ended by now, so this path becomes the second child of the root rather than
    // part of a group.
    DrawPath(sink, {{-1, -1}, {-2, -1}});
    sink.EndPicture();

    EXPECT_EQ(3, document.GetBoundsRecord().transform.tx);
    TShapeGroup& root = document.GetRoot();
    ASSERT_EQ(2, root.CountChildren());
    auto* group = dynamic_cast<TShapeGroup*>(root.GetChild(1));
    // The cast yields null for a shape of another kind, and the ASSERT stops the test before that
    // null would be used.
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
    // One curve call is one segment with two handles, the inner two points; the third point is the
    // segment's end.
    EXPECT_EQ(2, curve->GetSegment(1)->CountHandles());
    auto* open = dynamic_cast<TPathShape*>(root.GetChild(2));
    ASSERT_NE(nullptr, open);
    EXPECT_FALSE(open->IsClosed());
    // The bounds (cached before the next picture) hold every point drawn.
    const TShapeBounds drawn = document.GetBounds();
    // The bounds may be larger than the points but not smaller. The low limits -2 and -1 come from
    // the open path, the high limit 7 on both axes from the end of the curve.
    EXPECT_LE(drawn.minX, -2);
    EXPECT_GE(drawn.maxX, 7);
    EXPECT_LE(drawn.minY, -1);
    EXPECT_GE(drawn.maxY, 7);

    // A second picture appends; the copy keeps the groups' fill modes.
    sink.BeginPicture(TDrawBounds{});
    DrawPath(sink, {{10, 10}, {11, 10}});
    sink.EndPicture();
    // The root had two children from the first picture. A new BeginPicture does not clear it, so
    // the path drawn now is number three.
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
    // Lambdas without captures convert to plain function pointers, so each case is just a name and
    // one call on the sink.
    const Case cases[] = {
        {"group outside a picture", [](TDrawingSink& s) { s.BeginGroup(TDrawFillMode{}); }},
        {"path outside a picture", [](TDrawingSink& s) { s.BeginPath({0, 0}, TDrawStyle{}); }},
        {"segment without a path", [](TDrawingSink& s) { s.LineTo({1, 1}); }},
        {"curve without a path", [](TDrawingSink& s) { s.CurveTo({1, 1}, {2, 2}, {3, 3}); }},
        {"path end without a path", [](TDrawingSink& s) { s.EndPath(); }},
        {"group end outside a picture", [](TDrawingSink& s) { s.EndGroup(); }},
        {"text outside a picture", [](TDrawingSink& s) { s.BeginText(TDrawFillMode{}, TDrawParagraph{}); }},
        {"quadratic without a path", [](TDrawingSink& s) { s.QuadTo({1, 1}, {2, 2}); }},
        {"run without a text", [](TDrawingSink& s) { s.BeginTextRun(TTextStyle{}, TDrawStyle{}); }},
        {"character without a text", [](TDrawingSink& s) { s.AddCharacter(TDrawCharacter('a')); }},
        {"text end without a text", [](TDrawingSink& s) { s.EndText(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new document, so that the call is the very first one and no state left
        // by another case can make it succeed.
        TShapeDocument document;
        EXPECT_FAILURE(c.call(document), kShapeMissingFailure);
        EXPECT_EQ(0, document.GetRoot().CountChildren());
    }
    TShapeDocument document;
    document.BeginPicture(TDrawBounds{});
    DrawPath(document, {{0, 0}, {1, 0}});
    // DrawPath has already ended its path, so there is none to extend. The failure leaves the
    // finished path in the root untouched.
    EXPECT_FAILURE(document.LineTo({2, 2}), kShapeMissingFailure);
    EXPECT_EQ(1, document.GetRoot().CountChildren());
    // One EndGroup too many closes the root; the next finds no group.
    document.EndGroup();
    EXPECT_FAILURE(document.EndGroup(), kShapeMissingFailure);
    // The extra EndGroup closed the root, so there is no open group that could take a new path,
    // even though EndPicture was not called.
    EXPECT_FAILURE(document.BeginPath({0, 0}, TDrawStyle{}), kShapeMissingFailure);
    EXPECT_EQ(1, document.GetRoot().CountChildren());
    // The single segment is the line from DrawPath; the rejected LineTo to 2,2 has left no trace.
    EXPECT_EQ(1, document.CountSegments());
}


TEST(TShapeDocument, PatternDefinitionsMakeNoShapes) {
    TShapeDocument document;
    document.BeginPicture(TDrawBounds{});
    // From here on the calls describe the pattern, not the picture, so the groups, paths and text
    // that follow must not reach the root.
    document.BeginPattern(TDrawPattern{});
    document.BeginGroup(TDrawFillMode{});
    DrawPath(document, {{0, 0}, {4, 0}, {4, 4}, {0, 0}});
    document.BeginPattern(TDrawPattern{}); // nested definitions count
    document.BeginPath({1, 1}, TDrawStyle{});
    document.QuadTo({2, 2}, {3, 1});
    document.EndPath();
    // This ends only the inner definition: the depth goes from 2 back to 1, and the text drawn
    // next still belongs to the outer pattern. A simple on-off flag would start building shapes
    // here.
    document.EndPattern();
    document.BeginText(TDrawFillMode{}, TDrawParagraph{});
    document.EndText();
    // Pairs with the BeginGroup inside the pattern. If it were taken for the picture, it would
    // close the root, and the path drawn after the definition would fail.
    document.EndGroup();
    document.EndPattern();
    EXPECT_EQ(0, document.GetRoot().CountChildren());
    // After the definition the picture builds again, into the root.
    DrawPath(document, {{0, 0}, {1, 0}});
    document.EndPicture();
    EXPECT_EQ(1, document.GetRoot().CountChildren());
    EXPECT_EQ(kShapePath, document.GetRoot().GetChild(1)->GetKind());
}

namespace {

// Sets nothing but the offset and keeps the default type, a plain group. DrawSample uses the
// result as the frame of a text as well.
TDrawFillMode Translation(float x, float y) {
    TDrawFillMode mode;
    mode.transform.SetOffset({x, y});
    return mode;
}

// Collects the start point and the end of each segment, so n segments give n + 1 points. Handles
// of curves are left out, which is enough for the straight paths compared here.
std::vector<Vector2> PointsOf(const TPathShape& path) {
    std::vector<Vector2> points;
    points.push_back(path.GetFirstPoint()->Position());
    for (int32_t i = 1; i <= path.CountSegments(); ++i) points.push_back(path.GetSegment(i)->GetEnd()->Position());
    return points;
}

} // namespace

TEST(TShapeDocument, AGroupAppliesItsTransformToItsContentOnceAtItsEnd) {
    TShapeDocument document;
    document.BeginPicture(TDrawBounds{});
    // The transform takes effect when the group ends, so the points drawn inside are first stored
    // as they come.
    document.BeginGroup(Translation(7, 0));
    DrawPath(document, {{0, 0}, {1, 0}});
    document.BeginGroup(Translation(0, 3));
    DrawPath(document, {{0, 0}, {0, 1}});
    document.EndGroup();
    document.EndGroup();
    DrawPath(document, {{0, 0}, {2, 2}});
    document.EndPicture();

    TShapeGroup& root = document.GetRoot();
    ASSERT_EQ(2, root.CountChildren());
    auto* outer = static_cast<TShapeGroup*>(root.GetChild(1));
    auto* inner = static_cast<TShapeGroup*>(outer->GetChild(2));
    EXPECT_EQ((std::vector<Vector2>{{7, 0}, {8, 0}}), PointsOf(*static_cast<TPathShape*>(outer->GetChild(1))));
    // The point 0,0 becomes 0,3 when the inner group ends and 7,3 when the outer one ends.
    // Applying a transform both while drawing and at the end would give 14 or 6 instead of 7 or 3.
    EXPECT_EQ((std::vector<Vector2>{{7, 3}, {7, 4}}), PointsOf(*static_cast<TPathShape*>(inner->GetChild(1))))
        << "the inner content gets both transforms, each once";
    EXPECT_EQ((std::vector<Vector2>{{0, 0}, {2, 2}}), PointsOf(*static_cast<TPathShape*>(root.GetChild(2))));
    // Once moved into the points, the offset has to be gone from the group as well as from its
    // fill mode, or drawing the group again would shift the content once more.
    for (TShapeGroup* group : {outer, inner}) {
        EXPECT_TRUE(group->GetTransform().IsIdentity());
        EXPECT_TRUE(group->GetFillMode().transform.IsIdentity());
    }
    // The largest x, 8, comes from the path in the outer group and the largest y, 4, from the one
    // in the inner group; 0 and 0 come from the path in the root.
    EXPECT_EQ((TShapeBounds{0, 8, 0, 4}), document.GetBounds());
    // Drawn again, the groups carry no transform, so a copy does not move the points a second time.
    std::unique_ptr<TShapeDocument> copy(document.Clone());
    EXPECT_TRUE(document.IsEqual(copy.get()));
}

namespace {

void DrawCharacters(TDrawingSink& sink, const char* characters) {
    for (const char* c = characters; *c; ++c) {
        // The cast to uint8_t keeps codes above 127 from turning negative where char is signed.
        // Each character is closed before the next begins, and an empty string adds none.
        sink.AddCharacter(TDrawCharacter(uint8_t(*c)));
        sink.EndCharacter();
    }
}

/// A picture of a compound group (a square with a square hole), an open path, a quadratic
/// path and a text of two runs, each shape moved by `shift`.
void DrawSample(TDrawingSink& sink, const TDrawBounds& bounds, float shift = 0) {
    sink.BeginPicture(bounds);
    TDrawFillMode compound;
    compound.type = kDrawCompoundPath;
    sink.BeginGroup(compound);
    // The shift enters at the first and the last point alike, so with 0.5 the square starts and
    // ends at 0.5,0 and stays closed. It changes positions but no counts, which the tests of equal
    // structure rely on.
    DrawPath(sink, {{shift, 0}, {10, 0}, {10, 10}, {0, 10}, {shift, 0}});
    // The hole runs the other way round from the outer square: 2,2 goes on to 2,4, while 0,0 goes
    // on to 10,0.
    DrawPath(sink, {{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}});
    sink.EndGroup();
    DrawPath(sink, {{20, shift}, {25, 5}, {30, 0}});
    sink.BeginPath({0, 20}, TDrawStyle{});
    sink.QuadTo({5, 30 + shift}, {10, 20});
    sink.EndPath();
    // The text gets its place through the transform of its frame, unlike the paths, whose points
    // are given directly.
    TDrawFillMode frame = Translation(0, 40 + shift);
    sink.BeginText(frame, TDrawParagraph{});
    // The two runs use different styles, so they stay separate;
    // DrawingIntoANewDocumentOrCloningGivesAnEqualDocument expects the text to have two children.
    sink.BeginTextRun(test_fonts::TessStyle(36), TDrawStyle{});
    DrawCharacters(sink, "AB");
    sink.EndTextRun();
    sink.BeginTextRun(test_fonts::TessStyle(18), TDrawStyle{});
    DrawCharacters(sink, "C");
    sink.EndTextRun();
    sink.EndText();
    sink.EndPicture();
}

class ShapeDocuments : public ::testing::Test {
protected:
    // The font source is built in the initializer list, before the body draws the sample, because
    // the text needs its font to get glyph outlines.
    ShapeDocuments() : fSource({{"Tess", kFontTrueType, {0, 1, 2, 3}}}) {
        // Set before the drawing, since BeginPicture receives the record as it is at that moment.
        // The offset 1,2 tells it apart from the default record that another test uses.
        fBounds.transform.SetOffset({1, 2});
        DrawSample(fSample, fBounds);
    }

    // Members are built in this order and destroyed in reverse, so the document with its text goes
    // away before the font source and the strings.
    test_fonts::FontStringLists fStrings{{"Tess"}};
    test_fonts::TestFontSource fSource;
    TDrawBounds fBounds;
    TShapeDocument fSample;
};

} // namespace

TEST_F(ShapeDocuments, DrawingIntoANewDocumentOrCloningGivesAnEqualDocument) {
    ASSERT_EQ(4, fSample.GetRoot().CountChildren());
    ASSERT_EQ(kShapeText, fSample.GetRoot().GetChild(4)->GetKind());
    ASSERT_EQ(2, static_cast<TTextShape*>(fSample.GetRoot().GetChild(4))->CountChildren());
    // The sample draws four paths itself: two in the compound group, the open one and the
    // quadratic one. Whatever goes beyond 4 comes from the characters.
    EXPECT_GT(fSample.CountPaths(), 4) << "the text has glyph outlines";

    TShapeDocument drawn;
    // A document is itself a sink, so it can be replayed into another one. The result must be
    // equal in both directions and carry the same bounds record.
    fSample.Draw(drawn);
    EXPECT_TRUE(fSample.IsEqual(&drawn));
    EXPECT_TRUE(drawn.IsEqual(&fSample));
    EXPECT_TRUE(drawn.GetBoundsRecord().transform.IsEqual(fBounds.transform));
    std::unique_ptr<TShapeDocument> clone(fSample.Clone());
    EXPECT_TRUE(fSample.IsEqual(clone.get()));
    EXPECT_EQ(fSample.CountSegments(), clone->CountSegments());

    // Equality looks at positions: one point moved is another document.
    TShapeDocument moved;
    // Only the shift differs. IsEqual notices the moved positions, while IsEqualWithLinks still
    // answers true, so it cannot serve as a test for identical geometry.
    DrawSample(moved, fBounds, 0.5f);
    EXPECT_FALSE(fSample.IsEqual(&moved));
    EXPECT_TRUE(fSample.IsEqualWithLinks(&moved));
    EXPECT_FALSE(fSample.IsEqual(nullptr));
    EXPECT_FALSE(fSample.IsEqualWithLinks(nullptr));
}

TEST_F(ShapeDocuments, CopyToGivesADocumentOfTheSameStructureThePositionsAndTheBoundsRecord) {
    TShapeDocument other;
    // Both documents come from DrawSample and so have the same structure, which the copying needs.
    // They differ in the positions and in the bounds record, the two things that CopyTo has to
    // bring over.
    DrawSample(other, TDrawBounds{}, 0.5f);
    ASSERT_FALSE(fSample.IsEqual(&other));
    fSample.CopyTo(other);
    EXPECT_TRUE(fSample.IsEqual(&other));
    EXPECT_TRUE(other.GetBoundsRecord().IsEqual(fSample.GetBoundsRecord()));
    // The bounds of the target must follow the new positions, so any value it cached for its old
    // ones no longer counts.
    EXPECT_EQ(fSample.GetBounds(), other.GetBounds());
}

TEST_F(ShapeDocuments, SelectionCountsAndListsTheTopLevelShapes) {
    TShapeGroup& root = fSample.GetRoot();
    // The text is selected before the path on purpose: the list below still has child 2 first, so
    // it follows the order in the root, not the order of selection.
    root.GetChild(4)->SetSelected(true, false, nullptr);
    root.GetChild(2)->SetSelected(true, false, nullptr);
    EXPECT_EQ(2, fSample.CountSelected(TShapeSelectFilter{}));
    const auto selected = fSample.GetSelectedShapes();
    ASSERT_EQ(2, selected->Count());
    EXPECT_EQ(root.GetChild(2), selected->At(1));
    EXPECT_EQ(root.GetChild(4), selected->At(2));
    TShapeSelectFilter noPaths;
    noPaths.excludePaths = 1;
    // Child 2 is a path and drops out through the filter, which leaves only the text.
    EXPECT_EQ(1, fSample.CountSelected(noPaths));
    fSample.SetSelected(false, nullptr);
    EXPECT_EQ(0, fSample.CountSelected(TShapeSelectFilter{}));
}

TEST(TShapeDocument, GetSingleSelectedTextAnswersALoneSelectedText) {
    TShapeDocument document;
    document.BeginPicture(TDrawBounds{});
    TDrawFillMode compound;
    compound.type = kDrawCompoundPath;
    document.BeginGroup(compound);
    DrawPath(document, {{0, 0}, {4, 0}, {4, 4}, {0, 0}});
    document.EndGroup();
    DrawPath(document, {{0, 0}, {1, 0}});
    document.BeginText(TDrawFillMode{}, TDrawParagraph{});
    document.EndText();
    document.EndPicture();
    TShapeGroup& root = document.GetRoot();
    TShape2D* group = root.GetChild(1);
    TShape2D* path = root.GetChild(2);
    auto* text = static_cast<TTextShape*>(root.GetChild(3));

    struct Case {
        const char* name;
        std::vector<TShape2D*> selected;
        TTextShape* answer;
        uint8_t single;
    };
    // The flag does not mean that a text was found: with nothing selected it is 1 while the answer
    // is null. Callers that need a text must check the pointer too. A path, a group or a mixed
    // selection gives 0.
    const Case cases[] = {
        {"one text", {text}, text, 1},
        {"one path", {path}, nullptr, 0},
        {"one compound group", {group}, nullptr, 0},
        {"nothing", {}, nullptr, 1},
        {"a text and a path", {text, path}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document is shared by the cases, so the selection of the one before has to be
        // cleared first.
        document.SetSelected(false, nullptr);
        for (TShape2D* shape : c.selected) shape->SetSelected(true, false, nullptr);
        // A start value that is neither 0 nor 1 shows whether the call has written the flag at
        // all.
        uint8_t single = 7;
        EXPECT_EQ(c.answer, document.GetSingleSelectedText(single));
        EXPECT_EQ(c.single, single);
    }
    document.SetSelected(false, nullptr);
    text->SetSelected(true, false, nullptr);
    group->SetSelected(true, false, nullptr);
    // The three getters below look for one kind each, so a text and a group selected together do
    // not disturb one another, unlike in GetSingleSelectedText.
    EXPECT_EQ(text, document.GetSelectedText());
    EXPECT_EQ(group, document.GetSelectedGroup());
    EXPECT_EQ(nullptr, document.GetSelectedPath(false));
    // Marks a single control point and not the path as a whole; with the argument true this is
    // enough for the path to be found.
    static_cast<TPathShape*>(path)->GetFirstPoint()->selected = 1;
    EXPECT_EQ(path, document.GetSelectedPath(true));
}

TEST(TShapeDocument, GetPathToExtendAnswersTheOnlySelectedOpenPathAndItsSelectedEnd) {
    TShapeDocument document;
    document.BeginPicture(TDrawBounds{});
    // Child 1 has a real middle point, child 2 is a second open path to compete with it, and child
    // 3 ends where it began and is therefore closed.
    DrawPath(document, {{0, 0}, {1, 0}, {2, 0}});
    DrawPath(document, {{0, 5}, {1, 5}});
    DrawPath(document, {{0, 9}, {1, 9}, {1, 10}, {0, 9}});
    document.EndPicture();
    auto path = [&](int32_t n) { return static_cast<TPathShape*>(document.GetRoot().GetChild(n)); };
    TPathShape* first = path(1);

    enum End { kFirst, kMiddle, kLast };
    struct Case {
        const char* name;
        // Each pair is the child number and the point to select; an empty list leaves the document
        // without a selection.
        std::vector<std::pair<int32_t, End>> selected;
        TPathShape* answer;
        uint8_t atEnd;
    };
    // The flag is 0 only when the first point alone is selected. With both ends selected the last
    // one wins, and when there is no path to extend the flag is 1 as well, so it means something
    // only together with a non-null answer.
    const Case cases[] = {
        {"first point alone", {{1, kFirst}}, first, 0},
        {"last point", {{1, kLast}}, first, 1},
        {"both ends", {{1, kFirst}, {1, kLast}}, first, 1},
        {"middle point only", {{1, kMiddle}}, nullptr, 1},
        {"two selected paths", {{1, kLast}, {2, kLast}}, nullptr, 1},
        {"a closed path", {{3, kFirst}}, nullptr, 1},
        {"nothing", {}, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the document must also reset the marks on the control points, otherwise the
        // points of earlier cases would add up.
        document.SetSelected(false, nullptr);
        for (const auto& [n, end] : c.selected) {
            TPathShape* p = path(n);
            // The middle is taken as the end of the first segment. That holds for child 1 with its
            // three points; on the two-point child 2 it would be the last point.
            TControlPoint* point =
                end == kFirst ? p->GetFirstPoint() : end == kLast ? p->GetLastPoint() : p->GetSegment(1)->GetEnd();
            point->selected = 1;
        }
        uint8_t atEnd = 7;
        EXPECT_EQ(c.answer, document.GetPathToExtend(atEnd));
        EXPECT_EQ(c.atEnd, atEnd);
    }
}

TEST(TShapeDocument, DrawExceptLeavesOutTheListedShapes) {
    TShapeDocument document;
    TDrawFillMode rootMode;
    // A type other than the default makes the group line of the root recognizable in the log as
    // type 2.
    rootMode.type = kDrawClipGroup;
    document.GetRoot().SetFillMode(rootMode);
    document.BeginPicture(TDrawBounds{});
    for (float width : {1.f, 2.f, 3.f}) {
        TDrawStyle style;
        style.hasStroke = 1;
        // The widths 1, 2 and 3 serve as name tags, because the width is the last word of a
        // BeginPath line in the log.
        style.width = width;
        document.BeginPath({0, width}, style);
        document.LineTo({4, width});
        document.EndPath();
    }
    document.EndPicture();
    TShapeGroup& root = document.GetRoot();
    root.GetChild(1)->SetSelected(true, false, nullptr);
    // The shape that will be left out is selected as well, so the later comparison can show that
    // its feedback is missing too.
    root.GetChild(2)->SetSelected(true, false, nullptr);

    // Shortens a log to what matters: a path becomes its width, its lines and ends vanish, and any
    // other call keeps its name. Feedback calls therefore stay visible in the result.
    auto widths = [](const TLogSink& sink) {
        std::vector<std::string> lines;
        for (const std::string& line : sink.log) {
            const std::string name = drawlog::NameOf(line);
            if (name == "BeginPath") lines.push_back(line.substr(line.rfind(' ') + 1));
            else if (name != "LineTo" && name != "EndPath") lines.push_back(name);
        }
        return lines;
    };
    TPointerList except;
    except.Append(root.GetChild(2));
    TLogSink without;
    document.DrawExcept(without, &except, false);
    // The group lines of the root are still there, so leaving out a shape does not skip the group
    // that holds it.
    EXPECT_EQ((std::vector<std::string>{"BeginGroup", "1", "3", "EndGroup"}), widths(without));
    EXPECT_EQ("BeginGroup type 2", without.log.front());

    // With the selection: the feedback of the selected shape drawn, none of the listed one.
    TLogSink with;
    document.DrawExcept(with, &except, true);
    const std::vector<std::string> lines = widths(with);
    // Guards the range of four entries taken from the start; more than four also means that some
    // feedback was drawn.
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"BeginGroup", "1", "3", "EndGroup"}),
              std::vector<std::string>(lines.begin(), lines.begin() + 4));
    // Drawing the selection of the first shape alone gives the reference for the feedback, so the
    // test needs no knowledge of the single calls.
    TLogSink feedbackOfFirst;
    root.GetChild(1)->DrawSelection(feedbackOfFirst, false, nullptr);
    ASSERT_FALSE(feedbackOfFirst.log.empty());
    // The tail is cut by stepping back from the end, which is valid only if the log is at least as
    // long as the reference.
    ASSERT_GE(with.log.size(), feedbackOfFirst.log.size());
    const std::vector<std::string> tail(with.log.end() - feedbackOfFirst.log.size(), with.log.end());
    EXPECT_EQ(feedbackOfFirst.log, tail);
    // The shapes plus the feedback of the first one account for the whole log. Nothing is left
    // over that could be feedback for the second shape, although it is selected.
    EXPECT_EQ(with.log.size(), without.log.size() + feedbackOfFirst.log.size());

    // An empty list draws the whole root.
    TLogSink all;
    // A null list excludes nothing, so width 2 is back, and with the last argument false no
    // feedback appears in spite of the two selected shapes.
    document.DrawExcept(all, nullptr, false);
    EXPECT_EQ((std::vector<std::string>{"BeginGroup", "1", "2", "3", "EndGroup"}), widths(all));
}

}  // namespace TShapeDocumentTestFile

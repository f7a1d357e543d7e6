// Tests of the extrusion object's geometry: item numbering, section frames, tangents, envelope
// points and their symmetry, automatic sections, twist steps and section drawing operations.
#include "modelers/freeform/TExtrusionObject.h"

#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"
#include "modelers/tests/ExtrusionTestObjects.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/SceneFileVersion.h"
#include "scene/TTransform.h"
#include "shapes2d/TControlPoint.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ExtrusionGeometryTestFile {

using ExtrusionTestObjects::MasterPtr;
using ExtrusionTestObjects::ObjectWith;
using ExtrusionTestObjects::VertexSpec;

// A drawing of one closed square path of side `side` centred on (cx, cy).
TShapeDrawing* Square(float side, float cx = 0, float cy = 0) {
    // Half the side, so the outline spans cx - h to cx + h and cy - h to cy + h: Square(2, 3, -1)
    // covers x from 2 to 4 and y from -2 to 0.
    const float h = side / 2;
    // The drawing leaves here as a raw pointer: the tests put it in a vertex spec of ObjectWith,
    // or delete it themselves as the display copy test does.
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    drawing->BeginPath({cx - h, cy - h}, TDrawStyle());
    drawing->LineTo({cx + h, cy - h});
    drawing->LineTo({cx + h, cy + h});
    drawing->LineTo({cx - h, cy + h});
    // The fourth line returns to the starting corner, so the outline is closed by its own
    // geometry.
    drawing->LineTo({cx - h, cy - h});
    drawing->EndPath();
    drawing->EndPicture();
    return drawing;
}

// The two-vertex object of a new extrusion: (0, -2, 0) to (0, 2, 0), the second section automatic.
MasterPtr DefaultObject() {
    // A null drawing in a vertex spec asks for an automatic section, which takes its outline from
    // the manual sections of the path.
    return ObjectWith({{{0, -2, 0}, Square(1)}, {{0, 2, 0}, nullptr}});
}

// (0, -2, 0) to (0, 2, 0) with a manual square of side 2 and an automatic copy, the envelope on
// and no symmetry.
MasterPtr EnvelopeObject() {
    MasterPtr object = ObjectWith({{{0, -2, 0}, Square(2)}, {{0, 2, 0}, nullptr}});
    object->fEnvelopeOn = 1;
    // With symmetry off, a test can set one side of the envelope and check that the others keep
    // their values.
    object->fEnvelopeSymmetric = 0;
    return object;
}

// The tolerance applies to each coordinate separately, not to the distance between the points. A
// tolerance of 0 asks for equal coordinates.
void ExpectNear(Vector3 expected, Vector3 actual, float tolerance, const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Items and frames -------------------------------------------------------------------------------

TEST(ExtrusionGeometry, ItemsNumberVerticesAndHandles) {
    // Three vertices give 3 * 3 - 2 = 7 items: vertex k is item 3k - 2, and the two items between
    // neighbouring vertices are the out-handle of one and the in-handle of the next. The other
    // tests rely on this numbering.
    MasterPtr object = ObjectWith({{{0, -2, 0}, Square(1)}, {{0, 0, 0}, nullptr}, {{0, 2, 0}, Square(1)}});
    ASSERT_EQ(7, object->GetItemCount());
    // Handles start at the thirds of their segment. Each segment here is 2 long, so the first
    // out-handle lies at -2 + 2/3 and the following in-handle at 0 - 2/3.
    const float expectedY[] = {-2, -2 + 2.0f / 3, -2.0f / 3, 0, 2.0f / 3, 2 - 2.0f / 3, 2};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_NEAR(expectedY[i - 1], object->GetItemPosition(i).y, 1e-6f) << i;
        EXPECT_EQ(i, object->GetItem(i)->GetItemIndex()) << i;
    }
    // A section belongs to the vertex centre alone: item 4 is the centre of vertex 2, while item
    // 5, its out-handle, answers null.
    EXPECT_EQ(object->GetSection(2), object->GetItem(4)->GetSection());
    EXPECT_EQ(nullptr, object->GetItem(5)->GetSection());
}

TEST(ExtrusionGeometry, DefaultFramesMapOutlineXToMinusXAndYToPlusZ) {
    // On a straight path along +Y the swept and the unswept frame must agree, so both passes
    // expect the same points.
    for (bool sweep : {false, true}) {
        MasterPtr object = DefaultObject();
        object->SetSweep(sweep, false);
        // The loop below then covers a manual section at vertex 1 and an automatic one at vertex
        // 2.
        ASSERT_TRUE(object->GetSection(2)->IsAutomatic());
        for (int k = 1; k <= 2; ++k) {
            TTransform frame;
            object->GetSectionFrame(object->GetSection(k), frame);
            const Vector3 vertex = object->GetItemPosition(3 * k - 2);
            const std::string what = "vertex " + std::to_string(k) + (sweep ? " sweep" : "");
            // The frame includes the position of the vertex, so outline point (1, 0) must land one
            // unit towards -X from the vertex and not from the origin.
            ExpectNear(AddVector3(vertex, {-1, 0, 0}), frame.TransformPoint({1, 0, 0}), 1e-6f, what);
            ExpectNear(AddVector3(vertex, {0, 0, 1}), frame.TransformPoint({0, 1, 0}), 1e-6f, what);
        }
    }
}

TEST(ExtrusionGeometry, SweptFrameTurnsWithThePath) {
    // Up +Y, then along +X: the middle section lies in the bisecting plane, the last faces +X.
    MasterPtr object = ObjectWith({{{0, 0, 0}, Square(1)}, {{0, 2, 0}, Square(1)}, {{2, 2, 0}, Square(1)}});
    object->SetSweep(true, false);
    TTransform last;
    object->GetSectionFrame(object->GetSection(3), last);
    // The z axis of the frame is the section's normal. TransformVector leaves the position out, so
    // the result compares directly with the direction of the last segment.
    ExpectNear({1, 0, 0}, last.TransformVector({0, 0, 1}), 1e-5f, "normal of the last section");
    ExpectNear({0, 0, 1}, last.TransformVector({0, 1, 0}), 1e-5f, "outline y stays along +Z");
    TTransform middle;
    object->GetSectionFrame(object->GetSection(2), middle);
    // The bend joins directions (0, 1, 0) and (1, 0, 0). Their sum scaled to length 1 is (0.7071,
    // 0.7071, 0), the normal of the bisecting plane.
    const float r = std::sqrt(0.5f);
    ExpectNear({r, r, 0}, middle.TransformVector({0, 0, 1}), 1e-5f, "normal of the bend");
}

TEST(ExtrusionGeometry, SectionOnNoVertexHasNoFrame) {
    MasterPtr object = DefaultObject();
    // The section names the object as its owner but hangs on no vertex of the path, so there is no
    // position or direction to build a frame from and the call raises 1004.
    TExtrusionSection loose(object.get());
    TTransform frame;
    EXPECT_FAILURE(object->GetSectionFrame(&loose, frame), 1004);
}

// Tangents and loops -----------------------------------------------------------------------------

TEST(ExtrusionGeometry, TangentIsAskedAtVertexPositionsOnly) {
    MasterPtr object = DefaultObject();
    Vector3 tangent;
    // Items 2 and 3 are the handles between the two vertices, and asking at either raises 1004
    // whatever the direction. Item 4 is the second vertex and is accepted.
    EXPECT_FAILURE(object->GetTangent(2, false, true, tangent), 1004);
    EXPECT_FAILURE(object->GetTangent(3, true, true, tangent), 1004);
    EXPECT_NO_FAILURE(object->GetTangent(4, true, true, tangent));
}

TEST(ExtrusionGeometry, TangentPassesOverDegenerateHandlesWhenStrict) {
    MasterPtr object = DefaultObject();
    // The first out-handle lies on its vertex; the next handle is 1 off.
    TPathVertex* first = object->GetPath()->GetVertex(1);
    // This out-handle has length 0, so a strict search from item 1 goes on to item 3 at (1, 1, 0)
    // and answers (1, 1, 0) - (0, -2, 0) = (1, 3, 0). The tangent is the plain difference, not
    // scaled to length 1.
    first->SetPoint(kPathPointOutHandle, {0, -2, 0});
    object->GetPath()->GetVertex(2)->SetPoint(kPathPointInHandle, {1, 1, 0});
    struct Case {
        int32_t item;
        bool backward;
        bool strict;
        Vector3 tangent;
        bool degenerate;
    };
    const Case cases[] = {
        {1, false, true, {1, 3, 0}, true},   // handle on the vertex: the next item
        {1, false, false, {0, 0, 0}, false}, // not strict: the handle, however short
        {4, true, true, {1, -1, 0}, false},  // the in-handle of the last vertex
        {1, true, true, {0, 0, 0}, false},   // nothing before the first vertex of an open path
        {4, false, true, {0, 0, 0}, false},  // nothing after the last
    };
    for (const Case& c : cases) {
        // The odd starting value shows that the call writes the output even when the tangent is
        // zero. The returned flag is true just in the case where a degenerate handle was passed
        // over.
        Vector3 tangent{9, 9, 9};
        EXPECT_EQ(c.degenerate, object->GetTangent(c.item, c.backward, c.strict, tangent)) << c.item;
        EXPECT_EQ(c.tangent, tangent) << c.item << (c.backward ? " backward" : " forward");
    }
}

TEST(ExtrusionGeometry, LoopNeedsMoreThanSixItemsAndClosureOrEqualEnds) {
    struct Case {
        std::vector<Vector3> positions;
        bool closed;
        bool loop;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {0, 2, 0}, {0, 0, 0}}, false, true},  // 7 items, ends equal
        {{{0, 0, 0}, {0, 2, 0}, {2, 2, 0}}, true, true},   // 7 items, closed
        {{{0, 0, 0}, {0, 2, 0}, {2, 2, 0}}, false, false}, // open
        {{{0, 0, 0}, {0, 2, 0}}, true, false},             // 4 items
    };
    for (const Case& c : cases) {
        // Each case gets a path of its own with a new square for every vertex, as the drawings are
        // handed over with the specs.
        std::vector<VertexSpec> specs;
        for (const Vector3& p : c.positions) specs.push_back({p, Square(1)});
        MasterPtr object = ObjectWith(specs);
        // Closing comes after the path is built, so a case with closed false and equal ends shows
        // that the positions alone can make a loop.
        object->SetClosed(c.closed);
        EXPECT_EQ(c.loop, object->IsLoop()) << c.positions.size() << (c.closed ? " closed" : "");
    }
}

TEST(ExtrusionGeometry, NeighbourItemsAreTheHandlesAroundAVertex) {
    // Three open vertices (7 items) and a closed loop of four (10 items).
    MasterPtr open = ObjectWith({{{0, 0, 0}, Square(1)}, {{0, 2, 0}, nullptr}, {{0, 4, 0}, Square(1)}});
    // The fourth vertex repeats the position of the first, which makes this path a loop without
    // SetClosed. It has 3 * 4 - 2 = 10 items, so wrapping back from item 1 reaches item 3 * 4 - 3
    // = 9.
    MasterPtr loop = ObjectWith(
        {{{0, 0, 0}, Square(1)}, {{0, 2, 0}, nullptr}, {{2, 2, 0}, nullptr}, {{0, 0, 0}, nullptr}});
    ASSERT_TRUE(loop->IsLoop());
    struct Case {
        TExtrusionObject* object;
        int32_t point;
        bool wrap;
        int32_t before, after;
    };
    const Case cases[] = {
        {open.get(), 4, false, 3, 5}, // vertex 2: items 3k - 3 and 3k - 1
        {open.get(), 1, false, 0, 2}, // the first in-handle is not an item
        {open.get(), 7, false, 6, 0}, // nor the last out-handle
        {open.get(), 1, true, 0, 2},  // no wrapping on an open path
        {loop.get(), 1, true, 9, 2},  // the last vertex's in-handle, 3v - 3
        {loop.get(), 10, true, 9, 2}, // the last vertex takes the first one's out-handle
        {loop.get(), 1, false, 0, 2}, // a loop without wrapping
        {loop.get(), 7, true, 6, 8},
    };
    for (const Case& c : cases) {
        // Zero is a real answer here, meaning no neighbour, so the outputs start at -1 to tell it
        // from a value that was not written.
        int32_t before = -1, after = -1;
        c.object->GetNeighbourItems(c.point, c.wrap, before, after);
        EXPECT_EQ(c.before, before) << c.point << (c.wrap ? " wrapped" : "");
        EXPECT_EQ(c.after, after) << c.point << (c.wrap ? " wrapped" : "");
    }
    int32_t before = 0, after = 0;
    // Both the form and the range of the number are checked: 2, 3 and 8 do not have the form 3k -
    // 2, while 10 does (k = 4) but lies past the 7 items of this path.
    for (int32_t notAVertex : {0, 2, 3, 8, 10})
        EXPECT_FAILURE(open->GetNeighbourItems(notAVertex, false, before, after), 1004);
}

TEST(ExtrusionGeometry, RefreshKeepsTheLastVertexOfALoopOnTheFirst) {
    MasterPtr object = ObjectWith({{{0, 0, 0}, Square(1)}, {{0, 2, 0}, Square(1)}, {{2, 2, 0}, Square(1)}});
    object->fEnvelopeSymmetric = 0;
    // A top scale other than the default 1 is put on the first vertex, so that finding it on the
    // last one proves that it was carried over.
    object->GetItem(1)->SetEnvelopeValue(kEnvelopeTop, {1.5f, 0});
    object->SetClosed(true);
    // The third vertex was placed at (2, 2, 0). Once the path is closed and refreshed, it must
    // have the position and the envelope of item 1, so the first vertex is the one that decides.
    object->RefreshPath();
    EXPECT_EQ(object->GetItemPosition(1), object->GetItemPosition(7));
    EXPECT_EQ(1.5f, object->GetItem(7)->GetEnvelopeValue(kEnvelopeTop).x);
}

// Envelope points --------------------------------------------------------------------------------

TEST(ExtrusionGeometry, EnvelopePointsScaleTheHalfExtentsOfTheOutline) {
    MasterPtr object = EnvelopeObject();
    // The automatic second section: a copy of the square of bounds (-1, 1) x (-1, 1).
    TPathPoint* point = object->GetItem(4);
    // Only the top is scaled: the half height 1 becomes 2, while the other three sides keep scale
    // 1.
    point->SetEnvelopeValue(kEnvelopeTop, {2, 0});
    TTransform frame;
    object->GetSectionFrame(object->GetSection(2), frame);
    struct Case {
        int32_t side;
        Vector3 outline;
    };
    // The right and left points sit midway between the scaled top and bottom: (2 + -1) / 2 = 0.5.
    // Scaling one side therefore also moves the points of the two sides next to it.
    const Case cases[] = {{kEnvelopeTop, {0, 2, 0}},
                          {kEnvelopeBottom, {0, -1, 0}},
                          {kEnvelopeRight, {1, 0.5f, 0}},
                          {kEnvelopeLeft, {-1, 0.5f, 0}}};
    for (const Case& c : cases)
        ExpectNear(frame.TransformPoint(c.outline), point->GetEnvelopePoint(c.side), 1e-6f,
                   std::to_string(c.side));
}

TEST(ExtrusionGeometry, SymmetryFlagsDecideWhichSidesFollowTheOneSet) {
    struct Case {
        uint8_t symmetric, vertical, horizontal;
        int32_t side;
        bool changed[4]; // top, bottom, right, left
    };
    // Vertical symmetry ties top to bottom, horizontal symmetry ties left to right, and full
    // symmetry ties all four without needing the other flags. The fourth case shows that
    // horizontal symmetry leaves the bottom alone when the top is set.
    const Case cases[] = {
        {0, 1, 0, kEnvelopeTop, {true, true, false, false}},
        {1, 0, 0, kEnvelopeTop, {true, true, true, true}},
        {0, 0, 1, kEnvelopeLeft, {false, false, true, true}},
        {0, 0, 1, kEnvelopeTop, {true, false, false, false}},
        {0, 0, 0, kEnvelopeRight, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        MasterPtr object = DefaultObject();
        object->fEnvelopeOn = 1;
        object->fEnvelopeSymmetric = c.symmetric;
        object->fEnvelopeVerticalSymmetric = c.vertical;
        object->fEnvelopeHorizontalSymmetric = c.horizontal;
        TPathPoint* point = object->GetItem(3);
        // Neither number is a default, as an untouched side holds scale 1 and offset 0, so
        // comparing with this pair tells which sides were written.
        point->SetSymmetricValue(c.side, {1.5f, 0.25f});
        for (int32_t side = 0; side < 4; ++side)
            EXPECT_EQ(c.changed[side], point->GetEnvelopeValue(side) == (Vector2{1.5f, 0.25f}))
                << "set " << c.side << " look " << side << " evs " << int(c.symmetric);
    }
}

TEST(ExtrusionGeometry, HandleTangentNearlyPerpendicularToYTakesTheSectionNormal) {
    struct Case {
        Vector3 outHandle;
        Vector3 direction; // in the section frame
    };
    const Case cases[] = {
        {{1, 0.04f, 0}, {0, 0, 1}},                          // world y of the unit tangent below 0.05
        {{0, 0, 0}, {0, 0, 1}},                              // degenerate handle
        {{0, 1, 0}, {0, 0, 1}},                              // along the path: the normal itself
        {{-1, 1, 0}, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}}, // world -X is outline +x
    };
    for (const Case& c : cases) {
        // The first vertex lies at the origin, so the position given to its out-handle is also the
        // tangent there. For (1, 0.04, 0) the unit tangent has y of about 0.04, and the section
        // normal is used instead.
        MasterPtr object = ObjectWith({{{0, 0, 0}, Square(1)}, {{0, 3, 0}, nullptr}});
        object->GetPath()->GetVertex(1)->SetPoint(kPathPointOutHandle, c.outHandle);
        // The direction is given in the section frame, not in the world: the unit tangent
        // (-0.7071, 0.7071, 0) becomes 0.7071 along outline x and 0.7071 along the normal.
        ExpectNear(c.direction, object->GetItem(2)->GetEnvelopeDirection(), 1e-6f,
                   "handle " + std::to_string(c.outHandle.x));
        // The in-handle of the first vertex has no path behind it.
        ExpectNear({0, 0, -1},
                   object->GetPath()->GetVertex(1)->GetPathPoint(kPathPointInHandle).GetEnvelopeDirection(),
                   0, "in-handle");
    }
}

TEST(ExtrusionGeometry, SettingAnEnvelopePointFindsScaleAndOffset) {
    MasterPtr object = EnvelopeObject();
    TPathPoint* handle = object->GetItem(2); // (0, -2 + 4/3, 0), tangent +Y
    TTransform frame;
    // The frame is that of section 1, because item 2 is the out-handle of the first vertex and
    // takes its outline from there.
    object->GetSectionFrame(object->GetSection(1), frame);
    // Outline (0, 3) moved 0.5 along the path: top scale 3, offset 0.5.
    const Vector3 target = AddVector3(frame.TransformPoint({0, 3, 0}), {0, 0.5f, 0});
    // The target is (0, -1.5, 3) in the world. Its height 3 over the half height 1 gives the
    // scale. The offset 0.5 is its distance from the section plane at y = -2, not from the handle
    // at y = -0.667.
    handle->SetEnvelopePoint(kEnvelopeTop, target);
    const Vector2 top = handle->GetEnvelopeValue(kEnvelopeTop);
    EXPECT_NEAR(3, top.x, 1e-5f);
    EXPECT_NEAR(0.5f, top.y, 1e-5f);
    // The other side keeps scale 1 and offset 0, since symmetry is off for this object.
    EXPECT_EQ((Vector2{1, 0}), handle->GetEnvelopeValue(kEnvelopeBottom));
    ExpectNear(target, handle->GetEnvelopePoint(kEnvelopeTop), 1e-5f, "read back");
}

TEST(ExtrusionGeometry, EnvelopeExtentsAtAManualSectionTransformTheOutline) {
    MasterPtr object = EnvelopeObject();
    TPathPoint* centre = object->GetItem(1);
    // At the centre of a manual section new extents reshape the drawing itself: the square from -1
    // to 1 is stretched to x from -1 to 3, and the four scales remain 1. Storing scales as well
    // would apply the stretch twice.
    centre->SetEnvelopeExtents({-1, -1}, {3, 1}, 0, kEnvelopeRight);
    for (int32_t side = 0; side < 4; ++side) EXPECT_EQ(1, centre->GetEnvelopeValue(side).x) << side;
    const TShapeBounds bounds = object->GetSection(1)->GetOutlineBounds();
    // The bounds list minX, maxX, minY, maxY, in that order.
    EXPECT_EQ((TShapeBounds{-1, 3, -1, 1}), bounds);
    // The automatic neighbour follows the new outline.
    EXPECT_EQ((TShapeBounds{-1, 3, -1, 1}), object->GetSection(2)->GetOutlineBounds());
}

// Automatic sections and twist -------------------------------------------------------------------

TEST(ExtrusionGeometry, AutomaticSectionBlendsItsNeighboursByPosition) {
    MasterPtr object = ObjectWith({{{0, -2, 0}, Square(1)}, {{0, 0, 0}, nullptr}, {{0, 2, 0}, Square(3)}});
    TExtrusionSection* first = object->GetSection(1);
    // The same shape number is given to the square of each manual section, and the blended shape
    // must carry it too.
    first->SetShapeNumber(first->GetDrawing()->GetRoot().GetChild(1), 5);
    TExtrusionSection* last = object->GetSection(3);
    last->SetShapeNumber(last->GetDrawing()->GetRoot().GetChild(1), 5);
    // The automatic section is derived from its neighbours, so the path is refreshed after the
    // numbers are set and before the middle section is read.
    object->RefreshPath();

    TExtrusionSection* middle = object->GetSection(2);
    TShapeGroup& root = middle->GetDrawing()->GetRoot();
    ASSERT_EQ(1, root.CountChildren());
    EXPECT_EQ(5, middle->GetShapeNumber(root.GetChild(1)));
    TPathShape* path = middle->GetDrawing()->GetNthPath(1);
    ASSERT_NE(nullptr, path);
    std::vector<TControlPoint*> points;
    // The callback is a plain function with a data pointer, so the lambda captures nothing and
    // reaches the vector through that pointer.
    path->ForEachPoint(
        [](TControlPoint* p, void* data) { static_cast<std::vector<TControlPoint*>*>(data)->push_back(p); },
        &points);
    ASSERT_FALSE(points.empty());
    // Halfway between the squares of sides 1 and 3: every point on the square of side 2 (the
    // matching splits the outlines at their seams, so not every point is a corner), and all four
    // corners among them.
    int corners = 0;
    for (const TControlPoint* p : points) {
        // The larger of |x| and |y| is 1 exactly on the outline of the square of side 2. The
        // middle vertex lies halfway, so the side is (1 + 3) / 2 = 2.
        EXPECT_NEAR(1, std::max(std::fabs(p->x), std::fabs(p->y)), 1e-5f) << p->x << "," << p->y;
        if (std::fabs(std::fabs(p->x) - 1) < 1e-5f && std::fabs(std::fabs(p->y) - 1) < 1e-5f) ++corners;
    }
    // Square names its first corner twice, at the start and at the end, and here that corner must
    // count once.
    EXPECT_EQ(4, corners);
    EXPECT_EQ(0, middle->fFilled);
}

TEST(ExtrusionGeometry, SweptAutomaticSectionIsStretchedByTheMitreFactor) {
    // A right-angle bend in the profile plane: up +Y, then along +Z.
    for (bool sweep : {false, true}) {
        // Outline y lies in the plane of this bend and outline x across it, so the stretch may
        // show in y alone.
        MasterPtr object = ObjectWith({{{0, 0, 0}, Square(1)}, {{0, 2, 0}, nullptr}, {{0, 2, 2}, Square(1)}});
        object->SetSweep(sweep, false);
        object->RefreshPath();
        // The swept section lies in the bisecting plane, 45 degrees from either segment, and must
        // be longer by 1 / cos 45 to keep the thickness of the body: 0.5 * 1.4142 = 0.7071.
        // Without sweep it keeps the half side 0.5.
        const float half = sweep ? std::sqrt(0.5f) : 0.5f;
        const TShapeBounds bounds = object->GetSection(2)->GetOutlineBounds();
        EXPECT_NEAR(-0.5f, bounds.minX, 1e-5f) << sweep;
        EXPECT_NEAR(0.5f, bounds.maxX, 1e-5f) << sweep;
        EXPECT_NEAR(-half, bounds.minY, 1e-5f) << sweep;
        EXPECT_NEAR(half, bounds.maxY, 1e-5f) << sweep;
    }
}

TEST(ExtrusionGeometry, MakingASectionManualBakesItsEnvelopeScales) {
    MasterPtr object = EnvelopeObject();
    TPathPoint* centre = object->GetItem(4);
    centre->SetEnvelopeValue(kEnvelopeTop, {3, 0});
    centre->SetEnvelopeValue(kEnvelopeLeft, {2, 0});
    TPathPoint* inHandle = object->GetItem(3);
    // The in-handle gets a scale of its own, different from the 3 at the vertex, and an offset, to
    // show what becomes of each when the section turns manual.
    inHandle->SetEnvelopeValue(kEnvelopeTop, {2, 0.5f});
    // The point is taken before the change, since afterwards the scale that produced it is gone
    // from the vertex.
    const Vector3 topBefore = centre->GetEnvelopePoint(kEnvelopeTop);

    TExtrusionSection* section = object->GetSection(2);
    // The scales move into the outline: the top goes from 1 to 1 * 3 = 3 and the left from -1 to
    // -1 * 2 = -2. They must then return to 1, at the handle as well, or the outline would be
    // scaled a second time.
    section->SetAutomatic(false);
    // The outline takes the scaled extents: x from -2 to 1, y from -1 to 3.
    EXPECT_EQ((TShapeBounds{-2, 1, -1, 3}), section->GetOutlineBounds());
    for (int32_t side = 0; side < 4; ++side) {
        EXPECT_EQ(1, centre->GetEnvelopeValue(side).x) << side;
        EXPECT_EQ(1, inHandle->GetEnvelopeValue(side).x) << side;
    }
    EXPECT_EQ(0.5f, inHandle->GetEnvelopeValue(kEnvelopeTop).y) << "offsets are kept";
    ExpectNear(topBefore, centre->GetEnvelopePoint(kEnvelopeTop), 1e-5f, "the envelope stays where it was");

    // Back to automatic: the scales at the vertex are 1 and the outline is derived again.
    centre->SetEnvelopeValue(kEnvelopeBottom, {2, 0});
    // The bottom scale 2 set just before is dropped, not baked: the outline of an automatic
    // section comes from its neighbours.
    section->SetAutomatic(true);
    for (int32_t side = 0; side < 4; ++side) EXPECT_EQ(1, centre->GetEnvelopeValue(side).x) << side;
}

TEST(ExtrusionGeometry, AutomaticSectionWithOneManualNeighbourCopiesIt) {
    MasterPtr object = DefaultObject();
    TExtrusionSection* first = object->GetSection(1);
    // A twist and a cleared skin flag are set on the manual section, so that the copy can be seen
    // to take more than the drawing.
    first->SetTwist(30, false);
    first->fSkinToNext = 0;
    object->RefreshPath();
    TExtrusionSection* second = object->GetSection(2);
    EXPECT_TRUE(second->GetDrawing()->IsEqual(first->GetDrawing()));
    EXPECT_EQ(30, second->GetTwist());
    EXPECT_EQ(0, second->fSkinToNext);
}

TEST(ExtrusionGeometry, AutomaticSectionWithoutManualNeighbourFails) {
    MasterPtr object = DefaultObject();
    // This was the only manual section. With both automatic there is no outline to derive from,
    // and the refresh raises 1004.
    object->GetSection(1)->SetAutomatic(true);
    EXPECT_FAILURE(object->RefreshPath(), 1004);
}

TEST(ExtrusionGeometry, TwistStepOfThreeQuarterTurnsAddsTwoAutomaticSections) {
    MasterPtr object = ObjectWith({{{0, -2, 0}, Square(1)}, {{0, 1, 0}, Square(1)}});
    // The turn of 270 degrees is split into three quarter turns, which needs two new vertices. The
    // segment is 3 long, so they fall at y = -1 and y = 0, with twists of 90 and 180.
    object->GetSection(2)->SetTwist(270, true);
    ASSERT_EQ(4, object->GetVertexCount());
    const float expectedY[] = {-2, -1, 0, 1};
    const float expectedTwist[] = {0, 90, 180, 270};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(expectedY[k - 1], object->GetItemPosition(3 * k - 2).y, 1e-5f) << k;
        // Vertices 2 and 3 are the inserted ones and must be automatic, while the original ends
        // stay manual.
        EXPECT_EQ(k == 2 || k == 3, object->GetSection(k)->IsAutomatic()) << k;
        EXPECT_NEAR(expectedTwist[k - 1], object->GetSection(k)->GetTwist(), 1e-3f) << k;
    }
}

TEST(ExtrusionGeometry, TwistBelowAQuarterTurnPerSegmentAddsNothing) {
    MasterPtr object = ObjectWith({{{0, -2, 0}, Square(1)}, {{0, 1, 0}, Square(1)}});
    // 179 degrees is more than one quarter turn but short of two, and the single segment still
    // carries it without a new vertex.
    object->GetSection(2)->SetTwist(179, true);
    EXPECT_EQ(2, object->GetVertexCount());
}

// Section operations -----------------------------------------------------------------------------

TEST(ExtrusionGeometry, OutlineBoundsOfMissingAndEmptyDrawings) {
    MasterPtr object = DefaultObject();
    TExtrusionSection section(object.get());
    EXPECT_EQ((TShapeBounds{0, 0, 0, 0}), section.GetOutlineBounds()) << "empty drawing holds the origin";
    // Without a drawing the bounds come back inverted, with each minimum above its maximum, which
    // tells a missing drawing from an empty one.
    section.SetDrawing(nullptr, true);
    EXPECT_EQ((TShapeBounds{32767, -32767, 32767, -32767}), section.GetOutlineBounds());
    // Copying needs a drawing on both sides: first the source lacks one, then the target, and both
    // raise 1015.
    EXPECT_FAILURE(section.CopyDrawingTo(object->GetSection(1)), 1015);
    EXPECT_FAILURE(object->GetSection(1)->CopyDrawingTo(&section), 1015);
}

TEST(ExtrusionGeometry, CentreOutlineMovesTheBoundsCentreToTheOrigin) {
    MasterPtr object = ObjectWith({{{0, -2, 0}, Square(2, 3, -1)}, {{0, 2, 0}, nullptr}});
    // The square covers x from 2 to 4 and y from -2 to 0, so its centre (3, -1) moves to the
    // origin and the size stays 2.
    object->GetSection(1)->CentreOutline();
    EXPECT_EQ((TShapeBounds{-1, 1, -1, 1}), object->GetSection(1)->GetOutlineBounds());
}

TEST(ExtrusionGeometry, DisplayCopyTakesAReplacementAtTheSamePlace) {
    MasterPtr object = DefaultObject();
    TExtrusionSection* section = object->GetSection(1);
    section->RebuildDisplayCopy();
    ASSERT_NE(nullptr, section->GetDisplayCopy());
    TShapeDrawing* other = Square(4);
    TShape2D* replacement = other->GetRoot().GetChild(1);
    // The shape is taken out of its drawing before that drawing is deleted, so that it outlives it
    // and can be handed to the display copy.
    other->GetRoot().RemoveChild(replacement);
    delete other;
    // The shape to replace is named by its original in the section's drawing, and the call finds
    // the matching place in the copy. The replacement itself goes in, as the pointer comparison
    // below shows.
    ASSERT_TRUE(section->ReplaceInDisplayCopy(section->GetDrawing()->GetNthPath(1), replacement));
    EXPECT_EQ(replacement, section->GetDisplayCopy()->GetRoot().GetChild(1));
    EXPECT_EQ((TShapeBounds{-0.5f, 0.5f, -0.5f, 0.5f}), section->GetOutlineBounds())
        << "the drawing is untouched";
    // This path belongs to no drawing, so it has no place in the copy and the call answers false.
    TPathShape stray;
    EXPECT_FALSE(section->ReplaceInDisplayCopy(&stray, nullptr));
}

TEST(ExtrusionGeometry, SameOutlineAsNextComparesTheStructureOfTheLeafPaths) {
    MasterPtr object = ObjectWith({{{0, -2, 0}, Square(1)}, {{0, 0, 0}, nullptr}, {{0, 2, 0}, Square(3)}});
    EXPECT_TRUE(object->GetSection(1)->HasSameOutlineAsNext()) << "squares of another size";
    EXPECT_TRUE(object->GetSection(3)->HasSameOutlineAsNext()) << "no manual section after";
    // An empty drawing has no leaf path to match the square. Only section 3 is replaced, yet the
    // answer for section 1 changes across the automatic section between them.
    object->GetSection(3)->SetDrawing(new TShapeDrawing, true);
    EXPECT_FALSE(object->GetSection(1)->HasSameOutlineAsNext());
}

// Old format -------------------------------------------------------------------------------------

TEST(ExtrusionGeometry, VersionThreeKeepsTheEnvelopePointsOfEveryItem) {
    MasterPtr object = ObjectWith({{{0, -2, 0}, Square(2)}, {{0, 0, 0}, nullptr}, {{0, 2, 0}, Square(1)}});
    // The envelope and every symmetry flag are on, while the values below differ from side to
    // side. They are set directly on the vertices, so the symmetry does not level them.
    object->fEnvelopeOn = 1;
    object->fEnvelopeSymmetric = 1;
    object->fEnvelopeVerticalSymmetric = 1;
    object->fEnvelopeHorizontalSymmetric = 1;
    TPathVertex* middle = object->GetPath()->GetVertex(2);
    for (int32_t side = 0; side < 4; ++side) {
        // The centre scales run 1.5, 1.75, 2, 2.25 and the out-handle scales 0.5, 1, 1.5, 2, so a
        // mix-up of sides or items in the old format would show.
        middle->SetEnvelope(side, kPathPointCentre, {1.5f + 0.25f * static_cast<float>(side), 0});
        middle->SetEnvelope(side, kPathPointOutHandle, {0.5f + 0.5f * static_cast<float>(side), 0.75f});
    }
    object->GetPath()->GetVertex(1)->SetEnvelope(kEnvelopeLeft, kPathPointOutHandle, {2, 0.25f});
    // Values written straight to a vertex leave the cached envelope data behind, so the caches are
    // reset before the object is written and compared.
    object->ResetEnvelopeCaches();

    // The file version is a global setting, so it is kept and put back after writing for the tests
    // that follow.
    const int16_t saved = GetSceneFileVersion();
    SetSceneFileVersion(3);
    const std::string text = Written([&](TStream& out) { object->WriteBlock(out, 'ex  '); });
    SetSceneFileVersion(saved);
    MasterPtr read(new TExtrusionObject);
    // The written text starts with the key, but ReadBlock expects the block alone, so reading
    // starts at the first brace.
    Reader body(text.substr(text.find('{')));
    read->ReadBlock(*body);

    ASSERT_EQ(7, read->GetItemCount());
    // The flags were on in the object that was written, but the one read back has them off, so
    // each side stands on its own.
    EXPECT_FALSE(read->IsEnvelopeSymmetric());
    EXPECT_FALSE(read->IsVerticalSymmetric());
    EXPECT_FALSE(read->IsHorizontalSymmetric());
    // World points are compared, not the stored scales and offsets: 7 items with 4 sides each, 28
    // points in all.
    for (int32_t i = 1; i <= 7; ++i)
        for (int32_t side = 0; side < 4; ++side)
            ExpectNear(object->GetItemEnvelopePoint(i, side), read->GetItemEnvelopePoint(i, side), 1e-4f,
                       "item " + std::to_string(i) + " side " + std::to_string(side));
}

} // namespace ExtrusionGeometryTestFile

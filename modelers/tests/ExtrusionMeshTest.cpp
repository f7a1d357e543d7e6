// Tests of the extrusion object's geometry build: the skins' control points, the matching of
// outlines, the cache entries the build makes and a failing build.
#include "modelers/freeform/ExtrusionMesh.h"
#include "modelers/freeform/OutlineMatching.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"
#include "modelers/tests/ExtrusionTestObjects.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TOutlinePrimitive.h"
#include "scene/TPatchListPrimitive.h"
#include "scene/TSurfacePrimitive.h"
#include "scene/TTransform.h"
#include "shapes2d/TControlPoint.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ExtrusionMeshTestFile {

using ExtrusionTestObjects::MasterPtr;
using ExtrusionTestObjects::VertexSpec;

using Polyline = std::vector<Vector2>;

// A drawing of one path per polyline, each edge a straight cubic (controls at its thirds); a
// polyline whose last point is its first is closed.
TShapeDrawing* CubicDrawing(const std::vector<Polyline>& paths) {
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    for (const Polyline& points : paths) {
        // The first point is read before the loop, so a polyline needs at least one point. One of
        // n points gives n - 1 cubics, and two equal points give one cubic of length 0, which the
        // cone test uses as its apex.
        drawing->BeginPath(points[0], TDrawStyle());
        for (size_t k = 1; k < points.size(); ++k) {
            const Vector2 a = points[k - 1], b = points[k];
            const Vector2 d = SubtractVector2(b, a);
            // Controls at the thirds make the cubic run at even speed: from (0, 0) to (3, 0) they
            // are (1, 0) and (2, 0), and parameter 0.5 lies at 1.5. A split at a fraction of the
            // length therefore lies at the same fraction of the parameter, which keeps the
            // expected breakpoints simple.
            drawing->CurveTo(AddVector2(a, d.Scaled(1.0f / 3)), AddVector2(a, d.Scaled(2.0f / 3)), b);
        }
        drawing->EndPath();
    }
    drawing->EndPicture();
    return drawing;
}

// Runs counterclockwise from the corner of smallest x and y. The fifth point comes from the same
// expressions as the first, so the two are exactly equal and the outline is closed without a
// tolerance. Side 1 about (-2, 0) spans x from -2.5 to -1.5.
Polyline SquarePoints(float side, float cx = 0, float cy = 0) {
    const float h = side / 2;
    return {{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}, {cx - h, cy - h}};
}

TShapeDrawing* CubicSquare(float side) {
    return CubicDrawing({SquarePoints(side)});
}

// An object through the given vertices; with `handles` each handle a third of the way toward its
// neighbour, otherwise on its vertex (straight segments without handles).
MasterPtr ObjectWith(const std::vector<VertexSpec>& specs, bool handles) {
    return ExtrusionTestObjects::ObjectWith(specs, handles ? 1.0f / 3 : 0);
}

// The tolerance holds for each coordinate by itself, not for the distance between the points. The
// label tells which patch, row or column failed when a loop calls this.
void ExpectNear(Vector3 expected, Vector3 actual, float tolerance, const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Patch, row and column count from 0. Row 0 lies on the section where the segment starts and row 3
// on the one where it ends; the column runs along the outline. The cast reads the returned address
// as one Vector3, so the control point must begin with its three coordinates.
Vector3 PointOf(const TPatchSurfacePrimitive& surface, int32_t patch, int32_t row, int32_t column) {
    return *reinterpret_cast<const Vector3*>(surface.GetControlPoint(0, patch, row, column));
}

// Gives null for an entry of another type, such as a cap, so a test asserts on the result before
// it goes on to the patches. The index counts from 0, as the cache does.
TPatchListPrimitive* SkinAt(TExtrusionObject& object, int32_t index) {
    return dynamic_cast<TPatchListPrimitive*>(object.GetCacheEntry(index));
}

// The cast is unchecked and the index counts from 1, unlike that of the cache entries: surface 1
// of a skin belongs to the first segment that got a surface.
TPatchSurfacePrimitive* SurfaceOf(TPatchListPrimitive& skin, int32_t index) {
    return static_cast<TPatchSurfacePrimitive*>(skin.GetPatches().At(index));
}

// Reads the start of the display copy's first path, not of the section's own drawing. The twist
// test calls it after EnsureMesh to see where the build put the seam.
Vector2 FirstPointOfDisplay(TExtrusionSection& section) {
    return section.GetDisplayCopy()->GetNthPath(1)->GetFirstPoint()->Position();
}

// The first paths of sections 1 and 2 matched as a skin matches them.
void MatchFirstPaths(TExtrusionObject& object, MatchedOutlines& matched) {
    TExtrusionSection* a = object.GetSection(1);
    TExtrusionSection* b = object.GetSection(2);
    // The outlines are handed over straight from the drawings, so the result in `matched` can be
    // examined without building a mesh first.
    object.MatchOutlines(a, b, *a->GetDrawing()->GetNthPath(1), *b->GetDrawing()->GetNthPath(1), true, matched);
}

// Skins --------------------------------------------------------------------------------------------

void StraightSkinHasRowsAtThirds() {
    // Both handles lie on their vertices here. Rows placed at the handles would have y = 0 and y =
    // 3, so the expected 1 and 2 show that a straight segment gets its inner rows at its thirds
    // instead.
    MasterPtr object = ObjectWith({{{0, 0, 0}, CubicSquare(2)}, {{0, 3, 0}, CubicSquare(2)}}, false);
    object->EnsureMesh();
    TPatchListPrimitive* skin = SkinAt(*object, 0);
    ASSERT_NE(nullptr, skin);
    TPatchSurfacePrimitive& surface = *SurfaceOf(*skin, 1);
    ASSERT_EQ(1, surface.GetPatchCountU());
    // A square has four edges, and the matching may split them further, so the count is a lower
    // bound and the loop takes its limit from the surface.
    ASSERT_GE(surface.GetPatchCountV(), 4);
    for (int32_t patch = 0; patch < surface.GetPatchCountV(); ++patch)
        for (int32_t column = 0; column < 4; ++column) {
            const Vector3 first = PointOf(surface, patch, 0, column);
            const Vector3 last = PointOf(surface, patch, 3, column);
            // The outer rows must lie exactly in the planes of their sections; just the inner rows
            // get a tolerance.
            EXPECT_EQ(0, first.y);
            EXPECT_EQ(3, last.y);
            const std::string at = std::to_string(patch) + "," + std::to_string(column);
            ExpectNear({first.x, 1, first.z}, PointOf(surface, patch, 1, column), 1e-6f, at);
            ExpectNear({first.x, 2, first.z}, PointOf(surface, patch, 2, column), 1e-6f, at);
        }
}

void TwistTurnsTheInnerRowsByThirds() {
    TShapeDrawing* turned = CubicSquare(2);
    MasterPtr object = ObjectWith({{{0, 0, 0}, CubicSquare(2)}, {{0, 3, 0}, turned}}, true);
    TExtrusionSection* a = object->GetSection(1);
    TExtrusionSection* b = object->GetSection(2);
    // The twist is set before the mesh is built, because the seam and the inner rows checked below
    // both follow from it.
    b->SetTwist(90, false);
    object->EnsureMesh();
    // The seams start where the ray from the centre at twist + 90 degrees leaves the outline.
    ExpectNear({0, 1, 0}, {FirstPointOfDisplay(*a).x, FirstPointOfDisplay(*a).y, 0}, 1e-5f, "seam A");
    // With twist 90 the ray points at 90 + 90 = 180 degrees and leaves the square of half side 1
    // at (-1, 0). Section 1 has twist 0, so its ray points at 90 degrees and leaves at (0, 1).
    ExpectNear({-1, 0, 0}, {FirstPointOfDisplay(*b).x, FirstPointOfDisplay(*b).y, 0}, 1e-5f, "seam B");

    TTransform frameA, frameB;
    a->GetFrame(frameA);
    b->GetFrame(frameB);
    TPatchSurfacePrimitive& surface = *SurfaceOf(*SkinAt(*object, 0), 1);
    const Vector3 handle{0, 1, 0}; // a third of the segment
    for (int32_t patch = 0; patch < surface.GetPatchCountV(); ++patch)
        for (int32_t column = 0; column < 4; ++column) {
            // The outer rows are taken back into the planes of their own sections, where a twist
            // is a plain turn in x and y. After the turn the frames carry the points to world
            // space again.
            const Vector3 p0 = frameA.InverseTransformPoint(PointOf(surface, patch, 0, column));
            const Vector3 p3 = frameB.InverseTransformPoint(PointOf(surface, patch, 3, column));
            // The 90 degrees between the sections are shared over three steps, so each inner row
            // is turned by 30 degrees from its outer row: row 1 counterclockwise from section 1,
            // row 2 clockwise back from section 2.
            const float c = std::cos(30 * 0.017453292f), s = std::sin(30 * 0.017453292f);
            const Vector3 turnedA = frameA.TransformPoint({c * p0.x - s * p0.y, c * p0.y + s * p0.x, 0});
            const Vector3 turnedB = frameB.TransformPoint({c * p3.x + s * p3.y, c * p3.y - s * p3.x, 0});
            const std::string at = std::to_string(patch) + "," + std::to_string(column);
            ExpectNear(AddVector3(turnedA, handle), PointOf(surface, patch, 1, column), 1e-5f, "row 1 " + at);
            // The handle is subtracted because the in-handle of the second vertex lies below it,
            // at y = 3 - 1 = 2, while row 1 lies above its vertex at y = 1.
            ExpectNear(SubtractVector3(turnedB, handle), PointOf(surface, patch, 2, column), 1e-5f, "row 2 " + at);
        }
}

void PointAgainstCircleMakesACone() {
    // A circle of 4 cubic quarter arcs against an outline of length 0.
    auto* circle = new TShapeDrawing;
    circle->BeginPicture(TDrawBounds());
    // With the controls this far along the tangents, each cubic follows a quarter of the unit
    // circle closely. Its end points lie on the axes.
    const float k = 0.5522847f;
    circle->BeginPath({1, 0}, TDrawStyle());
    circle->CurveTo({1, k}, {k, 1}, {0, 1});
    circle->CurveTo({-k, 1}, {-1, k}, {-1, 0});
    circle->CurveTo({-1, -k}, {-k, -1}, {0, -1});
    circle->CurveTo({k, -1}, {1, -k}, {1, 0});
    circle->EndPath();
    circle->EndPicture();
    // Two equal points make one cubic of length 0. The matching has to cut it into as many pieces
    // as the circle has.
    TShapeDrawing* point = CubicDrawing({{{0.5f, 0.25f}, {0.5f, 0.25f}}});
    MasterPtr object = ObjectWith({{{0, 0, 0}, point}, {{0, 3, 0}, circle}}, false);
    MatchedOutlines matched;
    MatchFirstPaths(*object, matched);
    // The single segment of the point outline becomes four, one for each arc, while the circle
    // keeps its own four.
    ASSERT_EQ(4, matched.a->CountSegments());
    ASSERT_EQ(4, matched.b->CountSegments());
    for (TControlPoint* p : ControlPointsOf(*matched.a)) EXPECT_EQ((Vector2{0.5f, 0.25f}), p->Position());
    // An outline without length has no fractions to measure, so each knot is expected to be
    // exactly (0, 0). A NaN from a division by the length would fail this comparison, as NaN
    // equals nothing.
    for (int32_t i = 1; i <= matched.knotsA->Count(); ++i) EXPECT_EQ((Vector2{0, 0}), KnotAt(*matched.knotsA, i));

    object->EnsureMesh();
    // All of row 0 collapses into one point. With the path running up y, outline x goes to world
    // -x and outline y to world z, so (0.5, 0.25) in the plane becomes (-0.5, 0, 0.25).
    TPatchSurfacePrimitive& surface = *SurfaceOf(*SkinAt(*object, 0), 1);
    EXPECT_EQ(4, surface.GetPatchCountV());
    for (int32_t patch = 0; patch < 4; ++patch)
        for (int32_t column = 0; column < 4; ++column)
            ExpectNear({-0.5f, 0, 0.25f}, PointOf(surface, patch, 0, column), 1e-6f, "apex");
}

void UnequalSpacingSplitsAtTheUnion() {
    // Open outlines of 4 and of 6 equal segments over the same length.
    MasterPtr object =
        ObjectWith({{{0, 0, 0}, CubicDrawing({{{0, 0}, {3, 0}, {6, 0}, {9, 0}, {12, 0}}})},
                    {{0, 3, 0}, CubicDrawing({{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}}})}},
                   false);
    MatchedOutlines matched;
    MatchFirstPaths(*object, matched);
    // The inner breakpoints are 3, 6, 9 against 2, 4, 6, 8, 10. Their union 2, 3, 4, 6, 8, 9, 10
    // has seven values, as 6 is shared, and seven cuts make eight segments.
    ASSERT_EQ(8, matched.a->CountSegments());
    ASSERT_EQ(8, matched.b->CountSegments());
    // Eight segments have nine knots, counted from 1. The knots must agree in y for the same cuts
    // to fall on both outlines; since both are evenly run straight lines of length 12, the points
    // then agree in x as well.
    for (int32_t i = 1; i <= 9; ++i) {
        EXPECT_NEAR(KnotAt(*matched.knotsA, i).y, KnotAt(*matched.knotsB, i).y, 1e-5f) << i;
        EXPECT_NEAR(matched.a->GetPoint(i)->x, matched.b->GetPoint(i)->x, 1e-4f) << i;
    }
}

void SmoothFlagDecidesWhetherEqualCountsSplit() {
    // Three manual sections; the first two outlines have 4 segments of different spacing.
    for (const bool smooth : {false, true}) {
        MasterPtr object =
            ObjectWith({{{0, 0, 0}, CubicDrawing({{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}}})},
                        {{0, 3, 0}, CubicDrawing({{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {8, 0}}})},
                        {{0, 6, 0}, CubicDrawing({{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {8, 0}}})}},
                       false);
        // The flag of the section where the segment starts decides. It is set before the matching,
        // which reads it.
        object->GetSection(1)->fSkinSmooth = smooth ? 1 : 0;
        MatchedOutlines matched;
        MatchFirstPaths(*object, matched);
        // Breakpoints 2, 4, 6 against 1, 2, 3: their union has 6 segments.
        EXPECT_EQ(smooth ? 6 : 4, matched.a->CountSegments()) << smooth;
        // Cutting at 1, 2, 3, 4 and 6 gives six segments. Without the flag, outlines of equal
        // count are paired segment by segment, so the four stay four although their breakpoints
        // differ.
        EXPECT_EQ(smooth ? 6 : 4, matched.b->CountSegments()) << smooth;
    }
}

void SectionsTwoSegmentsApartFail() {
    MasterPtr object = ObjectWith({{{0, 0, 0}, CubicSquare(2)},
                                   {{0, 1, 0}, CubicSquare(2)},
                                   {{0, 2, 0}, CubicSquare(2)},
                                   {{0, 3, 0}, CubicSquare(2)}},
                                  true);
    // Vertex k is path item 3(k - 1) + 1, so sections 2 and 4 sit at items 4 and 10. A skin joins
    // neighbouring sections, which are 3 items apart, and a wider gap is raised as a failure.
    EXPECT_FAILURE(object->BuildSkin(object->GetSection(2), object->GetSection(4)), 1004);
}

TEST(ExtrusionMesh, Skins) {
    const struct {
        const char* name;
        std::function<void()> check;
    } cases[] = {
        {"straight skin rows at thirds", StraightSkinHasRowsAtThirds},
        {"twist turns rows by thirds, seams at twist + 90", TwistTurnsTheInnerRowsByThirds},
        {"point against circle gives a cone", PointAgainstCircleMakesACone},
        {"4 against 6 segments split at the union", UnequalSpacingSplitsAtTheUnion},
        {"skin-smooth decides equal-count splits", SmoothFlagDecidesWhetherEqualCountsSplit},
        {"sections 6 items apart fail 1004", SectionsTwoSegmentsApartFail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT that fails inside a check returns from that check alone, so the following
        // cases still run. The trace set above adds the case's name to each failure reported in
        // between.
        c.check();
    }
}

// Rows under the envelope and the sweep ------------------------------------------------------------

TEST(ExtrusionMesh, EnvelopeRowsScaleByTheHandlesEnvelope) {
    MasterPtr object = ObjectWith({{{0, 0, 0}, CubicSquare(2)}, {{0, 3, 0}, CubicSquare(2)}}, true);
    // Turning the envelope on resets its values, so this must come before the widths are set; in
    // the other order the factor 2 would be lost.
    object->SetEnvelopeOn(true);
    // The out-handle of the first vertex twice as wide and high as the outline on every side.
    for (int32_t side = 0; side < 4; ++side) {
        // The offset along the path is read back and kept, so just the scale changes and row 1
        // stays at y = 1.
        const Vector2 value = object->GetItem(2)->GetEnvelopeValue(side);
        object->GetItem(2)->SetEnvelopeValue(side, {2, value.y});
    }
    // The values were changed directly on the path point, so the envelope caches are reset between
    // the last change and the build.
    object->ResetEnvelopeCaches();
    object->EnsureMesh();
    TPatchSurfacePrimitive& surface = *SurfaceOf(*SkinAt(*object, 0), 1);
    for (int32_t patch = 0; patch < surface.GetPatchCountV(); ++patch)
        for (int32_t column = 0; column < 4; ++column) {
            const Vector3 first = PointOf(surface, patch, 0, column);
            const Vector3 last = PointOf(surface, patch, 3, column);
            const std::string at = std::to_string(patch) + "," + std::to_string(column);
            // The path runs along x = z = 0, so doubling the envelope doubles x and z of row 0
            // without a shift. Row 2 belongs to the second vertex's in-handle, whose scale is
            // still 1, and keeps the outline's size.
            ExpectNear({2 * first.x, 1, 2 * first.z}, PointOf(surface, patch, 1, column), 1e-5f, "row 1 " + at);
            ExpectNear({last.x, 2, last.z}, PointOf(surface, patch, 2, column), 1e-5f, "row 2 " + at);
        }
}

TEST(ExtrusionMesh, EnvelopeSideByAngle) {
    const struct {
        Vector2 point;
        int32_t vertical, horizontal;
        // The share of the horizontal side: 1 for a point along x, 0.5 at 45 degrees and 0 along
        // y. The cases on an axis also fix which neighbouring side is named there, such as top and
        // right for (1, 0).
        float weight;
    } cases[] = {
        {{1, 0}, kEnvelopeTop, kEnvelopeRight, 1},       {{1, 1}, kEnvelopeTop, kEnvelopeRight, 0.5f},
        {{0, 1}, kEnvelopeTop, kEnvelopeLeft, 0},        {{-1, 1}, kEnvelopeTop, kEnvelopeLeft, 0.5f},
        {{-1, -1}, kEnvelopeBottom, kEnvelopeLeft, 0.5f}, {{0, -1}, kEnvelopeBottom, kEnvelopeLeft, 0},
        {{1, -1}, kEnvelopeBottom, kEnvelopeRight, 0.5f},
    };
    // A centre away from the origin shows that the direction is taken from the centre to the point
    // and not from the point's own coordinates.
    const Vector2 centre{3, 4};
    for (const auto& c : cases) {
        // The second pair would give the direction (9, 9), top and right at equal shares. It must
        // not matter here, because each point differs from its centre.
        const EnvelopeSides sides = EnvelopeSide(centre, AddVector2(centre, c.point), {0, 0}, {9, 9});
        EXPECT_EQ(c.vertical, sides.vertical) << c.point;
        EXPECT_EQ(c.horizontal, sides.horizontal) << c.point;
        EXPECT_NEAR(c.weight, sides.weight, 1e-5f) << c.point;
    }
    // A point at its centre takes the other point's direction.
    const EnvelopeSides taken = EnvelopeSide(centre, centre, {0, 0}, {0, -2});
    // The first pair has no direction, so (0, -2) from the second pair is used: straight down,
    // which is the bottom side with no horizontal share.
    EXPECT_EQ(kEnvelopeBottom, taken.vertical);
    EXPECT_NEAR(0, taken.weight, 1e-5f);
}

TEST(ExtrusionMesh, SweepPointMeetsThePlaneAheadOnly) {
    const Vector3 up{0, 1, 0};
    const struct {
        // The tilted plane through (0, 1, 0) with normal (0, 1, -1) is y = 1 + z, so the point
        // with z = 2 meets it at y = 3. Where the direction has no part along the normal there is
        // no crossing to compute, and the point comes back unchanged.
        Vector3 point, normal, direction, expected;
    } cases[] = {
        {{1, 0, 2}, up, up, {1, 1, 2}},                   // straight onto the plane y = 1
        {{1, 0, 2}, {0, 1, -1}, up, {1, 3, 2}},           // a tilted plane through (0, 1, 0)
        {{1, 0, 2}, {1, 0, 0}, up, {1, 0, 2}},            // direction parallel to the plane
        {{1, 0, 2}, up, {0, 0, 0}, {1, 0, 2}},            // no direction
        {{1, 3, 2}, up, up, {1, 3, 2}},                   // the plane point would lie behind the vertex
    };
    for (const auto& c : cases) {
        // The last case starts at y = 3 and needs its vertex at y = 2, above the plane y = 1; the
        // others have theirs at the origin. The exact comparison works because 3 is a literal that
        // a float holds exactly.
        const Vector3 vertex = c.point.y == 3 ? Vector3{0, 2, 0} : Vector3{0, 0, 0};
        ExpectNear(c.expected, SweepPoint(c.point, {0, 1, 0}, c.normal, c.direction, vertex), 1e-6f,
                   "normal " + std::to_string(c.normal.x) + "," + std::to_string(c.normal.z));
    }
}

// The cache --------------------------------------------------------------------------------------

int32_t CountCaps(TExtrusionObject& object) {
    int32_t caps = 0;
    // Caps are told from skins by their type alone, so the count doesn't depend on where they
    // stand in the cache.
    for (int32_t k = 0; k < object.GetCacheCount(); ++k)
        if (dynamic_cast<TOutlinePrimitive*>(object.GetCacheEntry(k))) ++caps;
    return caps;
}

TEST(ExtrusionMesh, OneSkinPerShapeAndPathThenTheCaps) {
    // Each call makes a new drawing, so no two sections share one. The squares are centred at x =
    // -2 and x = 2 and don't touch, which makes them two separate shapes.
    auto twoSquares = [] { return CubicDrawing({SquarePoints(1, -2, 0), SquarePoints(1, 2, 0)}); };
    MasterPtr object = ObjectWith({{{0, 0, 0}, twoSquares()},
                                   {{0, 1, 0}, twoSquares()},
                                   {{0, 2, 0}, twoSquares()},
                                   {{0, 3, 0}, twoSquares()}},
                                  true);
    ASSERT_EQ(2, object->GetSection(1)->CountTopLevelShapes());
    object->GetSection(1)->fFilled = 1;
    object->GetSection(4)->fFilled = 1;
    object->EnsureMesh();
    // Two skins and two caps. A skin covers all three segments, so the number of segments adds
    // surfaces to a skin and no entries to the cache.
    ASSERT_EQ(4, object->GetCacheCount());
    ASSERT_EQ(4, object->GetNbrUVSpace());
    for (int32_t k = 0; k < 2; ++k) {
        TPatchListPrimitive* skin = SkinAt(*object, k);
        ASSERT_NE(nullptr, skin) << k;
        // The first value counts the shape and the second the path within it, both from 1, while
        // the cache index and the UV space count from 0.
        EXPECT_EQ(k + 1, skin->GetFirstValue());
        EXPECT_EQ(1, skin->GetSecondValue());
        EXPECT_EQ(k, skin->GetUVSpaceIndex());
        EXPECT_EQ(3, skin->GetPatches().Count());
        // U runs along the path, which is open here; V runs around the outline, which is a closed
        // square.
        EXPECT_FALSE(skin->GetWrapU());
        EXPECT_TRUE(skin->GetWrapV());
    }
    for (int32_t k = 2; k < 4; ++k) {
        auto* cap = dynamic_cast<TOutlinePrimitive*>(object->GetCacheEntry(k));
        ASSERT_NE(nullptr, cap) << k;
        EXPECT_EQ(k, cap->GetUVSpaceIndex());
        // The first cap faces backward, the last forward.
        EXPECT_EQ(k == 2, cap->IsFlipped());
        UVSpaceRecord space;
        object->GetUVSpace(k, space);
        EXPECT_EQ(k, space.id);
    }
}

TEST(ExtrusionMesh, LoopsWrapInUAndCapNoAutomaticSection) {
    // The same four vertices, the last back on the first (a loop) or not.
    for (const bool loop : {false, true}) {
        MasterPtr object = ObjectWith({{{0, 0, 0}, CubicSquare(1)},
                                       {{0, 2, 0}, nullptr},
                                       {{0, 2, 2}, nullptr},
                                       {{0, loop ? 0.0f : 1.0f, loop ? 0.0f : 3.0f}, nullptr}},
                                      true);
        // The loop is recognised by the last vertex lying on the first; no closed flag is set
        // here. The assertion makes sure that both variants are really tested.
        ASSERT_EQ(loop, object->IsLoop());
        object->EnsureMesh();
        TPatchListPrimitive* skin = SkinAt(*object, 0);
        ASSERT_NE(nullptr, skin);
        EXPECT_EQ(3, skin->GetPatches().Count());
        EXPECT_EQ(loop, skin->GetWrapU()) << loop;
        UVSpaceRecord space;
        object->GetUVSpace(0, space);
        EXPECT_EQ(loop ? 1 : 0, space.wrapU) << loop;
        // Open: the automatic last section is capped (the unfilled manual first one is not).
        EXPECT_EQ(loop ? 0 : 1, CountCaps(*object)) << loop;
    }
}

TEST(ExtrusionMesh, PinchedFirstSegmentGetsNoSkinAndTheNextSectionACap) {
    MasterPtr object = ObjectWith(
        {{{0, 0, 0}, CubicSquare(1)}, {{0, 0, 0}, CubicSquare(1)}, {{0, 2, 0}, CubicSquare(1)}}, false);
    // The fields are set directly, because the setter would reset the envelope. With symmetry off,
    // each side keeps the value given to it.
    object->fEnvelopeOn = 1;
    object->fEnvelopeSymmetric = 0;
    // All four envelope points of the first vertex at the vertex.
    for (int32_t side = 0; side < 4; ++side) object->GetItem(1)->SetEnvelopeValue(side, {0, 0});
    object->ResetEnvelopeCaches();
    // Scale 0 and offset 0 put each envelope point on its vertex, and the second vertex lies on
    // the first, so the segment leaving item 1 has no extent. Item 7 is the last vertex, looked at
    // backward along a segment of length 2.
    ASSERT_TRUE(object->IsPinchedEnd(1, 1));
    ASSERT_FALSE(object->IsPinchedEnd(7, -1));
    object->EnsureMesh();
    // One skin of one surface (segment 2 only); a cap on section 2 (forced filled, facing back)
    // and none on the last section, which is manual and unfilled.
    TPatchListPrimitive* skin = SkinAt(*object, 0);
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(1, skin->GetPatches().Count());
    for (int32_t column = 0; column < 4; ++column)
        EXPECT_EQ(0, PointOf(*SurfaceOf(*skin, 1), 0, 0, column).y);
    ASSERT_EQ(2, object->GetCacheCount());
    auto* cap = dynamic_cast<TOutlinePrimitive*>(object->GetCacheEntry(1));
    ASSERT_NE(nullptr, cap);
    EXPECT_TRUE(cap->IsFlipped());
    EXPECT_EQ(0, object->GetSection(2)->fFilled); // put back after the build
}

TEST(ExtrusionMesh, LineSegmentFailsAndLeavesTheCacheEmptyAndDirty) {
    auto* lines = new TShapeDrawing;
    lines->BeginPicture(TDrawBounds());
    lines->BeginPath({0, 0}, TDrawStyle());
    lines->LineTo({1, 0});
    lines->LineTo({1, 1});
    lines->LineTo({0, 0});
    lines->EndPath();
    lines->EndPicture();
    // The first segment joins two cubic squares and the second meets an outline of straight lines,
    // so the build fails on a segment that is not the first. What was made before the failure must
    // not remain.
    MasterPtr object = ObjectWith({{{0, 0, 0}, CubicSquare(1)}, {{0, 2, 0}, CubicSquare(1)},
                                   {{0, 4, 0}, lines}},
                                  true);
    object->GetSection(1)->fFilled = 1;
    EXPECT_FAILURE(object->EnsureMesh(), 1004);
    EXPECT_EQ(0, object->GetCacheCount());
    // The object must still count as unbuilt, so that the empty cache is not taken for a finished
    // mesh.
    EXPECT_TRUE(object->IsMeshDirty());
}

} // namespace ExtrusionMeshTestFile

// Tests of the flat outline primitive: patches cut from closed paths and their ear clipping.
#include "scene/TOutlinePrimitive.h"

#include "foundation/TChunkedArray.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/TFacetIterator.h"
#include "scene/tests/FacetTestSupport.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDocument.h"
#include "shapes2d/TTextShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace TOutlinePrimitiveTestFile {

namespace {

using Polygon = std::vector<Vector2>;

/// A closed path of straight segments through `corners`.
TPathShape* MakePolygonPath(const Polygon& corners) {
    // The corner list must not be empty and must not repeat its first corner. The extra line back
    // to corners[0] makes the end point equal the start exactly, which closing depends on, so n
    // corners give n segments.
    auto* path = new TPathShape;
    path->BeginAt(corners[0]);
    for (size_t i = 1; i < corners.size(); ++i) path->LineTo(corners[i]);
    path->LineTo(corners[0]);
    path->CloseIfEndsMeet();
    return path;
}

/// A circle of four cubic segments (counter-clockwise).
TPathShape* MakeCirclePath(float radius) {
    // The factor is 4/3 * (sqrt(2) - 1), the usual handle length for a quarter circle made of one
    // cubic. At radius 10, k is about 5.52 and the curve strays from the true circle by less than
    // 0.003, so the tests can ask for vertices within 0.01 of the radius.
    const float k = 0.5522848f * radius;
    auto* path = new TPathShape;
    path->BeginAt({radius, 0});
    path->CurveTo({radius, k}, {k, radius}, {0, radius});
    path->CurveTo({-k, radius}, {-radius, k}, {-radius, 0});
    path->CurveTo({-radius, -k}, {-k, -radius}, {0, -radius});
    path->CurveTo({k, -radius}, {radius, -k}, {radius, 0});
    path->CloseIfEndsMeet();
    return path;
}

// The shapes become children of the document's root in the order listed. An empty list is allowed
// and gives a document without shapes.
TShapeDocument* MakeDocument(std::initializer_list<TShape2D*> shapes) {
    auto* document = new TShapeDocument;
    for (TShape2D* shape : shapes) document->GetRoot().AddChild(shape);
    return document;
}

// Counter-clockwise seen from +z, so its facets face +z unless the primitive is flipped. Its area
// is 100.
const Polygon kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Each call fills a new mesh, so facets of runs at different tolerances never add up. The facets
// are returned as records by value because the holder ends with this function.
std::vector<FacetRecord> Tessellate(TOutlinePrimitive& outline, float tolerance) {
    MeshHolder holder;
    outline.TessellateAtTolerance(tolerance, holder.mesh);
    return FacetsOf(holder.mesh);
}

std::vector<PabPatchRecord> PatchesOf(TOutlinePrimitive& outline) {
    // The array is untyped and knows its elements only by their byte size. That size has to belong
    // to the same record type that the cast below reads.
    TChunkedArray patches(sizeof(PabPatchRecord));
    outline.CollectPatches(patches);
    std::vector<PabPatchRecord> records;
    const auto array = patches.ToDynamicArray();
    // The array counts from 1, so the loop includes Count() itself. The records are copied out
    // because the patch array is local.
    for (int32_t i = 1; i <= array->Count(); ++i)
        records.push_back(*reinterpret_cast<const PabPatchRecord*>(array->Get(i)));
    return records;
}

/// The signed area of a facet seen from +z.
float SignedArea(const FacetRecord& facet) {
    // Half the z component of the cross product of two edges; the z coordinates play no part.
    // Counter-clockwise corners give a positive value: (0,0), (8,0), (0,6) gives 0.5 * (8 * 6 - 0)
    // = 24.
    const Vector3 a = facet.vertex[0].position, b = facet.vertex[1].position, c = facet.vertex[2].position;
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// The shoelace sum over the polygon's edges, with the index wrapping round for the closing edge.
// It is positive for counter-clockwise corners, so it compares directly with a sum of SignedArea
// over unflipped facets.
float PolygonArea(const Polygon& polygon) {
    float area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return 0.5f * area;
}

/// Even-odd containment, strictly inside.
bool Inside(const Polygon& polygon, Vector2 p) {
    bool inside = false;
    // j trails i by one corner and starts at the last, so the closing edge is tested first.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vector2 a = polygon[i], b = polygon[j];
        // Counts the edges that a ray from p towards +x crosses. The first test takes an edge only
        // if its ends lie on different sides of p.y, which skips horizontal edges and keeps the
        // division away from zero. For (5,5) in kSquare the edge at x = 10 toggles the result, the
        // edge at x = 0 does not, and the point is inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

} // namespace

// Patches --------------------------------------------------------------------------------------

TEST(TOutlinePrimitive, ASquareGivesOnePatchAndTwoTriangles) {
    TOutlinePrimitive outline;
    outline.SetOutline(MakeDocument({MakePolygonPath(kSquare)}), true);
    const std::vector<PabPatchRecord> patches = PatchesOf(outline);
    ASSERT_EQ(1u, patches.size());
    // The borders follow the segments: P(0,0) at the first point, P(3,0) at the second.
    EXPECT_EQ((Vector3{0, 0, 0}), patches[0].points[PatchIndex(0, 0)]);
    EXPECT_EQ((Vector3{10, 0, 0}), patches[0].points[PatchIndex(3, 0)]);
    // The second index runs along the second segment, so the corners (0,0), (3,0), (3,3), (0,3) of
    // the control grid go round the outline in path order.
    EXPECT_EQ((Vector3{10, 10, 0}), patches[0].points[PatchIndex(3, 3)]);
    EXPECT_EQ((Vector3{0, 10, 0}), patches[0].points[PatchIndex(0, 3)]);

    const std::vector<FacetRecord> facets = Tessellate(outline, 0.1f);
    // Straight borders need no points between their ends, so the four corners give two triangles.
    ASSERT_EQ(2u, facets.size());
    float area = 0;
    for (const FacetRecord& facet : facets) {
        area += SignedArea(facet);
        for (const FacetVertex& vertex : facet.vertex) EXPECT_EQ((Vector3{0, 0, 1}), vertex.normal);
    }
    EXPECT_FLOAT_EQ(100, area);
}

// The circle is centred on the square's first corner and overlaps it, so this test compares
// orientation and leaves areas alone.
TEST(TOutlinePrimitive, FlippedReversesTheWindingOfEveryFacet) {
    for (const bool flipped : {false, true}) {
        TOutlinePrimitive outline;
        outline.SetFlipped(flipped);
        outline.SetOutline(MakeDocument({MakePolygonPath(kSquare), MakeCirclePath(4)}), true);
        const std::vector<FacetRecord> facets = Tessellate(outline, 0.05f);
        ASSERT_FALSE(facets.empty());
        for (const FacetRecord& facet : facets) {
            // Compares two truth values: an unflipped facet must not be negative, a flipped one
            // must be strictly negative. A facet of zero area would therefore fail only in the
            // flipped run.
            EXPECT_EQ(flipped, SignedArea(facet) < 0) << "flipped " << flipped;
            EXPECT_EQ(flipped ? -1.0f : 1.0f, facet.vertex[0].normal.z);
        }
    }
}

TEST(TOutlinePrimitive, ACircleOfFourCurvesGivesOnePatchAndMoreTrianglesAsTheToleranceShrinks) {
    TOutlinePrimitive outline;
    outline.SetOutline(MakeDocument({MakeCirclePath(10)}), true);
    EXPECT_EQ(1u, PatchesOf(outline).size());
    // Starting at 0 makes the first, coarsest tolerance prove that there are facets at all; each
    // later one must give strictly more.
    size_t previous = 0;
    for (const float tolerance : {1.0f, 0.1f, 0.01f}) {
        const std::vector<FacetRecord> facets = Tessellate(outline, tolerance);
        EXPECT_GT(facets.size(), previous) << tolerance;
        previous = facets.size();
        float area = 0;
        for (const FacetRecord& facet : facets) {
            EXPECT_GT(SignedArea(facet), 0) << tolerance;
            area += SignedArea(facet);
            for (const FacetVertex& vertex : facet.vertex)
                EXPECT_NEAR(10, std::hypot(vertex.position.x, vertex.position.y), 0.01f);
        }
        // The area must lie between about 251 and 314. The square through the four segment ends
        // has an area of only 200, so the lower bound also proves that the curves are split at the
        // coarsest tolerance.
        EXPECT_LT(area, 3.1416f * 100) << "inscribed in the circle";
        EXPECT_GT(area, 3.1416f * 100 * 0.8f) << tolerance;
    }
}

TEST(TOutlinePrimitive, AToleranceOfZeroStillEnds) {
    // Curves are never flat within 0: the border stops at a millionth of the patch's size.
    TOutlinePrimitive outline;
    outline.SetOutline(MakeDocument({MakeCirclePath(10)}), true);
    // Serves as the baseline: the run at tolerance 0 has to go on splitting beyond the result for
    // 0.001 and still come to an end.
    const size_t fine = Tessellate(outline, 0.001f).size();
    const std::vector<FacetRecord> facets = Tessellate(outline, 0);
    EXPECT_GT(facets.size(), fine);
    float area = 0;
    for (const FacetRecord& facet : facets) area += SignedArea(facet);
    // The margin of 0.5 leaves room for the rounding of a long float sum and for the small
    // difference between four cubics and a true circle.
    EXPECT_NEAR(3.14159265f * 100, area, 0.5f);
}

// Three segments fill three of the patch's four borders, and the remaining one has to shrink to a
// point.
TEST(TOutlinePrimitive, ATriangleCollapsesItsFourthBorderOntoOnePoint) {
    TOutlinePrimitive outline;
    outline.SetOutline(MakeDocument({MakePolygonPath({{0, 0}, {8, 0}, {0, 6}})}), true);
    const std::vector<PabPatchRecord> patches = PatchesOf(outline);
    ASSERT_EQ(1u, patches.size());
    EXPECT_EQ((Vector3{8, 0, 0}), patches[0].points[PatchIndex(3, 0)]);
    EXPECT_EQ((Vector3{0, 6, 0}), patches[0].points[PatchIndex(3, 3)]);
    // The fourth border lies on the end of the third segment, the first point.
    for (int c = 0; c < 4; ++c) EXPECT_EQ((Vector3{0, 0, 0}), patches[0].points[PatchIndex(0, c)]) << c;
    const std::vector<FacetRecord> facets = Tessellate(outline, 0.1f);
    // The collapsed border must not add a corner of its own, or a second facet without area would
    // appear. The one facet holds 8 * 6 / 2 = 24.
    ASSERT_EQ(1u, facets.size());
    EXPECT_FLOAT_EQ(24, SignedArea(facets[0]));
}

TEST(TOutlinePrimitive, AReversedPathIsTurnedInTheOutlineBeforeCutting) {
    TOutlinePrimitive outline;
    // Clockwise points with the direction flag set: the same outline as the counter-clockwise one.
    TPathShape* path = MakePolygonPath({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    path->SetReversed(true);
    outline.SetOutline(MakeDocument({path}), true);
    const std::vector<FacetRecord> facets = Tessellate(outline, 0.1f);
    // The document holds this very path object, so the pointer shows what the primitive did to it:
    // the points were reordered in place and the flag was cleared.
    EXPECT_FALSE(path->IsReversed());
    // Segments count from 1, and the first one ends at the path's second point. That point was (0,
    // 10) before the turn.
    EXPECT_EQ((Vector2{10, 0}), path->GetSegment(1)->GetEnd()->Position()) << "now counter-clockwise";
    ASSERT_EQ(2u, facets.size());
    for (const FacetRecord& facet : facets) EXPECT_GT(SignedArea(facet), 0);
}

TEST(TOutlinePrimitive, TheDrawingLosesTinySegmentsAndTurnsCounterClockwise) {
    TOutlinePrimitive outline;
    // Clockwise, with a last segment of 1 unit: below 1/128 of the side of 200.
    TPathShape* path = MakePolygonPath({{0, 0}, {0, 200}, {200, 200}, {200, 0}, {1, 0}});
    // Pins the starting state, so the checks after SetOutline prove a change. The fifth segment is
    // the closing line from (1, 0) to (0, 0), and its length of 1 is below 200 / 128 = 1.5625. A
    // winding of -1 means clockwise.
    ASSERT_EQ(5, path->CountSegments());
    ASSERT_EQ(-1, path->Winding());
    outline.SetOutline(MakeDocument({path}), true);
    EXPECT_EQ(4, path->CountSegments());
    EXPECT_EQ(1, path->Winding());
    EXPECT_FALSE(path->IsReversed());
    // A segment knows its end, so its start is the end of the one before it, or the path's first
    // point for segment 1.
    for (int32_t i = 1; i <= path->CountSegments(); ++i) {
        const Vector2 start =
            i == 1 ? path->GetFirstPoint()->Position() : path->GetSegment(i - 1)->GetEnd()->Position();
        const Vector2 end = path->GetSegment(i)->GetEnd()->Position();
        // The length is measured as |dx| + |dy|. The limit is 199 rather than 200 because the
        // bottom side may run to (1, 0) or to (0, 0), depending on which of the two points is
        // kept.
        EXPECT_GE(std::abs(end.x - start.x) + std::abs(end.y - start.y), 199) << "a side, not the tiny one: " << i;
    }
    const std::vector<FacetRecord> facets = Tessellate(outline, 0.1f);
    ASSERT_EQ(2u, facets.size());
    for (const FacetRecord& facet : facets) EXPECT_GT(SignedArea(facet), 0);
}

// Combines three checks, since the area sum alone could hide a facet outside the outline that
// makes up for a gap inside. Positive facets, centroids inside and a matching sum together rule
// that out.
TEST(TOutlinePrimitive, ConcaveOutlinesAreCoveredExactlyWithoutLeavingThem) {
    const Polygon kLShape = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    Polygon star;
    // Ten corners, 36 degrees apart, alternate between radius 10 and radius 4, which makes each
    // inner corner reflex.
    for (int k = 0; k < 10; ++k) {
        const float radius = k % 2 == 0 ? 10.0f : 4.0f;
        const float angle = 3.14159265f * k / 5;
        star.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    // Two notches, at x from 2 to 4 and from 8 to 10, cut three teeth above a base of height 2.
    // The area is 12 * 2 + (2 + 4 + 2) * 6 = 72.
    const Polygon kComb = {{0, 0}, {12, 0}, {12, 8}, {10, 8}, {10, 2}, {8, 2},
                           {8, 8}, {4, 8},  {4, 2},  {2, 2},  {2, 8},  {0, 8}};
    for (const Polygon& polygon : {kLShape, star, kComb}) {
        TOutlinePrimitive outline;
        outline.SetOutline(MakeDocument({MakePolygonPath(polygon)}), true);
        const std::vector<FacetRecord> facets = Tessellate(outline, 0.1f);
        float area = 0;
        for (const FacetRecord& facet : facets) {
            EXPECT_GT(SignedArea(facet), 0);
            area += SignedArea(facet);
            const Vector3 a = facet.vertex[0].position, b = facet.vertex[1].position,
                          c = facet.vertex[2].position;
            // Tests the centroid because the corners lie on the border, where Inside gives no
            // dependable answer. In the L shape a facet (10,4), (4,10), (4,4) would have its
            // centroid at (6,6), in the notch, and fail.
            EXPECT_TRUE(Inside(polygon, {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3}));
        }
        EXPECT_NEAR(PolygonArea(polygon), area, 1e-3f * PolygonArea(polygon)) << polygon.size() << " corners";
    }
}

TEST(TOutlinePrimitive, StarsOfManyPointsAreCoveredExactly) {
    struct Case {
        int points;
        float inner;
    };
    // An inner corner is reflex while its radius is below 10 * cos(pi / points). The cases run
    // from shallow dents, 9 against a limit of 9.66 for 12 points, to thin spikes with 16 points
    // and an inner radius of 1.
    const Case kCases[] = {{3, 2}, {5, 2}, {7, 6}, {8, 3}, {12, 9}, {16, 1}};
    for (const Case& c : kCases) {
        Polygon star;
        for (int k = 0; k < 2 * c.points; ++k) {
            const float radius = k % 2 == 0 ? 10.0f : c.inner;
            const float angle = 3.14159265f * k / c.points;
            star.push_back({radius * std::cos(angle), radius * std::sin(angle)});
        }
        TOutlinePrimitive outline;
        outline.SetOutline(MakeDocument({MakePolygonPath(star)}), true);
        float area = 0;
        for (const FacetRecord& facet : Tessellate(outline, 0.1f)) {
            EXPECT_GT(SignedArea(facet), 0) << c.points;
            area += SignedArea(facet);
        }
        EXPECT_NEAR(PolygonArea(star), area, 1e-3f * PolygonArea(star))
            << c.points << " points, inner " << c.inner;
    }
}

TEST(TOutlinePrimitive, StraightCubicsAreCutLikeLines) {
    const Polygon kLShape = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    auto* path = new TPathShape;
    path->BeginAt(kLShape[0]);
    // Runs one step past the last corner, and the modulo takes that step back to corner 0, so the
    // sixth cubic closes the path.
    for (size_t i = 1; i <= kLShape.size(); ++i) {
        const Vector2 from = kLShape[i - 1], to = kLShape[i % kLShape.size()];
        // Handles retracted onto the end points: a cubic that is straight.
        path->CurveTo(from, to, to);
    }
    path->CloseIfEndsMeet();
    // An open path gives no facets, so this separates a mistake in building the path from one in
    // cutting it.
    ASSERT_TRUE(path->IsClosed());
    TOutlinePrimitive outline;
    outline.SetOutline(MakeDocument({path}), true);
    float area = 0;
    for (const FacetRecord& facet : Tessellate(outline, 0.1f)) area += SignedArea(facet);
    EXPECT_NEAR(PolygonArea(kLShape), area, 1e-3f);
}

TEST(TOutlinePrimitive, ALensOfTwoCurvesCollapsesTwoBorders) {
    auto* path = new TPathShape;
    path->BeginAt({0, 0});
    path->CurveTo({3, -4}, {7, -4}, {10, 0});
    path->CurveTo({7, 4}, {3, 4}, {0, 0});
    path->CloseIfEndsMeet();
    TOutlinePrimitive outline;
    outline.SetOutline(MakeDocument({path}), true);
    const std::vector<PabPatchRecord> patches = PatchesOf(outline);
    ASSERT_EQ(1u, patches.size());
    // The two curves fill the opposite first and third borders. The second border then has nothing
    // to follow but the point (10, 0) where they meet, and the fourth only the start point (0, 0).
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ((Vector3{10, 0, 0}), patches[0].points[PatchIndex(3, k)]) << "second border " << k;
        EXPECT_EQ((Vector3{0, 0, 0}), patches[0].points[PatchIndex(0, k)]) << "fourth border " << k;
    }
    const std::vector<FacetRecord> facets = Tessellate(outline, 0.05f);
    // More than four facets proves that the curved borders were subdivided rather than cut as
    // straight lines.
    ASSERT_GT(facets.size(), 4u);
    float area = 0;
    for (const FacetRecord& facet : facets) {
        EXPECT_GT(SignedArea(facet), 0);
        area += SignedArea(facet);
    }
    // The lens holds 40.8; the flattened border is inscribed, within the tolerance.
    EXPECT_LT(area, 40.8f);
    EXPECT_GT(area, 40.0f);
}

TEST(TOutlinePrimitive, AnOutlineThatCannotBeCutIsDroppedAfterItsSplits) {
    // Out and back along one line: no closing line ever points inside, so the cutter splits
    // segments until it gives up.
    TPathShape* path = MakePolygonPath({{0, 0}, {5, 0}, {10, 0}, {15, 0}, {10, 0}, {5, 0}});
    TOutlinePrimitive outline;
    outline.SetOutline(MakeDocument({path}), true);
    // Giving up is not reported as a failure: the shape simply yields no patches, and tessellating
    // it leaves the mesh empty.
    EXPECT_TRUE(PatchesOf(outline).empty());
    EXPECT_TRUE(Tessellate(outline, 0.1f).empty());
    EXPECT_EQ(6, path->CountSegments()) << "the splits work on a copy of the segment list";
}

TEST(TOutlinePrimitive, AQuadraticSegmentFailsWith1018) {
    auto* path = new TPathShape;
    path->BeginAt({0, 0});
    path->LineTo({10, 0});
    path->QuadTo({5, 8}, {0, 0});
    path->CloseIfEndsMeet();
    TOutlinePrimitive outline;
    outline.SetOutline(MakeDocument({path}), true);
    MeshHolder holder;
    // Only the tessellation is wrapped, so the drawing has to be accepted by SetOutline first,
    // with the failure raised when it is cut.
    EXPECT_FAILURE(outline.TessellateAtTolerance(0.1f, holder.mesh), kOutlineQuadraticFailure);
}

TEST(TOutlinePrimitive, EmptyOutlinesGiveAnEmptyBoxAndNoFacets) {
    auto* open = new TPathShape;
    open->BeginAt({0, 0});
    open->LineTo({5, 0});
    open->LineTo({5, 5});
    // The ends (5, 5) and (0, 0) do not meet, so the path stays open.
    open->CloseIfEndsMeet();
    struct Case {
        const char* name;
        TShapeDocument* document;
        bool emptyBox;
    };
    // The open path is the one case with a box that is not empty: its points still count for the
    // bounds although nothing can be cut from it.
    const Case kCases[] = {{"no outline", nullptr, true},
                           {"no shapes", MakeDocument({}), true},
                           {"open path", MakeDocument({open}), false}};
    for (const Case& c : kCases) {
        TOutlinePrimitive outline;
        outline.SetOutline(c.document, true);
        BBox3 box;
        outline.GetBoundingBox(box);
        EXPECT_EQ(c.emptyBox, box == BBox3{}) << c.name;
        EXPECT_TRUE(Tessellate(outline, 0.1f).empty()) << c.name;
    }
}

TEST(TOutlinePrimitive, TextsAreCutFromCopiesOfTheirPaths) {
    auto* text = new TTextShape;
    text->AddChild(MakePolygonPath(kSquare));
    TOutlinePrimitive outline;
    outline.SetOutline(MakeDocument({text}), true);
    // Two facets, as for the same square placed directly in a drawing, so a path inside a text is
    // found and cut.
    EXPECT_EQ(2u, Tessellate(outline, 0.1f).size());
    EXPECT_EQ(1, text->CountChildren()) << "the text keeps its own path";
}

// Placement and texture coordinates ------------------------------------------------------------

TEST(TOutlinePrimitive, TheBoxAndTextureCoordinatesFollowTheTransformAndTheDrawing) {
    TOutlinePrimitive outline;
    outline.GetTransform().SetPosition({5, -2, 3});
    outline.SetOutline(MakeDocument({MakePolygonPath({{2, 1}, {6, 1}, {6, 4}, {2, 4}})}), true);

    BBox3 box;
    outline.GetBoundingBox(box);
    // The box is the drawing's bounds moved by the position: (2, 1) + (5, -2) = (7, -1) and (6, 4)
    // + (5, -2) = (11, 2), both at z = 3.
    EXPECT_EQ((Vector3{7, -1, 3}), box.minimum);
    EXPECT_EQ((Vector3{11, 2, 3}), box.maximum);

    UVSpaceRecord space;
    outline.GetUVSpace(7, space);
    // The texture space has the drawing's size, 6 - 2 by 4 - 1, and starts at zero; the
    // primitive's position does not shift it.
    EXPECT_EQ((Vector2{0, 0}), space.minimum);
    EXPECT_EQ((Vector2{4, 3}), space.maximum);

    // A drawing point (x, y) gets u = x - 2, v = y - 1: the drawing's minimum corner is (0, 0).
    for (const FacetRecord& facet : Tessellate(outline, 0.1f)) {
        for (const FacetVertex& vertex : facet.vertex) {
            // Facet vertices come out already placed, so the position is taken off first and the
            // drawing's minimum after it. The corner at (11, 2) gives u = 11 - 5 - 2 = 4 and v = 2
            // + 2 - 1 = 3.
            EXPECT_FLOAT_EQ(vertex.position.x - 5 - 2, vertex.uv.x);
            EXPECT_FLOAT_EQ(vertex.position.y + 2 - 1, vertex.uv.y);
        }
    }
}

TEST(TOutlinePrimitive, RemovingTheDrawingForgetsItsBoundsAndTextureSpace) {
    TOutlinePrimitive outline;
    outline.SetOutline(MakeDocument({MakePolygonPath({{2, 1}, {6, 1}, {6, 4}, {2, 4}})}), true);
    outline.SetOutline(nullptr, true);

    // A primitive that never had a drawing supplies the expected values, so the test does not fix
    // what the default texture space is.
    TOutlinePrimitive fresh;
    UVSpaceRecord space, freshSpace;
    outline.GetUVSpace(0, space);
    fresh.GetUVSpace(0, freshSpace);
    EXPECT_EQ(freshSpace, space);
    EXPECT_EQ((Vector2{0, 0}), outline.GetOriginOffset());
    // Without a drawing the bounds are inverted, the first value lying above the third, which no
    // real extent can show.
    EXPECT_GT(outline.GetDrawingBounds()[0], outline.GetDrawingBounds()[2]);
}

TEST(TOutlinePrimitive, CloneCopiesTransformFlagAndAnOutlineOfItsOwn) {
    TOutlinePrimitive outline;
    outline.GetTransform().SetPosition({1, 2, 3});
    outline.SetFlipped(true);
    outline.SetOutline(MakeDocument({MakePolygonPath(kSquare)}), true);
    auto* clone = static_cast<TOutlinePrimitive*>(outline.Clone(0));
    ASSERT_NE(nullptr, clone);
    EXPECT_TRUE(clone->IsFlipped());
    EXPECT_EQ((Vector3{1, 2, 3}), clone->GetTransform().GetPosition());
    // Has to come before the comparison below, because a clone without an outline would also
    // differ from the original's pointer.
    ASSERT_NE(nullptr, clone->GetOutline());
    EXPECT_NE(outline.GetOutline(), clone->GetOutline());
    const std::vector<FacetRecord> original = Tessellate(outline, 0.1f), copied = Tessellate(*clone, 0.1f);
    // Equality of the whole vectors covers the order of the facets as well as their positions,
    // normals and texture coordinates.
    EXPECT_EQ(original, copied);
    clone->Release();
}

TEST(TOutlinePrimitive, WritesAndReadsItsTransform) {
    TOutlinePrimitive outline;
    outline.GetTransform().SetPosition({1, 2, 3});
    const std::string text = Written([&](TStream& out) { outline.WriteTokens(out); });
    EXPECT_NE(std::string::npos, text.find("ma {")) << text;
    TOutlinePrimitive read;
    // The written text is placed inside an outer pair of braces, followed by an empty pv block, to
    // form the complete block that ReadBlock takes.
    Reader in("{\r\n" + text + "pv  {\r\n}\r\n}\r\n");
    EXPECT_NO_FAILURE(read.ReadBlock(*in));
    EXPECT_EQ((Vector3{1, 2, 3}), read.GetTransform().GetPosition());
}

TEST(TOutlinePrimitive, ADrawingReadFromAFileIsWrittenBackAndCopiedUnchanged) {
    TOutlinePrimitive read;
    Reader in("{\r\nma {\r\n}\r\npv {\r\nsh {\r\npt 1,2\r\n}\r\n}\r\n}\r\n");
    EXPECT_NO_FAILURE(read.ReadBlock(*in));
    const std::string text = Written([&](TStream& out) { read.WriteTokens(out); });
    EXPECT_NE(std::string::npos, text.find("pt 1,2")) << text;
    // The copy is made from a primitive whose drawing came from a file, so cloning has to carry
    // the stored text along as well.
    auto* copy = static_cast<TOutlinePrimitive*>(read.Clone(0));
    const std::string copied = Written([&](TStream& out) { copy->WriteTokens(out); });
    EXPECT_NE(std::string::npos, copied.find("pt 1,2")) << copied;
    copy->Release();

    // A drawing set in its place replaces the stored one.
    read.SetOutline(new TShapeDocument, true);
    const std::string replaced = Written([&](TStream& out) { read.WriteTokens(out); });
    EXPECT_EQ(std::string::npos, replaced.find("pt 1,2")) << replaced;
}

}  // namespace TOutlinePrimitiveTestFile

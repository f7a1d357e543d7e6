/*
 * Checks three kinds of surface primitives: grids of points with normals ('po  '), grids of cubic
 * patches ('pa  ') and lists of independent patches ('pab '). Small helpers set positions and
 * knots by column and row, pass token text in and out, and collect the triangles of a mesh. Most
 * tests build a surface, run one step such as computing normals or knots, tessellating, reading or
 * cloning, and compare with values worked out by hand. Round trips compare the written text of the
 * surface with that of its copy.
 */
#include "scene/TSurfacePrimitive.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/NewMaster.h"
#include "scene/TFacetIterator.h"
#include "scene/tests/FacetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace TSurfacePrimitiveTestFile {

namespace {

/// Reads the body `entries` (the text between the braces) into `object`.
void ReadSurfaceBody(TTokenObject& object, const std::string& entries) {
    // The braces are added here because ReadBlock expects a whole block, while WriteTokens writes
    // the entries without them. That is why the result of WrittenSurface can be passed straight
    // back in.
    Reader in("{\r\n" + entries + "}\r\n");
    object.ReadBlock(*in);
}

std::string WrittenSurface(TTokenObject& object) {
    return Written([&](TStream& out) { object.WriteTokens(out); });
}

/// The written text from `key` on (after the primitive's own keys).
std::string SurfaceTokens(TTokenObject& object, const std::string& key) {
    const std::string text = WrittenSurface(object);
    const size_t at = text.find(key);
    // If the key is missing the whole text is returned, so a failed comparison shows what was
    // written instead of an empty string.
    return at == std::string::npos ? text : text.substr(at);
}

/// Sets the position of every control point from its column and row.
void SetPositions(TSurfacePrimitive& surface, const std::function<Vector3(int column, int row)>& position) {
    for (int row = 0; row < surface.GetRowCount(); ++row) {
        for (int column = 0; column < surface.GetColumnCount(); ++column) {
            const Vector3 p = position(column, row);
            // Writes the first three floats of the point and leaves any normal behind them as it
            // was, so it works for both point sizes.
            float* point = surface.GetPointAt(column, row);
            point[0] = p.x;
            point[1] = p.y;
            point[2] = p.z;
        }
    }
}

Vector3 PositionOf(const TSurfacePrimitive& surface, int column, int row) {
    const float* point = surface.GetPointAt(column, row);
    return {point[0], point[1], point[2]};
}

// Poly surface points hold six floats, the normal in the last three. Patch surface points have
// just three, so the same read there would run into the next point; hence the narrower parameter
// type.
Vector3 NormalOf(const TPolySurfacePrimitive& surface, int column, int row) {
    const float* point = surface.GetPointAt(column, row);
    return {point[3], point[4], point[5]};
}

void SetKnots(TSurfacePrimitive& surface, const std::vector<float>& u, const std::vector<float>& v) {
    // The sizes have to be set first: a knot index beyond the grid is ignored without an error.
    for (size_t k = 0; k < u.size(); ++k) surface.SetUKnot(static_cast<int32_t>(k), u[k]);
    for (size_t k = 0; k < v.size(); ++k) surface.SetVKnot(static_cast<int32_t>(k), v[k]);
}

void ExpectNear(Vector3 expected, Vector3 actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

/// The triangles of a mesh as vertex numbers, in stream order.
std::vector<std::vector<int32_t>> TrianglesOf(const MeshRecord& mesh) {
    std::vector<std::vector<int32_t>> triangles;
    TFacetIterator steps;
    steps.Open(mesh);
    // Each step yields one triangle, so the result keeps both the order of the triangles and the
    // order of corners within them, which fixes their orientation.
    while (steps.Step())
        triangles.push_back({steps.VertexNumber(0), steps.VertexNumber(1), steps.VertexNumber(2)});
    return triangles;
}

/// A flat 4 x 4 net P(i, j) = (i + x, j, 0).
PabPatchRecord FlatPabPatch(float x, Vector2 uRange, Vector2 vRange, int16_t uvSpace) {
    PabPatchRecord patch;
    // With x = 10 the points run from (10, 0, 0) to (13, 3, 0). Evenly spaced control points make
    // position linear in the parameters, so tests can work out the UV of a vertex from its
    // position.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) patch.points[PatchIndex(i, j)] = {float(i) + x, float(j), 0};
    patch.uRange = uRange;
    patch.vRange = vRange;
    patch.uvSpace = uvSpace;
    return patch;
}

} // namespace

// Sizes and layout ---------------------------------------------------------------------------

TEST(TSurfacePrimitive, ControlPointsAreStoredRowAfterRowByPatchAndDegree) {
    TPatchSurfacePrimitive surface;
    EXPECT_FALSE(surface.HasGrid());
    EXPECT_EQ(nullptr, surface.GetControlPoint(0, 0, 0, 0)) << "no control points yet";
    // The qualified call reaches the base version with degrees and point size. 2 patches of degree
    // 3 give 2 * 3 + 1 = 7 columns, 1 patch of degree 2 gives 3 rows, and 12 bytes are three
    // floats per point.
    surface.TSurfacePrimitive::SetSize(2, 1, 3, 2, 12);
    ASSERT_EQ(7, surface.GetColumnCount());
    ASSERT_EQ(3, surface.GetRowCount());
    // Element row (n du + 1) + column + 1: consecutive columns are one point apart.
    EXPECT_EQ(surface.GetPointAt(5, 1), surface.GetControlPoint(1, 0, 2, 1));
    EXPECT_EQ(surface.GetPointAt(0, 1) - 3, surface.GetPointAt(6, 0)) << "rows follow each other";
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 7; ++column) EXPECT_EQ((Vector3{}), PositionOf(surface, column, row));
    // The patch numbers here are one past the last patch; what counts is the resulting column, 2 *
    // 3 + 1 = 7, against columns 0 to 6. In the next check 1 * 2 + 3 = 5 exceeds row 2.
    EXPECT_EQ(nullptr, surface.GetControlPoint(2, 0, 1, 0)) << "column 7 is past the grid";
    EXPECT_EQ(nullptr, surface.GetControlPoint(0, 1, 0, 3)) << "row 5 is past the grid";
    EXPECT_EQ(nullptr, surface.GetPointAt(-1, 0));

    // Two patches in u have three knots, 0 to 2. Setting index 3 changes nothing, and reading it
    // answers 0.
    surface.SetUKnot(2, 4);
    surface.SetUKnot(3, 9); // past the knots: nothing
    EXPECT_EQ(4, surface.GetUKnot(2));
    EXPECT_EQ(0, surface.GetUKnot(3));
    EXPECT_EQ(0, surface.GetVKnot(1));
}

TEST(TSurfacePrimitive, SetSizeRefusesGridsThatCannotBeMade) {
    struct Case {
        const char* name;
        int32_t n, m, du, dv, pointSize;
    };
    // The products are chosen so that a 32-bit calculation would look harmless: 2^20 * 2^12 is
    // 2^32 and wraps to 0, and 65537 * 65537 wraps to 131073. With 20000 patches each way the
    // 20001 * 20001 points still fit a 32-bit count, but at 24 bytes each they need about 9.6
    // billion bytes.
    const Case kCases[] = {
        {"negative patches", -1, 1, 1, 1, 24},
        {"degree 0", 1, 1, 0, 1, 24},
        {"n du wraps 32 bits", 1 << 20, 1, 1 << 12, 1, 24},
        {"columns times rows wraps 32 bits", 65536, 65536, 1, 1, 12},
        {"more than 2^31 bytes", 20000, 20000, 1, 1, 24},
        {"points smaller than a position", 1, 1, 1, 1, 8},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TPolySurfacePrimitive surface;
        // A valid grid is made first, so the checks below show that a refused size also drops the
        // old grid instead of leaving it in place.
        surface.SetSize(1, 1);
        EXPECT_FAILURE(surface.TSurfacePrimitive::SetSize(c.n, c.m, c.du, c.dv, c.pointSize),
                       kSurfaceSizeFailure);
        EXPECT_FALSE(surface.HasGrid()) << c.name;
        EXPECT_EQ(nullptr, surface.GetControlPoint(0, 0, 0, 0)) << c.name;
    }
}

TEST(TSurfacePrimitive, TagsAndIcons) {
    struct Case {
        OSType code;
        int16_t icon;
    };
    // Codes are four characters long, so the shorter ones are padded with spaces. The first and
    // the last type share an icon.
    const Case kCases[] = {{'po  ', 5011}, {'pa  ', 5012}, {'pab ', 5011}};
    for (const Case& c : kCases) {
        TMaster* master = NewMaster(c.code);
        ASSERT_NE(nullptr, master);
        EXPECT_EQ(c.code, master->GetTokenKey());
        EXPECT_EQ(c.icon, master->GetIconId());
        master->Release();
    }
}

// Seams, boxes, UV spaces and knots ----------------------------------------------------------

TEST(TSurfacePrimitive, TheBoxClosesTheSeamsFirst) {
    TPolySurfacePrimitive surface;
    BBox3 box;
    surface.GetBoundingBox(box);
    EXPECT_EQ((BBox3{{0, 0, 0}, {0, 0, 0}}), box) << "no points: inverted axes become 0";

    surface.SetSize(2, 1);
    SetPositions(surface, [](int c, int r) { return Vector3{float(c), float(r), 0}; });
    // These stray points would stretch the box to x = 50 and z = -40 if it were taken before the
    // seams are closed.
    surface.GetPointAt(2, 0)[0] = 50;  // the u seam, off its partner at column 0
    surface.GetPointAt(2, 0)[3] = 7;   // a normal: seams move positions only
    surface.GetPointAt(1, 1)[2] = -40; // the v seam, off its partner at row 0
    surface.SetClosedU(true);
    surface.SetClosedV(true);
    // Asking for the box changes the surface: the last column and row take over the positions of
    // the first ones in the control points themselves.
    surface.GetBoundingBox(box);
    EXPECT_EQ((Vector3{0, 0, 0}), PositionOf(surface, 2, 0));
    EXPECT_EQ(7, surface.GetPointAt(2, 0)[3]);
    EXPECT_EQ((Vector3{1, 0, 0}), PositionOf(surface, 1, 1));
    EXPECT_EQ((Vector3{0, 0, 0}), PositionOf(surface, 2, 1)) << "both seams meet at the far corner";
    // After closing, row 1 equals row 0 and column 2 equals column 0, so the points left are (0,
    // 0, 0) and (1, 0, 0).
    EXPECT_EQ((BBox3{{0, 0, 0}, {1, 0, 0}}), box);
}

TEST(TSurfacePrimitive, TheUVSpaceSpansTheKnotsAndWrapsWhereClosed) {
    TPolySurfacePrimitive surface;
    surface.SetSize(2, 1);
    SetKnots(surface, {-1, 0, 3}, {0.5f, 2});
    surface.SetClosedV(true);
    for (int32_t index : {0, 5}) {
        UVSpaceRecord space;
        space.id = 7;
        // The index makes no difference for a grid, and the caller's id of 7 stays. The range runs
        // from the first to the last knot in each direction, and the wrap flag is set for v, the
        // closed one.
        surface.GetUVSpace(index, space);
        EXPECT_EQ((UVSpaceRecord{7, {-1, 0.5f}, {3, 2}, 0, 1}), space) << index;
    }
    // The count is 0 although GetUVSpace fills a record, so a caller cannot use the count to
    // decide whether to ask.
    EXPECT_EQ(0, surface.GetNbrUVSpace());
}

TEST(TSurfacePrimitive, ChordLengthKnotsFollowTheLongestPolyline) {
    // The 1 x 1 surface of four points: u knots 0 and 2, v knots 0 and 1.
    TPolySurfacePrimitive square;
    // 'uvoo 1' takes the place of stored knots: they are computed from the points when the block
    // is read. The points come row by row, so the first two differ in u.
    ReadSurfaceBody(square,
                    "nelu 1\r\nnelv 1\r\nnroo 1\r\nmesh {\r\n mv 0,0,0\r\n mv 2,0,0\r\n mv 0,1,0\r\n mv "
                    "2,1,0\r\n}\r\nuvoo 1\r\n");
    EXPECT_TRUE(square.GetKnotsComputed());
    EXPECT_EQ(0, square.GetUKnot(0));
    EXPECT_EQ(2, square.GetUKnot(1));
    EXPECT_EQ(0, square.GetVKnot(0));
    EXPECT_EQ(1, square.GetVKnot(1));

    // Row 1 is the longer; the widest column is the last.
    TPolySurfacePrimitive uneven;
    uneven.SetSize(2, 1);
    // Along row 0 the distances add up to 1 and 3, along row 1 to 2 and 6; the longer row supplies
    // the u knots.
    const float xs[2][3] = {{0, 1, 3}, {0, 2, 6}};
    SetPositions(uneven, [&](int c, int r) { return Vector3{xs[r][c], float(r), 0}; });
    uneven.ComputeKnots();
    EXPECT_EQ(0, uneven.GetUKnot(0));
    EXPECT_EQ(2, uneven.GetUKnot(1));
    EXPECT_EQ(6, uneven.GetUKnot(2));
    // Column 2 runs from (3, 0) to (6, 1), a length of sqrt(9 + 1); columns 0 and 1 are shorter,
    // with 1 and sqrt(2).
    EXPECT_NEAR(std::sqrt(10.0f), uneven.GetVKnot(1), 1e-5f);

    // Degree 3: a knot at every third point of the polyline.
    TPatchSurfacePrimitive cubic;
    cubic.SetSize(2, 1);
    // x is the square of the column, so the knots at columns 3 and 6 are 9 and 36. In v the single
    // patch ends at row 3, hence the knot 3.
    SetPositions(cubic, [](int c, int r) { return Vector3{float(c * c), float(r), 0}; });
    cubic.ComputeKnots();
    EXPECT_EQ(9, cubic.GetUKnot(1));
    EXPECT_EQ(36, cubic.GetUKnot(2));
    EXPECT_EQ(3, cubic.GetVKnot(1));
}

// Poly surfaces ------------------------------------------------------------------------------

TEST(TPolySurfacePrimitive, ATwoByOneGridGivesSixVerticesAndFourTriangles) {
    TPolySurfacePrimitive surface;
    surface.SetSize(2, 1);
    SetPositions(surface, [](int c, int r) { return Vector3{float(c), float(r), 0.5f * c}; });
    // Gives all points the normal (0, 0, 1), which does not fit the slanted surface, so finding it
    // in the mesh shows that normals are copied and not worked out again.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) surface.GetPointAt(c, r)[5] = 1;
    SetKnots(surface, {0, 0.5f, 2}, {0, 3});
    // A grid has one level of detail with tolerance 0, so the tolerance passed below, 123, has no
    // influence on the mesh.
    EXPECT_EQ(1, surface.GetLevelCount());
    EXPECT_EQ(0, surface.GetLevelTolerance(1));

    MeshHolder holder;
    surface.TessellateAtTolerance(123, holder.mesh);
    ASSERT_EQ(6, holder.mesh.vertexCount);
    EXPECT_EQ(4, holder.mesh.facetCount);
    const float uKnots[] = {0, 0.5f, 2}, vKnots[] = {0, 3};
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= 1; ++j) {
            // Mesh vertices are numbered with v running fastest, unlike the control points: with
            // two rows, column i and row j give number 2 i + j.
            const FacetVertex& vertex = holder.mesh.vertices[i * 2 + j];
            EXPECT_EQ((Vector3{float(i), float(j), 0.5f * i}), vertex.position) << i << "," << j;
            EXPECT_EQ((Vector3{0, 0, 1}), vertex.normal);
            EXPECT_EQ((Vector2{uKnots[i], vKnots[j]}), vertex.uv);
        }
    }
    // Each quad is split along the diagonal from its first corner to the opposite one: 0, 2, 3 and
    // 0, 3, 1 share the edge 0 to 3. The second quad has the same pattern, shifted by 2.
    const std::vector<std::vector<int32_t>> expected = {{0, 2, 3}, {0, 3, 1}, {2, 4, 5}, {2, 5, 3}};
    EXPECT_EQ(expected, TrianglesOf(holder.mesh));
    for (const FacetRecord& facet : FacetsOf(holder.mesh)) EXPECT_EQ(0, facet.uvSpace);
}

TEST(TPolySurfacePrimitive, SmoothNormalsLookAcrossTheSeamWhenClosedInU) {
    // A square ring in the xy plane, two rows up z; point 4 repeats point 0.
    const Vector3 ring[5] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    const float h = std::sqrt(0.5f);
    struct Case {
        bool closed;
        Vector3 atStart, atEnd;
    };
    // The normal is the u direction crossed with the v direction. Closed, point 0 uses points 3
    // and 1, so u is (0, 2, 0) and the result points along x. Open, it uses points 0 and 1, so u
    // is (-1, 1, 0) and the result is (h, h, 0).
    const Case kCases[] = {
        {true, {1, 0, 0}, {1, 0, 0}},   // neighbours 3 and 1 on both sides of the seam
        {false, {h, h, 0}, {h, -h, 0}}, // the border point stands in for the missing neighbour
    };
    for (const Case& c : kCases) {
        TPolySurfacePrimitive surface;
        surface.SetSize(4, 1);
        SetPositions(surface, [&](int i, int j) { return Vector3{ring[i].x, ring[i].y, float(j)}; });
        surface.SetClosedU(c.closed);
        surface.ComputeNormals(true);
        EXPECT_TRUE(surface.GetNormalsComputed());
        EXPECT_TRUE(surface.GetSmoothNormals());
        ExpectNear(c.atStart, NormalOf(surface, 0, 0));
        ExpectNear(c.atEnd, NormalOf(surface, 4, 0));
        ExpectNear({0, 1, 0}, NormalOf(surface, 1, 1)); // inside: the neighbours on both sides
    }
}

TEST(TPolySurfacePrimitive, FlatNormalsComeFromTheQuadAndSpareTheLastRowAndColumn) {
    TPolySurfacePrimitive surface;
    surface.SetSize(2, 1);
    SetPositions(surface, [](int c, int r) { return Vector3{float(c), float(r), float(c)}; });
    // The 9 marks the normals beforehand, so that points the calculation leaves alone can be
    // recognised.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) surface.GetPointAt(c, r)[3] = 9;
    surface.ComputeNormals(false);
    EXPECT_FALSE(surface.GetSmoothNormals());
    const float h = std::sqrt(0.5f);
    // In each quad u is (1, 0, 1) and v is (0, 1, 0); their cross product (-1, 0, 1), scaled to
    // length 1, is stored at the quad's first corner. Points in the last column or row start no
    // quad.
    ExpectNear({-h, 0, h}, NormalOf(surface, 0, 0));
    ExpectNear({-h, 0, h}, NormalOf(surface, 1, 0));
    for (auto [c, r] : {std::pair{2, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 1}})
        EXPECT_EQ((Vector3{9, 0, 0}), NormalOf(surface, c, r)) << c << "," << r;
}

TEST(TPolySurfacePrimitive, UV2XYZIsBilinearInTheKnotIntervals) {
    struct Case {
        const char* name;
        std::vector<float> uKnots;
        Vector2 uv;
        bool inside;
        Vector3 position;
    };
    // P(i, j) = (10 i, 100 j, i j); v knots 0 and 2.
    const Case kCases[] = {
        {"middle of the first quad", {0, 1, 3}, {0.5f, 1}, true, {5, 50, 0.25f}},
        {"middle of the second quad", {0, 1, 3}, {2, 1}, true, {15, 50, 0.75f}},
        {"at a knot", {0, 1, 3}, {1, 0}, true, {10, 0, 0}},
        {"at the maximum", {0, 1, 3}, {3, 2}, true, {20, 100, 2}},
        {"the last interval at the maximum, of zero width", {0, 1, 1}, {1, 2}, true, {10, 100, 1}},
        {"before the minimum", {0, 1, 3}, {-0.25f, 1}, false, {}},
        {"past the maximum in v", {0, 1, 3}, {1, 2.5f}, false, {}},
    };
    for (const Case& c : kCases) {
        TPolySurfacePrimitive surface;
        surface.SetSize(2, 1);
        // The product i * j in z tells bilinear interpolation from splitting the quad into
        // triangles: the middle of the first quad gives 0.5 * 0.5 = 0.25.
        SetPositions(surface, [](int i, int j) { return Vector3{10.0f * i, 100.0f * j, float(i * j)}; });
        // Knots need not be evenly spaced: with u knots 0, 1, 3, the value u = 2 lies halfway
        // through the second interval, at column 1.5, hence x = 15. In the zero-width case the
        // answer is column 1, without dividing by the width.
        SetKnots(surface, c.uKnots, {0, 2});
        Vector3 position{-1, -1, -1}, normal{4, 4, 4};
        EXPECT_EQ(c.inside, surface.UV2XYZ(c.uv, 0, position, &normal)) << c.name;
        // The position is compared only for points inside; for the others the result of the call
        // is what counts.
        if (c.inside) ExpectNear(c.position, position);
        EXPECT_EQ((Vector3{4, 4, 4}), normal) << c.name << ": no normal is produced";
    }
}

TEST(TPolySurfacePrimitive, WritesItsTokensInOrder) {
    TPolySurfacePrimitive surface;
    surface.SetSize(1, 1);
    SetPositions(surface, [](int c, int r) { return Vector3{2.0f * c, float(r), 0}; });
    SetKnots(surface, {0, 2}, {0, 1});
    // Computed normals are not stored: 'nroo 1' is written and each 'mv' has three values. The
    // knots were set by hand, so 'uvoo 0' is followed by both knot lists.
    surface.ComputeNormals(false);
    EXPECT_EQ("nrsm 0\r\nnelu 1\r\nnelv 1\r\nnatu 1\r\nnatv 1\r\ncldu 0\r\ncldv 0\r\nnroo 1\r\n"
              "mesh {\r\n mv 0,0,0\r\n mv 2,0,0\r\n mv 0,1,0\r\n mv 2,1,0\r\n }\r\n"
              "uvoo 0\r\nkntu 0,2\r\nkntv 0,1\r\n",
              SurfaceTokens(surface, "nrsm"));
}

TEST(TPolySurfacePrimitive, StoredNormalsAndKnotsSurviveAWriteAndRead) {
    TPolySurfacePrimitive surface;
    surface.SetFidelity(2);
    surface.SetSize(2, 1);
    SetPositions(surface, [](int c, int r) { return Vector3{float(c), float(r), 0.25f * c * r}; });
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) surface.GetPointAt(c, r)[4] = 0.5f * (c + r);
    SetKnots(surface, {0, 1.5f, 2}, {-1, 1});
    surface.SetClosedV(true);
    // Reading one key into the existing surface changes the flag and keeps the grid.
    // ComputeNormals(false) would set it too, but would also overwrite the normals stored above.
    ReadSurfaceBody(surface, "nrsm 0\r\n"); // the smooth flag only

    TPolySurfacePrimitive copy;
    const std::string text = WrittenSurface(surface);
    ReadSurfaceBody(copy, text);
    EXPECT_EQ(text, WrittenSurface(copy));
    EXPECT_EQ(2, copy.GetFidelity());
    EXPECT_FALSE(copy.GetSmoothNormals());
    EXPECT_FALSE(copy.GetNormalsComputed());
    EXPECT_TRUE(copy.IsClosedV());
    ASSERT_EQ(3, copy.GetColumnCount());
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Exact comparison works because the coordinates are simple binary fractions such as
            // 0.25 and 0.5, which lose nothing on the way through text.
            EXPECT_EQ(PositionOf(surface, c, r), PositionOf(copy, c, r));
            EXPECT_EQ(NormalOf(surface, c, r), NormalOf(copy, c, r));
        }
    }
    EXPECT_EQ(1.5f, copy.GetUKnot(1));
    EXPECT_EQ(-1, copy.GetVKnot(0));
}

TEST(TPolySurfacePrimitive, ComputedNormalsAreMadeAgainAfterReading) {
    TPolySurfacePrimitive surface;
    // The points carry positions alone, which 'nroo 1' allows; the normals in memory must be
    // filled in after the mesh has been read.
    ReadSurfaceBody(surface,
                    "nrsm 1\r\nnelu 1\r\nnelv 1\r\nnroo 1\r\nmesh {\r\n mv 0,0,0\r\n mv 0,0,2\r\n mv "
                    "0,1,0\r\n mv 0,1,2\r\n}\r\n");
    // u along z, v along y: the normal is (-1, 0, 0) at every point.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) ExpectNear({-1, 0, 0}, NormalOf(surface, c, r));
}

TEST(TPolySurfacePrimitive, CloneCopiesEverything) {
    auto* surface = static_cast<TPolySurfacePrimitive*>(NewMaster('po  '));
    ASSERT_NE(nullptr, surface);
    surface->SetSize(2, 2);
    SetPositions(*surface, [](int c, int r) { return Vector3{float(c), float(r), float(c + r)}; });
    SetKnots(*surface, {0, 1, 2}, {0, 4, 5});
    surface->ComputeNormals(false);
    surface->SetClosedU(true);
    auto* clone = static_cast<TPolySurfacePrimitive*>(surface->Clone(0));
    // The clone keeps the unique id but has its own control points, so changing one surface does
    // not move the other.
    EXPECT_EQ(surface->GetUniqueId(), clone->GetUniqueId());
    EXPECT_NE(surface->GetPointAt(1, 1), clone->GetPointAt(1, 1));
    EXPECT_EQ(WrittenSurface(*surface), WrittenSurface(*clone));
    // Both came out of calls that hand over a reference, so both are released and not deleted.
    clone->Release();
    surface->Release();
}

// Patch surfaces -----------------------------------------------------------------------------

TEST(TPatchSurfacePrimitive, EachPatchTessellatesOverItsKnotRangeInTheSurfacesUVSpace) {
    TPatchSurfacePrimitive surface;
    surface.SetSize(2, 1);
    SetPositions(surface, [](int c, int r) { return Vector3{float(c), float(r), 0}; });
    SetKnots(surface, {0.5f, 1.5f, 2}, {2, 4});
    // The index set on the surface is carried by the facets of both patches.
    surface.SetUVSpaceIndex(3);
    MeshHolder holder;
    surface.TessellateAtTolerance(0.01f, holder.mesh);
    const std::vector<FacetRecord> facets = FacetsOf(holder.mesh);
    ASSERT_EQ(4u, facets.size()) << "flat patches give two facets each";
    for (size_t f = 0; f < facets.size(); ++f) {
        EXPECT_EQ(3, facets[f].uvSpace);
        // Patch a covers columns 3a..3a + 3 and knots a..a + 1.
        const float from = f < 2 ? 0.5f : 1.5f, to = f < 2 ? 1.5f : 2;
        // Neighbouring patches share a column: patch 0 covers x from 0 to 3 and patch 1 from 3 to
        // 6. For patch 1, x = 3 gives u = 1.5 and x = 6 gives u = 2.
        const float first = f < 2 ? 0 : 3;
        for (const FacetVertex& vertex : facets[f].vertex) {
            EXPECT_FLOAT_EQ(from + (to - from) * (vertex.position.x - first) / 3, vertex.uv.x) << f;
            // The single patch in v spans the knots 2 to 4 while y runs from 0 to 3, so y = 3
            // gives v = 4.
            EXPECT_FLOAT_EQ(2 + 2 * vertex.position.y / 3, vertex.uv.y) << f;
        }
    }
}

TEST(TPatchSurfacePrimitive, InteriorFromTheBorderFillsEveryPatchWhenRead) {
    std::string body = "nelu 1\r\nnelv 1\r\nmesh {\r\n";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The four inner points are lifted to z = 5 over a flat border at 0, so that replacing
            // them is visible.
            const bool inner = r > 0 && r < 3 && c > 0 && c < 3;
            body += " mv " + std::to_string(c) + "," + std::to_string(r) + "," + (inner ? "5" : "0") + "\r\n";
        }
    }
    // 'nrmp 1' makes the reader work out the inner points from the border, so the stored 5 is
    // discarded. The degrees are not given, and 4 x 4 points suit the cubic default.
    body += "}\r\nuvoo 1\r\nnrmp 1\r\n";
    TPatchSurfacePrimitive surface;
    ReadSurfaceBody(surface, body);
    EXPECT_TRUE(surface.GetInteriorFromBorder());
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) ExpectNear({float(c), float(r), 0}, PositionOf(surface, c, r));

    // Written back: the same text, 'nrmp' last.
    TPatchSurfacePrimitive copy;
    const std::string text = WrittenSurface(surface);
    // The two lines are 8 characters each with their line ends, hence the last 16. No knots follow
    // 'uvoo 1', since they are computed on reading.
    EXPECT_EQ("uvoo 1\r\nnrmp 1\r\n", text.substr(text.size() - 16));
    ReadSurfaceBody(copy, text);
    EXPECT_EQ(text, WrittenSurface(copy));
}

TEST(TPatchSurfacePrimitive, PatchesWithoutAllTheirPointsAreSkipped) {
    // Degree 1 in u: patch a needs columns a..a + 3 of the 3 there are.
    std::string points;
    // Two patches of degree 1 give 3 columns and one patch of the default degree 3 gives 4 rows,
    // so the mesh needs 12 points.
    for (int k = 0; k < 12; ++k) points += " mv " + std::to_string(k) + ",0,0\r\n";
    TPatchSurfacePrimitive surface;
    ReadSurfaceBody(surface, "nelu 2\r\nnelv 1\r\nnatu 1\r\nmesh {\r\n" + points + "}\r\nnrmp 1\r\n");
    // The grid itself is valid; what fails is fitting four columns into three. Neither filling the
    // interior on reading nor tessellating may go past the last column, so the mesh stays empty.
    ASSERT_TRUE(surface.HasGrid());
    MeshHolder holder;
    surface.TessellateAtTolerance(0.5f, holder.mesh);
    EXPECT_EQ(0, holder.mesh.facetCount);
}

TEST(TPatchSurfacePrimitive, CloneCopiesEverything) {
    TPatchSurfacePrimitive surface;
    surface.SetSize(1, 2);
    SetPositions(surface, [](int c, int r) { return Vector3{float(c), float(r), float(c * r) / 8}; });
    surface.ComputeKnots();
    surface.SetInteriorFromBorder(true);
    surface.SetClosedV(true);
    auto* clone = static_cast<TPatchSurfacePrimitive*>(surface.Clone(0));
    EXPECT_TRUE(clone->GetInteriorFromBorder());
    EXPECT_EQ(WrittenSurface(surface), WrittenSurface(*clone));
    BBox3 a, b;
    surface.GetBoundingBox(a);
    clone->GetBoundingBox(b);
    EXPECT_EQ(a, b);
    // The original is a local variable, so the clone is the only one to release.
    clone->Release();
}

// Reading errors -----------------------------------------------------------------------------

TEST(TSurfacePrimitive, MalformedCountsAndSizesFailWithTheReadersError) {
    struct Case {
        const char* name;
        OSType code;
        std::string body;
    };
    std::string values47;
    // A patch has 16 points of three values, 48 in all. 47 zeros are one short, and the two extra
    // ones in the last row of the table make 49.
    for (int k = 0; k < 47; ++k) values47 += k ? ",0" : "0";
    // Without counts a grid has one point and one knot each way, which is why two 'mv' entries or
    // two knots are too many. Without 'nroo 1' a 'po  ' point needs six values, so three are too
    // few. 300 cubic patches each way ask for 901 * 901 = 811801 points, refused because the text
    // is far too short to supply them.
    const Case kCases[] = {
        {"negative patch count", 'po  ', "nelu -1\r\n"},
        {"degree 0", 'pa  ', "natv 0\r\n"},
        {"more elements than points", 'po  ', "nroo 1\r\nmesh {\r\n mv 0,0,0\r\n mv 1,1,1\r\n}\r\n"},
        {"a point with too many values", 'pa  ', "nelu 0\r\nnelv 0\r\nmesh {\r\n mv 0,0,0,0\r\n}\r\n"},
        {"a point with too few values", 'po  ', "mesh {\r\n mv 0,0,0\r\n}\r\n"},
        {"knots before the points", 'po  ', "kntu 0,1\r\n"},
        {"too many knots", 'po  ', "nroo 1\r\nmesh {\r\n mv 0,0,0\r\n}\r\nkntu 0,1\r\n"},
        {"too few knots", 'po  ', "nelv 1\r\nnroo 1\r\nmesh {\r\n mv 0,0,0\r\n mv 0,1,0\r\n}\r\nkntv 0\r\n"},
        {"a size after the points", 'po  ', "nroo 1\r\nmesh {\r\n mv 0,0,0\r\n}\r\nnelu 3\r\n"},
        {"n du past 32 bits", 'po  ', "nelu 2000000000\r\nnatu 2\r\nmesh {\r\n}\r\n"},
        {"a product past 32 bits", 'po  ', "nelu 65536\r\nnelv 65536\r\nmesh {\r\n}\r\n"},
        {"more points than the text can hold", 'pa  ', "nelu 300\r\nnelv 300\r\nmesh {\r\n}\r\n"},
        {"negative UV space id", 'pab ', "uvls {\r\n uvif {\r\n  id -1\r\n }\r\n}\r\n"},
        {"patch UV space past 16 bits", 'pab ', "pl {\r\n pp {\r\n  uvid 40000\r\n }\r\n}\r\n"},
        {"47 patch values", 'pab ', "pl {\r\n pp {\r\n  p3 " + values47 + "\r\n }\r\n}\r\n"},
        {"49 patch values", 'pab ', "pl {\r\n pp {\r\n  p3 " + values47 + ",0,0\r\n }\r\n}\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TMaster* master = NewMaster(c.code);
        ASSERT_NE(nullptr, master);
        EXPECT_FAILURE(ReadSurfaceBody(*master, c.body), -36);
        // Applies to the 'pab ' rows; for the other types the cast gives null. A patch that fails
        // halfway must not be left in the list.
        if (auto* pab = dynamic_cast<TPabSurfacePrimitive*>(master)) {
            EXPECT_EQ(0, pab->GetPatchCount());
        }
        master->Release();
    }
}

// Independent patches ------------------------------------------------------------------------

TEST(TPabSurfacePrimitive, AddPatchClearsTheReservedFieldAndGrowsTheBox) {
    TPabSurfacePrimitive surface;
    BBox3 box;
    surface.GetBoundingBox(box);
    EXPECT_EQ((BBox3{{0, 0, 0}, {0, 0, 0}}), box);
    PabPatchRecord patch = FlatPabPatch(2, {0, 1}, {0, 1}, 0);
    patch.points[PatchIndex(1, 2)].z = -4;
    patch.reserved = 99;
    surface.AddPatch(patch);
    ASSERT_EQ(1, surface.GetPatchCount());
    // Patches are numbered from 1, so with one patch the number 2 is out of range and fails with
    // -8.
    EXPECT_EQ(0, surface.GetPatchRecord(1).reserved);
    EXPECT_EQ(patch.points[5], surface.GetPatchRecord(1).points[5]);
    EXPECT_FAILURE(surface.GetPatchRecord(2), -8);
    surface.GetBoundingBox(box);
    // The minimum x of 2 shows that the empty box, reported as all zeros, is not merged in. The
    // box covers control points, so the single point at z = -4 counts in full, although the
    // surface does not reach it.
    EXPECT_EQ((BBox3{{2, 0, -4}, {5, 3, 0}}), box);
}

TEST(TPabSurfacePrimitive, UVSpacesOutsideTheListLeaveTheRecordAlone) {
    TPabSurfacePrimitive surface;
    // Setting id 1 in an empty list makes the count 2, because space 0 is included.
    surface.SetUVSpaceInfo({1, {0, 0}, {2, 2}, 1, 0});
    EXPECT_EQ(2, surface.GetNbrUVSpace());
    UVSpaceRecord space{9, {5, 5}, {6, 6}, 1, 1};
    surface.GetUVSpace(2, space);
    EXPECT_EQ((UVSpaceRecord{9, {5, 5}, {6, 6}, 1, 1}), space);
    surface.GetUVSpace(-1, space);
    EXPECT_EQ(9, space.id);
    surface.GetUVSpace(1, space);
    EXPECT_EQ((UVSpaceRecord{1, {0, 0}, {2, 2}, 1, 0}), space);
    // This sets space 0 and leaves its wrap flags at 0; the list entry with id 1 is a separate
    // one.
    surface.SetUVSpaceRange({1, 1}, {3, 3});
    surface.GetUVSpace(0, space);
    EXPECT_EQ((UVSpaceRecord{0, {1, 1}, {3, 3}, 0, 0}), space);
    surface.SetUseUVSpace(false);
    EXPECT_EQ(0, surface.GetNbrUVSpace());
}

TEST(TPabSurfacePrimitive, EachPatchTessellatesWithItsOwnRangeAndUVSpace) {
    TPabSurfacePrimitive surface;
    // The patch names UV space 2 although no UV space was set on the surface; tessellation passes
    // the number on as it is.
    surface.AddPatch(FlatPabPatch(0, {0, 1}, {0, 3}, 2));
    surface.AddPatch(FlatPabPatch(10, {4, 5}, {1, 2}, 0));
    MeshHolder holder;
    surface.TessellateAtTolerance(0.01f, holder.mesh);
    const std::vector<FacetRecord> facets = FacetsOf(holder.mesh);
    ASSERT_EQ(4u, facets.size());
    for (size_t f = 0; f < 4; ++f) {
        const bool first = f < 2;
        EXPECT_EQ(first ? 2 : 0, facets[f].uvSpace);
        for (const FacetVertex& vertex : facets[f].vertex) {
            // Subtracting the offset of the second patch gives the parameters i and j from 0 to 3.
            // The first patch maps v to 0..3, so v equals j; the second maps u to 4..5 and v to
            // 1..2.
            const float i = vertex.position.x - (first ? 0 : 10), j = vertex.position.y;
            EXPECT_FLOAT_EQ(first ? i / 3 : 4 + i / 3, vertex.uv.x) << f;
            EXPECT_FLOAT_EQ(first ? j : 1 + j / 3, vertex.uv.y) << f;
        }
    }
}

TEST(TPabSurfacePrimitive, PatchesAndUVSpacesSurviveAWriteAndRead) {
    TPabSurfacePrimitive surface;
    surface.SetUVSpaceInfo({1, {0, 0.5f}, {2, 2}, 1, 0});
    PabPatchRecord patch = FlatPabPatch(-1, {0.25f, 1}, {0, 2}, 1);
    patch.points[PatchIndex(2, 1)].z = 1.5f;
    surface.AddPatch(patch);
    surface.AddPatch(FlatPabPatch(3, {1, 2}, {2, 3}, 0));
    const std::string text = WrittenSurface(surface);
    // The list begins with id 1: space 0 was not set and is not written, yet the count after
    // reading is 2 again, as it follows from the id.
    EXPECT_NE(std::string::npos, text.find("uvls {\r\n uvif {\r\n  id 1\r\n")) << text;
    // Within 'p3' the index j runs fastest: (-1, 0, 0) is followed by (-1, 1, 0), with x still at
    // i = 0.
    EXPECT_NE(std::string::npos, text.find("pl {\r\n pp {\r\n  p3 -1,0,0,-1,1,0,")) << text;
    EXPECT_NE(std::string::npos, text.find("  ubox 0.25,1\r\n  vbox 0,2\r\n  uvid 1\r\n")) << text;

    TPabSurfacePrimitive copy;
    ReadSurfaceBody(copy, text);
    ASSERT_EQ(2, copy.GetPatchCount());
    EXPECT_EQ(surface.GetPatchRecord(1), copy.GetPatchRecord(1));
    EXPECT_EQ(surface.GetPatchRecord(2), copy.GetPatchRecord(2));
    ASSERT_EQ(2, copy.GetNbrUVSpace());
    UVSpaceRecord a, b;
    surface.GetUVSpace(1, a);
    copy.GetUVSpace(1, b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(text, WrittenSurface(copy));

    // A patch block with keys missing: zeros.
    TPabSurfacePrimitive sparse;
    ReadSurfaceBody(sparse, "pl {\r\n pp {\r\n  ubox 1,2\r\n }\r\n}\r\n");
    ASSERT_EQ(1, sparse.GetPatchCount());
    // A new record is all zeros, so setting the one range that the text contains gives the full
    // expected patch.
    PabPatchRecord expected;
    expected.uRange = {1, 2};
    EXPECT_EQ(expected, sparse.GetPatchRecord(1));
}

TEST(TPabSurfacePrimitive, CloneCopiesPatchesUVSpacesAndBox) {
    TPabSurfacePrimitive surface;
    surface.SetUVSpaceRange({0, 0}, {1, 1});
    surface.AddPatch(FlatPabPatch(1, {0, 1}, {0, 1}, 0));
    auto* clone = static_cast<TPabSurfacePrimitive*>(surface.Clone(0));
    EXPECT_EQ(WrittenSurface(surface), WrittenSurface(*clone));
    BBox3 a, b;
    // The boxes are compared separately, since equal text alone would not show that the clone's
    // box is up to date.
    surface.GetBoundingBox(a);
    clone->GetBoundingBox(b);
    EXPECT_EQ(a, b);
    clone->Release();
}

}  // namespace TSurfacePrimitiveTestFile

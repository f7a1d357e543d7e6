/*
 * Exercises the five paint shape kinds through their public calls: creation from a key, reading
 * and writing as tokens, coverage tests, geometry, cloning, painting, shading and animation. A
 * typical test makes a shape held by a releasing pointer, sets its bounds and map box, then passes
 * a request to IsInside, which fills a bounds record owned by the caller, and hands that record to
 * Shade. Since results go to the caller's record and not to the shape, several threads can shade
 * the same shapes, which one test checks against a single-thread run. Rectangles are written top,
 * left, bottom, right, while points are written u, v, so the two orders cross. Vertices, outline
 * points and list entries count from 1.
 */
#include "paint/shapes/TPaintShape.h"

#include "draw2d/TDrawTransform.h"
#include "foundation/TPointerList.h"
#include "image_store/TMapImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "interfaces/ShadingRecord.h"
#include "paint/shapes/TPaintBrush.h"
#include "paint/tests/PaintTestSupport.h"
#include "scene/TBoundedNode.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TPaintShapeTestFile {

namespace {

using shading_test::Call;
using shading_test::FileVersionScope;
using shading_test::ShadingEnvironment;

/// Releases a shape at the end of a scope.
struct ShapeRelease {
    // Gives up the holder's claim through Release instead of delete. It takes the base class, so
    // one deleter serves the holders of all the shape kinds here.
    void operator()(TPaintShapeBase* shape) const {
        if (shape) shape->Release();
    }
};
template <class Shape>
using Held = std::unique_ptr<Shape, ShapeRelease>;

// The new shape goes straight into its holder, so a failed ASSERT that leaves the test early still
// releases it.
template <class Shape>
Held<Shape> Make() {
    return Held<Shape>(new Shape);
}

// The text begins with the shape's key and goes on with its braced block, for example "srct { uvsp
// 12 ... }". ReadShape relies on that order.
std::string Stored(TPaintShapeBase& shape) {
    return Written([&](TStream& stream) { shape.WriteToStream(stream); });
}

/// Reads a shape written by `Stored`.
Held<TPaintShapeBase> ReadShape(const std::string& text) {
    Reader reader(text);
    // The key has to be taken off the stream first: it chooses the class to create, and ReadBlock
    // then starts at the opening brace. An unknown key gives an empty holder and the block stays
    // unread.
    const OSType key = ReadOSTypeToken(*reader);
    Held<TPaintShapeBase> shape(NewPaintShape(key));
    if (shape) shape->ReadBlock(*reader);
    return shape;
}

/// The shape's fields that the tokens carry.
void ExpectSameStoredFields(TPaintShapeBase& expected, TPaintShapeBase& actual) {
    // The ASSERT lines below leave this helper and not the test that called it. They compare
    // presence before the contents are looked at, so a shader or transform missing on one side is
    // reported and not dereferenced.
    EXPECT_EQ(expected.GetTokenKey(), actual.GetTokenKey());
    EXPECT_EQ(expected.GetBounds(), actual.GetBounds());
    EXPECT_EQ(expected.GetMapBox(), actual.GetMapBox());
    EXPECT_EQ(expected.GetOpacity(), actual.GetOpacity());
    EXPECT_EQ(expected.CoversAll(), actual.CoversAll());
    EXPECT_EQ(expected.IsEx(), actual.IsEx());
    EXPECT_EQ(expected.GetUVSpace(), actual.GetUVSpace());
    ASSERT_EQ(expected.GetShader() != nullptr, actual.GetShader() != nullptr);
    if (expected.GetShader()) EXPECT_EQ(expected.GetShader()->GetKind(), actual.GetShader()->GetKind());
    ASSERT_EQ(expected.GetTransform() != nullptr, actual.GetTransform() != nullptr);
    if (const TDrawTransform* t = expected.GetTransform()) {
        const TDrawTransform* u = actual.GetTransform();
        // Four fields stand for the whole transform: the two flags, one matrix value and one
        // translation value. A test that cares about another field has to compare it itself.
        EXPECT_EQ(t->isTr, u->isTr);
        EXPECT_EQ(t->isRo, u->isRo);
        EXPECT_EQ(t->a, u->a);
        EXPECT_EQ(t->ty, u->ty);
    }
}

// Shapes are locals of the test bodies and are released before the fixture's members go. Masks
// allocated in fStore therefore lose their shapes while the store still exists.
class PaintShapeTest : public testing::Test {
protected:
    void SetUp() override { SetSystemColorTableReader(imaging_test::GreyRamps); }

    /// A region whose 8-bit mask of 4 x 4 pixels lies over the map box (0, 0, 4, 4): pixel (h,
    /// v) covers u in [h, h + 1) and v in (3 - v, 4 - v].
    Held<TRegionPaintShape> Region(std::initializer_list<paint_test::MaskPixel> pixels) {
        // The helper returns a bare pointer, and wrapping it here makes the caller its owner. An
        // empty pixel list still gives a region with a mask, just one with nothing painted on it.
        return Held<TRegionPaintShape>(paint_test::NewRegion(fStore, pixels));
    }

    ShadingEnvironment fShading;
    TTileStore fStore{nullptr, TString255(), 4, 32767, 4096};
};

// Construction -----------------------------------------------------------------------------------

TEST_F(PaintShapeTest, KindsStartWithThePartsDefaults) {
    // Kinds differ in where they start: a rectangle has a unit box at (1, 1) and does not cover
    // all, while a region and a primitive start with the box 0 to 32767 and do.
    auto rect = Make<TRectPaintShape>();
    EXPECT_EQ((UVRect{1, 1, 2, 2}), rect->GetBounds());
    EXPECT_EQ((UVRect{1, 1, 2, 2}), rect->GetMapBox());
    EXPECT_EQ(1.0f, rect->GetOpacity());
    EXPECT_EQ(1.0f, rect->GetCoverage());
    EXPECT_TRUE(rect->IsDirty());
    EXPECT_FALSE(rect->CoversAll());
    EXPECT_TRUE(rect->Announces());
    auto region = Make<TRegionPaintShape>();
    EXPECT_EQ((UVRect{0, 0, 32767, 32767}), region->GetBounds());
    EXPECT_EQ((UVRect{0, 0, 32767, 32767}), region->GetMapBox());
    EXPECT_TRUE(region->CoversAll());
    EXPECT_EQ(nullptr, region->GetMask());
    auto primitive = Make<TPrimitivePaintShape>();
    EXPECT_EQ((UVRect{0, 0, 32767, 32767}), primitive->GetBounds());
    EXPECT_TRUE(primitive->CoversAll());
    EXPECT_FALSE(primitive->Announces());
    // Ids are handed out in order of construction, one apart. Making another shape between these
    // three would break both expectations.
    EXPECT_EQ(rect->GetID() + 1, region->GetID());
    EXPECT_EQ(region->GetID() + 1, primitive->GetID());
}

TEST_F(PaintShapeTest, NewPaintShapeMakesEachKindFromItsKey) {
    for (OSType key : {'srct', 'sovl', 'sply', 'srgn', 'sprm'}) {
        Held<TPaintShapeBase> shape(NewPaintShape(key));
        ASSERT_NE(nullptr, shape);
        EXPECT_EQ(key, shape->GetTokenKey());
    }
    // An unknown key makes nothing, so there is nothing to release here.
    EXPECT_EQ(nullptr, NewPaintShape('sxxx'));
}

// Tokens -----------------------------------------------------------------------------------------

TEST_F(PaintShapeTest, EveryKindReadsBackWhatItWrote) {
    auto rect = Make<TRectPaintShape>();
    rect->SetBounds(0.5f, 0.25f, 0.75f, 1.5f, false);
    rect->SetOpacity(0.5f);
    rect->SetUVSpace(3);
    rect->SetIsEx(true);
    TDrawTransform transform;
    // Reading works the flags out from the values again, so the flags set here must agree with
    // them: a differs from 1 and ty from 0, which gives both flags back as 1.
    transform.isTr = transform.isRo = 1;
    transform.a = 2, transform.ty = 0.5f;
    rect->SetTransform(&transform);
    shading_test::Held<> blue(shading_test::NewNode('sclr'));
    rect->SetShader(blue.get());
    auto oval = Make<TOvalPaintShape>();
    oval->SetBounds(1, 2, 3, 5, false);
    auto polygon = Make<TPolygonPaintShape>();
    polygon->SetBounds(0, 0, 0, 0, false); // as after reading: the first vertex starts the bounds
    for (Vector2 p : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 0}}) polygon->AddVertex(p.x, p.y);
    polygon->RebuildEdges();
    // Pixel (1, 2) covers u from 1 to 2 and v from 1 to 2, so the point (1.5, 1.5) tested further
    // down falls on it.
    auto region = Region({{{1, 2}, 200}});
    auto primitive = Make<TPrimitivePaintShape>();
    primitive->SetShader(blue.get());

    // The list holds plain base pointers and owns nothing; the five holders above must outlive the
    // loop.
    for (TPaintShapeBase* shape : std::initializer_list<TPaintShapeBase*>{rect.get(), oval.get(), polygon.get(),
                                                                          region.get(), primitive.get()}) {
        // Puts the shape's written text into the message of any failure in this round, which tells
        // the kinds apart.
        SCOPED_TRACE(Stored(*shape));
        Held<TPaintShapeBase> back = ReadShape(Stored(*shape));
        ASSERT_NE(nullptr, back);
        ExpectSameStoredFields(*shape, *back);
    }
    auto* polygonBack = dynamic_cast<TPolygonPaintShape*>(ReadShape(Stored(*polygon)).release());
    Held<TPolygonPaintShape> heldPolygon(polygonBack);
    // Four vertices give three edges: the triangle is closed by repeating its first vertex, and an
    // edge joins each vertex to the next.
    ASSERT_EQ(4, polygonBack->CountVertices());
    EXPECT_EQ(3, polygonBack->CountEdges()) << "the edges are rebuilt after reading";
    auto* regionBack = dynamic_cast<TRegionPaintShape*>(ReadShape(Stored(*region)).release());
    Held<TRegionPaintShape> heldRegion(regionBack);
    ASSERT_NE(nullptr, regionBack->GetMask());
    // A region that was never compacted must not come back marked as compacted.
    EXPECT_FALSE(regionBack->IsCompacted());
    Call call;
    EXPECT_TRUE(regionBack->TestCoverage({1.5f, 1.5f}, call.element)) << "the painted pixel came back";
    // A mask value counts as value / 256, so 200 gives 0.78125. The coverage table further down
    // shows the exception at the top: 255 counts as full coverage.
    EXPECT_FLOAT_EQ(200 / 256.0f, call.element.coverage);
}

TEST_F(PaintShapeTest, TheUVSpaceIsStoredTimesFour) {
    auto rect = Make<TRectPaintShape>();
    // Space 3 is written as 12, and the hand-written 8 below reads back as 2. Checking the two
    // directions apart catches a factor that is dropped on both sides, which a round trip would
    // hide.
    rect->SetUVSpace(3);
    EXPECT_NE(std::string::npos, Stored(*rect).find("uvsp 12")) << Stored(*rect);
    Held<TPaintShapeBase> back = ReadShape("srct { uvsp 8 }");
    EXPECT_EQ(2, back->GetUVSpace());
}

TEST_F(PaintShapeTest, ReadingTheOpacityResetsTheCoverage) {
    // The file carries opacity alone. Coverage starts at 1 in a new shape, so it has to follow the
    // value read or it would still be 1 here.
    Held<TPaintShapeBase> back = ReadShape("srct { opac 0.25 }");
    EXPECT_EQ(0.25f, back->GetOpacity());
    EXPECT_EQ(0.25f, back->GetCoverage());
}

TEST_F(PaintShapeTest, AMovieMapWrittenForVersionThreeReadsBackAsTheDefaultShader) {
    auto rect = Make<TRectPaintShape>();
    shading_test::Held<> movie(shading_test::NewNode('smov'));
    rect->SetShader(movie.get());
    std::string text;
    {
        // The version applies to the writing only. The scope ends before ReadShape runs, so the
        // text is read under the version in force outside it.
        FileVersionScope version(3);
        text = Stored(*rect);
    }
    EXPECT_EQ(std::string::npos, text.find("Ashe"));
    Held<TPaintShapeBase> back = ReadShape(text);
    ASSERT_NE(nullptr, back->GetShader());
    EXPECT_EQ(OSType{'sclr'}, back->GetShader()->GetKind());
    // Writing for the old version may leave the shader out of the text but must not replace it in
    // the live shape.
    EXPECT_EQ(OSType{'smov'}, rect->GetShader()->GetKind()) << "the shape keeps its own shader";
}

TEST_F(PaintShapeTest, AnEmptyShaderListReadsAsTheDefaultShader) {
    // The list is present but holds no node. The shape still ends up with a shader, unlike a shape
    // with no shader set, which has none.
    Held<TPaintShapeBase> back = ReadShape("srct { shdr { } }");
    ASSERT_NE(nullptr, back->GetShader());
    EXPECT_EQ(OSType{'sclr'}, back->GetShader()->GetKind());
}

TEST_F(PaintShapeTest, ReadingATransformSetsItsFlagsFromItsValues) {
    struct Case {
        const char* text;
        uint8_t isTr, isRo;
    };
    // A translation of 2 sets isTr alone. A matrix that differs from the identity sets both flags,
    // even with a translation of zero, as the third row shows.
    const Case cases[] = {{"srct { trns 1, 0, 0, 1, 0, 0 }", 0, 0},
                          {"srct { trns 1, 0, 0, 1, 2, 0 }", 1, 0},
                          {"srct { trns 1, 0.5, 0, 1, 0, 0 }", 1, 1}};
    for (const Case& c : cases) {
        Held<TPaintShapeBase> back = ReadShape(c.text);
        ASSERT_NE(nullptr, back->GetTransform()) << c.text;
        EXPECT_EQ(c.isTr, back->GetTransform()->isTr) << c.text;
        EXPECT_EQ(c.isRo, back->GetTransform()->isRo) << c.text;
    }
}

// Coverage ---------------------------------------------------------------------------------------

/// A request at (u, v) in UV space 0 of the square (0, 0)-(4, 4), wrapping in u when asked.
struct At {
    // The square is 4 units wide, so 4 is also the period by which a point is moved when wrapU is
    // set.
    explicit At(float u, float v, bool wrapU = false) {
        call.point.u = u;
        call.point.v = v;
        call.space.minimum = {0, 0};
        call.space.maximum = {4, 4};
        call.space.wrapU = wrapU ? 1 : 0;
    }
    Call call;
};

TEST_F(PaintShapeTest, CoverageByKind) {
    // Row 3 is the lowest row and covers v from 0 to 1. At opacity 0.5 the value 128 gives 128 /
    // 256 * 0.5 = 0.25, 255 counts as full and gives 0.5, and 0 puts the point outside the shape
    // altogether.
    auto region = Region({{{0, 3}, 128}, {{1, 3}, 255}, {{2, 3}, 0}});
    region->SetOpacity(0.5f);
    auto polygon = Make<TPolygonPaintShape>();
    // A diamond whose left and right vertices lie at v = 2.
    for (Vector2 p : {Vector2{2, 1}, Vector2{3, 2}, Vector2{2, 3}, Vector2{1, 2}, Vector2{2, 1}})
        polygon->AddVertex(p.x, p.y);
    polygon->ComputeScale();
    // Two vertices make a single edge, which encloses nothing. Counting crossings to the left of
    // (3, 1) would find one, at u = 1, and take the point for inside.
    auto line = Make<TPolygonPaintShape>();
    line->AddVertex(0, 0);
    line->AddVertex(4, 4);
    line->ComputeScale();
    auto hanging = Make<TRectPaintShape>();
    // Spans u from -1 to 1. With a period of 4 the point u = 3.5 is the same place as -0.5 and
    // lies inside; without wrapping it stays at 3.5 and misses.
    hanging->SetBounds(0, -1, 4, 1, false);
    auto oval = Make<TOvalPaintShape>();
    // Centre (2, 1), radii 2 in u and 1 in v. For the corner point (0.2, 0.2) the sum of squares
    // is 0.9 * 0.9 + 0.8 * 0.8 = 1.45, which is more than 1, so it is outside though within the
    // bounds.
    oval->SetBounds(0, 0, 2, 4, false);

    struct Case {
        const char* name;
        TPaintShapeBase* shape;
        At at;
        bool inside;
        float coverage;
    };
    Case cases[] = {
        {"region pixel 128", region.get(), At(0.5f, 0.5f), true, 0.25f},
        {"region pixel 255", region.get(), At(1.5f, 0.5f), true, 0.5f},
        {"region pixel 0", region.get(), At(2.5f, 0.5f), false, 0},
        // A point at a vertex's v counts both edges meeting there: right of the left vertex the
        // two crossings cancel.
        {"diamond at its left vertex's v", polygon.get(), At(1.5f, 2), false, 0},
        {"diamond just above its left vertex's v", polygon.get(), At(1.5f, 2.01f), true, 1},
        {"diamond left of its left vertex", polygon.get(), At(0.5f, 2), false, 0},
        {"diamond inside", polygon.get(), At(2, 1.5f), true, 1},
        {"diamond outside", polygon.get(), At(3, 3), false, 0},
        {"one edge", line.get(), At(3, 1), false, 0},
        {"over the low u edge, near umax, wrapping", hanging.get(), At(3.5f, 2, true), true, 1},
        {"over the low u edge, near umax, not wrapping", hanging.get(), At(3.5f, 2, false), false, 0},
        {"over the low u edge, inside", hanging.get(), At(0.5f, 2, false), true, 1},
        {"oval centre", oval.get(), At(2, 1), true, 1},
        {"oval corner", oval.get(), At(0.2f, 0.2f), false, 0},
    };
    for (Case& c : cases) {
        Vector2 uv;
        PaintShapeBounds element = c.shape->GetBoundsRecord();
        // A shape's own record starts with coverage 1. Clearing it shows that IsInside wrote the
        // value; otherwise the rows that expect 1 would pass untouched.
        element.coverage = 0;
        EXPECT_EQ(c.inside, c.shape->IsInside(c.at.call.request, uv, element)) << c.name;
        // Coverage is compared for points inside alone, so what the record holds after a miss is
        // left open.
        if (c.inside) EXPECT_FLOAT_EQ(c.coverage, element.coverage) << c.name;
    }
}

TEST_F(PaintShapeTest, ThePointFoundOverTheLowEdgeIsMovedBackAPeriod) {
    auto hanging = Make<TRectPaintShape>();
    hanging->SetBounds(0, -1, 4, 1, false);
    At at(3.5f, 2, true);
    Vector2 uv;
    PaintShapeBounds element = hanging->GetBoundsRecord();
    ASSERT_TRUE(hanging->IsInside(at.call.request, uv, element));
    // The point handed back is 3.5 - 4 = -0.5, in the shape's own range and not in the request's.
    // Shading has to go on from this point.
    EXPECT_FLOAT_EQ(-0.5f, uv.x);
}

TEST_F(PaintShapeTest, AShapeOfAnotherUVSpaceNeverApplies) {
    auto rect = Make<TRectPaintShape>();
    rect->SetBounds(0, 0, 4, 4, false);
    rect->SetUVSpace(1);
    At at(1, 1);
    Vector2 uv;
    PaintShapeBounds element = rect->GetBoundsRecord();
    EXPECT_FALSE(rect->IsInside(at.call.request, uv, element));
    // callerWord carries the UV space of the request. The bounds contain the point both times, so
    // the space number alone decides the answer.
    at.call.point.callerWord = 1;
    EXPECT_TRUE(rect->IsInside(at.call.request, uv, element));
}

TEST_F(PaintShapeTest, TheTransformMapsThePointBackIntoShapeSpace) {
    auto rect = Make<TRectPaintShape>();
    rect->SetBounds(0, 0, 1, 1, false);
    TDrawTransform shift;
    shift.isTr = 1;
    shift.tx = 2; // shape space (0..1) lies at u 2..3
    rect->SetTransform(&shift);
    Vector2 uv;
    PaintShapeBounds element = rect->GetBoundsRecord();
    // The translation is undone before the bounds are tested: 2.5 - 2 = 0.5 is inside, while 0.5 -
    // 2 = -1.5 in the last check is not. The temporary request lives until the end of the full
    // expression, long enough for the call.
    EXPECT_TRUE(rect->IsInside(At(2.5f, 0.5f).call.request, uv, element));
    EXPECT_FLOAT_EQ(0.5f, uv.x);
    EXPECT_FALSE(rect->IsInside(At(0.5f, 0.5f).call.request, uv, element));
}

/// A polygon read from a file: the square (0, 0)-(1, 1) walked along its edges in `perSide`
/// steps per side, closed.
std::string SquareText(int32_t perSide) {
    // The first vertex has the token st and the later ones s1. The text holds 4 * perSide + 1
    // vertices, as the last one returns to (0, 0): 5 for one step per side, 40001 for 10000.
    std::string text = "sply { p2   {\n";
    auto add = [&](float u, float v, bool first) {
        text += first ? "st  " : "s1  ";
        text += " " + std::to_string(u) + ", " + std::to_string(v) + "\n";
    };
    add(0, 0, true);
    // Each position is worked out as i * step and not by adding up steps, so rounding does not
    // build up along a side. With 10000 steps a position needs four decimals, and to_string writes
    // six.
    const float step = 1.0f / perSide;
    for (int32_t i = 1; i <= perSide; ++i) add(i * step, 0, false);
    for (int32_t i = 1; i <= perSide; ++i) add(1, i * step, false);
    for (int32_t i = 1; i <= perSide; ++i) add(1 - i * step, 1, false);
    for (int32_t i = 1; i <= perSide; ++i) add(0, 1 - i * step, false);
    return text + "} }";
}

TEST_F(PaintShapeTest, APolygonOfFortyThousandVerticesAnswersLikeItsFiveCorners) {
    Held<TPaintShapeBase> many = ReadShape(SquareText(10000));
    Held<TPaintShapeBase> corners = ReadShape(SquareText(1));
    auto* polygon = dynamic_cast<TPolygonPaintShape*>(many.get());
    ASSERT_NE(nullptr, polygon);
    ASSERT_EQ(40001, polygon->CountVertices());
    many->ComputeScale();
    corners->ComputeScale();
    // Edge n starts at vertex n, so the last of the 40000 edges starts at vertex 40000. A 16-bit
    // signed number could not hold that.
    EXPECT_EQ(40000, polygon->GetEdge(40000).first) << "edge numbers beyond 32767 stay whole";
    // Between the long polygon's vertex rows, where no vertex's v counts twice.
    const Vector2 points[] = {{0.5f, 0.50005f}, {0.9f, 0.10005f}, {0.1f, 0.95005f}, {1.5f, 0.50005f},
                              {-0.5f, 0.50005f}, {0.5f, 1.5f}, {0.99f, 0.98995f}, {0.75f, 0.99905f}};
    int32_t inside = 0;
    for (const Vector2& p : points) {
        // Each polygon writes to a record of its own, so one answer cannot leak into the other.
        PaintShapeBounds a = many->GetBoundsRecord(), b = corners->GetBoundsRecord();
        const bool expected = corners->TestCoverage(p, b);
        inside += expected;
        EXPECT_EQ(expected, many->TestCoverage(p, a)) << p.x << ", " << p.y;
    }
    // Guards the comparison above: two polygons that gave the same answer everywhere would agree
    // at each point and still be wrong.
    EXPECT_EQ(5, inside) << "points inside and outside";
}

TEST_F(PaintShapeTest, StaleEdgesAreComputedForTheCallWithoutChangingTheShape) {
    auto polygon = Make<TPolygonPaintShape>();
    for (Vector2 p : {Vector2{0, 0}, Vector2{2, 0}, Vector2{2, 2}, Vector2{0, 2}, Vector2{0, 0}})
        polygon->AddVertex(p.x, p.y);
    // Adding vertices leaves the edges out of date. TestCoverage works out the ones it needs for
    // that call, and the count of 0 afterwards shows that they are not kept, so a reader never
    // changes a shape that other threads may be using.
    ASSERT_TRUE(polygon->IsDirty());
    PaintShapeBounds element = polygon->GetBoundsRecord();
    EXPECT_TRUE(polygon->TestCoverage({1, 1}, element));
    EXPECT_FALSE(polygon->TestCoverage({3, 1}, element));
    EXPECT_EQ(0, polygon->CountEdges());
    EXPECT_TRUE(polygon->IsDirty());
}

// Geometry ---------------------------------------------------------------------------------------

TEST_F(PaintShapeTest, TheMapBoxFollowsTheBoundsWithItsScale) {
    auto rect = Make<TRectPaintShape>();
    // The last argument keeps the map box as it is when true. When false, the map box is carried
    // along with the bounds.
    rect->SetBounds(0, 0, 1, 1, true);
    rect->SetMapBox({0, 0, 2, 4}); // twice as tall, four times as wide as the bounds
    rect->SetBounds(1, 1, 3, 2, false);
    EXPECT_EQ((UVRect{1, 1, 3, 2}), rect->GetBounds());
    // The map box was 2 times as tall and 4 times as wide as the bounds. The new bounds are 2 tall
    // and 1 wide, so it becomes 2 * 2 = 4 tall and 1 * 4 = 4 wide, starting at (1, 1).
    EXPECT_EQ((UVRect{1, 1, 5, 5}), rect->GetMapBox());
    rect->SetBounds(1, 1, 3, 2, true);
    EXPECT_EQ((UVRect{1, 1, 5, 5}), rect->GetMapBox()) << "kept";
    // With true the map box alone moves, 1 in u and 2 in v. With false, below, bounds and map box
    // move together.
    rect->Offset({1, 2}, true);
    EXPECT_EQ((UVRect{3, 2, 7, 6}), rect->GetMapBox());
    EXPECT_EQ((UVRect{1, 1, 3, 2}), rect->GetBounds());
    rect->Offset({1, 0}, false);
    EXPECT_EQ((UVRect{1, 2, 3, 3}), rect->GetBounds());
    EXPECT_EQ((UVRect{3, 3, 7, 7}), rect->GetMapBox());
}

TEST_F(PaintShapeTest, AZeroOldExtentKeepsTheMapBoxScaleAtOne) {
    auto rect = Make<TRectPaintShape>();
    // Old bounds without extent give no ratio to scale by: it would be 0 / 0. The factor falls
    // back to 1, so the map box takes the new height 2 and width 3.
    rect->SetBounds(0, 0, 0, 0, false);
    rect->SetMapBox({0, 0, 0, 0});
    rect->SetBounds(0, 0, 2, 3, false);
    EXPECT_EQ((UVRect{0, 0, 2, 3}), rect->GetMapBox());
}

TEST_F(PaintShapeTest, APolygonsVerticesMoveAndScaleWithItsBounds) {
    auto polygon = Make<TPolygonPaintShape>();
    for (Vector2 p : {Vector2{0, 0}, Vector2{2, 1}, Vector2{1, 2}}) polygon->AddVertex(p.x, p.y);
    EXPECT_EQ((UVRect{0, 0, 2, 2}), polygon->GetBounds());
    polygon->SetBounds(1, 1, 2, 5, false);
    EXPECT_EQ((Vector2{1, 1}), polygon->GetVertex(1));
    // Bounds 2 by 2 become 4 wide and 1 tall from (1, 1), a factor of 2 in u and 0.5 in v. Vertex
    // (2, 1) therefore lands at (1 + 2 * 2, 1 + 1 * 0.5) = (5, 1.5).
    EXPECT_EQ((Vector2{5, 1.5f}), polygon->GetVertex(2));
    EXPECT_EQ((Vector2{3, 2}), polygon->GetVertex(3));
    polygon->SetLastVertex(0, 4);
    // Moving the last vertex to (0, 4) pushes the left edge out to 0 and the bottom to 4, and the
    // map box is brought into line with the bounds.
    EXPECT_EQ((UVRect{1, 0, 4, 5}), polygon->GetBounds());
    EXPECT_EQ(polygon->GetBounds(), polygon->GetMapBox());
    Vector2 last;
    polygon->GetLastVertex(last);
    EXPECT_EQ((Vector2{0, 4}), last);
}

TEST_F(PaintShapeTest, FitToRangeBringsBoxesBackByWholePeriods) {
    struct Case {
        UVRect bounds;
        bool wrapU;
        UVRect expected;
    };
    const Case cases[] = {
        {{1, 9, 2, 10}, true, {1, 1, 2, 2}},    // wholly right of umax: two periods back
        {{1, -7, 2, -6}, true, {1, 1, 2, 2}},   // left of umin: forward
        {{1, 3, 2, 5}, true, {1, -1, 2, 1}},    // hanging over umax: once more back
        {{1, 9, 2, 10}, false, {1, 9, 2, 10}},  // no wrap: left alone
        {{2, 10, 1, 0}, false, {1, 0, 2, 4}},   // ordered, cut to the width
    };
    for (const Case& c : cases) {
        auto rect = Make<TRectPaintShape>();
        // The bounds go in as listed, the last row with its edges the wrong way round, so that
        // FitToRange is the call that has to order them.
        rect->SetBounds(c.bounds.top, c.bounds.left, c.bounds.bottom, c.bounds.right, false);
        UVSpaceRecord space;
        space.minimum = {0, 0};
        space.maximum = {4, 4};
        space.wrapU = c.wrapU;
        rect->FitToRange(space);
        EXPECT_EQ(c.expected, rect->GetBounds()) << c.bounds;
    }
}

TEST_F(PaintShapeTest, HandlesAreTheCornerSquares) {
    auto rect = Make<TRectPaintShape>();
    rect->SetBounds(1000, 1000, 2000, 3000, false);
    struct Case {
        Vector2 point;
        int32_t handle;
    };
    // Handles are numbered top left 1, top right 2, bottom left 3, bottom right 4, and 0 means no
    // hit. A point 100 off a corner in both directions still hits, and one 176 away does not.
    const Case cases[] = {{{1000, 1000}, 1}, {{3100, 900}, 2}, {{900, 2100}, 3},
                          {{3000, 2000}, 4}, {{2000, 1500}, 0}, {{1176, 1000}, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.handle, rect->HitHandle(c.point)) << c.point.x << ", " << c.point.y;
    rect->SetBounds(0, 0, 1000, 1000, false);
    // The square round corner (0, 0) reaches below u = 0. A u of 15900 is -100 taken one period of
    // 16000 further, so it hits handle 1.
    EXPECT_EQ(1, rect->HitHandle({16000 - 100, 10})) << "a square over the low edge reaches round";
}

TEST_F(PaintShapeTest, PixelsRunDownFromTheMapBoxsBottomEdge) {
    auto rect = Make<TRectPaintShape>();
    rect->SetBounds(0, 0, 2, 4, false);
    TPaletteImage image;
    // Eight pixels over 4 units of u and four over 2 units of v make two pixels a unit. Point (1,
    // 0.5) gives h = 1 * 2 = 2 and v = (2 - 0.5) * 2 = 3, since rows count down from v = 2.
    image.AllocateWithTiles(&fStore, 8, 4, 8, 4, {65535, 65535, 65535}, 8);
    int16_t h = 0, v = 0;
    rect->UVToPixel({1, 0.5f}, image, h, v);
    EXPECT_EQ(2, h);
    EXPECT_EQ(3, v);
    // The conversion needs the scale of the map box to the image and brings it up to date itself,
    // which clears the dirty mark.
    EXPECT_FALSE(rect->IsDirty());
    Vector2 uv;
    rect->PixelToUV(2, 3, image, uv);
    // Going back gives the corner of the pixel where its column and row begin, not its centre: u =
    // 2 / 2 and v = 2 - 3 / 2.
    EXPECT_EQ((Vector2{1, 0.5f}), uv);
    // Far outside the 16-bit plane the pixel clamps (a plain conversion would be undefined).
    rect->UVToPixel({1e9f, -1e9f}, image, h, v);
    EXPECT_EQ(32767, h);
    // A large negative v lies far down the image, so it clamps at the high end as well.
    EXPECT_EQ(32767, v);
}

TEST_F(PaintShapeTest, OutlinesByKind) {
    auto rect = Make<TRectPaintShape>();
    rect->SetBounds(0, 0, 1, 2, false);
    std::unique_ptr<TDynamicArray> outline = rect->GetOutline();
    // Four corners plus the first repeated to close the outline; the second point is the corner at
    // high u and low v.
    ASSERT_EQ(5, outline->Count());
    EXPECT_EQ((Vector2{2, 0}), *reinterpret_cast<Vector2*>(outline->Get(2)));
    auto oval = Make<TOvalPaintShape>();
    oval->SetBounds(0, 0, 2, 4, false);
    outline = oval->GetOutline();
    // 32 steps of 11.25 degrees plus the closing point. Point 9 is eight steps on, at 90 degrees:
    // from centre (2, 1) with a v radius of 1 that is (2, 2), compared with a tolerance because of
    // the trigonometry.
    ASSERT_EQ(33, outline->Count());
    EXPECT_EQ((Vector2{4, 1}), *reinterpret_cast<Vector2*>(outline->Get(1)));
    EXPECT_EQ((Vector2{4, 1}), *reinterpret_cast<Vector2*>(outline->Get(33)));
    const Vector2 quarter = *reinterpret_cast<Vector2*>(outline->Get(9)); // 90 degrees
    EXPECT_NEAR(2, quarter.x, 1e-5);
    EXPECT_NEAR(2, quarter.y, 1e-5);
    EXPECT_EQ(nullptr, Make<TPrimitivePaintShape>()->GetOutline());
}

// Copies -----------------------------------------------------------------------------------------

TEST_F(PaintShapeTest, AShaderOfTheKindItHasGivesTheShapesOwnShaderItsValues) {
    auto rect = Make<TRectPaintShape>();
    auto colourNode = [](float red) {
        auto* node = static_cast<TPlainColorShader*>(shading_test::NewNode('sclr'));
        TColor colour;
        colour.SetRGB(red, 0, 1);
        node->SetColor(colour);
        return node;
    };
    shading_test::Held<> first(colourNode(1));
    rect->SetShader(first.get());
    TShaderNode* own = rect->GetShader();
    // SetShader makes a node for the shape and leaves the caller's alone, so caller and shape each
    // release their own.
    ASSERT_NE(first.get(), own);
    shading_test::Held<> second(colourNode(0.25f));
    rect->SetShader(second.get());
    // Keeping the address matters to anyone who holds it, such as an animation that was given the
    // shader as its target. The new values are copied into the existing node.
    ASSERT_EQ(own, rect->GetShader()) << "the shape keeps its node of that kind";
    float red = 0, green = 0, blue = 0;
    static_cast<TPlainColorShader*>(rect->GetShader())->GetConstantColor().GetRGB(red, green, blue);
    EXPECT_FLOAT_EQ(0.25f, red);
    EXPECT_FLOAT_EQ(1, blue);
}

TEST_F(PaintShapeTest, ClonesKeepTheIdAndOwnTheirShaderAndTransform) {
    auto rect = Make<TRectPaintShape>();
    shading_test::Held<> colour(shading_test::NewNode('sclr'));
    rect->SetShader(colour.get());
    TDrawTransform transform;
    transform.isTr = 1;
    transform.tx = 1;
    rect->SetTransform(&transform);
    TPointerList shapes;
    shapes.Append(rect.get());
    std::unique_ptr<TPointerList> copies(ClonePaintShapes(shapes));
    ASSERT_EQ(1, copies->Count());
    // The list and the clone in it are taken over separately: the unique_ptr frees the list, and
    // this holder releases the shape.
    Held<TPaintShapeBase> copy(static_cast<TPaintShapeBase*>(copies->At(1)));
    EXPECT_EQ(OSType{'srct'}, copy->GetTokenKey());
    // A clone stands for the same shape and does not draw a new id, unlike a newly constructed
    // one.
    EXPECT_EQ(rect->GetID(), copy->GetID());
    EXPECT_NE(rect->GetShader(), copy->GetShader());
    EXPECT_NE(rect->GetTransform(), copy->GetTransform());
    EXPECT_EQ(1.0f, copy->GetTransform()->tx);
    EXPECT_NE(colour.get(), rect->GetShader()) << "the shape keeps a copy of its own";
}

TEST_F(PaintShapeTest, ARegionCloneSharesItsMask) {
    auto region = Region({});
    Held<TPaintShapeBase> copy(region->Clone(0));
    auto* regionCopy = dynamic_cast<TRegionPaintShape*>(copy.get());
    ASSERT_NE(nullptr, regionCopy);
    EXPECT_EQ(region->GetMask(), regionCopy->GetMask());
    // The clone adds itself as a user of the mask and copies no pixels. The count is what tells a
    // later stroke that it has to copy the mask before painting.
    EXPECT_EQ(2, region->GetMask()->CountUsers());
}

TEST_F(PaintShapeTest, ARegionCompactsOnlyWhenSomethingIsPainted) {
    // False means the region has nothing worth keeping, whether for want of a mask or of paint. A
    // rectangle has no mask to crop and answers true.
    EXPECT_FALSE(Make<TRegionPaintShape>()->Compact()) << "no mask";
    EXPECT_FALSE(Region({})->Compact()) << "nothing painted";
    auto painted = Region({{{1, 1}, 255}});
    EXPECT_TRUE(painted->Compact());
    EXPECT_TRUE(Make<TRectPaintShape>()->Compact());
}

// Shading ----------------------------------------------------------------------------------------

TEST_F(PaintShapeTest, APrimitiveShapeKeepsItsUVSpacePerThread) {
    auto primitive = Make<TPrimitivePaintShape>();
    primitive->SetUVSpace(2);
    int32_t seen = -1;
    std::thread other([&] {
        primitive->SetUVSpace(5);
        // The value is stored in seen and checked after join, so the two threads never touch it at
        // the same time. The main thread's 2 must survive the 5 set by the other.
        seen = primitive->GetUVSpace();
    });
    other.join();
    EXPECT_EQ(5, seen);
    EXPECT_EQ(2, primitive->GetUVSpace());
}

TEST_F(PaintShapeTest, ShadingWritesTheCallsRecordNotTheShape) {
    auto rect = Make<TRectPaintShape>();
    rect->SetBounds(0, 0, 4, 4, false);
    rect->SetCoversAll(true);
    rect->SetOpacity(0.5f);
    shading_test::Held<> colour(shading_test::NewNode('sclr'));
    rect->SetShader(colour.get());
    const PaintShapeBounds before = rect->GetBoundsRecord();
    At at(1, 1);
    // The space is made larger than the shape's 4 by 4 box, so the map box laid over the space can
    // be told from the shape's own.
    at.call.space.maximum = {8, 8};
    Vector2 uv;
    PaintShapeBounds element = rect->GetBoundsRecord();
    // IsInside has to run before Shade: it puts the coverage, here the opacity 0.5, into the
    // record that Shade goes on with.
    ASSERT_TRUE(rect->IsInside(at.call.request, uv, element));
    rect->Shade(at.call.request, element);
    EXPECT_EQ(0.5f, element.coverage);
    EXPECT_EQ((UVRect{0, 0, 8, 8}), element.mapBox) << "a covers-all shape lays its picture over the space";
    EXPECT_EQ(before, rect->GetBoundsRecord());
}

/// What shading one point through one shape gives: applies, coverage, colour.
struct Shaded {
    bool inside = false;
    float coverage = 0;
    float red = 0, green = 0, blue = 0;
    // The floats are compared exactly. That is intended: the same arithmetic on the same input
    // must give equal results whichever thread runs it.
    friend bool operator==(const Shaded&, const Shaded&) = default;
};

Shaded ShadeThrough(const TPaintShapeBase& shape, float u, float v) {
    At at(u, v);
    // A known starting colour makes the result of a missed point the same in each run.
    at.call.record.color = TColor();
    Shaded result;
    Vector2 uv;
    PaintShapeBounds element = shape.GetBoundsRecord();
    result.inside = shape.IsInside(at.call.request, uv, element);
    if (result.inside) {
        // Shade must be given the point IsInside found, since a transform or wrapping may have
        // moved it away from the requested u, v.
        at.call.point.u = uv.x, at.call.point.v = uv.y;
        shape.Shade(at.call.request, element);
    }
    result.coverage = element.coverage;
    at.call.record.color.GetRGB(result.red, result.green, result.blue);
    return result;
}

TEST_F(PaintShapeTest, ThreadsShadingTheSameShapesGetTheSingleThreadResults) {
    shading_test::Held<> colour(shading_test::NewNode('sclr'));
    auto rect = Make<TRectPaintShape>();
    rect->SetBounds(0.5f, 0.5f, 2.5f, 3, false);
    rect->SetOpacity(0.5f);
    auto polygon = Make<TPolygonPaintShape>();
    polygon->SetBounds(0, 0, 0, 0, false);
    for (Vector2 p : {Vector2{0, 0}, Vector2{4, 1}, Vector2{2, 4}, Vector2{0, 0}}) polygon->AddVertex(p.x, p.y);
    auto oval = Make<TOvalPaintShape>();
    oval->SetBounds(1, 1, 3, 4, false);
    auto region = Region({{{0, 3}, 128}, {{1, 2}, 255}, {{3, 0}, 64}});
    std::vector<TPaintShapeBase*> shapes{rect.get(), polygon.get(), oval.get(), region.get()};
    for (TPaintShapeBase* shape : shapes) shape->SetShader(colour.get());
    std::vector<PaintShapeBounds> records;
    for (TPaintShapeBase* shape : shapes) records.push_back(shape->GetBoundsRecord());

    constexpr int kPoints = 1000;
    auto run = [&](std::vector<Shaded>& out) {
        out.clear();
        // Walks a grid of 40 columns by 25 rows, u from 0.05 to 3.95 and v from 0.03 to 3.87, so
        // the points cover the square and fall both inside and outside the shapes. With four
        // shapes a run gives 4000 results.
        for (int i = 0; i < kPoints; ++i)
            for (TPaintShapeBase* shape : shapes)
                out.push_back(ShadeThrough(*shape, (i % 40) * 0.1f + 0.05f, (i / 40) * 0.16f + 0.03f));
    };
    std::vector<Shaded> expected;
    run(expected);
    // All eight vectors exist before the first thread starts and the outer vector is not resized
    // after that, so the reference each thread holds stays valid and no two threads write to the
    // same one.
    std::vector<std::vector<Shaded>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&] { run(result); });
    for (std::thread& t : threads) t.join();
    for (size_t t = 0; t < results.size(); ++t) EXPECT_TRUE(expected == results[t]) << "thread " << t;
    // The shapes' own records must be what they were before the first run.
    for (size_t i = 0; i < shapes.size(); ++i) EXPECT_EQ(records[i], shapes[i]->GetBoundsRecord()) << i;
    EXPECT_TRUE(polygon->IsDirty()) << "stale edges were computed per call, not stored";
}

/// A brush that paints pixel (1, 1) with 100 and counts its stamps.
class TPixelBrush final : public TPaintBrush {
public:
    TPixelBrush() : TPaintBrush('brsh') {}
    TPaintBrush* Clone() const override { return nullptr; }
    void Refit() override {}
    void DrawPreview(const Rect16&, KPort&) override {}
    void Stamp(TTiledImage& image, TPaintShapeBase*, bool project, bool useOpacity) override {
        ++stamps;
        EXPECT_FALSE(project);
        EXPECT_TRUE(useOpacity);
        TPixelAccessor to(image);
        to.MoveTo(1, 1);
        const uint8_t value = 100;
        to.SetPixel(&value);
    }
    int stamps = 0;
};

uint8_t MaskPixel(TTiledImage& mask, int32_t h, int32_t v) {
    TPixelAccessor at(mask);
    at.MoveTo(h, v);
    // One byte is enough because the masks here are 8 bits deep.
    uint8_t value = 0;
    at.GetPixel(&value);
    return value;
}

TEST_F(PaintShapeTest, AStrokeStampsTheRegionsOwnMask) {
    auto region = Region({});
    Held<TRegionPaintShape> sharing(static_cast<TRegionPaintShape*>(region->Clone(0)));
    ASSERT_EQ(region->GetMask(), sharing->GetMask());
    TPixelBrush brush;
    region->PaintStroke(&brush, nullptr, false);
    EXPECT_EQ(1, brush.stamps);
    // Copying has to come before the stamp; otherwise the paint would also show up in the clone,
    // which the check of its pixel below rules out.
    ASSERT_NE(region->GetMask(), sharing->GetMask()) << "a shared mask is copied first";
    EXPECT_EQ(100, MaskPixel(*region->GetMask(), 1, 1));
    EXPECT_NE(100, MaskPixel(*sharing->GetMask(), 1, 1));

    auto fresh = Make<TRegionPaintShape>();
    fresh->PaintStroke(&brush, nullptr, false);
    ASSERT_NE(nullptr, fresh->GetMask()) << "a region without a mask gets one";
    EXPECT_EQ(GetPaintMaskSize(), fresh->GetMask()->GetWidth());
    // The new mask is attached to the region before the brush is applied, so the first stroke is
    // not lost.
    EXPECT_EQ(100, MaskPixel(*fresh->GetMask(), 1, 1));
}

TEST_F(PaintShapeTest, CompactCropsTheMaskToItsPaintedTilesAndExpandGrowsItBack) {
    // A 16 x 16 mask of 4 x 4 tiles over (0, 0, 16, 16): one pixel per unit, row 0 at v = 16.
    auto region = Make<TRegionPaintShape>();
    auto* mask = new TMapImage;
    mask->AllocateWithTiles(&fStore, 16, 16, 4, 4, {65535, 65535, 65535}, 8);
    region->SetMask(mask);
    // A new region covers all, so this is switched off to give it an area of its own. Its map box
    // then follows the bounds to (0, 0, 16, 16).
    region->SetCoversAll(false);
    region->SetBounds(0, 0, 16, 16, false);
    EXPECT_FALSE(region->Compact()) << "nothing painted";
    {
        TPixelAccessor to(*mask);
        to.MoveTo(9, 2);
        const uint8_t value = 100;
        to.SetPixel(&value);
    }
    ASSERT_TRUE(region->Compact());
    EXPECT_TRUE(region->IsCompacted());
    EXPECT_EQ(4, region->GetMask()->GetWidth());
    EXPECT_EQ(4, region->GetMask()->GetHeight());
    // Pixel (9, 2) lies in the tile of columns 8 to 11 and rows 0 to 3. That is u from 8 to 12
    // and, with row 0 at the top v of 16, v from 12 to 16.
    EXPECT_EQ((UVRect{12, 8, 16, 12}), region->GetMapBox()) << "the painted tile's rectangle";
    const UVRect& b = region->GetBounds();
    // The centre of the painted pixel is u = 9.5, v = 16 - 2.5 = 13.5. The bounds may be tighter
    // than the tile but must still contain it.
    EXPECT_TRUE(b.left <= 9.5f && 9.5f <= b.right && b.top <= 13.5f && 13.5f <= b.bottom) << b;
    // The column is now counted from the tile's left edge, 9 - 8 = 1, while the row stays 2. The
    // mask is asked for again because Compact may have put another in its place.
    EXPECT_EQ(100, MaskPixel(*region->GetMask(), 1, 2));

    UVSpaceRecord whole;
    whole.maximum = {16, 16};
    region->Expand(whole);
    EXPECT_FALSE(region->IsCompacted());
    // The cropped mask has 4 pixels over 4 units. Keeping one pixel a unit over 16 units brings
    // back the old size.
    EXPECT_EQ(16, region->GetMask()->GetWidth());
    EXPECT_EQ(16, region->GetMask()->GetHeight());
    EXPECT_EQ((UVRect{0, 0, 16, 16}), region->GetMapBox());
    EXPECT_EQ((UVRect{0, 0, 16, 16}), region->GetBounds());
    EXPECT_EQ(100, MaskPixel(*region->GetMask(), 9, 2)) << "the paint is back in its place";
}

// Painting a shape's area -------------------------------------------------------------------------

/// A 16 x 16 paint mask of 8 x 8 tiles (0 white, unpainted; 255 black, fully painted) whose every
/// pixel holds 100.
std::unique_ptr<TPaletteImage> NewPaintedMask(TTileStore& store) {
    auto mask = std::make_unique<TPaletteImage>();
    mask->AllocateWithTiles(&store, 16, 16, 8, 8, {65535, 65535, 65535}, 8);
    uint32_t ramp[256];
    // The ramp falls from white at 0 to black at 255, so the fill 100 is a mid grey, 155 in each
    // component. It differs from both ends, so a pixel that was painted or wiped by mistake shows
    // up.
    for (uint32_t i = 0; i < 256; ++i) ramp[i] = (255 - i) * 0x010101u;
    mask->SetColorTable(ramp, 256);
    const uint8_t value = 100;
    TPixelAccessor to(*mask);
    for (int32_t v = 0; v < 16; ++v)
        for (int32_t h = 0; h < 16; ++h) {
            to.MoveTo(h, v);
            to.SetPixel(&value);
        }
    return mask;
}

TEST_F(PaintShapeTest, PaintAreaFillsThePixelsOfTheShapesAreaAndNothingElse) {
    // Each shape's area is compared, pixel by pixel, with its own coverage test at the pixel's
    // centre. The rectangle lies inside a larger map box; the oval and the polygon are laid over
    // a map box of 8 x 8 units, two pixels a unit. The polygon is concave, its vertices fall on
    // whole pixels and it is closed by repeating its first vertex.
    auto rect = Make<TRectPaintShape>();
    // 8 units tall and 9 wide at one pixel a unit, which is the 72 pixels expected below. The 0
    // given for the other two kinds means that no exact count is checked.
    rect->SetBounds(2, 3, 10, 12, false);
    auto oval = Make<TOvalPaintShape>();
    oval->SetBounds(1, 0.5f, 7, 7.5f, false);
    auto polygon = Make<TPolygonPaintShape>();
    for (const Vector2& p : {Vector2{1, 6.5f}, {7, 5}, {5.5f, 1}, {3.5f, 4}, {0.5f, 1.5f}, {1, 6.5f}})
        polygon->AddVertex(p.x, p.y);
    struct Case {
        const char* kind;
        TPaintShapeBase* shape;
        UVRect mapBox;
        int expectedCount; // pixels inside
    };
    const Case kCases[] = {{"rectangle", rect.get(), {0, 0, 16, 16}, 72},
                           {"oval", oval.get(), {0, 0, 8, 8}, 0},
                           {"polygon", polygon.get(), {0, 0, 8, 8}, 0}};
    for (const Case& c : kCases) {
        // The map box is set after the bounds and vertices, since changing those carries it along.
        c.shape->SetMapBox(c.mapBox);
        auto mask = NewPaintedMask(fStore);
        c.shape->PaintArea(*mask);
        const UVRect& box = c.mapBox;
        const float perU = 16 / (box.right - box.left), perV = 16 / (box.bottom - box.top);
        const UVRect& b = c.shape->GetBounds();
        int inside = 0;
        for (int32_t v = 0; v < 16; ++v)
            for (int32_t h = 0; h < 16; ++h) {
                // For the 8-unit map boxes the centre of pixel (3, 5) is u = 3.5 / 2 = 1.75 and v
                // = 8 - 5.5 / 2 = 5.25; rows count down from the bottom edge.
                const Vector2 centre{box.left + (h + 0.5f) / perU, box.bottom - (v + 0.5f) / perV};
                PaintShapeBounds element = c.shape->GetBoundsRecord();
                // TestCoverage is called directly here and not through IsInside, so the bounds are
                // tested alongside it.
                const bool expected = b.left < centre.x && centre.x < b.right && b.top < centre.y &&
                                      centre.y < b.bottom && c.shape->TestCoverage(centre, element);
                inside += expected;
                EXPECT_EQ(expected ? 255 : 100, MaskPixel(*mask, h, v)) << c.kind << " at " << h << ", " << v;
            }
        // Makes sure the comparison saw a real area: a shape that covered nothing and painted
        // nothing would otherwise pass.
        EXPECT_GT(inside, 20) << c.kind;
        if (c.expectedCount) EXPECT_EQ(c.expectedCount, inside) << c.kind;
    }
}

TEST_F(PaintShapeTest, PaintAreaKeepsEveryVertexOfALongPolygon) {
    // 40,000 vertices along the edges of the unit square, laid over (-0.5, -0.5, 1.5, 1.5) at
    // eight pixels a unit: the square's pixels (4, 4) to (11, 11). Cut to the port polygon's
    // default room the outline would end on its first side.
    auto polygon = Make<TPolygonPaintShape>();
    const float step = 1.0f / 10000;
    polygon->AddVertex(0, 0);
    for (int32_t i = 1; i <= 10000; ++i) polygon->AddVertex(i * step, 0);
    for (int32_t i = 1; i <= 10000; ++i) polygon->AddVertex(1, i * step);
    for (int32_t i = 1; i <= 10000; ++i) polygon->AddVertex(1 - i * step, 1);
    for (int32_t i = 1; i <= 10000; ++i) polygon->AddVertex(0, 1 - i * step);
    // Has to follow the last AddVertex, because the map box is moved along while the bounds grow.
    polygon->SetMapBox({-0.5f, -0.5f, 1.5f, 1.5f});
    auto mask = NewPaintedMask(fStore);
    polygon->PaintArea(*mask);
    for (int32_t v = 0; v < 16; ++v)
        for (int32_t h = 0; h < 16; ++h)
            EXPECT_EQ(h >= 4 && h < 12 && v >= 4 && v < 12 ? 255 : 100, MaskPixel(*mask, h, v))
                << h << ", " << v;
}

TEST_F(PaintShapeTest, ANormalShaderNeedsTheDerivatives) {
    auto rect = Make<TRectPaintShape>();
    shading_test::Held<> bump(shading_test::NewNode('sval'));
    // The channel is set before SetShader because the shape keeps a copy of its own, which a later
    // change to this node would not reach.
    bump->SetChannel(kNormalChannel);
    rect->SetShader(bump.get());
    TShadingSummary summary;
    summary.flags[0] = 0;
    rect->CollectNeeds(summary);
    EXPECT_EQ(1, summary.flags[3]);
    EXPECT_EQ(1, summary.flags[4]);
    EXPECT_EQ(1, summary.flags[5]);
    EXPECT_EQ(1, summary.flags[10]);
    TShadingSummary untouched;
    // Uses a second summary, as the flags set by the first shape would still be there.
    Make<TRectPaintShape>()->CollectNeeds(untouched);
    EXPECT_EQ(0, untouched.flags[4]) << "no shader, no needs";
}

} // namespace

namespace {

// Parameters -------------------------------------------------------------------------------------

using anim_test::RecordingAnimation;

// Runs the shapes with an animation engine installed, which gives them a RecordingAnimation to
// inspect. The string lists supply the names the parameters are declared with, such as "Base
// Shader".
class PaintShapeParameters : public testing::Test {
protected:
    ShadingEnvironment fShading{shading_test::AnimationEnvironment::Engine::Installed,
                                {{'STR#', 9851, resource_test::StringList({"Rectangle", "Polygon", "Oval", "Region"})},
                                 {'STR#', 9853, resource_test::StringList({"Base Shader"})}}};
};

TEST_F(PaintShapeParameters, ShapesDeclareTheirGroupsAndReportTheirChanges) {
    auto rect = Make<TRectPaintShape>();
    shading_test::Held<> colour(shading_test::NewNode('sclr'));
    rect->SetShader(colour.get());
    // Animation is enabled after the shader is set, so the declared address is that of the shape's
    // own node and setting the shader does not count as a change.
    rect->EnableAnimation(true);
    auto* animation = static_cast<RecordingAnimation*>(rect->GetAnimation());
    ASSERT_NE(nullptr, animation);
    EXPECT_EQ(std::vector<OSType>({'SELE'}), animation->fGroups);
    EXPECT_EQ(std::vector<OSType>({'SHAD', 'SPOS', 'SPSS', 'SOPA'}), animation->Keys());
    // The cast to the animated base class makes this the same kind of address as the one declared;
    // with several base classes the two pointers could otherwise differ.
    EXPECT_EQ(static_cast<TAnimatableComponent*>(rect->GetShader()), animation->fDeclarations[0].address);
    rect->SetOpacity(0.5f);
    rect->SetOpacity(0.5f); // unchanged: not reported
    rect->SetBounds(0, 0, 1, 1, false);
    // Changes are reported by position in the declared keys, counted from 1: SHAD 1, SPOS 2, SPSS
    // 3, SOPA 4. New bounds report both size and position, and the repeated opacity adds nothing.
    EXPECT_EQ(std::vector<int32_t>({4, 3, 2}), animation->fChanges) << "SOPA, then SPSS and SPOS";

    auto primitive = Make<TPrimitivePaintShape>();
    primitive->EnableAnimation(true);
    auto* base = static_cast<RecordingAnimation*>(primitive->GetAnimation());
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(std::vector<OSType>({'SPRI'}), base->fGroups);
    EXPECT_EQ(std::vector<OSType>({'SHAD'}), base->Keys());
    EXPECT_EQ("Base Shader", base->fDeclarations[0].name);
    // The value does change, from 1 to 0.25, so the empty list is due to the kind and not to an
    // unchanged value.
    primitive->SetOpacity(0.25f);
    EXPECT_TRUE(base->fChanges.empty()) << "the primitive does not announce";
}

} // namespace

}  // namespace TPaintShapeTestFile

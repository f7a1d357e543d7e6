/*
 * Checks the list of painted shapes that shades a surface: its text form, the order of its layers,
 * blending, mapping, ownership of shapes and shading through a scene node. Shapes are numbered
 * from 1 at the top, and a node's list is shaded over its master's, with the base shapes of both
 * at the bottom. Most tests build a list, shade one point and compare the record with colours
 * worked out by hand. Shaders are copied into shapes, so a shader must be set up before it is
 * handed over, and call counts are read from the copy.
 */
#include "paint/shapes/TPaintShapeList.h"

#include "draw2d/TDrawTransform.h"
#include "foundation/TPointerList.h"
#include "image_store/TMapImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "interfaces/ShadingRecord.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeItems.h"
#include "paint/tests/PaintTestSupport.h"
#include "scene/TBoundedNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TPaintShapeListTestFile {

namespace {

using shading_test::Call;
using shading_test::ShadingEnvironment;
using shading_test::TColorNode;

/// Releases a reference-counted object at the end of a scope.
struct ReleaseRef {
    template <class T>
    void operator()(T* object) const {
        if (object) object->Release();
    }
};
// Owns a single reference, so an object that others also hold outlives this pointer.
template <class T>
using Held = std::unique_ptr<T, ReleaseRef>;

Held<TPaintShapeList> NewList() {
    return Held<TPaintShapeList>(new TPaintShapeList);
}

TColor RGB(float r, float g, float b) {
    TColor colour;
    colour.SetRGB(r, g, b);
    return colour;
}

/// A shape of kind `Shape` over the UV rectangle (top, left, bottom, right), shaded by a copy of
/// `shader`; the caller holds its reference.
template <class Shape>
Shape* NewShape(UVRect bounds, TShaderNode* shader, float opacity = 1) {
    auto* shape = new Shape;
    shape->SetBounds(bounds.top, bounds.left, bounds.bottom, bounds.right, false);
    shape->SetShader(shader);
    shape->SetOpacity(opacity);
    return shape;
}

// The stored text doubles as a snapshot: tests compare two of them to show that a list reads back
// whole or was left unchanged.
std::string Stored(TPaintShapeList& list) {
    return Written([&](TStream& stream) { list.WriteBlock(stream, 'sh  '); });
}

// The block's key has to be taken off the stream first, since ReadBlock starts at what follows it.
Held<TPaintShapeList> ReadList(const std::string& text) {
    Reader reader(text);
    EXPECT_EQ(OSType{'sh  '}, ReadOSTypeToken(*reader));
    auto list = NewList();
    list->ReadBlock(*reader);
    return list;
}

// Top layer first. The pointers are borrowed, so they last only as long as the list or another
// holder keeps the shapes.
std::vector<TPaintShapeBase*> ShapesOf(const TPaintShapeList& list) {
    std::vector<TPaintShapeBase*> shapes;
    for (int32_t i = 1; i <= list.CountShapes(); ++i) shapes.push_back(list.GetShape(i));
    return shapes;
}

float Red(const TColor& c) {
    float r, g, b;
    c.GetRGB(r, g, b);
    return r;
}

/// Plain colour shaders limit components to 65535/65536.
constexpr float kColourLimit = 1.0f / 32768;

/// A new plain colour shader ("sclr") of `colour`.
TShaderNode* PlainColour(const TColor& colour) {
    auto* node = shading_test::NewNode<TPlainColorShader>('sclr');
    node->SetColor(colour);
    return node;
}

// Red and blue shaders and a tile store shared by the tests. The shading environment is declared
// first and is therefore destroyed last, after the shaders and the store.
class PaintShapeListTest : public testing::Test {
protected:
    void SetUp() override { SetSystemColorTableReader(imaging_test::GreyRamps); }

    /// A region whose 8-bit 4 x 4 mask lies over (0, 0, 4, 4) with the given pixels painted.
    TRegionPaintShape* NewRegion(std::initializer_list<paint_test::MaskPixel> pixels, TShaderNode* shader) {
        TRegionPaintShape* region = paint_test::NewRegion(fStore, pixels);
        region->SetShader(shader);
        return region;
    }

    ShadingEnvironment fShading;
    TTileStore fStore{nullptr, TString255(), 4, 32767, 4096};
    shading_test::Held<> fRed{PlainColour(RGB(1, 0, 0))};
    shading_test::Held<> fBlue{PlainColour(RGB(0, 0, 1))};
};

// Tokens -------------------------------------------------------------------------------------------

TEST_F(PaintShapeListTest, ABoxListReadsBackItsShapesInLayerOrder) {
    auto list = NewList();
    list->SetMappingKind(kBoxMapping);
    list->SetMappingDirection(kFacePlusX);
    auto* rect = NewShape<TRectPaintShape>({0, 0, 1, 2}, fRed.get());
    TDrawTransform shift;
    shift.tx = 0.5f, shift.isTr = 1;
    // Only this shape gets a transform. It is added first and so becomes shape 4, where it is
    // looked for after reading.
    rect->SetTransform(&shift);
    auto* polygon = new TPolygonPaintShape;
    polygon->SetBounds(0, 0, 0, 0, false);
    for (Vector2 p : {Vector2{0, 0}, Vector2{2, 0}, Vector2{1, 2}}) polygon->AddVertex(p.x, p.y);
    // Added bottom first: the region ends on top.
    TPaintShapeBase* oval = NewShape<TOvalPaintShape>({1, 1, 2, 3}, fBlue.get());
    TPaintShapeBase* region = NewRegion({{{1, 2}, 200}}, fBlue.get());
    for (TPaintShapeBase* shape : {static_cast<TPaintShapeBase*>(rect), oval, static_cast<TPaintShapeBase*>(polygon), region})
        list->AddShape(shape);
    list->SetBaseShader(fRed.get());

    const std::string text = Stored(*list);
    // A box list writes `mapn` and leaves out `mapt`; the test of the mapping kinds covers the
    // other combinations.
    EXPECT_NE(std::string::npos, text.find("mapk 1"));
    EXPECT_NE(std::string::npos, text.find("mapd 4"));
    EXPECT_NE(std::string::npos, text.find("mapn"));
    EXPECT_EQ(std::string::npos, text.find("mapt"));
    auto back = ReadList(text);
    EXPECT_EQ(kBoxMapping, back->GetMappingKind());
    EXPECT_EQ(kFacePlusX, back->GetMappingDirection());
    ASSERT_EQ(4, back->CountShapes());
    // The reverse of the order in which the shapes were added, since each new shape goes on top.
    const OSType keys[] = {'srgn', 'sply', 'sovl', 'srct'};
    for (int32_t i = 1; i <= 4; ++i) {
        TPaintShapeBase* expected = list->GetShape(i);
        TPaintShapeBase* actual = back->GetShape(i);
        EXPECT_EQ(keys[i - 1], actual->GetTokenKey()) << i;
        EXPECT_EQ(expected->GetBounds(), actual->GetBounds()) << i;
        EXPECT_EQ(expected->GetMapBox(), actual->GetMapBox()) << i;
        EXPECT_EQ(expected->GetOpacity(), actual->GetOpacity()) << i;
    }
    ASSERT_NE(nullptr, back->GetShape(4)->GetTransform());
    EXPECT_EQ(0.5f, back->GetShape(4)->GetTransform()->tx);
    EXPECT_EQ(3, static_cast<TPolygonPaintShape*>(back->GetShape(2))->CountVertices());
    ASSERT_NE(nullptr, static_cast<TRegionPaintShape*>(back->GetShape(1))->GetMask());
    ASSERT_NE(nullptr, back->GetBaseShape());
    EXPECT_NE(nullptr, back->GetBaseShader());
    // Covers whatever the checks above don't compare one by one, such as shader settings and
    // vertex positions.
    EXPECT_EQ(text, Stored(*back)) << "written again, the same text";
}

TEST_F(PaintShapeListTest, EachMappingKindWritesOnlyItsOwnSettings) {
    struct Case {
        int32_t kind;
        int16_t direction;
        std::vector<const char*> written, absent;
    };
    // `mapd` is left out for kind 0 only, `mapn` belongs to kind 1 and `mapt` to kind 2. `elms` is
    // expected even though the list is empty.
    const Case cases[] = {
        {0, 4, {"mapk 0", "elms"}, {"mapd", "mapn", "mapt"}},
        {1, 4, {"mapk 1", "mapd 4", "mapn"}, {"mapt"}},
        {2, 64, {"mapk 2", "mapd 64", "mapt"}, {"mapn"}},
        {3, 1, {"mapk 3", "mapd 1"}, {"mapn", "mapt"}},
    };
    for (const Case& c : cases) {
        auto list = NewList();
        list->SetMappingKind(c.kind);
        list->SetMappingDirection(c.direction);
        const std::string text = Stored(*list);
        for (const char* key : c.written) EXPECT_NE(std::string::npos, text.find(key)) << c.kind << " " << key;
        for (const char* key : c.absent) EXPECT_EQ(std::string::npos, text.find(key)) << c.kind << " " << key;
    }
}

TEST_F(PaintShapeListTest, ReadingChecksTheKindAndNormalisesTheMatrix) {
    struct Case {
        const char* text;
        int32_t kind;
    };
    // A kind outside the known range reads as -1 and not as a failure, so a list with a bad kind
    // still loads.
    const Case cases[] = {{"sh { mapk 7 }", -1}, {"sh { mapk -2 }", -1}, {"sh { mapk 2 }", 2}, {"sh { mapk 0 }", 0}};
    for (const Case& c : cases) EXPECT_EQ(c.kind, ReadList(c.text)->GetMappingKind()) << c.text;

    // The matrix has one entry per axis, 2, 3 and 4, so whichever way it is laid out its columns
    // have those lengths. Reading must scale each of them to 1.
    auto list = ReadList("sh { mapk 2 mapd 64 mapt 2,0,0,0,0,3,0,4,0 }");
    Matrix3 m;
    list->GetMappingMatrix(m);
    Vector3 x, y, z;
    m.GetColumns(x, y, z);
    EXPECT_FLOAT_EQ(1, x.Length());
    EXPECT_FLOAT_EQ(1, y.Length());
    EXPECT_FLOAT_EQ(1, z.Length());
    UVSpaceRecord range;
    EXPECT_NO_THROW(list->GetUVRange(range));
    // The kind 9 became -1 while reading; the failure comes only when the range is asked for.
    EXPECT_THROW(ReadList("sh { mapk 9 }")->GetUVRange(range), TFailure) << "an unknown kind has no range";
}

TEST_F(PaintShapeListTest, ABaseShapeAfterTheShapesKeepsThemAndSkipsUnknownEntries) {
    // `sxyz` is no known shape, and its whole block must be skipped for `sovl` to be found after
    // it. `sprm` becomes the base shape and isn't counted among the shapes. The entries stand in
    // layer order, top first.
    auto list = ReadList("sh { mapk 0 elms { srct { opac 0.5 } sxyz { opac 1 } sovl { } sprm { opac 0.25 } } }");
    ASSERT_EQ(2, list->CountShapes());
    EXPECT_EQ(OSType{'srct'}, list->GetShape(1)->GetTokenKey());
    EXPECT_EQ(OSType{'sovl'}, list->GetShape(2)->GetTokenKey());
    ASSERT_NE(nullptr, list->GetBaseShape());
    EXPECT_EQ(0.25f, list->GetBaseShape()->GetOpacity());
}

// Layers -------------------------------------------------------------------------------------------

TEST_F(PaintShapeListTest, NodeShapesLieAboveMasterShapesThenTheBaseShapes) {
    auto node = NewList(), master = NewList();
    auto* top = NewShape<TRectPaintShape>({0, 0, 1, 1}, nullptr);
    auto* second = NewShape<TRectPaintShape>({0, 0, 1, 1}, nullptr);
    // Added before `top`, so it ends up as layer 2.
    node->AddShape(second);
    node->AddShape(top);
    auto* theirs = NewShape<TRectPaintShape>({0, 0, 1, 1}, nullptr);
    master->AddShape(theirs);
    master->SetBaseShader(fRed.get());
    struct Case {
        int32_t depth;
        const TPaintShapeBase* shape;
        bool isBase;
        const TPaintShapeList* owner;
    };
    // The owner is expected at the first shape of each list and at each base shape. It is null for
    // a shape that follows another of the same list, as `second` does.
    auto expect = [&](std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            const TPaintShapeList::Layer layer = node->GetLayer(c.depth, master.get());
            EXPECT_EQ(c.shape, layer.shape) << c.depth;
            EXPECT_EQ(c.isBase, layer.isBase) << c.depth;
            EXPECT_EQ(c.owner, layer.owner) << c.depth;
        }
    };
    {
        SCOPED_TRACE("the node without a base shape");
        expect({{1, top, false, node.get()},
                {2, second, false, nullptr},
                {3, theirs, false, master.get()},
                {4, master->GetBaseShape(), true, master.get()},
                {5, nullptr, false, nullptr}});
    }
    // The node's new base shape takes depth 4 and pushes the master's down to 5, so both bases lie
    // below the shapes of both lists.
    node->SetBaseShader(fBlue.get());
    expect({{4, node->GetBaseShape(), true, node.get()},
            {5, master->GetBaseShape(), true, master.get()},
            {6, nullptr, false, nullptr}});
}

/// One Shade call of `list` over `master` at the own (u, v) (0.25, 0.5) on a unit square, wanting
/// `channels`, with the record's colour starting green.
struct ListCall {
    // The record starts green so that a colour no layer has written can be told from a shaded one.
    // The result stays in `call` for the test to read.
    ListCall(const TPaintShapeList& list, const TPaintShapeList* master, uint32_t channels) {
        call.record.color = RGB(0, 1, 0);
        call.request.channels = channels;
        TShadingSummary summary;
        list.Shade(call.request, master, summary);
    }
    Call call;
};

TEST_F(PaintShapeListTest, AShapeSupplyingSomeChannelsLetsTheLayersBelowShadeFirst) {
    struct Case {
        const char* name;
        uint32_t wanted;
        uint32_t topChannel;
        float opacity;
        bool belowShaded;
    };
    // The layers below may be skipped only if the top shape is opaque and supplies every channel
    // wanted. In the first case it covers the colour fully, yet the other channels still have to
    // come from below.
    const Case cases[] = {
        {"only channel 1 of all", kAllChannels, kColorChannel, 1, true},
        {"every wanted channel, opaque", kColorChannel, kColorChannel, 1, false},
        {"every wanted channel, half covering", kColorChannel, kColorChannel, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = NewList();
        list->SetMappingKind(kOwnUVMapping);
        shading_test::Held<TShaderNode> below(new shading_test::TFunctionNode([](const SurfacePoint&) { return 1.0f; }));
        list->SetBaseShader(below.get());
        // Has to precede NewShape, which gives the shape a copy of the shader.
        fBlue->SetChannel(c.topChannel);
        list->AddShape(NewShape<TRectPaintShape>({0, 0, 1, 1}, fBlue.get(), c.opacity));
        ListCall shaded(*list, nullptr, c.wanted);
        // The list shades its own copy of the base shader, so the calls are counted there and
        // `below` itself stays at 0.
        auto* copy = static_cast<shading_test::TFunctionNode*>(list->GetBaseShader());
        EXPECT_EQ(c.belowShaded, copy->fCalls.load() > 0);
        // The record starts green; the base shader's grey of 1 lies below the blue shape.
        EXPECT_FLOAT_EQ(c.belowShaded ? 1 - c.opacity : 0, Red(shaded.call.record.color))
            << "the top shape is blended over what lies below";
        EXPECT_EQ(0.25f, shaded.call.point.u) << "the point's own u is given back";
    }
}

TEST_F(PaintShapeListTest, ShadingAPointKeepsTheCallersChannelsAndFindsTheMastersBase) {
    // The node's list has no base shape of its own: the master's, a counting colour node, lies
    // under it. Asking for transparency alone (a shadow ray) shades no colour layer.
    struct Case {
        const char* name;
        uint32_t wanted;
        bool colourShaded;
    };
    // Each row names the channels asked for and whether the colour node in the master's list has
    // to run.
    const Case cases[] = {
        {"every channel", kAllChannels, true},
        {"colour", kColorChannel, true},
        {"transparency alone", kTransparencyChannel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = NewList(), master = NewList();
        node->SetMappingKind(kOwnUVMapping);
        master->SetMappingKind(kOwnUVMapping);
        shading_test::Held<TShaderNode> base(
            new shading_test::TFunctionNode([](const SurfacePoint&) { return 1.0f; }));
        master->SetBaseShader(base.get());
        Call call;
        call.request.channels = c.wanted;
        TShadingSummary summary;
        // Shading may narrow the request's channels on its way down through the layers, so the
        // mask is compared afterwards with the one passed in.
        node->ShadeSurfacePoint(&call.request, master.get(), summary, nullptr, nullptr);
        // The counter sits in the copy that the master's list made.
        auto* copy = static_cast<shading_test::TFunctionNode*>(master->GetBaseShader());
        EXPECT_EQ(c.colourShaded, copy->fCalls.load() > 0);
        EXPECT_EQ(c.wanted, call.request.channels) << "the caller's mask is left as given";
    }
}

TEST_F(PaintShapeListTest, EveryLayerOfADeepStackIsBlendedInOrder) {
    // More half-covering layers than a call keeps on its stack: the deeper ones move to the heap.
    for (int32_t count : {1, 23, 24, 25, 60}) {
        SCOPED_TRACE(count);
        auto list = NewList();
        list->SetMappingKind(kOwnUVMapping);
        list->SetBaseShader(fBlue.get());
        for (int32_t i = 0; i < count; ++i)
            list->AddShape(NewShape<TRectPaintShape>({0, 0, 1, 1}, i % 2 ? fBlue.get() : fRed.get(), 0.5f));
        ListCall shaded(*list, nullptr, kColorChannel);
        // Blue at the bottom; each layer keeps half of what lies below it. The top layer was
        // added last, so layer i from the bottom carries red when i is even.
        float r = 0, g = 0, b = 1;
        for (int32_t i = 0; i < count; ++i) {
            r = 0.5f * (i % 2 ? 0.0f : 1.0f) + 0.5f * r;
            b = 0.5f * (i % 2 ? 1.0f : 0.0f) + 0.5f * b;
        }
        float sr, sg, sb;
        shaded.call.record.color.GetRGB(sr, sg, sb);
        EXPECT_NEAR(r, sr, 1e-4f);
        EXPECT_NEAR(g, sg, 1e-4f);
        EXPECT_NEAR(b, sb, 1e-4f);
    }
}

TEST_F(PaintShapeListTest, EachListsShapesUseThatListsOwnMapping) {
    // The node maps by its own UV spaces, the master by a sphere about Z over the box -1..1:
    // the point (0, 1, 0) lies at (0.5, 1) there, at (0.25, 0.5) in its own space.
    auto node = NewList(), master = NewList();
    node->SetMappingKind(kOwnUVMapping);
    master->SetMappingKind(kSphereMapping);
    master->SetMappingDirection(kAxisZ);
    master->SetObjectBounds(BBox3{{-1, -1, -1}, {1, 1, 1}});
    // The node's shape writes the specular channel and the master's the colour, so each can be
    // checked in a field of its own.
    shading_test::Held<> specular(new TColorNode(RGB(0, 0, 1)));
    specular->SetChannel(kSpecularChannel);
    // This rectangle holds (0.25, 0.5) but not (0.5, 1), and the master's holds (0.5, 1) but not
    // (0.25, 0.5). Using one list's mapping for both would therefore lose a shape.
    node->AddShape(NewShape<TRectPaintShape>({0.4f, 0.2f, 0.6f, 0.3f}, specular.get()));
    master->AddShape(NewShape<TRectPaintShape>({0.9f, 0.4f, 1.1f, 0.6f}, fRed.get()));
    Call call;
    call.point.position = {0, 1, 0};
    call.point.normal = {0, 1, 0};
    TShadingSummary summary;
    node->Shade(call.request, master.get(), summary);
    float r, g, b;
    call.record.color.GetRGB(r, g, b);
    EXPECT_NEAR(1.0f, r, kColourLimit) << "the master's shape at its sphere coordinates";
    call.record.specular.GetRGB(r, g, b);
    EXPECT_EQ(1.0f, b) << "the node's shape at the point's own coordinates";
    // The sphere coordinates were put in the point only while the master's shapes were shaded; the
    // caller gets its own back.
    EXPECT_EQ(0.25f, call.point.u);
    EXPECT_EQ(0.5f, call.point.v);
    EXPECT_EQ((Vector3{0, 1, 0}), call.point.position);
}

TEST_F(PaintShapeListTest, CopyFromReordersTheExistingShapeObjects) {
    auto list = NewList();
    for (int i = 0; i < 3; ++i) list->AddShape(NewShape<TRectPaintShape>({0, 0, 1, 1}, nullptr));
    const std::vector<TPaintShapeBase*> before = ShapesOf(*list);
    auto source = NewList();
    // AddShape puts each shape on top, so this order gives the source 1, 2, 0 from the top. The
    // clones keep their IDs, by which the list finds its own objects.
    for (TPaintShapeBase* shape : {before[0], before[2], before[1]}) source->AddShape(shape->Clone(0));
    // Shape 1 of the source is the clone of before[1], so that object must show the new opacity in
    // its new place.
    source->GetShape(1)->SetOpacity(0.5f);
    list->CopyShapesFrom(*source);
    const std::vector<TPaintShapeBase*> after = ShapesOf(*list);
    EXPECT_EQ((std::vector<TPaintShapeBase*>{before[1], before[2], before[0]}), after);
    EXPECT_EQ(0.5f, after[0]->GetOpacity()) << "updated from the source";
}

TEST_F(PaintShapeListTest, SetShapesTakesTheComponentsInOrderAndReleasesTheOldShapes) {
    // Release returns the count that is left, so adding and dropping a reference reads the count
    // without changing it.
    const auto count = [](TPaintShapeBase* shape) {
        shape->AddRef();
        return shape->Release();
    };
    auto list = NewList();
    auto* old = NewShape<TRectPaintShape>({0, 0, 1, 1}, nullptr);
    // AddShape takes over the reference the shape was created with. Without this extra one the
    // shape would be destroyed by SetShapes and couldn't be examined.
    old->AddRef(); // watched past the list
    list->AddShape(old);
    Held<TPaintShapeItems> shapes(new TPaintShapeItems);
    auto* first = NewShape<TOvalPaintShape>({0, 0, 1, 1}, nullptr);
    auto* second = NewShape<TPolygonPaintShape>({0, 0, 1, 1}, nullptr);
    shapes->Append(first);
    shapes->Append(second);
    // Unlike AddShape, this leaves the component list's references alone and adds one for the
    // shape list.
    list->SetShapes(*shapes);
    EXPECT_EQ((std::vector<TPaintShapeBase*>{first, second}), ShapesOf(*list));
    EXPECT_EQ(1u, count(old)) << "the list let go of the shape it replaced";
    EXPECT_EQ(2u, count(first)) << "the list holds a reference of its own";
    old->Release();
    list.reset();
    // The shape list is gone and its reference with it, which brings the count from 2 back to 1.
    EXPECT_EQ(1u, count(first)) << "the component list keeps its own";
}

TEST_F(PaintShapeListTest, PickingAnotherShapeDeletesAnEmptyPickedRegion) {
    auto list = NewList();
    auto* rect = NewShape<TRectPaintShape>({0, 0, 1, 1}, nullptr);
    auto* empty = new TRegionPaintShape;
    list->AddShape(rect);
    list->AddShape(empty);
    list->SetPicked(empty);
    // Moving the pick away deletes the unpainted region, so `empty` must not be used from here on.
    list->SetPicked(rect);
    EXPECT_EQ(std::vector<TPaintShapeBase*>{rect}, ShapesOf(*list));
    EXPECT_EQ(rect, list->GetPicked());
    // A single painted pixel is enough for the region to stay when the pick is cleared.
    auto* painted = NewRegion({{{0, 0}, 255}}, nullptr);
    list->AddShape(painted);
    list->SetPicked(painted);
    list->SetPicked(nullptr);
    EXPECT_EQ(2, list->CountShapes()) << "a region with paint stays";
}

TEST_F(PaintShapeListTest, ShapesAreAddedOnTopAndRemovedWithoutDeletion) {
    auto list = NewList();
    auto* first = NewShape<TRectPaintShape>({0, 0, 1, 1}, nullptr);
    auto* second = NewShape<TOvalPaintShape>({0, 0, 1, 1}, nullptr);
    list->AddShape(first);
    list->AddShape(second);
    EXPECT_EQ((std::vector<TPaintShapeBase*>{second, first}), ShapesOf(*list));
    list->SetPicked(first);
    // The list gives its reference back to the caller, so `first` is still alive for ReplaceShape
    // below. The pick is cleared because it pointed at this shape.
    EXPECT_TRUE(list->RemoveShape(first));
    EXPECT_EQ(nullptr, list->GetPicked());
    EXPECT_FALSE(list->RemoveShape(nullptr));
    // The failed call must leave `second` in place, as the next one replaces it.
    EXPECT_THROW(list->ReplaceShape(second, nullptr), TFailure);
    list->ReplaceShape(second, first);
    EXPECT_EQ(std::vector<TPaintShapeBase*>{first}, ShapesOf(*list));
    // ReplaceShape hands the old shape's reference to the caller, just as RemoveShape does.
    second->Release();
}

// Needs and the representative colour ---------------------------------------------------------------

TEST_F(PaintShapeListTest, NeedsMarkShapesAndTakeTheirChannelsOut) {
    auto list = NewList();
    TShadingSummary summary;
    summary.channelMask = kAllChannels;
    // An empty list sets flags[0] and leaves the mask whole.
    list->CollectNeeds(summary);
    EXPECT_EQ(0, summary.flags[kHasShapesNeed]);
    EXPECT_EQ(1, summary.flags[0]);
    list->AddShape(NewShape<TRectPaintShape>({0, 0, 1, 1}, fRed.get()));
    // Collects into the same summary again, so flags[0] has to be cleared, not just left unset.
    // The red shader supplies the colour channel, which is then no longer asked of what lies
    // below.
    list->CollectNeeds(summary);
    EXPECT_EQ(1, summary.flags[kHasShapesNeed]);
    EXPECT_EQ(0, summary.flags[0]);
    EXPECT_EQ(kAllChannels & ~kColorChannel, summary.channelMask);
}

TEST_F(PaintShapeListTest, TheRepresentativeColourIsTheBaseShadersChannelOne) {
    auto list = NewList();
    TColor colour = RGB(0, 1, 0), out;
    list->SampleBaseShader(colour, out);
    EXPECT_EQ(0, Red(out)) << "no base shape: the given colour";
    list->SetBaseShader(fRed.get());
    list->SampleBaseShader(colour, out);
    EXPECT_NEAR(1, Red(out), kColourLimit);
    // The colour passed in is overwritten as well as `out`; it was green before the call, with a
    // red of 0.
    EXPECT_NEAR(1, Red(colour), kColourLimit);
}

// Through the scene ------------------------------------------------------------------------------------

/// New shading elements are painted-shape lists for a scope.
struct PaintShapeListsInstalled {
    // The maker is global, so it has to be in place before a master or node creates its shading
    // element, and it is taken out again for the tests that follow.
    PaintShapeListsInstalled() { InstallPaintShapeLists(); }
    ~PaintShapeListsInstalled() { InstallShadingElementMaker(nullptr); }
};

/// An octahedron over the box -1..1, without UV spaces (so mapped by a sphere about Z).
TMeshPrimitive* NewRoundMaster() {
    auto* mesh = new TMeshPrimitive;
    const Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    // The three low bits of i choose the sign of each axis, giving one face per octant: i = 5
    // takes -x, y and -z. Each vertex serves as its own normal, being of unit length, and the UV
    // values stay at zero.
    for (int i = 0; i < 8; ++i) {
        const Vector3 a = (i & 1) ? x.Negated() : x, b = (i & 2) ? y.Negated() : y, c = (i & 4) ? z.Negated() : z;
        FacetRecord facet;
        facet.vertex[0] = {a, a, {0, 0}};
        facet.vertex[1] = {b, b, {0, 0}};
        facet.vertex[2] = {c, c, {0, 0}};
        mesh->AddFacet(facet);
    }
    return mesh;
}

// A node over a round master: red base in the master's list, and a half-opaque blue rectangle in
// the node's, over u from 0.25 to 0.75 and v from 0.5 to 1.5.
class ShadingThroughTheNode : public PaintShapeListTest {
protected:
    ShadingThroughTheNode() {
        // The master's shading must exist before Master() is used, and the node gets its master
        // before its own list is touched.
        fMaster->CreateDefaultShading();
        Master().SetBaseShader(fRed.get());
        fNode->SetMaster(fMaster);
        Node().AddShape(NewShape<TRectPaintShape>({0.5f, 0.25f, 1.5f, 0.75f}, fBlue.get(), 0.5f));
    }
    ~ShadingThroughTheNode() override {
        // The node lets go of the master before it is disposed of; the fixture then drops the
        // reference it got when it made the master.
        fNode->SetMaster(nullptr);
        fNode->Dispose(nullptr);
        fMaster->Release();
    }
    // The casts hold only because the installed maker creates painted-shape lists.
    TPaintShapeList& Master() { return *static_cast<TPaintShapeList*>(fMaster->GetShading()); }
    TPaintShapeList& Node() { return *static_cast<TPaintShapeList*>(fNode->GetShadingElement()); }

    /// The shading record of the point `position` with the normal pointing out.
    ShadingRecord ShadeAt(Vector3 position) {
        // Point, record and request are locals of each call, so threads calling this share only
        // the node and its master.
        SurfacePoint point;
        point.position = position;
        // The positions used lie on the unit sphere, so the position is also a normal of length 1.
        point.normal = position;
        ShadingRecord record;
        ShadeRequest request{&point, &record, nullptr, kAllChannels};
        fNode->ApplyShadingContext(&request);
        return record;
    }

    // Declared before the master and the node: members are initialised in this order, and both
    // need the maker installed. Their clean-up in the destructor's body also runs while it is.
    PaintShapeListsInstalled fLists;
    TMeshPrimitive* fMaster = NewRoundMaster();
    TPrimitiveInstance* fNode = NewPrimitiveInstance();
};

TEST_F(ShadingThroughTheNode, AHalfOpaqueBlueRectangleOverARedBase) {
    ASSERT_EQ(kSphereMapping, Node().GetMappingKind());
    struct Case {
        Vector3 position;
        float red, green, blue;
    };
    // The first point maps to (0.5, 1), inside the rectangle, where half blue over red gives (0.5,
    // 0, 0.5). The other two fall outside and show the master's base alone.
    const Case cases[] = {{{0, 1, 0}, 0.5f, 0, 0.5f}, {{0, -1, 0}, 1, 0, 0}, {{1, 0, 0}, 1, 0, 0}};
    for (const Case& c : cases) {
        float r, g, b;
        ShadeAt(c.position).color.GetRGB(r, g, b);
        EXPECT_NEAR(c.red, r, kColourLimit) << c.position.x << " " << c.position.y;
        EXPECT_NEAR(c.green, g, kColourLimit);
        EXPECT_NEAR(c.blue, b, kColourLimit);
    }
}

TEST_F(ShadingThroughTheNode, AUVPointIsFoundOnTheSurfaceByItsRay) {
    Vector3 point, frame[3];
    ASSERT_TRUE(fNode->LocateSurfacePoint({{0.25f, 1.2f}, 0}, point, frame));
    // The point lies on the flat face and not on the unit sphere; that face has the plane x + y +
    // z = 1.
    EXPECT_NEAR(1, point.x + point.y + point.z, 1e-4f) << "on the octahedron's face";
    Vector2 uv;
    // Mapping the point back must give the UV point it was found from.
    ASSERT_TRUE(Node().MapPosition(point, uv));
    EXPECT_NEAR(0.25f, uv.x, 1e-4f);
    EXPECT_NEAR(1.2f, uv.y, 1e-4f);
    // The mesh has no UV spaces, so with this mapping there is nothing on the surface to find.
    Node().SetMappingKind(kOwnUVMapping);
    EXPECT_FALSE(fNode->LocateSurfacePoint({{0.25f, 1.2f}, 0}, point, frame)) << "own UV spaces: the master's answer";
}

TEST_F(ShadingThroughTheNode, EightThreadsGetTheSingleThreadRecordsAndChangeNothing) {
    // The extra shapes bring in a polygon, a region with its tiled mask and a map shader, so that
    // the threads run through each of these at once.
    auto* polygon = new TPolygonPaintShape;
    polygon->SetBounds(0, 0, 0, 0, false);
    for (Vector2 p : {Vector2{0, 0.5f}, Vector2{1.5f, 0.25f}, Vector2{1, 1.75f}, Vector2{0, 0.5f}}) polygon->AddVertex(p.x, p.y);
    polygon->SetShader(fBlue.get());
    polygon->SetOpacity(0.75f);
    Node().AddShape(polygon);
    Node().AddShape(NewRegion({{{0, 3}, 128}, {{1, 2}, 255}, {{3, 0}, 64}}, fRed.get()));
    shading_test::Held<> map(shading_test::NewNode('smap'));
    auto* all = NewShape<TRectPaintShape>({0, 0, 1, 1}, map.get(), 0.25f);
    // Makes the shape apply everywhere, so its box of (0, 0, 1, 1) no longer limits it.
    all->SetCoversAll(true);
    Node().AddShape(all);

    constexpr int kPoints = 10000;
    auto positionOf = [](int i) {
        // A spiral over the sphere from z = -0.99 to just under 0.99. It stops short of the poles,
        // where r would be 0 and the angle about Z undefined. The position depends on i alone, so
        // each run shades the same points.
        const float theta = 0.013f * static_cast<float>(i), z = -0.99f + 1.98f * static_cast<float>(i) / kPoints;
        const float r = std::sqrt(1 - z * z);
        return Vector3{r * std::cos(theta), r * std::sin(theta), z};
    };
    auto run = [&](std::vector<ShadingRecord>& out) {
        out.resize(kPoints);
        for (int i = 0; i < kPoints; ++i) out[static_cast<size_t>(i)] = ShadeAt(positionOf(i));
    };
    std::vector<ShadingRecord> expected;
    run(expected);
    // Taken after the single-threaded run, so the comparisons at the end show what the threads
    // changed.
    const std::string nodeBefore = Stored(Node()), masterBefore = Stored(Master());
    std::vector<PaintShapeBounds> bounds;
    for (TPaintShapeBase* shape : ShapesOf(Node())) bounds.push_back(shape->GetBoundsRecord());

    // All eight vectors exist before the first thread starts, so the references the threads hold
    // stay valid and each thread writes to its own.
    std::vector<std::vector<ShadingRecord>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&] { run(result); });
    // The results may be read only after every thread has ended.
    for (std::thread& t : threads) t.join();
    // The records are compared byte for byte, so even a difference in the last bit of a float
    // fails.
    for (size_t t = 0; t < results.size(); ++t)
        EXPECT_EQ(0, std::memcmp(expected.data(), results[t].data(), expected.size() * sizeof(ShadingRecord)))
            << "thread " << t;
    EXPECT_EQ(nodeBefore, Stored(Node()));
    EXPECT_EQ(masterBefore, Stored(Master()));
    const std::vector<TPaintShapeBase*> shapes = ShapesOf(Node());
    // Compares the bounds records directly, in case shading alters a part of them that the stored
    // text doesn't show.
    for (size_t i = 0; i < shapes.size(); ++i) EXPECT_EQ(bounds[i], shapes[i]->GetBoundsRecord()) << i;
}

} // namespace

}  // namespace TPaintShapeListTestFile

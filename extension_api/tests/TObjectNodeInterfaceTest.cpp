/*
 * Checks the interface through which extensions see an object of the scene, against the shading
 * element that holds the object's real mapping and shapes. Most tests set the element directly and
 * read the answer through the interface, or set through the interface and look at the element. The
 * element is a painted-shape list only if the list maker is installed before the object is made,
 * so the order of set-up counts. The last test builds its own environment and follows two images
 * from the extension's hands into the maps of a new shape.
 */
#include "extension_api/TObjectNodeInterface.h"

#include "extension_api/TImageInterfaces.h"
#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TImageMap.h"
#include "shading/TMapShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace TObjectNodeInterfaceTestFile {

namespace {

using scene_api_test::TForeignObject;
using Rows = std::array<float, 9>;

constexpr Rows kUntouched = {9, 9, 9, 9, 9, 9, 9, 9, 9};
constexpr Rows kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

/// New shading elements are painted-shape lists for a scope.
struct PaintShapeListsInstalled {
    PaintShapeListsInstalled() { InstallPaintShapeLists(); }
    // Takes the maker out again, so that elements made after this scope are not painted-shape
    // lists by accident.
    ~PaintShapeListsInstalled() { InstallShadingElementMaker(nullptr); }
};

class ObjectNodeInterface : public ::testing::Test {
protected:
    ObjectNodeInterface() { fElement->SetMappingKind(1); }
    // The body runs before the members are destroyed, so the instance is disposed of while its
    // environment and the interfaces still stand.
    ~ObjectNodeInterface() override { fInstance->Dispose(nullptr); }

    IObjectNode* Object() const { return static_cast<IObjectNode*>(fInstance->GetExtensionInterface()); }
    // Goes past the interface and writes the raw pair, which also allows combinations that
    // SetMappingKind does not produce.
    void SetElement(int16_t kind, int16_t faceMask) {
        fElement->SetMappingKind(kind);
        fElement->SetMappingDirection(faceMask);
    }

    scene_api_test::TInterfacesInstalled fInstalled;
    scene_api_test::TNodeEnvironment fEnvironment;
    PaintShapeListsInstalled fLists;
    // Must stay below fLists: members are built in order of declaration, and without the installed
    // maker the cast for fElement would not find a painted-shape list.
    TPrimitiveInstance* fInstance = NewPrimitiveInstance();
    TPaintShapeList* fElement = dynamic_cast<TPaintShapeList*>(fInstance->GetShadingElement());
};

TEST_F(ObjectNodeInterface, MappingKindOneWithoutAllSixFacesAnswersFour) {
    ASSERT_NE(nullptr, fElement);
    struct Case {
        int16_t kind;
        int16_t faceMask;
        int32_t answer;
    };
    // Only the low six bits, one per face, decide about kind 1. 63 and 127 have all six and answer
    // 1; 31 and 62 each lack one and 64 has none, so they answer 4. The other kinds come back
    // unchanged whatever the mask.
    const Case cases[] = {
        {1, 63, 1}, {1, 31, 4}, {1, 62, 4}, {1, 64, 4},   {1, 127, 1},
        {2, 1, 2},  {3, 64, 3}, {0, 63, 0}, {-1, 63, -1},
    };
    for (const Case& c : cases) {
        SetElement(c.kind, c.faceMask);
        EXPECT_EQ(c.answer, Object()->GetMappingKind()) << c.kind << " " << c.faceMask;
    }
}

TEST_F(ObjectNodeInterface, SettingKindFourMeansKindOneOnItsOwnMatrix) {
    struct Case {
        int16_t set;
        int16_t kind;
        int16_t faceMask;
        int32_t answer;
    };
    // Kind 4 is never stored: it becomes kind 1 with mask 64, which has none of the six face bits
    // and so reads back as 4. Kind 1 stores all six, 63, and kinds 2 and 3 store 64.
    const Case cases[] = {{4, 1, 64, 4}, {1, 1, 63, 1}, {2, 2, 64, 2}, {3, 3, 64, 3}};
    for (const Case& c : cases) {
        // Cleared first, so that both the kind and the mask must come from the call.
        SetElement(0, 0);
        ASSERT_EQ(S_OK, Object()->SetMappingKind(c.set));
        EXPECT_EQ(c.kind, fElement->GetMappingKind()) << c.set;
        EXPECT_EQ(c.faceMask, fElement->GetMappingDirection()) << c.set;
        EXPECT_EQ(c.answer, Object()->GetMappingKind()) << c.set;
    }
}

TEST_F(ObjectNodeInterface, MappingMatricesFollowTheKindAndTheFace) {
    Matrix3 stored;
    // A quarter turn about z. It is neither the identity nor symmetric, so a default or a
    // transposed matrix would be noticed.
    stored.SetColumns({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    fElement->SetMappingMatrix(stored);
    Rows own;
    // Copied in storage order, so the expected values hold whichever way Matrix3 lays out its
    // elements.
    std::copy(std::begin(stored.m), std::end(stored.m), own.begin());
    struct Case {
        int16_t kind;
        int16_t faceMask;
        Rows rows;
    };
    // Mask 64 gives the element's own matrix in kinds 1 and 3, a single face a fixed one, and all
    // six faces of kind 1 the identity. Kind 0, two faces at once, and mask 8 in kind 2 write
    // nothing.
    const Case cases[] = {
        {1, 63, kIdentity},
        {1, 1, {0, 0, -1, -1, 0, 0, 0, 1, 0}}, // seen as kind 4
        {1, 32, {0, 0, -1, 0, -1, 0, -1, 0, 0}},
        {1, 64, own},
        {1, 3, kUntouched}, // two faces: no matrix of their own
        {2, 1, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
        {3, 2, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
        {2, 4, kIdentity},
        {2, 8, kUntouched},
        {3, 64, own},
        {0, 64, kUntouched},
    };
    for (const Case& c : cases) {
        SetElement(c.kind, c.faceMask);
        // Refilled for each case: the call answers S_OK even when it writes nothing, so only the
        // nines left in place show that.
        Rows rows = kUntouched;
        EXPECT_EQ(S_OK, Object()->GetMappingMatrix(rows.data()));
        EXPECT_EQ(c.rows, rows) << c.kind << " " << c.faceMask;
    }
}

TEST_F(ObjectNodeInterface, ComponentTypesComeFromTheLightTheCameraOrTheMaster) {
    TLightNode* light = NewLightNode('bulb');
    TCameraNode* camera = NewCameraNode('icon');
    struct Case {
        TObjectNode* node;
        uint32_t type;
    };
    const Case cases[] = {{light, 'bulb'}, {camera, 'icon'}, {fInstance, 0}};
    for (const Case& c : cases) {
        // The qualified name calls TObjectNode's own version even if the light or the camera
        // overrides it. So each node gives an IObjectNode, which the static_cast relies on.
        auto* object = static_cast<IObjectNode*>(c.node->TObjectNode::GetExtensionInterface());
        EXPECT_EQ(c.type, object->GetComponentType());
    }
    light->Dispose(nullptr);
    camera->Dispose(nullptr);
}

TEST_F(ObjectNodeInterface, ReservedPositionsRaiseTheirFailure) {
    // These errors arrive as raised failures and not as result codes, so a caller must be ready to
    // catch them.
    EXPECT_FAILURE(Object()->Reserved16(nullptr, nullptr), -1);
    EXPECT_FAILURE(Object()->Reserved20(nullptr), -1);
    EXPECT_FAILURE(Object()->Reserved22(nullptr, nullptr), -1);
    float size = 0;
    EXPECT_FAILURE(Object()->GetTessellationSize(&size), -5); // no geometry to render
}

TEST_F(ObjectNodeInterface, ImagesTheHostDidNotMakeAddNoShape) {
    TForeignObject foreign;
    IUnknown* images[8] = {};
    // Eight empty slots are no error: the answer is S_OK and no shape is made.
    EXPECT_EQ(S_OK, Object()->AddImageShape(1, images, nullptr, 0, 0, 10, 10));
    images[3] = &foreign;
    images[5] = Object(); // host-made, but no image
    EXPECT_EQ(S_OK, Object()->AddImageShape(1, images, nullptr, 0, 0, 10, 10));
    EXPECT_EQ(0, fElement->CountShapes());
    // The host recognizes a foreign object without calling it even once.
    EXPECT_EQ(0u, foreign.calls);
}

TEST_F(ObjectNodeInterface, APaintShapeTakesTheValueAndJoinsTheElement) {
    auto* shape = new TRectPaintShape;
    // The second argument becomes the shape's UV space, which is read back below.
    EXPECT_EQ(S_OK, Object()->AddPaintShape(shape, 7));
    ASSERT_EQ(1, fElement->CountShapes());
    EXPECT_EQ(shape, fElement->GetShape(1));
    EXPECT_EQ(7, shape->GetUVSpace());
    shape->Release(); // the element keeps its own reference
}

TEST_F(ObjectNodeInterface, TheMappingExtentIsTheUVRangeOfAProjectedMappingOnly) {
    fElement->SetObjectBounds(BBox3{{0, 0, 0}, {2, 3, 4}});
    struct Case {
        const char* what;
        int16_t kind;
        int16_t direction;
        bool written;
        Vector2 maximum;
        uint8_t wrapU;
    };
    // With bounds of 2 by 3 by 4 the unfolded box measures 2 * (2 + 3) = 10 by 2 * 3 + 4 = 10. The
    // +Y face spans x and z, 2 by 4, and does not wrap; the cylinder's second value is its height
    // of 4 along z.
    const Case kCases[] = {
        {"an unfolded box", 1, 63, true, {2 * (2 + 3), 2 * 3 + 4}, 1},
        {"the box's +Y face", 1, 1, true, {2, 4}, 0},
        {"a cylinder about z", 2, 4, true, {2, 4}, 1},
        {"a sphere", 3, 4, true, {2, 2}, 1},
        {"the object's own UV spaces", 0, 63, false, {}, 0},
        {"no mapping", -1, 63, false, {}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SetElement(c.kind, c.direction);
        UVSpaceRecord extent;
        // Values the call would not produce. A written record gets id 0, not the 123 asked for,
        // and an unwritten one keeps 77 and the -9s.
        extent.id = 77;
        extent.maximum = {-9, -9};
        EXPECT_EQ(S_OK, Object()->GetMappingExtent(123, &extent));
        if (c.written) {
            EXPECT_EQ(0, extent.id);
            EXPECT_EQ((Vector2{0, 0}), extent.minimum);
            EXPECT_EQ(c.maximum, extent.maximum);
            EXPECT_EQ(c.wrapU, extent.wrapU);
            EXPECT_EQ(0, extent.wrapV);
        } else {
            EXPECT_EQ(77, extent.id) << "left as it was";
            EXPECT_EQ((Vector2{-9, -9}), extent.maximum);
        }
        // A null record is accepted for each kind, also for those that would write one.
        EXPECT_EQ(S_OK, Object()->GetMappingExtent(0, nullptr));
    }
}

/// The 32-bit pixel at (x, y) of `image` (0x00RRGGBB).
uint32_t PixelAt(TTiledImage& image, int16_t x, int16_t y) {
    TPixelAccessor pixels(image);
    pixels.MoveToForReading(x, y);
    // The mask drops the top byte, so that whatever it holds does not disturb the comparisons.
    return pixels.GetPixel32() & 0x00FFFFFF;
}

void SetPixelAt(TTiledImage& image, int16_t x, int16_t y, uint32_t pixel) {
    TPixelAccessor pixels(image);
    pixels.MoveTo(x, y);
    pixels.SetPixel32(pixel);
}

TEST(ObjectNodeImageShape, HostMadeImagesBecomeMapsOfTheirOwnInTheirChannelsOfOneNewShape) {
    scene_api_test::TInterfacesInstalled installed;
    shading_test::ShadingEnvironment environment;
    PaintShapeListsInstalled lists;
    TPrimitiveInstance* instance = NewPrimitiveInstance();
    auto* element = dynamic_cast<TPaintShapeList*>(instance->GetShadingElement());
    ASSERT_NE(nullptr, element);
    // The extension's images: a palette image, and an image map with parameters of its own.
    auto* palette = new TPaletteImage;
    // 5 by 3 here against 4 by 2 for the other image, so that maps mixed up would show in their
    // sizes. The fill has 0xFFFF in red and reads back as 0x00FF0000.
    palette->Allocate(nullptr, 5, 3, RGBColor{0xFFFF, 0, 0}, 32);
    SetPixelAt(*palette, 4, 2, 0x00123456);
    auto* mapImage = new TImageMap;
    mapImage->AllocateMap(4, 2, 32);
    SetPixelAt(*mapImage, 1, 1, 0x00654321);
    mapImage->GetOwnParams().SetBrightness(1.5f);
    IImage* first = NewImageInterface(palette);
    IImage* second = NewImageInterface(mapImage);
    TForeignObject foreign;
    // Slot i feeds channel i + 1: slots 0 and 3 fill channels 1 and 4. The foreign object in slot
    // 4 must leave channel 5 empty without spoiling the other two.
    IUnknown* images[8] = {first, nullptr, nullptr, second, &foreign, nullptr, nullptr, nullptr};
    // Handed over as a bare pointer, so the order and sizes of the members are part of the
    // contract: four bytes, a float, then a 32-bit integer.
    struct {
        uint8_t flipVertical = 1, flipHorizontal = 0, unused[2] = {};
        float brightness = 0.5f;
        int32_t degrees = 90;
    } options;
    options.flipHorizontal = 1;
    auto* object = static_cast<IObjectNode*>(instance->GetExtensionInterface());
    // Four different edges, so that a swap between this order and the one in UVRect would be
    // noticed. The 5 is the shape's UV space.
    ASSERT_EQ(S_OK, object->AddImageShape(5, images, &options, 1, 2, 3, 4));
    // The extension lets its images go at once: the maps hold pixels of their own.
    first->Release();
    second->Release();
    ASSERT_EQ(1, element->CountShapes());
    auto* shape = dynamic_cast<TPaintShape*>(element->GetShape(1));
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(5, shape->GetUVSpace());
    EXPECT_EQ((UVRect{2, 1, 4, 3}), shape->GetBounds()) << "left 1, top 2, right 3, bottom 4";
    auto* shader = dynamic_cast<TComplexShader*>(shape->GetShader());
    ASSERT_NE(nullptr, shader);
    for (int32_t channel = 1; channel <= 8; ++channel) {
        TShaderNode* node = shader->GetSubNode(channel);
        const bool expected = channel == 1 || channel == 4;
        EXPECT_EQ(expected, node != nullptr) << channel;
        if (node) {
            EXPECT_EQ(OSType{'smap'}, node->GetKind()) << channel;
        }
    }
    auto* firstNode = dynamic_cast<TMapShader*>(shader->GetSubNode(1));
    auto* secondNode = dynamic_cast<TMapShader*>(shader->GetSubNode(4));
    ASSERT_TRUE(firstNode && secondNode);
    TImageMap* firstMap = firstNode->GetMap();
    TImageMap* secondMap = secondNode->GetMap();
    ASSERT_TRUE(firstMap && secondMap);
    EXPECT_EQ(5, firstMap->GetWidth());
    EXPECT_EQ(3, firstMap->GetHeight());
    // Read after the extension's images were released, so the pixel can only come from the map's
    // own copy.
    EXPECT_EQ(0x00123456u, PixelAt(*firstMap, 4, 2));
    EXPECT_EQ(0x00FF0000u, PixelAt(*firstMap, 0, 0));
    EXPECT_EQ(4, secondMap->GetWidth());
    EXPECT_EQ(0x00654321u, PixelAt(*secondMap, 1, 1));
    EXPECT_FLOAT_EQ(1.5f, secondMap->GetOwnParams().GetBrightness()) << "an image map keeps its parameters";
    EXPECT_EQ(1, firstMap->CountUsers()) << "the node is its map's only user";
    EXPECT_TRUE(firstNode->GetParams().IsFlippedHorizontally());
    EXPECT_FLOAT_EQ(0.5f, firstNode->GetParams().GetBrightness());
    EXPECT_EQ(0u, foreign.calls);
    instance->Dispose(nullptr);
}

} // namespace

}  // namespace TObjectNodeInterfaceTestFile

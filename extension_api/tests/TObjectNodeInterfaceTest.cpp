#include "extension_api/TObjectNodeInterface.h"

#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "paint/shapes/TPaintShape.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "paint/shapes/TPaintShapeList.h"
#include "shading/TCompositeShaderNode.h"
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
    ~PaintShapeListsInstalled() { InstallShadingElementMaker(nullptr); }
};

class ObjectNodeInterface : public ::testing::Test {
protected:
    ObjectNodeInterface() { fElement->SetMappingKind(1); }
    ~ObjectNodeInterface() override { fInstance->Dispose(nullptr); }

    IObjectNode* Object() const { return static_cast<IObjectNode*>(fInstance->GetExtensionInterface()); }
    void SetElement(int16_t kind, int16_t faceMask) {
        fElement->SetMappingKind(kind);
        fElement->SetMappingDirection(faceMask);
    }

    scene_api_test::TInterfacesInstalled fInstalled;
    scene_api_test::TNodeEnvironment fEnvironment;
    PaintShapeListsInstalled fLists;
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
    const Case cases[] = {{4, 1, 64, 4}, {1, 1, 63, 1}, {2, 2, 64, 2}, {3, 3, 64, 3}};
    for (const Case& c : cases) {
        SetElement(0, 0);
        ASSERT_EQ(S_OK, Object()->SetMappingKind(c.set));
        EXPECT_EQ(c.kind, fElement->GetMappingKind()) << c.set;
        EXPECT_EQ(c.faceMask, fElement->GetMappingDirection()) << c.set;
        EXPECT_EQ(c.answer, Object()->GetMappingKind()) << c.set;
    }
}

TEST_F(ObjectNodeInterface, MappingMatricesFollowTheKindAndTheFace) {
    Matrix3 stored;
    stored.SetColumns({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    fElement->SetMappingMatrix(stored);
    Rows own;
    std::copy(std::begin(stored.m), std::end(stored.m), own.begin());
    struct Case {
        int16_t kind;
        int16_t faceMask;
        Rows rows;
    };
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
        auto* object = static_cast<IObjectNode*>(c.node->TObjectNode::GetExtensionInterface());
        EXPECT_EQ(c.type, object->GetComponentType());
    }
    light->Dispose(nullptr);
    camera->Dispose(nullptr);
}

TEST_F(ObjectNodeInterface, ReservedPositionsRaiseTheirFailure) {
    EXPECT_FAILURE(Object()->Reserved16(nullptr, nullptr), -1);
    EXPECT_FAILURE(Object()->Reserved20(nullptr), -1);
    EXPECT_FAILURE(Object()->Reserved22(nullptr, nullptr), -1);
    float size = 0;
    EXPECT_FAILURE(Object()->GetTessellationSize(&size), -5); // no geometry to render
}

TEST_F(ObjectNodeInterface, ImagesTheHostDidNotMakeAddNoShape) {
    TForeignObject foreign;
    IUnknown* images[8] = {};
    EXPECT_EQ(S_OK, Object()->AddImageShape(1, images, nullptr, 0, 0, 10, 10));
    images[3] = &foreign;
    images[5] = Object(); // host-made, but no image
    EXPECT_EQ(S_OK, Object()->AddImageShape(1, images, nullptr, 0, 0, 10, 10));
    EXPECT_EQ(0, fElement->CountShapes());
    EXPECT_EQ(0u, foreign.calls);
}

TEST_F(ObjectNodeInterface, APaintShapeTakesTheValueAndJoinsTheElement) {
    auto* shape = new TRectPaintShape;
    EXPECT_EQ(S_OK, Object()->AddPaintShape(shape, 7));
    ASSERT_EQ(1, fElement->CountShapes());
    EXPECT_EQ(shape, fElement->GetShape(1));
    EXPECT_EQ(7, shape->GetUVSpace());
    shape->Release(); // the element keeps its own reference
}

/// An image interface the host made (its native an image); only its identity and native matter.
class IImageStandIn : public IUnknown {
protected:
    ~IImageStandIn() = default;
};
class TImageStandIn final : public TInterfaceWrapperOf<IImageStandIn> {
public:
    explicit TImageStandIn(int* image) : TInterfaceWrapperOf(image, nullptr, &IID_IImage) {}
};

TEST(ObjectNodeImageShape, HostMadeImagesBecomeMapsInTheirChannelsOfOneNewShape) {
    scene_api_test::TInterfacesInstalled installed;
    shading_test::ShadingEnvironment environment;
    PaintShapeListsInstalled lists;
    TPrimitiveInstance* instance = NewPrimitiveInstance();
    auto* element = dynamic_cast<TPaintShapeList*>(instance->GetShadingElement());
    ASSERT_NE(nullptr, element);
    int pixels[2] = {};
    IUnknown* first = NewInterfaceWrapper<TImageStandIn>(&pixels[0])->GetInterface();
    IUnknown* second = NewInterfaceWrapper<TImageStandIn>(&pixels[1])->GetInterface();
    TForeignObject foreign;
    IUnknown* images[8] = {first, nullptr, nullptr, second, &foreign, nullptr, nullptr, nullptr};
    struct {
        uint8_t flipVertical = 1, flipHorizontal = 0, unused[2] = {};
        float brightness = 0.5f;
        int32_t degrees = 90;
    } options;
    auto* object = static_cast<IObjectNode*>(instance->GetExtensionInterface());
    ASSERT_EQ(S_OK, object->AddImageShape(5, images, &options, 1, 2, 3, 4));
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
    EXPECT_EQ(0u, foreign.calls);
    instance->Dispose(nullptr);
    DeleteInterfaceWrapper(first);
    DeleteInterfaceWrapper(second);
}

} // namespace

}  // namespace TObjectNodeInterfaceTestFile

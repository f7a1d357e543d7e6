// Shader previews rendered through the ray tracer module on the program's preview scene: the
// previewed shader lands on the scene's sphere, the floor shows around it.
#include "extension_api/tests/ExtensionHostFixture.h"

#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "image_store/TSharedImage.h"
#include "imaging/TPixelAccessor.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShapeList.h"
#include "rendering/TRendererComponent.h"
#include "scene/TObjectNode.h"
#include "shading/ShaderComponents.h"
#include "shading/TImageMap.h"
#include "shading/TValueShader.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ShaderPreviewSceneTestFile {

namespace {

/// The scanned program (its resource file holds the preview scene) with the shaders and the
/// painted-shape lists started, and the image module's application for the preview store.
class ShaderPreviewScene : private OSThreadingScope,
                           private extension_test::TInterfacesFirst,
                           public extension_test::ExtensionHost {
protected:
    // The host base has scanned the modules before this body runs; shaders, map factories and
    // painted lists are then started as the preview scene needs them when it is read.
    ShaderPreviewScene() : fApplication("PreviewSceneTest") {
        RegisterShaderComponents(*fRegistry);
        RegisterMapFactories();
        InitPaint();
        TString255 folder;
        folder.SetText((fFolder.Path() + "/").c_str());
        // Set before any preview is rendered, so scratch files land in the test's own folder.
        // `fFolder` is declared before the application and so outlives it.
        fApplication.SetScratchFolder(folder);
    }
    ~ShaderPreviewScene() override {
        // The tile store goes first, while the application and its scratch folder still exist; the
        // members are destroyed after this body.
        DeletePreviewTileStore();
        DisposePaint();
        InstallShadingElementMaker(nullptr);
    }

    struct Rgb8 {
        int r, g, b;
    };
    // Splits a 0x00RRGGBB word: 0xFF8000 gives 255, 128, 0. The parts are signed, so the tests can
    // subtract them without wrapping below zero.
    static Rgb8 PixelAt(TSharedImage& image, int x, int y) {
        TPixelAccessor at(image);
        at.MoveToForReading(x, y);
        const uint32_t word = at.GetPixel32();
        return {int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF)};
    }

    TempFolder fFolder{"preview-scene"};
    THeadlessPlatform fPlatform{"/nowhere/tessera"}; // the application's system object lives on it
    TTessikApplication fApplication;
};

TEST_F(ShaderPreviewScene, TheSceneIsReadOnceWithTheRayTracerOnIt) {
    TShaderPreviewRenderer renderer(0, nullptr, nullptr);
    renderer.BuildPreviewScene();
    TScene* scene = renderer.GetPreviewScene();
    ASSERT_NE(nullptr, scene);
    ASSERT_NE(nullptr, renderer.GetRenderer());
    EXPECT_EQ(kPreviewRendererID, renderer.GetRenderer()->GetComponentID());
    ASSERT_GT(scene->GetObjectCount(), 0);
    // Objects are counted from 1, so the count itself is the index of the last one, which has to
    // be the sphere.
    TObjectNode* last = scene->GetObject(scene->GetObjectCount());
    ASSERT_NE(nullptr, last->GetMaster());
    TString255 name;
    last->GetMaster()->GetName(name);
    EXPECT_STREQ("Sphere", name.GetText());
    auto* shading = dynamic_cast<TPaintShapeList*>(last->GetMaster()->GetShading());
    ASSERT_NE(nullptr, shading);
    EXPECT_NE(nullptr, shading->GetBaseShape()) << "the sphere's master carries a base shape";
    // A second call must keep the scene, so the pointers are compared and not just the contents.
    renderer.BuildPreviewScene();
    EXPECT_EQ(scene, renderer.GetPreviewScene()) << "built once";
    // From here on `scene` must not be dereferenced; the getters are asked instead.
    renderer.ReleaseScene();
    EXPECT_EQ(nullptr, renderer.GetPreviewScene());
    EXPECT_EQ(nullptr, renderer.GetRenderer());
}

TEST_F(ShaderPreviewScene, ARedShaderLandsOnTheSphereAndTheFloorShowsInTheCorners) {
    TShaderPreviewRenderer renderer(0, nullptr, nullptr);
    auto* red = static_cast<TPlainColorShader*>(NewShaderNode('sclr'));
    TColor colour;
    colour.SetRGB(1, 0, 0);
    red->SetColor(colour);
    TSharedImage* image = renderer.RenderPreview(*red, {0, 0, 64, 64}, 1, 0);
    ASSERT_NE(nullptr, image);
    // The shader is given the image here, so the pixels are read before `red` is released at the
    // end.
    red->SetImage(image);
    EXPECT_TRUE(image->IsReady());
    EXPECT_EQ(64, image->GetWidth());

    const Rgb8 centre = PixelAt(*image, 32, 32);
    EXPECT_GT(centre.r, 60) << "lit";
    // The margin scales with the other channel: with green at 20, red must exceed 50. A lit grey
    // or white can't pass, however bright it is.
    EXPECT_GT(centre.r, 2 * centre.g + 10) << "reddish";
    EXPECT_GT(centre.r, 2 * centre.b + 10) << "reddish";
    // These are the outermost pixels of the 64 x 64 image, where the sphere doesn't reach.
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const Rgb8 corner = PixelAt(*image, x, y);
        // A black background would sum to 0. The limits below allow a slight tint, but a red such
        // as 120, 10, 10 differs by 110 and fails.
        EXPECT_GT(corner.r + corner.g + corner.b, 15) << "the floor, not the empty background";
        EXPECT_LT(std::abs(corner.r - corner.g), 30) << "a grey of the checker, not the sphere";
        EXPECT_LT(std::abs(corner.r - corner.b), 40);
    }
    red->Release();
}

} // namespace

}  // namespace ShaderPreviewSceneTestFile

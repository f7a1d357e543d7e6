// A window module holds the scene it shows, as the program's start-up lets it: after the scene's
// document has let go of its reference, the node the module keeps still leads to a whole scene,
// which the ray tracer module ("RayTracer", scanned from the built extension folder) renders
// exactly as before; the module's release takes the scene with it.
#include "components/ModuleBase.h"
#include "components/ModuleHost.h"
#include "extension_api/ModuleSceneHooks.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extensions/tests/RayTracerScenes.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "paint/shapes/InitPaint.h"
#include "rendering/TRendererComponent.h"
#include "scene/TShadingElement.h"
#include "shading/ShaderComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace ModuleHeldSceneTestFile {

namespace {

using extension_test::ExtensionHost;
using extension_test::TInterfacesFirst;
using raytracer_test::OutputImage;
using raytracer_test::RayScene;

/// The scanned program with the module host's scene hooks, as the program starts.
class ModuleHeldScene : private OSThreadingScope, private TInterfacesFirst, public ExtensionHost {
protected:
    ModuleHeldScene() {
        InstallModuleSceneHooks();
        RegisterShaderComponents(*fRegistry);
        RegisterMapFactories();
        InitPaint();
    }
    ~ModuleHeldScene() override {
        DisposePaint();
        InstallShadingElementMaker(nullptr);
        RemoveModuleSceneHooks();
    }

    /// The pixels of a `width` x `height` render of `scene` through `camera` by a new ray tracer.
    std::vector<uint32_t> Render(TScene* scene, TCameraNode* camera, int width, int height) {
        auto* renderer = dynamic_cast<TRendererComponent*>(fRegistry->NewComponent('rend', 'abRT'));
        EXPECT_NE(nullptr, renderer);
        if (!renderer) return {};
        OutputImage output(width, height);
        // The scene is lent to the render for the call: it stays its holders'.
        RayScene lent{std::unique_ptr<TScene>(scene), camera};
        struct GiveBack {
            RayScene& s;
            ~GiveBack() { (void)s.scene.release(); }
        } giveBack{lent};
        raytracer_test::RenderFrame(*renderer, lent, 1, output.Get());
        renderer->Release();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(output.At(x, y) & 0x00FFFFFF);
        return pixels;
    }
};

class TSceneWindowModule final : public ModuleBase {};

TEST_F(ModuleHeldScene, TheRayTracerRendersTheSceneAModuleKeepsAfterItsDocumentLetGo) {
    constexpr int kWidth = 48, kHeight = 36;
    RayScene built = raytracer_test::SimpleScene(kWidth, kHeight);
    ASSERT_NE(nullptr, Find('rend', 'abRT')) << "the ray tracer module is scanned";
    TScene* scene = built.scene.release(); // the document's reference, from here on counted
    TCameraNode* camera = built.camera;
    const std::vector<uint32_t> before = Render(scene, camera, kWidth, kHeight);

    auto* module = new TSceneWindowModule;
    module->AddRef(); // the document manager's
    module->SetObject(scene->GetTreeRoot());
    scene->Release(); // the document closes
    TSceneNode* shown = module->GetObject();
    ASSERT_NE(nullptr, shown);
    ASSERT_EQ(shown, shown->GetScene()->GetTreeRoot()) << "the node still leads to its scene";
    const std::vector<uint32_t> after = Render(shown->GetScene(), camera, kWidth, kHeight);
    EXPECT_EQ(before, after) << "the same scene, whole";
    const uint32_t background = after.front();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](uint32_t p) { return p != background; }))
        << "the sphere and the ground show";
    module->Release(); // the window closes: the scene goes with the module (the leak check sees it)
}

} // namespace

} // namespace ModuleHeldSceneTestFile

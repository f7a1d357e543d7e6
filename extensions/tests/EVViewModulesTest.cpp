// The interactive 3D view with the shipped modules: its picking rays through a camera of the
// cameras module meet a cube of the primitives module through the pixels' centres.
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extension_api/tests/SceneBuilders.h"
#include "extensions/tests/RayTracerScenes.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "scene/TCameraNode.h"
#include "scene/TObjectNode.h"
#include "scene_view/EVView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace EVViewModulesTestFile {

namespace {

using extension_test::ExtensionHost;
using extension_test::TInterfacesFirst;
using raytracer_test::At;

class EVViewModules : private OSThreadingScope, private TInterfacesFirst, public ExtensionHost {};

} // namespace

TEST_F(EVViewModules, APickThroughTheMiddleHitsTheFrontOfACubeAndAMissClearsOnlyTheNode) {
    ASSERT_TRUE(Find('rend', 'zbuf') && Find('prim', 'cube') && Find('came', 'coni'));
    std::unique_ptr<TScene> scene = extension_test::NewSceneWithRoot();
    TPluginPrimitive* cube = raytracer_test::AddPrimitive(*scene, 'cube', "Cube");
    TObjectNode* placed = raytracer_test::Place(*scene, cube, "Cube", At(0, 0, 0));
    TCameraNode* camera = raytracer_test::AddCamera(*scene, At(0, 0, -40), At(0, 0, 0), 50, 64, 64);
    {
        EVView view;
        view.SetPageSize(64, 64);
        view.SetScene(scene->GetTreeRoot());
        view.SetCamera(camera);

        TPickRecord record;
        view.PickAt(32, 32, record, nullptr);
        EXPECT_EQ(placed, record.node);
        // The face turned to the camera, through the pixel's centre: half a pixel right of the
        // camera's axis and half a pixel below it (film y grows upwards).
        EXPECT_LT(record.position.y, 0);
        EXPECT_NEAR(1, std::fabs(record.normal.y), 1e-3f);
        EXPECT_GT(record.position.x, 0);
        EXPECT_NEAR(-record.position.x, record.position.z, 1e-4f);
        TPickRecord mirrored;
        view.PickAt(31, 31, mirrored, nullptr);
        EXPECT_EQ(placed, mirrored.node);
        EXPECT_NEAR(-record.position.x, mirrored.position.x, 1e-4f);
        EXPECT_NEAR(-record.position.z, mirrored.position.z, 1e-4f);

        TPickRecord only;
        view.PickAt(32, 32, only, placed);
        EXPECT_EQ(placed, only.node) << "the node alone";

        record.part = 9;
        view.PickAt(0, 0, record, nullptr);
        EXPECT_EQ(nullptr, record.node);
        EXPECT_EQ(9, record.part) << "a miss leaves the rest of the record";
    }
}

} // namespace EVViewModulesTestFile

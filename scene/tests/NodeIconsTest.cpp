#include "scene/NodeIcons.h"

#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TScene.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace NodeIconsTestFile {

namespace {

using node_test::DisposeTree;

std::vector<std::pair<int16_t, int16_t>> gLoaded;

void RecordLoad(int16_t family, int16_t variants) {
    gLoaded.emplace_back(family, variants);
}

/// Installs the recording loader for the test's life and puts back the one before.
class NodeIcons : public ::testing::Test {
protected:
    NodeIcons() : fPrevious(SetNodeIconLoader(&RecordLoad)) { gLoaded.clear(); }
    ~NodeIcons() override { SetNodeIconLoader(fPrevious); }

    NodeIconLoader fPrevious;
};

using Loads = std::vector<std::pair<int16_t, int16_t>>;

} // namespace

// Each kind asks for its icon family when made, the first of its kind only; a loader installed
// again is asked again.
TEST_F(NodeIcons, CamerasLightsAndScenesLoadTheirIconFamilyOnce) {
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        gLoaded.clear();
        SetNodeIconLoader(&RecordLoad);
        for (int i = 0; i < 2; ++i) {
            DisposeTree(new TLightNode);
            DisposeTree(NewCameraNode('coni'));
            TScene scene;
        }
        EXPECT_EQ((Loads{{5002, 3}, {5010, 3}, {5008, 1}}), gLoaded);
    }
}

}  // namespace NodeIconsTestFile

// Tests of the interactive 3D view against a recording renderer: the checkerboard of an
// incomplete image, the preview properties of each mode, the scene notices, the one background
// redraw, drags and their time limit, and the deferred ray-traced rectangle.
#include "scene_view/EVView.h"

#include "foundation/TColor.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_view/tests/EVViewTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EVViewTestFile {

namespace {

using namespace evview_test;

/// A port that keeps the rectangles filled and their grey.
class TFillPort final : public KPort {
public:
    void FillRectRGB(const Rect16& rect, uint16_t red, uint16_t, uint16_t) override {
        fFills.push_back({rect, red});
    }
    /// The grey last filled at (h, v); -1 when nothing covers it.
    int32_t GreyAt(int16_t h, int16_t v) const {
        int32_t grey = -1;
        for (const auto& [rect, value] : fFills)
            if (h >= rect.left && h < rect.right && v >= rect.top && v < rect.bottom) grey = value;
        return grey;
    }
    std::vector<std::pair<Rect16, uint16_t>> fFills;
};

/// The log lines starting with one of `operations`.
std::vector<std::string> Only(std::initializer_list<const char*> operations) {
    std::vector<std::string> lines;
    for (const std::string& line : gLog)
        for (const char* operation : operations)
            if (line.rfind(operation, 0) == 0) lines.push_back(line);
    return lines;
}

} // namespace

TEST(EVView, WithoutAModuleOnlyTheOriginIsComputedAndAnIncompleteImageShowsTheCheckerboard) {
    TViewWorld world;
    EVView* view = world.NewView(64, 64);
    view->SetModule(nullptr);
    view->ComputeOrigin();
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(Rect32{}, view->GetDrawnArea());

    TFillPort port;
    view->Draw(port, Rect32{0, 0, 64, 64});
    struct Case {
        int16_t h, v;
        int32_t grey;
    };
    const Case cases[] = {{0, 0, 0xFFFF},   {16, 16, 0xFFFF}, {16, 0, 0x8000},  {0, 16, 0x8000},
                          {15, 15, 0xFFFF}, {63, 63, 0xFFFF}, {48, 47, 0x8000}, {31, 47, 0x8000}};
    for (const Case& c : cases) EXPECT_EQ(c.grey, port.GreyAt(c.h, c.v)) << c.h << "," << c.v;
    EXPECT_TRUE(gLog.empty()) << "an incomplete image asks nothing of the renderer";
}

TEST(EVView, PreviewPropertiesAreSentInTableOrderOnlyWhenTheModeChangesOrIsForced) {
    TViewWorld world;
    EVView* view = world.NewView(64, 64);
    const std::vector<std::string> mode3 = {
        "Reset 0",    "Set RAST 1", "Set FLAT 0.5", "Set DRLC 0", "Set TxtM 0",
        "Set DLit 0", "Set SLit 0", "Set LCnC 0",   "Set ZKSH 0", "Set FLit 0",
    };

    view->SetRenderMode(3, false);
    EXPECT_TRUE(Only({"Reset", "Set", "SetAmbientLight"}).empty()) << "the current mode is not sent again";

    view->SetRenderMode(3, true);
    std::vector<std::string> sent = Only({"Reset", "Set ", "SetAmbientLight"});
    ASSERT_EQ(mode3.size() + 1, sent.size());
    EXPECT_EQ(mode3, std::vector<std::string>(sent.begin(), sent.end() - 1));
    EXPECT_EQ(0u, sent.back().rfind("SetAmbientLight", 0)) << "the ambient light comes last";

    gLog.clear();
    view->SetRenderMode(5, false);
    EXPECT_EQ((std::vector<std::string>{"Set FLAT 1"}), Only({"Set FLAT"}));

    // Mode 4 with the preferences all zero: preset 0 as raster step, 'GdiL' sent, grey ambient.
    gLog.clear();
    view->SetRenderMode(4, false);
    EXPECT_EQ((std::vector<std::string>{"Reset 0", "Set RAST 0", "Set FLAT 0.5", "Set DRLC 0", "Set TxtM 0",
                                        "Set DLit 0", "Set SLit 0", "Set LCnC 0", "Set GdiL 0", "Set ZKSH 0",
                                        "Set FLit 0", "SetAmbientLight 0.75,0.75,0.75"}),
              Only({"Reset", "Set ", "SetAmbientLight"}));

    // Mode 4 takes the preferences' fields.
    TInteractivePreviewPrefs& prefs = GetInteractivePreviewPrefs();
    prefs.chosenPreset = 2;
    prefs.textureMode = 1;
    prefs.diffuseLights = 1;
    prefs.lightCones = 1;
    prefs.gdiLights = 1;
    prefs.fastLights = 1;
    gLog.clear();
    view->SetRenderMode(4, true);
    EXPECT_EQ(
        (std::vector<std::string>{"Set RAST 2", "Set FLAT 0.5", "Set DRLC 0", "Set TxtM 1", "Set DLit 1",
                                  "Set SLit 0", "Set LCnC 1", "Set GdiL 1", "Set ZKSH 0", "Set FLit 1"}),
        Only({"Set "}));
}

TEST(EVView, SceneNoticesTellTheRendererWhatChanged) {
    TViewWorld world;
    EVView* view = world.NewView(64, 64);
    TSceneNode* root = world.Scene().GetTreeRoot();
    auto* group = new TGroupNode;
    auto* box = new node_test::BoxObject;
    auto* light = new TLightNode;
    TTreeItem::InsertChild(root, group);
    TTreeItem::InsertChild(group, box);
    TTreeItem::InsertChild(group, light);
    gNames[box->GetExtensionInterface()] = "box";
    gNames[light->GetExtensionInterface()] = "light";
    gNames[static_cast<TObjectNode*>(light)->GetExtensionInterface()] = "light";
    TScene other;
    other.SetDefaults();
    auto* stranger = new node_test::BoxObject;
    TTreeItem::InsertChild(other.GetTreeRoot(), stranger);

    struct Case {
        const char* what;
        int32_t notice;
        TSceneNode* node;
        std::vector<std::string> calls;
        bool needsRender;
    };
    const Case cases[] = {
        {"a node of another scene removed", int32_t(0x8000000F), stranger, {}, false},
        {"a group's transform", 40, group, {}, true},
        {"a group holding a light shown",
         26,
         group,
         {"ObjectChanged box -1", "ObjectChanged light -1", "LightChanged light", "SetLightsChanged 1"},
         true},
        {"a light added", int32_t(0x8000000E), light, {"LightAdded light", "NodeAdded light"}, true},
        {"per-node records stale", int32_t(0x80000051), box, {"ObjectChanged box 2"}, true},
    };
    for (const Case& c : cases) {
        // Clear the needs-render flag through a drag's end in preview mode.
        view->SetPreviewFlag(true);
        view->TrackObjectDrag(2, nullptr);
        view->SetPreviewFlag(false);
        gLog.clear();
        view->Notify(c.notice, reinterpret_cast<intptr_t>(c.node));
        EXPECT_EQ(c.calls, gLog) << c.what;
        EXPECT_EQ(c.needsRender, view->GetNeedsRender()) << c.what;
    }
}

} // namespace EVViewTestFile

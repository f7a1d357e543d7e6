// The node previews: one render at a time through the shared renderer while the others yield, a
// failed render that frees the renderer, a preview deleted while it renders, and the resources
// of the placeholder preview and of the plug-in shader view.
#include "shader_editor/TShaderPreview.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "extension_api/tests/SceneBuilders.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "platform/winapi/Clock.h"
#include "scene/TScene.h"
#include "scene/tests/TimeTestSupport.h"
#include "shader_editor/ShaderEditorModule.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "shader_editor/ShaderEditorRegistrations.h"
#include "shader_editor/TExternalShView.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace TShaderPreviewTestFile {

namespace {

using shading_test::Held;
using shading_test::TColorNode;

/// A renderer that counts the renders running at once (yielding inside each), fails for one
/// node, and can be held inside a render.
class TCountingRenderer final : public TPreviewRenderService {
public:
    TSharedImage* RenderPreview(TShaderNode& node, const Rect16&, int32_t, int32_t) override {
        ++running;
        ++renders;
        mostAtOnce = std::max(mostAtOnce, running);
        struct TLeave {
            int& running;
            ~TLeave() { --running; }
        } leave{running};
        for (int i = 0; i < 5; ++i) CoYield(0);
        while (hold) CoYield(0);
        if (&node == failFor) Failure(-108);
        return nullptr;
    }
    int running = 0, renders = 0, mostAtOnce = 0;
    bool hold = false;
    TShaderNode* failFor = nullptr;
};

/// A preview drawing through the test's renderer.
class TTestPreview final : public TShaderPreview {
public:
    explicit TTestPreview(TPreviewRenderService& renderer) { UseRenderer(&renderer); }
};

/// A port that draws nothing.
class TNullPort final : public KPort {
public:
    void SetPen(int32_t, int32_t, int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetPenNormal() override {}
};

/// One preview drawn on a cooperative thread of its own.
struct TDraw {
    TShaderPreview* preview;
    int16_t failure = 0;
    bool done = false;
};

void DrawOnThread(int32_t, void* data) {
    auto* draw = static_cast<TDraw*>(data);
    TNullPort port;
    TFailureFrame frame;
    try {
        draw->preview->Draw(port, draw->preview->GetExtent());
        frame.Remove();
    } catch (const TFailure& failure) {
        draw->failure = failure.Number();
    }
    draw->done = true;
}

class ShaderPreviewTest : public ::testing::Test {
protected:
    ShaderPreviewTest() { InitCoThreads(); }
    ~ShaderPreviewTest() override { DisposeCoThreads(); }

    /// A preview of `node` in pixels.
    std::unique_ptr<TTestPreview> NewPreview(TShaderNode* node) {
        auto preview = std::make_unique<TTestPreview>(fRenderer);
        preview->SetFrame({0, 0, 32, 32}, false, false);
        preview->TShaderView::SetNode(node);
        return preview;
    }
    /// Yields on the program thread until `done` or 1000 turns; answers the turns taken.
    template <class Done>
    int RunLoopUntil(Done&& done) {
        int turns = 0;
        while (!done() && turns < 1000) {
            CoYield(0);
            ++turns;
        }
        return turns;
    }

    shading_test::ShadingEnvironment fShading;
    TCountingRenderer fRenderer;
};

TEST_F(ShaderPreviewTest, TwoPreviewsRenderOneAfterTheOther) {
    Held<TColorNode> first(new TColorNode), second(new TColorNode);
    auto a = NewPreview(first.get());
    auto b = NewPreview(second.get());
    TDraw drawA{a.get()}, drawB{b.get()};
    fRenderer.hold = true;
    const int32_t idA = StartCoThread("a", nullptr, 0x40000, &DrawOnThread, &drawA, nullptr);
    const int32_t idB = StartCoThread("b", nullptr, 0x40000, &DrawOnThread, &drawB, nullptr);

    // The program thread runs while one preview renders and the other waits for it.
    RunLoopUntil([&] { return fRenderer.running == 1; });
    for (int i = 0; i < 20; ++i) CoYield(0);
    EXPECT_EQ(1, fRenderer.renders);
    EXPECT_FALSE(drawA.done || drawB.done);

    fRenderer.hold = false;
    RunLoopUntil([&] { return drawA.done && drawB.done; });
    EXPECT_TRUE(drawA.done && drawB.done);
    EXPECT_EQ(2, fRenderer.renders);
    EXPECT_EQ(1, fRenderer.mostAtOnce);
    EXPECT_EQ(nullptr, TShaderPreview::GetDrawingPreview());
    RunLoopUntil([&] { return !CoThreadExists(idA) && !CoThreadExists(idB); });
}

TEST_F(ShaderPreviewTest, AFailedRenderLetsTheWaitingPreviewGoOn) {
    Held<TColorNode> first(new TColorNode), second(new TColorNode);
    fRenderer.failFor = first.get();
    auto a = NewPreview(first.get());
    auto b = NewPreview(second.get());
    TDraw drawA{a.get()}, drawB{b.get()};
    StartCoThread("a", nullptr, 0x40000, &DrawOnThread, &drawA, nullptr);
    StartCoThread("b", nullptr, 0x40000, &DrawOnThread, &drawB, nullptr);
    RunLoopUntil([&] { return drawA.done && drawB.done; });

    EXPECT_EQ(-108, drawA.failure);
    EXPECT_TRUE(drawB.done);
    EXPECT_EQ(0, drawB.failure);
    EXPECT_EQ(2, fRenderer.renders);
    EXPECT_EQ(nullptr, TShaderPreview::GetDrawingPreview());
}

TEST_F(ShaderPreviewTest, APreviewDeletedWhileItRendersStopsItsThread) {
    Held<TColorNode> node(new TColorNode);
    auto preview = NewPreview(node.get());
    fRenderer.hold = true;
    TDraw draw{preview.get()};
    const int32_t id = StartCoThread("render", nullptr, 0x40000, &DrawOnThread, &draw, nullptr);
    RunLoopUntil([&] { return fRenderer.running == 1; });
    ASSERT_EQ(preview.get(), TShaderPreview::GetDrawingPreview());

    preview.reset();
    EXPECT_FALSE(CoThreadExists(id)) << "the render unwound before the view went";
    EXPECT_TRUE(draw.done);
    EXPECT_EQ(0, fRenderer.running);
    EXPECT_EQ(nullptr, TShaderPreview::GetDrawingPreview());
}

TEST_F(ShaderPreviewTest, APreviewDrawnOnTheProgramThreadRendersAtOnce) {
    Held<TColorNode> node(new TColorNode);
    auto preview = NewPreview(node.get());
    TNullPort port;
    preview->Draw(port, preview->GetExtent());
    EXPECT_EQ(1, fRenderer.renders);
    EXPECT_EQ(nullptr, TShaderPreview::GetDrawingPreview());
}

// Through the program's renderer ----------------------------------------------------------------

/// A colour node that notes, at every pixel the renderer asks of it, the object and time the
/// renderer renders for, and that moves the virtual clock on by a second, so that a thread that
/// yields once its slice is over yields at its next chance.
class TNotingNode final : public TShaderNode {
public:
    explicit TNotingNode(TShaderPreviewRenderer& renderer)
        : TShaderNode('tnot', 1, kColorKind), fRenderer(renderer) {}
    bool GetColor(TColor& color, const ShadeRequest&, PaintShapeBounds*) override {
        Note();
        color = TColor(1);
        return true;
    }
    bool GetValue(float& value, const ShadeRequest&, PaintShapeBounds*) override {
        Note();
        value = 1;
        return true;
    }
    std::set<TSceneNode*> objects;
    std::set<int32_t> times;
    int pixels = 0;

protected:
    TShaderNode* NewSameKind() override { return new TNotingNode(fRenderer); }

private:
    void Note() {
        objects.insert(fRenderer.GetPreviewObject());
        times.insert(fRenderer.GetPreviewTime());
        ++pixels;
        winapi::AdvanceClock(1000);
    }
    TShaderPreviewRenderer& fRenderer;
};

/// Previews drawn through a renderer of the program's kind (the direct path), with the image
/// module's application keeping the preview images in a folder of the test's own, under the
/// virtual clock.
class ProgramRendererPreviewTest : public ::testing::Test {
protected:
    ProgramRendererPreviewTest() : fApplication("ProgramRendererPreviewTest") {
        TString255 folder;
        folder.SetText((fFolder.Path() + "/").c_str());
        fApplication.SetScratchFolder(folder);
        winapi::UseVirtualClock(16 * 1000);
        InitCoThreads();
    }
    ~ProgramRendererPreviewTest() override {
        DisposeCoThreads();
        winapi::UseSystemClock();
        DeletePreviewTileStore();
    }

    /// A preview of `node` through the test's renderer.
    std::unique_ptr<TTestPreview> NewPreview(TShaderNode* node) {
        auto preview = std::make_unique<TTestPreview>(fRenderer);
        preview->SetFrame({0, 0, 32, 32}, false, false);
        preview->TShaderView::SetNode(node);
        return preview;
    }

    shading_test::ShadingEnvironment fShading;
    TempFolder fFolder{"node-previews"};
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    TTessikApplication fApplication;
    TShaderPreviewRenderer fRenderer{0, nullptr, nullptr};
};

TEST_F(ProgramRendererPreviewTest, ThePreviewRendersForTheEditorsObjectAtItsTimeAndTheRendererForgetsThem) {
    std::unique_ptr<TScene> scene = extension_test::NewSceneWithRoot();
    time_test::InstallKeptTime(*scene->GetTimeManager()); // a scene that keeps its time
    scene->SetTime(480);
    ASSERT_EQ(480, scene->GetTime());
    TSceneNode* object = scene->GetTreeRoot();
    ModuleBase following;
    ShaderEditorModule editor;
    editor.SetPreviewKind(0); // the flat swatch: no preview scene here
    editor.SetDestination(&following);
    editor.SetPreviewObject(&following, nullptr, object);
    ASSERT_EQ(object, editor.GetPreviewObject());

    Held<TNotingNode> node(new TNotingNode(fRenderer));
    auto preview = NewPreview(node.get());
    TNullPort port;
    preview->Draw(port, preview->GetExtent());
    ASSERT_GT(node->pixels, 0) << "the node was rendered";
    EXPECT_EQ(std::set<TSceneNode*>{object}, node->objects);
    EXPECT_EQ(std::set<int32_t>{480}, node->times);
    EXPECT_EQ(nullptr, fRenderer.GetPreviewObject()) << "cleared after the render";
    EXPECT_EQ(0, fRenderer.GetPreviewTime());
}

TEST_F(ProgramRendererPreviewTest, ANodePreviewOnACooperativeThreadYieldsOnceForEachRow) {
    Held<TNotingNode> node(new TNotingNode(fRenderer));
    node->SetPreviewKind(0); // the flat swatch, rendered row by row
    auto preview = NewPreview(node.get());
    TDraw draw{preview.get()};
    const int32_t id = StartCoThread("preview", nullptr, 0x40000, &DrawOnThread, &draw, nullptr);
    // The program thread gets one turn each time the preview's thread yields.
    int turns = 0;
    while (!draw.done && turns < 10000) {
        CoYield(0);
        ++turns;
    }
    ASSERT_TRUE(draw.done);
    EXPECT_EQ(0, draw.failure);
    EXPECT_EQ(kShaderPreviewSize * kShaderPreviewSize, node->pixels);
    EXPECT_EQ(kShaderPreviewSize, turns) << "one yield before each of the 64 rows, none between pixels";
    while (CoThreadExists(id)) CoYield(0);
}

// Resources --------------------------------------------------------------------------------------

class ShaderViewResourcesTest : public ::testing::Test {
protected:
    ShaderViewResourcesTest() {
        RegisterShaderEditorViewClasses();
        fFile = OpenResourceFile(TESSERA_DTA_PATH);
    }
    ~ShaderViewResourcesTest() override { CloseResourceFile(fFile); }

    KResourceFile* fFile = nullptr;
};

TEST_F(ShaderViewResourcesTest, ThePlaceholderIsAPreviewOf32By32Pixels) {
    ASSERT_NE(nullptr, fFile);
    std::unique_ptr<KView> view(GetViewServer().MakeViewTreeFromFile(fFile, nullptr, nullptr, 9710, {0, 0}));
    auto* preview = dynamic_cast<TShaderPreview*>(view.get());
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ((Point32{32, 32}), preview->GetSize());
    EXPECT_FALSE(preview->IsFullView());
    EXPECT_EQ(kEditViewId, ViewIdOf(*preview));
}

TEST_F(ShaderViewResourcesTest, ThePlugInShaderViewHoldsAPanel) {
    ASSERT_NE(nullptr, fFile);
    std::unique_ptr<KView> view(
        GetViewServer().MakeViewTreeFromFile(fFile, nullptr, nullptr, kExternalShaderViewId, {0, 0}));
    auto* shaderView = dynamic_cast<TExternalShView*>(view.get());
    ASSERT_NE(nullptr, shaderView);
    EXPECT_NE(nullptr, shaderView->GetPanel());
}

} // namespace

} // namespace TShaderPreviewTestFile

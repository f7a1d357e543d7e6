// Shader previews rendered directly (the flat patch), the callback command, the cooperative
// yields, the failures of the scene path without its resource or renderer, and the shared
// preview tile store paging previews to its scratch file.
#include "paint/module/TShaderPreviewRenderer.h"

#include "foundation/CoThreads.h"
#include "foundation/KCommand.h"
#include "foundation/KEventHandler.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "image_store/TSharedImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileStore.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TShaderPreviewRendererTestFile {

namespace {

using shading_test::Held;
using shading_test::NewNode;
using shading_test::ShadingEnvironment;

/// The application as a posted command reaches it: commands are kept until the test runs them.
class PostingApplication final : public KCommandHandler, public KApplicationServices {
public:
    // Registers this object as the application services, so commands posted during the test land
    // in `posted`. The destructor unregisters first and then deletes what was collected, so
    // nothing can be posted to a half-destroyed object.
    PostingApplication() { SetApplicationServices(this); }
    ~PostingApplication() override {
        SetApplicationServices(nullptr);
        for (KCommand* command : posted) delete command;
    }
    KCommandHandler* GetApplicationObject() override { return this; }
    // Takes ownership and runs nothing. A test calls DoIt itself when it wants the effect, and
    // must not delete the command, because the destructor does.
    void PostCommand(KCommand* command) override { posted.push_back(command); }
    bool InModalState() override { return false; }
    KEventHandler* GetTarget() override { return this; }
    void SetTarget(KEventHandler*) override {}
    void DispatchEvent(KEvent&) override {}
    void DropEventsOf(KEventHandler*) override {}
    void ReportFailure(int16_t, int32_t) override {}
    void SetUndoRedoText(int32_t, int32_t, KCommand*, KCommand*) override {}
    void ShowAboutBox() override {}
    void DoNew(int32_t) override {}
    void DoOpen(int32_t, const TPointerList&, int32_t) override {}
    void SetQuitFlag(bool) override {}
    void QuitAll() override {}
    void ArrangeWindows(int32_t) override {}
    void PollSystemEvent() override {}
    std::vector<KCommand*> posted;
};

/// The shader family, the image module's application with its scratch files in a folder of the
/// test's own, and the preview store forgotten afterwards.
class PreviewTest : public testing::Test {
protected:
    // By default no resources are installed, so the scene path has no preview scene to read.
    // Derived fixtures pass one in.
    explicit PreviewTest(std::vector<resource_test::Resource> resources = {})
        : fShading(anim_test::AnimationEnvironment::Engine::None, std::move(resources)),
          fApplication("PreviewTest") {
        TString255 folder;
        // The slash is appended because the path is handed over as a folder name, not as a file
        // name.
        folder.SetText((fFolder.Path() + "/").c_str());
        fApplication.SetScratchFolder(folder);
    }
    // The body runs before any member is destroyed, so the preview store goes while fApplication,
    // whose tile memory manager it uses, still exists.
    ~PreviewTest() override { DeletePreviewTileStore(); }

    /// A value shader of `value` in the diffuse channel; the caller holds it.
    static TValueShader* ValueShader(float value) {
        auto* node = NewNode<TValueShader>('sval');
        node->SetValue(value);
        node->SetChannel(kDiffuseChannel);
        return node;
    }
    static TPlainColorShader* ColorShader(const TColor& color) {
        auto* node = NewNode<TPlainColorShader>('sclr');
        node->SetColor(color);
        return node;
    }
    static TColor Rgb(float r, float g, float b) {
        TColor color;
        color.SetRGB(r, g, b);
        return color;
    }

    /// The distinct pixel words of a 64 x 64 image.
    static std::set<uint32_t> DistinctPixels(TSharedImage& image) {
        // A set of one word proves that the whole image has a single colour. The mask drops the
        // top byte of each 32-bit pixel, so only the three colour bytes are compared.
        std::set<uint32_t> words;
        TPixelAccessor at(image);
        for (int32_t y = 0; y < image.GetHeight(); ++y) {
            at.MoveToForReading(0, y);
            for (int32_t x = 0; x < image.GetWidth(); ++x, at.NextColumnForReading())
                words.insert(at.GetPixel32() & 0xFFFFFF);
        }
        return words;
    }
    static std::vector<uint32_t> Pixels(TSharedImage& image) {
        // Row by row, so pixel (x, y) is at index y * width + x. Each read positions the accessor
        // anew rather than stepping along the row.
        std::vector<uint32_t> words;
        TPixelAccessor at(image);
        for (int32_t y = 0; y < image.GetHeight(); ++y)
            for (int32_t x = 0; x < image.GetWidth(); ++x) {
                at.MoveToForReading(x, y);
                words.push_back(at.GetPixel32() & 0xFFFFFF);
            }
        return words;
    }

    /// A 64 x 64, 32-bit image of the default store, ready or not, that `shader` keeps.
    static TSharedImage* GiveOwnImage(TShaderNode& shader, bool ready) {
        // The returned pointer is for comparison only; the shader keeps the image. The ready flag
        // is set last, so the image starts in the state the test asks for whatever the earlier
        // calls did.
        auto* image = new TSharedImage;
        image->Allocate(64, 64, 32);
        shader.SetImage(image);
        image->SetReady(ready);
        return image;
    }

    /// Renders `shader` directly into a new image that the shader then keeps.
    TSharedImage* RenderDirect(TShaderNode& shader) {
        // The first call returns a new image that the shader must be given, or nobody would keep
        // it. Later calls return the image the shader already has, and SetImage is then skipped.
        TSharedImage* image = fRenderer.Render(shader, {0, 0, 64, 64}, 0);
        if (image != shader.GetImage()) shader.SetImage(image);
        return image;
    }

    // Members are built in this order and destroyed in reverse. The scratch folder and the
    // platform must therefore stay above the application that uses them, and the renderer below
    // it.
    ShadingEnvironment fShading;
    TempFolder fFolder{"shader-previews"};
    THeadlessPlatform fPlatform{"/nowhere/tessera"}; // the application's system object lives on it
    TTessikApplication fApplication;
    // The 7 is the user value, which a render must leave alone; AShaderWithAnImageIsRenderedIntoIt
    // reads it back.
    TShaderPreviewRenderer fRenderer{7, nullptr, nullptr};
};

// One row of the table below. `make` is a factory rather than a node, so that each shader is
// created only when its case runs and is let go at the end of that case.
struct DirectCase {
    const char* name;
    std::function<TShaderNode*()> make;
    uint32_t pixel;
};

// Covers the grey of value shaders, the bytes of plain colours and the blending of a complex
// shader. For example, 0.5 is 128/256, and 255 - 128 = 127 = 0x7F in all three bytes; 2.5 is
// 640/256, whose remainder 128 gives the same grey.
TEST_F(PreviewTest, DirectPreviewsFillThePatchWithTheShadersAnswer) {
    // The largest float is a multiple of 256, so its remainder is 0 and the expected grey is 255,
    // for the negative value too.
    const float huge = std::numeric_limits<float>::max();
    const DirectCase cases[] = {
        {"value 1.0 is black", [] { return ValueShader(1.0f); }, 0x000000},
        {"value 0.0 is white", [] { return ValueShader(0.0f); }, 0xFFFFFF},
        {"value 0.5", [] { return ValueShader(0.5f); }, 0x7F7F7F},
        {"value 0.25", [] { return ValueShader(0.25f); }, 0xBFBFBF},
        {"value -0.5 takes the remainder in 0..255", [] { return ValueShader(-0.5f); }, 0x7F7F7F},
        {"value 2.5 wraps", [] { return ValueShader(2.5f); }, 0x7F7F7F},
        {"the largest value does not overflow", [=] { return ValueShader(huge); }, 0xFFFFFF},
        {"the lowest value does not overflow", [=] { return ValueShader(-huge); }, 0xFFFFFF},
        {"pure red", [] { return ColorShader(Rgb(1, 0, 0)); }, 0xFF0000},
        {"a colour's high bytes", [] { return ColorShader(Rgb(0.5f, 0.25f, 0)); }, 0x804000},
        {"a complex shader shows background 1 through a white transparency",
         [] { return MakeSimpleShader(Rgb(0, 0, 1), 1.0f, 0, 0, 0.5f, nullptr); }, 0xFFFFFF},
        {"a complex shader without transparency shows its colour",
         [] { return MakeSimpleShader(Rgb(0, 0, 1), 0, 0, 0, 0.5f, nullptr); }, 0x0000FF},
    };
    for (const DirectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Held takes over the caller's hold on the new node and gives it up at the end of the
        // iteration, also when an ASSERT leaves the test early.
        Held<TShaderNode> shader(c.make());
        TSharedImage* image = RenderDirect(*shader);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(64, image->GetWidth());
        EXPECT_EQ(64, image->GetHeight());
        EXPECT_EQ(32, image->GetDepth());
        EXPECT_TRUE(image->IsReady());
        // Passing false asks for the store without making one, so this also shows that the render
        // itself created it.
        EXPECT_EQ(GetPreviewTileStore(false), image->GetTileStore());
        EXPECT_EQ(std::set<uint32_t>({c.pixel}), DistinctPixels(*image));
    }
}

// Follows the shared renderer and its store through one life: made on first demand, used for a
// render, disposed of together, then made again.
TEST_F(PreviewTest, ThePreviewsShareOneRendererMadeOnDemandAndDisposedWithTheirStore) {
    TShaderPreviewRenderer& shared = GetSharedPreviewRenderer();
    EXPECT_EQ(&shared, &GetSharedPreviewRenderer()) << "one renderer for every preview";
    EXPECT_EQ(0, shared.GetUserValue());
    EXPECT_EQ(nullptr, shared.GetPreviewScene()) << "the preview scene waits for a preview that needs it";
    {
        // The inner block ends the hold on the shader, and with it the shader's use of its image,
        // before the store behind that image is disposed of.
        Held<TShaderNode> shader(ValueShader(0.0f));
        // The render value 5 matters later: the renderer remembers it, so reading 0 after the
        // disposal shows that a new renderer was made and the old one was not returned.
        TSharedImage* image = shared.Render(*shader, {0, 0, 64, 64}, 5);
        shader->SetImage(image);
        ASSERT_NE(nullptr, GetPreviewTileStore(false));
        EXPECT_EQ(GetPreviewTileStore(false), image->GetTileStore());
        EXPECT_EQ(fApplication.GetTileMemoryManager(), GetPreviewTileStore(false)->GetManager());
    }
    DisposeSharedPreviews();
    EXPECT_EQ(nullptr, GetPreviewTileStore(false))
        << "the store, which the tile manager deletes, is forgotten";
    // A later demand (another run in the same process) makes a renderer afresh.
    EXPECT_EQ(0, GetSharedPreviewRenderer().GetRenderValue());
    // The renderer made by the line above is shared by the whole process, so without this second
    // disposal it would outlive the test.
    DisposeSharedPreviews();
}

// The value is counted in 256ths, rounded down, reduced to 0..255 and subtracted from 255. So
// 1/256 gives 255 - 1 = 254, while -1/256 and -1e-9 both round down to -1, wrap to 255 and give 0.
// Exactly 1.0 is the exception: it gives black, although 3.0, also a whole number, wraps to 0 and
// gives 255. Infinity and NaN must give 255 as well.
TEST(PreviewGrey, IsTheInvertedRemainderOfTheValueIn256ths) {
    const struct {
        float value;
        int grey;
    } cases[] = {{1.0f, 0}, {0.0f, 255}, {0.5f, 127}, {-0.5f, 127}, {1.0f / 256, 254}, {-1.0f / 256, 0},
                 {0.999f, 0}, {3.0f, 255}, {-1e-9f, 0}, {std::numeric_limits<float>::infinity(), 255},
                 {std::numeric_limits<float>::quiet_NaN(), 255}};
    for (const auto& c : cases) EXPECT_EQ(c.grey, PreviewGreyOfValue(c.value)) << c.value;
}

// The second argument is the background and the third the amount, applied to each channel. Red
// blended half way to white keeps r at 0.5 * 1 + 0.5 * 1 = 1, while g and b become 0.5 * 0 + 0.5 *
// 1 = 0.5. A black amount leaves the colour exactly as it was.
TEST(PreviewBlend, TowardsTheBackgroundByTheAmount) {
    TColor red, white(10), grey(8), black(0);
    red.SetRGB(1, 0, 0);
    TColor c = red;
    BlendPreviewColor(c, grey, white);
    EXPECT_EQ(grey, c) << "a white amount gives the background";
    c = red;
    BlendPreviewColor(c, white, grey);
    float r, g, b;
    c.GetRGB(r, g, b);
    EXPECT_FLOAT_EQ(1.0f, r);
    EXPECT_FLOAT_EQ(0.5f, g);
    EXPECT_FLOAT_EQ(0.5f, b);
    c = red;
    BlendPreviewColor(c, white, black);
    EXPECT_EQ(red, c);
}

TEST_F(PreviewTest, AShaderWithAnImageIsRenderedIntoIt) {
    Held<TPlainColorShader> shader(ColorShader(Rgb(0, 1, 0)));
    // The image starts not ready, so the later IsReady check can only pass if the render set the
    // flag.
    TSharedImage* own = GiveOwnImage(*shader, false);
    EXPECT_EQ(own, fRenderer.Render(*shader, {0, 0, 64, 64}, 3));
    EXPECT_TRUE(own->IsReady());
    EXPECT_EQ(std::set<uint32_t>({0x00FF00}), DistinctPixels(*own));
    EXPECT_EQ(3, fRenderer.GetRenderValue());
    EXPECT_EQ(7, fRenderer.GetUserValue());
}

TEST_F(PreviewTest, APreviewShowsTheShadersCurrentValues) {
    Held<TValueShader> shader(ValueShader(0.0f));
    TSharedImage* image = RenderDirect(*shader);
    // The image is already ready and holds white from the first render. The second render must
    // still evaluate the shader again and overwrite the same image, not return the old pixels.
    shader->SetValue(0.5f);
    EXPECT_EQ(image, fRenderer.Render(*shader, {0, 0, 64, 64}, 0));
    EXPECT_EQ(std::set<uint32_t>({0x7F7F7F}), DistinctPixels(*image));
}

// Pixel column j and row i map to u = j/64 and v = i/64, with no half-pixel offset. At j = 5, u is
// 5/64 = 20/256, so the grey is 235. At j = 32, u is exactly 0.5, so the function answers v
// instead; row 10 gives 40/256 and grey 215.
TEST_F(PreviewTest, AShaderThatVariesOverThePatchGetsThePixelsUV) {
    // The value is u in the left half and v in the right: each pixel answers its own (j, i).
    Held<shading_test::TFunctionNode> shader(new shading_test::TFunctionNode(
        [](const SurfacePoint& p) { return p.u < 0.5f ? p.u : p.v; }));
    shader->SetChannel(kDiffuseChannel);
    TSharedImage* image = RenderDirect(*shader);
    const std::vector<uint32_t> pixels = Pixels(*image);
    for (int i : {0, 10, 63})
        for (int j : {0, 5, 31, 32, 63}) {
            const float v = j < 32 ? j / 64.0f : i / 64.0f;
            // Multiplying by 0x010101 repeats the grey byte in all three colour channels, as 0x7F
            // becomes 0x7F7F7F.
            EXPECT_EQ(PreviewGreyOfValue(v) * 0x010101u, pixels[size_t(i * 64 + j)]) << i << "," << j;
        }
    EXPECT_EQ(64 * 64, shader->fCalls.load()) << "one evaluation per pixel";
}

TEST_F(PreviewTest, EachRenderPostsOneCallbackCommand) {
    PostingApplication application;
    std::vector<void*> calls;
    // The callback is a plain function pointer, so its lambda cannot capture. A static pointer can
    // be used without capture and leads it to the local vector.
    static std::vector<void*>* sCalls;
    sCalls = &calls;
    int data = 0;
    fRenderer.SetCallback([](void* d) { sCalls->push_back(d); }, &data);
    Held<TPlainColorShader> shader(ColorShader(Rgb(1, 0, 0)));
    RenderDirect(*shader);
    // This render goes into the image the shader already has, and it must post a command all the
    // same.
    RenderDirect(*shader);
    ASSERT_EQ(2u, application.posted.size());
    EXPECT_TRUE(calls.empty()) << "not before the command runs";
    // The commands are run by hand here and stay in `posted`, whose owner deletes them when the
    // test ends.
    for (KCommand* command : application.posted) {
        EXPECT_EQ(0, command->GetCommandNumber());
        EXPECT_FALSE(command->CanUndo());
        command->DoIt();
    }
    EXPECT_EQ(std::vector<void*>({&data, &data}), calls);

    fRenderer.SetCallback(nullptr, nullptr);
    RenderDirect(*shader);
    EXPECT_EQ(2u, application.posted.size()) << "no callback, no command";
}

// Cooperative threads switch only where one gives way, so the second thread can count steps during
// the render only if the render itself yields. For the same reason the shared flags need no lock.
TEST_F(PreviewTest, APreviewOnACooperativeThreadLetsAnotherThreadRun) {
    // Lives on the test's stack and is used by both threads, so the test must not return while
    // either could still run.
    struct Shared {
        TShaderPreviewRenderer* renderer;
        TShaderNode* shader;
        bool rendering = false;
        bool done = false;
        int otherSteps = 0;
        int stepsDuringRender = 0;
    } shared{&fRenderer, ValueShader(0.5f)};
    InitCoThreads();
    auto preview = [](int32_t, void* data) {
        auto* s = static_cast<Shared*>(data);
        s->rendering = true;
        s->shader->SetImage(s->renderer->Render(*s->shader, {0, 0, 64, 64}, 0));
        s->rendering = false;
        s->done = true;
    };
    auto other = [](int32_t, void* data) {
        auto* s = static_cast<Shared*>(data);
        // Runs until the preview is done, giving way after each step; without the yield the
        // preview thread would never get its turn to finish.
        while (!s->done) {
            ++s->otherSteps;
            if (s->rendering) ++s->stepsDuringRender;
            CoYield(0);
        }
    };
    const int32_t first = StartCoThread("preview", nullptr, 0x40000, preview, &shared, nullptr);
    const int32_t second = StartCoThread("other", nullptr, 0x40000, other, &shared, nullptr);
    // The main thread yields until both threads have ended. The limit keeps a preview that never
    // finishes, which would leave the other thread looping, from hanging the test.
    for (int i = 0; i < 100000 && (CoThreadExists(first) || CoThreadExists(second)); ++i) CoYield(0);
    EXPECT_TRUE(shared.done);
    EXPECT_GT(shared.stepsDuringRender, 0) << "the other thread ran while the preview was rendered";
    ASSERT_NE(nullptr, shared.shader->GetImage());
    EXPECT_TRUE(shared.shader->GetImage()->IsReady());
    DisposeCoThreads();
    // This shader was never put in a Held, so the hold from ValueShader is given up by hand, after
    // the threads that use it are gone.
    shared.shader->Release();
}

// One preview takes 64 * 64 * 4 = 16384 = 0x4000 bytes, exactly one page. With at most 5 pages in
// memory, 20 live previews force at least 15 into the scratch file.
TEST_F(PreviewTest, TwentyPreviewsShareFiveResidentTilesAndReadBackEqual) {
    std::vector<std::unique_ptr<Held<TValueShader>>> shaders;
    std::vector<uint32_t> greys;
    for (int n = 0; n < 20; ++n) {
        // Every shader stays held to the end of the test, so all twenty images need their pixels
        // at once. The values lie 12.8/256 apart, so each preview has its own grey and a mixed-up
        // page would show.
        shaders.push_back(std::make_unique<Held<TValueShader>>(ValueShader(n / 20.0f)));
        RenderDirect(**shaders.back());
        greys.push_back(PreviewGreyOfValue(n / 20.0f) * 0x010101u);
    }
    TTileStore* store = GetPreviewTileStore(false);
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(0x4000, store->GetPageSize());
    EXPECT_EQ(5, store->GetMaximum());
    EXPECT_EQ(fApplication.GetTileMemoryManager(), store->GetManager());
    EXPECT_LE(store->CountResident(), 5);
    EXPECT_TRUE(store->HasScratchFile());
    EXPECT_GE(store->CountUsedSlots(), 15) << "the others were paged to the scratch file";
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        // Reading an image whose page is out brings it back from the scratch file, which must push
        // another out, so the limit is checked after every read.
        EXPECT_EQ(std::set<uint32_t>({greys[size_t(n)]}), DistinctPixels(*(*shaders[size_t(n)])->GetImage()));
        EXPECT_LE(store->CountResident(), 5);
    }
}

// The third argument of RenderPreview selects the path: 1 goes through the preview scene, 0
// renders directly.
TEST_F(PreviewTest, WithoutThePreviewSceneResourceTheScenePathFailsAndTheDirectPathWorks) {
    Held<TPlainColorShader> shader(ColorShader(Rgb(1, 0, 0)));
    EXPECT_FAILURE(fRenderer.RenderPreview(*shader, {0, 0, 64, 64}, 1, 0), -5);
    EXPECT_EQ(nullptr, shader->GetImage());
    EXPECT_EQ(nullptr, fRenderer.GetPreviewScene());
    EXPECT_FAILURE(fRenderer.BuildPreviewScene(), -5);

    // The same renderer is used after two failures, which shows that they leave it able to render
    // directly.
    TSharedImage* image = fRenderer.RenderPreview(*shader, {0, 0, 64, 64}, 0, 0);
    shader->SetImage(image);
    EXPECT_EQ(std::set<uint32_t>({0xFF0000}), DistinctPixels(*image));
}

/// The program's resources with a preview scene of `text`.
std::vector<resource_test::Resource> PreviewSceneResource(const std::string& text) {
    // The bytes are exactly the characters of `text`, with no terminating zero.
    return {{kPreviewSceneResource, kPreviewSceneID, resource_test::Bytes(text.begin(), text.end())}};
}

/// A readable preview scene, but no ray tracer in the registry.
class PreviewWithoutRayTracer : public PreviewTest {
protected:
    PreviewWithoutRayTracer() : PreviewTest(PreviewSceneResource("3DC {\r\n vs \"5.0\"\r\n}\r\nsc {\r\n}\r\n")) {}
};

// The scene can be read here, so the failure comes one step later than with a missing resource and
// has the number -1 instead of -5. The scene already read must be dropped again, and RenderPreview
// must fail in the same way as the direct build.
TEST_F(PreviewWithoutRayTracer, TheScenePathFailsWithoutTheRendererAndLeavesNoScene) {
    EXPECT_FAILURE(fRenderer.BuildPreviewScene(), -1);
    EXPECT_EQ(nullptr, fRenderer.GetPreviewScene());
    EXPECT_EQ(nullptr, fRenderer.GetRenderer());
    Held<TPlainColorShader> shader(ColorShader(Rgb(1, 0, 0)));
    EXPECT_FAILURE(fRenderer.RenderPreview(*shader, {0, 0, 64, 64}, 1, 0), -1);
    EXPECT_EQ(nullptr, shader->GetImage());
}

/// A preview scene with a block where a number belongs.
class DamagedPreviewScene : public PreviewTest {
protected:
    DamagedPreviewScene() : PreviewTest(PreviewSceneResource("3DC {\r\n vs \"5.0\"\r\n}\r\nsc {\r\n nxtL {\r\n}\r\n")) {}
};

TEST_F(DamagedPreviewScene, AFailedReadLeavesNoSceneAndTheNextBuildReadsAgain) {
    // The number of a read failure is not fixed here. It is caught, checked to differ from 0
    // (nothing thrown) and from -1 (renderer missing), and then demanded again from the second
    // build.
    int16_t first = 0;
    try {
        fRenderer.BuildPreviewScene();
    } catch (const TFailure& failure) {
        first = failure.Number();
    }
    ASSERT_NE(0, first) << "the damaged scene fails";
    EXPECT_NE(-1, first) << "in the read, before the renderer is asked for";
    EXPECT_EQ(nullptr, fRenderer.GetPreviewScene());
    // Had the first read kept its half scene, the second build would answer at once.
    EXPECT_FAILURE(fRenderer.BuildPreviewScene(), first);
    EXPECT_EQ(nullptr, fRenderer.GetPreviewScene());
}

TEST_F(PreviewTest, AShaderOwnImageStaysWhenTheScenePathFails) {
    Held<TPlainColorShader> shader(ColorShader(Rgb(1, 0, 0)));
    // The image starts ready, so finding it not ready afterwards shows that the flag is cleared
    // even though the render fails before giving a picture. The shader must still keep the same
    // image.
    TSharedImage* own = GiveOwnImage(*shader, true);
    EXPECT_FAILURE(fRenderer.RenderPreview(*shader, {0, 0, 64, 64}, 1, 0), -5);
    EXPECT_EQ(own, shader->GetImage());
    EXPECT_FALSE(own->IsReady()) << "a failed render leaves the image not ready";
}

} // namespace

}  // namespace TShaderPreviewRendererTestFile

// The renderer component: where its operations land on the plug-in object, what it asks of
// the object, its clones, and the renderer family.
#include "rendering/TRendererComponent.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/tests/RenderTestSupport.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/tests/NativeInterfaceStandIns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace TRendererComponentTestFile {

namespace {

using namespace render_test;

// Calls go through the position in the virtual table, so moving or inserting a virtual function
// would make callers reach the wrong one. IUnknown takes operations 1 to 3, which is why the
// smaller interfaces start at 4, while the main interface adds its own from 11 on, after those of
// the component.
TEST(RendererInterface, TheOperationsLieAfterTheComponentsTenInTheirOrder) {
    // Operations counted from 1, QueryInterface first; the deformer preview relies on 17, 20
    // and 21 (set output, prepare, render).
    const struct {
        const char* name;
        int slot;
        int operation;
    } cases[] = {
        {"GetViewResourceID", VirtualSlot(&IRendererMain::GetViewResourceID), 10},
        {"SetScene", VirtualSlot(&IRendererMain::SetScene), 11},
        {"SetCamera", VirtualSlot(&IRendererMain::SetCamera), 12},
        {"SetRenderList", VirtualSlot(&IRendererMain::SetRenderList), 13},
        {"SetAmbientLight", VirtualSlot(&IRendererMain::SetAmbientLight), 14},
        {"Reset", VirtualSlot(&IRendererMain::Reset), 15},
        {"GetIdleTicks", VirtualSlot(&IRendererMain::GetIdleTicks), 16},
        {"SetOutput", VirtualSlot(&IRendererMain::SetOutput), 17},
        {"SetOptions", VirtualSlot(&IRendererMain::SetOptions), 18},
        {"GetJobInterface", VirtualSlot(&IRendererMain::GetJobInterface), 19},
        {"PrepareRender", VirtualSlot(&IRendererMain::PrepareRender), 20},
        {"RenderRect", VirtualSlot(&IRendererMain::RenderRect), 21},
        {"SupportsThreads", VirtualSlot(&IRendererMain::SupportsThreads), 22},
        {"GetTileSize", VirtualSlot(&IRendererMain::GetTileSize), 23},
        {"EndRender", VirtualSlot(&IRendererMain::EndRender), 24},
        {"LightAdded", VirtualSlot(&IRendererInteractive::LightAdded), 4},
        {"ObjectChanged", VirtualSlot(&IRendererInteractive::ObjectChanged), 9},
        {"BeginDraw", VirtualSlot(&IRendererInteractive::BeginDraw), 11},
        {"CopyImage", VirtualSlot(&IRendererInteractive::CopyImage), 14},
        {"SetDisplayRecord", VirtualSlot(&IRendererInteractive::SetDisplayRecord), 19},
        {"SetGBuffers", VirtualSlot(&IRendererGBuffers::SetGBuffers), 4},
        {"Unlock", VirtualSlot(&IRendererLock::Unlock), 5},
        {"SetSettingsScene", VirtualSlot(&IRendererSceneSettings::SetSettingsScene), 4},
    };
    // VirtualSlot counts from 0 and the table above from 1, hence the difference of one.
    for (const auto& c : cases) EXPECT_EQ(c.operation - 1, c.slot) << c.name;
}

/// A component on a test renderer, the log cleared.
class RendererComponent : public ::testing::Test {
protected:
    void SetUp() override {
        // Log and names are global and would otherwise carry over from the test before.
        gRendererLog.clear();
        TTestRenderer::sNames.clear();
    }
    // Runs after the test body, so each test has to release every component it made or the count
    // stays above 0.
    void TearDown() override { EXPECT_EQ(0, gLiveRenderers); }

    /// The log lines of the calls made since the last look.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> log;
        // The swap empties the global log in the same step, so the next look shows later calls
        // alone.
        log.swap(gRendererLog);
        return log;
    }
};

uint8_t NoProgress(int16_t, void*) {
    return 0;
}

// The expected line is the renderer's serial, the operation and its arguments. Comparing with a
// list of one entry also catches an operation that calls the plug-in twice or makes a further
// call.
TEST_F(RendererComponent, EachRenderOperationIsOneCallWithItsArguments) {
    TRendererComponent* renderer = NewTestRendererComponent();
    const int serial = TestRendererOf(renderer)->fSerial;
    int output = 0, list = 0, context = 0;
    // The integers serve only as addresses. The log gives the name for each address, which shows
    // that the component hands the pointer through unchanged.
    TTestRenderer::sNames = {{&output, "output"}, {&list, "list"}};
    TColor grey(8);
    const struct {
        const char* expected;
        std::function<void()> call;
    } cases[] = {
        {"SetScene null", [&] { renderer->SetScene(nullptr); }},
        {"SetCamera null", [&] { renderer->SetCamera(nullptr); }},
        {"SetRenderList list", [&] { renderer->SetRenderList(reinterpret_cast<IRenderList*>(&list)); }},
        {"SetAmbientLight 0.5,0.5,0.5", [&] { renderer->SetAmbientLight(grey); }},
        {"Reset 0", [&] { renderer->Reset(0); }},
        {"GetIdleTicks", [&] { EXPECT_EQ(77u, renderer->GetIdleTicks()); }},
        {"SetOutput output", [&] { renderer->SetOutput(reinterpret_cast<IUnknown*>(&output)); }},
        {"SetOptions 1,2", [&] { renderer->SetOptions(true, 2); }},
        {"GetJobInterface", [&] { EXPECT_NE(nullptr, renderer->GetJobInterface()); }},
        {"PrepareRender 0,0,70,130 -3.5,40 12.25 context",
         [&] { renderer->PrepareRender({0, 0, 70, 130}, {-3.5f, 40}, 12.25f, &NoProgress, &context); }},
        {"RenderRect 5 64,0,70,64", [&] { renderer->RenderRect(5, {64, 0, 70, 64}); }},
        {"SupportsThreads", [&] { EXPECT_TRUE(renderer->SupportsThreads()); }},
        {"EndRender", [&] { renderer->EndRender(); }},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(std::vector<std::string>{std::to_string(serial) + " " + c.expected}, TakeLog());
    }
    renderer->Release();
}

TEST_F(RendererComponent, TheProgressFunctionReachesTheRendererWithItsContext) {
    TRendererComponent* renderer = NewTestRendererComponent();
    struct Seen {
        // The start values differ from what the renderer reports, so a function that was never
        // called is noticed.
        int16_t percent = -1;
        void* context = nullptr;
    } seen;
    // Without captures the lambda converts to a plain function pointer, so the result has to
    // travel through the context argument.
    auto progress = [](int16_t percent, void* context) -> uint8_t {
        static_cast<Seen*>(context)->percent = percent;
        static_cast<Seen*>(context)->context = context;
        return 0;
    };
    renderer->PrepareRender({0, 0, 10, 10}, {0, 0}, 1, progress, &seen);
    // The test renderer reports 50 from within PrepareRender, so the values are there as soon as
    // the call returns.
    EXPECT_EQ(50, seen.percent);
    EXPECT_EQ(&seen, seen.context);
    renderer->Release();
}

// A preferred size of 0 x 0 means no preference: the answer is false and the caller's 64 x 64
// stays. With 128 x 8 the answer is true and both values are replaced.
TEST_F(RendererComponent, ATileSizeIsTakenOnlyWhenTheRendererPrefersOne) {
    const struct {
        int16_t preferredWidth, preferredHeight;
        bool answer;
        int16_t width, height;
    } cases[] = {{0, 0, false, 64, 64}, {128, 8, true, 128, 8}};
    for (const auto& c : cases) {
        TRendererOptions options;
        options.tileWidth = c.preferredWidth;
        options.tileHeight = c.preferredHeight;
        TRendererComponent* renderer = NewTestRendererComponent(options);
        int16_t width = 64, height = 64;
        EXPECT_EQ(c.answer, renderer->GetTileSize({0, 0, 768, 1024}, width, height));
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        renderer->Release();
    }
}

TEST_F(RendererComponent, APlugInObjectWithoutMainInterfaceFails) {
    // Answers IUnknown and nothing else.
    class Bare final : public IUnknown {
    public:
        // As COM demands, a refused interface sets the result to null, and a granted one carries a
        // new reference.
        HRESULT QueryInterface(const IID& iid, void** object) override {
            *object = IsEqualGUID(iid, IID_IUnknown) ? this : nullptr;
            if (!*object) return E_NOINTERFACE;
            AddRef();
            return S_OK;
        }
        ULONG AddRef() override { return ++count; }
        // The object lives on the stack, so reaching 0 must not delete it; the count is merely
        // kept for the check at the end.
        ULONG Release() override { return --count; }
        // The one reference it starts with is the one handed to the component.
        int count = 1;
    } bare;
    auto* renderer = new TRendererComponent;
    // Setting the object fails because it has no main interface, and later operations then fail
    // with -1 too, where a null pointer would otherwise be called.
    EXPECT_FAILURE(renderer->SetPlugInObject(&bare), -1);
    EXPECT_EQ(nullptr, renderer->GetRendererInterface());
    EXPECT_FAILURE(renderer->EndRender(), -1);
    renderer->Release();
    // The component takes over the caller's reference even when setting the object fails, so the
    // caller must not release it again.
    EXPECT_EQ(0, bare.count) << "the component released the object it was given";
}

TEST_F(RendererComponent, FurtherInterfacesAreAskedForByTheirIdentity) {
    for (bool offered : {true, false}) {
        TRendererOptions options;
        // One flag switches all four interfaces, so the second round expects null from each getter
        // and no failure.
        options.interactive = options.gbuffers = options.lock = options.sceneSettings = offered;
        TRendererComponent* renderer = NewTestRendererComponent(options);
        EXPECT_EQ(offered, renderer->GetInteractiveInterface() != nullptr);
        IRendererGBuffers* gbuffers = renderer->GetGBufferInterface();
        IRendererLock* lock = renderer->GetLockInterface();
        IRendererSceneSettings* settings = renderer->GetSceneSettingsInterface();
        EXPECT_EQ(offered, gbuffers != nullptr);
        EXPECT_EQ(offered, lock != nullptr);
        EXPECT_EQ(offered, settings != nullptr);
        if (offered) {
            TGBufferList list;
            list.count = 3;
            gbuffers->SetGBuffers(&list);
            const Rect16 area{1, 2, 3, 4};
            lock->Lock(&area);
            settings->SetSettingsScene(nullptr);
            const std::string serial = std::to_string(TestRendererOf(renderer)->fSerial) + " ";
            EXPECT_EQ((std::vector<std::string>{serial + "SetGBuffers 3", serial + "Lock 1,2,3,4",
                                                 serial + "SetSettingsScene null"}),
                      TakeLog());
            // These three getters hand out a reference of their own, which the caller has to give
            // back. The interactive interface is merely compared with null above and is not
            // released.
            gbuffers->Release();
            lock->Release();
            settings->Release();
        }
        renderer->Release();
    }
}

// The interactive operations are optional for a renderer, so a missing interface gives the failure
// 1023, unlike the -1 for a missing main interface. The arguments can be null because the check
// comes before any use of them.
TEST_F(RendererComponent, WithoutTheInteractiveInterfaceEveryInteractiveOperationFails1023) {
    TRendererOptions options;
    options.interactive = false;
    TRendererComponent* renderer = NewTestRendererComponent(options);
    const TDisplayRecord display{};
    const std::function<void()> calls[] = {
        [&] { renderer->LightAdded(nullptr); },
        [&] { renderer->LightRemoved(nullptr); },
        [&] { renderer->LightChanged(nullptr); },
        [&] { renderer->NodeAdded(nullptr); },
        [&] { renderer->NodeRemoved(nullptr); },
        [&] { renderer->ObjectChanged(nullptr, -1); },
        [&] { renderer->SetLightsChanged(1); },
        [&] { renderer->BeginDraw(nullptr, {}, {}, 0); },
        [&] { renderer->DrawInstances(0, nullptr); },
        [&] { renderer->EndDraw(); },
        [&] { renderer->CopyImage(nullptr, {}); },
        [&] { renderer->GetOverlayTarget(); },
        [&] { renderer->ReleaseOverlayTarget(nullptr); },
        [&] { renderer->GetLineDrawer(nullptr); },
        [&] { renderer->ReleaseLineDrawer(nullptr); },
        [&] { renderer->SetDisplayRecord(display); },
    };
    int index = 0;
    for (const auto& call : calls) {
        // The calls have no names, so a failed expectation reports the position in the list,
        // counted from 0.
        SCOPED_TRACE(index++);
        EXPECT_FAILURE(call(), 1023);
    }
    // None of the calls may have reached the plug-in before failing.
    EXPECT_TRUE(TakeLog().empty());
    renderer->Release();
}

// One call of BeginDraw gives two log lines, with the display record ahead of the drawing itself,
// so the renderer knows the display before it gets the port and the areas.
TEST_F(RendererComponent, BeginDrawSendsTheDisplayRecordFirst) {
    TRendererComponent* renderer = NewTestRendererComponent();
    const std::string serial = std::to_string(TestRendererOf(renderer)->fSerial) + " ";
    int port = 0;
    TTestRenderer::sNames = {{&port, "port"}};
    renderer->BeginDraw(&port, {10, 20, 30, 40}, {-20, -10}, 4);
    EXPECT_EQ((std::vector<std::string>{serial + "SetDisplayRecord 32,16711680,65280,255,0",
                                         serial + "BeginDraw port 10,20,30,40 -20,-10 4"}),
              TakeLog());
    // A probe with no port and an empty area hands the renderer's answer back.
    EXPECT_EQ(E_NOTIMPL, renderer->CopyImage(nullptr, {}));
    // The result code comes back as it is in both cases; E_NOTIMPL above is an answer for the
    // caller and does not become a failure.
    EXPECT_EQ(S_OK, renderer->CopyImage(&port, {0, 0, 1, 1}));
    EXPECT_NE(nullptr, renderer->GetOverlayTarget());
    EXPECT_EQ(nullptr, renderer->GetLineDrawer(nullptr)) << "a renderer without a line drawer answers none";
    renderer->Release();
}

// A light has two extension interfaces: its own and the one of its object part. The light
// operations pass the first and the node operations the second, so mixing them up would give the
// renderer a pointer of the wrong kind.
TEST_F(RendererComponent, NodesReachTheRendererAsTheirExtensionInterfaces) {
    native_test::TStandInMakers makers;
    TRendererComponent* renderer = NewTestRendererComponent();
    const std::string serial = std::to_string(TestRendererOf(renderer)->fSerial) + " ";
    auto* light = new TLightNode;
    auto* camera = new TCameraNode;
    TGroupNode* group = NewGroupNode();
    // The static type picks the interface here, so the cast to TObjectNode and the qualified call
    // for the group are needed to get the intended address.
    TTestRenderer::sNames = {{light->GetExtensionInterface(), "light"},
                             {static_cast<TObjectNode*>(light)->GetExtensionInterface(), "light object"},
                             {camera->GetExtensionInterface(), "camera"},
                             {group->TSceneNode::GetExtensionInterface(), "group"}};
    renderer->SetScene(group);
    renderer->SetCamera(camera);
    renderer->LightAdded(light);
    renderer->NodeAdded(light);
    renderer->LightChanged(light);
    renderer->NodeRemoved(light);
    renderer->LightRemoved(light);
    EXPECT_EQ((std::vector<std::string>{serial + "SetScene group", serial + "SetCamera camera",
                                         serial + "LightAdded light", serial + "NodeAdded light object",
                                         serial + "LightChanged light", serial + "NodeRemoved light object",
                                         serial + "LightRemoved light"}),
              TakeLog());
    EXPECT_EQ(camera, renderer->GetCamera());
    // The component still remembers the camera, so it is released before the nodes are disposed
    // of.
    renderer->Release();
    // The three pointers have different types, so the list's element type has to be spelled out.
    for (TSceneNode* node : std::initializer_list<TSceneNode*>{light, camera, group}) node->Dispose(nullptr);
}

// Instances of one master share its geometry, so a change through the second has to be reported
// for the first as well. Objects without a master report themselves alone, which makes four log
// lines from three calls.
TEST_F(RendererComponent, AChangedObjectPassesEveryInstanceOfItsMaster) {
    native_test::TStandInMakers makers;
    TRendererComponent* renderer = NewTestRendererComponent();
    const std::string serial = std::to_string(TestRendererOf(renderer)->fSerial) + " ";
    auto* mesh = new TMeshPrimitive;
    auto* first = new TPrimitiveInstance;
    auto* second = new TPrimitiveInstance;
    auto* alone = new TPrimitiveInstance;
    TGroupNode* group = NewGroupNode();
    first->SetMaster(mesh);
    second->SetMaster(mesh);
    // Each object gets its own x position, which appears in the log after the name: "second 2"
    // shows that an instance is passed with its own place and not with that of the object that
    // changed.
    first->SetPosition({1, 0, 0});
    second->SetPosition({2, 0, 0});
    alone->SetPosition({3, 0, 0});
    group->SetPosition({4, 0, 0});
    TTestRenderer::sNames = {{first->GetExtensionInterface(), "first"},
                             {second->GetExtensionInterface(), "second"},
                             {alone->GetExtensionInterface(), "alone"},
                             {group->TSceneNode::GetExtensionInterface(), "group"}};
    renderer->ObjectChanged(second, -1);
    renderer->ObjectChanged(alone, 2);
    renderer->ObjectChanged(group, -1);
    EXPECT_EQ((std::vector<std::string>{serial + "ObjectChanged first 1 -1", serial + "ObjectChanged second 2 -1",
                                         serial + "ObjectChanged alone 3 2", serial + "ObjectChanged group 4 -1"}),
              TakeLog());
    renderer->Release();
    // The instances are taken off the mesh before its last reference is given back here, and they
    // are disposed of after that.
    first->SetMaster(nullptr);
    second->SetMaster(nullptr);
    mesh->Release();
    for (TSceneNode* node : std::initializer_list<TSceneNode*>{first, second, alone, group}) node->Dispose(nullptr);
}

TEST_F(RendererComponent, ACloneRendersOnACopyOfThePlugInObject) {
    TRenderEnvironment environment;
    TRendererComponent* renderer = NewZBufferRenderer();
    // Clone returns a more general type, so the cast also checks that the copy is a renderer
    // component.
    auto* clone = dynamic_cast<TRendererComponent*>(renderer->Clone());
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(TestRendererOf(renderer)->fSerial, TestRendererOf(clone)->fSerial);
    EXPECT_EQ(kZBufferRendererType, clone->GetComponentID());
    EXPECT_NE(nullptr, clone->GetInteractiveInterface());
    // Throws away what making and cloning logged, so that the next look holds EndRender alone.
    TakeLog();
    clone->EndRender();
    EXPECT_EQ(std::vector<std::string>{std::to_string(TestRendererOf(clone)->fSerial) + " EndRender"}, TakeLog());
    renderer->Release();
    // Releasing the original ends just its own plug-in object; a clone that shared it would now be
    // left without one or would have kept the same serial.
    EXPECT_EQ(1, gLiveRenderers) << "the clone keeps its own object";
    clone->Release();
}

TEST_F(RendererComponent, TheZBufferRendererIsMadeThroughTheRegistry) {
    TRenderEnvironment environment;
    const struct {
        OSType id;
        bool made;
    } cases[] = {{kZBufferRendererType, true}, {kRayTracerType, true}, {'none', false}};
    for (const auto& c : cases) {
        if (!c.made) {
            // An unregistered type fails with -1 here, whereas a settings record whose preferred
            // renderer is missing fails with 1023.
            EXPECT_FAILURE(NewZBufferRenderer(c.id), -1);
            continue;
        }
        TRendererComponent* renderer = NewZBufferRenderer(c.id);
        EXPECT_EQ(c.id, renderer->GetComponentID());
        renderer->Release();
    }
}

TEST_F(RendererComponent, TheRendererFamilyMakesRendererComponents) {
    TRenderEnvironment environment;
    TComponentFamily* family = environment.Registry().FindFamily(kRendererFamily);
    ASSERT_NE(nullptr, family);
    EXPECT_STREQ("Renderers", family->name);
    // The family's default is the z-buffer renderer, while a settings record without a renderer
    // starts from its own preference, the ray tracer.
    EXPECT_EQ(kZBufferRendererType, family->defaultID);
    EXPECT_EQ(1u, family->reserved);
    EXPECT_EQ(nullptr, family->adapter);
    EXPECT_EQ(nullptr, family->functionTableFactory);
    TExternalComponent* made = family->instanceFactory();
    // The factory's return type is the general component, so the cast checks what was really made.
    // The caller owns the result and releases it.
    EXPECT_NE(nullptr, dynamic_cast<TRendererComponent*>(made));
    made->Release();
}

} // namespace

}  // namespace TRendererComponentTestFile

// The render-effect families and components: registration, entry names, the calls of the
// shading effects on the main thread and on render threads, and the post-render filter.
#include "rendering/RenderEffectComponents.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/Threads.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/TRendererComponent.h"
#include "rendering/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace RenderEffectComponentsTestFile {

namespace {

using namespace effect_test;

using Calls = std::vector<std::string>;

// Checks the render-effect families from registration to call. The family tests look each family
// up in the registry and use its factories to make components and function tables, then check
// kinds, entry order and copies. The component tests wrap a test plug-in object in a component
// through `NewEffect`, call the component, and compare the text the plug-in logged in the shared
// `gEffectCalls`. For the thread tests `RunOnWorker` runs the calls on a second thread while the
// main thread answers its messages, so the log can show whether the original or a clone was
// called.
TEST(RenderEffectFamilies, SixFamiliesInOrderWithTheirNamesDefaultsAndTables) {
    render_test::TRenderEnvironment environment;
    const struct {
        OSType family;
        const char* name;
        OSType defaultID;
        bool table;
    } cases[] = {
        {'rend', "Renderers", 'zbuf', false},   {'atmo', "Atmospheres", 'void', true},
        {'back', "Backgrounds", 'void', true},  {'ambi', "Ambient Lights", 'cobr', true},
        {'drop', "Backdrops", 'void', true},    {'post', "Post-Render Filters", 'void', true},
    };
    TComponentRegistry& registry = environment.Registry();
    EXPECT_EQ(6, registry.CountFamilies());
    // The record of 'rend' serves as the base for pointer arithmetic: the families lie side by
    // side in one array, so `family - first` is the place in registration order. For 'ambi' it
    // must be 3.
    const TComponentFamily* first = registry.FindFamily('rend');
    ASSERT_NE(nullptr, first);
    for (int i = 0; i < 6; ++i) {
        const auto& c = cases[i];
        const TComponentFamily* family = registry.FindFamily(c.family);
        // Stops the test here, since the lines below read through the pointer.
        ASSERT_NE(nullptr, family) << i;
        EXPECT_EQ(i, family - first) << "registered in this place: " << c.name;
        EXPECT_STREQ(c.name, family->name);
        EXPECT_EQ(c.defaultID, family->defaultID) << c.name;
        EXPECT_EQ(1u, family->reserved) << c.name;
        EXPECT_EQ(nullptr, family->adapter) << c.name;
        EXPECT_EQ(c.table, family->functionTableFactory != nullptr) << c.name;
    }
}

TEST(RenderEffectFamilies, EachFamilyMakesItsOwnKindOfComponent) {
    render_test::TRenderEnvironment environment;
    const struct {
        OSType family;
        // Takes the common base pointer, so that one signature fits all five kinds; the
        // `dynamic_cast` inside gives null for a component of another kind.
        std::function<bool(TExternalComponent*)> isKind;
        bool clonedPerThread;
    } cases[] = {
        {'atmo', [](TExternalComponent* c) { return dynamic_cast<TAtmosphereComponent*>(c) != nullptr; }, true},
        {'back', [](TExternalComponent* c) { return dynamic_cast<TBackgroundComponent*>(c) != nullptr; }, true},
        {'ambi', [](TExternalComponent* c) { return dynamic_cast<TAmbientComponent*>(c) != nullptr; }, true},
        {'drop', [](TExternalComponent* c) { return dynamic_cast<TBackdropComponent*>(c) != nullptr; }, true},
        {'post', [](TExternalComponent* c) { return dynamic_cast<TPostFilterComponent*>(c) != nullptr; }, false},
    };
    for (const auto& c : cases) {
        TExternalComponent* made = environment.Registry().FindFamily(c.family)->instanceFactory();
        EXPECT_TRUE(c.isKind(made));
        auto* cloned = dynamic_cast<TThreadClonedComponent*>(made);
        // Two things must hold for true: the object derives from `TThreadClonedComponent` and its
        // cloning is switched on. The false expected for 'post' is met when either is missing.
        EXPECT_EQ(c.clonedPerThread, cloned != nullptr && cloned->IsCloningOn());
        // A copy is of the same kind, and clones per thread as its source does.
        TPluginDataComponent* copy = static_cast<TPluginDataComponent*>(made)->CloneWithMode(0);
        EXPECT_TRUE(c.isKind(copy));
        auto* clonedCopy = dynamic_cast<TThreadClonedComponent*>(copy);
        EXPECT_EQ(c.clonedPerThread, clonedCopy != nullptr && clonedCopy->IsCloningOn());
        copy->Release();
        made->Release();
    }
}

// The two empty functions serve only as distinct addresses to bind and compare; the test never
// calls them.
void FirstEntry() {}
void SecondEntry() {}

TEST(RenderEffectFamilies, TheTablesResolveTheEntryNamesInOrder) {
    render_test::TRenderEnvironment environment;
    const struct {
        OSType family;
        std::vector<const char*> names;
    } cases[] = {
        {'atmo', {"XAtmosphericLocal", "XAtmosphericGlobal"}},
        {'back', {"XBgGetDirectionColor"}},
        {'ambi', {"XAmbientGetColor"}},
        {'drop', {"XBgGetUVColor"}},
        {'post', {"XPostRenderFilterFilter", "XPostRenderFilterGetNeeds"}},
    };
    // Indexed in step with `names`: the first name is bound to `FirstEntry`, the second to
    // `SecondEntry`. A family with more than two names would need more functions here.
    const PlugInFunction functions[] = {&FirstEntry, &SecondEntry};
    for (const auto& c : cases) {
        TPlugInFunctionTable* table = environment.Registry().FindFamily(c.family)->functionTableFactory(nullptr);
        // Names and functions must all be added before `Resolve`, which is what fills the entries
        // read below.
        for (size_t i = 0; i < c.names.size(); ++i) table->AddFunction(functions[i], c.names[i]);
        // For a family with one entry, such as 'back', this differs from entry 0, which is
        // `FirstEntry`, so a table that mixed up the two would be noticed.
        table->AddFunction(&SecondEntry, "XCodeInval");
        table->Resolve();
        auto* code = dynamic_cast<TXCodeFunctionTable*>(table);
        ASSERT_NE(nullptr, code) << "the code-component entries come first";
        EXPECT_EQ(&SecondEntry, code->GetInval());
        // `TRenderEffectTable<1>` and `TRenderEffectTable<2>` are unrelated types to a cast, so
        // both sizes are tried. A table of another size records a failure and yields null, which
        // then fails the comparison as well.
        auto entry = [&](int index) -> PlugInFunction {
            if (auto* one = dynamic_cast<TRenderEffectTable<1>*>(table)) return one->GetEntry(index);
            if (auto* two = dynamic_cast<TRenderEffectTable<2>*>(table)) return two->GetEntry(index);
            ADD_FAILURE() << "no render-effect table";
            return nullptr;
        };
        for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(functions[i], entry(static_cast<int>(i))) << c.names[i];
        // `Dispose` and `delete` are separate steps: after `Dispose` the object still exists and
        // its entry 0 answers with the stub, so that check has to stand between the two.
        table->Dispose();
        EXPECT_EQ(&MissingCallbackStub, entry(0)) << "released when disposed";
        delete table;
    }
}

class RenderEffectComponent : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every `TEST_F` here gets an
    // environment of its own.
    TEffectEnvironment fEnvironment;
};

TEST_F(RenderEffectComponent, EachShadingEffectCallsItsPlugInsInterface) {
    auto* atmosphere = static_cast<TAtmosphereComponent*>(
        fEnvironment.NewEffect(kAtmosphereFamily, static_cast<IAtmosphereMain*>(new TTestAtmosphere("fog"))));
    auto* background = static_cast<TBackgroundComponent*>(
        fEnvironment.NewEffect(kBackgroundFamily, static_cast<IBackgroundMain*>(new TTestBackground("sky"))));
    auto* ambient = static_cast<TAmbientComponent*>(
        fEnvironment.NewEffect(kAmbientFamily, static_cast<IAmbientMain*>(new TTestAmbient("glow"))));
    auto* backdrop = static_cast<TBackdropComponent*>(
        fEnvironment.NewEffect(kBackdropFamily, static_cast<IBackdropMain*>(new TTestBackdrop("photo"))));
    // Every component differs, so swapped or dropped arguments change the logged text: `a` must
    // appear as 1,2,3 and `b` as 4,5,6. The fractions in `point` are exact in binary and print
    // without rounding.
    const Vector3 a{1, 2, 3}, b{4, 5, 6};
    const Vector2 point{0.5f, 0.25f};
    const BBox2 frame{{0, 0}, {1, 1}};
    // The order of this list is the order of the expected log below; a new call needs its text at
    // the same place there.
    const std::function<void(TColor&)> calls[] = {
        [&](TColor& colour) { atmosphere->ApplyLocal(a, b, colour); },
        [&](TColor& colour) { atmosphere->ApplyGlobal(a, b, colour); },
        [&](TColor& colour) { background->GetDirectionColor(b, colour); },
        [&](TColor& colour) { ambient->GetAmbientColor(colour); },
        [&](TColor& colour) { backdrop->GetUVColor(point, frame, colour); },
    };
    for (const auto& call : calls) {
        // A new colour for each call, so the mark found afterwards was put there by this call and
        // not by the one before.
        TColor colour;
        call(colour);
        EXPECT_EQ(MarkColour(), colour);
    }
    // Compares the whole log, so an extra, missing or reordered call fails too, not only a wrong
    // argument.
    EXPECT_EQ((Calls{"fog local 1,2,3 4,5,6", "fog global 1,2,3 4,5,6", "sky direction 4,5,6", "glow ambient",
                     "photo uv 0.5,0.25 0,0 1,1"}),
              gEffectCalls);
    // The element type is spelled out because the four pointers have different types, from which
    // no common list type can be deduced.
    for (TPluginDataComponent* component :
         std::initializer_list<TPluginDataComponent*>{atmosphere, background, ambient, backdrop})
        component->Release();
}

TEST_F(RenderEffectComponent, WithoutAPlugInObjectTheColourStays) {
    // Made by the bare factory rather than `NewEffect`, so no plug-in object is ever handed to the
    // component.
    auto* atmosphere = static_cast<TAtmosphereComponent*>(fEnvironment.Registry().FindFamily('atmo')->instanceFactory());
    auto* ambient = static_cast<TAmbientComponent*>(fEnvironment.Registry().FindFamily('ambi')->instanceFactory());
    TColor colour;
    // Three different values, none of them 0 or 1, so that clearing the colour or setting it to
    // black or white would show in the comparison.
    colour.SetRGB(0.25f, 0.5f, 0.75f);
    const TColor before = colour;
    atmosphere->ApplyLocal({0, 0, 0}, {1, 1, 1}, colour);
    ambient->GetAmbientColor(colour);
    EXPECT_EQ(before, colour);
    atmosphere->Release();
    ambient->Release();
}

/// Runs `body` on a worker thread and serves its calls to the main thread until it has ended.
void RunOnWorker(std::function<void()> body) {
    TCallMarshaller marshaller;
    // The thread gets the address of `body`, a parameter of this function, so the function must
    // not return before the worker has ended; the loop below sees to that. The lambda captures
    // nothing, as it has to convert to a plain callback, and reaches the work through `data`.
    StartOSThread(
        0, [](OSThreadId, void* data) { (*static_cast<std::function<void()>*>(data))(); }, &body, &marshaller);
    for (;;) {
        TMainThreadCall* call = nullptr;
        // Without a message there is nothing to answer, so it simply asks again.
        if (!marshaller.Receive(call)) continue;
        // The reply comes before the test for null, so the message that reports the worker's end
        // is answered like the others.
        marshaller.Reply(0);
        if (!call) break; // the worker ended
    }
}

TEST(RenderEffectThreads, ARenderThreadCallsItsOwnCloneOfThePlugIn) {
    // Declared before the environment and therefore destroyed after it: the setting holds for the
    // environment's whole life.
    OSThreadingScope threading("2");
    TEffectEnvironment environment;
    auto* atmosphere = static_cast<TAtmosphereComponent*>(
        environment.NewEffect(kAtmosphereFamily, static_cast<IAtmosphereMain*>(new TTestAtmosphere("fog"))));
    const Vector3 a{0, 0, 0}, b{1, 0, 0};
    TColor colour;
    int32_t clones = 0;
    RunOnWorker([&] {
        atmosphere->ApplyLocal(a, b, colour);
        atmosphere->ApplyGlobal(a, b, colour);
        // Counted inside the worker's body, while that thread still runs, so the result does not
        // depend on what becomes of a clone when its thread ends.
        clones = atmosphere->CountClones();
    });
    // Runs on the main thread after the worker has ended, so its log entry is surely the last. It
    // reads "fog", the original, while the worker's two entries carry the clone's mark, "fog'".
    atmosphere->ApplyLocal(a, b, colour);
    EXPECT_EQ(1, clones) << "one clone for the worker, made on its first call";
    EXPECT_EQ((Calls{"fog' local 0,0,0 1,0,0", "fog' global 0,0,0 1,0,0", "fog local 0,0,0 1,0,0"}), gEffectCalls);
    atmosphere->Release();
}

TEST(RenderEffectThreads, CallsOnARenderThreadAskForNoInterface) {
    // Render workers call effects per ray: after the clone is made, a call is the call alone.
    OSThreadingScope threading("2");
    TEffectEnvironment environment;
    auto* background = static_cast<TBackgroundComponent*>(
        environment.NewEffect(kBackgroundFamily, static_cast<IBackgroundMain*>(new TTestBackground("sky"))));
    // Starts at -1, so the check for 0 fails if the worker's body never gets to the assignment.
    int asked = -1;
    RunOnWorker([&] {
        TColor colour;
        background->GetDirectionColor({0, 0, 1}, colour); // makes the worker's clone
        // Read after the first call, so queries made while cloning are left out and only those of
        // the next three calls count.
        const int before = gEffectQueries.load();
        for (int i = 0; i < 3; ++i) background->GetDirectionColor({0, 0, 1}, colour);
        asked = gEffectQueries.load() - before;
    });
    EXPECT_EQ(0, asked);
    // One call to make the clone and three measured ones. Without this check, 0 queries could also
    // mean that the calls never reached the plug-in.
    EXPECT_EQ(4u, gEffectCalls.size());
    background->Release();
}

} // namespace

}  // namespace RenderEffectComponentsTestFile

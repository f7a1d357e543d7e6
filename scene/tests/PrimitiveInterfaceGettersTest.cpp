// The interface getters of primitives: the master, primitive and kind objects a primitive makes
// together through the installed makers, how they are linked, and that the primitive destroys
// them.
#include "scene/TMeshPrimitive.h"
#include "scene/TOutlinePrimitive.h"
#include "scene/TPatchListPrimitive.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TSurfacePrimitive.h"

#include "foundation/tests/support/OSThreadingScope.h"
#include "scene/tests/AnimationTestSupport.h"
#include "scene/tests/NativeInterfaceStandIns.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace PrimitiveInterfaceGettersTestFile {

namespace {

using native_test::gStandInLog;
using native_test::TStandInInterface;
using native_test::TStandInMakers;
using Kind = NativeWrapperKind;

TStandInInterface* StandIn(IUnknown* object) {
    return static_cast<TStandInInterface*>(object);
}

/// The kinds of a chain from an object inwards.
std::vector<Kind> ChainOf(IUnknown* outermost) {
    std::vector<Kind> kinds;
    // Each object points to the one it wraps, and the innermost has no inner object, which ends
    // the walk.
    for (TStandInInterface* object = StandIn(outermost); object; object = object->inner)
        kinds.push_back(object->Kind());
    return kinds;
}

// The members are built in the order written and destroyed in reverse, so the makers go away while
// the animation environment still stands.
class PrimitiveInterfaceGetters : public ::testing::Test {
protected:
    anim_test::AnimationEnvironment fEnvironment{anim_test::AnimationEnvironment::Engine::None};
    TStandInMakers fMakers;
};

TEST_F(PrimitiveInterfaceGetters, TheFirstRequestMakesTheKindsObjectAroundPrimitiveAndMaster) {
    struct Case {
        const char* name;
        std::function<TPrimitive*()> make;
        std::vector<Kind> chain;
    };
    // The patch list has no object of its own kind: its chain starts at the primitive object and
    // has two links where the others have three.
    const Case cases[] = {
        {"mesh", [] { return new TMeshPrimitive; }, {Kind::MeshPrimitive, Kind::Primitive, Kind::Master}},
        {"poly surface",
         [] { return new TPolySurfacePrimitive; },
         {Kind::PolySurface, Kind::Primitive, Kind::Master}},
        {"patch surface",
         [] { return new TPatchSurfacePrimitive; },
         {Kind::PatchSurface, Kind::Primitive, Kind::Master}},
        {"pab surface",
         [] { return new TPabSurfacePrimitive; },
         {Kind::PabSurface, Kind::Primitive, Kind::Master}},
        {"outline",
         [] { return new TOutlinePrimitive; },
         {Kind::OutlinePrimitive, Kind::Primitive, Kind::Master}},
        {"plug-in",
         [] { return new TPluginPrimitive('none'); },
         {Kind::PluginPrimitive, Kind::Primitive, Kind::Master}},
        {"patch list", [] { return new TPatchListPrimitive(0, 0); }, {Kind::Primitive, Kind::Master}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is global, so it is cleared for each case; the counts below then belong to one
        // primitive.
        gStandInLog = {};
        TPrimitive* primitive = c.make();
        // Asked for its master object first, the primitive still makes every object of its kind.
        IUnknown* master = primitive->GetExtensionInterface();
        // A null answer must stop the test here, because the next line calls through the pointer.
        ASSERT_NE(nullptr, master);
        EXPECT_EQ(Kind::Master, StandIn(master)->Kind());
        IUnknown* own = primitive->GetInterface();
        EXPECT_EQ(c.chain, ChainOf(own));
        // The outermost object must refer back to the primitive it was made for. The addresses are
        // compared as void pointers, taken from the TPrimitive pointer.
        EXPECT_EQ(static_cast<void*>(primitive), StandIn(own)->Native());
        IUnknown* renderer = primitive->CreateRendererInterface();
        ASSERT_NE(nullptr, renderer);
        EXPECT_EQ(Kind::Primitive, StandIn(renderer)->Kind());
        // The renderer gets the primitive object, which sits directly around the master, and not
        // the kind's object. For the patch list this is also the outermost one.
        EXPECT_EQ(master, StandIn(renderer)->inner);
        EXPECT_EQ(static_cast<int>(c.chain.size()), gStandInLog.made);
        // Asked again, nothing new is made.
        EXPECT_EQ(master, primitive->GetExtensionInterfaceLocked());
        EXPECT_EQ(own, primitive->GetInterface());
        EXPECT_EQ(static_cast<int>(c.chain.size()), gStandInLog.made);
        // The test releases none of the objects it was handed. Letting go of the primitive alone
        // must destroy as many as were made.
        primitive->Release();
        EXPECT_EQ(gStandInLog.made, gStandInLog.destroyed);
    }
}

TEST_F(PrimitiveInterfaceGetters, RenderThreadsAskingTogetherGetOneChain) {
    OSThreadingScope threading("8");
    auto* mesh = new TMeshPrimitive;
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<IUnknown*> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // No thread passes before the eighth has arrived, so the first requests compete while
            // the mesh has no objects yet.
            start.arrive_and_wait();
            // Odd threads ask for the primitive object and even ones for the mesh object, so both
            // getters race to build the chain. Each thread writes only its own element, and the
            // vector is not resized meanwhile.
            answers[t] = t % 2 ? mesh->CreateRendererInterface() : mesh->GetInterface();
        });
    for (std::thread& thread : threads) thread.join();
    // One chain for a mesh is its kind's object, the primitive object and the master; a second
    // chain built beside it would raise the count.
    EXPECT_EQ(3, gStandInLog.made);
    // Threads 0 and 1 give the reference answers for the even and odd threads, so the comparison
    // starts at 2.
    for (int t = 2; t < kThreads; ++t) EXPECT_EQ(answers[t % 2], answers[t]) << "thread " << t;
    mesh->Release();
    EXPECT_EQ(3, gStandInLog.destroyed);
}

TEST_F(PrimitiveInterfaceGetters, WithoutMakersAPrimitiveHasNoObjects) {
    auto* mesh = new TMeshPrimitive;
    // The hooks are global and hold the fixture's makers, so they are saved and put back before
    // the mesh is asked again.
    const TNativeWrapperHooks saved = gNativeWrapperHooks;
    gNativeWrapperHooks = {};
    EXPECT_EQ(nullptr, mesh->GetInterface());
    EXPECT_EQ(nullptr, mesh->CreateRendererInterface());
    gNativeWrapperHooks = saved;
    // The same mesh now builds its full chain, which shows that the earlier null answers were not
    // remembered.
    EXPECT_NE(nullptr, mesh->GetInterface());
    EXPECT_EQ(3, gStandInLog.made);
    mesh->Release();
    EXPECT_EQ(3, gStandInLog.destroyed);
}

} // namespace

}  // namespace PrimitiveInterfaceGettersTestFile

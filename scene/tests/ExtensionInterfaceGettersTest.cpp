// The interface getters of nodes, masters, scenes and components: what they make through the
// installed makers, how they link the objects of one native, and that each native destroys
// what it made.
#include "scene/TCameraNode.h"
#include "scene/TDeformerComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TLinkComponent.h"
#include "scene/TScene.h"

#include "foundation/tests/support/OSThreadingScope.h"
#include "scene/tests/AnimationTestSupport.h"
#include "scene/tests/NativeInterfaceStandIns.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace ExtensionInterfaceGettersTestFile {

namespace {

using native_test::gStandInLog;
using native_test::TStandInInterface;
using native_test::TStandInMakers;
using Kind = NativeWrapperKind;

// Unchecked downcast: it holds because the interface objects these tests see come from the makers
// that fMakers installs. An object from elsewhere must not be passed in; null comes out as null.
TStandInInterface* StandIn(IUnknown* object) {
    return static_cast<TStandInInterface*>(object);
}

/// The kinds of a chain from the outermost object inwards.
std::vector<Kind> ChainOf(IUnknown* outermost) {
    std::vector<Kind> kinds;
    // Follows the inner link until it is null, so a light gives LightNode, ObjectNode, SceneNode
    // in that order.
    for (TStandInInterface* object = StandIn(outermost); object; object = object->inner)
        kinds.push_back(object->Kind());
    return kinds;
}

// The members are built in this order and torn down in reverse, so the makers go before the
// environment does. The tests dispose of their natives in their own bodies, since the destroyed
// count is read there.
class InterfaceGetters : public ::testing::Test {
protected:
    anim_test::AnimationEnvironment fEnvironment{anim_test::AnimationEnvironment::Engine::None};
    TStandInMakers fMakers;
};

// The static type of the pointer picks the getter: through TSceneNode* a node gives its scene-node
// object, through its concrete class the most specific one. That is why each case has a function
// that casts first.
TEST_F(InterfaceGetters, ANodesFirstRequestMakesItsWholeChainLinkedInwards) {
    struct Case {
        const char* name;
        std::function<TSceneNode*()> make;
        /// The node's own getter (the most specific object).
        std::function<IUnknown*(TSceneNode*)> own;
        std::vector<Kind> chain;
    };
    const Case cases[] = {
        {"group",
         [] { return NewGroupNode(); },
         [](TSceneNode* n) { return static_cast<TGroupNode*>(n)->GetExtensionInterface(); },
         {Kind::GroupNode, Kind::SceneNode}},
        {"object",
         [] { return new node_test::BoxObject; },
         [](TSceneNode* n) { return static_cast<TObjectNode*>(n)->GetExtensionInterface(); },
         {Kind::ObjectNode, Kind::SceneNode}},
        {"light",
         [] { return new TLightNode; },
         [](TSceneNode* n) { return static_cast<TLightNode*>(n)->GetExtensionInterface(); },
         {Kind::LightNode, Kind::ObjectNode, Kind::SceneNode}},
        {"camera",
         [] { return new TCameraNode; },
         [](TSceneNode* n) { return static_cast<TCameraNode*>(n)->GetExtensionInterface(); },
         {Kind::CameraNode, Kind::ObjectNode, Kind::SceneNode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts start over for each case, so made and destroyed speak of this node alone.
        gStandInLog = {};
        TSceneNode* node = c.make();
        // Asked for its scene-node object first, the node still makes every object of its kind.
        IUnknown* sceneNode = node->GetExtensionInterface();
        ASSERT_NE(nullptr, sceneNode);
        EXPECT_EQ(Kind::SceneNode, StandIn(sceneNode)->Kind());
        IUnknown* own = c.own(node);
        EXPECT_EQ(c.chain, ChainOf(own));
        EXPECT_EQ(static_cast<void*>(node), StandIn(own)->Native());
        // For a light this is 3: its light, object and scene-node objects, with no second
        // scene-node object for the second getter.
        EXPECT_EQ(static_cast<int>(c.chain.size()), gStandInLog.made);
        // Asked again, nothing new is made.
        EXPECT_EQ(sceneNode, node->GetExtensionInterface());
        EXPECT_EQ(own, c.own(node));
        EXPECT_EQ(static_cast<int>(c.chain.size()), gStandInLog.made);
        // The node must not be touched after this; only the log is read.
        node->Dispose(nullptr);
        EXPECT_EQ(gStandInLog.made, gStandInLog.destroyed);
    }
}

// Eight threads ask one light for the first time at once. Unless the getter lets just one of them
// build the chain, made rises above 3 or the answers differ.
TEST_F(InterfaceGetters, RenderThreadsAskingTogetherGetOneChain) {
    OSThreadingScope threading("8");
    auto* light = new TLightNode;
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    // Sized before the threads start: each writes only its own slot, so the vector needs no lock.
    std::vector<IUnknown*> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Holds each thread until all eight have arrived, so that the first requests overlap
            // as far as they can.
            start.arrive_and_wait();
            answers[t] = light->GetExtensionInterface();
        });
    // The answers and the log are read only after the joins, when no thread writes to them any
    // more.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(3, gStandInLog.made);
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(answers[0], answers[t]) << "thread " << t;
    light->Dispose(nullptr);
    EXPECT_EQ(3, gStandInLog.destroyed);
}

// A request that finds no maker returns null and must leave nothing behind that blocks a later
// one: the same group makes its two objects once the hooks are back.
TEST_F(InterfaceGetters, WithoutMakersNothingIsMadeUntilTheyAreInstalled) {
    auto* group = NewGroupNode();
    {
        // The hooks are global, so they are put back before the block ends; the request after it
        // needs them.
        const TNativeWrapperHooks saved = gNativeWrapperHooks;
        gNativeWrapperHooks = {};
        EXPECT_EQ(nullptr, group->GetExtensionInterface());
        // The qualified call asks for the scene-node object, which has to be null as well.
        EXPECT_EQ(nullptr, group->TSceneNode::GetExtensionInterface());
        gNativeWrapperHooks = saved;
    }
    EXPECT_EQ(0, gStandInLog.made);
    EXPECT_NE(nullptr, group->GetExtensionInterface());
    EXPECT_EQ(2, gStandInLog.made);
    group->Dispose(nullptr);
    EXPECT_EQ(2, gStandInLog.destroyed);
}

TEST_F(InterfaceGetters, ASceneAnswersItsSceneObjectAndKeepsItsMasterObject) {
    auto* scene = new TScene;
    IUnknown* object = scene->GetExtensionInterface();
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(Kind::Scene, StandIn(object)->Kind());
    EXPECT_EQ(static_cast<void*>(scene), StandIn(object)->Native());
    EXPECT_EQ(2, gStandInLog.made) << "the scene object and the master object";
    EXPECT_EQ(object, scene->GetExtensionInterfaceLocked());
    // Taken after the second getter, so the release has to account for anything that call made
    // too.
    const int made = gStandInLog.made;
    scene->Release();
    EXPECT_EQ(made, gStandInLog.destroyed);
}

// An object belongs to one component: cloning must not hand it on, or two natives would destroy
// the same object. So made stays at 1 after the clone and rises to 2 when the copy is asked.
TEST_F(InterfaceGetters, ComponentsMakeTheObjectOfTheirKindOnceAndCopiesStartWithout) {
    struct Case {
        const char* name;
        std::function<TPluginDataComponent*()> make;
        Kind kind;
    };
    const Case cases[] = {
        {"link", [] { return new TLinkComponent; }, Kind::Link},
        {"deformer", [] { return NewAffineDeformer(Matrix3{}, {}); }, Kind::Deformer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gStandInLog = {};
        TPluginDataComponent* component = c.make();
        IUnknown* object = component->GetExtensionInterface();
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(c.kind, StandIn(object)->Kind());
        EXPECT_EQ(object, component->GetExtensionInterface());
        TPluginDataComponent* copy = component->CloneWithMode(2);
        EXPECT_EQ(1, gStandInLog.made) << "the copy has none yet";
        IUnknown* copyObject = copy->GetExtensionInterface();
        EXPECT_NE(object, copyObject);
        EXPECT_EQ(static_cast<void*>(copy), StandIn(copyObject)->Native());
        copy->Release();
        component->Release();
        EXPECT_EQ(2, gStandInLog.destroyed);
    }
}

// For a plain TPluginDataComponent null is the normal answer, even with the makers installed.
TEST_F(InterfaceGetters, AComponentOfAFamilyWithoutInterfaceMakesNone) {
    auto* component = new TPluginDataComponent;
    EXPECT_EQ(nullptr, component->GetExtensionInterface());
    EXPECT_EQ(0, gStandInLog.made);
    component->Release();
}

} // namespace

}  // namespace ExtensionInterfaceGettersTestFile

/*
 * Checks a component that hands a node's interface to its plug-in and uses optional plug-in
 * interfaces for placing the node and reporting flags. What the plug-in offers and answers is set
 * in the global gOptions before the component is created, and the plug-in records the nodes it was
 * given. The remaining tests cover cloning, the table of entry points, and the family registration
 * that ties table and component together through factories.
 */
#include "scene/TBehaviorComponent.h"

#include "scene/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

namespace TBehaviorComponentTestFile {

namespace {

using namespace plugin_test;

using Environment = PlugInEnvironment<TBehaviorComponent>;

/// A stand-in for a node's extension interface.
class TNodeInterface final : public IUnknown {
public:
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    // Fixed counts with no deletion let a test keep the node on the stack; its address is what the
    // checks compare.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};

TEST(TBehaviorComponent, WithoutPlugInObjectDoesNothing) {
    TBehaviorComponent behavior;
    TNodeInterface node;
    // With no plug-in object behind it the call must simply return, and the queries below give
    // zero or false.
    behavior.Apply(&node);
    EXPECT_EQ(0u, behavior.GetFlags());
    EXPECT_FALSE(behavior.HasBehaviorInterface());
    EXPECT_FALSE(behavior.SetGlobalTransform(&node, nullptr, nullptr, 0));
}

TEST(TBehaviorComponent, CallsTheInterfacesItsPlugInOffers) {
    struct Case {
        bool behavior, flags;
        HRESULT answer;
        bool placed;
        uint32_t expectedFlags;
    };
    // In the first row the plug-in offers neither interface, so nothing is placed. The third
    // answers 5, which is not negative and so not an HRESULT failure, but it is not S_OK either,
    // and the transform counts as not set.
    const Case cases[] = {{false, false, S_OK, false, 0},
                          {true, true, S_OK, true, kBehaviorOwnsTransform},
                          {true, false, 5, false, 0}};
    for (const Case& c : cases) {
        gOptions = {};
        gOptions.behavior = c.behavior;
        gOptions.flags = c.flags;
        gOptions.behaviorAnswer = c.answer;
        // Set in every row, so the rows expecting 0 show that the bits count only when the flags
        // interface is offered.
        gOptions.flagBits = kBehaviorOwnsTransform;
        Environment environment(AnimationEnvironment::Engine::None);
        TBehaviorComponent* behavior = environment.New('long');
        TNodeInterface node;
        behavior->Apply(&node);
        EXPECT_EQ(c.behavior, behavior->HasBehaviorInterface());
        EXPECT_EQ(c.placed, behavior->SetGlobalTransform(&node, nullptr, nullptr, 3));
        EXPECT_EQ(c.expectedFlags, behavior->GetFlags());
        // Apply reaches the plug-in in every row, and SetGlobalTransform adds a second entry only
        // with the behaviour interface. The third row therefore has two entries although its call
        // returned false.
        const std::vector<IUnknown*> expected =
            c.behavior ? std::vector<IUnknown*>{&node, &node} : std::vector<IUnknown*>{&node};
        EXPECT_EQ(expected, PlugInOf(*behavior)->fAppliedTo);
        behavior->Release();
    }
}

TEST(TBehaviorComponent, ClonesAreBehavioursWithTheSameValues) {
    Environment environment(AnimationEnvironment::Engine::None);
    TBehaviorComponent* behavior = environment.New('long');
    const int32_t number = 4;
    behavior->SetParameter('numb', &number);
    TPluginDataComponent* clone = behavior->CloneWithMode(2);
    // CloneWithMode returns the base type, so the cast proves that the clone kept the derived
    // class.
    ASSERT_NE(nullptr, dynamic_cast<TBehaviorComponent*>(clone));
    EXPECT_EQ(4, ParamOf<int32_t>(*clone, 'numb'));
    EXPECT_EQ(behavior->GetSerialNumber(), clone->GetSerialNumber());
    clone->Release();
    behavior->Release();
}

void ApplyEntry() {}
void SetGlobalTransformEntry() {}

TEST(TBehaviorModule, ResolvesItsEntriesAndForgetsThem) {
    TBehaviorModule table(nullptr);
    table.AddFunction(&ApplyEntry, "Apply");
    table.AddFunction(&SetGlobalTransformEntry, "SetGlobalTransform");
    table.Resolve();
    EXPECT_EQ(&ApplyEntry, table.GetApply());
    EXPECT_EQ(&SetGlobalTransformEntry, table.GetSetGlobalTransform());
    table.Dispose();
    // After Dispose the getters return the stub, not null and not the old entry.
    EXPECT_EQ(&MissingCallbackStub, table.GetApply());
    EXPECT_EQ(&MissingCallbackStub, table.GetSetGlobalTransform());
}

TEST(RegisterBehaviorFamily, RegistersTreb) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    RegisterBehaviorFamily(environment.Registry());
    TComponentFamily* family = environment.Registry().FindFamily(kBehaviorFamily);
    ASSERT_NE(nullptr, family);
    EXPECT_STREQ("Behaviours", family->name);
    EXPECT_EQ(kNoComponent, family->defaultID);
    TPlugInFunctionTable* table = family->functionTableFactory(nullptr);
    EXPECT_NE(nullptr, dynamic_cast<TBehaviorModule*>(table));
    // The caller owns what the factories make: the table is deleted directly, the component gives
    // up its reference through Release.
    delete table;
    TExternalComponent* instance = family->instanceFactory();
    EXPECT_NE(nullptr, dynamic_cast<TBehaviorComponent*>(instance));
    instance->Release();
}

} // namespace

}  // namespace TBehaviorComponentTestFile

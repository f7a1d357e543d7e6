/*
 * Checks how the component registry keeps families, components and aliases, how it makes instances
 * and what it does when a component is missing. Fixture tests begin with two families and no
 * components. NewComponent looks up the descriptor, makes the alias target where the id is an
 * alias, and uses the factory or the plug-in module; for an unknown id in a known family it goes
 * by the replacement list or the asking mode. The standalone registry tests install program
 * resources first, because creating a registry reads them. The registry is shared by the process,
 * so a fixture test that deletes it creates another for TearDown.
 */
#include "components/TComponentRegistry.h"

#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestModuleFixture.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/CoThreads.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TComponentRegistryTestFile {

namespace {

class TTestInstance final : public TExternalComponent {};

TExternalComponent* NewTestInstance() {
    return new TTestInstance;
}
// Ignores the descriptor it is given. The tests still expect the instance to know it, so that link
// is not the factory's work.
TExternalComponent* CreateBuiltIn(TComponentInfo*) {
    return new TTestInstance;
}

/// A registry with family 'lite' (default 'spot') and 'gel ' (default 'void').
class ComponentRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        fRegistry = CreateComponentRegistry();
        fRegistry->RegisterFamily("Lights", 'lite', nullptr, &NewTestInstance, 'spot', nullptr);
        fRegistry->RegisterFamily("Gels", 'gel ', nullptr, &NewTestInstance, 'void', nullptr);
    }
    void TearDown() override { DeleteComponentRegistry(); }

    std::vector<std::string> Names(TComponentIterator::Order order) {
        std::vector<std::string> names;
        TComponentIterator it(fRegistry->FindFamily('lite'), order);
        // Null from First or Next ends the walk, so a family without visible components gives an
        // empty list.
        for (TComponentInfo* info = it.First(); info; info = it.Next())
            names.push_back(info->GetName().GetText());
        return names;
    }

    // Built before SetUp and destroyed after TearDown: creating the registry needs the version and
    // replacement records held here.
    component_test::TProgramResources fResources;
    TComponentRegistry* fRegistry = nullptr;
};

TEST_F(ComponentRegistryTest, UnregisteredFamilyAnswersNullEvenWhileAsking) {
    EXPECT_EQ(nullptr, fRegistry->NewComponent('none', 'spot'));
    // No ask function is set in this test, so every call below must answer by itself. Asking is
    // for components missing from a known family; an unknown one has no default to offer.
    fRegistry->StartAsking();
    EXPECT_EQ(nullptr, fRegistry->NewComponent('none', 'spot'));
    EXPECT_EQ(nullptr, fRegistry->FindComponent('none', 'spot'));
    EXPECT_EQ(0, fRegistry->AddBuiltInComponent('none', "X", 'x   ', &CreateBuiltIn, nullptr, nullptr, 0));
    EXPECT_EQ(nullptr, fRegistry->AdaptComponent('none', nullptr));
}

TEST_F(ComponentRegistryTest, TheProcessRegistryFindsItsFamiliesAndNothingOnceDeleted) {
    EXPECT_EQ(fRegistry->FindFamily('lite'), FindRegisteredFamily('lite'));
    // Needed besides the comparison above, which would also hold if both sides were null.
    EXPECT_NE(nullptr, FindRegisteredFamily('lite'));
    EXPECT_EQ(nullptr, FindRegisteredFamily('none'));
    DeleteComponentRegistry();
    // The lookup without a registry pointer has to answer null once the registry is gone.
    EXPECT_EQ(nullptr, FindRegisteredFamily('lite'));
    fRegistry = CreateComponentRegistry(); // for TearDown
}

TEST_F(ComponentRegistryTest, SortedIteratorIgnoresCaseAndLeavesOutHiddenAndAliases) {
    fRegistry->AddBuiltInComponent('lite', "b", 'b   ', &CreateBuiltIn, nullptr, nullptr, 0);
    fRegistry->AddBuiltInComponent('lite', "A", 'A   ', &CreateBuiltIn, nullptr, nullptr, 0);
    fRegistry->AddBuiltInComponent('lite', "a", 'a   ', &CreateBuiltIn, nullptr, nullptr, 0);
    fRegistry->AddBuiltInComponent('lite', "h", 'h   ', &CreateBuiltIn, "Hidden", nullptr, 0);
    // The answer is the position in the family, counted from 1: four components come first, so the
    // alias is the fifth. The hidden one counts here, although the iterator leaves it out.
    EXPECT_EQ(5, fRegistry->AddAlias('lite', 'old ', 'b   '));
    // "A" and "a" are equal when case is ignored and appear in the order they were registered,
    // while "b" moves from first to last.
    EXPECT_EQ((std::vector<std::string>{"A", "a", "b"}), Names(TComponentIterator::Order::ByName));
    EXPECT_EQ((std::vector<std::string>{"b", "A", "a"}), Names(TComponentIterator::Order::Registration));
}

TEST_F(ComponentRegistryTest, BuiltInInstanceKnowsItsDescriptor) {
    const uint8_t data[] = {1, 2, 3};
    fRegistry->AddBuiltInComponent('lite', "Spot", 'spot', &CreateBuiltIn, nullptr, data, 3);
    TExternalComponent* instance = fRegistry->NewComponent('lite', 'spot');
    ASSERT_NE(nullptr, instance);
    TComponentInfo* info = fRegistry->FindComponent('lite', 'spot');
    EXPECT_EQ(info, instance->GetComponentInfo());
    EXPECT_EQ('cint', info->GetKind());
    EXPECT_EQ(0x300000u, info->GetFlags());
    EXPECT_EQ(3u, fRegistry->GetPrivateDataSize('lite', 'spot'));
    // The address must differ from the caller's array: the registry answers with private data of
    // its own, not with the pointer it was given.
    EXPECT_NE(static_cast<const void*>(data), fRegistry->GetPrivateData('lite', 'spot'));
    delete instance;
}

TEST_F(ComponentRegistryTest, AliasMakesTheTargetWithTheAliasDescriptor) {
    fRegistry->AddBuiltInComponent('lite', "Spot", 'spot', &CreateBuiltIn, nullptr, nullptr, 0);
    // The target 'none' is not registered, so the answer is 0 and nothing is added. That is why
    // the next alias gets position 2 and not 3.
    EXPECT_EQ(0, fRegistry->AddAlias('lite', 'old ', 'none'));
    EXPECT_EQ(2, fRegistry->AddAlias('lite', 'old ', 'spot'));
    EXPECT_EQ('spot', fRegistry->ResolveAlias('lite', 'old '));
    EXPECT_EQ('spot', fRegistry->ResolveAlias('lite', 'spot'));
    // An id that cannot be resolved comes back unchanged, whether it is no alias, as in the line
    // above, or its family is unknown.
    EXPECT_EQ('old ', fRegistry->ResolveAlias('none', 'old '));
    TExternalComponent* instance = fRegistry->NewComponent('lite', 'old ');
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(fRegistry->FindComponent('lite', 'old '), instance->GetComponentInfo());
    EXPECT_TRUE(instance->GetComponentInfo()->IsAlias());
    delete instance;
}

TEST_F(ComponentRegistryTest, MissingComponentFollowsTheAskingMode) {
    fRegistry->AddBuiltInComponent('lite', "Spot", 'spot', &CreateBuiltIn, nullptr, nullptr, 0);
    EXPECT_EQ(nullptr, fRegistry->NewComponent('lite', 'gone')); // not asking
    struct Case {
        int16_t answer;
        bool madeDefault;
    };
    // Static, so that the ask function can read it without a capture and the loop can change the
    // answer without setting a new function.
    static int16_t answer;
    fRegistry->SetAskFunction([](const char*, uint32_t) { return answer; });
    // Answers 3 and 4 make the default 'spot', 1 and 2 make nothing. 2 has to stay the last one,
    // because the check after the loop relies on the mode it leaves behind.
    for (Case c : {Case{3, true}, Case{4, true}, Case{1, false}, Case{2, false}}) {
        answer = c.answer;
        // Begins each round in the asking mode again, whatever the previous answer left behind.
        fRegistry->StartAsking();
        TExternalComponent* instance = fRegistry->NewComponent('lite', 'gone');
        EXPECT_EQ(c.madeDefault, instance != nullptr) << c.answer;
        delete instance;
    }
    // Mode 2 (skip all) holds without asking again until asking stops.
    answer = 3;
    // The ask function would now answer 3 and so produce the default; null proves that it was not
    // called.
    EXPECT_EQ(nullptr, fRegistry->NewComponent('lite', 'more'));
    fRegistry->StopAsking();
    fRegistry->StartAsking();
    answer = 5;
    // Answer 5 gives up with failure 1028, the same number that the batch queue thread raises
    // without asking.
    EXPECT_FAILURE(fRegistry->NewComponent('lite', 'gone'), 1028);
    fRegistry->StartAsking();
    answer = 3;
    // The family names 'void' as its default, but no such component was ever added, so even the
    // answer that asks for the default ends in null.
    EXPECT_EQ(nullptr, fRegistry->NewComponent('gel ', 'gone')); // default 'void'
}

TEST_F(ComponentRegistryTest, ComComponentIsMadeThroughTheModuleAndUnloadedAtShutdown) {
    auto* module = new TPlugInModule(TESSERA_TEST_MODULE);
    // The registry takes the module over, so the test does not delete it and reads it only while
    // this registry exists.
    fRegistry->AdoptModule(module);
    fRegistry->AddPlugInComponent('lite', "Test light", 'test', module, &IID_ITestComponent,
                                  &CLSID_TestComponent, nullptr, nullptr, 0);
    EXPECT_EQ(2, fRegistry->AddAlias('lite', 'tst2', 'test'));
    TComponentInfo* info = fRegistry->FindComponent('lite', 'test');
    EXPECT_EQ('cext', info->GetKind());
    EXPECT_EQ(TComponentInfo::Kind::COM, info->GetStorageKind());
    // The class id has to lead to the component itself and not to the alias added after it.
    EXPECT_EQ(info, fRegistry->FindComponentByClassId(CLSID_TestComponent));

    TExternalComponent* instance = fRegistry->NewComponent('lite', 'test');
    TExternalComponent* viaAlias = fRegistry->NewComponent('lite', 'tst2');
    ASSERT_NE(nullptr, instance);
    ASSERT_NE(nullptr, viaAlias);
    auto* object = static_cast<ITestComponent*>(instance->GetPlugInObject());
    EXPECT_EQ(4242, object->GetAnswer());
    // The instance made through the alias counts on the target's descriptor as well, which gives
    // 2, and the module holds one use for each of the two instances.
    EXPECT_EQ(2u, info->GetObjectCount());
    EXPECT_EQ(2, module->GetUseCount());
    delete instance;
    delete viaAlias;
    EXPECT_TRUE(IsModuleLoaded(TESSERA_TEST_MODULE)); // uses are held until the descriptor unloads
    DeleteComponentRegistry();
    // Asked by path, because `module` may no longer be used once the registry is deleted.
    EXPECT_FALSE(IsModuleLoaded(TESSERA_TEST_MODULE));
    fRegistry = CreateComponentRegistry();
}

TEST_F(ComponentRegistryTest, ComComponentOfAModuleThatDoesNotLoadGivesNoInstance) {
    auto* module = new TPlugInModule("/nonexistent/Missing.so");
    fRegistry->AdoptModule(module);
    fRegistry->AddPlugInComponent('lite', "Gone", 'gone', module, &IID_ITestComponent, &CLSID_TestComponent,
                                  nullptr, nullptr, 0);
    // The descriptor is found, but its module cannot be loaded. The attempt must leave no trace,
    // so the object count and the use count checked next both stay at 0.
    EXPECT_EQ(nullptr, fRegistry->NewComponent('lite', 'gone'));
    EXPECT_EQ(0u, fRegistry->FindComponent('lite', 'gone')->GetObjectCount());
    EXPECT_EQ(0, module->GetUseCount());
}

} // namespace

namespace {

using component_test::Longs;
using component_test::ProgramResourcesWith;
using component_test::TProgramResources;

TEST_F(ComponentRegistryTest, BuiltInTextsComeFromTheProgramResources) {
    fRegistry->AddBuiltInComponent('lite', "Spot", 'spot', &CreateBuiltIn, nullptr, nullptr, 0);
    TComponentInfo* info = fRegistry->FindComponent('lite', 'spot');
    EXPECT_STREQ("1.0", GetHostVersionText().GetText());
    // A built-in component has no version of its own and answers with the host's.
    EXPECT_STREQ("1.0", info->GetVersion().GetText());
    EXPECT_STREQ("Built into the test", info->GetInformation().GetText());
    TString63 file;
    info->GetFileName(file);
    EXPECT_STREQ("Built in", file.GetText());
}

TEST(ComponentRegistry, RefusesAProgramResourceFileWithoutItsRecords) {
    struct Case {
        std::vector<resource_test::Resource> replaced;
        std::vector<OSType> removed;
        int16_t failure;
    };
    // A record that is missing raises -5, one that is malformed raises -1. The third row ends
    // after six bytes, just where the length of the text should follow; the fourth announces 4
    // characters but holds only 2.
    const Case cases[] = {{{}, {'vers'}, -5},
                          {{}, {'repX'}, -5},
                          {{{'vers', 1, {1, 0, 0, 0, 0, 0}}}, {}, -1},               // no text
                          {{{'vers', 1, {1, 0, 0, 0, 0, 0, 4, 'a', 'b'}}}, {}, -1}}; // text cut short
    for (const Case& c : cases) {
        TProgramResources program(ProgramResourcesWith(c.replaced, c.removed));
        EXPECT_FAILURE(CreateComponentRegistry(), c.failure);
        // A failed creation must leave no registry behind, which is also why nothing is deleted in
        // this loop.
        EXPECT_EQ(nullptr, GetComponentRegistry());
    }
}

TEST(ComponentRegistry, ReplacedComponentBecomesTheDefaultWithoutAsking) {
    TProgramResources program(
        ProgramResourcesWith({{'repX', 1000, Longs({'lite', 'old ', 7, 'gel ', 'old ', 0})}}));
    TComponentRegistry* registry = CreateComponentRegistry();
    registry->RegisterFamily("Lights", 'lite', nullptr, &NewTestInstance, 'spot', nullptr);
    registry->RegisterFamily("Gels", 'gel ', nullptr, &NewTestInstance, 'void', nullptr);
    registry->AddBuiltInComponent('lite', "Spot", 'spot', &CreateBuiltIn, nullptr, nullptr, 0);
    static int asked;
    // Set here because the static's initial zero holds only for the first run when the test is
    // repeated in one process.
    asked = 0;
    registry->SetAskFunction([](const char*, uint32_t) -> int16_t {
        ++asked;
        // Skipping gives null while a replacement gives an instance, so the result also tells
        // which way was taken.
        return 1; // skip
    });
    registry->StartAsking();
    TExternalComponent* instance = registry->NewComponent('lite', 'old ');
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(registry->FindComponent('lite', 'spot'), instance->GetComponentInfo());
    delete instance;
    // 'old ' is listed for this family too, but its default was never added. The answer is null,
    // and still no question is asked.
    EXPECT_EQ(nullptr, registry->NewComponent('gel ', 'old ')); // default 'void'
    EXPECT_EQ(0, asked);
    EXPECT_EQ(3, registry->GetAskingMode());                    // unchanged
    EXPECT_EQ(nullptr, registry->NewComponent('lite', 'othr')); // not listed: asked
    EXPECT_EQ(1, asked);
    DeleteComponentRegistry();
}

TEST(ComponentRegistry, BatchQueueThreadAbortsOnAMissingComponentWithoutAsking) {
    TProgramResources program;
    TComponentRegistry* registry = CreateComponentRegistry();
    registry->RegisterFamily("Lights", 'lite', nullptr, &NewTestInstance, 'spot', nullptr);
    registry->AddBuiltInComponent('lite', "Spot", 'spot', &CreateBuiltIn, nullptr, nullptr, 0);
    static int asked;
    asked = 0;
    registry->SetAskFunction([](const char*, uint32_t) -> int16_t {
        ++asked;
        return 3;
    });
    InitCoThreads();
    struct Run {
        // Starts as 1, which the body never stores for "no failure" (0) and which is not the
        // expected 1028, so a thread that did not run is noticed.
        int16_t failure = 1;
    } run;
    auto body = [](int32_t, void* data) {
        // Asking is switched on first, so the missing question is due to the thread and not to the
        // mode.
        GetComponentRegistry()->StartAsking();
        // Caught inside the body, so that the failure does not leave the thread. Its number
        // travels back through `run`, with 0 for no failure.
        auto raised = CatchRaisedFailure([] { GetComponentRegistry()->NewComponent('lite', 'gone'); });
        static_cast<Run*>(data)->failure = raised ? raised->Number() : 0;
    };
    // The name marks this as the batch queue thread. `run` is a local variable, so the wait and
    // DisposeCoThreads below must come before the end of this test.
    int32_t id = StartCoThread(kBatchQueueThreadName, nullptr, 0x40000, body, &run, nullptr);
    // Yields at most 100 times, so a thread that keeps yielding without ever ending fails the test
    // instead of holding it up.
    for (int i = 0; i < 100 && CoThreadExists(id); ++i) CoYield(0);
    DisposeCoThreads();
    EXPECT_EQ(1028, run.failure);
    EXPECT_EQ(0, asked);
    DeleteComponentRegistry();
}

} // namespace

TEST(DataComponentAcceptance, OnlyTheKindsTheBlockHoldsAreAccepted) {
    // Count 3, but only two kinds follow; a third kind lies just past the block.
    const uint8_t block[] = {0, 0, 0, 3, 'g', 'r', ' ', ' ', 'l', 'i', ' ', ' ', 'c', 'a', ' ', ' '};
    // The count takes 4 bytes and each kind 4 more. Size 12 holds (12 - 4) / 4 = 2 kinds, so 'ca
    // ' is refused there in spite of the count 3 and accepted at 16. Size 8 holds one kind, and
    // sizes 3 and 0 not even the count.
    const struct {
        uint32_t size;
        OSType kind;
        bool accepted;
    } kCases[] = {
        {12, 'gr  ', true}, {12, 'li  ', true}, {12, 'ca  ', false}, {16, 'ca  ', true},
        {8, 'li  ', false}, {3, 'gr  ', false}, {0, 'gr  ', false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.accepted, AcceptsNodeKind(block, c.size, c.kind)) << c.size << " " << std::hex << c.kind;
    EXPECT_FALSE(AcceptsNodeKind(nullptr, 12, 'gr  ')) << "no block accepts nothing";
    // The form that takes a descriptor also refuses every kind when there is no descriptor.
    EXPECT_FALSE(AcceptsNodeKind(static_cast<const TComponentInfo*>(nullptr), 'gr  '));
}

}  // namespace TComponentRegistryTestFile

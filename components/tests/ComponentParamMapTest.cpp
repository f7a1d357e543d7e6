// Tests of a descriptor's parameter map: loaded once from the current resource chain, shared by
// aliases, empty when the component has none, refused when it uses the instance's own keys.
#include "components/TComponentRegistry.h"

#include "components/TParamBlock.h"
#include "components/tests/ParamTestSupport.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/AppContext.h"
#include "foundation/TDynamicArray.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <string>

namespace ComponentParamMapTestFile {

namespace {

using namespace param_test;

// Gives each test a resource file of its own with three parameter maps added to the default
// program resources, makes it the current chain and creates a registry on it. Map 300 holds
// ordinary keys, while 301 and 302 each hold a key that belongs to the instance.
class ComponentParamMapTest : public testing::Test {
protected:
    void SetUp() override {
        // The application context keeps the current resource chain, so it has to exist before the
        // scope switches to the file.
        InitAppContext(new KAppContext);
        // The registry reads the program's version and replacement list from the chain too.
        std::vector<resource_test::Resource> resources = component_test::DefaultProgramResources();
        resources.push_back({'pMAP', 300, PMapBytes({{'numb', 'long'}, {'flag', 'bool'}})});
        resources.push_back({'pMAP', 301, PMapBytes({{'numb', 'long'}, {'isEx', 'bool'}})});
        resources.push_back({'pMAP', 302, PMapBytes({{'xdat', 'long'}})});
        const std::string path =
            resource_test::WriteTempFile(resource_test::BuildResourceFile(resources), "maps.DTA");
        fFile = OpenResourceFile(path.c_str());
        ASSERT_NE(nullptr, fFile);
        fScope.Switch(fFile);
        // Created after the switch, so that what it reads from the chain comes from this file.
        fRegistry = CreateComponentRegistry();
        fRegistry->RegisterFamily("Gels", 'gel ', nullptr, nullptr, 'void', nullptr);
    }
    // Undoes the set-up in reverse: the registry goes while its file is still open, the chain is
    // restored before the file closes, and the context that holds the chain goes last.
    void TearDown() override {
        DeleteComponentRegistry();
        fScope.Restore();
        CloseResourceFile(fFile);
        FreeAppContext();
    }
    // Passes no function to make instances, as the tests read descriptors only.
    TComponentInfo* Add(OSType id, int16_t resourceID) {
        fRegistry->AddBuiltInComponent('gel ', "Gel", id, nullptr, nullptr, nullptr, 0);
        TComponentInfo* info = fRegistry->FindComponent('gel ', id);
        info->SetResourceID(resourceID);
        return info;
    }

    KResourceFile* fFile = nullptr;
    KResourceFileScope fScope;
    TComponentRegistry* fRegistry = nullptr;
};

TEST_F(ComponentParamMapTest, LoadedOnceAndSharedWithAliases) {
    TComponentInfo* info = Add('gobo', 300);
    TDynamicArray* map = info->GetParamMap();
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(2, map->Count());
    // The same pointer shows that the map is kept and not loaded again.
    EXPECT_EQ(map, info->GetParamMap());
    fRegistry->AddAlias('gel ', 'old ', 'gobo');
    EXPECT_EQ(map, fRegistry->FindComponent('gel ', 'old ')->GetParamMap());
}

TEST_F(ComponentParamMapTest, ComponentWithoutAMapGetsAnEmptyOne) {
    // No 'pMAP' 310 exists. The result is an empty map and not null, so callers can count its
    // entries without a check.
    TDynamicArray* map = Add('none', 310)->GetParamMap();
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(0, map->Count());
}

TEST_F(ComponentParamMapTest, TheInstancesOwnKeysAreRefused) {
    TComponentInfo* isEx = Add('isex', 301);
    TComponentInfo* xdat = Add('xdat', 302);
    // The refusal comes when the map is first asked for, not when the resource id is set. In map
    // 301 'numb' alone would pass, but one reserved key refuses the whole map.
    EXPECT_FAILURE(isEx->GetParamMap(), -1);
    EXPECT_FAILURE(xdat->GetParamMap(), -1);
}

} // namespace

}  // namespace ComponentParamMapTestFile

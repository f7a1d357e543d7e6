// The hierarchy's preferences without their record: the defaults stand and nothing is written.
#include "organizer/hierarchy/HierPrefs.h"

#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ModuleTestSupport.h"
#include "components/tests/ProgramResourcesFixture.h"

#include <gtest/gtest.h>

namespace HierPrefsTestFile {

TEST(HierPrefs, WithoutTheDescriptorOrItsPreferencesTheDefaultsStand) {
    HierPrefs prefs;
    prefs.displayMode = 2;
    prefs.centreParents = 1;
    EXPECT_FALSE(ReadHierPrefs(prefs)) << "no registry";
    WriteHierPrefs(prefs); // nothing to write into
    EXPECT_EQ(2, prefs.displayMode);

    // A 'hier' module registered without a preference map.
    component_test::TProgramResources resources{TESSERA_DTA_PATH};
    RegisterModuleFamily(*CreateComponentRegistry());
    const std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', 'hier', '****', 0, 0, 0);
    ASSERT_NE(nullptr, AddModuleFromRecord(
                           record, [](TComponentInfo*) -> TExternalComponent* { return nullptr; }, nullptr,
                           300, nullptr, nullptr, nullptr, 0));
    ASSERT_NE(nullptr, GetHierModuleInfo());
    EXPECT_FALSE(ReadHierPrefs(prefs)) << "no preferences";
    WriteHierPrefs(prefs);
    EXPECT_EQ(2, prefs.displayMode);
    EXPECT_EQ(1, prefs.centreParents);
    DeleteComponentRegistry();
}

} // namespace HierPrefsTestFile

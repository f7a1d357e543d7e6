// The organiser's start-up registrations as the program makes them: the time line family, which
// the extension scan needs before it wraps the shipped time line component.
#include "organizer/OrganizerRegistrations.h"

#include "app/TSceneDocument.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"

#include <gtest/gtest.h>

#include <cstring>

namespace OrganizerRegistrationsTestFile {

namespace {

class OrganizerRegistrations : public app_test::SceneApplicationWindows {};

TEST_F(OrganizerRegistrations, TheTimeLineFamilyIsNamedByItsStringAndWrapsItsComponents) {
    TComponentRegistry* registry = GetComponentRegistry();
    ASSERT_NE(nullptr, registry);
    ASSERT_EQ(nullptr, registry->FindFamily(kTimeLineModule));
    RegisterTimeLineFamily();
    TComponentFamily* family = registry->FindFamily(kTimeLineModule);
    ASSERT_NE(nullptr, family);
    EXPECT_STREQ("Time Line", family->name);
    EXPECT_EQ(uint32_t('void'), family->defaultID);
    ASSERT_NE(nullptr, family->instanceFactory);
    TExternalComponent* wrapper = family->instanceFactory();
    ASSERT_NE(nullptr, wrapper);
    wrapper->Release();
}

} // namespace

} // namespace OrganizerRegistrationsTestFile

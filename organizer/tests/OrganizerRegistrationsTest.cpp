// The organiser's start-up registrations as the program makes them: the time line family, which
// the extension scan needs before it wraps the shipped time line component.
#include "organizer/OrganizerRegistrations.h"
#include "organizer/timeline/TTimeControllerWindow.h"

#include "app/TSceneDocument.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/ModuleBase.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "organizer/timeline/TimeLineModule.h"
#include "organizer/timeline/TimeLineRegistrations.h"
#include "scene/TimeLineHooks.h"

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
    // The factory makes the time line module (a module starts without a reference: its holder
    // adds the first).
    TExternalComponent* made = family->instanceFactory();
    TimeLineModule* module = AsTimeLineModule(dynamic_cast<ModuleBase*>(made));
    ASSERT_NE(nullptr, module);
    module->AddRef();
    EXPECT_EQ(kTimeLineModule, module->GetFamilyKey());
    EXPECT_EQ(module->GetCallbacks(), module->GetHostObject()) << "the callback table, made once";
    module->Release();
}

TEST_F(OrganizerRegistrations, TheTimeLinesStepInstallsTheTrackersHooksAndTheMenuBarOnce) {
    RegisterTimeLineFamily();
    RegisterTimeLineModule();
    const TTimeLineHooks& hooks = GetTimeLineHooks();
    EXPECT_NE(nullptr, hooks.changeTime);
    EXPECT_NE(nullptr, hooks.timeAtPosition);
    EXPECT_NE(nullptr, hooks.redraw);
    TTimeControllerWindow* controller = GetTimeControllerWindow();
    EXPECT_NE(nullptr, controller) << "the time controller of template 12006 is open";
    RegisterTimeLineModule(); // registrations never repeat: nothing changes
    EXPECT_EQ(hooks.changeTime, GetTimeLineHooks().changeTime);
    EXPECT_EQ(controller, GetTimeControllerWindow());
    CloseTimeController();
    EXPECT_EQ(nullptr, GetTimeControllerWindow()) << "it goes before the application terminates";
    RemoveTimeLine();
    EXPECT_EQ(nullptr, GetTimeLineHooks().changeTime);
}

} // namespace

} // namespace OrganizerRegistrationsTestFile

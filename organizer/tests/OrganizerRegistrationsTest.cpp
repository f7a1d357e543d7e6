// The organiser's start-up registrations as the program makes them: the time line family, which
// the extension scan needs before it wraps the shipped time line component.
#include "organizer/OrganizerRegistrations.h"
#include "organizer/timeline/TTimeControllerWindow.h"

#include "app/TSceneDocument.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/ModuleBase.h"
#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/tests/ModuleTestSupport.h"
#include "controls/Toolbars.h"
#include "interfaces/TimeLineInterface.h"
#include "organizer/timeline/TimeLineModule.h"
#include "organizer/timeline/TimeLineRegistrations.h"
#include "scene/TimeLineHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace OrganizerRegistrationsTestFile {

namespace {

// Exercises the time line's start-up steps against a live scene application.
// RegisterTimeLineFamily makes the family known; a test that needs a component then adds one from
// a byte record, and RegisterTimeLineModule comes last, since it reads that record's tool bar,
// installs the hooks and opens the time controller. Tests that run this last step undo it with
// CloseTimeController and then RemoveTimeLine. The creation tools' filler is program-wide, so the
// tests that replace it record its calls in gFillCalls, which they clear first, and put the former
// filler back at the end.
class OrganizerRegistrations : public app_test::SceneApplicationWindows {};

TEST_F(OrganizerRegistrations, TheTimeLineFamilyIsNamedByItsStringAndWrapsItsComponents) {
    TComponentRegistry* registry = GetComponentRegistry();
    ASSERT_NE(nullptr, registry);
    // The family has to be absent at first, or the lookup after the registration would prove
    // nothing.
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
    // The factory returns the general component type, so the pointer is cast across to ModuleBase
    // before it is narrowed to the time line module.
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
    // The pointer is kept so that the second registration can be shown to leave the same window
    // open, not a new one in its place.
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

/// What the creation tools' filler was handed.
struct TFillCall {
    TToolbarView* toolbar;
    int16_t position;
};
std::vector<TFillCall> gFillCalls;

// Takes the filler's place and only notes the call. It keeps the tool bar's address, so a test can
// check which tool bar was handed over.
void RecordFill(TToolbarView& toolbar, int16_t position) {
    gFillCalls.push_back({&toolbar, position});
}

TExternalComponent* MakeTimeLineModule(TComponentInfo*) {
    return new TimeLineModule;
}

TEST_F(OrganizerRegistrations, TheTimeLinesToolBarGetsTheCreationToolsBeforeTheHandOnce) {
    gFillCalls.clear();
    // The recorder goes in before RegisterTimeLineModule, because the filler is called during that
    // step.
    const TCreationToolsFiller before = SetCreationToolsFiller(&RecordFill);
    // The 'tlin' module names the standard tool bar as its own.
    RegisterTimeLineFamily();
    std::vector<uint8_t> record =
        component_test::MakeModuleRecord(kTimeLineFamily, kTimeLineModule, '****', 0, 0, 0);
    // The record holds the tool bar's number in bytes 140 and 141, high byte first: 0x0102 would
    // be stored as 0x01, 0x02.
    record[140] = uint8_t(kStandardToolbar >> 8);
    record[141] = uint8_t(kStandardToolbar & 0xFF);
    ASSERT_NE(nullptr,
              AddModuleFromRecord(record, &MakeTimeLineModule, nullptr, 300, nullptr, nullptr, nullptr, 0));
    // The tool bar has to exist under this number before the module step, which looks for the one
    // the record names.
    auto toolbar = std::make_unique<TToolbarView>();
    toolbar->SetReferenceValue(kStandardToolbar);
    toolbar->DoPostCreate(nullptr);
    TToolbarView* listed = FindToolbar(kStandardToolbar);
    ASSERT_NE(nullptr, listed);

    RegisterTimeLineModule();
    RegisterTimeLineModule(); // installed once
    // Two registrations leave one recorded call, so the second did not fill the tool bar again.
    ASSERT_EQ(1u, gFillCalls.size());
    EXPECT_EQ(listed, gFillCalls[0].toolbar);
    EXPECT_EQ(9402, gFillCalls[0].position);
    auto* info =
        dynamic_cast<TModuleInfo*>(GetComponentRegistry()->FindComponent(kTimeLineModule, kTimeLineFamily));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(kTimeLineMenuBar, info->GetMenuBarId());

    CloseTimeController();
    RemoveTimeLine();
    SetCreationToolsFiller(before);
}

TEST_F(OrganizerRegistrations, ARecordWithoutAToolBarGetsNoCreationTools) {
    gFillCalls.clear();
    RegisterTimeLineFamily();
    std::vector<uint8_t> record =
        component_test::MakeModuleRecord(kTimeLineFamily, kTimeLineModule, '****', 0, 0, 0);
    // Both bytes are cleared here so that the case does not depend on what MakeModuleRecord puts
    // there.
    record[140] = record[141] = 0; // no tool bar
    ASSERT_NE(nullptr,
              AddModuleFromRecord(record, &MakeTimeLineModule, nullptr, 300, nullptr, nullptr, nullptr, 0));
    const TCreationToolsFiller before = SetCreationToolsFiller(&RecordFill);
    RegisterTimeLineModule();
    // The recorder was installed before the step, so an empty list means that the filler was not
    // called.
    EXPECT_TRUE(gFillCalls.empty());
    CloseTimeController();
    RemoveTimeLine();
    SetCreationToolsFiller(before);
}

} // namespace

} // namespace OrganizerRegistrationsTestFile

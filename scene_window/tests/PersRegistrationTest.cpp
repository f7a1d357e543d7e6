// Tests of the perspective module's registration: its family, descriptor and modeler entries, the
// planes window, the creation tools it puts into a tool bar, and the 3D window's colours as
// application colour settings.
#include "scene_window/SceneWindowRegistrations.h"

#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "controls/Toolbars.h"
#include "extension_api/ApplicationColors.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "modelers/ObjectCatalog.h"
#include "scene/TCameraNode.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TPlanesWindow.h"
#include "scene_view/ViewPreferences.h"
#include "scene_view/tests/ViewModuleTestSupport.h"
#include "scene_window/PersModule.h"
#include "scene_window/TNewObjectDragSource.h"
#include "scene_window/PersPrefs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace PersRegistrationTestFile {

namespace {

using namespace view_module_test;

/// The catalogue's names with the text and extrusion objects in one group "Objects", and one
/// wizard in the group "Wizards": a group of two items and a single item.
class TwoGroupCatalog {
public:
    TwoGroupCatalog() {
        // Strings 5 and 6 name the two objects and 9 to 11 the groups; the numerals only hold the
        // other positions. Giving "Objects" twice is what joins the two objects in one group. The
        // blanks before "Text" do not reach the tool's name, which the first test expects as
        // "Text".
        fPath = resource_test::WriteTempFile(
            resource_test::BuildResourceFile(
                {{'STR#', kCatalogStrings,
                  resource_test::StringList({"1", "2", "3", "4", "  Text", " Extrusion", "7", "8", "Wizards",
                                             "Objects", "Objects"})}}),
            "perscatalog.DTA");
        fFile = OpenResourceFile(fPath.c_str());
        // The file is put at the head of the resource chain while the catalogue is built, so its
        // strings are found before others of the same type and number. The old chain is restored
        // straight afterwards.
        fFile->SetNextFile(GetAppContext()->GetCurrentChain());
        GetAppContext()->SetCurrentChain(fFile);
        const TCatalogWizard wizards[] = {{TString31("Column"), 'colm'}};
        fCatalog = std::make_unique<ObjectCatalog>(nullptr, wizards, TInsertMenuAppender{});
        fPrevious = SetObjectCatalog(fCatalog.get());
        GetAppContext()->SetCurrentChain(fFile->GetNextFile());
    }
    ~TwoGroupCatalog() {
        // The previous catalogue is put back before this one is destroyed, so the shared pointer
        // never refers to a dead object. The resource file is deleted before its path is removed
        // from disk.
        SetObjectCatalog(fPrevious);
        fCatalog.reset();
        delete fFile;
        std::remove(fPath.c_str());
    }
    ObjectCatalog& Catalog() { return *fCatalog; }

private:
    std::string fPath;
    // Owned, and deleted in the destructor.
    KResourceFile* fFile = nullptr;
    std::unique_ptr<ObjectCatalog> fCatalog;
    // Not owned: the catalogue that was set before, kept only to be put back.
    ObjectCatalog* fPrevious = nullptr;
};

/// The tools of each button of `group` (1-based), alternatives in order.
std::vector<std::vector<int16_t>> ButtonsOf(TToolbarView& toolbar, int32_t group) {
    std::vector<std::vector<int16_t>> buttons;
    for (const KToolButton& button : toolbar.GetGroup(group)) {
        std::vector<int16_t> tools;
        // A button with alternatives is described by their list, any other by its first entry
        // alone. Two buttons, one with two tools, thus give {{15001, 15002}, {15003}}.
        if (button.HasAlternatives())
            for (const KToolEntry& entry : button.alternatives) tools.push_back(entry.tool);
        else
            tools.push_back(button.first.tool);
        buttons.push_back(tools);
    }
    return buttons;
}

TEST(PersRegistration, CreationToolsGoInAGroupOfTheirOwnBeforeTheHand) {
    TModuleWorld world;
    TwoGroupCatalog catalog;
    TToolbarView toolbar;
    toolbar.BuildFromTBAR(kStandardToolbar, nullptr);
    // Groups count from 1, and 0 means that no group has the tool.
    const int32_t handGroup = toolbar.FindGroupOfTool(kCreationToolsBefore);
    ASSERT_NE(0, handGroup);
    const int32_t groups = toolbar.CountGroups();

    FillCreationToolbar(toolbar, kCreationToolsBefore);

    ASSERT_EQ(groups + 1, toolbar.CountGroups());
    // The new group takes the hand's old place and moves the hand one on: from group 3, say, to
    // group 4. That is why handGroup names the creation tools' group below.
    EXPECT_EQ(handGroup + 1, toolbar.FindGroupOfTool(kCreationToolsBefore));
    // The group of two objects becomes one button with two alternatives, the lone wizard a button
    // of its own. The tool numbers run on from one button to the next.
    const std::vector<std::vector<int16_t>> expected = {{15001, 15002}, {15003}};
    EXPECT_EQ(expected, ButtonsOf(toolbar, handGroup));
    const KToolEntry* text = toolbar.FindEntry(15001);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("Text", text->name.GetText());
    EXPECT_EQ(kToolCommand, text->command);
}

TEST(PersRegistration, RegistersTheModuleTheModelerOfScenesAndTheDimmedDockedPlanesWindow) {
    TModuleWorld world;
    TwoGroupCatalog catalog;
    // The hook is shared by the whole program, so it is cleared for the registration and the
    // earlier one is put back at the end.
    const CameraViewMessageHook previousHook = SetCameraViewMessageHook(nullptr);
    world.Application().InitMenus(); // the popup set that takes menu 9360

    RegisterPersComponent();
    // The creation tools' buttons are dragged out of their tool bars as new objects.
    EXPECT_EQ(&MakeNewObjectDragSource, SetNewObjectDragSourceMaker(nullptr));

    TComponentRegistry* registry = GetComponentRegistry();
    const TComponentFamily* family = registry->FindFamily(kPerspectiveModule);
    ASSERT_NE(nullptr, family);
    EXPECT_EQ(uint32_t('void'), family->defaultID);
    auto* info = dynamic_cast<TModuleInfo*>(registry->FindComponent(kWindowModuleFamily, kPerspectiveModule));
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->HasPreferences());
    // The registry, the module manager and GetPersModuleInfo must all give the same object, not
    // merely equal ones.
    EXPECT_EQ(info, world.Manager().FindModuleFamily(kPerspectiveModule));
    EXPECT_EQ(info, GetPersModuleInfo());

    // A scene master answers 'sc  ', the library names the kind 'scn '.
    EXPECT_EQ(kPerspectiveModule, catalog.Catalog().GetModelerFor('sc  '));
    EXPECT_EQ(kPerspectiveModule, catalog.Catalog().GetModelerFor('scn '));

    TPlanesWindow* planes = GetSharedPlanesWindow();
    ASSERT_NE(nullptr, planes);
    EXPECT_EQ(kPlanesWindowDockSide, planes->GetDockSide());
    ASSERT_NE(nullptr, GetDefaultPlanesView());
    EXPECT_TRUE(GetDefaultPlanesView()->IsDimmed());
    EXPECT_NE(nullptr, GetRegisteredViewColorPrefs()) << "the 3D view's preferences are registered";

    SetCameraViewMessageHook(previousHook);
}

TEST(PersRegistration, TheWindowColoursBecomeTheApplicationColourSettings) {
    TViewColorPrefs colors{};
    // Each row ties a setting's number to a field through a pointer to member, so the same table
    // fills the colours and later checks them.
    const struct {
        int32_t kind;
        TColor TViewColorPrefs::*field;
    } table[] = {
        {12, &TViewColorPrefs::displayRecord}, {13, &TViewColorPrefs::borderColor},
        {14, &TViewColorPrefs::gridColor},     {15, &TViewColorPrefs::shadowColor},
        {16, &TViewColorPrefs::gizmoColor},    {17, &TViewColorPrefs::lightColor},
        {18, &TViewColorPrefs::boxColor},
    };
    // Every field gets a grey of its own, from 0.1 for kind 12 to about 0.7 for kind 18, so two
    // settings that were swapped would show.
    float grey = 0.1f;
    for (const auto& row : table) {
        (colors.*row.field).SetRGB(grey, grey, grey);
        grey += 0.1f;
    }

    PublishViewColors(colors);

    for (const auto& row : table) {
        SCOPED_TRACE(row.kind);
        const TColorSetting* setting = GetApplicationColorSetting(row.kind);
        ASSERT_NE(nullptr, setting);
        float r, g, b, expected, unused;
        setting->color.GetRGB(r, g, b);
        (colors.*row.field).GetRGB(expected, unused, unused);
        // Red alone is enough, since the three channels were set alike. Both values are read back
        // through GetRGB, so an exact comparison holds even if the colour type rounds what it
        // stores.
        EXPECT_EQ(expected, r);
    }
    // The settings belong to the application and would otherwise carry over into later tests.
    ResetApplicationColorSettings();
}

} // namespace

} // namespace PersRegistrationTestFile

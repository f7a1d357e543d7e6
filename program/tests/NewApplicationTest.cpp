// The program's application object and what making it sets up for the rest of the program.
#include "program/NewApplication.h"

#include "app/FtpLocationDialog.h"

#include "components/ModuleHost.h"
#include "controls/TModuleDragItem.h"
#include "controls/TProgressTask.h"
#include "platform/win32/ToolboxUtilities.h"
#include "program/FontScanProgress.h"

#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/KObject.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KApplication.h"
#include "framework/KView.h"
#include "framework/THeadlessSystem.h"
#include "imaging/TPaletteImage.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/SceneRenderSessions.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace NewApplicationTestFile {

namespace {

// Compares a scene made before the application with one made after it: making the application
// installs the hooks that give a new scene its session.
TEST(NewApplication, ScenesMadeFromThenOnOwnARenderSession) {
    TempFolder folder{"new-application"};
    THeadlessPlatform platform(folder.File("tessera").c_str());
    TScene before;
    EXPECT_EQ(nullptr, before.GetRenderSession());
    std::unique_ptr<KApplication> application(NewApplication());
    TScene after;
    EXPECT_NE(nullptr, after.GetRenderSession());
    float width = 0, height = 0;
    after.GetImageSize(width, height);
    EXPECT_EQ(216, width) << "the size of the session's settings, not the fixed 100";
    application.reset();
    // The hooks are global and outlast the application object, so they are removed by hand; left
    // in, they would give a session to scenes that a later test expects to have none.
    RemoveRenderSessionHooks();
    RemoveFeatureComponents();
}

// The system colour tables of the resource file: their sizes, white first and black last.
TEST(NewApplication, ImagesOfEightBitsOrLessTakeTheResourceFilesColourTables) {
    TempFolder folder{"new-application-tables"};
    THeadlessPlatform platform(folder.File("tessera").c_str());
    component_test::TProgramResources program(TESSERA_DTA_PATH);
    // Cleared so that the tables read below can come only through the reader that NewApplication()
    // installs.
    SetSystemColorTableReader(nullptr);
    std::unique_ptr<KApplication> application(NewApplication());
    // The image keeps 8 bits of each component.
    const auto grey = [](RGBColor c) {
        // Gives the shared 8-bit level of a grey, so 0xFFFF in all three components gives 0xFF. A
        // colour with unequal components gives -1, which matches neither white nor black below.
        return c.red >> 8 == c.green >> 8 && c.green >> 8 == c.blue >> 8 ? c.red >> 8 : -1;
    };
    for (int16_t depth : {1, 2, 4, 8}) {
        TPaletteImage image;
        image.Allocate(nullptr, 4, 4, {0xFFFF, 0xFFFF, 0xFFFF}, depth);
        // Depth 1 must give 2 colours and depth 8 must give 256. The test stops here on a wrong
        // count, because the last index, 1 or 255 in these cases, is worked out from the depth.
        ASSERT_EQ(1 << depth, image.GetColorCount()) << depth;
        EXPECT_EQ(0xFF, grey(image.GetColor(0))) << depth;
        EXPECT_EQ(0, grey(image.GetColor((1 << depth) - 1))) << depth;
    }
    RGBColor colors[256];
    EXPECT_EQ(0, ReadResourceColorTable(3, colors, 256)) << "no such table";
    // The third argument is the room in the array: the table for 8 holds more than 10 colours, yet
    // the count returned stops at 10.
    EXPECT_EQ(10, ReadResourceColorTable(8, colors, 10)) << "no more than asked for";
    application.reset();
    // The reader is global too, so it is taken out while the resources it reads from are still
    // open; program is destroyed at the end of the test.
    SetSystemColorTableReader(nullptr);
}

TEST(NewApplication, TheProgramCanMakeTheStandardControlsFromTheirStreamKeys) {
    TempFolder folder{"new-application"};
    THeadlessPlatform platform(folder.File("tessera").c_str());
    std::unique_ptr<KApplication> application(NewApplication());
    ASSERT_NE(nullptr, application);
    for (OSType key : {OSType('stat'), OSType('clus'), OSType('butn'), OSType('dlog')}) {
        std::unique_ptr<KObject> object = NewObjectByKey(key);
        // The cast yields null both for a key nobody registered and for an object that is no view,
        // so the assertion below covers the two.
        auto* view = dynamic_cast<KView*>(object.get());
        ASSERT_NE(nullptr, view) << std::hex << key;
        // The view must report the key it was made from, so that the key leads back to the same
        // class.
        EXPECT_EQ(key, view->GetTypeKey());
    }
    application.reset();
    RemoveRenderSessionHooks();
    RemoveFeatureComponents();
}

TEST(NewApplication, WindowModulesAreDraggedAsTheControlsDragItems) {
    TempFolder folder{"new-application"};
    THeadlessPlatform platform(folder.File("tessera").c_str());
    // With no maker set beforehand, the drag item made below has to come from the one the
    // application installs.
    SetModuleDragItemMaker(nullptr);
    std::unique_ptr<KApplication> application(NewApplication());
    // Just an address to recognise, not a real module: the test holds as long as making the item
    // and asking for its data do not look inside it.
    auto* module = reinterpret_cast<ModuleBase*>(&folder);
    std::unique_ptr<KDragSource> item(NewModuleDragItem(module));
    ASSERT_NE(nullptr, dynamic_cast<TModuleDragItem*>(item.get()));
    // The data of the module flavour is the module's own pointer, not a copy of the module.
    EXPECT_EQ(static_cast<void*>(module), item->GetData(kModuleDragFlavor, kDropCopy));
    application.reset();
    SetModuleDragItemMaker(nullptr);
    RemoveRenderSessionHooks();
    RemoveFeatureComponents();
}

TEST(NewApplication, EscapeIsAskedOfThePlatformForProgressTasks) {
    TempFolder folder{"new-application"};
    THeadlessPlatform platform(folder.File("tessera").c_str());
    SetEscapeKeyProbe(nullptr);
    std::unique_ptr<KApplication> application(NewApplication());
    // The setter returns the probe it replaces, so this line reads what the application installed
    // and clears it for later tests in one go.
    EXPECT_EQ(&EscapeKeyDown, SetEscapeKeyProbe(nullptr));
    application.reset();
    SetModuleDragItemMaker(nullptr);
    RemoveRenderSessionHooks();
    RemoveFeatureComponents();
}

TEST(NewApplication, TheFontScanShowsTheControlsProgressTask) {
    TempFolder folder{"new-application"};
    THeadlessPlatform platform(folder.File("tessera").c_str());
    // The hook is emptied before the application is made, and the check below puts the earlier one
    // back as it reads the new one.
    TFontScanProgress* before = SetFontScanProgress(nullptr);
    std::unique_ptr<KApplication> application(NewApplication());
    EXPECT_NE(nullptr, dynamic_cast<TFontScanProgressTask*>(SetFontScanProgress(before)));
    application.reset();
    SetModuleDragItemMaker(nullptr);
    RemoveRenderSessionHooks();
    RemoveFeatureComponents();
}

TEST(NewApplication, TheOpenDialogAsksTheFtpLocationInTheProgramsDialog) {
    TempFolder folder{"new-application"};
    THeadlessPlatform platform(folder.File("tessera").c_str());
    const KFtpLocationAsker before = SetFtpLocationAsker(nullptr);
    std::unique_ptr<KApplication> application(NewApplication());
    // Compares function addresses, so the dialog is not opened; passing the saved asker restores
    // it in the same call.
    EXPECT_EQ(&AskFtpLocation, SetFtpLocationAsker(before));
    application.reset();
    RemoveRenderSessionHooks();
    RemoveFeatureComponents();
}

} // namespace

}  // namespace NewApplicationTestFile

// The hierarchy in the program: the start-up's registration, and the scene document's organiser
// window, which opens the hierarchy sharing the document's selection, or the time line when the
// stored display mode asks for it and the key-frame engine is there.
#include "organizer/OrganizerRegistrations.h"

#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/ExtensionScan.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extension_api/tests/ModuleFamilies.h"
#include "foundation/KCommand.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KMenu.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierNodeCommands.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "organizer/tests/HierTestSupport.h"
#include "scene/tests/LightTypeSupport.h"
#include "scene/TLightNode.h"
#include "scene/TTimeManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace HierDocumentTestFile {

namespace {

namespace fs = std::filesystem;

/// The application on the screen with the extension families, listening modules of 'pers' and
/// 'tlin', and the hierarchy registered as the start-up registers it.
class HierDocuments : private extension_test::TInterfacesFirst, public app_test::SceneApplicationWindows {
protected:
    HierDocuments() : SceneApplicationWindows({kPerspectiveModule, kTimeLineModule}) {
        extension_test::RegisterModuleFamilies(*GetComponentRegistry());
        // The distant light the insertions use; no lights module is scanned here.
        light_test::OfferLightType(*GetComponentRegistry(), 'dist');
        InitMenus(); // the popup set, made before the registrations at start-up
        RegisterHierarchyModule();
        GetHierModuleInfo()->ReadDefaultPrefs(); // as the document manager's defaults read them
        ForgetAnimationAvailability();
        ListWindowFamily = kHierarchyModule;
    }
    ~HierDocuments() override {
        KApplication& application = Application();
        while (application.GetDocuments().Count() > 0)
            static_cast<KDocument*>(application.GetDocuments().At(application.GetDocuments().Count()))
                ->CloseAndFree();
        ForgetAnimationAvailability();
        ListWindowFamily = kHierarchyModule;
        delete GetMenuBar(); // as the application frees them
        delete GetPopupMenus();
    }

    /// The key-frame engine: the program's "Animation" module, scanned from a copy.
    void LoadKeyFrameEngine() {
        const fs::path to = fs::path(fFolder.Path()) / "Extensions" / "Animation";
        fs::create_directories(to);
        fs::copy(fs::path(TESSERA_PROGRAM_FOLDER) / "Extensions" / "Animation", to,
                 fs::copy_options::recursive);
        ASSERT_TRUE(ScanExtensionModules(fFolder.Path().c_str(), nullptr));
        ForgetAnimationAvailability();
        ASSERT_TRUE(IsAnimationAvailable());
    }
    static void StoreDisplayMode(int32_t mode) {
        HierPrefs prefs;
        ASSERT_TRUE(ReadHierPrefs(prefs));
        prefs.displayMode = mode;
        WriteHierPrefs(prefs);
    }
    /// A new scene document (the default scene: a root group) with its windows open.
    static TSceneDocument& NewScene() {
        auto* document = new TSceneDocument(nullptr, 0);
        document->InitContent();
        document->OpenDocument(false);
        return *document;
    }
    /// The modules of the document's windows of `family`.
    static std::vector<ModuleBase*> ModulesOf(TSceneDocument& document, OSType family) {
        std::vector<ModuleBase*> found;
        for (int32_t i = 1; i <= document.GetWindows().Count(); ++i) {
            auto* window = dynamic_cast<TShellWindow*>(static_cast<KWindow*>(document.GetWindows().At(i)));
            if (window && window->GetModuleFamily() == family) found.push_back(window->GetOwner());
        }
        return found;
    }

    TempFolder fFolder{"hier-documents"};
    hier_test::TDefaultViewPortReleased fPortReleased;
};

} // namespace

TEST_F(HierDocuments, StartUpRegistersTheHierarchyAndItsModuleOnce) {
    TComponentRegistry* registry = GetComponentRegistry();
    ASSERT_NE(nullptr, registry->FindFamily(kHierarchyModule));
    int modules = 0;
    TComponentIterator all(registry->FindFamily(kWindowModuleFamily),
                           TComponentIterator::Order::Registration);
    for (TComponentInfo* info = all.First(); info; info = all.Next())
        modules += info->GetID() == kHierarchyModule;
    EXPECT_EQ(1, modules);
    EXPECT_NE(nullptr, fManager->FindModuleFamily(kHierarchyModule));
    TModuleInfo* info = GetHierModuleInfo();
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->HasPreferences());
    HierPrefs prefs;
    prefs.displayMode = 9;
    ASSERT_TRUE(ReadHierPrefs(prefs));
    EXPECT_EQ(1, prefs.displayMode) << "the stored default";
}

TEST_F(HierDocuments, ASceneOpensAHierarchyThatSharesTheDocumentsSelection) {
    TSceneDocument& document = NewScene();
    ASSERT_NE(nullptr, document.GetScene()->GetTreeRoot());
    const std::vector<ModuleBase*> organisers = ModulesOf(document, kHierarchyModule);
    ASSERT_EQ(1u, organisers.size());
    auto* hierarchy = dynamic_cast<HierModule*>(organisers.front());
    ASSERT_NE(nullptr, hierarchy);
    EXPECT_EQ(document.GetSelection(), hierarchy->GetSelection());
    EXPECT_EQ(hierarchy, document.GetSelection()->GetHierarchyModule());
    EXPECT_EQ(document.GetScene()->GetTreeRoot(), hierarchy->GetRootNode());
}

TEST_F(HierDocuments, TheHierarchyTakesItsDisplayModeAndCentringFromThePreferences) {
    HierPrefs prefs;
    ASSERT_TRUE(ReadHierPrefs(prefs));
    prefs.displayMode = 0;
    prefs.centreParents = 1;
    WriteHierPrefs(prefs);
    TSceneDocument& document = NewScene();
    auto* hierarchy = dynamic_cast<HierModule*>(ModulesOf(document, kHierarchyModule).front());
    ASSERT_NE(nullptr, hierarchy);
    EXPECT_EQ(0, hierarchy->GetDisplayMode());
    EXPECT_TRUE(hierarchy->GetCentreParents());
}

TEST_F(HierDocuments, TheStoredDisplayModeChoosesTheListWindow) {
    LoadKeyFrameEngine();
    struct Case {
        int32_t mode;
        OSType family;
    };
    for (const Case& c : {Case{3, kTimeLineModule}, Case{2, kTimeLineModule}, Case{1, kHierarchyModule},
                          Case{0, kHierarchyModule}}) {
        StoreDisplayMode(c.mode);
        TSceneDocument& document = NewScene();
        EXPECT_EQ(c.family, ListWindowFamily) << c.mode;
        EXPECT_EQ(1u, ModulesOf(document, c.family).size()) << c.mode;
        EXPECT_TRUE(
            ModulesOf(document, c.family == kHierarchyModule ? kTimeLineModule : kHierarchyModule).empty())
            << c.mode;
        document.CloseAndFree();
    }
}

TEST_F(HierDocuments, WithoutTheKeyFrameEngineTheHierarchyOpensInEveryMode) {
    StoreDisplayMode(3);
    TSceneDocument& document = NewScene();
    EXPECT_EQ(kHierarchyModule, ListWindowFamily);
    EXPECT_EQ(1u, ModulesOf(document, kHierarchyModule).size());
}

TEST_F(HierDocuments, WithoutTheKeyFrameEngineTheTimeLineCommandShowsTheOutline) {
    StoreDisplayMode(1);
    TSceneDocument& document = NewScene();
    auto* hierarchy = dynamic_cast<HierModule*>(ModulesOf(document, kHierarchyModule).front());
    ASSERT_NE(nullptr, hierarchy);
    ASSERT_TRUE(hierarchy->DoCommand(9326));
    EXPECT_EQ(2, hierarchy->GetDisplayMode());
    EXPECT_EQ(kHierarchyModule, ListWindowFamily);
    EXPECT_TRUE(ModulesOf(document, kTimeLineModule).empty());
    HierPrefs prefs;
    ASSERT_TRUE(ReadHierPrefs(prefs));
    EXPECT_EQ(2, prefs.displayMode);
}

// Nodes inserted into the scene (the 3D view's drops and Insert post this command) change the
// document: it can be saved, and closing it asks; undoing the insertion takes the change back.
TEST_F(HierDocuments, InsertingNodesChangesTheDocumentAndUndoingTakesItBack) {
    TSceneDocument& document = NewScene();
    const std::vector<ModuleBase*> organisers = ModulesOf(document, kHierarchyModule);
    ASSERT_EQ(1u, organisers.size());
    auto* hierarchy = dynamic_cast<HierModule*>(organisers.front());
    ASSERT_NE(nullptr, hierarchy);
    ASSERT_EQ(0, document.GetChangeCount());
    TPointerList nodes;
    nodes.Append(NewLightNode('dist'));
    auto* command =
        new TInsertNodesCommand(*hierarchy, nodes, document.GetScene()->GetTreeRoot(), HierInsertPlace::LastChild);
    Application().PerformCommand(command);
    EXPECT_EQ(1, document.GetChangeCount());
    KCommand* undone = Application().UndoRedo(kUndoCommand);
    ASSERT_EQ(command, undone);
    undone->SetDone(false);
    undone->NotifyChange();
    EXPECT_EQ(0, document.GetChangeCount());
    Application().FreeUndoList();
}

} // namespace HierDocumentTestFile

// The hierarchy's questions and naming dialogs posed on the headless platform from the program's
// own templates, answered by events the modal loop runs: the make-unique question before an
// instance of a shared master is opened, the node rename dialog with its name alert, the master
// replace command and the master pane's copy onto the clipboard.
#include "organizer/hierarchy/HierMasterCommands.h"

#include "app/tests/SceneApplicationSupport.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "controls/AlertWithSkip.h"
#include "controls/KButton.h"
#include "controls/KClipboardBehavior.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "extension_api/TInterfaceWrapper.h"
#include "extension_api/TServiceObjects.h"
#include "extension_api/TTreeClipboardData.h"
#include "extension_api/tests/InterfacesInstalledSupport.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/WindowTestSupport.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "organizer/tests/HierTestSupport.h"
#include "scene/NewMaster.h"
#include "scene/TCameraNode.h"
#include "scene/TMaster.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace HierNamingTestFile {

using hier_test::THierModule;
using hier_test::TTestScene;
using window_test::TWindowWorld;

namespace {

/// A scene with the master M used by the instances I1 and I2 and the group G, a hierarchy module
/// on it, and the headless world that poses dialogs.
class Naming : public ::testing::Test {
protected:
    Naming() {
        RegisterStandardControls();
        master = extension_test::AddGridMesh(scene.Scene(), "M", 0);
        first = AddInstance("I1");
        second = AddInstance("I2");
        group = scene.AddGroup(scene.Root(), "G");
        hier.Module().AttachObject(scene.Root());
    }
    TObjectNode* AddInstance(const char* name) {
        TObjectNode* node = master->MakeInstance();
        node->SetName(TString255(name));
        TTreeItem::InsertChild(scene.Root(), node);
        node->SetScene(&scene.Scene());
        node->SetInScene(true);
        return node;
    }
    /// Answers the next modal dialog: `fill` sets it up, then `item` dismisses it.
    void Answer(OSType item, std::function<void(KWindow&)> fill = {}) {
        window_test::AnswerModalDialog(world.Application(), item, [this, fill](KWindow& dialog) {
            ++posed;
            if (fill) fill(dialog);
        });
    }
    static void Type(KWindow& dialog, const char* text) {
        auto* field = dynamic_cast<KEditText*>(dialog.FindSubView(kNameField));
        ASSERT_NE(nullptr, field);
        field->SetText(TString255(text), false);
    }
    static std::string NameOf(TSceneNode* node) {
        TString255 name;
        node->GetName(name);
        return name.GetText();
    }
    int32_t Alerts() { return int32_t(world.Platform().CallsStartingWith("DialogRun 9304").size()); }

    TWindowWorld world;
    component_test::TProgramResources resources{TESSERA_DTA_PATH};
    TTestScene scene;
    THierModule hier;
    TMaster* master = nullptr;
    TObjectNode *first = nullptr, *second = nullptr;
    TSceneNode* group = nullptr;
    int32_t posed = 0;
};

} // namespace

TEST_F(Naming, RenamingANodeToItsOwnNameClosesWithoutAlertOrChange) {
    Answer(kOKItem, [](KWindow& dialog) { Type(dialog, "I1"); });
    EXPECT_FALSE(RenameNodeDialog(hier.Module(), first));
    EXPECT_EQ(1, posed);
    EXPECT_EQ(0, Alerts());
    EXPECT_EQ("I1", NameOf(first));
}

TEST_F(Naming, AnotherNodesNameRaisesTheAlertAndTheDialogComesBack) {
    // Cameras refuse the names of the scene's other cameras.
    auto* key = new TCameraNode;
    key->SetName(TString255("Key"));
    TTreeItem::InsertChild(scene.Root(), key);
    auto* fill = new TCameraNode;
    fill->SetName(TString255("Fill"));
    TTreeItem::InsertChild(scene.Root(), fill);
    Answer(kOKItem, [](KWindow& dialog) { Type(dialog, "Key"); });
    Answer(kOKItem, [](KWindow& dialog) { Type(dialog, "Rim"); });
    EXPECT_TRUE(RenameNodeDialog(hier.Module(), fill));
    EXPECT_EQ(2, posed);
    EXPECT_EQ(1, Alerts());
    EXPECT_EQ("Rim", NameOf(fill));
}

TEST_F(Naming, TheRenameDialogShowsAnInstancesMasterAndNoMasterLineForACameraOrALight) {
    auto* camera = new TCameraNode;
    camera->SetName(TString255("Key"));
    TTreeItem::InsertChild(scene.Root(), camera);
    struct Case {
        TSceneNode* node;
        const char* masterLine; // null: the dialog has none
    };
    const Case kCases[] = {{first, "M"}, {camera, nullptr}, {group, nullptr}};
    for (const Case& c : kCases) {
        std::string shown = "(no master line)";
        Answer(kCancelItem, [&shown](KWindow& dialog) {
            if (auto* line = dynamic_cast<KStaticText*>(dialog.FindSubView(kNameCheckBox))) {
                TString255 text;
                line->GetText(text);
                shown = text.GetText();
            }
        });
        RenameNodeDialog(hier.Module(), c.node);
        EXPECT_EQ(c.masterLine ? c.masterLine : "(no master line)", shown) << NameOf(c.node);
    }
}

TEST_F(Naming, ACancelledRenameChangesNothing) {
    Answer(kCancelItem, [](KWindow& dialog) { Type(dialog, "Other"); });
    EXPECT_FALSE(RenameNodeDialog(hier.Module(), group));
    EXPECT_EQ("G", NameOf(group));
}

TEST_F(Naming, AMasterWithOneUserIsOpenedWithoutAQuestion) {
    TObjectNode* lone = AddInstance("Lone");
    TMaster* own = extension_test::AddGridMesh(scene.Scene(), "Own", 0);
    lone->SetMaster(own);
    own->SetUseCount(1);
    master->SetUseCount(master->GetUseCount() - 1);
    PrepareNodeForOpening(hier.Module(), lone, false);
    EXPECT_EQ(0, posed);
    EXPECT_EQ(own, lone->GetMaster());
}

TEST_F(Naming, MakeUniqueGivesTheNodeItsOwnMasterOrStopsQuietly) {
    // The question is asked only where the hierarchy's preferences exist.
    PrepareNodeForOpening(hier.Module(), first, false);
    EXPECT_EQ(0, posed) << "no preferences";
    TComponentRegistry* registry = CreateComponentRegistry();
    RegisterModuleFamily(*registry);
    registry->RegisterFamily("Hierarchy", kHierarchyModule, nullptr, nullptr, 'void', nullptr, 1);
    ASSERT_NE(nullptr, registry->AddModule(&NewHierModule, kHierModuleRecord));
    ASSERT_NE(nullptr, GetHierModuleInfo());
    GetHierModuleInfo()->ReadDefaultPrefs();

    // Cancelled: a quiet stop, nothing changes.
    Answer(kCancelItem);
    const auto failure = CatchRaisedFailure([&] { PrepareNodeForOpening(hier.Module(), first, false); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(0x820000, failure->Message());
    EXPECT_EQ(master, first->GetMaster());
    EXPECT_EQ(2, master->GetUseCount());
    // Confirmed with the box ticked (as it comes up): the node has a master of its own.
    Answer(kOKItem, [](KWindow& dialog) {
        auto* box = dynamic_cast<KCheckBox*>(dialog.FindSubView(kMakeUniqueBox));
        ASSERT_NE(nullptr, box);
        EXPECT_TRUE(box->IsChecked());
    });
    PrepareNodeForOpening(hier.Module(), first, false);
    EXPECT_NE(master, first->GetMaster());
    EXPECT_EQ(1, first->GetMaster()->GetUseCount());
    EXPECT_EQ(1, master->GetUseCount());
    EXPECT_EQ(master, second->GetMaster());
    // keepMaster asks nothing.
    PrepareNodeForOpening(hier.Module(), second, true);
    EXPECT_EQ(2, posed);
    DeleteComponentRegistry();
}

TEST_F(Naming, TheReplaceCommandRepointsEveryInstanceAndUndoPutsTheOldMasterBack) {
    TMaster* copy = master->Clone(1);
    {
        ReplaceMasterCommand command(nullptr, nullptr, &scene.Scene(), master, copy);
        command.DoIt();
        command.SetDone(true);
        EXPECT_EQ(copy, first->GetMaster());
        EXPECT_EQ(copy, second->GetMaster());
        EXPECT_EQ(2, copy->GetUseCount());
        command.UndoIt();
        command.SetDone(false);
        EXPECT_EQ(master, first->GetMaster());
        EXPECT_EQ(master, second->GetMaster());
        EXPECT_EQ(2, master->GetUseCount());
    } // undone: the copy goes with the command
    {
        TMaster* again = master->Clone(1);
        ReplaceMasterCommand command(nullptr, nullptr, &scene.Scene(), master, again);
        command.DoIt();
        command.SetDone(true);
        master = again;
    } // done: the old master goes with the command
    EXPECT_EQ(master, first->GetMaster());
}

TEST_F(Naming, CopyingAMasterPutsACopyOfItOnTheClipboard) {
    InstallClipboard();
    TSelection& selection = hier.NewSelection();
    EXPECT_FALSE(CopySelectedMaster(hier.Module())) << "no master selected";
    selection.AddMaster(master);
    ASSERT_TRUE(CopySelectedMaster(hier.Module()));
    KClipboardData* contents = GetClipboardBehavior()->GetContents();
    ASSERT_NE(nullptr, contents);
    EXPECT_TRUE(contents->HasKind(kMasterClipboardKind));
    auto* copied = dynamic_cast<MasterClipboardData*>(contents);
    ASSERT_NE(nullptr, copied);
    TMaster* copy = copied->CopyMaster();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(master, copy);
    EXPECT_EQ(std::string("M"), copy->GetNameText().GetText());
    copy->Release();
    selection.ClearSelectedMasters();
}

TEST_F(Naming, AnExtensionAskingTheHostServicesForInstReceivesACopyOfTheCopiedMaster) {
    scene_api_test::TInterfacesInstalled interfaces; // masters offer their interfaces
    InstallClipboard();
    TSelection& selection = hier.NewSelection();
    selection.AddMaster(master);
    ASSERT_TRUE(CopySelectedMaster(hier.Module()));
    auto* held = dynamic_cast<MasterClipboardData*>(GetClipboardBehavior()->GetContents());
    ASSERT_NE(nullptr, held);
    TMenuServices services;
    void* faces[2] = {};
    for (void*& face : faces) {
        EXPECT_EQ(S_OK, services.GetClipboard(kMasterClipboardKind, &face));
        ASSERT_NE(nullptr, face);
    }
    // Each answer is a copy of its own, neither the selected master nor the clipboard's.
    auto* copies = static_cast<TMaster*>(QueryNativeObject(static_cast<IUnknown*>(faces[0])));
    auto* second = static_cast<TMaster*>(QueryNativeObject(static_cast<IUnknown*>(faces[1])));
    ASSERT_NE(nullptr, copies);
    EXPECT_NE(copies, second);
    for (TMaster* copy : {copies, second}) {
        EXPECT_NE(master, copy);
        EXPECT_EQ(std::string("M"), copy->GetNameText().GetText());
    }
    for (void* face : faces) static_cast<IUnknown*>(face)->Release();
    void* none = &none;
    EXPECT_EQ(S_OK, services.GetClipboard('TREE', &none));
    EXPECT_EQ(nullptr, none) << "another kind answers nothing";
    selection.ClearSelectedMasters();
}

// The camera warning, posed on the program's screen -------------------------------------------------

namespace {

/// The Win32 platform with the program's resources, the hierarchy's family and preferences
/// registered, and a scene instance whose scene has no camera.
class CameraWarning : public app_test::SceneApplicationWindows {
protected:
    CameraWarning() : SceneApplicationWindows({'test'}) {
        TComponentRegistry* registry = GetComponentRegistry();
        registry->RegisterFamily("Hierarchy", kHierarchyModule, nullptr, nullptr, 'void', nullptr, 1);
        registry->AddModule(&NewHierModule, kHierModuleRecord);
        GetHierModuleInfo()->ReadDefaultPrefs();
        fModule->AddRef();
        auto* inner = static_cast<TScene*>(NewMaster('sc  '));
        fScene.Scene().AddMaster(inner);
        fInstance = inner->MakeInstance();
        TTreeItem::InsertChild(fScene.Root(), fInstance);
        fInstance->SetScene(&fScene.Scene());
    }
    ~CameraWarning() override { fModule->Release(); }

    /// Answers the warning with `item`, the skip box ticked or not; counts the warnings.
    void Answer(OSType item, bool skip) {
        WhenTheDialogIsUp([this, item, skip](KWindow& dialog) {
            ++fShown;
            auto* box = dynamic_cast<KCheckBox*>(dialog.FindSubView(kSkipBoxId));
            ASSERT_NE(nullptr, box);
            box->SetChecked(skip, false);
            dialog.DismissDialog(item, false);
        });
    }

    TTestScene fScene;
    HierModule* fModule = new HierModule;
    TObjectNode* fInstance = nullptr;
    int32_t fShown = 0;
};

} // namespace

TEST_F(CameraWarning, ASceneInstanceWithoutACameraWarnsUntilTheSkipBoxIsTicked) {
    // Cancelled: a quiet stop, also with the master kept.
    Answer(kCancelItem, false);
    const auto failure = CatchRaisedFailure([&] { PrepareNodeForOpening(*fModule, fInstance, true); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(0x820000, failure->Message());
    EXPECT_EQ(1, fShown);
    // Confirmed with the skip box ticked: the flag is kept and the warning stays away after.
    Answer(kOKItem, true);
    PrepareNodeForOpening(*fModule, fInstance, true);
    EXPECT_EQ(2, fShown);
    HierPrefs prefs;
    ASSERT_TRUE(ReadHierPrefs(prefs));
    EXPECT_EQ(1, prefs.skipAlert9327);
    PrepareNodeForOpening(*fModule, fInstance, true);
    EXPECT_EQ(2, fShown);
}

} // namespace HierNamingTestFile

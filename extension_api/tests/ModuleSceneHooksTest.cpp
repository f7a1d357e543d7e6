// The scene's side of the module host: a window module showing a node holds the node and its
// scene, so that the scene outlives the reference its owner lets go; the interfaces a plug-in
// module is handed are the node's and the scene's own; installing and removing leave the other
// hooks alone.
#include "extension_api/ModuleSceneHooks.h"

#include "components/ModuleBase.h"
#include "components/ModuleHost.h"
#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "interfaces/IScene.h"
#include "interfaces/ISceneNode.h"
#include "scene/TGroupNode.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <string>

namespace ModuleSceneHooksTestFile {

namespace {

using scene_api_test::CountOf;

class TShowingModule final : public ModuleBase {};

/// The hooks installed for a test.
struct TSceneHooksInstalled {
    TSceneHooksInstalled() { InstallModuleSceneHooks(); }
    ~TSceneHooksInstalled() { SetModuleHostHooks({}); }
};

class ModuleSceneHooks : public ::testing::Test {
protected:
    ModuleSceneHooks() {
        fRoot->SetName(TString31("Root"));
        fRoot->SetSceneInSubtree(fScene);
        fScene->SetTreeRoot(fRoot);
        fChild->SetName(TString31("Child"));
        TTreeItem::InsertChild(fRoot, fChild);
    }

    scene_api_test::TInterfacesInstalled fInstalled;
    scene_api_test::TNodeEnvironment fEnvironment;
    TSceneHooksInstalled fHooks;
    TScene* fScene = new TScene; // one reference, the test's: the document's
    TGroupNode* fRoot = NewGroupNode();
    TGroupNode* fChild = NewGroupNode();
};

TEST_F(ModuleSceneHooks, AModuleShowingANodeKeepsItsSceneAfterTheOwnerLetsGo) {
    const ULONG sceneBefore = CountOf(fScene), nodeBefore = CountOf(fChild);
    auto* module = new TShowingModule;
    module->AddRef();
    module->SetObject(fChild);
    EXPECT_EQ(sceneBefore + 1, CountOf(fScene));
    EXPECT_EQ(nodeBefore + 1, CountOf(fChild));
    // The document closes: the scene stays while the module shows one of its nodes.
    EXPECT_EQ(1u, fScene->Release());
    EXPECT_EQ(fRoot, fScene->GetTreeRoot());
    EXPECT_EQ(fScene, fChild->GetScene());
    TString255 name;
    fChild->GetName(name);
    EXPECT_STREQ("Child", name.GetText());
    // The module goes and takes the scene with it (the leak check sees anything left).
    module->Release();
}

TEST_F(ModuleSceneHooks, AnotherObjectGivesBackTheFirstsReferencesAndANodeOutsideAnySceneHoldsOnlyItself) {
    TGroupNode* loose = NewGroupNode(); // in no scene
    const ULONG sceneBefore = CountOf(fScene), looseBefore = CountOf(loose);
    TShowingModule module;
    module.SetObject(fRoot);
    EXPECT_EQ(sceneBefore + 1, CountOf(fScene));
    module.SetObject(loose);
    EXPECT_EQ(sceneBefore, CountOf(fScene));
    EXPECT_EQ(looseBefore + 1, CountOf(loose));
    module.SetObject(nullptr);
    EXPECT_EQ(looseBefore, CountOf(loose));
    EXPECT_EQ(sceneBefore, CountOf(fScene));
    loose->Dispose(nullptr);
    fScene->Release();
}

TEST_F(ModuleSceneHooks, APlugInModuleIsHandedTheNodesAndTheScenesOwnInterfaces) {
    const TModuleHostHooks& hooks = GetModuleHostHooks();
    ASSERT_TRUE(hooks.nodeInterface && hooks.sceneInterface);
    ISceneNode* node = nullptr;
    ASSERT_EQ(S_OK,
              hooks.nodeInterface(fChild)->QueryInterface(IID_ISceneNode, reinterpret_cast<void**>(&node)));
    char name[32] = {};
    EXPECT_EQ(S_OK, node->GetName(name));
    EXPECT_STREQ("Child", name);
    node->Release();
    IScene* scene = nullptr;
    ASSERT_EQ(S_OK,
              hooks.sceneInterface(fScene)->QueryInterface(IID_IScene, reinterpret_cast<void**>(&scene)));
    ISceneNode* found = scene->FindNode("Child");
    ASSERT_NE(nullptr, found) << "the scene's own tree";
    EXPECT_EQ(S_OK, found->GetName(name));
    EXPECT_STREQ("Child", name);
    found->Release();
    scene->Release();
    fScene->Release();
}

TEST(ModuleSceneHooksInstall, InstallingAndRemovingLeaveTheOtherHooksAlone) {
    TModuleHostHooks others;
    others.activateToolbar = [](int16_t) {};
    others.notifySelection = [] {};
    SetModuleHostHooks(others);
    InstallModuleSceneHooks();
    const TModuleHostHooks& installed = GetModuleHostHooks();
    EXPECT_EQ(others.activateToolbar, installed.activateToolbar);
    EXPECT_EQ(others.notifySelection, installed.notifySelection);
    EXPECT_TRUE(installed.useObject && installed.releaseObject && installed.nodeInterface &&
                installed.sceneInterface);
    RemoveModuleSceneHooks();
    const TModuleHostHooks& removed = GetModuleHostHooks();
    EXPECT_EQ(others.activateToolbar, removed.activateToolbar);
    EXPECT_EQ(others.notifySelection, removed.notifySelection);
    EXPECT_FALSE(removed.useObject || removed.releaseObject || removed.nodeInterface ||
                 removed.sceneInterface);
    SetModuleHostHooks({});
}

} // namespace

} // namespace ModuleSceneHooksTestFile

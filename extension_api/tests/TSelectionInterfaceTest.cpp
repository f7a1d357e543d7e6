/*
 * Tests the interface through which an extension reads and changes the selection. The fixture
 * wraps a native selection in the interface object, and the tests change it through the interface
 * while reading the native list back. Nodes are accepted by what the host finds behind the
 * pointer, so other interfaces of a node work and foreign objects are ignored. The interface
 * object keeps a reference count of its own, starting at one.
 */
#include "extension_api/TSelectionInterface.h"

#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "foundation/Memory.h"
#include "interfaces/ISceneNode.h"
#include "scene/tests/AnimationTestSupport.h"
#include "scene/tests/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace TSelectionInterfaceTestFile {

namespace {

using scene_api_test::TForeignObject;
using Nodes = std::vector<TSceneNode*>;

// The interface is built with the address of fSelection, so fSelection is declared before it and
// outlives it.
class SelectionInterface : public ::testing::Test {
protected:
    // Gives back the single reference from creation, so a test has to leave the count at one.
    ~SelectionInterface() override { fInterface->Release(); }

    static ISceneNode* Of(TSceneNode* node) {
        return static_cast<ISceneNode*>(node->GetExtensionInterface());
    }
    // Lists the native selection in its own order; positions start at 1.
    Nodes Listed() const {
        Nodes nodes;
        for (int32_t i = 1; i <= fSelection.Count(); ++i) nodes.push_back(fSelection.At(i));
        return nodes;
    }

    scene_api_test::TInterfacesInstalled fInstalled;
    anim_test::AnimationEnvironment fEnvironment{anim_test::AnimationEnvironment::Engine::None};
    selection_test::SelectionTree fTree;
    TSelection fSelection;
    ISelection* fInterface = new TSelectionInterface(&fSelection);
};

TEST_F(SelectionInterface, SelectedNodesComeInSelectionOrderAndTheAnswerIsNotImplemented) {
    // Both outputs start with junk values to show that they are overwritten, with null and 0 for
    // an empty selection, even though the result is E_NOTIMPL.
    ISceneNode** nodes = reinterpret_cast<ISceneNode**>(uintptr_t{1});
    int32_t count = -1;
    EXPECT_EQ(E_NOTIMPL, fInterface->GetSelectedNodes(&nodes, &count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, nodes);
    // The nodes are selected as c, a, b so that the answer can be told apart from one sorted by
    // name.
    for (TSceneNode* node : Nodes{fTree.c, fTree.a, fTree.b}) ASSERT_EQ(S_OK, fInterface->Select(Of(node)));
    const ULONG before = scene_api_test::CountOf(fTree.a);
    EXPECT_EQ(E_NOTIMPL, fInterface->GetSelectedNodes(&nodes, &count));
    ASSERT_EQ(3, count);
    ASSERT_NE(nullptr, nodes);
    EXPECT_EQ(Of(fTree.c), nodes[0]);
    EXPECT_EQ(Of(fTree.a), nodes[1]);
    EXPECT_EQ(Of(fTree.b), nodes[2]);
    EXPECT_EQ(before, scene_api_test::CountOf(fTree.a)) << "no references added";
    FreeBlock(nodes); // the caller's block
}

TEST_F(SelectionInterface, TheNodeOfAnyHostMadeNodeInterfaceIsSelectedAndDeselected) {
    // The cast passes the interface that the object or group itself answers, not its ISceneNode;
    // the same native node must be found behind it.
    ASSERT_EQ(S_OK, fInterface->Select(reinterpret_cast<ISceneNode*>(fTree.a->GetExtensionInterface())));
    ASSERT_EQ(S_OK, fInterface->Select(reinterpret_cast<ISceneNode*>(fTree.group->GetExtensionInterface())));
    EXPECT_EQ((Nodes{fTree.a, fTree.group}), Listed());
    ASSERT_EQ(S_OK, fInterface->Deselect(Of(fTree.a)));
    EXPECT_EQ((Nodes{fTree.group}), Listed());
    ASSERT_EQ(S_OK, fInterface->Select(Of(fTree.b)));
    ASSERT_EQ(S_OK, fInterface->DeselectAll());
    EXPECT_TRUE(Listed().empty());
}

TEST_F(SelectionInterface, AnObjectTheExtensionMadeIsIgnoredUnread) {
    ASSERT_EQ(S_OK, fInterface->Select(Of(fTree.a)));
    TForeignObject foreign;
    EXPECT_EQ(S_OK, fInterface->Select(foreign.As<ISceneNode>()));
    // Deselecting a foreign object is as harmless as selecting one: node a stays selected.
    EXPECT_EQ(S_OK, fInterface->Deselect(foreign.As<ISceneNode>()));
    EXPECT_EQ((Nodes{fTree.a}), Listed());
    EXPECT_EQ(0u, foreign.calls);
    // A host-made interface that is no node's is ignored too.
    EXPECT_EQ(S_OK, fInterface->Select(reinterpret_cast<ISceneNode*>(fInterface)));
    EXPECT_EQ((Nodes{fTree.a}), Listed());
}

TEST_F(SelectionInterface, ItAnswersItsTwoIdentitiesAndCountsOnItsOwn) {
    struct Case {
        const IID* iid;
        HRESULT result;
    };
    const Case cases[] = {{&IID_IUnknown, S_OK}, {&IID_ISelection, S_OK}, {&IID_ISceneNode, E_NOINTERFACE}};
    for (const Case& c : cases) {
        void* object = nullptr;
        EXPECT_EQ(c.result, fInterface->QueryInterface(*c.iid, &object));
        EXPECT_EQ(c.result == S_OK ? fInterface : nullptr, object);
        if (object) {
            // A successful query has raised the count to 2, so this Release must report 1; the
            // refused IID_ISceneNode query leaves null and owes nothing.
            EXPECT_EQ(1u, fInterface->Release());
        }
    }
    EXPECT_EQ(2u, fInterface->AddRef());
    EXPECT_EQ(1u, fInterface->Release());
}

} // namespace

}  // namespace TSelectionInterfaceTestFile

/*
 * Checks the extension-facing interface of scene nodes on a small tree of groups that belongs to
 * no scene. The tests call the interface obtained from a native node, then read the native tree,
 * the component lists and the reference counts to see what really happened. They cover navigation,
 * insertion, transforms, deformers, links, data components and behaviours. Objects that the host
 * did not make are passed in as well, to show that they are turned away without a call to their
 * methods.
 */
#include "extension_api/TSceneNodeInterface.h"

#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "interfaces/IBehavior.h"
#include "interfaces/IComponentTearOffs.h"
#include "scene/TDeformerComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TLinkComponent.h"
#include "scene/TOwningComponentList.h"
#include "scene/tests/EffectsTestSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace TSceneNodeInterfaceTestFile {

namespace {

using scene_api_test::CountOf;
using scene_api_test::TForeignObject;

/// A small tree: root "R" with the children "a.b" (which has a child "c") and "d".
class SceneNodeInterface : public ::testing::Test {
protected:
    // The tree is complete before a test starts: "a.b" and "d" are siblings under "R", and "c" is
    // the only grandchild.
    SceneNodeInterface() {
        fRoot->SetName(TString31("R"));
        fDotted->SetName(TString31("a.b"));
        fGrandchild->SetName(TString31("c"));
        fLast->SetName(TString31("d"));
        TTreeItem::InsertChild(fRoot, fDotted);
        TTreeItem::InsertChild(fDotted, fGrandchild);
        TTreeItem::InsertChild(fRoot, fLast);
    }
    // Disposes of the whole tree from the root, which covers nodes that a test has inserted and
    // left in place.
    ~SceneNodeInterface() override { node_test::DisposeTree(fRoot); }

    // Taking the node as a TSceneNode makes the call answer the scene-node interface even for a
    // group. No reference is added, so the result must not be released.
    static ISceneNode* Of(TSceneNode* node) {
        return static_cast<ISceneNode*>(node->GetExtensionInterface());
    }
    static std::string PathOf(TSceneNode* node) {
        char path[256] = {};
        // An ASSERT cannot be used here because the function returns a value; on failure the
        // zeroed buffer yields an empty string.
        EXPECT_EQ(S_OK, Of(node)->GetPathName(path));
        return path;
    }
    /// The names of `parent`'s children in order.
    static std::vector<std::string> ChildNames(TSceneNode* parent) {
        std::vector<std::string> names;
        // Walks the native sibling links, so the order is checked without relying on the interface
        // under test.
        for (TTreeItem* child = parent->FirstChild(); child; child = child->NextSibling()) {
            TString255 name;
            static_cast<TSceneNode*>(child)->GetName(name);
            names.push_back(name.GetText());
        }
        return names;
    }

    // These come first so that they are set up before the nodes are created and torn down after
    // them.
    scene_api_test::TInterfacesInstalled fInstalled;
    effects_test::EffectsEnvironment fEnvironment{anim_test::AnimationEnvironment::Engine::None};
    TGroupNode* fRoot = NewGroupNode();
    TGroupNode* fDotted = NewGroupNode();
    TGroupNode* fGrandchild = NewGroupNode();
    TGroupNode* fLast = NewGroupNode();
};

TEST_F(SceneNodeInterface, PathNamesJoinTheNamesFromTheRootWithDotsEscaped) {
    struct Case {
        TSceneNode* node;
        const char* path;
    };
    // Only the dot that belongs to a name is escaped. For the grandchild, "R", "a.b" and "c" give
    // R.a\.b.c, with plain dots as separators.
    const Case cases[] = {{fRoot, "R"}, {fDotted, "R.a\\.b"}, {fGrandchild, "R.a\\.b.c"}, {fLast, "R.d"}};
    for (const Case& c : cases) EXPECT_EQ(c.path, PathOf(c.node));
}

TEST_F(SceneNodeInterface, TreeLinksAnswerTheNeighboursAndNullAtTheEnds) {
    struct Case {
        const char* link;
        // A pointer to the getter lets one loop apply the same pointer and reference checks to all
        // five links.
        ISceneNode* (ISceneNode::*get)();
        TSceneNode* from;
        TSceneNode* expected;
    };
    const Case cases[] = {
        {"parent of the root", &ISceneNode::GetParent, fRoot, nullptr},
        {"parent", &ISceneNode::GetParent, fGrandchild, fDotted},
        {"first child", &ISceneNode::GetFirstChild, fRoot, fDotted},
        {"last child", &ISceneNode::GetLastChild, fRoot, fLast},
        {"next sibling", &ISceneNode::GetNextSibling, fDotted, fLast},
        {"no next sibling", &ISceneNode::GetNextSibling, fLast, nullptr},
        {"previous sibling", &ISceneNode::GetPreviousSibling, fLast, fDotted},
        {"no child", &ISceneNode::GetFirstChild, fLast, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The count is read before the call because the getter itself changes it; a null
        // expectation has no node to count.
        const ULONG before = c.expected ? CountOf(c.expected) : 0;
        ISceneNode* answer = (Of(c.from)->*c.get)();
        EXPECT_EQ(c.expected ? Of(c.expected) : nullptr, answer);
        // A null answer carries no reference, so there is nothing to count or release.
        if (!answer) continue;
        EXPECT_EQ(before + 1, CountOf(c.expected)) << "the answer holds a reference";
        answer->Release();
    }
}

TEST_F(SceneNodeInterface, ANodeTakenFromTheTreeAndReleasedOnceKeepsItsCountAndItsPlace) {
    const ULONG before = CountOf(fDotted);
    ISceneNode* child = Of(fRoot)->GetFirstChild();
    ASSERT_NE(nullptr, child);
    // Gives back the reference that GetFirstChild added. The node stays where it is because the
    // tree's hold on it is separate.
    child->Release();
    EXPECT_EQ(before, CountOf(fDotted));
    EXPECT_EQ(fDotted, fRoot->FirstChild());
}

TEST_F(SceneNodeInterface, RemovingTheRootGivesNullAndLeavesTheTree) {
    // The root has no parent to be taken from, so the answer is null and its children stay
    // attached.
    EXPECT_EQ(nullptr, Of(fRoot)->Remove());
    EXPECT_EQ((std::vector<std::string>{"a.b", "d"}), ChildNames(fRoot));
}

TEST_F(SceneNodeInterface, InsertionsPlaceTheNodeWhereTheyNameAndNotBesideARoot) {
    // The node starts outside the tree and ends inside it after the last insertion, so the fixture
    // disposes of it with the rest.
    auto* loose = NewGroupNode();
    loose->SetName(TString31("x"));
    // Beside a node without a parent: nothing happens.
    EXPECT_EQ(S_OK, Of(fRoot)->InsertBefore(Of(loose)));
    EXPECT_EQ(S_OK, Of(fRoot)->InsertAfter(Of(loose)));
    // The calls above report S_OK although nothing was inserted, so the missing parent is the
    // actual proof.
    EXPECT_EQ(nullptr, loose->Parent());
    // The receiver is the node already in place and the argument is the one being inserted: called
    // on "d", this puts "x" directly before "d".
    EXPECT_EQ(S_OK, Of(fLast)->InsertBefore(Of(loose)));
    EXPECT_EQ((std::vector<std::string>{"a.b", "x", "d"}), ChildNames(fRoot));
    // Detaching "x" brings the children back to "a.b", "d", so each insertion is judged from the
    // same start.
    TTreeItem::Remove(loose);
    EXPECT_EQ(S_OK, Of(fRoot)->InsertFirstChild(Of(loose)));
    EXPECT_EQ((std::vector<std::string>{"x", "a.b", "d"}), ChildNames(fRoot));
    TTreeItem::Remove(loose);
    EXPECT_EQ(S_OK, Of(fDotted)->InsertAfter(Of(loose)));
    EXPECT_EQ((std::vector<std::string>{"a.b", "x", "d"}), ChildNames(fRoot));
    // An object that answers no native inserts nothing.
    TForeignObject foreign;
    // Again S_OK is returned for a call without effect, so the child names are compared with the
    // previous list.
    EXPECT_EQ(S_OK, Of(fRoot)->AppendChild(foreign.As<ISceneNode>()));
    EXPECT_EQ((std::vector<std::string>{"a.b", "x", "d"}), ChildNames(fRoot));
}

TEST_F(SceneNodeInterface, ATransformSetIsTheTransformGot) {
    NodeTransformRecord set;
    // A quarter turn about the third axis is not symmetric: element 1 is -1 and element 3 is 1, so
    // a copy that swapped rows and columns would fail.
    const float matrix[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(set.matrix, matrix, sizeof matrix);
    set.translation[0] = 3, set.translation[1] = -2, set.translation[2] = 7;
    set.scale = 2.5f;
    ASSERT_EQ(S_OK, Of(fLast)->SetTransform(&set));
    NodeTransformRecord got;
    // The output is filled with 99, a value that occurs nowhere in `set`, so a field that
    // GetTransform leaves unwritten cannot pass by chance.
    std::fill(std::begin(got.matrix), std::end(got.matrix), 99.0f);
    std::fill(std::begin(got.translation), std::end(got.translation), 99.0f);
    got.scale = 99.0f;
    ASSERT_EQ(S_OK, Of(fLast)->GetTransform(&got));
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(set.matrix[i], got.matrix[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(set.translation[i], got.translation[i]) << i;
    EXPECT_FLOAT_EQ(set.scale, got.scale);
}

TEST_F(SceneNodeInterface, AGroupsSceneNodeObjectAnswersTheGroupObjectAndBack) {
    ISceneNode* sceneNode = Of(fDotted);
    const ULONG before = CountOf(fDotted);
    void* group = nullptr;
    ASSERT_EQ(S_OK, sceneNode->QueryInterface(IID_IGroupNode, &group));
    // Called on the group pointer, GetExtensionInterface gives the group face, which is what the
    // scene-node face must answer for IID_IGroupNode.
    EXPECT_EQ(fDotted->GetExtensionInterface(), group);
    void* back = nullptr;
    ASSERT_EQ(S_OK, static_cast<IGroupNode*>(group)->QueryInterface(IID_ISceneNode, &back));
    // The way back must end at the same pointer, so both faces stand for one object.
    EXPECT_EQ(sceneNode, back);
    static_cast<IUnknown*>(group)->Release();
    static_cast<IUnknown*>(back)->Release();
    void* native = nullptr;
    // The native query adds no reference: only `group` and `back` are released, yet the count at
    // the end equals the one at the start.
    EXPECT_EQ(S_OK, sceneNode->QueryInterface(IID_NativeObject, &native));
    EXPECT_EQ(static_cast<void*>(fDotted), native);
    EXPECT_EQ(before, CountOf(fDotted));
}

TEST_F(SceneNodeInterface, OnlyPositionOneOfAnExistingDeformerAnswers) {
    EXPECT_EQ(0, Of(fLast)->HasDeformer());
    EXPECT_EQ(nullptr, Of(fLast)->GetDeformer(1));
    // A node has at most one deformer, but the interface addresses it by position. Position 1 is
    // the only one that answers, and even that is null until a deformer is set.
    fLast->SetDeformer(NewAffineDeformer(Matrix3{}, {1, 0, 0}));
    EXPECT_EQ(1, Of(fLast)->HasDeformer());
    EXPECT_EQ(nullptr, Of(fLast)->GetDeformer(0));
    EXPECT_EQ(nullptr, Of(fLast)->GetDeformer(2));
    IDeformer* deformer = Of(fLast)->GetDeformer(1);
    ASSERT_NE(nullptr, deformer);
    void* native = nullptr;
    deformer->QueryInterface(IID_NativeObject, &native);
    // The native pointer is compared as a TPluginDataComponent, because an untyped address is only
    // meaningful together with the base class it was taken from.
    EXPECT_EQ(static_cast<TPluginDataComponent*>(fLast->GetDeformer()), native);
    // GetDeformer gives its answer with a reference, which is returned here.
    deformer->Release();
}

TEST_F(SceneNodeInterface, ALinkIsTakenOnlyFromAHostMadeLinkInterface) {
    auto* link = new TLinkComponent;
    fDotted->SetLink(link);
    // The link is set on another node first, so that the host has a link interface to hand out for
    // it.
    ILink* hostMade = Of(fDotted)->GetLink();
    ASSERT_NE(nullptr, hostMade);
    // The extension's own object: nothing is read behind its table and nothing changes.
    TForeignObject foreign;
    EXPECT_EQ(S_OK, Of(fLast)->SetLink(foreign.As<ILink>()));
    // S_OK alone does not mean that the link was taken; the node must still have none.
    EXPECT_EQ(nullptr, fLast->GetLink());
    EXPECT_EQ(0u, foreign.calls);
    // A host-made link interface attaches its link itself.
    EXPECT_EQ(S_OK, Of(fLast)->SetLink(hostMade));
    // The same native link object is attached, not a copy of it.
    EXPECT_EQ(link, fLast->GetLink());
    hostMade->Release();
    // Null removes the link from the node.
    EXPECT_EQ(S_OK, Of(fLast)->SetLink(nullptr));
    EXPECT_EQ(nullptr, fLast->GetLink());
}

TEST_F(SceneNodeInterface, DataComponentListEditsInsertAppendAndRemoveByPosition) {
    ISceneNode* node = Of(fLast);
    // The count comes from the interface and the items from the native list, so the two are
    // checked against each other. With a count of 0 the native list is not touched, and an empty
    // slot is recorded as 0.
    auto types = [&] {
        std::vector<OSType> ids;
        for (int32_t i = 1; i <= node->GetDataComponentCount(); ++i) {
            TPluginDataComponent* item = fLast->GetDataComponents()->ItemAt(i);
            ids.push_back(item ? item->GetType() : 0);
        }
        return ids;
    };
    struct Step {
        const char* what;
        std::function<HRESULT()> edit;
        HRESULT result;
        std::vector<OSType> after;
    };
    // Each step continues from the list left by the one before. Position 9 with one component
    // appends 'nddt', and position 1 puts 'both' in front. Position 0, an unknown id and position
    // 4 of three change nothing. Removing position 2 takes out 'scdt' and closes the gap.
    const Step steps[] = {
        {"first insert", [&] { return node->InsertDataComponentById('scdt', 1); }, S_OK, {'scdt'}},
        {"beyond the count",
         [&] { return node->InsertDataComponentById('nddt', 9); },
         S_OK,
         {'scdt', 'nddt'}},
        {"at the front",
         [&] { return node->InsertDataComponentById('both', 1); },
         S_OK,
         {'both', 'scdt', 'nddt'}},
        {"position 0",
         [&] { return node->InsertDataComponentById('scdt', 0); },
         E_INVALIDARG,
         {'both', 'scdt', 'nddt'}},
        {"no such id",
         [&] { return node->InsertDataComponentById('nope', 1); },
         E_FAIL,
         {'both', 'scdt', 'nddt'}},
        {"remove 0", [&] { return node->RemoveDataComponent(0); }, E_INVALIDARG, {'both', 'scdt', 'nddt'}},
        {"remove beyond",
         [&] { return node->RemoveDataComponent(4); },
         E_INVALIDARG,
         {'both', 'scdt', 'nddt'}},
        {"remove the middle", [&] { return node->RemoveDataComponent(2); }, S_OK, {'both', 'nddt'}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The edit runs inside the loop, not when the table is built, so the steps take effect in
        // table order.
        EXPECT_EQ(step.result, step.edit());
        EXPECT_EQ(step.after, types());
    }
}

TEST_F(SceneNodeInterface, ABehaviourFromTheExtensionIsRefused) {
    TForeignObject foreign;
    // A foreign behaviour is reported as a failure, whereas SetLink and AppendChild ignore a
    // foreign object and return S_OK.
    EXPECT_EQ(E_FAIL, Of(fLast)->InsertBehavior(foreign.As<IBehavior>(), 1));
    EXPECT_EQ(0u, foreign.calls);
    EXPECT_EQ(0, Of(fLast)->GetBehaviorCount());
    // With no behaviours in the list, even position 1 is out of range.
    EXPECT_EQ(E_INVALIDARG, Of(fLast)->RemoveBehavior(1));
}

} // namespace

}  // namespace TSceneNodeInterfaceTestFile

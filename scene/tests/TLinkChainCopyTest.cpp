// Tests of linked-chain copies: what a chain copy holds, and putting back a chain's link
// parameters or whole nodes after they changed.
#include "scene/TLinkChainCopy.h"

#include "scene/TGroupNode.h"
#include "scene/TSceneNode.h"
#include "scene/tests/LinkTestSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace TLinkChainCopyTestFile {

namespace {

using namespace node_test;
using link_test::Freedom;
using link_test::NewTestLink;
using link_test::TestPlugInOf;

/// A group holding `base` (no link) holding `upper` (a sliding link) holding `hand` (a sliding
/// link): the linked chain of `hand` is hand, upper, base.
struct Chain {
    Chain() {
        TTreeItem::InsertChild(root, base);
        TTreeItem::InsertChild(base, upper);
        TTreeItem::InsertChild(upper, hand);
        base->SetPosition({10, 0, 0});
        upper->SetLink(NewTestLink({Freedom{Freedom::Kind::Slide, {1, 0, 0}}}));
        hand->SetLink(NewTestLink({Freedom{Freedom::Kind::Slide, {0, 1, 0}}}));
    }
    ~Chain() { DisposeTree(root); }

    static float& Value(TSceneNode* node) { return TestPlugInOf(*node->GetLink())->freedoms[0].value; }
    /// Moves both freedoms and the base, as a drag of the hand would.
    void Disturb() {
        Value(upper) = 3;
        Value(hand) = 4;
        upper->InvalidateTransform();
        base->SetPosition({20, 0, 0});
    }

    TSceneNode* root = NewGroupNode();
    TSceneNode* base = new BoxObject;
    TSceneNode* upper = new BoxObject;
    TSceneNode* hand = new BoxObject;
};

TEST(TLinkChainCopy, HoldsTheNodeAndEachAncestorReachedWhileTheNodeHasALink) {
    Chain chain;
    TLinkChainCopy copy;
    chain.hand->CloneLinkedChain(copy);
    ASSERT_EQ(3, copy.Count());
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(nullptr, copy.GetClone(i)->Parent()) << "clone " << i;
    ExpectVectorNear({10, 0, 0}, copy.GetClone(2)->GetPosition());
    EXPECT_NE(nullptr, copy.GetClone(0)->GetLink());
    EXPECT_EQ(nullptr, copy.GetClone(3));
    EXPECT_EQ(nullptr, copy.GetClone(-1));

    // An unlinked node is a chain of one; a new clone replaces what the copy held.
    chain.base->CloneLinkedChain(copy);
    EXPECT_EQ(1, copy.Count());
}

TEST(TLinkChainCopy, AssignTakesClonesOfTheOthersNodes) {
    Chain chain;
    TLinkChainCopy first, second;
    chain.hand->CloneLinkedChain(first);
    chain.base->CloneLinkedChain(second);
    second.Assign(first);
    ASSERT_EQ(3, second.Count());
    for (int32_t i = 0; i < 3; ++i) EXPECT_NE(first.GetClone(i), second.GetClone(i));
    ExpectVectorNear({10, 0, 0}, second.GetClone(2)->GetPosition());
    second.Assign(second);
    EXPECT_EQ(3, second.Count());

    auto* owned = new TLinkChainCopy;
    owned->Assign(first);
    DeleteLinkChainCopy(owned);
    DeleteLinkChainCopy(nullptr);
}

TEST(TLinkChainCopy, RestoringLinkParametersKeepsThePresentValuesAndPlacement) {
    Chain chain;
    TLinkChainCopy copy;
    chain.hand->CloneLinkedChain(copy);
    chain.Disturb();
    const Vector3 dropped = chain.hand->GetGlobalMatrix().translation;
    TLinkComponent* handLink = chain.hand->GetLink();
    chain.hand->RestoreLinkedChain(copy, ChainRestore::LinkParameters);
    // The drag's values are what the links hold afterwards: the node stays where it was dropped.
    EXPECT_EQ(handLink, chain.hand->GetLink()) << "the node keeps its own link component";
    EXPECT_EQ(3, Chain::Value(chain.upper));
    EXPECT_EQ(4, Chain::Value(chain.hand));
    ExpectVectorNear({20, 0, 0}, chain.base->GetPosition());
    ExpectVectorNear(dropped, chain.hand->GetGlobalMatrix().translation);
}

TEST(TLinkChainCopy, RestoringWholeNodesPutsTheChainBackWhereItWas) {
    Chain chain;
    TLinkChainCopy copy;
    chain.hand->CloneLinkedChain(copy);
    const Vector3 before = chain.hand->GetGlobalMatrix().translation;
    chain.Disturb();
    chain.hand->RestoreLinkedChain(copy, ChainRestore::WholeNodes);
    EXPECT_EQ(0, Chain::Value(chain.upper));
    EXPECT_EQ(0, Chain::Value(chain.hand));
    ExpectVectorNear({10, 0, 0}, chain.base->GetPosition());
    ExpectVectorNear(before, chain.hand->GetGlobalMatrix().translation);
    // The nodes keep their own identity and tree.
    EXPECT_EQ(chain.upper, chain.hand->Parent());
}

} // namespace

} // namespace TLinkChainCopyTestFile

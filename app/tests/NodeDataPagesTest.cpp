// Tests of the URL and distance pages of the properties palette, made from the program's
// templates: the address and its kind, and moving one of two nodes along the line joining them,
// with the selection's first node following the node chosen to stay.
#include "app/NodeDataPages.h"

#include "app/TPropertiesPalette.h"
#include "app/TransformPage.h"
#include "app/tests/SceneApplicationSupport.h"
#include "controls/KEditText.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "controls/TFixedNumberText.h"
#include "scene/TGroupNode.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace NodeDataPagesTestFile {

namespace {

class NodeDataPages : public app_test::SceneApplicationWindows {
protected:
    NodeDataPages() : SceneApplicationWindows({'test'}) {
        RegisterNodeDataPages();
        RegisterTransformPage(); // the palette's first tab set shows it
        MakePropertyPageCache();
        fPalette = fManager->MakeFloatingWindow(kPropertiesPaletteCommand);
        EXPECT_NE(nullptr, fPalette);
        fRoot = new TGroupNode;
        for (auto*& node : fNodes) {
            node = new node_test::BoxObject;
            TTreeItem::InsertChild(fRoot, node);
        }
        TString255 name;
        name.SetText("First");
        fNodes[0]->SetName(name);
        name.SetText("Second");
        fNodes[1]->SetName(name);
    }
    ~NodeDataPages() override {
        fSelection.DeselectAll(false, false, false);
        fManager->SetCurrentSelection(nullptr);
        FreePropertyPageCache();
        TTreeItem::DisposeSubtree(fRoot, nullptr);
    }
    template <class Page>
    Page* MakePage(int16_t id) {
        auto* page = dynamic_cast<Page*>(GetPropertyPage(id));
        EXPECT_NE(nullptr, page) << id;
        if (page) fPalette->AddSubView(page);
        return page;
    }
    /// Selects the two nodes, `first` first.
    void SelectPair(TSceneNode* first, TSceneNode* second) {
        fSelection.Select(first, false, false, false);
        fSelection.Select(second, false, false, false);
        fManager->SetCurrentSelection(&fSelection);
    }
    static void PlaceAt(TSceneNode* node, Vector3 position) {
        TTransform placement;
        placement.SetPosition(position);
        node->SetTransform(placement);
    }
    static Vector3 Position(TSceneNode* node) {
        TTransform global;
        node->GetGlobalTransform(global);
        return global.GetPosition();
    }

    KWindow* fPalette = nullptr;
    TGroupNode* fRoot = nullptr;
    node_test::BoxObject* fNodes[2] = {};
    TSelection fSelection;
};

} // namespace

TEST_F(NodeDataPages, TheURLPageShowsTheKindAndStoresTheChosenOne) {
    auto* page = MakePage<TURLPage>(8690);
    ASSERT_NE(nullptr, page);
    TString255 url;
    url.SetText("http://example.org/");
    fNodes[0]->SetURL(url);
    fNodes[0]->SetURLKind(0);
    page->Load(fNodes[0]);
    auto* kind = dynamic_cast<KGroupView*>(page->FindSubView('URLK'));
    auto* text = dynamic_cast<KEditText*>(page->FindSubView('URL '));
    ASSERT_TRUE(kind && text);
    EXPECT_EQ(OSType('ANCH'), kind->GetSelectedId());
    TString255 shown;
    text->GetText(shown);
    EXPECT_EQ(std::string("http://example.org/"), shown.GetText());

    kind->SelectById('LINE');
    TString255 other;
    other.SetText("http://example.org/other");
    text->SetText(other, false);
    page->ApplyToObject(fNodes[0]);
    EXPECT_EQ(1, fNodes[0]->GetURLKind());
    TString255 stored;
    fNodes[0]->GetURL(stored);
    EXPECT_EQ(std::string("http://example.org/other"), stored.GetText());
    page->Load(fNodes[0]);
    EXPECT_EQ(OSType('LINE'), kind->GetSelectedId());
}

TEST_F(NodeDataPages, TwoNodesAtOnePlaceAreSetApartAlongZFromTheNodeThatStays) {
    auto* page = MakePage<TDistancePage>(8691);
    ASSERT_NE(nullptr, page);
    struct Case {
        int32_t item;
        Vector3 first, second;
    };
    const Case kCases[] = {{1, {1, 2, 3}, {1, 2, 8}}, {2, {1, 2, -2}, {1, 2, 3}}};
    for (const Case& c : kCases) {
        for (TSceneNode* node : fNodes) PlaceAt(node, {1, 2, 3});
        page->LoadNodeAndNode(fNodes[0], fNodes[1]);
        auto* fixed = dynamic_cast<KPopupView*>(page->FindSubView('LOCK'));
        auto* distance = dynamic_cast<TFixedNumberText*>(page->FindSubView('DIST'));
        ASSERT_TRUE(fixed && distance);
        EXPECT_EQ(2, fixed->CountItems());
        EXPECT_EQ(1, fixed->GetCurrentItem()) << "without a selection of two";
        EXPECT_EQ(0, distance->GetValue());
        fixed->SetCurrentItem(c.item, false);
        distance->SetValue(5, false);
        page->ApplyToNodeAndNode(fNodes[0], fNodes[1]);
        node_test::ExpectVectorNear(c.first, Position(fNodes[0]));
        node_test::ExpectVectorNear(c.second, Position(fNodes[1]));
    }
}

TEST_F(NodeDataPages, KeepingTheSecondNodeMakesItTheFirstSelected) {
    auto* page = MakePage<TDistancePage>(8691);
    ASSERT_NE(nullptr, page);
    PlaceAt(fNodes[0], {0, 0, 0});
    PlaceAt(fNodes[1], {3, 4, 0});
    SelectPair(fNodes[0], fNodes[1]);
    page->LoadNodeAndNode(fNodes[0], fNodes[1]);
    auto* fixed = dynamic_cast<KPopupView*>(page->FindSubView('LOCK'));
    ASSERT_NE(nullptr, fixed);
    EXPECT_EQ(1, fixed->GetCurrentItem()) << "the first selected node";
    EXPECT_FLOAT_EQ(5, dynamic_cast<TFixedNumberText*>(page->FindSubView('DIST'))->GetValue());
    fixed->SetCurrentItem(2, false);
    dynamic_cast<TFixedNumberText*>(page->FindSubView('DIST'))->SetValue(10, false);
    page->ApplyToNodeAndNode(fNodes[0], fNodes[1]);
    EXPECT_EQ(fNodes[1], fSelection.GetFirstSelected());
    node_test::ExpectVectorNear({-3, -4, 0}, Position(fNodes[0]));
    node_test::ExpectVectorNear({3, 4, 0}, Position(fNodes[1]));
}

TEST(NodeDataPagesAcceptance, OnlyTheKindsTheBlockHoldsAreAccepted) {
    // Count 3, but only two kinds follow; a third kind lies just past the block.
    const uint8_t block[] = {0, 0, 0, 3, 'g', 'r', ' ', ' ', 'l', 'i', ' ', ' ', 'c', 'a', ' ', ' '};
    const struct {
        uint32_t size;
        OSType kind;
        bool accepted;
    } kCases[] = {
        {12, 'gr  ', true}, {12, 'li  ', true}, {12, 'ca  ', false}, {16, 'ca  ', true},
        {8, 'li  ', false}, {3, 'gr  ', false}, {0, 'gr  ', false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.accepted, AcceptsNodeKind(block, c.size, c.kind)) << c.size << " " << std::hex << c.kind;
    EXPECT_FALSE(AcceptsNodeKind(nullptr, 12, 'gr  ')) << "no block accepts nothing";
    EXPECT_FALSE(AcceptsNodeKind(static_cast<const TComponentInfo*>(nullptr), 'gr  '));
}

} // namespace NodeDataPagesTestFile

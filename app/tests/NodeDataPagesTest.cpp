// Tests of the URL, distance and extra-data pages of the properties palette, made from the
// program's templates: the address and its kind, moving one of two nodes along the line joining
// them (the selection's first node following the node chosen to stay), and the data components
// of a node with the add window that offers only those meant for the node's kind.
#include "app/NodeDataPages.h"

#include "app/TPropertiesPalette.h"
#include "app/TransformPage.h"
#include "app/tests/PageComponentFamilies.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/TExternalComponent.h"
#include "controls/KEditText.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TGroupNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NodeDataPagesTestFile {

namespace {

// Drives three pages of the properties palette against a small scene, a root with two box nodes.
// The usual path is to fetch a page by id, add it to the palette window, load it from one node or
// a pair, change its controls and apply it, then read the nodes back. Controls and nodes stay
// separate until the apply step, which is what most checks rest on. The selection belongs to the
// fixture but is handed to fManager by pointer, so both must be untied before teardown ends.
// ExtraDataPage adds data components to the registry on top of this setup.
class NodeDataPages : public app_test::SceneApplicationWindows {
protected:
    NodeDataPages() : SceneApplicationWindows({'test'}) {
        // The pages are registered before the cache is made, and MakePage later takes its pages
        // from GetPropertyPage.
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
    // The order matters: the selection lets go of the nodes while they still exist, and the
    // manager drops its pointer to fSelection before that member is destroyed. The tree goes last,
    // and disposing of the root's subtree takes both box nodes with it, so they are not deleted
    // one by one.
    ~NodeDataPages() override {
        fSelection.DeselectAll(false, false, false);
        fManager->SetCurrentSelection(nullptr);
        FreePropertyPageCache();
        TTreeItem::DisposeSubtree(fRoot, nullptr);
    }
    template <class Page>
    Page* MakePage(int16_t id) {
        // A missing page and a page of another class both end as null here. A fatal gtest
        // assertion cannot be used in a function that returns a value, so the failure is only
        // recorded and the caller has to stop on null itself.
        auto* page = dynamic_cast<Page*>(GetPropertyPage(id));
        EXPECT_NE(nullptr, page) << id;
        if (page) fPalette->AddSubView(page);
        return page;
    }
    /// Selects the two nodes, `first` first.
    void SelectPair(TSceneNode* first, TSceneNode* second) {
        // The order of these two calls decides which node GetFirstSelected returns, and with it
        // the item the distance page's 'LOCK' popup starts on.
        fSelection.Select(first, false, false, false);
        fSelection.Select(second, false, false, false);
        fManager->SetCurrentSelection(&fSelection);
    }
    // Replaces the node's whole transform with a fresh one holding only a position. Position reads
    // the global transform instead; the two agree here because the root is never given a transform
    // of its own.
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
    // Kind 0 on the node corresponds to the 'ANCH' button of the group, and kind 1 to 'LINE'. The
    // test checks the first pair by loading and the second by applying.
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

    // These calls change only the page's controls. The node keeps its old address and kind 0 until
    // ApplyToObject copies both over.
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
    // Nodes at one point have no joining line, so Z serves as the direction from first to second.
    // Item 1 keeps the first node, and the second moves to z = 3 + 5 = 8. Item 2 keeps the second,
    // and the first moves the opposite way to z = 3 - 5 = -2.
    const Case kCases[] = {{1, {1, 2, 3}, {1, 2, 8}}, {2, {1, 2, -2}, {1, 2, 3}}};
    for (const Case& c : kCases) {
        // Both nodes are put back for each case, because the previous apply moved one of them and
        // the distance would no longer load as 0.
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
    // The nodes differ by (3, 4, 0), so the loaded distance is the square root of 9 + 16, which is
    // 5.
    EXPECT_FLOAT_EQ(5, dynamic_cast<TFixedNumberText*>(page->FindSubView('DIST'))->GetValue());
    fixed->SetCurrentItem(2, false);
    dynamic_cast<TFixedNumberText*>(page->FindSubView('DIST'))->SetValue(10, false);
    page->ApplyToNodeAndNode(fNodes[0], fNodes[1]);
    // Choosing item 2 does more than hold the node still: applying also reorders the selection
    // that the manager was given, so the kept node becomes its first.
    EXPECT_EQ(fNodes[1], fSelection.GetFirstSelected());
    // From the kept node at (3, 4, 0) the direction to the other is (-0.6, -0.8, 0). Ten units
    // along it give (-6, -8, 0), which lands at (-3, -4, 0).
    node_test::ExpectVectorNear({-3, -4, 0}, Position(fNodes[0]));
    node_test::ExpectVectorNear({3, 4, 0}, Position(fNodes[1]));
}

namespace {

/// The pages with data components in the registry: each accepts the node kinds of its block.
class ExtraDataPage : public NodeDataPages {
protected:
    // The base constructor has already run, so the nodes exist and their kind can be read. It must
    // be read before the table below, whose blocks contain it.
    ExtraDataPage() {
        RegisterFeatureFamilies(*GetComponentRegistry());
        fKind = fNodes[0]->GetTokenKey();
        // A big-endian count, then the kinds.
        const auto block = [](uint32_t claimed, std::initializer_list<OSType> kinds) {
            // The count is passed apart from the kinds so that a block can claim more than it
            // holds. For example, block(1, {'gr  '}) gives 8 bytes, 0 0 0 1 and then the four
            // characters, while a claim of 3 with two kinds gives 12 bytes instead of 16.
            std::vector<uint8_t> bytes;
            const auto put = [&bytes](uint32_t value) {
                for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
            };
            put(claimed);
            for (OSType kind : kinds) put(kind);
            return bytes;
        };
        // In registration order: one for groups only, one without a block, one without a name,
        // one whose block claims three kinds but holds two (lights and this node's kind), one
        // for this node's kind and cameras.
        const struct {
            OSType id;
            const char* name;
            std::vector<uint8_t> block;
        } components[] = {
            {'dgrp', "Group Data", block(1, {'gr  '})},
            {'dnon', "No Block", {}},
            {'dnam', "", block(1, {fKind})},
            {'dtwo', "Two Kinds", block(3, {'li  ', fKind})},
            {'dobj', "Object Data", block(2, {fKind, 'ca  '})},
        };
        for (const auto& c : components) {
            // An empty block is registered as a null pointer with size 0, which is how 'dnon'
            // comes to have no list of accepted kinds.
            GetComponentRegistry()->AddBuiltInComponent(
                kDataComponentFamily, c.name, c.id, &page_test::NewTestComponent<TPluginDataComponent>,
                nullptr, c.block.empty() ? nullptr : c.block.data(), uint32_t(c.block.size()));
            GetComponentRegistry()
                ->FindComponent(kDataComponentFamily, c.id)
                ->SetResourceID(page_test::kPlainComponentView);
        }
    }
    TPluginDataComponent* NewData(OSType id) {
        return dynamic_cast<TPluginDataComponent*>(
            GetComponentRegistry()->NewComponent(kDataComponentFamily, id));
    }
    // Items count from 1. The null test sits in the loop condition, so a node without a list gives
    // an empty result.
    static std::vector<OSType> Ids(TDataComponentList* list) {
        std::vector<OSType> ids;
        for (int32_t i = 1; list && i <= list->Count(); ++i) ids.push_back(list->ItemAt(i)->GetComponentID());
        return ids;
    }
    // The "(missing)" text keeps an absent view from passing for a blank one, which holds a single
    // space.
    static std::string Text(KWindow& window, OSType id) {
        auto* view = dynamic_cast<KStaticText*>(window.FindSubView(id));
        if (!view) return "(missing)";
        TString255 text;
        view->GetText(text);
        return text.GetText();
    }

    // The token key of the first node; both nodes are of the same class.
    OSType fKind = 0;
};

} // namespace

TEST_F(ExtraDataPage, TheAddWindowListsOnlyTheNamedComponentsThatAcceptTheKind) {
    auto* page = MakePage<TMiscDataPage>(8692);
    ASSERT_NE(nullptr, page);
    const struct {
        OSType kind;
        std::vector<OSType> listed;
    } cases[] = {
        {'gr  ', {'dgrp'}},
        {'li  ', {'dtwo'}},
        {'ca  ', {'dobj'}},
        {'zzzz', {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&c.kind), 4));
        // The kind is given to the chooser directly, so no node of that kind is needed. 'dnon' and
        // 'dnam' appear in no expected list, the one for want of a block and the other for want of
        // a name. 'zzzz' is in no block and gives an empty list.
        page->GetChooser()->SetComponents(kDataComponentFamily, nullptr, c.kind);
        KWindow* window = page->GetChooser()->MakeAddWindow();
        ASSERT_NE(nullptr, window);
        auto* list = dynamic_cast<TDataCompListView*>(window->FindSubView('LIST'));
        ASSERT_NE(nullptr, list);
        std::vector<OSType> listed;
        for (int16_t row = 1; row <= list->GetRowCount(); ++row)
            listed.push_back(list->GetComponentAt(row)->GetID());
        EXPECT_EQ(c.listed, listed);
        EXPECT_EQ(int32_t(c.listed.size()), list->CountEntries());
        KView* about = window->FindSubView('PSAB');
        ASSERT_NE(nullptr, about);
        // The 'PSAB' view stays hidden whether or not a row is selected; with an empty list it
        // must be dimmed as well.
        EXPECT_FALSE(about->IsShown());
        if (c.listed.empty()) {
            for (OSType id : {OSType('FILE'), OSType('VERS'), OSType('COMT')})
                EXPECT_EQ(" ", Text(*window, id)) << "a blank detail text";
            EXPECT_TRUE(about->IsDimmed());
        } else {
            EXPECT_EQ(1, list->GetFirstSelectedRow()) << "the first row shows its details";
            EXPECT_NE(" ", Text(*window, 'FILE'));
        }
        // The window was made without being run as a dialog, so nothing else closes it before the
        // next case makes its own.
        window->Close();
    }
}

TEST_F(ExtraDataPage, TheChoosersAddWindowAddsTheComponentOfTheChosenRow) {
    auto* page = MakePage<TMiscDataPage>(8692);
    ASSERT_NE(nullptr, page);
    page->Load(fNodes[0]);
    EXPECT_EQ(fKind, page->GetChooser()->GetFilter()) << "the node's kind";
    EXPECT_EQ(0, page->GetChooser()->CountInstances());
    // The node's kind lists 'dtwo' and 'dobj'; the user takes the second row.
    WhenTheDialogIsUp([](KWindow& dialog) {
        auto* list = dynamic_cast<TDataCompListView*>(dialog.FindSubView('LIST'));
        ASSERT_NE(nullptr, list);
        ASSERT_EQ(2, list->GetRowCount());
        list->SelectRow(2, false, true, true);
        ClickOn(dialog, 'ok  ');
    });
    page->GetChooser()->AddComponent();
    ASSERT_EQ(1, page->GetChooser()->CountInstances());
    EXPECT_EQ(OSType('dobj'), page->GetChooser()->GetInstanceAt(1)->GetComponentID());
    // The choice has reached only the chooser so far, so the page must report a change that is
    // still to be applied.
    EXPECT_TRUE(page->IsChanged());
}

TEST_F(ExtraDataPage, ApplyingGivesTheNodeClonesOfTheChoosersComponentsInOrder) {
    auto* page = MakePage<TMiscDataPage>(8692);
    ASSERT_NE(nullptr, page);
    fNodes[0]->AddDataComponent(NewData('dtwo'));
    // This pointer is kept to tell the node's own component from a clone with the same id.
    TPluginDataComponent* kept = fNodes[0]->GetDataComponents()->ItemAt(1);
    page->Load(fNodes[0]);
    TDataComponentChooser* chooser = page->GetChooser();
    ASSERT_EQ(1, chooser->CountInstances());
    EXPECT_NE(static_cast<TExternalComponent*>(kept), chooser->GetInstanceAt(1))
        << "the chooser shows a clone";
    // Inserting at 1 puts the new component after the first item, not before it: the applied order
    // is 'dtwo', then 'dobj'.
    chooser->InsertComponent(NewData('dobj'), 1, TMultipleComponentChooser::Notify::Yes);
    page->ApplyToObject(fNodes[0]);
    EXPECT_EQ((std::vector<OSType>{'dtwo', 'dobj'}), Ids(fNodes[0]->GetDataComponents()));
    EXPECT_EQ(kept, fNodes[0]->GetDataComponents()->ItemAt(1)) << "the same component keeps its place";
    // Applying leaves the matching first component alone and adds only the new one, as a clone, so
    // the node and the chooser never share an object.
    EXPECT_NE(static_cast<TExternalComponent*>(fNodes[0]->GetDataComponents()->ItemAt(2)),
              chooser->GetInstanceAt(2));

    // An empty chooser is applied like any other list: the node loses both components, including
    // the one kept before.
    chooser->ClearList();
    page->ApplyToObject(fNodes[0]);
    EXPECT_EQ(0, fNodes[0]->GetDataComponents()->Count());
}

TEST_F(ExtraDataPage, APageWithoutItsChooserFails) {
    auto* page = new TMiscDataPage;
    // Built by hand instead of from a template, the page has no chooser among its subviews, and
    // DoPostCreate fails with -5. It was never put in the palette or taken from the cache, so the
    // test deletes it itself.
    page->InitView(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    EXPECT_FAILURE(page->DoPostCreate(nullptr), -5);
    delete page;
}

} // namespace NodeDataPagesTestFile

// Tests of the component pages of the properties palette, made from the program's templates in
// the palette's window, over the scene's component families with test components: what each
// chooser offers, choosing and removing a deformer, the camera
// page's message, the behaviours page and the rendering page.
#include "app/ComponentPages.h"

#include "app/tests/PageComponentFamilies.h"
#include "app/tests/SceneApplicationSupport.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TMultipleComponentChooser.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/ChangeQueue.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLightComponent.h"
#include "scene/TLightNode.h"
#include "scene/TLinkComponent.h"
#include "scene/TOwningComponentList.h"
#include "scene/TPluginDataComponent.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace ComponentPagesTestFile {

namespace {

/// The pages of the program's templates in the palette's window, over the test component
/// families (PageComponentFamilies.h).
class ComponentPages : public app_test::SceneApplicationWindows {
protected:
    // The families are registered before a page can be made, since the choosers built with the
    // pages list what the registry holds. The pages themselves come later, through MakePage, and
    // need both the cache and the palette window made here.
    ComponentPages() : SceneApplicationWindows({'test'}) {
        page_test::RegisterPageComponentFamilies(*GetComponentRegistry());
        MakePropertyPageCache();
        fPalette = fManager->MakeFloatingWindow(kPropertiesPaletteCommand);
        EXPECT_NE(nullptr, fPalette);
    }
    // The pages go before the nodes: a page keeps pointing to the component of the node it showed
    // last, as GetShownComponent tells, so it must not outlive that node.
    ~ComponentPages() override {
        FreePropertyPageCache();
        for (TSceneNode* node : fNodes) TTreeItem::DisposeSubtree(node, nullptr);
    }

    /// The page of `id`, made from its template and shown in the palette's window.
    template <class Page>
    Page* MakePage(int16_t id) {
        // The result is null both when there is no page for the id and when the page is of another
        // class than `Page`. The expectation does not stop the test, so callers assert on the
        // pointer before using it.
        auto* page = dynamic_cast<Page*>(GetPropertyPage(id));
        EXPECT_NE(nullptr, page) << id;
        // A page that already has a super view is left where it is, so asking twice for one id
        // does not add it to the window twice.
        if (page && !page->GetSuperView()) fPalette->AddSubView(page);
        return page;
    }
    // Hands the node to the fixture, which disposes of it at the end, and answers the same pointer
    // with its own type so that a `new` can be wrapped in the call. Keep a node once, and not a
    // node below one already kept, or it would be disposed of twice.
    template <class Node>
    Node* Keep(Node* node) {
        fNodes.push_back(node);
        return node;
    }
    /// A new instance of `family`'s `id` (the caller's reference).
    static TExternalComponent* New(OSType family, OSType id) {
        TExternalComponent* component = GetComponentRegistry()->NewComponent(family, id);
        EXPECT_NE(nullptr, component);
        return component;
    }
    TLightNode* NewLight() {
        auto* light = Keep(new TLightNode);
        TExternalComponent* component = New(kLightFamily, 'spot');
        light->SetLightComponent(static_cast<TPluginDataComponent*>(component));
        // The light holds its own reference by now; this gives up the one New answered.
        component->Release();
        return light;
    }
    TCameraNode* NewCamera() {
        auto* camera = Keep(new TCameraNode);
        TExternalComponent* component = New(kCameraFamily, 'coni');
        camera->SetCameraComponent(static_cast<TCameraComponent*>(component));
        component->Release();
        return camera;
    }

    KWindow* fPalette = nullptr;
    // Owned: the destructor disposes of each with its subtree.
    std::vector<TSceneNode*> fNodes;
};

} // namespace

TEST_F(ComponentPages, EachPageShowsItsFamilyAndOffersTheEmptyChoiceOnlyWhereItMayBeTaken) {
    struct Case {
        int16_t page;
        OSType family;
        bool emptyChoice;
        bool alternateLayout;
        // Which node the page is loaded with: a light or camera comes with a component already
        // set, a box with none.
        enum { Box, Light, Camera } node;
    };
    const Case cases[] = {
        {8630, kDeformerFamily, true, false, Case::Box},   {8640, kLinkFamily, true, false, Case::Box},
        {8650, kLightFamily, false, false, Case::Light},   {8660, kGelFamily, true, false, Case::Light},
        {8670, kCameraFamily, false, false, Case::Camera}, {8680, 'shdF', false, true, Case::Light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        auto* page = MakePage<TComponentPage>(c.page);
        ASSERT_NE(nullptr, page);
        // The casts give the branches of the conditional one common type; the three node classes
        // differ.
        TSceneNode* node = c.node == Case::Light    ? static_cast<TSceneNode*>(NewLight())
                           : c.node == Case::Camera ? static_cast<TSceneNode*>(NewCamera())
                                                    : Keep(new node_test::BoxObject);
        page->Load(node);
        TSingleComponentChooser* chooser = page->GetChooser();
        EXPECT_EQ(c.family, chooser->GetFamily());
        EXPECT_EQ(c.emptyChoice, chooser->IsNoneAllowed());
        // Items count from 1. A page without the empty choice must therefore start with a real
        // component: for 8650 both sides are false, for 8630 both are true.
        EXPECT_EQ(c.emptyChoice, chooser->GetItemID(1) == NoneComponentID) << "the popup's first item";
        EXPECT_EQ(c.alternateLayout, chooser->GetHeaderAfterTitle());
        // Holds for a node without the component too, where both sides are null, as with the box
        // on the deformer page.
        EXPECT_EQ(page->GetComponent(node), page->GetShownComponent());
    }
}

TEST_F(ComponentPages, ANodeWithoutDeformerShowsTheEmptyChoiceAndApplyingItRemovesTheNewDeformer) {
    auto* page = MakePage<TDeformerPage>(8630);
    ASSERT_NE(nullptr, page);
    auto* node = Keep(new node_test::BoxObject);
    page->Load(node);
    EXPECT_EQ(nullptr, page->GetChooser()->GetInstance());
    EXPECT_EQ(OSType(0), page->GetChooser()->GetCurrentID()) << "the empty choice";

    page->GetChooser()->SelectID('twst', TSingleComponentChooser::SelectItem::Yes);
    // Selecting changes the chooser; the node gets its deformer from this call.
    page->ApplyToObject(node);
    ASSERT_NE(nullptr, node->GetDeformer());
    EXPECT_EQ(OSType('twst'), node->GetDeformer()->GetComponentID());
    // Two objects with the same id: were the instance shared, further edits in the chooser would
    // reach the node without being applied.
    EXPECT_NE(page->GetChooser()->GetInstance(), node->GetDeformer()) << "the node keeps its own";
    EXPECT_EQ(nullptr, page->GetShownComponent()) << "what was loaded, until the palette's note";
    page->NoteAppliedObject(node);
    EXPECT_EQ(node->GetDeformer(), page->GetShownComponent());
    EXPECT_EQ(GetShownComponentInterface(node->GetDeformer()), page->GetShownInterface(true));
    // Needed beside the comparison above, which two null pointers would also pass.
    EXPECT_NE(nullptr, page->GetShownInterface(true)) << "its plug-in object answers the shown item";

    page->GetChooser()->SelectID(NoneComponentID, TSingleComponentChooser::SelectItem::Yes);
    page->ApplyToObject(node);
    EXPECT_EQ(nullptr, node->GetDeformer());
}

TEST_F(ComponentPages, ApplyingTheCameraPagePostsTheCameraChangedMessage) {
    auto* page = MakePage<TCameraPage>(8670);
    ASSERT_NE(nullptr, page);
    TCameraNode* camera = NewCamera();
    page->Load(camera);
    page->GetChooser()->SelectID('orth', TSingleComponentChooser::SelectItem::Yes);
    // Recording starts after Load and SelectID, so the count of one belongs to ApplyToObject
    // alone. The camera starts on 'coni', which makes 'orth' a real change.
    node_test::MessageRecorder messages;
    page->ApplyToObject(camera);
    EXPECT_EQ(1, messages.Count(ChangeMessage::kCameraChanged));
    ASSERT_NE(nullptr, camera->GetCameraComponent());
    EXPECT_EQ(OSType('orth'), camera->GetCameraComponent()->GetComponentID());
    page->NoteAppliedObject(camera);
    EXPECT_EQ(camera->GetCameraComponent(), page->GetShownComponent());
}

TEST_F(ComponentPages, TheBehavioursPageAppliesTheChosenListInOrderAndAnEmptyChooserLeavesAnEmptyList) {
    auto* page = MakePage<TBehaviorsPage>(8607);
    ASSERT_NE(nullptr, page);
    auto* node = Keep(new node_test::BoxObject);
    for (OSType id : {OSType('beh1'), OSType('beh2')})
        node->AddBehavior(static_cast<TPluginDataComponent*>(New(kBehaviorFamily, id)));
    page->Load(node);
    TMultipleComponentChooser* chooser = page->GetChooser();
    // Stops the test here, as RemoveAt(2) below needs a second item.
    ASSERT_EQ(2, chooser->CountInstances());

    // Reversed: the second behaviour comes first.
    TExternalComponent* moved = chooser->RemoveAt(2);
    // Position 0 puts the item in front, while RemoveAt and ItemAt count from 1: [beh1, beh2]
    // becomes [beh1], then [beh2, beh1]. No notification is needed for the new order to be
    // applied, as ApplyToObject takes it from the chooser.
    chooser->InsertComponent(moved, 0, TMultipleComponentChooser::Notify::No);
    page->ApplyToObject(node);
    TBehaviorList* behaviors = node->GetBehaviors();
    ASSERT_NE(nullptr, behaviors);
    ASSERT_EQ(2, behaviors->Count());
    EXPECT_EQ(OSType('beh2'), behaviors->ItemAt(1)->GetComponentID());
    EXPECT_EQ(OSType('beh1'), behaviors->ItemAt(2)->GetComponentID());

    chooser->ClearList();
    page->ApplyToObject(node);
    // The list is asked of the node again, so the test does not depend on the earlier `behaviors`
    // pointer surviving the second apply.
    ASSERT_NE(nullptr, node->GetBehaviors()) << "an empty list, not none";
    EXPECT_EQ(0, node->GetBehaviors()->Count());
    page->NoteAppliedObject(node);
    EXPECT_EQ(nullptr, page->GetShownComponent());
}

// The node starts with a reflection and no refraction. Applying writes both choosers, so the node
// also gains 'fra1', which was merely the refraction chooser's preselected item.
TEST_F(ComponentPages, TheRenderingPageShowsAndAppliesReflectionAndRefraction) {
    auto* page = MakePage<TRenderingPage>(8606);
    ASSERT_NE(nullptr, page);
    auto* node = Keep(new node_test::BoxObject);
    TExternalComponent* reflection = New('fleF', 'fle2');
    node->SetReflectionFeature(static_cast<TPluginDataComponent*>(reflection));
    reflection->Release();
    page->Load(node);
    EXPECT_EQ(OSType('fle2'), page->GetReflectionChooser()->GetCurrentID());
    EXPECT_FALSE(page->GetRefractionChooser()->IsNoneAllowed());
    EXPECT_EQ(OSType('fra1'), page->GetRefractionChooser()->GetCurrentID()) << "no empty choice: the first";

    page->GetReflectionChooser()->SelectID('fle1', TSingleComponentChooser::SelectItem::Yes);
    page->ApplyToObject(node);
    ASSERT_NE(nullptr, node->GetReflectionFeature());
    EXPECT_EQ(OSType('fle1'), node->GetReflectionFeature()->GetComponentID());
    ASSERT_NE(nullptr, node->GetRefractionFeature());
    EXPECT_EQ(OSType('fra1'), node->GetRefractionFeature()->GetComponentID());
}

TEST_F(ComponentPages, AMissingChooserFailsThePagesCreation) {
    const auto make = [](TPropPalPage* page) {
        // Built by hand instead of from a template, the page has no subviews, so DoPostCreate
        // finds no chooser and raises -5.
        page->InitView(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        EXPECT_FAILURE(page->DoPostCreate(nullptr), -5);
        // Neither the page cache nor a window owns this page, so it is deleted here; the expected
        // failure is caught before this line.
        delete page;
    };
    make(new TDeformerPage);
    make(new TCameraPage);
    make(new TBehaviorsPage);
    make(new TRenderingPage);
}

} // namespace ComponentPagesTestFile

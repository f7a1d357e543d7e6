// The component choosers on the Win32 platform over the virtual screen, built from the test trees
// of ParameterDialogs.r: a family 'letr' of built-in components "Alpha" 'aaaa' and "Beta" 'bbbb'
// with the alias 'cccc' of 'bbbb', whose instances show the component view 'View' 7704; and the
// resource test module's family 'tfam'. A chooser showing the module's described component
// 'xpvw' is dumped as ComponentChooserScreen.png.
#include "extension_views/TComponentChooserView.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "components/TResourceGuard.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/tests/FieldScreenSupport.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/tests/ResourceTestModuleHost.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "extension_views/ExtensionViews.h"
#include "extension_views/TCompListView.h"
#include "extension_views/TComponentView.h"
#include "extension_views/TXPVWComponentView.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDrawers.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_store/TStoredImage.h"
#include "interfaces/ComponentInterfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TComponentChooserViewTestFile {

namespace {

constexpr OSType kLetters = 'letr';
constexpr int16_t kLetterView = 7704;
// Root classes differ between the trees: MakeChooser casts the root of 7705 to
// TComponentChooserView, of 7706 to TCoChViewWithPrvw and of 7707 to ComponentListChooserView. A
// test that passes an id has to pass the matching class as template argument.
constexpr int16_t kChooserTree = 7705;
constexpr int16_t kPreviewChooserTree = 7706;
constexpr int16_t kListChooserTree = 7707;
// The tree that holds a TInstanceProbeView; a test points gViewResource at it to learn under which
// module instance a component view is made.
constexpr int16_t kProbeView = 7708;
/// No resource has this id.
constexpr int16_t kMissingView = 7799;
constexpr uint32_t kWhite = 0xFFFFFF;

/// The view resource every instance made by the test families asks for (0: the instance's own).
int16_t gViewResource = kLetterView;

// Stands in for a real component whose parameter view can be switched from outside. The id is read
// from gViewResource at each request, so a test may change it after an instance exists, and the
// next view built follows the new value while a view already built stays as it is.
class TTestComponent : public TExternalComponent {
public:
    int16_t GetViewResourceID() override {
        return gViewResource != 0 ? gViewResource : TExternalComponent::GetViewResourceID();
    }
};

// Factory for the built-in letters. The component info is ignored: a letter's behaviour depends on
// gViewResource alone, not on which id was asked for.
TExternalComponent* NewTestComponent(TComponentInfo*) { return new TTestComponent; }

/// A component view that notes the instance whose resources were current when it was made.
class TInstanceProbeView : public TComponentView {
public:
    // Runs while the view tree is being made, which is the moment of interest: the current
    // instance read here is the one the builder had switched to. Reading it after SetFamily
    // returns would give the program's again.
    void DoPostCreate(KContentHandler* document) override {
        TComponentView::DoPostCreate(document);
        sMadeIn = GetCurrentInstance();
    }
    // Static because the view is made by the resource machinery, not by the test. Nothing resets
    // it, so it keeps the value of the last probe view made, and null before the first.
    static inline HINSTANCE sMadeIn = nullptr;
};
// Runs at static initialization, so the class is known by name before a test asks for a tree that
// contains it.
TRegisteredClass<TInstanceProbeView> gProbeClass("TInstanceProbeView");

/// A preview that renders nothing, but renders, and counts how often.
class TBlankPreview : public TCoChPreview {
public:
    // Does not call the base, whose rendering fails with kNoPreviewFailure when drawn in image
    // mode. Doing nothing here counts as a successful build, so IsBuilt turns true after a draw.
    void BuildPreview() override { ++fBuilds; }
    int32_t fBuilds = 0;
};

// Gives gtest a type it compares by content and prints readably when an expectation fails.
std::string Text(const TString& text) { return text.GetText(); }

/// The family 'letr' and the module's family 'tfam' registered, the test trees behind the
/// program's resources, in the frame with a dialog window on the Win32 platform.
class ComponentChooserTest : public testing::Test {
protected:
    // Views, classes and resources are set up before the registry, and the registry before any
    // component. gViewResource is set back first because several tests leave it changed and it
    // outlives the fixture.
    void SetUp() override {
        gViewResource = kLetterView;
        InstallExtensionAPI();
        InstallExtensionViews(); // registers the chooser classes too
        RegisterComponentViewClass();
        // The test trees are hung on the end of the chain, so a resource search meets the
        // program's own files first and the test file merely adds what they lack. Nothing already
        // in the chain is displaced.
        KResourceFile* last = GetAppContext()->GetCurrentChain();
        while (last->GetNextFile()) last = last->GetNextFile();
        last->SetNextFile(OpenResourceFile(TESSERA_PARAMETER_DIALOGS_PATH));

        fRegistry = CreateComponentRegistry();
        fRegistry->RegisterFamily("Letters", kLetters, nullptr, nullptr, 'void', nullptr);
        // Beta goes in before Alpha on purpose. The popup tests expect "Alpha", "Beta" and the add
        // window's list expects "Beta", "Alpha", so sorted order and registration order can be
        // told apart.
        fRegistry->AddBuiltInComponent(kLetters, "Beta", 'bbbb', &NewTestComponent, nullptr, nullptr, 0);
        fRegistry->AddBuiltInComponent(kLetters, "Alpha", 'aaaa', &NewTestComponent, nullptr, nullptr, 0);
        fRegistry->AddAlias(kLetters, 'cccc', 'bbbb');
        extension_test::RegisterResourceTestModule(
            *fRegistry, +[]() -> TExternalComponent* { return new TTestComponent; });
    }
    // The order matters: the view tree goes first because its views still refer to instances, then
    // the references in fComponents are released, and the registry that made the instances goes
    // last, followed by the hooks. Tests that build no tree leave fTree null, which delete
    // accepts.
    void TearDown() override {
        delete fTree;
        for (TExternalComponent* component : fComponents) component->Release();
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }

    /// Builds a test tree in the pane; the chooser is its root.
    template <class Chooser = TComponentChooserView>
    Chooser& MakeChooser(int16_t id = kChooserTree) {
        // Overwrites fTree without deleting the tree it held. A test that builds a second chooser
        // has to delete the first itself, as the loop in the SetFamily test does.
        fTree = GetViewServer().MakeViewTree(nullptr, &fScreen.Pane(), id, {2, 2}, true);
        auto* chooser = dynamic_cast<Chooser*>(fTree);
        EXPECT_NE(nullptr, chooser);
        return *chooser;
    }
    /// A new instance, released at the end of the test.
    TExternalComponent* NewComponent(OSType family, OSType id) {
        // The fixture owns the one reference it gets here. A test that gives the instance to a
        // chooser through SetFamily has to call AddRef first, because the chooser's slot takes a
        // reference over; otherwise the same reference would be released twice.
        TExternalComponent* component = fRegistry->NewComponent(family, id);
        EXPECT_NE(nullptr, component);
        if (component) fComponents.push_back(component);
        return component;
    }
    /// The chooser's instance, released at the end of the test.
    static TExternalComponent* TakeChosen(TComponentChooserView& chooser, std::vector<TExternalComponent*>& list) {
        // GetComponent hands out the pointer without a reference of its own, so putting it in the
        // list moves the slot's reference to the fixture. Call it once per reference: after it, a
        // choice with Release::Yes would release what the fixture is going to release too.
        TExternalComponent* chosen = nullptr;
        chooser.GetComponent(chosen);
        if (chosen) list.push_back(chosen);
        return chosen;
    }
    static std::vector<std::string> Items(KPopupView& popup) {
        std::vector<std::string> items;
        // Popup items count from 1, so the loop includes CountItems() itself.
        for (int16_t i = 1; i <= popup.CountItems(); ++i) {
            TString255 text;
            popup.GetItemText(i, text);
            items.push_back(Text(text));
        }
        return items;
    }
    /// Chooses popup item `item` as the user does: the popup's value, then its message.
    static void Choose(TComponentChooserView& chooser, int32_t item) {
        // The value has to be set first: the message carries the popup but no item number, so the
        // chooser can learn the choice only from the popup's current item.
        chooser.GetPopup()->SetCurrentItem(item, false);
        chooser.DoEvent(kPopupMessage, chooser.GetPopup(), nullptr);
    }
    // 'COVW' is the area the component's view is placed in. It holds one subview while a component
    // with a view is shown and none otherwise, which is what the tests count.
    static KView* Container(TComponentChooserView& chooser) { return chooser.FindSubView('COVW'); }

    TAlertRecorder fAlerts; // the module's deliberately refused records
    field_screen::TFieldScreen fScreen{0, {}, field_screen::WithProgramResources::Yes};
    TComponentRegistry* fRegistry = nullptr;
    // One entry stands for one reference to release, so an instance may appear twice: once from
    // NewComponent and once from TakeChosen.
    std::vector<TExternalComponent*> fComponents;
    KView* fTree = nullptr; // deleted before the components
};

} // namespace

// Runs SetFamily over the combinations of None item and given instance. With None allowed the
// items move down by one, so Beta is item 3 instead of 2. Without None and without an instance the
// chooser makes one for the first item itself, which is why that case still expects a view and the
// id 'aaaa'.
TEST_F(ComponentChooserTest, SetFamilyFillsThePopupAndShowsTheInstancesItem) {
    struct Case {
        const char* what;
        bool noneAllowed;
        OSType instance; // 0: none given
        std::vector<std::string> items;
        int32_t shownItem;
        OSType chosenID;
        bool viewBuilt;
    };
    // The alias row shows that item and id are separate answers: an instance made as 'cccc'
    // selects Beta's item, 3, while GetCurrentID still says 'cccc'. The id expected while None is
    // shown is '****'.
    const Case cases[] = {
        {"none allowed, no instance", true, 0, {"None", "Alpha", "Beta"}, 1, '****', false},
        {"none allowed, an instance", true, 'bbbb', {"None", "Alpha", "Beta"}, 3, 'bbbb', true},
        {"an alias's instance", true, 'cccc', {"None", "Alpha", "Beta"}, 3, 'cccc', true},
        {"no none, no instance", false, 0, {"Alpha", "Beta"}, 1, 'aaaa', true},
        {"no none, an instance", false, 'bbbb', {"Alpha", "Beta"}, 2, 'bbbb', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the tree of the previous case, since MakeChooser replaces the pointer; in the
        // first round it is null. The last case's tree is left to TearDown.
        delete fTree;
        TComponentChooserView& chooser = MakeChooser();
        TExternalComponent* instance = c.instance ? NewComponent(kLetters, c.instance) : nullptr;
        if (instance) instance->AddRef(); // the chooser's, taken back below
        chooser.SetFamily(kLetters, 0, instance, c.noneAllowed);

        EXPECT_EQ(c.items, Items(*chooser.GetPopup()));
        EXPECT_EQ(c.shownItem, chooser.GetPopup()->GetCurrentItem());
        EXPECT_EQ(c.chosenID, chooser.GetCurrentID());
        EXPECT_EQ(c.viewBuilt, chooser.GetComponentView() != nullptr);
        EXPECT_EQ(c.viewBuilt ? 1 : 0, Container(chooser)->CountSubViews());
        // Takes the slot's reference back in both situations: the extra one added above for a
        // given instance, or the sole one of an instance the chooser made. For None nothing is
        // returned and nothing is listed.
        TExternalComponent* chosen = TakeChosen(chooser, fComponents);
        if (instance) {
            EXPECT_EQ(instance, chosen);
        }
        if (chosen) {
            // The instance made through the alias is expected to keep 'cccc' as its component id.
            // Without a given instance the chooser can only have made the first item, 'aaaa'.
            EXPECT_EQ(c.instance ? c.instance : OSType('aaaa'), chosen->GetComponentID());
        }
        TString255 name;
        dynamic_cast<KStaticText*>(chooser.FindSubView('NAME'))->GetText(name);
        EXPECT_EQ("Letters", Text(name));
    }
}

// Calls SetFamily twice on one chooser. Filling the popup again must not append a second set of
// items, and the item found for Beta has to include the None item: None is 1, Alpha 2, Beta 3.
TEST_F(ComponentChooserTest, ASecondSetFamilyKeepsTheItemsAndCountsTheNoneItem) {
    TComponentChooserView& chooser = MakeChooser();
    chooser.SetFamily(kLetters, 0, nullptr, true);
    TExternalComponent* beta = NewComponent(kLetters, 'bbbb');
    beta->AddRef();
    chooser.SetFamily(kLetters, 0, beta, true);
    EXPECT_EQ((std::vector<std::string>{"None", "Alpha", "Beta"}), Items(*chooser.GetPopup()));
    EXPECT_EQ(3, chooser.GetPopup()->GetCurrentItem());
    TExternalComponent* chosen = TakeChosen(chooser, fComponents);
    EXPECT_EQ(beta, chosen);
    EXPECT_FALSE(chooser.IsChanged()) << "an instance given by SetFamily is no choice";
}

// The two directions are not exact inverses. 'bbbb' and its alias 'cccc' both give item 3, but
// item 3 gives back 'bbbb'. What is not found is answered with 0 in both directions: 'zzzz' has no
// item, and item 4 lies past the three in the popup.
TEST_F(ComponentChooserTest, ItemsAndIdsAnswerEachOther) {
    TComponentChooserView& chooser = MakeChooser();
    chooser.SetFamily(kLetters, 0, nullptr, true);
    struct Case {
        OSType id;
        int32_t item;
    };
    const Case cases[] = {{NoneComponentID, 1}, {'aaaa', 2}, {'bbbb', 3}, {'cccc', 3}, {'zzzz', 0}};
    for (const Case& c : cases) EXPECT_EQ(c.item, chooser.GetIDItem(c.id)) << std::string((const char*)&c.id, 4);
    EXPECT_EQ(NoneComponentID, chooser.GetItemID(1));
    EXPECT_EQ(OSType('aaaa'), chooser.GetItemID(2));
    EXPECT_EQ(OSType('bbbb'), chooser.GetItemID(3));
    EXPECT_EQ(OSType(0), chooser.GetItemID(4));
}

// With a null instance SelectID makes one itself. Selecting an id counts as a change, unlike an
// instance given by SetFamily, and the alias keeps its own id although the popup shows Beta.
TEST_F(ComponentChooserTest, SelectIDShowsTheItemOfTheComponentAnAliasStandsFor) {
    TComponentChooserView& chooser = MakeChooser();
    chooser.SetFamily(kLetters, 0, nullptr, true);
    chooser.SelectID('cccc', nullptr, TComponentChooserView::Release::Yes, TComponentChooserView::SelectItem::Yes);
    EXPECT_EQ(3, chooser.GetPopup()->GetCurrentItem());
    EXPECT_TRUE(chooser.IsChanged());
    TExternalComponent* chosen = TakeChosen(chooser, fComponents);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(OSType('cccc'), chooser.GetCurrentID());
}

// Release::Yes would give up Alpha if the selection went through, so the unknown id has to be
// refused before the old instance is touched. The pointer read beforehand proves that the slot
// still holds the same instance, not merely another one with the same id.
TEST_F(ComponentChooserTest, SelectIDOfAnIdWithoutAnItemFailsAndChangesNothing) {
    TComponentChooserView& chooser = MakeChooser();
    chooser.SetFamily(kLetters, 0, nullptr, false);
    TExternalComponent* alpha = nullptr;
    chooser.GetComponent(alpha);
    EXPECT_FAILURE(chooser.SelectID('zzzz', nullptr, TComponentChooserView::Release::Yes,
                                    TComponentChooserView::SelectItem::Yes),
                   -50);
    EXPECT_EQ(1, chooser.GetPopup()->GetCurrentItem());
    EXPECT_EQ(OSType('aaaa'), chooser.GetCurrentID());
    EXPECT_EQ(alpha, TakeChosen(chooser, fComponents));
}

// Follows the references of one instance. If the test starts with n, AddRef makes it n + 1 for the
// slot, and the view may add its own; once Beta is chosen the count must be n again. A higher
// count would be a leaked reference, a lower one a release of the test's own.
TEST_F(ComponentChooserTest, ChoosingTheCurrentItemChangesNothingAndAnotherReleasesThePrevious) {
    TComponentChooserView& chooser = MakeChooser();
    TExternalComponent* alpha = NewComponent(kLetters, 'aaaa');
    const int32_t before = alpha->GetRefCount(); // the test's own reference
    alpha->AddRef();                             // the one the chooser's slot takes over
    chooser.SetFamily(kLetters, 0, alpha, true);
    KView* view = chooser.GetComponentView();
    ASSERT_NE(nullptr, view);

    // Item 2 is Alpha, because None is item 1. Comparing the view pointer shows that the view was
    // not torn down and made again, which would lose what the user had entered in it.
    Choose(chooser, 2);
    EXPECT_EQ(view, chooser.GetComponentView()) << "the same component keeps its view";
    EXPECT_FALSE(chooser.IsChanged());
    TExternalComponent* chosen = nullptr;
    // Read directly and not through TakeChosen: the slot must keep this reference, since the next
    // choice is expected to release it.
    chooser.GetComponent(chosen);
    EXPECT_EQ(alpha, chosen);

    Choose(chooser, 3);
    EXPECT_EQ(before, alpha->GetRefCount()) << "the slot's and the view's references are gone";
    EXPECT_TRUE(chooser.IsChanged());
    chosen = TakeChosen(chooser, fComponents);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(OSType('bbbb'), chosen->GetComponentID());

    Choose(chooser, 1);
    EXPECT_EQ(nullptr, chooser.GetComponentView()) << "none shows no view";
    EXPECT_EQ(0, Container(chooser)->CountSubViews());
    // TakeChosen had listed Beta's reference, but choosing None released that very reference. The
    // entry has to go, or TearDown would release it a second time.
    fComponents.pop_back(); // released by the choice
    chooser.GetComponent(chosen);
    EXPECT_EQ(nullptr, chosen);
}

// Uses Release::No throughout, so the test takes over Alpha and then Beta and both stay alive for
// the comparison with the callback's record.
TEST_F(ComponentChooserTest, ShowComponentViewBuildsTheViewReplacesThePreviousAndTellsTheWindow) {
    TComponentChooserView& chooser = MakeChooser();
    std::vector<TExternalComponent*> called;
    chooser.SetViewCallback(
        +[](TExternalComponent* instance, void* data) {
            static_cast<std::vector<TExternalComponent*>*>(data)->push_back(instance);
        },
        &called);
    // Set to a value no view uses here, so that the help id checked at the end can only have been
    // written by showing a view.
    fScreen.Pane().GetWindow()->SetHelpID(-1);
    chooser.SetFamily(kLetters, 0, nullptr, false);
    TExternalComponent* alpha = TakeChosen(chooser, fComponents); // kept by the test
    chooser.SelectID('bbbb', nullptr, TComponentChooserView::Release::No, TComponentChooserView::SelectItem::Yes);
    TExternalComponent* beta = TakeChosen(chooser, fComponents);

    ASSERT_EQ(1, Container(chooser)->CountSubViews()) << "the previous 'EDIT' view is gone";
    auto* view = dynamic_cast<TComponentView*>(Container(chooser)->GetSubView(1));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view, chooser.GetComponentView());
    EXPECT_EQ(beta, view->GetComponent());
    // Two entries in this order mean one call per view built, with the instance just shown: Alpha
    // from SetFamily, Beta from SelectID.
    EXPECT_EQ((std::vector<TExternalComponent*>{alpha, beta}), called);
    EXPECT_EQ(kLetterView, fScreen.Pane().GetWindow()->GetHelpID());
}

// Uses the module's family because its instances bring resources of their own; with a built-in
// letter the two module handles would be equal and the test could not fail. gViewResource is set
// before SetFamily, which asks for the id while building the view.
TEST_F(ComponentChooserTest, TheComponentViewIsBuiltInsideTheComponentsResources) {
    gViewResource = kProbeView;
    TComponentChooserView& chooser = MakeChooser();
    TExternalComponent* component = NewComponent(kParamTestFamily, kParamTestComponentID);
    HINSTANCE moduleInstance = nullptr;
    {
        // Within these braces the component's resources are current, so the module's handle can be
        // read; leaving the block puts the program's back before the chooser is exercised.
        TResourceGuard guard(component);
        moduleInstance = GetCurrentInstance();
    }
    ASSERT_NE(GetCurrentInstance(), moduleInstance) << "the module has resources of its own";
    // Remembered to check that the resource chain is restored along with the instance handle. A
    // chain left on the module's file would make later lookups search the wrong resources first.
    KResourceFile* const chain = GetAppContext()->GetCurrentChain();
    component->AddRef();
    chooser.SetFamily(kParamTestFamily, 0, component, false);
    EXPECT_EQ(moduleInstance, TInstanceProbeView::sMadeIn);
    EXPECT_NE(moduleInstance, GetCurrentInstance()) << "and the program's afterwards";
    EXPECT_EQ(chain, GetAppContext()->GetCurrentChain());
    TakeChosen(chooser, fComponents);
}

// A component may have no parameter view at all. The choice still stands: Beta is the current
// item, 2 as there is no None, and its instance can be fetched, while the container is emptied and
// the window's help id is reset.
TEST_F(ComponentChooserTest, AComponentWithoutAParameterViewShowsAnEmptyAreaWithoutFailing) {
    TComponentChooserView& chooser = MakeChooser();
    chooser.SetFamily(kLetters, 0, nullptr, false);
    TakeChosen(chooser, fComponents); // "Alpha", with its view
    ASSERT_EQ(1, Container(chooser)->CountSubViews());
    fScreen.Pane().GetWindow()->SetHelpID(kLetterView);
    // Has to come after Alpha's view is built, otherwise there would be no previous view whose
    // removal can be seen.
    gViewResource = kMissingView; // the letters have no view description either
    chooser.SelectID('bbbb', nullptr, TComponentChooserView::Release::No,
                     TComponentChooserView::SelectItem::Yes);
    EXPECT_EQ(0, Container(chooser)->CountSubViews()) << "the previous view goes, none comes";
    EXPECT_EQ(nullptr, chooser.GetComponentView());
    EXPECT_EQ(kChooserNoHelpID, fScreen.Pane().GetWindow()->GetHelpID());
    EXPECT_EQ(2, chooser.GetPopup()->GetCurrentItem());
    TExternalComponent* beta = TakeChosen(chooser, fComponents);
    ASSERT_NE(nullptr, beta);
    EXPECT_EQ('bbbb', beta->GetComponentID());
}

// Counterpart to the empty area above: this component has a description, so a view was to be
// expected and its absence is a failure, -5. The instance stays in the slot, and Release::No
// leaves its reference with the test.
TEST_F(ComponentChooserTest, ADescribedComponentWhoseViewIsMissingStillFails) {
    gViewResource = kMissingView;
    TComponentChooserView& chooser = MakeChooser();
    TExternalComponent* described = NewComponent(kParamTestFamily, 'xpvw');
    EXPECT_FAILURE(chooser.SelectComponent('xpvw', described, TComponentChooserView::Release::No,
                                           TComponentChooserView::Refresh::No),
                   -5);
    TExternalComponent* left = nullptr;
    // Reads the slot without TakeChosen. No AddRef was made for the chooser, so listing the
    // instance again would release it once too often.
    chooser.GetComponent(left);
    EXPECT_EQ(described, left) << "the test still owns it";
}

TEST_F(ComponentChooserTest, AMissingContainerFails) {
    // Built by hand instead of from a tree, so it has no 'COVW' subview to put the component's
    // view in. Assigning it to fTree lets TearDown delete it.
    auto* chooser = new TComponentChooserView;
    chooser->InitView(nullptr, &fScreen.Pane(), {0, 0}, {40, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    fTree = chooser;
    TExternalComponent* alpha = NewComponent(kLetters, 'aaaa');
    EXPECT_FAILURE(chooser->SelectComponent('aaaa', alpha, TComponentChooserView::Release::No,
                                            TComponentChooserView::Refresh::No),
                   -5);
}

// Covers the two looks a preview has without rendering: transparent with no component, white with
// one. The first check is for "not white" so that it does not depend on the exact face colour.
TEST_F(ComponentChooserTest, ThePreviewShowsNothingForNoneAndWhiteOutsideImageMode) {
    auto& chooser = MakeChooser<TCoChViewWithPrvw>(kPreviewChooserTree);
    TCoChPreview* preview = chooser.GetPreview();
    ASSERT_NE(nullptr, preview);
    chooser.SetFamily(kLetters, 0, nullptr, true);
    EXPECT_EQ(nullptr, preview->GetComponent());
    EXPECT_FALSE(preview->IsImageMode());
    // Painting happens through messages: the pane is marked dirty, the queue is run until nothing
    // is left, and only then does the captured screen show the new state.
    fScreen.Pane().InvalidateAll();
    winapi::testing::RunUntilIdle();
    winapi::testing::Image image = winapi::testing::CaptureScreen();
    EXPECT_NE(kWhite, fScreen.PixelAt(image, *preview, {20, 20})) << "the dialog's face shows through";

    // Outside image mode a preview with a component is white.
    preview->SetComponent(NewComponent(kLetters, 'aaaa'));
    fScreen.Pane().InvalidateAll();
    winapi::testing::RunUntilIdle();
    image = winapi::testing::CaptureScreen();
    EXPECT_EQ(kWhite, fScreen.PixelAt(image, *preview, {20, 20}));
    preview->SetComponent(nullptr);
}

// Compare the test before: there SetComponent alone left image mode off, here SetFamily with an
// instance passes it to the preview and turns the mode on. It is not built yet because nothing has
// been drawn.
TEST_F(ComponentChooserTest, AChosenComponentGoesToThePreviewInImageMode) {
    auto& chooser = MakeChooser<TCoChViewWithPrvw>(kPreviewChooserTree);
    TCoChPreview* preview = chooser.GetPreview();
    ASSERT_NE(nullptr, preview);
    TExternalComponent* alpha = NewComponent(kLetters, 'aaaa');
    alpha->AddRef();
    chooser.SetFamily(kLetters, 0, alpha, true);
    EXPECT_EQ(alpha, preview->GetComponent());
    EXPECT_TRUE(preview->IsImageMode());
    EXPECT_FALSE(preview->IsBuilt());
    preview->SetComponent(nullptr); // the base preview cannot render it
    TakeChosen(chooser, fComponents);
}

// Draw is called directly, after Focus has prepared the port, so the failure arrives in the test
// and not inside a paint message. IsBuilt must stay false, so that a failed rendering is not taken
// for a finished image.
TEST_F(ComponentChooserTest, APreviewThatDoesNotRenderFailsWhenDrawnInImageMode) {
    auto* preview = new TCoChPreview;
    preview->InitView(nullptr, &fScreen.Pane(), {0, 0}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent);
    fTree = preview;
    preview->SetComponent(NewComponent(kLetters, 'aaaa'));
    preview->SetImageMode(true);
    preview->Focus(true, nullptr);
    EXPECT_FAILURE(preview->Draw(*preview->GetPort(), preview->GetExtent()), kNoPreviewFailure);
    EXPECT_FALSE(preview->IsBuilt());
}

// The adorner has to paint behind a preview just while its image is still to be built; afterwards
// the image covers the area. Other views are declined, even though the adorner can be asked about
// them.
TEST_F(ComponentChooserTest, TheAdornerWantsTheBackgroundOnlyForAPreviewNotBuilt) {
    auto* preview = new TBlankPreview;
    preview->InitView(nullptr, &fScreen.Pane(), {0, 0}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent);
    fTree = preview;
    CoChPreviewBGAdorner adorner;
    const Rect32 area{0, 0, 20, 20};
    preview->SetComponent(NewComponent(kLetters, 'aaaa'));
    preview->SetImageMode(true);
    EXPECT_TRUE(adorner.WantsBackground(*preview, area));
    preview->Focus(true, nullptr);
    preview->Draw(*preview->GetPort(), area);
    ASSERT_TRUE(preview->IsBuilt());
    EXPECT_FALSE(adorner.WantsBackground(*preview, area));
    EXPECT_FALSE(adorner.WantsBackground(fScreen.Pane(), area)) << "a view that is no preview";

    // Each of these makes the preview build again.
    struct Case {
        const char* what;
        void (*run)(TCoChPreview&);
    };
    // The last row sets a mode that is already on. It still has to discard the built image, so
    // SetImageMode(true) works as a request to render again.
    const Case cases[] = {
        {"Invalidate", [](TCoChPreview& p) { p.Invalidate(); }},
        {"ClearImage", [](TCoChPreview& p) { p.ClearImage(); }},
        {"SetImageMode", [](TCoChPreview& p) { p.SetImageMode(true); }},
    };
    for (const Case& c : cases) {
        // Builds the image again after the previous case discarded it. Without this the second and
        // third case would start unbuilt and pass whatever their call did.
        preview->Draw(*preview->GetPort(), area);
        ASSERT_TRUE(preview->IsBuilt());
        c.run(*preview);
        EXPECT_TRUE(adorner.WantsBackground(*preview, area)) << c.what;
    }
    preview->SetComponent(nullptr);
}

// Assembled by hand so that the preview can be a TBlankPreview, which counts its builds; the id
// 'PRVW' is how the chooser finds it. No messages are run between event and check, so the count
// can rise only if DoEvent draws before it returns.
TEST_F(ComponentChooserTest, ChangeEventsRedrawThePreviewAtOnce) {
    auto* chooser = new TCoChViewWithPrvw;
    chooser->InitView(nullptr, &fScreen.Pane(), {0, 0}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    fTree = chooser;
    auto* preview = new TBlankPreview;
    preview->SetId('PRVW');
    preview->InitView(nullptr, chooser, {10, 10}, {30, 30}, kSizeKeepCurrent, kSizeKeepCurrent);
    ASSERT_EQ(preview, chooser->GetPreview());
    preview->SetComponent(NewComponent(kLetters, 'aaaa'));
    preview->SetImageMode(true);
    preview->DrawNow();
    ASSERT_EQ(1, preview->fBuilds);

    struct Case {
        int32_t event;
        int32_t builds; // how many more times the preview is built
    };
    // Five events rebuild the preview and the last two leave it alone. Counting from the value
    // before each event keeps the rows independent: from the first build, fBuilds ends at 1 + 5 =
    // 6.
    const Case cases[] = {{4, 1}, {11, 1}, {12, 1}, {1600, 1}, {1601, 1}, {3, 0}, {46, 0}};
    for (const Case& c : cases) {
        const int32_t before = preview->fBuilds;
        chooser->DoEvent(c.event, &fScreen.Pane(), nullptr);
        EXPECT_EQ(before + c.builds, preview->fBuilds) << "event " << c.event;
        EXPECT_TRUE(preview->IsBuilt());
    }
    preview->SetComponent(nullptr);
}

// Sizes are given vertical first, so the view's {24, 40} becomes an image 40 wide and 24 high.
// ClearImage has to accept a preview without an image, and afterwards keeps the same image object
// for reuse.
TEST_F(ComponentChooserTest, ThePreviewImageTakesTheViewsSize) {
    auto* preview = new TCoChPreview;
    preview->InitView(nullptr, &fScreen.Pane(), {0, 0}, {24, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    fTree = preview;
    EXPECT_EQ(nullptr, preview->GetPreviewImage());
    EXPECT_NO_FAILURE(preview->ClearImage()); // nothing to discard yet
    preview->MakePreviewImage(32);
    TStoredImage* image = preview->GetPreviewImage();
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(40, image->GetWidth());
    EXPECT_EQ(24, image->GetHeight());
    EXPECT_EQ(32, image->GetDepth());
    preview->ClearImage();
    EXPECT_EQ(image, preview->GetPreviewImage()) << "clearing keeps the image, without its tiles";
}

TEST_F(ComponentChooserTest, TheListViewNamesEachSlotsComponent) {
    TDynamicArray slots(sizeof(TExternalComponent*));
    TExternalComponent* const entries[] = {NewComponent(kLetters, 'aaaa'), nullptr, NewComponent(kLetters, 'bbbb')};
    // InsertAt takes a 1-based position, so Count() + 1 appends. It is given the address of the
    // pointer, since the array stores elements of pointer size.
    for (TExternalComponent* entry : entries) slots.InsertAt(slots.Count() + 1, &entry);
    auto* list = new ComponentListView;
    fTree = list;
    list->SetSlots(&slots);
    // An empty slot inside the list reads "None", a row outside it, 0 or 4 of three, reads as
    // empty text. The "stale" start value shows that the text is really cleared and not left
    // alone.
    const std::pair<int16_t, const char*> rows[] = {{1, "Alpha"}, {2, "None"}, {3, "Beta"}, {4, ""}, {0, ""}};
    for (const auto& [row, text] : rows) {
        TString255 shown("stale");
        list->GetRowText(row, shown);
        EXPECT_EQ(text, Text(shown)) << "row " << row;
    }
}

// Sends the events with no slots filled, both with and without a sending view, as well as the
// popup's own notices. The item texts are recorded first, so a popup refilled or renamed by one of
// them would be noticed.
TEST_F(ComponentChooserTest, AListChooserWithNothingSetTakesButtonsAndNoticesWithoutChange) {
    auto& chooser = MakeChooser<ComponentListChooserView>(kListChooserTree);
    chooser.SetFamily(kLetters, 0, nullptr, true);
    const std::vector<std::string> items = Items(*chooser.GetPopup());
    for (int32_t event : {3, 46, 3}) EXPECT_NO_FAILURE(chooser.DoEvent(event, chooser.GetPopup(), nullptr));
    EXPECT_NO_FAILURE(chooser.DoEvent(3, nullptr, nullptr));
    EXPECT_NO_FAILURE(chooser.PassToOwner(chooser.GetPopup()));
    EXPECT_NO_FAILURE(chooser.GetPopup()->SelectionChanged(chooser.GetPopup()));
    EXPECT_EQ(0, chooser.GetSlots()->Count());
    EXPECT_EQ(nullptr, chooser.GetListView());
    EXPECT_EQ(nullptr, chooser.GetComponentView());
    EXPECT_EQ(items, Items(*chooser.GetPopup()));
    TExternalComponent* chosen = nullptr;
    EXPECT_FALSE(chooser.GetComponent(chosen));
    EXPECT_EQ(nullptr, chosen);
}

TEST_F(ComponentChooserTest, ScreenShowsADescribedComponentsView) {
    // With 0 the test component falls back to the base class's id, which leads to the description
    // view the cast below checks for.
    gViewResource = 0; // the described component's own: its description view
    KWindow* window = fScreen.Pane().GetWindow();
    window->SetSize({420, 340}, true);
    fScreen.Field().SetShown(false, false);
    fScreen.Pane().SetSize({420, 340}, true);
    fScreen.Pane().AddDrawer(new KWhiteDrawer, 1, false);
    TComponentChooserView& chooser = MakeChooser();
    chooser.SetSize({380, 320}, false);
    Container(chooser)->SetSize({320, 300}, false);
    TExternalComponent* described = NewComponent(kParamTestFamily, 'xpvw');
    described->AddRef();
    chooser.SetFamily(kParamTestFamily, 0, described, true);
    ASSERT_NE(nullptr, dynamic_cast<TXPVWComponentView*>(chooser.GetComponentView()));
    EXPECT_EQ(described, TakeChosen(chooser, fComponents));

    window->InvalidateAll();
    winapi::testing::RunUntilIdle();
    window->DrawNow();
    winapi::testing::RunUntilIdle();
    field_screen::WriteScreenPng("ComponentChooserScreen.png");
}

// Exercises the window from its resource: the list and both buttons must be found by id, and the
// list takes the family's record from the registry. The alias 'cccc' gets no row because it is no
// component of its own.
TEST_F(ComponentChooserTest, TheAddWindowListsTheFamilysComponentsAboveOkAndCancel) {
    fScreen.Field().SetShown(false, false);
    GetUIDefaults().faceColor = field_screen::SystemColor(COLOR_BTNFACE); // the dialog's face
    KWindow* window = GetViewServer().MakeWindow(kAddComponentWindow, nullptr);
    ASSERT_NE(nullptr, window);
    // Keeps Close from freeing the window, so the test can delete it itself afterwards; with
    // freeing left on, that delete would hit a window already gone.
    window->SetFreeOnClose(false);
    auto* list = dynamic_cast<TCompListView*>(window->FindSubView(kAddWindowListId));
    ASSERT_NE(nullptr, list);
    EXPECT_NE(nullptr, window->FindSubView('ok  '));
    EXPECT_NE(nullptr, window->FindSubView('cncl'));
    list->SetFamily(fRegistry->FindFamily(kLetters));
    std::vector<std::string> rows;
    for (int16_t row = 1; row <= list->GetRowCount(); ++row) {
        TString255 text;
        list->GetRowText(row, text);
        rows.push_back(Text(text));
    }
    EXPECT_EQ((std::vector<std::string>{"Beta", "Alpha"}), rows) << "registration order, no alias";
    window->ShowDialog(); // shown as posed, without the modal loop
    winapi::testing::RunUntilIdle();
    window->DrawNow();
    winapi::testing::RunUntilIdle();
    field_screen::WriteScreenPng("AddComponentWindow.png");
    window->Close();
    delete window;
}

} // namespace TComponentChooserViewTestFile

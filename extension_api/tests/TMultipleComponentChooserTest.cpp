// The multiple component chooser on the Win32 platform over the virtual screen: the resource test
// module's family 'tfam' with three components of its parameter test class, "Alpha" 'aaaa',
// "Beta" 'bbbb' and "Gamma" 'cccc' (map 'PMAP' 420: 'trak' is a "long"), whose instances show
// the component view 'View' 7704 of ParameterDialogs.r. The chooser and its list are made in
// code in the screen's recording pane, which counts the change events (1600).
#include "extension_api/TMultipleComponentChooser.h"

#include "components/ComponentInterfaces.h"
#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "controls/tests/FieldScreenSupport.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/TCompListView.h"
#include "extension_api/TComponentChooserView.h"
#include "extension_api/TComponentListView.h"
#include "extension_api/TComponentView.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "foundation/AppContext.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace TMultipleComponentChooserTestFile {

namespace {

constexpr OSType kFamily = kParamTestFamily;
// The one parameter the tests vary. Two instances of the same id differ only in this level, which
// is how a case makes SetComponents see a changed instance.
constexpr OSType kLevelKey = 'trak';
constexpr int16_t kComponentViewTree = 7704;
constexpr OSType kOkItem = 'ok  ', kCancelItem = 'cncl';

/// Instances of the family: they show 'View' 7704, and their clones are of the same class.
class TTestComponent : public TExternalComponent {
public:
    int16_t GetViewResourceID() override { return kComponentViewTree; }
    // The level has to survive the copy: the chooser works on clones, and the SetComponents test
    // reads 99 back from one. The new object's first reference goes to the caller.
    TExternalObject* Clone() override {
        auto* copy = new TTestComponent;
        CopyComponentTo(copy, true);
        return copy;
    }
};

// The result stays 0 if GetParam writes nothing, so 0 cannot prove that a parameter was found. The
// tests that check levels use 5, 7 and 99.
int32_t LevelOf(TExternalComponent* instance) {
    int32_t level = 0;
    instance->GetParams().GetParam(kLevelKey, &level);
    return level;
}

// One letter per instance, taken from the top byte of its id: 'aaaa' is 0x61616161, and shifting
// right by 24 leaves 0x61, 'a'. That is enough because each test id repeats one letter. Positions
// in a TPointerList run from 1.
std::string Ids(const TPointerList& list) {
    std::string ids;
    for (int32_t i = 1; i <= list.Count(); ++i) {
        const OSType id = static_cast<TExternalComponent*>(list.At(i))->GetComponentID();
        ids += char(id >> 24);
    }
    return ids;
}

/// An add window made in code: its list 'LIST' shows the family; posed modally it answers the
/// scripted item (or fails with the scripted failure) and notes how often it was closed.
class TScriptedAddWindow : public KWindow {
public:
    // A nonzero fFailure leaves through Failure before any answer is given, so the caller meets
    // the error while its window is still posed.
    OSType PoseModally() override {
        if (fFailure != 0) Failure(fFailure, 0);
        return fAnswer;
    }
    // Counts without calling the base class. The window is a member of the chooser and lives as
    // long as it does, so the count can still be read after AddComponent has come back or failed.
    void Close() override { ++fCloses; }

    OSType fAnswer = kOkItem;
    int16_t fFailure = 0;
    int32_t fCloses = 0;
};

/// A chooser whose add window is the scripted one, its row `fRow` selected.
class TScriptedChooser : public TMultipleComponentChooser {
public:
    // The order counts here: the rows come from SetFamily, so a row can be selected only after it.
    // The family is the chooser's own, so SetComponents must have set it before; MakeChooser sees
    // to that.
    KWindow* MakeAddWindow() override {
        auto* list = new TCompListView;
        list->InitView(nullptr, &fWindow, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        // The id under which the list is looked up in an add window; the last test finds the
        // regular window's list by the same one.
        list->SetId(kAddWindowListId);
        list->InsertColumns(1, 1, 100);
        list->SetFamily(GetComponentRegistry()->FindFamily(GetFamily()));
        // Rows run from 1 and are matched by component id, not by position, so the cases do not
        // depend on the order of the list. With fChosen 0 no row is selected.
        for (int16_t row = 1; row <= list->GetRowCount(); ++row)
            if (fChosen != 0 && list->GetComponentAt(row)->GetID() == fChosen) list->SelectRow(row, false, false, true);
        return &fWindow;
    }
    TScriptedAddWindow fWindow;
    OSType fChosen = 'aaaa'; ///< the component whose row is selected

};

/// The family 'tfam' registered from the resource module plus 'aaaa', 'bbbb' and 'cccc'; the
/// test trees behind the program's resources, in the frame with a dialog window.
class MultipleChooserTest : public testing::Test {
protected:
    void SetUp() override {
        InstallExtensionAPI(); // registers the chooser classes too
        RegisterComponentViewClass();
        // Walks to the file that has no successor, so that setting its next file cuts nothing off
        // the chain. There must be a current file already; the screen member is built before SetUp
        // runs.
        KResourceFile* last = GetAppContext()->GetCurrentChain();
        while (last->GetNextFile()) last = last->GetNextFile();
        last->SetNextFile(OpenResourceFile(TESSERA_PARAMETER_DIALOGS_PATH));

        fRegistry = CreateComponentRegistry();
        // The unary plus turns the captureless lambda into a plain function pointer. The family
        // has to be registered before the components below can be added to it.
        fRegistry->RegisterFamily("Test", kFamily, nullptr,
                                  +[]() -> TExternalComponent* { return new TTestComponent; }, 'void', nullptr);
        fModule = new TPlugInModule(TESSERA_RESOURCE_TEST_MODULE);
        // From here on the module belongs to the registry, so TearDown does not delete it.
        fRegistry->AdoptModule(fModule);
        const TApiLevel levels[] = {{kFamily, 2}, {'view', 1}};
        TScanContext context;
        context.registry = fRegistry;
        context.levels = levels;
        context.hostVersion = 5;
        LoadModuleComponentsFromFile(fModule, context);
        // Only the first entry spells out its type; the two braced ones take it over, so the
        // OSType cast there must stay. The order matters too: the add window test expects 'cccc'
        // in the last row.
        for (const auto& [name, id] : {std::pair{"Alpha", OSType('aaaa')}, {"Beta", 'bbbb'}, {"Gamma", 'cccc'}}) {
            fRegistry->AddPlugInComponent(kFamily, name, id, fModule, &IID_IComponentMain, &CLSID_ParamTestComponent,
                                          nullptr, nullptr, 0);
            // All three get the same resource id, so they differ in name and id only.
            fRegistry->FindComponent(kFamily, id)->SetResourceID(kParamTestResourceID);
        }
    }
    // Goes from the outside in: deleting the choosers drops their references, then the extra ones
    // from Hold are released, and only then does the registry go, together with the module it
    // adopted.
    void TearDown() override {
        for (KView* view : fViews) delete view;
        for (TExternalComponent* instance : fHeld) instance->Release();
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }

    /// A chooser with its list "LIST" in the pane at `location`, of family 'tfam', post-created.
    template <class Chooser = TMultipleComponentChooser>
    Chooser& MakeChooser(Point32 location = {0, 0}) {
        auto* chooser = new Chooser;
        chooser->InitView(nullptr, &fScreen.Pane(), location, {150, 140}, kSizeKeepCurrent, kSizeKeepCurrent);
        auto* list = new TComponentListView;
        list->InitView(nullptr, chooser, {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
        list->SetId('LIST');
        // Post-creating looks for the list, so the list must already be inside the chooser with
        // its id set. Without one the call fails with -5, as the first test shows.
        chooser->DoPostCreate(nullptr);
        // A null list sets the family and leaves the chooser without instances.
        chooser->SetComponents(kFamily, nullptr);
        // TearDown deletes the chooser, so the reference returned stays good for the whole test,
        // also when a test makes one chooser per case.
        fViews.push_back(chooser);
        return *chooser;
    }
    /// A new instance of `id` with `level`; the caller's reference.
    TExternalComponent* New(OSType id, int32_t level = 0) {
        TExternalComponent* instance = fRegistry->NewComponent(kFamily, id);
        EXPECT_NE(nullptr, instance);
        instance->GetParams().SetParam(kLevelKey, &level);
        return instance;
    }
    /// Shows instances of `ids` (levels 1, 2, 3 ...) in the chooser: clones of them, so that the
    /// given ones are released here.
    void Show(TMultipleComponentChooser& chooser, const std::string& ids) {
        TPointerList list;
        // Multiplying by 0x01010101 repeats the letter in all four bytes: 'b' is 0x62 and gives
        // 0x62626262, which is 'bbbb'. For "abc" the levels are 1, 2 and 3.
        for (size_t i = 0; i < ids.size(); ++i)
            list.Append(New(OSType(ids[i]) * 0x01010101u, int32_t(i + 1)));
        chooser.SetComponents(kFamily, &list);
        for (int32_t i = 1; i <= list.Count(); ++i) static_cast<TExternalComponent*>(list.At(i))->Release();
    }
    /// Holds one more reference to the chooser's instance `index`, released at the end.
    TExternalComponent* Hold(TMultipleComponentChooser& chooser, int32_t index) {
        TExternalComponent* instance = chooser.GetInstanceAt(index);
        // With this reference an instance outlives its removal from the chooser. A count of 1
        // afterwards means that the chooser has given up its own.
        instance->AddRef();
        fHeld.push_back(instance);
        return instance;
    }
    static void Select(TMultipleComponentChooser& chooser, std::initializer_list<int32_t> indices) {
        // Starts from an empty selection, so that exactly the given elements end up selected. The
        // indices run from 1.
        chooser.GetListView()->DeselectAll();
        for (int32_t index : indices)
            static_cast<KSelectableCollapsibleView*>(chooser.GetListView()->GetViewAt(index))->SetSelected(true);
    }
    int32_t ChangeEvents() const {
        // Counts what the pane has recorded since fEvents was last cleared, so the cases clear it
        // after their preparations.
        return int32_t(std::count_if(fScreen.fEvents.begin(), fScreen.fEvents.end(),
                                     [](const auto& entry) { return entry.first == kChooserChangeEvent; }));
    }
    static std::string Shown(TMultipleComponentChooser& chooser) { return Ids(chooser.GetInstances()); }

    TAlertRecorder fAlerts; // the module's deliberately refused records
    // As a member the screen exists before SetUp and is destroyed after TearDown, which deletes
    // views that lie in its pane.
    field_screen::TFieldScreen fScreen{0, {}, field_screen::WithProgramResources::Yes};
    TComponentRegistry* fRegistry = nullptr;
    TPlugInModule* fModule = nullptr; // the registry's
    std::vector<KView*> fViews;       // deleted before the registry
    std::vector<TExternalComponent*> fHeld;
};

} // namespace

TEST_F(MultipleChooserTest, WithoutAListViewPostCreatingFails) {
    TMultipleComponentChooser chooser;
    EXPECT_FAILURE(chooser.DoPostCreate(nullptr), -5);
}

TEST_F(MultipleChooserTest, InsertedInstancesShowTheirViewsAndTheirExpandedState) {
    TMultipleComponentChooser& chooser = MakeChooser();
    TExternalComponent* collapsed = New('bbbb', 7);
    // Set before the insertion, because the new element takes its first state from the instance.
    collapsed->SetIsEx(false);
    // The index tells after how many instances the new one goes: 0 puts it in front, 1 behind the
    // first. The reference from New is handed over and not released here.
    chooser.InsertComponent(New('aaaa', 5), 0, TMultipleComponentChooser::Notify::No);
    chooser.InsertComponent(collapsed, 1, TMultipleComponentChooser::Notify::Yes);
    // A null instance is ignored: no element is added, and although Notify::Yes is given the event
    // count stays at 1.
    chooser.InsertComponent(nullptr, 0, TMultipleComponentChooser::Notify::Yes);
    EXPECT_EQ("ab", Shown(chooser));
    EXPECT_EQ(1, ChangeEvents()) << "only the insertion asked to notify";

    struct Case {
        int32_t index;
        const char* title;
        int32_t state;
        int32_t level;
    } cases[] = {{1, "Alpha", kCollapsibleExpanded, 5}, {2, "Beta", kCollapsibleCollapsed, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TComponentListViewElem* element = chooser.GetListView()->GetElementAt(c.index);
        ASSERT_NE(nullptr, element);
        EXPECT_EQ(chooser.GetInstanceAt(c.index), element->GetInstance());
        EXPECT_EQ(std::string(c.title), element->GetTitle().GetText());
        EXPECT_EQ(c.state, element->GetState());
        auto* view = dynamic_cast<TComponentView*>(element->GetContents());
        ASSERT_NE(nullptr, view);
        // The view must work on the chooser's own instance and not on a clone, or changes made in
        // the view would not reach the list.
        EXPECT_EQ(element->GetInstance(), view->GetComponent());
        EXPECT_EQ(c.level, LevelOf(view->GetComponent()));
        // The chooser sections' header geometry.
        EXPECT_EQ((Point32{20, 16}), view->GetLocation());
        EXPECT_EQ(20 - 4 - 8, element->GetContentFrame().top);
    }
    // The element's state is the instance's expanded byte.
    chooser.GetListView()->SetStateAt(1, kCollapsibleCollapsed);
    // Element 1 began expanded and element 2 collapsed, so both calls change the byte and neither
    // check can pass on the starting value.
    EXPECT_FALSE(chooser.GetInstanceAt(1)->GetIsEx());
    chooser.GetListView()->SetStateAt(2, kCollapsibleExpanded);
    EXPECT_TRUE(chooser.GetInstanceAt(2)->GetIsEx());
}

TEST_F(MultipleChooserTest, SetComponentsReplacesOnlyTheInstancesThatDiffer) {
    struct Case {
        const char* what;
        std::string given;  // ids, levels 1, 2, 3 ... except where changed
        int32_t changedAt;  // 0: none; else that position gets level 99
        bool kept[3];       // whether element i keeps its view and instance
        std::string shown;
    };
    // The rule behind the table: if number and ids agree position by position, only instances
    // whose parameters differ are replaced. One other id, or another number, rebuilds the whole
    // list. So "abb" does not even keep the 'a' in front, and "ab" keeps neither of its two.
    const Case cases[] = {
        {"same ids, the second's parameter changed", "abc", 2, {true, false, true}, "abc"},
        {"same ids and parameters", "abc", 0, {true, true, true}, "abc"},
        {"another id", "abb", 0, {false, false, false}, "abb"},
        {"fewer", "ab", 0, {false, false, false}, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMultipleComponentChooser& chooser = MakeChooser();
        Show(chooser, "abc");
        // Makes a kept element recognizable, since a new one would be expanded. The third instance
        // given below is expanded and this one is still kept, so the expanded state does not count
        // as a difference.
        chooser.GetListView()->SetStateAt(3, kCollapsibleCollapsed);
        std::vector<KView*> views;
        std::vector<TExternalComponent*> before;
        for (int32_t i = 1; i <= 3; ++i) {
            views.push_back(chooser.GetListView()->GetViewAt(i));
            // Holding the old instances also keeps their addresses from being used again, so that
            // comparing pointers below really compares identities.
            before.push_back(Hold(chooser, i));
        }
        fScreen.fEvents.clear();

        TPointerList given;
        // For "abc" with changedAt 2 the levels are 1, 99 and 3, so only the second differs from
        // what is shown.
        for (size_t i = 0; i < c.given.size(); ++i)
            given.Append(New(OSType(c.given[i]) * 0x01010101u, int32_t(i + 1) == c.changedAt ? 99 : int32_t(i + 1)));
        chooser.SetComponents(kFamily, &given);

        EXPECT_EQ(c.shown, Shown(chooser));
        // Bounded by the count as well, since "ab" leaves only two elements to look at.
        for (int32_t i = 1; i <= chooser.CountInstances() && i <= 3; ++i) {
            if (!c.kept[i - 1]) continue;
            EXPECT_EQ(views[size_t(i - 1)], chooser.GetListView()->GetViewAt(i)) << i;
            EXPECT_EQ(before[size_t(i - 1)], chooser.GetInstanceAt(i)) << i;
        }
        if (c.kept[2]) {
            EXPECT_EQ(kCollapsibleCollapsed, chooser.GetListView()->GetViewAt(3)->GetState()) << "kept its state";
        }
        if (c.changedAt > 0) {
            TExternalComponent* replaced = chooser.GetInstanceAt(c.changedAt);
            EXPECT_NE(before[size_t(c.changedAt - 1)], replaced);
            EXPECT_NE(given.At(c.changedAt), replaced) << "a clone of the given one";
            EXPECT_EQ(99, LevelOf(replaced));
            TComponentListViewElem* element = chooser.GetListView()->GetElementAt(c.changedAt);
            EXPECT_EQ(replaced, element->GetInstance());
            // The element, its view and the chooser must all move to the new instance; a view left
            // on the old one would go on editing a released object.
            EXPECT_EQ(replaced, static_cast<TComponentView*>(element->GetContents())->GetComponent());
            EXPECT_EQ(1, before[size_t(c.changedAt - 1)]->GetRefCount()) << "the replaced one was released";
        }
        for (size_t i = 0; i < 3; ++i)
            if (!c.kept[i]) {
                // The count of 1 is the reference from Hold.
                EXPECT_EQ(1, before[i]->GetRefCount()) << "released with the cleared list, " << i;
            }
        // SetComponents notifies nobody, not even when it rebuilds the list.
        EXPECT_EQ(0, ChangeEvents());
        // The chooser works on clones, so the references from New are still the test's own. They
        // are released last because the given pointers were compared above.
        for (int32_t i = 1; i <= given.Count(); ++i) static_cast<TExternalComponent*>(given.At(i))->Release();
    }
}

TEST_F(MultipleChooserTest, TheListsAnsweredAreClonesOrTheSelectedInstances) {
    TMultipleComponentChooser& chooser = MakeChooser();
    Show(chooser, "abc");
    // No selection is answered with -1, and with an empty list rather than a null one.
    EXPECT_EQ(-1, chooser.GetFirstSelectedIndex());
    EXPECT_EQ(0, chooser.GetSelectedComponents()->Count());
    Select(chooser, {2, 3});
    EXPECT_EQ(2, chooser.GetFirstSelectedIndex());
    // This list holds the chooser's own instances without a reference for the caller, so nothing
    // in it is released here.
    std::unique_ptr<TPointerList> selected = chooser.GetSelectedComponents();
    ASSERT_EQ(2, selected->Count());
    EXPECT_EQ(chooser.GetInstanceAt(2), selected->At(1));
    EXPECT_EQ(chooser.GetInstanceAt(3), selected->At(2));

    // These are clones, each with a reference for the caller. The unique_ptr frees the list only,
    // so each copy is released by hand below.
    std::unique_ptr<TPointerList> copies = chooser.GetComponents();
    EXPECT_EQ("abc", Ids(*copies));
    for (int32_t i = 1; i <= 3; ++i) {
        auto* copy = static_cast<TExternalComponent*>(copies->At(i));
        EXPECT_NE(chooser.GetInstanceAt(i), copy);
        EXPECT_TRUE(copy->IsEqual(chooser.GetInstanceAt(i)));
        copy->Release();
    }
}

TEST_F(MultipleChooserTest, RemovingTakesTheSelectionAwayAndReleasesIt) {
    struct Case {
        const char* what;
        // The numbers behind each initializer_list live as long as `cases`, because the array is
        // initialized directly. A Case copied out of this scope would point at nothing.
        std::initializer_list<int32_t> selected;
        int32_t character; // the key typed; 0: command 2601
        std::string shown;
        int32_t events;
    };
    // Removing is one change however many elements go: "abc" without 1 and 3 leaves "b" and one
    // event. With nothing selected there is no event at all.
    const Case cases[] = {
        {"Backspace with nothing selected", {}, 8, "abc", 0},
        {"Backspace with two selected", {1, 3}, 8, "b", 1},
        {"Delete with one selected", {2}, 127, "ac", 1},
        {"the remove command", {2, 3}, 0, "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMultipleComponentChooser& chooser = MakeChooser();
        Show(chooser, "abc");
        std::vector<TExternalComponent*> held;
        // Taken before the removal, because the positions shift afterwards: in the case {1, 3} the
        // second instance becomes the first.
        for (int32_t i = 1; i <= 3; ++i) held.push_back(Hold(chooser, i));
        Select(chooser, c.selected);
        fScreen.fEvents.clear();
        if (c.character != 0) {
            KEvent key(&chooser);
            key.fCharacter = uint16_t(c.character);
            // The key counts as handled even when nothing is selected and nothing is removed.
            EXPECT_TRUE(chooser.DoKeyEvent(key));
        } else {
            EXPECT_TRUE(chooser.DoMenuCommand(kRemoveComponentsCommand));
        }
        EXPECT_EQ(c.shown, Shown(chooser));
        // The instances and the views of the list must stay in step.
        EXPECT_EQ(int32_t(c.shown.size()), chooser.GetListView()->CountItems());
        EXPECT_EQ(c.events, ChangeEvents());
        for (int32_t index : c.selected) EXPECT_EQ(1, held[size_t(index - 1)]->GetRefCount()) << "released, " << index;
    }
}

TEST_F(MultipleChooserTest, OtherKeysAndAClickOnTheChooser) {
    TMultipleComponentChooser& chooser = MakeChooser();
    Show(chooser, "ab");
    // Everything is selected, so a key wrongly taken for a removal would empty the list.
    Select(chooser, {1, 2});
    KEvent key(&chooser);
    key.fCharacter = 'x';
    chooser.DoKeyEvent(key);
    EXPECT_EQ("ab", Shown(chooser)) << "another key removes nothing";
    EXPECT_TRUE(chooser.DoMouseDown({140, 130}, key, nullptr));
    EXPECT_EQ(-1, chooser.GetFirstSelectedIndex()) << "the click deselected everything";
}

TEST_F(MultipleChooserTest, AddingPutsTheNewInstanceAtTheFrontOrAtTheEnd) {
    struct Case {
        const char* what;
        std::initializer_list<int32_t> selected;
        OSType chosen; // the component chosen in the add window
        OSType answer;
        std::string shown;
        int32_t events;
    };
    // With a selection the new instance goes to the front, not next to the selected element: 2 is
    // selected in "ab" and the result is "cab". Without one it goes to the end, and a second
    // 'bbbb' is accepted.
    const Case cases[] = {
        {"an element selected", {2}, 'cccc', kOkItem, "cab", 1},
        {"nothing selected", {}, 'bbbb', kOkItem, "abb", 1},
        {"cancelled", {}, 'bbbb', kCancelItem, "ab", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& chooser = MakeChooser<TScriptedChooser>();
        Show(chooser, "ab");
        Select(chooser, c.selected);
        // Set before the command, because MakeAddWindow reads it while it fills the list.
        chooser.fChosen = c.chosen;
        chooser.fWindow.fAnswer = c.answer;
        fScreen.fEvents.clear();
        // The command counts as handled also when the window is cancelled.
        EXPECT_TRUE(chooser.DoMenuCommand(kAddComponentCommand));
        EXPECT_EQ(c.shown, Shown(chooser));
        EXPECT_EQ(c.events, ChangeEvents());
        EXPECT_EQ(1, chooser.fWindow.fCloses);
    }
}

TEST_F(MultipleChooserTest, AFailureWhileTheAddWindowIsUpClosesItAndPassesOn) {
    auto& chooser = MakeChooser<TScriptedChooser>();
    chooser.fWindow.fFailure = -108;
    // Called directly and not through the menu command, so the failure is seen as it leaves
    // AddComponent, with its number unchanged.
    EXPECT_FAILURE(chooser.AddComponent(), -108);
    EXPECT_EQ(1, chooser.fWindow.fCloses);
    EXPECT_EQ(0, chooser.CountInstances());
}

TEST_F(MultipleChooserTest, TheAddWindowListsTheFamily) {
    TMultipleComponentChooser& chooser = MakeChooser();
    KWindow* window = chooser.MakeAddWindow();
    ASSERT_NE(nullptr, window);
    auto* list = dynamic_cast<TCompListView*>(window->FindSubView(kAddWindowListId));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(fRegistry->FindFamily(kFamily), list->GetFamily());
    // Relies on the order in SetUp, where 'cccc' is added last.
    EXPECT_EQ(fRegistry->FindComponent(kFamily, 'cccc'), list->GetComponentAt(list->GetRowCount()))
        << "the last one registered";
    // AddComponent is not involved here, so the test closes the window itself.
    window->Close();
}

} // namespace TMultipleComponentChooserTestFile

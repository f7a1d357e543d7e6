// The single component chooser on the Win32 platform over the virtual screen, built from the test
// trees of ParameterDialogs.r: a family 'letr' of built-in components "Alpha" 'aaaa' and "Beta"
// 'bbbb' (registered in that order) whose instances show the component view 'View' 7720. Choices
// travel as posted commands taken from the application's queue; change events are those that
// reach the pane the choosers sit in.
#include "extension_views/TSingleComponentChooser.h"

#include "components/ExtensionInterfaces.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "controls/KPopupView.h"
#include "controls/tests/FieldScreenSupport.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_views/ExtensionViews.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TComponentListView.h"
#include "extension_views/TComponentView.h"
#include "extension_views/TSingleCompChooserListView.h"
#include "extension_views/TSingleCompChooserWithPreview.h"
#include "extension_views/tests/DragScreenSupport.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDrawers.h"
#include "framework/KIconCache.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/TMoviePlayerView.h"
#include "imaging/TMovieRef.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/WinPlatformState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace TSingleComponentChooserTestFile {

namespace {

// Two families, so that a component or a drag flavor of 'othr' exists in the registry yet has no
// item in a popup filled from 'letr'. The refusal tests depend on that difference.
constexpr OSType kLetters = 'letr';
constexpr OSType kOther = 'othr';
constexpr int16_t kLetterView = 7720;
constexpr int16_t kChooserTree = 7721;
constexpr int16_t kPreviewChooserTree = 7722;
// The sections in this resource end inside an entry. One whole entry comes before the cut, so
// loading it adds one chooser and then fails.
constexpr int16_t kCutSections = 7725;
constexpr int16_t kListTree = 7726;
// The number that ChangeEvents() looks for among the events the pane recorded, and that the
// preview test sends by hand.
constexpr int32_t kChangeEvent = 1600;

/// Shows 'View' 7720; its clones are of its own kind.
class TTestComponent : public TExternalComponent {
public:
    int16_t GetViewResourceID() override { return kLetterView; }
    TExternalObject* Clone() override {
        // The copy has to be a TTestComponent again. The chooser shows clones of what it is given,
        // and a clone of another kind would not answer 7720 and so would have no 'View' to show.
        auto* clone = new TTestComponent;
        CopyComponentTo(clone, true);
        return clone;
    }
};

// Both "Alpha" and "Beta" are made here and the info goes unused, so instances leave this function
// alike. The component id that the tests read back is not set by it.
TExternalComponent* NewTestComponent(TComponentInfo*) { return new TTestComponent; }

/// A component whose module gives it no parameter view: its view resource does not exist.
class TViewlessComponent : public TExternalComponent {
public:
    int16_t GetViewResourceID() override { return 7799; }
};

TExternalComponent* NewViewlessComponent(TComponentInfo*) {
    return new TViewlessComponent;
}

/// A preview that renders nothing, and counts how often it renders.
class TSingleBlankPreview : public TCoChPreview {
public:
    void BuildPreview() override { ++fBuilds; }
    int32_t fBuilds = 0;
};
// Registered during static initialization, before any test builds tree 7722. The preview chooser
// test then expects the preview in that tree to be an instance of this class.
TRegisteredClass<TSingleBlankPreview> gBlankPreviewClass("TSingleBlankPreview");

/// A movie player that notes the ids of the handlers that send it event 3.
class TStopRecordingPlayer : public TMoviePlayerView {
public:
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        // The source's id is noted before the base class acts on the event, so the record doesn't
        // depend on what the player does with it.
        if (eventNumber == 3) fStops.push_back(GetEventSourceId(source));
        TMoviePlayerView::DoEvent(eventNumber, source, data);
    }
    std::vector<OSType> fStops;
};

/// The family 'letr' (and 'othr' of one component) registered, the test trees behind the
/// program's resources, in the frame with a dialog window on the Win32 platform.
class SingleChooserTest : public testing::Test {
protected:
    void SetUp() override {
        InstallExtensionAPI();
        InstallExtensionViews(); // registers the chooser classes too
        GetUIDefaults().value3 = 610;  // the disclosure icons of the program's resources
        FreeIconCache();               // made again with this screen's resources
        RegisterComponentViewClass();
        // The walk starts by dereferencing the chain, so at least one resource file has to be open
        // already; fScreen is built with the program's resources before SetUp runs. Appending at
        // the end leaves the files already in the chain ahead of the test trees.
        KResourceFile* last = GetAppContext()->GetCurrentChain();
        while (last->GetNextFile()) last = last->GetNextFile();
        last->SetNextFile(OpenResourceFile(TESSERA_PARAMETER_DIALOGS_PATH));

        fRegistry = CreateComponentRegistry();
        // The order of registration is the order of the popup items. With a "None" item the list
        // is None 1, Alpha 2, Beta 3; without it Alpha is 1 and Beta 2. The item numbers
        // throughout the tests rest on this.
        fRegistry->RegisterFamily("Letters", kLetters, nullptr, nullptr, 'void', nullptr);
        fRegistry->AddBuiltInComponent(kLetters, "Alpha", 'aaaa', &NewTestComponent, nullptr, nullptr, 0);
        fRegistry->AddBuiltInComponent(kLetters, "Beta", 'bbbb', &NewTestComponent, nullptr, nullptr, 0);
        fRegistry->RegisterFamily("Others", kOther, nullptr, nullptr, 'void', nullptr);
        fRegistry->AddBuiltInComponent(kOther, "Omega", 'oooo', &NewTestComponent, nullptr, nullptr, 0);
    }
    void TearDown() override {
        // Order matters here. Commands still queued go first, then the views, then the references
        // the test held on components, and the registry last, so nothing is taken away while
        // something built on it is still there.
        DropQueuedCommands();
        for (KView* tree : fTrees) delete tree;
        for (TExternalComponent* component : fComponents) component->Release();
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }

    /// Builds a test tree in the pane at `location`; the root is answered.
    template <class View = TSingleComponentChooser>
    View& Make(int16_t id = kChooserTree, Point32 location = {2, 2}, KView* superview = nullptr) {
        // Only a tree placed directly in the pane is noted for deletion. One built inside another
        // view is left to that view, which the test has put into fTrees itself; noting both would
        // name the inner tree for a second delete.
        KView* tree = GetViewServer().MakeViewTree(nullptr, superview ? superview : &fScreen.Pane(), id, location, true);
        if (!superview) fTrees.push_back(tree);
        auto* view = dynamic_cast<View*>(tree);
        EXPECT_NE(nullptr, view);
        return *view;
    }
    /// A new instance, released at the end of the test.
    TExternalComponent* NewComponent(OSType family, OSType id) {
        TExternalComponent* component = fRegistry->NewComponent(family, id);
        EXPECT_NE(nullptr, component);
        // The one reference that comes with a new instance belongs to the fixture and is released
        // in TearDown. A test that hands a reference over to a drop must therefore add one first.
        if (component) fComponents.push_back(component);
        return component;
    }
    /// Keeps `component` until the end of the test (it holds one reference).
    TExternalComponent* Keep(TExternalComponent* component) {
        // Null is let through without being stored, because GetComponent gives a null instance
        // while "None" is shown and TearDown calls Release on each stored entry.
        if (component) fComponents.push_back(component);
        return component;
    }
    /// One more reference to `component`, released at the end of the test: while it is held no
    /// other object can take its address.
    TExternalComponent* Hold(TExternalComponent* component) {
        component->AddRef();
        return Keep(component);
    }
    /// Chooses popup item `item` as the user does: the popup's value, then its message.
    static void Choose(TSingleComponentChooser& chooser, int32_t item) {
        // The value has to be set before the message is sent: the message carries no data, so the
        // chooser can learn the chosen item only from the popup.
        chooser.GetPopup()->SetCurrentItem(item, false);
        chooser.DoEvent(kPopupMessage, chooser.GetPopup(), nullptr);
    }
    /// The commands posted since the last call, taken from the application's queue (owned by
    /// the caller).
    std::vector<std::unique_ptr<KCommand>> TakeCommands() {
        std::vector<std::unique_ptr<KCommand>> commands;
        // Runs until the queue answers null, so it also clears out events that are not commands.
        // Those are deleted only if they are marked as freed when done; the others still belong to
        // someone else.
        while (KPostedEvent* event = fScreen.Application().NextQueuedEvent()) {
            if (auto* command = dynamic_cast<KCommand*>(event))
                commands.emplace_back(command);
            else if (event->IsFreedWhenDone())
                delete event;
        }
        return commands;
    }
    // The returned vector is destroyed at once, which deletes the commands without carrying them
    // out.
    void DropQueuedCommands() { TakeCommands(); }
    /// How many change events reached the pane.
    size_t ChangeEvents() const {
        // The pane's record keeps growing through a test, so a count covers everything since
        // fEvents was last cleared. Tests clear it just before the step they measure, and later
        // counts in the same test are running totals.
        return size_t(std::count_if(fScreen.fEvents.begin(), fScreen.fEvents.end(),
                                    [](const auto& entry) { return entry.first == kChangeEvent; }));
    }
    static TComponentView* ContentsView(TSingleComponentChooser& chooser) {
        // Null has two meanings here: the chooser has no contents, or its contents are not a
        // component view.
        return dynamic_cast<TComponentView*>(chooser.GetContentsView());
    }

    // Declared first and so destroyed last: the screen and its pane outlast the other members.
    field_screen::TFieldScreen fScreen{0, {}, field_screen::WithProgramResources::Yes};
    TComponentRegistry* fRegistry = nullptr;
    std::vector<TExternalComponent*> fComponents;
    std::vector<KView*> fTrees; // deleted before the components
};

} // namespace

// Each row builds a chooser of its own. The earlier ones stay in the pane until TearDown, which
// does no harm because every check asks the chooser directly.
TEST_F(SingleChooserTest, SetFamilyTitlesTheSectionFillsThePopupAndShowsTheInstance) {
    struct Case {
        const char* what;
        bool noneAllowed;
        OSType instance; // 0: none given
        std::vector<std::string> items;
        // Counted from 1, with "None" as item 1 where it is allowed. 'bbbb' is therefore item 3
        // with "None" and item 2 without it.
        int32_t shownItem;
        OSType currentID;
        bool contents;
    };
    const Case cases[] = {
        {"none allowed, no instance", true, 0, {"None", "Alpha", "Beta"}, 1, 0, false},
        {"none allowed, an instance", true, 'bbbb', {"None", "Alpha", "Beta"}, 3, 'bbbb', true},
        {"no none, no instance: the first component", false, 0, {"Alpha", "Beta"}, 1, 'aaaa', true},
        {"no none, an instance", false, 'bbbb', {"Alpha", "Beta"}, 2, 'bbbb', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSingleComponentChooser& chooser = Make();
        // A row with id 0 passes a null instance. The chooser then shows "None" if that is
        // allowed, and otherwise makes an instance of the first component, 'aaaa'.
        TExternalComponent* instance = c.instance ? NewComponent(kLetters, c.instance) : nullptr;
        chooser.SetFamily(kLetters, c.noneAllowed, true, instance);

        EXPECT_STREQ("Letters", chooser.GetTitle().GetText());
        std::vector<std::string> items;
        for (int16_t i = 1; i <= chooser.GetPopup()->CountItems(); ++i) {
            TString255 text;
            chooser.GetPopup()->GetItemText(i, text);
            items.push_back(text.GetText());
        }
        EXPECT_EQ(c.items, items);
        EXPECT_EQ(c.shownItem, chooser.GetPopup()->GetCurrentItem());
        EXPECT_EQ(c.currentID, chooser.GetCurrentID());
        EXPECT_EQ(c.contents, ContentsView(chooser) != nullptr);
        // Filling the chooser does not count as a change, not even when it had to pick the first
        // component by itself. SelectID, by contrast, does mark it as changed.
        EXPECT_FALSE(chooser.IsChanged());
        if (instance) {
            // The chooser shows a clone: the caller's instance stays the caller's.
            EXPECT_NE(instance, chooser.GetInstance());
            // Still only the fixture's reference: the chooser made its clone and kept no hold on
            // the original.
            EXPECT_EQ(1, instance->GetRefCount());
            // The contents view has to edit the chooser's own clone. If it were bound to the
            // caller's instance, edits would miss what GetInstance answers.
            EXPECT_EQ(chooser.GetInstance(), ContentsView(chooser)->GetComponent());
        }
    }
}

TEST_F(SingleChooserTest, APopupChoicePostsOneCommandWhoseDoAndUndoShowAndSendTheChange) {
    TSingleComponentChooser& chooser = Make();
    // "None" is allowed, so 'aaaa' is item 2 and 'bbbb' item 3 in the choices below.
    chooser.SetFamily(kLetters, true, true, NewComponent(kLetters, 'aaaa'));
    // Held, so that no later instance can take its address.
    TExternalComponent* shownBefore = Hold(chooser.GetInstance());

    // The current component again: nothing.
    Choose(chooser, 2);
    EXPECT_TRUE(TakeCommands().empty());

    Choose(chooser, 3);
    std::vector<std::unique_ptr<KCommand>> commands = TakeCommands();
    ASSERT_EQ(1u, commands.size());
    auto* change = dynamic_cast<TChangeComponentCommand*>(commands[0].get());
    ASSERT_NE(nullptr, change);
    // The command has number 0, offers no undo and does not count as a change to its context.
    // UndoIt still has to work when called directly, as it is further down.
    EXPECT_EQ(0, change->GetCommandNumber());
    EXPECT_FALSE(change->CanUndo());
    EXPECT_FALSE(change->CausesChange());
    EXPECT_EQ(fScreen.Pane().GetWindow(), change->GetContext());
    // Posting changes nothing yet.
    EXPECT_EQ(OSType('aaaa'), chooser.GetCurrentID());

    // Cleared here so that the counts start with DoIt: one event for doing, and a second one for
    // undoing.
    fScreen.fEvents.clear();
    change->DoIt();
    EXPECT_EQ(OSType('bbbb'), chooser.GetCurrentID());
    EXPECT_EQ(OSType('bbbb'), chooser.GetInstance()->GetComponentID());
    EXPECT_EQ(3, chooser.GetPopup()->GetCurrentItem());
    EXPECT_EQ(1u, ChangeEvents());

    change->UndoIt();
    EXPECT_EQ(OSType('aaaa'), chooser.GetCurrentID());
    EXPECT_EQ(OSType('aaaa'), chooser.GetInstance()->GetComponentID());
    EXPECT_NE(shownBefore, chooser.GetInstance()); // a clone of the old one
    EXPECT_EQ(2, chooser.GetPopup()->GetCurrentItem());
    EXPECT_EQ(2u, ChangeEvents());
    // After the undo the view must have moved on to the new clone too, not stayed with the
    // instance that DoIt replaced.
    EXPECT_EQ(chooser.GetInstance(), ContentsView(chooser)->GetComponent());
}

TEST_F(SingleChooserTest, AQueuedChoiceWhoseChooserWentDoesNothing) {
    enum class Step { Do, Redo, Undo };
    // A command can be done, redone or undone after its chooser has gone, and each way in must
    // notice this by itself. Each step gets a fresh chooser and command, since the chooser is
    // deleted in every round.
    for (Step step : {Step::Do, Step::Redo, Step::Undo}) {
        SCOPED_TRACE(step == Step::Do ? "do" : step == Step::Redo ? "redo" : "undo");
        TSingleComponentChooser& chooser = Make();
        chooser.SetFamily(kLetters, true, true, NewComponent(kLetters, 'aaaa'));
        Choose(chooser, 3);
        std::vector<std::unique_ptr<KCommand>> commands = TakeCommands();
        ASSERT_EQ(1u, commands.size());
        // The window closes its pane's chooser before the command's turn comes.
        fTrees.erase(std::find(fTrees.begin(), fTrees.end(), &chooser));
        delete &chooser;

        // Clears away whatever building and deleting the chooser may have sent, so an event
        // counted below can only come from the command.
        fScreen.fEvents.clear();
        KCommand& change = *commands[0];
        if (step == Step::Do) change.DoIt();
        if (step == Step::Redo) change.RedoIt();
        if (step == Step::Undo) change.UndoIt();
        EXPECT_EQ(0u, ChangeEvents());
    }
}

TEST_F(SingleChooserTest, TheNoneIdShowsNothingOrTheFirstComponentWithoutANoneItem) {
    struct Case {
        bool noneAllowed;
        OSType shownID; // 0: no instance
        int32_t item;
    };
    // Both cases end on item 1, but it is a different item: "None" with no instance in the first,
    // "Alpha" with a new 'aaaa' in the second. Starting from 'bbbb' makes sure that the selection
    // has to move in both.
    for (const Case& c : {Case{true, 0, 1}, Case{false, 'aaaa', 1}}) {
        SCOPED_TRACE(c.noneAllowed ? "none allowed" : "no none item");
        TSingleComponentChooser& chooser = Make();
        chooser.SetFamily(kLetters, c.noneAllowed, true, NewComponent(kLetters, 'bbbb'));
        chooser.SelectID(NoneComponentID, TSingleComponentChooser::SelectItem::Yes);
        EXPECT_EQ(c.shownID, chooser.GetInstance() ? chooser.GetInstance()->GetComponentID() : 0);
        EXPECT_EQ(c.item, chooser.GetPopup()->GetCurrentItem());
        EXPECT_EQ(c.shownID != 0, chooser.GetContentsView() != nullptr);
        EXPECT_TRUE(chooser.IsChanged());
        TExternalComponent* out = nullptr;
        // The answer is true even when "None" is shown and out stays null, so callers have to test
        // the instance itself and not the result.
        EXPECT_TRUE(chooser.GetComponent(out));
        EXPECT_EQ(c.shownID != 0, out != nullptr);
        // The instance handed out carries a reference that the caller must release; Keep passes it
        // to TearDown and ignores the null of the "None" case.
        Keep(out);
    }
}

TEST_F(SingleChooserTest, AComponentWithoutAParameterViewShowsAnEmptyAreaWithoutFailing) {
    // A family of its own, so that the component without a view does not turn up in the popups of
    // 'letr'. There is no "None" item, which makes Alpha item 1 and Nu item 2.
    constexpr OSType kMixed = 'mixd';
    fRegistry->RegisterFamily("Mixed", kMixed, nullptr, nullptr, 'void', nullptr);
    fRegistry->AddBuiltInComponent(kMixed, "Alpha", 'aaaa', &NewTestComponent, nullptr, nullptr, 0);
    fRegistry->AddBuiltInComponent(kMixed, "Nu", 'nnnn', &NewViewlessComponent, nullptr, nullptr, 0);
    TSingleComponentChooser& chooser = Make();
    // Shown first, and chosen after a component with a view, whose view goes.
    chooser.SetFamily(kMixed, false, true, NewComponent(kMixed, 'nnnn'));
    // A missing view resource leaves the contents empty instead of failing, and the popup still
    // moves to the component.
    EXPECT_EQ(nullptr, chooser.GetContentsView());
    EXPECT_EQ(2, chooser.GetPopup()->GetCurrentItem());
    chooser.SelectID('aaaa', TSingleComponentChooser::SelectItem::Yes);
    ASSERT_NE(nullptr, ContentsView(chooser));
    // The view of 'aaaa' must go even though nothing takes its place; otherwise it would stay on
    // screen and edit an instance that is no longer shown.
    chooser.SelectID('nnnn', TSingleComponentChooser::SelectItem::Yes);
    EXPECT_EQ(nullptr, chooser.GetContentsView());
    ASSERT_NE(nullptr, chooser.GetInstance());
    EXPECT_EQ('nnnn', chooser.GetInstance()->GetComponentID());
    TExternalComponent* out = nullptr;
    EXPECT_TRUE(chooser.GetComponent(out));
    // Keep runs inside the check, so the instance is already noted for release when its pointer is
    // tested.
    ASSERT_NE(nullptr, Keep(out));
    EXPECT_EQ('nnnn', out->GetComponentID());
}

TEST_F(SingleChooserTest, RejectObjectFailsForAnyObjectAndAnIdWithoutItemFails) {
    TSingleComponentChooser& chooser = Make();
    chooser.SetFamily(kLetters, true, true, nullptr);
    // Null is the one argument let through. Any object will do for the failing call, and the
    // chooser itself is simply the nearest one at hand.
    EXPECT_EQ(nullptr, chooser.RejectObject(nullptr));
    EXPECT_FAILURE(chooser.RejectObject(&chooser), -1);
    // 'oooo' is registered, but under 'othr', so the popup of 'letr' has no item to select for it.
    // SetComponent fails with -50 in that case.
    EXPECT_FAILURE(chooser.SetComponent(NewComponent(kOther, 'oooo'), TSingleComponentChooser::SelectItem::Yes), -50);
}

TEST_F(SingleChooserTest, TheSectionStateFollowsTheInstanceAndTheInstanceFollowsTheState) {
    TSingleComponentChooser& chooser = Make();
    TExternalComponent* collapsedOne = NewComponent(kLetters, 'bbbb');
    // Collapsed before the chooser ever sees it, while collapsedByUser below gets the same state
    // through the section. Both ways have to lead to the same result.
    collapsedOne->SetIsEx(false);
    chooser.SetFamily(kLetters, true, true, NewComponent(kLetters, 'aaaa'));
    EXPECT_EQ(kCollapsibleExpanded, chooser.GetState());

    // The user collapses: the shown instance remembers it.
    chooser.ToggleState(true);
    EXPECT_FALSE(chooser.GetInstance()->GetIsEx());
    TExternalComponent* collapsedByUser = nullptr;
    // The instance handed out carries the collapsed state with it, which lets the loop below give
    // it back as an instance collapsed earlier.
    chooser.GetComponent(collapsedByUser);
    Keep(collapsedByUser);

    // A new instance starts expanded.
    chooser.SelectID('bbbb', TSingleComponentChooser::SelectItem::Yes);
    EXPECT_EQ(kCollapsibleExpanded, chooser.GetState());
    EXPECT_TRUE(chooser.GetContentsView()->IsShown());
    EXPECT_TRUE(chooser.GetInstance()->GetIsEx());

    // Instances collapsed earlier come back collapsed.
    for (TExternalComponent* instance : {collapsedByUser, collapsedOne}) {
        chooser.SetComponent(instance, TSingleComponentChooser::SelectItem::Yes);
        EXPECT_EQ(kCollapsibleCollapsed, chooser.GetState());
        EXPECT_FALSE(chooser.GetContentsView()->IsShown());
        EXPECT_FALSE(chooser.GetInstance()->GetIsEx());
        // Goes back to a new, expanded instance between rounds. Without it the second round would
        // start out collapsed and could pass without the state being applied.
        chooser.SelectID('aaaa', TSingleComponentChooser::SelectItem::Yes);
    }

    // Expanding again is remembered too.
    chooser.SetComponent(collapsedOne, TSingleComponentChooser::SelectItem::Yes);
    chooser.SetState(kCollapsibleExpanded, true);
    EXPECT_TRUE(chooser.GetInstance()->GetIsEx());
}

TEST_F(SingleChooserTest, TheSizeCoversThePopupHeaderAndOnlyWhileExpandedTheContents) {
    TSingleComponentChooser& chooser = Make();
    // Without a "None" item and without an instance, Alpha is shown, so there are contents to
    // measure.
    chooser.SetFamily(kLetters, false, true, nullptr);
    const Rect32 popup = chooser.GetPopupFrame();
    const Rect32 title = chooser.GetTitleRect();
    // The popup follows the title; the contents sit at (20, 16) in a frame grown by 4, raised by 8.
    EXPECT_EQ(title.right + kChooserPopupGap, popup.left);
    EXPECT_EQ(kChooserPopupTop, popup.top);
    EXPECT_EQ(kChooserContentsLocation, chooser.GetContentsView()->GetLocation());
    const Rect32 frame = chooser.GetContentFrame();
    // Rectangles are given as top, left, bottom, right. The contents are 30 high and 120 wide,
    // which makes the frame 8, 12, 54, 140: each side moves out by 4, and the top moves up by a
    // further 8.
    EXPECT_EQ((Rect32{20 - 4 - 8, 16 - 4, 20 + 30 + 4, 16 + 120 + 4}), frame);

    const int32_t right = std::max(popup.right, frame.right) + 2;
    // Points are given as vertical, then horizontal. The section ends 2 beyond its lowest and
    // rightmost parts, so the height here is 54 + 2 = 56.
    EXPECT_EQ((Point32{frame.bottom + 2, right}), chooser.GetSize());
    chooser.SetState(kCollapsibleCollapsed, true);
    // Once collapsed, the height comes from the lowest of the popup, the title and the disclosure
    // box, and the contents frame no longer counts in either direction.
    EXPECT_EQ((Point32{std::max({popup.bottom, title.bottom, kDisclosureBox.bottom}) + 2,
                       std::max(popup.right, title.right) + 2}),
              chooser.GetSize());

    // A wider popup frame widens the section.
    Rect32 wide = popup;
    wide.right = 400;
    chooser.SetPopupFrame(wide);
    EXPECT_EQ(wide, chooser.GetPopupFrame());
    // The section is still collapsed, so the popup alone decides the width: 400 + 2.
    EXPECT_EQ(402, chooser.GetSize().h);
}

// The calculation works on plain rectangles and needs no screen, so this test does without the
// fixture.
TEST(ChooserSectionSize, CountsThePreviewWhileExpandedAndOnlyThePopupInOtherStates) {
    // The contents are the frame worked out in the test above. The title reaches one lower than
    // the popup (18 against 17), which is what tells the collapsed case from the unknown state.
    const Rect32 popup{2, 60, 17, 110}, title{2, 25, 18, 55}, contents{8, 12, 54, 140}, preview{20, 16, 90, 200};
    struct Case {
        int32_t state;
        Rect32 preview;
        Point32 size;
    };
    // Expanded with an empty preview, the contents decide: 54 + 2 and 140 + 2. With the preview it
    // becomes 90 + 2 and 200 + 2. Collapsed, the title gives 18 + 2 and the popup 110 + 2. State 7
    // is neither of the two and counts the popup alone, 17 + 2.
    const Case cases[] = {
        {kCollapsibleExpanded, {}, {56, 142}},
        {kCollapsibleExpanded, preview, {92, 202}},
        {kCollapsibleCollapsed, preview, {20, 112}},
        {7, preview, {19, 112}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.size, CalcChooserSectionSize(c.state, popup, title, contents, c.preview)) << c.state;
}

TEST_F(SingleChooserTest, DropsOfTheFamilyAreTakenAndOthersRefused) {
    TSingleComponentChooser& target = Make();
    target.SetFamily(kLetters, true, true, NewComponent(kLetters, 'aaaa'));
    TExternalComponent* shown = Hold(target.GetInstance());

    TPointerList otherFamily;
    // A flavor list stores the four-character code in the pointer value itself; there is nothing
    // behind it to dereference or free.
    otherFamily.Append(reinterpret_cast<void*>(uintptr_t(kOther)));
    OSType flavor = 0;
    EXPECT_EQ(nullptr, target.MakeDropTarget({30, 30}, otherFamily, flavor));

    TPointerList letters;
    // The foreign flavor comes first on purpose: the chooser has to search the whole list and
    // report the flavor that matched, not the first one.
    letters.Append(reinterpret_cast<void*>(uintptr_t(kOther)));
    letters.Append(reinterpret_cast<void*>(uintptr_t(kLetters)));
    std::unique_ptr<KObject> made(target.MakeDropTarget({30, 30}, letters, flavor));
    auto* drop = dynamic_cast<TComponentDropTarget*>(made.get());
    ASSERT_NE(nullptr, drop);
    EXPECT_EQ(kLetters, flavor);

    // The same component: the shown instance stays and takes the dropped one's state.
    TExternalComponent* sameComponent = fRegistry->NewComponent(kLetters, 'aaaa');
    sameComponent->SetIsEx(false);
    fScreen.fEvents.clear();
    drop->Drop(nullptr, flavor, sameComponent, kDropCopy, {30, 30});
    // Compared with an instance that is still held, so an equal address really means the same
    // object and not a new one at the same place.
    EXPECT_EQ(shown, target.GetInstance());
    EXPECT_FALSE(shown->GetIsEx());
    EXPECT_EQ(kCollapsibleCollapsed, target.GetState());
    EXPECT_EQ(1u, ChangeEvents());

    // Another component replaces it with a clone.
    TExternalComponent* another = NewComponent(kLetters, 'bbbb');
    another->AddRef(); // the drop's, released by the drop
    // The count of another goes from 2 back to 1: the drop gives up its reference, and the chooser
    // shows a clone without holding on to the original.
    drop->Drop(nullptr, flavor, another, kDropCopy, {30, 30});
    EXPECT_EQ(OSType('bbbb'), target.GetCurrentID());
    EXPECT_NE(another, target.GetInstance());
    EXPECT_EQ(1, another->GetRefCount());
    EXPECT_EQ(2u, ChangeEvents());
}

TEST_F(SingleChooserTest, ListDropsShowTheFirstInstanceAndOtherDragsAreNotRead) {
    // A multiple chooser's elements arrive as a list, not as one instance; the clones of a copy
    // are the drop's to release, the instances of a move stay their chooser's.
    class TOtherSource final : public KDragSource {
    public:
        // The Drop under test has to tell this source from a list source by its kind, since it
        // offers no view either.
        KView* GetSourceView() override { return nullptr; }
    };
    struct Case {
        const char* what;
        int32_t action;
        bool fromList;
        OSType shown;
        uint32_t events;
    };
    const Case cases[] = {
        {"a copied list: its first instance's component, clones released", kDropCopy, true, 'bbbb', 1},
        {"a moved list: the same, the instances left to their owner", kDropMove, true, 'bbbb', 1},
        {"another kind of drag: nothing is read", kDropCopy, false, 'aaaa', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSingleComponentChooser& target = Make();
        target.SetFamily(kLetters, true, true, NewComponent(kLetters, 'aaaa'));
        // NewComponent and Hold each note the instance for release, so it starts with exactly two
        // references, both the test's.
        TExternalComponent* first = Hold(NewComponent(kLetters, 'bbbb'));
        TExternalComponent* second = Hold(NewComponent(kLetters, 'aaaa'));
        TPointerList dropped;
        dropped.Append(first);
        dropped.Append(second);
        // For a copy the count rises to 3 and must come back to 2. For a move nothing is added, so
        // a release by the drop would show up as 1. The unknown source gets no extra references,
        // because its data is not touched.
        if (c.action == kDropCopy && c.fromList) { // the drop's references to its clones
            first->AddRef();
            second->AddRef();
        }
        // The same list of instances is dropped in all three cases; only the source passed along
        // tells the drop target whether to read it as a list.
        TComponentListDragSource listSource(nullptr, kLetters, {first, second});
        TOtherSource otherSource;
        TComponentDropTarget drop(&target);
        OSType flavor = kLetters;
        fScreen.fEvents.clear();
        drop.Drop(c.fromList ? static_cast<KDragSource*>(&listSource) : &otherSource, flavor, &dropped, c.action,
                  {30, 30});
        // The first instance is 'bbbb' and the second 'aaaa', the component already shown. Taking
        // the second one would therefore leave the chooser at 'aaaa' and be noticed here.
        EXPECT_EQ(c.shown, target.GetCurrentID());
        EXPECT_EQ(c.events, ChangeEvents());
        EXPECT_EQ(2, first->GetRefCount()); // the test's two: any the drop owned went back
        EXPECT_EQ(2, second->GetRefCount());
    }
}

TEST_F(SingleChooserTest, TheDragSourceOffersTheFamilyAndGivesAClone) {
    TSingleComponentChooser& chooser = Make();
    chooser.SetFamily(kLetters, true, true, NewComponent(kLetters, 'bbbb'));
    TComponentDragSource source(&chooser, chooser.GetInstance());
    EXPECT_EQ(1, source.GetFlavors().Count());
    EXPECT_TRUE(KDragSource::HasFlavor(source.GetFlavors(), kLetters));
    EXPECT_EQ(&chooser, source.GetSourceView());
    // A flavor the source did not offer yields null, not an instance of the wrong family.
    EXPECT_EQ(nullptr, source.GetData(kOther, kDropCopy));
    // The clone comes with a reference for whoever asked for it, here passed on to the fixture.
    auto* data = Keep(static_cast<TExternalComponent*>(source.GetData(kLetters, kDropCopy)));
    ASSERT_NE(nullptr, data);
    EXPECT_NE(chooser.GetInstance(), data);
    EXPECT_EQ(OSType('bbbb'), data->GetComponentID());
}

TEST_F(SingleChooserTest, AChooserThatLeavesItsWindowLetsGoOfItsInstance) {
    TSingleComponentChooser& chooser = Make();
    chooser.SetFamily(kLetters, true, true, NewComponent(kLetters, 'bbbb'));
    // Removing only detaches the chooser; the object lives on and can still be asked what it
    // shows.
    fScreen.Pane().RemoveSubView(&chooser);
    EXPECT_EQ(nullptr, chooser.GetInstance());
    EXPECT_EQ(nullptr, chooser.GetContentsView());
    // It is still in fTrees, so it is put back where Make had placed it before TearDown deletes
    // it.
    fScreen.Pane().AddSubView(&chooser);
}

TEST_F(SingleChooserTest, TheListBuildsItsSectionsInOrderAndAlignsTheirPopups) {
    auto& list = Make<TSingleCompChooserListView>(kListTree);
    ASSERT_EQ(2, list.CountItems());
    auto* first = dynamic_cast<TSingleComponentChooser*>(list.GetViewAt(1));
    auto* second = dynamic_cast<TSingleComponentChooser*>(list.GetViewAt(2));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // The two sections come out of the resource with different states, so a loader that ignored
    // the stored state would be caught by one of them.
    EXPECT_EQ(kCollapsibleExpanded, first->GetState());
    EXPECT_EQ(kCollapsibleCollapsed, second->GetState());

    // Made from 'CLPS' 7724. A long family name pushes the second popup further right.
    fRegistry->RegisterFamily("A family with a long name", 'long', nullptr, nullptr, 'void', nullptr);
    fRegistry->AddBuiltInComponent('long', "Lengthy component name", 'llll', &NewTestComponent, nullptr, nullptr, 0);
    first->SetFamily(kLetters, false, true, nullptr);
    second->SetFamily('long', false, true, nullptr);
    const Rect32 firstPopup = first->GetPopupFrame(), secondPopup = second->GetPopupFrame();
    // These conditions give the alignment something to do: the second popup starts further right
    // and is wider, so the first has to change both its left edge and its width.
    ASSERT_LT(firstPopup.left, secondPopup.left);
    ASSERT_LT(firstPopup.right - firstPopup.left, secondPopup.right - secondPopup.left);

    list.AlignHeaders();
    // Both popups get the largest left edge and the largest width, with their own top and bottom
    // kept. Here both maxima come from the second popup, so the right edge works out as that
    // popup's own right.
    const Rect32 aligned{firstPopup.top, secondPopup.left, firstPopup.bottom,
                         secondPopup.left + secondPopup.right - secondPopup.left};
    EXPECT_EQ(aligned, first->GetPopupFrame());
    EXPECT_EQ(aligned, second->GetPopupFrame());
    // The sections stay stacked one below the other with a gap of 3.
    EXPECT_EQ(first->GetFrame().bottom + 3, second->GetFrame().top);
}

TEST_F(SingleChooserTest, AChooserListCutInsideAnEntryFailsAndKeepsTheEntriesBefore) {
    auto& list = Make<TSingleCompChooserListView>(kListTree);
    // The list already holds the two sections of its tree. The whole entry before the cut is added
    // as the third and stays there after the failure; nothing is rolled back.
    EXPECT_FAILURE(list.LoadFromResource(kCutSections), kResourceFileDamaged);
    ASSERT_EQ(3, list.CountItems());
    EXPECT_NE(nullptr, dynamic_cast<TSingleComponentChooser*>(list.GetViewAt(3)));
    // A missing resource adds nothing.
    list.LoadFromResource(7799);
    EXPECT_EQ(3, list.CountItems());
}

TEST_F(SingleChooserTest, ThePreviewChooserHostsTheContentsBesideThePreview) {
    GetUIDefaults().faceColor = field_screen::SystemColor(COLOR_BTNFACE);
    fScreen.Field().SetShown(false, false);
    // The group erases its background, so the dumped picture shows the chooser on the dialog's
    // face colour.
    auto* group = new KView;
    group->InitView(nullptr, &fScreen.Pane(), {0, 0}, {160, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    group->AddDrawer(new KEraseDrawer, 10, false);
    // Noted by hand, because Make does not record a tree that is built inside another view.
    fTrees.push_back(group);
    auto& chooser = Make<TSingleCompChooserWithPreview>(kPreviewChooserTree, {4, 4}, group);
    KView* frame = chooser.GetPreviewFrameView();
    ASSERT_NE(nullptr, frame);
    auto* preview = dynamic_cast<TSingleBlankPreview*>(chooser.GetPreview());
    ASSERT_NE(nullptr, preview);
    // The preview frame is already there when the tree is built but stays hidden until a component
    // is chosen.
    EXPECT_FALSE(frame->IsShown());

    chooser.SetFamily(kLetters, true, true, NewComponent(kLetters, 'aaaa'));
    KView* contents = chooser.GetContentsView();
    ASSERT_NE(nullptr, contents);
    EXPECT_EQ(chooser.GetHost(), contents->GetSuperView());
    // The host shrinks or grows to exactly the size of the contents placed in it.
    EXPECT_EQ(contents->GetSize(), chooser.GetHost()->GetSize());
    EXPECT_EQ(kChooserContentsLocation, frame->GetLocation());
    // As tall as the preview + 15 (the contents are 30 high, the preview 40).
    EXPECT_EQ(55, frame->GetSize().v);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(chooser.GetInstance(), preview->GetComponent());
    EXPECT_TRUE(preview->IsImageMode());
    // The section ends below the preview frame here: 4 for the grown frame and 2 for the margin
    // that each section keeps.
    EXPECT_EQ(frame->GetFrame().bottom + 4 + 2, chooser.GetSize().v);
    field_screen::DumpScreen(fScreen.Pane(), "SingleChooserWithPreview.png");

    // Change events render the preview again at once.
    const int32_t builds = preview->fBuilds;
    chooser.DoEvent(kChangeEvent, &chooser, nullptr);
    EXPECT_EQ(builds + 1, preview->fBuilds);

    chooser.SetState(kCollapsibleCollapsed, true);
    EXPECT_FALSE(frame->IsShown());
    chooser.SetState(kCollapsibleExpanded, true);
    EXPECT_TRUE(frame->IsShown());

    // None: no component, out of image mode, nothing in the host.
    chooser.SelectID(NoneComponentID, TSingleComponentChooser::SelectItem::Yes);
    // The preview has to let go of the component along with the chooser, or it would go on
    // referring to an instance that is no longer shown.
    EXPECT_EQ(nullptr, preview->GetComponent());
    EXPECT_FALSE(preview->IsImageMode());
    EXPECT_EQ(0, chooser.GetHost()->CountSubViews());
}

TEST_F(SingleChooserTest, ADragOnTheScreenCarriesACloneToAnotherChooserOfTheFamily) {
    // On the dialog's face colour, without the screen's number field.
    GetUIDefaults().faceColor = field_screen::SystemColor(COLOR_BTNFACE);
    fScreen.Field().SetShown(false, false);
    auto* group = new KView;
    group->InitView(nullptr, &fScreen.Pane(), {0, 0}, {160, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    group->AddDrawer(new KEraseDrawer, 10, false);
    fTrees.push_back(group);
    TSingleComponentChooser& source = Make(kChooserTree, {4, 4}, group);
    TSingleComponentChooser& target = Make(kChooserTree, {84, 4}, group);
    // A chooser of 'othr' within reach of the same drag, so the refusal is tested with a real drop
    // on the screen and not just with a list of flavors.
    TSingleComponentChooser& stranger = Make(kChooserTree, {84, 154}, group);
    source.SetFamily(kLetters, true, true, NewComponent(kLetters, 'bbbb'));
    target.SetFamily(kLetters, true, true, NewComponent(kLetters, 'aaaa'));
    stranger.SetFamily(kOther, true, true, NewComponent(kOther, 'oooo'));
    TExternalComponent* sourceInstance = source.GetInstance();
    const int32_t sourceReferences = sourceInstance->GetRefCount(); // the chooser's and its view's
    field_screen::DumpScreen(fScreen.Pane(), "SingleChooserBeforeDrag.png");

    // From the source's title to `to` (the pane's coordinates), as the user drags.
    const auto drag = [&](Point32 to) {
        // The start is in the source's own coordinates and the end in the pane's, so each is
        // converted to the screen through its own view.
        const Point32 start{10, 40};
        const POINT at = fScreen.OnScreen(source, start);
        const POINT end = fScreen.OnScreen(fScreen.Pane(), to);
        // The path of the mouse is set up before the press, so that it is ready when the tracking
        // below follows it.
        drag_screen::ScriptDrag(at, end);
        KEvent event(nullptr);
        event.fClickCount = 1;
        EXPECT_TRUE(source.DoMouseDown(start, event, nullptr));
        // Pressing the button does not drag yet; it posts a tracker, which the test takes from the
        // queue and runs itself in place of the application's loop.
        std::vector<std::unique_ptr<KCommand>> posted = TakeCommands();
        ASSERT_EQ(1u, posted.size());
        auto* tracker = dynamic_cast<KDragTracker*>(posted[0].release());
        ASSERT_NE(nullptr, tracker);
        // The tracker was released from its unique_ptr above, so TrackMouse now has it, and the
        // object it answers is deleted here.
        delete fScreen.Application().TrackMouse(start, {1, 1}, tracker);
        drag_screen::EndDrag();
    };

    // Onto a chooser of another family: refused, nothing changes.
    fScreen.fEvents.clear();
    TExternalComponent* strangerInstance = Hold(stranger.GetInstance());
    // The stranger sits at 84, 154, so this point lies 16 down and 46 across inside it.
    drag({100, 200});
    EXPECT_EQ(strangerInstance, stranger.GetInstance());
    EXPECT_EQ(OSType('oooo'), stranger.GetCurrentID());
    EXPECT_EQ(0u, ChangeEvents());

    // Onto the other chooser of the family: a clone of the source's instance is shown there.
    drag({100, 60});
    EXPECT_EQ(OSType('bbbb'), target.GetCurrentID());
    EXPECT_EQ(3, target.GetPopup()->GetCurrentItem());
    EXPECT_NE(sourceInstance, target.GetInstance());
    EXPECT_EQ(sourceInstance, source.GetInstance());
    // The whole drag must leave the source's instance with as many references as before: a clone
    // travelled, and nobody kept the original.
    EXPECT_EQ(sourceReferences, sourceInstance->GetRefCount());
    EXPECT_EQ(1u, ChangeEvents());
    field_screen::DumpScreen(fScreen.Pane(), "SingleChooserAfterDrag.png");

    // The same component again: the target keeps its instance and takes the dropped state.
    source.SetState(kCollapsibleCollapsed, true);
    TExternalComponent* shown = Hold(target.GetInstance());
    drag({100, 60});
    EXPECT_EQ(shown, target.GetInstance());
    EXPECT_EQ(kCollapsibleCollapsed, target.GetState());
    // Counted since before the refused drag: one event for each accepted drop. Collapsing the
    // source in between sent none.
    EXPECT_EQ(2u, ChangeEvents());
    field_screen::DumpScreen(fScreen.Pane(), "SingleChooserSameComponentDropped.png");
}

TEST_F(SingleChooserTest, TheMovieChooserStopsItsPlayingMovieBeforeItHidesOrCollapses) {
    // Local to this test, while the players live on in fTrees until TearDown. Each player
    // therefore has to give the movie up at the end of its round.
    TMovieRef movie;
    for (bool withMovie : {false, true}) {
        SCOPED_TRACE(withMovie ? "a movie shown" : "no movie");
        auto* chooser = new TSingleCoChWithMoviePreview;
        chooser->InitView(nullptr, &fScreen.Pane(), {2, 2}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent);
        fTrees.push_back(chooser);
        auto* player = new TStopRecordingPlayer;
        player->InitView(nullptr, nullptr, {0, 0}, {40, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
        // The id is given before the player becomes the contents, so that the chooser can find it
        // as its movie player from the start.
        player->SetId(kMoviePlayerViewId);
        chooser->SetContents(player, true);
        if (withMovie) player->SetMovie(&movie, false, false);
        const std::vector<OSType> none, once{kStopMovieHandlerId}, twice{kStopMovieHandlerId, kStopMovieHandlerId};

        chooser->SetState(kCollapsibleCollapsed, true);
        // Without a movie there is nothing to stop, and the chooser must then send no event at
        // all.
        EXPECT_EQ(withMovie ? once : none, player->fStops);
        EXPECT_FALSE(player->IsShown());
        chooser->SetShown(false, true);
        // Hiding the whole chooser sends its own stop, although the player is already hidden by
        // the collapse. The total is therefore two, not one.
        EXPECT_EQ(withMovie ? twice : none, player->fStops);
        chooser->SetShown(true, true);
        chooser->SetState(kCollapsibleExpanded, true);
        // Showing and expanding again must not send a stop; the count stays where hiding left it.
        EXPECT_EQ(withMovie ? twice : none, player->fStops);
        // Takes the movie away from the player before the local movie goes out of scope.
        player->SetMovie(nullptr, false, false);
    }
}

} // namespace TSingleComponentChooserTestFile

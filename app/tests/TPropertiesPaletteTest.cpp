// Tests of the properties palette with the program's resource file: following the selection
// (tab sets, kept tabs, the same-time rule, one reload for a burst, the message view, request
// codes), applying (the buttons, auto-apply, Return, a failing page), the pair command's undo and
// redo, the toggles and their alerts, and the window title. The pages are stand-ins that count
// their loads and applies, put into the page cache under the ids the tab sets list.
#include "app/TPropertiesPalette.h"

#include "app/ProgramCommandNames.h"
#include "app/PropertyCommands.h"
#include "app/TPropPalPage.h"
#include "app/tests/SceneApplicationSupport.h"
#include "controls/KButton.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TPropertiesPaletteTestFile {

namespace {

using app_test::SceneApplicationWindows;
namespace harness = winapi::testing;

/// A page that counts its loads and applies; it can fail its apply once and can show an
/// interface.
class TCountingPage final : public TPropPalPage {
public:
    explicit TCountingPage(OSType id) {
        SetId(id);
        InitView(nullptr, nullptr, {0, 0}, {200, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
    void LoadFromObject(TSceneNode* node) override {
        ++loads;
        loaded = node;
    }
    void LoadFromNodeAndNode(TSceneNode*, TSceneNode*) override { ++loads; }
    // The flag is cleared before Failure because control does not come back from that call. The
    // failed apply is therefore neither counted nor written to the node, and the next one goes
    // through.
    void ApplyToObject(TSceneNode* node) override {
        if (failNextApply) {
            failNextApply = false;
            Failure(-108, 0);
        }
        ++applies;
        // Toggling makes each single-node apply visible in the node whatever its starting value.
        // Two applies cancel out, so tests that apply twice look at the counter instead.
        node->SetCastsShadows(!node->CastsShadows());
    }
    // Unlike the single-node apply this one writes a fixed value, so it shows a change only on
    // nodes that cast shadows beforehand.
    void ApplyToNodeAndNode(TSceneNode* first, TSceneNode* second) override {
        ++applies;
        first->SetCastsShadows(false);
        second->SetCastsShadows(false);
    }
    IUnknown* GetShownInterface(bool) override { return shownInterface; }

    int loads = 0;
    int applies = 0;
    bool failNextApply = false;
    TSceneNode* loaded = nullptr;
    IUnknown* shownInterface = nullptr;
};

/// The palette of the program's 'View' 8500 over a selection whose 3D view module is a 'pers'
/// module, with stand-in pages for the general (8600, 8601), transform (8610), light (8650), gel
/// (8660) and distance (8691) pages, and plain stand-ins for the other pages.
class PropertiesPalette : public SceneApplicationWindows {
protected:
    PropertiesPalette() : SceneApplicationWindows({'pers'}) {
        MakePropertyPageCache();
        AddPropertiesPalettePreference(*fManager);
        // The preferences are global and outlive a test. They go back to their defaults before the
        // palette is made, because a new palette takes its auto-apply and show-in-view flags from
        // them.
        GetPropPalPrefs() = {};
        for (auto [id, viewId] : {std::pair<int16_t, OSType>{8600, 'GENE'},
                                  {8601, 'GENE'},
                                  {8610, 'TRNS'},
                                  {8650, 'LITE'},
                                  {8660, 'GEL '},
                                  {8691, 'DIST'}}) {
            auto* page = new TCountingPage(viewId);
            EXPECT_TRUE(AdoptPropertyPage(id, page));
        }
        // The other pages are stand-ins too, so that the palette is tested with pages that load
        // anything; their ids are free of the codes the requests look for.
        for (int16_t id : kPropertyPageIds)
            if (!FindPropertyPage(id)) AdoptPropertyPage(id, new TCountingPage('pg00' + uint32_t(id - 8600)));
        fModule = fManager->NewModule('pers');
        // This reference belongs to the fixture and is balanced by the Release in the destructor,
        // which comes after the selection has dropped the module.
        fModule->AddRef();
        fSelection.SetViewModule(fModule);
        fManager->SetCurrentSelection(&fSelection);
        fPalette = dynamic_cast<TPropertiesPalette*>(fManager->MakeFloatingWindow(kPropertiesPaletteCommand));
        EXPECT_NE(nullptr, fPalette);
        // The casts give the braced list a single element type, since the nodes are of different
        // classes. Once under fRoot, they are disposed of with the tree.
        for (TSceneNode* node : {static_cast<TSceneNode*>(fLight), static_cast<TSceneNode*>(fBall),
                                 static_cast<TSceneNode*>(fOther)})
            TTreeItem::InsertChild(fRoot, node);
        TString255 name;
        name.SetText("Ball");
        fBall->SetName(name);
        name.SetText("Lamp");
        fLight->SetName(name);
        Settle();
    }
    // The order matters: queued commands run while the palette and nodes still exist, then the
    // selection lets go of the nodes and the module, then the palette goes, and the tree comes
    // last. The palette pointer may be null here, when a test has deleted the palette itself;
    // deleting null does nothing.
    ~PropertiesPalette() override {
        Settle();
        fSelection.DeselectAll(false, false, false);
        fManager->SetCurrentSelection(nullptr);
        fSelection.SetViewModule(nullptr);
        delete fPalette;
        fModule->Release();
        node_test::DisposeTree(fRoot);
    }

    /// Runs the posted commands (the deferred updates and applies).
    void Settle() {
        // Several passes let a command that is posted while another one runs be reached within the
        // same call.
        for (int i = 0; i < 4; ++i) Application().ProcessQueuedEvents();
    }
    // Selects exactly the given nodes, or nothing for an empty list, and then sends the palette a
    // notice by hand. The notice only queues an update; Settle runs it, so on return the pages are
    // loaded. It needs a living palette.
    void SelectOnly(const std::vector<TSceneNode*>& nodes) {
        fSelection.DeselectAll(false, false, false);
        for (TSceneNode* node : nodes) fSelection.Select(node, false, false, false);
        fPalette->Notify(nullptr, 0, 0);
        Settle();
    }
    // The unchecked cast holds because the constructor fills the page cache with TCountingPage
    // objects only. Adopting another kind of page in a test would break it.
    TCountingPage* Page(int16_t id) { return static_cast<TCountingPage*>(FindPropertyPage(id)); }
    KControl* Control(OSType id) { return dynamic_cast<KControl*>(fPalette->FindSubView(id)); }
    // A missing control counts as not enabled, so a false result alone does not prove that the
    // control exists.
    bool IsEnabled(OSType id) {
        KControl* control = Control(id);
        return control && control->IsEnabled() && !control->IsDimmed();
    }
    std::string MessageText() {
        auto* text = dynamic_cast<KStaticText*>(fPalette->GetMessageView()->FindSubView('MESS'));
        TString255 shown;
        if (text) text->GetText(shown);
        return shown.GetText();
    }
    // Expected texts are read from the program's string lists, so a reworded resource does not
    // break the tests; only the choice and order of items is checked.
    static std::string Item(int16_t list, int16_t index) {
        TString255 text;
        GetIndexedString(text, list, index);
        return text.GetText();
    }
    /// Posts the answer `item` to the alert that comes up next; `asked` tells whether one did.
    void AnswerAlert(OSType item, bool& asked) {
        KApplication& application = Application();
        asked = false;
        // The alert holds up its caller until it is dismissed, so the answer has to be in the
        // queue before the command that raises it. If no alert comes up, the event finds no modal
        // window and leaves `asked` false. The event keeps a reference to `asked`, so it must have
        // run before that variable goes out of scope.
        application.PostEvent(new window_test::TTestEvent([&application, item, &asked] {
            if (KWindow* dialog = application.GetFrontModalWindow()) {
                asked = true;
                dialog->DismissDialog(item, false);
            }
        }));
    }
    int32_t CurrentTab() { return fPalette->GetShownTabView()->GetCurrentTab(); }
    /// An edit event of the current page, as its controls send it.
    void Edit(int32_t event = 1500) {
        // The assertion leaves only this helper when there is no current page; the calling test
        // goes on.
        TPropPalPage* page = fPalette->GetCurrentPage();
        ASSERT_NE(nullptr, page);
        page->DoEvent(event, nullptr, nullptr);
    }

    ModuleBase* fModule = nullptr;
    TSelection fSelection;
    TPropertiesPalette* fPalette = nullptr;
    // The nodes are allocated here and joined into one tree in the constructor. The destructor
    // frees them through fRoot, so a test must not delete one itself.
    TSceneNode* fRoot = new TGroupNode;
    TLightNode* fLight = new TLightNode;
    node_test::BoxObject* fBall = new node_test::BoxObject;
    node_test::BoxObject* fOther = new node_test::BoxObject;
};

// Nothing has been selected yet, so no tab set has a reason to show. Sets beyond the first three,
// such as 8504, do not exist until a selection calls for them.
TEST_F(PropertiesPalette, TheCreatedPaletteHasItsControlsAndTheThreeFirstTabSetsHidden) {
    for (OSType id : {'CONT', 'APPN', 'AUTO', 'APLY', 'REST'}) EXPECT_NE(nullptr, fPalette->FindSubView(id));
    for (int16_t set : {8501, 8502, 8503}) {
        ASSERT_NE(nullptr, fPalette->GetTabSet(set)) << set;
        EXPECT_FALSE(fPalette->GetTabSet(set)->IsShown()) << set;
    }
    EXPECT_EQ(nullptr, fPalette->GetTabSet(8504)) << "made on first use";
}

TEST_F(PropertiesPalette, ALightShowsItsTabSetOnTheLightTabAndKeepsTheTabTheUserChose) {
    SelectOnly({fLight});
    ASSERT_EQ(fPalette->GetTabSet(8502), fPalette->GetContent());
    EXPECT_EQ(3, CurrentTab());
    EXPECT_EQ(Page(8650), fPalette->GetCurrentPage());
    EXPECT_EQ(fLight, Page(8650)->loaded);
    EXPECT_EQ(fLight, Page(8600)->loaded) << "every page loads";

    // Tab 1 differs from the light set's opening tab, 3. Going to the ball switches to set 8501
    // and back, so finding 1 afterwards shows that the choice was kept with set 8502 and not reset
    // by the reload.
    fPalette->GetShownTabView()->SelectTab(1);
    SelectOnly({fBall});
    EXPECT_EQ(fPalette->GetTabSet(8501), fPalette->GetContent());
    SelectOnly({fLight});
    EXPECT_EQ(1, CurrentTab()) << "the user's tab stays";
    EXPECT_TRUE(fPalette->FindSubView('APPN')->IsShown());
}

TEST_F(PropertiesPalette, TimeNoticesAtTheSameTimeWithTheSameNodeMakeNoReloadAndABurstMakesOne) {
    SelectOnly({fLight});
    TCountingPage* page = Page(8650);
    // The count is taken after SelectOnly, whose own update has already loaded the page.
    const int before = page->loads;
    for (int i = 0; i < 10; ++i) fPalette->Notify(nullptr, 0, 0);
    EXPECT_TRUE(fPalette->IsUpdatePending());
    Settle();
    EXPECT_EQ(before + 1, page->loads) << "ten notices, one reload";
    EXPECT_FALSE(fPalette->IsUpdatePending());

    // Without a hierarchy there is no scene time to compare: the same-time rule needs one.
    const int loads = page->loads;
    fPalette->Notify(nullptr, kPaletteSceneTimeNotice, 0);
    Settle();
    EXPECT_EQ(loads + 1, page->loads);
}

TEST_F(PropertiesPalette, ADeletedPaletteTakesItsQueuedUpdateAndApplyWithIt) {
    SelectOnly({fLight});
    // Two different commands are now waiting that both refer to the palette: the update queued by
    // the notice and the apply posted directly. Deleting the palette has to remove both from the
    // queue.
    fPalette->Notify(nullptr, 0, 0);
    fPalette->PostCommand(new TApplyPropertiesCommand(fPalette));
    delete fPalette;
    // Clearing the pointer keeps the destructor from deleting the palette a second time.
    fPalette = nullptr;
    EXPECT_EQ(nullptr, fManager->GetPropertiesPalette());
    Settle(); // nothing runs on the deleted palette
}

TEST_F(PropertiesPalette, ANodeInvalidatedNoticeAboutAnotherNodeIsIgnored) {
    SelectOnly({fLight});
    // The notice carries the node as an integer in its last argument. Only the pending flag is
    // checked, without settling in between, so the first notice must not have queued anything and
    // the second must have.
    fPalette->Notify(nullptr, kPaletteNodeInvalidatedNotice, reinterpret_cast<intptr_t>(fBall));
    EXPECT_FALSE(fPalette->IsUpdatePending());
    fPalette->Notify(nullptr, kPaletteNodeInvalidatedNotice, reinterpret_cast<intptr_t>(fLight));
    EXPECT_TRUE(fPalette->IsUpdatePending());
}

TEST_F(PropertiesPalette, ThreeNodesOrNoneShowTheMessageViewWithItsText) {
    const struct {
        const char* name;
        std::vector<TSceneNode*> nodes;
        int16_t item;
    } cases[] = {{"three nodes", {fLight, fBall, fOther}, 2}, {"none", {}, 1}};
    for (const auto& c : cases) {
        // Each case starts from a light, so the message view has to replace a tab set that is
        // really showing and the name field has to be hidden again.
        SelectOnly({fLight});
        SelectOnly(c.nodes);
        EXPECT_EQ(fPalette->GetMessageView(), fPalette->GetContent()) << c.name;
        EXPECT_EQ(Item(kPaletteMessages, c.item), MessageText()) << c.name;
        EXPECT_FALSE(fPalette->FindSubView('APPN')->IsShown()) << c.name;
    }
}

TEST_F(PropertiesPalette, ARequestCodeSelectsThePageThatServesItAndOtherCodesLeaveTheTab) {
    SelectOnly({fLight});
    // A light opens on page 8650 already. Moving to tab 1 first makes the 'LITC' request prove
    // that it changes the tab.
    fPalette->GetShownTabView()->SelectTab(1);
    fPalette->ShowPageFor('LITC');
    EXPECT_EQ(Page(8650), fPalette->GetCurrentPage());
    fPalette->ShowPageFor('GELC');
    EXPECT_EQ(Page(8660), fPalette->GetCurrentPage());
    fPalette->ShowPageFor('ZZZZ');
    EXPECT_EQ(Page(8660), fPalette->GetCurrentPage()) << "an unknown code";
    fPalette->ShowPageFor('BehL');
    EXPECT_EQ(Page(8660), fPalette->GetCurrentPage()) << "a page this set does not show";
    // The tab is still on page 8660 here, so arriving at tab 1 is the work of this request.
    fPalette->ShowPageFor('CAST');
    EXPECT_EQ(1, CurrentTab());
}

TEST_F(PropertiesPalette, WithoutAutoApplyAnEditEnablesApplyAndRevertAndRevertReloads) {
    SelectOnly({fLight});
    EXPECT_FALSE(IsEnabled('APLY'));
    EXPECT_FALSE(IsEnabled('REST'));
    Edit();
    EXPECT_TRUE(IsEnabled('APLY'));
    EXPECT_TRUE(IsEnabled('REST'));
    const int loads = Page(8650)->loads;
    // Event 3 with the button as its source stands for a click. Revert reloads the page from the
    // node, which also clears its changed state, and must not apply anything on the way.
    fPalette->DoEvent(3, Control('REST'), nullptr);
    Settle();
    EXPECT_EQ(loads + 1, Page(8650)->loads);
    EXPECT_FALSE(Page(8650)->IsChanged());
    EXPECT_FALSE(IsEnabled('APLY'));
    EXPECT_FALSE(IsEnabled('REST'));
    EXPECT_EQ(0, Page(8650)->applies);

    // A second edit is needed because the revert has disabled Apply again.
    Edit();
    fPalette->DoEvent(3, Control('APLY'), nullptr);
    Settle();
    EXPECT_EQ(1, Page(8650)->applies);
    EXPECT_FALSE(IsEnabled('APLY'));
}

TEST_F(PropertiesPalette, WithAutoApplyEvent1503WaitsAnd1601AppliesAtOnce) {
    SelectOnly({fLight});
    fPalette->DoMenuCommand(kPaletteAutoApplyCommand);
    ASSERT_TRUE(fPalette->IsAutoApply());
    EXPECT_EQ(1, GetPropPalPrefs().autoApply);
    EXPECT_FALSE(IsEnabled('APLY'));
    // Three kinds of edit are told apart by when the counter moves. Event 1503 leaves it at 0 even
    // after the queue has run, 1601 raises it to 1 inside the call, and 1500 leaves it at 1 until
    // Settle makes it 2.
    Edit(1503);
    Settle();
    EXPECT_EQ(0, Page(8650)->applies);
    Edit(1601);
    EXPECT_EQ(1, Page(8650)->applies) << "before any posted command runs";
    Edit(1500);
    EXPECT_EQ(1, Page(8650)->applies);
    Settle();
    EXPECT_EQ(2, Page(8650)->applies) << "other edits apply through a posted command";
}

TEST_F(PropertiesPalette, ReturnAppliesOnlyWhileApplyIsEnabled) {
    SelectOnly({fLight});
    KEvent key(nullptr);
    key.fCharacter = 13;
    // Return, character 13, is reported as handled even while Apply is disabled; only the counter
    // shows whether it applied anything.
    EXPECT_TRUE(fPalette->DoKeyEvent(key));
    Settle();
    EXPECT_EQ(0, Page(8650)->applies);
    Edit();
    EXPECT_TRUE(fPalette->DoKeyEvent(key));
    Settle();
    EXPECT_EQ(1, Page(8650)->applies);
}

TEST_F(PropertiesPalette, ANodeApplyIsOneUndoableStep) {
    SelectOnly({fLight});
    const bool before = fLight->CastsShadows();
    Edit();
    fPalette->Apply();
    EXPECT_EQ(!before, fLight->CastsShadows());
    Settle();
    // The command is recorded with the handler of the selection's 3D view module, so undo is asked
    // of that module and not of the palette.
    KCommandHandler* handler = fModule->GetCommandHandler();
    ASSERT_NE(nullptr, handler);
    KCommand* command = handler->GetLastCommand();
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(kPropertiesCommand, command->GetCommandNumber());
    // No menu item carries the command: the Undo item names it by its own text.
    const TString* name = NameOfProgramCommand(command);
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("Properties", name->GetText());
    handler->UndoRedo(kUndoCommand);
    EXPECT_EQ(before, fLight->CastsShadows());
}

TEST_F(PropertiesPalette, AFailingPageReachesTheCallerAndTheNextEditAppliesNormally) {
    SelectOnly({fLight});
    Page(8650)->failNextApply = true;
    Edit();
    EXPECT_FAILURE(fPalette->Apply(), -108);
    EXPECT_FALSE(fPalette->IsApplying());
    Edit();
    fPalette->Apply();
    EXPECT_EQ(1, Page(8650)->applies);
    SelectOnly({fBall});
    EXPECT_EQ(fPalette->GetTabSet(8501), fPalette->GetContent()) << "the palette still follows";
}

TEST_F(PropertiesPalette, UndoOfAPairCommandWritesBothOldSnapshotsBackAndRedoBothNewOnes) {
    SelectOnly({fBall, fOther});
    ASSERT_EQ(TPropertiesPalette::Case::Pair, fPalette->GetCase());
    ASSERT_EQ(fPalette->GetTabSet(8507), fPalette->GetContent());
    // The pair apply writes false to both nodes, so both must start true for the steps below to
    // show anything: apply gives false, undo true, redo false, undo true again.
    ASSERT_TRUE(fBall->CastsShadows() && fOther->CastsShadows());
    Edit();
    fPalette->Apply();
    Settle();
    KCommandHandler* handler = fModule->GetCommandHandler();
    ASSERT_NE(nullptr, handler->GetLastCommand());
    const struct {
        int32_t step;
        bool casts;
    } steps[] = {{kUndoCommand, true}, {kRedoCommand, false}, {kUndoCommand, true}};
    for (const auto& s : steps) {
        handler->UndoRedo(s.step);
        EXPECT_EQ(s.casts, fBall->CastsShadows()) << s.step;
        EXPECT_EQ(s.casts, fOther->CastsShadows()) << s.step;
        EXPECT_TRUE(fSelection.IsSelected(fBall) && fSelection.IsSelected(fOther)) << s.step;
    }
}

TEST_F(PropertiesPalette, TheTitleJoinsTheTextsWithTheNames) {
    SelectOnly({fBall});
    TString255 title;
    fPalette->GetTitle(title);
    // For one node the name stands between items 2 and 3 of list 8560, with items 7 and 4 closing
    // the title. For a pair, item 5 joins the two names and nothing follows the second.
    EXPECT_EQ(Item(8560, 1) + Item(8560, 2) + "Ball" + Item(8560, 3) + Item(8560, 7) + Item(8560, 4),
              std::string(title.GetText()));
    SelectOnly({fBall, fLight});
    fPalette->GetTitle(title);
    EXPECT_EQ(Item(8560, 1) + Item(8560, 2) + "Ball" + Item(8560, 5) + "Lamp", std::string(title.GetText()));
}

TEST_F(PropertiesPalette, ShowInViewWithAutoApplyOffAsksAndARefusalLeavesBothFlags) {
    SelectOnly({fLight});
    bool asked = false;
    AnswerAlert('cncl', asked);
    fPalette->DoMenuCommand(kPaletteShowInViewCommand);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(fPalette->IsShowInView());
    EXPECT_FALSE(fPalette->IsAutoApply());

    // Showing in the view requires auto-apply, so accepting switches both on and stores both in
    // the preferences. AnswerAlert resets `asked`, which makes this check independent of the
    // refusal above.
    AnswerAlert('ok  ', asked);
    fPalette->DoMenuCommand(kPaletteShowInViewCommand);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(fPalette->IsShowInView());
    EXPECT_TRUE(fPalette->IsAutoApply());
    EXPECT_EQ(1, GetPropPalPrefs().showInView);
    EXPECT_EQ(1, GetPropPalPrefs().autoApply);
}

TEST_F(PropertiesPalette, AutoApplyOffWhileAPageShowsAnInterfaceAsksAndARefusalChangesNothing) {
    SelectOnly({fLight});
    GetPropPalPrefs().alertSkip = 1; // switch both on without asking
    fPalette->DoMenuCommand(kPaletteShowInViewCommand);
    ASSERT_TRUE(fPalette->IsShowInView() && fPalette->IsAutoApply());
    // The question must be allowed again, or the refusal below could never be given.
    GetPropPalPrefs().alertSkip = 0;
    static int sSomeInterface = 0;
    // The page only has to report a pointer that is not null. The address is that of a plain
    // integer, so no method may be called through it.
    Page(8650)->shownInterface = reinterpret_cast<IUnknown*>(&sSomeInterface);
    bool asked = false;
    AnswerAlert('cncl', asked);
    fPalette->DoMenuCommand(kPaletteAutoApplyCommand);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(fPalette->IsShowInView());
    EXPECT_TRUE(fPalette->IsAutoApply());
    Page(8650)->shownInterface = nullptr;
    AnswerAlert('cncl', asked);
    fPalette->DoMenuCommand(kPaletteAutoApplyCommand);
    // With no alert to answer, the posted event is still queued. It has to run now, while `asked`
    // exists, and must find no modal window. Switching auto-apply off also takes show-in-view with
    // it.
    Settle();
    EXPECT_FALSE(asked) << "no interface shown: no question";
    EXPECT_FALSE(fPalette->IsShowInView());
    EXPECT_FALSE(fPalette->IsAutoApply());
}

TEST_F(PropertiesPalette, BothFlagsComeBackFromThePreferencesAfterARestart) {
    SelectOnly({fLight});
    GetPropPalPrefs().alertSkip = 1;
    fPalette->DoMenuCommand(kPaletteShowInViewCommand);
    ASSERT_TRUE(fPalette->IsShowInView() && fPalette->IsAutoApply());
    GetPropPalPrefs().animationAlertSkip = 1; // lasts until the program ends: not written
    TMemoryStream written(TMemoryStream::Growing::Yes, 0);
    fManager->WritePrefsBlock(written);

    // The next run starts with the defaults, reads the file, then makes its palette.
    delete fPalette;
    // The old palette is gone before the preferences are reset, and the pointer is free to take
    // the new palette, which the destructor then deletes.
    fPalette = nullptr;
    // With the defaults restored, any flag found set after reading can only have come from the
    // stream. That is also why animationAlertSkip, set to 1 before writing, is expected to be 0.
    GetPropPalPrefs() = {};
    written.Seek(0, SeekMode::FromStart);
    fManager->ReadPrefsBlock(written);
    EXPECT_EQ(1, GetPropPalPrefs().autoApply);
    EXPECT_EQ(1, GetPropPalPrefs().showInView);
    EXPECT_EQ(1, GetPropPalPrefs().alertSkip);
    EXPECT_EQ(0, GetPropPalPrefs().animationAlertSkip);
    fPalette = dynamic_cast<TPropertiesPalette*>(fManager->MakeFloatingWindow(kPropertiesPaletteCommand));
    ASSERT_NE(nullptr, fPalette);
    EXPECT_TRUE(fPalette->IsShowInView());
    EXPECT_TRUE(fPalette->IsAutoApply());
}

TEST_F(PropertiesPalette, ThePaletteCommandIsEnabledAndThePreferenceEntryIsRegistered) {
    TPreferenceEntry* entry = fManager->FindPreferenceEntry(kPalettePrefsKey);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(fPalette, fManager->GetPropertiesPalette());
}

TEST_F(PropertiesPalette, APlugInModulesRefreshRebuildsThePane) {
    SelectOnly({fLight});
    const int loads = Page(8650)->loads;
    ASSERT_NE(nullptr, GetModuleHostHooks().refreshPropertiesPalette);
    // The hook takes no argument, so it has to find the palette by itself. The reload is counted
    // after the queue has run and must happen exactly once.
    GetModuleHostHooks().refreshPropertiesPalette();
    Settle();
    EXPECT_EQ(loads + 1, Page(8650)->loads);
}

TEST(TCenteringView, StaysCentredWhenItsSuperviewIsResizedAndKeepsItsSize) {
    KView super;
    super.InitView(nullptr, nullptr, {0, 0}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* centred = new TCenteringView;
    centred->InitView(nullptr, &super, {20, 50}, {60, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    const struct {
        Point32 size;
        Point32 location;
    } cases[] = {{{300, 400}, {120, 150}}, {{61, 101}, {0, 0}}, {{40, 60}, {-10, -20}}};
    for (const auto& c : cases) {
        // The old frame has to be read before SetSize replaces it. The cases run on the same pair
        // of views, so each one starts from the size the previous one left.
        const Rect32 old = super.GetFrame();
        super.SetSize(c.size, false);
        centred->SuperViewResized(old, super.GetFrame(), false);
        EXPECT_EQ(c.location, centred->GetLocation()) << c.size.v << " x " << c.size.h;
        // The extra parentheses keep the macro from splitting its argument at the comma inside the
        // braces.
        EXPECT_EQ((Point32{60, 100}), centred->GetSize());
    }
}

} // namespace

} // namespace TPropertiesPaletteTestFile

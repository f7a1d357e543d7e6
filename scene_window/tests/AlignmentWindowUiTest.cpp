// Tests of the alignment window made from its template: the panels dimmed and reset with the
// selection, the mode table, the axis popup, the reference keys, the expander and the window's
// size, the window's state in a workspace, and a screen dump.
#include "scene_window/AlignmentWindow.h"

#include "app/TDocumentManager.h"
#include "controls/KGroupView.h"
#include "controls/KWorkspace.h"
#include "foundation/KEvent.h"
#include "foundation/TMemoryStream.h"
#include "framework/KApplication.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TSelection.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace AlignmentWindowUiTestFile {

namespace {

using namespace drag_test;
namespace harness = winapi::testing;

class AlignmentWindowUi : public ::testing::Test {
protected:
    // The world's selection is made current before the window is created. The manager outlives the
    // test, so the selection it had is kept for the destructor to put back.
    AlignmentWindowUi() {
        for (float x : {-4.0f, 0.0f, 4.0f}) fCubes.push_back(fWorld.AddCube({x, 0, 0}));
        fWorld.Select({fCubes[0]});
        fSavedSelection = Manager().GetCurrentSelection();
        Manager().SetCurrentSelection(&fWorld.Selection());
        // The cast gives null when the manager makes no window of this class. A constructor cannot
        // end a test, so each test begins by checking the pointer.
        fWindow = dynamic_cast<AlignmentWindow*>(Manager().MakeFloatingWindow(kAlignmentWindowCommand));
    }
    // The manager has to forget the window before it is deleted, or it would keep a dangling
    // pointer. Its old selection is put back while fWorld, whose selection it refers to until
    // then, is still alive.
    ~AlignmentWindowUi() override {
        Manager().ForgetFloatingWindow(fWindow);
        delete fWindow;
        Manager().SetCurrentSelection(fSavedSelection);
    }
    static TDocumentManager& Manager() { return *GetDocumentManager(); }
    KView& Panel(OSType id = 'XAxs') { return *fWindow->FindSubView(id); }
    // Searches from the panel rather than from the window, so the group found is the one of that
    // axis. A missing view or one of another class ends in a null dereference.
    KGroupView& Group(OSType id, OSType panel = 'XAxs') {
        return *dynamic_cast<KGroupView*>(Panel(panel).FindSubView(id));
    }
    bool Dimmed(OSType id) { return Panel().FindSubView(id)->IsDimmed(); }
    // Works as a click does in two steps: the group is set to the mode, then the button sends its
    // event 12, on which the window adjusts the references and the spacing.
    void ChooseMode(OSType mode) {
        KView* button = Panel().FindSubView(mode);
        Group('Mode').SelectById(mode);
        button->HandleEvent(12, button, nullptr);
    }
    // Character 9 is Tab. DoKeyEvent must return true, meaning that the window took the key
    // itself.
    void PressTab(bool shift, bool alt) {
        KEvent event(nullptr);
        event.fCharacter = 9;
        event.fShift = shift;
        event.fOptionModifier = alt;
        EXPECT_TRUE(fWindow->DoKeyEvent(event));
    }

    // Each call flips the window between collapsed and expanded, so what it leads to depends on
    // the state before.
    void ClickExpander() {
        KView* expander = fWindow->FindSubView('Expd');
        expander->HandleEvent(4, expander, nullptr);
    }
    /// The bottom edge of `id` in the window's coordinates.
    int32_t BottomOf(OSType id) {
        KView* view = fWindow->FindSubView(id);
        // Points are given with the vertical part first, so this is the view's lower left corner.
        return view->ViewToWindowPoint({view->GetSize().v, 0}).v;
    }

    TDragWorld fWorld;
    std::vector<TSceneNode*> fCubes;
    AlignmentWindow* fWindow = nullptr;
    TSelection* fSavedSelection = nullptr;
};

TEST_F(AlignmentWindowUi, PanelsAreDimmedUntilTwoNodesAreSelectedThenReset) {
    ASSERT_NE(nullptr, fWindow) << "the template makes the alignment window";
    fWindow->Open();
    EXPECT_TRUE(fWindow->FindSubView('GRAY')->IsDimmed()) << "one node selected";
    // Select adds to what is selected: with fCubes[0] from the constructor this makes two nodes.
    fWorld.Select({fCubes[1]});
    // Chosen before the refresh so that the check for 'None' below proves a reset and not just the
    // initial state.
    ChooseMode('Dist');
    // Event 4001 makes the window look at the selection again; until then the panels stay as they
    // were.
    fWindow->DoEvent(4001, nullptr, nullptr);
    EXPECT_FALSE(fWindow->FindSubView('GRAY')->IsDimmed());
    EXPECT_EQ(OSType('None'), Group('Mode').GetSelectedId()) << "reset";
    EXPECT_EQ(OSType('Ctr '), Group('Ref ').GetSelectedId());
    EXPECT_TRUE(Dimmed('Min ') && Dimmed('X   '));

    // Pending painting must be finished before the screen is captured. The test checks that the
    // picture can be written, not what it shows.
    harness::RunUntilIdle();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "alignment-window.png").string();
    std::string error;
    EXPECT_TRUE(harness::WritePng(path, harness::CaptureScreen(), &error)) << error;
}

TEST_F(AlignmentWindowUi, TheDocumentManagerRefreshesItAndApplyUsesThePanels) {
    ASSERT_NE(nullptr, fWindow);
    fWindow->Open();
    fWorld.Select({fCubes[1], fCubes[2]});
    // Takes the route through the manager instead of sending event 4001 to the window, so it also
    // proves that the manager knows the window.
    Manager().NotifyWindows(&fWorld.Selection(), false, true, nullptr, 0, 0, true);
    EXPECT_FALSE(fWindow->FindSubView('GRAY')->IsDimmed()) << "refreshed by the document manager";
    // Collapsed, axis x, Align on centres: the others take the first reference's x.
    ChooseMode('Algn');
    KView* apply = fWindow->FindSubView('APLY');
    // Event 3 from 'APLY' reads the settings back from the panel. The cubes start at -4, 0 and 4,
    // and fCubes[0], selected first, holds the others to -4.
    fWindow->DoEvent(3, apply, nullptr);
    GetApplication()->ProcessQueuedEvents();
    for (TSceneNode* cube : fCubes) EXPECT_NEAR(-4, PositionOf(cube).x, 1e-4f);
    EXPECT_EQ(1u, fWindow->GetAxisMask());
}

TEST_F(AlignmentWindowUi, ModesEnableTheirReferencesAndTheAxisPopupResets) {
    ASSERT_NE(nullptr, fWindow);
    fWindow->Open();
    struct Case {
        OSType mode;
        bool minOn, sideOn, spacingOn;
        OSType reference;
    };
    // The order matters. 'Cont' forces the reference to 'Side', and 'Spce' after it must return to
    // 'Ctr ' even though 'Side' is still enabled there. 'Dist' comes last because the checks after
    // the loop need the window to be distributing.
    for (const Case& c : {Case{'Algn', true, false, false, 'Ctr '}, Case{'Cont', false, true, false, 'Side'},
                          Case{'Spce', true, true, true, 'Ctr '}, Case{'Dist', true, false, false, 'Ctr '}}) {
        ChooseMode(c.mode);
        EXPECT_EQ(c.minOn, !Dimmed('Min ')) << c.mode;
        EXPECT_EQ(c.sideOn, !Dimmed('Side')) << c.mode;
        EXPECT_EQ(c.spacingOn, !Dimmed('X   ')) << c.mode;
        EXPECT_EQ(c.reference, Group('Ref ').GetSelectedId()) << c.mode;
    }
    EXPECT_TRUE(fWindow->IsDistributing());
    KView* popup = Panel().FindSubView('Axis');
    // Event 11 reports a new axis. The mode falls back to 'None', which ends distributing as well.
    popup->HandleEvent(11, popup, nullptr);
    EXPECT_EQ(OSType('None'), Group('Mode').GetSelectedId()) << "collapsed: the popup resets";
    EXPECT_FALSE(fWindow->IsDistributing());
}

TEST_F(AlignmentWindowUi, TabKeysMoveTheReferencesApart) {
    ASSERT_NE(nullptr, fWindow);
    fWindow->Open();
    fWorld.Select({fCubes[1], fCubes[2]});
    fWindow->DoEvent(4001, nullptr, nullptr);
    TSelection& selection = fWorld.Selection();
    struct Case {
        bool shift, alt;
        bool movesFirst;
    };
    // Without Alt the first reference moves, with Alt the second; Shift changes nothing about
    // which of them it is.
    for (const Case& c : {Case{false, false, true}, Case{true, false, true}, Case{false, true, false},
                          Case{true, true, false}}) {
        // With only three nodes selected, three presses are enough for the moving reference to
        // come up against the other one. The two must stay on different nodes then too.
        for (int press = 0; press < 3; ++press) {
            // Read anew before each press, since the references carry over from one press and one
            // case to the next.
            TSceneNode* first = selection.GetFirstSelected();
            TSceneNode* second = selection.GetSecondSelected();
            PressTab(c.shift, c.alt);
            EXPECT_NE(selection.GetFirstSelected(), selection.GetSecondSelected());
            // Moving the first onto the second pushes the second on; the second never moves the first.
            EXPECT_EQ(c.movesFirst, selection.GetFirstSelected() != first) << c.shift << c.alt;
            // Checked for Alt only: when the first reference moves, the second may stay or be
            // pushed on, and both are right.
            if (!c.movesFirst) EXPECT_NE(second, selection.GetSecondSelected()) << c.shift << c.alt;
        }
    }
}

TEST_F(AlignmentWindowUi, ItOpensCollapsedAndTheWindowFitsOnePanelOrThree) {
    ASSERT_NE(nullptr, fWindow);
    EXPECT_FALSE(fWindow->IsExpanded()) << "the expander's own event at creation collapses it";
    struct Case {
        bool expanded;
        OSType lastPanel;
    };
    // The window starts collapsed and each click flips it, so the expanded case has to come first.
    for (const Case& c : {Case{true, 'ZAxs'}, Case{false, 'XAxs'}}) {
        ClickExpander();
        ASSERT_EQ(c.expanded, fWindow->IsExpanded());
        EXPECT_EQ(c.expanded, fWindow->FindSubView('ZAxs')->IsShown());
        // Apply sits below the last shown panel and the window ends just below Apply.
        const int32_t panelBottom = BottomOf(c.lastPanel), applyTop = BottomOf('APLY') - 22;
        // The top of Apply is worked out from a height of 22, so a template with another height
        // needs that number changed. The gap above Apply must be 1 to 23 units.
        EXPECT_GT(applyTop, panelBottom) << c.expanded;
        EXPECT_LT(applyTop - panelBottom, 24) << c.expanded;
        // The window may end level with Apply or up to 23 units below it, which catches a window
        // that cuts Apply off as well as one that keeps its expanded height.
        EXPECT_GE(fWindow->GetSize().v, BottomOf('APLY')) << c.expanded;
        EXPECT_LT(fWindow->GetSize().v - BottomOf('APLY'), 24) << c.expanded;
    }
    EXPECT_LT(fWindow->GetSize().v, 320) << "collapsed, it is one panel tall";
}

TEST_F(AlignmentWindowUi, AWorkspaceKeepsTheExpanderAndLeavesTheFindWindowOut) {
    ASSERT_NE(nullptr, fWindow);
    KWindow* find = Manager().MakeFloatingWindow(kFindWindowCommand);
    ASSERT_NE(nullptr, find);
    fWindow->Open();
    find->Open();
    ClickExpander();
    ASSERT_TRUE(fWindow->IsExpanded());
    KWorkspace workspace(GetWorkspaceManager());
    workspace.Capture(kPaletteWindows);
    int32_t alignmentStates = 0;
    // Window states are numbered from 1.
    for (int32_t i = 1; i <= workspace.CountWindowStates(); ++i) {
        const KWindowState& state = *workspace.GetWindowState(i);
        EXPECT_NE(find->GetWindowID(), state.GetWindowID()) << "the find window is never kept";
        // Kept as its kind, which the application opens again after a restart.
        if (state.GetWindowID() != OSType('AlWi')) continue;
        ++alignmentStates;
        const std::string extra(state.GetExtraState().begin(), state.GetExtraState().end());
        EXPECT_NE(std::string::npos, extra.find("AInf")) << extra;
    }
    EXPECT_EQ(1, alignmentStates);

    // Collapsed again so that applying the workspace has something to change.
    ClickExpander();
    ASSERT_FALSE(fWindow->IsExpanded());
    workspace.Apply(kPaletteWindows, nullptr);
    EXPECT_TRUE(fWindow->IsExpanded()) << "restored from the workspace";
    // The flag alone is not enough: the layout has to follow it, with Apply inside the window and
    // below the z panel.
    EXPECT_GE(fWindow->GetSize().v, BottomOf('APLY'));
    EXPECT_GT(BottomOf('APLY'), BottomOf('ZAxs'));

    // Unknown keys in the block are skipped; the same state leaves the expander alone.
    auto stream = TMemoryStream::FromText("AInf { Zzzz { 1 2 } IsEx 1 }");
    // The window is expanded already. Since the expander is a toggle, a read that clicked it
    // without comparing states would collapse the window here.
    fWindow->ReadWindowData(*stream);
    EXPECT_TRUE(fWindow->IsExpanded());
    stream = TMemoryStream::FromText("AInf { IsEx 0 }");
    fWindow->ReadWindowData(*stream);
    EXPECT_FALSE(fWindow->IsExpanded());
    delete find;
}

} // namespace

} // namespace AlignmentWindowUiTestFile

// Tests of the alignment window made from its template: the panels dimmed and reset with the
// selection, the mode table, the axis popup, the reference keys, and a screen dump.
#include "scene_window/AlignmentWindow.h"

#include "app/TDocumentManager.h"
#include "controls/KGroupView.h"
#include "foundation/KEvent.h"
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
    AlignmentWindowUi() {
        for (float x : {-4.0f, 0.0f, 4.0f}) fCubes.push_back(fWorld.AddCube({x, 0, 0}));
        fWorld.Select({fCubes[0]});
        fSavedSelection = Manager().GetCurrentSelection();
        Manager().SetCurrentSelection(&fWorld.Selection());
        fWindow = dynamic_cast<AlignmentWindow*>(Manager().MakeFloatingWindow(kAlignmentWindowCommand));
    }
    ~AlignmentWindowUi() override {
        Manager().ForgetFloatingWindow(fWindow);
        delete fWindow;
        Manager().SetCurrentSelection(fSavedSelection);
    }
    static TDocumentManager& Manager() { return *GetDocumentManager(); }
    KView& Panel(OSType id = 'XAxs') { return *fWindow->FindSubView(id); }
    KGroupView& Group(OSType id, OSType panel = 'XAxs') {
        return *dynamic_cast<KGroupView*>(Panel(panel).FindSubView(id));
    }
    bool Dimmed(OSType id) { return Panel().FindSubView(id)->IsDimmed(); }
    void ChooseMode(OSType mode) {
        KView* button = Panel().FindSubView(mode);
        Group('Mode').SelectById(mode);
        button->HandleEvent(12, button, nullptr);
    }
    void PressTab(bool shift, bool alt) {
        KEvent event(nullptr);
        event.fCharacter = 9;
        event.fShift = shift;
        event.fOptionModifier = alt;
        EXPECT_TRUE(fWindow->DoKeyEvent(event));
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
    fWorld.Select({fCubes[1]});
    ChooseMode('Dist');
    fWindow->DoEvent(4001, nullptr, nullptr);
    EXPECT_FALSE(fWindow->FindSubView('GRAY')->IsDimmed());
    EXPECT_EQ(OSType('None'), Group('Mode').GetSelectedId()) << "reset";
    EXPECT_EQ(OSType('Ctr '), Group('Ref ').GetSelectedId());
    EXPECT_TRUE(Dimmed('Min ') && Dimmed('X   '));

    harness::RunUntilIdle();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "alignment-window.png").string();
    std::string error;
    EXPECT_TRUE(harness::WritePng(path, harness::CaptureScreen(), &error)) << error;
}

TEST_F(AlignmentWindowUi, TheDocumentManagerRefreshesItAndApplyUsesThePanels) {
    ASSERT_NE(nullptr, fWindow);
    fWindow->Open();
    fWorld.Select({fCubes[1], fCubes[2]});
    Manager().NotifyWindows(&fWorld.Selection(), false, true, nullptr, 0, 0, true);
    EXPECT_FALSE(fWindow->FindSubView('GRAY')->IsDimmed()) << "refreshed by the document manager";
    // Collapsed, axis x, Align on centres: the others take the first reference's x.
    ChooseMode('Algn');
    KView* apply = fWindow->FindSubView('APLY');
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
    for (const Case& c : {Case{false, false, true}, Case{true, false, true}, Case{false, true, false},
                          Case{true, true, false}}) {
        for (int press = 0; press < 3; ++press) {
            TSceneNode* first = selection.GetFirstSelected();
            TSceneNode* second = selection.GetSecondSelected();
            PressTab(c.shift, c.alt);
            EXPECT_NE(selection.GetFirstSelected(), selection.GetSecondSelected());
            // Moving the first onto the second pushes the second on; the second never moves the first.
            EXPECT_EQ(c.movesFirst, selection.GetFirstSelected() != first) << c.shift << c.alt;
            if (!c.movesFirst) EXPECT_NE(second, selection.GetSecondSelected()) << c.shift << c.alt;
        }
    }
}

} // namespace

} // namespace AlignmentWindowUiTestFile

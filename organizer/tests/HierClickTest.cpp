// Clicks on the hierarchy's tree on the headless platform, the mouse and the clock scripted: the
// rubber band on empty space, selecting clicks, the long press that renames, the open mark and the
// double click that opens a closed group in the same window.
#include "organizer/hierarchy/HierModule.h"

#include "components/tests/ProgramResourcesFixture.h"
#include "controls/StandardControls.h"
#include "foundation/KCommand.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/WindowTestSupport.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KPlatform.h"
#include "framework/THeadlessSystem.h"
#include "organizer/tests/HierTestSupport.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace HierClickTestFile {

using hier_test::THierModule;
using hier_test::TTestScene;

using hier_test::TRecordingApplication;

namespace {

/// A tree in the outline list (mode 2): the root, the open group A, the closed group B holding
/// B1, the empty group C; a module sharing a selection; the mouse down at the start of each click,
/// the virtual clock moved on by every pause.
class HierClicks : public ::testing::Test {
protected:
    HierClicks() {
        winapi::UseVirtualClock(1000 * 16);
        fPlatform.SetPauseHook([this](int32_t milliseconds) {
            winapi::AdvanceClock(uint64_t(milliseconds));
            const uint32_t ticks = TickCount() - fPressTick;
            if (fReleaseAfter >= 0 && ticks >= uint32_t(fReleaseAfter))
                fPlatform.SetButtonsDown(false, false);
        });
        fApplication = new TRecordingApplication;
        InitWindowClasses();
        RegisterStandardControls();
        a = scene.AddGroup(scene.Root(), "A");
        b = scene.AddGroup(scene.Root(), "B", false);
        b1 = scene.AddGroup(b, "B1");
        c = scene.AddGroup(scene.Root(), "C");
        hier.Module().SetDisplayMode(2);
        hier.Module().AttachObject(scene.Root());
        selection = &hier.NewSelection();
    }
    ~HierClicks() override {
        delete fApplication;
        winapi::UseSystemClock();
    }

    /// A press at `point` (view coordinates) released after `releaseAfter` ticks (-1: held),
    /// with Shift and the click count as given.
    void Click(Point32 point, int32_t releaseAfter, bool shift = false, uint16_t clicks = 1) {
        fPlatform.SetMouse({int16_t(point.h), int16_t(point.v)});
        fPlatform.SetButtonsDown(true, false);
        fPressTick = TickCount();
        fReleaseAfter = releaseAfter;
        KEvent event(nullptr);
        event.fShift = shift;
        event.fClickCount = clicks;
        event.fLeftButton = true;
        hier.Module().DoMouseDown(point, event);
        fPlatform.SetButtonsDown(false, false);
    }
    /// A point inside the node's name.
    Point32 OnName(TSceneNode* node) {
        const Rect32 box = hier.Record(node).GetNameBox();
        return {box.top + 2, box.left + 2};
    }
    std::vector<TSceneNode*> Selected() const {
        std::vector<TSceneNode*> nodes;
        for (int32_t i = 1; i <= selection->Count(); ++i) nodes.push_back(selection->At(i));
        return nodes;
    }

    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    component_test::TProgramResources resources{TESSERA_DTA_PATH}; // the rename dialog
    TRecordingApplication* fApplication = nullptr;
    int32_t renameDialogs = 0;
    uint32_t fPressTick = 0;
    int32_t fReleaseAfter = 1;
    TTestScene scene;
    THierModule hier;
    TSelection* selection = nullptr;
    TSceneNode *a, *b, *b1, *c;
};

} // namespace

TEST_F(HierClicks, EmptySpaceStartsTheRubberBandAndShiftKeepsTheSelection) {
    const Point32 nowhere{300, 500};
    for (const bool shift : {false, true}) {
        selection->SelectOnly(a, true);
        fApplication->posted.clear();
        Click(nowhere, 1, shift);
        EXPECT_EQ(std::vector<int32_t>{kHierMarqueeCommand}, fApplication->posted) << shift;
        EXPECT_EQ(shift ? std::vector<TSceneNode*>{a} : std::vector<TSceneNode*>{}, Selected()) << shift;
    }
}

TEST_F(HierClicks, AClickSelectsOnlyTheNodeAndShiftClickTogglesIt) {
    selection->SelectOnly(c, true);
    Click(OnName(a), 1);
    EXPECT_EQ(std::vector<TSceneNode*>{a}, Selected());
    Click(OnName(c), 1, true);
    EXPECT_EQ((std::vector<TSceneNode*>{a, c}), Selected());
    Click(OnName(a), 1, true);
    EXPECT_EQ(std::vector<TSceneNode*>{c}, Selected());
}

TEST_F(HierClicks, ALongPressOnANameRenamesAndAShortOneIsAPlainClick) {
    struct Case {
        const char* name;
        int32_t releaseAfter;
        std::vector<TSceneNode*> selected;
    };
    for (const Case& k : {Case{"held for 40 ticks", -1, {}}, Case{"released at tick 39", 39, {a}}}) {
        selection->SelectOnly(c, true);
        // The rename dialog the long press brings up is cancelled.
        if (k.releaseAfter < 0)
            fApplication->PostEvent(new window_test::TTestEvent([this] {
                KWindow* dialog = fApplication->GetFrontModalWindow();
                ASSERT_NE(nullptr, dialog);
                ++renameDialogs;
                dialog->DismissDialog(kCancelItem, false);
            }));
        const uint32_t start = TickCount();
        Click(OnName(a), k.releaseAfter);
        EXPECT_EQ(k.selected, Selected()) << k.name;
        EXPECT_LE(TickCount() - start, 41u) << k.name;
    }
    EXPECT_EQ(1, renameDialogs);
}

TEST_F(HierClicks, TheOpenMarkOfAClosedGroupOpensItAndTheTreeIsLaidOutAgain) {
    HierModule& module = hier.Module();
    EXPECT_EQ(4 * 16, module.GetContentHeight()); // the root, A, B and C
    const Point32 at = hier.Record(b).GetLocation();
    Click({at.v + 2, at.h - 8}, 1);
    EXPECT_TRUE(b->IsOpen());
    EXPECT_EQ(5 * 16, module.GetContentHeight());
    EXPECT_EQ(at.v + 16, hier.Record(b1).GetLocation().v);
}

TEST_F(HierClicks, ADoubleClickOnAClosedGroupShowsItInTheSameWindow) {
    selection->SelectOnly(a, true);
    Click(OnName(b), 1, false, 2);
    EXPECT_EQ(b, hier.Module().GetRootNode());
    EXPECT_TRUE(Selected().empty());
}

} // namespace HierClickTestFile

// The hierarchy's master pane: its layout in the display modes, the names under the icons, the
// clicks (Shift, double click, long press), the rubber band and the drag across windows.
#include "organizer/hierarchy/HierViews.h"

#include "app/tests/ProgramScreen.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KOffscreen.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/THeadlessSystem.h"
#include "organizer/tests/HierTestSupport.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"
#include "scene/TMeshPrimitive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace HierMasterPaneTestFile {

using hier_test::TTestScene;

namespace {

/// A hierarchy module that keeps the commands it was asked to perform.
class TRecordingHierModule final : public HierModule {
public:
    bool DoCommand(int32_t command) override {
        performed.push_back(command);
        return true;
    }
    std::vector<int32_t> performed;
};

/// An application that keeps the commands posted to it.
class TRecordingApplication final : public KApplication {
public:
    ~TRecordingApplication() override {
        for (KCommand* command : posted) delete command;
    }
    void PostCommand(KCommand* command) override { posted.push_back(command); }
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> numbers;
        for (KCommand* command : posted) numbers.push_back(command->GetCommandNumber());
        return numbers;
    }
    template <class T>
    int32_t Count() const {
        int32_t count = 0;
        for (KCommand* command : posted) count += dynamic_cast<T*>(command) != nullptr;
        return count;
    }
    std::vector<KCommand*> posted;
};

/// A module whose window view holds only the master pane 'Objs', showing a scene of `count`
/// masters named M1, M2, ... in display mode `mode`.
struct MasterPane {
    MasterPane(int32_t mode, int32_t count) {
        for (int32_t i = 1; i <= count; ++i)
            masters.push_back(
                extension_test::AddGridMesh(scene.Scene(), ("M" + std::to_string(i)).c_str(), 0));
        module = new TRecordingHierModule;
        module->AddRef();
        auto* window = new KView;
        window->SetFrame({0, 0, 600, 800}, false, false);
        pane = new THCIconView;
        pane->SetId('Objs');
        pane->SetFrame({0, 0, 600, 800}, false, false);
        window->AddSubView(pane);
        module->AdoptViewTree(window);
        module->SetDisplayMode(mode);
        auto* shared = new TSelection;
        module->SetSelection(shared);
        selection = shared;
        module->AttachObject(scene.Root());
        module->SetDisplayMode(mode); // the preferences may have changed it
        module->Refresh(nullptr);
    }
    ~MasterPane() { module->Release(); }

    component_test::TProgramResources resources{TESSERA_DTA_PATH}; // the names' text style
    TDocumentManager manager;
    TTestScene scene;
    std::vector<TMaster*> masters;
    TRecordingHierModule* module = nullptr;
    THCIconView* pane = nullptr;
    TSelection* selection = nullptr;
};

} // namespace

TEST(HierMasterPaneLayout, EachModePlacesTheMastersAndSetsTheContentExtent) {
    struct Case {
        int32_t mode, count;
        std::vector<Point32> points; // one per master and one past the last
        int32_t width, height;
    };
    const Case kCases[] = {
        {0, 0, {{10, 25}}, 55, 10},
        {0, 3, {{10, 25}, {54, 25}, {98, 25}, {142, 25}}, 55, 142},
        {1, 3, {{10, 25}, {10, 80}, {10, 135}, {10, 190}}, 190, 44},
        {2, 3, {{9, 22}, {25, 22}, {41, 22}, {57, 22}}, 150, 57},
    };
    for (const Case& c : kCases) {
        MasterPane pane(c.mode, c.count);
        const std::string label = "mode " + std::to_string(c.mode) + ", " + std::to_string(c.count);
        ASSERT_EQ(c.count, pane.pane->CountItems()) << label;
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(c.points[i], pane.pane->GetItemPoint(int32_t(i) + 1)) << label << " point " << i + 1;
        EXPECT_EQ(c.width, pane.module->GetContentWidth()) << label;
        EXPECT_EQ(c.height, pane.module->GetContentHeight()) << label;
    }
}

TEST(HierMasterPaneLayout, IconAndNameBoxesFollowTheMode) {
    {
        MasterPane icons(0, 1);
        EXPECT_EQ((Rect32{10, 25, 38, 53}), icons.pane->GetIconBox(1));
        EXPECT_EQ((Rect32{38, 17, 54, 62}), icons.pane->GetNameBox(1));
        EXPECT_EQ(1, icons.pane->FindMasterAt({20, 30}));
        EXPECT_EQ(1, icons.pane->FindMasterAt({50, 18}));
        EXPECT_EQ(0, icons.pane->FindMasterAt({60, 30}));
    }
    MasterPane list(2, 1);
    EXPECT_TRUE(list.pane->GetIconBox(1).IsEmpty());
    EXPECT_EQ((Rect32{9, 22, 25, 172}), list.pane->GetNameBox(1));
}

// Clicks ------------------------------------------------------------------------------------------

namespace {

/// A master pane of three masters in mode 0 on the headless platform, the clock scripted.
class MasterClicks : public ::testing::Test {
protected:
    MasterClicks() {
        winapi::UseVirtualClock(1000 * 16);
        fPlatform.SetPauseHook([this](int32_t milliseconds) {
            winapi::AdvanceClock(uint64_t(milliseconds));
            if (fReleaseAfter >= 0 && TickCount() - fPressTick >= uint32_t(fReleaseAfter))
                fPlatform.SetButtonsDown(false, false);
        });
        fApplication = new TRecordingApplication;
    }
    ~MasterClicks() override {
        delete fApplication;
        winapi::UseSystemClock();
    }
    void Click(Point32 point, int32_t releaseAfter, bool shift = false, uint16_t clicks = 1,
               bool alt = false) {
        fPlatform.SetMouse({int16_t(point.h), int16_t(point.v)});
        fPlatform.SetButtonsDown(true, false);
        fPressTick = TickCount();
        fReleaseAfter = releaseAfter;
        KEvent event(nullptr);
        event.fShift = shift;
        event.fOptionModifier = alt;
        event.fClickCount = clicks;
        event.fLeftButton = true;
        pane.pane->DoMouseDown(point, event, nullptr);
        fPlatform.SetButtonsDown(false, false);
    }
    Point32 OnIcon(int32_t index) {
        const Rect32 box = pane.pane->GetIconBox(index);
        return {box.top + 4, box.left + 4};
    }
    std::vector<TMaster*> Selected() const {
        std::vector<TMaster*> selected;
        for (TMaster* master : pane.masters)
            if (master->IsSelected()) selected.push_back(master);
        return selected;
    }

    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    TRecordingApplication* fApplication = nullptr;
    uint32_t fPressTick = 0;
    int32_t fReleaseAfter = 1;
    MasterPane pane{0, 3};
};

} // namespace

TEST_F(MasterClicks, AClickSelectsOnlyTheMasterAndStartsADrag) {
    pane.selection->AddMaster(pane.masters[2]);
    Click(OnIcon(1), 1);
    EXPECT_EQ(std::vector<TMaster*>{pane.masters[0]}, Selected());
    EXPECT_EQ(1, fApplication->Count<TMasterDragTracker>());
    EXPECT_EQ(-1, pane.module->GetDropBetweenMode());
    // Shift adds the next one to the selection.
    Click(OnIcon(2), 1, true);
    EXPECT_EQ((std::vector<TMaster*>{pane.masters[0], pane.masters[1]}), Selected());
}

TEST_F(MasterClicks, ShiftClickOnASelectedMasterDeselectsItAndStartsNoDrag) {
    pane.selection->AddMaster(pane.masters[0]);
    pane.selection->AddMaster(pane.masters[1]);
    Click(OnIcon(1), 1, true);
    EXPECT_EQ(std::vector<TMaster*>{pane.masters[1]}, Selected());
    EXPECT_TRUE(fApplication->posted.empty());
}

TEST_F(MasterClicks, ADoubleClickOpensTheMasterAndAltOpensItInANewWindow) {
    for (const bool alt : {false, true}) {
        pane.module->performed.clear();
        pane.selection->AddMaster(pane.masters[0]);
        Click(OnIcon(2), 1, false, 2, alt);
        EXPECT_EQ(std::vector<TMaster*>{pane.masters[1]}, Selected()) << alt;
        EXPECT_EQ(std::vector<int32_t>{alt ? kOpenMasterNewCommand : kOpenMasterCommand},
                  pane.module->performed)
            << alt;
    }
}

TEST_F(MasterClicks, ALongPressOnTheNameRenamesUnlessShiftIsDown) {
    const Rect32 name = pane.pane->GetNameBox(2);
    for (const bool shift : {false, true}) {
        pane.module->performed.clear();
        pane.selection->ClearSelectedMasters();
        pane.selection->AddMaster(pane.masters[0]);
        Click({name.top + 2, name.left + 2}, -1, shift);
        EXPECT_EQ(shift ? std::vector<int32_t>{} : std::vector<int32_t>{kRenameMasterCommand},
                  pane.module->performed)
            << shift;
        const std::vector<TMaster*> both{pane.masters[0], pane.masters[1]}, second{pane.masters[1]};
        EXPECT_EQ(shift ? both : second, Selected()) << shift;
    }
}

TEST_F(MasterClicks, EmptySpaceStartsTheRubberBandAndShiftKeepsTheSelection) {
    for (const bool shift : {false, true}) {
        pane.selection->AddMaster(pane.masters[0]);
        Click({400, 400}, 1, shift);
        EXPECT_EQ(shift ? std::vector<TMaster*>{pane.masters[0]} : std::vector<TMaster*>{}, Selected())
            << shift;
    }
    EXPECT_EQ(2, fApplication->Count<TMasterMarqueeTracker>());
}

TEST_F(MasterClicks, TheRubberBandTogglesTheMastersItMeetsAgainstTheirStartState) {
    pane.selection->AddMaster(pane.masters[0]);
    TMasterMarqueeTracker tracker(*pane.pane, {5, 5});
    Point32 anchor{5, 5}, previous{5, 5}, current{5, 5};
    EXPECT_EQ(&tracker, tracker.TrackMouse(0, anchor, previous, current, false));
    // Down to the second master: the first turns off, the second on.
    current = {60, 30};
    tracker.TrackMouse(1, anchor, previous, current, true);
    EXPECT_EQ(std::vector<TMaster*>{pane.masters[1]}, Selected());
    // Back above the second: it takes its start state again.
    current = {40, 30};
    tracker.TrackMouse(1, anchor, previous, current, true);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(nullptr, tracker.TrackMouse(2, anchor, previous, current, true));
}

TEST_F(MasterClicks, ASelectionChangeMadeElsewhereRedrawsThatMaster) {
    EXPECT_FALSE(pane.pane->IsDrawnSelected(2));
    pane.selection->AddMaster(pane.masters[1]); // as another window of the selection would
    pane.module->SelectionChanged();
    EXPECT_TRUE(pane.pane->IsDrawnSelected(2));
    EXPECT_FALSE(pane.pane->IsDrawnSelected(1));
    pane.selection->RemoveMaster(pane.masters[1]);
    pane.module->SelectionChanged();
    EXPECT_FALSE(pane.pane->IsDrawnSelected(2));
}

TEST_F(MasterClicks, TheEditedObjectOfTheMasterPaneIsTheOneSelectedMaster) {
    EXPECT_EQ(nullptr, pane.module->GetEditedObject());
    pane.selection->AddMaster(pane.masters[2]);
    EXPECT_EQ(static_cast<TAnimatableComponent*>(pane.masters[2]), pane.module->GetEditedObject());
    pane.selection->AddMaster(pane.masters[0]);
    EXPECT_EQ(nullptr, pane.module->GetEditedObject()) << "two masters";
}

// The drag ------------------------------------------------------------------------------------------

namespace {

/// A module that records the drop-target questions it hears and answers a drop target.
class TDropModule final : public ModuleBase {
public:
    TDropModule() : ModuleBase(1) {}
    KView* FindDropTarget(OSType kind, Point32 point, OSType&) override {
        asked.push_back(point);
        EXPECT_EQ(kMasterDragKind, kind);
        return point.v == 0x8000 ? nullptr : &target;
    }
    std::vector<Point32> asked;
    KView target;
};

} // namespace

TEST_F(MasterClicks, ADragReleasedOverNoWindowPerformsNothing) {
    pane.selection->AddMaster(pane.masters[0]);
    pane.module->SetDropBetweenMode(kMasterDragKind, -1);
    TMasterDragTracker tracker(*pane.module, &pane.scene.Scene(), {10, 25, 38, 53}, {20, 30});
    Point32 anchor{20, 30}, previous{20, 30}, current{3000, 3000};
    tracker.TrackMouse(1, anchor, previous, current, true);
    EXPECT_EQ(nullptr, tracker.GetTargetModule());
    EXPECT_EQ(nullptr, tracker.TrackMouse(2, anchor, previous, current, true));
    EXPECT_EQ(0, pane.module->GetDropBetweenMode());
}

} // namespace HierMasterPaneTestFile

namespace HierMasterPaneTestFile {

TEST(HierWindowTitle, TheDocumentsNameGoesIntoTheHierarchysTitleRange) {
    component_test::TProgramResources resources{TESSERA_DTA_PATH}; // 'STR#' 9350
    TDocumentManager manager;
    auto* module = new TRecordingHierModule;
    module->AddRef();
    {
        HierWindow window;
        window.SetOwner(module);
        window.SetTitleName(TString255("Scene 1"));
        TString255 title;
        window.GetTitle(title);
        // The test module has no registered name: the title starts with the text after it.
        EXPECT_STREQ(" : Scene 1", title.GetText());
        // Named again: the range is found anew, so the old name does not stay.
        window.SetTitleName(TString255("Scene 2"));
        window.GetTitle(title);
        EXPECT_STREQ(" : Scene 2", title.GetText());
        window.SetOwner(nullptr);
    }
    module->Release();
}

} // namespace HierMasterPaneTestFile

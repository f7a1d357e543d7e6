// The hierarchy's master pane: its layout in the display modes, the names under the icons, the
// clicks (Shift, double click, long press), the rubber band and the drag across windows.
#include "organizer/hierarchy/HierViews.h"

#include "app/tests/ProgramScreen.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KOffscreen.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "framework/THeadlessSystem.h"
#include "organizer/hierarchy/HierDragDrop.h"
#include "organizer/tests/HierTestSupport.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"
#include "scene/TMeshPrimitive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

using TRecordingApplication = hier_test::TCommandKeepingApplication;

/// A module whose window view holds only the master pane 'Objs', showing a scene of `count`
/// masters named M1, M2, ... in display mode `mode`.
struct MasterPane {
    /// `resources`: opens the program's resource file itself (a program screen opens its own).
    MasterPane(int32_t mode, int32_t count, bool resources = true) {
        if (resources) fResources.emplace(TESSERA_DTA_PATH);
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

    std::optional<component_test::TProgramResources> fResources; // the names' text style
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

namespace {

/// The leftmost and rightmost columns with a pixel darker than light grey in rows `top` to `bottom`
/// (exclusive);
/// {-1, -1} for none.
std::pair<int32_t, int32_t> InkColumns(KPort& port, int32_t top, int32_t bottom, int32_t width) {
    std::pair<int32_t, int32_t> ink{-1, -1};
    for (int32_t v = top; v < bottom; ++v)
        for (int32_t h = 0; h < width; ++h) {
            RGBColor16 color;
            port.GetPixel(color, int16_t(h), int16_t(v));
            if (color.red >= 0xC000 && color.green >= 0xC000 && color.blue >= 0xC000) continue;
            if (ink.first < 0 || h < ink.first) ink.first = h;
            ink.second = std::max(ink.second, h);
        }
    return ink;
}

} // namespace

TEST(HierMasterPaneNames, ANameOf54PixelsIsCentredAndWiderNamesAreCutToTheColumn) {
    app_test::TProgramScreen screen;
    MasterPane pane(0, 1, false);
    constexpr int32_t kWidth = 120;
    // Names of exactly 54 pixels and of more than 55 in the pane's font.
    KOffscreen measure(Rect16{0, 0, 10, 10});
    measure.GetPort()->SetFont(pane.pane->GetFontSpec());
    const auto widthOf = [&](const std::string& name) {
        return measure.GetPort()->TextWidth(TString255(name.c_str()));
    };
    std::string exact;
    for (int32_t wide = 6; wide >= 0 && exact.empty(); --wide)
        for (int32_t thin = 0; thin < 40 && exact.empty(); ++thin) {
            const std::string name = std::string(size_t(wide), 'M') + std::string(size_t(thin), 'i');
            if (widthOf(name) == 54) exact = name;
        }
    ASSERT_FALSE(exact.empty()) << "no name of 54 pixels in this font";
    const std::string wider = "WWWWWWWWWWWW";
    ASSERT_GT(widthOf(wider), 60);

    // The column is 55 wide and centred under the icon at {10, 25}: from 12 up to 67.
    const Point32 at = pane.pane->GetItemPoint(1);
    const int32_t columnLeft = at.h + 14 - 27, columnRight = columnLeft + 55;
    const int32_t top = at.v + 30, bottom = at.v + 30 + 13;
    for (const std::string& name : {exact, wider}) {
        pane.masters[0]->SetName(TString255(name.c_str()));
        KOffscreen offscreen(Rect16{0, 0, 80, int16_t(kWidth)});
        pane.pane->DrawMaster(*offscreen.GetPort(), 1);

        const auto [left, right] = InkColumns(*offscreen.GetPort(), top, bottom, kWidth);
        ASSERT_GE(left, 0) << name;
        EXPECT_GE(left, columnLeft) << name;
        EXPECT_LT(right, columnRight) << name << ": nothing outside the column";
        if (name == exact) {
            // As much room on either side, within a pixel of the glyphs' own bearings.
            EXPECT_LE(std::abs((left - columnLeft) - (columnRight - 1 - right)), 3) << name;
        } else {
            // Cut, not shrunk or moved: it starts at the column's left and fills it.
            EXPECT_LE(left, columnLeft + 2) << name;
            EXPECT_GE(right, columnRight - 8) << name;
        }
    }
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

// The drag across windows, on the program's screen -------------------------------------------------

namespace HierMasterPaneTestFile {

namespace {

/// A module that records where it was asked for a drop target and answers one except at the far
/// point a drag that left it sends.
class TDropRecorder final : public ModuleBase {
public:
    TDropRecorder() : ModuleBase(GetDocumentManager()->NewModuleNumber(true)) {}
    void AttachObject(TSceneNode*) override {}
    void InstallViews(KView*) override {}
    KView* FindDropTarget(OSType kind, Point32 point, OSType&) override {
        EXPECT_EQ(kMasterDragKind, kind);
        asked.push_back(point);
        return point.v == 0x8000 ? nullptr : &target;
    }
    std::vector<Point32> asked;
    KView target;
};

TExternalComponent* NewDropRecorder(TComponentInfo*) {
    return new TDropRecorder;
}

constexpr OSType kDropFamily = 'drpm';

/// Two windows of drop-recording modules side by side on the program's screen, and a hierarchy
/// module dragging from a scene of one master.
class MasterDragWindows : public app_test::SceneApplicationWindows {
protected:
    MasterDragWindows() : SceneApplicationWindows({'test'}) {
        std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', kDropFamily, '****', 0, 0, 0);
        record[140] = record[141] = 0;
        fManager->AddModuleFamily(
            AddModuleFromRecord(record, &NewDropRecorder, nullptr, 300, nullptr, nullptr, nullptr, 0));
        for (const int16_t left : {40, 400}) {
            TModuleRequest request;
            request.family = kDropFamily;
            request.location = {.h = left, .v = 60};
            request.size = {.h = 300, .v = 240};
            KWindow* window = Keep(fManager->OpenModuleWindow(request));
            EXPECT_NE(nullptr, window);
            window->Open();
            fModules.push_back(static_cast<TDropRecorder*>(fManager->FindModuleOfWindow(window)));
            fWindows2.push_back(window);
        }
        winapi::testing::RunUntilIdle();
        extension_test::AddGridMesh(fScene.Scene(), "M", 0);
        fSource->AddRef();
    }
    ~MasterDragWindows() override { fSource->Release(); }
    /// The middle of window `i` on the screen.
    Point32 Middle(size_t i) const {
        const Rect32 frame = fWindows2[i]->GetFrame();
        return {(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2};
    }

    TTestScene fScene;
    HierModule* fSource = new HierModule;
    std::vector<TDropRecorder*> fModules;
    std::vector<KWindow*> fWindows2;
};

} // namespace

TEST_F(MasterDragWindows, MovingFromOneWindowToAnotherTellsTheFirstModuleTheDragLeft) {
    ASSERT_EQ(2u, fModules.size());
    ASSERT_NE(nullptr, fModules[0]);
    ASSERT_NE(nullptr, fModules[1]);
    fSource->SetDropBetweenMode(kMasterDragKind, -1);
    TMasterDragTracker tracker(*fSource, &fScene.Scene(), {10, 25, 38, 53}, {0, 0});
    Point32 anchor{0, 0}, previous{0, 0}, current = Middle(0);
    tracker.TrackMouse(1, anchor, previous, current, true);
    EXPECT_EQ(fModules[0], tracker.GetTargetModule());
    EXPECT_EQ(std::vector<Point32>{Middle(0)}, fModules[0]->asked);
    current = Middle(1);
    tracker.TrackMouse(1, anchor, previous, current, true);
    // The first heard that the drag left it, at the far point; the second was asked.
    const std::vector<Point32> left{Middle(0), {0x8000, 0x8000}};
    EXPECT_EQ(left, fModules[0]->asked);
    EXPECT_EQ(std::vector<Point32>{Middle(1)}, fModules[1]->asked);
    EXPECT_EQ(fModules[1], tracker.GetTargetModule());
    EXPECT_EQ(&fModules[1]->target, tracker.GetDropData());
    // Released over the second: the drop is performed there and the pane leaves its drop mode.
    EXPECT_EQ(&tracker, tracker.TrackMouse(2, anchor, previous, current, false));
    EXPECT_EQ(0, fSource->GetDropBetweenMode());
}

} // namespace HierMasterPaneTestFile

// The window's tabs and the tree pane's drop places ---------------------------------------------------

namespace HierMasterPaneTestFile {

namespace {

/// A hierarchy window built from the program's template 9300 around a module showing a root with
/// the groups A and B, in the downward tree.
class HierWindowPanes : public ::testing::Test {
protected:
    HierWindowPanes() {
        a = scene.AddGroup(scene.Root(), "A");
        b = scene.AddGroup(scene.Root(), "B");
        window.SetOwner(&hier.Module());
        KView* tree = GetViewServer().MakeViewTree(nullptr, &window, kHierWindowTemplate, {0, 0}, true);
        hier.Module().AdoptViewTree(tree);
        hier.Module().AttachObject(scene.Root());
        hier.Module().SetDisplayMode(0);
    }
    ~HierWindowPanes() override { window.SetOwner(nullptr); }
    KTabsView& Tabs() { return *hier.Module().GetTabView(); }

    app_test::TProgramScreen screen;
    hier_test::TDefaultViewPortReleased portReleased;
    TTestScene scene;
    hier_test::THierModule hier;
    HierWindow window;
    TSceneNode *a = nullptr, *b = nullptr;
};

} // namespace

TEST_F(HierWindowPanes, EachTabHandsItsPaneToTheModuleWhichForgetsThePaneLeft) {
    ASSERT_NE(nullptr, hier.Module().GetTabView());
    ASSERT_EQ(3, Tabs().GetTabCount());
    struct Case {
        int32_t tab;
        OSType pane;
        intptr_t shown; // what 'Mode' answers
    };
    const Case kCases[] = {
        {2, kMasterPaneId, 1}, {3, kEffectsPaneId, 2}, {1, kHierarchyModule, 0}, {2, kMasterPaneId, 1}};
    for (const Case& c : kCases) {
        Tabs().SelectTab(c.tab);
        EXPECT_EQ(c.tab == 1, hier.Module().IsTreePaneShown()) << c.tab;
        EXPECT_EQ(c.tab == 2, hier.Module().IsMasterPaneShown()) << c.tab;
        EXPECT_EQ(c.tab == 3, hier.Module().IsEffectsPaneShown()) << c.tab;
        EXPECT_EQ(c.shown, hier.Module().HandleMessage(HierMessage::kShownPane, 0)) << c.tab;
        KView* pane = c.tab == 1   ? hier.Module().GetTreeView()
                      : c.tab == 2 ? hier.Module().GetMasterView()
                                   : hier.Module().GetEffectsView();
        ASSERT_NE(nullptr, pane) << c.tab;
        OSType id = 0;
        pane->GetId(id);
        EXPECT_EQ(c.pane, id) << c.tab;
    }
    // The master pane shown took the module's scene.
    auto* masters = dynamic_cast<THCIconView*>(hier.Module().GetMasterView());
    ASSERT_NE(nullptr, masters);
    EXPECT_EQ(&scene.Scene(), masters->GetScene());
}

TEST_F(HierWindowPanes, TheTreePaneOffersANameTheEndOfAParentThePlaceBeforeANodeOrTheRoot) {
    Tabs().SelectTab(1);
    auto* tree = dynamic_cast<THView*>(hier.Module().GetTreeView());
    ASSERT_NE(nullptr, tree);
    hier.Module().Refresh(scene.Root());
    const Rect32 iconA = hier.Record(a).GetIconBox(), iconB = hier.Record(b).GetIconBox();
    const auto middle = [](const Rect32& r) {
        return Point32{(r.top + r.bottom) / 2, (r.left + r.right) / 2};
    };
    struct Case {
        const char* where;
        Point32 point;
        TSceneNode* node;
        bool between, onName, noComponents;
    };
    const Case kCases[] = {
        {"on A", middle(iconA), a, false, true, false},
        {"after B, the last child", middle(hier.Record(b).GetAfterBox()), scene.Root(), false, false, false},
        {"before B", middle(hier.Record(b).GetBeforeBox()), b, true, false, false},
        {"nowhere", {iconB.bottom + 200, iconB.right + 200}, scene.Root(), false, true, true},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<KDropTarget> target(tree->FindDropCandidate(c.point));
        auto* node = dynamic_cast<HierNodeDropTarget*>(target.get());
        ASSERT_NE(nullptr, node) << c.where;
        EXPECT_EQ(c.node, node->GetNode()) << c.where;
        EXPECT_EQ(c.between, node->IsBetween()) << c.where;
        EXPECT_EQ(c.onName, node->IsOnName()) << c.where;
        EXPECT_EQ(c.noComponents, node->RefusesComponents()) << c.where;
    }
}

TEST_F(HierWindowPanes, EachPaneWithItsScrollBarsFillsTheWindowAndFollowsItsSize) {
    // The window as the tree was made, then grown (as when maximised) and shrunk again.
    KView* root = window.GetSubView(1);
    ASSERT_NE(nullptr, root);
    const Point32 made = root->GetSize();
    window.SetFrame({0, 0, made.v, made.h}, false, false);
    const Point32 kSizes[] = {{700, 1100}, {420, 500}, made};
    for (int32_t tab : {1, 2, 3}) {
        for (const Point32 size : kSizes) {
            window.SetSize(size, false);
            Tabs().SelectTab(tab); // shown after the change, or before the next one
            const std::string label = "tab " + std::to_string(tab) + " in " + std::to_string(size.v) + " x " +
                                      std::to_string(size.h);
            KView* pane = tab == 1   ? hier.Module().GetTreeView()
                          : tab == 2 ? hier.Module().GetMasterView()
                                     : hier.Module().GetEffectsView();
            ASSERT_NE(nullptr, pane) << label;
            KView* scroller = pane->GetSuperView();
            KView* page = scroller->GetSuperView();
            KView* host = page->GetSuperView();
            KView* vertical = page->FindSubView('VBAR');
            KView* horizontal = page->FindSubView('HBAR');
            ASSERT_TRUE(vertical && horizontal) << label;
            EXPECT_EQ(size, root->GetSize()) << label;
            EXPECT_EQ(host->GetSize(), page->GetSize()) << label;
            const Point32 area = page->GetSize();
            const Rect32 bar = vertical->GetFrame(), lower = horizontal->GetFrame(),
                         view = scroller->GetFrame();
            // The vertical bar stands at the window's right edge beside the scrolled area, the
            // horizontal one at its bottom below it; the area takes the rest.
            EXPECT_EQ(area.h, bar.right) << label;
            EXPECT_EQ(view.right, bar.left) << label;
            EXPECT_LT(bar.Length(1), bar.Length(0)) << label;
            EXPECT_EQ(area.v, lower.bottom) << label;
            EXPECT_EQ(view.bottom, lower.top) << label;
            EXPECT_LT(lower.Length(0), lower.Length(1)) << label;
            // Each bar runs along its whole side of the area (a pixel past either end), no further.
            EXPECT_EQ(view.top - 1, bar.top) << label;
            EXPECT_EQ(view.bottom + 1, bar.bottom) << label;
            EXPECT_EQ(view.left - 1, lower.left) << label;
            EXPECT_EQ(view.right + 1, lower.right) << label;
            EXPECT_EQ(area.h - bar.Length(1), view.right) << label;
            EXPECT_EQ(area.v - lower.Length(0), view.bottom) << label;
        }
    }
}

} // namespace HierMasterPaneTestFile

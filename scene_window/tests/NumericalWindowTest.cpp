// The numerical window: opened once by Window > Numerical through the document manager, the
// placeholder while the module gives no view and the module's view swapped in once it does,
// refresh (4002) and apply (4003) through Escape, Enter, Apply and Auto, the commands refused while
// the module is busy, and the manager's notices reaching it through its hook. Screen dumps
// (NumericalWindow*.png) are left in the test's temporary folder.
#include "scene_window/NumericalWindow.h"

#include "app/TDocumentManager.h"
#include "app/tests/ProgramScreen.h"
#include "components/ModuleBase.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ModuleTestSupport.h"
#include "controls/KPlatformControl.h"
#include "foundation/KEvent.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_window/SceneWindowRegistrations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace NumericalWindowTestFile {

namespace {

namespace harness = winapi::testing;
using node_test::BoxObject;

/// An editing view that records the refresh and apply events it hears (becoming the target
/// brings others).
class TRecordingView final : public KView {
public:
    explicit TRecordingView(OSType id) {
        SetId(id);
        InitView(nullptr, nullptr, {0, 0}, {240, 190}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        // Other events are left out of the record, so a test can compare the whole list with the
        // exact events it expects.
        if (eventNumber == kNumericalRefreshEvent || eventNumber == kNumericalApplyEvent)
            fEvents.push_back(eventNumber);
        // Both recorded and unrecorded events go on to KView, so recording does not change how the
        // view behaves.
        KView::DoEvent(eventNumber, source, data);
    }
    std::vector<int32_t> fEvents;
};

/// A view module that gives the views it is told for 'NumV' and 'NumP' and answers 'busy' as
/// told (or not at all).
class TNumericalModule final : public ModuleBase {
public:
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        switch (message) {
        case 'NumV':
            return reinterpret_cast<intptr_t>(fView);
        case 'NumP':
            return reinterpret_cast<intptr_t>(fPanel);
        case 'busy':
            // Returning 0 here leaves the byte behind `data` unwritten, so "no answer" stays
            // distinct from the answer "not busy", which writes 0 and returns 1.
            if (!fBusy) return 0;
            *reinterpret_cast<uint8_t*>(data) = *fBusy;
            return 1;
        default:
            return 0;
        }
    }
    // The module does not own the two views; the tests point these at the fixture's members. Null
    // goes out as 0, which means the module gives no view.
    KView* fView = nullptr;
    KView* fPanel = nullptr;
    // Three states: empty is a module that does not know the message, 0 is idle, and any other
    // value is written out as it stands.
    std::optional<uint8_t> fBusy;
};

using winapi::testing::DumpScreen;

/// The program's screen and resources, a document manager whose current selection's view module
/// is the test module, and two cubes of a scene to select.
class NumericalWindowScreen : public ::testing::Test {
protected:
    // The registry and its module family exist before the manager is made, and the destructor
    // takes them down in the opposite order. The manager reaches the test module through the
    // current selection, so a test steers the window just by setting fields of fModule.
    NumericalWindowScreen() {
        RegisterModuleFamily(*CreateComponentRegistry());
        fManager = std::make_unique<TDocumentManager>();
        RegisterToolWindowClasses();
        fScene.SetDefaults();
        for (BoxObject*& cube : fCubes) {
            cube = new BoxObject;
            TTreeItem::InsertChild(fScene.GetTreeRoot(), cube);
        }
        fSelection.SetViewModule(&fModule);
        fManager->SetCurrentSelection(&fSelection);
    }
    // This body runs before any member is destroyed, so the window goes and the manager drops the
    // selection while fSelection, fModule and the two recording views still exist. The registry is
    // deleted after the manager, and the hooks are emptied last so that none stays installed for
    // the next test.
    ~NumericalWindowScreen() override {
        fScreen.Application().SetTarget(nullptr);
        delete fManager->GetNumericalWindow();
        harness::RunUntilIdle();
        fSelection.DeselectAll(false, false, false);
        fManager->RemoveSelection(&fSelection);
        fManager.reset();
        DeleteComponentRegistry();
        SetFloatingWindowHooks({});
    }

    /// Window > Numerical.
    NumericalWindow& Open() {
        EXPECT_TRUE(fManager->DoWindowCommand(kNumericalWindowCommand));
        auto* window = dynamic_cast<NumericalWindow*>(fManager->GetNumericalWindow());
        EXPECT_NE(nullptr, window) << "'View' 9373 makes the numerical window";
        return *window;
    }
    // Selects the cubes from the first one on. `count` may be at most 2, the size of fCubes.
    void Select(int count) {
        for (int i = 0; i < count; ++i) fSelection.Select(fCubes[i], false, false, false);
    }
    KPlatformControl& Control(KWindow& window, OSType id) {
        auto* control = dynamic_cast<KPlatformControl*>(window.FindSubView(id));
        EXPECT_NE(nullptr, control);
        return *control;
    }

    // Members are destroyed from the bottom up: the selection goes before the module it points to,
    // and the screen goes last.
    app_test::TProgramScreen fScreen;
    std::unique_ptr<TDocumentManager> fManager;
    TScene fScene;
    BoxObject* fCubes[2] = {};
    TNumericalModule fModule;
    TSelection fSelection;
    TRecordingView fView{'TopV'};
    TRecordingView fPanel{'TopP'};
};

TEST_F(NumericalWindowScreen, WindowNumericalOpensItOnceAsAFloatingWindowKeptInWorkspaces) {
    NumericalWindow& window = Open();
    // Hiding the window first makes the second Open prove two things: the same window comes back,
    // and it is shown again.
    window.SetShown(false, true);
    EXPECT_EQ(&window, &Open());
    EXPECT_TRUE(window.IsVisible());
    EXPECT_TRUE(window.IsFloating());
    // Kept under its kind, by which the application opens a kept window again.
    EXPECT_EQ(OSType('NuWi'), window.GetWindowID());
    for (OSType id : {'APLG', 'APLY', 'AUTO'}) EXPECT_NE(nullptr, window.FindSubView(id)) << id;
}

TEST_F(NumericalWindowScreen, ThePlaceholderStandsInUntilTheModuleGivesAViewThenIsSwappedOut) {
    NumericalWindow& window = Open();
    KView* placeholder = NumericalWindow::GetPlaceholder();
    ASSERT_NE(nullptr, placeholder) << "nothing selected, no view";
    // The placeholder and the recording view share the id 'TopV', so this lookup tells which of
    // the two is in the window at the moment.
    EXPECT_EQ(placeholder, window.FindSubView('TopV'));
    EXPECT_NE(nullptr, placeholder->FindSubView('MESS'));
    DumpScreen("NumericalWindowPlaceholder.png");

    Select(1);
    fModule.fView = &fView;
    fManager->NotifyWindows(&fSelection, true, true, nullptr, 0, 0, true);
    EXPECT_EQ(&fView, window.FindSubView('TopV')) << "swapped in through the manager's hook";
    // Having no superview shows that the placeholder was taken out and not just covered by the new
    // view.
    EXPECT_EQ(nullptr, placeholder->GetSuperView());
    EXPECT_EQ(std::vector<int32_t>{kNumericalRefreshEvent}, fView.fEvents);
    DumpScreen("NumericalWindowOneCube.png");

    fModule.fView = nullptr;
    window.Update(0, 0);
    EXPECT_EQ(placeholder, window.FindSubView('TopV')) << "a module that gives nothing";
    EXPECT_EQ(nullptr, fView.GetSuperView());
}

TEST_F(NumericalWindowScreen, AskingTwiceForTheSameViewOnlyRefreshesIt) {
    Select(2);
    fModule.fView = &fView;
    fModule.fPanel = &fPanel;
    NumericalWindow& window = Open();
    // Counted once the views are in place, so a second insertion by Update would show as a larger
    // number.
    const int32_t subviews = window.CountSubViews();
    window.Update(0, 0);
    EXPECT_EQ(&window, fView.GetSuperView());
    // The panel goes inside the 'APLG' group, while the main view is a direct child of the window.
    EXPECT_EQ(window.FindSubView('APLG'), fPanel.GetSuperView());
    EXPECT_EQ(subviews, window.CountSubViews());
    // One refresh comes from opening with the view already on offer, the other from the Update
    // call.
    EXPECT_EQ((std::vector<int32_t>{kNumericalRefreshEvent, kNumericalRefreshEvent}), fView.fEvents);
    EXPECT_EQ((std::vector<int32_t>{kNumericalRefreshEvent, kNumericalRefreshEvent}), fPanel.fEvents);
    DumpScreen("NumericalWindowTwoCubes.png");
}

TEST_F(NumericalWindowScreen, AutoOnDimsApplyAndAppliesAutoOffEnablesApplyAndAppliesNothing) {
    Select(1);
    fModule.fView = &fView;
    NumericalWindow& window = Open();
    KPlatformControl& autoBox = Control(window, 'AUTO');
    KPlatformControl& apply = Control(window, 'APLY');
    struct Case {
        int32_t autoValue;
        bool applyDimmed;
        std::vector<int32_t> events;
    };
    // The order matters: the case with Auto off runs last and leaves Apply enabled for the press
    // tested after the loop.
    for (const Case& c : {Case{1, true, {kNumericalApplyEvent}}, Case{0, false, {}}}) {
        // Opening the window already sent a refresh, which would otherwise be counted with the
        // events of this step.
        fView.fEvents.clear();
        autoBox.SetValue(c.autoValue, false);
        window.DoEvent(4, &autoBox, nullptr);
        EXPECT_EQ(c.applyDimmed, apply.IsDimmed()) << c.autoValue;
        EXPECT_EQ(c.events, fView.fEvents) << c.autoValue;
    }
    fView.fEvents.clear();
    window.DoEvent(3, &apply, nullptr);
    EXPECT_EQ(std::vector<int32_t>{kNumericalApplyEvent}, fView.fEvents) << "Apply pressed";
}

TEST_F(NumericalWindowScreen, KeysEscapeRefreshesEnterAppliesWhileApplyIsEnabledAndAllAreTaken) {
    Select(1);
    fModule.fView = &fView;
    NumericalWindow& window = Open();
    KPlatformControl& apply = Control(window, 'APLY');
    struct Case {
        uint16_t character;
        bool applyDimmed;
        std::vector<int32_t> events;
    };
    // Character 27 is Escape; 13 and 3 both count as Enter. Enter runs once more with Apply dimmed
    // and must then send nothing, and 'a' stands for a key without a meaning here.
    for (const Case& c : {Case{27, false, {kNumericalRefreshEvent}}, Case{13, false, {kNumericalApplyEvent}},
                          Case{3, false, {kNumericalApplyEvent}}, Case{13, true, {}}, Case{'a', false, {}}}) {
        apply.SetDimmed(c.applyDimmed, false, false);
        fView.fEvents.clear();
        KEvent event(&window);
        event.fCharacter = c.character;
        // True is expected even where no event follows, so an unused key is not passed on.
        EXPECT_TRUE(window.DoKeyEvent(event)) << c.character;
        EXPECT_EQ(c.events, fView.fEvents) << c.character << (c.applyDimmed ? " with Apply dimmed" : "");
    }
}

TEST_F(NumericalWindowScreen, WhileTheModuleIsBusyEveryCommandIsRefused) {
    Select(1);
    NumericalWindow& window = Open();
    struct Case {
        std::optional<uint8_t> busy;
        bool allowed;
    };
    // A byte of 1 refuses; a byte of 0 and a missing answer both allow. With four commands this
    // gives twelve checks.
    for (const Case& c : {Case{uint8_t(1), false}, Case{uint8_t(0), true}, Case{std::nullopt, true}})
        for (int32_t command : {0, 3, 4006, 9312}) {
            fModule.fBusy = c.busy;
            EXPECT_EQ(c.allowed, window.AllowsCommand(command))
                << command << " busy " << (c.busy ? int(*c.busy) : -1);
        }
}

TEST_F(NumericalWindowScreen, AHiddenWindowHearsNoNoticesAndANoticeAboutAnotherNodeIsIgnored) {
    Select(1);
    NumericalWindow& window = Open();
    // The view is offered after opening, so the window still holds the placeholder and a swap
    // would reveal that a notice was acted on.
    fModule.fView = &fView;
    // Select(1) took fCubes[0], so a notice naming fCubes[1] concerns a node outside the
    // selection.
    window.Update(kNumericalNodeNotice, reinterpret_cast<intptr_t>(fCubes[1]));
    EXPECT_EQ(NumericalWindow::GetPlaceholder(), window.FindSubView('TopV')) << "another node";
    window.SetShown(false, false);
    fManager->NotifyWindows(&fSelection, true, true, nullptr, 0, 0, true);
    EXPECT_TRUE(fView.fEvents.empty()) << "hidden";
    // A direct Update about the selected cube swaps the view in although the window is still
    // hidden. What holds notices back from a hidden window is therefore the way through the
    // manager, not Update itself.
    window.Update(kNumericalNodeNotice, reinterpret_cast<intptr_t>(fCubes[0]));
    EXPECT_EQ(&fView, window.FindSubView('TopV'));
}

} // namespace

} // namespace NumericalWindowTestFile

// The numerical views in the numerical window over a scene of cubes: the position view (angles,
// flat sizes, the lock boxes and their table, Auto and Apply, nothing posted for unchanged
// values), the coordinate systems through the chooser, the distance and hot-point views, the
// numerical placement command with a linked node, and the perspective module's 'NumV' and
// 'NumP'. Screen dumps (NumericalViews*.png) are left in the test's temporary folder.
#include "scene_window/NumericalViews.h"

#include "app/TDocumentManager.h"
#include "app/TransformPage.h"
#include "app/tests/ProgramScreen.h"
#include "components/ModuleBase.h"
#include "components/TComponentRegistry.h"
#include "components/tests/ModuleTestSupport.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_window/NumericalWindow.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/SceneWindowRegistrations.h"
#include "scene_window/TNumericalPlacementCommand.h"
#include "scene_window/tests/PersTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace NumericalViewsTestFile {

namespace {

namespace harness = winapi::testing;
using node_test::BoxObject;
using node_test::ExpectVectorNear;

/// A view module that answers 'NumV' and 'NumP' as the perspective module does, and 'GtWB' with
/// the working box it is given.
class TViewsModule final : public ModuleBase {
public:
    // Pointers travel as `intptr_t`, so the sender has to cast the answer back to the right type.
    // Both numerical messages go through `AnswerNumericalView` with the selection as it is at that
    // moment, and an unknown message answers 0.
    intptr_t HandleMessage(OSType message, intptr_t) override {
        switch (message) {
        case 'NumV':
        case 'NumP':
            return reinterpret_cast<intptr_t>(AnswerNumericalView(message, fSelection));
        case 'GtWB':
            return reinterpret_cast<intptr_t>(fWorkingBox);
        default:
            return 0;
        }
    }
    // Neither pointer is owned; the fixture sets both. While `fWorkingBox` is null, 'GtWB' answers
    // 0, the same as for a message the module does not know.
    TSelection* fSelection = nullptr;
    TSceneNode* fWorkingBox = nullptr;
};

// Stands in as the creation function of the 'pers' record. The tests need the record for its
// preferences and not for a component, so it makes none.
TExternalComponent* NewNothing(TComponentInfo*) {
    return nullptr;
}

using winapi::testing::DumpScreen;

/// The numerical window open over three cubes of a scene, with the perspective preferences, the
/// test module as the current selection's view module and a working box at (2, 0, 0).
class NumericalViews : public ::testing::Test {
protected:
    // The order matters: the registry and the 'pers' record with its default preferences come
    // first, then the manager and the window classes, then the scene and the selection with its
    // view module. The window command comes last, when all that the window and its views ask for
    // is in place.
    NumericalViews() {
        RegisterModuleFamily(*CreateComponentRegistry());
        AddModuleFromRecord(pers_test::PersRecord('pers', true), &NewNothing, nullptr, 9400, nullptr, nullptr,
                            nullptr, 0)
            ->ReadDefaultPrefs();
        fManager = std::make_unique<TDocumentManager>();
        RegisterToolWindowClasses();
        fScene.SetDefaults();
        int number = 0;
        for (BoxObject*& cube : fCubes) {
            cube = new BoxObject;
            // The names count from 1 while the array counts from 0, so `fCubes[0]` is "Cube 1".
            cube->SetName(TString31(("Cube " + std::to_string(++number)).c_str()));
            TTreeItem::InsertChild(fScene.GetTreeRoot(), cube);
        }
        // The box hangs directly below the root, so its position is also its global one: a cube at
        // global x = 5 lies at x = 3 seen from the box.
        fBox->SetPosition({2, 0, 0});
        TTreeItem::InsertChild(fScene.GetTreeRoot(), fBox);
        fModule.fSelection = &fSelection;
        fModule.fWorkingBox = fBox;
        fSelection.SetViewModule(&fModule);
        fManager->SetCurrentSelection(&fSelection);
        EXPECT_TRUE(fManager->DoWindowCommand(kNumericalWindowCommand));
        fWindow = dynamic_cast<NumericalWindow*>(fManager->GetNumericalWindow());
    }
    // Takes down what the constructor built, users before what they use. The application's target
    // is cleared before the window holding it is deleted, the selection leaves the manager before
    // the manager goes, and the registry outlives both. The hooks and the numerical state are
    // global, so they are reset or they would carry over into the next test.
    ~NumericalViews() override {
        fScreen.Application().SetTarget(nullptr);
        delete fManager->GetNumericalWindow();
        DeleteNumericalViews();
        harness::RunUntilIdle();
        fSelection.DeselectAll(false, false, false);
        fManager->RemoveSelection(&fSelection);
        fManager.reset();
        DeleteComponentRegistry();
        SetFloatingWindowHooks({});
        GetNumericalState() = {};
    }

    /// Selects the cubes `which` (0-based) in that order and brings the window up to date.
    void Select(std::initializer_list<int> which) {
        fSelection.DeselectAll(false, false, false);
        for (int i : which) fSelection.Select(fCubes[i], false, false, false);
        // The window chooses its views by the selection, so this has to follow the last `Select`.
        // Tests that want to keep the old view change `fSelection` directly instead.
        fWindow->Update(0, 0);
    }
    template <class View>
    View& Shown(OSType id = 'TopV') {
        // The main view 'TopV' hangs in the window itself; other ids, such as the hot-point view's
        // 'TopP', are looked up inside the 'APLG' view.
        KView* holder = id == 'TopV' ? static_cast<KView*>(fWindow) : fWindow->FindSubView('APLG');
        auto* view = dynamic_cast<View*>(holder->FindSubView(id));
        EXPECT_NE(nullptr, view);
        return *view;
    }
    static TFixedNumberText& Field(KView& view, OSType id) {
        return *FindRequiredSubView<TFixedNumberText>(view, id);
    }
    static KCheckBox& Box(KView& view, OSType id) { return *FindRequiredSubView<KCheckBox>(view, id); }
    /// Types `value` into the field `id` of `view`.
    static void Type(KView& view, OSType id, float value) {
        // Setting the value and telling the view are two steps: the field is filled first, then
        // the view gets the event with the field as its source, so its handler finds the new
        // value.
        TFixedNumberText& field = Field(view, id);
        field.SetValue(value, false);
        view.DoEvent(1500, &field, nullptr);
    }
    static void Click(KView& view, OSType id, bool checked) {
        // The box takes its new state before the view hears of the click, so the handler sees the
        // state after the click, as `checked` gives it.
        KCheckBox& box = Box(view, id);
        box.SetChecked(checked, false);
        view.DoEvent(4, &box, nullptr);
    }
    void SetAuto(bool on) {
        // The Auto box belongs to the window and not to the view shown, so the event goes to the
        // window.
        auto& box = *FindRequiredSubView<KCheckBox>(*fWindow, 'AUTO');
        box.SetChecked(on, false);
        fWindow->DoEvent(4, &box, nullptr);
    }
    // Applying a value posts a command, and the scene changes when the queue is processed. Tests
    // call this before they look at a cube, and also to show that nothing was waiting.
    void RunCommands() { fScreen.Application().ProcessQueuedEvents(); }
    static Vector3 GlobalPosition(TSceneNode* node) {
        TTransform global;
        // The position read here is that of the node's hot point, which is the node's own origin
        // as long as the hot point has not been moved.
        GetPlacementWithHotPoint(*node, global);
        return global.GetPosition();
    }

    app_test::TProgramScreen fScreen;
    std::unique_ptr<TDocumentManager> fManager;
    TScene fScene;
    // The scene tree receives these nodes through `InsertChild`; the fixture keeps plain pointers
    // to them and deletes none.
    BoxObject* fCubes[3] = {};
    BoxObject* fBox = new BoxObject;
    TViewsModule fModule;
    // Declared after the scene and the module, so it is destroyed before both; it refers to nodes
    // of the one and points to the other.
    TSelection fSelection;
    NumericalWindow* fWindow = nullptr;
};

TEST(NumericalViewClasses, AreRegisteredByNameAndTheirReRegistrationChangesNothing) {
    struct Case {
        const char* name;
        int32_t (*reRegister)();
        bool (*isMadeClass)(KObject*);
    };
    const Case cases[] = {
        {"NumericalPView", &RegisterNumericalPViewClass,
         [](KObject* made) { return dynamic_cast<NumericalPView*>(made) != nullptr; }},
        {"NumericalDistView", &RegisterNumericalDistViewClass,
         [](KObject* made) { return dynamic_cast<NumericalDistView*>(made) != nullptr; }},
        {"NumericalHPView", &RegisterNumericalHPViewClass,
         [](KObject* made) { return dynamic_cast<NumericalHPView*>(made) != nullptr; }},
        {"TCSChooser", &RegisterCSChooserClass,
         [](KObject* made) { return dynamic_cast<TCSChooser*>(made) != nullptr; }},
    };
    for (const Case& c : cases) {
        // The class is registered already, so this answers its existing position. The same call
        // after one more registration of the name must answer the same number; a second entry or a
        // shifted one would show as a difference.
        const int32_t position = c.reRegister();
        RegisterPersClassEntry(c.name);
        EXPECT_EQ(position, c.reRegister()) << c.name;
        const std::unique_ptr<KObject> made = NewObjectByClassName(c.name);
        EXPECT_TRUE(c.isMadeClass(made.get())) << c.name;
    }
}

TEST_F(NumericalViews, OneAndTwoSelectedCubesShowThePositionThenTheDistanceView) {
    ASSERT_NE(nullptr, fWindow);
    // Placed before the selection is made, so the view reads it when it is filled: from the origin
    // to (3, 4, 0) the distance is the root of 9 + 16, which is 5.
    fCubes[1]->SetPosition({3, 4, 0});
    Select({0});
    EXPECT_NE(nullptr, dynamic_cast<NumericalPView*>(fWindow->FindSubView('TopV')));
    EXPECT_NE(nullptr, dynamic_cast<NumericalHPView*>(fWindow->FindSubView('APLG')->FindSubView('TopP')));
    DumpScreen("NumericalViewsOneCube.png");
    Select({0, 1});
    auto& distance = Shown<NumericalDistView>();
    EXPECT_FLOAT_EQ(5, Field(distance, 'DIST').GetValue());
    EXPECT_EQ(nullptr, fWindow->FindSubView('APLG')->FindSubView('TopP')) << "no hot point for two";
    DumpScreen("NumericalViewsTwoCubes.png");
}

// The position view -------------------------------------------------------------------------------

TEST_F(NumericalViews, AnglesAboveHalfATurnShowCountingBackFrom360) {
    struct Case {
        float degrees, shown;
    };
    // 270 is shown as 270 - 360 = -90, while 90 and -30 lie within half a turn and are shown as
    // they are.
    for (const Case& c : {Case{270, -90}, Case{90, 90}, Case{-30, -30}}) {
        TTransform turned(*fCubes[0]->GetTransform());
        // The transform takes radians, so the degrees are divided first: 270 becomes about 4.712.
        // The view has to turn them back, hence the tolerance in the comparison below.
        turned.SetEulerAngles(c.degrees / kNumericalDegreesPerRadian, 0, 0, true);
        fCubes[0]->SetTransform(turned);
        Select({0});
        EXPECT_NEAR(c.shown, Field(Shown<NumericalPView>(), 'phy ').GetValue(), 1e-3f) << c.degrees;
    }
}

TEST_F(NumericalViews, ASizeTypedOnAFlatAxisIsRefusedAndTheFieldShowsTheBoxSizeAgain) {
    // The z side is 0.00001 long, close to nothing but not zero. Taken as a scale, a typed size of
    // 5 would mean 5 / 0.00001 = 500000, which is why such an axis takes no size.
    fCubes[0]->fBox = {{-1, -1, 0}, {1, 1, 0.00001f}};
    Select({0});
    auto& view = Shown<NumericalPView>();
    Type(view, 'SIZZ', 5);
    EXPECT_FLOAT_EQ(0.00001f, Field(view, 'SIZZ').GetValue());
    EXPECT_FLOAT_EQ(2, Field(view, 'SIZX').GetValue()) << "the others untouched";
    EXPECT_FLOAT_EQ(1, view.GetEdited().GetScale());
}

TEST_F(NumericalViews, TurningBothLockBoxesOffLeavesTheLastClickedOnAndThePreferencesKeepThem) {
    TPersPrefs stored;
    // The record is read before it is written, so that the two lock values change and the other
    // preferences keep theirs. This happens before the view is first shown, since the view takes
    // its boxes from the record.
    ASSERT_TRUE(ReadPersPrefs(nullptr, stored));
    stored.lockHotPoint = 1;
    stored.lockCentre = 0;
    WritePersPrefs(nullptr, stored);
    Select({0});
    auto& view = Shown<NumericalPView>();
    EXPECT_TRUE(Box(view, 'LkHP').IsChecked()) << "from the preferences";
    EXPECT_FALSE(Box(view, 'LkCT').IsChecked()) << "from the preferences";
    struct Case {
        OSType clicked;
        bool checked;
        bool hotPoint, centre;
    };
    // Starting from hot point on and centre off: switching the hot point off would leave none, so
    // it comes back on. Centre on gives both, and hot point off then leaves the centre alone.
    // Centre off would again leave none, so the centre comes back.
    for (const Case& c : {Case{'LkHP', false, true, false}, Case{'LkCT', true, true, true},
                          Case{'LkHP', false, false, true}, Case{'LkCT', false, false, true}}) {
        Click(view, c.clicked, c.checked);
        EXPECT_EQ(c.hotPoint, Box(view, 'LkHP').IsChecked()) << std::hex << c.clicked << c.checked;
        EXPECT_EQ(c.centre, Box(view, 'LkCT').IsChecked()) << std::hex << c.clicked << c.checked;
        TPersPrefs prefs;
        // Read again after each click, which shows that the view stores the boxes at once and not
        // when it closes.
        ASSERT_TRUE(ReadPersPrefs(nullptr, prefs));
        EXPECT_EQ(c.hotPoint, prefs.lockHotPoint != 0);
        EXPECT_EQ(c.centre, prefs.lockCentre != 0);
    }
}

TEST_F(NumericalViews, ALockClickWithoutAPreferenceRecordFailsSilentlyAfterKeepingOneBoxOn) {
    Select({0});
    auto& view = Shown<NumericalPView>();
    // The view exists by now and has its boxes. The new registry holds the module family but no
    // 'pers' record, so the store that follows a click has nowhere to go. The fixture's destructor
    // deletes this registry in place of the first.
    DeleteComponentRegistry();
    RegisterModuleFamily(*CreateComponentRegistry());
    EXPECT_FAILURE(Click(view, 'LkHP', false), -1);
    // The box is on again although the store failed, so the rule of keeping one box on is applied
    // before the preferences are written. Turning the two steps round would leave both boxes off.
    EXPECT_TRUE(Box(view, 'LkHP').IsChecked());
}

TEST_F(NumericalViews, WithAutoOffTypingChangesNothingUntilApplyAndEqualValuesPostNothing) {
    Select({0});
    auto& view = Shown<NumericalPView>();
    // `Apply` answers whether there was a change to post, so false here means that the shown
    // values equal those of the cube.
    EXPECT_FALSE(view.Apply(false)) << "the values as they are";
    Type(view, 'X   ', 7);
    // Runs the queue although nothing should be in it: a command posted by the typing alone would
    // move the cube here and fail the next check.
    RunCommands();
    ExpectVectorNear({0, 0, 0}, GlobalPosition(fCubes[0]));
    fWindow->DoEvent(3, fWindow->FindSubView('APLY'), nullptr);
    RunCommands();
    ExpectVectorNear({7, 0, 0}, GlobalPosition(fCubes[0]));
    // The view still holds the values from before the move. The update reloads them from the cube,
    // after which typed and present values agree again and nothing is left to apply.
    fWindow->Update(0, 0);
    EXPECT_FALSE(view.Apply(false)) << "refreshed from the moved cube";

    SetAuto(true);
    // With Auto on, the typing itself posts the command and no button is needed. The x of 7 from
    // before stays, as the view was refreshed from the moved cube.
    Type(view, 'Y   ', 2);
    RunCommands();
    {
        SCOPED_TRACE("Auto applies each change");
        ExpectVectorNear({7, 2, 0}, GlobalPosition(fCubes[0]));
    }
}

TEST_F(NumericalViews, ANameLongerThanTheFieldIsShownCutAndKeptWholeWhenOtherValuesChange) {
    const TString255 longName("A cube with a name of forty-two characters");
    fCubes[0]->SetName(longName);
    Select({0});
    auto& view = Shown<NumericalPView>();
    // The field holds the cut text and the cube the whole one, so comparing the two directly would
    // find a difference and post a command that shortens the name.
    EXPECT_FALSE(view.Apply(false)) << "the cut name is no change";
    Type(view, 'X   ', 3);
    EXPECT_TRUE(view.Apply(false));
    RunCommands();
    ExpectVectorNear({3, 0, 0}, GlobalPosition(fCubes[0]));
    TString255 name;
    fCubes[0]->GetName(name);
    // The command carries a name along with the placement, so this shows that the whole name went
    // with the new x and not the cut one.
    EXPECT_STREQ(longName.GetText(), name.GetText());
}

TEST_F(NumericalViews, ProportionalSizingKeepsWhatTheLockBoxesSay) {
    // The box (0..2)^3 has its centre at (1, 1, 1); the hot point is at the origin. The hot point
    // stays where it lies; the box centre stays where its image lies.
    fCubes[0]->fBox = {{0, 0, 0}, {2, 2, 2}};
    struct Case {
        bool hotPoint, centre;
        bool hotPointStays, centreStays;
    };
    // The box is 2 wide, so a typed size of 4 means a scale of 2. With the hot point kept, scaling
    // about the origin carries the centre from (1, 1, 1) to (2, 2, 2). With the centre kept, the
    // hot point has to give way instead. With both on, both are expected to stay.
    for (const Case& c :
         {Case{true, false, true, false}, Case{false, true, false, true}, Case{true, true, true, true}}) {
        // The typed size changes the view's edited placement, and no command is run in this loop.
        // The cube therefore keeps scale 1, and selecting it again gives the next row the same
        // start.
        Select({0});
        auto& view = Shown<NumericalPView>();
        Click(view, 'Prop', true);
        ASSERT_TRUE(view.IsProportional());
        // The boxes are set directly and not through `Click`, because the click handler keeps one
        // box on. Going from the hot point alone to the centre alone, switching the hot point off
        // first would bring it straight back.
        Box(view, 'LkHP').SetChecked(c.hotPoint, false);
        Box(view, 'LkCT').SetChecked(c.centre, false);
        TTransform before;
        GetPlacementWithHotPoint(*fCubes[0], before);
        const Vector3 hotPoint = before.GetPosition(), centre = before.TransformPoint({1, 1, 1});
        Type(view, 'SIZX', 4);
        const TTransform& after = view.GetEdited();
        const std::string which = std::to_string(c.hotPoint) + std::to_string(c.centre);
        EXPECT_FLOAT_EQ(2, after.GetScale()) << which;
        EXPECT_FLOAT_EQ(4, Field(view, 'SIZZ').GetValue()) << which << " in proportion";
        EXPECT_EQ(c.hotPointStays, SubtractVector3(after.GetPosition(), hotPoint).Length() < 1e-4f) << which;
        EXPECT_EQ(c.centreStays, SubtractVector3(after.TransformPoint({1, 1, 1}), centre).Length() < 1e-4f)
            << which;
    }
}

// Coordinate systems ------------------------------------------------------------------------------

TEST_F(NumericalViews, TheChooserShowsEachSystemAndTypedValuesGoBackThroughIt) {
    fCubes[0]->SetPosition({5, 0, 0});
    Select({0});
    auto& view = Shown<NumericalPView>();
    auto& chooser = *FindRequiredSubView<TCSChooser>(view, 'CSTx');
    // `GetChoice` counts from 0 and `Choose` from 1, so choice 1 is the second item, "Global".
    EXPECT_EQ(1, chooser.GetChoice()) << "global after creation";
    struct Case {
        int32_t item;
        const char* name;
        float shownX;
    };
    // The cube lies at global x = 5: it is its own origin in the local system, so 0 is shown, and
    // 5 - 2 = 3 from the working box. The loop ends on the working box, and the value typed after
    // it is taken in that system.
    for (const Case& c : {Case{1, "Local", 0}, Case{2, "Global", 5}, Case{3, "Working Box", 3}}) {
        chooser.Choose(c.item);
        EXPECT_EQ(c.item - 1, chooser.GetChoice());
        TString255 text;
        chooser.GetText(text);
        EXPECT_STREQ(c.name, text.GetText());
        EXPECT_FLOAT_EQ(c.shownX, Field(view, 'X   ').GetValue()) << c.name;
    }
    Type(view, 'X   ', 4);
    EXPECT_TRUE(view.Apply(false));
    RunCommands();
    {
        SCOPED_TRACE("x = 4 from the box at 2");
        ExpectVectorNear({6, 0, 0}, GlobalPosition(fCubes[0]));
    }
}

// The distance view -------------------------------------------------------------------------------

TEST_F(NumericalViews, TheDistanceViewWorksOnlyWithTwoNodesAndMovesAlongZFromOnePlace) {
    Select({0, 1});
    auto& view = Shown<NumericalDistView>();
    for (std::initializer_list<int> which : {std::initializer_list<int>{0}, {0, 1, 2}}) {
        // The selection is changed without updating the window, which would put another view in
        // place of this one. The distance view thus stays, facing one node and then three.
        fSelection.DeselectAll(false, false, false);
        for (int i : which) fSelection.Select(fCubes[i], false, false, false);
        Field(view, 'DIST').SetValue(3, false);
        view.DoEvent(kNumericalRefreshEvent, nullptr, nullptr);
        Type(view, 'DIST', 10);
        view.Apply();
        RunCommands();
        // The typed 10 is still in the field: the view neither reloaded it from the scene nor
        // turned it into a move of the cubes.
        EXPECT_FLOAT_EQ(10, Field(view, 'DIST').GetValue()) << which.size() << " shows nothing";
        for (BoxObject* cube : fCubes) ExpectVectorNear({0, 0, 0}, GlobalPosition(cube));
    }
    Select({0, 1});
    SetAuto(true);
    Type(view, 'DIST', 10);
    RunCommands();
    // Both cubes lie at the origin, so there is no line between them to move along, and the view
    // falls back on z. The two were selected in array order, so the moving index also indexes
    // `fCubes`, and 1 minus it gives the cube that stays.
    ExpectVectorNear({0, 0, 10}, GlobalPosition(fCubes[view.GetMovingIndex()]));
    ExpectVectorNear({0, 0, 0}, GlobalPosition(fCubes[1 - view.GetMovingIndex()]));
}

TEST_F(NumericalViews, TheButtonSwapsTheMovingNodeAndTheMarkersFollowAtTheNextRefresh) {
    Select({0, 1});
    auto& view = Shown<NumericalDistView>();
    const int16_t moving = view.GetMovingIndex();
    const OSType markers[2] = {'OBJ1', 'OBJ2'};
    // The marker of the moving node is the dimmed one, and the other stays normal.
    EXPECT_TRUE(view.FindSubView(markers[moving])->IsDimmed());
    EXPECT_FALSE(view.FindSubView(markers[1 - moving])->IsDimmed());
    KView* button = view.FindSubView('Swap');
    view.DoEvent(3, button, nullptr);
    // The swap changes the index, but the markers are redone on a refresh, so the refresh has to
    // come before they are checked.
    view.DoEvent(kNumericalRefreshEvent, nullptr, nullptr);
    EXPECT_EQ(1 - moving, view.GetMovingIndex());
    EXPECT_TRUE(view.FindSubView(markers[1 - moving])->IsDimmed());
    EXPECT_FALSE(view.FindSubView(markers[moving])->IsDimmed());
}

// The hot-point view ------------------------------------------------------------------------------

TEST_F(NumericalViews, CentringTheHotPointCountsAnEmptyAxisAsZero) {
    fCubes[0]->fBox = {{2, 4, 1}, {4, 8, -1}}; // z: maximum below minimum
    Select({0});
    auto& view = Shown<NumericalHPView>('TopP');
    // With the lock off the hot point moves alone and the object keeps its place; with it on, the
    // object would go along.
    Box(view, 'LOCK').SetChecked(false, false);
    view.DoEvent(3, view.FindSubView('Sd2C'), nullptr);
    RunCommands();
    // The middle of the box is (2 + 4) / 2 = 3 in x and (4 + 8) / 2 = 6 in y, in the object's own
    // coordinates.
    ExpectVectorNear({3, 6, 0}, fCubes[0]->GetHotPoint());
    {
        SCOPED_TRACE("the object stays");
        ExpectVectorNear({0, 0, 0}, fCubes[0]->TransformPoint({0, 0, 0}));
    }
}

TEST_F(NumericalViews, WithLockOnATypedCoordinateMovesTheObjectWithItsHotPoint) {
    fCubes[0]->SetHotPoint({1, 0, 0});
    Select({0});
    auto& view = Shown<NumericalHPView>('TopP');
    ASSERT_TRUE(Box(view, 'LOCK').IsChecked());
    // A corner away from the hot point, taken before the change: it shows whether the object
    // itself moved and not just its hot point.
    const Vector3 corner = fCubes[0]->TransformPoint({1, 1, 1});
    // The 5 is added to what the field shows, so the check does not depend on the coordinate the
    // view starts from.
    Type(view, 'X   ', Field(view, 'X   ').GetValue() + 5);
    EXPECT_TRUE(view.Apply()) << "moved";
    RunCommands();
    // The hot point is held in the object's own coordinates, so it keeps its value when object and
    // hot point move together.
    ExpectVectorNear({1, 0, 0}, fCubes[0]->GetHotPoint());
    ExpectVectorNear({corner.x + 5, corner.y, corner.z}, fCubes[0]->TransformPoint({1, 1, 1}));
}

// The command -------------------------------------------------------------------------------------

/// Runs `body` answering the modal window that comes (if any) with `item`; answers whether one
/// came.
template <class Body>
bool Answering(KApplication& application, OSType item, Body body) {
    bool asked = false;
    // Posted before `body` runs, because a modal window holds `body` up until it is dismissed, and
    // the queued event is what dismisses it from within.
    application.PostEvent(new window_test::TTestEvent([&application, item, &asked] {
        if (KWindow* dialog = application.GetFrontModalWindow()) {
            asked = true;
            dialog->DismissDialog(item, false);
        }
    }));
    body();
    // If no window came, the event is still waiting. It is run now, finds no modal window and
    // leaves `asked` false; left in the queue, it could answer a later window and write to `asked`
    // after this function has returned.
    application.ProcessQueuedEvents();
    return asked;
}

TEST_F(NumericalViews, ALinkedNodeAsksOnceAtTheOutermostLevelAndOverTakesTheLinkOffForTheChange) {
    fSelection.Select(fCubes[0], false, false, false);
    fCubes[0]->SetLink(new node_test::FixedLink(1));
    TTransform placed;
    GetPlacementWithHotPoint(*fCubes[0], placed);
    placed.SetPosition({4, 0, 0});
    TString255 name;
    fCubes[0]->GetName(name);
    TNumericalPlacementCommand command(fCubes[0], placed, name, &fSelection, &fModule,
                                       kNumericalPlacementCommand, nullptr, 1);
    KApplication& application = fScreen.Application();
    // The command is run directly and not posted, so the question comes up inside `DoIt`. The
    // chosen item lets the change through in spite of the link, which is then put back on the
    // node.
    EXPECT_TRUE(Answering(application, kOverrideLinkItem, [&] { command.DoIt(); }));
    EXPECT_NE(nullptr, fCubes[0]->GetLink()) << "the link is back";
    ExpectVectorNear({4, 0, 0}, GlobalPosition(fCubes[0]));
    // The nesting count and the answer are global state, so both have to be back at 0 or the next
    // command would take itself for an inner one.
    EXPECT_EQ(0, GetNumericalState().linkDialogNesting);
    EXPECT_EQ(0, GetNumericalState().overrideLink);

    // Undo and redo repeat a change that was already agreed to, so neither asks again.
    EXPECT_FALSE(Answering(application, kOverrideLinkItem, [&] { command.UndoIt(); }));
    ExpectVectorNear({0, 0, 0}, GlobalPosition(fCubes[0]));
    EXPECT_FALSE(Answering(application, kOverrideLinkItem, [&] { command.RedoIt(); }))
        << "no question on redo";

    // Inside another numerical command the question was asked already.
    GetNumericalState().linkDialogNesting = 1;
    EXPECT_FALSE(Answering(application, kOverrideLinkItem, [&] { command.DoIt(); }));
    // `DoIt` leaves the count as it found it. Setting it to 0 would make the enclosing command's
    // next step ask again.
    EXPECT_EQ(1, GetNumericalState().linkDialogNesting);
}

TEST_F(NumericalViews, TheCommandSetsNameAndPlacementAndItsUndoPutsTheNodeBackSelected) {
    fSelection.Select(fCubes[0], false, false, false);
    TTransform placed;
    GetPlacementWithHotPoint(*fCubes[0], placed);
    placed.SetPosition({0, 3, 0});
    TString31 name("Moved");
    TNumericalPlacementCommand command(fCubes[0], placed, name, &fSelection, &fModule,
                                       kNumericalPlacementCommand, nullptr, 1);
    command.DoIt();
    TString255 now;
    fCubes[0]->GetName(now);
    EXPECT_STREQ("Moved", now.GetText());
    ExpectVectorNear({0, 3, 0}, GlobalPosition(fCubes[0]));
    // Emptied so that the cube found selected at the end can have been selected by the undo alone.
    fSelection.DeselectAll(false, false, false);
    command.UndoIt();
    fCubes[0]->GetName(now);
    // The undo puts the name back together with the placement, so both are checked.
    EXPECT_STRNE("Moved", now.GetText());
    ExpectVectorNear({0, 0, 0}, GlobalPosition(fCubes[0]));
    EXPECT_TRUE(fSelection.IsSelected(fCubes[0])) << "selected after the change";
}

} // namespace

} // namespace NumericalViewsTestFile

// Tests of the perspective module's cameras: the standard views with their binding and planes,
// the free placement of view 7, scrolling to the selection, the last view, undo and redo of the
// camera commands, the working-box command, camera switching and the two camera menus.
#include "scene_window/PersModule.h"

#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/THeadlessMenu.h"
#include "framework/tests/SavedUIDefaults.h"
#include "scene/TCameraPosition.h"
#include "scene/TScene.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TViewPane.h"
#include "scene_window/SceneWindowCommands.h"
#include "scene_window/TCameraViewCommands.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace PersCamerasTestFile {

namespace {

using namespace drag_test;

constexpr float kPi = 3.14159265358979f;

/// The angle between `node`'s -z axis and the direction to `p`, in degrees.
float AimError(TSceneNode* node, Vector3 p) {
    const AffineMatrix& m = node->GetGlobalMatrix();
    // The camera looks along its negative z axis, so the axis is turned round before it is
    // compared with the direction to the point.
    Vector3 forward = m.matrix.GetZAxis().Negated();
    forward.Normalize();
    Vector3 to = SubtractVector3(p, m.translation);
    to.Normalize();
    // Rounding can lift the product of two unit vectors slightly above 1, where acos gives NaN and
    // a perfect aim would fail the "less than" checks. The cap turns that case into 0 degrees; a
    // product of 0 gives 90.
    return std::acos(std::min(1.0f, DotProduct3(forward, to))) * 180 / kPi;
}

/// Planes 0..2 shown, as the planes window has them.
std::array<bool, 3> ShownPlanes(PersModule& module) {
    // The planes view is used without a check, so a test that calls this first asserts that the
    // module has one.
    TPlanesView* planes = module.GetPlanesView();
    return {planes->IsPlaneShown(0), planes->IsPlaneShown(1), planes->IsPlaneShown(2)};
}

// Sets up a world with one module and takes its current camera, unbound, as the camera under test.
// The tests either run commands directly through Bind or send the module messages, whose posted
// commands run when the application's queue is processed.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        fCamera = Module().GetCurrentCamera();
        // A free camera: one that was unbound keeps its placement for view 7.
        fCamera->BindToView(kUnboundView, nullptr);
    }

    PersModule& Module() { return fWorld.Module(); }
    // Runs the command directly instead of through the module's handler, so the camera is bound on
    // return and nothing is queued or kept for undo. The command number follows the view: view 3
    // gives 9583.
    void Bind(int32_t view) {
        TBindCameraToViewCommand command(Module(), fCamera, view, 9580 + view);
        command.DoIt();
    }

    TDragWorld fWorld;
    // Belongs to the world's scene; the fixture keeps a plain pointer and does not delete it.
    TCameraNode* fCamera = nullptr;
};

TEST_F(CameraTest, StandardViewsPlaceBindAndShowOnePlane) {
    ASSERT_NE(nullptr, Module().GetPlanesView());
    struct Case {
        int32_t view;
        Vector3 offset;
        int16_t plane;
    };
    // Offsets are directions in units of the camera distance. Views 1 and 2 look along z and show
    // plane 0, 3 and 4 along x with plane 1, 5 and 6 along y with plane 2; view 0 looks from a
    // corner and shows plane 0.
    const Case cases[] = {
        {0, {1, 1, 1}, 0},  {1, {0, 0, 1}, 0}, {2, {0, 0, -1}, 0}, {3, {1, 0, 0}, 1},
        {4, {-1, 0, 0}, 1}, {5, {0, 1, 0}, 2}, {6, {0, -1, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // The scene box holds the camera where it stands before the switch.
        BBox3 box;
        // Measured anew in each pass, because the previous switch moved the camera and with it the
        // box, its centre and the expected distance.
        ASSERT_TRUE(Module().GetSceneBox(box));
        const Vector3 centre = box.GetCenter();
        // Half the largest extent, doubled by the camera.
        const float d = box.GetMaxExtent();
        Bind(c.view);
        // With a largest extent of 10, view 3 puts the camera at the centre plus (10, 0, 0) and
        // view 0 at the centre plus (10, 10, 10).
        ExpectNear(AddVector3(centre, c.offset.Scaled(d)), PositionOf(fCamera), 1e-2f);
        EXPECT_LT(AimError(fCamera, centre), 0.05f) << "turned to the centre";
        EXPECT_EQ(&Module(), fCamera->GetViewModule());
        EXPECT_EQ(c.view, fCamera->GetBoundView());
        // The count stays at 1 through all seven views: binding a bound camera again replaces its
        // entry and adds none.
        EXPECT_EQ(1, Module().GetBoundCameras().Count());
        std::array<bool, 3> expected = {false, false, false};
        expected[size_t(c.plane)] = true;
        EXPECT_EQ(expected, ShownPlanes(Module()));
        EXPECT_EQ(c.plane, Module().GetPlanesView()->GetCurrentPlane());
    }
}

TEST_F(CameraTest, ViewSevenBringsBackTheFreePlacementAndUnbinds) {
    fCamera->SetPosition({4, -7, 9});
    // Taken by value before the first binding. Two standard views follow, so the test also shows
    // that going from view 3 to view 5 does not overwrite the kept free placement.
    const AffineMatrix free = fCamera->GetGlobalMatrix();
    Bind(3);
    Bind(5);
    Bind(7);
    ExpectNear(free.translation, PositionOf(fCamera));
    // The position alone would not reveal a camera that is back in its place but still turned as
    // view 5 left it.
    ExpectNear(free.matrix.GetZAxis(), fCamera->GetGlobalMatrix().matrix.GetZAxis());
    EXPECT_EQ(nullptr, fCamera->GetViewModule());
    EXPECT_EQ(0, Module().GetBoundCameras().Count());
}

TEST_F(CameraTest, AStandardViewScrollsOnlyWithASelection) {
    EVView* view = Module().GetView();
    // Gives the scrolling a known start, against which both halves of the test are compared.
    view->CenterOnFilmPoint({0, 0}, false);
    const Rect32 before = view->GetVisibleRect();
    Bind(1);
    EXPECT_EQ(before, view->GetVisibleRect()) << "nothing selected: the scrolling stays";
    // 'ExpS' answers 0 while nothing is selected and 1 once it has a selection to show.
    EXPECT_EQ(0, Module().HandleMessage('ExpS', reinterpret_cast<intptr_t>(fCamera)));

    BoxObject* cube = fWorld.AddCube({6, 4, 0});
    fWorld.Select({cube});
    Bind(1);
    EXPECT_EQ(1, Module().HandleMessage('ExpS', reinterpret_cast<intptr_t>(fCamera)));
    const Rect32 after = view->GetVisibleRect();
    // Without this check the comparison at the end could pass with a view that had not scrolled at
    // all.
    EXPECT_NE(before, after);
    // Centring on the cube's centre as the camera sees it scrolls no further.
    view->CenterOnFilmPoint(fWorld.ViewPointOf({6, 4, 0}), false);
    EXPECT_EQ(after, view->GetVisibleRect());
}

TEST_F(CameraTest, TheLastViewSwapsBetweenTwoPlacements) {
    fCamera->SetPosition({4, -7, 9});
    Bind(0);
    const Vector3 standard = PositionOf(fCamera);
    ASSERT_TRUE(Module().IsSavedPositionValid());
    // Applying the saved placement saves the one being left, so the two trade places. The camera
    // starts at the standard view with (4, -7, 9) saved; the first pass moves it to (4, -7, 9) and
    // saves the standard one, the second swaps them back, the third repeats the first.
    for (const Vector3 expected : {Vector3{4, -7, 9}, standard, Vector3{4, -7, 9}}) {
        // Built afresh in each pass, since the module's saved position and its saved planes change
        // with each command.
        TApplyCameraPositionCommand last(Module(), fCamera, *Module().GetSavedCameraPosition(),
                                         Module().HasSavedPlanes() ? EPlanesSaved::kYes : EPlanesSaved::kNo,
                                         kApplyCameraPositionCommand);
        last.DoIt();
        ExpectNear(expected, PositionOf(fCamera));
        // Holds in the second pass too: returning to a standard view's placement this way does not
        // bind the camera to that view again.
        EXPECT_EQ(nullptr, fCamera->GetViewModule()) << "unbound";
    }
}

TEST_F(CameraTest, UndoOfAStandardViewRestoresPlacementCameraAndPlanes) {
    TPlanesView* planes = Module().GetPlanesView();
    ASSERT_NE(nullptr, planes);
    // Planes 0 and 1 shown with plane 1 current differs in every value from what view 5 leaves, so
    // a plane setting that undo forgot would show.
    planes->SetPlane0Shown(true, false);
    planes->SetPlane1Shown(true, false);
    planes->SetPlane2Shown(false, false);
    planes->SetCurrentPlane(1, false);
    fCamera->SetPosition({4, -7, 9});
    // A copy, because the camera's own transform changes when the command runs.
    const TTransform start(*fCamera->GetTransform());
    TCameraComponent* component = fCamera->GetCameraComponent();

    TBindCameraToViewCommand command(Module(), fCamera, 5, 9585);
    command.DoIt();
    EXPECT_EQ((std::array<bool, 3>{false, false, true}), ShownPlanes(Module()));
    command.UndoIt();
    EXPECT_TRUE(start.IsEqual(*fCamera->GetTransform()));
    ASSERT_NE(nullptr, component);
    EXPECT_NE(nullptr, fCamera->GetCameraComponent()) << "the camera keeps a projection";
    EXPECT_EQ((std::array<bool, 3>{true, true, false}), ShownPlanes(Module()));
    EXPECT_EQ(1, planes->GetCurrentPlane());

    // Redo switches again from where the camera is now.
    fCamera->SetPosition({1, 1, 1});
    BBox3 box;
    // Measured after the move and before the redo: the box holds the camera, so its centre, at
    // which the redone view must aim, depends on where the camera stands now.
    ASSERT_TRUE(Module().GetSceneBox(box));
    command.RedoIt();
    EXPECT_EQ(5, fCamera->GetBoundView());
    EXPECT_LT(AimError(fCamera, box.GetCenter()), 0.05f);
    EXPECT_EQ((std::array<bool, 3>{false, false, true}), ShownPlanes(Module()));
}

TEST_F(CameraTest, AWorkingBoxChangeIsUndoneAndRedone) {
    TBoxNode* node = Module().GetReferenceNode();
    BBox3 oldBox;
    // Read before the command runs, as the reference for what undo has to bring back.
    node->GetBoundingBox(oldBox, 0);
    TTransform placement;
    placement.SetPosition({10, 0, 0});
    const BBox3 newBox{{0, 0, 0}, {2, 2, 2}};
    TSetWorkingBoxCommand command(Module(), 9457, placement, newBox);
    command.DoIt();
    ExpectNear({10, 0, 0}, PositionOf(node));
    BBox3 now;
    node->GetBoundingBox(now, 0);
    ExpectNear(newBox.maximum, now.maximum);

    command.UndoIt();
    node->GetBoundingBox(now, 0);
    ExpectNear(oldBox.maximum, now.maximum);
    // The reference node starts at the origin, so undo must return both its place and its box.
    ExpectNear({0, 0, 0}, PositionOf(node));
    command.RedoIt();
    ExpectNear({10, 0, 0}, PositionOf(node));
}

/// A working-box command that notes the box node's box each time it moves the node.
class TBoxAtEachPlacement final : public TSetWorkingBoxCommand {
public:
    TBoxAtEachPlacement(PersModule& module, const TTransform& placement, const BBox3& box)
        : TSetWorkingBoxCommand(module, 9457, placement, box), fNode(*module.GetReferenceNode()) {}

    /// The box's largest x when the node was placed, one entry per placement.
    std::vector<float> boxEdges;

protected:
    // The box is read before the base class moves the node, so an entry shows the size the node
    // had at that moment. The call to the base keeps the command's real effect.
    void PlaceNode(const TTransform& placement) override {
        BBox3 box;
        fNode.GetBoundingBox(box, 0);
        boxEdges.push_back(box.maximum.x);
        TSetWorkingBoxCommand::PlaceNode(placement);
    }

private:
    TBoxNode& fNode;
};

TEST_F(CameraTest, TheWorkingBoxIsNeverPlacedWithTheOtherStepsBox) {
    BBox3 oldBox;
    Module().GetReferenceNode()->GetBoundingBox(oldBox, 0);
    TTransform placement;
    placement.SetPosition({10, 0, 0});
    const BBox3 newBox{{0, 0, 0}, {2, 2, 2}};
    // The largest x is all that the record keeps, so the two boxes must differ in it for the
    // entries to tell them apart.
    ASSERT_NE(oldBox.maximum.x, newBox.maximum.x);
    TBoxAtEachPlacement command(Module(), placement, newBox);
    command.DoIt();
    command.UndoIt();
    command.RedoIt();
    // Done: placed, then sized. Undone: the old box first, so it is the old box that goes back
    // to the old place; redone: the new box first.
    EXPECT_EQ((std::vector<float>{oldBox.maximum.x, oldBox.maximum.x, newBox.maximum.x}), command.boxEdges);
}

TEST_F(CameraTest, TheViewMessagesPostABindingOfTheirView) {
    const auto camera = reinterpret_cast<intptr_t>(fCamera);
    KCommandHandler& handler = *Module().GetCommandHandler();
    int32_t previous = fCamera->GetBoundView();
    // The last character is the low byte of the code, so counting up steps through the letters:
    // 'SndC' is view 0, 'SndF' view 3 and 'SndJ' view 7.
    for (OSType code = 'SndC'; code <= 'SndJ'; ++code) {
        const int32_t view = int32_t(code - 'SndC');
        SCOPED_TRACE(view);
        EXPECT_EQ(1, Module().HandleMessage(code, camera));
        // Compared with the view of the previous pass, since the message has just queued the
        // command and the camera must not have changed yet.
        EXPECT_EQ(previous, fCamera->GetBoundView()) << "posted, not performed at once";
        GetApplication()->ProcessQueuedEvents();
        auto* bind = dynamic_cast<TBindCameraToViewCommand*>(handler.GetLastCommand());
        ASSERT_NE(nullptr, bind) << "performed by the module's handler";
        // A binding posted by message carries the number 0, unlike one made with a menu number
        // such as 9583.
        EXPECT_EQ(0, bind->GetCommandNumber());
        EXPECT_EQ(view, fCamera->GetBoundView());
        // Views 0 to 6 tie the camera to the module; view 7 is the unbound one and leaves it
        // without a module.
        EXPECT_EQ(view < kUnboundView ? &Module() : nullptr, fCamera->GetViewModule());
        previous = view;
    }
}

TEST_F(CameraTest, TheLastMessagePostsTheCarriedPosition) {
    // Stays alive until the end of the test, and so through the processing of the queue, as the
    // message passes its address.
    TCameraPosition position;
    TTransform placement;
    placement.SetPosition({3, -2, 8});
    position.SetTransform(placement);
    fCamera->SetPosition({4, -7, 9});
    // Establishes that the saved position checked after the message was made by the message.
    ASSERT_FALSE(Module().IsSavedPositionValid());
    Module().HandleMessage('Last', reinterpret_cast<intptr_t>(&position));
    EXPECT_TRUE(Module().IsSavedPositionValid());
    // The place being left is saved at once, but the camera itself moves when the queue is
    // processed.
    ExpectNear({4, -7, 9}, PositionOf(fCamera));
    GetApplication()->ProcessQueuedEvents();
    auto* apply = dynamic_cast<TApplyCameraPositionCommand*>(Module().GetCommandHandler()->GetLastCommand());
    ASSERT_NE(nullptr, apply);
    EXPECT_EQ(0, apply->GetCommandNumber());
    ExpectNear({3, -2, 8}, PositionOf(fCamera));
    // Undo is called on the command the handler kept, which shows that the posted command
    // remembers where the camera stood before it ran.
    apply->UndoIt();
    ExpectNear({4, -7, 9}, PositionOf(fCamera));
}

TEST_F(CameraTest, TheAimMessagesTurnOrSlideTheCameraAtOnce) {
    BoxObject* cube = fWorld.AddCube({6, 4, 0});
    const auto camera = reinterpret_cast<intptr_t>(fCamera);
    const TTransform start(*fCamera->GetTransform());
    Module().HandleMessage('PtAt', camera);
    EXPECT_TRUE(start.IsEqual(*fCamera->GetTransform())) << "no selection: the camera stays";

    fWorld.Select({cube});
    KCommandHandler& handler = *Module().GetCommandHandler();
    // Noted before the aim messages. They change the camera directly, so the handler must hold the
    // same number of commands afterwards.
    const int32_t commands = handler.CountCommands();
    Module().HandleMessage('TkTo', camera);
    EXPECT_LT(AimError(fCamera, {6, 4, 0}), 0.05f) << "slid until the centre lies on its axis";
    // The z axis is unchanged, so 'TkTo' reached its aim by moving the camera without turning it.
    ExpectNear(start.GetMatrix().GetZAxis(), fCamera->GetTransform()->GetMatrix().GetZAxis());
    // Makes 'PtAt' start from a default matrix and not from the one the slide left.
    fCamera->SetMatrix(Matrix3{});
    Module().HandleMessage('PtAt', camera);
    EXPECT_LT(AimError(fCamera, {6, 4, 0}), 0.05f);
    EXPECT_EQ(commands, handler.CountCommands()) << "not undoable";
    // A message without a camera raises a failure; it is not silently ignored.
    EXPECT_THROW(Module().HandleMessage('TkTo', 0), TFailure);
}

// Switching cameras and the menus ----------------------------------------------------------------

TEST_F(CameraTest, SwitchingMakesTheCameraCurrentEverywhere) {
    auto* other = new TCameraNode;
    TTreeItem::InsertChild(fWorld.Root(), other);
    TViewPane* pane = Module().GetPane();
    ASSERT_NE(nullptr, pane);
    pane->SetCamera(fCamera);
    // Gives the pane's history an entry that refers to the old camera, so the switch has something
    // to replace there.
    pane->GetHistory().Enter(fWorld.AddCube({0, 0, 0}), *pane);
    ASSERT_TRUE(pane->GetHistory().UsesCamera(fCamera));
    // Created after the setup, so notices sent while the cameras and the history were prepared are
    // not counted.
    node_test::MessageRecorder notices;
    EXPECT_EQ(0, Module().HandleMessage('CaSw', reinterpret_cast<intptr_t>(other)));
    EXPECT_EQ(1, notices.Count(0x8000001e)) << "the camera's change notice, once";
    EXPECT_EQ(other, Module().GetView()->GetCamera());
    EXPECT_FALSE(pane->GetHistory().UsesCamera(fCamera));
    EXPECT_TRUE(pane->GetHistory().UsesCamera(other));
    EXPECT_EQ(other, fWorld.Scene().GetDefaultCamera());
}

} // namespace

} // namespace PersCamerasTestFile

namespace PersCamerasTestFile {

namespace {

/// The module's menus as the 3D window's own bar holds them ('MBAR' 14000).
class CameraMenuTest : public CameraTest {
protected:
    // The bar in use is noted before the constructor's body replaces it, so the destructor can put
    // it back.
    CameraMenuTest() : fMenu(false), fPrevious(GetMenuBar()) {
        BuildMenuBar(fMenu, 14000, 10000);
        // The module finds the menus in the application's bar when its window holds none.
        SetMenuBar(&fMenu);
        // The headless menu leaves submenus out: the camera positions are added as a menu.
        KResourceStream positions(GetResource('CMNU', kCameraPositionsMenu));
        fMenu.AddMenuFromStream(positions, 10004, false);
    }

    // Throws when the menu is missing, so callers get a valid reference and the test fails with a
    // clear message. The reference is to the live menu, whose items change with each rebuild.
    const THeadlessMenu::Menu& Menu(int16_t id) {
        const THeadlessMenu::Menu* menu = fMenu.FindMenu(id);
        if (!menu) throw std::runtime_error("menu missing");
        return *menu;
    }

    // Runs before fMenu is destroyed, so the application is not left with a bar that no longer
    // exists.
    ~CameraMenuTest() override { SetMenuBar(fPrevious); }

    THeadlessMenu fMenu;
    KMenu* fPrevious;
};

TEST_F(CameraMenuTest, TheCameraMenuOfTheLookListsTheScenesCamerasWithTheCurrentOneTicked) {
    auto* second = new TCameraNode;
    second->SetName(TString31("Second"));
    TTreeItem::InsertChild(fWorld.Root(), second);
    fCamera->SetName(TString31("First"));
    TScene& scene = fWorld.Scene();
    const int32_t cameras = scene.GetCameraCount();
    // The end of each case switches to another camera, which takes at least two.
    ASSERT_GE(cameras, 2);

    // The window's own bar holds menu 94 after two fixed items; in the looks that share the
    // application's bar the module builds 'MBAR' 14010, whose menu 95 holds only the cameras.
    struct Case {
        uint8_t look;
        int16_t menuId, fixedItems;
    };
    for (const Case c : {Case{0, kCameraMenu, kCameraMenuFixedItems}, Case{2, kSharedLookCameraMenu, 0},
                         Case{4, kSharedLookCameraMenu, 0}}) {
        SCOPED_TRACE(int(c.look));
        // Declared before the look is changed and inside the loop, so each case has its own saved
        // copy of the defaults.
        TSavedUIDefaults savedDefaults;
        GetUIDefaults().nativeLook = c.look;
        THeadlessMenu bar(false);
        if (c.look == 0) {
            BuildMenuBar(bar, 14000, 10000);
        } else {
            ASSERT_TRUE(Module().BuildMenus(&bar));
            EXPECT_FALSE(bar.HoldsMenu(kCameraMenu)) << "the shared bar has no menu with fixed items";
        }
        SetMenuBar(&bar);
        // The previous case ended by switching to the second camera; the tick is expected on
        // fCamera again.
        Module().GetView()->SetCamera(fCamera);
        // Sent twice to catch a rebuild that appends: with two fixed items and two cameras the
        // menu must hold 4 items, not 6.
        for (int pass = 0; pass < 2; ++pass) Module().HandleMessage('RbdC', reinterpret_cast<intptr_t>(&bar));
        Module().SetupCameraMenu();

        const THeadlessMenu::Menu* menu = bar.FindMenu(c.menuId);
        ASSERT_NE(nullptr, menu);
        const auto& items = menu->items;
        ASSERT_EQ(size_t(c.fixedItems + cameras), items.size()) << "rebuilt, not appended twice";
        for (int32_t i = 1; i <= cameras; ++i) {
            TString255 name;
            scene.GetCamera(i)->GetName(name);
            // The scene counts its cameras from 1 and the list from 0: after two fixed items,
            // camera 1 is at index 2 + 1 - 1 = 2.
            const THeadlessMenu::Item& item = items[size_t(c.fixedItems + i - 1)];
            EXPECT_EQ(std::string(name.GetText()), item.text);
            EXPECT_TRUE(item.enabled);
            EXPECT_EQ(scene.GetCamera(i) == fCamera, item.checked) << "the current camera ticked";
        }

        // Choosing the other camera's item switches to it.
        int32_t secondIndex = 1;
        while (scene.GetCamera(secondIndex) != second) ++secondIndex;
        const THeadlessMenu::Item& other = items[size_t(c.fixedItems + secondIndex - 1)];
        EXPECT_TRUE(Module().DoCameraMenuCommand(other.command));
        EXPECT_EQ(second, Module().GetView()->GetCamera());
        // 9580 is the command of standard view 0; false tells the caller that the camera menu did
        // not handle it.
        EXPECT_FALSE(Module().DoCameraMenuCommand(9580)) << "not a camera item";
        // The bar is local to this pass, so the application must stop using it before it is
        // destroyed.
        SetMenuBar(&fMenu);
    }
}

TEST_F(CameraMenuTest, ThePositionsMenuKeepsItsTwelveFixedItems) {
    // Copied by value, because Menu returns the live menu and the rebuilds below change its items.
    const std::vector<THeadlessMenu::Item> fixed = Menu(kCameraPositionsMenu).items;
    ASSERT_EQ(size_t(kCameraPositionsFixedItems), fixed.size());
    for (int32_t saved : {0, 3}) {
        SCOPED_TRACE(saved);
        // Adds positions until the scene holds the wanted number: none in the first pass, three in
        // the second, named "0", "1" and "2".
        while (fWorld.Scene().GetCameraPositionCount() < saved) {
            auto* position = new TCameraPosition;
            position->SetName(TString31(std::to_string(fWorld.Scene().GetCameraPositionCount()).c_str()));
            TTransform placement;
            placement.SetPosition({float(fWorld.Scene().GetCameraPositionCount()), 2, 3});
            position->SetTransform(placement);
            fWorld.Scene().AddCameraPosition(position);
        }
        Module().RebuildCameraPositionsMenu(&fMenu);
        // A second rebuild, this time by message. With three saved positions the menu must still
        // hold 12 + 3 = 15 items and not 18.
        Module().HandleMessage('RBCP', 0);
        const auto& items = Menu(kCameraPositionsMenu).items;
        ASSERT_EQ(size_t(kCameraPositionsFixedItems + saved), items.size());
        for (size_t i = 0; i < fixed.size(); ++i) {
            EXPECT_EQ(fixed[i].text, items[i].text);
            EXPECT_EQ(fixed[i].command, items[i].command);
        }
    }
    EXPECT_FALSE(Module().DoCameraPositionCommand(9580)) << "a fixed item";
}

TEST_F(CameraMenuTest, ASavedPositionsItemAppliesItsPosition) {
    for (int i = 0; i < 3; ++i) {
        auto* position = new TCameraPosition;
        position->SetName(TString31(std::to_string(i).c_str()));
        TTransform placement;
        // Different x values let the final check tell which of the three positions was applied.
        placement.SetPosition({float(i), 2, 3});
        position->SetTransform(placement);
        fWorld.Scene().AddCameraPosition(position);
    }
    Module().RebuildCameraPositionsMenu(&fMenu);
    const auto& items = Menu(kCameraPositionsMenu).items;
    ASSERT_EQ(size_t(kCameraPositionsFixedItems + 3), items.size());
    // Item 14 is the second saved position.
    EXPECT_TRUE(Module().DoCameraPositionCommand(items[size_t(kCameraPositionsFixedItems + 1)].command));
    // Choosing the item posts the command, so the camera has not moved until the queue is
    // processed.
    GetApplication()->ProcessQueuedEvents();
    // Positions are counted from 1, so position 2 belongs to list index 12 + 1 = 13 and stands at
    // (1, 2, 3).
    const TTransform* second = fWorld.Scene().GetCameraPosition(2)->GetTransform();
    ASSERT_NE(nullptr, second);
    ExpectNear(second->GetPosition(), PositionOf(fCamera));
    EXPECT_NE(nullptr,
              dynamic_cast<TApplyCameraPositionCommand*>(Module().GetCommandHandler()->GetLastCommand()));
}

} // namespace

} // namespace PersCamerasTestFile

namespace PersCamerasTestFile {

namespace {

/// The host callbacks of the extension modules and the folder the test scans, kept until the
/// module world has gone (a base before the world's fixture).
class TModuleHostFirst {
protected:
    TModuleHostFirst() { InstallPlugInCallbacks(); }
    // As the first base this is destroyed after CameraTest, so the callbacks and the component
    // lock outlast the world whose modules may use them.
    ~TModuleHostFirst() {
        RemovePlugInCallbacks();
        FreeComponentLock();
    }
    TempFolder fFolder{"perscameras"};
};

/// The camera tests with the program's "Cameras" module, found in an extension folder of its
/// own as the program finds it beside it: the conical 'coni' and the parallel 'iso ' camera.
class ShippedCameraTest : private TModuleHostFirst, public CameraTest {
protected:
    ShippedCameraTest() {
        namespace fs = std::filesystem;
        // The family is registered before the scan, so the registry knows the kind of component
        // that the scan is going to find.
        RegisterCameraFamily(*GetComponentRegistry());
        const fs::path extensions = fs::path(fFolder.Path()) / "Extensions";
        fs::create_directories(extensions);
        // Copying this one module into a folder of the test's own keeps the program's other
        // extensions out of the scan.
        fs::copy(fs::path(TESSERA_PROGRAM_FOLDER) / "Extensions" / "Cameras", extensions / "Cameras",
                 fs::copy_options::recursive);
        EXPECT_TRUE(ScanExtensionModules(fFolder.Path().c_str(), nullptr));
    }

    static float Zoom(TCameraComponent& camera) {
        float zoom = 0;
        camera.GetParams().GetParam('zoom', &zoom);
        return zoom;
    }
};

TEST_F(ShippedCameraTest, AStandardViewGivesTheCameraTheProjectionOfItsView) {
    struct Case {
        int32_t view;
        OSType type;
    };
    // View 7 brings back the camera the free placement had, and 'P2Tp' keeps it.
    const OSType freeType = fCamera->GetCameraComponent()->GetComponentID();
    // View 7 comes last, after the standard views have replaced the camera's projection, so
    // getting the first type back shows that it was kept.
    const Case cases[] = {{0, 'coni'}, {3, 'iso '}, {1, 'iso '}, {7, freeType}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // The scene box holds the camera where it stands before the switch.
        BBox3 box;
        // Must come before Bind: the zoom is derived from this box, and moving the camera changes
        // it.
        ASSERT_TRUE(Module().GetSceneBox(box));
        Bind(c.view);
        TCameraComponent* camera = fCamera->GetCameraComponent();
        ASSERT_NE(nullptr, camera);
        EXPECT_EQ(c.type, camera->GetComponentID());
        if (c.type == 'coni') {
            OSType lens = 0;
            camera->GetParams().GetParam('foca', &lens);
            EXPECT_EQ(OSType('Eye '), lens);
            continue;
        }
        if (c.view == kUnboundView) {
            // For an unbound camera the message must leave the very same component in place, hence
            // the comparison of pointers.
            Module().HandleMessage('P2Tp', reinterpret_cast<intptr_t>(fCamera));
            EXPECT_EQ(camera, fCamera->GetCameraComponent());
            continue;
        }
        const float zoom = Zoom(*camera);
        // The largest extent is fitted to 120 view-plane points: an extent of 24 gives a zoom of
        // 5.
        EXPECT_FLOAT_EQ(120 / box.GetMaxExtent(), zoom);
        // The parallel camera draws a scene unit as `zoom` view-plane points.
        Vector2 uv;
        float depth = 0;
        // A point one unit to the side and ten in front. In a parallel projection the distance
        // does not shrink it, so u equals the zoom.
        ASSERT_TRUE(camera->XYZToUV({1, 0, -10}, uv, depth));
        EXPECT_NEAR(zoom, uv.x, 1e-5f);
    }
}

TEST_F(ShippedCameraTest, AShownGroupWithoutExtentLeavesTheZoom) {
    TGroupNode* empty = NewGroupNode();
    TTreeItem::InsertChild(fWorld.Root(), empty);
    Module().AttachObject(empty);
    // A shown node whose box holds nothing: the scene box is the point at its origin.
    empty->SetBox(BBox3{});
    BBox3 box;
    ASSERT_TRUE(Module().GetSceneBox(box));
    // An extent of 0 would make the zoom 120 / 0, which is why this case needs its own handling.
    ASSERT_EQ(0, box.GetMaxExtent());
    fCamera->SetCameraType('iso ');
    const float zoom = 2.5f;
    fCamera->GetCameraComponent()->SetParameter('zoom', &zoom);
    // Binds the camera directly, without the command, so the zoom set above is still there when
    // 'P2Tp' is sent.
    fCamera->BindToView(3, &Module());
    Module().HandleMessage('P2Tp', reinterpret_cast<intptr_t>(fCamera));
    // Exact comparison is right here: 2.5 has an exact float value and must come back untouched,
    // not recalculated.
    EXPECT_EQ(2.5f, Zoom(*fCamera->GetCameraComponent()));
}

} // namespace

} // namespace PersCamerasTestFile

// Tests of the free-form modeler in a window on the virtual screen, on extrusion objects: what
// attaching makes (reset, naming, current section and editor, grid), the planes window, the
// editing role between two windows, click routing, edge-on planes, context menus and menus.
#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/tests/FreeFormTestSupport.h"
#include "modeler_windows/tests/ModelerTestSupport.h"

#include "app/TShellWindow.h"
#include "app/tests/ProgramScreen.h"
#include "components/ExtensionScan.h"
#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/TPlugInModuleWrapper.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "extension_api/tests/InterfacesInstalledSupport.h"
#include "foundation/CoThreads.h"
#include "foundation/KEvent.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KFontSpec.h"
#include "framework/KMenu.h"
#include "framework/THeadlessMenu.h"
#include "modeler_windows/TPathPlaneEditor.h"
#include "modeler_windows/TPlaneEditor.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TModelerGrid.h"
#include "modelers/freeform/TSectionProjector.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShapeList.h"
#include "platform/win32/NativeDialogs.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "rendering/RenderEffectFamilies.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TLightComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TTreeItem.h"
#include "scene_view/EVView.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TPlanesWindow.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/TViewPane.h"
#include "scene_view/WorkingBoxPlane.h"
#include "scene_view/ZoomViewClasses.h"
#include "scene_view/tests/RecordingLineDrawer.h"
#include "scene_view/tests/ViewModuleTestSupport.h"
#include "shading/ShaderComponents.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShape2D.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace FreeFormModelerModuleTestFile {

namespace {

using namespace view_module_test;
namespace harness = winapi::testing;

using namespace freeform_test;

} // namespace

// Attaching --------------------------------------------------------------------------------------

TEST_F(FreeFormWindow, AnObjectWithoutSegmentIsResetToTheDefault) {
    // A fresh master starts with no segment, and the assertion pins that down. The segment found
    // after Open can therefore only come from the attach.
    auto* master = new TExtrusionObject;
    ASSERT_FALSE(master->HasSegment());
    FreeFormModelerModule& modeler = Open(AddObject(master));
    EXPECT_TRUE(master->HasSegment()) << "reset to the default object";
    EXPECT_EQ(master, modeler.GetExtrusion());
}

TEST_F(FreeFormWindow, TheFirstSectionAndTheSectionEditorAreCurrent) {
    FreeFormModelerModule& modeler = Open(AddObject());
    TExtrusionObject& object = *modeler.GetExtrusion();
    // The section must exist before the next comparison means anything, since two null pointers
    // would compare equal too.
    ASSERT_NE(nullptr, object.FirstSection());
    EXPECT_EQ(object.FirstSection(), modeler.GetCurrentSection());
    ASSERT_NE(nullptr, modeler.GetSectionEditor());
    EXPECT_EQ(modeler.GetSectionEditor(), modeler.GetCurrentEditor());
    EXPECT_TRUE(modeler.GetSectionEditor()->IsActive());
    EXPECT_FALSE(modeler.GetYZEditor()->IsActive());
    // The pointers are compared, so the section editor works on the section's own drawing and not
    // on a copy. An edit in the plane is an edit of the section itself.
    EXPECT_EQ(object.FirstSection()->GetDrawing(), modeler.GetSectionEditor()->GetDrawing());
    EXPECT_NE(nullptr, modeler.GetYZEditor()->GetDrawing()) << "the profile projection";
    EXPECT_NE(nullptr, modeler.GetXYEditor()->GetDrawing()) << "the plan projection";
    // The two path editors are paired through the twin link. IsSidePlane tells them apart: true
    // for the YZ editor, false for the XY editor.
    EXPECT_EQ(modeler.GetXYEditor(), modeler.GetYZEditor()->GetTwin());
    EXPECT_TRUE(modeler.GetYZEditor()->IsSidePlane());
    EXPECT_FALSE(modeler.GetXYEditor()->IsSidePlane());
    // The answer to a message is its return value: 1 for the first two here, 0 for 'Impo'.
    EXPECT_EQ(1, modeler.HandleMessage('SObS', 0));
    EXPECT_EQ(1, modeler.HandleMessage('dimr', 0));
    EXPECT_EQ(0, modeler.HandleMessage('Impo', 0));
}

TEST_F(FreeFormWindow, TheGridIsMadeFromThePreferences) {
    // The preferences have to be in place before Open, because attaching reads them when it makes
    // the grid.
    Prefs().gridStep = 0.25f;
    Prefs().gridInterval = 4;
    Prefs().showGrid = 0;
    Prefs().snap = 1;
    auto* master = new TExtrusionObject;
    // The master gets its default segment here, so this attach meets an object that is already
    // complete, unlike the one in the first test.
    master->ResetToDefault();
    FreeFormModelerModule& modeler = Open(AddObject(master));
    TModelerGrid* grid = modeler.GetGrid();
    ASSERT_NE(nullptr, grid);
    // The module and the extrusion share one grid object, so a change made through either is seen
    // by both.
    EXPECT_EQ(grid, modeler.GetExtrusion()->GetGrid());
    EXPECT_FLOAT_EQ(0.25f, grid->fValue);
    EXPECT_EQ(4, grid->fIncrement);
    EXPECT_EQ(0, grid->fShow);
    EXPECT_EQ(1, grid->fSnap);
    // The grid's space size is the modeler's size, the same value that sets how far the working
    // planes reach.
    EXPECT_FLOAT_EQ(modeler.GetSize(), grid->fSpaceSize);
    // Applied to the editors and the planes.
    EXPECT_TRUE(modeler.GetSectionEditor()->IsSnapOn());
    Vector2 origin, spacing;
    // One grid value has to arrive in several places: the path editor's spacing, the floor plane's
    // snap spacing, the lines per step and the grid's visibility on the planes. Each is sampled on
    // a different editor or plane.
    modeler.GetXYEditor()->GetGrid(origin, spacing);
    EXPECT_FLOAT_EQ(0.25f, spacing.x);
    EXPECT_FLOAT_EQ(0.25f, modeler.GetFloorPlane().GetSnapSpacing().y);
    EXPECT_EQ(4, modeler.GetYZPlane().GetLinesPerGridStep());
    EXPECT_FALSE(modeler.GetSectionPlane().GetShowGrid());

    // 'PrCh' takes the changed preferences into the grid.
    Prefs().gridStep = 0.5f;
    Prefs().showGrid = 1;
    // The message returns 0 although it is acted on, so the result does not tell whether the
    // preferences were taken. The grid pointer fetched earlier is read again below: the existing
    // grid is updated in place.
    EXPECT_EQ(0, modeler.HandleMessage('PrCh', 0));
    EXPECT_FLOAT_EQ(0.5f, grid->fValue);
    EXPECT_TRUE(modeler.GetSectionPlane().GetShowGrid());
}

TEST_F(FreeFormWindow, TheWorkingPlanesLieOnTheModelingBoxFaces) {
    FreeFormModelerModule& modeler = Open(AddObject());
    // The size is the distance from the centre to a face, half the box's edge. With centre (0, 0,
    // 0) and size 1 the floor lies at (0, -1, 0), the YZ plane at (-1, 0, 0) and the XY plane at
    // (0, 0, -1), each with its normal pointing into the box.
    const Vector3 c = modeler.GetCentre();
    const float s = modeler.GetSize();
    const struct {
        const char* name;
        const WorkingBoxPlane& plane;
        Vector3 origin, normal;
    } kCases[] = {{"floor", modeler.GetFloorPlane(), {c.x, c.y - s, c.z}, {0, 1, 0}},
                  {"YZ", modeler.GetYZPlane(), {c.x - s, c.y, c.z}, {1, 0, 0}},
                  {"XY", modeler.GetXYPlane(), {c.x, c.y, c.z - s}, {0, 0, 1}}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        const Vector3 origin = k.plane.GetPlacement().GetPosition();
        // A plane lies in the x and y axes of its own placement, so its z axis is the normal in
        // space.
        const Vector3 normal = k.plane.GetPlacement().GetMatrix().GetZAxis();
        EXPECT_NEAR(k.origin.x, origin.x, 1e-5f);
        EXPECT_NEAR(k.origin.y, origin.y, 1e-5f);
        EXPECT_NEAR(k.origin.z, origin.z, 1e-5f);
        EXPECT_NEAR(k.normal.x, normal.x, 1e-5f);
        EXPECT_NEAR(k.normal.y, normal.y, 1e-5f);
        EXPECT_NEAR(k.normal.z, normal.z, 1e-5f);
        // The extent is measured in the plane's own coordinates from its origin, so it runs from
        // -s to s whatever the box's centre is.
        EXPECT_FLOAT_EQ(-s, k.plane.GetExtent().minimum.x);
        EXPECT_FLOAT_EQ(s, k.plane.GetExtent().maximum.y);
    }
}

TEST_F(FreeFormWindow, AMasterThatIsNoExtrusionFails1004) {
    // The modeler is first opened on a valid extrusion, so the failure below can only come from
    // the second attach.
    FreeFormModelerModule& modeler = Open(AddObject());
    TPrimitiveInstance* bare = NewPrimitiveInstance();
    // The instance joins the scene's tree like an ordinary object. Only the kind of its master
    // makes it unfit for this modeler.
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), bare);
    try {
        modeler.AttachObject(bare);
        // This line is reached only if AttachObject returns normally, so a missing failure is
        // reported instead of passing unnoticed.
        ADD_FAILURE() << "attached";
    } catch (const TFailure& failure) {
        EXPECT_EQ(1004, failure.Number());
    }
}

/// An open whose attach fails frees the window with its view before the module: the module's
/// destructors must not reach the freed view (the sanitizers catch it).
TEST_F(FreeFormWindow, AnOpenWhoseAttachFailsFreesTheModuleAfterItsView) {
    TPrimitiveInstance* bare = NewPrimitiveInstance();
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), bare);
    // The request goes through the module manager and not through the fixture's Open, because the
    // window and the module have to be made and torn down by the manager itself when the attach
    // fails.
    TModuleRequest request;
    request.family = kFreeFormFamily;
    request.object = bare;
    request.size = {480, 400};
    EXPECT_FAILURE(fWorld.Manager().OpenModuleWindow(request), 1004);
    // Work still waiting in the message queue is run here, so anything that refers to the freed
    // window or view shows up inside this test and not in a later one.
    winapi::testing::RunUntilIdle();
}

// Planes window and editing role -------------------------------------------------------------------

TEST_F(FreeFormWindow, HidingPlane1TurnsTheYZEditorOffAndChoosingPlane0MakesTheXYEditorCurrent) {
    FreeFormModelerModule& modeler = Open(AddObject());
    // A modeler may have no pane. The test then stops at the assertion below and does not call
    // through a null pointer.
    TPlanesView* planes = modeler.GetPane() ? modeler.GetPane()->GetPlanesView() : nullptr;
    ASSERT_NE(nullptr, planes);
    EXPECT_TRUE(planes->IsPlaneShown(0) && planes->IsPlaneShown(1) && planes->IsPlaneShown(2));
    EXPECT_EQ(2, planes->GetCurrentPlane()) << "the section editor stands for plane 2";

    // Bit 0x20 shows plane 1. The test changes the flag in the planes view and then gives the
    // modeler the command itself, which makes it read the new state.
    planes->SetFlags(planes->GetFlags() & ~0x20, false);
    EXPECT_TRUE(modeler.DoCommand(kPlaneShownCommand));
    // Plane 1 belongs to the YZ editor. Its twin, the XY editor, must stay on, so each path
    // projection can be hidden on its own.
    EXPECT_FALSE(modeler.IsYZEditorOn());
    EXPECT_TRUE(modeler.IsXYEditorOn());
    EXPECT_FALSE(modeler.IsPlaneShown(1));
    EXPECT_FALSE(modeler.GetYZPlane().GetShowBorder()) << "it draws nothing";
    EXPECT_FALSE(modeler.GetYZPlane().GetShowGrid());

    // Choosing plane 0 makes the XY editor current.
    planes->SetFlags((planes->GetFlags() & ~0x0F) | 0, false);
    // The low four bits of the flags hold the current plane, so they are cleared before the new
    // number is put in. A value of 2 there becomes 0 while the plane-shown bits above stay as they
    // were.
    EXPECT_TRUE(modeler.DoCommand(kCurrentPlaneCommand));
    EXPECT_EQ(static_cast<TPlaneEditor*>(modeler.GetXYEditor()), modeler.GetCurrentEditor());
    EXPECT_TRUE(modeler.GetXYEditor()->IsActive());
    // Only one editor may be active, so the section editor has to give up its state when the XY
    // editor becomes current.
    EXPECT_FALSE(modeler.GetSectionEditor()->IsActive());
    EXPECT_EQ(0, planes->GetCurrentPlane());
}

TEST_F(FreeFormWindow, ActivatingASecondModelerTakesTheEditingRoleFromTheFirst) {
    FreeFormModelerModule& first = Open(AddObject());
    FreeFormModelerModule& second = Open(AddObject());
    // The first window is activated explicitly, since opening the second may already have moved
    // the role. The test thus starts from a known holder.
    first.Activate(true);
    ASSERT_TRUE(first.IsActiveModeler());
    second.Activate(true);
    EXPECT_TRUE(second.IsActiveModeler());
    EXPECT_FALSE(first.IsActiveModeler()) << "0x80000018 from the second";
    // The role goes back the same way, so giving it up does not keep a modeler from taking it
    // again.
    first.Activate(true);
    EXPECT_TRUE(first.IsActiveModeler());
    EXPECT_FALSE(second.IsActiveModeler());
}

// Edge-on planes ---------------------------------------------------------------------------------

TEST_F(FreeFormWindow, APlaneSeenEdgeOnIsRecognised) {
    FreeFormModelerModule& modeler = Open(AddObject());
    for (WorkingBoxPlane* plane : {&modeler.GetFloorPlane(), &modeler.GetYZPlane(), &modeler.GetXYPlane()})
        EXPECT_FALSE(modeler.IsEdgeOn(*plane)) << "the isometric view sees every face";
    // The front view looks along one axis: two faces are edge-on, the one facing it is not.
    EXPECT_TRUE(modeler.DoCommand(kFirstStandardViewCommand + 1));
    int edgeOn = 0;
    for (WorkingBoxPlane* plane : {&modeler.GetFloorPlane(), &modeler.GetYZPlane(), &modeler.GetXYPlane()})
        edgeOn += modeler.IsEdgeOn(*plane) ? 1 : 0;
    // A view along one axis is square to one of the three faces and parallel to the other two, so
    // the sum is 1 + 1 + 0 = 2. Counting keeps the test independent of which face the view looks
    // at.
    EXPECT_EQ(2, edgeOn);
}

TEST_F(FreeFormWindow, AClickOnThePlaneSeenEdgeOnShowsAlert9522AndEditsNothing) {
    FreeFormModelerModule& modeler = Open(AddObject());
    TPlaneEditor* section = modeler.GetSectionEditor();
    // The standard views are tried one after the other from the first number plus 1 up to plus 6,
    // and the loop stops as soon as the section's plane is edge-on. If none shows it so, the
    // assertion after the loop ends the test before the click.
    int32_t command = kFirstStandardViewCommand + 1;
    for (; command <= kFirstStandardViewCommand + 6 && !modeler.IsEdgeOn(section->GetPlaneView()); ++command)
        modeler.DoCommand(command);
    ASSERT_TRUE(modeler.IsEdgeOn(section->GetPlaneView())) << "a standard view sees the section edge-on";
    // The number of commands before the click is kept, because a tracker started by the click
    // would raise it.
    const int32_t commands = modeler.GetCommandHandler()->CountCommands();
    // The alert's own loop takes the Return key that closes it; its texts tell which one it is.
    std::vector<std::string> texts;
    RegisterDialogItemClasses();
    {
        // The recorder lives only in this block, so it is gone before the dialog item classes are
        // unregistered below.
        wintest::DialogTextRecorder recorder;
        // The key strokes are queued before the click because the alert runs its own loop inside
        // DoMouseDown. Without them the call would wait for an answer that the test can no longer
        // give.
        harness::KeyDown(VK_RETURN);
        harness::KeyUp(VK_RETURN);
        // The view's corner, on no plane: the section editor stays current.
        KEvent event(nullptr);
        // The click counts as handled even though it only brings up the alert, so the result is
        // true.
        EXPECT_TRUE(modeler.DoMouseDown({2, 2}, event));
        texts = recorder.GetTexts();
    }
    UnregisterDialogItemClasses();
    harness::RunUntilIdle();
    // The recorder collects every text of the dialog, button titles perhaps among them, so the
    // message is searched for and not expected at a fixed index.
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(),
                                     "The current plane is seen edge-on. Turn the view to edit on it."));
    EXPECT_EQ(static_cast<TPlaneEditor*>(section), modeler.GetCurrentEditor());
    EXPECT_EQ(commands, modeler.GetCommandHandler()->CountCommands()) << "no tracker was started";
}

TEST_F(FreeFormWindow, AResetObjectIsNamedOnceWhenThePreferencesAsk) {
    // The master is left without a segment on purpose: it is the reset during the attach that
    // leads to the question for a name.
    auto* master = new TExtrusionObject;
    Prefs().askForName = 1;
    int posed = 0;
    // The handler must be registered before Open, because the naming dialog is posed and answered
    // while Open is still running.
    WhenPosed([&](KWindow& window) {
        ++posed;
        EXPECT_EQ(kNamingView, window.GetWindowID());
        dynamic_cast<KEditText*>(window.FindSubView(kNameField))->SetText(TString255("Pipe"), false);
        window.DismissDialog('ok  ', false);
    });
    Open(AddObject(master));
    EXPECT_EQ(1, posed);
    TString255 name;
    master->GetName(name);
    EXPECT_STREQ("Pipe", name.GetText());

    // Attaching the window again to the same object asks nothing.
    FreeFormModelerModule& again = Open(AddObject());
    again.AttachObject(again.GetModelerObject());
    // The count covers the opening of the second window as well as the repeated attach: neither
    // may pose the dialog.
    EXPECT_EQ(1, posed);
}

// The naming dialog ---------------------------------------------------------------------------------

TEST_F(FreeFormWindow, TheNamingDialogRenamesKeepsBlanksOutAndClearsTheAskFlag) {
    auto* master = new TExtrusionObject;
    master->SetName(TString255("Old"));
    FreeFormModelerModule& modeler = Open(AddObject(master));
    const struct {
        const char* entered;
        bool skip;
        const char* name;
        int16_t askAfter;
    } kCases[] = {{"   ", false, "Old", 1}, {"Pipe", true, "Pipe", 0}};
    // The order of the cases matters. Both expect the field to show "Old", so the blank entry,
    // which leaves the name alone, has to run before "Pipe" replaces it.
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.entered);
        // The flag is set again for each case, so the value read afterwards comes from this run's
        // check box: unchecked leaves 1, checked gives 0.
        Prefs().askForName = 1;
        WhenPosed([&](KWindow& window) {
            EXPECT_EQ(kNamingView, window.GetWindowID());
            auto* name = dynamic_cast<KEditText*>(window.FindSubView(kNameField));
            auto* skip = dynamic_cast<KCheckBox*>(window.FindSubView(kSkipBox));
            ASSERT_NE(nullptr, name);
            ASSERT_NE(nullptr, skip);
            TString255 shown;
            name->GetText(shown);
            EXPECT_STREQ("Old", shown.GetText()) << "the field shows the name";
            name->SetText(TString255(k.entered), false);
            skip->SetChecked(k.skip, false);
            window.DismissDialog('ok  ', false);
        });
        // The result tells that the dialog was confirmed, not that the name changed: it is true
        // for the blank entry too.
        EXPECT_TRUE(modeler.RunNamingDialog());
        TString255 name;
        master->GetName(name);
        EXPECT_STREQ(k.name, name.GetText());
        EXPECT_EQ(k.askAfter, Prefs().askForName);
    }
    // A name another master has shows alert 9301 and the dialog stays for another one.
    TString255 name;
    auto* other = new TExtrusionObject;
    other->SetName(TString255("Taken"));
    // The other master must belong to the scene, since the clash is looked for among the scene's
    // masters.
    fWorld.Scene().AddMaster(other);
    // Two handlers are queued for a single RunNamingDialog and used in order. The first enters the
    // name that is taken, the second meets the same dialog again and enters a free one.
    WhenPosed([](KWindow& window) {
        dynamic_cast<KEditText*>(window.FindSubView(kNameField))->SetText(TString255("Taken"), false);
        window.DismissDialog('ok  ', false);
    });
    WhenPosed([](KWindow& window) {
        EXPECT_EQ(kNamingView, window.GetWindowID()) << "still open after the alert";
        dynamic_cast<KEditText*>(window.FindSubView(kNameField))->SetText(TString255("Tube"), false);
        window.DismissDialog('ok  ', false);
    });
    EXPECT_TRUE(modeler.RunNamingDialog());
    master->GetName(name);
    EXPECT_STREQ("Tube", name.GetText());

    // Cancel changes nothing.
    WhenPosed([](KWindow& window) {
        dynamic_cast<KEditText*>(window.FindSubView(kNameField))->SetText(TString255("Other"), false);
        window.DismissDialog('cncl', false);
    });
    // Cancel is the case that returns false. "Other" was typed into the field, but the name stays
    // "Tube".
    EXPECT_FALSE(modeler.RunNamingDialog());
    master->GetName(name);
    EXPECT_STREQ("Tube", name.GetText());
}

// Drawing ----------------------------------------------------------------------------------------

TEST_F(FreeFormWindow, TheOverlayDrawsThePathProjectionsAndTheSectionsWithTheEditingRole) {
    FreeFormModelerModule& modeler = Open(AddSolidObject());
    TExtrusionObject& object = *modeler.GetExtrusion();
    EVView& view = *modeler.GetView();
    // Each path drawn opens with a move: the two projections have one path each, each section
    // one square, the path one segment.
    const struct {
        // The rows show what each switch depends on. The projections and the sections need the
        // editing role: 2 projections plus 2 sections, or plus 1 when only the current section is
        // shown. The path needs showPath together with render mode 2 but not the role, so the
        // inactive row with mode 2 still counts 1, and the last row with mode 0 gains nothing.
        bool active, showAll, showPath;
        int32_t mode;
        int moves;
    } kCases[] = {{true, true, false, 0, 2 + 2}, {true, false, false, 0, 2 + 1},
                  {false, true, false, 0, 0},    {true, true, true, 2, 2 + 2 + 1},
                  {false, true, true, 2, 1},     {true, true, true, 0, 2 + 2}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(testing::Message() << k.active << k.showAll << k.showPath << k.mode);
        if (k.active) {
            modeler.Activate(true);
        } else {
            // The notice is what a modeler receives when another one takes the role. Sending it
            // directly takes the role away without a second window.
            modeler.Notify(nullptr, kEditingRoleNotice, 0);
        }
        ASSERT_EQ(k.active, modeler.IsActiveModeler());
        modeler.SetShowAllSections(k.showAll);
        modeler.SetShowPath(k.showPath);
        view.SetRenderMode(k.mode, false);
        // Each case gets a new recorder, so its count starts at zero.
        scene_view_test::TRecordingLineDrawer drawer;
        modeler.DrawOverlay(view.GetExtent(), &drawer);
        EXPECT_EQ(k.moves, drawer.Count("MoveTo"));
        // The overlay redirects the view's port to the drawer while it draws. The drawer dies at
        // the end of the loop body, so a redirect left behind would point to a dead object at the
        // next drawing.
        EXPECT_EQ(nullptr, view.GetDrawingPort()->GetRedirect()) << "the port is given back";
    }
    // The current section's outline lands where the view's projector puts it.
    modeler.Activate(true);
    // Only the current section is drawn from here on. The last case left render mode 0, so the
    // path adds no stroke although showPath is still set.
    modeler.SetShowAllSections(false);
    scene_view_test::TRecordingLineDrawer drawer;
    modeler.DrawOverlay(view.GetExtent(), &drawer);
    // The expected point is computed independently of the overlay: the section's frame places the
    // drawing's plane in space and the modeler's projector takes it to the view. The corner's z is
    // 0 because the outline lies in the section's own plane.
    TTransform frame;
    object.GetSectionFrame(modeler.GetCurrentSection(), frame);
    TSectionProjector mapper(modeler.GetProjector(), frame);
    const float corner[3] = {-0.3f, -0.3f, 0};
    float expected[2] = {0, 0};
    mapper.Map(corner, expected, 0);
    // After the two projections' paths, the section's square opens at its first corner.
    std::vector<Vector2> moves;
    // A stroke that is not a line is a move, and each path opens with one, so this leaves the
    // starting point of each path in drawing order.
    for (const auto& stroke : drawer.Strokes())
        if (!stroke.line) moves.push_back(stroke.point);
    // Two projections and one section make 3 moves, so index 2 below is the section's. With any
    // other count the index would pick the wrong path.
    ASSERT_EQ(3u, moves.size());
    EXPECT_NEAR(expected[0], moves[2].x, 1e-4f);
    EXPECT_NEAR(expected[1], moves[2].y, 1e-4f);
}

TEST_F(FreeFormWindow, ShapeNumberLabelsSitOnTheShapesProjectedCentres) {
    FreeFormModelerModule& modeler = Open(AddSolidObject(2));
    TExtrusionSection* section = modeler.GetCurrentSection();
    ASSERT_NE(nullptr, section);
    EXPECT_TRUE(modeler.GetShapeNumberLabels().empty()) << "show shape numbers is off";
    modeler.SetShowShapeNumbers(true);
    std::vector<FreeFormModelerModule::ShapeNumberLabel> labels = modeler.GetShapeNumberLabels();
    ASSERT_EQ(2u, labels.size());
    KFontSpec font;
    // The labels are measured with the same text style that the module uses, otherwise the widths
    // compared below would differ.
    font.ReadTextStyle(kShapeNumberTextStyle);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const FreeFormModelerModule::ShapeNumberLabel& label = labels[size_t(i)];
        // Children are counted from 1 while the labels are indexed from 0, so label 0 belongs to
        // child 1 and bears the number 1.
        EXPECT_EQ(section->GetDrawing()->GetRoot().GetChild(i + 1), label.shape);
        EXPECT_EQ(i + 1, label.number);
        // The two shapes are centred at x = -0.5 and x = 0.5 on the section, which is i - 0.5 for
        // i = 0 and 1.
        const Point32 centre = ProjectedPixel(modeler, section, {float(i) - 0.5f, 0});
        EXPECT_NEAR(centre.h, (label.rect.left + label.rect.right) / 2, 1);
        EXPECT_NEAR(centre.v, (label.rect.top + label.rect.bottom) / 2, 1);
        // A label's box is fitted to its text: 5 pixels wider than the number, and three quarters
        // of the line height plus 4 tall. A line height of 16 gives 12 + 4 = 16.
        EXPECT_EQ(MeasureTextWidth(TString255(std::to_string(i + 1).c_str()), font) + 5,
                  label.rect.right - label.rect.left);
        EXPECT_EQ(font.GetLineHeight() * 3 / 4 + 4, label.rect.bottom - label.rect.top);
    }
    // A shape numbered 0 has no label; with a path editor current there are none.
    section->SetShapeNumber(labels[0].shape, 0);
    labels = modeler.GetShapeNumberLabels();
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(2, labels[0].number);
    modeler.SetCurrentEditor(modeler.GetXYEditor(), FreeFormModelerModule::Force::No);
    EXPECT_TRUE(modeler.GetShapeNumberLabels().empty());
}

// Routing and context menus ------------------------------------------------------------------------

TEST_F(FreeFormWindow, AClickOnAnotherPlaneMakesItsEditorCurrentInRoutingOrder) {
    FreeFormModelerModule& modeler = Open(AddObject());
    // This turns a plane into a test for points, the form in which FindPoint takes what a point
    // must lie on and what it must avoid.
    auto holds = [&](WorkingBoxPlane& plane) {
        return [&](Point32 p) { return modeler.PlaneHolds(plane, p); };
    };
    auto onSectionOrXY = [&](Point32 p) {
        return modeler.PlaneHolds(modeler.GetSectionPlane(), p) ||
               modeler.PlaneHolds(modeler.GetXYPlane(), p);
    };
    // The planes overlap in the picture, so the point has to lie on the YZ plane alone. On a
    // shared point the routing order would decide, and the click could go to another editor.
    const std::optional<Point32> yz = FindPoint(holds(modeler.GetYZPlane()), onSectionOrXY);
    ASSERT_TRUE(yz) << "the YZ plane shows in the isometric view";
    KEvent event(nullptr);
    EXPECT_TRUE(modeler.DoMouseDown(*yz, event));
    EXPECT_EQ(static_cast<TPlaneEditor*>(modeler.GetYZEditor()), modeler.GetCurrentEditor());

    // From a path editor the section editor comes first, tested on the floor plane.
    auto onPaths = [&](Point32 p) {
        return modeler.PlaneHolds(modeler.GetYZPlane(), p) || modeler.PlaneHolds(modeler.GetXYPlane(), p);
    };
    // The floor stands in for the section plane here, so the point must avoid both path planes, or
    // the click could belong to one of them.
    const std::optional<Point32> floor = FindPoint(holds(modeler.GetFloorPlane()), onPaths);
    ASSERT_TRUE(floor);
    EXPECT_TRUE(modeler.DoMouseDown(*floor, event));
    EXPECT_EQ(modeler.GetSectionEditor(), modeler.GetCurrentEditor());

    // A tool that edits nothing changes no editor.
    gTool = kModelerHandTool;
    // This is the same point that switched to the YZ editor above, so only the tool can be the
    // reason that the section editor stays. The click is still reported as handled.
    EXPECT_TRUE(modeler.DoMouseDown(*yz, event));
    EXPECT_EQ(modeler.GetSectionEditor(), modeler.GetCurrentEditor());
}

TEST_F(FreeFormWindow, WithEverySectionShownAClickOnAnotherSectionsOutlineMakesItCurrent) {
    FreeFormModelerModule& modeler = Open(AddSolidObject());
    TExtrusionObject& object = *modeler.GetExtrusion();
    // Sections are counted from 1, and the first is the one that attaching makes current.
    TExtrusionSection* first = object.GetSection(1);
    TExtrusionSection* second = object.GetSection(2);
    ASSERT_EQ(first, modeler.GetCurrentSection());
    // A corner of the second section's square.
    const Point32 onSecond = ProjectedPixel(modeler, second, {0.3f, -0.3f});
    KEvent event(nullptr);
    // The same point is clicked twice and only this switch differs. With it off the outline of the
    // second section cannot be hit, and the click starts a selection rectangle in the current
    // section.
    modeler.SetShowAllSections(false);
    EXPECT_TRUE(modeler.DoMouseDown(onSecond, event));
    EXPECT_EQ(first, modeler.GetCurrentSection());
    // The first click left its tracker with the command handler. It is freed so that the second
    // click starts without a pending command.
    modeler.GetCommandHandler()->FreeUndoList(); // the selection rectangle's tracker

    modeler.SetShowAllSections(true);
    EXPECT_TRUE(modeler.DoMouseDown(onSecond, event));
    EXPECT_EQ(second, modeler.GetCurrentSection());
    EXPECT_EQ(modeler.GetSectionEditor(), modeler.GetCurrentEditor());
    // Changing the section keeps the same editor but hands it the new section's drawing, so later
    // edits go to the section that was clicked.
    EXPECT_EQ(second->GetDrawing(), modeler.GetSectionEditor()->GetDrawing());
}

TEST_F(FreeFormWindow, TheContextMenuMessageNamesTheObjectMenuOverTheObject) {
    FreeFormModelerModule& modeler = Open(AddSolidObject());
    // The window must really be open, because the menu is chosen by the mouse position on the
    // screen and the points below are converted through the window.
    fWindows.back()->Open();
    winapi::testing::RunUntilIdle();
    EVView& view = *modeler.GetView();
    // The view is focused before its coordinates are converted to the port's and then to the
    // screen's.
    view.Focus(true, nullptr);
    auto screenPoint = [&](Point32 local) {
        Point16 point = view.ViewToPortPoint(local);
        view.GetWindowPeer()->LocalToGlobal(point);
        return point;
    };
    // The origin of the current section projects onto the solid, while the view's corner (2, 2)
    // lies beside it. The two points thus call for different menus.
    const Point16 overObject = screenPoint(ProjectedPixel(modeler, modeler.GetCurrentSection(), {0, 0}));
    const Point16 corner = screenPoint({2, 2});
    const struct {
        Point16 at;
        intptr_t menu;
    } kCases[] = {{overObject, kModelerObjectMenu}, {corner, kModelerViewMenu}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.menu);
        // The message carries no point, so the pointer itself has to be moved to where the menu is
        // asked for.
        winapi::testing::MoveTo(k.at.h, k.at.v);
        winapi::testing::RunUntilIdle();
        EXPECT_EQ(k.menu, modeler.HandleMessage('GtMC', 0));
    }
}

TEST_F(FreeFormWindow, TheContextMenuFollowsThePlaneUnderThePointAndTheSelection) {
    FreeFormModelerModule& modeler = Open(AddObject());
    auto inSection = [&](Point32 p) { return modeler.PlaneHolds(modeler.GetSectionPlane(), p); };
    auto inPaths = [&](Point32 p) {
        return modeler.PlaneHolds(modeler.GetYZPlane(), p) || modeler.PlaneHolds(modeler.GetXYPlane(), p);
    };
    // Three points cover the cases: on the section plane alone, on a path plane alone, and on
    // neither. The first two exclude each other's planes so that the overlap cannot blur the
    // answer.
    const std::optional<Point32> section = FindPoint(inSection, inPaths);
    const std::optional<Point32> path = FindPoint(inPaths, inSection);
    const std::optional<Point32> outside =
        FindPoint([&](Point32 p) { return !inSection(p) && !inPaths(p); }, [](Point32) { return false; });
    ASSERT_TRUE(section && path && outside);

    TShapeDrawing* drawing = modeler.GetSectionEditor()->GetDrawing();
    ASSERT_NE(nullptr, drawing);
    // GetNthPath(1) below needs a path, so one is made when the section's drawing has none.
    if (drawing->CountPaths() == 0) { // an outline to select
        auto* path = new TPathShape;
        path->BeginAt({0, 0});
        path->LineTo({0.5f, 0});
        path->LineTo({0.5f, 0.5f});
        drawing->GetRoot().AddChild(path);
    }
    drawing->GetNthPath(1)->SetPathSelected(true);
    // With a path selected, the plane under the point decides between the section menu and the
    // path menu.
    EXPECT_EQ(kSectionPlaneMenu, modeler.ContextMenuAt(*section));
    EXPECT_EQ(kPathPlaneMenu, modeler.ContextMenuAt(*path));
    EXPECT_EQ(kModelerViewMenu, modeler.ContextMenuAt(*outside));
    drawing->GetNthPath(1)->SetPathSelected(false);
    // Without a selection both kinds of plane give the same plain menu, and only the point outside
    // keeps the menu it had.
    EXPECT_EQ(kPlaneMenu, modeler.ContextMenuAt(*section));
    EXPECT_EQ(kPlaneMenu, modeler.ContextMenuAt(*path));
    EXPECT_EQ(kModelerViewMenu, modeler.ContextMenuAt(*outside));
}

// Menus ------------------------------------------------------------------------------------------

TEST_F(FreeFormWindow, TheMenusCheckTheEnvelopeAndSweepStates) {
    FreeFormModelerModule& modeler = Open(AddObject());
    TExtrusionObject& object = *modeler.GetExtrusion();
    // The module's menus ('MBAR' 16110) in a menu bar of their own for the test.
    THeadlessMenu menus(true);
    ASSERT_TRUE(modeler.BuildMenus(&menus));
    // The menu bar is global and the test's menus are a local object, so the previous bar is kept
    // and put back before the local one goes out of scope.
    KMenu* previous = GetMenuBar();
    SetMenuBar(&menus);
    SetMenuActive(&menus, true);
    const struct {
        bool envelope, sweep;
        int32_t checked, unchecked, sweepChecked, sweepUnchecked;
    } kCases[] = {
        {true, false, kEnvelopeSymmetricCommand, kEnvelopeOffCommand, kSweepOffCommand, kSweepOnCommand},
        {false, true, kEnvelopeOffCommand, kEnvelopeSymmetricCommand, kSweepOnCommand, kSweepOffCommand}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.checked);
        object.fEnvelopeOn = k.envelope;
        // The symmetric flag is set in both cases. In the second one the symmetric item is
        // therefore unchecked only because the envelope is off, and the off item takes the check
        // mark.
        object.fEnvelopeSymmetric = 1;
        object.SetSweep(k.sweep, false);
        // The check marks are set by SetupMenus between BeginSetup and EndSetup, so they are read
        // only after this round has taken in the states set above.
        menus.BeginSetup();
        modeler.SetupMenus();
        menus.EndSetup();
        for (int32_t command : {k.checked, k.unchecked, k.sweepChecked, k.sweepUnchecked, 9555})
            ASSERT_NE(nullptr, menus.FindItem(command)) << command;
        EXPECT_TRUE(menus.FindItem(k.checked)->checked);
        EXPECT_FALSE(menus.FindItem(k.unchecked)->checked);
        EXPECT_TRUE(menus.FindItem(k.sweepChecked)->checked);
        EXPECT_FALSE(menus.FindItem(k.sweepUnchecked)->checked);
        EXPECT_TRUE(menus.FindItem(9555)->checked) << "all sections are shown";
    }
    SetMenuActive(&menus, false);
    SetMenuBar(previous);
}

// On the screen ------------------------------------------------------------------------------------

TEST_F(FreeFormScreen, ResettingTheViewCentresTheViewPlaneOriginInTheWindow) {
    FreeFormModelerModule& modeler = Open(AddSolid(fWorld.Scene(), 1));
    modeler.ResetView();
    EVView& view = *modeler.GetView();
    // The scroller's extent is the part that the window shows, and its middle is what the reset
    // view has to be centred on.
    KView* scroller = view.GetScroller(false);
    ASSERT_NE(nullptr, scroller);
    int16_t h = 0, v = 0;
    view.GetDrawingPort()->UserPointToDevice(h, v, {0, 0});
    // Point32 takes the vertical coordinate first, hence {v, h} although the port returns h before
    // v. Both points are brought to window coordinates, because the view and its scroller each
    // have their own.
    const Point32 origin = view.ViewToWindowPoint({v, h});
    const Rect32 shown = scroller->GetExtent();
    const Point32 middle =
        scroller->ViewToWindowPoint({(shown.top + shown.bottom) / 2, (shown.left + shown.right) / 2});
    // Two pixels are allowed for rounding in the halved extent and the conversions.
    EXPECT_NEAR(middle.h, origin.h, 2);
    EXPECT_NEAR(middle.v, origin.v, 2);
}

/// The window of a two-shape object as the user sees it, rendered by the z-buffer renderer
/// (FreeFormModeler.png in the test's temporary folder): the modeling box's planes, the
/// sections' outlines, the lit object and the labels "1" and "2" of the current section's shapes.
TEST_F(FreeFormScreen, TheWindowShowsThePlanesTheSectionsTheLitObjectAndTheShapeNumbers) {
    FreeFormModelerModule& modeler = Open(AddSolid(fWorld.Scene(), 2));
    EVView& view = *modeler.GetView();
    modeler.Activate(true);
    // The labels have to be switched on before the view is drawn, since they are looked for in the
    // captured picture.
    modeler.SetShowShapeNumbers(true);
    // Centred again now that the window is shown at its size.
    modeler.ResetView();
    view.SetPreviewFlag(true);
    view.SetRenderMode(3, true);
    view.UpdateArea(view.GetExtent(), 60000);
    // Outstanding paint work is done before the window is captured, so the picture shows the
    // finished rendering with the labels on it.
    harness::RunUntilIdle();
    RECT rect{};
    const harness::Image image = modeler_test::CaptureWindow(*fWindow, "FreeFormModeler.png", &rect);

    // The labels "1" and "2": framed in black, erased to white inside, on the screen where the
    // module puts them.
    const std::vector<FreeFormModelerModule::ShapeNumberLabel> labels = modeler.GetShapeNumberLabels();
    ASSERT_EQ(2u, labels.size());
    view.Focus(true, nullptr);
    for (const FreeFormModelerModule::ShapeNumberLabel& label : labels) {
        SCOPED_TRACE(label.number);
        const Point16 corner = OnScreen(view, {label.rect.top, label.rect.left});
        // The picture starts at the window's corner, so the window's screen position is
        // subtracted. A label at (130, 90) in a window at (100, 50) is read at x = 30, y = 40.
        const int x = corner.h - int(rect.left), y = corner.v - int(rect.top);
        // The bounds leave room for the pixel one step further right and down, which is read as
        // the label's inside.
        ASSERT_TRUE(x >= 0 && y >= 0 && x + 2 < image.width && y + 2 < image.height);
        // The label's top left pixel belongs to the frame and is black. One pixel further in, the
        // background must be erased, so white there shows that the rendering does not shine
        // through.
        EXPECT_EQ(0x000000u, image.At(x, y)) << "the frame";
        EXPECT_EQ(0xFFFFFFu, image.At(x + 1, y + 1)) << "erased";
    }
}

/// The object in the window is lit by the modeler's own light, not by the document's lights
/// (the document's default spot light misses it and the scene has no ambient light): seen from
/// the default view (standard view 0, which the window opens in), its pixels are not darker than
/// 20 % grey in the flat and the smooth render mode (FreeFormModelerLit3.png and ...5.png).
TEST_F(FreeFormScreen, TheObjectIsLitByTheModelersOwnLight) {
    FreeFormModelerModule& modeler = Open(AddSolid(fWorld.Scene(), 1));
    EVView& view = *modeler.GetView();
    modeler.Activate(true);
    modeler.ResetView();
    harness::RunUntilIdle(); // the camera's change notice reaches the view first
    view.SetPreviewFlag(true);
    TExtrusionObject& object = *modeler.GetExtrusion();
    TShape2D* square = object.GetSection(1)->GetDrawing()->GetRoot().GetChild(1);
    ASSERT_NE(nullptr, square);
    const TShapeBounds& bounds = square->GetBounds();
    // A quarter of the way from the centre to the top: the path's projection, drawn over the
    // render along the middle of the solid in this view, leaves that point to the solid.
    const Vector2 centre{(bounds.minX + bounds.maxX) / 2, (3 * bounds.maxY + bounds.minY) / 4};
    // Each mode is rendered and captured anew under its own file name, so a failure in one can be
    // looked at beside the other.
    for (int32_t mode : {3, 5}) {
        SCOPED_TRACE(mode);
        view.SetRenderMode(mode, true);
        view.UpdateArea(view.GetExtent(), 60000);
        harness::RunUntilIdle();
        RECT rect{};
        const harness::Image image = modeler_test::CaptureWindow(
            *fWindow, "FreeFormModelerLit" + std::to_string(mode) + ".png", &rect);
        // Between those points of the square on the two sections: inside the solid's picture.
        view.Focus(true, nullptr);
        const Point32 first = ProjectedPixel(modeler, object.GetSection(1), centre);
        const Point32 second = ProjectedPixel(modeler, object.GetSection(2), centre);
        // The same point of the square is projected on both sections and the middle of the two
        // pixels is taken, which lies on the solid between them and not on a section's outline.
        const Point16 middle = OnScreen(view, {(first.v + second.v) / 2, (first.h + second.h) / 2});
        const int x = middle.h - int(rect.left), y = middle.v - int(rect.top);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height);
        const uint32_t pixel = image.At(x, y);
        // Full intensity is 255, and a fifth of it is 51.
        constexpr uint32_t kFifthOfFull = 51;
        // The shifts pick the three colour bytes one by one, and each has to reach the limit.
        // 0x334455 passes with 51, 68 and 85, while a single dark channel fails. The whole pixel
        // is printed in hexadecimal.
        for (int shift : {16, 8, 0}) EXPECT_GE((pixel >> shift) & 0xFF, kFifthOfFull) << std::hex << pixel;
    }
}

} // namespace FreeFormModelerModuleTestFile

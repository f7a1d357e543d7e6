// Tests of the modeler module base in a window on the virtual screen, with the program's own
// parallel camera and distant light: what attaching makes, the standard views, render modes,
// keys, the saved view state, the zoom cursor and the rotation tool.
#include "modeler_windows/ModelerModuleBase.h"
#include "modeler_windows/ModelerShaderDropTarget.h"
#include "modeler_windows/tests/ModelerTestSupport.h"

#include "app/TShellWindow.h"
#include "components/ExtensionScan.h"
#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/tests/ModuleTestSupport.h"
#include "controls/TSlider.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "foundation/TColor.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KTracker.h"
#include "framework/tests/WindowTestSupport.h"
#include "interfaces/FacetRecord.h"
#include "paint/shapes/TPaintShapeList.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightComponent.h"
#include "scene/TLightNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/TPrimitive.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene_view/TViewPane.h"
#include "scene/TTreeItem.h"
#include "scene_view/EVView.h"
#include "scene_view/tests/ViewModuleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace ModelerModuleBaseTestFile {

namespace {

using namespace view_module_test;

// Open asks the document manager for this code, so it must be the one the fixture's constructor
// registers with AddTestFamily.
constexpr OSType kTestModelerFamily = 'mmbt';

/// A primitive whose bounding box the test sets.
class TBoxedPrimitive final : public TMeshPrimitive {
public:
    // The answer is the stored box whatever facets the mesh holds, so a test can give the
    // primitive a mesh without changing the centre and size that attaching works out.
    void GetBoundingBox(BBox3& box) override { box = fBox; }
    BBox3 fBox;
};

/// The modeler base recording the commands it is given.
class TTestModeler final : public ModelerModuleBase {
public:
    // The command is recorded before the base acts on it, so the outer command stands first in the
    // list even when the base issues others while handling it.
    bool DoCommand(int32_t command) override {
        commands.push_back(command);
        return ModelerModuleBase::DoCommand(command);
    }
    std::vector<int32_t> commands;
};

TExternalComponent* NewTestModeler(TComponentInfo*) {
    return new TTestModeler;
}

/// The host callbacks of the extension modules and the folder the test scans, kept until the
/// module world has gone.
class TModuleHostFirst {
protected:
    // ModelerWindow names this class as its first base, so this runs before the fWorld member is
    // built and the destructor runs after fWorld is destroyed. Moving the calls into the fixture's
    // own constructor and destructor bodies would lose that order.
    TModuleHostFirst() { InstallPlugInCallbacks(); }
    ~TModuleHostFirst() {
        RemovePlugInCallbacks();
        FreeComponentLock();
    }
    // As a member it is destroyed after the destructor body, so the folder outlasts both the
    // callbacks and the component lock.
    TempFolder fFolder{"modelerbase"};
};

/// A modeler window (480 x 400) on an instance of a boxed primitive in the world's scene.
class ModelerWindow : private TModuleHostFirst, public ::testing::Test {
protected:
    ModelerWindow() {
        modeler_test::LoadShippedModules(fFolder.Path(), {"Cameras", "Lights"});
        fWorld.Manager().AddModuleFamily(AddTestFamily(kTestModelerFamily, &NewTestModeler));
        // Centre ((-1 + 3) / 2, 0, (-3 + 5) / 2) = (1, 0, 1) and extents 4, 4 and 8, so the
        // attaching test expects a size of 8. The centre lies off the origin, which tells a
        // computed centre from the starting one.
        fFirst = AddObject({{-1, -2, -3}, {3, 2, 5}});
        fSecond = AddObject({{10, 10, 10}, {11, 12, 13}});
    }
    // This body runs before the members are destroyed, so the windows go while fWorld still
    // exists. A window must not be deleted by a test and left in fWindows, or it would be deleted
    // twice.
    ~ModelerWindow() override {
        for (KWindow* window : fWindows) {
            // The undo list is emptied before its window goes, because a command in it, such as a
            // ModelerRotateTracker, was made with a reference to the modeler. Windows that are not
            // shell windows have no module here and are just deleted.
            if (auto* shell = dynamic_cast<TShellWindow*>(window))
                static_cast<ModuleBase*>(shell->GetOwner())->GetCommandHandler()->FreeUndoList();
            delete window;
        }
        // Messages still queued after the windows are gone are handled here, while the world has
        // not yet been torn down.
        winapi::testing::RunUntilIdle();
    }

    /// An instance in the scene of a new boxed primitive with `box`.
    TPrimitiveInstance* AddObject(const BBox3& box) {
        // The ray test casts an object's master back to TBoxedPrimitive, so objects made here must
        // keep this type.
        auto* master = new TBoxedPrimitive;
        master->fBox = box;
        return modeler_test::AddInstance(fWorld.Scene(), master);
    }

    /// A modeler opened on `object` in a new window.
    TTestModeler& Open(TSceneNode* object) {
        // The new window is added to fWindows, which the destructor walks, so a test need not
        // close what it opens.
        return modeler_test::OpenModeler<TTestModeler>(fWorld.Manager(), kTestModelerFamily, object,
                                                       fWindows);
    }

    static float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

    TModuleWorld fWorld;
    TPrimitiveInstance* fFirst = nullptr;
    TPrimitiveInstance* fSecond = nullptr;
    std::vector<KWindow*> fWindows;
};

} // namespace

// Attaching --------------------------------------------------------------------------------------

TEST_F(ModelerWindow, AttachingMakesAParallelCameraAndALightThatShowsTheObject) {
    TTestModeler& modeler = Open(fFirst);
    TCameraNode* camera = modeler.GetCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(OSType('iso '), camera->GetCameraType());
    ASSERT_NE(nullptr, camera->GetCameraComponent());
    // Starts at a value other than the expected one, so a GetParam that writes nothing makes the
    // check fail.
    float zoom = 0;
    camera->GetCameraComponent()->GetParams().GetParam('zoom', &zoom);
    EXPECT_FLOAT_EQ(1.0f, zoom);
    EXPECT_EQ(camera, modeler.GetView()->GetCamera());

    TLightNode* light = modeler.GetLight();
    ASSERT_NE(nullptr, light);
    Vector3 direction;
    float brightness = 0;
    TColor colour;
    light->GetTemplateParameter('dire', &direction);
    light->GetTemplateParameter('brit', &brightness);
    light->GetTemplateParameter('colo', &colour);
    // Towards the light: it travels along (-0.70711, 0, -0.70711).
    EXPECT_NEAR(0.70711f, direction.x, 1e-5f);
    EXPECT_NEAR(0.0f, direction.y, 1e-5f);
    EXPECT_NEAR(0.70711f, direction.z, 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, brightness);
    // 200/255 of full strength, not the 0.3 % that 200/65536 would give.
    float r = 0, g = 0, b = 0;
    colour.GetRGB(r, g, b);
    // 51400 is 200 * 257, an 8-bit 200 widened to 16 bits. 51400 / 65536 is about 0.78430 and 200
    // / 255 about 0.78431, well within the tolerance.
    for (float component : {r, g, b}) EXPECT_NEAR(51400.0f / 65536.0f, component, 1e-4f);

    // The branch: group > instance of the object's master > light; the view shows the group.
    TPrimitiveInstance* instance = modeler.GetInstanceNode();
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(fFirst->GetMaster(), instance->GetMaster());
    EXPECT_EQ(modeler.GetGroupNode(), instance->Parent());
    EXPECT_EQ(instance, light->Parent());
    EXPECT_EQ(modeler.GetGroupNode(), modeler.GetView()->GetScene());
    // 'ChIn' turns the scene's object into the modeler's own instance of it, and gives 0 for an
    // object the modeler does not show. Both pointers pass through TSceneNode* before becoming
    // integers, since a base pointer can differ in address from the derived one and the numbers
    // would then not match.
    EXPECT_EQ(reinterpret_cast<intptr_t>(static_cast<TSceneNode*>(instance)),
              modeler.HandleMessage('ChIn', reinterpret_cast<intptr_t>(static_cast<TSceneNode*>(fFirst))));
    EXPECT_EQ(0,
              modeler.HandleMessage('ChIn', reinterpret_cast<intptr_t>(static_cast<TSceneNode*>(fSecond))));

    // The modeling box: the box's centre and its largest extent.
    EXPECT_FLOAT_EQ(1, modeler.GetCentre().x);
    EXPECT_FLOAT_EQ(0, modeler.GetCentre().y);
    EXPECT_FLOAT_EQ(1, modeler.GetCentre().z);
    EXPECT_FLOAT_EQ(8, modeler.GetSize());
}

TEST_F(ModelerWindow, AnEmptyBoxKeepsTheStartingCentreAndSize) {
    // The box made by {} has no extent. Taking its size as it stands would put every standard view
    // on the centre itself, as their distances are multiples of GetSize(), so the starting size of
    // 1 has to survive.
    TPrimitiveInstance* empty = AddObject({});
    TTestModeler& modeler = Open(empty);
    EXPECT_FLOAT_EQ(0, Length(modeler.GetCentre()));
    EXPECT_FLOAT_EQ(1.0f, modeler.GetSize());
}

TEST_F(ModelerWindow, ASecondObjectKeepsCameraLightAndNodesAndRepointsTheInstance) {
    TTestModeler& modeler = Open(fFirst);
    TCameraNode* camera = modeler.GetCamera();
    TLightNode* light = modeler.GetLight();
    TGroupNode* group = modeler.GetGroupNode();
    TPrimitiveInstance* instance = modeler.GetInstanceNode();
    // Attaches directly to the open modeler instead of opening a second window, so the camera,
    // light, group and instance from the first attach are there to be reused. Only the instance's
    // master may change.
    modeler.AttachObject(fSecond);
    EXPECT_EQ(camera, modeler.GetCamera());
    EXPECT_EQ(light, modeler.GetLight());
    EXPECT_EQ(group, modeler.GetGroupNode());
    EXPECT_EQ(instance, modeler.GetInstanceNode());
    EXPECT_EQ(fSecond->GetMaster(), instance->GetMaster());
    // One instance under the group, one light under the instance.
    EXPECT_EQ(nullptr, instance->NextSibling());
    EXPECT_EQ(light, instance->FirstChild());
    EXPECT_EQ(nullptr, light->NextSibling());
}

TEST_F(ModelerWindow, AttachingFailsWithoutMasterOrWithoutWindow) {
    TTestModeler& modeler = Open(fFirst);
    // An instance that was never given a master. It is put in the scene's tree and offered to a
    // modeler that has a window, so the missing master is what brings failure 1004.
    TPrimitiveInstance* bare = NewPrimitiveInstance();
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), bare);
    EXPECT_FAILURE(modeler.AttachObject(bare), 1004);

    // Made without the document manager, so it has no window. fFirst does have a master, which
    // keeps this failure apart from the one above.
    TTestModeler loose;
    EXPECT_FAILURE(loose.AttachObject(fFirst), -5);
}

// Commands and keys ------------------------------------------------------------------------------

TEST_F(ModelerWindow, StandardViewCommandsBindAndPlaceTheCameraAroundTheCentre) {
    TTestModeler& modeler = Open(fFirst);
    TCameraNode* camera = modeler.GetCamera();
    for (int32_t n = 0; n <= 6; ++n) {
        SCOPED_TRACE(n);
        // The seven commands have consecutive numbers, and the offset from the first is the number
        // of the view.
        EXPECT_TRUE(modeler.DoCommand(kFirstStandardViewCommand + n));
        EXPECT_EQ(n, modeler.GetStandardView());
        EXPECT_EQ(n, camera->GetBoundView());
        EXPECT_EQ(&modeler, camera->GetViewModule());
        // Distance 2 x size, which the camera doubles again (along the diagonal in view 0); the
        // hot point, where the placement's position lies, is on the centre.
        const Vector3 eye = camera->TransformPoint({0, 0, 0});
        // View 0 is offset equally along all three axes, which makes the distance sqrt(3) times as
        // long. With size 8 the eye is 32 from the centre in views 1 to 6 and about 55.4 in view
        // 0.
        const float along = n == 0 ? std::sqrt(3.0f) : 1.0f;
        EXPECT_NEAR(4 * modeler.GetSize() * along, Length(SubtractVector3(eye, modeler.GetCentre())), 1e-3f);
        EXPECT_NEAR(0, Length(SubtractVector3(camera->GetPosition(), modeler.GetCentre())), 1e-3f);
    }
}

TEST_F(ModelerWindow, StandardViewMessagesBindTheirViewAndAnswerTheModule) {
    TTestModeler& modeler = Open(fFirst);
    const auto self = reinterpret_cast<intptr_t>(&modeler);
    // The index is the view number: 'SndC' binds view 0 and 'SndI' view 6.
    const OSType messages[] = {'SndC', 'SndD', 'SndE', 'SndF', 'SndG', 'SndH', 'SndI'};
    // Counts down so that view 0 is bound last. The 'SndJ' check after the loop relies on this, as
    // it expects the view still to be 0.
    for (int16_t n = 6; n >= 0; --n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(self, modeler.HandleMessage(messages[n], 0));
        EXPECT_EQ(n, modeler.GetStandardView());
    }
    EXPECT_EQ(self, modeler.HandleMessage('SndJ', 0));
    EXPECT_EQ(0, modeler.GetStandardView()) << "'SndJ' binds nothing";
    EXPECT_EQ(1, modeler.HandleMessage('SObS', 0));
}

TEST_F(ModelerWindow, RenderModeCommandsSetTheViewsMode) {
    TTestModeler& modeler = Open(fFirst);
    // Pairs of a command and the render mode it sets. The modes do not follow the command numbers,
    // and no two rows share one, so from the second row on a command that did nothing would leave
    // the previous mode and fail.
    const int32_t cases[][2] = {{9412, 0}, {9413, 3}, {9414, 5}, {9415, 2}, {9463, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_TRUE(modeler.DoCommand(c[0]));
        EXPECT_EQ(c[1], modeler.GetView()->GetRenderMode());
    }
}

TEST_F(ModelerWindow, ReturnClosesTheModelerWithoutAPartner) {
    TTestModeler& modeler = Open(fFirst);
    KEvent event(nullptr);
    event.fKeyCode = 13;
    EXPECT_TRUE(modeler.DoKeyEvent(&event));
    ASSERT_FALSE(modeler.commands.empty());
    // Looks at the first command only, so whatever closing may issue after it does not matter.
    EXPECT_EQ(kCloseModelerCommand, modeler.commands.front());
}

TEST_F(ModelerWindow, ReturnAndEscapeHandTheirOwnCommandToThePartnerOnceTheKeyIsDone) {
    TTestModeler& modeler = Open(fFirst);
    TTestModeler& partner = Open(fSecond);
    auto* selection = new TSelection;
    // The partner is reached through the selection: its hierarchy module is what GetSelectionData
    // gives back, and that is where the modeler sends its closing commands.
    selection->SetHierarchyModule(&partner);
    modeler.SetSelection(selection);
    ASSERT_EQ(&partner, modeler.GetSelectionData());
    struct Case {
        const char* what;
        uint16_t keyCode;
        uint16_t character;
        int32_t forwarded;
    };
    // Return comes as its key code, or as the character the keyboard types (key code 0).
    const Case cases[] = {{"Return's key code", 13, 0, kCloseModelerCommand},
                          {"Return's character", 0, 13, kCloseModelerCommand},
                          {"Escape", 0, 27, kCloseModelerCommand2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        partner.commands.clear();
        KEvent event(nullptr);
        event.fKeyCode = c.keyCode;
        event.fCharacter = c.character;
        EXPECT_TRUE(modeler.DoKeyEvent(&event));
        EXPECT_TRUE(partner.commands.empty()) << "the partner may replace this module: not while it runs";
        // The forwarded command waits in the application's queue until this call delivers it.
        // Comparing the whole list also catches a command that is delivered twice.
        fWorld.Application().ProcessQueuedEvents();
        EXPECT_EQ(std::vector<int32_t>{c.forwarded}, partner.commands);
    }
    partner.commands.clear();
    // Unlike the closing keys, this command reaches the partner at once: the queue is not run
    // before the check.
    EXPECT_TRUE(modeler.DoCommand(kPartnerCommand));
    EXPECT_EQ(std::vector<int32_t>{kPartnerCommand}, partner.commands);
    // The modeler lets go of the selection first. The pointer is used once more after that, so the
    // hierarchy's hold on it has to be released last.
    modeler.SetSelection(nullptr);
    selection->ReleaseHierarchy();
}

TEST_F(ModelerWindow, TheObjectIsALevelOfTheWindowsChainBelowTheOneItWasOpenedFrom) {
    TTestModeler& modeler = Open(fFirst);
    TViewPane* pane = TViewPane::FromRootView(modeler.GetViewPane());
    ASSERT_NE(nullptr, pane);
    // The scene's 3D view entered the root before the modeler took the window over.
    TSceneNode* root = fWorld.Scene().GetTreeRoot();
    pane->EnterObject(root);
    modeler.AttachObject(fSecond);
    EXPECT_EQ(root, pane->GetHistory().GetPreviousObject()) << "going back up returns to the scene";
    // The chain now ends in root, fSecond. If attaching the same object again added a level, the
    // previous object would become fSecond instead of root.
    modeler.AttachObject(fSecond);
    EXPECT_EQ(root, pane->GetHistory().GetPreviousObject()) << "attaching again adds no level";
}

TEST_F(ModelerWindow, TheSavedStateBringsBackRenderModeAndZoomLevel) {
    TTestModeler& modeler = Open(fFirst);
    EVView& view = *modeler.GetView();
    view.SetRenderMode(3, false);
    view.SetZoomLevel(7);
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    EXPECT_EQ(0, modeler.HandleMessage('writ', reinterpret_cast<intptr_t>(&stream)));
    // Both values are moved away from the saved ones, so the checks can pass only if reading puts
    // 3 and 7 back.
    view.SetRenderMode(0, false);
    view.SetZoomLevel(2);
    // Writing left the position at the end of the data, and reading starts from the current
    // position.
    stream.Seek(0, SeekMode::FromStart);
    EXPECT_EQ(0, modeler.HandleMessage('read', reinterpret_cast<intptr_t>(&stream)));
    EXPECT_EQ(3, view.GetRenderMode());
    EXPECT_EQ(7, view.GetZoomLevel());
}

TEST_F(ModelerWindow, TheZoomInCursorStopsAtTheHighestLevel) {
    TTestModeler& modeler = Open(fFirst);
    EVView& view = *modeler.GetView();
    view.SetZoomLevel(5);
    modeler.ToolChanged(kModelerArrowTool, kModelerZoomInTool);
    // The qualified call runs the base view's version even if EVView overrides it.
    EXPECT_EQ(kZoomInCursor, view.KView::GetCursorID());
    view.SetZoomLevel(kHighestPowerZoomLevel);
    modeler.ToolChanged(kModelerArrowTool, kModelerZoomInTool);
    EXPECT_EQ(kNoZoomCursor, view.KView::GetCursorID());
}

// Rotation tool ----------------------------------------------------------------------------------

namespace {

/// The cosine of the angle of the rotation that takes `from` to `to`.
float RotationCosine(const Matrix3& from, const Matrix3& to) {
    // The dot products of matching axes add up to the trace of the rotation between the two
    // matrices, which is 1 + 2 cos(angle). Equal matrices give 3 and so a cosine of 1; a turn of
    // 30 degrees gives about 2.732 and so 0.866. The axes must have unit length.
    const float trace = DotProduct3(from.GetXAxis(), to.GetXAxis()) +
                        DotProduct3(from.GetYAxis(), to.GetYAxis()) +
                        DotProduct3(from.GetZAxis(), to.GetZAxis());
    return (trace - 1) / 2;
}

/// Runs `tracker` along `points` as the tracking loop does (phase 0, 1 at each later point, 2).
void Drag(KTracker& tracker, const std::vector<Point32>& points) {
    // The anchor stays at the first point for the whole drag, while previous trails current by one
    // step. The list must not be empty; a single point gives just the begin and end phases.
    Point32 anchor = points.front(), previous = anchor, current = anchor;
    tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
    for (size_t i = 1; i < points.size(); ++i) {
        previous = current;
        current = points[i];
        tracker.TrackMouse(kTrackContinue, anchor, previous, current, !(current == previous));
    }
    tracker.TrackMouse(kTrackEnd, anchor, previous, current, false);
}

} // namespace

TEST_F(ModelerWindow, AShiftDragTurnsTheCameraBy30DegreeStepsAndUndoBringsItBack) {
    TTestModeler& modeler = Open(fFirst);
    modeler.ToolChanged(kModelerArrowTool, kModelerRotateTool);
    ASSERT_GT(modeler.GetRotationRadius(), 0);
    TCameraNode* camera = modeler.GetCamera();
    const Matrix3 start = camera->GetMatrix();
    // Points are given vertical first, so this is the middle of the 480 x 400 window. The drag
    // below ends 10 pixels lower and 41 further right.
    const Point32 from{int32_t(200), int32_t(240)};
    auto* tracker = new ModelerRotateTracker(modeler, from);
    // Shift stays down for all phases of the drag, since the tracker turns in steps only while it
    // is held. It is released straight afterwards so that the key state does not reach later code.
    winapi::testing::KeyDown(0x10); // Shift
    Drag(*tracker, {from, {205, 262}, {210, 281}});
    winapi::testing::KeyUp(0x10);
    KCommandHandler& handler = *modeler.GetCommandHandler();
    // The tracker is also the undoable command. Once handed over it is not deleted here: UndoRedo
    // acts on it, and the fixture's destructor frees the undo list.
    handler.PerformCommand(tracker);

    const float cosine = RotationCosine(start, camera->GetMatrix());
    // Rounding can carry the cosine slightly beyond 1, where acos gives NaN, hence the clamp.
    const float degrees = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 180 / 3.14159265f;
    EXPECT_GT(degrees, 15) << "the drag turned the camera";
    // std::remainder measures to the nearest multiple, so 59.98 gives -0.02 where fmod would give
    // 29.98. An unturned camera would pass this too, which is why the angle is first required to
    // exceed 15.
    EXPECT_NEAR(0, std::remainder(degrees, 30.0f), 0.05f) << degrees;
    EXPECT_EQ(kUnboundStandardView, modeler.GetStandardView());

    handler.UndoRedo(101);
    EXPECT_NEAR(1, RotationCosine(start, camera->GetMatrix()), 1e-5f);
    // Undo has to restore the binding to the standard view along with the matrix, both in the
    // modeler and in the camera.
    EXPECT_EQ(0, modeler.GetStandardView());
    EXPECT_EQ(0, camera->GetBoundView());
}

// Fidelity -----------------------------------------------------------------------------------------

TEST_F(ModelerWindow, OnlyOkOfTheFidelityDialogSetsTheSlidersFidelity) {
    TTestModeler& modeler = Open(fFirst);
    TPrimitive& primitive = *modeler.GetPrimitive();
    primitive.SetFidelity(1.0f);
    const struct {
        OSType dismissal;
        float fidelity;
    } kCases[] = {{'cncl', 1.0f}, {'ok  ', 2.0f}};
    for (const auto& c : kCases) {
        // Posted before the dialog runs, because RunFidelityDialog does not return until the
        // dialog is dismissed. The modal loop picks the event up, and capturing by reference works
        // because the call ends within the same pass of the loop.
        fWorld.Application().PostEvent(new window_test::TTestEvent([&] {
            KWindow* window = fWorld.Application().GetFrontModalWindow();
            ASSERT_NE(nullptr, window);
            auto* slider = dynamic_cast<TSlider*>(window->FindSubView(kFidelitySlider));
            ASSERT_NE(nullptr, slider);
            EXPECT_FLOAT_EQ(1.0f, float(slider->GetFloatValue())) << "the slider shows the fidelity";
            // Both cases move the slider to 2, so the dismissal alone decides whether the
            // primitive takes the new value.
            slider->SetFloatValue(2.0, false);
            window->DismissDialog(c.dismissal, false);
        }));
        EXPECT_EQ(c.dismissal == 'ok  ', modeler.RunFidelityDialog());
        EXPECT_FLOAT_EQ(c.fidelity, primitive.GetFidelity());
        // The next case expects the slider to open at 1 again.
        primitive.SetFidelity(1.0f);
    }
}

// Tool bar and activation ------------------------------------------------------------------------

namespace {

// The hook is a plain function that cannot carry state, so the ids are collected here. A test must
// clear the list before the step it watches.
std::vector<int16_t> gActivatedBars;
void RecordToolbar(int16_t id) {
    gActivatedBars.push_back(id);
}

} // namespace

TEST_F(ModelerWindow, ShowToolbarActivatesTheBarOfTheModulesDescriptor) {
    // A family whose descriptor names tool bar 16100.
    constexpr OSType kBarFamily = 'mmtb';
    std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', kBarFamily, '****', 0, 0, 0);
    // The id is stored high byte first: 16100 is 0x3EE4, so byte 140 gets 0x3E and byte 141 gets
    // 0xE4.
    record[140] = uint8_t(16100 >> 8); // the plain modeler's bar
    record[141] = uint8_t(16100 & 0xFF);
    fWorld.Manager().AddModuleFamily(
        AddModuleFromRecord(record, &NewTestModeler, nullptr, 300, nullptr, nullptr, nullptr, 0));
    // The request is made by hand because Open asks for kTestModelerFamily. For the same reason
    // the window has to be added to fWindows below, or nothing would delete it.
    TModuleRequest request;
    request.family = kBarFamily;
    request.object = fFirst;
    request.size = {480, 400};
    KWindow* window = fWorld.Manager().OpenModuleWindow(request);
    ASSERT_NE(nullptr, window);
    fWindows.push_back(window);
    auto& modeler = *static_cast<TTestModeler*>(dynamic_cast<TShellWindow*>(window)->GetOwner());

    const TModuleHostHooks saved = GetModuleHostHooks();
    TModuleHostHooks hooks = saved;
    hooks.activateToolbar = &RecordToolbar;
    SetModuleHostHooks(hooks);
    gActivatedBars.clear();
    modeler.ShowToolbar();
    // The saved hooks go back before the check, so the recorder is not left in place for later
    // tests.
    SetModuleHostHooks(saved);
    EXPECT_EQ(std::vector<int16_t>{16100}, gActivatedBars);
}

TEST_F(ModelerWindow, ActivatingMakesTheModulesSelectionTheCurrentOne) {
    TTestModeler& first = Open(fFirst);
    TTestModeler& second = Open(fSecond);
    // Each window edits a selection of its own, which goes when the window lets go of it.
    for (TTestModeler* modeler : {&first, &second}) modeler->SetSelection(new TSelection);
    ASSERT_NE(nullptr, first.GetSelection());
    EXPECT_EQ(&first, first.GetSelection()->GetModelerModule());
    // Returning to the first modeler shows that each activation switches the current selection,
    // not just the first one after opening.
    for (TTestModeler* modeler : {&first, &second, &first}) {
        modeler->Activate(true);
        EXPECT_EQ(modeler->GetSelection(), fWorld.Manager().GetCurrentSelection());
    }
}

// Shader drops ------------------------------------------------------------------------------------

TEST_F(ModelerWindow, TheShaderDropTargetTakesOnlyShadersAndIsEqualForTheSameNode) {
    TTestModeler& modeler = Open(fFirst);
    EVView& view = *modeler.GetView();
    ModelerShaderDropTarget target(modeler, view, fFirst);
    const struct {
        OSType offered;
        bool accepted;
    } kCases[] = {{'shdr', true}, {'shad', false}, {'TEXT', false}};
    for (const auto& c : kCases) {
        TPointerList offered;
        // The list carries the four-character code itself in the pointer's place; it is not an
        // address and must not be dereferenced.
        offered.Append(reinterpret_cast<void*>(intptr_t(c.offered)));
        OSType flavor = 0;
        EXPECT_EQ(c.accepted, target.ChooseFlavor(offered, flavor)) << window_test::IdText(c.offered);
        EXPECT_EQ(c.accepted ? kModelerShaderFlavor : OSType(0), flavor);
    }
    // A separate object with the same module, view and node, so equality has to come from the
    // contents and not from the address.
    ModelerShaderDropTarget same(modeler, view, fFirst);
    ModelerShaderDropTarget other(modeler, view, fSecond);
    EXPECT_TRUE(target.IsEqual(&same));
    EXPECT_FALSE(target.IsEqual(&other));
    EXPECT_FALSE(target.IsEqual(nullptr));

    // Nothing under a point outside the page: no target.
    TPointerList shaders;
    shaders.Append(reinterpret_cast<void*>(intptr_t(kModelerShaderFlavor)));
    OSType chosen = 0;
    EXPECT_EQ(nullptr, modeler.NewShaderDropTarget({-500, -500}, shaders, chosen));
}

TEST_F(ModelerWindow, AShaderDraggedOverTheObjectInTheViewFindsTheModulesTarget) {
    // The object's master becomes a closed box that rays hit from every side.
    auto* mesh = static_cast<TBoxedPrimitive*>(fFirst->GetMaster());
    const BBox3 box = mesh->fBox;
    // Bits 0, 1 and 2 of the index choose the maximum for x, y and z. Corner 5 is binary 101,
    // which for this box gives (3, -2, 5).
    const auto corner = [&](int i) {
        return Vector3{i & 1 ? box.maximum.x : box.minimum.x, i & 2 ? box.maximum.y : box.minimum.y,
                       i & 4 ? box.maximum.z : box.minimum.z};
    };
    // Each row goes round the edge of one face, so neighbouring corners differ in one bit. The
    // loop splits a row along the diagonal from its first to its third corner: {0, 1, 3, 2}
    // becomes triangles 0, 1, 3 and 0, 3, 2, which makes 12 facets in all.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& face : faces)
        for (const auto& triangle : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            FacetRecord facet;
            for (int k = 0; k < 3; ++k) facet.vertex[k].position = corner(face[triangle[size_t(k)]]);
            mesh->AddFacet(facet);
        }
    TTestModeler& modeler = Open(fFirst);
    EVView& view = *modeler.GetView();
    const Rect32 extent = view.GetExtent();
    // The camera is placed around the object's centre, so a ray through the middle of the view
    // meets the box.
    const Point32 centre{(extent.top + extent.bottom) / 2, (extent.left + extent.right) / 2};
    TPointerList offered;
    // The unwanted flavour comes first, so the target has to look past the head of the list to
    // find the shader.
    for (OSType flavor : {OSType('TEXT'), kModelerShaderFlavor})
        offered.Append(reinterpret_cast<void*>(intptr_t(flavor)));
    OSType chosen = 0;
    // The view hands over a new object, which the test owns and deletes.
    std::unique_ptr<KObject> made(view.MakeDropTarget(centre, offered, chosen));
    auto* target = dynamic_cast<ModelerShaderDropTarget*>(made.get());
    ASSERT_NE(nullptr, target) << "the view asks its module with the point and the flavours";
    // The node is the modeler's own instance below its group, not fFirst, the instance in the
    // scene.
    EXPECT_EQ(static_cast<TSceneNode*>(modeler.GetInstanceNode()), target->GetNode())
        << "the object the modeler shows";
    EXPECT_EQ(kModelerShaderFlavor, chosen);
}

} // namespace ModelerModuleBaseTestFile

// scene_view/tests/CameraDialogsTest.cpp - the new-camera dialogs on the virtual screen with the
// program's own templates: name, component and placement of the new camera, and the choice of an
// existing camera.
#include "scene_view/CameraDialogs.h"

#include "app/TSceneDocument.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "extension_views/TComponentChooserView.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/WindowTestSupport.h"
#include "scene_view/ObjectEditViews.h"
#include "scene_view/tests/ViewModuleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace CameraDialogsTestFile {

using view_module_test::TModuleWorld;
using view_module_test::TTestViewModule;

// An absolute tolerance, the same for matrix entries and for the translation, so it does not widen
// for larger coordinates.
constexpr float kTolerance = 1e-4f;

// Compares the nine matrix entries and then the translation. It uses EXPECT throughout, so one
// call reports every differing component, each labelled with `what`.
void ExpectNear(const AffineMatrix& expected, const AffineMatrix& actual, const char* what) {
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.matrix.m[i], actual.matrix.m[i], kTolerance) << what << " m" << i;
    EXPECT_NEAR(expected.translation.x, actual.translation.x, kTolerance) << what;
    EXPECT_NEAR(expected.translation.y, actual.translation.y, kTolerance) << what;
    EXPECT_NEAR(expected.translation.z, actual.translation.z, kTolerance) << what;
}

class CameraDialogs : public ::testing::Test {
protected:
    CameraDialogs() : fModule(fWorld.Open()) { RegisterComponentChooserClasses(); }

    /// Runs `body` on the dialog once its modal loop takes its first event.
    void WhenTheDialogIsUp(std::function<void(KWindow&)> body) {
        // Must be called before the dialog function, because that function runs the modal loop and
        // returns after the dismissal. The posted event waits in the queue until then. `body` is
        // copied into the event, while the test locals it refers to stay alive because the event
        // runs inside the dialog call. `body` has to dismiss the dialog itself, or the loop goes
        // on waiting.
        KApplication& application = fWorld.Application();
        application.PostEvent(new window_test::TTestEvent([&application, body] {
            // Looked up when the event runs, not when it is posted: at posting time the dialog
            // does not exist yet.
            KWindow* dialog = application.GetFrontModalWindow();
            ASSERT_NE(nullptr, dialog);
            body(*dialog);
        }));
    }
    /// Chooses the radio member `id` as a click does: it turns on and tells its cluster.
    static void Choose(KWindow& dialog, OSType id) {
        // The cast gives null both for a missing id and for a view of another class, so the check
        // covers both. ASSERT here leaves just this helper; the calling test goes on.
        auto* radio = dynamic_cast<KRadio*>(dialog.FindSubView(id));
        ASSERT_NE(nullptr, radio);
        radio->DoEvent(radio->GetMessage(), radio, nullptr);
    }
    // Returns a reference so that callers can chain calls. EXPECT is used because ASSERT needs a
    // function returning void.
    static KPopupView& Popup(KWindow& dialog, OSType id) {
        auto* popup = dynamic_cast<KPopupView*>(dialog.FindSubView(id));
        EXPECT_NE(nullptr, popup);
        return *popup;
    }

    /// A camera of the world's scene placed away from the origin, turned and scaled.
    TCameraNode* PlacedCamera(const char* name) {
        // The starting transform differs from a default one in position, turn and scale, so a test
        // can tell a placement that was replaced as a whole from one that was merely moved.
        TCameraNode* camera = fWorld.AddCamera();
        camera->SetName(TString63(name));
        Matrix3 turn;
        turn.m[0] = 0, turn.m[1] = -1, turn.m[3] = 1, turn.m[4] = 0; // a quarter turn about z
        camera->SetMatrix(turn);
        camera->SetPosition({3, -2, 5});
        camera->SetScale(2);
        return camera;
    }

    // Declared before `fModule`, which the constructor initialises from `fWorld.Open()`. Members
    // are built in declaration order, so swapping the two would open a module in a world that is
    // not yet constructed.
    TModuleWorld fWorld;
    TTestViewModule& fModule;
};

TEST_F(CameraDialogs, ConfirmingTakesTheNameAndEachPlacementChoice) {
    TCameraNode* reference = PlacedCamera("Reference");
    // Where standard view 0 around the origin puts a camera and what "at the origin" is.
    TCameraNode* expectedView = fWorld.AddCamera();
    // The expected placement comes from the same standard view call on a separate camera, with the
    // dialog's distance constant, so the test holds no matrix numbers of its own.
    expectedView->SetStandardView(0, Vector3{0, 0, 0}, kNewCameraDistance);
    const AffineMatrix byView = expectedView->GetGlobalMatrix();
    // A default transform: the turn and the scale of 2 from PlacedCamera must be gone as well as
    // the position {3, -2, 5}.
    const AffineMatrix atOrigin{};
    const AffineMatrix atReference = reference->GetGlobalMatrix();

    const struct {
        OSType choice;
        // Popup items count from 1 and standard views from 0, so item 1 stands for view 0.
        int32_t shownItem;
        // Refers to the matrices above instead of copying them, so they have to outlive the table.
        const AffineMatrix& placement;
        bool bound;
    } kCases[] = {
        {kCameraPosAtOriginId, 3, atOrigin, false},    // 'Posi' shows another view: no matter
        {kCameraPosByViewId, 1, byView, true},         // the first item is standard view 0
        {kCameraPosAtCameraId, 1, atReference, false}, // exactly where the reference camera is
    };
    for (const auto& c : kCases) {
        TCameraNode* camera = PlacedCamera("Camera 2");
        // Read before the dialog runs, so the two unbound cases compare with the camera's own
        // earlier value and not with an assumed number.
        const int32_t unbound = camera->GetBoundView();
        // Starts as true, the opposite of the expected result, to show that a confirmed dialog
        // writes the flag even when the box is unchecked.
        bool newWindow = true;
        WhenTheDialogIsUp([&](KWindow& dialog) {
            auto* name = dynamic_cast<KEditText*>(dialog.FindSubView(kCameraNameFieldId));
            ASSERT_NE(nullptr, name);
            TString255 shown;
            name->GetText(shown);
            EXPECT_STREQ("Camera 2", shown.GetText()) << "the camera's name";
            EXPECT_EQ(7, Popup(dialog, kCameraPosPopupId).CountItems()) << "the standard views only";
            EXPECT_FALSE(Popup(dialog, kCameraPosPopupId).IsDimmed());
            name->SetText(TString63("Close-up"), false);
            // Set in all three cases, including those where the popup does not decide the
            // placement. At the origin, item 3 is shown and still must not bind the camera to a
            // view.
            Popup(dialog, kCameraPosPopupId).SetCurrentItem(c.shownItem, false);
            Choose(dialog, c.choice);
            dialog.DismissDialog(kOKItem, false);
        });
        // The posted lambda runs inside this call. ASSERT stops the test here because the checks
        // below make sense for a confirmed dialog alone.
        ASSERT_TRUE(NewCameraDialog(&fModule, *camera, reference, newWindow)) << std::hex << c.choice;
        EXPECT_FALSE(newWindow) << "'NewP' was left unchecked";
        TString255 name;
        camera->GetName(name);
        EXPECT_STREQ("Close-up", name.GetText());
        ExpectNear(c.placement, camera->GetGlobalMatrix(), "placement");
        // A bound camera reports 0, the standard view behind popup item 1. For the other choices
        // the value read before the dialog must still be there.
        EXPECT_EQ(c.bound ? 0 : unbound, camera->GetBoundView());
        if (c.bound) EXPECT_EQ(&fModule, camera->GetViewModule()) << "bound to the module's view";
        EXPECT_NE(nullptr, camera->GetCameraComponent()) << "the chosen component";
        EXPECT_EQ(nullptr, fWorld.Application().GetFrontModalWindow()) << "the dialog is closed";
    }
}

// Name, check box and placement are all changed before the cancel, so a dialog that wrote its
// controls straight through to the camera or to the flag would fail here.
TEST_F(CameraDialogs, CancellingLeavesTheCameraAsItWas) {
    TCameraNode* camera = PlacedCamera("Untouched");
    const AffineMatrix before = camera->GetGlobalMatrix();
    bool newWindow = false;
    WhenTheDialogIsUp([&](KWindow& dialog) {
        dynamic_cast<KEditText*>(dialog.FindSubView(kCameraNameFieldId))->SetText(TString63("Other"), false);
        dynamic_cast<KCheckBox*>(dialog.FindSubView(kNewWindowCheckBoxId))->SetChecked(true, false);
        Choose(dialog, kCameraPosAtOriginId);
        dialog.DismissDialog('cncl', false);
    });
    // Null is passed for the reference camera, so the dialog has to open without one.
    EXPECT_FALSE(NewCameraDialog(&fModule, *camera, nullptr, newWindow));
    EXPECT_FALSE(newWindow);
    TString255 name;
    camera->GetName(name);
    EXPECT_STREQ("Untouched", name.GetText());
    ExpectNear(before, camera->GetGlobalMatrix(), "placement");
    EXPECT_EQ(nullptr, fWorld.Application().GetFrontModalWindow()) << "the dialog is closed";
}

TEST_F(CameraDialogs, NewPIsTheNewWindowFlagAndOnlyTheStandardViewDimsNothing) {
    TCameraNode* camera = PlacedCamera("Camera");
    bool newWindow = false;
    WhenTheDialogIsUp([&](KWindow& dialog) {
        KPopupView& positions = Popup(dialog, kCameraPosPopupId);
        // The order makes the popup go from dimmed to enabled and back to dimmed, so both
        // directions of the change are checked within one dialog.
        const struct {
            OSType choice;
            bool dimmed;
        } kChoices[] = {
            {kCameraPosAtCameraId, true}, {kCameraPosByViewId, false}, {kCameraPosAtOriginId, true}};
        for (const auto& c : kChoices) {
            Choose(dialog, c.choice);
            EXPECT_EQ(c.dimmed, positions.IsDimmed()) << std::hex << c.choice;
        }
        view_module_test::DumpScreen("NewCameraDialog2603.png");
        dynamic_cast<KCheckBox*>(dialog.FindSubView(kNewWindowCheckBoxId))->SetChecked(true, false);
        dialog.DismissDialog(kOKItem, false);
    });
    // The flag starts false here and is expected true, the counterpart of the unchecked case in
    // the confirming test.
    ASSERT_TRUE(NewCameraDialog(&fModule, *camera, nullptr, newWindow));
    EXPECT_TRUE(newWindow);
}

// The dialog with the scene's cameras --------------------------------------------------------------

class ChooseCamera : public CameraDialogs {
protected:
    ChooseCamera() {
        // The base constructor has already opened the module, so its window can take the document
        // here. The contents are reset before GetScene is used to add the cameras.
        fDocument = new TSceneDocument(nullptr, 0);
        fDocument->ResetContents();
        fModule.GetWindow()->SetDocument(fDocument);
        for (const char* name : {"Left", "Right"}) {
            auto* camera = new TCameraNode;
            camera->SetName(TString63(name));
            TTreeItem::InsertChild(fDocument->GetScene()->GetTreeRoot(), camera);
        }
    }
    ~ChooseCamera() override {
        // The window lets go of the document before it is freed. The base class and its world are
        // destroyed after this body, so the window would otherwise outlive the document it points
        // to.
        fModule.GetWindow()->SetDocument(nullptr);
        fDocument->Free();
    }
    TScene& Scene() { return *fDocument->GetScene(); }

    TSceneDocument* fDocument;
};

TEST_F(ChooseCamera, TheClusterHandsBackTheCameraChosenInCaNa) {
    // Taken from the scene instead of being written as 2, so the test still holds if a reset
    // document brings cameras of its own.
    const int32_t count = Scene().GetCameraCount();
    ASSERT_GE(count, 2);
    // A marker address for "not written". It is compared and never dereferenced, and since it
    // belongs to another live object it can equal neither null nor a camera of the scene.
    TSceneNode* const untouched = reinterpret_cast<TSceneNode*>(&fModule);
    const struct {
        OSType choice;
        OSType dismissal;
        bool confirmed;
        int32_t expectedItem; // 0: none; -1: left alone
    } kCases[] = {
        {kOldCameraChoiceId, kOKItem, true, count},
        {kNewCameraChoiceId, kOKItem, true, 0},
        {kOldCameraChoiceId, 'cncl', false, -1},
    };
    for (const auto& c : kCases) {
        TCameraNode* camera = fWorld.AddCamera(); // of another scene: not among the listed ones
        camera->SetName(TString63("New"));
        TSceneNode* existing = untouched;
        WhenTheDialogIsUp([&](KWindow& dialog) {
            KPopupView& cameras = Popup(dialog, kSceneCamerasPopupId);
            ASSERT_EQ(count, cameras.CountItems()) << "the scene's cameras";
            TString255 text, name;
            cameras.GetItemText(int16_t(count), text);
            // Scene cameras count from 1 like popup items, so the same index, `count`, names the
            // last one in both.
            Scene().GetCamera(count)->GetName(name);
            EXPECT_STREQ(name.GetText(), text.GetText()) << "in the scene's order";
            EXPECT_EQ(1, cameras.GetCurrentItem()) << "the new camera is not among them";
            KView* settings = dialog.FindSubView(kNewCameraSettingsId);
            ASSERT_NE(nullptr, settings);
            Choose(dialog, c.choice);
            EXPECT_EQ(c.choice != kNewCameraChoiceId, settings->IsDimmed()) << "'came' follows the choice";
            // Picks the last camera although item 1 is current, so a result fixed to the first
            // item would fail. With the new camera chosen, this selection must be ignored and the
            // result is null.
            cameras.SetCurrentItem(count, false);
            if (c.choice == kOldCameraChoiceId && c.confirmed)
                view_module_test::DumpScreen("ChooseCameraDialog2604.png");
            dialog.DismissDialog(c.dismissal, false);
        });
        EXPECT_EQ(c.confirmed, ChooseCameraDialog(&fModule, *camera, nullptr, existing));
        // After a cancel the output must still hold the marker, which tells "left alone" from "set
        // to null".
        if (c.expectedItem < 0)
            EXPECT_EQ(untouched, existing);
        else
            EXPECT_EQ(c.expectedItem ? Scene().GetCamera(c.expectedItem) : nullptr, existing);
        EXPECT_EQ(nullptr, fWorld.Application().GetFrontModalWindow()) << "the dialog is closed";
    }
}

} // namespace CameraDialogsTestFile

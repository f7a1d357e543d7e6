// The hierarchy's new-camera commands on the virtual screen: a confirmed camera, named by the
// scene, comes last under the shown root as the only selected node; a cancelled one is never
// inserted.
#include "organizer/hierarchy/HierModule.h"

#include "app/tests/ProgramScreen.h"
#include "extension_views/TComponentChooserView.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/WindowTestSupport.h"
#include "organizer/hierarchy/HierMenuCommands.h"
#include "organizer/tests/HierTestSupport.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene_view/tests/ViewTestCameras.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HierNewCameraTestFile {

namespace {

/// A hierarchy whose new cameras ('CaCr') carry a camera component, as the program's cameras
/// module gives them.
class TCameraMakingHier final : public HierModule {
public:
    // The base class makes the camera first. A component is added only when that message returned
    // a node, and the answer is passed on unchanged.
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        const intptr_t answer = HierModule::HandleMessage(message, data);
        if (message == HierMessage::kCreateCamera && answer) {
            auto* component = new TCameraComponent;
            component->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::OrthoCamera));
            // The number has to be turned back into a TSceneNode pointer, the type the messages
            // carry, before it is cast down to the camera.
            static_cast<TCameraNode*>(reinterpret_cast<TSceneNode*>(answer))->SetCameraComponent(component);
            // Gives up the creating reference, so the component lives on through the node alone.
            component->Release();
        }
        return answer;
    }
};

// Returns a snapshot of the children in tree order, so the lists from before and after a command
// can be compared.
std::vector<TSceneNode*> Children(TSceneNode* parent) {
    std::vector<TSceneNode*> nodes;
    for (TTreeItem* item = parent->FirstChild(); item; item = item->NextSibling())
        nodes.push_back(static_cast<TSceneNode*>(item));
    return nodes;
}

} // namespace

// The cases share one scene and one selection, so their order matters. The second confirmed camera
// must replace the first in the selection, and the cancelled case starts with both cameras in the
// tree.
TEST(HierNewCamera, AConfirmedCameraComesLastUnderTheShownRootNamedByTheSceneAndACancelledOneNever) {
    const struct {
        const char* name;
        int32_t command;
        OSType answer;
        bool inserted;
    } cases[] = {
        {"new camera, confirmed", HierCommand::kNewCamera, kOKItem, true},
        {"the other new camera command, confirmed", HierCommand::kNewCamera2, kOKItem, true},
        {"new camera, cancelled", HierCommand::kNewCamera, kCancelItem, false},
    };
    app_test::TProgramScreen screen;
    hier_test::TTestScene scene;
    hier_test::THierModule hier{[] { return new TCameraMakingHier; }};
    RegisterComponentChooserClasses(); // the dialog's camera chooser
    TSceneNode* root = scene.Root();
    hier.Module().AttachObject(root);
    TSelection* selection = &hier.NewSelection();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TSceneNode*> before = Children(root);
        // The name the scene gives next, from a scene that counted as far.
        TScene probe;
        TString255 expected;
        // Runs once more than the scene's counter: at 0 the probe is asked once and at 1 twice, so
        // `expected` ends as the name due next. This has to happen before the command moves the
        // counter on.
        for (int32_t i = 0; i <= scene.Scene().GetCameraCounter(); ++i) probe.NextCameraName(expected);
        bool posed = false;
        // The answer is arranged before the command, because DoCommand does not return while its
        // modal dialog is up.
        window_test::AnswerModalDialog(screen.Application(), c.answer, [&](KWindow&) { posed = true; });
        // Cancelling leaves the command by a raised failure. It is caught here so that the tree
        // can still be compared afterwards.
        const auto failure = CatchRaisedFailure([&] { hier.Module().DoCommand(c.command); });
        screen.Application().ProcessQueuedEvents();
        EXPECT_TRUE(posed) << "the new-camera dialog was shown";
        const std::vector<TSceneNode*> after = Children(root);
        if (!c.inserted) {
            EXPECT_TRUE(failure.has_value()) << "a cancelled dialog stops the command";
            EXPECT_EQ(before, after);
            continue;
        }
        ASSERT_FALSE(failure.has_value()) << failure->Number();
        ASSERT_EQ(before.size() + 1, after.size());
        // Taking the last child checks the position as well as the type.
        auto* camera = dynamic_cast<TCameraNode*>(after.back());
        ASSERT_NE(nullptr, camera);
        TString255 name;
        camera->GetName(name);
        EXPECT_STREQ(expected.GetText(), name.GetText());
        EXPECT_EQ(&scene.Scene(), camera->GetScene());
        EXPECT_TRUE(selection->HasSingle());
        EXPECT_EQ(camera, selection->First());
    }
}

} // namespace HierNewCameraTestFile

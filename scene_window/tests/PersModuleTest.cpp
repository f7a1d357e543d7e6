// Tests of the perspective module, opened by the document manager in windows on the virtual
// screen over scenes built here: the working box of a fresh attach, the view history, scene
// instances, the notice table, records per module, bound cameras, the current camera and the
// working-box layout.
#include "scene_window/PersModule.h"

#include "extension_api/ModuleSceneHooks.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TBoxNode.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_view/EVView.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/TViewPane.h"
#include "scene_view/tests/ViewModuleTestSupport.h"
#include "scene_window/NumericalViews.h"
#include "scene_window/PersPrefs.h"
#include "scene_window/TPersNodeData.h"
#include "scene_window/tests/PersTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace PersModuleTestFile {

namespace {

using namespace view_module_test;
using namespace pers_test;
using node_test::BoxObject;

void ExpectBox(const BBox3& expected, const BBox3& actual) {
    node_test::ExpectVectorNear(expected.minimum, actual.minimum);
    node_test::ExpectVectorNear(expected.maximum, actual.maximum);
}

// The box is in the reference node's own coordinates. Where the node stands is read separately by
// ReferencePosition, so an empty box and a placement at (5, 6, 7) can be checked side by side.
BBox3 ReferenceBox(PersModule& module) {
    BBox3 box;
    module.GetReferenceNode()->GetBoundingBox(box, 0);
    return box;
}

// The node's own origin is carried through its global transform, so the result includes whatever
// the nodes above it add.
Vector3 ReferencePosition(PersModule& module) {
    TTransform placement;
    module.GetReferenceNode()->GetGlobalTransform(placement);
    return placement.TransformPoint({0, 0, 0});
}

class PersModuleTest : public ::testing::Test {
protected:
    PersWorld fWorld;
};

// Attaching -----------------------------------------------------------------------------------------

TEST_F(PersModuleTest, AFreshAttachBuildsACubicWorkingBoxAroundWhatItShows) {
    struct Case {
        const char* name;
        /// Fills the scene; answers the node to attach (null: the root).
        TSceneNode* (*build)(TScene& scene);
        BBox3 box;
        Vector3 placedAt;
    };
    // The first box follows from the second. The sphere spans 99 to 101 in x, and joined with the
    // default cube of +-15 this gives -15 to 101, a width of 116. The box is made cubic with that
    // longest side, so y and z, centred on 0, become +-58.
    const Case cases[] = {
        {"a sphere of radius 1 at (100, 0, 0)",
         [](TScene& scene) -> TSceneNode* {
             auto* sphere = new BoxObject;
             sphere->SetPosition({100, 0, 0});
             TTreeItem::InsertChild(scene.GetTreeRoot(), sphere);
             return nullptr;
         },
         {{-15, -58, -58}, {101, 58, 58}},
         {0, 0, 0}},
        {"an empty scene",
         [](TScene&) -> TSceneNode* { return nullptr; },
         {{-15, -15, -15}, {15, 15, 15}},
         {0, 0, 0}},
        // (An empty group answers the box of +-1 of the scene model; a node that holds nothing
        // answers the empty box.)
        {"an entered node that holds nothing",
         [](TScene& scene) -> TSceneNode* {
             // The default cube is not joined in when a node is entered. The expected box has no
             // size at all, and only the placement at the node's position tells where it is.
             auto* empty = new BoxObject(BBox3{});
             empty->SetPosition({5, 6, 7});
             TTreeItem::InsertChild(scene.GetTreeRoot(), empty);
             return empty;
         },
         {{0, 0, 0}, {0, 0, 0}},
         {5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScene& scene = fWorld.NewScene();
        // The scene's camera, well inside the default cube.
        scene.CreateDefaultCamera(false, 'coni');
        // The camera is placed before the module opens, so that no other camera position enters
        // the expected numbers.
        scene.GetDefaultCamera()->SetPosition({0, 0, 0});
        TSceneNode* object = c.build(scene);
        // A case that answers null is opened at the root of its scene, and any other at the node
        // it built.
        TRecordingPersModule& module = fWorld.Open(object ? object : scene.GetTreeRoot());
        ASSERT_NE(nullptr, module.GetReferenceNode());
        ExpectBox(c.box, ReferenceBox(module));
        node_test::ExpectVectorNear(c.placedAt, ReferencePosition(module));
        EXPECT_FALSE(module.GetSnap());
        EXPECT_TRUE(module.GetShowGrid());
        EXPECT_FALSE(module.GetProductionFrameShown());
        // 0x90 is 0x80 plus 0x10. The next test shows the parts separately: with 0x10 alone plane
        // 0 remains but the preview is hidden, so 0x80 is the preview's bit.
        EXPECT_EQ(0x90, module.GetPane()->GetPlanesFlags())
            << "the preferences' planes: plane 0 shown and current, and the preview shown";
    }
}

TEST_F(PersModuleTest, AFreshViewWhosePlanesHideThePreviewRendersTheBackgroundAlone) {
    // What the view renders it also boxes and picks: objects only with the preview shown.
    struct Case {
        const char* name;
        int32_t planes;
        bool preview;
        int32_t mode;
    };
    const Case cases[] = {
        {"the preview shown (0x90)", 0x90, true, 3},
        {"the preview hidden (16)", 16, false, 0},
    };
    // The saved record is both the value to put back and the base of each case, so the cases
    // differ in their planes flags only.
    TPersPrefs saved;
    ASSERT_TRUE(ReadPersPrefs(nullptr, saved));
    // The preferences outlive this test, so they are written back by a destructor, which also runs
    // when an assertion leaves the test early. It holds a reference, so `saved` has to be declared
    // before it.
    struct TRestore {
        const TPersPrefs& prefs;
        ~TRestore() { WritePersPrefs(nullptr, prefs); }
    } restore{saved};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPersPrefs prefs = saved;
        prefs.planesFlags = c.planes;
        // The record is written before the window opens, because a fresh attach takes its planes
        // from the preferences.
        WritePersPrefs(nullptr, prefs);
        TScene& scene = fWorld.NewScene();
        TRecordingPersModule& module = fWorld.Open(scene.GetTreeRoot());
        ASSERT_NE(nullptr, module.GetView());
        // Planes 0 to 2 are those of the working box, and index 3 asks about the preview.
        EXPECT_EQ(c.preview, module.IsPlaneShown(3));
        EXPECT_EQ(c.mode, module.GetView()->GetRenderMode());
    }
}

TEST_F(PersModuleTest, AFreshAttachWithoutAPreferenceRecordFails) {
    TScene& scene = fWorld.NewScene();
    TModuleRequest request;
    request.family = kBareFamily;
    request.object = scene.GetTreeRoot();
    // The family is known to the manager but has no preference record. Opening must raise -5 and
    // not continue with made-up defaults.
    EXPECT_FAILURE(fWorld.World().Manager().OpenModuleWindow(request), -5);
}

/// A perspective module whose attach fails after the working box's record exists.
class TFailingAttachModule final : public PersModule {
public:
    void AttachObject(TSceneNode* object) override {
        // The base attach runs to its end first, so the view and the working box's record exist
        // when the failure is raised. Raised earlier, it would leave nothing for the teardown to
        // get wrong.
        PersModule::AttachObject(object);
        Failure(-1, 0);
    }
};

TEST_F(PersModuleTest, AModuleWhoseAttachFailsIsFreedAfterItsWindowWithoutReachingTheView) {
    TModuleInfo* info = AddModuleFromRecord(
        PersRecord('prsF', true),
        [](TComponentInfo*) -> TExternalComponent* { return new TFailingAttachModule; }, nullptr, 9402,
        nullptr, nullptr, nullptr, 0);
    // The family needs its default preferences. Without them the attach would already fail with
    // -5, as in the test above, and never reach the module's own -1.
    info->ReadDefaultPrefs();
    fWorld.World().Manager().AddModuleFamily(info);
    TScene& scene = fWorld.NewScene();
    TTreeItem::InsertChild(scene.GetTreeRoot(), new BoxObject);
    TModuleRequest request;
    request.family = 'prsF';
    request.object = scene.GetTreeRoot();
    // The manager deletes the window (and its 3D view), then frees the module, whose working-box
    // record withdraws its planes: ASan reports any use of the deleted view.
    EXPECT_FAILURE(fWorld.World().Manager().OpenModuleWindow(request), -1);
}

TEST_F(PersModuleTest, ASceneInstanceShowsTheInstancedTreeAndStaysTheAttachedObject) {
    TScene& scene = fWorld.NewScene();
    // The instanced scene becomes a master of the scene, which releases it.
    TScene& instanced = *new TScene;
    TGroupNode* innerRoot = NewGroupNode();
    // The tree and its scene are linked in both directions: the scene is told its root, and the
    // root is told its scene.
    instanced.SetTreeRoot(innerRoot);
    innerRoot->SetScene(&instanced);
    TTreeItem::InsertChild(innerRoot, new BoxObject);
    auto* instance = new TSceneInstance;
    instance->SetInstancedScene(&instanced);
    TTreeItem::InsertChild(scene.GetTreeRoot(), instance);

    // The instance itself is opened, not the root of the scene that contains it.
    TRecordingPersModule& module = fWorld.Open(instance);

    // The module keeps two answers apart. What it shows, and what its view draws, is the root of
    // the instanced scene, while the attached object remains the instance in the outer scene.
    EXPECT_EQ(instanced.GetTreeRoot(), module.GetShownRoot());
    EXPECT_EQ(instance, module.GetPersObject());
    EXPECT_EQ(instanced.GetTreeRoot(), module.GetView()->GetScene());
}

TEST_F(PersModuleTest, AttachingAnObjectOfTheHistoryAgainRestoresItsView) {
    TScene& scene = fWorld.NewScene();
    TGroupNode* group = NewGroupNode();
    TTreeItem::InsertChild(scene.GetTreeRoot(), group);
    TTreeItem::InsertChild(group, new BoxObject);
    TRecordingPersModule& module = fWorld.Open(scene.GetTreeRoot());

    // The view as the user left the root.
    const BBox3 box{{-2, -3, -4}, {2, 3, 4}};
    module.GetReferenceNode()->SetBox(box);
    module.GetReferenceNode()->SetPosition({1, 2, 3});
    module.SetSnap(true);
    module.SetShowGrid(false);
    module.SetProductionFrameShown(true);
    module.GetView()->SetZoomLevel(7);
    TCameraNode* camera = module.GetCurrentCamera();
    // The state is saved explicitly, after the last change and before another object is attached.
    module.SaveViewState();

    // The group has no entry in the history yet, so it gets the fresh settings. This shows that
    // the root's snap and grid do not carry over to it.
    module.AttachObject(group);
    EXPECT_FALSE(module.GetSnap());
    EXPECT_TRUE(module.GetShowGrid());

    // The root is attached a second time and now has an entry. Its box, placement, switches, zoom
    // and camera must all come from there.
    module.AttachObject(scene.GetTreeRoot());
    ExpectBox(box, ReferenceBox(module));
    node_test::ExpectVectorNear({1, 2, 3}, ReferencePosition(module));
    EXPECT_TRUE(module.GetSnap());
    EXPECT_FALSE(module.GetShowGrid());
    EXPECT_TRUE(module.GetProductionFrameShown());
    EXPECT_EQ(7, module.GetView()->GetZoomLevel());
    EXPECT_EQ(camera, module.GetView()->GetCamera());
}

// Numerical views --------------------------------------------------------------------------------------

TEST_F(PersModuleTest, NumVAndNumPAnswerTheNumericalViewsOfTheSelectionsSize) {
    TScene& scene = fWorld.NewScene();
    BoxObject* cubes[3] = {new BoxObject, new BoxObject, new BoxObject};
    for (BoxObject* cube : cubes) TTreeItem::InsertChild(scene.GetTreeRoot(), cube);
    TRecordingPersModule& module = fWorld.Open(scene.GetTreeRoot());
    TSelection& selection = *module.GetSelection();
    using Kind = bool (*)(KView*);
    // A null function pointer marks the cases where no view may be answered. The other kinds are
    // lambdas without captures, which convert to plain function pointers.
    const Kind none = nullptr;
    const Kind position = [](KView* view) { return dynamic_cast<NumericalPView*>(view) != nullptr; };
    const Kind distance = [](KView* view) { return dynamic_cast<NumericalDistView*>(view) != nullptr; };
    const Kind hotPoint = [](KView* view) { return dynamic_cast<NumericalHPView*>(view) != nullptr; };
    struct Case {
        int selected;
        Kind numV; ///< the view answered for 'NumV', null for none
        Kind numP;
    };
    // One selected node gives a position view and a hot-point view. Two give a distance view, for
    // 'NumV' only. With none or three, both messages answer nothing.
    for (const Case& c :
         {Case{0, none, none}, Case{1, position, hotPoint}, Case{2, distance, none}, Case{3, none, none}}) {
        // Each case builds its selection from nothing, so its size is exactly `selected`.
        selection.DeselectAll(false, false, false);
        for (int i = 0; i < c.selected; ++i) selection.Select(cubes[i], false, false, false);
        for (auto [message, expected] :
             {std::pair{OSType('NumV'), c.numV}, std::pair{OSType('NumP'), c.numP}}) {
            // The answer is a view pointer carried in an integer, and zero stands for no view.
            auto* view = reinterpret_cast<KView*>(module.HandleMessage(message, 0));
            const std::string which = std::to_string(c.selected) + (message == 'NumV' ? " NumV" : " NumP");
            if (!expected) {
                EXPECT_EQ(nullptr, view) << which;
                continue;
            }
            ASSERT_NE(nullptr, view) << which;
            EXPECT_TRUE(expected(view)) << which;
            // Asking again gives the same view, so a caller receives a shared object and must not
            // delete it.
            EXPECT_EQ(view, reinterpret_cast<KView*>(module.HandleMessage(message, 0)))
                << which << " made once";
        }
    }
    // The shared views outlive the requests that made them, so the test deletes them itself, after
    // clearing the selection they were answered for.
    selection.DeselectAll(false, false, false);
    DeleteNumericalViews();
}

// Notices ---------------------------------------------------------------------------------------------

TEST_F(PersModuleTest, NoticesDropRecordsAndRelayTheWorkingBoxAsTheirTableSays) {
    TScene& scene = fWorld.NewScene();
    auto* unrelated = new BoxObject;
    TTreeItem::InsertChild(scene.GetTreeRoot(), unrelated);
    auto* sibling = new BoxObject;
    TTreeItem::InsertChild(scene.GetTreeRoot(), sibling);
    TRecordingPersModule& module = fWorld.Open(scene.GetTreeRoot());
    // The camera is fetched before the records are made. If the scene has none, the call makes
    // one, and the notices below need a current camera that lies under the root.
    TCameraNode* camera = module.GetCurrentCamera();
    ASSERT_NE(nullptr, camera);
    TSelection& selection = *module.GetSelection();

    // Records on every node, and a working box whose node has been changed behind its back.
    auto recordAll = [&] {
        for (TSceneNode* node : {scene.GetTreeRoot(), static_cast<TSceneNode*>(unrelated),
                                 static_cast<TSceneNode*>(sibling), static_cast<TSceneNode*>(camera)})
            ASSERT_NE(nullptr, module.GetNodeData(node));
    };

    {
        SCOPED_TRACE("26 on an unrelated node drops only its records");
        recordAll();
        // The node's box is changed without a new layout, so the planes keep their old extents. A
        // maximum x of 4 on plane 0 then reveals that a layout has taken place.
        module.GetReferenceNode()->SetBox({{0, 0, 0}, {4, 2, 6}});
        module.Notify(&scene, 26, reinterpret_cast<intptr_t>(unrelated));
        EXPECT_FALSE(module.HasRecord(unrelated));
        EXPECT_TRUE(module.HasRecord(sibling));
        EXPECT_TRUE(module.HasRecord(scene.GetTreeRoot()));
        EXPECT_NE(4, module.GetPlane(0).GetExtent().maximum.x) << "the working box was laid out again";
    }
    {
        SCOPED_TRACE("26 on a node above the current camera re-lays the working box");
        recordAll();
        // The box set in the block above is still waiting to be laid out, so these two blocks
        // depend on their order. The root is above the current camera, and this notice must bring
        // the 4 through to plane 0.
        module.Notify(&scene, 26, reinterpret_cast<intptr_t>(scene.GetTreeRoot()));
        // The sibling's record goes too: dropping the root's records covers the nodes below it.
        EXPECT_FALSE(module.HasRecord(sibling));
        EXPECT_FALSE(module.HasRecord(scene.GetTreeRoot()));
        EXPECT_EQ(4, module.GetPlane(0).GetExtent().maximum.x);
    }
    {
        SCOPED_TRACE("0x8000000f drops the node's records and takes it out of the selection");
        recordAll();
        selection.Select(sibling, false, false, false);
        // The notice number does not fit a signed 32-bit literal, hence the cast. The node travels
        // as an integer, as it does with notice 26.
        module.Notify(&scene, int32_t(0x8000000f), reinterpret_cast<intptr_t>(sibling));
        EXPECT_FALSE(module.HasRecord(sibling));
        EXPECT_FALSE(selection.IsSelected(sibling));
        EXPECT_TRUE(module.HasRecord(unrelated));
    }
    {
        SCOPED_TRACE("0x80000024 with the rotate tool invalidates the trackball");
        // The tool is set first because the trackball matters only while the rotate tool is
        // active.
        dynamic_cast<TShellWindow*>(module.GetWindow())->SetWindowTool(kRotateTool, false);
        recordAll();
        module.Notify(&scene, int32_t(0x80000024), 0);
        EXPECT_FALSE(module.IsTrackballValid());
        // This notice names no node, and still the record of an ordinary object is gone.
        EXPECT_FALSE(module.HasRecord(unrelated));
    }
}

// Records ------------------------------------------------------------------------------------------------

TEST_F(PersModuleTest, TwoModulesKeepTheirOwnRecordsOnTheSameNodes) {
    TScene& scene = fWorld.NewScene();
    auto* object = new BoxObject;
    TTreeItem::InsertChild(scene.GetTreeRoot(), object);
    TRecordingPersModule& first = fWorld.Open(scene.GetTreeRoot());
    TRecordingPersModule& second = fWorld.Open(scene.GetTreeRoot());

    // Each module makes its own record on the shared node, so the same question put to two modules
    // gives two records, and each record knows its module.
    TPersNodeData* firstRecord = first.GetNodeData(object);
    TPersNodeData* secondRecord = second.GetNodeData(object);
    ASSERT_NE(nullptr, firstRecord);
    ASSERT_NE(nullptr, secondRecord);
    EXPECT_NE(firstRecord, secondRecord);
    EXPECT_EQ(&first, &firstRecord->GetModule());
    EXPECT_EQ(&second, &secondRecord->GetModule());

    first.DropRecords(object);
    EXPECT_FALSE(first.HasRecord(object));
    EXPECT_TRUE(second.HasRecord(object));
    // The address is compared to show that the second module's record survived, and was not
    // dropped and made again on request.
    EXPECT_EQ(secondRecord, second.GetNodeData(object));
}

TEST_F(PersModuleTest, DestroyingAModuleUnbindsTheCamerasBoundToItsStandardViews) {
    TScene& scene = fWorld.NewScene();
    auto* module = new PersModule;
    // The module has no window, so this reference is the only one the test relies on. Releasing it
    // below destroys the module.
    module->AddRef();
    TCameraNode* front = fWorld.World().AddCamera();
    TCameraNode* side = fWorld.World().AddCamera();
    front->BindToView(0, module);
    side->BindToView(3, module);
    // The bindings must be known to the module before it goes, since it finds the cameras to
    // unbind through this list.
    ASSERT_EQ(2, module->GetBoundCameras().Count());

    module->Release();

    // The cameras outlive the module. Both sides of each binding have to be cleared, or the camera
    // would keep a pointer to a destroyed module.
    for (TCameraNode* camera : {front, side}) {
        EXPECT_EQ(kNoStandardView, camera->GetBoundView());
        EXPECT_EQ(nullptr, camera->GetViewModule());
    }
    (void)scene;
}

// Cameras ------------------------------------------------------------------------------------------------

TEST_F(PersModuleTest, TheDefaultConicalCameraIsMadeOnceAndANewCameraDropsTheRecords) {
    TScene& scene = fWorld.NewScene();
    auto* object = new BoxObject;
    TTreeItem::InsertChild(scene.GetTreeRoot(), object);
    TRecordingPersModule& module = fWorld.Open(scene.GetTreeRoot());
    // The view's camera is taken away, so the next call has to find or make one instead of
    // answering the one already set.
    module.GetView()->SetCamera(nullptr);

    TCameraNode* camera = module.GetCurrentCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ('coni', camera->GetCameraType());
    // A second request must answer the same camera. The count of 1 below confirms that no spare
    // one was added to the scene.
    EXPECT_EQ(camera, module.GetCurrentCamera());
    EXPECT_EQ(1, scene.GetCameraCount());

    // A record is made first, so that there is something to drop.
    ASSERT_NE(nullptr, module.GetNodeData(object));
    // The camera set is the one already current. The records are dropped all the same, so callers
    // cannot count on this call doing nothing when the camera is unchanged.
    module.SetCurrentCamera(camera);
    EXPECT_FALSE(module.HasRecord(object));
    EXPECT_FALSE(module.HasRecord(scene.GetTreeRoot()));
    EXPECT_EQ(camera, module.GetView()->GetCamera());
}

// The scene's life ---------------------------------------------------------------------------------------

/// A scene that tells when it is deleted.
class TWatchedScene final : public TScene {
public:
    // The flag is held by reference and written by the destructor, so it has to outlive the scene.
    explicit TWatchedScene(bool& freed) : fFreed(freed) {}
    ~TWatchedScene() override { fFreed = true; }

private:
    bool& fFreed;
};

TEST_F(PersModuleTest, ClosingTheDocumentKeepsTheSceneUntilTheModuleGoes) {
    // The hooks are installed before the module opens and removed only after it has gone, so they
    // cover its whole hold on the scene.
    InstallModuleSceneHooks();
    bool freed = false;
    auto* scene = new TWatchedScene(freed); // the document's reference
    TGroupNode* root = NewGroupNode();
    scene->SetTreeRoot(root);
    root->SetScene(scene);
    TTreeItem::InsertChild(root, new BoxObject);
    TModuleRequest request;
    request.family = 'pers';
    request.object = root;
    // The window is opened through the manager so that the test holds it and can choose the moment
    // it is deleted.
    KWindow* window = fWorld.World().Manager().OpenModuleWindow(request);
    ASSERT_NE(nullptr, window);
    auto& module = *static_cast<PersModule*>(dynamic_cast<TShellWindow*>(window)->GetOwner());

    // This gives up the only reference the test owns. That the scene survives shows that the open
    // module holds one of its own.
    scene->Release(); // the document closes
    EXPECT_FALSE(freed);
    EXPECT_EQ(scene, module.GetScene());
    module.RelayWorkingBox(); // the tree is still there to lay out

    // Deleting the window also ends its module, which gives up the last reference. The flag then
    // shows that the scene was freed and not leaked.
    delete window;
    EXPECT_TRUE(freed);
    RemoveModuleSceneHooks();
}

// Working-box layout -------------------------------------------------------------------------------------

TEST_F(PersModuleTest, TheWorkingBoxPlanesLieAtTheBoxMinimumWithTheirExtents) {
    TScene& scene = fWorld.NewScene();
    TRecordingPersModule& module = fWorld.Open(scene.GetTreeRoot());
    TBoxNode& node = *module.GetReferenceNode();
    node.SetTransform(TTransform{});
    node.SetBox({{0, 0, 0}, {4, 2, 6}});
    // Setting the box or the transform does not move the planes. RelayWorkingBox has to be called
    // after each change in this test.
    module.RelayWorkingBox();

    struct Case {
        Vector3 origin, normal;
        BBox2 extent;
    };
    // Each plane shows two sides of the box (4, 2, 6). Plane 0 faces z and spans x by y, 4 by 2.
    // Plane 1 faces x and spans y by z, 2 by 6. Plane 2 faces y with z upwards, so its horizontal
    // axis runs along -x, and the box's 0 to 4 becomes -4 to 0.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {{0, 0}, {4, 2}}},
        {{0, 0, 0}, {1, 0, 0}, {{0, 0}, {2, 6}}},
        {{0, 0, 0}, {0, 1, 0}, {{-4, 0}, {0, 6}}},
    };
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        WorkingBoxPlane& plane = module.GetPlane(i);
        node_test::ExpectVectorNear(cases[i].origin, plane.GetPlacement().TransformPoint({0, 0, 0}));
        // The normal is the plane's local z axis carried through its placement as a direction, so
        // the origin does not affect it.
        node_test::ExpectVectorNear(cases[i].normal, plane.GetPlacement().TransformVector({0, 0, 1}));
        EXPECT_EQ(cases[i].extent.minimum.x, plane.GetExtent().minimum.x);
        EXPECT_EQ(cases[i].extent.minimum.y, plane.GetExtent().minimum.y);
        EXPECT_EQ(cases[i].extent.maximum.x, plane.GetExtent().maximum.x);
        EXPECT_EQ(cases[i].extent.maximum.y, plane.GetExtent().maximum.y);
        EXPECT_EQ(1.0f, plane.GetSnapSpacing().x);
        EXPECT_EQ(5, plane.GetLinesPerGridStep());
    }

    // The box shifted: plane 1 lies at its minimum x, plane 2 at its minimum y.
    node.SetBox({{1, 2, 3}, {4, 5, 6}});
    module.RelayWorkingBox();
    // A plane's origin moves only along its own normal. With the minimum at (1, 2, 3), plane 0
    // lies at (0, 0, 3) and not at the box's corner.
    node_test::ExpectVectorNear({0, 0, 3}, module.GetPlane(0).GetPlacement().TransformPoint({0, 0, 0}));
    node_test::ExpectVectorNear({1, 0, 0}, module.GetPlane(1).GetPlacement().TransformPoint({0, 0, 0}));
    node_test::ExpectVectorNear({0, 2, 0}, module.GetPlane(2).GetPlacement().TransformPoint({0, 0, 0}));

    TTransform scaled;
    scaled.SetScale(2);
    node.SetTransform(scaled);
    module.RelayWorkingBox();
    // The snap spacing is in the node's own units. At scale 2 it is halved to 0.5, so in the scene
    // it stays 2 times 0.5, which is 1.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(0.5f, module.GetPlane(i).GetSnapSpacing().x) << i;
}

} // namespace

} // namespace PersModuleTestFile

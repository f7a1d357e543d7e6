// Tests of camera nodes: film and framing, standard views and binding, projection through the
// node, the camera component, copies and the token face.
#include "scene/TCameraNode.h"

#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/ChangeQueue.h"
#include "scene/NodePersistence.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/TTransform.h"
#include "scene/tests/CameraTestSupport.h"
#include "scene/tests/LightTypeSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TCameraNodeTestFile {

namespace {

using namespace camera_test;
using namespace node_test;

// Disposes the node together with its children. A node inserted into a tree therefore belongs to
// that tree and must not also be held by one of these pointers.
struct NodeDeleter {
    void operator()(TSceneNode* node) const { DisposeTree(node); }
};
using CameraPtr = std::unique_ptr<TCameraNode, NodeDeleter>;
using GroupPtr = std::unique_ptr<TGroupNode, NodeDeleter>;

/// Records the window-module messages cameras send, for its lifetime.
class ViewMessageRecorder {
public:
    struct Message {
        ModuleBase* module;
        OSType message;
        TCameraNode* camera;
    };
    // The previous hook is saved as the new one goes in. The shared list is then cleared, so
    // messages from an earlier test do not count here.
    ViewMessageRecorder() : fPrevious(SetCameraViewMessageHook(&Record)) { gMessages.clear(); }
    // Puts the previous hook back, so recorders have to end in the reverse order of their
    // creation.
    ~ViewMessageRecorder() { SetCameraViewMessageHook(fPrevious); }
    // A copy would restore the hook a second time, so copying is ruled out.
    ViewMessageRecorder(const ViewMessageRecorder&) = delete;
    ViewMessageRecorder& operator=(const ViewMessageRecorder&) = delete;

    // Static because the hook is a plain function without a context argument, so Record has no
    // recorder object to write to.
    static inline std::vector<Message> gMessages;

private:
    static void Record(ModuleBase* module, OSType message, TCameraNode* camera) {
        gMessages.push_back({module, message, camera});
    }
    CameraViewMessageHook fPrevious;
};

/// Stand-ins for window modules: only their addresses are compared.
ModuleBase* FakeModule(int n) {
    // Static storage gives the same address on repeated calls, which lets a test compare
    // FakeModule(0) with an earlier FakeModule(0). The index must be 0 or 1, and the result must
    // not be dereferenced as a module.
    static int modules[2];
    return reinterpret_cast<ModuleBase*>(&modules[n]);
}

/// A scene with a root group and the scene name lists.
class CameraScene {
public:
    CameraScene() {
        TGroupNode* root = NewGroupNode();
        // The root learns its scene before it becomes the tree root. From then on the tree belongs
        // to the scene, and the tests do not dispose it themselves.
        root->SetScene(&scene);
        scene.SetTreeRoot(root);
    }
    TSceneNode* Root() { return scene.GetTreeRoot(); }

    // Declared before the scene so that the registry is there first and outlasts the scene when
    // the members are destroyed in reverse order.
    CameraEnvironment environment;
    TScene scene;
};

// Compares the global placement, so the placements of parent groups count too. The expected axes
// are the columns of the matrix: the camera's own x, y and z expressed in scene coordinates.
void ExpectPlacement(TCameraNode& camera, Vector3 position, Vector3 x, Vector3 y, Vector3 z) {
    TTransform global;
    camera.GetGlobalTransform(global);
    ExpectVectorNear(position, global.GetPosition());
    Vector3 gx, gy, gz;
    global.GetMatrix().GetColumns(gx, gy, gz);
    ExpectVectorNear(x, gx);
    ExpectVectorNear(y, gy);
    ExpectVectorNear(z, gz);
}

// Film and framing --------------------------------------------------------------------------------

TEST(TCameraNode, ANewCameraHasTheDefaultFilmAndIsNeverBound) {
    CameraPtr camera(new TCameraNode);
    float width = 0, height = 0;
    camera->GetFilmSize(width, height);
    EXPECT_FLOAT_EQ(102.047245f, width);
    EXPECT_FLOAT_EQ(68.031494f, height);
    EXPECT_EQ((Vector2{0, 0}), camera->GetOffset());
    // -1 stands for a camera that was never bound, which differs from 7, the value of a camera
    // that was bound and then released.
    EXPECT_EQ(-1, camera->GetBoundView());
    EXPECT_EQ(kCameraSubtype, camera->GetSubtype());
    EXPECT_EQ(OSType('ca  '), camera->GetTokenKey());
    EXPECT_EQ(nullptr, camera->GetCameraComponent());
    // Without a component there is nothing to supply an icon, so no primitive shows.
    EXPECT_FALSE(camera->HasVisiblePrimitive());
}

TEST(TCameraNode, FrameRectFitsTheFilmToTheOutput) {
    // The film is 1.5 times as wide as it is high. A wider output keeps the full width: 300 x 100
    // gives a height of 102.047 / 3 = 34.016. A narrower one keeps the full height: 100 x 300
    // gives a width of 68.031 / 3 = 22.677. The third format value of 2 halves the height again,
    // to 17.008.
    struct Case {
        TOutputFormat format;
        Vector2 offset;
        float width, height;
    } cases[] = {
        {{100, 100, 1}, {0, 0}, 68.031494f, 68.031494f},   {{300, 100, 1}, {0, 0}, 102.047245f, 34.015747f},
        {{100, 300, 1}, {0, 0}, 22.677165f, 68.031494f},   {{300, 100, 2}, {0, 0}, 102.047245f, 17.007874f},
        {{100, 100, 1}, {10, -5}, 68.031494f, 68.031494f},
    };
    CameraPtr camera(new TCameraNode);
    for (const Case& c : cases) {
        camera->SetOffset(c.offset, false);
        BBox2 rect;
        camera->GetFrameRect(rect, &c.format);
        EXPECT_NEAR(c.width, rect.maximum.x - rect.minimum.x, 1e-4) << c.format.width;
        EXPECT_NEAR(c.height, rect.maximum.y - rect.minimum.y, 1e-4) << c.format.width;
        // The offset moves the centre of the frame and leaves its size alone.
        EXPECT_NEAR(c.offset.x, (rect.maximum.x + rect.minimum.x) / 2, 1e-4);
        EXPECT_NEAR(c.offset.y, (rect.maximum.y + rect.minimum.y) / 2, 1e-4);
    }
    // Without a format and without a scene: 100 x 100.
    BBox2 rect;
    // The offset of the last case is still set here, which is why the checks compare extents and
    // not corners.
    camera->GetFrameRect(rect, nullptr);
    EXPECT_NEAR(68.031494f, rect.maximum.y - rect.minimum.y, 1e-4);
    EXPECT_NEAR(68.031494f, rect.maximum.x - rect.minimum.x, 1e-4);
}

TEST(TCameraNode, OnlyAChangedOffsetIsPosted) {
    CameraPtr camera(new TCameraNode);
    MessageRecorder recorder;
    // The return value tells whether a message was posted, not whether the offset changed: here it
    // is stored and the answer is still false.
    EXPECT_FALSE(camera->SetOffset({1, 2}, false)) << "stored without posting";
    EXPECT_EQ((Vector2{1, 2}), camera->GetOffset());
    EXPECT_FALSE(camera->SetOffset({1, 2}, true)) << "the same offset again";
    EXPECT_EQ(0, recorder.Count(ChangeMessage::kCameraFramingChanged));
    // A change in one coordinate is enough to count as a new offset.
    EXPECT_TRUE(camera->SetOffset({3, 2}, true));
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kCameraFramingChanged));
    // The message carries the camera itself, so a listener can tell which one changed.
    EXPECT_EQ(camera.get(), recorder.messages.back().data);
}

// Standard views and binding -----------------------------------------------------------------------

TEST(TCameraNode, StandardViewsPlaceTheCameraAtTwiceTheDistance) {
    // With centre (1, 2, 3) and distance 5 the camera stands 10 from the centre along the view's
    // axis: view 1 at z = 3 + 10 = 13, view 4 at x = 1 - 10 = -9. The z axis points from the
    // centre to the camera, because a camera looks down its own -Z.
    struct Case {
        int32_t n;
        Vector3 position, x, y, z;
    } cases[] = {
        {1, {1, 2, 13}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {2, {1, 2, -7}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {3, {11, 2, 3}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {4, {-9, 2, 3}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {5, {1, 12, 3}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {6, {1, -8, 3}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    };
    CameraPtr camera(new TCameraNode);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_TRUE(camera->SetStandardView(c.n, {1, 2, 3}, 5));
        ExpectPlacement(*camera, c.position, c.x, c.y, c.z);
    }
    // View 0 looks at the centre from (d, d, d) with a level X axis.
    EXPECT_TRUE(camera->SetStandardView(0, {1, 2, 3}, 5));
    // These are 1 / sqrt(3) and 1 / sqrt(2), the components of unit vectors along (1, 1, 1) and
    // (-1, 1, 0). The x axis has no z part, which is what keeps it level.
    const float r = 0.57735027f, h = 0.70710678f;
    TTransform global;
    camera->GetGlobalTransform(global);
    ExpectVectorNear({11, 12, 13}, global.GetPosition());
    ExpectVectorNear({r, r, r}, global.GetMatrix().GetZAxis());
    ExpectVectorNear({-h, h, 0}, global.GetMatrix().GetXAxis());
}

TEST(TCameraNode, ANeverBoundCameraSavesNothing) {
    CameraEnvironment environment;
    CameraPtr camera(NewCameraNode('orth'));
    camera->SetPosition({1, 2, 3});
    // Nothing is saved here, because saving needs a camera that has been bound and then released;
    // this one is still at -1.
    camera->SetStandardView(3, {0, 0, 0}, 5);
    EXPECT_FALSE(camera->HasSavedPlacement());
    // View 7 asks for the saved placement. With none saved it answers false and leaves the camera
    // where view 3 put it.
    EXPECT_FALSE(camera->SetStandardView(7, {0, 0, 0}, 5));
    ExpectVectorNear({10, 0, 0}, camera->GetPosition());
}

TEST(TCameraNode, AnUnboundCameraSavesItsPlacementAndComponentForView7) {
    CameraEnvironment environment;
    CameraPtr camera(NewCameraNode('orth'));
    camera->SetPosition({1, 2, 3});
    camera->SetMatrix(RotationX(0.5f));
    // Binding to a view and then to 7 with no module is what brings the camera into the unbound
    // state, in which a standard view saves first.
    camera->BindToView(2, FakeModule(0));
    camera->BindToView(7, nullptr);
    ASSERT_EQ(7, camera->GetBoundView());
    TCameraComponent* before = camera->GetCameraComponent();

    // The placement and the component are saved before the camera moves to view 3.
    ASSERT_TRUE(camera->SetStandardView(3, {0, 0, 0}, 5));
    ExpectPlacement(*camera, {10, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_TRUE(camera->HasSavedPlacement());

    // Changing the type after the save proves that view 7 restores the component along with the
    // placement; otherwise 'icon' would remain.
    camera->SetCameraType('icon');
    ASSERT_TRUE(camera->SetStandardView(7, {0, 0, 0}, 5));
    // A turn about X leaves the x axis as it was, so the other two axes carry the proof that the
    // rotation came back.
    ExpectPlacement(*camera, {1, 2, 3}, {1, 0, 0}, RotationX(0.5f).GetYAxis(), RotationX(0.5f).GetZAxis());
    // Restoring uses up the save, so a second view 7 would find nothing.
    EXPECT_FALSE(camera->HasSavedPlacement());
    ASSERT_NE(nullptr, camera->GetCameraComponent());
    EXPECT_EQ(OSType('orth'), camera->GetCameraComponent()->GetComponentID()) << "the saved component";
    EXPECT_NE(before, nullptr);
}

TEST(TCameraNode, TheFirstChangeAfterBindingKeepsItTheSecondUnbinds) {
    // Created before the binding, since the hook sees just the messages sent while it is
    // installed.
    ViewMessageRecorder recorder;
    CameraPtr camera(new TCameraNode);
    camera->BindToView(1, FakeModule(0));
    ASSERT_EQ(1u, recorder.gMessages.size());
    EXPECT_EQ(OSType('ctda'), recorder.gMessages[0].message);
    EXPECT_EQ(camera.get(), recorder.gMessages[0].camera);

    // The first invalidation after binding is let through, so the camera's own placement into the
    // view does not undo the binding. The next one counts as a real change and releases it.
    camera->InvalidateSubtree();
    EXPECT_EQ(1, camera->GetBoundView());
    EXPECT_EQ(FakeModule(0), camera->GetViewModule());
    camera->InvalidateSubtree();
    EXPECT_EQ(7, camera->GetBoundView());
    EXPECT_EQ(nullptr, camera->GetViewModule());
    // One message from binding and one from unbinding: the tolerated first change sent none.
    ASSERT_EQ(2u, recorder.gMessages.size());
    EXPECT_EQ(OSType('ctmr'), recorder.gMessages[1].message);
    // The message goes to the module the camera was bound to, although the camera no longer refers
    // to it by now.
    EXPECT_EQ(FakeModule(0), recorder.gMessages[1].module);
}

TEST(TCameraNode, RebindingMovesTheCameraBetweenModules) {
    ViewMessageRecorder recorder;
    CameraPtr camera(new TCameraNode);
    // A first unbind of a never-bound camera takes the full path and records 7.
    camera->BindToView(7, FakeModule(0));
    EXPECT_EQ(7, camera->GetBoundView());
    // No module had the camera before, so none has to be told, even though a module was passed.
    EXPECT_TRUE(recorder.gMessages.empty());

    camera->BindToView(4, FakeModule(0));
    // The view number and the module are both unchanged, so this call has no effect.
    camera->BindToView(4, FakeModule(0));
    EXPECT_EQ(1u, recorder.gMessages.size()) << "the same binding sends nothing";
    camera->BindToView(5, FakeModule(1));
    // Moving to another module sends two messages in a fixed order: 'ctmr' to the old module
    // first, then 'ctda' to the new one.
    ASSERT_EQ(3u, recorder.gMessages.size());
    EXPECT_EQ(OSType('ctmr'), recorder.gMessages[1].message);
    EXPECT_EQ(FakeModule(0), recorder.gMessages[1].module);
    EXPECT_EQ(OSType('ctda'), recorder.gMessages[2].message);
    EXPECT_EQ(FakeModule(1), recorder.gMessages[2].module);
}

// Projection ----------------------------------------------------------------------------------------

TEST(TCameraNode, TheComponentLearnsThePlacementOnceUntilItChanges) {
    CameraEnvironment environment;
    CameraPtr camera(NewCameraNode('orth'));
    camera->SetPosition({0, 0, 10});
    // The test's own plug-in object, read directly for its count of transforms received.
    TOrthoCamera* plugIn = CameraOf(*camera->GetCameraComponent());
    Vector2 uv;
    float depth = 0;
    EXPECT_TRUE(camera->XYZToUV({1, 2, -3}, uv, depth));
    EXPECT_TRUE(camera->XYZToUV({1, 2, -3}, uv, depth));
    // Two projections but one transform: the node remembers that the component already has the
    // current placement.
    EXPECT_EQ(1, plugIn->fTransformsSet);
    ExpectVectorNear({0, 0, 10}, plugIn->fPlacement.translation);

    camera->SetPosition({0, 0, 20});
    Vector3 origin, direction;
    // UVToRay has to bring the placement up to date by itself, as no XYZToUV call comes between
    // the move and this one.
    EXPECT_TRUE(camera->UVToRay({0, 0}, origin, direction));
    EXPECT_EQ(2, plugIn->fTransformsSet);
    ExpectVectorNear({0, 0, 20}, origin);
    // As in the component's own test, the answer is the sum of the values: 1 + 1 + 1 + 0 + 0 = 3.
    EXPECT_EQ(3, camera->Clip3D({{1, 1, 1, 0, 0}}));
}

TEST(TCameraNode, AScenePointIsProjectedFromWhereTheCameraStandsAndLooks) {
    CameraEnvironment environment;
    // At (10, 0, 0) looking back at the origin: its x axis is the scene's y, its y axis the
    // scene's z, and it looks along the scene's -x. The test camera shows its frame's x and y.
    CameraPtr alone(NewCameraNode('orth'));
    alone->SetStandardView(3, {0, 0, 0}, 5);
    // The same camera in a group moved 5 up the scene's z: its frame moves with the group.
    GroupPtr group(NewGroupNode());
    group->SetPosition({0, 0, 5});
    TCameraNode* inGroup = NewCameraNode('orth');
    TTreeItem::InsertChild(group.get(), inGroup);
    // Sets the camera's placement within the group. The group's offset comes on top, so the camera
    // stands at (10, 0, 5) in the scene.
    inGroup->SetStandardView(3, {0, 0, 0}, 5);
    // The first point, (0, 2, 3), is (-10, 2, 3) from the camera at (10, 0, 0). Scene y and z
    // become u and v, giving (2, 3), and the 10 along -x is the depth. For the grouped camera v
    // becomes 3 - 5 = -2. A point with x above 10 is behind either camera.
    struct Case {
        const char* what;
        TCameraNode* camera;
        Vector3 point;
        bool projects;
        Vector2 uv;
        float depth;
    };
    const Case kCases[] = {
        {"in front", alone.get(), {0, 2, 3}, true, {2, 3}, 10},
        {"in front, nearer", alone.get(), {6, -1, 0.5f}, true, {-1, 0.5f}, 4},
        {"behind", alone.get(), {20, 2, 3}, false, {}, 0},
        {"in front of the grouped camera", inGroup, {0, 2, 3}, true, {2, -2}, 10},
        {"behind the grouped camera", inGroup, {11, 0, 5}, false, {}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Vector2 uv;
        float depth = 0;
        ASSERT_EQ(c.projects, c.camera->XYZToUV(c.point, uv, depth));
        // The outputs have no checked value when the projection is refused.
        if (!c.projects) continue;
        EXPECT_NEAR(c.uv.x, uv.x, 1e-5f);
        EXPECT_NEAR(c.uv.y, uv.y, 1e-5f);
        EXPECT_NEAR(c.depth, depth, 1e-5f);
    }
    // A point on the ray through a view-plane point projects back onto that point.
    Vector3 origin, direction;
    // The ray starts at (10, 0.5, 3.5) and runs along -x. Three steps along it give (7, 0.5, 3.5),
    // which projects to u = 0.5, v = 3.5 - 5 = -1.5 at depth 3. This ties the two directions of
    // the mapping together, parent group included.
    ASSERT_TRUE(inGroup->UVToRay({0.5f, -1.5f}, origin, direction));
    Vector2 back;
    float depth = 0;
    ASSERT_TRUE(inGroup->XYZToUV(AddVector3(origin, direction.Scaled(3)), back, depth));
    EXPECT_NEAR(0.5f, back.x, 1e-5f);
    EXPECT_NEAR(-1.5f, back.y, 1e-5f);
    EXPECT_NEAR(3, depth, 1e-5f);
}

TEST(TCameraNode, PixelAspectScalesTheViewPlaneV) {
    CameraEnvironment environment;
    CameraPtr camera(NewCameraNode('orth'));
    camera->SetPixelAspect(2);
    Vector2 uv;
    float depth = 0;
    // The aspect multiplies v alone: 3 becomes 6 while u stays 1.
    ASSERT_TRUE(camera->XYZToUV({1, 3, -1}, uv, depth));
    EXPECT_EQ((Vector2{1, 6}), uv);
    Vector3 origin, direction;
    // The way back has to divide by the same aspect, 6 / 2 = 3, or picking would miss the points
    // that were drawn.
    ASSERT_TRUE(camera->UVToRay({1, 6}, origin, direction));
    ExpectVectorNear({1, 3, 0}, origin);
}

// Component and icon ----------------------------------------------------------------------------------

TEST(TCameraNode, AnUninstalledTypeGivesNoComponent) {
    CameraEnvironment environment;
    CameraPtr camera(NewCameraNode('none'));
    EXPECT_EQ(nullptr, camera->GetCameraComponent());
    // The requested type is kept even though no component could be made, so a null component does
    // not mean that the type is unknown.
    EXPECT_EQ(OSType('none'), camera->GetCameraType());
}

TEST(TCameraNode, SettingAComponentInstallsACloneAndRenewsTheId) {
    CameraEnvironment environment;
    CameraPtr camera(NewCameraNode('orth'));
    const uint32_t id = camera->GetNodeId();
    TCameraComponent* other = NewCameraComponent('icon');
    // The node installs a clone, so the caller still owns the component it passed and has to
    // release it.
    camera->SetCameraComponent(other);
    ASSERT_NE(nullptr, camera->GetCameraComponent());
    EXPECT_NE(other, camera->GetCameraComponent());
    EXPECT_EQ(OSType('icon'), camera->GetCameraComponent()->GetComponentID());
    // A new component gives the node a new id, so an id noted earlier no longer matches.
    EXPECT_NE(id, camera->GetNodeId());
    other->Release();
    // The camera has to go before the count is read, since it still holds the cloned plug-in
    // object.
    camera.reset();
    EXPECT_EQ(0, gLiveCameras);
}

TEST(TCameraNode, TheIconComesFromTheComponentOnlyInATopLevelScene) {
    CameraScene s;
    auto* lensCamera = NewCameraNode('icon');
    EXPECT_EQ(OSType('noth'), lensCamera->GetIconType()) << "outside a scene";
    // The tree takes ownership, which is why these cameras are plain pointers and not CameraPtr.
    TTreeItem::InsertChild(s.Root(), lensCamera);
    // The icon type is the primitive id that the component reports, and it becomes available once
    // the camera is in the scene.
    EXPECT_EQ(OSType('lens'), lensCamera->GetIconType());
    EXPECT_TRUE(lensCamera->HasVisiblePrimitive());
    EXPECT_EQ(OSType('lens'), lensCamera->GetOwnedPrimitive()->GetType());

    auto* plainCamera = NewCameraNode('orth');
    TTreeItem::InsertChild(s.Root(), plainCamera);
    // This component offers no icon of its own, so the type falls back to 'came'.
    EXPECT_EQ(OSType('came'), plainCamera->GetIconType());
    EXPECT_FALSE(plainCamera->HasVisiblePrimitive()) << "'came' is no registered icon here";
}

TEST(TCameraNode, NamesOfTheScenesCamerasAreTaken) {
    CameraScene s;
    auto* first = new TCameraNode;
    first->SetName(TString255("Camera 1"));
    TTreeItem::InsertChild(s.Root(), first);
    auto* second = new TCameraNode;
    TTreeItem::InsertChild(s.Root(), second);
    // Both cameras must be in the same scene for the name to clash. The comparison is by exact
    // case, so "camera 1" is still free next to "Camera 1".
    EXPECT_FALSE(second->IsNameAvailable(TString255("Camera 1")));
    EXPECT_TRUE(second->IsNameAvailable(TString255("camera 1")));
    EXPECT_TRUE(second->IsNameAvailable(TString255("Camera 2")));
}

TEST(TCameraNode, DeclaresItsComponentAfterTheNodeParameters) {
    CameraEnvironment environment(anim_test::AnimationEnvironment::Engine::Installed);
    CameraPtr camera(NewCameraNode('orth'));
    camera->EnableAnimation(true);
    anim_test::RecordingAnimation* engine = anim_test::EngineOf(*camera);
    ASSERT_NE(nullptr, engine);
    ASSERT_FALSE(engine->fDeclarations.empty());
    const anim_test::Declaration& last = engine->fDeclarations.back();
    EXPECT_EQ(OSType('CMAC'), last.key);
    EXPECT_TRUE(last.isComponent);
    // The cast matters: with several base classes, the address of the base part can differ from
    // that of the whole component.
    EXPECT_EQ(static_cast<TAnimatableComponent*>(camera->GetCameraComponent()), last.address);
    const int16_t index = TCameraNode::GetCameraParameterIndex();
    // Parameter indexes count from 1, so the index of the last declaration equals the number of
    // declarations.
    EXPECT_EQ(static_cast<int16_t>(engine->fDeclarations.size()), index);
    EXPECT_EQ(0u, engine->fNotAnimatable.count(index)) << "the transform is animated";

    // An animated component refreshes its values before it is handed out.
    TOrthoCamera* plugIn = CameraOf(*camera->GetCameraComponent());
    // The difference is what counts. While the parameter is not animated, the getter leaves the
    // values alone; once its index is in the animated set, a call refreshes them once.
    const int changes = plugIn->fChanges;
    camera->GetCameraComponent();
    EXPECT_EQ(changes, plugIn->fChanges);
    engine->fAnimated.insert(index);
    camera->GetCameraComponent();
    EXPECT_EQ(changes + 1, plugIn->fChanges);

    camera->SetTransformAnimated(false);
    // The new setting shows after declaring again, when the component's parameter is marked as not
    // animatable along with the transform.
    camera->DeclareParameters();
    EXPECT_EQ(1u, engine->fNotAnimatable.count(TCameraNode::GetCameraParameterIndex()));
}

// Token face ------------------------------------------------------------------------------------------

TEST(TCameraNode, WrittenAndReadBackIsEqual) {
    CameraScene s;
    auto* camera = NewCameraNode('icon');
    camera->SetName(TString255("Eye"));
    camera->SetFilmSize(50, 40);
    camera->SetOffset({2.5f, -1}, false);
    camera->SetPosition({1, 2, 3});
    TTreeItem::InsertChild(s.Root(), camera);
    // Being the default camera is part of the written text; this is what leaves the copy pending
    // below.
    s.scene.SetDefaultCamera(camera);
    const std::string text = Written([&](TStream& out) { camera->WriteToStream(out); });

    CameraPtr copy(new TCameraNode);
    // The legacy placement has to exist while the block is read and is freed afterwards. The
    // position is checked after that, so it must have reached the node itself.
    copy->MakeLegacyPlacement();
    // ReadBlock starts at the opening brace, so the key in front of it is cut off.
    Reader in(text.substr(text.find('{')));
    copy->ReadBlock(*in);
    copy->FreeLegacyPlacement();
    TString255 name;
    copy->GetName(name);
    EXPECT_STREQ("Eye", name.GetText());
    float width = 0, height = 0;
    copy->GetFilmSize(width, height);
    EXPECT_EQ(50, width);
    EXPECT_EQ(40, height);
    EXPECT_EQ((Vector2{2.5f, -1}), copy->GetOffset());
    EXPECT_EQ(OSType('icon'), copy->GetCameraType());
    ASSERT_NE(nullptr, copy->GetCameraComponent());
    EXPECT_EQ(OSType('icon'), copy->GetCameraComponent()->GetComponentID());
    ExpectVectorNear({1, 2, 3}, copy->GetPosition());
    // The copy is not in a scene yet, so its mark as current camera can only wait.
    EXPECT_TRUE(copy->IsCurrentCameraPending());

    // In the scene the copy becomes the current camera and writes the same block.
    TCameraNode* inScene = copy.release();
    TTreeItem::InsertChild(s.Root(), inScene);
    // Equal text also covers the current-camera mark, so inserting the copy must have made it the
    // scene's default in place of the first camera.
    EXPECT_EQ(text, Written([&](TStream& out) { inScene->WriteToStream(out); }));
}

TEST(TCameraNode, ACameraReadAsCurrentBecomesTheScenesDefaultCamera) {
    CameraScene s;
    auto* camera = new TCameraNode;
    Reader in("{ cc 1 size 10,20 }");
    // Reading notes the wish to be current; inserting the camera into the scene fulfils it and
    // clears the mark.
    camera->ReadBlock(*in);
    EXPECT_TRUE(camera->IsCurrentCameraPending());
    TTreeItem::InsertChild(s.Root(), camera);
    EXPECT_EQ(camera, s.scene.GetDefaultCamera());
    EXPECT_FALSE(camera->IsCurrentCameraPending());
}

TEST(TCameraNode, CamerasAreReadAsChildren) {
    CameraEnvironment environment;
    GroupPtr root(NewGroupNode());
    root->MakeLegacyPlacement();
    // The group's 'so' block holds its children, and 'ca' inside it selects a camera node. The
    // type comes from the block within 'proj', here 'bare', and the first size value is the width.
    Reader in("{ so { ca { nm \"c\" proj { bare { } } size 10,20 } } }");
    root->ReadBlock(*in);
    auto* camera = dynamic_cast<TCameraNode*>(root->FirstChild());
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(OSType('bare'), camera->GetCameraType());
    float width = 0, height = 0;
    camera->GetFilmSize(width, height);
    EXPECT_EQ(10, width);
}

// Copies ----------------------------------------------------------------------------------------------

TEST(TCameraNode, CloneCopiesTypeFilmAndComponent) {
    CameraEnvironment environment;
    CameraPtr camera(NewCameraNode('icon'));
    // A size other than the default, so that a copy with a freshly constructed film would be
    // noticed.
    camera->SetFilmSize(50, 40);
    CameraPtr copy(static_cast<TCameraNode*>(camera->Clone(1, nullptr)));
    EXPECT_EQ(OSType('icon'), copy->GetCameraType());
    float width = 0, height = 0;
    copy->GetFilmSize(width, height);
    EXPECT_EQ(50, width);
    ASSERT_NE(nullptr, copy->GetCameraComponent());
    // The component is duplicated, not shared, so changing or releasing one camera's component
    // leaves the other's alone.
    EXPECT_NE(camera->GetCameraComponent(), copy->GetCameraComponent());
}

// The scene's default camera ----------------------------------------------------------------------------

TEST(TCameraNode, TheScenesDefaultCameraLooksAtTheOriginFromViewZero) {
    CameraScene s;
    s.scene.CreateDefaultCamera(false, 'orth');
    auto* camera = dynamic_cast<TCameraNode*>(s.scene.GetDefaultCamera());
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(camera, s.Root()->FirstChild());
    EXPECT_EQ(OSType('orth'), camera->GetCameraType());
    // View 0 about the origin with distance 14.763779 puts the camera at twice that distance on
    // all three axes.
    const float d = 2 * 14.763779f;
    ExpectVectorNear({d, d, d}, camera->GetPosition(), 1e-3f);
    EXPECT_EQ(1, s.scene.GetCameraCount());

    // A second call finds the default camera in place and adds none.
    s.scene.CreateDefaultCamera(false, 'orth');
    EXPECT_EQ(1, s.scene.GetCameraCount()) << "only one default camera";
    BBox2 rect;
    s.scene.GetDefaultCameraFrameRect(rect);
    EXPECT_NEAR(68.031494f, rect.maximum.x - rect.minimum.x, 1e-4);
}

TEST(TCameraNode, TheDefaultCameraWithLightAddsADistantLight) {
    CameraScene s;
    // A light is made only of a type a module offers.
    light_test::OfferLightType(s.environment.Registry(), kDistantLightType, "Distant");
    s.scene.CreateDefaultCamera(true, 'orth');
    ASSERT_EQ(1, s.scene.GetLightCount());
    // Lights are numbered from 1, so this is the single light counted above.
    auto* light = dynamic_cast<TLightNode*>(s.scene.GetLight(1));
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(s.Root(), light->GetParentNode());
    EXPECT_EQ(kDistantLightType, light->GetLightType());
    TString255 name;
    light->GetName(name);
    EXPECT_NE(0, name.GetByteLength()) << "named by the scene's light counter";
}

} // namespace

}  // namespace TCameraNodeTestFile

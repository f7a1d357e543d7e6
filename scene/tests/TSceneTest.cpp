/*
 * Drives a scene through its public calls and checks the lists, names, use counts and messages
 * that follow. Most tests give the scene a root group, hang object or instance nodes under it, and
 * then look at what registering or removing a subtree did to the scene's own lists. Ownership is
 * part of what is tested: where a reference or a subtree comes back to the caller, the test
 * releases it, and an expected 0 from Release shows that nothing else held on. Tests that install
 * hooks, probes or broadcast targets put the previous ones back, after the scene using them is
 * gone where its destruction matters.
 */
#include "scene/TScene.h"

#include "foundation/tests/ResourceFileBuilder.h"
#include "scene/NewMaster.h"
#include "scene/TCameraPosition.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TRenderingEffects.h"
#include "scene/TTimeManager.h"
#include "scene/TTransform.h"
#include "scene/tests/AnimationTestSupport.h"
#include "scene/tests/EffectsTestSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace TSceneTestFile {

namespace {

using namespace node_test;

/// An object node of a given subtype (1 primitive instance, 3 camera, 4 light).
class KindNode final : public TObjectNode {
public:
    explicit KindNode(int32_t subtype, const char* name = "") : fSubtype(subtype) {
        SetName(TString255(name));
    }
    TTreeItem* Clone(int32_t mode, TMasterMap*) override {
        // The new node starts with the subtype alone. CopyFrom is called on the original with the
        // copy as its argument, so data flows from this node into the copy; the clone test relies
        // on the name "Book" arriving this way.
        auto* copy = new KindNode(fSubtype);
        CopyFrom(static_cast<int16_t>(mode), copy);
        return copy;
    }
    using TObjectNode::Clone;
    // The node frees itself and ignores the list, so it has to be out of the tree first and the
    // caller's pointer is dead afterwards.
    void Dispose(TPointerList*) override { delete this; }
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    int32_t GetSubtype() override { return fSubtype; }
    // Bit 0 of the flags decides whether the memory goes too: with it set the node is destroyed
    // and freed, without it just the destructor runs and the storage stays with the caller.
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~KindNode();
    }

private:
    int32_t fSubtype;
};

// The new master carries one reference. AddMaster takes it over, so a test must not release a
// listed master unless the list has given the reference back.
TMaster* NamedMesh(const std::string& name) {
    TMaster* master = NewMaster('im  ');
    master->SetName(TString31(name.c_str()));
    return master;
}

std::vector<std::string> MasterNames(const TScene& scene) {
    std::vector<std::string> names;
    // Scene lists are numbered from 1, so the loop runs up to and including the count. The order
    // of the result is the order of the list, which the tests compare directly.
    for (int32_t i = 1; i <= scene.GetMasterCount(); ++i)
        names.push_back(scene.GetMaster(i)->GetNameText().GetText());
    return names;
}

/// A scene whose tree is a root group, with the root told its scene.
TGroupNode* GiveRoot(TScene& scene, const char* name = "Root") {
    // Once set, the root belongs to the scene: tests free a root themselves just when they have
    // cleared it or taken it out again.
    TGroupNode* root = NewGroupNode();
    root->SetName(TString255(name));
    root->SetScene(&scene);
    scene.SetTreeRoot(root);
    return root;
}

// GetName writes into a buffer the caller provides; the text is copied into a std::string because
// that buffer ends with the function.
std::string NameOf(TSceneNode* node) {
    TString255 name;
    node->GetName(name);
    return name.GetText();
}

// Masters -----------------------------------------------------------------------------------------

TEST(TScene, AddedMastersGetUniqueNamesInCaseInsensitiveOrder) {
    // These lengths sit at the limit of 31 characters. A suffix such as " 1" needs two, so a
    // 31-character name is cut to 29 before it is added. The 30-character name is cut to 29 as
    // well, since 30 + 2 would be 32.
    const std::string x31(31, 'x'), y30(30, 'y'), x29(29, 'x'), y29(29, 'y');
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> listed;
    };
    // A clash raises a trailing number by one or adds " 1" where there is none, and goes on until
    // the name is free. "Cube9" becomes "Cube 10", which is listed first because a space sorts
    // before "9". "A" and "a" both stay as they are: case is ignored for the order but not for
    // deciding whether two names clash.
    const Case cases[] = {
        {{"Sphere", "Sphere", "Sphere"}, {"Sphere", "Sphere 1", "Sphere 2"}},
        {{"Cube9", "Cube9"}, {"Cube 10", "Cube9"}},
        {{"Cube 1", "Cube 1"}, {"Cube 1", "Cube 2"}},
        {{"b", "A"}, {"A", "b"}},
        {{"A", "a"}, {"A", "a"}},
        {{"Box 123456789", "Box 123456789"}, {"Box 123456789", "Box 123456790"}},
        {{x31, x31, x31}, {x29 + " 1", x29 + " 2", x31}},
        {{y30, y30}, {y29 + " 1", y30}},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        TScene scene;
        for (const std::string& name : c.added) scene.AddMaster(NamedMesh(name));
        EXPECT_EQ(c.listed, MasterNames(scene)) << c.added[0];
        // A master that had to be renamed still announces itself once, just like one whose name
        // was free.
        EXPECT_EQ(static_cast<int>(c.added.size()), recorder.Count(ChangeMessage::kMasterAdded));
        // Being on the list is not a use. The count rises when instances in the tree refer to the
        // master.
        for (int32_t i = 1; i <= scene.GetMasterCount(); ++i) EXPECT_EQ(0, scene.GetMaster(i)->GetUseCount());
    }
}

TEST(TScene, FindMasterComparesNamesExactly) {
    TScene scene;
    TMaster* vase = NamedMesh("Vase");
    scene.AddMaster(vase);
    EXPECT_EQ(vase, scene.FindMaster(TString31("Vase")));
    // Lookup respects case although the order of the list ignores it, so "Vase" and "vase" could
    // be two separate masters.
    EXPECT_EQ(nullptr, scene.FindMaster(TString31("vase")));
}

TEST(TScene, RemoveMasterTakesOnlyUnusedMastersAndKeepsTheReference) {
    MessageRecorder recorder;
    TScene scene;
    TMaster* master = NamedMesh("Cone");
    scene.AddMaster(master);
    // The use count is set by hand here, in place of an instance in the tree, to make the scene
    // refuse the removal.
    master->SetUseCount(1);
    scene.RemoveMaster(master);
    EXPECT_EQ(1, scene.GetMasterCount()) << "still in use";
    EXPECT_EQ(0, recorder.Count(ChangeMessage::kMasterRemoved));

    master->SetUseCount(0);
    scene.RemoveMaster(master);
    EXPECT_EQ(0, scene.GetMasterCount());
    ASSERT_EQ(1, recorder.Count(ChangeMessage::kMasterRemoved));
    // The message carries the master's own address, and the master is still alive at this point
    // because removing it from the list does not release it.
    EXPECT_EQ(static_cast<void*>(master), recorder.messages.back().data);
    // Null is accepted and changes nothing.
    scene.RemoveMaster(nullptr);
    EXPECT_EQ(0u, master->Release()) << "the list's reference went back to the caller";
}

TEST(TScene, PurgeReleasesOnlyUnusedMasters) {
    TScene scene;
    TMaster* unused = NamedMesh("Unused");
    TMaster* used = NamedMesh("Used");
    scene.AddMaster(unused);
    scene.AddMaster(used);
    used->SetUseCount(1);
    // The extra reference keeps the master alive through the purge, so that the count can be read
    // afterwards. Without it the purge would free the master and the last check would touch freed
    // memory. Unlike RemoveMaster, purging does not pass the list's reference to the caller.
    unused->AddRef();
    scene.PurgeUnusedMasters();
    EXPECT_EQ(std::vector<std::string>{"Used"}, MasterNames(scene));
    EXPECT_EQ(0u, unused->Release()) << "the scene released its reference";
}

TEST(TScene, ReplaceMasterHandsOverUseCountAndName) {
    TScene scene;
    TMaster* old = NamedMesh("Lamp");
    // Both masters have the same name on purpose. If the replacement were added while the old one
    // was still listed, it would come out as "Lamp 1".
    TMaster* replacement = NamedMesh("Lamp");
    scene.AddMaster(old);
    old->SetUseCount(2);
    scene.ReplaceMaster(old, replacement);
    EXPECT_EQ(std::vector<std::string>{"Lamp"}, MasterNames(scene)) << "the old one left first";
    EXPECT_EQ(replacement, scene.GetMaster(1));
    // The count of 2 moves across as a whole and the old master drops to 0, though no instance
    // exists here that could have been counted again.
    EXPECT_EQ(2, replacement->GetUseCount());
    EXPECT_EQ(0, old->GetUseCount());
    // The list's reference to the old master falls to the caller, as it does after RemoveMaster.
    EXPECT_EQ(0u, old->Release());
}

// Names -------------------------------------------------------------------------------------------

TEST(TScene, EachKindOfDefaultNameCountsOnItsOwn) {
    // Supplies the string list from which the scene takes its base names. The entries for cameras,
    // lights and groups end in a space, so appending the number gives "Camera 1". The environment
    // has to outlive every call that builds a name.
    anim_test::AnimationEnvironment environment(
        anim_test::AnimationEnvironment::Engine::None,
        {{'STR#', kSceneNamesList, resource_test::StringList({"Universe", "Camera ", "Light ", "Group "})}});
    TScene scene;
    TString63 name;
    TScene::GetDefaultSceneName(name);
    EXPECT_STREQ("Universe", name.GetText());
    scene.NextCameraName(name);
    EXPECT_STREQ("Camera 1", name.GetText());
    scene.NextCameraName(name);
    EXPECT_STREQ("Camera 2", name.GetText());
    scene.NextLightName(name);
    EXPECT_STREQ("Light 1", name.GetText());
    scene.NextGroupName(name);
    EXPECT_STREQ("Group 1", name.GetText());
    // The counter holds the last number handed out, so it reads 2 after "Camera 2" and the next
    // camera would be 3.
    EXPECT_EQ(2, scene.GetCameraCounter());

    TScene defaults;
    // The root's name comes from the same string list, which is why this part shares the
    // environment above.
    defaults.SetDefaults();
    auto* root = dynamic_cast<TGroupNode*>(defaults.GetTreeRoot());
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("Universe", NameOf(root));
    EXPECT_EQ(&defaults, root->GetScene());
    const float e = 14.763779f;
    EXPECT_TRUE(root->IsBoxValid());
    // The default root carries a stored box, a cube centred on the origin that reaches the same
    // distance along each axis. It is marked valid although the root's content was not measured
    // here.
    EXPECT_EQ((BBox3{{-e, -e, -e}, {e, e, e}}), root->GetStoredBox());
}

// Without a lights module no light can be made: the default scene has its camera and no light
// rather than a light that shines nowhere.
TEST(TScene, WithoutALightsModuleTheDefaultSceneHasNoLight) {
    // Confirms the precondition first: if a light could be made here, the missing light below
    // would prove nothing.
    EXPECT_EQ(nullptr, NewDistantLight());
    TScene scene;
    scene.SetDefaults();
    EXPECT_NE(nullptr, scene.GetDefaultCamera());
    EXPECT_EQ(0, scene.GetLightCount());
    // Asserted rather than expected, because the next line follows this pointer.
    ASSERT_NE(nullptr, scene.GetTreeRoot()->FirstChild());
    EXPECT_EQ(nullptr, scene.GetTreeRoot()->FirstChild()->NextSibling()) << "the camera alone";
}

// Camera positions --------------------------------------------------------------------------------

TEST(TScene, CameraPositionsStaySortedByNameIgnoringCase) {
    TScene scene;
    // Added out of order, with "a" last, so that both the sorting and the place of an equal name
    // are tested.
    for (const char* name : {"b", "A", "C", "a"}) {
        auto* position = new TCameraPosition;
        position->SetName(TString31(name));
        scene.AddCameraPosition(position);
    }
    auto names = [&] {
        std::string all;
        for (int32_t i = 1; i <= scene.GetCameraPositionCount(); ++i)
            all += scene.GetCameraPosition(i)->GetName().GetText();
        return all;
    };
    EXPECT_EQ("AabC", names()) << "a goes after the equal A, before b";
    // Positions count from 1, so 2 is the "a" in "AabC".
    scene.DeleteCameraPosition(2);
    // A number beyond the end is ignored and the list stays as it was.
    scene.DeleteCameraPosition(9);
    EXPECT_EQ("AbC", names());
}

// Tree --------------------------------------------------------------------------------------------

TEST(TScene, SubtreesEnteringAndLeavingTheTreeKeepTheListsUpToDate) {
    MessageRecorder recorder;
    TScene scene;
    TGroupNode* root = GiveRoot(scene);
    TGroupNode* group = NewGroupNode();
    auto* object = new KindNode(kPrimitiveInstanceSubtype, "Ball");
    auto* camera = new KindNode(kCameraSubtype, "Eye");
    auto* light = new KindNode(kLightSubtype, "Sun");
    // The group is filled before it joins the tree, so that one insertion has to register a whole
    // subtree.
    for (KindNode* node : {object, camera, light}) TTreeItem::InsertChild(group, node);
    EXPECT_EQ(0, scene.GetObjectCount()) << "outside the tree nothing is registered";

    TTreeItem::InsertChild(root, group);
    // The object list holds cameras and lights too, but not the group: three nodes are listed
    // although four enter.
    EXPECT_EQ(3, scene.GetObjectCount());
    EXPECT_EQ(object, scene.GetObject(1));
    EXPECT_EQ(light, scene.GetObject(3));
    EXPECT_EQ(camera, scene.GetCamera(1));
    EXPECT_EQ(light, scene.GetLight(1));
    EXPECT_EQ(camera, scene.FindCameraByName(TString255("Eye")));
    EXPECT_TRUE(scene.AreCamerasAttached());
    EXPECT_TRUE(object->IsInScene());
    // GetStatistics fills four values, so the array must have room for all of them even though two
    // are checked.
    int32_t statistics[4];
    scene.GetStatistics(statistics);
    EXPECT_EQ(1, statistics[0]) << "cameras and lights are not counted as objects";
    EXPECT_EQ(1, statistics[1]);
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kCameraAdded));
    EXPECT_EQ(4, recorder.Count(ChangeMessage::kNodeEntered)) << "one per node of the subtree";
    // Entering the subtree opens the notification queue. A level left open would show here as a
    // value above 0.
    EXPECT_EQ(0, GetChangeNotificationQueue().GetNesting());

    TTreeItem::Remove(group);
    // Taking out the group clears the lists of everything below it, not just of the group itself.
    EXPECT_EQ(0, scene.GetObjectCount());
    EXPECT_EQ(0, scene.GetCameraCount());
    EXPECT_EQ(0, scene.GetLightCount());
    EXPECT_FALSE(object->IsInScene());
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kCameraRemoved));
    EXPECT_EQ(4, recorder.Count(ChangeMessage::kNodeLeft));
    // Each departing node is reported twice, once as leaving and once as left, so the four nodes
    // give four of either message.
    EXPECT_EQ(4, recorder.Count(ChangeMessage::kNodeLeaving));
    EXPECT_TRUE(GetChangeNotificationQueue().IsLiveUpdate()) << "live updates come back";
    // Remove hands the subtree to the caller, so the scene will not free it and the test has to.
    DisposeTree(group);
}

/// Notes how many object nodes the scene lists whenever a node's entry is delivered.
class EntryWatcher final : public KChangeBroadcastTarget {
public:
    explicit EntryWatcher(TScene& scene) : fScene(scene), fPrevious(SetChangeBroadcastTarget(this)) {}
    // Puts the earlier target back, so watchers have to go in the reverse order of their creation.
    ~EntryWatcher() { SetChangeBroadcastTarget(fPrevious); }
    void Broadcast(TScene*, uint32_t message, void*, WindowRefresh) override {
        // Reads the count at the moment of delivery, which tells whether registration was already
        // complete when the message came out.
        if (message == ChangeMessage::kNodeEntered) countsSeen.push_back(fScene.GetObjectCount());
    }
    void RefreshSelectionWindows(WindowRefresh) override {}
    std::vector<int32_t> countsSeen;

private:
    TScene& fScene;
    // Its initialiser installs the watcher as the target, so this has to stay the last member:
    // countsSeen and fScene are then ready before a broadcast can arrive.
    KChangeBroadcastTarget* fPrevious;
};

TEST(TScene, EntriesAreDeliveredOnlyOnceTheWholeSubtreeIsRegistered) {
    TScene scene;
    TGroupNode* root = GiveRoot(scene);
    TGroupNode* group = NewGroupNode();
    TTreeItem::InsertChild(group, new KindNode(kPrimitiveInstanceSubtype));
    TTreeItem::InsertChild(group, new KindNode(kPrimitiveInstanceSubtype));
    // Created after the scene and therefore destroyed before it, so the reference it holds stays
    // valid and the scene's own destruction is not reported to it.
    EntryWatcher watcher(scene);
    TTreeItem::InsertChild(root, group);
    // Three nodes enter, the group and two objects, and the group is not an object. Each delivery
    // must see 2; messages sent while nodes were still being registered would give something like
    // 0, 1, 2.
    EXPECT_EQ((std::vector<int32_t>{2, 2, 2}), watcher.countsSeen);
}

// Kept outside the test because the hook is a lambda without captures, which can reach globals but
// not the test's locals.
int gReleasedLists = 0;

TEST(TScene, RenderDataIsDroppedEvenForASubtreeOutsideTheTree) {
    int standIn = 0;
    // Static for the same reason: the lambda that hands out the list cannot capture. It is set
    // again on each run because the address it holds belongs to a local variable.
    static TRenderList* list = nullptr;
    list = reinterpret_cast<TRenderList*>(&standIn);
    gReleasedLists = 0;
    // The list here is just an address to hand out and count. Neither hook reads through it, and
    // nothing else may either.
    const TRenderListHooks previous =
        SetRenderListHooks({[](TScene*) { return list; }, [](TRenderList*) { ++gReleasedLists; }});
    {
        // The inner block ends the scene while the hooks are still in place, since a scene
        // releases a remaining list when it is destroyed.
        TScene scene;
        GiveRoot(scene);
        TGroupNode* loose = NewGroupNode();
        // The group knows its scene but does not hang under the root, which is the situation under
        // test.
        loose->SetScene(&scene);
        // Asks for the list so that there is one to drop; the insertion that follows must release
        // it.
        scene.GetRenderList();
        TTreeItem::InsertChild(loose, new KindNode(kPrimitiveInstanceSubtype));
        // The new object is not registered, yet the render data goes: dropping it depends on the
        // node's scene and not on its being in the tree.
        EXPECT_EQ(0, scene.GetObjectCount());
        EXPECT_EQ(1, gReleasedLists);
        DisposeTree(loose);
    }
    SetRenderListHooks(previous);
}

TEST(TScene, DetachingAnObjectRenumbersTheOthers) {
    TScene scene;
    TGroupNode* root = GiveRoot(scene);
    KindNode* nodes[3];
    // The loop variable is a reference to the array's pointer, so assigning it fills the array.
    for (KindNode*& node : nodes) {
        node = new KindNode(kPrimitiveInstanceSubtype);
        TTreeItem::InsertChild(root, node);
    }
    EXPECT_EQ(3, nodes[2]->GetObjectIndex());
    // Takes out the middle one of 1, 2, 3. The first keeps 1, the third moves down to 2, and the
    // removed node reads 0, which means it is not listed.
    TTreeItem::Remove(nodes[1]);
    ASSERT_EQ(2, scene.GetObjectCount());
    EXPECT_EQ(nodes[0], scene.GetObject(1));
    EXPECT_EQ(nodes[2], scene.GetObject(2));
    EXPECT_EQ(2, nodes[2]->GetObjectIndex());
    EXPECT_EQ(0, nodes[1]->GetObjectIndex());
    // The removed node belongs to the test now, while the other two go with the scene.
    nodes[1]->Dispose(nullptr);
}

/// The paths by which a default camera leaves the tree and is freed.
enum class CameraLeaves { Removed, WithItsGroup, WithTheTakenTree, WithTheTreeACopyReplaces };

TEST(TScene, ADefaultCameraThatLeavesTheTreeIsForgotten) {
    const std::pair<CameraLeaves, const char*> kPaths[] = {
        {CameraLeaves::Removed, "the camera removed"},
        {CameraLeaves::WithItsGroup, "the group holding it removed"},
        {CameraLeaves::WithTheTakenTree, "the tree taken out of the scene"},
        {CameraLeaves::WithTheTreeACopyReplaces, "the tree replaced by a copy without cameras"},
    };
    for (const auto& [path, what] : kPaths) {
        // Adds the path's description to a failure, as the checks after the switch are shared by
        // all of them.
        SCOPED_TRACE(what);
        TScene scene;
        TGroupNode* root = GiveRoot(scene);
        TGroupNode* group = NewGroupNode();
        auto* camera = new KindNode(kCameraSubtype, "Eye");
        TTreeItem::InsertChild(group, camera);
        TTreeItem::InsertChild(root, group);
        // A second child under the root makes TakeTree answer the root. With the group alone it
        // would answer the group and take the root away.
        TTreeItem::InsertChild(root, new KindNode(kPrimitiveInstanceSubtype, "Ball"));
        // Set while the camera is in the tree. From here on the scene holds a pointer that each
        // path must clear before the camera is freed.
        scene.SetDefaultCamera(camera);

        switch (path) {
        case CameraLeaves::Removed:
            TTreeItem::Remove(camera);
            camera->Dispose(nullptr);
            break;
        case CameraLeaves::WithItsGroup:
            TTreeItem::Remove(group);
            DisposeTree(group);
            break;
        case CameraLeaves::WithTheTakenTree:
            // Its new owner frees it: the scene it came from hears nothing.
            TTreeItem::DisposeSubtree(scene.TakeTree(), nullptr);
            break;
        case CameraLeaves::WithTheTreeACopyReplaces: {
            TScene source;
            // The source has an object but no camera, so the copy brings nothing that could take
            // the default camera's place.
            TTreeItem::InsertChild(GiveRoot(source), new KindNode(kPrimitiveInstanceSubtype, "Cube"));
            // The source is copied into the scene, whose former tree is freed together with the
            // default camera.
            source.CopyTo(0, &scene);
            break;
        }
        }
        // As the render settings' camera pane does: the default camera's name, when there is one.
        TString255 name;
        // If the scene still remembered the camera, this call would go to a freed node, as it
        // would for a real user of the setting. The check below then catches the stale pointer
        // itself.
        if (TObjectNode* camera = scene.GetDefaultCamera()) camera->GetName(name);
        EXPECT_EQ(nullptr, scene.GetDefaultCamera());
    }
}

// Masters of the tree -----------------------------------------------------------------------------

/// A scene with a root and one instance of a master named "Ball".
struct BallScene {
    // Ends with the master listed once and used once. Tests count on from there, so a second
    // instance brings the use count to 2.
    BallScene() {
        root = GiveRoot(scene);
        ball = NamedMesh("Ball");
        scene.AddMaster(ball);
        first = Instance(ball);
    }
    TPrimitiveInstance* Instance(TMaster* master, TMasterMap* masters = nullptr) {
        TPrimitiveInstance* node = NewPrimitiveInstance();
        // The master is set before the node enters the tree, because entry is when the scene
        // counts the use, lists the master or swaps a copy for its own. The optional map changes
        // what happens to such a copy.
        node->SetMaster(master);
        TTreeItem::InsertChild(root, node, masters);
        return node;
    }
    TScene scene;
    TGroupNode* root = nullptr;
    TMaster* ball = nullptr;
    TPrimitiveInstance* first = nullptr;
};

TEST(TScene, ACopyOfASceneMasterGivesWayToIt) {
    BallScene s;
    EXPECT_EQ(1, s.ball->GetUseCount());
    TPrimitiveInstance* second = s.Instance(s.ball->Clone(0)); // same name and id; released by the scene
    EXPECT_EQ(s.ball, second->GetMaster());
    // Both instances now share the listed master, so the uses go up while the list stays at one
    // entry.
    EXPECT_EQ(2, s.ball->GetUseCount());
    EXPECT_EQ(1, s.scene.GetMasterCount());

    TMasterMap map;
    TMaster* copy = s.ball->Clone(0);
    TPrimitiveInstance* third = s.Instance(copy, &map);
    // The node is redirected to the scene's master just as without a map.
    EXPECT_EQ(s.ball, third->GetMaster());
    EXPECT_EQ(s.ball, map.Find(copy)) << "with a map the copy is recorded, not released";
    // Since the scene did not release it, the copy is still the test's to release.
    copy->Release();
}

TEST(TScene, AnotherMasterOfTheSameNameJoinsUnderANewNameAndId) {
    BallScene s;
    TMaster* other = NamedMesh("Ball");
    // Read before insertion, because joining the scene gives the master a new id.
    const int32_t oldId = other->GetUniqueId();
    TPrimitiveInstance* node = s.Instance(other);
    // The same name alone does not make it a copy: its id differs from the listed one's, so the
    // node keeps its master and the scene renames it.
    EXPECT_EQ(other, node->GetMaster());
    EXPECT_EQ((std::vector<std::string>{"Ball", "Ball 1"}), MasterNames(s.scene));
    EXPECT_NE(oldId, other->GetUniqueId());
    EXPECT_NE(s.ball->GetUniqueId(), other->GetUniqueId());
    EXPECT_EQ(1, other->GetUseCount());
}

TEST(TScene, TheLastInstanceLeavingTakesItsMasterOffTheList) {
    MessageRecorder recorder;
    BallScene s;
    TPrimitiveInstance* second = s.Instance(s.ball);
    TTreeItem::Remove(second);
    // The count falls from 2 to 1 and the master stays. The next removal brings it to 0, and then
    // the master leaves the list with one message.
    EXPECT_EQ(1, s.ball->GetUseCount());
    EXPECT_EQ(1, s.scene.GetMasterCount());
    TTreeItem::Remove(s.first);
    EXPECT_EQ(0, s.ball->GetUseCount());
    EXPECT_EQ(0, s.scene.GetMasterCount());
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kMasterRemoved));

    // The removed instance still refers to its master, so inserting the node again is enough to
    // list the master again and count one use.
    TTreeItem::InsertChild(s.root, s.first);
    EXPECT_EQ(1, s.scene.GetMasterCount()) << "back with its node";
    EXPECT_EQ(1, s.ball->GetUseCount());
    // This instance was not put back, so the test frees it; the first one goes with the scene.
    second->Dispose(nullptr);
}

TEST(TScene, InstancesAndMastersAreCollectedDepthFirst) {
    BallScene s;
    TGroupNode* group = NewGroupNode();
    TTreeItem::InsertChild(s.root, group);
    TPrimitiveInstance* nested = NewPrimitiveInstance();
    nested->SetMaster(s.ball);
    TTreeItem::InsertChild(group, nested);
    // Added after the group, so it comes behind the nested instance when the tree is walked:
    // first, nested, last.
    TPrimitiveInstance* last = s.Instance(s.ball);
    TMaster* cone = NamedMesh("Cone");
    TPrimitiveInstance* coneNode = s.Instance(cone);

    TPointerList all, firstOnly, masters;
    // The last argument chooses between collecting every instance and stopping at the first one
    // found.
    s.scene.CollectInstances(s.ball, all, true);
    s.scene.CollectInstances(s.ball, firstOnly, false);
    ASSERT_EQ(3, all.Count());
    EXPECT_EQ(s.first, all.At(1));
    EXPECT_EQ(nested, all.At(2));
    EXPECT_EQ(last, all.At(3));
    ASSERT_EQ(1, firstOnly.Count());
    EXPECT_EQ(s.first, firstOnly.At(1));

    s.scene.CollectMasters(masters, s.root);
    ASSERT_EQ(2, masters.Count()) << "each master once";
    // The order is that of the first meeting in the walk: the ball's instance comes before the
    // cone's.
    EXPECT_EQ(s.ball, masters.At(1));
    EXPECT_EQ(cone, masters.At(2));

    // Created this late so that the messages from building the tree are not recorded and the first
    // entry is the one wanted.
    MessageRecorder recorder;
    s.scene.NotifyInstances(ChangeMessage::kNodeMoved, cone);
    ASSERT_EQ(1, recorder.Count(ChangeMessage::kNodeMoved));
    // The message carries the node as a TSceneNode pointer, so the instance is converted to that
    // type before the addresses are compared.
    EXPECT_EQ(static_cast<TSceneNode*>(coneNode), recorder.messages[0].data);
}

TEST(TScene, ReplacedMastersMoveTheirInstances) {
    BallScene s;
    TPrimitiveInstance* second = s.Instance(s.ball);
    TMaster* replacement = NamedMesh("Sphere");
    MessageRecorder recorder;
    s.scene.ReplaceMaster(s.ball, replacement);
    EXPECT_EQ(replacement, s.first->GetMaster());
    EXPECT_EQ(replacement, second->GetMaster());
    EXPECT_EQ(2, replacement->GetUseCount());
    EXPECT_EQ(0, s.ball->GetInstances().Count());
    // Keeps just the messages about the first instance. Swapping its master is reported as the
    // node leaving and entering again, in that order, so that listeners treat it as a new node.
    std::vector<uint32_t> nodeMessages;
    for (const MessageRecorder::Message& m : recorder.messages)
        if (m.data == static_cast<TSceneNode*>(s.first)) nodeMessages.push_back(m.code);
    EXPECT_EQ((std::vector<uint32_t>{ChangeMessage::kNodeLeft, ChangeMessage::kNodeEntered}), nodeMessages);
    // No instance and no list entry holds the old master any more; the one reference left is the
    // caller's.
    EXPECT_EQ(0u, s.ball->Release());
}

TEST(TScene, AnInstanceOfASceneInstancesACopy) {
    TScene scene;
    GiveRoot(scene, "Inside");
    TObjectNode* node = scene.MakeInstance();
    auto* instance = dynamic_cast<TSceneInstance*>(node);
    ASSERT_NE(nullptr, instance);
    TScene* copy = instance->GetInstancedScene();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(&scene, copy);
    // The copy is a separate object but keeps the scene's id, so the two can still be recognised
    // as the same scene.
    EXPECT_EQ(scene.GetUniqueId(), copy->GetUniqueId());
    ASSERT_NE(nullptr, copy->GetTreeRoot());
    EXPECT_EQ("Inside", NameOf(copy->GetTreeRoot()));
    // The instance lets go of the copy first, so that it no longer refers to a scene when that
    // scene is released, nor when the node itself is disposed of.
    instance->SetMaster(nullptr);
    copy->Release();
    instance->Dispose(nullptr);
}

TEST(TScene, TheFirstRootStaysUntilCleared) {
    TScene scene;
    TGroupNode* first = GiveRoot(scene);
    TGroupNode* second = NewGroupNode();
    // Ignored while there is a root, so the caller still owns the second group and can offer it
    // again below.
    scene.SetTreeRoot(second);
    EXPECT_EQ(first, scene.GetTreeRoot());
    // Clearing unhooks the root without freeing it, which is why the test disposes of the first
    // one at the end.
    scene.SetTreeRoot(nullptr);
    EXPECT_EQ(nullptr, scene.GetTreeRoot());
    scene.SetTreeRoot(second);
    EXPECT_EQ(second, scene.GetTreeRoot());
    first->Dispose(nullptr);
}

TEST(TScene, FindNodeByNameAnswersTheFirstInDepthFirstOrder) {
    TScene scene;
    TGroupNode* root = GiveRoot(scene);
    TGroupNode* group = NewGroupNode();
    auto* deep = new KindNode(kPrimitiveInstanceSubtype, "Twin");
    auto* shallow = new KindNode(kPrimitiveInstanceSubtype, "Twin");
    TTreeItem::InsertChild(group, deep);
    // The group goes in before the shallow twin. The walk enters it first and finds the deeper
    // node, so depth does not count, just the order of the walk.
    TTreeItem::InsertChild(root, group);
    TTreeItem::InsertChild(root, shallow);
    EXPECT_EQ(deep, scene.FindNodeByName(TString255("Twin")));
    EXPECT_EQ(nullptr, scene.FindNodeByName(TString255("twin")));
}

TEST(TScene, TakeTreeCombinesALoneChildWithTheRootPlacement) {
    TScene scene;
    TGroupNode* root = GiveRoot(scene);
    // The root's placement must not be lost with the root: {1, 0, 0} combined with the child's {0,
    // 2, 0} gives the expected {1, 2, 0}.
    root->SetPosition({1, 0, 0});
    auto* child = new KindNode(kPrimitiveInstanceSubtype, "Only");
    child->SetPosition({0, 2, 0});
    TTreeItem::InsertChild(root, child);
    scene.AddMaster(NamedMesh("Kept"));
    // Fetched before the tree is taken, because the list is empty afterwards. The pointer adds no
    // reference of its own.
    TMaster* kept = scene.GetMaster(1);

    TSceneNode* taken = scene.TakeTree();
    EXPECT_EQ(child, taken) << "the root went";
    EXPECT_EQ(nullptr, taken->Parent());
    EXPECT_EQ(nullptr, scene.GetTreeRoot());
    EXPECT_EQ(0, scene.GetMasterCount()) << "the masters list is emptied";
    EXPECT_EQ((Vector3{1, 2, 0}), taken->GetPosition());
    taken->Dispose(nullptr);
    EXPECT_EQ(0u, kept->Release()) << "the reference left with the tree";
}

TEST(TScene, TakeTreeAnswersTheRootOfSeveralChildren) {
    TScene scene;
    // A scene without a tree answers null.
    EXPECT_EQ(nullptr, scene.TakeTree());
    TGroupNode* root = GiveRoot(scene);
    root->SetPosition({1, 0, 0});
    auto* a = new KindNode(kPrimitiveInstanceSubtype);
    auto* b = new KindNode(kPrimitiveInstanceSubtype);
    TTreeItem::InsertChild(root, a);
    TTreeItem::InsertChild(root, b);
    EXPECT_EQ(root, scene.TakeTree());
    // With several children the root itself is returned and keeps its placement, so the children's
    // positions stay relative to it.
    EXPECT_EQ((Vector3{0, 0, 0}), a->GetPosition());
    DisposeTree(root);
}

TEST(TScene, UngroupChildrenAnswersThemInOrderPlacedByTheRoot) {
    TScene empty;
    // An empty scene gives an empty list, not a null pointer.
    EXPECT_EQ(0, UngroupChildren(empty)->Count());

    TScene scene;
    TGroupNode* root = GiveRoot(scene);
    root->SetPosition({0, 0, 5});
    auto* a = new KindNode(kPrimitiveInstanceSubtype);
    auto* b = new KindNode(kPrimitiveInstanceSubtype);
    a->SetPosition({1, 0, 0});
    b->SetPosition({0, 1, 0});
    TTreeItem::InsertChild(root, a);
    TTreeItem::InsertChild(root, b);
    // Tells each node its scene explicitly, so that the null checks below show the link being
    // cleared rather than one that was never set.
    root->SetSceneInSubtree(&scene);
    scene.AddMaster(NamedMesh("Mesh"));
    TMaster* master = scene.GetMaster(1);
    std::unique_ptr<TPointerList> children = UngroupChildren(scene);
    ASSERT_EQ(2, children->Count());
    // Nothing taken out points at the scene, which may go before them.
    EXPECT_EQ(nullptr, a->GetScene());
    EXPECT_EQ(nullptr, b->GetScene());
    EXPECT_EQ(nullptr, master->GetScene());
    EXPECT_EQ(0u, master->Release()) << "the reference left with the nodes";
    EXPECT_EQ(a, children->At(1));
    EXPECT_EQ(b, children->At(2));
    EXPECT_EQ(nullptr, a->Parent());
    // Each child takes over the root's offset, as the root is gone: {1, 0, 0} and {0, 0, 5} give
    // {1, 0, 5}.
    EXPECT_EQ((Vector3{1, 0, 5}), a->GetPosition());
    EXPECT_EQ((Vector3{0, 1, 5}), b->GetPosition());
    EXPECT_EQ(nullptr, scene.GetTreeRoot());
    a->Dispose(nullptr);
    b->Dispose(nullptr);
}

// Copying and destruction -------------------------------------------------------------------------

TEST(TScene, CloneCopiesTreePositionsAndCounters) {
    TScene scene;
    TGroupNode* root = GiveRoot(scene);
    TGroupNode* group = NewGroupNode();
    group->SetName(TString255("Shelf"));
    auto* camera = new KindNode(kCameraSubtype, "Eye");
    TTreeItem::InsertChild(group, new KindNode(kPrimitiveInstanceSubtype, "Book"));
    TTreeItem::InsertChild(group, camera);
    TTreeItem::InsertChild(root, group);
    auto* position = new TCameraPosition;
    position->SetName(TString31("Front"));
    TTransform placement;
    placement.SetPosition({1, 2, 3});
    position->SetTransform(placement);
    scene.AddCameraPosition(position);
    // Four different values, in the order lights, cameras, groups, objects, so that two counters
    // swapped in the copy would show.
    scene.SetCounters(1, 2, 3, 4);

    // Without a check for itself as the target, the copy would clear or double the very lists it
    // reads from.
    scene.CopyTo(0, &scene);
    EXPECT_EQ(1, scene.GetCameraPositionCount()) << "a copy onto itself changes nothing";

    auto* copy = static_cast<TScene*>(scene.Clone(0));
    ASSERT_NE(nullptr, copy->GetTreeRoot());
    EXPECT_NE(root, copy->GetTreeRoot());
    EXPECT_EQ(copy, copy->GetTreeRoot()->GetScene());
    ASSERT_NE(nullptr, copy->FindNodeByName(TString255("Shelf")));
    // The book and the camera; the group is copied as well but is not an object.
    ASSERT_EQ(2, copy->GetObjectCount());
    EXPECT_EQ("Book", NameOf(copy->GetObject(1)));
    EXPECT_NE(scene.GetObject(1), copy->GetObject(1)) << "the copy lists its own nodes";
    EXPECT_TRUE(copy->GetObject(1)->IsInScene());
    ASSERT_EQ(1, copy->GetCameraCount());
    EXPECT_NE(camera, copy->GetCamera(1));
    ASSERT_EQ(1, copy->GetCameraPositionCount());
    EXPECT_STREQ("Front", copy->GetCameraPosition(1)->GetName().GetText());
    EXPECT_EQ((Vector3{1, 2, 3}), copy->GetCameraPosition(1)->GetTransform()->GetPosition());
    EXPECT_EQ(1, copy->GetLightCounter());
    EXPECT_EQ(2, copy->GetCameraCounter());
    EXPECT_EQ(3, copy->GetGroupCounter());
    EXPECT_EQ(4, copy->GetObjectCounter());
    // A clone keeps the id, so ids alone cannot tell a scene from its copy.
    EXPECT_EQ(scene.GetUniqueId(), copy->GetUniqueId());
    copy->Release();
}

TEST(TScene, ANestedSceneBorrowsTheOwnersServicesAndLeavesThemIntact) {
    TScene owner;
    auto* nested = new TScene;
    // Fetched before the owner is set: alone, the scene has a manager of its own, and it must
    // change over to the owner's once nested.
    TTimeManager* ownManager = nested->GetTimeManager();
    ASSERT_NE(nullptr, ownManager);
    EXPECT_EQ(nested, nested->GetSettingsScene());
    nested->SetScene(&owner);
    EXPECT_EQ(owner.GetTimeManager(), nested->GetTimeManager());
    EXPECT_EQ(&owner, nested->GetSettingsScene());
    nested->Release();
    owner.GetTimeManager()->SetMode(true); // still alive: the nested scene only forgot it
    EXPECT_EQ(0, owner.GetTime());

    // Goes through the other way out, where the owner is taken away while the scene lives on. It
    // must then return to its own services and not keep pointers into the owner.
    auto* leaving = new TScene;
    leaving->SetScene(&owner);
    leaving->SetScene(nullptr);
    EXPECT_NE(owner.GetTimeManager(), leaving->GetTimeManager()) << "on its own again, with its own manager";
    EXPECT_EQ(leaving, leaving->GetSettingsScene());
    leaving->Release();
}

TEST(TScene, EffectsAreHandedOverAndTheCallersReferenceReleased) {
    effects_test::EffectsEnvironment environment(anim_test::AnimationEnvironment::Engine::None);
    // One row per effect, with the member functions that set and read it, so that all four slots
    // go through the same checks.
    struct Slot {
        OSType family, id;
        void (TScene::*set)(TPluginDataComponent*);
        TPluginDataComponent* (TScene::*get)();
    };
    const Slot slots[] = {{'atmo', 'fog ', &TScene::SetAtmosphere, &TScene::GetAtmosphere},
                          {'back', 'colo', &TScene::SetBackground, &TScene::GetBackground},
                          {'drop', 'pict', &TScene::SetBackdrop, &TScene::GetBackdrop},
                          {'ambi', 'ambx', &TScene::SetAmbient, &TScene::GetAmbient}};
    TScene scene;
    ASSERT_NE(nullptr, scene.GetEffects());
    EXPECT_EQ(&scene, scene.GetEffects()->GetOwnerScene());
    for (const Slot& s : slots) {
        TPluginDataComponent* component = environment.New(s.family, s.id);
        component->AddRef(); // the test's own, to watch the count
        (scene.*s.set)(component);
        // The count goes from 1 to 2 with AddRef and back to 1 when the setter drops the caller's
        // reference. Callers must not use a component after passing it unless they hold another.
        // The one left is the test's, so the scene's effect is compared by type and not by
        // address.
        EXPECT_EQ(1, effects_test::ReferencesOf(component)) << "the caller's reference went";
        ASSERT_NE(nullptr, (scene.*s.get)());
        EXPECT_EQ(s.id, (scene.*s.get)()->GetType());
        component->Release();
    }

    auto* nested = new TScene;
    nested->SetScene(&scene);
    EXPECT_EQ(scene.GetEffects(), nested->GetEffects()) << "a nested scene uses its owner's";
    nested->Release();
    // Releasing the nested scene must not take the borrowed effects with it.
    EXPECT_NE(nullptr, scene.GetAtmosphere());
}

// Services ----------------------------------------------------------------------------------------

int gListsMade = 0;
int gListsReleased = 0;
// Just its address is used, as a recognisable list pointer; neither hook reads or writes the
// value.
int gListStandIn = 0;

TRenderList* MakeCountedList(TScene*) {
    ++gListsMade;
    // Gives other threads a chance to run in the middle of making the list, which makes a second,
    // simultaneous call more likely to show if GetRenderList allowed one.
    std::this_thread::yield();
    return reinterpret_cast<TRenderList*>(&gListStandIn);
}

void ReleaseCountedList(TRenderList*) {
    ++gListsReleased;
}

TEST(TScene, TheRenderListIsMadeOnceForAllThreadsAndReleasedWhenInvalid) {
    // Declared first so that it covers the worker threads and the scene from start to end.
    OSThreadingScope threading;
    gListsMade = gListsReleased = 0;
    const TRenderListHooks previous = SetRenderListHooks({&MakeCountedList, &ReleaseCountedList});
    {
        TScene scene;
        std::vector<std::thread> workers;
        // The workers count mismatches in an atomic and the check is made after they have been
        // joined, which keeps the assertions on the main thread.
        std::atomic<int> wrong{0};
        for (int i = 0; i < 8; ++i)
            workers.emplace_back([&] {
                if (scene.GetRenderList() != reinterpret_cast<TRenderList*>(&gListStandIn)) ++wrong;
            });
        for (std::thread& worker : workers) worker.join();
        EXPECT_EQ(0, wrong.load());
        // All eight threads received the same list, and it was made by one of them while the
        // others waited for it or found it ready.
        EXPECT_EQ(1, gListsMade);

        scene.InvalidateRenderData();
        EXPECT_EQ(1, gListsReleased);
        scene.ReleaseRenderList();
        EXPECT_EQ(1, gListsReleased) << "nothing left to release";
        // After an invalidation the next request makes a new list, which brings the count to 2.
        scene.GetRenderList();
        EXPECT_EQ(2, gListsMade);
    }
    EXPECT_EQ(2, gListsReleased) << "the scene's destruction releases its list";
    SetRenderListHooks(previous);
}

std::vector<TWindowLayout*> gDisposedLayouts;

TEST(TScene, AReplacedOrLeftWindowLayoutIsDestroyed) {
    gDisposedLayouts.clear();
    // Records each destroyed layout instead of freeing it, as the layouts here are addresses of
    // local integers.
    const TWindowLayoutHooks previous =
        SetWindowLayoutHooks({.dispose = [](TWindowLayout* layout) { gDisposedLayouts.push_back(layout); }});
    // Two separate variables give two distinct addresses, and they are declared outside the block
    // because the scene still holds one when it ends.
    int first = 0, second = 0;
    auto* a = reinterpret_cast<TWindowLayout*>(&first);
    auto* b = reinterpret_cast<TWindowLayout*>(&second);
    {
        TScene scene;
        scene.SetWindowLayout(a);
        // The scene owns the layout it is given: setting another destroys the first, and the
        // scene's destruction takes the second. Setting the first destroys nothing.
        scene.SetWindowLayout(b);
        EXPECT_EQ(std::vector<TWindowLayout*>{a}, gDisposedLayouts);
        EXPECT_EQ(b, scene.GetWindowLayout());
    }
    EXPECT_EQ((std::vector<TWindowLayout*>{a, b}), gDisposedLayouts);
    SetWindowLayoutHooks(previous);
}

class SceneRenderingProbe final : public KRenderingProbe {
public:
    // Answers true for the one chosen scene; while the field is null, no existing scene counts as
    // rendering.
    bool IsRendering(TScene* scene) override { return scene == rendering; }
    TScene* rendering = nullptr;
};

TEST(TScene, NotificationsAreRefusedOnlyWhileTheSceneRenders) {
    TScene scene, other;
    SceneRenderingProbe probe;
    probe.rendering = &other;
    // The probe lives in this test, so it has to be uninstalled before the test ends or later
    // queries would reach a dead object.
    KRenderingProbe* previous = SetRenderingProbe(&probe);
    EXPECT_TRUE(scene.AcceptsNotifications());
    EXPECT_FALSE(other.AcceptsNotifications());
    SetRenderingProbe(previous);
    // Relies on no probe having been installed before this test, as the previous one is back in
    // place by now.
    EXPECT_TRUE(other.AcceptsNotifications()) << "without a probe no scene renders";
}

TEST(TScene, CommentAndEmptyBoundingBox) {
    TScene scene;
    TString255 comment;
    scene.GetComment(comment);
    EXPECT_STREQ("", comment.GetText());
    scene.SetComment(TString255("Made on a Monday"));
    scene.GetComment(comment);
    EXPECT_STREQ("Made on a Monday", comment.GetText());
    BBox3 box;
    // The box is altered before the call, since the check is about what GetBoundingBox writes and
    // not about what the caller passed in.
    box.minimum = {0, 0, 0};
    scene.GetBoundingBox(box);
    EXPECT_EQ(BBox3{}, box) << "no tree: the empty box";
    // Start values that differ from the expected size, so a scene with no tree must still supply
    // 100 by 100 itself.
    float width = 0, height = 0;
    scene.GetImageSize(width, height);
    EXPECT_EQ(100, width);
    EXPECT_EQ(100, height);
}

} // namespace

}  // namespace TSceneTestFile

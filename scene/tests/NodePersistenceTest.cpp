/*
 * Checks how scene nodes are written as tokens and read back, in the current form and in the older
 * one that needs a conversion. Most tests either parse a literal block with ReadRoot or write a
 * tree with WrittenNode, then inspect the nodes or the text. The version being written, and
 * whether cameras and lights are stored, are program-wide settings, so scope objects change them
 * and put them back. Old-form trees follow a fixed order: fill the placement records, write, free
 * them; then read, convert, and free again. The later tests cover placements that conversion must
 * restructure, failing input, and component references.
 */
#include "scene/NodePersistence.h"
#include "scene/MotionPath.h"

#include "foundation/CoThreads.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "foundation/tests/support/WorkCoThread.h"
#include "scene/SceneFileVersion.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TLegacyPlacement.h"
#include "scene/TLinkComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TOwningComponentList.h"
#include "scene/TScene.h"
#include "scene/TShadingElement.h"
#include "scene/TTransform.h"
#include "scene/tests/DeformerTestSupport.h"
#include "scene/tests/LinkTestSupport.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace NodePersistenceTestFile {

namespace {

using namespace node_test;

/// Sets the scene file version being written for its lifetime.
class VersionScope {
public:
    // The old version is saved in the initialiser list, before the body replaces it. Restoring in
    // the destructor also covers a test that leaves early through a failed ASSERT. Scopes nest,
    // the inner one ending first.
    explicit VersionScope(int16_t version) : fSaved(GetSceneFileVersion()) { SetSceneFileVersion(version); }
    ~VersionScope() { SetSceneFileVersion(fSaved); }
    VersionScope(const VersionScope&) = delete;
    VersionScope& operator=(const VersionScope&) = delete;

private:
    int16_t fSaved;
};

/// Sets whether cameras and lights are stored for its lifetime.
class StoredCamerasScope {
public:
    explicit StoredCamerasScope(bool stored) : fSaved(AreCamerasAndLightsStored()) {
        SetCamerasAndLightsStored(stored);
    }
    ~StoredCamerasScope() { SetCamerasAndLightsStored(fSaved); }
    StoredCamerasScope(const StoredCamerasScope&) = delete;
    StoredCamerasScope& operator=(const StoredCamerasScope&) = delete;

private:
    bool fSaved;
};

// Lets a unique_ptr dispose of a whole tree through DisposeTree, also when a read fails halfway
// and the stack unwinds.
struct TreeDisposer {
    void operator()(TSceneNode* root) const { DisposeTree(root); }
};
using Tree = std::unique_ptr<TGroupNode, TreeDisposer>;

/// An object node of a chosen subtype written under its own key, as cameras, lights and
/// instances are.
class KeyedObject final : public TObjectNode {
public:
    KeyedObject(int32_t subtype, OSType key) : fSubtype(subtype), fKey(key) {}
    TTreeItem* Clone(int32_t, TMasterMap*) override { return nullptr; }
    using TObjectNode::Clone;
    void Dispose(TPointerList*) override { delete this; }
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    int32_t GetSubtype() override { return fSubtype; }
    OSType GetTokenKey() override { return fKey; }
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~KeyedObject();
    }

private:
    int32_t fSubtype;
    OSType fKey;
};

/// The tree root as the scene reader makes it: a group with a record, reading `block`.
Tree ReadRoot(const std::string& block) {
    Tree root(NewGroupNode());
    // The root needs its record before reading starts. Nothing is converted here: a test that
    // reads old-form placements must call ConvertLegacyPlacements and then FreeLegacyPlacements
    // itself.
    root->MakeLegacyPlacement();
    Reader in(block);
    root->ReadBlock(*in);
    return root;
}

std::string WrittenNode(TSceneNode& node) {
    // The text holds the node's keys without enclosing braces, so a test that reads it back wraps
    // it in "{" and "}" first. Its form depends on the scene file version set at the time of the
    // call.
    return Written([&](TStream& out) { node.WriteTokens(out); });
}

// Children are numbered from 1. An index past the last child gives null.
TSceneNode* ChildAt(TSceneNode* parent, int index) {
    TTreeItem* item = parent->FirstChild();
    for (int i = 1; item && i < index; ++i) item = item->NextSibling();
    return static_cast<TSceneNode*>(item);
}

int ChildCount(TSceneNode* node) {
    int count = 0;
    for (TTreeItem* item = node->FirstChild(); item; item = item->NextSibling()) ++count;
    return count;
}

void ExpectSameTransform(const TTransform& expected, const TTransform& actual, float tolerance) {
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.GetMatrix().m[i], actual.GetMatrix().m[i], tolerance) << i;
    ExpectVectorNear(expected.GetPosition(), actual.GetPosition(), tolerance);
    EXPECT_NEAR(expected.GetScale(), actual.GetScale(), tolerance);
    ExpectVectorNear(expected.GetHotPoint(), actual.GetHotPoint(), tolerance);
    ExpectVectorNear(expected.GetAxisScale(), actual.GetAxisScale(), tolerance);
}

/// The two trees have the same shape, kinds, names, flags and local transforms.
void ExpectSameTree(TSceneNode* expected, TSceneNode* actual, float tolerance) {
    // The kinds must agree before anything else, because the casts to TObjectNode below depend on
    // them. A failed ASSERT returns from this call alone; the callers further up the recursion go
    // on with the next sibling.
    ASSERT_EQ(expected->GetKind(), actual->GetKind());
    if (expected->GetKind() == kObjectNodeKind) {
        EXPECT_EQ(static_cast<TObjectNode*>(expected)->GetSubtype(),
                  static_cast<TObjectNode*>(actual)->GetSubtype());
    }
    TString255 a, b;
    expected->GetName(a);
    actual->GetName(b);
    EXPECT_STREQ(a.GetText(), b.GetText());
    EXPECT_EQ(expected->IsVisible(), actual->IsVisible()) << a.GetText();
    EXPECT_EQ(expected->CastsShadows(), actual->CastsShadows()) << a.GetText();
    EXPECT_EQ(expected->IsTransformAnimated(), actual->IsTransformAnimated()) << a.GetText();
    EXPECT_EQ(expected->GetShown(), actual->GetShown()) << a.GetText();
    ExpectSameTransform(*expected->GetLocalTransform(), *actual->GetLocalTransform(), tolerance);
    // Equal counts are required before the recursion, or ChildAt would return null for the shorter
    // tree.
    ASSERT_EQ(ChildCount(expected), ChildCount(actual)) << a.GetText();
    for (int i = 1; i <= ChildCount(expected); ++i)
        ExpectSameTree(ChildAt(expected, i), ChildAt(actual, i), tolerance);
}

TGroupNode* AddGroup(TSceneNode* parent, const char* name) {
    TGroupNode* group = NewGroupNode();
    group->SetName(TString63(name));
    TTreeItem::InsertChild(parent, group);
    return group;
}

void Place(TSceneNode* node, const Matrix3& matrix, Vector3 position, float scale, Vector3 hotPoint,
           Vector3 axisScale) {
    TTransform t;
    t.SetMatrix(matrix);
    t.SetPosition(position);
    t.SetScale(scale);
    t.SetHotPoint(hotPoint);
    t.SetAxisScale(axisScale);
    node->AssignLocalTransform(t);
    node->InvalidateTransform();
}

/// A tree with every kind of placement the old form can hold: rotations and uniform scales
/// everywhere, axis scales on groups only above unrotated nodes, an object with a child.
Tree SampleTree() {
    Tree root(NewGroupNode());
    TGroupNode* arm = AddGroup(root.get(), "arm");
    Place(arm, RotationZ(0.5f), {1, 2, 3}, 2, {0.5f, 0, 0}, {1, 1, 1});
    TGroupNode* hand = AddGroup(arm, "hand");
    Place(hand, RotationX(-0.25f), {0, 4, -1}, 0.5f, {0, 0, 1}, {1, 1, 1});
    TPrimitiveInstance* finger = NewPrimitiveInstance();
    finger->SetName(TString63("finger"));
    TTreeItem::InsertChild(hand, finger);
    // An object may carry an axis scale above a rotated child: the nail below is turned about x,
    // and conversion still leaves it in place. Only a scaled group makes conversion move a rotated
    // node out.
    Place(finger, RotationZ(1.0f), {2, 0, 0}, 1.5f, {0, 1, 0}, {3, 1, 0.5f});
    TPrimitiveInstance* nail = NewPrimitiveInstance();
    nail->SetName(TString63("nail"));
    TTreeItem::InsertChild(finger, nail);
    Place(nail, RotationX(0.3f), {0, 0, 2}, 1, {0, 0, 0}, {1, 2, 1});
    TGroupNode* stretched = AddGroup(root.get(), "stretched");
    Place(stretched, RotationZ(0.75f), {-3, 0, 0}, 1, {1, 1, 1}, {2, 1, 4});
    TPrimitiveInstance* inner = NewPrimitiveInstance();
    inner->SetName(TString63("inner"));
    TTreeItem::InsertChild(stretched, inner);
    // The matrix stays the identity on purpose. A rotated node under this stretched group would be
    // moved out of it by the conversion, and the tree comparison would then fail on its shape.
    Place(inner, Matrix3{}, {1, 1, 1}, 2, {0, 0, 0}, {1, 3, 1});
    return root;
}

// Node keys -------------------------------------------------------------------------------------

TEST(NodePersistence, ANewGroupWritesTheNodeKeysThenItsOwnInOrder) {
    VersionScope version(4);
    TGroupNode group;
    // Version 4 writes the placement as 'tran', and an untouched one shows its position alone:
    // rotation, scale and hot point are left out at their defaults. The box limits of 16 and -16
    // are what a new group holds.
    EXPECT_EQ("AnTr 1\r\nCloa 1\r\nCast 1\r\ntran {\r\n po 0,0,0\r\n }\r\nMPSt 0\r\n"
              "boxM 16,16,16\r\nboxm -16,-16,-16\r\nopen 1\r\n",
              WrittenNode(group))
        << "no 'nm  ' for an empty name, no 'shLv' for every view";

    group.SetName(TString31("Lid"));
    group.SetShown(0);
    group.SetVisible(false);
    group.SetOpenFlag(false);
    // An axis scale other than 1,1,1 is what brings in the 'xyzS' key; the first text above has
    // none.
    group.GetLocalTransform()->SetAxisScale({1, 2, 1});
    EXPECT_EQ("nm \"Lid\"\r\nAnTr 1\r\nCloa 0\r\nCast 1\r\ntran {\r\n po 0,0,0\r\n }\r\nxyzS 1,2,1\r\n"
              "shLv 0\r\nMPSt 0\r\nboxM 16,16,16\r\nboxm -16,-16,-16\r\nopen 0\r\n",
              WrittenNode(group));
}

TEST(NodePersistence, ShownMaskReadsAsAllViewsOrNone) {
    // The stored number is reduced to all or nothing: any value but zero reads as -1, every bit
    // set, so 5 does not survive as the two views its bits would name.
    const struct {
        const char* text;
        int32_t mask;
    } cases[] = {{"5", -1}, {"0", 0}, {"-1", -1}, {"1", -1}};
    for (const auto& c : cases) {
        Tree root = ReadRoot(std::string("{ shLv ") + c.text + " }");
        EXPECT_EQ(c.mask, root->GetShown()) << c.text;
    }
}

TEST(NodePersistence, GroupKeysReadBackWithoutMarkingTheBoxValid) {
    // Each flag is given the opposite of what a new group writes, so every expectation proves that
    // its key was read. The two box keys differ only in the case of their last letter: 'boxM' is
    // the maximum, 'boxm' the minimum.
    Tree root = ReadRoot("{ nm \"Box\" Cloa 0 Cast 0 AnTr 0 boxM 1,2,3 boxm -1,-2,-3 open 0 }");
    EXPECT_FALSE(root->IsVisible());
    EXPECT_FALSE(root->CastsShadows());
    EXPECT_FALSE(root->IsTransformAnimated());
    EXPECT_FALSE(root->IsOpen());
    // The box is kept as read but not marked valid.
    EXPECT_FALSE(root->IsBoxValid());
    ExpectVectorNear({1, 2, 3}, root->GetStoredBox().maximum, 0);
    ExpectVectorNear({-1, -2, -3}, root->GetStoredBox().minimum, 0);
}

TEST(NodePersistence, MotionPathShownNeedsAnimation) {
    {
        // The first environment sits in its own block so that it is gone before the second one is
        // set up. The same input then gives 0 without an animation engine and 1 with one.
        anim_test::AnimationEnvironment none(anim_test::AnimationEnvironment::Engine::None);
        EXPECT_NE(std::string::npos, WrittenNode(*ReadRoot("{ MPSt 1 }")).find("MPSt 0"));
    }
    anim_test::AnimationEnvironment installed(anim_test::AnimationEnvironment::Engine::Installed);
    EXPECT_NE(std::string::npos, WrittenNode(*ReadRoot("{ MPSt 1 }")).find("MPSt 1"));
}

TEST(NodePersistence, AShownMotionPathReadGivesTheNodeItsMotionPathRecord) {
    {
        anim_test::AnimationEnvironment none(anim_test::AnimationEnvironment::Engine::None);
        EXPECT_EQ(nullptr, ReadRoot("{ MPSt 1 }")->GetMotionPath()) << "not shown without animation";
    }
    anim_test::AnimationEnvironment installed(anim_test::AnimationEnvironment::Engine::Installed);
    EXPECT_EQ(nullptr, ReadRoot("{ MPSt 0 }")->GetMotionPath());
    // The tree is held in a variable here, unlike above, because the record is examined after the
    // read and points back at its node.
    Tree shown = ReadRoot("{ MPSt 1 }");
    TMotionPathRecord* record = shown->GetMotionPath();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(shown.get(), record->node);
    EXPECT_EQ(1, record->showKeys);
    // The record stays when the path is hidden again.
    shown->SetMotionPathShown(false);
    EXPECT_EQ(record, shown->GetMotionPath());
}

TEST(NodePersistence, AShadingElementIsReadAndWrittenFromVersion4On) {
    Tree root = ReadRoot("{ sh { } }");
    ASSERT_NE(nullptr, root->GetShading());
    {
        VersionScope version(4);
        EXPECT_NE(std::string::npos, WrittenNode(*root).find("MPSt 0\r\nsh {\r\n }\r\nboxM"));
    }
    VersionScope version(3);
    // This holds for a group's element. A primitive instance writes its 'sh' block in version 3 as
    // well, as the next test shows.
    EXPECT_EQ(std::string::npos, WrittenNode(*root).find("sh {"));
}

TEST(NodePersistence, AnInstancesMappingKindSurvivesASaveAndOpenInEveryVersion) {
    // A new instance of a master without shading is mapped by projection (kind 3).
    for (int16_t v : {3, 4, 5}) {
        // Each version gets a fresh tree, since the instance is written, read and written again
        // under the same version scope.
        Tree original(NewGroupNode());
        TPrimitiveInstance* instance = NewPrimitiveInstance();
        TTreeItem::InsertChild(original.get(), instance);
        instance->GetShadingElement()->SetMappingKind(3);
        VersionScope version(v);
        const std::string text = WrittenNode(*original);
        EXPECT_NE(std::string::npos, text.find("sh {\r\n   mapk 3\r\n")) << text;
        Tree copy = ReadRoot("{\r\n" + text + "}");
        // Run for all three versions alike: conversion must leave nodes that need none unchanged,
        // or the second text would differ from the first.
        ConvertLegacyPlacements(copy.get());
        FreeLegacyPlacements(copy.get());
        auto* read = dynamic_cast<TPrimitiveInstance*>(ChildAt(copy.get(), 1));
        ASSERT_NE(nullptr, read) << text;
        ASSERT_NE(nullptr, read->GetShadingElement());
        EXPECT_EQ(3, read->GetShadingElement()->GetMappingKind()) << "version " << v;
        EXPECT_EQ(text, WrittenNode(*copy)) << "version " << v;
    }
}

// Children --------------------------------------------------------------------------------------

TEST(NodePersistence, ChildCodesMakeTheirNodesAndOthersAreSkipped) {
    // The unknown code 'zz' is skipped together with its whole block, including the group nested
    // in it, so five children remain of the six entries. The root's name comes last to show that
    // the reader resumes at the right place after the child list.
    Tree root =
        ReadRoot("{ so { gr { nm \"g\" } inpr { nm \"p\" } zz { nm \"?\" so { gr { } } } in { nm \"o\" }"
                 " insc { nm \"s\" } ca { nm \"c\" } } nm \"root\" }");
    // A subtype of 0 marks an entry that is a plain group; the loop then skips the subtype check,
    // whose cast needs an object node.
    const struct {
        int32_t kind, subtype;
        const char* name;
    } expected[] = {{kGroupNodeKind, 0, "g"},
                    {kObjectNodeKind, kPrimitiveInstanceSubtype, "p"},
                    {kObjectNodeKind, kPrimitiveInstanceSubtype, "o"},
                    {kObjectNodeKind, kSceneInstanceSubtype, "s"},
                    {kObjectNodeKind, kCameraSubtype, "c"}};
    ASSERT_EQ(5, ChildCount(root.get()));
    for (int i = 0; i < 5; ++i) {
        TSceneNode* child = ChildAt(root.get(), i + 1);
        EXPECT_EQ(expected[i].kind, child->GetKind()) << i;
        if (expected[i].subtype) {
            EXPECT_EQ(expected[i].subtype, static_cast<TObjectNode*>(child)->GetSubtype());
        }
        TString255 name;
        child->GetName(name);
        EXPECT_STREQ(expected[i].name, name.GetText());
        EXPECT_NE(nullptr, child->GetLegacyPlacement()) << "every child read gets a record";
    }
    TString255 name;
    root->GetName(name);
    EXPECT_STREQ("root", name.GetText()) << "reading goes on after the children";
}

TEST(NodePersistence, AnOldInstanceOfASceneMasterReadsAsASceneInstance) {
    // Declared before the tree, so the scene is still there when the tree that refers to it is
    // disposed of.
    TScene scene;
    auto* nested = new TScene;
    nested->SetName(TString255("Nest"));
    scene.AddMaster(nested);
    auto* ball = new TMeshPrimitive;
    ball->SetName(TString255("Ball"));
    scene.AddMaster(ball);
    Tree root(NewGroupNode());
    // The record's scene is where a master name is looked up. "Nest" names a scene there, so its
    // 'in' node becomes a scene instance, while "Ball" names a mesh and stays a primitive
    // instance. In the test before this one no scene is set, and 'in' stays a primitive instance.
    root->MakeLegacyPlacement().scene = &scene;
    Reader in("{ so { in { ob \"Nest\" nm \"n\" so { gr { nm \"below\" } } } in { ob \"Ball\" } } }");
    root->ReadBlock(*in);

    ASSERT_EQ(2, ChildCount(root.get()));
    auto* first = static_cast<TObjectNode*>(ChildAt(root.get(), 1));
    auto* second = static_cast<TObjectNode*>(ChildAt(root.get(), 2));
    EXPECT_EQ(kSceneInstanceSubtype, first->GetSubtype());
    EXPECT_EQ(kPrimitiveInstanceSubtype, second->GetSubtype());
    TString255 name;
    first->GetName(name);
    EXPECT_STREQ("n", name.GetText());
    ASSERT_NE(nullptr, first->GetLegacyPlacement()) << "the record moves to the scene instance";
    EXPECT_STREQ("Nest", first->GetLegacyPlacement()->masterName.GetText());
    EXPECT_EQ(1, ChildCount(first)) << "what the old node read stays below the instance";
}

TEST(NodePersistence, ChildrenAreWrittenUnderTheirOwnKeysAndCamerasAndLightsOnlyWhenStored) {
    VersionScope version(4);
    TGroupNode root;
    TTreeItem::InsertChild(&root, new KeyedObject(kCameraSubtype, 'ca  '));
    TTreeItem::InsertChild(&root, new KeyedObject(kLightSubtype, 'li  '));
    const std::string withThem = WrittenNode(root);
    EXPECT_NE(std::string::npos, withThem.find("so {\r\n ca {\r\n")) << withThem;
    EXPECT_NE(std::string::npos, withThem.find(" }\r\n li {\r\n")) << withThem;

    std::string without;
    {
        StoredCamerasScope leftOut(false);
        without = WrittenNode(root);
    }
    // The child list is written because the group has children, even if all of them are left out.
    // A group with no children writes no 'so' at all, as the first test shows.
    EXPECT_NE(std::string::npos, without.find("MPSt 0\r\nso {\r\n }\r\nboxM")) << "still opened and closed";

    // The root lives on the stack, so its heap-made children are detached and disposed of by hand
    // before it goes. Removing each child first is what moves the loop on to the next.
    while (TTreeItem* child = root.FirstChild()) {
        TTreeItem::Remove(child);
        child->Dispose(nullptr);
    }
}

TEST(NodePersistence, AVersion3WriteUsesTheOldInstanceCodeAndNoNewPlacementKeys) {
    Tree root = SampleTree();
    TTreeItem::InsertChild(root.get(), new TSceneInstance);
    // The old form is written from the placement records, so they are filled once the tree is
    // complete, with the scene instance already in it, and freed after the write.
    FillLegacyPlacements(root.get());
    VersionScope version(3);
    const std::string text = WrittenNode(*root);
    FreeLegacyPlacements(root.get());
    // These are plain substring searches over the whole text, names included, so no node name in
    // the sample tree may contain one of these codes.
    for (const char* absent : {"tran", "AnTr", "Cloa", "Cast", "xyzS", "inpr", "insc"})
        EXPECT_EQ(std::string::npos, text.find(absent)) << absent;
    size_t instances = 0;
    for (size_t at = text.find(" in {"); at != std::string::npos; at = text.find(" in {", at + 1))
        ++instances;
    // The three primitive instances of the sample tree and the added scene instance all use the
    // one old code.
    EXPECT_EQ(4u, instances) << text;
    EXPECT_NE(std::string::npos, text.find("ma 1,0,0,0,0,1,0,0,0,0,1,0,1,1,1,1\r\nhp 0,0,0\r\n")) << text;
}

// Round trips -------------------------------------------------------------------------------------

TEST(NodePersistence, AVersion4TreeReadsBackAsWritten) {
    VersionScope version(4);
    Tree original(NewGroupNode());
    // The quotes in this name check that they are escaped on writing and restored on reading; the
    // empty name further down checks that a missing 'nm' reads back as empty.
    TGroupNode* a = AddGroup(original.get(), "a \"quoted\"");
    Place(a, RotationZ(0.5f), {1, -2, 3.5f}, 2, {0.25f, 0, 0}, {2, 1, 0.5f});
    a->SetVisible(false);
    a->SetCastsShadows(false);
    a->SetTransformAnimated(false);
    a->SetShown(0);
    TGroupNode* b = AddGroup(a, "b");
    Place(b, RotationX(-1), {0, 0, 7}, 0.75f, {1, 2, 3}, {1, 1, 1});
    AddGroup(a, "");
    AddGroup(original.get(), "c");

    const std::string text = WrittenNode(*original);
    Tree copy = ReadRoot("{\r\n" + text + "}");
    // The tolerance allows for numbers that pass through decimal text and come back slightly
    // rounded.
    ExpectSameTree(original.get(), copy.get(), 1e-4f);
    // The root was written with 'tran', so its record is not flagged as old-form and no conversion
    // is needed.
    EXPECT_EQ(0, copy->GetLegacyPlacement()->legacy);
}

TEST(NodePersistence, AVersion3TreeReadsBackAsWrittenAfterConversion) {
    Tree original = SampleTree();
    FillLegacyPlacements(original.get());
    std::string text;
    {
        VersionScope version(3);
        text = WrittenNode(*original);
    }
    FreeLegacyPlacements(original.get());

    Tree copy = ReadRoot("{\r\n" + text + "}");
    ConvertLegacyPlacements(copy.get());
    FreeLegacyPlacements(copy.get());
    ExpectSameTree(original.get(), copy.get(), 2e-3f);
    // The nail is the deepest node, below arm, hand and finger. Its global matrix combines all
    // four placements, so an error in any one of them shows up here even if the local comparison
    // tolerates it.
    TSceneNode* nail = ChildAt(ChildAt(ChildAt(ChildAt(original.get(), 1), 1), 1), 1);
    TSceneNode* nailCopy = ChildAt(ChildAt(ChildAt(ChildAt(copy.get(), 1), 1), 1), 1);
    const AffineMatrix& expected = nail->GetGlobalMatrix();
    const AffineMatrix& actual = nailCopy->GetGlobalMatrix();
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(expected.matrix.m[i], actual.matrix.m[i], 2e-3f);
    ExpectVectorNear(expected.translation, actual.translation, 2e-3f);
}

// Compares texts exactly, unlike the test above with its tolerance: rounding that changes one
// digit counts as a failure.
TEST(NodePersistence, AVersion3TreeIsWrittenAgainAsItWasAfterItIsRead) {
    // The reader re-orthogonalises every old-form matrix: what was written must be what comes
    // back, or the file changes with every save.
    const Matrix3 isometric = EulerAnglesToMatrix(2.3561947f, 0, 0.9553167f, true);
    // The first rotation combines turns of 135 and about 54.7 degrees, so its matrix has few
    // simple entries. The last is a product of two turns, where rounding also enters through the
    // multiplication.
    const Matrix3 rotations[] = {isometric, RotationZ(0.5f), RotationX(-0.25f),
                                 MultiplyMatrix3(RotationZ(1.1f), RotationX(0.7f))};
    for (const Matrix3& rotation : rotations) {
        Tree original = SampleTree(); // nested rotations, scales and axis scales
        TGroupNode* turned = AddGroup(original.get(), "turned");
        Place(turned, rotation, {29.52756f, 29.52756f, 29.52756f}, 1, {0, 0, 0}, {1, 1, 1});
        TPrimitiveInstance* inner = NewPrimitiveInstance();
        TTreeItem::InsertChild(turned, inner);
        // The parent is rotated but has no axis scale, so this rotated child stays where it is
        // during conversion.
        Place(inner, rotation, {1, -2, 0.5f}, 2, {0, 1, 0}, {1, 1, 1});
        FillLegacyPlacements(original.get());
        VersionScope version(3);
        const std::string first = WrittenNode(*original);
        FreeLegacyPlacements(original.get());
        std::string previous = first;
        for (int save = 2; save <= 3; ++save) {
            // Each save goes through the full cycle. The records from reading are freed after
            // conversion, and new ones are filled from the converted transforms, so the text
            // reflects those transforms and not the numbers just read. The third save starts from
            // the second text, which would reveal slow drift.
            Tree copy = ReadRoot("{\r\n" + previous + "}");
            ConvertLegacyPlacements(copy.get());
            FreeLegacyPlacements(copy.get());
            FillLegacyPlacements(copy.get());
            const std::string again = WrittenNode(*copy);
            FreeLegacyPlacements(copy.get());
            EXPECT_EQ(first, again) << "save " << save;
            previous = again;
        }
    }
}

// Old-form placements -----------------------------------------------------------------------------

TEST(NodePersistence, AVersion5NodeWithoutTranKeepsTheLegacyFlagAndIsConverted) {
    // The group scales x by 2; an old child's hot point stays where it was, so its position
    // halves, while a child read with 'tran' is left as it is.
    Tree root = ReadRoot("{ so { gr { ma 1,0,0,0,0,1,0,0,0,0,1,0,2,1,1,1 so {"
                         " gr { nm \"old\" ma 1,0,0,1,0,1,0,0,0,0,1,0,1,1,1,1 }"
                         " gr { nm \"new\" tran { po 1,0,0 } } } } } }");
    TSceneNode* group = ChildAt(root.get(), 1);
    TSceneNode* old = ChildAt(group, 1);
    TSceneNode* fresh = ChildAt(group, 2);
    // The flag follows from the keys each node had: 'ma' leaves it set, 'tran' clears it.
    // Conversion treats the two children differently because of it.
    EXPECT_EQ(1, old->GetLegacyPlacement()->legacy);
    EXPECT_EQ(0, fresh->GetLegacyPlacement()->legacy);

    ConvertLegacyPlacements(root.get());
    FreeLegacyPlacements(root.get());
    ExpectVectorNear({2, 1, 1}, group->GetLocalTransform()->GetAxisScale(), 0);
    ExpectVectorNear({0.5f, 0, 0}, old->GetLocalTransform()->GetPosition());
    ExpectVectorNear({1, 1, 1}, old->GetLocalTransform()->GetAxisScale());
    // The halved local position of 0.5 times the group's x scale of 2 gives 1, the place the old
    // form meant.
    ExpectVectorNear({1, 0, 0}, old->GetGlobalMatrix().translation);
    ExpectVectorNear({1, 0, 0}, fresh->GetLocalTransform()->GetPosition(), 0);
    EXPECT_EQ(nullptr, old->GetLegacyPlacement());
}

TEST(NodePersistence, ARotatedNodeLeavesAScaledGroupAndTheEmptiedGroupGoes) {
    // A quarter turn about z at (1, 0, 0) inside a group that scales x by 2.
    Tree root =
        ReadRoot("{ so { gr { nm \"scaled\" ma 1,0,0,0,0,1,0,0,0,0,1,0,2,1,1,1 so {"
                 " inpr { nm \"turned\" ma 0,-1,0,1,1,0,0,0,0,0,1,0,1,1,1,1 } } } gr { nm \"other\" } } }");
    // A non-uniform scale above a rotated node would shear it, which a rotation with axis scales
    // of its own cannot express. Conversion therefore takes the node out of the group and gives it
    // the group's scale of 2,1,1. The group is left without children and removed, so the root
    // still has two: "other" and the moved node.
    ConvertLegacyPlacements(root.get());
    ASSERT_EQ(2, ChildCount(root.get()));
    TSceneNode* moved = ChildAt(root.get(), 2);
    TString255 name;
    moved->GetName(name);
    EXPECT_STREQ("turned", name.GetText()) << "appended last under the scaled group's parent";
    ChildAt(root.get(), 1)->GetName(name);
    EXPECT_STREQ("other", name.GetText());
    ExpectVectorNear({2, 1, 1}, moved->GetLocalTransform()->GetAxisScale());
    ExpectVectorNear({1, 0, 0}, moved->GetLocalTransform()->GetPosition());
    // In an old 'ma' key each row of the matrix is followed by one position coordinate. The rows
    // 0,-1,0 and 1,0,0 turn the x axis into 0,1,0, and the fourth number is the position's x of 1.
    ExpectVectorNear({0, 1, 0}, moved->GetLocalTransform()->GetMatrix().GetXAxis());
    FreeLegacyPlacements(root.get());
}

TEST(NodePersistence, OldHotPointsInScaledSpaceMoveTheNodeAndItsChildren) {
    // With 'XYZs' the hot point is given in scaled space, so it is divided by the axis scale:
    // 2,4,6 by 2,4,2 gives 1,1,3. It moves by -1,-3,-3, and the child moves along, from 5,0,0 to
    // 4,-3,-3. All this happens while reading, without a call to ConvertLegacyPlacements.
    Tree root =
        ReadRoot("{ so { gr { tran { po 1,1,1 hp 2,4,6 } XYZs 2,4,2 so { gr { tran { po 5,0,0 } } } } } }");
    TSceneNode* parent = ChildAt(root.get(), 1);
    ExpectVectorNear({1, 1, 3}, parent->GetLocalTransform()->GetHotPoint(), 0);
    ExpectVectorNear({2, 4, 2}, parent->GetLocalTransform()->GetAxisScale(), 0);
    ExpectVectorNear({4, -3, -3}, ChildAt(parent, 1)->GetLocalTransform()->GetPosition(), 0);
}

TEST(NodePersistence, TheOldScalingDeformerBecomesTheAxisScaleUnlessOneWasRead) {
    // In the first case the deformer's factors become the axis scale 2,4,1, with 1 for the missing
    // z, and the hot point is divided by it: 2,2,2 becomes 1,0.5,2. The nested 'ACom' block
    // repeats the name 'ScaX' and must not disturb the factor. In the second case 'xyzS' came
    // first, so the deformer's 2 is ignored and the hot point stays.
    const struct {
        const char* keys;
        Vector3 axisScale, hotPoint;
    } cases[] = {
        {"tran { po 0,0,0 hp 2,2,2 } defo { affi { ScaX 2 ScaY 4 ACom { ScaX { } } } }",
         {2, 4, 1},
         {1, 0.5f, 2}},
        {"tran { po 0,0,0 hp 2,2,2 } xyzS 3,3,3 def2 { affi { ScaX 2 } }", {3, 3, 3}, {2, 2, 2}},
    };
    for (const auto& c : cases) {
        Tree root = ReadRoot(std::string("{ so { gr { ") + c.keys + " } } nm \"after\" }");
        TSceneNode* node = ChildAt(root.get(), 1);
        ExpectVectorNear(c.axisScale, node->GetLocalTransform()->GetAxisScale(), 0);
        ExpectVectorNear(c.hotPoint, node->GetLocalTransform()->GetHotPoint(), 0);
        TString255 name;
        root->GetName(name);
        EXPECT_STREQ("after", name.GetText()) << c.keys;
        // The old block is absorbed into the transform, so no deformer component is left on the
        // node.
        EXPECT_EQ(nullptr, node->GetDeformer());
    }
}

TEST(NodePersistence, AnOldPositionOutOfRangeIsAlertedAndCleared) {
    TAlertRecorder alerts;
    Tree root = ReadRoot("{ so { gr { ma 1,0,0,16384,0,1,0,2,0,0,1,3,1,1,1,1 } } }");
    ASSERT_EQ(1u, alerts.shown.size());
    EXPECT_EQ(kAlertPositionOutOfRange, alerts.shown[0].id);
    // Only x is out of range, yet the whole position is cleared, including the valid 2 and 3.
    ExpectVectorNear({0, 0, 0}, ChildAt(root.get(), 1)->GetLocalTransform()->GetPosition(), 0);

    alerts.shown.clear();
    ReadRoot("{ so { gr { ma 1,0,0,16383.5,0,1,0,-16383.5,0,0,1,3,1,1,1,1 } } }");
    EXPECT_EQ(0u, alerts.shown.size()) << "16383.5 itself is in range";
}

TEST(NodePersistence, AnOldPositionOutOfRangeFailsWhenTheAlertCannotBeAnswered) {
    // From a cooperative thread other than the program thread the alert cannot be shown.
    TAlertRecorder alerts;
    InitCoThreads();
    // Results leave the other thread through these captured variables. The failure is caught
    // inside the body, on the thread that raised it, and just its number is kept for the checks
    // after the run.
    int16_t raised = 0;
    bool ended = false;
    auto body = [&] {
        TFailureFrame frame;
        try {
            ReadRoot("{ so { gr { nm \"half\" } gr { ma 1,0,0,0,0,1,0,-20000,0,0,1,0,1,1,1,1 } } }");
            // Reached when nothing failed; the frame has to be taken off by hand in that case.
            frame.Remove();
        } catch (const TFailure& failure) { // what the test inspects
            raised = failure.Number();
        }
        ended = true;
    };
    RunOnWorkCoThread(body);
    // Shows that the body ran to its end, without which the values below would mean nothing.
    ASSERT_TRUE(ended);
    EXPECT_EQ(-30015, raised);
    EXPECT_EQ(0u, alerts.Count());
}

TEST(NodePersistence, AChildThatFailsToReadIsDroppedWithWhatItRead) {
    // The root is made here and not by ReadRoot, which would dispose of the tree as the failure
    // passed through it. This way the partly read tree can be examined afterwards.
    Tree root(NewGroupNode());
    root->MakeLegacyPlacement();
    Reader in("{ so { gr { nm \"ok\" } gr { so { gr { } gr { } } tran { po 1,2 } } } }");
    // The failure comes from 'po 1,2', which lacks its third number. By then the failing group has
    // already read two children of its own, and they go with it.
    EXPECT_FAILURE(root->ReadBlock(*in), -36);
    ASSERT_EQ(1, ChildCount(root.get())) << "the failing child is not inserted";
    TString255 name;
    ChildAt(root.get(), 1)->GetName(name);
    EXPECT_STREQ("ok", name.GetText());
}

// Components --------------------------------------------------------------------------------------

/// Families of links, deformers, behaviours and data components with one test component each.
class ComponentFamilies {
public:
    ComponentFamilies() : fPlugIns(anim_test::AnimationEnvironment::Engine::None) {
        using plugin_test::CreateComponent;
        // The registry belongs to the environment held in this object. A test therefore declares
        // its ComponentFamilies before the nodes, so that the components on them are destroyed
        // first.
        TComponentRegistry& registry = fPlugIns.fAnimation.Registry();
        registry.RegisterFamily("Links", kLinkFamily, nullptr, nullptr, kNoComponent, nullptr);
        registry.RegisterFamily("Deformers", kDeformerFamily, nullptr, nullptr, kNoComponent, nullptr);
        RegisterBehaviorFamily(registry);
        RegisterFeatureFamilies(registry);
        const struct {
            OSType family, id;
            ComponentCreator creator;
        } components[] = {{kLinkFamily, 'tlnk', &link_test::CreateTestLink},
                          {kDeformerFamily, 'tdef', &deformer_test::CreateTestDeformer},
                          {kBehaviorFamily, 'tbh1', &CreateComponent<TBehaviorComponent>},
                          {kBehaviorFamily, 'tbh2', &CreateComponent<TBehaviorComponent>},
                          {'data', 'tdat', &CreateComponent<TPluginDataComponent>}};
        // The families are registered above, before any component is added to them.
        for (const auto& c : components) {
            registry.AddBuiltInComponent(c.family, "Test", c.id, c.creator, nullptr, nullptr, 0);
            registry.FindComponent(c.family, c.id)->SetResourceID(301);
        }
    }
    TExternalComponent* New(OSType family, OSType id) {
        return fPlugIns.fAnimation.Registry().NewComponent(family, id);
    }

private:
    plugin_test::PlugInEnvironment<> fPlugIns;
};

TEST(NodePersistence, ComponentsAreWrittenAsReferencesAndReadBackInOrder) {
    ComponentFamilies families;
    VersionScope version(4);
    TGroupNode node;
    node.SetLink(static_cast<TLinkComponent*>(families.New(kLinkFamily, 'tlnk')));
    node.SetDeformer(static_cast<TDeformerComponent*>(families.New(kDeformerFamily, 'tdef')));
    // The second behaviour type is added first, the reverse of the order of registration, so the
    // checks can tell that the list's own order is written and read back.
    node.AddBehavior(static_cast<TPluginDataComponent*>(families.New(kBehaviorFamily, 'tbh2')));
    node.AddBehavior(static_cast<TPluginDataComponent*>(families.New(kBehaviorFamily, 'tbh1')));
    node.AddDataComponent(static_cast<TPluginDataComponent*>(families.New('data', 'tdat')));
    const std::string text = WrittenNode(node);
    const size_t link = text.find("link {\r\n tlnk {"), deformer = text.find("defo {\r\n tdef {"),
                 first = text.find("treb {\r\n tbh2 {"), second = text.find("treb {\r\n tbh1 {"),
                 data = text.find("data {\r\n tdat {");
    ASSERT_NE(std::string::npos, link) << text;
    // The expected sequence is link, deformer, behaviours, data, compared by where each block
    // starts in the text.
    EXPECT_LT(link, deformer);
    EXPECT_LT(deformer, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, data);

    // A behaviour that is no longer installed is left out; reading goes on.
    Tree copy = ReadRoot("{\r\n" + text + "treb { gone { } }\r\n nm \"after\"\r\n}");
    ASSERT_NE(nullptr, copy->GetLink());
    EXPECT_EQ(OSType('tlnk'), copy->GetLink()->GetComponentID());
    ASSERT_NE(nullptr, copy->GetDeformer());
    EXPECT_EQ(OSType('tdef'), copy->GetDeformer()->GetComponentID());
    // Still two: the added block naming 'gone', which no family offers, produced no entry and did
    // not stop the read.
    ASSERT_EQ(2, copy->GetBehaviors()->Count());
    EXPECT_EQ(OSType('tbh2'), copy->GetBehaviors()->ItemAt(1)->GetComponentID());
    EXPECT_EQ(OSType('tbh1'), copy->GetBehaviors()->ItemAt(2)->GetComponentID());
    ASSERT_EQ(1, copy->GetDataComponents()->Count());
    TString255 name;
    copy->GetName(name);
    EXPECT_STREQ("after", name.GetText());
    // The name was read last but is written first, since the writer has its own fixed key order.
    // The rest must match the first text exactly, so the unknown behaviour leaves no trace.
    EXPECT_EQ("nm \"after\"\r\n" + text, WrittenNode(*copy));
}

} // namespace

}  // namespace NodePersistenceTestFile

// Drags out of the hierarchy and drops onto its nodes: the copy scene a drag hands over, the drop
// rule, which flavours a node takes, the feedback drawn, and what node lists, new nodes and shaders
// dropped onto a node post.
#include "organizer/hierarchy/HierDragDrop.h"

#include "modelers/ObjectCatalog.h"

#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/tests/ModuleTestSupport.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/THeadlessSystem.h"
#include "interfaces/ShaderDragFlavors.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierNodeCommands.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "organizer/hierarchy/HierOpenCommands.h"
#include "organizer/hierarchy/HierViews.h"
#include "organizer/tests/HierTestSupport.h"
#include "paint/ActivePaintModule.h"
#include "paint_view/PaintEditCommands.h"
#include "paint_view/PaintViewModule.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "rendering/TRendererComponent.h"
#include "rendering/tests/SceneRendersSupport.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene/TTransform.h"
#include "scene/tests/TimeTestSupport.h"
#include "shading/TValueShader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace HierDragDropTestFile {

using hier_test::TCommandKeepingApplication;
using hier_test::THierModule;
using hier_test::TRecordingTreeView;
using hier_test::TTestScene;

namespace {

/// An object node that notes the scene time it is copied at, and fails its copy when asked.
class TTimedObject final : public TObjectNode {
public:
    // Notes the scene's time first, so copiedAt is set even when the copy then fails. A node that
    // belongs to no scene notes -1.
    TTreeItem* Clone(int32_t mode, TMasterMap*) override {
        copiedAt = GetScene() ? GetScene()->GetTime() : -1;
        // Raised before the new object is made, so a failed copy leaves no half-made node behind.
        if (failCopy) Failure(-108);
        auto* copy = new TTimedObject;
        CopyFrom(static_cast<int16_t>(mode), copy);
        return copy;
    }
    using TObjectNode::Clone;
    // Deletes the node at once and leaves the list it is handed untouched.
    void Dispose(TPointerList*) override { delete this; }
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    int32_t GetSubtype() override { return kPrimitiveInstanceSubtype; }
    // Bit 0 of the flags decides whether the memory is freed too; without it only the destructor
    // runs and the storage stays with the caller.
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~TTimedObject();
    }
    // -2 means never cloned, -1 cloned outside a scene, and any other value is the scene time at
    // the latest Clone. A test can so tell a copy made at time 0 from one that was never made.
    int32_t copiedAt = -2;
    bool failCopy = false;
};

// Lets a unique_ptr hold a dragged scene: the scene is reference counted, so the holder gives up
// its reference instead of deleting it.
struct TSceneRelease {
    void operator()(TScene* scene) const { scene->Release(); }
};

// The list is made with new because the tests hand it to Drop as the dragged data and do not
// delete it afterwards. The nodes in it are only pointed to.
TPointerList* ListOf(std::initializer_list<TSceneNode*> nodes) {
    auto* list = new TPointerList;
    for (TSceneNode* node : nodes) list->Append(node);
    return list;
}

/// A list of flavours, in the order given.
struct TFlavors {
    // A flavour code is stored as the pointer value itself, so an entry of this list must be read
    // back as a number and never followed as an address.
    TFlavors(std::initializer_list<OSType> flavors) {
        for (OSType flavor : flavors) list.Append(reinterpret_cast<void*>(uintptr_t(flavor)));
    }
    TPointerList list;
};

// Takes the code apart from its highest byte down, so a failed comparison prints letters such as
// "defo" and "lite" instead of two large numbers.
std::string Text(OSType flavor) {
    return {char(flavor >> 24), char(flavor >> 16), char(flavor >> 8), char(flavor)};
}

/// The tree Root > G (open) > C1, C2 and Root > X, in the outline list, with a recording tree view,
/// a shared selection and an application that keeps what is posted.
class HierDrops : public ::testing::Test {
protected:
    // Builds the tree first, then puts the recording view into a window and the window into the
    // module, and only then attaches the root. Tests that add nodes later call Refresh again
    // before they use the records of those nodes.
    HierDrops() {
        g = scene.AddGroup(scene.Root(), "G");
        c1 = scene.AddGroup(g, "C1");
        c2 = scene.AddGroup(g, "C2");
        x = scene.AddGroup(scene.Root(), "X");
        auto* window = new KView;
        tree = new TRecordingTreeView;
        tree->port.width = 30;
        window->AddSubView(tree);
        hier.Module().AdoptViewTree(window);
        hier.Module().SetDisplayMode(2);
        hier.Module().AttachObject(scene.Root());
        selection = &hier.NewSelection();
        // Comes last, once the nodes, the display mode and the selection are in place; the tests
        // read name boxes and insertion boxes from the records afterwards.
        hier.Module().Refresh(scene.Root());
    }
    // The destructor's body runs before the members are destroyed, so the application goes while
    // the hierarchy and the scene still exist.
    ~HierDrops() override { delete fApplication; }
    HierModule& Module() { return hier.Module(); }
    // Makes a target that does not refuse components; the tests that need the refusal build their
    // HierNodeDropTarget themselves with true as the last argument.
    HierNodeDropTarget Target(TSceneNode* node, bool between, bool onName = false) {
        return HierNodeDropTarget(tree, node, Module(), between, onName, false);
    }
    /// Performs the one command posted (failing the test when there is not exactly one).
    template <class T>
    T* PostedCommand() {
        // A function that returns a value cannot use ASSERT, so a wrong count is noted here and
        // null is returned. Null also stands for a command of another type, which is why callers
        // check the pointer before they use it.
        EXPECT_EQ(1u, fApplication->posted.size());
        return fApplication->posted.size() == 1 ? dynamic_cast<T*>(fApplication->posted[0]) : nullptr;
    }

    // Members are constructed in the order they are declared: the platform and the program's
    // resources come before the application, and these before the scene and the module.
    // Destruction runs the other way round, so keep the order when adding a member.
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    component_test::TProgramResources resources{TESSERA_DTA_PATH}; // the names' text style
    TCommandKeepingApplication* fApplication = new TCommandKeepingApplication;
    TTestScene scene;
    THierModule hier;
    TRecordingTreeView* tree = nullptr;
    TSelection* selection = nullptr;
    TSceneNode *g, *c1, *c2, *x;
};

} // namespace

// CheckNodeDrop gives two answers: its result says whether the rule decides the case at all, and
// the reference argument carries the decision. The decision means something only when the result
// is true.
TEST_F(HierDrops, ANodeMayNotGoIntoItsOwnSubtreeAndOntoItselfTheRuleHasNoAnswer) {
    struct Case {
        const char* name;
        TSceneNode *target, *node;
        bool answered, allowed;
    };
    // The target comes first, then the dragged node. The second and third rows would put a node
    // below itself: C1 is G's child and the root's grandchild. C1 onto G, where it already hangs,
    // is allowed.
    const Case kCases[] = {
        {"onto itself", x, x, false, true},
        {"onto its child", c1, g, true, false},
        {"onto its grandchild's parent's parent", c1, scene.Root(), true, false},
        {"onto its parent", g, c1, true, true},
        {"onto a sibling", x, g, true, true},
    };
    for (const Case& c : kCases) {
        // Starts as true, so the two refused rows can pass only when the rule itself writes false.
        bool allowed = true;
        EXPECT_EQ(c.answered, Module().CheckNodeDrop(c.target, c.node, allowed)) << c.name;
        if (c.answered) EXPECT_EQ(c.allowed, allowed) << c.name;
    }
}

// A move is filtered node by node: those that would land in their own subtree are left out, and a
// command is posted only when some node remains.
TEST_F(HierDrops, AMoveOntoItsOwnDescendantDropsTheNodeAndPostsNothing) {
    HierNodeDropTarget onC1 = Target(c1, false, true);
    OSType flavor = kHierObjectFlavor;
    // C1 is a child of G, so moving G onto it would make a ring. G is the only node in the list,
    // and nothing is left to move.
    onC1.Drop(nullptr, flavor, ListOf({g}), kDropMove, {});
    EXPECT_TRUE(fApplication->posted.empty());
    EXPECT_EQ(g, c1->GetParentNode());

    // With a node that may move, only that one moves.
    onC1.Drop(nullptr, flavor, ListOf({g, x}), kDropMove, {});
    auto* move = PostedCommand<TMoveNodesCommand>();
    ASSERT_NE(nullptr, move);
    // The application in this fixture only keeps what is posted, so the test runs the command by
    // hand before it looks at the tree.
    move->DoIt();
    EXPECT_EQ(c1, x->GetParentNode());
    // G was in the same list as X but did not move, so it still hangs under the root.
    EXPECT_EQ(scene.Root(), g->GetParentNode());
}

// Both rows aim at the same node, C2. With between set the copy becomes C2's sibling under G, just
// before it; without it the copy becomes C2's last child and has no next sibling.
TEST_F(HierDrops, ACopyDropPostsTheInsertionAtTheTargetBeforeItOrAsItsLastChild) {
    struct Case {
        const char* name;
        bool between;
        TSceneNode* expectedParent;
        TSceneNode* expectedNext;
    };
    for (const Case& c : {Case{"before C2", true, g, c2}, Case{"onto C2", false, c2, nullptr}}) {
        // PostedCommand wants exactly one command, so whatever the row before has left is deleted
        // and the list emptied first.
        for (KCommand* command : fApplication->posted) delete command;
        fApplication->posted.clear();
        TGroupNode* copy = NewGroupNode();
        HierNodeDropTarget target = Target(c2, c.between, !c.between);
        OSType flavor = kHierSceneFlavor;
        target.Drop(nullptr, flavor, ListOf({copy}), kDropCopy, {});
        auto* insert = PostedCommand<TInsertNodesCommand>();
        ASSERT_NE(nullptr, insert) << c.name;
        insert->DoIt();
        EXPECT_EQ(c.expectedParent, copy->GetParentNode()) << c.name;
        EXPECT_EQ(c.expectedNext, copy->NextSibling()) << c.name;
        // Taken back so the next row starts from the fixture's tree again, with C2 as G's last
        // child and without children.
        insert->UndoIt();
    }
}

// With no document scene set the drop must fail before it posts anything. With one set, the light
// gets its name during the drop, not when the command is done.
TEST_F(HierDrops, ANewObjectNeedsTheDocumentsSceneWhichNamesALight) {
    HierNodeDropTarget onX = Target(x, false, true);
    OSType flavor = kHierNewObjectFlavor;
    Module().SetDocumentScene(nullptr);
    EXPECT_FAILURE(onX.Drop(nullptr, flavor, new TLightNode, kDropCopy, {}), -5);
    EXPECT_TRUE(fApplication->posted.empty());

    Module().SetDocumentScene(&scene.Scene());
    // For this flavour the dragged data is the node itself and not a list of nodes, unlike the
    // object and scene flavours above.
    auto* light = new TLightNode;
    onX.Drop(nullptr, flavor, light, kDropCopy, {});
    auto* insert = PostedCommand<TInsertNodesCommand>();
    ASSERT_NE(nullptr, insert);
    TString255 name;
    light->GetName(name);
    // Read before DoIt, which proves that the name does not come from carrying out the insertion.
    EXPECT_STRNE("", name.GetText()) << "named after the scene's light counter";
    insert->DoIt(); // the light stays in the tree
    EXPECT_EQ(x, light->GetParentNode());
}

// The drop takes over one reference to the shader whether it succeeds or not. The first half
// checks this for the failing drop, the second checks that an active paint module leads to a
// command.
TEST_F(HierDrops, AShaderGoesThroughTheActivePaintModuleAndFailsWithoutOne) {
    TMaster* master = extension_test::AddGridMesh(scene.Scene(), "M", 0);
    TObjectNode* object = master->MakeInstance();
    TTreeItem::InsertChild(x, object);
    HierNodeDropTarget onObject = Target(object, false, true);
    OSType flavor = kHierShaderFlavor;
    TShaderNode* shader = new TValueShader;
    // A second reference that belongs to the test. The drop uses up the first one, so the Release
    // below must answer 0; a higher answer would mean that the failed drop had kept its own.
    shader->AddRef();
    EXPECT_FAILURE(onObject.Drop(nullptr, flavor, shader, kDropCopy, {}), -5);
    EXPECT_EQ(0u, shader->Release()) << "the failed drop gave up the reference it was handed";
    EXPECT_TRUE(fApplication->posted.empty());

    auto* painter = new PaintViewModule;
    painter->AddRef();
    SetActivePaintModule(painter);
    // A fresh shader, since the last reference to the earlier one has just been released.
    shader = new TValueShader;
    onObject.Drop(nullptr, flavor, shader, kDropCopy, {});
    EXPECT_NE(nullptr, PostedCommand<TApplyShaderToObjectsCommand>());
    // The active paint module is global state. It is reset and the posted command deleted before
    // the painter is released, so neither can still refer to it afterwards.
    SetActivePaintModule(nullptr);
    for (KCommand* command : fApplication->posted) delete command;
    fApplication->posted.clear();
    painter->Release();
}

// The target picks by its own order of preference and not by the order of the offer. From the full
// list C1 picks 'link', although twelve codes, 'defo' among them, stand before it.
TEST_F(HierDrops, ANodeTakesSceneItemsOnlyBesideA3DViewAndComponentsByKind) {
    TMaster* master = extension_test::AddGridMesh(scene.Scene(), "M", 0);
    TObjectNode* object = master->MakeInstance();
    TTreeItem::InsertChild(x, object);
    auto* light = new TLightNode;
    TTreeItem::InsertChild(x, light);
    // The object and the light were inserted after the fixture's refresh, so the module has to
    // build its records again before targets are made on them.
    Module().Refresh(scene.Root());
    const TFlavors everything{'camd', 'litd', 'scn ', 'newo', 'obj ', 'came', 'lite', 'gel ',
                              'shdF', 'fraF', 'fleF', 'defo', 'treb', 'link', 'shdr'};
    struct Case {
        const char* name;
        TSceneNode* node;
        bool between, noComponents, withView;
        // A reference to a list held by one of the TFlavors objects, which must therefore outlive
        // the table; they are locals of the same test declared ahead of it.
        const TPointerList& offered;
        OSType chosen; // 0: none
    };
    const TFlavors components{'came', 'lite', 'defo'};
    // All four are codes a node may be asked about, but the shown root passes over 'link', which a
    // plain group would have taken first, and settles on 'fleF', the last one offered.
    const TFlavors rootOnes{'link', 'treb', 'defo', 'fleF'};
    const Case kCases[] = {
        {"scene items beside a 3D view", c1, false, false, true, everything.list, 'obj '},
        {"before a node nothing else", c1, true, false, false, everything.list, 0},
        {"links first on a group", c1, false, false, false, everything.list, 'link'},
        {"the shown root takes no link", scene.Root(), false, false, false, rootOnes.list, 'fleF'},
        {"components refused", c1, false, true, false, components.list, 0},
        {"a group takes a deformer", c1, false, false, false, components.list, 'defo'},
        {"a light takes a light", light, false, false, false, components.list, 'lite'},
        {"an object takes a deformer", object, false, false, false, components.list, 'defo'},
    };
    ModuleBase view(1);
    for (const Case& c : kCases) {
        // Each row has a selection of its own, made the current one for the length of the row.
        // Only the first row gives it a view module, and that alone turns C1's choice from 'link'
        // into 'obj '.
        TSelection current;
        if (c.withView) current.SetViewModule(&view);
        GetDocumentManager()->SetCurrentSelection(&current);
        HierNodeDropTarget target(tree, c.node, Module(), c.between, !c.between, c.noComponents);
        OSType chosen = 0;
        // The result must be true exactly when the row names a flavour; the two rows with 0 expect
        // a refusal.
        EXPECT_EQ(c.chosen != 0, target.ChooseFlavor(c.offered, chosen)) << c.name;
        if (c.chosen) EXPECT_EQ(Text(c.chosen), Text(chosen)) << c.name;
        // The selection dies at the end of the row, so the document manager must let go of it
        // first.
        GetDocumentManager()->SetCurrentSelection(nullptr);
        current.SetViewModule(nullptr);
    }
}

// Feedback is drawn by inverting, so drawing the same shape again restores the pixels. The test
// therefore asks for two drawings with equal rectangles and for none of the other kind.
TEST_F(HierDrops, FeedbackDrawnTwiceIsGoneAndTheNameIsFramedWithTheInvertingPen) {
    struct Case {
        const char* name;
        TSceneNode* node;
        bool between, onName;
        Rect32 box; // the insertion box; empty: the name box is framed
    };
    // In the second row the target is G, yet the mark expected is the one after C2: a drop into G
    // lands behind its last child, so the feedback shows there.
    const Case kCases[] = {
        {"before C2", c2, true, false, hier.Record(c2).GetBeforeBox()},
        {"after G's last child", g, false, false, hier.Record(c2).GetAfterBox()},
        {"on X's name", x, false, true, {}},
    };
    for (const Case& c : kCases) {
        tree->port.inverted.clear();
        tree->port.framed.clear();
        HierNodeDropTarget target = Target(c.node, c.between, c.onName);
        target.DrawFeedback(tree->port, true);
        // The second call takes the feedback away. It must compute the same rectangle as the
        // first, or part of the mark would remain on the screen.
        target.DrawFeedback(tree->port, false);
        if (c.box.IsEmpty()) {
            // Only the row on X has an empty box, which is why X's record can be named here
            // instead of the row's node.
            const Rect16 name = tree->ViewToPortRect(hier.Record(x).GetNameBox());
            ASSERT_EQ(2u, tree->port.framed.size()) << c.name;
            for (const auto& frame : tree->port.framed) {
                EXPECT_EQ(name, frame.rect) << c.name;
                EXPECT_EQ(kPenModeInvert, frame.mode) << c.name;
            }
            EXPECT_TRUE(tree->port.inverted.empty()) << c.name;
        } else {
            const Rect16 box = tree->ViewToPortRect(c.box);
            // The insertion box is kept in view coordinates while the port records its own, so the
            // expected value is converted before it is compared.
            EXPECT_EQ((std::vector<Rect16>{box, box}), tree->port.inverted) << c.name;
            EXPECT_TRUE(tree->port.framed.empty()) << c.name;
        }
    }
    // The shown root's surface takes no component and shows nothing on its name.
    tree->port.framed.clear();
    HierNodeDropTarget root(tree, scene.Root(), Module(), false, true, true);
    root.DrawFeedback(tree->port, true);
    EXPECT_TRUE(tree->port.framed.empty());
}

// The drag starts from a click on a node that is already selected. With Shift the same click takes
// the node out of the selection, and no drag may begin.
TEST_F(HierDrops, APlainClickOnASelectedNodeStartsTheDragOfTheSelection) {
    struct Case {
        const char* name;
        bool shift; // Shift deselects the selected node: nothing to drag
        size_t drags;
    };
    for (const Case& c : {Case{"plain", false, 1}, Case{"with Shift", true, 0}}) {
        for (KCommand* command : fApplication->posted) delete command;
        fApplication->posted.clear();
        // Selected afresh for each row, because the Shift row's click changes the selection.
        selection->SelectOnly(c1, true);
        KEvent event(nullptr);
        event.fShift = c.shift;
        const Rect32 name = hier.Record(c1).GetNameBox();
        // The point lies two units inside the top left corner of the name box; its vertical part
        // comes first.
        hier.Record(c1).Click(HierClick::kPlain, {name.top + 2, name.left + 2}, event);
        size_t drags = 0;
        // Counts drag trackers only, so other commands posted by the click do not disturb the
        // result.
        for (KCommand* command : fApplication->posted)
            drags += dynamic_cast<KDragTracker*>(command) != nullptr;
        EXPECT_EQ(c.drags, drags) << c.name;
    }
}

// The last argument of FindDropTargetInTree is the answer of the call before, 0 at the start.
// Handing it back is how the module learns which highlight to remove when the pointer has moved
// on.
TEST_F(HierDrops, ShaderDragsFindOnlyNodesThatTakeShadingAndTheHighlightFollows) {
    TMaster* master = extension_test::AddGridMesh(scene.Scene(), "M", 0);
    TObjectNode* object = master->MakeInstance();
    TTreeItem::InsertChild(x, object);
    Module().Refresh(scene.Root());
    // The box is looked up at each call, so the point follows the node's present record.
    const auto onName = [&](TSceneNode* node) {
        const Rect32 box = hier.Record(node).GetNameBox();
        return Point32{box.top + 2, box.left + 2};
    };
    // The answer is the address of one shared drop record carried as an integer, so its target has
    // to be read before another search changes it.
    const intptr_t answer = Module().FindDropTargetInTree(kShaderFlavor, onName(object), 0);
    ASSERT_EQ(reinterpret_cast<intptr_t>(&GetHierShaderDropRecord()), answer);
    EXPECT_EQ(object, GetHierShaderDropRecord().target);
    EXPECT_TRUE(hier.Record(object).IsSelected()) << "highlighted";
    // G is a group and takes no shading: the answer is 0, and the highlight of the object found
    // before must go in the same call.
    EXPECT_EQ(0, Module().FindDropTargetInTree(kShaderFlavor, onName(g), answer))
        << "a group takes none";
    EXPECT_FALSE(hier.Record(object).IsSelected()) << "the highlight went with the pointer";
}

// The drag source ------------------------------------------------------------------------------------

TEST_F(HierDrops, ADraggedSceneHoldsCopiesAtTheNodesGlobalPlacesMadeAtTimeZero) {
    // G moves everything below it: the node inside C1 has 10, 0, 0 of its own and so ends at 11,
    // 2, 3. X is not moved, so the other node keeps its 0, 5, 0.
    g->SetPosition({1, 2, 3});
    auto* inside = new TTimedObject;
    inside->SetPosition({10, 0, 0});
    TTreeItem::InsertChild(c1, inside);
    auto* outside = new TTimedObject;
    outside->SetPosition({0, 5, 0});
    TTreeItem::InsertChild(x, outside);
    // Clone reads the time through the node's scene and would note -1 without one, so the two new
    // nodes are given the scene with the rest of the tree.
    scene.Root()->SetSceneInSubtree(&scene.Scene());
    time_test::InstallKeptTime(*scene.Scene().GetTimeManager());
    // Any time but 0 would do: it shows both that the copies are made at another time and that the
    // scene is put back.
    scene.Scene().SetTime(900);
    selection->Select(inside, false, false, false);
    selection->Select(outside, false, false, false);

    HierDragSource source(Module(), tree);
    const TFlavors offered{'obj ', 'scn ', 'litd', 'camd'};
    EXPECT_EQ(offered.list.Count(), source.GetFlavors().Count());
    // The order counts as well as the number, so the flavours are compared place by place; the
    // lists are numbered from 1.
    for (int32_t i = 1; i <= offered.list.Count(); ++i)
        EXPECT_EQ(KDragSource::FlavorAt(offered.list, i), KDragSource::FlavorAt(source.GetFlavors(), i));
    std::unique_ptr<TScene, TSceneRelease> copy(
        static_cast<TScene*>(source.GetData(kHierSceneFlavor, kDropCopy)));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(900, scene.Scene().GetTime()) << "back at its time";
    // The note sits on the original, whose Clone ran while the scene stood at 0, not at 900.
    EXPECT_EQ(0, inside->copiedAt);
    TSceneNode* root = copy->GetTreeRoot();
    ASSERT_NE(nullptr, root);
    TString255 name, expected;
    root->GetName(name);
    TScene::GetDefaultSceneName(expected);
    EXPECT_STREQ(expected.GetText(), name.GetText());
    // Exactly two children hang directly under the new root. G and C1 are not taken along, so
    // their offsets must already be part of the copies' own places.
    auto* first = static_cast<TSceneNode*>(root->FirstChild());
    ASSERT_NE(nullptr, first);
    auto* second = static_cast<TSceneNode*>(first->NextSibling());
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, second->NextSibling());
    const Vector3 p1 = first->GetGlobalMatrix().translation, p2 = second->GetGlobalMatrix().translation;
    EXPECT_FLOAT_EQ(11, p1.x);
    EXPECT_FLOAT_EQ(2, p1.y);
    EXPECT_FLOAT_EQ(3, p1.z);
    EXPECT_FLOAT_EQ(5, p2.y);

    // A copy that fails leaves the scene at its time too.
    outside->failCopy = true;
    // The first node copies well and the second fails, so the drag source has to restore the time
    // while the failure passes through it.
    EXPECT_FAILURE(source.GetData(kHierSceneFlavor, kDropCopy), -108);
    EXPECT_EQ(900, scene.Scene().GetTime());
    EXPECT_FAILURE(source.GetData(kHierObjectFlavor, kDropCopy), -108);
}

// The action decides what the list holds: the nodes themselves for a move, new nodes for a copy.
// In both cases the receiver owns the list.
TEST_F(HierDrops, ADraggedObjectListHoldsTheSelectedNodesOrForACopyTheirCopies) {
    selection->Select(c1, false, false, false);
    selection->Select(x, false, false, false);
    HierDragSource source(Module(), tree);
    EXPECT_EQ(tree, source.GetSourceView());
    std::unique_ptr<TPointerList> moved(
        static_cast<TPointerList*>(source.GetData(kHierObjectFlavor, kDropMove)));
    ASSERT_NE(nullptr, moved);
    ASSERT_EQ(2, moved->Count());
    EXPECT_EQ(c1, moved->At(1));
    EXPECT_EQ(x, moved->At(2));
    std::unique_ptr<TPointerList> copied(
        static_cast<TPointerList*>(source.GetData(kHierObjectFlavor, kDropCopy)));
    ASSERT_NE(nullptr, copied);
    ASSERT_EQ(2, copied->Count());
    for (int32_t i = 1; i <= 2; ++i) {
        auto* node = static_cast<TSceneNode*>(copied->At(i));
        EXPECT_NE(moved->At(i), node);
        // The copies belong to no tree yet, and deleting the list does not free them, so each one
        // is disposed of here.
        EXPECT_EQ(nullptr, node->Parent());
        DisposeDetachedTree(node);
    }
    // A flavour the source does not offer gives null and raises no failure.
    EXPECT_EQ(nullptr, source.GetData('link', kDropCopy));
}

} // namespace HierDragDropTestFile

// Scene items dragged over a hierarchy window on the program's screen ------------------------------

namespace HierDragDropTestFile {

namespace {

/// A hierarchy window (template 9300, the outline list) showing Root > G (open) > C1, C2 and
/// Root > X, and a second hierarchy module whose master pane drags the one master M of a scene
/// of its own.
class HierDropWindow : public app_test::SceneApplicationWindows {
protected:
    // The hierarchy module has to be registered before a window is asked for, since the manager
    // finds it by the family in the request. The tree under test and the dragged master live in
    // two scenes, so a drop has to bring the master's instance across.
    HierDropWindow() : SceneApplicationWindows({'test'}) {
        std::vector<uint8_t> record =
            component_test::MakeModuleRecord('modu', kHierarchyModule, '****', 0, 0, 0);
        record[140] = record[141] = 0;
        fManager->AddModuleFamily(
            AddModuleFromRecord(record, &NewHierModule, nullptr, 300, nullptr, nullptr, nullptr, 0));
        g = fScene.AddGroup(fScene.Root(), "G");
        c1 = fScene.AddGroup(g, "C1");
        c2 = fScene.AddGroup(g, "C2");
        x = fScene.AddGroup(fScene.Root(), "X");
        TModuleRequest request;
        request.family = kHierarchyModule;
        request.object = fScene.Root();
        request.location = {.h = 60, .v = 60};
        request.size = {.h = 320, .v = 260};
        fWindow = Keep(fManager->OpenModuleWindow(request));
        fModule = fWindow ? dynamic_cast<HierModule*>(fManager->FindModuleOfWindow(fWindow)) : nullptr;
        // Leaves everything after this point undone, the source module included. That is why each
        // test first asserts that fModule is not null.
        if (!fModule) return;
        fWindow->Open();
        fModule->SetSelection(new TSelection);
        fModule->SetDisplayMode(2);
        fModule->Refresh(fScene.Root());
        winapi::testing::RunUntilIdle();
        // The dragging side.
        fMaster = extension_test::AddGridMesh(fSourceScene.Scene(), "M", 0);
        // The source module has no window to keep it, so the fixture holds a reference of its own
        // and releases it in the destructor.
        fSource->AddRef();
        fSource->SetSelection(new TSelection);
        fSource->AttachObject(fSourceScene.Root());
        // What a master drag carries is the masters selected in the source module, here M alone.
        fSource->GetSelection()->AddMaster(fMaster);
    }
    ~HierDropWindow() override {
        fSource->Release();
        // The windows, their modules and the commands they keep go before the scenes.
        for (KWindow* window : fWindows) delete window;
        // Emptied so that no deleted window is left in the list for later clean-up.
        fWindows.clear();
        winapi::testing::RunUntilIdle();
    }

    KView& Tree() { return *fModule->GetTreeView(); }
    // The node needs a record, so a node added later can be asked about only after the module has
    // refreshed.
    HierNodeData& Record(TSceneNode* node) { return *fModule->GetNodeData(node); }
    /// The screen point of a point of `view`.
    Point32 OnScreen(KView& view, Point32 point) {
        // Goes from the view to the window's port and from there to the screen. The result holds
        // the vertical part first, while MoveTo takes the horizontal one first.
        view.Focus(true, nullptr);
        Point16 global = view.ViewToPortPoint(point);
        fWindow->GetWindowPeer()->LocalToGlobal(global);
        return {global.v, global.h};
    }
    /// The tree's points: just above C1's name (the gap before it), just below C2's (the gap
    /// after G's last child), on X's name.
    Point32 GapBefore(TSceneNode* node) {
        const Rect32 name = Record(node).GetNameBox();
        return OnScreen(Tree(), {name.top - 1, name.left + 5});
    }
    Point32 GapAfter(TSceneNode* node) {
        const Rect32 name = Record(node).GetNameBox();
        return OnScreen(Tree(), {name.bottom + 1, name.left + 5});
    }
    Point32 OnName(TSceneNode* node) {
        const Rect32 name = Record(node).GetNameBox();
        // Halfway down the name box, well away from the gaps above and below it, so the node
        // itself is the target.
        return OnScreen(Tree(), {(name.top + name.bottom) / 2, name.left + 5});
    }
    /// The mouse moved to `screen` and the drag told.
    void DragTo(TMasterDragTracker& tracker, Point32 screen) {
        // The real pointer is moved as well as the tracker told, so both agree on where the mouse
        // is.
        winapi::testing::MoveTo(screen.h, screen.v);
        winapi::testing::RunUntilIdle();
        Point32 anchor{0, 0}, previous{0, 0}, current = screen;
        // The first argument is the stage of the drag: 1 while the mouse moves, 2 in DropAt when
        // it is released.
        tracker.TrackMouse(1, anchor, previous, current, true);
    }
    /// Released at `screen`: the drag's drop (the master's new instance); answers the node of
    /// the tree that was not there before, null when none.
    TSceneNode* DropAt(TMasterDragTracker& tracker, Point32 screen) {
        // The dropped instance is made inside the drop and is not handed out, so it is found by
        // comparing the tree's items before and after.
        std::vector<TTreeItem*> known;
        TTreeIterator before(fScene.Root());
        for (TTreeItem* item = before.First(); item; item = before.Next()) known.push_back(item);
        // The drag first moves to the point, so the target is settled there before the button is
        // released.
        DragTo(tracker, screen);
        Point32 anchor{0, 0}, previous{0, 0}, current = screen;
        // False from the tracker on release means that there is nothing to carry out, and the
        // caller gets null.
        if (!tracker.TrackMouse(2, anchor, previous, current, false)) return nullptr;
        tracker.DoIt();
        winapi::testing::RunUntilIdle();
        TTreeIterator after(fScene.Root());
        for (TTreeItem* item = after.First(); item; item = after.Next())
            if (std::find(known.begin(), known.end(), item) == known.end())
                return static_cast<TSceneNode*>(item);
        return nullptr;
    }
    // Takes the whole window frame from the screen, so waiting drawing must be done first; the
    // drag helpers run until idle for that reason.
    winapi::testing::Image Screen() {
        const Rect32 frame = fWindow->GetFrame();
        return winapi::testing::CaptureScreen({frame.left, frame.top, frame.right, frame.bottom});
    }
    // A new tracker for each drag, so that no target or drop data is carried over from the last
    // one.
    TMasterDragTracker NewDrag() {
        return TMasterDragTracker(*fSource, &fSourceScene.Scene(), {10, 25, 38, 53}, {0, 0});
    }

    hier_test::TDefaultViewPortReleased fPortReleased;
    TTestScene fScene;
    TTestScene fSourceScene;
    TMaster* fMaster = nullptr;
    HierModule* fSource = new HierModule;
    KWindow* fWindow = nullptr;
    HierModule* fModule = nullptr;
    TSceneNode *g = nullptr, *c1 = nullptr, *c2 = nullptr, *x = nullptr;
};

} // namespace

// Compares the module's own idea of the mark with the pixels. The state alone would not show a
// mark drawn twice or one left behind on the screen.
TEST_F(HierDropWindow, TheInsertionMarkIsDrawnOnceAndGoesWhenTheDragLeaves) {
    ASSERT_NE(nullptr, fModule);
    ASSERT_TRUE(fModule->IsTreePaneShown());
    const winapi::testing::Image before = Screen();
    TMasterDragTracker drag = NewDrag();
    DragTo(drag, GapBefore(c1));
    EXPECT_EQ(Record(c1).GetBeforeBox(), fModule->GetInsertionMark());
    // The gap above C1 belongs to its parent: the target is G, and C1 is only the node to insert
    // before.
    EXPECT_EQ(g, fModule->GetDropTarget());
    EXPECT_EQ(c1, fModule->GetDropBefore());
    EXPECT_EQ(fModule->GetTreeView(), drag.GetDropData());
    const winapi::testing::Image marked = Screen();
    EXPECT_FALSE(winapi::testing::ImagesEqual(marked, before)) << "the mark shows";
    // Moved inside the same gap the mark stays as it is.
    Point32 nearby = GapBefore(c1);
    // Three units to the side at the same height, which is still the gap before C1.
    nearby.h += 3;
    DragTo(drag, nearby);
    EXPECT_TRUE(winapi::testing::ImagesEqual(Screen(), marked));
    // Out of the window: the mark is gone.
    DragTo(drag, {700, 1000});
    EXPECT_TRUE(fModule->GetInsertionMark().IsEmpty());
    EXPECT_TRUE(winapi::testing::ImagesEqual(Screen(), before));
}

TEST_F(HierDropWindow, ADroppedSceneGoesIntoTheGapBeforeOrAfterAChildOrIntoTheNodeUnderTheMouse) {
    ASSERT_NE(nullptr, fModule);
    struct Case {
        const char* where;
        // A function and not a stored point: each drop adds a line to the tree and moves the names
        // below it, so the place is worked out when its row is reached.
        std::function<Point32()> point;
        TSceneNode* parent;
        TSceneNode* next; // the sibling after the dropped item
    };
    const Case kCases[] = {
        {"the gap before G's first child", [&] { return GapBefore(c1); }, g, c1},
        {"the gap after G's last child", [&] { return GapAfter(c2); }, g, nullptr},
        {"on X", [&] { return OnName(x); }, x, nullptr},
    };
    for (const Case& c : kCases) {
        TMasterDragTracker drag = NewDrag();
        TSceneNode* dropped = DropAt(drag, c.point());
        ASSERT_NE(nullptr, dropped) << c.where;
        EXPECT_EQ(c.parent, dropped->GetParentNode()) << c.where;
        EXPECT_EQ(c.next, dropped->NextSibling()) << c.where;
        EXPECT_TRUE(fModule->GetInsertionMark().IsEmpty()) << c.where;
        // The dropped item must also become the whole selection, replacing what was selected
        // before.
        EXPECT_TRUE(fModule->GetSelection()->HasSingle() && fModule->GetSelection()->First() == dropped)
            << c.where;
    }
}

// The mode -1 stands for a drag of the window's own masters, and 0 takes it back. The same point
// in the master pane is asked under both, so only the mode can make the difference.
TEST_F(HierDropWindow, DuringADragOfItsOwnMastersSelectedNodesTakeNothingAndTheMasterPaneStaysPlain) {
    ASSERT_NE(nullptr, fModule);
    fModule->SetDropBetweenMode(kHierSceneFlavor, -1);
    fModule->GetSelection()->SelectOnly(c1, true);
    fModule->GetSelection()->SelectOnly(c1, true);
    winapi::testing::RunUntilIdle();
    OSType accepted = 0;
    // Moves the pointer before asking and keeps the accepted flavour outside, as FindDropTarget
    // writes to it at each call.
    const auto askAt = [&](Point32 screen) {
        winapi::testing::MoveTo(screen.h, screen.v);
        winapi::testing::RunUntilIdle();
        return fModule->FindDropTarget(kHierSceneFlavor, screen, accepted);
    };
    EXPECT_EQ(nullptr, askAt(OnName(c1))) << "a selected node is no target";
    askAt(GapBefore(c1));
    EXPECT_TRUE(fModule->GetInsertionMark().IsEmpty()) << "nor an insertion point";
    EXPECT_NE(c1, fModule->GetDropBefore());
    // Leaves the window, so that no target or mark from the tree is still pending when the pane is
    // changed and the picture taken.
    askAt({700, 1000});
    // The master pane.
    fModule->GetTabView()->SelectTab(2);
    winapi::testing::RunUntilIdle();
    ASSERT_TRUE(fModule->IsMasterPaneShown());
    const winapi::testing::Image before = Screen();
    const Rect32 pane = fModule->GetMasterView()->GetExtent();
    const Point32 middle = OnScreen(*fModule->GetMasterView(), {(pane.top + pane.bottom) / 2, 60});
    EXPECT_EQ(nullptr, askAt(middle));
    EXPECT_TRUE(winapi::testing::ImagesEqual(Screen(), before)) << "no frame";
    // With the mode back at 0 the master view answers at this very point and draws its frame,
    // which shows that the null before came from the mode and not from a badly chosen place.
    fModule->SetDropBetweenMode(kHierSceneFlavor, 0);
    EXPECT_EQ(fModule->GetMasterView(), askAt(middle));
    EXPECT_FALSE(winapi::testing::ImagesEqual(Screen(), before)) << "the frame shows";
    askAt({700, 1000});
    EXPECT_TRUE(winapi::testing::ImagesEqual(Screen(), before)) << "and goes";
}

// The master list cannot hold a bare group or light, so each becomes the content of a new scene
// and the root receives an instance of that scene. An object already has a master and goes in
// unchanged.
TEST_F(HierDropWindow, OntoTheMasterListAGroupOrLightIsWrappedInAnInstanceAndAnObjectStaysAsItIs) {
    ASSERT_NE(nullptr, fModule);
    fModule->GetTabView()->SelectTab(2);
    winapi::testing::RunUntilIdle();
    const Rect32 pane = fModule->GetMasterView()->GetExtent();
    const Point32 middle = OnScreen(*fModule->GetMasterView(), {(pane.top + pane.bottom) / 2, 60});
    winapi::testing::MoveTo(middle.h, middle.v);
    winapi::testing::RunUntilIdle();
    OSType accepted = 0;
    // The target is found at the same point before the drop, as in a real drag, where the pointer
    // moves over the pane first.
    ASSERT_EQ(fModule->GetMasterView(), fModule->FindDropTarget(kHierSceneFlavor, middle, accepted));
    TGroupNode* group = NewGroupNode();
    group->SetName(TString255("Dropped group"));
    auto* light = new TLightNode;
    light->SetName(TString255("Dropped light"));
    TObjectNode* object = fMaster->MakeInstance();
    TPointerList items;
    for (TSceneNode* node : std::initializer_list<TSceneNode*>{group, light, object}) items.Append(node);
    fModule->DropItems(kHierSceneFlavor, middle, &items);
    // The root's last three children.
    auto* last = static_cast<TSceneNode*>(fScene.Root()->LastChild());
    ASSERT_EQ(object, last);
    for (TSceneNode* wrapped : std::initializer_list<TSceneNode*>{light, group}) {
        last = static_cast<TSceneNode*>(last->PreviousSibling());
        auto* instance = dynamic_cast<TSceneInstance*>(last);
        ASSERT_NE(nullptr, instance);
        TString255 itemName, sceneName;
        wrapped->GetName(itemName);
        instance->GetInstancedScene()->GetName(sceneName);
        EXPECT_STREQ(itemName.GetText(), sceneName.GetText());
        // The original node is moved into the new scene, not copied: its parent is now that
        // scene's root, and the scene has taken its name, for instance "Dropped light".
        EXPECT_EQ(wrapped->GetParentNode(), instance->GetInstancedScene()->GetTreeRoot());
    }
}

TEST_F(HierDropWindow, OneEditableObjectDroppedOntoTheMasterListOpensInThisWindowButTwoDoNot) {
    ASSERT_NE(nullptr, fModule);
    ObjectCatalog catalog(nullptr, {}, {});
    // The catalogue is global and this one is a local object, so the former one is kept and set
    // again at the end of the test.
    ObjectCatalog* const previousCatalog = SetObjectCatalog(&catalog);
    fModule->GetTabView()->SelectTab(2);
    winapi::testing::RunUntilIdle();
    const Rect32 pane = fModule->GetMasterView()->GetExtent();
    const Point32 middle = OnScreen(*fModule->GetMasterView(), {(pane.top + pane.bottom) / 2, 60});
    winapi::testing::MoveTo(middle.h, middle.v);
    winapi::testing::RunUntilIdle();
    // Each node has a master of its own that a modeler edits as it is.
    const auto editable = [&] {
        TMaster* own = extension_test::AddGridMesh(fScene.Scene(), "E", 0);
        catalog.RegisterModeler('mdlr', own->GetTokenKey(), TString255("Mesher"), ModelerEntry::kNative);
        return own->MakeInstance();
    };
    // Two objects come first, because they leave the window on the root. The single one attaches
    // the window to itself, and the row after it would no longer start from the root.
    for (const int32_t count : {2, 1}) {
        SCOPED_TRACE(count);
        OSType accepted = 0;
        ASSERT_EQ(fModule->GetMasterView(), fModule->FindDropTarget(kHierSceneFlavor, middle, accepted));
        TPointerList items;
        for (int32_t i = 0; i < count; ++i) items.Append(editable());
        // Makes sure of the condition under test: if the object could not be edited in place, the
        // row with two would pass for the wrong reason.
        ASSERT_TRUE(static_cast<TSceneNode*>(items.At(1))->CanEditInPlace());
        fModule->DropItems(kHierSceneFlavor, middle, &items);
        EXPECT_EQ(count == 1 ? static_cast<TSceneNode*>(items.At(1)) : fScene.Root(),
                  fModule->GetAttachedNode());
    }
    SetObjectCatalog(previousCatalog);
}

// The same point is asked twice, during the render and after it, so the refusal can be due only to
// the rendering document.
TEST_F(HierDropWindow, ScenesFindNoPlaceWhileTheWindowsDocumentRenders) {
    ASSERT_NE(nullptr, fModule);
    GetComponentRegistry()->RegisterFamily("Renderers", kRendererFamily, nullptr,
                                           &NewRendererComponentInstance, session_test::kPixelRendererType,
                                           nullptr, 1);
    session_test::CooperativeThreads threads;
    session_test::TSceneRenders renders("hier-drop-render");
    auto* document = new TSceneDocument(nullptr, 0);
    document->ResetContents();
    // The module reaches the document through its window, so the window must be given one before
    // the render starts.
    fWindow->SetDocument(document);
    TRenderSession* session = document->GetScene()->GetRenderSession();
    ASSERT_NE(nullptr, session);
    const Point32 onX = OnName(x);
    winapi::testing::MoveTo(onX.h, onX.v);
    winapi::testing::RunUntilIdle();
    session_test::THeldRender render(*session, renders); // held at its first tile
    EXPECT_TRUE(document->IsRendering());
    if (document->IsRendering()) {
        OSType accepted = 0;
        EXPECT_EQ(nullptr, fModule->FindDropTarget(kHierSceneFlavor, onX, accepted)) << "the scene renders";
        render.End();
        EXPECT_EQ(fModule->GetTreeView(), fModule->FindDropTarget(kHierSceneFlavor, onX, accepted))
            << "the render has ended";
        fModule->DropItems(kHierSceneFlavor, onX, nullptr);
    }
    // Also ends the render when the block above was skipped; after that block it is a second call
    // for the same render.
    render.End();
    // The window lets go of the document before it is freed, since the window itself lives on
    // until the fixture's destructor.
    fWindow->SetDocument(nullptr);
    document->Free();
}

// A single dropped light brings up the properties palette, and the palette's answer arrives after
// the drop. The light must still be in the tree then.
TEST_F(HierDropWindow, OneLightDroppedIntoTheTreeShowsThePaletteAndStays) {
    ASSERT_NE(nullptr, fModule);
    const Point32 onX = OnName(x);
    winapi::testing::MoveTo(onX.h, onX.v);
    winapi::testing::RunUntilIdle();
    OSType accepted = 0;
    KView* found = fModule->FindDropTarget(kHierSceneFlavor, onX, accepted);
    ASSERT_EQ(fModule->GetTreeView(), found);
    auto* light = new TLightNode;
    TPointerList items;
    items.Append(light);
    fModule->DropItems(kHierSceneFlavor, onX, &items);
    // Lets the palette open and its messages run out; checked any earlier, the light's place would
    // say nothing about what the palette does to it.
    winapi::testing::RunUntilIdle();
    EXPECT_EQ(x, light->GetParentNode()) << "the palette's answer does not take it out again";
    EXPECT_NE(nullptr, fManager->GetPropertiesPalette());
}

} // namespace HierDragDropTestFile

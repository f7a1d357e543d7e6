// Tests of the drops onto the 3D window: which place takes a drag, shaders on the painted
// surface, scene items landing on the working plane, post-render filters, and the module-level
// drop of scene items with its bracket and its single-item rules.
#include "app/ShaderEditorAccess.h"
#include "app/TSceneDocument.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TPlugInRecord.h"
#include "organizer/hierarchy/HierModule.h"
#include "paint/shapes/InitPaint.h"
#include "paint_view/PaintEditCommands.h"
#include "paint_view/tests/PaintedPlanes.h"
#include "platform/winapi/Clock.h"
#include "render_windows/tests/SceneSettingsTestSupport.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/SceneRenderSessions.h"
#include "rendering/TChangeRenderEffectsCommand.h"
#include "rendering/tests/SceneRendersSupport.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TLightNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TRenderingEffects.h"
#include "scene_window/PersDropTargets.h"
#include "scene_window/TPersObjectDropTarget.h"
#include "scene_window/tests/DragTestSupport.h"
#include "shading/ShaderComponents.h"
#include "shading/TValueShader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace PersDropsTestFile {

namespace {

using namespace drag_test;

// Each four-character code is stored in the pointer slot itself, widened through intptr_t first,
// so the entries are values and must not be followed as addresses. The caller owns the list, and
// freeing it frees all there is.
std::unique_ptr<TPointerList> Flavors(std::initializer_list<OSType> flavors) {
    auto list = std::make_unique<TPointerList>();
    for (OSType flavor : flavors) list->Append(reinterpret_cast<void*>(intptr_t(flavor)));
    return list;
}

/// A hierarchy stand-in that shows every node as a row of its own and records the other
/// messages it hears.
class TRecordingPartner final : public ModuleBase {
public:
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        // The node asked about is answered as its own row, and the question is not recorded. The
        // exact comparison with 'BAcc', 'EAcc' in the failing-insertion test depends on that.
        if (message == 'FndS') return data;
        messages.push_back(message);
        return 0;
    }
    std::vector<OSType> messages;
};

/// A hierarchy module beside the 3D window, showing the same root and sharing its selection,
/// while it lives.
class THierarchyBeside {
public:
    // The module's first reference is taken before it is attached or handed to the selection.
    // Declare an instance after its TDragWorld, so that it is destroyed while the world and its
    // selection still exist.
    explicit THierarchyBeside(TDragWorld& world) : fWorld(world), fModule(new HierModule) {
        fModule->AddRef();
        fModule->AttachObject(world.Root());
        world.Selection().SetHierarchyModule(fModule);
    }
    ~THierarchyBeside() {
        // The selection lets go of the module first. Giving up the reference before that could
        // leave the selection with a pointer to a deleted module.
        fWorld.Selection().ReleaseHierarchy();
        fModule->Release();
    }
    // A copy would release the same module reference a second time, so copying is ruled out.
    THierarchyBeside(const THierarchyBeside&) = delete;
    THierarchyBeside& operator=(const THierarchyBeside&) = delete;

    HierModule& Module() { return *fModule; }

private:
    TDragWorld& fWorld;
    HierModule* fModule;
};

/// A box object that refuses to join a tree: its attach raises -1.
class TRefusingObject final : public TObjectNode {
public:
    TTreeItem* Clone(int32_t, TMasterMap*) override { return new TRefusingObject; }
    using TObjectNode::Clone;
    void Dispose(TPointerList*) override { delete this; }
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    int32_t GetSubtype() override { return kPrimitiveInstanceSubtype; }
    void GetBoundingBox(BBox3& box, int32_t) override { box = {{-1, -1, -1}, {1, 1, 1}}; }
    // The failure is raised from inside the insertion itself, once the drop has already begun its
    // work on the item. The number -1 is what the test looks for afterwards.
    void Attached(TMasterMap*) override { Failure(-1); }
    // Bit 0 of the flags asks for the memory to be freed as well. Without it only the destructor
    // runs, and the storage stays with the caller.
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~TRefusingObject();
    }
};

/// The module's port point of the view pixel `pixel`.
Point32 PortPointOf(TDragWorld& world, Point32 pixel) {
    EVView& view = *world.Module().GetView();
    // The view is focused before the conversion, which gives coordinates in the window's port. A
    // failed focus is reported but does not stop the helper, so the point returned after one means
    // nothing.
    EXPECT_TRUE(view.Focus(true, nullptr));
    const Point16 port = view.ViewToPortPoint(pixel);
    // The vertical coordinate goes first in the widened point, the order FindDropTarget is given
    // in these tests.
    return {port.v, port.h};
}

} // namespace

// Targets -------------------------------------------------------------------------------------------

TEST(PersDropsTest, AShaderGoesToThePaintedSurfaceBeforeAnyOtherPlaceTakesAnotherFlavour) {
    TDragWorld world;
    auto* plane = new paint_view_test::PickablePlane(world.Scene());
    TTreeItem::InsertChild(world.Root(), plane);
    // The tree has changed under the module, so what it recorded for the root and the nodes below
    // is dropped. Picking then works from records that include the new plane.
    world.Module().DropRecords(world.Root());
    // All cases use this one pixel over the plane, so the differences between their results come
    // from the offered flavours alone.
    const Point32 overPlane = world.PixelOfScene({2, 3, 0});
    enum class Place { None, Surface, Object, Scene };
    struct Case {
        const char* name;
        std::initializer_list<OSType> offered;
        OSType chosen;
        Place place;
    };
    // The order in which flavours are offered does not decide between places. In the first case
    // 'shdr' comes last and still wins, because the surface is asked before the object and the
    // scene. In the second 'obj ' comes first, yet the object's 'defo' is taken. In the third 'obj
    // ' is expected although 'post' stands before it in the list.
    const Case cases[] = {
        {"a shader and what the object and the scene take: the surface takes the shader",
         {'defo', 'obj ', 'shdr'},
         'shdr',
         Place::Surface},
        {"a deformer and scene items: the object takes the deformer",
         {'obj ', 'defo'},
         'defo',
         Place::Object},
        {"scene items alone: the scene takes the first it knows",
         {'TEXT', 'post', 'obj '},
         'obj ',
         Place::Scene},
        {"nothing known", {'TEXT'}, 0, Place::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto offered = Flavors(c.offered);
        // Cleared for each case, so a flavour left over from the case before cannot satisfy the
        // check.
        OSType chosen = 0;
        // The target is a new object that belongs to the caller, and the unique_ptr deletes it at
        // the end of each round.
        std::unique_ptr<KObject> made(world.Module().MakeDropTarget(overPlane, *offered, chosen));
        if (c.place == Place::None) {
            EXPECT_EQ(nullptr, made);
            continue;
        }
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(c.chosen, chosen);
        // The place is recognised by the class of the target. All three casts are made up front
        // because the node or root of the matching one is checked below.
        auto* surface = dynamic_cast<TPersShaderDropTarget*>(made.get());
        auto* object = dynamic_cast<TPersObjectDropTarget*>(made.get());
        auto* scene = dynamic_cast<TPersSceneDropTarget*>(made.get());
        const Place place = surface  ? Place::Surface
                            : object ? Place::Object
                            : scene  ? Place::Scene
                                     : Place::None;
        EXPECT_EQ(c.place, place);
        if (surface) EXPECT_EQ(plane, surface->GetNode());
        if (object) EXPECT_EQ(plane, object->GetNode());
        if (scene) EXPECT_EQ(world.Root(), scene->GetRoot());
    }

    // Dropped, the shader is applied to the surface's object as one command.
    OSType chosen = 0;
    // A fresh target is made for the real drop. The flavour list is a temporary that is gone after
    // this statement, and only the target and the chosen flavour are used from here on.
    std::unique_ptr<KObject> made(
        world.Module().MakeDropTarget(overPlane, *Flavors({'obj ', 'shdr'}), chosen));
    auto* target = dynamic_cast<KDropTarget*>(made.get());
    ASSERT_NE(nullptr, target);
    KCommandHandler& handler = *world.Module().GetCommandHandler();
    // The count is compared before and after, so the check holds whatever the handler already
    // contains.
    const int32_t before = handler.CountCommands();
    target->Drop(nullptr, chosen, new TValueShader, kDropCopy, overPlane);
    // The queued events are run before the count is read, so that a command which the drop only
    // posted has reached the handler.
    GetApplication()->ProcessQueuedEvents();
    ASSERT_EQ(before + 1, handler.CountCommands());
    auto* applied = dynamic_cast<TApplyShaderToObjectsCommand*>(handler.GetLastCommand());
    ASSERT_NE(nullptr, applied);
    EXPECT_EQ(plane, applied->GetNode());
    // The undo list is emptied while the world and the plane that its command refers to still
    // exist.
    handler.FreeUndoList();
}

/// A shader editor that answers the apply mode it is given to 'APLM', set as the program's
/// editor while it lives.
class TApplyModeEditor final : public ModuleBase {
public:
    // Construction alone makes this the program's editor. The destructor sets none rather than the
    // former one, so these editors cannot be nested: the first to go would leave the program
    // without any.
    explicit TApplyModeEditor(intptr_t mode) : fMode(mode) { SetShaderEditorModule(this); }
    ~TApplyModeEditor() override { SetShaderEditorModule(nullptr); }
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        // Only the question for the apply mode is answered here, and every other message keeps the
        // base module's behaviour.
        return message == 'APLM' ? fMode : ModuleBase::HandleMessage(message, data);
    }

private:
    intptr_t fMode;
};

TEST(PersDropsTest, InMergedApplyModeTheDefaultPaintShaderTakesTheDroppedOneOver) {
    TDragWorld world;
    RegisterShaderComponents(*GetComponentRegistry());
    // InitPaint is paired with DisposePaint at the end of the test. The paint state has to be
    // there for the whole loop, since mode 2 takes its shader from the default paint shader.
    InitPaint();
    auto* plane = new paint_view_test::PickablePlane(world.Scene());
    TTreeItem::InsertChild(world.Root(), plane);
    KCommandHandler& handler = *world.Module().GetCommandHandler();
    for (const intptr_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // The editor lives for one round, so each mode is withdrawn before the next one is set.
        TApplyModeEditor editor(mode);
        auto* dropped = new TValueShader;
        dropped->AddRef(); // kept alive here to compare with what is applied
        world.Module().DropShader(plane, dropped);
        GetApplication()->ProcessQueuedEvents();
        auto* applied = dynamic_cast<TApplyShaderToObjectsCommand*>(handler.GetLastCommand());
        ASSERT_NE(nullptr, applied);
        EXPECT_EQ(plane, applied->GetNode());
        // The shaders are told apart by address. The extra reference keeps the dropped shader
        // alive, so its address cannot be reused by the clone and a difference really means
        // another object.
        if (mode == 1)
            EXPECT_EQ(dropped, applied->GetShader()) << "the dropped shader itself";
        else
            EXPECT_NE(dropped, applied->GetShader()) << "a clone of the default paint shader instead";
        // The command goes first, with the references it holds, and only then does the test give
        // up its own reference to the shader.
        handler.FreeUndoList();
        dropped->Release();
    }
    DisposePaint();
}

// Scene drops ---------------------------------------------------------------------------------------

TEST(PersDropsTest, DroppedNodesKeepTheirPlacesAroundTheFirstOneAndAreInsertedAsOneCommand) {
    TDragWorld world;
    THierarchyBeside hierarchy(world);
    world.Module().GetWindow()->Open(); // the view can be focused
    const Point32 pixel = world.PixelOfScene({-6, 2, 0});
    const Vector3 at[3] = {{1, 1, 1}, {4, 1, 1}, {1, -3, 5}};
    // The list is handed over to DropOnScene and is not touched or freed here afterwards.
    // DropItems differs: its tests pass a list that lives on the stack and stays with the caller.
    auto* dropped = new TPointerList;
    std::vector<BoxObject*> cubes;
    for (const Vector3& p : at) {
        cubes.push_back(new BoxObject);
        cubes.back()->SetPosition(p);
        dropped->Append(cubes.back());
    }
    // The insertion is the hierarchy's command.
    KCommandHandler& handler = *hierarchy.Module().GetCommandHandler();
    world.Module().DropOnScene('obj ', dropped, pixel);
    GetApplication()->ProcessQueuedEvents();
    ASSERT_NE(nullptr, handler.GetLastCommand());
    EXPECT_EQ(9481, handler.GetLastCommand()->GetCommandNumber());
    // The landing point is picked from the pixel and not assumed to be (-6, 2, 0). A pixel has
    // whole coordinates, so going from scene to pixel and back can shift the point slightly.
    const Vector3 landing = world.Pick(pixel, 0, 0, 1, nullptr, 0).GetPlane1Point();
    // The first cube's position (1, 1, 1) is the origin of the group. The second cube therefore
    // lands at the landing point plus (3, 0, 0) and the third at plus (0, -4, 4). Each is then
    // raised by 1, which puts the third 5 above the landing point.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(world.Root(), cubes[i]->Parent());
        // Moved by the first one's offset, then set down by its box's half height.
        ExpectNear(
            {landing.x + at[i].x - at[0].x, landing.y + at[i].y - at[0].y, landing.z + at[i].z - at[0].z + 1},
            PositionOf(cubes[i]));
    }
    handler.FreeUndoList();
}

TEST(PersDropsTest, ANewLightTakesTheScenesNextLightName) {
    TDragWorld world;
    THierarchyBeside hierarchy(world);
    TLightNode* light = NewLightNode('spot');
    ASSERT_NE(nullptr, light);
    // The name the scene would give next, from a scene that counted as far.
    TScene probe;
    TString255 expected;
    // The loop runs once more than the scene's counter, and the last name written is the one to
    // expect: a counter of 0 takes one call, a counter of 2 takes three. It has to run before the
    // drop, because naming the light moves the scene's own counter on.
    for (int32_t i = 0; i <= world.Scene().GetLightCounter(); ++i) probe.NextLightName(expected);
    // This flavour carries the node itself and not a list of nodes. The point does not matter
    // here, since only the name and the parent are checked.
    world.Module().DropOnScene('newo', light, {0, 0});
    GetApplication()->ProcessQueuedEvents();
    // The undo list is emptied before the checks, so they also show that the light stays in the
    // scene once its command is gone.
    hierarchy.Module().GetCommandHandler()->FreeUndoList();
    TString255 name;
    light->GetName(name);
    EXPECT_STREQ(expected.GetText(), name.GetText());
    // Two empty names would compare equal above, so the name must also hold something.
    EXPECT_GT(name.GetByteLength(), 0);
    EXPECT_EQ(world.Root(), light->Parent());
}

// Module-level drop of scene items ------------------------------------------------------------------

class PersSceneItemsDropTest : public ::testing::Test {
protected:
    PersSceneItemsDropTest() {
        fWorld.Selection().SetHierarchyModule(&fPartner);
        fWorld.Module().GetWindow()->Open(); // the view can be focused
    }
    // The partner is a member declared after the world and is therefore destroyed before it. The
    // selection has to forget the partner here, while both are still alive.
    ~PersSceneItemsDropTest() override { fWorld.Selection().ReleaseHierarchy(); }

    /// The scene point where a drop at `pixel` lands: on working-box plane 0 (the current one).
    Vector3 LandingAt(Point32 pixel) { return fWorld.Pick(pixel, 0, 0, 1, nullptr, 0).GetPlane1Point(); }

    TDragWorld fWorld;
    TRecordingPartner fPartner;
};

TEST_F(PersSceneItemsDropTest, DroppedNodesLandTogetherOnThePlaneEachInsideTheBracket) {
    PersModule& module = fWorld.Module();
    const Point32 pixel = fWorld.PixelOfScene({5, 5, 0});
    OSType accepted = 0;
    // This call also fixes where the drop will land. DropItems below is given {0, 0}, and the
    // cubes are still expected under `pixel`. The target answered is the view itself.
    ASSERT_EQ(module.GetView(), module.FindDropTarget('scn ', PortPointOf(fWorld, pixel), accepted));
    EXPECT_EQ(OSType('scn '), accepted);
    // The frame appears as soon as a place is found and must be gone again after the drop, which
    // the last check of this test covers.
    EXPECT_TRUE(module.IsDropFrameShown());

    // Three cubes placed apart, the first one's offset carries them all; each set down by the
    // distance from its hot point to its box's bottom.
    const Vector3 at[3] = {{0, 0, 0}, {3, 0, 0}, {0, 4, 2}};
    TPointerList items;
    std::vector<BoxObject*> cubes;
    for (const Vector3& p : at) {
        cubes.push_back(new BoxObject);
        cubes.back()->SetPosition(p);
        items.Append(cubes.back());
    }
    module.DropItems('scn ', {0, 0}, &items);
    const Vector3 landing = LandingAt(pixel);
    // The first cube stood at the origin, so the offsets of the others are simply their old
    // positions. The third, from (0, 4, 2), ends at the landing point plus (0, 4, 3): 2 from its
    // offset and 1 from its half height.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fWorld.Root(), cubes[i]->Parent());
        ExpectNear({landing.x + at[i].x, landing.y + at[i].y, landing.z + at[i].z + 1}, PositionOf(cubes[i]));
    }
    // There is one bracket for each item and not one around the whole drop, hence three openings
    // and three closings. The counts say nothing about order; the next test checks that for a
    // single item.
    EXPECT_EQ(3, std::count(fPartner.messages.begin(), fPartner.messages.end(), OSType('BAcc')));
    EXPECT_EQ(3, std::count(fPartner.messages.begin(), fPartner.messages.end(), OSType('EAcc')));
    EXPECT_TRUE(fWorld.Selection().HasSingle());
    EXPECT_EQ(cubes[2], fWorld.Selection().First()) << "each inserted node became the only selected one";
    EXPECT_FALSE(module.IsDropFrameShown());
}

TEST_F(PersSceneItemsDropTest, AFailingInsertionClosesTheBracketAndIsRaisedAgain) {
    auto* refusing = new TRefusingObject;
    TPointerList items;
    items.Append(refusing);
    // The raised failure is caught and returned as a value, so the test can go on to look at the
    // messages and clean up the node.
    const auto failure = CatchRaisedFailure([&] { fWorld.Module().DropItems('scn ', {0, 0}, &items); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(-1, failure->Number());
    // The whole list is compared: the closing message must follow the opening one exactly once,
    // even though the insertion between them failed.
    EXPECT_EQ((std::vector<OSType>{'BAcc', 'EAcc'}), fPartner.messages);
    // The test does not rely on whether the failed insertion left the node linked. If it has a
    // parent it is taken out first, because disposing of a linked node would leave the parent
    // pointing at freed memory.
    if (refusing->Parent()) TTreeItem::Remove(refusing);
    TTreeItem::DisposeSubtree(refusing, nullptr);
}

TEST_F(PersSceneItemsDropTest, ASingleDroppedLightOpensThePaletteAndStays) {
    PersModule& module = fWorld.Module();
    const Point32 pixel = fWorld.PixelOfScene({-2, 1, 0});
    OSType accepted = 0;
    ASSERT_NE(nullptr, module.FindDropTarget('scnd', PortPointOf(fWorld, pixel), accepted));
    TLightNode* light = NewLightNode('spot');
    ASSERT_NE(nullptr, light);
    TPointerList items;
    items.Append(light);
    module.DropItems('scnd', {0, 0}, &items);
    // The palette request may still be waiting as an event. It is run before the checks, so they
    // see the light as it is after the request and not just after the insertion.
    GetApplication()->ProcessQueuedEvents();
    EXPECT_EQ(fWorld.Root(), light->Parent()) << "the palette request does not take the light away";
    EXPECT_TRUE(fWorld.Selection().IsSelected(light));
}

/// A plug-in primitive master (of no registered component) that says whether its component
/// brings an editor view of its own, with a unit box.
class TViewedPrimitive final : public TPluginPrimitive {
public:
    explicit TViewedPrimitive(bool ownView) : TPluginPrimitive('tsVP'), fOwnView(ownView) {}
    bool HasOwnEditorView() override { return fOwnView; }
    void GetBoundingBox(BBox3& box) override { box = {{-1, -1, -1}, {1, 1, 1}}; }

private:
    bool fOwnView;
};

TEST_F(PersSceneItemsDropTest, ASingleInstanceWhoseMasterAsksForASetUpIsDeclinedAndTakenAway) {
    // The set-up step always declines: only a lone primitive instance whose master asks for it
    // goes; any other single item, and every item of a group of several, stays.
    enum class Master { None, PluginWithoutView, PluginWithOwnView };
    const struct {
        Master master;
        int items;
        bool stays;
    } cases[] = {
        {Master::None, 1, true},
        {Master::PluginWithoutView, 1, true},
        {Master::PluginWithOwnView, 1, false},
        {Master::PluginWithOwnView, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "master " << int(c.master) << ", items " << c.items);
        // The test keeps its own reference to the master, and all the cubes of one case share that
        // master.
        TPluginPrimitive* master = c.master == Master::None
                                       ? nullptr
                                       : new TViewedPrimitive(c.master == Master::PluginWithOwnView);
        TPointerList items;
        for (int i = 0; i < c.items; ++i) {
            auto* cube = new BoxObject;
            cube->SetPosition({float(3 * i), 0, 0});
            if (master) cube->SetMaster(master);
            items.Append(cube);
        }
        // This guards the table: a lone item that could be edited in place would bring a second
        // reason for special treatment into the result. At() counts from 1.
        ASSERT_FALSE(items.Count() == 1 && static_cast<TSceneNode*>(items.At(1))->CanEditInPlace());
        fWorld.Module().DropItems('scn ', {0, 0}, &items);
        // The cubes are looked up in the tree and not through `items`, whose pointer may no longer
        // be valid once a declined cube was taken away. They are gathered first because removing
        // them during the walk would break the sibling links it follows.
        std::vector<TTreeItem*> dropped; // the cubes under the root
        for (TTreeItem* child = fWorld.Root()->FirstChild(); child; child = child->NextSibling())
            if (dynamic_cast<BoxObject*>(child)) dropped.push_back(child);
        EXPECT_EQ(size_t(c.stays ? c.items : 0), dropped.size());
        EXPECT_EQ(c.stays, !fWorld.Selection().IsEmpty()) << "a declined node leaves no selection behind";
        // The next case starts from the bare scene.
        fWorld.Selection().DeselectAll(false, false, false);
        for (TTreeItem* child : dropped) {
            TTreeItem::Remove(child);
            TTreeItem::DisposeSubtree(child, nullptr);
        }
        // The master is released last, after the cubes that use it are gone.
        if (master) master->Release();
    }
}

TEST_F(PersSceneItemsDropTest, SceneItemsFindNoPlaceWhileTheWindowsDocumentRenders) {
    session_test::TSceneRenders renders("pers-drop-render");
    KWindow* window = fWorld.Module().GetWindow();
    auto* document = new TSceneDocument(nullptr, 0);
    document->ResetContents();
    window->SetDocument(document);
    TRenderSession* session = document->GetScene()->GetRenderSession();
    ASSERT_NE(nullptr, session);
    // The point is worked out once, before the render starts, so both queries ask about the same
    // place and only the render differs between them.
    const Point32 inView = PortPointOf(fWorld, fWorld.PixelOfScene({0, 0, 0}));
    session_test::THeldRender render(*session, renders); // held at its first tile
    EXPECT_TRUE(document->IsRendering());
    if (document->IsRendering()) {
        OSType accepted = 0;
        EXPECT_EQ(nullptr, fWorld.Module().FindDropTarget('scn ', inView, accepted)) << "the scene renders";
        // End is called again after the branch, for the case where the document was not rendering.
        // On the normal path that second call finds the render already ended.
        render.End();
        EXPECT_NE(nullptr, fWorld.Module().FindDropTarget('scn ', inView, accepted))
            << "the render has ended";
        // The successful query above began a drop. A drop without items ends it and inserts
        // nothing.
        fWorld.Module().DropItems('scn ', {0, 0}, nullptr);
    }
    render.End();
    // The window lets go of the document before the document is freed, otherwise it would keep a
    // pointer to a deleted object.
    window->SetDocument(nullptr);
    document->Free();
}

TEST_F(PersSceneItemsDropTest, APointOutsideTheViewIsNoPlaceAndOtherKindsGoToThePaintModule) {
    PersModule& module = fWorld.Module();
    OSType accepted = 0;
    // 0x8000 is 32768, one more than a signed 16-bit coordinate can hold. It lies outside the view
    // as it stands, and also if it is narrowed to -32768.
    EXPECT_EQ(nullptr, module.FindDropTarget('scn ', {0x8000, 0x8000}, accepted));
    EXPECT_FALSE(module.IsDropFrameShown());
    EXPECT_EQ(nullptr,
              module.FindDropTarget('TEXT', PortPointOf(fWorld, fWorld.PixelOfScene({0, 0, 0})), accepted));
    // The flavour is not reset between the two calls, so the zero shows that neither refused query
    // wrote to it.
    EXPECT_EQ(OSType(0), accepted);
}

// Post-render filters -------------------------------------------------------------------------------

TEST(PersDropsTest, DroppedFiltersFollowTheScenesAndUndoRestoresTheFormerList) {
    TDragWorld world;
    scene_settings_test::AddTestEffects(*GetComponentRegistry());
    // A component of another class would come back as null from the cast, so only data components
    // reach the lists.
    const auto newFilter = [](OSType id) {
        return dynamic_cast<TPluginDataComponent*>(GetComponentRegistry()->NewComponent('post', id));
    };
    TRenderingEffects& effects = *world.Scene().GetEffects();
    {
        TPostFilterList* filters = new TPostFilterList;
        filters->Append(newFilter('blur'));
        effects.SetPostFilters(filters);
        // The effects hold their own reference to the list, so the one from its creation is given
        // up here.
        filters->Release();
    }
    // The list is fetched anew on each call, since a change may put another list in its place. No
    // list counts as an empty one, and the items are numbered from 1.
    const auto ids = [&] {
        std::vector<OSType> out;
        if (TPostFilterList* list = effects.GetPostFilters())
            for (int32_t i = 1; i <= list->Count(); ++i) out.push_back(list->ItemAt(i)->GetType());
        return out;
    };

    // Without a hierarchy beside the window there are no effects to change.
    {
        auto* dropped = new TPointerList;
        dropped->Append(newFilter('glow'));
        const auto failure = CatchRaisedFailure([&] { world.Module().DropOnScene('post', dropped, {0, 0}); });
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(-5, failure->Number());
        EXPECT_EQ(std::vector<OSType>{'blur'}, ids());
    }

    // The hierarchy is added only now because the block above needs it to be absent.
    THierarchyBeside hierarchy(world);
    // A second copy of the filter already there is added, not taken for it.
    TPluginDataComponent* existing = effects.GetPostFilters()->ItemAt(1);
    auto* dropped = new TPointerList;
    dropped->Append(newFilter('glow'));
    dropped->Append(existing->CloneWithMode(1));
    world.Module().DropOnScene('post', dropped, {0, 0});
    GetApplication()->ProcessQueuedEvents();
    EXPECT_EQ((std::vector<OSType>{'blur', 'glow', 'blur'}), ids());
    EXPECT_EQ(existing, effects.GetPostFilters()->ItemAt(1)) << "the existing filter stays itself";

    // This command is found with the 3D window's own handler, unlike the insertion of nodes, which
    // is found with the hierarchy's.
    KCommandHandler& handler = *world.Module().GetCommandHandler();
    auto* command = dynamic_cast<TChangeRenderEffectsCommand*>(handler.GetLastCommand());
    ASSERT_NE(nullptr, command);
    // Undo and redo are called on the command directly, so the handler does not learn of them. The
    // redo brings the scene back to the done state before the handler's list is freed.
    command->UndoIt();
    EXPECT_EQ(std::vector<OSType>{'blur'}, ids());
    command->RedoIt();
    EXPECT_EQ((std::vector<OSType>{'blur', 'glow', 'blur'}), ids());
    handler.FreeUndoList();
}

} // namespace PersDropsTestFile

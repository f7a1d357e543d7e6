// Tests of object creation in the 3D window: the creation click, the new objects of the tools and
// their 'newo' drag source, the creation tracker's placing and sizing with undo and redo, and the
// object drop target.
#include "scene_window/TCreateObjectTracker.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "modelers/ObjectCatalog.h"
#include "rendering/SceneRenderSessions.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TMaster.h"
#include "scene_window/PersModule.h"
#include "scene_window/TNewObjectDragSource.h"
#include "scene_window/TPersObjectDropTarget.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace TCreateObjectTrackerTestFile {

namespace {

using namespace drag_test;

/// A catalogue item whose instances are 2-unit test boxes.
class TBoxMaster final : public TMaster {
public:
    // Each call makes a new box without a parent, which belongs to whoever asked for it.
    TObjectNode* MakeInstance() override { return new BoxObject; }
};

/// Scenes made while it lives have their render session.
struct TSessionsFirst {
    // The hooks are in place for the lifetime of this object, so it must be built before the first
    // scene and destroyed after the last one.
    TSessionsFirst() { InstallRenderSessionHooks(); }
    ~TSessionsFirst() { RemoveRenderSessionHooks(); }
};

// Base classes are constructed before members and destroyed after them. As a base, TSessionsFirst
// installs its hooks before fWorld makes its scene and removes them once that scene is gone; as a
// member declared after fWorld it would come too late.
class CreateObjects : private TSessionsFirst, public ::testing::Test {
protected:
    CreateObjects() : fCatalog(nullptr, {}, {}) {
        fCatalog.AddEntry(new TBoxMaster, TString31("Boxes"));
        // Catalogue tools are numbered from one above the base, so the base plus the count is the
        // tool of the entry just added.
        fBoxTool = int16_t(kCatalogToolBase + fCatalog.CountEntries());
        // Tools are looked up in the current catalogue, so the test's own takes its place until
        // the destructor puts the previous one back.
        fPreviousCatalog = SetObjectCatalog(&fCatalog);
        Module().GetWindow()->Open();
    }
    // The body runs before the members are destroyed, so the current catalogue does not point to
    // fCatalog once that is gone.
    ~CreateObjects() override { SetObjectCatalog(fPreviousCatalog); }

    PersModule& Module() { return fWorld.Module(); }
    int32_t CountChildren() {
        int32_t count = 0;
        // Counts the direct children of the root only; nodes deeper in the tree are left out.
        for (TTreeItem* item = fWorld.Root()->FirstChild(); item; item = item->NextSibling()) ++count;
        return count;
    }
    /// A creation tracker for `tool` pressed at `pixel` as the creation click makes it.
    std::unique_ptr<TCreateObjectTracker> Tracker(int16_t tool, Point32 pixel) {
        // The pick gets two different planes, the current one and the next in the cycle 0, 1, 2;
        // for plane 2 the second is (2 + 1) % 3 = 0. The pick is a local variable, so the tracker
        // has to take what it needs from it during construction.
        PickContext pick = fWorld.Pick(pixel, int16_t(Module().GetCurrentPlane()), Module().GetCurrentPlane(),
                                       (Module().GetCurrentPlane() + 1) % 3, nullptr, 0);
        return std::make_unique<TCreateObjectTracker>(pixel, Module().GetView(), Module(), tool, &pick);
    }
    /// Where the pick at `pixel` meets the current plane.
    Vector3 PlanePoint(Point32 pixel) {
        // Tests compare against this point and not against the scene point they asked for, because
        // a whole pixel rarely hits that one exactly.
        return fWorld
            .Pick(pixel, 0, Module().GetCurrentPlane(), (Module().GetCurrentPlane() + 1) % 3, nullptr, 0)
            .GetPlane1Point();
    }
    /// The scene point of `node`'s lowest local point below its hot point.
    static Vector3 LowestPoint(TSceneNode* node) {
        BBox3 box;
        node->GetBoundingBox(box, 0);
        TTransform global;
        node->GetGlobalTransform(global);
        const Vector3 hot = node->GetLinkedTransform()->GetHotPoint();
        // The hot point gives x and y, the local box gives the height. For a 2-unit box with its
        // hot point in the middle this is local (0, 0, -1), which the global transform then scales
        // and moves into the scene.
        return global.TransformPoint({hot.x, hot.y, box.minimum.z});
    }

    TDragWorld fWorld;
    ObjectCatalog fCatalog;
    ObjectCatalog* fPreviousCatalog = nullptr;
    /// The tool of the test boxes, the catalogue's last item.
    int16_t fBoxTool = 0;
};

// The tools' objects and their drag source ---------------------------------------------------------

TEST_F(CreateObjects, EachCreationToolMakesItsObjectAndTheDragSourceOffersItAsNewo) {
    struct Case {
        int16_t tool;
        const char* kind; ///< null: nothing made
    };
    // Besides the light, the camera and the box, the table holds tools that make no object: the
    // number just past the last catalogue item, one far beyond it and one below the creation
    // tools.
    const Case cases[] = {{9432, "light"},   {9433, "camera"},
                          {fBoxTool, "box"}, {int16_t(fBoxTool + 1), nullptr},
                          {15000, nullptr},  {9400, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        TNewObjectDragSource source(c.tool, Module().GetView());
        ASSERT_EQ(1, source.GetFlavors().Count());
        EXPECT_TRUE(KDragSource::HasFlavor(source.GetFlavors(), kNewObjectFlavor));
        EXPECT_EQ(Module().GetView(), source.GetSourceView());
        // Asking for a flavor that is not offered gives null, even when the tool can make an
        // object.
        EXPECT_EQ(nullptr, source.GetData('obj ', kDropCopy));
        auto* node = static_cast<TSceneNode*>(source.GetData(kNewObjectFlavor, kDropCopy));
        if (!c.kind) {
            EXPECT_EQ(nullptr, node);
            // The source still offers its flavor for such a tool; that there is no object shows
            // only when the data is asked for.
            continue;
        }
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(nullptr, node->Parent());
        const std::string kind = c.kind;
        if (kind == "light") {
            auto* light = dynamic_cast<TLightNode*>(node);
            ASSERT_NE(nullptr, light);
            EXPECT_EQ(OSType('spot'), light->GetLightType());
        } else if (kind == "camera") {
            auto* camera = dynamic_cast<TCameraNode*>(node);
            ASSERT_NE(nullptr, camera);
            EXPECT_EQ(OSType('coni'), camera->GetCameraType());
        } else {
            EXPECT_NE(nullptr, dynamic_cast<BoxObject*>(node));
        }
        TString255 name;
        node->GetName(name);
        EXPECT_EQ(0, name.GetByteLength()) << "named where it is dropped";
        // The node has no parent, so it belongs to the test, which has to dispose of it.
        TTreeItem::DisposeSubtree(node, nullptr);
    }
}

// The click ----------------------------------------------------------------------------------------

TEST_F(CreateObjects, AClickReleasedInPlaceCreatesNothing) {
    for (const int16_t tool : {int16_t(9432), int16_t(9433), fBoxTool}) {
        SCOPED_TRACE(tool);
        Module().HandleMessage('tool', tool);
        const int32_t before = CountChildren();
        // Remembered so that the test can also tell that no command, not even one without effect,
        // was done.
        KCommand* last = Module().GetCommandHandler()->GetLastCommand();
        KEvent event(nullptr);
        // The click reports that it was handled, although it creates nothing.
        EXPECT_TRUE(Module().DoMouseDown(fWorld.PixelOfScene({0, 0, 0}), event)); // no button held
        // Whatever the click put in the queue has to run first, or a creation that was merely
        // delayed would go unnoticed.
        GetApplication()->ProcessQueuedEvents();
        EXPECT_EQ(before, CountChildren());
        EXPECT_EQ(last, Module().GetCommandHandler()->GetLastCommand());
    }
}

// The tracker --------------------------------------------------------------------------------------

TEST_F(CreateObjects, TheDraggedObjectSitsOnThePlaneNeverShrinksOnAShortDragAndScalesBothWaysLater) {
    const Point32 press = fWorld.PixelOfScene({2, 3, 0});
    const Vector3 onPlane = PlanePoint(press);
    std::unique_ptr<TCreateObjectTracker> tracker = Tracker(fBoxTool, press);
    EXPECT_EQ(kCreateObjectCommand, tracker->GetCommandNumber());
    TSceneNode* node = tracker->GetNode();
    ASSERT_NE(nullptr, node);

    Point32 anchor = press, previous = press, current = press;
    // The beginning of the drag puts the object into the scene as the root's last child, selects
    // it and sets it on the plane at its made size, before the mouse has moved.
    tracker->TrackMouse(kTrackBegin, anchor, previous, current, false);
    EXPECT_EQ(fWorld.Root(), node->Parent());
    EXPECT_EQ(node, fWorld.Root()->LastChild());
    EXPECT_EQ(node, fWorld.Selection().First());
    ExpectNear(onPlane, LowestPoint(node));
    EXPECT_FLOAT_EQ(1, node->GetScale());

    // The box is 2 wide: a drag of d scales it by the larger of |d.x| and |d.y|.
    struct Step {
        Vector3 to;
        bool keepsSize;
    };
    // The order of the steps matters. The press is at (2, 3), so the first step is 0.5 long and
    // keeps scale 1. The third gives max(3, 0.5) = 3 and ends the first-drag state. The fourth is
    // again 0.5 long, but now the object does shrink to 0.5.
    const Step steps[] = {
        {{2.5f, 3.2f, 0}, true}, // short: never smaller than made
        {{2, 3, 0}, true},       // back at the press
        {{5, 3.5f, 0}, false},   // longer: grows 3 times
        {{2, 3.5f, 0}, false},   // then shorter: shrinks to a half
        {{2, 0, 0}, false},      // the larger of the two directions counts
    };
    for (const Step& step : steps) {
        // Labels a step by one number made from its target, such as 53.5 for (5, 3.5).
        SCOPED_TRACE(step.to.x * 10 + step.to.y);
        previous = current;
        current = fWorld.PixelOfScene(step.to);
        tracker->TrackMouse(kTrackContinue, anchor, previous, current, true);
        const Vector3 to = PlanePoint(current);
        // Half the box's width is 1, so the distance in units serves directly as the scale. The
        // distance is taken between the two plane points that the pixels really hit.
        const float expected =
            step.keepsSize ? 1 : std::max(std::fabs(to.x - onPlane.x), std::fabs(to.y - onPlane.y));
        EXPECT_NEAR(expected, node->GetScale(), 1e-3f);
        // Whatever the scale, the lowest point stays where the press met the plane, so a growing
        // box does not sink through it.
        ExpectNear(onPlane, LowestPoint(node), 1e-3f);
        EXPECT_EQ(step.keepsSize, tracker->IsFirstDrag());
    }
    EXPECT_FALSE(tracker->IsFirstDrag());
    // The release hands back the tracker as the command to be done.
    EXPECT_EQ(tracker.get(), tracker->TrackMouse(kTrackEnd, anchor, previous, current, false));
}

TEST_F(CreateObjects, UndoTakesTheObjectOutAndRedoPutsItBackAtTheSameTreePosition) {
    BoxObject* first = fWorld.AddCube({-5, 0, 0});
    std::unique_ptr<TCreateObjectTracker> tracker = Tracker(fBoxTool, fWorld.PixelOfScene({2, 3, 0}));
    Drag(*tracker, fWorld.PixelOfScene({2, 3, 0}), {fWorld.PixelOfScene({6, 3, 0})});
    // Kept for its address only, to compare with the node after DoIt; it is not used as an object
    // after that.
    TSceneNode* tracked = tracker->GetNode();
    tracker->DoIt();
    // After DoIt the tracker's GetNode gives the node that was put into the scene, not the one
    // that was dragged.
    TSceneNode* created = tracker->GetNode();
    ASSERT_NE(nullptr, created);
    EXPECT_NE(tracked, created) << "a clone goes into the scene";
    EXPECT_EQ(fWorld.Root(), created->Parent());
    EXPECT_EQ(first, created->PreviousSibling());
    const Vector3 drag = SubtractVector3(PlanePoint(fWorld.PixelOfScene({6, 3, 0})),
                                         PlanePoint(fWorld.PixelOfScene({2, 3, 0})));
    EXPECT_NEAR(std::max(std::fabs(drag.x), std::fabs(drag.y)), created->GetScale(), 1e-3f)
        << "the clone keeps the drawn size";
    EXPECT_EQ(created, fWorld.Selection().First());
    EXPECT_EQ(1, fWorld.Selection().Count());
    // Added after the creation, so that the redo has something to get wrong: appending the object
    // at the end would put it behind this cube instead of between the two.
    BoxObject* after = fWorld.AddCube({5, 0, 0});

    tracker->UndoIt();
    // Undo unlinks the node without deleting it. The command keeps it, so the pointer stays valid
    // for the redo, which puts the same node back.
    EXPECT_EQ(nullptr, created->Parent());
    EXPECT_EQ(0, fWorld.Selection().Count());
    EXPECT_EQ(after, first->NextSibling());

    tracker->RedoIt();
    EXPECT_EQ(fWorld.Root(), created->Parent());
    EXPECT_EQ(first, created->PreviousSibling());
    EXPECT_EQ(after, created->NextSibling());
    EXPECT_EQ(created, fWorld.Selection().First());

    tracker->UndoIt();
    tracker.reset(); // an undone object goes with its command
    EXPECT_EQ(after, first->NextSibling());
}

TEST_F(CreateObjects, ATrackerThatIsNeverCommittedTakesItsObjectOutAgain) {
    // A tracker destroyed without DoIt has to clean up after itself: the node linked at the
    // beginning of the drag leaves both the tree and the selection.
    const int32_t before = CountChildren();
    {
        std::unique_ptr<TCreateObjectTracker> tracker = Tracker(fBoxTool, fWorld.PixelOfScene({0, 0, 0}));
        // TrackMouse takes its points by reference and may change them, so each argument gets a
        // variable of its own.
        Point32 p = fWorld.PixelOfScene({0, 0, 0}), q = p, r = p;
        tracker->TrackMouse(kTrackBegin, p, q, r, false);
        EXPECT_EQ(before + 1, CountChildren());
    }
    EXPECT_EQ(before, CountChildren());
    EXPECT_EQ(0, fWorld.Selection().Count());
}

TEST_F(CreateObjects, ACameraDrawnWhileObjectsAreSelectedLooksAtTheirCentre) {
    BoxObject* a = fWorld.AddCube({6, 4, 0});
    BoxObject* b = fWorld.AddCube({10, 4, 0});
    fWorld.Select({a, b});
    Vector3 centre;
    // The two cubes lie at (6, 4, 0) and (10, 4, 0), so their centre is near (8, 4, 0). It is read
    // now because the selection is emptied before the drag begins.
    ASSERT_TRUE(fWorld.Selection().GetCenter(centre, nullptr, nullptr));
    const Point32 press = fWorld.PixelOfScene({-4, -2, 0});
    std::unique_ptr<TCreateObjectTracker> tracker = Tracker(9433, press);
    // The tracker must have recorded the centre when it was made. One that read the selection at
    // the beginning of the drag would find it empty.
    Module().DeselectAll(true, true); // as the creation click does after making it
    Point32 p = press, q = press, r = press;
    tracker->TrackMouse(kTrackBegin, p, q, r, false);
    TSceneNode* camera = tracker->GetNode();
    TTransform global;
    camera->GetGlobalTransform(global);
    Vector3 toCentre = SubtractVector3(centre, global.GetPosition());
    // A camera looks along its own negative z axis. Both vectors are then brought to length 1, so
    // that only their directions are compared and the camera's scale and distance do not matter.
    Vector3 look = global.TransformVector({0, 0, -1});
    toCentre = toCentre / std::sqrt(toCentre.LengthSquared());
    look = look / std::sqrt(look.LengthSquared());
    ExpectNear(toCentre, look, 1e-3f);

    // Without a selection the camera keeps the plane's orientation.
    Module().DeselectAll(true, true);
    std::unique_ptr<TCreateObjectTracker> plain = Tracker(9433, press);
    p = q = r = press;
    plain->TrackMouse(kTrackBegin, p, q, r, false);
    plain->GetNode()->GetGlobalTransform(global);
    // Dividing by the global scale undoes the scaling of the local vector. What remains must point
    // straight down onto the horizontal plane.
    ExpectNear({0, 0, -1}, global.TransformVector({0, 0, -1}).Scaled(1 / global.GetScale()), 1e-3f);
}

// The object drop target ---------------------------------------------------------------------------

TEST_F(CreateObjects, TheObjectDropTargetIsTheNodeTargetTiedToItsModuleWithoutFeedback) {
    BoxObject* cube = fWorld.AddCube({0, 0, 0});
    BoxObject* other = fWorld.AddCube({4, 0, 0});
    EVView* view = Module().GetView();
    // Four targets that differ in one thing at a time: same has equal arguments, elsewhere another
    // node, noModule no module.
    TPersObjectDropTarget target(view, cube, &Module()), same(view, cube, &Module()),
        elsewhere(view, other, &Module()), noModule(view, cube, nullptr);
    THierDropTarget plain(view, cube);
    EXPECT_TRUE(target.IsEqual(&same));
    EXPECT_FALSE(target.IsEqual(&elsewhere));
    EXPECT_FALSE(target.IsEqual(&noModule)) << "another module";
    // A plain node target for the same view and cube is not equal either, since it is tied to no
    // module.
    EXPECT_FALSE(target.IsEqual(&plain));
    TPointerList offered;
    // The list holds pointers, so the four-character codes are widened to pointer size and stored
    // as such. They are values, not addresses to follow.
    offered.Append(reinterpret_cast<void*>(uintptr_t('lite')));
    offered.Append(reinterpret_cast<void*>(uintptr_t('defo')));
    OSType flavor = 0;
    EXPECT_TRUE(target.ChooseFlavor(offered, flavor));
    // The order of the offer does not decide: 'lite' comes first, yet 'defo' is chosen.
    EXPECT_EQ(OSType('defo'), flavor);
}

} // namespace

} // namespace TCreateObjectTrackerTestFile

// Tests of the path planes' edit hooks: 2D commands and trackers of a side-plane editor, flagged
// to skip their own undo work and carrying the hooks, edit an extrusion object's path; after
// every step both projection drawings show the 3D path.
#include "modeler_windows/PathEditHooks.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "modeler_windows/FreeFormCommandEntries.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"
#include "shape_editor/THandleTracker.h"
#include "shape_editor/tests/TrackerScene.h"
#include "shapes2d/TSegment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PathEditHooksTestFile {

namespace {

using namespace shape_editor_test;

// Deleter for ObjectPtr: it gives up the test's hold through Release() instead of calling delete
// on the object.
struct Released {
    void operator()(TMaster* master) const { master->Release(); }
};
using ObjectPtr = std::unique_ptr<TExtrusionObject, Released>;

/// A drawing of one closed square of side `side` around the origin.
TShapeDrawing* Square(float side) {
    // Side 2 gives h = 1, so the corners run from (-1, -1) to (1, 1).
    const float h = side / 2;
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    drawing->BeginPath({-h, -h}, TDrawStyle());
    drawing->LineTo({h, -h});
    drawing->LineTo({h, h});
    drawing->LineTo({-h, h});
    // The contour is closed by drawing back to the first corner, so the path has four line
    // segments and its last point coincides with its first.
    drawing->LineTo({-h, -h});
    drawing->EndPath();
    drawing->EndPicture();
    return drawing;
}

/// The default path (0, -2, 0) to (0, 2, 0) whose first, manual section is a square of side 2;
/// with `bent`, a vertex between them at (0.25, 0, 1), automatic, and curved segments.
ObjectPtr NewObject(bool bent, bool envelope) {
    ObjectPtr object(new TExtrusionObject);
    object->ResetToDefault();
    // Section 1 is the one manual section of the object. The tests below count on this: point 1 of
    // a curve stands for the manual section, and point 2 of a bent object for an automatic one.
    object->GetSection(1)->SetDrawing(Square(2), true);
    if (bent) {
        // Each vertex k has its centre at item 3k - 2, with the in-handle just before it and the
        // out-handle just after it; the first vertex has no in-handle and the last no out-handle.
        // The new vertex therefore takes items 3, 4 and 5, and the old end vertex moves from item
        // 4 to item 7. The loop shifts all three items by the same amount, so the handles keep
        // their places relative to the centre.
        object->InsertVertex(4, 0.5f, false);
        for (int32_t item : {3, 4, 5}) object->GetItem(item)->MoveBy({0.25f, 0, 1}, 1, {});
        // Curved segments: a split then shortens the handles around the new vertex.
        object->GetItem(2)->MoveBy({0, 1, 1}, 1, {});
        // The middle vertex's in-handle goes back along y and its out-handle goes forward by the
        // same amount.
        object->GetItem(3)->MoveBy({0, -1, 0}, 1, {});
        object->GetItem(5)->MoveBy({0, 1, 0}, 1, {});
    }
    if (envelope) {
        object->SetEnvelopeOn(true);
        object->SetEnvelopeSymmetric(false, kEnvelopeTop);
    }
    object->RefreshPath();
    return object;
}

/// A drag, in drawing units (pixels of the pane) on both axes: beyond the trackers' hysteresis.
constexpr float kDrag = 3;

// The side plane drops x and the other plane drops z. The middle vertex (0.25, 0, 1) appears at
// (0, 1) in the side plane and at (0.25, 0) in the other one, so a change of z alone shows in the
// side plane only.
Vector2 Project(Vector3 p, bool sidePlane) {
    return sidePlane ? Vector2{p.y, p.z} : Vector2{p.x, p.y};
}

/// The two projection drawings of an object and how often they were brought in step.
struct TProjections {
    // The three pointers are borrowed. The fixture owns the object and the drawings, and Build()
    // must replace this pointer whenever it makes a new object.
    TExtrusionObject* object = nullptr;
    TShapeDrawing* profile = nullptr;
    TShapeDrawing* plan = nullptr;
    int refreshes = 0;
};

/// A path plane over the projections: the side plane (profile) or the other one (plan).
class TTestSite : public TPathPlaneSite {
public:
    // Both sites hold a reference to the same TProjections, so an edit made through one plane is
    // seen by the other without copying anything. The projections must outlive the sites.
    TTestSite(TProjections& projections, bool sidePlane) : fProjections(projections), fSidePlane(sidePlane) {}
    // The twin is borrowed. Build() recreates the side plane's editor, so it has to link both
    // sites again each time.
    void SetTwin(TTestSite* twin) { fTwin = twin; }

    TExtrusionObject* GetExtrusionObject() override { return fProjections.object; }
    bool IsSidePlane() const override { return fSidePlane; }
    // The inverse of Project, with the coordinate the plane cannot show set to 0. A click at (3,
    // 1) in the side plane becomes (0, 3, 1), which is the position the pen case expects.
    Vector3 PlaneToSpace(Vector2 point) override {
        return fSidePlane ? Vector3{0, point.x, point.y} : Vector3{point.x, point.y, 0};
    }
    TShapeDocument* GetPlaneDrawing() override {
        return fSidePlane ? fProjections.profile : fProjections.plan;
    }
    TPathPlaneSite* GetTwinSite() override { return fTwin; }
    TPathShape* GetPathShape() override { return GetPlaneDrawing()->GetNthPath(1); }
    // Path 1 of a drawing is the projected path; paths 2 and 3 are the envelope curves. The
    // primary curve is number 2 (top) in the side plane but number 3 (left) in the other plane.
    // This numbering has to agree with EnvelopeSide().
    void GetEnvelopeCurve(TPathShape*& primary, TPathShape*& secondary) override {
        TShapeDocument* drawing = GetPlaneDrawing();
        primary = drawing->GetNthPath(fSidePlane ? 2 : 3);
        secondary = drawing->GetNthPath(fSidePlane ? 3 : 2);
    }
    // A curve is recognised by its identity in this plane's drawing, not by its shape. Path 2
    // answers top in the side plane and right in the other; path 3 answers bottom or left. The
    // projected path, a foreign path, null, or an envelope that is off gives -1.
    int32_t EnvelopeSide(const TPathShape* curve) override {
        if (!fProjections.object->IsEnvelopeOn() || !curve) return -1;
        TShapeDocument* drawing = GetPlaneDrawing();
        if (curve == drawing->GetNthPath(2)) return fSidePlane ? kEnvelopeTop : kEnvelopeRight;
        if (curve == drawing->GetNthPath(3)) return fSidePlane ? kEnvelopeBottom : kEnvelopeLeft;
        return -1;
    }
    // One call brings both drawings in step, whichever plane asks for it, so the twin needs no
    // refresh of its own. The insert and delete positions and the path being edited are passed on
    // unchanged.
    void RefreshDrawings(int32_t insertAt, int32_t deleteAt, TPathShape* pathBeingEdited) override {
        ++fProjections.refreshes;
        fProjections.object->SyncProjectionDrawings(fProjections.profile, fProjections.plan, insertAt,
                                                    deleteAt, pathBeingEdited);
    }

private:
    TProjections& fProjections;
    bool fSidePlane;
    TTestSite* fTwin = nullptr;
};

/// The side plane's 2D editor: a host editor whose pen continues the projected path.
class TSidePlaneEditor final : public TShapeEditor, public TTestSite {
public:
    TSidePlaneEditor(KView* pane, TDrawingPort* port, KCommandHandler* handler, TProjections& projections)
        : TShapeEditor(pane, port), TTestSite(projections, true), fHandler(handler) {
        // The flag is inherited, so it cannot go in the initializer list and is set once the bases
        // are built.
        fHostFlag = 1;
    }
    KCommandHandler* GetCommandHandler() override { return fHandler; }
    /// The projected path, at its last point (or its first).
    TPathShape* GetOpenPathEnd(uint8_t& atEnd) override {
        // Both ends answer the same path; the flag alone tells the pen which end to continue.
        atEnd = penAtEnd ? 1 : 0;
        return GetPathShape();
    }

    // Pen() sets this before it makes the tracker, which then reports the chosen end through
    // IsAtEnd().
    bool penAtEnd = true;

private:
    KCommandHandler* fHandler;
};

/// Every path item, as records.
std::vector<TPathPointRecord> Items(TExtrusionObject& object) {
    // Items are numbered from 1 and the records from 0, so record n holds item n + 1. With three
    // vertices, before[0], before[3] and before[6] are the vertex centres, before[1] is the first
    // out-handle, and before[5] is the last in-handle.
    std::vector<TPathPointRecord> items(static_cast<size_t>(object.GetItemCount()));
    for (int32_t i = 1; i <= object.GetItemCount(); ++i)
        items[static_cast<size_t>(i - 1)].FromPoint(*object.GetItem(i));
    return items;
}

// Positions and sections must match exactly, so undo has to bring back the very same section and
// not an equal one. The section's values may differ by 1e-5. The size check comes first because a
// mismatch would let the loop index past the shorter list.
void ExpectSameItems(const std::vector<TPathPointRecord>& expected,
                     const std::vector<TPathPointRecord>& actual, const char* step) {
    ASSERT_EQ(expected.size(), actual.size()) << step;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].position, actual[i].position) << step << ", item " << i + 1;
        EXPECT_EQ(expected[i].section, actual[i].section) << step << ", item " << i + 1;
        for (int32_t side = 0; side < 4; ++side) {
            EXPECT_NEAR(expected[i].values[side].x, actual[i].values[side].x, 1e-5f)
                << step << ", item " << i + 1;
            EXPECT_NEAR(expected[i].values[side].y, actual[i].values[side].y, 1e-5f)
                << step << ", item " << i + 1;
        }
    }
}

// Reflects a through centre as 2 * centre - a. For example, a handle at (0, 1, 0) around a vertex
// at (0, 2, 0) gives (0, 3, 0). The pen cases use it for the handle on the far side of the old end
// vertex.
Vector3 Mirror(Vector3 a, Vector3 centre) {
    return SubtractVector3(centre.Scaled(2), a);
}

// The tolerance applies to each coordinate separately and leaves room for float rounding in
// projected and dragged positions.
void ExpectNear3(Vector3 expected, Vector3 actual, const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

// With the envelope off both lists are empty and the comparison passes, so the undo loop can call
// this for every case.
void ExpectSamePoints(const std::vector<Vector3>& expected, const std::vector<Vector3>& actual,
                      const char* step) {
    ASSERT_EQ(expected.size(), actual.size()) << step;
    for (size_t i = 0; i < expected.size(); ++i)
        ExpectNear3(expected[i], actual[i], std::string(step) + ", top of item " + std::to_string(i + 1));
}

} // namespace

// Fixture that puts a side-plane editor in place of the editor of TTrackerTest and uses the
// inherited drawing as the profile. A test calls Build() first, then edits through PerformCommand,
// Drag, Pen or DragOutHandle, and compares with ExpectInStep. Curves must be looked up again after
// each Build(), because the drawings are filled anew.
class PathEditHooks : public TTrackerTest {
protected:
    PathEditHooks() {
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(fResources = OpenResourceFile(TESSERA_DTA_PATH));
        // The inherited editor is detached from its document before it is destroyed. From here on
        // fPlane is the editor that gets fDrawing.
        fEditor->SetDocument(nullptr, nullptr);
        fEditor.reset();
        fProjections.profile = fDrawing.get();
        fProjections.plan = fPlan.get();
    }
    ~PathEditHooks() override {
        // Teardown runs from the users to what they use: posted commands and the undo list go
        // while the editor and curves they were made with still exist, and then the editor lets go
        // of its document.
        fHandler.posted.clear();
        fHandler.FreeUndoList();
        if (fPlane) fPlane->SetDocument(nullptr, nullptr);
        // The context must stop referring to the resource file before the file is closed.
        GetAppContext()->SetCurrentChain(nullptr);
        CloseResourceFile(fResources);
        FreeAppContext();
    }

    /// A new object on both projections, edited in the side plane.
    void Build(bool bent, bool envelope) {
        // Commands on the undo list were made with the old editor and curves, so they are freed
        // before either is replaced. The old editor is then detached before the object changes and
        // the drawings are refilled.
        fHandler.FreeUndoList();
        if (fPlane) fPlane->SetDocument(nullptr, nullptr);
        fObject = NewObject(bent, envelope);
        fProjections.object = fObject.get();
        // The drawings are filled before the editor receives fDrawing, so it starts with the new
        // object's curves.
        fObject->FillProjectionDrawings(fDrawing.get(), fPlan.get());
        fPlane = std::make_unique<TSidePlaneEditor>(fPane, fPort.get(), &fHandler, fProjections);
        fPlane->SetTwin(&fOther);
        fOther.SetTwin(fPlane.get());
        fPlane->SetDocument(fDrawing.get(), &fLink);
    }
    TPathShape* Curve(int32_t n) { return fDrawing->GetNthPath(n); }
    /// Both projections show the 3D path (and the envelope curves) point for point.
    void ExpectInStep(const char* step) {
        // A path of V vertices must give V - 1 segments in every curve: three vertices make two
        // segments. The ASSERT checks leave only this helper, so a caller that must stop has to
        // ask HasFatalFailure().
        const int32_t vertices = fObject->GetVertexCount();
        for (bool side : {true, false}) {
            TShapeDrawing& drawing = side ? *fDrawing : *fPlan;
            const int32_t curves = fObject->IsEnvelopeOn() ? 3 : 1;
            ASSERT_EQ(curves, drawing.CountPaths()) << step;
            for (int32_t n = 1; n <= curves; ++n) {
                TPathShape* path = drawing.GetNthPath(n);
                ASSERT_EQ(vertices - 1, path->CountSegments())
                    << step << (side ? ", profile " : ", plan ") << n;
                // The envelope curves are compared by their number of segments; positions are
                // compared for the projected path.
                if (n != 1) continue;
                ExpectNear(Project(fObject->GetItemPosition(1), side), path->GetFirstPoint()->Position());
                for (int32_t k = 1; k < vertices; ++k) {
                    const std::vector<Vector2> points = CurvePoints(*path->GetSegment(k));
                    // Four points mean the segment is cubic: start, two handles and end. The start
                    // is the previous segment's end and has been compared already, so j begins at
                    // 1. Segment 1 covers items 2, 3 and 4, segment 2 covers items 5, 6 and 7.
                    ASSERT_EQ(4u, points.size()) << step;
                    for (int32_t j = 1; j <= 3; ++j)
                        ExpectNear(Project(fObject->GetItemPosition(3 * k - 2 + j), side),
                                   points[static_cast<size_t>(j)]);
                }
            }
        }
    }
    /// The command, flagged and carrying the hook that `hook` makes, performed.
    void PerformCommand(TShapeCommand* command, const std::function<TShapeEditObserver*()>& hook) {
        // The command is owned before hook() runs, so it is freed if making the hook throws. The
        // flag and the observer must both be set before the handler receives the command, because
        // performing it already calls on the hook.
        std::unique_ptr<TShapeCommand> owned(command);
        owned->SetSkipUndoRedoWork(true);
        owned->SetObserver(hook());
        fHandler.PerformCommand(owned.release());
    }
    /// The tracker, flagged and carrying `hook`, dragged along `path`.
    KCommand* Drag(TShapeTracker* tracker, TShapeEditObserver* hook, std::initializer_list<Vector2> path) {
        // No Start() call is made here, unlike in Pen and DragOutHandle. The vertex hook passed in
        // makes its checks in its constructor, before this function is entered.
        tracker->SetSkipUndoRedoWork(true);
        tracker->SetFeedback(hook);
        return RunSteps(tracker, path);
    }
    // Trackers take the mouse in device points, while the tests give positions in drawing units.
    Point32 At(Vector2 p) { return Device(p); }
    /// Every item's top envelope point (none with the envelope off): the sections' outlines
    /// show in them.
    std::vector<Vector3> TopPoints() {
        // Item i lands at index i - 1, in step with the records of Items(). An envelope that is
        // off gives an empty list.
        std::vector<Vector3> points;
        if (fObject->IsEnvelopeOn())
            for (int32_t i = 1; i <= fObject->GetItemCount(); ++i)
                points.push_back(fObject->GetItemEnvelopePoint(i, kEnvelopeTop));
        return points;
    }
    /// A pen click at `p` continuing the path at its last point (or its first), as the path
    /// plane's pen factory makes it: prepared, flagged, hooked and started. Answers the
    /// preparation.
    TPenPreparation Pen(bool atEnd, Vector2 p) {
        // The end is chosen first, because GetOpenPathEnd() reads it when asked where the pen
        // continues. The preparation then comes before the tracker and is handed to the hook.
        fPlane->penAtEnd = atEnd;
        TPenPreparation preparation = TExtendPathHook::PreparePen(*fPlane);
        TPenTracker* pen = MakePenTracker(1550, &fHandler, At(p), fPlane.get());
        auto* hook = new TExtendPathHook(*fPlane, *pen, pen->IsAtEnd(), preparation);
        pen->SetSkipUndoRedoWork(true);
        pen->SetFeedback(hook);
        hook->Start();
        // The empty step list makes this a click without a drag. EXPECT is used because gtest's
        // ASSERT macros cannot be used in a function that returns a value.
        EXPECT_NE(nullptr, RunSteps(pen, {}));
        return preparation;
    }

    /// A drag by `delta` of the out-handle of curve `n`'s second segment, as the path plane's
    /// handle factory makes it: flagged, hooked and started.
    void DragOutHandle(int32_t n, Vector2 delta) {
        TPathShape* path = Curve(n);
        // The first control point of segment 2 is the out-handle of vertex 2, item 5 of the path.
        // On curve 2 it is that item's top envelope point. The cast needs a cubic segment, and the
        // object needs at least three vertices.
        auto* out = static_cast<TCubicSegment*>(path->GetSegment(2))->GetControl1();
        const Vector2 from = out->Position();
        auto* tracker = new THandleTracker(1550, &fHandler, At(from), fPlane.get(), path, out,
                                           THandleTracker::kIndependent);
        auto* hook = new TMoveHandleHook(*fPlane, *tracker);
        tracker->SetSkipUndoRedoWork(true);
        tracker->SetFeedback(hook);
        // Start() comes after the tracker has its hook and before the first step, as in Pen().
        hook->Start();
        EXPECT_NE(nullptr, RunSteps(tracker, {{from.x + delta.x, from.y + delta.y}}));
    }

    KResourceFile* fResources = nullptr;
    std::unique_ptr<TShapeDrawing> fPlan = std::make_unique<TShapeDrawing>();
    TProjections fProjections;
    // Declared after fProjections, to which it is bound, and before fPlane. Members are destroyed
    // in reverse order, so the side plane's editor goes before its twin.
    TTestSite fOther{fProjections, false};
    std::unique_ptr<TSidePlaneEditor> fPlane;
    ObjectPtr fObject;
};

// The hooks' edit, undo and redo ------------------------------------------------------------------

TEST_F(PathEditHooks, EditUndoAndRedoChangeThePathAndKeepBothProjectionsInStep) {
    // The edit runs after Build() and looks up its curves then, so one entry can be used for
    // several runs. The expectation receives snapshots taken just before the edit.
    struct Case {
        const char* name;
        bool bent;
        bool envelope;
        /// Makes and performs the edit.
        std::function<void()> edit;
        /// What the edit did, given the items and their top envelope points before.
        std::function<void(const std::vector<TPathPointRecord>&, const std::vector<Vector3>&)> expect;
    };
    const Case cases[] = {
        {"split the first segment", true, false,
         [this] {
             // The hook gets the same segment and parameter as the 2D command, so that the vertex
             // enters the 3D path where the drawing is split.
             TPathShape* path = Curve(1);
             PerformCommand(
                 new TSplitSegmentCommand(1553, &fHandler, fPlane.get(), path, path->GetSegment(1), 0.5f),
                 [this] { return new TInsertVertexHook(*fPlane, 1, 0.5f, false); });
         },
         [this](const std::vector<TPathPointRecord>& before, const std::vector<Vector3>&) {
             EXPECT_EQ(4, fObject->GetVertexCount());
             EXPECT_EQ(before[0].position, fObject->GetItemPosition(1));
             // The new vertex adds three items, so the old end vertex moves from item 7 to item
             // 10.
             EXPECT_EQ(before[6].position, fObject->GetItemPosition(10));
             EXPECT_TRUE(fObject->GetSection(2)->IsAutomatic());
         }},
        {"delete the middle point", true, false,
         [this] {
             TPathShape* path = Curve(1);
             PerformCommand(new TDeletePointCommand(1552, &fHandler, fPlane.get(), path, path->GetPoint(2)),
                            [this] { return new TDeleteVertexHook(*fPlane, 2); });
         },
         [this](const std::vector<TPathPointRecord>& before, const std::vector<Vector3>&) {
             EXPECT_EQ(2, fObject->GetVertexCount());
             // Three items are gone, so the old end vertex moves from item 7 to item 4.
             EXPECT_EQ(before[6].position, fObject->GetItemPosition(4));
             EXPECT_EQ(before[1].position, fObject->GetItemPosition(2)) << "the outer handles stay";
         }},
        {"pen on the default path", false, false,
         [this] {
             EXPECT_TRUE(Pen(true, {3, 1}).prepared);
         },
         [this](const std::vector<TPathPointRecord>& before, const std::vector<Vector3>&) {
             ASSERT_EQ(2, fObject->GetVertexCount()) << "the new vertex replaces the second";
             EXPECT_EQ((Vector3{0, 3, 1}), fObject->GetItemPosition(4));
             EXPECT_EQ(before[0].position, fObject->GetItemPosition(1));
             // The replaced vertex does not keep its section: the new one has a different section,
             // and it is automatic.
             EXPECT_NE(before[3].section, fObject->GetSection(2));
             EXPECT_TRUE(fObject->GetSection(2)->IsAutomatic());
         }},
        {"pen after the last of three points", true, false,
         [this] {
             Pen(true, {4, 1});
         },
         [this](const std::vector<TPathPointRecord>& before, const std::vector<Vector3>&) {
             ASSERT_EQ(4, fObject->GetVertexCount());
             // The fourth vertex has its centre at item 3 * 4 - 2 = 10. The old vertices keep
             // their numbers because the new one is added behind them.
             EXPECT_EQ((Vector3{0, 4, 1}), fObject->GetItemPosition(10));
             EXPECT_EQ(before[6].position, fObject->GetItemPosition(7));
             // The old last vertex's out-handle mirrors its in-handle.
             EXPECT_EQ(Mirror(before[5].position, before[6].position), fObject->GetItemPosition(8));
             EXPECT_TRUE(fObject->GetSection(4)->IsAutomatic());
         }},
        {"pen before the first of three points", true, false,
         [this] {
             Pen(false, {-4, 1});
         },
         [this](const std::vector<TPathPointRecord>& before, const std::vector<Vector3>&) {
             ASSERT_EQ(4, fObject->GetVertexCount());
             // A vertex added in front moves every old item up by three: the old first centre goes
             // from item 1 to item 4. Its new in-handle is item 3, the mirror of its old
             // out-handle.
             EXPECT_EQ((Vector3{0, -4, 1}), fObject->GetItemPosition(1));
             EXPECT_EQ(before[0].position, fObject->GetItemPosition(4));
             EXPECT_EQ(Mirror(before[1].position, before[0].position), fObject->GetItemPosition(3));
             EXPECT_TRUE(fObject->GetSection(1)->IsAutomatic());
             EXPECT_EQ(before[0].section, fObject->GetSection(2)) << "the manual section moves on";
         }},
        {"drag an out-handle", true, false,
         [this] {
             DragOutHandle(1, {kDrag, kDrag});
         },
         [this](const std::vector<TPathPointRecord>& before, const std::vector<Vector3>&) {
             // The side plane's coordinates (y, z) follow the mouse; x stays.
             ExpectNear3(AddVector3(before[4].position, {0, kDrag, kDrag}), fObject->GetItemPosition(5),
                         "out-handle");
             EXPECT_EQ(before[2].position, fObject->GetItemPosition(3)) << "the in-handle stays";
         }},
        {"drag an out-handle of the top envelope curve", true, true,
         [this] {
             DragOutHandle(2, {0, kDrag});
         },
         [this](const std::vector<TPathPointRecord>& before, const std::vector<Vector3>& topBefore) {
             // The handle's top envelope point follows the mouse in the plane; the path stays.
             ExpectNear3(AddVector3(topBefore[4], {0, 0, kDrag}),
                         fObject->GetItemEnvelopePoint(5, kEnvelopeTop), "top of the out-handle");
             EXPECT_EQ(before[4].position, fObject->GetItemPosition(5));
         }},
        {"drag the middle point", true, false,
         [this] {
             TPathShape* path = Curve(1);
             TControlPoint* point = path->GetPoint(2);
             // The point is marked as selected as well as passed to the tracker; the refusal cases
             // below show that the hook judges the move by the selected points.
             point->selected = 1;
             auto* shapes = new TPointerList;
             shapes->Append(path);
             const Vector2 from = point->Position();
             auto* tracker = new TMoveTracker(1550, &fHandler, At(from), fPlane.get(), shapes, point);
             EXPECT_NE(nullptr, Drag(tracker, new TMoveVerticesHook(*fPlane, *tracker, point),
                                     {{from.x + kDrag, from.y - kDrag}}));
         },
         [this](const std::vector<TPathPointRecord>& before, const std::vector<Vector3>&) {
             // The vertex and both its handles move together. The drag (3, -3) in the side plane
             // is (0, 3, -3) in space, and the neighbouring vertex's handle stays.
             for (int32_t item : {3, 4, 5})
                 ExpectNear3(AddVector3(before[static_cast<size_t>(item - 1)].position, {0, kDrag, -kDrag}),
                             fObject->GetItemPosition(item), "item " + std::to_string(item));
             EXPECT_EQ(before[1].position, fObject->GetItemPosition(2));
         }},
        {"drag a top envelope point at an automatic section", true, true,
         [this] {
             TPathShape* top = Curve(2);
             TControlPoint* point = top->GetPoint(2);
             point->selected = 1;
             auto* shapes = new TPointerList;
             shapes->Append(top);
             const Vector2 from = point->Position();
             auto* tracker = new TMoveTracker(1550, &fHandler, At(from), fPlane.get(), shapes, point);
             EXPECT_NE(nullptr, Drag(tracker, new TMoveVerticesHook(*fPlane, *tracker, point),
                                     {{from.x + kDrag, from.y + kDrag}}));
         },
         [this](const std::vector<TPathPointRecord>& before, const std::vector<Vector3>& topBefore) {
             // The section frame's z is the path axis (y): the centre and both handles move along
             // it by the drag's first coordinate; their top envelope points move by the whole drag.
             for (int32_t item : {3, 4, 5}) {
                 const std::string what = "item " + std::to_string(item);
                 const auto i = static_cast<size_t>(item - 1);
                 ExpectNear3(AddVector3(before[i].position, {0, kDrag, 0}), fObject->GetItemPosition(item),
                             what);
                 ExpectNear3(AddVector3(topBefore[i], {0, kDrag, kDrag}),
                             fObject->GetItemEnvelopePoint(item, kEnvelopeTop), what + " top");
             }
         }},
        {"drag a top envelope point at the manual section", true, true,
         [this] {
             TPathShape* top = Curve(2);
             TControlPoint* point = top->GetPoint(1);
             point->selected = 1;
             auto* shapes = new TPointerList;
             shapes->Append(top);
             const Vector2 from = point->Position();
             auto* tracker = new TMoveTracker(1550, &fHandler, At(from), fPlane.get(), shapes, point);
             EXPECT_NE(nullptr, Drag(tracker, new TMoveVerticesHook(*fPlane, *tracker, point),
                                     {{from.x, from.y + kDrag}}));
         },
         [this](const std::vector<TPathPointRecord>& before, const std::vector<Vector3>& topBefore) {
             // Across the path only: the vertex stays, its outline grows to the new top.
             EXPECT_EQ(before[0].position, fObject->GetItemPosition(1));
             ExpectNear3(AddVector3(topBefore[0], {0, 0, kDrag}),
                         fObject->GetItemEnvelopePoint(1, kEnvelopeTop), "top");
         }},
    };
    for (const Case& c : cases) {
        // Each case runs twice, so that the undo list is freed once with the edit done and once
        // with it undone.
        for (bool endUndone : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (endUndone ? ", ending undone" : ", ending done"));
            Build(c.bent, c.envelope);
            ExpectInStep("before");
            const std::vector<TPathPointRecord> before = Items(*fObject);
            const std::vector<Vector3> topBefore = TopPoints();
            c.edit();
            // A failed ASSERT inside a helper or an edit leaves only that function. The test has
            // to stop here, or the expectations would index items that may not exist.
            if (HasFatalFailure()) return;
            ExpectInStep("done");
            c.expect(before, topBefore);
            // The state after the edit is recorded so that redo can be compared with it, just as
            // undo is compared with the state before.
            const std::vector<TPathPointRecord> done = Items(*fObject);
            const std::vector<Vector3> topDone = TopPoints();
            Undo();
            ExpectInStep("undone");
            ExpectSameItems(before, Items(*fObject), "undone");
            ExpectSamePoints(topBefore, TopPoints(), "undone");
            Redo();
            ExpectInStep("redone");
            ExpectSameItems(done, Items(*fObject), "redone");
            ExpectSamePoints(topDone, TopPoints(), "redone");
            // Freeing the undo list in either state leaks nothing (AddressSanitizer).
            if (endUndone) Undo();
            fHandler.FreeUndoList();
        }
    }
}

// Refusals --------------------------------------------------------------------------------------

TEST_F(PathEditHooks, RefusedEditsShowTheirAlertAndCancelSilently) {
    struct Case {
        const char* name;
        bool envelope;
        bool sweep;
        std::vector<std::pair<int32_t, int32_t>> selected; ///< (curve, point) of the side plane
        int16_t alert;
    };
    // Curve 1 is the path and curve 2 the top envelope. In the last case point 1 belongs to the
    // manual section and point 2 to an automatic one.
    const Case cases[] = {
        {"points of the path and an envelope curve", true, false, {{1, 2}, {2, 2}}, kMoveOneCurveAlert},
        {"two envelope points with sweep on", true, true, {{2, 2}, {2, 3}}, kSweepOnePointAlert},
        {"envelope points at manual and automatic sections",
         true,
         false,
         {{2, 1}, {2, 2}},
         kMixedSectionsAlert},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(true, c.envelope);
        if (c.sweep) fObject->SetSweep(true, false);
        for (auto [curve, point] : c.selected) Curve(curve)->GetPoint(point)->selected = 1;
        // The first pair listed is the point under the mouse, and its curve is the one handed to
        // the tracker.
        TControlPoint* dragged = Curve(c.selected.front().first)->GetPoint(c.selected.front().second);
        auto* shapes = new TPointerList;
        shapes->Append(Curve(c.selected.front().first));
        // The tracker is never run, since the hook refuses in its constructor, so the test keeps
        // it and frees it itself.
        std::unique_ptr<TMoveTracker> tracker(
            new TMoveTracker(1550, &fHandler, At(dragged->Position()), fPlane.get(), shapes, dragged));
        const std::vector<TPathPointRecord> before = Items(*fObject);
        // Dialog calls add up over the cases of this test, so the count is taken before and
        // compared after. The failure code 0 stands for a silent cancel: the hook's own alert is
        // the one dialog expected.
        const size_t shown =
            fWorld.Platform().CallsStartingWith("DialogRun " + std::to_string(c.alert)).size();
        EXPECT_FAILURE(TMoveVerticesHook(*fPlane, *tracker, dragged), 0);
        EXPECT_EQ(shown + 1,
                  fWorld.Platform().CallsStartingWith("DialogRun " + std::to_string(c.alert)).size());
        ExpectSameItems(before, Items(*fObject), "refused");
    }

    // An envelope move without the point under the mouse is cancelled without an alert.
    Build(true, true);
    Curve(2)->GetPoint(2)->selected = 1;
    {
        auto* shapes = new TPointerList;
        shapes->Append(Curve(2));
        std::unique_ptr<TMoveTracker> tracker(new TMoveTracker(
            1550, &fHandler, At(Curve(2)->GetPoint(2)->Position()), fPlane.get(), shapes, nullptr));
        // The prefix has no dialog number, so an alert of any kind would change the count.
        const size_t shown = fWorld.Platform().CallsStartingWith("DialogRun").size();
        EXPECT_FAILURE(TMoveVerticesHook(*fPlane, *tracker, nullptr), 0);
        EXPECT_EQ(shown, fWorld.Platform().CallsStartingWith("DialogRun").size());
    }

    // The vertex of the only manual section.
    Build(true, false);
    // Deleting vertex 1 is refused because it holds the one manual section. The check makes sure
    // that the object really is in that state before the refusal is tested.
    ASSERT_EQ(1, fObject->CountManualSections());
    const std::vector<TPathPointRecord> before = Items(*fObject);
    EXPECT_FAILURE(TDeleteVertexHook(*fPlane, 1), 0);
    EXPECT_EQ(1u, fWorld.Platform().CallsStartingWith("DialogRun 9510").size());
    ExpectSameItems(before, Items(*fObject), "refused");
}

TEST_F(PathEditHooks, AHandleTrackerOffTheEditedCurvesFails1004) {
    Build(true, false);
    // A path of the drawing that is neither the projected path nor an envelope curve.
    TPathShape* stray = AddPath({{10, 10}, {20, 10}});
    // The added line is made cubic first; a straight segment has no control points, and the cast
    // below would be invalid.
    stray->LineToCubic(1);
    auto* handle = static_cast<TCubicSegment*>(stray->GetSegment(1))->GetControl1();
    std::unique_ptr<THandleTracker> tracker(new THandleTracker(
        1550, &fHandler, At(handle->Position()), fPlane.get(), stray, handle, THandleTracker::kIndependent));
    // The hook is built outside the expectation: its constructor accepts the stray path, and it is
    // Start() that must fail with 1004.
    TMoveHandleHook hook(*fPlane, *tracker);
    EXPECT_FAILURE(hook.Start(), 1004);
}

// The command entries ------------------------------------------------------------------------------

TEST(FreeFormCommandEntries, TestsPutTheirOwnCommandsInPlaceAndNullMembersKeepALeastForm) {
    // One member is set and the others are left alone. After installation those others must still
    // read as non-null, so callers can use them without a check.
    FreeFormCommandEntries mine;
    mine.makeManual = [](FreeFormModelerModule&, int32_t) {};
    const FreeFormCommandEntries previous = SetFreeFormCommandEntries(mine);
    EXPECT_EQ(mine.makeManual, GetFreeFormCommandEntries().makeManual);
    EXPECT_NE(nullptr, GetFreeFormCommandEntries().importPath);
    EXPECT_NE(nullptr, GetFreeFormCommandEntries().makeAutomatic);
    // The entries are shared by the whole program, so the previous set is put back for the tests
    // that follow.
    SetFreeFormCommandEntries(previous);
    EXPECT_EQ(previous.makeManual, GetFreeFormCommandEntries().makeManual);
}

} // namespace PathEditHooksTestFile

// Tests of the extrusion object's view operations: point records, projection drawings, drawing
// and picking through a projector, and shape numbers.
#include "modelers/freeform/ExtrusionViewOperations.h"

#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"
#include "modelers/freeform/TPathPointRecord.h"
#include "modelers/freeform/TSectionProjector.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/tests/support/DrawLog.h"
#include "foundation/Matrix.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "interfaces/BBox.h"
#include "scene/TCameraComponent.h"
#include "scene/TTransform.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ExtrusionViewOperationsTestFile {

// Objects made by the tests end with Release() instead of delete. The deleter takes the base class
// TMaster, so the unique_ptr to a TExtrusionObject converts on the way in.
struct Released {
    void operator()(TMaster* master) const { master->Release(); }
};
using MasterPtr = std::unique_ptr<TExtrusionObject, Released>;

// Two drawings owned by the test.
struct Drawings {
    // The initialiser list in MakeDrawings fills these members by position, so profile has to stay
    // ahead of plan.
    std::unique_ptr<TShapeDrawing> profile;
    std::unique_ptr<TShapeDrawing> plan;
};

// MakeProjectionDrawings passes two raw drawings out through its reference parameters. Wrapping
// them in the return statement gives the caller ownership, so a test that stops early at an ASSERT
// still deletes both.
Drawings MakeDrawings(TExtrusionObject& object) {
    TShapeDrawing* profile = nullptr;
    TShapeDrawing* plan = nullptr;
    object.MakeProjectionDrawings(profile, plan);
    return {std::unique_ptr<TShapeDrawing>(profile), std::unique_ptr<TShapeDrawing>(plan)};
}

// A drawing of one closed square path from (x0, y0) to (x1, y1), at the top level.
TShapeDrawing* Square(float x0, float y0, float x1, float y1) {
    // Five points are given for four corners: the last LineTo returns to (x0, y0), so that the
    // ends meet. The drawing comes back as a raw pointer; the tests pass it straight to
    // ReplaceDrawing and keep no pointer of their own to delete.
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    drawing->BeginPath({x0, y0}, TDrawStyle());
    drawing->LineTo({x1, y0});
    drawing->LineTo({x1, y1});
    drawing->LineTo({x0, y1});
    drawing->LineTo({x0, y0});
    drawing->EndPath();
    drawing->EndPicture();
    return drawing;
}

// One vertex in path order: the incoming handle, the vertex itself and the outgoing handle, in
// world coordinates. The flag stands last with a default, so most specs can list three points and
// leave it out.
struct VertexSpec {
    Vector3 in, centre, out;
    bool automatic = false;
};

// An object whose vertices are given, every envelope value (1, 0), a manual section with an empty
// drawing at each vertex unless marked automatic.
MasterPtr ObjectWith(const std::vector<VertexSpec>& specs) {
    // Vertices and sections are created with the object as their argument and then attached: the
    // section to its vertex, the vertex to the path. Order in `specs` becomes vertex order, which
    // the tests address from 1, so the third spec is GetVertex(3) and GetSection(3).
    MasterPtr object(new TExtrusionObject);
    for (const VertexSpec& spec : specs) {
        auto* vertex = new TPathVertex(object.get());
        vertex->SetPoint(kPathPointInHandle, spec.in);
        vertex->SetPoint(kPathPointCentre, spec.centre);
        vertex->SetPoint(kPathPointOutHandle, spec.out);
        vertex->SetAllEnvelopes({1, 0});
        auto* section = new TExtrusionSection(object.get());
        section->SetAutomatic(spec.automatic);
        vertex->SetSection(section);
        object->GetPath()->AppendVertex(vertex);
    }
    return object;
}

// The default object: (0, -2, 0) to (0, 2, 0), handles on their vertices, the second section
// automatic.
MasterPtr DefaultObject() {
    // With the handles on their vertices the segment has no bend, which is why the projections of
    // this object report it as straight.
    return ObjectWith({{{0, -2, 0}, {0, -2, 0}, {0, -2, 0}}, {{0, 2, 0}, {0, 2, 0}, {0, 2, 0}, true}});
}

// Three vertices whose handles stand off the path, so that every item projects somewhere else.
MasterPtr CurvedObject() {
    // The z values differ between the points (0, 0.25, 1, -0.5), so a projection that took the
    // wrong coordinate would show. The first incoming and last outgoing handles lie on their
    // vertices, as an open path has no curve there to shape.
    return ObjectWith({{{0, -2, 0}, {0, -2, 0}, {0.5f, -1.5f, 0.25f}},
                       {{-0.5f, -0.5f, 1}, {0, 0, 1}, {0.5f, 0.5f, 1}},
                       {{0.25f, 1.5f, -0.5f}, {0, 2, 0}, {0, 2, 0}}});
}

// The points of a 2D path in curve order: first point, then per segment its handles and end.
std::vector<Vector2> CurvePoints(const TPathShape& path) {
    // A null handle is skipped, so a segment without handles adds just its end. Two cubic segments
    // give 1 + 2 * 3 = 7 points. On a closed path the last end is the first point again, which
    // then stands in the list twice.
    std::vector<Vector2> points{path.GetFirstPoint()->Position()};
    for (int32_t k = 1; k <= path.CountSegments(); ++k) {
        TControlPoint *h1 = nullptr, *h2 = nullptr;
        path.GetSegment(k)->GetHandles(h1, h2);
        if (h1) points.push_back(h1->Position());
        if (h2) points.push_back(h2->Position());
        points.push_back(path.GetSegment(k)->GetEnd()->Position());
    }
    return points;
}

// The items of the object projected like `path` should show them.
std::vector<Vector2> ProjectedItems(TExtrusionObject& object, bool toProfile) {
    // Items count from 1 and run along the path: vertex, its outgoing handle, the next incoming
    // handle, the next vertex. That is the order CurvePoints uses, so the two lists can be
    // compared directly.
    std::vector<Vector2> points;
    for (int32_t i = 1; i <= object.GetItemCount(); ++i) points.push_back(ProjectPoint(object.GetItemPosition(i), toProfile));
    return points;
}

// The stroke is checked with EXPECT because a gtest ASSERT cannot be used in a function that
// returns a value. On a path without a stroke the test is marked failed and the comparison of
// colours still runs.
TColor StrokeColor(TPathShape& path) {
    TDrawStyle style;
    path.GetStyle(style);
    EXPECT_TRUE(style.hasStroke);
    return style.strokeColor;
}

// Projection drawings ----------------------------------------------------------------------------

TEST(ProjectionDrawings, DefaultObjectShowsOneStraightPathInEachProjection) {
    MasterPtr object = DefaultObject();
    Drawings drawings = MakeDrawings(*object);
    struct Case {
        TShapeDrawing* drawing;
        Vector2 from, to;
    };
    // The profile shows world (y, z) and the plan world (x, y). The vertex (0, -2, 0) therefore
    // appears at (-2, 0) in the profile and at (0, -2) in the plan.
    const Case cases[] = {{drawings.profile.get(), {-2, 0}, {2, 0}}, {drawings.plan.get(), {0, -2}, {0, 2}}};
    for (const Case& c : cases) {
        // The count has to be an ASSERT: the path fetched next is dereferenced at once, and with
        // no path in the drawing that would end the whole test run.
        ASSERT_EQ(1, c.drawing->CountPaths());
        TPathShape* path = c.drawing->GetNthPath(1);
        ASSERT_EQ(1, path->CountSegments());
        EXPECT_FALSE(path->IsClosed());
        EXPECT_EQ(c.from, path->GetFirstPoint()->Position());
        EXPECT_EQ(c.to, path->GetLastPoint()->Position());
        EXPECT_TRUE(path->GetSegment(1)->IsStraight());
        EXPECT_TRUE(StrokeColor(*path).Equals(TColor(kProjectionPathColor)));
    }
}

// Follows one object through three states: without vertices the drawings exist but hold no path,
// after the reset they hold the default line, and with the envelope on they hold that line and two
// envelope curves.
TEST(ProjectionDrawings, ANewObjectShowsNothingAndAfterResetToDefaultOneStraightPathOrThree) {
    MasterPtr object(new TExtrusionObject);
    {
        Drawings empty = MakeDrawings(*object);
        EXPECT_EQ(0, empty.profile->CountPaths());
        EXPECT_EQ(0, empty.plan->CountPaths());
    }
    object->ResetToDefault();
    Drawings drawings = MakeDrawings(*object);
    const struct {
        TShapeDrawing* drawing;
        Vector2 from, to;
    } cases[] = {{drawings.profile.get(), {-2, 0}, {2, 0}}, {drawings.plan.get(), {0, -2}, {0, 2}}};
    for (const auto& c : cases) {
        ASSERT_EQ(1, c.drawing->CountPaths());
        TPathShape* path = c.drawing->GetNthPath(1);
        EXPECT_EQ(c.from, path->GetFirstPoint()->Position());
        EXPECT_EQ(c.to, path->GetLastPoint()->Position());
        EXPECT_TRUE(path->GetSegment(1)->IsStraight());
    }
    object->SetEnvelopeOn(true);
    Drawings withEnvelope = MakeDrawings(*object);
    EXPECT_EQ(3, withEnvelope.profile->CountPaths());
    EXPECT_EQ(3, withEnvelope.plan->CountPaths());
}

// Compares whole point lists, handles included, so a wrong order of points fails as well as a
// wrong position. The flag printed on failure tells the projections apart: 1 is the profile, 0 the
// plan.
TEST(ProjectionDrawings, PathFollowsEveryItemInBothProjections) {
    MasterPtr object = CurvedObject();
    Drawings drawings = MakeDrawings(*object);
    for (bool toProfile : {true, false}) {
        TShapeDrawing& drawing = toProfile ? *drawings.profile : *drawings.plan;
        ASSERT_EQ(1, drawing.CountPaths());
        EXPECT_EQ(ProjectedItems(*object, toProfile), CurvePoints(*drawing.GetNthPath(1))) << toProfile;
    }
}

TEST(ProjectionDrawings, EnvelopeAddsTwoCurvesToEachDrawing) {
    MasterPtr object = DefaultObject();
    object->fEnvelopeOn = 1;
    Drawings drawings = MakeDrawings(*object);
    for (TShapeDrawing* drawing : {drawings.profile.get(), drawings.plan.get()}) {
        // Path 1 is the object's own path; the two envelope curves follow as paths 2 and 3. The
        // tests find the curves by this order, so drawing them first would break the lookups here
        // and in the next test.
        ASSERT_EQ(3, drawing->CountPaths());
        EXPECT_TRUE(StrokeColor(*drawing->GetNthPath(1)).Equals(TColor(kProjectionPathColor)));
        for (int32_t n : {2, 3}) {
            EXPECT_EQ(1, drawing->GetNthPath(n)->CountSegments()) << n;
            EXPECT_TRUE(StrokeColor(*drawing->GetNthPath(n)).Equals(TColor(kProjectionEnvelopeColor))) << n;
        }
    }
}

TEST(ProjectionDrawings, EnvelopeCurvesRunThroughTheEnvelopePointsOfTheirSides) {
    // Outlines of bounds (-1, 1) x (-1, 1) at scale 1: top and bottom lie 1 above and below the
    // path (profile), right and left 1 toward -X and +X (plan).
    MasterPtr object = DefaultObject();
    object->fEnvelopeOn = 1;
    // The second section of the default object is automatic, so both are made manual and given the
    // same outline. With equal outlines at both ends and scale 1, offset 0, the envelope curves
    // run parallel to the path.
    for (int32_t k = 1; k <= 2; ++k) {
        object->GetSection(k)->SetAutomatic(false);
        object->GetSection(k)->ReplaceDrawing(Square(-1, -1, 1, 1));
    }
    Drawings drawings = MakeDrawings(*object);
    struct Case {
        TShapeDrawing* drawing;
        int32_t n;
        Vector2 from, to;
    };
    // In the profile, path 2 is the top and path 3 the bottom; in the plan, path 2 is the right
    // side and path 3 the left. Right has the negative x because outline x runs along -X.
    const Case cases[] = {{drawings.profile.get(), 2, {-2, 1}, {2, 1}},
                          {drawings.profile.get(), 3, {-2, -1}, {2, -1}},
                          {drawings.plan.get(), 2, {-1, -2}, {-1, 2}},
                          {drawings.plan.get(), 3, {1, -2}, {1, 2}}};
    for (const Case& c : cases) {
        TPathShape* curve = c.drawing->GetNthPath(c.n);
        ASSERT_NE(nullptr, curve) << c.n;
        EXPECT_EQ(c.from, curve->GetFirstPoint()->Position()) << c.n;
        EXPECT_EQ(c.to, curve->GetLastPoint()->Position()) << c.n;
    }
}

TEST(ProjectionDrawings, RefillingKeepsTheLinkAndEmptiesAnEmptyPath) {
    MasterPtr object = DefaultObject();
    Drawings drawings = MakeDrawings(*object);
    // A mapper whose effect is easy to read off: x moves by 100 and y stays. The first profile
    // point at x = -2 must then carry mappedX 98, which shows that points made by the refill go
    // through the link that was set before it.
    struct Offset final : TPointMapper {
        void Map(const float s[3], float r[2], int32_t) override {
            r[0] = s[0] + 100;
            r[1] = s[1];
        }
        void Unmap(const float s[3], float r[2], int32_t) override {
            r[0] = s[0] - 100;
            r[1] = s[1];
        }
    } link;
    drawings.profile->SetLink(&link);
    object->FillProjectionDrawings(drawings.profile.get(), drawings.plan.get());
    ASSERT_EQ(1, drawings.profile->CountPaths());
    const TControlPoint* first = drawings.profile->GetNthPath(1)->GetFirstPoint();
    EXPECT_EQ(&link, first->mapper);
    EXPECT_EQ(98, first->mappedX);

    // An object without vertices empties drawings that already held paths. The link belongs to the
    // drawing and not to its contents, so it is still there afterwards.
    MasterPtr empty(new TExtrusionObject);
    empty->FillProjectionDrawings(drawings.profile.get(), drawings.plan.get());
    EXPECT_EQ(0, drawings.profile->CountPaths());
    EXPECT_EQ(0, drawings.plan->CountPaths());
    EXPECT_EQ(&link, drawings.profile->GetLink());
}

TEST(ProjectionDrawings, SyncInsertsOrDeletesOnlyWhenAskedAndFailsOtherwise) {
    struct Case {
        int drawnVertices;
        int32_t insertAt, deleteAt;
        bool fails;
    };
    // Drawn from the first two vertices of the curved object and synced with all three (one
    // segment short), or drawn from all three and synced with the first two (one too many).
    const Case cases[] = {{2, 0, 0, true}, {2, 0, 2, true}, {2, 3, 0, false}, {2, 2, 0, false},
                          {3, 0, 0, true}, {3, 2, 0, true}, {3, 0, 2, false}, {3, 0, 3, false}};
    // A sync does not guess how to repair a wrong number of segments. For {2, 0, 2, true} the
    // drawing has one segment, the object needs two, and the caller asks for a deletion, so it
    // fails with 1004. For {2, 2, 0, false} a point goes in at 2, the segment count fits, and the
    // positions are then taken from the object.
    for (const Case& c : cases) {
        MasterPtr three = CurvedObject();
        MasterPtr two = ObjectWith({{{0, -2, 0}, {0, -2, 0}, {0.5f, -1.5f, 0.25f}},
                                    {{-0.5f, -0.5f, 1}, {0, 0, 1}, {0.5f, 0.5f, 1}}});
        TExtrusionObject& from = c.drawnVertices == 2 ? *two : *three;
        TExtrusionObject& to = c.drawnVertices == 2 ? *three : *two;
        Drawings drawings = MakeDrawings(from);
        const std::string label = std::to_string(c.drawnVertices) + "," + std::to_string(c.insertAt) + "," +
                                  std::to_string(c.deleteAt);
        if (c.fails) {
            EXPECT_FAILURE(to.SyncProjectionDrawings(drawings.profile.get(), drawings.plan.get(), c.insertAt,
                                                     c.deleteAt, nullptr),
                           1004);
            continue;
        }
        EXPECT_NO_FAILURE(to.SyncProjectionDrawings(drawings.profile.get(), drawings.plan.get(), c.insertAt,
                                                    c.deleteAt, nullptr));
        // Inserting at 2 or at 3 must end in the same curve, and so must deleting 2 or 3:
        // whichever point was added or removed, the sync moves the rest to the projected items.
        EXPECT_EQ(ProjectedItems(to, true), CurvePoints(*drawings.profile->GetNthPath(1))) << label;
        EXPECT_EQ(ProjectedItems(to, false), CurvePoints(*drawings.plan->GetNthPath(1))) << label;
    }
}

TEST(ProjectionDrawings, SyncClosesThePathsOfALoopAndReopensThem) {
    MasterPtr object = CurvedObject();
    Drawings drawings = MakeDrawings(*object);
    // Closing keeps the number of segments. Three vertices still make two segments, but the second
    // now ends in the first point, so the position of the third vertex no longer shows in the
    // drawing.
    object->SetClosed(true);
    object->SyncProjectionDrawings(drawings.profile.get(), drawings.plan.get(), 0, 0, nullptr);
    for (bool toProfile : {true, false}) {
        TPathShape* path = (toProfile ? drawings.profile : drawings.plan)->GetNthPath(1);
        EXPECT_TRUE(path->IsClosed());
        ASSERT_EQ(2, path->CountSegments());
        EXPECT_EQ(path->GetFirstPoint(), path->GetSegment(2)->GetEnd());
        // The closing end is the first point, where item 1 shows; the other points follow.
        std::vector<Vector2> expected = ProjectedItems(*object, toProfile);
        // In the profile the last item, world (0, 2, 0), would show at (2, 0). The shared closing
        // point stands at item 1 instead, which is (-2, 0), and CurvePoints lists it at both ends.
        expected.back() = expected.front();
        EXPECT_EQ(expected, CurvePoints(*path)) << toProfile;
    }
    // Reopening gives the last segment an end of its own again, and the sync puts it back at the
    // last item, so the drawing matches the item list without the adjustment made for the loop.
    object->SetClosed(false);
    object->SyncProjectionDrawings(drawings.profile.get(), drawings.plan.get(), 0, 0, nullptr);
    for (bool toProfile : {true, false}) {
        TPathShape* path = (toProfile ? drawings.profile : drawings.plan)->GetNthPath(1);
        EXPECT_FALSE(path->IsClosed());
        EXPECT_EQ(ProjectedItems(*object, toProfile), CurvePoints(*path));
    }
}

TEST(ProjectionDrawings, SyncLeavesTheEndsOfThePathBeingEdited) {
    MasterPtr object = CurvedObject();
    Drawings drawings = MakeDrawings(*object);
    TPathShape* edited = drawings.profile->GetNthPath(1);
    TPathShape* other = drawings.plan->GetNthPath(1);
    // Both paths get the same displaced end handle, far from where the object would put it. The
    // profile path is then named as the one being edited and must keep the handle, while the plan
    // path shows that the sync does reset it elsewhere.
    for (TPathShape* path : {edited, other}) path->GetFirstEndHandle()->MoveTo({50, 50}, true);
    object->SyncProjectionDrawings(drawings.profile.get(), drawings.plan.get(), 0, 0, edited);
    EXPECT_EQ((Vector2{50, 50}), edited->GetFirstEndHandle()->Position());
    EXPECT_NE((Vector2{50, 50}), other->GetFirstEndHandle()->Position());
}

// 2D path helpers --------------------------------------------------------------------------------

// An open path of three cubic segments through (0, 0), (10, 0), (20, 0), (30, 0).
std::unique_ptr<TPathShape> ThreeSegments() {
    // The handles stand 3 units in from the ends of each segment at height 1: (3, 1) and (7, 1)
    // for the first. The ends (0, 0) and (30, 0) do not meet, so CloseIfEndsMeet leaves the path
    // open.
    auto path = std::make_unique<TPathShape>();
    path->BeginAt({0, 0});
    for (float x : {10.0f, 20.0f, 30.0f}) path->CurveTo({x - 7, 1}, {x - 3, 1}, {x, 0});
    path->CloseIfEndsMeet();
    return path;
}

// Lists the points on the curve without their handles, counted from 1. A point shared by the two
// ends of a closed path appears once, so a closed path has as many points as segments and an open
// one has one more.
std::vector<Vector2> EndPoints(const TPathShape& path) {
    std::vector<Vector2> points;
    for (int32_t i = 1; i <= path.CountPoints(); ++i) points.push_back(path.GetPoint(i)->Position());
    return points;
}

TEST(Path2D, InsertingAndDeletingPointsKeepsTheOthers) {
    struct Case {
        bool insert;
        int32_t index;
        std::vector<Vector2> points;
    };
    // Inserting at 1 or at 5, one past the last point, doubles that end. Inserting at 3 splits the
    // segment from (10, 0) to (20, 0) in the middle of its curve: x = (10 + 3*13 + 3*17 + 20) / 8
    // = 15 and y = (3*1 + 3*1) / 8 = 0.75. Deleting index 5 of four points changes nothing.
    const Case cases[] = {
        {true, 1, {{0, 0}, {0, 0}, {10, 0}, {20, 0}, {30, 0}}},
        {true, 5, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 0}}},
        {true, 3, {{0, 0}, {10, 0}, {15, 0.75f}, {20, 0}, {30, 0}}},
        {false, 1, {{10, 0}, {20, 0}, {30, 0}}},
        {false, 2, {{0, 0}, {20, 0}, {30, 0}}},
        {false, 3, {{0, 0}, {10, 0}, {30, 0}}},
        {false, 4, {{0, 0}, {10, 0}, {20, 0}}},
        {false, 5, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TPathShape> path = ThreeSegments();
        if (c.insert)
            InsertPath2DPoint(*path, c.index, false);
        else
            DeletePath2DPoint(*path, c.index);
        EXPECT_EQ(c.points, EndPoints(*path)) << c.insert << " " << c.index;
        EXPECT_EQ(static_cast<int32_t>(c.points.size()) - 1, path->CountSegments()) << c.insert << " " << c.index;
    }
}

TEST(Path2D, DeletingFromAClosedPathKeepsItClosed) {
    for (int32_t index = 1; index <= 3; ++index) {
        std::unique_ptr<TPathShape> path = ThreeSegments();
        // Closing moves the end of the third segment from (30, 0) to the first point, which leaves
        // three points and three segments. Deleting any one of them, the shared first point
        // included, has to leave two of each.
        SetPath2DClosed(*path, true);
        DeletePath2DPoint(*path, index);
        EXPECT_TRUE(path->IsClosed()) << index;
        EXPECT_EQ(2, path->CountSegments()) << index;
        std::vector<Vector2> expected = {{0, 0}, {10, 0}, {20, 0}};
        expected.erase(expected.begin() + (index - 1));
        std::vector<Vector2> points = EndPoints(*path);
        // The remaining points, whichever comes first.
        std::sort(points.begin(), points.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
        EXPECT_EQ(expected, points) << index;
    }
}

TEST(Path2D, ClosingJoinsTheLastSegmentToTheFirstPointAndOpeningSeparatesIt) {
    std::unique_ptr<TPathShape> path = ThreeSegments();
    // Marks a middle point, so the checks below can tell whether closing and opening keep the
    // existing points with their state or build new ones that only stand in the same places.
    path->GetSegment(2)->GetEnd()->selected = 1;
    SetPath2DClosed(*path, true);
    ASSERT_TRUE(path->IsClosed());
    ASSERT_EQ(3, path->CountSegments());
    EXPECT_EQ(path->GetFirstPoint(), path->GetSegment(3)->GetEnd());
    // Just the end of the last segment moves to the first point; its first handle stays at 30 - 7
    // = 23. The cast holds because ThreeSegments builds its path from CurveTo alone.
    EXPECT_EQ((Vector2{23, 1}), static_cast<TCubicSegment*>(path->GetSegment(3))->GetControl1()->Position());
    EXPECT_EQ(1, path->GetSegment(2)->GetEnd()->selected);

    SetPath2DClosed(*path, false);
    ASSERT_FALSE(path->IsClosed());
    ASSERT_EQ(3, path->CountSegments());
    // Opening splits the shared point in two. The new end stays where the first point is, at (0,
    // 0); the position (30, 0) from before the closing does not come back.
    EXPECT_NE(path->GetFirstPoint(), path->GetLastPoint());
    EXPECT_EQ(path->GetFirstPoint()->Position(), path->GetLastPoint()->Position());
    EXPECT_EQ(1, path->GetSegment(2)->GetEnd()->selected);
}

// Drawing and picking through a projector ----------------------------------------------------------

// A projector that shows world (x, z) as the view point (u, v): looks along +Y at the sections of
// a path along Y.
struct FrontProjector {
    TProjector projector;
    FrontProjector() {
        TTransform placement;
        Matrix3 axes;
        // With these columns a world point (x, y, z) turns into (x, z, -y). For example (3, -2, 5)
        // becomes (3, 5, 2), so the view shows (3, 5) and the place along the path turns into
        // depth.
        axes.SetColumns({1, 0, 0}, {0, 0, -1}, {0, 1, 0});
        placement.SetMatrix(axes);
        projector.SetObjectTransform(&placement);
    }
};

TEST(DrawPath, EverySegmentIsItsOwnWidePathThroughTheProjectedItems) {
    MasterPtr object = CurvedObject();
    TProjector projector; // no placement or camera: the view point is world (x, y)
    TLogSink sink;
    object->DrawPath(&sink, &projector);
    // Each segment repeats the full BeginPath line with colour and width, and starts where the one
    // before ended. The z values of the items, such as the 1 of the middle vertex, leave no trace
    // in the view.
    const std::string style = " stroke " + drawlog::Color(TColor(kViewPathColor)) + " 2";
    const std::vector<std::string> expected = {"BeginPath 0,-2" + style,
                                               "CurveTo 0.5,-1.5 -0.5,-0.5 0,0",
                                               "EndPath",
                                               "BeginPath 0,0" + style,
                                               "CurveTo 0.5,0.5 0.25,1.5 0,2",
                                               "EndPath"};
    EXPECT_EQ(expected, sink.log);

    // Without a projector, or without a sink, drawing the path is a quiet no-op.
    TLogSink unused;
    object->DrawPath(&unused, nullptr);
    object->DrawPath(nullptr, &projector);
    EXPECT_TRUE(unused.log.empty());
}

TEST(DrawSections, ManualOutlinesAtTheirFramesSkippingOnlyInTheEditedSection) {
    MasterPtr object = ObjectWith({{{0, -2, 0}, {0, -2, 0}, {0, -2, 0}},
                                   {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, true},
                                   {{0, 2, 0}, {0, 2, 0}, {0, 2, 0}}});
    object->GetSection(1)->ReplaceDrawing(Square(1, 1, 4, 4));
    // The automatic section gets an outline too, so its absence from the log comes from the
    // automatic flag and not from an empty drawing.
    object->GetSection(2)->ReplaceDrawing(Square(1, 1, 8, 8));
    object->GetSection(3)->ReplaceDrawing(Square(2, 2, 3, 3));
    FrontProjector front;
    TPointerList skip;
    // Names the one path of section 3. While section 1 is the edited one the entry has no effect
    // and the path is drawn; once section 3 is passed as the edited one, the path drops out and
    // the outline of section 1 remains.
    skip.Append(object->GetSection(3)->GetDrawing()->GetNthPath(1));

    TLogSink sink;
    // The result is 3 although two outlines reach the log, so it must not be read as the number of
    // outlines drawn.
    EXPECT_EQ(3, object->DrawSections(sink, TShapeDrawOptions(), &front.projector, object->GetSection(1), &skip));
    // Outline x runs along -X and y along +Z: (x, y) shows at (-x, y). The automatic section is
    // not drawn; the skip list is for the edited section only.
    const std::vector<std::string> begun = sink.Lines("BeginPath");
    ASSERT_EQ(2u, begun.size());
    // Square(1, 1, 4, 4) begins at outline (1, 1), shown at (-1, 1), and its first line to (4, 1)
    // shows at (-4, 1). The first 14 characters hold the command and the point; the style text
    // after them is left out of the comparison.
    EXPECT_EQ("BeginPath -1,1", begun[0].substr(0, 14));
    EXPECT_EQ("BeginPath -2,2", begun[1].substr(0, 14));
    EXPECT_EQ("LineTo -4,1", sink.Lines("LineTo")[0]);

    TLogSink skipped;
    object->DrawSections(skipped, TShapeDrawOptions(), &front.projector, object->GetSection(3), &skip);
    EXPECT_EQ(1u, skipped.Lines("BeginPath").size());
    TLogSink none;
    object->DrawSections(none, TShapeDrawOptions(), nullptr, nullptr, nullptr);
    EXPECT_TRUE(none.log.empty());
}

TEST(SectionHitTest, FindsPointsAndSegmentsOfTheOutlineWhereTheViewShowsThem) {
    MasterPtr object = DefaultObject();
    TExtrusionSection* section = object->GetSection(1);
    section->ReplaceDrawing(Square(0, 0, 40, 40));
    TPathShape* square = section->GetDrawing()->GetNthPath(1);
    FrontProjector front;
    struct Case {
        int16_t h, v;
        bool hit;
        int16_t part;
    };
    // Outline (x, y) shows at (-x, y).
    const Case cases[] = {{-40, 40, true, kShapePartPoint},
                          {-41, 38, true, kShapePartPoint},
                          {-20, 0, true, kShapePartSegment},
                          {-40, 20, true, kShapePartSegment},
                          {20, 20, false, 0},
                          {-60, 20, false, 0}};
    for (const Case& c : cases) {
        TLogSink sink;
        // A fresh record for each click: on a miss its part must read 0 and its shape null, and a
        // hit left over from the click before would hide a mistake there.
        SectionHit hit;
        EXPECT_EQ(c.hit, section->HitTest(sink, c.h, c.v, &front.projector, hit)) << c.h << "," << c.v;
        EXPECT_EQ(c.part, hit.part) << c.h << "," << c.v;
        EXPECT_EQ(c.hit ? square : nullptr, hit.shape) << c.h << "," << c.v;
    }
    TLogSink sink;
    SectionHit hit;
    // The click is the one that found a corner above. Without a projector there is no view to
    // compare it with, so nothing is hit.
    EXPECT_FALSE(section->HitTest(sink, -40, 40, nullptr, hit));
}

TEST(SectionProjector, UnmapUndoesMap) {
    FrontProjector front;
    TTransform frame;
    MasterPtr object = DefaultObject();
    object->GetSectionFrame(object->GetSection(2), frame);
    // Joins the section's frame and the projector into one mapping from outline to view. It can be
    // undone because the section faces the view squarely; a section seen edge-on would fall onto a
    // line, and the way back would be lost.
    TSectionProjector mapper(front.projector, frame);
    for (Vector2 p : {Vector2{0, 0}, Vector2{3, -5}, Vector2{-12.5f, 40}}) {
        const float source[3] = {p.x, p.y, 0};
        float mapped[2] = {0, 0};
        mapper.Map(source, mapped, 0);
        const float back[3] = {mapped[0], mapped[1], 0};
        float result[2] = {0, 0};
        mapper.Unmap(back, result, 0);
        // The way there and back runs through float transforms, so the points are compared with a
        // tolerance and not for equality.
        EXPECT_NEAR(p.x, result[0], 1e-4f);
        EXPECT_NEAR(p.y, result[1], 1e-4f);
    }
}

TEST(SectionBounds, CornersOfTheOutlineAreAddedWhereTheFrameStandsThem) {
    MasterPtr object = DefaultObject();
    object->GetSection(2)->ReplaceDrawing(Square(-1, 0, 3, 2));
    BBox3 box;
    object->GetSection(2)->AddBoundsToBox(box);
    // Outline x from -1 to 3 turns into world X from 1 to -3, outline y from 0 to 2 into Z, and
    // the vertex gives Y = 2. As the mirroring swaps the ends in X, the bounds have to be taken
    // from the placed corners, not from the outline's own minimum and maximum.
    EXPECT_EQ((Vector3{-3, 2, 0}), box.minimum);
    EXPECT_EQ((Vector3{1, 2, 2}), box.maximum);

    BBox3 untouched;
    // A section without a drawing adds nothing: the box must still equal a newly made one, not one
    // stretched to the section's vertex.
    object->GetSection(1)->ReplaceDrawing(nullptr);
    object->GetSection(1)->AddBoundsToBox(untouched);
    EXPECT_TRUE(untouched == BBox3{});
}

// Point records ----------------------------------------------------------------------------------

TEST(TPathPointRecord, ClearedAndRepositionedRecordsHoldUnitValues) {
    TPathPointRecord record;
    record.position = {1, 2, 3};
    record.values[2] = {4, 5};
    // Setting a position starts the record afresh: the values return to scale 1, offset 0, and the
    // (4, 5) stored just before is lost. A caller who wants other values must write them after
    // this call.
    record.SetPosition({7, 8, 9});
    EXPECT_EQ((Vector3{7, 8, 9}), record.position);
    for (const Vector2& value : record.values) EXPECT_EQ((Vector2{1, 0}), value);
    record.values[0] = {3, 3};
    // This section lives on the stack, so Clear may do no more than forget the pointer; deleting
    // the section there would crash the test.
    TExtrusionSection section(nullptr);
    record.section = &section;
    record.Clear();
    EXPECT_EQ((Vector3{}), record.position);
    EXPECT_EQ(nullptr, record.section);
    for (const Vector2& value : record.values) EXPECT_EQ((Vector2{1, 0}), value);
}

TEST(TPathPointRecord, TakenFromACentreAndAppliedElsewhereCarriesPositionSectionAndSides) {
    MasterPtr object = CurvedObject();
    // Symmetry is switched off so that the four sides can keep four different values; with it on,
    // setting one side would overwrite the others.
    object->fEnvelopeSymmetric = 0;
    TPathVertex* source = object->GetPath()->GetVertex(2);
    // Distinct values per side (scale, offset) in the vertex's order top, bottom, right, left.
    for (int32_t side = 0; side < 4; ++side) source->SetEnvelope(side, kPathPointCentre, {2.0f + side, 0});
    TPathPointRecord record;
    record.FromPoint(source->GetPathPoint(kPathPointCentre));
    EXPECT_EQ(source->GetSection(), record.section);
    // The record's order is top, bottom, left, right.
    EXPECT_EQ((Vector2{2, 0}), record.values[0]);
    EXPECT_EQ((Vector2{3, 0}), record.values[1]);
    // The last two sides trade places between vertex and record. The vertex has right = 4 at side
    // 2 and left = 5 at side 3, so the record holds 5 and then 4. ApplyTo has to swap them back,
    // as the loop further down checks.
    EXPECT_EQ((Vector2{5, 0}), record.values[2]);
    EXPECT_EQ((Vector2{4, 0}), record.values[3]);

    // A section no vertex owns any more, as a deleted vertex hands its own back.
    auto* moved = new TExtrusionSection(object.get());
    record.section = moved;
    TPathVertex* target = object->GetPath()->GetVertex(3);
    record.ApplyTo(target->GetPathPoint(kPathPointCentre));
    EXPECT_EQ((Vector3{0, 0, 1}), target->GetPoint(kPathPointCentre));
    EXPECT_EQ(moved, target->GetSection());
    for (int32_t side = 0; side < 4; ++side)
        EXPECT_EQ((Vector2{2.0f + side, 0}), target->GetEnvelope(side, kPathPointCentre)) << side;

    // A handle's record has no section and leaves the vertex's own in place.
    TPathPointRecord handle;
    handle.FromPoint(target->GetPathPoint(kPathPointOutHandle));
    EXPECT_EQ(nullptr, handle.section);
    handle.ApplyTo(target->GetPathPoint(kPathPointCentre));
    EXPECT_EQ(moved, target->GetSection());
}

TEST(TPathPointRecord, AppliedValuesFollowTheSymmetryFlags) {
    // The sides are set top, bottom, left, right through the symmetry setters: a linked side
    // ends with the value of the last side of its pair.
    struct Case {
        uint8_t all, vertical, horizontal;
        Vector2 top, bottom, left, right;
    };
    // The values 2, 3, 4, 5 are written to top, bottom, left, right in turn. With vertical
    // symmetry the 3 for the bottom also replaces the top's 2; with horizontal symmetry the 5 for
    // the right replaces the left's 4; with full symmetry the final 5 ends up on all four sides.
    const Case cases[] = {
        {0, 0, 0, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
        {1, 0, 0, {5, 0}, {5, 0}, {5, 0}, {5, 0}},
        {0, 1, 0, {3, 0}, {3, 0}, {4, 0}, {5, 0}},
        {0, 0, 1, {2, 0}, {3, 0}, {5, 0}, {5, 0}},
    };
    for (const Case& c : cases) {
        MasterPtr object = CurvedObject();
        object->fEnvelopeSymmetric = c.all;
        object->fEnvelopeVerticalSymmetric = c.vertical;
        object->fEnvelopeHorizontalSymmetric = c.horizontal;
        TPathPointRecord record;
        record.SetPosition({1, 1, 1});
        record.values[0] = {2, 0};
        record.values[1] = {3, 0};
        record.values[2] = {4, 0};
        record.values[3] = {5, 0};
        TPathVertex* target = object->GetPath()->GetVertex(2);
        // The target is an outgoing handle, so this also checks that a record can be applied to a
        // point other than the vertex centre.
        record.ApplyTo(target->GetPathPoint(kPathPointOutHandle));
        const std::string flags = std::to_string(c.all) + std::to_string(c.vertical) + std::to_string(c.horizontal);
        EXPECT_EQ((Vector3{1, 1, 1}), target->GetPoint(kPathPointOutHandle)) << flags;
        EXPECT_EQ(c.top, target->GetEnvelope(kEnvelopeTop, kPathPointOutHandle)) << flags;
        EXPECT_EQ(c.bottom, target->GetEnvelope(kEnvelopeBottom, kPathPointOutHandle)) << flags;
        EXPECT_EQ(c.left, target->GetEnvelope(kEnvelopeLeft, kPathPointOutHandle)) << flags;
        EXPECT_EQ(c.right, target->GetEnvelope(kEnvelopeRight, kPathPointOutHandle)) << flags;
    }
}

TEST(TEnvelopePointRecord, AppliedAfterTheValuesChangedPutsTheEnvelopePointsBack) {
    MasterPtr object = DefaultObject();
    object->fEnvelopeOn = 1;
    object->fEnvelopeSymmetric = 0;
    for (int32_t k = 1; k <= 2; ++k) {
        object->GetSection(k)->SetAutomatic(false);
        object->GetSection(k)->ReplaceDrawing(Square(-1, -1, 1, 1));
    }
    TPathPoint& handle = object->GetPath()->GetVertex(1)->GetPathPoint(kPathPointOutHandle);
    // Gives the sides the scales 1.5, 1.75, 2 and 2.25. Since they differ, envelope points put
    // back on the wrong side would be noticed.
    for (int32_t side = 0; side < 4; ++side) handle.SetEnvelopeValue(side, {1.5f + 0.25f * side, 0});
    TEnvelopePointRecord record;
    record.FromPoint(handle);
    EXPECT_EQ(&handle, record.point);
    EXPECT_EQ(handle.GetPosition(), record.position);
    // Listed in side order (top, bottom, right, left), so that the index matches
    // GetEnvelopePoint(side) in the last loop.
    const Vector3 recorded[4] = {record.top, record.bottom, record.right, record.left};
    // Moves the envelope points away from the recorded ones; without this the final comparison
    // would pass even if ApplyTo did nothing.
    for (int32_t side = 0; side < 4; ++side) handle.SetEnvelopeValue(side, {1, 0});
    record.ApplyTo(handle);
    for (int32_t side = 0; side < 4; ++side)
        EXPECT_TRUE(PointsNearlyEqual(recorded[side], handle.GetEnvelopePoint(side), 1e-4f)) << side;
}

TEST(PointsNearlyEqual, NoCoordinateMayDifferByMoreThanTheTolerance) {
    struct Case {
        Vector3 b;
        bool equal;
    };
    // A difference of exactly 0.5 still counts as equal. (1, 1.5, 3.5) is off by 0.5 in two
    // coordinates, about 0.71 in a straight line, and is equal too, because the coordinates are
    // judged one by one.
    const Case cases[] = {{{1, 2, 3}, true},     {{1.5f, 2, 3}, true},  {{1, 1.5f, 3.5f}, true},
                          {{1.75f, 2, 3}, false}, {{1, 2, 2.25f}, false}, {{1, 2.6f, 3}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, PointsNearlyEqual({1, 2, 3}, c.b, 0.5f)) << c.b.x << "," << c.b.y << "," << c.b.z;
}

// Shape numbers ----------------------------------------------------------------------------------

// A manual section of `count` top-level square paths.
std::unique_ptr<TExtrusionSection> SectionOfShapes(int count) {
    // The number table works without an extrusion object, so the section is made with a null one.
    // The shapes start 10 apart and are 4 wide, hence do not overlap; the tests depend on their
    // count and order alone.
    auto section = std::make_unique<TExtrusionSection>(nullptr);
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    for (int i = 0; i < count; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        drawing->BeginPath({x, 0}, TDrawStyle());
        drawing->LineTo({x + 4, 0});
        drawing->LineTo({x + 4, 4});
        drawing->LineTo({x, 0});
        drawing->EndPath();
    }
    section->ReplaceDrawing(drawing);
    return section;
}

TShape2D* ShapeAt(TExtrusionSection& section, int32_t index) {
    // The index counts the direct children of the drawing's root from 1. It is the same index that
    // AddShapeNumber and the entries of the number table use.
    return section.GetDrawing()->GetRoot().GetChild(index);
}

std::vector<int32_t> Numbers(TExtrusionSection& section) {
    std::vector<int32_t> numbers;
    // A shape without an entry in the table has its own index as its number, so three shapes and
    // an empty table give 1, 2, 3.
    for (int32_t i = 1; i <= section.CountTopLevelShapes(); ++i) numbers.push_back(section.GetShapeNumber(ShapeAt(section, i)));
    return numbers;
}

TEST(ShapeNumbers, SettingANumberSwapsItWithTheShapeThatHeldIt) {
    struct Case {
        int shapes;
        std::vector<std::pair<int32_t, int32_t>> table;
        int32_t shape, number;
        std::vector<int32_t> numbers;
    };
    // In {3, {{1, 9}}, 2, 9} shape 1 holds 9 and shape 2 has its implicit 2; giving 9 to shape 2
    // hands the 2 to shape 1, so the result is 2, 9, 3. A number nobody holds, like the 7, is
    // simply taken, even if it exceeds the number of shapes.
    const Case cases[] = {
        {2, {}, 1, 2, {2, 1}},
        {3, {}, 3, 1, {3, 2, 1}},
        {2, {}, 1, 7, {7, 2}},
        {3, {{1, 9}}, 2, 9, {2, 9, 3}},
        {2, {{1, 2}, {2, 1}}, 2, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TExtrusionSection> section = SectionOfShapes(c.shapes);
        for (auto [index, number] : c.table) section->AddShapeNumber(index, number);
        section->SetShapeNumber(ShapeAt(*section, c.shape), c.number);
        EXPECT_EQ(c.numbers, Numbers(*section)) << c.shapes << " " << c.shape << " " << c.number;
        for (int32_t i = 1; i <= c.shapes; ++i)
            EXPECT_EQ(ShapeAt(*section, i), section->GetShapeByNumber(c.numbers[i - 1])) << i;
    }
}

TEST(ShapeNumbers, CleaningDropsStrayEntriesAndRenumbersShapesWhoseNumberIsTaken) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> table;
        std::vector<std::pair<int32_t, int32_t>> cleaned;
    };
    // Two shapes each time.
    const Case cases[] = {
        {{{1, 5}, {1, 7}}, {{1, 5}}},                 // the first of one index stays
        {{{3, 1}, {2, 4}}, {{2, 4}}},                 // beyond the shape count
        {{{1, 2}}, {{1, 2}, {2, 3}}},                 // shape 2's implicit number is taken
        {{{1, 2}, {2, 3}, {1, 3}}, {{1, 2}, {2, 3}}}, // the duplicate of index 1 goes too
    };
    for (const Case& c : cases) {
        std::unique_ptr<TExtrusionSection> section = SectionOfShapes(2);
        for (auto [index, number] : c.table) section->AddShapeNumber(index, number);
        section->CleanShapeNumbers();
        std::vector<std::pair<int32_t, int32_t>> entries;
        for (int32_t i = 1; i <= section->GetShapeNumbers()->Count(); ++i) {
            // The list hands out untyped items that have to be read as ShapeNumberEntry. They are
            // collected in list order, so the comparison also fails if cleaning reorders the
            // table.
            const auto* entry = reinterpret_cast<const ShapeNumberEntry*>(section->GetShapeNumbers()->Get(i));
            entries.emplace_back(entry->index, entry->number);
        }
        EXPECT_EQ(c.cleaned, entries) << c.table.size();
    }
}

TEST(ShapeNumbers, ShapesOfOtherSectionsMatchByNumberAndNumbersCopyByPosition) {
    std::unique_ptr<TExtrusionSection> a = SectionOfShapes(3);
    std::unique_ptr<TExtrusionSection> b = SectionOfShapes(2);
    a->SetShapeNumber(ShapeAt(*a, 1), 2); // a: 2, 1, 3
    // Shape 1 of b has the implicit number 1, which in a now belongs to shape 2. Matching goes by
    // number and not by position, and it gives null when the number does not occur, as with the 3
    // of a's third shape in b.
    EXPECT_EQ(ShapeAt(*a, 2), a->FindMatchingShape(ShapeAt(*b, 1), *b));
    EXPECT_EQ(ShapeAt(*b, 1), b->FindMatchingShape(ShapeAt(*a, 2), *a));
    EXPECT_EQ(nullptr, b->FindMatchingShape(ShapeAt(*a, 3), *a));
    // A shape from another section's drawing has no number here and yields 0, which leaves 0 as
    // the answer for "not one of mine".
    EXPECT_EQ(0, a->GetShapeNumber(b->GetDrawing()->GetNthPath(1)));
    EXPECT_EQ(nullptr, a->GetShapeByNumber(4));

    // The entry 8 is there to be overwritten. Copying gives b's two shapes the numbers of a's
    // first two, 2 and 1; a's third shape has no counterpart in b, and its number is not carried
    // over to either shape.
    b->AddShapeNumber(2, 8);
    a->CopyShapeNumbersTo(*b);
    EXPECT_EQ((std::vector<int32_t>{2, 1}), Numbers(*b));
    EXPECT_EQ(ShapeAt(*b, 2), b->FindMatchingShape(ShapeAt(*a, 2), *a));
}

} // namespace ExtrusionViewOperationsTestFile

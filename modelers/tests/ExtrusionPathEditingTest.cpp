// Tests of the path editing of extrusion objects: vertices, inserted sections, the generated
// paths, scaling, the flag setters and the envelope snapshots.
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"
#include "modelers/freeform/TPathPointRecord.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace ExtrusionPathEditingTestFile {

// A deleter for objects with a reference count: it gives up the test's reference instead of
// deleting the object outright. unique_ptr calls it for non-null pointers only.
struct Released {
    void operator()(TMaster* master) const { master->Release(); }
};
using MasterPtr = std::unique_ptr<TExtrusionObject, Released>;

MasterPtr NewObject() {
    // The pointer takes over the reference a new object starts with, so nothing more is retained
    // here. The object has no vertices yet.
    return MasterPtr(new TExtrusionObject);
}

// A drawing of one closed square path of bounds (-half, half) x (-half, half).
TShapeDrawing* Square(float half) {
    auto* drawing = new TShapeDrawing;
    drawing->BeginPicture(TDrawBounds());
    drawing->BeginGroup(TDrawFillMode());
    drawing->BeginPath({-half, -half}, TDrawStyle());
    drawing->LineTo({half, -half});
    drawing->LineTo({half, half});
    drawing->LineTo({-half, half});
    // Returns to the exact start point, so the path is closed by its coordinates.
    drawing->LineTo({-half, -half});
    drawing->EndPath();
    drawing->EndGroup();
    drawing->EndPicture();
    return drawing;
}

// Appends a vertex with the three points, every envelope value (1, 0) and a section (manual
// with a square outline of half side `half`, or automatic and empty when `half` is 0).
TPathVertex* AddVertex(TExtrusionObject& object, Vector3 in, Vector3 centre, Vector3 out, float half) {
    // Fills the vertex completely before it joins the path: points, envelope, then section. It
    // goes through the path's own AppendVertex, so neighbouring vertices are left alone, whereas
    // the object's method of that name also moves the old last out-handle.
    auto* vertex = new TPathVertex(&object);
    vertex->SetPoint(kPathPointInHandle, in);
    vertex->SetPoint(kPathPointCentre, centre);
    vertex->SetPoint(kPathPointOutHandle, out);
    vertex->SetAllEnvelopes({1, 0});
    auto* section = new TExtrusionSection(&object);
    if (half > 0)
        section->ReplaceDrawing(Square(half));
    else
        section->SetAutomatic(true);
    // The section is attached first, so the path never holds a vertex without one.
    vertex->SetSection(section);
    object.GetPath()->AppendVertex(vertex);
    return vertex;
}

// Three vertices on a curved path, manual sections at the ends and an automatic one between,
// envelope values that differ per vertex, point and side (centre offsets 0).
MasterPtr CurvedObject() {
    MasterPtr object = NewObject();
    AddVertex(*object, {0, -1, 0}, {0, 0, 0}, {1, 1, 0}, 1);
    AddVertex(*object, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}, 0);
    AddVertex(*object, {5, 6, -1}, {6, 6, 0}, {7, 6, 0}, 2);
    // Replaces the plain values with distinct ones, so that a value copied to the wrong side or
    // vertex shows up. The bottom side of vertex 1 at its out-handle gets scale 1 + 0.25 * (1 + 1)
    // = 1.5 and offset 2, which the scaling test relies on.
    for (int k = 1; k <= 3; ++k)
        for (int side = 0; side < 4; ++side)
            for (int role = 0; role < 3; ++role)
                object->GetPath()->GetVertex(k)->SetEnvelope(
                    side, role, {1 + 0.25f * static_cast<float>(side + k), role == kPathPointCentre ? 0 : static_cast<float>(role)});
    return object;
}

void ExpectNear(Vector3 expected, Vector3 actual, float tolerance, const std::string& what) {
    // The point found is printed with each coordinate, so one failing coordinate shows the whole
    // position.
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what << ": " << actual;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what << ": " << actual;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what << ": " << actual;
}

// Evaluates the cubic from its four weights, which sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and
// 1/8. The tests use it as a reference that doesn't depend on how the object splits its curves.
Vector3 Bezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float u = 1 - t;
    const float w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    return {w[0] * p0.x + w[1] * p1.x + w[2] * p2.x + w[3] * p3.x, w[0] * p0.y + w[1] * p1.y + w[2] * p2.y + w[3] * p3.y,
            w[0] * p0.z + w[1] * p1.z + w[2] * p2.z + w[3] * p3.z};
}

Vector3 Centre(TExtrusionObject& object, int vertex) {
    return object.GetPath()->GetVertex(vertex)->GetPoint(kPathPointCentre);
}

// The default path as the generator makes it: the state a reset object must match.
void ExpectDefaultPath(TExtrusionObject& object) {
    // A failed assertion here leaves just this helper, not the test that called it. It guards the
    // vertex and section lookups below, which need both vertices.
    ASSERT_EQ(2, object.GetVertexCount());
    const Vector3 ends[2] = {{0, -2, 0}, {0, 2, 0}};
    // The handles lie on their vertices, so the segment is straight, and the comparison is exact.
    for (int k = 1; k <= 2; ++k)
        for (int role = 0; role < 3; ++role)
            EXPECT_EQ(ends[k - 1], object.GetPath()->GetVertex(k)->GetPoint(role)) << k << "," << role;
    EXPECT_FALSE(object.GetSection(1)->IsAutomatic());
    // Fill, twist, skin flag and the object's modes are checked as well, because the tests change
    // them before the reset and leftovers would otherwise go unnoticed.
    EXPECT_EQ(1, object.GetSection(1)->fFilled);
    EXPECT_EQ(0, object.GetSection(1)->fTwist);
    EXPECT_EQ(1, object.GetSection(1)->fSkinToNext);
    EXPECT_TRUE(object.GetSection(2)->IsAutomatic());
    EXPECT_FALSE(object.IsSweep());
    EXPECT_FALSE(object.IsEnvelopeOn());
    EXPECT_FALSE(object.IsClosed());
}

// Vertices ---------------------------------------------------------------------------------------

TEST(ExtrusionPathEditing, AppendVertexPlacesItsRecordsAndTheOldLastOutHandle) {
    MasterPtr object = NewObject();
    // With symmetry on, a value set on one side is passed to the others, and the different top and
    // right values below could not both survive.
    object->fEnvelopeSymmetric = 0;
    TPathPointRecord lastOut, in, centre;
    centre.SetPosition({0, 1, 0});
    centre.section = new TExtrusionSection(object.get());
    // On an empty path there is no earlier vertex to take the first record, so the centre record
    // alone places the new one.
    object->AppendVertex(lastOut, in, centre);
    ASSERT_EQ(1, object->GetVertexCount());
    EXPECT_EQ(centre.section, object->GetSection(1));

    lastOut.SetPosition({0, 2, 0});
    in.SetPosition({0, 3, 0});
    in.values[0] = {2, 0.5f}; // top
    in.values[3] = {3, 0.25f}; // right
    centre.SetPosition({0, 4, 0});
    centre.section = new TExtrusionSection(object.get());
    object->AppendVertex(lastOut, in, centre);
    ASSERT_EQ(2, object->GetVertexCount());
    TPathVertex* old = object->GetPath()->GetVertex(1);
    TPathVertex* added = object->GetPath()->GetVertex(2);
    // The first record goes to the vertex that was last until now: its out-handle becomes the
    // start of the new segment, while its centre stays where it was.
    EXPECT_EQ((Vector3{0, 2, 0}), old->GetPoint(kPathPointOutHandle));
    EXPECT_EQ((Vector3{0, 1, 0}), old->GetPoint(kPathPointCentre));
    EXPECT_EQ((Vector3{0, 3, 0}), added->GetPoint(kPathPointInHandle));
    EXPECT_EQ((Vector3{0, 4, 0}), added->GetPoint(kPathPointCentre));
    // No record is given for the new vertex's out-handle, so it falls on the centre. A later
    // append can move it through its own first record.
    EXPECT_EQ((Vector3{0, 4, 0}), added->GetPoint(kPathPointOutHandle));
    EXPECT_EQ(centre.section, object->GetSection(2));
    EXPECT_EQ((Vector2{2, 0.5f}), added->GetEnvelope(kEnvelopeTop, kPathPointInHandle));
    EXPECT_EQ((Vector2{3, 0.25f}), added->GetEnvelope(kEnvelopeRight, kPathPointInHandle));
    // The bottom was not set in the record, so this is the record's starting value: scale 1 and no
    // offset.
    EXPECT_EQ((Vector2{1, 0}), added->GetEnvelope(kEnvelopeBottom, kPathPointInHandle));
}

TEST(ExtrusionPathEditing, PrependVertexPutsTheCentreRecordOnInHandleAndCentre) {
    MasterPtr object = NewObject();
    AddVertex(*object, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, 1);
    TPathPointRecord centre, out, firstIn;
    centre.SetPosition({0, -2, 0});
    centre.section = new TExtrusionSection(object.get());
    out.SetPosition({0, -1, 0});
    firstIn.SetPosition({0, 0.5f, 0});
    // The mirror image of appending: the new vertex comes first, and the third record moves the
    // in-handle of the vertex that was first before.
    object->PrependVertex(centre, out, firstIn);
    ASSERT_EQ(2, object->GetVertexCount());
    TPathVertex* added = object->GetPath()->GetVertex(1);
    // Nothing leads into the first vertex, so its in-handle has no record of its own and falls on
    // the centre.
    EXPECT_EQ((Vector3{0, -2, 0}), added->GetPoint(kPathPointInHandle));
    EXPECT_EQ((Vector3{0, -2, 0}), added->GetPoint(kPathPointCentre));
    EXPECT_EQ((Vector3{0, -1, 0}), added->GetPoint(kPathPointOutHandle));
    EXPECT_EQ(centre.section, object->GetSection(1));
    // The old first vertex is now number 2. Its in-handle takes the new position, while its centre
    // must not move.
    EXPECT_EQ((Vector3{0, 0.5f, 0}), object->GetPath()->GetVertex(2)->GetPoint(kPathPointInHandle));
    EXPECT_EQ((Vector3{0, 2, 0}), Centre(*object, 2));
}

TEST(ExtrusionPathEditing, DeleteKeepingTheSectionThenInsertingTheRecordsRestoresThePath) {
    // The first, a middle and the last vertex.
    for (int item : {1, 4, 7}) {
        MasterPtr object = CurvedObject();
        object->fEnvelopeSymmetric = 0; // the sides keep their own values
        // A copy made before the deletion serves as the reference, because the object itself is
        // changed and then restored.
        MasterPtr before(static_cast<TExtrusionObject*>(object->Clone(0)));
        TPathPointRecord centre, in, out;
        // The record is taken while the vertex still exists. It holds the position, the envelope
        // values and the section pointer, which deleting the vertex would otherwise take out of
        // reach.
        centre.FromPoint(*object->GetItem(item));
        TExtrusionSection* section = centre.section;
        ASSERT_NE(nullptr, section);

        // Passing false keeps the section alive, as the same pointer goes back into the path
        // below. The two handles come back in the records, ready for the insertion.
        object->DeleteVertex(item, false, in, out);
        ASSERT_EQ(2, object->GetVertexCount()) << item;
        // Index 0 means that no vertex of the path has this section; vertices count from 1.
        EXPECT_EQ(0, object->GetVertexIndex(section)) << item;

        object->InsertVertexRecord(item, centre, in, out);
        ASSERT_EQ(3, object->GetVertexCount()) << item;
        // Integer division turns an item into its vertex number: 1 / 3 + 1 = 1, 4 / 3 + 1 = 2 and
        // 7 / 3 + 1 = 3.
        EXPECT_EQ(section, object->GetSection(item / 3 + 1)) << item;
        for (int k = 1; k <= 3; ++k) {
            TPathVertex* a = before->GetPath()->GetVertex(k);
            TPathVertex* b = object->GetPath()->GetVertex(k);
            for (int role = 0; role < 3; ++role) {
                EXPECT_EQ(a->GetPoint(role), b->GetPoint(role)) << item << ": " << k << "," << role;
                for (int side = 0; side < 4; ++side)
                    EXPECT_EQ(a->GetEnvelope(side, role), b->GetEnvelope(side, role))
                        << item << ": " << k << "," << role << "," << side;
            }
            EXPECT_EQ(a->GetSection()->IsAutomatic(), b->GetSection()->IsAutomatic()) << item << ": " << k;
        }
    }
}

TEST(ExtrusionPathEditing, DeleteVertexRaisesForAnItemThatIsNoVertex) {
    MasterPtr object = CurvedObject();
    TPathPointRecord in, out;
    // Three vertices make the items 1 to 7, with vertices at 1, 4 and 7. Item 0 lies before the
    // path, 2 and 3 are handles, and 8 lies past the end.
    for (int item : {0, 2, 3, 8}) EXPECT_FAILURE(object->DeleteVertex(item, true, in, out), -1);
    EXPECT_EQ(3, object->GetVertexCount());
    object->DeleteVertex(4, true, in, out);
    EXPECT_EQ(2, object->GetVertexCount());
    // The records return the deleted vertex's handles at their old places, which an undo needs to
    // put the vertex back.
    EXPECT_EQ((Vector3{2, 2, 1}), in.position);
    EXPECT_EQ((Vector3{4, 4, 1}), out.position);
}

TEST(ExtrusionPathEditing, InsertVertexOnAStraightSegmentKeepsItStraight) {
    MasterPtr object = NewObject();
    AddVertex(*object, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1);
    // Handles off their vertices by less than 2^-13: still straight.
    AddVertex(*object, {0, 4, 0.0001f}, {0, 4, 0}, {0, 4, 0}, 1);
    // A quarter of the way from y = 0 to y = 4 is y = 1. Evaluating the cubic with its handles on
    // the end points would give weight 0.15625 to the far end and y = 0.625, so the expected value
    // shows that the straight case is handled by itself.
    object->InsertVertex(4, 0.25f, false);
    ASSERT_EQ(3, object->GetVertexCount());
    TPathVertex* added = object->GetPath()->GetVertex(2);
    for (int role = 0; role < 3; ++role) ExpectNear({0, 1, 0}, added->GetPoint(role), 1e-6f, "new point");
    // The neighbours' handles are compared exactly: a straight segment is divided without touching
    // them, even the one that lies 0.0001 off its vertex.
    EXPECT_EQ((Vector3{0, 0, 0}), object->GetPath()->GetVertex(1)->GetPoint(kPathPointOutHandle));
    EXPECT_EQ((Vector3{0, 4, 0.0001f}), object->GetPath()->GetVertex(3)->GetPoint(kPathPointInHandle));
    EXPECT_TRUE(object->GetSection(2)->IsAutomatic());
}

TEST(ExtrusionPathEditing, InsertVertexKeepsTheNewSectionManualWhenAsked) {
    struct Case {
        bool keepManual;
        bool automatic;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        MasterPtr object = CurvedObject();
        // The third section keeps twist 0. That makes the two rules tell apart: blending between
        // the nearest neighbours gives 60, blending between the manual sections gives less than
        // 30.
        object->GetSection(1)->fTwist = 30;
        object->GetSection(2)->fTwist = 90;
        object->InsertVertex(4, 0.5f, c.keepManual);
        ASSERT_EQ(4, object->GetVertexCount());
        TExtrusionSection* section = object->GetSection(2);
        EXPECT_EQ(c.automatic, section->IsAutomatic()) << c.keepManual;
        // The new section must own a drawing of its own, or editing one outline would change the
        // other.
        ASSERT_NE(object->GetSection(1)->GetDrawing(), section->GetDrawing());
        if (c.automatic) {
            // The refresh makes an automatic section the blend of the manual sections around it
            // (items 1 and 10, twists 30 and 0) by its place along the control polygon.
            const float r = object->RelativePosition(1, 10, 4);
            // The strict bounds rule out the end values, at which the formula below would just
            // repeat the twist of one manual section.
            ASSERT_GT(r, 0);
            ASSERT_LT(r, 1);
            EXPECT_NEAR((1 - r) * 30, section->fTwist, 1e-4f);
        } else {
            // A manual section keeps the twist interpolated between its neighbours at t, and a copy
            // of the previous section's outline (the next one has none to blend with).
            EXPECT_EQ(60, section->fTwist);
            EXPECT_TRUE(section->GetDrawing()->IsEqual(object->GetSection(1)->GetDrawing()));
        }
    }
}

TEST(ExtrusionPathEditing, InsertVertexBlendsTheNewManualSectionBetweenItsNeighbours) {
    // Once refreshed, the automatic middle section has an outline between the squares of half 1
    // and 2; a manual section inserted halfway before it is the blend of the two at that point.
    MasterPtr object = CurvedObject();
    // The automatic section has no outline until the path is refreshed, so this must come before
    // the bounds are read and before the insertion.
    object->RefreshPath();
    const float widthBefore = object->GetSection(1)->GetOutlineBounds().maxX;
    const float widthAfter = object->GetSection(2)->GetOutlineBounds().maxX;
    // The average below proves something only if the two widths differ clearly; with equal widths
    // a mere copy would pass too.
    ASSERT_GT(widthAfter, widthBefore + 0.01f);
    object->InsertVertex(4, 0.5f, true);
    ASSERT_EQ(4, object->GetVertexCount());
    TExtrusionSection* section = object->GetSection(2);
    EXPECT_FALSE(section->IsAutomatic());
    // Twists 0: the corners are interpolated at t = 0.5.
    EXPECT_NEAR((widthBefore + widthAfter) / 2, section->GetOutlineBounds().maxX, 1e-4f)
        << widthBefore << " " << widthAfter;
}

TEST(ExtrusionPathEditing, InsertVertexRaisesWhenNoSegmentEndsAtTheItem) {
    MasterPtr object = CurvedObject();
    // A segment ends at each vertex but the first, so item 1 has none before it. Items 2 and 5 are
    // handles, and 10 lies past the seven items of the path.
    for (int item : {1, 2, 5, 10}) EXPECT_FAILURE(object->InsertVertex(item, 0.5f, false), 1004);
    EXPECT_EQ(3, object->GetVertexCount());
}

TEST(ExtrusionPathEditing, TwoSectionsIntoOneSegmentLieAtAThirdAndTwoThirds) {
    MasterPtr object = NewObject();
    const Vector3 p0{0, 0, 0}, p1{0, 1, 2}, p2{1, 3, 2}, p3{0, 4, 0};
    AddVertex(*object, p0, p0, p1, 1);
    AddVertex(*object, p2, p3, p3, 1);
    // Two sections are wanted between neighbours that have none between them, so the one segment
    // is cut twice.
    object->InsertSections(object->GetSection(1), object->GetSection(2), 2, false);
    ASSERT_EQ(4, object->GetVertexCount());
    // Both places are parameters of the original curve. Once the first cut is made, the second
    // lies at half of what remains, since 1/3 + 1/2 * 2/3 = 2/3; cutting the rest at 2/3 would
    // give 7/9.
    ExpectNear(Bezier(p0, p1, p2, p3, 1.0f / 3), Centre(*object, 2), 1e-5f, "first");
    ExpectNear(Bezier(p0, p1, p2, p3, 2.0f / 3), Centre(*object, 3), 1e-5f, "second");
    EXPECT_TRUE(object->GetSection(2)->IsAutomatic());
    EXPECT_TRUE(object->GetSection(3)->IsAutomatic());
    // The pieces still trace the old curve.
    TPathVertex* a = object->GetPath()->GetVertex(2);
    TPathVertex* b = object->GetPath()->GetVertex(3);
    // The piece between the new vertices covers the parameters 1/3 to 2/3, so its own middle is
    // 0.5 of the old curve. The vertices alone would not reveal wrong handles, but this point
    // does.
    ExpectNear(Bezier(p0, p1, p2, p3, 0.5f),
               Bezier(a->GetPoint(kPathPointCentre), a->GetPoint(kPathPointOutHandle), b->GetPoint(kPathPointInHandle),
                      b->GetPoint(kPathPointCentre), 0.5f),
               1e-5f, "middle piece");
}

TEST(ExtrusionPathEditing, InsertSectionsSpreadsTheMissingOnesOverTheSegmentsBetween) {
    // Manual ends with an automatic section between: 3 wanted, 1 there, so one more in each of
    // the two segments, at their middles; with makeManual every section between is manual.
    for (bool makeManual : {false, true}) {
        MasterPtr object = NewObject();
        AddVertex(*object, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1);
        AddVertex(*object, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}, 0);
        AddVertex(*object, {0, 6, 0}, {0, 6, 0}, {0, 6, 0}, 1);
        // The number is the total wanted between the two sections, not the number to add. The
        // automatic section already there counts towards it.
        object->InsertSections(object->GetSection(1), object->GetSection(3), 3, makeManual);
        ASSERT_EQ(5, object->GetVertexCount()) << makeManual;
        // The segments 0 to 2 and 2 to 6 are each halved, which gives 1 and 4. Spacing the three
        // evenly over the whole length would give 1.5, 3 and 4.5 and move the existing vertex.
        const float expected[5] = {0, 1, 2, 4, 6};
        for (int k = 1; k <= 5; ++k) {
            ExpectNear({0, expected[k - 1], 0}, Centre(*object, k), 1e-5f, "vertex " + std::to_string(k));
            if (k > 1 && k < 5) {
                // The flag reaches the section that was there before as well as the inserted ones,
                // so all three between the ends agree.
                EXPECT_EQ(!makeManual, object->GetSection(k)->IsAutomatic()) << makeManual << "," << k;
            }
        }
        // Enough sections between already: nothing is added.
        object->InsertSections(object->GetSection(1), object->GetSection(5), 3, false);
        EXPECT_EQ(5, object->GetVertexCount());
    }
}

TEST(ExtrusionPathEditing, ClearPathLeavesAnEmptyEditablePath) {
    MasterPtr object = CurvedObject();
    object->ClearPath();
    EXPECT_EQ(0, object->GetVertexCount());
    EXPECT_EQ(0, object->GetItemCount());
    // An empty path is still one the user can edit, so clearing it must not turn editing off.
    EXPECT_TRUE(object->CanEdit());
}

// Generators -------------------------------------------------------------------------------------

TEST(ExtrusionPathEditing, ResetToDefaultGivesTwoVerticesAlongYWithAnAutomaticSecondSection) {
    MasterPtr object = CurvedObject();
    // This and the following lines move each state the helper checks away from its default, so
    // that the reset has something to undo.
    object->GetSection(1)->fTwist = 45;
    object->GetSection(1)->fSkinToNext = 0;
    object->SetSweep(true, false);
    object->fEnvelopeOn = 1;
    object->SetClosed(true);
    TShapeDrawing* model = object->GetSection(1)->GetDrawing();
    // The outline is copied before the reset, as the reset may replace the drawing the pointer
    // refers to.
    std::unique_ptr<TShapeDrawing> copy(model->Clone());
    object->ResetToDefault();
    ExpectDefaultPath(*object);
    // The first section's outline is that of the first manual section.
    EXPECT_TRUE(object->GetSection(1)->GetDrawing()->IsEqual(copy.get()));

    // Without a section to copy, a new one.
    MasterPtr empty = NewObject();
    // There is no section to take an outline from here, yet the reset must succeed where the
    // circle and the helix fail.
    empty->ResetToDefault();
    ExpectDefaultPath(*empty);
}

TEST(ExtrusionPathEditing, CircleHasFiveVerticesAQuarterTurnApartAndIsClosed) {
    for (float radius : {1.0f, 2.5f}) {
        MasterPtr object = CurvedObject();
        object->MakeCircle(radius);
        ASSERT_EQ(5, object->GetVertexCount()) << radius;
        EXPECT_TRUE(object->IsClosed());
        EXPECT_TRUE(object->IsSweep());
        EXPECT_FALSE(object->IsEnvelopeOn());
        // The first and the fifth centre must be equal without a tolerance, so that the path meets
        // itself exactly.
        EXPECT_EQ(Centre(*object, 1), Centre(*object, 5));
        ExpectNear({0, 0, radius}, Centre(*object, 1), 0, "start");
        for (int k = 1; k <= 5; ++k) {
            TPathVertex* vertex = object->GetPath()->GetVertex(k);
            const Vector3 c = vertex->GetPoint(kPathPointCentre);
            EXPECT_EQ(0, c.x);
            EXPECT_NEAR(radius, c.Length(), 1e-6f) << k;
            if (k < 5) {
                // Neighbouring centres at right angles, both at the radius from the origin, are a
                // quarter turn apart. The fifth has no successor and is left out.
                EXPECT_NEAR(0, DotProduct3(c, Centre(*object, k + 1)), 1e-6f) << k;
            }
            // Handles 0.55229187 R along the tangent, on both sides.
            const Vector3 out = SubtractVector3(vertex->GetPoint(kPathPointOutHandle), c);
            const Vector3 in = SubtractVector3(vertex->GetPoint(kPathPointInHandle), c);
            EXPECT_NEAR(0.55229187f * radius, out.Length(), 1e-6f) << k;
            EXPECT_NEAR(0, DotProduct3(out, c), 1e-6f) << k;
            // The in-handle is the out-handle reversed, which makes the path pass through each
            // vertex without a kink. This holds for the first and last vertex too, so the joint of
            // the circle is smooth.
            ExpectNear(out.Negated(), in, 1e-6f, "in-handle " + std::to_string(k));
            // One manual section is enough: the other four are automatic and follow it around.
            EXPECT_EQ(k > 1, object->GetSection(k)->IsAutomatic()) << k;
        }
        // The path runs on: each out-handle points towards the next vertex.
        const Vector3 out = SubtractVector3(object->GetPath()->GetVertex(1)->GetPoint(kPathPointOutHandle), Centre(*object, 1));
        // Length and right angle are the same for a handle that points backward, so the direction
        // needs a check of its own.
        EXPECT_GT(DotProduct3(out, Centre(*object, 2)), 0);
        // A closed path has no open end, so the first section must not be filled.
        EXPECT_EQ(0, object->GetSection(1)->fFilled);
    }
}

TEST(ExtrusionPathEditing, GeneratorsWithoutAManualSectionRaise1004AndLeaveThePath) {
    const std::function<void(TExtrusionObject&)> generators[] = {
        [](TExtrusionObject& o) { o.MakeCircle(1); },
        [](TExtrusionObject& o) { o.MakeHelix(1, 4, 1, 1, 1); },
    };
    for (const auto& generate : generators) {
        MasterPtr object = NewObject();
        // Half side 0 makes both sections automatic, so the object has vertices but no manual
        // outline that a generator could use.
        AddVertex(*object, {}, {}, {}, 0);
        AddVertex(*object, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, 0);
        EXPECT_FAILURE(generate(*object), 1004);
        // The failure has to come before the old path is replaced; the two vertices prove that it
        // does.
        EXPECT_EQ(2, object->GetVertexCount());
    }
}

TEST(ExtrusionPathEditing, HelixOfOneTurnHasAVertexPerQuarter) {
    MasterPtr object = CurvedObject();
    object->MakeHelix(1, 4, 1, 1, 1);
    // The turn starts at +z and goes towards -x, while y climbs from -2 to 2 in four steps of 1.
    // At half a turn the vertex is at z = -1 and y = 0.
    const Vector3 expected[5] = {{0, -2, 1}, {-1, -1, 0}, {0, 0, -1}, {1, 1, 0}, {0, 2, 1}};
    ASSERT_EQ(5, object->GetVertexCount());
    for (int k = 1; k <= 5; ++k) {
        ExpectNear(expected[k - 1], Centre(*object, k), 1e-6f, "vertex " + std::to_string(k));
        // Handles around the circle and a third of a quarter's rise along y.
        const Vector3 out = SubtractVector3(object->GetPath()->GetVertex(k)->GetPoint(kPathPointOutHandle), Centre(*object, k));
        // A quarter rises by 4 / 4 = 1 and its handle by a third of that, 1/3. With the rise taken
        // out, the rest of the handle is that of a flat circle.
        EXPECT_NEAR(4.0f / 12, out.y, 1e-6f) << k;
        EXPECT_NEAR(0.5522919f, std::hypot(out.x, out.z), 1e-6f) << k;
    }
    EXPECT_TRUE(object->IsSweep());
    // After a full turn the end lies above the start, not on it, so the path stays open and both
    // ends have manual sections.
    EXPECT_FALSE(object->IsClosed());
    EXPECT_FALSE(object->GetSection(1)->IsAutomatic());
    EXPECT_FALSE(object->GetSection(5)->IsAutomatic());
    for (int k = 2; k <= 4; ++k) EXPECT_TRUE(object->GetSection(k)->IsAutomatic()) << k;
}

TEST(ExtrusionPathEditing, HelixEndsAtItsTotalAngleWithTheLastSectionScaled) {
    // 0.3 turns: one quarter and a fifth of the next, cut at 0.6 pi at the full height; the last
    // section twice the size of the first, both centred.
    MasterPtr object = CurvedObject();
    // The arguments are the turns, 0.3, and the height, 2, then the factors for the last section's
    // size and, at the end, for the radius. The whole turn is 108 degrees: 90 for the first
    // quarter and 18, a fifth, of the second. That makes three vertices.
    object->MakeHelix(0.3f, 2, 1, 2, 1);
    ASSERT_EQ(3, object->GetVertexCount());
    const Vector3 end = Centre(*object, 3);
    // The height is spread about 0, from -1 to 1, and is reached in full although the last quarter
    // is cut short.
    EXPECT_NEAR(1, end.y, 1e-6f);
    // The cut lies on the cubic of the quarter at the fraction 0.2 of its parameter: within the
    // cubic's small error of the circle, and near (not at) a fifth of the quarter's angle.
    EXPECT_NEAR(1, std::hypot(end.x, end.z), 1e-3f);
    // The angle is measured from +z towards -x, as the helix turns. The tolerance is wide because
    // an even step in the cubic's parameter is not an even step in angle.
    EXPECT_NEAR(0.6 * std::numbers::pi, std::atan2(-end.x, end.z), 1e-2);
    // The cut curve still starts along the old handle's direction.
    const Vector3 handle = SubtractVector3(object->GetPath()->GetVertex(2)->GetPoint(kPathPointOutHandle), Centre(*object, 2));
    // At a quarter turn the vertex lies at x = -1 and the path heads for -z, so the handle has no
    // part along x. The cut shortens the handle but must not turn it.
    EXPECT_NEAR(0, handle.x, 1e-6f);
    EXPECT_LT(handle.z, 0);
    const TShapeBounds first = object->GetSection(1)->GetDrawing()->GetBounds();
    const TShapeBounds last = object->GetSection(3)->GetDrawing()->GetBounds();
    EXPECT_FLOAT_EQ(2 * (first.maxX - first.minX), last.maxX - last.minX);
    // Equal distances left and right of 0 show that the scaling is done about the centre and
    // doesn't push the outline aside.
    EXPECT_FLOAT_EQ(0, last.minX + last.maxX);
    EXPECT_FLOAT_EQ(0, first.minX + first.maxX);
}

TEST(ExtrusionPathEditing, HelixRadiusGrowsToTheEndRadiusFactor) {
    MasterPtr object = CurvedObject();
    object->MakeHelix(1, 4, 1, 1, 3);
    ASSERT_EQ(5, object->GetVertexCount());
    // The radius grows evenly from 1 to 3, so it is 2 after half a turn, where the helix is on the
    // -z side.
    ExpectNear({0, 0, -2}, Centre(*object, 3), 1e-6f, "half way");
    ExpectNear({0, 2, 3}, Centre(*object, 5), 1e-6f, "end");
    const Vector3 out = SubtractVector3(object->GetPath()->GetVertex(5)->GetPoint(kPathPointOutHandle), Centre(*object, 5));
    // The handle follows the radius at its own vertex, here 3; with the starting radius the last
    // quarter would be too flat.
    EXPECT_NEAR(3 * 0.5522919f, std::hypot(out.x, out.z), 1e-5f);
}

TEST(ExtrusionPathEditing, HelixTurnsTheOtherWayForNegativeTurns) {
    MasterPtr object = CurvedObject();
    object->MakeHelix(-1, 4, 1, 1, 1);
    ASSERT_EQ(5, object->GetVertexCount());
    // With negative turns the first quarter leads to +x instead of -x. The climb is unchanged: y
    // is still -1 there.
    ExpectNear({1, -1, 0}, Centre(*object, 2), 1e-6f, "first quarter");
    const Vector3 out = SubtractVector3(object->GetPath()->GetVertex(2)->GetPoint(kPathPointOutHandle), Centre(*object, 2));
    // Turning the other way must not reverse the rise, so the handle still points up.
    EXPECT_GT(out.y, 0);
    EXPECT_LT(out.z, 0); // on towards (0, 0, -1)
}

// A 2D path through (x, y) points joined by cubics with handles a third of the way along.
std::unique_ptr<TPathShape> CubicPath2D(const std::vector<Vector2>& points) {
    auto path = std::make_unique<TPathShape>();
    // The first point is read without a check, so the list must not be empty. Each further point
    // adds one cubic, evenly run along a straight edge.
    path->BeginAt(points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
        const Vector2 a = points[i - 1], b = points[i];
        path->CurveTo({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3}, {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3}, b);
    }
    return path;
}

TEST(ExtrusionPathEditing, BuildFromPath2DAsAPathMapsEachPoint) {
    struct Case {
        bool vertical;
        Vector3 second;
    };
    // The x range 2..6 is centred on 0 and the first point's y brought to 0.
    for (const Case& c : {Case{true, {0, 2, 3}}, Case{false, {3, 2, 0}}}) {
        MasterPtr object = CurvedObject();
        std::unique_ptr<TPathShape> path = CubicPath2D({{2, 1}, {6, 4}});
        // The path's x becomes world y, so 2 and 6 go to -2 and 2. Its y, less the first point's,
        // goes to world z when vertical and to world x otherwise: 4 - 1 = 3.
        object->BuildFromPath2D(*path, true, c.vertical);
        ASSERT_EQ(2, object->GetVertexCount()) << c.vertical;
        ExpectNear({0, -2, 0}, Centre(*object, 1), 1e-6f, "first");
        ExpectNear(c.second, Centre(*object, 2), 1e-6f, "second");
        const Vector3 handle = object->GetPath()->GetVertex(1)->GetPoint(kPathPointOutHandle);
        // The handle is mapped like a vertex. A third of the way it lies at x = 2 + 4/3 and y = 2,
        // which becomes -2 + 4/3 along the path and 1 to the side.
        ExpectNear(c.vertical ? Vector3{0, -2 + 4.0f / 3, 1} : Vector3{1, -2 + 4.0f / 3, 0}, handle, 1e-5f, "handle");
        EXPECT_FALSE(object->IsEnvelopeOn());
        EXPECT_FALSE(object->IsEnvelopeSymmetric());
        EXPECT_FALSE(object->GetSection(1)->IsAutomatic());
        // One manual section at the start carries the outline; the rest of the path follows it
        // automatically.
        EXPECT_TRUE(object->GetSection(2)->IsAutomatic());
    }
}

TEST(ExtrusionPathEditing, BuildFromPath2DAsAProfileScalesTheEnvelope) {
    // The first section is 2 wide (half 1): the first point's y becomes scale 1, and a point 1
    // higher scale 2; handles take their distance along the path as offset.
    MasterPtr object = CurvedObject();
    std::unique_ptr<TPathShape> path = CubicPath2D({{0, 5}, {3, 6}});
    object->BuildFromPath2D(*path, false, false);
    ASSERT_EQ(2, object->GetVertexCount());
    EXPECT_TRUE(object->IsEnvelopeOn());
    EXPECT_TRUE(object->IsEnvelopeSymmetric());
    // In this mode the vertices stay on the y axis and the path's height goes into the envelope
    // instead. The x range 0 to 3 is centred and gives -1.5 and 1.5.
    ExpectNear({0, -1.5f, 0}, Centre(*object, 1), 1e-6f, "first");
    ExpectNear({0, 1.5f, 0}, Centre(*object, 2), 1e-6f, "second");
    TPathVertex* first = object->GetPath()->GetVertex(1);
    TPathVertex* second = object->GetPath()->GetVertex(2);
    // The envelope is symmetric, so each side must carry the same value.
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ((Vector2{1, 0}), first->GetEnvelope(side, kPathPointCentre)) << side;
        EXPECT_EQ((Vector2{2, 0}), second->GetEnvelope(side, kPathPointCentre)) << side;
        const Vector2 out = first->GetEnvelope(side, kPathPointOutHandle);
        // A third of the way up, the height is 5 + 1/3, which is 1/3 above the first point and
        // makes the scale 1 + 1/3. The offset is a third of the length 3, which is 1.
        EXPECT_NEAR(1 + 1.0f / 3, out.x, 1e-6f) << side;
        EXPECT_NEAR(1, out.y, 1e-6f) << side;
    }
}

TEST(ExtrusionPathEditing, BuildFromPath2DWithAStraightSegmentRaises1004) {
    MasterPtr object = CurvedObject();
    TPathShape path;
    path.BeginAt({0, 0});
    // The first segment is a valid cubic and the line comes second, so the failure must be found
    // before any part of the old path has been replaced.
    path.CurveTo({1, 1}, {2, 1}, {3, 0});
    path.LineTo({5, 0});
    EXPECT_FAILURE(object->BuildFromPath2D(path, true, true), 1004);
    EXPECT_EQ(3, object->GetVertexCount());
    // The number of vertices alone could hide a replaced path, so an old position is checked too.
    EXPECT_EQ((Vector3{3, 3, 1}), Centre(*object, 2));
}

TEST(ExtrusionPathEditing, StraightenPathOnACircleGivesTheDefaultObject) {
    MasterPtr object = CurvedObject();
    object->MakeCircle(1);
    // The given point has no effect here: the result lies on the y axis and not at x = 5, z = 5. A
    // circle has no line to be straightened to, so the object goes back to its default.
    object->StraightenPath({5, 0, 5});
    ExpectDefaultPath(*object);
}

TEST(ExtrusionPathEditing, StraightenPathMovesEveryItemOntoTheLineThroughThePoint) {
    MasterPtr object = CurvedObject();
    // Vertices and handles take x and z from the point and keep their own y, so the order and
    // spacing along y survive. The point's y plays no part.
    object->StraightenPath({1, 0, -2});
    ASSERT_EQ(3, object->GetVertexCount());
    const float ys[3][3] = {{-1, 0, 1}, {2, 3, 4}, {6, 6, 6}};
    for (int k = 1; k <= 3; ++k)
        for (int role = 0; role < 3; ++role)
            EXPECT_EQ((Vector3{1, ys[k - 1][role], -2}), object->GetPath()->GetVertex(k)->GetPoint(role)) << k << "," << role;
}

TEST(ExtrusionPathEditing, ScaleByScalesPointsOffsetsAndOutlinesInTheirPlane) {
    struct Case {
        Vector3 scale;
        float width;  // outline x runs along world X
        float height; // outline y along world Z
    };
    // The first outline is 2 wide and 2 high, so scale (2, 3, 4) gives 2 * 2 = 4 and 2 * 4 = 8;
    // the 3 along the path doesn't reach it. A scale of -1 mirrors the outline and leaves its
    // width at 2.
    for (const Case& c : {Case{{2, 3, 4}, 4, 8}, Case{{2, 2, 2}, 4, 4}, Case{{-1, 1, 1}, 2, 2}}) {
        MasterPtr object = CurvedObject();
        object->fEnvelopeOn = 1;
        // Symmetry is off here, so the sides keep the different values the fixture gave them and
        // each can be compared with its own.
        object->fEnvelopeSymmetric = 0;
        object->ScaleBy(c.scale);
        EXPECT_EQ((Vector3{4 * c.scale.x, 4 * c.scale.y, c.scale.z}), object->GetPath()->GetVertex(2)->GetPoint(kPathPointOutHandle));
        // Offsets times the scale's y; scales kept.
        EXPECT_EQ((Vector2{1.5f, 2 * c.scale.y}), object->GetPath()->GetVertex(1)->GetEnvelope(kEnvelopeBottom, kPathPointOutHandle));
        const TShapeBounds bounds = object->GetSection(1)->GetDrawing()->GetBounds();
        EXPECT_FLOAT_EQ(c.width, bounds.maxX - bounds.minX);
        EXPECT_FLOAT_EQ(c.height, bounds.maxY - bounds.minY);
    }
}

// With a symmetric envelope each value set passes on to the linked sides: every offset is still
// scaled once.
TEST(ExtrusionPathEditing, ScaleByScalesTheOffsetsOfASymmetricEnvelopeOnce) {
    MasterPtr object = CurvedObject();
    object->SetEnvelopeOn(true);
    // Guards the purpose of the test: if the sides were not linked, setting a value would not
    // spread and the check would prove nothing.
    ASSERT_TRUE(object->IsEnvelopeSymmetric());
    Vector2 before[3][3][4];
    for (int k = 1; k <= 3; ++k)
        for (int role = 0; role < 3; ++role)
            for (int side = 0; side < 4; ++side)
                before[k - 1][role][side] = object->GetPath()->GetVertex(k)->GetEnvelope(side, role);
    // Reading and scaling side by side would go wrong with linked sides: the first set spreads 3
    // times the offset to all four, the next reads that and makes it 9, and the fourth ends at 81.
    object->ScaleBy({1, 3, 1});
    for (int k = 1; k <= 3; ++k)
        for (int role = 0; role < 3; ++role)
            for (int side = 0; side < 4; ++side) {
                const Vector2 was = before[k - 1][role][side];
                EXPECT_EQ((Vector2{was.x, 3 * was.y}),
                          object->GetPath()->GetVertex(k)->GetEnvelope(side, role))
                    << k << "," << role << "," << side;
            }
}

// Flags ------------------------------------------------------------------------------------------

TEST(ExtrusionPathEditing, EnvelopeResetGivesVerticesOneAndHandlesTheirDistance) {
    const std::function<void(TExtrusionObject&)> resets[] = {
        [](TExtrusionObject& o) { o.SetEnvelopeOn(true); },
        [](TExtrusionObject& o) {
            // The field is set directly because the setter would already reset the values, and the
            // reset by SetSweep could not be told apart.
            o.fEnvelopeOn = 1;
            o.SetSweep(true, true);
        },
    };
    for (const auto& reset : resets) {
        MasterPtr object = CurvedObject();
        // The fixture's own values differ from those expected below, so a path that does nothing
        // would fail.
        reset(*object);
        EXPECT_TRUE(object->IsEnvelopeOn());
        for (int k = 1; k <= 3; ++k) {
            TPathVertex* vertex = object->GetPath()->GetVertex(k);
            for (int side = 0; side < 4; ++side) {
                EXPECT_EQ((Vector2{1, 0}), vertex->GetEnvelope(side, kPathPointCentre)) << k << "," << side;
                for (int role : {kPathPointInHandle, kPathPointOutHandle}) {
                    // The offset of a handle is its straight distance from the vertex. For vertex
                    // 1 it is 1 at the in-handle and the length of (1, 1, 0), about 1.414, at the
                    // out-handle.
                    const float distance = SubtractVector3(vertex->GetPoint(role), vertex->GetPoint(kPathPointCentre)).Length();
                    EXPECT_EQ((Vector2{1, distance}), vertex->GetEnvelope(side, role)) << k << "," << side << "," << role;
                }
            }
        }
    }
}

TEST(ExtrusionPathEditing, UnchangedFlagsAndSweepWithoutRecomputeKeepTheValues) {
    MasterPtr object = CurvedObject();
    object->fEnvelopeOn = 1;
    const Vector2 before = object->GetPath()->GetVertex(2)->GetEnvelope(kEnvelopeTop, kPathPointOutHandle);
    // The flag is already on, so this call must change nothing; a reset here would wipe out values
    // the user had set.
    object->SetEnvelopeOn(true);
    // The second argument asks for new envelope values. With false just the mode changes, in
    // contrast to the reset test above.
    object->SetSweep(true, false);
    EXPECT_TRUE(object->IsSweep());
    EXPECT_EQ(before, object->GetPath()->GetVertex(2)->GetEnvelope(kEnvelopeTop, kPathPointOutHandle));
}

TEST(ExtrusionPathEditing, TurningASymmetryOnLinksTheSidesAndClearsTheOthers) {
    struct Flags {
        bool all, vertical, horizontal;
    };
    struct Case {
        const char* name;
        Flags before;
        std::function<void(TExtrusionObject&)> set;
        // The sides hold different values at the start, so the one named here decides what the
        // linked sides show afterwards.
        int from;        // the side whose value spreads
        bool follows[4]; // top, bottom, right, left take it
        Flags after;
    };
    const Case cases[] = {
        {"all", {false, true, true}, [](TExtrusionObject& o) { o.SetEnvelopeSymmetric(true, kEnvelopeRight); },
         kEnvelopeRight, {true, true, true, true}, {true, false, false}},
        {"vertical", {true, false, false}, [](TExtrusionObject& o) { o.SetVerticalSymmetric(true, kEnvelopeBottom); },
         kEnvelopeBottom, {true, true, false, false}, {false, true, false}},
        {"horizontal", {true, false, false}, [](TExtrusionObject& o) { o.SetHorizontalSymmetric(true, kEnvelopeLeft); },
         kEnvelopeLeft, {false, false, true, true}, {false, false, true}},
    };
    for (const Case& c : cases) {
        MasterPtr object = CurvedObject();
        object->fEnvelopeOn = 1;
        // The flags are written directly, because their setters would spread values and clear each
        // other before the test starts.
        object->fEnvelopeSymmetric = c.before.all;
        object->fEnvelopeVerticalSymmetric = c.before.vertical;
        object->fEnvelopeHorizontalSymmetric = c.before.horizontal;
        // The old values are needed after the change, both for the source side and for the sides
        // that must stay as they are.
        MasterPtr before(static_cast<TExtrusionObject*>(object->Clone(0)));
        c.set(*object);
        // The three symmetries exclude each other: turning one on clears the others, whichever of
        // them were on.
        EXPECT_EQ(c.after.all, object->IsEnvelopeSymmetric()) << c.name;
        EXPECT_EQ(c.after.vertical, object->IsVerticalSymmetric()) << c.name;
        EXPECT_EQ(c.after.horizontal, object->IsHorizontalSymmetric()) << c.name;
        for (int k = 1; k <= 3; ++k)
            for (int role = 0; role < 3; ++role) {
                TPathVertex* old = before->GetPath()->GetVertex(k);
                for (int side = 0; side < 4; ++side) {
                    // A side in the linked group must show the source side's old value, and a side
                    // outside it its own. With vertical symmetry from the bottom, the top follows
                    // and left and right keep theirs.
                    const Vector2 expected = old->GetEnvelope(c.follows[side] ? c.from : side, role);
                    EXPECT_EQ(expected, object->GetPath()->GetVertex(k)->GetEnvelope(side, role))
                        << c.name << ": " << k << "," << role << "," << side;
                }
            }
    }
}

// Sections and snapshots -------------------------------------------------------------------------

TEST(ExtrusionPathEditing, MakeSectionsAutomaticKeepsOnlyTheFirstManualSection) {
    MasterPtr object = CurvedObject();
    // The fill flag is set on a manual section that is about to become automatic, to show that the
    // flag is cleared with the change.
    object->GetSection(3)->fFilled = 1;
    object->MakeSectionsAutomatic();
    EXPECT_FALSE(object->GetSection(1)->IsAutomatic());
    for (int k = 2; k <= 3; ++k) {
        EXPECT_TRUE(object->GetSection(k)->IsAutomatic()) << k;
        EXPECT_EQ(0, object->GetSection(k)->fFilled) << k;
    }
}

TEST(ExtrusionPathEditing, RestoreEnvelopePointsPutsBackPositionsBesideTheSkippedItem) {
    MasterPtr object = CurvedObject();
    std::vector<TEnvelopePointRecord> saved;
    object->SaveEnvelopePoints(saved);
    // Three vertices have 3 * 3 - 2 = 7 items, since the outer handles of the path's ends are not
    // counted. The records count from 0 and the items from 1, so record 3 belongs to item 4.
    ASSERT_EQ(7u, saved.size());
    EXPECT_EQ(object->GetItem(4), saved[3].point);
    std::vector<Vector3> original;
    for (int i = 1; i <= 7; ++i) original.push_back(object->GetItemPosition(i));
    // The positions are made different for each item, so a restored item and a skipped one can't
    // be confused and a swap would show.
    for (int i = 1; i <= 7; ++i) object->GetItem(i)->SetPosition({9, 9, static_cast<float>(i)});
    object->RestoreEnvelopePoints(saved, 4);
    for (int i = 1; i <= 7; ++i) {
        // Skipping a vertex covers its two handles as well: for item 4 these are items 3 and 5.
        // All three keep the moved positions.
        const bool skipped = i >= 3 && i <= 5;
        const Vector3 expected = skipped ? Vector3{9, 9, static_cast<float>(i)} : original[static_cast<size_t>(i - 1)];
        EXPECT_EQ(expected, object->GetItemPosition(i)) << i;
    }
}

TEST(ExtrusionPathEditing, EveryEditDropsTheCachedGeometry) {
    struct Case {
        const char* name;
        std::function<void(TExtrusionObject&)> edit;
    };
    const Case cases[] = {
        {"insert", [](TExtrusionObject& o) { o.InsertVertex(4, 0.5f, false); }},
        {"delete", [](TExtrusionObject& o) {
             TPathPointRecord in, out;
             o.DeleteVertex(4, true, in, out);
         }},
        {"sections", [](TExtrusionObject& o) { o.InsertSections(o.GetSection(1), o.GetSection(2), 2, false); }},
        {"reset", [](TExtrusionObject& o) { o.ResetToDefault(); }},
        {"circle", [](TExtrusionObject& o) { o.MakeCircle(1); }},
        {"helix", [](TExtrusionObject& o) { o.MakeHelix(2, 4, 1, 1, 1); }},
        {"straighten", [](TExtrusionObject& o) { o.StraightenPath({}); }},
        {"scale", [](TExtrusionObject& o) { o.ScaleBy({2, 2, 2}); }},
        {"envelope", [](TExtrusionObject& o) { o.SetEnvelopeOn(true); }},
        {"sweep", [](TExtrusionObject& o) { o.SetSweep(true, true); }},
        {"automatic", [](TExtrusionObject& o) { o.MakeSectionsAutomatic(); }},
        {"clear", [](TExtrusionObject& o) { o.ClearPath(); }},
    };
    for (const Case& c : cases) {
        MasterPtr object = CurvedObject();
        // The mesh must be built first. On a new object the dirty flag could be set from the
        // start, and the check after the edit would pass for edits that forget to set it.
        object->EnsureMesh();
        ASSERT_FALSE(object->IsMeshDirty()) << c.name;
        // Each case gets a new object, so an edit is judged by itself and not by what an earlier
        // one left behind.
        c.edit(*object);
        EXPECT_TRUE(object->IsMeshDirty()) << c.name;
    }
}

// Envelope curves, failed insertions and recentring ---------------------------------------------

TEST(ExtrusionPathEditing, InsertVertexSplitsTheEnvelopeCurvesAlike) {
    MasterPtr object = NewObject();
    AddVertex(*object, {0, -2, 0}, {0, -2, 0}, {0, -1, 0}, 1);
    AddVertex(*object, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}, 1);
    // The order matters: turning the envelope on resets the values and would overwrite the top
    // value set below. Symmetry goes off next, so that this value stays on the top side.
    object->SetEnvelopeOn(true);
    object->fEnvelopeSymmetric = 0;
    object->GetItem(4)->SetTopValue({2, 0});
    Vector3 curve[4];
    // The top points of items 1 to 4 are the control points of the top curve. They are read before
    // the insertion, after which the old second vertex has become item 7.
    for (int i = 0; i < 4; ++i) curve[i] = object->GetItemEnvelopePoint(i + 1, kEnvelopeTop);
    object->InsertVertex(4, 0.5f, false);
    ASSERT_EQ(3, object->GetVertexCount());
    // Splitting the path at 0.5 must split each envelope curve at 0.5 too. The new vertex is item
    // 4, and its top point has to lie on the old curve, or the silhouette would change.
    ExpectNear(Bezier(curve[0], curve[1], curve[2], curve[3], 0.5f), object->GetItemEnvelopePoint(4, kEnvelopeTop), 1e-4f,
               "top at the new vertex");
}

TEST(ExtrusionPathEditing, InsertVertexThatFailsLeavesThePathAsItWas) {
    // Automatic sections with no manual one to take an outline from.
    MasterPtr object = NewObject();
    AddVertex(*object, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0);
    AddVertex(*object, {0, 3, 0}, {0, 4, 0}, {0, 4, 0}, 0);
    EXPECT_FAILURE(object->InsertVertex(4, 0.5f, false), 1004);
    ASSERT_EQ(2, object->GetVertexCount());
    // The handles show that nothing was split before the failure. Halving this segment would pull
    // them in to y = 0.5 and y = 3.5.
    EXPECT_EQ((Vector3{0, 1, 0}), object->GetPath()->GetVertex(1)->GetPoint(kPathPointOutHandle));
    EXPECT_EQ((Vector3{0, 3, 0}), object->GetPath()->GetVertex(2)->GetPoint(kPathPointInHandle));
}

TEST(ExtrusionPathEditing, RecentringMovesAnAutomaticVertexBetweenItsEnvelopePoints) {
    // Square sections of side 2; at the automatic middle vertex top 2 and bottom 1: the top point
    // lies 2 above the vertex, the bottom 1 below; both become 1.5 about the point 0.5 above.
    MasterPtr object = NewObject();
    AddVertex(*object, {0, -2, 0}, {0, -2, 0}, {0, -2, 0}, 1);
    AddVertex(*object, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0);
    AddVertex(*object, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}, 1);
    // The automatic section gets its outline here. The envelope is measured as a multiple of that
    // outline, so the recentring below needs it.
    object->RefreshPath();
    // Written directly, so the plain scales of 1 from the fixture stay and just the top is changed
    // afterwards.
    object->fEnvelopeOn = 1;
    object->fEnvelopeSymmetric = 0;
    object->GetItem(4)->SetEnvelopeValue(kEnvelopeTop, {2, 0});
    object->RecentreAutomaticEnvelopes();
    // The envelope points lie at z = 2 and z = -1, as outline y runs along world z. Their middle
    // is (2 - 1) / 2 = 0.5 and half their distance is (2 + 1) / 2 = 1.5, so the points themselves
    // stay where they were.
    ExpectNear({0, 0, 0.5f}, Centre(*object, 2), 1e-5f, "vertex");
    EXPECT_EQ(1.5f, object->GetItem(4)->GetEnvelopeValue(kEnvelopeTop).x);
    EXPECT_EQ(1.5f, object->GetItem(4)->GetEnvelopeValue(kEnvelopeBottom).x);
}

} // namespace ExtrusionPathEditingTestFile

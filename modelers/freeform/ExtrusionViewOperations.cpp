// modelers/freeform/ExtrusionViewOperations.cpp - what the extrusion object offers the modeler
// views: point records, the projection drawings of the path and envelope, drawing and picking
// sections and the path through a view's projector, and the shape-number table.
#include "modelers/freeform/ExtrusionViewOperations.h"

#include "modelers/freeform/OutlineMatching.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionPath.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPoint.h"
#include "modelers/freeform/TPathPointRecord.h"
#include "modelers/freeform/TSectionProjector.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawingSink.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "interfaces/BBox.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

/// Failure of projection paths out of step with the 3D path.
constexpr int16_t kGeometryFailure = 1004;

TDrawStyle StrokeStyle(int32_t colorPreset, float width) {
    TDrawStyle style;
    style.hasStroke = 1;
    style.strokeColor = TColor(colorPreset);
    style.width = width;
    return style;
}

/// Draws into `drawing` one path through the projections of every item (`point(i)`), a cubic per
/// segment.
template <class Project>
void DrawItemPath(TShapeDrawing& drawing, int32_t items, const TDrawStyle& style, Project point) {
    drawing.BeginPath(point(1), style);
    // Each segment starts on the item where the last one ended: 7 items give cubics from items 1
    // and 4. A lone item gives a path with a start and no curve.
    for (int32_t start = 1; start + 3 <= items; start += 3)
        drawing.CurveTo(point(start + 1), point(start + 2), point(start + 3));
    drawing.EndPath();
}

/// Sets every point of `path` from the projected items (`point(i)`); a loop's closed 2D path
/// keeps the last end point, which is its first. Re-links the open ends unless `keepEnds`.
template <class Project>
void SetPathFromItems(TPathShape& path, int32_t segments, bool loop, bool keepEnds, Project point) {
    if (TControlPoint* first = path.GetFirstPoint()) first->MoveTo(point(1), true);
    // Segment k takes its handles from items 3k - 1 and 3k and its end from item 3k + 1, so
    // segment 2 uses items 5, 6 and 7. A quadratic segment takes the first handle's item alone,
    // and a line neither.
    for (int32_t k = 1; k <= segments; ++k) {
        TSegment* segment = path.GetSegment(k);
        TControlPoint *h1 = nullptr, *h2 = nullptr;
        const int32_t handles = segment->GetHandles(h1, h2);
        if (handles >= 1) h1->MoveTo(point(3 * k - 1), true);
        if (handles >= 2) h2->MoveTo(point(3 * k), true);
        if (!(loop && k == segments)) segment->GetEnd()->MoveTo(point(3 * k + 1), true);
    }
    path.InvalidateBounds();
    if (!keepEnds) path.UpdateEnds();
}

/// The attributes of a point that a rebuilt path keeps: selection, mapper and link value.
struct PointAttributes {
    uint8_t selected = 0;
    TPointMapper* mapper = nullptr;
    float link = 0;
};

/// The index of a top-level shape of `drawing` (1-based); 0 when it is none.
int32_t TopLevelIndex(const TShapeDrawing* drawing, const TShape2D* shape) {
    if (!drawing || !shape) return 0;
    const TShapeGroup& root = drawing->GetRoot();
    // Compares addresses among the root's direct children, so a path nested in a group gives 0.
    for (int32_t i = 1; i <= root.CountChildren(); ++i)
        if (root.GetChild(i) == shape) return i;
    return 0;
}

} // namespace

// Point records ----------------------------------------------------------------------------------

void TPathPointRecord::FromPoint(const TPathPoint& point) {
    position = point.GetPosition();
    section = point.GetSection();
    // The slots run top, bottom, left, right, and ApplyTo reads them back in that order; a change
    // here has to be made there as well.
    values[0] = point.GetEnvelopeValue(kEnvelopeTop);
    values[1] = point.GetEnvelopeValue(kEnvelopeBottom);
    values[2] = point.GetEnvelopeValue(kEnvelopeLeft);
    values[3] = point.GetEnvelopeValue(kEnvelopeRight);
}

// Moving the record also makes its envelope neutral: a scale of 1 in x and 0 in y on the four
// sides.
void TPathPointRecord::SetPosition(Vector3 newPosition) {
    position = newPosition;
    for (Vector2& value : values) value = {1, 0};
}

void TPathPointRecord::ApplyTo(TPathPoint& point) const {
    point.SetPosition(position);
    // A record without a section leaves the vertex's own where it is rather than deleting it.
    if (section) point.SetSection(section);
    point.SetTopValue(values[0]);
    point.SetBottomValue(values[1]);
    point.SetLeftValue(values[2]);
    point.SetRightValue(values[3]);
}

// Unlike TPathPointRecord this keeps the envelope as points in space, not as values, along with
// the address of the source. `point` is good for only as long as the source exists.
void TEnvelopePointRecord::FromPoint(TPathPoint& source) {
    position = source.GetPosition();
    top = source.GetEnvelopePoint(kEnvelopeTop);
    bottom = source.GetEnvelopePoint(kEnvelopeBottom);
    right = source.GetEnvelopePoint(kEnvelopeRight);
    left = source.GetEnvelopePoint(kEnvelopeLeft);
    point = &source;
}

// Restores the four envelope points alone; the recorded position and `point` are not applied to
// the target.
void TEnvelopePointRecord::ApplyTo(TPathPoint& target) const {
    target.SetEnvelopePoint(kEnvelopeTop, top);
    target.SetEnvelopePoint(kEnvelopeBottom, bottom);
    target.SetEnvelopePoint(kEnvelopeRight, right);
    target.SetEnvelopePoint(kEnvelopeLeft, left);
}

// Tests each axis separately, with the limit included, so two points may be further apart than
// `tolerance` along a diagonal. A coordinate that is not a number makes the result false.
bool PointsNearlyEqual(Vector3 a, Vector3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

// Projections ------------------------------------------------------------------------------------

Vector2 ProjectPoint(Vector3 point, bool toProfile) {
    // The profile looks along x and keeps (y, z); the plan looks along z and keeps (x, y). The
    // point (1, 2, 3) becomes (2, 3) in the first and (1, 2) in the second.
    return toProfile ? Vector2{point.y, point.z} : Vector2{point.x, point.y};
}

Vector2 ProjectEnvelopePoint(Vector3 point, int32_t side) {
    return ProjectPoint(point, SideUsesProfile(side));
}

bool SideUsesProfile(int32_t side) {
    return IsVerticalSide(side);
}

// Changes the closedness in place, so pointers to `path` stay good while its segments are
// replaced. An empty path or one that already has the wanted form is left alone.
void SetPath2DClosed(TPathShape& path, bool closed) {
    const int32_t count = path.CountSegments();
    if (count == 0 || path.IsClosed() == closed) return;
    // The path is drawn again with the other closedness and copied back; the points that both
    // forms share (all but an open path's last point and end handles) keep their attributes.
    std::vector<PointAttributes> attributes;
    // Saved before the copy back, which overwrites the path's own points.
    for (const TControlPoint* point : ControlPointsOf(path)) attributes.push_back({point->selected, point->mapper, point->link});
    const Vector2 first = path.GetFirstPoint()->Position();
    TPathShape rebuilt;
    TDrawStyle style;
    path.GetStyle(style);
    rebuilt.SetStyle(style);
    rebuilt.BeginAt(first);
    for (int32_t k = 1; k <= count; ++k) {
        const TSegment* segment = path.GetSegment(k);
        // Closing joins the last segment to the first point; opening ends it on a copy of it.
        const Vector2 end = k == count ? first : segment->GetEnd()->Position();
        // The number of handles decides the kind of segment, so cubics, quadratics and lines stay
        // what they were.
        TControlPoint *h1 = nullptr, *h2 = nullptr;
        switch (segment->GetHandles(h1, h2)) {
        case 2:
            rebuilt.CurveTo(h1->Position(), h2->Position(), end);
            break;
        case 1:
            rebuilt.QuadTo(h1->Position(), end);
            break;
        default:
            rebuilt.LineTo(end);
            break;
        }
    }
    if (closed)
        rebuilt.CloseIfEndsMeet();
    else
        rebuilt.UpdateEnds();
    // The direction flag does not come from the drawing calls and has to be carried over by hand.
    rebuilt.SetReversed(path.IsReversed());
    rebuilt.CopyTo(path);
    const std::vector<TControlPoint*> points = ControlPointsOf(path);
    for (size_t i = 0; i < points.size(); ++i) {
        // Points beyond the saved list, such as the end point that opening adds on top of the
        // first, take the first point's link and mapper but not its selection. The list has a
        // front because a path without segments returned early.
        const PointAttributes& from = i < attributes.size() ? attributes[i] : attributes.front();
        if (i < attributes.size()) points[i]->selected = from.selected;
        points[i]->link = from.link;
        points[i]->SetMapper(from.mapper, true);
    }
    path.InvalidateBounds();
}

// `index` is the number the new point will have. An open path with 3 segments has 4 points, so 1
// goes before them and 5 after them, while 3 splits segment 2 halfway. SyncProjectionDrawings
// moves the points afterwards, so there the position given here is provisional.
void InsertPath2DPoint(TPathShape& path, int32_t index, bool loop) {
    const int32_t count = path.CountSegments();
    if (index == 1) {
        // A new first point where the first one is, with its handles on the points.
        const Vector2 at = path.GetFirstPoint() ? path.GetFirstPoint()->Position() : Vector2{};
        path.AddPointAtEnd(at, at, at, false, loop);
    } else if (index == count + 2) {
        const Vector2 at = path.GetLastPoint() ? path.GetLastPoint()->Position() : Vector2{};
        path.AddPointAtEnd(at, at, at, true, loop);
    } else {
        path.SplitSegment(index - 1, 0.5f, false);
    }
}

// Takes out point `index`, counted from 1, with one segment; an index out of range does nothing.
void DeletePath2DPoint(TPathShape& path, int32_t index) {
    const int32_t count = path.CountSegments();
    if (count == 0 || index < 1 || index > path.CountPoints()) return;
    // Removing segment n of a closed path takes away its end point, n + 1; in an open path the
    // ends go with the first and last segment, an inner point n + 1 with segment n > 1.
    if (path.IsClosed()) {
        // In a closed path of 4 segments, point 3 ends segment 2, and point 1 ends segment 4, the
        // one that leads back to it.
        path.RemoveSegment(index == 1 ? count : index - 1);
    } else if (index == 1) {
        path.RemoveSegment(1);
    } else if (index == count + 1) {
        path.RemoveSegment(count);
    } else if (index == 2) {
        // The first segment takes its start with it: the second point becomes the first and
        // moves to where the first was.
        const Vector2 first = path.GetFirstPoint()->Position();
        path.RemoveSegment(1);
        // SyncProjectionDrawings sets the points from the items later, but a direct caller relies
        // on this to keep the path's start.
        path.GetFirstPoint()->MoveTo(first, true);
        path.InvalidateBounds();
    } else {
        path.RemoveSegment(index - 1);
    }
}

// Hands the caller two new drawings to own, which are empty when the path has no items. Both are
// held locally until they are filled, so a failure frees them and leaves the caller's pointers
// unchanged.
void TExtrusionObject::MakeProjectionDrawings(TShapeDrawing*& profile, TShapeDrawing*& plan) {
    auto newProfile = std::make_unique<TShapeDrawing>();
    auto newPlan = std::make_unique<TShapeDrawing>();
    if (GetItemCount() > 0) FillProjectionDrawings(newProfile.get(), newPlan.get());
    profile = newProfile.release();
    plan = newPlan.release();
}

void TExtrusionObject::FillProjectionDrawings(TShapeDrawing* profile, TShapeDrawing* plan) {
    if (!profile || !plan) return;
    // The links are saved here and put back at the end, so redrawing the contents does not cost a
    // drawing its link.
    TPointMapper* profileLink = profile->GetLink();
    TPointMapper* planLink = plan->GetLink();
    profile->GetRoot().RemoveAllChildren(TShapeGroup::Delete::Yes);
    plan->GetRoot().RemoveAllChildren(TShapeGroup::Delete::Yes);
    const int32_t items = GetItemCount();
    if (items > 0) {
        const TDrawStyle pathStyle = StrokeStyle(kProjectionPathColor, 0);
        const TDrawStyle envelopeStyle = StrokeStyle(kProjectionEnvelopeColor, 0);
        profile->BeginPicture(TDrawBounds());
        plan->BeginPicture(TDrawBounds());
        DrawItemPath(*profile, items, pathStyle, [&](int32_t i) { return ProjectPoint(GetItemPosition(i), true); });
        DrawItemPath(*plan, items, pathStyle, [&](int32_t i) { return ProjectPoint(GetItemPosition(i), false); });
        // The path is drawn first, then the sides in this order. That makes top and bottom paths 2
        // and 3 of the profile, and right and left paths 2 and 3 of the plan, the numbers by which
        // SyncProjectionDrawings finds them.
        if (IsEnvelopeOn())
            for (int32_t side : {kEnvelopeTop, kEnvelopeBottom, kEnvelopeRight, kEnvelopeLeft})
                DrawItemPath(*(SideUsesProfile(side) ? profile : plan), items, envelopeStyle, [&](int32_t i) {
                    return ProjectEnvelopePoint(GetItemEnvelopePoint(i, side), side);
                });
        profile->EndPicture();
        plan->EndPicture();
    }
    profile->SetLink(profileLink);
    plan->SetLink(planLink);
}

// Updates existing projection drawings from the 3D path without replacing their path objects.
// `insertAt` and `deleteAt` name the point that was added to or removed from the 3D path, with 0
// for none. The work goes in three passes: match the segment counts, check them, then set
// closedness and positions.
void TExtrusionObject::SyncProjectionDrawings(TShapeDrawing* profile, TShapeDrawing* plan, int32_t insertAt,
                                              int32_t deleteAt, TPathShape* pathBeingEdited) {
    if (!profile || !plan || GetItemCount() == 0) return;
    const int32_t vertices = GetVertexCount();
    // An open or looped path alike has one segment fewer than vertices, since a loop's last vertex
    // repeats the first.
    const int32_t segments = vertices > 1 ? vertices - 1 : 0;
    const bool envelope = IsEnvelopeOn();
    // The path, then with the envelope on the curves of its two sides, for each drawing.
    struct Curve {
        TPathShape* path;
        int32_t side; // -1 for the path itself
        bool profile;
    };
    std::vector<Curve> curves = {{profile->GetNthPath(1), -1, true}, {plan->GetNthPath(1), -1, false}};
    if (envelope) {
        curves.push_back({profile->GetNthPath(2), kEnvelopeTop, true});
        curves.push_back({profile->GetNthPath(3), kEnvelopeBottom, true});
        curves.push_back({plan->GetNthPath(2), kEnvelopeRight, false});
        curves.push_back({plan->GetNthPath(3), kEnvelopeLeft, false});
    }
    for (const Curve& curve : curves) {
        // Fails when the envelope is on but the drawings were filled without its curves, as well
        // as when the path is missing.
        if (!curve.path) Failure(kGeometryFailure);
        // The count is checked for each curve because one of them may have the change already, as
        // a path that the user edited directly does; it must not get the point twice.
        if (insertAt != 0 && curve.path->CountSegments() < segments)
            InsertPath2DPoint(*curve.path, insertAt, IsLoop());
        else if (deleteAt != 0 && curve.path->CountSegments() > segments)
            DeletePath2DPoint(*curve.path, deleteAt);
    }
    // Checked for the whole set before any point moves, so drawings out of step fail without being
    // half repositioned.
    for (const Curve& curve : curves)
        if (curve.path->CountSegments() != segments) Failure(kGeometryFailure);

    const bool loop = IsLoop();
    for (const Curve& curve : curves) {
        // Closedness comes before the positions, because for a loop SetPathFromItems leaves out
        // the last end point and counts on its being the first.
        SetPath2DClosed(*curve.path, loop);
        const bool keepEnds = curve.path == pathBeingEdited;
        if (curve.side < 0)
            SetPathFromItems(*curve.path, segments, loop, keepEnds,
                             [&](int32_t i) { return ProjectPoint(GetItemPosition(i), curve.profile); });
        else
            SetPathFromItems(*curve.path, segments, loop, keepEnds, [&](int32_t i) {
                return ProjectEnvelopePoint(GetItemEnvelopePoint(i, curve.side), curve.side);
            });
    }
}

// Drawing and picking in a 3D view ---------------------------------------------------------------

void TSectionProjector::Map(const float source[3], float result[2], int32_t) {
    const Vector2 uv = MapPoint({source[0], source[1]});
    result[0] = uv.x;
    result[1] = uv.y;
}

Vector2 TSectionProjector::MapPoint(Vector2 outline) {
    Vector2 uv;
    // An outline lies in the plane z = 0 of its section's frame; the frame places it in space and
    // the view's projector takes it to the view.
    fProjector.XYZToUV(fFrame.TransformPoint({outline.x, outline.y, 0}), uv, nullptr);
    return uv;
}

// Finds the outline point that Map would send to `source`, starting from the outline's origin and
// taking at most 8 steps. When a step cannot be computed, the last estimate is returned with no
// sign of it.
void TSectionProjector::Unmap(const float source[3], float result[2], int32_t) {
    // Newton steps on the map with its derivatives taken over unit steps: one step is exact for
    // a parallel projection, a perspective one converges from there.
    const Vector2 target{source[0], source[1]};
    Vector2 estimate{0, 0};
    for (int step = 0; step < 8; ++step) {
        const Vector2 at = MapPoint(estimate);
        const Vector2 dx = SubtractVector2(MapPoint({estimate.x + 1, estimate.y}), at);
        const Vector2 dy = SubtractVector2(MapPoint({estimate.x, estimate.y + 1}), at);
        const float determinant = dx.x * dy.y - dx.y * dy.x;
        // The determinant is 0 when the two directions of the outline plane fall on one line in
        // the view, as when the section is seen edge on; no single point answers then.
        if (determinant == 0 || !std::isfinite(determinant)) break;
        const Vector2 miss = SubtractVector2(target, at);
        // Solves the 2 by 2 system for the step. If the map is u = 2x + 3, v = 2y and the target
        // is (7, 4), the miss at the origin is (4, 4) and the determinant 4, giving a move of (2,
        // 2), which maps to (7, 4).
        const Vector2 move{(miss.x * dy.y - miss.y * dy.x) / determinant, (dx.x * miss.y - dx.y * miss.x) / determinant};
        if (!std::isfinite(move.x) || !std::isfinite(move.y)) break;
        estimate = {estimate.x + move.x, estimate.y + move.y};
        if (std::fabs(move.x) + std::fabs(move.y) < 1e-5f) break;
    }
    result[0] = estimate.x;
    result[1] = estimate.y;
}

void TExtrusionSection::DrawOutline(TDrawingSink& sink, const TShapeDrawOptions& options, TProjector* projector,
                                    const TPointerList* skipList) {
    if (!projector || !fDrawing || !fOwner) return;
    TTransform frame;
    fOwner->GetSectionFrame(this, frame);
    // `frame` and `mapper` have to live through the loop, since the options hold a pointer to the
    // mapper.
    TSectionProjector mapper(*projector, frame);
    // Works on a copy, so the caller's options keep their own mapper for the next section.
    TShapeDrawOptions placed = options;
    placed.mapper = &mapper;
    for (int32_t n = 1; n <= fDrawing->CountPaths(); ++n) {
        TPathShape* path = fDrawing->GetNthPath(n);
        // IndexOf gives 0 for a path not in the list, so the listed ones are passed over, for
        // instance those a caller draws itself.
        if (skipList && skipList->IndexOf(path) != 0) continue;
        path->DrawWithOptions(sink, placed);
    }
}

int32_t TExtrusionObject::DrawSections(TDrawingSink& sink, const TShapeDrawOptions& options, TProjector* projector,
                                       const TExtrusionSection* editedSection, const TPointerList* skipList) {
    const int32_t vertices = GetVertexCount();
    for (int32_t k = 1; k <= vertices; ++k) {
        TExtrusionSection* section = GetSection(k);
        // Automatic sections are not drawn; their outlines are blends of their neighbours.
        if (!section || section->IsAutomatic()) continue;
        section->DrawOutline(sink, options, projector, section == editedSection ? skipList : nullptr);
    }
    // The number of vertices, which counts those whose section was missing or automatic too.
    return vertices;
}

void TExtrusionObject::DrawPath(TDrawingSink* sink, TProjector* projector) {
    if (!sink || !projector) return;
    const TDrawStyle style = StrokeStyle(kViewPathColor, kViewPathWidth);
    auto project = [&](int32_t item) {
        Vector2 uv;
        projector->XYZToUV(GetItemPosition(item), uv, nullptr);
        return uv;
    };
    const int32_t items = GetItemCount();
    // Draws each segment as a path of its own; fewer than 4 items make no segment and draw
    // nothing.
    for (int32_t start = 1; start + 3 <= items; start += 3) {
        sink->BeginPath(project(start), style);
        sink->CurveTo(project(start + 1), project(start + 2), project(start + 3));
        sink->EndPath();
    }
}

bool TExtrusionSection::HitTest(TDrawingSink& sink, int16_t h, int16_t v, TProjector* projector, SectionHit& hit) {
    // Cleared first, so a miss or an early return leaves no part of an earlier hit behind.
    hit = SectionHit{};
    if (!projector || !fDrawing || !fOwner) return false;
    TTransform frame;
    fOwner->GetSectionFrame(this, frame);
    TSectionProjector mapper(*projector, frame);
    TShapeHitRequest request;
    // The mapper is built as in DrawOutline, so the outline is tested in view coordinates where it
    // is drawn.
    request.Set(sink, h, v, &mapper);
    constexpr uint32_t kAllParts = 63;
    return fDrawing->HitTest(sink, request, kAllParts, hit.shape, hit.part, hit.detail1, hit.detail2, nullptr);
}

void TExtrusionSection::AddBoundsToBox(BBox3& box) {
    if (!fDrawing || !fOwner) return;
    const TShapeBounds bounds = GetOutlineBounds();
    if (bounds.IsEmpty()) return;
    TTransform frame;
    fOwner->GetSectionFrame(this, frame);
    // The four corners are needed because the frame may be turned: two opposite corners could land
    // on the same x and miss the extent of the others. The box holds the placed rectangle, which
    // can be larger than the outline.
    for (float x : {bounds.minX, bounds.maxX})
        for (float y : {bounds.minY, bounds.maxY}) box.AddPoint(frame.TransformPoint({x, y, 0}));
}

// Shape numbers ----------------------------------------------------------------------------------

namespace {

// Positions count from 1, and the table stores entries as plain bytes of the size given when it
// was created.
ShapeNumberEntry& EntryAt(TDynamicArray& table, int32_t i) {
    return *reinterpret_cast<ShapeNumberEntry*>(table.Get(i));
}

/// The position of the first entry of `index` (or, by number, of `number`); 0 when none.
int32_t FindEntryOfIndex(const TDynamicArray& table, int32_t index) {
    for (int32_t i = 1; i <= table.Count(); ++i)
        if (reinterpret_cast<const ShapeNumberEntry*>(table.Get(i))->index == index) return i;
    return 0;
}

int32_t FindEntryOfNumber(const TDynamicArray& table, int32_t number) {
    for (int32_t i = 1; i <= table.Count(); ++i)
        if (reinterpret_cast<const ShapeNumberEntry*>(table.Get(i))->number == number) return i;
    return 0;
}

} // namespace

// Restores the table's rules after shapes came or went: no entry points past the last shape, a
// shape has at most one entry, and no shape's implicit number is also held by an entry. A shape
// without an entry has its own index as its number.
void TExtrusionSection::CleanShapeNumbers() {
    if (!fShapeNumbers) return;
    TDynamicArray& table = *fShapeNumbers;
    const int32_t count = CountTopLevelShapes();
    // Backwards, so a deletion does not shift the entries still to be visited.
    for (int32_t i = table.Count(); i >= 1; --i)
        if (EntryAt(table, i).index > count) table.DeleteAt(i);
    // A shape without an entry whose implicit number an entry took gets a free number.
    for (int32_t index = 1; index <= count; ++index) {
        if (FindEntryOfIndex(table, index) != 0 || FindEntryOfNumber(table, index) == 0) continue;
        // With 3 shapes and a single entry giving shape 1 the number 2, shape 2 has lost its
        // implicit number and gets 4, the first free one above the count. The numbers are then 2,
        // 4 and 3.
        int32_t number = count + 1;
        while (FindEntryOfNumber(table, number) != 0) ++number;
        AddShapeNumber(index, number);
    }
    // Keeps the first entry of an index, the one the lookups find, and deletes later ones.
    for (int32_t i = table.Count(); i >= 1; --i)
        if (FindEntryOfIndex(table, EntryAt(table, i).index) != i) table.DeleteAt(i);
}

// Cleans the table before reading, so this query can change it. Returns 0 for a shape that is not
// a top-level shape of this section.
int32_t TExtrusionSection::GetShapeNumber(const TShape2D* shape) {
    CleanShapeNumbers();
    const int32_t index = TopLevelIndex(fDrawing, shape);
    if (index == 0) return 0;
    if (fShapeNumbers)
        if (const int32_t entry = FindEntryOfIndex(*fShapeNumbers, index)) return EntryAt(*fShapeNumbers, entry).number;
    return index;
}

TShape2D* TExtrusionSection::GetShapeByNumber(int32_t number) {
    if (!fDrawing) return nullptr;
    const int32_t count = CountTopLevelShapes();
    if (fShapeNumbers)
        if (const int32_t entry = FindEntryOfNumber(*fShapeNumbers, number)) {
            const int32_t index = EntryAt(*fShapeNumbers, entry).index;
            return index >= 1 && index <= count ? fDrawing->GetRoot().GetChild(index) : nullptr;
        }
    if (number < 1 || number > count) return nullptr;
    // The shape at this index has an entry, and the search above showed that it holds another
    // number. If shape 2 has number 5, asking for 2 gives null and asking for 5 gives shape 2.
    if (fShapeNumbers && FindEntryOfIndex(*fShapeNumbers, number) != 0) return nullptr;
    return fDrawing->GetRoot().GetChild(number);
}

TShape2D* TExtrusionSection::FindMatchingShape(const TShape2D* shape, TExtrusionSection& other) {
    // `shape` belongs to `other`; its number there is looked up here. The result is null if it has
    // no number or nothing here carries it.
    const int32_t number = other.GetShapeNumber(shape);
    return number != 0 ? GetShapeByNumber(number) : nullptr;
}

// Swaps numbers instead of overwriting, so two shapes do not end up with the same one. With 3
// shapes and no entries, giving shape 1 the number 3 adds an entry that gives shape 3 the number
// 1, then one that gives shape 1 the number 3.
void TExtrusionSection::SetShapeNumber(const TShape2D* shape, int32_t number) {
    const int32_t index = TopLevelIndex(fDrawing, shape);
    if (index == 0) return;
    CleanShapeNumbers();
    if (!fShapeNumbers) fShapeNumbers = std::make_unique<TDynamicArray>(static_cast<int16_t>(sizeof(ShapeNumberEntry)));
    TDynamicArray& table = *fShapeNumbers;
    // Read before the table changes, because the shape that now holds `number` is to receive it.
    const int32_t old = GetShapeNumber(shape);
    // The holder of the number takes the shape's old one.
    if (const int32_t holder = FindEntryOfNumber(table, number))
        EntryAt(table, holder).number = old;
    else if (number >= 1 && number <= CountTopLevelShapes() && FindEntryOfIndex(table, number) == 0)
        AddShapeNumber(number, old);
    if (const int32_t own = FindEntryOfIndex(table, index))
        EntryAt(table, own).number = number;
    else
        AddShapeNumber(index, number);
    CleanShapeNumbers();
}

void TExtrusionSection::CopyShapeNumbersTo(TExtrusionSection& target) {
    // Resetting the target's table would otherwise destroy the numbers about to be copied.
    if (&target == this) return;
    target.fShapeNumbers.reset();
    if (!fDrawing || !target.fDrawing) return;
    const int32_t count = std::min(CountTopLevelShapes(), target.CountTopLevelShapes());
    // Pairs the shapes by position and writes implicit numbers out as entries. Shapes that the
    // target has beyond the shorter count get none here.
    for (int32_t i = 1; i <= count; ++i) target.AddShapeNumber(i, GetShapeNumber(fDrawing->GetRoot().GetChild(i)));
}

// shapes2d/TPathShape.cpp - building, copying, drawing, editing and orienting 2D paths.
#include "shapes2d/TPathShape.h"

#include "draw2d/TDrawTransform.h"
#include "draw2d/TDrawingSink.h"
#include "foundation/Failure.h"
#include "foundation/Quaternion.h"
#include "shapes2d/KeyholeOutlines.h"
#include "shapes2d/SegmentIntersection.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Keeps a 2D path as a list of segments counted from 1, in which neighbours share one point
// record: the end of a segment is the start of the next, and a closed path's last segment ends on
// the first one's start. The building calls extend the path from its current point until the ends
// are joined, and the editing calls must keep that sharing intact, since points are owned by the
// path and not freed with a segment object. Transforms, links, bounds and clearing reach the
// points through one walk that visits a shared record once. Open paths also carry two end handles,
// which mirror the controls at their ends. A reversal flag makes drawing and the orientation tests
// read the list backward without changing it.
constexpr int16_t kIndexFailure = -8;
// 1/3 and 2/3 as the cubic copies use them.
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
// Splits at inflections only well inside a segment.
constexpr float kLowestSplit = 0.100006103515625f;
constexpr float kHighestSplit = 0.89999998f;

// The caller owns the result. The building methods hold it in a unique_ptr until the segment that
// refers to it exists.
TControlPoint* NewPathPoint(Vector2 p) {
    auto* point = new TControlPoint;
    point->Set(p);
    point->ApplyMapper();
    return point;
}

/// A new unselected copy of `model` (its link and mapper) moved to `p` and mapped.
TControlPoint* NewPointLike(const TControlPoint& model, Vector2 p) {
    TControlPoint* point = TControlPoint::Clone(model);
    point->selected = 0;
    point->MoveTo(p, true);
    return point;
}

// The weights need not add up to 1: CubicCopyOf also passes a second weight of 0 to use this as
// plain scaling.
Vector2 Mix(Vector2 a, float wa, Vector2 b, float wb) {
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y};
}

// The ignored flag gives this the same signature as CubicCopyOf, so that CopyWith can take either
// as its copier.
TSegment* CloneSegment(const TSegment& segment, bool) {
    return segment.Clone();
}

/// Quadratics as cubics, lines too with `convertLines`; other segments cloned.
TSegment* CubicCopyOf(const TSegment& segment, bool convertLines) {
    // The handle count tells the kinds apart: 0 for a line, 1 for a quadratic, 2 for a cubic.
    TControlPoint *h1 = nullptr, *h2 = nullptr;
    const int32_t handles = segment.GetHandles(h1, h2);
    if (handles == 2 || (handles == 0 && !convertLines)) return segment.Clone();
    const TControlPoint& s = *segment.GetStart();
    const TControlPoint& e = *segment.GetEnd();
    Vector2 c1, c2;
    // Raising the degree keeps the curve: each cubic control lies two thirds of the way from its
    // end to the quadratic's control. With s (0,0), c (3,3) and e (6,0) the controls become (2,2)
    // and (4,2).
    if (handles == 1) {
        const Vector2 c = h1->Position();
        c1 = Mix(Vector2{2 * c.x + s.x, 2 * c.y + s.y}, kThird, {0, 0}, 0);
        c2 = Mix(Vector2{2 * c.x + e.x, 2 * c.y + e.y}, kThird, {0, 0}, 0);
    } else {
        // Controls at the thirds keep a line straight and evenly paced: from (0,0) to (9,0) they
        // are (3,0) and (6,0).
        c1 = Mix(s.Position(), kTwoThirds, e.Position(), kThird);
        c2 = Mix(s.Position(), kThird, e.Position(), kTwoThirds);
    }
    // The cubic gets end points of its own; CopyWith merges them with those of its neighbours
    // later. The unique_ptrs let go only once the segment exists, so a failure before that frees
    // what was made.
    std::unique_ptr<TControlPoint> start(TControlPoint::Clone(s)), end(TControlPoint::Clone(e));
    std::unique_ptr<TControlPoint> k1(NewPointLike(handles == 1 ? *h1 : s, c1));
    std::unique_ptr<TControlPoint> k2(NewPointLike(handles == 1 ? *h1 : e, c2));
    auto* cubic = new TCubicSegment(start.get(), k1.get(), k2.get(), end.get());
    start.release();
    k1.release();
    k2.release();
    end.release();
    return cubic;
}

/// Deletes a segment that was never joined, with all its points.
void DeleteLoneSegment(TSegment* segment) {
    if (!segment) return;
    // The points are reached through the segment, so they go first. Deleting the segment alone
    // would leave them behind.
    segment->DeletePoints();
    delete segment;
}

/// The inner control of `segment` next to its end (`atEnd`) or its start; null for a line.
TControlPoint* ControlNextTo(const TSegment& segment, bool atEnd) {
    TControlPoint *h1 = nullptr, *h2 = nullptr;
    const int32_t handles = segment.GetHandles(h1, h2);
    if (handles == 0) return nullptr;
    // A quadratic's one control serves both ends; only with two handles does the end have a
    // control of its own.
    return atEnd && handles == 2 ? h2 : h1;
}

} // namespace

TPathShape::~TPathShape() {
    // Clear frees the points, the end handles and the segments, none of which has another owner
    // here.
    Clear();
}

// Copies =====================================================================================

void TPathShape::CopyWith(TPathShape& copy, SegmentCopier copier, bool convertLines) const {
    // This also drops the copy's current point, so a later LineTo on the copy begins a new path
    // and does not extend the copied one. The copy must be a different object, because its old
    // contents go before the source is read.
    copy.Clear();
    copy.fReversed = fReversed;
    copy.fPathSelected = fPathSelected;
    copy.fStyle = fStyle;
    TSegment* previous = nullptr;
    for (int32_t i = 1; i <= fSegments.Count(); ++i) {
        // Held until the copy owns it; the copy stays open until its segments are joined, so
        // that a failure on the way frees every point once.
        std::unique_ptr<TSegment, void (*)(TSegment*)> segment(copier(*GetSegment(i), convertLines),
                                                                DeleteLoneSegment);
        copy.fSegments.Append(segment.get());
        TSegment* appended = segment.release();
        // Each copied segment arrives with its own start point; from here it starts on the
        // previous segment's end record, as in the source.
        if (previous) appended->TakeEndOf(*previous);
        previous = appended;
    }
    if (fClosed && fSegments.Count() > 0) {
        // The last copy ends on the first copy's start point, not on a record of its own.
        TSegment* last = copy.GetSegment(fSegments.Count());
        // The test covers a last segment that already ends on that record, which must survive.
        if (last->GetEnd() != copy.GetSegment(1)->GetStart()) delete last->GetEnd();
        last->SetEnd(copy.GetSegment(1)->GetStart());
    }
    // Set only now that the ends are shared: ForEachPoint skips the last end of a closed path, so
    // Clear would miss a separate end record if the flag came earlier.
    copy.fClosed = fClosed;
    if (fStartPoint) {
        // An open path's start point is its first segment's start point.
        copy.fStartPoint = fSegments.Count() > 0 && fStartPoint == GetSegment(1)->GetStart()
                               ? copy.GetSegment(1)->GetStart()
                               : TControlPoint::Clone(*fStartPoint);
    }
    // The handles are separate records, because each path frees its own in Clear.
    if (fFirstEndHandle) copy.fFirstEndHandle = TControlPoint::Clone(*fFirstEndHandle);
    if (fLastEndHandle) copy.fLastEndHandle = TControlPoint::Clone(*fLastEndHandle);
    copy.InvalidateBounds();
}

void TPathShape::CopyTo(TPathShape& copy) const {
    CopyWith(copy, CloneSegment, false);
}

TShape2D* TPathShape::Clone() const {
    // Held until the copy is complete, so that a failure in CopyTo frees the partial path through
    // its destructor.
    auto copy = std::make_unique<TPathShape>();
    CopyTo(*copy);
    return copy.release();
}

// Quadratics become cubics in any case; the flag decides only about lines.
TShape2D* TPathShape::CloneAsCubic(bool convertLines) const {
    auto copy = std::make_unique<TPathShape>();
    CopyWith(*copy, CubicCopyOf, convertLines);
    return copy.release();
}

bool TPathShape::IsEqual(const TShape2D* other) const {
    const auto* path = dynamic_cast<const TPathShape*>(other);
    return path && IsEqual(*path, true);
}

// Compares the closed flag, the number of segments and the handle count of each segment, but no
// coordinates. A shape that is not a path gives false.
bool TPathShape::IsSameStructure(const TShape2D* other) const {
    const auto* path = dynamic_cast<const TPathShape*>(other);
    return path && IsEqual(*path, false);
}

// Writes this path's values into the points the other path already has and leaves its segments as
// they are. Points are paired by their place in ForEachPoint's order, and the surplus of the
// longer path is left alone: with 3 points here and 5 there, the last two stay put.
void TPathShape::AssignTo(TShape2D& other) const {
    auto* path = dynamic_cast<TPathShape*>(&other);
    if (!path || path == this) return;
    auto collect = [](TControlPoint* point, void* data) {
        static_cast<std::vector<TControlPoint*>*>(data)->push_back(point);
    };
    std::vector<TControlPoint*> own, others;
    // The cast is needed because ForEachPoint is not const; the collector only stores the
    // pointers.
    const_cast<TPathShape*>(this)->ForEachPoint(collect, &own);
    path->ForEachPoint(collect, &others);
    const size_t count = std::min(own.size(), others.size());
    for (size_t i = 0; i < count; ++i) {
        others[i]->x = own[i]->x;
        others[i]->y = own[i]->y;
        // The link value is copied but the mapper is not, so each target point is mapped again by
        // its own mapper. That has to follow the new x, y and link.
        others[i]->link = own[i]->link;
        others[i]->ApplyMapper();
    }
    path->fReversed = fReversed;
    path->fPathSelected = fPathSelected;
    path->fStyle = fStyle;
    path->fCurrentPoint = nullptr;
    path->InvalidateBounds();
}

// Drawing ====================================================================================

void TPathShape::Draw(TDrawingSink& sink) {
    // A path with only a start point still sends an empty begin and end pair to the sink.
    const int32_t count = fSegments.Count();
    if (count == 0) {
        if (!fStartPoint) return;
        sink.BeginPath(fStartPoint->Position(), fStyle);
        sink.EndPath();
        return;
    }
    // Going backward needs three things together: the last point as start, the list walked from
    // its end, and each segment emitted from its end. A path A-B-C is then drawn C-B-A.
    const bool backward = fReversed != 0;
    sink.BeginPath((backward ? GetLastPoint() : GetFirstPoint())->Position(), fStyle);
    if (backward)
        for (int32_t i = count; i >= 1; --i) GetSegment(i)->EmitBackward(sink);
    else
        for (int32_t i = 1; i <= count; ++i) GetSegment(i)->EmitForward(sink);
    sink.EndPath();
}

// Uses the coordinates already stored by the points' mappers instead of their plain positions.
// Unlike Draw it emits nothing for a path without segments.
void TPathShape::DrawMapped(TDrawingSink& sink) {
    const int32_t count = fSegments.Count();
    if (count == 0) return;
    const bool backward = fReversed != 0;
    const TControlPoint* start = backward ? GetLastPoint() : GetFirstPoint();
    sink.BeginPath({start->mappedX, start->mappedY}, fStyle);
    if (backward)
        for (int32_t i = count; i >= 1; --i) GetSegment(i)->EmitMappedBackward(sink);
    else
        for (int32_t i = 1; i <= count; ++i) GetSegment(i)->EmitMappedForward(sink);
    sink.EndPath();
}

void TPathShape::DrawWithOptions(TDrawingSink& sink, const TShapeDrawOptions& options) {
    const int32_t count = fSegments.Count();
    if (count == 0) return;
    const bool backward = fReversed != 0;
    // The start point must go through the same transform, and then the same mapper, as the
    // segments do below, or the outline would begin away from its first segment.
    Vector2 start = options.transform.ApplyCopy((backward ? GetLastPoint() : GetFirstPoint())->Position());
    if (options.mapper) {
        const float source[3] = {start.x, start.y, options.mapperValue};
        float result[2] = {0, 0};
        options.mapper->Map(source, result, 0);
        start = {result[0], result[1]};
    }
    TDrawStyle style;
    SelectShapeStyle(options, fStyle, style);
    sink.BeginPath(start, style);
    if (backward)
        for (int32_t i = count; i >= 1; --i)
            GetSegment(i)->EmitTransformed(sink, options.transform, options.mapper, options.mapperValue, true);
    else
        for (int32_t i = 1; i <= count; ++i)
            GetSegment(i)->EmitTransformed(sink, options.transform, options.mapper, options.mapperValue, false);
    sink.EndPath();
}

// Copies for the editor ======================================================================

void TPathShape::CollectCubicCopies(TPointerList& list) {
    // False keeps lines as lines. The copy is released only after the list has taken the pointer,
    // so a failing Append does not leak it.
    std::unique_ptr<TShape2D> copy(CloneAsCubic(false));
    list.Append(copy.get());
    copy.release();
}

// Points =====================================================================================

void TPathShape::ForEachPath(ShapePathFunction function, void* data) {
    function(this, data);
}

void TPathShape::ForEachOuterPath(ShapePathFunction function, void* data) {
    function(this, data);
}

// Visits each point record once: the first start, then for each segment its handles and its end.
// The last end of a closed path is the first start and is skipped, so a closed triangle of lines
// gives three calls. Clear relies on this to free nothing twice, and AssignTo relies on the fixed
// order to pair points.
void TPathShape::ForEachPoint(ShapePointFunction function, void* data) {
    const int32_t count = fSegments.Count();
    if (count == 0) {
        if (fStartPoint) function(fStartPoint, data);
    } else {
        function(GetSegment(1)->GetStart(), data);
        for (int32_t i = 1; i <= count; ++i) {
            TSegment* segment = GetSegment(i);
            TControlPoint *first, *second;
            const int32_t handles = segment->GetHandles(first, second);
            if (handles >= 1) function(first, data);
            if (handles >= 2) function(second, data);
            if (!(fClosed && i == count)) function(segment->GetEnd(), data);
        }
    }
    // The end handles come last and only for open paths. A path closed later may still hold them,
    // and Clear then frees them itself.
    if (!fClosed) {
        if (fFirstEndHandle) function(fFirstEndHandle, data);
        if (fLastEndHandle) function(fLastEndHandle, data);
    }
}

void TPathShape::SetLink(TPointMapper* mapper, float value) {
    // Carries both values through the single data pointer, as the callback captures nothing.
    struct Link {
        TPointMapper* mapper;
        float value;
    } link{mapper, value};
    ForEachPoint(
        [](TControlPoint* point, void* data) {
            const auto& l = *static_cast<Link*>(data);
            // Stored before the mapper is set, so that any mapping done by that call sees the new
            // value.
            point->link = l.value;
            point->SetMapper(l.mapper, true);
        },
        &link);
}

// The first point speaks for the whole path, which holds as long as links are set through SetLink.
// Null when there is no point.
TPointMapper* TPathShape::GetLink() const {
    const TControlPoint* first = GetFirstPoint();
    return first ? first->mapper : nullptr;
}

// Moves the points from where they are now and records the transform besides, so calls add up:
// with a scale of 2, x = 10 becomes 20 and then 40.
void TPathShape::SetTransform(const TDrawTransform& transform) {
    ForEachPoint([](TControlPoint* point,
                    void* data) { point->TransformBy(*static_cast<const TDrawTransform*>(data), true); },
                 const_cast<TDrawTransform*>(&transform));
    fTransform.CopyFrom(transform);
    InvalidateBounds();
}

// Moves the points like SetTransform but leaves the recorded fTransform alone.
void TPathShape::ApplyTransform(const TDrawTransform& transform, bool) {
    ForEachPoint([](TControlPoint* point,
                    void* data) { point->TransformBy(*static_cast<const TDrawTransform*>(data), true); },
                 const_cast<TDrawTransform*>(&transform));
    InvalidateBounds();
}

// Covers the control points and an open path's end handles, not just the curve. A quadratic (0,0),
// (5,10), (10,0) has end handles at (-5,-10) and (15,-10) after UpdateEnds, so its bounds run from
// (-5,-10) to (15,10).
void TPathShape::ComputeBounds() {
    // The points already carry every transform given to the path.
    fBounds = TShapeBounds{};
    ForEachPoint([](TControlPoint* point,
                    void* data) { static_cast<TShapeBounds*>(data)->AddPoint(point->x, point->y); },
                 &fBounds);
}

// Asks the segments themselves, so an open path's end handles do not count. A path without
// segments leaves the bounds in their initial state.
void TPathShape::GetCurveBounds(TShapeBounds& bounds) {
    bounds = TShapeBounds{};
    for (int32_t i = 1; i <= fSegments.Count(); ++i) GetSegment(i)->AddCurveBounds(bounds);
}

// Building ===================================================================================

void TPathShape::BeginAt(Vector2 p) {
    // A path holds one outline: beginning again frees the earlier one.
    Clear();
    fStartPoint = NewPathPoint(p);
    fCurrentPoint = fStartPoint;
    fClosed = 0;
    InvalidateBounds();
}

// Without a current point, as after CloseIfEndsMeet, the whole path is cleared and restarted at p.
// A LineTo in that state therefore yields a segment from p to p, and a curve starts on its first
// control.
TControlPoint* TPathShape::CurrentOrBeginAt(Vector2 p) {
    if (!fCurrentPoint) BeginAt(p);
    return fCurrentPoint;
}

// The segment must start on the current point's own record, not on a copy of it. Its end then
// becomes the current point, which is how the next segment comes to share it.
void TPathShape::AppendSegment(TSegment* segment) {
    fSegments.Append(segment);
    fCurrentPoint = segment->GetEnd();
    InvalidateBounds();
}

void TPathShape::LineTo(Vector2 p) {
    // Comes before the new end point is made, since it may clear the path. The returned point
    // belongs to the path and is not held here.
    TControlPoint* current = CurrentOrBeginAt(p);
    std::unique_ptr<TControlPoint> end(NewPathPoint(p));
    auto* segment = new TLineSegment(current, end.get());
    end.release();
    AppendSegment(segment);
}

void TPathShape::QuadTo(Vector2 control, Vector2 end) {
    TControlPoint* current = CurrentOrBeginAt(control);
    std::unique_ptr<TControlPoint> c(NewPathPoint(control)), e(NewPathPoint(end));
    auto* segment = new TQuadSegment(current, c.get(), e.get());
    c.release();
    e.release();
    AppendSegment(segment);
}

void TPathShape::CurveTo(Vector2 control1, Vector2 control2, Vector2 end) {
    TControlPoint* current = CurrentOrBeginAt(control1);
    std::unique_ptr<TControlPoint> c1(NewPathPoint(control1)), c2(NewPathPoint(control2)),
        e(NewPathPoint(end));
    auto* segment = new TCubicSegment(current, c1.get(), c2.get(), e.get());
    c1.release();
    c2.release();
    e.release();
    AppendSegment(segment);
}

void TPathShape::CloseIfEndsMeet() {
    // Without a current point nothing is being built, so a second call does nothing.
    if (!fCurrentPoint || !fStartPoint) return;
    const int32_t count = fSegments.Count();
    // Ends that coincide are merged into one record. Lines (0,0), (10,0), (10,10), (0,0) have four
    // records; the last is deleted and three remain. The pointer test keeps a record that is
    // already shared from being deleted.
    if (count > 0 && TControlPoint::IsSame(*fCurrentPoint, *fStartPoint) && fCurrentPoint != fStartPoint) {
        TSegment* last = GetSegment(count);
        delete last->GetEnd();
        last->SetEnd(GetSegment(1)->GetStart());
        // From here the first segment supplies the first point; the record itself lives on in that
        // segment.
        fStartPoint = nullptr;
        fClosed = 1;
    }
    UpdateEnds();
    // Building is over, and the next drawing call starts a new path.
    fCurrentPoint = nullptr;
    InvalidateBounds();
}

void TPathShape::UpdateEnds() {
    if (fClosed) return;
    TControlPoint* first = GetFirstPoint();
    TControlPoint* last = GetLastPoint();
    if (!first || !last) return;
    // Cloned from the end points and so given their settings; later calls reuse the same handles
    // and only move them.
    if (!fFirstEndHandle) fFirstEndHandle = TControlPoint::Clone(*first);
    if (!fLastEndHandle) fLastEndHandle = TControlPoint::Clone(*last);
    // A straight end has its handle on its end point, so that what continues it starts straight.
    auto place = [](TControlPoint& handle, const TControlPoint& point, const TControlPoint* control) {
        // Mirrors the inner control through the end point: point (10,0) with control (7,4) gives a
        // handle at (13,-4).
        handle.x = control ? 2 * point.x - control->x : point.x;
        handle.y = control ? 2 * point.y - control->y : point.y;
        handle.ApplyMapper();
    };
    const int32_t count = fSegments.Count();
    place(*fFirstEndHandle, *first, count > 0 ? ControlNextTo(*GetSegment(1), false) : nullptr);
    place(*fLastEndHandle, *last, count > 0 ? ControlNextTo(*GetSegment(count), true) : nullptr);
}

// Adds a cubic after the last segment or before the first. At the end, c1 and c2 are its controls
// and p its new end; at the front, c1 is its new start and c2 and p are its controls. When
// closing, both ends are existing points, so p is unused at the end and c1 at the front.
TSegment* TPathShape::AppendCurve(Vector2 c1, Vector2 c2, Vector2 p, bool atEnd, bool closing) {
    TControlPoint* first = GetFirstPoint();
    TControlPoint* last = GetLastPoint();
    if (!first || !last) {
        Failure(kShapeMissingFailure);
        return nullptr; // no failure frame
    }
    // New points carry the path's link: copies of its first point moved into place.
    std::unique_ptr<TControlPoint> start, k1, k2, end;
    if (atEnd) {
        k1.reset(NewPointLike(*first, c1));
        k2.reset(NewPointLike(*first, c2));
        if (!closing) end.reset(NewPointLike(*first, p));
    } else {
        if (!closing) start.reset(NewPointLike(*first, c1));
        k1.reset(NewPointLike(*first, c2));
        k2.reset(NewPointLike(*first, p));
    }
    // A closing curve runs from the last point to the first either way. Put at the front, it
    // becomes segment 1, so the path's first point is then the former last one.
    TControlPoint* startPoint = atEnd ? last : closing ? last : start.get();
    TControlPoint* endPoint = atEnd ? (closing ? first : end.get()) : first;
    auto segment = std::make_unique<TCubicSegment>(startPoint, k1.get(), k2.get(), endPoint);
    fSegments.InsertAt(atEnd ? fSegments.Count() + 1 : 1, segment.get());
    // The path owns them from here on.
    start.release();
    k1.release();
    k2.release();
    end.release();
    TSegment* added = segment.release();
    // A curve put in front brings a new first point, which an open path's start point has to
    // follow.
    if (!atEnd && !closing) fStartPoint = added->GetStart();
    if (closing) fStartPoint = nullptr;
    fClosed = closing ? 1 : 0;
    // Only a path still being built has a current point to move along.
    if (fCurrentPoint) fCurrentPoint = GetLastPoint();
    UpdateEnds();
    InvalidateBounds();
    return added;
}

void TPathShape::Clear() {
    // Every point once (end handles of open paths included), then the segments.
    std::vector<TControlPoint*> points;
    ForEachPoint([](TControlPoint* point,
                    void* data) { static_cast<std::vector<TControlPoint*>*>(data)->push_back(point); },
                 &points);
    // ForEachPoint passes over the end handles of a closed path, so they are freed here, once even
    // if both pointers are the same.
    if (fClosed) {
        delete fFirstEndHandle;
        if (fLastEndHandle != fFirstEndHandle) delete fLastEndHandle;
    }
    // Catches a start point that no segment refers to; the search keeps one already collected from
    // being freed twice.
    if (fStartPoint && (fSegments.Count() == 0 || fStartPoint != GetSegment(1)->GetStart()) &&
        std::find(points.begin(), points.end(), fStartPoint) == points.end())
        points.push_back(fStartPoint);
    // The points were gathered through the segments, so this list must be complete before any
    // segment goes.
    for (TControlPoint* point : points) delete point;
    while (fSegments.Count() > 0) {
        auto* segment = static_cast<TSegment*>(fSegments.At(1));
        fSegments.DeleteAt(1);
        delete segment;
    }
    // The reversal flag, style and transform are left as they are; OffsetOutline counts on that
    // when it refills the path.
    fFirstEndHandle = fLastEndHandle = nullptr;
    fStartPoint = nullptr;
    fCurrentPoint = nullptr;
    fClosed = 0;
    InvalidateBounds();
}

// Editing ====================================================================================

void TPathShape::Reverse() {
    const int32_t count = fSegments.Count();
    // Both steps are needed: the list order is turned here, then each segment's own ends below.
    // A-B, B-C becomes B-C, A-B and then C-B, B-A.
    for (int32_t i = 1, j = count; i < j; ++i, --j) {
        void* a = fSegments.At(i);
        fSegments.SetAt(i, fSegments.At(j));
        fSegments.SetAt(j, a);
    }
    for (int32_t i = 1; i <= count; ++i) GetSegment(i)->Reverse();
    if (!fClosed) {
        TControlPoint* handle = fFirstEndHandle;
        fFirstEndHandle = fLastEndHandle;
        fLastEndHandle = handle;
    }
    // Flipping the flag along with the list cancels out in Draw, which still starts at the same
    // point and runs the same way.
    fReversed = fReversed ? 0 : 1;
    if (fStartPoint && count > 0) fStartPoint = GetSegment(1)->GetStart();
    InvalidateBounds();
}

// Frees only the old segment object. Its points must live on in the replacement or be freed by the
// caller.
void TPathShape::ReplaceSegment(int32_t n, TSegment* replacement) {
    TSegment* old = GetSegment(n);
    fSegments.SetAt(n, replacement);
    delete old;
}

TSegment* TPathShape::SplitSegment(int32_t n, float t, bool selectNew) {
    TSegment* old = GetSegment(n);
    if (!old) {
        Failure(kIndexFailure);
        return nullptr; // no failure frame
    }
    TSegment *first = nullptr, *second = nullptr;
    ::SplitSegment(*old, t, selectNew, first, second);
    // The second half goes in behind n and later segments move up by one: splitting segment 2 of 3
    // puts the halves at 2 and 3 and the old third at 4.
    fSegments.InsertAt(n + 1, second);
    // The halves have controls of their own, so the old ones are freed. Their pointers are fetched
    // now because ReplaceSegment deletes the segment; the old end points stay in use.
    TControlPoint *h1 = nullptr, *h2 = nullptr;
    const int32_t handles = old->GetHandles(h1, h2);
    ReplaceSegment(n, first);
    if (handles >= 1) delete h1;
    if (handles >= 2) delete h2;
    InvalidateBounds();
    return second;
}

void TPathShape::RemoveSegment(int32_t n) {
    const int32_t count = fSegments.Count();
    TSegment* segment = GetSegment(n);
    if (!segment) {
        Failure(kIndexFailure);
        return; // no failure frame
    }
    TControlPoint *h1 = nullptr, *h2 = nullptr;
    const int32_t handles = segment->GetHandles(h1, h2);
    if (handles >= 1) delete h1;
    if (handles >= 2) delete h2;
    TControlPoint* start = segment->GetStart();
    TControlPoint* end = segment->GetEnd();
    // Kept because the flag is cleared below when the only segment goes, while the start point is
    // settled after that.
    const bool wasClosed = fClosed != 0;
    if (fClosed && count == 1) {
        // The segment ends where it starts: one point, freed once.
        delete start;
        fClosed = 0;
    } else if (fClosed) {
        // The gap closes: the next segment starts where the removed one started. With two
        // segments the other one is both neighbours and ends up closed on itself.
        TSegment* previous = GetSegment(n == 1 ? count : n - 1);
        // Neighbours wrap round: of three segments, removing 3 joins 1 to 2, and removing 1 joins
        // 2 to 3.
        GetSegment(n == count ? 1 : n + 1)->TakeEndOf(*previous);
    } else if (count == 1) {
        // Removing the only segment leaves a path of one point, its former start.
        delete end;
        fStartPoint = start;
    } else if (n == 1) {
        // The removed segment's end is still the start of the next one, so it becomes the path's
        // start point.
        delete start;
        fStartPoint = end;
    } else if (n == count) {
        delete end;
    } else {
        // In A-B-C-D, removing B-C leaves A-B and B-D: the following segment starts on the record
        // that ends the one before.
        GetSegment(n + 1)->TakeEndOf(*GetSegment(n - 1));
    }
    // Done after the joins above, which address the neighbours by their old numbers.
    fSegments.DeleteAt(n);
    delete segment;
    // A closed path's start point, when it keeps one, follows its first point.
    if (wasClosed) fStartPoint = fStartPoint && fSegments.Count() > 0 ? GetFirstPoint() : nullptr;
    if (fCurrentPoint) fCurrentPoint = GetLastPoint();
    InvalidateBounds();
}

// The new controls lie on the line's own ends, so its outline does not change. Anything that is
// not a line is left alone. The end points pass to the cubic, so only the line object is replaced.
void TPathShape::LineToCubic(int32_t n) {
    TSegment* segment = GetSegment(n);
    if (!segment || segment->CountHandles() != 0) return;
    std::unique_ptr<TControlPoint> k1(NewPointLike(*segment->GetStart(), segment->GetStart()->Position()));
    std::unique_ptr<TControlPoint> k2(NewPointLike(*segment->GetEnd(), segment->GetEnd()->Position()));
    auto cubic = std::make_unique<TCubicSegment>(segment->GetStart(), k1.get(), k2.get(), segment->GetEnd());
    k1.release();
    k2.release();
    ReplaceSegment(n, cubic.release());
    InvalidateBounds();
}

// Positions outside the list are pulled in: with 3 segments, 0 becomes 1 and 9 becomes 4. Neither
// the neighbours nor the start point are adjusted, so the caller has to make the segments share
// their points.
void TPathShape::InsertSegment(int32_t position, TSegment* segment) {
    fSegments.InsertAt(std::clamp(position, 1, fSegments.Count() + 1), segment);
    InvalidateBounds();
}

// Takes the segment out without deleting it or its points; they are the caller's from then on.
void TPathShape::TakeSegment(TSegment* segment) {
    fSegments.Remove(segment);
    InvalidateBounds();
}

// Moves the first segment to the end, so a closed path begins one point later with the same
// outline. No point moves, so the bounds stay valid.
void TPathShape::RotateSegments() {
    if (fSegments.Count() < 2) return;
    fSegments.Append(fSegments.RemoveFirst());
}

void TPathShape::SetEndHandles(const TControlPoint* first, const TControlPoint* last) {
    // InsertSegment, TakeSegment and RotateSegments change the list without touching the start
    // point; here it is matched to the first segment again.
    if (fSegments.Count() > 0) fStartPoint = GetSegment(1)->GetStart();
    TControlPoint* firstPoint = GetFirstPoint();
    if (!firstPoint) return;
    if (!fFirstEndHandle) fFirstEndHandle = TControlPoint::Clone(*firstPoint);
    if (!fLastEndHandle) fLastEndHandle = TControlPoint::Clone(*GetLastPoint());
    // Copies the whole record, not just the position. A null argument leaves the handle as it is,
    // and passing the handle itself is allowed.
    if (first && first != fFirstEndHandle) *fFirstEndHandle = *first;
    if (last && last != fLastEndHandle) *fLastEndHandle = *last;
    InvalidateBounds();
}

// Turns the controls around a point into the end handles: the one arriving there becomes the first
// handle and the one leaving it the last. A straight or missing side uses the point itself.
void TPathShape::ResetEndHandles(const TControlPoint* point) {
    if (!point) return;
    TControlPoint *incoming = nullptr, *outgoing = nullptr;
    FindSegmentsAtPoint(point, incoming, outgoing);
    SetEndHandles(incoming ? incoming : point, outgoing ? outgoing : point);
}

// Queries ====================================================================================

TControlPoint* TPathShape::GetFirstPoint() const {
    return fSegments.Count() > 0 ? GetSegment(1)->GetStart() : fStartPoint;
}

// On a closed path this is the same record as the first point; without segments both are the lone
// start point.
TControlPoint* TPathShape::GetLastPoint() const {
    return fSegments.Count() > 0 ? GetSegment(fSegments.Count())->GetEnd() : GetFirstPoint();
}

// Counts points on the outline, not handles: three segments give 4 points when open and 3 when
// closed. Without segments the answer is 1 even if there is no start point, and GetPoint(1) is
// then null.
int32_t TPathShape::CountPoints() const {
    const int32_t count = fSegments.Count();
    if (count == 0) return 1;
    return fClosed ? count : count + 1;
}

TControlPoint* TPathShape::GetPoint(int32_t i) const {
    const int32_t count = fSegments.Count();
    if (count == 0) return i == 1 ? fStartPoint : nullptr;
    if (i >= 1 && i <= count) return GetSegment(i)->GetStart();
    if (!fClosed && i == count + 1) return GetSegment(count)->GetEnd();
    return nullptr;
}

void TPathShape::FindSegmentsAtPoint(const TControlPoint* point, TControlPoint*& incoming,
                                     TControlPoint*& outgoing) const {
    incoming = outgoing = nullptr;
    if (!point) return;
    const int32_t count = fSegments.Count();
    // Tracked apart from the results, because a line at the point also yields null. Without the
    // flags, a straight side could not be told from an open end.
    bool ends = false, starts = false;
    for (int32_t i = 1; i <= count && !ends; ++i)
        if (GetSegment(i)->GetEnd() == point) {
            ends = true;
            incoming = ControlNextTo(*GetSegment(i), true);
        }
    for (int32_t i = 1; i <= count && !starts; ++i)
        if (GetSegment(i)->GetStart() == point) {
            starts = true;
            outgoing = ControlNextTo(*GetSegment(i), false);
        }
    // A path of one point has both end handles there.
    if (!fClosed) {
        // At an open end no segment supplies that side, so the path's end handle stands in.
        if (!ends && point == GetFirstPoint()) incoming = fFirstEndHandle;
        if (!starts && point == GetLastPoint()) outgoing = fLastEndHandle;
    }
}

// Searches from the back, so the highest numbered match wins.
TSegment* TPathShape::FindSegmentStartingAt(const TControlPoint* point, bool byStart) const {
    for (int32_t i = fSegments.Count(); i >= 1; --i) {
        TSegment* segment = GetSegment(i);
        if ((byStart ? segment->GetStart() : segment->GetEnd()) == point) return segment;
    }
    return nullptr;
}

// A closed path wraps round by itself, as its last segment ends on the first point. On an open
// path the last point has no next one and gives null.
TControlPoint* TPathShape::NextPoint(const TControlPoint* point) const {
    for (int32_t i = 1; i <= fSegments.Count(); ++i)
        if (GetSegment(i)->GetStart() == point) return GetSegment(i)->GetEnd();
    return nullptr;
}

TControlPoint* TPathShape::PreviousPoint(const TControlPoint* point) const {
    for (int32_t i = fSegments.Count(); i >= 1; --i)
        if (GetSegment(i)->GetEnd() == point) return GetSegment(i)->GetStart();
    return nullptr;
}

// 0 means not found, or a null point.
int32_t TPathShape::IndexOfPoint(const TControlPoint* point) const {
    if (!point) return 0;
    TPointIterator it(*this);
    for (TControlPoint* p = it.First(); it.More(); p = it.Next())
        if (p == point) return it.index;
    return 0;
}

TControlPoint* TPathShape::GetFirstSelectedPoint() const {
    TPointIterator it(*this);
    for (TControlPoint* p = it.First(); it.More(); p = it.Next())
        if (p && p->selected) return p;
    return nullptr;
}

int32_t TPathShape::CountSelectedPoints() const {
    int32_t count = 0;
    TPointIterator it(*this);
    for (TControlPoint* p = it.First(); it.More(); p = it.Next())
        if (p && p->selected) ++count;
    return count;
}

// Asks FindSegmentsAtPoint about each point in turn, so an open path's end handles are found as
// well. A quadratic's control belongs to both its ends; the one met first is returned.
TControlPoint* TPathShape::FindPointOfHandle(const TControlPoint* handle) const {
    if (!handle) return nullptr;
    TPointIterator it(*this);
    for (TControlPoint* p = it.First(); it.More(); p = it.Next()) {
        TControlPoint *incoming = nullptr, *outgoing = nullptr;
        FindSegmentsAtPoint(p, incoming, outgoing);
        if (incoming == handle || outgoing == handle) return p;
    }
    return nullptr;
}

float TPathShape::GetLength() const {
    float length = 0;
    for (int32_t i = 1; i <= fSegments.Count(); ++i) length += GetSegment(i)->Length();
    return length;
}

// Segments are compared in list order, so the same closed outline begun at another point counts as
// different. Reversal flag and style play no part.
bool TPathShape::IsEqual(const TPathShape& other, bool positions) const {
    if (fClosed != other.fClosed || fSegments.Count() != other.fSegments.Count()) return false;
    for (int32_t i = 1; i <= fSegments.Count(); ++i) {
        const TSegment& a = *GetSegment(i);
        const TSegment& b = *other.GetSegment(i);
        TControlPoint *a1, *a2, *b1, *b2;
        const int32_t handles = a.GetHandles(a1, a2);
        if (handles != b.GetHandles(b1, b2)) return false;
        // For a structural comparison the handle counts are enough.
        if (!positions) continue;
        if (!TControlPoint::IsNear(*a.GetStart(), *b.GetStart()) || !TControlPoint::IsNear(*a.GetEnd(), *b.GetEnd()))
            return false;
        if (handles >= 1 && !TControlPoint::IsNear(*a1, *b1)) return false;
        if (handles >= 2 && !TControlPoint::IsNear(*a2, *b2)) return false;
    }
    return true;
}

// Orientation ================================================================================

int32_t TPathShape::Winding() const {
    // The chord directions turn once round for a simple closed outline.
    Angle running, first, previous;
    bool haveFirst = false;
    for (int32_t i = 1; i <= fSegments.Count(); ++i) {
        const TSegment& segment = *GetSegment(i);
        const float dx = segment.GetEnd()->x - segment.GetStart()->x;
        const float dy = segment.GetEnd()->y - segment.GetStart()->y;
        // A chord this short has no dependable direction. It is left out, and the next turn is
        // measured from the last chord that counted.
        if (std::fabs(dx) + std::fabs(dy) <= 1.0f / 2048) continue;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length == 0) continue;
        Angle direction;
        direction.SetSinCos(dy / length, dx / length);
        if (!haveFirst) {
            first = previous = direction;
            haveFirst = true;
            continue;
        }
        // Adds the turn between successive chords. A square gives three quarter turns here and a
        // fourth after the loop, one full turn in all; the lobes of a figure eight cancel out.
        running.Add(AngleDifference(direction, previous));
        previous = direction;
    }
    if (!haveFirst) return 0;
    // The turn from the last chord back to the first completes the round.
    running.Add(AngleDifference(first, previous));
    return running.turns;
}

// The list must wind positively, or the other way if it is to be read backward. A winding of 0
// passes only with the flag set.
bool TPathShape::HasRequestedOrientation() const {
    return fReversed ? Winding() < 1 : Winding() > 0;
}

void TPathShape::SetOrientation(uint8_t direction, bool reverseNow) {
    if (!fClosed) return;
    const uint8_t wanted = direction ? 1 : 0;
    // The flag is relative to the list's own winding: with direction 1, a winding of 1 sets it and
    // a winding of -1 clears it.
    fReversed = Winding() >= 0 ? wanted : uint8_t(1 - wanted);
    // Reverse turns the list and flips the flag back to 0, so the same drawn direction is then
    // held by the list itself.
    if (reverseNow && fReversed) Reverse();
}

// Returns the parameter where the curve crosses the line through its controls, at a place between
// them, or -1 if there is none.
float TPathShape::FindCurveCrossing(const TCubicSegment& cubic) {
    const Vector2 p0 = cubic.GetStart()->Position(), k1 = cubic.GetControl1()->Position(),
                  k2 = cubic.GetControl2()->Position(), p3 = cubic.GetEnd()->Position();
    // Only the direction matters, so it is halved until neither part exceeds 1: (12,-4) becomes
    // (0.75,-0.25). Distances then stay on the scale of the coordinates. Controls in one place
    // define no line.
    Vector2 d{k2.x - k1.x, k2.y - k1.y};
    if (d.x == 0 && d.y == 0) return -1;
    while (std::fabs(d.x) > 1 || std::fabs(d.y) > 1) d = {d.x / 2, d.y / 2};
    // Signed distances (scaled alike) of the Bezier points to the line through the controls.
    auto distance = [&](Vector2 p) { return int64_t{ToFixedCoordinate(d.x * (p.y - k1.y) - d.y * (p.x - k1.x))}; };
    // The curve's distance to the line is itself a cubic with these four values as its Bezier
    // coefficients, so its root is the crossing. Both controls lie on the line; end distances of 1
    // and -1 therefore meet zero at t = 0.5, a root of 32768.
    const int32_t root = FixedCubicRoot(distance(p0), distance(k1), distance(k2), distance(p3), 35);
    if (root < 0) return -1;
    const float t = float(root) / 65536.0f, u = 1 - t;
    const float b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    const Vector2 at{b0 * p0.x + b1 * k1.x + b2 * k2.x + b3 * p3.x, b0 * p0.y + b1 * k1.y + b2 * k2.y + b3 * p3.y};
    // Tests along the axis on which the controls lie further apart, as the other coordinate may
    // hardly change between them.
    const bool alongX = std::fabs(d.x) >= std::fabs(d.y);
    const float v = alongX ? at.x : at.y, a = alongX ? k1.x : k1.y, b = alongX ? k2.x : k2.y;
    if (v < std::min(a, b) || v > std::max(a, b)) return -1;
    return t;
}

// True when the start, middle and end directions keep turning to the side the reversal flag asks
// for. Directions (1,0) then (0,1) have a cross product of 1 and pass, but fail on a reversed
// path.
bool TPathShape::FoldsConsistently(const TCubicSegment& cubic) const {
    Vector3 legs[3] = {cubic.StartTangent(), cubic.MiddleDirection(), cubic.EndTangent()};
    for (Vector3& leg : legs) ScaleVectorToUnitRange(leg);
    const float side = fReversed ? -1.0f : 1.0f;
    for (int i = 0; i < 2; ++i) {
        const Vector3& a = legs[i];
        const Vector3& b = legs[i + 1];
        // Equal directions make no turn and are skipped, as the test below would otherwise reject
        // them.
        if (a.x == b.x && a.y == b.y && a.z == b.z) continue;
        if ((a.x * b.y - a.y * b.x) * side <= 1.0f / 8192) return false;
    }
    return true;
}

void TPathShape::SplitAtInflections() {
    // Curves whose handle line crosses their chord turn both ways: split where they cross it.
    for (int32_t i = fSegments.Count(); i >= 1; --i) {
        // Going down the list, a split moves only segments already dealt with.
        auto* cubic = dynamic_cast<TCubicSegment*>(GetSegment(i));
        if (!cubic || cubic->IsStraight() || !cubic->HandlesCross()) continue;
        const float t = FindCurveCrossing(*cubic);
        // The range also rules out the -1 for no crossing.
        if (t > kLowestSplit && t < kHighestSplit) SplitSegment(i, t, false);
    }
    // A curve that folds all one way gets its neighbours halved, the higher index first.
    for (int32_t i = fSegments.Count(); i >= 1;) {
        // Fetched anew on each pass, since the splits below delete segments and shift the numbers.
        auto* cubic = dynamic_cast<TCubicSegment*>(GetSegment(i));
        const int32_t count = fSegments.Count();
        if (!cubic || cubic->IsStraight() || count <= 2 || !FoldsConsistently(*cubic)) {
            --i;
            continue;
        }
        // The neighbours wrap round the list, and the limit above of more than two segments keeps
        // them distinct: of four segments, 1 has 4 and 2.
        const int32_t lower = i > 1 ? i - 1 : count, higher = i < count ? i + 1 : 1;
        int32_t next = i - 1;
        // Splitting the higher one first leaves the lower number valid. With four segments and i =
        // 4, segments 3 and 1 are halved; the split of 1 shifts the rest, so the walk goes on at
        // 4, the first half of the old third.
        for (const int32_t k : {std::max(lower, higher), std::min(lower, higher)}) {
            SplitSegment(k, 0.5f, false);
            if (k < i - 1) ++next; // the walk's next segment moved up
        }
        i = next;
    }
    InvalidateBounds();
}

void TPathShape::RemoveTinySegments(float fraction) {
    // Fixed before the loop, since removals change the bounds: a fraction of 0.01 on a path 500
    // across gives 5 throughout.
    const float threshold = fraction * GetBounds().LargerSide();
    // Downward, so that a removal does not shift the segments still to be tested.
    for (int32_t i = fSegments.Count(); i >= 1; --i) {
        TShapeBounds bounds;
        GetSegment(i)->AddCurveBounds(bounds);
        if (bounds.IsEmpty() || bounds.LargerSide() < threshold) RemoveSegment(i);
    }
    InvalidateBounds();
}

void TPathShape::OffsetOutline(float distance) {
    const int32_t count = fSegments.Count();
    if (count == 0) return;
    // On a reversed path the list runs against the drawn direction, so the sign flips to keep the
    // offset on the same side of the drawn outline.
    const float signedDistance = fReversed ? -distance : distance;
    // Each offset segment owns all its points until they are joined; a failure frees them.
    std::vector<std::unique_ptr<TSegment, void (*)(TSegment*)>> made;
    made.reserve(size_t(count));
    for (int32_t i = 1; i <= count; ++i) {
        // The neighbours are the original segments, which is why the path stays untouched until
        // all offsets are made. An open end has none; a closed path of one segment is its own
        // neighbour.
        const TSegment* previous = i > 1 ? GetSegment(i - 1) : fClosed ? GetSegment(count) : nullptr;
        const TSegment* next = i < count ? GetSegment(i + 1) : fClosed ? GetSegment(1) : nullptr;
        made.emplace_back(GetSegment(i)->Offset(previous, next, signedDistance), DeleteLoneSegment);
    }
    std::vector<TSegment*> segments;
    // With the room reserved, push_back cannot fail between a release and its storage.
    segments.reserve(size_t(count));
    for (auto& segment : made) segments.push_back(segment.release());
    for (int32_t i = 1; i < count; ++i) segments[size_t(i)]->TakeEndOf(*segments[size_t(i) - 1]);
    const uint8_t closed = fClosed;
    if (closed) {
        TSegment* last = segments.back();
        // As in CopyWith, an end that already is the first start point must not be deleted.
        if (last->GetEnd() != segments.front()->GetStart()) delete last->GetEnd();
        last->SetEnd(segments.front()->GetStart());
    }
    // Frees the old outline and resets the closed flag, hence the saved copy. The new segments are
    // outside the path until they are appended below.
    Clear();
    for (TSegment* segment : segments) fSegments.Append(segment);
    fClosed = closed;
    if (!closed) fStartPoint = GetSegment(1)->GetStart();
    InvalidateBounds();
}

// shapes2d/TPathShape.cpp - building, copying and reversing 2D paths.
#include "shapes2d/TPathShape.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TControlPoint* NewPathPoint(Vector2 p) {
    auto* point = new TControlPoint;
    point->Set(p);
    point->ApplyMapper();
    return point;
}

} // namespace

TPathShape::~TPathShape() {
    Clear();
}

// Shape ======================================================================================

TShape2D* TPathShape::Clone() const {
    auto copy = std::make_unique<TPathShape>();
    copy->fReversed = fReversed;
    copy->fPathSelected = fPathSelected;
    copy->fStyle = fStyle;
    TSegment* previous = nullptr;
    for (int32_t i = 1; i <= fSegments.Count(); ++i) {
        // Held until the copy owns it; the copy stays open until its segments are joined, so
        // that a failure on the way frees every point once.
        std::unique_ptr<TSegment> segment(GetSegment(i)->Clone());
        copy->fSegments.Append(segment.get());
        TSegment* appended = segment.release();
        if (previous) appended->TakeEndOf(*previous);
        previous = appended;
    }
    if (fClosed && fSegments.Count() > 0) {
        // The last copy ends on the first copy's start point, not on a record of its own.
        TSegment* last = copy->GetSegment(fSegments.Count());
        if (last->GetEnd() != copy->GetSegment(1)->GetStart()) delete last->GetEnd();
        last->SetEnd(copy->GetSegment(1)->GetStart());
    }
    copy->fClosed = fClosed;
    if (fStartPoint) {
        // An open path's start point is its first segment's start point.
        copy->fStartPoint = fSegments.Count() > 0 && fStartPoint == GetSegment(1)->GetStart()
                                ? copy->GetSegment(1)->GetStart()
                                : TControlPoint::Clone(*fStartPoint);
    }
    if (fFirstEndHandle) copy->fFirstEndHandle = TControlPoint::Clone(*fFirstEndHandle);
    if (fLastEndHandle) copy->fLastEndHandle = TControlPoint::Clone(*fLastEndHandle);
    return copy.release();
}

void TPathShape::ForEachPath(ShapePathFunction function, void* data) {
    function(this, data);
}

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
    if (!fClosed) {
        if (fFirstEndHandle) function(fFirstEndHandle, data);
        if (fLastEndHandle) function(fLastEndHandle, data);
    }
}

void TPathShape::ComputeBounds() {
    fBounds = TShapeBounds{};
    ForEachPoint([](TControlPoint* point,
                    void* data) { static_cast<TShapeBounds*>(data)->AddPoint(point->x, point->y); },
                 &fBounds);
}

// Building ===================================================================================

void TPathShape::BeginAt(Vector2 p) {
    Clear();
    fStartPoint = NewPathPoint(p);
    fCurrentPoint = fStartPoint;
    fClosed = 0;
    InvalidateBounds();
}

TControlPoint* TPathShape::CurrentOrBeginAt(Vector2 p) {
    if (!fCurrentPoint) BeginAt(p);
    return fCurrentPoint;
}

void TPathShape::AppendSegment(TSegment* segment) {
    fSegments.Append(segment);
    fCurrentPoint = segment->GetEnd();
    InvalidateBounds();
}

void TPathShape::LineTo(Vector2 p) {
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
    if (!fCurrentPoint || !fStartPoint) return;
    const int32_t count = fSegments.Count();
    if (count > 0 && TControlPoint::IsSame(*fCurrentPoint, *fStartPoint) && fCurrentPoint != fStartPoint) {
        TSegment* last = GetSegment(count);
        delete last->GetEnd();
        last->SetEnd(GetSegment(1)->GetStart());
        fStartPoint = nullptr;
        fClosed = 1;
    }
    UpdateEnds();
    fCurrentPoint = nullptr;
    InvalidateBounds();
}

void TPathShape::UpdateEnds() {
    if (fClosed) return;
    TControlPoint* first = GetFirstPoint();
    TControlPoint* last = GetLastPoint();
    if (!first || !last) return;
    if (!fFirstEndHandle) fFirstEndHandle = TControlPoint::Clone(*first);
    if (!fLastEndHandle) fLastEndHandle = TControlPoint::Clone(*last);
    auto mirror = [](TControlPoint& handle, const TControlPoint& point, const TControlPoint& control) {
        handle.x = 2 * point.x - control.x;
        handle.y = 2 * point.y - control.y;
        handle.ApplyMapper();
    };
    const int32_t count = fSegments.Count();
    if (count == 0) return;
    TControlPoint *h1, *h2;
    TSegment* firstSegment = GetSegment(1);
    const int32_t firstHandles = firstSegment->GetHandles(h1, h2);
    mirror(*fFirstEndHandle, *first, firstHandles > 0 ? *h1 : *firstSegment->GetEnd());
    TSegment* lastSegment = GetSegment(count);
    const int32_t lastHandles = lastSegment->GetHandles(h1, h2);
    const TControlPoint& lastControl = lastHandles == 2   ? *h2
                                       : lastHandles == 1 ? *h1
                                                          : *lastSegment->GetStart();
    mirror(*fLastEndHandle, *last, lastControl);
}

void TPathShape::Clear() {
    // Every point once (end handles of open paths included), then the segments.
    std::vector<TControlPoint*> points;
    ForEachPoint([](TControlPoint* point,
                    void* data) { static_cast<std::vector<TControlPoint*>*>(data)->push_back(point); },
                 &points);
    if (fClosed) {
        delete fFirstEndHandle;
        if (fLastEndHandle != fFirstEndHandle) delete fLastEndHandle;
    }
    if (fStartPoint && (fSegments.Count() == 0 || fStartPoint != GetSegment(1)->GetStart()) &&
        std::find(points.begin(), points.end(), fStartPoint) == points.end())
        points.push_back(fStartPoint);
    for (TControlPoint* point : points) delete point;
    while (fSegments.Count() > 0) {
        auto* segment = static_cast<TSegment*>(fSegments.At(1));
        fSegments.DeleteAt(1);
        delete segment;
    }
    fFirstEndHandle = fLastEndHandle = nullptr;
    fStartPoint = nullptr;
    fCurrentPoint = nullptr;
    fClosed = 0;
    InvalidateBounds();
}

// Editing ====================================================================================

void TPathShape::Reverse() {
    const int32_t count = fSegments.Count();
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
    fReversed = fReversed ? 0 : 1;
    if (fStartPoint && count > 0) fStartPoint = GetSegment(1)->GetStart();
    InvalidateBounds();
}

// Queries ====================================================================================

TControlPoint* TPathShape::GetFirstPoint() const {
    return fSegments.Count() > 0 ? GetSegment(1)->GetStart() : fStartPoint;
}

TControlPoint* TPathShape::GetLastPoint() const {
    return fSegments.Count() > 0 ? GetSegment(fSegments.Count())->GetEnd() : GetFirstPoint();
}

int32_t TPathShape::CountPoints() const {
    const int32_t count = fSegments.Count();
    if (count == 0) return 1;
    return fClosed ? count : count + 1;
}

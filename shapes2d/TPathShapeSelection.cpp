// shapes2d/TPathShapeSelection.cpp - how a path answers the shape editor: hit testing, click
// selection of the path, its points and handles, selection feedback and moving selected points.
#include "shapes2d/TPathShape.h"

#include "draw2d/TDrawingSink.h"
#include "foundation/FixedCurve.h"

#include <cstdlib>

namespace {

// A point or segment piece hits within this many device pixels on both axes.
constexpr int32_t kHitPixels = 3;
// A segment piece below this size on both axes is not halved further.
constexpr int64_t kSmallestPiece = int64_t(2) << 16;

/// Where a hit test sees `point`: its own mapped position when it has a mapper, else its own
/// position through the request's mapper, else its own position.
Vector2 HitPosition(const TControlPoint& point, const TShapeHitRequest& request) {
    if (point.mapper) return {point.mappedX, point.mappedY};
    if (request.mapper) {
        const float source[3] = {point.x, point.y, point.link};
        float result[2] = {0, 0};
        request.mapper->Map(source, result, 0);
        return {result[0], result[1]};
    }
    return point.Position();
}

Point16 DevicePosition(TDrawingSink& sink, const TControlPoint& point, const TShapeHitRequest& request) {
    Point16 device;
    sink.UserPointToDevice(device.h, device.v, HitPosition(point, request));
    return device;
}

bool PointHits(TDrawingSink& sink, const TControlPoint* point, const TShapeHitRequest& request) {
    if (!point) return false;
    const Point16 p = DevicePosition(sink, *point, request);
    return std::abs(p.h - request.device.h) <= kHitPixels && std::abs(p.v - request.device.v) <= kHitPixels;
}

FixedPoint ToFixedDevice(Point16 p) {
    return {int32_t(uint32_t(int32_t(p.h)) << 16), int32_t(uint32_t(int32_t(p.v)) << 16)};
}

/// The segment's points as 16.16 device coordinates, a curve of its kind.
FixedCurve DeviceCurve(TDrawingSink& sink, const TSegment& segment, const TShapeHitRequest& request) {
    TControlPoint *h1 = nullptr, *h2 = nullptr;
    const int32_t handles = segment.GetHandles(h1, h2);
    const TControlPoint* points[4] = {segment.GetStart(), h1, h2, segment.GetEnd()};
    if (handles == 1) points[2] = segment.GetEnd();
    if (handles == 0) points[1] = segment.GetEnd();
    FixedPoint fixed[4];
    for (int32_t i = 0; i <= handles + 1; ++i) fixed[i] = ToFixedDevice(DevicePosition(sink, *points[i], request));
    FixedCurve curve;
    curve.kind = handles + 1;
    curve.p0 = fixed[0];
    curve.p1 = fixed[1];
    curve.p2 = fixed[2];
    curve.p3 = fixed[3];
    return curve;
}

/// The end point of a fixed curve of any kind.
FixedPoint CurveEnd(const FixedCurve& curve) {
    return curve.kind == kFixedLine ? curve.p1 : curve.kind == kFixedQuadratic ? curve.p2 : curve.p3;
}

void SetFlag(TControlPoint* point, bool value) {
    if (point) point->selected = value ? 1 : 0;
}

void MovePoint(TControlPoint* point, Vector2 offset) {
    if (point) point->MoveTo({point->x + offset.x, point->y + offset.y}, true);
}

} // namespace

// Selection of points and handles ============================================================

void TPathShape::SelectAll(bool points, bool handles) {
    TPointIterator it(*this);
    for (TControlPoint* p = it.First(); it.More(); p = it.Next()) SetFlag(p, points);
    for (int32_t i = 1; i <= fSegments.Count(); ++i) {
        TControlPoint *h1 = nullptr, *h2 = nullptr;
        GetSegment(i)->GetHandles(h1, h2);
        SetFlag(h1, handles);
        SetFlag(h2, handles);
    }
    if (!fClosed) {
        SetFlag(fFirstEndHandle, handles);
        SetFlag(fLastEndHandle, handles);
    }
}

void TPathShape::SelectAround(const TControlPoint* point, bool setOutgoing, bool outgoing, bool setIncoming,
                              bool incoming) {
    TControlPoint *in = nullptr, *out = nullptr;
    FindSegmentsAtPoint(point, in, out);
    if (setOutgoing) SetFlag(out, outgoing);
    if (setIncoming) SetFlag(in, incoming);
}

void TPathShape::ShiftSelection(bool backward) {
    const int32_t count = CountPoints();
    // Which points take the selection, read before anything changes.
    TPointerList chosen;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t from = backward ? (i == count ? 1 : i + 1) : (i == 1 ? count : i - 1);
        const TControlPoint* source = GetPoint(from);
        if (source && source->selected) chosen.Append(GetPoint(i));
    }
    SelectAll(false, false);
    TShapeSelectFilter shift;
    shift.compoundOnly = 1;
    for (int32_t i = 1; i <= chosen.Count(); ++i) ClickSelect(4, chosen.At(i), nullptr, shift);
}

// Shape selection operations =================================================================

bool TPathShape::HitTest(TDrawingSink& sink, const TShapeHitRequest& request, bool, uint32_t flags,
                         TShape2D*& shape, int16_t& part, intptr_t& detail1, intptr_t& detail2, KView*) {
    shape = nullptr;
    part = 0;
    detail1 = detail2 = 0;
    auto found = [&](int16_t hitPart, const void* hit, intptr_t second) {
        shape = this;
        part = hitPart;
        detail1 = reinterpret_cast<intptr_t>(hit);
        detail2 = second;
        return true;
    };
    auto segmentDetail = [](const TSegment* segment) { return reinterpret_cast<intptr_t>(segment); };
    const int32_t count = fSegments.Count();

    if (flags & (kShapePartPoint | kShapePartHandle)) {
        if (count == 0) {
            if (PointHits(sink, fStartPoint, request)) return found(kShapePartPoint, fStartPoint, 0);
        } else {
            if (flags & kShapePartPoint)
                for (int32_t i = 1; i <= count; ++i) {
                    TSegment* segment = GetSegment(i);
                    if (PointHits(sink, segment->GetStart(), request))
                        return found(kShapePartPoint, segment->GetStart(), segmentDetail(segment));
                    if (PointHits(sink, segment->GetEnd(), request))
                        return found(kShapePartPoint, segment->GetEnd(), segmentDetail(segment));
                    if (!(flags & kShapePartHandle)) continue;
                    TControlPoint *h1 = nullptr, *h2 = nullptr;
                    segment->GetHandles(h1, h2);
                    if (PointHits(sink, h1, request)) return found(kShapePartHandle, h1, segmentDetail(segment));
                    if (PointHits(sink, h2, request)) return found(kShapePartHandle, h2, segmentDetail(segment));
                }
            if ((flags & kShapePartHandle) && !fClosed) {
                if (PointHits(sink, fFirstEndHandle, request))
                    return found(kShapePartHandle, fFirstEndHandle, segmentDetail(GetSegment(1)));
                if (PointHits(sink, fLastEndHandle, request))
                    return found(kShapePartHandle, fLastEndHandle, segmentDetail(GetSegment(count)));
            }
        }
    }

    if (flags & kShapePartSegment) {
        const FixedPoint device = ToFixedDevice(request.device);
        for (int32_t i = 1; i <= count; ++i) {
            int32_t parameter = 0;
            if (HitSegmentPiece(DeviceCurve(sink, *GetSegment(i), request), device, 0, 0x10000, parameter))
                return found(kShapePartSegment, GetSegment(i), parameter);
        }
    }

    if ((flags & kShapePartInside) && fClosed && count > 0 && IsPointInBounds(request.user)) {
        sink.BeginHitTest(request.device.h, request.device.v);
        DrawMapped(sink);
        if (sink.EndHitTest()) return found(kShapePartInside, nullptr, 0);
    }
    return false;
}

bool TPathShape::HitSegmentPiece(const FixedCurve& piece, FixedPoint device, int32_t from, int32_t to,
                                 int32_t& parameter) {
    constexpr int64_t reach = int64_t(kHitPixels) << 16;
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    FixedCurveBounds(piece, minX, maxX, minY, maxY);
    // Every halving point lies inside the piece's bounds: a piece whose bounds are out of reach
    // holds no hit, and skipping it answers the same.
    if (device.x < minX - reach || device.x > maxX + reach || device.y < minY - reach || device.y > maxY + reach)
        return false;
    FixedCurve first, second;
    SplitFixedCurve(piece, first, second);
    const int32_t middle = FixedMidpoint(from, to);
    const FixedPoint split = CurveEnd(first);
    if (std::llabs(int64_t(split.x) - device.x) <= reach && std::llabs(int64_t(split.y) - device.y) <= reach) {
        parameter = middle;
        return true;
    }
    if (int64_t(maxX) - minX < kSmallestPiece && int64_t(maxY) - minY < kSmallestPiece) return false;
    // Halving a piece that no longer changes (or whose parameter range is spent) would not end.
    if (first == piece || second == piece || middle == from || middle == to) return false;
    return HitSegmentPiece(first, device, from, middle, parameter) ||
           HitSegmentPiece(second, device, middle, to, parameter);
}

void TPathShape::ClickSelect(int16_t kind, void* hit, void*, const TShapeSelectFilter& filter) {
    const bool shift = filter.compoundOnly != 0;
    const bool alt = filter.noPathCollect != 0;
    if (kind < 1) return;

    if (kind == 1 || kind == 2) {
        if (!alt && !fPathSelected) {
            SelectAll(false, false);
            fPathSelected = 1;
            return;
        }
        if (shift) {
            const bool value = CountSelectedPoints() == 0 && !fPathSelected;
            fPathSelected = value ? 1 : 0;
            SelectAll(value, value);
            return;
        }
        auto* segment = static_cast<TSegment*>(hit);
        if (!alt && kind == 2 && segment && CountSelectedPoints() > 0) {
            TControlPoint* start = segment->GetStart();
            TControlPoint* end = segment->GetEnd();
            for (TControlPoint* point : {start, end}) {
                point->selected = 1;
                SelectAround(point, true, true, true, true);
            }
            // The outer neighbours' handles that face the segment's ends.
            if (TControlPoint* before = PreviousPoint(start)) SelectAround(before, true, true, false, false);
            if (TControlPoint* after = NextPoint(end)) SelectAround(after, false, false, true, true);
            return;
        }
        fPathSelected = 1;
        SelectAll(true, true);
        return;
    }

    if (kind != 4 || !hit) return;
    auto* point = static_cast<TControlPoint*>(hit);
    fPathSelected = 1;
    if (alt) {
        const bool value = shift ? !point->selected : true;
        if (shift) fPathSelected = value ? 1 : 0;
        SelectAll(value, value);
        return;
    }
    if (shift) {
        point->selected = point->selected ? 0 : 1;
    } else if (!point->selected) {
        SelectAll(false, false);
        point->selected = 1;
    }
    const bool value = point->selected != 0;
    TControlPoint* previous = PreviousPoint(point);
    TControlPoint* next = NextPoint(point);
    SelectAround(point, !next || !next->selected, value, !previous || !previous->selected, value);
    if (previous && (value || !previous->selected)) SelectAround(previous, true, value, false, false);
    if (next && (value || !next->selected)) SelectAround(next, false, false, true, value);
}

void TPathShape::DrawSelection(TDrawingSink& sink, bool, TPointMapper* mapper) {
    if (!fPathSelected) return;
    auto drawEndHandle = [&](const TControlPoint* handle, const TControlPoint& point, bool mustDiffer) {
        if (!handle || !handle->selected) return;
        if (mustDiffer && TControlPoint::IsNear(*handle, point)) return;
        const Vector2 at = HandleDrawPosition(*handle, mapper);
        sink.DrawFeedbackLine(HandleDrawPosition(point, mapper), at);
        sink.DrawHandle(at, kDrawFilledCircle);
    };
    const int32_t count = fSegments.Count();
    if (count > 0) {
        for (int32_t i = 1; i <= count; ++i) GetSegment(i)->DrawHandles(sink, mapper);
        if (fClosed) return;
        GetSegment(count)->DrawEndHandle(sink, mapper);
        drawEndHandle(fFirstEndHandle, *GetFirstPoint(), true);
        drawEndHandle(fLastEndHandle, *GetLastPoint(), true);
        return;
    }
    if (!fStartPoint) return;
    sink.DrawHandle(HandleDrawPosition(*fStartPoint, mapper),
                    fStartPoint->selected ? kDrawFilledSquare : kDrawHollowSquare);
    drawEndHandle(fFirstEndHandle, *fStartPoint, false);
    drawEndHandle(fLastEndHandle, *fStartPoint, false);
}

void TPathShape::SetSelected(bool value, bool, TShape2D* except) {
    if (except == this) return;
    SelectAll(value, value);
    fPathSelected = value ? 1 : 0;
}

int32_t TPathShape::CountSelected(bool, const TShapeSelectFilter& filter) {
    if (filter.excludePaths || filter.compoundOnly) return 0;
    if (filter.countAll) return 1;
    if (filter.byPoints) return CountSelectedPoints() > 0 ? 1 : 0;
    return fPathSelected ? 1 : 0;
}

void TPathShape::CollectSelected(bool inside, const TShapeSelectFilter& filter, TPointerList& list) {
    if (filter.noPathCollect) return;
    if (CountSelected(inside, filter) > 0) list.Append(this);
}

void TPathShape::MoveSelected(Vector2 offset, bool, bool all) {
    const int32_t count = fSegments.Count();
    auto moves = [all](const TControlPoint* point) { return point && (all || point->selected); };
    for (int32_t i = 1; i <= count; ++i) {
        TSegment* segment = GetSegment(i);
        TControlPoint *h1 = nullptr, *h2 = nullptr;
        const int32_t handles = segment->GetHandles(h1, h2);
        // Read both ends' flags before anything moves: a quadratic's one control goes with its start.
        const bool startMoves = moves(segment->GetStart());
        const bool endMoves = moves(segment->GetEnd());
        if (startMoves) {
            MovePoint(segment->GetStart(), offset);
            MovePoint(h1, offset);
        }
        if (handles == 2 && endMoves) MovePoint(h2, offset);
    }
    if (!fClosed) {
        // The last point is no segment's start; without segments it is the first point too and
        // moves once.
        TControlPoint* first = GetFirstPoint();
        TControlPoint* last = GetLastPoint();
        const bool firstMoves = moves(first);
        if (moves(last)) {
            MovePoint(last, offset);
            MovePoint(fLastEndHandle, offset);
        }
        if (firstMoves) MovePoint(fFirstEndHandle, offset);
    }
    InvalidateBounds();
}

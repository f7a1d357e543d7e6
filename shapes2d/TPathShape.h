// shapes2d/TPathShape.h - a 2D path of line, quadratic and cubic segments, open or closed.
//
// Segment i's end point is segment i+1's start point (one shared record); in a closed path the
// last segment ends at the first segment's start point. The path owns every point and segment it
// references; no point is freed while a segment or end handle still holds it. A path is built
// with `BeginAt`, the appenders and `CloseIfEndsMeet`. An open path keeps its first point as its
// start point and may carry two end handles, the mirror images of the neighbouring controls
// through its end points (the end points themselves at straight ends).
//
// Points carry the transforms given to the path: `SetTransform` and `ApplyTransform` move them,
// and the bounds are those of the points as they are. Indices of points and segments are 1-based.
#pragma once

#include "shapes2d/TSegment.h"
#include "shapes2d/TShape2D.h"

#include <cstdint>

class TPathShape : public TShape2D {
public:
    TPathShape() = default;
    /// `Clear`.
    ~TPathShape() override;

    // Shape ----------------------------------------------------------------------------------
    /// A new path made by `CopyTo`.
    TShape2D* Clone() const override;
    /// A copy whose quadratics are cubics (s, (2c + s)/3, (2c + e)/3, e), with `convertLines`
    /// lines too (s, 2/3 s + 1/3 e, 1/3 s + 2/3 e, e); flags and style copied.
    TShape2D* CloneAsCubic(bool convertLines) const override;
    /// The other is a path and `IsEqual` with positions.
    bool IsEqual(const TShape2D* other) const override;
    /// The other is a path and `IsEqual` without positions.
    bool IsSameStructure(const TShape2D* other) const override;
    /// Every point's position (in `ForEachPoint` order), then flags and style; the other's
    /// current point becomes null. Nothing when the other is no path.
    void AssignTo(TShape2D& other) const override;
    /// With segments: `BeginPath` at the first point (the last when reversed) with the style, the
    /// segments forward (backward from the last when reversed), `EndPath`. Without segments but
    /// with a start point: `BeginPath` and `EndPath` there. Empty: nothing.
    void Draw(TDrawingSink& sink) override;
    /// The same with the mapped positions; nothing without segments.
    void DrawMapped(TDrawingSink& sink) override;
    /// Nothing without segments; every point through the options' transform and mapper, the
    /// style from `SelectShapeStyle`.
    void DrawWithOptions(TDrawingSink& sink, const TShapeDrawOptions& options) override;
    /// Flags 4 and 8 look for points (part 4: end points; part 8 with flag 4 also set: curve
    /// controls; with flag 8 and nothing found on an open path: its end handles); a point hits
    /// when its mapped position (its own mapper's, else the request mapper's, else its own
    /// position) lies within 3 device pixels on both axes. Flag 2 then looks along the segments
    /// (`HitSegmentPiece`); flag 1, when nothing was found yet, asks the sink whether the filled
    /// closed path covers the pixel. Details: the hit point (parts 4, 8) or segment (part 2),
    /// then the point's segment or the 16.16 parameter along the hit segment. `choose` and
    /// `view` are not used.
    bool HitTest(TDrawingSink& sink, const TShapeHitRequest& request, bool choose, uint32_t flags,
                 TShape2D*& shape, int16_t& part, intptr_t& detail1, intptr_t& detail2, KView* view) override;
    /// A click of `kind` (1 inside, 2 on the segment `hit`, 4 on the point `hit`) with the
    /// event's modifier bytes in `filter` (TShape2D.h: byte 3 Shift toggles, byte 5 Alt takes
    /// the whole path). A first click inside or on a path only makes it path-selected.
    void ClickSelect(int16_t kind, void* hit, void* detail, const TShapeSelectFilter& filter) override;
    /// Only for a path-selected path: every segment's handles, an open path's last point and its
    /// selected end handles (feedback line from the end point, kind-2 handle); a path without
    /// segments its start point and selected end handles.
    void DrawSelection(TDrawingSink& sink, bool boundsBox, TPointMapper* mapper) override;
    /// Whether some point is selected.
    bool IsSelected() const override { return CountSelectedPoints() > 0; }
    /// Unless `except` is this path: every point and handle and path-selected take `value`.
    void SetSelected(bool value, bool descend, TShape2D* except) override;
    /// Filter bytes 2 or 3: 0; byte 1: 1; byte 4: 1 when some point is selected; else 1 when
    /// path-selected.
    int32_t CountSelected(bool inside, const TShapeSelectFilter& filter) override;
    /// Appends the path when `CountSelected` would count it and byte 5 is clear.
    void CollectSelected(bool inside, const TShapeSelectFilter& filter, TPointerList& list) override;
    /// Appends `CloneAsCubic` with lines kept.
    void CollectCubicCopies(TPointerList& list) override;
    /// Each selected point (every point with `all`) moves with the controls next to it and an
    /// open path's end handle at it; then the bounds are invalidated.
    void MoveSelected(Vector2 offset, bool descend, bool all) override;
    /// The function once with this path.
    void ForEachPath(ShapePathFunction function, void* data) override;
    void ForEachOuterPath(ShapePathFunction function, void* data) override;
    /// In segment order the first segment's start, every segment's handles and end point (a
    /// closed path's first point once); the start point without segments; then an open path's
    /// end handles.
    void ForEachPoint(ShapePointFunction function, void* data) override;
    /// Every point takes the link value and the mapper and is mapped again.
    void SetLink(TPointMapper* mapper, float value) override;
    /// The first point's mapper; null for an empty path.
    TPointMapper* GetLink() const override;
    void GetStyle(TDrawStyle& style) const override { style = fStyle; }
    void SetStyle(const TDrawStyle& style) override { fStyle = style; }
    int32_t CountSegments() const override { return fSegments.Count(); }
    /// Every segment offset to its left by `distance` (by -`distance` when reversed), the new
    /// segments joined in order. Nothing without segments; a failure leaves the path as it was.
    void OffsetOutline(float distance) override;
    /// The union of the segments' exact bounds.
    void GetCurveBounds(TShapeBounds& bounds) override;
    /// Every point mapped by `transform`, which is then stored.
    void SetTransform(const TDrawTransform& transform) override;
    /// Every point mapped by `transform`; the stored transform stays.
    void ApplyTransform(const TDrawTransform& transform, bool flag) override;
    /// Open paths are left alone. A closed one is reversed (flag, and with `reverseNow` its
    /// segments) when its winding disagrees with `direction`: 0 counter-clockwise, 1 clockwise.
    void SetOrientation(uint8_t direction, bool reverseNow) override;
    /// Splits cubics whose handle line crosses their chord where the curve crosses the handle
    /// line, then, with more than two segments, the neighbours of cubics that fold consistently
    /// at 0.5.
    void SplitAtInflections() override;
    /// From the last segment back, removes every segment whose exact bounds are empty or whose
    /// larger side is below `fraction` of the larger side of the path's bounds.
    void RemoveTinySegments(float fraction) override;
    int16_t GetKind() const override { return kShapePath; }
    /// The box of every point of `ForEachPoint`, as the points are.
    void ComputeBounds() override;

    // Building -------------------------------------------------------------------------------
    /// `Clear`, then a new start point at `p`, which is also the current point; open.
    void BeginAt(Vector2 p);
    /// Appends a straight segment from the current point (beginning at `p` when there is none).
    void LineTo(Vector2 p);
    /// Appends a quadratic segment (beginning at the control point when empty).
    void QuadTo(Vector2 control, Vector2 end);
    /// Appends a cubic segment (beginning at the first control point when empty).
    void CurveTo(Vector2 control1, Vector2 control2, Vector2 end);
    /// With segments and the current point exactly at the start point, the last segment ends at
    /// the first point and the path is closed; then `UpdateEnds`. Building ends: no current
    /// point.
    void CloseIfEndsMeet();
    /// Open paths: makes the end handles when absent; each becomes the mirror of the neighbouring
    /// segment's nearest control point through its end point, or the end point itself when that
    /// segment is straight.
    void UpdateEnds();
    /// At the end (`atEnd`): a cubic from the last point through c1 and c2 to p (to the first
    /// point when `closing`) is appended; else a cubic from c1 (from the last point when
    /// `closing`) through c2 and p to the first point goes in front. New points carry the path's
    /// mapper. closed = `closing`; `UpdateEnds`. Answers the new segment (owned by the path).
    /// Failure 1013 for a path without points; on a failure nothing is added.
    TSegment* AppendCurve(Vector2 c1, Vector2 c2, Vector2 p, bool atEnd, bool closing);
    /// `AppendCurve` as the modelers' path editing names it: a point at one end of the path, with
    /// the new cubic's two handles.
    TSegment* AddPointAtEnd(Vector2 handle1, Vector2 handle2, Vector2 point, bool atEnd, bool closing) {
        return AppendCurve(handle1, handle2, point, atEnd, closing);
    }
    /// Deletes every point, segment and end handle; no start or current point.
    void Clear();

    // Editing --------------------------------------------------------------------------------
    /// The segment order is reversed, each segment reverses itself, an open path swaps its end
    /// handles, the reversed flag is inverted and the start point is the new first point.
    void Reverse();
    /// Segment n is split at `t` into two segments that take its place (new points selected with
    /// `selectNew`); its inner controls and the segment are deleted. Answers the second half.
    TSegment* SplitSegment(int32_t n, float t, bool selectNew);
    /// Removes segment n with its inner controls. The segment after it takes its start as its
    /// own start (in a closed path always, so a closed path of two keeps one closed segment); an
    /// open path's first or last segment frees its free end point (the only segment: its end).
    void RemoveSegment(int32_t n);
    /// A straight segment n becomes a cubic whose controls are copies of its end points; curves
    /// are left alone.
    void LineToCubic(int32_t n);
    /// The start point follows the first point; the end handles (made when absent) take the
    /// positions of `first` and `last` (either may be null: left alone).
    void SetEndHandles(const TControlPoint* first, const TControlPoint* last);
    /// `SetEndHandles` with the incoming and the outgoing handle at `point`, the point itself
    /// where there is none.
    void ResetEndHandles(const TControlPoint* point);

    // Edit records ---------------------------------------------------------------------------
    // The undoable edits (PathEdits.h) move records in and out of a path and keep the ones they
    // take out; these change one field and free nothing.

    /// Puts `segment` (now held by the path) at 1-based `position` (clamped to 1..count + 1).
    void InsertSegment(int32_t position, TSegment* segment);
    /// Takes `segment` out of the list; its points and the segment are the caller's matter.
    /// Nothing when it is not in the list.
    void TakeSegment(TSegment* segment);
    /// 1-based index of `segment`; 0 when it is not in the path.
    int32_t IndexOfSegment(const TSegment* segment) const { return fSegments.IndexOf(segment); }
    /// Moves the first segment to the end (a closed outline then starts one point later).
    void RotateSegments();
    void SetClosed(bool closed) { fClosed = closed ? 1 : 0; }
    /// The start point record (an open path's first point); the old one is not freed.
    void SetStartPoint(TControlPoint* point) { fStartPoint = point; }
    /// The end handle records; the old ones are not freed.
    void SetFirstEndHandle(TControlPoint* handle) { fFirstEndHandle = handle; }
    void SetLastEndHandle(TControlPoint* handle) { fLastEndHandle = handle; }
    void SetPathSelected(bool selected) { fPathSelected = selected ? 1 : 0; }

    // Selection ------------------------------------------------------------------------------
    /// Every point takes `points`, every curve control and end handle `handles`.
    void SelectAll(bool points, bool handles);
    /// Sets the selected flag of the outgoing and the incoming handle at `point` (see
    /// `FindSegmentsAtPoint`), each only when asked.
    void SelectAround(const TControlPoint* point, bool setOutgoing, bool outgoing, bool setIncoming, bool incoming);
    /// Moves the point selection one point on (back with `backward`), cyclically; the handles
    /// follow as a Shift-click on each newly selected point sets them.
    void ShiftSelection(bool backward);
    bool IsPathSelected() const { return fPathSelected != 0; }
    /// Looks along `piece` (16.16 device coordinates, covering parameters `from`..`to` of its
    /// segment, 16.16) for a halving point within 3 pixels of `device` (16.16); on a hit sets
    /// `parameter` to the middle of that piece's parameters. A piece smaller than 2 pixels on
    /// both axes, or one that no longer shrinks, ends the search. The ends are not tested.
    static bool HitSegmentPiece(const FixedCurve& piece, FixedPoint device, int32_t from, int32_t to,
                                int32_t& parameter);

    // Queries --------------------------------------------------------------------------------
    /// Segment `index` (1-based); null outside 1..count.
    TSegment* GetSegment(int32_t index) const { return static_cast<TSegment*>(fSegments.At(index)); }
    /// The segments in path order (items owned by the path).
    const TPointerList& GetSegments() const { return fSegments; }
    bool IsClosed() const { return fClosed != 0; }
    /// The path is emitted from its last point to its first (the direction flag).
    bool IsReversed() const { return fReversed != 0; }
    void SetReversed(bool reversed) { fReversed = reversed ? 1 : 0; }
    /// The first segment's start point, else the start point.
    TControlPoint* GetFirstPoint() const;
    /// The last segment's end point, else the first point.
    TControlPoint* GetLastPoint() const;
    /// Segments for a closed path, segments + 1 for an open one, 1 without segments.
    int32_t CountPoints() const;
    /// Point i: segment i's start; for an open path point count + 1 is the last end; without
    /// segments point 1 is the start point. Null outside.
    TControlPoint* GetPoint(int32_t i) const;
    TControlPoint* GetFirstEndHandle() const { return fFirstEndHandle; }
    TControlPoint* GetLastEndHandle() const { return fLastEndHandle; }
    TControlPoint* GetStartPoint() const { return fStartPoint; }
    /// The control next to `point` of the segment ending there (for an open path's first point
    /// the first-end handle) and of the segment starting there (for its last point the last-end
    /// handle); null where there is none.
    void FindSegmentsAtPoint(const TControlPoint* point, TControlPoint*& incoming, TControlPoint*& outgoing) const;
    /// Searching from the last segment back: the one starting (`byStart`) or ending at `point`.
    TSegment* FindSegmentStartingAt(const TControlPoint* point, bool byStart) const;
    /// The far end of the first segment starting at `point`; null when none.
    TControlPoint* NextPoint(const TControlPoint* point) const;
    /// The start of the last segment ending at `point`; null when none.
    TControlPoint* PreviousPoint(const TControlPoint* point) const;
    /// 1-based; 0 when it is no point of the path.
    int32_t IndexOfPoint(const TControlPoint* point) const;
    TControlPoint* GetFirstSelectedPoint() const;
    int32_t CountSelectedPoints() const;
    /// The point whose incoming or outgoing handle `handle` is; null when none.
    TControlPoint* FindPointOfHandle(const TControlPoint* handle) const;
    /// The sum of the segment lengths.
    float GetLength() const;
    /// Same closed flag, segment count and controls per segment; with `positions` also the same
    /// positions of every end and control point (`TControlPoint::IsNear`).
    bool IsEqual(const TPathShape& other, bool positions) const;
    /// Makes `copy` (empty) a copy: flags, style, cloned segments joined in order (the last to
    /// the first when closed), start point and end handles.
    void CopyTo(TPathShape& copy) const;
    /// Closed paths: +1 counter-clockwise, -1 clockwise, 0 when degenerate (whole turns of the
    /// chord directions).
    int32_t Winding() const;
    /// When reversed the winding is below 1, else above 0.
    bool HasRequestedOrientation() const;
    /// The parameter in 0..1 where the cubic crosses the line through its controls between
    /// them; -1 when it does not.
    static float FindCurveCrossing(const TCubicSegment& cubic);
    /// Whether the legs of the cubic (start tangent, middle, end tangent) each turn to the side
    /// the reversed flag gives (left when clear) by more than 2^-13.
    bool FoldsConsistently(const TCubicSegment& cubic) const;

private:
    // The keyhole merge splices one path's segments into another's.
    friend class TShapeGroup;

    /// Makes each new segment of a copy from the original's.
    using SegmentCopier = TSegment* (*)(const TSegment& segment, bool convertLines);
    void CopyWith(TPathShape& copy, SegmentCopier copier, bool convertLines) const;
    /// Appends `segment`, whose end becomes the current point.
    void AppendSegment(TSegment* segment);
    /// The current point, beginning the path at `p` when there is none.
    TControlPoint* CurrentOrBeginAt(Vector2 p);
    /// Segment `n` becomes `replacement`; the old segment object is deleted, its points kept.
    void ReplaceSegment(int32_t n, TSegment* replacement);

    uint8_t fReversed = 0;
    TControlPoint* fFirstEndHandle = nullptr;
    TControlPoint* fLastEndHandle = nullptr;
    uint8_t fPathSelected = 0;
    TPointerList fSegments;
    uint8_t fClosed = 0;
    TDrawStyle fStyle;
    TControlPoint* fStartPoint = nullptr;
    TControlPoint* fCurrentPoint = nullptr;
};

/// Walks the points of a path: `First`, then `Next` while `More`.
struct TPointIterator {
    const TPathShape* path = nullptr;
    int32_t index = 0;

    explicit TPointIterator(const TPathShape& p) : path(&p) {}
    /// Index 1 and its point.
    TControlPoint* First() {
        index = 1;
        return path->GetPoint(index);
    }
    /// The next index and its point.
    TControlPoint* Next() { return path->GetPoint(++index); }
    bool More() const { return index <= path->CountPoints(); }
};

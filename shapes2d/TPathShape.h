// shapes2d/TPathShape.h - a 2D path of line, quadratic and cubic segments, open or closed.
//
// Segment i's end point is segment i+1's start point (one shared record); in a closed path the
// last segment ends at the first segment's start point. The path owns every point and segment it
// references. A path is built with `BeginAt`, the appenders and `CloseIfEndsMeet`.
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
    /// A new path with cloned segments joined in order (the last to the first when closed), the
    /// start point and end handles cloned, flags and style copied.
    TShape2D* Clone() const override;
    /// The function once with this path.
    void ForEachPath(ShapePathFunction function, void* data) override;
    /// In segment order the first segment's start, every segment's handles and end point (a
    /// closed path's first point once); the start point without segments; then an open path's
    /// end handles.
    void ForEachPoint(ShapePointFunction function, void* data) override;
    void GetStyle(TDrawStyle& style) const override { style = fStyle; }
    void SetStyle(const TDrawStyle& style) override { fStyle = style; }
    int32_t CountSegments() const override { return fSegments.Count(); }
    int16_t GetKind() const override { return kShapePath; }
    /// The box of every point of `ForEachPoint`.
    // FIXME: points are mapped by the shape's transform once shapes carry transforms.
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
    /// Open paths: makes the end handles when absent and mirrors each neighbouring control
    /// point through its end point.
    void UpdateEnds();
    /// Deletes every point, segment and end handle; no start or current point.
    void Clear();

    // Editing --------------------------------------------------------------------------------
    /// The segment order is reversed, each segment reverses itself, an open path swaps its end
    /// handles, the reversed flag is inverted and the start point is the new first point.
    void Reverse();
    // FIXME: segment split and removal, line-to-cubic and end-handle editing come with the
    // shape editors.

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
    TControlPoint* GetFirstEndHandle() const { return fFirstEndHandle; }
    TControlPoint* GetLastEndHandle() const { return fLastEndHandle; }

private:
    /// Appends `segment`, whose end becomes the current point.
    void AppendSegment(TSegment* segment);
    /// The current point, beginning the path at `p` when there is none.
    TControlPoint* CurrentOrBeginAt(Vector2 p);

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

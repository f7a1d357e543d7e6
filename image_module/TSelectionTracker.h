// image_module/TSelectionTracker.h - the mouse trackers of the image view: a rectangle and a free-hand
// selection stroke, painted into the document's selection mask at the end of the drag, and the
// tracker that scrolls the view by dragging its content.
//
// A selection tracker attaches itself to the document's image view while it lives (the view's
// tracker) and tracks in that view with the view's scroller. At its construction the modifier
// keys choose how the stroke combines with the selection (none: replace, Shift: add, Ctrl:
// subtract, both: intersect). At the end of a drag (`DoIt`) the shape is made, painted into the
// mask through a `TImageSelectionEdit` when the mouse moved, and the selection's bounds follow.
// Shapes are in image coordinates: view points are converted with the view's zoom level.
//
// While tracking, the trackers let the other cooperative threads (drawing, processing) run every
// 15 ticks. Main thread only.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TDynamicArray.h"
#include "framework/KPolygon.h"
#include "framework/KTracker.h"

#include <cstdint>

class TPlugInImageDocument;
class TTessikView;
class TTiledImagePort;

/// The cooperative slice of a tracker, in ticks.
constexpr int32_t kTrackerYieldTicks = 15;

/// The base of the selection trackers: a drag in the document's image view whose shape is painted
/// into the selection mask.
class TSelectionTracker : public KTracker {
public:
    /// Command `number` (0 throughout) tracking from `start` (view coordinates) in the document's
    /// image view with its scroller; the document is the target. The selection's mode is set from
    /// the Shift and Ctrl keys; with neither the stroke replaces the selection (not kept) and the
    /// view shows the outline again. The view's tracker becomes this one.
    TSelectionTracker(int32_t number, TPlugInImageDocument* document, Point32 start);
    /// Detaches from the view when it is still the view's tracker.
    ~TSelectionTracker() override;

    /// Yields when the cooperative slice of 15 ticks is over, then the framework's answer.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current, bool moved) override;
    /// The end of a drag: `MakeShape`; when the mouse moved the shape is painted into the mask
    /// (`PaintShape`); the outline is redrawn; the bounds follow `GetShapeBounds`; `DisposeShape`.
    void DoIt() override;

    // Operations added, in slot order ----------------------------------------------------------

    /// Clips the shape to `rectangle` (image coordinates); nothing here.
    virtual void ClipShape(const Rect16& rectangle);
    /// Makes the shape from the drag; nothing here.
    virtual void MakeShape();
    /// Paints the shape through `port`; nothing here.
    virtual void PaintShape(TTiledImagePort& port);
    /// The shape's bounds in image coordinates; the empty rectangle {0, 0, 0, 0} here.
    virtual void GetShapeBounds(Rect16& bounds);
    /// Frees the shape; nothing here.
    virtual void DisposeShape();

    TPlugInImageDocument* GetDocument() const { return fDocument; }
    /// Whether the stroke combines with the selection that existed (false: it replaced it).
    bool IsSelectionKept() const { return fSelectionKept != 0; }

protected:
    /// The document's image view (null when it has none).
    TTessikView* GetImageView() const;
    /// A view point in image coordinates (each coordinate through the view's `ViewToImage`).
    Point32 ToImage(Point32 viewPoint) const;

    TPlugInImageDocument* fDocument;
    uint8_t fSelectionKept = 0;
};

/// A rectangle selection: the start and the current point are opposite corners, both corner
/// pixels inside.
class TRectSelectionTracker : public TSelectionTracker {
public:
    TRectSelectionTracker(int32_t number, TPlugInImageDocument* document, Point32 start);

    /// The normalized rectangle of the start and current points, bottom and right + 1, in image
    /// coordinates.
    void MakeShape() override;
    /// Paints the rectangle.
    void PaintShape(TTiledImagePort& port) override;
    /// The rectangle.
    void GetShapeBounds(Rect16& bounds) override;

    const Rect16& GetRectangle() const { return fRectangle; }

private:
    Rect16 fRectangle;
};

/// A free-hand selection: the mouse's path is recorded and, at the end, closed into an outline
/// that fills the pixels whose centres lie inside it (even-odd).
class TFreeHandSelectionTracker : public TSelectionTracker {
public:
    TFreeHandSelectionTracker(int32_t number, TPlugInImageDocument* document, Point32 start);
    ~TFreeHandSelectionTracker() override;

    /// The base's, then: at the begin the previous point starts the outline and the recording;
    /// later, once moved, a current point that differs in image coordinates from the last one
    /// goes on the outline and is recorded.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current, bool moved) override;
    /// A line from the previous to the current point in the view's port, once moved and unless
    /// the two are the same; never erased.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;

    /// The outline rebuilt from the recorded points (image coordinates); empty when they all lie
    /// beyond one edge of `rectangle` (above, left of, at or below, at or right of it). The
    /// bounds are kept within the rectangle.
    void ClipShape(const Rect16& rectangle) override;
    /// `ClipShape` with the image's rectangle.
    void MakeShape() override;
    /// Fills the outline (`FramePolygon`).
    void PaintShape(TTiledImagePort& port) override;
    /// The outline's bounding box.
    void GetShapeBounds(Rect16& bounds) override;
    /// Frees the recorded points and the outline.
    void DisposeShape() override;

    const KPolygon& GetOutline() const { return fOutline; }
    /// The recorded view points.
    int32_t CountRecordedPoints() const { return int32_t(fPoints.Count()); }
    /// Recorded point `index` (from 1).
    Point32 GetRecordedPoint(int32_t index) const;

private:
    KPolygon fOutline;
    TDynamicArray fPoints{int16_t(sizeof(Point32))}; ///< view points {v, h}
    Point16 fLastPoint;
    Rect16 fClipRect;
};

/// Scrolls the image view by dragging its content, yielding every 15 ticks.
class TImageScrollTracker : public KAutoScrollTracker {
public:
    TImageScrollTracker(int32_t number, TPlugInImageDocument* document, KView* view, KView* scroller, Point32 start);

    /// Yields when the slice is over, then the framework's answer.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current, bool moved) override;
};

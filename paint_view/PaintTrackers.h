// paint_view/PaintTrackers.h - the tracking commands the paint tools post at a mouse-down: each
// follows the mouse in the 3D view from button-down to button-up and then becomes the paint
// edit it made. Main thread only.
#pragma once

#include "framework/KTracker.h"

#include <cstdint>

class EVView;
class PaintViewModule;

/// Command numbers the paint trackers carry (the select and render-rectangle trackers carry 0).
constexpr int32_t kBrushStrokeCommand = 9880;
constexpr int32_t kPolygonPointCommand = 9881;
constexpr int32_t kClosePolygonCommand = 9882;
constexpr int32_t kPickShapeCommand = 9883;
constexpr int32_t kNewRectShapeCommand = 9887;
constexpr int32_t kNewOvalShapeCommand = 9888;
constexpr int32_t kImageRegionCommand = 9891;

/// The base of the paint trackers: the document the trackers it hands over to are made for, and
/// the module that owns the view's window.
// FIXME(3D paint 5): the trackers only
// carry their command numbers; tracking, picking and the edits they make come with that item.
class TPaintTracker : public KTracker {
public:
    /// A drag in `view` (not owned) from `start` (view coordinates), scrolling `scroller` (may be
    /// null); `document` (may be null: the view) is the target. Cannot undo, changes nothing.
    TPaintTracker(int32_t command, KCommandHandler* document, EVView* view, KView* scroller, Point32 start);

    KCommandHandler* GetDocument() const { return fDocument; }
    /// The paint module owning the view's window (null when the owner is none or not a paint
    /// module).
    PaintViewModule* GetOwnerModule() const { return fOwner; }

private:
    KCommandHandler* fDocument;
    PaintViewModule* fOwner = nullptr;
};

/// Trackers that pick a point on an object's surface and edit its painted-shape list.
class TPaintTargetTracker : public TPaintTracker {
public:
    using TPaintTracker::TPaintTracker;
};

/// Tool 9810 with a brush: paints a stroke into a region shape.
class TBrushStrokeTracker : public TPaintTargetTracker {
public:
    TBrushStrokeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TPaintTargetTracker(kBrushStrokeCommand, document, view, scroller, start) {}
};

/// Tool 9830: renders a dragged rectangle of the view.
class TRenderRectTracker : public TPaintTracker {
public:
    TRenderRectTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TPaintTracker(0, document, view, scroller, start) {}
};

/// Drags a rectangle in UV space.
class TUVRectTracker : public TPaintTargetTracker {
public:
    using TPaintTargetTracker::TPaintTargetTracker;
};

/// Makes a new shape by dragging its bounds.
class TNewShapeTracker : public TUVRectTracker {
public:
    using TUVRectTracker::TUVRectTracker;
};

/// Tool 9805: a new rectangle shape.
class TNewRectShapeTracker : public TNewShapeTracker {
public:
    TNewRectShapeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TNewShapeTracker(kNewRectShapeCommand, document, view, scroller, start) {}
};

/// Tool 9807: a new oval shape.
class TNewOvalShapeTracker : public TNewShapeTracker {
public:
    TNewOvalShapeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TNewShapeTracker(kNewOvalShapeCommand, document, view, scroller, start) {}
};

/// Tool 9810 without a brush: a new region shape whose mask is an image file.
class TImageRegionTracker : public TNewShapeTracker {
public:
    TImageRegionTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TNewShapeTracker(kImageRegionCommand, document, view, scroller, start) {}
};

/// Tool 9806: adds a point to the polygon being drawn.
class TPolygonPointTracker : public TPaintTargetTracker {
public:
    TPolygonPointTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TPaintTargetTracker(kPolygonPointCommand, document, view, scroller, start) {}
};

/// Tool 9806, double click: closes the polygon being drawn.
class TClosePolygonTracker : public TPaintTargetTracker {
public:
    TClosePolygonTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TPaintTargetTracker(kClosePolygonCommand, document, view, scroller, start) {}
};

/// Tool 9820: opens the shader of the shape under the mouse.
class TPickShapeTracker : public TPaintTargetTracker {
public:
    TPickShapeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start)
        : TPaintTargetTracker(kPickShapeCommand, document, view, scroller, start) {}
};

/// Tool 9800: selects a shape, then hands over to a move or resize tracker.
class TSelectShapeTracker : public TPaintTargetTracker {
public:
    /// `extend` (Shift at the mouse-down) toggles the clicked shape instead of selecting it alone.
    TSelectShapeTracker(KCommandHandler* document, EVView* view, KView* scroller, Point32 start, bool extend)
        : TPaintTargetTracker(0, document, view, scroller, start), fExtend(extend ? 1 : 0) {}

    bool ExtendsSelection() const { return fExtend != 0; }

private:
    uint8_t fExtend;
};

// shape_editor/THandleTracker.h - the trackers that shape a path's curves by dragging control
// handles: a handle with its opposite kept smooth, the point tool's symmetric handles and its
// smooth/corner switch, and the pen that adds a point to an open path or starts a new one.
//
// All are `TShapeTracker`s (TShapeTracker.h) with number 1550; a handle drag always leaves a
// command. Main thread.
#pragma once

#include "shape_editor/TShapeTracker.h"
#include "shapes2d/TControlPoint.h"

class TPathShape;
class TSegment;

/// True when A or B is null or the handles A and B of point P do not lie on one line through
/// P (their slopes differ by 0.1 or more; one horizontal and the other not).
bool HandlesFormCorner(const TControlPoint* point, const TControlPoint* a, const TControlPoint* b);

/// Drags one handle of a path point.
class THandleTracker : public TShapeTracker {
public:
    /// How the opposite handle follows.
    enum Mode : int16_t { kKeepSmooth = 0, kSymmetric = 1, kIndependent = 2 };

    /// Failure -5 when `handle` belongs to no point of `path`. Keeping smooth a point whose
    /// handles form a corner drags the handle alone.
    THandleTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                   TPathShape* path, TControlPoint* handle, int16_t mode);

    /// The path's bounds are invalidated between the hooks.
    void DoIt() override;
    /// Unless no-swap, the two handles and their saved records exchange all their fields.
    void UndoIt() override;
    void RedoIt() override;
    /// Grid-snapped; with Shift along the eight directions from the point.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    int16_t GetMode() const { return fMode; }
    TControlPoint* GetHandle() const { return fHandle; }
    /// The path point whose handle is dragged.
    TControlPoint* GetAnchor() const { return fAnchor; }
    TPathShape* GetPath() const { return fPath; }
    TControlPoint* GetOpposite() const { return fOpposite; }

protected:
    /// The handle records and their saved copies exchange (unless no-swap); bounds invalidated.
    void SwapHandles();

    TPathShape* fPath;
    TControlPoint* fAnchor;
    TControlPoint* fHandle;
    TControlPoint* fOpposite = nullptr;
    TControlPoint fSavedHandle;
    TControlPoint fSavedOpposite;
    int16_t fMode;
    Vector2 fPrevious, fCurrent;
    uint8_t fJump = 0;
    uint8_t fNoSwap = 0;
};

/// The pen's tracker: the segment it added (or the new path) and the drag of its handle.
class TPenTracker : public THandleTracker {
public:
    TPenTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                TPathShape* path, TControlPoint* handle, bool newPath, TSegment* newSegment, bool close,
                bool atEnd);
    /// While undone: the new path, or the new segment with its controls and its new end point.
    ~TPenTracker() override;

    /// A cubic the drag pulled no handle out of becomes straight outside host editors.
    void DoIt() override;
    /// The new path leaves the drawing, or the new segment leaves the path (a closing click
    /// reopens it) and the former end point is selected.
    void UndoIt() override;
    void RedoIt() override;

    TSegment* GetNewSegment() const { return fNewSegment; }
    bool IsNewPath() const { return fNewPath != 0; }
    /// Whether the click closed the path.
    bool IsClosing() const { return fClose != 0; }
    /// Whether the path grew at its last point (else at its first).
    bool IsAtEnd() const { return fAtEnd != 0; }

private:
    /// Selects `point` alone in the path.
    void SelectPoint(TControlPoint* point);

    uint8_t fNewPath;
    TSegment* fNewSegment;
    uint8_t fClose;
    uint8_t fAtEnd;
    uint8_t fOwnsRecords = 0;
};

/// The pen tool's mouse-down: extends the editor's open path at its selected end (a click within
/// 2 pixels of its other end closes it) or starts a new path. Failure -1 when no handle is found
/// to drag.
TPenTracker* MakePenTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor);

/// The point tool on a point: straight segments at the point become cubics and the drag pulls
/// symmetric handles out of it.
class TConvertPointTracker : public THandleTracker {
public:
    /// `oldIncoming`, `oldOutgoing`: the straight segments replaced (null when none) and their
    /// 1-based indices.
    TConvertPointTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                         TPathShape* path, TControlPoint* handle, TSegment* oldIncoming,
                         int32_t incomingIndex, TSegment* oldOutgoing, int32_t outgoingIndex);
    /// While done the old segments; while undone the cubics with their controls.
    ~TConvertPointTracker() override;

    void UndoIt() override;
    void RedoIt() override;
    /// Each kept segment exchanges places with the one now at its index.
    virtual void SwapSegments();

private:
    TSegment* fOldIncoming;
    int32_t fIncomingIndex;
    TSegment* fOldOutgoing;
    int32_t fOutgoingIndex;
    uint8_t fSwapped = 0;
};

/// The point tool's mouse-down on a point of `path`.
TConvertPointTracker* MakeConvertPointTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                              TShapeEditor* editor, TPathShape* path, TControlPoint* point);

/// The point tool on a handle: a smooth point becomes a corner (the handle moves alone), a
/// corner becomes smooth (the opposite follows symmetrically).
class TBreakHandleTracker : public THandleTracker {
public:
    TBreakHandleTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                        TPathShape* path, TControlPoint* handle);
};

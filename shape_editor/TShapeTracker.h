// shape_editor/TShapeTracker.h - the mouse trackers of the 2D shape editor: their base with the
// coordinate and constraint operations, and the trackers that move the selection, rotate a
// shape, resize a shape by a corner of its bounds and select with a rectangle.
//
// A tracker follows one drag in the editor's pane view; when the drag changed the drawing it
// stays behind as the undoable command of that change. Device points are the pane view's
// ({v, h}); drawing points are taken through the editor's port and link. DoIt, UndoIt and RedoIt
// bracket their work with the edit observer and the editor like the commands
// (TShapeCommand.h). Main thread.
#pragma once

#include "foundation/Vector.h"
#include "framework/KTracker.h"

#include <cstdint>
#include <memory>

class TPointerList;
class TShape2D;
class TShapeDocument;
class TShapeEditObserver;
class TShapeEditor;
struct TControlPoint;

/// O + (P - O) with the offset turned to the nearest of the eight directions (multiples of
/// 45°): on an axis the other component becomes 0, on a diagonal both take the larger one's
/// magnitude. An angle on a sector boundary (odd multiples of 22.5°) belongs to the lower sector.
Vector2 SnapToEightDirections(Vector2 origin, Vector2 point);
/// O + (P - O) put on the nearer diagonal through O (squares and circles); P itself when it lies
/// straight above or below O.
Vector2 SnapToDiagonal(Vector2 origin, Vector2 point);
/// The point of the line through `linePoint` along `direction` (a unit vector) nearest `point`.
Vector2 ProjectOnLine(Vector2 linePoint, Vector2 point, Vector2 direction);

/// The base of the shape editor's trackers: the handler is target and context, the editor's
/// pane view the tracking view and its scroller the scroller.
class TShapeTracker : public KTracker {
public:
    /// Whether a drawing point is snapped to the editor's grid.
    enum class Snap { No, Grid };

    /// Failure -5 when `editor` is null or has no drawing. `start`: the mouse-down point in the
    /// pane view.
    TShapeTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                  bool canUndo = true, bool causesChange = true);
    ~TShapeTracker() override;

    /// Attaches `observer` (owned from now on; null for none), replacing and deleting any other.
    void SetFeedback(TShapeEditObserver* observer);
    TShapeEditObserver* GetObserver() const { return fObserver.get(); }
    TShapeEditor* GetEditor() const { return fEditor; }
    TShapeDocument* GetDrawing() const { return fDrawing; }
    /// Whether the drag ended without a change.
    bool IsAbandoned() const { return fAbandoned != 0; }
    /// With `skip` (off by default), the selection-move, handle, point-conversion and pen
    /// trackers leave the drawing as it is on Undo and Redo and only call the observer and the
    /// editor: for host editors whose observer rebuilds the drawing itself.
    void SetSkipUndoRedoWork(bool skip) { fSkipUndoRedoWork = skip ? 1 : 0; }
    bool SkipsUndoRedoWork() const { return fSkipUndoRedoWork != 0; }

    /// AfterDo, `TShapeEditor::CommandDone`. Subclasses open with BeforeDo and end with this.
    void DoIt() override;
    /// AfterRedo, `TShapeEditor::CommandRedone`.
    void RedoIt() override;
    /// AfterUndo, `TShapeEditor::CommandUndone`.
    void UndoIt() override;
    /// The observer's constrain hook, then the framework's.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    /// Nothing.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// The observer's mouse hook, then the framework's (no command when the mouse is released
    /// outside the pane view).
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    /// The pane point in the drawing: through the port and back through the editor's link;
    /// with `snap` on the editor's grid.
    Vector2 ToDrawing(Point32 device, Snap snap) const { return ToDrawing(*fEditor, device, snap); }
    static Vector2 ToDrawing(TShapeEditor& editor, Point32 device, Snap snap);
    /// The drawing point in the pane: through the link and the port.
    Point32 ToDevice(Vector2 point) const { return ToDevice(*fEditor, point); }
    static Point32 ToDevice(TShapeEditor& editor, Vector2 point);

protected:
    /// Pixels the mouse must move on either axis before a drag counts as moved.
    static constexpr int16_t kHysteresis = 2;
    /// When the constrained drawing point equals the previous one, the next device point goes
    /// back to the previous one, so that the framework sees no movement.
    static void KeepPreviousWhenSame(Vector2 current, Vector2 previous, Point32 previousDevice,
                                     Point32& next);
    /// Marks the tracker abandoned and tells the editor; the answer for TrackMouse: none.
    KCommand* Abandon();
    /// The drag is the one that began (phase 0): the framework's anchor, previous and current
    /// point all become `device`.
    static void PlaceDevicePoints(Point32 device, Point32& anchor, Point32& previous, Point32& current);

    TShapeEditor* fEditor;
    TShapeDocument* fDrawing;
    std::unique_ptr<TShapeEditObserver> fObserver;
    uint8_t fAbandoned = 0;
    uint8_t fSkipUndoRedoWork = 0;
};

/// 1550: drags the selected shapes and points.
class TMoveTracker : public TShapeTracker {
public:
    /// `shapes`: the shapes moved (the list is owned from now on, the shapes are not);
    /// `anchorPoint`: the point under the mouse, or null.
    TMoveTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                 TPointerList* shapes, TControlPoint* anchorPoint);
    ~TMoveTracker() override;

    /// Only the notifications: the move is done while tracking.
    void DoIt() override;
    /// The root group moves its selection back by the drag's offset.
    void UndoIt() override;
    /// The root group moves its selection by the drag's offset again.
    void RedoIt() override;
    /// Grid-snapped; with Shift along the eight directions from the start.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

private:
    std::unique_ptr<TPointerList> fShapes;
    TControlPoint* fAnchorPoint;
    Vector2 fStart, fPrevious, fCurrent;
};

/// 1550: turns one shape about the centre of its bounds.
class TRotateTracker : public TShapeTracker {
public:
    TRotateTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                   TShape2D* shape);

    /// Only the notifications.
    void DoIt() override;
    /// Turns the shape about the centre by -angle.
    void UndoIt() override;
    /// Turns it by +angle.
    void RedoIt() override;
    /// With Shift the mouse snaps to multiples of 45° from the start direction.
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    /// Radians turned so far (counter-clockwise positive).
    float GetAngle() const { return fAngle; }
    Vector2 GetCentre() const { return fCentre; }

private:
    /// Turns the shape about the centre by `angle` radians.
    void Rotate(float angle);

    TShape2D* fShape;
    Vector2 fCentre;
    Vector2 fStartDirection;
    float fAngle = 0;
    float fPreviousAngle = 0;
    int16_t fSide = 0;
    Vector2 fStart, fPrevious, fCurrent;
};

/// 1550: drags a corner of a shape's bounds while the opposite corner stays.
class TResizeTracker : public TShapeTracker {
public:
    /// Keeps a copy of the shape as it was.
    TResizeTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                   TShape2D* shape, Vector2 dragged, Vector2 fixed);
    /// Deletes the before and after copies.
    ~TResizeTracker() override;

    /// Keeps a copy of the shape as it is now.
    void DoIt() override;
    /// The shape takes the before copy's positions.
    void UndoIt() override;
    /// The shape takes the after copy's positions.
    void RedoIt() override;
    /// Grid-snapped; with Shift on the line from the fixed corner through the dragged one
    /// (proportional).
    void TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next, bool moved) override;
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    /// For host editors: the shape scales about the middle of its bounds instead of the fixed
    /// corner.
    virtual void ScaleFromCentre();
    /// The corner dragged and the one that stays (drawing coordinates).
    Vector2 GetDragged() const { return fDragged; }
    Vector2 GetFixed() const { return fFixed; }

private:
    /// Scales the shape about the fixed corner from the previous to the current point. When the
    /// previous point lies on the fixed corner's x or y (no ratio on that axis) the shape starts
    /// again from its before copy and is scaled in one step from the dragged corner.
    void ScaleToCurrent();
    /// Scales the shape about the fixed corner.
    void Scale(float sx, float sy);

    TShape2D* fShape;
    std::unique_ptr<TShape2D> fBefore;
    std::unique_ptr<TShape2D> fAfter;
    Vector2 fDragged, fFixed;
    Vector2 fDirection;
    uint8_t fCentred = 0;
    Vector2 fStart, fPrevious, fCurrent;
};

/// 0: selects the points and shapes inside a rectangle; not kept for undo.
class TMarqueeTracker : public TShapeTracker {
public:
    /// `extend`: toggles the selection inside the rectangle against the one at the start
    /// instead of replacing it.
    TMarqueeTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                    bool extend);
    ~TMarqueeTracker() override;

    /// Sets every path's path-selected flag from its points, then
    /// `TShapeEditor::SelectionChanged`.
    void DoIt() override;
    /// The rectangle drawn into the pane's port.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

private:
    /// Selects what lies in the rectangle of the two pane points.
    void SelectInside(Point32 anchor, Point32 current);

    uint8_t fExtend;
    std::unique_ptr<TPointerList> fBefore;
};

// shape_editor/TCreateShapeTracker.h - the trackers that draw a new rectangle, ellipse, regular
// polygon or rounded rectangle by dragging a box.
//
// The new shape is a closed path inside a new group at the top of the drawing while it is
// drawn; the finished drag is the undoable command that adds it. Main thread.
#pragma once

#include "shape_editor/TShapeTracker.h"

class TPathShape;
class TSegment;
class TShapeGroup;
struct TControlPoint;

/// A side from `a` to `b`: with `curved` a cubic whose controls are copies of a and b placed at a
/// third and two thirds of the way, else a straight segment. Owned by the caller.
TSegment* MakeSideSegment(TControlPoint* a, TControlPoint* b, bool curved);

/// The base of the creation trackers.
class TCreateShapeTracker : public TShapeTracker {
public:
    /// The number is 0 as the editor passes it.
    TCreateShapeTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor);
    /// While undone (or abandoned) the group with the shape.
    ~TCreateShapeTracker() override;

    /// The new shape for the mouse-down point; its group on top of the drawing, selected alone
    /// afterwards. Failure -5 when no shape is made. Run once right after construction.
    void Setup();
    /// The group is selected.
    void DoIt() override;
    /// The group leaves the drawing.
    void UndoIt() override;
    /// The same group goes back on top, selected.
    void RedoIt() override;
    /// Reshapes the shape to the box of the drag.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    /// The shape for the mouse point (owned by the caller until `Setup` places it).
    virtual TPathShape* CreateShape(Point32 mouse) = 0;
    /// Fits the shape to the box of the two pane points.
    virtual void Reshape(Point32 anchor, Point32 current) = 0;

    TPathShape* GetShape() const { return fShape; }
    TShapeGroup* GetGroup() const { return fGroup; }

protected:
    /// The box of the drag in drawing coordinates (grid-snapped; with Shift, or with Shift
    /// remembered at mouse-up, square).
    struct TBox {
        float left, right, bottom, top;
    };
    TBox ComputeBox(Point32 anchor, Point32 current) const;
    /// Every cubic side gets its controls at a third and two thirds of the side.
    void PlaceSideControls();
    /// Ends the drag without a shape: the group leaves the drawing, no command.
    KCommand* Cancel();

    TPathShape* fShape = nullptr;
    TShapeGroup* fGroup = nullptr;
    uint8_t fOwnsGroup = 0;
    /// Shift at mouse-up (polygon and rounded rectangle).
    uint8_t fShiftAtUp = 0;
};

/// Tool 7: a rectangle starting at its bottom-left corner, counter-clockwise.
class TRectangleTracker : public TCreateShapeTracker {
public:
    using TCreateShapeTracker::TCreateShapeTracker;
    TPathShape* CreateShape(Point32 mouse) override;
    void Reshape(Point32 anchor, Point32 current) override;
};

/// Tool 8: an ellipse of four cubics, clockwise from its left middle.
class TOvalTracker : public TCreateShapeTracker {
public:
    using TCreateShapeTracker::TCreateShapeTracker;
    TPathShape* CreateShape(Point32 mouse) override;
    /// Failure 1021 when the first side is not a cubic.
    void Reshape(Point32 anchor, Point32 current) override;
};

/// Tool 9: a regular polygon in the box, its first point at the top middle; the number of sides
/// is asked at every mouse-up.
class TPolygonTracker : public TCreateShapeTracker {
public:
    TPolygonTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor);
    TPathShape* CreateShape(Point32 mouse) override;
    void Reshape(Point32 anchor, Point32 current) override;
    /// At mouse-up the sides dialog; cancelled, the polygon goes and no command is left.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

    /// The shape becomes (or a new shape is) a closed polygon of `n` sides, all its points at the
    /// drag's anchor. Fewer than 3 sides keep the current polygon.
    void MakePolygon(int16_t n);
    /// Places the points on the ellipse of the box.
    void PlacePolygon(const TBox& box);
    int16_t GetSides() const { return fSides; }

private:
    int16_t fSides = 6;
};

/// Tool 10: a rectangle with corners rounded by the radii the host editor asks for.
class TRoundRectTracker : public TRectangleTracker {
public:
    using TRectangleTracker::TRectangleTracker;
    /// At mouse-up `TShapeEditor::AskSize` (failure 1022 in the base editor); cancelled, the
    /// shape goes and no command is left.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// The shape becomes the rounded rectangle of the drag's box with the radii.
    void MakeRoundRect(Vector2 radii);

private:
    /// The drag's box as the mouse went up.
    Point32 fAnchorForRound, fCurrentForRound;
};

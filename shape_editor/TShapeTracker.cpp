// shape_editor/TShapeTracker.cpp - the tracker base, the snapping operations and the move,
// rotate, resize and marquee trackers.
#include "shape_editor/TShapeTracker.h"

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawingPort.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "framework/KView.h"
#include "framework/ModifierKeys.h"
#include "shape_editor/TShapeCommand.h"
#include "shape_editor/TShapeEditor.h"
#include "shapes2d/TControlPoint.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// The marquee's sides stay within the device range.
constexpr float kMarqueeLimit = 32767;
/// The fill mode that draws feedback straight to the target.
constexpr int32_t kFeedbackFillMode = 3;

/// The pane's port as the drawing sink.
TDrawingSink& PortOf(const TShapeEditor& editor) {
    // The port is dereferenced directly, so the editor must already have one when a tracker
    // converts points or draws feedback.
    return *editor.GetPort();
}

/// The editor's pane view; failure -5 without an editor.
KView* PaneOf(TShapeEditor* editor) {
    // The tracker's constructor calls this while building its base, before it reads the editor's
    // drawing, so a null editor fails here first.
    return FailIfNull(editor)->GetPaneView();
}

/// (cos, sin) of the rotation `angle` about `centre`, as a transform.
TDrawTransform RotationAbout(Vector2 centre, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Apply maps x' = a x + b y, y' = c x + d y: (c, -s, s, c) turns counter-clockwise.
    const float a = c, b = -s, cc = s, d = c;
    TDrawTransform transform;
    // The translation is the centre minus the turned centre, which makes the centre map to itself.
    // For centre (10, 0) and a quarter turn the matrix is (0, -1, 1, 0) and the translation (10,
    // -10), so (12, 0) goes to (10, 2).
    transform.SetMatrix(
        a, b, cc, d, {centre.x - (a * centre.x + b * centre.y), centre.y - (cc * centre.x + d * centre.y)});
    return transform;
}

} // namespace

// Snapping =======================================================================================

Vector2 SnapToEightDirections(Vector2 origin, Vector2 point) {
    constexpr double kPi = std::numbers::pi;
    Vector2 v = SubtractVector2(point, origin);
    // The angle lies between -pi and pi. Equal points give angle 0, fall into the first sector and
    // return the origin.
    const double theta = std::atan2(double(v.y), double(v.x));
    const double eighth = kPi / 8;
    // Sectors are tested in steps of 22.5 degrees, two steps to a direction. The smaller component
    // is overwritten from the larger one: offset (10, 3) is at about 17 degrees and becomes (10,
    // 0), while (10, 6) is at about 31 degrees and becomes (10, 10).
    if (theta > -eighth && theta <= eighth) {
        v.y = 0;
    } else if (theta > eighth && theta <= 2 * eighth) {
        v.y = v.x;
    } else if (theta > 2 * eighth && theta <= 3 * eighth) {
        v.x = v.y;
    } else if (theta > 3 * eighth && theta <= 5 * eighth) {
        v.x = 0;
    } else if (theta > 5 * eighth && theta <= 6 * eighth) {
        // In the second and fourth quadrants the components differ in sign, hence the negation:
        // offset (-6, 10) becomes (-10, 10).
        v.x = -v.y;
    } else if (theta > 6 * eighth && theta <= 7 * eighth) {
        v.y = -v.x;
    } else if (theta > 7 * eighth || theta <= -7 * eighth) {
        v.y = 0;
    } else if (theta > -7 * eighth && theta <= -6 * eighth) {
        v.y = v.x;
    } else if (theta > -6 * eighth && theta <= -5 * eighth) {
        v.x = v.y;
    } else if (theta > -5 * eighth && theta <= -3 * eighth) {
        v.x = 0;
    } else if (theta > -3 * eighth && theta <= -2 * eighth) {
        v.x = -v.y;
    } else {
        v.y = -v.x;
    }
    return AddVector2(origin, v);
}

Vector2 SnapToDiagonal(Vector2 origin, Vector2 point) {
    Vector2 v = SubtractVector2(point, origin);
    // A vertical offset has no finite slope. This also covers equal points, which would otherwise
    // divide zero by zero.
    if (v.x == 0) return point;
    const float m = v.y / v.x;
    // The slope picks the diagonal by its sign and the component to keep by its size. Offset (2,
    // -6) has slope -3 and becomes (6, -6); offset (6, -2) has slope -1/3 and becomes (6, -6) too.
    // A level offset has slope 0 and takes the falling diagonal: (5, 0) becomes (5, -5).
    if (m <= -1) {
        v.x = -v.y;
    } else if (m <= 0) {
        v.y = -v.x;
    } else if (m <= 1) {
        v.y = v.x;
    } else {
        v.x = v.y;
    }
    return AddVector2(origin, v);
}

Vector2 ProjectOnLine(Vector2 linePoint, Vector2 point, Vector2 direction) {
    // The dot product is a distance along the line only for a unit direction; a vector of length 2
    // would put the result four times too far out. With the line through (0, 0) along (0.6, 0.8),
    // the point (10, 0) gives 6 and lands on (3.6, 4.8).
    const float along = DotProduct2(direction, SubtractVector2(point, linePoint));
    return AddVector2(linePoint, direction.Scaled(along));
}

// TShapeTracker ==================================================================================

TShapeTracker::TShapeTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                             bool canUndo, bool causesChange)
    : KTracker(number, handler, canUndo, causesChange, handler, PaneOf(editor),
               PaneOf(editor)->GetScroller(false), start),
      fEditor(editor), fDrawing(FailIfNull(editor->GetDrawing())) {}

// Defined here because the header only declares the observer type, and the unique_ptr needs the
// complete type to delete it.
TShapeTracker::~TShapeTracker() = default;

void TShapeTracker::SetFeedback(TShapeEditObserver* observer) {
    // The former observer is deleted at this point, so pointers obtained from GetObserver before
    // the call must not be used after it.
    fObserver.reset(observer);
}

void TShapeTracker::DoIt() {
    // The observer hears of the change before the editor does; redo and undo keep the same order.
    if (fObserver) fObserver->AfterDo();
    fEditor->CommandDone(GetCommandNumber());
}

void TShapeTracker::RedoIt() {
    if (fObserver) fObserver->AfterRedo();
    fEditor->CommandRedone(GetCommandNumber());
}

void TShapeTracker::UndoIt() {
    if (fObserver) fObserver->AfterUndo();
    fEditor->CommandUndone(GetCommandNumber());
}

void TShapeTracker::TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next,
                                   bool moved) {
    // The move, rotate and resize trackers constrain first and call this last, so the hook gets
    // the point after their constraint. The constrained drawing point itself stays in their
    // fCurrent; `next` remains a device point.
    if (fObserver) fObserver->TrackConstrainHook(phase, anchor, previous, next, moved);
    KTracker::TrackConstrain(phase, anchor, previous, next, moved);
}

void TShapeTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {}

KCommand* TShapeTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                    bool moved) {
    // Subclasses do their own work for the phase before they call this, so the hook runs when the
    // drawing already shows the current step.
    if (fObserver) fObserver->TrackMouseHook(phase, anchor, previous, current, moved);
    return KTracker::TrackMouse(phase, anchor, previous, current, moved);
}

Vector2 TShapeTracker::ToDrawing(TShapeEditor& editor, Point32 device, Snap snap) {
    Vector2 user;
    // The port takes 16-bit coordinates, horizontal first, while Point32 holds the vertical one
    // first. Device points must fit in -32768 to 32767 to come through the narrowing unchanged.
    PortOf(editor).DevicePointToUser(user, int16_t(device.h), int16_t(device.v));
    if (TPointMapper* link = editor.GetLink()) {
        // The link works on three coordinates, and drawing points are flat, so the third is 0.
        const float source[3] = {user.x, user.y, 0};
        float result[2] = {user.x, user.y};
        link->Unmap(source, result, 0);
        user = {result[0], result[1]};
    }
    // Snapping comes after the link has been undone, so the grid is that of the drawing and not of
    // the pane.
    return snap == Snap::Grid ? editor.SnapPoint(user) : user;
}

Point32 TShapeTracker::ToDevice(TShapeEditor& editor, Vector2 point) {
    // The steps of ToDrawing in reverse order: the link first, then the port. The grid plays no
    // part here.
    if (TPointMapper* link = editor.GetLink()) {
        const float source[3] = {point.x, point.y, 0};
        float result[2] = {point.x, point.y};
        link->Map(source, result, 0);
        point = {result[0], result[1]};
    }
    int16_t h = 0, v = 0;
    PortOf(editor).UserPointToDevice(h, v, point);
    return Point32{v, h};
}

void TShapeTracker::KeepPreviousWhenSame(Vector2 current, Vector2 previous, Point32 previousDevice,
                                         Point32& next) {
    // The comparison is exact. It holds when two mouse positions are constrained to the same
    // drawing point, for example the same grid point.
    if (current == previous) next = previousDevice;
}

KCommand* TShapeTracker::Abandon() {
    // TrackMouse keeps the null answer, still calls the base for the end phase and then returns
    // null, so no command is left for a drag without a change.
    fAbandoned = 1;
    fEditor->CommandAbandoned(GetCommandNumber());
    return nullptr;
}

void TShapeTracker::PlaceDevicePoints(Point32 device, Point32& anchor, Point32& previous, Point32& current) {
    anchor = previous = current = device;
}

// TMoveTracker ===================================================================================

TMoveTracker::TMoveTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                           TPointerList* shapes, TControlPoint* anchorPoint)
    : TShapeTracker(number, handler, start, editor), fShapes(shapes), fAnchorPoint(anchorPoint) {
    // The drag depends on TrackConstrain: during the continue phase it is the place where fCurrent
    // is computed, and TrackMouse just reads it.
    SetConstrain(true);
}

TMoveTracker::~TMoveTracker() = default;

void TMoveTracker::DoIt() {
    if (fObserver) fObserver->BeforeDo();
    TShapeTracker::DoIt();
}

void TMoveTracker::UndoIt() {
    if (fObserver) fObserver->BeforeUndo();
    // The offset is that of the whole drag, reversed: a drag from (10, 10) to (30, 20) is undone
    // by (-20, -10). It applies to the root's selection at the time of the call, so the moved
    // items must be selected again by then.
    if (!fSkipUndoRedoWork) fDrawing->GetRoot().MoveSelected(SubtractVector2(fStart, fCurrent), true, false);
    TShapeTracker::UndoIt();
}

void TMoveTracker::RedoIt() {
    if (fObserver) fObserver->BeforeRedo();
    if (!fSkipUndoRedoWork) fDrawing->GetRoot().MoveSelected(SubtractVector2(fCurrent, fStart), true, false);
    TShapeTracker::RedoIt();
}

void TMoveTracker::TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next,
                                  bool moved) {
    if (phase == kTrackContinue && moved) {
        fCurrent = ToDrawing(next, Snap::Grid);
        // The direction is taken from the start of the drag and not from the last step, so the
        // user can swing from one axis to another. From start (0, 0), the point (40, 5) becomes
        // (40, 0).
        if (IsShiftKeyDown()) fCurrent = SnapToEightDirections(fStart, fCurrent);
        KeepPreviousWhenSame(fCurrent, fPrevious, previous, next);
    }
    TShapeTracker::TrackConstrain(phase, anchor, previous, next, moved);
}

KCommand* TMoveTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                   bool moved) {
    KCommand* answer = this;
    if (phase == kTrackBegin) {
        fThreshold = Point16{kHysteresis, kHysteresis};
        // A grabbed point starts from its own position, even off the grid, so the first snapped
        // step carries it onto the grid: from (13, 7) to (20, 10) the selection moves by (7, 3).
        // Without a grabbed point both ends are snapped, and items off the grid keep their
        // distance from it.
        fStart = fAnchorPoint ? fAnchorPoint->Position() : ToDrawing(current, Snap::Grid);
        PlaceDevicePoints(ToDevice(fStart), anchor, previous, current);
        fPrevious = fCurrent = fStart;
    } else if (phase == kTrackContinue && HasMoved() && moved) {
        // The shapes already moved in earlier steps, so just the difference from the last point is
        // applied.
        const Vector2 delta = SubtractVector2(fCurrent, fPrevious);
        if (delta != Vector2{}) {
            fDrawing->GetRoot().MoveSelected(delta, true, false);
            // The grabbed point is set to the absolute position after the relative move, so it
            // sits on fCurrent whatever rounding the added offset brought.
            if (fAnchorPoint) fAnchorPoint->MoveTo(fCurrent, true);
        }
    } else if (phase == kTrackEnd) {
        // The exclusions last for one drag and are dropped at its end, whether or not the drag is
        // abandoned.
        fEditor->GetExcludedShapes().RemoveAll();
        // A drag that comes back exactly to its start counts as no change, even if the shapes
        // moved in between.
        if (!HasMoved() || fStart == fCurrent) answer = Abandon();
    }
    fPrevious = fCurrent;
    KCommand* base = TShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
    return answer ? base : nullptr;
}

// TRotateTracker =================================================================================

TRotateTracker::TRotateTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                               TShape2D* shape)
    : TShapeTracker(number, handler, start, editor), fShape(FailIfNull(shape)) {
    SetConstrain(true);
    const TShapeBounds& bounds = fShape->GetBounds();
    // The centre is taken once. The bounds of a turning shape change with its angle, so a centre
    // computed anew at each step would wander, and undo would turn about a different point.
    fCentre = {(bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2};
}

void TRotateTracker::Rotate(float angle) {
    // The turn is added to the shape's present position. Tracking therefore passes the difference
    // between two angles, while undo and redo pass the whole angle.
    fShape->ApplyTransform(RotationAbout(fCentre, angle), false);
}

void TRotateTracker::DoIt() {
    if (fObserver) fObserver->BeforeDo();
    TShapeTracker::DoIt();
}

void TRotateTracker::UndoIt() {
    if (fObserver) fObserver->BeforeUndo();
    Rotate(-fAngle);
    TShapeTracker::UndoIt();
}

void TRotateTracker::RedoIt() {
    if (fObserver) fObserver->BeforeRedo();
    Rotate(fAngle);
    TShapeTracker::RedoIt();
}

void TRotateTracker::TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next,
                                    bool moved) {
    if (phase == kTrackContinue && moved) {
        // The grid is left out, since only the direction from the centre matters and snapping
        // would make the angle jump.
        fCurrent = ToDrawing(next, Snap::No);
        if (IsShiftKeyDown()) {
            Vector2 d;
            SubtractVector2(fCurrent, fCentre).GetUnit(d);
            const float c = DotProduct2(fStartDirection, d);
            constexpr float kCos22 = 0.9238739f, kCos67 = 0.3826904f, kDiagonal = 0.7071075f;
            // These are the values for a half turn, which stay when none of the tests below
            // applies.
            float cosine = -1, sine = 0;
            // The limits are the cosines of 22.5 and 67.5 degrees, halfway between the multiples
            // of 45. A mouse 60 degrees from the start direction has cosine 0.5, between the two
            // limits, and snaps to 45 degrees.
            if (c > kCos22) {
                cosine = 1;
            } else if (c > kCos67) {
                cosine = sine = kDiagonal;
            } else if (c > -kCos67) {
                cosine = 0;
                sine = 1;
            } else if (c > -kCos22) {
                cosine = -kDiagonal;
                sine = kDiagonal;
            }
            // The cosine is the same for a left and a right turn; the sign of the cross product
            // tells them apart.
            if (CrossProduct2(fStartDirection, d) < 0) sine = -sine;
            const Vector2 s = fStartDirection;
            // The start direction is turned by the chosen angle and set at distance 1 from the
            // centre. The distance has no effect on the turn, because TrackMouse reduces the
            // offset to a unit vector again.
            fCurrent = AddVector2(fCentre, {s.x * cosine - s.y * sine, s.x * sine + s.y * cosine});
        }
        KeepPreviousWhenSame(fCurrent, fPrevious, previous, next);
    }
    TShapeTracker::TrackConstrain(phase, anchor, previous, next, moved);
}

KCommand* TRotateTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                     bool moved) {
    KCommand* answer = this;
    if (phase == kTrackBegin) {
        fThreshold = Point16{kHysteresis, kHysteresis};
        fStart = ToDrawing(current, Snap::No);
        PlaceDevicePoints(ToDevice(fStart), anchor, previous, current);
        fPrevious = fCurrent = fStart;
        SubtractVector2(fStart, fCentre).GetUnit(fStartDirection);
    } else if (phase == kTrackContinue && HasMoved() && moved) {
        Vector2 d;
        SubtractVector2(fCurrent, fCentre).GetUnit(d);
        // Rounding can push the dot product of two unit vectors slightly past 1, and the square
        // root below would then be taken of a negative number.
        const float c = std::clamp(DotProduct2(fStartDirection, d), -1.0f, 1.0f);
        // Counter-clockwise from the start direction is the positive turn.
        float s = std::sqrt(1 - c * c);
        if (CrossProduct2(fStartDirection, d) < 0) s = -s;
        // The side of the first turning step is kept for the rest of the drag. It decides the sign
        // of an exact half turn, where the sine is 0 and gives none.
        if (fSide == 0) fSide = s >= 0 ? 1 : -1;
        if (s != 0) {
            fAngle = std::atan2(s, c);
        } else {
            fAngle = c > 0 ? 0 : std::numbers::pi_v<float> * fSide;
        }
        // The shape already stands at the previous angle. The jump at half a turn does no harm:
        // from 170 to -170 degrees the difference is -340, which is the same turn as +20.
        Rotate(fAngle - fPreviousAngle);
        fPreviousAngle = fAngle;
        fPrevious = fCurrent;
    } else if (phase == kTrackEnd) {
        if (!HasMoved() || fStart == fCurrent) answer = Abandon();
    }
    KCommand* base = TShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
    return answer ? base : nullptr;
}

// TResizeTracker =================================================================================

TResizeTracker::TResizeTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                               TShape2D* shape, Vector2 dragged, Vector2 fixed)
    : TShapeTracker(number, handler, start, editor), fShape(FailIfNull(shape)), fBefore(shape->Clone()),
      fDragged(dragged), fFixed(fixed) {
    SetConstrain(true);
    // The direction from the fixed to the dragged corner is taken before any scaling, so Shift
    // keeps the proportions the shape had at the start.
    SubtractVector2(fDragged, fFixed).GetUnit(fDirection);
}

TResizeTracker::~TResizeTracker() = default;

void TResizeTracker::ScaleFromCentre() {
    // A second call would take the middle of bounds that may have been scaled since.
    if (fCentred) return;
    fCentred = 1;
    const TShapeBounds& bounds = fShape->GetBounds();
    // The middle lies on the line between opposite corners, so fDirection stays valid: for (0, 0)
    // and (100, 50) it is (50, 25), in the same direction from the dragged corner.
    fFixed = {(bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2};
}

void TResizeTracker::DoIt() {
    if (fObserver) fObserver->BeforeDo();
    // The copy is taken at the end of the drag, when the shape has its final size, and gives
    // RedoIt the exact result without scaling again.
    fAfter.reset(fShape->Clone());
    TShapeTracker::DoIt();
}

void TResizeTracker::UndoIt() {
    if (fObserver) fObserver->BeforeUndo();
    // Saved positions are put back instead of applying the inverse scale, because a drag onto the
    // fixed corner's x or y scales by 0, which has no inverse. The bounds must be invalidated
    // after the positions are replaced.
    fBefore->AssignTo(*fShape);
    fShape->InvalidateBounds();
    TShapeTracker::UndoIt();
}

void TResizeTracker::RedoIt() {
    if (fObserver) fObserver->BeforeRedo();
    if (fAfter) fAfter->AssignTo(*fShape);
    fShape->InvalidateBounds();
    TShapeTracker::RedoIt();
}

void TResizeTracker::TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next,
                                    bool moved) {
    if (phase == kTrackContinue && moved) {
        fCurrent = ToDrawing(next, Snap::Grid);
        // Both factors come out equal on this line. With the fixed corner (0, 0) and the dragged
        // one (30, 40), the mouse at (30, 0) projects to (10.8, 14.4), which is 0.36 on either
        // axis. The projection follows the grid, so the result may lie off it.
        if (IsShiftKeyDown()) fCurrent = ProjectOnLine(fFixed, fCurrent, fDirection);
        KeepPreviousWhenSame(fCurrent, fPrevious, previous, next);
    }
    TShapeTracker::TrackConstrain(phase, anchor, previous, next, moved);
}

void TResizeTracker::Scale(float sx, float sy) {
    TDrawTransform transform;
    // The translation keeps the fixed corner in place: with fixed x 10 and factor 2, x 15 becomes
    // 30 - 10 = 20, and 10 stays 10.
    transform.SetMatrix(sx, 0, 0, sy, {(1 - sx) * fFixed.x, (1 - sy) * fFixed.y});
    fShape->ApplyTransform(transform, false);
}

void TResizeTracker::ScaleToCurrent() {
    if (fPrevious.x != fFixed.x && fPrevious.y != fFixed.y) {
        // The shape already fits the previous point, so the factors are relative to it. With the
        // fixed corner (0, 0), going from (20, 10) to (30, 5) scales by 1.5 and 0.5. Crossing the
        // fixed corner makes a factor negative and mirrors the shape.
        Scale((fCurrent.x - fFixed.x) / (fPrevious.x - fFixed.x),
              (fCurrent.y - fFixed.y) / (fPrevious.y - fFixed.y));
        return;
    }
    // A flat shape has no ratio on that axis: start again from the shape as it was.
    const auto factor = [](float current, float dragged, float fixed) {
        // An axis on which the shape had no extent at the start keeps factor 1, which avoids
        // dividing by zero.
        return dragged == fixed ? 1.0f : (current - fixed) / (dragged - fixed);
    };
    // Once an axis is scaled to 0 its positions have merged, and no factor can spread them again;
    // the before copy still has them.
    fBefore->AssignTo(*fShape);
    fShape->InvalidateBounds();
    Scale(factor(fCurrent.x, fDragged.x, fFixed.x), factor(fCurrent.y, fDragged.y, fFixed.y));
}

KCommand* TResizeTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                     bool moved) {
    KCommand* answer = this;
    if (phase == kTrackBegin) {
        fThreshold = Point16{kHysteresis, kHysteresis};
        // The drag starts at the exact corner and not at the mouse-down point, so a slightly
        // missed click does not resize the shape by the miss.
        fStart = fDragged;
        PlaceDevicePoints(ToDevice(fStart), anchor, previous, current);
        fPrevious = fCurrent = fStart;
    } else if (phase == kTrackContinue && HasMoved() && moved) {
        ScaleToCurrent();
        fPrevious = fCurrent;
    } else if (phase == kTrackEnd) {
        if (!HasMoved() || fStart == fCurrent) answer = Abandon();
    }
    KCommand* base = TShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
    return answer ? base : nullptr;
}

// TMarqueeTracker ================================================================================

namespace {

/// The marquee's rectangle in drawing coordinates and the points selected at its start.
struct TMarqueeArea {
    TShapeBounds rect;
    // Borrowed from the tracker; null when the marquee replaces the selection, and then no point
    // counts as selected before.
    const TPointerList* before;
};

void SelectPointInArea(TControlPoint* point, void* data) {
    const auto& area = *static_cast<const TMarqueeArea*>(data);
    const bool wasSelected = area.before && area.before->IndexOf(point) != 0;
    if (area.rect.Contains(point->Position())) {
        // The new state comes from the state at the start and not from the present flag. This runs
        // again at each mouse move, and toggling the present flag would make points inside
        // flicker.
        point->selected = wasSelected ? 0 : 1;
    } else if (!wasSelected) {
        // A point taken in by an earlier rectangle loses its selection when the rectangle no
        // longer covers it.
        point->selected = 0;
    }
}

void CollectSelectedPoint(TControlPoint* point, void* data) {
    if (point->selected) static_cast<TPointerList*>(data)->Append(point);
}

void SetPathSelectedFromPoints(TPathShape* path, void* data) {
    path->SetPathSelected(*static_cast<bool*>(data));
}

void CountSelectedPoint(TControlPoint* point, void* data) {
    // The flag is only ever raised here, so the caller must clear it before each shape.
    if (point->selected) *static_cast<bool*>(data) = true;
}

} // namespace

TMarqueeTracker::TMarqueeTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                 TShapeEditor* editor, bool extend)
    : TShapeTracker(number, handler, start, editor, false, false), fExtend(extend ? 1 : 0) {}

TMarqueeTracker::~TMarqueeTracker() = default;

void TMarqueeTracker::DoIt() {
    TShapeGroup& root = fDrawing->GetRoot();
    for (int32_t i = 1; i <= root.CountChildren(); ++i) {
        TShape2D* shape = root.GetChild(i);
        bool anySelected = false;
        // The points must be visited before the paths, because the second pass hands the result of
        // the first to each path. One selected point marks all paths of this child.
        shape->ForEachPoint(CountSelectedPoint, &anySelected);
        shape->ForEachPath(SetPathSelectedFromPoints, &anySelected);
    }
    fEditor->SelectionChanged();
}

void TMarqueeTracker::SelectInside(Point32 anchor, Point32 current) {
    const Vector2 a = ToDrawing(anchor, Snap::No), c = ToDrawing(current, Snap::No);
    const auto limit = [](float value) { return std::clamp(value, -kMarqueeLimit, kMarqueeLimit); };
    // Taking the minimum and maximum lets the drag run in any direction: from (50, 10) to (20, 40)
    // gives x 20 to 50 and y 10 to 40.
    TMarqueeArea area{{limit(std::min(a.x, c.x)), limit(std::max(a.x, c.x)), limit(std::min(a.y, c.y)),
                       limit(std::max(a.y, c.y))},
                      fBefore.get()};
    TShapeGroup& root = fDrawing->GetRoot();
    for (int32_t i = 1; i <= root.CountChildren(); ++i) {
        TShape2D* shape = root.GetChild(i);
        // Paths are selected point by point; shapes of other kinds are taken whole or not at all.
        if (shape->GetKind() == kShapePath) {
            shape->ForEachPoint(SelectPointInArea, &area);
            shape->InvalidateBounds();
            continue;
        }
        const bool wasSelected = fBefore && fBefore->IndexOf(shape) != 0;
        const TShapeBounds& b = shape->GetBounds();
        // The comparisons are strict, so a shape that touches an edge is not inside: bounds from 0
        // to 50 fail against a rectangle from 0 to 100.
        const bool inside = b.minX > area.rect.minX && b.maxX < area.rect.maxX && b.minY > area.rect.minY &&
                            b.maxY < area.rect.maxY;
        if (inside) {
            shape->SetSelected(!wasSelected, false, nullptr);
        } else if (!wasSelected) {
            shape->SetSelected(false, false, nullptr);
        }
    }
}

void TMarqueeTracker::TrackFeedback(int32_t, Point32 anchor, Point32, Point32 current, bool, bool) {
    if (!HasMoved()) return;
    TPointMapper* link = fEditor->GetLink();
    const auto mapped = [link](Vector2 p) {
        if (!link) return p;
        const float source[3] = {p.x, p.y, 0};
        float result[2] = {p.x, p.y};
        link->Map(source, result, 0);
        return Vector2{result[0], result[1]};
    };
    const Vector2 a = ToDrawing(anchor, Snap::No), c = ToDrawing(current, Snap::No);
    // The corners are squared up in drawing coordinates and then mapped one by one, so with a link
    // the outline shows the area really tested, even where that is not upright in the pane. They
    // are listed in order around the rectangle.
    const Vector2 corners[4] = {mapped({c.x, c.y}), mapped({a.x, c.y}), mapped({a.x, a.y}),
                                mapped({c.x, a.y})};
    TDrawingSink& port = PortOf(*fEditor);
    TDrawFillMode mode;
    mode.mode = kFeedbackFillMode;
    port.BeginGroup(mode);
    // The modulo joins the last corner to the first and closes the outline.
    for (int i = 0; i < 4; ++i) port.DrawFeedbackLine(corners[i], corners[(i + 1) % 4]);
    port.EndGroup();
}

KCommand* TMarqueeTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                      bool moved) {
    if (phase == kTrackBegin) {
        if (fExtend) {
            fBefore = std::make_unique<TPointerList>();
            TShapeGroup& root = fDrawing->GetRoot();
            for (int32_t i = 1; i <= root.CountChildren(); ++i) {
                TShape2D* shape = root.GetChild(i);
                if (shape->GetKind() == kShapePath) {
                    // The list mixes points of paths with whole shapes of other kinds, matching
                    // the way SelectInside looks them up. It is filled before the first change to
                    // the selection.
                    shape->ForEachPoint(CollectSelectedPoint, fBefore.get());
                } else if (shape->IsSelected()) {
                    fBefore->Append(shape);
                }
            }
        } else {
            // The selection is cleared at mouse-down, so a plain click without a drag leaves
            // nothing selected.
            fDrawing->SetSelected(false, nullptr);
        }
    }
    if (HasMoved() && moved) SelectInside(anchor, current);
    return TShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
}

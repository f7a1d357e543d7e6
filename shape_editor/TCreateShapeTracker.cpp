// shape_editor/TCreateShapeTracker.cpp - the rectangle, ellipse, polygon and rounded-rectangle
// trackers.
#include "shape_editor/TCreateShapeTracker.h"

#include "draw2d/BezierShapes.h"
#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawingPort.h"
#include "foundation/Failure.h"
#include "framework/ModifierKeys.h"
#include "shape_editor/AskValueDialog.h"
#include "shape_editor/TShapeCommand.h"
#include "shape_editor/TShapeEditor.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShapeDrawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

/// Where a side's controls lie: a third and two thirds of the way.
constexpr float kTwoThirds = 0.6666667f;
constexpr float kOneThird = 0.33333334f;
/// Half the quarter-ellipse constant: the control offset of an ellipse over its box's sides.
constexpr float kEllipseControl = 0.2761424f;
/// The failure of an ellipse whose sides are not cubics.
constexpr int16_t kNotAnEllipseFailure = 1021;
/// The fewest sides a polygon has.
constexpr int16_t kMinimumSides = 3;

/// A new point at `p`, owned by the caller.
TControlPoint* NewPointAt(Vector2 p) {
    auto* point = new TControlPoint;
    point->Set(p);
    return point;
}

// A weighted sum of two points. The callers' weights add up to 1, so the result lies on the line
// from a to b: (0,0) with 2/3 and (9,0) with 1/3 give (3,0).
Vector2 Between(Vector2 a, float ta, Vector2 b, float tb) {
    return {ta * a.x + tb * b.x, ta * a.y + tb * b.y};
}

/// A closed path of the sides (now owned by it).
void CloseWithSides(TPathShape& path, const std::vector<TSegment*>& sides) {
    for (TSegment* side : sides) path.InsertSegment(path.CountSegments() + 1, side);
    path.SetClosed(true);
    path.InvalidateBounds();
}

} // namespace

TSegment* MakeSideSegment(TControlPoint* a, TControlPoint* b, bool curved) {
    if (!curved) return new TLineSegment(a, b);
    // The controls start as copies of the end points and only their positions are changed. The
    // unique_ptrs hold them until the segment exists, so both are freed if its construction
    // throws.
    std::unique_ptr<TControlPoint> c1(TControlPoint::Clone(*a));
    std::unique_ptr<TControlPoint> c2(TControlPoint::Clone(*b));
    c1->MoveTo(Between(a->Position(), kTwoThirds, b->Position(), kOneThird), true);
    c2->MoveTo(Between(a->Position(), kOneThird, b->Position(), kTwoThirds), true);
    auto* side = new TCubicSegment(a, c1.get(), c2.get(), b);
    c1.release();
    c2.release();
    return side;
}

// TCreateShapeTracker ============================================================================

TCreateShapeTracker::TCreateShapeTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                         TShapeEditor* editor)
    : TShapeTracker(number, handler, start, editor) {}

// The group belongs to the drawing unless `UndoIt` or `Cancel` has taken it out and set
// fOwnsGroup; deleting it in another state would leave the drawing with a dangling child.
TCreateShapeTracker::~TCreateShapeTracker() {
    if (fOwnsGroup) delete fGroup;
}

// Kept out of the constructor because CreateShape is virtual and a call from the base constructor
// would not reach the derived class.
void TCreateShapeTracker::Setup() {
    std::unique_ptr<TPathShape> shape(FailIfNull(CreateShape(GetStartPoint())));
    auto group = std::make_unique<TShapeGroup>();
    group->AddChild(shape.get());
    fShape = shape.release();
    group->SetLink(fEditor->GetLink(), 0);
    TDrawStyle style;
    fEditor->GetPathStyle(style);
    fShape->SetStyle(style);
    fEditor->UpdateView(false);
    // The old selection is cleared while the new group is still outside the drawing; `DoIt`
    // selects the group later.
    fDrawing->SetSelected(false, nullptr);
    fEditor->UpdateView(true);
    fGroup = group.get();
    fDrawing->GetRoot().AddChild(group.release());
}

// Setup has already put the group into the drawing, so the first run adds nothing. It refreshes
// the bounds that the drag changed and selects the group.
void TCreateShapeTracker::DoIt() {
    if (fObserver) fObserver->BeforeDo();
    fGroup->InvalidateBounds();
    fGroup->SetSelected(true, false, nullptr);
    TShapeTracker::DoIt();
}

void TCreateShapeTracker::UndoIt() {
    if (fObserver) fObserver->BeforeUndo();
    // The group is taken out whole and kept, so that `RedoIt` can put the same object back. The
    // flag makes the destructor free it if no redo follows.
    fDrawing->GetRoot().RemoveChild(fGroup);
    fOwnsGroup = 1;
    TShapeTracker::UndoIt();
}

void TCreateShapeTracker::RedoIt() {
    if (fObserver) fObserver->BeforeDo();
    fDrawing->GetRoot().AddChild(fGroup);
    fOwnsGroup = 0;
    fGroup->InvalidateBounds();
    fGroup->SetSelected(true, false, nullptr);
    TShapeTracker::RedoIt();
}

KCommand* TCreateShapeTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                          bool moved) {
    // At mouse-up nothing is reshaped here, so a subclass can finish its shape first and then call
    // this method without losing the result.
    if (phase == kTrackContinue && HasMoved() && moved) Reshape(anchor, current);
    return TShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
}

// Sorting the corners keeps left <= right and bottom <= top whichever way the mouse went: a drag
// from (50,20) to (10,80) gives left 10, right 50, bottom 20, top 80.
TCreateShapeTracker::TBox TCreateShapeTracker::ComputeBox(Point32 anchor, Point32 current) const {
    const Vector2 a = ToDrawing(anchor, Snap::Grid);
    Vector2 c = ToDrawing(current, Snap::Grid);
    // The diagonal snap needs the real direction from the anchor, so it comes before the sorting.
    // fShiftAtUp stands in for the key after a dialog, when Shift may be up again.
    if (IsShiftKeyDown() || fShiftAtUp) c = SnapToDiagonal(a, c);
    return {std::min(a.x, c.x), std::max(a.x, c.x), std::min(a.y, c.y), std::max(a.y, c.y)};
}

// Works from the present end points, so these must be placed first. Straight sides are passed
// over. A side from (0,0) to (30,0) gets its controls at x = 10 and x = 20.
void TCreateShapeTracker::PlaceSideControls() {
    for (int32_t i = 1; i <= fShape->CountSegments(); ++i) {
        auto* cubic = dynamic_cast<TCubicSegment*>(fShape->GetSegment(i));
        if (!cubic) continue;
        const Vector2 a = cubic->GetStart()->Position(), b = cubic->GetEnd()->Position();
        cubic->GetControl1()->MoveTo(Between(a, kTwoThirds, b, kOneThird), true);
        cubic->GetControl2()->MoveTo(Between(a, kOneThird, b, kTwoThirds), true);
    }
}

// The callers first pass the mouse-up to TShapeTracker::TrackMouse, drop its result and return
// this null instead. The group is then left to the destructor.
KCommand* TCreateShapeTracker::Cancel() {
    fAbandoned = 1;
    fDrawing->GetRoot().RemoveChild(fGroup);
    fOwnsGroup = 1;
    fShape->InvalidateBounds();
    fEditor->CommandAbandoned(GetCommandNumber());
    return nullptr;
}

// TRectangleTracker ==============================================================================

TPathShape* TRectangleTracker::CreateShape(Point32 mouse) {
    const Vector2 p = ToDrawing(mouse, Snap::No);
    auto path = std::make_unique<TPathShape>();
    TControlPoint* points[4] = {NewPointAt(p), NewPointAt(p), NewPointAt(p), NewPointAt(p)};
    const bool curved = fEditor->IsHostEditor();
    std::vector<TSegment*> sides;
    // Neighbouring sides share one point object, so moving four points moves the whole outline.
    // The modulo joins the last side back to the first point.
    for (int i = 0; i < 4; ++i) sides.push_back(MakeSideSegment(points[i], points[(i + 1) % 4], curved));
    CloseWithSides(*path, sides);
    return path.release();
}

void TRectangleTracker::Reshape(Point32 anchor, Point32 current) {
    const TBox box = ComputeBox(anchor, current);
    const Vector2 corners[4] = {
        {box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}, {box.left, box.top}};
    for (int32_t i = 1; i <= 4; ++i) fShape->GetPoint(i)->MoveTo(corners[i - 1], true);
    PlaceSideControls();
    fShape->InvalidateBounds();
}

// TOvalTracker ===================================================================================

TPathShape* TOvalTracker::CreateShape(Point32 mouse) {
    const Vector2 p = ToDrawing(mouse, Snap::No);
    auto path = std::make_unique<TPathShape>();
    TControlPoint* ends[4] = {NewPointAt(p), NewPointAt(p), NewPointAt(p), NewPointAt(p)};
    std::vector<TSegment*> sides;
    for (int i = 0; i < 4; ++i)
        sides.push_back(new TCubicSegment(ends[i], NewPointAt(p), NewPointAt(p), ends[(i + 1) % 4]));
    CloseWithSides(*path, sides);
    return path.release();
}

void TOvalTracker::Reshape(Point32 anchor, Point32 current) {
    if (!dynamic_cast<TCubicSegment*>(fShape->GetSegment(1))) Failure(kNotAnEllipseFailure, 0);
    const TBox box = ComputeBox(anchor, current);
    // For a box from (0,0) to (100,100), kx and ky are 27.6 and mx and my are 50: the first curve
    // runs from (0,50) with controls (0,77.6) and (22.4,100) to (50,100).
    const float kx = (box.right - box.left) * kEllipseControl, ky = (box.top - box.bottom) * kEllipseControl;
    const float mx = (box.left + box.right) / 2, my = (box.bottom + box.top) / 2;
    const Vector2 curves[4][3] = {
        {{box.left, my + ky}, {mx - kx, box.top}, {mx, box.top}},
        {{mx + kx, box.top}, {box.right, my + ky}, {box.right, my}},
        {{box.right, my - ky}, {mx + kx, box.bottom}, {mx, box.bottom}},
        {{mx - kx, box.bottom}, {box.left, my - ky}, {box.left, my}},
    };
    fShape->GetSegment(1)->GetStart()->MoveTo({box.left, my}, true);
    for (int32_t i = 1; i <= 4; ++i) {
        auto* cubic = dynamic_cast<TCubicSegment*>(fShape->GetSegment(i));
        if (!cubic) Failure(kNotAnEllipseFailure, 0);
        cubic->GetControl1()->MoveTo(curves[i - 1][0], true);
        cubic->GetControl2()->MoveTo(curves[i - 1][1], true);
        // The fourth curve ends in the point where the first one starts, which was moved before
        // the loop.
        if (i < 4) cubic->GetEnd()->MoveTo(curves[i - 1][2], true);
    }
    fShape->InvalidateBounds();
}

// TPolygonTracker ================================================================================

TPolygonTracker::TPolygonTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                 TShapeEditor* editor)
    : TCreateShapeTracker(number, handler, start, editor) {}

TPathShape* TPolygonTracker::CreateShape(Point32 mouse) {
    // MakePolygon reads the anchor, now and when the number of sides changes, so it is stored
    // first. MakePolygon also sets fShape; Setup then assigns the same pointer again.
    fAnchor = mouse;
    MakePolygon(fSides);
    return fShape;
}

void TPolygonTracker::MakePolygon(int16_t n) {
    // The count comes from the user and from host editors: a polygon needs three sides.
    if (n < kMinimumSides && fShape) return;
    n = std::max(n, kMinimumSides);
    std::unique_ptr<TPathShape> made;
    // An existing shape is emptied and refilled, not replaced, because the group holds it as its
    // child.
    if (fShape) {
        fShape->Clear();
    } else {
        made = std::make_unique<TPathShape>();
    }
    TPathShape& path = fShape ? *fShape : *made;
    fSides = n;
    const Vector2 p = ToDrawing(fAnchor, Snap::No);
    std::vector<TControlPoint*> points;
    for (int16_t i = 0; i < n; ++i) points.push_back(NewPointAt(p));
    const bool curved = fEditor->IsHostEditor();
    std::vector<TSegment*> sides;
    for (int16_t i = 0; i < n; ++i) sides.push_back(MakeSideSegment(points[i], points[(i + 1) % n], curved));
    CloseWithSides(path, sides);
    TDrawStyle style;
    fEditor->GetPathStyle(style);
    path.SetStyle(style);
    if (fGroup) path.SetLink(fEditor->GetLink(), 0);
    if (made) fShape = made.release();
}

void TPolygonTracker::PlacePolygon(const TBox& box) {
    const float cx = (box.left + box.right) / 2, cy = (box.bottom + box.top) / 2;
    const float rx = (box.right - box.left) / 2, ry = (box.top - box.bottom) / 2;
    const float turn = 2 * std::numbers::pi_v<float> / float(fSides);
    const float c = std::cos(turn), s = std::sin(turn);
    // (u, v) is a unit vector that starts straight up and turns counter-clockwise by one step per
    // point, so sine and cosine are computed once. Four sides give c = 0 and s = 1, hence (0,1),
    // (-1,0), (0,-1), (1,0).
    float u = 0, v = 1;
    for (int32_t i = 1; i <= fSides; ++i) {
        if (i > 1) {
            const float nu = u * c - v * s;
            v = u * s + v * c;
            u = nu;
        }
        fShape->GetPoint(i)->MoveTo({cx + u * rx, cy + v * ry}, true);
    }
    PlaceSideControls();
    fShape->InvalidateBounds();
}

void TPolygonTracker::Reshape(Point32 anchor, Point32 current) {
    // PlacePolygon moves points 1 to fSides, so the shape must have exactly that many sides.
    if (!fShape || fShape->CountSegments() != fSides) MakePolygon(fSides);
    PlacePolygon(ComputeBox(anchor, current));
}

KCommand* TPolygonTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                      bool moved) {
    if (phase == kTrackEnd) {
        // Shift is read before the dialog opens, because the box may be computed again after it
        // closes.
        fShiftAtUp = IsShiftKeyDown() ? 1 : 0;
        int16_t sides = fSides;
        if (!AskValueDialog(sides)) {
            TShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
            return Cancel();
        }
        if (sides != fSides) {
            // MakePolygon leaves the new points on the anchor, so the shape has to be fitted to
            // the box again at once. A number below 3 leaves the polygon and fSides as they were.
            MakePolygon(sides);
            Reshape(anchor, current);
        }
    }
    return TCreateShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
}

// TRoundRectTracker ==============================================================================

KCommand* TRoundRectTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                        bool moved) {
    if (phase == kTrackEnd) {
        const TShapeBounds& bounds = fShape->GetBounds();
        // The dialog is offered a quarter of each side as radii: a shape of 200 by 80 starts with
        // 50 and 20.
        Vector2 radii{(bounds.maxX - bounds.minX) * 0.25f, (bounds.maxY - bounds.minY) * 0.25f};
        fShiftAtUp = IsShiftKeyDown() ? 1 : 0;
        if (!fEditor->AskSize(radii)) {
            TShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
            return Cancel();
        }
        // MakeRoundRect takes its box from these two fields, so they are set before the call.
        fAnchorForRound = anchor;
        fCurrentForRound = current;
        MakeRoundRect(radii);
    }
    return TCreateShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
}

void TRoundRectTracker::MakeRoundRect(Vector2 radii) {
    const TBox box = ComputeBox(fAnchorForRound, fCurrentForRound);
    // The outline is drawn into a temporary document and its first child taken as the path. That
    // document goes away on return, so the path is copied into fShape, which stays the group's
    // child.
    auto drawing = std::make_unique<TShapeDocument>();
    drawing->BeginPicture(TDrawBounds{});
    DrawRoundedRect(*drawing, {box.left, box.bottom}, {box.right, box.top}, radii, TDrawStyle{},
                    TDrawTransform{});
    auto* outline = dynamic_cast<TPathShape*>(drawing->GetRoot().GetChild(1));
    if (!outline) Failure(-1, 0);
    if (fShape) {
        fShape->Clear();
        outline->CopyTo(*fShape);
    } else {
        fShape = static_cast<TPathShape*>(outline->Clone());
    }
    // The outline was drawn with a default style, so the editor's style is set after the copy.
    TDrawStyle style;
    fEditor->GetPathStyle(style);
    fShape->SetStyle(style);
    if (fGroup) fShape->SetLink(fEditor->GetLink(), 0);
    fShape->InvalidateBounds();
}

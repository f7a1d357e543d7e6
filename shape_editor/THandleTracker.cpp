// shape_editor/THandleTracker.cpp - handle, pen, convert-point and break-handle trackers.
#include "shape_editor/THandleTracker.h"

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawingPort.h"
#include "foundation/Failure.h"
#include "framework/ModifierKeys.h"
#include "shape_editor/TShapeCommand.h"
#include "shape_editor/TShapeEditor.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShapeDrawing.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

/// How near (pixels, each axis) a pen click must be to the other end to close the path.
constexpr int32_t kCloseDistance = 2;
/// Handles whose slopes differ by less than this lie on one line.
constexpr float kSlopeTolerance = 0.1f;
/// The click-selection kind of a point.
constexpr int16_t kSelectPoint = 4;

/// The control of `segment` next to its start (`atStart`) or its end; null for a straight one.
TControlPoint* ControlAt(const TSegment& segment, bool atStart) {
    TControlPoint *first = nullptr, *second = nullptr;
    const int32_t count = segment.GetHandles(first, second);
    if (count == 0) return nullptr;
    // A segment with a single handle gives that one for both ends.
    return atStart || count == 1 ? first : second;
}

} // namespace

// Compares the directions of the two handles seen from the point, as x/y ratios. Handles at
// (10,20) and (-5,-10) both give 0.5, so there is no corner; (10,20) and (-10,10) give 0.5 and -1,
// a corner. A missing handle counts as a corner.
bool HandlesFormCorner(const TControlPoint* point, const TControlPoint* a, const TControlPoint* b) {
    if (!a || !b) return true;
    const Vector2 va = SubtractVector2(b->Position(), point->Position());
    const Vector2 vb = SubtractVector2(a->Position(), point->Position());
    if (va.y != 0 && vb.y != 0) return !(std::abs(va.x / va.y - vb.x / vb.y) < kSlopeTolerance);
    // At least one handle is level here and the ratio would divide by zero. Two level handles lie
    // on one line; a level one beside a sloping one makes a corner.
    return !(va.y == 0 && vb.y == 0);
}

// THandleTracker =================================================================================

THandleTracker::THandleTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                               TPathShape* path, TControlPoint* handle, int16_t mode)
    : TShapeTracker(number, handler, start, editor), fPath(FailIfNull(path)), fHandle(FailIfNull(handle)),
      fMode(mode) {
    SetConstrain(true);
    fAnchor = FailIfNull(fPath->FindPointOfHandle(fHandle));
    TControlPoint *incoming = nullptr, *outgoing = nullptr;
    fPath->FindSegmentsAtPoint(fAnchor, incoming, outgoing);
    // The opposite handle is the one on the other side of the same point. It is null where that
    // side has none, so each later use tests it.
    fOpposite = incoming == fHandle ? outgoing : incoming;
    // Copies of the values before the drag, not pointers: these are what undo exchanges with the
    // live points.
    fSavedHandle = *fHandle;
    if (fOpposite) fSavedOpposite = *fOpposite;
    // Decided once, from the positions before the drag: handles that do not line up at the start
    // are not forced into line by it.
    if (fMode == kKeepSmooth && fOpposite && HandlesFormCorner(fAnchor, fHandle, fOpposite))
        fMode = kIndependent;
}

// An exchange, so the same call serves undo and redo: after the first call the saved copies hold
// the dragged values, after the second the old ones. The whole point is exchanged, mapped
// coordinates included, so the mapper is applied again.
void THandleTracker::SwapHandles() {
    if (!fNoSwap) {
        std::swap(*fHandle, fSavedHandle);
        fHandle->ApplyMapper();
        if (fOpposite) {
            std::swap(*fOpposite, fSavedOpposite);
            fOpposite->ApplyMapper();
        }
    }
    fPath->InvalidateBounds();
}

// The handles already stand where the drag left them, so the first run only refreshes the path's
// bounds.
void THandleTracker::DoIt() {
    if (fObserver) fObserver->BeforeDo();
    fPath->InvalidateBounds();
    TShapeTracker::DoIt();
}

void THandleTracker::UndoIt() {
    if (fObserver) fObserver->BeforeUndo();
    if (!fSkipUndoRedoWork) SwapHandles();
    TShapeTracker::UndoIt();
}

void THandleTracker::RedoIt() {
    if (fObserver) fObserver->BeforeRedo();
    if (!fSkipUndoRedoWork) SwapHandles();
    TShapeTracker::RedoIt();
}

void THandleTracker::TrackConstrain(int32_t phase, Point32 anchor, Point32 previous, Point32& next,
                                    bool moved) {
    if (phase == kTrackContinue && moved) {
        // fCurrent is the drawing position that TrackMouse gives the handle. With Shift it is
        // snapped to a direction seen from the anchor point, not from the place where the mouse
        // went down.
        fCurrent = ToDrawing(next, Snap::Grid);
        if (IsShiftKeyDown()) fCurrent = SnapToEightDirections(fAnchor->Position(), fCurrent);
        KeepPreviousWhenSame(fCurrent, fPrevious, previous, next);
    }
    TShapeTracker::TrackConstrain(phase, anchor, previous, next, moved);
}

KCommand* THandleTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                     bool moved) {
    if (phase == kTrackBegin) fThreshold = Point16{kHysteresis, kHysteresis};
    if ((phase == kTrackContinue && HasMoved() && moved) || fJump) {
        // A jump is done once, on the first call in whatever phase. It moves the tracked mouse
        // positions to the anchor point's place on the device and starts the handle there, so the
        // handle grows out of the point.
        if (fJump) {
            int16_t h = 0, v = 0;
            fEditor->GetPort()->UserPointToDevice(h, v, {fAnchor->mappedX, fAnchor->mappedY});
            PlaceDevicePoints(Point32{v, h}, anchor, previous, current);
            fPrevious = fCurrent = fAnchor->Position();
            fJump = 0;
        }
        fHandle->MoveTo(fCurrent, true);
        fPrevious = fCurrent;
        // While Alt is held the opposite handle stays where it is, whatever the mode.
        if (fOpposite && !IsAltKeyDown()) {
            const Vector2 at = fAnchor->Position();
            if (fMode == kKeepSmooth) {
                const Vector2 u = SubtractVector2(fHandle->Position(), at);
                // The opposite handle is turned to point away from the dragged one but keeps its
                // own length. Around (0,0), a handle at (3,4) and an opposite length of 10 give a
                // factor of 2 and the place (-6,-8). A zero vector has no direction and would
                // divide by zero.
                if (u != Vector2{}) {
                    const float length = SubtractVector2(fOpposite->Position(), at).Length();
                    fOpposite->MoveTo(SubtractVector2(at, u.Scaled(length / u.Length())), true);
                } else {
                    fOpposite->MoveTo(at, true);
                }
            } else if (fMode == kSymmetric) {
                // The mirror image through the point: for a point at (10,10) and a handle at
                // (14,13) the opposite handle goes to (6,7).
                fOpposite->MoveTo(SubtractVector2(at.Scaled(2), fHandle->Position()), true);
            }
        }
        fPath->InvalidateBounds();
    }
    if (phase == kTrackEnd) fEditor->GetExcludedShapes().RemoveAll();
    return TShapeTracker::TrackMouse(phase, anchor, previous, current, moved);
}

// TPenTracker ====================================================================================

TPenTracker::TPenTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor,
                         TPathShape* path, TControlPoint* handle, bool newPath, TSegment* newSegment,
                         bool close, bool atEnd)
    : THandleTracker(number, handler, start, editor, path, handle, kSymmetric), fNewPath(newPath ? 1 : 0),
      fNewSegment(newSegment), fClose(close ? 1 : 0), fAtEnd(atEnd ? 1 : 0) {
    // Undo and redo of the pen move whole segments or the whole path, so the base class must not
    // exchange handle values as well.
    fNoSwap = 1;
}

// Frees the pen's objects only while they are out of the drawing, that is after an undo. A new
// path goes as a whole. Otherwise the new segment goes with its handles and its new end point; the
// point it shares with the path stays, and so does the far point when the segment closed the path.
TPenTracker::~TPenTracker() {
    if (!fOwnsRecords) return;
    if (fNewPath) {
        delete fPath;
        return;
    }
    if (!fNewSegment) return;
    TControlPoint *first = nullptr, *second = nullptr;
    // The handles are fetched before the segment is deleted, because they can be reached only
    // through it. Both stay null for a straight segment.
    fNewSegment->GetHandles(first, second);
    delete first;
    delete second;
    if (!fClose) delete (fAtEnd ? fNewSegment->GetEnd() : fNewSegment->GetStart());
    delete fNewSegment;
}

void TPenTracker::SelectPoint(TControlPoint* point) {
    fPath->SelectAll(false, false);
    fPath->ClickSelect(kSelectPoint, point, nullptr, TShapeSelectFilter{});
}

void TPenTracker::DoIt() {
    auto* cubic = dynamic_cast<TCubicSegment*>(fNewSegment);
    // Only a segment added to an existing path is straightened, and only when both controls lie
    // exactly on their ends. Host editors keep the cubic.
    if (!fNewPath && cubic && !fEditor->IsHostEditor() &&
        cubic->GetControl1()->Position() == cubic->GetStart()->Position() &&
        cubic->GetControl2()->Position() == cubic->GetEnd()->Position()) {
        // The drag pulled no handle: the segment is straight.
        const int32_t index = fPath->IndexOfSegment(cubic);
        // The line uses the same two end points, so only the cubic and its controls are deleted.
        // The index is read before the cubic is taken out, to put the line in the same place.
        auto* line = new TLineSegment(cubic->GetStart(), cubic->GetEnd());
        fPath->TakeSegment(cubic);
        fPath->InsertSegment(index, line);
        delete cubic->GetControl1();
        delete cubic->GetControl2();
        delete cubic;
        // Undo, redo and the destructor all work on fNewSegment, which would otherwise point to
        // the deleted cubic.
        fNewSegment = line;
    }
    THandleTracker::DoIt();
}

void TPenTracker::UndoIt() {
    if (fSkipUndoRedoWork) {
        THandleTracker::UndoIt();
        return;
    }
    if (fNewPath) {
        fDrawing->GetRoot().RemoveChild(fPath);
    } else if (fNewSegment) {
        // The new segment's control beside the old end was the path's end handle before the click.
        // Undo hands it back as such; a straight segment has none, so the end point itself serves.
        TControlPoint* formerEndHandle = ControlAt(*fNewSegment, fAtEnd != 0);
        fPath->TakeSegment(fNewSegment);
        if (fClose) fPath->SetClosed(false);
        if (fAtEnd) {
            fPath->SetEndHandles(nullptr, formerEndHandle ? formerEndHandle : fNewSegment->GetStart());
            SelectPoint(fPath->GetLastPoint());
        } else {
            fPath->SetEndHandles(formerEndHandle ? formerEndHandle : fNewSegment->GetEnd(), nullptr);
            SelectPoint(fPath->GetFirstPoint());
        }
    }
    // What was taken out now belongs to the tracker, until a redo clears the flag or the
    // destructor frees it.
    fOwnsRecords = 1;
    fPath->InvalidateBounds();
    THandleTracker::UndoIt();
}

void TPenTracker::RedoIt() {
    if (fSkipUndoRedoWork) {
        THandleTracker::RedoIt();
        return;
    }
    if (fNewPath) {
        fDrawing->GetRoot().AddChild(fPath);
    } else if (fNewSegment) {
        // Segment numbers start at 1: the segment goes back behind the last one or before the
        // first, depending on the end the pen extended.
        fPath->InsertSegment(fAtEnd ? fPath->CountSegments() + 1 : 1, fNewSegment);
        fPath->SetClosed(fClose != 0);
        SelectPoint(fAtEnd ? fNewSegment->GetEnd() : fNewSegment->GetStart());
        fPath->UpdateEnds();
    }
    fOwnsRecords = 0;
    fPath->InvalidateBounds();
    THandleTracker::RedoIt();
}

namespace {

/// The handle the pen drags at the path's extended end: the outgoing handle of its last point
/// (`atEnd`) or the incoming one of its first point.
TControlPoint* PenHandle(const TPathShape& path, bool atEnd) {
    TControlPoint *incoming = nullptr, *outgoing = nullptr;
    path.FindSegmentsAtPoint(atEnd ? path.GetLastPoint() : path.GetFirstPoint(), incoming, outgoing);
    return atEnd ? outgoing : incoming;
}

} // namespace

// Extends the open path's end if there is one, else starts a new path at the click. Either way the
// drawing is changed before the tracker exists; the tracker then drags the new point's handle and
// can undo the change.
TPenTracker* MakePenTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor) {
    FailIfNull(editor);
    TShapeDocument* drawing = FailIfNull(editor->GetDrawing());
    uint8_t atEndByte = 1;
    TPathShape* path = editor->GetOpenPathEnd(atEndByte);
    bool atEnd = atEndByte != 0;
    Vector2 p = TShapeTracker::ToDrawing(*editor, start, TShapeTracker::Snap::Grid);
    bool close = false, newPath = false;
    TSegment* newSegment = nullptr;
    std::unique_ptr<TPathShape> made;
    if (path) {
        TControlPoint* other = atEnd ? path->GetFirstPoint() : path->GetLastPoint();
        int16_t h = 0, v = 0;
        editor->GetPort()->UserPointToDevice(h, v, {other->mappedX, other->mappedY});
        // Measured in device pixels, so the reach does not depend on the zoom. With the other end
        // at (100,50) a click at (102,48) closes the path and one at (103,50) does not.
        if (std::abs(start.h - h) <= kCloseDistance && std::abs(start.v - v) <= kCloseDistance) {
            close = true;
            // The exact position of the other end replaces the clicked one, so that both ends meet
            // without a gap. Closing takes precedence over the Shift snap.
            p = other->Position();
        } else if (IsShiftKeyDown()) {
            p = SnapToEightDirections((atEnd ? path->GetLastPoint() : path->GetFirstPoint())->Position(), p);
        }
        if (atEnd) {
            // The curve leaves along the end handle of the previous drag, or from the point itself
            // if there is none. Its other control starts on the new point, until the drag pulls it
            // out.
            TControlPoint* handle = path->GetLastEndHandle();
            newSegment = path->AppendCurve(handle ? handle->Position() : path->GetLastPoint()->Position(), p,
                                           p, true, close);
        } else {
            TControlPoint* handle = path->GetFirstEndHandle();
            newSegment = path->AppendCurve(
                p, p, handle ? handle->Position() : path->GetFirstPoint()->Position(), false, close);
        }
    } else {
        TDrawingSink& port = *editor->GetPort();
        port.BeginGroup(TDrawFillMode{});
        // The selection is drawn before it is cleared; afterwards there would be nothing left to
        // draw.
        drawing->GetRoot().DrawSelection(port, true, nullptr);
        port.EndGroup();
        drawing->SetSelected(false, nullptr);
        made = std::make_unique<TPathShape>();
        made->BeginAt(p);
        made->CloseIfEndsMeet();
        TDrawStyle style;
        editor->GetPathStyle(style);
        made->SetStyle(style);
        path = made.get();
        newPath = true;
        atEnd = true;
    }
    TControlPoint* handle = PenHandle(*path, atEnd);
    // After closing, the new point is the path's other end, so its missing handle belongs to the
    // segment there: the first one when the pen extended the end, the last one when it extended
    // the start.
    if (!handle && close) {
        // A straight segment at the closed end has no handle: it becomes a retracted cubic.
        path->LineToCubic(atEnd ? 1 : path->CountSegments());
        handle = PenHandle(*path, atEnd);
    }
    if (!handle) Failure(-1, 0);
    TControlPoint* newPoint = atEnd ? path->GetLastPoint() : path->GetFirstPoint();
    path->SelectAll(false, false);
    path->ClickSelect(kSelectPoint, newPoint, nullptr, TShapeSelectFilter{});
    path->SetLink(editor->GetLink(), 0);
    // The drawing takes the path only after the steps that can fail, so a failure before this
    // frees it through `made`.
    if (made) drawing->GetRoot().AddChild(made.release());
    return new TPenTracker(number, handler, start, editor, path, handle, newPath, newSegment, close, atEnd);
}

// TConvertPointTracker ===========================================================================

TConvertPointTracker::TConvertPointTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                           TShapeEditor* editor, TPathShape* path, TControlPoint* handle,
                                           TSegment* oldIncoming, int32_t incomingIndex,
                                           TSegment* oldOutgoing, int32_t outgoingIndex)
    : THandleTracker(number, handler, start, editor, path, handle, kSymmetric), fOldIncoming(oldIncoming),
      fIncomingIndex(incomingIndex), fOldOutgoing(oldOutgoing), fOutgoingIndex(outgoingIndex) {
    // The dragged handle may still lie on its point, so the first TrackMouse call starts the drag
    // from the point.
    fJump = 1;
}

namespace {

/// A cubic made by the point tool, with the two controls it made.
void DeleteMadeCubic(TSegment* segment) {
    if (!segment) return;
    TControlPoint *first = nullptr, *second = nullptr;
    segment->GetHandles(first, second);
    delete first;
    delete second;
    delete segment;
}

} // namespace

TConvertPointTracker::~TConvertPointTracker() {
    // The two fields hold whichever segments are out of the path at the time, and fSwapped tells
    // which kind they are. The end points belong to the path in both cases.
    if (fSwapped) { // undone: the kept ones are the cubics
        DeleteMadeCubic(fOldIncoming);
        DeleteMadeCubic(fOldOutgoing);
    } else { // the straight segments share their points with the path
        delete fOldIncoming;
        delete fOldOutgoing;
    }
}

// Exchanges the segments in the path with the kept ones, each at its own index, and notes which
// set is now outside. A side that already had its handle has no kept segment and is skipped.
// Exchanging one for one keeps both indices valid.
void TConvertPointTracker::SwapSegments() {
    for (auto [kept, index] :
         {std::pair{&fOldIncoming, fIncomingIndex}, std::pair{&fOldOutgoing, fOutgoingIndex}}) {
        if (!*kept) continue;
        TSegment* now = fPath->GetSegment(index);
        fPath->TakeSegment(now);
        fPath->InsertSegment(index, *kept);
        *kept = now;
    }
    fSwapped = fSwapped ? 0 : 1;
    fPath->InvalidateBounds();
}

void TConvertPointTracker::UndoIt() {
    // The base class exchanges the handle values first. They lie in the cubics, which the tracker
    // keeps while they are out of the path, so fHandle and fOpposite stay valid.
    THandleTracker::UndoIt();
    if (!fSkipUndoRedoWork) SwapSegments();
}

void TConvertPointTracker::RedoIt() {
    THandleTracker::RedoIt();
    if (!fSkipUndoRedoWork) SwapSegments();
}

TConvertPointTracker* MakeConvertPointTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                              TShapeEditor* editor, TPathShape* path, TControlPoint* point) {
    FailIfNull(path);
    FailIfNull(point);
    TControlPoint *incoming = nullptr, *outgoing = nullptr;
    path->FindSegmentsAtPoint(point, incoming, outgoing);
    // A straight segment at the point is replaced by a cubic with both controls on its ends.
    const auto raise = [path](TSegment* segment, int32_t& index) -> TSegment* {
        // The index is read while the segment is still in the path; the cubic goes into the same
        // place and shares the segment's end points.
        index = path->IndexOfSegment(segment);
        auto* cubic = new TCubicSegment(segment->GetStart(), TControlPoint::Clone(*segment->GetStart()),
                                        TControlPoint::Clone(*segment->GetEnd()), segment->GetEnd());
        path->TakeSegment(segment);
        path->InsertSegment(index, cubic);
        return cubic;
    };
    TSegment *oldIncoming = nullptr, *oldOutgoing = nullptr;
    TSegment *madeIncoming = nullptr, *madeOutgoing = nullptr;
    int32_t incomingIndex = 0, outgoingIndex = 0;
    if (!incoming) {
        for (int32_t i = 1; i <= path->CountSegments(); ++i) {
            if (path->GetSegment(i)->GetEnd() != point) continue;
            oldIncoming = path->GetSegment(i);
            madeIncoming = raise(oldIncoming, incomingIndex);
            break;
        }
    }
    if (!outgoing) {
        if ((oldOutgoing = path->FindSegmentStartingAt(point, true))) {
            madeOutgoing = raise(oldOutgoing, outgoingIndex);
            // The new cubic's first control lies at the point and becomes the handle to drag.
            outgoing = static_cast<TCubicSegment*>(madeOutgoing)->GetControl1();
        }
    }
    // The constructor fails when there is still no outgoing handle, as when no segment starts at
    // the point. The straight segments are then put back and the cubics deleted with their
    // controls, so the path is as it was.
    try {
        return new TConvertPointTracker(number, handler, start, editor, path, outgoing, oldIncoming,
                                        incomingIndex, oldOutgoing, outgoingIndex);
    } catch (...) { // the path gets its segments back
        for (auto [old, made, index] : {std::tuple{oldIncoming, madeIncoming, incomingIndex},
                                        std::tuple{oldOutgoing, madeOutgoing, outgoingIndex}}) {
            if (!old) continue;
            path->TakeSegment(made);
            path->InsertSegment(index, old);
            DeleteMadeCubic(made);
        }
        throw;
    }
}

// TBreakHandleTracker ============================================================================

TBreakHandleTracker::TBreakHandleTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                         TShapeEditor* editor, TPathShape* path, TControlPoint* handle)
    : THandleTracker(number, handler, start, editor, path, handle, kSymmetric) {
    // Handles on one line are separated: the opposite one no longer follows. Handles that already
    // form a corner keep the symmetric mode, so dragging one lines them up again.
    if (!HandlesFormCorner(fAnchor, fHandle, fOpposite)) fMode = kIndependent;
}

// shapes2d/PathEdits.cpp - the undoable edits of one path.
#include "shapes2d/PathEdits.h"

#include "foundation/Failure.h"
#include "foundation/TPointerList.h"

namespace {

/// Deletes the segment's inner controls (not its ends).
void DeleteSegmentHandles(const TSegment& segment) {
    TControlPoint *first = nullptr, *second = nullptr;
    const int32_t handles = segment.GetHandles(first, second);
    if (handles >= 1) delete first;
    if (handles >= 2) delete second;
}

/// The control next to the start (a quadratic's control, a cubic's first); null when straight.
TControlPoint* FirstControlOf(const TSegment& segment) {
    TControlPoint *first = nullptr, *second = nullptr;
    segment.GetHandles(first, second);
    return first;
}

/// The control next to the end (a quadratic's control, a cubic's second); null when straight.
TControlPoint* LastControlOf(const TSegment& segment) {
    TControlPoint *first = nullptr, *second = nullptr;
    const int32_t handles = segment.GetHandles(first, second);
    return handles == 2 ? second : first;
}

/// A closed path that keeps a start point keeps it on its first point.
void KeepClosedStartOnFirst(TPathShape& path) {
    if (path.IsClosed() && path.GetStartPoint() && path.CountSegments() > 0)
        path.SetStartPoint(path.GetSegment(1)->GetStart());
}

void DeleteUnjoinedClone(TSegment* segment) {
    segment->DeletePoints();
    delete segment;
}

} // namespace

// TSplitSegmentEdit ==============================================================================

TSplitSegmentEdit::TSplitSegmentEdit(TPathShape& path, TSegment* segment, TSegment* first, TSegment* second)
    : fPath(&path), fSegment(segment), fFirstHalf(first), fSecondHalf(second) {}

void TSplitSegmentEdit::Apply() {
    const int32_t index = fPath->IndexOfSegment(fSegment);
    if (index == 0) {
        Failure(kEditRecordMissing);
        return; // no failure frame
    }
    fPath->InsertSegment(index, fFirstHalf);
    fPath->InsertSegment(index + 2, fSecondHalf);
    fPath->TakeSegment(fSegment);
    fPath->InvalidateBounds();
}

void TSplitSegmentEdit::Revert() {
    const int32_t index = fPath->IndexOfSegment(fFirstHalf);
    if (index == 0) {
        Failure(kEditRecordMissing);
        return; // no failure frame
    }
    fPath->InsertSegment(index + 1, fSegment);
    fPath->TakeSegment(fFirstHalf);
    fPath->TakeSegment(fSecondHalf);
    fPath->InvalidateBounds();
}

void TSplitSegmentEdit::FreeOwned(EditState state) {
    if (state == EditState::Done) {
        // The ends are the halves' too and stay in the path.
        DeleteSegmentHandles(*fSegment);
        delete fSegment;
    } else {
        DeleteSegmentHandles(*fFirstHalf);
        DeleteSegmentHandles(*fSecondHalf);
        delete fFirstHalf->GetEnd(); // the middle point, shared by both halves
        delete fFirstHalf;
        delete fSecondHalf;
    }
    fSegment = fFirstHalf = fSecondHalf = nullptr;
}

// TSubdivideEdit =================================================================================

TSubdivideEdit::TSubdivideEdit(TPathShape& path)
    : fPath(&path), fBefore(std::make_unique<TPathShape>()), fAfter(std::make_unique<TPathShape>()) {
    path.CopyTo(*fBefore);
    path.CopyTo(*fAfter);
    // Backwards, so that the halves of a split segment do not move the ones still to come.
    for (int32_t i = fAfter->CountSegments(); i >= 1; --i) {
        if (fAfter->GetSegment(i)->GetEnd()->selected) fAfter->SplitSegment(i, 0.5f, true);
    }
}

TSubdivideEdit::~TSubdivideEdit() = default;

void TSubdivideEdit::Apply() {
    fAfter->CopyTo(*fPath);
    fPath->InvalidateBounds();
}

void TSubdivideEdit::Revert() {
    fBefore->CopyTo(*fPath);
    fPath->InvalidateBounds();
}

// TDeletePointEdit ===============================================================================

TDeletePointEdit::TDeletePointEdit(TPathShape& path, TControlPoint* point) : fPath(&path), fPoint(point) {
    fWasClosed = path.IsClosed() ? 1 : 0;
    path.SetPathSelected(true);
    fIncoming = path.FindSegmentStartingAt(point, false);
    fOutgoing = path.FindSegmentStartingAt(point, true);
    // A closed path of one segment has a single point, which cannot be joined round.
    if ((!fIncoming && !fOutgoing) || fIncoming == fOutgoing) {
        Failure(kEditRecordMissing);
        return; // no failure frame
    }
    if (fIncoming && !fOutgoing && !fWasClosed) {
        // The point before becomes the last point and is selected.
        path.ClickSelect(kShapePartPoint, fIncoming->GetStart(), nullptr, TShapeSelectFilter{});
    }
    if (fIncoming && fOutgoing) {
        if (fWasClosed && path.CountSegments() <= 2) return; // the path opens, nothing is merged
        TControlPoint* first = FirstControlOf(*fIncoming);
        if (!first) first = NewCopy(*fIncoming->GetStart(), fFirstCopy);
        TControlPoint* second = LastControlOf(*fOutgoing);
        if (!second) second = NewCopy(*fOutgoing->GetEnd(), fSecondCopy);
        fMerged = new TCubicSegment(fIncoming->GetStart(), first, second, fOutgoing->GetEnd());
    } else if (fOutgoing) {
        fReplacedEndHandle = path.GetFirstEndHandle();
        fReplacementEndHandle = LastControlOf(*fOutgoing);
        if (!fReplacementEndHandle) fReplacementEndHandle = NewCopy(*fOutgoing->GetEnd(), fSecondCopy);
    } else {
        fReplacedEndHandle = path.GetLastEndHandle();
        fReplacementEndHandle = FirstControlOf(*fIncoming);
        if (!fReplacementEndHandle) fReplacementEndHandle = NewCopy(*fIncoming->GetStart(), fFirstCopy);
    }
    if (fReplacementEndHandle) fReplacementPlace = *fReplacementEndHandle;
}

TControlPoint* TDeletePointEdit::NewCopy(const TControlPoint& point, TControlPoint*& slot) {
    slot = TControlPoint::Clone(point);
    return slot;
}

void TDeletePointEdit::Apply() {
    if ((fIncoming && fPath->IndexOfSegment(fIncoming) == 0) ||
        (fOutgoing && fPath->IndexOfSegment(fOutgoing) == 0)) {
        Failure(kEditRecordMissing);
        return; // no failure frame
    }
    if (fIncoming && fOutgoing && fWasClosed && fPath->CountSegments() <= 2) {
        fPath->ResetEndHandles(fIncoming->GetStart());
        fPath->SetClosed(false);
        fPath->SetStartPoint(fIncoming->GetStart());
    }
    if (fMerged) {
        fPath->InsertSegment(fPath->IndexOfSegment(fIncoming), fMerged);
    } else if (fIncoming && !fOutgoing) {
        fPath->SetLastEndHandle(fReplacementEndHandle);
    } else if (fOutgoing && !fIncoming) {
        fPath->SetFirstEndHandle(fReplacementEndHandle);
        fPath->SetStartPoint(fOutgoing->GetEnd());
    }
    if (fIncoming) fPath->TakeSegment(fIncoming);
    if (fOutgoing) fPath->TakeSegment(fOutgoing);
    if (!fMerged) fPath->UpdateEnds();
    KeepClosedStartOnFirst(*fPath);
    fPath->InvalidateBounds();
}

void TDeletePointEdit::Revert() {
    const int32_t count = fPath->CountSegments();
    if (fIncoming && fOutgoing) {
        if (fMerged) {
            const int32_t index = fPath->IndexOfSegment(fMerged);
            if (index == 0) {
                Failure(kEditRecordMissing);
                return; // no failure frame
            }
            fPath->InsertSegment(index, fIncoming);
            fPath->InsertSegment(index + 2, fOutgoing);
            fPath->TakeSegment(fMerged);
        } else {
            fPath->InsertSegment(1, fIncoming);
            fPath->InsertSegment(count + 2, fOutgoing);
        }
    } else if (fOutgoing) {
        fPath->InsertSegment(1, fOutgoing);
        fPath->SetFirstEndHandle(fReplacedEndHandle);
        fPath->SetStartPoint(fOutgoing->GetStart());
    } else {
        fPath->InsertSegment(count + 1, fIncoming);
        fPath->SetLastEndHandle(fReplacedEndHandle);
    }
    // A control that served as end handle was placed as one; it goes back to its curve as it was.
    if (fReplacementEndHandle) *fReplacementEndHandle = fReplacementPlace;
    fPath->SetClosed(fWasClosed != 0);
    KeepClosedStartOnFirst(*fPath);
    fPath->InvalidateBounds();
}

void TDeletePointEdit::FreeSegment(TSegment* segment, const TControlPoint* keep1,
                                   const TControlPoint* keep2) {
    if (!segment) return;
    TControlPoint *first = nullptr, *second = nullptr;
    const int32_t handles = segment->GetHandles(first, second);
    if (handles >= 1 && first != keep1 && first != keep2) delete first;
    if (handles >= 2 && second != keep1 && second != keep2) delete second;
    delete segment;
}

void TDeletePointEdit::FreeOwned(EditState state) {
    if (state == EditState::Done) {
        // The merged segment's controls and the new end handle are the path's now.
        TControlPoint *keep1 = fReplacementEndHandle, *keep2 = nullptr;
        if (fMerged) fMerged->GetHandles(keep1, keep2);
        FreeSegment(fIncoming, keep1, keep2);
        FreeSegment(fOutgoing, keep1, keep2);
        delete fPoint;
        delete fReplacedEndHandle;
    } else {
        delete fMerged;
        delete fFirstCopy;
        delete fSecondCopy;
    }
    fIncoming = fOutgoing = fMerged = nullptr;
    fPoint = fFirstCopy = fSecondCopy = fReplacedEndHandle = fReplacementEndHandle = nullptr;
}

// TOpenAtSegmentEdit =============================================================================

TOpenAtSegmentEdit::TOpenAtSegmentEdit(TPathShape& path, TSegment* segment)
    : fPath(&path), fSegment(segment) {
    const int32_t count = path.CountSegments();
    fWasClosed = path.IsClosed() ? 1 : 0;
    fSingle = count == 1 ? 1 : 0;
    path.SetPathSelected(true);
    const int32_t n = path.IndexOfSegment(segment);
    // An open path's inner segment would leave two pieces: that is a cut, not this edit.
    if (n == 0 || (!fWasClosed && n != 1 && n != count)) {
        Failure(kEditRecordMissing);
        return; // no failure frame
    }
    if (!fWasClosed) {
        fAtFront = n == 1 && count > 1 ? 1 : 0;
    } else {
        for (int32_t i = 1; i < n; ++i) path.RotateSegments();
        KeepClosedStartOnFirst(path);
    }
}

void TOpenAtSegmentEdit::Apply() {
    const int32_t count = fPath->CountSegments();
    const bool front = fWasClosed || fAtFront;
    if (fPath->GetSegment(front ? 1 : count) != fSegment) {
        Failure(kEditRecordMissing);
        return; // no failure frame
    }
    if (fSingle) fPath->ResetEndHandles(fPath->GetFirstPoint());
    fPath->TakeSegment(fSegment);
    fPath->SetClosed(false);
    if (!fSingle) {
        fPath->SetStartPoint(fPath->GetSegment(1)->GetStart());
        fPath->UpdateEnds();
    }
    fPath->InvalidateBounds();
}

void TOpenAtSegmentEdit::Revert() {
    fPath->InsertSegment(fWasClosed || fAtFront ? 1 : fPath->CountSegments() + 1, fSegment);
    fPath->SetStartPoint(fPath->GetSegment(1)->GetStart());
    fPath->SetClosed(fWasClosed != 0);
    if (!fWasClosed) fPath->UpdateEnds();
    fPath->InvalidateBounds();
}

void TOpenAtSegmentEdit::FreeOwned(EditState state) {
    if (state == EditState::Done && fSegment) {
        DeleteSegmentHandles(*fSegment);
        // An open path's removed end point is no other segment's.
        if (!fWasClosed) delete (fAtFront ? fSegment->GetStart() : fSegment->GetEnd());
        delete fSegment;
    }
    fSegment = nullptr;
}

// Cutting a path in two ==========================================================================

namespace {

/// A new open path of clones of `path`'s segments `from` to `to` (1-based), joined in order.
std::unique_ptr<TPathShape> NewPiece(const TPathShape& path, int32_t from, int32_t to) {
    auto piece = std::make_unique<TPathShape>();
    TSegment* previous = nullptr;
    for (int32_t i = from; i <= to; ++i) {
        std::unique_ptr<TSegment, void (*)(TSegment*)> clone(path.GetSegment(i)->Clone(),
                                                             DeleteUnjoinedClone);
        if (previous) clone->TakeEndOf(*previous);
        previous = clone.get();
        piece->InsertSegment(piece->CountSegments() + 1, clone.release());
    }
    if (piece->CountSegments() > 0) piece->SetStartPoint(piece->GetSegment(1)->GetStart());
    piece->UpdateEnds();
    piece->InvalidateBounds();
    TDrawStyle style;
    path.GetStyle(style);
    piece->SetStyle(style);
    piece->SetPathSelected(path.IsPathSelected());
    return piece;
}

} // namespace

void MakeCutPaths(TPathShape& path, TSegment* segment, TPointerList& paths) {
    path.SetPathSelected(true);
    const int32_t n = path.IndexOfSegment(segment);
    if (n == 0) {
        Failure(kEditRecordMissing);
        return; // no failure frame
    }
    std::unique_ptr<TPathShape> before = NewPiece(path, 1, n - 1);
    std::unique_ptr<TPathShape> after = NewPiece(path, n + 1, path.CountSegments());
    paths.Append(before.get());
    before.release();
    paths.Append(after.get());
    after.release();
}

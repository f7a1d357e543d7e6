// shapes2d/PathEdits.h - the model side of the undoable edits of one path: split a segment, halve
// the segments at selected points, delete a point, remove an end segment, cut a path in two.
//
// An edit is made from the path as it is (the preparatory work), then applied and reverted
// alternately, `Apply` first. Both only move records between the path and the edit (the
// subdivision alone copies whole paths). Its holder frees it once through `FreeOwned` with the
// state it is in: the records the path does not hold in that state go with it. Main thread.
#pragma once

#include "shapes2d/TPathShape.h"

#include <cstdint>
#include <memory>

class TPointerList;

/// Whether an edit's effect is in place.
enum class EditState { Undone, Done };

/// The failure of a point or segment that is not in the path.
constexpr int16_t kEditRecordMissing = 1021;

/// Replaces one segment by two halves that share a new middle point.
class TSplitSegmentEdit {
public:
    /// `first` and `second` are the halves of `segment` (made by the caller, held by the edit
    /// from now on): the first starts at the segment's start, the second ends at its end.
    TSplitSegmentEdit(TPathShape& path, TSegment* segment, TSegment* first, TSegment* second);
    /// The halves take the segment's place.
    void Apply();
    /// The segment takes the halves' place.
    void Revert();
    /// Done: the segment with its inner controls; undone: the halves with their inner controls
    /// and the middle point.
    void FreeOwned(EditState state);

    TSegment* GetFirstHalf() const { return fFirstHalf; }
    TSegment* GetSecondHalf() const { return fSecondHalf; }

private:
    TPathShape* fPath;
    TSegment* fSegment;
    TSegment* fFirstHalf;
    TSegment* fSecondHalf;
};

/// Halves every segment whose end point is selected, through whole copies of the path.
class TSubdivideEdit {
public:
    /// Copies the path twice and halves the segments of the after copy (new points selected).
    explicit TSubdivideEdit(TPathShape& path);
    ~TSubdivideEdit();
    /// The after copy is copied into the path (every point record of the path is new).
    void Apply();
    /// The before copy is copied into the path.
    void Revert();

private:
    TPathShape* fPath;
    std::unique_ptr<TPathShape> fBefore;
    std::unique_ptr<TPathShape> fAfter;
};

/// Deletes a point; inside a path its two segments become one cubic that keeps the outer handles.
class TDeletePointEdit {
public:
    /// Marks the path path-selected and finds the segments at `point`; deleting the last point
    /// of an open path selects the point before it. Failure 1021 when no segment starts or ends
    /// at `point`.
    TDeletePointEdit(TPathShape& path, TControlPoint* point);
    void Apply();
    void Revert();
    /// Done: the removed segments, their controls the path no longer uses, the point and the
    /// replaced end handle; undone: the merged segment and the new copies made for its handles.
    void FreeOwned(EditState state);

    TSegment* GetMerged() const { return fMerged; }

private:
    /// A new copy of `point` (owned by the edit while undone).
    TControlPoint* NewCopy(const TControlPoint& point, TControlPoint*& slot);
    /// The segment's controls that `keep1` and `keep2` are not, and the segment.
    static void FreeSegment(TSegment* segment, const TControlPoint* keep1, const TControlPoint* keep2);

    TPathShape* fPath;
    TControlPoint* fPoint;
    TSegment* fIncoming = nullptr;
    TSegment* fOutgoing = nullptr;
    TSegment* fMerged = nullptr;
    TControlPoint* fFirstCopy = nullptr;
    TControlPoint* fSecondCopy = nullptr;
    TControlPoint* fReplacedEndHandle = nullptr;
    TControlPoint* fReplacementEndHandle = nullptr;
    uint8_t fWasClosed = 0;
    /// The replacement as it was: a control that served as end handle goes back to its curve so.
    TControlPoint fReplacementPlace;
};

/// Removes the first or last segment of an open path, or any segment of a closed path, which
/// then opens there.
class TOpenAtSegmentEdit {
public:
    /// Marks the path path-selected. A closed path's segments are turned round until `segment`
    /// is the first (the outline then starts elsewhere; this is not reverted). Failure 1021
    /// when the segment is not in the path, or is an inner segment of an open path.
    TOpenAtSegmentEdit(TPathShape& path, TSegment* segment);
    void Apply();
    void Revert();
    /// Done: the segment, its controls and, for an open path, its free end point.
    void FreeOwned(EditState state);

private:
    TPathShape* fPath;
    TSegment* fSegment;
    uint8_t fWasClosed = 0;
    uint8_t fAtFront = 1;
    uint8_t fSingle = 0;
};

/// Appends to `paths` the two new open paths that an open path falls into when its inner
/// segment `segment` goes: clones of the segments before it and of those after it, each with
/// the path's style and path-selected flag. Marks the path path-selected. Failure 1021 when the
/// segment is not in the path; on a failure nothing is appended.
void MakeCutPaths(TPathShape& path, TSegment* segment, TPointerList& paths);

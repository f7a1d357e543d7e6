// shape_editor/TShapeCommand.h - the undoable commands of the 2D shape editor: their base, the
// edit observer through which host editors follow them, and the commands on one path's points
// and segments (split, subdivide, delete a point, open at a segment, cut in two).
//
// A command is made by the editor with the drawing as it is (the constructor does the
// preparatory work, shapes2d/PathEdits.h), posted to the editor's command handler and performed
// there. DoIt, UndoIt and RedoIt bracket their work with the observer and the editor:
//   DoIt:   BeforeDo,   work, AfterDo,   `TShapeEditor::CommandDone`(number)
//   UndoIt: BeforeUndo, undo, AfterUndo, `TShapeEditor::CommandUndone`(number)
//   RedoIt: DoIt unless a command says otherwise.
// The commands do not redraw: the editor's notifications and the shapes' invalid bounds let the
// host bring its views up to date. Which records a command frees depends on whether it is done
// (`KCommand::IsDone`). Main thread.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/Rect32.h"
#include "shapes2d/PathEdits.h"

#include <cstdint>
#include <memory>

class TShapeDocument;
class TShapeEditor;

/// What host editors attach to commands and trackers to follow them. Every hook does nothing here.
class TShapeEditObserver {
public:
    /// `owner`: the host's own value.
    explicit TShapeEditObserver(int32_t owner) : fOwner(owner) {}
    TShapeEditObserver(const TShapeEditObserver&) = delete;
    TShapeEditObserver& operator=(const TShapeEditObserver&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    virtual ~TShapeEditObserver();
    /// A tracker's mouse step (phase 0 begin, 1 continue, 2 end; device points).
    virtual void TrackMouseHook(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool moved);
    /// A tracker's constrain step; may change `current`.
    virtual void TrackConstrainHook(int32_t phase, Point32 anchor, Point32 previous, Point32& current,
                                    bool moved);
    /// A tracker's feedback step (not called by the trackers of the shape editor).
    virtual void TrackFeedbackHook(int32_t phase, Point32 anchor, Point32 previous, Point32 current,
                                   bool changed, bool show);
    virtual void BeforeDo();
    virtual void BeforeUndo();
    virtual void BeforeRedo();
    virtual void AfterDo();
    virtual void AfterUndo();
    virtual void AfterRedo();

    int32_t GetOwner() const { return fOwner; }

private:
    int32_t fOwner;
};

/// The base of the shape editor's commands: undoable, causing change, performed by `handler`.
class TShapeCommand : public KCommand {
public:
    /// Failure -5 when `editor` is null or has no drawing. `handler` is target and context.
    TShapeCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor);
    ~TShapeCommand() override;

    /// Attaches `observer` (owned from now on; null for none), replacing and deleting any other.
    void SetObserver(TShapeEditObserver* observer);
    TShapeEditObserver* GetObserver() const { return fObserver.get(); }
    TShapeEditor* GetEditor() const { return fEditor; }
    TShapeDocument* GetDrawing() const { return fDrawing; }
    /// With `skip` (off by default), Undo and Redo leave the drawing as it is and only call the
    /// observer and the editor: for host editors whose observer rebuilds the drawing itself.
    /// Since such a host may then replace any record of the drawing, the split-segment and
    /// delete-point commands free what their DoIt took out of the drawing right after it, before
    /// the observer's AfterDo, and hold nothing of the drawing from then on.
    void SetSkipUndoRedoWork(bool skip) { fSkipUndoRedoWork = skip; }
    bool SkipsUndoRedoWork() const { return fSkipUndoRedoWork; }

    /// BeforeDo, `ApplyEdit`, AfterDo, `CommandDone`.
    void DoIt() override;
    /// BeforeUndo, `RevertEdit` (unless skipped), AfterUndo, `CommandUndone`.
    void UndoIt() override;

protected:
    /// The command's work and its reversal.
    virtual void ApplyEdit() = 0;
    virtual void RevertEdit() = 0;
    /// After a DoIt whose undo work is skipped: frees the records it will never put back.
    virtual void ReleaseUndoRecords() {}
    /// What RedoIt opens with where it is not DoIt.
    enum class RedoOpening { BeforeDo, BeforeRedo };
    /// `opening`, `ApplyEdit` (unless skipped), AfterRedo, `CommandRedone`.
    void RedoEdit(RedoOpening opening);
    /// Whose records the command holds now: those of the edit as the drawing last took it.
    EditState GetEditState() const { return fApplied ? EditState::Done : EditState::Undone; }

    TShapeEditor* fEditor;
    TShapeDocument* fDrawing;
    std::unique_ptr<TShapeEditObserver> fObserver;

private:
    bool fSkipUndoRedoWork = false;
    /// Whether the drawing holds the edit (DoIt applied it and no Undo reverted it).
    bool fApplied = false;
};

/// 1553: splits a segment of a path at a parameter; the new middle point is selected.
class TSplitSegmentCommand : public TShapeCommand {
public:
    /// Marks the path path-selected and makes the halves (`ComputeSplit`).
    TSplitSegmentCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor, TPathShape* path,
                         TSegment* segment, float t);
    ~TSplitSegmentCommand() override;
    /// BeforeDo, the work of DoIt, AfterRedo, `CommandRedone`.
    void RedoIt() override;

    /// The halves; null once the records were released (`SetSkipUndoRedoWork`).
    TSegment* GetFirstHalf() const { return fEdit ? fEdit->GetFirstHalf() : nullptr; }
    TSegment* GetSecondHalf() const { return fEdit ? fEdit->GetSecondHalf() : nullptr; }

protected:
    void ApplyEdit() override;
    void RevertEdit() override;
    void ReleaseUndoRecords() override;

private:
    /// `SplitSegment` at t with the new points selected; but outside host editors a cubic whose
    /// controls lie on its ends (within 2^-14) splits as a straight line, into two lines.
    void ComputeSplit(TSegment*& first, TSegment*& second) const;

    TPathShape* fPath;
    TSegment* fSegment;
    float fT;
    std::unique_ptr<TSplitSegmentEdit> fEdit;
};

/// Halves every segment of a path whose end point is selected (number from its creator).
class TSubdivideCommand : public TShapeCommand {
public:
    TSubdivideCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor, TPathShape* path);
    ~TSubdivideCommand() override;
    /// BeforeRedo, the work of DoIt, AfterRedo, `CommandRedone`.
    void RedoIt() override;

protected:
    void ApplyEdit() override;
    void RevertEdit() override;

private:
    TPathShape* fPath;
    std::unique_ptr<TSubdivideEdit> fEdit;
};

/// 1552: deletes a point of a path; between two segments they become one cubic keeping the
/// outer handles. Failure 1021 when the point is not in the path.
class TDeletePointCommand : public TShapeCommand {
public:
    TDeletePointCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor, TPathShape* path,
                        TControlPoint* point);
    ~TDeletePointCommand() override;
    /// BeforeDo, the work of DoIt, AfterRedo, `CommandRedone`.
    void RedoIt() override;

protected:
    void ApplyEdit() override;
    void RevertEdit() override;
    void ReleaseUndoRecords() override;

private:
    TPathShape* fPath;
    TControlPoint* fPoint;
    std::unique_ptr<TDeletePointEdit> fEdit;
};

/// 1552: removes the first or last segment of an open path, or any segment of a closed one,
/// which opens there. Failure 1021 when the segment is not such a segment of the path.
class TOpenAtSegmentCommand : public TShapeCommand {
public:
    TOpenAtSegmentCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor, TPathShape* path,
                          TSegment* segment);
    ~TOpenAtSegmentCommand() override;

protected:
    void ApplyEdit() override;
    void RevertEdit() override;

private:
    TPathShape* fPath;
    TSegment* fSegment;
    std::unique_ptr<TOpenAtSegmentEdit> fEdit;
};

class TCutPathCommand;

/// An open path loses its inner segment `segment` and falls into two new paths: a new
/// `TCutPathCommand` (owned by the caller) that replaces the path by them. Failure 1021 when the
/// segment is not in the path; on a failure everything made is freed.
TCutPathCommand* MakeCutPathCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                    TPathShape* path, TSegment* segment);

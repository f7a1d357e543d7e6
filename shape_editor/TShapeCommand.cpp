// shape_editor/TShapeCommand.cpp - the command base, the edit observer and the path commands.
#include "shape_editor/TShapeCommand.h"

#include "foundation/Failure.h"
#include "shape_editor/TShapeEditor.h"
#include "shape_editor/TShapeListCommands.h"
#include "shapes2d/TShapeDrawing.h"

#include <cmath>

// TShapeEditObserver =============================================================================

TShapeEditObserver::~TShapeEditObserver() = default;
// The hooks have empty bodies rather than being pure, so a host overrides just those it needs.
void TShapeEditObserver::TrackMouseHook(int32_t, Point32, Point32, Point32, bool) {}
void TShapeEditObserver::TrackConstrainHook(int32_t, Point32, Point32, Point32&, bool) {}
void TShapeEditObserver::TrackFeedbackHook(int32_t, Point32, Point32, Point32, bool, bool) {}
void TShapeEditObserver::BeforeDo() {}
void TShapeEditObserver::BeforeUndo() {}
void TShapeEditObserver::BeforeRedo() {}
void TShapeEditObserver::AfterDo() {}
void TShapeEditObserver::AfterUndo() {}
void TShapeEditObserver::AfterRedo() {}

// TShapeCommand ==================================================================================

TShapeCommand::TShapeCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor)
    : KCommand(number, handler, true, true, handler), fEditor(FailIfNull(editor)),
      fDrawing(editor ? FailIfNull(editor->GetDrawing()) : nullptr) {}

TShapeCommand::~TShapeCommand() = default;

// Resetting deletes the previous observer, so a host must not keep a pointer to one it has
// replaced.
void TShapeCommand::SetObserver(TShapeEditObserver* observer) {
    fObserver.reset(observer);
}

// The order matters: fApplied is set before the undo records are released, so GetEditState already
// answers Done, and the release comes before AfterDo, where the host may replace records of the
// drawing.
void TShapeCommand::DoIt() {
    if (fObserver) fObserver->BeforeDo();
    ApplyEdit();
    fApplied = true;
    if (fSkipUndoRedoWork) ReleaseUndoRecords();
    if (fObserver) fObserver->AfterDo();
    fEditor->CommandDone(GetCommandNumber());
}

void TShapeCommand::UndoIt() {
    if (fObserver) fObserver->BeforeUndo();
    // When the work is skipped, fApplied stays true, because the edit was not reverted here. The
    // destructors then still free the records of a done edit. The observer and the editor are told
    // in both cases.
    if (!fSkipUndoRedoWork) {
        RevertEdit();
        fApplied = false;
    }
    if (fObserver) fObserver->AfterUndo();
    fEditor->CommandUndone(GetCommandNumber());
}

// The closing hook is AfterRedo for either opening, so an observer of a command that opens with
// BeforeDo sees BeforeDo paired with AfterRedo.
void TShapeCommand::RedoEdit(RedoOpening opening) {
    if (fObserver) {
        if (opening == RedoOpening::BeforeDo) {
            fObserver->BeforeDo();
        } else {
            fObserver->BeforeRedo();
        }
    }
    if (!fSkipUndoRedoWork) {
        ApplyEdit();
        fApplied = true;
    }
    if (fObserver) fObserver->AfterRedo();
    fEditor->CommandRedone(GetCommandNumber());
}

// TSplitSegmentCommand ===========================================================================

TSplitSegmentCommand::TSplitSegmentCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                           TPathShape* path, TSegment* segment, float t)
    : TShapeCommand(number, handler, editor), fPath(FailIfNull(path)), fSegment(FailIfNull(segment)), fT(t) {
    // Happens at construction, not in ApplyEdit, so the path is marked even before the command is
    // performed, and RevertEdit does not go through this line.
    fPath->SetPathSelected(true);
    TSegment *first = nullptr, *second = nullptr;
    ComputeSplit(first, second);
    fEdit = std::make_unique<TSplitSegmentEdit>(*fPath, fSegment, first, second);
}

TSplitSegmentCommand::~TSplitSegmentCommand() {
    // The edit state tells which side is out of the drawing: after a DoIt the replaced segment,
    // after an undo the two halves. The edit is null when ReleaseUndoRecords has already run.
    if (fEdit) fEdit->FreeOwned(GetEditState());
}

void TSplitSegmentCommand::ComputeSplit(TSegment*& first, TSegment*& second) const {
    TControlPoint *control1 = nullptr, *control2 = nullptr;
    // Two handles mark a cubic. The flag is tested first below because the control pointers are
    // dereferenced there and are null unless GetHandles set them.
    const bool cubic = fSegment->GetHandles(control1, control2) == 2;
    // Both coordinates must differ by less than the tolerance, so this is a small square around
    // the point, not a circle.
    auto near = [](const TControlPoint& a, const TControlPoint& b) {
        return std::fabs(a.x - b.x) < kControlPointNear && std::fabs(a.y - b.y) < kControlPointNear;
    };
    if (cubic && !fEditor->IsHostEditor() && near(*control1, *fSegment->GetStart()) &&
        near(*control2, *fSegment->GetEnd())) {
        // A retracted cubic draws as a line: its halves are lines on the same end records.
        const TLineSegment line(fSegment->GetStart(), fSegment->GetEnd());
        // The temporary line borrows the end points of the original segment, so the halves attach
        // to the same records as halves of the cubic would.
        SplitSegment(line, fT, true, first, second);
        return;
    }
    SplitSegment(*fSegment, fT, true, first, second);
}

void TSplitSegmentCommand::ApplyEdit() {
    if (fEdit) fEdit->Apply();
}

void TSplitSegmentCommand::RevertEdit() {
    if (fEdit) fEdit->Revert();
}

// Called from DoIt right after ApplyEdit, hence the fixed Done state. With fEdit reset, the
// destructor, ApplyEdit and RevertEdit find null and do nothing, and the half accessors answer
// null.
void TSplitSegmentCommand::ReleaseUndoRecords() {
    fEdit->FreeOwned(EditState::Done);
    fEdit.reset();
}

void TSplitSegmentCommand::RedoIt() {
    RedoEdit(RedoOpening::BeforeDo);
}

// TSubdivideCommand ==============================================================================

TSubdivideCommand::TSubdivideCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                     TPathShape* path)
    : TShapeCommand(number, handler, editor), fPath(FailIfNull(path)),
      fEdit(std::make_unique<TSubdivideEdit>(*path)) {}

TSubdivideCommand::~TSubdivideCommand() = default;

void TSubdivideCommand::ApplyEdit() {
    if (fEdit) fEdit->Apply();
}

void TSubdivideCommand::RevertEdit() {
    if (fEdit) fEdit->Revert();
}

void TSubdivideCommand::RedoIt() {
    // Unlike the split and delete-point commands, this one opens its redo with BeforeRedo, so an
    // observer must handle both openings.
    RedoEdit(RedoOpening::BeforeRedo);
}

// TDeletePointCommand ============================================================================

TDeletePointCommand::TDeletePointCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                         TPathShape* path, TControlPoint* point)
    : TShapeCommand(number, handler, editor), fPath(FailIfNull(path)), fPoint(FailIfNull(point)),
      fEdit(std::make_unique<TDeletePointEdit>(*path, point)) {}

TDeletePointCommand::~TDeletePointCommand() {
    // An undone deletion has its point back in the path, so what is freed depends on the state and
    // not just on the command being destroyed.
    if (fEdit) fEdit->FreeOwned(GetEditState());
}

void TDeletePointCommand::ApplyEdit() {
    if (fEdit) fEdit->Apply();
}

void TDeletePointCommand::RevertEdit() {
    if (fEdit) fEdit->Revert();
}

void TDeletePointCommand::ReleaseUndoRecords() {
    // DoIt has just taken these records out of the drawing and no undo will put them back, so they
    // go now.
    fEdit->FreeOwned(EditState::Done);
    fEdit.reset();
}

void TDeletePointCommand::RedoIt() {
    RedoEdit(RedoOpening::BeforeDo);
}

// TOpenAtSegmentCommand ==========================================================================

TOpenAtSegmentCommand::TOpenAtSegmentCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                             TPathShape* path, TSegment* segment)
    : TShapeCommand(number, handler, editor), fPath(FailIfNull(path)), fSegment(segment),
      fEdit(std::make_unique<TOpenAtSegmentEdit>(*path, segment)) {}

TOpenAtSegmentCommand::~TOpenAtSegmentCommand() {
    // GetEditState follows fApplied, so the removed segment is freed after a DoIt but left alone
    // once an undo has returned it to the path.
    if (fEdit) fEdit->FreeOwned(GetEditState());
}

void TOpenAtSegmentCommand::ApplyEdit() {
    if (fEdit) fEdit->Apply();
}

void TOpenAtSegmentCommand::RevertEdit() {
    if (fEdit) fEdit->Revert();
}

// Cutting a path in two ==========================================================================

TCutPathCommand* MakeCutPathCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                    TPathShape* path, TSegment* segment) {
    // Checked first because the path is dereferenced below, before the command's own constructor
    // could test it.
    FailIfNull(path);
    // Until the command holds them, the lists free what they hold on a failure.
    auto freeShapes = [](TPointerList* list) {
        list->FreeAll([](void* shape) { delete static_cast<TShape2D*>(shape); });
        delete list;
    };
    // The deleter frees the shapes as well as the list, so a failure in any step up to the
    // command's construction leaves no stray path.
    std::unique_ptr<TPointerList, decltype(freeShapes)> pieces(new TPointerList, freeShapes);
    MakeCutPaths(*path, segment, *pieces);
    auto oldShapes = std::make_unique<TPointerList>();
    oldShapes->Append(path);
    auto newShapes = std::make_unique<TPointerList>();
    // The pointers are copied, not moved: until the command exists, both lists name the new paths
    // and `pieces` is the one that frees them.
    newShapes->InsertRange(*pieces, 1, pieces->Count(), 1);
    auto* command = new TCutPathCommand(number, handler, editor, std::move(oldShapes), std::move(newShapes));
    // Empties the list without deleting the shapes, so the deleter then frees just the list.
    // Without this line the new paths would be deleted while the command still holds them.
    pieces->RemoveAll(); // the command holds them now
    return command;
}

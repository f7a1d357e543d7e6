// shape_editor/TShapeListCommands.cpp - the commands on the drawing's top-level shapes.
#include "shape_editor/TShapeListCommands.h"

#include "foundation/Failure.h"
#include "framework/KView.h"
#include "shape_editor/TShapeEditor.h"
#include "shapes2d/TShapeDocument.h"

namespace {

/// The clipboard command that removes its shapes (the other one, 104, copies only).
constexpr int32_t kCutCommand = 103;

} // namespace

// TReplaceShapesCommand ==========================================================================

TReplaceShapesCommand::TReplaceShapesCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                             std::unique_ptr<TPointerList> oldShapes,
                                             std::unique_ptr<TPointerList> newShapes,
                                             TReplaceShapesEdit::Select select)
    : TReplaceShapesCommand(number, handler, editor, std::move(oldShapes), std::move(newShapes), select,
                            TReplaceShapesEdit::RemoveOld::Yes) {}

// Common target of the public constructor, which always asks for removal, and of
// TClipboardCommand, which picks removal by its command number.
TReplaceShapesCommand::TReplaceShapesCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                             std::unique_ptr<TPointerList> oldShapes,
                                             std::unique_ptr<TPointerList> newShapes,
                                             TReplaceShapesEdit::Select select,
                                             TReplaceShapesEdit::RemoveOld removeOld)
    : TShapeCommand(number, handler, editor) {
    // The edit is bound to the root group of the drawing current at construction, so the editor
    // must have a drawing by then. Both lists are moved in, and the caller's pointers are null
    // afterwards.
    fEdit = std::make_unique<TReplaceShapesEdit>(fDrawing->GetRoot(), std::move(oldShapes),
                                                 std::move(newShapes), select, removeOld);
}

TReplaceShapesCommand::~TReplaceShapesCommand() {
    // Which shapes are outside the drawing depends on whether the command is done or undone, so
    // the edit state decides what is freed. A cut that is done frees the removed shapes; once
    // undone they are back in the root group and must survive the command.
    if (fEdit) fEdit->FreeOwned(GetEditState());
}

// Also runs for a redo, so it has to work again on the state that RevertEdit leaves.
void TReplaceShapesCommand::ApplyEdit() {
    fEdit->Apply();
}

void TReplaceShapesCommand::RevertEdit() {
    fEdit->Revert();
}

// TClipboardCommand ==============================================================================

TClipboardCommand::TClipboardCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                     std::unique_ptr<TPointerList> shapes)
    : TReplaceShapesCommand(
          number, handler, editor, std::move(shapes), nullptr, TReplaceShapesEdit::Select::Yes,
          number == kCutCommand ? TReplaceShapesEdit::RemoveOld::Yes : TReplaceShapesEdit::RemoveOld::No) {
    // A copy changes nothing, so it is not kept for undo.
    fCanUndo = fCausesChange = number == kCutCommand;
}

void TClipboardCommand::ApplyEdit() {
    // The hook takes a reference, so a command built with a null list needs an empty list to pass.
    static const TPointerList kNoShapes;
    const TPointerList* shapes = GetEdit().GetOldShapes();
    // The copy comes before the base call because the hook expects shapes that are still top-level
    // shapes of the drawing; after a cut has been applied they no longer are.
    fEditor->CopyToClipboard(GetCommandNumber(), shapes ? *shapes : kNoShapes);
    // For 104 the edit was built with RemoveOld::No and without new shapes, so the root group
    // keeps its contents; for 103 this step removes the shapes.
    TReplaceShapesCommand::ApplyEdit();
}

// TCutPathCommand ================================================================================

TCutPathCommand::TCutPathCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                 std::unique_ptr<TPointerList> oldShapes,
                                 std::unique_ptr<TPointerList> newShapes)
    : TReplaceShapesCommand(number, handler, editor, std::move(oldShapes), std::move(newShapes),
                            TReplaceShapesEdit::Select::No) {}

// TGroupCommand ==================================================================================

TGroupCommand::TGroupCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor)
    : TGroupCommand(number, handler, editor, TGroupEdit::Kind::Plain) {}

TGroupCommand::TGroupCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                             TGroupEdit::Kind kind)
    : TShapeCommand(number, handler, editor) {
    // The selection is read here and not in ApplyEdit, so the shapes to group must already be
    // selected when the command is built.
    fEdit = std::make_unique<TGroupEdit>(fDrawing->GetRoot(), fDrawing->GetSelectedShapes(), kind);
}

TGroupCommand::~TGroupCommand() {
    // The state is passed because the edit has different objects to free after a group was made
    // than after it was undone.
    if (fEdit) fEdit->FreeOwned(GetEditState());
}

void TGroupCommand::ApplyEdit() {
    fEdit->Apply();
}

void TGroupCommand::RevertEdit() {
    fEdit->Revert();
}

// Differs from a plain group only in the kind given to the edit; applying, reverting and freeing
// are inherited.
TFillGroupCommand::TFillGroupCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor)
    : TGroupCommand(number, handler, editor, TGroupEdit::Kind::Compound) {}

// TUngroupCommand ================================================================================

TUngroupCommand::TUngroupCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                 TShapeGroup* group)
    : TShapeCommand(number, handler, editor) {
    // Works on the group passed in and does not look at the selection, so the caller chooses which
    // group is dissolved.
    fEdit = std::make_unique<TUngroupEdit>(fDrawing->GetRoot(), group);
}

TUngroupCommand::~TUngroupCommand() {
    if (fEdit) fEdit->FreeOwned(GetEditState());
}

void TUngroupCommand::ApplyEdit() {
    fEdit->Apply();
    // The edit is still asked about the group after it has left the root, so it must keep that
    // answer beyond Apply. Without its clip, more of the children can show, hence the whole pane
    // is redrawn.
    if (fEdit->IsClipGroup()) fEditor->GetPaneView()->InvalidateAll();
}

void TUngroupCommand::RevertEdit() {
    fEdit->Revert();
    // The restored clip can hide parts that were visible while ungrouped, so undo needs the same
    // full redraw.
    if (fEdit->IsClipGroup()) fEditor->GetPaneView()->InvalidateAll();
}

// TReorderCommand ================================================================================

TReorderCommand::TReorderCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                                 TShape2D* shape, TReorderEdit::Direction direction)
    : TShapeCommand(number, handler, editor) {
    // The direction is fixed in the edit, which lets one ApplyEdit serve both 1566 and 1567.
    fEdit = std::make_unique<TReorderEdit>(fDrawing->GetRoot(), shape, direction);
}

// Reordering takes no shape out of the drawing for good, so unlike the replace and group commands
// there is nothing to free by edit state.
TReorderCommand::~TReorderCommand() = default;

void TReorderCommand::ApplyEdit() {
    fEdit->Apply();
}

void TReorderCommand::RevertEdit() {
    fEdit->Revert();
}

// TCenterDrawingCommand ==========================================================================

TCenterDrawingCommand::TCenterDrawingCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor)
    : TShapeCommand(number, handler, editor) {
    // Takes the root group and not the selection: all top-level shapes move together and keep
    // their relative positions.
    fEdit = std::make_unique<TCenterDrawingEdit>(fDrawing->GetRoot());
}

TCenterDrawingCommand::~TCenterDrawingCommand() = default;

// With bounds centred at (30, -20), for example, the drawing moves by (-30, 20).
void TCenterDrawingCommand::ApplyEdit() {
    fEdit->Apply();
}

void TCenterDrawingCommand::RevertEdit() {
    fEdit->Revert();
}

// shape_editor/TShapeListCommands.h - the commands that change which shapes the drawing's root
// group holds and in which order: replace shapes by others (delete, paste, cut, changed text,
// scaling, a path cut in two ...), cut and copy, group and ungroup, bring to front and send to
// back, centre the drawing. They follow the protocol of TShapeCommand.h; the model side is
// shapes2d/ShapeListEdits.h. Main thread.
#pragma once

#include "shape_editor/TShapeCommand.h"
#include "shapes2d/ShapeListEdits.h"

/// Replaces a list of top-level shapes by another where the first old one stood (105 paste,
/// 106 clear, 1519 text, 1565 text to outlines, 1568 scale, 1569 rotate). RedoIt is DoIt.
class TReplaceShapesCommand : public TShapeCommand {
public:
    /// Either list may be null; both are owned. With `select` the inserted shapes are selected.
    TReplaceShapesCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                          std::unique_ptr<TPointerList> oldShapes, std::unique_ptr<TPointerList> newShapes,
                          TReplaceShapesEdit::Select select);
    /// Done: the old shapes (when they were removed); undone: the new ones.
    ~TReplaceShapesCommand() override;

    const TReplaceShapesEdit& GetEdit() const { return *fEdit; }

protected:
    /// With `RemoveOld::No` the old shapes stay where they are (the clipboard's copy).
    TReplaceShapesCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                          std::unique_ptr<TPointerList> oldShapes, std::unique_ptr<TPointerList> newShapes,
                          TReplaceShapesEdit::Select select, TReplaceShapesEdit::RemoveOld removeOld);
    void ApplyEdit() override;
    void RevertEdit() override;

private:
    std::unique_ptr<TReplaceShapesEdit> fEdit;
};

/// 103 cut, 104 copy: hands the shapes to `TShapeEditor::CopyToClipboard`, then a cut removes
/// them. A copy is neither undoable nor a change, so the framework does not keep it. RedoIt is
/// DoIt (a redone cut copies again).
class TClipboardCommand : public TReplaceShapesCommand {
public:
    TClipboardCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                      std::unique_ptr<TPointerList> shapes);

protected:
    void ApplyEdit() override;
};

/// 1552: replaces a path by the two paths it falls into (made by `MakeCutPathCommand`).
class TCutPathCommand : public TReplaceShapesCommand {
public:
    TCutPathCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor,
                    std::unique_ptr<TPointerList> oldShapes, std::unique_ptr<TPointerList> newShapes);
};

/// 140: the selected top-level shapes go into a new selected group on top. RedoIt is DoIt.
class TGroupCommand : public TShapeCommand {
public:
    TGroupCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor);
    ~TGroupCommand() override;
    TShapeGroup* GetGroup() const { return fEdit->GetGroup(); }

protected:
    TGroupCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor, TGroupEdit::Kind kind);
    void ApplyEdit() override;
    void RevertEdit() override;

private:
    std::unique_ptr<TGroupEdit> fEdit;
};

/// 1563: `TGroupCommand` making a compound group (fill-mode type 1).
class TFillGroupCommand : public TGroupCommand {
public:
    TFillGroupCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor);
};

/// 141, 1564: a top-level group's children go to the root and the group goes. Ungrouping or
/// regrouping a clip group invalidates the whole pane view. RedoIt is DoIt.
class TUngroupCommand : public TShapeCommand {
public:
    /// Failure -5 for a null group.
    TUngroupCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor, TShapeGroup* group);
    ~TUngroupCommand() override;

protected:
    void ApplyEdit() override;
    void RevertEdit() override;

private:
    std::unique_ptr<TUngroupEdit> fEdit;
};

/// 1566 bring to front, 1567 send to back. Failure 1021 at construction when the shape is not
/// a top-level shape. RedoIt is DoIt.
class TReorderCommand : public TShapeCommand {
public:
    TReorderCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor, TShape2D* shape,
                    TReorderEdit::Direction direction);
    ~TReorderCommand() override;

protected:
    void ApplyEdit() override;
    void RevertEdit() override;

private:
    std::unique_ptr<TReorderEdit> fEdit;
};

/// 1570: moves the drawing so that the centre of its bounds lies at the origin. RedoIt is DoIt.
class TCenterDrawingCommand : public TShapeCommand {
public:
    TCenterDrawingCommand(int32_t number, KCommandHandler* handler, TShapeEditor* editor);
    ~TCenterDrawingCommand() override;
    Vector2 GetOffset() const { return fEdit->GetOffset(); }

protected:
    void ApplyEdit() override;
    void RevertEdit() override;

private:
    std::unique_ptr<TCenterDrawingEdit> fEdit;
};

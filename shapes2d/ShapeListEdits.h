// shapes2d/ShapeListEdits.h - the model side of the undoable edits of a drawing's top level:
// replace shapes by others, group, ungroup, reorder, centre the drawing.
//
// They follow the protocol of PathEdits.h: made from the root group as it is, applied and
// reverted alternately (`Apply` first), freed once by their holder with the state they are in.
// They only move shapes between the root, a group and the edit: a moved shape keeps its points
// and transform (no group's transform is applied to it again). Main thread.
#pragma once

#include "shapes2d/PathEdits.h"
#include "shapes2d/TShape2D.h"

#include <cstdint>
#include <memory>

/// When `list` holds exactly the group's children (as many entries, each a child), the children
/// list takes the list's order; nothing is deleted. Otherwise nothing happens.
void ReorderChildren(TShapeGroup& group, const TPointerList& list);

/// Replaces a list of top-level shapes by another, where the first old shape stood.
class TReplaceShapesEdit {
public:
    enum class Select { No, Yes };
    enum class RemoveOld { No, Yes };
    /// Either list may be null. Keeps a copy of the root's children order and the 1-based index
    /// of the first old shape among them (0 when there is none or it is no child).
    TReplaceShapesEdit(TShapeGroup& root, std::unique_ptr<TPointerList> oldShapes,
                       std::unique_ptr<TPointerList> newShapes, Select select, RemoveOld removeOld);
    ~TReplaceShapesEdit();
    /// Takes the old shapes out (with `RemoveOld::Yes`), then inserts the new ones. Failure 1013,
    /// with nothing changed, when an old shape is no child of the root.
    void Apply();
    /// Takes the new shapes out; puts the old ones back (with `RemoveOld::Yes`) in the former
    /// order of the whole top level. Failure 1013, with nothing changed, when a new shape is no
    /// child of the root.
    void Revert();
    /// Done: the old shapes (with `RemoveOld::Yes`); undone: the new shapes.
    void FreeOwned(EditState state);

    const TPointerList* GetOldShapes() const { return fOldShapes.get(); }
    const TPointerList* GetNewShapes() const { return fNewShapes.get(); }
    int32_t GetInsertionIndex() const { return fInsertionIndex; }

private:
    /// Inserts the list where the first old shape stood (appends it without one), each shape on
    /// its own: a failure drops that shape and goes on with the next. Selects them when asked.
    void InsertList(const TPointerList& shapes);
    /// Failure 1013 unless every shape of the list is a child of the root; then takes them out.
    void RemoveList(const TPointerList& shapes);

    TShapeGroup* fRoot;
    std::unique_ptr<TPointerList> fOldShapes;
    std::unique_ptr<TPointerList> fNewShapes;
    uint8_t fSelect;
    uint8_t fRemoveOld;
    std::unique_ptr<TPointerList> fSavedOrder;
    int32_t fInsertionIndex = 0;
};

/// Moves listed top-level shapes into a new group on top of the root.
class TGroupEdit {
public:
    enum class Kind { Plain, Compound };
    /// `shapes`: top-level shapes in the root's order. The new group is selected; a compound
    /// group has fill-mode type 1 and the identity transform of its fill mode.
    TGroupEdit(TShapeGroup& root, std::unique_ptr<TPointerList> shapes, Kind kind);
    ~TGroupEdit();
    /// The group goes on top and takes the shapes; only the group stays selected. Failure 1013,
    /// with nothing changed, when a shape is no child of the root.
    void Apply();
    /// The shapes go back, selected, in the former order; the group leaves the root.
    void Revert();
    /// Undone: the (empty) group.
    void FreeOwned(EditState state);

    TShapeGroup* GetGroup() const { return fGroup; }

private:
    TShapeGroup* fRoot;
    TShapeGroup* fGroup;
    std::unique_ptr<TPointerList> fShapes;
    std::unique_ptr<TPointerList> fSavedOrder;
};

/// Moves a top-level group's children to the root and drops the group.
class TUngroupEdit {
public:
    TUngroupEdit(TShapeGroup& root, TShapeGroup* group);
    ~TUngroupEdit();
    /// The children, selected, go on top of the root; the group leaves it. Failure 1013, with
    /// nothing changed, when the group is no child of the root.
    void Apply();
    /// The group comes back on top (not at its old place) with its children, itself selected.
    void Revert();
    /// Done: the (empty) group.
    void FreeOwned(EditState state);
    /// Fill-mode type 2: showing or hiding its clipping changes the whole picture.
    bool IsClipGroup() const;

private:
    TShapeGroup* fRoot;
    TShapeGroup* fGroup;
    std::unique_ptr<TPointerList> fChildren;
};

/// Brings a top-level shape to the front (last child, drawn on top) or sends it to the back.
class TReorderEdit {
public:
    enum class Direction { ToBack, ToFront };
    /// Failure 1021 when the shape is no child of the root.
    TReorderEdit(TShapeGroup& root, TShape2D* shape, Direction direction);
    /// Only the children list changes: parent, transform and bounds stay.
    void Apply();
    /// The shape goes back to its former index.
    void Revert();

private:
    /// The children without the shape, which goes in at `position` (1-based).
    void PlaceAt(int32_t position);

    TShapeGroup* fRoot;
    TShape2D* fShape;
    uint8_t fToFront;
    int32_t fIndex = 0;
};

/// Moves the whole drawing so that the centre of its bounds lies at the origin.
class TCenterDrawingEdit {
public:
    /// The offset from the root's bounds as they are (none for an empty drawing).
    explicit TCenterDrawingEdit(TShapeGroup& root);
    void Apply();
    void Revert();
    Vector2 GetOffset() const { return fOffset; }

private:
    void MoveBy(Vector2 offset);

    TShapeGroup* fRoot;
    Vector2 fOffset;
};

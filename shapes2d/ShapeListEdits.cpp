// shapes2d/ShapeListEdits.cpp - the undoable edits of a drawing's top level.
#include "shapes2d/ShapeListEdits.h"

#include "draw2d/TDrawTransform.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"

#include <algorithm>

namespace {

/// A new list of the group's children in order.
std::unique_ptr<TPointerList> CopyChildOrder(const TShapeGroup& group) {
    auto list = std::make_unique<TPointerList>();
    // Child and list indexes run from 1 to the count inclusive, which leaves 0 free to mean
    // absent.
    for (int32_t i = 1; i <= group.CountChildren(); ++i) list->Append(group.GetChild(i));
    return list;
}

/// 1-based index of `shape` among the group's children; 0 when it is none.
int32_t ChildIndexOf(const TShapeGroup& group, const TShape2D* shape) {
    for (int32_t i = 1; i <= group.CountChildren(); ++i) {
        if (group.GetChild(i) == shape) return i;
    }
    return 0;
}

// The lists hold untyped pointers and the cast is unchecked, so each entry must have been stored
// as a TShape2D pointer.
TShape2D* ListShapeAt(const TPointerList& list, int32_t i) {
    return static_cast<TShape2D*>(list.At(i));
}

} // namespace

void ReorderChildren(TShapeGroup& group, const TPointerList& list) {
    // Both checks come before the list is emptied, so a refused order leaves the group untouched.
    // They cover count and membership only; the caller supplies a list without repeats.
    if (list.Count() != group.CountChildren()) return;
    for (int32_t i = 1; i <= list.Count(); ++i) {
        if (ChildIndexOf(group, ListShapeAt(list, i)) == 0) return;
    }
    // Rewrites the children list directly instead of removing and adding children, so the shapes
    // never leave their group.
    group.fChildren.RemoveAll();
    for (int32_t i = 1; i <= list.Count(); ++i) group.fChildren.Append(list.At(i));
}

// TReplaceShapesEdit =============================================================================

TReplaceShapesEdit::TReplaceShapesEdit(TShapeGroup& root, std::unique_ptr<TPointerList> oldShapes,
                                       std::unique_ptr<TPointerList> newShapes, Select select,
                                       RemoveOld removeOld)
    : fRoot(&root), fOldShapes(std::move(oldShapes)), fNewShapes(std::move(newShapes)),
      fSelect(select == Select::Yes ? 1 : 0), fRemoveOld(removeOld == RemoveOld::Yes ? 1 : 0),
      fSavedOrder(CopyChildOrder(root)) {
    // The index has to be taken now, since Apply may remove that shape. Without a first old shape
    // it stays 0, which InsertList reads as append.
    if (fOldShapes && fOldShapes->Count() > 0)
        fInsertionIndex = ChildIndexOf(root, ListShapeAt(*fOldShapes, 1));
}

TReplaceShapesEdit::~TReplaceShapesEdit() = default;

void TReplaceShapesEdit::InsertList(const TPointerList& shapes) {
    const int32_t p = fInsertionIndex;
    auto insert = [&](TShape2D* shape) {
        TFailureFrame frame;
        try {
            // With p = 3 and two children left, the shape goes after child 2, in third place. With
            // fewer than p - 1 children there is no such neighbour and it is appended.
            if (p == 0 || fRoot->CountChildren() < p - 1) {
                fRoot->AddChild(shape);
            } else {
                fRoot->InsertAfter(p - 1, shape);
            }
            // Revert inserts through here too, so old shapes that are put back are also selected
            // when selection was asked for.
            if (fSelect) shape->SetSelected(true, false, nullptr);
            frame.Remove();
        } catch (const TFailure&) { // this shape stays out; the others go in
        }
    };
    // For A, B, C at p = 2, C goes in after child 1, then B after child 1, then A, which leaves A,
    // B, C at places 2 to 4.
    if (p != 0) {
        // Each goes in front of the one inserted before, so the list keeps its own order.
        for (int32_t i = shapes.Count(); i >= 1; --i) insert(ListShapeAt(shapes, i));
    } else {
        for (int32_t i = 1; i <= shapes.Count(); ++i) insert(ListShapeAt(shapes, i));
    }
}

void TReplaceShapesEdit::RemoveList(const TPointerList& shapes) {
    // All or nothing: a shape taken out before the failure would be lost to both sides.
    for (int32_t i = 1; i <= shapes.Count(); ++i) {
        if (ChildIndexOf(*fRoot, ListShapeAt(shapes, i)) == 0) {
            Failure(kShapeMissingFailure);
            return; // no failure frame
        }
    }
    for (int32_t i = 1; i <= shapes.Count(); ++i) fRoot->RemoveChild(ListShapeAt(shapes, i));
}

void TReplaceShapesEdit::Apply() {
    // Removal comes first, so a failure thrown for a missing old shape leaves before anything is
    // inserted.
    if (fRemoveOld && fOldShapes) RemoveList(*fOldShapes);
    if (fNewShapes) InsertList(*fNewShapes);
}

void TReplaceShapesEdit::Revert() {
    // The new shapes must be gone before the reordering below, which needs the root to hold as
    // many children as the saved order.
    if (fNewShapes) RemoveList(*fNewShapes);
    if (fRemoveOld && fOldShapes) {
        InsertList(*fOldShapes);
        // InsertList puts the old shapes side by side at one place. If A and C were replaced in A,
        // B, C, D, the root now reads A, C, B, D, and the saved order separates them again.
        ReorderChildren(*fRoot, *fSavedOrder);
    }
}

void TReplaceShapesEdit::FreeOwned(EditState state) {
    // Frees the shapes that are outside the root in the given state; those inside belong to the
    // root. When done without removal, the old shapes never left it and nothing is freed. Dropping
    // both lists makes a second call do nothing.
    TPointerList* owned =
        state == EditState::Done ? (fRemoveOld ? fOldShapes.get() : nullptr) : fNewShapes.get();
    if (owned) owned->FreeAll([](void* shape) { delete static_cast<TShape2D*>(shape); });
    fOldShapes.reset();
    fNewShapes.reset();
}

// TGroupEdit =====================================================================================

TGroupEdit::TGroupEdit(TShapeGroup& root, std::unique_ptr<TPointerList> shapes, Kind kind)
    : fRoot(&root), fGroup(nullptr), fShapes(std::move(shapes)), fSavedOrder(CopyChildOrder(root)) {
    auto group = std::make_unique<TShapeGroup>();
    group->SetSelected(true, false, nullptr);
    if (kind == Kind::Compound) {
        TDrawFillMode mode = group->GetFillMode();
        mode.type = kDrawCompoundPath;
        group->SetFillMode(mode);
        group->SetTransform(mode.transform);
    }
    // A null list becomes an empty one, so Apply and Revert can loop without checking.
    if (!fShapes) fShapes = std::make_unique<TPointerList>();
    // Until here the smart pointer frees the group if a step throws. From now on the destructor
    // does not free it; the holder must call FreeOwned, also for an edit that was never applied.
    fGroup = group.release();
}

TGroupEdit::~TGroupEdit() = default;

void TGroupEdit::Apply() {
    // All or nothing: a group left half filled in the root would be freed with the command.
    for (int32_t i = 1; i <= fShapes->Count(); ++i) {
        if (ChildIndexOf(*fRoot, ListShapeAt(*fShapes, i)) == 0) {
            Failure(kShapeMissingFailure);
            return; // no failure frame
        }
    }
    // Added before any shape moves, so if this call throws the shapes are still in the root.
    fRoot->AddChild(fGroup);
    for (int32_t i = 1; i <= fShapes->Count(); ++i) {
        TShape2D* shape = ListShapeAt(*fShapes, i);
        fRoot->RemoveChild(shape);
        fGroup->AddChild(shape, TShapeGroup::Compose::No);
    }
    fGroup->SetSelected(false, true, nullptr);
}

void TGroupEdit::Revert() {
    // Must run while the shapes are still in the group, because afterwards a call on the group no
    // longer reaches them.
    fGroup->SetSelected(true, true, nullptr);
    for (int32_t i = 1; i <= fShapes->Count(); ++i) {
        TShape2D* shape = ListShapeAt(*fShapes, i);
        fGroup->RemoveChild(shape);
        fRoot->AddChild(shape, TShapeGroup::Compose::No);
    }
    // The saved order was taken without the group, so the group has to leave before
    // ReorderChildren compares counts. With five shapes the root would otherwise hold six children
    // against five entries.
    fRoot->RemoveChild(fGroup);
    ReorderChildren(*fRoot, *fSavedOrder);
}

void TGroupEdit::FreeOwned(EditState state) {
    // When done, the root owns the group and it must survive. When undone, Revert has emptied it,
    // so no shape is deleted with it.
    if (state == EditState::Undone) delete fGroup;
    fGroup = nullptr;
}

// TUngroupEdit ===================================================================================

TUngroupEdit::TUngroupEdit(TShapeGroup& root, TShapeGroup* group)
    : fRoot(&root), fGroup(FailIfNull(group)), fChildren(CopyChildOrder(*group)) {}

TUngroupEdit::~TUngroupEdit() = default;

bool TUngroupEdit::IsClipGroup() const {
    // Answers false once FreeOwned has cleared the group, so ask before that.
    return fGroup && fGroup->GetFillMode().type == kDrawClipGroup;
}

void TUngroupEdit::Apply() {
    if (ChildIndexOf(*fRoot, fGroup) == 0) {
        Failure(kShapeMissingFailure);
        return; // no failure frame
    }
    fGroup->SetSelected(true, true, nullptr);
    // Walks the copy made at construction, because the group's own list shrinks with each removal.
    for (int32_t i = 1; i <= fChildren->Count(); ++i) {
        TShape2D* child = ListShapeAt(*fChildren, i);
        fGroup->RemoveChild(child);
        fRoot->AddChild(child, TShapeGroup::Compose::No);
    }
    fRoot->RemoveChild(fGroup);
}

void TUngroupEdit::Revert() {
    fRoot->AddChild(fGroup);
    // Adding in the copied order gives the group its children back in their former sequence.
    for (int32_t i = 1; i <= fChildren->Count(); ++i) {
        TShape2D* child = ListShapeAt(*fChildren, i);
        fRoot->RemoveChild(child);
        fGroup->AddChild(child, TShapeGroup::Compose::No);
    }
    fGroup->SetSelected(false, true, nullptr);
}

void TUngroupEdit::FreeOwned(EditState state) {
    // The reverse of TGroupEdit: here the group is outside the root when the edit is done, and
    // back inside it when undone.
    if (state == EditState::Done) delete fGroup;
    fGroup = nullptr;
}

// TReorderEdit ===================================================================================

TReorderEdit::TReorderEdit(TShapeGroup& root, TShape2D* shape, Direction direction)
    : fRoot(&root), fShape(shape), fToFront(direction == Direction::ToFront ? 1 : 0) {
    fIndex = ChildIndexOf(root, shape);
    if (fIndex == 0) {
        Failure(kEditRecordMissing);
        return; // no failure frame
    }
}

void TReorderEdit::PlaceAt(int32_t position) {
    std::unique_ptr<TPointerList> order = CopyChildOrder(*fRoot);
    order->Remove(fShape);
    // With four children, removing the shape leaves three entries, so the last valid position is
    // 4, the count plus one. The shape is taken out first, so position means its final place.
    order->InsertAt(std::min(position, order->Count() + 1), fShape);
    ReorderChildren(*fRoot, *order);
}

void TReorderEdit::Apply() {
    // Later children are drawn on top, so the front is the last position and the back is 1.
    PlaceAt(fToFront ? fRoot->CountChildren() : 1);
}

void TReorderEdit::Revert() {
    PlaceAt(fIndex);
}

// TCenterDrawingEdit =============================================================================

TCenterDrawingEdit::TCenterDrawingEdit(TShapeGroup& root) : fRoot(&root) {
    const TShapeBounds& bounds = root.GetBounds();
    // The empty bounds (32767, -32767) give no offset.
    fOffset = {-(bounds.minX + bounds.maxX) / 2, -(bounds.minY + bounds.maxY) / 2};
}

void TCenterDrawingEdit::MoveBy(Vector2 offset) {
    TDrawTransform move;
    move.SetOffset(offset);
    fRoot->ApplyTransform(move, false);
}

void TCenterDrawingEdit::Apply() {
    MoveBy(fOffset);
}

void TCenterDrawingEdit::Revert() {
    MoveBy({-fOffset.x, -fOffset.y});
}

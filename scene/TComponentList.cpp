// scene/TComponentList.cpp
#include "scene/TComponentList.h"

void TComponentList::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    Redeclare();
}

// Items at shared positions are updated in place by `SetItem`, which leaves the declarations
// valid, so only a change of length declares again. With 2 items here and 4 in `other`, items 3
// and 4 are made and appended; with 4 here and 2 there, the last two are popped and given up.
void TComponentList::CopyFrom(TComponentList& other) {
    bool changed = false;
    for (int32_t i = 1; i <= other.Count(); ++i) {
        if (Count() < i) {
            fItems.Append(NewItem(0, other.At(i)));
            changed = true;
        }
        SetItem(i, other.At(i));
    }
    while (Count() > other.Count()) {
        RemoveItem(fItems.Pop());
        changed = true;
    }
    if (changed) Redeclare();
}

void TComponentList::UpdateAnimatedItems() {}

void TComponentList::Append(void* item) {
    fItems.Append(item);
    Redeclare();
}

void TComponentList::InsertFirst(void* item) {
    fItems.InsertAt(1, item);
    Redeclare();
}

void TComponentList::InsertAt(int32_t index, void* item) {
    fItems.InsertAt(index, item);
    Redeclare();
}

void TComponentList::InsertAfter(int32_t index, void* item) {
    fItems.InsertAfter(index, item);
    Redeclare();
}

void TComponentList::InsertRange(const TComponentList& other, int32_t first, int32_t count, int32_t at) {
    // The pointer list trusts its indices: keep them inside both lists.
    if (count <= 0 || first < 1 || first + count - 1 > other.Count() || at < 1 || at > Count() + 1) return;
    fItems.InsertRange(other.fItems, first, count, at);
    Redeclare();
}

void TComponentList::Remove(void* item) {
    fItems.Remove(item);
    Redeclare();
}

void TComponentList::RemoveIf(TPointerList::ItemTest predicate, void* data) {
    fItems.RemoveIf(predicate, data);
    Redeclare();
}

void TComponentList::Redeclare() {
    if (!GetAnimation()) return;
    // Old declarations go first so that item 1 gets the first parameter index again and indices
    // keep matching list positions.
    ClearParameters();
    for (int32_t i = 1; i <= Count(); ++i) DeclareItem(i, At(i));
}

void TComponentList::CopyTo(int16_t mode, TComponentList& target) {
    // The animation is copied first because the closing `Redeclare` does nothing on a target
    // without one. `target` must be another list, since it is emptied before the items here are
    // read.
    CopyAnimationTo(mode, &target);
    while (target.Count() > 0) target.RemoveItem(target.fItems.RemoveFirst());
    for (int32_t i = 1; i <= Count(); ++i) target.fItems.Append(target.NewItem(mode, At(i)));
    target.Redeclare();
}

// Takes [A, B, C] to [C, A] like this: C is found at 3 and moved to 1, giving [C, A, B]; A is then
// already at 2; B is left over at the end and removed. The caller has to call `Redeclare` when the
// answer is true.
bool TComponentList::SyncByIdentity(TComponentList& other, ItemMatch same, bool matchChanges) {
    bool changed = false;
    for (int32_t i = 1; i <= other.Count(); ++i) {
        void* source = other.At(i);
        int32_t found = 0;
        for (int32_t j = 1; j <= Count() && !found; ++j)
            if (same(At(j), source)) found = j;
        if (found) {
            if (found != i) {
                void* item = At(found);
                // Only the pointer moves, so the list's reference goes with it and `RemoveItem`
                // must not be called.
                fItems.DeleteAt(found);
                fItems.InsertAt(i, item);
                changed = true;
            }
            changed = changed || matchChanges;
            SetItem(i, source);
        } else {
            fItems.InsertAt(i, NewItem(0, source));
            changed = true;
        }
    }
    while (Count() > other.Count()) {
        RemoveItem(fItems.Pop());
        changed = true;
    }
    return changed;
}

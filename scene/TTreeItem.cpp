// scene/TTreeItem.cpp - tree links, depth-first iteration, the master map and the dispose list.
#include "scene/TTreeItem.h"

#include "foundation/Failure.h"

#include <cstring>

namespace {

/// The failure of an operation a subclass must supply.
constexpr int16_t kAbstractOperation = -3;

} // namespace

// TTreeItem

TTreeItem::~TTreeItem() = default;

TTreeItem* TTreeItem::Clone(int32_t, TMasterMap*) {
    Failure(kAbstractOperation);
    return nullptr;
}

void TTreeItem::Dispose(TPointerList*) {
    Failure(kAbstractOperation);
}

// With 1-based positions, a root R holding A (with child B) and C is gathered as R, A, B, C and
// disposed as C, B, A, R. Gathering ends before the first `Dispose`, because the iterator still
// reads the links of the item it stands on.
void TTreeItem::DisposeSubtree(TTreeItem* root, TPointerList* masters) {
    // Walk once, then dispose from the end: every child goes before its parent.
    TPointerList items;
    TTreeIterator it(root);
    for (TTreeItem* item = it.First(); item; item = it.Next()) items.Append(item);
    for (int32_t i = items.Count(); i >= 1; --i) static_cast<TTreeItem*>(items.At(i))->Dispose(masters);
}

void TTreeItem::Attached(TMasterMap*) {
    Failure(kAbstractOperation);
}

void TTreeItem::Detached() {
    Failure(kAbstractOperation);
}

void TTreeItem::WillDetach() {
    Failure(kAbstractOperation);
}

void TTreeItem::Link(TTreeItem* parent, TTreeItem* previous, TTreeItem* item, TTreeItem* next) {
    item->fParent = parent;
    item->fPreviousSibling = previous;
    item->fNextSibling = next;
    // A null neighbour means the item takes that end of the child list, so the parent's end link
    // is set instead. With both null the item becomes first and last child at once.
    if (previous)
        previous->fNextSibling = item;
    else
        parent->fFirstChild = item;
    if (next)
        next->fPreviousSibling = item;
    else
        parent->fLastChild = item;
}

void TTreeItem::InsertFirstChild(TTreeItem* parent, TTreeItem* item, TMasterMap* masters) {
    Link(parent, nullptr, item, parent->fFirstChild);
    item->Attached(masters);
}

void TTreeItem::InsertChild(TTreeItem* parent, TTreeItem* item, TMasterMap* masters) {
    Link(parent, parent->fLastChild, item, nullptr);
    item->Attached(masters);
}

void TTreeItem::InsertBefore(TTreeItem* sibling, TTreeItem* item, TMasterMap* masters) {
    if (!sibling->fParent) return;
    // The parent's first link must change here, which `InsertFirstChild` brings about by passing a
    // null previous sibling.
    if (!sibling->fPreviousSibling) {
        InsertFirstChild(sibling->fParent, item, masters);
        return;
    }
    Link(sibling->fParent, sibling->fPreviousSibling, item, sibling);
    item->Attached(masters);
}

void TTreeItem::InsertAfter(TTreeItem* sibling, TTreeItem* item, TMasterMap* masters) {
    if (!sibling->fParent) return;
    if (!sibling->fNextSibling) {
        InsertChild(sibling->fParent, item, masters);
        return;
    }
    Link(sibling->fParent, sibling, item, sibling->fNextSibling);
    item->Attached(masters);
}

// For an item without parent or siblings no neighbour is written, yet both notifications still run
// and the answer is null.
TTreeItem* TTreeItem::Remove(TTreeItem* item, TTreePosition* position) {
    item->WillDetach();
    TTreeItem* parent = item->fParent;
    TTreeItem* previous = item->fPreviousSibling;
    TTreeItem* next = item->fNextSibling;
    if (position) *position = TTreePosition{parent, next, item};

    if (previous)
        previous->fNextSibling = next;
    else if (parent)
        parent->fFirstChild = next;
    if (next)
        next->fPreviousSibling = previous;
    else if (parent)
        parent->fLastChild = previous;
    // Cleared before `Detached`, which therefore can no longer reach the former parent through the
    // item.
    item->fParent = item->fPreviousSibling = item->fNextSibling = nullptr;

    item->Detached();
    return parent;
}

// Undo several removals in reverse order. If B and then C leave the children A, B, C, B's record
// names C as next sibling; putting B back while C is still detached does nothing, since
// `InsertBefore` needs C's parent.
void TTreeItem::InsertAt(TTreeItem* item, const TTreePosition* position, TMasterMap* masters) {
    if (!position) return;
    if (position->nextSibling)
        InsertBefore(position->nextSibling, item, masters);
    else if (position->parent)
        InsertChild(position->parent, item, masters);
}

// TTreeIterator

TTreeIterator::TTreeIterator(TTreeItem* root) : fRoot(root) {}

void TTreeIterator::InitAccepting(TTreeItem* root, ItemTest accept) {
    *this = TTreeIterator(root);
    fAccept = accept;
}

void TTreeIterator::InitChildren(TTreeItem* root) {
    *this = TTreeIterator(root);
    // The root is still entered despite this test, because the fresh iterator has
    // `DescendFromRoot::Always`; its children are not, so the walk stays one level deep.
    fDescend = RefuseAll;
    fSkipRoot = true;
}

void TTreeIterator::InitFiltered(TTreeItem* root, ItemTest descend, DescendFromRoot fromRoot) {
    *this = TTreeIterator(root);
    fDescend = descend;
    fDescendFromRoot = fromRoot;
}

TTreeItem* TTreeIterator::First() {
    fDepth = 0;
    fAdvanceCount = 0;
    fCurrent = fRoot;
    // `Next` counts this step, so after a skipped root the advance count starts at 1, not 0.
    if (fRoot && (fSkipRoot || (fAccept && !fAccept(fRoot)))) Next();
    return fCurrent;
}

bool TTreeIterator::Enters(TTreeItem* item) const {
    return (item == fRoot && fDescendFromRoot == DescendFromRoot::Always) || !fDescend || fDescend(item);
}

TTreeItem* TTreeIterator::Next() {
    TTreeItem* n = fCurrent;
    if (!n) return nullptr;
    for (;;) {
        TTreeItem* candidate = nullptr;
        if (n->FirstChild() && Enters(n)) {
            // Down to the first child.
            candidate = n->FirstChild();
            ++fDepth;
        } else if (n->NextSibling() && n != fRoot) {
            // The root's own siblings lie outside the walk, hence the test against `fRoot`.
            candidate = n->NextSibling();
        } else {
            // Up until an ancestor below the root has a next sibling.
            while (n && n != fRoot && !n->NextSibling()) {
                // With R holding A (child B) and C, leaving B climbs to A, depth 2 to 1, and finds
                // C at depth 1. Reaching the root ends the walk.
                n = n->Parent();
                --fDepth;
            }
            if (n && n != fRoot) candidate = n->NextSibling();
        }
        // A refused item is passed over, but the walk goes on from it (into its children).
        if (candidate && fAccept && !fAccept(candidate)) {
            // Depth already includes the refused item, but `fCurrent` and the advance count change
            // only for a returned item or the end.
            n = candidate;
            continue;
        }
        fCurrent = candidate;
        ++fAdvanceCount;
        return fCurrent;
    }
}

// TMasterMap

TMasterMap::TMasterMap() : fPairs(sizeof(Pair)) {}

TMaster* TMasterMap::Find(const TMaster* master) const {
    // A linear search from the front, so the earliest pair wins when a master was added twice.
    for (int32_t i = 1; i <= fPairs.Count(); ++i) {
        Pair pair;
        std::memcpy(&pair, fPairs.Get(i), sizeof pair);
        if (pair.master == master) return pair.copy;
    }
    return nullptr;
}

void TMasterMap::Add(TMaster* master, TMaster* copy) {
    const Pair pair{master, copy};
    fPairs.InsertAt(fPairs.Count() + 1, &pair);
}

// TDisposeList

TDisposeList::TDisposeList(ItemFunction dispose) : fDispose(dispose) {}

TDisposeList::~TDisposeList() {
    if (fDispose) FreeAll(fDispose);
}

// scene/TTreeItem.h - the intrusive links of the scene tree, their depth-first iterator and the
// small containers that go with tree edits (position records, the master map, the dispose list).
//
// Every node of a scene tree is a `TTreeItem`. The static link operations tell the moved item
// through its virtual operations (`Attached` after an insertion, `WillDetach` and `Detached`
// around a removal), so that a subclass can register or unregister its whole subtree with its
// scene while the links still hold. Nothing here owns an item: the tree is a web of raw links.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"

#include <cstdint>

class TMaster;
class TMasterMap;
struct TTreePosition;

/// A node of an intrusive tree: links to its parent, first and last child and two siblings.
/// A new item has every link null. A parent's first child has no previous sibling and its last
/// child no next sibling; first and last child are both null or both set.
///
/// The base is abstract in intent: every virtual operation but the destructor raises -3, so a
/// subclass supplies all of them. Main thread, or the thread that owns the tree.
class TTreeItem {
public:
    virtual ~TTreeItem();

    /// A new item copying this one, without children, for copy mode `mode`; masters are copied
    /// once through `masters` when one is given.
    virtual TTreeItem* Clone(int32_t mode, TMasterMap* masters);
    /// Destroys this item; its children are the caller's business. Masters that no node uses
    /// any more may be gathered into `masters` when one is given.
    virtual void Dispose(TPointerList* masters);
    /// Disposes `root` and every item below it, children before their parents (`Dispose` with
    /// `masters` for each). `root` should be unlinked from any parent first.
    static void DisposeSubtree(TTreeItem* root, TPointerList* masters);
    /// Called once the item is linked under a parent; `masters` is what the insert operation
    /// was given.
    virtual void Attached(TMasterMap* masters);
    /// Called after the item was unlinked.
    virtual void Detached();
    /// Called before the item is unlinked, while its links still hold.
    virtual void WillDetach();

    TTreeItem* PreviousSibling() const { return fPreviousSibling; }
    TTreeItem* NextSibling() const { return fNextSibling; }
    TTreeItem* FirstChild() const { return fFirstChild; }
    TTreeItem* LastChild() const { return fLastChild; }
    /// Null for a root or a detached item.
    TTreeItem* Parent() const { return fParent; }

    // Linking. None of these checks that `item` is detached: remove it first. Each ends with
    // the item's `Attached(masters)`.

    /// `item` becomes the first child of `parent` (also the last when it had none).
    static void InsertFirstChild(TTreeItem* parent, TTreeItem* item, TMasterMap* masters = nullptr);
    /// `item` becomes the last child of `parent` (also the first when it had none).
    static void InsertChild(TTreeItem* parent, TTreeItem* item, TMasterMap* masters = nullptr);
    /// Links `item` just before `sibling`, under the sibling's parent; nothing when the sibling
    /// has no parent.
    static void InsertBefore(TTreeItem* sibling, TTreeItem* item, TMasterMap* masters = nullptr);
    /// Links `item` just after `sibling`, under the sibling's parent; nothing when the sibling
    /// has no parent.
    static void InsertAfter(TTreeItem* sibling, TTreeItem* item, TMasterMap* masters = nullptr);
    /// Unlinks `item` from its parent and siblings (its own children stay with it), between its
    /// `WillDetach` and its `Detached`. When `position` is given it receives (parent, next
    /// sibling, item) first. Answers the former parent.
    static TTreeItem* Remove(TTreeItem* item, TTreePosition* position = nullptr);
    /// Puts an item back where a position record says: before the recorded next sibling when
    /// there was one, else last under the recorded parent when there was one. Nothing for a
    /// null record.
    static void InsertAt(TTreeItem* item, const TTreePosition* position, TMasterMap* masters = nullptr);

protected:
    TTreeItem() = default;
    TTreeItem(const TTreeItem&) = delete;
    TTreeItem& operator=(const TTreeItem&) = delete;

private:
    friend class TScene; // a partial scene write lends a subtree to a temporary group unnoticed
    /// Links `item` between `previous` and `next` (either may be null) under `parent`.
    static void Link(TTreeItem* parent, TTreeItem* previous, TTreeItem* item, TTreeItem* next);

    TTreeItem* fPreviousSibling = nullptr;
    TTreeItem* fNextSibling = nullptr;
    TTreeItem* fFirstChild = nullptr;
    TTreeItem* fLastChild = nullptr;
    TTreeItem* fParent = nullptr;
};

/// Where an item stood before `TTreeItem::Remove`: what undo of delete, move and ungroup needs
/// to put it back with `TTreeItem::InsertAt`.
struct TTreePosition {
    TTreeItem* parent = nullptr;
    TTreeItem* nextSibling = nullptr;
    TTreeItem* item = nullptr;
};

/// Walks a subtree depth first, each item before its children, never leaving the root's
/// subtree. Typical use:
///     TTreeIterator it(root);
///     for (TTreeItem* item = it.First(); item; item = it.Next()) ...
/// The tree may change during the walk except for the current item and its ancestors, which
/// must stay linked: an item unlinked ahead of the walk is not visited, one linked ahead of it is.
class TTreeIterator {
public:
    /// A test on an item: whether to return it (accept) or to enter its children (descend).
    using ItemTest = bool (*)(TTreeItem* item);
    /// Whether the root's children are entered even when the descend test refuses the root.
    enum class DescendFromRoot : uint8_t { AsTested, Always };

    /// Walks every item of `root`'s subtree, the root first.
    explicit TTreeIterator(TTreeItem* root = nullptr);

    /// As the constructor; items `accept` refuses are not returned, but their subtrees are
    /// still walked.
    void InitAccepting(TTreeItem* root, ItemTest accept);
    /// Walks exactly the root's direct children, in sibling order.
    void InitChildren(TTreeItem* root);
    /// As the constructor; an item's children are entered only when `descend` accepts it
    /// (the root's children always with `DescendFromRoot::Always`).
    void InitFiltered(TTreeItem* root, ItemTest descend, DescendFromRoot fromRoot);

    /// Starts over: answers the root, or the first item after it when the root is refused or
    /// skipped. Null when there is nothing to return.
    TTreeItem* First();
    /// The next item in depth-first order; null at the end (and from then on).
    TTreeItem* Next();
    /// The depth of the current item below the root (the root is 0).
    int16_t GetDepth() const { return fDepth; }
    /// The item last returned; null at the end.
    TTreeItem* Current() const { return fCurrent; }
    /// The number of `Next` steps since `First`.
    int32_t GetAdvanceCount() const { return fAdvanceCount; }

private:
    static bool RefuseAll(TTreeItem*) { return false; }
    bool Enters(TTreeItem* item) const;

    TTreeItem* fCurrent = nullptr;
    TTreeItem* fRoot = nullptr;
    ItemTest fAccept = nullptr;
    ItemTest fDescend = nullptr;
    DescendFromRoot fDescendFromRoot = DescendFromRoot::Always;
    bool fSkipRoot = false;
    int32_t fAdvanceCount = 0;
    int16_t fDepth = 0;
};

/// The copies made of masters while nodes are copied between scenes or a scene file is merged,
/// so that every master is copied once and all copied nodes share the copy.
class TMasterMap {
public:
    TMasterMap();

    /// The copy recorded for `master`; null when there is none.
    TMaster* Find(const TMaster* master) const;
    /// Records `copy` as the copy of `master` (no test for a master already recorded). Raises
    /// -108 when the map cannot grow.
    void Add(TMaster* master, TMaster* copy);
    /// The number of recorded pairs.
    int32_t Count() const { return fPairs.Count(); }

private:
    struct Pair {
        TMaster* master;
        TMaster* copy;
    };
    TDynamicArray fPairs;
};

/// Items whose disposal waits until a command is finally dropped: on destruction the list calls
/// its function on every item, in list order, then frees its block. The function must not raise.
class TDisposeList : public TPointerList {
public:
    /// An empty list; `dispose` (null for none) is called on every item at destruction.
    explicit TDisposeList(ItemFunction dispose);
    ~TDisposeList();

private:
    ItemFunction fDispose;
};

// scene/TComponentList.h - ordered lists of components whose parameters may be animated.
//
// `TComponentList` is the animatable component that holds such a list: whenever its content
// changes it declares its items again to its animation, so that the key-frame engine always sees
// one sub-component per item, in list order (the animation's parameter indices equal list
// positions). The item kind is the subclass's: it declares, creates, releases and sets items.
// `TOwningComponentList` (TOwningComponentList.h) owns plug-in components and keeps items whose
// identity is unchanged when a list is made equal to another.
#pragma once

#include "foundation/TPointerList.h"
#include "scene/TAnimatableComponent.h"

class TComponentList : public TAnimatableComponent {
public:
    TComponentList() = default;

    /// The base declaration, then `Redeclare`.
    void DeclareParameters() override;

    // Operations added after the 24 of the animatable part, in this order.
    /// 25: a new, empty list of the same kind into which `CopyTo` (mode) copied this one.
    virtual TComponentList* CloneList(int16_t mode) = 0;
    /// 26: makes this list equal to `other`, item by item in position order.
    virtual void CopyFrom(TComponentList& other);
    /// 27: nothing here.
    virtual void UpdateAnimatedItems();
    /// 28: declares item `index` (1-based) to the animation.
    virtual void DeclareItem(int32_t index, void* item) = 0;
    /// 29: a new item copied from `source` in copy mode `mode`.
    virtual void* NewItem(int16_t mode, void* source) = 0;
    /// 30: gives up the list's reference to an item.
    virtual void RemoveItem(void* item) = 0;
    /// 31: makes item `index` equal to `source`.
    virtual void SetItem(int32_t index, void* source) = 0;

    int32_t Count() const { return fItems.Count(); }
    /// Item `index` (1-based); null outside 1..count.
    void* At(int32_t index) const { return fItems.At(index); }

    // Changes of membership: the list takes over the caller's reference of an inserted item and
    // declares every item again.
    void Append(void* item);
    void InsertFirst(void* item);
    /// Before position `index` (1..count + 1; anything else inserts nothing).
    void InsertAt(int32_t index, void* item);
    /// After position `index` (0 = at the front).
    void InsertAfter(int32_t index, void* item);
    /// `count` items of `other` from its index `first` on, before position `at`.
    void InsertRange(const TComponentList& other, int32_t first, int32_t count, int32_t at);
    /// Removes the first occurrence; no reference is given up.
    void Remove(void* item);
    /// Removes every item the predicate accepts; no reference is given up.
    void RemoveIf(TPointerList::ItemTest predicate, void* data);

    /// With an animation: clears the declarations and declares item 1 to count again.
    void Redeclare();
    /// `target` becomes a copy: the animation (mode 1), its items released, then a new item made
    /// from each of these in order, then declared again.
    void CopyTo(int16_t mode, TComponentList& target);

protected:
    /// Frees the storage; the items are the subclass's business.
    ~TComponentList() = default;
    /// Changes the pointer list without declaring again (subclasses declare once at the end).
    TPointerList& Items() { return fItems; }
    /// Whether `item` of this list stands for `source` (the same identity).
    using ItemMatch = bool (*)(void* item, void* source);
    /// Makes this list equal to `other` keeping its items: for each source item in order, the
    /// first item that `same` matches is moved to the source's position and `SetItem` updates
    /// it, else `NewItem` is inserted there; surplus items are removed (`RemoveItem`) from the
    /// end. Answers whether anything changed (a match counts when `matchChanges`, else only when
    /// it moved). Does not declare again.
    bool SyncByIdentity(TComponentList& other, ItemMatch same, bool matchChanges);

private:
    TPointerList fItems;
};

// foundation/TPointerList.h - a growable array of untyped pointers, indexed from 1.
//
// The list is embedded by value in its owner and has no virtual operations. It never owns its
// items: freeing them is the owner's business (`FreeAll` and `FreeAt` take the function that
// does it). The block of pointers comes from the program's allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// An array of pointers, item i at data[i - 1]. Grows by a sixteenth plus ten when full.
class TPointerList {
public:
    /// Called on an item by `FreeAll` and `FreeAt`.
    using ItemFunction = void (*)(void* item);
    /// Maps an item to the item of a copy (`CloneWith`).
    using CloneFunction = void* (*)(void* item);
    /// A test on an item with the caller's data (`RemoveIf`, `FindIf`...).
    using ItemTest = bool (*)(void* item, void* data);
    /// A step of `ForEach`.
    using ItemAction = void (*)(void* item, void* data);

    TPointerList() = default;
    /// Frees the block, never the items.
    ~TPointerList();
    TPointerList(const TPointerList&) = delete;
    TPointerList& operator=(const TPointerList&) = delete;

    /// Lists made with `new` come from the program's allocator, zero-filled.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    int32_t Count() const { return fCount; }
    int32_t Capacity() const { return fCapacity; }
    /// The block of items (null when the capacity is 0); item i is Data()[i - 1].
    void** Data() const { return fData; }

    /// A new list holding the same pointers.
    std::unique_ptr<TPointerList> Clone() const;
    /// A new list holding fn(item) for every item, in order.
    std::unique_ptr<TPointerList> CloneWith(CloneFunction fn) const;

    /// Item i; null outside 1..count.
    void* At(int32_t i) const { return i >= 1 && i <= fCount ? fData[i - 1] : nullptr; }
    /// Replaces item i; raises -8 outside 1..count.
    void SetAt(int32_t i, void* item);
    /// Sets item n, first extending the list with null items up to n. When the capacity is below
    /// n it grows by the smallest multiple of 10 that reaches n. n <= 0 does nothing.
    void PutAt(int32_t n, void* item);

    /// Inserts at i in 1..count + 1 (anything else does nothing); grows when full.
    void InsertAt(int32_t i, void* item);
    /// Appends, growing when full.
    void InsertLast(void* item) { InsertAt(fCount + 1, item); }
    void Append(void* item) { InsertAt(fCount + 1, item); }
    /// Inserts after item i, 0 = at the front; i outside 0..count does nothing.
    void InsertAfter(int32_t i, void* item);
    /// Inserts n items of `other` from its index `first` at index `at` (1..count + 1), making
    /// room for exactly count + n items when the capacity is smaller. Trusts its indices.
    void InsertRange(const TPointerList& other, int32_t first, int32_t n, int32_t at);

    /// Removes item i; nothing outside 1..count.
    void DeleteAt(int32_t i);
    /// Removes n items from index i. Trusts its indices.
    void DeleteRange(int32_t i, int32_t n);
    /// Removes and answers item 1; the list must not be empty.
    void* RemoveFirst();
    /// Removes and answers the last item; null when empty.
    void* Pop();
    /// Removes the first occurrence of item (nothing when absent).
    void Remove(void* item);
    /// Frees the block; count and capacity become 0.
    void RemoveAll();
    /// fn on every item, then `RemoveAll`.
    void FreeAll(ItemFunction fn);
    /// fn on item i, then removes it; nothing outside 1..count.
    void FreeAt(ItemFunction fn, int32_t i);
    /// Removes, in one pass, every item for which fn(item, data) answers true.
    void RemoveIf(ItemTest fn, void* data);
    /// Removes the first item for which fn(item, data) answers true.
    void RemoveFirstIf(ItemTest fn, void* data);

    /// fn(item, data) for every item. The count is read again before each step, so items
    /// appended meanwhile are visited too.
    void ForEach(ItemAction fn, void* data) const;
    /// The first item for which fn(item, data) answers true; null when none.
    void* FindIf(ItemTest fn, void* data) const;
    /// The index of the first occurrence of item; 0 when absent.
    int32_t IndexOf(const void* item) const;
    int32_t IndexOfItem(const void* item) const { return IndexOf(item); }

    /// First or last item; null when empty.
    void* First() const { return At(1); }
    void* PeekFirst() const { return At(1); }
    void* Last() const { return At(fCount); }
    void* PeekLast() const { return At(fCount); }

    /// When n exceeds the count, the block is resized to exactly n pointers.
    void Reserve(int32_t n);
    /// Capacity += capacity / 16 + 10: a new block, the items copied, the old block freed.
    /// Raises -108 (list unchanged) when no block can be had.
    void Grow();

private:
    void SetCapacity(int32_t capacity);

    void** fData = nullptr;
    int32_t fCount = 0;
    int32_t fCapacity = 0;
};

/// Walks a list forwards or backwards. Typical use:
///     TListIterator it(list);
///     for (void* item = it.First(); it.More(); item = it.Next()) ...
class TListIterator {
public:
    enum class Direction { Forward, Backward };

    /// Starts at `start` (which must be in the list) or, when null, at the first item (forwards)
    /// or the last item (backwards).
    explicit TListIterator(const TPointerList& list, Direction direction = Direction::Forward,
                           void* start = nullptr);

    /// Positions the iterator on its start item.
    void Reset();
    /// Resets and answers the item there; null for an empty list.
    void* First();
    /// Steps on (or back) and answers the item; null past either end.
    void* Next();
    /// Whether the index is still in 1..count (backwards: above 0).
    bool More() const;
    /// The 1-based index of the current item.
    int32_t Index() const { return fIndex; }

private:
    const TPointerList& fList;
    int32_t fIndex = 0;
    Direction fDirection;
    void* fStart;
};

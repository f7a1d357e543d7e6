// foundation/TDynamicArray.h - a growable array of fixed-size elements stored by value.
//
// Elements are raw bytes: the array never constructs, copies or destroys what it holds, it moves
// bytes with the allocator's copy routines. Indices start at 1. The array is embedded by value in
// its owner and has no virtual operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// An array of elements of a fixed size, element i at Data() + (i - 1) * Stride().
/// Grows by a sixteenth plus ten when an insertion finds it full (10, 20, 31, 42 ...).
/// Operations that take an index and state no check trust the caller's index.
class TDynamicArray {
public:
    /// Whether `Reserve` also sets the count.
    enum class SetCount { No, Yes };

    /// An empty array of elements of `elementSize` bytes (1 or more).
    explicit TDynamicArray(int16_t elementSize);
    /// Frees the block.
    ~TDynamicArray();
    TDynamicArray(const TDynamicArray&) = delete;
    TDynamicArray& operator=(const TDynamicArray&) = delete;

    /// Arrays made with `new` come from the program's allocator, zero-filled.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    /// The distance between elements for an element size: the size itself below 5 bytes, else
    /// the size rounded up to a multiple of 4.
    static constexpr int16_t StrideFor(int16_t elementSize) {
        return elementSize < 5 ? elementSize : static_cast<int16_t>((elementSize + 3) & ~3);
    }

    int32_t Count() const { return fCount; }
    int32_t Capacity() const { return fCapacity; }
    int16_t ElementSize() const { return fElementSize; }
    int16_t Stride() const { return fStride; }
    /// The block (null when the capacity is 0).
    uint8_t* Data() const { return fData; }

    /// A new array of the same element size holding copies of all elements.
    std::unique_ptr<TDynamicArray> Clone() const;
    /// When the element sizes are equal: empties this array and copies all of other's elements
    /// into it. Otherwise does nothing.
    void Assign(const TDynamicArray& other);
    /// The index of the first element equal to `value` (element-size bytes); 0 when none.
    /// Elements of 1, 2 or 4 bytes compare as integers of that width, others byte by byte.
    int32_t IndexOf(const void* value) const;

    /// Removes element i (1..count), moving the rest down.
    void DeleteAt(int32_t i);
    /// Removes n elements from index i.
    void DeleteRange(int32_t i, int32_t n);
    /// Frees the block; count and capacity become 0.
    void RemoveAll();

    /// The address of element count; the array must not be empty.
    uint8_t* LastElement() const;
    /// The address of element i; copies `value` (element-size bytes) there when given.
    /// Does not change the count.
    uint8_t* At(int32_t i, const void* value = nullptr);
    /// The address of element i; null outside 1..count.
    uint8_t* Get(int32_t i) const;

    /// Capacity += capacity / 16 + 10, the block resized with its content. Raises -108 (array
    /// unchanged) when the block cannot grow.
    void Grow();
    /// Inserts a copy of `value` at i (1..count + 1), growing when full; answers the new count.
    int32_t InsertAt(int32_t i, const void* value);
    int32_t InsertFirst(const void* value) { return InsertAt(1, value); }
    /// Inserts a copy of `value` after element i (0..count).
    int32_t InsertAfter(int32_t i, const void* value) { return InsertAt(i + 1, value); }
    /// Inserts n elements of `other` (same element size) from its index `first` at index `at`
    /// (1..count + 1), making room for exactly count + n elements when the capacity is smaller.
    void InsertRange(const TDynamicArray& other, int32_t first, int32_t n, int32_t at);
    /// When n exceeds the count the block is resized to exactly n elements (capacity n). With
    /// SetCount::Yes the count becomes n (which may also shorten the array); new elements are
    /// not cleared.
    void Reserve(int32_t n, SetCount setCount = SetCount::No);

private:
    uint8_t* Address(int32_t i) const { return fData + static_cast<size_t>(i - 1) * fStride; }
    long Bytes(int32_t elements) const { return static_cast<long>(elements) * fStride; }
    bool SetCapacity(int32_t capacity);

    uint8_t* fData = nullptr;
    int32_t fCount = 0;
    int32_t fCapacity = 0;
    int16_t fElementSize;
    int16_t fStride;
};

/// Walks an array forwards or backwards. Typical use:
///     TArrayIterator it(array);
///     for (uint8_t* e = it.First(); it.More(); e = it.Next()) ...
class TArrayIterator {
public:
    enum class Direction { Forward, Backward };

    /// Starts at index `start`, or with 0 at the first (forwards) or last (backwards) element.
    explicit TArrayIterator(const TDynamicArray& array, Direction direction = Direction::Forward,
                            int32_t start = 0);

    /// The address of the start element; null when it is outside 1..count.
    uint8_t* First();
    /// The address one element on (or back); null outside 1..count.
    uint8_t* Next();
    /// Whether the index is still in 1..count (backwards: above 0).
    bool More() const;
    /// The 1-based index of the current element.
    int32_t Index() const { return fIndex; }

private:
    const TDynamicArray& fArray;
    uint8_t* fElement = nullptr;
    int32_t fIndex = 0;
    int32_t fStart;
    Direction fDirection;
};

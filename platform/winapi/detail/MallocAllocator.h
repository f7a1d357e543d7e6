// platform/winapi/detail/MallocAllocator.h: containers of the stand-in over malloc.
//
// The stand-in stands where the operating system stands, so its own bookkeeping never comes
// from the program's allocator (which replaces the global operator new in every executable).
// Every container inside platform/winapi uses this allocator.
#pragma once

#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <vector>

namespace winapi {

/// A standard allocator over malloc and free.
template <class T>
struct MallocAllocator {
    using value_type = T;
    MallocAllocator() = default;
    template <class U>
    MallocAllocator(const MallocAllocator<U>&) {}
    T* allocate(size_t count) {
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        size_t bytes = count * sizeof(T);
        void* p = std::malloc(bytes != 0 ? bytes : 1);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U>
    bool operator==(const MallocAllocator<U>&) const {
        return true;
    }
};

template <class T>
using Vector = std::vector<T, MallocAllocator<T>>;
using String = std::basic_string<char, std::char_traits<char>, MallocAllocator<char>>;

/// An object of the stand-in's own on malloc'd memory; destroyed with MallocDelete.
template <class T, class... Args>
T* MallocNew(Args&&... args) {
    void* p = std::malloc(sizeof(T));
    if (!p) throw std::bad_alloc();
    return ::new (p) T(static_cast<Args&&>(args)...);
}
template <class T>
void MallocDelete(T* object) {
    if (!object) return;
    object->~T();
    std::free(object);
}

} // namespace winapi

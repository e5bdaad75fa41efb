#pragma once
// Storage for the per-pixel arrays and the images' pixels: zero-filled at
// allocation by the system (calloc hands out fresh zero pages for blocks
// this size), so a model whose arrays are allocated but never written, such
// as a worker that only measures averages, costs no time touching 18 MB of
// memory, and an image costs nothing until it is drawn.

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessivo {

template <typename T>
struct ZeroedAllocator {
    static_assert(std::is_trivially_default_constructible_v<T>);
    using value_type = T;

    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (void* p = std::calloc(n, sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    // Value-initialising an element of fresh storage leaves the zero there.
    template <typename U>
    void construct(U*) noexcept
    {
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const ZeroedAllocator<U>&) const noexcept
    {
        return false;
    }
};

template <typename T>
using ZeroedArray = std::vector<T, ZeroedAllocator<T>>;

template <typename T>
using PixelArray = ZeroedArray<T>;

} // namespace tessivo

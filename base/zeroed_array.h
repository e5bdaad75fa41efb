#pragma once
// Storage for the per-pixel arrays and the images' pixels: zero-filled at
// allocation by the system (fresh pages come zeroed), so a model whose
// arrays are allocated but never written, such as a worker that only
// measures averages, costs no time touching 18 MB of memory, and an image
// costs nothing until it is drawn.
//
// Blocks of a megabyte and more are mapped on their own, aligned to and
// rounded up to 2 MB, and offered to the kernel for huge pages: the first
// write into such a block then costs one page fault per 2 MB instead of
// one per 4 kB, which is most of the cost of a first computation where page
// faults are dear (virtual machines). Where huge pages are off this is an
// ordinary mapping.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessivo {

// `bytes` of zeroed storage (throws std::bad_alloc), and its release with the
// same size.
void* AllocateZeroed(std::size_t bytes);
void ReleaseZeroed(void* block, std::size_t bytes) noexcept;

// Makes every page of a block present in memory without changing a byte:
// the page faults of a block's first use, taken at a moment of one's own
// choosing.
void TouchPages(void* block, std::size_t bytes) noexcept;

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
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(AllocateZeroed(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { ReleaseZeroed(p, n * sizeof(T)); }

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

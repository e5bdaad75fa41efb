#include "base/zeroed_array.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define TESSIVO_HUGE_PAGES 1
#endif
#ifdef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace tessivo {

namespace {

#ifdef TESSIVO_HUGE_PAGES
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kMappedFrom = std::size_t(1) << 20;

std::size_t MappedSize(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}
#endif

} // namespace

void* AllocateZeroed(std::size_t bytes)
{
#ifdef TESSIVO_HUGE_PAGES
    if (bytes >= kMappedFrom) {
        if (bytes > std::size_t(-1) - 2 * kHugePage)
            throw std::bad_alloc();
        const std::size_t size = MappedSize(bytes);
        // One huge page more than needed, to cut an aligned block out of.
        void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        // Cut by offsets from the mapping's own pointer, not by turning
        // integers back into pointers.
        auto* const begin = static_cast<char*>(mapped);
        const std::size_t lead = (kHugePage - reinterpret_cast<std::uintptr_t>(mapped) % kHugePage) % kHugePage;
        char* const aligned = begin + lead;
        if (lead > 0)
            munmap(begin, lead);
        munmap(aligned + size, kHugePage - lead);
        // Only advice: without huge pages the block is used as it is.
        madvise(aligned, size, MADV_HUGEPAGE);
        return aligned;
    }
#endif
#ifdef __EMSCRIPTEN__
    // WebAssembly memory starts as zeros and this allocator never gives
    // memory back below its break, so nothing above the break has been
    // written: a block carved out of it is zero already. Clearing it
    // anyway (as calloc does) touched tens of megabytes at start-up and
    // made opening the page wait for it. Only what lies below the break
    // taken before the allocation may hold old data.
    const char* const fresh = static_cast<const char*>(sbrk(0));
    if (void* block = std::malloc(bytes ? bytes : 1)) {
        char* const begin = static_cast<char*>(block);
        if (begin < fresh)
            std::memset(begin, 0, std::min(bytes, std::size_t(fresh - begin)));
        return block;
    }
#else
    if (void* block = std::calloc(bytes ? bytes : 1, 1))
        return block;
#endif
    throw std::bad_alloc();
}

void ReleaseZeroed(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
#ifdef TESSIVO_HUGE_PAGES
    if (bytes >= kMappedFrom) {
        munmap(block, MappedSize(bytes));
        return;
    }
#endif
    std::free(block);
}

void TouchPages(void* block, std::size_t bytes) noexcept
{
    // Read and written back through volatile, so that neither the compiler
    // leaves it out nor the kernel maps the shared zero page for a read.
    constexpr std::size_t kPage = 4096;
    auto* bytesOf = static_cast<volatile unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; i += kPage)
        bytesOf[i] = bytesOf[i];
    if (bytes > 0)
        bytesOf[bytes - 1] = bytesOf[bytes - 1];
}

} // namespace tessivo

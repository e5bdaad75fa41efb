// Filling memory with the machine's own instruction: the C library that
// Debian's emscripten ships fills byte loops, which made allocating a
// model's zeroed arrays the slowest part of opening the page.
#include <cstddef>

extern "C" void* memset(void* destination, int value, std::size_t count)
{
    // With bulk memory enabled this is one memory.fill, not a call back here.
    __builtin_memset(destination, value, count);
    return destination;
}

#pragma once
// Bit-for-bit equality of doubles, for results that must come out exactly
// as before (unlike ==, a NaN equals the same NaN and -0 differs from 0).

#include <cstdint>
#include <cstring>

namespace tessivo {

inline bool SameBits(double a, double b)
{
    static_assert(sizeof(std::uint64_t) == sizeof(double), "a double has 64 bits");
    std::uint64_t bitsOfA = 0;
    std::uint64_t bitsOfB = 0;
    std::memcpy(&bitsOfA, &a, sizeof a);
    std::memcpy(&bitsOfB, &b, sizeof b);
    return bitsOfA == bitsOfB;
}

} // namespace tessivo

// Zeroed storage: small blocks and large mapped ones come zeroed, also when
// they reuse what an earlier block released, and go back whole.

#include "base/zeroed_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace tessivo;

TEST(ZeroedArray, EverySizeComesZeroedAgainAndAgain)
{
    // Around the size from which blocks are mapped, a per-pixel array, and
    // several huge pages.
    const std::size_t sizes[] = {1, 1000, (1u << 20) - 1, 1u << 20, 250000, 2000000, (2u << 20) + 1, 9u << 20};
    for (int round = 0; round < 3; ++round) {
        for (std::size_t n : sizes) {
            SCOPED_TRACE(n);
            ZeroedArray<std::int32_t> a(n);
            ASSERT_EQ(a.size(), n);
            EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](std::int32_t v) { return v == 0; }));
            // Written to the last element, released at the end of the scope;
            // the next round must not see it.
            std::fill(a.begin(), a.end(), -1);
            ZeroedArray<double> copy(a.begin(), a.end());
            EXPECT_EQ(copy.back(), -1.0);
        }
    }
}

TEST(ZeroedArray, TouchingPagesChangesNoByte)
{
    for (std::size_t n : {std::size_t(1), std::size_t(4097), std::size_t(3) << 20}) {
        ZeroedArray<unsigned char> a(n);
        for (std::size_t i = 0; i < n; ++i)
            a[i] = static_cast<unsigned char>(i * 7 + 3);
        const std::vector<unsigned char> before(a.begin(), a.end());
        TouchPages(a.data(), a.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), a.begin()));
    }
}

TEST(ZeroedArray, ImpossibleSizesThrow)
{
    ZeroedAllocator<double> allocator;
    EXPECT_THROW(allocator.allocate(std::size_t(-1) / 4), std::bad_alloc);
    EXPECT_THROW(AllocateZeroed(std::size_t(-1) - 1000), std::bad_alloc);
}

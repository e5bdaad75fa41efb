// The shared numeric helpers: floor to a 32-bit integer, whole square roots
// where the double's square root is one off, and the scope guard.
#include "base/math.h"
#include "base/scope_exit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tessivo {
namespace {

TEST(Math, FloorSaturatesAndMapsNaNToZero)
{
    const struct {
        double value;
        int floor;
    } cases[] = {
        {2.5, 2},
        {-2.5, -3},
        {-0.0, 0},
        {1e300, 2147483647},
        {-1e300, -2147483647 - 1},
        {2147483647.9, 2147483647},
        {-2147483648.5, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Floor(c.value), c.floor) << c.value;
}

TEST(Math, FloorSqrtIsExactAtEverySquare)
{
    for (long long m = 0; m < 3000; ++m) {
        ASSERT_EQ(FloorSqrt(m * m), m);
        if (m > 0) {
            ASSERT_EQ(FloorSqrt(m * m - 1), m - 1);
        }
    }
    // Where a double cannot hold n exactly, its square root rounds up.
    for (const long long m : {94906265LL, 134217729LL, 2147483647LL}) {
        EXPECT_EQ(FloorSqrt(m * m), m) << m;
        EXPECT_EQ(FloorSqrt(m * m - 1), m - 1) << m;
        EXPECT_EQ(FloorSqrt(m * m + 1), m) << m;
    }
    EXPECT_EQ(FloorSqrt(-1), -1);
}

TEST(Math, PiAndTheScopedValue)
{
    EXPECT_EQ(kPi, std::acos(-1.0));
    int depth = 1;
    try {
        auto guard = ScopedValue(depth, 2);
        EXPECT_EQ(depth, 2);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(depth, 1);
}

} // namespace
} // namespace tessivo

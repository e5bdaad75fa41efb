/*
 * Implements the saturating 32-bit floor and the exact integer square root, two stateless numeric
 * helpers.
 */
#include "base/math.h"

#include <cmath>

namespace tessivo {

int Floor(double value)
{
    const double f = std::floor(value);
    // A NaN also fails this test: f != f singles it out and gives 0, while anything below the
    // 32-bit range gives its minimum.
    if (!(f >= -2147483648.0))
        return f != f ? 0 : -2147483647 - 1;
    if (f > 2147483647.0)
        return 2147483647;
    return int(f);
}

long long FloorSqrt(long long n)
{
    if (n < 0)
        return -1;
    long long m = static_cast<long long>(std::sqrt(double(n)));
    // The rounded double root can be one off either way, so these two loops step it to the exact
    // floor.
    while ((m + 1) * (m + 1) <= n)
        ++m;
    while (m * m > n)
        --m;
    return m;
}

} // namespace tessivo

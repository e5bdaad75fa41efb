/*
 * Floors a double to int, clamping to the 32-bit range and returning 0 for NaN.
 */
#include "raster/floor.h"

#include <cmath>

namespace tessivo {

int Floor(double value)
{
    const double f = std::floor(value);
    if (!(f >= -2147483648.0))
        return f != f ? 0 : -2147483647 - 1;
    if (f > 2147483647.0)
        return 2147483647;
    return int(f);
}

} // namespace tessivo

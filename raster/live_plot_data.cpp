/*
 * Chooses axis ticks at 1, 2 or 5 times a power of ten for the live plots.
 */
#include "raster/live_plot_data.h"

#include <algorithm>
#include <cmath>

namespace tessivo {

AxisTicks NiceTicks(double low, double high, int wanted)
{
    AxisTicks ticks;
    // Returns no ticks when the range is empty, reversed, NaN or infinite, or when fewer than one
    // is wanted.
    if (!(high > low) || wanted < 1 || !std::isfinite(high - low))
        return ticks;
    const double rough = (high - low) / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    // Takes the smallest factor whose step reaches the rough one: 0 to 7 with 5 wanted gives rough
    // 1.4, power 1, step 2, ticks 0, 2, 4, 6.
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough)
            break;
    }
    // A step of 0.2 gives floor(log10) = -1, so 1 decimal; the 1e-9 keeps a power of ten from
    // falling one place low through rounding.
    ticks.decimals = std::max(0, -int(std::floor(std::log10(step) + 1e-9)));
    const double first = std::ceil(low / step - 1e-9);
    for (double k = first; k * step <= high + step * 1e-9 && ticks.values.size() < 1000; ++k)
        ticks.values.push_back(k * step == 0 ? 0.0 : k * step);
    return ticks;
}

} // namespace tessivo

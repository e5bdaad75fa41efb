#pragma once
// Geometry of the fixed 500 x 500 grid that does not depend on any parameter:
// every pixel's integer squared distance from the grid centre, and the pixels
// grouped and ordered by that distance. Every per-pixel quantity of the
// receptive field is a function of this squared distance alone, so the
// computations evaluate it once per distinct distance instead of per pixel,
// and the delays (monotonic in it) come out ordered without a sort.

#include "base/zeroed_array.h"

#include <cstdint>
#include <vector>

namespace tessivo {

struct GridGeometry {
    // The distinct squared distances that occur, ascending, with the exact
    // planar distance sqrt(q) of each.
    std::vector<std::int32_t> distinctSquaredDistance;
    std::vector<double> distinctDistance;
    // Pixel indices ordered by squared distance (ascending pixel index within
    // one distance); the pixels of distinct distance g are
    // pixelsByDistance[groupStart[g] .. groupStart[g + 1]).
    ZeroedArray<std::int32_t> pixelsByDistance;
    std::vector<std::int32_t> groupStart;
    // Index of each pixel's distinct distance, column-major.
    ZeroedArray<std::int32_t> pixelGroup;
    // Column and row of each pixel of pixelsByDistance.
    ZeroedArray<std::int16_t> byDistanceX;
    ZeroedArray<std::int16_t> byDistanceY;
    // Largest squared distance on the grid.
    std::int32_t maxSquaredDistance = 0;

    static const GridGeometry& Get();

private:
    GridGeometry();
};

} // namespace tessivo

/*
 * Builds the grid tables that depend on no parameter, once per process: each pixel's squared
 * distance from the centre, then a counting sort that groups the pixels by distance. Get returns
 * one function-local static instance, built on its first call and shared by every caller.
 */
#include "model/grid_geometry.h"

#include "model/model_state.h"

#include <cmath>

namespace tessivo {

GridGeometry::GridGeometry()
{
    // Integer division places the centre on a whole pixel, so every squared distance is an exact
    // integer that can index the count array.
    const int centreX = ImageWidth / 2;
    const int centreY = ImageHeight / 2;
    // Squared planar distance from the centre of each pixel, column-major.
    ZeroedArray<std::int32_t> pixelSquaredDistance(PixelCount);
    for (int x = 0; x < ImageWidth; ++x) {
        for (int y = 0; y < ImageHeight; ++y) {
            const int dx = centreX - x;
            const int dy = centreY - y;
            const int q = dx * dx + dy * dy;
            pixelSquaredDistance[size_t(PixelIndex(x, y))] = q;
            if (q > maxSquaredDistance)
                maxSquaredDistance = q;
        }
    }

    // Counting sort by squared distance; stable, so ties keep pixel order.
    std::vector<std::int32_t> count(size_t(maxSquaredDistance) + 2, 0);
    for (int q : pixelSquaredDistance)
        ++count[size_t(q) + 1];
    for (size_t q = 1; q < count.size(); ++q)
        count[q] += count[q - 1];
    for (int q = 0; q <= maxSquaredDistance; ++q) {
        // A squared distance occurs exactly when its slot range is non-empty, and its group begins
        // at count[q].
        if (count[size_t(q) + 1] != count[size_t(q)]) {
            distinctSquaredDistance.push_back(q);
            distinctDistance.push_back(std::sqrt(double(q)));
            groupStart.push_back(count[size_t(q)]);
        }
    }
    // The sentinel lets groupStart[g + 1] close every group, the last one included.
    groupStart.push_back(PixelCount);
    // -1 marks squared distances that never occur; only distances that occur are looked up below.
    std::vector<std::int32_t> groupOfSquaredDistance(size_t(maxSquaredDistance) + 1, -1);
    for (size_t g = 0; g < distinctSquaredDistance.size(); ++g)
        groupOfSquaredDistance[size_t(distinctSquaredDistance[g])] = std::int32_t(g);
    pixelGroup.resize(PixelCount);
    for (int idx = 0; idx < PixelCount; ++idx)
        pixelGroup[size_t(idx)] = groupOfSquaredDistance[size_t(pixelSquaredDistance[size_t(idx)])];
    pixelsByDistance.resize(PixelCount);
    for (int idx = 0; idx < PixelCount; ++idx)
        pixelsByDistance[size_t(count[size_t(pixelSquaredDistance[size_t(idx)])]++)] = idx;
    byDistanceX.resize(PixelCount);
    byDistanceY.resize(PixelCount);
    for (int j = 0; j < PixelCount; ++j) {
        // This reverses PixelIndex: with a height of 500, index 1003 is column 2, row 3.
        byDistanceX[size_t(j)] = std::int16_t(pixelsByDistance[size_t(j)] / ImageHeight);
        byDistanceY[size_t(j)] = std::int16_t(pixelsByDistance[size_t(j)] % ImageHeight);
    }
}

const GridGeometry& GridGeometry::Get()
{
    static const GridGeometry geometry;
    return geometry;
}

} // namespace tessivo

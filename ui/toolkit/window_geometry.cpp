#include "ui/toolkit/window_geometry.h"

#include <algorithm>

namespace tessivo::ui {

namespace {

// Each stored value fits in 64 bits with room to spare only if it is held
// to a range far below 2^62; longer values cannot be a place on any screen.
constexpr std::int64_t kLimit = std::int64_t(1) << 40;

std::int64_t Held(std::int64_t value)
{
    return std::clamp(value, -kLimit, kLimit);
}

} // namespace

QRect FitWindowRect(const StoredWindowRect& stored, const QRect& area, QSize fallbackSize)
{
    if (area.isEmpty())
        return QRect();
    // A valid QRect's own width and height fit in an int; its edges are
    // taken as 64-bit numbers from here on.
    const std::int64_t areaLeft = area.left();
    const std::int64_t areaTop = area.top();
    const std::int64_t areaWidth = area.width();
    const std::int64_t areaHeight = area.height();

    std::int64_t width = Held(stored.width);
    std::int64_t height = Held(stored.height);
    if (width <= 0 || height <= 0 || width > areaWidth || height > areaHeight) {
        width = std::clamp<std::int64_t>(fallbackSize.width(), 1, areaWidth);
        height = std::clamp<std::int64_t>(fallbackSize.height(), 1, areaHeight);
    }
    const std::int64_t left = std::clamp(Held(stored.left), areaLeft, areaLeft + areaWidth - width);
    const std::int64_t top = std::clamp(Held(stored.top), areaTop, areaTop + areaHeight - height);
    // All four now lie within the area, so within the int range.
    return QRect(int(left), int(top), int(width), int(height));
}

} // namespace tessivo::ui

#pragma once
// Window places and sizes that come from outside the program (a settings
// file edited by hand, a screen that has since gone) are checked here before
// any QRect is made of them: QRect computes its right edge and centre in
// int, so values near the ends of the int range would overflow inside it.
// Everything below is done in 64-bit arithmetic, and what comes out always
// lies on the given area.

#include <QRect>
#include <QSize>

#include <cstdint>

namespace tessivo::ui {

// A window's outer rectangle as stored: left, top, width and height, in any
// range an int (or a long long) can hold.
struct StoredWindowRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    // Width and height above 0.
    bool HasSize() const { return width > 0 && height > 0; }
};

// The rectangle fitted to `area` (a screen's available area): no larger than
// the area, and moved by as little as needed to lie fully on it. A stored
// size that has no width or height, or is larger than the area in either
// direction, is replaced by `fallbackSize` (itself bounded to the area): a
// size that cannot be shown whole is taken as a stale or damaged value, not
// as a wish for a window filling the screen. An empty area gives an empty
// rectangle.
QRect FitWindowRect(const StoredWindowRect& stored, const QRect& area, QSize fallbackSize);

} // namespace tessivo::ui

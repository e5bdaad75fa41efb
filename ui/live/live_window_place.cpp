/*
 * Works out frame rectangles for the live window on the desktop: DefaultLivePlace chooses a first
 * place beside or over the main window, AcceptableLivePlace tests a kept place, and KeptOnScreen
 * pulls a rectangle back onto the free area. All three rely on Within, which keeps a span's start
 * inside an inclusive pixel range.
 */
#include "ui/live/live_window_place.h"

#include <algorithm>

namespace tessivo::ui {

namespace {

// A span of `length` placed as near `start` as it goes inside [low, high].
int Within(int start, int length, int low, int high)
{
    // QRect's right and bottom are inclusive, so the last start that fits is high - length + 1.
    // For example, start 900, length 200, range 0 to 1023 gives min(900, 824) = 824. A span longer
    // than the range starts at low.
    return std::max(low, std::min(start, high - length + 1));
}

} // namespace

QRect DefaultLivePlace(const LivePlaceInputs& in)
{
    const QRect& a = in.available;
    const QSize minimumFrame = in.minimum + in.frame;
    const QSize wantedFrame = in.wanted.expandedTo(in.minimum) + in.frame;
    // The taller of the wanted frame and the main frame, capped to the free height so that Within
    // can place it.
    const int height = std::min(std::max(wantedFrame.height(), in.mainFrame.height()), a.height());
    const int top = Within(in.mainFrame.top(), height, a.top(), a.bottom());

    // Room after the gap on the right. The window's right edge, main right + gap + width, then
    // stays at or before the area's right edge.
    const int roomRight = a.right() - (in.mainFrame.right() + kLiveWindowGap);
    if (roomRight >= minimumFrame.width()) {
        const int width = std::min(wantedFrame.width(), roomRight);
        return QRect(in.mainFrame.right() + 1 + kLiveWindowGap, top, width, height);
    }
    // On the left, the window ends gap + 1 pixels before the main frame, and a width up to
    // roomLeft keeps its left edge on the free area.
    const int roomLeft = in.mainFrame.left() - kLiveWindowGap - a.left();
    if (roomLeft >= minimumFrame.width()) {
        const int width = std::min(wantedFrame.width(), roomLeft);
        return QRect(in.mainFrame.left() - kLiveWindowGap - width, top, width, height);
    }

    // No room beside it: over the output image, which a class can spare
    // while the live window shows the field itself.
    QRect over(QPoint(in.outputArea.left(), in.outputArea.top()), QPoint(in.controls.left() - 1, a.bottom()));
    over = over.intersected(a);
    // This happens when the controls start at or left of the output area, or when the output area
    // lies off the free area.
    if (over.isEmpty())
        over = QRect(a.topLeft(), QSize(std::min(a.width(), wantedFrame.width()), a.height()));
    return QRect(over.topLeft(), QSize(std::min(over.width(), wantedFrame.width()),
                                       std::min(over.height(), std::max(wantedFrame.height(), in.mainFrame.height()))));
}

bool AcceptableLivePlace(const QRect& frameRect, const LivePlaceInputs& in)
{
    // Any overlap with the controls, even one pixel, refuses the place; the whole frame must lie
    // inside the free area.
    return !frameRect.isEmpty() && in.available.contains(frameRect) && !frameRect.intersects(in.controls);
}

QRect KeptOnScreen(const QRect& frameRect, const QRect& available, QSize minimumFrame)
{
    if (available.isEmpty())
        return frameRect;
    // The frame's size is capped to the free area but not taken below the minimum, unless the area
    // itself is smaller. For example, width 300, minimum 400 and area 1920 give 400.
    const int width =
        std::max(std::min(frameRect.width(), available.width()), std::min(minimumFrame.width(), available.width()));
    const int height =
        std::max(std::min(frameRect.height(), available.height()), std::min(minimumFrame.height(), available.height()));
    return QRect(Within(frameRect.left(), width, available.left(), available.right()),
                 Within(frameRect.top(), height, available.top(), available.bottom()), width, height);
}

} // namespace tessivo::ui

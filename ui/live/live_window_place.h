#pragma once
// Where the live response window goes beside the main window. A class sees
// both on one screen, so the live window must never hide the main window's
// controls (the page control on the right of its client area): it opens
// beside the main window where the screen has room, else over the main
// window's output image, sized to fit there. Its place is kept relative to
// the main window, which is centred anew at every start.
//
// Rectangles are frame rectangles on the desktop (what the window manager
// draws included); the caller turns them into the window's own geometry.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace tessivo::ui {

struct LivePlaceInputs {
    QRect available;  // the free area of the main window's screen
    QRect mainFrame;  // the main window with its frame
    QRect controls;   // the main window's controls: the right-hand part of its client area
    QRect outputArea; // the part left of the controls, from the client area's top
    QSize frame;      // what the frame adds to the live window's own size
    QSize minimum;    // the live window's smallest own size
    QSize wanted;     // the own size it asks for
};

// The gap left between the two windows when side by side.
inline constexpr int kLiveWindowGap = 8;

// Beside the main window on its right, else on its left, where the screen
// has room for the live window's smallest width; as tall as the main window
// or as asked, whichever is taller, within the screen. Without such room:
// over the output-image area, from the client area's top down to the
// screen's bottom, as wide as that area and no larger than asked.
QRect DefaultLivePlace(const LivePlaceInputs& in);

// A kept place is taken as it is when the window lies wholly on the free
// area and does not meet the controls.
bool AcceptableLivePlace(const QRect& frameRect, const LivePlaceInputs& in);

// The rectangle moved, and where it must, shrunk (not below `minimum` plus
// the frame), to lie wholly on `available`.
QRect KeptOnScreen(const QRect& frameRect, const QRect& available, QSize minimumFrame);

} // namespace tessivo::ui

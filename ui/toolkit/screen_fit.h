#pragma once
// Keeps a main window whose client area has a fixed designed size usable on
// a screen too small for it (large scale factors, small screens): whenever
// the window is smaller than its client area (made so by FitToScreen, the
// user or the window manager) the client area keeps its size and scrolls
// under it, with scroll bars, the mouse wheel, and the keyboard focus
// always brought into view. A window with room for its client area is left
// exactly as its layout made it.
//
// A hand-laid client area that is only a little too wide or too high for
// its window (a 1024 x 768 projector) does not scroll at all: its margins
// and the empty gaps between its controls give up as much as is needed, so
// every control is whole and in its place relative to its neighbours and
// no scroll bar is needed. Where that is not enough, the client area keeps
// its layout and scrolls.
//
// A client area with a layout of its own (a window that arranges itself)
// fills its window and scrolls only while the window is smaller than the
// least size it was given.

#include <QObject>
#include <QPoint>
#include <QSize>

#include <utility>
#include <vector>

class QEvent;
class QMainWindow;
class QScrollBar;
class QWidget;

namespace tessivo::ui {

// The size a window asking for `wanted` opens at on a screen whose free
// area is `available`, with `frame` the size its frame adds: no larger than
// the free area, and where one side is cut, the other grows by the scroll
// bar that then appears (`bars`: the width of the vertical bar and the
// height of the horizontal one) as far as there is room.
// `closing` is how much the client area can give up without scrolling
// (ClosingUp::Slack along each axis): a side cut by no more than that needs
// no scroll bar.
QSize FittedWindowSize(QSize wanted, QSize available, QSize frame, QSize bars, QSize closing = QSize(0, 0));

// Along one axis of a hand-laid area: how the controls move closer together
// when the area must be shorter than designed. The empty stretches (the two
// margins and the gaps between controls that do not overlap along this axis)
// each give up in proportion to what they have beyond a least margin or gap;
// the controls keep their sizes and their order.
class ClosingUp {
public:
    static constexpr int kLeastMargin = 2;
    static constexpr int kLeastGap = 4;

    // `spans`: where each control starts and ends (one past its last pixel)
    // in an area `designed` long.
    ClosingUp(const std::vector<std::pair<int, int>>& spans, int designed);
    // How much shorter than designed the area can be made.
    int Slack() const;
    // How far a control designed to start at `start` moves back when the
    // area is `length` long (no less than designed minus the slack).
    int Shift(int start, int length) const;

private:
    struct Stretch {
        int end;    // the first pixel after the empty stretch
        int excess; // what it has beyond its least size
    };
    std::vector<Stretch> stretches_;
    int designed_;
};

class ScreenFit : public QObject {
public:
    enum class Client {
        // Controls placed by hand at their designed places: the client area
        // keeps its size, closing up or scrolling where the window is smaller.
        HandLaid,
        // A client area with a layout: it fills the window, never smaller
        // than `clientSize`, and scrolls where the window is smaller.
        Arranged,
    };

    // `client` is the window's central widget (or, for a plain window, the
    // one child that holds everything), `clientSize` its designed size.
    ScreenFit(QWidget* window, QWidget* client, QSize clientSize, Client kind = Client::HandLaid);

    QScrollBar* HorizontalBar() const { return horizontal_; }
    QScrollBar* VerticalBar() const { return vertical_; }
    // Scrolls so that the widget (inside the client area) is in view.
    void BringIntoView(QWidget* widget);
    // While the widget has the focus, the arrow keys scroll the client
    // area a step and Page Up / Page Down a page (when it does not fit;
    // otherwise the keys go to the widget as before).
    void ScrollByKeys(QWidget* widget);
    // Makes the window no larger than the free area of its screen, frame
    // included; a window that fits keeps its size. Run before the window is
    // first shown, where the program starts.
    void FitToScreen();
    // An arranged client area's window: no smaller than the least size
    // along a side where its screen has room for that; along another, as
    // small as a place between other windows may make it (it scrolls).
    // Done when the window is made, shown and changes screens.
    void LimitMinimumToScreen();
    // The size the client area has now: as designed, or closed up.
    QSize ClientSize() const { return placedSize_; }
    // How much the hand-laid client area can close up along each axis.
    QSize Closing() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    // Moves the hand-laid controls for a client area of this size (the
    // designed size puts them back where they were designed).
    void CloseUp(QSize size);
    std::pair<ClosingUp, ClosingUp> Closings() const;

    QWidget* window_;
    QMainWindow* mainWindow_;
    QWidget* client_;
    QSize clientSize_;
    Client kind_;
    QSize placedSize_;
    // Each hand-laid control's designed place and where it was put last; a
    // control the program moved itself since has that as its new design.
    struct Placed {
        QWidget* widget;
        QPoint designed;
        QPoint put;
    };
    mutable std::vector<Placed> placed_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    bool placing_ = false;
    QWidget* keyScrolled_ = nullptr;
};

} // namespace tessivo::ui

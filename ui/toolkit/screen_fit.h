#pragma once
// Keeps a main window whose client area has a fixed designed size usable on
// a screen too small for it (large scale factors, small screens): whenever
// the window is smaller than its client area (made so by FitToScreen, the
// user or the window manager) the client area keeps its size and scrolls
// under it, with scroll bars, the mouse wheel, and the keyboard focus
// always brought into view. A window with room for its client area is left
// exactly as its layout made it.

#include <QObject>
#include <QPoint>
#include <QSize>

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
QSize FittedWindowSize(QSize wanted, QSize available, QSize frame, QSize bars);

class ScreenFit : public QObject {
public:
    // `client` is the window's central widget, `clientSize` its designed size.
    ScreenFit(QMainWindow* window, QWidget* client, QSize clientSize);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QMainWindow* window_;
    QWidget* client_;
    QSize clientSize_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    bool placing_ = false;
    QWidget* keyScrolled_ = nullptr;
};

} // namespace tessivo::ui

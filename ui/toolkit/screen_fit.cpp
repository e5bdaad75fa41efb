#include "ui/toolkit/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <memory>

namespace tessivo::ui {

QSize FittedWindowSize(QSize wanted, QSize available, QSize frame, QSize bars)
{
    const QSize room = (available - frame).expandedTo(QSize(1, 1));
    QSize fitted = wanted.boundedTo(room);
    if (fitted.width() < wanted.width())
        fitted.setHeight(std::min(room.height(), wanted.height() + bars.height()));
    if (fitted.height() < wanted.height())
        fitted.setWidth(std::min(room.width(), fitted.width() + bars.width()));
    return fitted;
}

ScreenFit::ScreenFit(QMainWindow* window, QWidget* client, QSize clientSize)
    : QObject(window)
    , window_(window)
    , client_(client)
    , clientSize_(clientSize)
    , horizontal_(new QScrollBar(Qt::Horizontal, window))
    , vertical_(new QScrollBar(Qt::Vertical, window))
{
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->hide();
        bar->setSingleStep(20);
        connect(bar, &QScrollBar::valueChanged, this, [this] { Place(); });
    }
    horizontal_->setObjectName(QStringLiteral("ClientAreaHorizontalScrollBar"));
    vertical_->setObjectName(QStringLiteral("ClientAreaVerticalScrollBar"));
    horizontal_->setAccessibleName(QStringLiteral("Scroll the window horizontally"));
    vertical_->setAccessibleName(QStringLiteral("Scroll the window vertically"));
    // The scroll bars are for the mouse; the keyboard scrolls by moving the
    // focus, which is always brought into view.
    horizontal_->setFocusPolicy(Qt::NoFocus);
    vertical_->setFocusPolicy(Qt::NoFocus);
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && client_->isAncestorOf(now))
            BringIntoView(now);
    });
}

void ScreenFit::BringIntoView(QWidget* widget)
{
    if (!horizontal_->isVisible() && !vertical_->isVisible())
        return;
    const QRect wanted(widget->mapTo(client_, QPoint(0, 0)), widget->size());
    auto scroll = [](QScrollBar* bar, int start, int length) {
        if (!bar->isVisible())
            return;
        constexpr int margin = 8;
        const int view = bar->pageStep();
        int value = bar->value();
        if (start + length + margin > value + view)
            value = start + length + margin - view;
        if (start - margin < value)
            value = start - margin;
        bar->setValue(value);
    };
    scroll(horizontal_, wanted.x(), wanted.width());
    scroll(vertical_, wanted.y(), wanted.height());
}

void ScreenFit::ScrollByKeys(QWidget* widget)
{
    keyScrolled_ = widget;
    widget->installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == keyScrolled_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QScrollBar* bar = nullptr;
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (key->key()) {
        case Qt::Key_Left:
            bar = horizontal_;
            action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Right:
            bar = horizontal_;
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_Up:
            bar = vertical_;
            action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Down:
            bar = vertical_;
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            bar = vertical_;
            action = QAbstractSlider::SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            bar = vertical_;
            action = QAbstractSlider::SliderPageStepAdd;
            break;
        default:
            return false;
        }
        // Page keys scroll sideways when only the width does not fit.
        if (!bar->isVisible() && (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown))
            bar = horizontal_;
        if (!bar->isVisible())
            return false;
        bar->triggerAction(action);
        return true;
    }
    if (watched != window_)
        return false;
    switch (event->type()) {
    // The window's layout has just given the client area the window's
    // size; it keeps its own if that is smaller.
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        Place();
        break;
    case QEvent::Wheel:
        // A wheel turned over a part of the client area that does not use
        // it scrolls the window.
        for (QScrollBar* bar : {vertical_, horizontal_}) {
            if (bar->isVisible()) {
                const std::unique_ptr<QEvent> copy(event->clone());
                QCoreApplication::sendEvent(bar, copy.get());
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void ScreenFit::FitToScreen()
{
    const QScreen* screen = window_->screen();
    if (!screen)
        return;
    QSize frame = window_->frameGeometry().size() - window_->size();
    // Not shown yet, the frame is not known: allow for a title bar and thin
    // borders as the style draws them.
    if (frame.isNull() || !window_->isVisible()) {
        const QStyle* style = window_->style();
        const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window_);
        frame = frame.expandedTo(
            QSize(2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window_) + 2 * border));
    }
    const QSize bars(vertical_->sizeHint().width(), horizontal_->sizeHint().height());
    const QSize fitted = FittedWindowSize(window_->size(), screen->availableGeometry().size(), frame, bars);
    if (fitted != window_->size())
        window_->resize(fitted);
}

void ScreenFit::Place()
{
    if (placing_)
        return;
    placing_ = true;
    int top = 0;
    if (const QWidget* menu = window_->menuWidget(); menu && menu->isVisible())
        top = menu->geometry().bottom() + 1;
    const QRect area(0, top, window_->width(), window_->height() - top);
    const int barWidth = vertical_->sizeHint().width();
    const int barHeight = horizontal_->sizeHint().height();
    bool needH = clientSize_.width() > area.width();
    bool needV = clientSize_.height() > area.height();
    if (needH && !needV)
        needV = clientSize_.height() > area.height() - barHeight;
    if (needV && !needH)
        needH = clientSize_.width() > area.width() - barWidth;

    if (!needH && !needV) {
        // Room enough: the client area is where the layout put it.
        horizontal_->hide();
        vertical_->hide();
        horizontal_->setValue(0);
        vertical_->setValue(0);
        if (client_->geometry() != area)
            client_->setGeometry(area);
        placing_ = false;
        return;
    }

    const QRect view(area.x(), area.y(), area.width() - (needV ? barWidth : 0),
                     area.height() - (needH ? barHeight : 0));
    horizontal_->setRange(0, needH ? clientSize_.width() - view.width() : 0);
    horizontal_->setPageStep(view.width());
    horizontal_->setGeometry(view.x(), view.bottom() + 1, view.width(), barHeight);
    horizontal_->setVisible(needH);
    vertical_->setRange(0, needV ? clientSize_.height() - view.height() : 0);
    vertical_->setPageStep(view.height());
    vertical_->setGeometry(view.right() + 1, view.y(), barWidth, view.height());
    vertical_->setVisible(needV);
    client_->setGeometry(view.x() - (needH ? horizontal_->value() : 0), view.y() - (needV ? vertical_->value() : 0),
                         clientSize_.width(), clientSize_.height());
    // The client area slides under the menu and the bars, never over them.
    horizontal_->raise();
    vertical_->raise();
    if (QWidget* menu = window_->menuWidget())
        menu->raise();
    placing_ = false;
}

} // namespace tessivo::ui

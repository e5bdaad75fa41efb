#include "ui/toolkit/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace tessivo::ui {

namespace {

// What the window manager's frame adds around the window.
QSize FrameOf(const QWidget* window)
{
    QSize frame = window->frameGeometry().size() - window->size();
    // Not shown yet, the frame is not known: allow for a title bar and thin
    // borders as the style draws them.
    if (frame.isNull() || !window->isVisible()) {
        const QStyle* style = window->style();
        const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
        frame = frame.expandedTo(
            QSize(2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 2 * border));
    }
    return frame;
}

} // namespace

QSize FittedWindowSize(QSize wanted, QSize available, QSize frame, QSize bars, QSize closing)
{
    const QSize room = (available - frame).expandedTo(QSize(1, 1));
    QSize fitted = wanted.boundedTo(room);
    if (fitted.width() < wanted.width() - closing.width())
        fitted.setHeight(std::min(room.height(), wanted.height() + bars.height()));
    if (fitted.height() < wanted.height() - closing.height())
        fitted.setWidth(std::min(room.width(), fitted.width() + bars.width()));
    return fitted;
}

ClosingUp::ClosingUp(const std::vector<std::pair<int, int>>& spans, int designed) : designed_(designed)
{
    std::vector<std::pair<int, int>> sorted;
    for (const auto& span : spans)
        if (span.second > span.first)
            sorted.push_back(span);
    std::sort(sorted.begin(), sorted.end());
    // Controls that overlap along this axis (one above the other) form one
    // block; only the stretches between blocks are empty.
    int reached = 0;
    bool first = true;
    for (const auto& [start, end] : sorted) {
        if (first || start > reached) {
            const int least = first ? kLeastMargin : kLeastGap;
            stretches_.push_back(Stretch{start, std::max(0, start - std::max(reached, 0) - least)});
            reached = end;
            first = false;
        } else {
            reached = std::max(reached, end);
        }
    }
    stretches_.push_back(Stretch{designed, std::max(0, designed - std::max(reached, 0) - kLeastMargin)});
}

int ClosingUp::Slack() const
{
    int slack = 0;
    for (const Stretch& s : stretches_)
        slack += s.excess;
    return slack;
}

int ClosingUp::Shift(int start, int length) const
{
    const int total = Slack();
    const int need = std::clamp(designed_ - length, 0, total);
    if (need == 0)
        return 0;
    // Each stretch gives in proportion to its excess; the pixels the
    // rounding leaves go to the largest stretches first.
    std::vector<int> cut(stretches_.size());
    int given = 0;
    for (size_t i = 0; i < stretches_.size(); ++i) {
        cut[i] = int(std::int64_t(need) * stretches_[i].excess / total);
        given += cut[i];
    }
    std::vector<size_t> order(stretches_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return stretches_[a].excess > stretches_[b].excess; });
    for (size_t k = 0; given < need; k = (k + 1) % order.size()) {
        if (cut[order[k]] < stretches_[order[k]].excess) {
            ++cut[order[k]];
            ++given;
        }
    }
    int shift = 0;
    for (size_t i = 0; i < stretches_.size(); ++i)
        if (stretches_[i].end <= start)
            shift += cut[i];
    return shift;
}

ScreenFit::ScreenFit(QWidget* window, QWidget* client, QSize clientSize, Client kind)
    : QObject(window)
    , window_(window)
    , mainWindow_(qobject_cast<QMainWindow*>(window))
    , client_(client)
    , clientSize_(clientSize)
    , kind_(kind)
    , placedSize_(clientSize)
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
    if (kind_ == Client::Arranged)
        LimitMinimumToScreen();
}

QSize ScreenFit::Closing() const
{
    if (kind_ != Client::HandLaid)
        return QSize(0, 0);
    const auto closings = Closings();
    return QSize(closings.first.Slack(), closings.second.Slack());
}

std::pair<ClosingUp, ClosingUp> ScreenFit::Closings() const
{
    // Bring the designed places up to date: new controls, and controls the
    // program moved itself since they were put.
    std::vector<Placed> now;
    for (QObject* child : client_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        const auto known =
            std::find_if(placed_.begin(), placed_.end(), [widget](const Placed& p) { return p.widget == widget; });
        Placed p = known == placed_.end() ? Placed{widget, widget->pos(), widget->pos()} : *known;
        if (widget->pos() != p.put)
            p = Placed{widget, widget->pos(), widget->pos()};
        now.push_back(p);
    }
    placed_ = std::move(now);
    std::vector<std::pair<int, int>> across;
    std::vector<std::pair<int, int>> down;
    for (const Placed& p : placed_) {
        if (p.widget->isHidden())
            continue;
        across.emplace_back(p.designed.x(), p.designed.x() + p.widget->width());
        down.emplace_back(p.designed.y(), p.designed.y() + p.widget->height());
    }
    return {ClosingUp(across, clientSize_.width()), ClosingUp(down, clientSize_.height())};
}

void ScreenFit::CloseUp(QSize size)
{
    const auto [across, down] = Closings();
    for (Placed& p : placed_) {
        const QPoint to =
            p.designed - QPoint(across.Shift(p.designed.x(), size.width()), down.Shift(p.designed.y(), size.height()));
        if (p.widget->pos() != to)
            p.widget->move(to);
        p.put = to;
    }
}

void ScreenFit::LimitMinimumToScreen()
{
    // A screen smaller than the least size (a large scale factor) gets a
    // window that fits it, and the client area scrolls inside.
    const QScreen* screen = window_->screen();
    if (!screen)
        return;
    const QSize room = (screen->availableGeometry().size() - FrameOf(window_)).expandedTo(QSize(1, 1));
    // Along a side the screen cannot hold, the window may be as small as
    // any place beside other windows leaves it; it scrolls.
    constexpr QSize kScrolledLeast(160, 120);
    auto least = [](int wanted, int free, int scrolled) { return wanted <= free ? wanted : std::min(free, scrolled); };
    window_->setMinimumSize(least(clientSize_.width(), room.width(), kScrolledLeast.width()),
                            least(clientSize_.height(), room.height(), kScrolledLeast.height()));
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
    case QEvent::ScreenChangeInternal:
        if (kind_ == Client::Arranged)
            LimitMinimumToScreen();
        Place();
        break;
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        Place();
        break;
    case QEvent::Wheel:
        // A wheel turned over a part of the client area that does not use
        // it scrolls the window; with Ctrl held it is the window's own
        // (a text size).
        if (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier)
            break;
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
    const QSize bars(vertical_->sizeHint().width(), horizontal_->sizeHint().height());
    const QSize fitted =
        FittedWindowSize(window_->size(), screen->availableGeometry().size(), FrameOf(window_), bars, Closing());
    if (fitted != window_->size())
        window_->resize(fitted);
}

void ScreenFit::Place()
{
    if (placing_)
        return;
    placing_ = true;
    int top = 0;
    if (const QWidget* menu = mainWindow_ ? mainWindow_->menuWidget() : nullptr; menu && menu->isVisible())
        top = menu->geometry().bottom() + 1;
    const QRect area(0, top, window_->width(), window_->height() - top);
    const int barWidth = vertical_->sizeHint().width();
    const int barHeight = horizontal_->sizeHint().height();

    // Along each axis the client area keeps its designed length where that
    // fits, closes up where that makes it fit, and else scrolls; a scroll
    // bar along one axis takes room from the other.
    QSize least = clientSize_;
    if (kind_ == Client::HandLaid) {
        const auto [across, down] = Closings();
        least -= QSize(across.Slack(), down.Slack());
    }
    auto lengthIn = [](int designed, int shortest, int room) {
        return designed <= room ? designed : shortest <= room ? room : designed;
    };
    bool needH = false;
    bool needV = false;
    QSize size = clientSize_;
    for (int round = 0; round < 4; ++round) {
        const int roomW = area.width() - (needV ? barWidth : 0);
        const int roomH = area.height() - (needH ? barHeight : 0);
        size = QSize(lengthIn(clientSize_.width(), least.width(), roomW),
                     lengthIn(clientSize_.height(), least.height(), roomH));
        const bool h = size.width() > roomW;
        const bool v = size.height() > roomH;
        if (h == needH && v == needV)
            break;
        needH = needH || h;
        needV = needV || v;
    }
    if (kind_ == Client::HandLaid)
        CloseUp(size);
    placedSize_ = size;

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
    // An arranged client area fills what it is shown in along an axis that
    // fits.
    const QSize shown = kind_ == Client::Arranged ? size.expandedTo(view.size()) : size;
    horizontal_->setRange(0, needH ? shown.width() - view.width() : 0);
    horizontal_->setPageStep(view.width());
    horizontal_->setGeometry(view.x(), view.bottom() + 1, view.width(), barHeight);
    horizontal_->setVisible(needH);
    vertical_->setRange(0, needV ? shown.height() - view.height() : 0);
    vertical_->setPageStep(view.height());
    vertical_->setGeometry(view.right() + 1, view.y(), barWidth, view.height());
    vertical_->setVisible(needV);
    client_->setGeometry(view.x() - (needH ? horizontal_->value() : 0), view.y() - (needV ? vertical_->value() : 0),
                         shown.width(), shown.height());
    // The client area slides under the menu and the bars, never over them.
    horizontal_->raise();
    vertical_->raise();
    if (QWidget* menu = mainWindow_ ? mainWindow_->menuWidget() : nullptr)
        menu->raise();
    placing_ = false;
}

} // namespace tessivo::ui

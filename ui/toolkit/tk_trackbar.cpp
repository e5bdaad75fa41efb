#include "ui/toolkit/tk_trackbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSignalBlocker>

#include <algorithm>

namespace tessivo::tk {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 10);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    // Only changes the user makes reach this signal: every change made by
    // the program happens with the signals blocked.
    connect(this, &QAbstractSlider::valueChanged, this, [this](int) { ChangedByUser(); });
}

void TrackBar::SetMin(int minimum)
{
    const QSignalBlocker silent(this);
    setMinimum(minimum);
}

void TrackBar::SetMax(int maximum)
{
    const QSignalBlocker silent(this);
    setMaximum(maximum);
}

void TrackBar::SetPosition(int position)
{
    position = std::clamp(position, minimum(), maximum());
    if (position == value())
        return;
    {
        const QSignalBlocker silent(this);
        setValue(position);
    }
    Fire(OnChange, this);
}

void TrackBar::SetFrequency(int frequency)
{
    setTickInterval(frequency);
}

void TrackBar::paintEvent(QPaintEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const int available = style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &option, this);
    const qint64 range = qint64(option.maximum) - option.minimum;
    const qint64 interval = std::max(option.tickInterval, 1);
    // Ticks at most a pixel apart cover every pixel from the first to the
    // last, so asking the style for one tick a pixel draws the same picture
    // at a cost that no longer grows with the number of positions.
    if (option.tickPosition == QSlider::NoTicks || option.orientation != Qt::Horizontal || option.upsideDown
        || available <= 0 || range <= 0 || interval * available > range) {
        QSlider::paintEvent(event);
        return;
    }
    // The style draws a tick at minimum + k * interval up to the maximum, and
    // one at the maximum itself only when the last step lands on it or just
    // past it; the ticks at the two ends are a pixel longer.
    qint64 lastTick = option.minimum + (range + 1) / interval * interval;
    if (lastTick > option.maximum)
        lastTick = option.maximum;
    const int lastPixel = QStyle::sliderPositionFromValue(option.minimum, option.maximum, int(lastTick), available);
    const bool lastIsEnd = lastTick == option.maximum;
    const int handleLength = style()->pixelMetric(QStyle::PM_SliderLength, &option, this);

    QPainter painter(this);
    QStyleOptionSlider part = option;
    part.subControls = QStyle::SC_SliderGroove;
    style()->drawComplexControl(QStyle::CC_Slider, &part, &painter, this);

    // One position a pixel: the span from the first tick to the last (or one
    // past it, cut off, when the last is no end and must stay short).
    QStyleOptionSlider ticks = option;
    ticks.subControls = QStyle::SC_SliderTickmarks;
    ticks.activeSubControls = QStyle::SC_None;
    ticks.minimum = 0;
    ticks.maximum = lastIsEnd ? lastPixel : lastPixel + 1;
    ticks.tickInterval = 1;
    ticks.sliderPosition = ticks.sliderValue = 0;
    ticks.rect.setWidth(ticks.maximum + handleLength);
    painter.save();
    if (!lastIsEnd)
        painter.setClipRect(
            QRect(option.rect.x(), option.rect.y(), handleLength / 2 + lastPixel + 1, option.rect.height()));
    style()->drawComplexControl(QStyle::CC_Slider, &ticks, &painter, this);
    painter.restore();

    part.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &part, &painter, this);
}

void TrackBar::ChangedByUser()
{
    FireFromUser(OnChange, static_cast<QObject*>(this));
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The slider settles its final position first, so the handler sees the
    // position the release left.
    QSlider::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    FireFromUser(OnMouseUp, static_cast<QObject*>(this), event->button(), event->modifiers(), at.x(), at.y());
}

} // namespace tessivo::tk

namespace tessivo::tk {

void TrackBar::keyPressEvent(QKeyEvent* event)
{
    const bool commit =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (!commit || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || event->isAutoRepeat()) {
        QSlider::keyPressEvent(event);
        return;
    }
    event->accept();
    const QPoint centre = rect().center();
    FireFromUser(OnMouseUp, static_cast<QObject*>(this), Qt::NoButton, event->modifiers(), centre.x(), centre.y());
}

} // namespace tessivo::tk

#include "ui/tk_trackbar.h"

#include <QMouseEvent>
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
    FireFromUser(OnMouseUp, static_cast<QObject*>(this), event->button(), event->modifiers(),
                 at.x(), at.y());
}

} // namespace tessivo::tk

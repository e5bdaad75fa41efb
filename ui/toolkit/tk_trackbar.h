#pragma once
// A horizontal track bar holding an integer position in [Min, Max].
//
// The program moves it with SetPosition: the position is clamped into the
// range and, only if it then differs from the current one, OnChange runs
// before SetPosition returns. Range changes (SetMin, SetMax) clamp the
// position silently. The user moves it by dragging, clicking the groove,
// the wheel or the keyboard; every change of position runs OnChange, and
// releasing the mouse button over the bar (also after a drag that ended
// outside it) runs OnMouseUp after the last OnChange. Enter or Space on the
// focused bar runs OnMouseUp as a release does (with no button, at the
// bar's centre), so the keyboard can commit what the arrow keys chose.

#include "ui/toolkit/tk_events.h"

#include <QSlider>

namespace tessivo::tk {

class TrackBar : public QSlider {
public:
    explicit TrackBar(QWidget* parent = nullptr);

    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    int Position() const { return value(); }
    int Frequency() const { return tickInterval(); }

    // A minimum above the maximum raises the maximum to it, and a maximum
    // below the minimum lowers the minimum.
    void SetMin(int minimum);
    void SetMax(int maximum);
    void SetPosition(int position);
    // A tick mark every `frequency` positions.
    void SetFrequency(int frequency);

    NotifyEvent OnChange;
    MouseEvent OnMouseUp;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Ticks closer than a pixel are drawn once a pixel.
    void paintEvent(QPaintEvent* event) override;

private:
    void ChangedByUser();
};

} // namespace tessivo::tk

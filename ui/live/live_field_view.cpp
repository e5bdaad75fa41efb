/*
 * Draws the model's image, scaled into the largest square centred in the widget, and passes mouse
 * and key input to the owner's callbacks in model pixels. PictureArea gives that square, and
 * ModelPixelAt and WidgetPointOf convert between widget points and model pixels through its scale,
 * the area's width over ImageWidth. Each callback runs under RunGuarded. A mouse event with no
 * callback set is dropped, and a key with no callback goes to QWidget.
 */
#include "ui/live/live_field_view.h"

#include "model/parameters.h"
#include "ui/access/visible_focus.h"
#include "ui/toolkit/event_guard.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessivo::ui {

FieldView::FieldView(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Hovering arms a move or a resize, as over the output image.
    setMouseTracking(true);
    setMinimumSize(120, 120);
    // Reached by Tab, so that its description is read; a click is for the
    // stimulus, as on the output image, and leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
}

void FieldView::SetPicture(QImage picture)
{
    picture_ = std::move(picture);
    update();
}

QImage FieldView::TakePicture()
{
    return std::exchange(picture_, QImage());
}

QRectF FieldView::PictureArea() const
{
    // The side is at least 1, so the scale is never zero: an 800 x 500 widget gets a 500-pixel
    // square at (150, 0).
    const double side = std::max(1, std::min(width(), height()));
    return QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side);
}

QPoint FieldView::ModelPixelAt(QPointF widgetPoint) const
{
    const QRectF area = PictureArea();
    // With a 250-pixel side the scale is 0.5, so widget x 10.4 from the area's left gives pixel
    // floor(20.8) = 20. Points outside the area give pixels below 0 or past the last, because
    // nothing clamps them.
    const double scale = area.width() / ImageWidth;
    return QPoint(int(std::floor((widgetPoint.x() - area.left()) / scale)),
                  int(std::floor((widgetPoint.y() - area.top()) / scale)));
}

QPoint FieldView::WidgetPointOf(QPoint pixel) const
{
    const QRectF area = PictureArea();
    const double scale = area.width() / ImageWidth;
    // The first whole widget position inside the pixel's square (at a
    // scale of at least 1 there is one).
    constexpr double inside = 1e-6; // off the square's edge, against rounding
    // With the area's left at 150 and a scale of 2, pixel 3 covers 156 to 158, and
    // ceil(156.000001) gives 157.
    return QPoint(int(std::ceil(area.left() + pixel.x() * scale + inside)),
                  int(std::ceil(area.top() + pixel.y() * scale + inside)));
}

void FieldView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRectF area = PictureArea();
    // An empty picture shows as a black square.
    painter.fillRect(area, Qt::black);
    if (!picture_.isNull()) {
        // Smoothing is used only when shrinking, so enlarged model pixels stay sharp squares.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, area.width() < picture_.width());
        painter.drawImage(area, picture_);
    }
    if (hasFocus())
        PaintFocus(painter, *this);
}

void FieldView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = ModelPixelAt(event->position());
    const Qt::MouseButtons buttons = event->buttons();
    if (OnPointerMove)
        RunGuarded([&] { OnPointerMove(buttons, at.x(), at.y()); });
}

void FieldView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = ModelPixelAt(event->position());
    const Qt::MouseButton button = event->button();
    if (OnPointerUp)
        RunGuarded([&] { OnPointerUp(button, at.x(), at.y()); });
}

void FieldView::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is dropped so that keypad arrows and + and - act as the main keys. Ctrl or
    // Alt passes the key on.
    const Qt::KeyboardModifiers chord = event->modifiers() & ~Qt::KeypadModifier;
    if (!OnKeyStep || (chord != Qt::NoModifier && chord != Qt::ShiftModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = chord == Qt::ShiftModifier ? 10 : 1;
    int right = 0;
    int up = 0;
    int grow = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        right = -step;
        break;
    case Qt::Key_Right:
        right = step;
        break;
    case Qt::Key_Up:
        up = step;
        break;
    case Qt::Key_Down:
        up = -step;
        break;
    case Qt::Key_Plus:
    // The = key is handled too, so + works without Shift; Shift with = gives Key_Plus and a change
    // of 10.
    case Qt::Key_Equal:
        grow = step;
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        grow = -step;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The key is accepted, so it does not reach the parent as well.
    event->accept();
    RunGuarded([&] { OnKeyStep(right, up, grow); });
}

} // namespace tessivo::ui

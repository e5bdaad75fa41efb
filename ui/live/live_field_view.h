#pragma once
// The live window's picture of the receptive field with the stimulus over
// it, scaled to the room it has (a projector's screen, maximised) and
// worked with the mouse as the Stimulus page's output image is: its owner
// gets the pointer's moves and releases in the model's 500 x 500 pixels.

#include <QImage>
#include <QWidget>

#include <functional>

namespace tessivo::ui {

class FieldView : public QWidget {
public:
    explicit FieldView(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    void SetPicture(QImage picture);
    // Hands the picture over, leaving none, so the next one can be made in
    // its memory (CopyToQImage) and set again.
    QImage TakePicture();

    // Where the picture is drawn, and the model pixel under a point of the
    // widget (Floor of the scaled position, so each model pixel owns the
    // square it is drawn in); a point of the widget inside a model pixel's
    // square.
    QRectF PictureArea() const;
    QPoint ModelPixelAt(QPointF widgetPoint) const;
    QPoint WidgetPointOf(QPoint modelPixel) const;

    // The pointer moved (with these buttons down) or a button was let go,
    // at a model pixel. Run under the error guard.
    std::function<void(Qt::MouseButtons buttons, int x, int y)> OnPointerMove;
    std::function<void(Qt::MouseButton button, int x, int y)> OnPointerUp;
    // With the focus, the keys move the stimulus as they do on the browser
    // page: the arrows by one pixel (with Shift by 10), + and - change its
    // radius by as much. Given the steps right and up and the change of the
    // radius. Run under the error guard.
    std::function<void(int right, int up, int grow)> OnKeyStep;

    QSize sizeHint() const override { return {320, 320}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage picture_;
};

} // namespace tessivo::ui

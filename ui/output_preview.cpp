/*
 * Draws a black-outlined white disc into a box on an image, and shows it over the receptive field
 * in an image view.
 */
#include "ui/output_preview.h"

#include "ui/tk_widgets.h"

#include <QImage>
#include <QPainter>

#include <utility>

namespace tessivo::ui {

void DrawWhiteDisc(QImage& picture, int left, int top, int right, int bottom)
{
    // Corners may come in either order: left 30, right 10 becomes 10 to 30.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right == left || bottom == top)
        return; // an empty box holds no disc
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void ShowStimulusPreview(tk::ImageView& output, const QImage& receptiveField, int left, int top, int right,
                         int bottom)
{
    output.SetPicture(receptiveField);
    // Drawn after the field is set, so the field does not cover the disc.
    DrawWhiteDisc(output.Picture(), left, top, right, bottom);
    output.PictureChanged();
}

} // namespace tessivo::ui

#include "ui/main/output_preview.h"

#include "paint/qt_canvas.h"
#include "raster/image_buffer.h"
#include "ui/toolkit/tk_widgets.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace tessivo::ui {

void DrawWhiteDisc(QImage& picture, int left, int top, int right, int bottom)
{
    // Corners from values no control gives can lie anywhere in an int; a box
    // that far out draws the same on a 500-pixel picture, and its sides stay
    // countable.
    constexpr int far = 1 << 24;
    for (int* corner : {&left, &top, &right, &bottom})
        *corner = std::clamp(*corner, -far, far);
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

void ShowStimulusPreview(tk::ImageView& output, const ImageBuffer& receptiveField, int left, int top, int right,
                         int bottom)
{
    CopyToQImage(receptiveField, output.Picture());
    DrawWhiteDisc(output.Picture(), left, top, right, bottom);
    output.PictureChanged();
}

void ShowModelImage(tk::ImageView& output, const ImageBuffer& image)
{
    CopyToQImage(image, output.Picture());
    output.PictureChanged();
}

} // namespace tessivo::ui

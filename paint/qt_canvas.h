#pragma once
// Where the model's images meet Qt: the painter that draws their text and wide
// lines with QPainter, and the copy of an image as a QImage that the window
// shows, puts on the clipboard and the image writers encode.

#include "raster/image_buffer.h"

#include <QImage>

namespace tessivo {

// Text in the plots' font (DejaVu Sans, 11 pixels, not smoothed) and lines
// wider than one pixel with flat ends, without smoothing. One instance serves
// every image; it holds no state.
class QtCanvasPainter : public CanvasPainter {
public:
    std::unique_ptr<CanvasSession> Open(unsigned char* pixels, int width, int height, int bytesPerLine) const override;
};

// The painter the front ends hand to their images.
const CanvasPainter& PlotPainter();

// The format of the window's copies of the images: their bytes as they are
// (blue, green, red).
constexpr QImage::Format kPictureFormat = QImage::Format_BGR888;

// An independent copy of the image's pixels: later drawing on either never
// touches the other.
QImage ToQImage(const ImageBuffer& image);

// The same pixels into `target`, in the memory it already has when it is a
// picture of that size and format that nothing else shares: a picture shown
// again and again costs a copy, not a fresh allocation whose pages the
// system must first hand out. Otherwise `target` becomes ToQImage(image).
void CopyToQImage(const ImageBuffer& image, QImage& target);

} // namespace tessivo

#include "raster/image_buffer.h"

#include "raster/error.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tessivo {

namespace {

QColor ToQColor(Color c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

QFont PlotFont()
{
    // A fixed pixel size, so plots look alike on every screen and in files.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

ImageBuffer::ImageBuffer(int width, int height)
    : image_(width, height, QImage::Format_BGR888)
{
    image_.fill(Qt::black);
}

ImageBuffer::~ImageBuffer()
{
    ClosePainter();
}

void ImageBuffer::BeginUpdate(bool canvasOnly)
{
    if (!canvasOnly && canvasOnlyOpen_)
        throw TessivoError("Cannot begin a full update inside a canvas-only update");
    if (updateDepth_ == 0)
        canvasOnlyOpen_ = canvasOnly;
    ++updateDepth_;
}

void ImageBuffer::EndUpdate()
{
    if (updateDepth_ == 0)
        throw TessivoError("EndUpdate without BeginUpdate");
    if (--updateDepth_ == 0) {
        ClosePainter();
        canvasOnlyOpen_ = false;
    }
}

unsigned char* ImageBuffer::RawData()
{
    ClosePainter();
    return image_.bits();
}

const unsigned char* ImageBuffer::RawData() const
{
    return image_.constBits();
}

int ImageBuffer::BytesPerLine() const
{
    return int(image_.bytesPerLine());
}

Color ImageBuffer::Pixel(int x, int y) const
{
    const unsigned char* p = image_.constScanLine(y) + x * 3;
    return RGBToColor(p[2], p[1], p[0]);
}

void ImageBuffer::SetPixel(int x, int y, Color color)
{
    if (painter_)
        ClosePainter();
    image_.setPixel(x, y, qRgb(RedOf(color), GreenOf(color), BlueOf(color)));
}

QPainter& ImageBuffer::Painter()
{
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painter_->setFont(PlotFont());
    }
    return *painter_;
}

void ImageBuffer::ClosePainter()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void ImageBuffer::SetPenColor(Color color) { penColor_ = color; }
void ImageBuffer::SetPenWidth(int width) { penWidth_ = width; }
void ImageBuffer::SetBrushColor(Color color) { brushColor_ = color; }
void ImageBuffer::SetBrushSolid(bool solid) { brushSolid_ = solid; }
void ImageBuffer::SetFontColor(Color color) { fontColor_ = color; }

void ImageBuffer::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void ImageBuffer::LineTo(int x, int y)
{
    if (penWidth_ <= 1) {
        // Thin lines are most of every plot; drawing them straight into the
        // rows is many times faster than the painter on this pixel format.
        DrawThinLine(penX_, penY_, x, y);
        penX_ = x;
        penY_ = y;
        return;
    }
    QPainter& p = Painter();
    QPen pen(ToQColor(penColor_));
    pen.setWidth(penWidth_);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(penX_, penY_, x, y);
    penX_ = x;
    penY_ = y;
}

void ImageBuffer::DrawThinLine(int x0, int y0, int x1, int y1)
{
    ClosePainter();
    const int w = Width();
    const int h = Height();
    // Nothing to draw when both ends lie beyond the same edge.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= w && x1 >= w) || (y0 >= h && y1 >= h))
        return;
    const unsigned char blue = static_cast<unsigned char>(BlueOf(penColor_));
    const unsigned char green = static_cast<unsigned char>(GreenOf(penColor_));
    const unsigned char red = static_cast<unsigned char>(RedOf(penColor_));
    unsigned char* bits = image_.bits();
    const qsizetype bytesPerLine = image_.bytesPerLine();
    // Bresenham, both end points included.
    long long dx = std::llabs(static_cast<long long>(x1) - x0);
    long long dy = -std::llabs(static_cast<long long>(y1) - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    long long error = dx + dy;
    long long x = x0;
    long long y = y0;
    for (;;) {
        if (x >= 0 && x < w && y >= 0 && y < h) {
            unsigned char* p = bits + y * bytesPerLine + x * 3;
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
        if (x == x1 && y == y1)
            break;
        // Past the image in the direction of travel: the rest is invisible.
        if ((stepX > 0 && x >= w && dx != 0) || (stepX < 0 && x < 0 && dx != 0)
            || (stepY > 0 && y >= h && dy != 0) || (stepY < 0 && y < 0 && dy != 0))
            break;
        const long long e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += stepX;
        }
        if (e2 <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void ImageBuffer::TextOut(int x, int y, const std::string& text)
{
    QPainter& p = Painter();
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics(p.font());
    const QRect box(x, y, metrics.horizontalAdvance(s), metrics.height());
    if (brushSolid_)
        p.fillRect(box, ToQColor(brushColor_));
    p.setPen(ToQColor(fontColor_));
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
}

void ImageBuffer::FillRect(int left, int top, int right, int bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Width());
    bottom = std::min(bottom, Height());
    if (right <= left || bottom <= top)
        return;
    ClosePainter();
    const unsigned char bgr[3] = {static_cast<unsigned char>(BlueOf(brushColor_)),
                                  static_cast<unsigned char>(GreenOf(brushColor_)),
                                  static_cast<unsigned char>(RedOf(brushColor_))};
    for (int y = top; y < bottom; ++y) {
        unsigned char* p = image_.scanLine(y) + left * 3;
        if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) {
            std::memset(p, bgr[0], size_t(right - left) * 3);
            continue;
        }
        for (int x = left; x < right; ++x, p += 3) {
            p[0] = bgr[0];
            p[1] = bgr[1];
            p[2] = bgr[2];
        }
    }
}

void ImageBuffer::Assign(const ImageBuffer& source)
{
    ClosePainter();
    if (source.image_.size() == image_.size() && source.image_.format() == image_.format()
        && source.BytesPerLine() == BytesPerLine()) {
        std::memcpy(image_.bits(), source.image_.constBits(), size_t(image_.sizeInBytes()));
    } else {
        image_ = source.image_.copy();
    }
}

void ImageBuffer::ClearToWhite()
{
    BeginUpdate(true);
    SetPenColor(kWhite);
    SetBrushColor(kWhite);
    FillRect(0, 0, Width(), Height());
    EndUpdate();
}

QImage ImageBuffer::Snapshot() const
{
    return image_.copy();
}

} // namespace tessivo

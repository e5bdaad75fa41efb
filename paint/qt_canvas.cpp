#include "paint/qt_canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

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

// A QPainter straight on the image's own rows: the QImage wraps them
// without a copy, so what it draws is in the image when the session ends.
class QtCanvasSession : public CanvasSession {
public:
    QtCanvasSession(unsigned char* pixels, int width, int height, int bytesPerLine)
        : image_(pixels, width, height, bytesPerLine, QImage::Format_BGR888)
        , painter_(&image_)
    {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
        painter_.setFont(PlotFont());
    }
    ~QtCanvasSession() override { painter_.end(); }

    void WideLine(int x0, int y0, int x1, int y1, Color color, int width) override
    {
        QPen pen(ToQColor(color));
        pen.setWidth(width);
        pen.setCapStyle(Qt::FlatCap);
        painter_.setPen(pen);
        painter_.drawLine(x0, y0, x1, y1);
    }

    void Text(int x, int y, const std::string& text, Color color, bool boxSolid, Color boxColor) override
    {
        const QString s = QString::fromStdString(text);
        const QFontMetrics metrics(painter_.font());
        const QRect box(x, y, metrics.horizontalAdvance(s), metrics.height());
        if (boxSolid)
            painter_.fillRect(box, ToQColor(boxColor));
        painter_.setPen(ToQColor(color));
        painter_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    }

private:
    QImage image_;
    QPainter painter_;
};

} // namespace

std::unique_ptr<CanvasSession> QtCanvasPainter::Open(unsigned char* pixels, int width, int height,
                                                     int bytesPerLine) const
{
    return std::make_unique<QtCanvasSession>(pixels, width, height, bytesPerLine);
}

const CanvasPainter& PlotPainter()
{
    static const QtCanvasPainter painter;
    return painter;
}

QImage ToQImage(const ImageBuffer& image)
{
    return QImage(image.RawData(), image.Width(), image.Height(), image.BytesPerLine(), kPictureFormat).copy();
}

void CopyToQImage(const ImageBuffer& image, QImage& target)
{
    if (target.format() != kPictureFormat || target.width() != image.Width() || target.height() != image.Height()) {
        target = ToQImage(image);
        return;
    }
    // Writing detaches a picture that is shared, so no sharer sees the change.
    const size_t rowBytes = size_t(image.Width()) * size_t(ImageBuffer::BytesPerPixel());
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(target.scanLine(y), image.RawData() + size_t(y) * size_t(image.BytesPerLine()), rowBytes);
}

} // namespace tessivo

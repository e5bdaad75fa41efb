/*
 * Encodes pictures in memory with Qt's encoders and writes the bytes whole through
 * WriteFileAtomically. EncodeImage chooses the writer by format, sets JPEG options, and converts
 * sources other than PNG to RGB888. WriteImageFile and SavePngFile both go through it, and
 * SaveImageFile first derives the format and extension. SvgOf records a callback's drawing on a
 * QSvgGenerator and returns the SVG text without writing any file.
 */
#include "image_files/image_file.h"

#include "files/atomic_file.h"
#include "files/parameter_file.h"
#include "model/errors.h"
#include "paint/qt_canvas.h"
#include "raster/image_buffer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSvgGenerator>

namespace tessivo {

namespace {

// Encodes into a QByteArray through a QBuffer, so nothing reaches the disk before WriteEncoded
// runs. When the writer fails it raises FileError with Qt's reason, and no file is written.
QByteArray EncodeImage(const QImage& image, ImageFileFormat format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == ImageFileFormat::Png    ? "png"
                                 : format == ImageFileFormat::Jpeg ? "jpeg"
                                                                   : "bmp");
    // The copy leaves the caller's image unchanged. For PNG it keeps the original pixel format,
    // alpha included.
    QImage source = image;
    if (format == ImageFileFormat::Jpeg) {
        writer.setQuality(75);
        writer.setProgressiveScanWrite(false);
        writer.setOptimizedWrite(false);
    }
    if (format != ImageFileFormat::Png) {
        // Three colour channels, no alpha: the JPEG writer then stays in
        // colour and the BMP writer uses 24 bits a pixel.
        source = image.convertToFormat(QImage::Format_RGB888);
    }
    if (!writer.write(source))
        throw FileError("Cannot write image. " + writer.errorString().toStdString());
    return bytes;
}

void WriteEncoded(const QByteArray& bytes, const std::string& fileName)
{
    // The view covers the QByteArray's bytes, which live for the whole call.
    WriteFileAtomically(fileName, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

void WriteImageFile(const ImageBuffer& image, const std::string& fileName, ImageFileFormat format)
{
    WriteEncoded(EncodeImage(ToQImage(image), format), fileName);
}

// Returns the name after the extension is replaced, because that can differ from the chosen name.
std::string SaveImageFile(const ImageBuffer& image, const std::string& chosenName, int filterIndex)
{
    const ImageFileFormat format = ImageFormatForFilterIndex(filterIndex);
    std::string fileName = ReplaceExtension(chosenName, ExtensionOf(format));
    WriteImageFile(image, fileName, format);
    return fileName;
}

std::string SavePngFile(const QImage& picture, const std::string& chosenName)
{
    std::string fileName = ReplaceExtension(chosenName, ".png");
    WriteEncoded(EncodeImage(picture, ImageFileFormat::Png), fileName);
    return fileName;
}

std::string SvgOf(const std::function<void(QPaintDevice&)>& draw, const QSize& size, const std::string& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The view box matches the size, so one drawing unit is one SVG unit. The bytes are read once
    // draw returns, so the drawing must be finished by then.
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QString::fromStdString(title));
    generator.setDescription(QStringLiteral("Made by Tessivo"));
    draw(generator);
    return bytes.toStdString();
}

} // namespace tessivo

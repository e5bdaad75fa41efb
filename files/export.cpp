#include "files/export.h"

#include "files/atomic_file.h"
#include "files/parameter_file.h"
#include "model/decimal_text.h"
#include "model/errors.h"
#include "raster/image_buffer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>

namespace tessivo {

ImageFileFormat ImageFormatForFilterIndex(int filterIndex)
{
    switch (filterIndex) {
    case 1:
        return ImageFileFormat::Png;
    case 2:
        return ImageFileFormat::Jpeg;
    default:
        return ImageFileFormat::Bmp;
    }
}

const char* ExtensionOf(ImageFileFormat format)
{
    switch (format) {
    case ImageFileFormat::Png:
        return ".png";
    case ImageFileFormat::Jpeg:
        return ".jpg";
    case ImageFileFormat::Bmp:
        break;
    }
    return ".bmp";
}

QByteArray EncodeImage(const QImage& image, ImageFileFormat format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == ImageFileFormat::Png    ? "png"
                                 : format == ImageFileFormat::Jpeg ? "jpeg"
                                                                   : "bmp");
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

void WriteImageFile(const QImage& image, const std::string& fileName, ImageFileFormat format)
{
    const QByteArray bytes = EncodeImage(image, format);
    WriteFileAtomically(fileName, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

std::string SaveImageFile(const ImageBuffer& image, const std::string& chosenName, int filterIndex)
{
    const ImageFileFormat format = ImageFormatForFilterIndex(filterIndex);
    const std::string fileName = ReplaceExtension(chosenName, ExtensionOf(format));
    WriteImageFile(image.Image(), fileName, format);
    return fileName;
}

std::string PSTHText(const std::vector<double>& psth, PSTHTextForm form, char separator)
{
    const char* between = form == PSTHTextForm::Comma ? ", " : "\t ";
    std::string text;
    text.reserve(psth.size() * 24);
    for (std::size_t i = 0; i < psth.size(); ++i) {
        text += FormatInteger(static_cast<long long>(i));
        text += between;
        text += FormatDecimal(psth[i], separator);
        text += "\r\n";
    }
    return text;
}

std::string SavePSTHData(const std::vector<double>& psth, const std::string& chosenName,
                         char separator)
{
    const std::string fileName = ReplaceExtension(chosenName, ".txt");
    WriteFileAtomically(fileName, PSTHText(psth, PSTHTextForm::Comma, separator));
    return fileName;
}

std::string SavePngFile(const QImage& image, const std::string& chosenName)
{
    const std::string fileName = ReplaceExtension(chosenName, ".png");
    WriteImageFile(image, fileName, ImageFileFormat::Png);
    return fileName;
}

std::string StripChartCsv(const std::vector<StripPoint>& points, double now, double span)
{
    const double from = now - span;
    std::string csv = "seconds,average_spike_frequency\n";
    auto line = [&](double seconds, const StripPoint& point) {
        // Milliseconds are what the frames can tell apart.
        csv += FormatDecimal(RoundToDecimals(std::clamp(seconds, 0.0, span), 3), '.');
        csv += ',';
        if (point.valid)
            csv += FormatDecimal(point.value, '.');
        csv += '\n';
    };
    const StripPoint* holding = nullptr;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].seconds > now)
            break;
        const bool holdsIntoSpan = i + 1 == points.size() || points[i + 1].seconds > from;
        if (!holdsIntoSpan)
            continue;
        line(points[i].seconds - from, points[i]);
        holding = &points[i];
    }
    if (holding)
        line(span, *holding);
    return csv;
}

std::string SaveStripChartCsv(const std::vector<StripPoint>& points, double now, double span,
                              const std::string& chosenName)
{
    const std::string fileName = ReplaceExtension(chosenName, ".csv");
    WriteFileAtomically(fileName, StripChartCsv(points, now, span));
    return fileName;
}

} // namespace tessivo

#include "files/export.h"

#include "files/atomic_file.h"
#include "files/parameter_file.h"
#include "base/decimal_text.h"
#include "model/errors.h"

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

} // namespace tessivo

/*
 * Builds the text of the program's exports and writes the ones that are saved through
 * WriteFileAtomically. The image format is chosen from the save dialog's filter index, the PSTH
 * bins become CR LF text, and the strip chart and live PSTH become CSV with a decimal point. The
 * save functions first force the extension onto the chosen name, then write the whole text in one
 * call and return the name written. A failed write raises FileError from WriteFileAtomically.
 */
#include "files/export.h"

#include "files/atomic_file.h"
#include "files/parameter_file.h"
#include "base/decimal_text.h"
#include "model/errors.h"

#include <algorithm>

namespace tessivo {

// The index is counted from 1, as the dialog numbers its filters; 0, 3 or any other value gives
// BMP.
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
        // Bmp breaks out so that the final return also covers a value outside the three
        // enumerators.
        break;
    }
    return ".bmp";
}

std::string PSTHText(const std::vector<double>& psth, PSTHTextForm form, char separator)
{
    const char* between = form == PSTHTextForm::Comma ? ", " : "\t ";
    std::string text;
    // 24 bytes per line is only an estimate to spare regrowth; the string grows past it when
    // needed.
    text.reserve(psth.size() * 24);
    for (std::size_t i = 0; i < psth.size(); ++i) {
        text += FormatInteger(static_cast<long long>(i));
        text += between;
        text += FormatDecimal(psth[i], separator);
        text += "\r\n";
    }
    return text;
}

std::string SavePSTHData(const std::vector<double>& psth, const std::string& chosenName, char separator)
{
    // The chosen name's extension is replaced by ".txt", so the returned name may differ from the
    // one the user typed.
    std::string fileName = ReplaceExtension(chosenName, ".txt");
    WriteFileAtomically(fileName, PSTHText(psth, PSTHTextForm::Comma, separator));
    return fileName;
}

std::string StripChartCsv(const std::vector<StripPoint>& points, double now, double span)
{
    const double from = now - span;
    std::string csv = "seconds,average_spike_frequency\n";
    auto line = [&](double secondsFromNow, const StripPoint& point) {
        // Milliseconds are what the frames can tell apart; adding 0 makes
        // a rounded -0 the 0 a reader expects.
        csv += FormatDecimal(RoundToDecimals(std::clamp(secondsFromNow, -span, 0.0), 3) + 0.0, '.');
        csv += ',';
        if (point.valid)
            csv += FormatDecimal(point.value, '.');
        csv += '\n';
    };
    // The points must be ordered by time: the walk stops at the first one after now. A point is
    // written only when the next one begins after the window's start, or when it is the last. For
    // example, with now 10, span 5 and points at 2, 4, 7 and 12, the start is 5: 2 is skipped, 4
    // gives -6 clamped to -5, 7 gives -3, 12 stops the walk, and the last line at 0 repeats point
    // 7.
    const StripPoint* holding = nullptr;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].seconds > now)
            break;
        const bool holdsIntoSpan = i + 1 == points.size() || points[i + 1].seconds > from;
        if (!holdsIntoSpan)
            continue;
        line(points[i].seconds - now, points[i]);
        holding = &points[i];
    }
    // With no point at or before now, the CSV holds only its heading.
    if (holding)
        line(0, *holding);
    return csv;
}

std::string LivePSTHCsv(const LivePSTHPlotData& data)
{
    std::string csv = "bin,time,spike_frequency,stimulus_on,averaged\n";
    // A null bins pointer gives only the heading, and count limits the lines to the computed bins.
    for (std::size_t j = 0; j < data.count && data.bins; ++j) {
        const int bin = int(j);
        const double time = bin * data.timeScale;
        csv += std::to_string(bin);
        csv += ',';
        csv += FormatDecimal(time, '.');
        csv += ',';
        csv += FormatDecimal(data.bins[j], '.');
        // With timeScale 0.01, bin 3 starts at 0.03; it is marked on while 0.03 <=
        // stimulusOffTime, and averaged when averageBegin <= 3 < averageEnd.
        csv += time <= data.stimulusOffTime ? ",1" : ",0";
        csv += bin >= data.averageBegin && bin < data.averageEnd ? ",1\n" : ",0\n";
    }
    return csv;
}

std::string SaveStripChartCsv(const std::vector<StripPoint>& points, double now, double span,
                              const std::string& chosenName)
{
    std::string fileName = ReplaceExtension(chosenName, ".csv");
    WriteFileAtomically(fileName, StripChartCsv(points, now, span));
    return fileName;
}

} // namespace tessivo

#pragma once
// Taking results out of the program: which image format a save chooses, the
// PSTH bins as text for a file or the clipboard and the live strip chart as
// CSV. The image encoders are in image_files/.

#include "raster/live_plot_data.h"

#include <string>
#include <vector>

namespace tessivo {

enum class ImageFileFormat { Png, Jpeg, Bmp };

// The save dialog's filter list for images, and for text files.
inline constexpr const char* kImageFileFilter =
    "PNG image (*.png)|*.png|JPG image (*.jpg)|*.jpg|BMP image (*.bmp)|*.bmp|";
inline constexpr const char* kTextFileFilter = "TXT file (*.txt)|*.txt|";
// The live window's pictures are kept as PNG or SVG, its strip and PSTH as
// CSV.
inline constexpr const char* kPngFileFilter = "PNG image (*.png)|*.png|";
inline constexpr const char* kCsvFileFilter = "CSV file (*.csv)|*.csv|";
inline constexpr const char* kSvgFileFilter = "SVG image (*.svg)|*.svg|";

// The format of the filter chosen in the save dialog, counted from 1:
// 1 PNG, 2 JPEG, anything else BMP.
ImageFileFormat ImageFormatForFilterIndex(int filterIndex);

// ".png", ".jpg" or ".bmp".
const char* ExtensionOf(ImageFileFormat format);

// One line per bin, index then value as decimal text, every line ended by
// CR LF. The comma form (files) puts ", " between them and the tab form
// (clipboard) "\t ", whatever the decimal separator.
enum class PSTHTextForm { Comma, Tab };
std::string PSTHText(const std::vector<double>& psth, PSTHTextForm form, char decimalSeparator);

// The save-PSTH-data command's file part: the chosen name made ".txt", the
// comma form written at once. Returns the name written; raises FileError.
std::string SavePSTHData(const std::vector<double>& psth, const std::string& chosenName, char decimalSeparator);

// The live strip chart's points as CSV: the heading
// "seconds,average_spike_frequency", then one line for each value shown,
// the time it began in seconds before `now`, as the plot's axis counts them
// (the value holding at the start of the `span` seconds from -span), and a
// last line at 0 with the value holding now. A time with no average has an empty value.
// A decimal point whatever the reader's format, a line feed after each line.
std::string StripChartCsv(const std::vector<StripPoint>& points, double now, double span);

// The live PSTH as CSV: the heading
// "bin,time,spike_frequency,stimulus_on,averaged", then one line per
// computed bin: its number, the time it begins (bin x timeScale), its value
// in spikes per second, 1 while the stimulus is on at its start (as the
// plot colours it) and 1 when the average is taken over it, else 0. A
// decimal point whatever the reader's format, a line feed after each line.
std::string LivePSTHCsv(const LivePSTHPlotData& data);

// The strip's CSV written at once to the chosen name made ".csv". Returns
// the name written; raises FileError.
std::string SaveStripChartCsv(const std::vector<StripPoint>& points, double now, double span,
                              const std::string& chosenName);

} // namespace tessivo

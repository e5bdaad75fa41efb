#pragma once
// Taking results out of the program: which image format a save chooses and
// the PSTH bins as text for a file or the clipboard. The image encoders are
// in image_files/.

#include <string>
#include <vector>

namespace tessivo {

enum class ImageFileFormat { Png, Jpeg, Bmp };

// The save dialog's filter list for images, and for text files.
inline constexpr const char* kImageFileFilter =
    "PNG image (*.png)|*.png|JPG image (*.jpg)|*.jpg|BMP image (*.bmp)|*.bmp|";
inline constexpr const char* kTextFileFilter = "TXT file (*.txt)|*.txt|";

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
std::string SavePSTHData(const std::vector<double>& psth, const std::string& chosenName,
                         char decimalSeparator);

} // namespace tessivo

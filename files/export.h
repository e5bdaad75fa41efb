#pragma once
// Taking results out of the program: the model images as PNG, JPEG or BMP
// files, and the PSTH bins as text for a file or the clipboard.

#include <QByteArray>

#include <string>
#include <vector>

class QImage;

namespace tessivo {

class ImageBuffer;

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

// The whole image encoded as a file of that format: PNG; JPEG at quality 75,
// baseline (not progressive), colour; BMP at 24 bits a pixel. Raises
// FileError when the encoder fails.
QByteArray EncodeImage(const QImage& image, ImageFileFormat format);

// Writes the encoded image to the file at once (see atomic_file.h).
void WriteImageFile(const QImage& image, const std::string& fileName, ImageFileFormat format);

// The save-image command's file part: format from the filter index, the
// chosen name's extension replaced by the format's, the file replaced if it
// exists. Returns the name written; raises FileError.
std::string SaveImageFile(const ImageBuffer& image, const std::string& chosenName, int filterIndex);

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

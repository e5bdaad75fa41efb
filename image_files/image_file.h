#pragma once
// The model images as PNG, JPEG or BMP files, and the live window's
// pictures as PNG or SVG, with Qt's encoders.

#include "files/export.h"

#include <functional>
#include <string>

class QImage;
class QPaintDevice;
class QSize;

namespace tessivo {

class ImageBuffer;

// Writes the whole image, encoded as a file of that format (PNG; JPEG at
// quality 75, baseline, colour; BMP at 24 bits a pixel), at once (see
// atomic_file.h). Raises FileError when the encoder or the file fails.
void WriteImageFile(const ImageBuffer& image, const std::string& fileName, ImageFileFormat format);

// The save-image command's file part: format from the filter index, the
// chosen name's extension replaced by the format's, the file replaced if it
// exists. Returns the name written; raises FileError.
std::string SaveImageFile(const ImageBuffer& image, const std::string& chosenName, int filterIndex);

// A picture of the live window saved as PNG: the chosen name made ".png",
// written at once. Returns the name written; raises FileError.
std::string SavePngFile(const QImage& picture, const std::string& chosenName);

// A picture drawn by `draw` on a vector device of that size, as SVG text
// (for slides that stay sharp at any size). `title` names the picture.
std::string SvgOf(const std::function<void(QPaintDevice&)>& draw, const QSize& size, const std::string& title);

} // namespace tessivo

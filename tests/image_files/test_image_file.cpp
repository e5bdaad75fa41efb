// Image files: every pixel kept, the format the filter chose, failures
// reported.
#include "image_files/image_file.h"
#include "model/errors.h"
#include "model/model_state.h"
#include "paint/qt_canvas.h"
#include "raster/image_buffer.h"

#include "file_test_support.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessivo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Fixture holding one ImageBuffer of the model's image size, filled with a pattern. The tests use
// it to check each export format and the file name chosen.
class Export : public testing::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // A pattern in which every pixel differs from its neighbours, written
        // the way the generators write: raw blue, green, red rows.
        image_.BeginUpdate(false);
        // RawData is written between BeginUpdate and EndUpdate. Rows lie BytesPerLine apart, which
        // can be more than three bytes per pixel.
        unsigned char* data = image_.RawData();
        for (int y = 0; y < ImageHeight; ++y) {
            unsigned char* row = data + y * image_.BytesPerLine();
            for (int x = 0; x < ImageWidth; ++x) {
                row[x * 3 + 0] = static_cast<unsigned char>(x);
                row[x * 3 + 1] = static_cast<unsigned char>(y);
                // x + y is cast to a byte, so it wraps past 255.
                row[x * 3 + 2] = static_cast<unsigned char>(x + y);
            }
        }
        image_.EndUpdate();
    }

    // True when the file decodes to exactly the image's pixels.
    ::testing::AssertionResult SamePixels(const std::string& fileName) const
    {
        // Converting to RGB888 puts the decoded file in one known format whatever its own pixel
        // layout. A file that does not load gives a null image, which fails the size check.
        const QImage read = QImage(QString::fromStdString(fileName)).convertToFormat(QImage::Format_RGB888);
        if (read.size() != QSize(ImageWidth, ImageHeight))
            return ::testing::AssertionFailure() << "size " << read.width() << "x" << read.height();
        // The reference is the buffer as the canvas converts it for display, not its raw bytes.
        const QImage shown = ToQImage(image_);
        for (int y = 0; y < ImageHeight; ++y)
            for (int x = 0; x < ImageWidth; ++x)
                if (read.pixel(x, y) != shown.pixel(x, y))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y;
        return ::testing::AssertionSuccess();
    }

    ImageBuffer image_{ImageWidth, ImageHeight};
};

TEST_F(Export, PngKeepsEveryPixel)
{
    // Filter 1 gives PNG, and ".png" is added to the last path part. The dot in the folder name is
    // not taken as an extension.
    const std::string written = SaveImageFile(image_, Path("dir.with.dot/field"), 1);
    EXPECT_EQ(written, Path("dir.with.dot/field.png"));
    // The eight-byte PNG signature.
    EXPECT_EQ(ReadBytes(written)->substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_TRUE(SamePixels(written));
}

TEST_F(Export, JpgFilterWritesABaselineColourJpegAtQuality75)
{
    WriteBytes(Path("picture.png"), "an older picture");
    // Filter 2 replaces the extension given, so picture.png keeps its old bytes and picture.jpg is
    // written.
    const std::string written = SaveImageFile(image_, Path("picture.png"), 2);
    EXPECT_EQ(written, Path("picture.jpg"));
    EXPECT_EQ(ReadBytes(Path("picture.png")), "an older picture");

    const std::string jpeg = *ReadBytes(written);
    ASSERT_GT(jpeg.size(), 4u);
    ASSERT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    // Walk the segments up to the image data.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(jpeg.at(i)); };
    bool baseline = false;
    bool progressive = false;
    int components = 0;
    int width = 0;
    int height = 0;
    int firstLuminanceQuantiser = -1;
    std::size_t at = 2;
    // Walks JPEG marker segments up to start of scan (0xDA). Each segment is 0xFF, a marker byte,
    // and a big-endian two-byte length that counts itself but not the marker, hence the step of 2
    // + length.
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF && byte(at + 1) != 0xDA) {
        const int marker = byte(at + 1);
        const std::size_t length = std::size_t(byte(at + 2)) << 8 | byte(at + 3);
        // 0xC0 is a baseline frame header and 0xC2 a progressive one. After the length and the
        // precision byte come height, width and the component count.
        if (marker == 0xC0 || marker == 0xC2) {
            baseline = marker == 0xC0;
            progressive = marker == 0xC2;
            height = byte(at + 5) << 8 | byte(at + 6);
            width = byte(at + 7) << 8 | byte(at + 8);
            components = byte(at + 9);
        }
        // A quantisation table (0xDB) whose id nibble is 0 is the luminance table; its first entry
        // follows the precision-and-id byte.
        if (marker == 0xDB && firstLuminanceQuantiser < 0 && (byte(at + 4) & 0x0F) == 0)
            firstLuminanceQuantiser = byte(at + 5);
        at += 2 + length;
    }
    EXPECT_TRUE(baseline);
    EXPECT_FALSE(progressive);
    EXPECT_EQ(components, 3) << "colour, not grey";
    EXPECT_EQ(width, ImageWidth);
    EXPECT_EQ(height, ImageHeight);
    // The standard luminance table starts with 16; quality 75 halves it.
    EXPECT_EQ(firstLuminanceQuantiser, 8);

    QImageReader reader(QString::fromStdString(written));
    EXPECT_EQ(reader.format(), "jpeg");
}

TEST_F(Export, BmpIsTwentyFourBitsAndKeepsEveryPixel)
{
    // Filter indices 3 and 0 both write BMP.
    for (const int filterIndex : {3, 0}) {
        const std::string written = SaveImageFile(image_, Path("picture"), filterIndex);
        EXPECT_EQ(written, Path("picture.bmp"));
        const std::string bmp = *ReadBytes(written);
        ASSERT_GT(bmp.size(), 54u);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bmp[i]); };
        // In the BMP headers, bits per pixel sit at byte 28 and width at byte 18, both
        // little-endian.
        EXPECT_EQ(byte(28) | byte(29) << 8, 24) << "bits per pixel";
        EXPECT_EQ(byte(18) | byte(19) << 8, ImageWidth);
        EXPECT_TRUE(SamePixels(written));
    }
}

TEST_F(Export, ImageThatCannotBeWrittenIsReported)
{
    // A plain file where a folder should be makes the save fail, and that file is not touched.
    WriteBytes(Path("plain"), "not a folder");
    EXPECT_THROW(SaveImageFile(image_, Path("plain/picture"), 1), FileError);
    EXPECT_EQ(ReadBytes(Path("plain")), "not a folder");
}

TEST_F(Export, LivePlotPngHasThePictureSize)
{
    QImage picture(640, 310, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // SavePngFile always writes PNG: the .jpg extension given is replaced with .png.
    const std::string written = SavePngFile(picture, Path("plot.jpg"));
    EXPECT_EQ(written, Path("plot.png"));
    QImageReader reader(QString::fromStdString(written));
    EXPECT_EQ(reader.format(), "png");
    const QImage read = reader.read();
    EXPECT_EQ(read.size(), QSize(640, 310));
    EXPECT_EQ(read.pixelColor(320, 155), QColor(10, 200, 30));
}

TEST_F(Export, LiveExportsThatCannotBeWrittenAreReported)
{
    WriteBytes(Path("plain"), "not a folder");
    EXPECT_THROW(SavePngFile(QImage(20, 10, QImage::Format_RGB32), Path("plain/plot")), FileError);
    EXPECT_EQ(ReadBytes(Path("plain")), "not a folder");
}

} // namespace
} // namespace tessivo

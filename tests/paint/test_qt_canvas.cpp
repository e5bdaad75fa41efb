// Where the images meet Qt: the copy the window shows is independent of the
// image, and the painter draws text and wide lines into the image's own rows.

#include "paint/qt_canvas.h"
#include "raster/image_buffer.h"

#include <QColor>

#include <gtest/gtest.h>

namespace tessivo {
namespace {

TEST(QtCanvas, ACopyForTheWindowIsIndependent)
{
    ImageBuffer image(500, 500);
    image.ClearToWhite();
    QImage shown = ToQImage(image);
    EXPECT_EQ(shown.size(), QSize(500, 500));
    EXPECT_EQ(shown.format(), QImage::Format_BGR888);
    image.BeginUpdate(true);
    image.SetPixel(5, 5, kRed);
    image.EndUpdate();
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(Qt::white));
    EXPECT_EQ(QColor(ToQImage(image).pixel(5, 5)), QColor(Qt::red));
    shown.setPixel(6, 6, qRgb(0, 0, 0));
    EXPECT_EQ(image.Pixel(6, 6), kWhite);
}

// A picture shown again takes the new pixels in its own memory, unless
// something else shares it: then the sharer keeps what it had.
TEST(QtCanvas, CopyIntoAPictureReusesItsMemoryButNeverASharedOne)
{
    ImageBuffer first(500, 500);
    first.ClearToWhite();
    ImageBuffer second(500, 500);
    second.ClearToWhite();
    second.BeginUpdate(true);
    second.SetPixel(5, 5, kRed);
    second.EndUpdate();

    QImage shown = ToQImage(first);
    const uchar* memory = shown.constBits();
    CopyToQImage(second, shown);
    EXPECT_EQ(shown.constBits(), memory);
    EXPECT_EQ(shown, ToQImage(second));

    const QImage kept = shown; // shares the pixels
    CopyToQImage(first, shown);
    EXPECT_EQ(kept, ToQImage(second));
    EXPECT_EQ(shown, ToQImage(first));

    // A picture of another size or format becomes a copy of the image.
    QImage other(10, 10, QImage::Format_RGB32);
    CopyToQImage(second, other);
    EXPECT_EQ(other, ToQImage(second));
    QImage none;
    CopyToQImage(first, none);
    EXPECT_EQ(none, ToQImage(first));
}

TEST(QtCanvas, TextAndWideLinesNeedThePainter)
{
    // Without a painter the image stays Qt-free: text is left out and a wide
    // line is drawn one pixel wide. With it, both reach the image's rows.
    auto draw = [](ImageBuffer& image) {
        image.ClearToWhite();
        image.BeginUpdate(true);
        image.SetFontColor(kBlack);
        image.SetBrushSolid(false);
        image.TextOut(10, 10, "123");
        image.SetPenWidth(2);
        image.SetPenColor(kBlue);
        image.MoveTo(10, 40);
        image.LineTo(40, 40);
        image.EndUpdate();
    };
    auto count = [](const ImageBuffer& image, int x0, int y0, int x1, int y1, Color c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += image.Pixel(x, y) == c;
        return n;
    };
    ImageBuffer plain(60, 60);
    draw(plain);
    EXPECT_EQ(count(plain, 0, 0, 60, 30, kBlack), 0);
    EXPECT_EQ(count(plain, 0, 30, 60, 60, kBlue), 31);

    ImageBuffer painted(60, 60, &PlotPainter());
    draw(painted);
    EXPECT_GT(count(painted, 10, 10, 40, 30, kBlack), 10);
    EXPECT_EQ(count(painted, 0, 30, 60, 60, kBlue), 60);
    // Only the text's rows and the line's were drawn on.
    EXPECT_EQ(count(painted, 0, 45, 60, 60, kWhite), 60 * 15);
}

} // namespace
} // namespace tessivo

// The model's images: byte order of raw access, update brackets, clearing,
// copying, and snapshots that later drawing cannot reach.

#include "base/error.h"
#include "raster/image_buffer.h"

#include <gtest/gtest.h>

using namespace tessivo;

// RGBToColor keeps red in the low byte and blue in the high byte, so pure red packs to 0x0000ff
// and pure blue to 0xff0000.
TEST(ImageBuffer, ColourPackingAndRawByteOrder)
{
    EXPECT_EQ(RGBToColor(255, 0, 0), 0x0000ffu);
    EXPECT_EQ(RGBToColor(0, 0, 255), 0xff0000u);
    // The channel readers follow the same packing: for 0x123456, red is the low byte 0x56 and blue
    // the high byte 0x12.
    EXPECT_EQ(RedOf(0x123456), 0x56);
    EXPECT_EQ(GreenOf(0x123456), 0x34);
    EXPECT_EQ(BlueOf(0x123456), 0x12);

    ImageBuffer image(500, 500);
    // Three bytes per pixel, 500 * 3 = 1500, so at this width each row has no padding.
    EXPECT_EQ(image.BytesPerLine(), 1500);
    image.BeginUpdate(true);
    image.SetPixel(7, 3, RGBToColor(255, 0, 0));
    image.EndUpdate();
    // Pixel (7, 3) starts 3 rows plus 7 pixels into the raw data; its bytes come in the reverse of
    // the packed order.
    const unsigned char* pixel = image.RawData() + 3 * image.BytesPerLine() + 7 * 3;
    EXPECT_EQ(pixel[0], 0);   // blue
    EXPECT_EQ(pixel[1], 0);   // green
    EXPECT_EQ(pixel[2], 255); // red

    image.BeginUpdate(false);
    // A raw update writes bytes straight into the buffer; pixel (20, 10) starts at row 10, byte
    // 60.
    unsigned char* raw = image.RawData() + 10 * image.BytesPerLine() + 20 * 3;
    raw[0] = 1;
    raw[1] = 2;
    raw[2] = 3;
    image.EndUpdate();
    // Bytes 1, 2, 3 are blue, green and red, so the pixel reads back as red 3, green 2, blue 1.
    EXPECT_EQ(image.Pixel(20, 10), RGBToColor(3, 2, 1));
}

TEST(ImageBuffer, UpdateBracketMisuseIsAnError)
{
    ImageBuffer image(10, 10);
    // Closing a bracket that was never opened throws, as does opening a raw update inside a canvas
    // update.
    EXPECT_THROW(image.EndUpdate(), TessivoError);
    image.BeginUpdate(true);
    EXPECT_THROW(image.BeginUpdate(false), TessivoError);
    image.EndUpdate();
    EXPECT_FALSE(image.InUpdate());
    image.BeginUpdate(false);
    image.BeginUpdate(true); // canvas work inside a full update is fine
    image.EndUpdate();
    // The inner and outer brackets are each closed, and only then is InUpdate checked to be false.
    image.EndUpdate();
    EXPECT_FALSE(image.InUpdate());
}

TEST(ImageBuffer, ClearAndCopy)
{
    ImageBuffer source(500, 500);
    source.ClearToWhite();
    // The corners and the centre stand for the whole cleared image.
    for (auto [x, y] : {std::pair{0, 0}, {499, 0}, {0, 499}, {499, 499}, {250, 250}})
        EXPECT_EQ(source.Pixel(x, y), kWhite);

    source.BeginUpdate(true);
    source.SetPenColor(kBlue);
    source.MoveTo(0, 10);
    source.LineTo(499, 10);
    source.EndUpdate();
    ImageBuffer copy(500, 500);
    // Assign copies the blue line on row 10 into an image of the same size.
    copy.Assign(source);
    EXPECT_TRUE(copy.SamePixels(source));
    EXPECT_EQ(copy.Pixel(250, 10), kBlue);

    // The copy has pixels of its own.
    source.BeginUpdate(true);
    source.SetPixel(5, 5, kRed);
    source.EndUpdate();
    // The red dot is drawn after the copy and lies off row 10, so the copy keeps its white there.
    EXPECT_EQ(copy.Pixel(5, 5), kWhite);
    EXPECT_FALSE(copy.SamePixels(source));
}

TEST(ImageBuffer, ThinLinesKeepInsideTheImage)
{
    ImageBuffer image(50, 50);
    image.ClearToWhite();
    image.BeginUpdate(true);
    image.SetPenColor(kBlack);
    // Endpoints a million pixels outside the image must be clipped to the 50 columns without
    // skipping any of them.
    image.MoveTo(-1000000, 25);
    image.LineTo(1000000, 25); // far beyond both edges
    image.MoveTo(10, -5);
    image.LineTo(10, 60);
    image.EndUpdate();
    for (int x = 0; x < 50; ++x)
        ASSERT_EQ(image.Pixel(x, 25), kBlack) << x;
    for (int y = 0; y < 50; ++y)
        ASSERT_EQ(image.Pixel(10, y), kBlack) << y;
    // The diagonal neighbour of the crossing stays white, so both lines are one pixel wide.
    EXPECT_EQ(image.Pixel(11, 24), kWhite);
}

// The icon: read off the model's own receptive-field image, written as SVG
// and PNGs that show the same field, and built into the window.

#include "model/simulation.h"
#include "tools/icon/field_icon.h"
#include "tools/icon/window_icon.h"

#include <QGuiApplication>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

using namespace tessivo;
using namespace tessivo::icon;

namespace {

enum class Hue { Green, Red, Blue, Dark };

// A colour is Green, Red or Blue when that channel is more than twice each of the others and at
// least 48; anything else is Dark. For example, (10,200,30) is Green, while (60,40,0) is Dark
// because 60 is not more than 80.
Hue HueOf(int r, int g, int b)
{
    if (g > 2 * r && g > 2 * b && g >= 48)
        return Hue::Green;
    if (r > 2 * g && r > 2 * b && r >= 48)
        return Hue::Red;
    if (b > 2 * r && b > 2 * g && b >= 48)
        return Hue::Blue;
    return Hue::Dark;
}

Hue HueOf(Color c)
{
    return HueOf(RedOf(c), GreenOf(c), BlueOf(c));
}
Hue HueOfPixel(QRgb c)
{
    return HueOf(qRed(c), qGreen(c), qBlue(c));
}

// Computed once as a function-local static and shared by every test.
const FieldIcon& Field()
{
    static const FieldIcon field = ComputeFieldIcon();
    return field;
}

struct Stop {
    double offset;
    Color color;
};

// The parts of the icon SVG the tests check. viewBoxSize is the third number of the viewBox, its
// width.
struct ParsedSvg {
    bool wellFormed = false;
    double viewBoxSize = 0;
    std::vector<Stop> stops;
    double gradientRadius = 0;
    std::vector<std::map<QString, QString>> circles;
};

// Reads only start elements with a streaming reader. A stop colour is taken as hex from "#rrggbb"
// after dropping the '#'.
ParsedSvg ParseSvg(const std::string& text)
{
    ParsedSvg svg;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        const QStringView name = xml.name();
        if (name == u"svg")
            svg.viewBoxSize = a.value(QLatin1String("viewBox")).toString().split(' ').value(2).toDouble();
        else if (name == u"radialGradient")
            svg.gradientRadius = a.value(QLatin1String("r")).toDouble();
        else if (name == u"stop")
            svg.stops.push_back({a.value(QLatin1String("offset")).toDouble(),
                                 Color(a.value(QLatin1String("stop-color")).mid(1).toUInt(nullptr, 16))});
        else if (name == u"circle") {
            std::map<QString, QString> circle;
            for (const auto& attribute : a)
                circle[attribute.name().toString()] = attribute.value().toString();
            svg.circles.push_back(circle);
        }
    }
    // False on any XML error; values gathered before the error are kept.
    svg.wellFormed = !xml.hasError();
    // The file writes #rrggbb; a colour value is red in its low byte.
    for (Stop& s : svg.stops)
        s.color = RGBToColor(int(s.color >> 16), int((s.color >> 8) & 0xff), int(s.color & 0xff));
    return svg;
}

// The gradient's colour at an offset, channel by channel, as a renderer
// interpolates it.
Color ColorAt(const std::vector<Stop>& stops, double offset)
{
    // Before the first stop and after the last, the end colour holds. In between, each channel is
    // mixed linearly and rounded; for example, halfway from 0 to 255 gives 128 (lround of 127.5).
    if (offset <= stops.front().offset)
        return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (offset <= stops[i].offset) {
            const Stop& a = stops[i - 1];
            const Stop& b = stops[i];
            // Stops at equal offsets would divide by zero; t of 1 then takes the later stop's
            // colour.
            const double t = b.offset > a.offset ? (offset - a.offset) / (b.offset - a.offset) : 1;
            auto mix = [&](int x, int y) { return int(std::lround(x + t * (y - x))); };
            return RGBToColor(mix(RedOf(a.color), RedOf(b.color)), mix(GreenOf(a.color), GreenOf(b.color)),
                              mix(BlueOf(a.color), BlueOf(b.color)));
        }
    }
    return stops.back().color;
}

} // namespace

// The icon's colours must be the receptive-field image that a simulation paints at the start-up
// state, read from the centre outward.
TEST(FieldIcon, IsTheStartUpNeuronsFieldAsTheImagePaintsIt)
{
    ModelState state;
    ModelImages images;
    Simulation simulation(state, images);
    simulation.CreateNeuron();

    const FieldIcon& field = Field();
    EXPECT_EQ(field.borderRadius, state.BorderRadius);
    EXPECT_EQ(field.ringWidth, 3);
    // One colour per distance, from 0 up to BorderRadius - 2.
    ASSERT_EQ(field.radialColors.size(), size_t(state.BorderRadius - 1));

    // The same colours lie along the other three radii of the image.
    const int c = ImageWidth / 2;
    // The field must be the same to the left of, below and above the centre.
    for (int d = 0; d < int(field.radialColors.size()); ++d) {
        const Color expected = field.radialColors[size_t(d)];
        EXPECT_EQ(images.ReceptiveFieldImage.Pixel(c - d, c), expected) << d;
        EXPECT_EQ(images.ReceptiveFieldImage.Pixel(c, c + d), expected) << d;
        EXPECT_EQ(images.ReceptiveFieldImage.Pixel(c, c - d), expected) << d;
    }

    // An ON centre at full green, then one OFF ring, and no blue inside.
    EXPECT_EQ(field.radialColors.front(), kGreen);
    std::vector<Hue> zones;
    for (const Color color : field.radialColors) {
        const Hue hue = HueOf(color);
        EXPECT_NE(hue, Hue::Blue);
        // Skips Dark and merges runs of one hue, leaving the order of coloured zones: for example,
        // green, dark, red, red gives Green, Red.
        if (hue != Hue::Dark && (zones.empty() || zones.back() != hue))
            zones.push_back(hue);
    }
    EXPECT_EQ(zones, (std::vector<Hue>{Hue::Green, Hue::Red}));
}

// The radial gradient, sampled at each whole distance, must give the same hex colour as
// radialColors.
TEST(FieldIcon, SvgGradientGivesBackEveryPixelOfTheRadius)
{
    const FieldIcon& field = Field();
    const ParsedSvg svg = ParseSvg(IconSvg(field));
    ASSERT_TRUE(svg.wellFormed);
    EXPECT_DOUBLE_EQ(svg.viewBoxSize, 2 * field.OuterRadius());
    ASSERT_GE(svg.stops.size(), 2u);
    // Fewer stops than colours: a run of equal colours shares one pair of stops.
    EXPECT_LT(svg.stops.size(), field.radialColors.size()) << "runs of one colour are one stop pair";
    for (size_t i = 0; i < svg.stops.size(); ++i) {
        EXPECT_GE(svg.stops[i].offset, 0);
        EXPECT_LE(svg.stops[i].offset, 1);
        if (i > 0) {
            EXPECT_GT(svg.stops[i].offset, svg.stops[i - 1].offset);
        }
    }
    for (size_t d = 0; d < field.radialColors.size(); ++d) {
        // Distance d maps to the gradient offset d / gradientRadius.
        EXPECT_EQ(HexColor(ColorAt(svg.stops, double(d) / svg.gradientRadius)), HexColor(field.radialColors[d]))
            << "distance " << d;
    }

    // The filled disc, then the blue border ring on top of it, both centred
    // and reaching exactly to the edge of the picture.
    ASSERT_EQ(svg.circles.size(), 2u);
    for (const auto& circle : svg.circles) {
        EXPECT_DOUBLE_EQ(circle.at("cx").toDouble(), field.OuterRadius());
        EXPECT_DOUBLE_EQ(circle.at("cy").toDouble(), field.OuterRadius());
        EXPECT_DOUBLE_EQ(circle.at("r").toDouble(), field.borderRadius);
    }
    EXPECT_EQ(svg.circles[0].at("fill"), "url(#field)");
    EXPECT_EQ(svg.circles[1].at("fill"), "none");
    EXPECT_EQ(svg.circles[1].at("stroke"), "#0000ff");
    EXPECT_DOUBLE_EQ(svg.circles[1].at("stroke-width").toDouble(), field.ringWidth);
    // The stroke is centred on r, so r plus half the ring width must equal half the viewBox.
    EXPECT_DOUBLE_EQ(svg.circles[1].at("r").toDouble() + field.ringWidth / 2, svg.viewBoxSize / 2);
}

TEST(FieldIcon, EveryPngSizeShowsCentreRingAndBorder)
{
    const FieldIcon& field = Field();
    // Where the OFF ring is reddest, as a fraction of the ring's inner edge.
    size_t reddest = 0;
    for (size_t d = 0; d < field.radialColors.size(); ++d)
        if (RedOf(field.radialColors[d]) > RedOf(field.radialColors[reddest]))
            reddest = d;
    // The reddest distance as a fraction of the span from the centre to the ring's inner edge, so
    // it can be scaled to any icon size.
    const double reddestFraction = static_cast<double>(reddest) / (field.borderRadius - field.ringWidth / 2);

    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage image = IconImage(field, size);
        ASSERT_EQ(image.size(), QSize(size, size));
        ASSERT_TRUE(image.hasAlphaChannel());
        const int mid = size / 2;
        // Pixels per SVG unit at this size.
        const double scale = size / (2 * field.OuterRadius());
        // At least one pixel, so the ring can still be drawn at 16 pixels.
        const double ring = std::max(field.ringWidth * scale, 1.0);

        for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << "outside the disc is transparent";
        EXPECT_EQ(HueOfPixel(image.pixel(mid, mid)), Hue::Green);
        EXPECT_EQ(qAlpha(image.pixel(mid, mid)), 255);
        // Scales the reddest fraction onto the span from the centre to the drawn ring.
        const int red = mid + int(reddestFraction * (size / 2.0 - ring));
        EXPECT_EQ(HueOfPixel(image.pixel(red, mid)), Hue::Red) << "x " << red;
        EXPECT_EQ(HueOfPixel(image.pixel(mid, red)), Hue::Red) << "y " << red;
        // The middle of the ring near the right edge, clamped to the last column; the next line
        // checks the same point mirrored on the left.
        const int border = int(mid + size / 2.0 - ring / 2);
        EXPECT_EQ(HueOfPixel(image.pixel(std::min(border, size - 1), mid)), Hue::Blue) << "x " << border;
        EXPECT_EQ(HueOfPixel(image.pixel(size - 1 - std::min(border, size - 1), mid)), Hue::Blue);
    }
}

TEST(WindowIcon, CarriesEverySizeOfTheGeneratedIcon)
{
    // The window icon must list each size and render it exactly as IconImage does at that size.
    const QIcon icon = WindowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
        // Converted to ARGB32 so the comparison is made in one pixel format.
        const QImage shown = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, IconImage(Field(), size));
    }
}

// Qt image and icon classes need an application object. Without a display, the offscreen platform
// is chosen; the overwrite flag 0 keeps any QT_QPA_PLATFORM already set.
int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Made before the tests run, since they use QImage, QIcon and pixmaps.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

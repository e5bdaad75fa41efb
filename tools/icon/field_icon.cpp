#include "tools/icon/field_icon.h"

#include "model/model_state.h"
#include "model/simulation.h"

#include <QColor>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace tessivo::icon {

namespace {

std::string Number(double value)
{
    // The C locale's point, whatever the user's number format.
    return QString::number(value, 'g', 8).toStdString();
}

QColor ToQColor(Color color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// The radius the gradient's last colour lies at: the inner edge of the ring.
double InnerRadius(const FieldIcon& field)
{
    return field.borderRadius - field.ringWidth / 2;
}

// The gradient's stops, (offset, colour), with the inner pixels of runs of
// one colour left out: interpolating between the ends of a run gives the
// same colours.
std::vector<std::pair<double, Color>> GradientStops(const FieldIcon& field)
{
    std::vector<std::pair<double, Color>> stops;
    const std::vector<Color>& colors = field.radialColors;
    const double inner = InnerRadius(field);
    for (size_t d = 0; d < colors.size(); ++d) {
        const bool sameAsBefore = d > 0 && colors[d - 1] == colors[d];
        const bool sameAsAfter = d + 1 < colors.size() && colors[d + 1] == colors[d];
        if (sameAsBefore && sameAsAfter)
            continue;
        stops.emplace_back(inner > 0 ? std::min(1.0, double(d) / inner) : 0.0, colors[d]);
    }
    return stops;
}

} // namespace

std::string HexColor(Color color)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", RedOf(color), GreenOf(color), BlueOf(color));
    return text;
}

FieldIcon ComputeFieldIcon()
{
    ModelState state;
    ModelImages images;
    Simulation simulation(state, images);
    simulation.CreateNeuron();

    // The image is the same along every radius; the centre row to the right
    // is one of them. Everything is read off the painted pixels: the field's
    // colours up to the border ring, then the ring's blue pixels.
    const ImageBuffer& image = images.ReceptiveFieldImage;
    const int cx = ImageWidth / 2;
    const int cy = ImageHeight / 2;
    FieldIcon field;
    int d = 0;
    for (; cx + d < image.Width() && image.Pixel(cx + d, cy) != kBlue; ++d)
        field.radialColors.push_back(image.Pixel(cx + d, cy));
    int ring = 0;
    while (cx + d + ring < image.Width() && image.Pixel(cx + d + ring, cy) == kBlue)
        ++ring;
    field.ringWidth = ring;
    field.borderRadius = d + (ring - 1) / 2.0;
    return field;
}

std::string IconSvg(const FieldIcon& field)
{
    const double size = 2 * field.OuterRadius();
    const std::string c = Number(size / 2);
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 " << Number(size)
        << ' ' << Number(size) << "\">\n"
        << "  <title>Tessivo</title>\n"
        << "  <defs>\n"
        << "    <radialGradient id=\"field\" gradientUnits=\"userSpaceOnUse\" cx=\"" << c << "\" cy=\"" << c
        << "\" r=\"" << Number(InnerRadius(field)) << "\">\n";
    for (const auto& [offset, color] : GradientStops(field))
        svg << "      <stop offset=\"" << Number(offset) << "\" stop-color=\"" << HexColor(color) << "\"/>\n";
    svg << "    </radialGradient>\n"
        << "  </defs>\n"
        << "  <circle cx=\"" << c << "\" cy=\"" << c << "\" r=\"" << Number(field.borderRadius)
        << "\" fill=\"url(#field)\"/>\n"
        << "  <circle cx=\"" << c << "\" cy=\"" << c << "\" r=\"" << Number(field.borderRadius)
        << "\" fill=\"none\" stroke=\"" << HexColor(kBlue) << "\" stroke-width=\"" << Number(field.ringWidth)
        << "\"/>\n"
        << "</svg>\n";
    return svg.str();
}

QImage IconImage(const FieldIcon& field, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double scale = size / (2 * field.OuterRadius());
    const double ring = std::max(field.ringWidth * scale, 1.0);
    const double ringCentre = size / 2.0 - ring / 2;
    const QPointF centre(size / 2.0, size / 2.0);

    QRadialGradient gradient(centre, std::max(size / 2.0 - ring, 0.0));
    for (const auto& [offset, color] : GradientStops(field))
        gradient.setColorAt(offset, ToQColor(color));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, ringCentre, ringCentre);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ToQColor(kBlue), ring));
    painter.drawEllipse(centre, ringCentre, ringCentre);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace tessivo::icon

#pragma once
// The program's icon is the neuron's own receptive field: the start-up
// neuron computed by the model, its ON centre in green, its OFF ring in red
// and its border in blue, exactly as the receptive-field image paints them.
// One description of the picture serves both the scalable SVG and the PNGs,
// so every size shows the same field.

#include "raster/color.h"

#include <QImage>

#include <string>
#include <vector>

namespace tessivo::icon {

struct FieldIcon {
    // The field's border radius, in pixels of the model's image.
    double borderRadius = 0;
    // The colours the image has along a radius, one per whole pixel of
    // distance from the centre, up to (not including) the blue border ring.
    std::vector<Color> radialColors;
    // Width of the border ring the image paints: every pixel within one
    // pixel of the border radius.
    double ringWidth = 3;

    // Radius of the whole disc: the border ring's outer edge.
    double OuterRadius() const { return borderRadius + ringWidth / 2; }
};

// Runs the model's receptive-field generator for the start-up neuron and
// reads the picture off the image it paints.
FieldIcon ComputeFieldIcon();

// The icon as an SVG document: a disc filled with a radial gradient through
// the field's colours and the blue border ring, on a transparent square.
std::string IconSvg(const FieldIcon& field);

// The same picture painted at size x size pixels. The ring is kept at least
// one pixel wide so that the border shows at the smallest sizes too.
QImage IconImage(const FieldIcon& field, int size);

// "#rrggbb" of a colour value.
std::string HexColor(Color color);

} // namespace tessivo::icon

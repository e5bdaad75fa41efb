/*
 * Works out a spot's threshold in whole numbers, gathers a stimulus's shape from the parameters,
 * and checks a grating's stripe width before any pass divides by it.
 */
#include "model/stimulus_shape.h"

#include "model/errors.h"

#include <algorithm>

namespace tessivo {

long long SpotSquaredRadius(double radius)
{
    auto inSpot = [&](long long n) { return std::sqrt(double(n)) <= radius; };
    // A negative or NaN radius fails even at n = 0, so the spot lights nothing.
    if (!inSpot(0))
        return -1;
    // Lies above any squared offset on the grid, so an infinite or huge radius still stops.
    constexpr long long kBeyondGrid = 4LL * ImageWidth * ImageWidth + 4LL * ImageHeight * ImageHeight;
    long long n = radius >= 0 ? (long long)(std::min(radius * radius, double(kBeyondGrid))) : 0;
    // Starting from radius squared, the two walks correct its rounding. For radius 2.5: 6.25 gives
    // 6, sqrt 6 ≈ 2.449 passes and sqrt 7 ≈ 2.646 fails, so the result is 6.
    while (n > 0 && !inSpot(n))
        --n;
    while (n < kBeyondGrid && inSpot(n + 1))
        ++n;
    return n;
}

StimulusShape StimulusShape::Of(const ModelParameters& s, const DerivedResults& derived)
{
    const double theta = s.StimulusRotationRadians();
    const bool circular = s.StimulusType == CircularStimulus;
    return {CentreOf(s),
            circular,
            s.InvertedStimulus != 0,
            circular ? SpotSquaredRadius(s.RadiusOfStimulus) : -1,
            std::cos(theta),
            std::sin(theta),
            derived.GratingStripeWidth};
}

void CheckStripeWidth(const ModelParameters& s, const DerivedResults& derived)
{
    if (s.StimulusType != GratingStimulus)
        return;
    // A NaN width also fails the isfinite test below and raises the overflow error.
    const double width = derived.GratingStripeWidth;
    const StimulusCentre c = CentreOf(s);
    if (width == 0.0) {
        // The first pixel visited is (0, 0).
        const double theta = s.StimulusRotationRadians();
        // The stripe coordinate of pixel (0, 0), whose offsets are cx and cy, so the error is the
        // one the first division of a pass would raise.
        const double u = std::cos(theta) * c.x - std::sin(theta) * c.y;
        CheckedDivide(u, width);
    }
    // No offset on the grid reaches 10000 pixels, so no quotient overflows
    // when this one does not.
    if (!std::isfinite(10000.0 / width))
        throw MathError("Floating point overflow");
}

} // namespace tessivo

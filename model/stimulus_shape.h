#pragma once
// Which pixels a stimulus lights, said once for every pass that asks: the
// column-run fill of the stimulus array, the row-run brightening of its image
// and the experiment's lit pixels per distance all read it from here.
//
// The stimulus centre is the grid centre moved by the whole parts of the
// offsets (y grows downwards, so a positive Y offset is above). A spot lights
// the pixels whose squared offset from the centre is within its threshold; a
// grating lights the pixels on its even stripes. An inverted stimulus lights
// the others.

#include "base/math.h"
#include "model/model_state.h"

#include <cmath>

namespace tessivo {

struct StimulusCentre {
    int x;
    int y;
};

inline StimulusCentre CentreOf(const ModelParameters& p)
{
    return {StimulusCentreX(p.StimulusXOffset), StimulusCentreY(p.StimulusYOffset)};
}

// Largest n with sqrt(n) <= radius (the plain pixel test of the spot), so
// that sx^2 + sy^2 <= n decides the spot in whole numbers; -1 when nothing is
// in it.
long long SpotSquaredRadius(double radius);

// Whether a whole number (held in a double) is even.
inline bool IsEven(double integral)
{
    const double magnitude = std::fabs(integral);
    if (magnitude < 4503599627370496.0) // 2^52: exact as a 64-bit integer
        return (static_cast<long long>(magnitude) & 1) == 0;
    return std::fmod(magnitude, 2.0) == 0.0;
}

struct StimulusShape {
    StimulusCentre centre;
    bool circular;
    bool inverted;
    // The spot's threshold of squared offsets.
    long long squaredRadius;
    // The grating's direction and stripe width.
    double cosTheta;
    double sinTheta;
    double stripeWidth;

    // The shape of the parameters' stimulus, the grating's stripe width
    // being the derived GratingStripeWidth.
    static StimulusShape Of(const ModelParameters& parameters, const DerivedResults& derived);

    // Largest m with offset^2 + m^2 within the spot's threshold, or -1 when
    // no pixel at that offset across is in the spot: the spot's run along a
    // column (offset in x) or a row (offset in y) is centre - m .. centre + m.
    int SpotHalfHeight(long long offset) const
    {
        const long long rest = squaredRadius - offset * offset;
        if (rest < 0)
            return -1;
        return int(FloorSqrt(rest));
    }

    bool InSpot(long long sx, long long sy) const { return sx * sx + sy * sy <= squaredRadius; }

    // Whether the pixel sx, sy from the centre lies on an even stripe.
    bool OnEvenStripe(int sx, int sy) const
    {
        const double u = cosTheta * sx - sinTheta * sy;
        return IsEven(std::nearbyint(u / stripeWidth));
    }
};

// A grating whose stripe width is 0 raises MathError ("Floating point
// division by zero", or "Invalid floating point operation" where the first
// pixel's stripe coordinate is 0 too); one so narrow that an offset's stripe
// number overflows raises MathError("Floating point overflow"). A spot always
// passes.
void CheckStripeWidth(const ModelParameters& parameters, const DerivedResults& derived);

} // namespace tessivo

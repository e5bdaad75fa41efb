// The receptive field in a few numbers: which sign the centre has, where it
// ends and how strong the surround is, against a brute-force walk over the
// weights the generator gives each distance.

#include "model/receptive_field_zones.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessivo;

namespace {

double WeightAt(const ModelParameters& p, double d)
{
    const double k = 2 * 3.141592653589793 / (p.Parameter1 * p.Parameter2);
    const double sd = std::sqrt(d * d + p.DistanceToSoma * p.DistanceToSoma);
    return std::exp(-sd * p.ExponentialDecay) * std::cos(k * sd);
}

struct Case {
    const char* name;
    double distanceToSoma, decay, speed, period, border;
};

TEST(ReceptiveFieldZones, AgreeWithTheWeightsStepByStep)
{
    const Case cases[] = {
        {"defaults", 18, 0.05, 11, 13, 106},
        {"soma on the plane", 0, 0.05, 11, 13, 107},
        {"soma far: OFF centre", 40, 0.02, 11, 13, 95},
        {"short wavelength", 5, 0.1, 2, 3, 9},
        {"no attenuation", 18, 0, 26, 15, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelParameters p;
        p.DistanceToSoma = c.distanceToSoma;
        p.ExponentialDecay = c.decay;
        p.Parameter1 = c.speed;
        p.Parameter2 = c.period;
        const ReceptiveFieldZones zones = ZonesOf(p, c.border);
        ASSERT_TRUE(zones.valid);
        EXPECT_EQ(zones.centreOn, WeightAt(p, 0) >= 0);
        EXPECT_DOUBLE_EQ(zones.centreWeight, WeightAt(p, 0));
        // Walking out in small steps: the sign holds up to the centre's
        // radius and turns just after it.
        const double step = 0.01;
        double end = c.border;
        for (double d = 0; d <= c.border; d += step)
            if ((WeightAt(p, d) >= 0) != zones.centreOn) {
                end = d;
                break;
            }
        EXPECT_NEAR(zones.centreRadius, end, 2 * step);
        if (!zones.hasSurround)
            continue;
        // The surround's strongest weight is the extreme of the opposite sign
        // between the centre and the border.
        double strongest = 0;
        for (double d = end; d <= c.border; d += step)
            if (std::fabs(WeightAt(p, d)) > std::fabs(strongest) && (WeightAt(p, d) >= 0) != zones.centreOn)
                strongest = WeightAt(p, d);
        // Steps may miss the exact extreme, never pass it.
        EXPECT_NEAR(zones.surroundWeight, strongest, 1e-4);
        EXPECT_LE(std::fabs(strongest), std::fabs(zones.surroundWeight) + 1e-12);
        EXPECT_NEAR(WeightAt(p, zones.surroundPeakRadius), zones.surroundWeight, 1e-9);
    }
}

TEST(ReceptiveFieldZones, EveryNeuronParameterMovesThem)
{
    const ModelParameters defaults;
    const ReceptiveFieldZones base = ZonesOf(defaults, 106);
    auto differs = [&](const ReceptiveFieldZones& z) {
        return z.centreRadius != base.centreRadius || z.centreWeight != base.centreWeight
               || z.surroundWeight != base.surroundWeight || z.surroundPeakRadius != base.surroundPeakRadius;
    };
    double ModelParameters::*const members[] = {&ModelParameters::DistanceToSoma, &ModelParameters::ExponentialDecay,
                                                &ModelParameters::Parameter1, &ModelParameters::Parameter2};
    for (auto member : members) {
        ModelParameters p;
        p.*member *= 1.1;
        EXPECT_TRUE(differs(ZonesOf(p, 106)));
    }
}

TEST(ReceptiveFieldZones, NoWavelengthNoZones)
{
    ModelParameters p;
    p.Parameter2 = 0;
    EXPECT_FALSE(ZonesOf(p, 0).valid);
}

} // namespace

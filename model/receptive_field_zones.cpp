#include "model/receptive_field_zones.h"

#include <cmath>

namespace tessivo {

ReceptiveFieldZones ZonesOf(const ModelParameters& p, double borderRadius)
{
    ReceptiveFieldZones zones;
    zones.borderRadius = borderRadius;
    const double wavelength = p.Parameter1 * p.Parameter2;
    if (!(wavelength > 0) || !std::isfinite(wavelength))
        return zones;
    zones.valid = true;
    // A pixel at planar distance d lies sd = sqrt(d^2 + D^2) from the soma and
    // weighs exp(-sd * decay) * cos(k * sd); the sign changes where k * sd
    // passes an odd multiple of pi / 2.
    const double k = 2 * kPi / wavelength;
    const double soma = p.DistanceToSoma;
    auto weightAt = [&](double sd) { return std::exp(-sd * p.ExponentialDecay) * std::cos(k * sd); };
    auto planar = [&](double sd) { return std::sqrt(std::fmax(sd * sd - soma * soma, 0.0)); };

    zones.centreWeight = weightAt(soma);
    zones.centreOn = zones.centreWeight >= 0;
    // The first sign change beyond the soma's own distance.
    const double halfTurns = std::floor((k * soma - kPi / 2) / kPi) + 1;
    const double centreEnd = (kPi / 2 + std::fmax(halfTurns, 0.0) * kPi) / k;
    zones.centreRadius = std::fmin(planar(centreEnd), borderRadius);
    if (zones.centreRadius >= borderRadius)
        return zones;
    zones.hasSurround = true;
    // The surround's extreme, where the weight's slope is 0:
    // tan(k * sd) = -decay / k, the attenuation pulling it inwards from the
    // cosine's own extreme; or the border, if that comes first.
    const double shift = std::atan(p.ExponentialDecay / k);
    const double peak = (std::ceil((k * centreEnd + shift) / kPi) * kPi - shift) / k;
    const double border = std::sqrt(borderRadius * borderRadius + soma * soma);
    const double at = std::fmin(peak, border);
    zones.surroundWeight = weightAt(at);
    zones.surroundPeakRadius = planar(at);
    return zones;
}

} // namespace tessivo

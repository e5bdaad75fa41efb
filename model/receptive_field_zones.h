#pragma once
// The receptive field in a few numbers, for saying in words what its image
// shows: whether the centre excites (ON) or inhibits (OFF), how far the
// centre reaches, and the strongest weight of the surround that follows.
// Every neuron parameter moves at least one of them: the distance to the
// soma and the two wave parameters the radii, the attenuation the weights.

#include "model/parameters.h"

namespace tessivo {

struct ReceptiveFieldZones {
    // False when the wavelength is 0 (no field can be computed).
    bool valid = false;
    // The weight at the middle is positive (an ON centre).
    bool centreOn = true;
    double centreWeight = 0;
    // Planar distance from the middle where the centre's sign ends, pixels.
    double centreRadius = 0;
    // The surround: its strongest weight and where it lies; none when the
    // centre already reaches the border.
    bool hasSurround = false;
    double surroundWeight = 0;
    double surroundPeakRadius = 0;
    // The field's border, pixels.
    double borderRadius = 0;
};

// From the parameters and the border radius the generator found.
ReceptiveFieldZones ZonesOf(const ModelParameters& parameters, double borderRadius);

} // namespace tessivo

#pragma once
// The peri-stimulus time histogram: the field's pixels in delay order with
// their lit weights, and the bins the arrivals fill while the stimulus is on
// and empty after it goes off.

#include "model/model_state.h"

#include <algorithm>

namespace tessivo {

class ReceptiveField;
struct ComputationReport;

// Arrivals at the soma in delay order, from position `first` to `last`
// (exclusive): each with its delay and weight and how many pixels arrive
// with it (one lit pixel of the sorted arrays, or the lit pixels of one
// distance of the field).
template <typename Count>
struct Arrivals {
    const double* delays;
    const double* weights;
    const Count* counts;
    int first;
    int last;
    int size() const { return last - first; }
    double delay(int i) const { return delays[first + i]; }
    double weight(int i) const { return weights[first + i]; }
    int repeats(int i) const { return Repeats(counts[first + i]); }

private:
    static int Repeats(double stimulus) { return stimulus > 0 ? 1 : 0; }
    static int Repeats(int count) { return count; }
};

// DelayOrder and the sorted arrays: every pixel outside the field (delay 0)
// first, in pixel order, then the field's pixels from the centre outwards;
// FirstPositiveDelayIndex and MinLitDelay (0 when no lit pixel arrives).
void BuildDelayOrder(ScratchArrays& arrays, DerivedResults& derived, RunFlags& flags, const ReceptiveField& field);

// Everything from the delay order on: the report tells when no lit pixel
// reaches the soma, the bins are emptied, the times follow from the largest
// delay, and the arrivals fill bins 1 .. binLimit - 1 of the computed ones,
// the spontaneous activity added to every bin. Returns the switch-off bin,
// which its owner stores as StimulusOffBin (the averaging range's bounds
// follow from it). Raises MathError when TimeScale is 0, before the
// switch-off bin is found.
template <typename Count>
[[nodiscard]] int ComputeBins(const ModelParameters& parameters, DerivedResults& derived, ComputationReport& report,
                              const Arrivals<Count>& arrivals, int binLimit);

// The average spike frequency over bins PSTHBegin .. PSTHEnd - 1 of the
// state's PSTH, as the experiment measures it; a range reaching past the
// last bin is cut to the bins that exist. An empty range raises MathError.
double AverageOverRange(const ModelParameters& parameters, const DerivedResults& derived);
inline double AverageOverRange(const ModelState& state)
{
    return AverageOverRange(state, state);
}

} // namespace tessivo

#pragma once
// The plain method of the model's computations, step by step and without any
// shortcut, kept as the oracle of the fast one: tests compare the fast
// computations against it bit for bit, and the benchmarks measure how much
// faster the fast ones are. Nothing here draws a plot, fills a table or talks
// to a window; the generators paint their images with the same pixel pass the
// program uses (raw rows, or the canvas when LinuxGraphicsEngine is 2).

#include "model/model_state.h"
#include "raster/image_buffer.h"

namespace tessivo::reference {

// Receptive-field generation. The inputs RadiusOfReceptiveField,
// DistanceToSoma, Parameter1 and Parameter2 are taken from the state as they
// stand (the window's edit fields are not read). Computes the radial profile,
// the border, MaxDelay, every pixel's SomaDistance, Delay, Weight and
// SecondWeight, paints receptiveFieldImage, clears PSTH[1..1023] when no PSTH
// computation is running, and moves the stale flags.
// Raises MathError("Floating point division by zero") when Parameter1 or
// Parameter2 is 0; then only DelayOrderValid has changed.
void CreateNeuron(ModelState& s, ImageBuffer& receptiveFieldImage);

// Stimulus generation: a receptive-field generation, then the Stimulus array
// and stimulusImage (a copy of the field with lit pixels brightened).
// A grating of stripe width 0 raises MathError at the first pixel visited
// ("Floating point division by zero", or "Invalid floating point operation"
// when u is 0 there); Stimulus is then unchanged and the image's update
// bracket is closed.
void CreateStimulus(ModelState& s, ImageBuffer& receptiveFieldImage, ImageBuffer& stimulusImage);

// PSTH computation without plot and table: a stimulus generation, the smallest
// lit delay, the delay sort, the bins with the spontaneous activity, and in
// experiment mode (PSTHDisplayMode false) the average of bins
// PSTHBegin .. PSTHEnd - 1 into ExperimentResults[ExperimentIndex].
// Returns false when no lit pixel has a positive delay (the program then tells
// the user that the stimulus does not cover the receptive field); the
// computation completes either way.
bool CalculatePSTH(ModelState& s, ImageBuffer& receptiveFieldImage, ImageBuffer& stimulusImage);

// The delay sort on its own: an in-place quicksort of delay (middle element
// swapped to the front as pivot, ranges of 16 elements or fewer left alone)
// followed by one insertion-sort pass over the whole array; every move of a
// delay is applied to order as well. Both arrays must have the same length.
void SortDelays(double* delay, std::int32_t* order, int count);
template <typename Delays, typename Order>
void SortDelays(Delays& delay, Order& order)
{
    SortDelays(delay.data(), order.data(), static_cast<int>(delay.size()));
}

// The variable-radius experiment without its window: offsets to 0,
// experiment mode, then for radius 0, 1, 2, ... while the radius is below
// RadiusOfReceptiveField one PSTH computation per radius into
// ExperimentResults[radius]; afterwards display mode again.
// stopAfterSteps >= 0 acts as a Stop click during that step's event
// processing: that step completes and the loop ends at the next check.
// Returns the number of PSTH computations run.
int RunExperiment(ModelState& s, ImageBuffer& receptiveFieldImage, ImageBuffer& stimulusImage, int stopAfterSteps = -1);

} // namespace tessivo::reference

#pragma once
// The state of the simulated neuron in four parts: the stored parameters
// (described in model/parameters.h), the results derived from them, the
// per-pixel scratch arrays, and the flags of a run. What only a window needs
// (a stop request, whether a run is under way) is the window's own.

#include "model/parameters.h"
#include "base/zeroed_array.h"
#include "base/math.h"

#include <cstdint>
#include <vector>

namespace tessivo {

constexpr int PixelCount = ImageWidth * ImageHeight;
constexpr int PSTHLength = 1024;
constexpr int ExperimentLength = 1024;

// The largest double, the "not found yet" value of minimum searches.
constexpr double LargestDouble = 1.7976931348623157e308;

// Pixel (x, y) of a per-pixel array (column-major).
constexpr int PixelIndex(int x, int y)
{
    return x * ImageHeight + y;
}

// The stimulus centre on the grid: column ImageWidth div 2 + Floor(x offset),
// row ImageHeight div 2 - Floor(y offset). Offsets from a file may be as
// large as a double gets; the floored offset is held within
// +-StimulusOffsetLimit, so that distances from the centre stay far inside an
// int. A spot reaches no farther than about 1,500 pixels, so every centre
// beyond the limit lights what the limit lights: nothing.
constexpr int StimulusOffsetLimit = 1 << 24;
int StimulusCentreX(double xOffset);
int StimulusCentreY(double yOffset);

// What the computations derive from the parameters: the field's border and
// largest delay, the PSTH's times and bins, the experiment's averages. A
// front end reads these; nothing but the computations writes them.
struct DerivedResults {
    double BorderRadius = 0;
    double MaxDelay = 0;
    double GratingStripeWidth = 0;

    int FirstPositiveDelayIndex = 0;
    double MinLitDelay = 0;
    double StimulusOffTime = 0;
    double PSTHDuration = 0;
    int ComputedBinCount = 0;
    double ResponseAtStimulusOff = 0;

    std::vector<double> PSTH;
    std::vector<double> ExperimentResults;
};

// The per-pixel working arrays of the computations, allocated once and
// never resized.
struct ScratchArrays {
    std::vector<double> RadialProfile;
    PixelArray<double> SomaDistance;
    PixelArray<double> Delay;
    PixelArray<std::int32_t> DelayOrder;
    PixelArray<double> Weight;
    PixelArray<double> SecondWeight;
    PixelArray<double> Stimulus;
    PixelArray<double> SortedStimulusWeight;
    PixelArray<double> SortedStimulusSecondWeight;
    PixelArray<double> SortedStimulus;

    // Counts the zeroings of the arrays by Initialise, so that a computation
    // that keeps arrays between runs knows when they were wiped.
    std::uint64_t ArraysResets = 0;

    // Makes the arrays' memory present without changing a value (see
    // TouchPages).
    void TouchArrays();
};

// Which results still match the parameters, and how the next PSTH
// computation runs: drawn (display mode) or as one experiment average into
// ExperimentResults[ExperimentIndex].
struct RunFlags {
    bool ReceptiveFieldStale = true;
    bool StimulusStale = true;
    bool PSTHStale = true;
    // Set for the span of a PSTH computation (and left set by one that
    // failed): the generators it runs leave the PSTH output alone.
    bool PSTHInProgress = false;
    bool DelayOrderValid = false;
    bool PSTHDisplayMode = true;
    int ExperimentIndex = 0;
};

// The one model of a neuron: its parameters, results, arrays and flags, each
// a type of its own, so that a computation can be given just the parts it
// reads and writes.
struct ModelState : ModelParameters, DerivedResults, ScratchArrays, RunFlags {
    ModelState();
    // Parameters and flags at their start-up values, the arrays not yet
    // allocated: for an owner that runs Initialise itself straight after,
    // so that 18 MB of arrays are allocated zeroed once instead of being
    // allocated and then zeroed again.
    struct ArraysOnInitialise { };
    explicit ModelState(ArraysOnInitialise);
    ModelState(const ModelState&) = delete;
    ModelState& operator=(const ModelState&) = delete;

    // Takes over the parameters of another state, nothing else: a second
    // model computing the same neuron.
    void CopyParametersFrom(const ModelParameters& other) { ModelParameters::operator=(other); }

    // Puts every value back to its start-up state. Arrays keep their storage; only their contents are zeroed.
    void Initialise();
};

} // namespace tessivo

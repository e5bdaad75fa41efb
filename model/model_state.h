#pragma once
// The one state of the simulated neuron: the stored parameters (described in
// model/parameters.h), derived values, per-pixel and per-bin arrays, and the flags that say which
// result no longer matches the parameters.

#include "model/parameters.h"
#include "model/zeroed_array.h"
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
constexpr int PixelIndex(int x, int y) { return x * ImageHeight + y; }

// The stimulus centre on the grid: column ImageWidth div 2 + Floor(x offset),
// row ImageHeight div 2 - Floor(y offset). Offsets from a file may be as
// large as a double gets; the floored offset is held within
// +-StimulusOffsetLimit, so that distances from the centre stay far inside an
// int. A spot reaches no farther than about 1,500 pixels, so every centre
// beyond the limit lights what the limit lights: nothing.
constexpr int StimulusOffsetLimit = 1 << 24;
int StimulusCentreX(double xOffset);
int StimulusCentreY(double yOffset);

struct ModelState : ModelParameters {
    ModelState();
    ModelState(const ModelState&) = delete;
    ModelState& operator=(const ModelState&) = delete;

    // Takes over the parameters of another state, nothing else: a second
    // model computing the same neuron.
    void CopyParametersFrom(const ModelParameters& other) { ModelParameters::operator=(other); }

    // Puts every value back to its start-up state. Arrays keep their storage; only their contents are zeroed.
    void Initialise();

    // Derived values.
    double BorderRadius = 0;
    double MaxDelay = 0;
    double GratingStripeWidth = 0;
    int StimulusBrightening = 200;

    // PSTH working values.
    int FirstPositiveDelayIndex = 0;
    double MinLitDelay = 0;
    double StimulusOffTime = 0;
    double PSTHDuration = 0;
    int ComputedBinCount = 0;
    double ResponseAtStimulusOff = 0;
    int PSTHAxisX = 0;
    int ExperimentIndex = 0;

    // Arrays, allocated once and never resized.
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
    std::vector<double> PSTH;
    std::vector<double> ExperimentResults;

    // Counts the zeroings of the arrays by Initialise, so that a computation
    // that keeps arrays between runs knows when they were wiped.
    std::uint64_t ArraysResets = 0;

    // Flags.
    bool ReceptiveFieldStale = true;
    bool StimulusStale = true;
    bool PSTHStale = true;
    bool PSTHInProgress = false;
    bool DelayOrderValid = false;
    bool PSTHDisplayMode = true;
    bool ExperimentStopRequested = false;
};

} // namespace tessivo

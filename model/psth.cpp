#include "model/psth.h"

#include "model/computation_report.h"
#include "model/errors.h"
#include "model/receptive_field.h"

#include <cstring>

namespace tessivo {

void BuildDelayOrder(ScratchArrays& arrays, DerivedResults& derived, RunFlags& flags, const ReceptiveField& field)
{
    // The delays only grow with the squared distance, so the order is the
    // grid's distance order.
    const GridGeometry& grid = field.grid;

    std::int32_t* order = arrays.DelayOrder.data();
    double* delay = arrays.Delay.data();
    double* sortedWeight = arrays.SortedStimulusWeight.data();
    double* sortedSecond = arrays.SortedStimulusSecondWeight.data();
    double* sortedStimulus = arrays.SortedStimulus.data();
    const double* stimulus = arrays.Stimulus.data();

    int k = 0;
    for (int x = 0; x < ImageWidth; ++x) {
        const int first = field.insideFirstRow[size_t(x)];
        const int last = field.insideLastRow[size_t(x)];
        const int base = PixelIndex(x, 0);
        // Outside pixels have weight +0, so their products are +0 too.
        auto outside = [&](int from, int to) {
            if (from >= to)
                return;
            const int n = to - from;
            for (int i = 0; i < n; ++i)
                order[k + i] = base + from + i;
            std::fill(delay + k, delay + k + n, 0.0);
            std::fill(sortedWeight + k, sortedWeight + k + n, 0.0);
            std::fill(sortedSecond + k, sortedSecond + k + n, 0.0);
            std::memcpy(sortedStimulus + k, stimulus + base + from, size_t(n) * sizeof(double));
            k += n;
        };
        if (last < first) {
            outside(0, ImageHeight);
        } else {
            outside(0, first);
            outside(last + 1, ImageHeight);
        }
    }
    derived.FirstPositiveDelayIndex = 0;
    bool positiveFound = false;
    derived.MinLitDelay = LargestDouble;
    // The field's pixels share delay and weights within one distance; the
    // tables hold the same numbers as the arrays, without a lookup a pixel.
    const std::int32_t* byDistance = grid.pixelsByDistance.data();
    const std::int32_t* groupStart = grid.groupStart.data();
    for (int g = 0; g < field.insideGroups; ++g) {
        const double d = field.delay[size_t(g)];
        const double wt = field.weight[size_t(g)];
        const double second = field.secondWeight[size_t(g)];
        if (d > 0 && !positiveFound) {
            derived.FirstPositiveDelayIndex = k;
            positiveFound = true;
        }
        for (int j = groupStart[g]; j < groupStart[g + 1]; ++j, ++k) {
            const int idx = byDistance[j];
            const double lit = stimulus[idx];
            order[k] = idx;
            delay[k] = d;
            sortedWeight[k] = wt * lit;
            sortedSecond[k] = second * lit;
            sortedStimulus[k] = lit;
            if (d > 0 && lit > 0 && d < derived.MinLitDelay)
                derived.MinLitDelay = d;
        }
    }
    if (derived.MinLitDelay == LargestDouble)
        derived.MinLitDelay = 0;
    flags.DelayOrderValid = true;
}

namespace {

// The times and the bin count; returns the switch-off bin.
int ComputeTimes(const ModelParameters& p, DerivedResults& s)
{
    s.StimulusOffTime = 6 * s.MaxDelay;
    s.PSTHDuration = 2 * s.StimulusOffTime;
    const int stimulusOffBin = Floor(CheckedDivide(s.StimulusOffTime, p.TimeScale));
    s.ComputedBinCount = Floor(CheckedDivide(s.PSTHDuration, p.TimeScale));
    if (s.ComputedBinCount >= PSTHLength)
        s.ComputedBinCount = PSTHLength;
    return stimulusOffBin;
}

template <typename Count>
void SweepBins(const ModelParameters& p, DerivedResults& s, const Arrivals<Count>& given, int binLimit)
{
    // A copy of our own: the compiler need not reload its pointers and
    // bounds after every store to the bins.
    const Arrivals<Count> arrivals = given;
    // One pass over the arrivals in delay order carries the running response
    // from bin to bin. The additions happen in the same order as a fresh sum
    // per bin would make them, so every bin is the same number. An arrival
    // that repeats (equal pixels) adds its weight once per pixel, as the
    // pixels would one after another.
    double* psth = s.PSTH.data();
    const int bins = std::min(s.ComputedBinCount, binLimit);
    const double timeScale = p.TimeScale;
    const double offTime = s.StimulusOffTime;
    const int count = arrivals.size();

    int j = 1;
    double response = 0;
    int next = 0;
    for (; j < bins; ++j) {
        const double t = j * timeScale;
        if (!(t <= offTime))
            break;
        for (; next < count && arrivals.delay(next) <= t; ++next)
            for (int r = arrivals.repeats(next); r > 0; --r)
                response += arrivals.weight(next);
        psth[j] = response;
        s.ResponseAtStimulusOff = psth[j];
    }
    response = s.ResponseAtStimulusOff;
    next = 0;
    for (; j < bins; ++j) {
        const double t = j * timeScale;
        const double elapsed = t - offTime;
        for (; next < count && arrivals.delay(next) <= elapsed; ++next)
            for (int r = arrivals.repeats(next); r > 0; --r)
                response -= arrivals.weight(next);
        psth[j] = response;
    }
    for (int b = 0; b < PSTHLength; ++b)
        psth[b] += p.SpontaneousActivity;
}

} // namespace

template <typename Count>
int ComputeBins(const ModelParameters& parameters, DerivedResults& derived, ComputationReport& report,
                const Arrivals<Count>& arrivals, int binLimit)
{
    if (derived.MinLitDelay == 0)
        report.stimulusDoesNotCover = true;
    std::fill(derived.PSTH.begin(), derived.PSTH.end(), 0.0);
    const int stimulusOffBin = ComputeTimes(parameters, derived);
    report.binsComputed = true;
    SweepBins(parameters, derived, arrivals, binLimit);
    return stimulusOffBin;
}

template int ComputeBins<double>(const ModelParameters&, DerivedResults&, ComputationReport&, const Arrivals<double>&,
                                 int);
template int ComputeBins<int>(const ModelParameters&, DerivedResults&, ComputationReport&, const Arrivals<int>&, int);

double AverageOverRange(const ModelParameters& s, const DerivedResults& derived)
{
    // Bins PSTHBegin .. PSTHEnd - 1; a range reaching past the last bin is
    // cut to the bins that exist, and an empty one cannot be averaged.
    const int begin = std::max(s.PSTHBegin, 0);
    const int end = std::min(s.PSTHEnd, PSTHLength);
    double sum = 0;
    for (int k = begin; k < end; ++k)
        sum += derived.PSTH[size_t(k)];
    return CheckedDivide(sum, double(end - begin > 0 ? end - begin : 0));
}

} // namespace tessivo

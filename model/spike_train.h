#pragma once
// The neuron's answer as sound: the stimulus is flashed on and off in a
// loop (on for StimulusOffTime, off for as long), and the cell fires as a
// Poisson process whose rate follows the PSTH bin by bin. Each spike is a
// click of about a millisecond. One model time unit lasts 10 ms of sound,
// so a lesson hears the default cell's whole cycle in a little over a second.
//
// Used by the live window (played while the parameters change) and by the
// command-line tool (written to a WAV file); a seeded train gives the same
// samples every time.

#include <cstdint>
#include <vector>

namespace tessivo {

struct ModelParameters;
struct DerivedResults;
struct ModelState;

constexpr int kSpikeSoundSampleRate = 44100;
// Seconds of sound per model time unit.
constexpr double kSoundSecondsPerTimeUnit = 0.01;
// Samples of one click: about 1 ms.
constexpr int kClickSamples = 44;

// The firing rate over one on/off cycle, taken from a computed PSTH.
struct SpikeRates {
    // Spikes per second for bin j (time j x TimeScale); a negative PSTH
    // value fires nothing. Empty: silence.
    std::vector<double> bins;
    double TimeScale = 1;
    double StimulusOffTime = 0;

    // The bins, time scale and switch-off time of a computed PSTH.
    static SpikeRates Of(const ModelParameters& parameters, const DerivedResults& derived);
    static SpikeRates FromState(const ModelState& state);

    // One cycle in model time units: on, then off for as long.
    double CycleTime() const { return 2 * StimulusOffTime; }
    // The rate at time t (model units) after the stimulus came on; times
    // past the last bin take the last bin (the spontaneous activity).
    double RateAt(double t) const;
};

// The click every spike adds to the sound, sample by sample.
const std::vector<int>& ClickShape();

class SpikeTrain {
public:
    explicit SpikeTrain(std::uint64_t seed);

    // New rates take effect from the next sample; the position in the cycle
    // and clicks under way carry on, so the sound does not jump.
    void SetRates(SpikeRates rates);
    const SpikeRates& Rates() const { return rates_; }

    // The next `count` samples (16-bit mono at kSpikeSoundSampleRate).
    // spikeSamples, when given, gets the index (counted from the first sample
    // this train made) of every spike that starts in them. Returns the number
    // of spikes that start.
    int Render(std::int16_t* out, int count, std::vector<long long>* spikeSamples = nullptr);

    long long SamplesMade() const { return made_; }

private:
    double NextExponential();
    std::uint64_t NextRandom();

    SpikeRates rates_;
    std::uint64_t random_;
    double phase_ = 0;  // model time since the stimulus came on
    double hazard_ = 0; // integrated rate still to go before the next spike
    long long made_ = 0;
    std::vector<int> mix_;   // this block plus the tails of its clicks
    std::vector<int> carry_; // tails of clicks that run into the next block
};

// `seconds` of the sound for these rates from a fresh train with this seed.
std::vector<std::int16_t> RenderSpikeSound(const SpikeRates& rates, double seconds, std::uint64_t seed);

} // namespace tessivo

#include "model/spike_train.h"

#include "model/model_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessivo {

namespace {

constexpr double kSampleSeconds = 1.0 / kSpikeSoundSampleRate;
constexpr double kSampleTimeUnits = kSampleSeconds / kSoundSecondsPerTimeUnit;
// Loud enough to hear in a classroom, with room for a few clicks at once.
constexpr double kClickAmplitude = 14000;

} // namespace

SpikeRates SpikeRates::Of(const ModelParameters& parameters, const DerivedResults& derived)
{
    SpikeRates rates;
    rates.bins = derived.PSTH;
    rates.TimeScale = parameters.TimeScale;
    rates.StimulusOffTime = derived.StimulusOffTime;
    return rates;
}

SpikeRates SpikeRates::FromState(const ModelState& state)
{
    return Of(state, state);
}

double SpikeRates::RateAt(double t) const
{
    if (bins.empty())
        return 0;
    size_t bin = 0;
    if (TimeScale > 0 && t > 0) {
        const double index = std::floor(t / TimeScale);
        bin = index >= double(bins.size() - 1) ? bins.size() - 1 : size_t(index);
    }
    return std::max(bins[bin], 0.0);
}

const std::vector<int>& ClickShape()
{
    // One swing up and one down, dying away: a short tick rather than a
    // tone, and no lasting offset when many clicks come together.
    static const std::vector<int> shape = [] {
        std::vector<int> s(kClickSamples);
        for (int i = 0; i < kClickSamples; ++i) {
            const double x = double(i) / kClickSamples;
            s[size_t(i)] = int(std::lround(kClickAmplitude * std::sin(6.283185307179586 * x) * std::exp(-3 * x)));
        }
        return s;
    }();
    return shape;
}

SpikeTrain::SpikeTrain(std::uint64_t seed) : random_(seed), carry_(size_t(kClickSamples), 0)
{
    hazard_ = NextExponential();
}

void SpikeTrain::SetRates(SpikeRates rates)
{
    rates_ = std::move(rates);
    const double cycle = rates_.CycleTime();
    phase_ = cycle > 0 ? std::fmod(phase_, cycle) : 0;
}

std::uint64_t SpikeTrain::NextRandom()
{
    // splitmix64: the same numbers on every platform and library.
    std::uint64_t z = (random_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double SpikeTrain::NextExponential()
{
    // u in (0, 1], so the logarithm is finite.
    const double u = double((NextRandom() >> 11) + 1) * (1.0 / 9007199254740992.0);
    return -std::log(u);
}

int SpikeTrain::Render(std::int16_t* out, int count, std::vector<long long>* spikeSamples)
{
    if (count <= 0)
        return 0;
    const std::vector<int>& click = ClickShape();
    mix_.assign(size_t(count) + kClickSamples, 0);
    std::copy(carry_.begin(), carry_.end(), mix_.begin());
    const double cycle = rates_.CycleTime();
    int spikes = 0;
    for (int i = 0; i < count; ++i) {
        // A Poisson process of varying rate: the next spike comes when the
        // rate integrated since the last one reaches an exponential draw.
        hazard_ -= rates_.RateAt(phase_) * kSampleSeconds;
        while (hazard_ <= 0) {
            for (int k = 0; k < kClickSamples; ++k)
                mix_[size_t(i) + size_t(k)] += click[size_t(k)];
            if (spikeSamples)
                spikeSamples->push_back(made_ + i);
            ++spikes;
            hazard_ += NextExponential();
        }
        if (cycle > 0) {
            phase_ += kSampleTimeUnits;
            if (phase_ >= cycle)
                phase_ = std::fmod(phase_, cycle);
        }
    }
    constexpr int lowest = std::numeric_limits<std::int16_t>::min();
    constexpr int highest = std::numeric_limits<std::int16_t>::max();
    for (int i = 0; i < count; ++i)
        out[i] = std::int16_t(std::clamp(mix_[size_t(i)], lowest, highest));
    std::copy(mix_.begin() + count, mix_.end(), carry_.begin());
    made_ += count;
    return spikes;
}

std::vector<std::int16_t> RenderSpikeSound(const SpikeRates& rates, double seconds, std::uint64_t seed)
{
    SpikeTrain train(seed);
    train.SetRates(rates);
    const double samples = std::floor(std::max(seconds, 0.0) * kSpikeSoundSampleRate);
    std::vector<std::int16_t> sound(static_cast<size_t>(samples));
    // In blocks, so the mixing buffer stays small for long sounds.
    constexpr size_t kBlock = 1 << 16;
    for (size_t at = 0; at < sound.size(); at += kBlock)
        train.Render(sound.data() + at, int(std::min(kBlock, sound.size() - at)));
    return sound;
}

} // namespace tessivo

// The live response beneath its window: the model of its own, the spike
// train and its sound file, the plot's axes, the window's settings section
// and the command line's --spikes-wav.

#include "file_test_support.h"

#include "batch/batch.h"
#include "files/live_settings.h"
#include "files/wav_file.h"
#include "base/decimal_text.h"
#include "model/live_model.h"
#include "model/spike_train.h"
#include "paint/live_plots.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>

using namespace tessivo;
using tessivo::testing::ReadBytes;
using tessivo::testing::WriteBytes;

namespace {

// The PSTH the window computes for these parameters.
struct WindowModel {
    // Declared before simulation because members are initialized in declaration order, and
    // simulation is built from references to these two.
    ModelState state;
    ModelImages images;
    Simulation simulation{state, images};

    // Parameters are copied in first, since the PSTH is computed from the state's copy.
    explicit WindowModel(const ModelParameters& p)
    {
        state.CopyParametersFrom(p);
        simulation.CalculatePSTH();
    }
};

ModelParameters Defaults()
{
    return ModelParameters();
}

// A spot centred on the ON centre of the default field.
ModelParameters CentredSpot(double radius)
{
    // Only the offsets and radius change; all other parameters keep their defaults.
    ModelParameters p;
    p.StimulusXOffset = 0;
    p.StimulusYOffset = 0;
    p.RadiusOfStimulus = radius;
    return p;
}

// Starts from default parameters, so each case states only what differs.
ModelParameters With(std::function<void(ModelParameters&)> change)
{
    ModelParameters p;
    change(p);
    return p;
}

// EXPECT rather than ASSERT, because the function returns a value. A failed computation is
// reported, and the rates of whatever state the model holds are still returned.
SpikeRates RatesFor(const ModelParameters& p)
{
    LiveModel model;
    EXPECT_TRUE(model.Compute(p)) << model.Error();
    return SpikeRates::FromState(model.State());
}

// Expected spikes between model times a and b of one cycle: the rate
// integrated bin by bin, in seconds.
double ExpectedSpikes(const SpikeRates& r, double a, double b)
{
    // Midpoint rule in steps of a 64th of a bin. For TimeScale 0.3 each step is 0.0046875 time
    // units. The last step is clipped by min(step, b - t), so the sum stops exactly at b. The
    // result is converted from time units to seconds to give a spike count.
    double sum = 0;
    const double step = r.TimeScale / 64;
    for (double t = a; t < b; t += step)
        sum += r.RateAt(t + step / 2) * std::min(step, b - t) * kSoundSecondsPerTimeUnit;
    return sum;
}

} // namespace

// ---------------------------------------------------------------- the live model

struct LiveCase {
    // Readable case name; it becomes the test's name after sanitizing.
    const char* name;
    ModelParameters parameters;
};

class LiveModelMatchesTheWindow : public ::testing::TestWithParam<LiveCase> {};

// The live model, computed on its own, must match the window's model bit for bit. memcmp compares
// raw bytes, so even -0.0 against 0.0 would count as a difference.
TEST_P(LiveModelMatchesTheWindow, BinsTimesAndAverage)
{
    const ModelParameters p = GetParam().parameters;
    WindowModel window(p);
    LiveModel live;
    ASSERT_TRUE(live.Compute(p)) << live.Error();
    const ModelState& s = live.State();
    EXPECT_EQ(std::memcmp(s.PSTH.data(), window.state.PSTH.data(), PSTHLength * sizeof(double)), 0);
    EXPECT_EQ(s.StimulusOffTime, window.state.StimulusOffTime);
    EXPECT_EQ(s.StimulusOffBin, window.state.StimulusOffBin);
    EXPECT_EQ(s.ComputedBinCount, window.state.ComputedBinCount);
    ASSERT_TRUE(live.Average().has_value());
    // The average must equal the window's averaged range exactly, not just nearly.
    EXPECT_EQ(*live.Average(), AverageOverRange(window.state));
}

// The cases include edge settings: soma distance 0, the finest time scale, a one-pixel field, a
// spot outside the field and a spot of radius 600 with no spontaneous activity.
INSTANTIATE_TEST_SUITE_P(
    Parameters, LiveModelMatchesTheWindow,
    ::testing::Values(LiveCase{"defaults", Defaults()},
                      LiveCase{"moved spot", With([](ModelParameters& p) { p.StimulusXOffset = -41; p.StimulusYOffset = 7; })},
                      LiveCase{"grating", With([](ModelParameters& p) { p.StimulusType = GratingStimulus; p.StimulusRotationAngle = 35; p.RadiusOfStimulus = 12; })},
                      LiveCase{"inverted", With([](ModelParameters& p) { p.InvertedStimulus = 1; })},
                      LiveCase{"other neuron", With([](ModelParameters& p) { p.DistanceToSoma = 40; p.Parameter1 = 7; p.ExponentialDecay = 0.02; })},
                      LiveCase{"fine time scale", With([](ModelParameters& p) { p.TimeScale = 0.01; p.PSTHBegin = 5; p.PSTHEnd = 400; })},
                      LiveCase{"finest time scale", With([](ModelParameters& p) { p.TimeScale = 0.001; })},
                      LiveCase{"soma in the plane", With([](ModelParameters& p) { p.DistanceToSoma = 0; })},
                      LiveCase{"spot beside the field", With([](ModelParameters& p) { p.StimulusXOffset = 200; p.RadiusOfStimulus = 20; })},
                      LiveCase{"horizontal inverted grating", With([](ModelParameters& p) { p.StimulusType = GratingStimulus; p.StimulusRotationAngle = 90; p.InvertedStimulus = 1; p.StimulusYOffset = -13.5; })},
                      LiveCase{"field of one pixel", With([](ModelParameters& p) { p.Parameter1 = 26; p.Parameter2 = 15; })},
                      LiveCase{"huge spot", With([](ModelParameters& p) { p.RadiusOfStimulus = 600; p.SpontaneousActivity = 0; })}),
    [](const ::testing::TestParamInfo<LiveCase>& info) {
        // gtest names may hold only letters, digits and underscores, so "moved spot" becomes
        // "moved_spot".
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(LiveModel, FollowsEveryChangeWithoutKeepingTheLastOne)
{
    // The same model computing a sequence gives what a fresh model gives
    // for each step: nothing of one computation leaks into the next.
    LiveModel live;
    // The sequence returns to 0 at the end. A leftover from the earlier offsets would show as a
    // difference against a fresh model there.
    for (double x : {0.0, 60.0, -60.0, 0.0}) {
        ModelParameters p = CentredSpot(20);
        p.StimulusXOffset = x;
        ASSERT_TRUE(live.Compute(p));
        WindowModel fresh(p);
        EXPECT_EQ(std::memcmp(live.State().PSTH.data(), fresh.state.PSTH.data(), PSTHLength * sizeof(double)), 0)
            << "x offset " << x;
        EXPECT_EQ(live.ComputedWith().StimulusXOffset, x);
    }
    // Each of the four steps changes the x offset from the previous one, so each one must trigger
    // a computation.
    EXPECT_EQ(live.Computations(), 4);
}

TEST(LiveModel, FailuresAndEmptyRangesGiveNoAverage)
{
    LiveModel live;
    ModelParameters p;
    // A zero Parameter2 is expected to fail with a division by zero. The model then counts as
    // invalid, with no average.
    p.Parameter2 = 0;
    EXPECT_FALSE(live.Compute(p));
    EXPECT_FALSE(live.Valid());
    EXPECT_EQ(live.Error(), "Floating point division by zero");
    EXPECT_FALSE(live.Average().has_value());

    // Back to good parameters: valid again.
    p.Parameter2 = 13;
    // Setting a good value again must recover fully, with no stuck error state.
    EXPECT_TRUE(live.Compute(p));
    EXPECT_TRUE(live.Average().has_value());

    // An empty or reversed range: the PSTH stands, the average does not.
    for (auto [begin, end] : {std::pair{10, 10}, std::pair{20, 5}}) {
        // begin == end is an empty range and begin > end a reversed one. Neither may give an
        // average, though the computation itself succeeds.
        p.PSTHBegin = begin;
        p.PSTHEnd = end;
        EXPECT_TRUE(live.Compute(p));
        EXPECT_TRUE(live.Valid());
        EXPECT_FALSE(live.Average().has_value()) << begin << ".." << end;
    }
}

TEST(LiveModel, WhatCountsAsAChange)
{
    struct Row {
        const char* what;
        std::function<void(ModelParameters&)> change;
        bool same;
    };
    const Row rows[] = {
        {"nothing", [](ModelParameters&) {}, true},
        {"page shown", [](ModelParameters& p) { p.ActivePage = 3; }, true},
        {"stored switch-off bin", [](ModelParameters& p) { p.StimulusOffBin = 195; }, true},
        {"derived field radius", [](ModelParameters& p) { p.RadiusOfReceptiveField = 80; }, true},
        {"x offset", [](ModelParameters& p) { p.StimulusXOffset += 1; }, false},
        {"radius by a fraction", [](ModelParameters& p) { p.RadiusOfStimulus += 0.25; }, false},
        {"distance to soma", [](ModelParameters& p) { p.DistanceToSoma = 19; }, false},
        {"rotation", [](ModelParameters& p) { p.StimulusRotationAngle = 10; }, false},
        {"inversion", [](ModelParameters& p) { p.InvertedStimulus = 1; }, false},
        {"spontaneous activity", [](ModelParameters& p) { p.SpontaneousActivity = 31; }, false},
        {"time scale", [](ModelParameters& p) { p.TimeScale = 0.301; }, false},
        {"range end", [](ModelParameters& p) { p.PSTHEnd = 31; }, false},
    };
    for (const Row& row : rows) {
        ModelParameters changed;
        row.change(changed);
        EXPECT_EQ(SameResponseInputs(ModelParameters(), changed), row.same) << row.what;
    }
    // NaN never equals itself with ==, yet a NaN time scale must still count as unchanged. So the
    // comparison cannot be a plain == on each field.
    ModelParameters nan;
    nan.TimeScale = std::nan("");
    EXPECT_TRUE(SameResponseInputs(nan, nan));
}

// ---------------------------------------------------------------- spike train

TEST(SpikeTrain, CountsMatchTheResponseIntegral)
{
    // Over many cycles the number of spikes is Poisson with the integrated
    // rate as its mean: within five standard deviations, by phase.
    struct Row {
        // A labelled parameter set; the label names the failing row.
        const char* what;
        ModelParameters parameters;
    };
    const Row rows[] = {
        {"defaults", Defaults()},
        {"on-centre spot", CentredSpot(30)},
        {"coarse bins", With([](ModelParameters& p) { p.TimeScale = 1; })},
        {"off surround lit", With([](ModelParameters& p) { p.InvertedStimulus = 1; p.StimulusYOffset = 0; p.RadiusOfStimulus = 30; })},
    };
    // Forty cycles give each phase enough spikes for the Poisson bound below to be meaningful.
    constexpr int kCycles = 40;
    for (const Row& row : rows) {
        const SpikeRates rates = RatesFor(row.parameters);
        const double cycle = rates.CycleTime();
        ASSERT_GT(cycle, 0) << row.what;
        SpikeTrain train(12345);
        train.SetRates(rates);
        // Samples = cycles × cycle length in time units × seconds per unit × sample rate, rounded
        // to a whole sample.
        const long long samples = std::llround(kCycles * cycle * kSoundSecondsPerTimeUnit * kSpikeSoundSampleRate);
        std::vector<std::int16_t> sound(static_cast<size_t>(samples));
        std::vector<long long> spikes;
        train.Render(sound.data(), int(samples), &spikes);

        // Model time units per sound sample. A spike's sample index times this, taken modulo the
        // cycle, gives its phase in the cycle.
        const double sampleUnits = 1.0 / (kSpikeSoundSampleRate * kSoundSecondsPerTimeUnit);
        double onCount = 0, offCount = 0;
        for (long long at : spikes) {
            // A phase before the stimulus switch-off counts as on; the rest counts as off.
            const double t = std::fmod(double(at) * sampleUnits, cycle);
            (t < rates.StimulusOffTime ? onCount : offCount) += 1;
        }
        const double onExpected = kCycles * ExpectedSpikes(rates, 0, rates.StimulusOffTime);
        const double offExpected = kCycles * ExpectedSpikes(rates, rates.StimulusOffTime, cycle);
        // Five standard deviations of a Poisson count are 5√mean. The +1 keeps the tolerance
        // positive when the expected count is zero.
        EXPECT_NEAR(onCount, onExpected, 5 * std::sqrt(onExpected) + 1) << row.what << " (on)";
        EXPECT_NEAR(offCount, offExpected, 5 * std::sqrt(offExpected) + 1) << row.what << " (off)";
    }
}

TEST(SpikeTrain, AnOnCentreSpotClicksMoreWhileTheStimulusIsOn)
{
    // An on-centre spot of radius 30 on the default field.
    const SpikeRates rates = RatesFor(CentredSpot(30));
    // The field's centre is excitatory: the response rises above the
    // spontaneous activity while the spot is on.
    ASSERT_GT(rates.RateAt(rates.StimulusOffTime * 0.9), 30);
    // A fixed seed makes the spike train repeat, so the counts below are the same on every run.
    SpikeTrain train(7);
    train.SetRates(rates);
    const double cycle = rates.CycleTime();
    // One cycle in samples, rounded. Thirty cycles are rendered.
    const int perCycle = int(std::lround(cycle * kSoundSecondsPerTimeUnit * kSpikeSoundSampleRate));
    std::vector<std::int16_t> sound(size_t(perCycle) * 30);
    std::vector<long long> spikes;
    train.Render(sound.data(), int(sound.size()), &spikes);
    int on = 0, off = 0;
    for (long long at : spikes)
        ++((at % perCycle) < perCycle / 2 ? on : off);
    // At least 30% more spikes must fall in the on half than in the off half.
    EXPECT_GT(on, off * 1.3) << on << " on, " << off << " off";

    // And the clicks are where the spikes are: silence elsewhere.
    std::vector<bool> click(sound.size(), false);
    // Marks the kClickSamples samples that start at each spike, clipped at the buffer's end. Only
    // these may be non-zero.
    for (long long at : spikes)
        for (int k = 0; k < kClickSamples && at + k < (long long)sound.size(); ++k)
            click[size_t(at + k)] = true;
    // Every sample outside a click must be exactly zero.
    for (size_t i = 0; i < sound.size(); ++i) {
        if (!click[i]) {
            ASSERT_EQ(sound[i], 0) << "sample " << i;
        }
    }
}

TEST(SpikeTrain, SeedsAndRateChanges)
{
    const SpikeRates rates = RatesFor(Defaults());
    // Equal seeds must give identical samples; seeds 99 and 100 must differ.
    EXPECT_EQ(RenderSpikeSound(rates, 2, 99), RenderSpikeSound(rates, 2, 99));
    EXPECT_NE(RenderSpikeSound(rates, 2, 99), RenderSpikeSound(rates, 2, 100));
    // Two seconds give exactly twice the sample rate in samples.
    EXPECT_EQ(RenderSpikeSound(rates, 2, 99).size(), size_t(2 * kSpikeSoundSampleRate));

    // Rendering in small blocks is the same sound as in one go.
    SpikeTrain blocks(99);
    // Same seed as the one-shot render, so only the block boundaries differ.
    blocks.SetRates(rates);
    std::vector<std::int16_t> pieces(size_t(2 * kSpikeSoundSampleRate));
    // Blocks of 441 samples; min gives the last block whatever remains. The result must equal the
    // single render, so the generator's state carries across calls.
    for (size_t at = 0; at < pieces.size(); at += 441)
        blocks.Render(pieces.data() + at, int(std::min<size_t>(441, pieces.size() - at)));
    EXPECT_EQ(pieces, RenderSpikeSound(rates, 2, 99));

    // A new rate holds from the very next sample: silence, then clicks at
    // once, then silence again once the last click has died away.
    SpikeRates silent;
    // 2000 for every bin: a rate high enough that the 4410-sample block is expected to hold more
    // than 100 spikes.
    SpikeRates busy;
    busy.bins.assign(PSTHLength, 2000.0);
    busy.TimeScale = 0.3;
    busy.StimulusOffTime = 50;
    SpikeTrain train(3);
    std::vector<std::int16_t> block(4410);
    std::vector<long long> spikes;
    // A default-constructed SpikeRates is expected to produce no spikes at all.
    train.SetRates(silent);
    EXPECT_EQ(train.Render(block.data(), int(block.size()), &spikes), 0);
    train.SetRates(busy);
    EXPECT_GT(train.Render(block.data(), int(block.size()), &spikes), 100);
    // Spike positions count from the first sample ever rendered, so the second block starts at
    // 4410. The first busy spike must come within 100 samples of that.
    EXPECT_LT(spikes.front(), 4410 + 100);
    train.SetRates(silent);
    // Silent again: no new spikes.
    EXPECT_EQ(train.Render(block.data(), int(block.size())), 0);
    // The first kClickSamples samples may still hold the tail of a click begun in the busy block.
    for (size_t i = kClickSamples; i < block.size(); ++i) {
        ASSERT_EQ(block[i], 0) << "sample " << i;
    }
}

// ---------------------------------------------------------------- WAV

TEST(WavFile, HeaderLengthAndSamples)
{
    // Includes both int16 extremes, and 258 = 0x0102, whose little-endian bytes 0x02 0x01 show the
    // byte order.
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 258};
    const std::string bytes = WavFileBytes(samples, 44100);
    ASSERT_EQ(bytes.size(), 44u + 2 * samples.size());
    // Reads a little-endian unsigned 32-bit value. Each byte goes through uint8_t first, so sign
    // extension of char cannot spill into the high bits.
    auto u32 = [&](size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8
               | std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) { return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8; };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size field counts everything after its own 8 bytes: the file size minus 8.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u);          // PCM
    EXPECT_EQ(u16(22), 1u);          // mono
    EXPECT_EQ(u32(24), 44100u);      // samples per second
    // 44100 samples × 2 bytes of 16-bit mono = 88200.
    EXPECT_EQ(u32(28), 88200u);      // bytes per second
    EXPECT_EQ(u16(32), 2u);          // block align
    EXPECT_EQ(u16(34), 16u);         // bits per sample
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // The data size is in bytes: two per sample.
    EXPECT_EQ(u32(40), 2 * samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(std::int16_t(u16(44 + 2 * i)), samples[i]) << i;
}

namespace {
// Only the status and the error text; standard output goes unused.
struct BatchRun {
    int status;
    std::string err;
};
// Always runs with the '.' decimal separator.
BatchRun Batch(std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int status = batch::Run(args, out, err, '.');
    return {status, err.str()};
}
} // namespace

TEST(SpikesWav, SameSeedSameBytesAndTheLengthAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string a = dir.filePath("a.wav").toStdString();
    const std::string b = dir.filePath("b.wav").toStdString();
    const std::string c = dir.filePath("c.wav").toStdString();
    const std::string d = dir.filePath("d.wav").toStdString();
    // a and b share seed 42, and c differs only in its seed.
    ASSERT_EQ(Batch({"--spikes-wav", a, "--seconds", "3", "--seed", "42"}).status, 0);
    ASSERT_EQ(Batch({"--spikes-wav", b, "--seconds", "3", "--seed", "42"}).status, 0);
    ASSERT_EQ(Batch({"--spikes-wav", c, "--seconds", "3", "--seed", "43"}).status, 0);
    // No length or seed given, so the defaults apply.
    ASSERT_EQ(Batch({"--spikes-wav", d}).status, 0);
    const auto bytesA = ReadBytes(a), bytesB = ReadBytes(b), bytesC = ReadBytes(c), bytesD = ReadBytes(d);
    ASSERT_TRUE(bytesA && bytesB && bytesC && bytesD);
    EXPECT_EQ(*bytesA, *bytesB);
    EXPECT_NE(*bytesA, *bytesC);
    // 3 s × 44100 samples × 2 bytes + 44 header bytes = 264644.
    EXPECT_EQ(bytesA->size(), 44u + 2u * 3 * 44100);
    EXPECT_EQ(bytesD->size(), 44u + 2u * 10 * 44100); // ten seconds unless asked
    // The sound of the parameters given: the default seed and parameters
    // make the library's own sound.
    LiveModel live;
    // The reference sound for the defaults. The comparison shows the tool's default seed is 1 and
    // its default length is 10 seconds.
    ASSERT_TRUE(live.Compute(ModelParameters()));
    EXPECT_EQ(*bytesD, WavFileBytes(RenderSpikeSound(SpikeRates::FromState(live.State()), 10, 1), 44100));
    // Only the sound was asked for: nothing else is written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

// Argument errors exit with 2 and a failed computation with 1. In every case x.wav must not exist
// afterwards, not even as a partial file.
TEST(SpikesWav, WholeOrNotAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* what;
        std::vector<std::string> extra;
        int status;
    };
    // 0.00002 s × 44100 = 0.882 samples, under one sample, so it is refused. A length of 601
    // seconds is refused as too long.
    const Row rows[] = {
        {"failed computation", {"--set", "Parameter1=0"}, 1},
        {"no length", {"--seconds", "0"}, 2},
        {"shorter than one sample", {"--seconds", "0.00002"}, 2},
        {"too long", {"--seconds", "601"}, 2},
        {"seed not a number", {"--seed", "-1"}, 2},
        {"experiment without a folder", {"--experiment"}, 2},
    };
    for (const Row& row : rows) {
        const std::string file = dir.filePath("x.wav").toStdString();
        std::vector<std::string> args = {"--spikes-wav", file};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const BatchRun r = Batch(args);
        EXPECT_EQ(r.status, row.status) << row.what << ": " << r.err;
        EXPECT_FALSE(ReadBytes(file).has_value()) << row.what;
    }
    // One sample is the shortest sound.
    const std::string shortest = dir.filePath("shortest.wav").toStdString();
    // 0.0000227 s × 44100 ≈ 1.001, so it rounds to a single sample: 44 + 2 bytes.
    ASSERT_EQ(Batch({"--spikes-wav", shortest, "--seconds", "0.0000227"}).status, 0);
    EXPECT_EQ(ReadBytes(shortest)->size(), 44u + 2u);
    // Removed so that the final check, that the folder holds no files, is not disturbed by it.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(shortest)));
    // A length without a sound to give it to.
    const BatchRun lone = Batch({"--out", dir.filePath("run").toStdString(), "--seconds", "3"});
    // --seconds without --spikes-wav is an argument error. The message must point to --spikes-wav,
    // and the --out folder must not be created.
    EXPECT_EQ(lone.status, 2) << lone.err;
    EXPECT_NE(lone.err.find("--spikes-wav"), std::string::npos) << lone.err;
    EXPECT_FALSE(QDir(dir.filePath("run")).exists());
    // A file that cannot be written: reported, and no part of it left.
    const std::string blocked = dir.filePath("folder.wav").toStdString();
    // A folder with the target's name makes the file impossible to create.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(blocked)));
    const BatchRun r = Batch({"--spikes-wav", blocked, "--seconds", "1"});
    EXPECT_EQ(r.status, 1);
    // Hidden files are counted too, so no temporary file may be left beside the blocked target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// ---------------------------------------------------------------- axes

TEST(LivePlot, TicksAreRoundNumbersInsideTheRange)
{
    // Input range, desired tick count, expected tick values and expected label decimals.
    struct Row {
        double low, high;
        int wanted;
        std::vector<double> ticks;
        int decimals;
    };
    // For example, 0..117.29 wanting 8 ticks gets step 20 and stops at 100, inside the range.
    // Ticks stay within the bounds. A zero-width range such as 5..5 gets no ticks.
    const Row rows[] = {
        {0, 117.29, 8, {0, 20, 40, 60, 80, 100}, 0},
        {-3, 7, 5, {-2, 0, 2, 4, 6}, 0},
        {29.5, 30.5, 4, {29.5, 30, 30.5}, 1},
        {29.5, 30.5, 8, {29.6, 29.8, 30, 30.2, 30.4}, 1},
        {0, 0.35, 5, {0, 0.1, 0.2, 0.3}, 1},
        {0, 0.35, 8, {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35}, 2},
        {-20, 0, 4, {-20, -15, -10, -5, 0}, 0},
        {5, 5, 4, {}, 0},
    };
    for (const Row& row : rows) {
        const AxisTicks t = NiceTicks(row.low, row.high, row.wanted);
        ASSERT_EQ(t.values.size(), row.ticks.size()) << row.low << ".." << row.high;
        for (size_t i = 0; i < t.values.size(); ++i)
            EXPECT_NEAR(t.values[i], row.ticks[i], 1e-9) << row.low << ".." << row.high;
        EXPECT_EQ(t.decimals, row.decimals) << row.low << ".." << row.high;
    }
}

// A response known bin by bin: 100 bins of one time unit, the stimulus on
// for the first 50, the rate below zero while it is on and above the
// spontaneous rate after.
struct KnownResponse {
    // data holds a pointer into bins. A copied KnownResponse would still point at the original's
    // bins, so the tests only use it in place.
    std::vector<double> bins;
    LivePSTHPlotData data;
    KnownResponse()
    {
        for (int j = 0; j < 100; ++j)
            bins.push_back(j < 50 ? -10 : 25);
        // The bin pointer and count, one time unit per bin, and switch-off at 50. 15 is the
        // spontaneous rate, drawn as the dashed line the plot tests look for.
        data = LivePSTHPlotData{bins.data(), bins.size(), 1.0, 50.0, 10, 30, 15.0};
    }
};

// Dark means all three channels below 90: black text and lines, not the coloured bars.
bool Dark(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }

// Rows holding dark pixels between columns x0 and x1 and rows y0 and y1:
// the height of what is written there.
int InkHeight(const QImage& image, int x0, int x1, int y0, int y1)
{
    // Within the clipped box, a row counts as inked at its first dark pixel. The result is the
    // span from the first to the last inked row, inclusive, or 0 when there is none.
    int first = -1, last = -1;
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
            if (Dark(image.pixelColor(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

TEST(LivePlot, MarksAndTextThatGrowWithThePicture)
{
    // Two picture sizes; the larger must draw its tick numbers at least twice as tall.
    const KnownResponse known;
    int numberHeight[2] = {};
    const QSize sizes[2] = {QSize(480, 260), QSize(1800, 620)};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        QImage image(sizes[k], QImage::Format_RGB32);
        const LivePlotGeometry f = DrawLivePSTHPlot(image, known.data, "", RoundedDecimalLabels('.'));
        // Reads the pixel at a model position, with time along X and rate along Y, through the
        // plot's own mapping.
        auto at = [&](double x, double y) { return image.pixelColor(int(std::lround(f.X(x))), int(std::lround(f.Y(y)))); };
        // Bars in the main window's legend colours: yellow on, grey off.
        EXPECT_EQ(at(25.5, -5), kLiveStimulusOnColour);
        EXPECT_EQ(at(75.5, 12), kLiveStimulusOffColour);
        // The zero line through the bars, inside the plot.
        EXPECT_GT(f.Y(0), f.area.top() + 10);
        EXPECT_LT(f.Y(0), f.area.bottom() - 10);
        // Accepts a dark pixel in the row itself or one row above or below, to allow for rounding
        // of the line's position.
        auto lineAt = [&](double x, double y) {
            const int row = int(std::lround(f.Y(y)));
            for (int dy = -1; dy <= 1; ++dy)
                if (Dark(image.pixelColor(int(std::lround(f.X(x))), row + dy)))
                    return true;
            return false;
        };
        EXPECT_TRUE(lineAt(75.5, 0));
        EXPECT_TRUE(lineAt(25.5, 0));
        // The spontaneous rate: a dashed line, so some of its row is its
        // colour and some is not.
        int dashed = 0, across = 0;
        // From 52 to 70 in steps of 0.25: 72 samples along the spontaneous line at rate 15. A
        // dashed line must colour between a fifth and four fifths of them.
        for (double x = 52; x < 70; x += 0.25, ++across)
            dashed += at(x, 15) == QColor(150, 30, 30);
        EXPECT_GT(dashed, across / 5);
        EXPECT_LT(dashed, across * 4 / 5);
        // The stimulus-on interval over the bars: yellow just above the
        // plot area over the first half, none over the second.
        auto yellowAbove = [&](double x) {
            // Searches only the band of textPixels + 4 rows just above the plot area.
            for (int y = int(f.area.top()) - 1; y > f.area.top() - f.style.textPixels - 4; --y)
                if (image.pixelColor(int(f.X(x)), y) == kLiveStimulusOnColour)
                    return true;
            return false;
        };
        EXPECT_TRUE(yellowAbove(20));
        EXPECT_FALSE(yellowAbove(80));
        // The rate below zero: the note, in its own dark red.
        int noted = 0;
        // Counts pixels of that dark red inside the plot area. More than five shows the note was
        // drawn.
        for (int y = int(f.area.top()); y < f.area.bottom(); ++y)
            for (int x = int(f.area.left()); x < f.area.right(); ++x)
                noted += image.pixelColor(x, y) == QColor(110, 20, 20);
        EXPECT_GT(noted, 5);
        // The numbers under the time axis.
        numberHeight[k] = InkHeight(image, int(f.area.left()), int(f.area.right()),
                                    int(f.area.bottom()) + f.style.tick + 1,
                                    int(f.area.bottom()) + f.style.tick + f.style.textPixels + 4);
        // The time axis numbers must be more than five pixel rows tall at both sizes.
        EXPECT_GT(numberHeight[k], 5);
    }
    EXPECT_GE(numberHeight[1], numberHeight[0] * 2);
}

TEST(LivePlot, AxisTitlesWholeAtTheSmallestSize)
{
    const KnownResponse known;
    // Includes a short (150) and a narrow (250) picture, where space for the titles is tightest.
    for (const QSize size : {QSize(420, 220), QSize(420, 150), QSize(900, 220), QSize(250, 220)}) {
        // Encodes the size as one number: 420 × 220 shows as 4200220.
        SCOPED_TRACE(size.width() * 10000 + size.height());
        QImage image(size, QImage::Format_RGB32);
        const LivePlotGeometry f = DrawLivePSTHPlot(image, known.data, "", RoundedDecimalLabels('.'));
        // The value axis's title runs up the left edge: ink there, with white
        // above and below it.
        const int strip = f.style.textPixels + 4;
        int first = -1, last = -1;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < strip; ++x)
                if (Dark(image.pixelColor(x, y))) {
                    first = first < 0 ? y : first;
                    last = y;
                }
        // Ink must start below the top row and end above the bottom row, so the title is not
        // clipped at either end.
        EXPECT_GT(first, 0);
        EXPECT_LT(last, size.height() - 1);
        // The time axis's title along the bottom, not touching the edge.
        const int bottomInk = InkHeight(image, 0, size.width(), size.height() - 2, size.height());
        EXPECT_EQ(bottomInk, 0);
        EXPECT_GT(InkHeight(image, int(f.area.left()), int(f.area.right()),
                            size.height() - f.style.textPixels - 6, size.height()),
                  4);
    }
}

TEST(LivePlot, FailedComputationShowsItsMessageWithoutMarks)
{
    const KnownResponse known;
    // A failed computation: the bars must not be drawn anywhere, so no pixel may have the
    // stimulus-on colour.
    QImage image(600, 300, QImage::Format_RGB32);
    const LivePlotGeometry f =
        DrawLivePSTHPlot(image, known.data, "Floating point division by zero", RoundedDecimalLabels('.'));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixelColor(x, y), kLiveStimulusOnColour) << x << "," << y;
    // The error message itself must appear as dark ink inside the plot area.
    EXPECT_GT(InkHeight(image, int(f.area.left()), int(f.area.right()), int(f.area.top()), int(f.area.bottom())), 0);
}

TEST(LivePlot, AveragedRangeNamesItsBins)
{
    // The range end is exclusive. (0, 30) names bins 0 to 29 with an en dash, (7, 8) a single bin
    // and (8, 8) none.
    EXPECT_EQ(AveragedRangeText(0, 30), "averaged: bins 0\u201329");
    EXPECT_EQ(AveragedRangeText(7, 8), "averaged: bin 7");
    EXPECT_EQ(AveragedRangeText(8, 8), "averaged: no bins (the range is empty)");
}

TEST(LivePlot, StyleGrowsWithTheSmallerSide)
{
    // The text size follows the smaller side. 420 × 220 gives 11 pixels, and 840 × 440 doubles it
    // to 22. A larger width alone or a smaller picture never changes the 11.
    EXPECT_EQ(LivePlotStyleFor(420, 220).textPixels, 11);
    EXPECT_EQ(LivePlotStyleFor(300, 100).textPixels, 11) << "never below a desktop's size";
    EXPECT_EQ(LivePlotStyleFor(4200, 220).textPixels, 11) << "a wide strip stays as tall";
    EXPECT_EQ(LivePlotStyleFor(840, 440).textPixels, 22);
    EXPECT_GE(LivePlotStyleFor(840, 440).line, 2);
}

// ---------------------------------------------------------------- settings section

TEST(LiveResponseSettings, ReadWriteAndLeaveTheRestAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // neuron.ini starts with only the main window's sections, and no [LiveResponse].
    const std::string file = dir.filePath("neuron.ini").toStdString();
    const std::string mainPart = "[NeuronModelDemo]\nActivePage=3\n\n[Stimulus]\nRadiusOfStimulus=36\n";
    WriteBytes(file, mainPart);

    // Missing: closed and never placed.
    LiveResponseSettings read = ReadLiveResponseSettings(file);
    EXPECT_FALSE(read.Open);
    EXPECT_FALSE(read.HasGeometry());

    LiveResponseSettings place;
    place.Open = true;
    // A negative Left is kept, for a window placed partly off the screen's left edge.
    place.Left = -30;
    place.Top = 40;
    place.Width = 620;
    place.Height = 600;
    WriteLiveResponseSettings(file, place);
    EXPECT_EQ(ReadLiveResponseSettings(file), place);
    const auto written = ReadBytes(file);
    ASSERT_TRUE(written);
    // The main window's sections must survive unchanged at the front of the file, with the new
    // section written after them.
    EXPECT_EQ(written->substr(0, mainPart.size()), mainPart);
    EXPECT_NE(written->find("[LiveResponse]\nOpen=1\nLeft=-30\nTop=40\nWidth=620\nHeight=600\n"), std::string::npos);

    // Unchanged values leave the file as it is; a changed one is replaced in place.
    WriteLiveResponseSettings(file, place);
    // Writing the same values a second time must leave the bytes identical.
    EXPECT_EQ(*ReadBytes(file), *written);
    place.Open = false;
    WriteLiveResponseSettings(file, place);
    EXPECT_EQ(ReadLiveResponseSettings(file), place);
    EXPECT_NE(ReadBytes(file)->find("[LiveResponse]\nOpen=0\nLeft=-30\n"), std::string::npos);

    // No file name: defaults, and nothing written.
    EXPECT_EQ(ReadLiveResponseSettings(""), LiveResponseSettings());
    // An empty file name writes nothing and must return without throwing.
    WriteLiveResponseSettings("", place);
}

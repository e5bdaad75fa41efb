// Checks of the plain computations against numbers worked out by hand, so that
// the oracle of the fast computations is itself known to be right.

#include "reference_model.h"

#include "model/errors.h"
#include "model/model_state.h"
#include "raster/color.h"
#include "raster/image_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace tessivo {
namespace {

namespace ref = tessivo::reference;

// Colour of pixel (x, y) read straight from the rows (blue, green, red bytes).
Color RawColor(const ImageBuffer& image, int x, int y)
{
    // The row is found through BytesPerLine rather than ImageWidth * 3, so rows that carry padding
    // past their last pixel are still addressed correctly; e.g. (2, 1) starts at BytesPerLine + 2
    // * BytesPerPixel bytes.
    const unsigned char* p = image.RawData() + y * image.BytesPerLine() + x * ImageBuffer::BytesPerPixel();
    return RGBToColor(p[2], p[1], p[0]);
}

// Compares only the ImageWidth * 3 pixel bytes of each row, so any padding at the end of a row
// never makes two images differ. Both images must be at least ImageWidth by ImageHeight.
bool SameBytes(const ImageBuffer& a, const ImageBuffer& b)
{
    for (int y = 0; y < ImageHeight; ++y) {
        const unsigned char* ra = a.RawData() + y * a.BytesPerLine();
        const unsigned char* rb = b.RawData() + y * b.BytesPerLine();
        if (std::memcmp(ra, rb, size_t(ImageWidth) * 3) != 0)
            return false;
    }
    return true;
}

// gtest builds a fresh fixture for every TEST_F, so each test starts from a default-constructed
// ModelState and two image-sized buffers: rf is the one the field is drawn into and stim the one
// the stimulus is drawn into.
class ReferenceModel : public ::testing::Test {
protected:
    ModelState s;
    ImageBuffer rf{ImageWidth, ImageHeight};
    ImageBuffer stim{ImageWidth, ImageHeight};
};

// ---------------------------------------------------------------- field

TEST_F(ReferenceModel, DefaultFieldMatchesTheWorkedNumbers)
{
    ref::CreateNeuron(s, rf);

    // With the default parameters the border and the field's radius coincide at 106 pixels from
    // the centre.
    EXPECT_EQ(s.BorderRadius, 106.0);
    EXPECT_EQ(s.RadiusOfReceptiveField, 106.0);
    EXPECT_NEAR(s.MaxDelay, 9.7743, 5e-5);

    // At the centre the planar distance is 0, so the soma distance is just DistanceToSoma (18) and
    // the delay is that distance over Parameter1: 18 / 11, about 1.636.
    const int centre = PixelIndex(250, 250);
    EXPECT_EQ(s.SomaDistance[centre], 18.0);
    EXPECT_EQ(s.Delay[centre], 18.0 / 11.0);
    EXPECT_NEAR(s.Weight[centre], 0.2859, 5e-5);
    // A positive centre weight is painted green; the next test shows a negative one painted red.
    EXPECT_EQ(RawColor(rf, 250, 250), kGreen);

    // Planar distance 105 and 106: inside, painted blue by the ring.
    for (int x : {145, 144, 355, 356}) {
        SCOPED_TRACE(x);
        EXPECT_GT(s.SomaDistance[PixelIndex(x, 250)], 0.0);
        EXPECT_GT(s.Delay[PixelIndex(x, 250)], 0.0);
        EXPECT_EQ(RawColor(rf, x, 250), kBlue);
    }
    // Planar distance 107: outside and still blue; 108: outside and black.
    for (int x : {143, 357}) {
        SCOPED_TRACE(x);
        const int idx = PixelIndex(x, 250);
        // Outside the border a pixel is marked by a soma distance of -1, with its delay and both
        // weights left at 0; the PSTH tests rely on these zero delays.
        EXPECT_EQ(s.SomaDistance[idx], -1.0);
        EXPECT_EQ(s.Delay[idx], 0.0);
        EXPECT_EQ(s.Weight[idx], 0.0);
        EXPECT_EQ(s.SecondWeight[idx], 0.0);
        EXPECT_EQ(RawColor(rf, x, 250), kBlue);
    }
    // 358 - 250 = 108 to the right and 250 - 142 = 108 upwards: the ring stops one pixel past the
    // border.
    EXPECT_EQ(RawColor(rf, 358, 250), kBlack);
    EXPECT_EQ(RawColor(rf, 250, 142), kBlack);

    // Drawing the field marks what depends on it as stale and drops the delay order, so the next
    // PSTH has to sort the delays again.
    EXPECT_FALSE(s.ReceptiveFieldStale);
    EXPECT_TRUE(s.StimulusStale);
    EXPECT_TRUE(s.PSTHStale);
    EXPECT_FALSE(s.DelayOrderValid);
}

TEST_F(ReferenceModel, BorderAndCentreFollowTheNeuronParameters)
{
    struct Case {
        double distanceToSoma, parameter1, parameter2;
        double borderRadius;
        bool centreRed; // otherwise green
    };
    // Raising DistanceToSoma from 18 to 50 moves the border out to 172 and turns the centre's
    // weight negative.
    const Case cases[] = {
        {18, 11, 13, 106, false}, {50, 11, 13, 172, true}, // the centre lobe turns negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distanceToSoma);
        s.DistanceToSoma = c.distanceToSoma;
        s.Parameter1 = c.parameter1;
        s.Parameter2 = c.parameter2;
        ref::CreateNeuron(s, rf);
        EXPECT_EQ(s.BorderRadius, c.borderRadius);
        const Color centre = RawColor(rf, 250, 250);
        // Neither sign paints any blue at the centre; blue is kept for the ring.
        EXPECT_EQ(BlueOf(centre), 0);
        if (c.centreRed) {
            EXPECT_LT(s.Weight[PixelIndex(250, 250)], 0.0);
            EXPECT_GT(RedOf(centre), 0);
            EXPECT_EQ(GreenOf(centre), 0);
        } else {
            EXPECT_EQ(RedOf(centre), 0);
            EXPECT_GT(GreenOf(centre), 0);
        }
    }
}

TEST_F(ReferenceModel, ProfileWithOneSignChangeLeavesOnlyTheCentre)
{
    // These two values leave a border of 0: only the centre pixel keeps a soma distance, and the
    // largest delay is its own, 18 / 26.
    s.Parameter1 = 26;
    s.Parameter2 = 15;
    ref::CreateNeuron(s, rf);

    EXPECT_EQ(s.BorderRadius, 0.0);
    EXPECT_EQ(s.RadiusOfReceptiveField, 0.0);
    EXPECT_EQ(s.MaxDelay, 18.0 / 26.0);
    EXPECT_EQ(std::count_if(s.SomaDistance.begin(), s.SomaDistance.end(), [](double v) { return v >= 0; }), 1);
    EXPECT_EQ(s.SomaDistance[PixelIndex(250, 250)], 18.0);
    // The ring drawn at radius 0 still covers the centre and its four direct neighbours, but
    // neither a diagonal neighbour nor a pixel two steps away.
    for (auto [x, y] : {std::pair{250, 250}, {249, 250}, {251, 250}, {250, 249}, {250, 251}})
        EXPECT_EQ(RawColor(rf, x, y), kBlue) << x << "," << y;
    EXPECT_EQ(RawColor(rf, 251, 251), kBlack);
    EXPECT_EQ(RawColor(rf, 252, 250), kBlack);
}

TEST_F(ReferenceModel, ZeroWaveParameterFailsBeforeAnythingChanges)
{
    ref::CreateNeuron(s, rf);
    // Snapshot of the weights and the picture from a good run, to show that the failing calls
    // leave both as they were.
    const auto weight = s.Weight;
    ImageBuffer before(ImageWidth, ImageHeight);
    before.Assign(rf);

    // Each pass makes exactly one of the two parameters zero and restores the other to its
    // default.
    for (int which : {1, 2}) {
        SCOPED_TRACE(which);
        s.Parameter1 = which == 1 ? 0 : 11;
        s.Parameter2 = which == 2 ? 0 : 13;
        // The flags are set to the opposite of what a run would leave: the failing call is
        // expected to clear DelayOrderValid anyway, yet leave StimulusStale false.
        s.DelayOrderValid = true;
        s.StimulusStale = false;
        try {
            ref::CreateNeuron(s, rf);
            ADD_FAILURE() << "no error raised";
        } catch (const MathError& e) {
            EXPECT_EQ(std::string(e.what()), kDivisionByZeroMessage);
        }
        EXPECT_FALSE(s.DelayOrderValid);
        EXPECT_FALSE(s.StimulusStale);
        EXPECT_EQ(s.BorderRadius, 106.0);
        EXPECT_EQ(s.Weight, weight);
        EXPECT_TRUE(rf.SamePixels(before));
        // The picture must be out of its update even though the call threw part way.
        EXPECT_FALSE(rf.InUpdate());
    }
}

TEST_F(ReferenceModel, GeneratorsClearThePSTHOnlyWhenRunOnTheirOwn)
{
    // Bin 0 keeps its 7 either way; bins 1 and up are zeroed only when no PSTH computation is
    // under way.
    for (bool inProgress : {false, true}) {
        SCOPED_TRACE(inProgress);
        std::fill(s.PSTH.begin(), s.PSTH.end(), 7.0);
        s.PSTHInProgress = inProgress;
        ref::CreateStimulus(s, rf, stim);
        EXPECT_EQ(s.PSTH[0], 7.0);
        const double expected = inProgress ? 7.0 : 0.0;
        EXPECT_EQ(std::count(s.PSTH.begin() + 1, s.PSTH.end(), expected), PSTHLength - 1);
    }
}

// ---------------------------------------------------------------- stimulus

TEST_F(ReferenceModel, DefaultSpotAndItsInversion)
{
    ref::CreateStimulus(s, rf, stim);
    // The spot's edge is inclusive: a pixel at distance exactly 36 is lit, one at 37 is dark, in
    // each direction tested.
    EXPECT_EQ(s.Stimulus[PixelIndex(250, 184)], 1.0); // distance exactly 36 from (250, 220)
    EXPECT_EQ(s.Stimulus[PixelIndex(250, 183)], 0.0);
    EXPECT_EQ(s.Stimulus[PixelIndex(286, 220)], 1.0);
    EXPECT_EQ(s.Stimulus[PixelIndex(287, 220)], 0.0);
    EXPECT_EQ(s.Stimulus[PixelIndex(250, 256)], 1.0);
    EXPECT_EQ(s.Stimulus[PixelIndex(250, 257)], 0.0);
    EXPECT_FALSE(s.StimulusStale);
    EXPECT_TRUE(s.PSTHStale);

    // Lit pixels are the field's colour with every channel raised by 200
    // (at most 255); dark pixels keep the field's colour.
    for (int y = 0; y < ImageHeight; ++y) {
        for (int x = 0; x < ImageWidth; ++x) {
            const Color field = RawColor(rf, x, y);
            Color expected = field;
            if (s.Stimulus[PixelIndex(x, y)] > 0)
                expected = RGBToColor(std::min(RedOf(field) + 200, 255), std::min(GreenOf(field) + 200, 255),
                                      std::min(BlueOf(field) + 200, 255));
            ASSERT_EQ(RawColor(stim, x, y), expected) << x << "," << y;
        }
    }

    // Inversion maps each value v to 1 - v, which swaps lit and dark for values of 0 and 1.
    const auto normal = s.Stimulus;
    s.InvertedStimulus = 1;
    ref::CreateStimulus(s, rf, stim);
    for (int i = 0; i < PixelCount; ++i)
        ASSERT_EQ(s.Stimulus[i], 1.0 - normal[i]) << i;
}

TEST_F(ReferenceModel, VerticalGratingStripes)
{
    s.StimulusType = GratingStimulus;
    s.StimulusRotationAngle = 0;
    ref::CreateStimulus(s, rf, stim);

    // With the default radius of 36 each stripe spans its middle column ±36 (73 columns, both ends
    // lit), with middles at 106, 250 and 394, that is 144 apart; the same columns are lit in every
    // row.
    auto lit = [](int x) { return (x >= 70 && x <= 142) || (x >= 214 && x <= 286) || (x >= 358 && x <= 430); };
    for (int y : {0, 220, 499}) {
        for (int x = 0; x < ImageWidth; ++x)
            ASSERT_EQ(s.Stimulus[PixelIndex(x, y)], lit(x) ? 1.0 : 0.0) << x << "," << y;
    }
}

TEST_F(ReferenceModel, GratingOfZeroWidthFailsAtTheFirstPixel)
{
    struct Case {
        double xOffset;
        const char* message;
    };
    // u at pixel (0, 0) is the centre's column: 250, or 0 when the centre is column 0.
    const Case cases[] = {{0, kDivisionByZeroMessage}, {-250, kInvalidOperationMessage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A good circular stimulus is drawn first so that there is a known Stimulus array and stim
        // picture to compare with after the failure.
        s.StimulusType = CircularStimulus;
        s.RadiusOfStimulus = 36;
        ref::CreateStimulus(s, rf, stim);
        const auto before = s.Stimulus;

        s.StimulusType = GratingStimulus;
        s.RadiusOfStimulus = 0;
        s.StimulusXOffset = c.xOffset;
        try {
            ref::CreateStimulus(s, rf, stim);
            ADD_FAILURE() << "no error raised";
        } catch (const MathError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The failed pass leaves the Stimulus array untouched but marks the stimulus and the PSTH
        // stale.
        EXPECT_EQ(s.Stimulus, before);
        EXPECT_TRUE(s.StimulusStale);
        EXPECT_TRUE(s.PSTHStale);
        EXPECT_FALSE(stim.InUpdate());
        EXPECT_TRUE(SameBytes(stim, rf)); // the copy made before the pass
        // Restored so that the next case and the final call start from the centred grating.
        s.StimulusXOffset = 0;
    }
    // The image stays usable.
    s.RadiusOfStimulus = 36;
    EXPECT_NO_THROW(ref::CreateStimulus(s, rf, stim));
}

TEST_F(ReferenceModel, CanvasAndRawPixelPassesPaintTheSameBytes)
{
    struct Case {
        int type;
        double angle;
        int inverted;
        double xOffset, yOffset;
    };
    const Case cases[] = {{CircularStimulus, 0, 0, -3.5, 30}, {GratingStimulus, 45, 1, 10.7, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        s.StimulusType = c.type;
        s.StimulusRotationAngle = c.angle;
        s.InvertedStimulus = c.inverted;
        s.StimulusXOffset = c.xOffset;
        s.StimulusYOffset = c.yOffset;

        // The value 1 takes the raw-pixel pass and 2 the canvas pass; the fractional offsets check
        // that both round the same pixels to lit.
        s.LinuxGraphicsEngine = 1;
        ref::CreateStimulus(s, rf, stim);
        const auto rawStimulus = s.Stimulus;
        ImageBuffer rawField(ImageWidth, ImageHeight), rawStim(ImageWidth, ImageHeight);
        // Assign takes copies, so the second pass cannot change the snapshots.
        rawField.Assign(rf);
        rawStim.Assign(stim);

        // Start the canvas pass from different contents, so that nothing is left over.
        rf.ClearToWhite();
        stim.ClearToWhite();
        s.LinuxGraphicsEngine = 2;
        ref::CreateStimulus(s, rf, stim);
        EXPECT_EQ(s.Stimulus, rawStimulus);
        EXPECT_TRUE(SameBytes(rf, rawField));
        EXPECT_TRUE(SameBytes(stim, rawStim));
    }
}

// ---------------------------------------------------------------- delay sort

TEST(ReferenceSort, SortsAndCarriesTheOrderAlong)
{
    // A fixed seed makes the random keys, and so any failure, repeat from run to run.
    std::mt19937 random(12345);
    std::vector<std::vector<double>> inputs = {{}, {3.0}, {2.0, 1.0}};
    for (int n : {15, 16, 17, 18, 33, 1000, 5000}) {
        std::vector<double> v(n);
        for (double& x : v)
            x = double(random() % 7); // many equal keys
        inputs.push_back(v);
        std::vector<double> w(n);
        for (int i = 0; i < n; ++i)
            w[i] = n - i; // descending
        inputs.push_back(w);
        inputs.push_back(std::vector<double>(n, 0.5)); // all equal
    }
    for (const std::vector<double>& input : inputs) {
        SCOPED_TRACE(input.size());
        std::vector<double> delay = input;
        std::vector<std::int32_t> order(input.size());
        // The order starts as the identity, so after sorting order[k] names the original index of
        // the k-th smallest delay.
        std::iota(order.begin(), order.end(), 0);
        ref::SortDelays(delay, order);

        std::vector<double> expected = input;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(delay, expected);
        // Sorting a copy of the order and finding 0, 1, 2 … proves it is a permutation: no index
        // lost or repeated.
        std::vector<std::int32_t> seen = order;
        std::sort(seen.begin(), seen.end());
        for (size_t i = 0; i < seen.size(); ++i)
            ASSERT_EQ(seen[i], std::int32_t(i));
        // With equal keys any arrangement among them passes; only the pairing of each delay with
        // its index is checked, not stability.
        for (size_t k = 0; k < delay.size(); ++k)
            ASSERT_EQ(delay[k], input[order[k]]) << k;
    }
}

// ---------------------------------------------------------------- PSTH

TEST_F(ReferenceModel, PSTHTimingFollowsTheTimeScale)
{
    struct Case {
        double timeScale;
        int offBin, binCount;
    };
    // The off time is 58.6459 whatever the scale, and the bin counts are truncated: 58.6459 / 0.3
    // = 195.5 gives bin 195 and 117.29 / 0.3 = 391.0 gives 390 bins; at 0.001 the count of 117291
    // is cut to 1024.
    const Case cases[] = {{0.3, 195, 390}, {1.0, 58, 117}, {0.001, 58645, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        s.TimeScale = c.timeScale;
        EXPECT_TRUE(ref::CalculatePSTH(s, rf, stim));
        EXPECT_NEAR(s.StimulusOffTime, 58.6459, 5e-5);
        EXPECT_EQ(s.PSTHDuration, 2 * s.StimulusOffTime);
        EXPECT_EQ(s.StimulusOffBin, c.offBin);
        EXPECT_EQ(s.ComputedBinCount, c.binCount);
        EXPECT_EQ(s.PSTH[0], s.SpontaneousActivity);
        // Bins past the computed ones, and bin 0, hold only the spontaneous activity.
        for (int j = c.binCount; j < PSTHLength; ++j)
            ASSERT_EQ(s.PSTH[j], s.SpontaneousActivity) << j;
        EXPECT_FALSE(s.PSTHInProgress);
        EXPECT_FALSE(s.PSTHStale);
        EXPECT_TRUE(s.DelayOrderValid);
    }
}

TEST_F(ReferenceModel, PSTHSortsTheDelaysOfTheCurrentField)
{
    ref::CreateStimulus(s, rf, stim);
    const auto delay = s.Delay;
    ref::CalculatePSTH(s, rf, stim);

    // The delays are sorted in place; DelayOrder maps each sorted position back to its pixel, and
    // the sorted stimulus and weight-times-stimulus arrays follow the same order.
    ASSERT_TRUE(std::is_sorted(s.Delay.begin(), s.Delay.end()));
    for (int k = 0; k < PixelCount; ++k) {
        const int o = s.DelayOrder[k];
        ASSERT_EQ(s.Delay[k], delay[o]) << k;
        ASSERT_EQ(s.SortedStimulus[k], s.Stimulus[o]) << k;
        ASSERT_EQ(s.SortedStimulusWeight[k], s.Weight[o] * s.Stimulus[o]) << k;
    }
    // upper_bound on 0 gives the first delay strictly above 0, skipping the zero delays of every
    // pixel outside the field; a disc of radius 106 holds only about 35,300 pixels, hence more
    // than 200000 zeros.
    const int firstPositive = int(std::upper_bound(s.Delay.begin(), s.Delay.end(), 0.0) - s.Delay.begin());
    EXPECT_EQ(s.FirstPositiveDelayIndex, firstPositive);
    EXPECT_GT(firstPositive, 200000); // the pixels outside the field

    // Taken from the unsorted copy: the smallest positive delay among lit pixels.
    double minLit = LargestDouble;
    for (int i = 0; i < PixelCount; ++i)
        if (s.Stimulus[i] > 0 && delay[i] > 0)
            minLit = std::min(minLit, delay[i]);
    EXPECT_EQ(s.MinLitDelay, minLit);
}

TEST_F(ReferenceModel, WholeFieldLitRisesToTheSumOfWeightsAndFallsBack)
{
    // A spot of radius 600 centred on the field lights every pixel of the image.
    s.RadiusOfStimulus = 600;
    s.StimulusYOffset = 0;
    s.SpontaneousActivity = 30;
    ASSERT_TRUE(ref::CalculatePSTH(s, rf, stim));

    double total = 0;
    for (int i = 0; i < PixelCount; ++i)
        total += s.Weight[i];
    for (int j = 1; j < s.ComputedBinCount; ++j) {
        const double t = j * s.TimeScale;
        // Once the largest delay has passed every weight has arrived, and once it has passed again
        // after the off time every one has left; the 1e-9 tolerance allows for a different order
        // of summation.
        if (t >= s.MaxDelay && t <= s.StimulusOffTime) {
            ASSERT_NEAR(s.PSTH[j], total + 30, 1e-9) << j;
        }
        if (t - s.StimulusOffTime >= s.MaxDelay) {
            ASSERT_NEAR(s.PSTH[j], 30, 1e-9) << j;
        }
    }
    // ResponseAtStimulusOff leaves out the spontaneous activity, which is why 30 is added back
    // before an exact comparison.
    EXPECT_EQ(s.ResponseAtStimulusOff + 30, s.PSTH[s.StimulusOffBin]);
}

TEST_F(ReferenceModel, DelayEqualToTheBinTimeHasArrived)
{
    // No soma distance and speed 10: the four neighbours of the centre have
    // delay 1 / 10, which is exactly the time of bin 1 at time scale 0.1.
    s.DistanceToSoma = 0;
    s.Parameter1 = 10;
    s.Parameter2 = 15;
    s.TimeScale = 0.1;
    s.SpontaneousActivity = 0;
    s.StimulusYOffset = 0;
    s.RadiusOfStimulus = 1;
    ASSERT_TRUE(ref::CalculatePSTH(s, rf, stim));

    // The four neighbours lie at the same distance, so one weight stands for all four; the exact
    // left-to-right sum shows a delay equal to the bin time counts as arrived, while the centre,
    // at delay 0, adds nothing.
    const double w = s.Weight[PixelIndex(251, 250)];
    EXPECT_EQ(s.MinLitDelay, 0.1);
    EXPECT_EQ(s.PSTH[0], 0.0);
    EXPECT_EQ(s.PSTH[1], ((w + w) + w) + w);
}

TEST_F(ReferenceModel, StimulusMissingTheFieldLeavesOnlySpontaneousActivity)
{
    // An offset of 250 moves the spot's centre to column 500, and a radius of 5 keeps it far from
    // the border at 106.
    s.StimulusXOffset = 250;
    s.RadiusOfStimulus = 5;
    EXPECT_FALSE(ref::CalculatePSTH(s, rf, stim));
    EXPECT_EQ(s.MinLitDelay, 0.0);
    for (int j = 0; j < PSTHLength; ++j)
        ASSERT_EQ(s.PSTH[j], s.SpontaneousActivity) << j;
}

// ---------------------------------------------------------------- experiment

// The average the experiment stores for one radius, from a display-mode PSTH.
double AverageAtRadius(ModelState& s, ImageBuffer& rf, ImageBuffer& stim, double radius)
{
    // The average runs over the half-open bin range [PSTHBegin, PSTHEnd); with 2 and 12 that is 10
    // bins.
    s.RadiusOfStimulus = radius;
    ref::CalculatePSTH(s, rf, stim);
    double sum = 0;
    for (int k = s.PSTHBegin; k < s.PSTHEnd; ++k)
        sum += s.PSTH[k];
    return sum / (s.PSTHEnd - s.PSTHBegin);
}

TEST_F(ReferenceModel, ExperimentMeasuresEveryRadiusBelowTheField)
{
    // A small field (radius 11) keeps the run short.
    s.DistanceToSoma = 0;
    s.Parameter1 = 4;
    s.Parameter2 = 4;
    s.PSTHBegin = 2;
    s.PSTHEnd = 12;
    s.StimulusXOffset = 40;
    s.StimulusYOffset = -7;
    ref::CreateNeuron(s, rf);
    const double fieldRadius = s.RadiusOfReceptiveField;
    ASSERT_GT(fieldRadius, 4);
    ASSERT_LT(fieldRadius, 30);
    // The experiment steps the radius from 0 to this value minus one, one stored average for each
    // step.
    const int radii = int(std::ceil(fieldRadius));

    EXPECT_EQ(ref::RunExperiment(s, rf, stim), radii);
    EXPECT_TRUE(s.PSTHDisplayMode);
    // The experiment centres the stimulus and leaves the radius at the count of steps it ran.
    EXPECT_EQ(s.StimulusXOffset, 0.0);
    EXPECT_EQ(s.StimulusYOffset, 0.0);
    EXPECT_EQ(s.RadiusOfStimulus, double(radii));
    EXPECT_EQ(s.ExperimentIndex, radii);
    for (int r = radii; r < ExperimentLength; ++r)
        ASSERT_EQ(s.ExperimentResults[r], 0.0) << r;

    // Copied first, because AverageAtRadius recomputes the PSTH and changes the state; each stored
    // result must equal an exact re-run at that radius with the centred stimulus the experiment
    // left.
    const std::vector<double> results = s.ExperimentResults;
    for (int r = 0; r < radii; ++r)
        EXPECT_EQ(results[r], AverageAtRadius(s, rf, stim, r)) << r;
}

TEST_F(ReferenceModel, StoppedExperimentKeepsTheStepsItRan)
{
    // Results are filled with 5 beforehand, so zeros found later prove the experiment clears every
    // slot it does not run.
    std::fill(s.ExperimentResults.begin(), s.ExperimentResults.end(), 5.0);
    // The last argument stops the run after three steps, radii 0, 1 and 2.
    EXPECT_EQ(ref::RunExperiment(s, rf, stim, 3), 3);
    EXPECT_TRUE(s.PSTHDisplayMode);
    EXPECT_EQ(s.RadiusOfStimulus, 3.0);
    for (int r = 0; r < 3; ++r)
        EXPECT_NE(s.ExperimentResults[r], 0.0) << r;
    for (int r = 3; r < ExperimentLength; ++r)
        ASSERT_EQ(s.ExperimentResults[r], 0.0) << r;
}

TEST_F(ReferenceModel, ExperimentOnAFieldOfRadiusZeroRunsNoStep)
{
    // The same parameters as the single-sign profile give a field of radius 0, so not even radius
    // 0 is measured.
    s.Parameter1 = 26;
    s.Parameter2 = 15;
    ref::CreateNeuron(s, rf);
    std::fill(s.ExperimentResults.begin(), s.ExperimentResults.end(), 5.0);
    EXPECT_EQ(ref::RunExperiment(s, rf, stim), 0);
    EXPECT_EQ(std::count(s.ExperimentResults.begin(), s.ExperimentResults.end(), 0.0), ExperimentLength);
    EXPECT_TRUE(s.PSTHDisplayMode);
}

} // namespace
} // namespace tessivo

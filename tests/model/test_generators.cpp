// Receptive field and stimulus: the worked numbers, the error paths and the
// state they leave, and the two pixel-writing modes.

#include "simulation_fixture.h"

#include "model/errors.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tessivo;
using tessivo::testing::SameBytes;
using tessivo::testing::SimulationFixture;

namespace {

// Column of the centre row at planar distance d to the right of the centre.
int RightOf(int d)
{
    return ImageWidth / 2 + d;
}

// Returns the first and last lit column of each run along row y, in pairs. An unlit row gives an
// empty vector, and lit columns 3 to 5 alone give {3, 5}. The tests call it on rows of spots and
// stripes to check their edges.
std::vector<int> LitRuns(const ModelState& s, int y)
{
    // Alternating first and last lit column of each lit run along row y.
    std::vector<int> runs;
    // Says whether column x - 1 was lit, so a run opens on an unlit-to-lit step and closes on a
    // lit-to-unlit step.
    bool inRun = false;
    for (int x = 0; x < ImageWidth; ++x) {
        // Only a strictly positive stimulus value counts as lit.
        const bool lit = s.Stimulus[size_t(PixelIndex(x, y))] > 0;
        if (lit && !inRun)
            runs.push_back(x);
        // The run ended at the column before this one, so its last lit column is x - 1.
        if (!lit && inRun)
            runs.push_back(x - 1);
        inRun = lit;
    }
    // A run that reaches the last column never meets an unlit pixel, so it is closed here. Without
    // this step the vector would end on an unmatched start.
    if (inRun)
        runs.push_back(ImageWidth - 1);
    return runs;
}

} // namespace

using ReceptiveField = SimulationFixture;

TEST_F(ReceptiveField, DefaultsGiveTheDocumentedField)
{
    simulation.CreateNeuron();
    EXPECT_EQ(state.BorderRadius, 106);
    EXPECT_EQ(state.RadiusOfReceptiveField, 106);
    EXPECT_EQ(view.fieldTrackBarMaximum, 106);
    EXPECT_NEAR(state.MaxDelay, std::sqrt(106.0 * 106 + 18 * 18) / 11, 1e-12);
    EXPECT_NEAR(state.MaxDelay, 9.7743, 1e-4);

    // At the centre pixel the planar distance is 0, so its soma distance is the depth alone, 18,
    // and its delay is 18 / 11.
    const size_t centre = size_t(PixelIndex(250, 250));
    EXPECT_EQ(state.SomaDistance[centre], 18);
    EXPECT_EQ(state.Delay[centre], 18.0 / 11);
    EXPECT_NEAR(state.Weight[centre], 0.2859, 1e-4);
    EXPECT_EQ(images.ReceptiveFieldImage.Pixel(250, 250), RGBToColor(0, 255, 0));

    // The blue ring straddles the border: 105 inside, 107 outside, both blue.
    const size_t inside = size_t(PixelIndex(RightOf(105), 250));
    // Columns 105 and 107 lie one pixel either side of the border at 106. They show that a
    // SomaDistance of -1 marks a pixel outside the field, whose delay and both weights are zeroed.
    const size_t outside = size_t(PixelIndex(RightOf(107), 250));
    EXPECT_GT(state.SomaDistance[inside], 0);
    EXPECT_NE(state.Weight[inside], 0);
    EXPECT_EQ(state.SomaDistance[outside], -1);
    EXPECT_EQ(state.Delay[outside], 0);
    EXPECT_EQ(state.Weight[outside], 0);
    EXPECT_EQ(state.SecondWeight[outside], 0);
    EXPECT_EQ(images.ReceptiveFieldImage.Pixel(RightOf(105), 250), kBlue);
    EXPECT_EQ(images.ReceptiveFieldImage.Pixel(RightOf(107), 250), kBlue);
    // At 108 the ring has already ended, so on this row it is no wider than columns 105 to 107.
    EXPECT_EQ(images.ReceptiveFieldImage.Pixel(RightOf(108), 250), kBlack);

    // After a field is built only the field is current: the stimulus and PSTH must be recomputed
    // and the delay order rebuilt.
    EXPECT_FALSE(state.ReceptiveFieldStale);
    EXPECT_TRUE(state.StimulusStale);
    EXPECT_TRUE(state.PSTHStale);
    EXPECT_FALSE(state.DelayOrderValid);
}

// A soma 50 deep widens the border to 172 and makes the centre weight negative. The centre is then
// drawn in pure red, not green.
TEST_F(ReceptiveField, SomaFarAwayTurnsTheCentreRed)
{
    state.DistanceToSoma = 50;
    simulation.CreateNeuron();
    EXPECT_EQ(state.BorderRadius, 172);
    EXPECT_LT(state.Weight[size_t(PixelIndex(250, 250))], 0);
    const Color centre = images.ReceptiveFieldImage.Pixel(250, 250);
    EXPECT_GT(RedOf(centre), 0);
    EXPECT_EQ(GreenOf(centre), 0);
    EXPECT_EQ(BlueOf(centre), 0);
}

TEST_F(ReceptiveField, OneSignChangeLeavesOnlyTheCentre)
{
    // With these two parameters the border radius falls to 0, so only the centre pixel has a soma
    // distance of 0 or more. The maximum delay is that one pixel's 18 / 26.
    state.Parameter1 = 26;
    state.Parameter2 = 15;
    simulation.CreateNeuron();
    EXPECT_EQ(state.BorderRadius, 0);
    EXPECT_EQ(state.RadiusOfReceptiveField, 0);
    EXPECT_EQ(view.fieldTrackBarMaximum, 0);
    EXPECT_EQ(state.MaxDelay, 18.0 / 26);
    int inside = 0;
    for (double s : state.SomaDistance)
        inside += s >= 0;
    EXPECT_EQ(inside, 1);
    // A ring drawn around a zero-radius field covers the centre and its four direct neighbours,
    // while the diagonal neighbour stays black.
    for (auto [x, y] : {std::pair{250, 250}, {249, 250}, {251, 250}, {250, 249}, {250, 251}})
        EXPECT_EQ(images.ReceptiveFieldImage.Pixel(x, y), kBlue) << x << "," << y;
    EXPECT_EQ(images.ReceptiveFieldImage.Pixel(251, 251), kBlack);
}

TEST_F(ReceptiveField, NoDecayMakesBothWeightsEqual)
{
    // A zero decay makes the second weight array equal the first, element by element.
    state.ExponentialDecay = 0;
    simulation.CreateNeuron();
    EXPECT_EQ(state.SecondWeight, state.Weight);
}

TEST_F(ReceptiveField, ZeroWaveParameterFailsBeforeChangingAnything)
{
    // A full computation first, so the failed calls can be compared against a finished state.
    simulation.CalculatePSTH();
    const auto weights = state.Weight;
    ImageBuffer before(ImageWidth, ImageHeight);
    before.Assign(images.ReceptiveFieldImage);
    const bool stimulusStale = state.StimulusStale;

    // The loop runs through member pointers so each wave parameter is zeroed on its own, under the
    // same checks.
    for (auto zero : {&ModelState::Parameter1, &ModelState::Parameter2}) {
        state.*zero = 0;
        try {
            simulation.CreateNeuron();
            FAIL() << "no error";
        } catch (const MathError& e) {
            EXPECT_STREQ(e.what(), "Floating point division by zero");
        }
        // The division error leaves the zero in place and leaves weights, image and stimulus flag
        // as they were. The image is out of update mode and the delay order is marked invalid.
        EXPECT_EQ(state.*zero, 0);
        EXPECT_EQ(state.Weight, weights);
        EXPECT_TRUE(images.ReceptiveFieldImage.SamePixels(before));
        EXPECT_FALSE(state.DelayOrderValid);
        EXPECT_EQ(state.StimulusStale, stimulusStale);
        EXPECT_FALSE(images.ReceptiveFieldImage.InUpdate());
        // Both defaults are restored so the next pass zeroes only its own parameter.
        state.Parameter1 = DefaultParameter1;
        state.Parameter2 = DefaultParameter2;
    }
}

TEST_F(ReceptiveField, RunOnItsOwnClearsThePSTHButNotFromInsideAComputation)
{
    simulation.CalculatePSTH();
    // A full PSTH computation builds the field without counting a table clear.
    EXPECT_EQ(view.psthTableClears, 0) << "the PSTH computation leaves its outputs alone";
    // Bin 0 gets a marker value, so the test can tell which bins the clear touches. It survives,
    // while bins 1 onward are zeroed and the PSTH image is painted white.
    state.PSTH[0] = 12.5;
    simulation.CreateNeuron();
    EXPECT_EQ(view.psthTableClears, 1);
    EXPECT_EQ(state.PSTH[0], 12.5);
    for (int i = 1; i < PSTHLength; ++i)
        ASSERT_EQ(state.PSTH[size_t(i)], 0) << i;
    const ImageBuffer& psth = images.PSTHImage;
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x)
            ASSERT_EQ(psth.Pixel(x, y), kWhite) << x << "," << y;

    simulation.CreateStimulus(); // its field generation clears too
    // A stimulus computation raises the count from 1 to 3, two more clears.
    EXPECT_EQ(view.psthTableClears, 3);
}

TEST_F(ReceptiveField, ShownOnlyOnItsOwnPage)
{
    // The page on show is what the front end says; the stored ActivePage is
    // only the page a file remembers.
    simulation.SetShownPage(StimulusPage);
    // The stored page is set to the opposite of the shown page each time, so only the shown page
    // can decide whether the field image is displayed.
    state.ActivePage = ReceptiveFieldPage;
    simulation.CreateNeuron();
    EXPECT_TRUE(view.shown.empty());
    simulation.SetShownPage(ReceptiveFieldPage);
    state.ActivePage = StimulusPage;
    simulation.CreateNeuron();
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0], &images.ReceptiveFieldImage);
}

using Stimulus = SimulationFixture;

TEST_F(Stimulus, DefaultSpotEdge)
{
    // Default spot: centre (250, 220) and radius 36. Rows 184 and 256 are exactly 36 away and are
    // lit, so the edge includes the radius itself.
    simulation.CreateStimulus();
    // Centre (250, 220); (250, 184) lies exactly 36 away.
    EXPECT_EQ(state.Stimulus[size_t(PixelIndex(250, 184))], 1.0);
    EXPECT_EQ(state.Stimulus[size_t(PixelIndex(250, 183))], 0.0);
    EXPECT_EQ(state.Stimulus[size_t(PixelIndex(250, 256))], 1.0);
    EXPECT_EQ(state.Stimulus[size_t(PixelIndex(250, 257))], 0.0);
    EXPECT_FALSE(state.StimulusStale);
    EXPECT_TRUE(state.PSTHStale);
    EXPECT_FALSE(state.DelayOrderValid);
    // The grating stripe width becomes 72, twice the default radius of 36.
    EXPECT_EQ(state.GratingStripeWidth, 72);
}

TEST_F(Stimulus, InversionGivesTheComplement)
{
    // Both stimulus types are checked: inverting gives 1 - v at every pixel.
    for (int type : {CircularStimulus, GratingStimulus}) {
        state.StimulusType = type;
        state.InvertedStimulus = 0;
        simulation.CreateStimulus();
        const auto normal = state.Stimulus;
        state.InvertedStimulus = 5; // any non-zero value inverts
        simulation.CreateStimulus();
        for (int i = 0; i < PixelCount; ++i)
            ASSERT_EQ(state.Stimulus[size_t(i)], 1.0 - normal[size_t(i)]) << type << " " << i;
    }
}

TEST_F(Stimulus, OffsetsMoveInWholePixelsByFloor)
{
    struct Case {
        double offset;
        int centreColumn;
    };
    // A zero radius lights one pixel, so the lit run on row 250 is a single column, 250 plus the
    // floored offset. For example, 10.7 gives 260, -0.5 gives 249 and -3.5 gives 246.
    state.RadiusOfStimulus = 0;
    state.StimulusYOffset = 0;
    for (Case c : {Case{10.7, 260}, Case{-0.5, 249}, Case{0, 250}, Case{-3.5, 246}}) {
        state.StimulusXOffset = c.offset;
        simulation.CreateStimulus();
        EXPECT_EQ(LitRuns(state, 250), (std::vector<int>{c.centreColumn, c.centreColumn})) << c.offset;
    }
}

TEST_F(Stimulus, VerticalGratingStripes)
{
    state.StimulusType = GratingStimulus;
    state.StimulusRotationAngle = 0;
    simulation.CreateStimulus();
    // Lit stripes of 73 columns each repeat every 144 columns, and the stripe 214 to 286 is
    // centred on column 250 ± 36. Every row gives the same runs because the stripes are vertical.
    const std::vector<int> expected{70, 142, 214, 286, 358, 430};
    for (int y : {0, 220, 499})
        EXPECT_EQ(LitRuns(state, y), expected) << y;
}

TEST_F(Stimulus, HorizontalGratingCentredOnTheStimulusRow)
{
    state.StimulusType = GratingStimulus;
    state.StimulusRotationAngle = 90;
    simulation.CreateStimulus();
    // cy = 220: the lit stripe n = 0 spans rows 184 .. 256. Off the centre
    // column cos 90 degrees is not exactly 0, which tips the boundary rows.
    for (int x : {0, 250, 499}) {
        EXPECT_EQ(state.Stimulus[size_t(PixelIndex(x, 220))], 1.0);
        EXPECT_EQ(state.Stimulus[size_t(PixelIndex(x, 185))], 1.0);
        EXPECT_EQ(state.Stimulus[size_t(PixelIndex(x, 255))], 1.0);
        EXPECT_EQ(state.Stimulus[size_t(PixelIndex(x, 257))], 0.0);
        EXPECT_EQ(state.Stimulus[size_t(PixelIndex(x, 183))], 0.0);
    }
    EXPECT_EQ(state.Stimulus[size_t(PixelIndex(250, 184))], 1.0);
    EXPECT_EQ(state.Stimulus[size_t(PixelIndex(250, 256))], 1.0);
}

TEST_F(Stimulus, BrighteningOfLitPixels)
{
    // A radius of 600 lights the whole grid, so every field colour is shown brightened. Each 0
    // channel becomes 200 and each 255 stays 255: green (0,255,0) becomes (200,255,200), black
    // becomes grey and blue becomes (200,200,255).
    state.RadiusOfStimulus = 600;
    simulation.CreateStimulus();
    const ImageBuffer& image = images.StimulusImage;
    EXPECT_EQ(image.Pixel(250, 250), RGBToColor(200, 255, 200));          // green centre
    EXPECT_EQ(image.Pixel(0, 0), RGBToColor(200, 200, 200));              // black outside
    EXPECT_EQ(image.Pixel(RightOf(107), 250), RGBToColor(200, 200, 255)); // blue ring
}

TEST_F(Stimulus, ZeroWidthGratingFailsAndLeavesTheImageUsable)
{
    simulation.CreateStimulus();
    const auto before = state.Stimulus;
    state.StimulusType = GratingStimulus;
    state.RadiusOfStimulus = 0;
    try {
        simulation.CreateStimulus();
        FAIL() << "no error";
    } catch (const MathError& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
    // After the division error the stimulus values and stale flags are as they were. The stimulus
    // image holds the field image's bytes and is out of update mode.
    EXPECT_EQ(state.Stimulus, before);
    EXPECT_TRUE(state.StimulusStale);
    EXPECT_TRUE(state.PSTHStale);
    EXPECT_TRUE(SameBytes(images.StimulusImage, images.ReceptiveFieldImage));
    EXPECT_FALSE(images.StimulusImage.InUpdate());

    // u is exactly 0 at the first pixel when the stimulus centre sits there.
    state.StimulusXOffset = -250;
    state.StimulusYOffset = 250;
    try {
        simulation.CreateStimulus();
        FAIL() << "no error";
    } catch (const MathError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }

    state.RadiusOfStimulus = 36;
    state.StimulusXOffset = 0;
    // A non-zero radius recovers; the y offset of 250 left from the last case still gives a valid
    // stimulus, which clears the stale flag.
    EXPECT_NO_THROW(simulation.CreateStimulus());
    EXPECT_FALSE(state.StimulusStale);
}

TEST_F(Stimulus, RadiusZeroSpotLightsOnlyItsCentre)
{
    state.RadiusOfStimulus = 0;
    simulation.CreateStimulus();
    int lit = 0;
    for (double v : state.Stimulus)
        lit += v > 0;
    EXPECT_EQ(lit, 1);
    // The one lit pixel is the default centre (250, 220).
    EXPECT_EQ(state.Stimulus[size_t(PixelIndex(250, 220))], 1.0);
}

// Raw row access and per-pixel canvas access paint the same bytes.
struct PixelModes : ::testing::TestWithParam<int> { };

TEST_P(PixelModes, RawAndCanvasGiveIdenticalImages)
{
    // Two independent models: only the second switches its graphics engine setting to 2, and both
    // get the same non-default type, angle and soma depth.
    ModelState raw, canvas;
    ModelImages rawImages, canvasImages;
    Simulation rawSimulation(raw, rawImages);
    Simulation canvasSimulation(canvas, canvasImages);
    canvas.LinuxGraphicsEngine = 2;
    for (ModelState* s : {&raw, &canvas}) {
        s->StimulusType = GetParam();
        s->StimulusRotationAngle = 30;
        s->DistanceToSoma = 30;
    }
    rawSimulation.CreateStimulus();
    canvasSimulation.CreateStimulus();
    EXPECT_TRUE(SameBytes(rawImages.ReceptiveFieldImage, canvasImages.ReceptiveFieldImage));
    EXPECT_TRUE(SameBytes(rawImages.StimulusImage, canvasImages.StimulusImage));
}

INSTANTIATE_TEST_SUITE_P(BothStimulusTypes, PixelModes, ::testing::Values(CircularStimulus, GratingStimulus));

// Offsets as large as a file can hold: every computation that places the
// stimulus finishes, and a spot that far out lights what one just beyond the
// grid's reach lights (nothing, or everything when inverted), in the full
// computation and in the experiment's quick step alike.
TEST_F(Stimulus, OffsetsFarBeyondAnyIntAreSafe)
{
    struct Case {
        double x;
        double y;
        int type;
        int inverted;
    };
    // The cases lie just past the int range (2147483647.5 and -2147483649.0), past
    // StimulusOffsetLimit, and at ±1e308, for both stimulus types and both inversions.
    const double huge = 1e308;
    const double limit = StimulusOffsetLimit;
    const std::vector<Case> cases = {
        {huge, -huge, CircularStimulus, 0},
        {-huge, huge, CircularStimulus, 1},
        {2147483647.5, 0, CircularStimulus, 0},
        {0, -2147483649.0, CircularStimulus, 0},
        {huge, -huge, GratingStimulus, 0},
        {-huge, huge, GratingStimulus, 1},
        {limit + 0.5, -limit - 0.5, GratingStimulus, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << " type " << c.type);
        // Each case starts from freshly initialised state, so nothing of the previous case carries
        // over.
        state.Initialise();
        state.StimulusXOffset = c.x;
        state.StimulusYOffset = c.y;
        state.StimulusType = c.type;
        state.InvertedStimulus = c.inverted;
        simulation.SetShownPage(StimulusPage);
        simulation.CalculatePSTH();
        // Copied out because the later quick step may overwrite the state's arrays.
        const std::vector<double> stimulus(state.Stimulus.begin(), state.Stimulus.end());
        for (double v : stimulus)
            ASSERT_TRUE(v == 0.0 || v == 1.0);
        if (c.type == CircularStimulus) {
            const double expected = c.inverted ? 1.0 : 0.0;
            // A circular spot that far out lights no pixel, or every pixel when inverted.
            EXPECT_EQ(std::count(stimulus.begin(), stimulus.end(), expected), PixelCount);
        }
        const std::vector<double> psth(state.PSTH.begin(), state.PSTH.end());
        // The experiment's step on the same stimulus gives the same average.
        state.PSTHBegin = 0;
        state.PSTHEnd = 30;
        simulation.SetShownPage(ExperimentPage);
        const double quick = simulation.MeasureAverage();
        double sum = 0;
        for (int k = 0; k < 30; ++k)
            sum += psth[size_t(k)];
        // The quick step must equal exactly the mean of bins 0 to 29 of the full PSTH; the range
        // end of 30 is excluded.
        EXPECT_EQ(quick, sum / 30);
    }
}

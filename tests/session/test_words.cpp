/*
 * Checks the sentences the session speaks, each against its exact text: single numbers, the live
 * strip chart, and a model state's PSTH, experiment, stimulus, receptive field, resets and live
 * average. SpokenNumber gives three significant digits with the caller's decimal separator, and
 * the longer sentences embed numbers spoken that way. ResultSentence and ResetSentence are
 * expected to repeat the words of the matching single sentences after their own lead.
 */
#include "session/words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tessivo::session {
namespace {

// One number, the separator to speak it with, and the exact expected words.
struct SpokenCase {
    const char* name;
    double value;
    char separator;
    const char* spoken;
};

TEST(Words, NumbersAreSpokenToThreeSignificantDigits)
{
    // 1234.5 becomes 1230 with no exponent, and 999.7 carries into a fourth digit as 1000; a
    // non-finite value is spoken as not a number with either separator.
    const SpokenCase cases[] = {
        {"fifteen digits", 211.273097267053, '.', "211"},
        {"small", 0.050123, '.', "0.0501"},
        {"rounded up", 1.3456, '.', "1.35"},
        {"thousands, no exponent", 1234.5, '.', "1230"},
        {"carry into a new digit", 999.7, '.', "1000"},
        {"negative", -0.028015, '.', "-0.028"},
        {"whole", 106.0, '.', "106"},
        {"zero", 0.0, '.', "0"},
        {"comma", 0.3, ',', "0,3"},
        {"negative rounding to zero digits", -0.0004996, '.', "-0.0005"},
        {"large", 1.5e20, '.', "150000000000000000000"},
        {"infinite", std::numeric_limits<double>::infinity(), '.', "not a number"},
        {"not a number", std::nan(""), ',', "not a number"},
    };
    for (const SpokenCase& c : cases)
        EXPECT_EQ(SpokenNumber(c.value, c.separator), c.spoken) << c.name;
}

// Strip points with the expected words after the shared lead; the third field of a point marks
// whether it holds a value, as the only-failures row shows.
struct StripCase {
    const char* name;
    std::vector<StripPoint> points;
    char separator;
    const char* words; // after the lead
};

TEST(Words, StripSaysTheRangeOverItsSpanAndTheValueNow)
{
    const std::string lead = "Average spike frequency over the last 20 seconds: ";
    // In the calls below the strip ends at 100 and covers the last 20, from 80. The value 3 set at
    // 70 still holds at 80 and joins 7.25, while 500 was replaced before the span. In the
    // same-when-spoken row, 20.001 and 20.004 both speak as 20, so it reads steady.
    const StripCase cases[] = {
        {"nothing yet", {}, '.', "no average"},
        {"only failures", {{95, 0, false}, {99, 0, false}}, '.', "no average"},
        {"one value", {{99, 12.345, true}}, '.', "steady at 12.3 spikes per second, now 12.3 spikes per second"},
        // A value set before the span still holds at its start; older ones are gone.
        {"held from before the span",
         {{10, 500, true}, {70, 3.0, true}, {90, 7.25, true}},
         '.',
         "from 3 to 7.25 spikes per second, now 7.25 spikes per second"},
        {"ends in a failure",
         {{85, -1.5, true}, {90, 211.27, true}, {95, 0, false}},
         '.',
         "from -1.5 to 211 spikes per second, now none"},
        {"same when spoken",
         {{85, 20.001, true}, {90, 20.004, true}},
         '.',
         "steady at 20 spikes per second, now 20 spikes per second"},
        {"comma",
         {{85, 0.5, true}, {90, 1.25, true}},
         ',',
         "from 0,5 to 1,25 spikes per second, now 1,25 spikes per second"},
    };
    for (const StripCase& c : cases)
        EXPECT_EQ(StripWords(c.points, 100, 20, c.separator), lead + c.words) << c.name;
}

// A state with the results of a computation written in by hand.
class WordsOfAState : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test starts from a default ModelState.
    ModelState s;
};

TEST_F(WordsOfAState, PSTHSaysItsPeakAfterTheFirstBinOrThatItIsFlat)
{
    EXPECT_EQ(PSTHWords(s, "PSTH computed", '.'), "PSTH computed: spike frequency 0 in every time bin");
    EXPECT_EQ(PSTHPictureWords(s, '.'), "PSTH: spike frequency 0 in every time bin");
    // Bin 0 is not one the table lists; of equal peaks the first counts.
    s.PSTH[0] = 900;
    s.PSTH[31] = 211.273;
    s.PSTH[40] = 211.273;
    // Only the picture words go on to say when the stimulus goes off.
    s.StimulusOffBin = 175;
    EXPECT_EQ(PSTHWords(s, "PSTH computed", ','), "PSTH computed: peak 211 spikes per second at time 31");
    EXPECT_EQ(PSTHPictureWords(s, ','), "PSTH: peak 211 spikes per second at time 31; stimulus on until time 175");
    EXPECT_EQ(ResultSentence(Result::PSTH, s, '.'), "PSTH computed: peak 211 spikes per second at time 31");
}

TEST_F(WordsOfAState, ExperimentSaysThePeakRadiusAndTheSuppressionIndex)
{
    s.SpontaneousActivity = 0;
    EXPECT_EQ(ExperimentWords(s, '.'), "Experiment not run yet");
    EXPECT_EQ(ExperimentSummary(s, '.'), "no radius computed");
    // Peak 40 at radius 2, 10 at the last: (40 - 10) / 40 = 0.75.
    const double averages[] = {0, 20, 40, 30, 10};
    for (int i = 0; i < 5; ++i)
        s.ExperimentResults[size_t(i)] = averages[i];
    // ExperimentIndex counts filled radii, so five entries are described as radius 0 to 4, and the
    // stopped sentence names radius 4.
    s.ExperimentIndex = 5;
    EXPECT_EQ(ExperimentWords(s, ','), "Experiment: average spike frequency by radius of stimulus from 0 to 4; "
                                       "highest response at radius 2, suppression index 0,75");
    EXPECT_EQ(ResultSentence(Result::ExperimentFinished, s, '.'),
              "Experiment finished: peak at radius 2, suppression index 0.75");
    EXPECT_EQ(ResultSentence(Result::ExperimentStopped, s, '.'),
              "Experiment stopped at radius 4: peak at radius 2, suppression index 0.75");
    // Nothing above the spontaneous activity: no index.
    s.SpontaneousActivity = 50;
    EXPECT_EQ(ExperimentSummary(s, '.'), "peak at radius 2, no response above the spontaneous activity");
    // An index past the table's end counts the table.
    s.ExperimentIndex = ExperimentLength + 7;
    // rfind with position 0 returns 0 only when the words start with this text, so the rest of the
    // sentence is not checked.
    EXPECT_EQ(
        ExperimentWords(s, '.').rfind("Experiment: average spike frequency by radius of stimulus from 0 to 1023;", 0),
        0u);
}

TEST_F(WordsOfAState, StimulusAndFieldInWords)
{
    s.StimulusType = CircularStimulus;
    s.RadiusOfStimulus = 50;
    s.StimulusXOffset = 12.5;
    s.StimulusYOffset = -3;
    EXPECT_EQ(StimulusWords(s, '.'), "Circular stimulus of radius 50 pixels");
    EXPECT_EQ(ResultSentence(Result::Stimulus, s, '.'), "Stimulus computed: circular stimulus of radius 50 pixels");
    EXPECT_EQ(StimulusPictureWords(s, ','), "Circular stimulus of radius 50 pixels, offset 12,5 pixels horizontally "
                                            "and -3 vertically, over the receptive field");
    // The grating keeps RadiusOfStimulus 50, which its words report as the stripe size.
    s.StimulusType = GratingStimulus;
    s.InvertedStimulus = 1;
    s.StimulusRotationAngle = 45;
    EXPECT_EQ(StimulusWords(s, '.'), "Inverted grating stimulus, stripes of size 50 pixels rotated by 45 degrees");
    EXPECT_EQ(StimulusSummary(s, '.'), "inverted grating stimulus, stripes of size 50 pixels rotated by 45 degrees");
    // A field value of −1 is expected to add the cannot-be-computed clause to the stimulus picture
    // words.
    EXPECT_EQ(LiveFieldWords(s, -1, '.'),
              StimulusPictureWords(s, '.') + ", which cannot be computed with these parameters");
    // No wavelength: no field to describe beyond its size.
    s.Parameter2 = 0;
    s.RadiusOfReceptiveField = 106;
    EXPECT_EQ(ReceptiveFieldWords(s, '.'), "Receptive field of radius 106 pixels");
    EXPECT_EQ(ReceptiveFieldSummary(s, 106, '.'), "radius 106 pixels");
}

TEST_F(WordsOfAState, ResetsSayWhatTheyComputedAgain)
{
    s.PSTHBegin = 10;
    s.PSTHEnd = 30;
    // The experiment reset recomputes nothing and reports the averaging bins. The PSTH and
    // stimulus resets append the sentences of what they recomputed, joined by full stops.
    EXPECT_EQ(ResetSentence(ResetGroup::Experiment, s, '.'),
              "Circular experiment settings reset: averaging from bin 10 to 30; nothing recomputed.");
    EXPECT_EQ(ResetSentence(ResetGroup::PSTH, s, '.'),
              "PSTH settings reset. PSTH computed: spike frequency 0 in every time bin");
    s.StimulusType = CircularStimulus;
    s.InvertedStimulus = 0;
    s.RadiusOfStimulus = 8.25;
    EXPECT_EQ(ResetSentence(ResetGroup::Stimulus, s, ','),
              "Stimulus settings reset. Stimulus computed: circular stimulus of radius 8,25 pixels. "
              "PSTH computed: spike frequency 0 in every time bin");
}

TEST_F(WordsOfAState, LiveAverageAndItsRange)
{
    EXPECT_EQ(LiveAverageWords(false, 3.0, '.'), "Average spike frequency: no response");
    EXPECT_EQ(LiveAverageWords(true, std::nullopt, '.'), "Average spike frequency: none");
    EXPECT_EQ(LiveAverageWords(true, 23.456, ','), "Average spike frequency: 23,5 spikes per second");
    s.PSTHBegin = 10;
    s.PSTHEnd = 200;
    // PSTHEnd is one past the last bin: 200 is spoken as bin 199. With PSTHEnd equal to PSTHBegin
    // the range 10 to 9 is reported empty.
    EXPECT_EQ(LiveAverageRangeWords(true, s, ""), "Over bins 10 to 199 of the live PSTH");
    // When the average failed, the error text replaces the range.
    EXPECT_EQ(LiveAverageRangeWords(false, s, "Floating point division by zero"), "Floating point division by zero");
    s.PSTHEnd = 10;
    EXPECT_EQ(LiveAverageRangeWords(true, s, ""), "The averaging range is empty: bins 10 to 9");
    // With the first flag false the PSTH reads not computed yet. With it true and the second
    // false, the error text follows no response.
    EXPECT_EQ(LivePSTHWords(false, true, s, std::nullopt, "", '.'), "PSTH: not computed yet");
    EXPECT_EQ(LivePSTHWords(true, false, s, std::nullopt, "Floating point division by zero", '.'),
              "PSTH: no response, Floating point division by zero");
}

TEST(Words, AMovedBarSaysWhatThePictureIsForAndWhatEnterComputes)
{
    // The bar's uncommitted 0.45 differs from the 0.3 the picture shows. An empty unit adds
    // nothing after the numbers, while pixels follows both.
    EXPECT_EQ(UncommittedMoveWords("Stimulus picture", "Time scale", 0.3, "", 0.45, ','),
              "Stimulus picture. This picture is for Time scale 0,3; press Enter on the bar to compute with 0,45.");
    EXPECT_EQ(UncommittedMoveWords("Field", "Distance to soma", 40, "pixels", 41.5, '.'),
              "Field. This picture is for Distance to soma 40 pixels; press Enter on the bar to compute with 41.5 "
              "pixels.");
}

} // namespace
} // namespace tessivo::session

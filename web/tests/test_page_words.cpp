// The page's words through its C functions: the session's sentences and
// descriptions for the page's state, in the cases the page says them.

#include "web/api/tessivo_api.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kGroups[] = {"ReceptiveField", "Stimulus", "PSTH", "CircularStimulusExperiment"};

void StartFresh()
{
    for (const char* group : kGroups)
        ASSERT_EQ(tessivo_reset(group), 0);
    ASSERT_EQ(tessivo_compute(), 0);
}

bool StartsWith(const std::string& text, const std::string& lead)
{
    // rfind from position 0 only matches at the very start, so this is a prefix test; an empty
    // lead always matches.
    return text.rfind(lead, 0) == 0;
}

TEST(PageWords, SayWhatTheWindowSaysForEachResult)
{
    // Both live checks below run before tessivo_live_compute, so the live PSTH still reads as not
    // computed and the live range text is empty.
    StartFresh();
    EXPECT_EQ(std::string(tessivo_words("live_psth")), "PSTH: not computed yet");
    EXPECT_EQ(std::string(tessivo_words("live_average_range")), "");
    ASSERT_EQ(tessivo_live_compute(), 0);
    struct Case {
        const char* kind;
        const char* lead;
    } cases[] = {
        {"field_picture", "Receptive field of radius "},
        {"stimulus_picture", "Circular stimulus of radius 36 pixels, offset 0 pixels horizontally and 30 vertically"},
        {"psth_picture", "PSTH: peak "},
        {"experiment_picture", "Experiment not run yet"},
        {"field_computed", "Receptive field computed: ON centre of radius "},
        {"psth_computed", "PSTH computed: peak "},
        {"reset_ReceptiveField", "Neuron settings reset. Receptive field computed: "},
        {"reset_Stimulus", "Stimulus settings reset. Stimulus computed: circular stimulus"},
        {"reset_PSTH", "PSTH settings reset. PSTH computed: peak "},
        {"reset_CircularStimulusExperiment", "Circular experiment settings reset: averaging from bin "},
        {"averaging_range", "bins "},
        {"live_psth", "PSTH: peak "},
        {"live_average", "Average spike frequency: "},
        {"live_average_range", "Over bins "},
        {"no such kind", ""},
        {"reset_Window", ""},
    };
    // Each kind's text only has to begin with its lead, since values such as radii and peaks
    // follow it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string said = tessivo_words(c.kind);
        EXPECT_TRUE(StartsWith(said, c.lead)) << said;
        // An empty lead matches any text, so for these kinds the whole text must also be empty;
        // this covers an unknown kind and a reset name outside kGroups.
        if (!*c.lead) {
            EXPECT_EQ(said, "");
        }
    }

    // The experiment: finished, stopped after three radii, failed at its
    // first step with a grating.
    ASSERT_EQ(tessivo_experiment_run(), 0);
    EXPECT_TRUE(StartsWith(tessivo_words("experiment_finished"), "Experiment finished: peak at radius "));
    EXPECT_TRUE(StartsWith(tessivo_words("experiment_picture"), "Experiment: average spike frequency by radius"));
    ASSERT_EQ(tessivo_experiment_begin(), 0);
    // Three steps each return 1, stop is called, and the next step returns 0; the stopped text is
    // then expected to name radius 2.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(tessivo_experiment_step(), 1);
    tessivo_experiment_stop();
    ASSERT_EQ(tessivo_experiment_step(), 0);
    EXPECT_TRUE(StartsWith(tessivo_words("experiment_stopped"), "Experiment stopped at radius 2: peak at radius "))
        << tessivo_words("experiment_stopped");
    // After StimulusType is set to 2 and recomputed, the first step is expected to return 2 and
    // report failure, and the stimulus text to describe a grating.
    tessivo_set("StimulusType", 2);
    ASSERT_EQ(tessivo_compute(), 0);
    ASSERT_EQ(tessivo_experiment_begin(), 0);
    ASSERT_EQ(tessivo_experiment_step(), 2);
    EXPECT_TRUE(StartsWith(tessivo_words("experiment_failed"), "Experiment failed at radius "))
        << tessivo_words("experiment_failed");
    EXPECT_TRUE(StartsWith(tessivo_words("stimulus_picture"), "Grating stimulus, stripes of size "));

    // An empty averaging range: no average, and the readout says so.
    StartFresh();
    // With PSTHBegin equal to PSTHEnd the range 30 to 30 holds no bins, so there is no average.
    tessivo_set("PSTHBegin", 30);
    tessivo_set("PSTHEnd", 30);
    ASSERT_EQ(tessivo_live_compute(), 0);
    EXPECT_EQ(std::string(tessivo_words("live_average")), "Average spike frequency: none");
    EXPECT_EQ(std::string(tessivo_words("averaging_range")), "no bins (the range 30 to 30 is empty)");
}

TEST(PageWords, TheStripIsSaidFromItsPoints)
{
    // Three points are passed with a count of 3; the expected range runs from 10 rather than 0,
    // and 20.25 is said as 20.3 at one decimal place.
    const double points[] = {0, 10, 1, 5, 0, 0, 10, 20.25, 1};
    EXPECT_EQ(std::string(tessivo_strip_words(points, 3, 12, 20)),
              "Average spike frequency over the last 20 seconds: from 10 to 20.3 spikes per second, now 20.3 spikes "
              "per second");
    // The single point at points + 3 and a null array with count 0 are both expected to give the
    // same no-average sentence.
    EXPECT_EQ(std::string(tessivo_strip_words(points + 3, 1, 12, 20)),
              "Average spike frequency over the last 20 seconds: no average");
    EXPECT_EQ(std::string(tessivo_strip_words(nullptr, 0, 12, 20)),
              "Average spike frequency over the last 20 seconds: no average");
}

} // namespace

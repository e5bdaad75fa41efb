// The page's C functions where they decide something of their own: which
// texts are refused as parameter files (and that a refusal changes
// nothing), what a load repairs and says, the round trip of save and load,
// and the reset of one group.

#include "web/api/tessivo_api.h"
#include "model/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kGroups[] = {"ReceptiveField", "Stimulus", "PSTH", "CircularStimulusExperiment"};

void StartFresh()
{
    for (const char* group : kGroups)
        ASSERT_EQ(tessivo_reset(group), 0);
    ASSERT_EQ(tessivo_compute(), 0);
}

TEST(PageApi, TextsThatAreNotParameterFilesAreRefusedAndChangeNothing)
{
    StartFresh();
    tessivo_set("DistanceToSoma", 25);
    tessivo_set("StimulusType", 2);
    ASSERT_EQ(tessivo_compute(), 0);
    const std::string before = tessivo_state();

    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"a picture", png, "not plain text"},
        {"prose", "Dear students,\nplease bring your notes.\n", "neither a [section] nor a key=value line"},
        {"keys before any section", "DistanceToSoma=3\n[ReceptiveField]\n", "line 1"},
        {"empty", "", "no [section]"},
        {"comments only", "; nothing here\n# nor here\n", "no [section]"},
        {"too large", "[Stimulus]\n" + std::string(size_t(tessivo_max_file_size()), ' '), "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tessivo_load(c.text.c_str()), 1);
        EXPECT_NE(std::string(tessivo_message()).find(c.says), std::string::npos) << tessivo_message();
        // The message aside, the state is the one before.
        std::string after = tessivo_state();
        const auto cut = [](std::string s) { return s.substr(0, s.find("\"message\"")); };
        EXPECT_EQ(cut(after), cut(before));
    }
}

TEST(PageApi, LoadTakesDefaultsForMissingKeysAndNamesWhatItRepaired)
{
    StartFresh();
    tessivo_set("RadiusOfStimulus", 80);
    ASSERT_EQ(tessivo_load("; written by hand\n[ReceptiveField]\nDistanceToSoma=-5\n\n[PSTH]\nTimeScale=0\n"
                           "SpontaneousActivity=12\n[Unknown]\nkey=value\n"),
              0);
    EXPECT_EQ(tessivo_get("DistanceToSoma"), 1);
    EXPECT_EQ(tessivo_get("TimeScale"), 1);
    EXPECT_EQ(tessivo_get("SpontaneousActivity"), 12);
    EXPECT_EQ(tessivo_get("RadiusOfStimulus"), 36); // missing: the start-up default
    const std::string message = tessivo_message();
    EXPECT_NE(message.find("DistanceToSoma -5 became 1"), std::string::npos) << message;
    EXPECT_NE(message.find("TimeScale 0 became 1"), std::string::npos) << message;
    EXPECT_EQ(message.find("SpontaneousActivity"), std::string::npos) << message;
}

// Every byte is read, a NUL included: the value that holds it is named in
// the words of the command line's --params and takes its start-up default,
// and the keys after it are read.
TEST(PageApi, LoadReadsEveryByteAndNamesEachValueItCouldNotRead)
{
    StartFresh();
    const std::string text = std::string("[ReceptiveField]\nDistanceToSoma=NaN\nExponentialDecay=0,07\n[Stimulus]\n"
                                         "RadiusOfStimulus=2")
                             + '\0' + "0\nStimulusXOffset=11\nStimulusType=1.5\n";
    ASSERT_EQ(tessivo_load_bytes(text.data(), int(text.size())), 0) << tessivo_message();
    EXPECT_EQ(tessivo_get("StimulusXOffset"), 11);
    EXPECT_EQ(tessivo_get("RadiusOfStimulus"), 36);
    EXPECT_EQ(tessivo_get("DistanceToSoma"), 18);
    const std::string message = tessivo_message();
    for (const char* named :
         {"DistanceToSoma=NaN is not a number with the decimal separator '.'; the start-up default 18 is taken",
          "ExponentialDecay=0,07 is not a number with the decimal separator '.'; the start-up default 0.05 is taken",
          "RadiusOfStimulus=2\\x000 is not a number", "StimulusType=1.5 is not a whole number"})
        EXPECT_NE(message.find(named), std::string::npos) << named << "\n" << message;

    // Up to the NUL only, as a C string: the key after it is not there.
    EXPECT_EQ(tessivo_load(text.c_str()), 0);
    EXPECT_EQ(tessivo_get("StimulusXOffset"), 0);

    // Control bytes outside a value mean the text is not a parameter file.
    const std::string binary = std::string("[Stimulus]\n") + '\x01' + "\x02=3\n";
    EXPECT_EQ(tessivo_load_bytes(binary.data(), int(binary.size())), 1);
    EXPECT_NE(std::string(tessivo_message()).find("not plain text"), std::string::npos);
    EXPECT_EQ(tessivo_load_bytes("[Stimulus]", -1), 1);
}

TEST(PageApi, SetRefusesUnknownNamesAndValuesThatAreNotFinite)
{
    StartFresh();
    EXPECT_EQ(tessivo_set("NoSuchKey", 1), -1);
    EXPECT_EQ(tessivo_set(nullptr, 1), -1);
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(tessivo_set("ExponentialDecay", bad), -2);
    EXPECT_EQ(tessivo_get("ExponentialDecay"), 0.05);
    EXPECT_NE(std::string(tessivo_save()).find("ExponentialDecay=0.05"), std::string::npos);
}

TEST(PageApi, SavedTextLoadsBackToTheSameValues)
{
    StartFresh();
    const std::pair<const char*, double> values[] = {
        {"DistanceToSoma", 7},
        {"ExponentialDecay", 0.125},
        {"Parameter1", 9},
        {"Parameter2", 11},
        {"RadiusOfStimulus", 52},
        {"StimulusXOffset", -40},
        {"StimulusYOffset", 12},
        {"InvertedStimulus", 1},
        {"SpontaneousActivity", 44},
        {"TimeScale", 0.25},
        {"StimulusType", 2},
        {"StimulusRotationAngle", 45},
        {tessivo::ini::kPSTHBegin, 5},
        {tessivo::ini::kPSTHEnd, 21},
    };
    for (const auto& [key, value] : values)
        tessivo_set(key, value);
    ASSERT_EQ(tessivo_compute(), 0);
    const std::string saved = tessivo_save();
    StartFresh();
    ASSERT_EQ(tessivo_load(saved.c_str()), 0) << tessivo_message();
    for (const auto& [key, value] : values)
        EXPECT_EQ(tessivo_get(key), value) << key;
    EXPECT_EQ(std::string(tessivo_save()), saved);
}

TEST(PageApi, ResetPutsBackOneGroupAndHoldsTheAveragingRangeWithinTheSwitchOff)
{
    StartFresh();
    tessivo_set("RadiusOfStimulus", 90);
    tessivo_set("SpontaneousActivity", 5);
    ASSERT_EQ(tessivo_reset("Stimulus"), 0);
    EXPECT_EQ(tessivo_get("RadiusOfStimulus"), 36);
    EXPECT_EQ(tessivo_get("SpontaneousActivity"), 5);
    EXPECT_EQ(tessivo_reset("NoSuchGroup"), -1);

    // A field that switches the stimulus off at bin 13 leaves no room for
    // the default end bin 30.
    tessivo_set("Parameter1", 26);
    tessivo_set("Parameter2", 15);
    ASSERT_EQ(tessivo_compute(), 0);
    ASSERT_EQ(tessivo_get("turn_off_signal_PSTH_response"), 13);
    ASSERT_EQ(tessivo_reset("CircularStimulusExperiment"), 0);
    EXPECT_EQ(tessivo_get("begin_PSTH_circular_stimulus_of_variable_radius_experiment"), 0);
    EXPECT_EQ(tessivo_get("end_PSTH_circular_stimulus_of_variable_radius_experiment"), 13);
}

std::vector<double> Bins()
{
    return std::vector<double>(tessivo_psth(), tessivo_psth() + tessivo_psth_length());
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

const char* const kOffBin = "turn_off_signal_PSTH_response";

TEST(PageApi, TypedValuesAreStoredAsTheWindowStoresThemAndSavedAsComputed)
{
    StartFresh();
    struct Case {
        const char* key;
        double typed;
        double stored;
    } cases[] = {
        {"RadiusOfStimulus", 12.5, 12},     {"StimulusXOffset", 3.7, 3},  {"StimulusYOffset", -0.25, -1},
        {"SpontaneousActivity", 12.34, 12}, {"TimeScale", 0.3333, 0.333},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tessivo_set_typed(c.key, c.typed), 0) << c.key;
        EXPECT_EQ(tessivo_get(c.key), c.stored) << c.key;
    }
    ASSERT_EQ(tessivo_compute(), 0);
    const std::vector<double> computed = Bins();
    const double offBin = tessivo_get(kOffBin);
    const std::string saved = tessivo_save();

    // Loaded into a page that shows the start-up values, as into the window.
    StartFresh();
    ASSERT_EQ(tessivo_load(saved.c_str()), 0) << tessivo_message();
    EXPECT_EQ(tessivo_get(kOffBin), offBin);
    EXPECT_TRUE(SameBits(Bins(), computed));
    EXPECT_EQ(std::string(tessivo_save()), saved);

    // Typed again, the bars stay and the typed digits are kept; computed,
    // saved and loaded back where the bars stand, the bins are those shown.
    for (const Case& c : cases) {
        EXPECT_EQ(tessivo_set_typed(c.key, c.typed), 0) << c.key;
        EXPECT_EQ(tessivo_get(c.key), c.typed) << c.key;
    }
    ASSERT_EQ(tessivo_compute(), 0);
    const std::vector<double> withDigits = Bins();
    const double offBinWithDigits = tessivo_get(kOffBin);
    const std::string savedWithDigits = tessivo_save();
    EXPECT_NE(savedWithDigits.find("RadiusOfStimulus=12.5"), std::string::npos);
    ASSERT_EQ(tessivo_load(savedWithDigits.c_str()), 0) << tessivo_message();
    EXPECT_EQ(tessivo_get(kOffBin), offBinWithDigits);
    EXPECT_TRUE(SameBits(Bins(), withDigits));

    // A set that is not computed yet is not what a save writes.
    EXPECT_EQ(tessivo_set_position("SpontaneousActivity", 40), 0);
    EXPECT_EQ(tessivo_get("SpontaneousActivity"), 40);
    EXPECT_EQ(std::string(tessivo_save()), savedWithDigits);
}

// A field keeps every digit typed and the computation uses them; a file
// holds 15 significant digits, as the window's save writes every number.
TEST(PageApi, TypedDigitsBeyondFifteenAreKeptAndSavedAsTheWindowSavesThem)
{
    StartFresh();
    const std::vector<double> atThirty = Bins();
    // The sliders stay (30 and 300), so each value keeps what was typed.
    const double spontaneous = 30.000000000000004;
    const double timeScale = 0.30000000000000004;
    EXPECT_EQ(tessivo_set_typed("SpontaneousActivity", spontaneous), 0);
    EXPECT_EQ(tessivo_set_typed("TimeScale", timeScale), 0);
    EXPECT_EQ(tessivo_get("SpontaneousActivity"), spontaneous);
    EXPECT_EQ(tessivo_get("TimeScale"), timeScale);
    ASSERT_EQ(tessivo_compute(), 0);
    EXPECT_FALSE(SameBits(Bins(), atThirty));
    const std::string saved = tessivo_save();
    EXPECT_NE(saved.find("SpontaneousActivity=30\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("TimeScale=0.3\n"), std::string::npos) << saved;
}

TEST(PageApi, SetsAsControlsClampRefuseAndTellWhy)
{
    StartFresh();
    // Laid out as the table's columns read, not for its padding.
    struct Case { // NOLINT(clang-analyzer-optin.performance.Padding)
        const char* key;
        bool typed;
        double value;
        int result;
        double stored;
        const char* message;
    } cases[] = {
        // NOLINT(clang-analyzer-optin.performance.Padding): one row a case, read as the table it is
        {"ExponentialDecay", false, 125, 0, 0.125, ""},
        {"ExponentialDecay", true, 2, 1, 1, ""},
        {"ExponentialDecay", true, 2, 2, 1, "Please enter value from 0 to 1"},
        {"RadiusOfStimulus", false, 9999, 0, 600, ""},
        // No whole number: the conversion fails, and the field's start-up
        // default is taken as on leaving it.
        {"PSTHBegin", false, 7, 0, 7, ""},
        {"PSTHBegin", true, 7.5, 3, 0, "\"7.5\" is an invalid integer"},
        {"PSTHEnd", false, 12, 0, 12, ""},
        {"PSTHEnd", true, 12.5, 3, 30, "\"12.5\" is an invalid integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const int result = c.typed ? tessivo_set_typed(c.key, c.value) : tessivo_set_position(c.key, int(c.value));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(tessivo_get(c.key), c.stored);
        EXPECT_EQ(std::string(tessivo_message()).rfind(c.message, 0), 0u) << tessivo_message();
    }
    EXPECT_EQ(tessivo_set_typed("NoSuchKey", 1), -1);
    EXPECT_EQ(tessivo_set_position(nullptr, 1), -1);
    EXPECT_EQ(tessivo_set_typed("TimeScale", std::nan("")), -2);
}

TEST(PageApi, WithBothWaveParametersAtTheirEndsTheAveragingRangeStaysWithinTheSwitchOff)
{
    StartFresh();
    EXPECT_EQ(tessivo_set_position("Parameter1", 26), 0);
    EXPECT_EQ(tessivo_set_position("Parameter2", 15), 0);
    ASSERT_EQ(tessivo_compute(), 0);
    ASSERT_EQ(tessivo_get(kOffBin), 13);
    EXPECT_EQ(tessivo_get("PSTHBegin"), 0);
    EXPECT_EQ(tessivo_get("PSTHEnd"), 13);
    EXPECT_NE(std::string(tessivo_state()).find(std::string("\"") + tessivo::ini::kPSTHEnd + "\":[0,13,13]"),
              std::string::npos);
    EXPECT_EQ(tessivo_set_typed("PSTHEnd", 30), 2);
    EXPECT_EQ(std::string(tessivo_message()), "Please enter value from 0 to 13");
    EXPECT_EQ(tessivo_set_position("PSTHBegin", 40), 0);
    EXPECT_EQ(tessivo_get("PSTHBegin"), 13);

    // The experiment averages what the page shows, and the saved file gives
    // the same range and the same averages back.
    ASSERT_EQ(tessivo_experiment_run(), 0) << tessivo_message();
    const std::vector<double> averages(tessivo_experiment_results(),
                                       tessivo_experiment_results() + tessivo_experiment_measured());
    const std::string saved = tessivo_save();
    StartFresh();
    ASSERT_EQ(tessivo_load(saved.c_str()), 0) << tessivo_message();
    EXPECT_EQ(tessivo_get("PSTHBegin"), 13);
    EXPECT_EQ(tessivo_get("PSTHEnd"), 13);
    ASSERT_EQ(tessivo_experiment_run(), 0) << tessivo_message();
    EXPECT_TRUE(SameBits(averages, std::vector<double>(tessivo_experiment_results(),
                                                       tessivo_experiment_results() + tessivo_experiment_measured())));
}

TEST(PageApi, TheExperimentSteppedByThePageGivesTheRunsNumbers)
{
    StartFresh();
    tessivo_set("PSTHBegin", 20);
    tessivo_set("PSTHEnd", 4);
    ASSERT_EQ(tessivo_experiment_run(), 0) << tessivo_message();
    const std::vector<double> inOneGo(tessivo_experiment_results(),
                                      tessivo_experiment_results() + tessivo_experiment_count());
    const int measured = tessivo_experiment_measured();
    EXPECT_EQ(tessivo_experiment_progress(), 100);

    StartFresh();
    tessivo_set("PSTHBegin", 20);
    tessivo_set("PSTHEnd", 4);
    ASSERT_EQ(tessivo_experiment_begin(), 0);
    EXPECT_EQ(tessivo_get("PSTHBegin"), 4); // in order
    EXPECT_EQ(tessivo_experiment_begin(), -3);
    EXPECT_EQ(tessivo_experiment_run(), 1);
    EXPECT_EQ(tessivo_set("DistanceToSoma", 3), -3);
    EXPECT_EQ(tessivo_set_typed("DistanceToSoma", 3), -3);
    EXPECT_EQ(tessivo_reset("Stimulus"), -3);
    EXPECT_EQ(tessivo_load("[Stimulus]\nRadiusOfStimulus=3\n"), 1);
    EXPECT_EQ(tessivo_set("ActivePage", 2), 0);
    int steps = 0;
    int step = 0;
    while ((step = tessivo_experiment_step()) == 1)
        ++steps;
    EXPECT_EQ(step, 0);
    EXPECT_EQ(steps, measured);
    EXPECT_EQ(tessivo_experiment_step(), 0);
    EXPECT_TRUE(SameBits(inOneGo, std::vector<double>(tessivo_experiment_results(),
                                                      tessivo_experiment_results() + tessivo_experiment_count())));

    // Stopped after three steps: three radii measured, the run over.
    ASSERT_EQ(tessivo_experiment_begin(), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(tessivo_experiment_step(), 1);
    tessivo_experiment_stop();
    EXPECT_EQ(tessivo_experiment_step(), 0);
    EXPECT_EQ(tessivo_experiment_measured(), 3);

    // A grating starts at stripe width 0: the first step fails and says so.
    tessivo_set("StimulusType", 2);
    ASSERT_EQ(tessivo_compute(), 0);
    ASSERT_EQ(tessivo_experiment_begin(), 0);
    EXPECT_EQ(tessivo_experiment_step(), 2);
    EXPECT_STRNE(tessivo_message(), "");
    EXPECT_EQ(tessivo_experiment_step(), 0);
}

TEST(PageApi, ATextWithNoneOfTheProgramsSectionsIsRefused)
{
    StartFresh();
    tessivo_set("DistanceToSoma", 25);
    EXPECT_EQ(tessivo_load("[Window]\nDistanceToSoma=3\n"), 1);
    EXPECT_NE(std::string(tessivo_message()).find("none of the sections"), std::string::npos);
    EXPECT_EQ(tessivo_get("DistanceToSoma"), 25);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

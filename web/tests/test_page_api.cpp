// The page's C functions where they decide something of their own: which
// texts are refused as parameter files (and that a refusal changes
// nothing), what a load repairs and says, the round trip of save and load,
// and the reset of one group.

#include "web/api/tessivo_api.h"
#include "model/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Loading and saving: what is refused, what a file without some keys gives,
// and that a saved text loads back to the values it was made from.

#include "model/simulation.h"
#include "session/parameter_load.h"
#include "session/parameter_save.h"

#include <gtest/gtest.h>

namespace tessivo::session {
namespace {

// Gives each string back unchanged, so the text is read here exactly as it is given.
std::string AsIs(const std::string& text)
{
    return text;
}

TEST(ParameterLoad, TextsThatAreNotParameterFilesAreRefusedAndChangeNothing)
{
    // The explicit length of 16 keeps the NUL bytes that follow the signature.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"a picture", png, "it is not plain text."},
        {"prose", "Dear students,\nplease bring your notes.\n", "line 1 is neither a [section] nor a key=value line."},
        {"empty", "", "it has no [section]."},
        {"another program's settings", "[Window]\nWidth=3\n[Colours]\nBack=1\n",
         "it has none of the sections ReceptiveField, Stimulus, PSTH, CircularStimulusExperiment and NeuronModelDemo."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelState state;
        // A non-default value is set before reading, so the check below can show that a refusal
        // leaves the state untouched.
        state.DistanceToSoma = 25;
        const ModelParameters before = state;
        const ReadOutcome read = ReadParameterText(c.text, state, '.', AsIs);
        ASSERT_TRUE(read.refusal);
        EXPECT_EQ(*read.refusal, std::string("This is not a parameter file: ") + c.says);
        EXPECT_TRUE(ChangedParameters(before, state).empty());
    }
    // A section name in any case, a byte order mark, a ";" comment, spaces inside brackets, and a
    // file whose only model section is NeuronModelDemo are all accepted.
    for (const char* accepted : {"[stimulus]\nRadiusOfStimulus=40\n", "\xEF\xBB\xBF; saved\n[ PSTH ]\nTimeScale=0.5\n",
                                 "[CommandLine]\nDecimalSeparator=.\n[NeuronModelDemo]\nActivePage=2\n"})
        EXPECT_FALSE(ParameterTextRefusal(accepted)) << accepted;
}

TEST(ParameterLoad, MissingKeysTakeTheirStartupDefaultsAndTheApplicationRuns)
{
    ModelState state;
    state.DistanceToSoma = 25;
    state.RadiusOfStimulus = 80;
    const ReadOutcome read =
        ReadParameterText("[Stimulus]\nRadiusOfStimulus=40.5\nStimulusXOffset=abc\n", state, '.', AsIs);
    ASSERT_FALSE(read.refusal);
    // DistanceToSoma is missing from the file, so it goes back to its start-up default instead of
    // keeping 25.
    EXPECT_EQ(state.DistanceToSoma, DefaultDistanceToSoma);
    // Reading keeps the fraction, and only ApplyParameters below rounds it.
    EXPECT_EQ(state.RadiusOfStimulus, 40.5);
    // A value that does not parse is listed as unread and does not refuse the file.
    ASSERT_EQ(read.file.unread.size(), 1u);
    EXPECT_NE(read.file.unread[0].find("StimulusXOffset=abc"), std::string::npos);

    ModelImages images;
    Simulation simulation(state, images);
    ApplyParameters(simulation, state, '.', ControlStands::Startup());
    // The radius bar moved from 36 to 40 and wrote its value back.
    EXPECT_EQ(state.RadiusOfStimulus, 40);
    // Applying the parameters also computes the switch-off bin.
    EXPECT_GT(state.StimulusOffBin, 0);
}

TEST(ParameterSave, ASavedTextLoadsBackToTheValuesItWasMadeFrom)
{
    ModelParameters values;
    values.ExponentialDecay = 0.012;
    values.RadiusOfStimulus = 12.5;
    values.StimulusXOffset = 3;
    values.StimulusYOffset = -1;
    values.StimulusType = GratingStimulus;
    values.StimulusRotationAngle = 45;
    values.SpontaneousActivity = 12.34;
    values.TimeScale = 0.3333;
    values.ActivePage = PSTHPage;
    values.PSTHBegin = 3;
    values.PSTHEnd = 13;
    // The values are written with a point as the decimal separator and read back with the same
    // separator.
    const std::string text = ParameterFileText(values, '.');
    ModelState state;
    ASSERT_FALSE(ReadParameterText(text, state, '.', AsIs).refusal);
    // Everything the file carries comes back bit for bit; the field radius and
    // the switch-off bin are the computation's.
    for (const AppliedChange& c : ChangedParameters(values, state))
        ADD_FAILURE() << c.parameter->key << " " << c.before << " came back as " << c.after;
}

} // namespace
} // namespace tessivo::session

// The settings file: its location, the read at start and the write at close.
#include "files/settings_file.h"
#include "model/errors.h"
#include "model/model_state.h"

#include "file_test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace tessivo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// LocalApplicationDataFolder picks the config folder from its first two arguments. An absolute
// first argument is used as it is, with one trailing slash ("/x/cfg" and "/x/cfg/" both give
// "/x/cfg/"). An empty or relative one falls back to the second argument plus "/.config/", again
// with no doubled slash ("/home/u/" gives "/home/u/.config/"). With both empty the result is
// empty.
TEST(SettingsLocation, DataFolderIsTheParentOfTheApplicationsConfigFolder)
{
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/cfg", "/home/u", "/x/cfg/"},
        {"/x/cfg/", "/home/u", "/x/cfg/"},
        {"", "/home/u", "/home/u/.config/"},
        {"", "/home/u/", "/home/u/.config/"},
        {"relative/cfg", "/home/u", "/home/u/.config/"}, // not absolute: ignored
        {"", "", ""},
    };
    // The streamed text names the inputs of a failing row, so one bad row can be told apart from
    // the others in the output.
    for (const Case& c : cases)
        EXPECT_EQ(LocalApplicationDataFolder(c.xdgConfigHome, c.home, ""), c.expected)
            << c.xdgConfigHome << " | " << c.home;
}

// Each test gets a fresh temporary folder and a fresh ModelState. File is the full name the
// locator is expected to produce when the data folder is that temporary folder.
class SettingsFile : public testing::TempDirTest {
protected:
    std::string File() const { return Path("Orvanta/Tessivo/neuron.ini"); }
    std::unique_ptr<ModelState> state_ = std::make_unique<ModelState>();
};

TEST_F(SettingsFile, LocatesAndCreatesTheFolderFromTheEnvironment)
{
    // Saves XDG_CONFIG_HOME on entry and restores it on scope exit. The setenv below then does not
    // leak into later tests, however the body ends.
    struct RestoreEnvironment {
        std::string saved;
        bool had = false;
        RestoreEnvironment()
        {
            // getenv gives null when the variable is unset; had keeps that case apart from one set
            // to an empty string, so the destructor can unset rather than set it empty.
            if (const char* value = std::getenv("XDG_CONFIG_HOME")) {
                saved = value;
                had = true;
            }
        }
        ~RestoreEnvironment()
        {
            if (had)
                setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
            else
                unsetenv("XDG_CONFIG_HOME");
        }
    } restore;
    // Points the environment at the temporary folder, so the call with no argument resolves under
    // Dir().
    setenv("XDG_CONFIG_HOME", Dir().c_str(), 1);

    const SettingsLocation location = LocateSettingsFile();
    EXPECT_EQ(location.SettingsFolder, Dir() + "/Orvanta/Tessivo/");
    EXPECT_EQ(location.SettingsFileName, File());
    // The folder exists on disk after the call, so locating the file also creates its folder.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(location.SettingsFolder)).isDir());
}

TEST_F(SettingsFile, FolderThatCannotBeMadeGivesNoFileAndOnlyDefaults)
{
    // A plain file named Orvanta makes it impossible to create the Orvanta/Tessivo folder beneath
    // it.
    WriteBytes(Path("Orvanta"), "a file where the folder should be");
    // The folder is still reported, but the file name comes back empty to signal that nothing can
    // be stored.
    const SettingsLocation location = LocateSettingsFile(Dir() + "/");
    EXPECT_EQ(location.SettingsFolder, Dir() + "/Orvanta/Tessivo/");
    EXPECT_EQ(location.SettingsFileName, "");

    state_->TimeScale = 0.9;
    // Reading with an empty name replaces the 0.9 with the start-up defaults: TimeScale becomes
    // DefaultTimeScale and LinuxGraphicsEngine becomes 1.
    ReadSettings(location.SettingsFileName, *state_, '.');
    EXPECT_EQ(state_->TimeScale, DefaultTimeScale);
    EXPECT_EQ(state_->LinuxGraphicsEngine, 1);
    state_->TimeScale = 0.9;
    // Writing with an empty name neither throws nor touches the blocking file.
    EXPECT_NO_THROW(WriteSettings(location.SettingsFileName, *state_, '.'));
    EXPECT_EQ(ReadBytes(Path("Orvanta")), "a file where the folder should be");

    // An empty data folder also yields an empty file name.
    EXPECT_EQ(LocateSettingsFile("").SettingsFileName, "");
}

TEST_F(SettingsFile, FirstCloseWritesOnlyValuesThatDifferFromTheComparisonDefaults)
{
    const SettingsLocation location = LocateSettingsFile(Dir() + "/");
    ASSERT_EQ(location.SettingsFileName, File());
    // Values equal to their comparison default are left out. TimeScale=1 and RadiusOfStimulus=1
    // are omitted, while start-up values that differ from it, such as RadiusOfReceptiveField=106,
    // are written. Sections come in a fixed order, each followed by a blank line except the last.
    ReadSettings(File(), *state_, '.'); // no file yet: start-up defaults
    state_->ActivePage = 3;
    state_->StimulusXOffset = 1;  // equal to the comparison default: not written
    state_->InvertedStimulus = 1; // likewise
    state_->TimeScale = 1;
    state_->RadiusOfStimulus = 1;
    WriteSettings(File(), *state_, '.');

    EXPECT_EQ(ReadBytes(File()), "[NeuronModelDemo]\n"
                                 "ActivePage=3\n"
                                 "\n"
                                 "[ReceptiveField]\n"
                                 "RadiusOfReceptiveField=106\n"
                                 "DistanceToSoma=18\n"
                                 "Parameter1=11\n"
                                 "Parameter2=13\n"
                                 "\n"
                                 "[Stimulus]\n"
                                 "StimulusYOffset=30\n"
                                 "StimulusRotationAngle=0\n"
                                 "\n"
                                 "[PSTH]\n"
                                 "SpontaneousActivity=30\n"
                                 "\n"
                                 "[CircularStimulusExperiment]\n"
                                 "turn_off_signal_PSTH_response=0\n"
                                 "begin_PSTH_circular_stimulus_of_variable_radius_experiment=0\n"
                                 "end_PSTH_circular_stimulus_of_variable_radius_experiment=30\n");

    // The next start reads the start-up defaults for the values left out.
    auto next = std::make_unique<ModelState>();
    // Omitted keys come back as start-up defaults, not as the values that were set. For example,
    // TimeScale set to 1 returns as 0.3, and StimulusXOffset set to 1 returns as 0.
    ReadSettings(File(), *next, '.');
    EXPECT_EQ(next->ActivePage, 3);
    EXPECT_EQ(next->StimulusXOffset, 0);
    EXPECT_EQ(next->InvertedStimulus, 0);
    EXPECT_EQ(next->TimeScale, 0.3);
    EXPECT_EQ(next->RadiusOfStimulus, 36);
    EXPECT_EQ(next->ExponentialDecay, 0.05);
}

TEST_F(SettingsFile, StoredValueDifferentFromTheCurrentOneIsRewritten)
{
    // The stored values differ from the comparison defaults, so the comparison is made against
    // what the file holds.
    WriteBytes(Path("neuron.ini"), "[Stimulus]\nStimulusXOffset=5\n[ReceptiveField]\nExponentialDecay=0.2\n");
    ReadSettings(Path("neuron.ini"), *state_, '.');
    EXPECT_EQ(state_->StimulusXOffset, 5);
    // Put every other value at its comparison default, so only these two
    // are compared against something else.
    state_->ActivePage = 1;
    // Every other value is put at its comparison default, so only the two keys already in the file
    // are candidates for writing.
    state_->RadiusOfReceptiveField = state_->DistanceToSoma = state_->Parameter1 = 1;
    state_->Parameter2 = state_->RadiusOfStimulus = state_->StimulusYOffset = 1;
    state_->StimulusType = state_->InvertedStimulus = 1;
    state_->StimulusRotationAngle = state_->SpontaneousActivity = state_->TimeScale = 1;
    state_->StimulusOffBin = state_->PSTHBegin = state_->PSTHEnd = 1;
    state_->StimulusXOffset = 1;
    state_->ExponentialDecay = 0.05;
    // StimulusXOffset=1 is written even though it equals its comparison default, because the file
    // held 5; likewise 0.05 replaces 0.2. The rewrite keeps the file's section order and puts a
    // blank line between sections.
    WriteSettings(Path("neuron.ini"), *state_, '.');
    EXPECT_EQ(ReadBytes(Path("neuron.ini")),
              "[Stimulus]\nStimulusXOffset=1\n\n[ReceptiveField]\nExponentialDecay=0.05\n");
}

TEST_F(SettingsFile, UnchangedValuesLeaveTheFileByteForByte)
{
    // Hand-written: CR LF line breaks, odd spacing, quotes, comments, keys
    // the program does not know, a comma-form value it cannot read.
    const std::string original = "; kept by hand\r\n"
                                 "[LinuxGraphicsEngine]\r\n"
                                 "linux_graphics_engine=2\r\n"
                                 "\r\n\r\n"
                                 "[neuronmodeldemo]\r\n"
                                 "ACTIVEPAGE = 2\r\n"
                                 "[ReceptiveField]\r\n"
                                 "RadiusOfReceptiveField=106\r\n"
                                 "DistanceToSoma=\"18\"\r\n"
                                 "ExponentialDecay=0,05\r\n"
                                 "Parameter1=11\r\n"
                                 "Parameter2=13\r\n"
                                 "Colour=green\r\n"
                                 "[Stimulus]\r\n"
                                 "RadiusOfStimulus=36\r\n"
                                 "StimulusXOffset=0\r\n"
                                 "StimulusYOffset=30\r\n"
                                 "StimulusType=1\r\n"
                                 "StimulusRotationAngle=0\r\n"
                                 "InvertedStimulus=0\r\n"
                                 "[PSTH]\r\n"
                                 "SpontaneousActivity=30\r\n"
                                 "TimeScale=0.3\r\n"
                                 "[CircularStimulusExperiment]\r\n"
                                 "turn_off_signal_PSTH_response=0\r\n"
                                 "begin_PSTH_circular_stimulus_of_variable_radius_experiment=0\r\n"
                                 "end_PSTH_circular_stimulus_of_variable_radius_experiment=30\r\n";
    WriteBytes(Path("neuron.ini"), original);
    // Reading matches section and key names regardless of case, trims spaces around '=', and
    // strips quotes, as the next checks show for ACTIVEPAGE and "18".
    ReadSettings(Path("neuron.ini"), *state_, '.');
    EXPECT_EQ(state_->LinuxGraphicsEngine, 2);
    EXPECT_EQ(state_->ActivePage, 2);
    EXPECT_EQ(state_->DistanceToSoma, 18);
    EXPECT_EQ(state_->ExponentialDecay, 0.05); // "0,05" did not convert: its default
    WriteSettings(Path("neuron.ini"), *state_, '.');
    // No value counted as changed, so CR LF breaks, the comment line, the unknown Colour key and
    // the unreadable "0,05" all stay exactly as they were.
    EXPECT_EQ(ReadBytes(Path("neuron.ini")), original);
}

TEST_F(SettingsFile, UnknownEntriesAndTheGraphicsSwitchSurviveAClose)
{
    WriteBytes(Path("neuron.ini"), "[LinuxGraphicsEngine]\n"
                                   "linux_graphics_engine=2\n"
                                   "\n"
                                   "[PSTH]\n"
                                   "; why 0.5: see lab notes\n"
                                   "TimeScale=0.5\n"
                                   "Smoothing=none\n"
                                   "\n"
                                   "[Window]\n"
                                   "Left=10\n");
    ReadSettings(Path("neuron.ini"), *state_, '.');
    EXPECT_EQ(state_->LinuxGraphicsEngine, 2);
    EXPECT_EQ(state_->TimeScale, 0.5);
    // The state now says 1 while the file says 2; the expected text below still holds 2.
    state_->LinuxGraphicsEngine = 1; // never written back
    state_->TimeScale = 0.25;
    WriteSettings(Path("neuron.ini"), *state_, '.');

    const auto text = ReadBytes(Path("neuron.ini"));
    ASSERT_TRUE(text.has_value());
    // rfind with position 0 succeeds only when the text starts with this string, so it is a prefix
    // check. TimeScale is replaced in place, the comment and Smoothing stay, and the missing
    // SpontaneousActivity=30 is appended to the end of the existing PSTH section. The unknown
    // Window section stays before the newly added sections.
    EXPECT_EQ(text->rfind("[LinuxGraphicsEngine]\n"
                          "linux_graphics_engine=2\n"
                          "\n"
                          "[PSTH]\n"
                          "; why 0.5: see lab notes\n"
                          "TimeScale=0.25\n"
                          "Smoothing=none\n"
                          "SpontaneousActivity=30\n"
                          "\n"
                          "[Window]\n"
                          "Left=10\n"
                          "\n"
                          "[ReceptiveField]\n",
                          0),
              0u)
        << *text;
    auto next = std::make_unique<ModelState>();
    ReadSettings(Path("neuron.ini"), *next, '.');
    EXPECT_EQ(next->LinuxGraphicsEngine, 2);
    EXPECT_EQ(next->TimeScale, 0.25);
}

TEST_F(SettingsFile, NotANumberAlwaysDiffers)
{
    WriteBytes(Path("neuron.ini"), "[PSTH]\nTimeScale=0.3\n");
    ReadSettings(Path("neuron.ini"), *state_, '.');
    // NaN compares unequal to every value, including the stored 0.3, so it always counts as
    // different.
    state_->TimeScale = std::nan("");
    WriteSettings(Path("neuron.ini"), *state_, '.');
    const auto text = ReadBytes(Path("neuron.ini"));
    ASSERT_TRUE(text.has_value());
    // NaN is written as the text "Nan".
    EXPECT_NE(text->find("TimeScale=Nan\n"), std::string::npos) << *text;
    // Written again at every close, and read back as the default.
    WriteSettings(Path("neuron.ini"), *state_, '.');
    auto next = std::make_unique<ModelState>();
    ReadSettings(Path("neuron.ini"), *next, '.');
    // "Nan" does not read back as a number, so the next start sees DefaultTimeScale.
    EXPECT_EQ(next->TimeScale, DefaultTimeScale);
}

TEST_F(SettingsFile, CommaSeparatorIsWrittenAndReadBack)
{
    state_->ExponentialDecay = 0.07;
    state_->TimeScale = 0.25;
    // The third argument is the decimal separator used both when formatting and when parsing, so
    // 0.07 is stored as "0,07".
    WriteSettings(Path("neuron.ini"), *state_, ',');
    const auto text = ReadBytes(Path("neuron.ini"));
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("ExponentialDecay=0,07\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("TimeScale=0,25\n"), std::string::npos) << *text;
    auto next = std::make_unique<ModelState>();
    // Reading with the same ',' separator gives the exact doubles back.
    ReadSettings(Path("neuron.ini"), *next, ',');
    EXPECT_EQ(next->ExponentialDecay, 0.07);
    EXPECT_EQ(next->TimeScale, 0.25);
}

TEST_F(SettingsFile, FailuresAreReported)
{
    // A settings "file" that is a folder cannot be read: nothing changes.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("neuron.ini"))));
    state_->TimeScale = 0.9;
    // A read failure raises FileError and, unlike a missing file, leaves the state untouched, so
    // TimeScale stays 0.9 instead of being reset.
    EXPECT_THROW(ReadSettings(Path("neuron.ini"), *state_, '.'), FileError);
    EXPECT_EQ(state_->TimeScale, 0.9);
    // Writing over a folder also raises FileError.
    EXPECT_THROW(WriteSettings(Path("neuron.ini"), *state_, '.'), FileError);

    // A file that can be read but not replaced: the first differing value
    // raises the error.
    const auto before = ReadBytes("/proc/version");
    // /proc/version can be read but not replaced. The current state differs from its contents, so
    // a write is attempted and fails, and the file is left as it was.
    EXPECT_THROW(WriteSettings("/proc/version", *state_, '.'), FileError);
    EXPECT_EQ(ReadBytes("/proc/version"), before);
}

} // namespace
} // namespace tessivo

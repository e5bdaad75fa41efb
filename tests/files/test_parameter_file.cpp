// Neuron parameter files: what the load command reads and the save command
// writes.
#include "files/parameter_file.h"
#include "files/settings_file.h"
#include "model/errors.h"
#include "model/model_state.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>
#include <string>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessivo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Every one of the seventeen values away from its start-up default.
void SetAwayFromDefaults(ModelState& state)
{
    // Later tests compare against ExpectStartUpDefaults or against saved values after a load, so
    // any value a load left untouched would keep the number set here and show up as a mismatch.
    // LinuxGraphicsEngine is left out on purpose, because the load never assigns it.
    state.RadiusOfReceptiveField = 99;
    state.DistanceToSoma = 7;
    state.ExponentialDecay = 0.5;
    state.Parameter1 = 3;
    state.Parameter2 = 4;
    state.RadiusOfStimulus = 5;
    state.StimulusXOffset = 6;
    state.StimulusYOffset = 7;
    state.StimulusType = 2;
    state.StimulusRotationAngle = 8;
    state.InvertedStimulus = 1;
    state.ActivePage = 4;
    state.SpontaneousActivity = 9;
    state.TimeScale = 0.9;
    state.StimulusOffBin = 10;
    state.PSTHBegin = 11;
    state.PSTHEnd = 12;
}

void ExpectStartUpDefaults(const ModelState& state)
{
    // The comparison is exact, even for the double fields, so a load that falls back must store
    // the default constant itself and not a recomputed value.
    EXPECT_EQ(state.RadiusOfReceptiveField, DefaultRadiusOfReceptiveField);
    EXPECT_EQ(state.DistanceToSoma, DefaultDistanceToSoma);
    EXPECT_EQ(state.ExponentialDecay, DefaultExponentialDecay);
    EXPECT_EQ(state.Parameter1, DefaultParameter1);
    EXPECT_EQ(state.Parameter2, DefaultParameter2);
    EXPECT_EQ(state.RadiusOfStimulus, DefaultRadiusOfStimulus);
    EXPECT_EQ(state.StimulusXOffset, DefaultStimulusXOffset);
    EXPECT_EQ(state.StimulusYOffset, DefaultStimulusYOffset);
    EXPECT_EQ(state.StimulusType, DefaultStimulusType);
    EXPECT_EQ(state.StimulusRotationAngle, DefaultStimulusRotationAngle);
    EXPECT_EQ(state.InvertedStimulus, DefaultInvertedStimulus);
    EXPECT_EQ(state.ActivePage, DefaultActivePage);
    EXPECT_EQ(state.SpontaneousActivity, DefaultSpontaneousActivity);
    EXPECT_EQ(state.TimeScale, DefaultTimeScale);
    EXPECT_EQ(state.StimulusOffBin, DefaultStimulusOffBin);
    EXPECT_EQ(state.PSTHBegin, DefaultPSTHBegin);
    EXPECT_EQ(state.PSTHEnd, DefaultPSTHEnd);
}

// These are the edit-box texts as typed, not numbers. The save parses each text and writes the
// number again, so " 36.50 " comes out as "36.5".
ParameterEditTexts SampleTexts()
{
    ParameterEditTexts texts;
    texts.RadiusOfReceptiveField = "106";
    texts.ExponentialDecay = "0.05";
    texts.DistanceToSoma = "18";
    texts.Parameter1 = "11";
    texts.Parameter2 = "13";
    // The two radio flags are saved as 1 and 0. From them the save also derives StimulusType=1
    // (circular) for the load to read.
    texts.CircularStimulus = true;
    texts.GratingStimulus = false;
    texts.RadiusOfStimulus = " 36.50 ";
    texts.StimulusXOffset = "-3.5";
    texts.StimulusYOffset = "30";
    // The one angle text is written twice, as RotationOfStimulus=45 and StimulusRotationAngle=45,
    // and the load reads only the second of the two.
    texts.RotationOfStimulus = "45";
    texts.InvertedStimulus = true;
    texts.SpontaneousActivity = "30";
    texts.TimeScale = "0.3";
    return texts;
}

// Every test gets a fresh fixture, so state_ starts at the ModelState constructor's values and
// Path() names files in a folder of its own.
class ParameterFile : public testing::TempDirTest {
protected:
    std::unique_ptr<ModelState> state_ = std::make_unique<ModelState>();
};

TEST_F(ParameterFile, MissingFileOrFileWithoutKeysGivesStartUpDefaults)
{
    SetAwayFromDefaults(*state_);
    state_->LinuxGraphicsEngine = 2;
    // A missing file is not an error. All seventeen values go back to their start-up defaults,
    // while LinuxGraphicsEngine keeps the 2 set just above.
    LoadParameterFile(Path("missing.txt"), *state_, '.');
    ExpectStartUpDefaults(*state_);
    EXPECT_EQ(state_->LinuxGraphicsEngine, 2) << "not a parameter-file value";

    SetAwayFromDefaults(*state_);
    // This file has no section header, so its one "key = value" line matches none of the keys the
    // load looks for and every value falls back.
    WriteBytes(Path("letter.txt"), "Dear reader,\nthis is not an INI file = at all.\n");
    LoadParameterFile(Path("letter.txt"), *state_, '.');
    ExpectStartUpDefaults(*state_);
}

TEST_F(ParameterFile, LoadsTheSeventeenValues)
{
    // The lowercase section name is still found. The quoted '4' loads as 4. RotationOfStimulus=10
    // is ignored in favour of StimulusRotationAngle=270. The linux_graphics_engine entry is never
    // applied.
    WriteBytes(Path("all.txt"), "[receptivefield]\n"
                                "RadiusOfReceptiveField=99.5\n"
                                "DistanceToSoma=7\n"
                                "ExponentialDecay=0.125\n"
                                "Parameter1=3\n"
                                "Parameter2='4'\n"
                                "[Stimulus]\n"
                                "RadiusOfStimulus=5\n"
                                "StimulusXOffset=-6.5\n"
                                "StimulusYOffset=7\n"
                                "StimulusType=2\n"
                                "StimulusRotationAngle=270\n"
                                "RotationOfStimulus=10\n"
                                "InvertedStimulus=5\n"
                                "[NeuronModelDemo]\n"
                                "ActivePage=4\n"
                                "[PSTH]\n"
                                "SpontaneousActivity=-3\n"
                                "TimeScale=0.9\n"
                                "[CircularStimulusExperiment]\n"
                                "turn_off_signal_PSTH_response=10\n"
                                "begin_PSTH_circular_stimulus_of_variable_radius_experiment=11\n"
                                "end_PSTH_circular_stimulus_of_variable_radius_experiment=12\n"
                                "[LinuxGraphicsEngine]\n"
                                "linux_graphics_engine=2\n");
    LoadParameterFile(Path("all.txt"), *state_, '.');
    EXPECT_EQ(state_->RadiusOfReceptiveField, 99.5);
    EXPECT_EQ(state_->DistanceToSoma, 7);
    EXPECT_EQ(state_->ExponentialDecay, 0.125);
    EXPECT_EQ(state_->Parameter1, 3);
    EXPECT_EQ(state_->Parameter2, 4);
    EXPECT_EQ(state_->RadiusOfStimulus, 5);
    EXPECT_EQ(state_->StimulusXOffset, -6.5);
    EXPECT_EQ(state_->StimulusYOffset, 7);
    EXPECT_EQ(state_->StimulusType, 2);
    EXPECT_EQ(state_->StimulusRotationAngle, 270) << "RotationOfStimulus is never read";
    // Out-of-range values such as InvertedStimulus=5 are stored as they are, with no clamping
    // while loading.
    EXPECT_EQ(state_->InvertedStimulus, 5);
    EXPECT_EQ(state_->ActivePage, 4);
    EXPECT_EQ(state_->SpontaneousActivity, -3) << "repairs belong to applying, not loading";
    EXPECT_EQ(state_->TimeScale, 0.9);
    EXPECT_EQ(state_->StimulusOffBin, 10);
    EXPECT_EQ(state_->PSTHBegin, 11);
    EXPECT_EQ(state_->PSTHEnd, 12);
    EXPECT_EQ(state_->LinuxGraphicsEngine, DefaultLinuxGraphicsEngine);
}

TEST_F(ParameterFile, UnreadableFileIsReportedAndChangesNothing)
{
    // A folder under the file's name makes the open fail. Unlike the missing-file case this throws
    // FileError, and the two checks below show that no value was reset first.
    ASSERT_EQ(mkdir(Path("params.txt").c_str(), 0755), 0);
    SetAwayFromDefaults(*state_);
    EXPECT_THROW(LoadParameterFile(Path("params.txt"), *state_, '.'), FileError);
    EXPECT_EQ(state_->DistanceToSoma, 7);
    EXPECT_EQ(state_->PSTHEnd, 12);
}

TEST_F(ParameterFile, SaveWritesTheFourteenEntriesThenTheKeysTheLoadReads)
{
    ParameterEditTexts texts = SampleTexts();
    texts.ActivePage = 2;
    texts.PSTHBegin = 3;
    texts.PSTHEnd = 17;
    // Whatever extension the given name has, the save writes to the ".txt" name and returns it, so
    // the ".ini" path is never created.
    const std::string written = SaveParameterFile(Path("params.ini"), texts, '.');
    EXPECT_EQ(written, Path("params.txt"));
    EXPECT_FALSE(ReadBytes(Path("params.ini")).has_value());
    // The order here is the fourteen entries in edit-box order (five receptive-field, seven
    // stimulus, two PSTH), then StimulusType and StimulusRotationAngle at the end of [Stimulus],
    // then the page and averaging range. The switch-off bin is not written.
    EXPECT_EQ(ReadBytes(written), "[ReceptiveField]\n"
                                  "RadiusOfReceptiveField=106\n"
                                  "ExponentialDecay=0.05\n"
                                  "DistanceToSoma=18\n"
                                  "Parameter1=11\n"
                                  "Parameter2=13\n"
                                  "\n"
                                  "[Stimulus]\n"
                                  "CircularStimulus=1\n"
                                  "GratingStimulus=0\n"
                                  "RadiusOfStimulus=36.5\n"
                                  "StimulusXOffset=-3.5\n"
                                  "StimulusYOffset=30\n"
                                  "RotationOfStimulus=45\n"
                                  "InvertedStimulus=1\n"
                                  "StimulusType=1\n"
                                  "StimulusRotationAngle=45\n"
                                  "\n"
                                  "[PSTH]\n"
                                  "SpontaneousActivity=30\n"
                                  "TimeScale=0.3\n"
                                  "\n"
                                  "[NeuronModelDemo]\n"
                                  "ActivePage=2\n"
                                  "\n"
                                  "[CircularStimulusExperiment]\n"
                                  "begin_PSTH_circular_stimulus_of_variable_radius_experiment=3\n"
                                  "end_PSTH_circular_stimulus_of_variable_radius_experiment=17\n");

    // Loaded back, everything saved returns; only the switch-off bin, which
    // the next computation finds anyway, takes its default.
    SetAwayFromDefaults(*state_);
    LoadParameterFile(written, *state_, '.');
    EXPECT_EQ(state_->RadiusOfStimulus, 36.5);
    EXPECT_EQ(state_->StimulusXOffset, -3.5);
    EXPECT_EQ(state_->InvertedStimulus, 1);
    EXPECT_EQ(state_->TimeScale, 0.3);
    EXPECT_EQ(state_->StimulusType, CircularStimulus);
    EXPECT_EQ(state_->StimulusRotationAngle, 45);
    EXPECT_EQ(state_->ActivePage, 2);
    EXPECT_EQ(state_->StimulusOffBin, DefaultStimulusOffBin);
    EXPECT_EQ(state_->PSTHBegin, 3);
    EXPECT_EQ(state_->PSTHEnd, 17);
}

// Stimulus types, angles (also fractional and under a comma separator),
// pages and averaging ranges come back as saved.
TEST_F(ParameterFile, SavedAndLoadedComesBackAsSaved)
{
    // angle is the typed text and angleValue is the number the load must give for it under the
    // case's separator.
    struct Case {
        bool grating;
        const char* angle;
        double angleValue;
        int page;
        int begin, end;
        char separator;
    };
    // Some of these cases look odd on purpose. Begin 30 with end 2 and begin equal to end both
    // come back unchanged, so neither side reorders the range. The negative angle is kept as well.
    const Case cases[] = {
        {true, "45", 45, StimulusPage, 0, 30, '.'},      {false, "0", 0, ReceptiveFieldPage, 5, 12, '.'},
        {true, "137.5", 137.5, PSTHPage, 0, 0, '.'},     {true, "-90", -90, ExperimentPage, 30, 2, '.'},
        {true, "22,25", 22.25, StimulusPage, 1, 8, ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.angle) + (c.grating ? " grating" : " spot"));
        ParameterEditTexts texts = SampleTexts();
        // Under a comma separator every fractional text must use a comma, since the save throws
        // ConversionError on "0.05" there.
        if (c.separator == ',') {
            texts.ExponentialDecay = "0,05";
            texts.RadiusOfStimulus = "36,5";
            texts.StimulusXOffset = "-3,5";
            texts.TimeScale = "0,3";
        }
        texts.CircularStimulus = !c.grating;
        texts.GratingStimulus = c.grating;
        texts.RotationOfStimulus = c.angle;
        texts.ActivePage = c.page;
        texts.PSTHBegin = c.begin;
        texts.PSTHEnd = c.end;
        // "round" has no extension, so ".txt" is appended and every case overwrites the same
        // round.txt.
        const std::string written = SaveParameterFile(Path("round"), texts, c.separator);
        SetAwayFromDefaults(*state_);
        LoadParameterFile(written, *state_, c.separator);
        EXPECT_EQ(state_->StimulusType, c.grating ? GratingStimulus : CircularStimulus);
        EXPECT_EQ(state_->StimulusRotationAngle, c.angleValue);
        EXPECT_EQ(state_->ActivePage, c.page);
        EXPECT_EQ(state_->PSTHBegin, c.begin);
        EXPECT_EQ(state_->PSTHEnd, c.end);
        // The radius is 36.5 whichever separator wrote it, which checks that save and load agree
        // on the separator for fractional values too.
        EXPECT_EQ(state_->RadiusOfStimulus, 36.5);
    }
}

// A file the save wrote before it wrote the keys the load reads: those take
// their start-up defaults, as they always did.
TEST_F(ParameterFile, OlderSavedFileLoadsAsBefore)
{
    // This file carries CircularStimulus=0, GratingStimulus=1 and RotationOfStimulus=45, yet the
    // load derives neither the type nor the angle from them. Both take their defaults below.
    WriteBytes(Path("old.txt"), "[ReceptiveField]\nRadiusOfReceptiveField=106\nExponentialDecay=0.05\n"
                                "DistanceToSoma=18\nParameter1=11\nParameter2=13\n\n"
                                "[Stimulus]\nCircularStimulus=0\nGratingStimulus=1\nRadiusOfStimulus=36.5\n"
                                "StimulusXOffset=-3.5\nStimulusYOffset=30\nRotationOfStimulus=45\n"
                                "InvertedStimulus=1\n\n[PSTH]\nSpontaneousActivity=30\nTimeScale=0.3\n");
    SetAwayFromDefaults(*state_);
    LoadParameterFile(Path("old.txt"), *state_, '.');
    EXPECT_EQ(state_->RadiusOfStimulus, 36.5);
    EXPECT_EQ(state_->InvertedStimulus, 1);
    EXPECT_EQ(state_->StimulusType, DefaultStimulusType);
    EXPECT_EQ(state_->StimulusRotationAngle, DefaultStimulusRotationAngle);
    EXPECT_EQ(state_->ActivePage, DefaultActivePage);
    EXPECT_EQ(state_->StimulusOffBin, DefaultStimulusOffBin);
    EXPECT_EQ(state_->PSTHBegin, DefaultPSTHBegin);
    EXPECT_EQ(state_->PSTHEnd, DefaultPSTHEnd);
}

TEST_F(ParameterFile, SaveStopsAtATextThatIsNotANumber)
{
    ParameterEditTexts texts = SampleTexts();
    texts.Parameter1 = "abc";
    try {
        // The entries are converted and written one at a time, so the failure on Parameter1, the
        // fourth entry, comes after three entries are already in the file.
        SaveParameterFile(Path("params"), texts, '.');
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        // The message quotes the offending text exactly as typed.
        EXPECT_STREQ(error.what(), "\"abc\" is an invalid float");
    }
    // The three entries before it were each saved when written.
    EXPECT_EQ(ReadBytes(Path("params.txt")), "[ReceptiveField]\n"
                                             "RadiusOfReceptiveField=106\n"
                                             "ExponentialDecay=0.05\n"
                                             "DistanceToSoma=18\n");

    // A point under a comma separator is not a number either.
    texts = SampleTexts();
    // Under ',' the second entry's "0.05" already fails. Only the section header and the first
    // entry, the integer 106, reach comma.txt.
    EXPECT_THROW(SaveParameterFile(Path("comma"), texts, ','), ConversionError);
    EXPECT_EQ(ReadBytes(Path("comma.txt")), "[ReceptiveField]\nRadiusOfReceptiveField=106\n");
}

TEST_F(ParameterFile, SaveOverAnExistingFileKeepsItsOtherEntries)
{
    // A copy of a settings file, with a hand-written section.
    WriteBytes(Path("copy.txt"), "[NeuronModelDemo]\n"
                                 "ActivePage=3\n"
                                 "\n"
                                 "[Stimulus]\n"
                                 "RadiusOfStimulus=100\n"
                                 "StimulusType=2\n"
                                 "StimulusRotationAngle=30\n"
                                 "\n"
                                 "[Notes]\n"
                                 "; my best neuron\n"
                                 "author=me\n"
                                 "\n"
                                 "[CircularStimulusExperiment]\n"
                                 "end_PSTH_circular_stimulus_of_variable_radius_experiment=40\n");
    // Saving over a file that already exists updates each key it finds in place and keeps that
    // file's section order. Keys the file lacked are added after the existing ones in their
    // section, as CircularStimulus follows StimulusRotationAngle here.
    SaveParameterFile(Path("copy.txt"), SampleTexts(), '.');
    const auto text = ReadBytes(Path("copy.txt"));
    ASSERT_TRUE(text.has_value());
    // ActivePage=3 becomes 1 and StimulusType=2 becomes 1. These are the values from SampleTexts,
    // so the save writes them and does not keep what the file held.
    EXPECT_EQ(text->rfind("[NeuronModelDemo]\n"
                          "ActivePage=1\n"
                          "\n"
                          "[Stimulus]\n"
                          "RadiusOfStimulus=36.5\n"
                          "StimulusType=1\n"
                          "StimulusRotationAngle=45\n"
                          "CircularStimulus=1\n",
                          0),
              0u)
        << *text;
    // A section the save does not know, including its comment line, survives unchanged.
    EXPECT_NE(text->find("[Notes]\n; my best neuron\nauthor=me\n"), std::string::npos) << *text;

    LoadParameterFile(Path("copy.txt"), *state_, '.');
    // The 1 written for the page loads as DefaultActivePage. The hand-written end of 40 was
    // overwritten by the texts' own value, which loads as DefaultPSTHEnd.
    EXPECT_EQ(state_->ActivePage, DefaultActivePage);
    EXPECT_EQ(state_->StimulusType, CircularStimulus);
    EXPECT_EQ(state_->StimulusRotationAngle, 45);
    EXPECT_EQ(state_->RadiusOfStimulus, 36.5);
    EXPECT_EQ(state_->PSTHEnd, DefaultPSTHEnd);
}

TEST_F(ParameterFile, CommaFileLoadedUnderAPointSeparator)
{
    ParameterEditTexts texts = SampleTexts();
    texts.ExponentialDecay = "0,07";
    texts.RadiusOfStimulus = "36,5";
    texts.TimeScale = "0,5";
    texts.StimulusXOffset = "-3,5";
    texts.DistanceToSoma = "20";
    texts.Parameter1 = "12";
    // Only the fractional texts differ between the separators. The integers 20 and 12 read the
    // same either way, which the next block relies on.
    const std::string written = SaveParameterFile(Path("comma"), texts, ',');
    EXPECT_NE(ReadBytes(written)->find("ExponentialDecay=0,07\n"), std::string::npos);

    // Read under '.', each comma number fails as a whole and falls back to its default. "-3,5"
    // does not become -3; the whole text must parse.
    LoadParameterFile(written, *state_, '.');
    EXPECT_EQ(state_->ExponentialDecay, DefaultExponentialDecay);
    EXPECT_EQ(state_->RadiusOfStimulus, DefaultRadiusOfStimulus);
    EXPECT_EQ(state_->TimeScale, DefaultTimeScale);
    EXPECT_EQ(state_->StimulusXOffset, DefaultStimulusXOffset); // "-3,5"
    EXPECT_EQ(state_->DistanceToSoma, 20);
    EXPECT_EQ(state_->Parameter1, 12);

    LoadParameterFile(written, *state_, ',');
    EXPECT_EQ(state_->ExponentialDecay, 0.07);
    EXPECT_EQ(state_->RadiusOfStimulus, 36.5);
}

// A file that names the separator of its numbers (as the command line's
// parameters.txt does) reads the same under either separator; one that
// names none is read with the user's.
TEST_F(ParameterFile, FileNamingItsSeparatorLoadsTheSameUnderAnyLocale)
{
    // A DecimalSeparator entry in [CommandLine] overrides the separator passed in, in both
    // directions.
    WriteBytes(Path("marked.txt"), "[PSTH]\nTimeScale=0.5\n[ReceptiveField]\nExponentialDecay=0.0375\n"
                                   "[CommandLine]\nDecimalSeparator=.\n");
    WriteBytes(Path("comma.txt"), "[PSTH]\nTimeScale=0,5\n[CommandLine]\nDecimalSeparator=,\n");
    for (const char user : {'.', ','}) {
        LoadParameterFile(Path("marked.txt"), *state_, user);
        EXPECT_EQ(state_->TimeScale, 0.5) << user;
        EXPECT_EQ(state_->ExponentialDecay, 0.0375) << user;
        LoadParameterFile(Path("comma.txt"), *state_, user);
        EXPECT_EQ(state_->TimeScale, 0.5) << user;
    }
    // ';' is not taken as a separator, so the user's ',' applies and "0.5" fails, leaving
    // TimeScale at its default.
    WriteBytes(Path("plain.txt"), "[PSTH]\nTimeScale=0.5\n[CommandLine]\nDecimalSeparator=;\n");
    LoadParameterFile(Path("plain.txt"), *state_, ',');
    EXPECT_EQ(state_->TimeScale, DefaultTimeScale);
}

// Saved into a pipe, the reader gets the file once, as a file would hold it.
TEST_F(ParameterFile, SaveIntoAPipeGivesItsReaderTheFileOnce)
{
    // The ordinary save gives the reference bytes the pipe reader should see.
    SaveParameterFile(Path("file.txt"), SampleTexts(), '.');
    ASSERT_EQ(mkfifo(Path("pipe.txt").c_str(), 0644), 0);
    // Opening the read end without blocking lets the test go on. It also makes sure a reader
    // exists when the save opens the pipe for writing.
    const int reader = open(Path("pipe.txt").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The returned name is the pipe's own, since it already ends in ".txt".
    EXPECT_EQ(SaveParameterFile(Path("pipe.txt"), SampleTexts(), '.'), Path("pipe.txt"));
    std::string got(8192, '\0');
    // One read of 8192 bytes is assumed to be enough for the whole file. A read that returns -1 is
    // clamped to an empty string below.
    const ssize_t count = read(reader, got.data(), got.size());
    close(reader);
    got.resize(size_t(std::max<ssize_t>(count, 0)));
    EXPECT_EQ(got, ReadBytes(Path("file.txt")));
    struct stat status { };
    // lstat shows that the pipe is still a pipe afterwards. The save wrote into it and did not
    // replace it with a regular file.
    ASSERT_EQ(lstat(Path("pipe.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A writer killed at any moment, again and again: each file is always the
// old one or the new one, whole, never a mix of the two (which for a
// parameter file could say both "circular" and "grating"). The writer saves
// two versions by turns until it is killed.
TEST_F(ParameterFile, KilledSavesLeaveTheOldFileOrTheNewOne)
{
    // The two versions differ in type, radius, time scale and page, so a file mixing the two would
    // differ from both whole files.
    ParameterEditTexts spot = SampleTexts();
    ParameterEditTexts grating = SampleTexts();
    grating.CircularStimulus = false;
    grating.GratingStimulus = true;
    grating.RadiusOfReceptiveField = "80";
    grating.TimeScale = "0.7";
    grating.ActivePage = 3;
    auto settings = std::make_unique<ModelState>();
    auto changed = std::make_unique<ModelState>();
    SetAwayFromDefaults(*changed);

    struct Case {
        const char* what;
        std::string file;
        // The save takes 0 for the first version and 1 for the second, and the killed writer
        // alternates between them.
        std::function<void(int)> save; // version 0 or 1
    };
    const std::vector<Case> cases = {
        {"parameter file", Path("params.txt"),
         [&](int version) { SaveParameterFile(Path("params.txt"), version == 0 ? spot : grating, '.'); }},
        {"settings file", Path("neuron.ini"),
         [&](int version) { WriteSettings(Path("neuron.ini"), version == 0 ? *settings : *changed, '.'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two whole files, as an uninterrupted writer leaves them.
        c.save(1);
        c.save(0);
        const auto first = ReadBytes(c.file);
        c.save(1);
        const auto second = ReadBytes(c.file);
        // The two versions must differ, or every file read later would match one of them and the
        // check would prove nothing.
        ASSERT_TRUE(first && second && *first != *second);

        // A fixed seed makes the sequence of kill delays the same on every run.
        std::mt19937 random(12345);
        int mixed = 0;
        for (int trial = 0; trial < 40; ++trial) {
            // The child never returns. It saves until SIGKILL, which allows no cleanup, so the
            // file is left exactly as the kill found it.
            const pid_t writer = fork();
            ASSERT_GE(writer, 0);
            if (writer == 0) {
                for (int version = 0;; version ^= 1)
                    c.save(version);
            }
            // The delay is between 200 and 4199 microseconds, so kills land at different points
            // within a save.
            std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 4000));
            kill(writer, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            const auto now = ReadBytes(c.file);
            // ReadBytes returns optionals, so a missing file (nullopt) also counts as mixed, as do
            // partial contents.
            if (now != first && now != second)
                ++mixed;
        }
        EXPECT_EQ(mixed, 0);
    }
}

TEST_F(ParameterFile, TheSettingsFileLoadsAsAParameterFile)
{
    // A first close with the start-up values, then a second one with every
    // value changed.
    WriteSettings(Path("neuron.ini"), *state_, '.');
    SetAwayFromDefaults(*state_);
    WriteSettings(Path("neuron.ini"), *state_, '.');

    auto loaded = std::make_unique<ModelState>();
    // All seventeen values come back from the settings file. The load finds every key it reads
    // there, under the same sections and key names, and each one is checked against a value that
    // differs from its default.
    LoadParameterFile(Path("neuron.ini"), *loaded, '.');
    EXPECT_EQ(loaded->RadiusOfReceptiveField, 99);
    EXPECT_EQ(loaded->DistanceToSoma, 7);
    EXPECT_EQ(loaded->ExponentialDecay, 0.5);
    EXPECT_EQ(loaded->Parameter1, 3);
    EXPECT_EQ(loaded->Parameter2, 4);
    EXPECT_EQ(loaded->RadiusOfStimulus, 5);
    EXPECT_EQ(loaded->StimulusXOffset, 6);
    EXPECT_EQ(loaded->StimulusYOffset, 7);
    EXPECT_EQ(loaded->StimulusType, 2);
    EXPECT_EQ(loaded->StimulusRotationAngle, 8);
    EXPECT_EQ(loaded->InvertedStimulus, 1);
    EXPECT_EQ(loaded->ActivePage, 4);
    EXPECT_EQ(loaded->SpontaneousActivity, 9);
    EXPECT_EQ(loaded->TimeScale, 0.9);
    EXPECT_EQ(loaded->StimulusOffBin, 10);
    EXPECT_EQ(loaded->PSTHBegin, 11);
    EXPECT_EQ(loaded->PSTHEnd, 12);
}

TEST(ReplaceExtension, ReplacesTheLastComponentsExtensionOrAppends)
{
    // Only the last path component's extension is replaced. A name that starts with a dot counts
    // as having no extension, a trailing dot counts as an empty one, and of "tar.gz" only "gz"
    // goes.
    struct Case {
        const char* name;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"params.ini", ".txt", "params.txt"},
        {"params", ".txt", "params.txt"},
        {"params.txt", ".txt", "params.txt"},
        {".params", ".txt", ".params.txt"},
        {"/home/u/.params", ".txt", "/home/u/.params.txt"},
        {"archive.tar.gz", ".txt", "archive.tar.txt"},
        {"name.", ".txt", "name.txt"},
        {"dir.with.dot/name", ".txt", "dir.with.dot/name.txt"},
        {"/a.b/c.d/e", ".png", "/a.b/c.d/e.png"},
        {"/tmp/picture.png", ".jpg", "/tmp/picture.jpg"},
        {"picture", ".bmp", "picture.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceExtension(c.name, c.extension), c.expected) << c.name;
}

} // namespace
} // namespace tessivo

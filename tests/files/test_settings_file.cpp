// The settings file: its location, the read at start and the write at close.
#include "files/ini_store.h"
#include "files/parameter_file.h"
#include "files/settings_file.h"
#include "model/errors.h"
#include "model/model_state.h"

#include "file_test_support.h"

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace tessivo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Checks the folder rule with the environment passed in as arguments, so the real environment is
// never read. An absolute config home is used with one trailing slash. An empty or relative one
// falls back to home plus ".config/". When both are empty, the result is empty. The third argument
// is empty in every row.
TEST(SettingsLocation, DataFolderIsTheParentOfTheApplicationsConfigFolder)
{
    // One row per environment: the two inputs and the folder expected. A non-empty expected folder
    // ends in a single slash.
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    };
    // A trailing slash on either input is not doubled: "/x/cfg" and "/x/cfg/" both give "/x/cfg/",
    // and "/home/u/" gives "/home/u/.config/".
    const Case cases[] = {
        {"/x/cfg", "/home/u", "/x/cfg/"},
        {"/x/cfg/", "/home/u", "/x/cfg/"},
        {"", "/home/u", "/home/u/.config/"},
        {"", "/home/u/", "/home/u/.config/"},
        {"relative/cfg", "/home/u", "/home/u/.config/"}, // not absolute: ignored
        {"", "", ""},
    };
    // The streamed inputs name the failing row, since a failure inside the loop would not
    // otherwise say which case it came from.
    for (const Case& c : cases)
        EXPECT_EQ(LocalApplicationDataFolder(c.xdgConfigHome, c.home, ""), c.expected)
            << c.xdgConfigHome << " | " << c.home;
}

// Fixture over a temporary folder. File() is where the locate call puts the settings file when the
// data folder is that temporary folder. state_ is a new ModelState for each test, owned by the
// fixture.
class SettingsFile : public testing::TempDirTest {
protected:
    // Relative to Dir(); this is the folder-and-name pair the locate tests expect.
    std::string File() const { return Path("Orvanta/Tessivo/neuron.ini"); }
    std::unique_ptr<ModelState> state_ = std::make_unique<ModelState>();

    // Moves every entry of Parameters() off its start-up default, so a write must add or change
    // every key. Integers get +2 and doubles get +0.5; for example, a default of 30 becomes 32 in
    // an int field or 30.5 in a double one.
    void SetEveryValueApartFromTheDefaults()
    {
        // Each Parameter holds a pointer to member: integerValue for an int field, otherwise value
        // for a double. This lets one loop reach every field of the state.
        for (const Parameter& p : Parameters()) {
            if (p.integerValue)
                state_.get()->*(p.integerValue) = static_cast<int>(p.startupDefault) + 2;
            else
                state_.get()->*(p.value) = p.startupDefault + 0.5;
        }
    }
};

// Runs the lookup that reads XDG_CONFIG_HOME, with that variable pointed at the temporary folder,
// and checks the folder is also made on disk.
TEST_F(SettingsFile, LocatesAndCreatesTheFolderFromTheEnvironment)
{
    // Saves XDG_CONFIG_HOME at construction and restores or removes it at destruction. Even a
    // failing expectation then leaves the environment as it was for later tests.
    struct RestoreEnvironment {
        std::string saved;
        bool had = false;
        RestoreEnvironment()
        {
            // getenv gives null when the variable is unset, so had tells "unset" apart from "set
            // to empty".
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
    // The overwrite flag of 1 replaces any value already set.
    setenv("XDG_CONFIG_HOME", Dir().c_str(), 1);

    // With no argument the lookup takes its data folder from the environment.
    const SettingsLocation location = LocateSettingsFile();
    EXPECT_EQ(location.SettingsFolder, Dir() + "/Orvanta/Tessivo/");
    EXPECT_EQ(location.SettingsFileName, File());
    // The lookup creates the folder, not only names it.
    EXPECT_TRUE(std::filesystem::is_directory(location.SettingsFolder));
}

// The application's subfolder cannot be made, so the location keeps the folder path but gives an
// empty file name. A read and a write with that empty name then leave only defaults and touch
// nothing on disk.
TEST_F(SettingsFile, FolderThatCannotBeMadeGivesNoFileAndOnlyDefaults)
{
    // A plain file takes the place of the first folder of the subpath.
    WriteBytes(Path("Orvanta"), "a file where the folder should be");
    // The data folder is given directly, with its trailing slash, bypassing the environment.
    const SettingsLocation location = LocateSettingsFile(Dir() + "/");
    EXPECT_EQ(location.SettingsFolder, Dir() + "/Orvanta/Tessivo/");
    // An empty file name, not an exception, is how a folder that could not be made is reported.
    EXPECT_EQ(location.SettingsFileName, "");

    // Set off its default first, so the read is seen to reset it.
    state_->TimeScale = 0.9;
    // A read with an empty name sets the start-up defaults, the graphics switch at 1 among them.
    ReadSettings(location.SettingsFileName, *state_, '.');
    EXPECT_EQ(state_->TimeScale, DefaultTimeScale);
    EXPECT_EQ(state_->LinuxGraphicsEngine, 1);
    state_->TimeScale = 0.9;
    // A write with an empty name does nothing: it does not throw, and the blocking file keeps its
    // bytes.
    EXPECT_NO_THROW(WriteSettings(location.SettingsFileName, *state_, '.'));
    EXPECT_EQ(ReadBytes(Path("Orvanta")), "a file where the folder should be");

    // An empty data folder also gives no file name.
    EXPECT_EQ(LocateSettingsFile("").SettingsFileName, "");
}

TEST_F(SettingsFile, FirstCloseWritesEveryValue)
{
    const SettingsLocation location = LocateSettingsFile(Dir() + "/");
    ASSERT_EQ(location.SettingsFileName, File());
    // Reading a missing file does not throw.
    ReadSettings(File(), *state_, '.'); // no file yet: start-up defaults
    // Five values leave their defaults, three of them set to 1.
    state_->ActivePage = 3;
    state_->StimulusXOffset = 1;
    state_->InvertedStimulus = 1;
    state_->TimeScale = 1;
    state_->RadiusOfStimulus = 1;
    // The expected text below holds no LinuxGraphicsEngine section: the switch is read but not
    // written on a first close.
    WriteSettings(File(), *state_, '.');

    // Sections in the order of their first keys, ActivePage first.
    EXPECT_EQ(ReadBytes(File()), "[NeuronModelDemo]\n"
                                 "ActivePage=3\n"
                                 "\n"
                                 "[ReceptiveField]\n"
                                 "RadiusOfReceptiveField=106\n"
                                 "DistanceToSoma=18\n"
                                 "ExponentialDecay=0.05\n"
                                 "Parameter1=11\n"
                                 "Parameter2=13\n"
                                 "\n"
                                 "[Stimulus]\n"
                                 "RadiusOfStimulus=1\n"
                                 "StimulusXOffset=1\n"
                                 "StimulusYOffset=30\n"
                                 "StimulusType=1\n"
                                 "StimulusRotationAngle=0\n"
                                 "InvertedStimulus=1\n"
                                 "\n"
                                 "[PSTH]\n"
                                 "SpontaneousActivity=30\n"
                                 "TimeScale=1\n"
                                 "\n"
                                 "[CircularStimulusExperiment]\n"
                                 "turn_off_signal_PSTH_response=0\n"
                                 "begin_PSTH_circular_stimulus_of_variable_radius_experiment=0\n"
                                 "end_PSTH_circular_stimulus_of_variable_radius_experiment=30\n");

    // A second, fresh state must get the changed values back from the file, and the untouched
    // ExponentialDecay exactly as written.
    auto next = std::make_unique<ModelState>();
    ReadSettings(File(), *next, '.');
    EXPECT_EQ(next->ActivePage, 3);
    EXPECT_EQ(next->StimulusXOffset, 1);
    EXPECT_EQ(next->InvertedStimulus, 1);
    EXPECT_EQ(next->TimeScale, 1);
    EXPECT_EQ(next->RadiusOfStimulus, 1);
    EXPECT_EQ(next->ExponentialDecay, 0.05);
}

// Every value equal to 1 used to be dropped when its key was not yet in the
// file (1 was what a missing key compared as), and came back as the start-up
// default on the next start.
TEST_F(SettingsFile, EveryValueOfOneSurvivesARestart)
{
    // For each parameter in turn: start from no file, set only that one value to 1, write, then
    // read it into a fresh state. Every other value stays at its start-up default.
    for (const Parameter& p : Parameters()) {
        // Names the parameter in any failure raised inside this pass.
        SCOPED_TRACE(p.key);
        std::error_code error;
        // With the error_code overload, a missing file is not an error: remove returns false. Only
        // a real failure sets error.
        std::filesystem::remove(Path("neuron.ini"), error);
        ASSERT_FALSE(error) << error.message();
        auto first = std::make_unique<ModelState>();
        ReadSettings(Path("neuron.ini"), *first, '.'); // no file: start-up defaults
        // Same pointer-to-member choice as in SetEveryValueApartFromTheDefaults.
        if (p.integerValue)
            first.get()->*(p.integerValue) = 1;
        else
            first.get()->*(p.value) = 1;
        WriteSettings(Path("neuron.ini"), *first, '.');

        // A fresh state, so the value can only come from the file.
        auto next = std::make_unique<ModelState>();
        ReadSettings(Path("neuron.ini"), *next, '.');
        if (p.integerValue)
            EXPECT_EQ(next.get()->*(p.integerValue), 1);
        else
            EXPECT_EQ(next.get()->*(p.value), 1.0);
    }
}

// Two sessions, each starting from what the one before saved. The second must replace a stored 2
// with 1, which is also the start-up default of StimulusType.
TEST_F(SettingsFile, StimulusTypeTwoThenBackToOne)
{
    // On the first pass there is no file yet, so the read gives defaults.
    for (const int type : {2, 1}) {
        auto session = std::make_unique<ModelState>();
        ReadSettings(Path("neuron.ini"), *session, '.');
        session->StimulusType = type;
        WriteSettings(Path("neuron.ini"), *session, '.');
        auto next = std::make_unique<ModelState>();
        ReadSettings(Path("neuron.ini"), *next, '.');
        EXPECT_EQ(next->StimulusType, type);
    }
}

#ifdef __linux__
// Counts the files that were moved into place under the name: every save
// renames a finished temporary file over the target.
class SavesInto {
public:
    // Watches the folder, not the file, because a save renames a new file over the target.
    // IN_NONBLOCK lets Count drain the queue without waiting once it is empty.
    SavesInto(const std::string& folder, const std::string& name) : name_(name)
    {
        // On failure fd_ stays negative, and Watching reports false.
        fd_ = inotify_init1(IN_NONBLOCK);
        // IN_CLOSE_WRITE is also subscribed, but Count counts only IN_MOVED_TO events.
        if (fd_ >= 0)
            inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SavesInto()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool Watching() const { return fd_ >= 0; }
    // Reads every event queued since the last call and returns how many were renames onto name_.
    // The queue is emptied, so successive calls count separate writes.
    int Count()
    {
        int count = 0;
        // Aligned for inotify_event, so the cast below reads whole headers. 16384 bytes hold many
        // of the variable-length records.
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            // On a non-blocking descriptor, read fails once no event is left, and that ends the
            // count.
            const ssize_t length = read(fd_, buffer, sizeof buffer);
            if (length <= 0)
                return count;
            // Records lie back to back: each is the fixed header followed by len bytes of name,
            // padding included, hence the step size.
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // len is 0 for events about the watched folder itself, which carry no name.
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && name_ == event->name)
                    ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    std::string name_;
    int fd_ = -1;
};

// A write that changes many keys, two keys or none must replace the file once, once and not at
// all. All changes of one close go into a single save.
TEST_F(SettingsFile, ACloseSavesTheFileOnce)
{
    // The watch starts before any write, so the first save is seen.
    SavesInto saves(Dir(), "neuron.ini");
    // Stops here when inotify cannot be set up, since no count could be taken.
    ASSERT_TRUE(saves.Watching());
    SetEveryValueApartFromTheDefaults();
    WriteSettings(Path("neuron.ini"), *state_, '.'); // seventeen new keys
    // Count drains the queue, so each expectation covers only the write just before it.
    EXPECT_EQ(saves.Count(), 1);

    state_->TimeScale = 0.7;
    state_->Parameter1 = 5;
    WriteSettings(Path("neuron.ini"), *state_, '.'); // two changed keys
    EXPECT_EQ(saves.Count(), 1);

    // Every value equals the stored one, so no save happens.
    WriteSettings(Path("neuron.ini"), *state_, '.'); // nothing changed
    EXPECT_EQ(saves.Count(), 0);
}
#endif

// The stored StimulusXOffset (5) and ExponentialDecay (0.2) both differ from the values written.
// They must be rewritten in place, with the keys the file lacks filled in around them.
TEST_F(SettingsFile, StoredValueDifferentFromTheCurrentOneIsRewritten)
{
    // Stimulus comes before ReceptiveField here, with no blank line between them.
    WriteBytes(Path("neuron.ini"), "[Stimulus]\nStimulusXOffset=5\n[ReceptiveField]\nExponentialDecay=0.2\n");
    ReadSettings(Path("neuron.ini"), *state_, '.');
    // The stored 5 replaced the start-up default on read.
    EXPECT_EQ(state_->StimulusXOffset, 5);
    // Every other value at 1 as well. Keys the file lacks go into the
    // sections it has, or into new sections at the end.
    state_->ActivePage = 1;
    state_->RadiusOfReceptiveField = state_->DistanceToSoma = state_->Parameter1 = 1;
    state_->Parameter2 = state_->RadiusOfStimulus = state_->StimulusYOffset = 1;
    state_->StimulusType = state_->InvertedStimulus = 1;
    state_->StimulusRotationAngle = state_->SpontaneousActivity = state_->TimeScale = 1;
    // These three fields are written under the CircularStimulusExperiment keys, as the expected
    // text shows.
    state_->StimulusOffBin = state_->PSTHBegin = state_->PSTHEnd = 1;
    state_->StimulusXOffset = 1;
    // The stored 0.2 goes back to the start-up value 0.05, which also counts as a change.
    state_->ExponentialDecay = 0.05;
    WriteSettings(Path("neuron.ini"), *state_, '.');
    // The stored keys keep their place at the head of their sections with the new values, and the
    // missing keys follow them there. Sections the file lacked come after, in the table's order. A
    // blank line now separates each section.
    EXPECT_EQ(ReadBytes(Path("neuron.ini")), "[Stimulus]\n"
                                             "StimulusXOffset=1\n"
                                             "RadiusOfStimulus=1\n"
                                             "StimulusYOffset=1\n"
                                             "StimulusType=1\n"
                                             "StimulusRotationAngle=1\n"
                                             "InvertedStimulus=1\n"
                                             "\n"
                                             "[ReceptiveField]\n"
                                             "ExponentialDecay=0.05\n"
                                             "RadiusOfReceptiveField=1\n"
                                             "DistanceToSoma=1\n"
                                             "Parameter1=1\n"
                                             "Parameter2=1\n"
                                             "\n"
                                             "[NeuronModelDemo]\n"
                                             "ActivePage=1\n"
                                             "\n"
                                             "[PSTH]\n"
                                             "SpontaneousActivity=1\n"
                                             "TimeScale=1\n"
                                             "\n"
                                             "[CircularStimulusExperiment]\n"
                                             "turn_off_signal_PSTH_response=1\n"
                                             "begin_PSTH_circular_stimulus_of_variable_radius_experiment=1\n"
                                             "end_PSTH_circular_stimulus_of_variable_radius_experiment=1\n");
}

// A read followed by a write with no value changed must give back a hand-written file exactly. It
// uses CR LF line breaks, spaces around "=", a different letter case for section and key, a quoted
// number, a comment, an unknown key and a comma-form value.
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
    // Section and key names match without regard to case: "[neuronmodeldemo]" and "ACTIVEPAGE"
    // supply ActivePage.
    ReadSettings(Path("neuron.ini"), *state_, '.');
    EXPECT_EQ(state_->LinuxGraphicsEngine, 2);
    EXPECT_EQ(state_->ActivePage, 2);
    // The quotes around 18 are removed on read.
    EXPECT_EQ(state_->DistanceToSoma, 18);
    EXPECT_EQ(state_->ExponentialDecay, 0.05); // "0,05" did not convert: its default
    // The "0,05" line is kept as it stands, though the state now holds 0.05 for that key.
    WriteSettings(Path("neuron.ini"), *state_, '.');
    EXPECT_EQ(ReadBytes(Path("neuron.ini")), original);
}

// Comments, unknown keys and unknown sections must come through a write that changes TimeScale.
// The graphics switch also stays as the file had it, whatever the state holds.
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
    state_->LinuxGraphicsEngine = 1; // never written back
    state_->TimeScale = 0.25;
    WriteSettings(Path("neuron.ini"), *state_, '.');

    const auto text = ReadBytes(Path("neuron.ini"));
    ASSERT_TRUE(text.has_value());
    // rfind from position 0 can only match at the very start, so this checks the file begins with
    // this text. TimeScale changed in place, and the missing SpontaneousActivity was added after
    // the unknown Smoothing. The unknown [Window] section is kept, and the new sections follow it.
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
                          "[NeuronModelDemo]\n"
                          "ActivePage=1\n"
                          "\n"
                          "[ReceptiveField]\n",
                          0),
              0u)
        << *text;
    // The next start still sees the switch at 2 and the new TimeScale.
    auto next = std::make_unique<ModelState>();
    ReadSettings(Path("neuron.ini"), *next, '.');
    EXPECT_EQ(next->LinuxGraphicsEngine, 2);
    EXPECT_EQ(next->TimeScale, 0.25);
}

// A NaN never compares equal to the stored value, so it is written at every close. It is written
// as "Nan", which does not convert back to a number.
TEST_F(SettingsFile, NotANumberAlwaysDiffers)
{
    WriteBytes(Path("neuron.ini"), "[PSTH]\nTimeScale=0.3\n");
    ReadSettings(Path("neuron.ini"), *state_, '.');
    // std::nan("") gives a quiet NaN.
    state_->TimeScale = std::nan("");
    WriteSettings(Path("neuron.ini"), *state_, '.');
    const auto text = ReadBytes(Path("neuron.ini"));
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("TimeScale=Nan\n"), std::string::npos) << *text;
    // Written again at every close, and read back as the default.
    WriteSettings(Path("neuron.ini"), *state_, '.');
    auto next = std::make_unique<ModelState>();
    ReadSettings(Path("neuron.ini"), *next, '.');
    EXPECT_EQ(next->TimeScale, DefaultTimeScale);
}

// The separator argument works both ways. The write uses it in place of the decimal point, and a
// read with the same separator converts those values back exactly.
TEST_F(SettingsFile, CommaSeparatorIsWrittenAndReadBack)
{
    state_->ExponentialDecay = 0.07;
    state_->TimeScale = 0.25;
    WriteSettings(Path("neuron.ini"), *state_, ',');
    const auto text = ReadBytes(Path("neuron.ini"));
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("ExponentialDecay=0,07\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("TimeScale=0,25\n"), std::string::npos) << *text;
    auto next = std::make_unique<ModelState>();
    ReadSettings(Path("neuron.ini"), *next, ',');
    EXPECT_EQ(next->ExponentialDecay, 0.07);
    EXPECT_EQ(next->TimeScale, 0.25);
}

// A read or write that fails throws FileError, and a failed read leaves the state untouched.
TEST_F(SettingsFile, FailuresAreReported)
{
    // A settings "file" that is a folder cannot be read: nothing changes.
    ASSERT_TRUE(std::filesystem::create_directories(Path("neuron.ini")));
    state_->TimeScale = 0.9;
    // The read throws before any value is set, so TimeScale keeps 0.9.
    EXPECT_THROW(ReadSettings(Path("neuron.ini"), *state_, '.'), FileError);
    EXPECT_EQ(state_->TimeScale, 0.9);
    EXPECT_THROW(WriteSettings(Path("neuron.ini"), *state_, '.'), FileError);

    // A file that can be read but not replaced: the first differing value
    // raises the error.
    const auto before = ReadBytes("/proc/version");
    EXPECT_THROW(WriteSettings("/proc/version", *state_, '.'), FileError);
    // The failed save leaves the target's bytes as they were.
    EXPECT_EQ(ReadBytes("/proc/version"), before);
}

// A settings file near the size a start reads: the close never leaves a
// file the next start would refuse. Its own entries (and the graphics
// switch, and the caller's section) stay; what it does not know goes, and
// the close says so.
TEST_F(SettingsFile, NeverWritesAFileTheNextStartWouldRefuse)
{
    const std::string name = Path("neuron.ini");
    // The graphics switch, then an unknown [Notes] section whose one comment line is padded with
    // 'x' to reach each case's size.
    const std::string head = "[LinuxGraphicsEngine]\nlinux_graphics_engine=2\n\n[Notes]\n;";
    struct Case {
        const char* what;
        std::size_t size;
        bool shrinks;
    };
    // The close adds the parameter keys and the caller's section. At the limit, or 20 bytes below
    // it, that would pass kMaxFileSize, so unknown content is dropped and an error given. 4096
    // bytes below leaves room for everything.
    const Case cases[] = {
        {"at the limit", IniStore::kMaxFileSize, true},
        {"a few bytes below it", IniStore::kMaxFileSize - 20, true},
        {"well below it", IniStore::kMaxFileSize - 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = head;
        // Pads so that head, the x's and the final newline add up to exactly c.size; at the limit
        // the file is exactly kMaxFileSize bytes long.
        text.append(c.size - text.size() - 1, 'x');
        text += '\n';
        ASSERT_EQ(text.size(), c.size);
        WriteBytes(name, text);
        auto state = std::make_unique<ModelState>();
        // A file of exactly kMaxFileSize bytes is still read without an error.
        ReadSettings(name, *state, '.');
        state->TimeScale = 0.7;
        // The callback writes into the same store during the close, so the caller's section is
        // part of what must be kept.
        const auto writeOwnSection = [](IniStore& store) { store.WriteString("LiveResponse", "Open", "1"); };
        if (c.shrinks) {
            try {
                // The file is still saved, and then the error reports what was left out. FAIL
                // catches a write that stayed silent.
                WriteSettings(name, *state, '.', writeOwnSection);
                FAIL() << "not said";
            } catch (const FileError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "The settings file \"" + name
                              + "\" would have grown beyond 16 MiB. It was saved with Tessivo's own entries only; "
                                "the others were left out.");
            }
        } else {
            WriteSettings(name, *state, '.', writeOwnSection);
        }
        const auto written = ReadBytes(name);
        ASSERT_TRUE(written);
        EXPECT_LE(written->size(), IniStore::kMaxFileSize);
        // [Notes] is gone exactly in the cases that had to shrink.
        EXPECT_EQ(written->find("[Notes]") == std::string::npos, c.shrinks);
        // The next start reads it, with every value and the switch.
        auto next = std::make_unique<ModelState>();
        ASSERT_NO_THROW(ReadSettings(name, *next, '.'));
        EXPECT_EQ(next->TimeScale, 0.7);
        EXPECT_EQ(next->LinuxGraphicsEngine, 2);
        // A store opened directly on the file finds the caller's entry in every case.
        EXPECT_EQ(IniStore(name).ReadValue("LiveResponse", "Open"), "1");
    }
}

} // namespace
} // namespace tessivo

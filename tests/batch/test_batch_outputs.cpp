// The command-line tool as a whole process: where its outputs go, which
// inputs it refuses, and that its own parameter file gives its run back.

#include "batch/batch.h"
#include "files/atomic_file.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cstring>
#include <functional>
#include <chrono>
#include <csignal>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessivo {
namespace {

using testing::MakeSocket;
using testing::ReadBytes;
using testing::WriteBytes;

struct Ended {
    int status = -1; // the exit status; 124 when the harness's timeout ended it
    std::string err;
};

// The arguments as a program's argv: pointers into `all`, then a null.
std::vector<char*> ArgumentsOf(std::vector<std::string>& all)
{
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Runs tessivo-batch under timeout(1), so that a run that hangs fails the
// test instead of holding it up; standard output goes to `stdoutFile`, or is
// closed when `closedStdout`, and standard error to `stdoutFile` + ".err".
Ended RunProgram(const std::vector<std::string>& args, const std::string& stdoutFile,
                 const std::vector<std::string>& environment = {}, bool closedStdout = false,
                 const std::string& errFileName = std::string())
{
    std::vector<std::string> all = {"timeout", "-s", "KILL", "20", TESSIVO_BATCH_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = ArgumentsOf(all);
    std::vector<std::string> env = environment;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string errFile = errFileName.empty() ? stdoutFile + ".err" : errFileName;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (closedStdout)
        posix_spawn_file_actions_addclose(&actions, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "timeout", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Ended ended;
    if (spawned != 0)
        return ended;
    int status = 0;
    if (waitpid(child, &status, 0) == child)
        ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ended.err = ReadBytes(errFile).value_or("");
    unlink(errFile.c_str());
    return ended;
}

mode_t KindOf(const std::string& name)
{
    struct stat status { };
    return lstat(name.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

class BatchProgram : public testing::TempDirTest { };

// --spikes-wav onto each kind of name: afterwards each is what it was, the
// sound is where it belongs, and what cannot take it is refused.
TEST_F(BatchProgram, SoundGoesToEachKindOfTargetByItsKind)
{
    const std::vector<std::string> sound = {"--seconds", "0.05", "--seed", "7", "--spikes-wav"};
    auto run = [&](const std::string& target) {
        std::vector<std::string> args = sound;
        args.push_back(target);
        return RunProgram(args, Path("stdout"));
    };
    // The bytes a plain file gets are the ones every other target must get.
    const Ended reference = run(Path("reference.wav"));
    ASSERT_EQ(reference.status, 0) << reference.err;
    const auto wav = ReadBytes(Path("reference.wav"));
    ASSERT_TRUE(wav && wav->size() > 44 && wav->size() < 65536);

    int fifoReader = -1;
    struct Case {
        const char* kind;
        std::function<bool()> make; // false: this machine cannot make one
        std::string target;
        int status;
        std::string said; // on standard error
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"regular file",
         [&] {
             WriteBytes(Path("old.wav"), "old");
             return true;
         },
         Path("old.wav"), 0, "",
         [&] {
             EXPECT_EQ(KindOf(Path("old.wav")), S_IFREG);
             EXPECT_EQ(ReadBytes(Path("old.wav")), wav);
         }},
        {"symbolic link to a file",
         [&] {
             WriteBytes(Path("real.wav"), "old");
             return symlink("real.wav", Path("link.wav").c_str()) == 0;
         },
         Path("link.wav"), 0, "",
         [&] {
             EXPECT_EQ(KindOf(Path("link.wav")), S_IFLNK);
             EXPECT_EQ(ReadBytes(Path("real.wav")), wav);
         }},
        {"pipe with a reader",
         [&] {
             fifoReader =
                 mkfifo(Path("fifo").c_str(), 0644) == 0 ? open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK) : -1;
             return fifoReader >= 0;
         },
         Path("fifo"), 0, "",
         [&] {
             EXPECT_EQ(KindOf(Path("fifo")), S_IFIFO);
             std::string got(wav->size() + 100, '\0');
             const ssize_t count = read(fifoReader, got.data(), got.size());
             got.resize(size_t(std::max<ssize_t>(count, 0)));
             EXPECT_EQ(got, *wav);
             close(fifoReader);
         }},
        {"character device", [&] { return mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         Path("null"), 0, "", [&] { EXPECT_EQ(KindOf(Path("null")), S_IFCHR); }},
        {"standard output", [] { return true; }, "-", 0, "BorderRadius=",
         [&] {
             EXPECT_EQ(ReadBytes(Path("stdout")), wav);
             EXPECT_EQ(KindOf(Path("-")), 0u);
         }},
        {"standard output by its other name", [] { return KindOf("/dev/stdout") == S_IFLNK; }, "/dev/stdout", 0,
         "BorderRadius=", [&] { EXPECT_EQ(ReadBytes(Path("stdout")), wav); }},
        {"socket", [&] { return MakeSocket(Path("socket")); }, Path("socket"), 1, "It is a socket, not a file.",
         [&] { EXPECT_EQ(KindOf(Path("socket")), S_IFSOCK); }},
        {"folder", [&] { return mkdir(Path("folder").c_str(), 0755) == 0; }, Path("folder"), 1, std::strerror(EISDIR),
         [&] { EXPECT_EQ(KindOf(Path("folder")), S_IFDIR); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        if (!c.make()) {
            std::cout << "[ NOTE     ] no " << c.kind << " can be made here: " << std::strerror(errno) << '\n';
            continue;
        }
        const Ended ended = run(c.target);
        EXPECT_EQ(ended.status, c.status) << ended.err;
        EXPECT_NE(ended.err.find(c.said), std::string::npos) << ended.err;
        c.check();
    }
}

// A parameter file that can never end, or has nobody writing it, is refused
// at once rather than waited on (the harness's timeout catches a hang).
TEST_F(BatchProgram, ParametersThatWouldNeverEndAreRefused)
{
    ASSERT_EQ(mkfifo(Path("nobody writes").c_str(), 0644), 0);
    std::vector<std::pair<std::string, std::string>> cases = {
        {Path("nobody writes"), "It is a pipe that no program writes to."},
        {"/dev/zero", "It is a device, not a file."},
        {"/proc/self/stat", "It is a file the system makes up"},
    };
    if (access("/proc/kmsg", R_OK) == 0)
        cases.push_back({"/proc/kmsg", "It is a file the system makes up"});
    for (const auto& [params, said] : cases) {
        SCOPED_TRACE(params);
        const Ended ended = RunProgram({"--params", params, "--out", Path("out")}, Path("stdout"));
        EXPECT_EQ(ended.status, 2) << ended.err;
        const std::string quoted = "\"" + params + "\". ";
        EXPECT_NE(ended.err.find(quoted + said), std::string::npos) << ended.err;
        EXPECT_EQ(KindOf(Path("out")), 0u);
    }

    // A pipe that a program does write to is read to its end.
    std::thread writer([&] {
        const int fd = open(Path("nobody writes").c_str(), O_WRONLY);
        const std::string text = "[PSTH]\nTimeScale=0.5\n";
        (void)write(fd, text.data(), text.size());
        close(fd);
    });
    const Ended ended = RunProgram({"--params", Path("nobody writes"), "--out", Path("out")}, Path("stdout"));
    writer.join();
    EXPECT_EQ(ended.status, 0) << ended.err;
    const auto written = ReadBytes(Path("out/parameters.txt"));
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("TimeScale=0.5\n"), std::string::npos);
}

// The folder named is the folder written, byte for byte, also when its name
// is not valid UTF-8.
TEST_F(BatchProgram, OutputFolderIsTheNameGivenAsBytes)
{
    const std::string name = "r\xE9sultats \xFF\xFE";
    const Ended ended = RunProgram({"--out", Path(name)}, Path("stdout"));
    ASSERT_EQ(ended.status, 0) << ended.err;
    std::vector<std::string> entries;
    if (DIR* dir = opendir(Dir().c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' && std::string(entry->d_name) != "stdout")
                entries.emplace_back(entry->d_name);
        closedir(dir);
    }
    EXPECT_EQ(entries, std::vector<std::string>{name});
    EXPECT_EQ(KindOf(Path(name + "/psth.txt")), S_IFREG);
    EXPECT_EQ(KindOf(Path(name + "/parameters.txt")), S_IFREG);
    // The temporary folder cannot remove a name Qt cannot spell.
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(Path(name)), error);
}

// A run under a comma locale writes parameters.txt that gives the same run
// under a point locale (and back), with every value exactly as it was.
TEST_F(BatchProgram, OwnParameterFileGivesTheRunBackUnderAnotherLocale)
{
    const std::vector<std::string> comma = {"LC_ALL=de_DE.UTF-8"};
    const std::vector<std::string> point = {"LC_ALL=C"};
    const Ended first = RunProgram({"--set", "TimeScale=0,5", "--set", "ExponentialDecay=0,0375", "--set",
                                    "StimulusYOffset=12,25", "--out", Path("comma")},
                                   Path("comma.out"), comma);
    ASSERT_EQ(first.status, 0) << first.err;
    const auto psthComma = ReadBytes(Path("comma/psth.txt"));
    ASSERT_TRUE(psthComma);
    // Each line holds the comma after the index; decimals add their own.
    ASSERT_GT(std::count(psthComma->begin(), psthComma->end(), ','), 1024 + 100) << "not run under a comma separator";

    const Ended second =
        RunProgram({"--params", Path("comma/parameters.txt"), "--out", Path("point")}, Path("point.out"), point);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(ReadBytes(Path("point/parameters.txt")), ReadBytes(Path("comma/parameters.txt")));
    EXPECT_EQ(ReadBytes(Path("point.out")), ReadBytes(Path("comma.out")));
    EXPECT_NE(ReadBytes(Path("point/parameters.txt"))->find("TimeScale=0.5\n"), std::string::npos);

    const Ended third =
        RunProgram({"--params", Path("point/parameters.txt"), "--out", Path("again")}, Path("again.out"), comma);
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(ReadBytes(Path("again/psth.txt")), psthComma);
}

namespace {
struct InProcess {
    int status;
    std::string out;
    std::string err;
};
InProcess RunInProcess(const std::vector<std::string>& args, char separator = '.')
{
    std::ostringstream out, err;
    const int status = batch::Run(args, out, err, separator);
    return {status, out.str(), err.str()};
}
} // namespace

// Values of a parameter file that do not convert under the user's separator
// take their defaults, and each is named.
TEST_F(BatchProgram, NamesValuesItCannotConvert)
{
    WriteBytes(Path("p.txt"), "[PSTH]\nTimeScale=0,5\nSpontaneousActivity=12\n[Stimulus]\nStimulusType=two\n");
    const InProcess r = RunInProcess({"--params", Path("p.txt"), "--out", Path("o")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("tessivo-batch: TimeScale=0,5 is not a number with the decimal separator '.'; the "
                         "start-up default 0.3 is taken\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("StimulusType=two is not a whole number"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("SpontaneousActivity"), std::string::npos) << r.err;
    // Under a comma separator the same file converts.
    EXPECT_EQ(RunInProcess({"--params", Path("p.txt"), "--out", Path("o")}, ',').err.find("TimeScale"),
              std::string::npos);
}

// The sound may not take the place of one of the run's own files.
TEST_F(BatchProgram, SoundMayNotNameOneOfTheRunsFiles)
{
    ASSERT_EQ(mkdir(Path("o").c_str(), 0755), 0);
    ASSERT_EQ(symlink("o/psth.txt", Path("to psth").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases = {
        {{"--out", Path("o"), "--spikes-wav", Path("o/psth.txt")}, 2},
        {{"--out", Path("o"), "--spikes-wav", Path("o/./parameters.txt")}, 2},
        {{"--out", Path("o/"), "--spikes-wav", Path("o/../o/psth.png")}, 2},
        {{"--out", Path("o"), "--spikes-wav", Path("to psth")}, 2},
        {{"--out", Path("new"), "--spikes-wav", Path("new/receptive_field.png")}, 2},
        {{"--out", Path("o"), "--experiment", "--spikes-wav", Path("o/experiment.csv")}, 2},
        {{"--out", Path("o"), "--format", "bmp", "--spikes-wav", Path("o/stimulus.bmp")}, 2},
        // Not among this run's files.
        {{"--out", Path("o"), "--spikes-wav", Path("o/experiment.csv")}, 0},
        {{"--out", Path("o"), "--spikes-wav", Path("o/stimulus.bmp")}, 0},
        {{"--out", Path("o"), "--spikes-wav", Path("o/sound.wav")}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seconds", "0.01"});
        const InProcess r = RunInProcess(args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("which the run writes itself"), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty());
        }
    }
    EXPECT_EQ(KindOf(Path("new")), 0u);
}

// One form of number for every option: no blanks around it, no '+'.
TEST_F(BatchProgram, EveryNumericOptionTakesOneForm)
{
    const std::vector<std::pair<std::string, std::string>> options = {
        {"--seconds", "1"},       {"--seed", "5"}, {"--jobs", "1"}, {"--sweep", "RadiusOfStimulus=1:3:1"},
        {"--set", "TimeScale=1"},
    };
    auto withValue = [this](const std::string& option, const std::string& value) {
        std::vector<std::string> args = {option, value, "--out", Path("unused")};
        if (option == "--seconds" || option == "--seed")
            args = {option, value, "--spikes-wav", Path("unused.wav")};
        return args;
    };
    for (const auto& [option, plain] : options) {
        const size_t at = plain.find_first_of("0123456789");
        for (const std::string& bad :
             {plain.substr(0, at) + " " + plain.substr(at), plain.substr(0, at) + "+" + plain.substr(at), plain + " ",
              plain.substr(0, at) + "\t" + plain.substr(at)}) {
            const InProcess r = RunInProcess(withValue(option, bad));
            EXPECT_EQ(r.status, 2) << option << " \"" << bad << "\"";
        }
    }
    EXPECT_EQ(KindOf(Path("unused")), 0u);
    EXPECT_EQ(KindOf(Path("unused.wav")), 0u);
    // The plain forms are taken (checked without running anything long).
    EXPECT_EQ(RunInProcess({"--seconds", "0.01", "--seed", "5", "--spikes-wav", Path("a.wav")}).status, 0);
    EXPECT_EQ(
        RunInProcess({"--jobs", "1", "--sweep", "RadiusOfStimulus=1:2:1", "--set", "TimeScale=1", "--out", Path("s")})
            .status,
        0);
}

// More workers than hardware threads gain nothing and cost a model each.
TEST_F(BatchProgram, JobsAboveTheHardwareThreadsAreLowered)
{
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const InProcess r = RunInProcess({"--jobs", "1024", "--sweep", "RadiusOfStimulus=1:4:1", "--out", Path("o")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("tessivo-batch: --jobs 1024 is more than the " + std::to_string(threads)
                         + " hardware threads of this machine; using " + std::to_string(threads) + "\n"),
              std::string::npos)
        << r.err;
    const InProcess fits = RunInProcess({"--jobs", "1", "--sweep", "RadiusOfStimulus=1:4:1", "--out", Path("p")});
    EXPECT_EQ(fits.err.find("--jobs"), std::string::npos) << fits.err;
    EXPECT_EQ(ReadBytes(Path("o/sweep.csv")), ReadBytes(Path("p/sweep.csv")));
}

// Output that could not be written is a failed run, said on standard error:
// standard output on a full disk or closed, for a run and for the answers.
TEST_F(BatchProgram, OutputThatCannotBeWrittenFailsTheRun)
{
    const std::vector<std::vector<std::string>> runs = {
        {"--out", Path("o")},
        {"--help"},
        {"--version"},
    };
    for (const auto& args : runs) {
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(args.front() + (closed ? ", closed" : ", /dev/full"));
            const Ended ended = RunProgram(args, "/dev/full", {}, closed, Path("err"));
            EXPECT_EQ(ended.status, 1);
            EXPECT_NE(ended.err.find("tessivo-batch: cannot write to standard output: "), std::string::npos)
                << ended.err;
        }
    }
    // Nothing the run writes into its folder takes standard output's place.
    for (const auto& entry : testing::FolderEntries(Path("o")))
        EXPECT_EQ(ReadBytes(Path("o/" + entry))->find("BorderRadius="), std::string::npos) << entry;
}

// Starts tessivo-batch without waiting for it, standard output and error
// into /dev/null.
pid_t StartProgram(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {TESSIVO_BATCH_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = ArgumentsOf(all);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, all.front().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Contents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (const std::string& name : testing::FolderEntries(folder)) {
        const std::string path = (std::filesystem::path(folder) / name).string();
        contents[name] =
            std::filesystem::is_regular_file(path) ? ReadBytes(path).value_or("(unreadable)") : "(a folder)";
    }
    return contents;
}

// A run's files appear together or not at all: a run that fails, one that
// is killed and one refused because another run holds the folder all leave
// the earlier run's files as they were, with nothing of their own beside
// them; users' files that look like leftovers stay through all of it.
TEST_F(BatchProgram, OutputsAppearTogetherOrNotAtAll)
{
    const std::string o = Path("o");
    ASSERT_EQ(RunProgram({"--out", o, "--set", "Parameter1=7"}, Path("stdout")).status, 0);
    // Names a user may give files, alike to what runs leave for a moment.
    const std::vector<std::string> lookAlikes = {".psth.txt.~tessivo-99999-0.tmp",
                                                 ".psth.txt.~tessivo-0123456789abcdef0123456789abcdef.tmp",
                                                 ".tessivo-batch.~0123456789abcdef0123456789abcdef.tmp"};
    for (const std::string& name : lookAlikes)
        WriteBytes(Path("o/" + name), "the user's own\n");
    ASSERT_EQ(mkdir((o + "/.tessivo-batch.~fedcba9876543210fedcba9876543210.tmp").c_str(), 0700), 0);
    WriteBytes(o + "/.tessivo-batch.~fedcba9876543210fedcba9876543210.tmp/psth.txt", "the user's own\n");
    auto before = Contents(o);
    ASSERT_EQ(before.count("parameters.txt"), 1u);

    // A run that fails after its parameters were taken.
    const Ended failed = RunProgram({"--out", o, "--set", "Parameter1=0", "--experiment"}, Path("stdout"));
    EXPECT_EQ(failed.status, 1) << failed.err;
    EXPECT_EQ(Contents(o), before);

    // A run while another holds the folder: refused, nothing written.
    {
        const int held = open(o.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        const Ended refused = RunProgram({"--out", o, "--set", "Parameter1=9"}, Path("stdout"));
        close(held);
        EXPECT_EQ(refused.status, 2) << refused.err;
        EXPECT_NE(refused.err.find("another run is writing into " + o), std::string::npos) << refused.err;
        EXPECT_EQ(Contents(o), before);
    }

    // Runs killed while they work, at different moments.
    for (const int waitMs : {20, 80, 160}) {
        const pid_t run = StartProgram({"--out", o, "--set", "Parameter1=5", "--experiment", "--sweep",
                                        "RadiusOfStimulus=0:499:0.05", "--jobs", "1"});
        ASSERT_GT(run, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        kill(run, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(run, &status, 0), run);
        auto now = Contents(o);
        if (!WIFSIGNALED(status)) {
            // A machine fast enough to end the run first: it is then whole.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_NE(now.at("parameters.txt"), before.at("parameters.txt"));
            before = now;
            continue;
        }
        // What the killed run leaves is its own folder, hidden, if anything.
        for (auto it = now.begin(); it != now.end();)
            it = before.count(it->first)
                     ? std::next(it)
                     : (it->first.rfind(".tessivo-batch.~", 0) == 0 ? now.erase(it) : std::next(it));
        EXPECT_EQ(now, before) << "killed after " << waitMs << " ms";
    }

    // The next run replaces the files together, clears the killed runs'
    // leftovers and leaves the users' files alone.
    ASSERT_EQ(RunProgram({"--out", o, "--set", "Parameter1=9"}, Path("stdout")).status, 0);
    const auto after = Contents(o);
    EXPECT_NE(after.at("parameters.txt"), before.at("parameters.txt"));
    EXPECT_NE(after.at("psth.txt"), before.at("psth.txt"));
    for (const std::string& name : lookAlikes)
        EXPECT_EQ(after.at(name), "the user's own\n") << name;
    EXPECT_EQ(ReadBytes(o + "/.tessivo-batch.~fedcba9876543210fedcba9876543210.tmp/psth.txt"), "the user's own\n");
    std::set<std::string> expected = {"parameters.txt", "psth.png", "psth.txt", "receptive_field.png", "stimulus.png"};
    for (const std::string& name : lookAlikes)
        expected.insert(name);
    expected.insert(".tessivo-batch.~fedcba9876543210fedcba9876543210.tmp");
    std::set<std::string> names;
    for (const auto& [name, bytes] : after)
        names.insert(name);
    EXPECT_EQ(names, expected);
}

// Two runs into one folder at once: one writes its files whole, the other
// is refused or runs after it, never a mix.
TEST_F(BatchProgram, RunsAtOnceIntoOneFolderDoNotMix)
{
    const std::string o = Path("o");
    for (int trial = 0; trial < 4; ++trial) {
        std::vector<std::string> first = {"--out", o, "--set", "Parameter1=5", "--sweep", "TimeScale=0.01:1:0.005"};
        std::vector<std::string> second = {"--out", o, "--set", "Parameter1=8", "--sweep", "TimeScale=0.01:1:0.005"};
        Ended a, b;
        std::thread other([&] { b = RunProgram(second, Path("stdout2")); });
        a = RunProgram(first, Path("stdout1"));
        other.join();
        ASSERT_TRUE((a.status == 0 || a.status == 2) && (b.status == 0 || b.status == 2)) << a.err << b.err;
        ASSERT_TRUE(a.status == 0 || b.status == 0);
        // The folder holds one run's set: its parameters and its PSTH agree.
        const auto parameters = ReadBytes(o + "/parameters.txt").value_or("");
        const bool fromFirst = parameters.find("Parameter1=5\n") != std::string::npos;
        EXPECT_TRUE(fromFirst || parameters.find("Parameter1=8\n") != std::string::npos);
        ASSERT_EQ(RunProgram({"--params", o + "/parameters.txt", "--out", Path("again")}, Path("stdout3")).status, 0);
        EXPECT_EQ(ReadBytes(o + "/psth.txt"), ReadBytes(Path("again/psth.txt")));
    }
}

} // namespace
} // namespace tessivo

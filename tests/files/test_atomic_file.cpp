// Whole-file writes: a file is either the old one or the new one, and a
// target the user may not write is left alone and reported.
#include "files/atomic_file.h"
#include "model/errors.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessivo {
namespace {

using testing::MakeSocket;
using testing::ReadBytes;
using testing::WriteBytes;

class AtomicFile : public testing::TempDirTest {
protected:
    // Everything in the folder, hidden files too.
    std::vector<std::string> Entries(const std::string& folder) const { return testing::FolderEntries(folder); }

    static bool Contains(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // The message of the FileError the call raises, or "" when none.
    template <typename Call>
    static std::string ErrorOf(Call call)
    {
        try {
            call();
        } catch (const FileError& error) {
            return error.what();
        }
        return std::string();
    }
};

TEST_F(AtomicFile, ReplacesTheWholeContentAndLeavesNoTemporaryFile)
{
    const std::string name = Path("a/b/file.txt");
    WriteFileAtomically(name, "first version, rather long\n");
    WriteFileAtomically(name, "second\n");
    EXPECT_EQ(ReadBytes(name), "second\n");
    EXPECT_EQ(Entries(Path("a/b")), std::vector<std::string>{"file.txt"});
    EXPECT_EQ(ReadWholeFile(name, 100), "second\n");
    EXPECT_EQ(ReadWholeFile(Path("missing"), 100), std::nullopt);
    // A folder in the name that is a file: the file does not exist either.
    EXPECT_EQ(ReadWholeFile(name + "/missing", 100), std::nullopt);
}

TEST_F(AtomicFile, KeepsPermissionsAndSymbolicLinks)
{
    const std::string real = Path("real.ini");
    WriteBytes(real, "old");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink(real.c_str(), Path("link.ini").c_str()), 0);

    WriteFileAtomically(Path("link.ini"), "new");

    struct stat status { };
    ASSERT_EQ(lstat(Path("link.ini").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(ReadBytes(real), "new");
    ASSERT_EQ(stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(AtomicFile, ReportsTargetsThatCannotBeWritten)
{
    // These fail for root as well.
    WriteBytes(Path("plain"), "a file, not a folder");
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(Path("plain/sub/x.ini"), "x"); }),
              "Cannot create folder \"" + Path("plain/sub") + "\". " + std::strerror(ENOTDIR));
    EXPECT_EQ(ReadBytes(Path("plain")), "a file, not a folder");

    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(Path("folder"), "x"); }),
              "Cannot create file \"" + Path("folder") + "\". " + std::strerror(EISDIR));

    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically("", "x"); }),
              std::string("Cannot create file \"\". ") + std::strerror(ENOENT));

    // The kernel's own files cannot be replaced, not even by root.
    const auto before = ReadBytes("/proc/version");
    ASSERT_TRUE(before.has_value());
    const std::string message = ErrorOf([] { WriteFileAtomically("/proc/version", "x"); });
    EXPECT_EQ(message.rfind("Cannot create file \"/proc/version\". ", 0), 0u) << message;
    EXPECT_EQ(ReadBytes("/proc/version"), before);
}

TEST_F(AtomicFile, LeavesReadOnlyFilesAndFoldersAlone)
{
    testing::RunWithoutRoot(Dir(), [&] {
        const std::string name = Path("readonly.ini");
        WriteBytes(name, "[S]\nk=1\n");
        ASSERT_EQ(chmod(name.c_str(), 0444), 0);
        EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(name, "new"); }),
                  "Cannot create file \"" + name + "\". " + std::strerror(EACCES));
        EXPECT_EQ(ReadBytes(name), "[S]\nk=1\n");

        ASSERT_EQ(mkdir(Path("locked").c_str(), 0555), 0);
        EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(Path("locked/new.ini"), "new"); }),
                  "Cannot create file \"" + Path("locked/new.ini") + "\". " + std::strerror(EACCES));
        EXPECT_TRUE(Entries(Path("locked")).empty());
    });
}

// A disk that fills up while writing: the file size limit makes write()
// fail the same way, without filling a disk.
TEST_F(AtomicFile, FullDiskLeavesTheOldFile)
{
    const std::string name = Path("settings.ini");
    WriteBytes(name, "old content\n");

    struct Restore {
        rlimit limit{};
        void (*handler)(int) = nullptr;
        ~Restore()
        {
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, handler);
        }
    } restore;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &restore.limit), 0);
    restore.handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = restore.limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    const std::string message = ErrorOf([&] { WriteFileAtomically(name, std::string(100000, 'n')); });
    EXPECT_EQ(message, "Cannot write file \"" + name + "\". " + std::strerror(EFBIG));
    EXPECT_EQ(ReadBytes(name), "old content\n");
    EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"settings.ini"});
}

// A process killed in the middle of a write: the kernel stops it with
// SIGXFSZ once the file passes the size limit, deterministically mid-write.
TEST_F(AtomicFile, KilledWriteLeavesTheOldFileWhole)
{
    const std::string name = Path("neuron.ini");
    const std::string old = "[PSTH]\nTimeScale=0.3\n";
    WriteBytes(name, old);
    const std::string big(8 << 20, 'n');

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1 << 20;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        try {
            WriteFileAtomically(name, big);
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not killed mid-write";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    EXPECT_EQ(ReadBytes(name), old);
    // The killed writer's partial file is beside the target, never at it
    // (or has no name at all, where the system allows it), and the next
    // write goes through.
    const std::vector<std::string> afterKill = Entries(Dir());
    EXPECT_LE(afterKill.size(), 2);
    for (const std::string& entry : afterKill)
        EXPECT_TRUE(entry == "neuron.ini" || TemporaryToken(entry, "neuron.ini")) << entry;
    WriteFileAtomically(name, "new\n");
    EXPECT_EQ(ReadBytes(name), "new\n");
    // The writer is gone, so the next write into the folder clears its leftover.
    EXPECT_EQ(Entries(Dir()), std::vector<std::string>{"neuron.ini"});
}

// Only a leftover proven one goes: named for the target being written,
// recording the token of its name, and locked by no writer. Everything that
// merely looks alike stays, users' files above all, whatever its name says.
TEST_F(AtomicFile, RemovesOnlyProvenLeftovers)
{
    const std::string ours = ".neuron.ini.~tessivo-";
    const std::string token = NewTemporaryToken();
    const std::string other = NewTemporaryToken();
    ASSERT_EQ(token.size(), 32u);
    ASSERT_TRUE(TemporaryToken(ours + token + ".tmp", "neuron.ini"));

    enum class Mark { None, OwnToken, OtherToken, Locked };
    struct Case {
        std::string name;
        Mark mark;
        bool removed;
    };
    const std::vector<Case> cases = {
        {ours + token + ".tmp", Mark::OwnToken, true},
        // Named and marked alike, but a writer still holds it.
        {ours + other + ".tmp", Mark::Locked, false},
        // Names alone prove nothing: a user's file, or one made by hand.
        {ours + "99999-0.tmp", Mark::None, false},
        {ours + NewTemporaryToken() + ".tmp", Mark::None, false},
        {ours + NewTemporaryToken() + ".tmp", Mark::OtherToken, false},
        // Another target's leftover waits for a write of that target.
        {".other file.png.~tessivo-" + NewTemporaryToken() + ".tmp", Mark::OwnToken, false},
        {".neuron.ini.bak.~tessivo-" + NewTemporaryToken() + ".tmp", Mark::OwnToken, false},
        // Near misses of the pattern.
        {ours + NewTemporaryToken() + ".tmp~", Mark::OwnToken, false},
        {"neuron.ini.~tessivo-" + NewTemporaryToken() + ".tmp", Mark::OwnToken, false},
        {".report.tmp-2024-01", Mark::None, false},
    };
    std::vector<int> held;
    for (const Case& c : cases) {
        WriteBytes(Path(c.name), "partial");
        if (c.mark == Mark::None)
            continue;
        // The token a marked file records: the one its name carries, unless
        // the case says otherwise.
        std::string named = c.name.substr(c.name.find("~tessivo-") + 9, 32);
        if (c.mark == Mark::OtherToken)
            named = NewTemporaryToken();
        const int fd = open(Path(c.name).c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(MarkTemporary(fd, named)) << "this file system keeps no extended attributes";
        if (c.mark == Mark::Locked)
            held.push_back(fd);
        else
            close(fd);
    }
    ASSERT_EQ(mkdir(Path(ours + NewTemporaryToken() + ".tmp").c_str(), 0700), 0);
    ASSERT_EQ(symlink("neuron.ini", Path(ours + NewTemporaryToken() + ".tmp").c_str()), 0);
    const std::size_t before = Entries(Dir()).size();

    WriteFileAtomically(Path("neuron.ini"), "[PSTH]\n");
    WriteFileAtomically(Path("report"), "saved twice into the folder\n");

    const std::vector<std::string> left = Entries(Dir());
    for (const Case& c : cases)
        EXPECT_EQ(Contains(left, c.name), !c.removed) << c.name;
    EXPECT_EQ(left.size(), before - 1 + 2);
    EXPECT_EQ(ReadBytes(Path(ours + "99999-0.tmp")), "partial");
    EXPECT_EQ(ReadBytes(Path("neuron.ini")), "[PSTH]\n");
    for (const int fd : held)
        close(fd);
}

// One name of each kind the writer may be given: afterwards each is what it
// was, and the bytes are where they belong.
TEST_F(AtomicFile, WritesEachKindOfTargetByItsKind)
{
    const std::string content = "RIFF and some bytes\n";
    struct Case {
        const char* kind;
        std::function<bool()> make; // false: this machine cannot make one
        std::string name;           // what the writer is given
        std::string error;          // the message's reason, "" when written
        std::function<void()> check;
    };
    const std::string regular = Path("regular.wav");
    const std::string linked = Path("linked.wav");
    const std::string link = Path("link.wav");
    const std::string dangling = Path("dangling.wav");
    const std::string fifo = Path("fifo.wav");
    const std::string lonelyFifo = Path("lonely.wav");
    const std::string charDevice = Path("null");
    const std::string blockDevice = Path("block");
    const std::string socketName = Path("socket");
    const std::string folder = Path("folder");
    int fifoReader = -1;
    int stdoutCopy = -1;
    const std::string stdoutFile = Path("stdout.txt");

    auto kindOf = [](const std::string& name) {
        struct stat status { };
        return lstat(name.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
    };
    const std::vector<Case> cases = {
        {"regular file",
         [&] {
             WriteBytes(regular, "old");
             return true;
         },
         regular, "",
         [&] {
             EXPECT_EQ(kindOf(regular), S_IFREG);
             EXPECT_EQ(ReadBytes(regular), content);
         }},
        {"symbolic link to a file",
         [&] {
             WriteBytes(linked, "old");
             return symlink("linked.wav", link.c_str()) == 0;
         },
         link, "",
         [&] {
             EXPECT_EQ(kindOf(link), S_IFLNK);
             EXPECT_EQ(ReadBytes(linked), content);
         }},
        {"symbolic link to nothing yet", [&] { return symlink("made.wav", dangling.c_str()) == 0; }, dangling, "",
         [&] {
             EXPECT_EQ(kindOf(dangling), S_IFLNK);
             EXPECT_EQ(ReadBytes(Path("made.wav")), content);
         }},
        {"pipe with a reader",
         [&] {
             if (mkfifo(fifo.c_str(), 0644) != 0)
                 return false;
             fifoReader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
             return fifoReader >= 0;
         },
         fifo, "",
         [&] {
             EXPECT_EQ(kindOf(fifo), S_IFIFO);
             char buffer[256];
             const ssize_t count = read(fifoReader, buffer, sizeof buffer);
             EXPECT_EQ(std::string(buffer, size_t(std::max<ssize_t>(count, 0))), content);
             close(fifoReader);
         }},
        {"pipe without a reader", [&] { return mkfifo(lonelyFifo.c_str(), 0644) == 0; }, lonelyFifo,
         std::string(std::strerror(ENXIO)) + ": no program reads from this pipe.",
         [&] { EXPECT_EQ(kindOf(lonelyFifo), S_IFIFO); }},
        {"character device", [&] { return mknod(charDevice.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, charDevice,
         "",
         [&] {
             struct stat status { };
             ASSERT_EQ(lstat(charDevice.c_str(), &status), 0);
             EXPECT_TRUE(S_ISCHR(status.st_mode));
             EXPECT_EQ(status.st_rdev, makedev(1, 3));
         }},
        {"standard output",
         [&] {
             fflush(stdout);
             stdoutCopy = dup(STDOUT_FILENO);
             const int file = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             const bool ok = stdoutCopy >= 0 && file >= 0 && dup2(file, STDOUT_FILENO) >= 0;
             close(file);
             return ok;
         },
         "-", "",
         [&] {
             dup2(stdoutCopy, STDOUT_FILENO);
             close(stdoutCopy);
             EXPECT_EQ(ReadBytes(stdoutFile), content);
             EXPECT_EQ(kindOf(Path("-")), 0u);
         }},
        {"block device", [&] { return mknod(blockDevice.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0; }, blockDevice,
         "It is a block device, not a file.", [&] { EXPECT_EQ(kindOf(blockDevice), S_IFBLK); }},
        {"socket", [&] { return MakeSocket(socketName); }, socketName, "It is a socket, not a file.",
         [&] { EXPECT_EQ(kindOf(socketName), S_IFSOCK); }},
        {"folder", [&] { return mkdir(folder.c_str(), 0755) == 0; }, folder, std::strerror(EISDIR),
         [&] { EXPECT_EQ(kindOf(folder), S_IFDIR); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        if (!c.make()) {
            std::cout << "[ NOTE     ] no " << c.kind << " can be made here: " << std::strerror(errno) << '\n';
            continue;
        }
        const std::string message = ErrorOf([&] { WriteFileAtomically(c.name, content); });
        if (c.error.empty())
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find("\"" + c.name + "\". " + c.error), std::string::npos) << message;
        c.check();
    }
    // Nothing was left behind beside any of them.
    for (const std::string& entry : Entries(Dir()))
        EXPECT_EQ(entry.find("tessivo"), std::string::npos) << entry;
}

// Reads end: only regular files and pipes with a writer are read; anything
// else is refused at once, with its reason.
TEST_F(AtomicFile, ReadsOnlyFilesAndPipesWithAWriter)
{
    const std::string text = "[PSTH]\nTimeScale=0.5\n";
    WriteBytes(Path("file.txt"), text);
    EXPECT_EQ(ReadWholeFile(Path("file.txt"), 100), text);

    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    // The writer's end is open before the read starts (Linux opens a pipe
    // for reading and writing without waiting), so the reader never depends
    // on a thread being scheduled within its wait for a writer: on a loaded
    // machine under the sanitizers it may not be.
    const int writerEnd = open(Path("fifo").c_str(), O_RDWR);
    ASSERT_GE(writerEnd, 0);
    // Written in two parts: the reader waits for the end, not the first.
    ASSERT_EQ(write(writerEnd, text.data(), 7), 7);
    std::thread writer([&] {
        usleep(20000);
        (void)write(writerEnd, text.data() + 7, text.size() - 7);
        close(writerEnd);
    });
    EXPECT_EQ(ReadWholeFile(Path("fifo"), 100), text);
    writer.join();

    // A pipe too long for the limit is refused as a long file is.
    const int floodEnd = open(Path("fifo").c_str(), O_RDWR);
    ASSERT_GE(floodEnd, 0);
    const std::string many(1000, 'x');
    ASSERT_EQ(write(floodEnd, many.data(), many.size()), ssize_t(many.size()));
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(Path("fifo"), 100); }),
              "Cannot read file \"" + Path("fifo") + "\". It is larger than 100 bytes.");
    close(floodEnd);

    struct Case {
        std::string name;
        std::string reason;
    };
    std::vector<Case> cases = {
        {Path("fifo"), "Cannot read file \"" + Path("fifo") + "\". It is a pipe that no program writes to."},
        {"/dev/null", "Cannot open file \"/dev/null\". It is a device, not a file."},
        {Dir(), "Cannot open file \"" + Dir() + "\". " + std::strerror(EISDIR)},
        {"/proc/self/status", "Cannot open file \"/proc/self/status\". It is a file the system makes up"},
    };
    if (MakeSocket(Path("socket")))
        cases.push_back({Path("socket"), "Cannot open file \"" + Path("socket") + "\". It is a socket, not a file."});
    // Reading it would take the kernel's messages from whoever else reads
    // them; it is only opened, where this user may.
    if (access("/proc/kmsg", R_OK) == 0)
        cases.push_back({"/proc/kmsg", "Cannot open file \"/proc/kmsg\". It is a file the system makes up"});
    for (const Case& c : cases) {
        const std::string message = ErrorOf([&] { ReadWholeFile(c.name, 1000); });
        EXPECT_EQ(message.substr(0, c.reason.size()), c.reason) << message;
    }
}

} // namespace
} // namespace tessivo

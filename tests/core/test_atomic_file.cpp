// Whole-file writes: a file is either the old one or the new one, and a
// target the user may not write is left alone and reported.
#include "files/atomic_file.h"
#include "model/errors.h"

#include "file_test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessivo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

class AtomicFile : public testing::TempDirTest {
protected:
    // Everything in the folder, hidden files too.
    QStringList Entries(const std::string& folder) const
    {
        return QDir(QString::fromStdString(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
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
    EXPECT_EQ(Entries(Path("a/b")), QStringList{"file.txt"});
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

    struct stat status {};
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
    if (testing::RunningAsRoot())
        GTEST_SKIP() << "permission bits do not stop root";
    const std::string name = Path("readonly.ini");
    WriteBytes(name, "[S]\nk=1\n");
    ASSERT_EQ(chmod(name.c_str(), 0444), 0);
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(name, "new"); }),
              "Cannot create file \"" + name + "\". " + std::strerror(EACCES));
    EXPECT_EQ(ReadBytes(name), "[S]\nk=1\n");

    ASSERT_EQ(mkdir(Path("locked").c_str(), 0555), 0);
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(Path("locked/new.ini"), "new"); }),
              "Cannot create file \"" + Path("locked/new.ini") + "\". " + std::strerror(EACCES));
    EXPECT_TRUE(Entries(Path("locked")).isEmpty());
}

// A disk that fills up while writing: the file size limit makes write()
// fail the same way, without filling a disk.
TEST_F(AtomicFile, FullDiskLeavesTheOldFile)
{
    const std::string name = Path("settings.ini");
    WriteBytes(name, "old content\n");

    struct Restore {
        rlimit limit {};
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

    const std::string message =
        ErrorOf([&] { WriteFileAtomically(name, std::string(100000, 'n')); });
    EXPECT_EQ(message, "Cannot write file \"" + name + "\". " + std::strerror(EFBIG));
    EXPECT_EQ(ReadBytes(name), "old content\n");
    EXPECT_EQ(Entries(Dir()), QStringList{"settings.ini"});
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
        rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit limit {};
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
    // The killed writer's partial file is beside the target, never at it,
    // and the next write goes through.
    EXPECT_EQ(Entries(Dir()).size(), 2);
    WriteFileAtomically(name, "new\n");
    EXPECT_EQ(ReadBytes(name), "new\n");
    // The writer is gone, so the next write into the folder clears its leftover.
    EXPECT_EQ(Entries(Dir()), QStringList{"neuron.ini"});
}

// Leftovers of our own pattern go once their process has ended; anything
// else that merely looks alike stays.
TEST_F(AtomicFile, RemovesOnlyTemporariesOfEndedProcesses)
{
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string gone = std::to_string(ended);
    const std::string running = std::to_string(getppid());
    const std::string self = std::to_string(getpid());

    struct Case {
        std::string name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {".neuron.ini.tmp-" + gone + "-0", true},
        {".other file.png.tmp-" + gone + "-17", true},
        {".a.tmp-b.tmp-" + gone + "-2", true},
        {".neuron.ini.tmp-" + running + "-0", false},
        {".neuron.ini.tmp-" + self + "-5", false},
        {"neuron.ini.tmp-" + gone + "-0", false},
        {".neuron.ini.tmp-" + gone + "-", false},
        {".neuron.ini.tmp-" + gone + "x-0", false},
        {".neuron.ini.tmp-" + gone, false},
        {".tmp-" + gone + "-0", false},
    };
    for (const Case& c : cases)
        WriteBytes(Path(c.name), "partial");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(Path(".folder.tmp-" + gone + "-0"))));

    WriteFileAtomically(Path("neuron.ini"), "[PSTH]\n");

    const QStringList left = Entries(Dir());
    for (const Case& c : cases)
        EXPECT_EQ(left.contains(QString::fromStdString(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(left.contains(QString::fromStdString(".folder.tmp-" + gone + "-0")));
    EXPECT_TRUE(left.contains("neuron.ini"));
}

} // namespace
} // namespace tessivo

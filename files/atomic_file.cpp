// The whole-file reads and writes on POSIX systems (Linux, the BSDs, the
// browser's emscripten): temporaries beside the target, flushed, renamed.

#include "files/atomic_file.h"
#include "files/file_detail.h"

#include "model/errors.h"

#ifndef _WIN32

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#if !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#endif
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

namespace tessivo {

using file_detail::BaseOf;
using file_detail::CreateFolderOf;
using file_detail::Fail;
using file_detail::FailTooLarge;
using file_detail::kTokenLength;
using file_detail::TemporaryNameFor;

namespace {

std::string SystemMessage(int error)
{
    return std::generic_category().message(error);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) { }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // Hands the descriptor over; this object no longer closes it.
    int Release() { return std::exchange(fd_, -1); }
    // Closes now and returns the error of the close (0 when it succeeded).
    int Close()
    {
        if (fd_ < 0)
            return 0;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Files the kernel makes up as they are read (/proc, /sys and their kin):
// their size says nothing, some never end and some answer "try again" for
// ever. No setting or parameter is kept in one, and none is replaced.
bool OnSystemFileSystem(int fd)
{
#ifdef __linux__
    struct statfs info { };
    if (::fstatfs(fd, &info) != 0)
        return false;
    constexpr unsigned long kinds[] = {
        0x9fa0,     // proc
        0x62656572, // sysfs
        0x64626720, // debugfs
        0x74726163, // tracefs
        0x73636673, // securityfs
        0xde5e81e4, // efivarfs
        0x27e0eb,   // cgroup
        0x63677270, // cgroup2
        0x6165676c, // pstore
        0xcafe4a11, // bpf
    };
    for (unsigned long kind : kinds)
        if (static_cast<unsigned long>(info.f_type) == kind)
            return true;
#else
    (void)fd;
#endif
    return false;
}

const char* const kSystemFileReason = "It is a file the system makes up as it is read (such as those in /proc "
                                      "and /sys), not a saved file.";

// What a name that is not a file, a pipe or a character device is.
std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return SystemMessage(EISDIR);
    if (S_ISBLK(mode))
        return "It is a block device, not a file.";
    if (S_ISSOCK(mode))
        return "It is a socket, not a file.";
    if (S_ISCHR(mode))
        return "It is a device, not a file.";
    return "It is not a regular file.";
}

// SIGPIPE would end the program when the reader of a pipe has gone; the
// write then fails with EPIPE instead, and a signal it raised is taken back.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        wasPending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~PipeSignalHeld()
    {
        sigset_t pending;
        sigemptyset(&pending);
        if (!wasPending_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            (void)::sigtimedwait(&pipe_, nullptr, &now);
        }
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool wasPending_ = false;
};

// All of `content` into the descriptor; 0, or the error that stopped it.
// A descriptor left non-blocking by someone else (standard output can be)
// is waited on rather than given up on.
int WriteAll(int fd, std::string_view content)
{
    const PipeSignalHeld held;
    const char* data = content.data();
    std::size_t remaining = content.size();
    while (remaining > 0) {
        const ssize_t count = ::write(fd, data, remaining < (1u << 30) ? remaining : (1u << 30));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd, POLLOUT, 0};
                (void)::poll(&ready, 1, -1);
                continue;
            }
            return errno;
        }
        data += count;
        remaining -= std::size_t(count);
    }
    return 0;
}

// A pipe or a character device is written to as it is, never replaced. A
// pipe nobody reads from is refused at once rather than waited on.
// Returns false when the name turned out to be something else meanwhile.
bool WriteStraightThrough(const std::string& fileName, std::string_view content)
{
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENXIO)
            Fail("Cannot write file", fileName, SystemMessage(error) + ": no program reads from this pipe.");
        Fail("Cannot write file", fileName, SystemMessage(error));
    }
    FileDescriptor file(fd);
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        Fail("Cannot write file", fileName, SystemMessage(errno));
    if (!S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode))
        return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (const int error = WriteAll(fd, content); error != 0)
        Fail("Cannot write file", fileName, SystemMessage(error));
    if (const int error = file.Close(); error != 0)
        Fail("Cannot write file", fileName, SystemMessage(error));
    return true;
}

// Where a name that does not exist yet will be created: through a symbolic
// link that points nowhere yet, at the place it points to, so the link stays.
std::string DestinationOfMissing(const std::string& fileName)
{
    std::string name = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status { };
        if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return name;
        std::string destination(std::size_t(PATH_MAX), '\0');
        const ssize_t length = ::readlink(name.c_str(), destination.data(), destination.size());
        if (length <= 0 || std::size_t(length) >= destination.size())
            return name;
        destination.resize(std::size_t(length));
        if (destination.front() != '/') {
            std::string folder = FolderOf(name);
            if (!folder.empty()) {
                if (folder != "/")
                    folder += '/';
                destination.insert(0, folder);
            }
        }
        name = destination;
    }
    return name;
}

// The token recorded on a temporary. The browser page's build has no file
// system that keeps attributes: there nothing is marked, so nothing is ever
// taken for a leftover.
bool RecordToken(int fd, const std::string& token)
{
#if defined(__EMSCRIPTEN__)
    (void)fd;
    (void)token;
    return false;
#else
    return ::fsetxattr(fd, kTemporaryTokenAttribute, token.data(), token.size(), 0) == 0;
#endif
}

ssize_t RecordedToken(int fd, std::string& recorded)
{
#if defined(__EMSCRIPTEN__)
    (void)fd;
    (void)recorded;
    return -1;
#else
    return ::fgetxattr(fd, kTemporaryTokenAttribute, recorded.data(), recorded.size());
#endif
}

} // namespace

bool MarkTemporary(int fd, const std::string& token)
{
    if (::flock(fd, LOCK_EX) != 0)
        return false;
    return RecordToken(fd, token);
}

bool RemoveIfStaleTemporary(const std::string& path, const std::string& token,
                            const std::function<bool(const std::string&)>& removeContents)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    FileDescriptor file(fd);
    struct stat status { };
    if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid()
        || !(S_ISREG(status.st_mode) || (removeContents && S_ISDIR(status.st_mode))))
        return false;
    // The token the writer recorded, and no writer holding the lock.
    std::string recorded(kTokenLength + 1, '\0');
    const ssize_t length = RecordedToken(fd, recorded);
    if (length != ssize_t(token.size()) || recorded.compare(0, token.size(), token) != 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    // Still the same file under that name.
    struct stat named { };
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != status.st_dev || named.st_ino != status.st_ino)
        return false;
    if (S_ISDIR(status.st_mode)) {
        if (!removeContents(path))
            return false;
        return ::rmdir(path.c_str()) == 0;
    }
    return ::unlink(path.c_str()) == 0;
}

namespace {

// Our own leftovers for this target: a writer killed between naming its
// temporary and renaming it leaves one. Only a file proven one goes.
void RemoveStaleTemporaries(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string base = BaseOf(target);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const auto token = TemporaryToken(entry->d_name, base);
        if (!token)
            continue;
        const std::string path =
            folder.empty() ? std::string(entry->d_name) : (folder == "/" ? folder : folder + "/") + entry->d_name;
        RemoveIfStaleTemporary(path, *token);
    }
    ::closedir(dir);
}

// The content, flushed to the disk, in a descriptor ready to be named.
// Gives the descriptor's error (0 when written).
int FillTemporary(int fd, std::string_view content, const struct stat* existing)
{
    if (const int error = WriteAll(fd, content); error != 0)
        return error;
    // An existing file keeps its permissions, and its owner where we may
    // give it one (root writing a user's file).
    if (existing) {
        (void)::fchown(fd, existing->st_uid, existing->st_gid);
        (void)::fchmod(fd, existing->st_mode & 07777);
    }
    if (::fsync(fd) != 0)
        return errno;
    return 0;
}

// A temporary ready to be renamed over its target: its name, and its file
// kept open (and so locked) until then.
struct Temporary {
    std::string name;
    int fd = -1;
};

// Where the kernel allows it, the content is written to a file without a
// name, which nothing can mistake and a crash cannot leave behind, and named
// only once complete. Gives no name when the folder does not offer unnamed
// files (the caller then uses a named one).
Temporary WriteUnnamedTemporary(const std::string& fileName, const std::string& target, std::string_view content,
                                const struct stat* existing)
{
#if defined(__linux__) && defined(O_TMPFILE)
    const std::string folder = FolderOf(target);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return {};
    FileDescriptor file(fd);
    if (const int error = FillTemporary(fd, content, existing); error != 0)
        Fail("Cannot write file", fileName, SystemMessage(error));
    const std::string token = NewTemporaryToken();
    // Without the mark a leftover could never be told from a user's file;
    // such a folder gets a named temporary, marked from its creation.
    if (!MarkTemporary(fd, token))
        return {};
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    std::string temporary = TemporaryNameFor(target, token);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return {};
    return {temporary, file.Release()};
#else
    (void)fileName;
    (void)target;
    (void)content;
    (void)existing;
    return {};
#endif
}

Temporary WriteNamedTemporary(const std::string& fileName, const std::string& target, std::string_view content,
                              const struct stat* existing)
{
    const std::string token = NewTemporaryToken();
    const std::string temporary = TemporaryNameFor(target, token);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        Fail("Cannot create file", fileName, SystemMessage(errno));
    FileDescriptor file(fd);
    // Where the folder keeps no mark, a leftover of this write stays: it
    // cannot be told from a user's file afterwards.
    (void)MarkTemporary(fd, token);
    if (const int error = FillTemporary(fd, content, existing); error != 0) {
        ::unlink(temporary.c_str());
        Fail("Cannot write file", fileName, SystemMessage(error));
    }
    return {temporary, file.Release()};
}

} // namespace

bool WrittenStraightThrough(const std::string& fileName)
{
    struct stat status { };
    return fileName == kStandardOutputName
           || (::stat(fileName.c_str(), &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)));
}

std::string WriteDestination(const std::string& fileName)
{
    struct stat status { };
    if (::stat(fileName.c_str(), &status) != 0)
        return DestinationOfMissing(fileName);
    if (char* real = ::realpath(fileName.c_str(), nullptr)) {
        std::string resolved = real;
        std::free(real);
        return resolved;
    }
    return fileName;
}

std::optional<std::string> ReadWholeFile(const std::string& fileName, std::size_t maxBytes)
{
    // Non-blocking, so that neither a pipe without a writer nor a device can
    // hold the program up in open(); what may be read is decided below.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return std::nullopt;
        struct stat status { };
        if (error == ENXIO && ::stat(fileName.c_str(), &status) == 0)
            Fail("Cannot open file", fileName, KindOf(status.st_mode));
        Fail("Cannot open file", fileName, SystemMessage(error));
    }
    FileDescriptor file(fd);

    struct stat status { };
    if (::fstat(fd, &status) != 0)
        Fail("Cannot open file", fileName, SystemMessage(errno));
    const bool pipe = S_ISFIFO(status.st_mode);
    if (!S_ISREG(status.st_mode) && !pipe)
        Fail("Cannot open file", fileName, KindOf(status.st_mode));
    if (!pipe) {
        if (OnSystemFileSystem(fd))
            Fail("Cannot open file", fileName, kSystemFileReason);
        if (status.st_size < 0 || std::size_t(status.st_size) > maxBytes)
            FailTooLarge(fileName, maxBytes);
    }

    std::string content;
    if (!pipe)
        content.reserve(std::size_t(status.st_size));
    char buffer[65536];
    auto append = [&](ssize_t count) {
        // Pipes, and files that grow while being read, are held to the
        // same limit.
        if (content.size() + std::size_t(count) > maxBytes)
            FailTooLarge(fileName, maxBytes);
        content.append(buffer, std::size_t(count));
    };

    if (pipe) {
        // A pipe that no program writes to yet: a reader that already has
        // a writer gets "try again", one without gets the end at once. A
        // writer is given a moment to appear, then the pipe is refused.
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) {
            constexpr int kWaitForWriterMs = 500;
            pollfd ready{fd, POLLIN, 0};
            int result = 0;
            do
                result = ::poll(&ready, 1, kWaitForWriterMs);
            while (result < 0 && errno == EINTR);
            if (result == 0)
                Fail("Cannot read file", fileName, "It is a pipe that no program writes to.");
            count = -1;
            errno = EAGAIN;
        }
        if (count > 0)
            append(count);
        else if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            Fail("Cannot read file", fileName, SystemMessage(errno));
    }
    // From here on each read waits for its bytes: a pipe is read to its end.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        Fail("Cannot read file", fileName, SystemMessage(errno));
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read file", fileName, SystemMessage(errno));
        }
        if (count == 0)
            break;
        append(count);
    }
    return content;
}

void WriteFileAtomically(const std::string& fileName, std::string_view content)
{
    if (fileName.empty())
        Fail("Cannot create file", fileName, SystemMessage(ENOENT));
    if (fileName == kStandardOutputName) {
        if (const int error = WriteAll(STDOUT_FILENO, content); error != 0)
            Fail("Cannot write file", "standard output", SystemMessage(error));
        return;
    }

    // What the name stands for, links followed: a regular file is replaced
    // (the file a link points to, keeping the link); a pipe or a character
    // device is written to as it is; anything else is refused.
    std::string target = fileName;
    struct stat existing { };
    bool exists = ::stat(fileName.c_str(), &existing) == 0;
    if (exists && (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode))) {
        if (WriteStraightThrough(fileName, content))
            return;
        exists = ::stat(fileName.c_str(), &existing) == 0;
    }
    if (exists) {
        if (!S_ISREG(existing.st_mode))
            Fail("Cannot create file", fileName, KindOf(existing.st_mode));
        if (char* real = ::realpath(fileName.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
        // The rename would replace a file that the user has made read-only;
        // a direct write would not, so neither does this.
        if (::access(target.c_str(), W_OK) != 0)
            Fail("Cannot create file", fileName, SystemMessage(errno));
        const int probe = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (probe >= 0) {
            const bool system = OnSystemFileSystem(probe);
            ::close(probe);
            if (system)
                Fail("Cannot create file", fileName, kSystemFileReason);
        }
    } else {
        target = DestinationOfMissing(fileName);
    }
    CreateFolderOf(target);
    RemoveStaleTemporaries(target);

    Temporary temporary = WriteUnnamedTemporary(fileName, target, content, exists ? &existing : nullptr);
    if (temporary.name.empty())
        temporary = WriteNamedTemporary(fileName, target, content, exists ? &existing : nullptr);
    // Locked until renamed, so no other writer takes it for a leftover.
    FileDescriptor held(temporary.fd);
    if (::rename(temporary.name.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.name.c_str());
        Fail("Cannot create file", fileName, SystemMessage(error));
    }
    (void)held.Close();
    // Make the rename itself durable; a failure here leaves a whole file
    // either way, so it is not reported.
    const std::string folder = FolderOf(target);
    const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        (void)::fsync(folderFd);
        ::close(folderFd);
    }
}

std::string ReadExistingFile(const std::string& fileName, std::size_t maxBytes)
{
    if (auto content = ReadWholeFile(fileName, maxBytes))
        return std::move(*content);
    // Missing or behind something that is not a folder: ask again for which.
    struct stat status { };
    const int error = ::stat(fileName.c_str(), &status) == 0 ? ENOENT : errno;
    Fail("Cannot open file", fileName, SystemMessage(error));
}

} // namespace tessivo

#endif

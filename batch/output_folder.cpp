#include "batch/output_folder.h"

#include "model/errors.h"
#include "files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tessivo::batch {

// The folder chain, or FileError with the system's reason.
void CreateFolder(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path path(folder);
    if (std::filesystem::is_directory(path, error))
        return;
    std::filesystem::create_directories(path, error);
    // create_directories reports no error when the name is taken by a file.
    if (!error && !std::filesystem::is_directory(path, error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        throw FileError("Cannot create the folder " + folder + ": " + error.message());
}

// Names are the system's bytes: a folder name that is not valid UTF-8 is
// still the folder the user named.
std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Whether two names lead to the same file: the same file on disk, or the
// same place once links and dots are resolved (for files not there yet).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {
    }, second{};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    const auto place = [](const std::string& name) {
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(std::filesystem::path(WriteDestination(name)), error);
        return std::filesystem::weakly_canonical(absolute, error);
    };
    return place(a) == place(b);
}

OutputFolder::~OutputFolder()
{
    Discard();
    if (staging_ >= 0)
        ::close(staging_);
    if (lock_ >= 0)
        ::close(lock_);
}

bool OutputFolder::Lock()
{
    CreateFolder(target_);
    lock_ = ::open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0)
        throw FileError("Cannot open the folder " + target_ + ": " + std::strerror(errno));
    // A file system that keeps no locks still gets the run's files
    // together; only the guard against a second run is missing there.
    return ::flock(lock_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

void OutputFolder::Prepare(const std::vector<std::string>& ownNames)
{
    ownNames_ = ownNames;
    RemoveLeftovers();
    const std::string token = NewTemporaryToken();
    stagingPath_ = Join(target_, kStagingPrefix + token + kStagingEnd);
    if (::mkdir(stagingPath_.c_str(), 0700) != 0)
        throw FileError("Cannot create the folder " + stagingPath_ + ": " + std::strerror(errno));
    staging_ = ::open(stagingPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (staging_ < 0)
        throw FileError("Cannot open the folder " + stagingPath_ + ": " + std::strerror(errno));
    (void)MarkTemporary(staging_, token);
}

std::string OutputFolder::Path(const std::string& name)
{
    if (std::find(written_.begin(), written_.end(), name) == written_.end())
        written_.push_back(name);
    return Join(stagingPath_, name);
}

void OutputFolder::Publish(const std::string& last)
{
    std::stable_partition(written_.begin(), written_.end(), [&](const std::string& n) { return n != last; });
    for (const std::string& name : written_) {
        const std::string from = Join(stagingPath_, name);
        const std::string to = Join(target_, name);
        // A link keeps pointing where it did, and a pipe or a device
        // is written to, as a direct write would do; a file is replaced.
        struct stat status { };
        if (::lstat(to.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
            WriteFileAtomically(to, ReadExistingFile(from, std::size_t(1) << 30));
            continue;
        }
        if (::rename(from.c_str(), to.c_str()) != 0)
            throw FileError("Cannot create file \"" + to + "\". " + std::strerror(errno));
    }
    // The moves themselves on the disk; they are made either way.
    (void)::fsync(lock_);
    Discard();
}

void OutputFolder::Discard()
{
    if (stagingPath_.empty())
        return;
    for (const std::string& name : written_)
        (void)::unlink(Join(stagingPath_, name).c_str());
    (void)::rmdir(stagingPath_.c_str());
    stagingPath_.clear();
    written_.clear();
}

void OutputFolder::RemoveLeftovers()
{
    DIR* dir = ::opendir(target_.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    const std::string prefix = kStagingPrefix;
    const std::string end = kStagingEnd;
    for (const std::string& name : names) {
        if (name.size() <= prefix.size() + end.size() || name.compare(0, prefix.size(), prefix) != 0
            || name.compare(name.size() - end.size(), end.size(), end) != 0)
            continue;
        const std::string token = name.substr(prefix.size(), name.size() - prefix.size() - end.size());
        RemoveIfStaleTemporary(Join(target_, name), token, [this](const std::string& folder) {
            for (const std::string& own : ownNames_)
                (void)::unlink(Join(folder, own).c_str());
            return true;
        });
    }
}
} // namespace tessivo::batch

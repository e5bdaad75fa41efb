#include "files/atomic_file.h"

#include "model/errors.h"

#include <filesystem>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <fstream>
#include <io.h>
#else
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace tessivo {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& fileName, const std::string& reason)
{
    throw FileError(std::string(what) + " \"" + fileName + "\". " + reason);
}

std::string SizeText(std::size_t bytes)
{
    constexpr std::size_t mebibyte = std::size_t(1) << 20;
    if (bytes % mebibyte == 0)
        return std::to_string(bytes / mebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

[[noreturn]] void FailTooLarge(const std::string& fileName, std::size_t maxBytes)
{
    Fail("Cannot read file", fileName, "It is larger than " + SizeText(maxBytes) + ".");
}

// Creates the folder chain of the file, reporting the system's reason.
void CreateFolderOf(const std::string& fileName)
{
    const std::string folder = FolderOf(fileName);
    if (folder.empty())
        return;
    std::error_code error;
    const fs::path path = fs::u8path(folder);
    if (fs::is_directory(path, error))
        return;
    fs::create_directories(path, error);
    if (error)
        Fail("Cannot create folder", folder, error.message());
}

// A symbolic link keeps pointing where it did: the new content goes to the
// file it names, not over the link.
std::string ResolveLink(const std::string& fileName)
{
    std::error_code error;
    const fs::path path = fs::u8path(fileName);
    if (!fs::is_symlink(path, error))
        return fileName;
    const fs::path resolved = fs::canonical(path, error);
    return error ? fileName : resolved.u8string();
}

std::string TemporaryNameFor(const std::string& target, unsigned attempt)
{
#ifdef _WIN32
    const auto slash = target.find_last_of("/\\");
#else
    const auto slash = target.find_last_of('/');
#endif
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = target.substr(folder.size());
    // Leave room in the folder entry for the suffix.
    if (base.size() > 200)
        base.resize(200);
#ifdef _WIN32
    const unsigned long processId = GetCurrentProcessId();
#else
    const unsigned long processId = static_cast<unsigned long>(getpid());
#endif
    const std::string name =
        "." + base + ".tmp-" + std::to_string(processId) + "-" + std::to_string(attempt);
    return folder + name;
}

} // namespace

std::string FolderOf(const std::string& fileName)
{
#ifdef _WIN32
    const auto slash = fileName.find_last_of("/\\");
#else
    const auto slash = fileName.find_last_of('/');
#endif
    if (slash == std::string::npos)
        return std::string();
    if (slash == 0)
        return "/";
    return fileName.substr(0, slash);
}

#ifndef _WIN32

namespace {

std::string SystemMessage(int error)
{
    return std::generic_category().message(error);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now and returns the error of the close (0 when it succeeded).
    int Close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The process id of a name of our temporary pattern (".NAME.tmp-PID-N"), or
// 0 when the name is not one.
pid_t TemporaryOwner(const char* name)
{
    const std::string_view text(name);
    if (text.size() < 2 || text.front() != '.')
        return 0;
    const auto marker = text.rfind(".tmp-");
    if (marker == std::string_view::npos || marker == 0)
        return 0;
    const std::string_view tail = text.substr(marker + 5);
    const auto dash = tail.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == tail.size())
        return 0;
    auto allDigits = [](std::string_view digits) {
        return digits.size() <= 9
               && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!allDigits(tail.substr(0, dash)) || !allDigits(tail.substr(dash + 1)))
        return 0;
    return pid_t(std::stol(std::string(tail.substr(0, dash))));
}

// A run killed between writing its temporary and renaming it leaves the
// temporary behind; the next save into the folder clears those whose process
// is gone. A process that still runs (or that we may not signal) keeps its own.
void RemoveStaleTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        if (owner <= 0 || owner == self)
            continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = folder.empty() ? std::string(entry->d_name) : folder + "/" + entry->d_name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            (void)::unlink(path.c_str());
    }
    ::closedir(dir);
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& fileName, std::size_t maxBytes)
{
    // Non-blocking, so that a named pipe given as a file name cannot hang the
    // program in open(); it is refused below as not a regular file.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return std::nullopt;
        Fail("Cannot open file", fileName, SystemMessage(error));
    }
    FileDescriptor file(fd);

    struct stat status {};
    if (::fstat(fd, &status) != 0)
        Fail("Cannot open file", fileName, SystemMessage(errno));
    if (S_ISDIR(status.st_mode))
        Fail("Cannot open file", fileName, SystemMessage(EISDIR));
    if (!S_ISREG(status.st_mode))
        Fail("Cannot open file", fileName, "It is not a regular file.");
    if (status.st_size < 0 || std::size_t(status.st_size) > maxBytes)
        FailTooLarge(fileName, maxBytes);

    std::string content;
    content.reserve(std::size_t(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            Fail("Cannot read file", fileName, SystemMessage(errno));
        }
        if (count == 0)
            break;
        // Files whose size the system does not know in advance (or that grow
        // while being read) are held to the same limit.
        if (content.size() + std::size_t(count) > maxBytes)
            FailTooLarge(fileName, maxBytes);
        content.append(buffer, std::size_t(count));
    }
    return content;
}

void WriteFileAtomically(const std::string& fileName, std::string_view content)
{
    if (fileName.empty())
        Fail("Cannot create file", fileName, SystemMessage(ENOENT));
    const std::string target = ResolveLink(fileName);
    CreateFolderOf(target);

    // The rename would replace a file that the user has made read-only; a
    // direct write would not, so neither does this.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            Fail("Cannot create file", fileName, SystemMessage(EISDIR));
        if (::access(target.c_str(), W_OK) != 0)
            Fail("Cannot create file", fileName, SystemMessage(errno));
    }

    RemoveStaleTemporaries(FolderOf(target));

    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        temporary = TemporaryNameFor(target, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 1000))
            Fail("Cannot create file", fileName, SystemMessage(errno));
    }
    FileDescriptor file(fd);
    auto failAndRemove = [&](const char* what, int error) {
        file.Close();
        ::unlink(temporary.c_str());
        Fail(what, fileName, SystemMessage(error));
    };

    const char* data = content.data();
    std::size_t remaining = content.size();
    while (remaining > 0) {
        const ssize_t count = ::write(fd, data, remaining < (1u << 30) ? remaining : (1u << 30));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            failAndRemove("Cannot write file", errno);
        }
        data += count;
        remaining -= std::size_t(count);
    }
    // An existing file keeps its permissions.
    if (exists)
        (void)::fchmod(fd, existing.st_mode & 07777);
    if (::fsync(fd) != 0)
        failAndRemove("Cannot write file", errno);
    if (const int error = file.Close(); error != 0) {
        ::unlink(temporary.c_str());
        Fail("Cannot write file", fileName, SystemMessage(error));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("Cannot create file", fileName, SystemMessage(error));
    }
    // Make the rename itself durable; a failure here leaves a whole file
    // either way, so it is not reported.
    const std::string folder = FolderOf(target);
    const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        (void)::fsync(folderFd);
        ::close(folderFd);
    }
}

#else // _WIN32

namespace {

std::string WindowsMessage(DWORD error)
{
    return std::system_category().message(int(error));
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& fileName, std::size_t maxBytes)
{
    const fs::path path = fs::u8path(fileName);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return std::nullopt;
    if (error)
        Fail("Cannot open file", fileName, error.message());
    if (status.type() != fs::file_type::regular)
        Fail("Cannot open file", fileName, "It is not a regular file.");
    const auto size = fs::file_size(path, error);
    if (error)
        Fail("Cannot open file", fileName, error.message());
    if (size > maxBytes)
        FailTooLarge(fileName, maxBytes);
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        Fail("Cannot open file", fileName, WindowsMessage(GetLastError()));
    std::string content(std::size_t(size), '\0');
    stream.read(content.data(), std::streamsize(size));
    content.resize(std::size_t(stream.gcount()));
    return content;
}

void WriteFileAtomically(const std::string& fileName, std::string_view content)
{
    if (fileName.empty())
        Fail("Cannot create file", fileName, WindowsMessage(ERROR_PATH_NOT_FOUND));
    const std::string target = ResolveLink(fileName);
    CreateFolderOf(target);
    const std::wstring wideTarget = fs::u8path(target).wstring();
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        Fail("Cannot create file", fileName, WindowsMessage(ERROR_ACCESS_DENIED));

    const std::wstring temporary = fs::u8path(TemporaryNameFor(target, 0)).wstring();
    HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        Fail("Cannot create file", fileName, WindowsMessage(GetLastError()));
    const char* data = content.data();
    std::size_t remaining = content.size();
    while (remaining > 0) {
        DWORD written = 0;
        const DWORD chunk = remaining < (1u << 30) ? DWORD(remaining) : DWORD(1u << 30);
        if (!WriteFile(handle, data, chunk, &written, nullptr)) {
            const DWORD error = GetLastError();
            CloseHandle(handle);
            DeleteFileW(temporary.c_str());
            Fail("Cannot write file", fileName, WindowsMessage(error));
        }
        data += written;
        remaining -= written;
    }
    if (!FlushFileBuffers(handle)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        DeleteFileW(temporary.c_str());
        Fail("Cannot write file", fileName, WindowsMessage(error));
    }
    CloseHandle(handle);
    if (!MoveFileExW(temporary.c_str(), wideTarget.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        Fail("Cannot create file", fileName, WindowsMessage(error));
    }
}

#endif

std::string ReadExistingFile(const std::string& fileName, std::size_t maxBytes)
{
    if (auto content = ReadWholeFile(fileName, maxBytes))
        return std::move(*content);
#ifdef _WIN32
    Fail("Cannot open file", fileName, WindowsMessage(ERROR_FILE_NOT_FOUND));
#else
    // Missing or behind something that is not a folder: ask again for which.
    struct stat status {};
    const int error = ::stat(fileName.c_str(), &status) == 0 ? ENOENT : errno;
    Fail("Cannot open file", fileName, SystemMessage(error));
#endif
}

} // namespace tessivo

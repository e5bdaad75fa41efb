// The names of the temporaries a write goes through, and what every
// implementation of the whole-file reads and writes shares: the messages of
// a failure and the folder chain.

#include "files/atomic_file.h"
#include "files/file_detail.h"

#include "model/errors.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace tessivo {

namespace {

std::string SizeText(std::size_t bytes)
{
    constexpr std::size_t mebibyte = std::size_t(1) << 20;
    if (bytes % mebibyte == 0)
        return std::to_string(bytes / mebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Temporaries are named ".NAME.~tessivo-TOKEN.tmp": the target's name, the
// program's marker and a token of random hex digits. The writer records the
// token on the file itself and holds a lock on the file for as long as it
// writes; only a file that does both is ever taken for a leftover, so a
// user's file of the same name is never touched.
constexpr std::string_view kTemporaryMarker = ".~tessivo-";
constexpr std::string_view kTemporaryEnd = ".tmp";

} // namespace

namespace file_detail {

std::string BaseOf(const std::string& target)
{
#ifdef _WIN32
    const auto slash = target.find_last_of("/\\");
#else
    const auto slash = target.find_last_of('/');
#endif
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // Leave room in the folder entry for the rest of the temporary's name.
    if (base.size() > 200)
        base.resize(200);
    return base;
}

void Fail(const char* what, const std::string& fileName, const std::string& reason)
{
    throw FileError(std::string(what) + " \"" + fileName + "\". " + reason);
}

void FailTooLarge(const std::string& fileName, std::size_t maxBytes)
{
    Fail("Cannot read file", fileName, "It is larger than " + SizeText(maxBytes) + ".");
}

fs::path PathOf(const std::string& name)
{
#ifdef _WIN32
    return fs::u8path(name);
#else
    return fs::path(name);
#endif
}

void CreateFolderOf(const std::string& fileName)
{
    const std::string folder = FolderOf(fileName);
    if (folder.empty())
        return;
    std::error_code error;
    const fs::path path = PathOf(folder);
    if (fs::is_directory(path, error))
        return;
    fs::create_directories(path, error);
    if (error)
        Fail("Cannot create folder", folder, error.message());
}

std::string TemporaryNameFor(const std::string& target, const std::string& token)
{
    const std::string folder = target.substr(0, target.size() - BaseOf(target).size());
    return folder + "." + BaseOf(target) + std::string(kTemporaryMarker) + token + std::string(kTemporaryEnd);
}

} // namespace file_detail

using file_detail::kTokenLength;

std::string NewTemporaryToken()
{
    static std::mutex mutex;
    static std::random_device device;
    static const char* const digits = "0123456789abcdef";
    std::string token;
    const std::lock_guard<std::mutex> lock(mutex);
    while (token.size() < kTokenLength) {
        unsigned value = device();
        for (int i = 0; i < 8 && token.size() < kTokenLength; ++i, value >>= 4)
            token += digits[value & 15u];
    }
    return token;
}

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

std::optional<std::string> TemporaryToken(std::string_view entry, std::string_view targetName)
{
    std::string base(targetName.substr(0, std::min<std::size_t>(targetName.size(), 200)));
    const std::string prefix = "." + base + std::string(kTemporaryMarker);
    if (entry.size() != prefix.size() + kTokenLength + kTemporaryEnd.size() || entry.substr(0, prefix.size()) != prefix
        || entry.substr(entry.size() - kTemporaryEnd.size()) != kTemporaryEnd)
        return std::nullopt;
    const std::string_view token = entry.substr(prefix.size(), kTokenLength);
    if (token.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return std::nullopt;
    return std::string(token);
}

} // namespace tessivo

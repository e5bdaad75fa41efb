#pragma once
// What the whole-file reads and writes share between the system's own
// implementations: the messages of a failure, the folder chain, and the
// names of the temporaries a write goes through. Internal to files/.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tessivo::file_detail {

// Raises FileError: `what` "file name". `reason`.
[[noreturn]] void Fail(const char* what, const std::string& fileName, const std::string& reason);
[[noreturn]] void FailTooLarge(const std::string& fileName, std::size_t maxBytes);

// File names are the system's bytes, taken as they are: a name that is not
// valid UTF-8 must still name the same file.
std::filesystem::path PathOf(const std::string& name);

// Creates the folder chain of the file, reporting the system's reason.
void CreateFolderOf(const std::string& fileName);

// The last part of the target's name, cut to leave room in the folder entry
// for the rest of a temporary's name.
std::string BaseOf(const std::string& target);

// The number of hex digits in a temporary's token.
inline constexpr std::size_t kTokenLength = 32;

// The temporary beside `target` that a write with this token goes through.
std::string TemporaryNameFor(const std::string& target, const std::string& token);

} // namespace tessivo::file_detail

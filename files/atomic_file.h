#pragma once
// Whole-file reads and writes for every file the program keeps or exports.
//
// A write never leaves a half-written file behind: the bytes go to a
// temporary file beside the target, are flushed to the disk, and only then
// replace the target in one rename. A crash, a full disk or a killed process
// leaves either the old file or the new one. Failures raise FileError with
// the system's reason in the message.
//
// Plain C++ and the operating system only, so that the INI reader can be
// built and fuzzed without Qt.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessivo {

// The line break this platform writes in text files.
#ifdef _WIN32
inline constexpr std::string_view kPlatformLineBreak = "\r\n";
#else
inline constexpr std::string_view kPlatformLineBreak = "\n";
#endif

// The whole content of the file, or nothing when the file does not exist.
// A file that exists but cannot be read (no permission, a folder, larger
// than maxBytes) raises FileError.
std::optional<std::string> ReadWholeFile(const std::string& fileName, std::size_t maxBytes);

// The same for a file that must exist: a missing one raises FileError with
// the system's reason too.
std::string ReadExistingFile(const std::string& fileName, std::size_t maxBytes);

// Replaces the file's content by `content` at once, creating its folder chain
// if needed. A target the user may not write is left alone and reported, as a
// direct write would be, even though the rename could replace it.
void WriteFileAtomically(const std::string& fileName, std::string_view content);

// The folder part of a file name, without the trailing delimiter ("" when
// the name has no folder part).
std::string FolderOf(const std::string& fileName);

} // namespace tessivo

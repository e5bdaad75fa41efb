#pragma once
// Whole-file reads and writes for every file the program keeps or exports.
//
// A write never leaves a half-written file behind: the bytes go to a
// temporary file beside the target (unnamed where the system allows it), are
// flushed to the disk, and only then replace the target in one rename. A crash, a full disk or a killed process
// leaves either the old file or the new one. Failures raise FileError with
// the system's reason in the message.
//
// Plain C++ and the operating system only, so that the INI reader can be
// built and fuzzed without Qt.

#include <cstddef>
#include <functional>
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
// Only regular files are read, and pipes (read to their end, once a program
// writes to them); a file that exists but cannot be read (no permission, a
// folder, a device, a socket, a file the kernel makes up such as those in
// /proc, a pipe no program writes to, larger than maxBytes) raises FileError.
std::optional<std::string> ReadWholeFile(const std::string& fileName, std::size_t maxBytes);

// The same for a file that must exist: a missing one raises FileError with
// the system's reason too.
std::string ReadExistingFile(const std::string& fileName, std::size_t maxBytes);

// The name that stands for standard output in every output of the program.
inline constexpr std::string_view kStandardOutputName = "-";

// Puts `content` where the name says, by the kind of thing it names (symbolic
// links followed):
// - a regular file, or nothing yet: replaced at once by a new file, its
//   folder chain created if needed; a link to it stays a link. A target the
//   user may not write is left alone and reported, as a direct write would
//   be, even though the rename could replace it.
// - a pipe or a character device, or "-" (standard output): written to
//   straight through, never replaced; a pipe nobody reads is refused.
// - anything else (a folder, a block device, a socket): refused.
void WriteFileAtomically(const std::string& fileName, std::string_view content);

// Whether a write of that name goes straight through (standard output, a
// pipe, a character device) rather than replacing a file: such a target has
// no content to keep, and each write of it is seen by its reader.
bool WrittenStraightThrough(const std::string& fileName);

// The file a regular-file write of that name ends up in: symbolic links
// followed, also one that points to nothing yet. The name itself where
// nothing is to be followed.
std::string WriteDestination(const std::string& fileName);

// The token of `entry` when it is named as one of this program's temporaries
// for the target named `targetName` (the last part of its path); nothing
// for every other name. A name proves nothing by itself: see
// RemoveIfStaleTemporary.
std::optional<std::string> TemporaryToken(std::string_view entry, std::string_view targetName);

// A new token of random hex digits, for the name of a temporary file or
// folder.
std::string NewTemporaryToken();

#ifndef _WIN32
// The extended attribute in which a temporary records its token.
inline constexpr const char* kTemporaryTokenAttribute = "user.tessivo.temporary";

// Locks the open file or folder for as long as this descriptor stays open
// and records the token on it. False when the file system keeps no such
// record: a leftover of it is then never removed.
bool MarkTemporary(int fd, const std::string& token);

// Removes the file (or, with `removeContents`, which empties it, the folder)
// at `path` only when it is proven a leftover of one of this program's
// writers: it belongs to this user, records `token`, and no writer holds its
// lock. A user's file of the same name records nothing and stays. True when
// removed.
bool RemoveIfStaleTemporary(const std::string& path, const std::string& token,
                            const std::function<bool(const std::string&)>& removeContents = {});
#endif

// The folder part of a file name, without the trailing delimiter ("" when
// the name has no folder part).
std::string FolderOf(const std::string& fileName);

} // namespace tessivo

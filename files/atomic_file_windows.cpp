// The whole-file reads and writes on Windows: the same promises, kept with
// the system's own calls.

#include "files/atomic_file.h"
#include "files/file_detail.h"

#include "model/errors.h"

#ifdef _WIN32

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <io.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace tessivo {

using file_detail::BaseOf;
using file_detail::CreateFolderOf;
using file_detail::Fail;
using file_detail::FailTooLarge;
using file_detail::PathOf;
using file_detail::TemporaryNameFor;

namespace {

// Turns a Win32 error code into the system's own text, for the reason part of a FileError message.
std::string WindowsMessage(DWORD error)
{
    return std::system_category().message(int(error));
}

// A symbolic link keeps pointing where it did: the new content goes to the
// file it names, not over the link.
std::string ResolveLink(const std::string& fileName)
{
    // Only a name that is itself a symbolic link is resolved. When canonical fails, for example on
    // a link that points to nothing, the name is kept as given and the write goes to that name.
    std::error_code error;
    const fs::path path = fs::u8path(fileName);
    if (!fs::is_symlink(path, error))
        return fileName;
    // canonical follows the whole chain of links and gives an absolute path.
    const fs::path resolved = fs::canonical(path, error);
    return error ? fileName : resolved.u8string();
}

} // namespace

// Here only "-" counts as straight through, so every other name, pipes and devices too, takes the
// path of a replacing write.
bool WrittenStraightThrough(const std::string& fileName)
{
    return fileName == kStandardOutputName;
}

std::string WriteDestination(const std::string& fileName)
{
    return ResolveLink(fileName);
}

std::optional<std::string> ReadWholeFile(const std::string& fileName, std::size_t maxBytes)
{
    const fs::path path = fs::u8path(fileName);
    std::error_code error;
    // status reports a missing file both as type not_found and through the error code, so
    // not_found is tested first and gives nothing rather than a failure.
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return std::nullopt;
    if (error)
        Fail("Cannot open file", fileName, error.message());
    // Folders, devices and every other kind that is not a regular file are refused before their
    // size is asked.
    if (status.type() != fs::file_type::regular)
        Fail("Cannot open file", fileName, "It is not a regular file.");
    const auto size = fs::file_size(path, error);
    if (error)
        Fail("Cannot open file", fileName, error.message());
    // The size is checked before any byte is read: with maxBytes 1000, a file of 1001 bytes fails
    // without a buffer being made for it.
    if (size > maxBytes)
        FailTooLarge(fileName, maxBytes);
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        Fail("Cannot open file", fileName, WindowsMessage(GetLastError()));
    std::string content(std::size_t(size), '\0');
    stream.read(content.data(), std::streamsize(size));
    // The buffer is cut to the bytes actually read, so a file that shrank between the size query
    // and the read gives only what it held.
    content.resize(std::size_t(stream.gcount()));
    return content;
}

void WriteFileAtomically(const std::string& fileName, std::string_view content)
{
    // An empty name is refused before it reaches the folder creation or the temporary's name.
    if (fileName.empty())
        Fail("Cannot create file", fileName, WindowsMessage(ERROR_PATH_NOT_FOUND));
    if (fileName == kStandardOutputName) {
        // The flush makes the reader see the bytes now; a short write or a failed flush is
        // reported as a failure.
        if (std::fwrite(content.data(), 1, content.size(), stdout) != content.size() || std::fflush(stdout) != 0)
            Fail("Cannot write file", "standard output", WindowsMessage(GetLastError()));
        return;
    }
    // The link is resolved first so that the temporary lies beside the real file and the move
    // replaces that file, not the link.
    const std::string target = ResolveLink(fileName);
    CreateFolderOf(target);
    const std::wstring wideTarget = fs::u8path(target).wstring();
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    // A read-only file or a folder at the target is refused with access denied; a missing target
    // (INVALID_FILE_ATTRIBUTES) goes on to be created.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        Fail("Cannot create file", fileName, WindowsMessage(ERROR_ACCESS_DENIED));

    // The temporary sits in the target's folder under a fresh token. Share mode 0 keeps others out
    // while it is written, and CREATE_ALWAYS truncates any file already of that name.
    const std::wstring temporary = fs::u8path(TemporaryNameFor(target, NewTemporaryToken())).wstring();
    HANDLE handle =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        Fail("Cannot create file", fileName, WindowsMessage(GetLastError()));
    const char* data = content.data();
    std::size_t remaining = content.size();
    while (remaining > 0) {
        DWORD written = 0;
        // WriteFile takes a DWORD count, so at most 2^30 bytes go per call; the loop then moves on
        // by what was written. For example, 2.5 GiB goes as 1, 1 and 0.5 GiB.
        const DWORD chunk = remaining < (1u << 30) ? DWORD(remaining) : DWORD(1u << 30);
        if (!WriteFile(handle, data, chunk, &written, nullptr)) {
            // The error is taken before CloseHandle and DeleteFileW can overwrite it; the
            // temporary is removed so that a failure leaves no leftover.
            const DWORD error = GetLastError();
            CloseHandle(handle);
            DeleteFileW(temporary.c_str());
            Fail("Cannot write file", fileName, WindowsMessage(error));
        }
        data += written;
        remaining -= written;
    }
    // The content reaches the disk before it replaces the old file, so a crash after the move
    // cannot leave an empty or partial target.
    if (!FlushFileBuffers(handle)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        DeleteFileW(temporary.c_str());
        Fail("Cannot write file", fileName, WindowsMessage(error));
    }
    // The handle is closed before the move, since the file was opened with no sharing.
    CloseHandle(handle);
    // REPLACE_EXISTING swaps in the new file in one step; WRITE_THROUGH returns only once the move
    // itself is on disk.
    if (!MoveFileExW(temporary.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        Fail("Cannot create file", fileName, WindowsMessage(error));
    }
}

std::string ReadExistingFile(const std::string& fileName, std::size_t maxBytes)
{
    // A missing file, reported by ReadWholeFile as nothing, becomes a failure with the system's
    // file-not-found text.
    if (auto content = ReadWholeFile(fileName, maxBytes))
        return std::move(*content);
    Fail("Cannot open file", fileName, WindowsMessage(ERROR_FILE_NOT_FOUND));
}

} // namespace tessivo

#endif

#pragma once
// Small helpers for the tests that write files: every file goes into a
// temporary folder that disappears with the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessivo::testing {

inline std::optional<std::string> ReadBytes(const std::string& fileName)
{
    std::ifstream stream(fileName, std::ios::binary);
    if (!stream)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& fileName, const std::string& content)
{
    std::ofstream stream(fileName, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(stream) << fileName;
    stream << content;
}

// Permission bits do not stop root, so a case about them runs its body in a
// child process that has first given root up for the "nobody" user, with
// `folder` (the case's own temporary folder) handed to that user. Not root:
// the body runs here. A child that cannot drop root fails the case; the
// body's own failures are printed by the child and fail the case too.
inline void RunWithoutRoot(const std::string& folder, const std::function<void()>& body)
{
    if (geteuid() != 0) {
        body();
        return;
    }
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    ASSERT_EQ(chown(folder.c_str(), uid, gid), 0) << folder << ": " << std::strerror(errno);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0) {
            std::fprintf(stderr, "cannot give up root: %s\n", std::strerror(errno));
            std::fflush(nullptr);
            _exit(3);
        }
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 3) << "the case needs an unprivileged user and could not become one";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed as an unprivileged user (see above)";
}

// Leaves a Unix socket at the path (a file of the socket kind); false where
// the system refuses or the path is too long for a socket's address.
inline bool MakeSocket(const std::string& path)
{
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const bool fits = path.size() < sizeof address.sun_path;
    if (fits)
        path.copy(address.sun_path, path.size());
    const bool bound = fits && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return bound;
}

// Everything in the folder, hidden files too, sorted by name.
inline std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A new empty folder under the system's temporary folder, removed with all
// it holds when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessivo-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TemporaryFolder()
    {
        if (!path_.empty()) {
            std::error_code error;
            // Folders a test made unreadable or unwritable must go too.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(
                     path_, std::filesystem::directory_options::skip_permission_denied, error))
                if (entry.is_directory(error))
                    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                                 std::filesystem::perm_options::add, error);
            std::filesystem::remove_all(path_, error);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool IsValid() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    std::string FilePath(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.IsValid()); }
    std::string Path(const std::string& name) const { return dir_.FilePath(name); }
    std::string Dir() const { return dir_.Path(); }

private:
    TemporaryFolder dir_;
};

} // namespace tessivo::testing

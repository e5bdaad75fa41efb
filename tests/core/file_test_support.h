#pragma once
// Small helpers for the tests that write files: every file goes into a
// QTemporaryDir that disappears with the test.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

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

// Permission bits do not stop root.
inline bool RunningAsRoot()
{
    return geteuid() == 0;
}

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Path(const std::string& name) const
    {
        return dir_.path().toStdString() + "/" + name;
    }
    std::string Dir() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};

} // namespace tessivo::testing

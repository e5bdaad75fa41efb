// The live response's files: the spike sound as WAV and the window's
// section of the settings file.

#include "file_test_support.h"

#include "files/live_settings.h"
#include "files/wav_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tessivo;
using tessivo::testing::ReadBytes;
using tessivo::testing::TemporaryFolder;
using tessivo::testing::WriteBytes;

// ---------------------------------------------------------------- WAV

TEST(WavFile, HeaderLengthAndSamples)
{
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 258};
    const std::string bytes = WavFileBytes(samples, 44100);
    ASSERT_EQ(bytes.size(), 44u + 2 * samples.size());
    auto u32 = [&](size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8
               | std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u);     // PCM
    EXPECT_EQ(u16(22), 1u);     // mono
    EXPECT_EQ(u32(24), 44100u); // samples per second
    EXPECT_EQ(u32(28), 88200u); // bytes per second
    EXPECT_EQ(u16(32), 2u);     // block align
    EXPECT_EQ(u16(34), 16u);    // bits per sample
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32(40), 2 * samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(std::int16_t(u16(44 + 2 * i)), samples[i]) << i;
}

// ---------------------------------------------------------------- settings section

TEST(LiveResponseSettings, ReadWriteAndLeaveTheRestAlone)
{
    TemporaryFolder dir;
    ASSERT_TRUE(dir.IsValid());
    const std::string file = dir.FilePath("neuron.ini");
    const std::string mainPart = "[NeuronModelDemo]\nActivePage=3\n\n[Stimulus]\nRadiusOfStimulus=36\n";
    WriteBytes(file, mainPart);

    // Missing: closed and never placed.
    LiveResponseSettings read = ReadLiveResponseSettings(file);
    EXPECT_FALSE(read.Open);
    EXPECT_FALSE(read.HasGeometry());

    LiveResponseSettings place;
    place.Open = true;
    place.Left = -30;
    place.Top = 40;
    place.Width = 620;
    place.Height = 600;
    WriteLiveResponseSettings(file, place);
    EXPECT_EQ(ReadLiveResponseSettings(file), place);
    const auto written = ReadBytes(file);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->substr(0, mainPart.size()), mainPart);
    EXPECT_NE(written->find("[LiveResponse]\nOpen=1\nLeft=-30\nTop=40\nWidth=620\nHeight=600\n"), std::string::npos);

    // Unchanged values leave the file as it is; a changed one is replaced in place.
    WriteLiveResponseSettings(file, place);
    EXPECT_EQ(*ReadBytes(file), *written);
    place.Open = false;
    WriteLiveResponseSettings(file, place);
    EXPECT_EQ(ReadLiveResponseSettings(file), place);
    EXPECT_NE(ReadBytes(file)->find("[LiveResponse]\nOpen=0\nLeft=-30\n"), std::string::npos);

    // No file name: defaults, and nothing written.
    EXPECT_EQ(ReadLiveResponseSettings(""), LiveResponseSettings());
    WriteLiveResponseSettings("", place);
}

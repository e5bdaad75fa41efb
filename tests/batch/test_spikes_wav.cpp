// The command line's --spikes-wav: the same seed gives the same bytes, and a
// run writes all of its files or none.

#include "file_test_support.h"

#include "batch/batch.h"
#include "files/wav_file.h"
#include "model/live_model.h"
#include "model/spike_train.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace tessivo;
using tessivo::testing::ReadBytes;

namespace {
struct BatchRun {
    int status;
    std::string err;
};
BatchRun Batch(std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int status = batch::Run(args, out, err, '.');
    return {status, err.str()};
}
} // namespace

TEST(SpikesWav, SameSeedSameBytesAndTheLengthAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string a = dir.filePath("a.wav").toStdString();
    const std::string b = dir.filePath("b.wav").toStdString();
    const std::string c = dir.filePath("c.wav").toStdString();
    const std::string d = dir.filePath("d.wav").toStdString();
    ASSERT_EQ(Batch({"--spikes-wav", a, "--seconds", "3", "--seed", "42"}).status, 0);
    ASSERT_EQ(Batch({"--spikes-wav", b, "--seconds", "3", "--seed", "42"}).status, 0);
    ASSERT_EQ(Batch({"--spikes-wav", c, "--seconds", "3", "--seed", "43"}).status, 0);
    ASSERT_EQ(Batch({"--spikes-wav", d}).status, 0);
    const auto bytesA = ReadBytes(a), bytesB = ReadBytes(b), bytesC = ReadBytes(c), bytesD = ReadBytes(d);
    ASSERT_TRUE(bytesA && bytesB && bytesC && bytesD);
    EXPECT_EQ(*bytesA, *bytesB);
    EXPECT_NE(*bytesA, *bytesC);
    EXPECT_EQ(bytesA->size(), 44u + 2u * 3 * 44100);
    EXPECT_EQ(bytesD->size(), 44u + 2u * 10 * 44100); // ten seconds unless asked
    // The sound of the parameters given: the default seed and parameters
    // make the library's own sound.
    LiveModel live;
    ASSERT_TRUE(live.Compute(ModelParameters()));
    EXPECT_EQ(*bytesD, WavFileBytes(RenderSpikeSound(SpikeRates::FromState(live.State()), 10, 1), 44100));
    // Only the sound was asked for: nothing else is written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST(SpikesWav, WholeOrNotAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* what;
        std::vector<std::string> extra;
        int status;
    };
    const Row rows[] = {
        {"failed computation", {"--set", "Parameter1=0"}, 1},
        {"no length", {"--seconds", "0"}, 2},
        {"shorter than one sample", {"--seconds", "0.00002"}, 2},
        {"too long", {"--seconds", "601"}, 2},
        {"seed not a number", {"--seed", "-1"}, 2},
        {"experiment without a folder", {"--experiment"}, 2},
    };
    for (const Row& row : rows) {
        const std::string file = dir.filePath("x.wav").toStdString();
        std::vector<std::string> args = {"--spikes-wav", file};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const BatchRun r = Batch(args);
        EXPECT_EQ(r.status, row.status) << row.what << ": " << r.err;
        EXPECT_FALSE(ReadBytes(file).has_value()) << row.what;
    }
    // One sample is the shortest sound.
    const std::string shortest = dir.filePath("shortest.wav").toStdString();
    ASSERT_EQ(Batch({"--spikes-wav", shortest, "--seconds", "0.0000227"}).status, 0);
    EXPECT_EQ(ReadBytes(shortest)->size(), 44u + 2u);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(shortest)));
    // A length without a sound to give it to.
    const BatchRun lone = Batch({"--out", dir.filePath("run").toStdString(), "--seconds", "3"});
    EXPECT_EQ(lone.status, 2) << lone.err;
    EXPECT_NE(lone.err.find("--spikes-wav"), std::string::npos) << lone.err;
    EXPECT_FALSE(QDir(dir.filePath("run")).exists());
    // A file that cannot be written: reported, and no part of it left.
    const std::string blocked = dir.filePath("folder.wav").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(blocked)));
    const BatchRun r = Batch({"--spikes-wav", blocked, "--seconds", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

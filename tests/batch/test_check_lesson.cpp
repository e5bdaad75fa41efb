// tessivo-batch --check-lesson: a teacher's check of a lesson file, by its
// exit status and what it prints.

#include "batch/batch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace tessivo;

namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Keeps the exit status and both streams apart so that each test can compare the exact text
// written to each.
Result RunBatch(const std::vector<std::string>& args)
{
    // The run goes in-process into string streams rather than the console, so the printed text can
    // be compared byte for byte.
    std::ostringstream out, err;
    const int status = batch::Run(args, out, err, '.');
    return {status, out.str(), err.str()};
}

// If the file cannot be opened, this is recorded as a test failure and the path is still returned.
// The check that follows then sees a file that is missing or empty.
std::string WriteFile(const QTemporaryDir& dir, const char* name, const std::string& content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The explicit byte count writes embedded zero bytes as well, which the binary-file case
    // depends on.
    f.write(content.data(), qint64(content.size()));
    return path.toStdString();
}

} // namespace

// Two "##" lines make 2 steps. The questions are counted by kind: one "@ask number" and one "@ask
// choice" give "1 number, 1 choice, 0 text".
TEST(CheckLesson, ASoundLessonGivesItsSummaryAndExitStatus0)
{
    QTemporaryDir dir;
    const std::string file = WriteFile(dir, "good.lesson",
                                       "# Our class\n\n## One\n@set RadiusOfStimulus = 5\n"
                                       "@ask number: Average?\n@check average within 5%\n"
                                       "## Two\n@ask choice: Which?\n@option* a\n@option b\n");
    const Result r = RunBatch({"--check-lesson", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file + ": a sound lesson\nTitle: Our class\n2 steps, 2 questions (1 number, 1 choice, 0 text)\n");
    EXPECT_EQ(r.err, "");
}

// Every problem is reported, not just the first, each prefixed with "file:line:", and nothing goes
// to standard output.
TEST(CheckLesson, ALessonWithProblemsGivesEachWithItsLineAndExitStatus2)
{
    QTemporaryDir dir;
    const std::string file = WriteFile(dir, "bad.lesson",
                                       "# Our class\n## One\n@set Brightness = 5\n@set TimeScale = 7\n"
                                       "@ask number: Average?\n@check loudness within 1\n@launch x\n");
    const Result r = RunBatch({"--check-lesson", file});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, file + ":3: unknown parameter \"Brightness\" (a settings key such as RadiusOfStimulus)\n" + file
                         + ":4: 7 is out of range for TimeScale (0.001 to 1)\n" + file
                         + ":6: @check names no model quantity: \"loudness\" (known: average, peak_rate, peak_bin, "
                           "lowest_rate, spontaneous, field_radius, centre_radius, on_centre, covers_field, "
                           "switch_off_bin, peak_radius, peak_answer, suppression_index, preferred_orientation, "
                           "preferred_stripe_width)\n"
                         + file
                         + ":7: unknown directive @launch (known: @set, @do, @ask, @check, @option, @option*, @hint, "
                           "@right, @wrong)\n");

    // The length 16 is given explicitly because a std::string built from a char pointer alone
    // stops at the first zero byte.
    const std::string binary = WriteFile(dir, "picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const Result b = RunBatch({"--check-lesson", binary});
    EXPECT_EQ(b.status, 2);
    EXPECT_EQ(b.err, binary + ":3: this is a binary file (it holds a NUL byte), not a lesson's text\n");

    const std::string prose = WriteFile(dir, "letter.txt", "Dear parents,\n\nthe trip is on Friday.\n");
    const Result p = RunBatch({"--check-lesson", prose});
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err, prose + ":1: text before the title; a lesson starts with a line \"# Title\"\n" + prose
                         + ":1: no title: a lesson starts with a line \"# Title\"\n" + prose
                         + ":3: no step: each step starts with a line \"## Step title\"\n");
}

TEST(CheckLesson, RefusesWhatIsNoReadableFileAndOtherOptionsBesideIt)
{
    QTemporaryDir dir;
    const std::string missing = dir.filePath("missing.lesson").toStdString();
    Result r = RunBatch({"--check-lesson", missing});
    EXPECT_EQ(r.status, 2);
    // Only the file's name is required in the message, not its exact wording.
    EXPECT_NE(r.err.find("missing.lesson"), std::string::npos) << r.err;

    // A directory is refused like a missing file.
    r = RunBatch({"--check-lesson", dir.path().toStdString()});
    EXPECT_EQ(r.status, 2);

    r = RunBatch({"--check-lesson"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--check-lesson needs a lesson file"), std::string::npos) << r.err;

    const std::string file = WriteFile(dir, "good.lesson", "# T\n## S\n");
    r = RunBatch({"--check-lesson", file, "--out", dir.path().toStdString()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--check-lesson FILE takes no other option"), std::string::npos) << r.err;
    // The refused run was pointed at this same folder, and it still holds only good.lesson, so the
    // refusal wrote nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);
}

TEST(CheckLesson, TheBuiltInLessonFilesPass)
{
    const std::string folder = TESSIVO_SOURCE_DIR "/lessons";
    const QStringList files = QDir(QString::fromStdString(folder)).entryList({"*.lesson"}, QDir::Files);
    // Without this lower bound, a wrong folder with no lesson files would let the loop pass
    // without checking anything.
    ASSERT_GE(files.size(), 5);
    for (const QString& name : files) {
        const Result r = RunBatch({"--check-lesson", folder + "/" + name.toStdString()});
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

// The README's example lesson is one a teacher can start from: it passes
// the check with the summary the README shows.
TEST(CheckLesson, TheReadmesExampleLessonPasses)
{
    QFile readme(TESSIVO_SOURCE_DIR "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const std::string text = readme.readAll().toStdString();
    // Takes the first fenced text block after the README's "## Lessons" heading as the lesson.
    const std::size_t section = text.find("\n## Lessons\n");
    ASSERT_NE(section, std::string::npos);
    const std::size_t start = text.find("```text\n", section);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = text.find("\n```\n", start);
    ASSERT_NE(end, std::string::npos);
    QTemporaryDir dir;
    // "start + 8" skips the 8 characters of the opening fence. "end + 1" keeps the newline that
    // ends the block's last line.
    const std::string file = WriteFile(dir, "my_class.lesson", text.substr(start + 8, end + 1 - (start + 8)));
    const Result r = RunBatch({"--check-lesson", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        file + ": a sound lesson\nTitle: A spot on the centre\n1 step, 3 questions (1 number, 1 choice, 1 text)\n");
    // The README must also print the same summary, as a "# " line somewhere after the block.
    EXPECT_NE(text.find("# 1 step, 3 questions (1 number, 1 choice, 1 text)", end), std::string::npos);
}

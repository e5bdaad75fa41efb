// The INI store behind the settings file and the neuron parameter files.
#include "files/ini_store.h"
#include "model/errors.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include <sys/stat.h>

namespace tessivo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// ReadValue gives std::nullopt for an absent section or key and "" for a key that is present but
// empty, so "empty=" and emptyQuotes="" both give "" while commented or sectionless keys give
// nullopt. Names match without case and with their surrounding spaces trimmed, which is how "[
// Other ]" is found as "other". A quote pair is stripped only when both ends carry the same quote,
// so "mismatched" and the one-character "lone" keep their quotes.
TEST(IniStore, MatchesNamesWithoutCaseAndStripsQuotePairs)
{
    const IniStore store = IniStore::FromText("[Stimulus]\n"
                                              "  RadiusOfStimulus = 12.5  \n"
                                              "double=\"hello world\"\n"
                                              "single='x'\n"
                                              "mismatched=\"abc'\n"
                                              "lone=\"\n"
                                              "emptyQuotes=\"\"\n"
                                              "empty=\n"
                                              "equals=a=b\n"
                                              "; commented=1\n"
                                              "# hashed=1\n"
                                              "no equals sign here\n"
                                              "[ Other ]\n"
                                              "k=v\n");
    struct Case {
        const char* section;
        const char* key;
        // nullopt here means the key must not be found at all, which differs from an empty string.
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"stimulus", "radiusofstimulus", "12.5"},
        {"STIMULUS", "RADIUSOFSTIMULUS", "12.5"},
        {"Stimulus", "double", "hello world"},
        {"Stimulus", "single", "x"},
        {"Stimulus", "mismatched", "\"abc'"},
        {"Stimulus", "lone", "\""},
        {"Stimulus", "emptyQuotes", ""},
        {"Stimulus", "empty", ""},
        {"Stimulus", "equals", "a=b"},
        {"Stimulus", "; commented", std::nullopt},
        {"Stimulus", "commented", std::nullopt},
        {"Stimulus", "# hashed", std::nullopt},
        {"Stimulus", "k", std::nullopt},
        {"other", "K", "v"},
        {"Missing", "k", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.ReadValue(c.section, c.key), c.expected) << c.section << "/" << c.key;
    // ReadString returns its default only where ReadValue would give nullopt.
    EXPECT_EQ(store.ReadString("Missing", "k", "fallback"), "fallback");
}

// Every conversion needs the whole value to parse. Otherwise the default comes back, never a
// partial number.
TEST(IniStore, ConvertsValuesAndFallsBackToTheDefault)
{
    const IniStore store = IniStore::FromText("[S]\n"
                                              "int=-42\n"
                                              "quotedInt='7'\n"
                                              "float=0.05\n"
                                              "commaFloat=0,05\n"
                                              "thousands=1,000.5\n"
                                              "whole=106\n"
                                              "text=abc\n"
                                              "true=1\n"
                                              "false=0\n"
                                              "five=5\n");
    EXPECT_EQ(store.ReadInteger("S", "int", 1), -42);
    EXPECT_EQ(store.ReadInteger("S", "quotedInt", 1), 7);
    // "0.05" is not a whole number, so the default 1 is returned rather than a truncated 0.
    EXPECT_EQ(store.ReadInteger("S", "float", 1), 1);
    EXPECT_EQ(store.ReadInteger("S", "missing", 9), 9);
    EXPECT_EQ(store.ReadFloat("S", "float", 1, '.'), 0.05);
    // The separator is an argument: with ',' the text "0.05" does not parse and the default 1 is
    // returned. "0,05" with '.' fails the same way.
    EXPECT_EQ(store.ReadFloat("S", "float", 1, ','), 1);
    EXPECT_EQ(store.ReadFloat("S", "commaFloat", 1, ','), 0.05);
    EXPECT_EQ(store.ReadFloat("S", "commaFloat", 1, '.'), 1);
    // A comma is not taken as a thousands separator, so "1,000.5" gives the default.
    EXPECT_EQ(store.ReadFloat("S", "thousands", 1, '.'), 1);
    EXPECT_EQ(store.ReadFloat("S", "whole", 1, ','), 106);
    EXPECT_EQ(store.ReadFloat("S", "text", 2.5, '.'), 2.5);
    // "0" reads as false, and "1" and "5" read as true. A missing key gives the default.
    EXPECT_TRUE(store.ReadBool("S", "true", false));
    EXPECT_FALSE(store.ReadBool("S", "false", true));
    EXPECT_TRUE(store.ReadBool("S", "five", false));
    EXPECT_TRUE(store.ReadBool("S", "text", true));
    EXPECT_FALSE(store.ReadBool("S", "missing", false));
}

// The spaces around '=' and the CR LF endings are not kept, while comments, blank lines and lines
// without '=' inside a section are.
TEST(IniStore, WritesInPlaceAtSectionEndOrAsNewSectionAndKeepsTheRest)
{
    // Read with CR LF, extra blank lines between sections, a comment before
    // the first section and a blank line and comment inside one.
    IniStore store = IniStore::FromText("; settings kept by hand\r\n"
                                        "\r\n"
                                        "[ReceptiveField]\r\n"
                                        "DistanceToSoma = 18\r\n"
                                        "\r\n"
                                        "; the wave\r\n"
                                        "Parameter1=11\r\n"
                                        "\r\n"
                                        "\r\n"
                                        "[Custom]\r\n"
                                        "anything goes here\r\n"
                                        "\r\n");
    // Lowercase names find the existing section and line. The line keeps the file's spelling
    // "DistanceToSoma" and loses the spaces around '='.
    store.WriteString("receptivefield", "distancetosoma", "20");
    // A new key in an existing section goes after that section's last key, ahead of the blank
    // lines that follow it.
    store.WriteString("ReceptiveField", "Parameter2", "13");
    // No [PSTH] exists, so a new section is added at the end after a blank line. The later write
    // of SpontaneousActivity lands in this same section.
    store.WriteString("PSTH", "TimeScale", "0.3");
    store.WriteString("Custom", "k", "v");
    // Each CR and LF in a value becomes a space, so "line\r\nbreak" is stored as "line  break"
    // with two spaces and the key stays on one line.
    store.WriteString("PSTH", "SpontaneousActivity", "line\r\nbreak");
    const std::string expected = "; settings kept by hand\n"
                                 "\n"
                                 "[ReceptiveField]\n"
                                 "DistanceToSoma=20\n"
                                 "\n"
                                 "; the wave\n"
                                 "Parameter1=11\n"
                                 "Parameter2=13\n"
                                 "\n"
                                 "[Custom]\n"
                                 "anything goes here\n"
                                 "k=v\n"
                                 "\n"
                                 "[PSTH]\n"
                                 "TimeScale=0.3\n"
                                 "SpontaneousActivity=line  break\n";
    // Text joins lines with the ending it is given. The two blank lines before [Custom] come out
    // as one.
    EXPECT_EQ(store.Text("\n"), expected);

    // The CR LF expectation is the LF text with every '\n' replaced by "\r\n".
    std::string crlf;
    for (char c : expected)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(store.Text("\r\n"), crlf);

    // What the store writes, it reads back the same.
    EXPECT_EQ(IniStore::FromText(store.Text("\r\n")).Text("\n"), expected);
    // Text that the store wrote parses back to exactly the same text.
    EXPECT_EQ(IniStore::FromText(expected).Text("\n"), expected);
}

// Sections appear in the order they were first written. A later write into B still goes to B,
// after x. Sections are separated by one blank line, and the text ends with a single '\n'.
TEST(IniStore, PlacesSectionsInTheOrderOfTheirFirstWrite)
{
    IniStore store;
    store.WriteInteger("B", "x", 1);
    // WriteFloat uses the given separator, so 0.5 is written as "0,5". WriteBool writes 1 and 0.
    store.WriteFloat("A", "y", 0.5, ',');
    store.WriteBool("B", "z", true);
    store.WriteBool("C", "w", false);
    EXPECT_EQ(store.Text("\n"), "[B]\nx=1\nz=1\n\n[A]\ny=0,5\n\n[C]\nw=0\n");
}

// With duplicate names, lookups and writes use the first matching line. A key before any section
// cannot be reached, not even with an empty section name.
TEST(IniStore, FirstSectionAndFirstKeyOfANameWin)
{
    IniStore store = IniStore::FromText("k=outside\n"
                                        "[A]\n"
                                        "k=1\n"
                                        "K=2\n"
                                        "[B]\n"
                                        "k=b\n"
                                        "[a]\n"
                                        "k=3\n"
                                        "j=4\n");
    EXPECT_EQ(store.ReadValue("A", "k"), "1");
    EXPECT_EQ(store.ReadValue("A", "j"), "4"); // a later section of the same name is searched too
    EXPECT_EQ(store.ReadValue("", "k"), std::nullopt);

    // Each write replaces the first match: k=1 in the first [A], not K=2. The key j is found and
    // rewritten in the later [a], and a new key is appended to the first [A].
    store.WriteString("A", "k", "9");
    store.WriteString("A", "j", "8");
    store.WriteString("A", "new", "7");
    EXPECT_EQ(store.Text("\n"), "k=outside\n"
                                "\n"
                                "[A]\n"
                                "k=9\n"
                                "K=2\n"
                                "new=7\n"
                                "\n"
                                "[B]\n"
                                "k=b\n"
                                "\n"
                                "[a]\n"
                                "k=3\n"
                                "j=8\n");
}

// Each refused name would not read back as written: an empty key, a key with '=', a key that looks
// like a comment, or a section name with a line break. A refused write leaves the store empty.
TEST(IniStore, RefusesNamesItCouldNotReadBack)
{
    IniStore store;
    EXPECT_THROW(store.WriteString("S", "", "1"), std::invalid_argument);
    EXPECT_THROW(store.WriteString("S", "a=b", "1"), std::invalid_argument);
    EXPECT_THROW(store.WriteString("S", "; note", "1"), std::invalid_argument);
    EXPECT_THROW(store.WriteString("S\nT", "k", "1"), std::invalid_argument);
    EXPECT_EQ(store.Text("\n"), "");
}

class IniStoreFile : public testing::TempDirTest { };

// The store is built from a path. A missing file gives an empty store and creates nothing, and the
// first write creates the missing folders and the file.
TEST_F(IniStoreFile, MissingFileIsEmptyAndTheFirstWriteCreatesFolderAndFile)
{
    const std::string name = Path("one/two/neuron.ini");
    IniStore store(name);
    EXPECT_EQ(store.Text(), "");
    EXPECT_FALSE(ReadBytes(name).has_value()) << "reading must not create the file";

    store.WriteInteger("NeuronModelDemo", "ActivePage", 3);
    EXPECT_EQ(ReadBytes(name), "[NeuronModelDemo]\nActivePage=3\n");
    // Every write saves the whole file at once.
    store.WriteFloat("PSTH", "TimeScale", 0.3, '.');
    EXPECT_EQ(ReadBytes(name), "[NeuronModelDemo]\nActivePage=3\n\n[PSTH]\nTimeScale=0.3\n");
    // A new store on the same file reads the value back, with names matched without case.
    EXPECT_EQ(IniStore(name).ReadFloat("psth", "timescale", 1, '.'), 0.3);
}

TEST_F(IniStoreFile, StoreWithoutNameIsNeverSaved)
{
    // With an empty file name the store keeps its values in memory only and reports "" as its file
    // name.
    IniStore store{std::string()};
    store.WriteInteger("S", "k", 1);
    EXPECT_EQ(store.ReadInteger("S", "k", 0), 1);
    EXPECT_EQ(store.FileName(), "");
}

TEST_F(IniStoreFile, ReadsTheFileAsItIsOnDisk)
{
    // The file starts with a UTF-8 byte-order mark and uses CR LF endings.
    WriteBytes(Path("p.ini"), "\xEF\xBB\xBF[ReceptiveField]\r\nDistanceToSoma=5\r\n");
    IniStore store(Path("p.ini"));
    EXPECT_EQ(store.ReadFloat("ReceptiveField", "DistanceToSoma", 18, '.'), 5);
    // A byte-order mark does not hide the first section, and stays.
    store.WriteInteger("ReceptiveField", "DistanceToSoma", 6);
    // The rewrite keeps the mark but writes LF endings.
    EXPECT_EQ(ReadBytes(Path("p.ini")), "\xEF\xBB\xBF[ReceptiveField]\nDistanceToSoma=6\n");
}

// Damaged or hostile files give defaults for what they do not hold, quickly,
// and never crash.
TEST_F(IniStoreFile, DamagedFilesYieldDefaults)
{
    // A fixed seed makes the random binary content the same on every run.
    std::mt19937 random(7);
    std::string binary(64 * 1024, '\0');
    for (char& c : binary)
        c = char(random());

    auto repeat = [](const std::string& piece, std::size_t times) {
        std::string text;
        text.reserve(piece.size() * times);
        for (std::size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // The array's size minus one keeps the embedded NUL and the "x" after it. The value then is
    // not a plain number, and the default 0.3 is expected.
    const char withNul[] = "[PSTH]\nTimeScale=0.5\0x\n";
    struct Case {
        const char* what;
        std::string content;
        double expectedTimeScale; // default 0.3
    };
    // Lone CRs are not line breaks, so that case is a single line and gives the default. A value
    // of 8 MiB of digits also gives the default, while 12 MiB of blank lines stays under the size
    // limit.
    const Case cases[] = {
        {"binary", binary, 0.3},
        {"truncated section line", "[PST", 0.3},
        {"truncated key", "[PSTH]\nTimeSc", 0.3},
        {"truncated without final line break", "[PSTH]\nTimeScale=0.5", 0.5},
        {"line of megabytes", "[PSTH]\nTimeScale=" + std::string(8 << 20, '7') + "\n", 0.3},
        {"long line before the key", std::string(8 << 20, 'x') + "\n[PSTH]\nTimeScale=0.5\n", 0.5},
        {"invalid UTF-8", "[PSTH]\n\xff\xfe=\xc3\x28\nTimeScale=\xe2\x82\n", 0.3},
        {"NUL inside a value", std::string(withNul, sizeof withNul - 1), 0.3},
        {"key outside any section", "TimeScale=0.5\n[PSTH]\n", 0.3},
        {"millions of empty lines", std::string(12 << 20, '\n') + "[PSTH]\nTimeScale=0.5\n", 0.5},
        {"millions of sections", repeat("[a]\n", 3 << 20) + "[PSTH]\nTimeScale=0.5\n", 0.5},
        {"millions of keys", "[PSTH]\n" + repeat("k=1\n", 3 << 20) + "TimeScale=0.5\n", 0.5},
        {"lone carriage returns", "[PSTH]\rTimeScale=0.5\r", 0.3},
    };
    // How long the largest of these take is measured in bench/bench_files.cpp.
    for (const Case& c : cases) {
        WriteBytes(Path("bad.ini"), c.content);
        const IniStore store(Path("bad.ini"));
        double timeScale = 0;
        // Eighteen reads per store show that repeated lookups on damaged text still return the
        // same value.
        for (int i = 0; i < 18; ++i) // as many reads as the settings file makes
            timeScale = store.ReadFloat("PSTH", "TimeScale", 0.3, '.');
        EXPECT_EQ(timeScale, c.expectedTimeScale) << c.what;
        // Reparsing the store's own text must reproduce it, even when the text came from damaged
        // input.
        EXPECT_EQ(IniStore::FromText(store.Text()).Text(), store.Text()) << c.what;
    }
}

// A file of exactly kMaxFileSize bytes loads, and one more byte is refused with a FileError whose
// message states the limit as 16 MiB.
TEST_F(IniStoreFile, RefusesFilesLargerThanTheLimit)
{
    WriteBytes(Path("limit.ini"), std::string(IniStore::kMaxFileSize, '\n'));
    EXPECT_NO_THROW(IniStore{Path("limit.ini")});

    WriteBytes(Path("huge.ini"), std::string(IniStore::kMaxFileSize + 1, '\n'));
    try {
        IniStore store(Path("huge.ini"));
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read file \"" + Path("huge.ini") + "\". It is larger than 16 MiB.");
    }
}

// A folder fails at open with EISDIR. A named pipe with no writer is refused with a FileError
// instead of blocking the constructor.
TEST_F(IniStoreFile, ReportsFilesThatCannotBeRead)
{
    ASSERT_EQ(mkdir(Path("folder.ini").c_str(), 0755), 0);
    try {
        IniStore store(Path("folder.ini"));
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + Path("folder.ini") + "\". " + std::strerror(EISDIR));
    }

    // A named pipe would block a plain open until someone writes to it.
    ASSERT_EQ(mkfifo(Path("pipe.ini").c_str(), 0644), 0);
    EXPECT_THROW(IniStore{Path("pipe.ini")}, FileError);

    // Root may read a file whatever its mode bits, so the mode-0 file is opened through
    // RunWithoutRoot to get EACCES.
    testing::RunWithoutRoot(Dir(), [&] {
        WriteBytes(Path("secret.ini"), "[S]\nk=1\n");
        ASSERT_EQ(chmod(Path("secret.ini").c_str(), 0), 0);
        try {
            IniStore store(Path("secret.ini"));
            FAIL() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot open file \"" + Path("secret.ini") + "\". " + std::strerror(EACCES));
        }
    });
}

} // namespace
} // namespace tessivo

// The table of cases every front end must agree on (front_end_cases.tsv),
// run through the page's C functions natively; the page test runs the same
// table in chromium on the browser build.

#include "web/api/tessivo_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// A file's text as the table writes it: C escapes for what a tab-separated
// line cannot hold.
std::string Unescaped(const std::string& text)
{
    // Copies each character as it is, and so does a backslash that ends the text; otherwise the
    // backslash and the next character make one byte: n, r, t and 0 give their control bytes, and
    // any other character gives itself, so a doubled backslash gives one.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 't')
            out += '\t';
        else if (c == '0')
            out += '\0';
        else if (c == 'x' && i + 2 < text.size()) {
            // Reads the two characters after x as hex: with i on x, \x41 takes "41", adds 0x41 and
            // steps i past both digits. An x with fewer than two characters after it stays a plain
            // x.
            out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

// The table's cases of one kind, their fields after the kind.
std::vector<Fields> CasesOf(const std::string& kind)
{
    // A table that does not open fails the test here, yields no case and then fails the emptiness
    // check below as well.
    std::ifstream file(TESSIVO_FRONT_END_CASES);
    EXPECT_TRUE(file) << TESSIVO_FRONT_END_CASES;
    std::vector<Fields> cases;
    std::string line;
    // Blank lines and lines starting with # are skipped, and the rest are split at tabs. A row
    // typed, A, 1, 2 gives the case A, 1, 2, and a row holding only its kind is no case.
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        Fields fields;
        std::istringstream in(line);
        std::string field;
        while (std::getline(in, field, '\t'))
            fields.push_back(field);
        if (fields.size() > 1 && fields[0] == kind)
            cases.emplace_back(fields.begin() + 1, fields.end());
    }
    EXPECT_FALSE(cases.empty()) << kind;
    return cases;
}

// Resets all four groups and computes, so each test starts from the start-up values; a failing
// ASSERT here ends only this helper.
void StartFresh()
{
    for (const char* group : {"ReceptiveField", "Stimulus", "PSTH", "CircularStimulusExperiment"})
        ASSERT_EQ(tessivo_reset(group), 0);
    ASSERT_EQ(tessivo_compute(), 0);
}

std::vector<double> Bins()
{
    return std::vector<double>(tessivo_psth(), tessivo_psth() + tessivo_psth_length());
}

const char* const kOffBin = "turn_off_signal_PSTH_response";
const char* const kBegin = "begin_PSTH_circular_stimulus_of_variable_radius_experiment";
const char* const kEnd = "end_PSTH_circular_stimulus_of_variable_radius_experiment";

// Each typed row holds a key, the value typed and the value then stored. The bins computed from
// them must come back exactly once the saved text is loaded into a fresh state.
TEST(FrontEndCases, TypedValuesSavedAndLoadedBackGiveTheBinsShown)
{
    StartFresh();
    for (const Fields& c : CasesOf("typed")) {
        ASSERT_EQ(c.size(), 3u);
        EXPECT_GE(tessivo_set_typed(c[0].c_str(), std::stod(c[1])), 0) << c[0];
        EXPECT_EQ(tessivo_get(c[0].c_str()), std::stod(c[2])) << c[0];
    }
    ASSERT_EQ(tessivo_compute(), 0);
    const std::vector<double> shown = Bins();
    const std::string saved = tessivo_save();
    StartFresh();
    ASSERT_EQ(tessivo_load(saved.c_str()), 0) << tessivo_message();
    EXPECT_EQ(Bins(), shown);
}

TEST(FrontEndCases, TheAveragingRangeIsHeldAtTheEndsOfTheWaveParameters)
{
    for (const Fields& c : CasesOf("ends")) {
        ASSERT_EQ(c.size(), 4u);
        SCOPED_TRACE(c[0]);
        StartFresh();
        std::istringstream moves(c[0]);
        std::string move;
        while (moves >> move) {
            const size_t at = move.find('=');
            EXPECT_EQ(tessivo_set_position(move.substr(0, at).c_str(), std::stoi(move.substr(at + 1))), 0) << move;
        }
        ASSERT_EQ(tessivo_compute(), 0) << tessivo_message();
        EXPECT_EQ(tessivo_get(kOffBin), std::stod(c[1]));
        EXPECT_EQ(tessivo_get(kBegin), std::stod(c[2]));
        EXPECT_EQ(tessivo_get(kEnd), std::stod(c[3]));
        const std::string saved = tessivo_save();
        StartFresh();
        ASSERT_EQ(tessivo_load(saved.c_str()), 0) << tessivo_message();
        EXPECT_EQ(tessivo_get(kBegin), std::stod(c[2]));
        EXPECT_EQ(tessivo_get(kEnd), std::stod(c[3]));
    }
}

TEST(FrontEndCases, AFileThatIsNoParameterFileIsRefusedWithItsMessage)
{
    StartFresh();
    tessivo_set("DistanceToSoma", 25);
    ASSERT_EQ(tessivo_compute(), 0);
    const std::string before = tessivo_save();
    for (const Fields& c : CasesOf("refused")) {
        ASSERT_EQ(c.size(), 3u);
        SCOPED_TRACE(c[0]);
        const std::string text = Unescaped(c[1]);
        // The length is passed so that an escaped NUL inside the text is read, where a C string
        // would stop there; 1 means refused, and the saved text must stay as it was.
        EXPECT_EQ(tessivo_load_bytes(text.data(), int(text.size())), 1);
        EXPECT_NE(std::string(tessivo_message()).find(c[2]), std::string::npos) << tessivo_message();
        EXPECT_EQ(tessivo_get("DistanceToSoma"), 25);
        EXPECT_EQ(std::string(tessivo_save()), before);
    }
}

} // namespace

// PSTH text and the live strip chart's CSV, and which image format a save
// chooses.
#include "files/export.h"
#include "model/errors.h"
#include "model/model_state.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessivo {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

class Export : public testing::TempDirTest { };

TEST(ExportFormat, FilterIndexChoosesTheFormat)
{
    EXPECT_EQ(ImageFormatForFilterIndex(1), ImageFileFormat::Png);
    EXPECT_EQ(ImageFormatForFilterIndex(2), ImageFileFormat::Jpeg);
    for (const int other : {3, 0, -1, 4, 99})
        EXPECT_EQ(ImageFormatForFilterIndex(other), ImageFileFormat::Bmp) << other;
    EXPECT_STREQ(ExtensionOf(ImageFileFormat::Png), ".png");
    EXPECT_STREQ(ExtensionOf(ImageFileFormat::Jpeg), ".jpg");
    EXPECT_STREQ(ExtensionOf(ImageFileFormat::Bmp), ".bmp");
}

TEST_F(Export, FilesThatCannotBeWrittenAreReported)
{
    WriteBytes(Path("plain"), "not a folder");
    EXPECT_THROW(SavePSTHData(std::vector<double>(PSTHLength), Path("plain/psth"), '.'), FileError);
    EXPECT_THROW(SaveStripChartCsv({{0, 1, true}}, 1, 20, Path("plain/strip")), FileError);
    EXPECT_EQ(ReadBytes(Path("plain")), "not a folder");
}

TEST_F(Export, PSTHTextHasOneLinePerBinInBothFormsAndSeparators)
{
    ModelState state;
    state.PSTH[5] = 12.5;
    state.PSTH[7] = -0.25;
    state.PSTH[PSTHLength - 1] = 1.0 / 3.0;

    struct Case {
        PSTHTextForm form;
        char separator;
        const char* between;
        const char* bin5;
        const char* lastBin;
    };
    const Case cases[] = {
        {PSTHTextForm::Comma, '.', ", ", "12.5", "0.333333333333333"},
        {PSTHTextForm::Comma, ',', ", ", "12,5", "0,333333333333333"},
        {PSTHTextForm::Tab, '.', "\t ", "12.5", "0.333333333333333"},
        {PSTHTextForm::Tab, ',', "\t ", "12,5", "0,333333333333333"},
    };
    for (const Case& c : cases) {
        const std::string text = PSTHText(state.PSTH, c.form, c.separator);
        std::vector<std::string> lines;
        std::size_t begin = 0;
        for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2)
            lines.push_back(text.substr(begin, end - begin));
        EXPECT_EQ(begin, text.size()) << "every line, the last too, ends with CR LF";
        ASSERT_EQ(lines.size(), std::size_t(PSTHLength));
        for (int i = 0; i < PSTHLength; ++i) {
            const std::string prefix = std::to_string(i) + c.between;
            ASSERT_EQ(lines[i].rfind(prefix, 0), 0u) << lines[i];
            ASSERT_EQ(lines[i].find('\n'), std::string::npos);
        }
        EXPECT_EQ(lines[0], std::string("0") + c.between + "0");
        EXPECT_EQ(lines[5], std::string("5") + c.between + c.bin5);
        EXPECT_EQ(lines[7], std::string("7") + c.between + (c.separator == ',' ? "-0,25" : "-0.25"));
        EXPECT_EQ(lines[PSTHLength - 1], std::string("1023") + c.between + c.lastBin);
    }
}

TEST_F(Export, PSTHDataFileIsTheCommaForm)
{
    ModelState state;
    state.PSTH[5] = 12.5;
    const std::string written = SavePSTHData(state.PSTH, Path("psth.csv"), ',');
    EXPECT_EQ(written, Path("psth.txt"));
    EXPECT_EQ(ReadBytes(written), PSTHText(state.PSTH, PSTHTextForm::Comma, ','));
    EXPECT_NE(ReadBytes(written)->find("\r\n5, 12,5\r\n"), std::string::npos);
}

// The live strip chart's points: what began inside the last span, the one
// holding at its start (from -span), gaps without an average, and the value
// holding now at 0, on the plot's time axis.
TEST_F(Export, StripChartCsvHoldsTheStepsShown)
{
    const std::vector<StripPoint> points = {
        {-3, 10, true}, {4.0004, 12.5, true}, {9, 0, false}, {14.25, -3.125, true}, {21, 99, true},
    };
    EXPECT_EQ(StripChartCsv(points, 20, 20), "seconds,average_spike_frequency\n"
                                             "-20,10\n"
                                             "-16,12.5\n"
                                             "-11,\n"
                                             "-5.75,-3.125\n"
                                             "0,-3.125\n");
    // 25 seconds in, the first has gone from the span; the one holding at
    // its start counts from -20, as the plot's axis does.
    EXPECT_EQ(StripChartCsv(points, 25, 20), "seconds,average_spike_frequency\n"
                                             "-20,12.5\n"
                                             "-16,\n"
                                             "-10.75,-3.125\n"
                                             "-4,99\n"
                                             "0,99\n");
    EXPECT_EQ(StripChartCsv({}, 5, 20), "seconds,average_spike_frequency\n");

    const std::string written = SaveStripChartCsv(points, 20, 20, Path("strip.txt"));
    EXPECT_EQ(written, Path("strip.csv"));
    EXPECT_EQ(ReadBytes(written), StripChartCsv(points, 20, 20));
}

} // namespace
} // namespace tessivo

namespace tessivo {
namespace {

// The live PSTH's bins with the time each begins, whether the stimulus is
// on at that time (the switch-off time itself still counts as on, as the
// plot colours it) and whether the average takes it; nothing without bins.
TEST(LivePSTHExport, ListsEachBinWithItsTimeStimulusAndAverage)
{
    const double bins[] = {30, 45.5, -2.25, 30};
    LivePSTHPlotData data;
    data.bins = bins;
    data.count = 4;
    data.timeScale = 0.3;
    data.stimulusOffTime = 0.6;
    data.averageBegin = 1;
    data.averageEnd = 3;
    EXPECT_EQ(LivePSTHCsv(data), "bin,time,spike_frequency,stimulus_on,averaged\n"
                                 "0,0,30,1,0\n"
                                 "1,0.3,45.5,1,1\n"
                                 "2,0.6,-2.25,1,1\n"
                                 "3,0.9,30,0,0\n");
    data.count = 0;
    EXPECT_EQ(LivePSTHCsv(data), "bin,time,spike_frequency,stimulus_on,averaged\n");
}

} // namespace
} // namespace tessivo

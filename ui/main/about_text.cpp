/*
 * Builds the About page's text from fixed sentences, the version the build defines and a stamp
 * made from the compiler's __DATE__ and __TIME__ texts. ThisBuild gathers the target, date and
 * time, BuildLine formats them, and AboutLines sets that line among the other lines. The parsers
 * give an invalid QDate or QTime for text of another form.
 */
#include "ui/main/about_text.h"

#include <cstdio>
#include <cstring>

namespace tessivo::ui {

const char* const kDescriptionAddress = "https://www.orvanta.example/tessivo/";
const char* const kMakerSiteAddress = "https://www.orvanta.example/";

namespace {

// The system name is chosen when compiling; the bit count is the pointer size times 8, so 8-byte
// pointers give 64-bit.
QString TargetText()
{
#if defined(_WIN32)
    const char* system = "Windows";
#elif defined(__APPLE__)
    const char* system = "macOS";
#elif defined(__linux__)
    const char* system = "Linux";
#else
    const char* system = "Unix";
#endif
    return QStringLiteral("%1 %2-bit").arg(QLatin1String(system)).arg(sizeof(void*) * 8);
}

// At least two digits, with leading zeros.
QString TwoDigits(int value)
{
    char text[16];
    // A precision on %d pads with zeros to that many digits, so 7 gives "07" while 123 stays
    // "123".
    std::snprintf(text, sizeof text, "%.*d", 2, value);
    return QString::fromLatin1(text);
}

} // namespace

QString ProductVersion()
{
#ifdef TESSIVO_VERSION
    // QStringLiteral needs the macro to be a string literal. Without it the version is empty and
    // the About line ends after "v. ".
    return QStringLiteral(TESSIVO_VERSION);
#else
    return QString();
#endif
}

QDate DateFromCompilerText(const char* text)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char month[4] = {};
    int day = 0;
    int year = 0;
    // %3s reads at most three characters into the four-byte month. %d skips the space that pads a
    // one-digit day.
    if (!text || std::sscanf(text, "%3s %d %d", month, &day, &year) != 3)
        return QDate();
    // A name that matches no month gives an invalid date, and QDate is also invalid for an
    // impossible day.
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, months[i]) == 0)
            return QDate(year, i + 1, day);
    return QDate();
}

QTime TimeFromCompilerText(const char* text)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!text || std::sscanf(text, "%d:%d:%d", &hour, &minute, &second) != 3)
        return QTime();
    // QTime is invalid for an hour, minute or second out of range.
    return QTime(hour, minute, second);
}

BuildStamp ThisBuild()
{
    return BuildStamp{TargetText(), DateFromCompilerText(__DATE__), TimeFromCompilerText(__TIME__)};
}

QString BuildLine(const BuildStamp& stamp)
{
    // An invalid date leaves the date field empty. Otherwise the fields are zero-padded to 4, 2
    // and 2 digits and joined as year/month/day.
    const QString date = stamp.date.isValid() ? QStringLiteral("%1/%2/%3")
                                                    .arg(stamp.date.year(), 4, 10, QLatin1Char('0'))
                                                    .arg(stamp.date.month(), 2, 10, QLatin1Char('0'))
                                                    .arg(stamp.date.day(), 2, 10, QLatin1Char('0'))
                                              : QString();
    return QStringLiteral("Tessivo compiled for ") + stamp.target + QStringLiteral(", compilation date: ") + date
           + QStringLiteral(", time: ") + TwoDigits(stamp.time.hour()) + QLatin1Char(':')
           + TwoDigits(stamp.time.minute());
}

QStringList AboutLines(const QString& productVersion, const BuildStamp& stamp, const QString& settingsFileName)
{
    // Each empty QString becomes a blank line on the page.
    return {
        QStringLiteral("Tessivo v. ") + productVersion,
        QString(),
        QStringLiteral("A teaching tool for students, teachers and scientists of neuroscience, "
                       "biophysics, biomedical engineering and artificial intelligence."),
        QString(),
        QStringLiteral("Tessivo simulates the following features of real biological neuron:"),
        QStringLiteral("1) antagonistic Receptive Fields (RF)"),
        QStringLiteral("2) Peristimulus Time Histogram (PSTH output signal)."),
        QString(),
        // A blank line of one space: it keeps the gap before the address
        // block two lines high.
        QStringLiteral(" "),
        QString(),
        QStringLiteral("Full description is available at the address:"),
        QString::fromLatin1(kDescriptionAddress),
        QString(),
        BuildLine(stamp),
        QString(),
        QStringLiteral("Please check out official \"Quorvel\" site which is available at the address:"),
        QString::fromLatin1(kMakerSiteAddress),
        QString(),
        QStringLiteral("INI file location:"),
        settingsFileName,
    };
}

} // namespace tessivo::ui

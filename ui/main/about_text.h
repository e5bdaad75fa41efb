#pragma once
// The text of the About page: name and version, purpose, what the neuron
// model shows, where to read more, the build line, the maker's other product
// and where the settings file lives. It is fixed when the window is created.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace tessivo::ui {

// Where the program's full description is published, and the maker's site.
extern const char* const kDescriptionAddress;
extern const char* const kMakerSiteAddress;

// When and for what this program file was built.
struct BuildStamp {
    QString target; // e.g. "Windows 64-bit", "Linux 64-bit"
    QDate date;
    QTime time;
};

// The version this program file carries (the project's version).
QString ProductVersion();

// The stamp of this program file.
BuildStamp ThisBuild();

// The compiler's build date ("Mar  5 2024") and time ("09:05:17"); an
// invalid date or time for text of another form.
QDate DateFromCompilerText(const char* text);
QTime TimeFromCompilerText(const char* text);

// "Tessivo compiled for <target>, compilation date: yyyy/mm/dd, time: hh:mm".
QString BuildLine(const BuildStamp& stamp);

// The About page's lines, in order.
QStringList AboutLines(const QString& productVersion, const BuildStamp& stamp, const QString& settingsFileName);

} // namespace tessivo::ui

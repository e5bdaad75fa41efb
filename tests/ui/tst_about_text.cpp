// The About page's text: its lines, the build line and the build stamp.

#include "ui_test_env.h"
#include "ui/main/about_text.h"

#include <QRegularExpression>
#include <QTest>

using namespace tessivo::ui;

// Checks the pure text builders behind the About page: the build line, the parsing of the
// compiler's date and time text, the twenty About lines, and the stamp and version of this very
// build.
class TestAboutText : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it creates the application object, so a platform choice
    // made here applies to the whole run.
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    void buildLine_data();
    void buildLine();
    void compilerDate_data();
    void compilerDate();
    void compilerTime_data();
    void compilerTime();
    void lines_data();
    void lines();
    void thisBuildIsStamped();
};

void TestAboutText::buildLine_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("line");

    // Seconds are dropped, and the hour, minute, month and day are zero padded: 9:05:59 on 5 March
    // 2024 reads "2024/03/05, time: 09:05".
    QTest::addRow("morning, padded")
        << "Windows 64-bit" << QDate(2024, 3, 5) << QTime(9, 5, 59)
        << "Tessivo compiled for Windows 64-bit, compilation date: 2024/03/05, time: 09:05";
    // Midnight must print as 00:00, not as an empty or 12-hour time.
    QTest::addRow("midnight") << "Linux 64-bit" << QDate(1999, 12, 31) << QTime(0, 0)
                              << "Tessivo compiled for Linux 64-bit, compilation date: 1999/12/31, time: 00:00";
    QTest::addRow("afternoon") << "Linux 64-bit" << QDate(2030, 10, 10) << QTime(23, 59)
                               << "Tessivo compiled for Linux 64-bit, compilation date: 2030/10/10, time: 23:59";
}

void TestAboutText::buildLine()
{
    QFETCH(QString, target);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, line);
    // BuildStamp takes its fields in the order target, date, time.
    QCOMPARE(BuildLine(BuildStamp{target, date, time}), line);
}

void TestAboutText::compilerDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // The text has the __DATE__ layout, "Mmm dd yyyy", where a one-digit day is padded with a
    // space, so "Mar  5 2024" must still give 5 March.
    QTest::addRow("single-digit day") << "Mar  5 2024" << QDate(2024, 3, 5);
    QTest::addRow("two-digit day") << "Dec 31 1999" << QDate(1999, 12, 31);
    QTest::addRow("January") << "Jan 01 2025" << QDate(2025, 1, 1);
    // An unknown month name or text without digits gives a null QDate, which compares equal to
    // QDate().
    QTest::addRow("unknown month") << "Foo  1 2000" << QDate();
    QTest::addRow("not a date") << "??? ?? ????" << QDate();
}

void TestAboutText::compilerDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // toLatin1 makes a temporary QByteArray that lives to the end of the full expression, so
    // constData stays valid for the whole call.
    QCOMPARE(DateFromCompilerText(text.toLatin1().constData()), date);
}

void TestAboutText::compilerTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");
    // The text has the __TIME__ layout, "hh:mm:ss", and the seconds are kept here, unlike in the
    // build line.
    QTest::addRow("morning") << "09:05:17" << QTime(9, 5, 17);
    QTest::addRow("evening") << "21:30:00" << QTime(21, 30, 0);
    // Text that is not a time gives a null QTime.
    QTest::addRow("not a time") << "??:??:??" << QTime();
}

void TestAboutText::compilerTime()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    QCOMPARE(TimeFromCompilerText(text.toLatin1().constData()), time);
}

void TestAboutText::lines_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("settingsFile");
    QTest::addRow("with settings file") << "1.0.0"
                                        << "/home/ana/.config/Orvanta/Tessivo/neuron.ini";
    // An empty settings path still gives twenty lines; the last one is then empty.
    QTest::addRow("settings folder could not be made") << "1.0.0"
                                                       << "";
    // With no version, the first line still reads "Tessivo v. " and so is not empty.
    QTest::addRow("no version") << ""
                                << "C:\\Users\\ana\\AppData\\Local\\Orvanta\\Tessivo\\neuron.ini";
}

void TestAboutText::lines()
{
    QFETCH(QString, version);
    QFETCH(QString, settingsFile);
    const BuildStamp stamp{"Windows 64-bit", QDate(2024, 3, 5), QTime(9, 5)};
    const QStringList lines = AboutLines(version, stamp, settingsFile);

    QCOMPARE(lines.size(), 20);
    for (int number : {2, 4, 8, 10, 13, 15, 18})
        QVERIFY2(lines.at(number - 1).isEmpty(), qPrintable(QString::number(number)));
    for (int number : {1, 3, 5, 6, 7, 9, 11, 12, 14, 16, 17, 19})
        QVERIFY2(!lines.at(number - 1).isEmpty(), qPrintable(QString::number(number)));

    QCOMPARE(lines.at(0), "Tessivo v. " + version);
    QCOMPARE(lines.at(2), QString("A teaching tool for students, teachers and scientists of neuroscience, "
                                  "biophysics, biomedical engineering and artificial intelligence."));
    QCOMPARE(lines.at(4), QString("Tessivo simulates the following features of real biological neuron:"));
    QCOMPARE(lines.at(5), QString("1) antagonistic Receptive Fields (RF)"));
    QCOMPARE(lines.at(6), QString("2) Peristimulus Time Histogram (PSTH output signal)."));
    QCOMPARE(lines.at(8).trimmed(), QString());
    QCOMPARE(lines.at(10), QString("Full description is available at the address:"));
    QCOMPARE(lines.at(11), QString::fromLatin1(kDescriptionAddress));
    QCOMPARE(lines.at(13), BuildLine(stamp));
    QCOMPARE(lines.at(15), QString("Please check out official \"Quorvel\" site which is available at the address:"));
    QCOMPARE(lines.at(16), QString::fromLatin1(kMakerSiteAddress));
    QCOMPARE(lines.at(18), QString("INI file location:"));
    QCOMPARE(lines.at(19), settingsFile);
}

void TestAboutText::thisBuildIsStamped()
{
    // The stamp comes from this binary's own compile time, so only its validity and form can be
    // checked.
    const BuildStamp stamp = ThisBuild();
    QVERIFY(stamp.date.isValid());
    QVERIFY(stamp.time.isValid());
    QVERIFY(stamp.target.endsWith("-bit"));
    // The version must be two or more dot-separated numbers, such as "1.0.0", and must equal the
    // TESSIVO_VERSION macro the build defines.
    QVERIFY(QRegularExpression(R"(^\d+(\.\d+)+$)").match(ProductVersion()).hasMatch());
    QCOMPARE(ProductVersion(), QString(TESSIVO_VERSION));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAboutText)
#include "tst_about_text.moc"

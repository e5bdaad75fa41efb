// Start-up of the window: the first timer tick applies the parameters,
// repairs what no control could produce, computes once and brings up the
// remembered page; and the error report that keeps the window going.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "model/simulation.h"
#include "paint/qt_canvas.h"

#include <QLabel>
#include <QTabBar>

#include <cmath>

namespace {

// Object names of the parameter edits that must hold text once the first tick has run; each is
// looked up with findChild by this exact name, so each name has to match an edit's object name in
// the form.
const char* const kEditNames[] = {
    "RadiusOfReceptiveFieldEdit",
    "ExponentialDecayEdit",
    "DistanceToSomaEdit",
    "SpeedEdit",
    "PeriodEdit",
    "RadiusOfStimulusEdit",
    "StimulusXOffsetEdit",
    "StimulusYOffsetEdit",
    "RotationOfStimulusEdit",
    "SpontaneousActivityEdit",
    "TimeScaleEdit",
    "PSTHbeginLabeledEdit",
    "PSTHendLabeledEdit",
};

// A page change as the user makes it (the page control's own signal).
void UserPicksPage(TNeuronModelMainForm& form, int index)
{
    // The index is the tab's place in the page control, not the model's page number. The rows of
    // opensOnTheRememberedPage tie them together: tab 0 is page 1 (receptive field), tab 1 is page
    // 2 (stimulus), tab 2 is page 4 (experiment) and tab 3 is page 3 (PSTH).
    form.NeuronPageControl->setCurrentIndex(index);
}

} // namespace

// Each test gets a fresh form from the fixture: init begins a run and cleanup ends it. Prepare
// runs once for the whole test case.
class TestStartup : public QObject {
    Q_OBJECT

public:
    // QTest calls initMain before the application object exists, so the platform environment set
    // here is in force when the application starts.
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init() { fixture_.Begin(); }
    void cleanup() { fixture_.End(); }

    void opensOnTheRememberedPage_data();
    void opensOnTheRememberedPage();
    void pageAndRadioClicksWaitForTheFirstTick();
    void repairsWhenApplying_data();
    void repairsWhenApplying();
    void averagingRangeFollowsTheComputedOnPhase();
    void valuesFarBeyondEveryRange_data();
    void valuesFarBeyondEveryRange();
    void failedFirstTickIsReportedOnce();
    void filesLikeTemporariesSurviveAClose();
    void handlerErrorIsReportedAndTheWindowGoesOn_data();
    void handlerErrorIsReportedAndTheWindowGoesOn();

private:
    WindowFixture fixture_;
};

// settings are written to the settings file before the form exists, and an empty array writes
// none. activePage is the model's page number expected in State; pageIndex is the tab expected to
// be shown.
void TestStartup::opensOnTheRememberedPage_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("activePage");
    QTest::addColumn<int>("pageIndex");

    // With no settings file the model starts on page 1, the receptive field, which is tab 0.
    QTest::addRow("no settings file") << QByteArray() << 1 << 0;
    QTest::addRow("stimulus") << QByteArray("[NeuronModelDemo]\nActivePage=2\n") << 2 << 1;
    QTest::addRow("PSTH") << QByteArray("[NeuronModelDemo]\nActivePage=3\n") << 3 << 3;
    QTest::addRow("experiment") << QByteArray("[NeuronModelDemo]\nActivePage=4\n") << 4 << 2;
    // No page of the model: the page the window opened on stays.
    QTest::addRow("0") << QByteArray("[NeuronModelDemo]\nActivePage=0\n") << 0 << 3;
    // Both 0 and 5 fall outside 1..4, so pageIndex stays 3, the PSTH tab that the form shows
    // before its first tick.
    QTest::addRow("5") << QByteArray("[NeuronModelDemo]\nActivePage=5\n") << 5 << 3;
}

void TestStartup::opensOnTheRememberedPage()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, activePage);
    QFETCH(int, pageIndex);
    if (!settings.isEmpty())
        fixture_.WriteSettings(settings);

    // The form is built here rather than through fixture_.Start, so that the title and page can be
    // checked before the first tick has run.
    fixture_.form = std::make_unique<TNeuronModelMainForm>();
    TNeuronModelMainForm& form = *fixture_.form;
    form.show();
    // The title reads "Loading..." until the first tick. QTRY_COMPARE keeps the event loop running
    // until the tick has renamed the window.
    QCOMPARE(form.windowTitle(), QString("Loading... Tessivo"));
    QCOMPARE(form.NeuronPageControl->ActivePage(), form.PSTHTabSheet);
    QTRY_COMPARE(form.windowTitle(), QString("Tessivo"));

    QCOMPARE(form.State.ActivePage, activePage);
    QCOMPARE(form.NeuronPageControl->ActivePageIndex(), pageIndex);
    // Indexed by the model's page number. Slot 0 is null because 0 names no page, which is why the
    // comparison below is guarded to pages 1..4.
    const tessivo::ImageBuffer* shown[] = {nullptr, &form.Images->ReceptiveFieldImage, &form.Images->StimulusImage,
                                           &form.Images->PSTHImage, &form.Images->ExperimentImage};
    if (activePage >= 1 && activePage <= 4)
        QCOMPARE(form.OutputImage->Picture(), tessivo::ToQImage(*shown[activePage]));

    // Everything computed once, every parameter on show.
    QVERIFY(!form.State.ReceptiveFieldStale);
    // All three stale flags are false, so the receptive field, the stimulus and the PSTH were each
    // computed during start-up.
    QVERIFY(!form.State.StimulusStale);
    QVERIFY(!form.State.PSTHStale);
    for (const char* name : kEditNames)
        QVERIFY2(!form.findChild<tessivo::tk::Edit*>(name)->Text().isEmpty(), name);
    // Default values as the controls show them. A bar's position scales its value by 1000: a time
    // scale of 0.3 puts the bar at 300.
    QCOMPARE(form.RadiusOfReceptiveFieldEdit->Text(), QString("106"));
    QCOMPARE(form.RadiusOfReceptiveFieldTrackBar->Max(), 106);
    QCOMPARE(form.SpeedEdit->Text(), QString("11"));
    QCOMPARE(form.TimeScaleEdit->Text(), QString("0.3"));
    QCOMPARE(form.TimeScaleTrackBar->Position(), 300);
    QCOMPARE(form.ExponentialDecayTrackBar->Position(), 50);
    QCOMPARE(form.StimulusYOffsetTrackBar->Position(), 30);
    // Grid row 1 is the first data row; row 1023 still holds text in the data column, so the PSTH
    // table is filled down to its last row.
    QCOMPARE(form.PSTHStringGrid->Cell(0, 1), QString("1"));
    QVERIFY(!form.PSTHStringGrid->Cell(1, 1023).isEmpty());
    // The begin marker can go no further than the bin where the stimulus goes off, which is 195
    // under the default time scale.
    QCOMPARE(form.PSTHbeginTrackBar->Max(), form.State.StimulusOffBin);
    QCOMPARE(form.State.StimulusOffBin, 195);
    QCOMPARE(form.PSTHendLabeledEdit->Text(), QString("30"));
    // The default stimulus is the circular one, and the rotation controls are hidden for it.
    QVERIFY(form.RotationOfStimulusEdit->isHidden());
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestStartup::pageAndRadioClicksWaitForTheFirstTick()
{
    fixture_.form = std::make_unique<TNeuronModelMainForm>();
    TNeuronModelMainForm& form = *fixture_.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Hold the first tick back while the user clicks around.
    form.Timer1->SetEnabled(false);
    const QImage before = form.OutputImage->Picture();

    UserPicksPage(form, 1);
    QCOMPARE(form.NeuronPageControl->ActivePage(), form.StimulusTabSheet);
    QTest::mouseClick(form.GratingStimulusRadioButton, Qt::LeftButton);
    QVERIFY(form.GratingStimulusRadioButton->Checked());
    // Nothing of the program ran.
    QCOMPARE(form.State.ActivePage, 1);
    QCOMPARE(form.State.StimulusType, 1);
    QVERIFY(form.State.ReceptiveFieldStale);
    QVERIFY(form.State.StimulusStale);
    QVERIFY(!form.RotationOfStimulusEdit->isHidden());
    QCOMPARE(form.OutputImage->Picture(), before);
    QVERIFY(fixture_.dialogs->messages.isEmpty());

    // The tick then sets page and button from the parameters.
    form.Timer1->SetEnabled(true);
    // StartupDone turns 1 once the tick finishes. The tick overrides the clicks: it puts back the
    // receptive field tab and the circular button that the parameters call for.
    QTRY_COMPARE(form.StartupDone, 1);
    QCOMPARE(form.NeuronPageControl->ActivePage(), form.ReceptiveFieldTabSheet);
    QVERIFY(form.CircularStimulusRadioButton->Checked());
    QVERIFY(!form.GratingStimulusRadioButton->Checked());
    QVERIFY(form.RotationOfStimulusEdit->isHidden());
    QCOMPARE(form.OutputImage->Picture(), tessivo::ToQImage(form.Images->ReceptiveFieldImage));
}

void TestStartup::repairsWhenApplying_data()
{
    // edit names the edit whose text is checked, and an empty name skips that check. Rows check
    // State through their data tag in repairsWhenApplying.
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");

    // Repairs differ by parameter. A negative distance becomes 1, yet 0 is kept. A negative speed
    // becomes 1, while a negative spontaneous activity or stimulus radius becomes 0.
    QTest::addRow("distance -5 becomes 1")
        << QByteArray("[ReceptiveField]\nDistanceToSoma=-5\n") << "DistanceToSomaEdit"
        << "1";
    QTest::addRow("distance 0 stays 0") << QByteArray("[ReceptiveField]\nDistanceToSoma=0\n") << "DistanceToSomaEdit"
                                        << "0";
    QTest::addRow("speed -2 becomes 1") << QByteArray("[ReceptiveField]\nParameter1=-2\n") << "SpeedEdit"
                                        << "1";
    QTest::addRow("spontaneous activity -3 becomes 0")
        << QByteArray("[PSTH]\nSpontaneousActivity=-3\n") << "SpontaneousActivityEdit"
        << "0";
    QTest::addRow("time scale 0 becomes 1") << QByteArray("[PSTH]\nTimeScale=0\n") << "TimeScaleEdit"
                                            << "1";
    QTest::addRow("stimulus radius -2 becomes 0")
        << QByteArray("[Stimulus]\nRadiusOfStimulus=-2\n") << "RadiusOfStimulusEdit"
        << "0";
    // Types 7 and 0 are both outside 1..2, and each becomes type 1, the circular stimulus.
    QTest::addRow("stimulus type 7 becomes circular") << QByteArray("[Stimulus]\nStimulusType=7\n") << ""
                                                      << "";
    QTest::addRow("stimulus type 0 becomes circular") << QByteArray("[Stimulus]\nStimulusType=0\n") << ""
                                                      << "";
    // 5 is neither 0 nor 1, yet the box ends up ticked.
    QTest::addRow("inverted 5 ticks the box") << QByteArray("[Stimulus]\nInvertedStimulus=5\n") << ""
                                              << "";
    QTest::addRow("grating") << QByteArray("[Stimulus]\nStimulusType=2\nStimulusRotationAngle=30\n")
                             << "RotationOfStimulusEdit"
                             << "30";
    // Not repaired, but its bar moves (from 0) and takes it to 62 / 1000.
    QTest::addRow("exponential decay follows its bar")
        << QByteArray("[ReceptiveField]\nExponentialDecay=0.0625\n") << "ExponentialDecayEdit"
        << "0.062";
}

void TestStartup::repairsWhenApplying()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    fixture_.WriteSettings(settings);
    QVERIFY(fixture_.Start());
    TNeuronModelMainForm& form = *fixture_.form;
    const tessivo::ModelState& s = form.State;
    if (!edit.isEmpty())
        QCOMPARE(form.findChild<tessivo::tk::Edit*>(edit)->Text(), text);

    // Checks are chosen by prefix of the row's data tag. A row renamed in the _data function
    // without changing these prefixes loses its State checks silently.
    const QByteArray row = QTest::currentDataTag();
    if (row.startsWith("distance -5"))
        QCOMPARE(s.DistanceToSoma, 1.0);
    if (row.startsWith("distance 0"))
        QCOMPARE(s.DistanceToSoma, 0.0);
    if (row.startsWith("speed"))
        QCOMPARE(s.Parameter1, 1.0);
    if (row.startsWith("spontaneous"))
        QCOMPARE(s.SpontaneousActivity, 0.0);
    if (row.startsWith("time scale")) {
        QCOMPARE(s.TimeScale, 1.0);
        QCOMPARE(form.TimeScaleTrackBar->Position(), 1000);
        // A time scale of 1 puts the off bin at 58, against 195 at the default of 0.3; the bar
        // shows 1.0 as 1000.
        QCOMPARE(s.StimulusOffBin, 58);
    }
    if (row.startsWith("stimulus radius"))
        QCOMPARE(s.RadiusOfStimulus, 0.0);
    if (row.startsWith("stimulus type")) {
        QCOMPARE(s.StimulusType, 1);
        QVERIFY(form.CircularStimulusRadioButton->Checked());
        QVERIFY(form.RotationOfStimulusEdit->isHidden());
        QVERIFY(form.RotationOfStimulusTrackBar->isHidden());
        QVERIFY(form.RotationOfStimulusEdit_Label->isHidden());
    }
    if (row.startsWith("inverted"))
        QVERIFY(form.InvertedStimulusCheckBox->Checked());
    if (row == "grating") {
        QCOMPARE(s.StimulusType, 2);
        QVERIFY(form.GratingStimulusRadioButton->Checked());
        QVERIFY(!form.RotationOfStimulusEdit->isHidden());
        QVERIFY(!form.RotationOfStimulusTrackBar->isHidden());
        QCOMPARE(form.RotationOfStimulusTrackBar->Position(), 30);
        // The angle is kept in degrees and converted: 30 degrees gives pi/6, about 0.5236 radians.
        QCOMPARE(s.StimulusRotationRadians(), 30 * 3.141592653589793 / 180);
    }
    if (row.startsWith("exponential")) {
        // QCOMPARE compares doubles fuzzily, so 62 / 1000 read back from the bar matches the
        // literal 0.062.
        QCOMPARE(s.ExponentialDecay, 0.062);
        QCOMPARE(form.ExponentialDecayTrackBar->Position(), 62);
    }
}

void TestStartup::valuesFarBeyondEveryRange_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("page");

    const QByteArray onStimulusPage("[NeuronModelDemo]\nActivePage=2\n");
    // Offsets near the largest double, with opposite signs on the two axes.
    const QByteArray offsets("[Stimulus]\nStimulusXOffset=1E308\nStimulusYOffset=-1E308\n");
    QTest::addRow("offsets, spot") << onStimulusPage + offsets << 2;
    QTest::addRow("offsets, grating") << onStimulusPage + offsets + "StimulusType=2\n" << 2;
    QTest::addRow("offsets the other way, inverted spot")
        << onStimulusPage + "[Stimulus]\nStimulusXOffset=-1E308\nStimulusYOffset=1E308\nInvertedStimulus=1\n"
        << 2;
    // ActivePage comes after the Stimulus section here, so the order of the sections in the file
    // must not matter.
    QTest::addRow("offsets and radius, PSTH page")
        << offsets + "RadiusOfStimulus=1E308\n[NeuronModelDemo]\nActivePage=3\n"
        << 3;
    // A vanishingly small time scale, together with averaging bounds at the smallest and largest
    // 32-bit int.
    QTest::addRow("averaging range at the ends of an int")
        << QByteArray("[PSTH]\nTimeScale=1E-300\n[NeuronModelDemo]\nActivePage=3\n"
                      "[CircularStimulusExperiment]\n"
                      "begin_PSTH_circular_stimulus_of_variable_radius_experiment=-2147483648\n"
                      "end_PSTH_circular_stimulus_of_variable_radius_experiment=2147483647\n")
        << 3;
}

// Values no control can give, from a settings file: the window starts, every
// computation on the way finishes, and the user can go on working.
void TestStartup::valuesFarBeyondEveryRange()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, page);
    fixture_.WriteSettings(settings);
    QVERIFY(fixture_.Start());
    TNeuronModelMainForm& form = *fixture_.form;
    const tessivo::ModelState& s = form.State;
    QCOMPARE(s.ActivePage, page);
    // The offset bars pulled the offsets into their range on the way.
    QVERIFY(std::abs(s.StimulusXOffset) <= 250);
    QVERIFY(std::abs(s.StimulusYOffset) <= 250);

    // The range markers, the stimulus page and the mouse over the image.
    form.PSTHendTrackBar->SetPosition(form.PSTHendTrackBar->Max());
    form.PSTHbeginTrackBar->SetPosition(form.PSTHbeginTrackBar->Min());
    UserPicksPage(form, 1);
    QCOMPARE(s.ActivePage, 2);
    form.OutputImageMouseMove(form.OutputImage, Qt::LeftButton, {}, 250, 250);
    form.OutputImageMouseUp(form.OutputImage, Qt::LeftButton, {}, 250, 250);
    UserPicksPage(form, 3);
    QCOMPARE(s.ActivePage, 3);
    QVERIFY(!s.PSTHStale);
}

void TestStartup::averagingRangeFollowsTheComputedOnPhase()
{
    // The defaults switch the stimulus off at bin 195: an end past it is
    // pulled in, and parameter, bar and field agree.
    fixture_.WriteSettings("[CircularStimulusExperiment]\n"
                           "begin_PSTH_circular_stimulus_of_variable_radius_experiment=-4\n"
                           "end_PSTH_circular_stimulus_of_variable_radius_experiment=900\n");
    // Begin -4 is raised to the bar's minimum of 0, and end 900 is lowered to the off bin of 195.
    QVERIFY(fixture_.Start());
    TNeuronModelMainForm& form = *fixture_.form;
    QCOMPARE(form.PSTHbeginTrackBar->Min(), 0);
    QCOMPARE(form.PSTHendTrackBar->Max(), 195);
    QCOMPARE(form.State.PSTHBegin, 0);
    QCOMPARE(form.PSTHbeginLabeledEdit->Text(), QString("0"));
    QCOMPARE(form.State.PSTHEnd, 195);
    QCOMPARE(form.PSTHendTrackBar->Position(), 195);
    QCOMPARE(form.PSTHendLabeledEdit->Text(), QString("195"));

    // A shorter on phase pulls the end in silently: no markers over the
    // picture, but the end and its field follow the bar.
    const QImage shown = form.OutputImage->Picture();
    // 58 is the off bin at a time scale of 1 (see repairsWhenApplying). The end of 195 is pulled
    // to 58, but the picture is not redrawn.
    form.SetAveragingRangeBounds(58);
    QCOMPARE(form.PSTHendTrackBar->Position(), 58);
    QCOMPARE(form.State.PSTHEnd, 58);
    QCOMPARE(form.PSTHendLabeledEdit->Text(), QString("58"));
    QCOMPARE(form.State.PSTHBegin, 0);
    QCOMPARE(form.OutputImage->Picture(), shown);
    // A bound that pulls nothing in leaves the end alone.
    form.SetAveragingRangeBounds(300);
    QCOMPARE(form.State.PSTHEnd, 58);
    QCOMPARE(form.PSTHendTrackBar->Position(), 58);
}

void TestStartup::failedFirstTickIsReportedOnce()
{
    // Parameter2 of 0 makes the first tick divide by zero.
    fixture_.WriteSettings("[ReceptiveField]\nParameter2=0\n");
    fixture_.form = std::make_unique<TNeuronModelMainForm>();
    TNeuronModelMainForm& form = *fixture_.form;
    form.show();
    // The failed tick disables Timer1 and leaves StartupDone at 0. The only trace it leaves is one
    // message.
    QTRY_COMPARE(fixture_.dialogs->messages, QStringList{"Floating point division by zero"});
    QVERIFY(!form.Timer1->Enabled());
    QCOMPARE(form.StartupDone, 0);
    // The error has been shown; the window is no longer loading.
    QCOMPARE(form.windowTitle(), QString("Tessivo"));
    // This waits long enough for a timer that was still running to fire again. The count must stay
    // at 1.
    QTest::qWait(250);
    QCOMPARE(fixture_.dialogs->messages.size(), 1);
}

void TestStartup::handlerErrorIsReportedAndTheWindowGoesOn_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // text goes into edit, and message is what the dialog must report when the handler that reads
    // it runs.
    QTest::addRow("conversion") << "SpeedEdit"
                                << "abc"
                                << "\"abc\" is an invalid float";
    QTest::addRow("division by zero") << "PeriodEdit"
                                      << "0"
                                      << "Floating point division by zero";
}

void TestStartup::handlerErrorIsReportedAndTheWindowGoesOn()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QVERIFY(fixture_.Start());
    TNeuronModelMainForm& form = *fixture_.form;
    auto* field = form.findChild<tessivo::tk::Edit*>(edit);
    const QString good = field->Text();

    // The receptive field is due again, and its input is broken.
    UserPicksPage(form, 3);
    form.State.ReceptiveFieldStale = true;
    field->SetText(text);
    // Taken before the failing handler runs, to show that it drew nothing.
    const QImage before = form.OutputImage->Picture();
    UserPicksPage(form, 0);
    QCOMPARE(fixture_.dialogs->messages, QStringList{message});
    // The handler stopped where the error arose: nothing shown, still due,
    // and the busy cursor is gone.
    QCOMPARE(form.OutputImage->Picture(), before);
    QVERIFY(form.State.ReceptiveFieldStale);
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(form.isVisible());

    // The next event is handled as usual.
    field->SetText(good);
    UserPicksPage(form, 3);
    UserPicksPage(form, 0);
    QCOMPARE(fixture_.dialogs->messages.size(), 1);
    QVERIFY(!form.State.ReceptiveFieldStale);
    QCOMPARE(form.OutputImage->Picture(), tessivo::ToQImage(form.Images->ReceptiveFieldImage));
}

// Files beside the settings that are named like the window's temporaries
// are the user's: a close writes the settings and leaves every one of them.
void TestStartup::filesLikeTemporariesSurviveAClose()
{
    // The file holds 0.5 and State is set to 0.7 before the close, so finding 0.7 in the file
    // shows that the close wrote the settings.
    fixture_.WriteSettings("[PSTH]\nTimeScale=0.5\n");
    const QString folder = QFileInfo(fixture_.SettingsPath()).path();
    // Three names shaped like the window's temporaries, placed next to the settings file, each
    // holding the user's own text.
    const QStringList lookAlikes = {".neuron.ini.~tessivo-99999-0.tmp", ".neuron.ini.~tessivo-1-0.tmp",
                                    ".neuron.ini.~tessivo-0123456789abcdef0123456789abcdef.tmp"};
    for (const QString& name : lookAlikes) {
        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own\n");
    }
    QVERIFY(fixture_.Start());
    fixture_.form->State.TimeScale = 0.7;
    // Closing and destroying the form runs its shutdown before the files are read back.
    fixture_.form->close();
    fixture_.form.reset();
    QFile settings(fixture_.SettingsPath());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("TimeScale=0.7"));
    for (const QString& name : lookAlikes) {
        QFile file(folder + "/" + name);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        QCOMPARE(file.readAll(), QByteArray("the user's own\n"));
    }
}

// QTEST_MAIN calls initMain, builds the application and runs every private slot as a test.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

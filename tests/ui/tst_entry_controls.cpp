// The parameter entry controls, driven through the real widgets: track bars
// moved, keys typed into the fields, the focus taken away, buttons clicked.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "model/simulation.h"
#include "ui/access/announcer.h"
#include "ui/main/entry_controls.h"
#include "ui/main/main_form.h"
#include "paint/qt_canvas.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using tessivo::ui::Entry;
using tessivo::ui::EntryMember;
using tessivo::ui::Recompute;

// Registering Entry, Recompute and Qt::Key as metatypes lets QTest::addColumn and QFETCH carry
// them as columns of the data-driven tests below; without these declarations the data tables would
// not compile.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Recompute)
Q_DECLARE_METATYPE(Qt::Key)

namespace {

// Compares only the three colour channels, so alpha is ignored; the preview tests use it to find
// the stimulus disc drawn in white on the shown picture.
bool IsWhite(QRgb pixel)
{
    return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255;
}

// Also ignores alpha; the range-marker test counts a column as a marker only when every pixel in
// that column passes this check.
bool IsBlack(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

} // namespace

// Every test builds its own form through the fixture. QTest calls init before each test and
// cleanup after each one, so the fixture's Begin and End bracket every test, and Prepare runs once
// before all of them.
class TestEntryControls : public QObject {
    Q_OBJECT

public:
    // QTest's generated main calls initMain before it creates the application, so the platform
    // choice and the C locale are in place before any widget exists.
    static void initMain()
    {
        UseOffscreenWithoutDisplay();
        // The receptive-field generator reads its fields with the user's
        // separator; the tests type points.
        qputenv("LC_ALL", "C");
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableMatchesTheBarsAsCreated();
    void barMovesParameterAndText_data();
    void barMovesParameterAndText();
    void stimulusPreviewDrawsOnTheShownCopy();
    void rangeMarkersFollowBothEnds();
    void keyboardOnABarComputesNothing();

    void enterKey_data();
    void enterKey();
    void enterBeyondTheRangeReachesTheComputation();
    void fieldBarAndPictureAgreeAfterARefusal();
    void enterOnTextThatIsNoNumber_data();
    void enterOnTextThatIsNoNumber();
    void rangeEndWithFractionAndBarStill();

    void leavingAField_data();
    void leavingAField();
    void boundsText_data();
    void boundsText();

    void keyFilter_data();
    void keyFilter();

    void releaseComputes_data();
    void releaseComputes();

    void stimulusTypeAndInversion();
    void resetNeuron();
    void resetStimulus();
    void resetPSTH();
    void resetExperimentComputesNothing();

private:
    // A shown, computed window with the start-up defaults.
    void OpenComputedForm();
    // Looks up the field, bar and value pointers for one entry on the current form. It
    // dereferences form_, so it must only be called after a form has been created.
    EntryMember Member(Entry which) { return tessivo::ui::EntryMemberOf(*form_, which); }
    // Puts the focus into the member's field (on its page) and replaces its
    // text by typing.
    void TypeInto(const EntryMember& m, const QString& text);

    WindowFixture fixture_;
    // These are references into the fixture's own members. Assigning form_ in a test stores the
    // new form in the fixture, so the fixture holds whichever form the test opened.
    std::unique_ptr<WatchingDialogs>& dialogs_ = fixture_.dialogs;
    std::unique_ptr<TNeuronModelMainForm>& form_ = fixture_.form;
};

void TestEntryControls::initTestCase()
{
    // A failure in initTestCase makes QTest skip every test function, so a fixture that cannot be
    // prepared stops the run before any form is built.
    QVERIFY(fixture_.Prepare());
}

void TestEntryControls::init()
{
    // Runs before each test, paired with End in cleanup. QTest calls cleanup even when the test
    // function failed.
    fixture_.Begin();
}

void TestEntryControls::cleanup()
{
    fixture_.End();
}

void TestEntryControls::OpenComputedForm()
{
    // The separator is set to a point to match the text the tests type and the C locale chosen in
    // initMain.
    form_ = std::make_unique<TNeuronModelMainForm>();
    form_->DecimalSeparator = '.';
    form_->show();
    form_->activateWindow();
    // Key clicks go to the focus widget, so the window must be active first. QTRY_COMPARE then
    // polls until the form reports its start-up as finished.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_COMPARE(form_->StartupDone, 1);
    // The defaults into every control, and everything computed from them.
    form_->ResetNeuronButtonClick(form_.get());
    form_->ResetStimulusButtonClick(form_.get());
    form_->ResetPSTHButtonClick(form_.get());
    form_->ResetCircularExperimentButtonClick(form_.get());
    // The tests below compare the dialog message list exactly, so the resets must leave it empty
    // before any test starts.
    QVERIFY(dialogs_->messages.isEmpty());
}

void TestEntryControls::TypeInto(const EntryMember& m, const QString& text)
{
    // A widget on a hidden page cannot take the focus, so the page holding the field is made
    // active first; otherwise the QTRY_VERIFY on focus would time out.
    form_->NeuronPageControl->SetActivePage(m.edit->parentWidget());
    m.edit->setFocus();
    QTRY_VERIFY(m.edit->hasFocus());
    // Selecting all and pressing Delete empties the field through real key handling, so the typed
    // text replaces the old text completely. The final compare fails if the key filter dropped any
    // typed character.
    m.edit->selectAll();
    QTest::keyClick(m.edit, Qt::Key_Delete);
    QTest::keyClicks(m.edit, text);
    QCOMPARE(m.edit->text(), text);
}

// ---------------------------------------------------------------- track bars

void TestEntryControls::tableMatchesTheBarsAsCreated()
{
    // The form is built but neither shown nor reset, so this compares the entry table with the
    // bars exactly as they are constructed.
    form_ = std::make_unique<TNeuronModelMainForm>();
    const auto members = tessivo::ui::EntryMembers(*form_);
    for (const EntryMember& m : members) {
        const QString name = m.bar->objectName();
        QVERIFY2(m.bar->Min() == m.Minimum(), qPrintable(name));
        QVERIFY2(m.bar->Max() == m.Maximum(), qPrintable(name));
        QVERIFY2(m.bar->Frequency() == m.Frequency(), qPrintable(name));
        // Each entry must point at exactly one value: a double or an int, never both and never
        // neither.
        QVERIFY2((m.value == nullptr) != (m.integerValue == nullptr), qPrintable(name));
        // The field of the pair is the one named like its bar.
        QString stem = name;
        // Removing the bar suffix gives the stem; for example "PeriodTrackBar" becomes "Period",
        // and the paired field's name must start with it, as "PeriodEdit" does.
        stem.chop(int(qstrlen("TrackBar")));
        QVERIFY2(m.edit->objectName().startsWith(stem), qPrintable(name));
    }
}

void TestEntryControls::barMovesParameterAndText_data()
{
    QTest::addColumn<Entry>("which");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("period") << Entry::Parameter2 << 7 << 7.0 << "7";
    QTest::newRow("speed") << Entry::Parameter1 << 26 << 26.0 << "26";
    // The scaled bars divide their position by 1000. Position 50 gives 0.05 here; further down,
    // 725 gives 0.725 and the lowest position, 1, gives 0.001.
    QTest::newRow("decay scaled") << Entry::ExponentialDecay << 50 << 0.05 << "0.05";
    QTest::newRow("time scale at its minimum") << Entry::TimeScale << 1 << 0.001 << "0.001";
    QTest::newRow("time scale") << Entry::TimeScale << 725 << 0.725 << "0.725";
    QTest::newRow("stimulus radius") << Entry::RadiusOfStimulus << 120 << 120.0 << "120";
    // Rows with zero and negative positions check that text is formatted without a sign problem at
    // or below zero.
    QTest::newRow("negative offset") << Entry::StimulusXOffset << -4 << -4.0 << "-4";
    QTest::newRow("y offset") << Entry::StimulusYOffset << 250 << 250.0 << "250";
    QTest::newRow("rotation") << Entry::StimulusRotationAngle << 90 << 90.0 << "90";
    QTest::newRow("spontaneous") << Entry::SpontaneousActivity << 64 << 64.0 << "64";
    QTest::newRow("distance") << Entry::DistanceToSoma << 0 << 0.0 << "0";
    QTest::newRow("range begin") << Entry::PSTHBegin << 5 << 5.0 << "5";
    QTest::newRow("range end") << Entry::PSTHEnd << 9 << 9.0 << "9";
}

void TestEntryControls::barMovesParameterAndText()
{
    QFETCH(Entry, which);
    QFETCH(int, position);
    QFETCH(double, value);
    QFETCH(QString, text);

    OpenComputedForm();
    const EntryMember m = Member(which);
    // Moved by the user, with the keyboard: one step away and back.
    form_->NeuronPageControl->SetActivePage(m.bar->parentWidget());
    // Starting one step away means a single arrow key lands exactly on the wanted position. For
    // the period row the bar is set to 8 and Left moves it to 7. A row at the bar's maximum has no
    // room above, so it starts one step below and uses Right instead.
    m.bar->SetPosition(position == m.bar->Max() ? position - 1 : position + 1);
    m.bar->setFocus();
    QTest::keyClick(m.bar, position == m.bar->Max() ? Qt::Key_Right : Qt::Key_Left);
    QCOMPARE(m.bar->Position(), position);
    QCOMPARE(m.edit->text(), text);
    if (m.IsInteger())
        QCOMPARE(*m.integerValue, int(value));
    else
        QCOMPARE(*m.value, value);
    // The rotation is also kept in radians, so a position of 90 degrees must read as pi/2.
    if (which == Entry::StimulusRotationAngle)
        QCOMPARE(form_->State.StimulusRotationRadians(), value * 3.141592653589793 / 180);
}

void TestEntryControls::stimulusPreviewDrawsOnTheShownCopy()
{
    OpenComputedForm();
    // The receptive-field image is copied before the bars move so it can be compared afterwards
    // with both the shown picture and the model image.
    const QImage field = tessivo::ToQImage(form_->Images->ReceptiveFieldImage).copy();
    // Radius 20, then the centre 100 to the right; Y offset 30 puts it above.
    form_->RadiusOfStimulusTrackBar->SetPosition(20);
    form_->StimulusXOffsetTrackBar->SetPosition(100);
    const QImage& shown = form_->OutputImage->Picture();
    QCOMPARE(form_->State.RadiusOfStimulus, 20.0);
    QCOMPARE(form_->State.StimulusXOffset, 100.0);
    // The test places the disc centre at (350, 220). Points 15 to the right and 15 above that
    // centre lie within the radius of 20, so they must be white.
    QVERIFY(IsWhite(shown.pixel(350, 220)));
    QVERIFY(IsWhite(shown.pixel(350 + 15, 220)));
    QVERIFY(IsWhite(shown.pixel(350, 220 - 15)));
    // Outside the disc the receptive field shows through.
    QCOMPARE(shown.pixel(350, 250), field.pixel(350, 250));
    QCOMPARE(shown.pixel(250, 220), field.pixel(250, 220));
    QCOMPARE(shown.pixel(350 + 25, 220), field.pixel(350 + 25, 220));
    // The model image is left as computed.
    QCOMPARE(tessivo::ToQImage(form_->Images->ReceptiveFieldImage), field);
    // At least one of the inside points must be non-white in the field itself. Otherwise the white
    // checks above could pass without any disc being drawn at all.
    QVERIFY(!IsWhite(field.pixel(350, 220)) || !IsWhite(field.pixel(350, 205)));
}

void TestEntryControls::rangeMarkersFollowBothEnds()
{
    OpenComputedForm();
    form_->CalculatePeriStimulusTimeHistogramButtonClick(form_.get());
    // The tests take bin n to be drawn in column 35 + n, so the axis origin must be at 35 for the
    // column arithmetic below to hold.
    QCOMPARE(form_->Images->PSTHAxisX, 35);
    const QImage plot = tessivo::ToQImage(form_->Images->PSTHImage).copy();
    form_->PSTHendTrackBar->SetPosition(20);
    form_->PSTHbeginTrackBar->SetPosition(4);
    const QImage& shown = form_->OutputImage->Picture();
    // Returns true only when the whole column of the shown picture is black from top to bottom.
    auto lineAt = [&](int x) {
        for (int y = 0; y < tessivo::ImageHeight; ++y)
            if (!IsBlack(shown.pixel(x, y)))
                return false;
        return true;
    };
    // Two pixels wide, one of them on the bin's column.
    QVERIFY(lineAt(35 + 4));
    QVERIFY(lineAt(35 + 4 - 1) || lineAt(35 + 4 + 1));
    QVERIFY(lineAt(35 + 20));
    // Bin 12 lies between the two markers: it must carry no line, and its pixel must match the
    // plot taken before the markers were moved.
    QVERIFY(!lineAt(35 + 12));
    QCOMPARE(shown.pixel(35 + 12, 100), plot.pixel(35 + 12, 100));
    // The markers are drawn only on the shown picture; the histogram image itself must be
    // unchanged.
    QCOMPARE(tessivo::ToQImage(form_->Images->PSTHImage), plot);
}

void TestEntryControls::keyboardOnABarComputesNothing()
{
    OpenComputedForm();
    form_->NeuronPageControl->SetActivePage(form_->StimulusTabSheet);
    // Marking everything stale just before the key press means WhatRan afterwards reports only
    // what that key press caused.
    MarkAllStale(form_->State);
    form_->RadiusOfStimulusTrackBar->setFocus();
    QTest::keyClick(form_->RadiusOfStimulusTrackBar, Qt::Key_Right);
    // The stimulus radius starts at the default of 36, as resetStimulus shows, so one Right step
    // gives 37.
    QCOMPARE(form_->State.RadiusOfStimulus, 37.0);
    QCOMPARE(form_->RadiusOfStimulusEdit->text(), QString("37"));
    QCOMPARE(WhatRan(form_->State), Recompute::Nothing);
    // The preview is on show all the same.
    QVERIFY(IsWhite(form_->OutputImage->Picture().pixel(250, 220)));
}

// ---------------------------------------------------------------- Enter

void TestEntryControls::enterKey_data()
{
    QTest::addColumn<Entry>("which");
    QTest::addColumn<int>("barBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("barAfter");
    QTest::addColumn<Recompute>("computed");

    // A bar that moves replaces the typed value by its own...
    QTest::newRow("period, bar moves") << Entry::Parameter2 << 2 << "3.5" << 3.0 << "3" << 3
                                       << Recompute::ReceptiveField;
    // ...a bar that stays keeps it, fraction and all.
    QTest::newRow("period, bar stays") << Entry::Parameter2 << 3 << "3.5" << 3.5 << "3.5" << 3
                                       << Recompute::ReceptiveField;
    // 40 is above the period's range of 0 to 15, so the bar clamps at 15 and the value follows it.
    // No dialog appears, because the test expects the message list to stay empty.
    QTest::newRow("period beyond, bar clamps")
        << Entry::Parameter2 << 10 << "40" << 15.0 << "15" << 15 << Recompute::ReceptiveField;
    // 0.3005 maps to bar position 300. If the bar already sits at 300 it stays and the exact
    // 0.3005 is kept; in the next row the bar moves from 200 to 300 and the value becomes 0.3.
    QTest::newRow("time scale, bar stays")
        << Entry::TimeScale << 300 << "0.3005" << 0.3005 << "0.3005" << 300 << Recompute::PSTH;
    QTest::newRow("time scale, bar moves")
        << Entry::TimeScale << 200 << "0.3005" << 0.3 << "0.3" << 300 << Recompute::PSTH;
    QTest::newRow("decay") << Entry::ExponentialDecay << 50 << "0.0505" << 0.0505 << "0.0505" << 50
                           << Recompute::ReceptiveField;
    QTest::newRow("spontaneous") << Entry::SpontaneousActivity << 30 << "41.5" << 41.0 << "41" << 41 << Recompute::PSTH;
    QTest::newRow("stimulus radius") << Entry::RadiusOfStimulus << 36 << "50.5" << 50.0 << "50" << 50
                                     << Recompute::Stimulus;
    QTest::newRow("x offset") << Entry::StimulusXOffset << 0 << "12" << 12.0 << "12" << 12 << Recompute::Stimulus;
    // The rotation bar is already at 45, so 45.5 is kept with its fraction.
    QTest::newRow("rotation") << Entry::StimulusRotationAngle << 45 << "45.5" << 45.5 << "45.5" << 45
                              << Recompute::Stimulus;
    QTest::newRow("range begin") << Entry::PSTHBegin << 0 << "7" << 7.0 << "7" << 7 << Recompute::Nothing;
    // Here the bar moves from 10 to 12, and its integer replaces the typed 12.5. The related test
    // below, with the bar already at 12, shows what happens to the same text when the bar stays.
    QTest::newRow("range end, bar moves")
        << Entry::PSTHEnd << 10 << "12.5" << 12.0 << "12" << 12 << Recompute::ReceptiveField;
}

void TestEntryControls::enterKey()
{
    QFETCH(Entry, which);
    QFETCH(int, barBefore);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, textAfter);
    QFETCH(int, barAfter);
    QFETCH(Recompute, computed);

    OpenComputedForm();
    // Rows that move the range end to 12 need the bar's maximum to be at least 12. That maximum is
    // StimulusOffBin, as resetExperimentComputesNothing checks.
    QVERIFY(form_->State.StimulusOffBin >= 12);
    const EntryMember m = Member(which);
    // With a circular stimulus the rotation controls are hidden, so the test switches to a grating
    // before typing into the rotation field.
    if (which == Entry::StimulusRotationAngle)
        form_->GratingStimulusRadioButton->SetChecked(true); // the rotation controls show
    m.bar->SetPosition(barBefore);
    QCOMPARE(m.bar->Position(), barBefore);
    TypeInto(m, typed);
    // The state is marked stale after typing and before Enter, so WhatRan reports only the
    // computation that Enter triggered.
    MarkAllStale(form_->State);
    QTest::keyClick(m.edit, Qt::Key_Return);

    // On failure, the messages are joined into the failure text so any unexpected dialog is
    // visible in the output.
    QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join('|')));
    QCOMPARE(m.bar->Position(), barAfter);
    QCOMPARE(m.edit->text(), textAfter);
    if (m.IsInteger())
        QCOMPARE(*m.integerValue, int(value));
    else
        QCOMPARE(*m.value, value);
    QCOMPARE(WhatRan(form_->State), computed);
    if (which == Entry::StimulusRotationAngle)
        QCOMPARE(form_->State.StimulusRotationRadians(), 45.5 * 3.141592653589793 / 180);
}

void TestEntryControls::enterBeyondTheRangeReachesTheComputation()
{
    OpenComputedForm();
    const EntryMember period = Member(Entry::Parameter2);
    // The bar is put at its maximum of 15 before typing, so Enter cannot move it and the typed 40
    // itself reaches the state.
    period.bar->SetPosition(15);
    TypeInto(period, "40");
    // valueOnEnter keeps the value the field held when the focus entered it; leaving the field
    // later returns to this value.
    QCOMPARE(*period.valueOnEnter, 15.0);
    QTest::keyClick(period.edit, Qt::Key_Return);
    QCOMPARE(form_->State.Parameter2, 40.0);

    // The receptive field is the one of a period of 40.
    auto expected = std::make_unique<tessivo::ModelState>();
    // An independent simulation is built from a copy of the form's parameters, and its results
    // serve as the expected receptive field.
    tessivo::ModelImages images(&tessivo::PlotPainter());
    expected->CopyParametersFrom(form_->State);
    tessivo::Simulation(*expected, images).CreateNeuron();
    QCOMPARE(form_->State.BorderRadius, expected->BorderRadius);
    QCOMPARE(form_->State.RadiusOfReceptiveField, expected->RadiusOfReceptiveField);
    // The default period is 13, as resetNeuron shows. A period of 40 must therefore give a radius
    // different from the default one.
    const double radiusWithThirteen = tessivo::DefaultRadiusOfReceptiveField;
    QVERIFY(form_->State.RadiusOfReceptiveField != radiusWithThirteen);

    // Leaving the field refuses the value and goes back to the one it had
    // on entering; the field was computed with the refused value, so it is
    // computed again with the one the field shows.
    MarkAllStale(form_->State);
    period.bar->setFocus();
    // Moving the focus to the bar runs the leave check on the field. It refuses 40 and names the
    // range in the dialog.
    QCOMPARE(dialogs_->messages, QStringList{"Please enter value from 0 to 15"});
    QCOMPARE(form_->State.Parameter2, 15.0);
    QCOMPARE(period.edit->text(), QString("15"));
    QCOMPARE(period.bar->Position(), 15);
    // After the refusal the focus returns to the field, which is why QTRY_VERIFY polls for it.
    QTRY_VERIFY(period.edit->hasFocus());
    QCOMPARE(WhatRan(form_->State), Recompute::ReceptiveField);
    // The expected result is recomputed from the restored period of 15, and the form's border
    // radius must match it.
    expected->CopyParametersFrom(form_->State);
    tessivo::Simulation(*expected, images).CreateNeuron();
    QCOMPARE(form_->State.BorderRadius, expected->BorderRadius);
}

// The field, the bar and the pictures agree after every Enter and every
// refusal: typed beyond the range, Enter holds the value at the bar's end
// and says so; typed beyond it again with the bar already there, the value
// reaches the computation; leaving then refuses it, and the value on
// entering comes back to the field, the bar and the picture alike.
void TestEntryControls::fieldBarAndPictureAgreeAfterARefusal()
{
    OpenComputedForm();
    const EntryMember speed = Member(Entry::Parameter1);
    // The bar is set to 14 and the field computed, and the border radius is recorded. Leaving the
    // field later must bring back exactly this result.
    speed.bar->SetPosition(14);
    form_->CreateNeuronButtonClick(form_.get());
    const double borderWithFourteen = form_->State.BorderRadius;

    TypeInto(speed, "40");
    QTest::keyClick(speed.edit, Qt::Key_Return);
    // 40 is above the speed range of 0 to 26, so the bar clamps at 26 and both the field text and
    // the value follow it.
    QCOMPARE(speed.bar->Position(), 26);
    QCOMPARE(speed.edit->text(), QString("26"));
    QCOMPARE(form_->State.Parameter1, 26.0);
    QTRY_VERIFY(tessivo::ui::AnnouncerOf(*form_).Said().startsWith(
        "Parameter #1: 40 is outside 0 to 26, set to 26. Receptive field computed: "));

    // Within the range nothing is said of a range.
    speed.edit->selectAll();
    QTest::keyClicks(speed.edit, "20");
    QTest::keyClick(speed.edit, Qt::Key_Return);
    QTRY_VERIFY(tessivo::ui::AnnouncerOf(*form_).Said().startsWith("Receptive field computed: "));
    // Typing 26 brings the bar back to its end from 20. That is needed so the next 40 finds the
    // bar already at its maximum and reaches the state unclamped.
    speed.edit->selectAll();
    QTest::keyClicks(speed.edit, "26");
    QTest::keyClick(speed.edit, Qt::Key_Return);

    speed.edit->selectAll();
    QTest::keyClicks(speed.edit, "40");
    QTest::keyClick(speed.edit, Qt::Key_Return);
    // With the bar at its end the bar does not move, so the refused value 40 itself reaches the
    // computation.
    QCOMPARE(form_->State.Parameter1, 40.0);
    QCOMPARE(speed.bar->Position(), 26);

    speed.bar->setFocus();
    QCOMPARE(dialogs_->messages, QStringList{"Please enter value from 0 to 26"});
    // The value on entering the field was 14, so the text, the bar and the value all return to 14.
    QCOMPARE(speed.edit->text(), QString("14"));
    QCOMPARE(speed.bar->Position(), 14);
    QCOMPARE(form_->State.Parameter1, 14.0);
    // The field is computed again with 14, so the border radius equals the one recorded at the
    // start.
    QCOMPARE(form_->State.BorderRadius, borderWithFourteen);
    QTRY_VERIFY(speed.edit->hasFocus());

    // Refused without an Enter: nothing was computed from it, nothing is.
    dialogs_->messages.clear();
    speed.edit->selectAll();
    QTest::keyClicks(speed.edit, "30");
    MarkAllStale(form_->State);
    speed.bar->setFocus();
    QCOMPARE(dialogs_->messages, QStringList{"Please enter value from 0 to 26"});
    QCOMPARE(speed.edit->text(), QString("14"));
    QCOMPARE(WhatRan(form_->State), Recompute::Nothing);
}

void TestEntryControls::enterOnTextThatIsNoNumber_data()
{
    QTest::addColumn<Entry>("which");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    // Each row pairs a text that does not parse with the dialog message Enter must raise. The
    // range-begin field reports an invalid integer, while the other fields, including range end,
    // report an invalid float.
    QTest::newRow("lone separator") << Entry::Parameter2 << "."
                                    << "\".\" is an invalid float";
    QTest::newRow("empty") << Entry::SpontaneousActivity << ""
                           << "\"\" is an invalid float";
    QTest::newRow("empty range begin") << Entry::PSTHBegin << ""
                                       << "\"\" is an invalid integer";
    QTest::newRow("range end, separator only") << Entry::PSTHEnd << "."
                                               << "\".\" is an invalid float";
}

void TestEntryControls::enterOnTextThatIsNoNumber()
{
    QFETCH(Entry, which);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    OpenComputedForm();
    const EntryMember m = Member(which);
    const int bar = m.bar->Position();
    // Reading both kinds of value as a double lets one comparison cover integer and floating-point
    // fields alike.
    const double before = m.IsInteger() ? *m.integerValue : *m.value;
    TypeInto(m, typed);
    MarkAllStale(form_->State);
    QTest::keyClick(m.edit, Qt::Key_Return);
    QCOMPARE(dialogs_->messages, QStringList{message});
    // After a parse failure nothing moves: the bar keeps its position, the value is unchanged, and
    // nothing is computed.
    QCOMPARE(m.bar->Position(), bar);
    QCOMPARE(m.IsInteger() ? *m.integerValue : *m.value, before);
    QCOMPARE(WhatRan(form_->State), Recompute::Nothing);
}

void TestEntryControls::rangeEndWithFractionAndBarStill()
{
    OpenComputedForm();
    QVERIFY(form_->State.StimulusOffBin >= 12);
    const EntryMember end = Member(Entry::PSTHEnd);
    // The bar is already at 12, so it cannot absorb the fraction. The text 12.5 must then parse as
    // an integer, which fails.
    end.bar->SetPosition(12);
    TypeInto(end, "12.5");
    MarkAllStale(form_->State);
    QTest::keyClick(end.edit, Qt::Key_Return);
    QCOMPARE(dialogs_->messages, QStringList{"\"12.5\" is an invalid integer"});
    QCOMPARE(form_->State.PSTHEnd, 12);
    QCOMPARE(end.bar->Position(), 12);
    // The refused text stays in the field as it was typed; only the value and the bar keep 12.
    QCOMPARE(end.edit->text(), QString("12.5"));
    QCOMPARE(WhatRan(form_->State), Recompute::Nothing);
}

// ---------------------------------------------------------------- leaving a field

void TestEntryControls::leavingAField_data()
{
    QTest::addColumn<Entry>("which");
    QTest::addColumn<QString>("typed");
    // Empty: accepted, the text stays as typed.
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("textAfter");

    QTest::newRow("period in range") << Entry::Parameter2 << "14.25"
                                     << "" << 14.25 << "14.25";
    // The leave check restores the value the field held on entering, here the default period of
    // 13.
    QTest::newRow("period above") << Entry::Parameter2 << "40"
                                  << "Please enter value from 0 to 15" << 13.0 << "13";
    QTest::newRow("period empty") << Entry::Parameter2 << ""
                                  << "Please enter value from 0 to 15" << 13.0 << "13";
    // The lower bound shown in the dialog is the scaled bar minimum formatted by RangeBoundText;
    // boundsText pins this exact text.
    QTest::newRow("time scale zero") << Entry::TimeScale << "0"
                                     << "Please enter value from 0.001000000047 to 1" << 0.3 << "0.3";
    QTest::newRow("time scale two") << Entry::TimeScale << "2"
                                    << "Please enter value from 0.001000000047 to 1" << 0.3 << "0.3";
    QTest::newRow("time scale lowest") << Entry::TimeScale << "0.001"
                                       << "" << 0.001 << "0.001";
    QTest::newRow("time scale highest") << Entry::TimeScale << "1"
                                        << "" << 1.0 << "1";
    QTest::newRow("decay") << Entry::ExponentialDecay << "2"
                           << "Please enter value from 0 to 1" << 0.05 << "0.05";
    QTest::newRow("x offset") << Entry::StimulusXOffset << "300"
                              << "Please enter value from -250 to 250" << 0.0 << "0";
    // A value exactly at the range end is accepted, so the message is empty and the text stays as
    // typed.
    QTest::newRow("y offset at the edge") << Entry::StimulusYOffset << "250"
                                          << "" << 250.0 << "250";
    // A text that is no number reads as the default, which is in range.
    QTest::newRow("no number, default in range") << Entry::Parameter1 << "."
                                                 << "" << 11.0 << ".";
    // The range begin's maximum is StimulusOffBin, so the placeholder is filled in at run time.
    QTest::newRow("range begin above") << Entry::PSTHBegin << "900"
                                       << "Please enter value from 0 to %1" << 0.0 << "0";
    QTest::newRow("range end in range") << Entry::PSTHEnd << "3"
                                        << "" << 3.0 << "3";
}

void TestEntryControls::leavingAField()
{
    QFETCH(Entry, which);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(double, value);
    QFETCH(QString, textAfter);

    OpenComputedForm();
    const EntryMember m = Member(which);
    TypeInto(m, typed);
    MarkAllStale(form_->State);
    m.bar->setFocus();

    // Fills the placeholder with the current StimulusOffBin, so the expected message matches
    // whatever the form computed.
    if (message.contains("%1"))
        message = message.arg(form_->State.StimulusOffBin);
    QCOMPARE(dialogs_->messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m.edit->text(), textAfter);
    if (m.IsInteger())
        QCOMPARE(*m.integerValue, int(value));
    else
        QCOMPARE(*m.value, value);
    // An accepted value lets the focus move on to the bar. A refused value keeps the focus in the
    // field.
    if (message.isEmpty()) {
        QTRY_VERIFY(m.bar->hasFocus());
    } else {
        // The field keeps the focus, its text selected for typing over.
        QTRY_VERIFY(m.edit->hasFocus());
        QCOMPARE(m.edit->selectedText(), textAfter);
    }
    // Leaving a field computes nothing in either case, whether the value was accepted or refused.
    QCOMPARE(WhatRan(form_->State), Recompute::Nothing);
}

void TestEntryControls::boundsText_data()
{
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("scale");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << 15 << 1 << '.' << "15";
    QTest::newRow("negative") << -250 << 1 << ',' << "-250";
    // Bound 1 with scale 1000 is the time scale's minimum and gives this text. The next row checks
    // that only the separator changes with a comma.
    QTest::newRow("thousandth, point") << 1 << 1000 << '.' << "0.001000000047";
    QTest::newRow("thousandth, comma") << 1 << 1000 << ',' << "0,001000000047";
    // Scaled bounds that come out whole or as a short fraction are printed without trailing
    // digits: 0, 1 and 0.5.
    QTest::newRow("zero scaled") << 0 << 1000 << '.' << "0";
    QTest::newRow("one scaled") << 1000 << 1000 << '.' << "1";
    QTest::newRow("half scaled") << 500 << 1000 << '.' << "0.5";
}

void TestEntryControls::boundsText()
{
    QFETCH(int, bound);
    QFETCH(int, scale);
    QFETCH(char, separator);
    QFETCH(QString, text);
    QCOMPARE(tessivo::ui::RangeBoundText(bound, scale, separator), text);
}

// ---------------------------------------------------------------- key filter

void TestEntryControls::keyFilter_data()
{
    QTest::addColumn<Entry>("which");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("before");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");

    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    // A field may hold at most 62 characters: a 62nd key is accepted, a 63rd is dropped, and
    // Backspace still works when the field is full.
    const QString full(62, QLatin1Char('1'));
    const QString almostFull(61, QLatin1Char('1'));

    // Only the form's current separator is accepted, and only once. The other separator key is
    // dropped.
    QTest::newRow("point: first point") << Entry::Parameter2 << '.' << "3" << Qt::Key_Period << none << "3.";
    QTest::newRow("point: second point") << Entry::Parameter2 << '.' << "3.5" << Qt::Key_Period << none << "3.5";
    QTest::newRow("point: comma") << Entry::Parameter2 << '.' << "3" << Qt::Key_Comma << none << "3";
    QTest::newRow("comma: first comma") << Entry::TimeScale << ',' << "0" << Qt::Key_Comma << none << "0,";
    QTest::newRow("comma: second comma") << Entry::TimeScale << ',' << "0,3" << Qt::Key_Comma << none << "0,3";
    QTest::newRow("comma: point") << Entry::TimeScale << ',' << "0" << Qt::Key_Period << none << "0";
    QTest::newRow("digit") << Entry::StimulusXOffset << '.' << "1" << Qt::Key_7 << none << "17";
    QTest::newRow("keypad digit") << Entry::StimulusXOffset << '.' << "1" << Qt::Key_7 << keypad << "17";
    // The keypad decimal key is dropped even when the separator is a point, and the minus key is
    // dropped even on the offset field, whose range is negative.
    QTest::newRow("keypad decimal") << Entry::StimulusXOffset << '.' << "1" << Qt::Key_Period << keypad << "1";
    QTest::newRow("minus") << Entry::StimulusXOffset << '.' << "1" << Qt::Key_Minus << none << "1";
    QTest::newRow("letter") << Entry::SpontaneousActivity << '.' << "1" << Qt::Key_E << none << "1";
    QTest::newRow("space") << Entry::SpontaneousActivity << '.' << "1" << Qt::Key_Space << none << "1";
    QTest::newRow("backspace") << Entry::SpontaneousActivity << '.' << "12" << Qt::Key_Backspace << none << "1";
    QTest::newRow("62nd character") << Entry::DistanceToSoma << '.' << almostFull << Qt::Key_1 << none << full;
    QTest::newRow("63rd character") << Entry::DistanceToSoma << '.' << full << Qt::Key_1 << none << full;
    QTest::newRow("backspace when full") << Entry::DistanceToSoma << '.' << full << Qt::Key_Backspace << none
                                         << almostFull;
    // The range-begin field takes digits only, while the range-end field accepts one separator.
    QTest::newRow("range begin: digits only") << Entry::PSTHBegin << '.' << "1" << Qt::Key_Period << none << "1";
    QTest::newRow("range begin: digit") << Entry::PSTHBegin << '.' << "1" << Qt::Key_2 << none << "12";
    QTest::newRow("range end: one separator") << Entry::PSTHEnd << '.' << "1" << Qt::Key_Period << none << "1.";
}

void TestEntryControls::keyFilter()
{
    QFETCH(Entry, which);
    QFETCH(char, separator);
    QFETCH(QString, before);
    QFETCH(Qt::Key, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);

    OpenComputedForm();
    // The separator is changed after the form is opened, so the filter must read DecimalSeparator
    // when the key arrives.
    form_->DecimalSeparator = separator;
    const EntryMember m = Member(which);
    form_->NeuronPageControl->SetActivePage(m.edit->parentWidget());
    m.edit->setFocus();
    QTRY_VERIFY(m.edit->hasFocus());
    // setText puts the starting text in without key filtering. end(false) moves the cursor to the
    // end without selecting, so the key appends rather than replacing the text.
    m.edit->setText(before);
    m.edit->end(false);
    QTest::keyClick(m.edit, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m.edit->text(), after);
}

void TestEntryControls::releaseComputes_data()
{
    QTest::addColumn<Entry>("which");
    QTest::addColumn<Recompute>("computed");

    QTest::newRow("decay") << Entry::ExponentialDecay << Recompute::ReceptiveField;
    QTest::newRow("distance") << Entry::DistanceToSoma << Recompute::ReceptiveField;
    QTest::newRow("speed") << Entry::Parameter1 << Recompute::ReceptiveField;
    QTest::newRow("period") << Entry::Parameter2 << Recompute::ReceptiveField;
    QTest::newRow("stimulus radius") << Entry::RadiusOfStimulus << Recompute::Stimulus;
    QTest::newRow("x offset") << Entry::StimulusXOffset << Recompute::Stimulus;
    QTest::newRow("y offset") << Entry::StimulusYOffset << Recompute::Stimulus;
    QTest::newRow("rotation") << Entry::StimulusRotationAngle << Recompute::Stimulus;
    QTest::newRow("spontaneous") << Entry::SpontaneousActivity << Recompute::PSTH;
    QTest::newRow("time scale") << Entry::TimeScale << Recompute::PSTH;
    QTest::newRow("range begin: no release handler") << Entry::PSTHBegin << Recompute::Nothing;
    QTest::newRow("range end: no release handler") << Entry::PSTHEnd << Recompute::Nothing;
}

void TestEntryControls::releaseComputes()
{
    QFETCH(Entry, which);
    QFETCH(Recompute, computed);

    OpenComputedForm();
    const EntryMember m = Member(which);
    // Choosing the grating makes the rotation bar visible; the isVisible check below requires
    // every tested bar to be shown.
    form_->GratingStimulusRadioButton->SetChecked(true); // the rotation bar shows
    form_->NeuronPageControl->SetActivePage(m.bar->parentWidget());
    QVERIFY(m.bar->isVisible());
    const int before = m.bar->Position();
    MarkAllStale(form_->State);
    // The handle dragged to the right and let go: the drag itself computes
    // nothing, the release does.
    QStyleOptionSlider option;
    // The style option copies the bar's geometry and range, so the style can report where the
    // handle is currently drawn.
    option.initFrom(m.bar);
    option.orientation = m.bar->orientation();
    option.minimum = m.bar->minimum();
    option.maximum = m.bar->maximum();
    option.sliderPosition = option.sliderValue = m.bar->value();
    option.subControls = QStyle::SC_All;
    const QPoint handle =
        m.bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, m.bar).center();
    // The handle is dragged 40 pixels toward the wider side of the bar, so the position changes
    // whether the handle starts near the left end or the right end.
    const QPoint to = handle + QPoint(handle.x() < m.bar->width() / 2 ? 40 : -40, 0);
    QTest::mousePress(m.bar, Qt::LeftButton, {}, handle);
    QTest::mouseMove(m.bar, to);
    QVERIFY(m.bar->Position() != before);
    // The drag alone must compute nothing; only the release below may trigger the computation.
    QCOMPARE(WhatRan(form_->State), Recompute::Nothing);
    QTest::mouseRelease(m.bar, Qt::LeftButton, {}, to);
    QCOMPARE(WhatRan(form_->State), computed);
    QVERIFY(dialogs_->messages.isEmpty());
}

// ---------------------------------------------------------------- type, inversion, resets

void TestEntryControls::stimulusTypeAndInversion()
{
    OpenComputedForm();
    form_->NeuronPageControl->SetActivePage(form_->StimulusTabSheet);
    int circularClicks = 0;
    int gratingClicks = 0;
    // The original click handlers are kept and wrapped, so each click is counted and the form
    // still handles it.
    auto circular = form_->CircularStimulusRadioButton->OnClick;
    auto grating = form_->GratingStimulusRadioButton->OnClick;
    QVERIFY(circular && grating);
    form_->CircularStimulusRadioButton->OnClick = [&](QObject* sender) {
        ++circularClicks;
        circular(sender);
    };
    form_->GratingStimulusRadioButton->OnClick = [&](QObject* sender) {
        ++gratingClicks;
        grating(sender);
    };
    // The default stimulus is circular, so the rotation bar starts out hidden.
    QVERIFY(!form_->RotationOfStimulusTrackBar->isVisible());

    MarkAllStale(form_->State);
    // Clicking the grating button runs only the grating handler once, sets type 2, recomputes the
    // stimulus and shows all three rotation controls.
    QTest::mouseClick(form_->GratingStimulusRadioButton, Qt::LeftButton);
    QCOMPARE(gratingClicks, 1);
    QCOMPARE(circularClicks, 0);
    QCOMPARE(form_->State.StimulusType, 2);
    QCOMPARE(WhatRan(form_->State), Recompute::Stimulus);
    QVERIFY(form_->RotationOfStimulusEdit_Label->isVisible());
    QVERIFY(form_->RotationOfStimulusEdit->isVisible());
    QVERIFY(form_->RotationOfStimulusTrackBar->isVisible());

    // Clicking back runs only the circular handler, sets type 1 and hides the rotation controls
    // again.
    QTest::mouseClick(form_->CircularStimulusRadioButton, Qt::LeftButton);
    QCOMPARE(gratingClicks, 1);
    QCOMPARE(circularClicks, 1);
    QCOMPARE(form_->State.StimulusType, 1);
    QVERIFY(!form_->RotationOfStimulusEdit_Label->isVisible());
    QVERIFY(!form_->RotationOfStimulusEdit->isVisible());
    QVERIFY(!form_->RotationOfStimulusTrackBar->isVisible());

    MarkAllStale(form_->State);
    // Each click toggles inversion, first to 1 and then back to 0, and the first click recomputes
    // the stimulus.
    QTest::mouseClick(form_->InvertedStimulusCheckBox, Qt::LeftButton);
    QCOMPARE(form_->State.InvertedStimulus, 1);
    QCOMPARE(WhatRan(form_->State), Recompute::Stimulus);
    QTest::mouseClick(form_->InvertedStimulusCheckBox, Qt::LeftButton);
    QCOMPARE(form_->State.InvertedStimulus, 0);
}

void TestEntryControls::resetNeuron()
{
    OpenComputedForm();
    form_->NeuronPageControl->SetActivePage(form_->ReceptiveFieldTabSheet);
    // A changed period and decay, once computed, give a receptive-field radius whose bar maximum
    // is not 106, so the reset has something to restore.
    form_->PeriodTrackBar->SetPosition(5);
    form_->ExponentialDecayTrackBar->SetPosition(400);
    form_->CreateNeuronButtonClick(form_.get());
    QVERIFY(form_->RadiusOfReceptiveFieldTrackBar->Max() != 106);

    MarkAllStale(form_->State);
    QTest::mouseClick(form_->ResetNeuronButton, Qt::LeftButton);
    // Reset restores every neuron entry, and the bar range of the receptive-field radius returns
    // to 0 to 106 with the position at its maximum.
    QCOMPARE(WhatRan(form_->State), Recompute::PSTH);
    QCOMPARE(form_->State.RadiusOfReceptiveField, 106.0);
    QCOMPARE(form_->RadiusOfReceptiveFieldTrackBar->Min(), 0);
    QCOMPARE(form_->RadiusOfReceptiveFieldTrackBar->Max(), 106);
    QCOMPARE(form_->RadiusOfReceptiveFieldTrackBar->Position(), 106);
    QCOMPARE(form_->RadiusOfReceptiveFieldEdit->text(), QString("106"));
    QCOMPARE(form_->ExponentialDecayEdit->text(), QString("0.05"));
    QCOMPARE(form_->ExponentialDecayTrackBar->Position(), 50);
    QCOMPARE(form_->State.ExponentialDecay, 0.05);
    QCOMPARE(form_->DistanceToSomaEdit->text(), QString("18"));
    QCOMPARE(form_->SpeedEdit->text(), QString("11"));
    QCOMPARE(form_->PeriodEdit->text(), QString("13"));
    QCOMPARE(form_->PeriodTrackBar->Position(), 13);
    QCOMPARE(form_->State.Parameter2, 13.0);
}

void TestEntryControls::resetStimulus()
{
    OpenComputedForm();
    form_->NeuronPageControl->SetActivePage(form_->StimulusTabSheet);
    // The stimulus is moved away from every default first: grating, inverted, rotated, offset and
    // resized.
    QTest::mouseClick(form_->GratingStimulusRadioButton, Qt::LeftButton);
    QTest::mouseClick(form_->InvertedStimulusCheckBox, Qt::LeftButton);
    form_->RotationOfStimulusTrackBar->SetPosition(120);
    form_->StimulusXOffsetTrackBar->SetPosition(-80);
    form_->RadiusOfStimulusTrackBar->SetPosition(10);

    MarkAllStale(form_->State);
    QTest::mouseClick(form_->ResetStimulusButton, Qt::LeftButton);
    // The reset restores the circular type, so the rotation bar is hidden again, and it raises no
    // dialog.
    QCOMPARE(WhatRan(form_->State), Recompute::PSTH);
    QVERIFY(dialogs_->messages.isEmpty());
    QCOMPARE(form_->State.StimulusType, 1);
    QVERIFY(form_->CircularStimulusRadioButton->Checked());
    QVERIFY(!form_->RotationOfStimulusTrackBar->isVisible());
    QCOMPARE(form_->State.InvertedStimulus, 0);
    QVERIFY(!form_->InvertedStimulusCheckBox->Checked());
    QCOMPARE(form_->State.RadiusOfStimulus, 36.0);
    QCOMPARE(form_->RadiusOfStimulusEdit->text(), QString("36"));
    QCOMPARE(form_->RadiusOfStimulusTrackBar->Position(), 36);
    QCOMPARE(form_->StimulusXOffsetEdit->text(), QString("0"));
    QCOMPARE(form_->StimulusXOffsetTrackBar->Position(), 0);
    QCOMPARE(form_->StimulusYOffsetEdit->text(), QString("30"));
    QCOMPARE(form_->RotationOfStimulusEdit->text(), QString("0"));
    QCOMPARE(form_->RotationOfStimulusTrackBar->Position(), 0);
    QCOMPARE(form_->State.StimulusRotationRadians(), 0.0);
}

void TestEntryControls::resetPSTH()
{
    OpenComputedForm();
    // Position 999 gives a time scale of 0.999 and position 3 gives a spontaneous activity of 3;
    // the reset must bring back 0.3 and 30.
    form_->TimeScaleTrackBar->SetPosition(999);
    form_->SpontaneousActivityTrackBar->SetPosition(3);
    MarkAllStale(form_->State);
    // The page holding the button is made active before clicking, as in the other reset tests.
    form_->NeuronPageControl->SetActivePage(form_->PSTHTabSheet);
    QTest::mouseClick(form_->ResetPSTHButton, Qt::LeftButton);
    QCOMPARE(WhatRan(form_->State), Recompute::PSTH);
    QCOMPARE(form_->State.TimeScale, 0.3);
    QCOMPARE(form_->TimeScaleEdit->text(), QString("0.3"));
    QCOMPARE(form_->TimeScaleTrackBar->Position(), 300);
    QCOMPARE(form_->State.SpontaneousActivity, 30.0);
    QCOMPARE(form_->SpontaneousActivityEdit->text(), QString("30"));
    QCOMPARE(form_->SpontaneousActivityTrackBar->Position(), 30);
}

void TestEntryControls::resetExperimentComputesNothing()
{
    OpenComputedForm();
    // Both range bars are moved away from their defaults before the reset.
    form_->PSTHbeginTrackBar->SetPosition(9);
    form_->PSTHendTrackBar->SetPosition(2);
    MarkAllStale(form_->State);
    form_->NeuronPageControl->SetActivePage(form_->CircularStimulusOfVariableRadiusExperimentTabSheet);
    QTest::mouseClick(form_->ResetCircularExperimentButton, Qt::LeftButton);
    QCOMPARE(WhatRan(form_->State), Recompute::Nothing);
    QCOMPARE(form_->State.PSTHBegin, 0);
    QCOMPARE(form_->State.PSTHEnd, 30);
    QCOMPARE(form_->PSTHbeginLabeledEdit->text(), QString("0"));
    QCOMPARE(form_->PSTHendLabeledEdit->text(), QString("30"));
    QCOMPARE(form_->PSTHbeginTrackBar->Max(), form_->State.StimulusOffBin);
    QCOMPARE(form_->PSTHendTrackBar->Max(), form_->State.StimulusOffBin);
    QCOMPARE(form_->PSTHbeginTrackBar->Position(), 0);
    // The default range end is 30, but the bar cannot go beyond StimulusOffBin. With
    // StimulusOffBin at 20, for example, the field shows 30 while the bar sits at 20.
    QCOMPARE(form_->PSTHendTrackBar->Position(), std::min(30, form_->State.StimulusOffBin));
}

// QTEST_MAIN creates the application and runs the test class. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestEntryControls)
#include "tst_entry_controls.moc"

// The tuning curves window: opened from the View menu (Ctrl+T), it varies
// the chosen parameter over its range for the main window's parameters of
// the moment, point by point, and each point is the one a whole computation
// of the curve gives; curves are held and compared, kept as PNG and CSV, and
// read by keyboard and screen reader.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "base/decimal_text.h"
#include "base/same_bits.h"
#include "session/held_curves.h"
#include "session/tuning.h"
#include "session/tuning_readouts.h"
#include "ui/live/live_response_window.h"
#include "ui/tuning/tuning_window.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <optional>
#include <string>

using tessivo::ModelParameters;
using tessivo::session::TuningChoice;
using tessivo::session::TuningChoices;
using tessivo::session::TuningPoint;
using tessivo::session::TuningRange;
using tessivo::ui::TuningWindow;

namespace {

enum Page { ReceptiveFieldPage = 0, StimulusPage = 1 };

constexpr int kCurveTimeout = 30000;

// Finds the choice by a linear search of TuningChoices(), comparing Name() exactly, and returns
// its index; -1 means no choice has that name. Only curveIsTheWholeComputation checks for -1; the
// other tests pass the result straight to Choose.
int ChoiceIndex(const char* name)
{
    const auto& choices = TuningChoices();
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].Name() == name)
            return int(i);
    }
    return -1;
}

// The first point that differs, bit for bit, or an empty text.
QString FirstDifference(const std::vector<TuningPoint>& shown, const std::vector<TuningPoint>& expected)
{
    // The counts are compared before any point, so the loop below can index both vectors with the
    // same i. For example, 19 shown points against 20 expected gives "19 points instead of 20".
    if (shown.size() != expected.size())
        return QString("%1 points instead of %2").arg(shown.size()).arg(expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const TuningPoint& a = shown[i];
        const TuningPoint& b = expected[i];
        // A point matches only if its value has the same bits, both points have an average or both
        // lack one, the averages have the same bits, and the errors compare equal. The has_value
        // check comes before the dereference, so an average is only read when both points have
        // one.
        if (!tessivo::SameBits(a.value, b.value) || a.average.has_value() != b.average.has_value()
            || (a.average && !tessivo::SameBits(*a.average, *b.average)) || a.error != b.error)
            return QString("point %1 (%2)").arg(i).arg(a.value);
    }
    // An empty text means every point agreed; callers test isEmpty() and print any other text as
    // the reason for the failure.
    return QString();
}

// Enters text as a user would. The field gets focus, its old text is selected so the typing
// replaces it, and Return confirms it. refusesRangesItCannotUse uses setText for From and To and
// this only for Step, so the Return here is what makes the window take all three fields.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestTuningWindow : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it makes the application, so the choice of platform is made
    // in time.
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    // The fixture is prepared once for the whole run. init and cleanup then begin and end a run of
    // the main window around each test function.
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init();
    void cleanup() { fixture_.End(); }

    void opensWithCtrlTBesideTheMainWindow();
    void defaultRangePerChoice_data();
    void defaultRangePerChoice();
    void curveIsTheWholeComputation_data();
    void curveIsTheWholeComputation();
    void followsADragAndATrackBar();
    void holdsComparesAndClears();
    void savesThePictureAndTheHeldCurves();
    void refusesRangesItCannotUse_data();
    void refusesRangesItCannotUse();
    void readByKeyboardAndScreenReader();

private:
    // Dereferences fixture_.form without a check. The tests use it only between init and cleanup.
    TNeuronModelMainForm& Form() { return *fixture_.form; }
    // Triggers the View menu item and returns the window it is expected to have made. Each test
    // calls this once, with the window not yet open.
    TuningWindow& Open()
    {
        Form().MenuTuningCurves->trigger();
        return *Form().TuningCurves;
    }
    // Points of a narrower range come faster; the tests that are not about
    // the range take one.
    static void NarrowTo(TuningWindow& window, const QString& from, const QString& to, const QString& step)
    {
        Type(window.FromEdit, from);
        Type(window.ToEdit, to);
        Type(window.StepEdit, step);
    }

    // Holds the main form and the fake dialogs. Each test reads their queued answers and recorded
    // requests, and ends by expecting no messages shown.
    WindowFixture fixture_;
};

void TestTuningWindow::init()
{
    fixture_.Begin();
    // If Start fails, QVERIFY returns, and the test function is never run.
    QVERIFY(fixture_.Start());
}

void TestTuningWindow::opensWithCtrlTBesideTheMainWindow()
{
    TNeuronModelMainForm& form = Form();
    QAction* item = form.MenuTuningCurves;
    QCOMPARE(item->text(), QString("Tuning curves"));
    QVERIFY(item->isCheckable());
    // The window is made only on first use, so it must still be null here.
    QVERIFY(!form.TuningCurves); // nothing made before it is asked for

    // Ctrl+T from an edit field of the main window, which keeps its text.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.SpeedEdit->setFocus(Qt::TabFocusReason);
    // Focus can arrive after the call, so QTRY polls until the field has it.
    QTRY_VERIFY(form.SpeedEdit->hasFocus());
    // The text is remembered so the check below can show that Ctrl+T typed nothing into the field.
    const QString text = form.SpeedEdit->Text();
    QTest::keyClick(form.SpeedEdit, Qt::Key_T, Qt::ControlModifier);
    // The window must exist and be visible right after the key click, without any wait.
    QVERIFY(form.TuningCurves && form.TuningCurves->isVisible());
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): the QVERIFY above returned if it is null
    TuningWindow& window = *form.TuningCurves;
    QVERIFY(window.isWindow());
    QCOMPARE(window.windowTitle(), QString("Tuning curves - Tessivo"));
    QVERIFY(item->isChecked());
    QCOMPARE(form.SpeedEdit->Text(), text);
    // Beside the main window, not over its controls.
    QVERIFY(window.x() > form.x());

    // Ctrl+T in the tuning window closes it; so does Escape, and the item
    // follows.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!window.isVisible());
    // The checkable menu item must follow the window's state both ways: it is unchecked when
    // Ctrl+T closes the window and again when Escape does.
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(window.isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QVERIFY(!item->isChecked());
    // No message box was raised; every test ends with this check.
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestTuningWindow::defaultRangePerChoice_data()
{
    QTest::addColumn<int>("index");
    // One data row per entry of TuningChoices(), named by its Name(), so each choice is tested.
    for (size_t i = 0; i < TuningChoices().size(); ++i)
        QTest::addRow("%s", TuningChoices()[i].Name().c_str()) << int(i);
}

void TestTuningWindow::defaultRangePerChoice()
{
    QFETCH(int, index);
    TuningWindow& window = Open();
    window.Choose(index);
    const TuningChoice& choice = TuningChoices()[size_t(index)];
    const ModelParameters shown = Form().ShownParameters();
    // The expected range comes from the session code for the parameters the form shows now. The
    // window must show the same range, and CheckTuningRange must give no refusal for it.
    const TuningRange expected = tessivo::session::DefaultTuningRange(choice, shown);
    QVERIFY(window.Choice() == choice);
    QVERIFY(window.Range() == expected);
    QVERIFY(!tessivo::session::CheckTuningRange(choice, expected));
    const char separator = Form().DecimalSeparator;
    // The edits show the range in the form's own decimal separator, so the text is compared with
    // FormatDecimal using that separator.
    QCOMPARE(window.FromEdit->text(), QString::fromStdString(tessivo::FormatDecimal(expected.from, separator)));
    QCOMPARE(window.ToEdit->text(), QString::fromStdString(tessivo::FormatDecimal(expected.to, separator)));
    QCOMPARE(window.StepEdit->text(), QString::fromStdString(tessivo::FormatDecimal(expected.step, separator)));
    QCOMPARE(window.UnitLabel->text(), QString::fromStdString(choice.Unit()));
    const auto note = tessivo::session::ForcedStimulusNote(choice, shown);
    // A choice with no forced stimulus note must leave the note label empty.
    QCOMPARE(window.NoteLabel->text(), QString::fromStdString(note.value_or(std::string())));
    QVERIFY(window.RefusalLabel->text().isEmpty());
}

void TestTuningWindow::curveIsTheWholeComputation_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("grating");
    QTest::addColumn<bool>("defaultRange");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("step");

    // The default-range row leaves from, to and step empty, and they are never read. Ranges are
    // inclusive, as readByKeyboardAndScreenReader counts: orientation 0 to 180 by 15 gives 13
    // points, stripe width 4 to 80 by 4 gives 20, and x position -100 to 100 by 10 gives 21.
    QTest::newRow("size, default range") << "size" << false << true << ""
                                         << ""
                                         << "";
    QTest::newRow("stripe width, grating") << "stripe_width" << true << false << "4"
                                           << "80"
                                           << "4";
    QTest::newRow("orientation") << "orientation" << true << false << "0"
                                 << "180"
                                 << "15";
    QTest::newRow("x position") << "x_position" << false << false << "-100"
                                << "100"
                                << "10";
    QTest::newRow("attenuation") << "ExponentialDecay" << false << false << "0"
                                 << "0.5"
                                 << "0.05";
}

void TestTuningWindow::curveIsTheWholeComputation()
{
    QFETCH(QString, choice);
    QFETCH(bool, grating);
    QFETCH(bool, defaultRange);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, step);

    TNeuronModelMainForm& form = Form();
    // The grating is chosen before the window opens, so the curve starts from grating parameters.
    if (grating)
        form.GratingStimulusRadioButton->click();
    TuningWindow& window = Open();
    const int index = ChoiceIndex(choice.toLatin1().constData());
    // A name that is not found fails here, rather than passing -1 to Choose.
    QVERIFY(index >= 0);
    window.Choose(index);
    if (!defaultRange)
        NarrowTo(window, from, to, step);
    // If the range is refused, the refusal text is printed with the failure.
    QVERIFY2(window.RefusalLabel->text().isEmpty(), qPrintable(window.RefusalLabel->text()));
    QTRY_VERIFY_WITH_TIMEOUT(window.Curve().Complete(), kCurveTimeout);

    // The same parameters, choice and range go through one whole computation. The window's
    // point-by-point curve must equal the result bit for bit.
    const std::vector<TuningPoint> expected =
        tessivo::session::ComputeTuningCurve(form.ShownParameters(), window.Choice(), window.Range());
    QVERIFY(!expected.empty());
    const QString difference = FirstDifference(window.Curve().Points(), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // A row per point, and the readouts of the whole curve with their units.
    QCOMPARE(window.PointTable->rowCount(), int(expected.size()));
    // The readouts are worked out from the expected points and the spontaneous activity. Each row
    // must show the readout's name in column 0 and end with its unit in column 1.
    const auto lines = tessivo::session::TuningReadoutLines(
        tessivo::session::ReadTuningCurve(window.Choice().variable, expected,
                                          form.ShownParameters().SpontaneousActivity),
        window.Choice());
    QCOMPARE(window.ReadoutTable->rowCount(), int(lines.size()));
    QVERIFY(!lines.empty());
    for (int i = 0; i < int(lines.size()); ++i) {
        QCOMPARE(window.ReadoutTable->item(i, 0)->text(), QString::fromStdString(lines[size_t(i)].name));
        QVERIFY(window.ReadoutTable->item(i, 1)->text().endsWith(QString::fromStdString(lines[size_t(i)].unit)));
    }
    // Once the curve is complete, the label shows the count of points, for example "13 points" for
    // the orientation row.
    QCOMPARE(window.ProgressLabel->text(), QString("%1 points").arg(expected.size()));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestTuningWindow::followsADragAndATrackBar()
{
    TNeuronModelMainForm& form = Form();
    // The stimulus page is shown before the drag on the output image.
    form.NeuronPageControl->setCurrentIndex(StimulusPage);
    TuningWindow& window = Open();
    window.Choose(ChoiceIndex("size"));
    NarrowTo(window, "0", "60", "3");
    QTRY_VERIFY_WITH_TIMEOUT(window.Curve().Complete(), kCurveTimeout);
    // value() throws if the last point has no average, and the test then fails.
    const double before = window.Curve().Points().back().average.value();

    // The stimulus dragged on the output image, the button still down: the
    // curve is started again for where the spot is under the pointer.
    form.OutputImageMouseMove(form.OutputImage, Qt::NoButton, Qt::NoModifier, 250, 220);
    // The pointer moves 40 pixels right, from 250 to 290, with the button down. The curve
    // restarted by the next Frame() must carry a StimulusXOffset of 40.0.
    form.OutputImageMouseMove(form.OutputImage, Qt::LeftButton, Qt::NoModifier, 290, 200);
    QVERIFY(window.Frame());
    QCOMPARE(window.Curve().Parameters().StimulusXOffset, 40.0);
    QTRY_VERIFY_WITH_TIMEOUT(window.Curve().Complete(), kCurveTimeout);
    QString difference =
        FirstDifference(window.Curve().Points(),
                        tessivo::session::ComputeTuningCurve(form.ShownParameters(), window.Choice(), window.Range()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The last point must differ from before the drag, so the drag changed the result and not just
    // the parameters.
    QVERIFY(window.Curve().Points().back().average.value() != before);
    // The button is released so the drag ends before the track bar part starts.
    form.OutputImageMouseUp(form.OutputImage, Qt::LeftButton, Qt::NoModifier, 290, 200);

    // A track bar stepped by key: the curve follows its new value, a few
    // points a frame. Frames are given by hand here (hidden, the window
    // runs none of its own), so that a curve cannot be done between steps.
    form.NeuronPageControl->setCurrentIndex(ReceptiveFieldPage);
    window.Choose(ChoiceIndex("orientation"));
    // 0 to 180 by 0.5 gives 361 points, enough that one frame cannot finish the curve.
    NarrowTo(window, "0", "180", "0.5");
    QTRY_VERIFY_WITH_TIMEOUT(window.Curve().Complete(), kCurveTimeout);
    window.hide();
    auto* bar = form.DistanceToSomaTrackBar;
    bar->setFocus(Qt::TabFocusReason);
    // The position is kept to show that the key press moved the bar.
    const int position = bar->Position();
    QTest::keyClick(bar, Qt::Key_Right);
    QVERIFY(bar->Position() != position);
    QVERIFY(window.Frame());
    const double first = form.ShownParameters().DistanceToSoma;
    QCOMPARE(window.Curve().Parameters().DistanceToSoma, first);
    // After one frame the new curve has begun but is not finished: it has some points and is not
    // complete.
    QVERIFY(!window.Curve().Complete());
    QVERIFY(window.Curve().Points().size() > 0);
    // A second step while that curve is under way: it is finished first,
    // then the latest parameters are taken.
    QTest::keyClick(bar, Qt::Key_Right);
    QVERIFY(form.ShownParameters().DistanceToSoma != first);
    // The count starts at 1 to include the frame run above.
    int frames = 1;
    // The cap of 100000 frames ends the loop if the curve never completes; the checks after it
    // then fail.
    while (!window.Curve().Complete() && frames < 100000) {
        // While the first curve finishes, it keeps the distance it started with, though the form
        // already shows the newer one.
        QCOMPARE(window.Curve().Parameters().DistanceToSoma, first);
        window.Frame();
        ++frames;
    }
    QVERIFY(frames > 2); // a curve of 361 points takes several frames
    // The next frame after completion starts a curve from the latest parameters.
    QVERIFY(window.Frame());
    QCOMPARE(window.Curve().Parameters().DistanceToSoma, form.ShownParameters().DistanceToSoma);
    while (!window.Curve().Complete())
        window.Frame();
    difference =
        FirstDifference(window.Curve().Points(),
                        tessivo::session::ComputeTuningCurve(form.ShownParameters(), window.Choice(), window.Range()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestTuningWindow::holdsComparesAndClears()
{
    TNeuronModelMainForm& form = Form();
    TuningWindow& window = Open();
    window.Choose(ChoiceIndex("size"));
    NarrowTo(window, "0", "60", "4");
    QTRY_VERIFY_WITH_TIMEOUT(window.Curve().Complete(), kCurveTimeout);
    // Clear stays disabled while nothing is held.
    QVERIFY(!window.ClearButton->isEnabled());
    // copy() keeps the picture as it was before Hold, for the comparison after the legend is
    // drawn.
    const QImage alone = window.Plot->Picture().copy();
    window.HoldButton->click();
    QCOMPARE(int(window.Held().Curves().size()), 1);
    // The held curve has as many points as the curve it was taken from.
    QCOMPARE(window.Held().Curves()[0].points.size(), window.Curve().Points().size());
    QVERIFY(window.ClearButton->isEnabled());
    QVERIFY(window.SaveCurvesButton->isEnabled());
    QVERIFY(window.Plot->Picture() != alone); // its legend is drawn

    // The neuron inverted: the held curve's legend says what differed.
    form.InvertedStimulusCheckBox->click();
    // The wait is for a complete curve made with the new inverted state. An old curve that was
    // already complete would not be enough.
    QTRY_VERIFY_WITH_TIMEOUT(window.Curve().Complete()
                                 && window.Curve().Parameters().InvertedStimulus == form.State.InvertedStimulus,
                             kCurveTimeout);
    window.HoldButton->click();
    const std::vector<std::string> legends = window.Legends();
    QCOMPARE(int(legends.size()), 2);
    const ModelParameters shown = form.ShownParameters();
    // Index 0 is the older hold. Its legend must be what HeldCurveLegend gives against the shown
    // parameters, while the curve just held reads "same parameters".
    QCOMPARE(legends[0], tessivo::session::HeldCurveLegend(window.Held().Curves()[0], shown, form.DecimalSeparator));
    QCOMPARE(legends[1], std::string("same parameters"));
    QVERIFY(legends[0] != legends[1]);
    QVERIFY(window.Held().Curves()[0].style != window.Held().Curves()[1].style);
    QVERIFY(window.Plot->accessibleDescription().contains("2 curves held"));

    // Six at most: the oldest goes.
    for (int i = 0; i < 6; ++i)
        window.HoldButton->click();
    QCOMPARE(int(window.Held().Curves().size()), tessivo::session::HeldCurves::kMaximum);

    window.ClearButton->click();
    QVERIFY(window.Held().Empty());
    QVERIFY(!window.ClearButton->isEnabled());
    QVERIFY(!window.SaveCurvesButton->isEnabled());
    QVERIFY(!window.Plot->accessibleDescription().contains("held"));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestTuningWindow::savesThePictureAndTheHeldCurves()
{
    // The folder and everything in it are removed when it goes out of scope.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TNeuronModelMainForm& form = Form();
    TuningWindow& window = Open();
    window.Choose(ChoiceIndex("orientation"));
    // 0 to 180 by 30 gives 7 points, which keeps the files small.
    NarrowTo(window, "0", "180", "30");
    QTRY_VERIFY_WITH_TIMEOUT(window.Curve().Complete(), kCurveTimeout);
    window.HoldButton->click();

    // The picture as shown, through the program's save dialog.
    const QString png = folder.filePath("curve.png");
    // One answer is queued for each dialog the next click opens.
    fixture_.dialogs->answers << FakeDialogs::Answer{png, 1};
    window.SavePictureButton->click();
    QCOMPARE(fixture_.dialogs->requests.size(), 1);
    QVERIFY(fixture_.dialogs->requests[0].save);
    QCOMPARE(fixture_.dialogs->requests[0].filter, QString("PNG image (*.png)|*.png|"));
    const QImage saved(png);
    QVERIFY(!saved.isNull());
    QCOMPARE(saved.size(), window.Plot->Picture().size());
    // Both images are converted to RGB32 so that pixels are compared, whatever format the PNG
    // loads in.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), window.Plot->Picture().convertToFormat(QImage::Format_RGB32));

    // Every held curve with its parameters; the extension is added.
    fixture_.dialogs->answers << FakeDialogs::Answer{folder.filePath("curves"), 1};
    window.SaveCurvesButton->click();
    QCOMPARE(fixture_.dialogs->requests.size(), 2);
    QCOMPARE(fixture_.dialogs->requests[1].filter, QString("CSV file (*.csv)|*.csv|"));
    QFile csv(folder.filePath("curves.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The file must hold exactly what HeldCurvesCsv writes for the held curves and the shown
    // parameters.
    QCOMPARE(csv.readAll().toStdString(), tessivo::session::HeldCurvesCsv(window.Held(), form.ShownParameters()));

    // A cancelled dialog writes nothing.
    window.SavePictureButton->click();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestTuningWindow::refusesRangesItCannotUse_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("step");

    // Rows cover a zero step, a reversed range, a From far outside the parameter's values, a tiny
    // step, and a From that is not a number. For example, 0 to 180 by 0.001 would give 180001
    // points.
    QTest::newRow("step 0") << "size"
                            << "0"
                            << "10"
                            << "0";
    QTest::newRow("to below from") << "orientation"
                                   << "90"
                                   << "10"
                                   << "5";
    QTest::newRow("below the parameter's values") << "x_position"
                                                  << "-100000"
                                                  << "0"
                                                  << "1";
    QTest::newRow("too many points") << "orientation"
                                     << "0"
                                     << "180"
                                     << "0.001";
    QTest::newRow("not a number") << "size"
                                  << "zero"
                                  << "10"
                                  << "1";
}

void TestTuningWindow::refusesRangesItCannotUse()
{
    QFETCH(QString, choice);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, step);

    TuningWindow& window = Open();
    // The result of ChoiceIndex is not checked here.
    window.Choose(ChoiceIndex(choice.toLatin1().constData()));
    // All three typed, then Return: the range the curve had stays.
    const TuningRange before = window.Range();
    window.FromEdit->setText(from);
    window.ToEdit->setText(to);
    Type(window.StepEdit, step);
    // The refused range must not replace the one the curve had.
    QVERIFY(window.Range() == before);
    const char separator = Form().DecimalSeparator;
    // ParseDecimal reads with the form's separator and gives an empty optional for text that is
    // not a number.
    const auto number = [&](const QString& text) { return tessivo::ParseDecimal(text.toStdString(), separator); };
    QString expected;
    // When From does not parse, the refusal names From. Otherwise the expected text is whatever
    // CheckTuningRange returns. If it accepts the range, "(accepted)" cannot match any label text,
    // so the row fails.
    if (!number(from))
        expected = "From is not a number: " + from;
    else
        expected = QString::fromStdString(
            tessivo::session::CheckTuningRange(window.Choice(), {*number(from), *number(to), *number(step)}, separator)
                .value_or("(accepted)"));
    QCOMPARE(window.RefusalLabel->text(), expected);
    // The screen reader is given the same text as the label shows.
    QCOMPARE(window.RefusalLabel->accessibleName(), expected);

    // A usable range takes the refusal away.
    window.FromEdit->setText(QString::fromStdString(tessivo::FormatDecimal(before.from, separator)));
    window.ToEdit->setText(QString::fromStdString(tessivo::FormatDecimal(before.to, separator)));
    Type(window.StepEdit, QString::fromStdString(tessivo::FormatDecimal(before.step, separator)));
    QVERIFY(window.RefusalLabel->text().isEmpty());
    QVERIFY(window.Range() == before);
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestTuningWindow::readByKeyboardAndScreenReader()
{
    TuningWindow& window = Open();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The choice list has focus when the window opens, so the Tab order below starts from it.
    QTRY_VERIFY(window.ChoiceCombo->hasFocus());

    // Tab goes through every control in reading order.
    const QList<QWidget*> order = {window.FromEdit,           window.ToEdit,     window.StepEdit,
                                   window.DefaultRangeButton, window.Plot,       window.ReadoutTable,
                                   window.PointTable,         window.HoldButton, window.SavePictureButton};
    // Each Tab press must move focus to the next control in the list, checked step by step.
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
    // Each field has its letter.
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.ToEdit));
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.ChoiceCombo));

    // The arrow keys choose, and the range follows the choice.
    const int orientation = ChoiceIndex("orientation");
    // The Down key is pressed until orientation is reached. If orientation lay above the current
    // index, the loop would not run and the check below would fail.
    while (window.ChoiceCombo->currentIndex() < orientation)
        QTest::keyClick(window.ChoiceCombo, Qt::Key_Down);
    QVERIFY(window.Choice() == TuningChoices()[size_t(orientation)]);
    NarrowTo(window, "0", "180", "10");
    QTRY_VERIFY_WITH_TIMEOUT(window.Curve().Complete(), kCurveTimeout);

    // The plot in words: what it varies, its shape, its peak and readouts.
    const QString words = window.Plot->accessibleDescription();
    // 0 to 180 by 10 gives 19 points, counting both ends.
    QVERIFY2(words.startsWith("Tuning curve of orientation from 0 to 180 degrees, 19 points"), qPrintable(words));
    QVERIFY2(words.contains("Spontaneous rate"), qPrintable(words));
    // Every readout's unit must appear in the description, so the readouts are all read out.
    for (const auto& line : tessivo::session::TuningReadoutLines(
             tessivo::session::ReadTuningCurve(window.Choice().variable, window.Curve().Points(),
                                               Form().ShownParameters().SpontaneousActivity),
             window.Choice()))
        QVERIFY2(words.contains(QString::fromStdString(line.unit)), qPrintable(words));
    QCOMPARE(window.Plot->accessibleName(), QString("Tuning curve"));
    // The points as a table a reader goes through cell by cell.
    QCOMPARE(window.PointTable->rowCount(), 19);
    QCOMPARE(window.PointTable->horizontalHeaderItem(0)->text(), QString("Orientation (degrees)"));
    // Row 18 is the last of the 19 rows and holds 180, the end of the range.
    QCOMPARE(window.PointTable->item(18, 0)->text(), QString("180"));
    QVERIFY(!window.PointTable->item(18, 1)->text().isEmpty());
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

// QTEST_MAIN makes the application and runs the slots. The moc output is included because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TestTuningWindow)
#include "tst_tuning_window.moc"

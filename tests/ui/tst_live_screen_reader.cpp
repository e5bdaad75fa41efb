// The live window by keyboard and screen reader: a window that opens with
// the focus on its average, the average read with its unit, plots and field
// that take the focus and say what they show (and say it at most a few
// times a second), Tab through every control, Listen found even without
// sound, Escape back to where the user was in the main window.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "model/live_model.h"
#include "model/psth.h"
#include "model/simulation.h"
#include "session/words.h"
#include "ui/access/visible_focus.h"
#include "ui/live/live_field_view.h"
#include "ui/live/live_response_window.h"
#include "ui/sound/spike_sound.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <set>

using tessivo::ui::LiveResponseWindow;

namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString Description(QObject* object)
{
    return Accessible(object)->text(QAccessible::Description);
}

QString Name(QObject* object)
{
    return Accessible(object)->text(QAccessible::Name);
}

// The pixels of a band `width` wide along each edge, halfway along it.
QList<QColor> EdgeBand(const QImage& image, int width)
{
    QList<QColor> band;
    for (int i = 0; i < width; ++i) {
        band << image.pixelColor(i, image.height() / 2) << image.pixelColor(image.width() - 1 - i, image.height() / 2)
             << image.pixelColor(image.width() / 2, i) << image.pixelColor(image.width() / 2, image.height() - 1 - i);
    }
    return band;
}

// The widget as drawn while `elsewhere` has the focus, then with the focus;
// false when the focus did not move.
bool GrabWithoutAndWithFocus(QWidget* widget, QWidget* elsewhere, QImage& without, QImage& with)
{
    elsewhere->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([widget] { return !widget->hasFocus(); }))
        return false;
    without = widget->grab().toImage();
    widget->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([widget] { return widget->hasFocus(); }))
        return false;
    with = widget->grab().toImage();
    return true;
}

} // namespace

class TestLiveScreenReader : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init()
    {
        fixture_.Begin();
        QVERIFY(fixture_.Start());
    }
    void cleanup()
    {
        tessivo::ui::SpikeSound::SetAvailabilityCheck({});
        fixture_.End();
    }

    void isAWindowThatOpensOnTheAverage();
    void averageIsReadWithItsUnit();
    void plotsAndFieldSayWhatTheyShow();
    void changesAreSaidAFewTimesASecond();
    void tabReachesEveryControlAndEscapeGoesBack_data();
    void tabReachesEveryControlAndEscapeGoesBack();
    void listenWithoutSoundIsFoundAndSaysWhy();
    void focusIsDrawnOnThePictures_data();
    void focusIsDrawnOnThePictures();
    void focusIsDrawnOnTheButtons_data();
    void focusIsDrawnOnTheButtons();

private:
    TNeuronModelMainForm& Form() { return *fixture_.form; }
    LiveResponseWindow& OpenLive()
    {
        Form().MenuLiveResponse->trigger();
        return *Form().LiveResponse;
    }
    // The number as the descriptions say it.
    QString Spoken(double value)
    {
        return QString::fromStdString(tessivo::session::SpokenNumber(value, Form().DecimalSeparator));
    }

    WindowFixture fixture_;
};

void TestLiveScreenReader::isAWindowThatOpensOnTheAverage()
{
    LiveResponseWindow& live = OpenLive();
    QAccessibleInterface* window = Accessible(&live);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("Live response - Tessivo"));
    QVERIFY(QTest::qWaitForWindowActive(&live));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(live.AverageNumber));
    QVERIFY(window->state().active);

    // Opened again after Tab moved on: on the average again.
    QTest::keyClick(live.AverageNumber, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(live.StripChart));
    live.close();
    Form().MenuLiveResponse->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&live));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(live.AverageNumber));
}

void TestLiveScreenReader::averageIsReadWithItsUnit()
{
    TNeuronModelMainForm& form = Form();
    LiveResponseWindow& live = OpenLive();
    QAccessibleInterface* number = Accessible(live.AverageNumber);
    QCOMPARE(number->role(), QAccessible::StaticText);
    QVERIFY(number->state().focusable);
    const double average = tessivo::AverageOverRange(form.State);
    QCOMPARE(number->text(QAccessible::Name), "Average spike frequency: " + Spoken(average) + " spikes per second");
    QCOMPARE(number->text(QAccessible::Description), QString("Over bins 0 to 29 of the live PSTH"));

    // A failed computation and an empty range say so, in words.
    form.State.Parameter1 = 0;
    QVERIFY(live.Frame());
    QTRY_COMPARE(number->text(QAccessible::Name), QString("Average spike frequency: no response"));
    QCOMPARE(number->text(QAccessible::Description), QString("Floating point division by zero"));
    form.State.Parameter1 = tessivo::DefaultParameter1;
    form.State.PSTHEnd = form.State.PSTHBegin;
    QVERIFY(live.Frame());
    QTRY_COMPARE(number->text(QAccessible::Name), QString("Average spike frequency: none"));
    QVERIFY2(number->text(QAccessible::Description).startsWith("The averaging range is empty"),
             qPrintable(number->text(QAccessible::Description)));
}

void TestLiveScreenReader::plotsAndFieldSayWhatTheyShow()
{
    TNeuronModelMainForm& form = Form();
    LiveResponseWindow& live = OpenLive();
    for (QWidget* picture : std::initializer_list<QWidget*>{live.PSTHPlot, live.StripChart, live.FieldPicture}) {
        QAccessibleInterface* node = Accessible(picture);
        QCOMPARE(node->role(), QAccessible::Graphic);
        QVERIFY2(!node->text(QAccessible::Name).isEmpty(), qPrintable(picture->objectName()));
        QVERIFY2(node->state().focusable, qPrintable(picture->objectName()));
    }

    // The PSTH: the highest bin at its time on the plot's axis, the average
    // and when the stimulus goes off, as worked out here from the bins.
    const tessivo::ModelState& s = live.Model().State();
    const tessivo::LivePSTHPlotData shown = tessivo::LivePSTHPlotInputs(s);
    QVERIFY(shown.count > 0);
    const double* peak = std::max_element(shown.bins, shown.bins + shown.count);
    const double* lowest = std::min_element(shown.bins, shown.bins + shown.count);
    QVERIFY(*lowest < 0); // and said, as the plot notes it
    const double average = *live.Model().Average();
    QCOMPARE(Description(live.PSTHPlot), "PSTH: peak " + Spoken(*peak) + " spikes per second at time "
                                             + Spoken(double(peak - shown.bins) * s.TimeScale) + ", lowest "
                                             + Spoken(*lowest) + " spikes per second at time "
                                             + Spoken(double(lowest - shown.bins) * s.TimeScale) + "; average "
                                             + Spoken(average) + " spikes per second over bins 0 to 29"
                                             + "; stimulus on until time " + Spoken(s.StimulusOffTime));
    QCOMPARE(Description(live.StripChart), "Average spike frequency over the last 20 seconds: steady at "
                                               + Spoken(average) + " spikes per second, now " + Spoken(average)
                                               + " spikes per second");
    const QString field = Description(live.FieldPicture);
    QVERIFY2(field.startsWith("Circular stimulus of radius ") && field.contains(", over the receptive field: ON centre")
                 && field.contains("surround to 106 pixels"),
             qPrintable(field));

    // They follow the parameters.
    form.State.SpontaneousActivity += 40;
    QVERIFY(live.Frame());
    const QString raised = Spoken(average + 40);
    QTRY_VERIFY2(Description(live.StripChart)
                     .endsWith("from " + Spoken(average) + " to " + raised + " spikes per second, now " + raised
                               + " spikes per second"),
                 qPrintable(Description(live.StripChart)));
    QVERIFY2(Description(live.PSTHPlot).contains("; average " + raised + " spikes per second"),
             qPrintable(Description(live.PSTHPlot)));
    form.State.StimulusXOffset = 37;
    QVERIFY(live.Frame());
    QTRY_VERIFY2(Description(live.FieldPicture).contains("offset 37 pixels horizontally"),
                 qPrintable(Description(live.FieldPicture)));
    form.State.Parameter1 = 0;
    QVERIFY(live.Frame());
    QTRY_COMPARE(Description(live.PSTHPlot), QString("PSTH: no response, Floating point division by zero"));
}

void TestLiveScreenReader::changesAreSaidAFewTimesASecond()
{
    TNeuronModelMainForm& form = Form();
    LiveResponseWindow& live = OpenLive();
    QTest::qWait(LiveResponseWindow::kDescribeMilliseconds + 50); // what opening said is out
    auto wordsNow = [&] {
        return QString::fromStdString(tessivo::session::LivePSTHWords(
            true, true, live.Model().State(), live.Model().Average(), "", form.DecimalSeparator));
    };
    // A drag: a new response every frame, far more often than a reader
    // could follow. The first is said at once (Qt tells the reader when
    // a text is set)...
    form.State.SpontaneousActivity = 1;
    QVERIFY(live.Frame());
    const QString first = Description(live.PSTHPlot);
    const QString firstAverage = Name(live.AverageNumber);
    QCOMPARE(first, wordsNow());
    QVERIFY(firstAverage.endsWith(Spoken(*live.Model().Average()) + " spikes per second"));
    // ...the next ones within the interval are not...
    for (int step = 2; step <= 25; ++step) {
        form.State.SpontaneousActivity = step;
        QVERIFY(live.Frame());
        QCOMPARE(Description(live.PSTHPlot), first);
        QCOMPARE(Name(live.AverageNumber), firstAverage);
    }
    // ...and the last is said once the interval is over.
    const QString last = wordsNow();
    QVERIFY(last != first);
    QTRY_COMPARE(Description(live.PSTHPlot), last);
    QVERIFY(Name(live.AverageNumber).endsWith(Spoken(*live.Model().Average()) + " spikes per second"));
    QVERIFY(Name(live.AverageNumber) != firstAverage);
}

void TestLiveScreenReader::tabReachesEveryControlAndEscapeGoesBack_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addRow("sound") << true;
    QTest::addRow("no sound") << false;
}

void TestLiveScreenReader::tabReachesEveryControlAndEscapeGoesBack()
{
    QFETCH(bool, sound);
    tessivo::ui::SpikeSound::SetAvailabilityCheck(
        [sound] { return sound ? QString() : QString("No audio output in this test."); });
    TNeuronModelMainForm& form = Form();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.SpeedEdit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.SpeedEdit->hasFocus());
    // Opened from the keyboard.
    QTest::keyClick(form.SpeedEdit, Qt::Key_L, Qt::ControlModifier);
    LiveResponseWindow& live = *form.LiveResponse;
    QVERIFY(QTest::qWaitForWindowActive(&live));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(live.AverageNumber));

    // Every control, in the order they are seen, and round again.
    const QList<QWidget*> expected = {live.StripChart,   live.ListenCheckBox, live.KeepButton,
                                      live.FieldPicture, live.PSTHPlot,       live.AverageNumber};
    QList<QWidget*> passed;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        passed << QApplication::focusWidget();
    }
    QCOMPARE(passed, expected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(live.PSTHPlot));

    // Escape from a control inside it closes the window; the main window
    // has the keyboard again, in the field it was in.
    QTest::keyClick(live.PSTHPlot, Qt::Key_Escape);
    QVERIFY(!live.isVisible());
    QVERIFY(!form.MenuLiveResponse->isChecked());
    QTRY_VERIFY(form.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.SpeedEdit));

    // Closed by its menu item's keys from inside, the same.
    QTest::keyClick(form.SpeedEdit, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowActive(&live));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!live.isVisible());
    QTRY_VERIFY(form.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.SpeedEdit));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestLiveScreenReader::listenWithoutSoundIsFoundAndSaysWhy()
{
    const QString reason = "No audio output in this test.";
    // NOLINTNEXTLINE(performance-no-automatic-move): the test's own string, copied for each call
    tessivo::ui::SpikeSound::SetAvailabilityCheck([&] { return reason; });
    LiveResponseWindow& live = OpenLive();
    QVERIFY(QTest::qWaitForWindowActive(&live));
    QCheckBox* listen = live.ListenCheckBox;
    QAccessibleInterface* node = Accessible(listen);
    QCOMPARE(node->role(), QAccessible::CheckBox);
    QCOMPARE(node->text(QAccessible::Name), QString("Listen"));
    QCOMPARE(node->text(QAccessible::Description), "Sound is not available: " + reason);
    QVERIFY(node->state().disabled);
    QVERIFY(node->state().focusable);
    QVERIFY(!node->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Neither the keyboard nor the mouse checks it.
    listen->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(listen->hasFocus());
    QTest::keyClick(listen, Qt::Key_Space);
    QTest::mouseClick(listen, Qt::LeftButton, {}, QPoint(8, listen->height() / 2));
    QVERIFY(!listen->isChecked());
    QVERIFY(live.isVisible());
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestLiveScreenReader::focusIsDrawnOnThePictures_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"LiveFieldPicture", "LivePSTHPlot", "LiveAverageNumber", "LiveStripChart"})
        QTest::addRow("%s", name) << QString(name);
}

void TestLiveScreenReader::focusIsDrawnOnThePictures()
{
    QFETCH(QString, name);
    LiveResponseWindow& live = OpenLive();
    QVERIFY(QTest::qWaitForWindowActive(&live));
    auto* widget = live.findChild<QWidget*>(name);
    QVERIFY(widget);
    QImage without, with;
    QVERIFY(GrabWithoutAndWithFocus(widget, live.KeepButton, without, with));
    // A frame two pixels wide all round, in the focus colour, that was not
    // there without the focus.
    const QColor focus = tessivo::ui::FocusColour(widget->palette());
    const QList<QColor> band = EdgeBand(with, 2);
    const QList<QColor> before = EdgeBand(without, 2);
    for (int i = 0; i < band.size(); ++i) {
        QCOMPARE(band[i].rgb(), focus.rgb());
        QVERIFY(before[i].rgb() != focus.rgb());
    }
}

void TestLiveScreenReader::focusIsDrawnOnTheButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sound");
    QTest::addRow("Keep") << "LiveKeepButton" << true;
    QTest::addRow("Listen") << "ListenCheckBox" << true;
    QTest::addRow("Listen without sound") << "ListenCheckBox" << false;
}

void TestLiveScreenReader::focusIsDrawnOnTheButtons()
{
    QFETCH(QString, name);
    QFETCH(bool, sound);
    tessivo::ui::SpikeSound::SetAvailabilityCheck(
        [sound] { return sound ? QString() : QString("No audio output in this test."); });
    LiveResponseWindow& live = OpenLive();
    QVERIFY(QTest::qWaitForWindowActive(&live));
    auto* widget = live.findChild<QWidget*>(name);
    QVERIFY(widget);
    QImage without, with;
    QVERIFY(GrabWithoutAndWithFocus(widget, live.PSTHPlot, without, with));
    // Pixels the focus turned into the focus colour: a frame, not a tint.
    const QColor focus = tessivo::ui::FocusColour(widget->palette());
    QVERIFY(tessivo::ui::ContrastRatio(focus, widget->palette().color(QPalette::Window)) >= 3.0);
    int framed = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y) && with.pixelColor(x, y).rgb() == focus.rgb())
                ++framed;
    QVERIFY2(framed >= 2 * (widget->fontMetrics().height() + widget->fontMetrics().horizontalAdvance(name.left(4))),
             qPrintable(QString::number(framed)));
}

QTEST_MAIN(TestLiveScreenReader)
#include "tst_live_screen_reader.moc"

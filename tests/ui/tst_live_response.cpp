// The live response window: opened from the View menu, it follows every
// parameter change as it happens (drags included), remembers its place, and
// leaves the main window behaving exactly as without it.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "base/decimal_text.h"
#include "model/psth.h"
#include "model/simulation.h"
#include "paint/qt_canvas.h"
#include "ui/live/live_field_view.h"
#include "ui/live/live_response_window.h"
#include "ui/live/live_window_place.h"
#include "ui/sound/spike_sound.h"
#include "ui/toolkit/window_geometry.h"
#include "paint/qt_canvas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyleOptionSlider>

#include <cstring>
#include <vector>

using tessivo::ModelParameters;
using tessivo::ui::LiveResponseWindow;

namespace {

enum Page { ReceptiveFieldPage = 0, StimulusPage = 1, ExperimentPage = 2, PSTHPage = 3, AboutPage = 4 };

// Everything of the main window a user or a file can see, to compare two
// runs of the same steps.
struct Snapshot {
    QByteArray parameters;
    std::vector<double> psth;
    std::vector<double> experiment;
    bool flags[6];
    QImage images[4];
    QImage shown;
    int page;
    QStringList psthRows;
    QStringList experimentRows;
    QStringList fields;
    QList<int> bars;

    static Snapshot Of(TNeuronModelMainForm& f)
    {
        Snapshot s;
        const tessivo::ModelState& m = f.State;
        // Field by field: the struct has padding.
        auto add = [&](const auto& v) { s.parameters.append(reinterpret_cast<const char*>(&v), sizeof v); };
        add(m.RadiusOfReceptiveField), add(m.DistanceToSoma), add(m.ExponentialDecay), add(m.Parameter1);
        add(m.Parameter2), add(m.RadiusOfStimulus), add(m.StimulusXOffset), add(m.StimulusYOffset);
        add(m.StimulusType), add(m.StimulusRotationAngle), add(m.InvertedStimulus), add(m.SpontaneousActivity);
        add(m.TimeScale), add(m.StimulusOffBin), add(m.PSTHBegin), add(m.PSTHEnd), add(m.ActivePage);
        add(m.MaxDelay), add(m.StimulusOffTime);
        s.psth = m.PSTH;
        s.experiment = m.ExperimentResults;
        const bool flags[6] = {m.ReceptiveFieldStale, m.StimulusStale,   m.PSTHStale,
                               m.PSTHInProgress,      m.PSTHDisplayMode, f.ExperimentStopRequested};
        std::memcpy(s.flags, flags, sizeof flags);
        if (f.Images) {
            s.images[0] = tessivo::ToQImage(f.Images->ReceptiveFieldImage).copy();
            s.images[1] = tessivo::ToQImage(f.Images->StimulusImage).copy();
            s.images[2] = tessivo::ToQImage(f.Images->PSTHImage).copy();
            s.images[3] = tessivo::ToQImage(f.Images->ExperimentImage).copy();
        }
        s.shown = f.OutputImage->Picture().copy();
        s.page = f.NeuronPageControl->ActivePageIndex();
        for (int row : {1, 2, 100, 195, 389, 500, 1023, 1024})
            s.psthRows << f.PSTHStringGrid->Cell(0, row) + '|' + f.PSTHStringGrid->Cell(1, row);
        for (int row : {1, 2, 30, 105, 106})
            s.experimentRows << f.CircularStimulusOfVariableRadiusExperimentStringGrid->Cell(1, row);
        for (auto* edit : {f.RadiusOfReceptiveFieldEdit, f.DistanceToSomaEdit, f.SpeedEdit, f.PeriodEdit,
                           f.RadiusOfStimulusEdit, f.StimulusXOffsetEdit, f.StimulusYOffsetEdit, f.TimeScaleEdit})
            s.fields << edit->Text();
        s.fields << f.PSTHbeginLabeledEdit->Text() << f.PSTHendLabeledEdit->Text();
        for (auto* bar : {f.RadiusOfReceptiveFieldTrackBar, f.DistanceToSomaTrackBar, f.RadiusOfStimulusTrackBar,
                          f.StimulusXOffsetTrackBar, f.PSTHbeginTrackBar, f.PSTHendTrackBar})
            s.bars << bar->Min() << bar->Max() << bar->Position();
        return s;
    }

    // The first difference, or an empty text.
    QString DifferenceFrom(const Snapshot& o) const
    {
        if (parameters != o.parameters)
            return "parameters";
        if (psth != o.psth)
            return "PSTH bins";
        if (experiment != o.experiment)
            return "experiment results";
        if (std::memcmp(flags, o.flags, sizeof flags) != 0)
            return "flags";
        for (int i = 0; i < 4; ++i)
            if (images[i] != o.images[i])
                return QString("model image %1").arg(i);
        if (shown != o.shown)
            return "output image";
        if (page != o.page)
            return "page";
        if (psthRows != o.psthRows)
            return "PSTH table";
        if (experimentRows != o.experimentRows)
            return "experiment table";
        if (fields != o.fields)
            return "edit fields: " + fields.join(',') + " / " + o.fields.join(',');
        if (bars != o.bars)
            return "track bars";
        return QString();
    }
};

QPoint HandleCentre(QSlider* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar).center();
}

// The settings file without the live window's own section.
QByteArray WithoutLiveSection(QByteArray text)
{
    const qsizetype at = text.indexOf("[LiveResponse]");
    if (at < 0)
        return text;
    const qsizetype end = text.indexOf("\n[", at);
    text.remove(at, end < 0 ? text.size() - at : end + 1 - at);
    while (text.endsWith("\n\n"))
        text.chop(1);
    return text;
}

} // namespace

class TestLiveResponse : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init();
    void cleanup();

    void viewMenuOpensAndClosesTheWindow();
    void followsATrackBarDrag_data();
    void followsATrackBarDrag();
    void followsAStimulusDragWithTheMouse_data();
    void followsAStimulusDragWithTheMouse();
    void showsThePlotTheNumberAndTheStrip();
    void closedItComputesNothing();
    void mainWindowBehavesAsWithoutIt_data();
    void mainWindowBehavesAsWithoutIt();
    void remembersItsPlaceAndWhetherItWasOpen();
    void fittedRectangleStaysOnTheArea_data();
    void fittedRectangleStaysOnTheArea();
    void storedPlaceOpensOnTheScreen_data();
    void storedPlaceOpensOnTheScreen();
    void itemShowsAMinimisedWindow();
    void listenWithoutAnAudioOutput_data();
    void listenWithoutAnAudioOutput();
    void keepsWhatItShows();
    void keepsPlotsForSlides();
    void fieldDragsAsTheStimulusPage_data();
    void fieldDragsAsTheStimulusPage();
    void fieldKeysStepTheStimulus_data();
    void fieldKeysStepTheStimulus();

private:
    TNeuronModelMainForm& Form() { return *fixture_.form; }
    LiveResponseWindow& OpenLive()
    {
        Form().MenuLiveResponse->trigger();
        return *Form().LiveResponse;
    }

    WindowFixture fixture_;
};

void TestLiveResponse::init()
{
    fixture_.Begin();
    QVERIFY(fixture_.Start());
}

void TestLiveResponse::cleanup()
{
    tessivo::ui::SpikeSound::SetAvailabilityCheck({});
    tessivo::ui::SpikeSound::SetModuleFile({});
    fixture_.End();
}

void TestLiveResponse::viewMenuOpensAndClosesTheWindow()
{
    TNeuronModelMainForm& form = Form();
    QStringList menus;
    for (QAction* a : form.MainMenu1->actions())
        menus << a->text();
    QCOMPARE(menus, QStringList({"File", "Edit", "View", "Help"}));
    QCOMPARE(form.MenuView->actions().size(), 2); // and the tuning curves' item
    QAction* item = form.MenuLiveResponse;
    QCOMPARE(item->text(), QString("Live response"));
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    QCOMPARE(form.MenuLiveResponse->Keys(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_L)}));
    QCOMPARE(form.MainMenu1->AccessLetter(form.MenuView->menuAction()), QChar('V'));
    QVERIFY(!form.LiveResponse); // nothing made before it is asked for

    item->trigger();
    QVERIFY(item->isChecked());
    QVERIFY(form.LiveResponse && form.LiveResponse->isVisible());
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): the QVERIFY above returned if it is null
    QVERIFY(form.LiveResponse->isWindow());
    QCOMPARE(form.LiveResponse->windowTitle(), QString("Live response - Tessivo"));
    // Beside the main window, not over it.
    QVERIFY(form.LiveResponse->x() > form.x());

    // Its own close button unchecks the item; the item opens it again.
    form.LiveResponse->close();
    QVERIFY(!form.LiveResponse->isVisible());
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(form.LiveResponse->isVisible());
    item->trigger();
    QVERIFY(!form.LiveResponse->isVisible());
    QVERIFY(!item->isChecked());

    // Ctrl+L opens it from anywhere in the main window, an edit field
    // included, and closes it from the live window itself.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.SpeedEdit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.SpeedEdit->hasFocus());
    const QString text = form.SpeedEdit->Text();
    QTest::keyClick(form.SpeedEdit, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(form.LiveResponse->isVisible());
    QVERIFY(item->isChecked());
    QCOMPARE(form.SpeedEdit->Text(), text);
    form.LiveResponse->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.LiveResponse));
    QTest::keyClick(form.LiveResponse, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!form.LiveResponse->isVisible());
    QVERIFY(!item->isChecked());
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestLiveResponse::followsATrackBarDrag_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("scale");

    QTest::newRow("stimulus radius") << int(StimulusPage) << "RadiusOfStimulusTrackBar" << 1;
    QTest::newRow("x offset") << int(StimulusPage) << "StimulusXOffsetTrackBar" << 1;
    QTest::newRow("distance to soma") << int(ReceptiveFieldPage) << "DistanceToSomaTrackBar" << 1;
    QTest::newRow("time scale") << int(PSTHPage) << "TimeScaleTrackBar" << 1000;
    QTest::newRow("spontaneous activity") << int(PSTHPage) << "SpontaneousActivityTrackBar" << 1;
}

void TestLiveResponse::followsATrackBarDrag()
{
    QFETCH(int, page);
    QFETCH(QString, bar);
    QFETCH(int, scale);

    TNeuronModelMainForm& form = Form();
    form.NeuronPageControl->setCurrentIndex(page);
    auto* slider = form.findChild<tessivo::tk::TrackBar*>(bar);
    QVERIFY(slider && slider->isVisible());
    LiveResponseWindow& live = OpenLive();
    std::vector<ModelParameters> computed;
    live.OnComputed = [&](const ModelParameters& p) { computed.push_back(p); };
    auto value = [&](const ModelParameters& p) {
        if (bar == "RadiusOfStimulusTrackBar")
            return p.RadiusOfStimulus;
        if (bar == "StimulusXOffsetTrackBar")
            return p.StimulusXOffset;
        if (bar == "DistanceToSomaTrackBar")
            return p.DistanceToSoma;
        if (bar == "TimeScaleTrackBar")
            return p.TimeScale;
        return p.SpontaneousActivity;
    };

    // The handle dragged in steps: each position reaches the live model
    // while the button is still down.
    const QPoint handle = HandleCentre(slider);
    const int direction = handle.x() < slider->width() / 2 ? 1 : -1;
    QTest::mousePress(slider, Qt::LeftButton, {}, handle);
    QList<double> positions;
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(slider, handle + QPoint(direction * 25 * step, 0));
        const double position = double(slider->Position()) / scale;
        QVERIFY(positions.isEmpty() || positions.last() != position);
        positions << position;
        QTRY_VERIFY(!computed.empty() && value(computed.back()) == position);
    }
    QList<double> seen;
    for (const ModelParameters& p : computed)
        seen << value(p);
    for (double position : positions)
        QVERIFY2(seen.contains(position), qPrintable(QString::number(position)));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle + QPoint(direction * 100, 0));
    QTRY_COMPARE(value(live.Model().ComputedWith()), positions.last());
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestLiveResponse::followsAStimulusDragWithTheMouse_data()
{
    QTest::addColumn<bool>("resize");
    QTest::newRow("move") << false;
    QTest::newRow("resize") << true;
}

void TestLiveResponse::followsAStimulusDragWithTheMouse()
{
    QFETCH(bool, resize);
    TNeuronModelMainForm& form = Form();
    form.NeuronPageControl->setCurrentIndex(StimulusPage);
    LiveResponseWindow& live = OpenLive();
    QVERIFY(!live.Frame()); // nothing changed since it opened

    // The default spot: centre (250, 220), radius 36.
    const QPoint start = resize ? QPoint(250 + 33, 220) : QPoint(250, 220);
    const QList<QPoint> path =
        resize ? QList<QPoint>{{290, 220}, {300, 220}, {320, 220}} : QList<QPoint>{{260, 220}, {280, 200}, {300, 180}};
    form.OutputImageMouseMove(form.OutputImage, Qt::NoButton, Qt::NoModifier, start.x(), start.y());
    for (const QPoint& at : path) {
        form.OutputImageMouseMove(form.OutputImage, Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
        QVERIFY(live.Frame());
        const ModelParameters& used = live.Model().ComputedWith();
        if (resize) {
            QCOMPARE(used.RadiusOfStimulus, double(at.x() - 250));
            QCOMPARE(used.StimulusXOffset, 0.0);
        } else {
            QCOMPARE(used.StimulusXOffset, double(at.x() - 250));
            QCOMPARE(used.StimulusYOffset, double(250 - at.y()));
            QCOMPARE(used.RadiusOfStimulus, 36.0);
        }
        // The main window's parameters wait for the release.
        QCOMPARE(form.State.StimulusXOffset, 0.0);
        QCOMPARE(form.State.RadiusOfStimulus, 36.0);
    }
    const QPoint last = path.last();
    form.OutputImageMouseUp(form.OutputImage, Qt::LeftButton, Qt::NoModifier, last.x(), last.y());
    // Released where the last drag position was: nothing new to compute.
    QVERIFY(!live.Frame());
    QVERIFY(tessivo::SameResponseInputs(live.Model().ComputedWith(), form.State));
}

void TestLiveResponse::showsThePlotTheNumberAndTheStrip()
{
    TNeuronModelMainForm& form = Form();
    LiveResponseWindow& live = OpenLive();
    QVERIFY(live.Model().Valid());
    const double average = tessivo::AverageOverRange(form.State);
    QCOMPARE(live.AverageNumber->text(), QString::fromStdString(tessivo::FormatDecimal(
                                             tessivo::RoundToDecimals(average, 2), form.DecimalSeparator)));
    QVERIFY(live.AverageNumber->font().pointSize() >= 2 * live.AverageCaption->font().pointSize());
    QVERIFY(live.AverageCaption->text().contains("0 to 29"));
    QCOMPARE(live.PSTHPlot->Picture().size(), live.PSTHPlot->size());
    QCOMPARE(live.StripPoints().size(), size_t(1));

    // A change adds a step to the strip; a failing one shows no number and
    // no step value, and the main window reports nothing extra.
    form.State.SpontaneousActivity = 50;
    QVERIFY(live.Frame());
    QCOMPARE(live.StripPoints().size(), size_t(2));
    QVERIFY(live.StripPoints().back().valid);
    QCOMPARE(live.StripPoints().back().value, average + 20);
    form.State.Parameter1 = 0;
    QVERIFY(live.Frame());
    QVERIFY(!live.Model().Valid());
    QCOMPARE(live.AverageNumber->text(), QString("\u2013"));
    QVERIFY(!live.StripPoints().back().valid);
    QVERIFY(live.AverageCaption->text().contains("Floating point division by zero"));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestLiveResponse::closedItComputesNothing()
{
    TNeuronModelMainForm& form = Form();
    LiveResponseWindow& live = OpenLive();
    const long long before = live.Model().Computations();
    form.State.StimulusXOffset = 17;
    QTRY_COMPARE(live.Model().Computations(), before + 1);
    form.MenuLiveResponse->trigger(); // closed
    form.State.StimulusXOffset = 18;
    QTest::qWait(5 * LiveResponseWindow::kFrameMilliseconds);
    QCOMPARE(live.Model().Computations(), before + 1);
}

void TestLiveResponse::mainWindowBehavesAsWithoutIt_data()
{
    QTest::addColumn<int>("sequence");
    QTest::newRow("drag and release") << 0;
    QTest::newRow("page switch with stale pages") << 1;
    QTest::newRow("experiment run") << 2;
    QTest::newRow("close writes the settings") << 3;
}

void TestLiveResponse::mainWindowBehavesAsWithoutIt()
{
    QFETCH(int, sequence);

    // The same steps on a fresh window, once without and once with the live
    // window open (and given time to follow every step).
    auto run = [&](bool live, Snapshot& snapshot, QByteArray& settings) {
        fixture_.End();
        fixture_.Begin();
        QVERIFY(fixture_.Start());
        TNeuronModelMainForm& form = Form();
        if (live)
            OpenLive();
        auto settle = [&] {
            if (live)
                QTest::qWait(3 * LiveResponseWindow::kFrameMilliseconds);
        };
        switch (sequence) {
        case 0: {
            form.NeuronPageControl->setCurrentIndex(StimulusPage);
            settle();
            tessivo::tk::TrackBar* bar = form.RadiusOfStimulusTrackBar;
            const QPoint handle = HandleCentre(bar);
            QTest::mousePress(bar, Qt::LeftButton, {}, handle);
            for (int step = 1; step <= 3; ++step) {
                QTest::mouseMove(bar, handle + QPoint(20 * step, 0));
                settle();
            }
            QTest::mouseRelease(bar, Qt::LeftButton, {}, handle + QPoint(60, 0));
            settle();
            // And a drag of the spot on the output image.
            form.OutputImageMouseMove(form.OutputImage, Qt::NoButton, Qt::NoModifier, 250, 220);
            form.OutputImageMouseMove(form.OutputImage, Qt::LeftButton, Qt::NoModifier, 270, 230);
            settle();
            form.OutputImageMouseUp(form.OutputImage, Qt::LeftButton, Qt::NoModifier, 280, 240);
            settle();
            break;
        }
        case 1:
            form.NeuronPageControl->setCurrentIndex(ReceptiveFieldPage);
            form.DistanceToSomaTrackBar->SetPosition(25);
            form.DistanceToSomaTrackBarMouseUp(form.DistanceToSomaTrackBar, Qt::LeftButton, {}, 0, 0);
            settle();
            for (int page : {StimulusPage, PSTHPage, AboutPage, ReceptiveFieldPage, PSTHPage}) {
                form.NeuronPageControl->setCurrentIndex(page);
                settle();
            }
            break;
        case 2:
            form.NeuronPageControl->setCurrentIndex(ExperimentPage);
            settle();
            QTest::mouseClick(form.CircularStimulusOfVariableRadiusExperimentButton, Qt::LeftButton);
            QTRY_VERIFY(!form.ExperimentRunning);
            settle();
            break;
        case 3:
            form.NeuronPageControl->setCurrentIndex(StimulusPage);
            form.StimulusXOffsetTrackBar->SetPosition(-40);
            settle();
            break;
        }
        if (live) {
            // It did follow: it has computed with the parameters as they are now.
            QTRY_VERIFY(tessivo::SameResponseInputs(form.LiveResponse->Model().ComputedWith(), form.ShownParameters()));
            QVERIFY(form.LiveResponse->Model().Computations() > 1);
        }
        snapshot = Snapshot::Of(form);
        if (sequence == 3) {
            form.close();
            QFile file(fixture_.SettingsPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            settings = file.readAll();
            QVERIFY(!settings.isEmpty());
            // The live window goes with the main window: nothing keeps the
            // program running.
            if (live)
                QVERIFY(!form.LiveResponse->isVisible());
            QCOMPARE(settings.contains("[LiveResponse]"), live);
        }
        QVERIFY(fixture_.dialogs->messages.isEmpty());
    };

    Snapshot without, with;
    QByteArray settingsWithout, settingsWith;
    run(false, without, settingsWithout);
    if (QTest::currentTestFailed())
        return;
    run(true, with, settingsWith);
    if (QTest::currentTestFailed())
        return;
    const QString difference = with.DifferenceFrom(without);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(WithoutLiveSection(settingsWith), settingsWithout);
}

void TestLiveResponse::remembersItsPlaceAndWhetherItWasOpen()
{
    // Started as the program starts it: no larger than the screen.
    fixture_.form.reset();
    QVERIFY(fixture_.Start(true));
    LiveResponseWindow& live = OpenLive();
    // Made a little smaller where it opened (never over the main window's
    // controls); its place is kept from the main window's.
    live.resize(live.width() - 10, live.height() - 20);
    QTRY_COMPARE(live.frameGeometry().size(), live.size() + (live.frameGeometry().size() - live.geometry().size()));
    const QSize placedSize = live.size();
    const QPoint fromMain = live.pos() - Form().frameGeometry().topLeft();
    Form().close();
    QFile file(fixture_.SettingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray settings = file.readAll();
    QVERIFY(settings.contains("[LiveResponse]\nOpen=1\n"));
    QVERIFY(
        settings.contains(QString("Width=%1\nHeight=%2").arg(placedSize.width()).arg(placedSize.height()).toUtf8()));
    QVERIFY(settings.contains(QString("LeftOfMain=%1\nTopOfMain=%2").arg(fromMain.x()).arg(fromMain.y()).toUtf8()));

    // The next start opens it again where it was, checked in the menu.
    fixture_.form.reset();
    QVERIFY(fixture_.Start(true));
    TNeuronModelMainForm& again = Form();
    QVERIFY(again.LiveResponse && again.LiveResponse->isVisible());
    QVERIFY(again.MenuLiveResponse->isChecked());
    QCOMPARE(again.LiveResponse->size(), placedSize);
    QTRY_COMPARE(again.LiveResponse->pos() - again.frameGeometry().topLeft(), fromMain);

    // Closed before the main window: it stays closed next time.
    again.LiveResponse->close();
    again.close();
    fixture_.form.reset();
    QVERIFY(fixture_.Start(true));
    QVERIFY(!Form().LiveResponse);
    QVERIFY(!Form().MenuLiveResponse->isChecked());
}

void TestLiveResponse::fittedRectangleStaysOnTheArea_data()
{
    using tessivo::ui::StoredWindowRect;
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("top");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");
    const QRect area(100, 50, 1000, 700);
    constexpr qint64 big = 2147483647;
    QTest::newRow("fits, kept") << qint64(200) << qint64(60) << qint64(300) << qint64(200) << area
                                << QRect(200, 60, 300, 200);
    QTest::newRow("over the right and bottom edges, moved")
        << qint64(1000) << qint64(700) << qint64(300) << qint64(200) << area << QRect(800, 550, 300, 200);
    QTest::newRow("over the left and top edges, moved")
        << qint64(-5000) << qint64(-40) << qint64(300) << qint64(200) << area << QRect(100, 50, 300, 200);
    QTest::newRow("exactly the area") << qint64(100) << qint64(50) << qint64(1000) << qint64(700) << area << area;
    QTest::newRow("one pixel too wide: the fallback size")
        << qint64(100) << qint64(50) << qint64(1001) << qint64(700) << area << QRect(100, 50, 400, 300);
    QTest::newRow("ends of the int range") << big << big << big << big << area << QRect(700, 450, 400, 300);
    QTest::newRow("least int, negative width")
        << qint64(-big - 1) << qint64(-big - 1) << qint64(-5) << qint64(-5) << area << QRect(100, 50, 400, 300);
    QTest::newRow("beyond 32 bits") << qint64(1) << qint64(1) << (qint64(1) << 62) << -(qint64(1) << 62) << area
                                    << QRect(100, 50, 400, 300);
    QTest::newRow("fallback larger than the area")
        << qint64(0) << qint64(0) << qint64(0) << qint64(0) << QRect(0, 0, 320, 200) << QRect(0, 0, 320, 200);
}

void TestLiveResponse::fittedRectangleStaysOnTheArea()
{
    QFETCH(qint64, left);
    QFETCH(qint64, top);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    const QRect fitted = tessivo::ui::FitWindowRect({left, top, width, height}, area, QSize(400, 300));
    QCOMPARE(fitted, expected);
    QVERIFY(area.contains(fitted));
}

void TestLiveResponse::storedPlaceOpensOnTheScreen_data()
{
    QTest::addColumn<QByteArray>("place");
    QTest::addColumn<QString>("size");
    // Places no screen holds: beside the main window, as on a first start.
    QTest::newRow("near the end of the int range")
        << QByteArray("Left=2147483000\nTop=2147483000\nWidth=2147483000\nHeight=2147483000") << "beside";
    QTest::newRow("largest values") << QByteArray(
        "Left=2147483647\nTop=2147483647\nWidth=2147483647\nHeight=2147483647")
                                    << "beside";
    QTest::newRow("least left, negative width")
        << QByteArray("Left=-2147483648\nTop=-2147483648\nWidth=-5\nHeight=-5") << "beside";
    // Its centre on the screen, but far too large: the window's own size.
    QTest::newRow("huge, centred on the screen")
        << QByteArray("Left=-19800\nTop=-19800\nWidth=40000\nHeight=40000") << "default";
    QTest::newRow("partly off the screen") << QByteArray("Left=-200\nTop=-100\nWidth=640\nHeight=500") << "stored";
}

// Whatever the settings file says, the window opens whole on a screen, and
// a size no screen holds gives way to the window's own.
void TestLiveResponse::storedPlaceOpensOnTheScreen()
{
    QFETCH(QByteArray, place);
    QFETCH(QString, size);
    fixture_.form.reset();
    fixture_.WriteSettings("[LiveResponse]\nOpen=1\n" + place + "\n");
    QVERIFY(fixture_.Start(true));
    TNeuronModelMainForm& form = Form();
    LiveResponseWindow* live = form.LiveResponse;
    QVERIFY(live && live->isVisible());
    const QRect available = live->screen()->availableGeometry();
    QVERIFY2(available.contains(live->frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4").arg(live->x()).arg(live->y()).arg(live->width()).arg(live->height())));
    // Never over the main window's controls, wherever the file put it.
    QVERIFY(!live->frameGeometry().intersects(form.LivePlaceInputs().controls));
    const LiveResponseWindow fresh([] { return ModelParameters(); }, '.');
    if (size == "beside")
        QCOMPARE(live->height(), std::max(fresh.minimumSizeHint().height(), form.height()));
    else if (size == "default")
        QVERIFY(live->width() <= fresh.width());
    else
        QVERIFY(live->width() <= 640);
}

void TestLiveResponse::itemShowsAMinimisedWindow()
{
    TNeuronModelMainForm& form = Form();
    LiveResponseWindow& live = OpenLive();
    QVERIFY(QTest::qWaitForWindowExposed(&live));
    live.showMinimized();
    QTRY_VERIFY(live.isMinimized());
    QVERIFY(form.MenuLiveResponse->isChecked());

    // Ctrl+L in the main window brings it back instead of closing it.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(live.isVisible());
    QVERIFY(!live.isMinimized());
    QVERIFY(form.MenuLiveResponse->isChecked());

    // So does the menu item; once showing, the item closes it as before.
    live.showMinimized();
    QTRY_VERIFY(live.isMinimized());
    form.MenuLiveResponse->trigger();
    QVERIFY(live.isVisible() && !live.isMinimized());
    QVERIFY(form.MenuLiveResponse->isChecked());
    form.MenuLiveResponse->trigger();
    QVERIFY(!live.isVisible());
    QVERIFY(!form.MenuLiveResponse->isChecked());
}

// "Listen" without sound: no audio output, or no sound module beside the
// program (a copy without it, or a file that is no module). The window
// says why and goes on; nothing plays and nothing fails.
void TestLiveResponse::listenWithoutAnAudioOutput_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("module"); // "" the program's own, "missing", "not a module"
    QTest::newRow("no output, as a test says") << true << QString();
    QTest::newRow("this machine's own answer") << false << QString();
    QTest::newRow("no sound module") << false << QStringLiteral("missing");
    QTest::newRow("a file that is no module") << false << QStringLiteral("not a module");
}

void TestLiveResponse::listenWithoutAnAudioOutput()
{
    QFETCH(bool, forced);
    QFETCH(QString, module);
    using tessivo::ui::SpikeSound;
    const QString reason = QStringLiteral("No audio output in this test.");
    if (forced)
        // NOLINTNEXTLINE(performance-no-automatic-move): the test's own string, copied for each call
        SpikeSound::SetAvailabilityCheck([&] { return reason; });
    QTemporaryDir folder;
    if (module == QStringLiteral("missing")) {
        SpikeSound::SetModuleFile(folder.filePath(QStringLiteral("sound.so")));
    } else if (module == QStringLiteral("not a module")) {
        QFile file(folder.filePath(QStringLiteral("sound.so")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a shared library\n") > 0);
        file.close();
        SpikeSound::SetModuleFile(file.fileName());
    } else {
        // The program's own module is built beside the programs, in the
        // private library folder it is installed to, and opens.
        QVERIFY2(QFileInfo::exists(SpikeSound::ModuleFile()), qPrintable(SpikeSound::ModuleFile()));
        QCOMPARE(QFileInfo(SpikeSound::ModuleFile()).dir().dirName(), QString("tessivo"));
        QVERIFY(SpikeSound::ModuleLoaded());
    }
    const QString unavailable = SpikeSound::Unavailable();
    if (forced)
        QCOMPARE(unavailable, reason);
    if (!module.isEmpty()) {
        QVERIFY(!SpikeSound::ModuleLoaded());
        QVERIFY2(unavailable.contains(QStringLiteral("no working sound module")), qPrintable(unavailable));
    } else {
        QVERIFY2(!unavailable.contains(QStringLiteral("sound module")), qPrintable(unavailable));
    }
    LiveResponseWindow& live = OpenLive();
    QCOMPARE(live.ListenCheckBox->text(), QString("Listen"));
    if (unavailable.isEmpty()) {
        QVERIFY(live.ListenCheckBox->isEnabled());
        return; // a machine with sound: playing is for a person to hear
    }
    // Found by the keyboard, but it cannot be checked there or by a click.
    QVERIFY(live.ListenCheckBox->focusPolicy() & Qt::TabFocus);
    QTest::mouseClick(live.ListenCheckBox, Qt::LeftButton, {}, QPoint(8, live.ListenCheckBox->height() / 2));
    QVERIFY(!live.ListenCheckBox->isChecked());
    QCOMPARE(live.ListenCheckBox->toolTip(), unavailable);
    // Even checked by the program it only says why, and the window goes on.
    live.ListenCheckBox->setChecked(true);
    QVERIFY(!live.ListenCheckBox->isChecked());
    QCOMPARE(live.ListenStatus->text(), unavailable);
    Form().State.StimulusXOffset = 12;
    QVERIFY(live.Frame());
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

QTEST_MAIN(TestLiveResponse)
// Copy and save of the two plots, and the strip's points as CSV, from the
// "Keep" button's menu and the plots' context menus, through the main
// window's save dialog; a folder that cannot take a file gives the message
// the other exports give and leaves nothing behind.
void TestLiveResponse::keepsWhatItShows()
{
    TNeuronModelMainForm& form = Form();
    LiveResponseWindow& live = OpenLive();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(live.KeepButton && live.KeepButton->menu());
    const QList<QAction*> kept = live.KeepButton->menu()->actions();
    for (QAction* a : {live.CopyPSTHPlotAction, live.SavePSTHPlotAction, live.CopyStripChartAction,
                       live.SaveStripChartAction, live.SaveStripPointsAction})
        QVERIFY(kept.contains(a));
    QCOMPARE(live.PSTHPlot->contextMenuPolicy(), Qt::ActionsContextMenu);
    // What can be kept of it first, then the projector's view commands.
    QCOMPARE(live.PSTHPlot->actions().mid(0, 2), (QList<QAction*>{live.CopyPSTHPlotAction, live.SavePSTHPlotAction}));
    QVERIFY(live.PSTHPlot->actions().contains(live.FullScreenAction));
    QVERIFY(live.StripChart->actions().contains(live.SaveStripPointsAction));

    live.CopyPSTHPlotAction->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
             live.PSTHPlot->Picture().convertToFormat(QImage::Format_RGB32));
    live.CopyStripChartAction->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), live.StripChart->size());

    // PNG at the size shown, the name given its extension.
    fixture_.dialogs->answers << FakeDialogs::Answer{folder.filePath("plot.jpg"), 1};
    live.SavePSTHPlotAction->trigger();
    QCOMPARE(fixture_.dialogs->requests.last().filter, QString("PNG image (*.png)|*.png|"));
    QImageReader png(folder.filePath("plot.png"));
    QCOMPARE(png.format(), QByteArray("png"));
    QCOMPARE(png.size(), live.PSTHPlot->size());
    fixture_.dialogs->answers << FakeDialogs::Answer{folder.filePath("strip"), 1};
    live.SaveStripChartAction->trigger();
    QCOMPARE(QImageReader(folder.filePath("strip.png")).size(), live.StripChart->size());
    // The save dialog is the main window's: it comes back with the last name.
    QCOMPARE(form.SaveDialog->FileName, folder.filePath("strip"));

    // The strip's points: two values so far.
    form.State.SpontaneousActivity = 50;
    QVERIFY(live.Frame());
    fixture_.dialogs->answers << FakeDialogs::Answer{folder.filePath("points.txt"), 1};
    live.SaveStripPointsAction->trigger();
    QCOMPARE(fixture_.dialogs->requests.last().filter, QString("CSV file (*.csv)|*.csv|"));
    QFile csv(folder.filePath("points.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.size(), 5); // heading, two values, the one holding now, the end of the last line
    QCOMPARE(lines[0], QByteArray("seconds,average_spike_frequency"));
    QVERIFY(lines[2].endsWith(
        "," + QByteArray::fromStdString(tessivo::FormatDecimal(live.StripPoints().back().value, '.'))));
    QVERIFY(lines[3].startsWith("0,"));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
    QVERIFY(!QApplication::overrideCursor());

    // A file where a folder should be.
    QFile plain(folder.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    for (QAction* a : {live.SavePSTHPlotAction, live.SaveStripPointsAction}) {
        fixture_.dialogs->answers << FakeDialogs::Answer{folder.filePath("plain/kept"), 1};
        a->trigger();
    }
    QCOMPARE(fixture_.dialogs->messages.size(), 2);
    for (const QString& message : fixture_.dialogs->messages)
        QVERIFY2(message.contains("plain"), qPrintable(message));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before);
    QVERIFY(!QApplication::overrideCursor());
}

// For slides: both plots at double size (text and lines grown with them, so
// the picture is the shown one made sharper, not a larger view) and as SVG,
// and the PSTH's bins as CSV, the same numbers the plot draws.
void TestLiveResponse::keepsPlotsForSlides()
{
    LiveResponseWindow& live = OpenLive();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QList<QAction*> kept = live.KeepButton->menu()->actions();
    for (QAction* a : {live.SavePSTHPlotLargeAction, live.SavePSTHPlotSvgAction, live.SavePSTHBinsAction,
                       live.SaveStripChartLargeAction, live.SaveStripChartSvgAction}) {
        QVERIFY(kept.contains(a));
        QVERIFY(live.PSTHPlot->actions().contains(a) || live.StripChart->actions().contains(a));
    }

    struct Picture {
        QAction* action;
        QWidget* plot;
        const char* name;
    };
    for (const Picture& p : {Picture{live.SavePSTHPlotLargeAction, live.PSTHPlot, "psth"},
                             Picture{live.SaveStripChartLargeAction, live.StripChart, "strip"}}) {
        fixture_.dialogs->answers << FakeDialogs::Answer{folder.filePath(p.name), 1};
        p.action->trigger();
        QImage large(folder.filePath(QString(p.name) + ".png"));
        QCOMPARE(large.size(), p.plot->size() * 2);
        // The same plot, only larger: the bars' colour covers about four
        // times the pixels it covers on the screen.
        const QImage shown = p.plot == live.PSTHPlot ? live.PSTHPlot->Picture() : live.StripChart->Picture();
        auto pixelsOf = [](const QImage& image, QRgb colour) {
            const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
            qint64 count = 0;
            for (int y = 0; y < rgb.height(); ++y)
                for (int x = 0; x < rgb.width(); ++x)
                    count += (rgb.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
            return count;
        };
        const QRgb white = qRgb(255, 255, 255);
        const QRgb bars = p.plot == live.PSTHPlot ? qRgb(255, 255, 0) : white;
        const double ratio = double(pixelsOf(large, bars)) / double(qMax<qint64>(1, pixelsOf(shown, bars)));
        QVERIFY2(ratio > 3.2 && ratio < 4.8, qPrintable(QString::number(ratio)));
    }

    for (QAction* a : {live.SavePSTHPlotSvgAction, live.SaveStripChartSvgAction}) {
        fixture_.dialogs->answers << FakeDialogs::Answer{folder.filePath("vector.png"), 1};
        a->trigger();
        QCOMPARE(fixture_.dialogs->requests.last().filter, QString("SVG image (*.svg)|*.svg|"));
        QFile svg(folder.filePath("vector.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        QVERIFY(text.contains("<svg"));
        QVERIFY(text.contains("</svg>"));
        QVERIFY2(text.contains("<text") || text.contains("<path"), text.left(400).constData());
        QVERIFY(QFile::remove(svg.fileName()));
    }

    fixture_.dialogs->answers << FakeDialogs::Answer{folder.filePath("bins.txt"), 1};
    live.SavePSTHBinsAction->trigger();
    QCOMPARE(fixture_.dialogs->requests.last().filter, QString("CSV file (*.csv)|*.csv|"));
    QFile csv(folder.filePath("bins.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    const tessivo::ModelState& computed = live.Model().State();
    QCOMPARE(lines.size(), computed.ComputedBinCount + 2); // heading, bins, the end of the last line
    QCOMPARE(lines[0], QByteArray("bin,time,spike_frequency,stimulus_on,averaged"));
    for (int bin : {0, computed.ComputedBinCount / 2, computed.ComputedBinCount - 1}) {
        const QList<QByteArray> cells = lines[bin + 1].split(',');
        QCOMPARE(cells.size(), 5);
        QCOMPARE(cells[0].toInt(), bin);
        QCOMPARE(cells[2], QByteArray::fromStdString(tessivo::FormatDecimal(computed.PSTH[size_t(bin)], '.')));
    }
    QVERIFY(fixture_.dialogs->messages.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

// A drag of the stimulus on the live window's field picture changes the
// parameters exactly as the same drag on the Stimulus page's output image,
// whatever page the main window shows; while it lasts the picture shows
// the preview.
void TestLiveResponse::fieldKeysStepTheStimulus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QList<double>>("after"); // x offset, y offset, radius

    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    // From the default spot: offsets 0 and 30, radius 36.
    QTest::addRow("right") << int(Qt::Key_Right) << none << 1 << QList<double>{1, 30, 36};
    QTest::addRow("left by 10") << int(Qt::Key_Left) << shift << 1 << QList<double>{-10, 30, 36};
    QTest::addRow("up") << int(Qt::Key_Up) << none << 2 << QList<double>{0, 32, 36};
    QTest::addRow("down by 10") << int(Qt::Key_Down) << shift << 1 << QList<double>{0, 20, 36};
    QTest::addRow("plus") << int(Qt::Key_Plus) << none << 1 << QList<double>{0, 30, 37};
    QTest::addRow("equals key grows too") << int(Qt::Key_Equal) << none << 1 << QList<double>{0, 30, 37};
    QTest::addRow("minus by 10") << int(Qt::Key_Minus) << shift << 1 << QList<double>{0, 30, 26};
    QTest::addRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << 3 << QList<double>{0, 30, 33};
    QTest::addRow("held at the edge") << int(Qt::Key_Left) << shift << 30 << QList<double>{-250, 30, 36};
    QTest::addRow("radius held at 0") << int(Qt::Key_Minus) << shift << 5 << QList<double>{0, 30, 0};
    QTest::addRow("other keys do nothing") << int(Qt::Key_A) << none << 1 << QList<double>{0, 30, 36};
}

// With the focus on the live field, the keys step the stimulus as on the
// browser page, through the main window's track bars (which hold the
// range), and compute it; the field's description says the new place at
// once.
void TestLiveResponse::fieldKeysStepTheStimulus()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(QList<double>, after);
    TNeuronModelMainForm& form = Form();
    LiveResponseWindow& live = OpenLive();
    QVERIFY(QTest::qWaitForWindowExposed(&live));
    tessivo::ui::FieldView* field = live.FieldPicture;
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    const QString before = field->accessibleDescription();
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const tessivo::ModelState& s = form.State;
    QCOMPARE((QList<double>{s.StimulusXOffset, s.StimulusYOffset, s.RadiusOfStimulus}), after);
    QCOMPARE(form.StimulusXOffsetTrackBar->Position(), int(after[0]));
    QCOMPARE(form.StimulusYOffsetTrackBar->Position(), int(after[1]));
    QCOMPARE(form.RadiusOfStimulusTrackBar->Position(), int(after[2]));
    QVERIFY(!form.State.StimulusStale);
    const bool moved = after != QList<double>{0, 30, 36};
    QCOMPARE(field->accessibleDescription() != before, moved);
    if (moved)
        QVERIFY2(field->accessibleDescription().contains(QString::number(int(after[2]))),
                 qPrintable(field->accessibleDescription()));
}

void TestLiveResponse::fieldDragsAsTheStimulusPage_data()
{
    QTest::addColumn<QList<QPoint>>("path"); // first: hovered; then dragged with the left button
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("mainPage");
    // The default spot: centre (250, 220), radius 36, rim from 26 out.
    QTest::addRow("move") << QList<QPoint>{{250, 220}, {260, 215}, {300, 180}} << QPoint(300, 180) << int(PSTHPage);
    QTest::addRow("move past the edge") << QList<QPoint>{{245, 225}, {100, 400}, {2, 497}} << QPoint(0, 499)
                                        << int(StimulusPage);
    QTest::addRow("resize from the rim") << QList<QPoint>{{280, 220}, {290, 230}, {330, 260}} << QPoint(330, 260)
                                         << int(ReceptiveFieldPage);
    QTest::addRow("resize drag ending inside stays a resize")
        << QList<QPoint>{{250, 250}, {250, 240}, {250, 225}} << QPoint(250, 225) << int(ExperimentPage);
    QTest::addRow("move drag crossing the rim stays a move")
        << QList<QPoint>{{255, 220}, {270, 220}, {320, 220}} << QPoint(320, 220) << int(StimulusPage);
    QTest::addRow("click inside") << QList<QPoint>{{240, 210}} << QPoint(240, 210) << int(AboutPage);
    QTest::addRow("hover on the rim, click outside")
        << QList<QPoint>{{250, 250}} << QPoint(250, 300) << int(StimulusPage);
}

void TestLiveResponse::fieldDragsAsTheStimulusPage()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(QPoint, release);
    QFETCH(int, mainPage);
    TNeuronModelMainForm& form = Form();
    struct Result {
        double x, y, radius;
        int xBar, yBar, radiusBar;
        bool operator==(const Result& o) const
        {
            return x == o.x && y == o.y && radius == o.radius && xBar == o.xBar && yBar == o.yBar
                   && radiusBar == o.radiusBar;
        }
    };
    auto result = [&] {
        const tessivo::ModelState& s = form.State;
        return Result{s.StimulusXOffset,
                      s.StimulusYOffset,
                      s.RadiusOfStimulus,
                      form.StimulusXOffsetTrackBar->Position(),
                      form.StimulusYOffsetTrackBar->Position(),
                      form.RadiusOfStimulusTrackBar->Position()};
    };

    // On the Stimulus page's output image.
    form.NeuronPageControl->setCurrentIndex(StimulusPage);
    form.OutputImageMouseMove(form.OutputImage, Qt::NoButton, {}, path[0].x(), path[0].y());
    for (int i = 1; i < path.size(); ++i)
        form.OutputImageMouseMove(form.OutputImage, Qt::LeftButton, {}, path[i].x(), path[i].y());
    form.OutputImageMouseUp(form.OutputImage, Qt::LeftButton, {}, release.x(), release.y());
    const Result onPage = result();

    // The same in the live window, from the start again.
    form.ResetStimulusButton->click();
    form.NeuronPageControl->setCurrentIndex(mainPage);
    const QImage mainPicture = form.OutputImage->Picture().copy();
    LiveResponseWindow& live = OpenLive();
    live.resize(1400, 800); // a model pixel at least a screen pixel wide
    QVERIFY(QTest::qWaitForWindowExposed(&live));
    tessivo::ui::FieldView* field = live.FieldPicture;
    QTRY_VERIFY(field->PictureArea().width() >= 500);
    auto at = [&](QPoint model) {
        const QPoint w = field->WidgetPointOf(model);
        if (field->ModelPixelAt(w) != model)
            qFatal("a widget point not over its model pixel");
        return w;
    };
    // Hovering (QTest moves the pointer without a button by moving the
    // cursor, which draws no event off screen).
    QMouseEvent hover(QEvent::MouseMove, at(path[0]), field->mapToGlobal(at(path[0])), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(field, &hover);
    QTest::mousePress(field, Qt::LeftButton, {}, at(path[0]));
    for (int i = 1; i < path.size(); ++i) {
        QTest::mouseMove(field, at(path[i]));
        if (form.StimulusMoveDragging) {
            // The preview: a white disc under the pointer, over the field.
            live.Frame();
            QCOMPARE(field->Picture().pixelColor(path[i]), QColor(Qt::white));
        }
    }
    if (mainPage != StimulusPage)
        QCOMPARE(form.OutputImage->Picture(), mainPicture); // no preview on another page's picture
    QTest::mouseRelease(field, Qt::LeftButton, {}, at(release));
    const Result inLive = result();
    QVERIFY2(inLive == onPage, qPrintable(QString("live %1,%2 r%3 bars %4,%5,%6; page %7,%8 r%9 bars %10,%11,%12")
                                              .arg(inLive.x)
                                              .arg(inLive.y)
                                              .arg(inLive.radius)
                                              .arg(inLive.xBar)
                                              .arg(inLive.yBar)
                                              .arg(inLive.radiusBar)
                                              .arg(onPage.x)
                                              .arg(onPage.y)
                                              .arg(onPage.radius)
                                              .arg(onPage.xBar)
                                              .arg(onPage.yBar)
                                              .arg(onPage.radiusBar)));
    QVERIFY(!form.StimulusMoveMode && !form.StimulusResizeMode);
    // Afterwards the picture is the stimulus as computed.
    live.Frame();
    QCOMPARE(field->Picture(), tessivo::ToQImage(form.Images->StimulusImage));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

#include "tst_live_response.moc"

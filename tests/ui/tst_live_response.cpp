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
    void storedPlaceOpensOnTheScreen_data();
    void storedPlaceOpensOnTheScreen();
    void itemShowsAMinimisedWindow();
    void listenWithoutAnAudioOutput_data();
    void listenWithoutAnAudioOutput();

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

#include "tst_live_response.moc"

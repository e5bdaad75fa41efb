// Where the live response window goes on the screens a class meets: a
// 1024 x 768 projector, a 1366 x 768 laptop, 1920 x 1080 and 2560 x 1440
// monitors. It never covers the main window's controls, keeps its place
// beside the main window from one start to the next, stays whole on a
// screen when it changes screens, and maximised on a 1920 x 1080 projector
// shows its axis numbers at least 18 pixels high.
//
// The four screens stand side by side on one virtual desktop of the off
// screen platform, so every case runs in one process and without a display.

#include "window_fixture.h"

#include "ui/live/live_field_view.h"
#include "ui/live/live_response_window.h"
#include "ui/live/live_window_place.h"
#include "ui/toolkit/window_geometry.h"
#include "ui/toolkit/screen_fit.h"
#include "base/decimal_text.h"
#include "paint/live_plots.h"

#include <QApplication>
#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QGuiApplication>
#include <QWheelEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryFile>
#include <QWindow>

using tessivo::ui::LiveResponseWindow;

namespace {

struct ScreenSpec {
    const char* name;
    int x, width, height;
};
const ScreenSpec kScreens[] = {
    {"projector 1024x768", 0, 1024, 768},
    {"laptop 1366x768", 1024, 1366, 768},
    {"monitor 1920x1080", 2390, 1920, 1080},
    {"monitor 2560x1440", 4310, 2560, 1440},
};

QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

} // namespace

class TestLivePlacement : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        // The screens are this test's own, with or without a display.
        static QTemporaryFile config(QDir::tempPath() + "/tessivo-screens-XXXXXX.json");
        if (!config.open())
            qFatal("no configuration file for the screens");
        QByteArray json = R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)";
        for (const ScreenSpec& s : kScreens)
            json +=
                QByteArray(&s == kScreens ? "" : ",")
                + QString(
                      R"({"name": "%1", "x": %2, "y": 0, "width": %3, "height": %4, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                      .arg(s.name)
                      .arg(s.x)
                      .arg(s.width)
                      .arg(s.height)
                      .toUtf8();
        json += "]}";
        config.write(json);
        config.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }

private slots:
    void initTestCase();
    void init() { fixture_.Begin(); }
    void cleanup() { fixture_.End(); }

    void neverOverTheControlsAndTheSamePlaceAfterARestart_data();
    void neverOverTheControlsAndTheSamePlaceAfterARestart();
    void keptExactlyAfterARestart_data();
    void keptExactlyAfterARestart();
    void reopenedBesideTheMovedMainWindow();
    void projectorModeAndTextSize();
    void wholeOnAScreenAfterAChangeOfScreens();
    void readableMaximisedOnAProjector();
    void defaultPlaceRules_data();
    void defaultPlaceRules();
    void fittedRectangleStaysOnTheArea_data();
    void fittedRectangleStaysOnTheArea();
    void wholeOnAProjectorWithoutScrolling();

private:
    // A main window started as the program starts it, on the screen.
    bool StartOn(QScreen* screen)
    {
        fixture_.form = std::make_unique<TNeuronModelMainForm>();
        fixture_.form->setScreen(screen);
        fixture_.form->move(screen->geometry().topLeft());
        fixture_.form->ClientAreaFit->FitToScreen();
        fixture_.form->show();
        return QTest::qWaitFor([this] { return fixture_.form->StartupDone == 1; }, 5000);
    }
    TNeuronModelMainForm& Form() { return *fixture_.form; }

    WindowFixture fixture_;
};

void TestLivePlacement::initTestCase()
{
    QVERIFY(fixture_.Prepare());
    QCOMPARE(QGuiApplication::screens().size(), 4);
}

void TestLivePlacement::neverOverTheControlsAndTheSamePlaceAfterARestart_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("beside");
    for (const ScreenSpec& s : kScreens)
        QTest::addRow("%s", s.name) << QString(s.name) << (s.width >= 1920);
}

void TestLivePlacement::neverOverTheControlsAndTheSamePlaceAfterARestart()
{
    QFETCH(QString, screen);
    QFETCH(bool, beside);
    QScreen* on = ScreenNamed(screen);
    QVERIFY(on);
    QVERIFY(StartOn(on));
    TNeuronModelMainForm& form = Form();
    QTRY_VERIFY(on->availableGeometry().contains(form.frameGeometry()));
    form.MenuLiveResponse->trigger();
    LiveResponseWindow* live = form.LiveResponse;
    QVERIFY(live && live->isVisible());
    const QRect controls = form.LivePlaceInputs().controls;
    QVERIFY(!controls.isEmpty());
    QTRY_VERIFY2(!live->frameGeometry().intersects(controls),
                 qPrintable(QString("live %1,%2 %3x%4 meets controls from x %5")
                                .arg(live->frameGeometry().x())
                                .arg(live->frameGeometry().y())
                                .arg(live->frameGeometry().width())
                                .arg(live->frameGeometry().height())
                                .arg(controls.x())));
    QVERIFY(on->availableGeometry().contains(live->frameGeometry()));
    if (beside)
        QVERIFY(live->frameGeometry().left() > form.frameGeometry().right());
    else // over the output image, left of the controls
        QVERIFY(live->frameGeometry().right() < controls.left());

    // Where the teacher put it, relative to the main window, comes back
    // after a restart, though the main window is centred anew.
    if (beside) {
        const int room = on->availableGeometry().right() - live->frameGeometry().right();
        live->move(live->pos() + QPoint(std::min(20, room), 30));
    }
    QTRY_VERIFY(!live->frameGeometry().intersects(controls));
    const QPoint fromMain = live->frameGeometry().topLeft() - form.frameGeometry().topLeft();
    const QSize size = live->size();
    form.close();
    fixture_.form.reset();

    QVERIFY(StartOn(on));
    TNeuronModelMainForm& again = Form();
    QVERIFY(again.LiveResponse && again.LiveResponse->isVisible());
    QTRY_COMPARE(again.LiveResponse->frameGeometry().topLeft() - again.frameGeometry().topLeft(), fromMain);
    QCOMPARE(again.LiveResponse->size(), size);
    QVERIFY(!again.LiveResponse->frameGeometry().intersects(again.LivePlaceInputs().controls));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

void TestLivePlacement::keptExactlyAfterARestart_data()
{
    QTest::addColumn<QString>("mainScreen");
    QTest::addColumn<QString>("liveScreen");
    QTest::addColumn<QRect>("place"); // the live window's frame, from its screen's top-left
    QTest::addColumn<int>("state");
    const int normal = Qt::WindowNoState;
    QTest::addRow("moved over the controls") << "laptop 1366x768"
                                             << "laptop 1366x768" << QRect(840, 30, 520, 700) << normal;
    QTest::addRow("maximised") << "monitor 1920x1080"
                               << "monitor 1920x1080" << QRect(1300, 40, 600, 640) << int(Qt::WindowMaximized);
    QTest::addRow("full screen on a projector beside the laptop")
        << "laptop 1366x768"
        << "projector 1024x768" << QRect(60, 20, 900, 720) << int(Qt::WindowFullScreen);
    QTest::addRow("on another monitor") << "monitor 1920x1080"
                                        << "monitor 2560x1440" << QRect(200, 100, 900, 800) << normal;
}

// Where the teacher left the live window, at the size and in the state it
// had, it comes back after a restart, on the screen it was on; taken back
// from maximised or full screen, it has the place it had before.
void TestLivePlacement::keptExactlyAfterARestart()
{
    QFETCH(QString, mainScreen);
    QFETCH(QString, liveScreen);
    QFETCH(QRect, place);
    QFETCH(int, state);
    QScreen* mainOn = ScreenNamed(mainScreen);
    QScreen* liveOn = ScreenNamed(liveScreen);
    QVERIFY(StartOn(mainOn));
    Form().MenuLiveResponse->trigger();
    LiveResponseWindow* live = Form().LiveResponse;
    QVERIFY(live && live->isVisible());
    const QSize frame = live->frameGeometry().size() - live->size();
    live->windowHandle()->setScreen(liveOn);
    live->resize(place.size() - frame);
    live->move(liveOn->geometry().topLeft() + place.topLeft());
    QTRY_COMPARE(live->frameGeometry(), place.translated(liveOn->geometry().topLeft()));
    const QPoint fromMain = live->frameGeometry().topLeft() - Form().frameGeometry().topLeft();
    if (state != Qt::WindowNoState) {
        live->setWindowState(Qt::WindowStates(state));
        QTRY_VERIFY(live->windowState().testFlag(Qt::WindowState(state)));
        QTRY_VERIFY(live->width() > place.width());
    }
    Form().close();
    fixture_.form.reset();

    QVERIFY(StartOn(mainOn));
    LiveResponseWindow* again = Form().LiveResponse;
    QVERIFY(again && again->isVisible());
    QTRY_COMPARE(int(again->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)), state);
    QCOMPARE(again->screen()->name(), liveScreen);
    if (state != Qt::WindowNoState) {
        QTRY_VERIFY(again->width() > place.width());
        again->setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(again->size(), place.size() - frame);
    }
    QTRY_COMPARE(again->frameGeometry().topLeft() - Form().frameGeometry().topLeft(), fromMain);
    QCOMPARE(again->size(), place.size() - frame);
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

// Closed, the main window moved, opened again: beside the main window as
// it was, not where it was on the desktop.
void TestLivePlacement::reopenedBesideTheMovedMainWindow()
{
    QScreen* on = ScreenNamed("monitor 2560x1440");
    QVERIFY(StartOn(on));
    TNeuronModelMainForm& form = Form();
    form.MenuLiveResponse->trigger();
    LiveResponseWindow* live = form.LiveResponse;
    QVERIFY(live && live->isVisible());
    QTRY_VERIFY(live->frameGeometry().left() > form.frameGeometry().right());
    const QPoint fromMain = live->frameGeometry().topLeft() - form.frameGeometry().topLeft();
    live->close();
    QVERIFY(!live->isVisible());
    const QPoint moved = form.pos() + QPoint(-150, 200);
    form.move(moved);
    QTRY_COMPARE(form.pos(), moved);
    form.MenuLiveResponse->trigger();
    QVERIFY(live->isVisible());
    QTRY_COMPARE(live->frameGeometry().topLeft() - form.frameGeometry().topLeft(), fromMain);
}

// For a projector: F11 (or the pictures' menu item) fills the screen and
// Escape leaves it before it closes anything; the text follows the window
// and the user's size on top (Ctrl+plus, Ctrl+minus, Ctrl+0, Ctrl+wheel),
// kept for the next start.
void TestLivePlacement::projectorModeAndTextSize()
{
    QScreen* on = ScreenNamed("monitor 1920x1080");
    QVERIFY(StartOn(on));
    Form().MenuLiveResponse->trigger();
    LiveResponseWindow* live = Form().LiveResponse;
    QVERIFY(live && QTest::qWaitForWindowExposed(live));
    auto numberPixels = [live] { return QFontInfo(live->AverageNumber->font()).pixelSize(); };
    auto captionPixels = [live] { return QFontInfo(live->AverageCaption->font()).pixelSize(); };
    auto plotText = [live] {
        return tessivo::LivePlotStyleFor(live->PSTHPlot->width(), live->PSTHPlot->height(), live->TextScale())
            .textPixels;
    };
    const int number = numberPixels();
    const int caption = captionPixels();

    live->AverageNumber->setFocus();
    QTest::keyClick(live, Qt::Key_F11);
    QTRY_VERIFY(live->isFullScreen());
    QVERIFY(live->FullScreenAction->isChecked());
    // Following the window: everything larger, from the number to the axes.
    // (1080 rows against the 600 of a desktop's window: 1.8 times.)
    QTRY_VERIFY2(numberPixels() * 10 >= number * 17, qPrintable(QString("%1 %2").arg(number).arg(numberPixels())));
    QVERIFY2(captionPixels() * 10 >= caption * 17, qPrintable(QString("%1 %2").arg(caption).arg(captionPixels())));
    QTRY_COMPARE(live->PSTHPlot->Picture().size(), live->PSTHPlot->size());
    const int plotFull = plotText();
    QVERIFY(plotFull >= 20);
    QTest::keyClick(live, Qt::Key_Escape);
    QTRY_VERIFY(!live->isFullScreen());
    QVERIFY(live->isVisible());
    QTRY_COMPARE(numberPixels(), number);

    // The user's size on top.
    QTest::keyClick(live, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(live->TextScale(), 1.25);
    QVERIFY(numberPixels() > number && captionPixels() > caption);
    QTest::keyClick(live, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(live, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(live->TextScale(), 0.8);
    QTest::keyClick(live, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(live->TextScale(), 1.0);
    QCOMPARE(numberPixels(), number);
    QWheelEvent wheel(QPointF(10, 10), live->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(live, &wheel);
    QCOMPARE(live->TextScale(), 1.5625);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(live, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(live->TextScale(), LiveResponseWindow::kLargestTextScale);
    live->FullScreenAction->trigger();
    QTRY_VERIFY(live->isFullScreen());
    live->FullScreenAction->trigger();
    QTRY_VERIFY(!live->isFullScreen());

    Form().close();
    fixture_.form.reset();
    QVERIFY(StartOn(on));
    QVERIFY(Form().LiveResponse);
    QCOMPARE(Form().LiveResponse->TextScale(), LiveResponseWindow::kLargestTextScale);
}

void TestLivePlacement::wholeOnAScreenAfterAChangeOfScreens()
{
    QScreen* big = ScreenNamed("monitor 2560x1440");
    QScreen* small = ScreenNamed("projector 1024x768");
    QVERIFY(StartOn(big));
    Form().MenuLiveResponse->trigger();
    LiveResponseWindow* live = Form().LiveResponse;
    // Large on the big screen, then taken to the projector, hanging over
    // its edges; the window system tells it the screen changed.
    live->resize(1400, 1200);
    live->move(small->geometry().topLeft() + QPoint(300, 100));
    QTRY_COMPARE(live->pos(), small->geometry().topLeft() + QPoint(300, 100));
    QVERIFY(!small->availableGeometry().contains(live->frameGeometry()));
    live->windowHandle()->setScreen(small);
    QTRY_VERIFY(small->availableGeometry().contains(live->frameGeometry()));
    // The same after a move within one screen, when asked.
    live->move(small->geometry().topLeft() + QPoint(-200, 500));
    QTRY_COMPARE(live->pos(), small->geometry().topLeft() + QPoint(-200, 500));
    Form().KeepLiveResponseOnScreen();
    QTRY_VERIFY(
        QGuiApplication::screenAt(live->frameGeometry().center())->availableGeometry().contains(live->frameGeometry()));
}

void TestLivePlacement::readableMaximisedOnAProjector()
{
    QScreen* on = ScreenNamed("monitor 1920x1080");
    QVERIFY(StartOn(on));
    Form().MenuLiveResponse->trigger();
    LiveResponseWindow* live = Form().LiveResponse;
    live->showMaximized();
    QTRY_VERIFY(live->width() > 1800);
    // The field beside the plots.
    QTRY_VERIFY(live->FieldPicture->geometry().right() < live->PSTHPlot->geometry().left());
    QTRY_COMPARE(live->PSTHPlot->Picture().size(), live->PSTHPlot->size());
    // Drawn again the same way to know where the time axis's numbers are,
    // then measured in what the window shows.
    QImage same(live->PSTHPlot->size(), QImage::Format_RGB32);
    const tessivo::LivePlotGeometry f = tessivo::DrawLivePSTHPlot(
        same, tessivo::LivePSTHPlotInputs(live->Model().State()), "", tessivo::RoundedDecimalLabels('.'));
    const QImage shown = live->PSTHPlot->Picture().convertToFormat(QImage::Format_RGB32);
    int first = -1, last = -1;
    for (int y = int(f.area.bottom()) + f.style.tick + 1; y < shown.height(); ++y) {
        bool ink = false;
        for (int x = int(f.area.left()); x < int(f.area.right()) && !ink; ++x) {
            const QColor c = shown.pixelColor(x, y);
            ink = c.red() < 90 && c.green() < 90 && c.blue() < 90;
        }
        if (ink && first < 0)
            first = y;
        else if (!ink && first >= 0) {
            last = y - 1;
            break;
        }
    }
    QVERIFY(first >= 0);
    QVERIFY2(last - first + 1 >= 18, qPrintable(QString("numbers %1 px high").arg(last - first + 1)));
}

void TestLivePlacement::defaultPlaceRules_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("expected");
    // The main window 1041 x 694 with its frame; its controls from 524 on.
    QTest::addRow("room on the right") << QRect(0, 0, 1920, 1050) << QRect(100, 50, 1041, 694)
                                       << QRect(1149, 50, 624, 694);
    QTest::addRow("room on the left only")
        << QRect(0, 0, 1920, 1050) << QRect(870, 50, 1041, 694) << QRect(238, 50, 624, 694);
    QTest::addRow("right, narrower than asked")
        << QRect(0, 0, 1700, 900) << QRect(100, 50, 1041, 694) << QRect(1149, 50, 551, 694);
    QTest::addRow("no room: over the output image")
        << QRect(0, 0, 1366, 740) << QRect(162, 20, 1041, 694) << QRect(162, 45, 524, 694);
    QTest::addRow("projector: down to the screen's bottom")
        << QRect(0, 0, 1024, 740) << QRect(0, 0, 1024, 740) << QRect(0, 25, 524, 715);
}

void TestLivePlacement::defaultPlaceRules()
{
    QFETCH(QRect, available);
    QFETCH(QRect, main);
    QFETCH(QRect, expected);
    tessivo::ui::LivePlaceInputs in;
    in.available = available;
    in.mainFrame = main;
    in.controls = QRect(QPoint(main.left() + 524, main.top() + 25), main.bottomRight());
    in.outputArea = QRect(QPoint(main.left(), main.top() + 25), QPoint(main.left() + 523, main.bottom()));
    in.frame = QSize(4, 24);
    in.minimum = QSize(440, 600);
    in.wanted = QSize(620, 600);
    const QRect placed = tessivo::ui::DefaultLivePlace(in);
    QCOMPARE(placed, expected);
    QVERIFY(!placed.intersects(in.controls));
    QVERIFY(available.contains(placed));
}

void TestLivePlacement::fittedRectangleStaysOnTheArea_data()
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

void TestLivePlacement::fittedRectangleStaysOnTheArea()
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

// On the 1024 x 768 projector the main window is whole and needs no scroll
// bar: its margins and the gap before the pages close up, every tab is
// whole, a click on a tab moves nothing, and the live window covers no
// control. On a screen with room the layout is the designed one.
void TestLivePlacement::wholeOnAProjectorWithoutScrolling()
{
    QScreen* projector = ScreenNamed("projector 1024x768");
    QVERIFY(StartOn(projector));
    TNeuronModelMainForm& form = Form();
    QTRY_VERIFY(projector->availableGeometry().contains(form.frameGeometry()));
    const tessivo::ui::ScreenFit* fit = form.ClientAreaFit;
    QTRY_VERIFY(!fit->HorizontalBar()->isVisible() && !fit->VerticalBar()->isVisible());
    QVERIFY(form.ClientAreaFit->ClientSize().width() < 1035);
    const int top = form.MainMenu1->geometry().bottom() + 1;
    const QRect window(0, top, form.width(), form.height() - top);
    auto whole = [&](const QWidget* w) { return window.contains(QRect(w->mapTo(&form, QPoint(0, 0)), w->size())); };
    for (QObject* child : form.ClientArea->children()) {
        const auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isHidden())
            QVERIFY2(whole(w), qPrintable(w->objectName()));
    }
    // The controls keep their sizes; only the empty stretches gave way.
    QCOMPARE(form.NeuronPageControl->size(), QSize(506, 615));
    QCOMPARE(form.OutputImage->size(), QSize(500, 500));
    QVERIFY(form.NeuronPageControl->x() >= form.OutputImage->geometry().right() + 1 + 4);
    QTabBar* tabs = form.NeuronPageControl->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab(tabs->mapTo(&form, tabs->tabRect(i).topLeft()), tabs->tabRect(i).size());
        QVERIFY2(window.contains(tab) && tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
    }

    form.MenuLiveResponse->trigger();
    LiveResponseWindow* live = form.LiveResponse;
    QVERIFY(live && live->isVisible());
    const QRect client = form.ClientArea->geometry();
    for (int i = tabs->count() - 1; i >= 0; --i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QTRY_COMPARE(form.NeuronPageControl->currentIndex(), i);
        QCOMPARE(form.ClientArea->geometry(), client);
        QVERIFY(!live->frameGeometry().intersects(form.LivePlaceInputs().controls));
        QVERIFY(form.LivePlaceInputs().controls.contains(
            QRect(form.NeuronPageControl->mapToGlobal(QPoint(0, 0)), form.NeuronPageControl->size())));
    }
    form.close();
    fixture_.form.reset();

    QVERIFY(StartOn(ScreenNamed("monitor 1920x1080")));
    QCOMPARE(Form().ClientAreaFit->ClientSize(), QSize(1035, 640));
    QCOMPARE(Form().NeuronPageControl->geometry(), QRect(521, 8, 506, 615));
    QCOMPARE(Form().OutputImage->pos(), QPoint(8, 8));
    QCOMPARE(Form().Label3->pos(), QPoint(304, 520));
}

QTEST_MAIN(TestLivePlacement)
#include "tst_live_placement.moc"

// What the live response window keeps of what it shows: its plots copied,
// saved as PNG (as shown and at double size) and as SVG, the PSTH and the
// strip chart's points as CSV.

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

#include <cmath>
#include <cstring>
#include <vector>

using tessivo::ui::LiveResponseWindow;
using tessivo::ui::PlotView;

namespace {

} // namespace

class TestLiveKeep : public QObject {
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
    void cleanup() { fixture_.End(); }

    void keepsWhatItShows();
    void keepsPlotsForSlides();
    void keepsPlotsAtASlideWidth();

private:
    TNeuronModelMainForm& Form() { return *fixture_.form; }
    LiveResponseWindow& OpenLive()
    {
        Form().MenuLiveResponse->trigger();
        return *Form().LiveResponse;
    }

    WindowFixture fixture_;
};

// Copy and save of the two plots, and the strip's points as CSV, from the
// "Keep" button's menu and the plots' context menus, through the main
// window's save dialog; a folder that cannot take a file gives the message
// the other exports give and leaves nothing behind.
void TestLiveKeep::keepsWhatItShows()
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
void TestLiveKeep::keepsPlotsForSlides()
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

// At the widths slides and screens use: the picture shown, scaled (text and
// lines in the same places, only larger), from the same menus.
void TestLiveKeep::keepsPlotsAtASlideWidth()
{
    LiveResponseWindow& live = OpenLive();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QList<QAction*> kept = live.KeepButton->menu()->actions();
    QVERIFY(kept.contains(live.SavePSTHPlotAtWidthMenu->menuAction()));
    QVERIFY(kept.contains(live.SaveStripChartAtWidthMenu->menuAction()));
    QVERIFY(live.PSTHPlot->actions().contains(live.SavePSTHPlotAtWidthMenu->menuAction()));
    QVERIFY(live.StripChart->actions().contains(live.SaveStripChartAtWidthMenu->menuAction()));

    auto yellow = [](const QImage& image) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        qint64 count = 0;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                count += (rgb.pixel(x, y) & 0xFFFFFFu) == 0xFFFF00u;
        return count;
    };
    struct Case {
        QList<QAction*> actions;
        PlotView* plot;
    };
    for (const Case& c : {Case{live.SavePSTHPlotAtWidthActions, live.PSTHPlot},
                          Case{live.SaveStripChartAtWidthActions, live.StripChart}}) {
        QCOMPARE(c.actions.size(), 3);
        for (QAction* action : c.actions) {
            const int width = action->data().toInt();
            QVERIFY(width == 1280 || width == 1920 || width == 3840);
            QVERIFY(action->text().startsWith(QString::number(width)));
            fixture_.dialogs->answers << FakeDialogs::Answer{folder.filePath("slide.jpg"), 1};
            action->trigger();
            QCOMPARE(fixture_.dialogs->requests.last().filter, QString("PNG image (*.png)|*.png|"));
            const QImage saved(folder.filePath("slide.png"));
            const QSize shown = c.plot->size();
            QCOMPARE(saved.size(), QSize(width, int(std::lround(shown.height() * double(width) / shown.width()))));
            if (c.plot == live.PSTHPlot) {
                // The bars cover the shown picture's share of it.
                const double k = double(width) / shown.width();
                const double ratio = double(yellow(saved)) / double(qMax<qint64>(1, yellow(c.plot->Picture())));
                QVERIFY2(ratio > 0.85 * k * k && ratio < 1.15 * k * k, qPrintable(QString::number(ratio / (k * k))));
            }
            QVERIFY(QFile::remove(folder.filePath("slide.png")));
        }
    }

    // At the width shown, the picture is the one shown.
    const auto psth = [&live](QPaintDevice& device) { live.PaintPSTH(device); };
    QImage direct(live.PSTHPlot->size(), QImage::Format_RGB32);
    live.PaintPSTH(direct);
    const QImage same = tessivo::ui::PictureAtWidth(psth, live.PSTHPlot->size(), live.PSTHPlot->width());
    QCOMPARE(same.size(), direct.size());
    qint64 differing = 0;
    for (int y = 0; y < same.height(); ++y)
        for (int x = 0; x < same.width(); ++x)
            differing += same.pixel(x, y) != direct.pixel(x, y);
    QVERIFY2(differing * 100 < qint64(same.width()) * same.height(), qPrintable(QString::number(differing)));
    QVERIFY(tessivo::ui::PictureAtWidth(psth, QSize(), 1280).isNull());
    QVERIFY(fixture_.dialogs->messages.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestLiveKeep)
#include "tst_live_keep.moc"

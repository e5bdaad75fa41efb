// Keeping what the live window showed: its two plots to the clipboard, to
// PNG files (as shown, at double size or at a slide's width) or to SVG
// files, and the
// PSTH's bins and the strip chart's points to CSV files. Files are written
// as the main window's exports write theirs (whole or not at all, through
// the same save dialog), and a failure is reported the same way, by the
// error guard's message.

#include "ui/live/live_response_window.h"

#include "files/atomic_file.h"
#include "files/export.h"
#include "files/parameter_file.h"
#include "image_files/image_file.h"
#include "base/scope_exit.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/event_guard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPicture>
#include <QToolButton>

#include <cmath>

namespace tessivo::ui {

namespace {

auto BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return ScopeExit([] { QApplication::restoreOverrideCursor(); });
}

FileDialog& LiveResponseWindowSaveDialog(LiveResponseWindow& window, std::unique_ptr<FileDialog>& own)
{
    if (window.SaveDialog)
        return *window.SaveDialog;
    if (!own)
        own = std::make_unique<FileDialog>(FileDialog::Kind::Save, QString());
    return *own;
}

} // namespace

QImage PictureAtWidth(const std::function<void(QPaintDevice&)>& paint, QSize shown, int width)
{
    if (shown.isEmpty() || width <= 0)
        return QImage();
    // Drawn once at the size shown (so the text and lines are those of the
    // window), then played back scaled: the same picture, only sharper.
    QPicture recorded;
    recorded.setBoundingRect(QRect(QPoint(0, 0), shown));
    paint(recorded);
    const double scale = double(width) / double(shown.width());
    const int height = std::max(1, int(std::lround(double(shown.height()) * scale)));
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.scale(scale, double(height) / double(shown.height()));
    painter.drawPicture(0, 0, recorded);
    return picture;
}

void LiveResponseWindow::BuildKeepActions()
{
    auto make = [this](const QString& text, const char* name, std::function<void()> run) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [run = std::move(run)] { RunGuarded(run); });
        return action;
    };
    CopyPSTHPlotAction = make(QStringLiteral("Copy PSTH plot"), "CopyPSTHPlotAction",
                              [this] { QGuiApplication::clipboard()->setImage(PSTHPlot->Picture()); });
    SavePSTHPlotAction = make(QStringLiteral("Save PSTH plot as PNG..."), "SavePSTHPlotAction",
                              [this] { SavePicture(PSTHPlot->Picture()); });
    CopyStripChartAction = make(QStringLiteral("Copy strip chart"), "CopyStripChartAction",
                                [this] { QGuiApplication::clipboard()->setImage(StripChart->Picture()); });
    SaveStripChartAction = make(QStringLiteral("Save strip chart as PNG..."), "SaveStripChartAction",
                                [this] { SavePicture(StripChart->Picture()); });
    SaveStripPointsAction = make(QStringLiteral("Save strip chart points as CSV..."), "SaveStripPointsAction",
                                 [this] { SaveStripPoints(); });
    const auto psth = [this](QPaintDevice& device) { PaintPSTH(device); };
    const auto strip = [this](QPaintDevice& device) { PaintStrip(device); };
    SavePSTHPlotLargeAction = make(QStringLiteral("Save PSTH plot as PNG at double size..."), "SavePSTHPlotLargeAction",
                                   [this, psth] { SaveLargePicture(psth, PSTHPlot->size()); });
    SavePSTHPlotSvgAction = make(QStringLiteral("Save PSTH plot as SVG..."), "SavePSTHPlotSvgAction",
                                 [this, psth] { SaveSvg(psth, PSTHPlot->size(), "Live PSTH"); });
    SavePSTHBinsAction = make(QStringLiteral("Save PSTH as CSV..."), "SavePSTHBinsAction", [this] { SavePSTHBins(); });
    SaveStripChartLargeAction =
        make(QStringLiteral("Save strip chart as PNG at double size..."), "SaveStripChartLargeAction",
             [this, strip] { SaveLargePicture(strip, StripChart->size()); });
    SaveStripChartSvgAction = make(QStringLiteral("Save strip chart as SVG..."), "SaveStripChartSvgAction",
                                   [this, strip] { SaveSvg(strip, StripChart->size(), "Average over time"); });

    // For slides and posters: the picture at the width a projector or a
    // screen shows it whole, the same drawing scaled.
    auto atWidths = [this, &make](const QString& title, const char* name, QList<QAction*>& actions,
                                  const std::function<void(QPaintDevice&)>& paint, PlotView* plot) {
        auto* menu = new QMenu(title, this);
        menu->setObjectName(QString::fromLatin1(name));
        for (int width : kSlideWidths) {
            QAction* action =
                make(QStringLiteral("%1 pixels wide...").arg(width),
                     qPrintable(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(width)),
                     [this, paint, plot, width] { SavePicture(PictureAtWidth(paint, plot->size(), width)); });
            action->setData(width);
            menu->addAction(action);
            actions.append(action);
        }
        return menu;
    };
    SavePSTHPlotAtWidthMenu = atWidths(QStringLiteral("Save PSTH plot as PNG at a width"), "SavePSTHPlotAtWidth",
                                       SavePSTHPlotAtWidthActions, psth, PSTHPlot);
    SaveStripChartAtWidthMenu = atWidths(QStringLiteral("Save strip chart as PNG at a width"), "SaveStripChartAtWidth",
                                         SaveStripChartAtWidthActions, strip, StripChart);

    // Right-click on a plot offers what can be kept of it.
    PSTHPlot->setContextMenuPolicy(Qt::ActionsContextMenu);
    const QList<QAction*> psthActions = {CopyPSTHPlotAction,      SavePSTHPlotAction,
                                         SavePSTHPlotLargeAction, SavePSTHPlotAtWidthMenu->menuAction(),
                                         SavePSTHPlotSvgAction,   SavePSTHBinsAction};
    const QList<QAction*> stripActions = {CopyStripChartAction,      SaveStripChartAction,
                                          SaveStripChartLargeAction, SaveStripChartAtWidthMenu->menuAction(),
                                          SaveStripChartSvgAction,   SaveStripPointsAction};
    PSTHPlot->addActions(psthActions);
    StripChart->setContextMenuPolicy(Qt::ActionsContextMenu);
    StripChart->addActions(stripActions);

    KeepButton = new QToolButton(this);
    KeepButton->setObjectName(QStringLiteral("LiveKeepButton"));
    KeepButton->setText(QStringLiteral("&Keep"));
    KeepButton->setToolTip(QStringLiteral("Copy or save the plots, or save the strip chart's points"));
    KeepButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(KeepButton);
    menu->addActions(psthActions);
    menu->addSeparator();
    menu->addActions(stripActions);
    KeepButton->setMenu(menu);
}

void LiveResponseWindow::SavePicture(const QImage& shown)
{
    // What was on the screen when the command was given, not what the
    // frames draw while the dialog is open.
    const QImage picture = shown.copy();
    FileDialog& dialog = LiveResponseWindowSaveDialog(*this, ownSaveDialog_);
    dialog.Filter = QString::fromLatin1(kPngFileFilter);
    if (!dialog.Execute())
        return;
    const auto busy = BusyCursor();
    SavePngFile(picture, QFile::encodeName(dialog.FileName).toStdString());
}

void LiveResponseWindow::SaveLargePicture(const std::function<void(QPaintDevice&)>& paint, QSize shown)
{
    // Drawn now, at twice the size: text and lines grow with the picture,
    // so it reads as the window does, only sharper.
    QImage picture(shown * 2, QImage::Format_RGB32);
    paint(picture);
    SavePicture(picture);
}

void LiveResponseWindow::SaveSvg(const std::function<void(QPaintDevice&)>& paint, QSize shown, const char* title)
{
    // What is shown when the command is given, drawn once into the file's
    // text before the dialog opens.
    const std::string svg = SvgOf(paint, shown, title);
    FileDialog& dialog = LiveResponseWindowSaveDialog(*this, ownSaveDialog_);
    dialog.Filter = QString::fromLatin1(kSvgFileFilter);
    if (!dialog.Execute())
        return;
    const auto busy = BusyCursor();
    WriteFileAtomically(ReplaceExtension(QFile::encodeName(dialog.FileName).toStdString(), ".svg"), svg);
}

void LiveResponseWindow::SavePSTHBins()
{
    // The bins shown now; none while the response cannot be computed.
    const std::string csv =
        computed_ && model_.Valid() ? LivePSTHCsv(LivePSTHPlotInputs(model_.State())) : LivePSTHCsv({});
    FileDialog& dialog = LiveResponseWindowSaveDialog(*this, ownSaveDialog_);
    dialog.Filter = QString::fromLatin1(kCsvFileFilter);
    if (!dialog.Execute())
        return;
    const auto busy = BusyCursor();
    WriteFileAtomically(ReplaceExtension(QFile::encodeName(dialog.FileName).toStdString(), ".csv"), csv);
}

std::string LiveResponseWindow::StripCsv() const
{
    return StripChartCsv(strip_, Now(), kStripSeconds);
}

void LiveResponseWindow::SaveStripPoints()
{
    const std::vector<StripPoint> points = strip_;
    const double now = Now();
    FileDialog& dialog = LiveResponseWindowSaveDialog(*this, ownSaveDialog_);
    dialog.Filter = QString::fromLatin1(kCsvFileFilter);
    if (!dialog.Execute())
        return;
    const auto busy = BusyCursor();
    SaveStripChartCsv(points, now, kStripSeconds, QFile::encodeName(dialog.FileName).toStdString());
}

} // namespace tessivo::ui

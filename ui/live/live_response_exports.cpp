// Keeping what the live window showed: its two plots to the clipboard or to
// PNG files, and the strip chart's points to a CSV file. Files are written
// as the main window's exports write theirs (whole or not at all, through
// the same save dialog), and a failure is reported the same way, by the
// error guard's message.

#include "ui/live/live_response_window.h"

#include "files/export.h"
#include "image_files/image_file.h"
#include "base/scope_exit.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/event_guard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QToolButton>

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

    // Right-click on a plot offers what can be kept of it.
    PSTHPlot->setContextMenuPolicy(Qt::ActionsContextMenu);
    PSTHPlot->addActions({CopyPSTHPlotAction, SavePSTHPlotAction});
    StripChart->setContextMenuPolicy(Qt::ActionsContextMenu);
    StripChart->addActions({CopyStripChartAction, SaveStripChartAction, SaveStripPointsAction});

    KeepButton = new QToolButton(this);
    KeepButton->setObjectName(QStringLiteral("LiveKeepButton"));
    KeepButton->setText(QStringLiteral("&Keep"));
    KeepButton->setToolTip(QStringLiteral("Copy or save the plots, or save the strip chart's points"));
    KeepButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(KeepButton);
    menu->addActions({CopyPSTHPlotAction, SavePSTHPlotAction});
    menu->addSeparator();
    menu->addActions({CopyStripChartAction, SaveStripChartAction, SaveStripPointsAction});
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

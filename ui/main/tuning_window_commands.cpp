// The main window's side of the tuning curves window: the View menu's item,
// the parameters it follows and where it opens.
//
// The tuning window only reads ShownParameters(); nothing here changes the
// model, a page, an image or a flag of the main window, nor the settings
// file.

#include "ui/main/main_form.h"

#include "ui/live/live_window_place.h"
#include "ui/tuning/tuning_window.h"

#include <QAction>
#include <QTimer>

void TNeuronModelMainForm::MenuTuningCurvesClick(QObject*)
{
    // A minimised tuning window is open but not to be seen: the item brings
    // it back rather than closing it.
    if (TuningCurves && TuningCurves->isVisible() && TuningCurves->isMinimized()) {
        ShowTuningCurves(true);
        return;
    }
    ShowTuningCurves(MenuTuningCurves->isChecked());
}

void TNeuronModelMainForm::ShowTuningCurves(bool show)
{
    MenuTuningCurves->setChecked(show);
    if (!show) {
        if (TuningCurves && TuningCurves->isVisible()) {
            const bool hadKeyboard = TuningCurves->isActiveWindow();
            TuningCurves->hide();
            if (hadKeyboard && isVisible() && !isMinimized()) {
                raise();
                activateWindow();
            }
        }
        return;
    }
    if (!TuningCurves) {
        TuningCurves = new tessivo::ui::TuningWindow([this] { return ShownParameters(); }, DecimalSeparator, this);
        TuningCurves->OnClosed = [this] {
            MenuTuningCurves->setChecked(false);
            if (TuningCurves->isActiveWindow())
                QTimer::singleShot(0, this, [this] {
                    if (isVisible() && !isMinimized() && !(TuningCurves && TuningCurves->isVisible())) {
                        raise();
                        activateWindow();
                    }
                });
        };
        // One save dialog for every save command of the program.
        TuningCurves->SaveDialog = SaveDialog.get();
        // The item's keys close it again from the tuning window itself.
        auto* keys = new QAction(TuningCurves);
        keys->setShortcuts(MenuTuningCurves->Keys());
        TuningCurves->addAction(keys);
        connect(keys, &QAction::triggered, MenuTuningCurves, &QAction::trigger);
        PlaceTuningCurves();
    } else if (!TuningCurves->isVisible()) {
        PlaceTuningCurves();
    }
    if (TuningCurves->isMinimized())
        TuningCurves->setWindowState((TuningCurves->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    TuningCurves->show();
    TuningCurves->raise();
    TuningCurves->activateWindow();
}

void TNeuronModelMainForm::PlaceTuningCurves()
{
    // Where a new live window would go: beside the main window where the
    // screen has room, else over its output image.
    tessivo::ui::LivePlaceInputs in = LivePlaceInputs();
    in.frame = frameGeometry().size() - size();
    in.minimum = TuningCurves->minimumSizeHint().expandedTo(TuningCurves->minimumSize());
    in.wanted = TuningCurves->size();
    const QRect frameRect = tessivo::ui::DefaultLivePlace(in);
    TuningCurves->resize((frameRect.size() - in.frame).expandedTo(QSize(1, 1)));
    TuningCurves->move(frameRect.topLeft());
}

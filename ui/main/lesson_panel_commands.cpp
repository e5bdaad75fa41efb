// The main window's side of the lesson panel: the Help menu's item, where
// the panel opens and the one way it changes parameters, a step's set-up,
// which takes them as a loaded parameter file's values are taken.

#include "ui/main/main_form.h"

#include "base/scope_exit.h"
#include "ui/lessons/lesson_panel.h"
#include "ui/live/live_window_place.h"

void TNeuronModelMainForm::MenuLessonsClick(QObject*)
{
    ShowLessons();
}

void TNeuronModelMainForm::ShowLessons()
{
    if (!Lessons) {
        Lessons = new tessivo::ui::LessonPanel(
            [this] { return ShownParameters(); },
            [this](const tessivo::ModelParameters& parameters) { SetUpLessonStep(parameters); }, SettingsFilePath,
            this);
        // One save dialog for every save command of the program.
        Lessons->SaveDialog = SaveDialog.get();
        Lessons->OnClosed = [this] {
            if (Lessons->isActiveWindow() && isVisible() && !isMinimized()) {
                raise();
                activateWindow();
            }
        };
        PlaceLessons();
    } else if (!Lessons->isVisible()) {
        PlaceLessons();
    }
    if (Lessons->isMinimized())
        Lessons->setWindowState((Lessons->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    Lessons->show();
    Lessons->raise();
    Lessons->activateWindow();
}

void TNeuronModelMainForm::PlaceLessons()
{
    // Where a new live window would go: beside the main window where the
    // screen has room, else over its output image, never over its controls.
    tessivo::ui::LivePlaceInputs in = LivePlaceInputs();
    in.frame = frameGeometry().size() - size();
    in.minimum = Lessons->minimumSizeHint().expandedTo(Lessons->minimumSize());
    in.wanted = Lessons->size();
    const QRect frameRect = tessivo::ui::DefaultLivePlace(in);
    Lessons->resize((frameRect.size() - in.frame).expandedTo(QSize(1, 1)));
    Lessons->move(frameRect.topLeft());
}

void TNeuronModelMainForm::SetUpLessonStep(const tessivo::ModelParameters& parameters)
{
    if (!Simulator)
        return; // the window has closed
    static_cast<tessivo::ModelParameters&>(State) = parameters;
    setWindowTitle(kLoadingCaption);
    // As after a load: a failed computation ends the command, and the
    // caption goes back either way.
    const tessivo::ScopeExit loaded([this] { setWindowTitle(kCaption); });
    ApplyNeuronParameters();
}

void TNeuronModelMainForm::HideLessonsAtClose()
{
    if (!Lessons)
        return;
    Lessons->hide();
    // The main window's dialogs are released at close.
    Lessons->SaveDialog = nullptr;
}

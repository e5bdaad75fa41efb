// The variable-radius experiment's Run and Stop buttons: the window's side of
// a run (the range order, the controls' states, the busy cursor and the way
// back to idle) around the simulation's own steps, which a timer takes from
// the event loop a few at a time.

#include "model/simulation.h"
#include "base/math.h"
#include "session/control_rules.h"
#include "ui/access/announcer.h"
#include "ui/main/main_form.h"
#include "ui/toolkit/event_guard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace {

// How long one tick steps before the window's events get their turn: short
// enough that a click or a key is answered at once, long enough that most
// of the time goes into the steps rather than into showing them.
constexpr qint64 kTickMilliseconds = 12;

// Controls that would change the run under way are off while it runs; Stop
// is on only then. Everything else stays live between the steps. The button
// that turns on first takes the focus from the one about to turn off, so
// the keyboard stays where the user is (on Stop during a run, on Run after).
void ShowExperimentRunning(TNeuronModelMainForm& f, bool running)
{
    QWidget* run = f.CircularStimulusOfVariableRadiusExperimentButton;
    QWidget* stop = f.StopCircularStimulusOfVariableRadiusExperimentButton;
    QWidget* on = running ? stop : run;
    QWidget* off = running ? run : stop;
    on->setEnabled(true);
    if (off->hasFocus())
        on->setFocus(Qt::OtherFocusReason);
    off->setEnabled(false);
    f.ResetCircularExperimentButton->setEnabled(!running);
    f.PSTHbeginTrackBar->setEnabled(!running);
    f.PSTHendTrackBar->setEnabled(!running);
    f.PSTHbeginLabeledEdit->setEnabled(!running);
    f.PSTHendLabeledEdit->setEnabled(!running);
}

// The window's part in a run: the radius goes through its track bar, Stop
// is its button, the step reads the field's texts as they stand, and every
// step is shown as it is computed.
class WindowExperimentControl : public tessivo::ExperimentControl {
public:
    explicit WindowExperimentControl(TNeuronModelMainForm& form) : f_(form) { }

    int RadiusPosition(const tessivo::ModelParameters& p) override { return f_.StimulusRadiusPosition(p); }
    void MoveRadius(tessivo::ModelParameters& p, int position) override { f_.SetStimulusRadiusPosition(p, position); }
    bool StopRequested() override { return f_.ExperimentStopRequested; }
    tessivo::FieldInputTexts StepFieldInputs() override { return f_.FieldInputs(); }
    void StepDone(const tessivo::ComputationReport& step, int percent) override
    {
        const tessivo::ComputationReport shown = step;
        f_.ShowReport(shown);
        f_.SetExperimentProgress(percent);
    }

private:
    TNeuronModelMainForm& f_;
};

} // namespace

void TNeuronModelMainForm::CircularStimulusOfVariableRadiusExperimentButtonClick(QObject*)
{
    // One run at a time: Run is only disabled for the user.
    if (ExperimentRunning || !Simulator)
        return;

    // The range is averaged from its lower end up: reversed bars swap, and
    // their change handlers (run also where a bar did not move) write the
    // ends, fields and markers from the new positions.
    if (tessivo::session::OrderAveragingRange(State, PSTHbeginTrackBar->Position(), PSTHendTrackBar->Position())) {
        PSTHbeginTrackBar->SetPosition(State.PSTHBegin);
        PSTHendTrackBar->SetPosition(State.PSTHEnd);
        PSTHbeginTrackBarChange(this);
        PSTHendTrackBarChange(this);
    }

    ShowExperimentRunning(*this, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExperimentRunning = true;
    // A Stop clicked while no run was going must not end this one before
    // its first step.
    ExperimentStopRequested = false;

    ClearExperimentTable();
    SetExperimentProgress(0);
    WindowExperimentControl control(*this);
    try {
        Simulator->BeginExperiment(control);
    } catch (...) {
        // Its error is reported once the window is idle again.
        ShowComputed();
        ShowExperimentIdle(false);
        throw;
    }
    if (!ExperimentTimer) {
        ExperimentTimer = new QTimer(this);
        ExperimentTimer->setSingleShot(true);
        ExperimentTimer->setInterval(0);
        connect(ExperimentTimer, &QTimer::timeout, this,
                [this] { tessivo::ui::RunGuarded([this] { ExperimentTick(); }); });
    }
    ExperimentTimer->start();
}

void TNeuronModelMainForm::ExperimentTick()
{
    if (!ExperimentRunning || !Simulator)
        return;
    // Armed again only when this tick leaves steps to take: a message box
    // shown by a step lets events in, and the run must not step inside itself.
    ExperimentTimer->stop();
    WindowExperimentControl control(*this);
    QElapsedTimer spent;
    spent.start();
    bool more = true;
    try {
        while (more && spent.elapsed() < kTickMilliseconds)
            more = Simulator->StepExperiment(control);
        // A step measures its average only and leaves the arrays and
        // pictures for later; the window's handlers come next and must find
        // them finished.
        if (more)
            Simulator->CompletePendingWork();
    } catch (...) {
        // A step whose computation failed ends the run: what it made is
        // shown, the window goes back to idle, and then its error comes
        // (no sentence for the run).
        ShowComputed();
        ShowExperimentIdle(false);
        throw;
    }
    if (more) {
        ExperimentTimer->start();
        return;
    }
    // The last step's report was shown with the step; this one is the plot,
    // shown with the table once the run has ended.
    ShowComputed();
    ExperimentStopRequested = false;
    SetExperimentProgress(100);
    FillExperimentTable(State, tessivo::Floor(State.RadiusOfReceptiveField) - 1);
    ShowExperimentIdle(true);
}

void TNeuronModelMainForm::ShowExperimentIdle(bool sayResult)
{
    if (ExperimentTimer)
        ExperimentTimer->stop();
    // Said only for a run that ended or was stopped, not for one that
    // failed (its error comes instead). A run that went all the way left
    // the radius at the field's edge.
    const bool stopped =
        ExperimentStopRequested || double(RadiusOfStimulusTrackBar->Position()) < State.RadiusOfReceptiveField;
    if (sayResult)
        tessivo::ui::Announce(*this, stopped ? tessivo::ui::Result::ExperimentStopped
                                             : tessivo::ui::Result::ExperimentFinished);
    State.PSTHDisplayMode = true;
    ExperimentStopRequested = false;
    ShowExperimentRunning(*this, false);
    QApplication::restoreOverrideCursor();
    ExperimentRunning = false;
}

void TNeuronModelMainForm::StopCircularStimulusOfVariableRadiusExperimentButtonClick(QObject*)
{
    ExperimentStopRequested = true;
}

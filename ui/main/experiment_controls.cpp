// The variable-radius experiment's Run and Stop buttons: the window's side of
// a run (the range order, the controls' states, the busy cursor and the way
// back to idle) around the simulation's own steps.

#include "base/scope_exit.h"
#include "model/simulation.h"
#include "base/math.h"
#include "ui/access/announcer.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QMetaObject>
#include <QProgressBar>

#include <exception>
#include <utility>

namespace {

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
// is its button, every step is shown as it is computed, and the window's
// events are processed after it.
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
        f_.ProcessEvents();
    }

private:
    TNeuronModelMainForm& f_;
};

} // namespace

void TNeuronModelMainForm::CircularStimulusOfVariableRadiusExperimentButtonClick(QObject*)
{
    // One run at a time: the steps process events, and Run is only disabled
    // for the user.
    if (ExperimentRunning || !Simulator)
        return;

    // The range is averaged from its lower end up.
    if (PSTHendTrackBar->Position() < PSTHbeginTrackBar->Position()) {
        const int begin = PSTHbeginTrackBar->Position();
        PSTHbeginTrackBar->SetPosition(PSTHendTrackBar->Position());
        PSTHendTrackBar->SetPosition(begin);
        PSTHbeginTrackBarChange(this);
        PSTHendTrackBarChange(this);
    }

    ShowExperimentRunning(*this, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExperimentRunning = true;
    // A Stop clicked while no run was going must not end this one before
    // its first step.
    ExperimentStopRequested = false;

    // Back to idle however the run ends: after all its steps, after a stop,
    // or after a step whose computation failed (its error is reported once
    // the window is idle again).
    const tessivo::ScopeExit idle([this] {
        // Said only for a run that ended or was stopped, not for one that
        // failed (its error comes instead).
        // A run that went all the way left the radius at the field's edge.
        const bool stopped =
            ExperimentStopRequested || double(RadiusOfStimulusTrackBar->Position()) < State.RadiusOfReceptiveField;
        if (!std::uncaught_exceptions())
            tessivo::ui::Announce(*this, stopped ? tessivo::ui::Result::ExperimentStopped
                                                 : tessivo::ui::Result::ExperimentFinished);
        State.PSTHDisplayMode = true;
        ExperimentStopRequested = false;
        ShowExperimentRunning(*this, false);
        QApplication::restoreOverrideCursor();
        ExperimentRunning = false;
        // A close asked for during the run was put off until now, so that
        // no step paints into released images.
        if (std::exchange(closeAfterExperiment_, false))
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });

    ClearExperimentTable();
    SetExperimentProgress(0);
    WindowExperimentControl control(*this);
    Compute([&] { Simulator->RunExperiment(control); });
    // The last step's report was shown with the step; this one is the plot,
    // shown with the table once the run has ended.
    ExperimentStopRequested = false;
    SetExperimentProgress(100);
    FillExperimentTable(State, tessivo::Floor(State.RadiusOfReceptiveField) - 1);
}

void TNeuronModelMainForm::StopCircularStimulusOfVariableRadiusExperimentButtonClick(QObject*)
{
    ExperimentStopRequested = true;
}

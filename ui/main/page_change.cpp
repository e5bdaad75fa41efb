// Page switching. The output image shows the result of the page in front.
// Switching pages recomputes only a result that no longer matches the
// parameters; the About page changes nothing, so leaving it shows the
// previous page's picture.

#include "ui/main/main_form.h"

#include "base/scope_exit.h"
#include "model/simulation.h"

namespace {

// The window shows the busy cursor while a page catches up, and the default
// one afterwards, also when the computation fails.
auto BusyWindowCursor(QWidget* window)
{
    window->setCursor(Qt::WaitCursor);
    return tessivo::ScopeExit([window] { window->unsetCursor(); });
}

} // namespace

void TNeuronModelMainForm::NeuronPageControlChange(QObject*)
{
    if (!Simulator || !Images)
        return; // the window has closed
    const auto busy = BusyWindowCursor(this);
    tessivo::ModelState& s = State;
    QWidget* page = NeuronPageControl->ActivePage();
    if (page == ReceptiveFieldTabSheet) {
        s.ActivePage = tessivo::ReceptiveFieldPage;
        Simulator->SetShownPage(tessivo::ReceptiveFieldPage);
        if (s.ReceptiveFieldStale)
            CreateNeuronButtonClick(this);
        else
            ShowImage(Images->ReceptiveFieldImage);
    } else if (page == StimulusTabSheet) {
        s.PSTHDisplayMode = true;
        s.ActivePage = tessivo::StimulusPage;
        Simulator->SetShownPage(tessivo::StimulusPage);
        if (s.StimulusStale)
            CreateStimulusButtonClick(this);
        else
            ShowImage(Images->StimulusImage);
    } else if (page == PSTHTabSheet) {
        s.ActivePage = tessivo::PSTHPage;
        Simulator->SetShownPage(tessivo::PSTHPage);
        if (s.PSTHStale)
            CalculatePeriStimulusTimeHistogramButtonClick(this);
        else
            ShowImage(Images->PSTHImage);
    } else if (page == CircularStimulusOfVariableRadiusExperimentTabSheet) {
        // Only an experiment run draws this plot.
        ShowImage(Images->ExperimentImage);
        s.ActivePage = tessivo::ExperimentPage;
        Simulator->SetShownPage(tessivo::ExperimentPage);
    }
    // The About page has no picture of its own: the previous one stays.
}

// How the window shows what the computations report: the receptive
// field's radius and bar range, the picture, the PSTH and experiment
// tables, the averaging range's bounds and the experiment's progress.

#include "ui/main/main_form.h"

#include "base/decimal_text.h"
#include "model/simulation.h"
#include "paint/qt_canvas.h"
#include "session/control_rules.h"
#include "ui/main/output_preview.h"

#include <QLabel>
#include <QProgressBar>

using tessivo::tk::StringGrid;

// ---------------------------------------------------------------- showing the computations

tessivo::FieldInputTexts TNeuronModelMainForm::FieldInputs() const
{
    tessivo::FieldInputTexts inputs;
    inputs.decimalSeparator = DecimalSeparator;
    inputs.texts = std::array<std::string, 4>{RadiusOfReceptiveFieldEdit->Text().toStdString(),
                                              DistanceToSomaEdit->Text().toStdString(), SpeedEdit->Text().toStdString(),
                                              PeriodEdit->Text().toStdString()};
    return inputs;
}

void TNeuronModelMainForm::ReadReceptiveFieldInputs(tessivo::ModelState& state)
{
    FieldInputs().ReadInto(state);
}

void TNeuronModelMainForm::ShowComputed()
{
    if (!Simulator)
        return;
    // A copy: the message box below lets events in, and with them perhaps
    // another computation.
    const tessivo::ComputationReport report = Simulator->Report();
    ShowReport(report);
}

void TNeuronModelMainForm::ShowReport(const tessivo::ComputationReport& report)
{
    tessivo::ModelState& s = State;
    if (report.fieldComputed) {
        // The bar's change handler follows its move to the maximum; the
        // radius itself is the border, to the fraction.
        const double radius = s.RadiusOfReceptiveField;
        SetReceptiveFieldTrackBarRange(tessivo::Floor(s.BorderRadius));
        s.RadiusOfReceptiveField = radius;
        ShowReceptiveFieldRadius(radius);
    }
    if (report.generatorImage)
        ShowImage(*report.generatorImage);
    if (report.psthCleared > 0)
        ClearPSTHTable();
    if (report.stimulusDoesNotCover)
        ReportStimulusDoesNotCover(tessivo::kStimulusDoesNotCoverMessage);
    if (report.binsComputed)
        SetAveragingRangeBounds(s.StimulusOffBin);
    if (report.psthDrawn) {
        if (report.psthImage)
            ShowImage(*report.psthImage);
        FillPSTHTable(s);
    }
    if (report.experimentPlotDrawn && Images)
        ShowImage(Images->ExperimentImage);
}

void TNeuronModelMainForm::SetReceptiveFieldTrackBarRange(int trackBarMaximum)
{
    RadiusOfReceptiveFieldTrackBar->SetMin(0);
    RadiusOfReceptiveFieldTrackBar->SetMax(trackBarMaximum);
    RadiusOfReceptiveFieldTrackBar->SetFrequency(10);
    RadiusOfReceptiveFieldTrackBar->SetPosition(RadiusOfReceptiveFieldTrackBar->Max());
}

void TNeuronModelMainForm::ShowReceptiveFieldRadius(double radius)
{
    RadiusOfReceptiveFieldEdit->SetText(DecimalText(radius));
    // Empty and disabled until the first radius is computed; from then on
    // the field can be reached and read, but (read-only) not changed.
    RadiusOfReceptiveFieldEdit->setEnabled(true);
}

void TNeuronModelMainForm::ShowImage(const tessivo::ImageBuffer& image)
{
    tessivo::ui::ShowModelImage(*OutputImage, image);
    tessivo::ui::DescribeOutputImage(*this, image);
}

void TNeuronModelMainForm::ClearPSTHTable()
{
    const StringGrid::Batch batch(*PSTHStringGrid);
    for (int row = 1; row < PSTHStringGrid->RowCount(); ++row) {
        PSTHStringGrid->SetCell(0, row, QString());
        PSTHStringGrid->SetCell(1, row, QString());
    }
}

void TNeuronModelMainForm::FillPSTHTable(const tessivo::ModelState& state)
{
    const StringGrid::Batch batch(*PSTHStringGrid);
    for (int row = 1; row < tessivo::PSTHLength && row < PSTHStringGrid->RowCount(); ++row) {
        PSTHStringGrid->SetCell(0, row, QString::number(row));
        PSTHStringGrid->SetCell(1, row, DecimalText(state.PSTH[row]));
    }
}

void TNeuronModelMainForm::SetAveragingRangeBounds(int maximum)
{
    // New bounds clamp the positions without running the change handlers
    // (which would draw the range markers over whatever is on show). A bar
    // pulled in this way still stands for its parameter: the parameter and
    // its field take the new position, by the session's rule.
    const int begin = State.PSTHBegin;
    const int end = State.PSTHEnd;
    tessivo::session::BoundAveragingRange(State, maximum, PSTHbeginTrackBar->Position(), PSTHendTrackBar->Position());
    PSTHbeginTrackBar->SetMin(0);
    PSTHendTrackBar->SetMin(0);
    PSTHbeginTrackBar->SetMax(maximum);
    PSTHendTrackBar->SetMax(maximum);
    if (State.PSTHBegin != begin)
        PSTHbeginLabeledEdit->SetText(QString::number(State.PSTHBegin));
    if (State.PSTHEnd != end)
        PSTHendLabeledEdit->SetText(QString::number(State.PSTHEnd));
}

void TNeuronModelMainForm::ReportStimulusDoesNotCover(const std::string& message)
{
    tessivo::ui::CurrentDialogs().ShowMessage(QString::fromStdString(message));
}

int TNeuronModelMainForm::StimulusRadiusPosition(const tessivo::ModelParameters&)
{
    return RadiusOfStimulusTrackBar->Position();
}

void TNeuronModelMainForm::SetStimulusRadiusPosition(tessivo::ModelParameters&, int position)
{
    // The bar's change handler carries the position into RadiusOfStimulus.
    RadiusOfStimulusTrackBar->SetPosition(position);
}

void TNeuronModelMainForm::ClearExperimentTable()
{
    StringGrid* results = CircularStimulusOfVariableRadiusExperimentStringGrid;
    const StringGrid::Batch batch(*results);
    for (int row = 1; row < results->RowCount(); ++row) {
        results->SetCell(0, row, QString());
        results->SetCell(1, row, QString());
    }
}

void TNeuronModelMainForm::FillExperimentTable(const tessivo::ModelState& state, int lastRow)
{
    StringGrid* results = CircularStimulusOfVariableRadiusExperimentStringGrid;
    const StringGrid::Batch batch(*results);
    for (int row = 1; row <= lastRow && row < results->RowCount() && row < tessivo::ExperimentLength; ++row) {
        results->SetCell(0, row, QString::number(row));
        results->SetCell(1, row, DecimalText(state.ExperimentResults[row]));
    }
}

void TNeuronModelMainForm::SetExperimentProgress(int percent)
{
    ExperimentProgressBar->setValue(percent);
}

QString TNeuronModelMainForm::DecimalText(double value) const
{
    return QString::fromStdString(tessivo::FormatDecimal(value, DecimalSeparator));
}

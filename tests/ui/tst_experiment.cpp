// The variable-radius experiment run from its buttons: the range order, the
// controls while it runs, Stop, a failed step, closing in the middle, and
// the table and plot at the end.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "model/simulation.h"
#include "ui/main/main_form.h"
#include "paint/qt_canvas.h"

#include <QApplication>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct ControlStates {
    bool run, reset, stop, begin, end, beginField, endField;
    bool waitCursor;
};

ControlStates StatesOf(const TNeuronModelMainForm& f)
{
    const QCursor* cursor = QApplication::overrideCursor();
    return {f.CircularStimulusOfVariableRadiusExperimentButton->isEnabled(),
            f.ResetCircularExperimentButton->isEnabled(),
            f.StopCircularStimulusOfVariableRadiusExperimentButton->isEnabled(),
            f.PSTHbeginTrackBar->isEnabled(),
            f.PSTHendTrackBar->isEnabled(),
            f.PSTHbeginLabeledEdit->isEnabled(),
            f.PSTHendLabeledEdit->isEnabled(),
            cursor && cursor->shape() == Qt::WaitCursor};
}

} // namespace

class TestExperiment : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        UseOffscreenWithoutDisplay();
        qputenv("LC_ALL", "C");
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaultRunFillsTableAndPlot();
    void controlsWhileRunning();
    void reversedRangeIsSwappedFirst();
    void stopAfterAFewSteps();
    void stopClickedWhileIdleDoesNotEndTheNextRun();
    void failedStepReturnsToIdle();
    void closingDuringARunStopsItFirst();
    void handlersBetweenStepsSeeFinishedSteps();
    void clickReturnsBeforeTheFirstStep();

private:
    void OpenComputedForm();
    void ClickRun();
    // Runs `action` from the event loop, as a user's click or key comes in:
    // after the step under way and the ones its tick still takes.
    void BetweenSteps(std::function<void()> action);
    // Runs `onStep` with the radius just measured, after every step.
    void OnEachStep(std::function<void(int radius)> onStep);
    void VerifyIdle();

    WindowFixture fixture_;
    std::unique_ptr<WatchingDialogs>& dialogs_ = fixture_.dialogs;
    std::unique_ptr<TNeuronModelMainForm>& form_ = fixture_.form;
    QMetaObject::Connection stepWatch_;
};

void TestExperiment::initTestCase()
{
    QVERIFY(fixture_.Prepare());
}

void TestExperiment::init()
{
    fixture_.Begin();
}

void TestExperiment::cleanup()
{
    QObject::disconnect(stepWatch_);
    fixture_.End();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TestExperiment::OpenComputedForm()
{
    form_ = std::make_unique<TNeuronModelMainForm>();
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_COMPARE(form_->StartupDone, 1);
    // Whatever start-up showed, the defaults computed.
    form_->ResetNeuronButtonClick(form_.get());
    form_->ResetStimulusButtonClick(form_.get());
    form_->ResetPSTHButtonClick(form_.get());
    form_->ResetCircularExperimentButtonClick(form_.get());
    QCOMPARE(form_->State.RadiusOfReceptiveField, 106.0);
    QVERIFY(dialogs_->messages.isEmpty());
    form_->NeuronPageControl->SetActivePage(form_->CircularStimulusOfVariableRadiusExperimentTabSheet);
}

void TestExperiment::ClickRun()
{
    QTest::mouseClick(form_->CircularStimulusOfVariableRadiusExperimentButton, Qt::LeftButton);
    // The steps come from the event loop, after the click has returned.
    QTRY_VERIFY_WITH_TIMEOUT(!form_->ExperimentRunning, 60000);
}

void TestExperiment::BetweenSteps(std::function<void()> action)
{
    QMetaObject::invokeMethod(form_.get(), std::move(action), Qt::QueuedConnection);
}

void TestExperiment::OnEachStep(std::function<void(int radius)> onStep)
{
    // The progress bar is set right after each step, before the step's
    // events are processed; the radius bar still stands at that step.
    TNeuronModelMainForm* form = form_.get();
    stepWatch_ = connect(form->ExperimentProgressBar, &QProgressBar::valueChanged, form, [form, onStep](int) {
        if (form->ExperimentRunning)
            onStep(form->RadiusOfStimulusTrackBar->Position());
    });
}

void TestExperiment::VerifyIdle()
{
    const ControlStates idle = StatesOf(*form_);
    QVERIFY(idle.run);
    QVERIFY(idle.reset);
    QVERIFY(!idle.stop);
    QVERIFY(idle.begin && idle.end && idle.beginField && idle.endField);
    QVERIFY(!idle.waitCursor);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(form_->State.PSTHDisplayMode);
    QVERIFY(!form_->ExperimentStopRequested);
    QVERIFY(!form_->ExperimentRunning);
}

// ---------------------------------------------------------------- tests

void TestExperiment::defaultRunFillsTableAndPlot()
{
    OpenComputedForm();
    VerifyIdle(); // the window starts idle, Stop disabled
    // The same run on a model of its own, without a window.
    auto expected = std::make_unique<tessivo::ModelState>();
    tessivo::ModelImages expectedImages(&tessivo::PlotPainter());
    tessivo::ExperimentControl plain;
    expected->CopyParametersFrom(form_->State);
    expected->ActivePage = form_->State.ActivePage;
    expected->StimulusOffBin = form_->State.StimulusOffBin;
    tessivo::Simulation(*expected, expectedImages).RunExperiment(plain);

    std::vector<int> progress;
    connect(form_->ExperimentProgressBar, &QProgressBar::valueChanged, form_.get(),
            [&](int value) { progress.push_back(value); });
    ClickRun();

    QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join('|')));
    VerifyIdle();
    // Radii 0 .. 105 measured, the rest left 0.
    for (int r = 0; r < tessivo::ExperimentLength; ++r)
        QVERIFY2(form_->State.ExperimentResults[r] == expected->ExperimentResults[r], qPrintable(QString::number(r)));
    QVERIFY(form_->State.ExperimentResults[105] != 0);
    QCOMPARE(form_->State.ExperimentResults[106], 0.0);
    // Rows 1 .. 105 listed, radius 0 not.
    const tessivo::tk::StringGrid* table = form_->CircularStimulusOfVariableRadiusExperimentStringGrid;
    for (int row = 1; row <= 105; ++row) {
        QCOMPARE(table->Cell(0, row), QString::number(row));
        QCOMPARE(table->Cell(1, row),
                 QString::fromStdString(tessivo::FormatDecimal(form_->State.ExperimentResults[row], '.')));
    }
    QCOMPARE(table->Cell(0, 106), QString());
    QCOMPARE(table->Cell(1, 106), QString());
    // Floor(r * 100 / 106) for r = 0 .. 105, then 100.
    std::vector<int> expectedProgress;
    int last = 0;
    for (int r = 0; r <= 105; ++r) {
        const int percent = r * 100 / 106;
        if (percent != last)
            expectedProgress.push_back(percent);
        last = percent;
    }
    expectedProgress.push_back(100);
    QCOMPARE(progress, expectedProgress);
    // The plot is on show, whatever the page.
    QCOMPARE(form_->OutputImage->Picture(), tessivo::ToQImage(form_->Images->ExperimentImage));
    QCOMPARE(tessivo::ToQImage(form_->Images->ExperimentImage), tessivo::ToQImage(expectedImages.ExperimentImage));
    // The radius bar stands at the first radius not measured; the offsets
    // were centred.
    QCOMPARE(form_->RadiusOfStimulusTrackBar->Position(), 106);
    QCOMPARE(form_->State.RadiusOfStimulus, 106.0);
    QCOMPARE(form_->State.StimulusXOffset, 0.0);
    QCOMPARE(form_->State.StimulusYOffset, 0.0);
}

void TestExperiment::controlsWhileRunning()
{
    OpenComputedForm();
    std::vector<ControlStates> seen;
    OnEachStep([&](int) { seen.push_back(StatesOf(*form_)); });
    ClickRun();
    QVERIFY(seen.size() > 50);
    for (const ControlStates& running : seen) {
        QVERIFY(!running.run);
        QVERIFY(!running.reset);
        QVERIFY(running.stop);
        QVERIFY(!running.begin && !running.end && !running.beginField && !running.endField);
        QVERIFY(running.waitCursor);
    }
    VerifyIdle();
}

void TestExperiment::reversedRangeIsSwappedFirst()
{
    OpenComputedForm();
    QVERIFY(form_->State.StimulusOffBin >= 20);
    form_->PSTHbeginTrackBar->SetPosition(20);
    form_->PSTHendTrackBar->SetPosition(5);
    int beginDuringRun = -1;
    int endDuringRun = -1;
    OnEachStep([&](int) {
        beginDuringRun = form_->State.PSTHBegin;
        endDuringRun = form_->State.PSTHEnd;
    });
    ClickRun();
    QCOMPARE(beginDuringRun, 5);
    QCOMPARE(endDuringRun, 20);
    QCOMPARE(form_->PSTHbeginTrackBar->Position(), 5);
    QCOMPARE(form_->PSTHendTrackBar->Position(), 20);
    QCOMPARE(form_->PSTHbeginLabeledEdit->text(), QString("5"));
    QCOMPARE(form_->PSTHendLabeledEdit->text(), QString("20"));
}

void TestExperiment::stopAfterAFewSteps()
{
    OpenComputedForm();
    int stoppedAt = -1;
    OnEachStep([&](int radius) {
        if (radius == 6 && stoppedAt < 0) {
            stoppedAt = radius;
            QTest::mouseClick(form_->StopCircularStimulusOfVariableRadiusExperimentButton, Qt::LeftButton);
        }
    });
    ClickRun();
    QCOMPARE(stoppedAt, 6);
    VerifyIdle();
    QCOMPARE(form_->ExperimentProgressBar->value(), 100);
    for (int r = 0; r <= 6; ++r)
        QVERIFY2(form_->State.ExperimentResults[r] != 0, qPrintable(QString::number(r)));
    for (int r = 7; r < tessivo::ExperimentLength; ++r)
        QVERIFY2(form_->State.ExperimentResults[r] == 0, qPrintable(QString::number(r)));
    // The table still lists every radius of the field, the missed ones as 0.
    const tessivo::tk::StringGrid* table = form_->CircularStimulusOfVariableRadiusExperimentStringGrid;
    QCOMPARE(table->Cell(0, 105), QString("105"));
    QCOMPARE(table->Cell(1, 105), QString("0"));
    QVERIFY(table->Cell(1, 6) != QString("0"));
    QCOMPARE(form_->OutputImage->Picture(), tessivo::ToQImage(form_->Images->ExperimentImage));
}

void TestExperiment::stopClickedWhileIdleDoesNotEndTheNextRun()
{
    OpenComputedForm();
    form_->StopCircularStimulusOfVariableRadiusExperimentButtonClick(form_.get());
    ClickRun();
    QVERIFY(form_->State.ExperimentResults[105] != 0);
    VerifyIdle();
}

void TestExperiment::failedStepReturnsToIdle()
{
    OpenComputedForm();
    // A grating of radius 0 has stripes of width 0: the first step fails.
    form_->GratingStimulusRadioButton->SetChecked(true);
    QVERIFY(dialogs_->messages.isEmpty());
    ClickRun();
    QCOMPARE(dialogs_->messages.size(), 1);
    VerifyIdle();

    // The window is usable again: the circular spot runs through.
    dialogs_->messages.clear();
    form_->CircularStimulusRadioButton->SetChecked(true);
    ClickRun();
    QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join('|')));
    QVERIFY(form_->State.ExperimentResults[105] != 0);
    QCOMPARE(form_->CircularStimulusOfVariableRadiusExperimentStringGrid->Cell(0, 105), QString("105"));
    VerifyIdle();
}

void TestExperiment::closingDuringARunStopsItFirst()
{
    OpenComputedForm();
    int closedAfter = -1;
    bool closed = false;
    OnEachStep([&](int radius) {
        if (radius == 3 && closedAfter < 0) {
            closedAfter = radius;
            BetweenSteps([&] {
                // The run is stopped and wound down first, then the window
                // closes: the plot and the table were made with the
                // images still there.
                QVERIFY(form_->ExperimentRunning);
                closedAfter = form_->State.ExperimentIndex;
                closed = form_->close();
            });
        }
    });
    ClickRun();
    QVERIFY(closed);
    QVERIFY(!form_->isVisible());
    QVERIFY(!form_->ExperimentRunning);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(closedAfter >= 4);
    QVERIFY(closedAfter < tessivo::ExperimentLength);
    for (int r = 0; r < closedAfter; ++r)
        QVERIFY2(form_->State.ExperimentResults[r] != 0, qPrintable(QString::number(r)));
    for (int r = closedAfter; r < tessivo::ExperimentLength; ++r)
        QVERIFY2(form_->State.ExperimentResults[r] == 0, qPrintable(QString::number(r)));
    QCOMPARE(form_->CircularStimulusOfVariableRadiusExperimentStringGrid->Cell(0, 105), QString("105"));
    QVERIFY(!form_->Images);
    QVERIFY(!form_->Simulator);
    QVERIFY(QFile::exists(fixture_.SettingsPath()));
}

void TestExperiment::handlersBetweenStepsSeeFinishedSteps()
{
    OpenComputedForm();
    // A click between steps: by the time its handler runs, the last step
    // measured is complete, arrays and all, although the steps themselves
    // leave them for later. (Stop's handler is replaced by one that only
    // looks, so the run goes on.)
    std::vector<double> atStep;
    std::vector<double> seenByHandler;
    std::vector<double> psthSeenByHandler;
    int lastMeasured = -1;
    auto stop = form_->StopCircularStimulusOfVariableRadiusExperimentButton->OnClick;
    form_->StopCircularStimulusOfVariableRadiusExperimentButton->OnClick = [&](QObject*) {
        seenByHandler.assign(form_->State.Stimulus.begin(), form_->State.Stimulus.end());
        psthSeenByHandler = form_->State.PSTH;
        lastMeasured = form_->State.ExperimentIndex - 1;
    };
    bool clicked = false;
    OnEachStep([&](int radius) {
        if (radius == 10 && !clicked) {
            clicked = true;
            atStep.assign(form_->State.Stimulus.begin(), form_->State.Stimulus.end());
            BetweenSteps([&] {
                QTest::mouseClick(form_->StopCircularStimulusOfVariableRadiusExperimentButton, Qt::LeftButton);
            });
        }
    });
    ClickRun();
    form_->StopCircularStimulusOfVariableRadiusExperimentButton->OnClick = stop;
    QVERIFY(clicked);
    QVERIFY(form_->State.ExperimentResults[105] != 0);
    QVERIFY(lastMeasured >= 10);
    // A centred spot of the radius measured last, and of radius 10; the
    // step computed only the bins its average needs, the handler sees all.
    std::vector<double> psth;
    auto spot = [&](int radius) {
        auto reference = std::make_unique<tessivo::ModelState>();
        tessivo::ModelImages images(&tessivo::PlotPainter());
        reference->CopyParametersFrom(form_->State);
        reference->StimulusXOffset = reference->StimulusYOffset = 0;
        reference->RadiusOfStimulus = radius;
        tessivo::Simulation(*reference, images).CalculatePSTH();
        psth = reference->PSTH;
        return std::vector<double>(reference->Stimulus.begin(), reference->Stimulus.end());
    };
    QVERIFY(seenByHandler == spot(lastMeasured));
    QVERIFY(psthSeenByHandler == psth);
    QVERIFY(form_->State.PSTHEnd < tessivo::PSTHLength / 2);
    QVERIFY(atStep != spot(10));
}

void TestExperiment::clickReturnsBeforeTheFirstStep()
{
    OpenComputedForm();
    // The run is under way when the click returns, its first step not taken
    // yet; the window answers events between its steps and the run ends by
    // itself.
    QTest::mouseClick(form_->CircularStimulusOfVariableRadiusExperimentButton, Qt::LeftButton);
    QVERIFY(form_->ExperimentRunning);
    QCOMPARE(form_->State.ExperimentIndex, 0);
    QCOMPARE(form_->ExperimentProgressBar->value(), 0);
    QVERIFY(!form_->CircularStimulusOfVariableRadiusExperimentButton->isEnabled());
    int answered = 0;
    OnEachStep([&](int) {
        if (answered == 0)
            BetweenSteps([&] { answered = form_->ExperimentRunning ? 1 : 2; });
    });
    QTRY_VERIFY_WITH_TIMEOUT(!form_->ExperimentRunning, 60000);
    QCOMPARE(answered, 1);
    QVERIFY(form_->State.ExperimentResults[105] != 0);
    VerifyIdle();
}

QTEST_MAIN(TestExperiment)
#include "tst_experiment.moc"

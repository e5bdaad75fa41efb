// One live update (the response window following a stimulus drag): the
// stimulus and PSTH after a stimulus parameter changed, and the live plot,
// against the plain method given the same plot, in the same run.

#include "reference_model.h"

#include "base/decimal_text.h"
#include "model/live_model.h"
#include "model/simulation.h"
#include "paint/qt_canvas.h"
#include "paint/live_plots.h"

#include <QImage>

#include <benchmark/benchmark.h>

using namespace tessivo;

namespace {

// The plot as the live window shows it at its opening size.
constexpr int kPlotWidth = 600;
constexpr int kPlotHeight = 320;

void LiveUpdate(benchmark::State& bench)
{
    LiveModel live;
    ModelParameters p;
    QImage plot(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : bench) {
        // A spot dragged sideways: every update sees a new offset.
        p.StimulusXOffset = double(i++ % 40);
        live.Compute(p);
        DrawLivePSTHPlot(plot, LivePSTHPlotInputs(live.State()), live.Error(), RoundedDecimalLabels('.'));
        benchmark::DoNotOptimize(plot.constBits());
    }
}
BENCHMARK(LiveUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void PlainLiveUpdate(benchmark::State& bench)
{
    ModelState state;
    ModelImages images{&PlotPainter()};
    state.PSTHDisplayMode = true;
    QImage plot(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : bench) {
        state.StimulusXOffset = double(i++ % 40);
        reference::CalculatePSTH(state, images.ReceptiveFieldImage, images.StimulusImage);
        DrawLivePSTHPlot(plot, LivePSTHPlotInputs(state), "", RoundedDecimalLabels('.'));
        benchmark::DoNotOptimize(plot.constBits());
    }
}
BENCHMARK(PlainLiveUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same while a receptive-field bar is dragged: the field changes too.
void LiveUpdateNeuronChanged(benchmark::State& bench)
{
    LiveModel live;
    ModelParameters p;
    QImage plot(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : bench) {
        p.DistanceToSoma = double(10 + i++ % 20);
        live.Compute(p);
        DrawLivePSTHPlot(plot, LivePSTHPlotInputs(live.State()), live.Error(), RoundedDecimalLabels('.'));
        benchmark::DoNotOptimize(plot.constBits());
    }
}
BENCHMARK(LiveUpdateNeuronChanged)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void PlainLiveUpdateNeuronChanged(benchmark::State& bench)
{
    ModelState state;
    ModelImages images{&PlotPainter()};
    QImage plot(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : bench) {
        state.DistanceToSoma = double(10 + i++ % 20);
        reference::CalculatePSTH(state, images.ReceptiveFieldImage, images.StimulusImage);
        DrawLivePSTHPlot(plot, LivePSTHPlotInputs(state), "", RoundedDecimalLabels('.'));
        benchmark::DoNotOptimize(plot.constBits());
    }
}
BENCHMARK(PlainLiveUpdateNeuronChanged)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

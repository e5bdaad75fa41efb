// Each computation against the plain method it replaces, in the same run.
// The plain method is the literal one of tests/core/reference_model.*; where
// the fast computation also draws, the plain one is given the same drawing.

#include "reference_model.h"

#include "model/simulation.h"
#include "paint/qt_canvas.h"

#include <benchmark/benchmark.h>

using namespace tessivo;

namespace {

struct Model {
    ModelState state;
    ModelImages images{&PlotPainter()};
    ExperimentControl control;
    Simulation simulation{state, images};
};

void FastReceptiveField(benchmark::State& bench)
{
    Model m;
    for (auto _ : bench)
        m.simulation.CreateNeuron();
}
BENCHMARK(FastReceptiveField)->Unit(benchmark::kMillisecond);

void PlainReceptiveField(benchmark::State& bench)
{
    Model m;
    for (auto _ : bench)
        reference::CreateNeuron(m.state, m.images.ReceptiveFieldImage);
}
BENCHMARK(PlainReceptiveField)->Unit(benchmark::kMillisecond);

// The same with a parameter changed before every run, so nothing kept from
// the previous run can be reused (a track bar being dragged).
void FastReceptiveFieldChanged(benchmark::State& bench)
{
    Model m;
    int i = 0;
    for (auto _ : bench) {
        m.state.DistanceToSoma = 18 + (i++ & 1);
        m.simulation.CreateNeuron();
    }
}
BENCHMARK(FastReceptiveFieldChanged)->Unit(benchmark::kMillisecond);

void PlainReceptiveFieldChanged(benchmark::State& bench)
{
    Model m;
    int i = 0;
    for (auto _ : bench) {
        m.state.DistanceToSoma = 18 + (i++ & 1);
        reference::CreateNeuron(m.state, m.images.ReceptiveFieldImage);
    }
}
BENCHMARK(PlainReceptiveFieldChanged)->Unit(benchmark::kMillisecond);

void FastStimulus(benchmark::State& bench)
{
    Model m;
    for (auto _ : bench)
        m.simulation.CreateStimulus();
}
BENCHMARK(FastStimulus)->Unit(benchmark::kMillisecond);

void PlainStimulus(benchmark::State& bench)
{
    Model m;
    for (auto _ : bench)
        reference::CreateStimulus(m.state, m.images.ReceptiveFieldImage, m.images.StimulusImage);
}
BENCHMARK(PlainStimulus)->Unit(benchmark::kMillisecond);

// One PSTH computation with regeneration, plot and (for the window) table.
void FastPSTH(benchmark::State& bench)
{
    Model m;
    m.state.TimeScale = double(bench.range(0)) / 1000;
    for (auto _ : bench)
        m.simulation.CalculatePSTH();
}
BENCHMARK(FastPSTH)->Arg(300)->Arg(1)->Unit(benchmark::kMillisecond);

// The same with the neuron changed before every run (nothing reusable).
void FastPSTHNeuronChanged(benchmark::State& bench)
{
    Model m;
    int i = 0;
    for (auto _ : bench) {
        m.state.DistanceToSoma = 18 + (i++ & 1);
        m.simulation.CalculatePSTH();
    }
}
BENCHMARK(FastPSTHNeuronChanged)->Unit(benchmark::kMillisecond);

void PlainPSTH(benchmark::State& bench)
{
    Model m;
    m.state.TimeScale = double(bench.range(0)) / 1000;
    for (auto _ : bench) {
        reference::CalculatePSTH(m.state, m.images.ReceptiveFieldImage, m.images.StimulusImage);
        m.simulation.DrawPSTHPlot();
    }
}
BENCHMARK(PlainPSTH)->Arg(300)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole default experiment: 106 radii, bins 0 .. 30, run from its page.
void FastExperiment(benchmark::State& bench)
{
    Model m;
    m.simulation.SetShownPage(ExperimentPage);
    m.simulation.CalculatePSTH();
    for (auto _ : bench) {
        m.state.StimulusYOffset = DefaultStimulusYOffset;
        m.state.RadiusOfStimulus = DefaultRadiusOfStimulus;
        m.simulation.RunExperiment(m.control);
    }
}
BENCHMARK(FastExperiment)->Unit(benchmark::kMillisecond);

void PlainExperiment(benchmark::State& bench)
{
    Model m;
    m.state.ActivePage = 4;
    for (auto _ : bench) {
        m.state.StimulusYOffset = DefaultStimulusYOffset;
        m.state.RadiusOfStimulus = DefaultRadiusOfStimulus;
        reference::RunExperiment(m.state, m.images.ReceptiveFieldImage, m.images.StimulusImage);
        m.simulation.DrawExperimentPlot();
    }
}
BENCHMARK(PlainExperiment)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

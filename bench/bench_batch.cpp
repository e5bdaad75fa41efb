// The command-line experiment on one core and on two, in the same run.

#include "batch/sweep.h"
#include "model/simulation.h"
#include "paint/qt_canvas.h"

#include <benchmark/benchmark.h>

using namespace tessivo;

namespace {

void ExperimentOnCores(benchmark::State& bench)
{
    ModelState base;
    ModelImages images{&PlotPainter()};
    Simulation simulation(base, images);
    simulation.CalculatePSTH(); // the field radius the experiment runs up to
    // The command-line tool builds its workers while it computes the
    // PSTH it writes first; the experiment itself is what is measured.
    batch::PointPool pool(int(bench.range(0)));
    pool.MeasureExperiment(base); // every worker's model built and warm
    for (auto _ : bench) {
        const batch::PointResults results = pool.MeasureExperiment(base);
        benchmark::DoNotOptimize(results.averages.data());
    }
}
BENCHMARK(ExperimentOnCores)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

#include "model/experiment.h"

#include "model/computation_report.h"
#include "model/model_state.h"
#include "model/psth.h"
#include "model/receptive_field.h"
#include "model/stimulus_shape.h"

#include <cmath>

namespace tessivo {

namespace {

// Lit pixels per distance inside the field: the arrivals of the step.
void CountLitPixels(const ModelParameters& parameters, const DerivedResults& derived, const ReceptiveField& w,
                    std::vector<int>& litCount)
{
    const GridGeometry& grid = w.grid;
    const StimulusShape shape = StimulusShape::Of(parameters, derived);
    const int cx = shape.centre.x;
    const int cy = shape.centre.y;
    const std::int16_t* column = grid.byDistanceX.data();
    const std::int16_t* row = grid.byDistanceY.data();
    const std::int32_t* groupStart = grid.groupStart.data();
    litCount.resize(grid.distinctSquaredDistance.size());
    int* lit = litCount.data();
    // Held here: a count stored through `lit` could otherwise be the
    // field's own number, read again after every store.
    const int groups = w.insideGroups;
    if (shape.circular && cx == ImageWidth / 2 && cy == ImageHeight / 2) {
        // A spot centred on the field (the experiment's) lights whole
        // distances: those up to its squared radius.
        const std::int32_t* squared = grid.distinctSquaredDistance.data();
        for (int g = 0; g < groups; ++g)
            lit[g] = (squared[g] <= shape.squaredRadius) != shape.inverted ? groupStart[g + 1] - groupStart[g] : 0;
        return;
    }
    auto count = [&](auto inShape) {
        for (int g = 0; g < groups; ++g) {
            int n = 0;
            for (int j = groupStart[g]; j < groupStart[g + 1]; ++j)
                n += inShape(cx - column[j], cy - row[j]) != shape.inverted;
            lit[g] = n;
        }
    };
    if (shape.circular)
        count([&](int sx, int sy) { return shape.InSpot(sx, sy); });
    else
        count([&](int sx, int sy) { return shape.OnEvenStripe(sx, sy); });
}

} // namespace

bool StepComputableFromTables(const ModelParameters& parameters, const RunFlags& flags, int shownPage)
{
    if (flags.PSTHDisplayMode || shownPage == StimulusPage)
        return false;
    if (parameters.Parameter1 * parameters.Parameter2 == 0.0
        || !std::isfinite(parameters.Parameter1 * parameters.Parameter2))
        return false;
    if (parameters.StimulusType == GratingStimulus) {
        const double width = 2.0 * parameters.RadiusOfStimulus;
        if (width == 0.0 || !std::isfinite(10000.0 / width))
            return false;
    }
    return true;
}

int ComputeStepFromTables(const ModelParameters& parameters, DerivedResults& derived, RunFlags& flags, int shownPage,
                          ReceptiveField& field, ImageBuffer& fieldImage, ComputationReport& report,
                          std::vector<int>& litCount)
{
    // The generators' effects that the window can see, in their order.
    if (shownPage == ReceptiveFieldPage) {
        // The field image only changes with the field's parameters.
        if (!field.ImageCurrent())
            field.Paint(parameters, fieldImage);
        report.generatorImage = &fieldImage;
    }
    flags.ReceptiveFieldStale = false;
    flags.DelayOrderValid = false;
    derived.GratingStripeWidth = 2.0 * parameters.RadiusOfStimulus;
    flags.StimulusStale = false;

    CountLitPixels(parameters, derived, field, litCount);

    // Arrivals start at the first positive delay (the centre's delay is 0
    // with the soma in the plane), or at the very first position when no
    // delay is positive, as the sorted positions do.
    int firstArriving = 0;
    while (firstArriving < field.insideGroups && !(field.delay[size_t(firstArriving)] > 0))
        ++firstArriving;
    const int firstPositive = firstArriving;
    if (firstArriving == field.insideGroups)
        firstArriving = 0;
    derived.MinLitDelay = 0;
    for (int g = firstPositive; g < field.insideGroups; ++g) {
        if (litCount[size_t(g)] > 0) {
            derived.MinLitDelay = field.delay[size_t(g)];
            break;
        }
    }
    flags.DelayOrderValid = true;

    // The average needs no bin from PSTHEnd on; the bins after it are
    // filled in with the rest when the step is completed.
    const Arrivals<int> arrivals{field.delay.data(), field.weight.data(), litCount.data(), firstArriving,
                                 field.insideGroups};
    return ComputeBins(parameters, derived, report, arrivals, parameters.PSTHEnd);
}

} // namespace tessivo

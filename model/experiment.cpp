#include "model/experiment.h"

#include "model/computation_report.h"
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
    if (shape.circular && cx == ImageWidth / 2 && cy == ImageHeight / 2) {
        // A spot centred on the field (the experiment's) lights whole
        // distances: those up to its squared radius.
        const std::int32_t* squared = grid.distinctSquaredDistance.data();
        for (int g = 0; g < w.insideGroups; ++g)
            lit[g] = (squared[g] <= shape.squaredRadius) != shape.inverted ? groupStart[g + 1] - groupStart[g] : 0;
        return;
    }
    auto count = [&](auto inShape) {
        for (int g = 0; g < w.insideGroups; ++g) {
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

bool ComputeStepFromTables(ModelState& state, int shownPage, ReceptiveField& field, ImageBuffer& fieldImage,
                           const FieldInputTexts& inputs, ComputationReport& report, std::vector<int>& litCount)
{
    if (state.PSTHDisplayMode || shownPage == StimulusPage)
        return false;
    if (state.Parameter1 * state.Parameter2 == 0.0 || !std::isfinite(state.Parameter1 * state.Parameter2))
        return false;
    if (state.StimulusType == GratingStimulus) {
        const double width = 2.0 * state.RadiusOfStimulus;
        if (width == 0.0 || !std::isfinite(10000.0 / width))
            return false;
    }

    state.PSTHInProgress = true;
    // The generators' effects that the window can see, in their order.
    field.Compute(state, inputs, report);
    if (shownPage == ReceptiveFieldPage) {
        // The field image only changes with the field's parameters.
        if (!field.ImageCurrent())
            field.Paint(state, fieldImage);
        report.generatorImage = &fieldImage;
    }
    state.ReceptiveFieldStale = false;
    state.DelayOrderValid = false;
    state.GratingStripeWidth = 2.0 * state.RadiusOfStimulus;
    state.StimulusStale = false;

    CountLitPixels(state, state, field, litCount);

    // Arrivals start at the first positive delay (the centre's delay is 0
    // with the soma in the plane), or at the very first position when no
    // delay is positive, as the sorted positions do.
    int firstArriving = 0;
    while (firstArriving < field.insideGroups && !(field.delay[size_t(firstArriving)] > 0))
        ++firstArriving;
    const int firstPositive = firstArriving;
    if (firstArriving == field.insideGroups)
        firstArriving = 0;
    state.MinLitDelay = 0;
    for (int g = firstPositive; g < field.insideGroups; ++g) {
        if (litCount[size_t(g)] > 0) {
            state.MinLitDelay = field.delay[size_t(g)];
            break;
        }
    }
    state.DelayOrderValid = true;

    // The average needs no bin from PSTHEnd on; the bins after it are
    // filled in with the rest when the step is completed.
    const Arrivals<int> arrivals{field.delay.data(), field.weight.data(), litCount.data(), firstArriving,
                                 field.insideGroups};
    ComputeBins(state, report, arrivals, state.PSTHEnd);
    return true;
}

} // namespace tessivo

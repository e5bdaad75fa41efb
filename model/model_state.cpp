/*
 * Implements the stimulus-centre clamps and the set-up of ModelState. Initialise resets the
 * parameters and flags, then gives every array its length or zeroes it in place, and counts each
 * reset in ArraysResets. The ArraysOnInitialise constructor sets only the parameters and leaves
 * the arrays empty for an owner that runs Initialise next.
 */
#include "model/model_state.h"

#include <algorithm>
#include <cmath>

namespace tessivo {

int StimulusCentreX(double xOffset)
{
    // The floored offset is clamped before the addition, so an enormous offset from a file cannot
    // overflow an int.
    return ImageWidth / 2 + std::clamp(Floor(xOffset), -StimulusOffsetLimit, StimulusOffsetLimit);
}

int StimulusCentreY(double yOffset)
{
    // The offset is subtracted because the y offset counts upwards while rows count downwards.
    return ImageHeight / 2 - std::clamp(Floor(yOffset), -StimulusOffsetLimit, StimulusOffsetLimit);
}

void ScratchArrays::TouchArrays()
{
    auto touch = [](auto& array) { TouchPages(array.data(), array.size() * sizeof(array[0])); };
    touch(RadialProfile);
    touch(SomaDistance);
    touch(Delay);
    touch(DelayOrder);
    touch(Weight);
    touch(SecondWeight);
    touch(Stimulus);
    touch(SortedStimulusWeight);
    touch(SortedStimulusSecondWeight);
    touch(SortedStimulus);
}

ModelState::ModelState()
{
    Initialise();
}

ModelState::ModelState(ArraysOnInitialise)
{
    ResetParameters(*this);
}

void ModelState::Initialise()
{
    ResetParameters(*this);

    // Only the RunFlags base of this object is reassigned here.
    static_cast<RunFlags&>(*this) = RunFlags();

    // Fresh arrays come zeroed; only arrays in use are zeroed by hand.
    auto allocate = [](auto& array, size_t length) {
        using Array = std::decay_t<decltype(array)>;
        using Element = typename Array::value_type;
        // On a size mismatch (for example, never allocated) the array is replaced by a fresh one.
        // An array of the right length is zeroed in place and keeps its storage.
        if (array.size() != length)
            array = Array(length);
        else
            std::fill(array.begin(), array.end(), Element{});
    };
    allocate(PSTH, PSTHLength);
    allocate(ExperimentResults, ExperimentLength);
    allocate(RadialProfile, ImageWidth);
    allocate(SomaDistance, PixelCount);
    allocate(Delay, PixelCount);
    allocate(DelayOrder, PixelCount);
    allocate(Weight, PixelCount);
    allocate(SecondWeight, PixelCount);
    allocate(Stimulus, PixelCount);
    allocate(SortedStimulusWeight, PixelCount);
    allocate(SortedStimulusSecondWeight, PixelCount);
    allocate(SortedStimulus, PixelCount);
    ++ArraysResets;
}

} // namespace tessivo

#pragma once
// The stimulus: the lit/dark array and the brightened copy of the receptive
// field's image, both from the one description of its shape.

namespace tessivo {

class ImageBuffer;
struct ModelParameters;
struct DerivedResults;
struct ScratchArrays;

// Stimulus gets 1 where the stimulus lights a pixel and 0 elsewhere (the
// other way round when inverted), column by column. A grating whose stripe
// width cannot be divided by raises MathError and leaves Stimulus unchanged.
void FillStimulus(const ModelParameters& parameters, const DerivedResults& derived, ScratchArrays& arrays);

// How much a lit pixel of the stimulus image is brightened, per channel.
constexpr int StimulusBrightening = 200;

// Each lit pixel of the image brightened by StimulusBrightening per
// channel; the spot row by row in runs, the grating pixel by pixel, and on
// the canvas pixel path every lit pixel through the canvas.
void PaintStimulus(const ModelParameters& parameters, const DerivedResults& derived, const ScratchArrays& arrays,
                   ImageBuffer& image);

} // namespace tessivo

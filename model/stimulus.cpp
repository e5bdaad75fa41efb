/*
 * Turns one StimulusShape into the lit/dark Stimulus array and into a brightened stimulus image.
 * FillStimulus checks the grating's stripe width before it writes anything, then fills each column
 * in runs for a spot, or pixel by pixel for a grating. PaintStimulus then reads that array, except
 * for a spot off the canvas pixel path, which it works out again as row runs from the same shape.
 * Both take a pixel's offset as centre minus pixel coordinate, so they agree pixel for pixel.
 */
#include "model/stimulus.h"

#include "model/stimulus_shape.h"
#include "raster/image_buffer.h"

#include <algorithm>

namespace tessivo {

void FillStimulus(const ModelParameters& s, const DerivedResults& derived, ScratchArrays& arrays)
{
    // Runs before any write, so a grating that raises MathError leaves the array as it was.
    CheckStripeWidth(s, derived);
    const StimulusShape shape = StimulusShape::Of(s, derived);
    const int cx = shape.centre.x;
    const int cy = shape.centre.y;
    // Inverted swaps the two values, so 1 always marks the pixels PaintStimulus brightens.
    const double lit = shape.inverted ? 0.0 : 1.0;
    const double dark = 1.0 - lit;
    double* stimulus = arrays.Stimulus.data();

    if (shape.circular) {
        // The spot's half heights first, so that the fill runs on its own.
        int halfHeight[ImageWidth];
        for (int x = 0; x < ImageWidth; ++x)
            halfHeight[x] = shape.SpotHalfHeight(cx - x);
        for (int x = 0; x < ImageWidth; ++x) {
            // Each column's ImageHeight values follow one another from PixelIndex(x, 0), as the
            // fills below assume.
            double* column = stimulus + PixelIndex(x, 0);
            const int m = halfHeight[x];
            // Rows cy - m .. cy + m are in the spot.
            const int first = std::max(0, cy - m);
            const int last = std::min(ImageHeight - 1, cy + m);
            // m < 0 means the column misses the spot; first > last means the run lies wholly above
            // or below the grid. Example: cy = 1 and m = 3 give rows -2..4, clipped to 0..4.
            if (m < 0 || first > last) {
                std::fill(column, column + ImageHeight, dark);
                continue;
            }
            std::fill(column, column + first, dark);
            std::fill(column + first, column + last + 1, lit);
            std::fill(column + last + 1, column + ImageHeight, dark);
        }
        return;
    }

    // A grating has no runs to find, so each pixel works out its own stripe number.
    for (int x = 0; x < ImageWidth; ++x) {
        double* column = stimulus + PixelIndex(x, 0);
        const int sx = cx - x;
        for (int y = 0; y < ImageHeight; ++y)
            column[y] = shape.OnEvenStripe(sx, cy - y) ? lit : dark;
    }
}

void PaintStimulus(const ModelParameters& s, const DerivedResults& derived, const ScratchArrays& arrays,
                   ImageBuffer& image)
{
    const double* stimulus = arrays.Stimulus.data();
    const int brightening = StimulusBrightening;
    // On the canvas pixel path every lit pixel goes through the canvas's Pixel and SetPixel, one
    // channel per read and write, each channel capped at 255.
    if (s.LinuxGraphicsEngine == CanvasPixelPath) {
        image.BeginUpdate(true);
        for (int y = 0; y < ImageHeight; ++y) {
            for (int x = 0; x < ImageWidth; ++x) {
                // Written as !(> 0) so that a NaN entry also counts as unlit.
                if (!(stimulus[PixelIndex(x, y)] > 0))
                    continue;
                Color c = image.Pixel(x, y);
                c = RGBToColor(std::min(RedOf(c) + brightening, 255), GreenOf(c), BlueOf(c));
                image.SetPixel(x, y, c);
                c = image.Pixel(x, y);
                c = RGBToColor(RedOf(c), std::min(GreenOf(c) + brightening, 255), BlueOf(c));
                image.SetPixel(x, y, c);
                c = image.Pixel(x, y);
                c = RGBToColor(RedOf(c), GreenOf(c), std::min(BlueOf(c) + brightening, 255));
                image.SetPixel(x, y, c);
            }
        }
        image.EndUpdate();
        return;
    }
    // Elsewhere the bytes are changed in place through a table, brighten[v] = min(v + 200, 255),
    // so 100 becomes 255 and 30 becomes 230.
    unsigned char brighten[256];
    for (int v = 0; v < 256; ++v)
        brighten[v] = static_cast<unsigned char>(std::min(v + brightening, 255));
    // Brightens every byte of pixels from .. to - 1 in one row, however many bytes a pixel has.
    auto brightenRun = [&](unsigned char* row, int from, int to) {
        unsigned char* p = row + from * ImageBuffer::BytesPerPixel();
        unsigned char* end = row + to * ImageBuffer::BytesPerPixel();
        for (; p < end; ++p)
            *p = brighten[*p];
    };
    image.BeginUpdate(false);
    unsigned char* row = image.RawData();
    const int bytesPerLine = image.BytesPerLine();
    if (s.StimulusType == CircularStimulus) {
        // The spot meets every row in one run of columns, the same run the
        // column-wise fill of the array found.
        const StimulusShape shape = StimulusShape::Of(s, derived);
        const int cx = shape.centre.x;
        const int cy = shape.centre.y;
        for (int y = 0; y < ImageHeight; ++y, row += bytesPerLine) {
            const int m = shape.SpotHalfHeight(cy - y);
            // Row y's offset is cy - y. A row that misses the spot gets first = ImageWidth and
            // last = -1, so it falls into the first > last case.
            const int first = m < 0 ? ImageWidth : std::max(0, cx - m);
            const int last = m < 0 ? -1 : std::min(ImageWidth - 1, cx + m);
            // An inverted spot lights everything outside its run, so a row that the spot misses is
            // brightened whole.
            if (first > last) {
                if (shape.inverted)
                    brightenRun(row, 0, ImageWidth);
            } else if (shape.inverted) {
                brightenRun(row, 0, first);
                brightenRun(row, last + 1, ImageWidth);
            } else {
                brightenRun(row, first, last + 1);
            }
        }
    } else {
        for (int y = 0; y < ImageHeight; ++y, row += bytesPerLine) {
            unsigned char* pixel = row;
            for (int x = 0; x < ImageWidth; ++x, pixel += ImageBuffer::BytesPerPixel()) {
                // The grating path reads the array and brightens the first three bytes of each lit
                // pixel.
                if (stimulus[PixelIndex(x, y)] > 0) {
                    pixel[0] = brighten[pixel[0]];
                    pixel[1] = brighten[pixel[1]];
                    pixel[2] = brighten[pixel[2]];
                }
            }
        }
    }
    image.EndUpdate();
}

} // namespace tessivo

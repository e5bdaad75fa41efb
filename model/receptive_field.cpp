/*
 * Computes a neuron's receptive field from its parameters and keeps the result as per-distance
 * tables that other code reuses. Compute finds the border radius and the largest delay, and it
 * rebuilds the tables through BuildTables only when one of the four parameters they depend on has
 * changed. FillArrays spreads the tables into the per-pixel scratch arrays, and Paint draws the
 * field's colours. Both skip nothing themselves, but the imageCurrent_ and arraysCurrent_ flags
 * that Compute clears on a rebuild tell whether their output still matches. Every pixel's distance
 * is looked up by group or by squared distance, so nothing is evaluated per pixel.
 */
#include "model/receptive_field.h"

#include "model/computation_report.h"
#include "base/math.h"
#include "base/same_bits.h"
#include "model/errors.h"
#include "raster/image_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace tessivo {

namespace {

// 2π, so that k = 2π / (Parameter2 * Parameter1) is the angular wavenumber of the cosine profile.
constexpr double kTwoPi = 6.283185307179586;

// Bytes of a pixel in raw mode: blue, green, red.
inline void StoreRaw(unsigned char* pixel, Color c)
{
    pixel[0] = static_cast<unsigned char>(BlueOf(c));
    pixel[1] = static_cast<unsigned char>(GreenOf(c));
    pixel[2] = static_cast<unsigned char>(RedOf(c));
}

} // namespace

ReceptiveField::ReceptiveField()
{
    const size_t groups = grid.distinctSquaredDistance.size();
    somaDistance.assign(groups, -1.0);
    delay.assign(groups, 0.0);
    weight.assign(groups, 0.0);
    secondWeight.assign(groups, 0.0);
    colorBySquaredDistance.assign(size_t(grid.maxSquaredDistance) + 1, kBlack);
    insideFirstRow.assign(ImageWidth, 0);
    insideLastRow.assign(ImageWidth, -1);
}

double ReceptiveField::Compute(const ModelParameters& s, DerivedResults& derived, ScratchArrays& arrays,
                               ComputationReport& report)
{
    // A zero product makes CheckedDivide raise MathError before anything is written.
    const double lambda = s.Parameter2 * s.Parameter1;
    const double k = CheckedDivide(kTwoPi, lambda);
    const double d2 = s.DistanceToSoma * s.DistanceToSoma;

    // Radial profile along the centre row and the border: the first sample
    // after the second sign change outward from the centre.
    const int half = ImageWidth / 2;
    for (int i = 0; i < ImageWidth; ++i) {
        const int t = half - i;
        arrays.RadialProfile[size_t(i)] = std::cos(k * std::sqrt(double(t * t) + d2));
    }
    derived.BorderRadius = 0;
    int previousSign = 0;
    int changes = 0;
    // previousSign starts at 0, so the centre sample counts as the first change, and the loop
    // stops at the third. For example, the signs + + - - + give changes 1, 1, 2, 2, 3, so the
    // border is at the last +. NaN counts as positive. If no third change occurs, BorderRadius
    // stays 0.
    for (int i = half; i <= ImageWidth - 1; ++i) {
        const double p = arrays.RadialProfile[size_t(i)];
        const int sign = (p >= 0 || p != p) ? 1 : -1;
        if (sign != previousSign)
            ++changes;
        if (changes > 2) {
            derived.BorderRadius = std::fabs(ImageWidth / 2.0 - i);
            break;
        }
        previousSign = sign;
    }
    const double border = derived.BorderRadius;
    derived.MaxDelay = CheckedDivide(std::sqrt(border * border + d2), s.Parameter1);

    // The field's radius is its border; a window's radius bar and field
    // follow (0 .. Floor(BorderRadius)).
    report.fieldComputed = true;

    // The tables are kept while the parameters they come from stay the same.
    // (The border, and with it the field's radius, follows from the same.)
    const double key[4] = {s.DistanceToSoma, s.ExponentialDecay, s.Parameter1, s.Parameter2};
    // SameBits compares bit patterns, so -0 and 0 count as different keys and a NaN matches an
    // identical NaN. A change to any other parameter, such as the stimulus, keeps the tables.
    if (valid_ && std::equal(std::begin(key), std::end(key), key_, SameBits))
        return border;
    BuildTables(s, border, k, d2);
    std::memcpy(key_, key, sizeof key);
    valid_ = true;
    // Clearing these flags makes the next FillArrays rewrite every array and tells owners that the
    // painted image is stale.
    imageCurrent_ = false;
    arraysCurrent_ = false;
    return border;
}

void ReceptiveField::BuildTables(const ModelParameters& s, double border, double k, double d2)
{
    // The field reaches to its border, which is also its radius.
    const double fieldRadius = border;
    const double decay = s.ExponentialDecay;
    const double speed = s.Parameter1;
    const size_t groups = grid.distinctSquaredDistance.size();
    insideGroups = 0;
    insideMaxSquaredDistance = -1;
    for (size_t g = 0; g < groups; ++g) {
        const int q = grid.distinctSquaredDistance[g];
        const double d = grid.distinctDistance[g];
        Color c;
        // Groups run in increasing distance, so the inside ones form a prefix and insideGroups
        // counts them. BuildDelayOrder walks exactly that prefix.
        if (d <= border && d <= fieldRadius) {
            const double sd = std::sqrt(d * d + d2);
            const double wt = std::exp(-sd * decay) * std::cos(k * sd);
            somaDistance[g] = sd;
            delay[g] = sd / speed;
            weight[g] = wt;
            secondWeight[g] = std::exp(-2 * sd * decay) * wt;
            // The colour saturates at |weight| 0.1. A weight of 0.05 gives v 0.5 and green 127,
            // and a weight of -0.2 is clamped to full red 255.
            double v = 10 * wt;
            if (v > 1)
                v = 1;
            if (v < -1)
                v = -1;
            c = v < 0 ? RGBToColor(Floor(-255 * v), 0, 0) : RGBToColor(0, Floor(255 * v), 0);
            insideGroups = int(g) + 1;
            insideMaxSquaredDistance = q;
        } else {
            somaDistance[g] = -1;
            delay[g] = 0;
            weight[g] = 0;
            secondWeight[g] = 0;
            c = kBlack;
        }
        // A ring about two pixels wide at the border is drawn blue, whether its pixels are inside
        // or outside the field.
        if (std::fabs(d - border) <= 1)
            c = kBlue;
        colorBySquaredDistance[size_t(q)] = c;
    }

    // Inside pixels of each column form one run of rows around the centre.
    const int centre = ImageHeight / 2;
    for (int x = 0; x < ImageWidth; ++x) {
        const int dx = ImageWidth / 2 - x;
        // rest is what remains for dy² within the largest inside squared distance. For example,
        // with a maximum of 25 and dx 3, rest is 16, m is 4 and the rows run 246..254. With no
        // inside groups the maximum is -1, so every column is empty.
        const int rest = insideMaxSquaredDistance - dx * dx;
        if (rest < 0) {
            insideFirstRow[size_t(x)] = 0;
            insideLastRow[size_t(x)] = -1;
            continue;
        }
        const int m = int(FloorSqrt(rest));
        insideFirstRow[size_t(x)] = std::max(0, centre - m);
        insideLastRow[size_t(x)] = std::min(ImageHeight - 1, centre + m);
    }
}

void ReceptiveField::FillArrays(ScratchArrays& s)
{
    // Outside the field every array holds a constant; inside, the value of
    // the pixel's distance. Each column has one run of inside rows.
    const bool onlyDelay = arraysCurrent_ && arraysResets_ == s.ArraysResets;
    const std::int32_t* group = grid.pixelGroup.data();
    for (int x = 0; x < ImageWidth; ++x) {
        const int base = PixelIndex(x, 0);
        const int first = insideFirstRow[size_t(x)];
        const int last = insideLastRow[size_t(x)];
        auto fillOutside = [&](int from, int to) {
            if (from >= to)
                return;
            // The outside constants (delay 0, soma distance -1, weights 0) match what BuildTables
            // stores for groups outside the field.
            std::fill(s.Delay.begin() + base + from, s.Delay.begin() + base + to, 0.0);
            if (onlyDelay)
                return;
            std::fill(s.SomaDistance.begin() + base + from, s.SomaDistance.begin() + base + to, -1.0);
            std::fill(s.Weight.begin() + base + from, s.Weight.begin() + base + to, 0.0);
            std::fill(s.SecondWeight.begin() + base + from, s.SecondWeight.begin() + base + to, 0.0);
        };
        if (last < first) {
            fillOutside(0, ImageHeight);
            continue;
        }
        fillOutside(0, first);
        fillOutside(last + 1, ImageHeight);
        for (int idx = base + first; idx <= base + last; ++idx) {
            const size_t g = size_t(group[idx]);
            s.Delay[size_t(idx)] = delay[g];
            if (onlyDelay)
                continue;
            s.SomaDistance[size_t(idx)] = somaDistance[g];
            s.Weight[size_t(idx)] = weight[g];
            s.SecondWeight[size_t(idx)] = secondWeight[g];
        }
    }
    arraysCurrent_ = true;
    arraysResets_ = s.ArraysResets;
}

void ReceptiveField::Paint(const ModelParameters& parameters, ImageBuffer& image)
{
    // The flag is set before drawing, on either path.
    imageCurrent_ = true;
    const int cx = ImageWidth / 2;
    const int cy = ImageHeight / 2;
    if (parameters.LinuxGraphicsEngine == CanvasPixelPath) {
        image.BeginUpdate(true);
        for (int y = 0; y < ImageHeight; ++y) {
            const int dy = cy - y;
            for (int x = 0; x < ImageWidth; ++x) {
                const int dx = cx - x;
                const int squaredDistance = dx * dx + dy * dy;
                // Indexing by squared distance depends on colorBySquaredDistance reaching the
                // corner's squared distance, 250² + 250².
                image.SetPixel(x, y, colorBySquaredDistance[size_t(squaredDistance)]);
            }
        }
        image.EndUpdate();
        return;
    }
    image.BeginUpdate(false);
    unsigned char* row = image.RawData();
    const int bytesPerLine = image.BytesPerLine();
    // Rows advance by BytesPerLine rather than by width times pixel size, so any padding at the
    // end of a row is left untouched.
    for (int y = 0; y < ImageHeight; ++y, row += bytesPerLine) {
        const int dy = cy - y;
        unsigned char* pixel = row;
        for (int x = 0; x < ImageWidth; ++x, pixel += ImageBuffer::BytesPerPixel()) {
            const int dx = cx - x;
            const int squaredDistance = dx * dx + dy * dy;
            StoreRaw(pixel, colorBySquaredDistance[size_t(squaredDistance)]);
        }
    }
    image.EndUpdate();
}

} // namespace tessivo

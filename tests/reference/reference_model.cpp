// The plain method, step by step, kept as the oracle of the fast one. Every
// formula is written in the order in which the program states it, so that the
// results agree bit for bit (the build keeps the compiler from fusing or
// reordering floating-point operations). Nothing here is optimised.

#include "reference_model.h"

#include "model/errors.h"
#include "raster/color.h"

#include <cmath>
#include <utility>

namespace tessivo::reference {

namespace {

constexpr double TwoPi = 6.283185307179586;

// The canvas pixel pass is chosen by the setting value 2; any other value
// writes the rows directly.
bool CanvasMode(const ModelState& s)
{
    return s.LinuxGraphicsEngine == 2;
}

// Raw-mode pixel access: three bytes blue, green, red at the pixel pointer.
Color ReadRawPixel(const unsigned char* pixel)
{
    return RGBToColor(pixel[2], pixel[1], pixel[0]);
}

void WriteRawPixel(unsigned char* pixel, Color color)
{
    pixel[0] = static_cast<unsigned char>(BlueOf(color));
    pixel[1] = static_cast<unsigned char>(GreenOf(color));
    pixel[2] = static_cast<unsigned char>(RedOf(color));
}

// What both generators do when they run on their own (no PSTH computation
// under way): the PSTH no longer matches, so bins 1 .. PSTHLength - 1 go back
// to 0. The table rows run from 1 to PSTHLength, the bins only to
// PSTHLength - 1; bin 0 is left alone. (Blanking the PSTH image and table is
// the window's business.)
void ClearPSTHBins(ModelState& s)
{
    const int rowCount = PSTHLength + 1;
    for (int i = 1; i <= rowCount - 1; ++i) {
        if (i < PSTHLength)
            s.PSTH[i] = 0;
    }
}

// The colour of one receptive-field pixel from its weight.
Color FieldColor(double weight)
{
    double v = 10 * weight;
    if (v > 1)
        v = 1;
    if (v < -1)
        v = -1;
    if (v < 0)
        return RGBToColor(Floor(-255 * v), 0, 0);
    return RGBToColor(0, Floor(255 * v), 0);
}

// One channel of a lit pixel brightened: channel + 200, at most 255.
constexpr int kBrightening = 200;
int Brighten(int channel, int brightening)
{
    const int sum = channel + brightening;
    if (sum > 255)
        return 255;
    return sum;
}

// Exchanges two elements of the delays and the same two of the order.
void Exchange(double* delay, std::int32_t* order, int i, int j)
{
    std::swap(delay[i], delay[j]);
    std::swap(order[i], order[j]);
}

// Quicksort of delay[first .. last]. The middle element is swapped to the
// front and serves as pivot; i runs up past smaller delays, j down past larger
// ones, both stop at delays equal to the pivot (so long runs of equal delays,
// such as the zeros outside the field, split evenly); the pivot then goes
// between the two parts. Ranges with last - first <= 15 are left for the
// insertion pass.
void QuickSort(double* delay, std::int32_t* order, int first, int last)
{
    if (last - first <= 15)
        return;
    const int middle = first + (last - first) / 2;
    Exchange(delay, order, first, middle);
    const double pivot = delay[first];
    int i = first;
    int j = last + 1;
    for (;;) {
        do {
            ++i;
        } while (i < last && delay[i] < pivot);
        do {
            --j;
        } while (delay[j] > pivot);
        if (i >= j)
            break;
        Exchange(delay, order, i, j);
    }
    Exchange(delay, order, first, j);
    QuickSort(delay, order, first, j - 1);
    QuickSort(delay, order, j + 1, last);
}

// One insertion-sort pass over the whole array, carrying the order along.
void InsertionSort(double* delay, std::int32_t* order, int count)
{
    for (int i = 1; i < count; ++i) {
        const double key = delay[i];
        const std::int32_t keyOrder = order[i];
        int j = i - 1;
        while (j >= 0 && delay[j] > key) {
            delay[j + 1] = delay[j];
            order[j + 1] = order[j];
            --j;
        }
        delay[j + 1] = key;
        order[j + 1] = keyOrder;
    }
}

} // namespace

void CreateNeuron(ModelState& s, ImageBuffer& receptiveFieldImage)
{
    // The delay order no longer matches whatever this run produces.
    s.DelayOrderValid = false;

    // Wave number and the square of the soma distance.
    const double lambda = s.Parameter2 * s.Parameter1;
    const double k = CheckedDivide(TwoPi, lambda);
    const double D2 = s.DistanceToSoma * s.DistanceToSoma;

    // Radial profile along the centre row.
    for (int i = 0; i <= ImageWidth - 1; ++i) {
        const int t = (ImageWidth / 2) - i;
        const double r = std::sqrt(static_cast<double>(t * t) + D2);
        s.RadialProfile[i] = std::cos(k * r);
    }

    // Border search outward from the centre; the first sample already
    // counts as a change because the previous sign starts at 0.
    s.BorderRadius = 0;
    int previousSign = 0;
    int changes = 0;
    for (int i = ImageWidth / 2; i <= ImageWidth - 1; ++i) {
        int sign;
        if (s.RadialProfile[i] >= 0 || std::isnan(s.RadialProfile[i]))
            sign = 1;
        else
            sign = -1;
        if (sign != previousSign)
            changes = changes + 1;
        if (changes > 2) {
            s.BorderRadius = std::fabs(ImageWidth / 2.0 - i);
            break;
        }
        previousSign = sign;
    }

    // Delay from the border to the soma.
    s.MaxDelay = std::sqrt(s.BorderRadius * s.BorderRadius + D2) / s.Parameter1;

    // The field's radius is the border just found (the window shows it).
    s.RadiusOfReceptiveField = s.BorderRadius;

    // Pixel pass: rows from the top, pixels from the left.
    const bool canvas = CanvasMode(s);
    receptiveFieldImage.BeginUpdate(canvas);
    unsigned char* rowPointer = canvas ? nullptr : receptiveFieldImage.RawData();
    const int bytesPerLine = receptiveFieldImage.BytesPerLine();
    const int bytesPerPixel = ImageBuffer::BytesPerPixel();
    for (int y = 0; y <= ImageHeight - 1; ++y) {
        unsigned char* pixelPointer = rowPointer;
        for (int x = 0; x <= ImageWidth - 1; ++x) {
            const int idx = x * ImageHeight + y;
            const int dx = (ImageWidth / 2) - x;
            const int dy = (ImageHeight / 2) - y;
            const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));

            // Inside the field, or outside.
            if (d <= s.BorderRadius && d <= s.RadiusOfReceptiveField) {
                const double sd = std::sqrt(d * d + D2);
                s.SomaDistance[idx] = sd;
                s.Delay[idx] = sd / s.Parameter1;
                s.Weight[idx] = std::exp(-sd * s.ExponentialDecay) * std::cos(k * sd);
                s.SecondWeight[idx] = std::exp(-2 * sd * s.ExponentialDecay) * s.Weight[idx];
            } else {
                s.SomaDistance[idx] = -1;
                s.Delay[idx] = 0;
                s.Weight[idx] = 0;
                s.SecondWeight[idx] = 0;
            }

            // The field colour.
            const Color fieldColor = FieldColor(s.Weight[idx]);
            if (canvas)
                receptiveFieldImage.SetPixel(x, y, fieldColor);
            else
                WriteRawPixel(pixelPointer, fieldColor);

            // The border ring overwrites it.
            if (std::fabs(d - s.BorderRadius) <= 1) {
                if (canvas)
                    receptiveFieldImage.SetPixel(x, y, kBlue);
                else
                    WriteRawPixel(pixelPointer, kBlue);
            }

            if (!canvas)
                pixelPointer += bytesPerPixel;
        }
        if (!canvas)
            rowPointer += bytesPerLine;
    }
    receptiveFieldImage.EndUpdate();

    // Run on its own: the PSTH no longer matches. (Showing the image and
    // blanking the PSTH plot and table are the window's business.)
    if (!s.PSTHInProgress)
        ClearPSTHBins(s);

    s.ReceptiveFieldStale = false;
    s.StimulusStale = true;
    s.PSTHStale = true;
}

void CreateStimulus(ModelState& s, ImageBuffer& receptiveFieldImage, ImageBuffer& stimulusImage)
{
    // A fresh receptive field.
    CreateNeuron(s, receptiveFieldImage);

    s.DelayOrderValid = false;
    s.GratingStripeWidth = 2.0 * s.RadiusOfStimulus;

    // The stimulus image starts as a copy of the field.
    stimulusImage.Assign(receptiveFieldImage);

    // Pixel pass.
    const int cx = (ImageWidth / 2) + Floor(s.StimulusXOffset);
    const int cy = (ImageHeight / 2) - Floor(s.StimulusYOffset);
    const bool canvas = CanvasMode(s);
    stimulusImage.BeginUpdate(canvas);
    try {
        unsigned char* rowPointer = canvas ? nullptr : stimulusImage.RawData();
        const int bytesPerLine = stimulusImage.BytesPerLine();
        const int bytesPerPixel = ImageBuffer::BytesPerPixel();
        for (int y = 0; y <= ImageHeight - 1; ++y) {
            unsigned char* pixelPointer = rowPointer;
            for (int x = 0; x <= ImageWidth - 1; ++x) {
                const int idx = x * ImageHeight + y;
                const int sx = cx - x;
                const int sy = cy - y;

                if (s.StimulusType == CircularStimulus) {
                    // Circular spot.
                    const double dist = std::sqrt(static_cast<double>(sx * sx + sy * sy));
                    const bool inSpot = dist <= s.RadiusOfStimulus;
                    if (s.InvertedStimulus == 0)
                        s.Stimulus[idx] = inSpot ? 1.0 : 0.0;
                    else
                        s.Stimulus[idx] = inSpot ? 0.0 : 1.0;
                } else if (s.StimulusType == GratingStimulus) {
                    // Grating: the stripe number, half-way cases to even.
                    const double theta = s.StimulusRotationRadians();
                    const double u = std::cos(theta) * sx - std::sin(theta) * sy;
                    const double n = std::nearbyint(CheckedDivide(u, s.GratingStripeWidth));
                    const double m = std::fabs(n);
                    const bool even = std::fmod(m, 2.0) == 0.0;
                    if (s.InvertedStimulus == 0)
                        s.Stimulus[idx] = even ? 1.0 : 0.0;
                    else
                        s.Stimulus[idx] = even ? 0.0 : 1.0;
                }

                // Brighten a lit pixel, one channel at a time: read the
                // pixel, raise the channel, write the pixel back.
                if (s.Stimulus[idx] > 0) {
                    for (int channel = 0; channel < 3; ++channel) {
                        const Color current = canvas ? stimulusImage.Pixel(x, y) : ReadRawPixel(pixelPointer);
                        int red = RedOf(current);
                        int green = GreenOf(current);
                        int blue = BlueOf(current);
                        if (channel == 0)
                            red = Brighten(red, kBrightening);
                        else if (channel == 1)
                            green = Brighten(green, kBrightening);
                        else
                            blue = Brighten(blue, kBrightening);
                        const Color brightened = RGBToColor(red, green, blue);
                        if (canvas)
                            stimulusImage.SetPixel(x, y, brightened);
                        else
                            WriteRawPixel(pixelPointer, brightened);
                    }
                }

                if (!canvas)
                    pixelPointer += bytesPerPixel;
            }
            if (!canvas)
                rowPointer += bytesPerLine;
        }
    } catch (...) {
        // An abandoned pass still closes its bracket, so the image stays usable.
        stimulusImage.EndUpdate();
        throw;
    }
    stimulusImage.EndUpdate();

    // Run on its own: the PSTH no longer matches.
    if (!s.PSTHInProgress)
        ClearPSTHBins(s);

    s.StimulusStale = false;
    s.PSTHStale = true;
}

void SortDelays(double* delay, std::int32_t* order, int count)
{
    QuickSort(delay, order, 0, count - 1);
    InsertionSort(delay, order, count);
}

bool CalculatePSTH(ModelState& s, ImageBuffer& receptiveFieldImage, ImageBuffer& stimulusImage)
{
    s.PSTHInProgress = true;

    // Fresh stimulus (and with it a fresh receptive field).
    CreateStimulus(s, receptiveFieldImage, stimulusImage);

    // The smallest positive delay among lit pixels, in pixel order.
    s.MinLitDelay = LargestDouble;
    for (int i = 0; i <= PixelCount - 1; ++i) {
        if (s.Stimulus[i] > 0 && s.Delay[i] > 0 && s.Delay[i] < s.MinLitDelay)
            s.MinLitDelay = s.Delay[i];
    }

    // None: the stimulus does not cover the field; carry on regardless.
    bool covers = true;
    if (s.MinLitDelay == LargestDouble) {
        s.MinLitDelay = 0;
        covers = false;
    }

    // The delay order: the delays sorted, the pixel of each sorted
    // position, and the weights and stimulus in that order.
    if (!s.DelayOrderValid) {
        s.FirstPositiveDelayIndex = 0;
        for (int i = 0; i <= PixelCount - 1; ++i)
            s.DelayOrder[i] = i;
        SortDelays(s.Delay, s.DelayOrder);
        for (int k = 0; k <= PixelCount - 1; ++k) {
            const int o = s.DelayOrder[k];
            s.SortedStimulusWeight[k] = s.Weight[o] * s.Stimulus[o];
            s.SortedStimulusSecondWeight[k] = s.SecondWeight[o] * s.Stimulus[o];
            s.SortedStimulus[k] = s.Stimulus[o];
        }
        // The first position outside the block of zero delays.
        for (int k = 0; k <= PixelCount - 1; ++k) {
            if (s.Delay[k] > 0) {
                s.FirstPositiveDelayIndex = k;
                break;
            }
        }
        s.DelayOrderValid = true;
    }

    for (int j = 0; j <= PSTHLength - 1; ++j)
        s.PSTH[j] = 0;

    // Stimulus on for six times the longest delay, then off for as long.
    s.StimulusOffTime = 6 * s.MaxDelay;
    s.PSTHDuration = 2 * s.StimulusOffTime;

    // The switch-off bin is not capped; the number of computed bins is.
    s.StimulusOffBin = Floor(s.StimulusOffTime / s.TimeScale);
    s.ComputedBinCount = Floor(s.PSTHDuration / s.TimeScale);
    if (s.ComputedBinCount >= PSTHLength)
        s.ComputedBinCount = PSTHLength;

    // Response, bin by bin, over every position from the first positive delay.
    for (int j = 1; j <= s.ComputedBinCount - 1; ++j) {
        const double t = j * s.TimeScale;
        if (t <= s.StimulusOffTime) {
            for (int k = s.FirstPositiveDelayIndex; k <= PixelCount - 1; ++k) {
                if (s.SortedStimulus[k] > 0 && s.Delay[k] <= t)
                    s.PSTH[j] = s.PSTH[j] + s.SortedStimulusWeight[k];
            }
            s.ResponseAtStimulusOff = s.PSTH[j];
        } else {
            s.PSTH[j] = s.ResponseAtStimulusOff;
            for (int k = s.FirstPositiveDelayIndex; k <= PixelCount - 1; ++k) {
                if (s.SortedStimulus[k] > 0 && s.Delay[k] <= t - s.StimulusOffTime)
                    s.PSTH[j] = s.PSTH[j] - s.SortedStimulusWeight[k];
            }
        }
    }

    // Spontaneous activity in every bin.
    for (int j = 0; j <= PSTHLength - 1; ++j)
        s.PSTH[j] = s.PSTH[j] + s.SpontaneousActivity;

    // Experiment mode: the average of bins PSTHBegin .. PSTHEnd - 1.
    // (Display mode draws and tabulates, which is the window's business.)
    if (!s.PSTHDisplayMode) {
        const int count = s.PSTHEnd - s.PSTHBegin;
        double sum = 0;
        for (int k = s.PSTHBegin; k <= s.PSTHEnd - 1; ++k) {
            // A range reaching outside the bins has no defined result; only
            // keep the reads inside the array.
            int bin = k;
            if (bin < 0)
                bin = 0;
            if (bin > PSTHLength - 1)
                bin = PSTHLength - 1;
            sum = sum + s.PSTH[bin];
        }
        if (s.ExperimentIndex >= 0 && s.ExperimentIndex <= ExperimentLength - 1)
            s.ExperimentResults[s.ExperimentIndex] = sum / count;
    }

    s.PSTHInProgress = false;
    s.PSTHStale = false;
    return covers;
}

int RunExperiment(ModelState& s, ImageBuffer& receptiveFieldImage, ImageBuffer& stimulusImage, int stopAfterSteps)
{
    // Experiment mode, first entry, stimulus centred on the field.
    s.PSTHDisplayMode = false;
    s.ExperimentIndex = 0;
    s.StimulusXOffset = 0;
    s.StimulusYOffset = 0;

    for (int i = 0; i <= ExperimentLength - 1; ++i)
        s.ExperimentResults[i] = 0;

    // The radius starts at 0.
    int position = 0;
    s.RadiusOfStimulus = position;

    // One PSTH computation per whole radius below the field's radius.
    int steps = 0;
    bool stopRequested = false;
    while (static_cast<double>(position) < s.RadiusOfReceptiveField) {
        if (stopRequested)
            break;
        CalculatePSTH(s, receptiveFieldImage, stimulusImage);
        ++steps;
        // (Progress bar.) The event processing is where a Stop click lands.
        if (stopAfterSteps >= 0 && steps >= stopAfterSteps)
            stopRequested = true;
        position = position + 1;
        s.RadiusOfStimulus = position;
        s.ExperimentIndex = s.ExperimentIndex + 1;
    }

    // (Table and plot are the window's.)
    s.PSTHDisplayMode = true;
    return steps;
}

} // namespace tessivo::reference

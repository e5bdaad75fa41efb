#include "model/simulation.h"

#include "model/decimal_text.h"
#include "model/errors.h"
#include "model/grid_geometry.h"
#include "model/plot_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessivo {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Bytes of a pixel in raw mode: blue, green, red.
inline void StoreRaw(unsigned char* pixel, Color c)
{
    pixel[0] = static_cast<unsigned char>(BlueOf(c));
    pixel[1] = static_cast<unsigned char>(GreenOf(c));
    pixel[2] = static_cast<unsigned char>(RedOf(c));
}

inline bool IsEven(double integral)
{
    const double magnitude = std::fabs(integral);
    if (magnitude < 4503599627370496.0) // 2^52: exact as a 64-bit integer
        return (static_cast<long long>(magnitude) & 1) == 0;
    return std::fmod(magnitude, 2.0) == 0.0;
}

// Restores a flag or value when a computation leaves early through an error.
template <typename T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : target_(target), saved_(target) { target_ = value; }
    ~ScopedValue() { target_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T saved_;
};

} // namespace

// Scratch and caches of one simulation, allocated once.
struct Simulation::Workspace {
    const GridGeometry& grid = GridGeometry::Get();

    // Per distinct distance g of the grid: the receptive field's values,
    // valid for the parameters in fieldKey; the pixel colour by squared
    // distance, for painting row by row.
    std::vector<double> somaDistance;
    std::vector<double> delay;
    std::vector<double> weight;
    std::vector<double> secondWeight;
    std::vector<Color> colorBySquaredDistance;
    // Experiment steps: lit pixels of each distance.
    std::vector<int> litCount;
    // Number of distinct distances inside the field (a prefix of the grid's
    // distinct distances) and the pixels they hold.
    int insideGroups = 0;
    int insidePixels = 0;
    int insideMaxSquaredDistance = -1;
    bool fieldValid = false;
    // Whether ReceptiveFieldImage shows the field of the current tables.
    bool fieldImageCurrent = false;
    // Whether SomaDistance, Weight and SecondWeight hold the current tables
    // (Delay is sorted by every PSTH computation and always rewritten);
    // arraysResets tells when the state's arrays were zeroed meanwhile.
    bool fieldArraysCurrent = false;
    std::uint64_t arraysResets = 0;
    double fieldKey[4] = {};

    // Per column: the inside rows are insideFirstRow[x] .. insideLastRow[x].
    std::vector<int> insideFirstRow;
    std::vector<int> insideLastRow;


    // Inputs of the last experiment step that was computed without arrays and
    // images; they are brought up to date from these when anything needs them.
    bool pending = false;
    struct Inputs {
        ModelParameters parameters;
        int ExperimentIndex = 0;
        bool PSTHDisplayMode = true;
    } pendingInputs{};

    Workspace()
    {
        const size_t groups = grid.distinctSquaredDistance.size();
        somaDistance.assign(groups, -1.0);
        delay.assign(groups, 0.0);
        weight.assign(groups, 0.0);
        secondWeight.assign(groups, 0.0);
        litCount.assign(groups, 0);
        colorBySquaredDistance.assign(size_t(grid.maxSquaredDistance) + 1, kBlack);
        insideFirstRow.assign(ImageWidth, 0);
        insideLastRow.assign(ImageWidth, -1);
    }
};

namespace {

Simulation::Workspace::Inputs CaptureInputs(const ModelState& s)
{
    return {s, s.ExperimentIndex, s.PSTHDisplayMode};
}

void RestoreInputs(ModelState& s, const Simulation::Workspace::Inputs& in)
{
    s.CopyParametersFrom(in.parameters);
    s.ExperimentIndex = in.ExperimentIndex;
    s.PSTHDisplayMode = in.PSTHDisplayMode;
}

} // namespace

ModelImages::ModelImages()
    : ReceptiveFieldImage(ImageWidth, ImageHeight)
    , StimulusImage(ImageWidth, ImageHeight)
    , PSTHImage(ImageWidth, ImageHeight)
    , ExperimentImage(ImageWidth, ImageHeight)
{
}

Simulation::Simulation(ModelState& state, ModelImages& images, ComputationView& view)
    : state_(state)
    , images_(images)
    , view_(view)
    , work_(std::make_unique<Workspace>())
    , decimalSeparator_(SystemDecimalSeparator())
{
}

Simulation::~Simulation() = default;

// ---------------------------------------------------------------------------
// Receptive field

void Simulation::CreateNeuron()
{
    CompletePendingWork();
    CreateNeuronInside();
}

void Simulation::ComputeField()
{
    ModelState& s = state_;
    Workspace& w = *work_;
    const GridGeometry& grid = w.grid;

    s.DelayOrderValid = false;
    if (!quiet_)
        view_.ReadReceptiveFieldInputs(s);

    const double lambda = s.Parameter2 * s.Parameter1;
    const double k = CheckedDivide(kTwoPi, lambda);
    const double d2 = s.DistanceToSoma * s.DistanceToSoma;

    // Radial profile along the centre row and the border: the first sample
    // after the second sign change outward from the centre.
    const int half = ImageWidth / 2;
    for (int i = 0; i < ImageWidth; ++i) {
        const int t = half - i;
        s.RadialProfile[size_t(i)] = std::cos(k * std::sqrt(double(t * t) + d2));
    }
    s.BorderRadius = 0;
    int previousSign = 0;
    int changes = 0;
    for (int i = half; i <= ImageWidth - 1; ++i) {
        const double p = s.RadialProfile[size_t(i)];
        const int sign = (p >= 0 || p != p) ? 1 : -1;
        if (sign != previousSign)
            ++changes;
        if (changes > 2) {
            s.BorderRadius = std::fabs(ImageWidth / 2.0 - i);
            break;
        }
        previousSign = sign;
    }
    s.MaxDelay = CheckedDivide(std::sqrt(s.BorderRadius * s.BorderRadius + d2), s.Parameter1);

    if (!quiet_)
        view_.SetReceptiveFieldTrackBarRange(Floor(s.BorderRadius));
    s.RadiusOfReceptiveField = s.BorderRadius;
    if (!quiet_)
        view_.ShowReceptiveFieldRadius(s.RadiusOfReceptiveField);

    // Everything per pixel depends on the pixel's squared distance only; the
    // tables are kept while the parameters they come from stay the same.
    // (The border, and with it the field's radius, follows from the same.)
    const double key[4] = {s.DistanceToSoma, s.ExponentialDecay, s.Parameter1, s.Parameter2};
    if (w.fieldValid && std::memcmp(key, w.fieldKey, sizeof key) == 0)
        return;

    const double border = s.BorderRadius;
    const double fieldRadius = s.RadiusOfReceptiveField;
    const double decay = s.ExponentialDecay;
    const double speed = s.Parameter1;
    const size_t groups = grid.distinctSquaredDistance.size();
    w.insideGroups = 0;
    w.insideMaxSquaredDistance = -1;
    for (size_t g = 0; g < groups; ++g) {
        const int q = grid.distinctSquaredDistance[g];
        const double d = grid.distinctDistance[g];
        Color c;
        if (d <= border && d <= fieldRadius) {
            const double sd = std::sqrt(d * d + d2);
            const double wt = std::exp(-sd * decay) * std::cos(k * sd);
            w.somaDistance[g] = sd;
            w.delay[g] = sd / speed;
            w.weight[g] = wt;
            w.secondWeight[g] = std::exp(-2 * sd * decay) * wt;
            double v = 10 * wt;
            if (v > 1)
                v = 1;
            if (v < -1)
                v = -1;
            c = v < 0 ? RGBToColor(Floor(-255 * v), 0, 0) : RGBToColor(0, Floor(255 * v), 0);
            w.insideGroups = int(g) + 1;
            w.insideMaxSquaredDistance = q;
        } else {
            w.somaDistance[g] = -1;
            w.delay[g] = 0;
            w.weight[g] = 0;
            w.secondWeight[g] = 0;
            c = kBlack;
        }
        if (std::fabs(d - border) <= 1)
            c = kBlue;
        w.colorBySquaredDistance[size_t(q)] = c;
    }
    w.insidePixels = grid.groupStart[size_t(w.insideGroups)];

    // Inside pixels of each column form one run of rows around the centre.
    const int centre = ImageHeight / 2;
    for (int x = 0; x < ImageWidth; ++x) {
        const int dx = ImageWidth / 2 - x;
        const int rest = w.insideMaxSquaredDistance - dx * dx;
        if (rest < 0) {
            w.insideFirstRow[size_t(x)] = 0;
            w.insideLastRow[size_t(x)] = -1;
            continue;
        }
        int m = int(std::sqrt(double(rest)));
        while ((m + 1) * (m + 1) <= rest)
            ++m;
        while (m * m > rest)
            --m;
        w.insideFirstRow[size_t(x)] = std::max(0, centre - m);
        w.insideLastRow[size_t(x)] = std::min(ImageHeight - 1, centre + m);
    }

    std::memcpy(w.fieldKey, key, sizeof key);
    w.fieldValid = true;
    w.fieldImageCurrent = false;
    w.fieldArraysCurrent = false;
}

void Simulation::FillFieldArrays()
{
    // Outside the field every array holds a constant; inside, the value of
    // the pixel's distance. Each column has one run of inside rows.
    ModelState& s = state_;
    Workspace& w = *work_;
    const bool onlyDelay = w.fieldArraysCurrent && w.arraysResets == s.ArraysResets;
    const std::int32_t* group = w.grid.pixelGroup.data();
    for (int x = 0; x < ImageWidth; ++x) {
        const int base = PixelIndex(x, 0);
        const int first = w.insideFirstRow[size_t(x)];
        const int last = w.insideLastRow[size_t(x)];
        auto fillOutside = [&](int from, int to) {
            if (from >= to)
                return;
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
            s.Delay[size_t(idx)] = w.delay[g];
            if (onlyDelay)
                continue;
            s.SomaDistance[size_t(idx)] = w.somaDistance[g];
            s.Weight[size_t(idx)] = w.weight[g];
            s.SecondWeight[size_t(idx)] = w.secondWeight[g];
        }
    }
    w.fieldArraysCurrent = true;
    w.arraysResets = s.ArraysResets;
}

void Simulation::PaintReceptiveField()
{
    Workspace& w = *work_;
    w.fieldImageCurrent = true;
    ImageBuffer& image = images_.ReceptiveFieldImage;
    const int cx = ImageWidth / 2;
    const int cy = ImageHeight / 2;
    if (state_.LinuxGraphicsEngine == 2) {
        image.BeginUpdate(true);
        for (int y = 0; y < ImageHeight; ++y) {
            const int dy = cy - y;
            for (int x = 0; x < ImageWidth; ++x) {
                const int dx = cx - x;
                image.SetPixel(x, y, w.colorBySquaredDistance[size_t(dx * dx + dy * dy)]);
            }
        }
        image.EndUpdate();
        return;
    }
    image.BeginUpdate(false);
    unsigned char* row = image.RawData();
    const int bytesPerLine = image.BytesPerLine();
    for (int y = 0; y < ImageHeight; ++y, row += bytesPerLine) {
        const int dy = cy - y;
        unsigned char* pixel = row;
        for (int x = 0; x < ImageWidth; ++x, pixel += ImageBuffer::BytesPerPixel()) {
            const int dx = cx - x;
            StoreRaw(pixel, w.colorBySquaredDistance[size_t(dx * dx + dy * dy)]);
        }
    }
    image.EndUpdate();
}

void Simulation::FinishReceptiveField()
{
    if (state_.ActivePage == 1 && !quiet_)
        view_.ShowImage(images_.ReceptiveFieldImage);
    if (!state_.PSTHInProgress)
        ClearPSTHOutputs();
    state_.ReceptiveFieldStale = false;
    state_.StimulusStale = true;
    state_.PSTHStale = true;
}

void Simulation::ClearPSTHOutputs()
{
    images_.PSTHImage.ClearToWhite();
    view_.ClearPSTHTable();
    // Bins 1 .. PSTHLength - 1; bin 0 keeps its value.
    std::fill(state_.PSTH.begin() + 1, state_.PSTH.end(), 0.0);
}

// ---------------------------------------------------------------------------
// Stimulus

void Simulation::CreateStimulus()
{
    CompletePendingWork();
    state_.StimulusBrightening = 200;
    CreateNeuronInside();
    state_.DelayOrderValid = false;
    state_.GratingStripeWidth = 2.0 * state_.RadiusOfStimulus;
    images_.StimulusImage.Assign(images_.ReceptiveFieldImage);
    ComputeStimulus();
    PaintStimulus();
    if (state_.ActivePage == 2 && !quiet_)
        view_.ShowImage(images_.StimulusImage);
    if (!state_.PSTHInProgress)
        ClearPSTHOutputs();
    state_.StimulusStale = false;
    state_.PSTHStale = true;
}

void Simulation::CreateNeuronInside()
{
    ComputeField();
    FillFieldArrays();
    if (!work_->fieldImageCurrent)
        PaintReceptiveField();
    FinishReceptiveField();
}

void Simulation::CheckGrating() const
{
    const ModelState& s = state_;
    if (s.StimulusType != GratingStimulus)
        return;
    const double width = s.GratingStripeWidth;
    const int cx = StimulusCentreX(s.StimulusXOffset);
    const int cy = StimulusCentreY(s.StimulusYOffset);
    if (width == 0.0) {
        // The first pixel visited is (0, 0).
        const double theta = s.StimulusRotationRadians();
        const double u = std::cos(theta) * cx - std::sin(theta) * cy;
        CheckedDivide(u, width);
    }
    // No offset on the grid reaches 10000 pixels, so no quotient overflows
    // when this one does not.
    if (!std::isfinite(10000.0 / width))
        throw MathError("Floating point overflow");
}

void Simulation::ComputeStimulus()
{
    ModelState& s = state_;
    CheckGrating();
    const int cx = StimulusCentreX(s.StimulusXOffset);
    const int cy = StimulusCentreY(s.StimulusYOffset);
    const double lit = s.InvertedStimulus == 0 ? 1.0 : 0.0;
    const double dark = 1.0 - lit;
    double* stimulus = s.Stimulus.data();

    if (s.StimulusType == CircularStimulus) {
        const long long squaredRadius = SpotSquaredRadius(s.RadiusOfStimulus);
        for (int x = 0; x < ImageWidth; ++x) {
            double* column = stimulus + PixelIndex(x, 0);
            const int sx = cx - x;
            const int m = SpotHalfHeight(sx, squaredRadius);
            // Rows cy - m .. cy + m are in the spot.
            const int first = std::max(0, cy - m);
            const int last = std::min(ImageHeight - 1, cy + m);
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

    const double theta = s.StimulusRotationRadians();
    const double cosTheta = std::cos(theta);
    const double sinTheta = std::sin(theta);
    const double width = s.GratingStripeWidth;
    for (int x = 0; x < ImageWidth; ++x) {
        double* column = stimulus + PixelIndex(x, 0);
        const int sx = cx - x;
        const double cosPart = cosTheta * sx;
        for (int y = 0; y < ImageHeight; ++y) {
            const int sy = cy - y;
            const double u = cosPart - sinTheta * sy;
            const double n = std::nearbyint(u / width);
            column[y] = IsEven(n) ? lit : dark;
        }
    }
}

long long Simulation::SpotSquaredRadius(double radius)
{
    // Largest n with sqrt(n) <= radius (the pixel pass's own test), so that
    // sx^2 + sy^2 <= n decides the spot in integers; -1 when nothing is in it.
    auto inSpot = [&](long long n) { return std::sqrt(double(n)) <= radius; };
    if (!inSpot(0))
        return -1;
    constexpr long long kBeyondGrid = 4LL * ImageWidth * ImageWidth + 4LL * ImageHeight * ImageHeight;
    long long n = radius >= 0 ? (long long)(std::min(radius * radius, double(kBeyondGrid))) : 0;
    while (n > 0 && !inSpot(n))
        --n;
    while (n < kBeyondGrid && inSpot(n + 1))
        ++n;
    return n;
}

int Simulation::SpotHalfHeight(int offset, long long squaredRadius)
{
    // Largest m with offset^2 + m^2 within the spot's squared radius, or -1
    // when no pixel at that offset is in the spot.
    const long long rest = squaredRadius - static_cast<long long>(offset) * offset;
    if (rest < 0)
        return -1;
    long long m = static_cast<long long>(std::sqrt(double(rest)));
    while ((m + 1) * (m + 1) <= rest)
        ++m;
    while (m * m > rest)
        --m;
    return int(m);
}

void Simulation::PaintStimulus()
{
    ImageBuffer& image = images_.StimulusImage;
    const double* stimulus = state_.Stimulus.data();
    const int brightening = state_.StimulusBrightening;
    if (state_.LinuxGraphicsEngine == 2) {
        image.BeginUpdate(true);
        for (int y = 0; y < ImageHeight; ++y) {
            for (int x = 0; x < ImageWidth; ++x) {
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
    unsigned char brighten[256];
    for (int v = 0; v < 256; ++v)
        brighten[v] = static_cast<unsigned char>(std::min(v + brightening, 255));
    auto brightenRun = [&](unsigned char* row, int from, int to) {
        unsigned char* p = row + from * ImageBuffer::BytesPerPixel();
        unsigned char* end = row + to * ImageBuffer::BytesPerPixel();
        for (; p < end; ++p)
            *p = brighten[*p];
    };
    image.BeginUpdate(false);
    unsigned char* row = image.RawData();
    const int bytesPerLine = image.BytesPerLine();
    if (state_.StimulusType == CircularStimulus) {
        // The spot meets every row in one run of columns, the same run the
        // column-wise fill of the array found.
        const int cx = StimulusCentreX(state_.StimulusXOffset);
        const int cy = StimulusCentreY(state_.StimulusYOffset);
        const bool inverted = state_.InvertedStimulus != 0;
        const long long squaredRadius = SpotSquaredRadius(state_.RadiusOfStimulus);
        for (int y = 0; y < ImageHeight; ++y, row += bytesPerLine) {
            const int m = SpotHalfHeight(cy - y, squaredRadius);
            const int first = m < 0 ? ImageWidth : std::max(0, cx - m);
            const int last = m < 0 ? -1 : std::min(ImageWidth - 1, cx + m);
            if (first > last) {
                if (inverted)
                    brightenRun(row, 0, ImageWidth);
            } else if (inverted) {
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

// ---------------------------------------------------------------------------
// PSTH

void Simulation::CalculatePSTH()
{
    CompletePendingWork();
    ModelState& s = state_;
    s.PSTHInProgress = true;
    CreateStimulus();

    BuildDelayOrder();
    const bool covers = s.MinLitDelay != 0;
    if (!covers && !quiet_)
        view_.ReportStimulusDoesNotCover(kStimulusDoesNotCoverMessage);

    std::fill(s.PSTH.begin(), s.PSTH.end(), 0.0);
    ComputeTimes();
    if (!quiet_)
        view_.SetAveragingRangeBounds(s.StimulusOffBin);

    // The sorted positions from the first positive delay on; each lit one
    // arrives once.
    struct Positions {
        const double* delays;
        const double* weights;
        const double* stimulus;
        int first;
        int size() const { return PixelCount - first; }
        double delay(int i) const { return delays[first + i]; }
        double weight(int i) const { return weights[first + i]; }
        int repeats(int i) const { return stimulus[first + i] > 0 ? 1 : 0; }
    } positions{s.Delay.data(), s.SortedStimulusWeight.data(), s.SortedStimulus.data(),
                s.FirstPositiveDelayIndex};
    SweepBins(positions, PSTHLength);
    FinishPSTH();
}

void Simulation::BuildDelayOrder()
{
    // The delays only grow with the squared distance, so the order is the
    // grid's distance order: every pixel outside the field (delay 0) first,
    // in pixel order, then the field's pixels from the centre outwards.
    ModelState& s = state_;
    const Workspace& w = *work_;
    const GridGeometry& grid = w.grid;

    std::int32_t* order = s.DelayOrder.data();
    double* delay = s.Delay.data();
    double* sortedWeight = s.SortedStimulusWeight.data();
    double* sortedSecond = s.SortedStimulusSecondWeight.data();
    double* sortedStimulus = s.SortedStimulus.data();
    const double* stimulus = s.Stimulus.data();

    int k = 0;
    for (int x = 0; x < ImageWidth; ++x) {
        const int first = w.insideFirstRow[size_t(x)];
        const int last = w.insideLastRow[size_t(x)];
        const int base = PixelIndex(x, 0);
        // Outside pixels have weight +0, so their products are +0 too.
        auto outside = [&](int from, int to) {
            if (from >= to)
                return;
            const int n = to - from;
            for (int i = 0; i < n; ++i)
                order[k + i] = base + from + i;
            std::fill(delay + k, delay + k + n, 0.0);
            std::fill(sortedWeight + k, sortedWeight + k + n, 0.0);
            std::fill(sortedSecond + k, sortedSecond + k + n, 0.0);
            std::memcpy(sortedStimulus + k, stimulus + base + from, size_t(n) * sizeof(double));
            k += n;
        };
        if (last < first) {
            outside(0, ImageHeight);
        } else {
            outside(0, first);
            outside(last + 1, ImageHeight);
        }
    }
    s.FirstPositiveDelayIndex = 0;
    bool positiveFound = false;
    s.MinLitDelay = LargestDouble;
    // The field's pixels share delay and weights within one distance; the
    // tables hold the same numbers as the arrays, without a lookup a pixel.
    const std::int32_t* byDistance = grid.pixelsByDistance.data();
    const std::int32_t* groupStart = grid.groupStart.data();
    for (int g = 0; g < w.insideGroups; ++g) {
        const double d = w.delay[size_t(g)];
        const double wt = w.weight[size_t(g)];
        const double second = w.secondWeight[size_t(g)];
        if (d > 0 && !positiveFound) {
            s.FirstPositiveDelayIndex = k;
            positiveFound = true;
        }
        for (int j = groupStart[g]; j < groupStart[g + 1]; ++j, ++k) {
            const int idx = byDistance[j];
            const double lit = stimulus[idx];
            order[k] = idx;
            delay[k] = d;
            sortedWeight[k] = wt * lit;
            sortedSecond[k] = second * lit;
            sortedStimulus[k] = lit;
            if (d > 0 && lit > 0 && d < s.MinLitDelay)
                s.MinLitDelay = d;
        }
    }
    if (s.MinLitDelay == LargestDouble)
        s.MinLitDelay = 0;
    s.DelayOrderValid = true;
}

void Simulation::ComputeTimes()
{
    ModelState& s = state_;
    s.StimulusOffTime = 6 * s.MaxDelay;
    s.PSTHDuration = 2 * s.StimulusOffTime;
    s.StimulusOffBin = Floor(CheckedDivide(s.StimulusOffTime, s.TimeScale));
    s.ComputedBinCount = Floor(CheckedDivide(s.PSTHDuration, s.TimeScale));
    if (s.ComputedBinCount >= PSTHLength)
        s.ComputedBinCount = PSTHLength;
}

template <typename Arrivals>
void Simulation::SweepBins(const Arrivals& arrivals, int binLimit)
{
    // One pass over the arrivals in delay order carries the running response
    // from bin to bin. The additions happen in the same order as a fresh sum
    // per bin would make them, so every bin is the same number. An arrival
    // that repeats (equal pixels) adds its weight once per pixel, as the
    // pixels would one after another.
    ModelState& s = state_;
    double* psth = s.PSTH.data();
    const int bins = std::min(s.ComputedBinCount, binLimit);
    const double timeScale = s.TimeScale;
    const double offTime = s.StimulusOffTime;
    const int count = arrivals.size();

    int j = 1;
    double response = 0;
    int next = 0;
    for (; j < bins; ++j) {
        const double t = j * timeScale;
        if (!(t <= offTime))
            break;
        for (; next < count && arrivals.delay(next) <= t; ++next)
            for (int r = arrivals.repeats(next); r > 0; --r)
                response += arrivals.weight(next);
        psth[j] = response;
        s.ResponseAtStimulusOff = psth[j];
    }
    response = s.ResponseAtStimulusOff;
    next = 0;
    for (; j < bins; ++j) {
        const double t = j * timeScale;
        const double elapsed = t - offTime;
        for (; next < count && arrivals.delay(next) <= elapsed; ++next)
            for (int r = arrivals.repeats(next); r > 0; --r)
                response -= arrivals.weight(next);
        psth[j] = response;
    }
    for (int b = 0; b < PSTHLength; ++b)
        psth[b] += s.SpontaneousActivity;
}

void Simulation::FinishPSTH()
{
    ModelState& s = state_;
    if (s.PSTHDisplayMode) {
        DrawPSTHPlot();
        if (!quiet_)
            view_.FillPSTHTable(s);
    } else if (s.ExperimentIndex >= 0 && s.ExperimentIndex < ExperimentLength) {
        s.ExperimentResults[size_t(s.ExperimentIndex)] = ExperimentAverage();
    }
    s.PSTHInProgress = false;
    s.PSTHStale = false;
}

double Simulation::ExperimentAverage() const
{
    return AverageOverRange(state_);
}

double AverageOverRange(const ModelState& s)
{
    // Bins PSTHBegin .. PSTHEnd - 1; a range reaching past the last bin is
    // cut to the bins that exist, and an empty one cannot be averaged.
    const int begin = std::max(s.PSTHBegin, 0);
    const int end = std::min(s.PSTHEnd, PSTHLength);
    double sum = 0;
    for (int k = begin; k < end; ++k)
        sum += s.PSTH[size_t(k)];
    return CheckedDivide(sum, double(end - begin > 0 ? end - begin : 0));
}

// ---------------------------------------------------------------------------
// Plots

void Simulation::DrawPSTHPlot()
{
    ModelState& s = state_;
    ImageBuffer& image = images_.PSTHImage;
    const PlotScale plot = ScalePlot(s.PSTH.data(), s.PSTH.size(), ImageHeight);
    const int baseline = plot.baseline;
    BeginPlot(image);
    s.PSTHAxisX = kPlotAxisX;

    // One bar per bin, yellow while the stimulus is on, with the outline.
    image.SetPenWidth(1);
    int previous = baseline;
    for (int j = 1; j <= ImageWidth - 1; ++j) {
        const int y = plot.Y(s.PSTH[size_t(j)]);
        const int x = kPlotAxisX + j;
        const double t = j * s.TimeScale;
        image.SetPenColor(t <= s.StimulusOffTime ? kYellow : kGray);
        image.MoveTo(x, baseline);
        image.LineTo(x, y);
        image.SetPenColor(kBlack);
        image.MoveTo(x - 1, previous);
        image.LineTo(x, y);
        previous = y;
    }

    // Switch-off and end markers.
    image.SetPenWidth(1);
    image.SetPenColor(kSilver);
    image.SetFontColor(kBlack);
    image.SetBrushSolid(false);
    const int offX = ClampCoordinate(double(kPlotAxisX) + s.StimulusOffBin);
    image.MoveTo(offX, 0);
    image.LineTo(offX, ImageHeight);
    image.TextOut(offX - 15, baseline + 5,
                  FormatDecimal(RoundToDecimals(s.StimulusOffTime, 2), decimalSeparator_));
    const int endX = kPlotAxisX + s.ComputedBinCount;
    image.MoveTo(endX, 0);
    image.LineTo(endX, ImageHeight);
    image.TextOut(endX - 15, baseline + 5,
                  FormatDecimal(RoundToDecimals(s.PSTHDuration, 2), decimalSeparator_));

    DrawPlotAxes(image, baseline);
    DrawPlotValueLabels(image, plot, decimalSeparator_);
    image.EndUpdate();

    if (s.ActivePage == 3 && !quiet_)
        view_.ShowImage(image);
}

int Simulation::ClampCoordinate(double value)
{
    // Far beyond the image every coordinate draws the same (nothing), and the
    // painter is spared coordinates near the integer limits.
    return Floor(std::clamp(value, -100000.0, 100000.0));
}

void Simulation::DrawExperimentPlot()
{
    ModelState& s = state_;
    ImageBuffer& image = images_.ExperimentImage;
    const PlotScale plot = ScalePlot(s.ExperimentResults.data(), s.ExperimentResults.size(), ImageHeight);
    const int baseline = plot.baseline;

    view_.ShowImage(image); // the previous plot while this one is drawn
    BeginPlot(image);

    // Radius i at x = 35 + Floor(i * 500 / field radius); radii near the
    // border fall beyond the image.
    image.SetPenWidth(1);
    image.SetPenColor(kBlack);
    const double xstep = s.RadiusOfReceptiveField > 1e-5 ? ImageWidth / s.RadiusOfReceptiveField : 1;
    const int segment = ClampCoordinate(xstep) + 1;
    int previous = baseline;
    for (int i = 1; i <= ImageWidth - 1; ++i) {
        const int y = plot.Y(s.ExperimentResults[size_t(i)]);
        const int x = ClampCoordinate(std::floor(i * xstep) + kPlotAxisX);
        if (x - segment <= ImageWidth) {
            image.MoveTo(x - segment, previous);
            image.LineTo(x, y);
        }
        previous = y;
    }

    DrawPlotAxes(image, baseline);
    image.SetPenWidth(1);
    image.SetFontColor(kBlack);
    image.SetBrushSolid(false);
    image.TextOut(ImageWidth - 25, baseline + 5,
                  FormatDecimal(RoundToDecimals(s.RadiusOfReceptiveField, 2), decimalSeparator_));
    DrawPlotValueLabels(image, plot, decimalSeparator_);
    image.EndUpdate();
    view_.ShowImage(image);
}

// ---------------------------------------------------------------------------
// Experiment

void Simulation::RunExperiment()
{
    CompletePendingWork();
    ModelState& s = state_;
    // Whatever happens, the run ends with the PSTH drawn again and no stop
    // request left over.
    struct Idle {
        ModelState& s;
        ~Idle()
        {
            s.PSTHDisplayMode = true;
            s.ExperimentStopRequested = false;
        }
    } idle{s};

    s.PSTHDisplayMode = false;
    s.ExperimentIndex = 0;
    s.StimulusXOffset = 0;
    s.StimulusYOffset = 0;
    view_.ClearExperimentTable();
    view_.SetExperimentProgress(0);
    std::fill(s.ExperimentResults.begin(), s.ExperimentResults.end(), 0.0);
    view_.SetStimulusRadiusPosition(s, 0);

    while (double(view_.StimulusRadiusPosition(s)) < s.RadiusOfReceptiveField) {
        if (s.ExperimentStopRequested)
            break;
        const int position = view_.StimulusRadiusPosition(s);
        ExperimentStep();
        view_.SetExperimentProgress(Floor(position * 100 / s.RadiusOfReceptiveField));
        view_.ProcessEvents();
        view_.SetStimulusRadiusPosition(s, view_.StimulusRadiusPosition(s) + 1);
        ++s.ExperimentIndex;
    }
    CompletePendingWork();

    s.ExperimentStopRequested = false;
    view_.SetExperimentProgress(100);
    view_.FillExperimentTable(s, Floor(s.RadiusOfReceptiveField) - 1);
    DrawExperimentPlot();
}

double Simulation::MeasureAverage()
{
    ModelState& s = state_;
    {
        ScopedValue<bool> experimentMode(s.PSTHDisplayMode, false);
        ExperimentStep();
    }
    return s.ExperimentIndex >= 0 && s.ExperimentIndex < ExperimentLength
               ? s.ExperimentResults[size_t(s.ExperimentIndex)]
               : 0.0;
}

void Simulation::CalculatePSTHBins()
{
    CompletePendingWork();
    ModelState& s = state_;
    const ScopedValue<bool> experimentMode(s.PSTHDisplayMode, false);
    const ScopedValue<int> noPage(s.ActivePage, 0);
    const ScopedValue<int> nowhere(s.ExperimentIndex, -1);
    const ScopedValue<int> everyBin(s.PSTHEnd, PSTHLength);
    if (ExperimentStepFast()) {
        // Nobody will look at this model's arrays or images.
        work_->pending = false;
        return;
    }
    CalculatePSTH();
}

void Simulation::ExperimentStep()
{
    if (!ExperimentStepFast())
        CalculatePSTH();
}

bool Simulation::ExperimentStepFast()
{
    // A step of the experiment needs only its average. It is computed from
    // the per-distance tables without the arrays and images; those are
    // brought up to date (CompletePendingWork) before anything can look at
    // them. Anything the tables cannot give exactly takes the full path.
    ModelState& s = state_;
    // On the stimulus page every step shows its own stimulus image: that
    // needs the full computation.
    if (s.PSTHDisplayMode || s.ActivePage == 2)
        return false;
    if (s.Parameter1 * s.Parameter2 == 0.0 || !std::isfinite(s.Parameter1 * s.Parameter2))
        return false;
    if (s.StimulusType == GratingStimulus) {
        const double width = 2.0 * s.RadiusOfStimulus;
        if (width == 0.0 || !std::isfinite(10000.0 / width))
            return false;
    }

    Workspace& w = *work_;
    const GridGeometry& grid = w.grid;

    s.PSTHInProgress = true;
    // The generators' effects that the window can see, in their order.
    s.StimulusBrightening = 200;
    ComputeField();
    if (s.ActivePage == 1) {
        // The field image only changes with the field's parameters.
        if (!w.fieldImageCurrent) {
            PaintReceptiveField();
            w.fieldImageCurrent = true;
        }
        view_.ShowImage(images_.ReceptiveFieldImage);
    }
    s.ReceptiveFieldStale = false;
    s.DelayOrderValid = false;
    s.GratingStripeWidth = 2.0 * s.RadiusOfStimulus;
    s.StimulusStale = false;

    // Which field pixels are lit, in distance order, and the smallest lit delay.
    const int cx = StimulusCentreX(s.StimulusXOffset);
    const int cy = StimulusCentreY(s.StimulusYOffset);
    const bool inverted = s.InvertedStimulus != 0;
    // Lit pixels per distance inside the field: the arrivals of this step.
    const std::int16_t* column = grid.byDistanceX.data();
    const std::int16_t* row = grid.byDistanceY.data();
    const std::int32_t* groupStart = grid.groupStart.data();
    int* litCount = w.litCount.data();
    if (s.StimulusType == CircularStimulus && cx == ImageWidth / 2 && cy == ImageHeight / 2) {
        // A spot centred on the field (the experiment's) lights whole
        // distances: those up to its squared radius.
        const long long threshold = SpotSquaredRadius(s.RadiusOfStimulus);
        const std::int32_t* squared = grid.distinctSquaredDistance.data();
        for (int g = 0; g < w.insideGroups; ++g)
            litCount[g] = (squared[g] <= threshold) != inverted ? groupStart[g + 1] - groupStart[g] : 0;
    } else if (s.StimulusType == CircularStimulus) {
        const long long threshold = SpotSquaredRadius(s.RadiusOfStimulus);
        for (int g = 0; g < w.insideGroups; ++g) {
            int lit = 0;
            for (int j = groupStart[g]; j < groupStart[g + 1]; ++j) {
                const long long sx = cx - column[j];
                const long long sy = cy - row[j];
                lit += (sx * sx + sy * sy <= threshold) != inverted;
            }
            litCount[g] = lit;
        }
    } else {
        const double theta = s.StimulusRotationRadians();
        const double cosTheta = std::cos(theta);
        const double sinTheta = std::sin(theta);
        const double width = s.GratingStripeWidth;
        for (int g = 0; g < w.insideGroups; ++g) {
            int lit = 0;
            for (int j = groupStart[g]; j < groupStart[g + 1]; ++j) {
                const int sx = cx - column[j];
                const int sy = cy - row[j];
                const double u = cosTheta * sx - sinTheta * sy;
                lit += IsEven(std::nearbyint(u / width)) != inverted;
            }
            litCount[g] = lit;
        }
    }

    // Arrivals start at the first positive delay (the centre's delay is 0
    // with the soma in the plane), or at the very first position when no
    // delay is positive, as the sorted positions do.
    int firstArriving = 0;
    while (firstArriving < w.insideGroups && !(w.delay[size_t(firstArriving)] > 0))
        ++firstArriving;
    const int firstPositive = firstArriving;
    if (firstArriving == w.insideGroups)
        firstArriving = 0;
    s.MinLitDelay = 0;
    for (int g = firstPositive; g < w.insideGroups; ++g) {
        if (litCount[g] > 0) {
            s.MinLitDelay = w.delay[size_t(g)];
            break;
        }
    }
    if (s.MinLitDelay == 0)
        view_.ReportStimulusDoesNotCover(kStimulusDoesNotCoverMessage);
    s.DelayOrderValid = true;

    std::fill(s.PSTH.begin(), s.PSTH.end(), 0.0);
    ComputeTimes();
    view_.SetAveragingRangeBounds(s.StimulusOffBin);
    struct Groups {
        const double* delays;
        const double* weights;
        const int* lit;
        int first;
        int last;
        int size() const { return last - first; }
        double delay(int i) const { return delays[first + i]; }
        double weight(int i) const { return weights[first + i]; }
        int repeats(int i) const { return lit[first + i]; }
    } groups{w.delay.data(), w.weight.data(), litCount, firstArriving, w.insideGroups};
    // The average needs no bin from PSTHEnd on; the bins after it are
    // filled in with the rest when the step is completed.
    SweepBins(groups, s.PSTHEnd);
    FinishPSTH();

    w.pending = true;
    w.pendingInputs = CaptureInputs(s);
    return true;
}

void Simulation::CompletePendingWork()
{
    Workspace& w = *work_;
    if (!w.pending)
        return;
    w.pending = false;
    // Recompute the last fast step in full with the inputs it saw, so arrays,
    // images and derived values are those it would have left, then give back
    // any parameter a handler has changed since.
    ModelState& s = state_;
    const Workspace::Inputs now = CaptureInputs(s);
    RestoreInputs(s, w.pendingInputs);
    ScopedValue<bool> quiet(quiet_, true);
    try {
        CalculatePSTH();
    } catch (...) {
        RestoreInputs(s, now);
        throw;
    }
    RestoreInputs(s, now);
}

} // namespace tessivo

#pragma once
// Readouts of a size-tuning curve (averages by radius 0, 1, ...), relative to
// the spontaneous activity: the radius and height of the peak, and how much
// of the peak the largest radius gives up, (peak - last) / peak. The index
// is left out when the peak is not above the spontaneous activity. The
// command line prints them after an experiment; the window describes its
// experiment plot with them.

#include <optional>
#include <vector>

namespace tessivo {

struct SizeTuning {
    int peakIndex = 0;
    double peakResponse = 0;
    std::optional<double> suppressionIndex;
};
SizeTuning AnalyseSizeTuning(const std::vector<double>& averages, double spontaneousActivity);

} // namespace tessivo

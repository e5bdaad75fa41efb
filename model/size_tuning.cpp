/*
 * Finds the largest average above the spontaneous activity and, only when that peak is positive,
 * the share of it the last average loses.
 */
#include "model/size_tuning.h"

namespace tessivo {

SizeTuning AnalyseSizeTuning(const std::vector<double>& averages, double spontaneousActivity)
{
    SizeTuning t;
    if (averages.empty())
        return t;
    t.peakIndex = 0;
    t.peakResponse = averages[0] - spontaneousActivity;
    for (size_t i = 1; i < averages.size(); ++i) {
        const double response = averages[i] - spontaneousActivity;
        // Strict comparison keeps the earliest index among equal peaks.
        if (response > t.peakResponse) {
            t.peakResponse = response;
            t.peakIndex = int(i);
        }
    }
    if (t.peakResponse > 0) {
        const double last = averages.back() - spontaneousActivity;
        // Peak 4 and last 1 give (4 - 1) / 4 = 0.75.
        t.suppressionIndex = (t.peakResponse - last) / t.peakResponse;
    }
    return t;
}

} // namespace tessivo

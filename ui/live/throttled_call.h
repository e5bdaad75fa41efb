#pragma once
// The live window in words, for a screen reader: the average with its unit,
// the live PSTH (peak, time of the peak, average), the strip chart's range
// over the span it shows, and the field with the stimulus. Numbers are
// spoken as in the main window's descriptions: three significant digits and
// their units.
//
// The live window changes many times a second while the user drags; a
// reader that spoke each change would never catch up. ThrottledCall keeps
// the texts (and the events they send) to a few a second.

#include "raster/live_plot_data.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;
class QTimer;

namespace tessivo {
struct ModelParameters;
struct ModelState;
} // namespace tessivo

namespace tessivo::ui {

// "Average spike frequency: 23.5 spikes per second"; "...: no response"
// after a failed computation; "...: none" when the averaging range is empty.
QString LiveAverageWords(bool valid, std::optional<double> average, char decimalSeparator);

// The bins the average is taken over ("over bins 10 to 199"), or why there
// is no average.
QString LiveAverageRangeWords(bool valid, const tessivo::ModelState& state, const std::string& error);

// "PSTH: peak 211 spikes per second at time 9.3; average 45.2 spikes per
// second over bins 10 to 199; stimulus on until time 30". Times are those of
// the plot's axis (model time units). `computed` false: nothing yet.
QString LivePSTHWords(bool computed, bool valid, const tessivo::ModelState& state, std::optional<double> average,
                      const std::string& error, char decimalSeparator);

// The strip's points over the `span` seconds up to `now` (each holds until
// the next begins): "Average spike frequency over the last 20 seconds: from
// 12.3 to 45.6 spikes per second, now 23.5 spikes per second".
QString StripWords(const std::vector<StripPoint>& points, double now, double span, char decimalSeparator);

// The stimulus over the receptive field, as the Stimulus page says it, and
// the field's centre and surround (`borderRadius` < 0: the field could not
// be computed).
QString LiveFieldWords(const tessivo::ModelParameters& parameters, double borderRadius, char decimalSeparator);

// Runs `call` at once when asked, then at most once per `milliseconds`:
// a request inside that time is kept and run when it ends (once, however
// many came), so the last state is always the one said.
class ThrottledCall {
public:
    ThrottledCall(QObject* owner, int milliseconds, std::function<void()> call);
    ~ThrottledCall();
    ThrottledCall(const ThrottledCall&) = delete;
    ThrottledCall& operator=(const ThrottledCall&) = delete;
    void Request();
    // Whether a request waits for the interval to end.
    bool Waiting() const { return waiting_; }

private:
    void Run();

    QTimer* timer_;
    std::function<void()> call_;
    bool waiting_ = false;
};

} // namespace tessivo::ui

#pragma once
// The results in words: what the output image shows, the sentence said after
// a computation, the live window's descriptions. The window shows and
// speaks them; written once here so that every front end and a screen
// reader say the same thing. Numbers are spoken to three significant digits
// with the user's decimal separator; bin numbers and radii as whole numbers.

#include "model/model_state.h"
#include "model/parameters.h"
#include "raster/live_plot_data.h"

#include <optional>
#include <string>
#include <vector>

namespace tessivo::session {

// A number as a description says it: three significant digits, no
// exponent, the given decimal separator (211.273 reads "211", 0.050123
// "0.0501", 1234.5 "1230"); "not a number" for inf and NaN.
std::string SpokenNumber(double value, char decimalSeparator);

// "23.5 spikes per second".
std::string RateWords(double spikesPerSecond, char decimalSeparator);
// "peak 211 spikes per second at time 31", with the time as given.
std::string PeakWords(double spikesPerSecond, const std::string& time, char decimalSeparator);

// The stimulus: "Circular stimulus of radius 50 pixels", "Inverted grating
// stimulus, stripes of size 20 pixels rotated by 45 degrees".
std::string StimulusWords(const ModelParameters& parameters, char decimalSeparator);
// The same with a small first letter, to follow other words.
std::string StimulusSummary(const ModelParameters& parameters, char decimalSeparator);
// The Stimulus page's picture: the stimulus, its offset, over the field.
std::string StimulusPictureWords(const ModelParameters& parameters, char decimalSeparator);

// The Receptive field page's picture, for the field of radius
// `RadiusOfReceptiveField`: its centre and surround with their colours and
// weights.
std::string ReceptiveFieldWords(const ModelParameters& parameters, char decimalSeparator);
// The field with its border at `borderRadius` pixels in a few words: "ON
// centre of radius 30.9 pixels, OFF surround to 106 pixels".
std::string ReceptiveFieldSummary(const ModelParameters& parameters, double borderRadius, char decimalSeparator);

// The PSTH's peak (the highest of the bins the table lists) after `lead`:
// "PSTH computed: peak 211 spikes per second at time 31".
std::string PSTHWords(const ModelState& state, const std::string& lead, char decimalSeparator);
// The PSTH page's picture: its peak and when the stimulus goes off.
std::string PSTHPictureWords(const ModelState& state, char decimalSeparator);

// The experiment page's picture: the radii computed, the peak's radius and
// the suppression index (or that nothing rose above the spontaneous
// activity).
std::string ExperimentWords(const ModelState& state, char decimalSeparator);
// The same readouts in a few words: "peak at radius 12, suppression index 0.5".
std::string ExperimentSummary(const ModelState& state, char decimalSeparator);

// What a sentence after a computation is about.
enum class Result { ReceptiveField, Stimulus, PSTH, ExperimentFinished, ExperimentStopped };
// The sentence for a result, from the state it left.
std::string ResultSentence(Result result, const ModelState& state, char decimalSeparator);

// The settings a reset button puts back.
enum class ResetGroup { Neuron, Stimulus, PSTH, Experiment };
// The sentence after a reset: what it computed again (the experiment's
// reset computes nothing).
std::string ResetSentence(ResetGroup group, const ModelState& state, char decimalSeparator);

// A picture whose control was moved without computing yet: its own
// description, then what it is for and what Enter would compute with.
// `unit` is empty for a parameter without one.
std::string UncommittedMoveWords(const std::string& description, const std::string& control, double shownValue,
                                 const std::string& unit, double movedValue, char decimalSeparator);

// ---- the live window

// "Average spike frequency: 23.5 spikes per second"; "...: no response"
// after a failed computation; "...: none" when the averaging range is empty.
std::string LiveAverageWords(bool valid, std::optional<double> average, char decimalSeparator);

// The bins the average is taken over ("Over bins 10 to 199 of the live
// PSTH"), or why there is no average.
std::string LiveAverageRangeWords(bool valid, const ModelState& state, const std::string& error);

// "PSTH: peak 211 spikes per second at time 9.3; average 45.2 spikes per
// second over bins 10 to 199; stimulus on until time 30". Times are those of
// the plot's axis (model time units). `computed` false: nothing yet.
std::string LivePSTHWords(bool computed, bool valid, const ModelState& state, std::optional<double> average,
                          const std::string& error, char decimalSeparator);

// The strip's points over the `span` seconds up to `now` (each holds until
// the next begins): "Average spike frequency over the last 20 seconds: from
// 12.3 to 45.6 spikes per second, now 23.5 spikes per second".
std::string StripWords(const std::vector<StripPoint>& points, double now, double span, char decimalSeparator);

// The stimulus over the receptive field, as the Stimulus page says it, and
// the field's centre and surround (`borderRadius` < 0: the field could not
// be computed).
std::string LiveFieldWords(const ModelParameters& parameters, double borderRadius, char decimalSeparator);

} // namespace tessivo::session

#pragma once
// The browser page's way into the model: plain C functions over one model
// (parameters, images, PSTH, experiment), one live model that follows the
// sliders during a drag, and one spike train for "Listen". Texts and tables
// go out as JSON, numbers and pixels as pointers into the module's memory.
// Every pointer stays valid until the next call that changes what it shows.
//
// The same file builds natively, so the reference program of the tests
// drives exactly these functions and the page's numbers can be compared
// with the desktop's.

#ifdef __cplusplus
extern "C" {
#endif

// The stored parameters as a JSON array, in the order the load command
// reads them: key, section, integer, default, minimum, maximum, scale (0:
// no slider), tick, caption (as the window shows it), captionWithUnit (as
// the page labels the control), meaning, unit (the captions null for a
// parameter without a slider), barMinimum, barMaximum.
const char* tessivo_parameters(void);

// The settings key of a parameter named by its key or its shorter name, in
// any case; empty when there is none.
const char* tessivo_parameter_key(const char* name);

// The current values, the sliders' present ranges and positions
// ([minimum, maximum, position] by key) and the readouts
// (MaxDelay, StimulusOffTime, StimulusOffBin, ComputedBinCount,
// BorderRadius, Covers) as a JSON object.
const char* tessivo_state(void);

// A parameter by its settings key or its shorter name. Set stores the value
// as given, with no control's rules (the choices without a slider, and a
// restarted model given back the values it had). Returns 0, -1 for an
// unknown key, -2 for a value that is not a finite number, -3 while the
// experiment runs (only ActivePage may change then).
int tessivo_set(const char* key, double value);
double tessivo_get(const char* key);

// A parameter set as its control sets it, with the window's rules (the same
// numbers): the value stored is then what a computation uses and what a
// save writes; tessivo_get reads it, tessivo_state's "bars" give the ranges
// as they stand now (the field radius up to the border the last computation
// found, the averaging range up to its switch-off bin).
// Set_position is a slider moved to `position` (held within its range): a
// slider that moves stores position / scale, one already there changes
// nothing. Set_typed is `value` typed into the number field and confirmed:
// when the slider moves for it (to Floor(value * scale) within its range)
// the value becomes the slider's, otherwise it keeps every typed digit (a
// save writes 15 significant digits, as the window's save does). Returns 0 stored, 1 stored at the range's end (the
// value was beyond it), 2 refused with nothing changed (beyond the range
// with the slider already at that end; tessivo_message then says "Please
// enter value from A to B"), 3 no whole number for a whole-number parameter
// whose slider does not take it (tessivo_message says "\"12.5\" is an
// invalid integer"; the parameter took its start-up default, as a field
// left with such a text does), -1 unknown key, -2 a value that is not a
// finite number, -3 while the experiment runs (only ActivePage may change
// then). Neither computes.
int tessivo_set_position(const char* key, int position);
int tessivo_set_typed(const char* key, double value);

// Puts one group (a settings section: "ReceptiveField", "Stimulus", "PSTH",
// "CircularStimulusExperiment") back to its start-up defaults, the averaging
// range held within the switch-off bin. Returns -1 for an unknown group, -3
// while the experiment runs.
int tessivo_reset(const char* section);

// The full computation: receptive field, stimulus and PSTH. Returns 0, or 1
// when it failed (tessivo_message says why; results keep their last values).
int tessivo_compute(void);
// The receptive field alone (its image first of all).
int tessivo_compute_field(void);
// The stimulus alone (its image), for the picture during a drag; the PSTH
// keeps its bins until the next full computation. Returns 0, or 1 when it
// failed or an experiment runs.
int tessivo_preview_stimulus(void);
// The last error, or the notice that the stimulus does not cover the field;
// empty when there is none.
const char* tessivo_message(void);

// The PSTH bins of the last computation (PSTHLength of them).
const double* tessivo_psth(void);
int tessivo_psth_length(void);
// The PSTH as the export writes it: form 0 "bin, value" lines, 1 tab form.
const char* tessivo_psth_text(int form);

// Receptive-field (1) or stimulus (2) image as 500 x 500 RGBA bytes.
const unsigned char* tessivo_image(int which);
int tessivo_image_width(void);
int tessivo_image_height(void);

// The live model: the PSTH for the current parameters, as fast as the
// desktop's live window computes it. Returns 0, or 1 on failure
// (tessivo_live_message). The average is NaN when the range is empty.
int tessivo_live_compute(void);
const char* tessivo_live_message(void);
const double* tessivo_live_psth(void);
int tessivo_live_bin_count(void);
double tessivo_live_average(void);
double tessivo_live_stimulus_off_time(void);

// The variable-radius experiment, stepped by the page from its own loop.
// Begin starts a run: the averaging range in order, the radius at 0, the
// results cleared; returns 0 started, 1 when the start failed
// (tessivo_message), -3 when a run is under way. Step measures one radius
// per call: returns 1 when more steps are to do, 0 when the run has ended
// (every radius measured, or stopped) and its results and plot are
// committed (also when no run is under way), 2 when a step failed
// (tessivo_message says why; the run is over). Stop asks the run to end
// before its next step. Progress is in percent (100 once ended).
// Run is Begin and then Step until the end in one call, for scripts and the
// tests; the page steps from its frame loop instead. It returns 0, or 1
// when the run could not start or a step failed (tessivo_message).
// The points are the averages by radius.
int tessivo_experiment_begin(void);
int tessivo_experiment_step(void);
int tessivo_experiment_run(void);
void tessivo_experiment_stop(void);
int tessivo_experiment_progress(void);
const double* tessivo_experiment_results(void);
int tessivo_experiment_count(void);
// How many radii the last run measured (from radius 0 up): fewer than the
// field's radius after a stop or a failed step.
int tessivo_experiment_measured(void);

// Parameter files. Load applies the text with the desktop's parameter
// application, step for step as its load and the command line's --params
// (missing keys take their defaults, values out of range are repaired, the
// sliders take what they can show) and computes; a text that is not a
// parameter file changes nothing. Returns 0
// when applied, 1 when refused; tessivo_message tells what was repaired,
// names each value that could not be read (it takes its start-up default,
// as on the desktop), or says why the text was refused. Load_bytes reads
// `length` bytes, NUL bytes included; load reads up to the first NUL.
// Refused while the experiment runs. A text with none of the program's
// sections (ReceptiveField, Stimulus, PSTH, CircularStimulusExperiment,
// NeuronModelDemo) is refused too. Save gives the text the desktop's save
// writes for the values the last computation (or experiment run) used, with
// the averaging range as it stands and the view on show as ActivePage.
int tessivo_load(const char* text);
int tessivo_load_bytes(const char* bytes, int length);
const char* tessivo_save(void);
// Larger files are refused before they are read.
double tessivo_max_file_size(void);

// "Listen": a spike train started with a seed follows the live PSTH;
// render makes the next `count` samples (16-bit, 44.1 kHz) and returns a
// pointer to them.
void tessivo_listen_start(double seed);
void tessivo_listen_update(void);
const short* tessivo_listen_render(int count);
int tessivo_listen_sample_rate(void);

// The results in words, as the window shows and says them (page_words.cpp).
// Kinds: "field_picture", "stimulus_picture", "psth_picture",
// "experiment_picture" (a view's description); "field_computed",
// "stimulus_computed", "psth_computed", "experiment_finished",
// "experiment_stopped", "experiment_failed" (the sentence after a result);
// "reset_" and a group's section (the sentence after its reset and its
// computation); "averaging_range" ("bins 10 to 199"); "live_psth",
// "live_average", "live_average_range" (the live response). Empty for any
// other kind.
const char* tessivo_words(const char* kind);
// The strip's words over the `span` seconds up to `now`: `count` points as
// (seconds, value, valid) triples, oldest first.
const char* tessivo_strip_words(const double* points, int count, double now, double span);

// Tuning curves (page_tuning.cpp): the average of the experiment's bins as
// one parameter steps through a range, the other parameters as they stand
// now. Curve 0 is the view's, 1 a script's.
// Choices: JSON [{name, title, unit, minimum, maximum}] in menu order.
// Default: the range a choice starts at for the values now, JSON {choice,
// from, to, step, note} (note: the forced-stimulus note, or empty); null
// for an unknown name. Check: why a range cannot be used, or empty.
const char* tessivo_tuning_choices(void);
const char* tessivo_tuning_default(const char* name);
const char* tessivo_tuning_check(const char* name, double from, double to, double step);
// Starts curve `which` again when its choice, range or the parameters that
// change its points differ from its last start: 1 started, 0 unchanged, 2
// a range Check refuses (nothing changed), -1 unknown curve or name.
int tessivo_tuning_follow(int which, const char* name, double from, double to, double step);
// Computes further points, at least one while any is left, until
// `maximumPoints` or `budgetMilliseconds` (looked at after each point);
// returns how many. Prepare makes the view's curve's model ready.
int tessivo_tuning_advance(int which, int maximumPoints, double budgetMilliseconds);
void tessivo_tuning_prepare(void);
// How many points the curve has, how many are computed, and those as
// (value, average) pairs (NaN: no average; point_error says why).
int tessivo_tuning_count(int which);
int tessivo_tuning_done(int which);
const double* tessivo_tuning_points(int which);
const char* tessivo_tuning_point_error(int which, int index);
// The readouts of the points so far, JSON [{name, value, unit}], and the
// curve in words.
const char* tessivo_tuning_readouts(int which);
const char* tessivo_tuning_words(int which);
// Holds the view's curve as computed so far (up to 6; another choice lets
// go of the others): returns its style 0..5, or -1 with nothing to hold.
// Held: JSON [{style, legend, choice, points: [[value, average|null]]}],
// the legends against the values now. Held_csv: every held curve as CSV.
int tessivo_tuning_hold(void);
void tessivo_tuning_clear(void);
const char* tessivo_tuning_held(void);
const char* tessivo_tuning_held_csv(void);

// Lessons (page_lessons.cpp): one lesson open at a time, with the student's
// progress through it.
// Lessons: the built-in lessons, JSON [{id, title}] in their files' order.
// Open_builtin and open_bytes open a lesson with no answers and give JSON
// {lesson, problems}: the lesson {id, title, introduction: [paragraph],
// steps: [{title, text: [paragraph], settings: [[key, value]], setUp,
// task, questions: [{kind: "number"|"choice"|"text", prompt, options, hint}]}]}
// (the checks and right options stay inside), or null and the problems
// [{line, message}] of a file refused whole, the lesson open before kept.
const char* tessivo_lessons(void);
const char* tessivo_lesson_open_builtin(const char* id);
const char* tessivo_lesson_open_bytes(const char* bytes, int length, const char* id);
// The parameter file "Set up this step" loads: the values now with the
// step's settings; empty for no such step.
const char* tessivo_lesson_setup_text(int step);
// An answer checked against the values now (a number as typed, a choice's
// option) or a free answer kept, recorded in the progress with the values
// it was given with: JSON {verdict: "right"|"wrong"|"kept"|"not_computable",
// expected (null but for a number), feedback, words (the verdict's word and
// the feedback, to show and say)}; verdict "none" and nothing kept for what
// is no answer (no such question, no number, no option).
const char* tessivo_lesson_check_number(int step, int question, const char* typed);
const char* tessivo_lesson_check_choice(int step, int question, int option);
const char* tessivo_lesson_keep_text(int step, int question, const char* typed);
// The step on show (0, -1 for no such step); restart forgets every answer.
int tessivo_lesson_go(int step);
void tessivo_lesson_restart(void);
// The progress: JSON {id, step, answers: [{step, question, typed, option,
// verdict, words, parameters}]}, or as the small text the page keeps;
// restore takes such a text for the open lesson (0), or changes nothing
// (1: another lesson's or damaged).
const char* tessivo_lesson_progress(void);
const char* tessivo_lesson_progress_text(void);
int tessivo_lesson_restore(const char* text);
// The report to hand in: form 0 HTML, 1 text; empty with no lesson open.
const char* tessivo_lesson_report(int form);
// A step as one block of sentences for a screen reader.
const char* tessivo_lesson_step_words(int step);

#ifdef __cplusplus
}
#endif

// The window's entries, one row each: the parameter it edits, its caption,
// its field and bar with their names and places, what Enter, a release and
// a change of the bar do, and the handler methods that carry its events.
// The window builds the entries from these rows and binds their handlers;
// the scale, the bar's range and ticks and the default come from the
// parameter's row in the model's table.

#include "ui/main/main_form.h"

#include <stdexcept>

namespace tessivo::ui {

// Each of the three members is constructed with the row count of WindowEntries(), so index i of
// value, integer and computedSinceEntering belongs to row i of the table. Adding or removing a row
// resizes all three with no change here. The call also builds the table if nothing has asked for
// it before.
EntryCopies::EntryCopies()
    : value(WindowEntries().size())
    , integer(WindowEntries().size())
    , computedSinceEntering(WindowEntries().size())
{
}

// The table is a function-local static, built on the first call and handed out by reference, so
// every caller sees the same rows in the same order; a row's position is its entry's index.
// Exactly one of the first two members is set: eleven rows name a double of ModelParameters, the
// two averaging-range rows an integer one, and only those two use the labelled field instead of
// the plain field. The place numbers repeat the page builders', e.g. {3, 0, 3, 16, 121, 40, 489}:
// label at (3, 0), field at (3, 16) 121 wide, bar at y 40, 489 wide.
const std::vector<WindowEntry>& WindowEntries()
{
    using F = TNeuronModelMainForm;
    using P = ModelParameters;
    using K = tk::NumericKeys;
    using R = Recompute;
    using E = EnterRule;
    using D = ChangeDrawing;
    // clang-format off
    static const std::vector<WindowEntry> table = {
        // decimal member, integer member, stem, caption, caption from start-up, page,
        //   {label x, y, field x, y, width, bar y, width}, read-only,
        //   {keys, Enter, Enter computes, release computes, text first, drawing},
        //   {caption, field, labelled field, bar},
        //   {field entered, left, key down, bar changed, released}
        {&P::RadiusOfReceptiveField, nullptr, "RadiusOfReceptiveField", "Radius of receptive field", nullptr,
         &F::ReceptiveFieldTabSheet, {3, 0, 3, 16, 121, 40, 489}, true,
         {K::Decimal, E::BarThenText, R::ReceptiveField, R::Nothing, false, D::Nothing},
         {&F::RadiusOfReceptiveFieldEdit_Label, &F::RadiusOfReceptiveFieldEdit, nullptr,
          &F::RadiusOfReceptiveFieldTrackBar},
         {&F::RadiusOfReceptiveFieldEditEnter, &F::RadiusOfReceptiveFieldEditExit,
          &F::RadiusOfReceptiveFieldEditKeyDown, &F::RadiusOfReceptiveFieldTrackBarChange, nullptr}},
        {&P::ExponentialDecay, nullptr, "ExponentialDecay", "Dendritic attenuation (exponential decay constant)",
         nullptr, &F::ReceptiveFieldTabSheet, {3, 96, 3, 112, 121, 136, 489}, false,
         {K::Decimal, E::ValueThenBar, R::ReceptiveField, R::ReceptiveField, false, D::Nothing},
         {&F::ExponentialDecayEdit_Label, &F::ExponentialDecayEdit, nullptr, &F::ExponentialDecayTrackBar},
         {&F::ExponentialDecayEditEnter, &F::ExponentialDecayEditExit, &F::ExponentialDecayEditKeyDown,
          &F::ExponentialDecayTrackBarChange, &F::ExponentialDecayTrackBarMouseUp}},
        {&P::DistanceToSoma, nullptr, "DistanceToSoma", "Distance to soma", nullptr,
         &F::ReceptiveFieldTabSheet, {3, 184, 3, 200, 121, 224, 488}, false,
         {K::Decimal, E::BarThenText, R::ReceptiveField, R::ReceptiveField, false, D::Nothing},
         {&F::DistanceToSomaEdit_Label, &F::DistanceToSomaEdit, nullptr, &F::DistanceToSomaTrackBar},
         {&F::DistanceToSomaEditEnter, &F::DistanceToSomaEditExit, &F::DistanceToSomaEditKeyDown,
          &F::DistanceToSomaTrackBarChange, &F::DistanceToSomaTrackBarMouseUp}},
        // The two wave parameters are laid out under their meaning and
        // shown under neutral names.
        {&P::Parameter1, nullptr, "Speed", "Speed", "Parameter #1",
         &F::ReceptiveFieldTabSheet, {3, 280, 3, 296, 121, 320, 488}, false,
         {K::Decimal, E::BarThenText, R::ReceptiveField, R::ReceptiveField, false, D::Nothing},
         {&F::SpeedEdit_Label, &F::SpeedEdit, nullptr, &F::SpeedTrackBar},
         {&F::SpeedEditEnter, &F::SpeedEditExit, &F::SpeedEditKeyDown, &F::SpeedTrackBarChange,
          &F::SpeedTrackBarMouseUp}},
        {&P::Parameter2, nullptr, "Period", "Period", "Parameter #2",
         &F::ReceptiveFieldTabSheet, {3, 376, 3, 392, 121, 416, 492}, false,
         {K::Decimal, E::BarThenText, R::ReceptiveField, R::ReceptiveField, false, D::Nothing},
         {&F::PeriodEdit_Label, &F::PeriodEdit, nullptr, &F::PeriodTrackBar},
         {&F::PeriodEditEnter, &F::PeriodEditExit, &F::PeriodEditKeyDown, &F::PeriodTrackBarChange,
          &F::PeriodTrackBarMouseUp}},
        {&P::RadiusOfStimulus, nullptr, "RadiusOfStimulus", "Size of stimulus", nullptr,
         &F::StimulusTabSheet, {3, 112, 3, 128, 93, 152, 484}, false,
         {K::Decimal, E::BarThenText, R::Stimulus, R::Stimulus, true, D::StimulusPreview},
         {&F::RadiusOfStimulusEdit_Label, &F::RadiusOfStimulusEdit, nullptr, &F::RadiusOfStimulusTrackBar},
         {&F::RadiusOfStimulusEditEnter, &F::RadiusOfStimulusEditExit, &F::RadiusOfStimulusEditKeyDown,
          &F::RadiusOfStimulusTrackBarChange, &F::RadiusOfStimulusTrackBarMouseUp}},
        {&P::StimulusXOffset, nullptr, "StimulusXOffset", "Stimulus X offset", nullptr,
         &F::StimulusTabSheet, {3, 200, 3, 216, 86, 240, 486}, false,
         {K::Decimal, E::BarThenText, R::Stimulus, R::Stimulus, false, D::StimulusPreview},
         {&F::StimulusXOffsetEdit_Label, &F::StimulusXOffsetEdit, nullptr, &F::StimulusXOffsetTrackBar},
         {&F::StimulusXOffsetEditEnter, &F::StimulusXOffsetEditExit, &F::StimulusXOffsetEditKeyDown,
          &F::StimulusXOffsetTrackBarChange, &F::StimulusXOffsetTrackBarMouseUp}},
        {&P::StimulusYOffset, nullptr, "StimulusYOffset", "Stimulus Y offset", nullptr,
         &F::StimulusTabSheet, {3, 288, 3, 304, 74, 328, 484}, false,
         {K::Decimal, E::BarThenText, R::Stimulus, R::Stimulus, false, D::StimulusPreview},
         {&F::StimulusYOffsetEdit_Label, &F::StimulusYOffsetEdit, nullptr, &F::StimulusYOffsetTrackBar},
         {&F::StimulusYOffsetEditEnter, &F::StimulusYOffsetEditExit, &F::StimulusYOffsetEditKeyDown,
          &F::StimulusYOffsetTrackBarChange, &F::StimulusYOffsetTrackBarMouseUp}},
        {&P::StimulusRotationAngle, nullptr, "RotationOfStimulus", "Rotation of stimulus (degrees)", nullptr,
         &F::StimulusTabSheet, {3, 376, 3, 399, 94, 424, 484}, false,
         {K::Decimal, E::BarThenText, R::Stimulus, R::Stimulus, false, D::Nothing},
         {&F::RotationOfStimulusEdit_Label, &F::RotationOfStimulusEdit, nullptr, &F::RotationOfStimulusTrackBar},
         {&F::RotationOfStimulusEditEnter, &F::RotationOfStimulusEditExit, &F::RotationOfStimulusEditKeyDown,
          &F::RotationOfStimulusTrackBarChange, &F::RotationOfStimulusTrackBarMouseUp}},
        {&P::SpontaneousActivity, nullptr, "SpontaneousActivity", "Spontaneous activity", nullptr,
         &F::PSTHTabSheet, {8, 304, 3, 328, 80, 362, 484}, false,
         {K::Decimal, E::ValueThenBar, R::PSTH, R::PSTH, false, D::Nothing},
         {&F::SpontaneousActivityEdit_Label, &F::SpontaneousActivityEdit, nullptr, &F::SpontaneousActivityTrackBar},
         {&F::SpontaneousActivityEditEnter, &F::SpontaneousActivityEditExit, &F::SpontaneousActivityEditKeyDown,
          &F::SpontaneousActivityTrackBarChange, &F::SpontaneousActivityTrackBarMouseUp}},
        {&P::TimeScale, nullptr, "TimeScale", "Time scale", nullptr,
         &F::PSTHTabSheet, {8, 424, 3, 449, 101, 488, 484}, false,
         {K::Decimal, E::ValueThenBar, R::PSTH, R::PSTH, false, D::Nothing},
         {&F::TimeScaleEdit_Label, &F::TimeScaleEdit, nullptr, &F::TimeScaleTrackBar},
         {&F::TimeScaleEditEnter, &F::TimeScaleEditExit, &F::TimeScaleEditKeyDown, &F::TimeScaleTrackBarChange,
          &F::TimeScaleTrackBarMouseUp}},
        // The averaging range's ends own their captions.
        {nullptr, &P::PSTHBegin, "PSTHbegin", "begin from (PSTH output starting point)", nullptr,
         &F::CircularStimulusOfVariableRadiusExperimentTabSheet, {0, 264, 8, 280, 80, 304, 505}, false,
         {K::DigitsOnly, E::IntegerThenBar, R::Nothing, R::Nothing, false, D::RangeMarkers},
         {&F::PSTHbeginLabeledEdit_Label, nullptr, &F::PSTHbeginLabeledEdit, &F::PSTHbeginTrackBar},
         {&F::PSTHbeginLabeledEditEnter, &F::PSTHbeginLabeledEditExit, &F::PSTHbeginLabeledEditKeyDown,
          &F::PSTHbeginTrackBarChange, nullptr}},
        {nullptr, &P::PSTHEnd, "PSTHend", "end at (PSTH output ending point)", nullptr,
         &F::CircularStimulusOfVariableRadiusExperimentTabSheet, {11, 360, 11, 381, 80, 416, 501}, false,
         {K::Decimal, E::BarThenInteger, R::ReceptiveField, R::Nothing, false, D::RangeMarkers},
         {&F::PSTHendLabeledEdit_Label, nullptr, &F::PSTHendLabeledEdit, &F::PSTHendTrackBar},
         {&F::PSTHendLabeledEditEnter, &F::PSTHendLabeledEditExit, &F::PSTHendLabeledEditKeyDown,
          &F::PSTHendTrackBarChange, nullptr}},
    };
    // clang-format on
    return table;
}

} // namespace tessivo::ui

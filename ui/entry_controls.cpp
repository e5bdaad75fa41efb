// The parameter entry controls: the thirteen edit field / track bar pairs,
// the stimulus type and inversion, and the four reset buttons.

#include "ui/entry_controls.h"

#include "model/decimal_text.h"
#include "model/simulation.h"
#include "ui/neuron_unit.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <charconv>

using tessivo::Floor;
using tessivo::ui::ChangeDrawing;
using tessivo::ui::EnterRule;
using tessivo::ui::Entry;
using tessivo::ui::EntryMember;
using tessivo::ui::Recompute;
using tessivo::tk::NumericKeys;

namespace tessivo::ui {

std::array<EntryMember, kEntryCount> EntryMembers(TNeuronModelMainForm& f)
{
    ModelState& s = f.State;
    constexpr int halfWidth = ImageWidth / 2;
    constexpr int halfHeight = ImageHeight / 2;
    // clang-format off
    return {{
        // which, edit, bar,
        //   value, integer, copy, integer copy, fallback, scale, min, max, ticks,
        //   keys, Enter, Enter computes, release computes, text first, radians, drawing
        {Entry::RadiusOfReceptiveField, f.RadiusOfReceptiveFieldEdit, f.RadiusOfReceptiveFieldTrackBar,
         &s.RadiusOfReceptiveField, nullptr, &s.RadiusOfReceptiveFieldOnEnter, nullptr,
         DefaultRadiusOfReceptiveField, 1, 0, 150, 1,
         NumericKeys::Decimal, EnterRule::BarThenText, Recompute::ReceptiveField, Recompute::Nothing,
         false, false, ChangeDrawing::Nothing},
        {Entry::ExponentialDecay, f.ExponentialDecayEdit, f.ExponentialDecayTrackBar,
         &s.ExponentialDecay, nullptr, &s.ExponentialDecayOnEnter, nullptr,
         DefaultExponentialDecay, 1000, 0, 1000, 50,
         NumericKeys::Decimal, EnterRule::ValueThenBar, Recompute::ReceptiveField, Recompute::ReceptiveField,
         false, false, ChangeDrawing::Nothing},
        {Entry::DistanceToSoma, f.DistanceToSomaEdit, f.DistanceToSomaTrackBar,
         &s.DistanceToSoma, nullptr, &s.DistanceToSomaOnEnter, nullptr,
         DefaultDistanceToSoma, 1, 0, 50, 1,
         NumericKeys::Decimal, EnterRule::BarThenText, Recompute::ReceptiveField, Recompute::ReceptiveField,
         false, false, ChangeDrawing::Nothing},
        {Entry::Parameter1, f.SpeedEdit, f.SpeedTrackBar,
         &s.Parameter1, nullptr, &s.Parameter1OnEnter, nullptr,
         DefaultParameter1, 1, 0, 26, 1,
         NumericKeys::Decimal, EnterRule::BarThenText, Recompute::ReceptiveField, Recompute::ReceptiveField,
         false, false, ChangeDrawing::Nothing},
        {Entry::Parameter2, f.PeriodEdit, f.PeriodTrackBar,
         &s.Parameter2, nullptr, &s.Parameter2OnEnter, nullptr,
         DefaultParameter2, 1, 0, 15, 1,
         NumericKeys::Decimal, EnterRule::BarThenText, Recompute::ReceptiveField, Recompute::ReceptiveField,
         false, false, ChangeDrawing::Nothing},
        {Entry::RadiusOfStimulus, f.RadiusOfStimulusEdit, f.RadiusOfStimulusTrackBar,
         &s.RadiusOfStimulus, nullptr, &s.RadiusOfStimulusOnEnter, nullptr,
         DefaultRadiusOfStimulus, 1, 0, ImageWidth * 6 / 5, 10,
         NumericKeys::Decimal, EnterRule::BarThenText, Recompute::Stimulus, Recompute::Stimulus,
         true, false, ChangeDrawing::StimulusPreview},
        {Entry::StimulusXOffset, f.StimulusXOffsetEdit, f.StimulusXOffsetTrackBar,
         &s.StimulusXOffset, nullptr, &s.StimulusXOffsetOnEnter, nullptr,
         DefaultStimulusXOffset, 1, -halfWidth, halfWidth, 10,
         NumericKeys::Decimal, EnterRule::BarThenText, Recompute::Stimulus, Recompute::Stimulus,
         false, false, ChangeDrawing::StimulusPreview},
        {Entry::StimulusYOffset, f.StimulusYOffsetEdit, f.StimulusYOffsetTrackBar,
         &s.StimulusYOffset, nullptr, &s.StimulusYOffsetOnEnter, nullptr,
         DefaultStimulusYOffset, 1, -halfHeight, halfHeight, 10,
         NumericKeys::Decimal, EnterRule::BarThenText, Recompute::Stimulus, Recompute::Stimulus,
         false, false, ChangeDrawing::StimulusPreview},
        {Entry::StimulusRotationAngle, f.RotationOfStimulusEdit, f.RotationOfStimulusTrackBar,
         &s.StimulusRotationAngle, nullptr, &s.StimulusRotationAngleOnEnter, nullptr,
         DefaultStimulusRotationAngle, 1, 0, 180, 10,
         NumericKeys::Decimal, EnterRule::BarThenText, Recompute::Stimulus, Recompute::Stimulus,
         false, true, ChangeDrawing::Nothing},
        {Entry::SpontaneousActivity, f.SpontaneousActivityEdit, f.SpontaneousActivityTrackBar,
         &s.SpontaneousActivity, nullptr, &s.SpontaneousActivityOnEnter, nullptr,
         DefaultSpontaneousActivity, 1, 0, 100, 1,
         NumericKeys::Decimal, EnterRule::ValueThenBar, Recompute::PSTH, Recompute::PSTH,
         false, false, ChangeDrawing::Nothing},
        {Entry::TimeScale, f.TimeScaleEdit, f.TimeScaleTrackBar,
         &s.TimeScale, nullptr, &s.TimeScaleOnEnter, nullptr,
         DefaultTimeScale, 1000, 1, 1000, 50,
         NumericKeys::Decimal, EnterRule::ValueThenBar, Recompute::PSTH, Recompute::PSTH,
         false, false, ChangeDrawing::Nothing},
        {Entry::PSTHBegin, f.PSTHbeginLabeledEdit, f.PSTHbeginTrackBar,
         nullptr, &s.PSTHBegin, nullptr, &s.PSTHBeginOnEnter,
         DefaultPSTHBegin, 1, 0, 100, 1,
         NumericKeys::DigitsOnly, EnterRule::IntegerThenBar, Recompute::Nothing, Recompute::Nothing,
         false, false, ChangeDrawing::RangeMarkers},
        {Entry::PSTHEnd, f.PSTHendLabeledEdit, f.PSTHendTrackBar,
         nullptr, &s.PSTHEnd, nullptr, &s.PSTHEndOnEnter,
         DefaultPSTHEnd, 1, 0, 100, 1,
         NumericKeys::Decimal, EnterRule::BarThenInteger, Recompute::ReceptiveField, Recompute::Nothing,
         false, false, ChangeDrawing::RangeMarkers},
    }};
    // clang-format on
}

EntryMember EntryMemberOf(TNeuronModelMainForm& form, Entry which)
{
    return EntryMembers(form)[size_t(which)];
}

QString RangeBoundText(int bound, int scale, char decimalSeparator)
{
    if (scale == 1)
        return QString::number(bound);
    // The bound is shown as the single-precision quotient it always was,
    // digits of the float included.
    const float value = float(bound) / float(scale);
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::general, 10);
    std::string text(buffer, written.ptr);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return QString::fromStdString(text);
}

QString RangeRefusalMessage(const EntryMember& member, char decimalSeparator)
{
    return QStringLiteral("Please enter value from ") + RangeBoundText(member.bar->Min(), member.scale, decimalSeparator)
        + QStringLiteral(" to ") + RangeBoundText(member.bar->Max(), member.scale, decimalSeparator);
}

} // namespace tessivo::ui

namespace {

using Form = TNeuronModelMainForm;

QString RealText(const Form& f, double value)
{
    return QString::fromStdString(tessivo::FormatDecimal(value, f.DecimalSeparator));
}

QString IntegerText(int value)
{
    return QString::number(value);
}

void UpdateRadians(Form& f)
{
    f.State.StimulusRotationRadians = tessivo::DegreesToRadians(f.State.StimulusRotationAngle);
}

// The stimulus as a white disc over the receptive field, drawn on the output
// image's own copy while a bar is dragged; the model images stay untouched.
void DrawStimulusPreview(Form& f)
{
    if (!f.Images)
        return; // released: the window is closing
    const tessivo::ModelState& s = f.State;
    f.OutputImage->SetPicture(f.Images->ReceptiveFieldImage.Image());
    // Corners as a classic canvas takes them: integer halves of the grid,
    // then the reals; y grows downwards, so a positive Y offset is above.
    const int x1 = Floor(tessivo::ImageWidth / 2 + s.StimulusXOffset - s.RadiusOfStimulus);
    const int y1 = Floor(tessivo::ImageHeight / 2 - s.StimulusYOffset + s.RadiusOfStimulus);
    const int x2 = Floor(tessivo::ImageWidth / 2 + s.StimulusXOffset + s.RadiusOfStimulus);
    const int y2 = Floor(tessivo::ImageHeight / 2 - s.StimulusYOffset - s.RadiusOfStimulus);
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    if (right > left && bottom > top) {
        QPainter painter(&f.OutputImage->Picture());
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        // The box's right and bottom edges lie outside the disc.
        painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    }
    f.OutputImage->PictureChanged();
}

// The averaging range as two vertical lines over the PSTH plot.
void DrawRangeMarkers(Form& f)
{
    if (!f.Images)
        return;
    const tessivo::ModelState& s = f.State;
    f.OutputImage->SetPicture(f.Images->PSTHImage.Image());
    {
        QPainter painter(&f.OutputImage->Picture());
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(Qt::black);
        pen.setWidth(2);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(s.PSTHAxisX + s.PSTHBegin, 0, s.PSTHAxisX + s.PSTHBegin, tessivo::ImageHeight);
        painter.drawLine(s.PSTHAxisX + s.PSTHEnd, 0, s.PSTHAxisX + s.PSTHEnd, tessivo::ImageHeight);
    }
    f.OutputImage->PictureChanged();
}

// The bar moved (by the user or the program): the parameter and the text
// follow its position. Nothing is computed here; a drag only previews.
void TrackBarChanged(Form& f, const EntryMember& m)
{
    const int position = m.bar->Position();
    if (m.IsInteger()) {
        *m.integerValue = position;
        m.edit->SetText(IntegerText(position));
    } else if (m.textFirst) {
        m.edit->SetText(IntegerText(position));
        *m.value = tessivo::ParseDecimalOrThrow(m.edit->Text().toStdString(), f.DecimalSeparator);
    } else {
        *m.value = m.scale == 1 ? double(position) : double(position) / m.scale;
        if (m.radians)
            UpdateRadians(f);
        m.edit->SetText(RealText(f, *m.value));
    }
    switch (m.drawing) {
    case ChangeDrawing::StimulusPreview: DrawStimulusPreview(f); break;
    case ChangeDrawing::RangeMarkers: DrawRangeMarkers(f); break;
    case ChangeDrawing::Nothing: break;
    }
}

void TrackBarChanged(Form& f, Entry which)
{
    TrackBarChanged(f, tessivo::ui::EntryMemberOf(f, which));
}

} // namespace

// ---------------------------------------------------------------- track bars moved

void TNeuronModelMainForm::RadiusOfReceptiveFieldTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::RadiusOfReceptiveField);
}

void TNeuronModelMainForm::ExponentialDecayTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::ExponentialDecay);
}

void TNeuronModelMainForm::DistanceToSomaTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::DistanceToSoma);
}

void TNeuronModelMainForm::SpeedTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::Parameter1);
}

void TNeuronModelMainForm::PeriodTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::Parameter2);
}

void TNeuronModelMainForm::RadiusOfStimulusTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::RadiusOfStimulus);
}

void TNeuronModelMainForm::StimulusXOffsetTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::StimulusXOffset);
}

void TNeuronModelMainForm::StimulusYOffsetTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::StimulusYOffset);
}

void TNeuronModelMainForm::RotationOfStimulusTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::StimulusRotationAngle);
}

void TNeuronModelMainForm::SpontaneousActivityTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::SpontaneousActivity);
}

void TNeuronModelMainForm::TimeScaleTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::TimeScale);
}

void TNeuronModelMainForm::PSTHbeginTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::PSTHBegin);
}

void TNeuronModelMainForm::PSTHendTrackBarChange(QObject*)
{
    TrackBarChanged(*this, Entry::PSTHEnd);
}

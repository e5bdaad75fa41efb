// The parameter entry controls: the thirteen edit field / track bar pairs,
// the stimulus type and inversion, and the four reset buttons.

#include "ui/entry_controls.h"

#include "model/decimal_text.h"
#include "model/simulation.h"
#include "ui/dialogs.h"
#include "ui/neuron_unit.h"
#include "ui/output_preview.h"

#include <QLabel>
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
    return f.DecimalText(value);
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
    tessivo::ui::DrawWhiteDisc(f.OutputImage->Picture(), x1, y1, x2, y2);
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
        // A range bound from a file can be any int; past the picture's edge
        // a line is not seen wherever it lies.
        auto markerX = [&](int bin) {
            return int(std::clamp<long long>(static_cast<long long>(s.PSTHAxisX) + bin, -100000, 100000));
        };
        painter.drawLine(markerX(s.PSTHBegin), 0, markerX(s.PSTHBegin), tessivo::ImageHeight);
        painter.drawLine(markerX(s.PSTHEnd), 0, markerX(s.PSTHEnd), tessivo::ImageHeight);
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

void Run(Form& f, Recompute computation)
{
    switch (computation) {
    case Recompute::ReceptiveField: f.CreateNeuronButtonClick(&f); break;
    case Recompute::Stimulus: f.CreateStimulusButtonClick(&f); break;
    case Recompute::PSTH: f.CalculatePeriStimulusTimeHistogramButtonClick(&f); break;
    case Recompute::Nothing: break;
    }
}

// Focus gained: remember the value, to go back to if the field is left with
// one out of range.
void FieldEntered(const EntryMember& m)
{
    if (m.IsInteger())
        *m.integerOnEnter = *m.integerValue;
    else
        *m.valueOnEnter = *m.value;
}

// Focus lost: a value inside the bar's range stays as typed; anything else is
// refused and the value the field had on entering comes back, with the focus,
// so the field cannot be left holding a value the bar cannot show. Nothing
// is computed either way.
void FieldLeft(Form& f, const EntryMember& m)
{
    const QString text = m.edit->Text();
    bool accepted = false;
    if (m.IsInteger()) {
        const int typed =
            tessivo::ParseInteger(text.toStdString()).value_or(static_cast<int>(m.fallback));
        *m.integerValue = typed;
        accepted = !text.isEmpty() && m.bar->Min() <= typed && typed <= m.bar->Max();
    } else {
        const double typed =
            tessivo::ParseDecimal(text.toStdString(), f.DecimalSeparator).value_or(m.fallback);
        *m.value = typed;
        const double position = typed * m.scale;
        accepted = !text.isEmpty() && m.bar->Min() <= position && position <= m.bar->Max();
    }
    if (!accepted) {
        tessivo::ui::CurrentDialogs().ShowMessage(tessivo::ui::RangeRefusalMessage(m, f.DecimalSeparator));
        if (m.IsInteger()) {
            *m.integerValue = *m.integerOnEnter;
            m.edit->SetText(IntegerText(*m.integerValue));
        } else {
            *m.value = *m.valueOnEnter;
            m.edit->SetText(RealText(f, *m.value));
        }
        m.edit->SetFocus();
        m.edit->SelectAll();
    }
    if (m.radians)
        UpdateRadians(f);
}

double RealOfText(const Form& f, const QString& text)
{
    return tessivo::ParseDecimalOrThrow(text.toStdString(), f.DecimalSeparator);
}

// Enter takes the text. A bar that moves writes its own value back (through
// its change handler), so the parameter ends as the bar shows it; a bar that
// stays leaves the typed value, also one beyond the range when the bar already
// stands at its end (leaving the field refuses it afterwards).
void EnterPressed(Form& f, const EntryMember& m)
{
    switch (m.enter) {
    case EnterRule::BarThenText: {
        const double typed = RealOfText(f, m.edit->Text());
        m.bar->SetPosition(Floor(typed * m.scale));
        *m.value = RealOfText(f, m.edit->Text());
        if (m.radians)
            UpdateRadians(f);
        break;
    }
    case EnterRule::ValueThenBar:
        *m.value = RealOfText(f, m.edit->Text());
        m.bar->SetPosition(Floor(*m.value * m.scale));
        break;
    case EnterRule::IntegerThenBar:
        *m.integerValue = tessivo::ParseIntegerOrThrow(m.edit->Text().toStdString());
        m.bar->SetPosition(*m.integerValue);
        break;
    case EnterRule::BarThenInteger: {
        const double typed = RealOfText(f, m.edit->Text());
        m.bar->SetPosition(Floor(typed));
        *m.integerValue = tessivo::ParseIntegerOrThrow(m.edit->Text().toStdString());
        break;
    }
    }
    Run(f, m.onEnter);
}

// Keys reach the field only if they can make a number of its kind; Enter
// applies the text and is then left to the field.
void KeyPressed(Form& f, const EntryMember& m, int& key)
{
    using tessivo::tk::Key::Return;
    if (key == Return) {
        EnterPressed(f, m);
        return;
    }
    tessivo::tk::FilterNumericKey(key, m.edit->Text(), QChar::fromLatin1(f.DecimalSeparator), m.keys);
}


} // namespace

// ---------------------------------------------------------------- entry fields

#define TESSIVO_ENTRY_FIELD_HANDLERS(Field, Member)                                              \
    void TNeuronModelMainForm::Field##Enter(QObject*)                                             \
    {                                                                                            \
        FieldEntered(tessivo::ui::EntryMemberOf(*this, Entry::Member));                           \
    }                                                                                            \
    void TNeuronModelMainForm::Field##Exit(QObject*)                                              \
    {                                                                                            \
        FieldLeft(*this, tessivo::ui::EntryMemberOf(*this, Entry::Member));                       \
    }                                                                                            \
    void TNeuronModelMainForm::Field##KeyDown(QObject*, int& key, Qt::KeyboardModifiers)          \
    {                                                                                            \
        KeyPressed(*this, tessivo::ui::EntryMemberOf(*this, Entry::Member), key);                 \
    }

TESSIVO_ENTRY_FIELD_HANDLERS(RadiusOfReceptiveFieldEdit, RadiusOfReceptiveField)
TESSIVO_ENTRY_FIELD_HANDLERS(ExponentialDecayEdit, ExponentialDecay)
TESSIVO_ENTRY_FIELD_HANDLERS(DistanceToSomaEdit, DistanceToSoma)
TESSIVO_ENTRY_FIELD_HANDLERS(SpeedEdit, Parameter1)
TESSIVO_ENTRY_FIELD_HANDLERS(PeriodEdit, Parameter2)
TESSIVO_ENTRY_FIELD_HANDLERS(RadiusOfStimulusEdit, RadiusOfStimulus)
TESSIVO_ENTRY_FIELD_HANDLERS(StimulusXOffsetEdit, StimulusXOffset)
TESSIVO_ENTRY_FIELD_HANDLERS(StimulusYOffsetEdit, StimulusYOffset)
TESSIVO_ENTRY_FIELD_HANDLERS(RotationOfStimulusEdit, StimulusRotationAngle)
TESSIVO_ENTRY_FIELD_HANDLERS(SpontaneousActivityEdit, SpontaneousActivity)
TESSIVO_ENTRY_FIELD_HANDLERS(TimeScaleEdit, TimeScale)
TESSIVO_ENTRY_FIELD_HANDLERS(PSTHbeginLabeledEdit, PSTHBegin)
TESSIVO_ENTRY_FIELD_HANDLERS(PSTHendLabeledEdit, PSTHEnd)

#undef TESSIVO_ENTRY_FIELD_HANDLERS

// ---------------------------------------------------------------- track bars released

// A release computes what the bar's parameter feeds; the drag before it only
// previewed. The field-radius bar and the two averaging-range bars have none.
#define TESSIVO_TRACK_BAR_RELEASE(Bar, Member)                                                    \
    void TNeuronModelMainForm::Bar##MouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, \
                                            int)                                                 \
    {                                                                                            \
        Run(*this, tessivo::ui::EntryMemberOf(*this, Entry::Member).onMouseUp);                   \
    }

TESSIVO_TRACK_BAR_RELEASE(ExponentialDecayTrackBar, ExponentialDecay)
TESSIVO_TRACK_BAR_RELEASE(DistanceToSomaTrackBar, DistanceToSoma)
TESSIVO_TRACK_BAR_RELEASE(SpeedTrackBar, Parameter1)
TESSIVO_TRACK_BAR_RELEASE(PeriodTrackBar, Parameter2)
TESSIVO_TRACK_BAR_RELEASE(RadiusOfStimulusTrackBar, RadiusOfStimulus)
TESSIVO_TRACK_BAR_RELEASE(StimulusXOffsetTrackBar, StimulusXOffset)
TESSIVO_TRACK_BAR_RELEASE(StimulusYOffsetTrackBar, StimulusYOffset)
TESSIVO_TRACK_BAR_RELEASE(RotationOfStimulusTrackBar, StimulusRotationAngle)
TESSIVO_TRACK_BAR_RELEASE(SpontaneousActivityTrackBar, SpontaneousActivity)
TESSIVO_TRACK_BAR_RELEASE(TimeScaleTrackBar, TimeScale)

#undef TESSIVO_TRACK_BAR_RELEASE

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

// ---------------------------------------------------------------- stimulus type and inversion

namespace {

// The rotation only means something for the grating.
void ShowRotationControls(Form& f, bool visible)
{
    f.RotationOfStimulusEdit_Label->setVisible(visible);
    f.RotationOfStimulusEdit->setVisible(visible);
    f.RotationOfStimulusTrackBar->setVisible(visible);
}

// A bar set from code runs its change handler only when the position
// changes, which then writes position / scale back into the parameter.
void PutReal(Form& f, Entry which, double value)
{
    const EntryMember m = tessivo::ui::EntryMemberOf(f, which);
    *m.value = value;
    m.edit->SetText(RealText(f, value));
    m.bar->SetPosition(Floor(value * m.scale));
}

} // namespace

void TNeuronModelMainForm::CircularStimulusRadioButtonClick(QObject*)
{
    State.StimulusType = tessivo::CircularStimulus;
    ShowRotationControls(*this, false);
    CreateStimulusButtonClick(this);
}

void TNeuronModelMainForm::GratingStimulusRadioButtonClick(QObject*)
{
    State.StimulusType = tessivo::GratingStimulus;
    ShowRotationControls(*this, true);
    CreateStimulusButtonClick(this);
}

void TNeuronModelMainForm::InvertedStimulusCheckBoxClick(QObject*)
{
    State.InvertedStimulus = InvertedStimulusCheckBox->Checked() ? 1 : 0;
    CreateStimulusButtonClick(this);
}

// ---------------------------------------------------------------- reset buttons

void TNeuronModelMainForm::ResetNeuronButtonClick(QObject*)
{
    using namespace tessivo;
    ModelState& s = State;
    s.RadiusOfReceptiveField = DefaultRadiusOfReceptiveField;
    s.ExponentialDecay = DefaultExponentialDecay;
    s.DistanceToSoma = DefaultDistanceToSoma;
    s.Parameter1 = DefaultParameter1;
    s.Parameter2 = DefaultParameter2;
    RadiusOfReceptiveFieldEdit->SetText(RealText(*this, s.RadiusOfReceptiveField));
    ExponentialDecayEdit->SetText(RealText(*this, s.ExponentialDecay));
    DistanceToSomaEdit->SetText(RealText(*this, s.DistanceToSoma));
    SpeedEdit->SetText(RealText(*this, s.Parameter1));
    PeriodEdit->SetText(RealText(*this, s.Parameter2));
    RadiusOfReceptiveFieldTrackBar->SetPosition(Floor(s.RadiusOfReceptiveField));
    ExponentialDecayTrackBar->SetPosition(Floor(s.ExponentialDecay * 1000));
    DistanceToSomaTrackBar->SetPosition(Floor(s.DistanceToSoma));
    SpeedTrackBar->SetPosition(Floor(s.Parameter1));
    PeriodTrackBar->SetPosition(Floor(s.Parameter2));
    // The PSTH regenerates stimulus and receptive field on its way.
    CalculatePeriStimulusTimeHistogramButtonClick(this);
}

void TNeuronModelMainForm::ResetStimulusButtonClick(QObject*)
{
    using namespace tessivo;
    ModelState& s = State;
    s.RadiusOfStimulus = DefaultRadiusOfStimulus;
    s.StimulusXOffset = DefaultStimulusXOffset;
    s.StimulusYOffset = DefaultStimulusYOffset;
    s.StimulusType = DefaultStimulusType;
    s.StimulusRotationAngle = DefaultStimulusRotationAngle;
    s.InvertedStimulus = DefaultInvertedStimulus;
    if (s.StimulusType != CircularStimulus && s.StimulusType != GratingStimulus)
        s.StimulusType = CircularStimulus;
    // Checking a button or the box runs its click handler, as a user's
    // click would.
    if (s.StimulusType == CircularStimulus) {
        ShowRotationControls(*this, false);
        CircularStimulusRadioButton->SetChecked(true);
    } else {
        ShowRotationControls(*this, true);
        GratingStimulusRadioButton->SetChecked(true);
    }
    InvertedStimulusCheckBox->SetChecked(s.InvertedStimulus != 0);
    PutReal(*this, Entry::RadiusOfStimulus, s.RadiusOfStimulus);
    PutReal(*this, Entry::StimulusXOffset, s.StimulusXOffset);
    PutReal(*this, Entry::StimulusYOffset, s.StimulusYOffset);
    PutReal(*this, Entry::StimulusRotationAngle, s.StimulusRotationAngle);
    UpdateRadians(*this);
    CalculatePeriStimulusTimeHistogramButtonClick(this);
}

void TNeuronModelMainForm::ResetPSTHButtonClick(QObject*)
{
    PutReal(*this, Entry::SpontaneousActivity, tessivo::DefaultSpontaneousActivity);
    PutReal(*this, Entry::TimeScale, tessivo::DefaultTimeScale);
    CalculatePeriStimulusTimeHistogramButtonClick(this);
}

// Only the averaging range: nothing it feeds is on show until the next run.
void TNeuronModelMainForm::ResetCircularExperimentButtonClick(QObject*)
{
    using namespace tessivo;
    ModelState& s = State;
    s.PSTHBegin = DefaultPSTHBegin;
    s.PSTHEnd = DefaultPSTHEnd;
    PSTHbeginLabeledEdit->SetText(IntegerText(s.PSTHBegin));
    PSTHendLabeledEdit->SetText(IntegerText(s.PSTHEnd));
    PSTHbeginTrackBar->SetMax(s.StimulusOffBin);
    PSTHendTrackBar->SetMax(s.StimulusOffBin);
    PSTHbeginTrackBar->SetPosition(s.PSTHBegin);
    PSTHendTrackBar->SetPosition(s.PSTHEnd);
}

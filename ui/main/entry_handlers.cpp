// The parameter entry controls: the thirteen edit field / track bar pairs,
// the stimulus type and inversion, and the four reset buttons.

#include "ui/main/main_form.h"

#include "base/decimal_text.h"
#include "model/simulation.h"
#include "paint/qt_canvas.h"
#include "session/control_rules.h"
#include "session/group_reset.h"
#include "session/words.h"
#include "ui/access/announcer.h"
#include "ui/toolkit/dialogs.h"
#include "ui/main/output_preview.h"

#include <QLabel>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using tessivo::Floor;
using tessivo::ui::ChangeDrawing;
using tessivo::ui::EnterRule;
using tessivo::ui::Entry;
using tessivo::ui::EntryMember;
using tessivo::ui::Recompute;
using tessivo::ui::WindowEntry;

namespace tessivo::ui {

std::vector<EntryMember> EntryMembers(TNeuronModelMainForm& f)
{
    const std::vector<WindowEntry>& rows = WindowEntries();
    ModelState& s = f.State;
    EntryCopies& copies = f.EntryCopiesOnEnter;
    std::vector<EntryMember> members;
    members.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const WindowEntry& row = rows[i];
        const EntryWidgets& built = f.EntryControls[i];
        const EntryBehaviour& b = row.behaviour;
        members.push_back({Entry(int(i)), built.edit, built.bar, row.value ? &(s.*(row.value)) : nullptr,
                           row.integerValue ? &(s.*(row.integerValue)) : nullptr,
                           row.value ? &copies.value[i] : nullptr, row.integerValue ? &copies.integer[i] : nullptr,
                           &copies.computedSinceEntering[i], b.keys, b.enter, b.onEnter, b.onMouseUp, b.textFirst,
                           b.drawing, &row.Edits()});
    }
    return members;
}

EntryMember EntryMemberOf(TNeuronModelMainForm& form, Entry which)
{
    return EntryMembers(form).at(size_t(which));
}

} // namespace tessivo::ui

namespace {

using Form = TNeuronModelMainForm;

// The caption a field is known by, as its label shows it.
QString CaptionOf(const Form& f, const EntryMember& m)
{
    const QLabel* label = f.EntryControls[size_t(m.which)].label;
    QString caption = label ? label->text() : m.edit->accessibleName();
    return caption.remove(QLatin1Char('&'));
}

QString RealText(const Form& f, double value)
{
    return f.DecimalText(value);
}

QString IntegerText(int value)
{
    return QString::number(value);
}

// The stimulus previewed while a bar is dragged.
void DrawStimulusPreview(Form& f)
{
    if (!f.Images)
        return; // released: the window is closing
    const tessivo::ModelState& s = f.State;
    // Corners as a classic canvas takes them: integer halves of the grid,
    // then the reals; y grows downwards, so a positive Y offset is above.
    tessivo::ui::ShowStimulusPreview(*f.OutputImage, f.Images->ReceptiveFieldImage,
                                     Floor(tessivo::ImageWidth / 2 + s.StimulusXOffset - s.RadiusOfStimulus),
                                     Floor(tessivo::ImageHeight / 2 - s.StimulusYOffset + s.RadiusOfStimulus),
                                     Floor(tessivo::ImageWidth / 2 + s.StimulusXOffset + s.RadiusOfStimulus),
                                     Floor(tessivo::ImageHeight / 2 - s.StimulusYOffset - s.RadiusOfStimulus));
}

// The averaging range as two vertical lines over the PSTH plot.
void DrawRangeMarkers(Form& f)
{
    if (!f.Images)
        return;
    const tessivo::ModelState& s = f.State;
    tessivo::CopyToQImage(f.Images->PSTHImage, f.OutputImage->Picture());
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
            return int(std::clamp<long long>(static_cast<long long>(f.Images->PSTHAxisX) + bin, -100000, 100000));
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
        *m.value = m.Scale() == 1 ? double(position) : double(position) / m.Scale();
        m.edit->SetText(RealText(f, *m.value));
    }
    switch (m.drawing) {
    case ChangeDrawing::StimulusPreview:
        DrawStimulusPreview(f);
        break;
    case ChangeDrawing::RangeMarkers:
        DrawRangeMarkers(f);
        break;
    case ChangeDrawing::Nothing:
        break;
    }
}

void TrackBarChanged(Form& f, Entry which)
{
    TrackBarChanged(f, tessivo::ui::EntryMemberOf(f, which));
}

void Run(Form& f, Recompute computation)
{
    switch (computation) {
    case Recompute::ReceptiveField:
        f.CreateNeuronButtonClick(&f);
        break;
    case Recompute::Stimulus:
        f.CreateStimulusButtonClick(&f);
        break;
    case Recompute::PSTH:
        f.CalculatePeriStimulusTimeHistogramButtonClick(&f);
        break;
    case Recompute::Nothing:
        break;
    }
}

// Focus gained: remember the value, to go back to if the field is left with
// one out of range.
void FieldEntered(const EntryMember& m)
{
    *m.computedSinceEntering = 0;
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
    double typed = 0;
    if (m.IsInteger()) {
        *m.integerValue = tessivo::ParseInteger(text.toStdString()).value_or(static_cast<int>(m.Fallback()));
        typed = *m.integerValue;
    } else {
        *m.value = tessivo::ParseDecimal(text.toStdString(), f.DecimalSeparator).value_or(m.Fallback());
        typed = *m.value;
    }
    tessivo::BarStand range;
    range.minimum = m.bar->Min();
    range.maximum = m.bar->Max();
    if (text.isEmpty() || !tessivo::session::InsideRange(range, typed, m.Scale())) {
        tessivo::ui::CurrentDialogs().ShowMessage(tessivo::ui::RangeRefusalMessage(m, f.DecimalSeparator));
        // The bar goes back with the value: an Enter may have moved it to
        // the range's end. Its change handler writes the position's value,
        // so the value on entering is written after it, fraction and all.
        if (m.IsInteger()) {
            m.bar->SetPosition(*m.integerOnEnter);
            *m.integerValue = *m.integerOnEnter;
            m.edit->SetText(IntegerText(*m.integerValue));
        } else {
            m.bar->SetPosition(Floor(*m.valueOnEnter * m.Scale()));
            *m.value = *m.valueOnEnter;
            m.edit->SetText(RealText(f, *m.value));
        }
        // An Enter since entering computed the pictures from the value now
        // refused; they follow the field again, so that no picture shows a
        // value the field does not.
        if (*m.computedSinceEntering != 0) {
            *m.computedSinceEntering = 0;
            Run(f, m.onEnter);
        }
        m.edit->SetFocus();
        m.edit->SelectAll();
    }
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
    const QString typedText = m.edit->Text();
    const int barBefore = m.bar->Position();
    switch (m.enter) {
    case EnterRule::BarThenText: {
        const double typed = RealOfText(f, m.edit->Text());
        m.bar->SetPosition(Floor(typed * m.Scale()));
        *m.value = RealOfText(f, m.edit->Text());
        break;
    }
    case EnterRule::ValueThenBar:
        *m.value = RealOfText(f, m.edit->Text());
        m.bar->SetPosition(Floor(*m.value * m.Scale()));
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
    // The typed value converted (or the steps above stopped with the
    // error); beyond the range the bar held it at the end it moved to, which
    // the field now shows. Said with what the computation then says.
    if (m.bar->Position() != barBefore) {
        const double typed = m.IsInteger() && m.enter == EnterRule::IntegerThenBar
                                 ? double(tessivo::ParseIntegerOrThrow(typedText.toStdString()))
                                 : RealOfText(f, typedText);
        const double position = typed * (m.enter == EnterRule::BarThenInteger ? 1 : m.Scale());
        if (position < m.bar->Min() || position >= double(m.bar->Max()) + 1)
            tessivo::ui::AnnouncerOf(f).Lead(
                tessivo::ui::ClampSentence(CaptionOf(f, m), typedText, m, m.edit->Text(), f.DecimalSeparator));
    }
    if (m.onEnter != Recompute::Nothing)
        *m.computedSinceEntering = 1;
    Run(f, m.onEnter);
}

// Keys reach the field only if they can make a number of its kind; Enter
// applies the text and is then left to the field. Tab and Shift+Tab move on
// to the next control as everywhere else, so no one is ever locked inside a
// field; leaving it runs its Exit handler as a click elsewhere does. Other
// Tab chords (Ctrl+Tab) stay swallowed with the rest.
void KeyPressed(Form& f, const EntryMember& m, int& key, Qt::KeyboardModifiers shift)
{
    using tessivo::tk::Key::Return;
    using tessivo::tk::Key::Tab;
    if (key == Return) {
        EnterPressed(f, m);
        return;
    }
    if (key == Tab && (shift & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier)
        return;
    tessivo::tk::FilterNumericKey(key, m.edit->Text(), QChar::fromLatin1(f.DecimalSeparator), m.keys);
}

} // namespace

// ---------------------------------------------------------------- binding

namespace {

// The window's handler method, or the family's own for the row's entry.
template <typename... Args, typename Family>
std::function<void(QObject*, Args...)> HandlerOf(Form& f, void (Form::*method)(QObject*, Args...), Family family)
{
    if (method)
        return [&f, method](QObject* sender, Args... args) { (f.*method)(sender, std::forward<Args>(args)...); };
    return family;
}

} // namespace

void tessivo::ui::BindEntryHandlers(TNeuronModelMainForm& f)
{
    const std::vector<WindowEntry>& rows = WindowEntries();
    for (size_t i = 0; i < rows.size(); ++i) {
        const EntryHandlers& h = rows[i].handlers;
        const Entry which = Entry(int(i));
        const EntryWidgets& built = f.EntryControls[i];
        built.edit->OnEnter =
            HandlerOf(f, h.fieldEnter, [&f, which](QObject*) { FieldEntered(EntryMemberOf(f, which)); });
        built.edit->OnExit =
            HandlerOf(f, h.fieldExit, [&f, which](QObject*) { FieldLeft(f, EntryMemberOf(f, which)); });
        built.edit->OnKeyDown =
            HandlerOf(f, h.fieldKeyDown, [&f, which](QObject*, int& key, Qt::KeyboardModifiers shift) {
                KeyPressed(f, EntryMemberOf(f, which), key, shift);
            });
        // Pasted text keeps to what the field's keys could type.
        const tessivo::tk::NumericKeys keys = rows[i].behaviour.keys;
        built.edit->AcceptsText = [&f, keys](const QString& wouldHold) {
            return tessivo::tk::NumericTextAllowed(wouldHold, QChar::fromLatin1(f.DecimalSeparator), keys);
        };
        built.bar->OnChange = HandlerOf(f, h.barChange, [&f, which](QObject*) { TrackBarChanged(f, which); });
        // A bar whose release computes nothing has no release handler.
        if (rows[i].behaviour.onMouseUp != Recompute::Nothing)
            built.bar->OnMouseUp =
                HandlerOf(f, h.barMouseUp, [&f, which](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
                    Run(f, EntryMemberOf(f, which).onMouseUp);
                });
    }
}

// ---------------------------------------------------------------- entry fields

#define TESSIVO_ENTRY_FIELD_HANDLERS(Field, Member)                                                                    \
    void TNeuronModelMainForm::Field##Enter(QObject*)                                                                  \
    {                                                                                                                  \
        FieldEntered(tessivo::ui::EntryMemberOf(*this, Entry::Member));                                                \
    }                                                                                                                  \
    void TNeuronModelMainForm::Field##Exit(QObject*)                                                                   \
    {                                                                                                                  \
        FieldLeft(*this, tessivo::ui::EntryMemberOf(*this, Entry::Member));                                            \
    }                                                                                                                  \
    void TNeuronModelMainForm::Field##KeyDown(QObject*, int& key, Qt::KeyboardModifiers shift)                         \
    {                                                                                                                  \
        KeyPressed(*this, tessivo::ui::EntryMemberOf(*this, Entry::Member), key, shift);                               \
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
#define TESSIVO_TRACK_BAR_RELEASE(Bar, Member)                                                                         \
    void TNeuronModelMainForm::Bar##MouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)                \
    {                                                                                                                  \
        Run(*this, tessivo::ui::EntryMemberOf(*this, Entry::Member).onMouseUp);                                        \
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

// Puts one section of the parameter table back to its start-up defaults:
// first every value (the session's reset of the group, which the bars then
// hold within their ranges), then `between` (the controls of the section
// that have no entry), then the fields, then the bars. A bar set from code
// runs its change handler only when its position changes, which then writes
// position / scale back into the parameter.
template <typename Between>
void ResetEntries(Form& f, const char* section, Between&& between)
{
    std::vector<EntryMember> members;
    for (const EntryMember& m : tessivo::ui::EntryMembers(f))
        if (std::strcmp(m.parameter->section, section) == 0)
            members.push_back(m);
    tessivo::session::ResetGroup(f.State, section, false);
    between();
    for (const EntryMember& m : members)
        m.edit->SetText(m.IsInteger() ? IntegerText(*m.integerValue) : RealText(f, *m.value));
    for (const EntryMember& m : members)
        m.bar->SetPosition(m.IsInteger() ? *m.integerValue : Floor(*m.value * m.Scale()));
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

namespace {

enum class ResetButton { Neuron, Stimulus, PSTH, Experiment };

// A reset button puts the entries of its section back to their start-up
// defaults, with the section's controls that have no entry. Neuron,
// stimulus and PSTH then compute the PSTH, which regenerates the stimulus
// and the receptive field on its way; the averaging range is only held
// within the on phase last computed, as nothing it feeds is on show until
// the next run.
void ResetClicked(Form& f, ResetButton which)
{
    using namespace tessivo;
    switch (which) {
    case ResetButton::Neuron:
        ResetEntries(f, ini::kReceptiveField, [] {});
        break;
    case ResetButton::Stimulus:
        ResetEntries(f, ini::kStimulus, [&f] {
            // The stimulus type and the inversion are back at their defaults;
            // checking the button or the box runs its click handler, as a
            // user's click would; the default is the circular spot.
            ShowRotationControls(f, false);
            f.CircularStimulusRadioButton->SetChecked(true);
            f.InvertedStimulusCheckBox->SetChecked(f.State.InvertedStimulus != 0);
        });
        break;
    case ResetButton::PSTH:
        ResetEntries(f, ini::kPSTH, [] {});
        break;
    case ResetButton::Experiment:
        ResetEntries(f, ini::kCircularStimulusExperiment, [&f] {
            f.PSTHbeginTrackBar->SetMax(f.State.StimulusOffBin);
            f.PSTHendTrackBar->SetMax(f.State.StimulusOffBin);
        });
        if (f.StartupDone != 0)
            tessivo::ui::AnnouncerOf(f).Say(QString::fromStdString(
                session::ResetSentence(session::ResetGroup::Experiment, f.State, f.DecimalSeparator)));
        return;
    }
    f.CalculatePeriStimulusTimeHistogramButtonClick(&f);
    // Said once, for everything the reset computed again: the PSTH's own
    // sentence would leave out the field or the stimulus it changed.
    if (f.StartupDone == 0 || !f.Images)
        return;
    const auto group = which == ResetButton::Neuron     ? session::ResetGroup::Neuron
                       : which == ResetButton::Stimulus ? session::ResetGroup::Stimulus
                                                        : session::ResetGroup::PSTH;
    tessivo::ui::AnnouncerOf(f).Say(QString::fromStdString(session::ResetSentence(group, f.State, f.DecimalSeparator)));
}

} // namespace

void TNeuronModelMainForm::ResetNeuronButtonClick(QObject*)
{
    ResetClicked(*this, ResetButton::Neuron);
}

void TNeuronModelMainForm::ResetStimulusButtonClick(QObject*)
{
    ResetClicked(*this, ResetButton::Stimulus);
}

void TNeuronModelMainForm::ResetPSTHButtonClick(QObject*)
{
    ResetClicked(*this, ResetButton::PSTH);
}

void TNeuronModelMainForm::ResetCircularExperimentButtonClick(QObject*)
{
    ResetClicked(*this, ResetButton::Experiment);
}

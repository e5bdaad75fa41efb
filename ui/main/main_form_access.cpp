#include "ui/main/main_form.h"

#include "model/simulation.h"
#include "session/words.h"
#include "ui/access/accessibility.h"
#include "ui/access/announcer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QTabBar>

// The main window for the keyboard and a screen reader: every control
// named by its caption, the output image described in words, and one
// sentence said after each result.

namespace tessivo::ui {

namespace {

// ---------------------------------------------------------------- names

void Name(QWidget* widget, const QString& name, const QString& description = QString())
{
    widget->setAccessibleName(name);
    if (!description.isEmpty())
        widget->setAccessibleDescription(description);
}

// A caption as a name: without the colon that leads to what it captions.
QString NameOf(const QLabel* label)
{
    QString text = label->text().trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

QString ParameterDescription(const QString& caption, const tessivo::Parameter& parameter)
{
    QString text = caption + QStringLiteral(": ") + QString::fromUtf8(parameter.meaning);
    if (*parameter.unit)
        text += QStringLiteral(", ") + QString::fromUtf8(parameter.unit);
    return text;
}

// A bar moved by the keys (or the wheel) computes nothing until Enter: the
// picture on show is still the one for the value before, and the output
// image says so.
struct PendingBar {
    QPointer<QAbstractSlider> bar;
    double shownValue = 0; // the value the picture was computed with
    QString description;   // the picture's own description
};

QHash<const TNeuronModelMainForm*, PendingBar>& Pending()
{
    static QHash<const TNeuronModelMainForm*, PendingBar> pending;
    return pending;
}

void WatchUncommittedMoves(TNeuronModelMainForm& f, const EntryMember& member)
{
    tk::TrackBar* bar = member.bar;
    const tessivo::Parameter* parameter = member.parameter;
    TNeuronModelMainForm* form = &f;
    // Before a key or the wheel moves the bar: the value it stood for.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [form, bar, parameter](int) {
        PendingBar& pending = Pending()[form];
        if (pending.bar != bar) {
            pending.bar = bar;
            pending.shownValue = double(bar->value()) / parameter->scale;
            pending.description = form->OutputImage->accessibleDescription();
        }
    });
    QObject::connect(bar, &QAbstractSlider::valueChanged, bar, [form, bar, parameter](int position) {
        const auto found = Pending().constFind(form);
        if (bar->isSliderDown() || found == Pending().constEnd() || found->bar != bar)
            return; // a drag: its release computes
        const std::string note = tessivo::session::UncommittedMoveWords(
            found->description.toStdString(), bar->accessibleName().toStdString(), found->shownValue, parameter->unit,
            double(position) / parameter->scale, form->DecimalSeparator);
        form->OutputImage->setAccessibleDescription(QString::fromStdString(note));
    });
    QObject::connect(form, &QObject::destroyed, [form] { Pending().remove(form); });
}

QString Words(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

void MakeAccessible(TNeuronModelMainForm& f)
{
    // The thirteen parameters: each field and bar is named by its caption,
    // and the caption is the field's buddy (read with it, and a click on it
    // goes to the field).
    for (const EntryMember& member : EntryMembers(f)) {
        auto* caption = f.findChild<QLabel*>(member.edit->objectName() + QStringLiteral("_Label"));
        if (!caption)
            continue;
        if (member.Scale() != 1) {
            ShowAsScaledBar(member.bar, member.Scale(), [&f](double value) { return f.DecimalText(value); });
        }
        if (member.onMouseUp != Recompute::Nothing)
            WatchUncommittedMoves(f, member);
        caption->setBuddy(member.edit);
        // What the parameter is, with its unit, from the parameter table.
        const QString described = ParameterDescription(NameOf(caption), *member.parameter);
        Name(member.edit, NameOf(caption), described);
        Name(member.bar, NameOf(caption), described);
    }

    Name(f.NeuronPageControl, QStringLiteral("Pages"));
    for (int i = 0; i < f.NeuronPageControl->count(); ++i)
        Name(f.NeuronPageControl->widget(i), f.NeuronPageControl->tabText(i));

    Name(f.PSTHStringGrid, QStringLiteral("PSTH table"),
         QStringLiteral("Spike frequency in each time bin of the peri-stimulus-time-histogram"));
    Name(f.CircularStimulusOfVariableRadiusExperimentStringGrid, QStringLiteral("Experiment results table"),
         QStringLiteral("Average spike frequency for each radius of the circular stimulus"));
    f.ExperimentProgressLabel->setBuddy(f.ExperimentProgressBar);
    Name(f.ExperimentProgressBar, NameOf(f.ExperimentProgressLabel));
    Name(f.AboutMemo, QStringLiteral("About Tessivo"));
    Name(f.StimulusTypeRadioGroup, f.StimulusTypeRadioGroup->title());

    // Each square of the colour legend says what its colour marks.
    const std::pair<QWidget*, QLabel*> legend[] = {
        {f.Shape1, f.Label3},  {f.Shape2, f.Label8}, {f.Shape3, f.Label9},
        {f.Shape4, f.Label10}, {f.Shape5, f.Label5}, {f.Shape6, f.Label6},
    };
    for (const auto& [square, caption] : legend) {
        ShowAsGraphic(square);
        Name(square, NameOf(caption) + QStringLiteral(" colour"));
    }

    // A read-only field can take the focus, so the computed radius can be
    // reached and read; it still cannot be changed.
    f.RadiusOfReceptiveFieldEdit->setReadOnly(true);
    // Tab leaves the About text rather than being typed into it.
    f.AboutMemo->setTabChangesFocus(true);

    ShowAsGraphic(f.OutputImage);
    Name(f.OutputImage, QStringLiteral("Output image"));
    // The picture can take the focus, so its description is read; after
    // the tables and the legend in the Tab order, and never by a click
    // (the mouse works on the stimulus there).
    f.OutputImage->setFocusPolicy(Qt::TabFocus);

    // The platform's usual keys for the commands that have one. They work
    // wherever the focus is in the window, edit fields included.
    f.menuLoadNeuronParameters->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::Open));
    f.menuSaveNeuronParameters->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::Save));
    f.menuExit->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::Quit));
    f.MenuAbout->SetKeys(&f, QKeySequence::keyBindings(QKeySequence::HelpContents));

    // Menus and their items say their keys.
    for (QAction* top : f.MainMenu1->actions()) {
        ShowKeysOfMenuItem(f.MainMenu1, top);
        if (QMenu* menu = top->menu())
            for (QAction* item : menu->actions())
                ShowKeysOfMenuItem(menu, item);
    }

    // The computed radius can be read and copied, not typed into.
    ShowAsReadOnlyField(f.RadiusOfReceptiveFieldEdit);

    // The three buttons that only own the computations are never shown: as
    // windows of their own that never open, they stay out of the page's
    // accessible children (and out of the focus chain) for good.
    for (QWidget* hidden : {static_cast<QWidget*>(f.CreateNeuronButton), static_cast<QWidget*>(f.CreateStimulusButton),
                            static_cast<QWidget*>(f.CalculatePeriStimulusTimeHistogramButton)}) {
        const QRect place = hidden->geometry();
        hidden->setWindowFlag(Qt::Window);
        hidden->setAttribute(Qt::WA_DontShowOnScreen);
        hidden->setGeometry(place);
        hidden->hide();
        ShowAsNeverShown(static_cast<QAbstractButton*>(hidden));
    }

    // The line that says each result as it comes.
    AnnouncerOf(f);

    // The tab bar's name is the page in front: say when it changes, as a
    // page change by code or by the keyboard changes it.
    QTabBar* tabs = f.NeuronPageControl->tabBar();
    // Its tabs say which of them is selected.
    ShowSelectedPage(tabs);
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [tabs](int) {
        QAccessibleEvent changed(tabs, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    });
}

void DescribeOutputImage(TNeuronModelMainForm& f, const tessivo::ImageBuffer& shown)
{
    if (!f.Images)
        return;
    const tessivo::ModelImages& images = *f.Images;
    const tessivo::ModelState& s = f.State;
    const char separator = f.DecimalSeparator;

    QString name;
    QString description;
    if (&shown == &images.ReceptiveFieldImage) {
        name = f.ReceptiveFieldTabSheet->accessibleName();
        description = Words(session::ReceptiveFieldWords(s, separator));
    } else if (&shown == &images.StimulusImage) {
        name = f.StimulusTabSheet->accessibleName();
        description = Words(session::StimulusPictureWords(s, separator));
    } else if (&shown == &images.PSTHImage) {
        name = f.PSTHTabSheet->accessibleName();
        description = Words(session::PSTHPictureWords(s, separator));
    } else if (&shown == &images.ExperimentImage) {
        name = f.CircularStimulusOfVariableRadiusExperimentTabSheet->accessibleName();
        description = Words(session::ExperimentWords(s, separator));
    } else {
        return;
    }
    // A new picture: any move still waiting for Enter is its own again.
    Pending().remove(&f);
    name = QStringLiteral("Output image: ") + name;
    if (f.OutputImage->accessibleName() != name)
        f.OutputImage->setAccessibleName(name);
    if (f.OutputImage->accessibleDescription() != description)
        f.OutputImage->setAccessibleDescription(description);
}

Announcer& AnnouncerOf(TNeuronModelMainForm& form)
{
    if (auto* made =
            form.ClientArea->findChild<Announcer*>(QStringLiteral("ResultAnnouncement"), Qt::FindDirectChildrenOnly))
        return *made;
    auto* made = new Announcer(form.ClientArea);
    made->show();
    return *made;
}

QString ResultSentence(const TNeuronModelMainForm& form, Result result)
{
    return Words(session::ResultSentence(result, form.State, form.DecimalSeparator));
}

void Announce(TNeuronModelMainForm& form, Result result)
{
    if (form.StartupDone == 0 || !form.Images)
        return;
    const bool experimentStep = result != Result::ExperimentFinished && result != Result::ExperimentStopped
                                && (form.ExperimentRunning || !form.State.PSTHDisplayMode);
    if (experimentStep)
        return;
    AnnouncerOf(form).Say(ResultSentence(form, result));
}

} // namespace tessivo::ui

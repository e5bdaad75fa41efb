#include "ui/main/main_form.h"

#include "files/settings_file.h"
#include "base/decimal_text.h"
#include "base/scope_exit.h"
#include "model/parameters.h"
#include "model/parameter_application.h"
#include "model/simulation.h"
#include "paint/qt_canvas.h"
#include "ui/main/about_text.h"
#include "ui/access/visible_focus.h"
#include "ui/toolkit/event_guard.h"
#include "ui/live/live_response_window.h"
#include "ui/tuning/tuning_window.h"
#include "ui/lessons/lesson_panel.h"
#include "ui/main/output_preview.h"
#include "ui/toolkit/screen_fit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <initializer_list>
#include <utility>

using tessivo::tk::StringGrid;

// Binds a handler method to this window as a toolkit handler.
template <typename... Args>
static auto Bind(TNeuronModelMainForm* form, void (TNeuronModelMainForm::*method)(Args...))
{
    return [form, method](Args... args) { (form->*method)(std::forward<Args>(args)...); };
}

TNeuronModelMainForm::TNeuronModelMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("NeuronModelMainForm"));
    // Before any control exists, so that none is polished twice.
    tessivo::ui::UseVisibleFocus();
    BuildLayout();
    AttachHandlers();
    tessivo::ui::RunGuarded([this] { FormCreate(this); });
    // The captions are final now.
    tessivo::ui::MakeAccessible(*this);
    // On a screen too small for the window, the client area scrolls.
    ClientAreaFit = new tessivo::ui::ScreenFit(this, ClientArea, QSize(kClientWidth, kClientHeight));
    // With the picture in focus, the keys scroll what does not fit.
    ClientAreaFit->ScrollByKeys(OutputImage);
    // The focus is shown from the start, not only once Tab has been pressed.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous page from
    // wherever the focus is (a number field, the picture), as a click on
    // the tab does.
    auto pageKeys = [this](const QList<QKeySequence>& keys, int step) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, step] {
            tessivo::ui::RunGuarded([this, step] {
                const int count = NeuronPageControl->count();
                NeuronPageControl->setCurrentIndex((NeuronPageControl->currentIndex() + step + count) % count);
            });
        });
    };
    pageKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab)}, 1);
    // One sequence only: the key maps offer Shift+Tab also as Backtab with
    // and without Shift, and two matches of one action would cancel out.
    pageKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)}, -1);
}

TNeuronModelMainForm::~TNeuronModelMainForm()
{
    // The live window reads this window's state; it goes first.
    delete LiveResponse;
    LiveResponse = nullptr;
    delete TuningCurves;
    TuningCurves = nullptr;
    delete Lessons;
    Lessons = nullptr;
    // The computations refer to the images and to this window; end them first.
    Simulator.reset();
    Images.reset();
}

// ---------------------------------------------------------------- layout

void TNeuronModelMainForm::AttachHandlers()
{
    using F = TNeuronModelMainForm;
    Timer1->OnTimer = Bind(this, &F::Timer1Timer);

    menuLoadNeuronParameters->OnClick = Bind(this, &F::menuLoadNeuronParametersClick);
    menuSaveNeuronParameters->OnClick = Bind(this, &F::menuSaveNeuronParametersClick);
    MenuSaveNeuronReceptiveFieldImage->OnClick = Bind(this, &F::MenuSaveNeuronReceptiveFieldImageClick);
    MenuSaveStimulusImage->OnClick = Bind(this, &F::MenuSaveStimulusImageClick);
    MenuSavePSTHimage->OnClick = Bind(this, &F::MenuSavePSTHimageClick);
    MenuSavePSTHdata->OnClick = Bind(this, &F::MenuSavePSTHdataClick);
    menuExit->OnClick = Bind(this, &F::menuExitClick);
    MenuCopyNeuronFieldImage->OnClick = Bind(this, &F::MenuCopyNeuronFieldImageClick);
    MenuCopyStimulusImage->OnClick = Bind(this, &F::MenuCopyStimulusImageClick);
    MenuCopyPSTHImage->OnClick = Bind(this, &F::MenuCopyPSTHImageClick);
    MenuCopyPSTHData->OnClick = Bind(this, &F::MenuCopyPSTHDataClick);
    MenuAbout->OnClick = Bind(this, &F::MenuAboutClick);
    MenuLiveResponse->OnClick = Bind(this, &F::MenuLiveResponseClick);
    MenuTuningCurves->OnClick = Bind(this, &F::MenuTuningCurvesClick);
    MenuLessons->OnClick = Bind(this, &F::MenuLessonsClick);

    NeuronPageControl->OnChange = Bind(this, &F::NeuronPageControlChange);
    OutputImage->OnMouseMove = Bind(this, &F::OutputImageMouseMove);
    OutputImage->OnMouseUp = Bind(this, &F::OutputImageMouseUp);

    CreateNeuronButton->OnClick = Bind(this, &F::CreateNeuronButtonClick);
    CreateStimulusButton->OnClick = Bind(this, &F::CreateStimulusButtonClick);
    CalculatePeriStimulusTimeHistogramButton->OnClick = Bind(this, &F::CalculatePeriStimulusTimeHistogramButtonClick);
    CircularStimulusOfVariableRadiusExperimentButton->OnClick =
        Bind(this, &F::CircularStimulusOfVariableRadiusExperimentButtonClick);
    StopCircularStimulusOfVariableRadiusExperimentButton->OnClick =
        Bind(this, &F::StopCircularStimulusOfVariableRadiusExperimentButtonClick);

    // The entries, from the entry table.
    tessivo::ui::BindEntryHandlers(*this);

    CircularStimulusRadioButton->OnClick = Bind(this, &F::CircularStimulusRadioButtonClick);
    GratingStimulusRadioButton->OnClick = Bind(this, &F::GratingStimulusRadioButtonClick);
    InvertedStimulusCheckBox->OnClick = Bind(this, &F::InvertedStimulusCheckBoxClick);

    ResetNeuronButton->OnClick = Bind(this, &F::ResetNeuronButtonClick);
    ResetStimulusButton->OnClick = Bind(this, &F::ResetStimulusButtonClick);
    ResetPSTHButton->OnClick = Bind(this, &F::ResetPSTHButtonClick);
    ResetCircularExperimentButton->OnClick = Bind(this, &F::ResetCircularExperimentButtonClick);
}

void TNeuronModelMainForm::AttachHeldHandlers()
{
    // Only what was held goes back; a second call changes nothing.
    if (HeldNeuronPageControlChange)
        NeuronPageControl->OnChange = std::exchange(HeldNeuronPageControlChange, nullptr);
    if (HeldCircularStimulusRadioButtonClick)
        CircularStimulusRadioButton->OnClick = std::exchange(HeldCircularStimulusRadioButtonClick, nullptr);
    if (HeldGratingStimulusRadioButtonClick)
        GratingStimulusRadioButton->OnClick = std::exchange(HeldGratingStimulusRadioButtonClick, nullptr);
}

// ---------------------------------------------------------------- window events

void TNeuronModelMainForm::setVisible(bool visible)
{
    // The window is shown from this call on: Qt makes the native window,
    // polishes every control and lays them out inside it, before the show
    // event. The timer's 100 ms run from here, so that work is part of the
    // wait for the first tick instead of coming before it. A window made
    // visible again after hiding starts the timer again, as before; a
    // window coming back from minimised is not shown anew.
    if (visible && !isVisible())
        tessivo::ui::RunGuarded([this] { FormShow(this); });
    QMainWindow::setVisible(visible);
}

void TNeuronModelMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (!shownOnce_) {
        shownOnce_ = true;
        if (const QScreen* shownOn = screen()) {
            const QRect desktop = shownOn->availableGeometry();
            const QSize outer = frameGeometry().size();
            move(desktop.center() - QPoint(outer.width() / 2, outer.height() / 2));
        }
    }
}

void TNeuronModelMainForm::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // The window is on the screen now and waits for its first tick: the
    // time to build the tables every first computation needs and to bring
    // in the memory it writes, instead of doing that before the window
    // shows or inside the tick. It changes no value and computes nothing.
    if (!prepareAsked_) {
        prepareAsked_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                tessivo::ui::RunGuarded([this] {
                    if (Simulator)
                        Simulator->Prepare();
                    // The picture the first computation is copied into.
                    if (OutputImage)
                        OutputImage->Picture();
                });
            },
            Qt::QueuedConnection);
    }
}

void TNeuronModelMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    tessivo::ui::RunGuarded([this] { FormResize(this); });
}

void TNeuronModelMainForm::closeEvent(QCloseEvent* event)
{
    if (ExperimentRunning) {
        // The experiment paints into the images the close releases: it is
        // stopped and wound down first (its plot and table, the window back
        // to idle), then the window closes.
        ExperimentStopRequested = true;
        if (!ExperimentTimer || !ExperimentTimer->isActive()) {
            // Asked for from inside a step (a message box it showed): the
            // run ends at its next step, and the window stays.
            event->ignore();
            return;
        }
        tessivo::ui::RunGuarded([this] { ExperimentTick(); });
    }
    // A failure while saving the settings is reported, and the window
    // closes all the same: nothing else could make it close.
    tessivo::ui::RunGuarded([this] { FormClose(this); });
    event->accept();
}

void TNeuronModelMainForm::FormCreate(QObject*)
{
    // Page switches and radio-button clicks do nothing until the first
    // parameter application has filled the controls.
    HeldNeuronPageControlChange = std::exchange(NeuronPageControl->OnChange, nullptr);
    HeldCircularStimulusRadioButtonClick = std::exchange(CircularStimulusRadioButton->OnClick, nullptr);
    HeldGratingStimulusRadioButtonClick = std::exchange(GratingStimulusRadioButton->OnClick, nullptr);

    // Not started yet: the first timer tick applies the parameters.
    StartupDone = 0;

    // Defaults, flags and the arrays; no drag under way.
    State.Initialise();
    ExperimentStopRequested = false;
    StimulusMoveMode = StimulusResizeMode = StimulusMoveDragging = StimulusResizeDragging = false;

    // The file dialogs, each with the filter it starts with.
    OpenDialog = std::make_unique<tessivo::ui::FileDialog>(tessivo::ui::FileDialog::Kind::Open,
                                                           QStringLiteral("TXT files (*.txt)|*.txt|"));
    SaveDialog = std::make_unique<tessivo::ui::FileDialog>(
        tessivo::ui::FileDialog::Kind::Save, QStringLiteral("JPG image (*.jpg)|*.jpg|BMP image (*.bmp)|*.bmp|"));

    // Entries whose caption start-up changes (the two wave parameters keep
    // neutral names).
    const std::vector<tessivo::ui::WindowEntry>& entries = tessivo::ui::WindowEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].startupCaption)
            continue;
        QLabel* caption = EntryControls[i].label;
        caption->setText(QLatin1String(entries[i].startupCaption));
        caption->adjustSize();
    }

    // The PSTH table: time and spike frequency, one row per bin.
    PSTHStringGrid->SetCell(0, 0, QStringLiteral("Time"));
    PSTHStringGrid->SetCell(1, 0, QStringLiteral("Spike frequency"));
    PSTHStringGrid->SetColWidth(1, 300);
    PSTHStringGrid->SetColCount(2);
    PSTHStringGrid->SetRowCount(tessivo::PSTHLength + 1);

    // The experiment's table: radius and average spike frequency, one row
    // per radius.
    StringGrid* results = CircularStimulusOfVariableRadiusExperimentStringGrid;
    results->SetCell(0, 0, QStringLiteral("Radius of stimulus"));
    results->SetCell(1, 0, QStringLiteral("Average spike frequency"));
    results->SetColWidth(0, 100);
    results->SetColWidth(1, 300);
    results->SetColCount(2);
    results->SetRowCount(tessivo::ExperimentLength + 1);

    // Every entry's bar gets its range and tick frequency from the
    // parameter table; the positions follow silently.
    for (const tessivo::ui::EntryMember& m : tessivo::ui::EntryMembers(*this)) {
        m.bar->SetMin(m.Minimum());
        m.bar->SetMax(m.Maximum());
        m.bar->SetFrequency(m.Frequency());
    }

    // The output shows the images at their size.
    OutputImage->resize(tessivo::ImageWidth, tessivo::ImageHeight);

    // The images, and the still blank receptive field on show.
    Images = std::make_unique<tessivo::ModelImages>(&tessivo::PlotPainter());
    Simulator = std::make_unique<tessivo::Simulation>(State, *Images);
    Simulator->SetDecimalSeparator(DecimalSeparator);
    // A fresh image is black, and so is its picture, which costs nothing
    // until it is first drawn on.
    OutputImage->SetBlackPicture(QSize(Images->ReceptiveFieldImage.Width(), Images->ReceptiveFieldImage.Height()),
                                 tessivo::kPictureFormat);

    // The settings, into the model only: the controls show them once the
    // first tick applies them.
    LocateAndReadSettings();

    // The About page names the version and where the settings live.
    FillAboutText();
}

void TNeuronModelMainForm::FormShow(QObject*)
{
    Timer1->SetEnabled(true);
}

void TNeuronModelMainForm::FormResize(QObject*)
{
    if (!AboutMemo || !NeuronPageControl)
        return;
    AboutMemo->move(0, 0);
    AboutMemo->resize(NeuronPageControl->width() - AboutMemo->x() - 20,
                      NeuronPageControl->height() - AboutMemo->y() - 20);
    AboutMemo->SetWordWrap(true);
}

void TNeuronModelMainForm::FormClose(QObject*)
{
    PutAwayLiveResponse();
    if (TuningCurves) {
        TuningCurves->hide();
        // The main window's dialogs are released at close.
        TuningCurves->SaveDialog = nullptr;
    }
    HideLessonsAtClose();
    WriteSettings();
    Simulator.reset();
    Images.reset();
    OpenDialog.reset();
    SaveDialog.reset();
}

void TNeuronModelMainForm::Timer1Timer(QObject*)
{
    if (StartupDone == 1)
        return;
    Timer1->SetEnabled(false);
    PlaceBarsAsTheDefaultsPlaceThem();
    // A start-up that failed has been reported; the window no longer loads,
    // so its caption says so either way.
    const tessivo::ScopeExit loaded([this] { setWindowTitle(kCaption); });
    ApplyNeuronParameters();
    StartupDone = 1;
    if (LiveResponsePlace.Open)
        ShowLiveResponse(true);
}

// Until the first tick the bars stand where the layout put them, at 0,
// which would keep a value no bar holds whenever it falls on 0 (a decay of
// -1, a distance of 0.5). The settings are taken as a Load takes a file in a
// window that shows the start-up defaults, and as the command line takes
// it: the bars are put, without their change handlers, where such a window
// has them.
void TNeuronModelMainForm::PlaceBarsAsTheDefaultsPlaceThem()
{
    for (const tessivo::ui::EntryMember& m : tessivo::ui::EntryMembers(*this)) {
        const tessivo::BarStand stand = tessivo::StartupBarStand(*m.parameter);
        auto held = std::exchange(m.bar->OnChange, nullptr);
        m.bar->SetMin(stand.minimum);
        m.bar->SetMax(stand.maximum);
        m.bar->SetPosition(stand.position);
        m.bar->OnChange = std::move(held);
    }
}

void TNeuronModelMainForm::LocateAndReadSettings()
{
    const tessivo::SettingsLocation location = tessivo::LocateSettingsFile();
    SettingsFolder = QFile::decodeName(QByteArray::fromStdString(location.SettingsFolder));
    SettingsFileName = QFile::decodeName(QByteArray::fromStdString(location.SettingsFileName));
    SettingsFilePath = location.SettingsFileName;
    // A settings file that cannot be read is reported; the window still
    // comes up, with the defaults.
    tessivo::ui::RunGuarded([&] { tessivo::ReadSettings(location.SettingsFileName, State, DecimalSeparator); });
    ReadLiveResponsePlace();
}

void TNeuronModelMainForm::WriteSettings()
{
    // The live window's section goes into the same save, once it was used.
    tessivo::WriteSettings(SettingsFilePath, State, DecimalSeparator,
                           [this](tessivo::IniStore& store) { WriteLiveResponsePlace(store); });
}

void TNeuronModelMainForm::FillAboutText()
{
    AboutMemo->SetLines(
        tessivo::ui::AboutLines(tessivo::ui::ProductVersion(), tessivo::ui::ThisBuild(), SettingsFileName));
}

// ---------------------------------------------------------------- menu

void TNeuronModelMainForm::menuExitClick(QObject*)
{
    close();
}

void TNeuronModelMainForm::MenuAboutClick(QObject*)
{
    NeuronPageControl->SetActivePage(AboutTabSheet);
}

// Parameter files, image and PSTH export: ui/main/file_commands.cpp.

// ---------------------------------------------------------------- parameters

namespace {

// Checks a radio button or the box without its click handler: the
// application has run what the click runs.
template <typename Control>
void CheckSilently(Control* control, bool checked)
{
    auto held = std::exchange(control->OnClick, nullptr);
    control->SetChecked(checked);
    control->OnClick = std::move(held);
}

} // namespace

tessivo::ControlStands TNeuronModelMainForm::ControlStandsNow()
{
    tessivo::ControlStands stands;
    stands.bar = [this](const tessivo::Parameter& p) {
        for (const tessivo::ui::EntryMember& m : tessivo::ui::EntryMembers(*this))
            if (m.parameter == &p)
                return tessivo::BarStand{m.bar->Min(), m.bar->Max(), m.bar->Position()};
        return tessivo::StartupBarStand(p);
    };
    stands.checkedStimulusType = CircularStimulusRadioButton->isChecked()  ? tessivo::CircularStimulus
                                 : GratingStimulusRadioButton->isChecked() ? tessivo::GratingStimulus
                                                                           : 0;
    stands.invertedChecked = InvertedStimulusCheckBox->Checked();
    return stands;
}

// The window shows each step of the application as it is made: a bar set
// from code runs its change handler when its position changes (which puts
// the value the application gave it and draws its preview), the stimulus
// type and the inversion as their controls, computations as their reports.
void TNeuronModelMainForm::ShowApplied(const tessivo::ApplicationStep& step, bool failed)
{
    using Kind = tessivo::ApplicationStep::Kind;
    tessivo::ModelState& s = State;
    auto memberOf = [this](const tessivo::Parameter* p) {
        for (const tessivo::ui::EntryMember& m : tessivo::ui::EntryMembers(*this))
            if (m.parameter == p)
                return m;
        throw std::logic_error("no entry shows this parameter");
    };
    auto showComputed = [&](tessivo::tk::Button* button) {
        button->setEnabled(false);
        ShowComputed();
        if (!failed)
            button->setEnabled(true);
    };
    switch (step.kind) {
    case Kind::Texts:
        for (const tessivo::Parameter* p : step.texts) {
            const tessivo::ui::EntryMember m = memberOf(p);
            m.edit->SetText(m.IsInteger() ? QString::number(*m.integerValue) : DecimalText(*m.value));
        }
        break;
    case Kind::Bars:
        for (const auto& [p, position] : step.bars)
            memberOf(p).bar->SetPosition(position);
        break;
    case Kind::StimulusType: {
        // The rotation matters only to the grating.
        const bool grating = s.StimulusType == tessivo::GratingStimulus;
        RotationOfStimulusEdit_Label->setVisible(grating);
        RotationOfStimulusEdit->setVisible(grating);
        RotationOfStimulusTrackBar->setVisible(grating);
        CheckSilently(grating ? GratingStimulusRadioButton : CircularStimulusRadioButton, true);
        if (step.computed)
            showComputed(CreateStimulusButton);
        break;
    }
    case Kind::Inversion:
        CheckSilently(InvertedStimulusCheckBox, s.InvertedStimulus != 0);
        if (step.computed)
            showComputed(CreateStimulusButton);
        break;
    case Kind::PSTH:
        showComputed(CalculatePeriStimulusTimeHistogramButton);
        break;
    case Kind::AveragingRange:
        // The range can only lie within the on phase just computed.
        SetAveragingRangeBounds(s.StimulusOffBin);
        PSTHbeginTrackBar->SetPosition(s.PSTHBegin);
        PSTHendTrackBar->SetPosition(s.PSTHEnd);
        PSTHbeginLabeledEdit->SetText(QString::number(s.PSTHBegin));
        PSTHendLabeledEdit->SetText(QString::number(s.PSTHEnd));
        break;
    }
}

void TNeuronModelMainForm::ApplyNeuronParameters()
{
    if (!Simulator || !Images)
        return; // the window has closed
    tessivo::ModelState& s = State;

    // From here on page changes and radio clicks reach the program.
    AttachHeldHandlers();

    // The model's application, step by step, each shown as it is made; an
    // error ends it at that step, which is shown as far as it got.
    tessivo::ParameterApplication application(*Simulator, s, DecimalSeparator, ControlStandsNow());
    for (;;) {
        bool more = false;
        try {
            more = application.Next();
        } catch (...) {
            ShowApplied(application.Step(), true);
            throw;
        }
        if (!more)
            break;
        ShowApplied(application.Step(), false);
    }

    // The remembered page. Set from code, the page runs no change handler;
    // the picture replaces whatever previews the handlers above drew.
    QWidget* page = nullptr;
    const tessivo::ImageBuffer* image = nullptr;
    switch (s.ActivePage) {
    case tessivo::ReceptiveFieldPage:
        page = ReceptiveFieldTabSheet;
        image = &Images->ReceptiveFieldImage;
        break;
    case tessivo::StimulusPage:
        page = StimulusTabSheet;
        image = &Images->StimulusImage;
        break;
    case tessivo::PSTHPage:
        page = PSTHTabSheet;
        image = &Images->PSTHImage;
        break;
    case tessivo::ExperimentPage:
        page = CircularStimulusOfVariableRadiusExperimentTabSheet;
        image = &Images->ExperimentImage;
        break;
    default:
        break; // no page of the model: page and picture stay
    }
    if (page) {
        NeuronPageControl->SetActivePage(page);
        ShowImage(*image);
    }
}

// ---------------------------------------------------------------- computations

// The three buttons are never shown; each stays disabled while its
// computation runs and, after a failed one, until the next run completes.

void TNeuronModelMainForm::CreateNeuronButtonClick(QObject*)
{
    if (!Simulator)
        return; // the window has closed
    CreateNeuronButton->setEnabled(false);
    Compute([this] { Simulator->CreateNeuron(FieldInputs()); });
    CreateNeuronButton->setEnabled(true);
    tessivo::ui::Announce(*this, tessivo::ui::Result::ReceptiveField);
}

void TNeuronModelMainForm::CreateStimulusButtonClick(QObject*)
{
    if (!Simulator)
        return;
    CreateStimulusButton->setEnabled(false);
    Compute([this] { Simulator->CreateStimulus(FieldInputs()); });
    CreateStimulusButton->setEnabled(true);
    tessivo::ui::Announce(*this, tessivo::ui::Result::Stimulus);
}

void TNeuronModelMainForm::CalculatePeriStimulusTimeHistogramButtonClick(QObject*)
{
    if (!Simulator)
        return;
    CalculatePeriStimulusTimeHistogramButton->setEnabled(false);
    Compute([this] { Simulator->CalculatePSTH(FieldInputs()); });
    CalculatePeriStimulusTimeHistogramButton->setEnabled(true);
    tessivo::ui::Announce(*this, tessivo::ui::Result::PSTH);
}

// The experiment's Run and Stop buttons: ui/main/experiment_controls.cpp.

// Page switching: ui/main/page_change.cpp; the mouse and the keys on the
// output image: ui/main/stimulus_drag.cpp.

// Entry controls, stimulus type, inversion and reset buttons: ui/main/entry_handlers.cpp.

// What the computations report, shown in the controls, tables and image:
// ui/main/result_display.cpp.

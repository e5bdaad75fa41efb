#pragma once
// The main window: the output image on the left, the page control with the
// receptive-field, stimulus, experiment, PSTH and About pages on the right,
// the colour legend under the image, the main menu and the start-up timer.
//
// Controls are public members under the names the rest of the program (and
// the tests) use. Handlers are methods named after their control and event;
// every control event reaches them through the toolkit in ui/toolkit/tk_*.h, which
// runs user-caused events under the error guard (ui/toolkit/event_guard.h).
//
// Creation builds the controls and runs FormCreate, which computes nothing
// and puts no parameter into a control; showing the window starts Timer1,
// whose first tick applies the parameters and drops the "Loading..." caption.

#include "model/computation_report.h"
#include "model/parameter_application.h"
#include "base/decimal_text.h"
#include "files/live_settings.h"
#include "paint/number_format.h"
#include "model/model_state.h"
#include "session/words.h"
#include "ui/toolkit/dialogs.h"
#include "ui/main/entry_controls.h"
#include "ui/toolkit/tk_buttons.h"
#include "ui/toolkit/tk_edit.h"
#include "ui/toolkit/tk_menus.h"
#include "ui/toolkit/tk_pagecontrol.h"
#include "ui/toolkit/tk_trackbar.h"
#include "ui/toolkit/tk_widgets.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QScreen;
class QTimer;

namespace tessivo::ui {
class Announcer;
class ScreenFit;
struct LivePlaceInputs;
struct StoredWindowRect;
} // namespace tessivo::ui

namespace tessivo {
class Simulation;
struct ModelImages;
namespace ui {
class LessonPanel;
class LiveResponseWindow;
class TuningWindow;
} // namespace ui
} // namespace tessivo

namespace tessivo::ui {

// Each member's value as it was when its field gained focus, given back
// after a refused entry; indexed by the entry's row.
struct EntryCopies {
    EntryCopies();
    std::vector<double> value;
    std::vector<int> integer;
    // 1 once Enter in the field has run its computation since the field
    // gained the focus: a refused value must then not leave the pictures
    // computed from a value the field no longer shows.
    std::vector<int> computedSinceEntering;
};

// The controls the window built for one entry.
struct EntryWidgets {
    QLabel* label = nullptr;
    tk::Edit* edit = nullptr;
    tk::TrackBar* bar = nullptr;
};

} // namespace tessivo::ui

class TNeuronModelMainForm : public QMainWindow {
public:
    // Size of the window's client area (below the menu bar).
    static constexpr int kClientWidth = 1035;
    static constexpr int kClientHeight = 640;
    // The caption while parameters are being applied, and the caption.
    static inline const QString kLoadingCaption = QStringLiteral("Loading... Tessivo");
    static inline const QString kCaption = QStringLiteral("Tessivo");

    explicit TNeuronModelMainForm(QWidget* parent = nullptr);
    ~TNeuronModelMainForm() override;

    // ---- Window level ----
    QWidget* ClientArea = nullptr;
    // Scrolls the client area when the window is smaller than it.
    tessivo::ui::ScreenFit* ClientAreaFit = nullptr;
    tessivo::tk::ImageView* OutputImage = nullptr;
    tessivo::tk::PageControl* NeuronPageControl = nullptr;
    tessivo::tk::Timer* Timer1 = nullptr;

    tessivo::tk::MenuBar* MainMenu1 = nullptr;
    QMenu* MenuFile = nullptr;
    tessivo::tk::MenuItem* menuLoadNeuronParameters = nullptr;
    tessivo::tk::MenuItem* menuSaveNeuronParameters = nullptr;
    tessivo::tk::MenuItem* MenuSaveNeuronReceptiveFieldImage = nullptr;
    tessivo::tk::MenuItem* MenuSaveStimulusImage = nullptr;
    tessivo::tk::MenuItem* MenuSavePSTHimage = nullptr;
    tessivo::tk::MenuItem* MenuSavePSTHdata = nullptr;
    tessivo::tk::MenuItem* menuExit = nullptr;
    QMenu* MenuEdit = nullptr;
    tessivo::tk::MenuItem* MenuCopyNeuronFieldImage = nullptr;
    tessivo::tk::MenuItem* MenuCopyStimulusImage = nullptr;
    tessivo::tk::MenuItem* MenuCopyPSTHImage = nullptr;
    tessivo::tk::MenuItem* MenuCopyPSTHData = nullptr;
    QMenu* MenuView = nullptr;
    tessivo::tk::MenuItem* MenuLiveResponse = nullptr;
    tessivo::tk::MenuItem* MenuTuningCurves = nullptr;
    QMenu* MenuHelp = nullptr;
    tessivo::tk::MenuItem* MenuAbout = nullptr;
    tessivo::tk::MenuItem* MenuLessons = nullptr;

    // Colour legend.
    QLabel* Label2 = nullptr;
    tessivo::tk::Shape* Shape1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label7 = nullptr;
    tessivo::tk::Shape* Shape2 = nullptr;
    QLabel* Label8 = nullptr;
    tessivo::tk::Shape* Shape3 = nullptr;
    QLabel* Label9 = nullptr;
    tessivo::tk::Shape* Shape4 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label4 = nullptr;
    tessivo::tk::Shape* Shape5 = nullptr;
    QLabel* Label5 = nullptr;
    tessivo::tk::Shape* Shape6 = nullptr;
    QLabel* Label6 = nullptr;

    // ---- Pages, in tab order ----
    QWidget* ReceptiveFieldTabSheet = nullptr;
    QWidget* StimulusTabSheet = nullptr;
    QWidget* CircularStimulusOfVariableRadiusExperimentTabSheet = nullptr;
    QWidget* PSTHTabSheet = nullptr;
    QWidget* AboutTabSheet = nullptr;

    // Receptive-field page.
    QLabel* RadiusOfReceptiveFieldEdit_Label = nullptr;
    tessivo::tk::Edit* RadiusOfReceptiveFieldEdit = nullptr;
    tessivo::tk::TrackBar* RadiusOfReceptiveFieldTrackBar = nullptr;
    QLabel* ExponentialDecayEdit_Label = nullptr;
    tessivo::tk::Edit* ExponentialDecayEdit = nullptr;
    tessivo::tk::TrackBar* ExponentialDecayTrackBar = nullptr;
    QLabel* DistanceToSomaEdit_Label = nullptr;
    tessivo::tk::Edit* DistanceToSomaEdit = nullptr;
    tessivo::tk::TrackBar* DistanceToSomaTrackBar = nullptr;
    QLabel* SpeedEdit_Label = nullptr;
    tessivo::tk::Edit* SpeedEdit = nullptr;
    tessivo::tk::TrackBar* SpeedTrackBar = nullptr;
    QLabel* PeriodEdit_Label = nullptr;
    tessivo::tk::Edit* PeriodEdit = nullptr;
    tessivo::tk::TrackBar* PeriodTrackBar = nullptr;
    tessivo::tk::Button* CreateNeuronButton = nullptr;
    tessivo::tk::Button* ResetNeuronButton = nullptr;

    // Stimulus page.
    QGroupBox* StimulusTypeRadioGroup = nullptr;
    tessivo::tk::RadioButton* CircularStimulusRadioButton = nullptr;
    tessivo::tk::RadioButton* GratingStimulusRadioButton = nullptr;
    QLabel* RadiusOfStimulusEdit_Label = nullptr;
    tessivo::tk::Edit* RadiusOfStimulusEdit = nullptr;
    tessivo::tk::TrackBar* RadiusOfStimulusTrackBar = nullptr;
    QLabel* StimulusXOffsetEdit_Label = nullptr;
    tessivo::tk::Edit* StimulusXOffsetEdit = nullptr;
    tessivo::tk::TrackBar* StimulusXOffsetTrackBar = nullptr;
    QLabel* StimulusYOffsetEdit_Label = nullptr;
    tessivo::tk::Edit* StimulusYOffsetEdit = nullptr;
    tessivo::tk::TrackBar* StimulusYOffsetTrackBar = nullptr;
    QLabel* RotationOfStimulusEdit_Label = nullptr;
    tessivo::tk::Edit* RotationOfStimulusEdit = nullptr;
    tessivo::tk::TrackBar* RotationOfStimulusTrackBar = nullptr;
    tessivo::tk::CheckBox* InvertedStimulusCheckBox = nullptr;
    tessivo::tk::Button* CreateStimulusButton = nullptr;
    tessivo::tk::Button* ResetStimulusButton = nullptr;

    // Experiment page.
    tessivo::tk::StringGrid* CircularStimulusOfVariableRadiusExperimentStringGrid = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* PSTHbeginLabeledEdit_Label = nullptr;
    tessivo::tk::LabeledEdit* PSTHbeginLabeledEdit = nullptr;
    tessivo::tk::TrackBar* PSTHbeginTrackBar = nullptr;
    QLabel* PSTHendLabeledEdit_Label = nullptr;
    tessivo::tk::LabeledEdit* PSTHendLabeledEdit = nullptr;
    tessivo::tk::TrackBar* PSTHendTrackBar = nullptr;
    tessivo::tk::Button* CircularStimulusOfVariableRadiusExperimentButton = nullptr;
    tessivo::tk::Button* StopCircularStimulusOfVariableRadiusExperimentButton = nullptr;
    QLabel* ExperimentProgressLabel = nullptr;
    QProgressBar* ExperimentProgressBar = nullptr;
    tessivo::tk::Button* ResetCircularExperimentButton = nullptr;

    // PSTH page.
    tessivo::tk::StringGrid* PSTHStringGrid = nullptr;
    QLabel* SpontaneousActivityEdit_Label = nullptr;
    tessivo::tk::Edit* SpontaneousActivityEdit = nullptr;
    tessivo::tk::TrackBar* SpontaneousActivityTrackBar = nullptr;
    QLabel* TimeScaleEdit_Label = nullptr;
    tessivo::tk::Edit* TimeScaleEdit = nullptr;
    tessivo::tk::TrackBar* TimeScaleTrackBar = nullptr;
    tessivo::tk::Button* CalculatePeriStimulusTimeHistogramButton = nullptr;
    tessivo::tk::Button* ResetPSTHButton = nullptr;

    // About page.
    tessivo::tk::Memo* AboutMemo = nullptr;

    // ---- State ----
    // Its arrays are allocated by FormCreate's initialisation.
    tessivo::ModelState State{tessivo::ModelState::ArraysOnInitialise{}};
    // The entry controls' values as they were when each field gained focus.
    tessivo::ui::EntryCopies EntryCopiesOnEnter;
    // Every entry's caption, field and bar, by its row in the entry table.
    std::vector<tessivo::ui::EntryWidgets> EntryControls;
    // Created by FormCreate, released by FormClose.
    std::unique_ptr<tessivo::ModelImages> Images;
    std::unique_ptr<tessivo::Simulation> Simulator;
    std::unique_ptr<tessivo::ui::FileDialog> OpenDialog;
    std::unique_ptr<tessivo::ui::FileDialog> SaveDialog;
    // 1 once the first timer tick has applied the parameters.
    int StartupDone = 0;
    // Where the settings live; empty when their folder cannot be made.
    QString SettingsFolder;
    QString SettingsFileName;
    // The same name as the system's bytes, which is what the files are
    // opened with: a folder whose name is not valid UTF-8 stays that folder.
    std::string SettingsFilePath;
    // True while the variable-radius experiment runs: from Run's click until
    // its last step, the window's events come in between its steps.
    bool ExperimentRunning = false;
    // Set by the experiment's Stop button; the run asks for it before each
    // step and clears it when it ends.
    bool ExperimentStopRequested = false;

    // Mouse-drag state on the output image.
    bool StimulusMoveMode = false;
    bool StimulusResizeMode = false;
    bool StimulusMoveDragging = false;
    bool StimulusResizeDragging = false;
    double PointerDistance = 0;
    // Where the pointer was at the last move of a drag.
    int DragPointerX = 0;
    int DragPointerY = 0;

    // The live response window (ui/main/live_window_commands.cpp): made when first
    // opened; its place and whether it was open, as read at start-up and
    // written at close.
    tessivo::ui::LiveResponseWindow* LiveResponse = nullptr;
    tessivo::LiveResponseSettings LiveResponsePlace;
    // Kept beside the place: whether it filled the screen (maximised or
    // full screen; the place above is then the one it goes back to), and
    // the screen it was on.
    Qt::WindowStates LiveResponseWindowState = Qt::WindowNoState;
    QString LiveResponseScreen;
    // Its text size over the one that follows its window.
    double LiveResponseTextScale = 1.0;

    // The tuning curves window (ui/main/tuning_window_commands.cpp): made
    // when first opened; it reads ShownParameters() as the live window does.
    tessivo::ui::TuningWindow* TuningCurves = nullptr;

    // The lesson panel (ui/main/lesson_panel_commands.cpp): made when first
    // opened, kept while the window lives; it changes parameters only through
    // SetUpLessonStep.
    tessivo::ui::LessonPanel* Lessons = nullptr;

    // ---- Window events ----
    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void FormResize(QObject* sender);
    void FormClose(QObject* sender);
    void Timer1Timer(QObject* sender);

    // ---- Menu ----
    void menuLoadNeuronParametersClick(QObject* sender);
    void menuSaveNeuronParametersClick(QObject* sender);
    void MenuSaveNeuronReceptiveFieldImageClick(QObject* sender);
    void MenuSaveStimulusImageClick(QObject* sender);
    void MenuSavePSTHimageClick(QObject* sender);
    void MenuSavePSTHdataClick(QObject* sender);
    void menuExitClick(QObject* sender);
    void MenuCopyNeuronFieldImageClick(QObject* sender);
    void MenuCopyStimulusImageClick(QObject* sender);
    void MenuCopyPSTHImageClick(QObject* sender);
    void MenuCopyPSTHDataClick(QObject* sender);
    void MenuAboutClick(QObject* sender);
    void MenuLiveResponseClick(QObject* sender);
    void MenuTuningCurvesClick(QObject* sender);
    void MenuLessonsClick(QObject* sender);

    // ---- Live response window ----
    // The parameters as the user sees them this moment: the model's, with a
    // stimulus being dragged on the output image taken where the pointer is,
    // as its release would put it.
    tessivo::ModelParameters ShownParameters() const;
    void ShowLiveResponse(bool show);
    // Puts a new live window where it was kept beside the main window, or
    // beside it where the screen has room, else over its output image; never
    // over its controls, and whole on one screen.
    void PlaceLiveResponse();
    // The screen a kept place goes on: the one it was on while it is still
    // there, else one that holds it whole; none when no screen does.
    const QScreen* LiveResponseScreenFor(const tessivo::ui::StoredWindowRect& kept) const;
    // Maximised or full screen again, as it was kept.
    void ApplyKeptLiveResponseState();
    // What the placement needs to know of the main window and its screen.
    tessivo::ui::LivePlaceInputs LivePlaceInputs() const;
    // Brings the live window whole onto the screen it is on, after a change
    // of screens.
    void KeepLiveResponseOnScreen();
    // After the live window closed while it had the keyboard: the main
    // window takes it back, on the control that had it before.
    void TakeKeyboardBackFromLiveResponse();

    // ---- Tuning curves window ----
    void ShowTuningCurves(bool show);
    // Beside the main window as the live window goes, never over its
    // controls.
    void PlaceTuningCurves();

    // ---- Lesson panel ----
    // Opens the panel, or brings it forward when it is open.
    void ShowLessons();
    // Beside the main window as the tuning window goes.
    void PlaceLessons();
    // A lesson step's parameters taken as a loaded parameter file's values
    // are taken: every control, picture and result follows.
    void SetUpLessonStep(const tessivo::ModelParameters& parameters);
    // The panel goes with the main window; its work is kept as it is done.
    void HideLessonsAtClose();

    // ---- Parameter application ----
    // Takes the current parameters into every control, computes the PSTH and
    // brings up the remembered page. Attaches the handlers that FormCreate
    // held back first.
    void ApplyNeuronParameters();
    // Where the entry controls, the stimulus type and the inversion box stand.
    tessivo::ControlStands ControlStandsNow();
    void ShowApplied(const tessivo::ApplicationStep& step, bool failed);

    // ---- Computations ----
    void CreateNeuronButtonClick(QObject* sender);
    void CreateStimulusButtonClick(QObject* sender);
    void CalculatePeriStimulusTimeHistogramButtonClick(QObject* sender);
    void CircularStimulusOfVariableRadiusExperimentButtonClick(QObject* sender);
    void StopCircularStimulusOfVariableRadiusExperimentButtonClick(QObject* sender);
    // The run's next steps, as many as fit in a short time; the last one
    // draws the plot and fills the table. Run from the event loop by
    // ExperimentTimer, and by a close asked for during the run.
    void ExperimentTick();

    // ---- Page switching and the output image ----
    void NeuronPageControlChange(QObject* sender);
    void OutputImageMouseMove(QObject* sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void OutputImageMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // The stimulus page's mouse work at model pixel (x, y), for the output
    // image and the live window's field picture alike: the pointer over
    // `pointerOver` gets the zone's cursor; the main window draws the
    // preview while it shows the Stimulus page.
    void StimulusPointerMove(Qt::MouseButtons buttons, int x, int y, QWidget* pointerOver);
    void StimulusPointerUp(int x, int y, QWidget* pointerOver);
    // The stimulus moved `right` and `up` pixels and its radius grown by
    // `grow`, by keys, through the same track bars; then computed, as after
    // a release.
    void StimulusKeyStep(int right, int up, int grow);

    // ---- Entry controls ----
    void RadiusOfReceptiveFieldEditEnter(QObject* sender);
    void RadiusOfReceptiveFieldEditExit(QObject* sender);
    void RadiusOfReceptiveFieldEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void RadiusOfReceptiveFieldTrackBarChange(QObject* sender);

    void ExponentialDecayEditEnter(QObject* sender);
    void ExponentialDecayEditExit(QObject* sender);
    void ExponentialDecayEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void ExponentialDecayTrackBarChange(QObject* sender);
    void ExponentialDecayTrackBarMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                         int y);

    void DistanceToSomaEditEnter(QObject* sender);
    void DistanceToSomaEditExit(QObject* sender);
    void DistanceToSomaEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void DistanceToSomaTrackBarChange(QObject* sender);
    void DistanceToSomaTrackBarMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                       int y);

    void SpeedEditEnter(QObject* sender);
    void SpeedEditExit(QObject* sender);
    void SpeedEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void SpeedTrackBarChange(QObject* sender);
    void SpeedTrackBarMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    void PeriodEditEnter(QObject* sender);
    void PeriodEditExit(QObject* sender);
    void PeriodEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void PeriodTrackBarChange(QObject* sender);
    void PeriodTrackBarMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    void RadiusOfStimulusEditEnter(QObject* sender);
    void RadiusOfStimulusEditExit(QObject* sender);
    void RadiusOfStimulusEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void RadiusOfStimulusTrackBarChange(QObject* sender);
    void RadiusOfStimulusTrackBarMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                         int y);

    void StimulusXOffsetEditEnter(QObject* sender);
    void StimulusXOffsetEditExit(QObject* sender);
    void StimulusXOffsetEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void StimulusXOffsetTrackBarChange(QObject* sender);
    void StimulusXOffsetTrackBarMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                        int y);

    void StimulusYOffsetEditEnter(QObject* sender);
    void StimulusYOffsetEditExit(QObject* sender);
    void StimulusYOffsetEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void StimulusYOffsetTrackBarChange(QObject* sender);
    void StimulusYOffsetTrackBarMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                        int y);

    void RotationOfStimulusEditEnter(QObject* sender);
    void RotationOfStimulusEditExit(QObject* sender);
    void RotationOfStimulusEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void RotationOfStimulusTrackBarChange(QObject* sender);
    void RotationOfStimulusTrackBarMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                           int y);

    void SpontaneousActivityEditEnter(QObject* sender);
    void SpontaneousActivityEditExit(QObject* sender);
    void SpontaneousActivityEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void SpontaneousActivityTrackBarChange(QObject* sender);
    void SpontaneousActivityTrackBarMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                            int y);

    void TimeScaleEditEnter(QObject* sender);
    void TimeScaleEditExit(QObject* sender);
    void TimeScaleEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void TimeScaleTrackBarChange(QObject* sender);
    void TimeScaleTrackBarMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    void PSTHbeginLabeledEditEnter(QObject* sender);
    void PSTHbeginLabeledEditExit(QObject* sender);
    void PSTHbeginLabeledEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void PSTHbeginTrackBarChange(QObject* sender);

    void PSTHendLabeledEditEnter(QObject* sender);
    void PSTHendLabeledEditExit(QObject* sender);
    void PSTHendLabeledEditKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void PSTHendTrackBarChange(QObject* sender);

    void CircularStimulusRadioButtonClick(QObject* sender);
    void GratingStimulusRadioButtonClick(QObject* sender);
    void InvertedStimulusCheckBoxClick(QObject* sender);

    void ResetNeuronButtonClick(QObject* sender);
    void ResetStimulusButtonClick(QObject* sender);
    void ResetPSTHButtonClick(QObject* sender);
    void ResetCircularExperimentButtonClick(QObject* sender);

    // ---- The window's side of the computations ----
    // The texts the receptive-field generation reads its four inputs from:
    // the fields of the field radius, the distance to the soma, the speed
    // and the period, as they stand.
    tessivo::FieldInputTexts FieldInputs() const;
    // The same, read into the state at once (a text that does not convert
    // raises the conversion error).
    void ReadReceptiveFieldInputs(tessivo::ModelState& state);
    // Shows what a computation produced, in the order it produced it: the
    // field radius's bar and field, the picture of the active page, the
    // PSTH table emptied, the message that the stimulus does not cover the
    // field, the averaging range's bounds, the PSTH plot and table, the
    // experiment's plot.
    void ShowReport(const tessivo::ComputationReport& report);
    // Runs a computation of the simulation and shows its report, also the
    // part of it made before an error (which then goes on to the caller).
    template <typename Computation>
    void Compute(Computation&& computation)
    {
        try {
            computation();
        } catch (...) {
            ShowComputed();
            throw;
        }
        ShowComputed();
    }
    void ShowComputed();
    void SetReceptiveFieldTrackBarRange(int trackBarMaximum);
    void ShowReceptiveFieldRadius(double radius);
    void ShowImage(const tessivo::ImageBuffer& image);
    void ClearPSTHTable();
    void FillPSTHTable(const tessivo::ModelState& state);
    void SetAveragingRangeBounds(int maximum);
    void ReportStimulusDoesNotCover(const std::string& message);
    // The experiment steps the stimulus radius through its track bar, whose
    // change handler sets RadiusOfStimulus when the position changes.
    int StimulusRadiusPosition(const tessivo::ModelParameters& parameters);
    void SetStimulusRadiusPosition(tessivo::ModelParameters& parameters, int position);
    void ClearExperimentTable();
    void FillExperimentTable(const tessivo::ModelState& state, int lastRow);
    void SetExperimentProgress(int percent);

    // ---- Number text ----
    // Decimal separator of every number the window shows, reads, saves and
    // copies: the user's, unless a test puts in another.
    char DecimalSeparator = tessivo::SystemDecimalSeparator();
    QString DecimalText(double value) const;

    // Showing the window starts the start-up timer (FormShow) as the window
    // is asked to show, before Qt builds and polishes it for the screen.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLayout();
    void BuildReceptiveFieldPage();
    void BuildStimulusPage();
    void BuildExperimentPage();
    void BuildPSTHPage();
    void BuildAboutPage();
    void BuildLegend();
    void BuildMenu();
    void AttachHandlers();
    // Gives back the three handlers FormCreate held back.
    void AttachHeldHandlers();
    void LocateAndReadSettings();
    void PlaceBarsAsTheDefaultsPlaceThem();
    void WriteSettings();
    void ReadLiveResponsePlace();
    // Takes the live window's place and state, then hides it: a window left
    // open would keep the program running after the main window closed.
    void PutAwayLiveResponse();
    // Takes the live window's place, size, state and screen into the
    // settings kept for it, so that it comes back there.
    void RememberLiveResponsePlace();
    void WriteLiveResponsePlace(tessivo::IniStore& store);
    void FollowScreensForLiveResponse();
    void FillAboutText();

    // Handlers FormCreate detaches until the parameters are applied.
    tessivo::tk::NotifyEvent HeldNeuronPageControlChange;
    tessivo::tk::NotifyEvent HeldCircularStimulusRadioButtonClick;
    tessivo::tk::NotifyEvent HeldGratingStimulusRadioButtonClick;

    bool shownOnce_ = false;
    // Whether the computations' preparation has been asked for (once, after
    // the window's first paint).
    bool prepareAsked_ = false;
    // Takes the experiment's next steps from the event loop while it runs.
    QTimer* ExperimentTimer = nullptr;
    // The controls, the cursor and the sentence after a run, however it ended.
    void ShowExperimentIdle(bool sayResult);
};

// The window's own functions that live outside the class: its entries,
// its names and descriptions for a screen reader, and the sentence said
// after each result.
namespace tessivo::ui {

// The window's entries, in page order.
const std::vector<WindowEntry>& WindowEntries();

// Builds the entries of `page` in the table's order: caption, field, bar.
void BuildEntries(TNeuronModelMainForm& form, QWidget* page);

// Binds every entry's handlers to the window.
void BindEntryHandlers(TNeuronModelMainForm& form);

// The members in page order, bound to the window's controls and state.
std::vector<EntryMember> EntryMembers(TNeuronModelMainForm& form);
EntryMember EntryMemberOf(TNeuronModelMainForm& form, Entry which);

// Names the window's controls, ties every caption to its edit field, and
// gives the scaled track bars their value in the parameter's units. Run once
// the captions are final (after FormCreate).
void MakeAccessible(TNeuronModelMainForm& form);

// The output image's name (the page whose picture it shows) and description
// (what that picture shows, in words). Run whenever a model image is shown.
void DescribeOutputImage(TNeuronModelMainForm& form, const tessivo::ImageBuffer& shown);

// The window's announcer: made on the first call, on the client area.
Announcer& AnnouncerOf(TNeuronModelMainForm& form);

// What a sentence is about.
using Result = tessivo::session::Result;

// Says the result in one sentence, when the user started it: nothing is
// said while the first parameters are applied at start-up, nor for the
// experiment's own steps.
void Announce(TNeuronModelMainForm& form, Result result);

// The sentence for a result, from the window's state.
QString ResultSentence(const TNeuronModelMainForm& form, Result result);

} // namespace tessivo::ui

/*
 * Builds the main window and drives its start-up, its shutdown and the view the simulation works
 * through. The constructor lays out the output image, five pages, the colour legend and the menu,
 * and binds each control event to a same-named member. It then runs FormCreate, which holds back
 * the page-change and radio-click handlers, sets up state, dialogs, grids, bar ranges, images and
 * the Simulation, and reads the settings. FormShow starts Timer1, whose first tick runs
 * ApplyNeuronParameters to restore those handlers, fill fields and bars and compute the PSTH. The
 * Simulation, built with this window, calls the computation-view methods to read fields, move bars
 * and fill tables, progress and picture.
 */
#include "ui/neuron_unit.h"

#include "model/parameters.h"
#include "files/settings_file.h"
#include "model/decimal_text.h"
#include "model/simulation.h"
#include "ui/about_text.h"
#include "ui/accessibility.h"
#include "ui/entry_controls.h"
#include "ui/event_guard.h"
#include "ui/live_response_window.h"
#include "ui/screen_fit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <utility>

using tessivo::tk::Button;
using tessivo::tk::CheckBox;
using tessivo::tk::Edit;
using tessivo::tk::LabeledEdit;
using tessivo::tk::MenuItem;
using tessivo::tk::RadioButton;
using tessivo::tk::Shape;
using tessivo::tk::StringGrid;
using tessivo::tk::TrackBar;

namespace {

// The client area of every page. Controls are kept inside it even where
// their designed size would reach past its edge.
constexpr int kPageWidth = 502;
// PlaceOnPage cuts a control's width to kPageWidth minus its x and its height to kPageHeight minus
// its y. The begin bar at x 3, designed 505 wide, gets min(505, 499) = 499. The time scale bar at
// y 488 keeps its 46, since 582 - 488 = 94.
constexpr int kPageHeight = 582;

// The title reads kLoadingCaption from BuildLayout until Timer1Timer has applied the parameters
// once and sets kCaption.
const QString kLoadingCaption = QStringLiteral("Loading... Tessivo");
const QString kCaption = QStringLiteral("Tessivo");

// Sets the object name and hands back the same pointer with its own type, so a control can be
// created, named and stored in one expression; each name given in this file equals the member it
// is stored in.
template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Labels size themselves to their text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = Named(new QLabel(text, parent), name);
    // A negative designed x is moved to 0 so a label never starts left of its parent; adjustSize
    // then fits the label to its text, which FormCreate repeats after changing a caption.
    label->move(std::max(x, 0), y);
    label->adjustSize();
    return label;
}

// Edit fields keep their designed width and take the height their font needs.
template <typename EditType>
void PlaceEdit(EditType* edit, int x, int y, int width)
{
    // Unlike PlaceOnPage, nothing is cut to the page here: the designed width stands and only the
    // height follows the font.
    edit->setGeometry(x, y, width, edit->sizeHint().height());
}

// Controls on a page keep their designed place, cut back to the page.
void PlaceOnPage(QWidget* widget, int x, int y, int width, int height)
{
    // A negative x becomes 0 before the cut, so the width is measured from the real left edge; y
    // is not clamped.
    x = std::max(x, 0);
    widget->setGeometry(x, y, std::min(width, kPageWidth - x), std::min(height, kPageHeight - y));
}

TrackBar* MakeTrackBar(QWidget* parent, const char* name, int x, int y, int width)
{
    auto* bar = Named(new TrackBar(parent), name);
    // Each bar gets the same designed height of 46 before the page cut.
    PlaceOnPage(bar, x, y, width, 46);
    return bar;
}

Button* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                   int width, int height)
{
    auto* button = Named(new Button(caption, parent), name);
    PlaceOnPage(button, x, y, width, height);
    return button;
}

Shape* MakeSquare(QWidget* parent, const char* name, const QColor& color, int x, int y)
{
    auto* shape = Named(new Shape(parent), name);
    // Pen and brush share the colour, so each square shows as a solid 18 by 18 swatch beside its
    // legend label.
    shape->setGeometry(x, y, 18, 18);
    shape->SetPenColor(color);
    shape->SetBrushColor(color);
    return shape;
}

MenuItem* AddItem(QMenu* menu, const char* name, const QString& caption)
{
    // The item is created with the menu as parent and then added to it, so the menu both shows and
    // owns it.
    auto* item = Named(new MenuItem(caption, menu), name);
    menu->addAction(item);
    return item;
}

// The averaging range's parameter and field take the bar's position, with
// no markers drawn (the change handler is not run).
void TakeAveragingRangePosition(TrackBar* bar, int& parameter, Edit* field)
{
    // Nothing is written when the parameter already equals the position. Example: PSTHBegin 120
    // with the bar clamped to 80 sets PSTHBegin to 80 and the field's text to 80.
    if (parameter == bar->Position())
        return;
    parameter = bar->Position();
    field->SetText(QString::number(parameter));
}

} // namespace

// Binds a handler method to this window as a toolkit handler.
template <typename... Args>
static auto Bind(TNeuronModelMainForm* form, void (TNeuronModelMainForm::*method)(Args...))
{
    // Args are deduced from the member's own signature, so the returned lambda takes exactly the
    // handler's parameters, one QObject* for Timer1Timer. It captures the raw window pointer, so a
    // control holding it must not outlive the window.
    return [form, method](Args... args) { (form->*method)(std::forward<Args>(args)...); };
}

TNeuronModelMainForm::TNeuronModelMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("NeuronModelMainForm"));
    // Before any control exists, so that none is polished twice.
    tessivo::ui::UseVisibleFocus();
    // Experiment steps leave their arrays and images to be completed later;
    // no handler of this window may see them half done.
    tessivo::ui::RegisterBeforeHandler(this, [this] {
        // Simulator is null before FormCreate builds it and after FormClose resets it; in those
        // spans the registered callable does nothing.
        if (Simulator)
            Simulator->CompletePendingWork();
    });
    // The order is needed: AttachHandlers dereferences every control BuildLayout creates, and
    // FormCreate takes the page-change and radio-click handlers back out, so they must already be
    // attached.
    BuildLayout();
    AttachHandlers();
    // FormCreate runs under RunGuarded, as FormShow, FormResize and FormClose do, so a failure
    // inside it does not stop the constructor; accessibility and screen fitting still follow.
    tessivo::ui::RunGuarded([this] { FormCreate(this); });
    // The captions are final now.
    tessivo::ui::MakeAccessible(*this);
    // On a screen too small for the window, the client area scrolls.
    ClientAreaFit = new tessivo::ui::ScreenFit(this, ClientArea, QSize(kClientWidth, kClientHeight));
    // The focus is shown from the start, not only once Tab has been pressed.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

TNeuronModelMainForm::~TNeuronModelMainForm()
{
    // Unregistering comes first, so the registered callable, which reaches into Simulator, is
    // detached from this window before its members are torn down.
    tessivo::ui::UnregisterBeforeHandler(this);
    // The live window reads this window's state; it goes first.
    delete LiveResponse;
    LiveResponse = nullptr;
    // The computations refer to the images and to this window; end them first.
    Simulator.reset();
    // Images goes after Simulator because the Simulation was constructed with a reference to
    // *Images.
    Images.reset();
}

// ---------------------------------------------------------------- layout

void TNeuronModelMainForm::BuildLayout()
{
    setWindowTitle(kLoadingCaption);
    // The tabs' tool tips carry the captions the tabs have no room for; they
    // must come up for a pointer resting on a tab whether or not the window
    // has the keyboard (Qt shows tool tips in the active window only).
    setAttribute(Qt::WA_AlwaysShowToolTips);

    // Each page and legend control lives under ClientArea; after construction ScreenFit holds it
    // at kClientWidth by kClientHeight and scrolls it on a smaller screen.
    ClientArea = Named(new QWidget(this), "ClientArea");
    setCentralWidget(ClientArea);

    OutputImage = Named(new tessivo::tk::ImageView(ClientArea), "OutputImage");
    // This designed size is replaced in FormCreate by ImageWidth by ImageHeight once the images
    // exist.
    OutputImage->setGeometry(8, 8, 505, 500);

    NeuronPageControl = Named(new tessivo::tk::PageControl(ClientArea), "NeuronPageControl");
    // The page control starts at x 521, right of the output image, which ends at 8 + 505 = 513.
    NeuronPageControl->setGeometry(521, 8, 506, 615);
    // Tabs are added in the order receptive field, stimulus, experiment, PSTH, About. The
    // ActivePage numbers in ApplyNeuronParameters use another order, with 3 for the PSTH and 4 for
    // the experiment, so a tab index cannot stand in for them.
    ReceptiveFieldTabSheet = Named(NeuronPageControl->AddPage(QStringLiteral("Receptive field")),
                                   "ReceptiveFieldTabSheet");
    StimulusTabSheet = Named(NeuronPageControl->AddPage(QStringLiteral("Stimulus")), "StimulusTabSheet");
    CircularStimulusOfVariableRadiusExperimentTabSheet =
        Named(NeuronPageControl->AddPage(QStringLiteral("Circular stimulus of variable radius experiment")),
              "CircularStimulusOfVariableRadiusExperimentTabSheet");
    PSTHTabSheet = Named(NeuronPageControl->AddPage(QStringLiteral("Peri-stimulus-time-histogram (PSTH)")),
                         "PSTHTabSheet");
    AboutTabSheet = Named(NeuronPageControl->AddPage(QStringLiteral("About")), "AboutTabSheet");

    // The page builders need the page pointers assigned above. BuildMenu must come before the
    // resize below, which measures MainMenu1.
    BuildReceptiveFieldPage();
    BuildStimulusPage();
    BuildExperimentPage();
    BuildPSTHPage();
    BuildAboutPage();
    BuildLegend();
    BuildMenu();

    Timer1 = Named(new tessivo::tk::Timer(this), "Timer1");
    // Created disabled: FormShow enables it, and Timer1Timer turns it off again on its first pass
    // before applying the parameters.
    Timer1->SetInterval(100);
    Timer1->SetEnabled(false);

    // The window opens on the PSTH page, with the keyboard on the pages.
    NeuronPageControl->SetActivePage(PSTHTabSheet);
    NeuronPageControl->setFocus();

    // The menu bar sits above the client area, not in it.
    int menuHeight = 0;
    // A native menu bar sits outside the window and adds nothing. Otherwise its height at the
    // client width is added, so the client area itself gets kClientHeight. Example: a bar 22 high
    // gives a window of kClientWidth by kClientHeight + 22.
    if (!MainMenu1->isNativeMenuBar())
        menuHeight = MainMenu1->hasHeightForWidth() ? MainMenu1->heightForWidth(kClientWidth)
                                                    : MainMenu1->sizeHint().height();
    resize(kClientWidth, kClientHeight + menuHeight);
}

void TNeuronModelMainForm::BuildReceptiveFieldPage()
{
    QWidget* page = ReceptiveFieldTabSheet;
    RadiusOfReceptiveFieldEdit_Label =
        MakeLabel(page, "RadiusOfReceptiveFieldEdit_Label", QStringLiteral("Radius of receptive field"), 3, 0);
    RadiusOfReceptiveFieldEdit = Named(new Edit(page), "RadiusOfReceptiveFieldEdit");
    PlaceEdit(RadiusOfReceptiveFieldEdit, 3, 16, 121);
    // The field stays disabled until ShowReceptiveFieldRadius writes the first computed radius;
    // its bar is disabled too, so it cannot be dragged.
    RadiusOfReceptiveFieldEdit->setEnabled(false);
    RadiusOfReceptiveFieldTrackBar = MakeTrackBar(page, "RadiusOfReceptiveFieldTrackBar", 3, 40, 489);
    RadiusOfReceptiveFieldTrackBar->setEnabled(false);

    ExponentialDecayEdit_Label =
        MakeLabel(page, "ExponentialDecayEdit_Label",
                  QStringLiteral("Dendritic attenuation (exponential decay constant)"), 3, 96);
    ExponentialDecayEdit = Named(new Edit(page), "ExponentialDecayEdit");
    PlaceEdit(ExponentialDecayEdit, 3, 112, 121);
    ExponentialDecayTrackBar = MakeTrackBar(page, "ExponentialDecayTrackBar", 3, 136, 489);

    DistanceToSomaEdit_Label =
        MakeLabel(page, "DistanceToSomaEdit_Label", QStringLiteral("Distance to soma"), 3, 184);
    DistanceToSomaEdit = Named(new Edit(page), "DistanceToSomaEdit");
    PlaceEdit(DistanceToSomaEdit, 3, 200, 121);
    DistanceToSomaTrackBar = MakeTrackBar(page, "DistanceToSomaTrackBar", 3, 224, 488);

    SpeedEdit_Label = MakeLabel(page, "SpeedEdit_Label", QStringLiteral("Speed"), 3, 280);
    SpeedEdit = Named(new Edit(page), "SpeedEdit");
    PlaceEdit(SpeedEdit, 3, 296, 121);
    SpeedTrackBar = MakeTrackBar(page, "SpeedTrackBar", 3, 320, 488);

    PeriodEdit_Label = MakeLabel(page, "PeriodEdit_Label", QStringLiteral("Period"), 3, 376);
    PeriodEdit = Named(new Edit(page), "PeriodEdit");
    PlaceEdit(PeriodEdit, 3, 392, 121);
    PeriodTrackBar = MakeTrackBar(page, "PeriodTrackBar", 3, 416, 492);

    CreateNeuronButton =
        MakeButton(page, "CreateNeuronButton", QStringLiteral("Create neuron"), 184, 375, 162, 32);
    // The create buttons are hidden but keep their click handlers, which the program calls from
    // code, as ApplyNeuronParameters does with the PSTH one.
    CreateNeuronButton->hide();
    ResetNeuronButton = MakeButton(page, "ResetNeuronButton", QStringLiteral("Reset neuron settings"),
                                   3, 552, 280, 32);
}

void TNeuronModelMainForm::BuildStimulusPage()
{
    QWidget* page = StimulusTabSheet;
    StimulusTypeRadioGroup = Named(new QGroupBox(QStringLiteral("Stimulus type"), page),
                                   "StimulusTypeRadioGroup");
    StimulusTypeRadioGroup->setGeometry(4, 0, 208, 105);
    CircularStimulusRadioButton = Named(new RadioButton(QStringLiteral("Circular stimulus"),
                                                        StimulusTypeRadioGroup),
                                        "CircularStimulusRadioButton");
    GratingStimulusRadioButton = Named(new RadioButton(QStringLiteral("Grating stimulus"),
                                                       StimulusTypeRadioGroup),
                                       "GratingStimulusRadioButton");
    {
        // Stacked one per line in the group's client area (below its caption).
        const QRect inside = StimulusTypeRadioGroup->contentsRect();
        const int lineHeight = std::min(42, inside.height() / 2);
        const int width = std::min(192, inside.width() - 6);
        CircularStimulusRadioButton->setGeometry(inside.left() + 6, inside.top(), width, lineHeight);
        GratingStimulusRadioButton->setGeometry(inside.left() + 6, inside.top() + lineHeight, width,
                                                lineHeight);
    }
    // Circular is the start-up choice; ApplyNeuronParameters later checks whichever button matches
    // StimulusType.
    CircularStimulusRadioButton->SetChecked(true);

    RadiusOfStimulusEdit_Label =
        MakeLabel(page, "RadiusOfStimulusEdit_Label", QStringLiteral("Size of stimulus"), 3, 112);
    RadiusOfStimulusEdit = Named(new Edit(page), "RadiusOfStimulusEdit");
    PlaceEdit(RadiusOfStimulusEdit, 3, 128, 93);
    RadiusOfStimulusTrackBar = MakeTrackBar(page, "RadiusOfStimulusTrackBar", 3, 152, 484);

    StimulusXOffsetEdit_Label =
        MakeLabel(page, "StimulusXOffsetEdit_Label", QStringLiteral("Stimulus X offset"), 3, 200);
    StimulusXOffsetEdit = Named(new Edit(page), "StimulusXOffsetEdit");
    PlaceEdit(StimulusXOffsetEdit, 3, 216, 86);
    StimulusXOffsetTrackBar = MakeTrackBar(page, "StimulusXOffsetTrackBar", 3, 240, 486);

    StimulusYOffsetEdit_Label =
        MakeLabel(page, "StimulusYOffsetEdit_Label", QStringLiteral("Stimulus Y offset"), 3, 288);
    StimulusYOffsetEdit = Named(new Edit(page), "StimulusYOffsetEdit");
    PlaceEdit(StimulusYOffsetEdit, 3, 304, 74);
    StimulusYOffsetTrackBar = MakeTrackBar(page, "StimulusYOffsetTrackBar", 3, 328, 484);

    RotationOfStimulusEdit_Label = MakeLabel(page, "RotationOfStimulusEdit_Label",
                                             QStringLiteral("Rotation of stimulus (degrees)"), 3, 376);
    RotationOfStimulusEdit = Named(new Edit(page), "RotationOfStimulusEdit");
    PlaceEdit(RotationOfStimulusEdit, 3, 399, 94);
    RotationOfStimulusTrackBar = MakeTrackBar(page, "RotationOfStimulusTrackBar", 3, 424, 484);

    InvertedStimulusCheckBox = Named(new CheckBox(QStringLiteral("Inverted stimulus"), page),
                                     "InvertedStimulusCheckBox");
    // The designed 132 by 23 is a minimum; a larger size hint from the caption widens or heightens
    // the box.
    InvertedStimulusCheckBox->setGeometry(
        24, 496, std::max(132, InvertedStimulusCheckBox->sizeHint().width()),
        std::max(23, InvertedStimulusCheckBox->sizeHint().height()));

    CreateStimulusButton =
        MakeButton(page, "CreateStimulusButton", QStringLiteral("Create stimulus"), 256, 288, 169, 37);
    CreateStimulusButton->hide();
    ResetStimulusButton = MakeButton(page, "ResetStimulusButton",
                                     QStringLiteral("Reset stimulus settings"), 3, 552, 280, 32);
}

void TNeuronModelMainForm::BuildExperimentPage()
{
    QWidget* page = CircularStimulusOfVariableRadiusExperimentTabSheet;
    CircularStimulusOfVariableRadiusExperimentStringGrid =
        Named(new StringGrid(page), "CircularStimulusOfVariableRadiusExperimentStringGrid");
    CircularStimulusOfVariableRadiusExperimentStringGrid->setGeometry(8, 8, 488, 224);

    Label1 = MakeLabel(page, "Label1",
                       QStringLiteral("Range of PSTH output for calculation of average spike frequency"),
                       32, 232);

    PSTHbeginLabeledEdit = Named(
        new LabeledEdit(QStringLiteral("begin from (PSTH output starting point)"), page),
        "PSTHbeginLabeledEdit");
    // The labelled edit supplies its own label; it is named like the plain labels and placed at
    // (0, 264), above the edit at y 280.
    PSTHbeginLabeledEdit_Label = Named(PSTHbeginLabeledEdit->EditLabel(), "PSTHbeginLabeledEdit_Label");
    PSTHbeginLabeledEdit_Label->move(0, 264);
    PSTHbeginLabeledEdit_Label->adjustSize();
    PlaceEdit(PSTHbeginLabeledEdit, 8, 280, 80);
    PSTHbeginTrackBar = MakeTrackBar(page, "PSTHbeginTrackBar", 3, 304, 505);

    PSTHendLabeledEdit = Named(
        new LabeledEdit(QStringLiteral("end at (PSTH output ending point)"), page), "PSTHendLabeledEdit");
    PSTHendLabeledEdit_Label = Named(PSTHendLabeledEdit->EditLabel(), "PSTHendLabeledEdit_Label");
    PSTHendLabeledEdit_Label->move(11, 360);
    PSTHendLabeledEdit_Label->adjustSize();
    PlaceEdit(PSTHendLabeledEdit, 11, 381, 80);
    PSTHendTrackBar = MakeTrackBar(page, "PSTHendTrackBar", 3, 416, 501);

    CircularStimulusOfVariableRadiusExperimentButton =
        MakeButton(page, "CircularStimulusOfVariableRadiusExperimentButton",
                   QStringLiteral("Run experiment"), 200, 472, 136, 36);
    StopCircularStimulusOfVariableRadiusExperimentButton =
        MakeButton(page, "StopCircularStimulusOfVariableRadiusExperimentButton",
                   QStringLiteral("Stop experiment"), 352, 472, 136, 36);
    // Idle until a run starts it.
    StopCircularStimulusOfVariableRadiusExperimentButton->setEnabled(false);
    ExperimentProgressLabel =
        MakeLabel(page, "ExperimentProgressLabel", QStringLiteral("Experiment progress"), 9, 491);
    ExperimentProgressBar = Named(new QProgressBar(page), "ExperimentProgressBar");
    // The range 0 to 100 matches the percent SetExperimentProgress passes on; the bar shows no
    // text.
    ExperimentProgressBar->setRange(0, 100);
    ExperimentProgressBar->setValue(0);
    ExperimentProgressBar->setTextVisible(false);
    // At x 0 and 496 wide the bar lies inside the page, so PlaceOnPage leaves it as designed.
    PlaceOnPage(ExperimentProgressBar, 0, 512, 496, 20);
    ResetCircularExperimentButton =
        MakeButton(page, "ResetCircularExperimentButton",
                   QStringLiteral("Reset circular experiment settings"), 3, 552, 280, 32);
}

void TNeuronModelMainForm::BuildPSTHPage()
{
    QWidget* page = PSTHTabSheet;
    PSTHStringGrid = Named(new StringGrid(page), "PSTHStringGrid");
    PSTHStringGrid->setGeometry(8, 8, 480, 288);

    SpontaneousActivityEdit_Label = MakeLabel(page, "SpontaneousActivityEdit_Label",
                                              QStringLiteral("Spontaneous activity"), 8, 304);
    SpontaneousActivityEdit = Named(new Edit(page), "SpontaneousActivityEdit");
    PlaceEdit(SpontaneousActivityEdit, 3, 328, 80);
    SpontaneousActivityTrackBar = MakeTrackBar(page, "SpontaneousActivityTrackBar", 3, 362, 484);

    TimeScaleEdit_Label = MakeLabel(page, "TimeScaleEdit_Label", QStringLiteral("Time scale"), 8, 424);
    TimeScaleEdit = Named(new Edit(page), "TimeScaleEdit");
    PlaceEdit(TimeScaleEdit, 3, 449, 101);
    TimeScaleTrackBar = MakeTrackBar(page, "TimeScaleTrackBar", 3, 488, 484);

    CalculatePeriStimulusTimeHistogramButton =
        MakeButton(page, "CalculatePeriStimulusTimeHistogramButton",
                   QStringLiteral("Calculate peri-stimulus-time-histogram (PSTH)"), 136, 434, 352, 42);
    CalculatePeriStimulusTimeHistogramButton->hide();
    ResetPSTHButton =
        MakeButton(page, "ResetPSTHButton", QStringLiteral("Reset PSTH settings"), 3, 552, 280, 29);
}

void TNeuronModelMainForm::BuildAboutPage()
{
    AboutMemo = Named(new tessivo::tk::Memo(AboutTabSheet), "AboutMemo");
    // This first place is provisional: FormResize moves the memo to the page control's corner and
    // sizes it to the control.
    AboutMemo->setGeometry(30, 40, 150, 90);
}

void TNeuronModelMainForm::BuildLegend()
{
    QWidget* area = ClientArea;
    // The legend squares for the receptive field and stimulus sit at x 280 and those for the PSTH
    // at x 8, each label 24 pixels to the right of its square.
    Label2 = MakeLabel(area, "Label2", QStringLiteral("Color markings and their meanings"), 8, 525);
    Shape1 = MakeSquare(area, "Shape1", QColor(255, 255, 255), 280, 520);
    Label3 = MakeLabel(area, "Label3", QStringLiteral("Stimulus signal field (white)"), 304, 520);
    Label7 = MakeLabel(area, "Label7", QStringLiteral("Receptive field of the neuron:"), 280, 544);
    Shape2 = MakeSquare(area, "Shape2", QColor(0, 128, 0), 280, 568);
    Label8 = MakeLabel(area, "Label8", QStringLiteral("ON field (green)"), 304, 569);
    Shape3 = MakeSquare(area, "Shape3", QColor(255, 0, 0), 280, 593);
    Label9 = MakeLabel(area, "Label9", QStringLiteral("OFF field (red)"), 304, 594);
    Shape4 = MakeSquare(area, "Shape4", QColor(0, 0, 255), 280, 616);
    Label10 = MakeLabel(area, "Label10", QStringLiteral("end of field (blue)"), 304, 616);
    Label4 = MakeLabel(area, "Label4", QStringLiteral("Peri-stimulus-time-histogram (PSTH):"), 10, 560);
    Shape5 = MakeSquare(area, "Shape5", QColor(255, 255, 0), 8, 584);
    Label5 = MakeLabel(area, "Label5", QStringLiteral("signal ON (yellow)"), 32, 584);
    Shape6 = MakeSquare(area, "Shape6", QColor(192, 192, 192), 8, 608);
    Label6 = MakeLabel(area, "Label6", QStringLiteral("signal OFF (gray)"), 32, 608);
}

void TNeuronModelMainForm::BuildMenu()
{
    // The captions are written plain; the bar and its menus give each an
    // access letter of its own.
    MainMenu1 = Named(new tessivo::tk::MenuBar(this), "MainMenu1");
    // setMenuBar puts the bar above the central widget, which is why BuildLayout adds its height
    // to the window's.
    setMenuBar(MainMenu1);
    MenuFile = Named(MainMenu1->addMenu(QStringLiteral("File")), "MenuFile");
    menuLoadNeuronParameters =
        AddItem(MenuFile, "menuLoadNeuronParameters", QStringLiteral("Load neuron parameters"));
    menuSaveNeuronParameters =
        AddItem(MenuFile, "menuSaveNeuronParameters", QStringLiteral("Save neuron parameters"));
    MenuSaveNeuronReceptiveFieldImage = AddItem(MenuFile, "MenuSaveNeuronReceptiveFieldImage",
                                                QStringLiteral("Save neuron receptive field image"));
    MenuSaveStimulusImage = AddItem(MenuFile, "MenuSaveStimulusImage", QStringLiteral("Save stimulus image"));
    MenuSavePSTHimage = AddItem(MenuFile, "MenuSavePSTHimage", QStringLiteral("Save PSTH image"));
    MenuSavePSTHdata = AddItem(MenuFile, "MenuSavePSTHdata", QStringLiteral("Save PSTH data"));
    menuExit = AddItem(MenuFile, "menuExit", QStringLiteral("Exit"));

    MenuEdit = Named(MainMenu1->addMenu(QStringLiteral("Edit")), "MenuEdit");
    MenuCopyNeuronFieldImage = AddItem(MenuEdit, "MenuCopyNeuronFieldImage",
                                       QStringLiteral("Copy neuron receptive field image to clipboard"));
    MenuCopyStimulusImage =
        AddItem(MenuEdit, "MenuCopyStimulusImage", QStringLiteral("Copy stimulus image to clipboard"));
    MenuCopyPSTHImage = AddItem(MenuEdit, "MenuCopyPSTHImage", QStringLiteral("Copy PSTH image to clipboard"));
    MenuCopyPSTHData = AddItem(MenuEdit, "MenuCopyPSTHData", QStringLiteral("Copy PSTH data to clipboard"));

    MenuView = Named(MainMenu1->addMenu(QStringLiteral("View")), "MenuView");
    MenuLiveResponse = AddItem(MenuView, "MenuLiveResponse", QStringLiteral("Live response"));
    MenuLiveResponse->setCheckable(true);
    // Within this menu, only the live response item is checkable and has keys.
    MenuLiveResponse->SetKeys(this, {QKeySequence(Qt::CTRL | Qt::Key_L)});

    MenuHelp = Named(MainMenu1->addMenu(QStringLiteral("Help")), "MenuHelp");
    MenuAbout = AddItem(MenuHelp, "MenuAbout", QStringLiteral("About"));
}

void TNeuronModelMainForm::AttachHandlers()
{
    using F = TNeuronModelMainForm;
    // Each event goes to the member named after its control and event. The radius of receptive
    // field bar and both PSTH range bars get no OnMouseUp below, matching the null release
    // handlers in their WindowEntries rows.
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

    // This handler is bound here like the others, then taken out again by FormCreate until the
    // first parameter application.
    NeuronPageControl->OnChange = Bind(this, &F::NeuronPageControlChange);
    OutputImage->OnMouseMove = Bind(this, &F::OutputImageMouseMove);
    OutputImage->OnMouseUp = Bind(this, &F::OutputImageMouseUp);

    CreateNeuronButton->OnClick = Bind(this, &F::CreateNeuronButtonClick);
    CreateStimulusButton->OnClick = Bind(this, &F::CreateStimulusButtonClick);
    CalculatePeriStimulusTimeHistogramButton->OnClick =
        Bind(this, &F::CalculatePeriStimulusTimeHistogramButtonClick);
    CircularStimulusOfVariableRadiusExperimentButton->OnClick =
        Bind(this, &F::CircularStimulusOfVariableRadiusExperimentButtonClick);
    StopCircularStimulusOfVariableRadiusExperimentButton->OnClick =
        Bind(this, &F::StopCircularStimulusOfVariableRadiusExperimentButtonClick);

    // Each entry gets Enter, Exit and KeyDown on its field and OnChange on its bar, the same
    // handlers its row in WindowEntries lists.
    RadiusOfReceptiveFieldEdit->OnEnter = Bind(this, &F::RadiusOfReceptiveFieldEditEnter);
    RadiusOfReceptiveFieldEdit->OnExit = Bind(this, &F::RadiusOfReceptiveFieldEditExit);
    RadiusOfReceptiveFieldEdit->OnKeyDown = Bind(this, &F::RadiusOfReceptiveFieldEditKeyDown);
    RadiusOfReceptiveFieldTrackBar->OnChange = Bind(this, &F::RadiusOfReceptiveFieldTrackBarChange);

    ExponentialDecayEdit->OnEnter = Bind(this, &F::ExponentialDecayEditEnter);
    ExponentialDecayEdit->OnExit = Bind(this, &F::ExponentialDecayEditExit);
    ExponentialDecayEdit->OnKeyDown = Bind(this, &F::ExponentialDecayEditKeyDown);
    ExponentialDecayTrackBar->OnChange = Bind(this, &F::ExponentialDecayTrackBarChange);
    ExponentialDecayTrackBar->OnMouseUp = Bind(this, &F::ExponentialDecayTrackBarMouseUp);

    DistanceToSomaEdit->OnEnter = Bind(this, &F::DistanceToSomaEditEnter);
    DistanceToSomaEdit->OnExit = Bind(this, &F::DistanceToSomaEditExit);
    DistanceToSomaEdit->OnKeyDown = Bind(this, &F::DistanceToSomaEditKeyDown);
    DistanceToSomaTrackBar->OnChange = Bind(this, &F::DistanceToSomaTrackBarChange);
    DistanceToSomaTrackBar->OnMouseUp = Bind(this, &F::DistanceToSomaTrackBarMouseUp);

    SpeedEdit->OnEnter = Bind(this, &F::SpeedEditEnter);
    SpeedEdit->OnExit = Bind(this, &F::SpeedEditExit);
    SpeedEdit->OnKeyDown = Bind(this, &F::SpeedEditKeyDown);
    SpeedTrackBar->OnChange = Bind(this, &F::SpeedTrackBarChange);
    SpeedTrackBar->OnMouseUp = Bind(this, &F::SpeedTrackBarMouseUp);

    PeriodEdit->OnEnter = Bind(this, &F::PeriodEditEnter);
    PeriodEdit->OnExit = Bind(this, &F::PeriodEditExit);
    PeriodEdit->OnKeyDown = Bind(this, &F::PeriodEditKeyDown);
    PeriodTrackBar->OnChange = Bind(this, &F::PeriodTrackBarChange);
    PeriodTrackBar->OnMouseUp = Bind(this, &F::PeriodTrackBarMouseUp);

    RadiusOfStimulusEdit->OnEnter = Bind(this, &F::RadiusOfStimulusEditEnter);
    RadiusOfStimulusEdit->OnExit = Bind(this, &F::RadiusOfStimulusEditExit);
    RadiusOfStimulusEdit->OnKeyDown = Bind(this, &F::RadiusOfStimulusEditKeyDown);
    RadiusOfStimulusTrackBar->OnChange = Bind(this, &F::RadiusOfStimulusTrackBarChange);
    RadiusOfStimulusTrackBar->OnMouseUp = Bind(this, &F::RadiusOfStimulusTrackBarMouseUp);

    StimulusXOffsetEdit->OnEnter = Bind(this, &F::StimulusXOffsetEditEnter);
    StimulusXOffsetEdit->OnExit = Bind(this, &F::StimulusXOffsetEditExit);
    StimulusXOffsetEdit->OnKeyDown = Bind(this, &F::StimulusXOffsetEditKeyDown);
    StimulusXOffsetTrackBar->OnChange = Bind(this, &F::StimulusXOffsetTrackBarChange);
    StimulusXOffsetTrackBar->OnMouseUp = Bind(this, &F::StimulusXOffsetTrackBarMouseUp);

    StimulusYOffsetEdit->OnEnter = Bind(this, &F::StimulusYOffsetEditEnter);
    StimulusYOffsetEdit->OnExit = Bind(this, &F::StimulusYOffsetEditExit);
    StimulusYOffsetEdit->OnKeyDown = Bind(this, &F::StimulusYOffsetEditKeyDown);
    StimulusYOffsetTrackBar->OnChange = Bind(this, &F::StimulusYOffsetTrackBarChange);
    StimulusYOffsetTrackBar->OnMouseUp = Bind(this, &F::StimulusYOffsetTrackBarMouseUp);

    RotationOfStimulusEdit->OnEnter = Bind(this, &F::RotationOfStimulusEditEnter);
    RotationOfStimulusEdit->OnExit = Bind(this, &F::RotationOfStimulusEditExit);
    RotationOfStimulusEdit->OnKeyDown = Bind(this, &F::RotationOfStimulusEditKeyDown);
    RotationOfStimulusTrackBar->OnChange = Bind(this, &F::RotationOfStimulusTrackBarChange);
    RotationOfStimulusTrackBar->OnMouseUp = Bind(this, &F::RotationOfStimulusTrackBarMouseUp);

    SpontaneousActivityEdit->OnEnter = Bind(this, &F::SpontaneousActivityEditEnter);
    SpontaneousActivityEdit->OnExit = Bind(this, &F::SpontaneousActivityEditExit);
    SpontaneousActivityEdit->OnKeyDown = Bind(this, &F::SpontaneousActivityEditKeyDown);
    SpontaneousActivityTrackBar->OnChange = Bind(this, &F::SpontaneousActivityTrackBarChange);
    SpontaneousActivityTrackBar->OnMouseUp = Bind(this, &F::SpontaneousActivityTrackBarMouseUp);

    TimeScaleEdit->OnEnter = Bind(this, &F::TimeScaleEditEnter);
    TimeScaleEdit->OnExit = Bind(this, &F::TimeScaleEditExit);
    TimeScaleEdit->OnKeyDown = Bind(this, &F::TimeScaleEditKeyDown);
    TimeScaleTrackBar->OnChange = Bind(this, &F::TimeScaleTrackBarChange);
    TimeScaleTrackBar->OnMouseUp = Bind(this, &F::TimeScaleTrackBarMouseUp);

    PSTHbeginLabeledEdit->OnEnter = Bind(this, &F::PSTHbeginLabeledEditEnter);
    PSTHbeginLabeledEdit->OnExit = Bind(this, &F::PSTHbeginLabeledEditExit);
    PSTHbeginLabeledEdit->OnKeyDown = Bind(this, &F::PSTHbeginLabeledEditKeyDown);
    PSTHbeginTrackBar->OnChange = Bind(this, &F::PSTHbeginTrackBarChange);

    PSTHendLabeledEdit->OnEnter = Bind(this, &F::PSTHendLabeledEditEnter);
    PSTHendLabeledEdit->OnExit = Bind(this, &F::PSTHendLabeledEditExit);
    PSTHendLabeledEdit->OnKeyDown = Bind(this, &F::PSTHendLabeledEditKeyDown);
    PSTHendTrackBar->OnChange = Bind(this, &F::PSTHendTrackBarChange);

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
    // A hold that is empty, because FormCreate found no handler on that control, leaves the
    // control's present handler in place instead of writing null over it; the same holds for each
    // of the three tests.
    if (HeldCircularStimulusRadioButtonClick)
        CircularStimulusRadioButton->OnClick = std::exchange(HeldCircularStimulusRadioButtonClick, nullptr);
    if (HeldGratingStimulusRadioButtonClick)
        GratingStimulusRadioButton->OnClick = std::exchange(HeldGratingStimulusRadioButtonClick, nullptr);
}

// ---------------------------------------------------------------- window events

void TNeuronModelMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show, one coming from the window system such as a restore, neither recentres
    // the window nor runs FormShow; only shows the program asks for go on.
    if (event->spontaneous())
        return;
    // The window is centred on its screen's available area on the first requested show only, by
    // its frame size. Example: an available centre of (960, 520) and a frame of 1060 by 720 move
    // the frame to (430, 160).
    if (!shownOnce_) {
        shownOnce_ = true;
        // screen() can be null, in which case the window stays where it is.
        if (const QScreen* shownOn = screen()) {
            const QRect desktop = shownOn->availableGeometry();
            const QSize outer = frameGeometry().size();
            move(desktop.center() - QPoint(outer.width() / 2, outer.height() / 2));
        }
    }
    // FormShow runs on each requested show; after start-up, the timer it enables only returns,
    // since StartupDone is then 1.
    tessivo::ui::RunGuarded([this] { FormShow(this); });
}

void TNeuronModelMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // FormResize refits the About memo to the page control on each resize.
    tessivo::ui::RunGuarded([this] { FormResize(this); });
}

void TNeuronModelMainForm::closeEvent(QCloseEvent* event)
{
    if (ExperimentRunning) {
        // The experiment paints into the images between its steps; stop it
        // and close once it has wound down.
        State.ExperimentStopRequested = true;
        closeAfterExperiment_ = true;
        event->ignore();
        return;
    }
    // A failure while saving the settings is reported, and the window
    // closes all the same: nothing else could make it close.
    tessivo::ui::RunGuarded([this] { FormClose(this); });
    event->accept();
}

void TNeuronModelMainForm::FormCreate(QObject*)
{
    // 1. Page switches and radio-button clicks do nothing until the first
    //    parameter application has filled the controls.
    HeldNeuronPageControlChange = std::exchange(NeuronPageControl->OnChange, nullptr);
    // The handlers wait in the Held members, and the controls carry none until
    // ApplyNeuronParameters calls AttachHeldHandlers. Reading the settings and filling the
    // controls in between therefore switch no page and regenerate no stimulus.
    HeldCircularStimulusRadioButtonClick = std::exchange(CircularStimulusRadioButton->OnClick, nullptr);
    HeldGratingStimulusRadioButtonClick = std::exchange(GratingStimulusRadioButton->OnClick, nullptr);

    // 2.
    StartupDone = 0;

    // 3. Defaults, flags and the arrays.
    State.Initialise();
    // The flags for moving and resizing the stimulus on the output image start cleared.
    StimulusMoveMode = StimulusResizeMode = StimulusMoveDragging = StimulusResizeDragging = false;

    // 4.
    OpenDialog = std::make_unique<tessivo::ui::FileDialog>(tessivo::ui::FileDialog::Kind::Open,
                                                           QStringLiteral("TXT files (*.txt)|*.txt|"));
    // The filters are written as description and pattern pairs separated by bars; SaveDialog is
    // also lent to the tuning window as a raw pointer.
    SaveDialog = std::make_unique<tessivo::ui::FileDialog>(
        tessivo::ui::FileDialog::Kind::Save,
        QStringLiteral("JPG image (*.jpg)|*.jpg|BMP image (*.bmp)|*.bmp|"));

    // 5. The two wave parameters keep neutral names.
    SpeedEdit_Label->setText(QStringLiteral("Parameter #1"));
    // adjustSize after each new caption keeps the label as wide as its text, as MakeLabel does for
    // the first caption.
    SpeedEdit_Label->adjustSize();
    PeriodEdit_Label->setText(QStringLiteral("Parameter #2"));
    PeriodEdit_Label->adjustSize();

    // 7.
    PSTHStringGrid->SetCell(0, 0, QStringLiteral("Time"));
    PSTHStringGrid->SetCell(1, 0, QStringLiteral("Spike frequency"));
    // SetCell takes the column first, then the row: row 0 holds the headings and rows 1 to
    // PSTHLength the bins, hence PSTHLength + 1 rows.
    PSTHStringGrid->SetColWidth(1, 300);
    PSTHStringGrid->SetColCount(2);
    PSTHStringGrid->SetRowCount(tessivo::PSTHLength + 1);

    // 8.
    StringGrid* results = CircularStimulusOfVariableRadiusExperimentStringGrid;
    // The experiment table has the same layout: headings in row 0, with ExperimentLength result
    // rows below.
    results->SetCell(0, 0, QStringLiteral("Radius of stimulus"));
    results->SetCell(1, 0, QStringLiteral("Average spike frequency"));
    results->SetColWidth(0, 100);
    results->SetColWidth(1, 300);
    results->SetColCount(2);
    results->SetRowCount(tessivo::ExperimentLength + 1);

    // 9. Every entry's bar gets its range and tick frequency from the
    //    parameter table; the positions follow silently.
    for (const tessivo::ui::EntryMember& m : tessivo::ui::EntryMembers(*this)) {
        // EntryMembers(*this) pairs each entry's bar with the minimum, maximum and tick frequency
        // of its parameter.
        m.bar->SetMin(m.minimum);
        m.bar->SetMax(m.maximum);
        m.bar->SetFrequency(m.frequency);
    }

    // 10.
    OutputImage->resize(tessivo::ImageWidth, tessivo::ImageHeight);

    // 11. The images, and the still blank receptive field on show.
    Images = std::make_unique<tessivo::ModelImages>();
    // The Simulation holds State, *Images and this window as its view, so Images must exist first
    // and be reset only after it, as FormClose and the destructor do.
    Simulator = std::make_unique<tessivo::Simulation>(State, *Images, *this);
    Simulator->SetDecimalSeparator(DecimalSeparator);
    // The output image starts with a snapshot of the still blank receptive field image.
    OutputImage->SetPicture(Images->ReceptiveFieldImage.Snapshot());

    // 12. The arrays were allocated and zeroed with the state above.

    // 13.
    LocateAndReadSettings();

    // 14.
    FillAboutText();
}

void TNeuronModelMainForm::FormShow(QObject*)
{
    // Enabling the timer here holds the first parameter application back until the window has been
    // shown.
    Timer1->SetEnabled(true);
}

void TNeuronModelMainForm::FormResize(QObject*)
{
    // Returns while either control is missing. Example: a page control 506 by 615 gives the memo
    // 486 by 595 at its corner.
    if (!AboutMemo || !NeuronPageControl)
        return;
    AboutMemo->move(0, 0);
    AboutMemo->resize(NeuronPageControl->width() - AboutMemo->x() - 20,
                      NeuronPageControl->height() - AboutMemo->y() - 20);
    AboutMemo->SetWordWrap(true);
}

void TNeuronModelMainForm::FormClose(QObject*)
{
    // The live window is put away first so its place is current when WriteSettings stores it;
    // Simulator is reset before Images, which it refers to.
    PutAwayLiveResponse();
    WriteSettings();
    Simulator.reset();
    Images.reset();
    OpenDialog.reset();
    SaveDialog.reset();
}

void TNeuronModelMainForm::Timer1Timer(QObject*)
{
    // Later ticks, after FormShow enables the timer again, return here at once.
    if (StartupDone == 1)
        return;
    // Stopping the timer first keeps further ticks out while the first application runs.
    Timer1->SetEnabled(false);
    ApplyNeuronParameters();
    StartupDone = 1;
    setWindowTitle(kCaption);
    // When the settings read by ReadLiveResponsePlace mark the live window as open, it is shown
    // after the parameters.
    if (LiveResponsePlace.Open)
        ShowLiveResponse(true);
}

void TNeuronModelMainForm::LocateAndReadSettings()
{
    const tessivo::SettingsLocation location = tessivo::LocateSettingsFile();
    // The file name is kept for WriteSettings at close and for the About text.
    SettingsFolder = QString::fromStdString(location.SettingsFolder);
    SettingsFileName = QString::fromStdString(location.SettingsFileName);
    // A settings file that cannot be read is reported; the window still
    // comes up, with the defaults.
    tessivo::ui::RunGuarded([&] {
        tessivo::ReadSettings(location.SettingsFileName, State, DecimalSeparator);
    });
    // ReadLiveResponsePlace runs outside the guard, after the read, whether or not reading the
    // settings failed.
    ReadLiveResponsePlace();
}

// Writes to the same path LocateAndReadSettings found at start-up, using the window's current
// decimal separator.
void TNeuronModelMainForm::WriteSettings()
{
    // The live window's section goes into the same save, once it was used.
    tessivo::WriteSettings(SettingsFileName.toStdString(), State, DecimalSeparator,
                           [this](tessivo::IniStore& store) { WriteLiveResponsePlace(store); });
}

void TNeuronModelMainForm::FillAboutText()
{
    // Clearing first lets the text be filled again without doubling its lines.
    AboutMemo->Clear();
    const QStringList lines =
        tessivo::ui::AboutLines(tessivo::ui::ProductVersion(), tessivo::ui::ThisBuild(), SettingsFileName);
    for (const QString& line : lines)
        AboutMemo->AddLine(line);
}

// ---------------------------------------------------------------- menu

void TNeuronModelMainForm::menuExitClick(QObject*)
{
    // close() goes through closeEvent, so an Exit during an experiment also waits for the
    // experiment to wind down.
    close();
}

void TNeuronModelMainForm::MenuAboutClick(QObject*)
{
    // Only the page changes; FillAboutText wrote the text at creation.
    NeuronPageControl->SetActivePage(AboutTabSheet);
}

// Parameter files, image and PSTH export: ui/file_commands.cpp.

// ---------------------------------------------------------------- parameters

// A bar set from code runs its change handler only when its position
// changes: a bar that moves replaces its parameter by position / scale and
// rewrites the field, a bar already standing there leaves the exact value
// (36.5 stays 36.5 with the radius bar at 36). Checking a radio button or
// changing the check box runs its click handler, which regenerates the
// stimulus.
void TNeuronModelMainForm::ApplyNeuronParameters()
{
    // FormClose resets both; any later call, from a tick or a handler, then does nothing.
    if (!Simulator || !Images)
        return; // the window has closed
    tessivo::ModelState& s = State;
    using tessivo::Floor;

    // 1. From here on page changes and radio clicks reach the program.
    AttachHeldHandlers();

    // 2. Values a file may hold that no control could produce (0 stays 0).
    //    All repairs at once: each value is shown only after its own repair,
    //    so nothing shown changes by it.
    tessivo::RepairParameters(s);

    // 3.
    RadiusOfReceptiveFieldEdit->SetText(DecimalText(s.RadiusOfReceptiveField));
    // Fields are written before the bars are set: a bar that moves then overwrites its field with
    // position / scale, while a bar that stays leaves the exact text written here.
    DistanceToSomaEdit->SetText(DecimalText(s.DistanceToSoma));
    SpeedEdit->SetText(DecimalText(s.Parameter1));
    PeriodEdit->SetText(DecimalText(s.Parameter2));
    ExponentialDecayEdit->SetText(DecimalText(s.ExponentialDecay));

    // Each bar takes its parameter by the rule the command line's
    // --params follows too (ApplyThroughTrackBars); a bar that moves runs
    // its change handler, which puts position / scale in the parameter.
    auto setBar = [&s](tessivo::tk::TrackBar* bar, double tessivo::ModelParameters::*member) {
        // BarPositionFor turns the parameter's value into a position within the bar's current
        // range, finding the parameter's row through its member pointer.
        bar->SetPosition(tessivo::BarPositionFor(tessivo::ParameterOf(member), s.*member, bar->Min(), bar->Max()));
    };
    using P = tessivo::ModelParameters;

    // 4.
    setBar(RadiusOfReceptiveFieldTrackBar, &P::RadiusOfReceptiveField);
    setBar(DistanceToSomaTrackBar, &P::DistanceToSoma);
    setBar(SpeedTrackBar, &P::Parameter1);
    setBar(PeriodTrackBar, &P::Parameter2);

    // 5.
    RotationOfStimulusEdit->SetText(DecimalText(s.StimulusRotationAngle));

    // 7.
    RadiusOfStimulusEdit->SetText(DecimalText(s.RadiusOfStimulus));
    StimulusXOffsetEdit->SetText(DecimalText(s.StimulusXOffset));
    StimulusYOffsetEdit->SetText(DecimalText(s.StimulusYOffset));
    SpontaneousActivityEdit->SetText(DecimalText(s.SpontaneousActivity));
    TimeScaleEdit->SetText(DecimalText(s.TimeScale));

    // 8. The rotation matters only to the grating.
    const bool grating = s.StimulusType == tessivo::GratingStimulus;
    // Label, field and bar are shown or hidden together.
    RotationOfStimulusEdit_Label->setVisible(grating);
    RotationOfStimulusEdit->setVisible(grating);
    RotationOfStimulusTrackBar->setVisible(grating);
    (grating ? GratingStimulusRadioButton : CircularStimulusRadioButton)->SetChecked(true);

    // 9.
    InvertedStimulusCheckBox->SetChecked(s.InvertedStimulus != 0);

    // 10.
    setBar(RadiusOfStimulusTrackBar, &P::RadiusOfStimulus);
    setBar(StimulusXOffsetTrackBar, &P::StimulusXOffset);
    setBar(StimulusYOffsetTrackBar, &P::StimulusYOffset);
    setBar(RotationOfStimulusTrackBar, &P::StimulusRotationAngle);
    // These bars are set after the radio button and the check box, whose click handlers regenerate
    // the stimulus.
    setBar(ExponentialDecayTrackBar, &P::ExponentialDecay);
    setBar(TimeScaleTrackBar, &P::TimeScale);
    setBar(SpontaneousActivityTrackBar, &P::SpontaneousActivity);

    // 11. A PSTH computation that failed earlier left this set; the one
    //     below must clear the PSTH output of the generators it runs alone.
    s.PSTHInProgress = false;

    // 12.
    CalculatePeriStimulusTimeHistogramButtonClick(this);

    // 13. The averaging range can only lie within the on phase just computed.
    SetAveragingRangeBounds(s.StimulusOffBin);
    // The positions are set only after the bounds come from StimulusOffBin, so values beyond the
    // on phase are clamped.
    PSTHbeginTrackBar->SetPosition(s.PSTHBegin);
    PSTHendTrackBar->SetPosition(s.PSTHEnd);
    // An end outside the bar's range, with the bar already at that bound,
    // moved nothing and ran no handler: the bar's value is what the user
    // sees, so it is what the experiment averages over.
    TakeAveragingRangePosition(PSTHbeginTrackBar, s.PSTHBegin, PSTHbeginLabeledEdit);
    // Example: StimulusOffBin 60 and PSTHEnd 90, with the bar already at 60. SetPosition(90)
    // leaves the bar at 60 and runs no handler; this call then sets PSTHEnd and its field to 60.
    TakeAveragingRangePosition(PSTHendTrackBar, s.PSTHEnd, PSTHendLabeledEdit);

    // 14.
    PSTHbeginLabeledEdit->SetText(QString::number(s.PSTHBegin));
    // Both fields are rewritten last, so they show the values the parameters finally hold.
    PSTHendLabeledEdit->SetText(QString::number(s.PSTHEnd));

    // 15. Set from code, the page runs no change handler; the picture
    //     replaces whatever previews the handlers above drew.
    QWidget* page = nullptr;
    const tessivo::ImageBuffer* image = nullptr;
    // ActivePage 1 is the receptive field, 2 the stimulus, 3 the PSTH and 4 the experiment; any
    // other number leaves the page control and the picture as the handlers above left them.
    switch (s.ActivePage) {
    case 1:
        page = ReceptiveFieldTabSheet;
        image = &Images->ReceptiveFieldImage;
        break;
    case 2:
        page = StimulusTabSheet;
        image = &Images->StimulusImage;
        break;
    case 3:
        page = PSTHTabSheet;
        image = &Images->PSTHImage;
        break;
    case 4:
        page = CircularStimulusOfVariableRadiusExperimentTabSheet;
        image = &Images->ExperimentImage;
        break;
    default:
        break; // no page of the model: page and picture stay
    }
    // Switching in code runs no change handler, so the picture for the chosen page is put up here.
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
    // After FormClose the Simulator is gone, and a click reaching here does nothing.
    if (!Simulator)
        return; // the window has closed
    // Disabling around the synchronous call keeps a second click out while CreateNeuron runs.
    CreateNeuronButton->setEnabled(false);
    Simulator->CreateNeuron();
    CreateNeuronButton->setEnabled(true);
}

void TNeuronModelMainForm::CreateStimulusButtonClick(QObject*)
{
    if (!Simulator)
        return;
    CreateStimulusButton->setEnabled(false);
    Simulator->CreateStimulus();
    CreateStimulusButton->setEnabled(true);
}

void TNeuronModelMainForm::CalculatePeriStimulusTimeHistogramButtonClick(QObject*)
{
    if (!Simulator)
        return;
    // ApplyNeuronParameters also calls this handler directly, with the window as sender.
    CalculatePeriStimulusTimeHistogramButton->setEnabled(false);
    Simulator->CalculatePSTH();
    CalculatePeriStimulusTimeHistogramButton->setEnabled(true);
}

// The experiment's Run and Stop buttons: ui/experiment_controls.cpp.

// Page switching and the mouse on the output image: ui/page_switching.cpp.

// Entry controls, stimulus type, inversion and reset buttons: ui/entry_controls.cpp.

// ---------------------------------------------------------------- computation view

void TNeuronModelMainForm::ReadReceptiveFieldInputs(tessivo::ModelState& state)
{
    // DecimalOf throws on text it cannot parse. The fields are read in this order, so an
    // unreadable distance leaves the new radius in state and the two wave parameters unchanged.
    state.RadiusOfReceptiveField = DecimalOf(RadiusOfReceptiveFieldEdit->Text());
    state.DistanceToSoma = DecimalOf(DistanceToSomaEdit->Text());
    state.Parameter1 = DecimalOf(SpeedEdit->Text());
    state.Parameter2 = DecimalOf(PeriodEdit->Text());
}

void TNeuronModelMainForm::SetReceptiveFieldTrackBarRange(int trackBarMaximum)
{
    // Min is set before max, and the position goes to the new maximum; a position that changes
    // runs the bar's change handler. Example: a maximum of 80 gives a bar from 0 to 80, standing
    // at 80, with a tick every 10.
    RadiusOfReceptiveFieldTrackBar->SetMin(0);
    RadiusOfReceptiveFieldTrackBar->SetMax(trackBarMaximum);
    RadiusOfReceptiveFieldTrackBar->SetFrequency(10);
    RadiusOfReceptiveFieldTrackBar->SetPosition(RadiusOfReceptiveFieldTrackBar->Max());
}

void TNeuronModelMainForm::ShowReceptiveFieldRadius(double radius)
{
    RadiusOfReceptiveFieldEdit->SetText(DecimalText(radius));
    // Empty and disabled until the first radius is computed; from then on
    // the field can be reached and read, but (read-only) not changed.
    RadiusOfReceptiveFieldEdit->setEnabled(true);
}

void TNeuronModelMainForm::ShowImage(const tessivo::ImageBuffer& image)
{
    // DescribeOutputImage gets the buffer once the picture is set.
    OutputImage->SetPicture(image.Snapshot());
    tessivo::ui::DescribeOutputImage(*this, image);
}

void TNeuronModelMainForm::ClearPSTHTable()
{
    // Row 0 keeps its headings; each later row is blanked in both columns.
    for (int row = 1; row < PSTHStringGrid->RowCount(); ++row) {
        PSTHStringGrid->SetCell(0, row, QString());
        PSTHStringGrid->SetCell(1, row, QString());
    }
}

void TNeuronModelMainForm::FillPSTHTable(const tessivo::ModelState& state)
{
    // Row n shows bin n of state.PSTH, with n as its time. The loop stops at PSTHLength or the
    // grid's row count, whichever comes first, and leaves the heading row alone.
    for (int row = 1; row < tessivo::PSTHLength && row < PSTHStringGrid->RowCount(); ++row) {
        PSTHStringGrid->SetCell(0, row, QString::number(row));
        PSTHStringGrid->SetCell(1, row, DecimalText(state.PSTH[row]));
    }
}

void TNeuronModelMainForm::SetAveragingRangeBounds(int maximum)
{
    // New bounds clamp the positions without running the change handlers
    // (which would draw the range markers over whatever is on show). A bar
    // pulled in this way still stands for its parameter: the parameter and
    // its field take the new position.
    const int begin = PSTHbeginTrackBar->Position();
    const int end = PSTHendTrackBar->Position();
    PSTHbeginTrackBar->SetMin(0);
    PSTHendTrackBar->SetMin(0);
    PSTHbeginTrackBar->SetMax(maximum);
    PSTHendTrackBar->SetMax(maximum);
    if (PSTHbeginTrackBar->Position() != begin)
        TakeAveragingRangePosition(PSTHbeginTrackBar, State.PSTHBegin, PSTHbeginLabeledEdit);
    if (PSTHendTrackBar->Position() != end)
        TakeAveragingRangePosition(PSTHendTrackBar, State.PSTHEnd, PSTHendLabeledEdit);
}

void TNeuronModelMainForm::ReportStimulusDoesNotCover(const std::string& message)
{
    // The simulation's message text is passed unchanged to CurrentDialogs().ShowMessage.
    tessivo::ui::CurrentDialogs().ShowMessage(QString::fromStdString(message));
}

int TNeuronModelMainForm::StimulusRadiusPosition(const tessivo::ModelState&)
{
    // The bar's position is returned, not RadiusOfStimulus, and the state argument is not read.
    return RadiusOfStimulusTrackBar->Position();
}

// The state argument is not used; RadiusOfStimulus changes only when the position does.
void TNeuronModelMainForm::SetStimulusRadiusPosition(tessivo::ModelState&, int position)
{
    // The bar's change handler carries the position into RadiusOfStimulus.
    RadiusOfStimulusTrackBar->SetPosition(position);
}

void TNeuronModelMainForm::ClearExperimentTable()
{
    StringGrid* results = CircularStimulusOfVariableRadiusExperimentStringGrid;
    // The headings in row 0 stay; the rows below are blanked.
    for (int row = 1; row < results->RowCount(); ++row) {
        results->SetCell(0, row, QString());
        results->SetCell(1, row, QString());
    }
}

void TNeuronModelMainForm::FillExperimentTable(const tessivo::ModelState& state, int lastRow)
{
    StringGrid* results = CircularStimulusOfVariableRadiusExperimentStringGrid;
    // Rows 1 to lastRow are filled with their row number and ExperimentResults[row], capped by the
    // grid's row count and by ExperimentLength. Example: lastRow 5 fills rows 1 to 5.
    for (int row = 1; row <= lastRow && row < results->RowCount() && row < tessivo::ExperimentLength; ++row) {
        results->SetCell(0, row, QString::number(row));
        results->SetCell(1, row, DecimalText(state.ExperimentResults[row]));
    }
}

void TNeuronModelMainForm::SetExperimentProgress(int percent)
{
    // percent goes onto the 0 to 100 bar set up in BuildExperimentPage.
    ExperimentProgressBar->setValue(percent);
}

void TNeuronModelMainForm::ProcessEvents()
{
    // Handles all pending events from inside a computation that calls it, so repaints and clicks
    // can be handled while that work is under way.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString TNeuronModelMainForm::DecimalText(double value) const
{
    // Formats with the window's DecimalSeparator, the same separator DecimalOf parses with.
    return QString::fromStdString(tessivo::FormatDecimal(value, DecimalSeparator));
}

double TNeuronModelMainForm::DecimalOf(const QString& text) const
{
    // ParseDecimalOrThrow throws on text it cannot read, so a caller gets an exception, not a
    // default value.
    return tessivo::ParseDecimalOrThrow(text.toStdString(), DecimalSeparator);
}

// The window's hand layout: every control's place, caption and name as
// designed, on the client area, the five pages, the colour legend and the
// main menu. Nothing here computes or reads a parameter.

#include "ui/main/main_form.h"

#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>

#include <algorithm>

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
// The height of a page's client area; PlaceOnPage cuts each control's height so its bottom stays
// inside it. For example, a Reset button designed at y 552 with height 32 gets min(32, 582 − 552)
// = 30.
constexpr int kPageHeight = 582;

// Sets the object name and returns the same pointer with its own type, so a control can be made,
// named and stored in one expression. These names matter: MakeAccessible finds each entry's
// caption by looking up the field's object name followed by "_Label".
template <typename Widget>
Widget* Named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Labels size themselves to their text.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    // A negative designed x is moved to 0. adjustSize runs after the text is set, so the label's
    // width and height fit that text.
    auto* label = Named(new QLabel(text, parent), name);
    label->move(std::max(x, 0), y);
    label->adjustSize();
    return label;
}

// Edit fields keep their designed width and take the height their font needs.
template <typename EditType>
void PlaceEdit(EditType* edit, int x, int y, int width)
{
    // Only the width comes from the design. The height is the field's sizeHint for its current
    // font, so a larger font gives a taller field rather than clipped text.
    edit->setGeometry(x, y, width, edit->sizeHint().height());
}

// Controls on a page keep their designed place, cut back to the page.
void PlaceOnPage(QWidget* widget, int x, int y, int width, int height)
{
    // Clamps x first, so the width limit is measured from the clamped x. Example: x 8 and width
    // 496 give min(496, 502 − 8) = 494.
    x = std::max(x, 0);
    widget->setGeometry(x, y, std::min(width, kPageWidth - x), std::min(height, kPageHeight - y));
}

// Every bar is designed 46 high; PlaceOnPage then cuts its width and height to the page.
TrackBar* MakeTrackBar(QWidget* parent, const QString& name, int x, int y, int width)
{
    auto* bar = Named(new TrackBar(parent), name);
    PlaceOnPage(bar, x, y, width, 46);
    return bar;
}

// Buttons keep their designed place but are cut back to the page, like the bars.
Button* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int width, int height)
{
    auto* button = Named(new Button(caption, parent), name);
    PlaceOnPage(button, x, y, width, height);
    return button;
}

// An 18 by 18 square. Pen and brush get the same colour, so it shows as one solid patch with no
// contrasting border. It is not cut back, since the legend sits on the client area, not on a page.
Shape* MakeSquare(QWidget* parent, const char* name, const QColor& color, int x, int y)
{
    auto* shape = Named(new Shape(parent), name);
    shape->setGeometry(x, y, 18, 18);
    shape->SetPenColor(color);
    shape->SetBrushColor(color);
    return shape;
}

// Each call appends, so the order of AddItem calls is the order of the items in the menu. The menu
// is the item's parent.
MenuItem* AddItem(QMenu* menu, const char* name, const QString& caption)
{
    auto* item = Named(new MenuItem(caption, menu), name);
    menu->addAction(item);
    return item;
}

} // namespace

// The order of steps matters here. ClientArea must exist before the image and legend are placed on
// it. Every tab sheet member must be set before the Build*Page calls, because BuildEntries picks
// its rows by comparing those members with the page. BuildMenu must run before the menu height is
// measured at the end.
void TNeuronModelMainForm::BuildLayout()
{
    setWindowTitle(kLoadingCaption);
    // The tabs' tool tips carry the captions the tabs have no room for; they
    // must come up for a pointer resting on a tab whether or not the window
    // has the keyboard (Qt shows tool tips in the active window only).
    setAttribute(Qt::WA_AlwaysShowToolTips);

    // Everything except the menu bar lives on this widget, and AnnouncerOf looks for its announcer
    // among its direct children.
    ClientArea = Named(new QWidget(this), "ClientArea");
    setCentralWidget(ClientArea);

    OutputImage = Named(new tessivo::tk::ImageView(ClientArea), "OutputImage");
    // The image takes the left side of the client area. The page control starts at x 521, past the
    // image's right edge at 513.
    OutputImage->setGeometry(8, 8, 505, 500);

    NeuronPageControl = Named(new tessivo::tk::PageControl(ClientArea), "NeuronPageControl");
    NeuronPageControl->setGeometry(521, 8, 506, 615);
    // Tabs appear in the order AddPage is called, so this sequence is the tab order.
    ReceptiveFieldTabSheet =
        Named(NeuronPageControl->AddPage(QStringLiteral("Receptive field")), "ReceptiveFieldTabSheet");
    StimulusTabSheet = Named(NeuronPageControl->AddPage(QStringLiteral("Stimulus")), "StimulusTabSheet");
    CircularStimulusOfVariableRadiusExperimentTabSheet =
        Named(NeuronPageControl->AddPage(QStringLiteral("Circular stimulus of variable radius experiment")),
              "CircularStimulusOfVariableRadiusExperimentTabSheet");
    PSTHTabSheet =
        Named(NeuronPageControl->AddPage(QStringLiteral("Peri-stimulus-time-histogram (PSTH)")), "PSTHTabSheet");
    AboutTabSheet = Named(NeuronPageControl->AddPage(QStringLiteral("About")), "AboutTabSheet");

    BuildReceptiveFieldPage();
    BuildStimulusPage();
    BuildExperimentPage();
    BuildPSTHPage();
    BuildAboutPage();
    BuildLegend();
    BuildMenu();

    // A 100 ms interval. The timer is created disabled and does nothing until other code enables
    // it.
    Timer1 = Named(new tessivo::tk::Timer(this), "Timer1");
    Timer1->SetInterval(100);
    Timer1->SetEnabled(false);

    // The window opens on the PSTH page, with the keyboard on the pages.
    NeuronPageControl->SetActivePage(PSTHTabSheet);
    // This comes after every page is built and SetActivePage has run, so the focus lands on the
    // page control showing the PSTH page.
    NeuronPageControl->setFocus();

    // The menu bar sits above the client area, not in it.
    int menuHeight = 0;
    // A native menu bar is drawn outside the window and takes none of its height. Otherwise the
    // bar's height is added, measured at the client width when the bar can wrap, so the client
    // area keeps its full kClientHeight.
    if (!MainMenu1->isNativeMenuBar())
        menuHeight =
            MainMenu1->hasHeightForWidth() ? MainMenu1->heightForWidth(kClientWidth) : MainMenu1->sizeHint().height();
    resize(kClientWidth, kClientHeight + menuHeight);
}

// The entries of a page, as the window's entry table lays them out: the
// caption above the field above the bar, or a field that owns its caption.
void tessivo::ui::BuildEntries(TNeuronModelMainForm& form, QWidget* page)
{
    // EntryControls is resized to the full entry table on every page's call, so index i always
    // matches row i. Resizing to the same size keeps the controls built for earlier pages.
    const std::vector<WindowEntry>& rows = WindowEntries();
    form.EntryControls.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const WindowEntry& row = rows[i];
        // The table holds the rows for all pages; a row is built only by the call for its own
        // page, through the pointer-to-member that names that page.
        if (form.*(row.page) != page)
            continue;
        const EntryPlace& at = row.place;
        const QString stem = QLatin1String(row.stem);
        const QString caption = QLatin1String(row.caption);
        EntryWidgets& built = form.EntryControls[i];
        if (row.IsLabeledEdit()) {
            auto* edit = Named(new LabeledEdit(caption, page), stem + QStringLiteral("LabeledEdit"));
            // The LabeledEdit owns its caption; naming it the field's name plus "_Label" lets
            // MakeAccessible find it the same way it finds plain captions.
            built.label = Named(edit->EditLabel(), edit->objectName() + QStringLiteral("_Label"));
            built.label->move(at.labelX, at.labelY);
            built.label->adjustSize();
            PlaceEdit(edit, at.editX, at.editY, at.editWidth);
            built.edit = edit;
            form.*(row.members.labeledEdit) = edit;
        } else {
            // The name stem + "Edit_Label" equals the field's own name (stem + "Edit") plus
            // "_Label", so both entry kinds follow the same lookup rule.
            built.label = MakeLabel(page, stem + QStringLiteral("Edit_Label"), caption, at.labelX, at.labelY);
            auto* edit = Named(new Edit(page), stem + QStringLiteral("Edit"));
            PlaceEdit(edit, at.editX, at.editY, at.editWidth);
            built.edit = edit;
            // The form member for a plain field is optional; a null pointer-to-member leaves the
            // field reachable only through EntryControls.
            if (row.members.edit)
                form.*(row.members.edit) = edit;
        }
        // Every bar starts at x 3 below its field, whichever kind of field the row has.
        built.bar = MakeTrackBar(page, stem + QStringLiteral("TrackBar"), 3, at.barY, at.barWidth);
        // A read-only row disables both controls, so neither the field nor the bar can change the
        // value.
        if (row.readOnly) {
            built.edit->setEnabled(false);
            built.bar->setEnabled(false);
        }
        if (row.members.label)
            form.*(row.members.label) = built.label;
        if (row.members.bar)
            form.*(row.members.bar) = built.bar;
    }
}

void TNeuronModelMainForm::BuildReceptiveFieldPage()
{
    QWidget* page = ReceptiveFieldTabSheet;
    tessivo::ui::BuildEntries(*this, page);
    // Made but hidden. MakeAccessible later turns this button into its own never-shown window, so
    // it stays out of the page's accessible children and the focus chain.
    CreateNeuronButton = MakeButton(page, "CreateNeuronButton", QStringLiteral("Create neuron"), 184, 375, 162, 32);
    CreateNeuronButton->hide();
    ResetNeuronButton = MakeButton(page, "ResetNeuronButton", QStringLiteral("Reset neuron settings"), 3, 552, 280, 32);
}

void TNeuronModelMainForm::BuildStimulusPage()
{
    QWidget* page = StimulusTabSheet;
    // The two radio buttons are children of the group box, so their places below are measured
    // inside it.
    StimulusTypeRadioGroup = Named(new QGroupBox(QStringLiteral("Stimulus type"), page), "StimulusTypeRadioGroup");
    StimulusTypeRadioGroup->setGeometry(4, 0, 208, 105);
    CircularStimulusRadioButton = Named(new RadioButton(QStringLiteral("Circular stimulus"), StimulusTypeRadioGroup),
                                        "CircularStimulusRadioButton");
    GratingStimulusRadioButton = Named(new RadioButton(QStringLiteral("Grating stimulus"), StimulusTypeRadioGroup),
                                       "GratingStimulusRadioButton");
    {
        // Stacked one per line in the group's client area (below its caption).
        const QRect inside = StimulusTypeRadioGroup->contentsRect();
        // Two lines share the contents height, at most 42 each. For example, an inner height of 80
        // gives 40 per line. The width is at most 192 with a 6 px inset on the left.
        const int lineHeight = std::min(42, inside.height() / 2);
        const int width = std::min(192, inside.width() - 6);
        CircularStimulusRadioButton->setGeometry(inside.left() + 6, inside.top(), width, lineHeight);
        GratingStimulusRadioButton->setGeometry(inside.left() + 6, inside.top() + lineHeight, width, lineHeight);
    }
    // The circular stimulus is the one selected at start.
    CircularStimulusRadioButton->SetChecked(true);

    // The entries are made after the group box so that they follow it in Qt's default Tab order,
    // which follows creation order.
    tessivo::ui::BuildEntries(*this, page);

    InvertedStimulusCheckBox =
        Named(new CheckBox(QStringLiteral("Inverted stimulus"), page), "InvertedStimulusCheckBox");
    // The designed 132 by 23 is a minimum; a font that needs more space grows the box instead of
    // clipping its text.
    InvertedStimulusCheckBox->setGeometry(24, 496, std::max(132, InvertedStimulusCheckBox->sizeHint().width()),
                                          std::max(23, InvertedStimulusCheckBox->sizeHint().height()));

    // Hidden like CreateNeuronButton and turned into a never-shown window by MakeAccessible.
    CreateStimulusButton =
        MakeButton(page, "CreateStimulusButton", QStringLiteral("Create stimulus"), 256, 288, 169, 37);
    CreateStimulusButton->hide();
    ResetStimulusButton =
        MakeButton(page, "ResetStimulusButton", QStringLiteral("Reset stimulus settings"), 3, 552, 280, 32);
}

void TNeuronModelMainForm::BuildExperimentPage()
{
    QWidget* page = CircularStimulusOfVariableRadiusExperimentTabSheet;
    CircularStimulusOfVariableRadiusExperimentStringGrid =
        Named(new StringGrid(page), "CircularStimulusOfVariableRadiusExperimentStringGrid");
    CircularStimulusOfVariableRadiusExperimentStringGrid->setGeometry(8, 8, 488, 224);

    // The caption for the experiment page's entries that BuildEntries places below it.
    Label1 = MakeLabel(page, "Label1",
                       QStringLiteral("Range of PSTH output for calculation of average spike frequency"), 32, 232);

    tessivo::ui::BuildEntries(*this, page);

    CircularStimulusOfVariableRadiusExperimentButton = MakeButton(
        page, "CircularStimulusOfVariableRadiusExperimentButton", QStringLiteral("Run experiment"), 200, 472, 136, 36);
    StopCircularStimulusOfVariableRadiusExperimentButton =
        MakeButton(page, "StopCircularStimulusOfVariableRadiusExperimentButton", QStringLiteral("Stop experiment"), 352,
                   472, 136, 36);
    // Idle until a run starts it.
    StopCircularStimulusOfVariableRadiusExperimentButton->setEnabled(false);
    ExperimentProgressLabel = MakeLabel(page, "ExperimentProgressLabel", QStringLiteral("Experiment progress"), 9, 491);
    ExperimentProgressBar = Named(new QProgressBar(page), "ExperimentProgressBar");
    // A 0 to 100 range, so the value is a percentage. The bar shows no text; MakeAccessible names
    // it from ExperimentProgressLabel.
    ExperimentProgressBar->setRange(0, 100);
    ExperimentProgressBar->setValue(0);
    ExperimentProgressBar->setTextVisible(false);
    // This fits whole: width min(496, 502) = 496 and height min(20, 582 − 512) = 20.
    PlaceOnPage(ExperimentProgressBar, 0, 512, 496, 20);
    ResetCircularExperimentButton = MakeButton(page, "ResetCircularExperimentButton",
                                               QStringLiteral("Reset circular experiment settings"), 3, 552, 280, 32);
}

void TNeuronModelMainForm::BuildPSTHPage()
{
    QWidget* page = PSTHTabSheet;
    PSTHStringGrid = Named(new StringGrid(page), "PSTHStringGrid");
    PSTHStringGrid->setGeometry(8, 8, 480, 288);

    tessivo::ui::BuildEntries(*this, page);

    CalculatePeriStimulusTimeHistogramButton =
        MakeButton(page, "CalculatePeriStimulusTimeHistogramButton",
                   QStringLiteral("Calculate peri-stimulus-time-histogram (PSTH)"), 136, 434, 352, 42);
    // Hidden and later made a never-shown window by MakeAccessible, like the other two compute
    // buttons.
    CalculatePeriStimulusTimeHistogramButton->hide();
    // A designed height of 29 fits below y 552, since 582 − 552 = 30, so this Reset button is not
    // cut back.
    ResetPSTHButton = MakeButton(page, "ResetPSTHButton", QStringLiteral("Reset PSTH settings"), 3, 552, 280, 29);
}

void TNeuronModelMainForm::BuildAboutPage()
{
    AboutMemo = Named(new tessivo::tk::Memo(AboutTabSheet), "AboutMemo");
    // Placed on the About page directly, not through PlaceOnPage.
    AboutMemo->setGeometry(30, 40, 150, 90);
}

void TNeuronModelMainForm::BuildLegend()
{
    using F = TNeuronModelMainForm;
    // A caption, or a square of its colour with no text, at its place.
    struct LegendItem {
        // Each row sets exactly one of label and square. The loop uses label when it is non-null
        // and square otherwise. text and color each apply to one kind only.
        QLabel* F::*label;
        Shape* F::*square;
        const char* name;
        const char* text;
        QColor color;
        int x;
        int y;
    };
    // clang-format off
    static const LegendItem legend[] = {
        {&F::Label2, nullptr, "Label2", "Color markings and their meanings", {}, 8, 525},
        {nullptr, &F::Shape1, "Shape1", nullptr, QColor(255, 255, 255), 280, 520},
        {&F::Label3, nullptr, "Label3", "Stimulus signal field (white)", {}, 304, 520},
        {&F::Label7, nullptr, "Label7", "Receptive field of the neuron:", {}, 280, 544},
        {nullptr, &F::Shape2, "Shape2", nullptr, QColor(0, 128, 0), 280, 568},
        {&F::Label8, nullptr, "Label8", "ON field (green)", {}, 304, 569},
        {nullptr, &F::Shape3, "Shape3", nullptr, QColor(255, 0, 0), 280, 593},
        {&F::Label9, nullptr, "Label9", "OFF field (red)", {}, 304, 594},
        {nullptr, &F::Shape4, "Shape4", nullptr, QColor(0, 0, 255), 280, 616},
        {&F::Label10, nullptr, "Label10", "end of field (blue)", {}, 304, 616},
        {&F::Label4, nullptr, "Label4", "Peri-stimulus-time-histogram (PSTH):", {}, 10, 560},
        {nullptr, &F::Shape5, "Shape5", nullptr, QColor(255, 255, 0), 8, 584},
        {&F::Label5, nullptr, "Label5", "signal ON (yellow)", {}, 32, 584},
        {nullptr, &F::Shape6, "Shape6", nullptr, QColor(192, 192, 192), 8, 608},
        {&F::Label6, nullptr, "Label6", "signal OFF (gray)", {}, 32, 608},
    };
    // clang-format on
    for (const LegendItem& item : legend) {
        // Rows are made in table order, so each square comes just before the caption that names
        // its colour; MakeAccessible pairs each square with that caption.
        if (item.label)
            this->*(item.label) =
                MakeLabel(ClientArea, QLatin1String(item.name), QLatin1String(item.text), item.x, item.y);
        else
            this->*(item.square) = MakeSquare(ClientArea, item.name, item.color, item.x, item.y);
    }
}

void TNeuronModelMainForm::BuildMenu()
{
    // The captions are written plain; the bar and its menus give each an
    // access letter of its own.
    MainMenu1 = Named(new tessivo::tk::MenuBar(this), "MainMenu1");
    // The bar must be installed before BuildLayout asks whether it is native and how tall it is.
    setMenuBar(MainMenu1);
    MenuFile = Named(MainMenu1->addMenu(QStringLiteral("File")), "MenuFile");
    menuLoadNeuronParameters = AddItem(MenuFile, "menuLoadNeuronParameters", QStringLiteral("Load neuron parameters"));
    menuSaveNeuronParameters = AddItem(MenuFile, "menuSaveNeuronParameters", QStringLiteral("Save neuron parameters"));
    MenuSaveNeuronReceptiveFieldImage =
        AddItem(MenuFile, "MenuSaveNeuronReceptiveFieldImage", QStringLiteral("Save neuron receptive field image"));
    MenuSaveStimulusImage = AddItem(MenuFile, "MenuSaveStimulusImage", QStringLiteral("Save stimulus image"));
    MenuSavePSTHimage = AddItem(MenuFile, "MenuSavePSTHimage", QStringLiteral("Save PSTH image"));
    MenuSavePSTHdata = AddItem(MenuFile, "MenuSavePSTHdata", QStringLiteral("Save PSTH data"));
    menuExit = AddItem(MenuFile, "menuExit", QStringLiteral("Exit"));

    MenuEdit = Named(MainMenu1->addMenu(QStringLiteral("Edit")), "MenuEdit");
    MenuCopyNeuronFieldImage =
        AddItem(MenuEdit, "MenuCopyNeuronFieldImage", QStringLiteral("Copy neuron receptive field image to clipboard"));
    MenuCopyStimulusImage =
        AddItem(MenuEdit, "MenuCopyStimulusImage", QStringLiteral("Copy stimulus image to clipboard"));
    MenuCopyPSTHImage = AddItem(MenuEdit, "MenuCopyPSTHImage", QStringLiteral("Copy PSTH image to clipboard"));
    MenuCopyPSTHData = AddItem(MenuEdit, "MenuCopyPSTHData", QStringLiteral("Copy PSTH data to clipboard"));

    MenuView = Named(MainMenu1->addMenu(QStringLiteral("View")), "MenuView");
    MenuLiveResponse = AddItem(MenuView, "MenuLiveResponse", QStringLiteral("Live response"));
    MenuLiveResponse->setCheckable(true);
    // Checkable, so the item shows whether the live response view is on; Ctrl+L works anywhere in
    // the window through SetKeys.
    MenuLiveResponse->SetKeys(this, {QKeySequence(Qt::CTRL | Qt::Key_L)});
    MenuTuningCurves = AddItem(MenuView, "MenuTuningCurves", QStringLiteral("Tuning curves"));
    MenuTuningCurves->setCheckable(true);
    MenuTuningCurves->SetKeys(this, {QKeySequence(Qt::CTRL | Qt::Key_T)});

    MenuHelp = Named(MainMenu1->addMenu(QStringLiteral("Help")), "MenuHelp");
    MenuAbout = AddItem(MenuHelp, "MenuAbout", QStringLiteral("About"));
    // Ctrl+L is the live response window's.
    MenuLessons = AddItem(MenuHelp, "MenuLessons", QStringLiteral("Lessons"));
    // Ctrl+Shift+L avoids Ctrl+L, which MenuLiveResponse already uses.
    MenuLessons->SetKeys(this, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)});
}

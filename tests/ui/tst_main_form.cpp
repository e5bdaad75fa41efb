// The main window: its layout, start-up and shut-down, and what it shows
// for the computations.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "model/errors.h"
#include "model/simulation.h"
#include "ui/main/about_text.h"
#include "ui/main/main_form.h"
#include "paint/qt_canvas.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QToolTip>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Returns the caption a control shows, trying label text first, then button text (radio buttons
// and check boxes are QAbstractButton too), then a group box's title. Any other widget gives an
// empty string, so a non-empty expected caption on such a control fails the comparison.
QString TextOf(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    return QString();
}

// Every named control and where it lives: page or client area, or the group
// box for the radio buttons.
struct Placement {
    // The objectName that controls() looks up with findChild, which searches the whole form, so
    // each name must be unique within it.
    const char* name;
    // The objectName of the direct parent widget. For the two radio buttons this is the group box,
    // not the tab sheet the group box sits on.
    const char* parent;
    const char* text; // nullptr: no caption to check
};

// Each entry becomes one data row of controls(). The entries run from the client-area legend
// through each page in tab order.
const Placement kControls[] = {
    {"OutputImage", "ClientArea", nullptr},
    {"NeuronPageControl", "ClientArea", nullptr},
    {"Label2", "ClientArea", "Color markings and their meanings"},
    {"Shape1", "ClientArea", nullptr},
    {"Label3", "ClientArea", "Stimulus signal field (white)"},
    {"Label7", "ClientArea", "Receptive field of the neuron:"},
    {"Shape2", "ClientArea", nullptr},
    {"Label8", "ClientArea", "ON field (green)"},
    {"Shape3", "ClientArea", nullptr},
    {"Label9", "ClientArea", "OFF field (red)"},
    {"Shape4", "ClientArea", nullptr},
    {"Label10", "ClientArea", "end of field (blue)"},
    {"Label4", "ClientArea", "Peri-stimulus-time-histogram (PSTH):"},
    {"Shape5", "ClientArea", nullptr},
    {"Label5", "ClientArea", "signal ON (yellow)"},
    {"Shape6", "ClientArea", nullptr},
    {"Label6", "ClientArea", "signal OFF (gray)"},

    {"RadiusOfReceptiveFieldEdit_Label", "ReceptiveFieldTabSheet", "Radius of receptive field"},
    {"RadiusOfReceptiveFieldEdit", "ReceptiveFieldTabSheet", nullptr},
    {"RadiusOfReceptiveFieldTrackBar", "ReceptiveFieldTabSheet", nullptr},
    {"ExponentialDecayEdit_Label", "ReceptiveFieldTabSheet", "Dendritic attenuation (exponential decay constant)"},
    {"ExponentialDecayEdit", "ReceptiveFieldTabSheet", nullptr},
    {"ExponentialDecayTrackBar", "ReceptiveFieldTabSheet", nullptr},
    {"DistanceToSomaEdit_Label", "ReceptiveFieldTabSheet", "Distance to soma"},
    {"DistanceToSomaEdit", "ReceptiveFieldTabSheet", nullptr},
    {"DistanceToSomaTrackBar", "ReceptiveFieldTabSheet", nullptr},
    {"SpeedEdit_Label", "ReceptiveFieldTabSheet", "Parameter #1"},
    {"SpeedEdit", "ReceptiveFieldTabSheet", nullptr},
    {"SpeedTrackBar", "ReceptiveFieldTabSheet", nullptr},
    {"PeriodEdit_Label", "ReceptiveFieldTabSheet", "Parameter #2"},
    {"PeriodEdit", "ReceptiveFieldTabSheet", nullptr},
    {"PeriodTrackBar", "ReceptiveFieldTabSheet", nullptr},
    {"ResetNeuronButton", "ReceptiveFieldTabSheet", "Reset neuron settings"},

    {"StimulusTypeRadioGroup", "StimulusTabSheet", "Stimulus type"},
    {"CircularStimulusRadioButton", "StimulusTypeRadioGroup", "Circular stimulus"},
    {"GratingStimulusRadioButton", "StimulusTypeRadioGroup", "Grating stimulus"},
    {"RadiusOfStimulusEdit_Label", "StimulusTabSheet", "Size of stimulus"},
    {"RadiusOfStimulusEdit", "StimulusTabSheet", nullptr},
    {"RadiusOfStimulusTrackBar", "StimulusTabSheet", nullptr},
    {"StimulusXOffsetEdit_Label", "StimulusTabSheet", "Stimulus X offset"},
    {"StimulusXOffsetEdit", "StimulusTabSheet", nullptr},
    {"StimulusXOffsetTrackBar", "StimulusTabSheet", nullptr},
    {"StimulusYOffsetEdit_Label", "StimulusTabSheet", "Stimulus Y offset"},
    {"StimulusYOffsetEdit", "StimulusTabSheet", nullptr},
    {"StimulusYOffsetTrackBar", "StimulusTabSheet", nullptr},
    {"RotationOfStimulusEdit_Label", "StimulusTabSheet", "Rotation of stimulus (degrees)"},
    {"RotationOfStimulusEdit", "StimulusTabSheet", nullptr},
    {"RotationOfStimulusTrackBar", "StimulusTabSheet", nullptr},
    {"InvertedStimulusCheckBox", "StimulusTabSheet", "Inverted stimulus"},
    {"ResetStimulusButton", "StimulusTabSheet", "Reset stimulus settings"},

    {"CircularStimulusOfVariableRadiusExperimentStringGrid", "CircularStimulusOfVariableRadiusExperimentTabSheet",
     nullptr},
    {"Label1", "CircularStimulusOfVariableRadiusExperimentTabSheet",
     "Range of PSTH output for calculation of average spike frequency"},
    {"PSTHbeginLabeledEdit_Label", "CircularStimulusOfVariableRadiusExperimentTabSheet",
     "begin from (PSTH output starting point)"},
    {"PSTHbeginLabeledEdit", "CircularStimulusOfVariableRadiusExperimentTabSheet", nullptr},
    {"PSTHbeginTrackBar", "CircularStimulusOfVariableRadiusExperimentTabSheet", nullptr},
    {"PSTHendLabeledEdit_Label", "CircularStimulusOfVariableRadiusExperimentTabSheet",
     "end at (PSTH output ending point)"},
    {"PSTHendLabeledEdit", "CircularStimulusOfVariableRadiusExperimentTabSheet", nullptr},
    {"PSTHendTrackBar", "CircularStimulusOfVariableRadiusExperimentTabSheet", nullptr},
    {"CircularStimulusOfVariableRadiusExperimentButton", "CircularStimulusOfVariableRadiusExperimentTabSheet",
     "Run experiment"},
    {"StopCircularStimulusOfVariableRadiusExperimentButton", "CircularStimulusOfVariableRadiusExperimentTabSheet",
     "Stop experiment"},
    {"ExperimentProgressLabel", "CircularStimulusOfVariableRadiusExperimentTabSheet", "Experiment progress"},
    {"ExperimentProgressBar", "CircularStimulusOfVariableRadiusExperimentTabSheet", nullptr},
    {"ResetCircularExperimentButton", "CircularStimulusOfVariableRadiusExperimentTabSheet",
     "Reset circular experiment settings"},

    {"PSTHStringGrid", "PSTHTabSheet", nullptr},
    {"SpontaneousActivityEdit_Label", "PSTHTabSheet", "Spontaneous activity"},
    {"SpontaneousActivityEdit", "PSTHTabSheet", nullptr},
    {"SpontaneousActivityTrackBar", "PSTHTabSheet", nullptr},
    {"TimeScaleEdit_Label", "PSTHTabSheet", "Time scale"},
    {"TimeScaleEdit", "PSTHTabSheet", nullptr},
    {"TimeScaleTrackBar", "PSTHTabSheet", nullptr},
    {"ResetPSTHButton", "PSTHTabSheet", "Reset PSTH settings"},

    {"AboutMemo", "AboutTabSheet", nullptr},
};

// The edits that nothingShownBeforeFirstTick expects to be empty on a new form. The two
// averaging-range labeled edits are among them.
const char* const kEditNames[] = {
    "RadiusOfReceptiveFieldEdit",
    "ExponentialDecayEdit",
    "DistanceToSomaEdit",
    "SpeedEdit",
    "PeriodEdit",
    "RadiusOfStimulusEdit",
    "StimulusXOffsetEdit",
    "StimulusYOffsetEdit",
    "RotationOfStimulusEdit",
    "SpontaneousActivityEdit",
    "TimeScaleEdit",
    "PSTHbeginLabeledEdit",
    "PSTHendLabeledEdit",
};

} // namespace

// Each test function builds its own form through NewForm. init and cleanup wrap every test
// function in the fixture's Begin and End.
class TestMainForm : public QObject {
    Q_OBJECT

public:
    // Qt Test calls initMain before the application object is created, so whatever
    // UseOffscreenWithoutDisplay sets up is in place when QApplication starts.
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clientAreaIs1035By640();
    void windowIsCentred();
    void firstTickAppliesOnceAndDropsLoading();
    void showingAgainRunsNothingAgain();

    void controls_data();
    void controls();
    void controlsDoNotOverlap();
    void computationButtonsAreNeverShown();
    void legendColours_data();
    void legendColours();
    void pages();
    void tabCaptionsReadInFull();
    void trackBarRanges_data();
    void trackBarRanges();
    void nothingShownBeforeFirstTick();
    void menus();
    void grids_data();
    void grids();
    // Reuses the grids rows; the test fetches only the name column and ignores the others.
    void gridHeadingsReadInFull_data() { grids_data(); }
    void gridHeadingsReadInFull();

    void aboutText();
    void aboutMemoFollowsThePageControl();
    void aboutCommandRunsNoPageHandler();
    void settingsAreReadAtCreation();
    void exitWritesSettingsAndReleases();
    void closeGoesOnWhenSettingsCannotBeWritten();
    void invertedStimulusSurvivesARestart();

    void psthTable();
    void experimentTable();
    void averagingRangeBoundsClampSilently();
    void receptiveFieldRadiusControls();
    void receptiveFieldInputsAreReadFromTheEdits_data();
    void receptiveFieldInputsAreReadFromTheEdits();
    void outputImageShowsACopy();
    void noCoverMessageGoesToAMessageBox();
    void stimulusRadiusGoesThroughItsTrackBar();

private:
    // Builds a form without showing it. Assigning the result to form_ replaces the fixture's form,
    // which destroys any form a test made earlier.
    std::unique_ptr<TNeuronModelMainForm> NewForm();

    WindowFixture fixture_;
    // These references bind to members of fixture_. Members are initialised in declaration order,
    // so they must stay declared after fixture_.
    std::unique_ptr<WatchingDialogs>& dialogs_ = fixture_.dialogs;
    std::unique_ptr<TNeuronModelMainForm>& form_ = fixture_.form;
};

void TestMainForm::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip every test function, so a failed Prepare stops
    // the whole run.
    QVERIFY(fixture_.Prepare());
}

void TestMainForm::init()
{
    fixture_.Begin();
}

void TestMainForm::cleanup()
{
    fixture_.End();
}

std::unique_ptr<TNeuronModelMainForm> TestMainForm::NewForm()
{
    return std::make_unique<TNeuronModelMainForm>();
}

// ---------------------------------------------------------------- window

void TestMainForm::clientAreaIs1035By640()
{
    form_ = NewForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // The client area must be the main window's central widget; the size check below relies on
    // that.
    QCOMPARE(form_->centralWidget(), form_->ClientArea);
    QCOMPARE(form_->ClientArea->size(), QSize(1035, 640));
    // The menu bar sits beside the client area, not over it.
    QVERIFY(!form_->MainMenu1->geometry().intersects(form_->ClientArea->geometry()));
    // Everything at window level lies inside the client area.
    for (QWidget* child : form_->ClientArea->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY2(form_->ClientArea->rect().contains(child->geometry()), qPrintable(child->objectName()));
}

void TestMainForm::windowIsCentred()
{
    form_ = NewForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // Compares against the screen's available geometry, which excludes panels, using the frame's
    // centre rather than the client area's.
    const QPoint desktop = form_->screen()->availableGeometry().center();
    const QPoint window = form_->frameGeometry().center();
    // A Manhattan distance of up to 2 allows for halving odd sizes. For example, 1 pixel off in x
    // plus 1 in y sums to 2 and still passes.
    QVERIFY2(
        (desktop - window).manhattanLength() <= 2,
        qPrintable(
            QString("desktop %1,%2 window %3,%4").arg(desktop.x()).arg(desktop.y()).arg(window.x()).arg(window.y())));
}

void TestMainForm::firstTickAppliesOnceAndDropsLoading()
{
    form_ = NewForm();
    // Before the first timer tick, the title carries the loading prefix and StartupDone is 0.
    QCOMPARE(form_->windowTitle(), QString("Loading... Tessivo"));
    QCOMPARE(form_->StartupDone, 0);
    // The timer is set to 100 ms but stays off until the window is shown.
    QCOMPARE(form_->Timer1->Interval(), 100);
    QVERIFY(!form_->Timer1->Enabled());
    // Until then page switches and radio clicks reach nothing of the program.
    QVERIFY(!form_->NeuronPageControl->OnChange);
    QVERIFY(!form_->CircularStimulusRadioButton->OnClick);
    QVERIFY(!form_->GratingStimulusRadioButton->OnClick);
    QVERIFY(form_->InvertedStimulusCheckBox->OnClick);

    form_->show();
    // Showing the window switches the timer on, but the title is unchanged right after show, so
    // the parameters are applied on the tick rather than in show.
    QVERIFY(form_->Timer1->Enabled());
    QCOMPARE(form_->windowTitle(), QString("Loading... Tessivo"));
    // QTRY_COMPARE keeps the event loop running until the tick has fired, within Qt Test's default
    // timeout.
    QTRY_COMPARE(form_->windowTitle(), QString("Tessivo"));
    QCOMPARE(form_->StartupDone, 1);
    // After the tick, the timer is off again and the three handlers are in place, so the tick does
    // its work only once.
    QVERIFY(!form_->Timer1->Enabled());
    QVERIFY(form_->NeuronPageControl->OnChange);
    QVERIFY(form_->CircularStimulusRadioButton->OnClick);
    QVERIFY(form_->GratingStimulusRadioButton->OnClick);
}

void TestMainForm::showingAgainRunsNothingAgain()
{
    form_ = NewForm();
    form_->show();
    QTRY_COMPARE(form_->StartupDone, 1);
    int pageChanges = 0;
    // A counter replaces the page control's handler. From here on, any later reinstalling of the
    // handler would hide the counter.
    form_->NeuronPageControl->OnChange = [&](QObject*) { ++pageChanges; };

    form_->hide();
    // Showing the window again switches the timer back on, as the first show did.
    form_->show();
    QVERIFY(form_->Timer1->Enabled());
    // A tick after start-up leaves everything, the timer included, as it is.
    form_->Timer1Timer(form_->Timer1);
    QVERIFY(form_->Timer1->Enabled());
    QCOMPARE(form_->windowTitle(), QString("Tessivo"));
    // The handler given back at start-up is not replaced by a second apply.
    form_->ApplyNeuronParameters();
    QTabBar* tabs = form_->NeuronPageControl->tabBar();
    // The apply brought up the receptive-field page; the user picks another.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    // Exactly one change: the click. None came from the apply, and the handler is still the
    // counter.
    QCOMPARE(pageChanges, 1);
}

// ---------------------------------------------------------------- layout

void TestMainForm::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text");
    // A null caption becomes an empty QString, which controls() reads as "no caption to check".
    for (const Placement& control : kControls)
        QTest::newRow(control.name) << control.name << control.parent
                                    << (control.text ? QString(control.text) : QString());
}

void TestMainForm::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, text);

    form_ = NewForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // findChild searches recursively, so the widget is found however deep it sits.
    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // Visible on its page once the page is up, and whole inside it.
    QWidget* page = control->parentWidget();
    // Climbs from the parent until a widget named ...TabSheet is reached. A client-area control
    // climbs past ClientArea to the top-level form and takes the else branch. The radio buttons
    // climb from their group box to the stimulus page.
    while (page && page->parentWidget() && page->parentWidget() != form_->ClientArea
           && !page->objectName().endsWith("TabSheet"))
        page = page->parentWidget();
    if (page->objectName().endsWith("TabSheet")) {
        // Widgets on a page that is not active are hidden, so the control's page is brought up
        // before isVisible is checked.
        form_->NeuronPageControl->SetActivePage(page);
        QVERIFY(control->isVisible());
    } else {
        QVERIFY(control->isVisible());
    }
    // The About memo is the one control allowed to extend past its parent's rectangle.
    if (name != "AboutMemo") // laid out over the page's edge on purpose
        QVERIFY2(control->parentWidget()->rect().contains(control->geometry()),
                 qPrintable(QString("%1 at %2,%3 %4x%5 in %6x%7")
                                .arg(name)
                                .arg(control->x())
                                .arg(control->y())
                                .arg(control->width())
                                .arg(control->height())
                                .arg(control->parentWidget()->width())
                                .arg(control->parentWidget()->height())));
    // Captions fit their controls.
    QVERIFY(control->width() >= control->minimumSizeHint().width() || qobject_cast<QLabel*>(control) == nullptr);
    // Controls with no caption in kControls skip the text comparison.
    if (!text.isEmpty())
        QCOMPARE(TextOf(control), text);
}

void TestMainForm::controlsDoNotOverlap()
{
    form_ = NewForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // The About page is not in this list, and the radio group is included so that its two buttons
    // are compared with each other.
    const QList<QWidget*> areas = {form_->ClientArea,       form_->ReceptiveFieldTabSheet,
                                   form_->StimulusTabSheet, form_->CircularStimulusOfVariableRadiusExperimentTabSheet,
                                   form_->PSTHTabSheet,     form_->StimulusTypeRadioGroup};
    for (QWidget* area : areas) {
        QList<QWidget*> shown;
        // Uses isHidden rather than isVisible, so children of pages that are not showing are still
        // compared. The hidden computation buttons and unnamed internal children are left out.
        for (QWidget* child : area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isHidden() && !child->objectName().isEmpty())
                shown << child;
        // Each pair is compared once. For example, 5 shown controls give 10 comparisons.
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + " / " + shown[j]->objectName()));
    }
}

void TestMainForm::computationButtonsAreNeverShown()
{
    form_ = NewForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // These buttons stay in the form with their captions and click handlers, but they must never
    // be visible.
    const QList<QPair<tessivo::tk::Button*, QString>> buttons = {
        {form_->CreateNeuronButton, "Create neuron"},
        {form_->CreateStimulusButton, "Create stimulus"},
        {form_->CalculatePeriStimulusTimeHistogramButton, "Calculate peri-stimulus-time-histogram (PSTH)"},
    };
    for (const auto& [button, caption] : buttons) {
        QVERIFY(button);
        QVERIFY(button->isHidden());
        QCOMPARE(button->text(), caption);
        // A hidden button still needs a handler: the check requires OnClick to be set.
        QVERIFY(button->OnClick);
    }
}

void TestMainForm::legendColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    QTest::addRow("white") << "Shape1" << QColor(255, 255, 255);
    // Each legend square is expected to use the same value for its pen and its brush.
    QTest::addRow("green") << "Shape2" << QColor(0, 128, 0);
    QTest::addRow("red") << "Shape3" << QColor(255, 0, 0);
    QTest::addRow("blue") << "Shape4" << QColor(0, 0, 255);
    QTest::addRow("yellow") << "Shape5" << QColor(255, 255, 0);
    QTest::addRow("silver") << "Shape6" << QColor(192, 192, 192);
}

void TestMainForm::legendColours()
{
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    form_ = NewForm();
    auto* shape = form_->findChild<tessivo::tk::Shape*>(name);
    QVERIFY(shape);
    // An 18 by 18 square; pixel (0,0) lies on its outline (pen) and (9,9) in its fill (brush).
    QCOMPARE(shape->size(), QSize(18, 18));
    QCOMPARE(shape->PenColor(), colour);
    QCOMPARE(shape->BrushColor(), colour);
    // The square is painted in its colour, outline included.
    const QImage painted = shape->grab().toImage();
    QCOMPARE(painted.pixelColor(0, 0), colour);
    QCOMPARE(painted.pixelColor(9, 9), colour);
}

void TestMainForm::pages()
{
    form_ = NewForm();
    const QList<QPair<QWidget*, QString>> expected = {
        {form_->ReceptiveFieldTabSheet, "Receptive field"},
        {form_->StimulusTabSheet, "Stimulus"},
        {form_->CircularStimulusOfVariableRadiusExperimentTabSheet, "Circular stimulus of variable radius experiment"},
        {form_->PSTHTabSheet, "Peri-stimulus-time-histogram (PSTH)"},
        {form_->AboutTabSheet, "About"},
    };
    // Exactly five pages, checked for both order and caption.
    QCOMPARE(form_->NeuronPageControl->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(form_->NeuronPageControl->widget(i), expected[i].first);
        QCOMPARE(form_->NeuronPageControl->tabText(i), expected[i].second);
    }
    // The page control's geometry and active page are fixed at construction. The PSTH page is
    // active before any setting is applied.
    QCOMPARE(form_->NeuronPageControl->geometry(), QRect(521, 8, 506, 615));
    QCOMPARE(form_->NeuronPageControl->ActivePage(), form_->PSTHTabSheet);

    form_->show();
    // Waiting for activation rather than just exposure is needed before the focus check can pass.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QVERIFY(form_->NeuronPageControl->hasFocus());
    // Each page has at least the room the layout was made for.
    const QSize page = form_->PSTHTabSheet->size();
    QVERIFY2(page.width() >= 502 && page.height() >= 582,
             qPrintable(QString("%1x%2").arg(page.width()).arg(page.height())));
}

// Every caption can be read whole: on its tab, or in the tool tip that
// comes up for a pointer resting on the tab, also while another window has
// the keyboard.
void TestMainForm::tabCaptionsReadInFull()
{
    form_ = NewForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // Another window takes the keyboard, so the tool tips must still appear over a form that is
    // not active.
    QWidget elsewhere;
    elsewhere.setGeometry(0, 0, 100, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    QTRY_VERIFY(elsewhere.isActiveWindow());
    QVERIFY(!form_->isActiveWindow());

    QTabBar* tabs = form_->NeuronPageControl->tabBar();
    const QFontMetrics metrics(tabs->font());
    for (int i = 0; i < tabs->count(); ++i) {
        const QString caption = tabs->tabText(i);
        // Every tab carries its caption as a tool tip, whether or not the tab shows the caption in
        // full.
        QCOMPARE(tabs->tabToolTip(i), caption);
        // A caption counts as shown whole when its advance is under the tab's width less 8 pixels.
        // For example, a 90-pixel caption in a 100-pixel tab: 90 < 92, so that tab is skipped.
        if (metrics.horizontalAdvance(caption) < tabs->tabRect(i).width() - 8)
            continue; // the tab shows it whole
        // Any tip left from the previous tab is hidden first, so the visibility seen next comes
        // from this hover.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint at = tabs->tabRect(i).center();
        // Two moves, ending at the tab's centre, give the tab bar a pointer movement that comes to
        // rest on the tab.
        QTest::mouseMove(tabs, at - QPoint(3, 0));
        QTest::mouseMove(tabs, at);
        QTRY_VERIFY2(QToolTip::isVisible(), qPrintable(caption));
        QCOMPARE(QToolTip::text(), caption);
    }
}

void TestMainForm::trackBarRanges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("frequency");

    QTest::addRow("RadiusOfReceptiveFieldTrackBar") << "RadiusOfReceptiveFieldTrackBar" << 0 << 150 << 1;
    QTest::addRow("ExponentialDecayTrackBar") << "ExponentialDecayTrackBar" << 0 << 1000 << 50;
    QTest::addRow("DistanceToSomaTrackBar") << "DistanceToSomaTrackBar" << 0 << 50 << 1;
    QTest::addRow("SpeedTrackBar") << "SpeedTrackBar" << 0 << 26 << 1;
    QTest::addRow("PeriodTrackBar") << "PeriodTrackBar" << 0 << 15 << 1;
    QTest::addRow("RadiusOfStimulusTrackBar") << "RadiusOfStimulusTrackBar" << 0 << 600 << 10;
    QTest::addRow("StimulusXOffsetTrackBar") << "StimulusXOffsetTrackBar" << -250 << 250 << 10;
    QTest::addRow("StimulusYOffsetTrackBar") << "StimulusYOffsetTrackBar" << -250 << 250 << 10;
    QTest::addRow("RotationOfStimulusTrackBar") << "RotationOfStimulusTrackBar" << 0 << 180 << 10;
    QTest::addRow("SpontaneousActivityTrackBar") << "SpontaneousActivityTrackBar" << 0 << 100 << 1;
    // The time scale's bar is the only one whose minimum is above 0.
    QTest::addRow("TimeScaleTrackBar") << "TimeScaleTrackBar" << 1 << 1000 << 50;
    QTest::addRow("PSTHbeginTrackBar") << "PSTHbeginTrackBar" << 0 << 100 << 1;
    QTest::addRow("PSTHendTrackBar") << "PSTHendTrackBar" << 0 << 100 << 1;
}

void TestMainForm::trackBarRanges()
{
    QFETCH(QString, name);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, frequency);
    form_ = NewForm();
    auto* bar = form_->findChild<tessivo::tk::TrackBar*>(name);
    QVERIFY(bar);
    QCOMPARE(bar->Min(), minimum);
    QCOMPARE(bar->Max(), maximum);
    QCOMPARE(bar->Frequency(), frequency);
    // At 0, or at the minimum where 0 is outside the range.
    QCOMPARE(bar->Position(), std::max(minimum, 0));
    QCOMPARE(bar->height(), 46);
}

void TestMainForm::nothingShownBeforeFirstTick()
{
    form_ = NewForm();
    for (const char* name : kEditNames) {
        auto* edit = form_->findChild<tessivo::tk::Edit*>(name);
        QVERIFY2(edit, name);
        // Before the first tick, no edit shows a value; values reach the controls only when the
        // parameters are applied.
        QVERIFY2(edit->Text().isEmpty(), name);
    }
    // The receptive-field radius edit and bar are disabled from the start.
    QVERIFY(!form_->RadiusOfReceptiveFieldEdit->isEnabled());
    QVERIFY(!form_->RadiusOfReceptiveFieldTrackBar->isEnabled());
    QVERIFY(form_->CircularStimulusRadioButton->Checked());
    QVERIFY(!form_->GratingStimulusRadioButton->Checked());
    QVERIFY(!form_->InvertedStimulusCheckBox->Checked());
    QVERIFY(!form_->RotationOfStimulusEdit->isHidden());
    QCOMPARE(form_->ExperimentProgressBar->value(), 0);
    QCOMPARE(form_->OutputImage->size(), QSize(500, 500));
    QCOMPARE(form_->OutputImage->pos(), QPoint(8, 8));
    // The output image and its picture are both 500 by 500 pixels, placed at 8,8 in the client
    // area.
    QCOMPARE(form_->OutputImage->Picture().size(), QSize(500, 500));
    QVERIFY(form_->Images);
    // The first picture shown is the receptive-field image of the image set, converted for Qt.
    QCOMPARE(form_->OutputImage->Picture(), tessivo::ToQImage(form_->Images->ReceptiveFieldImage));
    // The model holds its start-up defaults; nothing was computed.
    QCOMPARE(form_->State.Parameter1, tessivo::DefaultParameter1);
    QVERIFY(form_->State.ReceptiveFieldStale);
    QVERIFY(form_->State.PSTHStale);
    QVERIFY(form_->OpenDialog);
    // Dialog filters are pairs of description and pattern, separated and ended by "|".
    QCOMPARE(form_->OpenDialog->Filter, QString("TXT files (*.txt)|*.txt|"));
    QVERIFY(form_->SaveDialog);
    QCOMPARE(form_->SaveDialog->Filter, QString("JPG image (*.jpg)|*.jpg|BMP image (*.bmp)|*.bmp|"));
}

void TestMainForm::menus()
{
    form_ = NewForm();
    const QList<QPair<QString, QStringList>> expected = {
        {"File",
         {"Load neuron parameters", "Save neuron parameters", "Save neuron receptive field image",
          "Save stimulus image", "Save PSTH image", "Save PSTH data", "Exit"}},
        {"Edit",
         {"Copy neuron receptive field image to clipboard", "Copy stimulus image to clipboard",
          "Copy PSTH image to clipboard", "Copy PSTH data to clipboard"}},
        {"View", {"Live response", "Tuning curves"}},
        {"Help", {"About", "Lessons"}},
    };
    // The commands with a key: the live response window's, the tuning
    // curves window's and the lesson panel's.
    const QMap<QString, QKeySequence> keyed = {
        {QStringLiteral("Live response"), QKeySequence(Qt::CTRL | Qt::Key_L)},
        {QStringLiteral("Tuning curves"), QKeySequence(Qt::CTRL | Qt::Key_T)},
        {QStringLiteral("Lessons"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)}};
    const QList<QAction*> menus = form_->MainMenu1->actions();
    QCOMPARE(menus.size(), expected.size());
    for (int m = 0; m < menus.size(); ++m) {
        QCOMPARE(menus[m]->text(), expected[m].first);
        // The menu titles themselves have no shortcut.
        QVERIFY(menus[m]->shortcut().isEmpty());
        QMenu* menu = menus[m]->menu();
        QVERIFY(menu);
        QStringList captions;
        for (QAction* item : menu->actions()) {
            captions << item->text();
            QVERIFY2(item->shortcut().isEmpty(), qPrintable(item->text()));
            if (keyed.contains(item->text()))
                QCOMPARE(dynamic_cast<tessivo::tk::MenuItem*>(item)->Keys(),
                         QList<QKeySequence>({keyed.value(item->text())}));
            auto* menuItem = dynamic_cast<tessivo::tk::MenuItem*>(item);
            // Every item must be a MenuItem with a click handler, including the commands that have
            // keys.
            QVERIFY2(menuItem && menuItem->OnClick, qPrintable(item->text()));
        }
        QCOMPARE(captions, expected[m].second);
    }
    QCOMPARE(form_->MenuFile->title(), QString("File"));
    QCOMPARE(form_->menuExit->text(), QString("Exit"));
    QCOMPARE(form_->MenuAbout->text(), QString("About"));
}

void TestMainForm::grids_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("heading0");
    QTest::addColumn<QString>("heading1");
    QTest::addColumn<int>("width0");
    QTest::addColumn<int>("width1");
    // The PSTH grid keeps the grid's default width for its first column; the experiment grid sets
    // 100 for its first column.
    QTest::addRow("PSTH") << "PSTHStringGrid"
                          << "Time"
                          << "Spike frequency" << tessivo::tk::StringGrid::kDefaultColWidth << 300;
    QTest::addRow("experiment") << "CircularStimulusOfVariableRadiusExperimentStringGrid"
                                << "Radius of stimulus"
                                << "Average spike frequency" << 100 << 300;
}

void TestMainForm::grids()
{
    QFETCH(QString, name);
    QFETCH(QString, heading0);
    QFETCH(QString, heading1);
    QFETCH(int, width0);
    QFETCH(int, width1);
    form_ = NewForm();
    auto* grid = form_->findChild<tessivo::tk::StringGrid*>(name);
    QVERIFY(grid);
    QCOMPARE(grid->ColCount(), 2);
    // 1025 rows: the heading row plus data rows 1 to 1024, all empty until a table is filled.
    QCOMPARE(grid->RowCount(), 1025);
    QCOMPARE(grid->Cell(0, 0), heading0);
    QCOMPARE(grid->Cell(1, 0), heading1);
    QCOMPARE(grid->ColWidth(0), width0);
    QCOMPARE(grid->ColWidth(1), width1);
    QCOMPARE(grid->Cell(0, 1), QString());
    QCOMPARE(grid->Cell(1, 1024), QString());
    QVERIFY(grid->horizontalHeader()->isVisible() || !form_->isVisible());
}

// Column widths stay as they are; a heading too wide for its column takes
// more lines, and the heading row is tall enough for all of them.
void TestMainForm::gridHeadingsReadInFull()
{
    QFETCH(QString, name);
    form_ = NewForm();
    auto* grid = form_->findChild<tessivo::tk::StringGrid*>(name);
    QVERIFY(grid);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QHeaderView* header = grid->horizontalHeader();
    // The header style's margin is taken off each side of a section to give the room available for
    // text.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics metrics(header->font());
    for (int column = 0; column < grid->ColCount(); ++column) {
        const QString heading = grid->Cell(column, 0);
        const int room = header->sectionSize(column) - 2 * margin;
        // Word-wraps the heading at that width. The 1000-pixel height only bounds the layout; the
        // height actually needed is what comes back.
        const QRect needed = metrics.boundingRect(QRect(0, 0, room, 1000), Qt::AlignCenter | Qt::TextWordWrap, heading);
        // A width above the room would mean a single word longer than the column, which wrapping
        // cannot break.
        QVERIFY2(needed.width() <= room, qPrintable(heading));
        // The header must be at least 2 pixels taller than the wrapped text.
        QVERIFY2(
            header->height() >= needed.height() + 2,
            qPrintable(
                QString("%1: %2 high, the heading needs %3").arg(heading).arg(header->height()).arg(needed.height())));
        // Each of its lines is drawn: text in every line's band of the section.
        const QImage picture = header->grab().toImage();
        // The number of lines is the wrapped height divided by the line spacing. For example, 30
        // pixels at 15 per line gives 2 lines.
        const int lines = needed.height() / metrics.lineSpacing();
        // Assumes the text block is centred vertically in the header, as the AlignCenter flag in
        // the layout above requests.
        const int top = (header->height() - needed.height()) / 2;
        for (int line = 0; line < lines; ++line) {
            int dark = 0;
            // Counts pixels darker than gray level 96 across the section's width within each
            // line's band.
            for (int y = top + line * metrics.lineSpacing(); y < top + (line + 1) * metrics.lineSpacing(); ++y)
                for (int x = header->sectionPosition(column);
                     x < header->sectionPosition(column) + header->sectionSize(column); ++x)
                    dark += qGray(picture.pixel(x, y)) < 96;
            // More than 10 dark pixels in a band is taken as text drawn on that line.
            QVERIFY2(dark > 10, qPrintable(QString("%1, line %2").arg(heading).arg(line + 1)));
        }
    }
}

// ---------------------------------------------------------------- About page

void TestMainForm::aboutText()
{
    form_ = NewForm();
    // The form takes its settings file name from the fixture's settings path.
    QCOMPARE(form_->SettingsFileName, fixture_.SettingsPath());
    const QStringList lines = form_->AboutMemo->Lines();
    // The memo's lines must be exactly what AboutLines builds from the version, the build and the
    // settings file name.
    QCOMPARE(lines,
             tessivo::ui::AboutLines(tessivo::ui::ProductVersion(), tessivo::ui::ThisBuild(), form_->SettingsFileName));
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.first(), QString("Tessivo v. " TESSIVO_VERSION));
    QCOMPARE(lines.last(), fixture_.SettingsPath());
    // The plain text split at newlines must equal Lines, so no line may contain a newline of its
    // own.
    QCOMPARE(form_->AboutMemo->toPlainText().split('\n'), lines);
    QVERIFY(form_->AboutMemo->isReadOnly());
}

void TestMainForm::aboutMemoFollowsThePageControl()
{
    form_ = NewForm();
    // Word wrap is off until the form is shown and on afterwards.
    QVERIFY(!form_->AboutMemo->WordWrap());
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(form_->AboutMemo->geometry(), QRect(0, 0, 486, 595));
    QVERIFY(form_->AboutMemo->WordWrap());
    const QStringList before = form_->AboutMemo->Lines();
    // Growing the window by 100 by 50 grows the client area from 1035 by 640 to 1135 by 690. The
    // page control and the memo keep their geometry.
    form_->resize(form_->width() + 100, form_->height() + 50);
    QTRY_COMPARE(form_->ClientArea->size(), QSize(1135, 690));
    QCOMPARE(form_->AboutMemo->geometry(), QRect(0, 0, 486, 595));
    QCOMPARE(form_->NeuronPageControl->geometry(), QRect(521, 8, 506, 615));
    // The logical lines are unchanged by wrapping or by the resize.
    QCOMPARE(form_->AboutMemo->Lines(), before);
}

void TestMainForm::aboutCommandRunsNoPageHandler()
{
    form_ = NewForm();
    form_->show();
    QTRY_COMPARE(form_->StartupDone, 1);
    int pageChanges = 0;
    form_->NeuronPageControl->OnChange = [&](QObject*) { ++pageChanges; };
    const int activePage = form_->State.ActivePage;
    // The About command brings up the About page without calling the page handler. It also leaves
    // State.ActivePage as it was, so the About page is not recorded as the active page.
    form_->MenuAbout->trigger();
    QCOMPARE(form_->NeuronPageControl->ActivePage(), form_->AboutTabSheet);
    QCOMPARE(pageChanges, 0);
    QCOMPARE(form_->State.ActivePage, activePage);
}

// ---------------------------------------------------------------- settings and close

void TestMainForm::settingsAreReadAtCreation()
{
    // The settings folder may not exist yet, so it is created before the file is written.
    QDir().mkpath(QFileInfo(fixture_.SettingsPath()).path());
    QFile file(fixture_.SettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[NeuronModelDemo]\nActivePage=3\n\n[ReceptiveField]\nParameter1=7\n");
    file.close();

    form_ = NewForm();
    // The settings are read during construction, before the form is shown or the timer ticks.
    QCOMPARE(form_->State.ActivePage, 3);
    QCOMPARE(form_->State.Parameter1, 7.0);
    // Read into the model only; the controls show nothing yet.
    QVERIFY(form_->SpeedEdit->Text().isEmpty());
    QCOMPARE(form_->SpeedTrackBar->Position(), 0);
    QCOMPARE(form_->NeuronPageControl->ActivePage(), form_->PSTHTabSheet);
    QVERIFY(dialogs_->messages.isEmpty());
}

void TestMainForm::exitWritesSettingsAndReleases()
{
    form_ = NewForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // With no settings file before exit, the file checked below can only have come from the exit.
    QVERIFY(!QFile::exists(fixture_.SettingsPath()));
    // Set directly in the model, so the written file must reflect State rather than the controls.
    form_->State.ActivePage = 2;
    form_->menuExit->trigger();
    QVERIFY(!form_->isVisible());
    // After exit, the image set, the simulator and both dialogs are released and their pointers
    // are null.
    QVERIFY(!form_->Images);
    QVERIFY(!form_->Simulator);
    QVERIFY(!form_->OpenDialog);
    QVERIFY(!form_->SaveDialog);
    QFile file(fixture_.SettingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The file must begin with the NeuronModelDemo section and contain the active page that was
    // set.
    QVERIFY2(written.startsWith("[NeuronModelDemo]"), written.constData());
    QVERIFY(written.contains("ActivePage=2"));
    QVERIFY(dialogs_->messages.isEmpty());
}

void TestMainForm::closeGoesOnWhenSettingsCannotBeWritten()
{
    // A settings folder that cannot exist: its parent is a file.
    QFile blocker(fixture_.ConfigHome() + "/blocker");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    form_ = NewForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // Both the name and its encoded path are set, because the form keeps both and writing uses the
    // path.
    form_->SettingsFileName = fixture_.ConfigHome() + "/blocker/neuron.ini";
    form_->SettingsFilePath = QFile::encodeName(form_->SettingsFileName).toStdString();
    // close still returns true and hides the window when the write fails; the failure is reported
    // in exactly one message.
    QVERIFY(form_->close());
    QVERIFY(!form_->isVisible());
    QCOMPARE(dialogs_->messages.size(), 1);
}

void TestMainForm::invertedStimulusSurvivesARestart()
{
    // The user's own words: start with no settings file, tick "Inverted
    // stimulus", close, start again.
    QVERIFY(!QFile::exists(fixture_.SettingsPath()));
    form_ = NewForm();
    form_->show();
    QTRY_COMPARE(form_->StartupDone, 1);
    QVERIFY(!form_->InvertedStimulusCheckBox->Checked());
    // The stimulus page is brought up so that the check box is showing when it is clicked.
    form_->NeuronPageControl->SetActivePage(form_->StimulusTabSheet);
    QTest::mouseClick(form_->InvertedStimulusCheckBox, Qt::LeftButton);
    QCOMPARE(form_->State.InvertedStimulus, 1);
    // Closing writes the settings, including InvertedStimulus, which the next form reads at
    // creation.
    QVERIFY(form_->close());

    // Assigning the new form destroys the closed one, so the second form starts from the written
    // file alone.
    form_ = NewForm();
    form_->show();
    QTRY_COMPARE(form_->StartupDone, 1);
    QCOMPARE(form_->State.InvertedStimulus, 1);
    // After the first tick, the check box shows the setting that was read.
    QVERIFY(form_->InvertedStimulusCheckBox->Checked());
    QVERIFY(dialogs_->messages.isEmpty());
}

// ---------------------------------------------------------------- computation view

void TestMainForm::psthTable()
{
    form_ = NewForm();
    tessivo::ModelState& state = form_->State;
    // Every bin is zeroed first, so rows for bins the test does not set show "0".
    std::fill(state.PSTH.begin(), state.PSTH.end(), 0.0);
    state.PSTH[0] = 99;
    state.PSTH[1] = 12.5;
    state.PSTH[2] = -3;
    state.PSTH[1023] = 1e-7;
    form_->FillPSTHTable(state);
    tessivo::tk::StringGrid* grid = form_->PSTHStringGrid;
    // Row r holds bin r: row 1 shows 12.5, row 2 shows -3, row 3 a zeroed bin, and row 1023 shows
    // 1e-7 written as "1E-7". Row 1024 stays empty.
    QCOMPARE(grid->Cell(0, 1), QString("1"));
    QCOMPARE(grid->Cell(1, 1), QString("12.5"));
    QCOMPARE(grid->Cell(1, 2), QString("-3"));
    QCOMPARE(grid->Cell(1, 3), QString("0"));
    QCOMPARE(grid->Cell(0, 1023), QString("1023"));
    QCOMPARE(grid->Cell(1, 1023), QString("1E-7"));
    QCOMPARE(grid->Cell(0, 1024), QString());
    QCOMPARE(grid->Cell(1, 0), QString("Spike frequency"));

    // Clearing empties every data row but keeps both headings.
    form_->ClearPSTHTable();
    for (int row : {1, 2, 500, 1023, 1024}) {
        QCOMPARE(grid->Cell(0, row), QString());
        QCOMPARE(grid->Cell(1, row), QString());
    }
    QCOMPARE(grid->Cell(0, 0), QString("Time"));
}

void TestMainForm::experimentTable()
{
    form_ = NewForm();
    tessivo::ModelState& state = form_->State;
    state.ExperimentResults[1] = 30.25;
    state.ExperimentResults[2] = -1.5;
    state.ExperimentResults[3] = 0;
    state.ExperimentResults[4] = 77;
    // With a count of 3, rows 1 to 3 are filled, so the 77 in result 4 leaves row 4 empty.
    form_->FillExperimentTable(state, 3);
    tessivo::tk::StringGrid* grid = form_->CircularStimulusOfVariableRadiusExperimentStringGrid;
    QCOMPARE(grid->Cell(0, 1), QString("1"));
    QCOMPARE(grid->Cell(1, 1), QString("30.25"));
    QCOMPARE(grid->Cell(1, 2), QString("-1.5"));
    QCOMPARE(grid->Cell(0, 3), QString("3"));
    QCOMPARE(grid->Cell(1, 3), QString("0"));
    QCOMPARE(grid->Cell(0, 4), QString());
    // The progress value goes straight to the progress bar.
    form_->SetExperimentProgress(42);
    QCOMPARE(form_->ExperimentProgressBar->value(), 42);
    form_->ClearExperimentTable();
    QCOMPARE(grid->Cell(0, 1), QString());
    QCOMPARE(grid->Cell(1, 3), QString());
    QCOMPARE(grid->Cell(1, 0), QString("Average spike frequency"));
}

void TestMainForm::averagingRangeBoundsClampSilently()
{
    form_ = NewForm();
    // Positions are set before the counters are installed, so these moves are not counted.
    form_->PSTHbeginTrackBar->SetPosition(20);
    form_->PSTHendTrackBar->SetPosition(90);
    int changes = 0;
    form_->PSTHbeginTrackBar->OnChange = [&](QObject*) { ++changes; };
    form_->PSTHendTrackBar->OnChange = [&](QObject*) { ++changes; };
    // Both maxima become 40: begin stays at 20, end is clamped from 90 to 40, and neither bar
    // calls OnChange.
    form_->SetAveragingRangeBounds(40);
    QCOMPARE(form_->PSTHbeginTrackBar->Max(), 40);
    QCOMPARE(form_->PSTHendTrackBar->Max(), 40);
    QCOMPARE(form_->PSTHbeginTrackBar->Min(), 0);
    QCOMPARE(form_->PSTHbeginTrackBar->Position(), 20);
    QCOMPARE(form_->PSTHendTrackBar->Position(), 40);
    QCOMPARE(changes, 0);
}

void TestMainForm::receptiveFieldRadiusControls()
{
    form_ = NewForm();
    QStringList seen;
    form_->RadiusOfReceptiveFieldTrackBar->OnChange = [&](QObject*) {
        seen << QString::number(form_->RadiusOfReceptiveFieldTrackBar->Position());
    };
    // Sets the range 0 to 106 with tick frequency 10 and moves the bar to the maximum. The move
    // from 0 to 106 reports "106" once.
    form_->SetReceptiveFieldTrackBarRange(106);
    QCOMPARE(form_->RadiusOfReceptiveFieldTrackBar->Min(), 0);
    QCOMPARE(form_->RadiusOfReceptiveFieldTrackBar->Max(), 106);
    QCOMPARE(form_->RadiusOfReceptiveFieldTrackBar->Frequency(), 10);
    QCOMPARE(form_->RadiusOfReceptiveFieldTrackBar->Position(), 106);
    QCOMPARE(seen, QStringList{"106"});
    // Already at the maximum: no change to report.
    form_->SetReceptiveFieldTrackBarRange(106);
    QCOMPARE(seen, QStringList{"106"});
    // A smaller field clamps the position silently, then the move to the
    // maximum finds the bar there already.
    form_->SetReceptiveFieldTrackBarRange(40);
    QCOMPARE(form_->RadiusOfReceptiveFieldTrackBar->Position(), 40);
    QCOMPARE(seen, QStringList{"106"});

    // Whole numbers are shown without a fraction; 40.5 keeps its fraction.
    form_->ShowReceptiveFieldRadius(106);
    QCOMPARE(form_->RadiusOfReceptiveFieldEdit->Text(), QString("106"));
    form_->ShowReceptiveFieldRadius(40.5);
    QCOMPARE(form_->RadiusOfReceptiveFieldEdit->Text(), QString("40.5"));
}

void TestMainForm::receptiveFieldInputsAreReadFromTheEdits_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("error");
    QTest::addRow("defaults") << QStringList{"106", "18", "11", "13"} << "";
    QTest::addRow("fractions") << QStringList{"0", "2.5", "0.25", "40"} << "";
    // A text that does not convert gives a ConversionError whose message quotes the text, an empty
    // text included.
    QTest::addRow("period not a number") << QStringList{"106", "18", "11", "abc"} << "\"abc\" is an invalid float";
    QTest::addRow("empty speed") << QStringList{"106", "18", "", "13"} << "\"\" is an invalid float";
}

void TestMainForm::receptiveFieldInputsAreReadFromTheEdits()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, error);
    form_ = NewForm();
    // The edit order matches the data row: radius, distance to soma, speed (read into Parameter1)
    // and period (read into Parameter2).
    form_->RadiusOfReceptiveFieldEdit->SetText(texts[0]);
    form_->DistanceToSomaEdit->SetText(texts[1]);
    form_->SpeedEdit->SetText(texts[2]);
    form_->PeriodEdit->SetText(texts[3]);
    tessivo::ModelState& state = form_->State;
    if (!error.isEmpty()) {
        try {
            form_->ReadReceptiveFieldInputs(state);
            // Reached only if no exception was thrown; QFAIL ends the test function there.
            QFAIL("no conversion error");
        } catch (const tessivo::ConversionError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
        return;
    }
    form_->ReadReceptiveFieldInputs(state);
    // The model values must equal Qt's conversion of the same texts.
    QCOMPARE(state.RadiusOfReceptiveField, texts[0].toDouble());
    QCOMPARE(state.DistanceToSoma, texts[1].toDouble());
    QCOMPARE(state.Parameter1, texts[2].toDouble());
    QCOMPARE(state.Parameter2, texts[3].toDouble());
}

void TestMainForm::outputImageShowsACopy()
{
    form_ = NewForm();
    tessivo::ImageBuffer& image = form_->Images->StimulusImage;
    image.BeginUpdate(true);
    image.SetPenColor(tessivo::kBlue);
    image.MoveTo(0, 0);
    image.LineTo(499, 499);
    image.EndUpdate();
    // ShowImage takes the picture from the model image drawn just above.
    form_->ShowImage(image);
    QCOMPARE(form_->OutputImage->Picture(), tessivo::ToQImage(image));
    // Drawing on the model image afterwards leaves the picture as shown.
    image.ClearToWhite();
    QVERIFY(form_->OutputImage->Picture() != tessivo::ToQImage(image));
}

void TestMainForm::noCoverMessageGoesToAMessageBox()
{
    form_ = NewForm();
    form_->ReportStimulusDoesNotCover(tessivo::kStimulusDoesNotCoverMessage);
    // The message text reaches the dialogs unchanged, as the single recorded message.
    QCOMPARE(dialogs_->messages, QStringList{QString::fromUtf8(tessivo::kStimulusDoesNotCoverMessage)});
}

void TestMainForm::stimulusRadiusGoesThroughItsTrackBar()
{
    form_ = NewForm();
    QList<int> seen;
    form_->RadiusOfStimulusTrackBar->OnChange = [&](QObject*) { seen << form_->RadiusOfStimulusTrackBar->Position(); };
    tessivo::ModelState& state = form_->State;
    // The stimulus radius is set by moving its track bar; reading the position back gives 5.
    form_->SetStimulusRadiusPosition(state, 5);
    QCOMPARE(form_->StimulusRadiusPosition(state), 5);
    // A repeat of the same position reports nothing.
    form_->SetStimulusRadiusPosition(state, 5);
    // 700 lies beyond the bar's maximum of 600, so the position becomes 600. Only the two real
    // moves, to 5 and to 600, are reported.
    form_->SetStimulusRadiusPosition(state, 700);
    QCOMPARE(form_->StimulusRadiusPosition(state), 600);
    QCOMPARE(seen, (QList<int>{5, 600}));
}

// Creates the application after calling initMain, then runs every private slot of TestMainForm in
// order.
QTEST_MAIN(TestMainForm)
#include "tst_main_form.moc"

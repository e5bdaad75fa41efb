// The window by keyboard and screen reader: Tab reaches every control and
// leaves every one, each control has a name (and the scaled track bars a
// value in the parameter's units), the output image is described in words,
// the menus have access letters and the usual keys, and the focus and the
// highlighted text can be seen.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "model/simulation.h"
#include "session/words.h"
#include "ui/access/visible_focus.h"
#include "ui/toolkit/screen_fit.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QTabBar>

#include <set>

namespace {

// These are the indices of NeuronPageControl's pages in tab order. PickPage and the data rows pass
// them directly as page indices.
enum Page { ReceptiveFieldPage = 0, StimulusPage = 1, ExperimentPage = 2, PSTHPage = 3, AboutPage = 4 };

QWidget* Focused()
{
    // This can be null when no widget has the focus. Describe prints "none" for that case.
    return QApplication::focusWidget();
}

QString Describe(const QWidget* widget)
{
    // Gives "objectName (ClassName)" for failure messages, or "none" for a null widget.
    return widget ? widget->objectName() + " (" + widget->metaObject()->className() + ")" : "none";
}

// Controls of a page that Tab must reach: shown, enabled and taking the
// focus from the keyboard. A group of radio buttons is one stop (the arrow
// keys move between its buttons), listed as its first button.
QList<QWidget*> TabStops(QWidget* page)
{
    // Each candidate comes from every descendant of the page, not only its direct children.
    QList<QWidget*> stops;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Radio buttons are grouped by their parent widget. Any button after the first one under
        // the same parent is skipped, so the group counts as one stop.
        if (auto* radio = qobject_cast<QRadioButton*>(w);
            radio && radio->parentWidget()->findChildren<QRadioButton*>().first() != radio)
            continue;
        // isVisibleTo(page) still accepts controls on a page that is not current. Widgets with a
        // focus proxy pass their focus on, so the proxy is the stop. Unnamed widgets are left out
        // as inner parts.
        if (w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && !w->objectName().isEmpty())
            stops << w;
    }
    return stops;
}

// The stop was passed: the control itself or, for a radio button, one of
// its group.
bool Reached(const QList<QWidget*>& passed, QWidget* stop)
{
    // For a radio button, any button under the same parent counts as reaching the group. Tab may
    // land on whichever button of the group holds the check, not on the first one.
    if (qobject_cast<QRadioButton*>(stop)) {
        for (QRadioButton* radio : stop->parentWidget()->findChildren<QRadioButton*>())
            if (passed.contains(radio))
                return true;
        return false;
    }
    return passed.contains(stop);
}

QAccessibleInterface* Accessible(QObject* object)
{
    // This can return null for an object that has no interface. Most callers here dereference the
    // result straight away.
    return QAccessible::queryAccessibleInterface(object);
}

// Pixels that the focus changed, counted where the new colour stands 3:1
// or more from the window's colour.
int StrongFocusPixels(const QImage& without, const QImage& with, const QColor& window)
{
    // Grabs of different sizes give 0, so the caller's threshold fails rather than comparing
    // pixels that do not line up.
    if (without.size() != with.size())
        return 0;
    int count = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (without.pixel(x, y) != with.pixel(x, y)
                && tessivo::ui::ContrastRatio(window, with.pixelColor(x, y)) >= 3.0)
                ++count;
    return count;
}

} // namespace

// init gives each test a freshly started window through the fixture, and cleanup ends it. Form()
// therefore points at a new window in every test function.
class TestAccessibility : public QObject {
    Q_OBJECT

public:
    // Runs before QTEST_MAIN builds the application, so the platform choice applies to every test.
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    // Runs once for the whole case; if Prepare fails, no test function runs.
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init();
    void cleanup() { fixture_.End(); }

    void tabWalksEveryPageAndBack_data();
    void tabWalksEveryPageAndBack();
    void tabLeavingAFieldRunsItsExit_data();
    void tabLeavingAFieldRunsItsExit();
    void otherKeysStayInTheField_data();
    void otherKeysStayInTheField();
    void tablesLetTabGo_data();
    void tablesLetTabGo();
    void computedRadiusIsReadOnlyAndReachable();

    void everyControlHasAName();
    void fieldsAndBarsAreNamedByTheirCaptions();
    void scaledBarsReportTheParametersValue_data();
    void scaledBarsReportTheParametersValue();
    void settingAScaledBarsValueMovesIt();
    void outputImageIsDescribed();
    void experimentResultIsDescribed();

    void menusHaveDistinctAccessLetters();
    void accessLettersOfCaptions_data();
    void accessLettersOfCaptions();
    void altLetterOpensAMenuAndALetterPicksItsItem();
    void menusAddedLaterGetLettersToo();
    void standardKeysWorkFromAnEditField_data();
    void standardKeysWorkFromAnEditField();

    void focusIsVisible_data();
    void focusIsVisible();
    void highlightedTextStandsOut();

    void fittedWindowSize_data();
    void fittedWindowSize();
    void clientAreaScrollsInASmallWindow();
    void windowFitsItsScreen();

private:
    // Dereferences the fixture's form pointer, which is valid only between init and cleanup.
    // windowFitsItsScreen swaps it for a new window.
    TNeuronModelMainForm& Form() { return *fixture_.form; }
    // Changes the page directly, without a click or a key.
    void PickPage(int index) { Form().NeuronPageControl->setCurrentIndex(index); }
    // Tab (or Shift+Tab) from the page control until it comes back; the
    // controls passed on the way.
    QList<QWidget*> Walk(bool backwards);

    WindowFixture fixture_;
};

void TestAccessibility::init()
{
    // Begin comes before Start. The wait for an active window matters, because key clicks go to
    // the focus widget, and only an active window has one.
    fixture_.Begin();
    QVERIFY(fixture_.Start());
    QVERIFY(QTest::qWaitForWindowActive(fixture_.form.get()));
}

QList<QWidget*> TestAccessibility::Walk(bool backwards)
{
    // Every walk starts from the page control's tab bar. The walk ends when the focus comes back
    // to it.
    QTabBar* tabs = Form().NeuronPageControl->tabBar();
    tabs->setFocus(Qt::TabFocusReason);
    QList<QWidget*> passed;
    // The walk is capped at 200 keys, so a focus cycle that never returns to the tab bar still
    // ends. A null entry then marks that case.
    for (int step = 0; step < 200; ++step) {
        // Each key goes to whatever holds the focus at that moment, as a user's would. Backtab is
        // sent with Shift held, the way the keyboard produces it.
        QTest::keyClick(Focused(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        // The tab bar itself is never added to the list, so a full cycle lists only the page's
        // controls.
        if (Focused() == tabs)
            return passed;
        passed << Focused();
    }
    passed << nullptr; // never came back
    return passed;
}

// ---------------------------------------------------------------- keyboard

void TestAccessibility::tabWalksEveryPageAndBack_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("grating");
    QTest::addColumn<bool>("backwards");
    const QList<QPair<const char*, int>> pages = {{"receptive field", ReceptiveFieldPage},
                                                  {"stimulus", StimulusPage},
                                                  {"experiment", ExperimentPage},
                                                  {"PSTH", PSTHPage},
                                                  {"About", AboutPage}};
    // Each page gives two rows, such as "stimulus, Tab" and "stimulus, Shift+Tab".
    for (const auto& [name, page] : pages) {
        QTest::addRow("%s, Tab", name) << page << false << false;
        QTest::addRow("%s, Shift+Tab", name) << page << false << true;
    }
    // The rotation controls are there only for the grating.
    QTest::addRow("stimulus with grating, Tab") << int(StimulusPage) << true << false;
}

void TestAccessibility::tabWalksEveryPageAndBack()
{
    QFETCH(int, page);
    QFETCH(bool, grating);
    QFETCH(bool, backwards);
    // The grating must be chosen before TabStops runs, because the rotation controls count only
    // while they are visible.
    if (grating)
        Form().GratingStimulusRadioButton->SetChecked(true);
    PickPage(page);
    QWidget* sheet = Form().NeuronPageControl->widget(page);
    // The stops are collected after PickPage, from the page that is now current.
    const QList<QWidget*> stops = TabStops(sheet);
    QVERIFY(!stops.isEmpty());
    if (grating)
        QVERIFY(stops.contains(Form().RotationOfStimulusEdit) && stops.contains(Form().RotationOfStimulusTrackBar));

    const QList<QWidget*> passed = Walk(backwards);
    // On a stuck walk the last entry is the null marker, so the entry before it names the last
    // control reached.
    QVERIFY2(!passed.contains(nullptr), qPrintable("stuck at " + Describe(passed.value(passed.size() - 2))));
    for (QWidget* stop : stops)
        QVERIFY2(Reached(passed, stop), qPrintable(Describe(stop) + " never reached"));
    // Each control once: nothing holds the focus for more than one Tab.
    QCOMPARE(QSet<QWidget*>(passed.begin(), passed.end()).size(), passed.size());
    // Every field on the way was left with its value accepted.
    QCOMPARE(fixture_.dialogs->messages, QStringList());
    // Tab and Shift+Tab must stay within the page and never switch to another one.
    QCOMPARE(Form().NeuronPageControl->currentIndex(), page);
}

void TestAccessibility::tabLeavingAFieldRunsItsExit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("message"); // empty: accepted, the focus moves on
    // The message in the refused rows gives the field's range, so PeriodEdit accepts values from 0
    // to 15 and 7 passes.
    QTest::addRow("in range, Tab") << "PeriodEdit" << int(ReceptiveFieldPage) << "7" << false << "";
    QTest::addRow("in range, Shift+Tab") << "PeriodEdit" << int(ReceptiveFieldPage) << "7" << true << "";
    QTest::addRow("above, Tab") << "PeriodEdit" << int(ReceptiveFieldPage) << "40" << false
                                << "Please enter value from 0 to 15";
    QTest::addRow("above, Shift+Tab") << "StimulusXOffsetEdit" << int(StimulusPage) << "300" << true
                                      << "Please enter value from -250 to 250";
    QTest::addRow("scaled, Tab") << "TimeScaleEdit" << int(PSTHPage) << "2" << false
                                 << "Please enter value from 0.001000000047 to 1";
    // An empty field is refused like an out-of-range value, with the same range message.
    QTest::addRow("empty, Tab") << "SpontaneousActivityEdit" << int(PSTHPage) << "" << false
                                << "Please enter value from 0 to 100";
    // A value at the end of the allowed range is accepted.
    QTest::addRow("range end, Tab") << "PSTHendLabeledEdit" << int(ExperimentPage) << "0" << false << "";
}

void TestAccessibility::tabLeavingAFieldRunsItsExit()
{
    QFETCH(QString, field);
    QFETCH(int, page);
    QFETCH(QString, typed);
    QFETCH(bool, backwards);
    QFETCH(QString, message);
    PickPage(page);
    auto* edit = Form().findChild<tessivo::tk::Edit*>(field);
    QVERIFY(edit);
    edit->setFocus(Qt::TabFocusReason);
    // QTRY is used because the focus change may need events to be processed first.
    QTRY_VERIFY(edit->hasFocus());
    const QString before = edit->Text();
    // Select-all plus Backspace empties the field, so the text afterwards is exactly what was
    // typed.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->Text(), typed);

    // Backtab is sent with Shift, matching the rows where backwards is true.
    QTest::keyClick(edit, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    if (message.isEmpty()) {
        QCOMPARE(fixture_.dialogs->messages, QStringList());
        QVERIFY(!edit->hasFocus());
        QCOMPARE(edit->Text(), typed);
    } else {
        // As a click elsewhere: refused, restored, and the focus back.
        QCOMPARE(fixture_.dialogs->messages, QStringList{message});
        // The field shows its value from before the edit again, not the refused text.
        QCOMPARE(edit->Text(), before);
        QVERIFY(edit->hasFocus());
    }
}

void TestAccessibility::otherKeysStayInTheField_data()
{
    // Keys and modifiers are stored as int in the data table and cast back to Qt types when used.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    // Ctrl+Tab and Ctrl+Shift+Tab change the page from here
    // (tst_screen_reader: ctrlTabSwitchesPagesFromAnywhere).
    QTest::addRow("letter") << int(Qt::Key_X) << int(Qt::NoModifier);
}

void TestAccessibility::otherKeysStayInTheField()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    PickPage(StimulusPage);
    tessivo::tk::Edit* edit = Form().RadiusOfStimulusEdit;
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    const QString before = edit->Text();
    // The field refuses the letter X, so both rows expect the text to stay as it was and the focus
    // to stay in the field.
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->Text(), before);
    // Neither key may switch the page.
    QCOMPARE(Form().NeuronPageControl->currentIndex(), int(StimulusPage));
}

void TestAccessibility::tablesLetTabGo_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("page");
    QTest::addRow("PSTH") << "PSTHStringGrid" << int(PSTHPage);
    QTest::addRow("experiment") << "CircularStimulusOfVariableRadiusExperimentStringGrid" << int(ExperimentPage);
}

void TestAccessibility::tablesLetTabGo()
{
    QFETCH(QString, grid);
    QFETCH(int, page);
    PickPage(page);
    auto* table = Form().findChild<tessivo::tk::StringGrid*>(grid);
    QVERIFY(table);
    table->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(table->hasFocus());
    // The test starts at row 0, column 1, so Down must move the current cell to row 1.
    table->setCurrentIndex(table->model()->index(0, 1));
    // The arrow keys move between the cells...
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 1);
    QVERIFY(table->hasFocus());
    // ... and Tab, either way, leaves the table.
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY2(!table->hasFocus(), qPrintable(Describe(Focused())));
    // The focus is put back first, so that Shift+Tab also starts from inside the table.
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY2(!table->hasFocus(), qPrintable(Describe(Focused())));
}

void TestAccessibility::computedRadiusIsReadOnlyAndReachable()
{
    // This field shows a computed radius. It is read-only yet enabled, so it stays a Tab stop that
    // a screen reader can reach.
    tessivo::tk::Edit* radius = Form().RadiusOfReceptiveFieldEdit;
    PickPage(ReceptiveFieldPage);
    QVERIFY(radius->isEnabled());
    QVERIFY(radius->isReadOnly());
    QVERIFY(TabStops(Form().ReceptiveFieldTabSheet).contains(radius));
    const QString shown = radius->Text();
    // 106 is the radius shown after start-up. State must keep 106.0 whatever is typed.
    QCOMPARE(shown, QString("106"));
    radius->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(radius->hasFocus());
    // Typing, Backspace and Return all change nothing in a read-only field. Return must not commit
    // anything either.
    QTest::keyClicks(radius, "12");
    QTest::keyClick(radius, Qt::Key_Backspace);
    QTest::keyClick(radius, Qt::Key_Return);
    QCOMPARE(radius->Text(), shown);
    QCOMPARE(Form().State.RadiusOfReceptiveField, 106.0);
    QTest::keyClick(radius, Qt::Key_Tab);
    QVERIFY(!radius->hasFocus());
    QCOMPARE(fixture_.dialogs->messages, QStringList());
    // A screen reader hears the value and is told that the field is read-only, not that it is
    // disabled.
    QCOMPARE(Accessible(radius)->text(QAccessible::Value), shown);
    QVERIFY(!Accessible(radius)->state().disabled);
    QVERIFY(Accessible(radius)->state().readOnly);
}

// ---------------------------------------------------------------- names and values

void TestAccessibility::everyControlHasAName()
{
    // Counts the named controls checked. The final check needs more than 60, so a filter that
    // skips everything cannot pass.
    int checked = 0;
    for (QWidget* w : Form().findChildren<QWidget*>()) {
        // The pages themselves count as controls: they are the direct children of the page
        // control's stacked widget.
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSlider*>(w)
                             || qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w)
                             || qobject_cast<QProgressBar*>(w) || qobject_cast<QTabWidget*>(w)
                             || qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)
                             || qobject_cast<QPlainTextEdit*>(w) || dynamic_cast<tessivo::tk::ImageView*>(w)
                             || dynamic_cast<tessivo::tk::Shape*>(w)
                             // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): findChildren gives no null widget
                             || w->parentWidget() == Form().NeuronPageControl->findChild<QStackedWidget*>();
        // Parts of other controls (scroll bars, headers) are named by Qt.
        if (!control || w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
            continue;
        QAccessibleInterface* iface = Accessible(w);
        QVERIFY2(iface, qPrintable(Describe(w)));
        // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): the QVERIFY2 above returned if it is null
        QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(Describe(w)));
        ++checked;
    }
    // The tabs and the menus' items too.
    QAccessibleInterface* tabs = Accessible(Form().NeuronPageControl->tabBar());
    // Only PageTab children of the tab bar's interface are taken. Their names, in order, must
    // equal the tab captions.
    QStringList tabNames;
    for (int i = 0; i < tabs->childCount(); ++i)
        if (tabs->child(i)->role() == QAccessible::PageTab)
            tabNames << tabs->child(i)->text(QAccessible::Name);
    QStringList captions;
    for (int i = 0; i < Form().NeuronPageControl->count(); ++i)
        captions << Form().NeuronPageControl->tabText(i);
    QCOMPARE(tabNames, captions);
    QAccessibleInterface* bar = Accessible(Form().MainMenu1);
    // The menu bar's accessible children must follow the order of its actions, each named by its
    // action's text.
    for (int i = 0; i < bar->childCount(); ++i)
        QCOMPARE(bar->child(i)->text(QAccessible::Name), Form().MainMenu1->actions().at(i)->text());
    QVERIFY2(checked > 60, qPrintable(QString::number(checked)));
}

void TestAccessibility::fieldsAndBarsAreNamedByTheirCaptions()
{
    // Each field and its track bar share one caption, which serves as the accessible name of both.
    const QList<std::tuple<QWidget*, QWidget*, QString>> pairs = {
        {Form().RadiusOfReceptiveFieldEdit, Form().RadiusOfReceptiveFieldTrackBar, "Radius of receptive field"},
        {Form().ExponentialDecayEdit, Form().ExponentialDecayTrackBar,
         "Dendritic attenuation (exponential decay constant)"},
        {Form().DistanceToSomaEdit, Form().DistanceToSomaTrackBar, "Distance to soma"},
        {Form().SpeedEdit, Form().SpeedTrackBar, "Parameter #1"},
        {Form().PeriodEdit, Form().PeriodTrackBar, "Parameter #2"},
        {Form().RadiusOfStimulusEdit, Form().RadiusOfStimulusTrackBar, "Size of stimulus"},
        {Form().StimulusXOffsetEdit, Form().StimulusXOffsetTrackBar, "Stimulus X offset"},
        {Form().StimulusYOffsetEdit, Form().StimulusYOffsetTrackBar, "Stimulus Y offset"},
        {Form().RotationOfStimulusEdit, Form().RotationOfStimulusTrackBar, "Rotation of stimulus (degrees)"},
        {Form().SpontaneousActivityEdit, Form().SpontaneousActivityTrackBar, "Spontaneous activity"},
        {Form().TimeScaleEdit, Form().TimeScaleTrackBar, "Time scale"},
        {Form().PSTHbeginLabeledEdit, Form().PSTHbeginTrackBar, "begin from (PSTH output starting point)"},
        {Form().PSTHendLabeledEdit, Form().PSTHendTrackBar, "end at (PSTH output ending point)"},
    };
    for (const auto& [edit, bar, caption] : pairs) {
        QCOMPARE(Accessible(edit)->text(QAccessible::Name), caption);
        QCOMPARE(Accessible(edit)->role(), QAccessible::EditableText);
        QCOMPARE(Accessible(bar)->text(QAccessible::Name), caption);
        QCOMPARE(Accessible(bar)->role(), QAccessible::Slider);
        // The caption is the field's label for the screen reader, too.
        const auto labelled = Accessible(edit)->relations(QAccessible::Label);
        QVERIFY2(!labelled.isEmpty(), qPrintable(caption));
    }
    // These name the controls that have no caption of their own, and give the colour swatch and
    // the output image the Graphic role.
    QCOMPARE(Accessible(Form().ExperimentProgressBar)->text(QAccessible::Name), QString("Experiment progress"));
    QCOMPARE(Accessible(Form().Shape2)->text(QAccessible::Name), QString("ON field (green) colour"));
    QCOMPARE(Accessible(Form().Shape2)->role(), QAccessible::Graphic);
    QCOMPARE(Accessible(Form().OutputImage)->role(), QAccessible::Graphic);
}

void TestAccessibility::scaledBarsReportTheParametersValue_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    // A scaled bar's value is its position times the step: 300 × 0.001 = 0.3. The lowest position,
    // 1, gives 0.001, which is also the minimum.
    QTest::addRow("time scale") << "TimeScaleTrackBar" << 300 << 0.3 << "0.3" << 0.001 << 1.0 << 0.001;
    QTest::addRow("time scale, lowest") << "TimeScaleTrackBar" << 1 << 0.001 << "0.001" << 0.001 << 1.0 << 0.001;
    QTest::addRow("decay") << "ExponentialDecayTrackBar" << 25 << 0.025 << "0.025" << 0.0 << 1.0 << 0.001;
    // Position 1000 gives 1.0, and the value text "1" has no trailing zeros.
    QTest::addRow("decay, whole") << "ExponentialDecayTrackBar" << 1000 << 1.0 << "1" << 0.0 << 1.0 << 0.001;
    // Unscaled bars report their position, which is their value.
    QTest::addRow("offset") << "StimulusXOffsetTrackBar" << -40 << -40.0 << "-40" << -250.0 << 250.0 << 1.0;
    QTest::addRow("spontaneous") << "SpontaneousActivityTrackBar" << 7 << 7.0 << "7" << 0.0 << 100.0 << 1.0;
}

void TestAccessibility::scaledBarsReportTheParametersValue()
{
    QFETCH(QString, bar);
    QFETCH(int, position);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    auto* trackBar = Form().findChild<tessivo::tk::TrackBar*>(bar);
    QVERIFY(trackBar);
    // The position is set through the bar itself, and then read back only through the accessible
    // value interface.
    trackBar->SetPosition(position);
    QAccessibleInterface* iface = Accessible(trackBar);
    QAccessibleValueInterface* values = iface->valueInterface();
    QVERIFY(values);
    QCOMPARE(values->currentValue().toDouble(), value);
    QCOMPARE(values->minimumValue().toDouble(), minimum);
    QCOMPARE(values->maximumValue().toDouble(), maximum);
    QCOMPARE(values->minimumStepSize().toDouble(), step);
    // The Value text must match the shortest form of the number.
    QCOMPARE(iface->text(QAccessible::Value), text);
}

void TestAccessibility::settingAScaledBarsValueMovesIt()
{
    // A screen reader sets 0.25: the bar stands at 250 and the parameter
    // and its field follow, as after a drag.
    QAccessibleValueInterface* values = Accessible(Form().TimeScaleTrackBar)->valueInterface();
    QVERIFY(values);
    // This works the other way round: 0.25 / 0.001 gives position 250, and State.TimeScale and the
    // field's text must follow.
    values->setCurrentValue(0.25);
    QCOMPARE(Form().TimeScaleTrackBar->Position(), 250);
    QCOMPARE(Form().State.TimeScale, 0.25);
    QCOMPARE(Form().TimeScaleEdit->Text(), QString("0.25"));
}

void TestAccessibility::outputImageIsDescribed()
{
    QAccessibleInterface* image = Accessible(Form().OutputImage);
    // This is a reference, so each description read below sees the state as it stands at that
    // moment.
    tessivo::ModelState& s = Form().State;
    // Start-up ends on the receptive-field page.
    QCOMPARE(image->text(QAccessible::Name), QString("Output image: Receptive field"));
    QVERIFY2(image->text(QAccessible::Description).contains("radius 106 pixels"),
             qPrintable(image->text(QAccessible::Description)));

    PickPage(StimulusPage);
    QCOMPARE(image->text(QAccessible::Name), QString("Output image: Stimulus"));
    const QString circular = image->text(QAccessible::Description);
    // The expected numbers use the form's own DecimalText, so the check holds for whichever
    // decimal separator the form uses.
    QVERIFY2(circular.startsWith("Circular stimulus of radius " + Form().DecimalText(s.RadiusOfStimulus) + " pixels"),
             qPrintable(circular));
    QVERIFY2(circular.contains("offset " + Form().DecimalText(s.StimulusXOffset) + " pixels horizontally and "
                               + Form().DecimalText(s.StimulusYOffset) + " vertically"),
             qPrintable(circular));
    // A change is described as soon as it is shown.
    Form().InvertedStimulusCheckBox->SetChecked(true);
    Form().GratingStimulusRadioButton->SetChecked(true);
    QVERIFY2(image->text(QAccessible::Description).startsWith("Inverted grating stimulus"),
             qPrintable(image->text(QAccessible::Description)));

    PickPage(PSTHPage);
    QCOMPARE(image->text(QAccessible::Name), QString("Output image: Peri-stimulus-time-histogram (PSTH)"));
    // The search starts at bin 1, so bin 0 never counts, and a strict > keeps the first of equal
    // maxima. For bins 1 to 3 holding 5, 9, 9, the peak is 2.
    int peak = 1;
    for (int bin = 1; bin < tessivo::PSTHLength; ++bin)
        if (s.PSTH[size_t(bin)] > s.PSTH[size_t(peak)])
            peak = bin;
    const QString psth = image->text(QAccessible::Description);
    QVERIFY2(psth.contains(
                 "peak "
                 + QString::fromStdString(tessivo::session::SpokenNumber(s.PSTH[size_t(peak)], Form().DecimalSeparator))
                 + " spikes per second at time " + QString::number(peak)),
             qPrintable(psth));

    PickPage(ExperimentPage);
    QCOMPARE(image->text(QAccessible::Name), QString("Output image: Circular stimulus of variable radius experiment"));
    // Until a run has taken place, the experiment page gives this fixed description.
    QCOMPARE(image->text(QAccessible::Description), QString("Experiment not run yet"));
    // The About page has no picture of its own: the description stays.
    PickPage(AboutPage);
    // The About page draws nothing of its own, so the last description stays.
    QCOMPARE(image->text(QAccessible::Description), QString("Experiment not run yet"));
}

void TestAccessibility::experimentResultIsDescribed()
{
    PickPage(ExperimentPage);
    // Calls the button's click handler directly, with the form as the sender.
    Form().CircularStimulusOfVariableRadiusExperimentButtonClick(&Form());
    // The run steps from the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!Form().ExperimentRunning, 60000);
    const tessivo::ModelState& s = Form().State;
    QVERIFY(s.ExperimentIndex > 0);
    // The search covers indices 0 to ExperimentIndex - 1 and keeps the first highest result. The
    // index is the radius that the description names.
    int peak = 0;
    for (int i = 0; i < s.ExperimentIndex; ++i)
        if (s.ExperimentResults[size_t(i)] > s.ExperimentResults[size_t(peak)])
            peak = i;
    const QString text = Accessible(Form().OutputImage)->text(QAccessible::Description);
    QVERIFY2(text.contains("highest response at radius " + QString::number(peak)), qPrintable(text));
    // The text holds one of two endings, so either form passes.
    QVERIFY2(text.contains("suppression index ") || text.contains("no response above"), qPrintable(text));
}

// ---------------------------------------------------------------- menus

void TestAccessibility::menusHaveDistinctAccessLetters()
{
    tessivo::tk::MenuBar* bar = Form().MainMenu1;
    QStringList top;
    std::set<QChar> barLetters;
    for (QAction* menuAction : bar->actions()) {
        // Each top-level menu must have a letter, and no two menus may share one.
        const QChar letter = bar->AccessLetter(menuAction);
        QVERIFY2(!letter.isNull(), qPrintable(menuAction->text()));
        QVERIFY2(barLetters.insert(letter).second, qPrintable(menuAction->text()));
        top << QString(letter);
        // The test needs each menu to be the toolkit's Menu, because AccessLetter is called on it;
        // a null cast fails here.
        auto* menu = dynamic_cast<tessivo::tk::Menu*>(menuAction->menu());
        QVERIFY(menu);
        std::set<QChar> itemLetters;
        // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): the QVERIFY above returned if it is null
        for (QAction* item : menu->actions()) {
            const QChar itemLetter = menu->AccessLetter(item);
            QVERIFY2(!itemLetter.isNull(), qPrintable(item->text()));
            QVERIFY2(itemLetters.insert(itemLetter).second, qPrintable(item->text()));
            // The letters of the items are checked within each menu only, and each letter must
            // occur in its item's caption, in either case.
            QVERIFY2(item->text().contains(itemLetter, Qt::CaseInsensitive), qPrintable(item->text()));
        }
    }
    // The top letters, in bar order, must be exactly F, E, V, H.
    QCOMPARE(top, (QStringList{"F", "E", "V", "H"}));
}

void TestAccessibility::accessLettersOfCaptions_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("letters"); // '-' for none
    QTest::addColumn<QStringList>("marked");
    QTest::addRow("first letters") << QStringList{"File", "Edit", "Help"} << "FEH"
                                   << QStringList{"&File", "&Edit", "&Help"};
    // S is already taken by "Save image", so "Save data" gets the first letter of its next word.
    QTest::addRow("next word") << QStringList{"Save image", "Save data"} << "SD"
                               << QStringList{"&Save image", "Save &data"};
    // In "AB" both letters are taken, so it gets no letter and its caption stays unmarked.
    QTest::addRow("any letter") << QStringList{"Ab", "Ba", "AB"} << "AB-" << QStringList{"&Ab", "&Ba", "AB"};
    // The C of "Cut" is taken, so a letter inside the word is used instead.
    QTest::addRow("inner letter") << QStringList{"Copy", "Cut"} << "CU" << QStringList{"&Copy", "C&ut"};
    // The written &x of "E&xit" is kept, which leaves E free for "Exact".
    QTest::addRow("written letter kept") << QStringList{"Save", "E&xit", "Exact"} << "SXE"
                                         << QStringList{"&Save", "E&xit", "&Exact"};
    // A literal ampersand in the caption is doubled in the marked caption, so it is still shown as
    // itself.
    QTest::addRow("ampersand in caption") << QStringList{"Fish & chips"} << "F" << QStringList{"&Fish && chips"};
    // An empty caption, a separator, gets no letter and stays empty.
    QTest::addRow("separator") << QStringList{"Open", "", "Close"} << "O-C" << QStringList{"&Open", "", "&Close"};
}

void TestAccessibility::accessLettersOfCaptions()
{
    QFETCH(QStringList, captions);
    QFETCH(QString, letters);
    QFETCH(QStringList, marked);
    // This yields one letter per caption, with a null QChar where none is free.
    const QList<QChar> chosen = tessivo::tk::AccessLetters(captions);
    QCOMPARE(chosen.size(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        // The expected string uses '-' for a null letter, so the two can be compared character by
        // character.
        QCOMPARE(chosen[i].isNull() ? QChar('-') : chosen[i], letters[i]);
        QCOMPARE(tessivo::tk::MarkedCaption(captions[i], chosen[i]), marked[i]);
    }
}

void TestAccessibility::altLetterOpensAMenuAndALetterPicksItsItem()
{
    PickPage(PSTHPage);
    Form().SpontaneousActivityEdit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(Form().SpontaneousActivityEdit->hasFocus());
    // Alt+H is sent while an edit field holds the focus, and the menu must still open.
    QTest::keyClick(Form().SpontaneousActivityEdit, Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(Form().MenuHelp->isVisible());
    QTest::keyClick(Form().MenuHelp, Qt::Key_A);
    QTRY_VERIFY(!Form().MenuHelp->isVisible());
    QCOMPARE(Form().NeuronPageControl->ActivePage(), Form().AboutTabSheet);

    // The key goes to whatever holds the focus after the About page was chosen.
    QTest::keyClick(Focused(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(Form().MenuFile->isVisible());
    // "Save neuron parameters": the first free letter of its caption.
    const QChar save = static_cast<tessivo::tk::Menu*>(Form().MenuFile)->AccessLetter(Form().menuSaveNeuronParameters);
    QCOMPARE(save, QChar('S'));
    QTest::keyClick(Form().MenuFile, Qt::Key_S);
    QTRY_VERIFY(!Form().MenuFile->isVisible());
    // No answers are queued, so the fake returns an empty name, which is a cancel. Only the
    // request itself is recorded.
    QCOMPARE(fixture_.dialogs->requests.size(), 1);
    QVERIFY(fixture_.dialogs->requests[0].save);
    QVERIFY(fixture_.dialogs->requests[0].filter.contains("*.txt"));
}

void TestAccessibility::menusAddedLaterGetLettersToo()
{
    tessivo::tk::MenuBar* bar = Form().MainMenu1;
    // The window's own View menu is there from the start; one more goes in
    // before Help.
    QCOMPARE(bar->AccessLetter(Form().MenuView->menuAction()), QChar('V'));
    tessivo::tk::Menu* view = bar->addMenu("Tools");
    // The menu is first added at the end and then moved in front of Help. The letters must follow
    // this position.
    bar->insertMenu(Form().MenuHelp->menuAction(), view);
    // The item is parented to the menu it is added to.
    auto* live = new tessivo::tk::MenuItem("Measure response", view);
    view->addAction(live);
    int clicks = 0;
    live->OnClick = [&](QObject*) { ++clicks; };
    // The new menu gets T, Help keeps H, and the new item gets M.
    QCOMPARE(bar->AccessLetter(view->menuAction()), QChar('T'));
    QCOMPARE(bar->AccessLetter(Form().MenuHelp->menuAction()), QChar('H'));
    QCOMPARE(view->AccessLetter(live), QChar('M'));

    Form().SpeedEdit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(Form().SpeedEdit->hasFocus());
    // Alt+T, and then M, must reach a menu and an item that did not exist at start-up, and must
    // click the item once.
    QTest::keyClick(Form().SpeedEdit, Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(view->isVisible());
    QTest::keyClick(view, Qt::Key_M);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(clicks, 1);
}

void TestAccessibility::standardKeysWorkFromAnEditField_data()
{
    QTest::addColumn<int>("standardKey");
    QTest::addColumn<QString>("effect");
    QTest::addRow("open") << int(QKeySequence::Open) << "open dialog";
    QTest::addRow("save") << int(QKeySequence::Save) << "save dialog";
    QTest::addRow("help") << int(QKeySequence::HelpContents) << "About page";
    QTest::addRow("quit") << int(QKeySequence::Quit) << "closed";
}

void TestAccessibility::standardKeysWorkFromAnEditField()
{
    QFETCH(int, standardKey);
    QFETCH(QString, effect);
    // Some standard keys have no binding on a platform, and the test is then skipped.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::StandardKey(standardKey));
    if (keys.isEmpty())
        QSKIP("no such key on this platform");
    PickPage(ReceptiveFieldPage);
    tessivo::tk::Edit* edit = Form().DistanceToSomaEdit;
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    // Only the first key combination of the first binding is pressed.
    const QKeyCombination key = keys.first()[0];
    QTest::keyClick(edit, key.key(), key.keyboardModifiers());
    if (effect == "open dialog") {
        QCOMPARE(fixture_.dialogs->requests.size(), 1);
        QVERIFY(!fixture_.dialogs->requests[0].save);
    } else if (effect == "save dialog") {
        QCOMPARE(fixture_.dialogs->requests.size(), 1);
        QVERIFY(fixture_.dialogs->requests[0].save);
    } else if (effect == "About page") {
        QCOMPARE(Form().NeuronPageControl->ActivePage(), Form().AboutTabSheet);
    } else {
        // Quitting closes the window and must also write the settings file.
        QTRY_VERIFY(!Form().isVisible());
        QVERIFY(QFile::exists(fixture_.SettingsPath()));
    }
    // The key reached the command, not the field.
    QCOMPARE(edit->Text(), Form().DecimalText(Form().State.DistanceToSoma));
    // The menus show the key beside the caption; the item has no shortcut of its own.
    const QList<QAction*> items = Form().MenuFile->actions() + Form().MenuHelp->actions();
    bool shown = false;
    for (QAction* item : items)
        if (auto* menuItem = dynamic_cast<tessivo::tk::MenuItem*>(item); menuItem && menuItem->Keys() == keys) {
            shown = true;
            QVERIFY(item->shortcut().isEmpty());
        }
    QVERIFY(shown);
}

// ---------------------------------------------------------------- focus and contrast

void TestAccessibility::focusIsVisible_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("page");
    QTest::addRow("page tabs") << "tabs" << int(ReceptiveFieldPage);
    QTest::addRow("edit field") << "SpeedEdit" << int(ReceptiveFieldPage);
    QTest::addRow("read-only field") << "RadiusOfReceptiveFieldEdit" << int(ReceptiveFieldPage);
    QTest::addRow("track bar") << "SpeedTrackBar" << int(ReceptiveFieldPage);
    QTest::addRow("button") << "ResetNeuronButton" << int(ReceptiveFieldPage);
    QTest::addRow("radio button") << "CircularStimulusRadioButton" << int(StimulusPage);
    QTest::addRow("check box") << "InvertedStimulusCheckBox" << int(StimulusPage);
    QTest::addRow("table") << "PSTHStringGrid" << int(PSTHPage);
    QTest::addRow("text") << "AboutMemo" << int(AboutPage);
}

void TestAccessibility::focusIsVisible()
{
    QFETCH(QString, control);
    QFETCH(int, page);
    QTabBar* tabs = Form().NeuronPageControl->tabBar();
    // The row name "tabs" stands for the tab bar. Every other row names a widget by its object
    // name.
    QWidget* widget = control == "tabs" ? tabs : Form().findChild<QWidget*>(control);
    QVERIFY(widget);
    if (widget == tabs) {
        // The page control has the focus from the start, and shows it.
        QVERIFY(Form().NeuronPageControl->hasFocus());
    } else {
        PickPage(page);
        widget->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(widget->hasFocus());
    }
    // The focused image is grabbed first. The focus then moves to the tab bar, or to
    // ResetNeuronButton when the tab bar itself is being tested.
    const QImage focused = widget->grab().toImage();
    (widget == tabs ? static_cast<QWidget*>(Form().ResetNeuronButton) : tabs)->setFocus(Qt::OtherFocusReason);
    // The page is chosen again, so that both grabs of the tab bar show the same page.
    if (widget == tabs)
        PickPage(ReceptiveFieldPage);
    QTRY_VERIFY(!widget->hasFocus());
    const QImage unfocused = widget->grab().toImage();
    // A frame of its own, not a faint tint.
    const int strong = StrongFocusPixels(unfocused, focused, widget->palette().color(QPalette::Window));
    // A focus frame must have at least twice the widget's width, capped at 40, in strong pixels. A
    // 120-pixel field needs 80, a 30-pixel one needs 60, and the tab bar needs 40.
    QVERIFY2(strong >= 2 * (widget == tabs ? 20 : std::min(widget->width(), 40)),
             qPrintable(QString("%1 pixels").arg(strong)));
}

void TestAccessibility::highlightedTextStandsOut()
{
    const QList<QWidget*> widgets = {Form().PSTHStringGrid, Form().SpeedEdit, Form().MenuFile, Form().AboutMemo};
    for (QWidget* widget : widgets)
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            // Both the Active and the Inactive palette must keep highlighted text at 4.5:1 or more
            // against its highlight.
            const QPalette& palette = widget->palette();
            const double ratio = tessivo::ui::ContrastRatio(palette.color(group, QPalette::HighlightedText),
                                                            palette.color(group, QPalette::Highlight));
            QVERIFY2(ratio >= 4.5, qPrintable(QString("%1: %2").arg(widget->objectName()).arg(ratio)));
        }
    // And as drawn: a selected cell.
    PickPage(PSTHPage);
    tessivo::tk::StringGrid* grid = Form().PSTHStringGrid;
    grid->setFocus();
    // A cell in row 2 is selected, and a pixel 3 from its right edge, at half its height, is read.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    const QImage drawn = grid->viewport()->grab(cell).toImage();
    // That pixel must be exactly the Active Highlight colour, not a blend of it, so the palette
    // checked above is what gets drawn.
    QCOMPARE(drawn.pixelColor(drawn.width() - 3, drawn.height() / 2),
             grid->palette().color(QPalette::Active, QPalette::Highlight));
}

// ---------------------------------------------------------------- small screens

void TestAccessibility::fittedWindowSize_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("fitted");
    // The window wants 1035 x 665, and the scroll bars are 15 x 15 (see the call below).
    const QSize window(1035, 665);
    QTest::addRow("large screen") << window << QSize(1920, 1050) << QSize(2, 30) << window;
    // 1035 + 2 = 1037 and 665 + 30 = 695 fill the available space exactly, so nothing changes.
    QTest::addRow("just fits") << window << QSize(1037, 695) << QSize(2, 30) << window;
    // The width is cut to 800. The horizontal bar that this brings adds 15 to the height, giving
    // 680, which still fits.
    QTest::addRow("too narrow") << window << QSize(800, 800) << QSize(0, 0) << QSize(800, 665 + 15);
    // The available height is only 670, so the height stays at 670 instead of 680.
    QTest::addRow("too narrow, no room below") << window << QSize(800, 670) << QSize(0, 0) << QSize(800, 670);
    // The height becomes 600 - 30 = 570, and the vertical bar adds 15 to the width, giving 1050.
    QTest::addRow("too low") << window << QSize(1280, 600) << QSize(0, 30) << QSize(1035 + 15, 570);
    // Twice the scale on a 1920 x 1080 screen with a 40-pixel panel.
    QTest::addRow("2x on full HD") << window << QSize(960, 520) << QSize(2, 30) << QSize(958, 490);
}

void TestAccessibility::fittedWindowSize()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, available);
    QFETCH(QSize, frame);
    QFETCH(QSize, fitted);
    QCOMPARE(tessivo::ui::FittedWindowSize(wanted, available, frame, QSize(15, 15)), fitted);
}

void TestAccessibility::clientAreaScrollsInASmallWindow()
{
    TNeuronModelMainForm& f = Form();
    tessivo::ui::ScreenFit* fit = f.ClientAreaFit;
    QVERIFY(fit);
    QVERIFY(!fit->HorizontalBar()->isVisible() && !fit->VerticalBar()->isVisible());
    // The first row of the window that lies below the menu bar.
    const int top = f.MainMenu1->geometry().bottom() + 1;

    // A window smaller than the client area must show both scroll bars.
    f.resize(600, 400);
    QTRY_VERIFY(fit->HorizontalBar()->isVisible() && fit->VerticalBar()->isVisible());
    // The client area keeps its size and slides under the window.
    QCOMPARE(f.ClientArea->size(), QSize(1035, 640));
    // The view is the visible part of the window: below the menu bar, and inside both scroll bars.
    const QRect view(0, top, 600 - fit->VerticalBar()->width(), 400 - top - fit->HorizontalBar()->height());
    auto inView = [&](QWidget* w) { return view.contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size())); };

    // The focus is brought into view wherever it goes.
    PickPage(ReceptiveFieldPage);
    const QList<QWidget*> targets = {f.ResetNeuronButton, f.PeriodTrackBar, f.ExponentialDecayEdit, f.SpeedEdit};
    // Each control that receives the focus must be scrolled fully into the view.
    for (QWidget* target : targets) {
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        QVERIFY2(inView(target), qPrintable(Describe(target)));
    }
    // The bars reach every corner.
    fit->HorizontalBar()->setValue(fit->HorizontalBar()->maximum());
    fit->VerticalBar()->setValue(fit->VerticalBar()->maximum());
    QCOMPARE(f.ClientArea->geometry().bottomRight(), view.bottomRight());
    QVERIFY(!f.MainMenu1->geometry().intersects(view));
    // A wheel turned where no control takes it (it reaches the window)
    // scrolls the window up.
    const QPoint over = f.Label2->mapTo(&f, QPoint(5, 5));
    // A delta of +120 is one notch up. The event is sent to the window at a point over a label,
    // and the vertical bar must move off its maximum.
    QWheelEvent wheel(over, f.mapToGlobal(over), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&f, &wheel);
    QVERIFY(fit->VerticalBar()->value() < fit->VerticalBar()->maximum());

    // With room again, the client area is the layout's, as it always was.
    f.resize(1200, 800);
    QTRY_VERIFY(!fit->HorizontalBar()->isVisible() && !fit->VerticalBar()->isVisible());
    // With enough room, the bars hide, and the client area fills the space below the menu bar
    // while the page control keeps a fixed place.
    QCOMPARE(f.ClientArea->geometry(), QRect(0, top, 1200, 800 - top));
    QCOMPARE(f.NeuronPageControl->geometry(), QRect(521, 8, 506, 615));
}

void TestAccessibility::windowFitsItsScreen()
{
    // A window of its own, fitted before it is first shown as the program
    // does it.
    fixture_.form.reset();
    fixture_.form = std::make_unique<TNeuronModelMainForm>();
    TNeuronModelMainForm& f = Form();
    const QRect screen = f.screen()->availableGeometry();
    // The fit is judged before FitToScreen, so the horizontal bar must be visible exactly when the
    // default size did not fit.
    const bool fits = f.width() <= screen.width() && f.height() <= screen.height();
    f.ClientAreaFit->FitToScreen();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY2(
        f.width() <= screen.width() && f.height() <= screen.height(),
        qPrintable(QString("%1x%2 on %3x%4").arg(f.width()).arg(f.height()).arg(screen.width()).arg(screen.height())));
    QCOMPARE(f.ClientArea->size(), QSize(1035, 640));
    QCOMPARE(f.ClientAreaFit->HorizontalBar()->isVisible(), !fits);
    // The test waits for start-up to finish before the window is ended.
    QTRY_COMPARE(f.StartupDone, 1);
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

// What a screen reader hears: every field and bar says what its parameter is
// with its unit, numbers are spoken to three digits, the receptive field is
// described by its centre and surround, menus tell their keys, the
// computed radius is only read-only, and
// the buttons that are never shown are not there at all, nor heard of.

#include "ui_test_env.h"
#include "window_fixture.h"

#include "model/parameters.h"
#include "ui/access/visible_focus.h"
#include "ui/access/announcer.h"
#include "ui/main/entry_controls.h"
#include "ui/live/live_response_window.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QLabel>

namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

void Collect(QAccessibleInterface* node, QStringList& names)
{
    if (!node)
        return;
    names << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        Collect(node->child(i), names);
}

} // namespace

class TestScreenReader : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    void initTestCase() { QVERIFY(fixture_.Prepare()); }
    void init()
    {
        fixture_.Begin();
        QVERIFY(fixture_.Start());
    }
    void cleanup() { fixture_.End(); }

    void fieldsAndBarsSayWhatTheParameterIs();
    void receptiveFieldDescriptionFollowsEveryNeuronParameter();
    void menuItemsTellTheirKeys();
    void computedRadiusIsOnlyReadOnly();
    void neverShownButtonsAreNotInTheTree();
    void enterOnATrackBarComputesWhatItsReleaseDoes_data();
    void enterOnATrackBarComputesWhatItsReleaseDoes();
    void experimentIsAnnouncedAndKeepsTheFocus();
    void focusFrameStandsOutInEveryTheme_data();
    void focusFrameStandsOutInEveryTheme();

    void ctrlTabSwitchesPagesFromAnywhere_data();
    void ctrlTabSwitchesPagesFromAnywhere();
    void tabsSayWhichIsSelected();
    void resetSaysWhatItComputedAgain_data();
    void resetSaysWhatItComputedAgain();
    void settledAverageIsSaidOnce();

private:
    TNeuronModelMainForm& Form() { return *fixture_.form; }
    WindowFixture fixture_;
};

void TestScreenReader::ctrlTabSwitchesPagesFromAnywhere_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("page");
    QTest::addRow("number field") << "SpeedEdit" << 0;
    QTest::addRow("track bar") << "TimeScaleTrackBar" << 3;
    QTest::addRow("output image") << "OutputImage" << 1;
    QTest::addRow("table") << "PSTHStringGrid" << 3;
    QTest::addRow("About text, round to the first page") << "AboutMemo" << 4;
}

// Ctrl+Tab and Ctrl+Shift+Tab change the page wherever the focus is, as a
// click on the tab does: the page change runs and shows its picture.
void TestScreenReader::ctrlTabSwitchesPagesFromAnywhere()
{
    QFETCH(QString, control);
    QFETCH(int, page);
    tessivo::tk::PageControl* pages = Form().NeuronPageControl;
    pages->setCurrentIndex(page);
    auto* widget = Form().findChild<QWidget*>(control);
    QVERIFY(widget);
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    const int next = (page + 1) % pages->count();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), next);
    if (next == 3)
        QCOMPARE(Form().State.ActivePage, tessivo::PSTHPage);
    if (next == 0)
        QCOMPARE(Form().State.ActivePage, tessivo::ReceptiveFieldPage);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentIndex(), page);
    // A number field keeps what it holds: Ctrl+Tab typed nothing into it.
    if (control == "SpeedEdit")
        QCOMPARE(Form().SpeedEdit->text(),
                 tessivo::ui::EntryMemberOf(Form(), tessivo::ui::Entry::Parameter1).edit->text());
}

// Each tab says whether it is the selected one, and says so again when the
// page changes; pressing a tab brings up its page.
void TestScreenReader::tabsSayWhichIsSelected()
{
    tessivo::tk::PageControl* pages = Form().NeuronPageControl;
    QAccessibleInterface* list = Accessible(pages->tabBar());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QCOMPARE(list->childCount(), pages->count());
    for (int current = 0; current < pages->count(); ++current) {
        pages->setCurrentIndex(current);
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* tab = list->child(i);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), pages->tabText(i));
            QVERIFY(tab->state().selectable);
            QCOMPARE(bool(tab->state().selected), i == current);
            QCOMPARE(list->indexOfChild(tab), i);
        }
    }
    QAccessibleInterface* stimulus = list->child(1);
    stimulus->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(Form().State.ActivePage, tessivo::StimulusPage);
}

void TestScreenReader::resetSaysWhatItComputedAgain_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("said");
    QTest::addRow("neuron") << "ResetNeuronButton"
                            << QStringList{"Neuron settings reset. Receptive field computed: ", "PSTH computed: peak "};
    QTest::addRow("stimulus") << "ResetStimulusButton"
                              << QStringList{"Stimulus settings reset. Stimulus computed: circular stimulus",
                                             "PSTH computed: peak "};
    QTest::addRow("PSTH") << "ResetPSTHButton" << QStringList{"PSTH settings reset. PSTH computed: peak "};
    QTest::addRow("experiment") << "ResetCircularExperimentButton"
                                << QStringList{"Circular experiment settings reset: averaging from bin ",
                                               "nothing recomputed."};
}

void TestScreenReader::resetSaysWhatItComputedAgain()
{
    QFETCH(QString, button);
    QFETCH(QStringList, said);
    auto* reset = Form().findChild<QAbstractButton*>(button);
    QVERIFY(reset);
    Form().NeuronPageControl->setCurrentWidget(reset->parentWidget());
    reset->click();
    tessivo::ui::Announcer& line = tessivo::ui::AnnouncerOf(Form());
    QTRY_VERIFY2(line.Said().startsWith(said.first()), qPrintable(line.Said()));
    for (const QString& part : said)
        QVERIFY2(line.Said().contains(part), qPrintable(line.Said()));
}

// With the live window open, a change made in the main window is answered
// by one sentence with the average once it has settled, in the main
// window's line where the user works; a drag's many steps make one.
void TestScreenReader::settledAverageIsSaidOnce()
{
    TNeuronModelMainForm& form = Form();
    form.MenuLiveResponse->trigger();
    QVERIFY(form.LiveResponse && QTest::qWaitForWindowExposed(form.LiveResponse));
    form.activateWindow();
    QTRY_VERIFY(form.isActiveWindow());
    tessivo::ui::Announcer& line = tessivo::ui::AnnouncerOf(form);
    QTRY_VERIFY2(line.Said().startsWith("Average spike frequency: "), qPrintable(line.Said()));

    // Thirteen steps of a drag, 100 ms apart: nothing said while it moves.
    QStringList heard;
    QString last = line.Said();
    QElapsedTimer clock;
    clock.start();
    form.NeuronPageControl->setCurrentIndex(3);
    qint64 lastChange = 0;
    for (int step = 1; step <= 13; ++step) {
        form.SpontaneousActivityTrackBar->SetPosition(step * 5);
        lastChange = clock.elapsed();
        QTest::qWait(100);
        if (line.Said() != last)
            heard << (last = line.Said());
    }
    QVERIFY2(heard.isEmpty(), qPrintable(heard.join(" | ")));
    QTRY_VERIFY(line.Said() != last);
    // Said once the last step had stood its while, not before.
    QVERIFY2(clock.elapsed() - lastChange >= tessivo::ui::LiveResponseWindow::kSettleMilliseconds - 20,
             qPrintable(QString::number(clock.elapsed() - lastChange)));
    QCOMPARE(line.Said(), form.LiveResponse->SettledSaid());
    QVERIFY2(QRegularExpression("^Average spike frequency: -?[0-9.]+ spikes per second$").match(line.Said()).hasMatch(),
             qPrintable(line.Said()));
}

void TestScreenReader::fieldsAndBarsSayWhatTheParameterIs()
{
    for (const tessivo::ui::EntryMember& m : tessivo::ui::EntryMembers(Form())) {
        const auto* caption = Form().findChild<QLabel*>(m.edit->objectName() + "_Label");
        QVERIFY(caption);
        QString expected = caption->text() + ": " + m.parameter->meaning;
        if (*m.parameter->unit)
            expected += QString(", ") + m.parameter->unit;
        QCOMPARE(Accessible(m.edit)->text(QAccessible::Description), expected);
        QCOMPARE(Accessible(m.bar)->text(QAccessible::Description), expected);
    }
    QCOMPARE(Accessible(Form().SpeedEdit)->text(QAccessible::Description),
             QString("Parameter #1: propagation speed of the signal, pixels per time unit"));
}

void TestScreenReader::receptiveFieldDescriptionFollowsEveryNeuronParameter()
{
    Form().NeuronPageControl->setCurrentIndex(0);
    QAccessibleInterface* image = Accessible(Form().OutputImage);
    const QString start = image->text(QAccessible::Description);
    QVERIFY2(start.startsWith("Receptive field of radius 106 pixels: ON centre (green) of radius 30.9 pixels"),
             qPrintable(start));
    QVERIFY2(start.contains("OFF surround (red)"), qPrintable(start));
    // Each neuron parameter typed and entered: the description moves.
    const QList<QPair<tessivo::tk::Edit*, QString>> typed = {{Form().ExponentialDecayEdit, "0.1"},
                                                             {Form().DistanceToSomaEdit, "30"},
                                                             {Form().SpeedEdit, "12"},
                                                             {Form().PeriodEdit, "12"}};
    QString before = start;
    for (const auto& [field, text] : typed) {
        field->setFocus();
        field->SetText(text);
        QTest::keyClick(field, Qt::Key_Return);
        const QString now = image->text(QAccessible::Description);
        QVERIFY2(now != before, qPrintable(field->objectName() + ": " + now));
        before = now;
    }
    // A soma far below the field turns the centre: weights at the middle
    // arrive a half wave late.
    Form().DistanceToSomaEdit->SetText("30");
    Form().PeriodEdit->SetText("5");
    Form().CreateNeuronButtonClick(&Form());
    QVERIFY2(image->text(QAccessible::Description).contains("OFF centre (red)"),
             qPrintable(image->text(QAccessible::Description)));
}

void TestScreenReader::menuItemsTellTheirKeys()
{
    QAccessibleInterface* load = Accessible(Form().menuLoadNeuronParameters);
    QVERIFY(load && load->actionInterface());
    const QStringList actions = load->actionInterface()->actionNames();
    QCOMPARE(actions.size(), 1);
    const QStringList keys = load->actionInterface()->keyBindingsForAction(actions.first());
    const QChar letter =
        static_cast<tessivo::tk::Menu*>(Form().MenuFile)->AccessLetter(Form().menuLoadNeuronParameters);
    const QChar menuLetter = Form().MainMenu1->AccessLetter(Form().MenuFile->menuAction());
    QCOMPARE(keys, QStringList({QString(letter), QString("Alt+%1, %2").arg(menuLetter).arg(letter),
                                QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText)}));
    QCOMPARE(load->text(QAccessible::Name), QString("Load neuron parameters"));
    QCOMPARE(load->role(), QAccessible::MenuItem);
    // An item without window-wide keys still has its letters; a menu of the
    // bar has Alt and its letter.
    QAccessibleInterface* save = Accessible(Form().MenuSavePSTHdata);
    QCOMPARE(save->actionInterface()->keyBindingsForAction(save->actionInterface()->actionNames().first()).value(2),
             QString());
    QAccessibleInterface* file = Accessible(Form().MenuFile->menuAction());
    QCOMPARE(file->text(QAccessible::Accelerator), QString("Alt+%1").arg(menuLetter));
    // Pressing the item through the reader runs the command.
    bool ran = false;
    Form().MenuAbout->OnClick = [&ran](QObject*) { ran = true; };
    QAccessibleInterface* about = Accessible(Form().MenuAbout);
    about->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(ran);
}

void TestScreenReader::computedRadiusIsOnlyReadOnly()
{
    QAccessibleInterface* radius = Accessible(Form().RadiusOfReceptiveFieldEdit);
    QVERIFY(radius->state().readOnly);
    QVERIFY(!radius->state().editable);
    QCOMPARE(radius->text(QAccessible::Value), QString("106"));
    QVERIFY(radius->textInterface());
    QCOMPARE(radius->textInterface()->text(0, radius->textInterface()->characterCount()), QString("106"));
}

void TestScreenReader::neverShownButtonsAreNotInTheTree()
{
    QStringList names;
    Collect(Accessible(&Form()), names);
    QVERIFY(names.contains("Reset neuron settings"));
    for (const char* hidden : {"Create neuron", "Create stimulus", "Calculate peri-stimulus-time-histogram (PSTH)"})
        QVERIFY2(!names.contains(hidden), hidden);
    // Each computation turns its button off and on again; what Qt says of
    // that finds nothing to be delivered to (a reader is sent only events
    // with an interface).
    for (QWidget* hidden : std::initializer_list<QWidget*>{Form().CreateNeuronButton, Form().CreateStimulusButton,
                                                           Form().CalculatePeriStimulusTimeHistogramButton}) {
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(hidden, changed);
        QVERIFY2(!event.accessibleInterface(), qPrintable(hidden->objectName()));
    }
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent shown(Form().ResetNeuronButton, changed);
    QVERIFY(shown.accessibleInterface());
}

void TestScreenReader::enterOnATrackBarComputesWhatItsReleaseDoes_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("said");
    QTest::addRow("PSTH, Enter") << "SpontaneousActivityTrackBar" << 3 << int(Qt::Key_Return) << "PSTH computed: peak ";
    QTest::addRow("PSTH, Space") << "TimeScaleTrackBar" << 3 << int(Qt::Key_Space) << "PSTH computed: peak ";
    QTest::addRow("stimulus") << "RadiusOfStimulusTrackBar" << 1 << int(Qt::Key_Return)
                              << "Stimulus computed: circular stimulus of radius 37 pixels";
    QTest::addRow("receptive field") << "DistanceToSomaTrackBar" << 0 << int(Qt::Key_Enter)
                                     << "Receptive field computed: ON centre of radius ";
}

void TestScreenReader::enterOnATrackBarComputesWhatItsReleaseDoes()
{
    QFETCH(QString, bar);
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(QString, said);
    Form().NeuronPageControl->setCurrentIndex(page);
    auto* slider = Form().findChild<tessivo::tk::TrackBar*>(bar);
    QVERIFY(slider);
    QAccessibleInterface* image = Accessible(Form().OutputImage);
    const QString before = image->text(QAccessible::Description);
    tessivo::ui::Announcer& line = tessivo::ui::AnnouncerOf(Form());
    QTest::qWait(20); // anything said before is out
    const QString saidBefore = line.Said();
    int computed = 0;
    slider->OnMouseUp = [&computed, old = slider->OnMouseUp](QObject* sender, Qt::MouseButton button,
                                                             Qt::KeyboardModifiers shift, int x, int y) {
        ++computed;
        old(sender, button, shift, x, y);
    };
    slider->setFocus();
    QTRY_VERIFY(slider->hasFocus());
    // The arrow key changes the value and computes nothing; the picture is
    // said to be for the value before.
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(computed, 0);
    QTest::qWait(20);
    QCOMPARE(line.Said(), saidBefore);
    const QString pending = image->text(QAccessible::Description);
    QVERIFY2(pending.startsWith(before) && pending.contains("press Enter on the bar to compute"), qPrintable(pending));
    // Enter (or Space) runs what a release runs.
    QTest::keyClick(slider, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(computed, 1);
    QTRY_VERIFY2(line.Said().startsWith(said), qPrintable(line.Said()));
    QVERIFY2(!image->text(QAccessible::Description).contains("press Enter"),
             qPrintable(image->text(QAccessible::Description)));
    QCOMPARE(Accessible(&line)->role(), QAccessible::Notification);
    QCOMPARE(Accessible(&line)->text(QAccessible::Name), line.Said());
}

void TestScreenReader::experimentIsAnnouncedAndKeepsTheFocus()
{
    Form().NeuronPageControl->setCurrentIndex(2);
    tessivo::tk::Button* run = Form().CircularStimulusOfVariableRadiusExperimentButton;
    tessivo::tk::Button* stop = Form().StopCircularStimulusOfVariableRadiusExperimentButton;
    run->setFocus();
    QTRY_VERIFY(run->hasFocus());
    // During the run the keyboard is on Stop, which is on; a Space there
    // stops the run.
    QWidget* focusedDuringRun = nullptr;
    bool stopEnabled = false;
    Form().RadiusOfStimulusTrackBar->OnChange = [&, old = Form().RadiusOfStimulusTrackBar->OnChange](QObject* sender) {
        old(sender);
        if (Form().ExperimentRunning && !focusedDuringRun) {
            focusedDuringRun = QApplication::focusWidget();
            stopEnabled = stop->isEnabled();
        }
    };
    QTest::keyClick(run, Qt::Key_Space);
    // The run steps from the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!Form().ExperimentRunning, 60000);
    QCOMPARE(focusedDuringRun, static_cast<QWidget*>(stop));
    QVERIFY(stopEnabled);
    QVERIFY(run->hasFocus() && run->isEnabled());
    tessivo::ui::Announcer& line = tessivo::ui::AnnouncerOf(Form());
    QTRY_VERIFY2(line.Said().startsWith("Experiment finished: peak at radius "), qPrintable(line.Said()));

    // Stopped at its third step.
    Form().RadiusOfStimulusTrackBar->OnChange = [&, old = Form().RadiusOfStimulusTrackBar->OnChange](QObject* sender) {
        old(sender);
        if (Form().ExperimentRunning && Form().RadiusOfStimulusTrackBar->Position() == 3)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    };
    QTest::keyClick(run, Qt::Key_Space);
    QTRY_VERIFY2(line.Said().startsWith("Experiment stopped at radius "), qPrintable(line.Said()));
    QVERIFY(run->hasFocus());
}

namespace {

QPalette DarkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Mid, QColor(0x3a, 0x3a, 0x3a));
    // A light theme's highlight kept in a dark one: 1.45:1 on the window.
    p.setColor(QPalette::Highlight, QColor(0x1f, 0x5f, 0x99));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

QPalette HighContrastPalette()
{
    QPalette p(Qt::white, Qt::black);
    // White on black throughout, buttons too.
    p.setColor(QPalette::Button, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Highlight, Qt::yellow);
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// The pixels of a band `width` wide along each edge, halfway along it.
QList<QColor> EdgeBand(const QImage& image, int width)
{
    QList<QColor> band;
    for (int i = 0; i < width; ++i) {
        band << image.pixelColor(i, image.height() / 2) << image.pixelColor(image.width() - 1 - i, image.height() / 2)
             << image.pixelColor(image.width() / 2, i) << image.pixelColor(image.width() / 2, image.height() - 1 - i);
    }
    return band;
}

} // namespace

void TestScreenReader::focusFrameStandsOutInEveryTheme_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("ownHighlight");
    QTest::addRow("light") << QApplication::style()->standardPalette() << true;
    QTest::addRow("dark") << DarkPalette() << false;
    QTest::addRow("high contrast") << HighContrastPalette() << true;
}

void TestScreenReader::focusFrameStandsOutInEveryTheme()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, ownHighlight);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    // A window made under the theme (a running application passes a new
    // theme on to its windows; a test has no running event loop).
    fixture_.End();
    fixture_.Begin();
    QVERIFY(fixture_.Start());
    const QColor window = palette.color(QPalette::Window);
    const QColor focus = tessivo::ui::FocusColour(QApplication::palette());
    QVERIFY(tessivo::ui::ContrastRatio(focus, window) >= 3.0);
    // The theme's highlight where it stands out, another only where not.
    QCOMPARE(focus == palette.color(QPalette::Highlight), ownHighlight);
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), palette.color(QPalette::Highlight));

    Form().NeuronPageControl->setCurrentIndex(0);
    // The colours a frame is drawn on, as measured: the window, a page
    // (a shade lighter in some styles), a field or a table, a button.
    const QPalette& shown = QApplication::palette();
    const QColor under[] = {window, window.lighter(110), shown.color(QPalette::Base), shown.color(QPalette::Button)};
    QStringList measured;
    for (const QColor& background : under)
        measured << background.name() + " " + QString::number(tessivo::ui::ContrastRatio(focus, background), 'f', 2);
    qInfo("focus frame %s against %s", qPrintable(focus.name()), qPrintable(measured.join(", ")));
    for (const QColor& background : under)
        QVERIFY2(tessivo::ui::ContrastRatio(focus, background) >= 3.0,
                 qPrintable(focus.name() + " on " + background.name() + ": "
                            + QString::number(tessivo::ui::ContrastRatio(focus, background), 'f', 2)));
    const QList<QWidget*> controls = {Form().SpeedEdit, Form().SpeedTrackBar, Form().ResetNeuronButton,
                                      Form().RadiusOfReceptiveFieldEdit};
    for (QWidget* control : controls) {
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
        // Drawn: a frame two pixels wide all round, in the focus colour;
        // what lies just inside it is the control's own colour.
        const QImage grabbed = control->grab().toImage();
        for (const QColor& pixel : EdgeBand(grabbed, 2)) {
            QVERIFY2(tessivo::ui::ContrastRatio(pixel, window) >= 3.0,
                     qPrintable(control->objectName() + " " + pixel.name()));
            QCOMPARE(pixel.rgb(), focus.rgb());
        }
        const QColor inside = grabbed.pixelColor(2, grabbed.height() / 2);
        QVERIFY2(tessivo::ui::ContrastRatio(focus, inside) >= 3.0,
                 qPrintable(control->objectName() + " on " + inside.name()));
    }
    // The tables too: the same two-pixel frame, on their pages.
    for (QWidget* table :
         QList<QWidget*>{Form().PSTHStringGrid, Form().CircularStimulusOfVariableRadiusExperimentStringGrid}) {
        for (QWidget* page = table->parentWidget(); page; page = page->parentWidget())
            if (const int index = Form().NeuronPageControl->indexOf(page); index >= 0)
                Form().NeuronPageControl->setCurrentIndex(index);
        QTRY_VERIFY(table->isVisible());
        table->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(table->hasFocus());
        const QImage grabbed = table->grab().toImage();
        for (const QColor& pixel : EdgeBand(grabbed, 2))
            QVERIFY2(pixel.rgb() == focus.rgb(), qPrintable(table->objectName() + " " + pixel.name()));
    }
    Form().NeuronPageControl->setCurrentIndex(0);
    // An edit field without the focus still shows where it is.
    Form().ResetNeuronButton->setFocus();
    QTRY_VERIFY(!Form().SpeedEdit->hasFocus());
    for (const QColor& pixel : EdgeBand(Form().SpeedEdit->grab().toImage(), 1))
        QVERIFY2(tessivo::ui::ContrastRatio(pixel, window) >= 3.0, qPrintable(pixel.name()));
}

QTEST_MAIN(TestScreenReader)
#include "tst_screen_reader.moc"

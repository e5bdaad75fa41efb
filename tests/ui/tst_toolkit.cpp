// The controls of ui/toolkit/tk_*.h: when their handlers run, and when not.

#include "ui_test_env.h"
#include "fake_dialogs.h"

#include "model/errors.h"
#include "ui/toolkit/tk_buttons.h"
#include "ui/toolkit/tk_pagecontrol.h"
#include "ui/toolkit/tk_trackbar.h"
#include "ui/toolkit/tk_widgets.h"

#include <QPicture>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <limits>

using namespace tessivo::tk;

namespace {

// Marks a bound that trackBarRange must not set. No row uses the smallest int as a real bound.
constexpr int kKeep = std::numeric_limits<int>::min();

// Where the slider's handle is drawn, in the slider's coordinates.
QRect HandleRect(const TrackBar& bar)
{
    // This rebuilds the style option as a horizontal slider fills it for painting, so
    // subControlRect places the handle exactly where the style draws it. sliderPosition, not
    // value, decides the place.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar.orientation();
    option.maximum = bar.maximum();
    option.minimum = bar.minimum();
    option.tickPosition = bar.tickPosition();
    option.tickInterval = bar.tickInterval();
    option.upsideDown = false;
    option.direction = bar.layoutDirection();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    return bar.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &bar);
}

// A shown top-level window holding the widgets under test, stacked.
class Host : public QWidget {
public:
    // The fixed size gives the controls real widths, so the drags and clicks in the tests land on
    // them.
    Host()
    {
        setLayout(new QVBoxLayout);
        resize(400, 300);
    }
    // The layout makes the host the widget's parent, so the host deletes every widget added this
    // way.
    template <typename W>
    W* Add(W* widget)
    {
        layout()->addWidget(widget);
        return widget;
    }
    // Mouse and key events sent by QTest need an exposed window. The result is false when the
    // window never became exposed.
    bool ShowAndWait()
    {
        show();
        return QTest::qWaitForWindowExposed(this);
    }
};

} // namespace

class TestToolkit : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOffscreenWithoutDisplay(); }

private slots:
    // A fresh set of fake dialogs for each test, so the recorded messages start empty.
    void init() { dialogs_ = std::make_unique<InstalledFakeDialogs>(); }
    void cleanup() { dialogs_.reset(); }

    void trackBarSetPosition_data();
    void trackBarSetPosition();
    void trackBarHandlerRunsBeforeSetterReturns();
    void trackBarRange_data();
    void trackBarRange();
    void trackBarProgramErrorReachesCaller();
    void trackBarTicksLookAsTheStyleDrawsThem_data();
    void trackBarTicksLookAsTheStyleDrawsThem();
    void trackBarPaintingCostsNoMoreThanItsWidth();
    void trackBarUserMovesRunChangeThenMouseUp_data();
    void trackBarUserMovesRunChangeThenMouseUp();
    void trackBarKeyboardMoveRunsNoMouseUp();
    void trackBarUserErrorIsShownAndLoopGoesOn();

    void radioButton_data();
    void radioButton();
    void checkBox_data();
    void checkBox();

    void pageControlFromCodeRunsNothing();
    void pageControlUserChangeRunsHandler();

    void handlersDetachAndReattach();
    void handlerMayDetachItselfWhileRunning();

    void timerTicksUntilDisabledByItsHandler();
    void stringGridCountsHeadingRow();
    void stringGridBatchIsOneChange();
    void imageViewKeepsItsOwnCopy();
    void imageViewBlackPictureIsMadeWhenUsed();

private:
    std::unique_ptr<InstalledFakeDialogs> dialogs_;
};

// ---------------------------------------------------------------- track bar

void TestToolkit::trackBarSetPosition_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("changes");

    // Each row sets the range, moves to start before a handler is attached, then sets the position
    // and counts the changes. Only a move that ends on a different position runs OnChange.
    QTest::addRow("moves inside the range") << 0 << 10 << 5 << 7 << 7 << 1;
    QTest::addRow("same position runs nothing") << 0 << 10 << 5 << 5 << 5 << 0;
    QTest::addRow("below the minimum clamps") << 0 << 10 << 5 << -3 << 0 << 1;
    QTest::addRow("above the maximum clamps") << 0 << 10 << 5 << 15 << 10 << 1;
    // Start 10, set 99: the value is clamped to 10, which is the current position, so no change
    // runs.
    QTest::addRow("clamped onto the current position runs nothing") << 0 << 10 << 10 << 99 << 10 << 0;
    QTest::addRow("negative range") << -250 << 250 << 0 << -251 << -250 << 1;
    // Range 1..1000 with start 300: moving to the minimum of 1 counts as one change.
    QTest::addRow("to the minimum") << 1 << 1000 << 300 << 1 << 1 << 1;
}

void TestToolkit::trackBarSetPosition()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(int, set);
    QFETCH(int, position);
    QFETCH(int, changes);

    TrackBar bar;
    bar.SetMin(minimum);
    bar.SetMax(maximum);
    bar.SetPosition(start);
    QCOMPARE(bar.Position(), start);

    int calls = 0;
    // Every call must name the bar itself as sender.
    bar.OnChange = [&](QObject* sender) {
        QCOMPARE(sender, &bar);
        ++calls;
    };
    bar.SetPosition(set);
    QCOMPARE(bar.Position(), position);
    QCOMPARE(calls, changes);
}

void TestToolkit::trackBarHandlerRunsBeforeSetterReturns()
{
    TrackBar bar;
    bar.SetMax(26);
    QList<int> seen;
    bar.OnChange = [&](QObject*) { seen << bar.Position(); };
    bar.SetPosition(11);
    QCOMPARE(seen, QList<int>{11});
    // A handler that moves its own bar again runs again, nested.
    bar.OnChange = [&](QObject*) {
        seen << bar.Position();
        if (bar.Position() == 3)
            bar.SetPosition(4);
    };
    bar.SetPosition(3);
    QCOMPARE(seen, (QList<int>{11, 3, 4}));
    QCOMPARE(bar.Position(), 4);
}

void TestToolkit::trackBarRange_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("newMinimum");
    QTest::addColumn<int>("newMaximum");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");

    // The bar starts at 0 .. 100; kKeep leaves that bound alone.
    QTest::addRow("maximum below the position") << 60 << 0 << 40 << 0 << 40 << 40;
    QTest::addRow("minimum above the position") << 10 << 30 << 100 << 30 << 100 << 30;
    QTest::addRow("widening keeps the position") << 60 << -10 << 500 << -10 << 500 << 60;
    // Min 150 with the max of 100 kept: the max is raised to 150 and the position to 150.
    QTest::addRow("minimum above the maximum raises it") << 60 << 150 << kKeep << 150 << 150 << 150;
    QTest::addRow("maximum below the minimum lowers it") << 60 << kKeep << -20 << -20 << -20 << -20;
    // Min 150 first raises the max to 150, then a max of 100 lowers the min to 100, and the
    // position follows to 100.
    QTest::addRow("minimum then a lower maximum") << 60 << 150 << 100 << 100 << 100 << 100;
    QTest::addRow("collapsed to zero") << 60 << 0 << 0 << 0 << 0 << 0;
}

void TestToolkit::trackBarRange()
{
    QFETCH(int, start);
    QFETCH(int, newMinimum);
    QFETCH(int, newMaximum);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, position);

    TrackBar bar;
    bar.SetMax(100);
    bar.SetPosition(start);
    int calls = 0;
    bar.OnChange = [&](QObject*) { ++calls; };
    // Neither OnChange nor QAbstractSlider::valueChanged may fire when a range change moves the
    // position.
    QSignalSpy valueSpy(&bar, &QAbstractSlider::valueChanged);

    if (newMinimum != kKeep)
        bar.SetMin(newMinimum);
    if (newMaximum != kKeep)
        bar.SetMax(newMaximum);
    QCOMPARE(bar.Min(), minimum);
    QCOMPARE(bar.Max(), maximum);
    QCOMPARE(bar.Position(), position);
    QCOMPARE(calls, 0);
    QCOMPARE(valueSpy.count(), 0);

    // A new tick frequency changes only the drawing and runs no handler.
    bar.SetFrequency(10);
    QCOMPARE(bar.Frequency(), 10);
    QCOMPARE(calls, 0);
}

void TestToolkit::trackBarTicksLookAsTheStyleDrawsThem_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("position");

    // Positions range from fewer than the 501 pixels of width to more than a hundred times as
    // many, at several tick steps.
    QTest::addRow("ticks apart") << 0 << 195 << 1 << 40;
    QTest::addRow("ticks apart, every tenth") << 0 << 600 << 10 << 36;
    QTest::addRow("a tick a pixel or closer") << 0 << 484 << 1 << 484;
    QTest::addRow("many positions") << 0 << 58645 << 1 << 1000;
    QTest::addRow("many positions, every fiftieth") << 1 << 58645 << 50 << 58645;
    // 60000 is not a multiple of 7, so the last tick falls short of the maximum.
    QTest::addRow("negative minimum, no tick at the maximum") << -30000 << 30000 << 7 << 0;
    // The step of 2 overshoots 58645 at 58646; in the next row 58644 is 19548 steps of 3 exactly.
    QTest::addRow("last step just past the maximum") << 0 << 58645 << 2 << 7;
    QTest::addRow("last step on the maximum") << 0 << 58644 << 3 << 58644;
}

// However many positions a bar has, it looks as the style draws it.
void TestToolkit::trackBarTicksLookAsTheStyleDrawsThem()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, frequency);
    QFETCH(int, position);
    // The plain QSlider is given only a horizontal orientation and ticks below. The TrackBar must
    // draw the same pixels with its defaults at the same range, step, value and size.
    TrackBar bar;
    QSlider plain(Qt::Horizontal);
    plain.setTickPosition(QSlider::TicksBelow);
    for (QSlider* slider : {static_cast<QSlider*>(&bar), &plain}) {
        slider->setRange(minimum, maximum);
        slider->setTickInterval(frequency);
        slider->setValue(position);
        slider->resize(501, 46);
    }
    // Fusion's first painting of a slider differs from every later one.
    bar.grab();
    plain.grab();
    QCOMPARE(bar.grab().toImage(), plain.grab().toImage());
}

// The picture a bar paints grows with its width, not with its positions.
void TestToolkit::trackBarPaintingCostsNoMoreThanItsWidth()
{
    // Records one painting of a bar with a tick at every position. QPicture::size is the byte
    // count of the recorded commands.
    auto recorded = [](int maximum) {
        TrackBar bar;
        bar.SetMax(maximum);
        bar.SetFrequency(1);
        bar.resize(501, 46);
        QPicture picture;
        bar.render(&picture);
        return picture.size();
    };
    // The baseline is 501 positions on a 501-pixel bar, about one tick per pixel. 195 positions
    // may cost no more than that, and 58645 positions no more than 10% above it.
    const uint tickAPixel = recorded(501);
    QVERIFY(recorded(195) <= tickAPixel);
    QVERIFY2(recorded(58645) <= tickAPixel + tickAPixel / 10,
             qPrintable(QString("%1 bytes against %2").arg(recorded(58645)).arg(tickAPixel)));
}

void TestToolkit::trackBarProgramErrorReachesCaller()
{
    // A bar moved by the program is part of the handler that moved it: an
    // error in its change handler stops that handler, and nobody else shows it.
    TrackBar bar;
    bar.SetMax(10);
    // The position is already 4 when the handler throws, and the exception does not undo the move.
    bar.OnChange = [](QObject*) { throw tessivo::MathError(tessivo::kDivisionByZeroMessage); };
    QVERIFY_THROWS_EXCEPTION(tessivo::MathError, bar.SetPosition(4));
    QCOMPARE(bar.Position(), 4);
    QVERIFY(dialogs_->messages.isEmpty());
}

void TestToolkit::trackBarUserMovesRunChangeThenMouseUp_data()
{
    QTest::addColumn<QString>("gesture");
    // Each gesture must give one or more changes and then exactly one mouse-up, which comes last.
    QTest::addRow("drag the handle") << "drag";
    QTest::addRow("drag released outside the bar") << "dragOutside";
    QTest::addRow("click on the groove") << "click";
}

void TestToolkit::trackBarUserMovesRunChangeThenMouseUp()
{
    QFETCH(QString, gesture);

    Host host;
    auto* bar = host.Add(new TrackBar);
    bar->SetMax(100);
    bar->SetPosition(0);
    QVERIFY(host.ShowAndWait());

    QStringList events;
    // Each change and the mouse-up log the position at the moment they run.
    bar->OnChange = [&](QObject*) { events << QStringLiteral("change %1").arg(bar->Position()); };
    bar->OnMouseUp = [&](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        QCOMPARE(sender, bar);
        QCOMPARE(button, Qt::LeftButton);
        events << QStringLiteral("up %1").arg(bar->Position());
    };

    const QRect handle = HandleRect(*bar);
    const int y = handle.center().y();
    // The click lands 5 pixels inside the bar's right end on the groove, away from the handle at
    // position 0.
    if (gesture == "click") {
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, y));
    } else {
        QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
        // The drag moves in 20-pixel steps up to half the bar's width. For dragOutside the release
        // is 200 pixels below the bar.
        for (int x = handle.center().x() + 20; x < bar->width() / 2; x += 20)
            QTest::mouseMove(bar, QPoint(x, y));
        const QPoint end = gesture == "drag" ? QPoint(bar->width() / 2, y) : QPoint(bar->width() / 2, y + 200);
        QTest::mouseMove(bar, end);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
    }

    QVERIFY2(events.size() >= 2, qPrintable(events.join(", ")));
    QVERIFY2(events.last().startsWith("up "), qPrintable(events.join(", ")));
    QCOMPARE(events.filter(QRegularExpression("^up ")).size(), 1);
    // The release reports the position the last change left.
    const QString lastChange = events.at(events.size() - 2);
    QVERIFY(lastChange.startsWith("change "));
    QCOMPARE(events.last().mid(3), lastChange.mid(7));
    QVERIFY(bar->Position() > 0);
}

void TestToolkit::trackBarKeyboardMoveRunsNoMouseUp()
{
    Host host;
    auto* bar = host.Add(new TrackBar);
    bar->SetMax(100);
    bar->SetPosition(50);
    QVERIFY(host.ShowAndWait());
    int changes = 0;
    int ups = 0;
    bar->OnChange = [&](QObject*) { ++changes; };
    bar->OnMouseUp = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++ups; };
    // Two Right presses move 50 to 52, one step each, with two changes and no mouse-up.
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->Position(), 52);
    QCOMPARE(changes, 2);
    QCOMPARE(ups, 0);
}

void TestToolkit::trackBarUserErrorIsShownAndLoopGoesOn()
{
    Host host;
    auto* bar = host.Add(new TrackBar);
    bar->SetMax(100);
    QVERIFY(host.ShowAndWait());
    int changes = 0;
    bar->OnChange = [&](QObject*) {
        ++changes;
        // An error thrown from a handler that the user started is shown in a dialog. The event
        // loop goes on, so the second key press still runs the handler and the bar still moves to
        // 2.
        throw tessivo::ConversionError("\"x\" is an invalid float");
    };
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(changes, 2);
    QCOMPARE(dialogs_->messages, (QStringList{"\"x\" is an invalid float", "\"x\" is an invalid float"}));
    QCOMPARE(bar->Position(), 2);
}

// ---------------------------------------------------------------- radio buttons, check box

void TestToolkit::radioButton_data()
{
    // action is a comma-separated list of steps: "user X" clicks X, "program X" checks X from
    // code, "program uncheck X" unchecks it, and "key down" presses Down on the circular button.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("circularChecked");
    QTest::addColumn<bool>("gratingChecked");
    QTest::addColumn<QString>("clicks");

    // The circular button starts checked.
    QTest::addRow("user checks the other") << "user grating" << false << true << "grating";
    // A check set from code runs OnClick just as a user click does, but only on the button that
    // becomes checked.
    QTest::addRow("program checks the other") << "program grating" << false << true << "grating";
    QTest::addRow("user clicks the checked one") << "user circular" << true << false << "";
    QTest::addRow("program checks the checked one") << "program circular" << true << false << "";
    // Unchecking from code leaves neither button checked, and it runs no handler.
    QTest::addRow("program unchecks the checked one") << "program uncheck circular" << false << false << "";
    QTest::addRow("user goes there and back") << "user grating,user circular" << true << false << "grating,circular";
    // The arrow key moves the check to the grating button and runs its OnClick.
    QTest::addRow("arrow key moves the check") << "key down" << false << true << "grating";
}

void TestToolkit::radioButton()
{
    QFETCH(QString, action);
    QFETCH(bool, circularChecked);
    QFETCH(bool, gratingChecked);
    QFETCH(QString, clicks);

    Host host;
    auto* circular = host.Add(new RadioButton("Circular stimulus"));
    auto* grating = host.Add(new RadioButton("Grating stimulus"));
    circular->SetChecked(true);
    QVERIFY(host.ShowAndWait());

    QStringList seen;
    // The handler checks that its button is already checked when it runs.
    circular->OnClick = [&](QObject* sender) {
        QCOMPARE(sender, circular);
        QVERIFY(circular->Checked());
        seen << "circular";
    };
    grating->OnClick = [&](QObject* sender) {
        QCOMPARE(sender, grating);
        QVERIFY(grating->Checked());
        seen << "grating";
    };

    for (const QString& step : action.split(',')) {
        RadioButton* target = step.endsWith("grating") ? grating : circular;
        if (step.startsWith("user"))
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
        else if (step.startsWith("program uncheck"))
            target->SetChecked(false);
        else if (step.startsWith("program"))
            target->SetChecked(true);
        else if (step == "key down") {
            // The key goes to the focused button, so the circular button takes the focus first.
            circular->setFocus();
            QTest::keyClick(circular, Qt::Key_Down);
        }
    }
    QCOMPARE(circular->Checked(), circularChecked);
    QCOMPARE(grating->Checked(), gratingChecked);
    QCOMPARE(seen.join(','), clicks);
}

void TestToolkit::checkBox_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("clicks");

    QTest::addRow("program ticks") << false << "on" << true << 1;
    QTest::addRow("program unticks") << true << "off" << false << 1;
    QTest::addRow("program sets the same state") << true << "on" << true << 0;
    QTest::addRow("user clicks") << false << "click" << true << 1;
    QTest::addRow("user clicks twice") << false << "click,click" << false << 2;
    // Start unticked. "on" ticks it (call 1), the click unticks it (call 2), and the two "off"
    // steps change nothing, so the box ends unticked after two calls.
    QTest::addRow("mixed") << false << "on,click,off,off" << false << 2;
}

void TestToolkit::checkBox()
{
    QFETCH(bool, start);
    QFETCH(QString, actions);
    QFETCH(bool, checked);
    QFETCH(int, clicks);

    Host host;
    auto* box = host.Add(new CheckBox("Inverted stimulus"));
    box->SetChecked(start);
    QVERIFY(host.ShowAndWait());
    int calls = 0;
    QList<bool> states;
    box->OnClick = [&](QObject*) {
        ++calls;
        states << box->Checked();
    };
    for (const QString& action : actions.split(',')) {
        if (action == "click")
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        else
            box->SetChecked(action == "on");
    }
    QCOMPARE(box->Checked(), checked);
    QCOMPARE(calls, clicks);
    // Every call saw a new state.
    for (int i = 1; i < states.size(); ++i)
        QVERIFY(states[i] != states[i - 1]);
}

// ---------------------------------------------------------------- page control

void TestToolkit::pageControlFromCodeRunsNothing()
{
    // The control is never shown. Pages set from code, by widget or by index, must never run
    // OnChange.
    PageControl pages;
    QWidget* first = pages.AddPage("First");
    QWidget* second = pages.AddPage("Second");
    pages.AddPage("Third");
    int calls = 0;
    pages.OnChange = [&](QObject*) { ++calls; };
    pages.SetActivePage(second);
    QCOMPARE(pages.ActivePage(), second);
    pages.SetActivePageIndex(2);
    QCOMPARE(pages.ActivePageIndex(), 2);
    pages.SetActivePage(first);
    QCOMPARE(pages.ActivePageIndex(), 0);
    QCOMPARE(calls, 0);
}

void TestToolkit::pageControlUserChangeRunsHandler()
{
    Host host;
    auto* pages = host.Add(new PageControl);
    pages->AddPage("First");
    pages->AddPage("Second");
    pages->AddPage("Third");
    QVERIFY(host.ShowAndWait());

    QList<int> seen;
    pages->OnChange = [&](QObject* sender) {
        QCOMPARE(sender, pages);
        seen << pages->ActivePageIndex();
    };
    QTabBar* tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCOMPARE(seen, QList<int>{2});
    // The tab already shown is no change.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCOMPARE(seen, QList<int>{2});
    // The keyboard is the user too.
    QTest::keyClick(tabs, Qt::Key_Left);
    QCOMPARE(seen, (QList<int>{2, 1}));
}

// ---------------------------------------------------------------- detach and re-attach

void TestToolkit::handlersDetachAndReattach()
{
    Host host;
    auto* pages = host.Add(new PageControl);
    pages->AddPage("First");
    pages->AddPage("Second");
    auto* circular = host.Add(new RadioButton("Circular"));
    auto* grating = host.Add(new RadioButton("Grating"));
    auto* bar = host.Add(new TrackBar);
    bar->SetMax(10);
    circular->SetChecked(true);
    QVERIFY(host.ShowAndWait());

    QStringList seen;
    pages->OnChange = [&](QObject*) { seen << "page"; };
    grating->OnClick = [&](QObject*) { seen << "grating"; };
    circular->OnClick = [&](QObject*) { seen << "circular"; };
    bar->OnChange = [&](QObject*) { seen << "bar"; };

    // Held aside, the handlers run for nobody.
    NotifyEvent heldPage = std::exchange(pages->OnChange, nullptr);
    NotifyEvent heldGrating = std::exchange(grating->OnClick, nullptr);
    NotifyEvent heldCircular = std::exchange(circular->OnClick, nullptr);
    NotifyEvent heldBar = std::exchange(bar->OnChange, nullptr);
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    QTest::mouseClick(grating, Qt::LeftButton, {}, QPoint(8, grating->height() / 2));
    bar->SetPosition(3);
    QVERIFY(seen.isEmpty());
    QCOMPARE(pages->ActivePageIndex(), 1);
    QVERIFY(grating->Checked());

    // Given back, they run again.
    pages->OnChange = heldPage;
    grating->OnClick = heldGrating;
    circular->OnClick = heldCircular;
    bar->OnChange = heldBar;
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
    circular->SetChecked(true);
    bar->SetPosition(4);
    QCOMPARE(seen, (QStringList{"page", "circular", "bar"}));
}

void TestToolkit::handlerMayDetachItselfWhileRunning()
{
    TrackBar bar;
    bar.SetMax(10);
    int calls = 0;
    QString captured = "still here";
    // captured is a copy held inside the closure and is read after the handler has cleared its own
    // slot. The second SetPosition finds no handler, so calls stays 1.
    bar.OnChange = [&bar, &calls, captured](QObject*) {
        bar.OnChange = nullptr; // destroys the stored function, not the running copy
        ++calls;
        QCOMPARE(captured, QString("still here"));
    };
    bar.SetPosition(1);
    bar.SetPosition(2);
    QCOMPARE(calls, 1);
}

// ---------------------------------------------------------------- the rest

void TestToolkit::timerTicksUntilDisabledByItsHandler()
{
    Timer timer;
    // A new Timer is disabled, and its 10 ms interval starts only once it is enabled.
    timer.SetInterval(10);
    QVERIFY(!timer.Enabled());
    int ticks = 0;
    timer.OnTimer = [&](QObject* sender) {
        QCOMPARE(sender, &timer);
        if (++ticks == 3)
            timer.SetEnabled(false);
    };
    timer.SetEnabled(true);
    QTRY_COMPARE(ticks, 3);
    QVERIFY(!timer.Enabled());
    // This waits for about five more intervals, in which a disabled timer must not tick.
    QTest::qWait(50);
    QCOMPARE(ticks, 3);
}

void TestToolkit::stringGridCountsHeadingRow()
{
    StringGrid grid;
    grid.SetColCount(2);
    // RowCount includes the heading row, which the model keeps as header data, so 1025 grid rows
    // give 1024 model rows. Cells are addressed as column, then row: grid row r is model row r -
    // 1.
    grid.SetRowCount(1025);
    const QAbstractItemModel& cells = *grid.model();
    QCOMPARE(grid.RowCount(), 1025);
    QCOMPARE(cells.rowCount(), 1024);
    QCOMPARE(grid.ColCount(), 2);
    QCOMPARE(grid.ColWidth(0), StringGrid::kDefaultColWidth);

    grid.SetCell(0, 0, "Time");
    grid.SetCell(1, 0, "Spike frequency");
    grid.SetCell(0, 1, "1");
    grid.SetCell(1, 1024, "12.5");
    QCOMPARE(cells.headerData(0, Qt::Horizontal).toString(), QString("Time"));
    QCOMPARE(grid.Cell(1, 0), QString("Spike frequency"));
    QCOMPARE(cells.index(0, 0).data().toString(), QString("1"));
    QCOMPARE(grid.Cell(1, 1024), QString("12.5"));
    // Row 1025 lies past the last row, and reading it gives an empty string.
    QCOMPARE(grid.Cell(1, 1025), QString());
    // The fixed column cannot be selected, and shows the header's colours;
    // the data column can be selected; nothing can be edited.
    QVERIFY(!(cells.flags(cells.index(5, 0)) & Qt::ItemIsSelectable));
    QVERIFY(cells.flags(cells.index(5, 1)) & Qt::ItemIsSelectable);
    QVERIFY(!(cells.flags(cells.index(5, 1)) & Qt::ItemIsEditable));
    QCOMPARE(cells.index(5, 0).data(Qt::BackgroundRole).value<QBrush>(), grid.palette().brush(QPalette::Button));
    QVERIFY(!cells.index(5, 1).data(Qt::BackgroundRole).isValid());

    // Fewer rows drop their texts: grown again, the rows come back empty.
    grid.SetRowCount(3);
    QCOMPARE(grid.Cell(0, 1), QString("1"));
    grid.SetRowCount(1025);
    QCOMPARE(grid.Cell(1, 1024), QString());
}

// Cells set in a batch reach the view as one change, covering all of them.
void TestToolkit::stringGridBatchIsOneChange()
{
    StringGrid grid;
    // 101 grid rows give model rows 0..99.
    grid.SetRowCount(101);
    QList<QPair<QModelIndex, QModelIndex>> changes;
    QObject::connect(grid.model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         changes.append({from, to});
                     });
    grid.SetCell(1, 7, "x");
    QCOMPARE(changes.size(), 1);
    changes.clear();
    {
        const StringGrid::Batch batch(grid);
        for (int row = 3; row <= 40; ++row)
            grid.SetCell(1, row, QString::number(row));
        grid.SetCell(0, 12, "first column");
        QVERIFY(changes.isEmpty());
    }
    QCOMPARE(changes.size(), 1);
    // Grid rows 3..40 in column 1 and grid row 12 in column 0 are covered by one rectangle, from
    // model row 2, column 0 to model row 39, column 1.
    QCOMPARE(changes[0].first, grid.model()->index(2, 0));
    QCOMPARE(changes[0].second, grid.model()->index(39, 1));
    QCOMPARE(grid.Cell(1, 40), QString("40"));
    // A batch that changes nothing says nothing.
    changes.clear();
    {
        const StringGrid::Batch batch(grid);
        // Writing the text a cell already holds is no change.
        grid.SetCell(1, 40, "40");
    }
    QVERIFY(changes.isEmpty());
}

void TestToolkit::imageViewKeepsItsOwnCopy()
{
    QImage source(500, 500, QImage::Format_RGB888);
    source.fill(Qt::green);
    ImageView view;
    // The view keeps its own copy, so refilling the source afterwards does not reach it.
    view.SetPicture(source);
    source.fill(Qt::red);
    QCOMPARE(view.Picture().pixelColor(10, 10), QColor(Qt::green));
    // Writing through the view's picture changes the view only, and the source stays red.
    view.Picture().setPixelColor(10, 10, Qt::blue);
    QCOMPARE(source.pixelColor(10, 10), QColor(Qt::red));
}

// A black picture shows black before it exists, and is a real black picture
// of its size and format for whoever reads or draws on it.
void TestToolkit::imageViewBlackPictureIsMadeWhenUsed()
{
    ImageView view;
    view.resize(60, 50);
    QImage old(40, 30, QImage::Format_RGB888);
    old.fill(Qt::green);
    view.SetPicture(old);
    // The view is 60 x 50 and the picture 40 x 30. (39, 29) is the picture's last pixel and must
    // be black; (45, 35) lies outside the picture and shows the window colour.
    view.SetBlackPicture(QSize(40, 30), QImage::Format_BGR888);
    const QImage drawn = view.grab().toImage();
    QCOMPARE(drawn.pixelColor(39, 29), QColor(Qt::black));
    QCOMPARE(drawn.pixelColor(45, 35), view.palette().color(QPalette::Window));

    // Through a const reference, Picture still gives a real picture of the stated size, format and
    // colour.
    const ImageView& reader = view;
    QCOMPARE(reader.Picture().size(), QSize(40, 30));
    QCOMPARE(reader.Picture().format(), QImage::Format_BGR888);
    QCOMPARE(reader.Picture().pixelColor(20, 15), QColor(Qt::black));
    // A write through the non-const Picture shows up in the next painting.
    view.Picture().setPixelColor(1, 1, Qt::red);
    QCOMPARE(view.grab().toImage().pixelColor(1, 1), QColor(Qt::red));
    // A picture set afterwards replaces it.
    view.SetPicture(old);
    QCOMPARE(view.Picture(), old);
}

// QTEST_MAIN calls initMain, builds the application and runs every private slot as a test.
QTEST_MAIN(TestToolkit)
#include "tst_toolkit.moc"

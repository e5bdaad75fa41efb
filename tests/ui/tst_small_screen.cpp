// A 1366 x 768 laptop at twice the scale (a logical screen of 683 x 384):
// the main window and the live window each fit the screen and scroll, the
// control with the keyboard focus always in view. And the rules that close
// a hand-laid client area up where it is a little too wide, case by case.

#include "window_fixture.h"

#include "ui/live/live_field_view.h"
#include "ui/live/live_response_window.h"
#include "ui/toolkit/screen_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QToolButton>

using tessivo::ui::ClosingUp;
using tessivo::ui::LiveResponseWindow;

Q_DECLARE_METATYPE(std::vector<int>)

class TestSmallScreen : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        static QTemporaryFile config(QDir::tempPath() + "/tessivo-screens-XXXXXX.json");
        if (!config.open())
            qFatal("no configuration file for the screen");
        config.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)"
                     R"({"name": "laptop 1366x768", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                     R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
        qputenv("QT_SCALE_FACTOR", "2");
    }

private slots:
    void initTestCase();
    void init() { fixture_.Begin(); }
    void cleanup() { fixture_.End(); }

    void closingUp_data();
    void closingUp();
    void fittedWindowSizeClosesUpFirst_data();
    void fittedWindowSizeClosesUpFirst();
    void liveWindowFitsAndShowsTheFocus();

private:
    WindowFixture fixture_;
};

void TestSmallScreen::initTestCase()
{
    QVERIFY(fixture_.Prepare());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(screen.size(), QSize(683, 384));
}

void TestSmallScreen::closingUp_data()
{
    QTest::addColumn<QList<QPoint>>("spans"); // start, end
    QTest::addColumn<int>("designed");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("slack");
    QTest::addColumn<std::vector<int>>("shifts");
    // The main window across: the image and the legend under it, then the
    // pages; margins of 8 and 7 and a gap of 13.
    const QList<QPoint> window = {{8, 508}, {8, 480}, {280, 484}, {521, 1027}};
    QTest::addRow("designed length: nothing moves") << window << 1035 << 1035 << 21 << std::vector<int>{0, 0, 0, 0};
    QTest::addRow("longer: nothing moves") << window << 1035 << 1200 << 21 << std::vector<int>{0, 0, 0, 0};
    // 6 + 9 + 6 of excess; 11 to give: the gap gives most.
    QTest::addRow("a 1024 screen") << window << 1035 << 1024 << 21 << std::vector<int>{3, 3, 3, 8};
    QTest::addRow("as short as it goes") << window << 1035 << 1014 << 21 << std::vector<int>{6, 6, 6, 15};
    QTest::addRow("shorter than it goes: the least") << window << 1035 << 900 << 21 << std::vector<int>{6, 6, 6, 15};
    // Controls that overlap along the axis keep their distance.
    QTest::addRow("overlapping, no gap") << QList<QPoint>{{2, 50}, {40, 98}} << 100 << 98 << 0
                                         << std::vector<int>{0, 0};
    QTest::addRow("no controls") << QList<QPoint>{} << 100 << 90 << 98 << std::vector<int>{};
}

void TestSmallScreen::closingUp()
{
    QFETCH(QList<QPoint>, spans);
    QFETCH(int, designed);
    QFETCH(int, length);
    QFETCH(int, slack);
    QFETCH(std::vector<int>, shifts);
    std::vector<std::pair<int, int>> pairs;
    for (const QPoint& s : spans)
        pairs.emplace_back(s.x(), s.y());
    const ClosingUp closing(pairs, designed);
    QCOMPARE(closing.Slack(), slack);
    std::vector<int> got;
    got.reserve(pairs.size());
    for (const auto& [start, end] : pairs)
        got.push_back(closing.Shift(start, length));
    QCOMPARE(got, shifts);
    // Never closer than the least margin and gap, never out of order.
    for (size_t i = 0; i < pairs.size(); ++i) {
        QVERIFY(pairs[i].first - got[i] >= std::min(pairs[i].first, ClosingUp::kLeastMargin));
        for (size_t j = 0; j < pairs.size(); ++j)
            if (pairs[j].first >= pairs[i].second)
                QVERIFY(pairs[j].first - got[j] >= pairs[i].second - got[i] + ClosingUp::kLeastGap);
    }
}

void TestSmallScreen::fittedWindowSizeClosesUpFirst_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("closing");
    QTest::addColumn<QSize>("fitted");
    // Cut by no more than the client area closes up: no scroll bar, so no
    // room for one taken from the other side.
    QTest::addRow("1024 wide, closes up") << QSize(1024, 740) << QSize(20, 10) << QSize(1024, 665);
    QTest::addRow("1024 wide, cannot close up") << QSize(1024, 740) << QSize(5, 0) << QSize(1024, 680);
    QTest::addRow("low, closes up") << QSize(1280, 660) << QSize(20, 10) << QSize(1035, 660);
    QTest::addRow("low, cannot close up") << QSize(1280, 600) << QSize(20, 10) << QSize(1050, 600);
}

void TestSmallScreen::fittedWindowSizeClosesUpFirst()
{
    QFETCH(QSize, available);
    QFETCH(QSize, closing);
    QFETCH(QSize, fitted);
    QCOMPARE(tessivo::ui::FittedWindowSize(QSize(1035, 665), available, QSize(0, 0), QSize(15, 15), closing), fitted);
}

// The live window at twice the scale: the window the issue met was 480 x
// 601 (960 x 1202 device pixels) on a 384-high screen, its average off the
// screen. Now it lies whole on the screen and what has the focus is shown.
void TestSmallScreen::liveWindowFitsAndShowsTheFocus()
{
    QVERIFY(fixture_.Start(true));
    TNeuronModelMainForm& form = *fixture_.form;
    const QRect available = form.screen()->availableGeometry();
    QTRY_VERIFY(available.contains(form.frameGeometry()));
    form.MenuLiveResponse->trigger();
    LiveResponseWindow* live = form.LiveResponse;
    QVERIFY(live && live->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(live));
    QTRY_VERIFY2(available.contains(live->frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                           .arg(live->frameGeometry().x())
                                                                           .arg(live->frameGeometry().y())
                                                                           .arg(live->frameGeometry().width())
                                                                           .arg(live->frameGeometry().height())));
    // The content keeps the size it needs and scrolls.
    tessivo::ui::ScreenFit* fit = live->ClientAreaFit;
    QVERIFY(fit);
    QTRY_VERIFY(fit->VerticalBar()->isVisible() || fit->HorizontalBar()->isVisible());
    const QRect view(QPoint(0, 0),
                     QSize(live->width() - (fit->VerticalBar()->isVisible() ? fit->VerticalBar()->width() : 0),
                           live->height() - (fit->HorizontalBar()->isVisible() ? fit->HorizontalBar()->height() : 0)));
    // In view: whole, or where it is larger than the view (a plot in a
    // narrow window), as much of it as the view holds.
    auto inView = [&](QWidget* w) {
        const QRect r(w->mapTo(live, QPoint(0, 0)), w->size());
        const QRect seen = view.intersected(r);
        return seen.width() >= std::min(r.width(), view.width() - 16)
               && seen.height() >= std::min(r.height(), view.height() - 16);
    };
    auto describe = [&](QWidget* w) {
        const QRect r(w->mapTo(live, QPoint(0, 0)), w->size());
        return QString("%1 at %2,%3 %4x%5 in %6x%7")
            .arg(w->objectName())
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(view.width())
            .arg(view.height());
    };
    // The window opens with the focus on the average, which is in view.
    live->activateWindow();
    QTRY_VERIFY(live->isActiveWindow());
    QTRY_VERIFY(live->focusWidget());
    QVERIFY2(inView(live->focusWidget()), qPrintable(describe(live->focusWidget())));
    // Every control Tab reaches is brought into view, the last ones too.
    for (QWidget* target : {static_cast<QWidget*>(live->ListenCheckBox), static_cast<QWidget*>(live->KeepButton),
                            static_cast<QWidget*>(live->AverageNumber), static_cast<QWidget*>(live->StripChart),
                            static_cast<QWidget*>(live->FieldPicture)}) {
        if (target->focusPolicy() == Qt::NoFocus)
            continue;
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        QVERIFY2(inView(target), qPrintable(describe(target)));
    }
    // The bars reach the far end of the content.
    fit->VerticalBar()->setValue(fit->VerticalBar()->maximum());
    QVERIFY(inView(live->ListenCheckBox));
    QVERIFY(fixture_.dialogs->messages.isEmpty());
}

QTEST_MAIN(TestSmallScreen)
#include "tst_small_screen.moc"
